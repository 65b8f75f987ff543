// The initial transfer window driven by keys as a programmer would: its
// state at opening, the date and club boxes, the run's checks and
// messages in order, the folder chooser (Cancel, the last folder offered
// again), and its place in the programmer menu.

#include "ComandosMenu.h"
#include "app/ui/ventanas/MenuInic.h"
#include "app/reglas/ParametrosSistema.h"
#include "export/BaseExportar.h"
#include "export/ui/TrasDato.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QSqlQuery>
#include <QTemporaryDir>

#include "CopiasAntiguas.h"
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;
using exportacion::TrasDato;

namespace {
const QString kTdFaltanDatos = QStringLiteral(
    "Debe indicar las fechas de los concursos que quiere importar, al igual que el código del club.");
const QString kTdAvisoLargo = QStringLiteral(
    "Se va a realizar el traspaso de las palomas a concurso, siendo esta operación un poco larga. Pulse aceptar "
    "para continuar.");
const QString kTdFinalizado = QStringLiteral("Traspaso finalizado.");
const QString kTdClubNoExiste = QStringLiteral("El código del club no existe. Si desea buscarlo pulse la tecla <F4>.");
}  // namespace

class TestVentanaTrasDato : public QObject, public PruebaVentana {
  Q_OBJECT

  std::unique_ptr<TrasDato> abrir() {
    auto v = abrirVentana<TrasDato>(sesion);
    QApplication::processEvents();
    return v;
  }
  static QLineEdit* caja(TrasDato* v, const char* n) { return hijo<QLineEdit>(v, n); }
  static QCheckBox* casilla(TrasDato* v, int i) { return hijo<QCheckBox>(v, QStringLiteral("Check%1").arg(i)); }
  static QPushButton* boton(TrasDato* v, int i) { return hijo<QPushButton>(v, QStringLiteral("SSCommand1(%1)").arg(i)); }
  static void teclearFecha(QLineEdit* c, const QString& fecha) {
    c->setFocus();
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
    QTest::keyClicks(c, QString(fecha).remove('/'));
  }
  static void tabularHasta(QWidget* destino) {
    for (int i = 0; i < 20 && QApplication::focusWidget() != destino; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), destino);
  }
  // The road by keys: both dates, the club typed (Enter when `intro`),
  // then "&Traspasar".
  void traspasarPorTeclas(TrasDato* v, const QString& desde, const QString& hasta, const QString& club,
                          bool conIntro = true) {
    teclearFecha(caja(v, "MaskEdBox1"), desde);
    intro(caja(v, "MaskEdBox1"));
    QCOMPARE(QApplication::focusWidget(), caja(v, "MaskEdBox2"));
    teclearFecha(caja(v, "MaskEdBox2"), hasta);
    intro(caja(v, "MaskEdBox2"));
    QCOMPARE(QApplication::focusWidget(), caja(v, "Text1"));
    teclear(caja(v, "Text1"), club);
    if (conIntro) intro(caja(v, "Text1"));
    tabularHasta(boton(v, 0));
    QTest::keyClick(boton(v, 0), Qt::Key_Return);
  }
  // Answers the next folder chooser with `carpeta` by keys (Escape when
  // empty), keeping the folder it offered.
  void responderCarpeta(const QString& carpeta, QString* ofrecida = nullptr) {
    alAbrirse<QFileDialog>(this, [carpeta, ofrecida](QFileDialog& d) {
      if (ofrecida) *ofrecida = d.directory().absolutePath();
      if (carpeta.isEmpty()) {
        QTest::keyClick(&d, Qt::Key_Escape);
        return;
      }
      auto* nombre = hijo<QLineEdit>(&d, QStringLiteral("fileNameEdit"));
      nombre->setText(carpeta);
      QTest::keyClick(nombre, Qt::Key_Return);
    });
  }

 private slots:
  void initTestCase() { fixtures::ajustesPropios(); }
  void init() {
    abrirAjustes()->remove(QStringLiteral("Traspaso"));
    preparar([](const QSqlDatabase& db) {
      cargarRegistros(db);
      sql(db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('38012', 'C.C. DOCE', 'CENTRO')");
    });
  }
  void cleanup() { terminar(); }

  void alAbrir() {
    auto v = abrir();
    QCOMPARE(v->windowTitle(), QStringLiteral("Traspaso de Datos Iniciales"));
    QVERIFY(!casilla(v.get(), 1)->isChecked());
    QVERIFY(!casilla(v.get(), 2)->isChecked());
    QVERIFY(casilla(v.get(), 3)->isChecked());
    QCOMPARE(casilla(v.get(), 3)->text(), QStringLiteral(" Concursos"));
    QCOMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
    QCOMPARE(hijo<QLabel>(v.get(), "Label3")->text(),
             QStringLiteral("Fecha del concurso en el que se van a incluir las palomas (F9 : Búsqueda rápida)"));
    QVERIFY(textos().isEmpty());
  }

  // Enter and Esc between the boxes; the club box's hint.
  void teclasEntreCajas() {
    auto v = abrir();
    intro(caja(v.get(), "MaskEdBox1"));
    QCOMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox2"));
    QTest::keyClick(caja(v.get(), "MaskEdBox2"), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
    intro(caja(v.get(), "MaskEdBox1"));
    intro(caja(v.get(), "MaskEdBox2"));
    QCOMPARE(QApplication::focusWidget(), caja(v.get(), "Text1"));
    QCOMPARE(hijo<QLabel>(v.get(), "Label3")->text(),
             QStringLiteral("Código del club a traspasar las palomas (F4 : Búsqueda Rápida)"));
    QTest::keyClick(caja(v.get(), "Text1"), Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
    QVERIFY(textos().isEmpty());
  }

  // Left by Tab, a club code typed is padded and its name shows, as the
  // record cards do, without a message; a club not on file shows none.
  void tabDesdeElClubMuestraSuNombre() {
    auto v = abrir();
    intro(caja(v.get(), "MaskEdBox1"));
    intro(caja(v.get(), "MaskEdBox2"));
    QLineEdit* club = caja(v.get(), "Text1");
    QCOMPARE(QApplication::focusWidget(), club);
    const struct {
      const char* tecleado;
      const char* codigo;
      const char* nombre;
    } casos[] = {{"38012", "38012", "C.C. DOCE"}, {"778", "00778", ""}};
    for (const auto& k : casos) {
      club->selectAll();
      QTest::keyClicks(club, k.tecleado);
      QTest::keyClick(club, Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(casilla(v.get(), 1)));
      QCOMPARE(club->text(), QString::fromUtf8(k.codigo));
      QCOMPARE(hijo<QLabel>(v.get(), "Label2")->text(), QString::fromUtf8(k.nombre));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
      QCOMPARE(QApplication::focusWidget(), club);
    }
    QVERIFY2(textos().isEmpty(), qPrintable(textos().join('|')));
  }

  // Leaving the first date: blank passes, a date that is no date is refused
  // and keeps the focus.
  void laPrimeraFechaSeComprueba_data() {
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<bool>("rechazada");
    QTest::newRow("en blanco") << "" << false;
    QTest::newRow("valida") << "29/02/2028" << false;
    QTest::newRow("30 de febrero") << "30/02/2026" << true;
    QTest::newRow("a medias") << "16/05" << true;
  }
  void laPrimeraFechaSeComprueba() {
    QFETCH(QString, fecha);
    QFETCH(bool, rechazada);
    auto v = abrir();
    teclearFecha(caja(v.get(), "MaskEdBox1"), fecha);
    QTest::keyClick(caja(v.get(), "MaskEdBox1"), Qt::Key_Tab);
    QApplication::processEvents();
    if (rechazada) {
      QCOMPARE(textos(), QStringList{"La fecha introducida no es correcta."});
      QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
      QCOMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
    } else {
      QVERIFY(textos().isEmpty());
      QCOMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox2"));
    }
  }

  void cajaDelClub_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QStringList>("avisos");
    QTest::newRow("existe") << "38012" << "38012" << "C.C. DOCE" << QStringList{};
    QTest::newRow("rellenado") << "101" << "00101" << "C.C. ALTAMAR" << QStringList{};
    QTest::newRow("no existe") << "38099" << "38099" << "" << QStringList{kTdClubNoExiste};
  }
  void cajaDelClub() {
    QFETCH(QString, tecleado);
    QFETCH(QString, codigo);
    QFETCH(QString, nombre);
    QFETCH(QStringList, avisos);
    auto v = abrir();
    teclearIntro(caja(v.get(), "Text1"), tecleado);
    QCOMPARE(caja(v.get(), "Text1")->text(), codigo);
    QCOMPARE(hijo<QLabel>(v.get(), "Label2")->text(), nombre);
    QCOMPARE(textos(), avisos);
    if (avisos.isEmpty()) QCOMPARE(QApplication::focusWidget(), boton(v.get(), 0));
  }

  void f9SinConcursos() {
    auto v = abrir();
    QTest::keyClick(caja(v.get(), "MaskEdBox1"), Qt::Key_F9);
    QCOMPARE(textos(), QStringList{"No existe ningún concurso."});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
  }

  // A blank club or a date that is no date stops the run before the
  // chooser: the notice, the focus to the first date.
  void faltanDatos_data() {
    QTest::addColumn<QString>("desde");
    QTest::addColumn<QString>("hasta");
    QTest::addColumn<QString>("club");
    QTest::newRow("club en blanco") << "16/05/2026" << "30/05/2026" << "";
    QTest::newRow("ultima fecha imposible") << "16/05/2026" << "31/06/2026" << "38012";
    QTest::newRow("ultima fecha en blanco") << "16/05/2026" << "" << "38012";
    QTest::newRow("primera fecha en blanco") << "" << "30/05/2026" << "38012";
  }
  void faltanDatos() {
    QFETCH(QString, desde);
    QFETCH(QString, hasta);
    QFETCH(QString, club);
    auto v = abrir();
    bool elegida = false;
    QObject vigia;  // the watch ends with the test, its chooser never opened
    alAbrirse<QFileDialog>(&vigia, [&elegida](QFileDialog& d) {
      elegida = true;
      d.reject();
    });
    traspasarPorTeclas(v.get(), desde, hasta, club, false);
    QCOMPARE(textos(), QStringList{kTdFaltanDatos});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
    QCOMPARE(mensajes[0].titulo, QStringLiteral("AVISO"));
    QCOMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
    QApplication::processEvents();
    QVERIFY(!elegida);
  }

  // A club typed without Enter is looked up at the run; a missing one
  // stops it before the chooser.
  void clubInexistenteAntesDeElegir() {
    auto v = abrir();
    bool elegida = false;
    QObject vigia;  // the watch ends with the test, its chooser never opened
    alAbrirse<QFileDialog>(&vigia, [&elegida](QFileDialog& d) {
      elegida = true;
      d.reject();
    });
    traspasarPorTeclas(v.get(), "16/05/2026", "30/05/2026", "38099", false);
    QCOMPARE(textos(), QStringList{kTdClubNoExiste});
    QCOMPARE(QApplication::focusWidget(), caja(v.get(), "Text1"));
    QApplication::processEvents();
    QVERIFY(!elegida);
  }

  // The run's messages in order, whatever the boxes; the folder chosen
  // is offered again at the next run.
  void mensajesDelTraspasoEnOrden() {
    QTemporaryDir copia;
    // A sound package of one stored member: with no box ticked it is still
    // unpacked, and no table is needed.
    {
      QFile f(QDir(copia.path()).filePath("copia.lzh"));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(antiguas::archivoLha({{"LEEME.TXT", "copia del club 12"}}));
    }
    auto v = abrir();
    QTest::keyClick(casilla(v.get(), 3), Qt::Key_Space);  // no box ticked
    QVERIFY(!casilla(v.get(), 3)->isChecked());
    responderCarpeta(copia.path());
    traspasarPorTeclas(v.get(), "16/05/2026", "30/05/2026", "38012");
    QCOMPARE(textos(), QStringList({kTdAvisoLargo, kTdFinalizado}));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
    QCOMPARE(mensajes[0].titulo, QStringLiteral("VINDARO"));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Informacion);

    mensajes.clear();
    QString ofrecida;
    responderCarpeta(copia.path(), &ofrecida);
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(ofrecida, QDir(copia.path()).absolutePath());
    QCOMPARE(textos(), QStringList({kTdAvisoLargo, kTdFinalizado}));
  }

  // Old club 12's three members and three pigeons, a member code twice
  // (another name), a ring twice (another member) and a ring the register
  // holds under club 38020: each of the three left out is told in its
  // step's end, a warning with the step's counts, and in the run's end,
  // a warning counting them; errortraspaso holds one line each.
  void filasDelClubNoTomadasDichas() {
    sql(base->db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('38020', 'C.C. VEINTE', 'NORTE')");
    sql(base->db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio) VALUES ('ESP0000300', 2025, '38020', '0003')");
    QTemporaryDir copia, tablas;
    const QDir t(tablas.path());
    QVERIFY(antiguas::escribirDbf(t.filePath("SOCIOS.DBF"),
                                  {{"COD_SOCIO", FTString, 6}, {"COD_CLUB", FTString, 3}, {"NOMBRE", FTString, 20}},
                                  {{"1", "12", "ANA"}, {"2", "12", "LUIS"}, {"1", "12", "EVA"}}, 0x02));
    QVERIFY(antiguas::escribirDbf(t.filePath("PALOMAS.DBF"),
                                  {{"ANILLA", FTString, 12}, {"COD_SOCIO", FTString, 6}, {"COD_CLUB", FTString, 3}},
                                  {{"123-25", "1", "12"}, {"123-25", "2", "12"}, {"300-25", "1", "12"}}, 0x02));
    std::vector<antiguas::MiembroLha> miembros;
    for (const char* n : {"SOCIOS.DBF", "PALOMAS.DBF"}) {
      QFile f(t.filePath(QString::fromLatin1(n)));
      QVERIFY(f.open(QIODevice::ReadOnly));
      miembros.push_back({n, f.readAll()});
    }
    {
      QFile f(QDir(copia.path()).filePath("copia.lzh"));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(antiguas::archivoLha(miembros));
    }
    auto v = abrir();
    QTest::keyClick(casilla(v.get(), 1), Qt::Key_Space);
    QTest::keyClick(casilla(v.get(), 2), Qt::Key_Space);
    QTest::keyClick(casilla(v.get(), 3), Qt::Key_Space);
    QVERIFY(casilla(v.get(), 1)->isChecked() && casilla(v.get(), 2)->isChecked() && !casilla(v.get(), 3)->isChecked());
    responderCarpeta(copia.path());
    traspasarPorTeclas(v.get(), "16/05/2026", "30/05/2026", "38012");
    const QString anotadas =
        " Quedan anotadas, con su motivo, en el registro de incidencias de traspasos (errortraspaso):\n- ";
    const QString socio = "Error traspasando el socio 1. Club: 12. Su código ya es el de otro socio de la tabla "
                          "antigua, con otros datos.";
    const QString repetida = "Error traspasando la paloma 123-25. Club: 12 Socio: 2. La anilla ya es la de otra paloma "
                             "de la tabla antigua, con otros datos.";
    const QString ajena = "Error traspasando la paloma 300-25. Club: 12 Socio: 1. La paloma es del club 38020.";
    QCOMPARE(textos(),
             QStringList({kTdAvisoLargo, "Traspasa Socios", "Error",
                          "Traspaso de Socios realizado\n\nSocios del club en la tabla antigua: 3. Traspasados: 2. Ya "
                          "estaban: 0. No traspasados: 1.\n\n1 socio no se ha podido traspasar." + anotadas + socio,
                          "Traspasa Paloma", "Error", "Error",
                          "Traspaso de Palomas realizado\n\nPalomas del club en la tabla antigua: 3. Traspasadas: 1. Ya "
                          "estaban: 0. No traspasadas: 2.\n\n2 palomas no se han podido traspasar." + anotadas +
                              repetida + "\n- " + ajena,
                          "Traspaso finalizado. Incidencias: 3, dichas en el mensaje de cada paso y anotadas en el "
                          "registro de incidencias de traspasos (errortraspaso)."}));
    QCOMPARE(mensajes[3].tipo, TipoMensaje::Aviso);
    QCOMPARE(mensajes[7].tipo, TipoMensaje::Aviso);
    QCOMPARE(mensajes.back().tipo, TipoMensaje::Aviso);
    QStringList lineas;
    QSqlQuery q(base->db);
    QVERIFY(q.exec("SELECT Descripcion FROM errortraspaso ORDER BY rowid"));
    while (q.next()) lineas << q.value(0).toString();
    QCOMPARE(lineas, QStringList({socio, repetida, ajena}));
  }

  // A copy whose table is damaged stops the run with one message that
  // names the table and the two sizes that disagree.
  void tablaDanadaNombradaConSusTamanos() {
    QTemporaryDir copia;
    {
      QFile f(QDir(copia.path()).filePath("copia.lzh"));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(antiguas::archivoLha({{"Palomas.dbf", "no es una tabla"}, {"HISTORIC.dbf", "tampoco"}}));
    }
    auto v = abrir();
    responderCarpeta(copia.path());
    traspasarPorTeclas(v.get(), "16/05/2026", "30/05/2026", "38012");
    QVERIFY(!textos().isEmpty());
    QCOMPARE(textos().last(),
             QStringLiteral("El archivo de copia está dañado: la tabla Palomas.dbf ocupa 15 bytes y la cabecera más "
                            "corta ocupa 65. No se han podido traspasar los datos."));
    QCOMPARE(mensajes.back().tipo, TipoMensaje::Critico);
    QVERIFY(!textos().contains(kTdFinalizado));
  }

  void cancelarAlElegirTerminaElTraspaso() {
    auto v = abrir();
    responderCarpeta(QString());
    traspasarPorTeclas(v.get(), "16/05/2026", "30/05/2026", "38012");
    QVERIFY(textos().isEmpty());
    QVERIFY(!abrirAjustes()->contains(QStringLiteral("Traspaso/CarpetaCopiaAntigua")));
  }

  void salirCierra() {
    auto v = abrir();
    tabularHasta(boton(v.get(), 1));
    QTest::keyClick(boton(v.get(), 1), Qt::Key_Return);
    QVERIFY(!v->isVisible());
  }

  // In programmer mode "&Programador" holds the item and it opens the
  // window; in user mode the item shows nowhere.
  void itemDelMenu_data() {
    QTest::addColumn<int>("modo");
    QTest::addColumn<bool>("visible");
    QTest::newRow("programador") << 0 << true;
    QTest::newRow("usuario") << 1 << false;
  }
  void itemDelMenu() {
    QFETCH(int, modo);
    QFETCH(bool, visible);
    sesion.gModoUsuario = static_cast<std::int16_t>(modo);
    MenuInic menu(sesion, comandosMenu());
    QAction* programador = menu.accion("mprogramador");
    QAction* item = menu.accion("mtrasdatoinic");
    QVERIFY(programador->menu()->actions().contains(item));
    QCOMPARE(programador->isVisible(), visible);
    QCOMPARE(item->isVisible(), visible);
    if (!visible) return;
    QString titulo;
    alAbrirse<TrasDato>(this, [&titulo](TrasDato& d) {
      titulo = d.windowTitle();
      QTest::keyClick(hijo<QPushButton>(&d, "SSCommand1(1)"), Qt::Key_Return);
    });
    item->trigger();
    QCOMPARE(titulo, QStringLiteral("Traspaso de Datos Iniciales"));
  }
};

VINDARO_PRUEBA_VENTANA(TestVentanaTrasDato)
#include "test_ventana_trasdato.moc"
