/*
 * Reads the lines of a check terminal's file (ring, check day and check time) and writes them as
 * check times on the pigeons' entries in PaloConc for one race. recorrerFicheroComprobaciones
 * streams the file and turns each line with a ring into a LineaComprobacion, which carries a
 * defect message when the line does not read, and hands it to a callback.
 * leerFicheroComprobaciones collects those lines from bytes. The two aplicarComprobaciones
 * overloads take either collected lines or a traversal and update the entries inside one
 * transaction, counting the lines taken and left out. CargarFicheroComprobaciones reads the file
 * twice: once to find a refusal before anything is written, and once inside the store.
 * finComprobaciones turns the counts into the closing message.
 */
#include "LectorComprobaciones.h"

#include "app/datos/Datos.h"
#include "app/datos/Ficheros.h"
#include "app/comun/Formato.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QHash>
#include <cerrno>

#include <algorithm>

namespace vindaro {

namespace {

// A check file names a Spanish ring "E"; a "B" line of the TAURIS V8.1
// check terminal carries a Canary ring with its year in columns 13 to 16
// and its number in columns 17 to 24.
const lectura::ReglasAnilla& reglasComprobaciones() {
  // Built on the first call and then shared by every line of every reading.
  static const lectura::ReglasAnilla r{{QStringLiteral("E")}, QStringLiteral("00002"), 13, 4, 17, 8};
  return r;
}

// Builds a critical message with an empty title, the kind used here for refusals and for lines
// left out.
Mensaje criticoComprobaciones(const QString& texto) { return {TipoMensaje::Critico, QString(), texto}; }

// The largest day a check can have: a day that far from the race is no check.
constexpr qint64 kDiaMaximo = 32767;

}  // namespace

// Gives the check day counted from the race, where 1 is the race day itself. It gives 0 for a
// blank text, an invalid race date, a text that does not read as a date, or a date before the race
// or more than kDiaMaximo days after it. Example with "dd": the race is on the 28th of a 30-day
// month and the text is "02". Since 2 is below 28, it means the 2nd of the next month, 4 days on,
// so the day is 5.
qint64 diaComprobacion(QStringView texto, const QString& formato, const QDate& fechaConcurso) {
  if (texto.trimmed().isEmpty() || !fechaConcurso.isValid()) return 0;
  const QStringView f = QStringView(formato).trimmed();
  const int mes = fechaConcurso.month();
  const int anio = fechaConcurso.year();
  QDate fecha;
  if (f == QLatin1String("dd")) {
    const auto d = leerEntero(texto);
    if (!d || *d < 1 || *d > 31) return 0;
    // A day of the month before the race's falls in the next month.
    if (fechaConcurso.day() > *d)
      fecha = mes == 12 ? QDate(anio + 1, 1, int(*d)) : QDate(anio, mes + 1, int(*d));
    else
      fecha = QDate(anio, mes, int(*d));
  } else if (f == QLatin1String("dd/mm")) {
    // The day and month as written, with the race's year; a date that then falls before the race
    // gives 0 below.
    fecha = fechaDesdeTexto(texto.trimmed().toString() + u'/' + QString::number(anio));
  } else if (f == QLatin1String("dd.mm")) {
    // Only characters 0–1 and 3–4 are read, so whatever sits at position 2 is ignored.
    fecha = fechaDesdeTexto(texto.mid(0, 2).toString() + u'/' + texto.mid(3, 2).toString() + u'/' + QString::number(anio));
  } else {
    // Any other format: the text must hold a whole date by itself.
    fecha = fechaDesdeTexto(texto.trimmed().toString());
  }
  if (!fecha.isValid()) return 0;
  // The one is added so that the race day is 1 and 0 stays free to mean no check.
  const qint64 dia = fechaConcurso.daysTo(fecha) + 1;
  return dia >= 1 && dia <= kDiaMaximo ? dia : 0;
}

std::optional<Mensaje> recorrerFicheroComprobaciones(QIODevice& dispositivo, const QString& codigoTerminal,
                                                     const std::optional<Terminal>& terminal,
                                                     const FormatoFicheroTerminal& formato,
                                                     const QDate& fechaConcurso, const CadaComprobacion& cadaLinea) {
  const qint64 primera = terminal && terminal->LineaInicioLectura != 0 ? terminal->LineaInicioLectura : 12;
  bool algunaAnilla = false;
  // These live outside the per-line callback so that the cache of day texts carries over from line
  // to line.
  const CampoFichero* campoDias = nullptr;
  std::vector<std::pair<QString, qint64>> dias;  // day texts read, with their day
  const auto rechazo = lectura::recorrerLineasExaminadas(
      dispositivo, primera, kMarcaFinComprobaciones, [&](qint64 numero, const QString& texto) {
        const lectura::AnillaLinea a = lectura::leerAnilla(texto, formato, codigoTerminal, reglasComprobaciones());
        if (!a.conNumero) return true;  // a line without a ring: blank, a rule, a signature
        algunaAnilla = true;
        LineaComprobacion l;
        l.numero = numero;
        // A cut ring is still handed on, carrying its defect, so that the store counts the line as
        // left out instead of skipping it silently.
        if (a.cortada) {
          l.defecto = lectura::lineaCortada(numero);
          return cadaLinea(l);
        }
        l.anilla = a.anilla;
        l.anio = a.anio;

        QStringView corteHora, textoDia;
        bool horaGuiones = false;  // the time is written "hh-mm-ss"
        bool conDia = false;  // the layout reads a day
        // Only the Dia and hComprobacion rows matter; a row whose cut gives nothing for this line
        // is passed over.
        for (const CampoFichero& campo : formato) {
          const bool esDia = campo.Campo == QLatin1String("Dia");
          if (!esDia && campo.Campo != QLatin1String("hComprobacion")) continue;
          const auto corte = cortarVista(texto, campo);
          if (!corte) continue;
          if (esDia) {
            // A later Dia row is read only while the earlier ones gave day 0, and only if it has a
            // format, because diaComprobacion depends on that format.
            if (l.dia == 0 && !QStringView(campo.Formato).trimmed().isEmpty()) {
              conDia = true;
              textoDia = *corte;
              // The lines of a file share a few days: each read once.
              if (&campo != campoDias) {
                campoDias = &campo;
                dias.clear();
              }
              const auto visto = std::find_if(dias.begin(), dias.end(), [&](const auto& d) { return *corte == d.first; });
              if (visto != dias.end()) {
                l.dia = visto->second;
              } else {
                l.dia = diaComprobacion(*corte, campo.Formato, fechaConcurso);
                // At most eight distinct texts are kept; any further new text is worked out again
                // each time it appears.
                if (dias.size() < 8) dias.emplace_back(corte->toString(), l.dia);
              }
            }
          } else if (!horaGuiones && corteHora.trimmed().isEmpty()) {
            // A blank time gives way to the next time row; one written
            // "hh-mm-ss" never reads blank.
            corteHora = *corte;
            horaGuiones = QStringView(campo.Formato).trimmed() == QLatin1String("hh-mm-ss");
          }
        }
        QString hora;
        if (horaGuiones) {
          hora.reserve(8);
          // Rebuilt from characters 0–1, 3–4 and 6–7, so "14-05-32" becomes "14:05:32".
          hora.append(corteHora.mid(0, 2)).append(u':').append(corteHora.mid(3, 2)).append(u':').append(corteHora.mid(6, 2));
        } else {
          hora = corteHora.toString();
        }
        // A line that gives neither day nor time holds no check; one that
        // gives either must give both, readable.
        const auto conCifras = [](QStringView t) { return std::any_of(t.begin(), t.end(), [](QChar c) { return c.isDigit(); }); };
        // This means a layout without a formatted Dia row never hands over a line, whatever its
        // time says.
        if (!conDia || (!conCifras(textoDia) && !conCifras(hora))) return true;
        // A year of 0 is how the ring reading reports a year that does not read.
        if (l.anio == 0) {
          l.defecto = criticoComprobaciones(
              QStringLiteral("La línea %1 del fichero del reloj no tiene un año de anilla válido: no se ha leído su "
                             "paloma.")
                  .arg(numero));
          return cadaLinea(l);
        }
        const auto segundos = segundosDelDia(hora.trimmed());
        // The message shows what was read. For example, a day text "40" that gave 0, together with
        // a blank time, reads "40 sin hora".
        if (l.dia == 0 || !segundos) {
          const QString leido = (l.dia == 0 ? textoDia.trimmed().toString() + u' ' : QString()) +
                                (hora.trimmed().isEmpty() ? QStringLiteral("sin hora") : hora.trimmed());
          l.defecto = criticoComprobaciones(QStringLiteral("La hora de comprobación de la línea %1 no es válida: %2")
                                  .arg(numero)
                                  .arg(leido.trimmed()));
        } else {
          // The time handed on is rebuilt from its seconds rather than kept as it was cut.
          l.hora = horaDesdeSegundos(*segundos);
        }
        return cadaLinea(l);
      });
  // The reader's own refusal comes first; otherwise, a file in which no line had a ring is refused
  // with kFicheroIncorrecto.
  if (rechazo) return rechazo;
  if (!algunaAnilla) return criticoComprobaciones(kFicheroIncorrecto);
  return std::nullopt;
}

LecturaComprobaciones leerFicheroComprobaciones(const QByteArray& contenido, const QString& codigoTerminal,
                                                const std::optional<Terminal>& terminal,
                                                const FormatoFicheroTerminal& formato, const QDate& fechaConcurso) {
  LecturaComprobaciones r;
  QBuffer b;
  b.setData(contenido);
  b.open(QIODevice::ReadOnly);
  r.rechazo = recorrerFicheroComprobaciones(b, codigoTerminal, terminal, formato, fechaConcurso,
                                            [&r](const LineaComprobacion& l) {
                                              r.lineas.push_back(l);
                                              return true;
                                            });
  // On a refusal, the lines already collected are dropped, so a reading holds either lines or a
  // refusal, never both.
  if (r.rechazo) r.lineas.clear();
  return r;
}

bool aplicarComprobaciones(const QSqlDatabase& db, const LecturaComprobaciones& lectura, const QDate& fecha,
                           const QString& numeroConcurso, const Avisador& avisar, CuentaLectura* cuenta) {
  if (cuenta) *cuenta = CuentaLectura();
  // A refused reading is reported and nothing is written; no transaction is opened.
  if (lectura.rechazo) {
    if (avisar) avisar(*lectura.rechazo);
    return false;
  }
  // Replays the collected lines, stopping as soon as the callback returns false.
  return aplicarComprobaciones(
      db,
      [&lectura](const CadaComprobacion& cada) {
        for (const LineaComprobacion& l : lectura.lineas)
          if (!cada(l)) return;
      },
      fecha, numeroConcurso, avisar, cuenta);
}

bool aplicarComprobaciones(const QSqlDatabase& db, const RecorridoComprobaciones& recorrer, const QDate& fecha,
                           const QString& numeroConcurso, const Avisador& avisar, CuentaLectura* cuenta) {
  if (cuenta) *cuenta = CuentaLectura();
  auto decir = [&](const Mensaje& m) {
    if (avisar) avisar(m);
  };
  const QString iso = fechaIso(fecha);
  // A blank race number skips the lookup and leaves the closing hour empty.
  const QVariant cierre = numeroConcurso.trimmed().isEmpty()
                              ? QVariant()
                              : valor(db, QStringLiteral("SELECT HCierre FROM Concurso WHERE Fecha = ? AND Numero = ?"),
                                      {iso, numeroConcurso});
  const auto horaCierre = horaDelDia(cierre.toString());
  // Checked before the transaction opens, so a race without a readable closing hour gets no writes
  // at all.
  if (!horaCierre) {
    decir(criticoComprobaciones(QStringLiteral("No se han guardado las comprobaciones: el concurso %1 del %2 no tiene hora de cierre.")
                      .arg(numeroConcurso.trimmed(), fechaATexto(fecha))));
    return false;
  }

  // A pigeon is known to this race only through its PaloConc row for this date, ring and year.
  auto existe = [&](const QString& anilla, qint64 anio) {
    return valor(db, QStringLiteral("SELECT 1 FROM PaloConc WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?"),
                 {iso, anilla, anio})
        .isValid();
  };

  CuentaLectura hecho;
  // A line left out: told with why, and counted.
  const auto dejar = [&](const Mensaje& m) {
    decir(m);
    ++hecho.dejadas;
    return true;
  };
  const auto sinEntrada = [&](const QString& anilla, qint64 anio) {
    return dejar(criticoComprobaciones(QStringLiteral("La paloma no está incluida en el enceste: ") + anilla + u'-' +
                                       QString::number(anio)));
  };
  // The line whose check each pigeon holds from this run, by ring and year.
  // A pigeon the file gives again keeps the later line's check: the earlier
  // line is then one left out, told with both lines.
  struct Guardada {
    qint64 numero, dia;
    QString hora;
  };
  // Keyed by "ring-year", for example "ESP0012345-2014".
  QHash<QString, Guardada> guardadas;
  const auto horaLeida = [](const Guardada& g) {
    // A race-day check shows just the time; any other day shows, for example, "09:15:00 del día
    // 2".
    return g.dia == 1 ? g.hora : QStringLiteral("%1 del día %2").arg(g.hora).arg(g.dia);
  };
  Transaccion t(db);
  recorrer([&](const LineaComprobacion& l) {
    if (l.defecto) return dejar(*l.defecto);
    QString anilla = l.anilla;
    if (anilla.isEmpty() || l.anio == 0)
      return dejar(criticoComprobaciones(
          QStringLiteral("La línea %1 del fichero del reloj no tiene anilla o año: no se ha leído su paloma.")
              .arg(l.numero)));
    // ESP is tried before CAN, so when both entries exist, the ESP one receives the check.
    if (anilla.at(0).isDigit()) {
      // Bare digits: the entry of either ring type.
      if (existe(QStringLiteral("ESP") + anilla, l.anio))
        anilla = QStringLiteral("ESP") + anilla;
      else if (existe(QStringLiteral("CAN") + anilla, l.anio))
        anilla = QStringLiteral("CAN") + anilla;
      else
        return sinEntrada(anilla, l.anio);
    } else if (!existe(anilla, l.anio)) {
      return sinEntrada(anilla, l.anio);
    }
    try {
      // Each line has its own Transaccion, confirmed only once its update has touched a row.
      Transaccion fila(db);
      const QSqlQuery q = ejecutar(db,
                                   QStringLiteral("UPDATE PaloConc SET HComprobacion = ?, HCierre = ?, Dia = ? "
                                                  "WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?"),
                                   {l.hora, *horaCierre, l.dia, iso, anilla, l.anio});
      // Turned into an ErrorBD so that the catch below reports the line as left out.
      if (q.numRowsAffected() < 1) throw ErrorBD(QStringLiteral("la entrada ya no existe."));
      fila.confirmar();
      const Guardada esta{l.numero, l.dia, l.hora};
      // The update has already written this later line's values, so the record is replaced to
      // match. The first sighting counts as taken and each repeat as one left out: a pigeon given
      // three times adds 1 taken and 2 left out.
      auto antes = guardadas.find(anilla + u'-' + QString::number(l.anio));
      if (antes == guardadas.end()) {
        guardadas.insert(anilla + u'-' + QString::number(l.anio), esta);
        ++hecho.tomadas;
      } else {
        // Here esta is the current, later line and antes is the earlier one it replaces.
        decir({TipoMensaje::Aviso, QString(),
               QStringLiteral("La paloma %1-%2 está más de una vez en el fichero del reloj: se ha guardado la hora de "
                              "la línea %3 (%4), no la de la línea %5 (%6).")
                   .arg(anilla)
                   .arg(l.anio)
                   .arg(esta.numero)
                   .arg(horaLeida(esta))
                   .arg(antes->numero)
                   .arg(horaLeida(*antes))});
        ++hecho.dejadas;
        *antes = esta;
      }
    } catch (const ErrorBD& e) {
      // A lost unit or a locked database is no line's fault: the run stops,
      // nothing stored.
      if (e.unidadPerdida() || esErrorDeBloqueo(e)) throw;
      return dejar(criticoComprobaciones(QStringLiteral("No se ha podido guardar la comprobación de la paloma %1-%2: %3")
                                             .arg(anilla)
                                             .arg(l.anio)
                                             .arg(e.texto())));
    }
    return true;
  });
  try {
    // If the whole run cannot be confirmed, the call returns false and leaves the caller's count
    // empty.
    t.confirmar();
  } catch (const ErrorBD& e) {
    decir(criticoComprobaciones(QStringLiteral("No se han podido guardar las comprobaciones: ") + e.texto()));
    return false;
  }
  // The count reaches the caller only after a confirmed run.
  if (cuenta) *cuenta = hecho;
  // A run can be confirmed yet return false, when every line was left out.
  return hecho.tomadas > 0;
}

std::optional<Mensaje> finComprobaciones(const CuentaLectura& cuenta) {
  // No line was taken or left out, so there is nothing to report.
  if (cuenta.lineas() == 0) return std::nullopt;
  if (cuenta.dejadas == 0) return Mensaje{TipoMensaje::Informacion, QString(), kComprobacionesCapturadas};
  return Mensaje{TipoMensaje::Aviso, QString(),
                 QStringLiteral("Palomas del fichero del reloj: %1.\nComprobaciones guardadas: %2.\nNo guardadas: %3; "
                                "cada una se dice arriba con su motivo.")
                     .arg(cuenta.lineas())
                     .arg(cuenta.tomadas)
                     .arg(cuenta.dejadas)};
}

bool CargarFicheroComprobaciones(const QSqlDatabase& db, const QSqlDatabase& terminales,
                                 const QString& codigoTerminal, const QString& rutaFichero, const QDate& fecha,
                                 const QString& numeroConcurso, const Avisador& avisar,
                                 std::optional<qint64> primeraLinea, CuentaLectura* cuenta) {
  if (cuenta) *cuenta = CuentaLectura();
  // Checked before opening, so an unreachable path is reported in its own words.
  if (const auto inalcanzable = ficheroRelojInalcanzable(rutaFichero)) {
    if (avisar) avisar(*inalcanzable);
    return false;
  }
  QFile f(rutaFichero);
  if (const auto error = abrirFicheroLectura(f)) {
    if (avisar) avisar(criticoComprobaciones(*error));
    return false;
  }
  const auto terminal = conPrimeraLinea(terminalPorCodigo(terminales, codigoTerminal), primeraLinea);
  const auto formato = formatoFichero(terminales, codigoTerminal);
  // A first reading finds whether the file is refused; the second stores.
  if (const auto rechazo = recorrerFicheroComprobaciones(f, codigoTerminal, terminal, formato, fecha,
                                                         [](const LineaComprobacion&) { return true; })) {
    if (avisar) avisar(*rechazo);
    return false;
  }
  // Errors thrown by this traversal are not caught by aplicarComprobaciones, whose try blocks
  // cover only a line's update and the final confirm, so they reach this function's caller. ESPIPE
  // is the errno for a seek on a device that cannot seek.
  return aplicarComprobaciones(
      db,
      [&](const CadaComprobacion& cada) {
        // One that cannot go back to its first byte (a pipe) is told so,
        // in the system's words.
        if (!f.seek(0))
          throw ErrorBD(QStringLiteral("No se ha podido volver a leer el fichero del reloj %1: %2.")
                            .arg(QDir::toNativeSeparators(rutaFichero),
                                 causaDelSistema(f.isSequential() ? ESPIPE : errno)));
        // A file changed since the first reading and refused now stops the
        // run: nothing is stored.
        if (const auto rechazo = recorrerFicheroComprobaciones(f, codigoTerminal, terminal, formato, fecha, cada))
          throw ErrorBD(rechazo->texto);
      },
      fecha, numeroConcurso, avisar, cuenta);
}

}  // namespace vindaro
