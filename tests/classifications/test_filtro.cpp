// The standings filter on a season where every pigeon flew every race: a
// filter passes a set of races times a set of pigeons, so each case names
// the races and the pigeons that count.

#include "Filas.h"
#include "classifications/ClasificacionFinal.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <QSet>
#include <functional>

namespace vindaro::pruebas {
namespace {

using namespace clasificaciones;

// One pigeon of the fixture: its ring, its young-bird flag and the modality code its race rows
// carry.
struct Pichon {
  const char* anilla;
  bool pichon;
  const char* modalidad;
};
// Rings end in their number; "POR" is a foreign ring.
const Pichon kPalomas[] = {{"ESP0000001", false, "CO"}, {"ESP0000002", true, "DE"}, {"ESP0000003", false, "SE"},
                           {"ESP0000004", true, "SD"},  {"ESP0000005", false, "FC"}, {"POR0000006", false, "CO"}};

class Filtro : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto& db = b.db;
    club(db, "00101");
    socio(db, "00101", "0001", "ANA");
    // The dates cover both ends of 2026 plus one day outside on each side (races 07 and 08).
    // Championships run 01 to 05 and release points are 101 and 102.
    struct {
      const char *fecha, *numero, *campeonato, *tipo, *punto;
    } const carreras[] = {
        {"2026-01-01", "01", "02", "VELOCIDAD", "101"},   {"2026-03-10", "02", "03", "MEDIO FONDO", "102"},
        {"2026-04-10", "03", "04", "FONDO", "101"},       {"2026-05-10", "04", "05", "GRAN FONDO", "102"},
        {"2026-06-10", "05", "01", "VELOCIDAD", "101"},   {"2026-12-31", "06", "02", "FONDO", "101"},
        {"2025-12-31", "07", "02", "VELOCIDAD", "101"},   {"2027-01-01", "08", "02", "VELOCIDAD", "101"},
    };
    Transaccion t(db);
    for (const auto& c : carreras) {
      concurso(db, c.fecha, c.numero, c.campeonato, c.tipo, c.punto);
      for (const Pichon& p : kPalomas) {
        // The same pigeon is registered again on each pass, and each race gets one row per pigeon
        // worth 1 point.
        paloma(db, p.anilla, 2024, "00101", "0001");
        filaSeri(db, c.fecha, c.numero, p.anilla, 2024,
                 {{"Pichon", p.pichon ? 1 : 0}, {"Modalidad", p.modalidad}, {"Puntos", 1}});
      }
    }
    t.confirmar();
  }

  // The races and the pigeon numbers that pass, each sorted and joined.
  std::pair<QString, QString> pasan(const FiltroClasificacion& f) {
    // The filter becomes an SQL fragment plus bound values. The apostrophe cases below expect no
    // rows rather than an error.
    const Condicion c = construirClausulaWhere(f);
    QSet<QString> carreras, palomas;
    int filasLeidas = 0;
    for (const Fila& r : filas(b.db,
                               "SELECT ps.NConcurso, ps.Paloma FROM PaloSeri ps JOIN Concurso c ON c.Fecha = ps.Fecha"
                               " AND c.Numero = ps.NConcurso WHERE " + c.sql,
                               c.valores)) {
      carreras << r.value("NConcurso").toString();
      // The last character of each ring is the pigeon's number, 1 to 6.
      palomas << r.value("Paloma").toString().right(1);
      ++filasLeidas;
    }
    // Every passing race must pair with every passing pigeon exactly once, for example 6 races × 4
    // pigeons = 24 rows. A different count means the result is not a full grid.
    EXPECT_EQ(filasLeidas, carreras.size() * palomas.size());
    auto unir = [](const QSet<QString>& s) {
      QStringList l(s.begin(), s.end());
      l.sort();
      return l.join(' ');
    };
    return {unir(carreras), unir(palomas)};
  }

  fixtures::BaseTemporal b;
};


