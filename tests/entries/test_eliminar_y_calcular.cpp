// A pigeon taken out of a race with the entries logic is no longer in that
// race's classification, on the demo race day as the program writes it.

#include "entries/Entradas.h"
#include "results/Calculo.h"
#include "results/ResultadosConcurso.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vindaro;

namespace {

QStringList anillasDe(const QSqlDatabase& db, const QString& numero) {
  const auto elegido = resultados::elegirConcurso(db, ClaveConcurso::deIso(fixtures::kFechaDia, numero));
  if (!elegido) throw std::runtime_error("no existe el concurso");
  const auto p = resultados::peticionPara(*elegido, resultados::ModoResultado::General, QString(),
                                          kSueltaPalomar, {60, 3600, 60, 3600});
  QStringList r;
  for (const auto& f : resultados::calcularResultado(db, p).filas) r << f.anilla + u'-' + f.anio;
  return r;
}

TEST(EliminarYCalcular, LaPalomaEliminadaNoSeClasifica) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  Conexion db(abrirSqlite(fixtures::escribirDiaDemo(dir.path())));
  const QStringList antes = anillasDe(db.db(), fixtures::kConcursoVelocidad);
  ASSERT_GE(antes.size(), 2);
  // A pigeon of race 51 that is also entered in race 52.
  const Fila paloma = fila(db.db(),
                           "SELECT s.Paloma, s.\"Año\" FROM PaloSeri s JOIN PaloSeri o ON o.Fecha = s.Fecha "
                           "AND o.Paloma = s.Paloma AND o.\"Año\" = s.\"Año\" AND o.NConcurso = '52' "
                           "WHERE s.Fecha = ? AND s.NConcurso = '51' ORDER BY s.Paloma LIMIT 1",
                           {fixtures::kFechaDia});
  const QString anilla = paloma.value("Paloma").toString();
  const int anio = paloma.value("Año").toInt();
  const QString clave = anilla.trimmed() + u'-' + QString::number(anio);
  ASSERT_TRUE(antes.contains(clave)) << clave.toStdString();
  const QStringList fondoAntes = anillasDe(db.db(), fixtures::kConcursoFondo);

  entradas::eliminarPaloma(db.db(), {QDate::fromString(fixtures::kFechaDia, Qt::ISODate), "51"}, {anilla, anio});

  EXPECT_FALSE(anillasDe(db.db(), fixtures::kConcursoVelocidad).contains(clave));
  // Its other race of the day keeps it.
  EXPECT_EQ(anillasDe(db.db(), fixtures::kConcursoFondo), fondoAntes);
}

}  // namespace
