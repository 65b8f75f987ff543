/*
 * RangosAnillasWeb runs the ring-range window's web work on one connection, either borrowed from a
 * window's run or created at first need. Each operation goes through enUnidad: inside an open unit
 * it reuses that unit's connection, otherwise it opens a unit of its own through unidadWeb.
 * Pigeons newly created on the web during a unit are collected in creadas_. They are linked in the
 * local database, in one local transaction, only after the web unit has returned without throwing.
 * cerrar() closes a borrowed connection, or drops the owned one so the next use creates another.
 */
#include "web/RangosAnillasWeb.h"

#include "web/IdentificadoresWeb.h"

#include <QStringList>
#include <map>
#include <tuple>

namespace vindaro::web {

RangosAnillasWeb::RangosAnillasWeb(DatosServidor datos, QSqlDatabase local, FirmaWeb firma, Reintentos reintentos)
    : datos_(std::move(datos)), local_(std::move(local)), firma_(std::move(firma)), reintentos_(reintentos) {}

RangosAnillasWeb::RangosAnillasWeb(ConexionWeb& web, QSqlDatabase local, FirmaWeb firma)
    : datos_(web.datos()), local_(std::move(local)), firma_(std::move(firma)), prestada_(&web) {}

RangosAnillasWeb::~RangosAnillasWeb() = default;

// A borrowed connection always wins; otherwise the owned one is built from datos_ and reintentos_
// on the first call and reused afterwards.
ConexionWeb& RangosAnillasWeb::conexion() {
  if (prestada_) return *prestada_;
  if (!web_) web_ = std::make_unique<ConexionWeb>(datos_, reintentos_);
  return *web_;
}

qint64 RangosAnillasWeb::IdWebClub(const QString& club) { return idWebClub(local_, conexion(), club); }

qint64 RangosAnillasWeb::IdWebSocio(const QString& socio, qint64 idWebClub, const QString& club) {
  return idWebSocio(local_, conexion(), {club, socio}, idWebClub);
}

bool RangosAnillasWeb::ConectarWeb() { return conexion().conectar(); }

// Reports the failure of whichever connection exists; with none created yet, there is no failure.
std::optional<ErrorBD> RangosAnillasWeb::falloConexion() const {
  const ConexionWeb* c = prestada_ ? prestada_ : web_.get();
  return c ? c->fallo() : std::nullopt;
}

// unidad_ points at the unit's connection only while `trabajo` runs, so nested calls join this
// unit instead of opening another.
void RangosAnillasWeb::unidadWeb(const std::function<void()>& trabajo) {
  std::vector<std::pair<anillas::SubidaPalomaWeb, qint64>> creadas;
  conexion().unidad([&](const QSqlDatabase& db) {
    // Emptied at the start of the body, so only pigeons created during this run of the body are
    // kept.
    creadas_.clear();
    unidad_ = &db;
    try {
      trabajo();
    } catch (...) {
      // Cleared before rethrowing so later calls never reach a connection whose unit has ended.
      unidad_ = nullptr;
      throw;
    }
    unidad_ = nullptr;
    creadas = std::move(creadas_);
  });
  // The moved-from member is reset to a known empty state.
  creadas_.clear();
  // Nothing was created, so no local transaction is opened.
  if (creadas.empty()) return;
  Transaccion t(local_);
  for (const auto& [p, id] : creadas) enlazarPalomaWeb(local_, p, id);
  t.confirmar();
}

template <class F>
void RangosAnillasWeb::enUnidad(F&& f) {
  // Already inside a unit: run on its connection, with no new unit.
  if (unidad_) {
    f(*unidad_);
    return;
  }
  unidadWeb([&] { f(*unidad_); });
}

// Always returns true; a failure leaves as the ErrorBD that escribirPalomaWeb throws.
bool RangosAnillasWeb::SubirPalomaWeb(const anillas::SubidaPalomaWeb& subida) {
  enUnidad([&](const QSqlDatabase& db) {
    const PalomaEscrita e = escribirPalomaWeb(conexion(), db, firma_, subida);
    if (e.creada) creadas_.emplace_back(subida, e.id);
  });
  return true;
}

anillas::Liberacion RangosAnillasWeb::liberarAnilla(const QString& numeroAnilla, std::int32_t anio,
                                                   qint64 idWebClub, qint64 idWebSocio) {
  // A zero club or member id is refused without touching the web.
  if (idWebClub == 0 || idWebSocio == 0) return anillas::Liberacion::Rechazada;
  long long liberadas = 0;
  enUnidad([&](const QSqlDatabase& db) {
    liberadas = escribir(db,
             QStringLiteral("UPDATE vuv_contpalomas SET idSocio = 0 "
                            "WHERE NumeroAnilla = ? AND anio = ? AND idDireccion = ? AND idSocio = ?"),
             {numeroAnilla, anio, idWebClub, idWebSocio});
  });
  // Zero rows updated means this club and member did not hold that ring and year.
  return liberadas > 0 ? anillas::Liberacion::Liberada : anillas::Liberacion::NoEraSuya;
}

std::vector<anillas::TitularWeb> RangosAnillasWeb::titularesWeb(const std::vector<anillas::AnillaLista>& anillas,
                                                                std::int32_t anio) {
  std::vector<anillas::TitularWeb> r;
  enUnidad([&](const QSqlDatabase& db) {
    r.clear();
    QStringList numeros;
    numeros.reserve(static_cast<qsizetype>(anillas.size()));
    for (const anillas::AnillaLista& a : anillas) numeros << a.numero();
    // One owner per ring, in the order of `anillas`, 0 where the web has none.
    const std::vector<qint64> duenos = duenosPalomasWeb(conexion(), db, numeros, anio);
    // Each member once: his code and his club's.
    std::map<qint64, std::pair<QString, QString>> socios;
    for (const qint64 id : duenos)
      if (id != 0) socios.emplace(id, std::pair<QString, QString>());
    // Looked up in pieces of 1,000 members: a range held by as many
    // members as rings binds no more in one statement.
    constexpr qsizetype kPieza = 1000;
    QVariantList ids;
    for (const auto& s : socios) ids << s.first;
    for (qsizetype desde = 0; desde < ids.size(); desde += kPieza) {
      const QVariantList pieza = ids.mid(desde, kPieza);
      Sentencia s(db,
                  QStringLiteral("SELECT s.idSocio, s.Codigo, d.codigoclub FROM vuv_contsocios s LEFT JOIN "
                                 "vuv_contdirecciones d ON d.idDireccion = s.idDireccion WHERE s.idSocio IN (") +
                      QStringList(pieza.size(), QStringLiteral("?")).join(QStringLiteral(", ")) + QLatin1Char(')'),
                  pieza);
      while (s.siguiente()) socios[s.entero(0)] = {s.texto(1), s.texto(2)};
    }
    r.reserve(duenos.size());
    for (const qint64 id : duenos) {
      anillas::TitularWeb t;
      t.idSocio = id;
      // An id the lookup did not return keeps the empty pair inserted above, so its member and
      // club codes stay empty.
      if (id != 0) std::tie(t.socio, t.club) = socios[id];
      r.push_back(std::move(t));
    }
  });
  return r;
}

void RangosAnillasWeb::cerrar() {
  if (prestada_)
    prestada_->cerrar();
  else
    web_.reset();
}

}  // namespace vindaro::web
