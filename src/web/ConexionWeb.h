#pragma once
// The connection of one run to the federation's web database: opened the
// first time the run needs the web, closed when the run ends, passed to
// every operation of the run (nothing keeps a shared one, and no lookup
// closes it). A unit of web work (a pigeon or a member with its registry
// rows, a batch of rings, a range's update) runs in one web transaction:
// when the connection is lost (the server went away, the connection was
// killed or closed) the unit is undone by the server and done again whole
// on a new connection (the lost one first ended at the server, should a
// statement of it still run there), never continued from the statement
// that failed; at
// most three times, after waits of 1, 2 and 4 seconds. A refused login is
// not tried again. Once a unit is lost for good (its attempts spent) the
// server counts as lost for the rest of the run: every later unit or read
// is refused at once with the same lost unit's error, so a loop over rows
// ends at its next row instead of waiting out each row's attempts.
//
// A unit that looks a row up and adds it when it is not there (a member by
// club and code, a pigeon by ring and year) first takes the server's named
// lock of that key (tomarLlaves), held until the unit has ended, so that
// two installations uploading the same club at once never both add it:
// the second waits for the first's unit and then finds its row. A named
// lock, not FOR UPDATE on the key's index: for a key not there that locks
// the gap around it, and two uploads adding rows at the same end of the
// index (new members, a new range's rings, of one club or of two) then
// deadlock unit after unit. Every unit runs at READ COMMITTED, set on each
// connection whatever the server's default, so that a look-up sees what
// was committed when it runs, also after a lock the unit took once it had
// read other rows. A unit the engine undid to end a deadlock (1213) is
// done again at once on the same connection (kVecesBloqueoMutuo times in
// a row at most); a lock waited on past the server's time-out (1205) is
// not: it reaches the caller as a lost unit.
//
// The settings the connection comes from (section "Web" of the settings
// file: "Servidor", "Usuario", "Contraseña", "Cifrado", "CertificadoCA")
// are read at the edge with leerAjustesWeb() and turned into a server's
// data with datosServidorWeb() (app/reglas/ParametrosSistema.h).
//
//   ConexionWeb web(*datosServidorWeb(leerAjustesWeb()));
//   const qint64 id = web.unidad([&](const QSqlDatabase& db) { ...; return idNuevo; });

#include "app/comun/TextosWeb.h"
#include "app/datos/Datos.h"
#include "app/reglas/ParametrosSistema.h"

#include <QSet>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <chrono>
#include <functional>
#include <optional>
#include <type_traits>
#include <utility>

namespace vindaro::web {

// The web database's name on the federation's server.
inline const QString kBaseWeb = QStringLiteral("vindaro");

// How often and after which waits a unit is done again after a lost
// connection: `veces` times, the first wait `primeraEspera`, each next
// one twice the one before (1, 2, 4 s). Tests shorten the waits, or
// take them down instead of waiting (`esperar`; empty: the thread sleeps).
struct Reintentos {
  int veces = 3;
  std::chrono::milliseconds primeraEspera{1000};
  std::function<void(std::chrono::milliseconds)> esperar = {};
};

class ConexionWeb {
 public:
  explicit ConexionWeb(DatosServidor datos, Reintentos reintentos = {});
  // Takes over a connection already opened on `datos` in this thread (the
  // job runner's): used until it is lost, then replaced by one of its own.
  // The opener keeps closing the one it gave.
  ConexionWeb(DatosServidor datos, QSqlDatabase abierta, Reintentos reintentos = {});
  ~ConexionWeb();
  ConexionWeb(const ConexionWeb&) = delete;
  ConexionWeb& operator=(const ConexionWeb&) = delete;

  // The open connection, opened now when there is none. Throws ErrorBD
  // when the server cannot be reached or refuses the login; its text never
  // holds the password.
  const QSqlDatabase& db();
  bool abierta() const;
  // Opens the connection when it is not open, once: true when it is open.
  // False, showing nothing, when the server cannot be reached or refuses;
  // error() then tells why (never with the password).
  bool conectar();
  QString error() const { return fallo_ ? fallo_->texto() : QString(); }
  // What conectar() caught, when it could not open the connection.
  const std::optional<ErrorBD>& fallo() const { return fallo_; }
  // A command's own text on a connection that could not be opened, with
  // why below it, when conectar() said (web::conCausa: its advice to wait
  // only where waiting may mend it).
  QString conCausa(const QString& texto) const { return fallo_ ? web::conCausa(texto, *fallo_) : texto; }
  // Closes the connection (a later db() opens a new one).
  void cerrar();
  const DatosServidor& datos() const { return datos_; }

  // Runs `trabajo(db)` as one web unit: inside one Transaccion, confirmed
  // when it returns. When the connection is lost during it (or cannot be
  // opened because the server is away) the unit is undone, and after the
  // wait it is run again whole on a new connection, at most
  // Reintentos::veces times; then the last ErrorBD (a lost unit) reaches
  // the caller. A unit the engine undid to end a deadlock is run again
  // whole at once, on the same connection, at most kVecesBloqueoMutuo
  // times in a row. Any other ErrorBD (a statement refused, a login
  // refused) reaches the caller at once. Returns what `trabajo` returns.
  template <class F>
  auto unidad(F&& trabajo) -> std::invoke_result_t<F&, const QSqlDatabase&> {
    return repetir(trabajo, true);
  }
  // The same for reads that write nothing (a lookup): run again whole on a
  // new connection after a lost one, without a transaction.
  template <class F>
  auto lectura(F&& trabajo) -> std::invoke_result_t<F&, const QSqlDatabase&> {
    return repetir(trabajo, false);
  }

