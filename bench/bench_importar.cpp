// Cost of importing a club terminal's file (a season's races, a
// federation's members and pigeons in the main database) against the
// floor: reading and cutting the same file and writing the same staged
// rows in one transaction, with the pigeon look-ups the import must make.
// Prints the times, their ratio and the growth from 5,000 to 50,000 lines
// against the floor's own growth.

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/comun/Hoy.h"
#include "app/datos/Registro.h"
#include "clocks/ImportarFichero.h"
#include "fixtures/Fixtures.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sqlite3.h>
#include <cstring>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <map>
#include <memory>

using namespace vindaro;

namespace {

constexpr int kLineasMaximas = 50000;
constexpr int kFechas = 26;  // a season of weekly race dates
const QDate kPrimeraFecha(2026, 3, 7);
const QString kTerminal = QStringLiteral("00020");

// The club terminal's layout: first data line 2, then ring type, ring,
// year, date, check time, day, point and the nine flags.
FormatoFicheroTerminal capa() {
  FormatoFicheroTerminal f = {
      {"Linea", 0, 0, "2", ""},          {"TipoAnilla", 1, 1, "", ""}, {"nAnilla", 2, 7, "", ""},
      {"Año", 9, 2, "", ""},             {"Fecha", 11, 4, "", ""},     {"hComprobacion", 15, 6, "", ""},
      {"Dia", 21, 1, "", ""},            {"pSuelta", 22, 2, "", ""},
  };
  for (int b = 0; b < kNumeroBanderas; ++b) f.push_back({nombreBandera(static_cast<Bandera>(b)), 25 + b, 1, "", ""});
  return f;
}

struct Federacion {
  fixtures::BaseTemporal base;
  Conexion terminales{abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb")))};
  std::map<int, QString> ficheros;

  Federacion() {
    fixtures::cargarDiaGrande(base.db, kLineasMaximas);
    Transaccion t(base.db);
    for (const auto& [codigo, nombre] :
         {std::pair{"01", "NACIONAL"}, std::pair{"02", "INSULAR"}, std::pair{"06", "ARMAS"}, std::pair{"10", "REGIONAL"},
          std::pair{"60", "SEGUNDA"}, std::pair{"21", "MUNICIPAL Z.NORTE"}, std::pair{"22", "MUNICIPAL Z.SUR"},
          std::pair{"23", "MUNICIPAL Z.CENTRO"}})
      GuardarRegistro(base.db, "Campeonato", {{"Codigo", codigo}, {"Campeonato", nombre}}, {"Codigo"});
    const char* campeonatos[] = {"01", "02", "06", "10", "21", "22", "23", "50", "60"};
    for (int d = 0; d < kFechas; ++d) {
      const QString fecha = fechaIso(kPrimeraFecha.addDays(7 * d));
      int n = 0;
      for (const char* c : campeonatos) {
        const QString numero = QString::number(60 + n++);
        GuardarRegistro(base.db, "Concurso",
                        {{"Fecha", fecha}, {"Numero", numero}, {"TCampeonato", c}, {"PuntoSuelta", "001"},
                         {"TConcurso", "VELOCIDAD"}, {"HCierre", "20:00:00"}},
                        {"Fecha", "Numero"});
        if (QByteArray(c) == "50")
          GuardarRegistro(base.db, "Serie", {{"Fecha", fecha}, {"Numero", numero}, {"Codigo", "S0"}},
                          {"Fecha", "Numero", "Codigo"});
      }
    }
    t.confirmar();
    GuardarRegistro(terminales, "Terminal", {{"Codigo", kTerminal}, {"Nombre", "Club"}}, {"Codigo"});
    for (const CampoFichero& c : capa())
      ejecutar(terminales,
               "INSERT INTO CamposFicheros (Codigo, Campo, PosicionInicial, Longitud, Valor) VALUES (?, ?, ?, ?, ?)",
               {kTerminal, c.Campo, c.PosicionInicial, c.Longitud, c.Valor});
  }

  // A file of n lines, one per pigeon of the federation: the season's
  // dates in turn (a third of them a day after the race), the flags of
  // the usual entries, a few without flags and a few never clocked.
  const QString& fichero(int n) {
    QString& ruta = ficheros[n];
    if (!ruta.isEmpty()) return ruta;
    ruta = QDir(base.dir.path()).filePath(QStringLiteral("terminal_%1.txt").arg(n));
    const char* banderas[] = {"000001000", "100001000", "000000110", "110001001", "001000000",
                              "000000100", "000100000", "000000000", "000000010", "010001000"};
    QByteArray contenido = "FICHERO DEL TERMINAL\r\n";
    for (int i = 0; i < n; ++i) {
      const QDate fecha = kPrimeraFecha.addDays(7 * (i % kFechas) + (i % 3 == 0 ? 1 : 0));
      const QString linea = QStringLiteral("E%1%2%3%4%5%6 %7\r\n")
                                .arg(5000000 + i)
                                .arg(i % 2 == 0 ? "24" : "25")
                                .arg(fecha.toString("ddMM"))
                                .arg(horaDesdeSegundos(28800 + i % 30000).remove(':'))
                                .arg(i % 37 == 0 ? "0" : (i % 3 == 0 ? "2" : "1"))
                                .arg("01", banderas[i % 10]);
      contenido += aWindows1252(linea);
    }
    QFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(contenido) != contenido.size()) ruta.clear();
    return ruta;
  }
};

// Closed in main, while the application still exists.
std::unique_ptr<Federacion> unica;

Federacion& federacion() {
  if (!unica) {
    FijarHoy([] { return QDate(2026, 10, 1); });
    unica = std::make_unique<Federacion>();
  }
  return *unica;
}

// The import itself.
void BM_Importar(benchmark::State& state) {
  Federacion& f = federacion();
  const int n = static_cast<int>(state.range(0));
  const QString ruta = f.fichero(n);
  // The staging starts as every timed run leaves it: holding a run of this
  // size; that first run measures the peak memory.
  state.counters["pico_MB"] =
      vindaro::bench::picoDe([&] { importarFicheroTerminal(f.base.db, f.terminales, kTerminal, ruta); });
  const vindaro::bench::PerfilSentencias perfilPrincipal(f.base.db), perfilTerminales(f.terminales);
  for (auto _ : state) {
    const ResultadoImportacion r = importarFicheroTerminal(f.base.db, f.terminales, kTerminal, ruta);
    if (!r.exito) {
      state.SkipWithError(r.mensaje.texto.toStdString().c_str());
      return;
    }
    state.counters["escritas"] = static_cast<double>(r.existentes.size());
    state.counters["fallidas"] = static_cast<double>(r.incidencias.size());
  }
}

// The floor: the unavoidable work of the import on the raw SQLite API.
// The file read in blocks and its lines and fields cut by pointer; the
// lists the import reads once (clubs, members, championships, races,
// series) read in place; each line's pigeon looked up with the import's
// statement, prepared once, the ring bound as text and the year as a
// number, in one read transaction; the staging emptied and the same
// staged rows written with typed binds in one transaction; and a row per
// line of the result grids written to a scratch file, as the import keeps
// them out of memory.
void BM_Suelo(benchmark::State& state) {
  Federacion& f = federacion();
  const int n = static_cast<int>(state.range(0));
  const QString ruta = f.fichero(n);
  const ResultadoImportacion r = importarFicheroTerminal(f.base.db, f.terminales, kTerminal, ruta);
  if (!r.exito) {
    state.SkipWithError(r.mensaje.texto.toStdString().c_str());
    return;
  }
  // The staged rows the import leaves, each value as SQLite holds it.
  struct Valor {
    bool entero = false;
    long long n = 0;
    QByteArray t;
  };
  struct Tabla {
    QByteArray nombre;
    int columnas = 0;
    std::vector<Valor> valores;
  };
  sqlite3* terminales = manejadorSqlite(f.terminales);
  std::vector<Tabla> tablas = {{"PaloConc", 0, {}}, {"PaloSeri", 0, {}}};
  for (Tabla& t : tablas) {
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(terminales, ("SELECT * FROM " + t.nombre).constData(), -1, &s, nullptr);
    t.columnas = sqlite3_column_count(s);
    while (sqlite3_step(s) == SQLITE_ROW)
      for (int c = 0; c < t.columnas; ++c) {
        Valor v;
        v.entero = sqlite3_column_type(s, c) == SQLITE_INTEGER;
        if (v.entero) v.n = sqlite3_column_int64(s, c);
        else v.t = QByteArray(reinterpret_cast<const char*>(sqlite3_column_text(s, c)), sqlite3_column_bytes(s, c));
        t.valores.push_back(std::move(v));
      }
    sqlite3_finalize(s);
  }
  std::vector<QByteArray> rejilla;
  for (const auto* filas : {&r.existentes, &r.incidencias})
    for (qint64 i = 0; i < qint64(filas->size()); ++i) {
      const FilaImportacion fila = (*filas)[i];
      QStringList celdas;
      for (int c = 0; c < 8; ++c) celdas << fila.celda(c);
      rejilla.push_back(celdas.join(QChar(0x1F)).toUtf8());
    }
  QTemporaryDir carpeta;
  sqlite3* borrador = nullptr;
  sqlite3_open(QDir(carpeta.path()).filePath("filas.db").toUtf8().constData(), &borrador);
  sqlite3_exec(borrador, "PRAGMA cache_size=-2048; PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF; CREATE TABLE Filas (Texto TEXT)", nullptr,
               nullptr, nullptr);

  using vindaro::bench::SentenciaCruda;
  SentenciaCruda listas[] = {
      {f.base.db, "SELECT Codigo, Zona FROM Club ORDER BY Codigo, Zona"},
      {f.base.db, "SELECT Club, Codigo FROM Socio"},
      {f.base.db, "SELECT Codigo, Campeonato FROM Campeonato ORDER BY Codigo"},
      {f.base.db,
       "SELECT Fecha, TCampeonato, Numero, TConcurso, PuntoSuelta, HCierre FROM Concurso ORDER BY Fecha, "
       "TCampeonato, Numero, TConcurso"},
      {f.base.db, "SELECT Fecha, Numero, Codigo FROM Serie ORDER BY Fecha, Numero, Codigo"},
  };
  sqlite3_stmt* paloma = nullptr;
  sqlite3_prepare_v2(manejadorSqlite(f.base.db), "SELECT Club, Socio FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?",
                     -1, &paloma, nullptr);
  std::vector<sqlite3_stmt*> inserciones;
  for (const Tabla& t : tablas) {
    QByteArray sql = "INSERT INTO " + t.nombre + " VALUES (?";
    for (int c = 1; c < t.columnas; ++c) sql += ",?";
    sql += ")";
    sqlite3_stmt* s = nullptr;
    sqlite3_prepare_v2(terminales, sql.constData(), -1, &s, nullptr);
    inserciones.push_back(s);
  }
  sqlite3_stmt* fila = nullptr;
  sqlite3_prepare_v2(borrador, "INSERT INTO Filas (Texto) VALUES (?)", -1, &fila, nullptr);

  const vindaro::bench::PerfilSentencias perfilPrincipal(f.base.db), perfilTerminales(f.terminales);
  for (auto _ : state) {
    vindaro::bench::ejecutarCrudo(f.base.db, "BEGIN");
    for (SentenciaCruda& s : listas) s.correr();
    long long halladas = 0;
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly)) {
      state.SkipWithError("no se puede leer el fichero");
      return;
    }
    // Lines cut by pointer in blocks of 64 KB; a line a block cuts is
    // carried to the next.
    static char bloque[1 << 16];
    char resto[256];
    qsizetype enResto = 0;
    long long numero = 0;
    auto linea = [&](const char* p, qsizetype largo) {
      if (++numero < 2 || largo < 33) return;
      char anilla[10];
      std::memcpy(anilla, p[0] == 'B' ? "CAN" : "ESP", 3);
      std::memcpy(anilla + 3, p + 1, 7);
      const int anio = 2000 + (p[8] - '0') * 10 + (p[9] - '0');
      sqlite3_bind_text(paloma, 1, anilla, 10, SQLITE_STATIC);
      sqlite3_bind_int64(paloma, 2, anio);
      while (sqlite3_step(paloma) == SQLITE_ROW) {
        benchmark::DoNotOptimize(sqlite3_column_text(paloma, 0));
        benchmark::DoNotOptimize(sqlite3_column_text(paloma, 1));
        ++halladas;
      }
      sqlite3_reset(paloma);
      int banderas = 0;
      for (int b = 0; b < kNumeroBanderas; ++b) banderas += p[24 + b] == '1';
      benchmark::DoNotOptimize(banderas);
    };
    qint64 leidos;
    while ((leidos = fichero.read(bloque, sizeof bloque)) > 0) {
      const char* p = bloque;
      const char* fin = bloque + leidos;
      while (p < fin) {
        const char* cr = static_cast<const char*>(std::memchr(p, '\r', size_t(fin - p)));
        if (!cr) {
          std::memcpy(resto + enResto, p, size_t(fin - p));
          enResto += fin - p;
          break;
        }
        if (enResto > 0) {
          std::memcpy(resto + enResto, p, size_t(cr - p));
          linea(resto, enResto + (cr - p));
          enResto = 0;
        } else {
          linea(p, cr - p);
        }
        p = cr + 1;
        if (p < fin && *p == '\n') ++p;
      }
    }
    vindaro::bench::ejecutarCrudo(f.base.db, "COMMIT");
    benchmark::DoNotOptimize(halladas);

