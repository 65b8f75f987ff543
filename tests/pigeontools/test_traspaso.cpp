// The pigeon move and the whole-member transfer: what moves, what stays,
// and that a refusal or a failure anywhere leaves every table as it was.

#include "BaseTraspaso.h"
#include "fixtures/AvancePrueba.h"
#include "fixtures/Fixtures.h"
#include "app/datos/Esquema.h"
#include "pigeontools/Traspaso.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <optional>

using namespace vindaro;
using namespace vindaro::traspaso;
using vindaro::pruebas::filasDe;
using vindaro::pruebas::volcado;
using vindaro::pruebas::volcadoSocios;

namespace {

const ClaveSocio kOrigen{"00101", "0001"};
const ClaveSocio kOtro{"00101", "0002"};

bool igual(const QString& a, const char* b) { return b && a.compare(QString::fromUtf8(b), Qt::CaseInsensitive) == 0; }

// The tables of a database and their columns, read from its schema.
std::vector<std::pair<QString, QStringList>> esquema(const QSqlDatabase& db) {
  std::vector<std::pair<QString, QStringList>> r;
  for (const Fila& f : filas(db, "SELECT m.name AS tabla, p.name AS columna FROM sqlite_master m, "
                                 "pragma_table_info(m.name) p WHERE m.type = 'table' ORDER BY m.name, p.cid")) {
    const QString tabla = f.value("tabla").toString();
    if (r.empty() || r.back().first != tabla) r.push_back({tabla, {}});
    r.back().second << f.value("columna").toString();
  }
  return r;
}

std::optional<QString> columna(const QStringList& columnas, std::initializer_list<const char*> nombres) {
  for (const char* n : nombres)
    for (const QString& c : columnas)
      if (igual(c, n)) return c;
  return std::nullopt;
}

// A member's key as the schema names it: a club column and a member
// column (Socio, CodigoSocio), or the member register's own key (Club and
// Codigo beside the member's surnames).
std::optional<std::pair<QString, QString>> claveSocio(const QStringList& columnas) {
  const auto club = columna(columnas, {"Club"});
  if (!club) return std::nullopt;
  if (const auto socio = columna(columnas, {"Socio", "CodigoSocio"})) return std::pair{*club, *socio};
  if (columna(columnas, {"Apellidos"}))
    if (const auto codigo = columna(columnas, {"Codigo"})) return std::pair{*club, *codigo};
  return std::nullopt;
}

// A ring as the schema names it: the ring (NAnilla, Paloma) and its year.
std::optional<std::pair<QString, QString>> anillaDe(const QStringList& columnas) {
  const auto anilla = columna(columnas, {"NAnilla", "Paloma"});
  const auto anio = columna(columnas, {"Año"});
  if (!anilla || !anio) return std::nullopt;
  return std::pair{*anilla, *anio};
}

const TablaConSocio* listada(const QString& tabla) {
  for (const TablaConSocio& t : kTablasConSocio)
    if (igual(tabla, t.tabla)) return &t;
  return nullptr;
}

// What the list of member-keyed tables gets wrong against the schema, one
// line each: a table with a member key left out, a member or ring column
// named otherwise, a ring the list does not name, a listed table that is
// not there.
QStringList faltasDeLaLista(const QSqlDatabase& db) {
  // Prensa names a ring, yet holds one row per member: the pigeon move
  // leaves it (its header says why).
  const QStringList anillaSinMover{"Prensa"};
  QStringList faltas, vistas;
  for (const auto& [tabla, columnas] : esquema(db)) {
    const auto clave = claveSocio(columnas);
    if (!clave) continue;
    vistas << tabla.toLower();
    const TablaConSocio* t = listada(tabla);
    if (!t) {
      faltas << "falta " + tabla;
      continue;
    }
    if (!igual(clave->first, t->club) || !igual(clave->second, t->socio)) faltas << "clave de " + tabla;
    const auto anilla = anillaDe(columnas);
    if (anillaSinMover.contains(tabla, Qt::CaseInsensitive)) {
      if (t->anilla) faltas << "anilla de " + tabla;
    } else if (anilla ? !(igual(anilla->first, t->anilla) && igual(anilla->second, t->anio)) : t->anilla != nullptr) {
      faltas << "anilla de " + tabla;
    }
  }
  for (const TablaConSocio& t : kTablasConSocio)
    if (!vistas.contains(QString::fromUtf8(t.tabla).toLower())) faltas << "sobra " + QString::fromUtf8(t.tabla);
  return faltas;
}

// Rows of every member-keyed table of the schema that keep the member's key.
QStringList filasConClave(const QSqlDatabase& db, const ClaveSocio& s) {
  QStringList r;
  for (const auto& [tabla, columnas] : esquema(db))
    if (const auto clave = claveSocio(columnas)) {
      const int n = valor(db, QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                                  .arg(ident(tabla), ident(clave->first), ident(clave->second)),
                          s.valores())
                        .toInt();
      if (n > 0) r << QStringLiteral("%1: %2").arg(tabla).arg(n);
    }
  return r;
}

struct Traspaso : ::testing::Test {
  fixtures::BaseTemporal b;
  void SetUp() override {
    fixtures::cargarDiaPequeno(b.db);
    pruebas::cargarFilasSocios(b.db);
  }
  std::vector<Anilla> anillasDe(const ClaveSocio& s) {
    std::vector<Anilla> r;
    for (const PalomaSocio& p : palomasDeSocio(b.db, s)) r.push_back(p.anilla);
    return r;
  }
};

// The list is read against the schema of a new database as the program
// makes it (steps and start-up upgrades): every table with a member key is
// there with its columns; a table added with such a key is caught.
TEST(TablasConSocio, CadaTablaConClaveDeSocioDelEsquemaEstaEnLaLista) {
  fixtures::BaseTemporal b;
  EXPECT_EQ(faltasDeLaLista(b.db), QStringList()) << faltasDeLaLista(b.db).join(", ").toStdString();
  ejecutar(b.db, "CREATE TABLE Nueva (Fecha DATE, Club TEXT, CodigoSocio TEXT)");
  ejecutar(b.db, "CREATE TABLE NuevaPaloma (Club TEXT, Socio TEXT, NAnilla TEXT, \"Año\" INTEGER)");
  EXPECT_EQ(faltasDeLaLista(b.db), (QStringList{"falta Nueva", "falta NuevaPaloma"}));
}

TEST_F(Traspaso, SocioAUnCodigoLibreMueveCadaFilaDeCadaTabla) {
  const ClaveSocio destino{"00202", "0009"};
  std::array<int, kTablasConSocio.size()> antes{}, otros{};
  for (size_t i = 0; i < kTablasConSocio.size(); ++i) {
    antes[i] = filasDe(b.db, kTablasConSocio[i], kOrigen);
    otros[i] = filasDe(b.db, kTablasConSocio[i], kOtro);
    ASSERT_GT(antes[i], 0) << kTablasConSocio[i].tabla;
  }
  const QString otrosAntes = volcadoSocios(b.db).filter("|0002|").join('\n');
  const auto palomasAntes = filas(b.db, "SELECT NAnilla, \"Año\", Color, Sexo, Baja, ConcursoFederativo FROM Paloma "
                                        "WHERE Club = '00101' AND Socio = '0001' ORDER BY NAnilla");

  const SocioTraspasado r = traspasarSocio(b.db, kOrigen, destino);

  ASSERT_TRUE(r.comprobacion.valido) << r.comprobacion.mensaje.texto.toStdString();
  int total = 0;
  for (size_t i = 0; i < kTablasConSocio.size(); ++i) {
    EXPECT_EQ(filasDe(b.db, kTablasConSocio[i], kOrigen), 0) << kTablasConSocio[i].tabla;
    EXPECT_EQ(filasDe(b.db, kTablasConSocio[i], destino), antes[i]) << kTablasConSocio[i].tabla;
    EXPECT_EQ(filasDe(b.db, kTablasConSocio[i], kOtro), otros[i]) << kTablasConSocio[i].tabla;
    EXPECT_EQ(r.filas[i], antes[i]) << kTablasConSocio[i].tabla;
    total += antes[i];
  }
  EXPECT_EQ(r.total(), total);
  // No table of the schema keeps a row under the old code.
  EXPECT_EQ(filasConClave(b.db, kOrigen), QStringList());
  EXPECT_EQ(volcadoSocios(b.db).filter("|0002|").join('\n'), otrosAntes);
  // The pigeons keep every field of their own, the federative flag too.
  EXPECT_EQ(filas(b.db, "SELECT NAnilla, \"Año\", Color, Sexo, Baja, ConcursoFederativo FROM Paloma "
                        "WHERE Club = '00202' AND Socio = '0009' ORDER BY NAnilla"),
            palomasAntes);
}

struct CasoRechazo {
  const char* caso;
  ClaveSocio origen, destino;
  QString mensaje;  // empty: the lookup's own warning
  int caja;
};

TEST_F(Traspaso, SocioRechazadoNoCambiaNada) {
  const CasoRechazo casos[] = {
      {"destino existente", kOrigen, {"00202", "0001"}, kDestinoExiste, 3},
      {"mismo socio", kOrigen, kOrigen, kMismoSocio, 3},
      {"destino vacío", kOrigen, {"", ""}, kFaltanDatos, 0},
      {"origen inexistente", {"00101", "0077"}, {"00202", "0009"}, kNoExisteSocio, 1},
      {"comilla en el código", {"00101", "0'01"}, {"00202", "0009"}, kNoExisteSocio, 1},
      {"comilla en el destino", kOrigen, {"00202", "0' OR '1'='1"}, QString(), -1},
      {"club destino inexistente", kOrigen, {"00999", "0009"},
       "El código del club no existe. Si desea buscarlo pulse la tecla <F4>.", 2},
  };
  const QStringList antes = volcadoSocios(b.db);
  for (const CasoRechazo& c : casos) {
    SCOPED_TRACE(c.caso);
    if (c.caja < 0) {
      // A quote is only part of an unknown code: the transfer goes to it,
      // and the statements take it as a value.
      const SocioTraspasado r = traspasarSocio(b.db, kOrigen, c.destino);
      ASSERT_TRUE(r.comprobacion.valido);
      EXPECT_EQ(filasDe(b.db, kTablasConSocio.back(), c.destino), 1);
      traspasarSocio(b.db, c.destino, kOrigen);
      EXPECT_EQ(volcadoSocios(b.db), antes);
      continue;
    }
    const SocioTraspasado r = traspasarSocio(b.db, c.origen, c.destino);
    EXPECT_FALSE(r.comprobacion.valido);
    EXPECT_EQ(r.comprobacion.mensaje.texto, c.mensaje);
    EXPECT_EQ(r.comprobacion.caja, c.caja);
    EXPECT_EQ(volcadoSocios(b.db), antes);
  }
}

// A failure on any table undoes the tables before it: a missing table, a
// trigger refusing the eighth table's statement or losing the whole
// transaction, a row whose new key exists already.
TEST_F(Traspaso, FalloEnCualquierTablaDejaTodasComoEstaban) {
  struct Caso {
    const char* caso;
    const char* preparar;
  } casos[] = {
      {"tabla que falta", "DROP TABLE ErroresPaloma"},
      {"octava tabla rechazada",
       "CREATE TRIGGER rechazo BEFORE UPDATE OF Club ON Paloma BEGIN SELECT RAISE(ABORT, 'rechazada'); END"},
      {"transacción deshecha",
       "CREATE TRIGGER rechazo BEFORE UPDATE OF Club ON Paloma BEGIN SELECT RAISE(ROLLBACK, 'deshecha'); END"},
      {"clave repetida", "INSERT INTO Prensa (club, socio, Nclub) VALUES ('00202', '0009', 'antigua')"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    fixtures::BaseTemporal base;
    fixtures::cargarDiaPequeno(base.db);
    pruebas::cargarFilasSocios(base.db);
    ejecutar(base.db, QString::fromUtf8(c.preparar));
    const QStringList antes =
        QString(c.preparar).startsWith("DROP") ? QStringList() : volcadoSocios(base.db);
    const int palomas = valor(base.db, "SELECT COUNT(*) FROM Paloma WHERE Club = '00101' AND Socio = '0001'").toInt();
    EXPECT_THROW(traspasarSocio(base.db, kOrigen, {"00202", "0009"}), ErrorBD);
    if (!antes.isEmpty()) { EXPECT_EQ(volcadoSocios(base.db), antes); }
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Paloma WHERE Club = '00101' AND Socio = '0001'").toInt(), palomas);
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Socio WHERE Club = '00202' AND Codigo = '0009'").toInt(), 0);
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM CambioPaloma WHERE Club = '00101' AND Socio = '0001'").toInt(), 2);
  }
}

// A stop asked at any table, the first, a middle one or the last, leaves
// every table as it was; unasked, the progress goes through each table and
// ends full.
TEST_F(Traspaso, ParadaEnCualquierTablaDejaTodasComoEstaban) {
  const ClaveSocio destino{"00202", "0009"};
  const QStringList antes = volcadoSocios(b.db);
  constexpr int kTablas = static_cast<int>(kTablasConSocio.size());
  for (const int informes : {1, kTablas / 2, kTablas}) {
    SCOPED_TRACE(informes);
    pruebas::AvancePrueba avance(informes);
    const SocioTraspasado r = traspasarSocio(b.db, kOrigen, destino, avance);
    EXPECT_TRUE(r.cancelado);
    EXPECT_EQ(r.total(), 0);
    EXPECT_EQ(volcadoSocios(b.db), antes);
    EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM Socio WHERE Club = '00202' AND Codigo = '0009'").toInt(), 0);
  }
  pruebas::AvancePrueba avance;
  const SocioTraspasado r = traspasarSocio(b.db, kOrigen, destino, avance);
  EXPECT_FALSE(r.cancelado);
  ASSERT_EQ(avance.informes.size(), kTablasConSocio.size() + 1);
  EXPECT_EQ(avance.informes.front().hecho, 0);
  EXPECT_EQ(avance.informes.back().hecho, kTablas);
  EXPECT_EQ(avance.informes.back().total, kTablas);
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM Socio WHERE Club = '00202' AND Codigo = '0009'").toInt(), 1);
}

TEST_F(Traspaso, PalomasMarcadasPasanAlDestinoYNingunaOtra) {
  const ClaveSocio destino{"00202", "0002"};
  const auto todas = anillasDe(kOrigen);
  ASSERT_GE(todas.size(), 4u);
  const std::vector<Anilla> tres(todas.begin(), todas.begin() + 3);
  const int delDestino = int(anillasDe(destino).size());
  // A ring that is not the origin's is left out.
  std::vector<Anilla> pedidas = tres;
  pedidas.push_back(anillasDe(kOtro).front());

  const PalomasMovidas r = moverPalomas(b.db, kOrigen, destino, pedidas);

  ASSERT_TRUE(r.comprobacion.valido);
  EXPECT_EQ(r.movidas.size(), 3u);
  EXPECT_EQ(r.destino, destino);
  for (const Anilla& a : tres) {
    const Fila f = fila(b.db, "SELECT Club, Socio, ConcursoFederativo FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?",
                        a.valores());
    EXPECT_EQ(f.value("Club").toString(), "00202");
    EXPECT_EQ(f.value("Socio").toString(), "0002");
    EXPECT_EQ(f.value("ConcursoFederativo").toInt(), 0);
  }
  EXPECT_EQ(anillasDe(kOrigen).size(), todas.size() - 3);
  EXPECT_EQ(int(anillasDe(destino).size()), delDestino + 3);
  EXPECT_EQ(valor(b.db, "SELECT ConcursoFederativo FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?",
                  todas[3].valores()).toInt(), 1);
}

TEST_F(Traspaso, MovimientoRechazadoOFallidoNoMueveNinguna) {
  const auto todas = anillasDe(kOrigen);
  struct Caso {
    const char* caso;
    ClaveSocio origen, destino;
    std::vector<Anilla> anillas;
    QString mensaje;
  } casos[] = {
      {"ninguna marcada", kOrigen, {"00202", "0002"}, {}, kNingunaMarcada},
      {"mismo socio", kOrigen, kOrigen, todas, kMismoSocio},
      {"casillas vacías", kOrigen, {"00202", ""}, todas, kFaltanDatos},
      {"socio destino inexistente", kOrigen, {"00202", "0009"}, todas,
       "El código del socio no existe en este club. Si desea buscarlo pulse la tecla <F5>."},
  };
  const QStringList antes = volcadoSocios(b.db);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.caso);
    const PalomasMovidas r = moverPalomas(b.db, c.origen, c.destino, c.anillas);
    EXPECT_FALSE(r.comprobacion.valido);
    EXPECT_EQ(r.comprobacion.mensaje.texto, c.mensaje);
    EXPECT_TRUE(r.movidas.empty());
    EXPECT_EQ(volcadoSocios(b.db), antes);
  }
  // The save of the second pigeon refused: none moves.
  ejecutar(b.db, QStringLiteral("CREATE TRIGGER rechazo BEFORE UPDATE ON Paloma WHEN OLD.NAnilla = '%1' "
                                "BEGIN SELECT RAISE(ABORT, 'rechazada'); END")
                     .arg(todas[1].numero));
  EXPECT_THROW(moverPalomas(b.db, kOrigen, {"00202", "0002"}, todas), ErrorBD);
  EXPECT_EQ(volcadoSocios(b.db), antes);
}

