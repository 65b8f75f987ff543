// A club's long uploads to the web database: the rings of its ring ranges
// as ownerless pigeons, each range marked after its rings, a ring a member
// holds left alone, a stopped run finished by running it again; and the
// adult pigeons of the club or of one member, each member looked up once on
// the run's one connection.

#include "BaseSubidas.h"
#include "app/comun/Hoy.h"
#include "pigeontools/RangosAnillas.h"
#include "web/ComandosFichas.h"
#include "web/SubidasMasivas.h"
#include "fixtures/ServidoresCorreo.h"

#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <functional>
#include <optional>

using namespace vindaro;
using namespace vindaro::pruebas;

namespace {

class SubidasMasivas : public BaseSubidas {
 protected:
  QString rutaRangos;
  QStringList progreso;
  QStringList preguntas;
  bool respuesta = true;

  void SetUp() override {
    BaseSubidas::SetUp();
    if (IsSkipped()) return;
    rutaRangos = anillas::rutaRangosAnillas(base->dir.path());
    anillas::abrirRangosAnillas(rutaRangos);  // created empty
  }

  void rango(const QString& club, const QString& tipo, int primera, int ultima, bool marcado = false,
             int anio = 2014) {
    const Conexion db(anillas::abrirRangosAnillas(rutaRangos));
    anillas::tablaRangoAnillas().guardar(db, {club, anio, tipo, primera, ultima, marcado});
  }
  // The club 00101's ranges of 2014 as "ESP 1-100 X" (X: marked).
  QStringList rangos() {
    QStringList r;
    for (const auto& g : anillas::rangosAnillasClub(rutaRangos, "00101", 2014))
      r << QStringLiteral("%1 %2-%3%4").arg(g.Tipo).arg(g.AnillaInicial).arg(g.AnillaFinal).arg(g.ActualizadoWEB ? " X" : "");
    return r;
  }
  web::ResultadoMasivo anillas(const QString& club = "00101", std::size_t lote = 1000) {
    progreso.clear();
    preguntas.clear();
    return web::subirRangosAnillasWeb(
        *web, base->db, rutaRangos, {"38000"}, club, 2014,
        [&](const Mensaje& m) {
          preguntas << m.texto;
          return respuesta;
        },
        [&](const QString& t) { progreso << t; }, lote);
  }
  long long palomasWeb(const QString& condicion = "1=1") { return baseWeb->contar("vuv_contpalomas", condicion); }
  // Web pigeons without their one content row and one category row.
  long long sinRegistro() {
    return valor(admin,
                 "SELECT COUNT(*) FROM vuv_contpalomas p WHERE (SELECT COUNT(*) FROM vuv_ppalcontenidos c "
                 "JOIN vuv_ppalcatcontenidos k ON k.idContenido = c.idContenido "
                 "WHERE c.idTablaContenido = p.idPaloma AND c.idTipoContenido = 19) <> 1")
        .toLongLong();
  }
};

// Every ring of ESP 1-100 goes up without owner, colour or sex, registered
// with the young pigeons' category, after the question; the range is
// marked; the progress names range and ring.
TEST_F(SubidasMasivas, RangoEnteroSinPropietario) {
  rango("00101", "ESP", 1, 100);
  const auto r = anillas("00101", 10);
  ASSERT_TRUE(r.hecho) << r.error.toStdString();
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, "Proceso de actualización de los rangos de anillas del club: 00101 en la WEB, "
                              "realizado con éxito. Anillas actualizadas: 100.");
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Informacion);
  EXPECT_EQ(preguntas, QStringList({"El club tiene 1 rango. ¿Desea Actualizarlo ahora?"}));
  EXPECT_EQ(palomasWeb(), 100);
  EXPECT_EQ(volcar(admin, "SELECT NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, Baja, Notas "
                          "FROM vuv_contpalomas WHERE NumeroAnilla IN ('ESP0000001', 'ESP0000100') ORDER BY NumeroAnilla"),
            QStringList({"ESP0000001|2014|0|17||-1|0|0|38000-07-03-2014", "ESP0000100|2014|0|17||-1|0|0|38000-07-03-2014"}));
  EXPECT_EQ(palomasWeb("idSocio = 0 AND Color = '' AND Sexo = -1 AND Estado = 0 AND anio = 2014"), 100);
  EXPECT_EQ(sinRegistro(), 0);
  EXPECT_EQ(baseWeb->contar("vuv_ppalcatcontenidos", "idCategoria = 60"), 100);
  EXPECT_EQ(rangos(), QStringList({"ESP 1-100 X"}));
  EXPECT_TRUE(progreso.contains("Rango: (ESP-1-100) - Anilla insertada: 0000060-2014"));
  EXPECT_EQ(progreso.last(), "Rango: (ESP-1-100) - Anilla insertada: 0000100-2014");
}

