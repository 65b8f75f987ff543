/*
 * Rebuilds the national work table inside one transaction. recalcular reads the work table's
 * columns, selects the same columns from the filtered, placed "CO" rows of PaloSeri in date,
 * member and pigeon-number order, and inserts each row, possibly with new points and coefficient.
 * Because a member's pigeons of one date arrive together, the row kept in `anterior` is that
 * member's previous pigeon of the date. VelocidadesReferencia caches the zone reference speeds
 * that the first-pigeon method needs. CalcularClasificacionFinalPaloSeri wraps the whole rebuild
 * so that any ErrorBD reports the failing row.
 */
#include "RecalculoNacional.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/datos/Registro.h"

#include <QHash>
#include <QSqlQuery>
#include <algorithm>
#include <limits>

namespace vindaro::clasificaciones {

namespace {

const QString kTablaTrabajo = QStringLiteral("PaloseriClasificacionFinal");

// The speed of the best scoring general-only pigeon of a race whose owner's
// club lies in a zone, by series place and then speed; read once per race
// and zone.
class VelocidadesReferencia {
 public:
  explicit VelocidadesReferencia(const QSqlDatabase& db) : db_(db) {}

  std::optional<double> de(const QString& fecha, const QString& numero, const QString& zona) {
    // The 0x1F separator keeps date, number and zone from running together into another key. The
    // zone is uppercased only for the key; the query receives it as passed.
    const QString clave = fecha + QChar(0x1F) + numero + QChar(0x1F) + zona.toUpper();
    if (const auto i = cache_.constFind(clave); i != cache_.constEnd()) return *i;
    const QVariant v = valor(db_,
                             QStringLiteral("SELECT ps.Velocidad FROM PaloSeri ps"
                                            " JOIN Paloma p ON p.NAnilla = ps.Paloma AND p.\"Año\" = ps.\"Año\""
                                            " JOIN Club cl ON cl.Codigo = p.Club"
                                            " WHERE cl.Zona = ? AND ps.Modalidad = 'CO' AND ps.Puntos <> 0"
                                            " AND ps.Fecha = ? AND ps.NConcurso = ?"
                                            " ORDER BY ps.ClasS, ps.Velocidad DESC, ps.Paloma, ps.\"Año\" LIMIT 1"),
                             {zona, fecha, numero});
    // A race and zone with no such pigeon is cached as empty too, so it is not queried again.
    const std::optional<double> r = v.isValid() ? std::optional<double>(v.toDouble()) : std::nullopt;
    cache_.insert(clave, r);
    return r;
  }

