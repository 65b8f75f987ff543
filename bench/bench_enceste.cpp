// The race day's paths that must grow with the member, not the date, each
// against a raw SQLite floor measured in the same run (statements prepared
// once, text read in place, one transaction):
// - the basketing desk opening for a member of 300 pigeons (200 basketed)
//   against reading the races, his pigeons and his basketed pigeons with
//   their race rows;
// - accepting one pigeon at the desk against the same lookups and the
//   same rows written with typed binds;
// - the basket window of a date and release point, 10,000 entries in 250
//   baskets and 100,000 in 2,500, against one grouped count of its baskets;
// - "Vaciar" on the entries form (the rows deleted in one transaction, the
//   grid emptied in one reset) against deleting the same rows by the
//   race's key.
// The desk and the window are also timed each call after other work of the
// process (texts and memory made and freed, and the date's race rows read
// on the same connection), floor alike: after it, every allocation of a
// size no freed block serves sorts thousands of the blocks that work freed,
// so the call's cost depends on how few such allocations it makes. The
// process prepares its memory as the program does at start-up. Each case is repeated three times,
// repetitions of all cases interleaved, and taken at its least; the whole
// run is done three times in a row (`--rondas=N`), each round printing its
// verdicts: processor time beside wall time, the processor ratio against
// its limit (2), the growth from the small date to the large one, and the
// peak memory of each path.

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/comun/Memoria.h"
#include "basketing/Cestas.h"
#include "basketing/MesaEnceste.h"
#include "entries/Entradas.h"
#include "entries/Entrar.h"
#include "entries/ui/ModeloEntradas.h"
#include "fixtures/Fixtures.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>

using namespace vindaro;

