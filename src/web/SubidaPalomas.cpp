#include "web/SubidaPalomas.h"

#include "app/comun/Constantes.h"
#include "app/comun/Hoy.h"
#include "app/datos/Datos.h"
#include "web/Contenidos.h"
#include "web/TablasWeb.h"

#include <QHash>
#include <QSet>
#include <QStringEncoder>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <map>
#include <optional>

namespace vindaro::web {

QString FirmaWeb::notas() const { return clubInstalacion + QLatin1Char('-') + Hoy().toString(QStringLiteral("dd-MM-yyyy")); }

int FirmaWeb::enBaseDatosFederacion() const { return esClubFederacion(clubInstalacion) ? 1 : 0; }

QString numeroAnillaWeb(const SubidaPalomaWeb& p) { return p.tipo + p.serie; }

namespace {

const QString kColumnasPaloma = QStringLiteral(
    "NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, Baja, EnBaseDatosFederacion, Notas, EnListaViaje");

int categoriaDe(const SubidaPalomaWeb& p) { return p.categoria ? kCategoriaPalomaAdulta : kCategoriaPaloma; }

// The key a pigeon's look-up and insert lock (ConexionWeb::tomarLlaves):
// ring and year as the web compares them, letters in any case and blanks
// at the end ignored, one key for each hundred rings (the ring's last two
// digits left out). The server's cost of the named locks one connection
// holds grows with their square: a range of 100,000 rings takes 1,000
// locks, not 100,000. Two units on rings of the same hundred wait for each
// other as on the same ring; the same ring always has the same key.
QString llavePaloma(const QString& anilla, std::int32_t anio) {
  QString a = anilla.trimmed().toUpper();
  if (a.size() >= 2 && a.at(a.size() - 1).isDigit() && a.at(a.size() - 2).isDigit()) a.chop(2);
  return QStringLiteral("paloma\n%1\n%2").arg(a, QString::number(anio));
}

// The web row the upload writes: for a new pigeon every column, for one
// found (`id`) those `columnasCambio` names.
PalomaWeb filaWeb(const SubidaPalomaWeb& p, const FirmaWeb& f, const QString& notas, qint64 id = 0) {
  PalomaWeb w;
  w.idPaloma = id;
  w.NumeroAnilla = numeroAnillaWeb(p);
  w.anio = p.anio;
  w.idSocio = p.idWebSocio;
  w.idDireccion = p.idWebClub;
  w.Color = p.color;
  w.Sexo = p.sexo;
  w.Estado = p.estado;
  w.Baja = p.baja;
  w.EnBaseDatosFederacion = f.enBaseDatosFederacion();
  w.Notas = notas;
  w.EnListaViaje = p.listaVuelo;
  return w;
}
// What an update rewrites: owner, club and note, or the pigeon's columns
// too; never ring, year or the federation flag.
const QStringList& columnasCambio(const SubidaPalomaWeb& p) {
  static const QStringList propietario = {QStringLiteral("idSocio"), QStringLiteral("idDireccion"),
                                          QStringLiteral("Notas")};
  static const QStringList completa = {QStringLiteral("idSocio"), QStringLiteral("idDireccion"), QStringLiteral("Color"),
                                       QStringLiteral("Sexo"),    QStringLiteral("Estado"),      QStringLiteral("Baja"),
                                       QStringLiteral("Notas"),   QStringLiteral("EnListaViaje")};
  return p.soloPropietario ? propietario : completa;
}
// The places in the web table of the named columns, in that order.
using Posiciones = std::vector<std::size_t>;
Posiciones posicionesDe(const QStringList& columnas) {
  Posiciones r;
  const auto& todas = tablaPalomasWeb().columnas();
  for (const QString& n : columnas)
    for (std::size_t i = 0; i < todas.size(); ++i)
      if (todas[i].nombre.compare(n, Qt::CaseInsensitive) == 0) r.push_back(i);
  return r;
}
// The columns' values of the row as the web stores them (an empty text
// empty), appended to `v`.
void valoresWeb(const PalomaWeb& w, const Posiciones& columnas, QVariantList& v) {
  const auto& todas = tablaPalomasWeb().columnas();
  for (const std::size_t i : columnas) v << detalle::valorWeb(todas[i].valor(w));
}
const Posiciones& posicionesCambio(const SubidaPalomaWeb& p) {
  const auto de = [](bool soloPropietario) {
    SubidaPalomaWeb q;
    q.soloPropietario = soloPropietario;
    return posicionesDe(columnasCambio(q));
  };
  static const Posiciones propietario = de(true), completa = de(false);
  return p.soloPropietario ? propietario : completa;
}
QVariantList valoresCambio(const SubidaPalomaWeb& p, const QString& notas) {
  QVariantList v;
  valoresWeb(filaWeb(p, {}, notas), posicionesCambio(p), v);
  return v;
}
// A new pigeon's columns, in the order of kColumnasPaloma: whether each
// is a text, and its value as filaWeb gives it and the web stores it (a
// text empty, never null).
constexpr int kColumnasAlta = 11;
constexpr bool kTextoAlta[kColumnasAlta] = {true, false, false, false, true, false, false, false, false, true, false};
qint64 enteroAlta(const SubidaPalomaWeb& p, int enBaseDatosFederacion, int columna) {
  switch (columna) {
    case 1: return p.anio;
    case 2: return p.idWebSocio;
    case 3: return p.idWebClub;
    case 5: return p.sexo;
    case 6: return p.estado;
    case 7: return p.baja;
    case 8: return enBaseDatosFederacion;
    default: return p.listaVuelo;
  }
}
QString textoAlta(const SubidaPalomaWeb& p, const QString& notas, int columna) {
  const QString& t = columna == 0 ? numeroAnillaWeb(p) : columna == 4 ? p.color : notas;
  return t.isNull() ? QString(QLatin1String("")) : t;
}

// An upload without an owner (a ring of a club's range) never takes a
// pigeon's owner away: a ring a member already holds on the web is left as
// it is.
bool seDeja(const SubidaPalomaWeb& p, std::int64_t idSocioWeb) { return p.idWebSocio == 0 && idSocioWeb != 0; }

// One pigeon, its key locked first: another installation's unit for the
// same ring waits for this one's end and then finds its row.
PalomaEscrita escribirPaloma(ConexionWeb& conexion, const QSqlDatabase& w, const FirmaWeb& f, const QString& notas,
                             const SubidaPalomaWeb& p, const GanchosSubida& g) {
  conexion.tomarLlaves(w, {llavePaloma(numeroAnillaWeb(p), p.anio)});
  const auto halladas = tablaPalomasWeb().leerDonde(w, QStringLiteral("NumeroAnilla = ? AND anio = ?"),
                                                    {numeroAnillaWeb(p), p.anio}, QStringLiteral("idPaloma"));
  if (!halladas.empty()) {
    const qint64 id = halladas.front().idPaloma;
    if (!seDeja(p, halladas.front().idSocio))
      actualizarWeb(w, tablaPalomasWeb(), filaWeb(p, f, notas, id), columnasCambio(p));
    return {id, false};
  }
  const qint64 id = insertarWeb(w, tablaPalomasWeb(), filaWeb(p, f, notas));
  if (g.trasPaloma) g.trasPaloma(w);
  registrarContenido(w, id, kContenidoPaloma, categoriaDe(p));
  return {id, true};
}

}  // namespace

PalomaEscrita escribirPalomaWeb(ConexionWeb& conexion, const QSqlDatabase& web, const FirmaWeb& firma,
                                const SubidaPalomaWeb& paloma) {
  return escribirPaloma(conexion, web, firma, firma.notas(), paloma, {});
}

namespace {
const QString kSqlEnlace = QStringLiteral("UPDATE Paloma SET idPasarelaPaloma = ? WHERE NAnilla = ? AND Año = ? AND Club = ?");
// The link of a pigeon the web already held, written only where the local
// pigeon has none: a run cut between a web commit and its local links
// leaves them to the next run, which finds those pigeons on the web.
const QString kSqlEnlaceQueFalta = kSqlEnlace + QStringLiteral(" AND COALESCE(idPasarelaPaloma, 0) = 0");
}

void enlazarPalomaWeb(const QSqlDatabase& local, const SubidaPalomaWeb& p, qint64 id) {
  escribir(local, kSqlEnlace, {id, numeroAnillaWeb(p), p.anio, p.club});
}

namespace {

// The key of a pigeon's local links, bound to `s` from position `desde`
// (ring, year, club): the ring from its two parts without joining them,
// bound where this holds it until the next pigeon's key (each statement
// runs on its key before it is bound again), the club only when it is not
// the one bound last.
class ClaveLigada {
 public:
  void ligar(SentenciaRepetida& s, int desde, const SubidaPalomaWeb& p) {
    bufer_.resize(codificador_.requiredSpace(p.tipo.size() + p.serie.size()));
    char* fin = codificador_.appendToBuffer(bufer_.data(), p.tipo);
    fin = codificador_.appendToBuffer(fin, p.serie);
    s.ligarEnSitio(desde, QByteArrayView(bufer_.constData(), fin - bufer_.constData()));
    s.ligar(desde + 1, static_cast<long long>(p.anio));
    if (!club_ || *club_ != p.club) {
      s.ligar(desde + 2, p.club);
      club_ = p.club;
    }
  }

