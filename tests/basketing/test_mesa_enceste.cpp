// The basketing desk's state and operations on a small basketing day:
// races grid, marks, pigeon lists, selection, removal, finalising, the
// clock type, and accepting a pigeon.
#include "basketing/MesaEnceste.h"

#include "DiaMesa.h"
#include "app/comun/Hoy.h"
#include "app/reglas/NumeroPalomas.h"

#include <QDir>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <optional>

using namespace vindaro;
using namespace dia_mesa;
using C = ColumnaMarca;

namespace {

class MesaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Today is pinned, so the rules that depend on the date give the same answer on every run;
    // TearDown removes the override.
    FijarHoy([] { return QDate(2014, 6, 1); });
    cargarDiaMesa(b.db);
  }
  void TearDown() override { FijarHoy({}); }

  // Builds and loads a desk, keeping its warnings in avisos for the tests to check.
  std::unique_ptr<MesaEnceste> abrir(const EntregaEnceste& e = entrega()) {
    auto m = std::make_unique<MesaEnceste>(b.db, e);
    avisos = m->cargar();
    return m;
  }
  static QStringList numeros(const MesaEnceste& m) {
    QStringList l;
    for (const auto& c : m.concursos()) l << c.numero;
    return l;
  }
  // The grid row of a race number; a missing race fails the test and returns -1.
  static int fila(const MesaEnceste& m, const QString& numero) {
    for (int i = 0; i < int(m.concursos().size()); ++i)
      if (m.concursos()[size_t(i)].numero == numero) return i;
    ADD_FAILURE() << "no race " << numero.toStdString();
    return -1;
  }
  // The marks of a row as text: "CO", "FC", "" ...
  static QString marcas(const MesaEnceste& m, const QString& numero) {
    QString t;
    const auto& c = m.concursos()[size_t(fila(m, numero))];
    for (size_t j = 0; j < c.marcas.size(); ++j)
      if (c.marcas[j]) t += kModalidadesMesa[j];
    return t;
  }
  QStringList textos() const {
    QStringList t;
    for (const auto& a : avisos) t << a.texto;
    return t;
  }
  QVariant leer(const char* sql, const QVariantList& v = {}) { return valor(b.db, QString::fromUtf8(sql), v); }

  fixtures::BaseTemporal b;
  std::vector<Mensaje> avisos;
};

const QString kSinSerie = QStringLiteral("No se han cargado el número de palomas de la serie.");
// A pigeon that is not federative in a federative race: why, and how it
// becomes federative.
const QString kNoFederativa = QStringLiteral(
    "La Paloma no puede participar en Concursos Federativos.\n\n"
    "Sólo participan las palomas federativas: la Federación sube la paloma a la WEB y la activa allí, y el club la "
    "marca después con \"Marcar Palomas Federativas desde la WEB\" (menú WEB).");

// ---- Races grid ---------------------------------------------------------------------

TEST_F(MesaTest, NationalRacesNeedTheLicenceAndStandInChampionshipOrder) {
  struct Caso {
    bool licencia;
    QStringList esperado;
  };
  // The national race "01" appears only with the licence, and it sits between "50" and "03" in
  // championship order.
  for (const Caso& c : {Caso{false, {"50", "03"}}, Caso{true, {"50", "01", "03"}}}) {
    const auto m = abrir(entrega(c.licencia));
    EXPECT_EQ(numeros(*m), c.esperado) << c.licencia;
    EXPECT_TRUE(m->hayFederativo());
  }
}

TEST_F(MesaTest, ZoneOfTheClubFiltersChampionships) {
  // Championship "04" belongs to the SUR zone and "05" to the NORTE zone; each has one race at the
  // desk's point.
  campeonato(b.db, "04", "SUR", false, false, 4, 10, "SUR");
  campeonato(b.db, "05", "NORTE", false, false, 5, 10, "NORTE");
  concurso(b.db, "04", "04");
  concurso(b.db, "05", "05");
  struct Caso {
    QVariant zona;
    QStringList esperado;
    bool aviso;
  };
  // A club zone of NORTE keeps only "05", and SUR keeps only "04". A Null or blank zone keeps both
  // and raises the critical "Debe asignar la zona al club." warning.
  for (const Caso& c : {Caso{"NORTE", {"50", "01", "03", "05"}, false},
                        Caso{"SUR", {"50", "01", "03", "04"}, false},
                        Caso{QVariant(), {"50", "01", "03", "04", "05"}, true},
                        Caso{" ", {"50", "01", "03", "04", "05"}, true}}) {
    ejecutar(b.db, "UPDATE Club SET Zona = ? WHERE Codigo = ?", {c.zona, kClub});
    const auto m = abrir();
    EXPECT_EQ(numeros(*m), c.esperado) << c.zona.toString().toStdString();
    const bool aviso = !avisos.empty() && avisos.front().texto == "Debe asignar la zona al club." &&
                       avisos.front().titulo == kTituloPembrilo && avisos.front().tipo == TipoMensaje::Critico;
    EXPECT_EQ(aviso, c.aviso);
  }
}

