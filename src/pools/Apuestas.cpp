/*
 * Converts pool stake amounts between text and fixed-point ten-thousandths, reads the tier
 * catalogue, and reads or writes the two stake tables. A read-back goes through nivel, which runs
 * sqlNivelMasAlto on the one row matched by date, race and either ring or member key. textoNivel
 * then turns that tier into amount text using a catalogue read fresh from ApuestasImportes. Saving
 * parses the whole change text before touching any row, so a malformed text throws before anything
 * is deleted or stored. It then deletes the rows of listed races that lost parts and writes each
 * group's rows.
 */
#include "pools/Apuestas.h"

#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Formato.h"
#include "app/datos/Registro.h"
#include "app/registros/Apuestas.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace vindaro::apuestas {

// The catalogue is read only up to kMaxTramos tiers, and sqlNivelMasAlto tests flags 1 to
// kMaxTramos. The build fails if that count differs from kNivelesApuesta.
static_assert(kMaxTramos == kNivelesApuesta, "a stake row holds one flag per tier");

namespace {

// Builds "SELECT CASE … END FROM tabla a WHERE condicion", so `condicion` must use the alias "a".
// A null result reads as tier 0.
int nivel(const QSqlDatabase& db, const QString& tabla, const QString& condicion, const QVariantList& valores) {
  const QVariant v = valor(db, QStringLiteral("SELECT ") + sqlNivelMasAlto(QStringLiteral("a")) +
                                   QStringLiteral(" FROM ") + tabla + QStringLiteral(" a WHERE ") + condicion,
                           valores);
  return v.isNull() ? 0 : v.toInt();
}

// Placeholder order must match valoresPaloma (date, race, ring number, year) and valoresSocio
// (date, race, club, code). "Año" is double-quoted so the non-ASCII column name is read as an
// identifier.
const QString kCondicionPaloma = QStringLiteral("a.Fecha = ? AND a.NConcurso = ? AND a.Paloma = ? AND a.\"Año\" = ?");
const QString kCondicionSocio = QStringLiteral("a.Fecha = ? AND a.NConcurso = ? AND a.Club = ? AND a.CodigoSocio = ?");

QVariantList valoresPaloma(const QDate& fecha, const QString& numero, const Anilla& anilla) {
  return {fechaIso(fecha), numero, anilla.numero, anilla.anio};
}
// Club and code are bound trimmed, the same way GuardarDatosApuestas stores them, so padded keys
// still match the stored rows.
QVariantList valoresSocio(const QDate& fecha, const QString& numero, const ClaveSocio& socio) {
  return {fechaIso(fecha), numero, socio.Club.trimmed(), socio.Codigo.trimmed()};
}

}  // namespace

// Whole units and remainder are split on the absolute value, and the sign is added back at the
// end. Example: 25000 gives "2" and remainder 5000, so "2,5". Example: 500 gives "0" and remainder
// "0500", trimmed to "05", so "0,05".
QString textoImporte(Importe importe) {
  const bool negativo = importe < 0;
  const Importe a = negativo ? -importe : importe;
  QString t = QString::number(a / kUnidad);
  Importe resto = a % kUnidad;
  if (resto != 0) {
    // Padding to four digits keeps the fraction's leading zeros before the trailing zeros are
    // chopped.
    QString decimales = QString::number(resto).rightJustified(4, u'0');
    while (decimales.endsWith(u'0')) decimales.chop(1);
    t += u',' + decimales;
  }
  return negativo ? u'-' + t : t;
}

// Up to twelve integer digits and four decimals; with no sign allowed, negatives are refused.
// "0,5" becomes 5000 and "2.25" becomes 22500. Twelve digits times 10000 still fits in int64.
std::optional<Importe> leerImporte(const QString& texto) {
  static const QRegularExpression re(QStringLiteral("^(\\d{1,12})(?:[,.](\\d{1,4}))?$"));
  const auto m = re.match(texto.trimmed());
  if (!m.hasMatch()) return std::nullopt;
  Importe v = m.captured(1).toLongLong() * kUnidad;
  // The decimals are right-padded, so "5" counts as 5000 ten-thousandths, not 5.
  if (m.hasCaptured(2)) v += m.captured(2).leftJustified(4, u'0').toLongLong();
  return v;
}

