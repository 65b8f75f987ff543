// The main menu's web commands driven by keys: the federated flags and the
// national licences with the menu's progress line, on the test server (and
// why they could not reach it), and
// the pigeon download behind the installation's programmer code.

#include "BaseWeb.h"
#include "ComandosMenu.h"
#include "DatosBanderas.h"
#include "app/ui/ventanas/MenuInic.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "web/ui/ComandosWeb.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QtTest>
#include <memory>
#include <optional>

using namespace vindaro;
using namespace vindaro::pruebas;

class TestMenuWebUi : public QObject, public PruebaVentana {
  Q_OBJECT

  std::unique_ptr<BaseWeb> web;

  static web::AccesoWeb accesoA(const DatosServidor& datos) {
    web::AccesoWeb a;
    a.servidor = [datos] { return std::optional<DatosServidor>(datos); };
    a.reintentos = reintentosBreves();
    return a;
  }
  ComandosMenu comandosWeb(const DatosServidor& datos) {
    return {{"mnuMarcarPalomasFederativas", web::ui::comandoFederadosWeb(accesoA(datos))},
            {"mnuDescargarLicenciasNacionalesWEb", web::ui::comandoLicenciasNacionalesWeb(accesoA(datos))}};
  }

  // Opens the menu of `alt` by its letter, then the keys given in its list.
  static void porTeclas(MenuInic& menu, Qt::Key alt, const QList<Qt::Key>& teclas) {
    // The offscreen platform gives the activation back to no window after a
    // modal one closed: the menu is made active again, as a user's click would.
    if (!menu.isActiveWindow()) mostrarActiva(&menu);
    QTest::keyClick(&menu, alt, Qt::AltModifier);
    esperarQue([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, "el menú no se abre");
    for (Qt::Key k : teclas) QTest::keyClick(QApplication::activePopupWidget(), k);
  }

  // Runs the "&WEB" item reached by `teclas` and waits until its closing
  // message has shown.
  void ejecutarWeb(MenuInic& menu, const QList<Qt::Key>& teclas) {
    porTeclas(menu, Qt::Key_W, teclas);
    esperarQue([this] { return mensajes.size() >= 2; }, "la orden WEB no termina", 20000);
  }

  QStringList textosAviso(const QString& final) const {
    // The notice before the run no longer quotes the success message.
    return {QStringLiteral("Esta operación tardará unos minutos y necesita conexión a internet. Empezará cuando "
                           "pulse Aceptar; al terminar, un mensaje le dirá si la actualización se ha realizado."),
            final};
  }
  static inline const QString kRealizada = QStringLiteral("Actualización realizada con éxito.");
  static inline const QString kError = QStringLiteral(
      "Ha habido un error en la actualización. Comprueba que tiene conexión a internet o contacte con el "
      "servicio técnico de VINDARO.");

 private slots:
  void init() {
    preparar([](const QSqlDatabase& db) {
      clubLocal(db, "00101", std::nullopt);
      palomaLocal(db, "ESP0000003", 2014, "00101", "0012", 0);
      socioLocal(db, "00101", "0012", 0, "OLD");
      socioLocal(db, "00101", "0013", -1, "A13");
    });
    sesion.parametros.gClubPorDefecto = QStringLiteral("00101");
    web = std::make_unique<BaseWeb>();
    if (!web->disponible) QSKIP(kSinServidor);
    clubesWeb(web->db);
    palomaWeb(web->db, "ESP0000003", 2014, kWebClub00101, 1, 1);
    socioWeb(web->db, "0012", kWebClub00101, 1, "L12");
  }
  void cleanup() {
    web.reset();
    terminar();
  }

  // The flags' run leaves the line showing its last pigeon; the licences'
  // run hides it after success.
  void ordenesWebConLaLineaDelMenu() {
    MenuInic menu(sesion, comandosWeb(web->datos));
    mostrarActiva(&menu);
    auto* linea = hijo<QLabel>(&menu, "lblProceso");
    QVERIFY(!linea->isVisible());

    ejecutarWeb(menu, {Qt::Key_Return});
    QCOMPARE(textos(), textosAviso(kRealizada));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Informacion);
    QVERIFY(linea->isVisible());
    QCOMPARE(linea->text(), QStringLiteral("Paloma : ESP0000003/2014"));
    QCOMPARE(federativo(base->db, "ESP0000003", 2014), -1);

    mensajes.clear();
    ejecutarWeb(menu, {Qt::Key_Down, Qt::Key_Return});
    QCOMPARE(textos(), textosAviso(kRealizada));
    QVERIFY(!linea->isVisible());
    QCOMPARE(linea->text(), QStringLiteral("Socio : 0012-Ana  Gil "));
    QCOMPARE(licenciaLocal(base->db, "00101", "0012"), QStringLiteral("-1|L12"));
    QCOMPARE(licenciaLocal(base->db, "00101", "0013"), QStringLiteral("0|A13"));
    QCOMPARE(web->contar("vuv_actualizaciones"), 2LL);
  }

