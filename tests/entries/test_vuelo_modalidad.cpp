// The flight roster (listing, saving, the reserve command), the bulk
// modality change of a club's or member's pigeons in one race, and the
// older way of choosing a pigeon's races, on the small race day of
// 16/05/2026 (races 51 and 52, clubs 00101 and 00202, rings of 2024 and
// 2025).

#include "entries/CambioModalidad.h"
#include "entries/Entrar.h"
#include "entries/MetodoAnterior.h"
#include "entries/PalomasAVuelo.h"

#include "app/datos/Datos.h"
#include "results/Calculo.h"
#include "results/ResultadosConcurso.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::entradas;

namespace {

// gtest builds a new DiaPequeno for each test, so every test loads the small day into its own b.
// The constructor body can use b.db because members are initialised before the body runs. Tests
// may change the data freely without affecting one another.
struct DiaPequeno : ::testing::Test {
  DiaPequeno() { fixtures::cargarDiaPequeno(b.db); }
  fixtures::BaseTemporal b;

  // "ring-year=flag" of every pigeon of a member, withdrawn ones included.
  QStringList banderas(const QString& club, const QString& socio) {
    // There is no Baja filter, so withdrawn pigeons are listed too. Ordering by ring and then year
    // makes two snapshots line up entry by entry, so a plain list comparison shows whether any
    // flag of that member changed.
    QStringList r;
    for (const Fila& f : filas(b.db,
                               "SELECT NAnilla, \"Año\", AVuelo FROM Paloma WHERE Club = ? AND Socio = ? "
                               "ORDER BY NAnilla, \"Año\"",
                               {club, socio}))
      r << f.value("NAnilla").toString() + "-" + f.value("Año").toString() + "=" + f.value("AVuelo").toString();
    return r;
  }
  QStringList todasLasBanderas() {
    // This is the same snapshot as banderas but over every club. Comparing it before and after a
    // failed save proves that no AVuelo anywhere was written.
    QStringList r;
    for (const Fila& f : filas(b.db, "SELECT NAnilla, \"Año\", AVuelo FROM Paloma ORDER BY NAnilla, \"Año\""))
      r << f.value("NAnilla").toString() + "-" + f.value("Año").toString() + "=" + f.value("AVuelo").toString();
    return r;
  }
  // "race:ring-year=modality" of every race row of the date.
  QStringList modalidades() {
    // Ordering by race, ring and year keeps index i pointing at the same race row in two
    // snapshots, as long as no row is added or removed.
    // CambiaLasFilasDelClubODelSocioEnEseConcurso depends on that to compare the snapshots
    // position by position.
    QStringList r;
    for (const Fila& f : filas(b.db, "SELECT NConcurso, Paloma, \"Año\", Modalidad FROM PaloSeri "
                                     "ORDER BY NConcurso, Paloma, \"Año\""))
      r << f.value("NConcurso").toString() + ":" + f.value("Paloma").toString() + "-" + f.value("Año").toString() +
               "=" + f.value("Modalidad").toString();
    return r;
  }
  // The race rows that a club (or member) entered, "race:ring-year".
  QStringList filasDe(const QString& concurso, const QString& club, const QString& socio = QStringLiteral("")) {
    QStringList r;
    // PaloSeri rows are joined to PaloConc on date, ring and year to find their club and member.
    // The member value is bound twice: when it is empty, "? = ''" holds and the whole club is
    // returned. Each entry has the shape "race:ring-year", which is the part of a modalidades
    // entry before '='.
    for (const Fila& f : filas(b.db,
                               "SELECT s.Paloma, s.\"Año\" FROM PaloSeri s JOIN PaloConc c ON c.Fecha = s.Fecha "
                               "AND c.Paloma = s.Paloma AND c.\"Año\" = s.\"Año\" WHERE s.NConcurso = ? AND c.Club = ? "
                               "AND (? = '' OR c.Socio = ?)",
                               {concurso, club, socio, socio}))
      r << concurso + ":" + f.value("Paloma").toString() + "-" + f.value("Año").toString();
    return r;
  }
};

// ---- Flight roster -----------------------------------------------------------

TEST_F(DiaPequeno, ElRosterListaSoloLasVivasConSuMarca) {
  // The first pigeon is withdrawn and the second is taken off the roster. The list then shrinks by
  // one, the unflagged pigeon moves up to index 0 with an empty mark, and the next one keeps kSi.
  // This assumes that listing order stays stable. Member 0009 has no pigeons, so the list is
  // empty.
  const auto antes = palomasDelSocio(b.db, {fixtures::kClubNorte, "0001"});
  ASSERT_GE(antes.size(), 3u);
  ejecutar(b.db, "UPDATE Paloma SET Baja = 1 WHERE NAnilla = ? AND \"Año\" = ?", {antes[0].anilla, antes[0].anio});
  ejecutar(b.db, "UPDATE Paloma SET AVuelo = 0 WHERE NAnilla = ? AND \"Año\" = ?", {antes[1].anilla, antes[1].anio});
  const auto lista = palomasDelSocio(b.db, {fixtures::kClubNorte, "0001"});
  ASSERT_EQ(lista.size(), antes.size() - 1);
  EXPECT_EQ(lista[0].anilla, antes[1].anilla);
  EXPECT_EQ(lista[0].marca, QString());
  EXPECT_EQ(lista[1].marca, kSi);
  EXPECT_TRUE(palomasDelSocio(b.db, {fixtures::kClubNorte, "0009"}).empty());
}

// Only the exact mark "SI" stores 1. Lowercase "si", "X" and the empty mark all store 0, so for
// the four pigeons in order the test expects 1, 0, 0, 0.
TEST_F(DiaPequeno, GuardarEscribeSoloSiExactoComoAVuelo) {
  auto lista = palomasDelSocio(b.db, {fixtures::kClubNorte, "0002"});
  ASSERT_GE(lista.size(), 4u);
  const QString marcas[] = {"SI", "", "si", "X"};
  const int esperado[] = {1, 0, 0, 0};
  for (int i = 0; i < 4; ++i) lista[size_t(i)].marca = marcas[i];
  // This ring has no Paloma row. The final check shows that saving it neither fails nor inserts a
  // row.
  lista.push_back({"ESP9999999", 2020, "SI"});  // no longer in the register: skipped
  guardarAVuelo(b.db, lista);
  for (int i = 0; i < 4; ++i)
    EXPECT_EQ(valor(b.db, "SELECT AVuelo FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?",
                    {lista[size_t(i)].anilla, lista[size_t(i)].anio})
                  .toInt(),
              esperado[i])
        << marcas[i].toStdString();
  EXPECT_FALSE(valor(b.db, "SELECT 1 FROM Paloma WHERE NAnilla = 'ESP9999999'").isValid());
}

// Every mark is cleared first, so a successful save would change any pigeon that was flagged.
TEST_F(DiaPequeno, UnGuardadoRechazadoNoCambiaNada) {
  auto lista = palomasDelSocio(b.db, {fixtures::kClubNorte, "0001"});
  for (auto& p : lista) p.marca.clear();
  const auto antes = todasLasBanderas();
  // The trigger aborts only the update of the last pigeon in the list. If rows are written in list
  // order, the earlier pigeons would already have been cleared when it fires. The unchanged
  // snapshot shows that none of those writes survive the ErrorBD.
  ejecutar(b.db, "CREATE TRIGGER rechazo BEFORE UPDATE OF AVuelo ON Paloma WHEN NEW.NAnilla = '" + lista.back().anilla +
                     "' BEGIN SELECT RAISE(ABORT, 'paloma bloqueada'); END");
  EXPECT_THROW(guardarAVuelo(b.db, lista), ErrorBD);
  EXPECT_EQ(todasLasBanderas(), antes);
}

TEST_F(DiaPequeno, LaReservaSoloTocaLasAdultasVivasDelClub) {
  // Every pigeon is flagged first, so a flag left at 0 can only have been cleared by the reserve
  // command.
  ejecutar(b.db, "UPDATE Paloma SET AVuelo = 1");
  const QString retirada =
      valor(b.db, "SELECT NAnilla FROM Paloma WHERE Club = ? AND \"Año\" = 2024 LIMIT 1", {fixtures::kClubNorte}).toString();
  // The withdrawal matches the ring number alone. The snapshot of club 00202 is taken afterwards,
  // so the comparison at the end sees only what marcarAdultasAReserva did.
  ejecutar(b.db, "UPDATE Paloma SET Baja = 1 WHERE NAnilla = ?", {retirada});
  const auto sur = banderas(fixtures::kClubSur, "0001") + banderas(fixtures::kClubSur, "0002");

  // For season 2026 the count returned equals the live 2024 pigeons of club 00101. The cases then
  // check the effects. No live pigeon of 2024 or earlier stays flagged. No 2025 pigeon was
  // cleared. The withdrawn pigeon keeps its 1. Club 00202's flags stay as they were.
  const int n = marcarAdultasAReserva(b.db, fixtures::kClubNorte, 2026);

  EXPECT_EQ(n, valor(b.db, "SELECT COUNT(*) FROM Paloma WHERE Club = ? AND \"Año\" = 2024 AND Baja = 0",
                     {fixtures::kClubNorte})
                   .toInt());
  EXPECT_GT(n, 0);
  struct Caso {
    const char* que;
    QString sql;
    int esperado;
  } casos[] = {
      {"adultas vivas del club", "SELECT COUNT(*) FROM Paloma WHERE Club = '00101' AND \"Año\" <= 2024 AND Baja = 0 AND AVuelo <> 0", 0},
      {"pichones del club", "SELECT COUNT(*) FROM Paloma WHERE Club = '00101' AND \"Año\" = 2025 AND AVuelo = 0", 0},
      {"la retirada", "SELECT AVuelo FROM Paloma WHERE NAnilla = '" + retirada + "'", 1},
  };
  for (const auto& c : casos) EXPECT_EQ(valor(b.db, c.sql).toInt(), c.esperado) << c.que;
  EXPECT_EQ(banderas(fixtures::kClubSur, "0001") + banderas(fixtures::kClubSur, "0002"), sur);
}

TEST_F(DiaPequeno, ElModeloAlternaYMarcaTodas) {
  // marcarTodas on an empty model has nothing to change, and the model stays empty. Column 0 shows
  // "ring-year".
  ModeloAVuelo m;
  m.marcarTodas(true);  // no pigeons: nothing to do
  EXPECT_TRUE(m.vacio());
  m.mostrar({{"ESP0000001", 2024, ""}, {"ESP0000002", 2025, "SI"}, {"ESP0000003", 2025, "x"}});
  EXPECT_EQ(m.index(0, 0).data().toString(), "ESP0000001-2024");
  // Each press toggles: "" becomes "SI", "SI" becomes "", and a mark other than "SI" such as "x"
  // becomes "SI".
  m.alternar(0);
  m.alternar(1);
  m.alternar(2);
  EXPECT_EQ(m.palomas()[0].marca, "SI");
  EXPECT_EQ(m.palomas()[1].marca, "");
  EXPECT_EQ(m.palomas()[2].marca, "SI");
  m.marcarTodas(false);
  for (const auto& p : m.palomas()) EXPECT_EQ(p.marca, "");
  m.marcarTodas(true);
  for (const auto& p : m.palomas()) EXPECT_EQ(p.marca, "SI");
}

// ---- Bulk modality change ------------------------------------------------------

TEST(CambioModalidadValidar, FaltasEnSuOrden) {
  // Only the first missing or wrong field is reported, in the order date, race, club, modality. A
  // club of a single blank counts as missing even though "FC" is valid, because the club is
  // checked before the modality. "C" is refused, so a partial code does not match. Lowercase "fc"
  // is accepted, and the member may be left empty.
  const QDate d(2026, 5, 16);
  struct Caso {
    CambioModalidad c;
    std::optional<CampoCambio> campo;
    QString mensaje;
  } casos[] = {
      {{QDate(), "", "", "", ""}, CampoCambio::Fecha, "Debe indicar la Fecha del Concurso."},
      {{d, "", "", "", ""}, CampoCambio::Concurso, "Debe indicar el Número Concurso."},
      {{d, "51", " ", "", "FC"}, CampoCambio::Club, "Debe indicar el Código del Club."},
      {{d, "51", "00101", "", ""}, CampoCambio::Modalidad, "Debe indicar la Modalidad a la que quiera cambiar."},
      {{d, "51", "00101", "", "XX"}, CampoCambio::Modalidad, "La Modalidad debe ser SD, SE, DE, CO o FC."},
      {{d, "51", "00101", "", "C"}, CampoCambio::Modalidad, "La Modalidad debe ser SD, SE, DE, CO o FC."},
      {{d, "51", "00101", "", "fc"}, std::nullopt, ""},
      {{d, "51", "00101", "0001", "SD"}, std::nullopt, ""},
  };
  for (const auto& c : casos) {
    const auto f = validarCambioModalidad(c.c);
    EXPECT_EQ(f ? std::optional(f->campo) : std::nullopt, c.campo) << c.c.modalidad.toStdString();
    EXPECT_EQ(f ? f->mensaje : QString(), c.mensaje);
  }
}

TEST_F(DiaPequeno, CambiaLasFilasDelClubODelSocioEnEseConcurso) {
  struct Caso {
    QString club, socio, modalidad;
  } casos[] = {{fixtures::kClubNorte, "", "fc"}, {fixtures::kClubNorte, "0002", "DE"}, {fixtures::kClubSur, "0001", "SD"}};
  // All three cases run on the same database. Each pass takes a new snapshot and a new set of
  // expected rows, so changes from earlier passes do not count as foreign changes.
  for (const auto& c : casos) {
    const QStringList antes = modalidades();
    const QStringList tocadas = filasDe("51", c.club, c.socio);
    ASSERT_FALSE(tocadas.isEmpty());
    const int n = cambiarModalidad(b.db, {QDate(2026, 5, 16), "51", c.club, c.socio, c.modalidad});
    // The count returned equals the race rows of that club or member in race 51, as filasDe finds
    // them.
    EXPECT_EQ(n, tocadas.size());
    const QStringList despues = modalidades();
    ASSERT_EQ(despues.size(), antes.size());
    for (int i = 0; i < antes.size(); ++i) {
      // Cutting at the first '=' turns "51:ring-year=SE" into "51:ring-year", the same shape as
      // the filasDe entries. Touched rows must carry the uppercased modality, so "fc" is stored as
      // "FC".
      const QString fila = antes[i].section('=', 0, 0);
      if (tocadas.contains(fila))
        EXPECT_EQ(despues[i], fila + "=" + c.modalidad.toUpper());
      else
        EXPECT_EQ(despues[i], antes[i]) << "cambió una fila ajena: " << fila.toStdString();
    }
  }
}

TEST_F(DiaPequeno, UnClubSinPalomasEnElConcursoNoCambiaNada) {
  ejecutar(b.db, "INSERT INTO Club (Codigo, Nombre) VALUES ('00303', 'C.C. VACIO')");
  const auto antes = modalidades();
  // A club with no pigeons in the race, and a date with no such race (17/05), both return 0 and
  // leave every row as it was.
  EXPECT_EQ(cambiarModalidad(b.db, {QDate(2026, 5, 16), "51", "00303", "", "FC"}), 0);
  EXPECT_EQ(cambiarModalidad(b.db, {QDate(2026, 5, 17), "51", fixtures::kClubNorte, "", "FC"}), 0);
  EXPECT_EQ(modalidades(), antes);
}

TEST_F(DiaPequeno, UnaFilaRechazadaDejaTodasComoEstaban) {
  const auto antes = modalidades();
  // An entry like "51:ring-year" is split first after ':' and then before '-', which leaves the
  // bare ring used in the trigger.
  const QString ultima = filasDe("51", fixtures::kClubNorte).last().section(':', 1).section('-', 0, 0);
  ejecutar(b.db, "CREATE TRIGGER rechazo BEFORE UPDATE OF Modalidad ON PaloSeri WHEN NEW.Paloma = '" + ultima +
                     "' BEGIN SELECT RAISE(ABORT, 'modalidad bloqueada'); END");
  try {
    // The trigger's abort message must reach the caller inside ErrorBD::texto. If the call returns
    // normally, ADD_FAILURE records it.
    cambiarModalidad(b.db, {QDate(2026, 5, 16), "51", fixtures::kClubNorte, "", "FC"});
    ADD_FAILURE() << "el cambio debía fallar";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains("modalidad bloqueada")) << e.texto().toStdString();
  }
  // Even though the other rows of club 00101 could be updated, the snapshot must match exactly, so
  // the change is all-or-nothing.
  EXPECT_EQ(modalidades(), antes);
}