TEST_F(MesaTest, QuotaByIslandFlagAndRaceTypeOverride) {
  // Championship "03" allows 7 pigeons when the release point's IslaNoInsular flag is 1 and 9 when
  // it is 0.
  ejecutar(b.db, "UPDATE Campeonato SET NPalomas = 7, NPalomasNoIsla = 9 WHERE Codigo = '03'");
  struct Caso {
    const char* nombre;
    int isla;
    QVariant tipoNPalomas, tipoNoIsla;  // the race type's row; Null NPalomas: no override
    bool conFila;
    qint64 cupo;
  };
  // A race-type row overrides the championship quota: 3 with the flag at 1 and 4 with it at 0. A
  // Null NPalomas drops the whole override, so the quota goes back to 9 even though the row's
  // other column holds 4.
  const Caso casos[] = {
      {"islas", 1, {}, {}, false, 7},
      {"fuera de las islas", 0, {}, {}, false, 9},
      {"tipo en islas", 1, 3, 4, true, 3},
      {"tipo fuera", 0, 3, 4, true, 4},
      {"tipo con NPalomas Null", 0, QVariant(), 4, true, 9},
  };
  for (const Caso& c : casos) {
    ejecutar(b.db, "UPDATE PuntoSuelta SET IslaNoInsular = ? WHERE Codigo = '101'", {c.isla});
    ejecutar(b.db, "DELETE FROM CampeonatoTConcurso");
    if (c.conFila)
      ejecutar(b.db,
               "INSERT INTO CampeonatoTConcurso (CodigoCampeonato, TConcurso, NPalomas, NPalomasNoIsla) "
               "VALUES ('03', 'VELOCIDAD', ?, ?)",
               {c.tipoNPalomas, c.tipoNoIsla});
    const auto m = abrir();
    EXPECT_EQ(m->concursos()[size_t(fila(*m, "03"))].cupo, c.cupo) << c.nombre;
  }
}

TEST_F(MesaTest, FederativeButtonOnlyWithAFederativeRace) {
  // With "01" and "03" not federative, no championship in the grid is federative; turning "03"
  // back on is enough to bring the button back.
  ejecutar(b.db, "UPDATE Campeonato SET Federativo = 0 WHERE Codigo IN ('01', '03')");
  EXPECT_FALSE(abrir()->hayFederativo());
  ejecutar(b.db, "UPDATE Campeonato SET Federativo = 1 WHERE Codigo = '03'");
  EXPECT_TRUE(abrir()->hayFederativo());
}

TEST_F(MesaTest, SeriesComesFromARaceOfThisGrid) {
  auto m = abrir();
  // By default the series count, 4, comes from race "03".
  EXPECT_EQ(m->palomasSerie(), 4);
  EXPECT_EQ(m->concursoSerieMesa(), "03");
  EXPECT_FALSE(textos().contains(kSinSerie));

  // Of several races with series, the lowest number, even when its
  // championship comes later in the grid; of its series, the lowest code.
  ejecutar(b.db, "UPDATE Campeonato SET Orden = -1 WHERE Codigo = '50'");
  GuardarRegistro(b.db, "Serie", {{"Fecha", kFechaMesa}, {"Numero", "50"}, {"Codigo", "A0"}, {"NPalomas", 7}},
                  {"Fecha", "Numero", "Codigo"});
  GuardarRegistro(b.db, "Serie", {{"Fecha", kFechaMesa}, {"Numero", "03"}, {"Codigo", "T0"}, {"NPalomas", 6}},
                  {"Fecha", "Numero", "Codigo"});
  GuardarRegistro(b.db, "Serie", {{"Fecha", kFechaMesa}, {"Numero", "03"}, {"Codigo", "R0"}, {"NPalomas", 5}},
                  {"Fecha", "Numero", "Codigo"});
  // Race "50" now leads the grid, but the series comes from the lowest race number, "03", and from
  // its lowest code, "R0", so the count is 5.
  m = abrir();
  ASSERT_EQ(numeros(*m).front(), "50");
  EXPECT_EQ(m->palomasSerie(), 5);
  EXPECT_EQ(m->concursoSerieMesa(), "03");

  // The only series of the date belongs to a race of another release point.
  ejecutar(b.db, "DELETE FROM Serie WHERE Fecha = ?", {kFechaMesa});
  GuardarRegistro(b.db, "PuntoSuelta", {{"Codigo", "102"}, {"Nombre", "TEGUISE"}, {"IslaNoInsular", 1}}, {"Codigo"});
  concurso(b.db, "60", "50", "102");
  GuardarRegistro(b.db, "Serie", {{"Fecha", kFechaMesa}, {"Numero", "60"}, {"Codigo", "S0"}, {"NPalomas", 9}},
                  {"Fecha", "Numero", "Codigo"});
  // The only series belongs to race "60" at point 102, so the count is 0, there is no series race,
  // and the kSinSerie warning is raised.
  m = abrir();
  EXPECT_EQ(m->palomasSerie(), 0);
  EXPECT_EQ(m->concursoSerieMesa(), "");
  EXPECT_TRUE(textos().contains(kSinSerie));
}

