/*
 * Scores national and municipal classifications: outside a series, each scorer's points come from
 * its shown speed set against one reference speed taken from the rows, while a series is handed to
 * the club scoring with negative points kept; the championship's scoring count is read by its
 * name.
 */
#include "PuntosNacional.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"

namespace vindaro::resultados {

namespace {

// The points are worked out from the speed the classification shows.
double velocidadMostrada(const FilaResultado& f) { return resultados::velocidadMostrada(f.velocidad); }

bool es(const FilaResultado& f, const char* modalidad) {
  return f.modalidad.compare(QLatin1String(modalidad), Qt::CaseInsensitive) == 0;
}

}  // namespace

double velocidadReferencia(const std::vector<FilaResultado>& filas) {
  for (const FilaResultado& f : filas)
    if (es(f, "CO")) return velocidadMostrada(f);
  // An empty classification gives a reference of 0.
  return filas.empty() ? 0 : velocidadMostrada(filas.front());
}

void CalcularPuntosNacional(const DatosConcurso& c, ModoResultado modo, const Escala& escala,
                            std::vector<FilaResultado>& filas) {
  if (modo == ModoResultado::Serie) {
    CalcularPuntos(c, modo, escala, filas, /*negativos=*/true);
    return;
  }
  const double referencia = velocidadReferencia(filas);
  std::int64_t lugar = 0, puntuadas = 0;
  // With a reference of 1200.000 and a shown speed of 1080.000, the row scores 1080 × 1000 / 1200
  // = 900.
  for (FilaResultado& f : filas) {
    f.clas = ++lugar;
    // Skipped rows keep their place; only scorers advance the count.
    if (puntuadas >= escala.puntuan || es(f, "FC") || f.noPuntua) continue;
    // A reference of 0 (its loft without coordinates) measures nothing: no points.
    f.puntos = referencia > 0 ? redondearPar(velocidadMostrada(f) * 1000.0 / referencia) : 0;
    f.coeficiente = coeficienteDesempate(lugar, c.total, f.distancia.value_or(0));
    ++puntuadas;
  }
}

std::int64_t PalomasPuntuanCampeonato(const QSqlDatabase& db, const QString& campeonato) {
  // Ordering by Codigo makes the lowest code's value the one read when names repeat.
  return valor(db, QStringLiteral("SELECT NPalomasPuntuanIsla FROM Campeonato WHERE Campeonato = ? ORDER BY Codigo"),
               {campeonato})
      .toLongLong();
}

}  // namespace vindaro::resultados