namespace {

constexpr double kMaximoMB = 200;
const QString kAnillaNueva = QStringLiteral("ESP9100250");  // a pigeon of the member not yet basketed
constexpr long long kAnioNueva = 2024;

using Cruda = vindaro::bench::SentenciaCruda;
using vindaro::bench::picoDe;

void sql(const QSqlDatabase& db, const char* texto) { vindaro::bench::ejecutarCrudo(db, texto); }

const QByteArray kFecha = fixtures::kFechaDia.toUtf8();
const QByteArray kPunto = fixtures::kPuntoSuelta.toUtf8();
const QByteArray kClub = fixtures::kClubEncesteGrande.toUtf8();
const QByteArray kSocio = fixtures::kSocioEncesteGrande.toUtf8();

// ---- The basketing day

struct DiaEnceste {
  fixtures::BaseTemporal b;
  int porCesta = 0;
};
std::map<int, std::unique_ptr<DiaEnceste>> dias;

DiaEnceste& dia(int entradas, int cestas = 0) {
  auto& d = dias[entradas];
  if (!d) {
    d = std::make_unique<DiaEnceste>();
    fixtures::cargarDiaGrande(d->b.db, entradas);
    fixtures::cargarEncesteGrande(d->b.db, 40);
    d->porCesta = 40;
    ejecutar(d->b.db, QStringLiteral("ANALYZE"));
  }
  if (cestas > 0) {
    const int porCesta = std::max(1, entradas / cestas);
    if (porCesta != d->porCesta) {
      fixtures::repartirCestas(d->b.db, porCesta);
      d->porCesta = porCesta;
    }
  }
  return *d;
}

// Other work of the process before a call: texts and memory made and
// freed, and every race row of the date read on the same connection, as
// another window would.
void otroTrabajo(const QSqlDatabase& db) {
  std::vector<QString> textos;
  textos.reserve(300000);
  for (int i = 0; i < 300000; ++i) textos.push_back(QStringLiteral("Texto %1").arg(i));
  std::vector<char> grande(64u << 20, 1);
  benchmark::DoNotOptimize(grande.data());
  benchmark::DoNotOptimize(textos.data());
  Cruda carreras(db, "SELECT * FROM PaloSeri WHERE Fecha = ?");
  carreras.texto(1, kFecha);
  benchmark::DoNotOptimize(carreras.correr());
}

EntregaEnceste entrega() {
  EntregaEnceste e;
  e.anio = fixtures::kFechaDia.left(4);
  e.club = fixtures::kClubEncesteGrande;
  e.socio = fixtures::kSocioEncesteGrande;
  e.nombreSocio = QStringLiteral("SOCIO DEL ENCESTE");
  e.fecha = fixtures::kFechaDia;
  e.puntoSuelta = fixtures::kPuntoSuelta;
  e.informacionCestas = InformacionCestas(QStringLiteral("40"), QStringLiteral("40"), false);
  return e;
}

void pisoMesa(benchmark::State& state, bool trasOtroTrabajo) {
  const QSqlDatabase& db = dia(int(state.range(0))).b.db;
  Cruda carreras(db,
                 "SELECT c.Fecha, c.Numero, ca.Campeonato, ca.Zona, ca.Federativo, ca.Nacional, ps.Nombre "
                 "FROM Concurso c JOIN PuntoSuelta ps ON c.PuntoSuelta = ps.Codigo JOIN Campeonato ca "
                 "ON c.TCampeonato = ca.Codigo WHERE c.Fecha = ? AND c.PuntoSuelta = ?");
  Cruda palomas(db,
                "SELECT NAnilla, MAX(\"Año\") FROM Paloma WHERE Baja = 0 AND AVuelo <> 0 AND Socio = ? AND Club = ? "
                "GROUP BY NAnilla");
  Cruda encestadas(db,
                   "SELECT pc.Paloma, pc.\"Año\", pc.Rosor, p.Color, p.Sexo, pc.NumeroCesta, s.NConcurso, s.Modalidad "
                   "FROM Paloma p CROSS JOIN PaloConc pc ON pc.Fecha = ?1 AND pc.Paloma = p.NAnilla "
                   "AND pc.\"Año\" = p.\"Año\" CROSS JOIN PaloSeri s ON s.Fecha = pc.Fecha AND s.Paloma = pc.Paloma "
                   "AND s.\"Año\" = pc.\"Año\" WHERE p.Club = ?2 AND p.Socio = ?3 AND pc.Club = ?2 AND pc.Socio = ?3");
  carreras.texto(1, kFecha).texto(2, kPunto);
  palomas.texto(1, kSocio).texto(2, kClub);
  encestadas.texto(1, kFecha).texto(2, kClub).texto(3, kSocio);
  for (auto _ : state) {
    if (trasOtroTrabajo) {
      state.PauseTiming();
      otroTrabajo(db);
      state.ResumeTiming();
    }
    sql(db, "BEGIN");
    long long n = carreras.correr() + palomas.correr() + encestadas.correr();
    sql(db, "COMMIT");
    benchmark::DoNotOptimize(n);
  }
}
void BM_PisoMesa(benchmark::State& state) { pisoMesa(state, false); }
void BM_PisoMesaTrasOtroTrabajo(benchmark::State& state) { pisoMesa(state, true); }

void cargarMesa(benchmark::State& state, bool trasOtroTrabajo) {
  const QSqlDatabase& db = dia(int(state.range(0))).b.db;
  size_t encestadas = 0;
  const auto cargar = [&] {
    MesaEnceste m(db, entrega());
    benchmark::DoNotOptimize(m.cargar());
    encestadas = m.encestadas().size();
  };
  const double pico = picoDe(cargar);
  const vindaro::bench::PerfilSentencias perfil(db);
  for (auto _ : state) {
    if (trasOtroTrabajo) {
      state.PauseTiming();
      otroTrabajo(db);
      state.ResumeTiming();
    }
    cargar();
  }
  if (encestadas != size_t(fixtures::kEncestadasSocioGrande)) state.SkipWithError("la mesa no muestra cada paloma");
  state.counters["pico_MB"] = pico;
}
void BM_CargarMesa(benchmark::State& state) { cargarMesa(state, false); }
void BM_CargarMesaTrasOtroTrabajo(benchmark::State& state) { cargarMesa(state, true); }

int filaConcurso(const MesaEnceste& m, const QString& numero) {
  for (int i = 0; i < int(m.concursos().size()); ++i)
    if (m.concursos()[size_t(i)].numero == numero) return i;
  return -1;
}

// One accept on the raw API: the lookups the desk cannot do without (the
// pigeon not yet entered, its sex, the race's member quota and the member's
// other pigeons in competition there, the race's championship and type, the
// basket proposed and the basket sizes, the race's counts and the scoring
// percentage), the rows it writes (the entry with its basket, the race row,
// the race's counts, the basket's count) and the one list row read back.
void BM_PisoAceptar(benchmark::State& state) {
  const QSqlDatabase& db = dia(int(state.range(0))).b.db;
  Cruda yaEntrada(db, "SELECT 1 FROM PaloConc WHERE Fecha = ?1 AND Paloma = ?2 AND \"Año\" = ?3");
  Cruda datosPaloma(db, "SELECT ConcursoFederativo, Sexo FROM Paloma WHERE NAnilla = ?1 AND \"Año\" = ?2");
  Cruda limite(db,
               "SELECT ps.IslaNoInsular, ca.NPalomas, ca.NPalomasNoIsla FROM Concurso c JOIN PuntoSuelta ps ON "
               "c.PuntoSuelta = ps.Codigo JOIN Campeonato ca ON c.TCampeonato = ca.Codigo WHERE c.Fecha = ?1 AND "
               "c.Numero = ?2");
  const QByteArray textoOtras = entradas::kSqlOtrasEnCompeticion.toUtf8();
  Cruda otras(db, textoOtras.constData());
  Cruda carreraDatos(db, "SELECT TCampeonato, TConcurso, Total, Competicion FROM Concurso WHERE Fecha = ?1 AND Numero = ?2");
  Cruda porcentaje(db, "SELECT PorcentajePuntos FROM Genera ORDER BY rowid LIMIT 1");
  Cruda cestaAbierta(db,
                     "SELECT MIN(NumeroCesta) FROM ConcursoCestaDesglose WHERE Fecha = ?1 AND PuntoSuelta = ?2 AND "
                     "Sexo = 'Macho' AND Modalidad = 'CO' AND COALESCE(Completo, 0) = 0 AND NumeroCesta <> 0");
  Cruda tamanos(db, "SELECT NPalomasCestaMacho FROM ConcursoCesta WHERE Fecha = ?1 AND PuntoSuelta = ?2");
  Cruda entrada(db,
                "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, Rosor, HComprobacion, Dia, HCierre, "
                "SerieAnilla, NumeroCesta) VALUES (?1, ?2, ?3, ?4, ?5, 0, 'Chip', '00:00:00', 1, '00:00:00', ' ', ?6)");
  Cruda carrera(db,
                "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Pichon, Modalidad, Series, TCampeonato, "
                "TConcurso) VALUES (?1, ?4, ?2, ?3, 0, 'CO', ' ', ?5, ?6)");
  Cruda cuentas(db, "UPDATE Concurso SET Total = ?3, Competicion = ?4, Puntuan = ?5 WHERE Fecha = ?1 AND Numero = ?2");
  const QByteArray textoCesta = kSqlCuentaCesta.toUtf8();
  Cruda cuentaCesta(db, textoCesta.constData());
  Cruda cesta(db,
              "UPDATE ConcursoCestaDesglose SET NumeroPalomas = ?4, Completo = ?5 WHERE Fecha = ?1 AND "
              "PuntoSuelta = ?2 AND NumeroCesta = ?3");
  const QByteArray textoLista = kSqlEncestadaPaloma.toUtf8();
  Cruda lista(db, textoLista.constData());
  Cruda borrarEntrada(db, "DELETE FROM PaloConc WHERE Fecha = ?1 AND Paloma = ?2 AND \"Año\" = ?3");
  Cruda borrarCarrera(db, "DELETE FROM PaloSeri WHERE Fecha = ?1 AND Paloma = ?2 AND \"Año\" = ?3");
  const QByteArray anilla = kAnillaNueva.toUtf8();
  const QByteArray concurso = fixtures::kConcursoVelocidad.toUtf8();
  yaEntrada.texto(1, kFecha).texto(2, anilla).entero(3, kAnioNueva);
  datosPaloma.texto(1, anilla).entero(2, kAnioNueva);
  limite.texto(1, kFecha).texto(2, concurso);
  otras.texto(1, kFecha).texto(2, concurso).texto(3, kClub).texto(4, kSocio).texto(5, anilla).entero(6, kAnioNueva);
  carreraDatos.texto(1, kFecha).texto(2, concurso);
  cestaAbierta.texto(1, kFecha).texto(2, kPunto);
  tamanos.texto(1, kFecha).texto(2, kPunto);
  entrada.texto(1, kFecha).texto(2, anilla).entero(3, kAnioNueva).texto(4, kClub).texto(5, kSocio);
  carrera.texto(1, kFecha).texto(2, anilla).entero(3, kAnioNueva).texto(4, concurso);
  cuentas.texto(1, kFecha).texto(2, concurso);
  cuentaCesta.texto(1, kFecha).entero(3, 1).texto(4, kPunto);
  cesta.texto(1, kFecha).texto(2, kPunto);
  lista.texto(1, kFecha).texto(2, kClub).texto(3, kSocio).texto(4, anilla).entero(5, kAnioNueva);
  borrarEntrada.texto(1, kFecha).texto(2, anilla).entero(3, kAnioNueva);
  borrarCarrera.texto(1, kFecha).texto(2, anilla).entero(3, kAnioNueva);
  const auto entero = [](Cruda& q) {
    long long v = 0;
    q.correr([&](sqlite3_stmt* s) { v = sqlite3_column_int64(s, 0); });
    return v;
  };
  long long total = 0, competicion = 0, numeroCesta = 0;
  const auto contarCesta = [&] {
    cuentaCesta.entero(2, numeroCesta);
    const long long n = entero(cuentaCesta);
    cesta.entero(3, numeroCesta).entero(4, n).entero(5, n >= entero(tamanos) ? -1 : 0).correr();
  };
  for (auto _ : state) {
    sql(db, "BEGIN");
    yaEntrada.correr();
    datosPaloma.correr();
    limite.correr();
    otras.correr();
    carreraDatos.correr([&](sqlite3_stmt* s) {
      carrera.texto(5, QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))));
      carrera.texto(6, QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, 1))));
      total = sqlite3_column_int64(s, 2);
      competicion = sqlite3_column_int64(s, 3);
    });
    numeroCesta = entero(cestaAbierta);
    entrada.entero(6, numeroCesta).correr();
    carrera.correr();
    const long long puntos = entero(porcentaje);
    cuentas.entero(3, total + 1).entero(4, competicion + 1).entero(5, (competicion + 1) * puntos / 100).correr();
    contarCesta();
    lista.correr();
    sql(db, "COMMIT");
    state.PauseTiming();
    sql(db, "BEGIN");
    borrarEntrada.correr();
    borrarCarrera.correr();
    cuentas.entero(3, total).entero(4, competicion).entero(5, competicion * puntos / 100).correr();
    contarCesta();
    sql(db, "COMMIT");
    state.ResumeTiming();
  }
}

