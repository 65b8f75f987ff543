#pragma once
// Entering one pigeon on the entries form's input line: the line's values,
// the ring lookup with the pigeon's and member's eligibility, young or
// adult from the race's year, the member's quota per race and the last
// step that stores the entry. Each step takes the line and what it needs
// as values and says which box takes the focus next and, when it refuses,
// the message to show. The typed entry and the import both go through
// these steps.

#include "app/comun/Mensaje.h"
#include "entries/Entradas.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <optional>
#include <vector>

namespace vindaro::entradas {

// The member's other pigeons in competition in one race (the quota's
// count). Bound: ?1 date, ?2 race, ?3 club, ?4 member, ?5 ring trimmed,
// ?6 ring year.
extern const QString kSqlOtrasEnCompeticion;

inline const QString kPichon = QStringLiteral("Pichón");
inline const QString kAdulta = QStringLiteral("Adulta");

// "Pichón" when the race's year minus the ring year is 1 or less,
// otherwise "Adulta".
QString pichonOAdulta(int anioConcurso, int anioAnilla);

// The race's young/adult rule ("0" young birds only, "1" adults only, "2"
// both) held against the pigeon's class: the refusal, or nothing.
std::optional<Mensaje> ValidarPichonAdulta(const QString& pichonAdulta, const QString& regla);

// The `Paloma` row of a ring and year: the ring compared as typed, all its
// characters, without regard to letter case. AVuelo and Baja stay Null
// when the row holds no value.
struct PalomaRegistro {
  QString anilla;
  int anio = 0;
  QString club, socio;
  std::optional<bool> aVuelo, baja;
};
std::optional<PalomaRegistro> buscarPaloma(const QSqlDatabase& db, const Anilla& paloma);

// May the pigeon be entered: on the flight roster, not withdrawn, its owner
// still a member and not withdrawn, checked in that order. The owner's
// names when it passes.
struct Eligibilidad {
  std::optional<Mensaje> rechazo;
  QString nombreSocio, apellidosSocio;
};
Eligibilidad ValidarPalomaSocio(const QSqlDatabase& db, const PalomaRegistro& paloma);

// The member's limit in one race: the championship's,
// replaced by the championship's row for the race's type when that row
// sets `NPalomas`; of each, `NPalomasNoIsla` when the release point's
// `IslaNoInsular` is 0, else `NPalomas`. Nothing when the race, its
// championship or release point is missing or the limit is Null. The one
// rule of the entries form and the basketing desk. The exchange import
// takes the championship's limit alone (`Omitir`). The limit is read
// whole. Throws ErrorBD.
enum class LimitePorTipo { Aplicar, Omitir };
std::optional<long long> LimiteSocioConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso,
                                             LimitePorTipo porTipo = LimitePorTipo::Aplicar);

// The member's pigeons, other than `paloma` (its ring compared trimmed),
// entered in the race in any modality but "FC"; the owner is the one each
// pigeon's record names. Throws ErrorBD.
long long OtrasPalomasEnCompeticion(const QSqlDatabase& db, const ClaveConcurso& concurso, const ClaveSocio& socio,
                                    const Anilla& paloma);

// The member's quota in the races of a pigeon's texts. A group over the
// limit becomes "FC" with its series emptied; a group typed "FC" is never
// counted. `aviso` names the races over the limit (none: no message);
// `fallo` is set, and nothing else means anything, when a race's limit
// cannot be found or the database fails.
struct ResultadoCupo {
  TextosEntrada textos;
  QStringList excedidos;
  std::optional<Mensaje> aviso;
  std::optional<Mensaje> fallo;
  bool errorBaseDatos = false;  // the failure is the database's
};
ResultadoCupo ComprobarCupoSocio(const QSqlDatabase& db, const QDate& fecha, const ClaveSocio& socio,
                                 const Anilla& paloma, const TextosEntrada& textos);

// The boxes of the input line, in the order the Enter key walks them.
enum class Caja { Anilla, Anio, Rosor, Modalidad, Series, HComprobacion, Dia, HCierre };

// What the input line holds.
struct LineaPaloma {
  QString anilla = QString(10, u' ');
  QString anio = QStringLiteral("    ");
  QString club, socio;  // the owner of the last pigeon looked up
  QString pichonAdulta;
  QString rosor, modalidad, series;
  QString apuestas, etiquetaApuestas;  // the stakes shown, and the bet text handed to the save
  QString hComprobacion, dia, hCierre;
  QString incidencia;

  // Empties what belongs to one pigeon; the ring, year, owner and the
  // closing time stay.
  void vaciarEntrada();
  // The grid's key of the pigeon on the line: the ring as typed, "-", the
  // year as a number.
  QString clave() const;
};