// ---- Marks ---------------------------------------------------------------------------

TEST_F(MesaTest, ClickRulesOfTheMarks) {
  paloma(b.db, "CAN1234567", 2014, true, true);
  paloma(b.db, "CAN7654321", 2013, true, true);
  paloma(b.db, "ESP0000001", 2013, true, false);
  struct Caso {
    const char* nombre;
    QString anilla;
    int anio;
    QString carrera;
    std::vector<C> clics;
    QString marca;  // after the clicks
    bool aviso = false;  // the clicks are refused with the federative pigeons' message
  };
  // A Canarian ring of 2014 cannot take "CO" in the national race but can take "FC", and it can
  // take "CO" in a race that is not national. In the federative race "03", "FC" replaces "CO", a
  // second "FC" clears it, and "SE" does nothing. In the social race "50", "CO" replaces "SE" and
  // a second "CO" keeps it. A non-federative pigeon is refused only in a federative race.
  const Caso casos[] = {
      {"canaria 2014, CO nacional", "CAN1234567", 2014, "01", {C::CO}, ""},
      {"canaria 2014, FC nacional", "CAN1234567", 2014, "01", {C::FC}, "FC"},
      {"canaria 2014, CO no nacional", "CAN1234567", 2014, "03", {C::CO}, "CO"},
      {"canaria 2013, CO nacional", "CAN7654321", 2013, "01", {C::CO}, "CO"},
      {"federativa CO luego FC", "CAN1234567", 2014, "03", {C::CO, C::FC}, "FC"},
      {"federativa FC dos veces", "CAN1234567", 2014, "03", {C::CO, C::FC, C::FC}, ""},
      {"federativa SE no responde", "CAN1234567", 2014, "03", {C::SE}, ""},
      {"no federativa SE luego CO", "CAN1234567", 2014, "50", {C::SE, C::CO}, "CO"},
      {"no federativa CO dos veces", "CAN1234567", 2014, "50", {C::CO, C::CO}, "CO"},
      {"paloma no federativa en federativa", "ESP0000001", 2013, "03", {C::CO}, "", true},
      {"paloma no federativa, FC en federativa", "ESP0000001", 2013, "03", {C::FC}, "", true},
      {"paloma no federativa en social", "ESP0000001", 2013, "50", {C::DE}, "DE"},
  };
  for (const Caso& c : casos) {
    const auto m = abrir();
    // A pigeon must be selected before any click counts.
    ASSERT_TRUE(m->elegirPaloma({c.anilla, c.anio}).hecho()) << c.nombre;
    for (C clic : c.clics) {
      const ResultadoMesa r = m->pulsarMarca(fila(*m, c.carrera), clic);
      EXPECT_EQ(r.mensaje.has_value(), c.aviso) << c.nombre;
      if (!r.mensaje) continue;
      EXPECT_EQ(r.mensaje->texto, kNoFederativa) << c.nombre;
      EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Informacion) << c.nombre;
    }
    EXPECT_EQ(marcas(*m, c.carrera), c.marca) << c.nombre;
  }
}

TEST_F(MesaTest, ClickWithoutPigeonAndCanarianRings) {
  const auto m = abrir();
  // With no pigeon selected the click is refused with an information message.
  const ResultadoMesa r = m->pulsarMarca(0, C::CO);
  EXPECT_EQ(r.estado, ResultadoMesa::Estado::Rechazado);
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, "Debe elegir una paloma.");
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Informacion);

  // AnillaCanaria matches only upper-case "CAN". PalomaCanaria accepts the lower-case ring with
  // 2014 and rejects the upper-case ring with 2013.
  EXPECT_TRUE(PalomaCanaria("can1234567", 2014));
  EXPECT_FALSE(AnillaCanaria("can1234567"));
  EXPECT_TRUE(AnillaCanaria("CAN1234567"));
  EXPECT_FALSE(PalomaCanaria("CAN1234567", 2013));
}

// ---- Pigeon lists --------------------------------------------------------------------