  // Attempts the last unit or read took (1 when the first one did it; 0
  // when it was refused because the server was already lost).
  int intentos() const { return intentos_; }
  // Times a unit is done again in a row after a deadlock before the
  // deadlock reaches the caller.
  static constexpr int kVecesBloqueoMutuo = 10;
  // The most named locks one statement takes or releases (tomarLlaves).
  static constexpr qsizetype kLlavesPorSentencia = 100;
  // A connection at the server: its id (CONNECTION_ID()) and when the
  // server started, in seconds since 1970.
  struct Hilo {
    qint64 id = 0;
    qint64 arranque = 0;
  };

  // Inside unidad(), on its connection `db`: takes the server's named lock
  // of each of `claves` (a text naming one row of the web by its table and
  // key, as the web compares it), held until the unit has ended, committed
  // or undone; another unit taking one of them waits for this one's end.
  // The lock names are this web database's own (the key and the name of
  // datos().base hashed): uploads to another database of the same server
  // never wait on them. One call's are taken in one order, so that two
  // units taking several at once (batches) never wait on each other
  // crosswise. Throws ErrorBD ("Otra subida a la WEB está escribiendo las
  // mismas filas, o anillas de las mismas centenas, …", a statement's
  // failure, not a lost unit) when they are not all had within
  // segundosLlave() (another upload holds one that long): the wait ends at
  // the server, nothing of it left waiting there, and the connection stays
  // sound.
  void tomarLlaves(const QSqlDatabase& db, const QStringList& claves);
  // The longest one call of tomarLlaves waits: two thirds of the
  // connection's read time-out (DatosServidor::segundosLectura; 20 of 30
  // seconds), the rest left for the server's answer, so that a wait for a
  // lock is never cut as a server that stopped answering.
  static int segundosLlave(const DatosServidor& d) { return std::max(0, d.segundosLectura * 2 / 3); }
  // Whether a unit or read of this run was lost for good: then every later
  // one throws that lost unit's error (ErrorBD::unidadPerdida()) at once.
  bool servidorPerdido() const { return perdida_.has_value(); }
  // Whether a connection of this run was ever open: a server lost for good
  // without one was never reached, and is told as a connection not made.
  bool huboConexion() const { return huboConexion_; }
  // A run the web failed for good (`e`): `perdido` (what went up is kept)
  // when a connection of it was open, else `sinConexion`; why below either
  // (web::conCausa).
  QString perdidaConCausa(const QString& perdido, const QString& sinConexion, const ErrorBD& e) const {
    return web::conCausa(huboConexion_ ? perdido : sinConexion, e);
  }

 private:
  template <class F>
  auto repetir(F& trabajo, bool enTransaccion) -> std::invoke_result_t<F&, const QSqlDatabase&> {
    if (perdida_) {
      intentos_ = 0;
      throw *perdida_;
    }
    int bloqueosMutuos = 0;
    for (intentos_ = 1;;) {
      try {
        if (!enTransaccion) return trabajo(db());
        const QSqlDatabase& c = db();
        const SoltarLlaves soltar{*this};  // after the unit's end: declared before it
        Transaccion t(c);
        if constexpr (std::is_void_v<std::invoke_result_t<F&, const QSqlDatabase&>>) {
          trabajo(c);
          t.confirmar();
          return;
        } else {
          auto r = trabajo(c);
          t.confirmar();
          return r;
        }
      } catch (const ErrorBD& e) {
        if (enTransaccion && bloqueoMutuo(e) && ++bloqueosMutuos <= kVecesBloqueoMutuo) continue;
        if (!otraVez(e)) throw;
        ++intentos_;
      }
    }
  }
  // After a failure of attempt intentos_: whether the connection was lost
  // and another attempt is due (then it has waited and closed the old one).
  // Throws the lost unit's ErrorBD when the attempts are spent.
  bool otraVez(const ErrorBD& e);
  // On a new connection, before a unit is run again: ends at the server
  // the connection lost last (hiloPerdido_), if it is still there.
  void terminarPerdida(const QSqlDatabase& nueva, const Hilo& actual);
  // Whether the unit was undone to end a deadlock.
  static bool bloqueoMutuo(const ErrorBD& e);
  // Releases the named locks the unit took; never throws (on a lost
  // connection the server has released them).
  void soltarLlaves() noexcept;
  struct SoltarLlaves {
    ConexionWeb& web;
    ~SoltarLlaves() { web.soltarLlaves(); }
  };

  DatosServidor datos_;
  Reintentos reintentos_;
  Conexion propia_;           // the one this object opened
  QSqlDatabase prestada_;     // the one it was given, until it is lost
  bool prestadaAislada_ = false;  // its units' isolation set
  QSet<QString> llaves_;          // the named locks of the unit under way
  QSqlDatabase conLlaves_;        // its connection
  // The server's id of the connection in use (CONNECTION_ID()), and of the
  // one last lost: a statement of it the server may still be running is
  // ended before a unit is run again.
  Hilo hilo_;
  Hilo hiloPerdido_;
  int intentos_ = 0;
  std::optional<ErrorBD> fallo_;
  std::optional<ErrorBD> perdida_;  // the unit lost for good, once one is
  bool huboConexion_ = false;
};

}  // namespace vindaro::web