// What happens before any ring goes up: the answer No, every range marked,
// no range, a club the web does not know (each said below the command's own
// text), a code that is no club's, a range ending below its start.
TEST_F(SubidasMasivas, AntesDeSubir) {
  struct Caso {
    const char* que;
    std::function<void()> preparar;
    const char* club;
    bool respuesta;
    bool hecho;
    const char* mensaje;  // "" none
    TipoMensaje tipo;
    int preguntas;
    const char* rangos;  // of 00101, joined by ","
  };
  const Caso casos[] = {
      {"No", [&] { rango("00101", "ESP", 1, 100); }, "00101", false, true, "", TipoMensaje::Informacion, 1, "ESP 1-100"},
      {"todos marcados", [&] { rango("00101", "ESP", 1, 100, true); rango("00101", "CAN", 1, 5, true); }, "00101", true,
       true, "Ya está actualizado el rango en la web.", TipoMensaje::Informacion, 0, "CAN 1-5 X,ESP 1-100 X"},
      {"sin rangos", [&] { rango("00101", "ESP", 1, 100, false, 2013); }, "00101", true, false,
       "No se han insertado las anillas. Compruebe los datos\n\nEl club no tiene rangos de anillas de 2014.",
       TipoMensaje::Informacion, 0, ""},
      {"club fuera de la web",
       [&] {
         insertarFila(base->db, "Club", {{"Codigo", "00202"}, {"Nombre", "OTRO"}});
         rango("00202", "ESP", 1, 100);
       },
       "00202", true, false, "No se han insertado las anillas. Compruebe los datos\n\nNo existe el club 00202 en la WEB.",
       TipoMensaje::Informacion, 0, ""},
      {"sin club", [&] { rango("00101", "ESP", 1, 100); }, "", true, false, "No existe el club en la WEB.",
       TipoMensaje::Critico, 0, "ESP 1-100"},
      {"federación", [&] { rango("00101", "ESP", 1, 100); }, "38000", true, false, "No existe el club en la WEB.",
       TipoMensaje::Critico, 0, "ESP 1-100"},
      {"rango al revés", [&] { rango("00101", "ESP", 100, 1); }, "00101", true, true,
       "Proceso de actualización de los rangos de anillas del club: 00101 en la WEB: no se han actualizado todos los "
       "rangos. Anillas actualizadas: 0.\nEste rango no se ha actualizado porque su anilla final es menor que la "
       "inicial: ESP del 100 al 1. Corrija el rango en el archivo de rangos de anillas y repita la orden.",
       TipoMensaje::Aviso, 1, "ESP 100-1"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QFile::remove(rutaRangos);
    c.preparar();
    respuesta = c.respuesta;
    const auto r = anillas(c.club);
    EXPECT_EQ(r.hecho, c.hecho) << r.error.toStdString();
    EXPECT_EQ(r.mensaje ? r.mensaje->texto : QString(), QString::fromUtf8(c.mensaje));
    if (r.mensaje) { EXPECT_EQ(r.mensaje->tipo, c.tipo); }
    EXPECT_EQ(preguntas.size(), c.preguntas);
    EXPECT_EQ(palomasWeb(), 0);
    EXPECT_EQ(rangos().join(','), QString::fromUtf8(c.rangos));
  }
}

// Success is said only when every range went up whole: a range ending
// below its start, or one with a ring the web will not take, is named and
// left unmarked, the rings that went up counted; the other rings of that
// range go up.
TEST_F(SubidasMasivas, RangosQueNoSubenEnterosSeNombran) {
  rango("00101", "CAN", 1, 5);
  rango("00101", "ESP", 100, 1);
  rango("00101", "ESP", 200, 209);
  escribir(admin,
           "CREATE TRIGGER anilla_larga BEFORE INSERT ON vuv_contpalomas FOR EACH ROW "
           "IF NEW.NumeroAnilla = 'ESP0000205' THEN SIGNAL SQLSTATE '22001' SET MYSQL_ERRNO = 1406, "
           "MESSAGE_TEXT = 'Data too long for column ''NumeroAnilla'' at row 1'; END IF");
  const auto r = anillas("00101");
  EXPECT_TRUE(r.hecho) << r.error.toStdString();
  EXPECT_EQ(r.subidas, 14u);
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Aviso);
  EXPECT_EQ(r.mensaje->texto,
            "Proceso de actualización de los rangos de anillas del club: 00101 en la WEB: no se han actualizado todos "
            "los rangos. Anillas actualizadas: 14.\nEste rango no se ha actualizado porque su anilla final es menor "
            "que la inicial: ESP del 100 al 1. Corrija el rango en el archivo de rangos de anillas y repita la "
            "orden.\nAnillas que la WEB no admite: su rango no queda actualizado y se intentará de nuevo al repetir "
            "la orden:\n- ESP0000205-2014: El valor de la columna NumeroAnilla es más largo de lo que admite la base "
            "de datos (Data too long for column 'NumeroAnilla' at row 1).");
  EXPECT_EQ(palomasWeb(), 14);
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas WHERE NumeroAnilla = 'ESP0000205'").toInt(), 0);
  EXPECT_EQ(rangos(), QStringList({"CAN 1-5 X", "ESP 100-1", "ESP 200-209"}));
}

// Only the ranges not yet marked go up, and the question counts them.
TEST_F(SubidasMasivas, SoloLosRangosSinMarcar) {
  rango("00101", "ESP", 1, 100, true);
  rango("00101", "CAN", 1, 50);
  const auto r = anillas();
  ASSERT_TRUE(r.hecho) << r.error.toStdString();
  EXPECT_EQ(preguntas, QStringList({"El club tiene 1 rango. ¿Desea Actualizarlo ahora?"}));
  EXPECT_EQ(palomasWeb(), 50);
  EXPECT_EQ(palomasWeb("NumeroAnilla LIKE 'CAN%'"), 50);
  EXPECT_EQ(rangos(), QStringList({"CAN 1-50 X", "ESP 1-100 X"}));
}

