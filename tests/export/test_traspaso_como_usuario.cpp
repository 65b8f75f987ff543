// A club's first day on the program, as a new user would live it, on a
// real screen (scripts/pantalla-prueba): the program started from its
// login with the installation's programmer code; "&Programador" > "&Traspasar Datos
// Iniciales" reached by keys; the older system's whole package of old
// club 12 chosen in the folder chooser; 38012 typed and confirmed, the
// three boxes ticked over three race days, the messages read in order;
// the same package transferred again, every row already there; then the
// new members and pigeons found on their cards, one day's
// entries on the entries form, and one race classified in the results
// window. The screen is saved after the transfer.

#include "ComandosMenu.h"
#include "app/comun/Sesion.h"
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "app/reglas/ParametrosSistema.h"
#include "app/ui/ventanas/Acceso1.h"
#include "app/ui/ventanas/MenuInic.h"
#include "app/ui/ventanas/Programa.h"
#include "entries/ui/ModeloEntradas.h"
#include "entries/ui/PaloConc.h"
#include "export/ui/TrasDato.h"
#include "fixtures/Fixtures.h"
#include "fixtures/GuionMensajes.h"
#include "fixtures/GuionPrograma.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "registers/ui/MantPalo.h"
#include "registers/ui/MantSoci.h"
#include "results/ui/ModeloResultados.h"
#include "results/ui/ResuConc.h"

#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

#include "CopiasAntiguas.h"

using namespace vindaro;
using namespace vindaro::pruebas;

