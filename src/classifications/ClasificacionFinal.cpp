#include "ClasificacionFinal.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "registers/Campeonatos.h"
#include "registers/PuntosSuelta.h"

#include <QSqlQuery>

namespace vindaro::clasificaciones {

namespace {

QString marcas(qsizetype n) {
  QStringList m;
  for (qsizetype i = 0; i < n; ++i) m << QStringLiteral("?");
  return m.join(QStringLiteral(", "));
}

// "Apellidos, Nombre"; the name alone when the surname is blank.
QString nombreSocio(const QVariant& apellidos, const QVariant& nombre) {
  const QString a = apellidos.toString().trimmed();
  const QString n = nombre.toString().trimmed();
  if (apellidos.isNull() && nombre.isNull()) return QString();
  return a.isEmpty() ? n : a + QStringLiteral(", ") + n;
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

  if (f.edad == Edad::Adultas) c.sql += QStringLiteral(" AND COALESCE(ps.Pichon, 0) = 0");
  if (f.edad == Edad::Pichones) c.sql += QStringLiteral(" AND COALESCE(ps.Pichon, 0) <> 0");

  switch (f.modalidad) {
    case Modalidad::Designada: c.sql += QStringLiteral(" AND ps.Modalidad IN ('DE', 'SD')"); break;
    case Modalidad::Series: c.sql += QStringLiteral(" AND ps.Modalidad IN ('SE', 'SD')"); break;
    case Modalidad::SerieDesignada: c.sql += QStringLiteral(" AND ps.Modalidad IN ('DE', 'SD', 'SE')"); break;
    case Modalidad::General:
    case Modalidad::GralSerDes: break;  // every modality, "CO" and "FC" too
  }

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
  return formatear(static_cast<double>(f.coeficiente) / 1000000.0, QStringLiteral("#0.000000"));
}

QString textoAnilla(const FilaClasificacion& f) { return f.anilla.numero + QLatin1Char('-') + QString::number(f.anilla.anio); }

QString textoSexo(const FilaClasificacion& f) { return f.macho ? QStringLiteral("Macho") : QStringLiteral("Hembra"); }

Clasificacion calcularClasificacion(const QSqlDatabase& db, const FiltroClasificacion& f, TipoListado tipo,
                                    Valoracion v, TablaFilas tabla) {
  const bool nacional = tabla == TablaFilas::Nacional;
  if (nacional) v = Valoracion::Puntos;
  Clasificacion r{tipo, v, {}};

  // The summed pair of each row. Coefficients are stored with six
  // decimals: summed in millionths they add exactly.
  auto millon = [](const char* campo) {
    return QStringLiteral("CAST(ROUND(COALESCE(ps.%1, 0) * 1000000) AS INTEGER)").arg(QLatin1String(campo));
  };
  QString puntos, coeficiente;
  const Modalidad m = nacional ? Modalidad::General : f.modalidad;
  if (v == Valoracion::Kilometros) {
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

  const Condicion cond = construirClausulaWhere(f);
  const QString origen = nacional ? QStringLiteral("PaloseriClasificacionFinal") : QStringLiteral("PaloSeri");
  const QString desde = QStringLiteral(
                            " FROM %1 ps JOIN Paloma p ON p.NAnilla = ps.Paloma AND p.\"Año\" = ps.\"Año\""
                            " JOIN Concurso c ON c.Fecha = ps.Fecha AND c.Numero = ps.NConcurso WHERE ")
                            .arg(origen) +
                        cond.sql;
  QString sql;
  if (tipo == TipoListado::Socios) {
    sql = QStringLiteral(
              "SELECT g.TPuntos, g.Coeficiente, g.Club, g.Socio, s.Apellidos, s.Nombre FROM ("
              "SELECT SUM(%1) AS TPuntos, SUM(%2) AS Coeficiente, p.Club AS Club, p.Socio AS Socio")
              .arg(puntos, coeficiente) +
          desde +
          QStringLiteral(" GROUP BY p.Club, p.Socio) g LEFT JOIN Socio s ON s.Club = g.Club AND s.Codigo = g.Socio"
                         " ORDER BY g.TPuntos DESC, g.Coeficiente, g.Club, g.Socio");
  } else {
    // The owner, colour and sex are the same on every row of a pigeon.
    sql = QStringLiteral(
              "SELECT g.TPuntos, g.Coeficiente, g.Club, g.Socio, s.Apellidos, s.Nombre, g.Paloma, g.Anio, g.Color,"
              " g.Sexo FROM (SELECT SUM(%1) AS TPuntos, SUM(%2) AS Coeficiente, MIN(p.Club) AS Club,"
              " MIN(p.Socio) AS Socio, ps.Paloma AS Paloma, ps.\"Año\" AS Anio, MIN(p.Color) AS Color,"
              " MIN(p.Sexo) AS Sexo")
              .arg(puntos, coeficiente) +
          desde +
          QStringLiteral(" GROUP BY ps.Paloma, ps.\"Año\") g LEFT JOIN Socio s ON s.Club = g.Club AND s.Codigo = g.Socio"
                         " ORDER BY g.TPuntos DESC, g.Coeficiente, g.Paloma, g.Anio");
  }

  QSqlQuery q = ejecutar(db, sql, cond.valores);
  std::int64_t puesto = 0;
  while (q.next()) {
    FilaClasificacion fila;
    fila.puesto = ++puesto;
    fila.total = q.value(0).toLongLong();
    fila.coeficiente = v == Valoracion::Puntos ? q.value(1).toLongLong() : 0;
    fila.socio = {q.value(2).toString(), q.value(3).toString()};
    fila.nombre = nombreSocio(q.value(4), q.value(5));
    if (tipo == TipoListado::Palomas) {
      fila.anilla = {q.value(6).toString(), q.value(7).toInt()};
      fila.color = q.value(8).toString().trimmed();
      fila.macho = q.value(9).toLongLong() != 0;
    }
    r.filas.push_back(std::move(fila));
  }
  comprobarLectura(q);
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