// ---- The older method of choosing races ---------------------------------------

MetodoAnterior tresConcursos() {
  MetodoAnterior m;
  // The three races differ only in their fourth field. The test below shows race 51 refusing
  // adults, 52 refusing youngsters and 53 taking both.
  m.cargarConcursos({{"51", "LOCAL", "N", "0"}, {"52", "LOCAL", "N", "1"}, {"53", "LOCAL", "N", "2"}});
  return m;
}

TEST(MetodoAnterior, EspacioAplicaLaReglaPichonAdulta) {
  struct Caso {
    QString clase;
    int fila;
    bool marca;
    QString mensaje;
  } casos[] = {
      {kPichon, 0, true, ""},
      {kPichon, 1, false, "sólo se permite la participación de adultas."},
      {kPichon, 2, true, ""},
      {kAdulta, 0, false, "sólo se permite la participación de pichones."},
      {kAdulta, 1, true, ""},
      {kAdulta, 2, true, ""},
  };
  for (const auto& c : casos) {
    // Each case starts from a fresh three-race grid so that marks do not carry over. A refused
    // press leaves "N" and returns a message. An allowed press marks "S" and returns nothing.
    MetodoAnterior m = tresConcursos();
    const auto r = m.alternar(c.fila, c.clase);
    EXPECT_EQ(m.concursos()[size_t(c.fila)].marca, c.marca ? "S" : "N") << c.clase.toStdString() << c.fila;
    EXPECT_EQ(r.has_value(), !c.mensaje.isEmpty());
    if (r) {
      EXPECT_TRUE(r->texto.endsWith(c.mensaje)) << r->texto.toStdString();
    }
    // A second press takes the mark off, whatever the rule.
    if (c.marca) {
      EXPECT_FALSE(m.alternar(c.fila, c.clase));
      EXPECT_EQ(m.concursos()[size_t(c.fila)].marca, "N");
    }
  }
}