void BM_AceptarPaloma(benchmark::State& state) {
  const QSqlDatabase& db = dia(int(state.range(0))).b.db;
  MesaEnceste m(db, entrega());
  m.cargar();
  const int fila = filaConcurso(m, fixtures::kConcursoVelocidad);
  if (fila < 0) {
    state.SkipWithError("la mesa no tiene el concurso 51");
    return;
  }
  const auto aceptar = [&] {
    if (!m.elegirPaloma({kAnillaNueva, int(kAnioNueva)}).hecho()) return false;
    m.escribirMarca(fila, ColumnaMarca::CO, true);
    return m.aceptar().hecho();
  };
  const auto deshacer = [&] {
    int quitar = -1;
    for (int i = 0; i < int(m.encestadas().size()); ++i)
      if (m.encestadas()[size_t(i)].anilla == kAnillaNueva) quitar = i;
    return quitar >= 0 && m.quitarEncestada(quitar).hecho();
  };
  bool bien = true;
  const double pico = picoDe([&] { bien = aceptar() && deshacer(); });
  if (!bien) {
    state.SkipWithError("no se pudo aceptar la paloma y quitarla de nuevo");
    return;
  }
  const vindaro::bench::PerfilSentencias perfil(db);
  for (auto _ : state) {
    if (!aceptar()) {
      state.SkipWithError("no se pudo aceptar la paloma");
      return;
    }
    state.PauseTiming();
    if (!deshacer()) {
      state.SkipWithError("la paloma aceptada no está en la lista");
      return;
    }
    state.ResumeTiming();
  }
  state.counters["pico_MB"] = pico;
}