  // A web pigeon the register does not hold: the flags' run, by keys, ends
  // in a warning that names it, not in the success; the rest is done and
  // logged, the line left showing.
  void federadosConUnaPalomaQueNoEstaLoAvisa() {
    palomaWeb(web->db, "ESP0000099", 2014, kWebClub00101, 1, 1);
    MenuInic menu(sesion, comandosWeb(web->datos));
    mostrarActiva(&menu);
    ejecutarWeb(menu, {Qt::Key_Return});
    QCOMPARE(textos(), textosAviso("Actualización realizada en parte.\nPalomas actualizadas: 1. Ya estaban al día: "
                                   "0.\nPalomas de la WEB que no se han tomado: 1.\n1 porque no están en el registro "
                                   "de palomas:\n- ESP0000099/2014"));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Aviso);
    QCOMPARE(federativo(base->db, "ESP0000003", 2014), -1);
    QVERIFY(hijo<QLabel>(&menu, "lblProceso")->isVisible());
    QCOMPARE(web->contar("vuv_actualizaciones"), 1LL);
  }

  // The web not reached: each item ends with its critical message and why
  // below it, the line left showing, nothing changed. The advice to check
  // the internet connection stays only where waiting may mend the cause
  // (a server that does not answer), not beside a refused password or no
  // server in the settings.
  void sinWebDiceElPorque_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("propio");
    QTest::addColumn<QString>("causa");  // the whole cause, or its start ending in "…"
    QTest::newRow("servidor que no responde")
        << 0 << kError
        << QStringLiteral("No se ha podido abrir la base de datos vindaro_web del servidor /nonexistent/mysqld.sock "
                          "como usuario vindaro.\nNo se ha podido conectar con el servidor por el socket "
                          "/nonexistent/mysqld.sock. Compruebe que el servidor está en marcha. (…");
    QTest::newRow("contraseña rechazada")
        << 1 << QStringLiteral("Ha habido un error en la actualización.")
        << QStringLiteral("No se ha podido abrir la base de datos %1 del servidor %2 como usuario vindaro.\nEl servidor "
                          "no acepta el usuario vindaro con esa contraseña. Revise el usuario y la contraseña en "
                          "\"Conexión con la WEB\" de los Parámetros del Sistema. (…");
    QTest::newRow("sin servidor en los parámetros")
        << 2 << QStringLiteral("Ha habido un error en la actualización.")
        << QStringLiteral("No hay ningún servidor WEB en los parámetros del sistema.");
  }
  void sinWebDiceElPorque() {
    QFETCH(int, caso);
    QFETCH(QString, propio);
    QFETCH(QString, causa);
    DatosServidor datos = caso == 0 ? pruebas::servidorAusente() : web->datos;
    if (caso == 1) datos.clave = QStringLiteral("otra-clave-7731");
    if (caso == 1) causa = causa.arg(datos.base, datos.socket);
    web::AccesoWeb acceso = accesoA(datos);
    if (caso == 2) acceso.servidor = [] { return std::optional<DatosServidor>(); };
    MenuInic menu(sesion, {{"mnuMarcarPalomasFederativas", web::ui::comandoFederadosWeb(acceso)},
                           {"mnuDescargarLicenciasNacionalesWEb", web::ui::comandoLicenciasNacionalesWeb(acceso)}});
    mostrarActiva(&menu);
    auto* linea = hijo<QLabel>(&menu, "lblProceso");
    for (const QList<Qt::Key>& teclas : {QList<Qt::Key>{Qt::Key_Return}, QList<Qt::Key>{Qt::Key_Down, Qt::Key_Return}}) {
      mensajes.clear();
      linea->hide();
      ejecutarWeb(menu, teclas);
      const QStringList t = textos();
      QCOMPARE(t.size(), 2);
      QCOMPARE(t[0], textosAviso({})[0]);
      QCOMPARE(t[1].section(QStringLiteral("\n\n"), 0, 0), propio);
      const QString dicha = t[1].section(QStringLiteral("\n\n"), 1);
      if (causa.endsWith(u'…'))
        QVERIFY2(dicha.startsWith(causa.chopped(1)) && dicha.endsWith(u')'), qPrintable(dicha));
      else
        QCOMPARE(dicha, causa);
      QVERIFY2(!dicha.contains(QStringLiteral("otra-clave-7731")), qPrintable(dicha));
      QCOMPARE(mensajes[1].tipo, TipoMensaje::Critico);
      QVERIFY(linea->isVisible());
    }
    QCOMPARE(federativo(base->db, "ESP0000003", 2014), 0);
    QCOMPARE(licenciaLocal(base->db, "00101", "0012"), QStringLiteral("0|OLD"));
    QCOMPARE(licenciaLocal(base->db, "00101", "0013"), QStringLiteral("-1|A13"));
  }

  // The server cuts the encrypted connection after the login, at every
  // attempt of the licences' read (each waits on a lock the test holds until
  // it is killed): "Descargar Licencias Nacionales" ends with its critical
  // message and below it, in Spanish, that the connection was cut in the
  // middle of the work and that waiting may mend it, the client library's
  // words in brackets; nothing changed.
  void licenciasConCorteCifrado() {
    ServidorTlsDeLasPruebas tls("VINDARO_WEB_TLS", nullptr);
    QVERIFY2(tls.listo(), qPrintable(tls.salida()));
    BaseWeb webTls(tls.local());
    QVERIFY(webTls.disponible);
    clubesWeb(webTls.db);
    socioWeb(webTls.db, "0012", kWebClub00101, 1, "L12");
    const DatosServidor cifrada = tls.cifrada(webTls.datos.base);
    CorteDeEsperas corte(webTls.db, webTls.datos, QStringLiteral("vuv_contsocios"));
    MenuInic menu(sesion, comandosWeb(cifrada));
    mostrarActiva(&menu);
    ejecutarWeb(menu, {Qt::Key_Down, Qt::Key_Return});
    QCOMPARE(corte.terminar(), std::size_t(4));
    QCOMPARE(textos(), textosAviso(kError + QStringLiteral(
                                               "\n\nSe ha cortado la conexión con el servidor en mitad de la "
                                               "operación: lo que se había guardado hasta entonces se conserva. "
                                               "Espere un momento y vuelva a intentarlo.\n(TLS/SSL error: "
                                               "unexpected eof while reading)")));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Critico);
    QCOMPARE(licenciaLocal(base->db, "00101", "0012"), QStringLiteral("0|OLD"));
    QCOMPARE(licenciaLocal(base->db, "00101", "0013"), QStringLiteral("-1|A13"));
  }

  // At the federation the flags' run finds no club 38000 on the web: it
  // says so, not that the connection failed, and changes nothing.
  void federadosEnLaFederacion() {
    sesion.parametros.gClubPorDefecto = QStringLiteral("38000");
    MenuInic menu(sesion, comandosWeb(web->datos));
    mostrarActiva(&menu);
    ejecutarWeb(menu, {Qt::Key_Return});
    QCOMPARE(textos(), textosAviso("El club 38000 de esta instalación no existe en la WEB: no tiene palomas en la "
                                   "WEB que marcar como federativas. La conexión con la WEB es correcta y no se ha "
                                   "cambiado nada."));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Aviso);
    QCOMPARE(federativo(base->db, "ESP0000003", 2014), 0);
    QCOMPARE(web->contar("vuv_actualizaciones"), 0LL);
  }

  // "&Descargar Palomas" of the program's own menu opens the download
  // window after the installation's exact programmer code only; anything
  // else, the code compiled into earlier versions too, opens nothing and
  // says nothing.
  void descargarPalomasTrasElCodigoProgramador() {
    const ComandosMenu comandos = comandosMenu();
    for (const char* n : {"mnuMarcarPalomasFederativas", "mnuDescargarLicenciasNacionalesWEb", "mnuDescargarPichones"})
      QVERIFY2(comandos.contains(n), n);
    MenuInic menu(sesion, comandos);
    mostrarActiva(&menu);
    QVERIFY(menu.accion("mnuMarcarPalomasFederativas")->isEnabled());
    QVERIFY(menu.accion("mnuDescargarLicenciasNacionalesWEb")->isEnabled());

    struct Caso {
      std::optional<QString> texto;  // nothing: the box cancelled
      bool abre;
    };
    const QString codigo = fixtures::kCodigoProgramadorPruebas;
    for (const Caso& c : {Caso{codigo, true}, Caso{codigo.toLower(), false}, Caso{codigo + " ", false},
                          Caso{QStringLiteral("TRUVENHALK"), false}, Caso{QStringLiteral(""), false},
                          Caso{std::nullopt, false}}) {
      mensajes.clear();
      preguntasTexto.clear();
      respuestasTexto = {c.texto};
      // Whichever window of that name shows is noted and closed by its
      // "Salir" (it has no other way out).
      QString abierta;
      QTimer vigia;
      connect(&vigia, &QTimer::timeout, this, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String("FrmDescargarPalomas")) return;
        abierta = w->windowTitle();
        auto* salir = w->findChild<QWidget*>(QStringLiteral("Command1(1)"));
        QVERIFY(salir);
        salir->setFocus();
        QTest::keyClick(salir, Qt::Key_Return);
      });
      vigia.start(10);
      porTeclas(menu, Qt::Key_U, {Qt::Key_D});
      vigia.stop();
      const QString que = c.texto.value_or("(cancelado)");
      QCOMPARE(preguntasTexto, QStringList{"Introduzca la Clave"});
      QVERIFY2(mensajes.empty(), qPrintable(que));
      QCOMPARE(abierta, c.abre ? QStringLiteral("Descargar Palomas WEB") : QString());
    }
  }
};

VINDARO_PRUEBA_VENTANA(TestMenuWebUi)
#include "test_menu_web_ui.moc"
