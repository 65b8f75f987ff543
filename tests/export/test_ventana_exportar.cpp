// The export window driven as a club secretary and the federation would:
// its two modes, the searches and the club box, the activation's club
// check, the run by keys alone with its messages, and the menu command.

#include "ComandosMenu.h"
#include "app/datos/Datos.h"
#include "app/ui/ventanas/MenuInic.h"
#include "export/BaseExportar.h"
#include "export/Paquetes.h"
#include "export/ui/ExporSPCzip.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;
using exportacion::ExporSPCzip;

namespace {
const QString kClubNoExiste =
    QStringLiteral("El código del club no existe. Si desea buscarlo pulse la tecla <F4>.");
}  // namespace

class TestVentanaExportar : public QObject, public PruebaVentana {
  Q_OBJECT

  // A login on an installation of `club` whose destination is `email`.
  void instalacion(const QString& club, const QString& email = QString()) {
    ejecutar(base->db, "UPDATE Genera SET ClubPorDefecto = ?, EMail = ?", {club, email});
    entrar();
  }
  std::unique_ptr<ExporSPCzip> abrir() {
    auto v = abrirVentana<ExporSPCzip>(sesion);
    QApplication::processEvents();
    return v;
  }
  static QLineEdit* caja(ExporSPCzip* v, const char* n) { return hijo<QLineEdit>(v, n); }
  static QCheckBox* casilla(ExporSPCzip* v, int i) { return hijo<QCheckBox>(v, QStringLiteral("Check%1").arg(i)); }
  static QPushButton* boton(ExporSPCzip* v, int i) {
    return hijo<QPushButton>(v, QStringLiteral("SSCommand1(%1)").arg(i));
  }
  QString temporal() const { return QDir(base->dir.path()).filePath("temp"); }
  // Tab from where the focus is until it reaches `destino`.
  static void tabularHasta(QWidget* destino) {
    for (int i = 0; i < 20 && QApplication::focusWidget() != destino; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), destino);
  }
  // The window active again once the search over it has closed, as the
  // window manager makes it.
  static void volverAActivar(QWidget* v) {
    QApplication::setActiveWindow(v);
    QVERIFY(QTest::qWaitForWindowActive(v));
    QApplication::processEvents();
  }
  static void teclearFecha(QLineEdit* c, const QString& fecha) {
    c->setFocus();
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Delete);
    QTest::keyClicks(c, QString(fecha).remove('/'));
  }

 private slots:
  void init() {
    preparar([](const QSqlDatabase& db) {
      cargarRegistros(db);
      sql(db, "INSERT OR IGNORE INTO Club (Codigo, Nombre) VALUES ('38000', 'FEDERACION'), ('00012', 'C.C. DOCE')");
    });
  }
  void cleanup() { terminar(); }

  void modoClub() {
    instalacion("00101");
    auto v = abrir();
    QVERIFY(!v->esFederacion());
    for (const char* oculto : {"Text1", "Label1(1)", "Label1(2)", "Label2"})
      QVERIFY2(!hijo<QWidget>(v.get(), oculto)->isVisible(), oculto);
    for (int i = 1; i <= 3; ++i) QVERIFY(casilla(v.get(), i)->isVisible());
    for (int i = 4; i <= 6; ++i) QVERIFY(!casilla(v.get(), i)->isVisible());
    QVERIFY(casilla(v.get(), 7)->isVisible());
    QVERIFY(!caja(v.get(), "MaskEdBox2")->isEnabled());
    QVERIFY(boton(v.get(), 2)->isVisible());
    QVERIFY(!boton(v.get(), 2)->isEnabled());
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00101"));
    QCOMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
    // The last date follows the first.
    teclearFecha(caja(v.get(), "MaskEdBox1"), "16/05/2026");
    intro(caja(v.get(), "MaskEdBox1"));
    QCOMPARE(caja(v.get(), "MaskEdBox2")->text(), QStringLiteral("16/05/2026"));
    QVERIFY(textos().isEmpty());
  }

  void modoFederacion() {
    instalacion("38000");
    auto v = abrir();
    QVERIFY(v->esFederacion());
    QVERIFY(casilla(v.get(), 4)->isChecked());
    for (int i = 1; i <= 3; ++i) QVERIFY(!casilla(v.get(), i)->isVisible());
    for (int i = 4; i <= 7; ++i) QVERIFY(casilla(v.get(), i)->isVisible());
    for (const char* visible : {"Text1", "Label1(1)", "Label1(2)", "Label2"})
      QVERIFY2(hijo<QWidget>(v.get(), visible)->isVisible(), visible);
    QVERIFY(!boton(v.get(), 2)->isVisible());
    QVERIFY(caja(v.get(), "MaskEdBox2")->isEnabled());
    QVERIFY(textos().isEmpty());
  }

  void laDisqueteraSigueAlDestino_data() {
    QTest::addColumn<QString>("email");
    QTest::addColumn<bool>("marcada");
    QTest::newRow("disquete") << " a:\\" << true;
    QTest::newRow("correo") << "club@altamar.es" << false;
    QTest::newRow("vacio") << "" << false;
  }
  void laDisqueteraSigueAlDestino() {
    QFETCH(QString, email);
    QFETCH(bool, marcada);
    instalacion("00101", email);
    auto v = abrir();
    QCOMPARE(hijo<QCheckBox>(v.get(), "chkDisquetera")->isChecked(), marcada);
  }

  void f9LlenaLasFechas_data() {
    QTest::addColumn<QString>("club");
    QTest::addColumn<QString>("ultima");
    QTest::newRow("club") << "00101" << "16/05/2026";
    QTest::newRow("federacion") << "38000" << "";
  }
  void f9LlenaLasFechas() {
    QFETCH(QString, club);
    QFETCH(QString, ultima);
    cargarDiaClub(base->db);
    instalacion(club);
    auto v = abrir();
    elegirEnBusqueda(this, "16/05/2026");
    QTest::keyClick(caja(v.get(), "MaskEdBox1"), Qt::Key_F9);
    QCOMPARE(caja(v.get(), "MaskEdBox1")->text(), QStringLiteral("16/05/2026"));
    QCOMPARE(caja(v.get(), "MaskEdBox2")->displayText().trimmed() == "/  /" ? QString()
                                                                           : caja(v.get(), "MaskEdBox2")->text(),
             ultima);
    QVERIFY(sesion.concurso.has_value());
    volverAActivar(v.get());
    QTRY_COMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
  }

  void f9SinConcursos() {
    instalacion("00101");
    auto v = abrir();
    QTest::keyClick(caja(v.get(), "MaskEdBox1"), Qt::Key_F9);
    QCOMPARE(textos(), QStringList{"No existe ningún concurso."});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
  }

  void cajaDelClubConF4EIntro() {
    instalacion("38000");
    auto v = abrir();
    elegirEnBusqueda(this, "C.C. ALT");
    QTest::keyClick(caja(v.get(), "Text1"), Qt::Key_F4);
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00101"));
    QCOMPARE(hijo<QLabel>(v.get(), "Label2")->text(), QStringLiteral("C.C. ALTAMAR"));
    volverAActivar(v.get());
    teclearIntro(caja(v.get(), "Text1"), "12");
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00012"));
    QCOMPARE(hijo<QLabel>(v.get(), "Label2")->text(), QStringLiteral("C.C. DOCE"));
    QCOMPARE(QApplication::focusWidget(), boton(v.get(), 0));
    QVERIFY(textos().isEmpty());
  }

  // Each activation looks up the installation's own club.
  void cadaActivacionBuscaElClubPropio() {
    instalacion("00999");
    auto v = abrir();
    QCOMPARE(textos(), QStringList{kClubNoExiste});
    {
      QDialog encima;
      mostrarActiva(&encima);
      encima.close();
    }
    volverAActivar(v.get());
    QTRY_COMPARE(textos(), QStringList({kClubNoExiste, kClubNoExiste}));
  }

  // The club secretary's road by keys alone: the day, the boxes, "&Exportar".
  void exportarPorTeclas() {
    cargarDiaClub(base->db);
    instalacion("00101");
    auto v = abrir();
    teclearFecha(caja(v.get(), "MaskEdBox1"), "16/05/2026");
    intro(caja(v.get(), "MaskEdBox1"));
    for (int i : {1, 2, 3}) {
      tabularHasta(casilla(v.get(), i));
      QTest::keyClick(casilla(v.get(), i), Qt::Key_Space);
    }
    tabularHasta(boton(v.get(), 0));
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(textos(), QStringList({exportacion::kAvisoLargo, exportacion::kFinalizado}));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
    QCOMPARE(mensajes[0].titulo, QStringLiteral("VINDARO"));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Informacion);
    const QString paquete = QDir(temporal()).filePath("00101.ZIP");
    QCOMPARE(v->ultimoPaquete(), paquete);
    QCOMPARE(entradasZip(paquete).size(), size_t(1));
    const QString copia = QDir(temporal()).filePath("exportar.mdb");
    QCOMPARE(filasDe(copia, "Socio"), 2LL);
    QCOMPARE(filasDe(copia, "PaloSeri"), 2LL);
  }

  // A code typed without Enter is padded and looked up when the run starts.
  void codigoSinIntroSeRellena() {
    cargarFederacion(base->db);
    sql(base->db, "INSERT INTO Socio (Club, Codigo, LicenciaNacional) VALUES ('00012', '0001', 1)");
    instalacion("38000");
    auto v = abrir();
    teclearFecha(caja(v.get(), "MaskEdBox1"), "01/05/2026");
    teclearFecha(caja(v.get(), "MaskEdBox2"), "31/05/2026");
    teclear(caja(v.get(), "Text1"), "12");
    tabularHasta(casilla(v.get(), 6));
    QTest::keyClick(casilla(v.get(), 6), Qt::Key_Space);
    tabularHasta(boton(v.get(), 0));
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(caja(v.get(), "Text1")->text(), QStringLiteral("00012"));
    QCOMPARE(hijo<QLabel>(v.get(), "Label2")->text(), QStringLiteral("C.C. DOCE"));
    QCOMPARE(textos(), QStringList({exportacion::kAvisoLargo, exportacion::kFinalizado}));
    QCOMPARE(ficherosDe(temporal()), QStringList({"00012.ZIP", "exportar.mdb"}));
    QCOMPARE(filasDe(QDir(temporal()).filePath("exportar.mdb"), "Socio"), 1LL);
  }

  void ejecucionesRechazadas_data() {
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QList<int>>("marcar");
    QTest::addColumn<QString>("texto");
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("titulo");
    QTest::newRow("sin fecha") << "" << QList<int>{1} << exportacion::kFaltanDatos
                               << int(TipoMensaje::Informacion) << "AVISO";
    QTest::newRow("ambas entradas") << "16/05/2026" << QList<int>{3, 7} << exportacion::kAmbasCasillas
                                    << int(TipoMensaje::Critico) << "VINDARO";
  }
  // Refused before anything in temp is touched.
  void ejecucionesRechazadas() {
    QFETCH(QString, fecha);
    QFETCH(QList<int>, marcar);
    QFETCH(QString, texto);
    QFETCH(int, tipo);
    QFETCH(QString, titulo);
    cargarDiaClub(base->db);
    instalacion("00101");
    QVERIFY(QDir(base->dir.path()).mkpath("temp"));
    QFile anterior(QDir(temporal()).filePath("exportar.mdb"));
    QVERIFY(anterior.open(QIODevice::WriteOnly));
    anterior.write("anterior");
    anterior.close();
    auto v = abrir();
    if (!fecha.isEmpty()) teclearFecha(caja(v.get(), "MaskEdBox1"), fecha);
    for (int i : marcar) casilla(v.get(), i)->setChecked(true);
    boton(v.get(), 0)->setFocus();
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(textos(), QStringList{texto});
    QCOMPARE(int(mensajes[0].tipo), tipo);
    QCOMPARE(mensajes[0].titulo, titulo);
    if (texto == exportacion::kFaltanDatos) QCOMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
    QCOMPARE(ficherosDe(temporal()), QStringList{"exportar.mdb"});
    QVERIFY(anterior.open(QIODevice::ReadOnly));
    QCOMPARE(anterior.readAll(), QByteArray("anterior"));
  }

  void fechaIncorrectaAlSalir() {
    instalacion("00101");
    auto v = abrir();
    teclearFecha(caja(v.get(), "MaskEdBox1"), "31/02/2026");
    QTest::keyClick(caja(v.get(), "MaskEdBox1"), Qt::Key_Tab);
    QTRY_COMPARE(textos(), QStringList{"La fecha introducida no es correcta."});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    QCOMPARE(mensajes[0].titulo, QStringLiteral("VINDARO"));
    QTRY_COMPARE(QApplication::focusWidget(), caja(v.get(), "MaskEdBox1"));
  }

  // A packing that fails: its text, critical, kept in the session; no
  // "Traspaso finalizado." and no archive.
  void falloAlEmpaquetar() {
    instalacion("00101");
    QVERIFY(QDir(base->dir.path()).mkpath("temp/00101.ZIP/ocupado"));
    auto v = abrir();
    teclearFecha(caja(v.get(), "MaskEdBox1"), "16/05/2026");
    casilla(v.get(), 1)->setChecked(true);
    boton(v.get(), 0)->setFocus();
    QTest::keyClick(boton(v.get(), 0), Qt::Key_Return);
    QCOMPARE(textos().size(), 2);
    QCOMPARE(textos()[0], exportacion::kAvisoLargo);
    QVERIFY2(textos()[1].contains("No se pudo realizar la copia de seguridad"), qPrintable(textos()[1]));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Critico);
    QCOMPARE(sesion.gErrorCorreo, textos()[1]);
    QVERIFY(v->ultimoPaquete().isEmpty());
    QVERIFY(!QFileInfo(QDir(temporal()).filePath("00101.ZIP")).isFile());
  }

  void comandoDelMenu() {
    instalacion("00101");
    MenuInic menu(sesion, comandosMenu());
    QAction* a = menu.accion("mExpoSPC");
    QVERIFY(a);
    QVERIFY(a->isEnabled());
    QVERIFY(a->isVisible());
  }
};

VINDARO_PRUEBA_VENTANA(TestVentanaExportar)
#include "test_ventana_exportar.moc"
