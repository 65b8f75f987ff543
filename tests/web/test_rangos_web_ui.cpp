// The member ring-range window on the web database of the test server:
// club 00101 (web 17) of 2014, its member 0001 (web 51) holding ESP
// 1000-1200 on both sides; another club's ESP0001100 of 2014 on the web.
// An update or a delete is all or nothing on the web, and stores only
// after it; a stopped server leaves both sides as they were.

#include "EscuchaMuda.h"
#include "PruebaVentanaWeb.h"
#include "fixtures/PruebasVentanas.h"
#include "pigeontools/ui/FrmMantSociosConfiguracionRangoAnillas.h"
#include "web/AccesoRangosWeb.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QThread>
#include <QtTest>
#include <QTimer>
#include <atomic>
#include <functional>

using namespace vindaro;
using namespace vindaro::pruebas;
using anillas::FrmMantSociosConfiguracionRangoAnillas;

namespace {

// Runs `f` in the window's thread, from a web command's own thread.
void enLaVentana(const std::function<void()>& f) {
  if (QThread::currentThread() == qApp->thread())
    f();
  else
    QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
}

// The web side of the window with a hook after each ring it registers or
// frees (counted from 1), run in the window's thread, where a test stops or
// drops the server; and whether a call to the web is under way.
struct WebConGancho : anillas::WebRangosAnillas {
  std::unique_ptr<anillas::WebRangosAnillas> real;
  std::function<void(int)> trasAnilla;
  int anillas = 0;
  std::atomic<bool> enLaWeb{false};

  template <class F>
  auto llamar(F&& f) {
    enLaWeb = true;
    struct Fin {
      std::atomic<bool>& b;
      ~Fin() { b = false; }
    } fin{enLaWeb};
    return f();
  }
  void trasUna() {
    if (trasAnilla) enLaVentana([&] { trasAnilla(++anillas); });
  }
  qint64 IdWebClub(const QString& c) override { return llamar([&] { return real->IdWebClub(c); }); }
  qint64 IdWebSocio(const QString& s, qint64 c, const QString& cl) override {
    return llamar([&] { return real->IdWebSocio(s, c, cl); });
  }
  bool ConectarWeb() override { return llamar([&] { return real->ConectarWeb(); }); }
  std::optional<ErrorBD> falloConexion() const override { return real->falloConexion(); }
  void unidadWeb(const std::function<void()>& t) override { llamar([&] { real->unidadWeb(t); }); }
  bool SubirPalomaWeb(const anillas::SubidaPalomaWeb& s) override {
    const bool r = real->SubirPalomaWeb(s);
    trasUna();
    return r;
  }
  anillas::Liberacion liberarAnilla(const QString& n, std::int32_t a, qint64 c, qint64 s) override {
    const anillas::Liberacion r = real->liberarAnilla(n, a, c, s);
    trasUna();
    return r;
  }
  std::vector<anillas::TitularWeb> titularesWeb(const std::vector<anillas::AnillaLista>& a, std::int32_t anio) override {
    return real->titularesWeb(a, anio);
  }
  void cerrar() override { real->cerrar(); }
};

}  // namespace

class TestRangosWebUi : public QObject, PruebaVentanaWeb {
  Q_OBJECT

  QString ruta;
  WebConGancho web;