// Rounds to the nearest unit, so a REAL such as 2.25 whose product falls just short still gives
// 22500.
Importe importeDeReal(double valor) { return static_cast<Importe>(std::llround(valor * double(kUnidad))); }

// Example: 35000 is passed to formatear as 3.5 with the two-decimal pattern.
QString textoSubtotal(Importe importe) { return formatear(double(importe) / double(kUnidad), QStringLiteral("0.00")); }

// The first tier with exactly this amount wins. A tier read with no amount holds 0, so asking for
// 0 finds it.
int Catalogo::codigoDe(Importe importe) const {
  for (const Tramo& t : tramos)
    if (t.importe == importe) return t.codigo;
  return 0;
}

// A non-positive code means no stake and gives "". A positive code missing from the catalogue
// gives "0".
QString Catalogo::textoNivel(int codigo) const {
  if (codigo <= 0) return {};
  for (const Tramo& t : tramos)
    if (t.codigo == codigo) return textoImporte(t.importe);
  return QStringLiteral("0");
}

Catalogo leerCatalogo(const QSqlDatabase& db) {
  // A tier as stored: its amount may be empty or no number.
  struct TramoLeido {
    int codigo = 0;
    QVariant importe;
  };
  Catalogo c;
  for (const TramoLeido& f : leerFilas<TramoLeido>(db,
                                                   QStringLiteral("SELECT CodigoApuestaImporte, Importe FROM ApuestasImportes "
                                                                  "ORDER BY CodigoApuestaImporte LIMIT ?"),
                                                   {kMaxTramos},
                                                   {columna("CodigoApuestaImporte", &TramoLeido::codigo),
                                                    columnaTal("Importe", &TramoLeido::importe)})) {
    const int codigo = f.codigo;
    const QVariant& v = f.importe;
    // A tier counts as priced only when its value is non-null, non-blank and parses as a double.
    // Otherwise it is kept with amount 0.
    bool ok = !v.isNull() && !v.toString().trimmed().isEmpty();
    const double d = ok ? v.toDouble(&ok) : 0;
    // Only the first unpriced code is recorded, in code order.
    if (!ok && c.sinImporte == 0) c.sinImporte = codigo;
    c.tramos.push_back({codigo, ok ? importeDeReal(d) : 0});
  }
  return c;
}

// For alias "a" this yields CASE WHEN COALESCE(a."7",0)<>0 THEN 7 … WHEN COALESCE(a."1",0)<>0 THEN
// 1 ELSE 0 END. The test runs from 7 down, so flags 1 to 3 set give 3, and a NULL flag counts as
// unset.
QString sqlNivelMasAlto(const QString& alias) {
  QString s = QStringLiteral("CASE");
  for (int i = kMaxTramos; i >= 1; --i)
    s += QStringLiteral(" WHEN COALESCE(%1.\"%2\", 0) <> 0 THEN %2").arg(alias).arg(i);
  return s + QStringLiteral(" ELSE 0 END");
}

// Reads the whole catalogue on each call; an unknown code gives 0.
Importe BuscarImporteApuesta(const QSqlDatabase& db, int codigo) {
  for (const Tramo& t : leerCatalogo(db).tramos)
    if (t.codigo == codigo) return t.importe;
  return 0;
}

int BuscarCodigoImporteApuesta(const QSqlDatabase& db, Importe importe) { return leerCatalogo(db).codigoDe(importe); }

int nivelApuestaConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso, const Anilla& anilla) {
  return nivel(db, QStringLiteral("PaloSeriApuestas"), kCondicionPaloma,
               valoresPaloma(concurso.fecha, concurso.numero, anilla));
}

int nivelApuestaSerie(const QSqlDatabase& db, const ClaveConcurso& concurso, const ClaveSocio& socio) {
  return nivel(db, QStringLiteral("PaloSeriApuestasSeries"), kCondicionSocio,
               valoresSocio(concurso.fecha, concurso.numero, socio));
}

// Stored tier first, then its text from a freshly read catalogue: "" for no stake, "0" for a tier
// no longer listed.
QString ImporteApuestaConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso, const Anilla& anilla) {
  return leerCatalogo(db).textoNivel(nivelApuestaConcurso(db, concurso, anilla));
}