 private:
  QByteArray bufer_;
  QStringEncoder codificador_{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
  std::optional<QString> club_;
};

// A pigeon's local link, through one statement prepared once for many.
class Enlace {
 public:
  Enlace(const QSqlDatabase& local, const QString& sql) : s_(local, sql) {}
  void enlazar(const SubidaPalomaWeb& p, qint64 id) {
    s_.ligar(0, static_cast<long long>(id));
    clave_.ligar(s_, 1, p);
    s_.ejecutar();
  }

 private:
  SentenciaRepetida s_;
  ClaveLigada clave_;
};

// A new pigeon's local link by the row it was read from, where the caller
// read it: that row is the pigeon's as long as its key still says so;
// else (a pigeon changed meanwhile, one not read here) by its key.
class EnlaceNueva {
 public:
  explicit EnlaceNueva(const QSqlDatabase& local)
      : porFila_(local, kSqlEnlaceFila), porClave_(local, kSqlEnlace) {}
  void enlazar(const SubidaPalomaWeb& p, qint64 id) {
    if (p.filaLocal != 0) {
      porFila_.ligar(0, static_cast<long long>(id));
      porFila_.ligar(1, static_cast<long long>(p.filaLocal));
      clave_.ligar(porFila_, 2, p);
      if (porFila_.ejecutar()) return;
    }
    porClave_.enlazar(p, id);
  }