// The rows of a moved ring in every table that names one go with the
// pigeon; the rows of a ring left behind, and of the member alone, stay.
// A refusal in the last of those tables leaves every one as it was.
TEST_F(Traspaso, PalomasMovidasLlevanSusFilasDeCadaTablaConAnilla) {
  const ClaveSocio destino{"00202", "0002"};
  const auto todas = anillasDe(kOrigen);
  ASSERT_GE(todas.size(), 2u);
  const Anilla movida = todas[0], quieta = todas[1];
  const auto filasDeAnilla = [&](const TablaConSocio& t, const ClaveSocio& s, const Anilla& a) {
    return valor(b.db,
                 QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ? AND %4 = ? AND %5 = ?")
                     .arg(ident(QString::fromUtf8(t.tabla)), ident(QString::fromUtf8(t.club)),
                          ident(QString::fromUtf8(t.socio)), ident(QString::fromUtf8(t.anilla)),
                          ident(QString::fromUtf8(t.anio))),
                 {s.Club, s.Codigo, a.numero, a.anio})
        .toInt();
  };
  std::vector<const TablaConSocio*> conAnilla;
  for (const TablaConSocio& t : kTablasConSocio) {
    if (!t.anilla) continue;
    conAnilla.push_back(&t);
    for (const Anilla& a : {movida, quieta})
      if (filasDeAnilla(t, kOrigen, a) == 0)
        pruebas::insertarFila(b.db, QString::fromUtf8(t.tabla),
                              {{QString::fromUtf8(t.club), kOrigen.Club},
                               {QString::fromUtf8(t.socio), kOrigen.Codigo},
                               {QString::fromUtf8(t.anilla), a.numero},
                               {QString::fromUtf8(t.anio), a.anio}});
  }
  ASSERT_GE(conAnilla.size(), 7u);
  const QString prensa = volcado(b.db, std::array{TablaConSocio{"Prensa", "club", "socio"}}).join('\n');

  // The last table rewritten (the pigeons go first) refusing: nothing moves.
  const TablaConSocio* ultima = nullptr;
  for (const TablaConSocio* t : conAnilla)
    if (!igual("Paloma", t->tabla)) ultima = t;
  ejecutar(b.db, QStringLiteral("CREATE TRIGGER rechazo BEFORE UPDATE ON %1 BEGIN SELECT RAISE(ABORT, 'rechazada'); END")
                     .arg(ident(QString::fromUtf8(ultima->tabla))));
  const QStringList antes = volcadoSocios(b.db);
  EXPECT_THROW(moverPalomas(b.db, kOrigen, destino, {movida}), ErrorBD);
  EXPECT_EQ(volcadoSocios(b.db), antes);
  ejecutar(b.db, "DROP TRIGGER rechazo");

  std::vector<int> movidas, quietas;
  for (const TablaConSocio* t : conAnilla) {
    movidas.push_back(filasDeAnilla(*t, kOrigen, movida));
    quietas.push_back(filasDeAnilla(*t, kOrigen, quieta));
  }
  const PalomasMovidas r = moverPalomas(b.db, kOrigen, destino, {movida});
  ASSERT_TRUE(r.comprobacion.valido);
  ASSERT_EQ(r.movidas.size(), 1u);
  for (size_t i = 0; i < conAnilla.size(); ++i) {
    SCOPED_TRACE(conAnilla[i]->tabla);
    EXPECT_GT(movidas[i], 0);
    EXPECT_EQ(filasDeAnilla(*conAnilla[i], kOrigen, movida), 0);
    EXPECT_EQ(filasDeAnilla(*conAnilla[i], destino, movida), movidas[i]);
    EXPECT_EQ(filasDeAnilla(*conAnilla[i], kOrigen, quieta), quietas[i]);
  }
  EXPECT_EQ(volcado(b.db, std::array{TablaConSocio{"Prensa", "club", "socio"}}).join('\n'), prensa);
  EXPECT_EQ(filasDe(b.db, TablaConSocio{"NumeroPalomas", "Club", "Socio"}, destino), 0);
}

