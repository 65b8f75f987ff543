// The initial data transfer's race step: a club's old history of `filas`
// rows over 300 race days (three races each) for 20,000 pigeons turned into
// entries and race rows, against a floor doing the same unavoidable work in
// the same run: the old pigeon table read once for the club's rings, the
// period's races read once, then for each old row (read with shapelib, its
// fields as text) the pigeon looked up by ring and year with its club and
// member, one entry and three race rows written and its flight-roster flag
// set, each day's race counts taken again at the end, all in one committed
// transaction (statements prepared once, typed binds, text in place).
// Two sizes ten times apart (20,000 and 200,000 old rows), path and floor
// each run twice a round and taken at their least; each round prints
// processor time beside wall time, the processor ratio (target: at most
// 2), the growth from the small size to the large one against the floor's
// (target: at most 1.2 times the floor's) and the peak memory of each run
// above what was resident before it. Three rounds by default
// (`--rondas=N`), then the verdict of each figure's least over the rounds.
// Each size's database is first run through once untimed by the rounds
// (the first run of a fresh database, its times and peak memory printed
// without a verdict), so that path and floor are timed alike on a warm one.

#include "app/datos/Datos.h"
#include "export/TraspasoInicial.h"
#include "fixtures/Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <shapefil.h>

#include "Informe.h"
#include "Rondas.h"

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

using namespace vindaro;
using vindaro::bench::Cruda;
using vindaro::bench::ejecutarCrudo;

