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

// The floor: the same file read and cut field by field, each line's pigeon
// looked up raw in the main database in one read transaction, and the
// staged rows the import leaves written again in one transaction.
void BM_Suelo(benchmark::State& state) {
  Federacion& f = federacion();
  const int n = static_cast<int>(state.range(0));
  const QString ruta = f.fichero(n);
  const ResultadoImportacion r = importarFicheroTerminal(f.base.db, f.terminales, kTerminal, ruta);
  if (!r.exito) {
    state.SkipWithError(r.mensaje.texto.toStdString().c_str());
    return;
  }
  struct Tabla {
    QString nombre;
    QStringList columnas;
    std::vector<std::vector<QString>> filas;
  };
  std::vector<Tabla> tablas = {{"PaloConc", {}, {}}, {"PaloSeri", {}, {}}};
  for (Tabla& t : tablas) {
    for (const Columna& c : columnasDe(f.terminales, t.nombre)) t.columnas << ident(c.nombre);
    SentenciaRepetida q(f.terminales, QStringLiteral("SELECT %1 FROM %2").arg(t.columnas.join(','), t.nombre));
    while (q.siguiente()) {
      std::vector<QString> fila;
      for (int c = 0; c < t.columnas.size(); ++c) fila.push_back(q.texto(c));
      t.filas.push_back(std::move(fila));
    }
  }
  const FormatoFicheroTerminal formato = capa();
  // The look-ups the import must make: each line's pigeon in the main
  // database, raw, prepared once, in one read transaction.
  std::vector<std::pair<QByteArray, long long>> palomas;
  {
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly)) {
      state.SkipWithError("no se puede leer el fichero");
      return;
    }
    for (const LineaTerminal& l : analizarFicheroTerminal(fichero.readAll(), formato, Hoy()).lineas)
      palomas.emplace_back(l.anilla.toUtf8(), l.anio);
  }
  vindaro::bench::SentenciaCruda paloma(f.base.db, "SELECT Club, Socio FROM Paloma WHERE NAnilla = ?1 AND \"Año\" = ?2");
  const vindaro::bench::PerfilSentencias perfilPrincipal(f.base.db), perfilTerminales(f.terminales);
  for (auto _ : state) {
    vindaro::bench::ejecutarCrudo(f.base.db, "BEGIN");
    long long halladas = 0;
    for (const auto& [anilla, anio] : palomas) halladas += paloma.texto(1, anilla).entero(2, anio).correr();
    vindaro::bench::ejecutarCrudo(f.base.db, "COMMIT");
    benchmark::DoNotOptimize(halladas);
    QFile fichero(ruta);
    if (!fichero.open(QIODevice::ReadOnly)) {
      state.SkipWithError("no se puede leer el fichero");
      return;
    }
    const std::vector<QByteArray> lineas = lineasFichero(fichero.readAll());
    qint64 cortes = 0;
    for (size_t i = 1; i < lineas.size(); ++i) {
      const LineaLeida l = leerLinea(lineas[i], static_cast<qint64>(i) + 1);
      for (size_t c = 1; c < formato.size(); ++c) {
        const auto corte = cortar(l.texto, formato[c]);
        cortes += corte ? corte->size() : 0;
      }
    }
    benchmark::DoNotOptimize(cortes);
    Transaccion t(f.terminales);
    for (const Tabla& tabla : tablas) {
      ejecutar(f.terminales, QStringLiteral("DELETE FROM %1").arg(tabla.nombre));
      QStringList marcas;
      for (int c = 0; c < tabla.columnas.size(); ++c) marcas << QStringLiteral("?");
      SentenciaRepetida ins(f.terminales, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                              .arg(tabla.nombre, tabla.columnas.join(','), marcas.join(',')));
      for (const auto& fila : tabla.filas) {
        for (size_t c = 0; c < fila.size(); ++c) ins.ligar(static_cast<int>(c), fila[c]);
        ins.ejecutar();
      }
    }
    t.confirmar();
  }
}

// The import first: the floor's copies of the staged rows would leave the
// process holding memory that the import's peak would count.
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
  auto t = [&](const std::string& n) { return informe.tiempo(n); };
  // The target is set on the season's file of 50,000 lines; the small
  // file is shown beside it.
  for (int n : {5000, 50000}) {
    const double suelo = t("BM_Suelo/" + std::to_string(n)), importar = t("BM_Importar/" + std::to_string(n));
    if (suelo <= 0 || importar <= 0) continue;
    std::printf("%d líneas: leer, cortar y escribir %.1f ms, importar %.1f ms, cociente %.2f", n, suelo, importar,
                importar / suelo);
    if (n == kLineasMaximas) std::printf(" (máximo 2): %s", cumple(importar / suelo <= 2));
    std::printf("\n");
  }
  for (const char* n : {"5000", "50000"}) {
    const double mb = informe.contador(std::string("BM_Importar/") + n + ".pico_MB");
    if (mb > 0) std::printf("%s líneas: memoria máxima al importar %.1f MB (máximo 200): %s\n", n, mb, cumple(mb <= 200));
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