TEST_F(MesaTest, FlyablePigeonsByYear) {
  for (int i = 0; i < 5; ++i) paloma(b.db, QStringLiteral("ESP001000%1").arg(i), 2012);
  for (int i = 0; i < 2; ++i) paloma(b.db, QStringLiteral("ESP002000%1").arg(i), 2013);
  for (int i = 0; i < 7; ++i) paloma(b.db, QStringLiteral("ESP003000%1").arg(i), 2014);
  // The same ring in a later year is listed only under 2014, leaving 4 of 2012.
  paloma(b.db, "ESP0010000", 2014);  // the same ring in a later year
  paloma(b.db, "ESP0090000", 2014);
  ejecutar(b.db, "UPDATE Paloma SET Baja = 1 WHERE NAnilla = 'ESP0090000'");  // withdrawn: not listed
  paloma(b.db, "ESP0090001", 2014);
  paloma(b.db, "ESP0090002", 2015);
  // Off the flight list (in reserve): not listed, nor its year when it is
  // the year's only pigeon.
  ejecutar(b.db, "UPDATE Paloma SET AVuelo = 0 WHERE NAnilla IN ('ESP0090001', 'ESP0090002')");
  const auto m = abrir();
  EXPECT_EQ(m->anios(), (std::vector<int>{2012, 2013, 2014}));
  // The row count is the longest year list: 2014 lists its 7 rings plus the ring repeated from
  // 2012, which makes 8; the withdrawn and reserve pigeons are left out.
  EXPECT_EQ(m->filasPalomas(), 8);
  EXPECT_EQ(m->anillasPorAnio()[0].size(), 4);
  EXPECT_EQ(m->anillasPorAnio()[1].size(), 2);
  // Each year's list is sorted, so the ring repeated from 2012 comes first among 2014's.
  EXPECT_EQ(m->anillasPorAnio()[2].front(), "ESP0010000");
  EXPECT_TRUE(m->palomaDisponible({"ESP0010000", 2014}));
  // The pigeon is offered only under the year it is listed in.
  EXPECT_FALSE(m->palomaDisponible({"ESP0010000", 2012}));
  for (const auto& [anilla, anio] : {std::pair{"ESP0090000", 2014}, {"ESP0090001", 2014}, {"ESP0090002", 2015}}) {
    EXPECT_FALSE(m->palomaDisponible({anilla, anio})) << anilla;
    for (const QStringList& l : m->anillasPorAnio()) EXPECT_FALSE(l.contains(anilla)) << anilla;
  }
}

TEST_F(MesaTest, FlyablePigeonsExampleOfThreeYears) {
  for (int i = 0; i < 5; ++i) paloma(b.db, QStringLiteral("ESP001000%1").arg(i), 2012);
  for (int i = 0; i < 2; ++i) paloma(b.db, QStringLiteral("ESP002000%1").arg(i), 2013);
  for (int i = 0; i < 7; ++i) paloma(b.db, QStringLiteral("ESP003000%1").arg(i), 2014);
  const auto m = abrir();
  // The longest year list, 2014's 7 rings, sets the row count.
  EXPECT_EQ(m->filasPalomas(), 7);
  EXPECT_EQ(m->anillasPorAnio()[1], (QStringList{"ESP0020000", "ESP0020001"}));
}

TEST_F(MesaTest, BasketedListColumnsGroupingAndReleasePoint) {
  paloma(b.db, "ESP0000001", 2014);
  // The ring is given two years, so the desk has two distinct pigeons with one ring.
  paloma(b.db, "ESP0012345", 2013, false);
  paloma(b.db, "ESP0012345", 2014);
  paloma(b.db, "ESP0000002", 2014);
  entrada(b.db, "ESP0000001", 2014, {{"01", "CO"}, {"50", "FC"}}, 1);
  entrada(b.db, "ESP0012345", 2013, {{"50", "SE"}}, 2);
  entrada(b.db, "ESP0012345", 2014, {{"03", "DE"}}, 1);
  // Entered only in a race of another release point.
  GuardarRegistro(b.db, "PuntoSuelta", {{"Codigo", "102"}, {"Nombre", "TEGUISE"}}, {"Codigo"});
  concurso(b.db, "60", "50", "102");
  entrada(b.db, "ESP0000002", 2014, {{"60", "CO"}}, 1);
  const auto m = abrir();
  ASSERT_EQ(m->encestadas().size(), 3u);
  QStringList claves;
  for (const auto& p : m->encestadas()) claves << QString::number(p.anio) + "-" + p.anilla;
  // By the mode of each pigeon's lowest race (CO, DE, SE), two years of one
  // ring as two rows; the pigeon of the other point is not listed.
  EXPECT_EQ(claves, (QStringList{"2014-ESP0000001", "2014-ESP0012345", "2013-ESP0012345"}));
  for (const auto& p : m->encestadas())
    if (p.anilla == "ESP0000001") {
      EXPECT_EQ(p.modalidades.at("01"), "CO");
      // The map holds only the races the pigeon was entered in.
      EXPECT_EQ(p.modalidades.count("03"), 0u);
      EXPECT_EQ(p.modalidades.at("50"), "FC");
      EXPECT_EQ(p.cesta, 1);
    }
}

