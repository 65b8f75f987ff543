/*
 * Gives a club classification its places, points and tie coefficients: escalaDe picks the scale,
 * and CalcularPuntos numbers the rows in their order and hands each place to one Puntuador, which
 * carries the next points, the scorer count and the last day seen from row to row.
 */
#include "Puntos.h"

#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Formato.h"

namespace vindaro::resultados {

Escala escalaDe(const QSqlDatabase& db, const DatosConcurso& c, ModoResultado modo, const QString& serie) {
  switch (modo) {
    case ModoResultado::General:
      return {c.puntos, c.puntuan, c.incremento};
    case ModoResultado::Designada:
      return {c.puntosD, c.puntuanD, c.incrementoD};
    case ModoResultado::Serie: {
      // A blank series code falls back to the General scale; a code without a Serie row gets the
      // zero scale, so nobody scores.
      if (serie.trimmed().isEmpty()) return {c.puntos, c.puntuan, c.incremento};
      return leerFila<Escala>(db,
                              QStringLiteral("SELECT PuntosS, NSPuntuan, IncrementoS FROM Serie "
                                             "WHERE Fecha = ? AND Numero = ? AND Codigo = ?"),
                              {c.fecha, c.numero, serie.trimmed()},
                              {columna("PuntosS", &Escala::puntos), columna("NSPuntuan", &Escala::puntuan),
                               columna("IncrementoS", &Escala::incremento)})
          .value_or(Escala{});
    }
    default:
      return {};
  }
}

double coeficienteDesempate(std::int64_t lugar, std::int64_t total, std::int64_t distancia) {
  const double km = static_cast<double>(distancia) / 1000.0;
  // Place 3 of a Total of 200 at 150000 m gives 3 × 1000 / (200 × 150) = 0.1.
  if (km == 0 || total == 0) return 0;
  return static_cast<double>(lugar) * 1000.0 / (static_cast<double>(total) * km);
}

namespace {

// Scores rows in turn with their places: points from the scale, reduced
// by the day percentage on the first scorer of each later day.
class Puntuador {
 public:
  Puntuador(const DatosConcurso& c, const Escala& e, bool negativos)
      : c_(c), puntos_(e.puntos), n_(e.puntuan), d_(e.incremento), negativos_(negativos) {}

  void puntuar(FilaResultado& f, std::int64_t lugar) {
    // FC and X rows keep their place but use no scoring slot.
    if (j_ > n_ || f.modalidad.compare(QLatin1String("FC"), Qt::CaseInsensitive) == 0 || f.noPuntua) return;
    const int a = f.dia;
    // puntos_ − d_ is the previous scorer's points: with 500 given and 10 % for day 2, the day's
    // first scorer gets 450; days beyond the percentage table count as 0 %.
    if (a > 1 && a > w_) {
      const std::int64_t q = a < static_cast<int>(c_.porcentajes.size()) ? c_.porcentajes[static_cast<size_t>(a)] : 0;
      w_ = a;
      if (q != 0) {
        const double anterior = static_cast<double>(puntos_ - d_);
        puntos_ = redondearPar(anterior - anterior * static_cast<double>(q) / 100.0);
      }
    }
    f.puntos = puntos_ < 0 && !negativos_ ? 0 : puntos_;
    // The place counts FC and X rows too.
    f.coeficiente = coeficienteDesempate(lugar, c_.total, f.distancia.value_or(0));
    ++j_;
    puntos_ += d_;
  }

 private:
  const DatosConcurso& c_;
  std::int64_t puntos_, n_, d_;
  bool negativos_;
  std::int64_t j_ = 1;
  int w_ = 1;
};

}  // namespace

void CalcularPuntos(const DatosConcurso& c, ModoResultado modo, const Escala& escala, std::vector<FilaResultado>& filas,
                    bool negativos) {
  Puntuador puntuador(c, escala, negativos);
  if (modo == ModoResultado::Serie) {
    // One place per member block: the block's first row carries the
    // member's distance and series speed.
    std::int64_t lugar = 0;
    for (size_t i = 0; i < filas.size(); ++i) {
      // Blocks are runs of adjacent rows with the same club and member, compared without case; a
      // block's later rows keep their clas and score nothing.
      const bool nuevoBloque = i == 0 || filas[i].club.compare(filas[i - 1].club, Qt::CaseInsensitive) != 0 ||
                               filas[i].socio.compare(filas[i - 1].socio, Qt::CaseInsensitive) != 0;
      if (!nuevoBloque) continue;
      filas[i].clas = ++lugar;
      puntuador.puntuar(filas[i], lugar);
    }
    return;
  }
  std::int64_t lugar = 0;
  for (FilaResultado& f : filas) {
    f.clas = ++lugar;
    puntuador.puntuar(f, lugar);
  }
}

}  // namespace vindaro::resultados