namespace {

// The register before the transfer: club 38012 (zone CENTRO) with no
// member yet, release point 001 at (400000, 3100000), and races on three
// Saturdays: 16/05 races 01, 02 and 04 (letters N, I, M: CENTRO's
// municipal race is 04), 23/05 races 01 and 02, 30/05 races 01 and 04.
// All released at 07:30:00, clocks closed at 20:00:00; the default
// distance is from the release point to each loft; half of the pigeons in
// competition score, the first with the race's 100 points.
void cargarClubDoce(const QSqlDatabase& db) {
  Transaccion t(db);
  guardarParametrosInstalacion(db, {QStringLiteral("38012"), false});
  ParametrosMetodo metodo = leerParametrosMetodo(db);
  metodo.predeterminado = kSueltaPalomar;
  guardarParametrosMetodo(db, metodo, kSueltaPalomar);
  // Half of a speed race's pigeons in competition score.
  ejecutar(db, QStringLiteral("UPDATE Genera SET PorcentajePuntos = 50"));
  GuardarRegistro(db, QStringLiteral("PuntoSuelta"),
                  {{"Codigo", "001"}, {"Nombre", "TEJINA"}, {"CoordenadaX", 400000}, {"CoordenadaY", 3100000},
                   {"IslaNoInsular", 1}},
                  {"Codigo"});
  GuardarRegistro(db, QStringLiteral("Campeonato"),
                  {{"Codigo", "50"}, {"Campeonato", "LOCAL SOCIAL"}, {"NPalomas", 6}, {"NPalomasPuntuanIsla", 6},
                   {"NPalomasNoIsla", 6}, {"NPalomasPuntuanNoIsla", 6}, {"Federativo", 0}, {"Nacional", 0},
                   {"Orden", 1}, {"Social", 1}},
                  {"Codigo"});
  GuardarRegistro(db, QStringLiteral("Club"),
                  {{"Codigo", "38012"}, {"Nombre", "C.C. DOCE"}, {"Localidad", "TEGUISE"}, {"Zona", "CENTRO"}},
                  {"Codigo"});
  const std::pair<const char*, const char*> carreras[] = {{"2026-05-16", "01"}, {"2026-05-16", "02"},
                                                          {"2026-05-16", "04"}, {"2026-05-23", "01"},
                                                          {"2026-05-23", "02"}, {"2026-05-30", "01"},
                                                          {"2026-05-30", "04"}};
  for (const auto& [fecha, numero] : carreras)
    GuardarRegistro(db, QStringLiteral("Concurso"),
                    {{"Fecha", fecha}, {"Numero", numero}, {"Nombre", QStringLiteral("SOCIAL %1").arg(numero)},
                     {"TCampeonato", "50"}, {"PuntoSuelta", "001"}, {"TConcurso", "VELOCIDAD"},
                     {"TSerie", "GENERAL"}, {"Duracion", 1}, {"HSuelta", "07:30:00"}, {"HApertura", "20:00:00"},
                     {"HCierre", "20:00:00"}, {"HCierreUnica", 1}, {"Derby", 0}, {"PichonAdulta", 2},
                     {"Puntos", 100}, {"Incremento", -10}, {"CodigoApuestaTipo", 0}},
                    {"Fecha", "Numero"});
  t.confirmar();
}

// The older system's tables as its floppy held them (code page 850):
// members 1 and 2 of old club 12, lofts 180000 m east and 200000 m north
// of the release point, and member 5 of old club 13; their pigeons; the
// history of the three days (and of a day after the period). Old club
// 13's pigeon 999-25 flew too, faster than all.
QByteArray paqueteClubDoce(const QString& carpeta) {
  using antiguas::CampoDbf;
  const QDir d(carpeta);
  bool escrito = antiguas::escribirDbf(
      d.filePath("SOCIOS.DBF"),
      {{"COD_SOCIO", FTString, 6}, {"COD_CLUB", FTString, 3}, {"NOMBRE", FTString, 20}, {"APELLIDOS", FTString, 30},
       {"DIRECCION", FTString, 30}, {"POBLACION", FTString, 20}, {"COD_POSTAL", FTString, 5},
       {"TELEFONO", FTString, 12}, {"LICENCIA", FTString, 10}, {"X_UTM", FTInteger, 8}, {"Y_UTM", FTInteger, 8},
       {"FEC_ALTA", FTDate, 8}},
      {{"1", "12", "ANA", "MU\xA5OZ", "C/ MAR 1", "TEGUISE", "35530", "928000001", "L-1", "  580000", " 3100000",
        "19950302"},
       {"2", "12", "LUIS", "DIAZ", "C/ SOL 2", "HARIA", "35520", "928000002", "L-2", "  400000", " 3300000",
        "19980415"},
       {"5", "13", "EVA", "RUIZ", "C/ LUNA 5", "TIAS", "35572", "928000005", "L-5", "  500000", " 3200000",
        "19990101"}},
      0x02);
  escrito = escrito && antiguas::escribirDbf(d.filePath("PALOMAS.DBF"),
                                             {{"ANILLA", FTString, 12}, {"COD_SOCIO", FTString, 6},
                                              {"COD_CLUB", FTString, 3}, {"COLOR", FTString, 10}, {"SEXO", FTString, 1}},
                                             {{"123-25", "1", "12", "AZUL", "M"},
                                              {"124-25", "1", "12", "ROJO", "H"},
                                              {"200-24", "2", "12", "AZUL", "M"},
                                              {"201-25", "2", "12", "PINTO", "H"},
                                              {"999-25", "5", "13", "AZUL", "M"}},
                                             0x02);
  // FECHA, ANILLA, H_COMPROBA, H_CIERRE, DIA, FEDE, UNO, DOS.
  escrito = escrito && antiguas::escribirDbf(
                           d.filePath("HISTORIC.DBF"),
                           {{"FECHA", FTDate, 8}, {"ANILLA", FTString, 12}, {"H_COMPROBA", FTString, 8},
                            {"H_CIERRE", FTString, 8}, {"DIA", FTInteger, 2}, {"FEDE", FTString, 1},
                            {"UNO", FTString, 1}, {"DOS", FTString, 1}, {"TRES", FTString, 1},
                            {"CUATRO", FTString, 1}, {"CINCO", FTString, 1}},
                           {{"20260516", "123-25", "10:30:00", "20:00:00", " 1", "S", "N", "M", " ", " ", " "},
                            {"20260516", "124-25", "10:36:00", "20:00:00", " 1", "S", "N", " ", " ", " ", " "},
                            {"20260516", "200-24", "10:45:00", "20:00:00", " 1", "S", "I", "N", " ", " ", " "},
                            {"20260516", "201-25", "10:20:00", "20:00:00", " 1", "N", "N", " ", " ", " ", " "},
                            {"20260516", "999-25", "10:00:00", "20:00:00", " 1", "S", "N", " ", " ", " ", " "},
                            {"20260523", "123-25", "11:00:00", "20:00:00", " 1", "S", "I", " ", " ", " ", " "},
                            {"20260523", "200-24", "11:10:00", "20:00:00", " 1", "S", "N", " ", " ", " ", " "},
                            {"20260530", "124-25", "10:50:00", "20:00:00", " 1", "S", "M", " ", " ", " ", " "},
                            {"20260530", "201-25", "10:55:00", "20:00:00", " 1", "S", "N", " ", " ", " ", " "},
                            {"20260606", "123-25", "10:00:00", "20:00:00", " 1", "S", "N", " ", " ", " ", " "}},
                           0x02);
  if (!escrito) return {};
  std::vector<antiguas::MiembroLha> miembros;
  for (const char* n : {"SOCIOS.DBF", "PALOMAS.DBF", "HISTORIC.DBF"}) {
    QFile f(d.filePath(QString::fromLatin1(n)));
    if (!f.open(QIODevice::ReadOnly)) return {};
    miembros.push_back({n, f.readAll()});
  }
  return antiguas::archivoLha(miembros);
}

// Opens an item of the main menu by its mnemonics: Alt+`menu`, then
// `item` in the menu that drops. Returns when the item's window closes.
void abrirPorTeclas(MenuInic* menu, Qt::Key letraMenu, Qt::Key letraItem) {
  QTest::keyClick(menu, letraMenu, Qt::AltModifier);
  auto* desplegado = qobject_cast<QMenu*>(QApplication::activePopupWidget());
  QVERIFY2(desplegado, "the menu did not drop");
  QTest::keyClick(desplegado, letraItem);
}

// Tab until `destino` has the focus (bounded).
void tabularHasta(QWidget* destino, Qt::KeyboardModifiers mod = Qt::NoModifier) {
  for (int i = 0; i < 40 && QApplication::focusWidget() != destino; ++i)
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, mod);
  QCOMPARE(QApplication::focusWidget(), destino);
}