QString ImporteApuestaConcursoSerie(const QSqlDatabase& db, const ClaveConcurso& concurso, const ClaveSocio& socio) {
  return leerCatalogo(db).textoNivel(nivelApuestaSerie(db, concurso, socio));
}

// A pigeon amount takes precedence: race "03" with "0,5" gives "(03:C0,5)". The series flag only
// matters when there is no pigeon amount.
QString grupoVisible(const QString& numero, const QString& importePaloma, bool hayApuestaSerie) {
  if (!importePaloma.isEmpty()) return u'(' + numero + QStringLiteral(":C") + importePaloma + u')';
  if (hayApuestaSerie) return u'(' + numero + QStringLiteral(":)");
  return {};
}

QString CargarApuestaGrid(const QSqlDatabase& db, const ClaveConcurso& concurso, const Anilla& anilla,
                          const ClaveSocio& socio) {
  // The series tier is queried only when the pigeon has no stake, since otherwise it would not
  // change the group.
  const QString a = ImporteApuestaConcurso(db, concurso, anilla);
  return grupoVisible(concurso.numero, a, a.isEmpty() && nivelApuestaSerie(db, concurso, socio) != 0);
}

// The suffix is bound four times. When empty it matches every race. Otherwise the race number must
// be at least as long and end with it, ignoring case: "2" matches "12" and "02".
Consulta ConstruirConsultaConcursoSerieApuesta(const QString& sufijo, const QDate& fecha) {
  // The suffix is compared as text: "%" or "_" are no wildcards.
  return {QStringLiteral("SELECT Concurso.Numero, Concurso.TCampeonato, Concurso.PuntoSuelta, Serie.Codigo AS CodigoSerie "
                         "FROM Concurso JOIN Serie ON Concurso.Numero = Serie.Numero AND Concurso.Fecha = Serie.Fecha "
                         "WHERE (? = '' OR (length(Concurso.Numero) >= length(?) "
                         "AND substr(Concurso.Numero, length(Concurso.Numero) - length(?) + 1) = ? COLLATE NOCASE)) "
                         "AND Concurso.Fecha = ? AND COALESCE(Serie.Apuesta, 0) <> 0 "
                         "ORDER BY Concurso.Numero, Serie.Codigo"),
          {sufijo, sufijo, sufijo, sufijo, fechaIso(fecha)}};
}

std::vector<SerieApuesta> seriesApuesta(const QSqlDatabase& db, const QString& sufijo, const QDate& fecha) {
  const Consulta c = ConstruirConsultaConcursoSerieApuesta(sufijo, fecha);
  // The codes as stored: they are compared with the races' own.
  using S = SerieApuesta;
  return leerFilas<S>(db, c.sql, c.valores,
                      {columnaTal("Numero", &S::numero), columnaTal("TCampeonato", &S::tCampeonato),
                       columnaTal("PuntoSuelta", &S::puntoSuelta), columnaTal("CodigoSerie", &S::codigoSerie)});
}