 private:
  QSqlDatabase db_;
  QHash<QString, std::optional<double>> cache_;
};

// Rounds with redondearPar and clamps to the 16-bit range: 40000.4 becomes 32767 and -40000
// becomes -32768.
std::int64_t puntosEnteros(double puntos) {
  return std::clamp<std::int64_t>(redondearPar(puntos), std::numeric_limits<std::int16_t>::min(),
                                  std::numeric_limits<std::int16_t>::max());
}

void recalcular(const QSqlDatabase& db, const FiltroClasificacion& f, MetodoNacional metodo, int& escritas,
                Avance& avance) {
  // The copy follows the work table's own columns. Each one is selected from ps under the same
  // name and inserted in the same order, so every work-table column must also exist in PaloSeri.
  const std::vector<Columna> columnas = columnasDe(db, kTablaTrabajo);
  if (columnas.empty()) throw ErrorBD(QStringLiteral("No existe la tabla %1.").arg(kTablaTrabajo));
  QStringList lista, nombres, marcas;
  int iPuntos = -1, iCoef = -1, iModalidad = -1, iFecha = -1, iNConcurso = -1, iClas = -1, iVelocidad = -1,
      iDistancia = -1;
  for (int i = 0; i < static_cast<int>(columnas.size()); ++i) {
    const QString& n = columnas[static_cast<size_t>(i)].nombre;
    lista << QStringLiteral("ps.") + ident(n);
    nombres << ident(n);
    marcas << QStringLiteral("?");
    // Column names match case-insensitively, and all eight columns below must be present.
    auto es = [&](const char* c) { return n.compare(QLatin1String(c), Qt::CaseInsensitive) == 0; };
    if (es("Puntos")) iPuntos = i;
    if (es("CoeficienteDesempate")) iCoef = i;
    if (es("Modalidad")) iModalidad = i;
    if (es("Fecha")) iFecha = i;
    if (es("NConcurso")) iNConcurso = i;
    if (es("Clas")) iClas = i;
    if (es("Velocidad")) iVelocidad = i;
    if (es("Distancia")) iDistancia = i;
  }
  const int n = static_cast<int>(columnas.size());
  for (int i : {iPuntos, iCoef, iModalidad, iFecha, iNConcurso, iClas, iVelocidad, iDistancia})
    if (i < 0) throw ErrorBD(QStringLiteral("La tabla %1 no tiene los campos de PaloSeri.").arg(kTablaTrabajo));

  // Runs inside the caller's transaction, so the table is only ever emptied together with writing
  // the new rows.
  ejecutar(db, QStringLiteral("DELETE FROM %1").arg(kTablaTrabajo));

  // The filter's condition goes in as %2 with its values bound. After the n copied columns come,
  // in order: pigeon found, club, member, club found, zone and race total. The inner joins drop
  // rows missing from PaloConc or Concurso, and the ordering groups a member's pigeons of a date
  // by NPal.
  const Condicion cond = construirClausulaWhere(f);
  // The owner, his club's zone and the race's total come with each row.
  QSqlQuery q = ejecutar(
      db,
      QStringLiteral("SELECT %1, p.NAnilla IS NOT NULL, p.Club, p.Socio, cl.Codigo IS NOT NULL, cl.Zona, c.Total"
                     " FROM PaloSeri ps"
                     " JOIN PaloConc pc ON pc.Paloma = ps.Paloma AND pc.Fecha = ps.Fecha AND pc.\"Año\" = ps.\"Año\""
                     " JOIN Concurso c ON c.Fecha = ps.Fecha AND c.Numero = ps.NConcurso"
                     " LEFT JOIN Paloma p ON p.NAnilla = ps.Paloma AND p.\"Año\" = ps.\"Año\""
                     " LEFT JOIN Club cl ON cl.Codigo = p.Club"
                     " WHERE %2 AND ps.Modalidad = 'CO' AND COALESCE(ps.Clas, 0) <> 0"
                     " ORDER BY ps.Fecha, pc.Club, pc.Socio, ps.NPal, ps.NConcurso, ps.Paloma, ps.\"Año\"")
          .arg(lista.join(QStringLiteral(", ")), cond.sql),
      cond.valores);

  // One prepared insert is bound and run for each row.
  SentenciaRepetida escribir(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                                     .arg(kTablaTrabajo, nombres.join(QStringLiteral(", ")),
                                          marcas.join(QStringLiteral(", "))));

  VelocidadesReferencia referencias(db);
  struct Anterior {
    QString fecha, club, socio;
    double velocidad = 0, puntos = 0;
  };
  std::optional<Anterior> anterior;

  while (q.next()) {
    QVariantList valores;
    valores.reserve(n);
    for (int i = 0; i < n; ++i) {
      const QVariant v = q.value(i);
      // Empty values are replaced by the default of the work column's type before anything reads
      // them.
      valores << (esVacio(v) ? valorPorDefecto(columnas[static_cast<size_t>(i)].tipo) : v);
    }
    // A row whose pigeon is not in the register is copied as read and leaves `anterior` unchanged.
    const bool hayPaloma = q.value(n).toBool();
    if (hayPaloma) {
      const QString club = q.value(n + 1).toString();
      const QString socio = q.value(n + 2).toString();
      const std::optional<QString> zona =
          q.value(n + 3).toBool() ? std::optional<QString>(q.value(n + 4).toString()) : std::nullopt;
      // Only the date part, the first 10 characters, decides whether two rows share a race date.
      const QString fecha = valores[iFecha].toString().left(10);
      const double velocidad = valores[iVelocidad].toDouble();
      const double puntosLeidos = valores[iPuntos].toDouble();
      double puntos = puntosLeidos;

      const bool posterior = anterior && anterior->fecha == fecha && anterior->club == club && anterior->socio == socio;
      // Only a later pigeon of the same member and date that read 0 points is rescored. Its
      // coefficient is recomputed even when no new points come out.
      if (posterior && puntosLeidos == 0) {
        std::optional<double> nuevos;
        // Rule of three: previous 500 points at speed 1200, with this speed at 1140, give 475.
        // First-pigeon method: reference 1250 and speed 1140 give 912. With no zone, no reference
        // or a zero previous speed, the read 0 stays.
        if (anterior->velocidad != 0) {
          if (metodo == MetodoNacional::ReglaDeTres) {
            nuevos = anterior->puntos * velocidad / anterior->velocidad;
          } else if (zona) {
            const auto r = referencias.de(fecha, valores[iNConcurso].toString(), *zona);
            if (r && *r != 0) nuevos = 1000.0 * velocidad / *r;
          }
        }
        if (nuevos) {
          // The unrounded value is kept for `anterior`, so a chain of zero-point pigeons scales
          // from the previous computed points, not from the clamped integer.
          puntos = *nuevos;
          valores[iPuntos] = static_cast<qlonglong>(puntosEnteros(*nuevos));
        }
        const double total = static_cast<double>(q.value(n + 5).toLongLong());
        const double distancia = valores[iDistancia].toDouble();
        double coeficiente = 0;
        // Example: Clas 5, total 200 and distance 250000 give 5000 / (200 x 250) = 0.1, rounded to
        // 6 decimals. A zero total or distance leaves 0.
        if (total != 0 && distancia != 0)
          coeficiente = redondearLejos(valores[iClas].toDouble() * 1000.0 / (total * (distancia / 1000.0)), 6);
        valores[iCoef] = coeficiente;
      }
      anterior = Anterior{fecha, club, socio, velocidad, puntos};
    }
    // Every copied row is written as "CO", the modality the query already requires.
    valores[iModalidad] = QStringLiteral("CO");
    for (int i = 0; i < n; ++i) {
      const QVariant& v = valores[i];
      // Integers and booleans bind as 64-bit integers, doubles as doubles, and anything else as
      // text.
      switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
        case QMetaType::Bool: escribir.ligar(i, static_cast<long long>(v.toLongLong())); break;
        case QMetaType::Double: escribir.ligar(i, v.toDouble()); break;
        default: escribir.ligar(i, v.toString());
      }
    }
    escribir.ejecutar();
    // Reports progress every 4096 rows written.
    if (++escritas % 4096 == 0)
      avance.informar(QStringLiteral("Recalculando los concursos nacionales... (%1 filas)").arg(escritas));
  }
  comprobarLectura(q);
}

}  // namespace

int CalcularClasificacionFinalPaloSeri(const QSqlDatabase& db, const FiltroClasificacion& f, MetodoNacional metodo,
                                       Avance& avance) {
  // recalcular increments this as rows are written, so on failure escritas + 1 is the row that
  // failed. A failure before any row, such as a missing table, reports row 1.
  int escritas = 0;
  try {
    Transaccion t(db);
    recalcular(db, f, metodo, escritas, avance);
    // The transaction is confirmed only after the last row. An ErrorBD before this point leaves it
    // unconfirmed, and the rethrown error keeps the original error type.
    t.confirmar();
  } catch (const ErrorBD& e) {
    throw ErrorBD(QStringLiteral("No se ha podido rehacer la tabla de la clasificación nacional (fila %1): %2\n"
                                 "La tabla conserva su contenido anterior.")
                      .arg(escritas + 1)
                      .arg(e.texto()),
                  e.tipo());
  }
  return escritas;
}

}  // namespace vindaro::clasificaciones