template <typename T>
bool activa(const char* nombre) {
  T* v = ventanaVisible<T>(nombre);
  return v && v->isActiveWindow() && QApplication::focusWidget();
}

// What the screen shows: mostly one colour, or painted?
struct Lienzo {
  int claros = 0, oscuros = 0, total = 0;
};
Lienzo leerLienzo(const QImage& img) {
  Lienzo l;
  for (int y = 0; y < img.height(); y += 2)
    for (int x = 0; x < img.width(); x += 2, ++l.total) {
      const int g = qGray(img.pixel(x, y));
      if (g > 200) ++l.claros;
      if (g < 100) ++l.oscuros;
    }
  return l;
}

const QString kAvisoLargo = QStringLiteral(
    "Se va a realizar el traspaso de las palomas a concurso, siendo esta operación un poco larga. Pulse aceptar "
    "para continuar.");

// How long a window may take to come up on a busy machine.
constexpr int kEspera = 30000;

}  // namespace

class TestTraspasoComoUsuario : public QObject, public GuionMensajes {
  Q_OBJECT

  QTemporaryDir appdata;

 private slots:
  void initTestCase() {
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
      QSKIP("Needs a real X display: run through scripts/pantalla-prueba.");
    qputenv("APPDATA", appdata.path().toUtf8());
    fixtures::ajustesPropios();
  }
  void init() { instalarGuion(); }
  void cleanup() { quitarGuion(); }