// ---- The basket window

void pisoCestas(benchmark::State& state, bool trasOtroTrabajo) {
  const QSqlDatabase& db = dia(int(state.range(0)), int(state.range(1))).b.db;
  const QByteArray texto = kSqlCuentasCestas.toUtf8();
  Cruda cuentas(db, texto.constData());
  cuentas.texto(1, kFecha).texto(2, kPunto);
  long long n = 0;
  for (auto _ : state) {
    if (trasOtroTrabajo) {
      state.PauseTiming();
      otroTrabajo(db);
      state.ResumeTiming();
    }
    sql(db, "BEGIN");
    n = cuentas.correr();
    sql(db, "COMMIT");
  }
  state.counters["grupos"] = double(n);
}
void BM_PisoCestas(benchmark::State& state) { pisoCestas(state, false); }
void BM_PisoCestasTrasOtroTrabajo(benchmark::State& state) { pisoCestas(state, true); }

void ventanaCestas(benchmark::State& state, bool trasOtroTrabajo) {
  const QSqlDatabase& db = dia(int(state.range(0)), int(state.range(1))).b.db;
  size_t cestas = 0;
  const auto cargar = [&] {
    const ConfiguracionCestas c = CargarConfiguracionCestas(db, fixtures::kFechaDia, fixtures::kPuntoSuelta);
    cestas = c.cestas.size();
  };
  const double pico = picoDe(cargar);
  for (auto _ : state) {
    if (trasOtroTrabajo) {
      state.PauseTiming();
      otroTrabajo(db);
      state.ResumeTiming();
    }
    cargar();
  }
  state.counters["cestas"] = double(cestas);
  state.counters["pico_MB"] = pico;
}
void BM_VentanaCestas(benchmark::State& state) { ventanaCestas(state, false); }
void BM_VentanaCestasTrasOtroTrabajo(benchmark::State& state) { ventanaCestas(state, true); }

