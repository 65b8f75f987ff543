// The census a club hands in, put on the web test server: each row under
// its own club and member, refused rows with their log line, the closing
// counts, and a run stopped by the server completed by running it again.

#include "BaseSubidas.h"
#include "web/SubidaCenso.h"

#include <QTemporaryDir>

namespace vindaro::pruebas {
namespace {

using web::PeticionSubidaCenso;
using web::ResultadoSubidaCenso;

class SubidaCenso : public BaseSubidas {
 protected:
  QTemporaryDir dir;
  QString ruta = dir.filePath(QStringLiteral("censo.mdb"));
  std::vector<QString> progreso;

  void SetUp() override {
    BaseSubidas::SetUp();
    if (IsSkipped()) return;
    escribir(admin, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub, nombre) VALUES (18, '00202', 'C.C. Sur')");
    escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion) VALUES "
                    "(41, '0012', 'Pedro', 'Luz', 17), (50, '0001', 'Ana', 'Gil', 18)");
    insertarFila(base->db, "Club", {{"Codigo", "00202"}, {"Nombre", "C.C. Sur"}});
    for (const char* s : {"0012"}) insertarFila(base->db, "Socio", {{"Club", "00101"}, {"Codigo", s}});
  }
  void palomaLocal(const QString& anilla, int anio) {
    insertarFila(base->db, "Paloma", {{"NAnilla", anilla}, {"Año", anio}, {"Club", "00101"}, {"Socio", "0012"}});
  }
  void paloma(const QString& anilla, int anio, int idDireccion, int idSocio, int estado, const QString& color = "Gris") {
    escribir(admin,
             "INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idDireccion, idSocio, Estado, Color, Sexo) "
             "VALUES (?, ?, ?, ?, ?, ?, 1)",
             {anilla, anio, idDireccion, idSocio, estado, color});
  }
  // A census file of the rows given (Club, Codigosocio, Iniciales, Anilla,
  // Anio, Color, Sexo).
  void fichero(const std::vector<QVariantList>& filas) {
    QFile::remove(ruta);
    Conexion db(abrirSqlite(ruta));
    escribir(db.db(), "CREATE TABLE Censo (Club TEXT, Codigosocio TEXT, Iniciales TEXT, Anilla, Anio, Color, Sexo)");
    for (const auto& f : filas) escribir(db.db(), "INSERT INTO Censo VALUES (?, ?, ?, ?, ?, ?, ?)", f);
  }
  ResultadoSubidaCenso subir(bool listaViaje = true, const QString& club = {}, const QString& socio = {},
                             const std::function<void(const QString&)>& aviso = {}) {
    return web::subirCensoWeb(base->db, *web, {"38000"}, PeticionSubidaCenso{ruta, 2014, listaViaje, club, socio},
                              [&](const QString& p) {
                                progreso.push_back(p);
                                if (aviso) aviso(p);
                              });
  }
  QStringList enWeb(const QString& anilla, int anio) {
    return volcar(admin,
                  "SELECT idDireccion, idSocio, Color, Sexo, Estado, Baja, EnListaViaje FROM vuv_contpalomas "
                  "WHERE NumeroAnilla = ? AND anio = ? ORDER BY idPaloma",
                  {anilla, anio});
  }
};