// A run over rings already up (a range left unmarked by a stopped run):
// a ring a member holds keeps its owner, colour and sex; an ownerless one
// is written again as a ring; none goes up twice.
TEST_F(SubidasMasivas, AnillaDeUnSocioSeRespeta) {
  rango("00101", "ESP", 1, 100);
  ASSERT_TRUE(anillas().hecho);
  escribir(admin, "UPDATE vuv_contpalomas SET idSocio = 41, Color = 'Azul', Sexo = 1, Estado = 1 "
                  "WHERE NumeroAnilla = 'ESP0000007'");
  escribir(admin, "UPDATE vuv_contpalomas SET Color = 'Gris', Sexo = 0 WHERE NumeroAnilla = 'ESP0000008'");
  {
    const Conexion db(anillas::abrirRangosAnillas(rutaRangos));
    escribir(db, "UPDATE RangoAnillas SET ActualizadoWEB = 0");
  }
  const auto r = anillas();
  ASSERT_TRUE(r.hecho) << r.error.toStdString();
  EXPECT_EQ(volcar(admin, "SELECT NumeroAnilla, idSocio, Color, Sexo, Estado FROM vuv_contpalomas "
                          "WHERE NumeroAnilla IN ('ESP0000007', 'ESP0000008') ORDER BY NumeroAnilla"),
            QStringList({"ESP0000007|41|Azul|1|1", "ESP0000008|0||-1|0"}));
  EXPECT_EQ(palomasWeb(), 100);
  EXPECT_EQ(sinRegistro(), 0);
  EXPECT_EQ(rangos(), QStringList({"ESP 1-100 X"}));
}

// The server stops in the second of three ranges: the run fails saying the
// server was lost and that running again finishes, the first range marked, the others not, no ring up without its
// registry rows. Run again, every range goes up and is marked, each ring
// once.
TEST_F(SubidasMasivas, ServidorParadoEnElSegundoRango) {
  rango("00101", "CAN", 1, 50);
  rango("00101", "ESP", 1, 100);
  rango("00101", "ESP", 200, 299);
  bool parado = false;
  progreso.clear();
  preguntas.clear();
  const auto r = web::subirRangosAnillasWeb(
      *web, base->db, rutaRangos, {"38000"}, "00101", 2014, [](const Mensaje&) { return true; },
      [&](const QString& t) {
        if (!parado && t.startsWith("Rango: (ESP-1-100)")) {
          parado = true;
          parar();
        }
      },
      20);
  EXPECT_FALSE(r.hecho);
  ASSERT_TRUE(r.mensaje);
  // The connection's own cause below: the server's socket named.
  // What went up before the loss counted: the first range (marked) and
  // the second's first batch.
  const QString perdida = "Se ha perdido la conexión con el servidor de la WEB y no se han insertado todas las "
                          "anillas. Lo insertado se conserva: cuando el servidor responda, vuelva a actualizar los "
                          "rangos de anillas del club y se insertarán las que faltan, ninguna dos veces.\nAnillas "
                          "actualizadas: 70. Rangos actualizados en la WEB: 1 de 3.\nRangos sin terminar, que se "
                          "completarán al repetir la orden:\n- ESP del 1 al 100\n- ESP del 200 al 299\n\n";
  EXPECT_TRUE(r.mensaje->texto.startsWith(perdida)) << r.mensaje->texto.toStdString();
  EXPECT_TRUE(r.mensaje->texto.contains("No se ha podido conectar con el servidor por el socket " + servidor->socket +
                                        ". Compruebe que el servidor está en marcha. ("))
      << r.mensaje->texto.toStdString();
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
  restaurar();
  EXPECT_EQ(rangos(), QStringList({"CAN 1-50 X", "ESP 1-100", "ESP 200-299"}));
  EXPECT_EQ(palomasWeb("NumeroAnilla LIKE 'ESP%'"), 20);  // the first batch of the second
  EXPECT_EQ(sinRegistro(), 0);

  web = nuevaConexion();
  const auto otra = anillas("00101", 20);
  ASSERT_TRUE(otra.hecho) << otra.error.toStdString();
  // The second run counts what it put up: the rest of the second range and the third.
  ASSERT_TRUE(otra.mensaje);
  EXPECT_TRUE(otra.mensaje->texto.endsWith("Anillas actualizadas: 200.")) << otra.mensaje->texto.toStdString();
  EXPECT_EQ(preguntas, QStringList({"El club tiene 2 rangos. ¿Desea Actualizarlos ahora?"}));
  EXPECT_EQ(rangos(), QStringList({"CAN 1-50 X", "ESP 1-100 X", "ESP 200-299 X"}));
  EXPECT_EQ(palomasWeb(), 250);
  EXPECT_EQ(valor(admin, "SELECT COUNT(DISTINCT NumeroAnilla, anio) FROM vuv_contpalomas").toLongLong(), 250);
  EXPECT_EQ(sinRegistro(), 0);
}