 private:
  static inline const QString kSqlEnlaceFila = QStringLiteral(
      "UPDATE Paloma SET idPasarelaPaloma = ? WHERE rowid = ? AND NAnilla = ? AND Año = ? AND Club = ?");
  SentenciaRepetida porFila_;
  ClaveLigada clave_;
  Enlace porClave_;
};

}  // namespace

namespace {

void fallo(ResultadoSubida& r, const QString& texto) {
  r.hecho = false;
  r.error = texto;
}

// "ESP0001234-2014": a pigeon as a run names it.
QString nombrePaloma(const SubidaPalomaWeb& p) { return numeroAnillaWeb(p) + QLatin1Char('-') + QString::number(p.anio); }

// "?, ?, ..." n times.
QString marcas(qsizetype n, QStringView una = u"?") {
  QString r;
  if (n <= 0) return r;
  r.reserve(n * (una.size() + 2));
  r += una;
  for (qsizetype i = 1; i < n; ++i) {
    r += QLatin1String(", ");
    r += una;
  }
  return r;
}

// A ring and year as the web compares them: letters in any case, blanks
// at the end ignored.
using ClaveAnilla = std::pair<QString, std::int32_t>;
ClaveAnilla claveAnilla(const QString& numero, std::int32_t anio) { return {numero.trimmed().toUpper(), anio}; }

// A pigeon of a batch with its web ring and its key, made once.
struct PalomaLote {
  const SubidaPalomaWeb* p = nullptr;
  QString anilla;
  ClaveAnilla clave;
};
using Lote = std::vector<const PalomaLote*>;
using EnlacesLote = std::vector<std::pair<const PalomaLote*, qint64>>;

// A pigeon found on the web: its id and owner.
struct Hallada {
  qint64 id = 0;
  qint64 idSocio = 0;
};

// The first web row of each ring and year of `palomas`, by their lookup
// index (ring), the year sorted out here.
std::map<ClaveAnilla, Hallada> buscarPalomas(const QSqlDatabase& w, const Lote& palomas) {
  std::map<ClaveAnilla, Hallada> r;
  if (palomas.empty()) return r;
  QVariantList numeros;
  numeros.reserve(static_cast<qsizetype>(palomas.size()));
  for (const PalomaLote* p : palomas) numeros << p->anilla;
  // The keys asked for, made at the first row found: a batch of new
  // pigeons finds none.
  QSet<ClaveAnilla> buscadas;
  Sentencia s(w,
              QStringLiteral("SELECT idPaloma, NumeroAnilla, anio, idSocio FROM vuv_contpalomas WHERE NumeroAnilla IN (") +
                  marcas(numeros.size()) + QStringLiteral(") ORDER BY idPaloma"),
              numeros);
  while (s.siguiente()) {
    if (s.valor(2).isNull()) continue;
    if (buscadas.isEmpty())
      for (const PalomaLote* p : palomas) buscadas.insert(p->clave);
    const ClaveAnilla c = claveAnilla(s.texto(1), static_cast<std::int32_t>(s.entero(2)));
    if (buscadas.contains(c)) r.emplace(c, Hallada{s.entero(0), s.entero(3)});  // the first keeps its place
  }
  return r;
}

}  // namespace

std::vector<qint64> duenosPalomasWeb(ConexionWeb& conexion, const QSqlDatabase& w, const QStringList& anillas,
                                     std::int32_t anio) {
  // Every key in one call, in its one order (as a batch's): two units
  // taking theirs so never wait on each other crosswise.
  QStringList llaves;
  llaves.reserve(anillas.size());
  for (const QString& a : anillas) llaves << llavePaloma(a, anio);
  conexion.tomarLlaves(w, llaves);
  // Looked up in pieces of a batch's size: one statement never binds too
  // many.
  constexpr qsizetype kPieza = 1000;
  std::vector<qint64> r;
  r.reserve(static_cast<std::size_t>(anillas.size()));
  for (qsizetype desde = 0; desde < anillas.size(); desde += kPieza) {
    const qsizetype hasta = std::min(anillas.size(), desde + kPieza);
    std::vector<PalomaLote> pieza;  // only the ring and its key are looked at
    pieza.reserve(static_cast<std::size_t>(hasta - desde));
    for (qsizetype i = desde; i < hasta; ++i) pieza.push_back({nullptr, anillas[i], claveAnilla(anillas[i], anio)});
    Lote lote;
    lote.reserve(pieza.size());
    for (const PalomaLote& p : pieza) lote.push_back(&p);
    const std::map<ClaveAnilla, Hallada> halladas = buscarPalomas(w, lote);
    for (const PalomaLote& p : pieza) {
      const auto h = halladas.find(p.clave);
      r.push_back(h == halladas.end() ? 0 : h->second.idSocio);
    }
  }
  return r;
}

namespace {

// How the web hands out the ids of one multi-row insert: one after
// another, `paso` apart, where its auto-increment lock mode is InnoDB's
// "traditional" or "consecutive" (a statement whose row count is known
// takes its ids in a row); `paso` 0 where that is not known (the
// "interleaved" mode, another server), and the new rows are then read back.
struct IdsSeguidos {
  qint64 paso = 0;
};
IdsSeguidos idsSeguidos(const QSqlDatabase& w) {
  qint64 paso = 0;
  int modo = -1;
  Sentencia s(w, QStringLiteral("SHOW VARIABLES WHERE Variable_name IN ('auto_increment_increment', "
                                "'innodb_autoinc_lock_mode')"));
  while (s.siguiente()) {
    const QString nombre = s.texto(0).toLower();
    if (nombre == QLatin1String("auto_increment_increment")) paso = s.entero(1);
    else modo = static_cast<int>(s.entero(1));
  }
  return {modo == 0 || modo == 1 ? std::max<qint64>(paso, 0) : 0};
}
// The ids of the `filas` rows the multi-row insert `insercion` wrote,
// first to last, when they follow one another; empty when they must be
// read back. The server tells the first one (the id of an insert of many
// rows is its first row's).
std::vector<qint64> idsInsertados(const QSqlQuery& insercion, IdsSeguidos seguidos, std::size_t filas) {
  std::vector<qint64> r;
  if (seguidos.paso <= 0 || insercion.numRowsAffected() != static_cast<int>(filas)) return r;
  const qint64 primero = insercion.lastInsertId().toLongLong();
  if (primero <= 0) return r;
  r.reserve(filas);
  for (std::size_t i = 0; i < filas; ++i) r.push_back(primero + static_cast<qint64>(i) * seguidos.paso);
  return r;
}

// A condition on the whole-number column `columna` that holds for every
// one of `ids` (and may hold for others: the caller keeps only its own
// rows): a range where the ids lie close together, as new ids do, which
// the column's index reads in one stretch; else the list.
QString entreIds(const QString& columna, const std::vector<qint64>& ids, QVariantList& v) {
  const auto [menor, mayor] = std::minmax_element(ids.begin(), ids.end());
  if (*mayor - *menor < 2 * static_cast<qint64>(ids.size())) {
    v << *menor << *mayor;
    return columna + QStringLiteral(" BETWEEN ? AND ?");
  }
  for (const qint64 id : ids) v << id;
  return columna + QStringLiteral(" IN (") + marcas(static_cast<qsizetype>(ids.size())) + QLatin1Char(')');
}

// The content rows of kind pigeon of the pigeons `ids`: each pigeon's
// first content.
QHash<qint64, qint64> contenidosDe(const QSqlDatabase& w, const std::vector<qint64>& ids) {
  QHash<qint64, qint64> r;
  QSet<qint64> buscadas;  // made at the first row found: new pigeons have none
  QVariantList v;
  v << kContenidoPaloma;
  const QString donde = entreIds(QStringLiteral("idTablaContenido"), ids, v);
  Sentencia s(w,
              QStringLiteral("SELECT idTablaContenido, idContenido FROM vuv_ppalcontenidos WHERE idTipoContenido = ? AND ") +
                  donde + QStringLiteral(" ORDER BY idContenido"),
              v);
  while (s.siguiente()) {
    if (buscadas.isEmpty()) buscadas = QSet<qint64>(ids.begin(), ids.end());
    const qint64 paloma = s.entero(0);
    if (buscadas.contains(paloma) && !r.contains(paloma)) r.insert(paloma, s.entero(1));
  }
  return r;
}

// The registry rows the new pigeons `creadas` lack: a content row each,
// then the category row of each content by the pigeon's age. Each kind is
// looked up in one statement and the missing rows written in one more.
void registrarContenidos(const QSqlDatabase& w, const EnlacesLote& creadas, IdsSeguidos seguidos) {
  std::vector<qint64> palomas;
  palomas.reserve(creadas.size());
  for (const auto& c : creadas) palomas.push_back(c.second);
  QHash<qint64, qint64> contenidos = contenidosDe(w, palomas);

  std::vector<qint64> sinContenido;
  for (const qint64 id : palomas)
    if (!contenidos.contains(id)) sinContenido.push_back(id);
  if (!sinContenido.empty()) {
    // The kind and today's date written in the statement: the program's own.
    const QString fila = QStringLiteral("(?, %1, '%2', NULL, NULL)").arg(kContenidoPaloma).arg(Hoy().toString(Qt::ISODate));
    QVariantList v;
    v.reserve(static_cast<qsizetype>(sinContenido.size()));
    for (const qint64 id : sinContenido) v << id;
    const std::vector<qint64> ids = idsInsertados(
        ejecutar(w,
                 QStringLiteral("INSERT INTO vuv_ppalcontenidos (idTablaContenido, idTipoContenido, FechaAlta, "
                                "FechaAprobacion, FechaCaducidad) VALUES ") +
                     marcas(static_cast<qsizetype>(sinContenido.size()), fila),
                 v),
        seguidos, sinContenido.size());
    if (ids.empty()) {
      contenidos = contenidosDe(w, palomas);
    } else {
      for (std::size_t i = 0; i < ids.size(); ++i) contenidos.insert(sinContenido[i], ids[i]);
    }
  }

  // Each content with the category the pigeon's age gives it.
  std::vector<std::pair<qint64, int>> categorias;
  std::vector<qint64> ids;
  categorias.reserve(creadas.size());
  for (const auto& [p, id] : creadas) {
    const auto c = contenidos.constFind(id);
    if (c == contenidos.constEnd())
      throw ErrorBD(QStringLiteral("No se encuentra en la WEB el registro de la paloma añadida ") + p->anilla);
    categorias.emplace_back(*c, categoriaDe(*p->p));
    ids.push_back(*c);
  }
  QSet<std::pair<qint64, int>> yaEstan;
  {
    QVariantList v;
    const QString donde = entreIds(QStringLiteral("idContenido"), ids, v);
    Sentencia s(w, QStringLiteral("SELECT idContenido, idCategoria FROM vuv_ppalcatcontenidos WHERE ") + donde, v);
    while (s.siguiente()) yaEstan.insert({s.entero(0), static_cast<int>(s.entero(1))});
  }
  std::vector<std::pair<qint64, int>> faltan;
  faltan.reserve(categorias.size());
  for (const auto& c : categorias) {
    if (yaEstan.contains(c)) continue;
    yaEstan.insert(c);
    faltan.push_back(c);
  }
  if (faltan.empty()) return;
  // One category for them all (a number of the program's) is written in
  // the statement; else each row's is bound.
  const bool una = std::all_of(faltan.begin(), faltan.end(), [&](const auto& c) { return c.second == faltan.front().second; });
  QVariantList v;
  v.reserve(static_cast<qsizetype>(faltan.size()) * (una ? 1 : 2));
  for (const auto& c : faltan) {
    if (!una) v << c.second;
    v << c.first;
  }
  escribir(w,
           QStringLiteral("INSERT INTO vuv_ppalcatcontenidos (idCategoria, idContenido, PrivLectura, PrivEscritura, "
                          "Orden) VALUES ") +
               marcas(static_cast<qsizetype>(faltan.size()),
                      una ? QStringLiteral("(%1, ?, 0, 0, 1)").arg(faltan.front().second) : QStringLiteral("(?, ?, 0, 0, 1)")),
           v);
}

// One batch: the pigeons of `lote`, no ring and year twice, their keys
// locked first (as one pigeon's are). Fills `creadas` with the new pigeons
// and their ids, `yaEstaban` with those found.
void escribirLote(ConexionWeb& conexion, const QSqlDatabase& w, const FirmaWeb& f, const QString& notas,
                  const Lote& lote, const GanchosSubida& g, IdsSeguidos seguidos, EnlacesLote& creadas,
                  EnlacesLote& yaEstaban) {
  creadas.clear();
  yaEstaban.clear();
  QStringList llaves;
  llaves.reserve(static_cast<qsizetype>(lote.size()));
  for (const PalomaLote* p : lote) llaves << llavePaloma(p->anilla, p->p->anio);
  conexion.tomarLlaves(w, llaves);
  const std::map<ClaveAnilla, Hallada> halladas = buscarPalomas(w, lote);
  Lote nuevas;
  // Existing pigeons, grouped by what their update writes: one statement each.
  std::map<QVariantList, std::pair<const SubidaPalomaWeb*, QVariantList>,
           bool (*)(const QVariantList&, const QVariantList&)>
      cambios([](const QVariantList& a, const QVariantList& b) {
        if (a.size() != b.size()) return a.size() < b.size();
        for (qsizetype i = 0; i < a.size(); ++i) {
          const QString x = a[i].toString(), y = b[i].toString();
          if (x != y) return x < y;
        }
        return false;
      });
  for (const PalomaLote* p : lote) {
    const auto h = halladas.find(p->clave);
    if (h == halladas.end()) {
      nuevas.push_back(p);
      continue;
    }
    yaEstaban.emplace_back(p, h->second.id);
    if (seDeja(*p->p, h->second.idSocio)) continue;
    QVariantList clave = valoresCambio(*p->p, notas);
    clave.prepend(p->p->soloPropietario);
    auto& grupo = cambios[clave];
    grupo.first = p->p;
    grupo.second << h->second.id;
  }
  for (const auto& [clave, grupo] : cambios) {
    QVariantList v = valoresCambio(*grupo.first, notas);
    v << grupo.second;
    QStringList asignaciones;
    for (const QString& c : columnasCambio(*grupo.first)) asignaciones << c + QStringLiteral(" = ?");
    escribir(w,
             QStringLiteral("UPDATE vuv_contpalomas SET ") + asignaciones.join(QStringLiteral(", ")) +
                 QStringLiteral(" WHERE idPaloma IN (") + marcas(grupo.second.size()) + QLatin1Char(')'),
             v);
  }
  if (nuevas.empty()) return;

  // A number every new pigeon of the batch shares is written in the
  // statement (a number the program wrote, never a text); the rest bound.
  const int enBaseDatosFederacion = f.enBaseDatosFederacion();
  QString fila = QStringLiteral("(");
  std::vector<int> ligadas;
  for (int c = 0; c < kColumnasAlta; ++c) {
    if (c > 0) fila += QLatin1String(", ");
    std::optional<qint64> fijo;
    if (!kTextoAlta[c]) {
      fijo = enteroAlta(*nuevas.front()->p, enBaseDatosFederacion, c);
      for (const PalomaLote* p : nuevas)
        if (enteroAlta(*p->p, enBaseDatosFederacion, c) != *fijo) {
          fijo.reset();
          break;
        }
    }
    if (fijo) {
      fila += QString::number(*fijo);
    } else {
      fila += QLatin1Char('?');
      ligadas.push_back(c);
    }
  }
  fila += QLatin1Char(')');
  QVariantList v;
  v.reserve(static_cast<qsizetype>(nuevas.size() * ligadas.size()));
  for (const PalomaLote* p : nuevas)
    for (const int c : ligadas) {
      if (kTextoAlta[c]) v << textoAlta(*p->p, notas, c);
      else v << enteroAlta(*p->p, enBaseDatosFederacion, c);
    }
  // The new rows' ids: as the server handed them out, or read back by ring
  // and year where it does not say how.
  const std::vector<qint64> ids =
      idsInsertados(ejecutar(w,
                             QStringLiteral("INSERT INTO vuv_contpalomas (") + kColumnasPaloma + QStringLiteral(") VALUES ") +
                                 marcas(static_cast<qsizetype>(nuevas.size()), fila),
                             v),
                    seguidos, nuevas.size());
  creadas.reserve(nuevas.size());
  if (!ids.empty()) {
    for (std::size_t i = 0; i < nuevas.size(); ++i) creadas.emplace_back(nuevas[i], ids[i]);
  } else {
    const std::map<ClaveAnilla, Hallada> leidas = buscarPalomas(w, nuevas);
    for (const PalomaLote* p : nuevas) {
      const auto i = leidas.find(p->clave);
      if (i == leidas.end()) throw ErrorBD(QStringLiteral("No se encuentra en la WEB la paloma añadida ") + p->anilla);
      creadas.emplace_back(p, i->second.id);
    }
  }
  if (g.trasPaloma) g.trasPaloma(w);
  registrarContenidos(w, creadas, seguidos);
}

}  // namespace

ResultadoSubida subirPalomasWeb(ConexionWeb& web, const QSqlDatabase& local, const FirmaWeb& firma,
                                const std::vector<SubidaPalomaWeb>& palomas, const AvisoSubida& aviso,
                                const GanchosSubida& ganchos) {
  ResultadoSubida r;
  r.total = palomas.size();
  const QString notas = firma.notas();
  std::size_t hechas = 0;
  for (std::size_t i = 0; i < palomas.size(); ++i) {
    const SubidaPalomaWeb& p = palomas[i];
    PalomaEscrita escrita;
    try {
      escrita = web.unidad([&](const QSqlDatabase& w) { return escribirPaloma(web, w, firma, notas, p, ganchos); });
    } catch (const ErrorBD& e) {
      // A pigeon the web will not take as it is is left out, named with
      // why; the connection is sound and the run goes on.
      if (esRechazoDeFila(e)) {
        r.rechazadas.push_back({nombrePaloma(p), e.texto()});
        if (aviso) aviso(++hechas, p);
        continue;
      }
      fallo(r, e.texto());
      r.servidorPerdido = e.unidadPerdida();
      r.detenidaEn = nombrePaloma(p);
      return r;
    } catch (const std::exception& e) {
      fallo(r, QString::fromUtf8(e.what()));
      r.detenidaEn = nombrePaloma(p);
      return r;
    }
    ++r.subidas;
    // The pigeon is on the web: a local link that fails (left to the next
    // run, which finds it there) stops the run before the next pigeon, and
    // is no lost server.
    try {
      if (escrita.creada) enlazarPalomaWeb(local, p, escrita.id);
      else Enlace(local, kSqlEnlaceQueFalta).enlazar(p, escrita.id);
    } catch (const std::exception& e) {
      fallo(r, QString::fromUtf8(e.what()));
      if (i + 1 < palomas.size()) r.detenidaEn = nombrePaloma(palomas[i + 1]);
      return r;
    }
    if (aviso) aviso(++hechas, p);
  }
  return r;
}

namespace {

// The local links of the pigeons a run put on the web or found there, in
// one local unit: a pigeon already there only where its local pigeon has
// none, a new one by its key (a ring with no local pigeon, one of a range,
// changes no row).
using Enlaces = std::vector<std::pair<const SubidaPalomaWeb*, qint64>>;

// In the order of the local pigeons' rows where they are known, else of
// their key, ring and year: each link's look-up starts where the last one
// ended.
void ordenarPorAnilla(Enlaces& e) {
  std::stable_sort(e.begin(), e.end(), [](const auto& a, const auto& b) {
    if (a.first->filaLocal != b.first->filaLocal) return a.first->filaLocal < b.first->filaLocal;
    if (const int c = a.first->tipo.compare(b.first->tipo)) return c < 0;
    if (const int c = a.first->serie.compare(b.first->serie)) return c < 0;
    return a.first->anio < b.first->anio;
  });
}

void enlazarLocales(const QSqlDatabase& local, Enlaces& yaEstaban, Enlaces& creadas) {
  if (yaEstaban.empty() && creadas.empty()) return;
  ordenarPorAnilla(yaEstaban);
  ordenarPorAnilla(creadas);
  Transaccion t(local);
  Enlace enlace(local, kSqlEnlaceQueFalta);
  for (const auto& [p, id] : yaEstaban) enlace.enlazar(*p, id);
  EnlaceNueva enlaceNueva(local);
  for (const auto& [p, id] : creadas) enlaceNueva.enlazar(*p, id);
  t.confirmar();
}

// A batch that held a pigeon the web will not take, written again one
// pigeon a unit: those it will not take are left out in `r.rechazadas`,
// the rest go up, their links kept for the run's. Any other failure stops
// the run at its pigeon. How many went up.
std::size_t escribirUnaAUna(ConexionWeb& web, const FirmaWeb& f, const QString& notas, const Lote& lote,
                            const GanchosSubida& g, Enlaces& creadas, Enlaces& yaEstaban, ResultadoSubida& r) {
  std::size_t subidas = 0;
  for (const PalomaLote* l : lote) {
    try {
      const PalomaEscrita e = web.unidad([&](const QSqlDatabase& w) { return escribirPaloma(web, w, f, notas, *l->p, g); });
      (e.creada ? creadas : yaEstaban).emplace_back(l->p, e.id);
      ++subidas;
      continue;
    } catch (const ErrorBD& e) {
      if (esRechazoDeFila(e)) {
        r.rechazadas.push_back({nombrePaloma(*l->p), e.texto()});
        continue;
      }
      fallo(r, e.texto());
      r.servidorPerdido = e.unidadPerdida();
    } catch (const std::exception& e) {
      fallo(r, QString::fromUtf8(e.what()));
    }
    r.detenidaEn = nombrePaloma(*l->p);
    break;
  }
  return subidas;
}

}  // namespace

ResultadoSubida subirPalomasWebEnLotes(ConexionWeb& web, const QSqlDatabase& local, const FirmaWeb& firma,
                                       const std::vector<SubidaPalomaWeb>& palomas, const AvisoSubida& aviso,
                                       std::size_t tamLote, const GanchosSubida& ganchos) {
  ResultadoSubida r;
  r.total = palomas.size();
  const QString notas = firma.notas();
  if (tamLote == 0) tamLote = 1;
  // How the server hands out new ids, asked in the first unit.
  std::optional<IdsSeguidos> seguidos;
  // The links of every committed batch, written together once the web is
  // done (or has failed): one local commit for the run, not one a batch,
  // each of which would rewrite pages all over the pigeon table. A run cut
  // before them leaves them to the next run, which finds those pigeons on
  // the web.
  Enlaces creadas, yaEstaban;
  creadas.reserve(palomas.size());
  const auto enlazar = [&] { enlazarLocales(local, yaEstaban, creadas); };
  std::size_t i = 0, hechas = 0;
  // Each batch's pigeons with their web rings and keys, made once.
  std::vector<PalomaLote> enCurso;
  enCurso.reserve(std::min(tamLote, palomas.size()));
  Lote lote;
  QSet<ClaveAnilla> enLote;
  EnlacesLote creadasLote, yaEstabanLote;
  while (i < palomas.size()) {
    // A batch ends at its size or before a ring and year it already holds.
    enCurso.clear();
    enLote.clear();
    for (; i < palomas.size() && enCurso.size() < tamLote; ++i) {
      PalomaLote l{&palomas[i], numeroAnillaWeb(palomas[i]), {}};
      l.clave = claveAnilla(l.anilla, palomas[i].anio);
      if (enLote.contains(l.clave)) break;
      enLote.insert(l.clave);
      enCurso.push_back(std::move(l));
    }
    lote.clear();
    for (const PalomaLote& l : enCurso) lote.push_back(&l);
    std::size_t subidasLote = 0;
    try {
      web.unidad([&](const QSqlDatabase& w) {
        if (!seguidos) seguidos = idsSeguidos(w);
        escribirLote(web, w, firma, notas, lote, ganchos, *seguidos, creadasLote, yaEstabanLote);
      });
      for (const auto& [p, id] : creadasLote) creadas.emplace_back(p->p, id);
      for (const auto& [p, id] : yaEstabanLote) yaEstaban.emplace_back(p->p, id);
      subidasLote = lote.size();
    } catch (const ErrorBD& e) {
      if (esRechazoDeFila(e)) {
        subidasLote = escribirUnaAUna(web, firma, notas, lote, ganchos, creadas, yaEstaban, r);
      } else {
        fallo(r, e.texto());
        r.servidorPerdido = e.unidadPerdida();
      }
    } catch (const std::exception& e) {
      fallo(r, QString::fromUtf8(e.what()));
    }
    r.subidas += subidasLote;
    if (!r.hecho) {
      // What went up before the failure keeps its links; a local failure
      // here leaves them to the next run, the web's error is the one told.
      try {
        enlazar();
      } catch (const std::exception&) {
      }
      return r;
    }
    hechas += lote.size();
    if (aviso) aviso(hechas, *lote.back()->p);
  }
  try {
    enlazar();
  } catch (const ErrorBD& e) {
    fallo(r, e.texto());
  } catch (const std::exception& e) {
    fallo(r, QString::fromUtf8(e.what()));
  }
  return r;
}

}  // namespace vindaro::web