namespace {

constexpr int kPalomas = 20000;
constexpr int kDias = 300;
const QDate kPrimerDia(2026, 3, 1);

std::string anillaVieja(int p) { return std::to_string(p + 1) + "-20"; }

struct Escenario {
  explicit Escenario(int filas) {
    ejecutar(base.db, QStringLiteral("INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('38012', 'C.C. DOCE', 'CENTRO')"));
    Transaccion t(base.db);
    {
      Cruda carrera(manejadorSqlite(base.db),
                    "INSERT INTO Concurso (Fecha, Numero, TCampeonato, TConcurso) VALUES (?, ?, '01', 'V')");
      for (int d = 0; d < kDias; ++d)
        for (const char* n : {"01", "02", "04"}) {
          carrera.texto(1, kPrimerDia.addDays(d).toString(Qt::ISODate).toStdString());
          carrera.texto(2, n);
          sqlite3_step(carrera.s);
          sqlite3_reset(carrera.s);
        }
      Cruda paloma(manejadorSqlite(base.db),
                   "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, AVuelo) VALUES (?, 2020, '38012', '0001', 0)");
      for (int p = 0; p < kPalomas; ++p) {
        paloma.texto(1, QStringLiteral("ESP%1").arg(p + 1, 7, 10, QLatin1Char('0')).toStdString());
        sqlite3_step(paloma.s);
        sqlite3_reset(paloma.s);
      }
    }
    t.confirmar();
    DBFHandle pal = DBFCreate(QDir(viejas.path()).filePath(QStringLiteral("Palomas.dbf")).toLocal8Bit().constData());
    DBFAddField(pal, "ANILLA", FTString, 12, 0);
    DBFAddField(pal, "COD_CLUB", FTString, 3, 0);
    for (int p = 0; p < kPalomas; ++p) {
      DBFWriteStringAttribute(pal, p, 0, anillaVieja(p).c_str());
      DBFWriteStringAttribute(pal, p, 1, "12");
    }
    DBFClose(pal);
    DBFHandle h = DBFCreate(QDir(viejas.path()).filePath(QStringLiteral("HISTORIC.dbf")).toLocal8Bit().constData());
    for (const char* c : {"FECHA"}) DBFAddField(h, c, FTDate, 8, 0);
    DBFAddField(h, "ANILLA", FTString, 12, 0);
    DBFAddField(h, "H_COMPROBA", FTString, 8, 0);
    DBFAddField(h, "H_CIERRE", FTString, 8, 0);
    DBFAddField(h, "DIA", FTInteger, 2, 0);
    DBFAddField(h, "FEDE", FTString, 1, 0);
    for (const char* c : {"UNO", "DOS", "TRES", "CUATRO", "CINCO"}) DBFAddField(h, c, FTString, 1, 0);
    const int porDia = (filas + kDias - 1) / kDias;
    for (int i = 0; i < filas; ++i) {
      QByteArray fecha = kPrimerDia.addDays(i / porDia).toString(QStringLiteral("yyyyMMdd")).toLatin1();
      DBFWriteAttributeDirectly(h, i, 0, fecha.data());
      DBFWriteStringAttribute(h, i, 1, anillaVieja(i % kPalomas).c_str());
      DBFWriteStringAttribute(h, i, 2, "08:30:15");
      DBFWriteStringAttribute(h, i, 3, "20:15:00");
      DBFWriteIntegerAttribute(h, i, 4, 1);
      DBFWriteStringAttribute(h, i, 5, "S");
      DBFWriteStringAttribute(h, i, 6, "I");
      for (int c = 7; c < 11; ++c) DBFWriteStringAttribute(h, i, c, "");
    }
    DBFClose(h);
  }
  // Back to before a run: no entries nor race rows, no pigeon flying.
  void vaciar() {
    ejecutar(base.db, QStringLiteral("DELETE FROM PaloConc"));
    ejecutar(base.db, QStringLiteral("DELETE FROM PaloSeri"));
    ejecutar(base.db, QStringLiteral("UPDATE Paloma SET AVuelo = 0"));
    ejecutar(base.db, QStringLiteral("UPDATE Concurso SET Total = NULL, Competicion = NULL, Puntuan = NULL"));
  }
  std::string tabla(const char* nombre) const { return QDir(viejas.path()).filePath(QString::fromUtf8(nombre)).toStdString(); }
  fixtures::BaseTemporal base;
  QTemporaryDir viejas;
};

constexpr int kPequeno = 20000, kGrande = 200000;

// Starts the peak memory's count from what is resident now; the resident
// memory then.
double antesDeCorrer() {
  vindaro::bench::reiniciarPico();
  return vindaro::bench::memoriaMB("VmRSS:");
}

exportacion::PeticionTraspaso peticion(const Escenario& e) {
  return {e.viejas.path(), QStringLiteral("38012"), kPrimerDia, kPrimerDia.addDays(kDias - 1), false, false, true};
}

// A size's scenario, made when first asked for and run through once
// before path and floor are timed: its database's pages are read into the
// cache, so neither pays that alone. That first run's times and peak
// memory are printed, without a verdict.
std::map<int, std::unique_ptr<Escenario>> escenarios;
Escenario& escenario(int filas) {
  auto& e = escenarios[filas];
  if (!e) {
    e = std::make_unique<Escenario>(filas);
    const double antes = antesDeCorrer();
    const std::clock_t cpu = std::clock();
    QElapsedTimer reloj;
    reloj.start();
    exportacion::traspasarDatosIniciales(e->base.db, peticion(*e));
    std::printf("%d filas de historial: primera pasada en %.1f ms de CPU (%lld ms reales), memoria máxima %.1f MB "
                "sobre la residente\n",
                filas, 1000.0 * double(std::clock() - cpu) / CLOCKS_PER_SEC, static_cast<long long>(reloj.elapsed()),
                vindaro::bench::memoriaMB("VmHWM:") - antes);
  }
  return *e;
}

void BM_TraspasoConcursos(benchmark::State& estado) {
  Escenario& e = escenario(int(estado.range(0)));
  const exportacion::PeticionTraspaso p = peticion(e);
  long long filas = 0;
  for (auto _ : estado) {
    estado.PauseTiming();
    e.vaciar();
    const double antes = antesDeCorrer();
    estado.ResumeTiming();
    const vindaro::bench::PerfilSentencias perfil(e.base.db);
    const auto r = exportacion::traspasarDatosIniciales(e.base.db, p);
    estado.PauseTiming();
    estado.counters["pico"] = vindaro::bench::memoriaMB("VmHWM:") - antes;
    filas = r.entradas + r.filasConcurso;
    if (r.detenido || r.incidencias != 0) estado.SkipWithError("El traspaso no fue completo");
    estado.ResumeTiming();
  }
  estado.counters["filas"] = double(filas);
}

// One race of the period, as the floor holds it.
struct CarreraSuelo {
  std::string numero, campeonato, tipo;
};

// The floor: the same rows the step writes, by the least work that can
// write them.
void BM_SueloConcursos(benchmark::State& estado) {
  Escenario& e = escenario(int(estado.range(0)));
  sqlite3* h = manejadorSqlite(e.base.db);
  long long filas = 0;
  for (auto _ : estado) {
    estado.PauseTiming();
    e.vaciar();
    const double antes = antesDeCorrer();
    estado.ResumeTiming();
    filas = 0;
    ejecutarCrudo(e.base.db, "BEGIN");
    {
      // The club's old rings.
      std::unordered_set<std::string> delClub;
      {
        DBFHandle d = DBFOpen(e.tabla("Palomas.dbf").c_str(), "rb");
        for (int i = 0, n = DBFGetRecordCount(d); i < n; ++i)
          if (std::atoi(DBFReadStringAttribute(d, i, 1)) == 12) delClub.insert(DBFReadStringAttribute(d, i, 0));
        DBFClose(d);
      }
      // The period's races by day, the day as the old table writes it.
      std::unordered_map<std::string, std::vector<CarreraSuelo>> dias;
      {
        Cruda c(h, "SELECT Fecha, Numero, TCampeonato, TConcurso FROM Concurso WHERE Fecha >= ? AND Fecha <= ? "
                   "ORDER BY Fecha, Numero");
        c.texto(1, kPrimerDia.toString(Qt::ISODate).toStdString());
        c.texto(2, kPrimerDia.addDays(kDias - 1).toString(Qt::ISODate).toStdString());
        while (sqlite3_step(c.s) == SQLITE_ROW) {
          std::string dia(bench::textoEn(c.s, 0).substr(0, 10));
          dia.erase(7, 1).erase(4, 1);
          dias[dia].push_back({std::string(bench::textoEn(c.s, 1)), std::string(bench::textoEn(c.s, 2)),
                               std::string(bench::textoEn(c.s, 3))});
        }
      }
      Cruda paloma(h, "SELECT Club, Socio FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?");
      Cruda vuelo(h, "UPDATE Paloma SET AVuelo = 1 WHERE NAnilla = ? AND \"Año\" = ?");
      Cruda conc(h, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, Rosor, HComprobacion, Dia, "
                    "HCierre, NumeroCesta, SerieAnilla) VALUES (?, ?, ?, ?, ?, ?, ' ', ?, ?, ?, 0, ' ')");
      Cruda seri(h, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Pichon, Modalidad, Series, TCampeonato, "
                    "TConcurso) VALUES (?, ?, ?, ?, 0, ?, ' ', ?, ?)");
      DBFHandle d = DBFOpen(e.tabla("HISTORIC.dbf").c_str(), "rb");
      std::set<std::string> conFilas;
      const int n = DBFGetRecordCount(d);
      for (int i = 0; i < n; ++i) {
        const auto dia = dias.find(DBFReadStringAttribute(d, i, 0));
        if (dia == dias.end()) continue;
        const std::string vieja = DBFReadStringAttribute(d, i, 1);
        if (!delClub.count(vieja)) continue;
        std::string fecha = dia->first;
        fecha.insert(6, 1, '-').insert(4, 1, '-');
        conFilas.insert(fecha);
        // "número-año" as the register's ring and year.
        const std::size_t guion = vieja.find('-');
        std::string anilla = vieja.substr(0, guion);
        anilla = "ESP" + std::string(7 - anilla.size(), '0') + anilla;
        const int anio = 2000 + std::atoi(vieja.c_str() + guion + 1);
        paloma.texto(1, anilla);
        sqlite3_bind_int(paloma.s, 2, anio);
        if (sqlite3_step(paloma.s) != SQLITE_ROW) throw ErrorBD(QStringLiteral("Paloma ausente"));
        const std::string club(bench::textoEn(paloma.s, 0)), socio(bench::textoEn(paloma.s, 1));
        sqlite3_reset(paloma.s);
        if (club != "38012") continue;
        const bool federada = DBFReadStringAttribute(d, i, 5)[0] == 'S';
        const std::string letra = DBFReadStringAttribute(d, i, 6);
        for (int c = 7; c < 11; ++c) (void)DBFReadStringAttribute(d, i, c);
        for (const CarreraSuelo& c : dia->second) {
          // The letter I names race 02: in competition when federated.
          const bool compite = federada && letra == "I" && c.numero == "02";
          seri.texto(1, fecha);
          seri.texto(2, c.numero);
          seri.texto(3, anilla);
          sqlite3_bind_int(seri.s, 4, anio);
          seri.texto(5, compite ? "CO" : "FC");
          seri.texto(6, c.campeonato);
          seri.texto(7, c.tipo);
          if (sqlite3_step(seri.s) != SQLITE_DONE) throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(h)));
          sqlite3_reset(seri.s);
          ++filas;
        }
        vuelo.texto(1, anilla);
        sqlite3_bind_int(vuelo.s, 2, anio);
        sqlite3_step(vuelo.s);
        sqlite3_reset(vuelo.s);
        conc.texto(1, fecha);
        conc.texto(2, anilla);
        sqlite3_bind_int(conc.s, 3, anio);
        conc.texto(4, club);
        conc.texto(5, socio);
        sqlite3_bind_int(conc.s, 6, kPrimerDia.year() - anio > 1 ? 0 : 1);
        conc.texto(7, DBFReadStringAttribute(d, i, 2));
        sqlite3_bind_int64(conc.s, 8, std::max(1, DBFReadIntegerAttribute(d, i, 4)));
        conc.texto(9, DBFReadStringAttribute(d, i, 3));
        if (sqlite3_step(conc.s) != SQLITE_DONE) throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(h)));
        sqlite3_reset(conc.s);
        ++filas;
      }
      DBFClose(d);
      // Each day's races counted again: all entries, those in competition.
      Cruda cuenta(h, "UPDATE Concurso SET Total = (SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ?1 AND NConcurso = ?2), "
                      "Competicion = (SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ?1 AND NConcurso = ?2 AND "
                      "Modalidad <> 'FC') WHERE Fecha = ?1 AND Numero = ?2");
      for (const std::string& fecha : conFilas) {
        std::string dia = fecha;
        dia.erase(7, 1).erase(4, 1);
        for (const CarreraSuelo& c : dias.at(dia)) {
          cuenta.texto(1, fecha);
          cuenta.texto(2, c.numero);
          sqlite3_step(cuenta.s);
          sqlite3_reset(cuenta.s);
        }
      }
    }
    ejecutarCrudo(e.base.db, "COMMIT");
    estado.PauseTiming();
    estado.counters["pico"] = vindaro::bench::memoriaMB("VmHWM:") - antes;
    estado.ResumeTiming();
  }
  estado.counters["filas"] = double(filas);
}

