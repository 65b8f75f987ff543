// Cost of entering 200 pigeons on the entries form with race 51 open, as
// the window does it: the ring lookup against the register and the grid,
// the pigeon's and member's eligibility, the member's quota in the race and
// the save, one transaction per pigeon, with the grid row put in place.
// The floor does raw what no way of entering can skip: the lookups of the
// pigeon, its member and his quota, the race counts and the rows by key,
// one transaction per pigeon. Prints the processor times (real time is bound by the
// disk's flush of each commit), their ratio and the growth from a date of
// 1,000 entries to one of 100,000 against the floor's own growth.

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "entries/Entradas.h"
#include "entries/Entrar.h"
#include "entries/ui/ModeloEntradas.h"
#include "fixtures/Fixtures.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <algorithm>
#include <map>
#include <string_view>
#include <memory>

using namespace vindaro;
using namespace vindaro::entradas;
using vindaro::bench::ejecutarCrudo;
using vindaro::bench::SentenciaCruda;

namespace {

constexpr int kPalomasAEntrar = 200;
constexpr int kPalomasNuevoSocio = 10;  // 6 fit in the championship's quota, the other 4 go out of competition
const QString kClubNuevo = QStringLiteral("09001");
const QString kPrimeraAnilla = QStringLiteral("ESP9000000");
const QString kHoraCierre = QStringLiteral("20:00:04");

// A pigeon of the register waiting to be entered, with the races-panel
// texts the secretary marks for it.
struct PalomaNueva {
  QString anilla, anio, modalidad, series;
};

// A date of n entries in race 51 plus a club whose members own the 200
// pigeons to enter: on the flight roster, in the register, not entered.
struct Fecha {
  fixtures::BaseTemporal b;
  std::vector<PalomaNueva> palomas;
  std::vector<FilaEntrada> rejilla;  // race 51's entries grid as the form opens it
};

std::map<int, std::unique_ptr<Fecha>> fechas;

const ConcursoAbierto& abierto() {
  static const ConcursoAbierto a{fechaDesdeIso(fixtures::kFechaDia), fixtures::kConcursoVelocidad};
  return a;
}

Fecha& fecha(int n) {
  if (auto it = fechas.find(n); it != fechas.end()) return *it->second;
  // One date in memory at a time: a peak is the date's and its work's.
  fechas.clear();
  auto& f = fechas[n];
  f = std::make_unique<Fecha>();
  const QSqlDatabase& db = f->b.db;
  fixtures::cargarDiaGrande(db, n);
  Transaccion t(db);
  ejecutar(db, QStringLiteral("INSERT INTO Club (Codigo, Nombre, Zona) VALUES (?, 'CLUB NUEVO', 'NORTE')"), {kClubNuevo});
  SentenciaRepetida socio(db, QStringLiteral("INSERT INTO Socio (Club, Codigo, Nombre, Apellidos, CoordenadaX, "
                                             "CoordenadaY) VALUES (?, ?, ?, 'NUEVO', 745210, 3334870)"));
  SentenciaRepetida paloma(db, QStringLiteral("INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Sexo, AVuelo) "
                                              "VALUES (?, ?, ?, ?, 'AZUL', ?, 1)"));
  for (int i = 0; i < kPalomasAEntrar; ++i) {
    const QString codigoSocio = QString::number(i / kPalomasNuevoSocio + 1).rightJustified(4, u'0');
    if (i % kPalomasNuevoSocio == 0) {
      socio.ligar(0, kClubNuevo);
      socio.ligar(1, codigoSocio);
      socio.ligar(2, QStringLiteral("SOCIO ") + codigoSocio);
      socio.ejecutar();
    }
    const QString anilla = QStringLiteral("ESP") + QString::number(9000000 + i);
    const int anio = i % 2 == 0 ? 2024 : 2025;
    paloma.ligar(0, anilla);
    paloma.ligar(1, static_cast<long long>(anio));
    paloma.ligar(2, kClubNuevo);
    paloma.ligar(3, codigoSocio);
    paloma.ligar(4, static_cast<long long>(i % 3 != 0));
    paloma.ejecutar();
    static const char* modalidades[] = {"(51/CO)", "(51/SE)", "(51/DE)"};
    static const char* series[] = {"(51:)", "(51:S0)", "(51:)"};
    f->palomas.push_back({anilla, QString::number(anio), QString::fromLatin1(modalidades[i % 3]),
                          QString::fromLatin1(series[i % 3])});
  }
  t.confirmar();
  f->rejilla = cargarEntradas(db, abierto());
  return *f;
}

// Takes the entered pigeons out again between runs.
void deshacer(const QSqlDatabase& db) {
  for (const char* tabla : {"PaloSeri", "PaloConc"})
    ejecutar(db, QStringLiteral("DELETE FROM %1 WHERE Fecha = ? AND Paloma >= ?").arg(QString::fromLatin1(tabla)),
             {fixtures::kFechaDia, kPrimeraAnilla});
}

QString horaComprobacion(int i) { return horaDesdeSegundos(9 * 3600 + 7 * i); }

// The floor: the work no way of entering a pigeon can skip, raw (statements
// prepared once), one transaction per pigeon as the form commits them: the
// pigeon read from the register and its member by key, the member's other
// pigeons in competition counted for his quota, the race row read and its
// counts written, and the pigeon's rows written by key.
void BM_EscribirPorClave(benchmark::State& state) {
  Fecha& f = fecha(static_cast<int>(state.range(0)));
  const QSqlDatabase& db = f.b.db;
  SentenciaCruda paloma(db, "SELECT Club, Socio, AVuelo, Baja FROM Paloma WHERE NAnilla = ?1 AND \"Año\" = ?2");
  SentenciaCruda socio(db, "SELECT Baja FROM Socio WHERE Club = ?1 AND Codigo = ?2");
  SentenciaCruda cupo(db, "SELECT COUNT(*) FROM Paloma p INDEXED BY Paloma_ClubSocio "
                          "JOIN PaloSeri s ON s.Fecha = ?1 AND s.NConcurso = ?2 AND s.Paloma = p.NAnilla "
                          "AND s.\"Año\" = p.\"Año\" WHERE p.Club = ?3 AND p.Socio = ?4 AND s.Modalidad <> 'FC'");
  SentenciaCruda concurso(db, "SELECT TCampeonato, TConcurso, Total, Competicion FROM Concurso WHERE Fecha = ?1 AND "
                              "Numero = ?2");
  SentenciaCruda cuentas(db, "UPDATE Concurso SET Total = Total + 1, Competicion = Competicion + ?3 WHERE Fecha = ?1 "
                             "AND Numero = ?2");
  SentenciaCruda borrar(db, "DELETE FROM PaloSeri WHERE Fecha = ?1 AND NConcurso = ?2 AND Paloma = ?3 AND \"Año\" = ?4");
  SentenciaCruda entrada(db, "INSERT OR REPLACE INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, Rosor, "
                             "HComprobacion, Dia, HCierre) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ' ', ?7, 1, ?8)");
  SentenciaCruda carrera(db, "INSERT OR REPLACE INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Pichon, Modalidad, "
                             "Series, TCampeonato, TConcurso) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9)");
  struct Fila {
    QByteArray anilla, socio, hora, concurso, modalidad, series;
    long long anio, pichon;
  };
  std::vector<Fila> filas;
  for (int i = 0; i < kPalomasAEntrar; ++i) {
    const PalomaNueva& p = f.palomas[size_t(i)];
    const TextosEntrada textos = TextosEntrada::leer(p.modalidad, p.series);
    const GrupoEntrada& g = textos.grupos().front();
    const long long anio = p.anio.toLongLong();
    filas.push_back({p.anilla.toUtf8(), QString::number(i / kPalomasNuevoSocio + 1).rightJustified(4, u'0').toUtf8(),
                     horaComprobacion(i).toUtf8(), g.concurso.toUtf8(), g.modalidad.toUtf8(),
                     g.series.join(u',').toUtf8(), anio, anio >= 2025 ? 1 : 0});
  }
  const QByteArray dia = fixtures::kFechaDia.toUtf8(), club = kClubNuevo.toUtf8(), cierre = kHoraCierre.toUtf8();
  for (auto _ : state) {
    for (const Fila& p : filas) {
      ejecutarCrudo(db, "BEGIN");
      paloma.texto(1, p.anilla).entero(2, p.anio).correr();
      socio.texto(1, club).texto(2, p.socio).correr();
      cupo.texto(1, dia).texto(2, p.concurso).texto(3, club).texto(4, p.socio).correr();
      QByteArray campeonato, tipo;
      concurso.texto(1, dia).texto(2, p.concurso).correr([&](sqlite3_stmt* s) {
        campeonato = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
        tipo = reinterpret_cast<const char*>(sqlite3_column_text(s, 1));
      });
      borrar.texto(1, dia).texto(2, p.concurso).texto(3, p.anilla).entero(4, p.anio).correr();
      entrada.texto(1, dia).texto(2, p.anilla).entero(3, p.anio).texto(4, club).texto(5, p.socio).entero(6, p.pichon);
      entrada.texto(7, p.hora).texto(8, cierre).correr();
      carrera.texto(1, dia).texto(2, p.concurso).texto(3, p.anilla).entero(4, p.anio).entero(5, p.pichon);
      carrera.texto(6, p.modalidad).texto(7, p.series).texto(8, campeonato).texto(9, tipo).correr();
      cuentas.texto(1, dia).texto(2, p.concurso).entero(3, p.modalidad == "FC" ? 0 : 1).correr();
      ejecutarCrudo(db, "COMMIT");
    }
    state.PauseTiming();
    deshacer(db);
    ejecutar(db, "UPDATE Concurso SET Total = Total - ?, Competicion = Competicion - ? WHERE Fecha = ? AND Numero = ?",
             {kPalomasAEntrar, kPalomasAEntrar, fixtures::kFechaDia, fixtures::kConcursoVelocidad});
    state.ResumeTiming();
  }
}

void BM_EntrarPalomas(benchmark::State& state) {
  Fecha& f = fecha(static_cast<int>(state.range(0)));
  const QSqlDatabase& db = f.b.db;
  const int anioConcurso = abierto().fecha.year();
  ModeloEntradas modelo;
  // The grid goes to the model, as the form hands it over; it comes back
  // whole (the entered rows are taken out again after each run).
  modelo.mostrar(std::move(f.rejilla));
  const int filasAbiertas = modelo.rowCount();
  // The grid's index by key is made at its first look-up, once for the
  // opened date: made here, so that each run times the 200 entries alone.
  modelo.rejilla().buscar(QStringLiteral("-"));
  const vindaro::bench::PerfilSentencias perfil(db);
  // The peak memory of the entering itself, not of building the date.
  vindaro::bench::reiniciarPico();
  for (auto _ : state) {
    LineaPaloma linea;
    linea.hCierre = kHoraCierre;
    for (int i = 0; i < kPalomasAEntrar; ++i) {
      const PalomaNueva& p = f.palomas[size_t(i)];
      linea.anilla = p.anilla.leftJustified(10, u' ');
      linea.anio = p.anio;
      const PasoAnilla a = pasoAnilla(db, linea, modelo.rejilla(), anioConcurso);
      if (a.bolErrorEntrada || a.filaExistente >= 0) {
        state.SkipWithError(("la paloma " + p.anilla.toStdString() + " no se pudo entrar").c_str());
        return;
      }
      linea.modalidad = p.modalidad;
      linea.series = p.series;
      linea.hComprobacion = horaComprobacion(i);
      pasoHoraComprobacion(linea, 1);
      const PasoGuardar g = pasoGuardar(db, abierto(), linea);
      if (!g.fila) {
        state.SkipWithError(("la paloma " + p.anilla.toStdString() + " no se guardó").c_str());
        return;
      }
      modelo.poner(*g.fila);
    }
    state.PauseTiming();
    if (modelo.rowCount() != filasAbiertas + kPalomasAEntrar) state.SkipWithError("la rejilla no tiene cada paloma");
    while (modelo.rowCount() > filasAbiertas) modelo.quitar(modelo.rowCount() - 1);
    deshacer(db);
    state.ResumeTiming();
  }
  state.counters["pico_MB"] = vindaro::bench::memoriaMB("VmHWM:");
  f.rejilla = modelo.rejilla().filas();
}

BENCHMARK(BM_EscribirPorClave)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntrarPalomas)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // Processor time around a flush of the disk per pigeon varies from run to
  // run: two seconds of it per measure unless the command line says.
  std::vector<char*> argumentos(argv, argv + argc);
  std::string minimo = "--benchmark_min_time=2";
  if (std::none_of(argumentos.begin(), argumentos.end(),
                   [](const char* a) { return std::string_view(a).starts_with("--benchmark_min_time"); }))
    argumentos.push_back(minimo.data());
  int cuantos = int(argumentos.size());
  benchmark::Initialize(&cuantos, argumentos.data());
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  auto t = [&](const std::string& n) { return informe.tiempo(n); };
  auto cpu = [&](const std::string& n) { return informe.cpu(n); };
  // Real time is bound by the disk's flush of each commit: the target is
  // set on processor time; real time is shown beside it.
  for (int n : {1000, 100000}) {
    const std::string s = std::to_string(n);
    const double piso = cpu("BM_EscribirPorClave/" + s), entrar = cpu("BM_EntrarPalomas/" + s);
    if (piso > 0 && entrar > 0)
      std::printf("%d entradas, %d palomas: escritura por clave %.1f ms de CPU (%.1f ms reales), entrarlas %.1f ms de "
                  "CPU (%.1f ms reales), cociente de CPU %.2f (máximo 2): %s\n",
                  n, kPalomasAEntrar, piso, t("BM_EscribirPorClave/" + s), entrar, t("BM_EntrarPalomas/" + s),
                  entrar / piso, cumple(entrar / piso <= 2));
  }
  const double e1 = cpu("BM_EntrarPalomas/1000"), e100 = cpu("BM_EntrarPalomas/100000");
  const double p1 = cpu("BM_EscribirPorClave/1000"), p100 = cpu("BM_EscribirPorClave/100000");
  if (e1 > 0 && e100 > 0 && p1 > 0 && p100 > 0)
    std::printf("de 1.000 a 100.000 entradas: %.2f veces de CPU, el suelo %.2f veces (máximo %.2f): %s\n", e100 / e1,
                p100 / p1, 1.2 * p100 / p1, cumple(e100 / e1 <= 1.2 * p100 / p1));
  for (const char* n : {"1000", "100000"}) {
    const double mb = informe.contador(std::string("BM_EntrarPalomas/") + n + ".pico_MB");
    if (mb > 0) std::printf("%s entradas: memoria máxima al entrarlas %.1f MB (máximo 200): %s\n", n, mb, cumple(mb <= 200));
  }
  benchmark::Shutdown();
  fechas.clear();
  return 0;
}
