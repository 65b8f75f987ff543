#pragma once
// The championship types: a championship as its card reads and writes it,
// the card's logic on the main database, and the limits per race type
// kept in CampeonatoTConcurso (stored line by line, apart from the card's
// Accept and Cancel).

#include "app/reglas/Ficha.h"
#include "app/datos/Tabla.h"
#include "app/comun/Mensaje.h"

#include <QStringList>
#include <cstdint>
#include <optional>
#include <vector>

namespace vindaro::registros {

// A championship: the fields its card keeps. `Orden` and `Social` belong
// to other features and are never written here.
struct TipoCampeonato {
  QString Codigo;
  QString Campeonato;
  // Null (a row written elsewhere) reads as nothing and shows an empty box.
  std::optional<int> NPalomas, NPalomasPuntuanIsla, NPalomasNoIsla, NPalomasPuntuanNoIsla;
  QString Observacion;
  bool Federativo = false;
  QString Zona;  // as stored, blanks trimmed; empty: tied to no zone
  bool Nacional = false;
  // Not shown by the championship card: a save from the card leaves them
  // as they are.
  std::int64_t Orden = 0;
  std::int32_t Social = 0;  // a Yes/No as stored (-1 or 1: yes)
};

// The optional columns of an older database.
struct ColumnasCampeonato {
  bool Zona = true;
  bool Nacional = true;
  bool Orden = true;
  bool Social = true;
};
// Which optional columns the main database's table has. Throws ErrorBD.
ColumnasCampeonato columnasCampeonato(const QSqlDatabase& db);

// The descriptor of Campeonato with the columns a table has: the limits
// (nothing stores 0), the texts, the tick, and the zone and national flag
// only where the table has them.
const Tabla<TipoCampeonato>& tablaCampeonatos(const ColumnasCampeonato& columnas = {});
// The columns of Campeonato the championship card does not show.
const QStringList& columnasCampeonatoFueraDeFicha();

// A limit box: empty is 0, two digits at most. Nothing for anything else.
std::optional<int> leerLimite(const QString& texto);

// The championship card on the main database of an installation.
// The rules of the card.
const ValoresFicha& valoresCampeonatos();
FichaRegistro<TipoCampeonato> fichaCampeonatos(const QSqlDatabase& db, const QString& clubInstalacion);

// ---- Limits per race type ---------------------------------------------------

// The race types, in their order of length.
inline const QStringList kTiposConcurso = {QStringLiteral("VELOCIDAD"), QStringLiteral("MEDIO FONDO"),
                                           QStringLiteral("FONDO"), QStringLiteral("GRAN FONDO")};

// One line: the four limits of a championship for one race type.
struct LimitesTConcurso {
  QString CodigoCampeonato;
  QString TConcurso;
  int NPalomas = 0, NPalomasPuntuanIsla = 0, NPalomasNoIsla = 0, NPalomasPuntuanNoIsla = 0;
};

// The descriptor of CampeonatoTConcurso: one row per championship and race
// type (the table's index, neither primary nor unique).
const Tabla<LimitesTConcurso>& tablaCampeonatoTConcurso();

// The lines of a championship (code trimmed), in race-type order; none
// when the table does not exist. Throws ErrorBD.
std::vector<LimitesTConcurso> CargarCampeonatoTConcurso(const QSqlDatabase& db, const QString& codigo);

// The entry line as typed: a race type and the four limit boxes.
struct LineaTConcurso {
  QString TConcurso;
  QString limites[4];
};

// The outcome of checking an entry line.
struct ValidacionTConcurso {
  bool valida = false;
  std::optional<Mensaje> mensaje;  // none: nothing to say (no race type chosen)
  LimitesTConcurso limites;        // when valid; without the code
};
// No race type: not valid, without a message. An empty or non-numeric
// limit, or one that is not a whole number from 0 to 99: the message.
ValidacionTConcurso ValidarDatosTConcurso(const LineaTConcurso& linea);

// Stores the line under the championship `codigo` (padded to two digits
// as the card stores it), when the installation may change that
// championship (`federativo`: the card's tick): updates the pair's row,
// or adds one when it has none. The refusal's message otherwise, also
// when the table does not exist. Throws ErrorBD when the write fails.
std::optional<Mensaje> GuardarTconcurso(const QSqlDatabase& db, const QString& clubInstalacion, const QString& codigo,
                                        bool federativo, const LimitesTConcurso& limites);

}  // namespace vindaro::registros
