#pragma once
// Sharing a club's ring ranges of the current year out among its members:
// the ring list a member's new or edited ranges are gathered in, ring by
// ring, the checks of a new range, the grouping of the marked rings into
// runs of consecutive rings, and the two commands that go through the
// federation web database (registering the rings of the list to the member
// and deleting a stored range), the web first, the ring-range database
// after it.

#include "app/datos/Claves.h"
#include "app/datos/Datos.h"
#include "app/comun/Mensaje.h"
#include "app/comun/TextosWeb.h"
#include "pigeontools/RangosAnillas.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro::anillas {

inline const QString kSinTipoAnilla = QStringLiteral("Debe indicar el tipo de Anilla");
inline const QString kSinAnillaInicial = QStringLiteral("Debe indicar el Número de Anilla Inicial.");
inline const QString kSinAnillaFinal = QStringLiteral("Debe indicar el Número de Anilla Final.");
inline const QString kInicialMayorQueFinal = QStringLiteral("El Número de Anilla Inicial debe ser menor que la Final.");
inline const QString kIntervaloAsignado = QStringLiteral("Intervalo ya asignado al Socio:");
inline const QString kIntervaloNoDelClub = QStringLiteral("Intervalo no permitido ya que no está asignado al club.");
// The web's texts (kNoActualizado, kSinConexionWeb, kErrorConexionBorrado,
// kClubNoExisteEnWeb) are the ones every web command shares.
using web::kClubNoExisteEnWeb;
using web::kErrorConexionBorrado;
using web::kNoActualizado;
using web::kSinConexionWeb;
inline const QString kProcesoRealizado = QStringLiteral("Proceso realizado con éxito.");
inline const QString kSinRangosClub = QStringLiteral("No existe ningún rango de anillas de club.");
// "Actualizar WEB" with no ring in the list: nothing to send.
inline const QString kListaAnillasVacia = QStringLiteral(
    "No hay ninguna anilla en la lista: no se ha actualizado nada en la WEB. Asigne antes un rango de anillas o "
    "elija uno de los asignados.");

// The most rings one "Actualizar WEB" of a member sends, in its one web
// unit; a list of more is refused (rechazoPorTamano) before the web is
// touched.
inline constexpr std::size_t kAnillasPorActualizacionWeb = 100000;
// The refusal of a list of `anillas` rings (after a ring given twice is
// counted once), or nothing when the web takes it in one unit.
std::optional<QString> rechazoPorTamano(std::size_t anillas);

// "Actualizar WEB" of an edited range some of whose marked rings another
// member's stored range also holds (ranges stored so by an earlier
// version): refused, the member and the rings on a line after the first
// text, then whom the web holds them for, then the second text.
inline const QString kAnillasDeOtroSocio =
    QStringLiteral("Estas anillas del rango están también en los rangos de otro socio:");
inline const QString kDejarOQuitarAnillas = QStringLiteral(
    "Desmárquelas en la lista para dejárselas a ese socio, o quíteselas antes en sus rangos para asignárselas a "
    "este.");
// "Actualizar WEB" of marked rings the web holds for another member, not
// given here by the federation (its give left on the web by a run that
// ended before the ranges were stored): the update would take them from
// him. Refused, the member and the rings on a line between these two.
inline const QString kAnillasDeOtroSocioEnWeb =
    QStringLiteral("Estas anillas son en la WEB de otro socio, y actualizarlas se las quitaría:");
inline const QString kDejarAnillasEnWeb = QStringLiteral(
    "Desmárquelas en la lista para dejárselas a ese socio. \"Asignar Anillas Federacion\" en la ventana de ese "
    "socio las guarda también en sus rangos y las quita de los de este.");