// A run stopped in its second range by a cause that is not a lost server,
// after the first range went up and was marked: not told as if nothing had
// gone up. The message counts the rings up and the ranges marked, names the
// ranges left unfinished and the one left out before it (ending below its
// start), the cause below; the first range stays marked, the others not.
TEST_F(SubidasMasivas, DetenidoTrasRangosMarcadosLoCuenta) {
  struct Caso {
    const char* que;
    std::function<void()> preparar;  // before the run
    std::function<void()> enElSegundo;  // after the second range's first batch
    int subidas;
    QString causa;
  };
  const Caso casos[] = {
      {"el archivo de rangos no deja marcar el segundo",
       [&] {
         const Conexion db(anillas::abrirRangosAnillas(rutaRangos));
         escribir(db, "CREATE TRIGGER bloqueo BEFORE UPDATE ON RangoAnillas WHEN NEW.Tipo = 'ESP' AND "
                      "NEW.AnillaInicial = 1 BEGIN SELECT RAISE(ABORT, 'archivo bloqueado'); END");
       },
       [] {}, 150, "archivo bloqueado"},
      // Last: the web's table is gone for good.
      {"la WEB rechaza el lote", [] {},
       [&] { escribir(admin, "DROP TABLE vuv_ppalcatcontenidos"); }, 70, "vuv_ppalcatcontenidos"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QFile::remove(rutaRangos);
    escribir(admin, "DELETE FROM vuv_contpalomas");
    rango("00101", "CAN", 1, 50);
    rango("00101", "ESP", 1, 100);
    rango("00101", "ESP", 200, 299);
    rango("00101", "ESP", 400, 300);
    c.preparar();
    bool hecho = false;
    const auto r = web::subirRangosAnillasWeb(
        *web, base->db, rutaRangos, {"38000"}, "00101", 2014, [](const Mensaje&) { return true; },
        [&](const QString& t) {
          if (!hecho && t.startsWith("Rango: (ESP-1-100)")) {
            hecho = true;
            c.enElSegundo();
          }
        },
        20);
    EXPECT_FALSE(r.hecho);
    EXPECT_EQ(r.subidas, std::size_t(c.subidas));
    ASSERT_TRUE(r.mensaje);
    EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
    const QString contado =
        QStringLiteral("No se han insertado todas las anillas: la actualización se ha detenido. Lo insertado se "
                       "conserva: al repetir la orden se insertarán las que faltan, ninguna dos veces.\nAnillas "
                       "actualizadas: %1. Rangos actualizados en la WEB: 1 de 4.\nRangos sin terminar, que se "
                       "completarán al repetir la orden:\n- ESP del 1 al 100\n- ESP del 200 al 299\nEste rango no se "
                       "ha actualizado porque su anilla final es menor que la inicial: ESP del 400 al 300. Corrija el "
                       "rango en el archivo de rangos de anillas y repita la orden.\n\n")
            .arg(c.subidas);
    EXPECT_TRUE(r.mensaje->texto.startsWith(contado)) << r.mensaje->texto.toStdString();
    EXPECT_TRUE(r.mensaje->texto.mid(contado.size()).contains(c.causa)) << r.mensaje->texto.toStdString();
    EXPECT_EQ(palomasWeb(), c.subidas);
    EXPECT_EQ(rangos(), QStringList({"CAN 1-50 X", "ESP 1-100", "ESP 200-299", "ESP 400-300"}));
  }
}

// A server never reached (its socket gone, a loopback port nobody listens
// on) lost nothing: the card's "no connection" text, the connection's own
// cause below it naming the socket or the server and port, in a critical
// box; neither the lost server's text nor "Compruebe los datos". A ring the
// web refuses (a table of its registry gone) is no fault of the data
// either: critical, the web's words below "No se han insertado las
// anillas.". Nothing goes up and no range is marked.
TEST_F(SubidasMasivas, FallosQueNoSonDeLosDatos) {
  const int cerrado = puertoCerrado();
  struct Caso {
    const char* que;
    std::function<void()> preparar;
    QString inicio, causa;
  };
  const QString sinConexion = "ERROR: No se ha podido establecer conexión con la WEB.\n\nNo se ha podido abrir la base "
                              "de datos ";
  const Caso casos[] = {
      {"sin socket", [&] { parar(); }, sinConexion,
       "No se ha podido conectar con el servidor por el socket " + servidor->socket +
           ". Compruebe que el servidor está en marcha. ("},
      {"puerto cerrado",
       [&] {
         DatosServidor d = *servidor;
         d.socket.clear();
         d.servidor = "127.0.0.1";
         d.puerto = cerrado;
         web = std::make_unique<web::ConexionWeb>(d, reintentosBreves());
       },
       sinConexion, QStringLiteral("No se ha podido conectar con el servidor 127.0.0.1 en el puerto %1. ").arg(cerrado)},
      {"anilla rechazada", [&] { escribir(admin, "DROP TABLE vuv_ppalcatcontenidos"); },
       "No se han insertado las anillas.\n\n", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QFile::remove(rutaRangos);
    rango("00101", "ESP", 1, 100);
    web = nuevaConexion();
    c.preparar();
    const auto r = anillas();
    restaurar();
    EXPECT_FALSE(r.hecho);
    ASSERT_TRUE(r.mensaje);
    EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
    EXPECT_TRUE(r.mensaje->texto.startsWith(c.inicio)) << r.mensaje->texto.toStdString();
    EXPECT_TRUE(r.mensaje->texto.contains(c.causa)) << r.mensaje->texto.toStdString();
    EXPECT_FALSE(r.mensaje->texto.contains("Compruebe los datos")) << r.mensaje->texto.toStdString();
    EXPECT_FALSE(r.mensaje->texto.contains("Se ha perdido")) << r.mensaje->texto.toStdString();
    EXPECT_EQ(palomasWeb(), 0);
    EXPECT_EQ(rangos(), QStringList({"ESP 1-100"}));
  }
}

// The adults' fixture: ring year 2014 (a club range of 2014), members 0012
// (web 41, cached), 0013 (web 42, on the web only), 0014 (not on the web),
// 0015 (withdrawn, web 43).
// The club card's ring upload stopped by a cause that is not the club's
// data: no server in the settings (it used to be an information box asking
// to check the data) and a ranges' file that is not a database (it used to
// say nothing of why): each in a critical box, without "Compruebe los
// datos", why below the command's own text, the file named.
TEST_F(SubidasMasivas, FichaDeClubRangosSinServidorOFicheroDanado) {
  rango("00101", "ESP", 1, 100);
  const auto pregunta = [](const Mensaje&) { return true; };
  std::optional<Mensaje> m =
      web::subirRangosClubFicha(nullptr, base->db, rutaRangos, {"38000"}, "00101", pregunta, {});
  ASSERT_TRUE(m);
  EXPECT_EQ(m->tipo, TipoMensaje::Critico);
  EXPECT_EQ(m->texto, "No se han insertado las anillas.\n\nNo hay ningún servidor WEB en los parámetros del sistema.");

  {
    QFile f(rutaRangos);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("esto no es una base de datos");
  }
  // Each of the club card's three uploads names the file and what is wrong
  // with it below what it did not do, never a connection not made.
  const QString danado = "\n\nEl fichero " + rutaRangos + " no es una base de datos de Vindaro.";
  const std::pair<std::optional<Mensaje>, QString> casos[] = {
      {web::subirRangosClubFicha(web.get(), base->db, rutaRangos, {"38000"}, "00101", pregunta, {}),
       "No se han insertado las anillas."},
      {web::subirSociosClubFicha(web.get(), base->db, rutaRangos, "00101", {}), "No se ha actualizado ningún socio."},
      {web::subirPalomasClubFicha(web.get(), base->db, rutaRangos, {"38000"}, "00101", {}),
       "No se ha actualizado ninguna paloma."},
  };
  for (const auto& [mensaje, nada] : casos) {
    SCOPED_TRACE(nada.toStdString());
    ASSERT_TRUE(mensaje);
    EXPECT_EQ(mensaje->tipo, TipoMensaje::Critico);
    EXPECT_EQ(mensaje->texto, nada + danado);
  }
  EXPECT_EQ(palomasWeb(), 0);
}

class SubidaAdultas : public SubidasMasivas {
 protected:
  void SetUp() override {
    SubidasMasivas::SetUp();
    if (IsSkipped()) return;
    rango("00101", "ESP", 1, 10, true);
    escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, idDireccion) VALUES "
                    "(41, '0012', 'Pedro', 17), (42, '0013', 'Juan', 17), (43, '0015', 'Ana', 17)");
    insertarFila(base->db, "Socio", {{"Club", "00101"}, {"Codigo", "0012"}, {"idPasarelaSocio", 41}});
    insertarFila(base->db, "Socio", {{"Club", "00101"}, {"Codigo", "0013"}});
    insertarFila(base->db, "Socio", {{"Club", "00101"}, {"Codigo", "0014"}});
    insertarFila(base->db, "Socio", {{"Club", "00101"}, {"Codigo", "0015"}, {"idPasarelaSocio", 43}, {"Baja", true}});
    insertarFila(base->db, "Socio", {{"Club", "00101"}, {"Codigo", "0016"}, {"idPasarelaSocio", 44}});
    struct P {
      const char* anilla;
      int anio;
      const char* socio;
      bool macho;
      bool baja;
    };
    const P palomas[] = {
        {"ESP0002007", 2007, "0012", true, false},  {"ESP0002008", 2008, "0012", true, false},
        {"ESP0002013", 2013, "0012", false, false}, {"ESP0002014", 2014, "0012", true, false},
        {"ESP0002009", 2009, "0012", true, true},   {"ESP12345", 2010, "0012", true, false},
        {"ESP0003010", 2010, "0013", false, false}, {"ESP0003011", 2011, "0013", true, false},
        {"ESP0004010", 2010, "0014", true, false},  {"ESP0005010", 2010, "0015", true, false},
        {"ESP0006014", 2014, "0016", true, false},
    };
    for (const P& p : palomas)
      insertarFila(base->db, "Paloma",
                   {{"NAnilla", p.anilla}, {"Año", p.anio}, {"Club", "00101"}, {"Socio", p.socio}, {"Color", "ROJO"},
                    {"Sexo", p.macho}, {"Baja", p.baja}});
  }
  web::ResultadoMasivo adultas(const QString& socio, std::size_t lote = 1000) {
    progreso.clear();
    return web::subirPalomasAdultasWeb(*web, base->db, rutaRangos, {"38000"}, "00101", socio,
                                       [&](const QString& t) { progreso << t; }, lote);
  }
  QStringList subidas() {
    return volcar(admin, "SELECT NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, Baja, Notas "
                         "FROM vuv_contpalomas ORDER BY NumeroAnilla, anio");
  }
};