// ---- "Vaciar" on the entries form

struct DiaVaciar {
  fixtures::BaseTemporal b;
  std::vector<entradas::FilaEntrada> rejilla;
};
std::map<int, std::unique_ptr<DiaVaciar>> vaciados;

const entradas::ConcursoAbierto& abierto() {
  static const entradas::ConcursoAbierto a{fechaDesdeIso(fixtures::kFechaDia), fixtures::kConcursoVelocidad};
  return a;
}

DiaVaciar& diaVaciar(int n) {
  auto& d = vaciados[n];
  if (!d) {
    d = std::make_unique<DiaVaciar>();
    fixtures::cargarDiaGrande(d->b.db, n);
    sql(d->b.db,
        "CREATE TABLE CopiaConc AS SELECT * FROM PaloConc; CREATE TABLE CopiaSeri AS SELECT * FROM PaloSeri; ANALYZE");
    d->rejilla = entradas::cargarEntradas(d->b.db, abierto());
  }
  return *d;
}

// The race as it was before it was emptied.
void reponer(const QSqlDatabase& db) {
  sql(db,
      "BEGIN; DELETE FROM PaloSeri; DELETE FROM PaloConc; INSERT INTO PaloConc SELECT * FROM CopiaConc; "
      "INSERT INTO PaloSeri SELECT * FROM CopiaSeri; COMMIT");
}

