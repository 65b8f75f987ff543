// The plans of the race day's hot lookups: each one reaches a pigeon's rows
// in a date, a basket's pigeons or a member's pigeons through its index, on
// a date with statistics and on one without; a plan that walks the whole
// date fails.

#include "app/datos/Datos.h"
#include "basketing/Cestas.h"
#include "basketing/MesaEnceste.h"
#include "entries/Entrar.h"
#include "app/reglas/NumeroPalomas.h"
#include "fixtures/Fixtures.h"

#include <QRegularExpression>
#include <cstdio>
#include <gtest/gtest.h>

using namespace vindaro;

namespace {

struct Consulta {
  const char* nombre;
  QString sql;
  QVariantList valores;
  QStringList indices;  // each must appear in the plan, as "INDEX <name>" or the table's key
  bool todaLaFecha = false;  // it counts every entry of the date or race: one walk of its index
  bool sinOrdenar = false;   // its order comes from its indexes: no sort of its rows
};

// The plan's lines, as SQLite reports them.
QStringList plan(const QSqlDatabase& db, const Consulta& c) {
  // Straight on SQLite: the statements number their bound values.
  SentenciaRepetida q(db, QStringLiteral("EXPLAIN QUERY PLAN ") + c.sql);
  for (int i = 0; i < c.valores.size(); ++i) {
    if (c.valores[i].typeId() == QMetaType::Int)
      q.ligar(i, static_cast<long long>(c.valores[i].toInt()));
    else
      q.ligar(i, c.valores[i].toString());
  }
  QStringList l;
  while (q.siguiente()) l << q.texto(3);
  return l;
}

const QString F = fixtures::kFechaDia;
const QString P = QStringLiteral("ESP5000123");

std::vector<Consulta> consultas() {
  return {
      {"carreras de una paloma en la fecha",
       "SELECT NConcurso, Modalidad FROM PaloSeri WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ? ORDER BY NConcurso",
       {F, P, 2024},
       {"INDEX FechaPaloma"}},
      {"quedan carreras de la paloma",
       "SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?",
       {F, P, 2024},
       {"INDEX FechaPaloma"}},
      {"borrar las carreras de la paloma",
       "DELETE FROM PaloSeri WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?",
       {F, P, 2024},
       {"INDEX FechaPaloma"}},
      {"borrar las apuestas de la paloma",
       "DELETE FROM PaloSeriApuestas WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?",
       {F, P, 2024},
       {"INDEX PaloSeriApuestas_FechaPaloma"}},
      {"entrada de la paloma",
       "SELECT NumeroCesta FROM PaloConc WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?",
       {F, P, 2024},
       {"INDEX sqlite_autoindex_PaloConc_1"}},
      {"palomas encestadas del socio", kSqlEncestadasSocio, {F, "01001", "0001"},
       {"INDEX Paloma_ClubSocio", "INDEX sqlite_autoindex_PaloConc_1", "INDEX FechaPaloma"}},
      {"una paloma encestada", kSqlEncestadaPaloma, {F, "01001", "0001", P, 2024},
       {"INDEX sqlite_autoindex_PaloConc_1", "INDEX FechaPaloma"}},
      {"cuenta de una cesta", kSqlCuentaCesta, {F, 3, 1, fixtures::kPuntoSuelta},
       {"INDEX PaloConc_FechaCesta", "INDEX FechaPaloma"}},
      {"concursos de una paloma en la fecha", kSqlConcursosPaloma, {F, P, 2024}, {"INDEX FechaPaloma"}},
      {"otras palomas del socio en competición", entradas::kSqlOtrasEnCompeticion,
       {F, fixtures::kConcursoVelocidad, "01001", "0001", P, 2024}, {"INDEX Paloma_ClubSocio"}},
      {"totales de un concurso", kSqlTotalesConcurso, {F, fixtures::kConcursoVelocidad},
       {"COVERING INDEX PaloSeri_FechaConcursoModalidad"}, true},
      {"cuentas de todas las cestas", kSqlCuentasCestas, {F, fixtures::kPuntoSuelta},
       {"INDEX PaloConc_FechaCesta", "INDEX FechaPaloma"}, true},
      {"palomas y cestas de la ventana de cestas", kSqlListaCestas, {fixtures::kPuntoSuelta, F},
       {"COVERING INDEX PaloConc_FechaCesta", "INDEX FechaPaloma"}, true, true},
      {"palomas encestadas del socio, en orden", kSqlEncestadasSocio, {F, "01001", "0001"},
       {"INDEX Paloma_ClubSocio"}, false, true},
  };
}

// A line that walks a whole table of the day (PaloConc, PaloSeri, Paloma,
// the stakes or the season's races, by any alias), or all its rows of the
// date.
bool recorreTabla(const QString& linea) {
  static const QRegularExpression scan(
      QStringLiteral("^SCAN (PaloConc|PaloSeri|Paloma|PaloSeriApuestas|Concurso|pc|s|p|c|k)\\b"));
  static const QRegularExpression fecha(QStringLiteral("^SEARCH .*\\(Fecha=\\?\\)$"));
  return scan.match(linea).hasMatch() || fecha.match(linea).hasMatch();
}

class Planes : public ::testing::TestWithParam<bool> {
 protected:
  static void SetUpTestSuite() {
    fixtures::cargarDiaGrande(b->db, 3000);
    // Baskets of twenty pigeons, as the desk leaves them.
    ejecutar(b->db, "UPDATE PaloConc SET NumeroCesta = rowid / 20 + 1");
  }
  static inline fixtures::BaseTemporal* b = new fixtures::BaseTemporal;
};

TEST_P(Planes, CadaConsultaUsaSuIndice) {
  if (GetParam()) ejecutar(b->db, "ANALYZE");
  for (const Consulta& c : consultas()) {
    SCOPED_TRACE(c.nombre);
    const QStringList l = plan(b->db, c);
    const QString texto = l.join(QStringLiteral(" | "));
    for (const QString& i : c.indices) EXPECT_TRUE(texto.contains(i)) << texto.toStdString();
    if (c.sinOrdenar) { EXPECT_FALSE(texto.contains(QStringLiteral("TEMP B-TREE"))) << texto.toStdString(); }
    for (const QString& linea : l) {
      if (!(c.todaLaFecha && (linea.startsWith(QStringLiteral("SEARCH pc ")) ||
                              linea.contains(QStringLiteral("COVERING INDEX PaloSeri_FechaConcursoModalidad"))))) {
        EXPECT_FALSE(recorreTabla(linea)) << texto.toStdString();
      }
    }
    if (qEnvironmentVariableIsSet("VINDARO_PLANES")) std::printf("%s:\n  %s\n", c.nombre, qPrintable(l.join("\n  ")));
  }
}

INSTANTIATE_TEST_SUITE_P(Estadisticas, Planes, ::testing::Values(false, true),
                         [](const auto& i) { return i.param ? std::string("ConAnalyze") : std::string("SinAnalyze"); });

}  // namespace