// The whole club: the six years before the ring year, active pigeons of
// active members; a member without web id and a ring not ten long skipped
// and counted, the progress counting them too; a pigeon already up under
// another club moved with its colour kept and not registered again; one
// connection for the run however many pigeons a member has.
TEST_F(SubidaAdultas, DelClub) {
  escribir(admin, "INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, Notas) "
                  "VALUES ('ESP0002008', 2008, 99, 23, 'Azul', 1, 1, 'otro')");
  const long long conexiones = baseWeb->conexionesDelServidor();
  const auto r = adultas("", 1);
  ASSERT_TRUE(r.hecho) << r.error.toStdString();
  EXPECT_EQ(baseWeb->conexionesDelServidor() - conexiones, 1);
  EXPECT_EQ(subidas(), QStringList({"ESP0002008|2008|41|17|Azul|1|1|0|38000-07-03-2014",
                                    "ESP0002013|2013|41|17|ROJO|1|0|0|38000-07-03-2014",
                                    "ESP0003010|2010|42|17|ROJO|1|0|0|38000-07-03-2014",
                                    "ESP0003011|2011|42|17|ROJO|0|0|0|38000-07-03-2014"}));
  EXPECT_EQ(r.seleccionadas, 6u);
  EXPECT_EQ(r.subidas, 4u);
  EXPECT_EQ(r.sinSocioWeb, 1u);
  EXPECT_EQ(r.anillasIncorrectas, 1u);
  EXPECT_EQ(progreso, QStringList({"1/6- Paloma Adulta : ESP0002008-2008 del Socio:0012",
                                   "3/6- Paloma Adulta : ESP0002013-2013 del Socio:0012",
                                   "4/6- Paloma Adulta : ESP0003010-2010 del Socio:0013",
                                   "5/6- Paloma Adulta : ESP0003011-2011 del Socio:0013"}));
  const qint64 movida = valor(admin, "SELECT idPaloma FROM vuv_contpalomas WHERE NumeroAnilla = 'ESP0002008'").toLongLong();
  EXPECT_TRUE(registro(movida, 19).isEmpty());
  const qint64 nueva = valor(admin, "SELECT idPaloma FROM vuv_contpalomas WHERE NumeroAnilla = 'ESP0002013'").toLongLong();
  EXPECT_EQ(registro(nueva, 19), QStringList({"19|2014-03-07|NULL|NULL|62|0|0|1"}));
  EXPECT_EQ(valor(base->db, "SELECT idPasarelaPaloma FROM Paloma WHERE NAnilla = 'ESP0002013'").toLongLong(), nueva);
  // Unlinked in the register, the moved one takes the row it was found as.
  EXPECT_EQ(valor(base->db, "SELECT idPasarelaPaloma FROM Paloma WHERE NAnilla = 'ESP0002008'").toLongLong(), movida);
}