// Emptying the race on the raw API: its entry rows that no other race of
// the date keeps, its race rows and its stakes, each by the race's key, and
// its counts moved by the rows that left.
void BM_PisoVaciar(benchmark::State& state) {
  DiaVaciar& d = diaVaciar(int(state.range(0)));
  const QSqlDatabase& db = d.b.db;
  Cruda dejadas(db,
                "SELECT COUNT(*), COALESCE(SUM(Modalidad <> 'FC'), 0) FROM PaloSeri WHERE Fecha = ?1 AND NConcurso = ?2");
  Cruda entradas(db,
                 "DELETE FROM PaloConc WHERE Fecha = ?1 AND EXISTS (SELECT 1 FROM PaloSeri s WHERE s.Fecha = ?1 AND "
                 "s.NConcurso = ?2 AND s.Paloma = PaloConc.Paloma AND s.\"Año\" = PaloConc.\"Año\") AND NOT EXISTS "
                 "(SELECT 1 FROM PaloSeri s WHERE s.Fecha = ?1 AND s.NConcurso <> ?2 AND s.Paloma = PaloConc.Paloma "
                 "AND s.\"Año\" = PaloConc.\"Año\")");
  Cruda carreras(db, "DELETE FROM PaloSeri WHERE Fecha = ?1 AND NConcurso = ?2");
  Cruda apuestas(db, "DELETE FROM PaloSeriApuestas WHERE Fecha = ?1 AND NConcurso = ?2");
  Cruda cuentas(db,
                "UPDATE Concurso SET Total = Total - ?3, Competicion = Competicion - ?4, Puntuan = 0 WHERE Fecha = ?1 "
                "AND Numero = ?2");
  const QByteArray concurso = fixtures::kConcursoVelocidad.toUtf8();
  for (Cruda* q : {&dejadas, &entradas, &carreras, &apuestas, &cuentas}) q->texto(1, kFecha).texto(2, concurso);
  for (auto _ : state) {
    sql(db, "BEGIN");
    dejadas.correr([&](sqlite3_stmt* s) { cuentas.entero(3, sqlite3_column_int64(s, 0)).entero(4, sqlite3_column_int64(s, 1)); });
    entradas.correr();
    carreras.correr();
    apuestas.correr();
    cuentas.correr();
    sql(db, "COMMIT");
    state.PauseTiming();
    reponer(db);
    state.ResumeTiming();
  }
}

void BM_Vaciar(benchmark::State& state) {
  DiaVaciar& d = diaVaciar(int(state.range(0)));
  const QSqlDatabase& db = d.b.db;
  const auto vaciar = [&](entradas::ModeloEntradas& modelo) {
    std::vector<entradas::PalomaAQuitar> palomas;
    palomas.reserve(modelo.filas().size());
    for (const auto& f : modelo.filas()) palomas.push_back({f.anilla, f.anio});
    entradas::eliminarPalomas(db, abierto(), palomas);
    modelo.quitar(std::vector<bool>(modelo.filas().size(), true));
  };
  double pico = 0;
  {
    entradas::ModeloEntradas modelo;
    modelo.mostrar(d.rejilla);
    pico = picoDe([&] { vaciar(modelo); });
    reponer(db);
  }
  for (auto _ : state) {
    state.PauseTiming();
    entradas::ModeloEntradas modelo;
    modelo.mostrar(d.rejilla);
    state.ResumeTiming();
    vaciar(modelo);
    state.PauseTiming();
    if (modelo.rowCount() != 0) state.SkipWithError("la rejilla no quedó vacía");
    reponer(db);
    state.ResumeTiming();
  }
  state.counters["pico_MB"] = pico;
}

// Each case three times, floor and path alike, taken at its least: on a
// shared machine a busy moment only ever adds. After other work, a fixed
// number of calls, since the other work is untimed and would otherwise be
// repeated for as long as the timed part takes to add up.
constexpr auto repetido = vindaro::bench::repetido<3>;

