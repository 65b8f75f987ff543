// The four parameter windows driven as a user would: opened through their
// menu functions on a fixture database, typed into, accepted or left.

#include "app/datos/Datos.h"
#include "app/comun/Sesion.h"
#include "app/reglas/ClaveAjustes.h"
#include "app/reglas/Parametros.h"
#include "app/reglas/ParametrosSistema.h"
#include "app/ui/Mensajes.h"
#include "app/ui/ventanas/ParaSist.h"
#include "app/ui/ventanas/ParaSiste.h"
#include "app/ui/ventanas/TipoCalc.h"
#include "app/ui/ventanas/frmConfigSistema.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

using namespace vindaro;
using namespace vindaro::pruebas;

namespace {

void pulsar(QWidget* w, Qt::Key tecla = Qt::Key_Return) { QTest::keyClick(w, tecla); }

}  // namespace

class TestVentanasParametros : public QObject, public PruebaVentana {
  Q_OBJECT

  QTemporaryDir ajustes;

  QVariant genera(const char* campo) { return registroGenera(base->db).value(QString::fromUtf8(campo)); }

 private slots:
  void initTestCase() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ajustes.path()); }
  void init() { preparar(fixtures::cargarDiaPequeno); }
  void cleanup() { terminar(); }

  // A stored code that is no club's is warned about as the window opens;
  // Enter looks the typed code up and moves to the check box, which Enter
  // leaves for "&Aceptar". Accepting stores the code and the flag and sets
  // the installation club at once; "&Salir" stores nothing.
  // Another program holds the database while the user presses Enter in
  // the club box: a critical message names the lock, the window stays open
  // with what was typed, and the run goes on.
  void baseBloqueadaAlPulsarUnaTecla() {
    QSqlDatabase otra = abrirSqlite(base->db.databaseName());
    bool abierta = false;
    QString escrito;
    alAbrirse<ParaSiste>(this, [&](ParaSiste& ventana) {
      auto* v = &ventana;
      auto* codigo = hijo(v, "Text1");
      teclear(codigo, "00101");
      mensajes.clear();
      ejecutar(otra, "BEGIN EXCLUSIVE");
      pulsar(codigo);
      ejecutar(otra, "ROLLBACK");
      abierta = v->isVisible();
      escrito = codigo->text();
      QTest::mouseClick(hijo<QPushButton>(v, "SSCommand1(0)"), Qt::LeftButton);
    });
    abrirParaSiste(sesion, nullptr);
    cerrarConexion(otra);
    QVERIFY(abierta);
    QCOMPARE(escrito, QStringLiteral("00101"));
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QVERIFY2(mensajes[0].texto.contains(QStringLiteral("La base de datos está bloqueada")),
             qPrintable(mensajes[0].texto));
  }

  void clubDeLaInstalacion_data() {
    QTest::addColumn<bool>("aceptar");
    QTest::newRow("aceptar") << true;
    QTest::newRow("salir") << false;
  }
  void clubDeLaInstalacion() {
    QFETCH(bool, aceptar);
    alAbrirse<ParaSiste>(this, [&](ParaSiste& ventana) {
      auto* v = &ventana;
      QCOMPARE(textos(), QStringList{"El código del club no existe. Si desea buscarlo pulse la tecla <F4>."});
      QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
      QVERIFY(hijo<QLabel>(v, "Label2")->text().isEmpty());
      auto* codigo = hijo(v, "Text1");
      QCOMPARE(codigo->selectedText(), QStringLiteral("00000"));
      teclear(codigo, "001015");  // five characters at most
      pulsar(codigo);
      QCOMPARE(hijo<QLabel>(v, "Label2")->text(), QStringLiteral("C.C. ALTAMAR"));
      auto* dibujo = hijo<QCheckBox>(v, "SSCheck1");
      QCOMPARE(QApplication::focusWidget(), dibujo);
      QVERIFY(dibujo->isChecked());
      QTest::keyClick(dibujo, Qt::Key_Space);
      pulsar(dibujo, Qt::Key_Escape);
      QCOMPARE(QApplication::focusWidget(), codigo);
      pulsar(codigo);
      pulsar(dibujo);
      QCOMPARE(QApplication::focusWidget(), hijo<QPushButton>(v, "SSCommand1(1)"));
      QTest::mouseClick(hijo<QPushButton>(v, aceptar ? "SSCommand1(1)" : "SSCommand1(0)"), Qt::LeftButton);
    });
    abrirParaSiste(sesion, nullptr);
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(genera("ClubPorDefecto").toString(), aceptar ? QStringLiteral("00101") : QStringLiteral("00000"));
    QCOMPARE(genera("Dibujo").toInt(), aceptar ? 0 : 1);
    QCOMPARE(sesion.parametros.gClubPorDefecto, aceptar ? QStringLiteral("00101") : QStringLiteral("00000"));
  }

  // The server frame serves either way of sending; the command box shows
  // only with the external command. Accepting stores Genera without the
  // blanks, the settings as typed (the four server and command keys) and
  // the shared values at once; opening again shows what was stored, the
  // password never in clear.
  void correoConOrdenExterna() {
    ejecutar(base->db, "UPDATE Genera SET EMail = 'club@b.es', ControlEnvio = 'envios'");
    alAbrirse<frmConfigSistema>(this, [&](frmConfigSistema& ventana) {
      auto* v = &ventana;
      auto* marco = hijo<QGroupBox>(v, "Frame2");
      auto* externa = hijo<QCheckBox>(v, "SSCheck2");
      auto* orden = hijo(v, "txtOrdenCorreo");
      QVERIFY(!externa->isChecked());
      QVERIFY(marco->isVisible());
      QVERIFY(!orden->isVisible());
      QCOMPARE(hijo(v, "txtContraseña")->echoMode(), QLineEdit::Password);
      QCOMPARE(hijo(v, "txtMail")->text(), QStringLiteral("club@b.es"));
      externa->setFocus();
      QTest::keyClick(externa, Qt::Key_Space);
      QVERIFY(marco->isVisible());
      QVERIFY(orden->isVisible());
      teclear(hijo(v, "txtMail"), "  fed@b.es  ");
      pulsar(hijo(v, "txtMail"));
      QCOMPARE(QApplication::focusWidget(), hijo(v, "txtControl"));
      teclear(hijo(v, "txtControl"), "remite@b.es");
      teclear(orden, "/usr/bin/enviar -a");
      teclear(hijo(v, "txtSMTP"), "smtp.b.es");
      teclear(hijo(v, "txtPuerto"), "465");
      teclear(hijo(v, "txtContraseña"), "clave");
      teclear(hijo(v, "txtSecretario"), "");
      pulsar(hijo(v, "txtSecretario"));
      pulsar(QApplication::focusWidget());  // Enter on "&Aceptar"
    });
    abrirfrmConfigSistema(sesion, nullptr);
    QCOMPARE(genera("EMail").toString(), QStringLiteral("fed@b.es"));
    QCOMPARE(genera("ControlEnvio").toString(), QStringLiteral("remite@b.es"));
    QCOMPARE(genera("SecretarioComisionConcurso").toString(), QStringLiteral(" "));
    {
      const auto s = abrirAjustesCorreo();
      QCOMPARE(s->value("CorreoMAPI").toString(), QStringLiteral("NO"));
      QCOMPARE(s->value("To").toString(), QStringLiteral("  fed@b.es  "));
      QCOMPARE(s->value("HostSMTP").toString(), QStringLiteral("smtp.b.es"));
      QCOMPARE(s->value("Puerto").toString(), QStringLiteral("465"));
      // Sealed in the file, the password as typed once opened.
      QVERIFY(!s->value("Contraseña").toString().contains(QStringLiteral("clave")));
      QCOMPARE(abrirClaveAjustes(s->value("Contraseña").toString(), s->fileName()), QStringLiteral("clave"));
      QCOMPARE(s->value("OrdenCorreo").toString(), QStringLiteral("/usr/bin/enviar -a"));
    }

    // Back to the SMTP way: the server keys are still stored with it.
    alAbrirse<frmConfigSistema>(this, [&](frmConfigSistema& ventana) {
      auto* v = &ventana;
      QVERIFY(hijo<QGroupBox>(v, "Frame2")->isVisible());
      QVERIFY(hijo(v, "txtOrdenCorreo")->isVisible());
      QCOMPARE(hijo(v, "txtMail")->text(), QStringLiteral("  fed@b.es  "));
      QCOMPARE(hijo(v, "txtSMTP")->text(), QStringLiteral("smtp.b.es"));
      QCOMPARE(hijo(v, "txtOrdenCorreo")->text(), QStringLiteral("/usr/bin/enviar -a"));
      auto* externa = hijo<QCheckBox>(v, "SSCheck2");
      externa->setFocus();
      QTest::keyClick(externa, Qt::Key_Space);
      QVERIFY(!hijo(v, "txtOrdenCorreo")->isVisible());
      QVERIFY(hijo<QGroupBox>(v, "Frame2")->isVisible());
      teclear(hijo(v, "txtSMTP"), "smtp.otro.es");
      teclear(hijo(v, "txtPuerto"), "587");
      hijo(v, "txtSecretario")->setFocus();
      pulsar(hijo(v, "txtSecretario"));
      pulsar(QApplication::focusWidget());
    });
    abrirfrmConfigSistema(sesion, nullptr);
    {
      const auto s = abrirAjustesCorreo();
      QCOMPARE(s->value("CorreoMAPI").toString(), QStringLiteral("SI"));
      QCOMPARE(s->value("HostSMTP").toString(), QStringLiteral("smtp.otro.es"));
      QCOMPARE(s->value("Puerto").toString(), QStringLiteral("587"));
      // Sealed in the file, the password as typed once opened.
      QVERIFY(!s->value("Contraseña").toString().contains(QStringLiteral("clave")));
      QCOMPARE(abrirClaveAjustes(s->value("Contraseña").toString(), s->fileName()), QStringLiteral("clave"));
    }
    alAbrirse<frmConfigSistema>(this, [&](frmConfigSistema& ventana) {
      QCOMPARE(hijo(&ventana, "txtSMTP")->text(), QStringLiteral("smtp.otro.es"));
      QCOMPARE(hijo(&ventana, "txtContraseña")->text(), QStringLiteral("clave"));
      QTest::mouseClick(hijo<QPushButton>(&ventana, "SSCommand1(0)"), Qt::LeftButton);
    });
    abrirfrmConfigSistema(sesion, nullptr);
    QVERIFY(mensajes.empty());
  }

  // Opening selects the stored default and sets the method; choosing one
  // sets it at once. Grouped coordinates are kept as whole numbers, letters
  // never reach a box, and "&Aceptar" stores the shown method's point with
  // the default chosen by "&Predeterminado", leaving the window open.
  void metodoDeCalculo() {
    sesion.gMetodoCalculo = 2;
    alAbrirse<TipoCalc>(this, [&](TipoCalc& ventana) {
      auto* v = &ventana;
      QCOMPARE(v->metodoElegido(), 3);
      auto* coordenadas = hijo<QGroupBox>(v, "fraCoordenadas");
      QVERIFY(!coordenadas->isVisible());
      auto* lista = hijo<QComboBox>(v, "cboMetodo");
      lista->setCurrentIndex(0);
      QCOMPARE(v->metodoElegido(), 1);
      QVERIFY(coordenadas->isVisible());
      auto* x = hijo(v, "txtCoordenadaX");
      auto* y = hijo(v, "txtCoordenadaY");
      teclear(x, "352.000");
      pulsar(x);
      QCOMPARE(QApplication::focusWidget(), y);
      QCOMPARE(hijo<QLabel>(v, "lblAyuda")->text(), QStringLiteral("Coordenada Y para el método Baricentro"));
      teclear(y, "12a34567");
      QCOMPARE(y->text(), QStringLiteral("1234567"));
      pulsar(y);
      QCOMPARE(y->text(), QStringLiteral("1.234.567"));
      auto* fija = hijo<QCheckBox>(v, "chkVelocidadFija");
      QCOMPARE(QApplication::focusWidget(), fija);
      auto* velocidad = hijo(v, "txtVelocidad");
      QVERIFY(!velocidad->isVisible());
      fija->click();
      QVERIFY(velocidad->isVisible());
      teclear(velocidad, "1200,5");
      QTest::mouseClick(hijo<QPushButton>(v, "cmdPredeterminado"), Qt::LeftButton);
      QTest::mouseClick(hijo<QPushButton>(v, "cmdAceptar"), Qt::LeftButton);
      QVERIFY(v->isVisible());
      QCOMPARE(genera("CoordenadaXB").toInt(), 352000);
      QCOMPARE(genera("CoordenadaYB").toInt(), 1234567);
      QCOMPARE(genera("BVFija").toInt(), 1);
      QCOMPARE(genera("VFijaB").toDouble(), 1200.5);
      QCOMPARE(genera("Predeterminado").toInt(), 1);
      // Another method's typed values are lost with "&Salir", but it counts.
      lista->setCurrentIndex(1);
      teclear(x, "999");
      QTest::mouseClick(hijo<QPushButton>(v, "cmdSalir"), Qt::LeftButton);
    });
    abrirTipoCalc(sesion, nullptr);
    QCOMPARE(sesion.gMetodoCalculo, std::int16_t(2));
    QCOMPARE(genera("CoordenadaXPE").toInt(), 0);
    QVERIFY(mensajes.empty());

    alAbrirse<TipoCalc>(this, [&](TipoCalc& ventana) {
      auto* v = &ventana;
      QCOMPARE(v->metodoElegido(), 1);
      QCOMPARE(hijo(v, "txtCoordenadaX")->text(), QStringLiteral("352.000"));
      QVERIFY(hijo(v, "txtVelocidad")->isVisible());
      auto* lista = hijo<QComboBox>(v, "cboMetodo");
      lista->setCurrentIndex(-1);
      pulsar(lista);
      QTest::mouseClick(hijo<QPushButton>(v, "cmdAceptar"), Qt::LeftButton);
      v->reject();
    });
    abrirTipoCalc(sesion, nullptr);
    QCOMPARE(sesion.gMetodoCalculo, std::int16_t(1));
    QCOMPARE(textos(), QStringList{"Debe seleccionar un método de cálculo."});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
    QCOMPARE(genera("Predeterminado").toInt(), 1);
  }

  // Leaving a time or hours box that holds no time or number is refused
  // with the box's message and the focus comes back; hours of 0 pass the
  // box but "&Aceptar" refuses them naming the field and stores nothing;
  // right values are stored and reloaded into the shared values.
  void parametrosDeConcursos() {
    ejecutar(base->db, "UPDATE Genera SET PorcentajeOrganizacionPUL = NULL");
    alAbrirse<ParaSist>(this, [&](ParaSist& ventana) {
      auto* v = &ventana;
      auto* maximo = hijo(v, "MaxARComprobador");
      auto* horas = hijo(v, "HoraARComprobador");
      QCOMPARE(QApplication::focusWidget(), maximo);
      QCOMPARE(hijo(v, "PorcentajeOrganizacionPUL")->text(), QStringLiteral("0"));
      pulsar(maximo, Qt::Key_Escape);
      QVERIFY(v->isVisible());
      teclear(maximo, "123");
      pulsar(maximo);
      QCOMPARE(textos(), QStringList{kHoraIncorrecta});
      QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
      QTRY_COMPARE(QApplication::focusWidget(), maximo);
      teclear(maximo, "001000");
      pulsar(maximo);
      QCOMPARE(QApplication::focusWidget(), horas);
      teclear(horas, "dos");
      pulsar(horas);
      QCOMPARE(textos().last(), kHorasIncorrectas);
      QTRY_COMPARE(QApplication::focusWidget(), horas);
      teclear(horas, "0");
      pulsar(horas);
      QCOMPARE(QApplication::focusWidget(), hijo(v, "MaxARCorreccion"));
      teclear(hijo(v, "PorcentajeOrganizacionPUL"), "12,5");
      mensajes.clear();
      QTest::mouseClick(hijo<QPushButton>(v, "cmdAceptar"), Qt::LeftButton);
      QCOMPARE(textos(),
               QStringList{"Las horas de \"Anulación de Comprobador\" deben ser un número mayor que 0."});
      QVERIFY(v->isVisible());
      QCOMPARE(genera("MaxARComprobador").toString(), QStringLiteral("00:01:00"));
      teclear(horas, "2");
      QTest::mouseClick(hijo<QPushButton>(v, "cmdAceptar"), Qt::LeftButton);
    });
    abrirParaSist(sesion, nullptr);
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(genera("MaxARComprobador").toString(), QStringLiteral("00:10:00"));
    QCOMPARE(genera("HoraARComprobador").toDouble(), 2.0);
    QCOMPARE(genera("PorcentajeOrganizacionPUL").toDouble(), 12.5);
    QCOMPARE(sesion.parametros.gMaxARComprobador, 600);
    QCOMPARE(sesion.parametros.gHoraARComprobador, 7200);
  }

  // "&Salir" after changes leaves Genera and the shared values as they were.
  void parametrosDeConcursosSinGuardar() {
    alAbrirse<ParaSist>(this, [&](ParaSist& ventana) {
      auto* v = &ventana;
      teclear(hijo(v, "VelMin"), "900");
      teclear(hijo(v, "HoraARCorreccion"), "3");
      QTest::mouseClick(hijo<QPushButton>(v, "cmdSalir"), Qt::LeftButton);
    });
    abrirParaSist(sesion, nullptr);
    QCOMPARE(genera("VelMin").toDouble(), 500.0);
    QCOMPARE(sesion.parametros.gHoraARCorreccion, 3600);
    QVERIFY(mensajes.empty());
  }
};

VINDARO_PRUEBA_VENTANA(TestVentanasParametros)
#include "test_ventanas_parametros.moc"
