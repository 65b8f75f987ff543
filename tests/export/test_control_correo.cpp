// The mail control on its own: its properties, signals, persistence and
// resizing; the send and the receive against the loopback test servers;
// the cancel, the failures and what stays out of every text.

#include "export/ConexionRed.h"
#include "export/CorreoPruebas.h"
#include "export/ui/CmdActDatos.h"
#include "fixtures/Fixtures.h"
#include "fixtures/GuionMensajes.h"
#include "fixtures/PruebasVentanas.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMetaProperty>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;
using exportacion::AjustesTransporte;
using exportacion::Credenciales;
using exportacion::CorreoSaliente;
using exportacion::leerCorreo;
using exportacion::ui::cmdActDatos;
using exportacion::ui::PropiedadesGuardadas;

namespace {

const QByteArray kZip("PK\x03\x04\x00\x01\x02\xff\r\n.\r\n", 14);

QString escribir(const QString& ruta, const QByteArray& datos) {
  QFile f(ruta);
  if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size()) qFatal("no se escribe %s", qPrintable(ruta));
  return ruta;
}
QByteArray leer(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A transport that records what it is asked and whether the hourglass was up.
struct TransporteAnotador : exportacion::Transporte {
  int envios = 0;
  bool relojDeArena = false;
  void enviar(const Credenciales&, const CorreoSaliente&) override {
    ++envios;
    relojDeArena = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::WaitCursor;
  }
  void recibir(const Credenciales&, const std::function<bool(const QByteArray&)>&) override { ++envios; }
};

}  // namespace

class TestControlCorreo : public QObject, public GuionMensajes {
  Q_OBJECT

  QTemporaryDir dir;

  // A control sending through `ajustes`, counting its successes.
  struct Control {
    cmdActDatos c;
    QSignalSpy terminadas{&c, &cmdActDatos::TerminatedAction};
    explicit Control(const AjustesTransporte& a) {
      c.setAjustesTransporte(a);
      c.setConectarInternet(2);
    }
  };

  // A control that has received every message of the POP3 server at
  // `puerto` into `carpeta` with the pass phrase "clave".
  std::unique_ptr<Control> recibirConClave(int puerto, const QString& carpeta) {
    auto k = std::make_unique<Control>(ajustesPrueba(0, puerto));
    k->c.setMode(2);
    k->c.setEMSubject(QStringLiteral("*"));
    k->c.setPassword(QStringLiteral("clave"));
    k->c.setPathFile(carpeta + "/");
    k->c.cmdBoton_Click();
    return k;
  }

 private Q_SLOTS:
  void initTestCase() { fixtures::ajustesPropios(); }
  void init() { instalarGuion(); }
  void cleanup() { quitarGuion(); }

