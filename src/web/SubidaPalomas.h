#pragma once
// Putting pigeons, or rings handed out to a club, on the federation web
// database: each pigeon found by ring and year whatever its club, inserted
// when it is not there (with its entry in the site's content registry) or
// updated when it is, and the local pigeon linked to the web row this call
// created, or to the row it found when the local pigeon has no link yet (a
// run cut between the web's commit and the local links is mended by
// running it again); a link the local pigeon holds is kept. Two roads write the same rows: one web transaction per pigeon,
// or, for long runs, batches of many pigeons per web transaction.

#include "pigeontools/AsignacionAnillas.h"
#include "web/ConexionWeb.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <cstddef>
#include <functional>
#include <vector>

namespace vindaro::web {

// One pigeon as it goes up: club, member, ring type and digits, year,
// club and member web ids, colour, sex (0 male, 1 female, -1 none),
// withdrawn, state, adult (category of a new one), owner only (an existing
// one changes only owner, club and note), flight roster.
using SubidaPalomaWeb = anillas::SubidaPalomaWeb;

// How a run of uploads ended: everything up but the rows the web would not
// take (`rechazadas`), or stopped at the first other failure with its
// reason (never a password).
struct ResultadoSubida {
  bool hecho = true;
  QString error;
  std::size_t total = 0;    // items the run had to upload
  std::size_t subidas = 0;  // items of the list that went up
  bool servidorPerdido = false;  // stopped because the server was lost, not refused
  std::vector<FilaRechazada> rechazadas;  // left out, in the list's order (TextosWeb.h)
  QString detenidaEn;  // the item a stopped run stopped at, where one did
  explicit operator bool() const { return hecho; }
};

// Where the installation signs every row it writes: its club code, and
// today's date from Hoy().
struct FirmaWeb {
  QString clubInstalacion;
  // "club-dd-mm-yyyy".
  QString notas() const;
  // 1 when the federation's installation inserts the pigeon, else 0.
  int enBaseDatosFederacion() const;
};

// Told after each pigeon (or batch) that went up: how many of the list are
// through (up, or left out as the web would not take them), and the last
// of them.
using AvisoSubida = std::function<void(std::size_t hechas, const SubidaPalomaWeb& ultima)>;

// Points a test may stop a unit at: after the pigeon's row is written on
// the web and before its registry rows (in the batch road, after the
// batch's pigeon rows).
struct GanchosSubida {
  std::function<void(const QSqlDatabase& web)> trasPaloma;
};

// Uploads the pigeons in order, each one web transaction; a new pigeon's
// local link (`Paloma.idPasarelaPaloma` of ring, year and club) is written
// after its commit, and so is a found one's where the local pigeon has
// none. A pigeon the web will not take as it is (esRechazoDeFila) is left
// out in `rechazadas` ("ESP0001234-2014" and why) and the run goes on; any
// other failure stops it at that pigeon (`detenidaEn`; a local link that
// fails, after its pigeon went up: at the next). The ring of a pigeon is
// its type and digits as given; `aviso` is told after each, up or left out.
ResultadoSubida subirPalomasWeb(ConexionWeb& web, const QSqlDatabase& local, const FirmaWeb& firma,
                                const std::vector<SubidaPalomaWeb>& palomas, const AvisoSubida& aviso = {},
                                const GanchosSubida& ganchos = {});

// The same rows as subirPalomasWeb writes, in batches of `tamLote`
// pigeons: one lookup, multi-row inserts and grouped updates, one web
// transaction per batch; the links of a batch after its commit. `aviso`
// is told after each batch, with the pigeons done so far. A ring that
// comes twice in the list is written as the second upload would find it.
// A batch holding a pigeon the web will not take (esRechazoDeFila) is
// written again pigeon by pigeon: that one is left out in `rechazadas`
// ("ESP0001234-2014"), the rest go up and the run goes on.
ResultadoSubida subirPalomasWebEnLotes(ConexionWeb& web, const QSqlDatabase& local, const FirmaWeb& firma,
                                       const std::vector<SubidaPalomaWeb>& palomas, const AvisoSubida& aviso = {},
                                       std::size_t tamLote = 1000, const GanchosSubida& ganchos = {});

// What one pigeon's write left on the web: its row, and whether the write
// created it.
struct PalomaEscrita {
  qint64 id = 0;
  bool creada = false;
};

// One pigeon's rows written inside the caller's web transaction (a unit of
// the caller's that holds several pigeons): looked up by ring and year,
// updated, or inserted with its registry rows. An upload without an owner
// (idWebSocio 0) leaves a pigeon a member holds on the web as it is. The
// local link is the caller's, after its commit (enlazarPalomaWeb). The
// ring's key stays locked until the unit of `conexion` ends
// (ConexionWeb::tomarLlaves). Throws ErrorBD.
PalomaEscrita escribirPalomaWeb(ConexionWeb& conexion, const QSqlDatabase& web, const FirmaWeb& firma,
                                const SubidaPalomaWeb& paloma);
// Whom the web holds each ring of `anillas` (type and digits) of the year
// for: the member web id (idSocio) of the row escribirPalomaWeb would find
// for it, 0 for a ring no member holds or not on the web; in their order.
// Every ring's key is locked first, all in one call (as a batch's are),
// held until the unit of `conexion` ends. Throws ErrorBD.
std::vector<qint64> duenosPalomasWeb(ConexionWeb& conexion, const QSqlDatabase& web, const QStringList& anillas,
                                     std::int32_t anio);
// The local pigeon of ring, year and club linked to its web row.
void enlazarPalomaWeb(const QSqlDatabase& local, const SubidaPalomaWeb& paloma, qint64 idWeb);

// The ring a pigeon stands under on the web: type and digits.
QString numeroAnillaWeb(const SubidaPalomaWeb& p);

}  // namespace vindaro::web
