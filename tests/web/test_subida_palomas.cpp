// Pigeons to the web database: a new pigeon with its row, registry and
// link; one already there moved or rewritten, never registered again; a
// ring of a range; a unit cut by a lost connection redone whole, or, with
// the server gone, leaving nothing; the batch road writing what the
// pigeon-by-pigeon road writes.

#include "BaseSubidas.h"
#include "web/SubidaPalomas.h"

#include <QSqlQuery>
#include <QSqlRecord>

using namespace vindaro;
using namespace vindaro::pruebas;
using web::SubidaPalomaWeb;

namespace {

// The pigeon card's upload of ESP0001234-2012 of member 0012 (web 41).
SubidaPalomaWeb deFicha() {
  SubidaPalomaWeb p;
  p.club = "00101";
  p.socio = "0012";
  p.tipo = "ESP";
  p.serie = "0001234";
  p.anio = 2012;
  p.idWebClub = 17;
  p.idWebSocio = 41;
  p.color = "Rojo d'Or Ñ";
  p.sexo = 1;
  p.baja = 0;
  p.estado = 1;
  p.categoria = true;
  p.soloPropietario = false;
  p.listaVuelo = 0;
  return p;
}

class SubidaPaloma : public BaseSubidas {
 protected:
  void SetUp() override {
    BaseSubidas::SetUp();
    if (IsSkipped()) return;
    escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, idDireccion) VALUES (41, '0012', 'Pedro', 17)");
    insertarFila(base->db, "Socio", {{"Club", "00101"}, {"Codigo", "0012"}, {"idPasarelaSocio", 41}});
    insertarFila(base->db, "Paloma",
                 {{"NAnilla", "ESP0001234"}, {"Año", 2012}, {"Club", "00101"}, {"Socio", "0012"}, {"Color", "ROJO"}});
  }

  web::ResultadoSubida subir(const std::vector<SubidaPalomaWeb>& l, const QString& instalacion = "38000",
                             const web::GanchosSubida& g = {}) {
    return web::subirPalomasWeb(*web, base->db, {instalacion}, l, {}, g);
  }
  QStringList fila(const QString& anilla, int anio) {
    return volcar(admin,
                  "SELECT idSocio, idDireccion, Color, Sexo, Estado, Baja, EnBaseDatosFederacion, Notas, EnListaViaje "
                  "FROM vuv_contpalomas WHERE NumeroAnilla = ? AND anio = ?",
                  {anilla, anio});
  }
  qint64 idWeb(const QString& anilla, int anio) {
    return valor(admin, "SELECT idPaloma FROM vuv_contpalomas WHERE NumeroAnilla = ? AND anio = ?", {anilla, anio})
        .toLongLong();
  }
  QVariant enlace(const QString& anilla, int anio) {
    return valor(base->db, "SELECT idPasarelaPaloma FROM Paloma WHERE NAnilla = ? AND Año = ?", {anilla, anio});
  }
};

// A new pigeon: one row with the call's values, signed by the installation
// (the federation's marks it as in its own database), the link to that
// very row, and one content row and one category row by its age.
TEST_F(SubidaPaloma, NuevaConSuRegistroYEnlace) {
  struct Caso {
    const char* instalacion;
    bool adulta;
    const char* federacion;
    const char* notas;
    const char* categoria;
  };
  const Caso casos[] = {
      {"38000", true, "1", "38000-07-03-2014", "62"},
      {"00101", true, "0", "00101-07-03-2014", "62"},
      {"38000", false, "1", "38000-07-03-2014", "60"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.instalacion) + (c.adulta ? " adulta" : " pichón"));
    cargarEsquemaWeb(admin);
    escribir(base->db, "UPDATE Paloma SET idPasarelaPaloma = NULL");
    SubidaPalomaWeb p = deFicha();
    p.categoria = c.adulta;
    ASSERT_TRUE(subida(subir({p}, c.instalacion)));
    EXPECT_EQ(fila("ESP0001234", 2012),
              QStringList({QStringLiteral("41|17|Rojo d'Or Ñ|1|1|0|%1|%2|0").arg(c.federacion, c.notas)}));
    const qint64 id = idWeb("ESP0001234", 2012);
    EXPECT_EQ(enlace("ESP0001234", 2012).toLongLong(), id);
    EXPECT_EQ(registro(id, 19), QStringList({QStringLiteral("19|2014-03-07|NULL|NULL|%1|0|0|1").arg(c.categoria)}));
  }
}

