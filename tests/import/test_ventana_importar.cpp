// The import window driven as the federation and a club would: its two
// modes, the club box and its zone filter, the run by keys with its
// messages, the floppy copy and its Cancel, the incident report offered
// after a run, a refused package, and the menu command.

#include "ComandosMenu.h"
#include "app/comun/Hoy.h"
#include "app/datos/Datos.h"
#include "app/ui/ventanas/MenuInic.h"
#include "export/BaseExportar.h"
#include "export/Exportar.h"
#include "export/GestorZip.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "import/Importar.h"
#include "import/InformeIncidencias.h"
#include "import/PaqueteRecibido.h"
#include "import/ui/ImporSPCZip.h"
#include "app/ui/BuRaCSP.h"
#include "app/ui/Controles.h"
#include "app/ui/BusqRapi.h"
#include "reports/ui/Imformprn.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;
using importacion::ImporSPCZip;

namespace {
const QString kClubNoExiste = QStringLiteral("El código del club no existe. Si desea buscarlo pulse la tecla <F4>.");
// The zone filter of a NORTE club: its own municipal championship kept.
const QString kFiltroNorte = importacion::condicionZona(QStringLiteral("NORTE"));
const QString kInicio = QStringLiteral("INICIO DEL TRASPASO DE INFORMACIÓN. 16/05/2026 - 16/05/2026");
// The end of a run of the club's race-day package at the federation: two
// of its rows refused (pigeons the federation does not hold), a warning.
const QString kFinalizadoDosFuera =
    QStringLiteral("Traspaso finalizado, pero 2 filas del paquete no se han importado: quedan anotadas, con su "
                   "motivo, en el informe de incidencias.");
const QString kSocioNoExiste =
    QStringLiteral("El código del socio no existe en este club. Si desea buscarlo pulse la tecla <F5>.");
// The foot bar's hints, box by box.
const QString kPistaDesde =
    QStringLiteral("Fecha del concurso en el que se van a incluir las palomas (F9 : Búsqueda rápida)");
const QString kPistaHasta = QStringLiteral("Fecha fin del concurso en el que se van a incluir las paloma.");
const QString kPistaClub = QStringLiteral("Código del club a traspasar las palomas (F4 : Búsqueda Rápida)");
const QString kPistaSocio = QStringLiteral("Código del Socio a traspasar las palomas (F5 : Búsqueda Rápida)");

// A second club of another zone, with a member whose code has four digits
// and one whose code fills the box's five characters.
void cargarDoce(const QSqlDatabase& db) {
  sql(db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00012', 'C.C. DOCE', 'CENTRO')");
  sql(db, "INSERT INTO Socio (Club, Codigo, Nombre, Apellidos, Baja) VALUES ('00012', '0034', 'JUAN', 'LOPEZ', 0), "
          "('00012', '12345', 'RAFAEL', 'MESA', 0)");
}

// The two packages the export makes for 00101: the club's (its race-day
// entries, to the federation) and the federation's (its races, to the club).
struct Paquetes {
  QTemporaryDir dir;
  QString delClub, deLaFederacion;
  Paquetes() {
    delClub = exportarDesde("00101", &exportacion::Casillas::palomasConcurso, "club.ZIP");
    deLaFederacion = exportarDesde("38000", &exportacion::Casillas::concursosFederativos, "federacion.ZIP");
  }
  QString exportarDesde(const char* instalacion, bool exportacion::Casillas::*casilla, const char* nombre) {
    fixtures::BaseTemporal b;
    cargarRegistros(b.db);
    cargarDiaClub(b.db);
    cargarFederacion(b.db);
    // Each installation's colours: a club's never travel.
    ejecutar(b.db, "INSERT INTO Color (Codigo, Color) VALUES ('07', ?), ('08', ?)",
             {QString::fromUtf8(instalacion) + " AZUL", QString::fromUtf8(instalacion) + " ROJO"});
    exportacion::Casillas c;
    c.*casilla = true;
    const auto r = exportacion::exportar(b.db, {b.dir.path(), instalacion, "00101", QDate(2026, 5, 1), QDate(2026, 6, 30), c});
    if (!r.hecho) qFatal("la exportación de prueba falló");
    const QString destino = dir.filePath(QString::fromUtf8(nombre));
    QFile::copy(r.rutaPaquete, destino);
    return destino;
  }
};
const Paquetes& paquetes() {
  static Paquetes p;
  return p;
}
QByteArray leer(const QString& ruta) {
  QFile f(ruta);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}
void escribirFichero(const QString& ruta, const QByteArray& datos) {
  QFile f(ruta);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(datos);
}

}  // namespace

class TestVentanaImportar : public QObject, public PruebaVentana {
  Q_OBJECT

