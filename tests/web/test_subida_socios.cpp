// Members to the web database: a new member with his registry and link, a
// member already there brought up to date, the club's web id looked up,
// refusals; the club's active members on one connection, stopped by the
// first that fails, and a run cut by a stopped server finished by running
// it again, the club card's run telling a lost server as such.

#include "BaseSubidas.h"
#include "pigeontools/RangosAnillas.h"
#include "web/ComandosFichas.h"
#include "web/SubidaSocios.h"


#include <QSqlQuery>
#include <QSqlRecord>

using namespace vindaro;
using namespace vindaro::pruebas;

namespace {

class SubidaSocio : public BaseSubidas {
 protected:
  void socio(const QString& codigo, const QString& nombre, bool baja = false) {
    insertarFila(base->db, "Socio",
                 {{"Club", "00101"}, {"Codigo", codigo}, {"Nombre", nombre}, {"Apellidos", "Ruiz"}, {"Baja", baja ? 1 : 0},
                  {"DNI", "1Z"}, {"Licencia", "7"}});
  }
  QStringList webSocio(const QString& codigo) {
    return volcar(admin,
                  "SELECT Codigo, Nombre, Apellidos, idDireccion, Baja, NIF, Licencia FROM vuv_contsocios "
                  "WHERE Codigo = ? ORDER BY idSocio",
                  {codigo});
  }
  qint64 idWeb(const QString& codigo) {
    return valor(admin, "SELECT idSocio FROM vuv_contsocios WHERE Codigo = ?", {codigo}).toLongLong();
  }
  QVariant enlace(const QString& codigo) {
    return valor(base->db, "SELECT idPasarelaSocio FROM Socio WHERE Club = '00101' AND Codigo = ?", {codigo});
  }
};

// A new withdrawn member goes up with his names as stored, identity number
// and licence trimmed, his registry and his link; uploaded again after a
// change, the web keeps its names and gets the club, code, trimmed identity
// number and the licence as stored, with nothing registered again.
TEST_F(SubidaSocio, NuevoYLuegoActualizado) {
  insertarFila(base->db, "Socio",
               {{"Club", "00101"}, {"Codigo", "0012"}, {"Nombre", "Pedro"}, {"Apellidos", "Peña Ruiz"}, {"Baja", 1},
                {"DNI", " 1234Z "}, {"Licencia", " 77 "}});
  std::int64_t club = 17;
  ASSERT_TRUE(subida(web::subirSocioWeb(*web, base->db, {"00101", "0012"}, club)));
  EXPECT_EQ(webSocio("0012"), QStringList({"0012|Pedro|Peña Ruiz|17|1|1234Z|77"}));
  const qint64 id = idWeb("0012");
  EXPECT_EQ(enlace("0012").toLongLong(), id);
  EXPECT_EQ(registro(id, 18), QStringList({"18|2014-03-07|NULL|NULL|61|0|0|1"}));

  escribir(base->db, "UPDATE Socio SET Nombre = 'Juan', Apellidos = 'Muñoz Ávila', DNI = ' 99''9X ', Licencia = ' 78 ' "
                     "WHERE Codigo = '0012'");
  ASSERT_TRUE(subida(web::subirSocioWeb(*web, base->db, {"00101", "0012"}, club)));
  EXPECT_EQ(webSocio("0012"), QStringList({"0012|Pedro|Peña Ruiz|17|1|99'9X| 78 "}));
  EXPECT_EQ(registro(id, 18).size(), 1);
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_ppalcatcontenidos").toInt(), 1);
}

// The club's web id given as 0 is looked up (the kept one, else the web's)
// and handed back; a club known nowhere fails with nothing written; a
// member not in the main database is done with nothing written.
TEST_F(SubidaSocio, ClubYSocioBuscados) {
  socio("0012", "Pedro");
  struct Caso {
    const char* nombre;
    const char* clubLocal;  // Club.idPasarelaClub; nullptr: Null
    bool clubEnWeb;
    const char* codigo;
    bool hecho;
    std::int64_t clubDevuelto;
    int socios;  // web members afterwards
  };
  const Caso casos[] = {
      {"club guardado", "17", false, "0012", true, 17, 1},
      {"club en la web", nullptr, true, "0012", true, 17, 1},
      {"club a cero en la web", "0", true, "0012", true, 17, 1},
      {"club en ninguna parte", nullptr, false, "0012", false, 0, 0},
      {"socio inexistente", "17", true, "9999", true, 0, 0},
      {"código con comilla", "17", true, "00'12", true, 0, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    cargarEsquemaWeb(admin);
    if (c.clubEnWeb) escribir(admin, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub) VALUES (17, '00101')");
    escribir(base->db, "UPDATE Club SET idPasarelaClub = ?", {c.clubLocal ? QVariant(c.clubLocal) : QVariant()});
    escribir(base->db, "UPDATE Socio SET idPasarelaSocio = NULL");
    std::int64_t club = 0;
    EXPECT_EQ(web::subirSocioWeb(*web, base->db, {"00101", c.codigo}, club).hecho, c.hecho);
    if (c.socios || !c.hecho) {
      EXPECT_EQ(club, c.clubDevuelto);
    }
    EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contsocios").toInt(), c.socios);
    EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_ppalcontenidos").toInt(), c.socios);
    EXPECT_EQ(enlace("0012").toLongLong(), c.socios ? idWeb("0012") : 0);
  }
}

class SubidaSociosClub : public SubidaSocio {
 protected:
  QStringList avisos;
  web::ResultadoSubida subirClub(const QString& club = "00101") {
    std::int64_t id = 17;
    return web::subirSociosClubWeb(*web, base->db, id, club, [&](const QString& t) { avisos << t; });
  }
};

// The active members go up in code order on the run's one connection, each
// told as it goes; the withdrawn member is left out.
TEST_F(SubidaSociosClub, ActivosEnUnaConexion) {
  socio("0003", "C");
  socio("0001", "A");
  socio("0004", "D", true);
  socio("0002", "B");
  const long long antes = baseWeb->conexionesDelServidor();
  ASSERT_TRUE(subida(subirClub()));
  EXPECT_EQ(baseWeb->conexionesDelServidor() - antes, 1);
  EXPECT_EQ(avisos, QStringList({"1/3 - Socio insertado: 0001", "2/3 - Socio insertado: 0002",
                                 "3/3 - Socio insertado: 0003"}));
  EXPECT_EQ(volcar(admin, "SELECT Codigo FROM vuv_contsocios ORDER BY Codigo"), QStringList({"0001", "0002", "0003"}));
  EXPECT_TRUE(enlace("0004").isNull());
}

// A club without active members is done, with nothing told.
TEST_F(SubidaSociosClub, SinSociosActivos) {
  socio("0001", "A", true);
  EXPECT_TRUE(subirClub().hecho);
  EXPECT_TRUE(avisos.isEmpty());
}

// The web refusing the second member stops the run there: the first stays
// up, only it is told, the reason comes back.
TEST_F(SubidaSociosClub, ElSegundoRechazado) {
  socio("0001", "A");
  socio("0002", "B");
  socio("0003", "C");
  escribir(admin,
           "CREATE TRIGGER rechazo_0002 BEFORE INSERT ON vuv_contsocios FOR EACH ROW "
           "IF NEW.Codigo = '0002' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'socio rechazado'; END IF");
  const web::ResultadoSubida r = subirClub();
  EXPECT_FALSE(r.hecho);
  EXPECT_TRUE(r.error.contains("socio rechazado")) << r.error.toStdString();
  EXPECT_EQ(avisos, QStringList({"1/3 - Socio insertado: 0001"}));
  EXPECT_EQ(volcar(admin, "SELECT Codigo FROM vuv_contsocios"), QStringList({"0001"}));
}

// The server stopping after the second of five members: the run fails,
// the first two are up with their registry, nothing of the third; run
// again once the server is back, all five are up once, each registered
// once and linked to his web row.
TEST_F(SubidaSociosClub, ServidorParadoYRepetido) {
  for (const char* c : {"0001", "0002", "0003", "0004", "0005"}) socio(c, c);
  std::int64_t id = 17;
  const web::ResultadoSubida r = web::subirSociosClubWeb(*web, base->db, id, "00101", [&](const QString& t) {
    avisos << t;
    if (t.startsWith("2/5")) parar();
  });
  EXPECT_FALSE(r.hecho);
  EXPECT_FALSE(r.error.contains(servidor->clave));
  restaurar();
  EXPECT_EQ(volcar(admin, "SELECT Codigo FROM vuv_contsocios ORDER BY Codigo"), QStringList({"0001", "0002"}));
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_ppalcontenidos").toInt(), 2);
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_ppalcatcontenidos").toInt(), 2);
  EXPECT_TRUE(enlace("0003").isNull());

  web = nuevaConexion();
  ASSERT_TRUE(subida(subirClub()));
  EXPECT_EQ(volcar(admin, "SELECT Codigo FROM vuv_contsocios ORDER BY Codigo"),
            QStringList({"0001", "0002", "0003", "0004", "0005"}));
  EXPECT_EQ(volcar(admin,
                   "SELECT COUNT(DISTINCT c.idContenido), COUNT(k.idContenido) FROM vuv_ppalcontenidos c "
                   "JOIN vuv_ppalcatcontenidos k ON k.idContenido = c.idContenido WHERE c.idTipoContenido = 18"),
            QStringList({"5|5"}));
  for (const char* c : {"0001", "0002", "0003", "0004", "0005"}) EXPECT_EQ(enlace(c).toLongLong(), idWeb(c)) << c;
}

// The club card's upload of five members, the server going away after the
// second: the run ends after the third member's attempts alone (its unit
// tried four times, the last unit of the run; a later member's would have
// been refused without an attempt), with the one message that says the
// server was lost and that running again finishes, why below it; run again once the
// server is back, the five are up, none twice.
TEST_F(SubidaSociosClub, FichaDeClubServidorPerdido) {
  for (const char* c : {"0001", "0002", "0003", "0004", "0005"}) socio(c, c);
  const QString rutaRangos = anillas::rutaRangosAnillas(base->dir.path());
  {
    const Conexion db(anillas::abrirRangosAnillas(rutaRangos));
    anillas::tablaRangoAnillas().guardar(db, {"00101", 2014, "ESP", 1, 100, false});
  }
  web = nuevaConexion();
  const std::optional<Mensaje> m = web::subirSociosClubFicha(web.get(), base->db, rutaRangos, "00101", [&](const QString& t) {
    avisos << t;
    if (t.startsWith("2/5")) parar();
  });
  const int intentos = web->intentos();
  const bool perdido = web->servidorPerdido();
  restaurar();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->tipo, TipoMensaje::Critico);
  EXPECT_EQ(m->titulo, QStringLiteral("Vindaro"));
  // How many went up before the loss, then the connection's own cause
  // below: the server's socket named.
  const QString perdida =
      "Se ha perdido la conexión con el servidor de la WEB y no se han actualizado todos los socios del club. Lo "
      "actualizado se conserva: cuando el servidor responda, vuelva a actualizar los socios del club y se "
      "actualizarán los que faltan, ninguno dos veces.\nSocios actualizados en la WEB: 2 de 5.\n\n";
  EXPECT_TRUE(m->texto.startsWith(perdida)) << m->texto.toStdString();
  EXPECT_TRUE(m->texto.contains("No se ha podido conectar con el servidor por el socket " + servidor->socket +
                                ". Compruebe que el servidor está en marcha. ("))
      << m->texto.toStdString();
  EXPECT_TRUE(perdido);
  EXPECT_EQ(intentos, 1 + reintentosBreves().veces) << "the lost member's unit was not the run's last";
  EXPECT_EQ(avisos, QStringList({"1/5 - Socio insertado: 0001", "2/5 - Socio insertado: 0002"}));
  EXPECT_EQ(volcar(admin, "SELECT Codigo FROM vuv_contsocios ORDER BY Codigo"), QStringList({"0001", "0002"}));

  web = nuevaConexion();
  avisos.clear();
  const std::optional<Mensaje> otra = web::subirSociosClubFicha(web.get(), base->db, rutaRangos, "00101", {});
  ASSERT_TRUE(otra.has_value());
  EXPECT_EQ(otra->texto, "Proceso de actualización de socios del club: 00101 en la WEB, realizado con éxito.");
  EXPECT_EQ(volcar(admin, "SELECT Codigo, COUNT(*) FROM vuv_contsocios GROUP BY Codigo ORDER BY Codigo"),
            QStringList({"0001|1", "0002|1", "0003|1", "0004|1", "0005|1"}));
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_ppalcontenidos").toInt(), 5);
  for (const char* c : {"0001", "0002", "0003", "0004", "0005"}) EXPECT_EQ(enlace(c).toLongLong(), idWeb(c)) << c;
}

// The club card's upload of the members when there is nobody to upload
// (that used to be told as done) and when the web refuses one (that used
// to end without why): each told, in an information box and in a
// critical one with the refusal below the command's own text.
TEST_F(SubidaSociosClub, FichaDeClubSinSociosActivosYRechazo) {
  const QString rutaRangos = anillas::rutaRangosAnillas(base->dir.path());
  {
    const Conexion db(anillas::abrirRangosAnillas(rutaRangos));
    anillas::tablaRangoAnillas().guardar(db, {"00101", 2014, "ESP", 1, 100, false});
  }
  socio("0001", "A", true);
  Mensaje m = web::subirSociosClubFicha(web.get(), base->db, rutaRangos, "00101", {});
  EXPECT_EQ(m.tipo, TipoMensaje::Informacion);
  EXPECT_EQ(m.titulo, "Vindaro");
  EXPECT_EQ(m.texto, "El club 00101 no tiene socios activos: no se ha actualizado ningún socio.");
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contsocios").toInt(), 0);

  socio("0002", "B");
  socio("0003", "C");
  escribir(admin,
           "CREATE TRIGGER rechazo_0003 BEFORE INSERT ON vuv_contsocios FOR EACH ROW "
           "IF NEW.Codigo = '0003' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'socio rechazado'; END IF");
  web = nuevaConexion();
  m = web::subirSociosClubFicha(web.get(), base->db, rutaRangos, "00101", {});
  EXPECT_EQ(m.tipo, TipoMensaje::Critico);
  EXPECT_EQ(m.titulo, "Vindaro");
  EXPECT_EQ(m.texto, "ERROR: En Proceso de actualización de socios del club: 00101 en la WEB.\n"
                     "La actualización se ha detenido en el socio 0003, que no se ha actualizado, ni lo que le sigue.\n"
                     "Socios actualizados en la WEB: 1 de 2.\n\n"
                     "Error en la base de datos: socio rechazado");
  EXPECT_EQ(volcar(admin, "SELECT Codigo FROM vuv_contsocios"), QStringList({"0002"}));
}

// A member the web will not take as he is (an identity number longer than
// the web's column) is left out and named, with why in Spanish and the
// server's words, by the club card's upload, which goes on with the next
// and counts them; and by the member card's, which says so in a critical
// box. The web holds the others, the refused one has no link.
TEST_F(SubidaSociosClub, SocioQueLaWebNoAdmiteSeNombraYSigue) {
  const QString rutaRangos = anillas::rutaRangosAnillas(base->dir.path());
  {
    const Conexion db(anillas::abrirRangosAnillas(rutaRangos));
    anillas::tablaRangoAnillas().guardar(db, {"00101", 2014, "ESP", 1, 100, false});
  }
  socio("0001", "A");
  socio("0002", "B");
  insertarFila(base->db, "Socio",
               {{"Club", "00101"}, {"Codigo", "0003"}, {"Nombre", "C"}, {"Baja", 0}, {"DNI", QString(31, u'9')}});
  socio("0004", "D");
  const QString causa = "El valor de la columna NIF es más largo de lo que admite la base de datos (Data too long for "
                        "column 'NIF' at row 1).";
  const Mensaje club = web::subirSociosClubFicha(web.get(), base->db, rutaRangos, "00101", {});
  EXPECT_EQ(club.tipo, TipoMensaje::Aviso);
  EXPECT_EQ(club.titulo, "Vindaro");
  EXPECT_EQ(club.texto, "Proceso de actualización de socios del club: 00101 en la WEB: no se han actualizado todos "
                        "los socios.\nSocios actualizados en la WEB: 3 de 4.\nSocios que la WEB no admite tal como "
                        "están, sin actualizar (corrija el dato en la ficha de cada uno y vuelva a actualizar los "
                        "socios del club):\n- 0003: " + causa);
  EXPECT_EQ(volcar(admin, "SELECT Codigo FROM vuv_contsocios ORDER BY Codigo"), QStringList({"0001", "0002", "0004"}));
  EXPECT_TRUE(enlace("0003").isNull());
  EXPECT_EQ(enlace("0004").toLongLong(), idWeb("0004"));

  web = nuevaConexion();
  const Mensaje ficha = web::subirSocioFicha(web.get(), base->db, {"00101", "0003"});
  EXPECT_EQ(ficha.tipo, TipoMensaje::Critico);
  EXPECT_EQ(ficha.texto, "ERROR: La WEB no admite el socio 0003 del club 00101 tal como está: no se ha actualizado en "
                         "la WEB.\n\n" + causa);
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contsocios WHERE Codigo = '0003'").toInt(), 0);
}

}  // namespace