// Walks the groups back to back; after trimming, each must start exactly at the previous ")".
// Example: "(01:C5-S2)(02:)" gives race 01 with pigeon 50000 and series 20000, then race 02 with
// no parts.
std::vector<GrupoApuesta> leerTextoApuestas(const QString& texto) {
  std::vector<GrupoApuesta> r;
  const QString t = texto.trimmed();
  qsizetype i = 0;
  while (i < t.size()) {
    const qsizetype fin = t.indexOf(u')', i);
    // The message quotes the whole text and the failing piece: up to its ")" or, when none
    // follows, the rest.
    const auto error = [&] {
      const QString trozo = fin < 0 ? t.mid(i) : t.mid(i, fin - i + 1);
      return ErrorBD(QStringLiteral("el texto de apuestas \"%1\" no es válido en \"%2\"; no se ha guardado ninguna "
                                    "apuesta.")
                         .arg(t, trozo));
    };
    if (t[i] != u'(' || fin < 0) throw error();
    // "(" race ":" body ")"; the body is "", "C"a, "S"a or "C"a"-S"a.
    const QString dentro = t.mid(i + 1, fin - i - 1);
    const qsizetype dosPuntos = dentro.indexOf(u':');
    if (dosPuntos < 0) throw error();
    GrupoApuesta g;
    g.numero = dentro.left(dosPuntos).trimmed();
    // A "(" in the race catches an unclosed group, as in "(01(02:C5)".
    if (g.numero.isEmpty() || g.numero.contains(u'(')) throw error();
    const QString cuerpo = dentro.mid(dosPuntos + 1);
    const auto importe = [&](const QString& s) {
      const auto v = leerImporte(s);
      // leerImporte trims its input, so this extra check refuses spaces around an amount such as
      // "C 5".
      if (!v || s.trimmed() != s) throw error();
      return *v;
    };
    if (cuerpo.startsWith(u'C')) {
      const qsizetype guion = cuerpo.indexOf(u'-');
      // With a hyphen, the pigeon amount lies between "C" and "-": "C5-S2" gives "5". The tail
      // must then start with "S".
      g.paloma = importe(guion < 0 ? cuerpo.mid(1) : cuerpo.mid(1, guion - 1));
      if (guion >= 0) {
        const QString serie = cuerpo.mid(guion + 1);
        if (!serie.startsWith(u'S')) throw error();
        g.serie = importe(serie.mid(1));
      }
    } else if (cuerpo.startsWith(u'S')) {
      g.serie = importe(cuerpo.mid(1));
    } else if (!cuerpo.isEmpty()) {
      throw error();
    }
    r.push_back(std::move(g));
    i = fin + 1;
  }
  return r;
}

void GuardarDatosApuestas(const QSqlDatabase& db, const CambioApuestas& cambio, const QDate& fecha,
                          const Anilla& anilla, const ClaveSocio& socio) {
  const QString texto = cambio.texto.trimmed();
  // A blank text changes nothing.
  if (texto.isEmpty()) return;
  const bool borrar = texto == kBorrar;
  // "BORRAR" yields no groups, so every listed race loses both rows. Any other text is parsed
  // here, before any deletion, so a parse error writes nothing.
  const std::vector<GrupoApuesta> grupos = borrar ? std::vector<GrupoApuesta>{} : leerTextoApuestas(texto);
  const Catalogo catalogo = leerCatalogo(db);

  const auto borrarPaloma = [&](const QString& numero) {
    tablaApuestasPaloma().borrar(db, valoresPaloma(fecha, numero, anilla));
  };
  const auto borrarSocio = [&](const QString& numero) {
    tablaApuestasSocio().borrar(db, valoresSocio(fecha, numero, socio));
  };

  // The listed races: what the panel showed for each.
  for (const CarreraListada& c : cambio.carreras) {
    const auto g = std::find_if(grupos.begin(), grupos.end(), [&](const GrupoApuesta& x) {
      return x.numero.compare(c.numero.trimmed(), Qt::CaseInsensitive) == 0;
    });
    const bool sinPartes = g == grupos.end() || (!g->paloma && !g->serie);
    // The pigeon row goes whenever the group has no "C" part. The member row goes only when there
    // are no parts at all, or when the race was listed with a series row and has no "S" part.
    if (sinPartes || !g->paloma) borrarPaloma(c.numero);
    if (sinPartes || (c.conSerie && !g->serie)) borrarSocio(c.numero);
  }

  for (const GrupoApuesta& g : grupos) {
    const ClaveConcurso concurso{fecha, g.numero};
    if (g.paloma)
      tablaApuestasPaloma().guardar(db, {concurso, anilla, nivelesHasta(catalogo.codigoDe(*g.paloma))});
    if (g.serie) {
      // A single space is stored when no pool series of the date has this exact race number. The
      // suffix query can also return longer numbers ending with it, so the exact comparison
      // filters them out; if several series match, the last one wins.
      QString codigoSerie = QStringLiteral(" ");
      for (const SerieApuesta& s : seriesApuesta(db, g.numero, fecha))
        if (s.numero.compare(g.numero, Qt::CaseInsensitive) == 0) codigoSerie = s.codigoSerie;
      tablaApuestasSocio().guardar(db, {concurso,
                                        {socio.Club.trimmed(), socio.Codigo.trimmed()},
                                        codigoSerie,
                                        nivelesHasta(catalogo.codigoDe(*g.serie))});
    }
  }
}

}  // namespace vindaro::apuestas