    vindaro::bench::ejecutarCrudo(f.terminales, "BEGIN; DELETE FROM PaloConc; DELETE FROM PaloSeri");
    for (size_t t = 0; t < tablas.size(); ++t) {
      sqlite3_stmt* s = inserciones[t];
      const int columnas = tablas[t].columnas;
      for (size_t v = 0; v < tablas[t].valores.size(); v += size_t(columnas)) {
        for (int c = 0; c < columnas; ++c) {
          const Valor& x = tablas[t].valores[v + size_t(c)];
          if (x.entero) sqlite3_bind_int64(s, c + 1, x.n);
          else sqlite3_bind_text(s, c + 1, x.t.constData(), int(x.t.size()), SQLITE_STATIC);
        }
        sqlite3_step(s);
        sqlite3_reset(s);
      }
    }
    vindaro::bench::ejecutarCrudo(f.terminales, "COMMIT");
    sqlite3_exec(borrador, "BEGIN; DELETE FROM Filas", nullptr, nullptr, nullptr);
    for (const QByteArray& t : rejilla) {
      sqlite3_bind_text(fila, 1, t.constData(), int(t.size()), SQLITE_STATIC);
      sqlite3_step(fila);
      sqlite3_reset(fila);
    }
    sqlite3_exec(borrador, "COMMIT", nullptr, nullptr, nullptr);
  }
  sqlite3_finalize(paloma);
  for (sqlite3_stmt* s : inserciones) sqlite3_finalize(s);
  sqlite3_finalize(fila);
  sqlite3_close(borrador);
}

