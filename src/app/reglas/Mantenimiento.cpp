#include "app/reglas/Mantenimiento.h"

#include "app/datos/Datos.h"

namespace vindaro {

namespace {

// Empties the tables in order, in one transaction. A table this database
// does not have (yet) holds nothing to delete. Rows a table keeps (a
// dependency refused their delete) are reported.
Conservadas vaciar(const QSqlDatabase& db, const QStringList& tablas) {
  Conservadas conservadas;
  Transaccion t(db);
  for (const QString& tabla : tablas) {
    const QVariant nombre =
        valor(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ? COLLATE NOCASE"),
              {tabla});
    if (!nombre.isValid()) continue;
    const QString id = ident(nombre.toString());
    try {
      Transaccion vaciado(db);
      ejecutar(db, QStringLiteral("DELETE FROM %1").arg(id));
      vaciado.confirmar();
    } catch (const ErrorBD& e) {
      if (e.unidadPerdida()) throw;
      // Deletes row by row, so that only the rows that are refused stay; a
      // lost transaction is no row's refusal and ends the command.
      for (const Fila& f : filas(db, QStringLiteral("SELECT rowid AS r FROM %1").arg(id))) {
        try {
          Transaccion borrado(db);
          ejecutar(db, QStringLiteral("DELETE FROM %1 WHERE rowid = ?").arg(id), {f.value(QStringLiteral("r"))});
          borrado.confirmar();
        } catch (const ErrorBD& e) {
          if (e.unidadPerdida()) throw;
        }
      }
    }
    const int quedan = valor(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(id)).toInt();
    if (quedan > 0)
      conservadas << QStringLiteral("%1: se han conservado %2 registros porque otros datos dependen de ellos.")
                         .arg(nombre.toString())
                         .arg(quedan);
  }
  t.confirmar();
  // The planner's figures of the emptied tables start over: what was
  // measured on a full season would mislead it on the next one. They are
  // not the command's result: the tables are emptied once the unit is
  // confirmed, and a refresh refused (another program began reading since,
  // and holds the database) leaves the old figures and the command done.
  try {
    ejecutar(db, QStringLiteral("ANALYZE"));
  } catch (const ErrorBD&) {
  }
  return conservadas;
}

}  // namespace

Conservadas BorrarRegistros(const QSqlDatabase& db) {
  return vaciar(db, {"CambioPaloma", "Campeonato", "Club", "Color", "Concurso", "PaloConc", "Paloma", "PaloSeri",
                     "Prensa", "PuntoSuelta", "Serie", "SerieAux", "Socio"});
}

Conservadas VaciarBaseDatos(const QSqlDatabase& db) {
  return vaciar(db, {"CambioPaloma", "Concurso", "ConcursoCesta", "Ejercicios", "Enceste", "Moneda", "NumeroPalomas",
                     "Paloconc", "Paloma", "PaloSeri", "PaloSeriApuestas", "PaloSeriApuestasResultados",
                     "PaloSeriApuestasSeries", "PaloSeriApuestasSeriesResultados", "PaloSeriAux", "PaloSeriAux2",
                     "Prensa", "Socio"});
}

Mensaje mensajeVaciado(const Conservadas& conservadas) {
  if (conservadas.isEmpty())
    return {TipoMensaje::Informacion, QString(), QStringLiteral("Vaciado Realizado con éxito.")};
  return {TipoMensaje::Aviso, QString(),
          QStringLiteral("El vaciado no se ha completado: las demás tablas se han vaciado, pero estas han conservado "
                         "registros:\n") +
              conservadas.join(u'\n')};
}

}  // namespace vindaro
