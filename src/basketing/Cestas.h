#pragma once
// Baskets of a race date and release point: their sizes, the basket a
// pigeon is proposed, each basket's count and full mark, the removal of a
// basketed pigeon and the move of a pigeon to another basket. Dates are
// ISO text; sex words are "Macho" and "Hembra".

#include "app/datos/Claves.h"
#include "app/datos/Tabla.h"
#include "app/comun/Mensaje.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vindaro {

// The basket sizes of a race date and release point (table ConcursoCesta).
struct TamanoCestas {
  QDate Fecha;
  QString PuntoSuelta;
  qint64 NPalomasCestaMacho = 0;
  qint64 NPalomasCestaHembra = 0;
  qint64 SepararPorModalidad = 0;  // -1: baskets apart for pigeons out of competition, 0: not
};
const Tabla<TamanoCestas>& tablaTamanosCestas();

// Pigeons of `sexo` entered on `fecha`, of every club, whose entry lies in
// basket `cesta` and who fly in a race of `puntoSuelta`. Throws ErrorBD for
// a sex word other than "Macho" or "Hembra".
std::int64_t NumeroPalomasSexoCesta(const QSqlDatabase& db, const QString& fecha, const QString& puntoSuelta,
                                    const QString& sexo, std::int64_t cesta);

// The statements of a basket's count (bound: date, basket, cock 1 or 0,
// point) and of every basket's count in one grouped query (date, point),
// as the basket window finds them in its one reading of the date.
extern const QString kSqlCuentaCesta;
extern const QString kSqlCuentasCestas;
// The basket window's reading of a date (bound: point, date): one row per
// race of the point each entry flies in, in basket, ring and year order
// straight from the basket index: basket, ring, year, cock, modality,
// whether the race is the club race ("50"), the entry's row and the race
// number.
extern const QString kSqlListaCestas;

// Saves the sizes of a date and release point in one transaction. With no
// pigeon basketed there the breakdown starts over with basket 1 "Macho" and
// basket 2 "Hembra"; otherwise the baskets stay and are recounted against
// the new sizes. Throws ErrorBD (and nothing changed) when any step fails.
void GuardarConfiguracionCestas(const QSqlDatabase& db, const QString& fecha, const QString& puntoSuelta,
                                std::int64_t hembras, std::int64_t machos, bool separarPorModalidad);

// The most pigeons of `sexo` one basket of the date and point may hold; 0
// without configuration. Throws ErrorBD for any other sex word.
std::int64_t PalomasPorCestaSexo(const QSqlDatabase& db, const QString& fecha, const QString& sexo,
                                 const QString& puntoSuelta);

// The lowest number of the club races (championship `Social`) of the date
// and point; empty text when there is none.
QString NumeroConcursoSocial(const QSqlDatabase& db, const QString& fecha, const QString& puntoSuelta);
// The race numbers of the date and point in order, each to be bound as a
// value of its own (never joined into SQL text).
QStringList NumerosConcurso(const QSqlDatabase& db, const QString& fecha, const QString& puntoSuelta);

// The basket proposed for one more pigeon of `sexo`, in competition or
// out of it: the lowest open basket of that kind, else the highest basket
// of the sex + 2, else the lowest basket + 1, else 1. Writes nothing.
std::int64_t NumeroCesta(const QSqlDatabase& db, const QString& fecha, const QString& puntoSuelta, const QString& sexo,
                         bool fueraConcurso);

// Recounts one basket when the date and point have a configuration: adds
// its breakdown row when missing ("FC" or "CO" by the flag), else stores
// its count; either way the basket is full when its count is at least the
// size of the sex.
void ActualizarDatosCesta(const QSqlDatabase& db, const QString& fecha, const QString& sexo, std::int64_t cesta,
                          const QString& puntoSuelta, bool fueraConcurso);

// Takes a basketed pigeon out, in one transaction: deletes its race rows of
// `concursos`, its entry of the date when no race row of that date remains,
// recounts the basket it was in and the count of every race it left.
void BorrarPaloma(const QSqlDatabase& db, const QString& fecha, const Anilla& paloma, const QString& puntoSuelta,
                  const QStringList& concursos);

// A pigeon's move from basket `origen` (0: none) to basket `destino`: its
// ring, its sex and its modality ("FC" out of the race, anything else in).
struct CambioCesta {
  Anilla paloma;
  QString sexo;
  std::int64_t origen = 0, destino = 0;
  QString tipo;
};
// Moves a pigeon to its new basket and recounts both baskets in one
// transaction. Nothing when moved; otherwise the message that says why
// not, with nothing changed.
std::optional<Mensaje> CambiarPalomaCesta(const QSqlDatabase& db, const CambioCesta& cambio, const QString& fecha,
                                          const QString& puntoSuelta, bool separarPorModalidad);

// What the configuration window shows of a date and release point.
struct FilaCesta {
  std::int64_t cesta = 0;
  QString tipo;  // "FC" or empty
  QString sexo;
  std::int64_t palomas = 0;
};
struct FilaPalomaCesta {
  std::int64_t cesta = 0;
  QString tipo;
  QString anilla;
  int anio = 0;
  QString sexo;
};
struct ConfiguracionCestas {
  QString nombrePunto;
  bool configurada = false;
  std::int64_t machos = 0, hembras = 0;
  bool separar = false;
  bool hayPalomas = false;  // some pigeon is entered on the date
  std::vector<FilaCesta> cestas;
  std::vector<FilaPalomaCesta> palomas;
};
// Baskets and pigeons listed are those entered in the club race ("50") of
// the point; a basket's count is its count of the point.
ConfiguracionCestas CargarConfiguracionCestas(const QSqlDatabase& db, const QString& fecha,
                                              const QString& puntoSuelta);

}  // namespace vindaro