// The club card's upload of the adult pigeons, the server cutting each
// attempt after the login (every connection killed as it waits on the
// pigeons' table): the one message that says the server was lost, that what
// went up is kept and running again finishes, and below it why, in Spanish
// with the client library's words in brackets; nothing went up.
TEST_F(SubidaAdultas, FichaDeClubServidorPerdido) {
  pruebas::CorteDeEsperas corte(admin, *servidor, QStringLiteral("vuv_contpalomas"));
  const Mensaje m = web::subirPalomasClubFicha(web.get(), base->db, rutaRangos, {"38000"}, "00101", {});
  EXPECT_EQ(corte.terminar(), 4u) << "one cut for each attempt";
  EXPECT_EQ(m.tipo, TipoMensaje::Critico);
  EXPECT_EQ(m.titulo, QStringLiteral("Vindaro"));
  const QString perdida =
      "Se ha perdido la conexión con el servidor de la WEB y no se han actualizado todas las palomas adultas del "
      "club. Lo actualizado se conserva: cuando el servidor responda, vuelva a actualizar las palomas del club y se "
      "actualizarán las que faltan, ninguna dos veces.\nPalomas adultas actualizadas en la WEB: 0 de 4.\n\n";
  EXPECT_TRUE(m.texto.startsWith(perdida)) << m.texto.toStdString();
  const QString causa = m.texto.mid(perdida.size());
  EXPECT_TRUE(causa.contains("se ha cortado la conexión con el servidor en mitad de la operación")) << m.texto.toStdString();
  EXPECT_TRUE(causa.contains("Espere un momento y vuelva a intentarlo.\n(")) << m.texto.toStdString();
  EXPECT_TRUE(causa.endsWith(")")) << m.texto.toStdString();
  EXPECT_EQ(subidas(), QStringList());
}

// A member's pigeons go up in order of year, then ring as the database
// orders it (letters in any case alike, "_" before letters), whatever the
// order they were written in.
TEST_F(SubidaAdultas, EnOrdenDeAnioYAnilla) {
  for (const auto& [anilla, anio] : std::vector<std::pair<QString, int>>{
           {"ESPA000003", 2010}, {"ESP0000002", 2010}, {"ESP_000003", 2010}, {"esp0000001", 2010}, {"ESP0000009", 2009}})
    insertarFila(base->db, "Paloma",
                 {{"NAnilla", anilla}, {"Año", anio}, {"Club", "00101"}, {"Socio", "0016"}, {"Color", "ROJO"}, {"Sexo", true},
                  {"Baja", false}});
  const auto r = adultas("0016", 1);
  ASSERT_TRUE(r.hecho) << r.error.toStdString();
  EXPECT_EQ(progreso, QStringList({"1/5- Paloma Adulta : ESP0000009-2009 del Socio:0016",
                                   "2/5- Paloma Adulta : esp0000001-2010 del Socio:0016",
                                   "3/5- Paloma Adulta : ESP0000002-2010 del Socio:0016",
                                   "4/5- Paloma Adulta : ESP_000003-2010 del Socio:0016",
                                   "5/5- Paloma Adulta : ESPA000003-2010 del Socio:0016"}));
}