// The club card's member and pigeon uploads for a club the web does not
// know (00202: in the main database without a web link, and not on the
// web), or with the code box empty, used to end without a word (members)
// or with a bare "Club incorrecto" (pigeons): each says that the club is
// not on the web and that nothing was updated, and writes nothing.
TEST_F(SubidaSociosClub, FichaDeClubQueLaWebNoConoce) {
  insertarFila(base->db, "Club", {{"Codigo", "00202"}, {"Nombre", "C.C. SUR"}});
  insertarFila(base->db, "Socio", {{"Club", "00202"}, {"Codigo", "0001"}, {"Nombre", "Eva"}, {"Baja", 0}});
  const QString rutaRangos = anillas::rutaRangosAnillas(base->dir.path());
  {
    const Conexion db(anillas::abrirRangosAnillas(rutaRangos));
    anillas::tablaRangoAnillas().guardar(db, {"00202", 2014, "ESP", 1, 100, false});
  }
  struct Caso {
    const char* codigo;  // as the code box holds it
    const char* club;    // as the message names it
  };
  for (const Caso& c : {Caso{"00202", " 00202"}, Caso{" 00202 ", " 00202"}, Caso{"", ""}}) {
    SCOPED_TRACE(c.codigo);
    const Mensaje socios = web::subirSociosClubFicha(web.get(), base->db, rutaRangos, c.codigo, {});
    EXPECT_EQ(socios.tipo, TipoMensaje::Critico);
    EXPECT_EQ(socios.titulo, "Vindaro");
    EXPECT_EQ(socios.texto, QStringLiteral("No existe el club%1 en la WEB: no se ha actualizado ningún socio.").arg(c.club));
    const Mensaje palomas =
        web::subirPalomasClubFicha(web.get(), base->db, rutaRangos, web::FirmaWeb{"38000"}, c.codigo, {});
    EXPECT_EQ(palomas.tipo, TipoMensaje::Critico);
    EXPECT_EQ(palomas.titulo, "Vindaro");
    EXPECT_EQ(palomas.texto,
              QStringLiteral("No existe el club%1 en la WEB: no se ha actualizado ninguna paloma.").arg(c.club));
  }
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contsocios").toInt(), 0);
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas").toInt(), 0);
}