// Peak memory above the process's baseline (what it held before the first
// of these imports), importing a file of n lines where every line is an
// incident (a ring year no pigeon has); the largest file is just under the
// size limit. Bounded: the same for every size.
void BM_Memoria(benchmark::State& state) {
  Federacion& f = federacion();
  const qint64 n = state.range(0);
  QTemporaryDir carpeta;
  const QString ruta = QDir(carpeta.path()).filePath("incidencias.txt");
  {
    QFile salida(ruta);
    if (!salida.open(QIODevice::WriteOnly)) {
      state.SkipWithError("no se puede escribir el fichero");
      return;
    }
    QByteArray bloque = "FICHERO DEL TERMINAL\r\n";
    char l[64];
    for (qint64 i = 0; i < n; ++i) {
      std::snprintf(l, sizeof l, "E%07lld99%s083015101 100001000\r\n", 1000000 + i % 9000000,
                    i % 2 ? "1405" : "2105");
      bloque += l;
      if (bloque.size() > (1 << 20)) {
        salida.write(bloque);
        bloque.clear();
      }
    }
    salida.write(bloque);
  }
  const double tamano = double(QFileInfo(ruta).size());
  static const double base = vindaro::bench::memoriaMB("VmRSS:");
  for (auto _ : state) {
    vindaro::bench::reiniciarPico();
    const ResultadoImportacion r = importarFicheroTerminal(f.base.db, f.terminales, kTerminal, ruta);
    state.counters["pico_MB"] = vindaro::bench::memoriaMB("VmHWM:") - base;
    if (!r.exito) {
      state.SkipWithError(r.mensaje.texto.toStdString().c_str());
      return;
    }
    state.counters["incidencias"] = double(r.incidencias.size());
  }
  state.counters["fichero_MB"] = tamano / (1024 * 1024);
}

