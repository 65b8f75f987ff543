// The pigeon move and the whole-member transfer: what moves, what stays,
// and that a refusal or a failure anywhere leaves every table as it was.

#include "BaseTraspaso.h"
#include "fixtures/AvancePrueba.h"
#include "fixtures/Fixtures.h"
#include "pigeontools/Traspaso.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::traspaso;
using vindaro::pruebas::filasDe;
using vindaro::pruebas::volcadoSocios;

namespace {

const ClaveSocio kOrigen{"00101", "0001"};
const ClaveSocio kOtro{"00101", "0002"};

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

TEST_F(Traspaso, SocioAUnCodigoLibreMueveCadaFilaDeLasOnceTablas) {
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
TEST_F(Traspaso, FalloEnCualquierTablaDejaLasOnceComoEstaban) {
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
    if (!antes.isEmpty()) EXPECT_EQ(volcadoSocios(base.db), antes);
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Paloma WHERE Club = '00101' AND Socio = '0001'").toInt(), palomas);
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Socio WHERE Club = '00202' AND Codigo = '0009'").toInt(), 0);
    EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM CambioPaloma WHERE Club = '00101' AND Socio = '0001'").toInt(), 2);
  }
}

// A stop asked at any table, the first, a middle one or the last, leaves
// the eleven tables as they were; unasked, the progress goes through each
// table and ends full.
TEST_F(Traspaso, ParadaEnCualquierTablaDejaLasOnceComoEstaban) {
  const ClaveSocio destino{"00202", "0009"};
  const QStringList antes = volcadoSocios(b.db);
  for (const int informes : {1, 6, 11}) {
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
  ASSERT_EQ(avance.informes.size(), 12u);
  EXPECT_EQ(avance.informes.front().hecho, 0);
  EXPECT_EQ(avance.informes.back().hecho, 11);
  EXPECT_EQ(avance.informes.back().total, 11);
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

TEST(CodigosTraspaso, SeRellenanConCerosOQuedanEnCeros) {
  EXPECT_EQ(codigoClub(""), "00000");
  EXPECT_EQ(codigoClub(" 101 "), "00101");
  EXPECT_EQ(codigoSocio("12"), "0012");
  EXPECT_EQ(codigoSocio("0012"), "0012");
}

}  // namespace