  void instalacion(const QString& club) {
    ejecutar(base->db, "UPDATE Genera SET ClubPorDefecto = ?", {club});
    entrar();
  }
  std::unique_ptr<ImporSPCZip> abrir() {
    auto v = abrirVentana<ImporSPCZip>(sesion);
    QApplication::processEvents();
    return v;
  }
  static QLineEdit* caja(QWidget* v, const char* n) { return hijo<QLineEdit>(v, n); }
  static QCheckBox* casilla(QWidget* v, int i) { return hijo<QCheckBox>(v, QStringLiteral("Check%1").arg(i)); }
  static QPushButton* boton(QWidget* v, int i) { return hijo<QPushButton>(v, QStringLiteral("SSCommand1(%1)").arg(i)); }
  static QString texto(QWidget* v, const char* n) { return hijo<QLabel>(v, n)->text(); }
  QString temporal() const { return QDir(base->dir.path()).filePath("temp"); }
  // temp holding `paquete` as 00101.ZIP.
  void enTemp(const QString& paquete) {
    QVERIFY(QDir().mkpath(temporal()));
    QFile::remove(QDir(temporal()).filePath("00101.ZIP"));
    QVERIFY(QFile::copy(paquete, QDir(temporal()).filePath("00101.ZIP")));
  }
  static void tabularHasta(QWidget* destino) {
    for (int i = 0; i < 30 && QApplication::focusWidget() != destino; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), destino);
  }
  static void teclearFecha(QLineEdit* c, const QString& fecha) {
    c->setFocus();
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
    QTest::keyClicks(c, QString(fecha).remove('/'));
  }
  // The federation's road by keys: both dates, the club code as typed (no
  // Enter), " P. a Concurso" and "&Traspasar".
  void traspasarPorTeclas(ImporSPCZip* v, const QString& club, bool disquete = false) {
    teclearFecha(caja(v, "MaskEdBox1"), "16/05/2026");
    QTest::keyClick(caja(v, "MaskEdBox1"), Qt::Key_Return);
    teclearFecha(caja(v, "MaskEdBox2"), "16/05/2026");
    QTest::keyClick(caja(v, "MaskEdBox2"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), caja(v, "Text1"));
    QTest::keyClicks(caja(v, "Text1"), club);
    if (disquete) {
      tabularHasta(hijo<QCheckBox>(v, "chkDisquetera"));
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    }
    tabularHasta(casilla(v, 3));
    QTest::keyClick(casilla(v, 3), Qt::Key_Space);
    tabularHasta(boton(v, 0));
    QTest::keyClick(boton(v, 0), Qt::Key_Return);
  }
  // A club's road by keys: both dates, Space on the boxes `pulsadas`, then
  // "&Traspasar".
  void traspasarEnUnClub(ImporSPCZip* v, const QList<int>& pulsadas) {
    teclearFecha(caja(v, "MaskEdBox1"), "16/05/2026");
    QTest::keyClick(caja(v, "MaskEdBox1"), Qt::Key_Return);
    teclearFecha(caja(v, "MaskEdBox2"), "16/05/2026");
    for (int i : pulsadas) {
      tabularHasta(casilla(v, i));
      QTest::keyClick(casilla(v, i), Qt::Key_Space);
    }
    tabularHasta(boton(v, 0));
    QTest::keyClick(boton(v, 0), Qt::Key_Return);
  }
  // Answers the next folder chooser with `carpeta` typed in its name box
  // and Enter; empty: Esc.
  void responderCarpeta(const QString& carpeta) {
    alAbrirse<QFileDialog>(this, [carpeta](QFileDialog& d) {
      if (carpeta.isEmpty()) {
        QTest::keyClick(&d, Qt::Key_Escape);
        return;
      }
      auto* nombre = hijo<QLineEdit>(&d, QStringLiteral("fileNameEdit"));
      nombre->setText(carpeta);
      QTest::keyClick(nombre, Qt::Key_Return);
      if (d.isVisible()) qFatal("el selector no aceptó %s", qPrintable(carpeta));
    });
  }
  static QColor fondo(QWidget* v, const char* n) { return hijo<QWidget>(v, n)->palette().color(QPalette::Base); }
  // Moves the list's current line down to the one whose text starts with
  // `texto`, by keys.
  static void bajarHasta(QTableView* rejilla, const QString& texto) {
    auto* modelo = qobject_cast<QStandardItemModel*>(rejilla->model());
    int fila = 0;
    while (fila < modelo->rowCount() && !modelo->index(fila, 0).data().toString().startsWith(texto) &&
           !modelo->index(fila, 1).data().toString().startsWith(texto))
      ++fila;
    if (fila == modelo->rowCount()) qFatal("%s no está en la lista", qPrintable(texto));
    QTest::keyClick(rejilla, Qt::Key_Home);
    for (int i = 0; i < fila; ++i) QTest::keyClick(rejilla, Qt::Key_Down);
  }
  // Answers the next club-member search: the club and the member whose
  // lines start with the texts given, then Alt+A.
  void elegirSocio(const QString& club, const QString& socio) {
    alAbrirse<BuRaCSP>(this, [club, socio](BuRaCSP& d) {
      QTest::keyClick(d.cajaClub(), Qt::Key_Return);  // the clubs listed
      bajarHasta(d.rejilla(), club);
      QTest::keyClick(d.rejilla(), Qt::Key_Return);
      bajarHasta(d.rejilla(), socio);
      QTest::keyClick(d.rejilla(), Qt::Key_Return);
      QTest::keyClick(&d, Qt::Key_A, Qt::AltModifier);
    });
  }
  QStringList registro() {
    QStringList r;
    for (const Fila& f : filas(base->db, "SELECT Club, Descripcion FROM errortraspaso ORDER BY rowid"))
      r << f.value("Club").toString() + "|" + f.value("Descripcion").toString();
    return r;
  }

 private slots:
  void init() {
    preparar([](const QSqlDatabase& db) { cargarRegistros(db); });
    FijarHoy([] { return QDate(2026, 5, 16); });
  }
  void cleanup() {
    FijarHoy({});
    terminar();
  }