// A round's figures: by the run's name ("BM_SueloConcursos/20000"), its
// processor time, wall time and peak memory above the resident one.
struct Cifra {
  double cpu = 0, real = 0, pico = 0;
};
using Cifras = std::map<std::string, Cifra>;

std::string nombre(const char* bm, int n) { return std::string(bm) + "/" + std::to_string(n); }

Cifras cifrasDe(const bench::Informe& informe) {
  Cifras c;
  for (const char* bm : {"BM_SueloConcursos", "BM_TraspasoConcursos"})
    for (const int n : {kPequeno, kGrande}) {
      const std::string run = nombre(bm, n) + "/iterations:1/repeats:2";
      if (informe.cpu(run + "_min") > 0)
        c[nombre(bm, n)] = {informe.cpu(run + "_min"), informe.tiempo(run + "_min"), informe.contador(run + "_max.pico")};
    }
  return c;
}

// The verdict of a set of figures: each size's ratio and memory, then the
// growth from the small size to the large one on each clock.
void veredicto(const Cifras& c) {
  constexpr double kMaximo = 2, kMaximoCrecimiento = 1.2;
  auto de = [&](const char* bm, int n) {
    const auto it = c.find(nombre(bm, n));
    return it == c.end() ? Cifra{} : it->second;
  };
  for (const int n : {kPequeno, kGrande}) {
    const Cifra s = de("BM_SueloConcursos", n), r = de("BM_TraspasoConcursos", n);
    if (s.cpu <= 0 || r.cpu <= 0) continue;
    std::printf("%d filas de historial: traspaso en %.1f ms de CPU (%.1f ms reales), suelo %.1f ms de CPU (%.1f ms "
                "reales); cociente de CPU %.2f (máximo %g): %s; real %.2f\n",
                n, r.cpu, r.real, s.cpu, s.real, r.cpu / s.cpu, kMaximo, bench::cumple(r.cpu / s.cpu <= kMaximo),
                r.real / s.real);
    std::printf("%d filas de historial: memoria máxima %.1f MB sobre la residente (suelo %.1f MB)\n", n, r.pico, s.pico);
  }
  for (const bool cpu : {true, false}) {
    auto t = [&](const char* bm, int n) { return cpu ? de(bm, n).cpu : de(bm, n).real; };
    bench::informarCrecimiento(cpu, kPequeno, kGrande, "filas", t("BM_TraspasoConcursos", kPequeno),
                               t("BM_TraspasoConcursos", kGrande), t("BM_SueloConcursos", kPequeno),
                               t("BM_SueloConcursos", kGrande), kMaximoCrecimiento);
  }
}

}  // namespace

