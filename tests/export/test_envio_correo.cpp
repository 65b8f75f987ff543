// The sending module over the hidden mail control of a window: one mail
// per address of the list, the failure box of each refused address, the
// body padded for the attachments, a window without the control, and the
// wait on its test clock.

#include "export/CorreoPruebas.h"
#include "export/ui/CmdActDatos.h"
#include "export/ui/EnvioCorreo.h"
#include "fixtures/Fixtures.h"
#include "fixtures/GuionMensajes.h"
#include "fixtures/PruebasVentanas.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;
using exportacion::leerCorreo;
using exportacion::ui::cmdActDatos;
using exportacion::ui::EnviarCorreos;
using exportacion::ui::EnviarCorreosPorDireccion;
using exportacion::ui::Esperar;
using exportacion::ui::fijarRelojEspera;

namespace {
const QString kFalloDireccion = QStringLiteral("\r\n\r\n(Paso 12 del envío.)");
}  // namespace

class TestEnvioCorreo : public QObject, public GuionMensajes {
  Q_OBJECT

  std::unique_ptr<ServidorCorreoPrueba> smtp;
  std::unique_ptr<QWidget> ventana;
  QTemporaryDir dir;
  qint64 reloj = 0;

  QString fichero(const QString& nombre, const QByteArray& datos) {
    QFile f(dir.filePath(nombre));
    if (!f.open(QIODevice::WriteOnly) || f.write(datos) != datos.size()) qFatal("no se escribe %s", qPrintable(nombre));
    return f.fileName();
  }
  // The recipient of each mail the server took.
  QStringList destinatarios() const {
    QStringList r;
    for (const QByteArray& m : smtp->mensajes()) {
      const qsizetype i = m.indexOf("\nTo: <");
      r << QString::fromUtf8(m.mid(i + 6, m.indexOf('>', i) - i - 6));
    }
    return r;
  }

 private Q_SLOTS:
  void initTestCase() { fixtures::ajustesPropios(); }
  void init() {
    instalarGuion();
    smtp = std::make_unique<ServidorCorreoPrueba>(QStringLiteral("servidor_smtp.py"));
    escribirAjustesCorreo(smtp->puerto());
    ventana = std::make_unique<QWidget>();
    auto* control = new cmdActDatos(ventana.get());
    control->setObjectName(QStringLiteral("wwwCorreo"));
    control->hide();
    // The waits run on a test clock that moves a quarter second a reading.
    fijarRelojEspera([this] { return reloj += 250; });
  }
  void cleanup() {
    fijarRelojEspera({});
    quitarGuion();
    ventana.reset();
    smtp.reset();
  }

  void listasDeDirecciones() {
    struct Caso {
      const char* lista;
      QStringList llegan;
      bool resultado;
      int cajas;
      QStringList noEnviadas;  // as the list names them, in its order
    };
    const Caso casos[] = {
        {"a@vindaro.test; b@vindaro.test", {"a@vindaro.test", "b@vindaro.test"}, true, 0, {}},
        {"", {}, true, 0, {}},
        {"a@vindaro.test;", {"a@vindaro.test"}, true, 0, {}},
        {";;a@vindaro.test; ;", {"a@vindaro.test"}, true, 0, {}},
        {"rechazo@vindaro.test;b@vindaro.test", {"b@vindaro.test"}, false, 1, {"rechazo@vindaro.test"}},
        {"rechazo@vindaro.test; rechazo@vindaro.test", {}, false, 2, {"rechazo@vindaro.test", "rechazo@vindaro.test"}},
    };
    for (const Caso& c : casos) {
      init();
      QString gErrorCorreo = QStringLiteral("fallo de antes");
      // Which addresses were served and which were not; the whole send
      // went when none was left.
      const exportacion::EnvioCorreos e =
          EnviarCorreosPorDireccion(QString::fromUtf8(c.lista), kAsuntoExportacion, QString(), QString(), false,
                                    ventana.get(), QStringLiteral("club@vindaro.test"), gErrorCorreo);
      QCOMPARE(e.enviadas, c.llegan);
      QCOMPARE(e.noEnviadas, c.noEnviadas);
      const bool r = e.noEnviadas.isEmpty();
      QCOMPARE(r, c.resultado);
      QCOMPARE(destinatarios(), c.llegan);
      QCOMPARE(int(mensajes.size()), c.cajas);
      for (const Mensaje& m : mensajes) {
        QCOMPARE(m.tipo, TipoMensaje::Critico);
        QCOMPARE(m.titulo, QStringLiteral("ERROR"));
        QVERIFY2(m.texto.startsWith(QStringLiteral("EnviarRecibirDatos - Error al Enviar el Mail.\r\n\r\n")),
                 qPrintable(m.texto));
        QVERIFY(m.texto.endsWith(kFalloDireccion));
        // Each address starts with no failure of before.
        QCOMPARE(m.texto.count(kFalloDireccion), 1);
        QVERIFY(!m.texto.contains(QStringLiteral("fallo de antes")));
      }
      // The last address failed: its failure is what the session keeps.
      if (c.llegan.isEmpty() && c.cajas) QVERIFY(gErrorCorreo.endsWith(kFalloDireccion));
      cleanup();
    }
  }