  // The window on the web that `a` reaches (by default the test server).
  // Each command's web side is the program's, on the command's own
  // connections, under the hooks of `web`.
  std::unique_ptr<FrmMantSociosConfiguracionRangoAnillas> abrir(std::optional<web::AccesoWeb> a = std::nullopt,
                                                                const QString& socio = QStringLiteral("0001")) {
    anillas::WebDeOrden hacer = [this](web::ConexionWeb* c, const QSqlDatabase& local) {
      web.real = web::rangosAnillasWeb(c, local, web::FirmaWeb{kClubFederacion});
      return std::shared_ptr<anillas::WebRangosAnillas>(std::shared_ptr<void>(), &web);
    };
    return abrirVentana<FrmMantSociosConfiguracionRangoAnillas>(
        sesion, anillas::SocioRangos{{kClubRangos, socio}, "C.C. ALTAMAR", "JUAN", "PEREZ GARCIA"},
        a ? *a : acceso(), hacer);
  }
  static QString actualizadas(const QString& cuantas) {
    return "I|VINDARO|Se han actualizado en la WEB las anillas del socio 0001 del club 00101: " + cuantas + ".";
  }
  template <class T = QWidget>
  static T* de(QWidget* v, const char* nombre) {
    return hijo<T>(v, nombre);
  }
  // Picks a row of a grid from the keyboard: Enter on the range grid,
  // Space on the ring list.
  static void pulsarFila(QTableView* t, int fila, Qt::Key tecla = Qt::Key_Return) {
    t->setFocus();
    t->setCurrentIndex(t->model()->index(fila, 0));
    QTest::keyClick(t, tecla);
  }
  static void asignar(QWidget* v, const QString& inicial, const QString& final_, const char* boton = "Command3") {
    auto* lista = de<QComboBox>(v, "Combo1");
    lista->setCurrentIndex(lista->findText("ESP"));
    teclear(de<QLineEdit>(v, "Text1(0)"), inicial);
    teclear(de<QLineEdit>(v, "Text1(1)"), final_);
    pulsarConTeclado(de<QPushButton>(v, boton));
  }
  // The web rings of 2014 from `desde` to `hasta`, as "ring|club|member".
  QStringList anillasWeb(int desde, int hasta) {
    return volcar(admin,
                  "SELECT NumeroAnilla, idDireccion, idSocio FROM vuv_contpalomas WHERE anio = 2014 AND "
                  "NumeroAnilla BETWEEN ? AND ? ORDER BY NumeroAnilla, idDireccion",
                  {QString("ESP%1").arg(desde, 7, 10, QChar('0')), QString("ESP%1").arg(hasta, 7, 10, QChar('0'))});
  }
  static QStringList filasDe(int desde, int hasta, const QString& resto) {
    QStringList r;
    for (int n = desde; n <= hasta; ++n) r << QString("ESP%1|%2").arg(n, 7, 10, QChar('0')).arg(resto);
    return r;
  }