// The club card's uploads on an account the server refuses: the card's
// "no connection" message says why below it, whether the club's web id is
// kept locally (the connection opened for the upload) or still to be
// looked up (opened for the look-up); nothing goes up.
TEST_F(SubidaSociosClub, FichaDeClubConCuentaRechazada) {
  insertarFila(base->db, "Club", {{"Codigo", "00202"}, {"Nombre", "C.C. SUR"}});
  const QString rutaRangos = anillas::rutaRangosAnillas(base->dir.path());
  {
    const Conexion db(anillas::abrirRangosAnillas(rutaRangos));
    anillas::tablaRangoAnillas().guardar(db, {"00101", 2014, "ESP", 1, 100, false});
  }
  DatosServidor mala = *servidor;
  mala.clave = QStringLiteral("no-es-la-clave");
  for (const char* club : {"00101", "00202"}) {
    SCOPED_TRACE(club);
    for (int palomas = 0; palomas < 2; ++palomas) {
      web::ConexionWeb rechazada(mala, reintentosBreves());
      const Mensaje m = palomas ? web::subirPalomasClubFicha(&rechazada, base->db, rutaRangos, web::FirmaWeb{"38000"},
                                                             club, {})
                                : web::subirSociosClubFicha(&rechazada, base->db, rutaRangos, club, {});
      EXPECT_EQ(m.tipo, TipoMensaje::Critico);
      EXPECT_TRUE(m.texto.startsWith(QStringLiteral("ERROR: No se ha podido establecer conexión con la WEB.\n\n")))
          << m.texto.toStdString();
      EXPECT_TRUE(m.texto.contains(QStringLiteral("no acepta el usuario"))) << m.texto.toStdString();
      EXPECT_FALSE(m.texto.contains(mala.clave));
    }
  }
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contsocios").toInt(), 0);
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas").toInt(), 0);
}