TEST_F(Filtro, CadaControlRestringeLoSuyo) {
  struct Caso {
    const char* que;
    std::function<void(FiltroClasificacion&)> cambiar;
    QString carreras, palomas;
  };
  // Under the default season filter all six 2026 races pass, while 2025-12-31 and 2027-01-01 fall
  // outside.
  const QString todas = "1 2 3 4 5 6";
  // "+ FONDO +" expands to MEDIO FONDO, FONDO and GRAN FONDO, which gives races 02, 03, 04 and 06.
  // "102-TEJINA" matches release point 102, races 02 and 04. Series takes the SE and SD pigeons, 3
  // and 4. "01-NACIONAL" also drops the POR ring.
  const Caso casos[] = {
      {"first entries: the date range alone, both ends counted", [](auto&) {}, "01 02 03 04 05 06", todas},
      {"the three municipal zones", [](auto& f) { f.campeonato = "03 + 04 + 05 MUNICIPAL"; }, "02 03 04", todas},
      {"national: Spanish rings only", [](auto& f) { f.campeonato = "01-NACIONAL"; }, "05", "1 2 3 4 5"},
      {"a code typed by hand", [](auto& f) { f.campeonato = "02"; }, "01 06", todas},
      {"an apostrophe is only a value", [](auto& f) { f.campeonato = "0'2"; }, "", ""},
      {"+ FONDO +", [](auto& f) { f.tipoConcurso = " + FONDO + "; }, "02 03 04 06", todas},
      {"VEL + M.FON", [](auto& f) { f.tipoConcurso = "VEL + M.FON"; }, "01 02 05", todas},
      {"FON. + G. FON.", [](auto& f) { f.tipoConcurso = "FON. + G. FON."; }, "03 04 06", todas},
      {"one race type", [](auto& f) { f.tipoConcurso = "VELOCIDAD"; }, "01 05", todas},
      {"a race type with an apostrophe", [](auto& f) { f.tipoConcurso = "VEL'OCIDAD"; }, "", ""},
      {"one release point", [](auto& f) { f.puntoSuelta = "102-TEJINA"; }, "02 04", todas},
      {"a release point with an apostrophe", [](auto& f) { f.puntoSuelta = "1'1"; }, "", ""},
      {"adults", [](auto& f) { f.edad = Edad::Adultas; }, "01 02 03 04 05 06", "1 3 5 6"},
      {"young birds", [](auto& f) { f.edad = Edad::Pichones; }, "01 02 03 04 05 06", "2 4"},
      {"Designada", [](auto& f) { f.modalidad = Modalidad::Designada; }, "01 02 03 04 05 06", "2 4"},
      {"Series", [](auto& f) { f.modalidad = Modalidad::Series; }, "01 02 03 04 05 06", "3 4"},
      {"Serie + Designada", [](auto& f) { f.modalidad = Modalidad::SerieDesignada; }, "01 02 03 04 05 06", "2 3 4"},
      {"Gral + Ser + Des: every modality", [](auto& f) { f.modalidad = Modalidad::GralSerDes; }, "01 02 03 04 05 06",
       todas},
      {"two ticked races",
       [](auto& f) {
         // Ticked races are matched on date and number together.
         f.concursos = {{QDate(2026, 3, 10), "02"}, {QDate(2026, 6, 10), "05"}};
       },
       "02 05", todas},
      {"a start after the end", [](auto& f) { std::swap(f.desde, f.hasta); }, "", ""},
  };
  for (const Caso& c : casos) {
    // Each case starts from a fresh season filter, so changes don't carry over between cases.
    FiltroClasificacion f = filtroTemporada();
    c.cambiar(f);
    const auto [carreras, palomas] = pasan(f);
    EXPECT_EQ(carreras, c.carreras) << c.que;
    EXPECT_EQ(palomas, c.palomas) << c.que;
  }
}

TEST(TiposDeConcurso, LasEntradasCombinadasSeExpanden) {
  // The expected lists also fix the order of expansion, for example MEDIO FONDO before VELOCIDAD.
  EXPECT_EQ(tiposDeConcurso(" + FONDO + "), (QStringList{"MEDIO FONDO", "FONDO", "GRAN FONDO"}));
  EXPECT_EQ(tiposDeConcurso("VEL + M.FON"), (QStringList{"MEDIO FONDO", "VELOCIDAD"}));
  EXPECT_EQ(tiposDeConcurso(" FONDO "), (QStringList{"FONDO"}));
  EXPECT_FALSE(tiposDeConcurso("TODOS"));
  EXPECT_FALSE(tiposDeConcurso(""));
}

}  // namespace
}  // namespace vindaro::pruebas