BENCHMARK(BM_PisoMesa)->Arg(10000)->Arg(100000)->Apply(repetido);
BENCHMARK(BM_CargarMesa)->Arg(10000)->Arg(100000)->Apply(repetido);
BENCHMARK(BM_PisoMesaTrasOtroTrabajo)->Arg(10000)->Arg(100000)->Iterations(5)->Apply(repetido);
BENCHMARK(BM_CargarMesaTrasOtroTrabajo)->Arg(10000)->Arg(100000)->Iterations(5)->Apply(repetido);
BENCHMARK(BM_PisoAceptar)->Arg(10000)->Arg(100000)->Apply(repetido);
BENCHMARK(BM_AceptarPaloma)->Arg(10000)->Arg(100000)->Apply(repetido);
BENCHMARK(BM_PisoCestas)->Args({10000, 250})->Args({100000, 2500})->Apply(repetido);
BENCHMARK(BM_VentanaCestas)->Args({10000, 250})->Args({100000, 2500})->Apply(repetido);
BENCHMARK(BM_PisoCestasTrasOtroTrabajo)->Args({10000, 250})->Args({100000, 2500})->Iterations(2)->Apply(repetido);
BENCHMARK(BM_VentanaCestasTrasOtroTrabajo)->Args({10000, 250})->Args({100000, 2500})->Iterations(2)->Apply(repetido);
BENCHMARK(BM_PisoVaciar)->Arg(5000)->Arg(50000)->Apply(repetido);
BENCHMARK(BM_Vaciar)->Arg(5000)->Arg(50000)->Apply(repetido);

constexpr double kMaximo = 2, kMaximoCrecimientoSocio = 1.5, kMaximoCrecimientoFecha = 1.2;

// A case's name as the run reports its least: "BM_X/10000/repeats:3_min",
// with "/iterations:N" before the repeats where the case fixes them.
std::string nombre(const std::string& caso, const std::string& args) {
  std::string iteraciones;
  if (caso.find("TrasOtroTrabajo") != std::string::npos)
    iteraciones = caso.find("Cestas") != std::string::npos ? "/iterations:2" : "/iterations:5";
  return caso + "/" + args + iteraciones + "/repeats:3_min";
}