// Each pigeon of the list shows its own rossor, colour and mode, however
// many others share them, differ only in case, or leave them blank: more
// different colours than the desk keeps once read.
TEST_F(MesaTest, BasketedListShowsEachPigeonsOwnTexts) {
  struct Caso {
    const char* anilla;
    QVariant color, rosor;
    const char* modo;
    QString color_, rosor_, modo_;  // as shown
  };
  // Blanks read as empty, Null reads as empty, and " DE " trims to "DE"; the case is kept.
  std::vector<Caso> casos{
      {"ESP0000001", "AZUL", "Chip", "CO", "AZUL", "Chip", "CO"},
      {"ESP0000002", "azul", "chip", "co", "azul", "chip", "co"},
      {"ESP0000003", "   ", "  ", " DE ", "", "", "DE"},
      {"ESP0000004", QVariant(), QVariant(), "SE", "", "", "SE"},
      {"ESP0000005", "AZUL", "Chip", "CO", "AZUL", "Chip", "CO"},
  };
  // Eighteen distinct colours, then a repeat of "COLOR 17" and a case variant of "COLOR 0": 25
  // pigeons in all.
  for (int i = 0; i < 18; ++i) {
    const QString c = QStringLiteral("COLOR %1").arg(i);
    casos.push_back({nullptr, c, QStringLiteral("R%1").arg(i), "DE", c, QStringLiteral("R%1").arg(i), "DE"});
  }
  casos.push_back({nullptr, "COLOR 17", "R17", "DE", "COLOR 17", "R17", "DE"});
  casos.push_back({nullptr, "Color 0", "r0", "DE", "Color 0", "r0", "DE"});
  std::map<QString, const Caso*> porAnilla;
  for (size_t i = 0; i < casos.size(); ++i) {
    // Unnamed cases get a ring of "ESP01" plus their index padded to five digits; index 5 gives
    // "ESP0100005".
    const QString anilla = casos[i].anilla ? QString(casos[i].anilla) : QStringLiteral("ESP01%1").arg(i, 5, 10, QChar('0'));
    paloma(b.db, anilla, 2014);
    entrada(b.db, anilla, 2014, {{"01", casos[i].modo}}, 1);
    ejecutar(b.db, "UPDATE Paloma SET Color = ? WHERE NAnilla = ?", {casos[i].color, anilla});
    ejecutar(b.db, "UPDATE PaloConc SET Rosor = ? WHERE Paloma = ?", {casos[i].rosor, anilla});
    porAnilla[anilla] = &casos[i];
  }
  const auto m = abrir();
  ASSERT_EQ(m->encestadas().size(), casos.size());
  for (const auto& p : m->encestadas()) {
    SCOPED_TRACE(p.anilla.toStdString());
    const Caso& c = *porAnilla.at(p.anilla);
    EXPECT_EQ(p.color, c.color_);
    EXPECT_EQ(p.rosor, c.rosor_);
    EXPECT_EQ(p.modalidades.at("01"), c.modo_);
  }
}

// ---- Selection -----------------------------------------------------------------------

TEST_F(MesaTest, PickRefusals) {
  paloma(b.db, "ESP0000001", 2014);
  paloma(b.db, "ESP0000002", 2014);
  paloma(b.db, "ESP0000003", 2014, true, false, "0001");  // entered by another member
  entrada(b.db, "ESP0000003", 2014, {{"50", "CO"}}, 1, "0001");
  paloma(b.db, "ESP0000004", 2014);
  entrada(b.db, "ESP0000004", 2014, {{"50", "CO"}}, 1);
  const auto m = abrir();

  // A pigeon already entered by another member is refused, and no selection is made.
  auto r = m->elegirPaloma({"ESP0000003", 2014});
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, "Paloma ya seleccionada.");
  EXPECT_FALSE(m->seleccion());

  ASSERT_TRUE(m->elegirPaloma({"ESP0000001", 2014}).hecho());
  // While one pigeon is held, picking another one from either list is refused and the first
  // selection stays.
  r = m->elegirPaloma({"ESP0000002", 2014});
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, "Debe Aceptar o Cancelar la operación para elegir otra paloma.");
  EXPECT_EQ(r.mensaje->titulo, "Pembrilo");
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Simple);
  r = m->elegirEncestada(0);
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto,
            "Ya ha seleccionado una paloma, debe <Aceptar> o <Cancelar> para elegir la siguiente.");
  EXPECT_EQ(m->seleccion()->anilla, "ESP0000001");
}

