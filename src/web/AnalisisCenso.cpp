#include "web/AnalisisCenso.h"

#include "app/datos/Claves.h"
#include "web/BaseCenso.h"
#include "web/DescargaCenso.h"
#include "web/IdentificadoresWeb.h"

#include <exception>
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
    existe_.ligar(0, static_cast<long long>(idPaloma));
    existe_.ligar(1, static_cast<long long>(tipo));
    ligarTexto(existe_, 2, anilla);
    if (anio) existe_.ligar(3, *anio);
    else existe_.ligarNulo(3);
    existe_.ligar(4, static_cast<long long>(idSocio));
    existe_.ligar(5, static_cast<long long>(idClub));
    existe_.ligar(6, texto);
    if (existe_.siguiente()) {
      while (existe_.siguiente()) {
      }
      return;
    }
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
  SentenciaRepetida existe_, alta_;
  long long (&cuenta_)[3];
};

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
  r.formateadas += escribir(censo,
                            QStringLiteral("UPDATE vuv_contpalomas SET NumeroAnillaFormateado = NumeroAnilla "
                                           "WHERE EnBaseDatosFederacion = 1") + f.texto,
                            f.valores);
  if (todoElCenso) {
    escribir(censo, QStringLiteral("UPDATE vuv_contpalomas SET NumeroAnillaFormateado = NULL "
                                   "WHERE COALESCE(EnBaseDatosFederacion, 0) <> 1"));
    escribir(censo, QStringLiteral("UPDATE vuv_contpalomas SET repetido = 0"));
  }

  // Read whole before writing: the writes change the column the rows are
  // chosen by.
  std::vector<PorFormatear> palomas;
  {
    SentenciaRepetida q(censo, QStringLiteral("SELECT idPaloma, NumeroAnilla, anio, idSocio, idDireccion "
                                              "FROM vuv_contpalomas WHERE ") + porFormatear + f.texto);
    ligarFiltro(q, f, 0);
    while (q.siguiente())
      palomas.push_back({q.entero(0), textoONulo(q, 1), q.entero(2), q.entero(3), q.entero(4)});
  }
  SentenciaRepetida cambio(censo, QStringLiteral("UPDATE vuv_contpalomas SET NumeroAnillaFormateado = ? "
                                                 "WHERE idPaloma = ?"));
  Incidencias incidencias(censo, r.incidencias);
  for (const PorFormatear& p : palomas) {
    const AnillaFormateada a = formatearAnillaCenso(p.anilla.value_or(QString()));
    cambio.ligar(0, a.anilla);
    cambio.ligar(1, static_cast<long long>(p.idPaloma));
    cambio.ejecutar();
    ++r.formateadas;
    if (a.sinTipo)
      incidencias.anotar(p.idPaloma, a.anilla, p.anio, p.idSocio, p.idDireccion, TipoIncidenciaCenso::AnillaSinPrefijo,
                         kIncidenciaTipoAnilla);
  }
  t.confirmar();
}

// A census pigeon as the checks read it.
struct PalomaAnalizada {
  std::int64_t idPaloma;
  std::optional<QString> anilla;  // formatted
  long long anio;
  std::int64_t idSocio, idDireccion;
};

// Pass 2.
void buscarRepetidas(const QSqlDatabase& censo, std::int64_t idClub, std::int64_t idSocio, bool todoElCenso,
                     ResultadoAnalisisCenso& r) {
  Transaccion t(censo);
  const Filtro f = filtro(idClub, idSocio);
  const QString examinadas =
      QStringLiteral("anio IS NOT NULL AND idSocio <> 0 AND COALESCE(repetido, 0) = 0") + f.texto;

  // Each examined pigeon A with every other pigeon B of its ring and year,
  // all read before anything is marked: the marks made on the way do not
  // change which pigeons are examined.
  std::vector<std::pair<PalomaAnalizada, PalomaAnalizada>> pares;
  {
    const Filtro fa = filtro(idClub, idSocio, QStringLiteral("A."));
    SentenciaRepetida q(
        censo, QStringLiteral("SELECT A.idPaloma, A.NumeroAnillaFormateado, A.anio, A.idSocio, A.idDireccion, "
                              "B.idPaloma, B.NumeroAnillaFormateado, B.anio, B.idSocio, B.idDireccion "
                              "FROM vuv_contpalomas AS A JOIN vuv_contpalomas AS B "
                              "ON B.NumeroAnillaFormateado = A.NumeroAnillaFormateado AND B.anio = A.anio "
                              "AND B.idPaloma <> A.idPaloma AND B.idSocio <> 0 "
                              "WHERE A.anio IS NOT NULL AND A.idSocio <> 0 AND COALESCE(A.repetido, 0) = 0") +
                   fa.texto + QStringLiteral(" ORDER BY A.idPaloma, B.idPaloma"));
    ligarFiltro(q, fa, 0);
    while (q.siguiente())
      pares.push_back({{q.entero(0), textoONulo(q, 1), q.entero(2), q.entero(3), q.entero(4)},
                       {q.entero(5), textoONulo(q, 6), q.entero(7), q.entero(8), q.entero(9)}});
  }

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
  struct ConClub {
    PalomaAnalizada p;
    QString club;
  };
  std::vector<ConClub> palomas;
  {
    SentenciaRepetida q(censo, QStringLiteral("SELECT PAL.idPaloma, PAL.NumeroAnillaFormateado, PAL.anio, PAL.idSocio, "
                                              "PAL.idDireccion, CLU.Codigo FROM vuv_contpalomas AS PAL "
                                              "JOIN club AS CLU ON PAL.idDireccion = CLU.idPasarelaClub "
                                              "WHERE PAL.anio IS NOT NULL AND PAL.idSocio <> 0 AND PAL.anio < ? "
                                              "AND PAL.Estado = 1 ORDER BY PAL.idPaloma"));
    q.ligar(0, static_cast<long long>(anioCenso));
    while (q.siguiente())
      palomas.push_back({{q.entero(0), textoONulo(q, 1), q.entero(2), q.entero(3), q.entero(4)}, q.texto(5)});
  }
  // One read unit on the main database: its lookups share one lock.
  Transaccion lectura(principal);
  SentenciaRepetida enPrincipal(
      principal, QStringLiteral("SELECT Club, Socio FROM Paloma WHERE NAnilla = ? AND \"Año\" = ? LIMIT 1"));
  Incidencias incidencias(censo, r.incidencias);
  for (const ConClub& c : palomas) {
    if (!c.p.anilla) continue;
    enPrincipal.ligar(0, *c.p.anilla);
    enPrincipal.ligar(1, c.p.anio);
    if (!enPrincipal.siguiente()) continue;
    const QString club = enPrincipal.texto(0), socio = enPrincipal.texto(1);
    while (enPrincipal.siguiente()) {
    }
    if (club == c.club) continue;
    incidencias.anotar(c.p.idPaloma, c.p.anilla, c.p.anio, idSocioCenso(censo, socio, club),
                       idWebClubCenso(censo, club), TipoIncidenciaCenso::AnillaEnFederacion,
                       kIncidenciaEnFederacion + club);
    incidencias.anotar(c.p.idPaloma + kDesplazamientoIncidenciaCenso, c.p.anilla, c.p.anio, c.p.idSocio,
                       c.p.idDireccion, TipoIncidenciaCenso::AnillaEnFederacion, kIncidenciaEnCenso + c.club);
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
        r.mensaje = analisis::criticoAnalisis(kClubNoEnLaWeb);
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
