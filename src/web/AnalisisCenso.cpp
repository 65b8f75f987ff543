#include "web/AnalisisCenso.h"

#include "app/datos/Claves.h"
#include "web/BaseCenso.h"
#include "web/DescargaCenso.h"
#include "web/IdentificadoresWeb.h"

#include <algorithm>
#include <exception>
#include <map>
#include <optional>
#include <vector>

namespace vindaro::web {

namespace {
namespace analisis {

bool esDigito(QChar c) { return c >= u'0' && c <= u'9'; }

// The number pattern of seven digits: a text of digits only is its number
// with at least seven digits; any other text (the empty one too) stays.
QString sieteDigitos(const QString& t) {
  if (t.isEmpty()) return t;
  for (QChar c : t)
    if (!esDigito(c)) return t;
  qsizetype primero = 0;
  while (primero < t.size() - 1 && t[primero] == u'0') ++primero;
  const QString numero = t.mid(primero);
  return numero.size() >= 7 ? numero : QString(7 - numero.size(), u'0') + numero;
}

// The condition of a club or member run on the pigeons (of `alias`), with
// its values; empty for the whole census.
struct Filtro {
  QString texto;
  QVariantList valores;
};

Filtro filtro(std::int64_t idClub, std::int64_t idSocio, const QString& alias = {}) {
  Filtro f;
  if (idSocio != 0) {
    f.texto += QStringLiteral(" AND %1idSocio = ?").arg(alias);
    f.valores << QVariant::fromValue<qlonglong>(idSocio);
  }
  if (idClub != 0) {
    f.texto += QStringLiteral(" AND %1idDireccion = ?").arg(alias);
    f.valores << QVariant::fromValue<qlonglong>(idClub);
  }
  return f;
}

void ligarFiltro(SentenciaRepetida& s, const Filtro& f, int desde) {
  for (const QVariant& v : f.valores) s.ligar(desde++, v.toLongLong());
}

void ligarTexto(SentenciaRepetida& s, int posicion, const std::optional<QString>& t) {
  if (t) s.ligar(posicion, *t);
  else s.ligarNulo(posicion);
}

std::optional<QString> textoONulo(const SentenciaRepetida& q, int columna) {
  if (q.nulo(columna)) return std::nullopt;
  return q.texto(columna);
}

// Appends incidences, each once: a row equal to one the table holds is
// not written again.
class Incidencias {
 public:
  Incidencias(const QSqlDatabase& censo, long long (&cuenta)[3])
      : existe_(censo, QStringLiteral("SELECT 1 FROM vuv_contpalomasIncidencias WHERE idPaloma = ? AND Tipo = ? "
                                      "AND NumeroAnilla IS ? AND Anio IS ? AND idSocio = ? AND idClub = ? "
                                      "AND Incidencia = ? LIMIT 1")),
        alta_(censo, QStringLiteral("INSERT INTO vuv_contpalomasIncidencias (idPaloma, NumeroAnilla, Anio, idSocio, "
                                    "idClub, Tipo, Incidencia) VALUES (?, ?, ?, ?, ?, ?, ?)")),
        cuenta_(cuenta) {}

  void anotar(std::int64_t idPaloma, const std::optional<QString>& anilla, std::optional<long long> anio,
              std::int64_t idSocio, std::int64_t idClub, TipoIncidenciaCenso tipo, const QString& texto) {
    if (!yaEsta(idPaloma, anilla, anio, idSocio, idClub, tipo, texto))
      anotarNueva(idPaloma, anilla, anio, idSocio, idClub, tipo, texto);
  }

  // An incidence the table cannot hold yet: its kind's rows of the pigeon
  // were deleted in this unit and no other row of this run is equal.
  void anotarNueva(std::int64_t idPaloma, const std::optional<QString>& anilla, std::optional<long long> anio,
                   std::int64_t idSocio, std::int64_t idClub, TipoIncidenciaCenso tipo, const QString& texto) {
    alta_.ligar(0, static_cast<long long>(idPaloma));
    ligarTexto(alta_, 1, anilla);
    if (anio) alta_.ligar(2, *anio);
    else alta_.ligarNulo(2);
    alta_.ligar(3, static_cast<long long>(idSocio));
    alta_.ligar(4, static_cast<long long>(idClub));
    alta_.ligar(5, static_cast<long long>(tipo));
    alta_.ligar(6, texto);
    alta_.ejecutar();
    ++cuenta_[static_cast<int>(tipo) - 2];
  }

