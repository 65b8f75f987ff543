#pragma once
// What the results window asks of the data: the races of a date, the race
// it works on (read from that race's own row), the classification it shows
// together with the race it belongs to, and the checks and texts that
// come before storing.

#include "Resultado.h"

#include "app/comun/Mensaje.h"

#include <QSqlDatabase>
#include <QStringList>
#include <optional>
#include <vector>

namespace vindaro::resultados {

// True when some pigeon has been basketed (PaloConc holds a row): without
// one no race can be calculated.
bool hayEncestes(const QSqlDatabase& db);

// A race of a date as the races list shows it.
struct ConcursoDelDia {
  QString numero;
  QString campeonato;   // championship name
  QString puntoSuelta;  // release point name
};

// The races of `fecha` (ISO) in number order. A race whose release point
// or championship is not in its register is left out; each missing code
// adds the lookup's warning to `avisos` (both codes are looked up, so a race
// missing both gives two).
std::vector<ConcursoDelDia> concursosDelDia(const QSqlDatabase& db, const QString& fecha,
                                            std::vector<Mensaje>& avisos);

// The race the window works on.
struct ConcursoElegido {
  QString fecha;        // ISO
  QString numero;       // as stored
  ClaveConcurso clave() const { return ClaveConcurso::deIso(fecha, numero); }
  QString campeonato;   // championship name ("" when the code is missing)
  QString puntoSuelta;  // release point name ("" when missing)
  QStringList series;   // its series codes, in code order
  ModoResultado modo = ModoResultado::Ninguno;  // the result mode stored last
  bool apuestas = false;    // has a pool type: the pools buttons are offered
  // The championship is exactly "NACIONAL": the federation may try out
  // another number of scoring pigeons.
  bool campeonatoNacional = false;
  int palomasPuntuan = 0;   // the championship's scoring pigeons (NPalomasPuntuanIsla of its name)
};

// Nothing when there is no race with that date and number.
std::optional<ConcursoElegido> elegirConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso);

// A classification as the window shows it, with the race it belongs to:
// storing, printing and the minimum speed work on that race, whatever the
// race boxes show by then.
struct Clasificacion {
  QString fecha, numero;  // the race
  ClaveConcurso clave() const { return ClaveConcurso::deIso(fecha, numero); }
  ModoResultado modo = ModoResultado::Ninguno;
  QString serie;          // the series of a Serie classification
  bool listada = false;   // reloaded from the stored general results
  // The number of scoring pigeons tried out instead of the championship's:
  // such a classification is a simulation and is never stored.
  std::optional<int> palomasPuntuan;
  std::int64_t distanciaMinima = 0;  // the release point's, for the minimum speed
  std::vector<FilaResultado> filas;
};

// What a calculation gave, tied to the request's race.
Clasificacion clasificacionCalculada(const PeticionCalculo& p, ResultadoCalculo&& r);

// The stored general classification of a race: mode General whatever the
// race stored last, so that storing it again writes the general fields.
Clasificacion clasificacionGuardada(const QSqlDatabase& db, const ClaveConcurso& concurso);

// The calculation request of a race with the calculation method in force
// and the clock limits of the system parameters.
PeticionCalculo peticionPara(const ConcursoElegido& c, ModoResultado modo, const QString& serie, int metodo,
                             const LimitesReloj& limites);

// The whole calculation (calcularResultado) on a connection of its own to
// the database file at `rutaBase`, opened and closed here, so that it may
// run in a thread of its own while the window waits. Throws ErrorBD.
ResultadoCalculo calcularEnConexionPropia(const QString& rutaBase, const PeticionCalculo& p);

// The minimum speed applies to a fresh general or designated result only:
// a series result carries member speeds and a reloaded one no flight times.
bool admiteVelocidadMinima(const Clasificacion& c);
// Applies Genera.VelMin to the later-day rows; false when not admitted.
// Applying it again changes nothing.
bool aplicarVelocidadMinima(const QSqlDatabase& db, Clasificacion& c);

// A classification with a first place to print.
bool imprimible(const Clasificacion& c);

// The question before storing, naming the method ("" outside 1..3).
QString textoConfirmacionGuardar(int metodo);
// Why a simulated classification is not stored, ending with the number of
// scoring pigeons tried out.
QString textoSimulacion(const QString& palomasPuntuan);

}  // namespace vindaro::resultados