// What registering a ring to a member sends to the web database: the ring
// of that year stands on the web with this owner afterwards (an existing
// ring only changes owner and note when `soloPropietario`).
struct SubidaPalomaWeb {
  QString club;
  QString socio;
  QString tipo;
  QString serie;  // seven digits
  std::int32_t anio = 0;
  qint64 idWebClub = 0;
  qint64 idWebSocio = 0;
  bool conectarAntes = false;
  QString color;
  int sexo = -1;
  int baja = 0;
  int estado = 0;
  bool categoria = false;
  bool soloPropietario = true;
  int listaVuelo = 0;
  // The local pigeon's row (SQLite's rowid) where the caller read it, else
  // 0: its link is then written by that row, still checked by its key.
  qint64 filaLocal = 0;
};

// What freeing a ring did on the web: freed (the member held it), nothing
// (held by another member or by no one), or the statement refused.
enum class Liberacion { Liberada, NoEraSuya, Rechazada };

// The member the web holds a ring for: no one (idSocio 0), or his web id
// with his code and his club's code where the web has his row.
struct TitularWeb {
  qint64 idSocio = 0;
  QString socio;
  QString club;
};

// A ring of the ring list: type, serial, the range year when it was added,
// whether it is marked for the member, and whether the federation gave it
// to him here ("Asignar Anillas Federacion"), even from another member.
struct AnillaLista {
  QString tipo;
  std::int32_t serie = 0;
  std::int32_t anio = 0;
  bool asignar = true;
  bool federacion = false;

  // The ring number: type and seven-digit serial (ESP0001300).
  QString numero() const;
};

// The federation web database as the ring ranges use it. Implemented by
// the web database's own code; the functions may throw (std::exception),
// which the commands below take as a failure of the web.
class WebRangosAnillas {
 public:
  virtual ~WebRangosAnillas() = default;
  // The club's web id; 0 when the web does not know the club.
  virtual qint64 IdWebClub(const QString& club) = 0;
  // The member's web id; 0 when the web does not know the member.
  virtual qint64 IdWebSocio(const QString& socio, qint64 idWebClub, const QString& club) = 0;
  // Opens the connection the next calls run on; false when it fails.
  virtual bool ConectarWeb() = 0;
  // Why the last ConectarWeb() failed, when it is known.
  virtual std::optional<ErrorBD> falloConexion() const { return std::nullopt; }
  // Runs `trabajo` as one unit of the web: begun before it, committed when
  // it returns, rolled back when it throws or the connection is lost, so
  // that every ring it registers or frees is on the web afterwards or none
  // is. After a lost connection the unit may be run again whole on a new
  // one. Throws (std::exception) when the unit was not done; what
  // `trabajo` throws reaches the caller after the rollback.
  virtual void unidadWeb(const std::function<void()>& trabajo) = 0;
  // Registers the ring to the member; true when the web accepted it.
  virtual bool SubirPalomaWeb(const SubidaPalomaWeb& subida) = 0;
  // Frees the ring of that year when this member (same club and member web
  // ids) holds it; a ring held by anyone else, or by no one, is left alone.
  virtual Liberacion liberarAnilla(const QString& numeroAnilla, std::int32_t anio, qint64 idWebClub,
                                   qint64 idWebSocio) = 0;
  // Inside a unit, before it writes: whom the web holds each of `anillas`
  // of the year for, in their order, as SubirPalomaWeb will find the ring.
  // Each ring's key stays locked until the unit ends, so that no other
  // upload moves it between this look-up and the unit's writes.
  virtual std::vector<TitularWeb> titularesWeb(const std::vector<AnillaLista>& anillas, std::int32_t anio) = 0;
  // Closes the connection.
  virtual void cerrar() = 0;
};

// The serial a box holds: its leading digits as a number; 0 (missing) for
// an empty text or one that does not start with a digit.
std::int32_t valorSerie(const QString& texto);