  void primerDiaDeUnClub() {
    QTemporaryDir trabajo, viejas, disquete;
    {
      QSqlDatabase db = fixtures::crearBaseVacia(trabajo.path());
      cargarClubDoce(db);
      cerrarConexion(db);
    }
    const QByteArray paquete = paqueteClubDoce(viejas.path());
    QVERIFY(!paquete.isEmpty());
    {
      QFile f(QDir(disquete.path()).filePath("COPIA.LZH"));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(paquete);
    }
    const QString salida = qEnvironmentVariableIsSet("VINDARO_SALIDA_PRUEBA")
                               ? qEnvironmentVariable("VINDARO_SALIDA_PRUEBA")
                               : QDir::currentPath();
    QVERIFY(QDir().mkpath(salida));
    // Written whole under a temporary name, then put in place: copies of
    // this test run side by side share the folder.
    const QString captura = QDir(salida).filePath(QStringLiteral("traspaso_como_usuario.png"));
    bool capturada = false;

    QStringList vistos;  // what each step checked, in order, for a failure's message
    Guion g(120000);
    MenuInic* menu = nullptr;
    const auto menuActivo = [&menu] {
      menu = ventanaVisible<MenuInic>("MenuInic");
      // The main window is itself modal: no other window over it.
      return menu && menu->isActiveWindow() && QApplication::activeModalWidget() == menu &&
             !QApplication::activePopupWidget();
    };

    // 1. The login with the installation's programmer code: programmer mode.
    g.agregar([] { return activa<Acceso1>("Acceso1"); },
              [] { teclearIntro(ventanaVisible<Acceso1>("Acceso1")->cajaClave(), fixtures::kCodigoProgramadorPruebas); });
    // 2. "&Programador" > "&Traspasar Datos Iniciales".
    g.agregar(menuActivo, [&] {
      QVERIFY(menu->accion("mprogramador")->isVisible());
      abrirPorTeclas(menu, Qt::Key_P, Qt::Key_T);
    });
    // 3. The window: the period, the club confirmed with Enter, the three
    // boxes ticked, "&Traspasar".
    g.agregar([] { return activa<exportacion::TrasDato>("TrasDato"); }, [&] {
      auto* v = ventanaVisible<exportacion::TrasDato>("TrasDato");
      auto* desde = hijo<QLineEdit>(v, "MaskEdBox1");
      QCOMPARE(QApplication::focusWidget(), desde);
      QTest::keyClicks(desde, "16052026");
      intro(desde);
      QTest::keyClicks(QApplication::focusWidget(), "30052026");
      intro(QApplication::focusWidget());
      auto* club = hijo<QLineEdit>(v, "Text1");
      QCOMPARE(QApplication::focusWidget(), club);
      QTest::keyClicks(club, "38012");
      intro(club);
      QCOMPARE(hijo<QLabel>(v, "Label2")->text(), QStringLiteral("C.C. DOCE"));
      auto* traspasar = hijo<QPushButton>(v, "SSCommand1(0)");
      QCOMPARE(QApplication::focusWidget(), traspasar);
      // The boxes lie just before "&Traspasar": back to them, tick the two
      // clear ones, forward again.
      QTest::keyClick(traspasar, Qt::Key_Tab, Qt::ShiftModifier);
      QCOMPARE(QApplication::focusWidget(), hijo<QCheckBox>(v, "Check3"));
      QVERIFY(hijo<QCheckBox>(v, "Check3")->isChecked());
      for (const char* casilla : {"Check2", "Check1"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget(), hijo<QCheckBox>(v, casilla));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
      }
      tabularHasta(traspasar);
      for (const char* casilla : {"Check1", "Check2", "Check3"})
        QVERIFY2(hijo<QCheckBox>(v, casilla)->isChecked(), casilla);
      vistos << "ventana de traspaso";
      QTest::keyClick(traspasar, Qt::Key_Return);  // returns when the run has ended

      // The run's messages, in order: every row of old club 12 taken
      // (2 members, 4 pigeons, 8 history rows of the period), old club 13's
      // and the day after the period not read.
      QVERIFY2(textos() == (QStringList{kAvisoLargo, "Traspasa Socios",
                                        "Traspaso de Socios realizado\n\nSocios del club en la tabla antigua: 2. "
                                        "Traspasados: 2. Ya estaban: 0. No traspasados: 0.",
                                        "Traspasa Paloma",
                                        "Traspaso de Palomas realizado\n\nPalomas del club en la tabla antigua: 4. "
                                        "Traspasadas: 4. Ya estaban: 0. No traspasadas: 0.",
                                        "Traspaso de Palomas a concurso realizado\n\nFilas del histórico de las "
                                        "palomas del club en el periodo: 8. Traspasadas enteras: 8. Traspasadas en "
                                        "parte: 0. Ya estaban: 0. No traspasadas: 0.",
                                        "Traspaso finalizado."}),
               qPrintable(textos().join('|') + " / " + abrirAjustes()->value("Traspaso/CarpetaCopiaAntigua").toString() + " / " + disquete.path()));
      vistos << "mensajes del traspaso";
      // The screen as the user sees it after the run.
      QApplication::processEvents();
      const QImage pantalla = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
      QSaveFile archivoCaptura(captura);
      QVERIFY(archivoCaptura.open(QIODevice::WriteOnly));
      QVERIFY(pantalla.save(&archivoCaptura, "PNG"));
      QVERIFY(archivoCaptura.commit());
      capturada = true;
      const Lienzo todo = leerLienzo(pantalla);
      const QRect r(v->mapToGlobal(QPoint(0, 0)), v->size());
      const Lienzo ventana = leerLienzo(pantalla.copy(r));
      QVERIFY2(todo.claros < todo.total * 0.99 && todo.oscuros < todo.total * 0.99, "the screen is blank");
      QVERIFY2(ventana.claros > ventana.total / 3 && ventana.oscuros > 0,
               qPrintable(QStringLiteral("window on screen: %1 light, %2 dark of %3")
                              .arg(ventana.claros)
                              .arg(ventana.oscuros)
                              .arg(ventana.total)));
      mensajes.clear();

      // The same package transferred again, as a secretary unsure the
      // first run went through would: every row of old club 12 already
      // there, and nothing the first run stored changed (the cards, the
      // entries and the results below are the first run's).
      tabularHasta(traspasar);
      QTest::keyClick(traspasar, Qt::Key_Return);
      QVERIFY2(textos() == (QStringList{kAvisoLargo, "Traspasa Socios",
                                        "Traspaso de Socios realizado\n\nSocios del club en la tabla antigua: 2. "
                                        "Traspasados: 0. Ya estaban: 2. No traspasados: 0.",
                                        "Traspasa Paloma",
                                        "Traspaso de Palomas realizado\n\nPalomas del club en la tabla antigua: 4. "
                                        "Traspasadas: 0. Ya estaban: 4. No traspasadas: 0.",
                                        "Traspaso de Palomas a concurso realizado\n\nFilas del histórico de las "
                                        "palomas del club en el periodo: 8. Traspasadas enteras: 0. Traspasadas en "
                                        "parte: 0. Ya estaban: 8. No traspasadas: 0.",
                                        "Traspaso finalizado."}),
               qPrintable(textos().join('|')));
      vistos << "segundo traspaso";
      mensajes.clear();
      QTest::keyClick(traspasar, Qt::Key_Tab);
      QTest::keyClick(hijo<QPushButton>(v, "SSCommand1(1)"), Qt::Key_Return);
    });
    // 4. The folder chooser, answered with the floppy's folder typed, for
    // each of the two runs.
    const auto elegirCarpeta = [&] {
      auto* d = ventanaVisible<QFileDialog>("dlgCarpetaCopia");
      auto* nombre = hijo<QLineEdit>(d, QStringLiteral("fileNameEdit"));
      nombre->selectAll();
      // The folder's path with its closing "/": the chooser's completion
      // list then holds the folder's own subfolders, none, and closes.
      QTest::keyClicks(nombre, disquete.path() + '/');
      QTRY_VERIFY_WITH_TIMEOUT(!QApplication::activePopupWidget(), kEspera);
      QTRY_COMPARE_WITH_TIMEOUT(QDir(d->selectedFiles().value(0)).absolutePath(), QDir(disquete.path()).absolutePath(),
                                kEspera);
      QTest::keyClick(nombre, Qt::Key_Return);
    };
    for (int vez = 0; vez < 2; ++vez) g.agregar([] { return activa<QFileDialog>("dlgCarpetaCopia"); }, elegirCarpeta);

    // 5. The member card: each new member found by his code.
    g.agregar(menuActivo, [&] { abrirPorTeclas(menu, Qt::Key_M, Qt::Key_S); });
    g.agregar([] { return activa<registros::MantSoci>("MantSoci"); }, [&] {
      auto* v = ventanaVisible<registros::MantSoci>("MantSoci");
      struct Esperado {
        const char *codigo, *nombre, *apellidos, *localidad, *x, *y;
      };
      for (const Esperado& e : {Esperado{"0001", "ANA", "MUÑOZ", "TEGUISE", "580.000", "3.100.000"},
                                Esperado{"0002", "LUIS", "DIAZ", "HARIA", "400.000", "3.300.000"}}) {
        auto* linea = hijo<QLineEdit>(v, "Text3");
        tabularHasta(linea);
        QCOMPARE(hijo<QLineEdit>(v, "Text2")->text(), QStringLiteral("38012"));
        QTest::keyClicks(linea, QString::fromLatin1(e.codigo).right(1));
        intro(linea);
        const QStringList mostrado{hijo<QLineEdit>(v, "Text1_0")->text(), hijo<QLineEdit>(v, "Text1_1")->text(),
                                   hijo<QLineEdit>(v, "Text1_2")->text(), hijo<QLineEdit>(v, "Text1_3")->text(),
                                   hijo<QLineEdit>(v, "Text1_10")->text(), hijo<QLineEdit>(v, "Text1_16")->text(),
                                   hijo<QLineEdit>(v, "Text1_17")->text()};
        QCOMPARE(mostrado, (QStringList{"38012", e.codigo, e.nombre, QString::fromUtf8(e.apellidos), e.localidad,
                                        e.x, e.y}));
      }
      vistos << "socios";
      QTest::keyClick(v, Qt::Key_S, Qt::AltModifier);
    });

    // 6. The pigeon card: each new pigeon found by its ring in the
    // register's form; old club 13's pigeon is not there.
    g.agregar(menuActivo, [&] { abrirPorTeclas(menu, Qt::Key_M, Qt::Key_P); });
    g.agregar([] { return activa<registros::MantPalo>("MantPalo"); }, [&] {
      auto* v = ventanaVisible<registros::MantPalo>("MantPalo");
      struct Esperado {
        const char *anilla, *anio, *socio;
        bool macho;
      };
      for (const Esperado& e : {Esperado{"ESP0000123", "2025", "0001", true},
                                Esperado{"ESP0000124", "2025", "0001", false},
                                Esperado{"ESP0000200", "2024", "0002", true},
                                Esperado{"ESP0000201", "2025", "0002", false}}) {
        auto* anilla = hijo<QLineEdit>(v, "Text2");
        tabularHasta(anilla);
        QTest::keyClicks(anilla, e.anilla);
        intro(anilla);
        QTest::keyClicks(QApplication::focusWidget(), e.anio);
        intro(QApplication::focusWidget());
        const QStringList mostrado{hijo<QLineEdit>(v, "MaskEdBox1_0")->text(),
                                   hijo<QLineEdit>(v, "MaskEdBox1_1")->text(), hijo<QLineEdit>(v, "Text1_0")->text(),
                                   hijo<QLineEdit>(v, "Text1_1")->text()};
        QCOMPARE(mostrado, (QStringList{QString::fromLatin1(e.anilla).mid(3), e.anio, "38012", e.socio}));
        QVERIFY(hijo<QRadioButton>(v, e.macho ? "SSOption1_0" : "SSOption1_1")->isChecked());
      }
      QVERIFY2(textos().isEmpty(), qPrintable(textos().join('|')));
      auto* anilla = hijo<QLineEdit>(v, "Text2");
      tabularHasta(anilla);
      QTest::keyClicks(anilla, "ESP0000999");
      intro(anilla);
      QTest::keyClicks(QApplication::focusWidget(), "2025");
      intro(QApplication::focusWidget());
      QCOMPARE(textos(), QStringList{"La paloma no existe."});
      mensajes.clear();
      vistos << "palomas";
      // A button's mnemonic presses it a moment later, as a click shows.
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::AltModifier);
      QTRY_VERIFY_WITH_TIMEOUT(v->boton(7)->isVisible(), kEspera);
      QTest::keyClick(v, Qt::Key_S, Qt::AltModifier);
    });

