#include "web/SubidaPalomas.h"

#include "app/comun/Hoy.h"
#include "app/datos/Datos.h"
#include "web/Contenidos.h"
#include "web/TablasWeb.h"

#include <QSet>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <map>

namespace vindaro::web {

QString FirmaWeb::notas() const { return clubInstalacion + QLatin1Char('-') + Hoy().toString(QStringLiteral("dd-MM-yyyy")); }

int FirmaWeb::enBaseDatosFederacion() const { return clubInstalacion == QLatin1String("38000") ? 1 : 0; }

QString numeroAnillaWeb(const SubidaPalomaWeb& p) { return p.tipo + p.serie; }

namespace {

const QString kColumnasPaloma = QStringLiteral(
    "NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, Baja, EnBaseDatosFederacion, Notas, EnListaViaje");
const QString kFilaPaloma = QStringLiteral("(?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");

int categoriaDe(const SubidaPalomaWeb& p) { return p.categoria ? kCategoriaPalomaAdulta : kCategoriaPaloma; }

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
void valoresAlta(const SubidaPalomaWeb& p, const FirmaWeb& f, const QString& notas, QVariantList& v) {
  static const Posiciones columnas = posicionesDe(kColumnasPaloma.split(QStringLiteral(", ")));
  valoresWeb(filaWeb(p, f, notas), columnas, v);
}

// An upload without an owner (a ring of a club's range) never takes a
// pigeon's owner away: a ring a member already holds on the web is left as
// it is.
bool seDeja(const SubidaPalomaWeb& p, std::int64_t idSocioWeb) { return p.idWebSocio == 0 && idSocioWeb != 0; }

PalomaEscrita escribirPaloma(const QSqlDatabase& w, const FirmaWeb& f, const QString& notas, const SubidaPalomaWeb& p,
                             const GanchosSubida& g) {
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

PalomaEscrita escribirPalomaWeb(const QSqlDatabase& web, const FirmaWeb& firma, const SubidaPalomaWeb& paloma) {
  return escribirPaloma(web, firma, firma.notas(), paloma, {});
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

// A pigeon's local link, through one statement prepared once for many.
class Enlace {
 public:
  Enlace(const QSqlDatabase& local, const QString& sql) : s_(local, sql) {}
  void enlazar(const SubidaPalomaWeb& p, qint64 id) {
    s_.ligar(0, static_cast<long long>(id));
    s_.ligar(1, numeroAnillaWeb(p));
    s_.ligar(2, static_cast<long long>(p.anio));
    s_.ligar(3, p.club);
    s_.ejecutar();
  }

 private:
  SentenciaRepetida s_;
};

}  // namespace

namespace {

void fallo(ResultadoSubida& r, const QString& texto) {
  r.hecho = false;
  r.error = texto;
}

// "?, ?, ..." n times.
QString marcas(qsizetype n, const QString& una = QStringLiteral("?")) {
  QStringList l;
  l.reserve(n);
  for (qsizetype i = 0; i < n; ++i) l << una;
  return l.join(QStringLiteral(", "));
}

// A ring and year as the web compares them: letters in any case, blanks
// at the end ignored.
using ClaveAnilla = std::pair<QString, std::int32_t>;
ClaveAnilla claveAnilla(const QString& numero, std::int32_t anio) { return {numero.trimmed().toUpper(), anio}; }

// A pigeon found on the web: its id and owner.
struct Hallada {
  qint64 id = 0;
  qint64 idSocio = 0;
};

// The first web row of each ring and year of `anillas`, by their lookup
// index (ring), the year sorted out here.
std::map<ClaveAnilla, Hallada> buscarPalomas(const QSqlDatabase& w, const std::vector<const SubidaPalomaWeb*>& palomas) {
  std::map<ClaveAnilla, Hallada> r;
  if (palomas.empty()) return r;
  QSet<ClaveAnilla> buscadas;
  QVariantList numeros;
  for (const SubidaPalomaWeb* p : palomas) {
    buscadas.insert(claveAnilla(numeroAnillaWeb(*p), p->anio));
    numeros << numeroAnillaWeb(*p);
  }
  Sentencia s(w,
              QStringLiteral("SELECT idPaloma, NumeroAnilla, anio, idSocio FROM vuv_contpalomas WHERE NumeroAnilla IN (") +
                  marcas(numeros.size()) + QStringLiteral(") ORDER BY idPaloma"),
              numeros);
  while (s.siguiente()) {
    if (s.valor(2).isNull()) continue;
    const ClaveAnilla c = claveAnilla(s.texto(1), static_cast<std::int32_t>(s.entero(2)));
    if (buscadas.contains(c)) r.emplace(c, Hallada{s.entero(0), s.entero(3)});  // the first keeps its place
  }
  return r;
}

// One batch: the pigeons of `lote`, no ring and year twice. Fills `creadas`
// with the new pigeons and their ids.
void escribirLote(const QSqlDatabase& w, const FirmaWeb& f, const QString& notas,
                  const std::vector<const SubidaPalomaWeb*>& lote, const GanchosSubida& g,
                  std::vector<std::pair<const SubidaPalomaWeb*, qint64>>& creadas,
                  std::vector<std::pair<const SubidaPalomaWeb*, qint64>>& yaEstaban) {
  creadas.clear();
  yaEstaban.clear();
  const std::map<ClaveAnilla, Hallada> halladas = buscarPalomas(w, lote);
  std::vector<const SubidaPalomaWeb*> nuevas;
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
  for (const SubidaPalomaWeb* p : lote) {
    const auto h = halladas.find(claveAnilla(numeroAnillaWeb(*p), p->anio));
    if (h == halladas.end()) {
      nuevas.push_back(p);
      continue;
    }
    yaEstaban.emplace_back(p, h->second.id);
    if (seDeja(*p, h->second.idSocio)) continue;
    QVariantList clave = valoresCambio(*p, notas);
    clave.prepend(p->soloPropietario);
    auto& grupo = cambios[clave];
    grupo.first = p;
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

  QVariantList v;
  v.reserve(static_cast<qsizetype>(nuevas.size()) * 11);
  for (const SubidaPalomaWeb* p : nuevas) valoresAlta(*p, f, notas, v);
  escribir(w,
           QStringLiteral("INSERT INTO vuv_contpalomas (") + kColumnasPaloma + QStringLiteral(") VALUES ") +
               marcas(static_cast<qsizetype>(nuevas.size()), kFilaPaloma),
           v);
  // The new rows' ids, read back by ring and year: whatever the server's
  // step between generated ids.
  const std::map<ClaveAnilla, Hallada> ids = buscarPalomas(w, nuevas);
  for (const SubidaPalomaWeb* p : nuevas) {
    const auto i = ids.find(claveAnilla(numeroAnillaWeb(*p), p->anio));
    if (i == ids.end()) throw ErrorBD(QStringLiteral("No se encuentra en la WEB la paloma añadida ") + numeroAnillaWeb(*p));
    creadas.emplace_back(p, i->second.id);
  }
  if (g.trasPaloma) g.trasPaloma(w);

  // The registry rows that are missing, each kind in one statement that
  // looks up as it inserts: a content row for each new pigeon, then the
  // category row of each content by the pigeon's age.
  QVariantList r;
  r << kContenidoPaloma << Hoy().toString(Qt::ISODate);
  for (const auto& c : creadas) r << c.second;
  r << kContenidoPaloma;
  escribir(w,
           QStringLiteral("INSERT INTO vuv_ppalcontenidos (idTablaContenido, idTipoContenido, FechaAlta, "
                          "FechaAprobacion, FechaCaducidad) SELECT p.idPaloma, ?, ?, NULL, NULL FROM vuv_contpalomas p "
                          "WHERE p.idPaloma IN (") +
               marcas(static_cast<qsizetype>(creadas.size())) +
               QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM vuv_ppalcontenidos c WHERE c.idTablaContenido = "
                              "p.idPaloma AND c.idTipoContenido = ?)"),
           r);
  for (const int categoria : {kCategoriaPaloma, kCategoriaPalomaAdulta}) {
    QVariantList a;
    a << categoria << kContenidoPaloma;
    for (const auto& c : creadas)
      if (categoriaDe(*c.first) == categoria) a << c.second;
    if (a.size() == 2) continue;
    a << categoria;
    escribir(w,
             QStringLiteral("INSERT INTO vuv_ppalcatcontenidos (idCategoria, idContenido, PrivLectura, PrivEscritura, "
                            "Orden) SELECT DISTINCT ?, c.idContenido, 0, 0, 1 FROM vuv_ppalcontenidos c "
                            "WHERE c.idTipoContenido = ? AND c.idTablaContenido IN (") +
                 marcas(a.size() - 3) +
                 QStringLiteral(") AND NOT EXISTS (SELECT 1 FROM vuv_ppalcatcontenidos k WHERE k.idContenido = "
                                "c.idContenido AND k.idCategoria = ?)"),
             a);
  }
}

}  // namespace

ResultadoSubida subirPalomasWeb(ConexionWeb& web, const QSqlDatabase& local, const FirmaWeb& firma,
                                const std::vector<SubidaPalomaWeb>& palomas, const AvisoSubida& aviso,
                                const GanchosSubida& ganchos) {
  ResultadoSubida r;
  const QString notas = firma.notas();
  for (const SubidaPalomaWeb& p : palomas) {
    try {
      const PalomaEscrita e = web.unidad([&](const QSqlDatabase& w) { return escribirPaloma(w, firma, notas, p, ganchos); });
      if (e.creada) enlazarPalomaWeb(local, p, e.id);
      else Enlace(local, kSqlEnlaceQueFalta).enlazar(p, e.id);
    } catch (const ErrorBD& e) {
      fallo(r, e.texto());
      r.servidorPerdido = e.unidadPerdida();
      return r;
    } catch (const std::exception& e) {
      fallo(r, QString::fromUtf8(e.what()));
      return r;
    }
    ++r.subidas;
    if (aviso) aviso(r.subidas, p);
  }
  return r;
}

namespace {

// The local links of the pigeons a run put on the web or found there, in
// one local unit: a pigeon already there only where its local pigeon has
// none, a new one by its key (a ring with no local pigeon, one of a range,
// changes no row).
using Enlaces = std::vector<std::pair<const SubidaPalomaWeb*, qint64>>;

// In the order of the local pigeons' key, ring and year: each link's
// look-up starts where the last one ended.
void ordenarPorAnilla(Enlaces& e) {
  std::stable_sort(e.begin(), e.end(), [](const auto& a, const auto& b) {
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
  Enlace enlaceNueva(local, kSqlEnlace);
  for (const auto& [p, id] : creadas) enlaceNueva.enlazar(*p, id);
  t.confirmar();
}

}  // namespace

ResultadoSubida subirPalomasWebEnLotes(ConexionWeb& web, const QSqlDatabase& local, const FirmaWeb& firma,
                                       const std::vector<SubidaPalomaWeb>& palomas, const AvisoSubida& aviso,
                                       std::size_t tamLote, const GanchosSubida& ganchos) {
  ResultadoSubida r;
  const QString notas = firma.notas();
  if (tamLote == 0) tamLote = 1;
  // The links of every committed batch, written together once the web is
  // done (or has failed): one local commit for the run, not one a batch,
  // each of which would rewrite pages all over the pigeon table. A run cut
  // before them leaves them to the next run, which finds those pigeons on
  // the web.
  std::vector<std::pair<const SubidaPalomaWeb*, qint64>> creadas, yaEstaban;
  const auto enlazar = [&] { enlazarLocales(local, yaEstaban, creadas); };
  std::size_t i = 0;
  while (i < palomas.size()) {
    // A batch ends at its size or before a ring and year it already holds.
    std::vector<const SubidaPalomaWeb*> lote;
    QSet<ClaveAnilla> enLote;
    for (; i < palomas.size() && lote.size() < tamLote; ++i) {
      const ClaveAnilla c = claveAnilla(numeroAnillaWeb(palomas[i]), palomas[i].anio);
      if (enLote.contains(c)) break;
      enLote.insert(c);
      lote.push_back(&palomas[i]);
    }
    try {
      std::vector<std::pair<const SubidaPalomaWeb*, qint64>> creadasLote, yaEstabanLote;
      web.unidad([&](const QSqlDatabase& w) { escribirLote(w, firma, notas, lote, ganchos, creadasLote, yaEstabanLote); });
      creadas.insert(creadas.end(), creadasLote.begin(), creadasLote.end());
      yaEstaban.insert(yaEstaban.end(), yaEstabanLote.begin(), yaEstabanLote.end());
    } catch (const ErrorBD& e) {
      fallo(r, e.texto());
      r.servidorPerdido = e.unidadPerdida();
    } catch (const std::exception& e) {
      fallo(r, QString::fromUtf8(e.what()));
    }
    if (!r.hecho) {
      // What went up before the failure keeps its links; a local failure
      // here leaves them to the next run, the web's error is the one told.
      try {
        enlazar();
      } catch (const std::exception&) {
      }
      return r;
    }
    r.subidas += lote.size();
    if (aviso) aviso(r.subidas, *lote.back());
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