// What the club card and the member card tell of an upload of adults that
// ran to its end: how many went up and those left out, why and what sends
// them (the member card's own "done" only when every adult of the member
// went up and nothing was left out; it used to say done with a ring of the
// wrong length left out); a warning when adults were left out, else
// information.
TEST_F(SubidaAdultas, LoQueDicenLasFichas) {
  const QString delAnio = QStringLiteral(
      "el año de los rangos de anillas: no %1 y no %2 con esta orden. Las palomas de ese año suben a la WEB con las "
      "anillas de los rangos del club (\"Actualizar Rango Anillas Web\").");
  const QString unaDelAnio = "1 paloma es de 2014, " + delAnio.arg("es adulta", "sube");
  const QString anillaMala = "1 paloma no se ha actualizado porque su anilla no tiene 10 caracteres: corríjala en la "
                             "ficha de la paloma.";
  const QString sinSocio = "1 paloma no se ha actualizado porque su socio no está en la WEB: actualice antes los "
                           "socios del club (\"Actualizar Web Socios\").";
  struct Caso {
    const char* que;
    const char* socio;  // empty: the club card
    TipoMensaje tipo;
    QString titulo;
    QString texto;
  };
  const Caso casos[] = {
      {"el club", "", TipoMensaje::Aviso, "Vindaro",
       "Se han actualizado 4 palomas adultas en la WEB.\n" + sinSocio + "\n" + anillaMala + "\n2 palomas son de 2014, " +
           delAnio.arg("son adultas", "suben")},
      {"todas las del socio", "0013", TipoMensaje::Informacion, "VINDARO", "Proceso realizado correctamente."},
      {"una anilla corta y una del año", "0012", TipoMensaje::Aviso, "VINDARO",
       "Se han actualizado 2 palomas adultas en la WEB.\n" + anillaMala + "\n" + unaDelAnio},
      {"socio fuera de la web", "0014", TipoMensaje::Aviso, "VINDARO",
       "No se ha actualizado ninguna paloma adulta en la WEB.\n" + sinSocio},
      {"solo una del año", "0016", TipoMensaje::Informacion, "VINDARO",
       "No se ha actualizado ninguna paloma adulta en la WEB.\n" + unaDelAnio},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    escribir(admin, "DELETE FROM vuv_contpalomas");
    web = nuevaConexion();
    const Mensaje m = QString(c.socio).isEmpty()
                          ? web::subirPalomasClubFicha(web.get(), base->db, rutaRangos, {"38000"}, "00101", {})
                          : web::subirPalomasSocioFicha(web.get(), base->db, rutaRangos, {"38000"}, {"00101", c.socio}, {});
    EXPECT_EQ(m.tipo, c.tipo);
    EXPECT_EQ(m.titulo, c.titulo);
    EXPECT_EQ(m.texto, c.texto);
  }
  // The club card says its success once nothing is left out.
  escribir(base->db, "DELETE FROM Paloma WHERE NAnilla IN ('ESP12345', 'ESP0002014', 'ESP0006014', 'ESP0004010')");
  escribir(admin, "DELETE FROM vuv_contpalomas");
  web = nuevaConexion();
  const Mensaje todas = web::subirPalomasClubFicha(web.get(), base->db, rutaRangos, {"38000"}, "00101", {});
  EXPECT_EQ(todas.tipo, TipoMensaje::Informacion);
  EXPECT_EQ(todas.texto, "Proceso de actualización de palomas adultas del club: 00101 en la WEB, realizado con "
                         "éxito.\n\nSe han actualizado 4 palomas adultas en la WEB.");
}

// The count of the ring-range year's pigeons failing after the upload
// (used to be taken for none, and the member card said its success): the
// upload's counts and the failed count with why, in a warning.
TEST_F(SubidaAdultas, CuentaDelAnioQueFallaNoEsExito) {
  const Mensaje m = web::subirPalomasSocioFicha(web.get(), base->db, rutaRangos, {"38000"}, {"00101", "0013"},
                                                [&](const QString&) {
                                                  escribir(base->db, "ALTER TABLE Socio RENAME COLUMN Baja TO BajaAntes");
                                                });
  EXPECT_EQ(m.tipo, TipoMensaje::Aviso);
  EXPECT_TRUE(m.texto.startsWith("Se han actualizado 2 palomas adultas en la WEB.\nNo se han podido contar las "
                                 "palomas de 2014, el año de los rangos de anillas, que no suben con esta orden.\n\n"))
      << m.texto.toStdString();
  EXPECT_TRUE(m.texto.contains("s.Baja")) << m.texto.toStdString();
  EXPECT_EQ(volcar(admin, "SELECT NumeroAnilla FROM vuv_contpalomas ORDER BY NumeroAnilla"),
            QStringList({"ESP0003010", "ESP0003011"}));
}