// One file with a row of each kind, the census of 2014 with the flight
// roster option: what each row left on the web, and the log.
TEST_F(SubidaCenso, CadaFilaBajoSuClubYSocioConSuLineaYLosRecuentos) {
  for (int n : {123, 200, 400, 500}) palomaLocal(QStringLiteral("ESP%1").arg(n, 7, 10, QLatin1Char('0')), 2012);
  palomaLocal("ESP0000900", 2013);
  paloma("ESP0000200", 2012, 17, 41, 1);      // already up under 17/41
  paloma("ESP0000300", 2012, 18, 50, 1);      // active with an owner elsewhere
  paloma("ESP0000400", 2012, 18, 0, 1);       // active elsewhere, no owner
  paloma("ESP0000500", 2012, 18, 50, 0);      // not active
  paloma("ESP0000600", 2012, 18, 0, 1);       // two clashes, the first without owner
  paloma("ESP0000600", 2012, 18, 50, 1);
  fichero({{"00101", "12", "ESP", 123, 2012, "Azul", "M"},
           {"00101", "12", "ESP", 200, 2012, "Azul", "M"},
           {"00101", "12", "ESP", 300, 2012, "Azul", "M"},
           {"00101", "12", "ESP", 400, 2012, "Azul", "M"},
           {"00101", "12", "ESP", 500, 2012, "Azul", "M"},
           {"00101", "12", "ESP", 600, 2012, "Azul", "M"},
           {"00999", "12", "ESP", 700, 2012, "Azul", "M"},
           {"00101", "12", "ESP", 124, 2012, "Azul", "M"},   // an adult the register lacks
           {"00101", "12", "ESP", 800, 2014, "Azul", "M"},   // a young bird the register lacks
           {"00101", "12", "ESP", "12a", 2012, "Azul", "M"},
           {"00101", "12", "ESP", 900, 2013, "Azul", " m"},
           {"00101", "12", "ESP", 45, 2014, "Azul", "H"}});
  const ResultadoSubidaCenso r = subir();
  ASSERT_FALSE(r.error);

  const QString arriba = "17|41|Azul|0|1|0|1";
  struct Caso {
    const char* anilla;
    int anio;
    QStringList web;
  };
  const std::vector<Caso> casos = {
      {"ESP0000123", 2012, {arriba}},
      {"ESP0000200", 2012, {arriba}},                               // updated, not added
      {"ESP0000300", 2012, {"18|50|Gris|1|1|0|0"}},                 // untouched
      {"ESP0000400", 2012, {arriba}},
      {"ESP0000500", 2012, {arriba}},
      {"ESP0000600", 2012, {"18|0|Gris|1|1|0|0", "18|50|Gris|1|1|0|0"}},
      {"ESP0000700", 2012, {}},
      {"ESP0000124", 2012, {}},
      {"ESP0000800", 2014, {arriba}},
      {"ESP0000900", 2013, {arriba}},                               // " m" a male
      {"ESP0000045", 2014, {"17|41|Azul|1|1|0|1"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.anilla);
    EXPECT_EQ(enWeb(c.anilla, c.anio), c.web);
  }
  // Adult and young categories; the local pigeon of 00101 linked.
  const auto id = [&](const char* a, int anio) {
    return valor(admin, "SELECT idPaloma FROM vuv_contpalomas WHERE NumeroAnilla = ? AND anio = ?", {a, anio}).toLongLong();
  };
  EXPECT_EQ(registro(id("ESP0000123", 2012), 19), QStringList({"19|2014-03-07|NULL|NULL|62|0|0|1"}));
  EXPECT_EQ(registro(id("ESP0000800", 2014), 19), QStringList({"19|2014-03-07|NULL|NULL|60|0|0|1"}));
  EXPECT_EQ(valor(base->db, "SELECT idPasarelaPaloma FROM Paloma WHERE NAnilla = 'ESP0000123' AND Año = 2012").toLongLong(),
            id("ESP0000123", 2012));

  EXPECT_EQ(r.lineas,
            (std::vector<QString>{
                "Fila 10: valor no válido en Anilla: 12a",
                "La paloma ESP0000300-2012 no se ha podido actualizar está en el censo del Club: C.C. Sur - Socio:Ana Gil",
                "La paloma ESP0000600-2012 no se ha podido actualizar está en el censo del Club: C.C. Sur - Socio:Ana Gil",
                "No se encuentra el club 00999 y el socio 12",
                "La paloma ESP0000124-2012 no esta en base de datos Federativa.",
            }));
  // The first cause named in the box, as the log's first line.
  EXPECT_EQ(r.mensaje(), "Traspaso realizado con errores: Fila 10: valor no válido en Anilla: 12a\nPalomas subidas: 7. "
                         "Rechazadas: 4. No válidas: 1. Fallidas: 0. Omitidas: 0.");
  EXPECT_EQ(progreso.front(), "00101-12-ESP0000123");
  EXPECT_EQ(progreso.back(), "00101-12-ESP0000045");
}

// Without the flight roster option an adult the register lacks goes up;
// the console's club leaves the other clubs' rows skipped.
TEST_F(SubidaCenso, ElClubDeLaConsolaOmiteLasFilasDeOtros) {
  fichero({{"00101", "12", "ESP", 124, 2012, "Azul", "M"}, {"00202", "1", "ESP", 125, 2012, "Azul", "M"}});
  const ResultadoSubidaCenso r = subir(false, " 00101 ");
  EXPECT_TRUE(r.lineas.empty());
  EXPECT_EQ(r.mensaje(), "Traspaso realizado con éxito\nPalomas subidas: 1. Rechazadas: 0. No válidas: 0. "
                         "Fallidas: 0. Omitidas: 1.");
  EXPECT_EQ(enWeb("ESP0000124", 2012), QStringList({"17|41|Azul|0|1|0|1"}));
  EXPECT_TRUE(enWeb("ESP0000125", 2012).isEmpty());
}

// Nothing to work, or a file refused: no connection is opened.
TEST_F(SubidaCenso, SinFilasOConElFicheroRechazadoNoSeConecta) {
  fichero({});
  ResultadoSubidaCenso r = subir();
  EXPECT_FALSE(r.error);
  EXPECT_EQ(r.mensaje(), "Traspaso realizado con éxito\nPalomas subidas: 0. Rechazadas: 0. No válidas: 0. "
                         "Fallidas: 0. Omitidas: 0.");
  EXPECT_FALSE(web->abierta());
  QFile::remove(ruta);
  r = subir();
  ASSERT_TRUE(r.error);
  EXPECT_TRUE(r.error->startsWith("El fichero de censo no se puede leer: "));
  EXPECT_FALSE(web->abierta());
  r = web::subirCensoWeb(base->db, *web, {"38000"}, PeticionSubidaCenso{ruta, 0, false, {}, {}});
  EXPECT_EQ(r.error, web::kFaltaAnioCenso);
}

// Nothing went up: the closing text says so and names the first cause
// when the web refused every row (their club not on the web); never
// "realizado".
TEST_F(SubidaCenso, NadaSubidoLoDiceConLaPrimeraCausa) {
  fichero({{"00999", "12", "ESP", 1, 2014, "Azul", "M"}, {"00998", "3", "ESP", 2, 2014, "Azul", "M"}});
  ResultadoSubidaCenso r = subir();
  EXPECT_EQ(r.mensaje(), "No se ha subido ninguna paloma a la WEB: No se encuentra el club 00999 y el socio 12\n"
                         "Palomas subidas: 0. Rechazadas: 2. No válidas: 0. Fallidas: 0. Omitidas: 0.");
}

// The server down from the start: no row was tried, so none failed and
// the run stopped at none. The stop is the connection's error, with its
// cause, and every row to be worked is not tried: of the five rows, the
// not valid one and the other club's are counted as such, the three of
// club 00101 "Sin intentar".
TEST_F(SubidaCenso, ServidorNuncaAlcanzadoNoIntentaNingunaFila) {
  fichero({{"00101", "12", "ESP", 1, 2014, "Azul", "M"},
           {"00101", "12", "ESP", 2, 2014, "Azul", "M"},
           {"00101", "12", "ESP", "x", 2014, "Azul", "M"},
           {"00202", "1", "ESP", 4, 2014, "Azul", "M"},
           {"00101", "12", "ESP", 5, 2014, "Azul", "M"}});
  parar();
  web = nuevaConexion();
  const ResultadoSubidaCenso r = subir(true, "00101");
  restaurar();
  EXPECT_TRUE(r.sinConexion);
  EXPECT_EQ(r.subidas + r.rechazadas + r.fallidas, 0);
  EXPECT_EQ(r.noValidas, 1);
  EXPECT_EQ(r.omitidas, 1);
  EXPECT_EQ(r.sinIntentar, 3);
  ASSERT_EQ(r.lineas.size(), 2u);
  EXPECT_EQ(r.lineas[0], "Fila 3: valor no válido en Anilla: x");
  EXPECT_EQ(r.lineas[1], r.parada);
  EXPECT_TRUE(r.parada.startsWith("Error al establecer la conexión con la WEB. Inténtelo más tarde.\n\n"))
      << r.parada.toStdString();
  EXPECT_TRUE(r.parada.contains("No se ha podido conectar con el servidor por el socket ")) << r.parada.toStdString();
  EXPECT_TRUE(r.conErrores());
  EXPECT_EQ(r.mensaje(), r.parada +
                             "\nPalomas subidas: 0. Rechazadas: 0. No válidas: 1. Fallidas: 0. Omitidas: 1. Sin "
                             "intentar: 3.\nRepita la subida para completarla: las palomas ya subidas se actualizan "
                             "de nuevo.");
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas").toInt(), 0);
}

// A server that refuses the connection: the account's password, a
// database that is not there, one the account may not use, or a TLS
// handshake refused (no authority given, and none of the system's signed
// the server's certificate). No row was tried: nothing failed and the run
// stopped at no pigeon; the stop is the connection's error with the
// Spanish cause the connection gives, every row to be worked not tried,
// and no advice to repeat the upload, which mends none of them.
struct CasoRechazo {
  const char* nombre;
  const char* clave;  // null: the right one
  const char* base;   // null: the test's
  bool cifrado;       // to the fixture's TLS server, encrypted
  const char* causa;  // the cause's Spanish words, as the connection gives them
};

class SubidaCensoRechazada : public SubidaCenso, public ::testing::WithParamInterface<CasoRechazo> {
 protected:
  static void SetUpTestSuite() {
    if (servidorDePruebas()) tls = std::make_unique<ServidorTlsDeLasPruebas>("VINDARO_WEB_TLS", nullptr);
  }
  static void TearDownTestSuite() { tls.reset(); }
  static inline std::unique_ptr<ServidorTlsDeLasPruebas> tls;
};

TEST_P(SubidaCensoRechazada, NingunaFilaIntentada) {
  const CasoRechazo& c = GetParam();
  fichero({{"00101", "12", "ESP", 1, 2014, "Azul", "M"},
           {"00101", "12", "ESP", 2, 2014, "Azul", "M"},
           {"00101", "12", "ESP", "x", 2014, "Azul", "M"},
           {"00202", "1", "ESP", 4, 2014, "Azul", "M"},
           {"00101", "12", "ESP", 5, 2014, "Azul", "M"}});
  DatosServidor d = *servidor;
  if (c.cifrado) {
    ASSERT_TRUE(tls->listo()) << tls->salida().toStdString();
    d = tls->cifrada();
    d.certificadoCA.clear();
  }
  if (c.clave) d.clave = QString::fromUtf8(c.clave);
  if (c.base) d.base = QString::fromUtf8(c.base);
  web = std::make_unique<web::ConexionWeb>(d, reintentosBreves());
  const ResultadoSubidaCenso r = subir(true, "00101");
  EXPECT_TRUE(r.sinConexion);
  EXPECT_EQ(r.subidas + r.rechazadas + r.fallidas, 0);
  EXPECT_EQ(r.noValidas, 1);
  EXPECT_EQ(r.omitidas, 1);
  EXPECT_EQ(r.sinIntentar, 3);
  EXPECT_TRUE(progreso.empty());
  ASSERT_EQ(r.lineas.size(), 2u);
  EXPECT_EQ(r.lineas[0], "Fila 3: valor no válido en Anilla: x");
  EXPECT_EQ(r.lineas[1], r.parada);
  EXPECT_TRUE(r.parada.startsWith("Error al establecer la conexión con la WEB.\n\n")) << r.parada.toStdString();
  EXPECT_TRUE(r.parada.contains(QString::fromUtf8(c.causa))) << r.parada.toStdString();
  EXPECT_FALSE(r.parada.contains("en la paloma")) << r.parada.toStdString();
  EXPECT_TRUE(r.conErrores());
  EXPECT_EQ(r.mensaje(), r.parada + "\nPalomas subidas: 0. Rechazadas: 0. No válidas: 1. Fallidas: 0. Omitidas: 1. "
                                    "Sin intentar: 3.");
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas").toInt(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, SubidaCensoRechazada,
    ::testing::Values(
        CasoRechazo{"ClaveIncorrecta", "otra-clave-7731", nullptr, false,
                    "El servidor no acepta el usuario vindaro con esa contraseña. Revise el usuario y la contraseña"},
        CasoRechazo{"BaseQueNoExiste", nullptr, "vindaro_web_que_no_existe", false,
                    "No existe la base de datos vindaro_web_que_no_existe en ese servidor. Compruebe"},
        CasoRechazo{"BaseSinPermiso", nullptr, "otra_base", false,
                    "No existe la base de datos otra_base en ese servidor, o el usuario vindaro no tiene permiso "
                    "para usarla."},
        CasoRechazo{"CertificadoSinAutoridad", nullptr, nullptr, true,
                    "El certificado del servidor no está firmado por ninguna de las autoridades de certificación "
                    "del sistema"}),
    [](const auto& i) { return std::string(i.param.nombre); });

// A pigeon that went up and whose local link the main database refuses:
// the run stops after it, the pigeon counted up (it is on the web), never
// failed, the row after it not tried, and the closing text a stop, never
// "realizado con éxito". Run again with the link allowed, both are up
// once and linked.
TEST_F(SubidaCenso, EnlaceLocalRechazadoTrasSubirDetieneSinFallarLaPaloma) {
  palomaLocal("ESP0000001", 2014);
  palomaLocal("ESP0000002", 2014);
  ejecutar(base->db, "CREATE TRIGGER enlace_rechazado BEFORE UPDATE OF idPasarelaPaloma ON Paloma "
                     "WHEN NEW.NAnilla = 'ESP0000001' BEGIN SELECT RAISE(ABORT, 'enlace rechazado'); END");
  fichero({{"00101", "12", "ESP", 1, 2014, "Azul", "M"}, {"00101", "12", "ESP", 2, 2014, "Azul", "M"}});
  ResultadoSubidaCenso r = subir();
  EXPECT_EQ(r.subidas, 1);
  EXPECT_EQ(r.fallidas, 0);
  EXPECT_EQ(r.sinIntentar, 1);
  EXPECT_FALSE(r.sinConexion);
  ASSERT_EQ(r.lineas.size(), 1u);
  EXPECT_TRUE(r.lineas[0].startsWith("La subida se ha detenido tras la paloma ESP0000001-2014, que se ha subido sin "
                                     "enlazarla en la base de datos: "))
      << r.lineas[0].toStdString();
  EXPECT_TRUE(r.lineas[0].contains("enlace rechazado")) << r.lineas[0].toStdString();
  EXPECT_TRUE(r.conErrores());
  EXPECT_EQ(r.mensaje(), "Traspaso sin terminar: " + r.lineas[0] +
                             "\nPalomas subidas: 1. Rechazadas: 0. No válidas: 0. Fallidas: 0. Omitidas: 0. Sin "
                             "intentar: 1.\nRepita la subida para completarla: las palomas ya subidas se actualizan "
                             "de nuevo.");
  EXPECT_EQ(volcar(admin, "SELECT NumeroAnilla FROM vuv_contpalomas ORDER BY NumeroAnilla"),
            QStringList{"ESP0000001"});

  ejecutar(base->db, "DROP TRIGGER enlace_rechazado");
  web = nuevaConexion();
  r = subir();
  EXPECT_EQ(r.mensaje(), "Traspaso realizado con éxito\nPalomas subidas: 2. Rechazadas: 0. No válidas: 0. "
                         "Fallidas: 0. Omitidas: 0.");
  QHash<QString, qlonglong> ids;
  for (const Fila& p : filas(admin, "SELECT NumeroAnilla, idPaloma FROM vuv_contpalomas"))
    ids.insert(p.value("NumeroAnilla").toString(), p.value("idPaloma").toLongLong());
  EXPECT_EQ(ids.size(), 2);
  for (const Fila& p : filas(base->db, "SELECT NAnilla, idPasarelaPaloma FROM Paloma"))
    EXPECT_EQ(p.value("idPasarelaPaloma").toLongLong(), ids.value(p.value("NAnilla").toString(), -1))
        << p.value("NAnilla").toString().toStdString();
}

// The server stops in the middle: the run stops there and says so, the
// row it stopped at failed, the rows after it counted as not tried (they
// used to be counted failed, the stop unsaid); run again after the
// restart, every ring is up once.
TEST_F(SubidaCenso, UnaParadaDelServidorSeCompletaAlRepetir) {
  std::vector<QVariantList> filas;
  for (int n = 1; n <= 8; ++n) filas.push_back({"00101", "12", "ESP", n, 2014, "Azul", "M"});
  filas.push_back({"00202", "1", "ESP", 9, 2014, "Azul", "M"});  // another club's: skipped, never failed
  fichero(filas);
  ResultadoSubidaCenso r = subir(true, "00101", {}, [&](const QString& p) {
    if (p == "00101-12-ESP0000005") parar();
  });
  restaurar();
  EXPECT_EQ(r.subidas, 4);
  EXPECT_EQ(r.fallidas, 1);
  EXPECT_EQ(r.sinIntentar, 3);
  EXPECT_EQ(r.omitidas, 1);
  ASSERT_EQ(r.lineas.size(), 1u);
  EXPECT_TRUE(r.lineas[0].startsWith("La subida se ha detenido en la paloma ESP0000005-2014, que no se ha subido: "))
      << r.lineas[0].toStdString();
  EXPECT_EQ(r.mensaje(), "Traspaso sin terminar: " + r.lineas[0] +
                             "\nPalomas subidas: 4. Rechazadas: 0. No válidas: 0. Fallidas: 1. Omitidas: 1. Sin "
                             "intentar: 3.\nRepita la subida para completarla: las palomas ya subidas se actualizan "
                             "de nuevo.");
  EXPECT_EQ(progreso.back(), "00101-12-ESP0000005");
  web = nuevaConexion();
  progreso.clear();
  r = subir(true, "00101");
  EXPECT_EQ(r.mensaje(), "Traspaso realizado con éxito\nPalomas subidas: 8. Rechazadas: 0. No válidas: 0. "
                         "Fallidas: 0. Omitidas: 1.");
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas").toInt(), 8);
  EXPECT_EQ(valor(admin, "SELECT COUNT(DISTINCT NumeroAnilla) FROM vuv_contpalomas").toInt(), 8);
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_ppalcontenidos WHERE idTipoContenido = 19").toInt(), 8);
}

// A pigeon the web will not take as it is (its colour longer than the
// web's column, here narrower than the file's limit) is refused, its line
// saying why in Spanish and in the server's words, and the rows after it
// go up (it used to stop the run, the rows never tried counted failed).
TEST_F(SubidaCenso, PalomaQueLaWebNoAdmiteSeNombraYLasDemasSuben) {
  escribir(admin, "ALTER TABLE vuv_contpalomas MODIFY Color VARCHAR(10) NULL");
  fichero({{"00101", "12", "ESP", 1, 2014, "Azul", "M"},
           {"00101", "12", "ESP", 2, 2014, "Azul celeste claro", "M"},
           {"00101", "12", "ESP", 3, 2014, "Gris", "H"}});
  const ResultadoSubidaCenso r = subir(false);
  const QString linea = "La paloma ESP0000002-2014 no se ha subido porque la WEB no la admite tal como está: El valor "
                        "de la columna Color es más largo de lo que admite la base de datos (Data too long for column "
                        "'Color' at row 1).";
  EXPECT_EQ(r.lineas, std::vector<QString>{linea});
  EXPECT_EQ(r.mensaje(), "Traspaso realizado con errores: " + linea +
                             "\nPalomas subidas: 2. Rechazadas: 1. No válidas: 0. Fallidas: 0. Omitidas: 0.");
  EXPECT_EQ(volcar(admin, "SELECT NumeroAnilla, Color FROM vuv_contpalomas ORDER BY NumeroAnilla"),
            QStringList({"ESP0000001|Azul", "ESP0000003|Gris"}));
}

// A file of 400 rows on a server of the test's own, stopped once the 200th
// pigeon is up: the run says its stop, with its counts; after the restart
// the same run again ends well, and each ring is on the web once, with one
// content row and one young-bird category row, and linked locally.
TEST(SubidaCensoServidorPropio, ParadaTrasLaFila200SeCompletaAlRepetir) {
  if (!servidorDePruebas()) GTEST_SKIP() << kSinServidor;
  ServidorPropio servidor;
  ASSERT_TRUE(servidor.listo()) << servidor.salida().toStdString();
  {
    Conexion w(abrirMysql(servidor.local()));
    cargarEsquemaWeb(w);
    escribirClubWeb17(w);
    escribir(w, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion) "
                "VALUES (41, '0012', 'Pedro', 'Luz', 17)");
  }
  fixtures::BaseTemporal base;
  insertarFila(base.db, "Club", {{"Codigo", "00101"}, {"Nombre", "C.C. ALTAMAR"}});
  insertarFila(base.db, "Socio", {{"Club", "00101"}, {"Codigo", "0012"}});
  QTemporaryDir dir;
  const QString ruta = dir.filePath(QStringLiteral("censo.mdb"));
  {
    Conexion db(abrirSqlite(ruta));
    escribir(db.db(), "CREATE TABLE Censo (Club TEXT, Codigosocio TEXT, Iniciales TEXT, Anilla, Anio, Color, Sexo)");
    Transaccion t(db.db());
    for (int n = 1; n <= 400; ++n) {
      escribir(db.db(), "INSERT INTO Censo VALUES ('00101', '12', 'ESP', ?, 2014, 'Azul', 'H')", {n});
      insertarFila(base.db, "Paloma",
                   {{"NAnilla", QStringLiteral("ESP%1").arg(n, 7, 10, QLatin1Char('0'))}, {"Año", 2014},
                    {"Club", "00101"}, {"Socio", "0012"}});
    }
    t.confirmar();
  }
  FijarHoy([] { return kHoyWeb; });
  const PeticionSubidaCenso peticion{ruta, 2014, true, {}, {}};

  int avisos = 0;
  bool detenido = false;
  ResultadoSubidaCenso r;
  {
    web::ConexionWeb conexion(servidor.local(), reintentosBreves());
    // Told before each row: the 201st is told once 200 are up.
    r = web::subirCensoWeb(base.db, conexion, {"38000"}, peticion, [&](const QString&) {
      if (++avisos == 201) detenido = servidor.detener();
    });
  }
  ASSERT_TRUE(detenido) << servidor.salida().toStdString();
  ASSERT_EQ(r.lineas.size(), 1u);
  EXPECT_EQ(r.mensaje(), "Traspaso sin terminar: " + r.lineas[0] +
                             "\nPalomas subidas: 200. Rechazadas: 0. No válidas: 0. Fallidas: 1. Omitidas: 0. Sin "
                             "intentar: 199.\nRepita la subida para completarla: las palomas ya subidas se "
                             "actualizan de nuevo.");
  EXPECT_TRUE(r.lineas[0].startsWith("La subida se ha detenido en la paloma ESP0000201-2014, que no se ha subido: "))
      << r.lineas[0].toStdString();
  ASSERT_TRUE(servidor.reanudar()) << servidor.salida().toStdString();
  {
    Conexion w(abrirMysql(servidor.local()));
    EXPECT_EQ(valor(w, "SELECT COUNT(*) FROM vuv_contpalomas").toInt(), 200);
  }

  {
    web::ConexionWeb conexion(servidor.local(), reintentosBreves());
    r = web::subirCensoWeb(base.db, conexion, {"38000"}, peticion);
  }
  EXPECT_EQ(r.mensaje(), "Traspaso realizado con éxito\nPalomas subidas: 400. Rechazadas: 0. No válidas: 0. "
                         "Fallidas: 0. Omitidas: 0.");
  EXPECT_TRUE(r.lineas.empty());

  Conexion w(abrirMysql(servidor.local()));
  // "rows|distinct rings|with one content row|with one category-60 row"
  const Fila f = fila(w,
                      "SELECT COUNT(*) AS filas, COUNT(DISTINCT p.NumeroAnilla) AS anillas, "
                      "SUM((SELECT COUNT(*) FROM vuv_ppalcontenidos c WHERE c.idTablaContenido = p.idPaloma "
                      "AND c.idTipoContenido = 19) = 1) AS contenidos, "
                      "SUM((SELECT COUNT(*) FROM vuv_ppalcontenidos c JOIN vuv_ppalcatcontenidos k "
                      "ON k.idContenido = c.idContenido WHERE c.idTablaContenido = p.idPaloma "
                      "AND c.idTipoContenido = 19 AND k.idCategoria = 60) = 1) AS categorias "
                      "FROM vuv_contpalomas p WHERE p.anio = 2014 AND p.idDireccion = 17 AND p.idSocio = 41");
  EXPECT_EQ(QStringList({f.value("filas").toString(), f.value("anillas").toString(), f.value("contenidos").toString(),
                         f.value("categorias").toString()})
                .join('|'),
            "400|400|400|400");
  EXPECT_EQ(valor(w, "SELECT COUNT(*) FROM vuv_ppalcontenidos").toInt(), 400);
  EXPECT_EQ(valor(w, "SELECT COUNT(*) FROM vuv_ppalcatcontenidos").toInt(), 400);
  // Every local pigeon is linked to its own web row.
  QHash<QString, qlonglong> ids;
  for (const Fila& p : filas(w, "SELECT NumeroAnilla, idPaloma FROM vuv_contpalomas"))
    ids.insert(p.value("NumeroAnilla").toString(), p.value("idPaloma").toLongLong());
  int enlazadas = 0;
  for (const Fila& p : filas(base.db, "SELECT NAnilla, idPasarelaPaloma FROM Paloma"))
    if (ids.value(p.value("NAnilla").toString(), -1) == p.value("idPasarelaPaloma").toLongLong()) ++enlazadas;
  EXPECT_EQ(enlazadas, 400);
  FijarHoy({});
}

}  // namespace
}  // namespace vindaro::pruebas