// The member's rows are found by an index on his key in every table the
// transfer and the pigeon move rewrite, in a new database and in one of the
// version before, which the start-up step brings up.
TEST(IndicesDeSocio, ElTraspasoBuscaLasFilasDelSocioPorIndice) {
  const auto plan = [](const QSqlDatabase& db, const QString& sql, int valores) {
    QVariantList v{"00202", "0009", "00101", "0001", "[[\"ESP0000001\", 2004]]"};
    QStringList r;
    for (const Fila& f : filas(db, "EXPLAIN QUERY PLAN " + sql, v.mid(0, valores))) r << f.value("detail").toString();
    return r.join(" / ");
  };
  const auto buscaPorIndice = [](const QString& plan, const char* tabla) {
    const QString t = QString::fromUtf8(tabla);
    return plan.contains(QRegularExpression(QStringLiteral("SEARCH %1 USING (COVERING )?INDEX").arg(t),
                                            QRegularExpression::CaseInsensitiveOption)) &&
           !plan.contains(QStringLiteral("SCAN %1").arg(t), Qt::CaseInsensitive);
  };
  const QStringList delPaso{"PaloConc",       "CambioPaloma", "ClasificacionFinal",     "ErroresPaloConc",
                            "ErroresPaloma", "errortraspaso", "PaloSeriApuestasSeries", "PaloSeriApuestasSeriesResultados"};
  for (const bool anterior : {false, true}) {
    SCOPED_TRACE(anterior ? "base anterior actualizada" : "base nueva");
    fixtures::BaseTemporal b;
    if (anterior) {
      for (const QString& t : delPaso)
        for (const Fila& i : filas(b.db, "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = ? "
                                         "AND name LIKE '%ClubSocio'", {t}))
          ejecutar(b.db, "DROP INDEX " + ident(i.value("name").toString()));
      ejecutar(b.db, QStringLiteral("PRAGMA user_version = 9"));  // before the step of these indexes
      EXPECT_FALSE(buscaPorIndice(plan(b.db, sentenciaTraspasoSocio(*listada("PaloConc")), 4), "PaloConc"));
      aplicarEsquema(b.db);
      EXPECT_EQ(versionEsquema(b.db), kVersionEsquema);
    }
    for (const TablaConSocio& t : kTablasConSocio) {
      const QString socio = plan(b.db, sentenciaTraspasoSocio(t), 4);
      EXPECT_TRUE(buscaPorIndice(socio, t.tabla)) << t.tabla << ": " << socio.toStdString();
      if (!t.anilla) continue;
      const QString palomas = plan(b.db, sentenciaTraspasoPalomas(t), 5);
      EXPECT_TRUE(buscaPorIndice(palomas, t.tabla)) << t.tabla << ": " << palomas.toStdString();
    }
  }
}

TEST(CodigosTraspaso, SeRellenanConCerosOQuedanEnCeros) {
  EXPECT_EQ(codigoClub(""), "00000");
  EXPECT_EQ(codigoClub(" 101 "), "00101");
  EXPECT_EQ(codigoSocio("12"), "0012");
  EXPECT_EQ(codigoSocio("0012"), "0012");
}

}  // namespace