// Path and floor of a size one after the other, so that both meet the
// machine as busy; each run twice in a round and taken at its least (a
// single run swings on the shared machine by a third either way; a busy
// moment only ever adds), its peak memory the larger.
BENCHMARK(BM_TraspasoConcursos)->Iterations(1)->Arg(kPequeno)->Apply(bench::repetido<2>);
BENCHMARK(BM_SueloConcursos)->Iterations(1)->Arg(kPequeno)->Apply(bench::repetido<2>);
BENCHMARK(BM_TraspasoConcursos)->Iterations(1)->Arg(kGrande)->Apply(bench::repetido<2>);
BENCHMARK(BM_SueloConcursos)->Iterations(1)->Arg(kGrande)->Apply(bench::repetido<2>);

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int rondas = bench::leerRondas(argc, argv);
  benchmark::Initialize(&argc, argv);
  // Each round's verdict, then that of each figure's least over the
  // rounds: on a shared machine a busy moment only ever adds.
  Cifras menores;
  for (int ronda = 1; ronda <= rondas; ++ronda) {
    bench::Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    const Cifras c = cifrasDe(informe);
    std::printf("Ronda %d\n", ronda);
    veredicto(c);
    for (const auto& [run, cifra] : c) {
      auto [it, nueva] = menores.try_emplace(run, cifra);
      if (!nueva) it->second = {std::min(it->second.cpu, cifra.cpu), std::min(it->second.real, cifra.real),
                                std::max(it->second.pico, cifra.pico)};
    }
  }
  if (rondas > 1) {
    std::printf("Lo menor de %d rondas (memoria: la mayor)\n", rondas);
    veredicto(menores);
  }
  benchmark::Shutdown();
  escenarios.clear();
  return 0;
}
