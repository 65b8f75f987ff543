/*
 * Computes the final standings of a period and supplies the texts and lists the standings screen
 * uses. construirClausulaWhere turns the filter into SQL with "?" marks and the values in the same
 * order. calcularClasificacion reads the period's rows once and sums points and tie-break
 * coefficients per pigeon. It then looks up each pigeon's owner, colour and sex and each member's
 * name, and either lists pigeons or merges them per member. It finally sorts and numbers the rows.
 * Other helpers format totals, coefficients and rings, list the national races of a period, and
 * build the championship and release-point entries whose prefixes the clause builder recognises.
 */
#include "ClasificacionFinal.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "registers/Campeonatos.h"
#include "registers/PuntosSuelta.h"

#include <QSqlQuery>
#include <algorithm>
#include <cstring>
#include <string_view>
#include <unordered_map>

namespace vindaro::clasificaciones {

namespace {

// Gives n comma-separated placeholders, e.g. n = 3 gives "?, ?, ?".
QString marcas(qsizetype n) {
  QStringList m;
  for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
  return m.join(QStringLiteral(", "));
}

// "Apellidos, Nombre"; the name alone when the surname is blank.
QString nombreSocio(const QVariant& apellidos, const QVariant& nombre) {
  const QString a = apellidos.toString().trimmed();
  const QString n = nombre.toString().trimmed();
  // Empty only when both fields are null. A non-null but blank surname gives the first name alone.
  if (apellidos.isNull() && nombre.isNull()) return QString();
  return a.isEmpty() ? n : a + QStringLiteral(", ") + n;
}

// A text as SQLite's NOCASE compares it: ASCII capitals made small.
QByteArray plegado(QByteArrayView t) {
  // Only bytes A–Z change. Bytes of multi-byte UTF-8 characters are left as they are.
  QByteArray r(t.data(), t.size());
  for (char& c : r)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  return r;
}

// Two pigeon keys by their folded ring alone (up to the separator).
int compararPlegado(const QByteArray& a, const QByteArray& b) {
  // Each key is the folded ring, a NUL, then the year's bytes. The view stops at the first NUL, so
  // the year is left to the caller's next comparison.
  const std::string_view x(a.constData(), static_cast<std::size_t>(a.indexOf('\0')));
  const std::string_view y(b.constData(), static_cast<std::size_t>(b.indexOf('\0')));
  return x.compare(y);
}

}  // namespace

std::optional<QStringList> tiposDeConcurso(const QString& texto) {
  if (texto == QLatin1String(" + FONDO + "))
    return QStringList{QStringLiteral("MEDIO FONDO"), QStringLiteral("FONDO"), QStringLiteral("GRAN FONDO")};
  if (texto == QLatin1String("VEL + M.FON")) return QStringList{QStringLiteral("MEDIO FONDO"), QStringLiteral("VELOCIDAD")};
  if (texto == QLatin1String("FON. + G. FON.")) return QStringList{QStringLiteral("FONDO"), QStringLiteral("GRAN FONDO")};
  const QString t = texto.trimmed();
  if (t.isEmpty() || t == QLatin1String("TODOS")) return std::nullopt;
  return QStringList{t};
}

Condicion construirClausulaWhere(const FiltroClasificacion& f) {
  Condicion c;
  // Every later condition appends its values in the same order as its "?" marks, since they are
  // bound by position.
  c.sql = QStringLiteral("ps.Fecha >= ? AND ps.Fecha <= ?");
  c.valores << f.desde.toString(Qt::ISODate) << f.hasta.toString(Qt::ISODate);

  // Championship: the three municipal zones together, or the code the
  // text begins with; the national championship counts Spanish rings only.
  const QString campeonato = f.campeonato;
  if (campeonato.left(12) == QLatin1String("03 + 04 + 05")) {
    c.sql += QStringLiteral(" AND ps.TCampeonato IN ('03', '04', '05')");
  } else if (!campeonato.isEmpty() && campeonato.left(2) != QLatin1String("00")) {
    c.sql += QStringLiteral(" AND ps.TCampeonato = ?");
    c.valores << campeonato.left(2);
  }
  if (campeonato.left(2) == QLatin1String("01")) c.sql += QStringLiteral(" AND ps.Paloma LIKE 'ESP%'");

  if (const auto tipos = tiposDeConcurso(f.tipoConcurso)) {
    c.sql += QStringLiteral(" AND ps.TConcurso IN (%1)").arg(marcas(tipos->size()));
    for (const QString& t : *tipos) c.valores << t;
  }

  if (!f.puntoSuelta.isEmpty() && f.puntoSuelta.left(3) != QLatin1String("000")) {
    c.sql += QStringLiteral(" AND c.PuntoSuelta = ?");
    c.valores << f.puntoSuelta.left(3);
  }

  // A NULL Pichon counts as 0, so such rows are adults.
  if (f.edad == Edad::Adultas) c.sql += QStringLiteral(" AND COALESCE(ps.Pichon, 0) = 0");
  if (f.edad == Edad::Pichones) c.sql += QStringLiteral(" AND COALESCE(ps.Pichon, 0) <> 0");

  // 'SD' rows count for both Designada and Series. SerieDesignada accepts all three codes.
  switch (f.modalidad) {
    case Modalidad::Designada: c.sql += QStringLiteral(" AND ps.Modalidad IN ('DE', 'SD')"); break;
    case Modalidad::Series: c.sql += QStringLiteral(" AND ps.Modalidad IN ('SE', 'SD')"); break;
    case Modalidad::SerieDesignada: c.sql += QStringLiteral(" AND ps.Modalidad IN ('DE', 'SD', 'SE')"); break;
    case Modalidad::General:
    case Modalidad::GralSerDes: break;  // every modality, "CO" and "FC" too
  }

  // Each race adds one alternative and two values; e.g. two races give "(… OR …)" and four more
  // values.
  if (!f.concursos.empty()) {
    QStringList alternativas;
    for (const ClaveConcurso& k : f.concursos) {
      alternativas << QStringLiteral("(ps.Fecha = ? AND ps.NConcurso = ?)");
      c.valores << k.fechaIso() << k.numero.trimmed();
    }
    c.sql += QStringLiteral(" AND (%1)").arg(alternativas.join(QStringLiteral(" OR ")));
  }
  return c;
}

QString tituloModalidad(Modalidad m) {
  switch (m) {
    case Modalidad::Designada: return QStringLiteral("DESIGNADA");
    case Modalidad::Series: return QStringLiteral("SERIES");
    case Modalidad::General: return QStringLiteral("GENERAL");
    case Modalidad::SerieDesignada: return QStringLiteral("SERIE+DESIGNADA");
    case Modalidad::GralSerDes: return QStringLiteral("GRAL+SER+DES");
  }
  return QString();
}

QString textoTotal(const FilaClasificacion& f, Valoracion v) {
  if (v == Valoracion::Puntos) return QString::number(f.total);
  // Whole metres as kilometres: the decimals needed, at most three.
  QString t = formatear(static_cast<double>(f.total) / 1000.0, QStringLiteral("0.000"));
  while (t.endsWith(QLatin1Char('0'))) t.chop(1);
  if (t.endsWith(QLatin1Char(','))) t.chop(1);
  return t;
}

QString textoCoeficiente(const FilaClasificacion& f) {
  // Coefficients are held in millionths, e.g. 1234567 is shown as 1.234567.
  return formatear(static_cast<double>(f.coeficiente) / 1000000.0, QStringLiteral("#0.000000"));
}

QString textoAnilla(const FilaClasificacion& f) { return f.anilla.numero + QLatin1Char('-') + QString::number(f.anilla.anio); }

QString textoSexo(const FilaClasificacion& f) { return f.macho ? QStringLiteral("Macho") : QStringLiteral("Hembra"); }

Clasificacion calcularClasificacion(const QSqlDatabase& db, const FiltroClasificacion& f, TipoListado tipo,
                                    Valoracion v, TablaFilas tabla) {
  const bool nacional = tabla == TablaFilas::Nacional;
  // National standings are always scored by points, and by the General columns at the next step.
  if (nacional) v = Valoracion::Puntos;
  Clasificacion r{tipo, v, {}};

  // The summed pair of each row. Coefficients are stored with six
  // decimals: summed in millionths they add exactly.
  auto millon = [](const char* campo) {
    // ROUND before CAST keeps a stored 0.000001 that multiplies to 0.9999… at 1, where a bare CAST
    // would truncate it to 0.
    return QStringLiteral("CAST(ROUND(COALESCE(ps.%1, 0) * 1000000) AS INTEGER)").arg(QLatin1String(campo));
  };
  QString puntos, coeficiente;
  const Modalidad m = nacional ? Modalidad::General : f.modalidad;
  if (v == Valoracion::Kilometros) {
    // Kilometre standings sum distances and use a constant zero coefficient, so ties fall through
    // to the key order.
    puntos = QStringLiteral("COALESCE(ps.Distancia, 0)");
    coeficiente = QStringLiteral("0");
  } else {
    switch (m) {
      case Modalidad::Designada:
        puntos = QStringLiteral("COALESCE(ps.PuntosD, 0)");
        coeficiente = millon("CoeficienteDesempateD");
        break;
      case Modalidad::Series:
        puntos = QStringLiteral("COALESCE(ps.PuntosS, 0)");
        coeficiente = millon("CoeficienteDesempateS");
        break;
      case Modalidad::General:
        puntos = QStringLiteral("COALESCE(ps.Puntos, 0)");
        coeficiente = millon("CoeficienteDesempate");
        break;
      case Modalidad::SerieDesignada:
        // The combined modalities add the per-modality points and coefficients column by column
        // within each row.
        puntos = QStringLiteral("COALESCE(ps.PuntosS, 0) + COALESCE(ps.PuntosD, 0)");
        coeficiente = millon("CoeficienteDesempateS") + QStringLiteral(" + ") + millon("CoeficienteDesempateD");
        break;
      case Modalidad::GralSerDes:
        puntos = QStringLiteral("COALESCE(ps.PuntosS, 0) + COALESCE(ps.PuntosD, 0) + COALESCE(ps.Puntos, 0)");
        coeficiente = millon("CoeficienteDesempateS") + QStringLiteral(" + ") + millon("CoeficienteDesempateD") +
                      QStringLiteral(" + ") + millon("CoeficienteDesempate");
        break;
    }
  }

  // The period's rows are read once, each looking its race up, and summed
  // per pigeon as they come; each pigeon is then looked up once for its
  // owner, colour and sex (a pigeon missing from the register drops out),
  // and each member once for his name. Pigeons and members are told apart
  // as SQLite's NOCASE tells them: ASCII letters folded.
  const Condicion cond = construirClausulaWhere(f);
  // The national run reads a table with the same columns in place of PaloSeri.
  const QString origen = nacional ? QStringLiteral("PaloseriClasificacionFinal") : QStringLiteral("PaloSeri");
  // In SQLite, CROSS JOIN keeps the written join order. As an inner join, rows with no matching
  // race drop out, and the race is needed for c.PuntoSuelta in the filter.
  SentenciaRepetida q(db, QStringLiteral("SELECT ps.Paloma, ps.\"Año\", %1, %2 FROM %3 ps CROSS JOIN Concurso c"
                                         " ON c.Fecha = ps.Fecha AND c.Numero = ps.NConcurso WHERE ")
                              .arg(puntos, coeficiente, origen) +
                              cond.sql);
  for (int i = 0; i < cond.valores.size(); ++i) q.ligar(i, cond.valores[i]);

  struct Suma {
    QByteArray clave;  // the ring folded, then the year
    QString anilla;
    int anio = 0;
    std::int64_t total = 0, coeficiente = 0;
  };
  std::vector<Suma> palomas;
  std::unordered_map<QByteArray, std::size_t> indice;
  QByteArray clave;
  while (q.siguiente()) {
    // The key is the folded ring, a NUL and the year's bytes; e.g. "ESP1234" with year 2020 gives
    // "esp1234", NUL, then 8 bytes.
    const long long anio = q.entero(1);
    // The key is built in one buffer kept across rows: no allocation for a
    // pigeon already seen.
    const QByteArrayView anilla = q.utf8(0);
    clave.resize(anilla.size() + 1 + static_cast<qsizetype>(sizeof anio));
    char* k = clave.data();
    for (char c : anilla) *k++ = (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c;
    *k++ = '\0';
    std::memcpy(k, &anio, sizeof anio);
    // The buffer is copied into the map only for a new pigeon. Pigeons keep the order in which
    // they were first seen.
    const auto [it, nueva] = indice.try_emplace(clave, palomas.size());
    // The first row's unfolded ring is kept, both for display and for the register lookup.
    if (nueva) palomas.push_back({clave, q.texto(0), static_cast<int>(anio), 0, 0});
    Suma& p = palomas[it->second];
    p.total += q.entero(2);
    p.coeficiente += q.entero(3);
  }

  SentenciaRepetida paloma(db, QStringLiteral("SELECT Club, Socio, Color, Sexo FROM Paloma WHERE NAnilla = ? AND "
                                              "\"Año\" = ?"));
  SentenciaRepetida socio(db, QStringLiteral("SELECT Apellidos, Nombre FROM Socio WHERE Club = ? AND Codigo = ?"));
  // A register that cannot be read fails the standings also when the
  // period has no rows: the lookups are run once with nothing bound.
  for (SentenciaRepetida* s : {&paloma, &socio})
    while (s->siguiente()) {
    }
  // A member's key: club and code folded; a missing one apart from an
  // empty one, as SQLite groups NULLs.
  auto claveSocio = [](const SentenciaRepetida& s, int columna) {
    QByteArray k;
    for (int c : {columna, columna + 1}) {
      const QByteArrayView t = s.utf8(c);
      k += t.isNull() ? QByteArray("\1") : QByteArray("\2") + plegado(t);
      k += '\0';
    }
    return k;
  };
  std::unordered_map<QByteArray, QString> nombres;
  // Each member is looked up once. One not found caches an empty name. Extra rows are drained so
  // the statement can be bound again. References into an unordered_map stay valid across
  // rehashing.
  auto nombreDe = [&](const QByteArray& k, const ClaveSocio& s) -> const QString& {
    auto [it, nuevo] = nombres.try_emplace(k);
    if (nuevo) {
      socio.ligar(0, s.Club);
      socio.ligar(1, s.Codigo);
      if (socio.siguiente()) {
        it->second = nombreSocio(socio.valor(0), socio.valor(1));
        while (socio.siguiente()) {
        }
      }
    }
    return it->second;
  };

  struct Puesto {
    FilaClasificacion fila;
    QByteArray clave;  // pigeons: the ring folded and the year; members: club and code folded
  };
  std::vector<Puesto> puestos;
  std::unordered_map<QByteArray, std::size_t> socios;
  for (Suma& s : palomas) {
    paloma.ligar(0, s.anilla);
    paloma.ligar(1, static_cast<long long>(s.anio));
    // A pigeon missing from the register is skipped. Only its first register row is used, and the
    // rest are drained below.
    if (!paloma.siguiente()) continue;
    const QByteArray kSocio = claveSocio(paloma, 0);
    const ClaveSocio dueno{paloma.texto(0), paloma.texto(1)};
    if (tipo == TipoListado::Palomas) {
      FilaClasificacion fila;
      fila.total = s.total;
      fila.coeficiente = s.coeficiente;
      fila.socio = dueno;
      fila.anilla = {s.anilla, s.anio};
      fila.color = paloma.texto(2).trimmed();
      fila.macho = paloma.entero(3) != 0;
      fila.nombre = nombreDe(kSocio, dueno);
      // The pigeon's key is moved out, since the sums are not read again.
      puestos.push_back({std::move(fila), std::move(s.clave)});
    } else {
      // Members are merged by their folded key in the order first met. Names are filled once per
      // member after the loop.
      const auto [it, nuevo] = socios.try_emplace(kSocio, puestos.size());
      if (nuevo) {
        FilaClasificacion fila;
        fila.socio = dueno;
        puestos.push_back({std::move(fila), kSocio});
      }
      puestos[it->second].fila.total += s.total;
      puestos[it->second].fila.coeficiente += s.coeficiente;
    }
    while (paloma.siguiente()) {
    }
  }
  if (tipo == TipoListado::Socios)
    for (Puesto& p : puestos) p.fila.nombre = nombreDe(p.clave, p.fila.socio);

  // Most points first, then the smaller coefficient, then the key: club and
  // code, or ring and year (the year compared as a number).
  std::sort(puestos.begin(), puestos.end(), [tipo](const Puesto& a, const Puesto& b) {
    if (a.fila.total != b.fila.total) return a.fila.total > b.fila.total;
    if (a.fila.coeficiente != b.fila.coeficiente) return a.fila.coeficiente < b.fila.coeficiente;
    // Member keys compare byte by byte over club then code, the \1 marker of a missing part
    // sorting before any present one.
    if (tipo == TipoListado::Socios) return a.clave < b.clave;
    if (const int c = compararPlegado(a.clave, b.clave)) return c < 0;
    // With equal rings, e.g. "ESP1" 2019 and 2020, the earlier year comes first.
    return a.fila.anilla.anio < b.fila.anilla.anio;
  });
  r.filas.reserve(puestos.size());
  std::int64_t puesto = 0;
  for (Puesto& p : puestos) {
    // Positions run 1, 2, 3…, and tied rows still get distinct positions in sorted order.
    p.fila.puesto = ++puesto;
    // Kilometre lists show no coefficient.
    if (v != Valoracion::Puntos) p.fila.coeficiente = 0;
    r.filas.push_back(std::move(p.fila));
  }
  return r;
}

std::vector<ConcursoNacional> concursosNacionales(const QSqlDatabase& db, const QDate& desde, const QDate& hasta,
                                                  const QString& tipoConcurso) {
  QString sql = QStringLiteral(
      "SELECT Fecha, Numero, Nombre FROM Concurso WHERE Fecha >= ? AND Fecha <= ? AND TCampeonato = '01'");
  QVariantList valores{desde.toString(Qt::ISODate), hasta.toString(Qt::ISODate)};
  if (!tipoConcurso.contains(QLatin1String("TODOS")))
    if (const auto tipos = tiposDeConcurso(tipoConcurso)) {
      sql += QStringLiteral(" AND TConcurso IN (%1)").arg(marcas(tipos->size()));
      for (const QString& t : *tipos) valores << t;
    }
  sql += QStringLiteral(" ORDER BY Fecha, Numero");
  std::vector<ConcursoNacional> r;
  QSqlQuery q = ejecutar(db, sql, valores);
  while (q.next())
    r.push_back({{QDate::fromString(q.value(0).toString().left(10), Qt::ISODate), q.value(1).toString()},
                 q.value(2).toString().trimmed(),
                 true});
  comprobarLectura(q);
  return r;
}

const Tabla<FilaClasificacionFinal>& tablaClasificacionFinal() {
  using F = FilaClasificacionFinal;
  static const Tabla<F> t(QStringLiteral("ClasificacionFinal"), {QStringLiteral("Club"), QStringLiteral("Socio")},
                          {columna("Club", &F::Club), columna("Socio", &F::Socio)});
  return t;
}

QStringList entradasCampeonato(const QSqlDatabase& db) {
  QStringList r{QStringLiteral("00-TODOS")};
  const auto& campeonatos = registros::tablaCampeonatos(registros::columnasCampeonato(db));
  for (const registros::TipoCampeonato& c : campeonatos.leerDonde(db, {}))
    r << c.Codigo + QLatin1Char('-') + c.Campeonato;
  if (r.size() > 1) r << QStringLiteral("03 + 04 + 05 MUNICIPAL");
  return r;
}

QStringList entradasPuntoSuelta(const QSqlDatabase& db) {
  QStringList r{QStringLiteral("000-TODOS")};
  for (const registros::PuntoSuelta& p : registros::tablaPuntosSuelta().leerDonde(db, {}))
    r << p.Codigo + QLatin1Char('-') + p.Nombre;
  return r;
}

}  // namespace vindaro::clasificaciones