// Memory first, over the process as the federation's set-up leaves it;
// then the import before its floor: the floor's copies of the staged rows
// would leave the process holding memory that the import's peak would
// count.
// Just under the size limit: 35 bytes a line.
constexpr qint64 kLineasLimite = (kTamanoMaximoFichero - 64) / 35;
BENCHMARK(BM_Memoria)->Arg(5000)->Arg(150000)->Arg(kLineasLimite)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Importar)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Suelo)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  auto t = [&](const std::string& n) { return informe.cpu(n); };
  // The targets are on processor time (the machine is shared); wall time
  // is shown beside it.
  for (int n : {5000, 50000}) {
    const std::string s = "BM_Suelo/" + std::to_string(n), i = "BM_Importar/" + std::to_string(n);
    const double suelo = t(s), importar = t(i);
    if (suelo <= 0 || importar <= 0) continue;
    std::printf("%d líneas: suelo %.1f ms CPU (%.1f ms reloj), importar %.1f ms CPU (%.1f ms reloj), cociente %.2f "
                "(máximo 2): %s\n",
                n, suelo, informe.tiempo(s), importar, informe.tiempo(i), importar / suelo, cumple(importar / suelo <= 2));
  }
  for (const char* n : {"5000", "50000"}) {
    const double mb = informe.contador(std::string("BM_Importar/") + n + ".pico_MB");
    if (mb > 0) std::printf("%s líneas: memoria máxima al importar %.1f MB (máximo 200): %s\n", n, mb, cumple(mb <= 200));
  }
  for (long long n : {5000LL, 150000LL, kLineasLimite}) {
    const std::string nombre = "BM_Memoria/" + std::to_string(n) + "/iterations:1";
    const double mb = informe.contador(nombre + ".pico_MB");
    if (informe.tiempo(nombre) > 0)
      std::printf("%lld líneas, todas incidencias: memoria máxima %.1f MB sobre la de partida (máximo 64): %s\n", n,
                  mb, cumple(mb <= 64));
  }
  const double i5 = t("BM_Importar/5000"), i50 = t("BM_Importar/50000");
  const double s5 = t("BM_Suelo/5000"), s50 = t("BM_Suelo/50000");
  if (i5 > 0 && i50 > 0 && s5 > 0 && s50 > 0)
    std::printf("de 5.000 a 50.000 líneas: %.2f veces, el suelo %.2f veces (máximo %.2f): %s\n", i50 / i5, s50 / s5,
                1.2 * s50 / s5, cumple(i50 / i5 <= 1.2 * s50 / s5));
  benchmark::Shutdown();
  unica.reset();
  return 0;
}