// A pigeon the web will not take as it is (a colour longer than the web's
// column) is left out and named with why, in Spanish and in the server's
// words; the others go up, in batches or one a batch alike.
TEST_F(SubidaAdultas, PalomaQueLaWebNoAdmiteSeNombraYLasDemasSuben) {
  escribir(base->db, "UPDATE Paloma SET Color = ? WHERE NAnilla = 'ESP0003010'", {QString(61, u'A')});
  const QString causa = "El valor de la columna Color es más largo de lo que admite la base de datos (Data too long "
                        "for column 'Color' at row 1).";
  for (const std::size_t lote : {std::size_t{1}, std::size_t{1000}}) {
    SCOPED_TRACE(lote);
    escribir(admin, "DELETE FROM vuv_contpalomas");
    web = nuevaConexion();
    const auto r = adultas("", lote);
    ASSERT_TRUE(r.hecho) << r.error.toStdString();
    EXPECT_EQ(r.subidas, 3u);
    ASSERT_EQ(r.rechazadas.size(), 1u);
    EXPECT_EQ(r.rechazadas[0].fila, "ESP0003010-2010");
    EXPECT_EQ(r.rechazadas[0].causa, causa);
    EXPECT_EQ(volcar(admin, "SELECT NumeroAnilla FROM vuv_contpalomas ORDER BY NumeroAnilla"),
              QStringList({"ESP0002008", "ESP0002013", "ESP0003011"}));
    EXPECT_EQ(progreso.last(), "5/6- Paloma Adulta : ESP0003011-2011 del Socio:0013");
  }
  escribir(admin, "DELETE FROM vuv_contpalomas");
  web = nuevaConexion();
  const Mensaje m = web::subirPalomasClubFicha(web.get(), base->db, rutaRangos, {"38000"}, "00101", {});
  EXPECT_EQ(m.tipo, TipoMensaje::Aviso);
  EXPECT_TRUE(m.texto.startsWith("Se han actualizado 3 palomas adultas en la WEB.\n")) << m.texto.toStdString();
  EXPECT_TRUE(m.texto.contains("\n1 paloma no se ha actualizado porque la WEB no la admite tal como está: corríjala "
                               "en la ficha de la paloma.\n- ESP0003010-2010: " + causa + "\n"))
      << m.texto.toStdString();

  // With that pigeon the only one left out, the cards say no success all
  // the same (Alt+P on the club card, the member card's upload); the
  // pigeon card's upload of it says it did not go up, and why.
  escribir(base->db, "DELETE FROM Paloma WHERE NAnilla IN ('ESP12345', 'ESP0002014', 'ESP0006014', 'ESP0004010')");
  const QString fuera = "1 paloma no se ha actualizado porque la WEB no la admite tal como está: corríjala en la "
                        "ficha de la paloma.\n- ESP0003010-2010: " + causa;
  web::SubidaPalomaWeb ficha;
  ficha.club = "00101";
  ficha.socio = "0013";
  ficha.tipo = "ESP";
  ficha.serie = "0003010";
  ficha.anio = 2010;
  ficha.color = QString(61, u'A');
  ficha.sexo = 1;
  struct Caso {
    const char* que;
    std::function<std::optional<Mensaje>()> orden;
    TipoMensaje tipo;
    QString titulo;
    QString texto;
  };
  const Caso casos[] = {
      {"el club", [&] { return web::subirPalomasClubFicha(web.get(), base->db, rutaRangos, {"38000"}, "00101", {}); },
       TipoMensaje::Aviso, "Vindaro", "Se han actualizado 3 palomas adultas en la WEB.\n" + fuera},
      {"el socio",
       [&] {
         return web::subirPalomasSocioFicha(web.get(), base->db, rutaRangos, {"38000"}, {"00101", "0013"}, {});
       },
       TipoMensaje::Aviso, "VINDARO", "Se ha actualizado 1 paloma adulta en la WEB.\n" + fuera},
      {"la paloma", [&] { return web::subirPalomaFicha(web.get(), base->db, rutaRangos, {"38000"}, ficha); },
       TipoMensaje::Critico, "", "ERROR: Al actualizar la paloma en la WEB.\n\n" + causa},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    escribir(admin, "DELETE FROM vuv_contpalomas");
    web = nuevaConexion();
    const std::optional<Mensaje> dicho = c.orden();
    ASSERT_TRUE(dicho);
    EXPECT_EQ(dicho->tipo, c.tipo);
    EXPECT_EQ(dicho->titulo, c.titulo);
    EXPECT_EQ(dicho->texto, c.texto);
    EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas WHERE NumeroAnilla = 'ESP0003010'").toInt(), 0);
  }
}

// The web refusing the pigeons: the club card's upload says so in a
// critical box (it used to be an information box), why below its text; the
// member card's too, why after its text; nothing goes up.
TEST_F(SubidaAdultas, RechazoDeLaWeb) {
  escribir(admin, "CREATE TRIGGER rechazar_palomas BEFORE INSERT ON vuv_contpalomas FOR EACH ROW "
                  "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rechazada'");
  const Mensaje club = web::subirPalomasClubFicha(web.get(), base->db, rutaRangos, {"38000"}, "00101", {});
  EXPECT_EQ(club.tipo, TipoMensaje::Critico);
  EXPECT_EQ(club.texto, "ERROR: En Proceso de actualización de palomas adultas del club: 00101 en la WEB.\n"
                        "Palomas adultas actualizadas en la WEB: 0 de 4.\n\nError en la base de datos: rechazada");
  web = nuevaConexion();
  const Mensaje socio =
      web::subirPalomasSocioFicha(web.get(), base->db, rutaRangos, {"38000"}, {"00101", "0012"}, {});
  EXPECT_EQ(socio.tipo, TipoMensaje::Critico);
  EXPECT_EQ(socio.texto, "Ha habido algún error al actualizar las palomas.  ERROR:Error en la base de datos: rechazada");
  EXPECT_EQ(subidas(), QStringList());
}

// One member's run, and the runs with nothing to upload.
TEST_F(SubidaAdultas, DeUnSocioYSinNada) {
  struct Caso {
    const char* que;
    const char* socio;
    bool hecho;
    QStringList anillas;
    long long conexiones;
  };
  const Caso casos[] = {
      {"socio en la web", "0012", true, {"ESP0002008", "ESP0002013"}, 1},
      {"socio fuera de la web", "0014", true, {}, 1},
      {"socio sin adultas", "0016", true, {}, 0},
      {"socio de baja", "0015", true, {}, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    escribir(admin, "DELETE FROM vuv_contpalomas");
    web = nuevaConexion();
    const long long antes = baseWeb->conexionesDelServidor();
    const auto r = adultas(c.socio);
    EXPECT_EQ(r.hecho, c.hecho) << r.error.toStdString();
    EXPECT_EQ(volcar(admin, "SELECT NumeroAnilla FROM vuv_contpalomas ORDER BY NumeroAnilla"), c.anillas);
    EXPECT_EQ(baseWeb->conexionesDelServidor() - antes, c.conexiones);
  }

  // Without a ring year there are no adults: false.
  QFile::remove(rutaRangos);
  EXPECT_FALSE(adultas("0012").hecho);
}

}  // namespace