// A ring and year already on the web under another club is moved to this
// club and member whatever it holds; owner only keeps colour, sex, state,
// withdrawal and roster, a full update writes the call's; the federation
// flag is never touched, nothing is registered.
TEST_F(SubidaPaloma, ExistenteEnOtroClub) {
  struct Caso {
    bool soloPropietario;
    const char* esperada;
  };
  const Caso casos[] = {
      {true, "41|17|Azul|0|0|1|1|38000-07-03-2014|1"},
      {false, "41|17|Rojo d'Or Ñ|1|1|0|1|38000-07-03-2014|0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.soloPropietario ? "propietario" : "completa");
    cargarEsquemaWeb(admin);
    escribir(admin,
             "INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, Baja, "
             "EnBaseDatosFederacion, Notas, EnListaViaje) VALUES ('ESP0001234', 2012, 99, 23, 'Azul', 0, 0, 1, 1, "
             "'00202-01-01-2013', 1)");
    escribir(base->db, "UPDATE Paloma SET idPasarelaPaloma = NULL");
    SubidaPalomaWeb p = deFicha();
    p.soloPropietario = c.soloPropietario;
    ASSERT_TRUE(subida(subir({p})));
    EXPECT_EQ(fila("ESP0001234", 2012), QStringList({c.esperada}));
    EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_ppalcontenidos").toInt(), 0);
    // The local pigeon had no link: it takes the row it now stands under.
    EXPECT_EQ(enlace("ESP0001234", 2012).toLongLong(), idWeb("ESP0001234", 2012));
  }
}

// A run cut between the web's commit and the local links leaves pigeons
// on the web and unlinked (0 or nothing) in the register: running it again
// puts nothing twice on the web and links each to its row; a link the
// register holds is kept. Both roads.
TEST_F(SubidaPaloma, EnlacesPerdidosSeRecuperanAlRepetir) {
  insertarFila(base->db, "Paloma", {{"NAnilla", "ESP0000002"}, {"Año", 2014}, {"Club", "00101"}, {"Socio", "0012"}});
  insertarFila(base->db, "Paloma", {{"NAnilla", "ESP0000003"}, {"Año", 2014}, {"Club", "00101"}, {"Socio", "0012"}});
  const std::vector<SubidaPalomaWeb> lista = {deFicha(), anillaDelRango(2), anillaDelRango(3)};
  for (const bool lotes : {false, true}) {
    SCOPED_TRACE(lotes ? "en lotes" : "una a una");
    cargarEsquemaWeb(admin);
    escribir(base->db, "UPDATE Paloma SET idPasarelaPaloma = NULL");
    const auto correr = [&] {
      return lotes ? web::subirPalomasWebEnLotes(*web, base->db, {"38000"}, lista, {}, 2) : subir(lista);
    };
    ASSERT_TRUE(subida(correr()));
    const qint64 ficha = idWeb("ESP0001234", 2012), dos = idWeb("ESP0000002", 2014);
    ASSERT_NE(ficha, 0);
    ASSERT_NE(dos, 0);
    escribir(base->db, "UPDATE Paloma SET idPasarelaPaloma = 0 WHERE NAnilla = 'ESP0001234'");
    escribir(base->db, "UPDATE Paloma SET idPasarelaPaloma = NULL WHERE NAnilla = 'ESP0000002'");
    escribir(base->db, "UPDATE Paloma SET idPasarelaPaloma = 777 WHERE NAnilla = 'ESP0000003'");

    ASSERT_TRUE(subida(correr()));
    EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas").toInt(), 3);
    EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_ppalcontenidos").toInt(), 3);
    EXPECT_EQ(enlace("ESP0001234", 2012).toLongLong(), ficha);
    EXPECT_EQ(enlace("ESP0000002", 2014).toLongLong(), dos);
    EXPECT_EQ(enlace("ESP0000003", 2014).toLongLong(), 777);
  }
}

// A ring of a range goes up ownerless, colourless and sexless, young;
// the main database, which has no such pigeon, is left as it was.
TEST_F(SubidaPaloma, AnillaDeRango) {
  const QStringList antes = volcar(base->db, "SELECT * FROM Paloma ORDER BY NAnilla");
  ASSERT_TRUE(subida(subir({anillaDelRango(57)}, "00101")));
  EXPECT_EQ(fila("ESP0000057", 2014), QStringList({"0|17||-1|0|0|0|00101-07-03-2014|0"}));
  EXPECT_EQ(registro(idWeb("ESP0000057", 2014), 19), QStringList({"19|2014-03-07|NULL|NULL|60|0|0|1"}));
  EXPECT_EQ(volcar(base->db, "SELECT * FROM Paloma ORDER BY NAnilla"), antes);
}

// The registry looks for the category it writes: an adult's content and
// category rows already there for the id the new pigeon gets (left by an
// earlier run) are not written twice. Both roads.
TEST_F(SubidaPaloma, RegistroBuscaLaCategoriaQueEscribe) {
  for (const bool lotes : {false, true}) {
    SCOPED_TRACE(lotes ? "en lotes" : "una a una");
    cargarEsquemaWeb(admin);
    escribir(admin, "ALTER TABLE vuv_contpalomas AUTO_INCREMENT = 500");
    escribir(admin,
             "INSERT INTO vuv_ppalcontenidos (idContenido, idTablaContenido, idTipoContenido, FechaAlta) "
             "VALUES (70, 500, 19, '2014-03-06')");
    escribir(admin, "INSERT INTO vuv_ppalcatcontenidos VALUES (62, 70, 0, 0, 1)");
    ASSERT_TRUE(subida(lotes ? web::subirPalomasWebEnLotes(*web, base->db, {"38000"}, {deFicha()}) : subir({deFicha()})));
    ASSERT_EQ(idWeb("ESP0001234", 2012), 500);
    EXPECT_EQ(registro(500, 19), QStringList({"19|2014-03-06|NULL|NULL|62|0|0|1"}));
  }
}

// A lost connection between the pigeon's row and its registry rolls the
// unit back and runs it again whole on a new connection: one row, its
// registry once, the link. With the server gone beyond the retries the
// upload fails with nothing on the web and no link; once the server is
// back the same upload writes the pigeon once.
TEST_F(SubidaPaloma, UnidadCortadaPorLaConexion) {
  int cortes = 0;
  web::GanchosSubida matar{[&](const QSqlDatabase& w) {
    if (cortes++ == 0)
      escribir(admin, QStringLiteral("KILL CONNECTION %1").arg(valor(w, "SELECT CONNECTION_ID()").toLongLong()));
  }};
  ASSERT_TRUE(subida(subir({deFicha()}, "38000", matar)));
  EXPECT_EQ(cortes, 2);
  EXPECT_EQ(fila("ESP0001234", 2012).size(), 1);
  EXPECT_EQ(enlace("ESP0001234", 2012).toLongLong(), idWeb("ESP0001234", 2012));
  EXPECT_EQ(registro(idWeb("ESP0001234", 2012), 19).size(), 1);

  cargarEsquemaWeb(admin);
  escribir(base->db, "UPDATE Paloma SET idPasarelaPaloma = NULL");
  web::GanchosSubida caer{[&](const QSqlDatabase&) { parar(); }};
  const auto inicio = std::chrono::steady_clock::now();
  const web::ResultadoSubida r = subir({deFicha()}, "38000", caer);
  EXPECT_FALSE(r.hecho);
  EXPECT_FALSE(r.error.isEmpty());
  EXPECT_LT(std::chrono::steady_clock::now() - inicio, std::chrono::seconds(20));
  restaurar();
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas").toInt(), 0);
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_ppalcontenidos").toInt(), 0);
  EXPECT_TRUE(enlace("ESP0001234", 2012).isNull());

  web = nuevaConexion();  // run again: the lost run's connection refuses further units
  ASSERT_TRUE(subida(subir({deFicha()})));
  EXPECT_EQ(fila("ESP0001234", 2012).size(), 1);
  EXPECT_EQ(registro(idWeb("ESP0001234", 2012), 19).size(), 1);
  EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_ppalcatcontenidos").toInt(), 1);
}

// The batch road writes what uploading each pigeon in turn writes: new
// pigeons of both ages, pigeons already there moved (owner only) or
// rewritten (one written by the web site in small letters), a ring that
// comes twice, with links and registry; checked on
// batches smaller than the list, on one batch for all, and on a batch cut
// by a lost connection.
TEST_F(SubidaPaloma, EnLotesComoUnaAUna) {
  insertarFila(base->db, "Paloma", {{"NAnilla", "ESP0000002"}, {"Año", 2014}, {"Club", "00101"}, {"Socio", "0012"}});
  std::vector<SubidaPalomaWeb> lista;
  for (int n = 1; n <= 6; ++n) lista.push_back(anillaDelRango(n));
  SubidaPalomaWeb adulta = deFicha();
  lista.push_back(adulta);
  SubidaPalomaWeb movida = anillaDelRango(3);  // given to member 41 after its ring went up
  movida.idWebSocio = 41;
  movida.soloPropietario = true;
  lista.push_back(movida);
  SubidaPalomaWeb existente = anillaDelRango(900);
  existente.soloPropietario = true;
  lista.push_back(existente);
  SubidaPalomaWeb otra = anillaDelRango(901);
  otra.color = "Gris";
  lista.push_back(otra);
  // Local rows as a reader gives them: the adult's own, and for ring 2 of
  // 2014 the adult's row (the pigeon changed since it was read): each is
  // linked to its own web row all the same.
  const qint64 filaAdulta = valor(base->db, "SELECT rowid FROM Paloma WHERE NAnilla = 'ESP0001234'").toLongLong();
  lista[6].filaLocal = filaAdulta;
  lista[1].filaLocal = filaAdulta;

  const auto preparar = [&] {
    cargarEsquemaWeb(admin);
    escribir(admin,
             "INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, Baja, "
             "EnBaseDatosFederacion, Notas, EnListaViaje) VALUES "
             "('ESP0000900', 2014, 5, 23, 'Azul', 0, 1, 0, 1, 'x', 1), ('esp0000901', 2014, 5, 23, 'Azul', 0, 1, 0, 1, 'x', 1)");
    escribir(base->db, "UPDATE Paloma SET idPasarelaPaloma = NULL");
  };
  // What the web and the links hold, by ring: ids left out.
  const auto estado = [&] {
    QStringList r = volcar(admin,
                           "SELECT p.NumeroAnilla, p.anio, p.idSocio, p.idDireccion, p.Color, p.Sexo, p.Estado, p.Baja, "
                           "p.EnBaseDatosFederacion, p.Notas, p.EnListaViaje, c.idTipoContenido, c.FechaAlta, "
                           "k.idCategoria, k.Orden FROM vuv_contpalomas p "
                           "LEFT JOIN vuv_ppalcontenidos c ON c.idTablaContenido = p.idPaloma AND c.idTipoContenido = 19 "
                           "LEFT JOIN vuv_ppalcatcontenidos k ON k.idContenido = c.idContenido "
                           "ORDER BY p.NumeroAnilla, p.anio, p.idPaloma");
    for (const Fila& f : filas(base->db, "SELECT NAnilla, Año, idPasarelaPaloma FROM Paloma ORDER BY NAnilla")) {
      const QString web = valor(admin, "SELECT CONCAT(NumeroAnilla, '-', anio) FROM vuv_contpalomas WHERE idPaloma = ?",
                                {f.value("idPasarelaPaloma")})
                              .toString();
      r << f.value("NAnilla").toString() + " -> " + web;
    }
    return r;
  };

  preparar();
  ASSERT_TRUE(subida(subir(lista)));
  const QStringList unaAUna = estado();
  ASSERT_EQ(unaAUna.size(), 11);  // nine pigeons, the links of the two local ones

  // The third run loses its connection in its first batch, after the
  // batch's pigeon rows: the batch is redone whole. The last one's server
  // hands out its ids three apart.
  struct Caso {
    std::size_t lote;
    bool corte;
    int paso;
  };
  for (const Caso c : {Caso{3, false, 1}, Caso{1000, false, 1}, Caso{1000, true, 1}, Caso{2, false, 3}}) {
    SCOPED_TRACE(std::to_string(c.lote) + (c.corte ? " con corte" : "") + " paso " + std::to_string(c.paso));
    preparar();
    escribir(web->db(), QStringLiteral("SET SESSION auto_increment_increment = %1").arg(c.paso));
    int cortes = 0;
    web::GanchosSubida ganchos;
    if (c.corte)
      ganchos.trasPaloma = [&](const QSqlDatabase& w) {
        if (cortes++ == 0)
          escribir(admin, QStringLiteral("KILL CONNECTION %1").arg(valor(w, "SELECT CONNECTION_ID()").toLongLong()));
      };
    std::vector<std::size_t> avisos;
    const web::ResultadoSubida r = web::subirPalomasWebEnLotes(
        *web, base->db, {"38000"}, lista, [&](std::size_t n, const SubidaPalomaWeb&) { avisos.push_back(n); }, c.lote,
        ganchos);
    ASSERT_TRUE(r.hecho) << r.error.toStdString();
    EXPECT_EQ(r.subidas, lista.size());
    EXPECT_EQ(avisos.back(), lista.size());
    EXPECT_EQ(cortes, c.corte ? 2 : 0);
    EXPECT_EQ(estado(), unaAUna);
    // The two pigeons there before took ids 1 and 2; the seven new ones
    // and their contents, ids of the run's step.
    EXPECT_EQ(volcar(admin,
                     "SELECT COUNT(*), SUM((idPaloma - 1) % ? <> 0) FROM vuv_contpalomas WHERE idPaloma > 2 "
                     "UNION ALL SELECT COUNT(*), SUM((idContenido - 1) % ? <> 0) FROM vuv_ppalcontenidos",
                     {c.paso, c.paso}),
              QStringList({"7|0", "7|0"}));
  }
}

}  // namespace