TEST(MetodoAnterior, LasLetrasMarcanSinRegla) {
  // Letters set marks without checking the class. 's' and 'S' mark, 'n' unmarks, and 'x' leaves
  // race 53 at "N".
  MetodoAnterior m = tresConcursos();
  m.letra(1, u's');  // adults only, and no class is asked
  m.letra(0, u'S');
  m.letra(2, u'x');
  EXPECT_EQ(m.concursos()[0].marca, "S");
  EXPECT_EQ(m.concursos()[1].marca, "S");
  EXPECT_EQ(m.concursos()[2].marca, "N");
  m.letra(0, u'n');
  EXPECT_EQ(m.concursos()[0].marca, "N");
}

TEST(MetodoAnterior, IntroQuitaOProponeLaOpcion) {
  MetodoAnterior m = tresConcursos();
  // Reading the texts and then marcarDesdeTextos marks each race that has a group in the modality
  // text, here 51 and 52.
  TextosEntrada t = TextosEntrada::leer("(51/SE)(52/FC)", "(51:S0,S1)(52:)");
  m.marcarDesdeTextos(t);
  EXPECT_EQ(m.concursos()[0].marca, "S");
  EXPECT_EQ(m.concursos()[1].marca, "S");
  EXPECT_EQ(m.concursos()[2].marca, "N");

  // intro proposes the option stored in the text: SE gives Serie, FC gives FueraConcurso. A race
  // that is marked but has no group yet gets Concurso, and the texts are not touched.
  EXPECT_EQ(m.intro(0, t), OpcionModalidad::Serie);
  EXPECT_EQ(m.intro(1, t), OpcionModalidad::FueraConcurso);
  m.letra(2, u'S');
  EXPECT_EQ(m.intro(2, t), OpcionModalidad::Concurso);  // not yet in the texts
  EXPECT_EQ(t.textoModalidad(), "(51/SE)(52/FC)");

  m.letra(0, u'N');
  // After a race is unmarked, intro returns nothing and removes that race's groups from both
  // texts.
  EXPECT_FALSE(m.intro(0, t));
  EXPECT_EQ(t.textoModalidad(), "(52/FC)");
  EXPECT_EQ(t.textoSeries(), "(52:)");
}

