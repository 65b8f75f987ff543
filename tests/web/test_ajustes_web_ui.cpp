// The web connection's group of the system parameters window, driven by
// keys: a bad port refused with the window left open, the values stored
// owner-only and shown again, the password masked.

#include "app/reglas/ParametrosSistema.h"
#include "app/ui/ventanas/frmConfigSistema.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QApplication>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;

// The window is modal, so each check runs inside the callback handed to alAbrirse, and that
// callback is registered before abrirfrmConfigSistema opens the window.
class TestAjustesWebUi : public QObject, public PruebaVentana {
  Q_OBJECT

  QTemporaryDir ajustes;

  // Sends the key to whichever widget holds focus, so each step acts where the previous step left
  // the focus.
  static void tecla(Qt::Key k) { QTest::keyClick(QApplication::focusWidget(), k); }
  // Gives an empty name when nothing has focus, so a comparison fails with a readable value
  // instead of dereferencing a null widget.
  static QString enFoco() { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); }

 private slots:
  // User-scope INI settings go under the temporary directory for the whole run, keeping the stored
  // web values out of the real user's settings.
  void initTestCase() { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ajustes.path()); }
  void init() { preparar(); }
  void cleanup() { terminar(); }

  void puertoRechazadoYGuardadoSoloParaElDueno() {
    // The path is taken before the window opens; every later check reads the file directly by this
    // path.
    const QString ruta = abrirAjustes()->fileName();
    bool recorrido = false;
    alAbrirse<frmConfigSistema>(this, [&](frmConfigSistema& v) {
      QCOMPARE(hijo<QGroupBox>(&v, "fraWeb")->title(), QStringLiteral("Conexión con la WEB"));
      auto* cifrado = hijo<QCheckBox>(&v, "chkCifradoWeb");
      QCOMPARE(cifrado->text(), QStringLiteral("Conexión cifrada (TLS)"));
      QVERIFY2(cifrado->isChecked(), "encrypted by default");
      QCOMPARE(hijo(&v, "txtContraseñaWeb")->echoMode(), QLineEdit::Password);

      // From the secretary's box, Tab enters the group; Enter walks it.
      hijo(&v, "txtSecretario")->setFocus();
      tecla(Qt::Key_Tab);
      QCOMPARE(enFoco(), QStringLiteral("txtServidorWeb"));
      // 65536 is one past the largest 16-bit port, so storing must refuse it.
      intro(QStringLiteral("web.federacion.es:65536"));
      QCOMPARE(enFoco(), QStringLiteral("txtUsuarioWeb"));
      intro(QStringLiteral("federacion"));
      QCOMPARE(enFoco(), QStringLiteral("txtContraseñaWeb"));
      intro(QStringLiteral("Zx-9#unica;="));
      QCOMPARE(enFoco(), QStringLiteral("chkCifradoWeb"));
      tecla(Qt::Key_Space);
      QVERIFY(!cifrado->isChecked());
      // Escape steps focus back one field without closing the window. The two Enters then pass the
      // password and the check box without toggling it, as the stored "NO" later shows.
      tecla(Qt::Key_Escape);
      QCOMPARE(enFoco(), QStringLiteral("txtContraseñaWeb"));
      intro();
      intro();
      QCOMPARE(enFoco(), QStringLiteral("txtCertificadoWeb"));
      intro(QStringLiteral("/etc/vindaro/ca.pem"));
      // SSCommand1(1) is the button that stores; SSCommand1(0), used on the second opening,
      // leaves.
      QCOMPARE(enFoco(), QStringLiteral("SSCommand1(1)"));
      tecla(Qt::Key_Return);

      // Refused: the message, nothing stored, the window open on the server.
      QCOMPARE(mensajes.size(), size_t(1));
      QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
      QCOMPARE(mensajes[0].texto, QStringLiteral("El puerto del servidor WEB no es correcto."));
      QVERIFY(v.isVisible());
      QCOMPARE(enFoco(), QStringLiteral("txtServidorWeb"));
      // The key must be absent, not merely empty.
      QVERIFY(!QSettings(ruta, QSettings::IniFormat).contains(QStringLiteral("Web/Servidor")));

      // The port at its limit is one.
      tecla(Qt::Key_End);
      tecla(Qt::Key_Backspace);
      intro(QStringLiteral("5"));
      for (int i = 0; i < 4; ++i) intro();
      QCOMPARE(enFoco(), QStringLiteral("SSCommand1(1)"));
      // Set just before the last key, so the check after the window closes proves the callback ran
      // to its end rather than leaving at a failed comparison.
      recorrido = true;
      tecla(Qt::Key_Return);
    });
    abrirfrmConfigSistema(sesion, nullptr);
    QVERIFY(recorrido);
    // Still one message: the accepted save added none.
    QCOMPARE(mensajes.size(), size_t(1));
    {
      const QSettings s(ruta, QSettings::IniFormat);
      QCOMPARE(s.value("Web/Servidor").toString(), QStringLiteral("web.federacion.es:65535"));
      QCOMPARE(s.value("Web/Usuario").toString(), QStringLiteral("federacion"));
      // The password is kept sealed, never as typed; read back it is the typed one.
      QVERIFY(!s.value("Web/Contraseña").toString().contains(QStringLiteral("unica")));
      QCOMPARE(leerAjustesWeb().contrasena, QStringLiteral("Zx-9#unica;="));
      QCOMPARE(s.value("Web/Cifrado").toString(), QStringLiteral("NO"));
      QCOMPARE(s.value("Web/CertificadoCA").toString(), QStringLiteral("/etc/vindaro/ca.pem"));
    }
    // Qt sets the ReadUser and WriteUser bits alongside the owner bits for the current user's
    // file. Masking them off leaves only the owner bits, so group and others have no access.
    QCOMPARE(QFile::permissions(ruta) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
             QFileDevice::ReadOwner | QFileDevice::WriteOwner);

    // Opened again: what was stored, the password masked; "&Salir" stores nothing.
    alAbrirse<frmConfigSistema>(this, [&](frmConfigSistema& v) {
      QCOMPARE(hijo(&v, "txtServidorWeb")->text(), QStringLiteral("web.federacion.es:65535"));
      QCOMPARE(hijo(&v, "txtUsuarioWeb")->text(), QStringLiteral("federacion"));
      QCOMPARE(hijo(&v, "txtContraseñaWeb")->echoMode(), QLineEdit::Password);
      // The field is masked, yet it holds the plain password read back from its sealed form.
      QCOMPARE(hijo(&v, "txtContraseñaWeb")->text(), QStringLiteral("Zx-9#unica;="));
      QVERIFY(!hijo<QCheckBox>(&v, "chkCifradoWeb")->isChecked());
      QCOMPARE(hijo(&v, "txtCertificadoWeb")->text(), QStringLiteral("/etc/vindaro/ca.pem"));
      // A changed user left through SSCommand1(0) must not reach the file, which the stored
      // "federacion" checks below.
      teclear(hijo(&v, "txtUsuarioWeb"), "otro");
      hijo<QPushButton>(&v, "SSCommand1(0)")->setFocus();
      tecla(Qt::Key_Return);
    });
    abrirfrmConfigSistema(sesion, nullptr);
    QCOMPARE(leerAjustesWeb().usuario, QStringLiteral("federacion"));
    QCOMPARE(mensajes.size(), size_t(1));
  }
};

VINDARO_PRUEBA_VENTANA(TestAjustesWebUi)
#include "test_ajustes_web_ui.moc"
