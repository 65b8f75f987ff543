// Cost of building a race's press listing (Prensa refilled in one
// transaction, the club boxes and the overall cells) against the floor any
// such build pays, done on the raw SQLite API in the same run. Prints the
// processor times and their ratio.

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "palmares/Prensa.h"
#include "results/Almacen.h"
#include "results/Calculo.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <string_view>
#include <unordered_map>
#include <vector>
#include <string>
#include <memory>

using namespace vindaro;
using vindaro::bench::ejecutarCrudo;

namespace {

using vindaro::bench::Cruda;
using vindaro::bench::textoEn;

// One database per size, built once: the large day with its general
// classification calculated and stored.
std::map<int, std::unique_ptr<fixtures::BaseTemporal>> bases;

QSqlDatabase& base(int n) {
  auto& b = bases[n];
  if (!b) {
    b = std::make_unique<fixtures::BaseTemporal>();
    fixtures::cargarDiaGrande(b->db, n);
    resultados::PeticionCalculo p;
    p.fecha = fixtures::kFechaDia;
    p.numero = fixtures::kConcursoVelocidad;
    p.modo = resultados::ModoResultado::General;
    p.metodo = kSueltaPalomar;
    p.limites = {60, 3600, 60, 3600};
    const resultados::ResultadoCalculo r = resultados::calcularResultado(b->db, p);
    resultados::GuardarResultados(b->db, p.clave(), p.modo, p.metodo, r.filas);
  }
  return b->db;
}

// The floor: what any build of the listing must do, on the raw SQLite API
// (statements prepared once, text read in place, typed binds, no QString).
// It reads every placed row with its entry, club and member, gathers one
// row per club and member with his places, looks up the owner's name of
// the first places the overall classification shows, orders the members
// for the boxes, and refills Prensa in one transaction.
const char* const kSqlPuestos =
    "SELECT s.Clas, s.Paloma, s.\"Año\", c.Paloma IS NOT NULL, c.Club, c.Socio, cl.Codigo IS NOT NULL, cl.Nombre, "
    "so.Nombre, so.Apellidos "
    "FROM PaloSeri s "
    "LEFT JOIN PaloConc c ON c.Fecha = s.Fecha AND c.Paloma = s.Paloma AND c.\"Año\" = s.\"Año\" "
    "LEFT JOIN Club cl ON cl.Codigo = c.Club LEFT JOIN Socio so ON so.Club = c.Club AND so.Codigo = c.Socio "
    "WHERE s.Fecha = ?1 AND s.NConcurso = ?2 AND s.Clas > 0 ORDER BY s.Clas, s.Paloma, s.\"Año\"";
const char* const kSqlPropietario =
    "SELECT pr.Nombre, pr.Apellidos FROM Paloma p JOIN Socio pr ON pr.Club = p.Club AND pr.Codigo = p.Socio "
    "WHERE p.NAnilla = ?1 AND p.\"Año\" = ?2";
const char* const kSqlAlta =
    "INSERT INTO Prensa (club, Nclub, socio, NSocio, paloma, \"año\", clas) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)";

std::string_view recortar(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

void nombreEn(std::string& d, std::string_view nombre, std::string_view apellidos) {
  nombre = recortar(nombre);
  apellidos = recortar(apellidos);
  d.assign(nombre);
  if (!nombre.empty() && !apellidos.empty()) d += ' ';
  d += apellidos;
}

// The first `n` characters of UTF-8 text.
std::string_view primeros(std::string_view t, int n) {
  std::size_t i = 0;
  for (int k = 0; i < t.size(); ++i)
    if ((static_cast<unsigned char>(t[i]) & 0xC0) != 0x80 && k++ == n) break;
  return t.substr(0, i);
}

struct SocioCrudo {
  std::string club, nclub, socio, nombre, paloma, clas;
  long long anio = 0;
  int mejor = 0;
};

int compararSinCaso(const std::string& a, const std::string& b) {
  return sqlite3_stricmp(a.c_str(), b.c_str());
}

void BM_SueloPrensa(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  sqlite3* h = manejadorSqlite(db);
  Cruda puestos(h, kSqlPuestos), propietario(h, kSqlPropietario), borrar(h, "DELETE FROM Prensa"), alta(h, kSqlAlta);
  const QByteArray fecha = fixtures::kFechaDia.toUtf8(), numero = fixtures::kConcursoVelocidad.toUtf8();
  sqlite3_bind_text(puestos.s, 1, fecha.constData(), int(fecha.size()), SQLITE_STATIC);
  sqlite3_bind_text(puestos.s, 2, numero.constData(), int(numero.size()), SQLITE_STATIC);
  long long filas = 0;
  for (auto _ : state) {
    std::vector<SocioCrudo> socios;
    std::unordered_map<std::string, std::size_t> indice;
    std::vector<std::string> general;
    std::string clave, nombre;
    char cifras[24];
    filas = 0;
    ejecutarCrudo(db, "BEGIN");
    while (sqlite3_step(puestos.s) == SQLITE_ROW) {
      ++filas;
      const int clas = sqlite3_column_int(puestos.s, 0);
      const std::string_view paloma = textoEn(puestos.s, 1);
      const long long anio = sqlite3_column_int64(puestos.s, 2);
      if (general.size() < 200) {
        sqlite3_bind_text(propietario.s, 1, paloma.data(), int(paloma.size()), SQLITE_STATIC);
        sqlite3_bind_int64(propietario.s, 2, anio);
        nombre.clear();
        if (sqlite3_step(propietario.s) == SQLITE_ROW) nombreEn(nombre, textoEn(propietario.s, 0), textoEn(propietario.s, 1));
        sqlite3_reset(propietario.s);
        general.push_back(nombre);
      }
      const bool entrada = sqlite3_column_int(puestos.s, 3) != 0;
      std::string_view club = entrada ? textoEn(puestos.s, 4) : std::string_view();
      std::string_view socio = entrada ? textoEn(puestos.s, 5) : std::string_view();
      if (club.empty()) club = " ";
      if (socio.empty()) socio = " ";
      clave.clear();
      for (char ch : club) clave += char(std::toupper(static_cast<unsigned char>(ch)));
      clave += '\x1f';
      for (char ch : socio) clave += char(std::toupper(static_cast<unsigned char>(ch)));
      const int largo = std::snprintf(cifras, sizeof cifras, "%d", clas);
      const auto [it, nuevo] = indice.try_emplace(clave, socios.size());
      if (!nuevo) {
        socios[it->second].clas.append(", ").append(cifras, std::size_t(largo));
        continue;
      }
      SocioCrudo& s = socios.emplace_back();
      s.club = club;
      s.socio = socio;
      s.nclub = entrada && sqlite3_column_int(puestos.s, 6) ? textoEn(puestos.s, 7) : " ";
      if (entrada) nombreEn(s.nombre, textoEn(puestos.s, 8), textoEn(puestos.s, 9));
      s.paloma = paloma;
      s.anio = anio;
      s.mejor = clas;
      s.clas.assign(cifras, std::size_t(largo));
    }
    sqlite3_reset(puestos.s);
    sqlite3_step(borrar.s);
    sqlite3_reset(borrar.s);
    for (const SocioCrudo& s : socios) {
      const std::string_view corto = primeros(s.nombre, 15);
      sqlite3_bind_text(alta.s, 1, s.club.data(), int(s.club.size()), SQLITE_STATIC);
      sqlite3_bind_text(alta.s, 2, s.nclub.data(), int(s.nclub.size()), SQLITE_STATIC);
      sqlite3_bind_text(alta.s, 3, s.socio.data(), int(s.socio.size()), SQLITE_STATIC);
      sqlite3_bind_text(alta.s, 4, corto.data(), int(corto.size()), SQLITE_STATIC);
      sqlite3_bind_text(alta.s, 5, s.paloma.data(), int(s.paloma.size()), SQLITE_STATIC);
      sqlite3_bind_int64(alta.s, 6, s.anio);
      sqlite3_bind_text(alta.s, 7, s.clas.data(), int(s.clas.size()), SQLITE_STATIC);
      if (sqlite3_step(alta.s) != SQLITE_DONE) throw ErrorBD(QString::fromUtf8(sqlite3_errmsg(h)));
      sqlite3_reset(alta.s);
    }
    ejecutarCrudo(db, "COMMIT");
    // The boxes: clubs in code order, members by their best place.
    std::vector<const SocioCrudo*> orden;
    orden.reserve(socios.size());
    for (const SocioCrudo& s : socios) orden.push_back(&s);
    std::stable_sort(orden.begin(), orden.end(), [](const SocioCrudo* a, const SocioCrudo* b) {
      if (const int k = compararSinCaso(a->club, b->club)) return k < 0;
      if (a->mejor != b->mejor) return a->mejor < b->mejor;
      return compararSinCaso(a->socio, b->socio) < 0;
    });
    benchmark::DoNotOptimize(orden.data());
    benchmark::DoNotOptimize(general.data());
  }
  state.counters["clasificadas"] = static_cast<double>(filas);
}

void BM_ConstruirPrensa(benchmark::State& state) {
  QSqlDatabase& db = base(static_cast<int>(state.range(0)));
  const ClaveConcurso c = *ClaveConcurso::de(fixtures::kFechaDia, fixtures::kConcursoVelocidad);
  for (auto _ : state) {
    const palmares::ListadoPrensa l = palmares::construirPrensa(db, c);
    benchmark::DoNotOptimize(l.clubes.size());
  }
}

BENCHMARK(BM_SueloPrensa)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConstruirPrensa)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

using vindaro::bench::cumple;
using vindaro::bench::Informe;

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  Informe informe;
  benchmark::RunSpecifiedBenchmarks(&informe);
  // The target is set on processor time (the commit's flush shows in real
  // time only); real time is shown beside it.
  for (const char* n : {"10000", "100000"}) {
    const std::string suelo = std::string("BM_SueloPrensa/") + n, prensa = std::string("BM_ConstruirPrensa/") + n;
    const double a = informe.cpu(suelo), b = informe.cpu(prensa);
    if (a > 0 && b > 0)
      std::printf("%s palomas: listado de prensa %.1f ms de CPU (%.1f ms reales), suelo %.1f ms de CPU (%.1f ms "
                  "reales), cociente de CPU %.2f (máximo 2): %s\n",
                  n, b, informe.tiempo(prensa), a, informe.tiempo(suelo), b / a, cumple(b / a <= 2));
  }
  benchmark::Shutdown();
  bases.clear();  // close the databases while the application still exists
  return 0;
}