    // 7. The entries form: the whole of 23/05.
    g.agregar(menuActivo, [&] { abrirPorTeclas(menu, Qt::Key_C, Qt::Key_P); });
    g.agregar([] { return activa<entradas::PaloConc>("PaloConc"); }, [&] {
      auto* v = ventanaVisible<entradas::PaloConc>("PaloConc");
      tabularHasta(v->cajaFecha());
      QTest::keyClicks(v->cajaFecha(), "23052026");
      intro(v->cajaFecha());
      QCOMPARE(QApplication::focusWidget(), v->cajaNumero());
      intro(v->cajaNumero());
      // Ring-year, club, member, young or adult on the race date, basket,
      // races (competing in the one the old row named), series, check
      // time, day, closing time.
      QCOMPARE(filasMostradas(v->rejillaEntradas()),
               (QStringList{"ESP0000123-2025|38012|0001|Pichón| |(01/FC)(02/CO)|(01:)(02:)||11:00:00|1|20:00:00|",
                            "ESP0000200-2024|38012|0002|Adulta| |(01/CO)(02/FC)|(01:)(02:)||11:10:00|1|20:00:00|"}));
      vistos << "entradas";
      QTest::keyClick(v, Qt::Key_S, Qt::AltModifier);
    });

    // 8. The results window: race 01 of 16/05, its general classification.
    g.agregar(menuActivo, [&] { abrirPorTeclas(menu, Qt::Key_C, Qt::Key_R); });
    g.agregar([] { return activa<resultados::ResuConc>("ResuConc"); }, [&] {
      auto* v = ventanaVisible<resultados::ResuConc>("ResuConc");
      auto* fecha = hijo<QLineEdit>(v, "MaskEdBox1");
      tabularHasta(fecha);
      QTest::keyClicks(fecha, "16052026");
      intro(fecha);
      auto* carreras = hijo<QTableView>(v, "Grid1(0)");
      QCOMPARE(QApplication::focusWidget(), carreras);
      QCOMPARE(carreras->currentIndex().data().toString(), QStringLiteral("01"));
      intro(carreras);
      QTest::keyClick(v, Qt::Key_G, Qt::AltModifier);
      QTRY_VERIFY_WITH_TIMEOUT(v->isActiveWindow() && v->clasificacion().has_value(), kEspera);
      // Worked out from the fixture: 200000 m to member 2's loft, 180000 m
      // to member 1's; flown from 07:30:00. The bird out of competition is
      // placed like the others; of the three in competition half score
      // (1.5, to the even 2), the first with 100 points.
      QAbstractItemModel* m = hijo<QTableView>(v, "Grid1(1)")->model();
      QStringList filas;
      for (int i = 0; i < m->rowCount(); ++i) {
        QStringList f;
        for (int c : {resultados::ModeloResultados::colClas, resultados::ModeloResultados::colAnilla,
                      resultados::ModeloResultados::colMod, resultados::ModeloResultados::colDistancia,
                      resultados::ModeloResultados::colVelocidad})
          f << m->index(i, c).data().toString();
        filas << f.join(' ');
      }
      QCOMPARE(filas, (QStringList{"1 ESP0000201-2025 FC 200000 1176,471",    // 170 min
                                   "2 ESP0000200-2024 CO 200000 1025,641",    // 195 min
                                   "3 ESP0000123-2025 CO 180000 1000,000",    // 180 min
                                   "4 ESP0000124-2025 CO 180000 967,742"}));  // 186 min
      const auto puntos = [m](int fila) {
        return m->index(fila, resultados::ModeloResultados::colPuntos).data().toString();
      };
      QCOMPARE(puntos(0), QStringLiteral("0"));
      QCOMPARE(puntos(1), QStringLiteral("100"));
      QVERIFY2(puntos(2) != QStringLiteral("0"), qPrintable(puntos(2)));
      QCOMPARE(puntos(3), QStringLiteral("0"));
      vistos << "resultados";
      QTest::keyClick(v, Qt::Key_S, Qt::AltModifier);
    });
    g.agregar(menuActivo, [&] { menu->accion("MSalir")->trigger(); });

    g.iniciar();
    QCOMPARE(ejecutarPrograma(trabajo.path(), comandosMenu()), 0);
    QVERIFY2(g.terminado(), qPrintable(QStringLiteral("%1 steps left after: %2").arg(g.pendientes()).arg(vistos.join(", "))));
    QVERIFY2(capturada, qPrintable(captura));
  }
};

VINDARO_PRUEBA_VENTANA(TestTraspasoComoUsuario)
#include "test_traspaso_como_usuario.moc"
