#include "MantenimientoConcursos.h"
#include "Clubes.h"
#include "Concursos.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Formato.h"
#include "app/reglas/NumeroPalomas.h"
#include "app/datos/Registro.h"

#include <QDate>
#include <QSet>
#include <QStringList>

namespace vindaro {

namespace {

using registros::Concurso;
using registros::tablaConcursos;

const QString kAtencion = QStringLiteral("Atención");

// Clubs without a zone, and clubs the register lacks, named in the zone
// filter's warning (each list up to this many), the rest only counted.
constexpr qsizetype kClubesNombrados = 20;

// An entry's closing time as stored, with the row that holds it.
struct CierreEntrada {
  QVariant Fila;
  QString HCierre;
};

// A typed date as the tables hold it; empty when it is no date.
QString fechaTecleada(const QString& texto) { return fechaIso(fechaDesdeTexto(texto.trimmed())); }

bool existe(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  return valor(db, sql, valores).isValid();
}

// A pigeon of an entry or a series row, its ring and year as stored.
struct PalomaLeida {
  QVariant Paloma, Anio;
};
std::vector<PalomaLeida> palomasLeidas(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  return leerFilas<PalomaLeida>(db, sql, valores,
                                {columnaTal("Paloma", &PalomaLeida::Paloma), columnaTal("Año", &PalomaLeida::Anio)});
}

// Pigeons named in a message, the rest only counted.
constexpr qsizetype kPalomasNombradas = 20;

}  // namespace

// ---- Closing-time update and race-type copy ---------------------------------

std::optional<Mensaje> actualizarHorasCierreTipos(const QSqlDatabase& db, bool horas, bool tipos) {
  if (!horas && !tipos)
    return Mensaje{TipoMensaje::Informacion, kAtencion,
                   QStringLiteral("No ha seleccionado ninguna de las opciones por lo que los datos no han sido "
                                  "actualizados.")};
  const std::vector<Concurso> concursos = tablaConcursos().leerDonde(db, {});
  if (concursos.empty()) return std::nullopt;

  QStringList saltados;
  // Both steps are one unit: a failed race-type copy leaves the closing
  // times as they were.
  Transaccion t(db);
  if (horas) {
    for (const Concurso& c : concursos) {
      const QString fecha = fechaIso(c.Fecha);
      const QString cierre = c.HCierre.trimmed();
      const auto segundos = segundosDelDia(cierre);
      // Only the hours and minutes count; the bounds must fall inside the
      // day, so a race without a closing time (empty or midnight) has none.
      const int minutos = segundos ? static_cast<int>(*segundos / 60) : 0;
      if (!segundos || minutos < 30 || minutos >= 23 * 60 + 30) {
        saltados << QStringLiteral("    %1  nº %2  (%3)")
                        .arg(isoATexto(fecha), c.Numero,
                             cierre.isEmpty() ? kHoraVacia : cierre);
        continue;
      }
      // Each entry's closing time is read as every reader reads it, whatever
      // form stored it ("9:05", a fraction, a date before it), and written
      // back as "hh:mm:ss". An entry without a closing time (empty or
      // midnight) or with a text that holds none is left alone.
      const std::int64_t desde = (minutos - 30) * 60;
      const std::int64_t hasta = (minutos + 30) * 60;
      for (const CierreEntrada& e :
           leerFilas<CierreEntrada>(db, QStringLiteral("SELECT rowid AS Fila, HCierre FROM PaloConc WHERE Fecha = ?"),
                                    {fecha},
                                    {columnaTal("Fila", &CierreEntrada::Fila),
                                     columnaTal("HCierre", &CierreEntrada::HCierre)})) {
        const auto hora = segundosDelDia(e.HCierre);
        if (!hora || esHoraVacia(e.HCierre, hora) || (*hora >= desde && *hora <= hasta)) continue;
        const std::int64_t nueva = *hora < desde ? *hora + 3600 : *hora - 3600;
        ejecutar(db, QStringLiteral("UPDATE PaloConc SET HCierre = ? WHERE rowid = ?"),
                 {horaDesdeSegundos(nueva), e.Fila});
      }
    }
  }
  if (tipos) {
    for (const Concurso& c : concursos)
      ejecutar(db, QStringLiteral("UPDATE PaloSeri SET TCampeonato = ?, TConcurso = ? WHERE Fecha = ? AND NConcurso = ?"),
               {tablaConcursos().valor(c, QStringLiteral("TCampeonato")),
                tablaConcursos().valor(c, QStringLiteral("TConcurso")), fechaIso(c.Fecha), c.Numero});
  }
  t.confirmar();
  QString texto = QStringLiteral("Proceso finalizado.");
  if (!saltados.isEmpty())
    texto += QStringLiteral(
                 "\n\nNo se han actualizado las horas de cierre de estos concursos, que no tienen hora de cierre "
                 "o cierran antes de las 00:30 o desde las 23:30:\n") +
             saltados.join('\n');
  return Mensaje{TipoMensaje::Informacion, kAtencion, texto};
}

// ---- Zone filter ---------------------------------------------------------------

Mensaje filtrarZonas(const QSqlDatabase& db, const QString& fechaTexto) {
  const QString fecha = fechaTecleada(fechaTexto);
  if (fecha.isEmpty())
    return {TipoMensaje::Informacion, kTituloMensajes,
            QStringLiteral("El proceso se ha cancelado por una de estas razones: \r\n"
                           "     * Se ha añadido un valor incorrecto.\r\n"
                           "     * El usuario ha cancelado el proceso.")};
  // Each municipal row with its pigeon's club and that club's zone; a row
  // whose pigeon or owner is missing is not read and stays. A club the
  // club register lacks comes with no register code (NULL).
  struct FilaZona {
    QVariant NConcurso, Paloma, Anio, ClubRegistrado;
    QString TCampeonato, Club, Nombre, Zona;
  };
  using Z = FilaZona;
  const std::vector<FilaZona> filasZona = leerFilas<FilaZona>(
      db,
      QStringLiteral("SELECT s.NConcurso, s.Paloma, s.\"Año\", s.TCampeonato, p.Club, c.Codigo AS ClubRegistrado, "
                     "c.Nombre, c.Zona "
                     "FROM PaloSeri s "
                     "JOIN Paloma p ON p.NAnilla = s.Paloma AND p.\"Año\" = s.\"Año\" "
                     "JOIN Socio so ON so.Club = p.Club AND so.Codigo = p.Socio "
                     "LEFT JOIN Club c ON c.Codigo = p.Club "
                     "WHERE s.Fecha = ? AND s.TCampeonato IN ('03', '04', '05') "
                     "ORDER BY s.NConcurso, s.Paloma, s.\"Año\""),
      {fecha},
      {columnaTal("NConcurso", &Z::NConcurso), columnaTal("Paloma", &Z::Paloma), columnaTal("Año", &Z::Anio),
       columna("TCampeonato", &Z::TCampeonato), columna("Club", &Z::Club),
       columnaTal("ClubRegistrado", &Z::ClubRegistrado), columna("Nombre", &Z::Nombre), columna("Zona", &Z::Zona)});
  // The clubs without a zone and those the club register lacks, each with
  // its pigeons (ring and year), left as they were.
  QStringList sinZona, sinRegistro;
  QSet<QString> sinCambiar, sinCambiarSinRegistro;
  Transaccion t(db);
  for (const FilaZona& f : filasZona) {
    if (f.ClubRegistrado.isNull()) {
      const QString club = f.Club.trimmed();
      if (!sinRegistro.contains(club)) sinRegistro << club;
      sinCambiarSinRegistro.insert(f.Paloma.toString() + u'-' + f.Anio.toString());
      continue;
    }
    const QString codigo = registros::campeonatoDeZona(f.Zona);
    if (codigo.isEmpty()) {
      const QString club = QStringLiteral("%1  %2").arg(f.Club, f.Nombre.trimmed());
      if (!sinZona.contains(club)) sinZona << club;
      sinCambiar.insert(f.Paloma.toString() + u'-' + f.Anio.toString());
      continue;
    }
    if (f.TCampeonato == codigo) continue;
    ejecutar(db,
             QStringLiteral("DELETE FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? AND Paloma = ? AND \"Año\" = ?"),
             {fecha, f.NConcurso, f.Paloma, f.Anio});
  }
  ActualizarNumeroPalomasConcursos(db, fecha);
  t.confirmar();
  if (sinZona.isEmpty() && sinRegistro.isEmpty())
    return {TipoMensaje::Informacion, kTituloAviso, QStringLiteral("Traspaso realizado.")};
  // Done in part: one warning, no success said, what was left counted by
  // why and its clubs named.
  QStringList partes{QStringLiteral("Traspaso realizado en parte.")};
  if (!sinZona.isEmpty())
    partes << QStringLiteral("Palomas que siguen en todos los campeonatos municipales porque su club no tiene zona "
                             "NORTE, CENTRO o SUR: %1.\n")
                      .arg(sinCambiar.size()) +
                  listaEnMensaje(QStringLiteral("Clubes sin zona: %1").arg(sinZona.size()), sinZona, kClubesNombrados);
  if (!sinRegistro.isEmpty())
    partes << QStringLiteral("Palomas que siguen en todos los campeonatos municipales porque su club no está en el "
                             "registro de clubes: %1.\n")
                      .arg(sinCambiarSinRegistro.size()) +
                  listaEnMensaje(QStringLiteral("Clubes que no están en el registro: %1").arg(sinRegistro.size()),
                                 sinRegistro, kClubesNombrados);
  return {TipoMensaje::Aviso, kTituloAviso, partes.join(u'\n')};
}

// ---- Clearing of points ----------------------------------------------------------

std::optional<Mensaje> limpiarPuntos(const QSqlDatabase& db) {
  try {
    Transaccion t(db);
    ejecutar(db, QStringLiteral("UPDATE PaloSeri SET Clas = 0, Puntos = 0, ClasD = 0, PuntosD = 0, ClasS = 0, "
                                "PuntosS = 0"));
    t.confirmar();
  } catch (const ErrorBD& e) {
    return Mensaje{TipoMensaje::Critico, kTituloAviso,
                   QStringLiteral("No se han podido inicializar los puntos; no se ha cambiado nada.\n") + e.texto()};
  }
  return std::nullopt;
}

// ---- Moving a club's entries ---------------------------------------------------------

QString preguntaTraspaso(int paso) {
  switch (paso) {
    case 0: return QStringLiteral("Introduzca la fecha del concurso origen :");
    case 1: return QStringLiteral("Introduzca el nº de concurso del concurso origen :");
    case 2: return QStringLiteral("Introduzca el códgio del club a traspasar :");
    case 3: return QStringLiteral("Introduzca la fecha del concurso destino :");
    default: return QStringLiteral("Introduzca el nº de concurso del concurso destino :");
  }
}

std::optional<Mensaje> comprobarTraspaso(const QSqlDatabase& db, const PeticionTraspaso& p, int pasos) {
  auto rechazo = [](const QString& texto) { return Mensaje{TipoMensaje::Aviso, kTituloAviso, texto}; };
  const QString fechaMal = QStringLiteral("La fecha introducida no es correcta.");
  const QString sinConcurso = QStringLiteral("No se ha encontrado ningun concurso con esa fecha y numero.");
  auto hayConcurso = [&](const QString& fecha, const QString& numero) {
    return existe(db, QStringLiteral("SELECT 1 FROM Concurso WHERE Fecha = ? AND Numero = ?"),
                  {fechaTecleada(fecha), numero.trimmed()});
  };
  if (pasos >= 1 && fechaTecleada(p.fechaOrigen).isEmpty()) return rechazo(fechaMal);
  if (pasos >= 2 && !hayConcurso(p.fechaOrigen, p.numeroOrigen)) return rechazo(sinConcurso);
  if (pasos >= 3 && !existe(db, QStringLiteral("SELECT 1 FROM Club WHERE Codigo = ?"), {p.club.trimmed()}))
    return rechazo(QStringLiteral("El club introducido no existe."));
  if (pasos >= 4 && fechaTecleada(p.fechaDestino).isEmpty()) return rechazo(fechaMal);
  if (pasos >= 5 && !hayConcurso(p.fechaDestino, p.numeroDestino)) return rechazo(sinConcurso);
  return std::nullopt;
}

Mensaje traspasarConcurso(const QSqlDatabase& db, const PeticionTraspaso& p) {
  if (auto m = comprobarTraspaso(db, p)) return *m;
  const QString origen = fechaTecleada(p.fechaOrigen), destino = fechaTecleada(p.fechaDestino);
  const QString nOrigen = p.numeroOrigen.trimmed(), nDestino = p.numeroDestino.trimmed();
  const QString club = p.club.trimmed();
  const bool mismoConcurso = origen == destino && nOrigen == nDestino;
  // The club's pigeons already in the destination race: not moved, they
  // stay in the origin race as well ("ring-year").
  QStringList yaEnDestino;
  int traspasadas = 0;
  try {
    Transaccion t(db);
    // The destination race exists (checked above).
    const Concurso carrera = tablaConcursos().leer(db, {destino, nDestino}).value_or(Concurso{});

    // The club's pigeons in the origin race go to the destination race,
    // unless they are there already.
    const std::vector<PalomaLeida> enOrigen =
        palomasLeidas(db,
                      QStringLiteral("SELECT s.Paloma, s.\"Año\" FROM PaloSeri s "
                                     "JOIN Paloma p ON p.NAnilla = s.Paloma AND p.\"Año\" = s.\"Año\" "
                                     "WHERE p.Club = ? AND s.Fecha = ? AND s.NConcurso = ? "
                                     "ORDER BY s.Paloma, s.\"Año\""),
                      {club, origen, nOrigen});
    for (const PalomaLeida& f : enOrigen) {
      const QVariant &paloma = f.Paloma, &anio = f.Anio;
      if (existe(db, QStringLiteral("SELECT 1 FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? AND Paloma = ? AND \"Año\" = ?"),
                 {destino, nDestino, paloma, anio})) {
        // The same race as origin and destination leaves nothing behind.
        if (!mismoConcurso) yaEnDestino << paloma.toString() + u'-' + anio.toString();
        continue;
      }
      ++traspasadas;
      ejecutar(db,
               QStringLiteral("UPDATE PaloSeri SET Fecha = ?, NConcurso = ?, TCampeonato = ?, TConcurso = ? "
                              "WHERE Fecha = ? AND NConcurso = ? AND Paloma = ? AND \"Año\" = ?"),
               {destino, nDestino, tablaConcursos().valor(carrera, QStringLiteral("TCampeonato")),
                tablaConcursos().valor(carrera, QStringLiteral("TConcurso")), origen, nOrigen, paloma, anio});
    }

    // The club's entries of the origin date follow their pigeons.
    const QString columnasSinFecha = [&] {
      QStringList c;
      for (const Columna& col : columnasDe(db, QStringLiteral("PaloConc")))
        if (col.nombre.compare(QLatin1String("Fecha"), Qt::CaseInsensitive) != 0) c << ident(col.nombre);
      return c.join(QStringLiteral(", "));
    }();
    const std::vector<PalomaLeida> entradas = palomasLeidas(
        db, QStringLiteral("SELECT Paloma, \"Año\" FROM PaloConc WHERE Club = ? AND Fecha = ?"), {club, origen});
    const QString enSerie = QStringLiteral("SELECT 1 FROM PaloSeri WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?");
    const QString enConc = QStringLiteral("SELECT 1 FROM PaloConc WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?");
    for (const PalomaLeida& f : entradas) {
      const QVariant &paloma = f.Paloma, &anio = f.Anio;
      if (!existe(db, enSerie, {destino, paloma, anio})) continue;
      const bool sigueEnOrigen = existe(db, enSerie, {origen, paloma, anio});
      const bool entradaDestino = existe(db, enConc, {destino, paloma, anio});
      if (!sigueEnOrigen && !entradaDestino)
        ejecutar(db, QStringLiteral("UPDATE PaloConc SET Fecha = ? WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?"),
                 {destino, origen, paloma, anio});
      else if (!sigueEnOrigen && entradaDestino)
        ejecutar(db, QStringLiteral("DELETE FROM PaloConc WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?"),
                 {origen, paloma, anio});
      else if (sigueEnOrigen && !entradaDestino)
        ejecutar(db,
                 QStringLiteral("INSERT INTO PaloConc (Fecha, %1) SELECT ?, %1 FROM PaloConc "
                                "WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?")
                     .arg(columnasSinFecha),
                 {destino, origen, paloma, anio});
    }
    ActualizarNumeroPalomasConcurso(db, ClaveConcurso::deIso(origen, nOrigen));
    ActualizarNumeroPalomasConcurso(db, ClaveConcurso::deIso(destino, nDestino));
    t.confirmar();
  } catch (const ErrorBD& e) {
    return {TipoMensaje::Critico, kTituloAviso,
            QStringLiteral("No se ha podido realizar el traspaso; no se ha cambiado nada.\n") + e.texto()};
  }
  if (yaEnDestino.isEmpty()) return {TipoMensaje::Informacion, kTituloAviso, QStringLiteral("Traspaso realizado.")};
  return {TipoMensaje::Aviso, kTituloAviso,
          QStringLiteral("Traspaso realizado en parte.\nPalomas del club traspasadas al concurso destino: %1.\n")
                  .arg(traspasadas) +
              listaEnMensaje(QStringLiteral("Palomas del club no traspasadas porque ya estaban en el concurso destino "
                                            "(siguen también en el concurso origen): %1.")
                                 .arg(yaEnDestino.size()),
                             yaEnDestino, kPalomasNombradas)};
}

}  // namespace vindaro
