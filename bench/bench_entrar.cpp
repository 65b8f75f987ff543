// Cost of entering 200 pigeons on the entries form with race 51 open, as
// the window does it: the ring lookup against the register and the grid,
// the pigeon's and member's eligibility, the member's quota in the race and
// the save, one transaction per pigeon, with the grid row put in place.
// The floor writes the same rows by key, one transaction per pigeon,
// without any check. Prints the times, their ratio and the growth from a
// date of 1,000 entries to one of 100,000.

#include "app/Datos.h"
#include "app/Formato.h"
#include "entries/Entradas.h"
#include "entries/Entrar.h"
#include "entries/ui/ModeloEntradas.h"
#include "fixtures/Fixtures.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <map>
#include <memory>

using namespace vindaro;
using namespace vindaro::entradas;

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
  auto& f = fechas[n];
  if (f) return *f;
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

void BM_EscribirPorClave(benchmark::State& state) {
  Fecha& f = fecha(static_cast<int>(state.range(0)));
  const QSqlDatabase& db = f.b.db;
  SentenciaRepetida borrar(
      db, QStringLiteral("DELETE FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? AND Paloma = ? AND \"Año\" = ?"));
  SentenciaRepetida entrada(db, QStringLiteral("INSERT OR REPLACE INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, "
                                               "Pichon, Rosor, HComprobacion, Dia, HCierre) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ' ', ?, 1, ?)"));
  SentenciaRepetida carrera(db, QStringLiteral("INSERT OR REPLACE INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", "
                                               "Pichon, Modalidad, Series, TCampeonato, TConcurso) "
                                               "VALUES (?, ?, ?, ?, ?, ?, ?, ?, 'VELOCIDAD')"));
  for (auto _ : state) {
    for (int i = 0; i < kPalomasAEntrar; ++i) {
      const PalomaNueva& p = f.palomas[size_t(i)];
      const long long anio = p.anio.toLongLong();
      const long long pichon = anio >= 2025 ? 1 : 0;
      const TextosEntrada textos = TextosEntrada::leer(p.modalidad, p.series);
      const GrupoEntrada& g = textos.grupos().front();
      Transaccion t(db);
      borrar.ligar(0, fixtures::kFechaDia);
      borrar.ligar(1, g.concurso);
      borrar.ligar(2, p.anilla);
      borrar.ligar(3, anio);
      borrar.ejecutar();
      entrada.ligar(0, fixtures::kFechaDia);
      entrada.ligar(1, p.anilla);
      entrada.ligar(2, anio);
      entrada.ligar(3, kClubNuevo);
      entrada.ligar(4, QString::number(i / kPalomasNuevoSocio + 1).rightJustified(4, u'0'));
      entrada.ligar(5, pichon);
      entrada.ligar(6, horaComprobacion(i));
      entrada.ligar(7, kHoraCierre);
      entrada.ejecutar();
      carrera.ligar(0, fixtures::kFechaDia);
      carrera.ligar(1, g.concurso);
      carrera.ligar(2, p.anilla);
      carrera.ligar(3, anio);
      carrera.ligar(4, pichon);
      carrera.ligar(5, g.modalidad);
      carrera.ligar(6, g.series.join(u','));
      carrera.ligar(7, fixtures::kCampeonato);
      carrera.ejecutar();
      t.confirmar();
    }
    state.PauseTiming();
    deshacer(db);
    state.ResumeTiming();
  }
}

void BM_EntrarPalomas(benchmark::State& state) {
  Fecha& f = fecha(static_cast<int>(state.range(0)));
  const QSqlDatabase& db = f.b.db;
  const int anioConcurso = abierto().fecha.year();
  ModeloEntradas modelo;
  modelo.mostrar(f.rejilla);
  const int filasAbiertas = modelo.rowCount();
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
}

BENCHMARK(BM_EscribirPorClave)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EntrarPalomas)->Arg(1000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  auto t = [&](const std::string& n) { return informe.tiempo(n); };
  for (int n : {1000, 100000}) {
    const double piso = t("BM_EscribirPorClave/" + std::to_string(n)), entrar = t("BM_EntrarPalomas/" + std::to_string(n));
    if (piso > 0 && entrar > 0)
      std::printf("%d entradas, %d palomas: escritura por clave %.1f ms, entrarlas %.1f ms, cociente %.2f (máximo 5): %s\n",
                  n, kPalomasAEntrar, piso, entrar, entrar / piso, cumple(entrar / piso <= 5));
  }
  const double e1 = t("BM_EntrarPalomas/1000"), e100 = t("BM_EntrarPalomas/100000");
  if (e1 > 0 && e100 > 0)
    std::printf("de 1.000 a 100.000 entradas: %.2f veces (máximo 2): %s\n", e100 / e1, cumple(e100 / e1 <= 2));
  benchmark::Shutdown();
  fechas.clear();
  return 0;
}