// The checks of a typed range that every assign makes, in order: a type,
// a first and a last serial, the last not below the first. The refusal's
// text, or nothing.
std::optional<QString> comprobarEntrada(const QString& tipo, std::int32_t primera, std::int32_t ultima);
// The checks of the validated assign after those: no ring of the range held
// by a stored member range of the club, year and type (the refusal names
// its member) nor waiting of the same type in the ring list (it names
// `socio`), and the range inside one of the club's ranges.
std::optional<QString> comprobarRangoNuevo(const QString& ruta, const ClaveSocio& socio, std::int32_t anio,
                                           const TramoAnillas& tramo, const std::vector<AnillaLista>& lista);

// The checks of the federation's assign after comprobarEntrada: its range
// may lie outside the club's ranges and be another member's, but not hold
// a ring stored for `socio` nor waiting in the ring list (the ranges file
// would keep both): refused as the validated assign refuses it, naming
// `socio`.
std::optional<QString> comprobarRangoFederacion(const QString& ruta, const ClaveSocio& socio, std::int32_t anio,
                                                const TramoAnillas& tramo, const std::vector<AnillaLista>& lista);

// Each ring of the list once (type and serial), where it first stands,
// with the mark of its last row: what the web holds after sending the list
// in order. A ring any of whose rows the federation gave is the
// federation's give.
std::vector<AnillaLista> cadaAnillaUnaVez(const std::vector<AnillaLista>& lista);

// The rings of a range, in ascending order, marked, with the year.
std::vector<AnillaLista> anillasDeTramo(const TramoAnillas& tramo, std::int32_t anio);

// The marked rings of the list, walked in order, as runs: a run goes on
// while each ring has the run's type and the serial after the run's last;
// an unmarked ring ends it.
std::vector<TramoAnillas> agruparAnillas(const std::vector<AnillaLista>& lista);

// The outcome of a web command: done, or stopped with a message.
struct ResultadoRangos {
  bool hecho = false;
  std::optional<Mensaje> mensaje;
};

// The update: registers the marked rings of the list to the member on the
// web and frees the member's unmarked ones there (a ring the list holds
// twice once, as cadaAnillaUnaVez gives it), all in one web unit, then
// stores the runs of marked rings in place of the edited range (when there
// is one) and cuts them out of the club's other members' stored ranges
// (rings the federation gave over them), in one unit
// (reemplazarRangosAnillasSocio). A ring the web refuses, or a connection
// lost for good, undoes the web's changes and stores nothing. An empty
// list is refused (kListaAnillasVacia) before the web is touched, and so
// is a list of more than kAnillasPorActualizacionWeb rings. Refused
// in the web unit before it writes, after the look-up of whom the web
// holds the marked rings for (titularesWeb): a marked ring of the edited
// range that another member's stored range also holds
// (kAnillasDeOtroSocio, naming that member, the rings and whom the web
// holds them for), and a marked ring the web holds for another member
// that the federation does not give here (kAnillasDeOtroSocioEnWeb,
// naming the member the web holds it for and the rings). `progreso`
// gets the status text after each accepted ring. Done, its message says
// how many rings were assigned to the member and how many freed, and from
// which members' ranges which rings were cut; a store that failed says
// which other members' ranges still hold them.
ResultadoRangos actualizarRangosSocio(const QString& ruta, const ClaveSocio& socio, std::int32_t anio,
                                      const std::vector<AnillaLista>& lista, const std::optional<TramoAnillas>& editado,
                                      WebRangosAnillas& web, const std::function<void(const QString&)>& progreso = {});

// The delete of a stored member range: each of its rings freed on the web
// (held by this member), all in one web unit, then the range deleted from
// the ring-range database; a club the web does not know is refused, and
// for a member the web does not know no ring is freed. A failure of the
// web frees none and keeps the range. `progreso` gets the status text
// after each freed ring.
ResultadoRangos borrarRangoSocio(const QString& ruta, const ClaveSocio& socio, std::int32_t anio,
                                 const TramoAnillas& rango, WebRangosAnillas& web,
                                 const std::function<void(const QString&)>& progreso = {});

}  // namespace vindaro::anillas