TEST(MetodoAnterior, ConfirmarMueveElGrupoAlFinalConSusSeries) {
  MetodoAnterior m = tresConcursos();
  TextosEntrada t = TextosEntrada::leer("(51/CO)(52/FC)", "(51:)(52:)");
  m.cargarSeries({{"S0", "N", 2, 1}, {"S1", "N", 3, 1}, {"S2", "N", 3, 1}}, "51", t);
  // S0 is marked by letter and S2 by toggle. Confirming with Serie moves 51's groups to the end of
  // both texts and writes the marked series in order as "S0,S2".
  m.letraSerie(0, u's');
  m.alternarSerie(2);
  m.confirmar(0, OpcionModalidad::Serie, t);
  EXPECT_EQ(t.textoModalidad(), "(52/FC)(51/SE)");
  EXPECT_EQ(t.textoSeries(), "(52:)(51:S0,S2)");

  // Reopened, the series grid shows the race's series.
  m.cargarSeries({{"S0", "N", 2, 1}, {"S1", "N", 3, 1}, {"S2", "N", 3, 1}}, "51", t);
  EXPECT_EQ(m.series()[0].marca, "S");
  EXPECT_EQ(m.series()[1].marca, "N");
  EXPECT_EQ(m.series()[2].marca, "S");

  // A modality without series drops them; a series one with none marked
  // keeps an empty series group.
  m.confirmar(0, OpcionModalidad::Designada, t);
  EXPECT_EQ(t.textoModalidad(), "(52/FC)(51/DE)");
  EXPECT_EQ(t.textoSeries(), "(52:)(51:)");
  m.cargarSeries({}, "52", t);
  m.confirmar(1, OpcionModalidad::Serie, t);
  EXPECT_EQ(t.textoModalidad(), "(51/DE)(52/SE)");
  EXPECT_EQ(t.textoSeries(), "(51:)(52:)");
}