 private:
  bool yaEsta(std::int64_t idPaloma, const std::optional<QString>& anilla, std::optional<long long> anio,
              std::int64_t idSocio, std::int64_t idClub, TipoIncidenciaCenso tipo, const QString& texto) {
    existe_.ligar(0, static_cast<long long>(idPaloma));
    existe_.ligar(1, static_cast<long long>(tipo));
    ligarTexto(existe_, 2, anilla);
    if (anio) existe_.ligar(3, *anio);
    else existe_.ligarNulo(3);
    existe_.ligar(4, static_cast<long long>(idSocio));
    existe_.ligar(5, static_cast<long long>(idClub));
    existe_.ligar(6, texto);
    if (!existe_.siguiente()) return false;
    while (existe_.siguiente()) {
    }
    return true;
  }

  SentenciaRepetida existe_, alta_;
  long long (&cuenta_)[3];
};

// The rings formatted per batch.
constexpr int kLote = 2048;

// A ring still to format.
struct PorFormatear {
  std::int64_t idPaloma;
  std::optional<QString> anilla;
  long long anio;
  std::int64_t idSocio, idDireccion;
};

// Pass 1.
void formatearAnillas(const QSqlDatabase& censo, const Filtro& f, bool todoElCenso, ResultadoAnalisisCenso& r) {
  Transaccion t(censo);
  const QString porFormatear =
      QStringLiteral("COALESCE(EnBaseDatosFederacion, 0) <> 1 AND (NumeroAnillaFormateado = '' OR "
                     "NumeroAnillaFormateado IS NULL) AND anio IS NOT NULL");
  if (todoElCenso) {
    escribir(censo, QStringLiteral("DELETE FROM vuv_contpalomasIncidencias WHERE Tipo = 2"));
  } else {
    escribir(censo,
             QStringLiteral("DELETE FROM vuv_contpalomasIncidencias WHERE Tipo = 2 AND idPaloma IN (SELECT idPaloma "
                            "FROM vuv_contpalomas WHERE (EnBaseDatosFederacion = 1 OR (%1))%2)")
                 .arg(porFormatear, f.texto),
             f.valores);
  }
  // The whole census starts over: every pigeon outside the federation's
  // database loses its formatted ring and every pigeon its mark, each row
  // written once. Those without year only lose them here; the others
  // take both with their new ring below.
  const QString yNoRepetida = todoElCenso ? QStringLiteral(", repetido = 0") : QString();
  r.formateadas += escribir(censo,
                            QStringLiteral("UPDATE vuv_contpalomas SET NumeroAnillaFormateado = NumeroAnilla") +
                                yNoRepetida + QStringLiteral(" WHERE EnBaseDatosFederacion = 1") + f.texto,
                            f.valores);
  if (todoElCenso)
    escribir(censo, QStringLiteral("UPDATE vuv_contpalomas SET NumeroAnillaFormateado = NULL, repetido = 0 "
                                   "WHERE COALESCE(EnBaseDatosFederacion, 0) <> 1 AND anio IS NULL"));

  // Read a batch at a time, in the order of the rows, each batch whole
  // before it is written: the writes change the column the rows are chosen
  // by, and the next batch starts after the last row read. The batches'
  // memory is the same each time, however large the census.
  SentenciaRepetida q(censo, QStringLiteral("SELECT rowid, idPaloma, NumeroAnilla, anio, idSocio, idDireccion "
                                            "FROM vuv_contpalomas WHERE rowid > ? AND ") +
                                 (todoElCenso ? QStringLiteral("COALESCE(EnBaseDatosFederacion, 0) <> 1 AND "
                                                               "anio IS NOT NULL")
                                              : porFormatear + f.texto) +
                                 QStringLiteral(" ORDER BY rowid LIMIT %1").arg(kLote));
  SentenciaRepetida cambio(censo, QStringLiteral("UPDATE vuv_contpalomas SET NumeroAnillaFormateado = ?") +
                                      yNoRepetida + QStringLiteral(" WHERE idPaloma = ?"));
  // The pigeons' type incidences were all deleted above, and each pigeon
  // is formatted once: none is there already.
  Incidencias incidencias(censo, r.incidencias);
  std::vector<PorFormatear> palomas;
  palomas.reserve(kLote);
  long long ultima = 0;
  do {
    palomas.clear();
    q.ligar(0, ultima);
    ligarFiltro(q, f, 1);
    while (q.siguiente()) {
      ultima = q.entero(0);
      palomas.push_back({q.entero(1), textoONulo(q, 2), q.entero(3), q.entero(4), q.entero(5)});
    }
    for (const PorFormatear& p : palomas) {
      const AnillaFormateada a = formatearAnillaCenso(p.anilla.value_or(QString()));
      cambio.ligar(0, a.anilla);
      cambio.ligar(1, static_cast<long long>(p.idPaloma));
      cambio.ejecutar();
      ++r.formateadas;
      if (a.sinTipo)
        incidencias.anotarNueva(p.idPaloma, a.anilla, p.anio, p.idSocio, p.idDireccion,
                                TipoIncidenciaCenso::AnillaSinPrefijo, kIncidenciaTipoAnilla);
    }
  } while (palomas.size() == static_cast<std::size_t>(kLote));
  t.confirmar();
}

// A census pigeon as the checks read it.
struct PalomaAnalizada {
  std::int64_t idPaloma;
  std::optional<QString> anilla;  // formatted (anillaComparada)
  long long anio;
  std::int64_t idSocio, idDireccion;
};

// The ring the checks compare a pigeon by: its formatted ring, or, while it
// has none (no run formatted it yet: a pigeon of another club or member
// than the runs so far, or No answered to formatting), the one formatting
// would give it, which is not written. So a ring is compared in one form
// whatever ran before. None: a pigeon of the federation's database
// without ring, which formatting leaves without one.
std::optional<QString> anillaComparada(const std::optional<QString>& formateada, const std::optional<QString>& anilla,
                                       bool enBaseFederacion) {
  if (formateada && !formateada->isEmpty()) return formateada;
  if (enBaseFederacion) return anilla;
  return formatearAnillaCenso(anilla.value_or(QString())).anilla;
}

// The pairs of pass 2 where one pigeon at least has no formatted ring yet
// (or an empty one, which formatting writes again): such a pigeon is
// compared by the ring formatting would give it with the unformatted ones
// and, through the ring index, with the formatted ones of that ring and
// year. `examinada` tells a pigeon of the run (its club or member, not
// marked repeated). The pigeons both formatted are the caller's.
template <class Examinada>
void paresSinFormato(const QSqlDatabase& censo, const Examinada& examinada,
                     std::vector<std::pair<PalomaAnalizada, PalomaAnalizada>>& pares) {
  struct Leida {
    PalomaAnalizada p;
    bool repetida;
    bool sinFormato;
  };
  std::map<std::pair<QString, long long>, std::vector<Leida>> porAnilla;
  {
    SentenciaRepetida q(censo, QStringLiteral("SELECT idPaloma, NumeroAnillaFormateado, NumeroAnilla, anio, idSocio, "
                                              "idDireccion, COALESCE(repetido, 0), COALESCE(EnBaseDatosFederacion, 0) "
                                              "FROM vuv_contpalomas WHERE (NumeroAnillaFormateado IS NULL OR "
                                              "NumeroAnillaFormateado = '') AND anio IS NOT NULL AND idSocio <> 0"));
    while (q.siguiente()) {
      const std::optional<QString> anilla = anillaComparada(textoONulo(q, 1), textoONulo(q, 2), q.entero(7) == 1);
      if (!anilla) continue;
      const long long anio = q.entero(3);
      porAnilla[{*anilla, anio}].push_back(
          {{q.entero(0), anilla, anio, q.entero(4), q.entero(5)}, q.entero(6) != 0, true});
    }
  }
  if (porAnilla.empty()) return;
  SentenciaRepetida formateadas(censo, QStringLiteral("SELECT idPaloma, idSocio, idDireccion, COALESCE(repetido, 0) "
                                                      "FROM vuv_contpalomas WHERE NumeroAnillaFormateado = ? "
                                                      "AND anio = ? AND idSocio <> 0"));
  for (auto& [clave, grupo] : porAnilla) {
    const auto& [anilla, anio] = clave;
    // An empty ring is never stored as formatted here: those pigeons are
    // all in the group already.
    if (!anilla.isEmpty()) {
      formateadas.ligar(0, anilla);
      formateadas.ligar(1, anio);
      while (formateadas.siguiente())
        grupo.push_back({{formateadas.entero(0), anilla, anio, formateadas.entero(1), formateadas.entero(2)},
                         formateadas.entero(3) != 0, false});
    }
    for (const Leida& a : grupo) {
      if (a.repetida || !examinada(a.p)) continue;
      for (const Leida& b : grupo)
        if (b.p.idPaloma != a.p.idPaloma && (a.sinFormato || b.sinFormato)) pares.push_back({a.p, b.p});
    }
  }
}

// Pass 2.
void buscarRepetidas(const QSqlDatabase& censo, std::int64_t idClub, std::int64_t idSocio, bool todoElCenso,
                     ResultadoAnalisisCenso& r) {
  Transaccion t(censo);
  const Filtro f = filtro(idClub, idSocio);
  const QString examinadas =
      QStringLiteral("anio IS NOT NULL AND idSocio <> 0 AND COALESCE(repetido, 0) = 0") + f.texto;

  // Each examined pigeon A with every other pigeon B of its ring and year,
  // all read before anything is marked: the marks made on the way do not
  // change which pigeons are examined. Of the formatted rings only the
  // rings and years the census holds more than once are looked at, found in
  // one pass over their index; the pigeons without a formatted ring yet
  // are added as formatting would leave them (paresSinFormato).
  std::vector<std::pair<PalomaAnalizada, PalomaAnalizada>> pares;
  {
    const Filtro fa = filtro(idClub, idSocio, QStringLiteral("A."));
    SentenciaRepetida q(
        censo, QStringLiteral("SELECT A.idPaloma, A.NumeroAnillaFormateado, A.anio, A.idSocio, A.idDireccion, "
                              "B.idPaloma, B.NumeroAnillaFormateado, B.anio, B.idSocio, B.idDireccion "
                              "FROM (SELECT NumeroAnillaFormateado AS anilla, anio FROM vuv_contpalomas "
                              "WHERE NumeroAnillaFormateado > '' AND anio IS NOT NULL "
                              "GROUP BY NumeroAnillaFormateado, anio HAVING COUNT(*) > 1) AS D "
                              "JOIN vuv_contpalomas AS A ON A.NumeroAnillaFormateado = D.anilla AND A.anio = D.anio "
                              "JOIN vuv_contpalomas AS B "
                              "ON B.NumeroAnillaFormateado = A.NumeroAnillaFormateado AND B.anio = A.anio "
                              "AND B.idPaloma <> A.idPaloma AND B.idSocio <> 0 "
                              "WHERE A.anio IS NOT NULL AND A.idSocio <> 0 AND COALESCE(A.repetido, 0) = 0") +
                   fa.texto + QStringLiteral(" ORDER BY A.idPaloma, B.idPaloma"));
    ligarFiltro(q, fa, 0);
    while (q.siguiente())
      pares.push_back({{q.entero(0), textoONulo(q, 1), q.entero(2), q.entero(3), q.entero(4)},
                       {q.entero(5), textoONulo(q, 6), q.entero(7), q.entero(8), q.entero(9)}});
  }
  const auto conFormato = pares.size();
  paresSinFormato(
      censo,
      [&](const PalomaAnalizada& p) {
        return (idSocio == 0 || p.idSocio == idSocio) && (idClub == 0 || p.idDireccion == idClub);
      },
      pares);
  if (pares.size() != conFormato)
    std::sort(pares.begin(), pares.end(), [](const auto& x, const auto& y) {
      return std::pair(x.first.idPaloma, x.second.idPaloma) < std::pair(y.first.idPaloma, y.second.idPaloma);
    });

  // What this run writes is deleted first, whatever earlier runs left: the
  // examined pigeons' rows, and the rows an earlier run from the other side
  // of a pair left on the other pigeon naming the examined one's owner. So
  // the same census gives the same rows whichever runs came before.
  if (todoElCenso) {
    escribir(censo, QStringLiteral("DELETE FROM vuv_contpalomasIncidencias WHERE Tipo = 3"));
  } else {
    escribir(censo,
             QStringLiteral("DELETE FROM vuv_contpalomasIncidencias WHERE Tipo = 3 AND idPaloma IN "
                            "(SELECT idPaloma FROM vuv_contpalomas WHERE %1)")
                 .arg(examinadas),
             f.valores);
    SentenciaRepetida borrarOtra(censo, QStringLiteral("DELETE FROM vuv_contpalomasIncidencias WHERE Tipo = 3 AND "
                                                       "idPaloma = ? AND idSocio = ? AND idClub = ?"));
    for (const auto& [a, b] : pares) {
      if (a.idDireccion == b.idDireccion && a.idSocio == b.idSocio) continue;
      borrarOtra.ligar(0, static_cast<long long>(b.idPaloma));
      borrarOtra.ligar(1, static_cast<long long>(a.idSocio));
      borrarOtra.ligar(2, static_cast<long long>(a.idDireccion));
      borrarOtra.ejecutar();
    }
  }
  // The examined pigeons are analysed: not repeated unless marked below.
  escribir(censo, QStringLiteral("UPDATE vuv_contpalomas SET repetido = 0 WHERE repetido IS NULL AND ") + examinadas,
           f.valores);
  SentenciaRepetida marcar(censo, QStringLiteral("UPDATE vuv_contpalomas SET repetido = -1 WHERE idPaloma = ?"));
  Incidencias incidencias(censo, r.incidencias);
  for (const auto& [a, b] : pares) {
    if (a.idDireccion != b.idDireccion || a.idSocio != b.idSocio) {
      incidencias.anotar(a.idPaloma, a.anilla, a.anio, b.idSocio, b.idDireccion, TipoIncidenciaCenso::AnillaRepetida,
                         kIncidenciaRepetidaExaminada);
      incidencias.anotar(b.idPaloma, b.anilla, b.anio, a.idSocio, a.idDireccion, TipoIncidenciaCenso::AnillaRepetida,
                         kIncidenciaRepetidaOtra);
    } else {
      marcar.ligar(0, static_cast<long long>(b.idPaloma));
      if (marcar.ejecutar()) ++r.marcadas;
    }
  }
  t.confirmar();
}

// Pass 3.
void compararConPrincipal(const QSqlDatabase& censo, const QSqlDatabase& principal, int anioCenso,
                          ResultadoAnalisisCenso& r) {
  Transaccion t(censo);
  escribir(censo, QStringLiteral("DELETE FROM vuv_contpalomasIncidencias WHERE Tipo = 4"));
  // The census pigeons are read as they are compared: the comparison
  // writes only incidences, never the rows it reads.
  SentenciaRepetida q(censo, QStringLiteral("SELECT PAL.idPaloma, PAL.NumeroAnillaFormateado, PAL.anio, PAL.idSocio, "
                                            "PAL.idDireccion, CLU.Codigo, PAL.NumeroAnilla, "
                                            "COALESCE(PAL.EnBaseDatosFederacion, 0) FROM vuv_contpalomas AS PAL "
                                            "JOIN club AS CLU ON PAL.idDireccion = CLU.idPasarelaClub "
                                            "WHERE PAL.anio IS NOT NULL AND PAL.idSocio <> 0 AND PAL.anio < ? "
                                            "AND PAL.Estado = 1 ORDER BY PAL.idPaloma"));
  q.ligar(0, static_cast<long long>(anioCenso));
  // One read unit on the main database: its lookups share one lock.
  Transaccion lectura(principal);
  SentenciaRepetida enPrincipal(
      principal, QStringLiteral("SELECT Club, Socio FROM Paloma WHERE NAnilla = ? AND \"Año\" = ? LIMIT 1"));
  Incidencias incidencias(censo, r.incidencias);
  while (q.siguiente()) {
    // A pigeon no run formatted yet is compared by the ring formatting
    // would give it.
    const bool formateada = !q.textoIgual(1, QString());
    std::optional<QString> anilla;
    if (formateada) {
      enPrincipal.ligar(0, q, 1);
    } else {
      anilla = anillaComparada(std::nullopt, textoONulo(q, 6), q.entero(7) == 1);
      if (!anilla) continue;
      enPrincipal.ligar(0, *anilla);
    }
    enPrincipal.ligar(1, q.entero(2));
    if (!enPrincipal.siguiente()) continue;
    const QString club = enPrincipal.texto(0);
    if (q.textoIgual(5, club)) {
      while (enPrincipal.siguiente()) {
      }
      continue;
    }
    const QString socio = enPrincipal.texto(1);
    while (enPrincipal.siguiente()) {
    }
    const PalomaAnalizada p{q.entero(0), formateada ? q.texto(1) : anilla, q.entero(2), q.entero(3), q.entero(4)};
    const QString clubCenso = q.texto(5);
    incidencias.anotar(p.idPaloma, p.anilla, p.anio, idSocioCenso(censo, socio, club), idWebClubCenso(censo, club),
                       TipoIncidenciaCenso::AnillaEnFederacion, kIncidenciaEnFederacion + club);
    incidencias.anotar(p.idPaloma + kDesplazamientoIncidenciaCenso, p.anilla, p.anio, p.idSocio, p.idDireccion,
                       TipoIncidenciaCenso::AnillaEnFederacion, kIncidenciaEnCenso + clubCenso);
  }
  lectura.confirmar();
  t.confirmar();
}

Mensaje criticoAnalisis(const QString& texto) { return {TipoMensaje::Critico, QStringLiteral("VINDARO"), texto}; }

}  // namespace analisis
}  // namespace

AnillaFormateada formatearAnillaCenso(const QString& numeroAnilla) {
  using analisis::esDigito;
  using analisis::sieteDigitos;
  qsizetype inicio = 0, fin = numeroAnilla.size();
  while (inicio < fin && numeroAnilla[inicio] == u' ') ++inicio;
  while (fin > inicio && numeroAnilla[fin - 1] == u' ') --fin;
  QString limpia;
  limpia.reserve(fin - inicio);
  for (qsizetype i = inicio; i < fin; ++i) {
    const QChar c = numeroAnilla[i];
    if (c == u'-' || c == u' ') limpia += u'0';
    else if (QStringView(u"canespfr").contains(c)) limpia += c.toUpper();
    else limpia += c;
  }

  QString tipo;
  if (limpia.size() > 3)
    for (qsizetype i = 0; i < 3; ++i)
      if (!esDigito(limpia[i])) tipo += limpia[i];

  if (tipo.isEmpty()) {
    QString anilla = sieteDigitos(numeroAnilla.mid(inicio, fin - inicio));
    if (anilla.isNull()) anilla = QStringLiteral("");
    return {anilla, true};
  }
  if (tipo == u"ESP" || tipo == u"CAN") {
    QString digitos;
    for (qsizetype i = 3; i < limpia.size(); ++i) {
      const QChar c = limpia[i];
      if (esDigito(c)) digitos += c;
      else if (c == u' ' || c == u'-' || c == u'o' || c == u'O') digitos += u'0';
    }
    return {tipo + sieteDigitos(digitos), false};
  }
  QString nuevo = tipo;
  if (tipo == u"(C)" || tipo == u"C") nuevo = QStringLiteral("CAN");
  else if (tipo == u"(E)" || tipo == u"ES" || tipo == u"E") nuevo = QStringLiteral("ESP");
  return {nuevo + sieteDigitos(limpia.mid(tipo.size())), false};
}

ResultadoAnalisisCenso analizarCenso(const QString& carpetaTrabajo, const QSqlDatabase& principal, ConexionWeb& web,
                                     const QString& codigoClub, const QString& codigoSocio, int anioCenso,
                                     bool formatear, bool comprobar) {
  ResultadoAnalisisCenso r;
  try {
    const Conexion censo(abrirBDCenso(carpetaTrabajo));
    const QString club = codigoClub.trimmed(), socio = codigoSocio.trimmed();
    std::int64_t idClub = 0, idSocio = 0;
    if (!club.isEmpty()) {
      idClub = idWebClub(principal, web, club);
      if (idClub == 0) {
        r.mensaje = analisis::criticoAnalisis(kClubNoEnWeb);
        return r;
      }
    }
    if (!socio.isEmpty()) {
      if (idClub != 0) idSocio = idWebSocio(principal, web, ClaveSocio{club, socio}, idClub);
      if (idSocio == 0) {
        r.mensaje = analisis::criticoAnalisis(kSocioNoEnLaWeb);
        return r;
      }
    }
    const bool todoElCenso = idClub == 0 && idSocio == 0;
    if (formatear) analisis::formatearAnillas(censo, analisis::filtro(idClub, idSocio), todoElCenso, r);
    if (comprobar) {
      analisis::buscarRepetidas(censo, idClub, idSocio, todoElCenso, r);
      analisis::compararConPrincipal(censo, principal, anioCenso, r);
    }
  } catch (const ErrorBD& e) {
    r.mensaje = analisis::criticoAnalisis(kErrorAnalisisCenso + e.texto());
    return r;
  } catch (const std::exception& e) {
    r.mensaje = analisis::criticoAnalisis(kErrorAnalisisCenso + QString::fromLocal8Bit(e.what()));
    return r;
  }
  r.mensaje = {TipoMensaje::Simple, QString(), kAnalisisRealizado};
  r.exito = true;
  return r;
}

}  // namespace vindaro::web
