#pragma once
// The texts of the commands that reach the federation's web database, one
// place for each family: no server in the settings, a connection that
// could not be opened (each command's own words), a club or member the web
// does not hold. And how a command's own text is joined with why: the cause
// below it, and the command's advice to wait ("Inténtelo más tarde.") or to
// check the internet connection kept only where waiting may mend the cause
// (a server that could not be reached or went away), never beside a cause
// that asks for something else (a refused password, a database or a
// certificate, no server in the settings, a club not on the web).

#include "app/datos/Datos.h"

#include <QString>
#include <cstddef>
#include <vector>

namespace vindaro::web {

// The advice a command's own text may end with, left out where waiting
// does not mend the cause.
inline const QString kIntenteloMasTarde = QStringLiteral(" Inténtelo más tarde.");
inline const QString kCompruebeInternet =
    QStringLiteral(" Comprueba que tiene conexión a internet o contacte con el servicio técnico de VINDARO.");

// Why a run does not reach the web when the settings name no server.
inline const QString kSinServidorWeb = QStringLiteral("No hay ningún servidor WEB en los parámetros del sistema.");

// The web could not be reached, in each command's own words: the pigeon
// download, the census and the ring ranges' update; the cards; the ring
// ranges' delete; the transfers; the flags and licences read from the web;
// the ring ranges' update when a ring or a lookup failed.
inline const QString kSinConexionWeb =
    QStringLiteral("Error al establecer la conexión con la WEB.") + kIntenteloMasTarde;
inline const QString kSinConexionWebFicha = QStringLiteral("ERROR: No se ha podido establecer conexión con la WEB.");
inline const QString kErrorConexionBorrado = QStringLiteral("ERROR: Al conectarse con la WEB.");
inline const QString kErrorConectarWeb = QStringLiteral("Error al conectar con la WEB.");
inline const QString kErrorActualizacionWeb = QStringLiteral("Ha habido un error en la actualización.") + kCompruebeInternet;
inline const QString kNoActualizado = QStringLiteral("No se han actualizado los datos.") + kIntenteloMasTarde;
inline const QString kAnillasNoSubidas = QStringLiteral("No se han insertado las anillas. Compruebe los datos");

// The web holds no club of the code, in each command's own words.
inline const QString kClubNoEnWeb = QStringLiteral("No existe el club en la WEB.");
inline const QString kClubNoExisteEnWeb = QStringLiteral("El club no existe en la WEB.");
// The same naming the club ("No existe el club 00202 en la WEB."; an empty
// code: kClubNoEnWeb), with what was left as it was after a colon when
// `consecuencia` is given ("No existe el club 00202 en la WEB: no se ha
// actualizado ningún socio."); and a member of it, the same way.
QString clubNoEnWeb(const QString& club, const QString& consecuencia = {});
QString socioNoEnWeb(const QString& socio, const QString& club, const QString& consecuencia = {});
// The web holds no member of the code (the census download and analysis).
inline const QString kSocioNoEnLaWeb = QStringLiteral("No existe el socio");
// The installation's own club, which the web does not hold: nothing of it
// to mark, the connection sound.
QString clubInstalacionNoEnWeb(const QString& clubInstalacion);

// The engine's codes of a server that cannot be reached or went away
// while connecting: worth another attempt, unlike a refused login.
bool servidorAusente(int codigoMotor);
// Whether waiting may mend a failure of the web: a server that could not
// be reached, that cut the connection in the middle of the work
// (esConexionCortada), that did not answer in time (esSinRespuesta), or
// went away and stayed away (a lost unit), unless what failed was too big
// for the server in one statement (esDemasiadoGrande).
bool esperarPuedeArreglar(const ErrorBD& e);

// A command's own text with why below it (none: the text as it is); where
// waiting does not mend the cause (`esperar` false) the text's advice to
// wait or to check the internet connection is left out.
QString conCausa(const QString& texto, const QString& causa, bool esperar);
QString conCausa(const QString& texto, const ErrorBD& causa);
// A command's own text when the settings name no server: kSinServidorWeb
// below it.
QString sinServidorWeb(const QString& texto);

// A row the web would not take (esRechazoDeFila: a value longer than its
// column and the like), left out of a run that went on: what it is (a
// member's code, a ring and year) and why, in Spanish with the server's
// words in brackets.
struct FilaRechazada {
  QString fila;
  QString causa;
};
// The rows the web would not take, one a line under `encabezado`
// ("- 0003: El valor de la columna NIF es más largo …"), the first
// kFilasRechazadasDichas of them and then how many more; empty for none.
inline constexpr std::size_t kFilasRechazadasDichas = 20;
QString lineasRechazadas(const QString& encabezado, const std::vector<FilaRechazada>& filas);
// What a run that puts rows of one kind on the web tells of itself: how
// many of how many went up ("Socios actualizados en la WEB: 3 de 4.",
// `rotulo` "Socios actualizados en la WEB"; `total` counts those never
// tried too), then the rows left out with why under
// `encabezadoRechazadas`.
QString cuentaSubidaWeb(const QString& rotulo, std::size_t subidas, std::size_t total,
                        const std::vector<FilaRechazada>& rechazadas, const QString& encabezadoRechazadas);

// The ring ranges' upload stopped by a cause that is not of the data (the
// web refused or could not be reached): kAnillasNoSubidas without its
// "Compruebe los datos".
inline const QString kAnillasNoInsertadas = QStringLiteral("No se han insertado las anillas.");

}  // namespace vindaro::web