// One round's verdicts.
void veredicto(int ronda, const vindaro::bench::Informe& informe) {
  using vindaro::bench::cumple;
  const auto cpu = [&](const std::string& c, const std::string& a) { return informe.cpu(nombre(c, a)); };
  const auto real = [&](const std::string& c, const std::string& a) { return informe.tiempo(nombre(c, a)); };
  // The path beside its floor: processor and wall time of both, the
  // processor ratio against the limit.
  const auto cociente = [&](const std::string& que, const char* suelo, const char* ruta, const std::string& a) {
    const double sc = cpu(suelo, a), rc = cpu(ruta, a);
    if (sc <= 0 || rc <= 0) return;
    std::printf("%s: %.2f ms de CPU (%.2f ms reales), suelo %.2f ms de CPU (%.2f ms reales), cociente de CPU %.2f "
                "(máximo %g): %s\n",
                que.c_str(), rc, real(ruta, a), sc, real(suelo, a), rc / sc, kMaximo, cumple(rc / sc <= kMaximo));
  };
  // Growth from the small size to the large one: within kMaximoCrecimientoFecha
  // of the floor's for the paths of the whole date; for the paths of one
  // member, against a fixed limit, or within kMaximoCrecimientoFecha of the
  // floor's where the floor itself grows past that limit (its look-ups in
  // B-trees a level deeper on the larger date: the accept's floor grows
  // 1.5 to 1.6 times on this machine).
  const auto crecimiento = [&](const char* que, const char* suelo, const char* ruta, const std::string& a,
                               const std::string& b, bool conSuelo) {
    const double r1 = cpu(ruta, a), r2 = cpu(ruta, b), s1 = cpu(suelo, a), s2 = cpu(suelo, b);
    if (r1 <= 0 || r2 <= 0 || s1 <= 0 || s2 <= 0) return;
    const double delSuelo = kMaximoCrecimientoFecha * s2 / s1;
    const double maximo = conSuelo ? delSuelo : std::max(kMaximoCrecimientoSocio, delSuelo);
    std::printf("%s: %.2f veces, suelo %.2f veces (máximo %.2f): %s\n", que, r2 / r1, s2 / s1, maximo,
                cumple(r2 / r1 <= maximo));
  };
  std::printf("Ronda %d\n", ronda);
  for (const char* n : {"10000", "100000"}) {
    std::printf("%s entradas:\n", n);
    cociente("abrir la mesa de enceste (300 palomas)", "BM_PisoMesa", "BM_CargarMesa", n);
    cociente("abrir la mesa tras otro trabajo", "BM_PisoMesaTrasOtroTrabajo", "BM_CargarMesaTrasOtroTrabajo", n);
    cociente("aceptar una paloma", "BM_PisoAceptar", "BM_AceptarPaloma", n);
  }
  crecimiento("mesa de 10.000 a 100.000 entradas", "BM_PisoMesa", "BM_CargarMesa", "10000", "100000", false);
  crecimiento("aceptar de 10.000 a 100.000 entradas", "BM_PisoAceptar", "BM_AceptarPaloma", "10000", "100000", false);
  for (const char* a : {"10000/250", "100000/2500"}) {
    const std::string s(a);
    cociente("ventana de cestas " + s, "BM_PisoCestas", "BM_VentanaCestas", s);
    cociente("ventana de cestas " + s + " tras otro trabajo", "BM_PisoCestasTrasOtroTrabajo",
             "BM_VentanaCestasTrasOtroTrabajo", s);
  }
  crecimiento("ventana de 10.000 a 100.000 entradas", "BM_PisoCestas", "BM_VentanaCestas", "10000/250", "100000/2500",
              true);
  crecimiento("ventana tras otro trabajo, de 10.000 a 100.000 entradas", "BM_PisoCestasTrasOtroTrabajo",
              "BM_VentanaCestasTrasOtroTrabajo", "10000/250", "100000/2500", true);
  for (const char* n : {"5000", "50000"})
    cociente(std::string("vaciar un concurso de ") + n + " entradas", "BM_PisoVaciar", "BM_Vaciar", n);
  for (const auto& [c, a] : std::initializer_list<std::pair<const char*, const char*>>{
           {"BM_CargarMesa", "100000"}, {"BM_AceptarPaloma", "100000"}, {"BM_VentanaCestas", "100000/2500"},
           {"BM_Vaciar", "50000"}, {"BM_CargarMesa", "10000"}, {"BM_VentanaCestas", "10000/250"}, {"BM_Vaciar", "5000"}}) {
    const double mb = informe.contador(nombre(c, a) + ".pico_MB");
    if (mb > 0)
      std::printf("memoria máxima de %s/%s: %.1f MB (máximo %.0f): %s\n", c, a, mb, kMaximoMB, cumple(mb <= kMaximoMB));
  }
}

}  // namespace

int main(int argc, char** argv) {
  // As the program starts: the memory pool set and prepared.
  vindaro::prepararMemoria();
  QCoreApplication app(argc, argv);
  const int rondas = vindaro::bench::leerRondas(argc, argv);
  // The repetitions of every case interleaved, so that a busy spell of the
  // machine falls on floors and paths alike.
  std::vector<char*> args(argv, argv + argc);
  char interleave[] = "--benchmark_enable_random_interleaving=true";
  args.insert(args.begin() + 1, interleave);
  int n = int(args.size());
  args.push_back(nullptr);
  benchmark::Initialize(&n, args.data());
  for (int ronda = 1; ronda <= rondas; ++ronda) {
    vindaro::bench::Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    veredicto(ronda, informe);
  }
  benchmark::Shutdown();
  dias.clear();
  vaciados.clear();
  return 0;
}