  void creacionYPersistencia() {
    cmdActDatos c;
    // Creation values.
    QCOMPARE(c.Mode(), 1);
    QCOMPARE(c.ConectarInternet(), 1);
    QCOMPARE(c.Enable(), true);
    QCOMPARE(c.DeleteMsg(), false);
    QCOMPARE(c.ConfirmacionEntrega(), false);
    for (const QString& t : {c.PathFile(), c.Password(), c.Email(), c.EMSubject(), c.EMBody(), c.UsuarioCuenta(),
                             c.PasswCuenta()})
      QVERIFY(t.isEmpty());
    auto* boton = c.findChild<QPushButton*>(QStringLiteral("cmdBoton"));
    QVERIFY(boton);
    QCOMPARE(boton->text(), QStringLiteral("&Enviar Datos"));

    // The caption follows the mode.
    for (const auto& [modo, rotulo] : {std::pair{0, "&Recibir Datos"}, {2, "&Recibir Datos"}, {1, "&Enviar Datos"}}) {
      c.setMode(modo);
      QCOMPARE(boton->text(), QString::fromUtf8(rotulo));
    }
    // Each setter announces its own property once.
    const QMetaObject* mo = c.metaObject();
    for (int i = mo->propertyOffset(); i < mo->propertyCount(); ++i) {
      const QMetaProperty p = mo->property(i);
      QVERIFY2(p.hasNotifySignal(), p.name());
      QCOMPARE(QString::fromLatin1(p.notifySignal().name()), QString::fromLatin1(p.name()) + "Changed");
      QSignalSpy espia(&c, p.notifySignal());
      p.write(&c, p.read(&c));
      QCOMPARE(espia.count(), 1);
    }
    // Resizing keeps the button filling the control.
    c.show();
    c.resize(300, 90);
    QApplication::processEvents();
    QCOMPARE(boton->geometry(), QRect(0, 0, 300, 90));

    // An empty store gives the creation values; a full one round-trips and
    // the button follows.
    cmdActDatos otro;
    otro.setMode(2);
    otro.setEnable(false);
    otro.cargarPropiedades({});
    QCOMPARE(otro.Mode(), 1);
    QCOMPARE(otro.Enable(), true);
    QFont fuente(QStringLiteral("Liberation Sans"), 11);
    c.setFontControl(fuente);
    c.setPathFile(QStringLiteral("/tmp/a.zip"));
    c.setPassword(QStringLiteral("clave"));
    c.setMode(0);
    c.setEmail(QStringLiteral("a@vindaro.test"));
    c.setEMSubject(QStringLiteral("Asunto"));
    c.setEMBody(QStringLiteral("Texto"));
    c.setConectarInternet(2);
    c.setEnable(false);
    c.setUsuarioCuenta(QStringLiteral("club"));
    c.setPasswCuenta(QStringLiteral("secreto"));
    c.setDeleteMsg(true);
    c.setConfirmacionEntrega(true);
    PropiedadesGuardadas almacen;
    c.guardarPropiedades(almacen);
    QStringList claves;
    for (const auto& [k, v] : almacen) claves << k;
    QCOMPARE(claves, QStringList({"Font", "PathFile", "Password", "Mode", "Email", "EMSubject", "EMBody",
                                  "ConectarInternet", "Enable", "UsuarioCuenta", "PasswCuenta", "DeleteMsg"}));
    otro.cargarPropiedades(almacen);
    QCOMPARE(otro.Font(), fuente);
    QCOMPARE(otro.findChild<QPushButton*>(QStringLiteral("cmdBoton"))->font(), fuente);
    QCOMPARE(otro.PathFile(), QStringLiteral("/tmp/a.zip"));
    QCOMPARE(otro.Password(), QStringLiteral("clave"));
    QCOMPARE(otro.Mode(), 0);
    QCOMPARE(otro.findChild<QPushButton*>(QStringLiteral("cmdBoton"))->text(), QStringLiteral("&Recibir Datos"));
    QCOMPARE(otro.Email(), QStringLiteral("a@vindaro.test"));
    QCOMPARE(otro.EMSubject(), QStringLiteral("Asunto"));
    QCOMPARE(otro.EMBody(), QStringLiteral("Texto"));
    QCOMPARE(otro.ConectarInternet(), 2);
    QCOMPARE(otro.Enable(), false);
    QVERIFY(!otro.findChild<QPushButton*>(QStringLiteral("cmdBoton"))->isEnabled());
    QCOMPARE(otro.UsuarioCuenta(), QStringLiteral("club"));
    QCOMPARE(otro.PasswCuenta(), QStringLiteral("secreto"));
    QCOMPARE(otro.DeleteMsg(), true);
    // The receipt request is not kept.
    QCOMPARE(otro.ConfirmacionEntrega(), false);
    // Values at their defaults are left out, the font excepted.
    PropiedadesGuardadas nuevo;
    cmdActDatos().guardarPropiedades(nuevo);
    QCOMPARE(nuevo.size(), size_t(1));
    QCOMPARE(nuevo[0].first, QStringLiteral("Font"));
  }

  void envia() {
    ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"));
    const QString zip = escribir(dir.filePath("00101.ZIP"), kZip);
    Control k(ajustesPrueba(smtp.puerto()));
    k.c.setUsuarioCuenta(QStringLiteral("club@vindaro.test"));
    k.c.setEmail(QStringLiteral("federacion@vindaro.test"));
    k.c.setEMSubject(kAsuntoExportacion);
    k.c.setEMBody(QStringLiteral("Datos del club "));
    k.c.setPathFile(zip);
    k.c.setConfirmacionEntrega(true);
    // By keys alone: the button has the focus and takes the space bar.
    k.c.show();
    auto* boton = k.c.findChild<QPushButton*>(QStringLiteral("cmdBoton"));
    QTest::keyClick(boton, Qt::Key_Space);
    QCOMPARE(k.terminadas.count(), 1);
    QVERIFY(!k.c.bolErrorEnviar);
    k.c.setPathFile(QString());
    k.c.setConfirmacionEntrega(false);
    k.c.cmdBoton_Click();
    QCOMPARE(k.terminadas.count(), 2);
    QVERIFY(mensajes.empty());

    const auto crudos = smtp.mensajes();
    QCOMPARE(crudos.size(), 2);
    const auto uno = leerCorreo(crudos[0]);
    QVERIFY(uno);
    QCOMPARE(uno->asunto, kAsuntoExportacion);
    QCOMPARE(uno->remitente, QStringLiteral("club@vindaro.test"));
    QCOMPARE(uno->cuerpo, QStringLiteral("Datos del club "));
    QCOMPARE(uno->anexos.size(), size_t(1));
    QCOMPARE(uno->anexos[0].nombre, QStringLiteral("00101.ZIP"));
    QCOMPARE(uno->anexos[0].datos, kZip);
    QVERIFY(crudos[0].contains("Disposition-Notification-To: <club@vindaro.test>"));
    const auto dos = leerCorreo(crudos[1]);
    QVERIFY(dos);
    QVERIFY(dos->anexos.empty());
    QVERIFY(!crudos[1].contains("Disposition-Notification-To"));
  }