// The outcome of a step: the box that takes the focus, the messages to
// show in their order, and `bolErrorEntrada` when the step refused the
// pigeon.
struct Paso {
  Caja foco;
  std::vector<Mensaje> mensajes;
  bool bolErrorEntrada = false;
};

// The entries grid's rows with their keys indexed, so that finding a pigeon
// in the grid costs the same on a date of a thousand entries as on one of a
// hundred thousand. A row's key is its ring without blanks, "-", the year
// as a number; the ring part compares without regard to letter case. When
// two rows share a key, the first one is found.
class RejillaEntradas {
 public:
  RejillaEntradas() = default;
  RejillaEntradas(std::vector<FilaEntrada> filas);  // NOLINT: a grid is its rows
  RejillaEntradas(std::initializer_list<FilaEntrada> filas) : RejillaEntradas(std::vector<FilaEntrada>(filas)) {}

  const std::vector<FilaEntrada>& filas() const { return filas_; }
  int size() const { return int(filas_.size()); }
  const FilaEntrada& operator[](int fila) const { return filas_[size_t(fila)]; }

  // The row that holds the pigeon of this key, or -1.
  int buscar(const QString& clave) const;
  // Writes a row over row `fila`.
  void reemplazar(int fila, FilaEntrada f);
  // Adds a row at the end.
  void anadir(FilaEntrada f);
  void quitar(int fila);
  // Takes out the rows marked true in `quitadas` (one flag per row), in one
  // pass: emptying a grid of many rows costs one walk, not one per row.
  void quitar(const std::vector<bool>& quitadas);

 private:
  static QString claveIndice(const FilaEntrada& f);
  // The index is made at the first look-up, not when the grid opens.
  void indexarTodo() const;
  void indexar(int fila) const;
  void olvidar(int fila);
  // Each row carries a number given when it came in, never reused and
  // ascending down the grid; the index holds, per key, the number of its
  // first row (and the rest of a key held twice, in ascending order), so
  // that taking a row out moves no entry of the index and the row of a
  // number is found by bisection.
  std::vector<FilaEntrada> filas_;
  std::vector<long long> numeros_;
  long long siguiente_ = 0;
  mutable bool indexada_ = false;
  mutable QHash<QString, long long> indice_;
  mutable QHash<QString, std::vector<long long>> repetidas_;
};

// The ring lookup (Enter in the year box). `filas` is the entries grid;
// `anioConcurso` the year of the open race. Besides the step it says
// whether the owner changed (the member's list must be reloaded, with the
// title `tituloSocio`) and which grid row the pigeon was taken from (-1
// for a new pigeon).
struct PasoAnilla : Paso {
  bool socioCambiado = false;
  QString tituloSocio;
  int filaExistente = -1;
};
PasoAnilla pasoAnilla(const QSqlDatabase& db, LineaPaloma& linea, const RejillaEntradas& filas, int anioConcurso);

// Copies a grid row into the line (an entry taken back for editing); the
// incidence is not copied and the bets tag is emptied.
void editarDesdeFila(LineaPaloma& linea, const FilaEntrada& fila);

// Whether a time box's text is a time; an empty box is none.
bool horaValida(const QString& texto);
// Whether a time box left with this text must be reported: something
// typed that is no time.
bool horaIncorrecta(const QString& texto);
inline const QString kHoraIncorrecta = QStringLiteral("La hora introducida no es correcta.");

// Enter in the check-time box: on a one-day race an empty day becomes "1";
// a box without a valid time keeps the focus with the message saying so.
Paso pasoHoraComprobacion(LineaPaloma& linea, int diasConcurso);
// Enter in the day box: a number 1 to 7.
Paso pasoDia(const LineaPaloma& linea);

// Enter in the closing-time box: quota, save, and only once the save has
// committed the grid row (`fila`) and the cleared line. Nothing is done
// while either time is invalid (`hecho` false): one message says which
// time is missing or wrong, and the focus goes to that box (a missing check
// time's box, unless the closing time typed is wrong).
struct PasoGuardar : Paso {
  bool hecho = false;
  // The database failed (its message is the last one): not a refusal of
  // the pigeon but of the store.
  bool errorBaseDatos = false;
  std::optional<FilaEntrada> fila;
};
PasoGuardar pasoGuardar(const QSqlDatabase& db, const ConcursoAbierto& abierto, LineaPaloma& linea,
                        const EscritorApuestas& apuestas = {});

// The flying pigeons of a member, as "ring-year", in ring order: the
// member's list beside the input line.
QStringList palomasAVueloDelSocio(const QSqlDatabase& db, const ClaveSocio& socio);

}  // namespace vindaro::entradas