 private slots:
  void init() {
    if (!prepararWeb()) QSKIP(kSinServidor);
    ruta = anillas::rutaRangosAnillas(sesion.rutas.gCarpetaTrabajo);
    escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion) "
                    "VALUES (51, '0001', 'JUAN', 'PEREZ GARCIA', 17)");
    escribir(base->db, "UPDATE Socio SET idPasarelaSocio = 51 WHERE Club = '00101' AND Codigo = '0001'");
    QStringList filas;
    for (int n = 1000; n <= 1200; ++n) filas << QString("('ESP%1', 2014, 51, 17, '', -1)").arg(n, 7, 10, QChar('0'));
    filas << "('ESP0001100', 2014, 99, 23, 'AZUL', 0)";
    escribir(admin, "INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo) VALUES " +
                        filas.join(','));
    web.real.reset();
    web.trasAnilla = {};
    web.anillas = 0;
  }
  void cleanup() {
    web.real.reset();
    terminarWeb();
  }

  // New rings assigned and updated: on the web under the member, the
  // range stored, how many said.
  void asignarYActualizar() {
    auto v = abrir();
    QVERIFY(de<QPushButton>(v.get(), "Command1")->isEnabled() && de<QPushButton>(v.get(), "Command4")->isEnabled());
    QVERIFY(de<QPushButton>(v.get(), "Command1")->toolTip().isEmpty());
    asignar(v.get(), "1300", "1305");
    pulsarConTeclado(de<QPushButton>(v.get(), "Command1"));
    QCOMPARE(vistos(), QStringList({actualizadas("6 anillas asignadas")}));
    QCOMPARE(anillasWeb(1300, 1305), filasDe(1300, 1305, "17|51"));
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200", "ESP 1300-1305"}));
  }

  // "Actualizar WEB" with nothing in the ring list says there is nothing to
  // send; the web and the stored ranges stay as they were.
  void listaVaciaLoDice() {
    auto v = abrir();
    const QStringList antes = anillasWeb(1, 9999999);
    pulsarConTeclado(de<QPushButton>(v.get(), "Command1"));
    QCOMPARE(vistos(), QStringList({"I|VINDARO|No hay ninguna anilla en la lista: no se ha actualizado nada en la "
                                    "WEB. Asigne antes un rango de anillas o elija uno de los asignados."}));
    QCOMPARE(anillasWeb(1, 9999999), antes);
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));
  }

  // A ring unmarked in the member's range is freed for him only.
  void desmarcarYActualizar() {
    auto v = abrir();
    pulsarFila(de<QTableView>(v.get(), "grdRangoAnillas"), 0);
    pulsarFila(de<QTableView>(v.get(), "grdListaAnillas"), 100, Qt::Key_Space);
    pulsarConTeclado(de<QPushButton>(v.get(), "Command1"));
    QCOMPARE(vistos(), QStringList({actualizadas("200 anillas asignadas y 1 anilla liberada")}));
    QCOMPARE(anillasWeb(1100, 1100), QStringList({"ESP0001100|17|0", "ESP0001100|23|99"}));
    QCOMPARE(anillasWeb(1099, 1099), QStringList({"ESP0001099|17|51"}));
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1099", "ESP 1101-1200"}));
  }

  // By keys on the test server: the federation gives member 0002 (web 52)
  // ESP 1100-1105, inside 0001's range. The web registers the six to 0002
  // (the other club's ESP0001100 untouched), the message names 0001 and
  // the rings, 0001's range is cut around them; updating each of 0001's two
  // ranges as it is then leaves the six with 0002.
  void federacionSobreElRangoDeOtroSocio() {
    escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion) "
                    "VALUES (52, '0002', 'MARIA', 'LOPEZ DIAZ', 17)");
    escribir(base->db, "UPDATE Socio SET idPasarelaSocio = 52 WHERE Club = '00101' AND Codigo = '0002'");
    auto v = abrir(std::nullopt, "0002");
    asignar(v.get(), "1100", "1105", "Command5");
    QCOMPARE(filasMostradas(de<QTableView>(v.get(), "grdListaAnillas")).size(), 6);
    pulsarConTeclado(de<QPushButton>(v.get(), "Command1"));
    QCOMPARE(vistos(), QStringList({"I|VINDARO|Se han actualizado en la WEB las anillas del socio 0002 del club 00101: "
                                    "6 anillas asignadas.\nSe han quitado de los rangos del socio 0001: ESP0001100 a "
                                    "ESP0001105."}));
    const QStringList duenos = QStringList({"ESP0001099|17|51"}) + filasDe(1100, 1100, "17|52") +
                               QStringList({"ESP0001100|23|99"}) + filasDe(1101, 1105, "17|52") +
                               QStringList({"ESP0001106|17|51"});
    QCOMPARE(anillasWeb(1099, 1106), duenos);
    QCOMPARE(rangosGuardados(ruta, "0002"), QStringList({"ESP 1100-1105"}));
    QCOMPARE(rangosGuardados(ruta, "0001"), QStringList({"ESP 1000-1099", "ESP 1106-1200"}));
    v.reset();

    auto uno = abrir();
    auto* rangos = de<QTableView>(uno.get(), "grdRangoAnillas");
    QCOMPARE(filasMostradas(rangos), QStringList({"ESP|1000|1099", "ESP|1106|1200"}));
    for (int fila : {0, 1}) {
      mensajes.clear();
      pulsarFila(rangos, fila);
      pulsarConTeclado(de<QPushButton>(uno.get(), "Command1"));
      QCOMPARE(vistos(), QStringList({actualizadas(fila == 0 ? "100 anillas asignadas" : "95 anillas asignadas")}));
    }
    QCOMPARE(anillasWeb(1099, 1106), duenos);
    QCOMPARE(rangosGuardados(ruta, "0001"), QStringList({"ESP 1000-1099", "ESP 1106-1200"}));
  }

  // By keys on the test server: the federation gives 0012 (web 41) ESP
  // 1031-1040 of 0001's range; the web takes them but the ranges file
  // refuses the save ("Vuelva a pulsar …"). The secretary updates 0001's
  // range as it is instead: refused, naming 0012 and the ten rings, nothing
  // written on the web, the edit kept. Done as the refusal advises (the
  // federation's give again in 0012's window), the file agrees with the
  // web, and 0001's two ranges then go as they are.
  void federacionSinGuardarNoVuelveAtras() {
    {
      const Conexion db(anillas::abrirRangosAnillas(ruta));
      ejecutar(db, "CREATE TRIGGER rechazo BEFORE INSERT ON RangoAnillasSocio WHEN NEW.CodigoSocio = '0012' "
                   "BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
    }
    auto doce = abrir(std::nullopt, "0012");
    asignar(doce.get(), "1031", "1040", "Command5");
    pulsarConTeclado(de<QPushButton>(doce.get(), "Command1"));
    QCOMPARE(vistos().size(), 1);
    QVERIFY2(vistos().value(0).startsWith("C|VINDARO|Las anillas se han actualizado en la WEB, pero no se han podido "
                                          "guardar los rangos del socio. Vuelva a pulsar \"Actualizar WEB\".\nLos "
                                          "rangos del socio 0001 siguen con las anillas ESP0001031 a ESP0001040, que en "
                                          "la WEB son ya del socio 0012."),
             qPrintable(vistos().join('\n')));
    doce.reset();
    {
      const Conexion db(anillas::abrirRangosAnillas(ruta));
      ejecutar(db, "DROP TRIGGER rechazo");
    }
    const QStringList dada = filasDe(1000, 1030, "17|51") + filasDe(1031, 1040, "17|41") + filasDe(1041, 1099, "17|51") +
                             QStringList({"ESP0001100|17|51", "ESP0001100|23|99"}) + filasDe(1101, 1200, "17|51");
    QCOMPARE(anillasWeb(1000, 1200), dada);
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));

    mensajes.clear();
    auto uno = abrir();
    pulsarFila(de<QTableView>(uno.get(), "grdRangoAnillas"), 0);
    pulsarConTeclado(de<QPushButton>(uno.get(), "Command1"));
    QCOMPARE(vistos(), QStringList({"A|VINDARO|No se han actualizado los datos.\n\nEstas anillas son en la WEB de otro "
                                    "socio, y actualizarlas se las quitaría:\nSocio 0012: ESP0001031 a ESP0001040.\n"
                                    "Desmárquelas en la lista para dejárselas a ese socio. \"Asignar Anillas "
                                    "Federacion\" en la ventana de ese socio las guarda también en sus rangos y las "
                                    "quita de los de este."}));
    QCOMPARE(anillasWeb(1000, 1200), dada);
    QCOMPARE(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas WHERE anio = 2014 AND NumeroAnilla BETWEEN 'ESP0001000' AND "
                         "'ESP0001200' AND Notas IS NOT NULL AND Notas <> ''").toInt(), 10);
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));
    QCOMPARE(de<QLabel>(uno.get(), "Label10")->text(), "Rango Anillas:ESP - 1000-1200");
    QCOMPARE(filasMostradas(de<QTableView>(uno.get(), "grdListaAnillas")).size(), 201);
    uno.reset();

    mensajes.clear();
    doce = abrir(std::nullopt, "0012");
    asignar(doce.get(), "1031", "1040", "Command5");
    pulsarConTeclado(de<QPushButton>(doce.get(), "Command1"));
    QCOMPARE(vistos(), QStringList({"I|VINDARO|Se han actualizado en la WEB las anillas del socio 0012 del club 00101: "
                                    "10 anillas asignadas.\nSe han quitado de los rangos del socio 0001: ESP0001031 a "
                                    "ESP0001040."}));
    QCOMPARE(rangosGuardados(ruta, "0012"), QStringList({"ESP 1031-1040"}));
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1030", "ESP 1041-1200"}));
    doce.reset();

    uno = abrir();
    auto* rangos = de<QTableView>(uno.get(), "grdRangoAnillas");
    for (int fila : {0, 1}) {
      mensajes.clear();
      pulsarFila(rangos, fila);
      pulsarConTeclado(de<QPushButton>(uno.get(), "Command1"));
      QCOMPARE(vistos(), QStringList({actualizadas(fila == 0 ? "31 anillas asignadas" : "160 anillas asignadas")}));
    }
    QCOMPARE(anillasWeb(1000, 1200), dada);
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1030", "ESP 1041-1200"}));
  }

  // Ten new rings, the server stopped after the third, or the connection
  // dropped there: a stop leaves none on the web and nothing stored, the
  // list and the mode as they were, and the same update later does all;
  // a dropped connection is redone whole and completes.
  void actualizacionCortada_data() {
    QTest::addColumn<bool>("parado");
    QTest::newRow("servidor parado") << true;
    QTest::newRow("conexión cortada") << false;
  }
  void actualizacionCortada() {
    QFETCH(bool, parado);
    auto v = abrir();
    asignar(v.get(), "1300", "1309");
    web.trasAnilla = [&](int n) {
      if (n != 3) return;
      if (parado)
        parar();
      else
        matarConexiones(admin);
    };
    pulsarConTeclado(de<QPushButton>(v.get(), "Command1"));
    restaurar();
    web.trasAnilla = {};
    if (parado) {
      QCOMPARE(vistos().size(), 1);
      // Waiting may mend a stopped server: the advice stays, why below it.
      QVERIFY2(vistos().value(0).startsWith("C|VINDARO|No se han actualizado los datos. Inténtelo más tarde.\n\n"
                                            "No se ha podido abrir la base de datos "),
               qPrintable(vistos().join('\n')));
      QCOMPARE(anillasWeb(1300, 1309), QStringList());
      QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));
      QCOMPARE(filasMostradas(de<QTableView>(v.get(), "grdListaAnillas")).size(), 10);
      QCOMPARE(de<QLabel>(v.get(), "Label10")->text(), "NUEVO");
      mensajes.clear();
      pulsarConTeclado(de<QPushButton>(v.get(), "Command1"));
    }
    QCOMPARE(vistos(), QStringList({actualizadas("10 anillas asignadas")}));
    QCOMPARE(anillasWeb(1300, 1309), filasDe(1300, 1309, "17|51"));
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200", "ESP 1300-1309"}));
  }

  // The delete frees the member's rings only, telling each on the way; a
  // server stopped during it frees none and keeps the range.
  void borrar_data() {
    QTest::addColumn<bool>("parado");
    QTest::newRow("hecho") << false;
    QTest::newRow("servidor parado") << true;
  }
  void borrar() {
    QFETCH(bool, parado);
    auto v = abrir();
    auto* estado = de<QLabel>(v.get(), "lblEstado");
    QString visto;
    web.trasAnilla = [&](int n) {
      if (n == 3) visto = estado->text();  // told after the second ring
      if (n == 3 && parado) parar();
    };
    auto* rangos = de<QTableView>(v.get(), "grdRangoAnillas");
    rangos->setFocus();
    rangos->setCurrentIndex(rangos->model()->index(0, 0));
    respuestas = {true};
    pulsarConTeclado(de<QPushButton>(v.get(), "Command4"));
    restaurar();
    const QString pregunta = "P|VINDARO|¿Desea borrar el rango de anillas elegido?";
    if (parado) {
      QCOMPARE(vistos().size(), 2);
      QCOMPARE(vistos().value(0), pregunta);
      QVERIFY2(vistos().value(1).startsWith("C|VINDARO|ERROR: Al conectarse con la WEB.\n\nNo se ha podido abrir la "
                                            "base de datos "),
               qPrintable(vistos().join('\n')));
      QCOMPARE(anillasWeb(1000, 1200).mid(0, 3), filasDe(1000, 1002, "17|51"));
      QCOMPARE(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas WHERE idSocio = 51").toInt(), 201);
      QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));
    } else {
      QCOMPARE(vistos().value(0), pregunta);
      QVERIFY2(vistos().value(1).endsWith("|Proceso realizado con éxito."), qPrintable(vistos().join('\n')));
      QCOMPARE(visto, "1001/1200 Anilla borrada:ESP0001001-2014");
      QCOMPARE(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas WHERE idSocio = 51").toInt(), 0);
      QCOMPARE(anillasWeb(1100, 1100), QStringList({"ESP0001100|17|0", "ESP0001100|23|99"}));
      QCOMPARE(rangosGuardados(ruta), QStringList());
    }
  }

  // "Actualizar WEB" and "Borrar Asignación Anillas" by keys on a web that
  // cannot be reached for a reason waiting does not mend: each says why
  // below its own text, not to try later; nothing changes on either side.
  void sinConexionDiceElPorque_data() {
    QTest::addColumn<bool>("conServidor");
    QTest::addColumn<QString>("actualizar");  // the update's own text
    QTest::addColumn<QString>("causa");       // how why begins
    QTest::newRow("contraseña rechazada")
        << true << "Error al establecer la conexión con la WEB." << "No se ha podido abrir la base de datos ";
    QTest::newRow("sin servidor en los parámetros")
        << false << "No se han actualizado los datos." << "No hay ningún servidor WEB en los parámetros del sistema.";
  }
  void sinConexionDiceElPorque() {
    QFETCH(bool, conServidor);
    QFETCH(QString, actualizar);
    QFETCH(QString, causa);
    DatosServidor mala = baseWeb->datos;
    mala.clave = QStringLiteral("otra-clave-7731");
    web::AccesoWeb a = acceso();
    a.servidor = [conServidor, mala]() -> std::optional<DatosServidor> {
      if (!conServidor) return std::nullopt;
      return mala;
    };
    auto v = abrir(a);
    asignar(v.get(), "1300", "1301");
    pulsarConTeclado(de<QPushButton>(v.get(), "Command1"));
    const auto comprobar = [&](const QString& visto, const QString& propio) {
      QCOMPARE(visto.section(QStringLiteral("\n\n"), 0, 0), "C|VINDARO|" + propio);
      const QString dicha = visto.section(QStringLiteral("\n\n"), 1);
      QVERIFY2(dicha.startsWith(causa), qPrintable(visto));
      if (conServidor)
        QVERIFY2(dicha.contains("El servidor no acepta el usuario vindaro con esa contraseña."), qPrintable(visto));
      QVERIFY2(!visto.contains("Inténtelo más tarde") && !visto.contains(mala.clave), qPrintable(visto));
    };
    QCOMPARE(vistos().size(), 1);
    comprobar(vistos().value(0), actualizar);

    mensajes.clear();
    auto* rangos = de<QTableView>(v.get(), "grdRangoAnillas");
    rangos->setFocus();
    rangos->setCurrentIndex(rangos->model()->index(0, 0));
    respuestas = {true};
    pulsarConTeclado(de<QPushButton>(v.get(), "Command4"));
    QCOMPARE(vistos().size(), 2);
    QCOMPARE(vistos().value(0), "P|VINDARO|¿Desea borrar el rango de anillas elegido?");
    comprobar(vistos().value(1), "ERROR: Al conectarse con la WEB.");

    QCOMPARE(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas WHERE idSocio = 51").toInt(), 201);
    QCOMPARE(anillasWeb(1300, 1301), QStringList());
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));
  }

  // A server that takes the connection and never answers: each command
  // waits for it in a thread of its own while the window's thread goes on
  // (a timer of the window's thread ticks while the web is being called),
  // then tells it did not answer; nothing changes on either side.
  void servidorMudo_data() {
    QTest::addColumn<bool>("borrado");
    QTest::newRow("Actualizar WEB") << false;
    QTest::newRow("Borrar Asignación Anillas") << true;
  }
  void servidorMudo() {
    QFETCH(bool, borrado);
    pruebas::EscuchaMuda muda;
    QVERIFY(muda.listo());
    DatosServidor d = baseWeb->datos;
    d.socket.clear();
    d.servidor = QStringLiteral("127.0.0.1");
    d.puerto = muda.puerto();
    d.cifrado = false;
    d.segundosConexion = d.segundosLectura = d.segundosEscritura = 1;
    web::AccesoWeb a = acceso();
    a.servidor = [d] { return std::optional<DatosServidor>(d); };
    auto v = abrir(a);
    int latidos = 0;
    QTimer reloj;
    connect(&reloj, &QTimer::timeout, this, [&] {
      if (web.enLaWeb) ++latidos;
    });
    reloj.start(5);
    if (borrado) {
      auto* rangos = de<QTableView>(v.get(), "grdRangoAnillas");
      rangos->setFocus();
      rangos->setCurrentIndex(rangos->model()->index(0, 0));
      respuestas = {true};
      pulsarConTeclado(de<QPushButton>(v.get(), "Command4"));
    } else {
      asignar(v.get(), "1300", "1301");
      pulsarConTeclado(de<QPushButton>(v.get(), "Command1"));
    }
    reloj.stop();
    QVERIFY(muda.llegoConexion());
    QVERIFY2(latidos > 0, "the window's thread stood still while the web was called");
    QVERIFY2(vistos().last().contains(QString("El servidor 127.0.0.1 no ha contestado a tiempo en el puerto %1")
                                          .arg(muda.puerto())),
             qPrintable(vistos().join('\n')));
    QCOMPARE(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas WHERE idSocio = 51").toInt(), 201);
    QCOMPARE(anillasWeb(1300, 1301), QStringList());
    QCOMPARE(rangosGuardados(ruta), QStringList({"ESP 1000-1200"}));
  }
};

VINDARO_PRUEBA_VENTANA(TestRangosWebUi)
#include "test_rangos_web_ui.moc"
