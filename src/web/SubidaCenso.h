#pragma once
// The census a club hands in, put on the federation web: the file read
// whole (FicheroCenso.h), then each valid row, under its own club and
// member, checked and uploaded on the run's one connection.
//
// A row is refused, with its log line, when its club or member is not on
// the web ("No se encuentra el club 00999 y el socio 12"), when an active
// web pigeon of its ring and year stands with an owner under another club
// or member (the line names the first such holder), or, with the flight
// roster option, when it is an adult the main database lacks. A pigeon
// already up under the same club and member is updated in full, so a run
// stopped half-way is completed by running it again. A pigeon the web
// will not take as it is (esRechazoDeFila: a colour longer than the web's
// column, ...) is refused, its line saying why, and the run goes on. Any
// other failure of the web (a lost server, after the connection's own
// retries) or of the main database stops the run: that row counts as
// failed, those after it as not tried, and the stop has its line. A row
// that went up and whose local link failed counts as up, the run stopping
// after it. The connection is made before the first row to work: a
// server never reached, or one that refuses the connection (a refused
// login, a missing database or grant, a refused TLS handshake), tried no
// row: the stop is the connection's error with its Spanish cause, and
// every row to be worked counts as not tried.

#include "web/BaseCenso.h"
#include "web/ConexionWeb.h"
#include "web/FicheroCenso.h"
#include "web/SubidaPalomas.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro::web {

struct PeticionSubidaCenso {
  QString ruta;          // the census file
  int anioCenso = 0;     // 0: none given
  bool listaViaje = false;
  // When given (as typed), only the rows of this club, and of this member
  // within it, go up; the others are counted as skipped.
  QString club;
  QString socio;
};

struct ResultadoSubidaCenso {
  // The run refused before any row (no year, a file that is not a census).
  std::optional<QString> error;
  // The log: the file's invalid rows first, then one line per refused row
  // and the failure that stopped the run, in the file's order.
  std::vector<QString> lineas;
  int subidas = 0, rechazadas = 0, noValidas = 0, fallidas = 0, omitidas = 0;
  // Rows to be worked that a stop left untried.
  int sinIntentar = 0;
  // The stop's log line ("La subida se ha detenido en la paloma …", or,
  // the connection not made, kSinConexionWeb with its cause); empty when
  // the run went to the file's end.
  QString parada;
  // The connection was not made (a server never reached, or one that
  // refused the account, the database, its grant or the certificate): no
  // row was tried.
  bool sinConexion = false;
  // Whether running the upload again may complete it (false: the server
  // refused the connection, and its cause says what to mend first).
  bool reintentar = true;
  // Whether anything was not done: a row refused, not valid or failed, or
  // a stop (also one after a row that went up). The closing box is then a
  // warning.
  bool conErrores() const;
  // "Traspaso realizado con éxito", or "Traspaso realizado con errores: "
  // and the first cause (the first log line), with the counts; a run
  // stopped, "Traspaso sin terminar: " and its stop, with the rows not
  // tried and how to complete it; with errors and nothing up, "No se ha
  // subido ninguna paloma a la WEB: " and the stop or the first cause; the
  // connection not made, the connection's error, the counts and the rows
  // not tried, and how to complete it only where repeating may mend it
  // (`reintentar`).
  QString mensaje() const;
};

// Told before each row is worked: "00101-12-ESP0000123" (club, member as
// the file has it, ring).
using AvisoCenso = std::function<void(const QString& progreso)>;
// Told each log line as it is written.
using LineaCenso = std::function<void(const QString& linea)>;

// Runs the upload. `principal` is the main database (club and member
// identifiers, the flight-roster check, the local link); `web` is opened
// only when the file has valid rows to work. Traps every failure.
ResultadoSubidaCenso subirCensoWeb(const QSqlDatabase& principal, ConexionWeb& web, const FirmaWeb& firma,
                                   const PeticionSubidaCenso& peticion, const AvisoCenso& aviso = {},
                                   const LineaCenso& linea = {});

}  // namespace vindaro::web