TEST_F(DiaPequeno, LasSeriesDeUnConcurso) {
  // Race 51 returns its series in code order, with S1 holding 3 pigeons. Race 53 has no row on the
  // small day, so the result is empty.
  const auto s51 = seriesAntiguas(b.db, {QDate(2026, 5, 16), "51"});
  ASSERT_EQ(s51.size(), 2u);
  EXPECT_EQ(s51[0].codigo, "S0");
  EXPECT_EQ(s51[1].codigo, "S1");
  EXPECT_EQ(s51[1].nPalomas, 3);
  EXPECT_TRUE(seriesAntiguas(b.db, {QDate(2026, 5, 16), "53"}).empty());
}

// ---- From the roster and the bulk change to the entries and the results -----

// A pigeon taken off the roster can no longer be entered; a club's pigeons
// moved to "FC" in race 51 are classified there without points, which go
// to the next pigeons in competition.
TEST_F(DiaPequeno, ElRosterYElCambioLleganALaEntradaYAlResultado) {
  // Clearing the first pigeon's mark and saving takes it off the roster. Member validation then
  // refuses it with the roster message.
  auto lista = palomasDelSocio(b.db, {fixtures::kClubNorte, "0001"});
  ASSERT_FALSE(lista.empty());
  lista[0].marca.clear();
  guardarAVuelo(b.db, lista);
  const auto paloma = buscarPaloma(b.db, {lista[0].anilla, lista[0].anio});
  ASSERT_TRUE(paloma);
  const auto e = ValidarPalomaSocio(b.db, *paloma);
  ASSERT_TRUE(e.rechazo);
  EXPECT_EQ(e.rechazo->texto,
            "La paloma no está seleccionada a vuelo, por lo que no puede ser incluida en el concurso.");

  // Each call recomputes the general result from the database, so calls made after
  // cambiarModalidad see the new modalities. It throws if the race is not found.
  const auto calcular = [&] {
    const auto elegido = resultados::elegirConcurso(b.db, ClaveConcurso::deIso(fixtures::kFechaDia, fixtures::kConcursoVelocidad));
    if (!elegido) throw std::runtime_error("no existe el concurso");
    const auto p = resultados::peticionPara(*elegido, resultados::ModoResultado::General, QString(), kSueltaPalomar,
                                            {60, 3600, 60, 3600});
    return resultados::calcularResultado(b.db, p).filas;
  };
  // A row counts only when it belongs to the club and has positive points. Missing points are
  // treated as 0.
  const auto puntuadas = [](const std::vector<resultados::FilaResultado>& filas, const QString& club) {
    int n = 0;
    for (const auto& f : filas)
      if (f.club == club && f.puntos.value_or(0) > 0) ++n;
    return n;
  };
  // On the small day the two scoring pigeons of race 51 are club 00202's.
  ASSERT_GT(puntuadas(calcular(), fixtures::kClubSur), 0);
  ASSERT_EQ(puntuadas(calcular(), fixtures::kClubNorte), 0);

  // After club 00202 is moved to FC, none of its pigeons score, all of its rows report "FC", and
  // club 00101 now holds the scoring places.
  cambiarModalidad(b.db, {QDate(2026, 5, 16), "51", fixtures::kClubSur, "", "FC"});
  const auto despues = calcular();
  EXPECT_EQ(puntuadas(despues, fixtures::kClubSur), 0);
  EXPECT_GT(puntuadas(despues, fixtures::kClubNorte), 0);
  int sur = 0;
  for (const auto& f : despues)
    if (f.club == fixtures::kClubSur) {
      ++sur;
      EXPECT_EQ(f.modalidad, "FC");
    }
  EXPECT_GT(sur, 0);
}

}  // namespace