  void cuerpoYAnexos() {
    const QString a = fichero("a.ZIP", "aaa"), b = fichero("b.ZIP", "bbb"), c = fichero("c.ZIP", "ccc");
    QString gErrorCorreo;
    QVERIFY(EnviarCorreos("f@vindaro.test", kAsuntoExportacion, "Texto", a + "|" + b + "|" + c, true, ventana.get(),
                          "club@vindaro.test", gErrorCorreo));
    QVERIFY(EnviarCorreos("f@vindaro.test", kAsuntoExportacion, "Texto", QString(), false, ventana.get(), "club@vindaro.test",
                          gErrorCorreo));
    const auto crudos = smtp->mensajes();
    QCOMPARE(crudos.size(), 2);
    const auto con = leerCorreo(crudos[0]);
    QVERIFY(con);
    QCOMPARE(con->cuerpo, QStringLiteral("Texto   "));
    QCOMPARE(con->asunto, kAsuntoExportacion);
    QCOMPARE(con->remitente, QStringLiteral("club@vindaro.test"));
    QCOMPARE(con->anexos.size(), size_t(3));
    QCOMPARE(con->anexos[2].nombre, QStringLiteral("c.ZIP"));
    QCOMPARE(con->anexos[2].datos, QByteArray("ccc"));
    QVERIFY(crudos[0].contains("Disposition-Notification-To: <club@vindaro.test>"));
    const auto sin = leerCorreo(crudos[1]);
    QVERIFY(sin);
    QCOMPARE(sin->cuerpo, QStringLiteral("Texto"));
    QVERIFY(sin->anexos.empty());
    QVERIFY(mensajes.empty());
  }

  void ventanaSinControl() {
    QWidget otra;
    QString gErrorCorreo;
    QVERIFY(!EnviarCorreos("a@vindaro.test", kAsuntoExportacion, QString(), QString(), false, &otra, "club@vindaro.test",
                           gErrorCorreo));
    // No address tried, none served.
    const exportacion::EnvioCorreos e = EnviarCorreosPorDireccion(
        "a@vindaro.test; b@vindaro.test", kAsuntoExportacion, QString(), QString(), false, &otra, "club@vindaro.test",
        gErrorCorreo);
    QCOMPARE(e.enviadas, QStringList());
    QCOMPARE(e.noEnviadas, QStringList({"a@vindaro.test", "b@vindaro.test"}));
    QVERIFY(smtp->mensajes().isEmpty());
    QVERIFY(mensajes.empty());
  }

  // A server that greets and then says nothing: the send ends at the bound
  // of one answer (short here), without a goodbye whose answer it would
  // wait for again, and the box gives the cause in Spanish.
  void servidorQueNoResponde() {
    ServidorCorreoPrueba colgado(QStringLiteral("servidor_smtp.py"), {ModoTls::StartTls, {}, {}, ServicioSmtp::Colgado});
    auto a = ajustesPrueba(colgado.puerto());
    a.segundosRespuesta = 2;
    ventana->findChild<cmdActDatos*>(QStringLiteral("wwwCorreo"))->setAjustesTransporte(a);
    QString gErrorCorreo;
    QVERIFY(!EnviarCorreos("federacion@vindaro.test", kAsuntoExportacion, QString(), QString(), true, ventana.get(),
                           "club@vindaro.test", gErrorCorreo));
    // The server writes down every line it reads: the greeting's answer
    // asked for, then nothing more.
    const QStringList ordenes = colgado.ordenes();
    QVERIFY2(ordenes.size() == 2 && ordenes.value(1).startsWith(QLatin1String("EHLO")),
             qPrintable(ordenes.join(QLatin1String(" | "))));
    QCOMPARE(textos(), QStringList({"EnviarRecibirDatos - Error al Enviar el Mail.\r\n\r\nEl servidor de correo no "
                                    "responde. Inténtelo más tarde.\r\n\r\n(Paso 12 del envío.)"}));
  }

  // A send to a server slow to take the message, and the module's two
  // waits of one second on the real clock: the thread sleeps while it
  // waits, so each wait reads its clock about once per 50 ms asleep (and
  // once per event that wakes it), a few dozen times in all; a wait that
  // spins reads it thousands of times a second. Counted, not timed: on a
  // busy machine a sleeping wait reads it fewer times, not more.
  void esperaSinGastarProcesador() {
    QElapsedTimer real;
    real.start();
    int lecturas = 0;
    fijarRelojEspera([&] {
      ++lecturas;
      return real.elapsed();
    });
    ServidorCorreoPrueba lento(QStringLiteral("servidor_smtp.py"), {ModoTls::StartTls, {}, {}, ServicioSmtp::Normal, 2});
    ventana->findChild<cmdActDatos*>(QStringLiteral("wwwCorreo"))->setAjustesTransporte(ajustesPrueba(lento.puerto()));
    QString gErrorCorreo;
    QVERIFY(EnviarCorreos("federacion@vindaro.test", kAsuntoExportacion, QString(), QString(), true, ventana.get(),
                          "club@vindaro.test", gErrorCorreo));
    fijarRelojEspera({});
    QCOMPARE(lento.mensajes().size(), 1);
    QVERIFY2(lecturas >= 2 * 2, qPrintable(QString::number(lecturas)));
    QVERIFY2(lecturas <= 500,
             qPrintable(QStringLiteral("%1 lecturas del reloj en dos esperas de un segundo").arg(lecturas)));
  }

  // Two seconds of the clock, wherever they fall: the last second of a day
  // is no different.
  void esperaDosSegundos() {
    for (const qint64 inicio : {qint64(0), qint64(86'399'000)}) {
      reloj = inicio;
      QString gErrorCorreo;
      QVERIFY(Esperar(2, gErrorCorreo));
      QVERIFY(reloj >= inicio + 2000);
      QVERIFY(reloj <= inicio + 2500);
      QVERIFY(gErrorCorreo.isEmpty());
    }
  }
};

VINDARO_PRUEBA_VENTANA(TestEnvioCorreo)
#include "test_envio_correo.moc"