  // The account's password from the settings file when the control has
  // none: STARTTLS and the test certificate; the same server without TLS
  // takes no password and no mail.
  void enviaConCuentaDeLosAjustes() {
    const QString clave = QStringLiteral("Pa55-cuenta");
    // Sealed as the settings window stores it, or as stored before sealing.
    for (const auto& [conTls, sellada] : {std::pair{true, true}, {true, false}, {false, true}}) {
      ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"),
                                {conTls ? ModoTls::StartTls : ModoTls::Ninguno, "club@vindaro.test", clave});
      escribirAjustesCorreo(smtp.puerto(), clave, sellada);
      cmdActDatos c;
      QSignalSpy terminadas(&c, &cmdActDatos::TerminatedAction);
      c.setConectarInternet(2);
      c.setUsuarioCuenta(QStringLiteral("club@vindaro.test"));
      c.setEmail(QStringLiteral("federacion@vindaro.test"));
      c.setEMSubject(kAsuntoExportacion);
      c.cmdBoton_Click();
      QCOMPARE(smtp.mensajes().size(), conTls ? 1 : 0);
      QCOMPARE(c.bolErrorEnviar, !conTls);
      QCOMPARE(terminadas.count(), conTls ? 1 : 0);
      if (!conTls) QVERIFY(c.ErroresCorreo().startsWith(QStringLiteral("Error al Enviar el Mail.\r\n\r\n")));
    }
  }

  // A closed port and a refused password: the flag, the failure first, no
  // box, no success; the password and its base64 in no text and no log
  // line; the next action starts with the flag clear.
  void fallosDelEnvio() {
    const QString clave = QStringLiteral("NoLaDigas-99");
    ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"), {ModoTls::StartTls, "club@vindaro.test", clave});
    static QStringList registro;
    registro.clear();
    const auto anterior = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& m) { registro << m; });
    auto cerrado = ajustesPrueba(puertoCerrado());
    for (const auto& [ajustes, contrasena] :
         {std::pair{cerrado, clave}, std::pair{ajustesPrueba(smtp.puerto()), QStringLiteral("mala-") + clave}}) {
      Control k(ajustes);
      k.c.setUsuarioCuenta(QStringLiteral("club@vindaro.test"));
      k.c.setPasswCuenta(contrasena);
      k.c.setEmail(QStringLiteral("federacion@vindaro.test"));
      k.c.cmdBoton_Click();
      QVERIFY(k.c.bolErrorEnviar);
      QVERIFY2(k.c.ErroresCorreo().startsWith(QStringLiteral("Error al Enviar el Mail.\r\n\r\n")),
               qPrintable(k.c.ErroresCorreo()));
      QCOMPARE(k.terminadas.count(), 0);
      QVERIFY(!k.c.ErroresCorreo().contains(clave));
      QVERIFY(!k.c.ErroresCorreo().contains(QString::fromLatin1(clave.toUtf8().toBase64())));
      // The next action starts with the flag clear.
      bool alEmpezar = true;
      connect(&k.c, &cmdActDatos::BeforeAction, this, [&](bool& cancelar) {
        alEmpezar = k.c.bolErrorEnviar;
        cancelar = true;
      });
      k.c.cmdBoton_Click();
      QVERIFY(!alEmpezar);
      QVERIFY(!k.c.bolErrorEnviar);
    }
    qInstallMessageHandler(anterior);
    QVERIFY(mensajes.empty());
    QVERIFY(smtp.mensajes().isEmpty());
    for (const QString& l : registro) QVERIFY2(!l.contains(clave), qPrintable(l));
  }

  void cancelarAntes() {
    auto anotador = std::make_shared<TransporteAnotador>();
    cmdActDatos c;
    c.setAjustesTransporte(ajustesPrueba(1));
    c.setTransporte(anotador);
    c.setConectarInternet(2);
    c.setEmail(QStringLiteral("a@vindaro.test"));
    QSignalSpy terminadas(&c, &cmdActDatos::TerminatedAction);
    auto conexion = connect(&c, &cmdActDatos::BeforeAction, this, [](bool& cancelar) {
      QVERIFY(!cancelar);
      cancelar = true;
    });
    c.cmdBoton_Click();
    QCOMPARE(anotador->envios, 0);
    QVERIFY(!anotador->relojDeArena);
    QVERIFY(!QGuiApplication::overrideCursor());
    QVERIFY(!c.bolErrorEnviar);
    QCOMPARE(terminadas.count(), 0);
    // Not cancelled: the transfer runs under the hourglass, which goes after.
    disconnect(conexion);
    c.cmdBoton_Click();
    QCOMPARE(anotador->envios, 1);
    QVERIFY(anotador->relojDeArena);
    QVERIFY(!QGuiApplication::overrideCursor());
    QCOMPARE(terminadas.count(), 1);
  }

  // An attachment that cannot be read with a pass phrase: no mail (it
  // would travel in clear), the flag, the failure first.
  void anexoIlegibleConClave() {
    ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"));
    const QString zip = escribir(dir.filePath("bueno.ZIP"), kZip);
    Control k(ajustesPrueba(smtp.puerto()));
    k.c.setEmail(QStringLiteral("federacion@vindaro.test"));
    k.c.setPassword(QStringLiteral("clave"));
    k.c.setPathFile(dir.filePath("no-existe.ZIP") + "|" + zip);
    k.c.cmdBoton_Click();
    QVERIFY(k.c.bolErrorEnviar);
    QVERIFY(k.c.ErroresCorreo().startsWith(QStringLiteral("Error al Cargar el Fichero Anexo.\r\n\r\n")));
    QCOMPARE(k.terminadas.count(), 0);
    QVERIFY(smtp.mensajes().isEmpty());
    QCOMPARE(leer(zip), kZip);
  }

  // An attachment the system does not let it read, behind a folder it may
  // not enter, or missing, whether enciphered first or sent as it is, and
  // one to encipher while the system's temporary folder takes no new
  // folder: the file (or the temporary folder) and the system's cause in
  // Spanish, and nothing sent.
  void anexoSinAlcanceDiceLaCausa() {
    QTemporaryDir carpeta;
    QVERIFY(QDir(carpeta.path()).mkpath(QStringLiteral("cerrada")));
    const QString sinLectura = escribir(carpeta.filePath(QStringLiteral("sin_lectura.ZIP")), kZip);
    const QString trasCerrada = escribir(carpeta.filePath(QStringLiteral("cerrada/00202.ZIP")), kZip);
    const QString falta = carpeta.filePath(QStringLiteral("no-existe.ZIP"));
    const QString legible = escribir(carpeta.filePath(QStringLiteral("00101.ZIP")), kZip);
    const QString temporalCerrada = carpeta.filePath(QStringLiteral("cerrada"));
    QVERIFY(QFile::setPermissions(sinLectura, {}));
    QVERIFY(QFile::setPermissions(carpeta.filePath(QStringLiteral("cerrada")), QFile::ReadOwner | QFile::WriteOwner));
    const QString cargar = QStringLiteral("Error al Cargar el Fichero Anexo.\r\n\r\n");
    const QString enviar = QStringLiteral("Error al Enviar el Mail.\r\n\r\n");
    const struct {
      QString ruta, clave, esperado;
      QString temporal;  // the system's temporary folder, when not the usual
    } casos[] = {
        {sinLectura, QStringLiteral("clave"),
         cargar + "No se ha podido leer el fichero " + sinLectura + ": no tiene permiso de lectura (Permission denied).", {}},
        {sinLectura, QString(),
         enviar + "No se ha podido leer el fichero " + sinLectura + ": no tiene permiso de lectura (Permission denied).", {}},
        {trasCerrada, QStringLiteral("clave"),
         cargar + "No se puede acceder al fichero " + trasCerrada +
             ": no hay permiso para entrar en una de sus carpetas (Permission denied).", {}},
        {falta, QString(), enviar + "No se ha podido leer el fichero " + falta + ": no existe (No such file or directory).", {}},
        {legible, QStringLiteral("clave"),
         "No se ha podido crear una carpeta temporal en " + temporalCerrada + ": permiso denegado (Permission denied).",
         temporalCerrada},
    };
    for (const auto& caso : casos) {
      auto anotador = std::make_shared<TransporteAnotador>();
      Control k(ajustesPrueba(1));
      k.c.setTransporte(anotador);
      k.c.setEmail(QStringLiteral("federacion@vindaro.test"));
      k.c.setPassword(caso.clave);
      k.c.setPathFile(caso.ruta);
      const bool habiaTemporal = qEnvironmentVariableIsSet("TMPDIR");
      const QByteArray temporalAntes = qgetenv("TMPDIR");
      if (!caso.temporal.isEmpty()) qputenv("TMPDIR", QFile::encodeName(caso.temporal));
      {
        // Root passes over permissions: held to them as any user.
        const fixtures::ConPermisosDeUsuario comoUsuario;
        QVERIFY(comoUsuario.hecho());
        k.c.cmdBoton_Click();
      }
      if (habiaTemporal)
        qputenv("TMPDIR", temporalAntes);
      else
        qunsetenv("TMPDIR");
      QVERIFY(k.c.bolErrorEnviar);
      QCOMPARE(k.c.ErroresCorreo(), caso.esperado);
      QCOMPARE(anotador->envios, 0);
      QCOMPARE(k.terminadas.count(), 0);
    }
    QFile::setPermissions(carpeta.filePath(QStringLiteral("cerrada")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // The key "SinCifrado" of the settings file, set by hand, is the only
  // way a mail leaves in clear: a server without STARTTLS gets nothing
  // (no sender, no recipient) unless it says 1 or SI.
  void sinCifradoDeLosAjustes() {
    struct Caso {
      const char* valor;  // nullptr: no key
      bool llega;
    };
    const Caso casos[] = {{nullptr, false}, {"0", false}, {"NO", false}, {"1", true}, {"SI", true}, {" si ", true}};
    for (const Caso& caso : casos) {
      ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"), {ModoTls::Ninguno, {}, {}});
      escribirAjustesCorreo(smtp.puerto());
      if (caso.valor)
        QCOMPARE(guardarAjustes(CambiosAjustes().fijar("Correo/SinCifrado", QString::fromLatin1(caso.valor))).causa,
                 QString());
      cmdActDatos c;
      c.setConectarInternet(2);
      c.setUsuarioCuenta(QStringLiteral("club@vindaro.test"));
      c.setEmail(QStringLiteral("federacion@vindaro.test"));
      c.setEMSubject(kAsuntoExportacion);
      c.cmdBoton_Click();
      const QString traza = QStringLiteral("%1: %2").arg(caso.valor ? caso.valor : "(sin clave)", c.ErroresCorreo());
      QVERIFY2(c.bolErrorEnviar != caso.llega, qPrintable(traza));
      QCOMPARE(smtp.mensajes().size(), caso.llega ? 1 : 0);
      if (!caso.llega) {
        QVERIFY2(c.ErroresCorreo().contains(QStringLiteral("no ofrece una conexión cifrada")), qPrintable(traza));
        for (const QString& o : smtp.ordenes()) QVERIFY2(!o.startsWith("MAIL") && !o.startsWith("RCPT"), qPrintable(o));
      }
    }
  }

  // A pass phrase and no attachment: the mail goes, without attachments,
  // and nothing is recorded as failed.
  void claveSinAnexos() {
    ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"));
    Control k(ajustesPrueba(smtp.puerto()));
    k.c.setUsuarioCuenta(QStringLiteral("club@vindaro.test"));
    k.c.setEmail(QStringLiteral("federacion@vindaro.test"));
    k.c.setEMSubject(kAsuntoExportacion);
    k.c.setEMBody(QStringLiteral("Sin anexos"));
    k.c.setPassword(QStringLiteral("clave"));
    k.c.cmdBoton_Click();
    QVERIFY2(!k.c.bolErrorEnviar, qPrintable(k.c.ErroresCorreo()));
    QVERIFY(k.c.ErroresCorreo().isEmpty());
    QCOMPARE(k.terminadas.count(), 1);
    const auto crudos = smtp.mensajes();
    QCOMPARE(crudos.size(), 1);
    const auto m = leerCorreo(crudos[0]);
    QVERIFY(m);
    QCOMPARE(m->cuerpo, QStringLiteral("Sin anexos"));
    QVERIFY(m->anexos.empty());
  }

  // Two messages whose attachments share a name, received with the pass
  // phrase: each copy is deciphered once, as it is saved, so the file left
  // is the last one in clear (deciphering it a second time would give its
  // cipher text back). The cipher texts come from one known pair of the
  // cipher for "clave": its key stream, laid over other clear texts.
  void recibeConClaveAnexosDelMismoNombre() {
    const QByteArray claroConocido = QByteArray::fromHex("504b03046578706f72746172");
    const QByteArray cifradoConocido = QByteArray::fromHex("80c1689d20099cb7f083358b");
    const auto cifrar = [&](const QByteArray& claro) {
      QByteArray r = claro;
      for (qsizetype i = 0; i < r.size(); ++i) r[i] = char(claro[i] ^ claroConocido[i] ^ cifradoConocido[i]);
      return r;
    };
    const QByteArray primero("primero-0101"), segundo("segundo-0101"), otro("otro-0202");
    ServidorCorreoPrueba pop3(QStringLiteral("servidor_pop3.py"));
    pop3.depositar(mensajeRecibido(kAsuntoExportacion, "c00101@vindaro.test", "Uno", {{"00101.ZIP", cifrar(primero)}}));
    pop3.depositar(mensajeRecibido(kAsuntoExportacion, "c00101@vindaro.test", "Dos",
                                   {{"00101.ZIP", cifrar(segundo)}, {"00202.ZIP", cifrar(otro)}}));
    QTemporaryDir destino;
    const auto k = recibirConClave(pop3.puerto(), destino.path());
    QVERIFY2(!k->c.bolErrorEnviar, qPrintable(k->c.ErroresCorreo()));
    QCOMPARE(QDir(destino.path()).entryList(QDir::Files), QStringList({"00101.ZIP", "00202.ZIP"}));
    QCOMPARE(leer(destino.filePath("00101.ZIP")), segundo);
    QCOMPARE(leer(destino.filePath("00202.ZIP")), otro);
    QCOMPARE(k->c.PathFile(), destino.filePath("00202.ZIP"));
  }

  // A private enciphered copy the system's file size limit cuts: no mail,
  // the flag, and the reason names the file the user chose, not the
  // program's own copy; that file stays as it was.
  void copiaCifradaCortadaNombraElAnexo() {
    ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"));
    const QByteArray claro(3000, 'z');
    const QString a = escribir(dir.filePath("00101.ZIP"), claro);
    Control k(ajustesPrueba(smtp.puerto()));
    k.c.setUsuarioCuenta(QStringLiteral("club@vindaro.test"));
    k.c.setEmail(QStringLiteral("federacion@vindaro.test"));
    k.c.setPassword(QStringLiteral("clave"));
    k.c.setPathFile(a);
    {
      fixtures::LimiteFicheros limitado{rlim_t(claro.size() - 1)};
      k.c.cmdBoton_Click();
    }
    QVERIFY(k.c.bolErrorEnviar);
    QVERIFY2(k.c.ErroresCorreo().contains("No se ha podido preparar la copia cifrada del fichero anexo " + a +
                                          ": supera el tamaño máximo de fichero que el sistema permite a esta cuenta."),
             qPrintable(k.c.ErroresCorreo()));
    QCOMPARE(k.terminadas.count(), 0);
    QVERIFY(smtp.mensajes().isEmpty());
    QCOMPARE(leer(a), claro);
  }

  // With a pass phrase the attachments travel enciphered, under their own
  // names, while the files on disk stay as they were; the receive with the
  // same phrase gives the originals back.
  void cifraCopiasYDescifraAlRecibir() {
    ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"));
    const QByteArray claro = QByteArray::fromHex("504b03046578706f72746172");
    const QByteArray otro("segundo anexo, algo mas largo\r\n\x00\xff", 33);
    const QString a = escribir(dir.filePath("00101.ZIP"), claro);
    QDir().mkpath(dir.filePath("otra"));
    const QString b = escribir(dir.filePath("otra/datos.bin"), otro);
    Control k(ajustesPrueba(smtp.puerto()));
    k.c.setUsuarioCuenta(QStringLiteral("club@vindaro.test"));
    k.c.setEmail(QStringLiteral("federacion@vindaro.test"));
    k.c.setEMSubject(kAsuntoExportacion);
    k.c.setPassword(QStringLiteral("clave"));
    k.c.setPathFile(a + "|" + b);
    k.c.cmdBoton_Click();
    QVERIFY2(!k.c.bolErrorEnviar, qPrintable(k.c.ErroresCorreo()));
    QCOMPARE(leer(a), claro);
    QCOMPARE(leer(b), otro);
    // A second send enciphers the same files the same way (it read clear text).
    k.c.cmdBoton_Click();
    const auto crudos = smtp.mensajes();
    QCOMPARE(crudos.size(), 2);
    for (const QByteArray& crudo : crudos) {
      const auto m = leerCorreo(crudo);
      QVERIFY(m);
      QCOMPARE(m->anexos.size(), size_t(2));
      QCOMPARE(m->anexos[0].nombre, QStringLiteral("00101.ZIP"));
      QCOMPARE(m->anexos[0].datos, QByteArray::fromHex("80c1689d20099cb7f083358b"));
      QCOMPARE(m->anexos[1].nombre, QStringLiteral("datos.bin"));
      QCOMPARE(m->anexos[1].datos.size(), otro.size());
      QVERIFY(m->anexos[1].datos != otro);
    }

    ServidorCorreoPrueba pop3(QStringLiteral("servidor_pop3.py"));
    pop3.depositar(crudos[0]);
    QTemporaryDir destino;
    const auto r = recibirConClave(pop3.puerto(), destino.path());
    QVERIFY2(!r->c.bolErrorEnviar, qPrintable(r->c.ErroresCorreo()));
    QCOMPARE(leer(destino.filePath("00101.ZIP")), claro);
    QCOMPARE(leer(destino.filePath("datos.bin")), otro);
  }

  void recibe() {
    ServidorCorreoPrueba pop3(QStringLiteral("servidor_pop3.py"));
    pop3.depositar(mensajeRecibido(kAsuntoExportacion, "c00101@vindaro.test", "Primero", {{"00101.ZIP", "uno"}}));
    pop3.depositar(mensajeRecibido("Hola", "amigo@vindaro.test", "Saludos", {{"hola.txt", "no"}}));
    pop3.depositar(mensajeRecibido("Exportación de datos: 00202. Socios", "c00202@vindaro.test", "Tercero",
                                   {{"00202.ZIP", "tres"}}));
    QTemporaryDir destino;
    Control k(ajustesPrueba(0, pop3.puerto()));
    k.c.setMode(2);
    k.c.setEMSubject(QStringLiteral("Exportación de datos: #####.*"));
    k.c.setPathFile(destino.path() + "/");
    k.c.setDeleteMsg(true);
    k.c.cmdBoton_Click();
    QVERIFY2(!k.c.bolErrorEnviar, qPrintable(k.c.ErroresCorreo()));
    QCOMPARE(k.terminadas.count(), 1);
    QCOMPARE(QDir(destino.path()).entryList(QDir::Files), QStringList({"00101.ZIP", "00202.ZIP"}));
    QCOMPARE(leer(destino.filePath("00101.ZIP")), QByteArray("uno"));
    QCOMPARE(leer(destino.filePath("00202.ZIP")), QByteArray("tres"));
    QCOMPARE(k.c.Email(), QStringLiteral("c00202@vindaro.test"));
    QCOMPARE(k.c.EMBody(), QStringLiteral("Tercero"));
    QCOMPARE(k.c.PathFile(), destino.filePath("00202.ZIP"));
    // Both matching messages deleted, "Hola" kept.
    const auto quedan = pop3.mensajes();
    QCOMPARE(quedan.size(), 1);
    const auto hola = leerCorreo(quedan[0]);
    QVERIFY(hola);
    QCOMPARE(hola->asunto, QStringLiteral("Hola"));

    // "*": every message.
    k.c.setEMSubject(QStringLiteral("*"));
    k.c.setPathFile(destino.path() + "/");
    k.c.setDeleteMsg(false);
    k.c.cmdBoton_Click();
    QVERIFY(QFile::exists(destino.filePath("hola.txt")));
    QCOMPARE(pop3.mensajes().size(), 1);
    QVERIFY(mensajes.empty());
  }

  // A package the system's file size limit cuts while it is saved (its
  // last bytes still in memory when the file is closed) is not saved: the
  // file of that name stays as it was, the message stays on the server and
  // the reason names the file and the limit. At the limit itself it is
  // saved and the message deleted.
  void paqueteCortadoPorElLimiteNoSeDaPorGuardado() {
    const QByteArray paquete = QByteArray("PK\x03\x04", 4) + QByteArray(3000, 'z');
    for (const qint64 limite : {qint64(paquete.size()) - 1, qint64(paquete.size())}) {
      ServidorCorreoPrueba pop3(QStringLiteral("servidor_pop3.py"));
      pop3.depositar(mensajeRecibido(kAsuntoExportacion, "c00101@vindaro.test", "Primero", {{"00101.ZIP", paquete}}));
      QTemporaryDir destino;
      const QString ruta = destino.filePath(QStringLiteral("00101.ZIP"));
      escribir(ruta, "anterior");
      Control k(ajustesPrueba(0, pop3.puerto()));
      k.c.setMode(2);
      k.c.setEMSubject(QStringLiteral("*"));
      k.c.setPathFile(destino.path() + "/");
      k.c.setDeleteMsg(true);
      {
        fixtures::LimiteFicheros limitado{rlim_t(limite)};
        k.c.cmdBoton_Click();
      }
      QCOMPARE(QDir(destino.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"00101.ZIP"});
      if (limite == paquete.size()) {
        QVERIFY2(!k.c.bolErrorEnviar, qPrintable(k.c.ErroresCorreo()));
        QCOMPARE(leer(ruta), paquete);
        QCOMPARE(pop3.mensajes().size(), 0);
        continue;
      }
      QCOMPARE(leer(ruta), QByteArray("anterior"));
      QVERIFY(k.c.bolErrorEnviar);
      QVERIFY2(k.c.ErroresCorreo().contains("No se ha podido escribir el fichero " + ruta +
                                            ": supera el tamaño máximo de fichero que el sistema permite a esta cuenta."),
               qPrintable(k.c.ErroresCorreo()));
      QCOMPARE(pop3.mensajes().size(), 1);
    }
  }

  // Names that point elsewhere are refused and recorded; the others saved;
  // a message that cannot be read is left and recorded.
  void recibeSoloDentroDeLaCarpeta() {
    ServidorCorreoPrueba pop3(QStringLiteral("servidor_pop3.py"));
    pop3.depositar(mensajeRecibido("Envio", "a@vindaro.test", "x",
                                   {{"../../x", "fuera"}, {"/y", "raiz"}, {"..", "punto"}, {"bueno.ZIP", "ok"}}));
    pop3.depositar("esto no es un mensaje");
    QTemporaryDir base;
    const QString carpeta = base.filePath("a/b");
    QDir().mkpath(carpeta);
    Control k(ajustesPrueba(0, pop3.puerto()));
    k.c.setMode(0);
    k.c.setEMSubject(QStringLiteral("*"));
    k.c.setPathFile(carpeta + "/");
    k.c.setDeleteMsg(true);
    k.c.cmdBoton_Click();
    QCOMPARE(QDir(carpeta).entryList(QDir::Files), QStringList({"bueno.ZIP", "x", "y"}));
    QVERIFY(!QFile::exists(base.filePath("x")));
    QVERIFY(!QFile::exists("/y"));
    QCOMPARE(leer(QDir(carpeta).filePath("x")), QByteArray("fuera"));
    QVERIFY(k.c.bolErrorEnviar);
    QVERIFY(k.c.ErroresCorreo().contains(QStringLiteral("\"..\"")));
    QVERIFY(k.c.ErroresCorreo().contains(QStringLiteral("No se ha podido leer el mensaje 2")));
    QCOMPARE(k.terminadas.count(), 1);
    // The message with a refused attachment stays, as the unreadable one.
    QCOMPARE(pop3.mensajes().size(), 2);
  }

  // Dialling first: a connected machine (a point-to-point link, which no
  // site test follows) sends; an offline one sends nothing and says why.
  void conectarAntes() {
    using exportacion::EstadoRed;
    ServidorCorreoPrueba smtp(QStringLiteral("servidor_smtp.py"));
    exportacion::olvidarUltimoFalloRed();
    struct Caso {
      const char* nombre;
      EstadoRed red;
      bool llega;
    };
    const Caso casos[] = {
        {"conectado", {{{true, true, false}, {true, false, true}}, false}, true},
        {"sin conexión", {{{true, true, false}}, false}, false},
    };
    for (const Caso& caso : casos) {
      exportacion::fijarFuenteRed([red = caso.red] { return red; });
      Control k(ajustesPrueba(smtp.puerto()));
      k.c.setConectarInternet(1);
      k.c.setEmail(QStringLiteral("federacion@vindaro.test"));
      k.c.cmdBoton_Click();
      exportacion::fijarFuenteRed({});
      QVERIFY2(k.c.bolErrorEnviar != caso.llega, caso.nombre);
      QCOMPARE(k.terminadas.count(), caso.llega ? 1 : 0);
      if (!caso.llega)
        QCOMPARE(k.c.ErroresCorreo(),
                 QStringLiteral("Error al Establecer Conexión.\r\n\r\nError Code 0 not defined."));
    }
    QCOMPARE(smtp.mensajes().size(), 1);
    QVERIFY(mensajes.empty());
  }

  // An invalid pattern and a closed port: the receive fails with its box.
  void falloDelRecibo() {
    for (const auto& [patron, puerto] : {std::pair{QStringLiteral("["), 0}, {QStringLiteral("*"), puertoCerrado()}}) {
      mensajes.clear();
      Control k(ajustesPrueba(0, puerto));
      k.c.setMode(2);
      k.c.setEMSubject(patron);
      k.c.setPathFile(dir.path() + "/");
      k.c.cmdBoton_Click();
      QVERIFY(k.c.bolErrorEnviar);
      QCOMPARE(k.terminadas.count(), 0);
      QCOMPARE(mensajes.size(), size_t(1));
      QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
      QCOMPARE(mensajes[0].titulo, QStringLiteral("Error"));
      QVERIFY(mensajes[0].texto.startsWith(QStringLiteral("Error al Recibir el Mail.\r\n\r\n")));
    }
  }
};

VINDARO_PRUEBA_VENTANA(TestControlCorreo)
#include "test_control_correo.moc"