// The marks of a pigeon's entry as this desk holds it (its date, member and
// release point), by grid row, that a reading of the clock file compares
// with the marks of the pigeon's place; nothing for a pigeon held nowhere
// or held elsewhere on the date, which the desk holds as basketed all the
// same.
TEST_F(MesaTest, MarksOfAPigeonHeldAtThisDesk) {
  for (int i = 1; i <= 6; ++i) paloma(b.db, QStringLiteral("ESP000000%1").arg(i), 2014);
  // Pigeon 1 is entered in "01" and "50"; pigeon 3 by another member; pigeon 4 only at point 102;
  // pigeon 5 with an untrimmed mode.
  entrada(b.db, "ESP0000001", 2014, {{"01", "CO"}, {"50", "SD"}}, 1);
  paloma(b.db, "ESP0000003", 2014, true, false, "0001");
  entrada(b.db, "ESP0000003", 2014, {{"50", "CO"}}, 1, "0001");  // another member's
  GuardarRegistro(b.db, "PuntoSuelta", {{"Codigo", "102"}, {"Nombre", "TEGUISE"}}, {"Codigo"});
  concurso(b.db, "60", "50", "102");
  entrada(b.db, "ESP0000004", 2014, {{"60", "CO"}}, 1);  // at another release point
  entrada(b.db, "ESP0000005", 2014, {{"03", " DE "}}, 1);
  const auto m = abrir();
  // Pigeon 6 basketed at the desk itself.
  ASSERT_TRUE(m->elegirPaloma({"ESP0000006", 2014}).hecho());
  m->escribirMarca(fila(*m, "50"), C::SE, true);
  m->escribirMarca(fila(*m, "03"), C::CO, true);
  ASSERT_TRUE(m->aceptar().hecho());

  const struct {
    const char* anilla;
    bool encestada;
    std::optional<std::map<QString, ColumnaMarca>> marcas;  // by race number
  } casos[] = {
      {"ESP0000001", true, std::map<QString, ColumnaMarca>{{"01", C::CO}, {"50", C::SD}}},
      {"ESP0000002", false, std::nullopt},
      {"ESP0000003", true, std::nullopt},
      {"ESP0000004", true, std::nullopt},
      {"ESP0000005", true, std::map<QString, ColumnaMarca>{{"03", C::DE}}},
      {"ESP0000006", true, std::map<QString, ColumnaMarca>{{"03", C::CO}, {"50", C::SE}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.anilla);
    EXPECT_EQ(m->palomaEncestada({c.anilla, 2014}), c.encestada);
    std::optional<std::map<int, ColumnaMarca>> esperadas;
    if (c.marcas) {
      esperadas.emplace();
      // Race numbers are turned into grid rows, the key marcasEncestada uses.
      for (const auto& [numero, marca] : *c.marcas) (*esperadas)[fila(*m, numero)] = marca;
    }
    EXPECT_EQ(m->marcasEncestada({c.anilla, 2014}), esperadas);
  }
}

// What needs a pigeon with none selected takes the one under the flyable
// list's cursor: years 2013 | 2014, rows ESP0000002 | ESP0000001 and
// - | ESP0000004 (entered on the date).
TEST_F(MesaTest, PigeonUnderTheCursorIsTheChosenOne) {
  paloma(b.db, "ESP0000001", 2014);
  paloma(b.db, "ESP0000002", 2013);
  paloma(b.db, "ESP0000004", 2014);
  entrada(b.db, "ESP0000004", 2014, {{"50", "CO"}}, 1);
  const QString sinPaloma = "Debe elegir una paloma.";
  // A cell outside the years, an empty cell or no cursor all ask for a pigeon. ESP0000004 is still
  // listed as flyable but is refused as already entered.
  const struct Caso {
    const char* nombre;
    int fila, columna;
    QString mensaje, elegida;  // "ring-year"
  } casos[] = {
      {"sin cursor", -1, -1, sinPaloma, ""},
      {"celda vacía de su año", 1, 0, sinPaloma, ""},
      {"fuera de los años", 0, 2, sinPaloma, ""},
      {"paloma del año mayor", 0, 1, "", "ESP0000001-2014"},
      {"paloma del año menor", 0, 0, "", "ESP0000002-2013"},
      {"paloma ya encestada", 1, 1, "Paloma ya seleccionada.", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto m = abrir();
    const ResultadoMesa r = m->elegirPalomaDelCursor(c.fila, c.columna);
    EXPECT_EQ(r.mensaje ? r.mensaje->texto : QString(), c.mensaje);
    EXPECT_EQ(m->seleccion() ? m->seleccion()->anilla + "-" + QString::number(m->seleccion()->anio) : QString(),
              c.elegida);
  }

  // A selection made stays wherever the cursor is; its marks then go on.
  const auto m = abrir();
  // Once selected, a pigeon stays selected: a cursor on another cell adds no message and does not
  // change it.
  ASSERT_TRUE(m->elegirPalomaDelCursor(0, 1).hecho());
  EXPECT_FALSE(m->elegirPalomaDelCursor(0, 0).mensaje);
  EXPECT_EQ(m->seleccion()->anilla, "ESP0000001");
  EXPECT_TRUE(m->pulsarMarca(fila(*m, "50"), C::CO).hecho());
  EXPECT_EQ(marcas(*m, "50"), "CO");
}

TEST_F(MesaTest, SelectingABasketedPigeonFillsItsDataAndMarks) {
  paloma(b.db, "ESP0012345", 2013, true, true);
  entrada(b.db, "ESP0012345", 2013, {{"03", "FC"}, {"50", "SE"}}, 3);
  const auto m = abrir();
  // Row 0 of the basketed list is the only entry. Its basket reads as the text "3", and races "03"
  // and "50" show its modes.
  ASSERT_TRUE(m->elegirEncestada(0).hecho());
  const auto& s = *m->seleccion();
  EXPECT_EQ(s.anio, 2013);
  EXPECT_EQ(s.cesta, "3");
  EXPECT_EQ(s.sexo, kMacho);
  EXPECT_TRUE(s.federativa);
  EXPECT_EQ(m->rosor, "R-345");
  EXPECT_EQ(m->serieAnilla, "SA2013");
  EXPECT_EQ(marcas(*m, "01"), "");
  EXPECT_EQ(marcas(*m, "03"), "FC");
  EXPECT_EQ(marcas(*m, "50"), "SE");
}

TEST_F(MesaTest, ChangeProposesABasketForTheOtherSexEachTime) {
  paloma(b.db, "ESP0000001", 2014, true);
  const auto m = abrir();
  ASSERT_TRUE(m->elegirPaloma({"ESP0000001", 2014}).hecho());
  EXPECT_EQ(m->seleccion()->sexo, kMacho);
  // Each of the two calls is checked to leave the hen sex and the hen basket.
  for (int vez = 0; vez < 2; ++vez) {
    ASSERT_TRUE(m->cambiarSexo().hecho());
    EXPECT_EQ(m->seleccion()->sexo, kHembra);
    EXPECT_EQ(m->seleccion()->cesta, "2");  // the configuration's hen basket
  }
}

// ---- Removal -------------------------------------------------------------------------

TEST_F(MesaTest, RemovingTheLastPigeonEmptiesTheList) {
  paloma(b.db, "ESP0012345", 2014);
  entrada(b.db, "ESP0012345", 2014, {{"50", "CO"}}, 1);
  // The race total is counted first, so a 0 after removal shows the removal recounted it.
  ActualizarNumeroPalomasConcurso(b.db, ClaveConcurso::deIso(kFechaMesa, "50"));
  const auto m = abrir();
  EXPECT_EQ(m->preguntaQuitar(0), "¿Desea quitar del enceste la paloma <2014-ESP0012345?");
  ASSERT_TRUE(m->elegirEncestada(0).hecho());
  ASSERT_TRUE(m->quitarEncestada(0).hecho());
  EXPECT_TRUE(m->encestadas().empty());
  EXPECT_FALSE(m->seleccion());
  // Removal clears the selection and its marks and deletes the entry from the database.
  EXPECT_EQ(marcas(*m, "50"), "");
  EXPECT_EQ(leer("SELECT COUNT(*) FROM PaloConc WHERE Fecha = ?", {kFechaMesa}).toInt(), 0);
  EXPECT_EQ(leer("SELECT Total FROM Concurso WHERE Fecha = ? AND Numero = '50'", {kFechaMesa}).toInt(), 0);
}

// ---- Finalising ----------------------------------------------------------------------

TEST_F(MesaTest, FinalisingWritesTheMissingRecordAndBlocksPicking) {
  paloma(b.db, "ESP0000001", 2014);
  // With no basketing record in the table, finalising has to write a new one.
  ejecutar(b.db, "DELETE FROM Enceste");
  const auto m = abrir();
  ASSERT_TRUE(m->finalizar(true).hecho());
  EXPECT_TRUE(EncesteFinalizado(b.db, {kClub, kSocio}, kFechaMesa, "101"));
  const auto r = m->elegirPaloma({"ESP0000001", 2014});
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, "No se puede elegir otra paloma debido a que se ha finalizado el enceste.");
  // After finalising, no removal question is offered.
  EXPECT_FALSE(m->preguntaQuitar(0));

  // Finalising with false reopens the basketing, and picking works again.
  ASSERT_TRUE(m->finalizar(false).hecho());
  EXPECT_FALSE(EncesteFinalizado(b.db, {kClub, kSocio}, kFechaMesa, "101"));
  EXPECT_TRUE(m->elegirPaloma({"ESP0000001", 2014}).hecho());
}

TEST_F(MesaTest, AFailedFinalisingChangesNothing) {
  // A record is started first, so finalising is an update, which the trigger below aborts.
  IniciarEnceste(b.db, {kClub, kSocio}, kFechaMesa, "101");
  ejecutar(b.db, "CREATE TRIGGER noFinalizar BEFORE UPDATE ON Enceste BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
  const auto m = abrir();
  const auto r = m->finalizar(true);
  EXPECT_EQ(r.estado, ResultadoMesa::Estado::Fallido);
  EXPECT_TRUE(r.mensaje);
  // The failure leaves both the desk and its record not finalised.
  EXPECT_FALSE(m->finalizado());
  EXPECT_FALSE(EncesteFinalizado(b.db, {kClub, kSocio}, kFechaMesa, "101"));
}

TEST_F(MesaTest, ReopeningOnlyBeforeTheRaceDay) {
  struct Caso {
    QDate hoy;
    bool reabrir;
  };
  // Reopening is allowed on the day before the race date, but not on the race day or any day after
  // it.
  for (const Caso& c : {Caso{QDate(2014, 6, 6), true}, Caso{QDate(2014, 6, 7), false}, Caso{QDate(2014, 6, 8), false}}) {
    FijarHoy([c] { return c.hoy; });
    EXPECT_EQ(abrir()->puedeReabrir(), c.reabrir) << c.hoy.toString().toStdString();
  }
}

// ---- Clock type ----------------------------------------------------------------------

TEST_F(MesaTest, ClockTypeOfTheMemberInHisClub) {
  // The same member code in the other club has another clock.
  GuardarRegistro(b.db, "Socio", {{"Club", "00202"}, {"Codigo", kSocio}, {"Nombre", "OTRO"}}, {"Club", "Codigo"});
  // The same member code carries clock 3 in the other club and clock 5 in the desk's own club.
  ejecutar(b.db, "UPDATE Socio SET idReloj = 3 WHERE Club = '00202' AND Codigo = ?", {kSocio});
  ejecutar(b.db, "UPDATE Socio SET idReloj = 5 WHERE Club = '00101' AND Codigo = ?", {kSocio});
  const QString terminal = QDir(b.dir.path()).filePath("VindaroTerminal.mdb");
  struct Caso {
    QString club;
    std::optional<qint64> elegido;
  };
  for (const Caso& c : {Caso{"00202", 3}, Caso{"00101", 5}}) {
    // Each desk picks the clock of the member in its own club, out of the four it loads.
    MesaEnceste m(b.db, entrega(true, kSocio, c.club));
    EXPECT_FALSE(m.cargarRelojes(terminal));
    EXPECT_EQ(m.relojes().size(), 4u);
    EXPECT_EQ(m.relojElegido, c.elegido) << c.club.toStdString();
  }
  // With clock 4 on the member's record, no clock is chosen.
  ejecutar(b.db, "UPDATE Socio SET idReloj = 4 WHERE Club = '00101' AND Codigo = ?", {kSocio});
  MesaEnceste m(b.db, entrega());
  m.cargarRelojes(terminal);
  EXPECT_FALSE(m.relojElegido);
}

TEST_F(MesaTest, LeavingStoresTheChosenClockOnly) {
  ejecutar(b.db, "UPDATE Socio SET idReloj = 1 WHERE Club = ? AND Codigo = ?", {kClub, kSocio});
  MesaEnceste m(b.db, entrega());
  // With no clock chosen, nothing is stored and the member keeps clock 1.
  EXPECT_FALSE(m.guardarReloj().hecho());  // nothing chosen: nothing stored
  EXPECT_EQ(leer("SELECT idReloj FROM Socio WHERE Club = ? AND Codigo = ?", {kClub, kSocio}).toInt(), 1);
  m.relojElegido = 5;
  EXPECT_TRUE(m.guardarReloj().hecho());
  EXPECT_EQ(leer("SELECT idReloj FROM Socio WHERE Club = ? AND Codigo = ?", {kClub, kSocio}).toInt(), 5);

  // The trigger makes the update fail, which guardarReloj reports as Fallido with a message.
  ejecutar(b.db, "CREATE TRIGGER noReloj BEFORE UPDATE ON Socio BEGIN SELECT RAISE(ABORT, 'bloqueado'); END");
  m.relojElegido = 3;
  const auto r = m.guardarReloj();
  EXPECT_EQ(r.estado, ResultadoMesa::Estado::Fallido);
  EXPECT_TRUE(r.mensaje);
}

}  // namespace