  // A club takes the federation's races: its own code is never confirmed,
  // so an installation not in its club table shows nothing, not even when
  // the window is activated again.
  void modoClub() {
    instalacion("00999");
    auto v = abrir();
    QVERIFY(!v->esFederacion());
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("38000"));
    for (const char* oculto : {"Text1", "Label1(1)", "Label2", "txtSocio", "lblSocio", "Label1(4)", "SSOption1(0)",
                               "SSOption1(1)", "SSOption1(2)", "SSCommand1(2)"})
      QVERIFY2(!hijo<QWidget>(v.get(), oculto)->isVisible(), oculto);
    for (int i : {1, 2, 3, 5}) QVERIFY(!casilla(v.get(), i)->isVisible());
    QVERIFY(casilla(v.get(), 4)->isVisible() && casilla(v.get(), 4)->isEnabled() && casilla(v.get(), 4)->isChecked());
    for (int i : {6, 7}) {
      QVERIFY(casilla(v.get(), i)->isVisible());
      QVERIFY(casilla(v.get(), i)->isEnabled());
      QVERIFY(!casilla(v.get(), i)->isChecked());
    }
    QVERIFY(boton(v.get(), 1)->isVisible());
    QCOMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
    {
      QDialog encima;
      mostrarActiva(&encima);
      encima.close();
    }
    QApplication::setActiveWindow(v.get());
    QVERIFY(QTest::qWaitForWindowActive(v.get()));
    QTest::qWait(50);
    QVERIFY(textos().isEmpty());
  }

  void modoFederacion_data() {
    QTest::addColumn<QString>("club");
    QTest::newRow("38000") << "38000";
    QTest::newRow("038000, como numero") << "038000";
  }
  void modoFederacion() {
    QFETCH(QString, club);
    instalacion(club);
    auto v = abrir();
    QVERIFY(v->esFederacion());
    QVERIFY(caja(v.get(), "Text1")->text().isEmpty());
    for (const char* visible : {"Text1", "Label2", "txtSocio", "lblSocio", "SSOption1(0)", "SSOption1(1)",
                                "SSOption1(2)", "SSCommand1(2)", "SSCommand1(1)"})
      QVERIFY2(hijo<QWidget>(v.get(), visible)->isVisible(), visible);
    QVERIFY(hijo<QRadioButton>(v.get(), "SSOption1(0)")->isChecked());
    for (int i : {4, 6, 7}) QVERIFY(!casilla(v.get(), i)->isVisible());
    for (int i : {1, 2, 3, 5}) {
      QVERIFY(casilla(v.get(), i)->isVisible());
      QVERIFY(!casilla(v.get(), i)->isChecked());
    }
    for (int i : {1, 2, 3}) QVERIFY(casilla(v.get(), i)->isEnabled());
    // "Palomas BD Federativa" imports nothing here: shown, not offered, and
    // its hint tells why; Tab passes it by.
    QVERIFY(!casilla(v.get(), 5)->isEnabled());
    QVERIFY2(casilla(v.get(), 5)->toolTip().contains("no importa nada"), qPrintable(casilla(v.get(), 5)->toolTip()));
    casilla(v.get(), 3)->setFocus();
    QTest::keyClick(casilla(v.get(), 3), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(boton(v.get(), 0)));
    QVERIFY(textos().isEmpty());
  }

  // Enter pads and looks up; a code not found clears the name and keeps the
  // zone filter; another club code empties the member box.
  void cajaDelClub() {
    instalacion("38000");
    auto v = abrir();
    teclearIntro(caja(v.get(), "Text1"), "101");
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00101"));
    QCOMPARE(texto(v.get(), "Label2"), QStringLiteral("C.C. ALTAMAR"));
    QCOMPARE(texto(v.get(), "Label4"), kFiltroNorte);
    QCOMPARE(QApplication::focusWidget(), caja(v.get(), "txtSocio"));
    QTest::keyClicks(caja(v.get(), "txtSocio"), "0001");
    teclearIntro(caja(v.get(), "Text1"), "7");
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00007"));
    QCOMPARE(textos(), QStringList{kClubNoExiste});
    QVERIFY(texto(v.get(), "Label2").isEmpty());
    QCOMPARE(texto(v.get(), "Label4"), kFiltroNorte);
    QVERIFY(caja(v.get(), "txtSocio")->text().isEmpty());
  }

  // Left by Tab, a club code typed is padded and shows its name and zone
  // filter, as the record cards do, without a message; a club not on file
  // shows no name and keeps the last zone filter.
  void tabDesdeElClubMuestraSuNombre() {
    instalacion("38000");
    auto v = abrir();
    QLineEdit* club = caja(v.get(), "Text1");
    caja(v.get(), "MaskEdBox2")->setFocus();
    QTest::keyClick(caja(v.get(), "MaskEdBox2"), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), club);
    const struct {
      const char* tecleado;
      const char* codigo;
      const char* nombre;
    } casos[] = {{"101", "00101", "C.C. ALTAMAR"}, {"7", "00007", ""}};
    for (const auto& k : casos) {
      // Entered selected, so that the code typed replaces the last one.
      QTRY_VERIFY(club->text().isEmpty() || club->hasSelectedText());
      QTest::keyClicks(club, k.tecleado);
      QTest::keyClick(club, Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), caja(v.get(), "txtSocio"));
      QCOMPARE(club->text(), QString::fromUtf8(k.codigo));
      QCOMPARE(texto(v.get(), "Label2"), QString::fromUtf8(k.nombre));
      QCOMPARE(texto(v.get(), "Label4"), kFiltroNorte);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
      QCOMPARE(QApplication::focusWidget(), club);
    }
    QVERIFY2(textos().isEmpty(), qPrintable(textos().join('|')));
  }

  // "101" typed without Enter: the run pads it, takes its name and zone,
  // imports, and offers the report (No: none).
  void ejecucionConfirmaElClub() {
    instalacion("38000");
    enTemp(paquetes().delClub);
    auto v = abrir();
    respuestas = {false};
    traspasarPorTeclas(v.get(), "101");
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00101"));
    QCOMPARE(texto(v.get(), "Label2"), QStringLiteral("C.C. ALTAMAR"));
    QCOMPARE(texto(v.get(), "Label4"), kFiltroNorte);
    QCOMPARE(textos(), QStringList({importacion::kAvisoLargo, kFinalizadoDosFuera,
                                    "¿Desea ver el informe de incidencias del Club 00101?"}));
    QCOMPARE(mensajes[0].titulo, QStringLiteral("VINDARO"));
    QCOMPARE(mensajes[2].tipo, TipoMensaje::Pregunta);
    QCOMPARE(registro().value(0), "00101|" + kInicio);  // then the readers' rows
  }

  // Yes opens the preview on the log, titled with the club and its name.
  // Printed, the run's summary lines show the date, the club and their
  // text: nothing in the ring and year columns (no "0").
  void informeTrasLaEjecucion() {
    instalacion("38000");
    enTemp(paquetes().delClub);
    auto v = abrir();
    respuestas = {true};
    QString titulo;
    QStringList resumenes;
    bool abierto = false;
    alAbrirse<informes::Imformprn>(this, [&](informes::Imformprn& p) {
      abierto = true;
      titulo = hijo<QLabel>(&p, "Label2(4)")->text();
      hijo<QPushButton>(&p, "Command3d1(5)")->click();
      hijo<QRadioButton>(&p, "option3d2(0)")->setChecked(true);
      hijo<QPushButton>(&p, "Command3d1(7)")->click();
      if (p.ultimoPdf().isEmpty()) return;
      for (const QString& pagina : fixtures::paginasPdf(p.ultimoPdf()))
        for (const QString& linea : pagina.split('\n'))
          if (linea.contains("PALOMAS")) resumenes << linea.simplified();
    });
    traspasarPorTeclas(v.get(), "101");
    QTRY_VERIFY(abierto);
    QCOMPARE(titulo, QStringLiteral("Errores en la importación: 00101, C.C. ALTAMAR"));
    QVERIFY(!resumenes.isEmpty());
    for (const QString& r : resumenes)
      QVERIFY2(r.startsWith("16/05/2026 00101 PALOMAS "), qPrintable(r));
    QVERIFY2(resumenes.filter(QRegularExpression("^16/05/2026 00101 PALOMAS A CONCURSO: Enviadas: \\d+ - "
                                                 "Importadas: \\d+$")).size() == 1,
             qPrintable(resumenes.join('\n')));
  }

  // A package from a chosen folder, found in any case; Cancel ends the run
  // with nothing copied and nothing said; a folder without it: no package;
  // one cut short on the way is damaged, not missing; a folder this account
  // may not list is told so, and the run ends there: the old package left
  // in temp is not taken for the one sought.
  void copiaDesdeDisquete_data() {
    QTest::addColumn<QString>("enCarpeta");  // the package's name there; empty: none
    QTest::addColumn<bool>("cancelar");
    QTest::addColumn<QStringList>("esperados");  // %1: the chosen folder
    QTest::addColumn<bool>("cortado");       // the package there holds its first half only
    QTest::addColumn<bool>("sinLectura");    // the chosen folder without read permission
    QTest::newRow("copia") << "00101.zip" << false
                           << QStringList({importacion::kAvisoLargo, kFinalizadoDosFuera,
                                           "¿Desea ver el informe de incidencias del Club 00101?"})
                           << false << false;
    QTest::newRow("sin paquete") << "" << false << QStringList{importacion::kSinArchivo} << false << false;
    QTest::newRow("cancelar") << "00101.ZIP" << true << QStringList() << false << false;
    QTest::newRow("cortado") << "00101.ZIP" << false << QStringList{importacion::kArchivoDanado} << true << false;
    QTest::newRow("carpeta sin lectura")
        << "00101.ZIP" << false
        << QStringList{"No se ha podido leer la carpeta %1: no tiene permiso de lectura (Permission denied)."}
        << false << true;
  }
  void copiaDesdeDisquete() {
    QFETCH(QString, enCarpeta);
    QFETCH(bool, cancelar);
    QFETCH(QStringList, esperados);
    QFETCH(bool, cortado);
    QFETCH(bool, sinLectura);
    instalacion("38000");
    QVERIFY(QDir().mkpath(temporal()));
    escribirFichero(QDir(temporal()).filePath("00101.ZIP"), "viejo");
    QTemporaryDir carpeta;
    if (!enCarpeta.isEmpty()) QVERIFY(QFile::copy(paquetes().delClub, QDir(carpeta.path()).filePath(enCarpeta)));
    if (cortado) {
      const QString ruta = QDir(carpeta.path()).filePath(enCarpeta);
      const QByteArray d = leer(ruta);
      QVERIFY(QFile::remove(ruta));
      escribirFichero(ruta, d.left(d.size() / 2));
    }
    auto v = abrir();
    respuestas = {false};
    responderCarpeta(cancelar ? QString() : carpeta.path());
    if (sinLectura) {
      QVERIFY(QFile::setPermissions(carpeta.path(), QFile::WriteOwner | QFile::ExeOwner));
      // Root passes over permissions: held to them as any user.
      const fixtures::ConPermisosDeUsuario comoUsuario;
      QVERIFY(comoUsuario.hecho());
      traspasarPorTeclas(v.get(), "101", true);
    } else {
      traspasarPorTeclas(v.get(), "101", true);
    }
    QFile::setPermissions(carpeta.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    esperados.replaceInStrings("%1", carpeta.path());
    QCOMPARE(textos(), esperados);
    if (cancelar || sinLectura) QCOMPARE(leer(QDir(temporal()).filePath("00101.ZIP")), QByteArray("viejo"));
    QCOMPARE(registro().value(0),
             cancelar || cortado || sinLectura || enCarpeta.isEmpty() ? QString() : "00101|" + kInicio);
  }

  // The chooser of the disk opens at the folder the last package was taken
  // from, also in a window opened later.
  void carpetaDelDisqueteRecordada() {
    fixtures::ajustesPropios();
    instalacion("38000");
    QTemporaryDir primera, segunda;
    for (const QTemporaryDir* d : {&primera, &segunda})
      QVERIFY(QFile::copy(paquetes().delClub, QDir(d->path()).filePath("00101.ZIP")));
    QStringList abiertas;
    const auto elegir = [&](const QString& carpeta) {
      alAbrirse<QFileDialog>(this, [&abiertas, carpeta](QFileDialog& d) {
        abiertas << QFileInfo(d.directory().absolutePath()).canonicalFilePath();
        auto* nombre = hijo<QLineEdit>(&d, QStringLiteral("fileNameEdit"));
        nombre->setText(carpeta);
        QTest::keyClick(nombre, Qt::Key_Return);
      });
    };
    for (const QString& carpeta : {primera.path(), segunda.path()}) {
      auto v = abrir();
      respuestas = {false};
      mensajes.clear();
      elegir(carpeta);
      traspasarPorTeclas(v.get(), "101", true);
      QCOMPARE(textos().value(1), kFinalizadoDosFuera);
    }
    QCOMPARE(abiertas.size(), 2);
    QCOMPARE(abiertas[1], QFileInfo(primera.path()).canonicalFilePath());
  }

  // A refused package: its message, nothing logged, and the window runs
  // again once the right package is there.
  void paqueteRechazadoDejaLaVentanaUsable() {
    instalacion("38000");
    enTemp(paquetes().deLaFederacion);
    auto v = abrir();
    respuestas = {false};
    traspasarPorTeclas(v.get(), "00101");
    QCOMPARE(textos(), QStringList{importacion::kExportacionPropia});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QVERIFY(registro().isEmpty());
    mensajes.clear();
    enTemp(paquetes().delClub);
    QVERIFY(v->isVisible());
    boton(v.get(), 0)->setFocus();
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(textos().value(1), kFinalizadoDosFuera);
    QCOMPARE(registro().value(0), "00101|" + kInicio);  // then the readers' rows
  }

  // A club takes the federation's package: its own code, no report
  // offered; the federation's colours with its races, a colour of the same
  // code replaced, the club's others kept.
  void ejecucionEnUnClub() {
    instalacion("00101");
    ejecutar(base->db, "INSERT INTO Color (Codigo, Color) VALUES ('07', 'VIEJO'), ('09', 'PROPIO')");
    enTemp(paquetes().deLaFederacion);
    auto v = abrir();
    teclearFecha(caja(v.get(), "MaskEdBox1"), "16/05/2026");
    QTest::keyClick(caja(v.get(), "MaskEdBox1"), Qt::Key_Return);
    teclearFecha(caja(v.get(), "MaskEdBox2"), "16/05/2026");
    tabularHasta(boton(v.get(), 0));
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(textos(), QStringList({importacion::kAvisoLargo, importacion::kFinalizado}));
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00101"));
    QCOMPARE(registro().value(0), "00101|" + kInicio);  // then the readers' rows
    QStringList colores;
    for (const Fila& f : filas(base->db, "SELECT Codigo, Color FROM Color ORDER BY Codigo"))
      colores << f.value("Codigo").toString() + ' ' + f.value("Color").toString();
    QCOMPARE(colores, (QStringList{"07 38000 AZUL", "08 38000 ROJO", "09 PROPIO"}));
  }

  // A club whose run logged a row, though it left none out: a race of the
  // federation whose release time the club's column cannot take is stored
  // without it; the end is a warning and the report is offered (No: none).
  void informeOfrecidoEnUnClubConUnaFilaTomadaEnParte() {
    instalacion("00101");
    QTemporaryDir trabajo;
    QVERIFY(exportacion::DescomprimirFichero(paquetes().deLaFederacion, trabajo.path()).hecho);
    const QString baseRecibida = QDir(trabajo.path()).filePath("exportar.mdb");
    {
      Conexion db(abrirSqlite(baseRecibida));
      ejecutar(db, "UPDATE Concurso SET HSuelta = 'pronto' WHERE Numero = '49'");
    }
    const QString paquete = QDir(trabajo.path()).filePath("cambiado.ZIP");
    QVERIFY(exportacion::ComprimirFichero(baseRecibida, paquete).hecho);
    enTemp(paquete);
    auto v = abrir();
    respuestas = {false};
    traspasarEnUnClub(v.get(), {});
    QCOMPARE(textos(), QStringList({importacion::kAvisoLargo,
                                    "Traspaso finalizado, pero 1 fila del paquete se ha importado sin alguno de sus "
                                    "campos: los campos que no se han importado quedan anotados, con su motivo, en el "
                                    "informe de incidencias.",
                                    "¿Desea ver el informe de incidencias del Club 00101?"}));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Aviso);
    QCOMPARE(mensajes[2].tipo, TipoMensaje::Pregunta);
    QCOMPARE(registro(), QStringList({"00101|" + kInicio, "49|Error TRASPASANDO LA INFORMACIÓN DEL CONCURSO. El campo "
                                                          "HSuelta no trae una hora."}));
    QCOMPARE(valor(base->db, "SELECT HSuelta FROM Concurso WHERE Numero = '49'").toString(), QStringLiteral("00:00:00"));
  }

  // A unit lost during the run (the log refuses its start row): the
  // message, the log as it was, the pointer back, and the window runs
  // again once the database takes writes.
  void unidadPerdidaDejaTodoComoEstaba() {
    instalacion("38000");
    enTemp(paquetes().delClub);
    ejecutar(base->db, "INSERT INTO errortraspaso (Fecha, Club, Socio, Paloma, \"Año\", Descripcion) "
                       "VALUES ('2026-05-01', '00101', ' ', ' ', 0, 'ANTERIOR')");
    ejecutar(base->db, "CREATE TRIGGER lleno BEFORE INSERT ON errortraspaso BEGIN SELECT RAISE(ROLLBACK, 'disco lleno'); END");
    auto v = abrir();
    respuestas = {false};
    traspasarPorTeclas(v.get(), "00101");
    QCOMPARE(textos().size(), 2);
    QCOMPARE(textos()[0], importacion::kAvisoLargo);
    QVERIFY2(textos()[1].startsWith("Ha ocurrido un error durante el traspaso: "), qPrintable(textos()[1]));
    QVERIFY(textos()[1].endsWith(". No se ha importado ningún dato."));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Critico);
    QCOMPARE(registro(), QStringList{"00101|ANTERIOR"});
    QVERIFY(!QApplication::overrideCursor());
    ejecutar(base->db, "DROP TRIGGER lleno");
    mensajes.clear();
    boton(v.get(), 0)->setFocus();
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(textos().value(1), kFinalizadoDosFuera);
    QCOMPARE(registro().value(0), "00101|" + kInicio);  // then the readers' rows
  }

  void sinFechas() {
    instalacion("38000");
    auto v = abrir();
    teclear(caja(v.get(), "Text1"), "00101");
    boton(v.get(), 0)->setFocus();
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(textos(), QStringList{importacion::kFaltanDatos});
    QCOMPARE(mensajes[0].titulo, QStringLiteral("AVISO"));
    QCOMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
  }

  void fechaIncorrectaAlSalir_data() {
    QTest::addColumn<QString>("nombre");
    QTest::newRow("primera") << "MaskEdBox1";
    QTest::newRow("ultima") << "MaskEdBox2";
  }
  void fechaIncorrectaAlSalir() {
    QFETCH(QString, nombre);
    instalacion("38000");
    auto v = abrir();
    QLineEdit* c = caja(v.get(), qPrintable(nombre));
    teclearFecha(c, "31/02/2026");
    QTest::keyClick(c, Qt::Key_Tab);
    QTRY_COMPARE(textos(), QStringList{"La fecha introducida no es correcta."});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    QTRY_COMPARE(QApplication::focusWidget(), c);
  }

  // The federation's road through its four boxes by Enter and Esc: each box
  // cyan while it has the focus and white again after, its hint in the foot
  // bar (cleared on leaving the member box), and the last date, the club and
  // the member selected on entering.
  void movimientosPistasYColores() {
    instalacion("38000");
    auto v = abrir();
    QLineEdit* desde = caja(v.get(), "MaskEdBox1");
    QLineEdit* hasta = caja(v.get(), "MaskEdBox2");
    QLineEdit* club = caja(v.get(), "Text1");
    QLineEdit* socio = caja(v.get(), "txtSocio");
    const auto enCaja = [&](QLineEdit* c, const QString& pista, const QString& seleccion) {
      QTRY_COMPARE(QApplication::focusWidget(), c);
      QCOMPARE(texto(v.get(), "Label3"), pista);
      QCOMPARE(c->palette().color(QPalette::Base), QColor(Qt::cyan));
      QTRY_COMPARE(c->selectedText(), seleccion);
    };
    enCaja(desde, kPistaDesde, QString());
    QTest::keyClicks(desde, "16052026");
    QTest::keyClick(desde, Qt::Key_Return);
    enCaja(hasta, kPistaHasta, QString());
    QCOMPARE(fondo(v.get(), "MaskEdBox1"), QColor(Qt::white));
    QTest::keyClicks(hasta, "17052026");
    QTest::keyClick(hasta, Qt::Key_Escape);
    enCaja(desde, kPistaDesde, QString());
    QCOMPARE(fondo(v.get(), "MaskEdBox2"), QColor(Qt::white));
    QTest::keyClick(desde, Qt::Key_Return);
    enCaja(hasta, kPistaHasta, "17/05/2026");
    QTest::keyClick(hasta, Qt::Key_Return);
    enCaja(club, kPistaClub, QString());
    QTest::keyClicks(club, "101");
    QTest::keyClick(club, Qt::Key_Return);
    enCaja(socio, kPistaSocio, QString());
    QCOMPARE(fondo(v.get(), "Text1"), QColor(Qt::white));
    QTest::keyClicks(socio, "0001");
    QTest::keyClick(socio, Qt::Key_Escape);
    enCaja(club, kPistaClub, "00101");
    QCOMPARE(fondo(v.get(), "txtSocio"), QColor(Qt::white));
    QTest::keyClick(club, Qt::Key_Escape);
    enCaja(hasta, kPistaHasta, "17/05/2026");
    QTest::keyClick(hasta, Qt::Key_Return);
    QTest::keyClick(club, Qt::Key_Return);
    enCaja(socio, kPistaSocio, "0001");
    QTest::keyClick(socio, Qt::Key_Tab);
    QTRY_VERIFY(!socio->hasFocus());
    QVERIFY(texto(v.get(), "Label3").isEmpty());
    QCOMPARE(fondo(v.get(), "txtSocio"), QColor(Qt::white));
    QCOMPARE(desde->text(), QStringLiteral("16/05/2026"));
    QVERIFY(textos().isEmpty());
  }

  // F9 is the window's, whatever box or button has the focus. A race chosen
  // writes its date into the first date box, never into the last; cancelled,
  // the first date stays; either way the focus ends in the first date. No
  // race on file: the message, no search.
  void f9DesdeCualquierCaja_data() {
    QTest::addColumn<QString>("desde");      // the control F9 is pressed in
    QTest::addColumn<bool>("hayConcursos");
    QTest::addColumn<bool>("cancelar");
    QTest::addColumn<QString>("primera");    // the first date afterwards
    QTest::addColumn<QStringList>("esperados");
    for (const char* c : {"MaskEdBox1", "MaskEdBox2", "Text1", "txtSocio", "Check2", "SSCommand1(0)"})
      QTest::newRow(qPrintable(QStringLiteral("elegido en %1").arg(c)))
          << c << true << false << "16/05/2026" << QStringList();
    QTest::newRow("cancelado") << "Text1" << true << true << "01/04/2026" << QStringList();
    for (const char* c : {"MaskEdBox1", "txtSocio"})
      QTest::newRow(qPrintable(QStringLiteral("sin concursos en %1").arg(c)))
          << c << false << false << "01/04/2026" << QStringList{"No existe ningún concurso."};
  }
  void f9DesdeCualquierCaja() {
    QFETCH(QString, desde);
    QFETCH(bool, hayConcursos);
    QFETCH(bool, cancelar);
    QFETCH(QString, primera);
    QFETCH(QStringList, esperados);
    if (hayConcursos) cargarDiaClub(base->db);
    instalacion("38000");
    auto v = abrir();
    QTest::keyClicks(caja(v.get(), "MaskEdBox1"), "01042026");
    QTest::keyClick(caja(v.get(), "MaskEdBox1"), Qt::Key_Return);
    QTest::keyClick(caja(v.get(), "MaskEdBox2"), Qt::Key_Return);
    QTest::keyClicks(caja(v.get(), "Text1"), "00101");
    tabularHasta(hijo<QWidget>(v.get(), desde));
    bool buscado = false;
    if (cancelar)
      alAbrirse<BusqRapi>(this, [&](BusqRapi& d) {
        buscado = true;
        QTest::keyClicks(d.cajaBusqueda(), "16/05/2026");
        QTest::keyClick(d.cajaBusqueda(), Qt::Key_Escape);
      });
    else if (hayConcursos)
      elegirEnBusqueda(this, "16/05/2026");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F9);
    QCOMPARE(textos(), esperados);
    if (!esperados.isEmpty()) QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
    QCOMPARE(caja(v.get(), "MaskEdBox1")->text(), primera);
    QVERIFY(ui::fechaSinTeclear(caja(v.get(), "MaskEdBox2")->text()));
    if (cancelar) QVERIFY(buscado);
    // The search has taken the activation: where the window's focus stands.
    QCOMPARE(v->focusWidget(), hayConcursos ? caja(v.get(), "MaskEdBox1") : hijo<QWidget>(v.get(), desde));
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00101"));
  }

  // Enter in the member box: the member looked up in the club of the club
  // box as typed, never padded; found, his stored code and name and on to
  // "&Traspasar"; not found, the lookup's message and the focus stays.
  void cajaDelSocio_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<QString>("codigo");  // the box afterwards
    QTest::addColumn<QString>("nombre");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("hallado") << "0034" << "0034" << "JUAN LOPEZ" << QStringList();
    QTest::newRow("sin sus ceros") << "34" << "34" << "" << QStringList{kSocioNoExiste};
    QTest::newRow("vacia") << "" << "" << "" << QStringList();
    QTest::newRow("en blanco") << "   " << "   " << "" << QStringList();
    QTest::newRow("comilla") << "00'34" << "00'34" << "" << QStringList{kSocioNoExiste};
    QTest::newRow("cinco cifras") << "12345" << "12345" << "RAFAEL MESA" << QStringList();
    QTest::newRow("una de mas") << "123456" << "12345" << "RAFAEL MESA" << QStringList();
  }
  void cajaDelSocio() {
    QFETCH(QString, tecleado);
    QFETCH(QString, codigo);
    QFETCH(QString, nombre);
    QFETCH(QStringList, esperados);
    cargarDoce(base->db);
    instalacion("38000");
    auto v = abrir();
    teclearIntro(caja(v.get(), "Text1"), "12");
    QLineEdit* socio = caja(v.get(), "txtSocio");
    QTRY_COMPARE(QApplication::focusWidget(), socio);
    QTest::keyClicks(socio, tecleado);
    QTest::keyClick(socio, Qt::Key_Return);
    QCOMPARE(textos(), esperados);
    if (!esperados.isEmpty()) QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    QCOMPARE(socio->text(), codigo);
    QCOMPARE(texto(v.get(), "lblSocio"), nombre);
    QTRY_COMPARE(QApplication::focusWidget(), esperados.isEmpty() ? static_cast<QWidget*>(boton(v.get(), 0)) : socio);
  }

  // F5 in the member box: with no member on file, the message and no
  // search; a club and member chosen fill the club code and name and the
  // member code and name, and a run then takes that club's zone filter and
  // imports for it.
  void f5SinSocios() {
    ejecutar(base->db, "DELETE FROM Socio");
    instalacion("38000");
    auto v = abrir();
    tabularHasta(caja(v.get(), "txtSocio"));
    QTest::keyClick(caja(v.get(), "txtSocio"), Qt::Key_F5);
    QCOMPARE(textos(), QStringList{"No existe ningún socio."});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
    QVERIFY(caja(v.get(), "Text1")->text().isEmpty());
  }
  void f5EligeClubYSocio() {
    cargarDoce(base->db);
    instalacion("38000");
    enTemp(paquetes().delClub);
    auto v = abrir();
    teclearIntro(caja(v.get(), "Text1"), "12");  // a CENTRO club first
    QVERIFY(!texto(v.get(), "Label4").isEmpty());
    elegirSocio("C.C. ALTAMAR", "0001");
    QTest::keyClick(caja(v.get(), "txtSocio"), Qt::Key_F5);
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00101"));
    QCOMPARE(texto(v.get(), "Label2"), QStringLiteral("C.C. ALTAMAR"));
    QCOMPARE(caja(v.get(), "txtSocio")->text(), QStringLiteral("0001"));
    QCOMPARE(texto(v.get(), "lblSocio"), QStringLiteral("ANA PEREZ"));
    QVERIFY(textos().isEmpty());
    // The search has taken the activation; back in the window, its
    // activation confirms the club chosen.
    QApplication::setActiveWindow(v.get());
    QVERIFY(QTest::qWaitForWindowActive(v.get()));
    QTRY_COMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
    QCOMPARE(caja(v.get(), "txtSocio")->text(), QStringLiteral("0001"));
    teclearFecha(caja(v.get(), "MaskEdBox1"), "16/05/2026");
    QTest::keyClick(caja(v.get(), "MaskEdBox1"), Qt::Key_Return);
    teclearFecha(caja(v.get(), "MaskEdBox2"), "16/05/2026");
    tabularHasta(casilla(v.get(), 3));
    QTest::keyClick(casilla(v.get(), 3), Qt::Key_Space);
    respuestas = {false};
    tabularHasta(boton(v.get(), 0));
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(texto(v.get(), "Label4"), kFiltroNorte);
    QCOMPARE(textos(), QStringList({importacion::kAvisoLargo, kFinalizadoDosFuera,
                                    "¿Desea ver el informe de incidencias del Club 00101?"}));
    QCOMPARE(registro().value(0), "00101|" + kInicio);
  }

  // A federation run with " Socios" on the members that club 00101's
  // installation exports: the state change, the returning member's licence
  // held in another club, a new member without licence; the report shows
  // them with their state texts under the description's title.
  void ejecucionConSocios() {
    ejecutar(base->db, "UPDATE Socio SET Licencia = '1001' WHERE Club = '00101' AND Codigo = '0001'");
    ejecutar(base->db, "UPDATE Socio SET Licencia = '4711' WHERE Club = '00202' AND Codigo = '0002'");
    instalacion("38000");
    {
      fixtures::BaseTemporal club;
      sql(club.db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00101', 'C.C. ALTAMAR', 'NORTE')");
      sql(club.db, "INSERT INTO Socio (Club, Codigo, Nombre, Apellidos, Baja, Licencia, DNI) VALUES "
                   "('00101', '0001', 'ANA', 'PEREZ', 1, '1001', ' '), ('00101', '0002', 'LUIS', 'DIAZ', 0, '4711', ' '), "
                   "('00101', '0003', 'PEPE', 'SOSA', 0, ' ', ' ')");
      exportacion::Casillas c;
      c.socios = true;
      const auto r = exportacion::exportar(
          club.db, {club.dir.path(), "00101", "00101", QDate(2026, 5, 1), QDate(2026, 6, 30), c});
      QVERIFY(r.hecho);
      enTemp(r.rutaPaquete);
    }
    auto v = abrir();
    respuestas = {true};
    QStringList titulos, lineas;
    alAbrirse<informes::Imformprn>(this, [&](informes::Imformprn& p) {
      const QAbstractItemModel* m = hijo<QTableView>(&p, "Grid2")->model();
      for (int c = 0; c < m->columnCount(); ++c) titulos << m->index(0, c).data().toString();
      // The page's blank lines under the rows are left out.
      for (const QString& f : filasMostradas(hijo<QTableView>(&p, "Grid1")))
        if (!f.section('|', -1).isEmpty()) lineas << f.section('|', 1, 2) + "|" + f.section('|', -1);
    });
    teclearFecha(caja(v.get(), "MaskEdBox1"), "16/05/2026");
    QTest::keyClick(caja(v.get(), "MaskEdBox1"), Qt::Key_Return);
    teclearFecha(caja(v.get(), "MaskEdBox2"), "16/05/2026");
    QTest::keyClick(caja(v.get(), "MaskEdBox2"), Qt::Key_Return);
    teclearIntro(caja(v.get(), "Text1"), "101");
    tabularHasta(casilla(v.get(), 1));
    QTest::keyClick(casilla(v.get(), 1), Qt::Key_Space);
    tabularHasta(boton(v.get(), 0));
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(textos(), QStringList({importacion::kAvisoLargo, kFinalizadoDosFuera,
                                    "¿Desea ver el informe de incidencias del Club 00101?"}));
    QTRY_VERIFY(!lineas.isEmpty());
    QCOMPARE(titulos.last(), QStringLiteral("Error (Estado Fed, Estado Club)"));
    QCOMPARE(lineas, QStringList({
                         "00101| |" + kInicio,
                         "00101|0001|El ESTADO DE BAJA del socio ha variado: Alta -> Baja",
                         "00101|0002|FE: El Nº DE LICENCIA COINCIDE con la del socio : 00202 / 0002 (B, A)",
                         "00101|0002|CL: El ESTADO DE BAJA del socio ha variado: Baja -> Alta",
                         "00101|0003|CL: EL SOCIO NO TIENE Nº DE LICENCIA ( , A)",
                     }));
    // 0001 saved withdrawn; 0002 stays withdrawn; 0003 not added.
    QVERIFY(valor(base->db, "SELECT Baja FROM Socio WHERE Club = '00101' AND Codigo = '0001'").toInt() != 0);
    QVERIFY(valor(base->db, "SELECT Baja FROM Socio WHERE Club = '00101' AND Codigo = '0002'").toInt() != 0);
    QVERIFY(!valor(base->db, "SELECT 1 FROM Socio WHERE Club = '00101' AND Codigo = '0003'").isValid());
  }

  // A club's runs by keys on packages its federation's export made: "
  // Concursos Federativos" alone brings races, series, championships and
  // release points; with " Socios con Licencia Nacional" the licences come
  // too (the federation's licensed member flagged, every other one
  // cleared); with " Palomas de Base de Datos Federativa" as well, the run
  // is refused and nothing is taken; that box alone, in place of the races,
  // flags the pigeons the federation holds as federative. Each run ends
  // "Traspaso finalizado.".
  // The federation's package to club 00101, in temp: 00101/0001 with a
  // national licence (when `licencias`), ESP0000001 of 2025 federative.
  void paqueteDeLaFederacion(bool licencias) {
    fixtures::BaseTemporal federacion;
    cargarRegistros(federacion.db);
    cargarFederacion(federacion.db);
    exportacion::Casillas c;
    c.concursosFederativos = true;
    c.palomasFederativas = true;
    c.licenciasNacionales = licencias;
    const auto r = exportacion::exportar(
        federacion.db, {federacion.dir.path(), "38000", "00101", QDate(2026, 5, 1), QDate(2026, 6, 30), c});
    QVERIFY(r.hecho);
    enTemp(r.rutaPaquete);
  }

  // A club whose run leaves a row of the package out (a federative pigeon
  // it does not hold) is warned with the count and offered the incident
  // report, which its window has no button for; Yes opens it, titled with
  // the club and its name.
  void unClubConFilasFueraVeElAvisoYElInforme() {
    ejecutar(base->db, "DELETE FROM Paloma WHERE NAnilla = 'ESP0000001' AND \"Año\" = 2025");
    instalacion("00101");
    paqueteDeLaFederacion(false);
    auto v = abrir();
    respuestas = {true};
    QString titulo;
    alAbrirse<informes::Imformprn>(this, [&](informes::Imformprn& p) {
      titulo = hijo<QLabel>(&p, "Label2(4)")->text();
      p.close();
    });
    // "Palomas BD Federativa" in place of the races.
    traspasarEnUnClub(v.get(), {4, 6});
    QCOMPARE(textos(), QStringList({importacion::kAvisoLargo,
                                    "Traspaso finalizado, pero 1 fila del paquete no se ha importado: queda "
                                    "anotada, con su motivo, en el informe de incidencias.",
                                    "¿Desea ver el informe de incidencias del Club 00101?"}));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Aviso);
    QTRY_COMPARE(titulo, QStringLiteral("Errores en la importación: 00101, C.C. ALTAMAR"));
  }

  // A championship of the federation's catalogue the club's database
  // refuses is a row left out: the club is warned with the count, not told
  // "Traspaso finalizado.", and offered the report, where the row says why.
  void unCampeonatoRechazadoEnUnClubEsUnAviso() {
    ejecutar(base->db, "CREATE TRIGGER rechazoCampeonato BEFORE INSERT ON Campeonato WHEN NEW.Codigo = '49' "
                       "BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
    instalacion("00101");
    paqueteDeLaFederacion(false);
    auto v = abrir();
    QVERIFY(casilla(v.get(), 4)->isChecked());
    respuestas = {false};
    traspasarEnUnClub(v.get(), {});
    QCOMPARE(textos(), QStringList({importacion::kAvisoLargo,
                                    "Traspaso finalizado, pero 1 fila del paquete no se ha importado: queda "
                                    "anotada, con su motivo, en el informe de incidencias.",
                                    "¿Desea ver el informe de incidencias del Club 00101?"}));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Aviso);
    QCOMPARE(valor(base->db, "SELECT Socio || '|' || Descripcion FROM errortraspaso WHERE Descripcion LIKE 'Error%'")
                 .toString(),
             QStringLiteral("49|Error TRASPASANDO LA INFORMACIÓN DEL CAMPEONATO. Error en la base de datos: rechazado."));
  }

  void ejecucionesEnUnClub_data() {
    QTest::addColumn<QList<int>>("pulsadas");  // the boxes Space is pressed on (Check4 starts ticked)
    QTest::addColumn<bool>("licencias");       // whether the package carries the list
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<bool>("catalogo");        // races, series, championships, release points taken
    QTest::addColumn<bool>("palomas");         // federative flags taken
    const QStringList hecho{importacion::kAvisoLargo, importacion::kFinalizado};
    QTest::newRow("concursos") << QList<int>{} << false << hecho << true << false;
    QTest::newRow("y licencias") << QList<int>{7} << true << hecho << true << false;
    QTest::newRow("y palomas federativas") << QList<int>{6, 7} << true
                                           << QStringList{"Debe elegir Concursos Federativos o Socios y Palomas."}
                                           << false << false;
    QTest::newRow("solo palomas federativas") << QList<int>{4, 6} << false << hecho << false << true;
  }
  void ejecucionesEnUnClub() {
    QFETCH(QList<int>, pulsadas);
    QFETCH(bool, licencias);
    QFETCH(QStringList, esperados);
    QFETCH(bool, catalogo);
    QFETCH(bool, palomas);
    // The club: 00202's member with a national licence the federation
    // does not give him, 00101's first member without one; no federative
    // pigeon.
    ejecutar(base->db, "UPDATE Socio SET LicenciaNacional = 0");
    ejecutar(base->db, "UPDATE Socio SET LicenciaNacional = 1 WHERE Club = '00202'");
    ejecutar(base->db, "UPDATE Paloma SET ConcursoFederativo = 0");
    instalacion("00101");
    paqueteDeLaFederacion(licencias);
    auto v = abrir();
    QVERIFY(casilla(v.get(), 4)->isChecked());
    traspasarEnUnClub(v.get(), pulsadas);
    QCOMPARE(textos(), esperados);
    if (!catalogo && !palomas) QCOMPARE(mensajes[0].titulo, QStringLiteral("Aviso"));
    const auto codigos = [this](const char* sql) {
      QStringList r;
      for (const Fila& f : filas(base->db, QString::fromUtf8(sql))) r << f.value("c").toString();
      return r;
    };
    // The federation sends its own codes only, "01" to "49" ("001" to
    // "499" for release points): its social race, series, championship
    // and release point stay at home.
    const QStringList nada;
    QCOMPARE(codigos("SELECT Numero || ' ' || strftime('%d/%m', Fecha) AS c FROM Concurso ORDER BY Fecha, Numero"),
             catalogo ? QStringList({"01 02/05", "49 16/05", "01 01/06"}) : nada);
    QCOMPARE(codigos("SELECT Numero || ' ' || Codigo AS c FROM Serie ORDER BY Fecha, Numero, Codigo"),
             catalogo ? QStringList({"01 A", "49 A", "01 A"}) : nada);
    QCOMPARE(codigos("SELECT Codigo || ' ' || Campeonato AS c FROM Campeonato WHERE Codigo IN ('01', '49') ORDER BY Codigo"),
             catalogo ? QStringList({"01 FEDERATIVO", "49 ULTIMO"}) : nada);
    QCOMPARE(codigos("SELECT Codigo || ' ' || Nombre AS c FROM PuntoSuelta ORDER BY Codigo"),
             catalogo ? QStringList({"001 ORZOLA", "499 TEGUISE"}) : nada);
    QCOMPARE(codigos("SELECT Club || '/' || Codigo AS c FROM Socio WHERE LicenciaNacional <> 0 ORDER BY Club, Codigo"),
             catalogo && licencias ? QStringList{"00101/0001"} : QStringList{"00202/0002"});
    QCOMPARE(codigos("SELECT NAnilla || '-' || \"Año\" AS c FROM Paloma WHERE ConcursoFederativo <> 0"),
             palomas ? QStringList{"ESP0000001-2025"} : nada);
  }

  void comandoDelMenu() {
    instalacion("38000");
    MenuInic menu(sesion, comandosMenu());
    QAction* a = menu.accion("mimpoSPC");
    QVERIFY(a);
    QVERIFY(a->isEnabled());
  }
};

VINDARO_PRUEBA_VENTANA(TestVentanaImportar)
#include "test_ventana_importar.moc"
