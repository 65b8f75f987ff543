/*
 * Builds the clock-file paths under the working folder from a basketing row, checks the state
 * before a basketing or check capture, prints a clock file page by page, and reads listing lines
 * and ring numbers. Paths go through carpetaFicheroEnceste, then rutaFicheroEnceste, then
 * ConstruirNombreFicheroEnceste, which also creates the folder; each step refuses parts that could
 * leave the folder. Reading goes through recorrerLineasExaminadas, which walks the lines from a
 * start line to an end mark and skips summary lines; lineasExaminadas collects them from bytes,
 * and leerAnilla cuts a line's ring fields by a terminal's format.
 */
#include "FicheroReloj.h"
#include "app/comun/Windows1252.h"
#include "app/datos/Ficheros.h"

#include "app/impresion/Impresora.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <cerrno>
#include <limits>

namespace vindaro {

namespace {

Mensaje critico(const QString& texto) { return {TipoMensaje::Critico, QString(), texto}; }

// A part of the clock file's path that cannot move it out of its folder.
bool parteSegura(const QString& parte) {
  // Any "..", even inside a name such as "a..b", is refused, as is either separator.
  if (parte.contains(QLatin1Char('/')) || parte.contains(QLatin1Char('\\')) || parte.contains(QStringLiteral("..")))
    return false;
  // Control characters below 0x20 and DEL are refused. An empty part passes here, so callers that
  // need a value check emptiness themselves.
  return std::none_of(parte.begin(), parte.end(), [](QChar c) { return c.unicode() < 0x20 || c.unicode() == 0x7f; });
}

QString fechaFichero(const QDate& fecha) { return fecha.toString(QStringLiteral("ddMMyyyy")); }

}  // namespace

// The folder is "enceste/<temporada>/<date as ddMMyyyy>-<trimmed point>"; no folder when the
// season is empty or unsafe, the point is unsafe or the date is invalid. An empty point is
// allowed.
std::optional<QString> carpetaFicheroEnceste(const QString& carpetaTrabajo, const EncesteMesa& e) {
  const QString punto = e.puntoSuelta.trimmed();
  if (!parteSegura(e.temporada) || !parteSegura(punto) || e.temporada.isEmpty() || !e.fecha.isValid())
    return std::nullopt;
  return QDir(carpetaTrabajo).filePath(QStringLiteral("enceste/") + e.temporada + u'/' + fechaFichero(e.fecha) +
                                       u'-' + punto);
}

std::optional<QString> rutaFicheroEnceste(const QString& carpetaTrabajo, const EncesteMesa& e, const QString& iniciales,
                                          bool comprobaciones, const QString& extension) {
  const auto carpeta = carpetaFicheroEnceste(carpetaTrabajo, e);
  const QString inic = iniciales.trimmed();
  if (!carpeta || !parteSegura(inic) || !parteSegura(e.club) || !parteSegura(e.socio) || !parteSegura(extension))
    return std::nullopt;
  // For example, initials "AB", point "X", club "12", member "34", basketing, extension ".txt"
  // give "AB-<ddMMyyyy>-X-12-34E.txt". Club and member are used untrimmed.
  const QString nombre = inic + u'-' + fechaFichero(e.fecha) + u'-' + e.puntoSuelta.trimmed() + u'-' + e.club + u'-' +
                         e.socio + (comprobaciones ? u'C' : u'E') + extension;
  return QDir(*carpeta).filePath(nombre);
}

FicheroEnceste ConstruirNombreFicheroEnceste(const QSqlDatabase& terminales, const QString& carpetaTrabajo,
                                             const EncesteMesa& e, const QString& terminal, bool comprobaciones,
                                             const QString& extension) {
  const auto t = terminalPorCodigo(terminales, terminal);
  // An unknown terminal gives a default-built result and no failure text.
  if (!t) return {};
  const auto ruta = rutaFicheroEnceste(carpetaTrabajo, e, t->InicialesFichero, comprobaciones, extension);
  if (!ruta)
    return {QString(), critico(QStringLiteral("No se puede guardar el fichero del reloj: la temporada, el club, el "
                                              "socio o el punto de suelta contienen caracteres no permitidos."))};
  const QString carpeta = QFileInfo(*ruta).absolutePath();
  // mkpath creates every missing level and also succeeds when the folder already exists.
  if (!QDir().mkpath(carpeta))
    return {QString(), critico(QStringLiteral("No se ha podido crear la carpeta del fichero del reloj: ") + carpeta)};
  return {*ruta, std::nullopt};
}

QString BuscarCodigoTerminalReloj(const QSqlDatabase& terminales, qint64 idReloj, bool enceste) {
  const auto t = terminalDeReloj(terminales, idReloj, enceste ? QStringLiteral("E") : QStringLiteral("C"));
  return t ? t->Codigo : QString();
}

std::optional<Mensaje> ValidarCapturarEnceste(int palomasEntradas, const std::vector<ConcursoMesa>& concursos,
                                              qint64 palomasSerie) {
  // Checks go in order: an earlier capture first, then each contest whose quota is zero, then the
  // series count.
  if (palomasEntradas > 0) return critico(QStringLiteral("Ya se ha capturado el enceste."));
  for (const ConcursoMesa& c : concursos)
    if (c.cupo == 0) return critico(QStringLiteral("No se ha podido encontrar el número de palomas a campeonato."));
  if (palomasSerie == 0) return critico(QStringLiteral("No se ha podido encontrar el número de palomas de la serie."));
  return std::nullopt;
}

std::optional<Mensaje> ValidarCapturarComprobaciones(int palomasEntradas) {
  if (palomasEntradas <= 0) return critico(QStringLiteral("Debe capturar el enceste."));
  return std::nullopt;
}

// Without a first line the terminal passes through unchanged; with one and no terminal, a default
// terminal with end string "------" is made so that the start line can be carried.
std::optional<Terminal> conPrimeraLinea(std::optional<Terminal> terminal, std::optional<qint64> primeraLinea) {
  if (!primeraLinea) return terminal;
  if (!terminal) {
    terminal = Terminal{};
    terminal->CadenaFin = QStringLiteral("------");
  }
  terminal->LineaInicioLectura = *primeraLinea;
  return terminal;
}

std::optional<Mensaje> ficheroRelojInalcanzable(const QString& ruta) {
  // An empty path counts as not found, so it gives the information notice rather than a critical
  // message; any other failing cause is critical.
  const int alcance = ruta.isEmpty() ? ENOENT : llegarA(ruta);
  if (alcance == 0) return std::nullopt;
  if (alcance == ENOENT) return Mensaje{TipoMensaje::Informacion, QString(), kNoExisteFicheroReloj};
  return critico(textoInalcanzable(QStringLiteral("el fichero del reloj %1").arg(QDir::toNativeSeparators(ruta)), alcance));
}

// The size depends on the trimmed terminal code: 11 for codes 00005 to 00008, 11.75 for 00009 and
// 00010, 10 for any other.
double tamanoFuenteTerminal(const QString& terminal) {
  const QString c = terminal.trimmed();
  if (c == QLatin1String("00005") || c == QLatin1String("00006") || c == QLatin1String("00007") ||
      c == QLatin1String("00008"))
    return 11;
  if (c == QLatin1String("00009") || c == QLatin1String("00010")) return 11.75;
  return 10;
}

std::optional<Mensaje> ImprimirFicheroEnceste(Impresora& impresora, const QString& ruta, const QString& fuente,
                                              double tamano, bool finalizarDocumento) {
  // An unreachable file stops before the printer is touched.
  if (auto inalcanzable = ficheroRelojInalcanzable(ruta)) return inalcanzable;
  // Read whole, or the system's cause in Spanish.
  int causa = 0;
  const std::optional<QByteArray> leido = leerFichero(ruta, causa);
  if (!leido)
    return critico(QStringLiteral("No se ha podido leer el fichero del reloj %1: %2.")
                       .arg(QDir::toNativeSeparators(ruta), causaIlegible(causa)));
  const QByteArray& contenido = *leido;

  // The margins of the sheet, in twips: a centimetre on every side.
  constexpr double kMargen = 567;
  impresora.fijarEscala(Impresora::Escala::Twips);
  impresora.fijarFuente(fuente);
  impresora.fijarTamanoFuente(tamano);
  impresora.fijarNegrita(false);
  impresora.fijarCursiva(false);
  impresora.fijarSubrayado(false);
  impresora.fijarY(kMargen);
  for (const QByteArray& bytes : lineasFichero(contenido)) {
    if (impresora.cancelado()) break;
    // A new page starts when the next line's height would cross the bottom margin.
    if (impresora.y() + impresora.altoTexto() > impresora.altoPapel() - kMargen) {
      impresora.nuevaPagina();
      impresora.fijarY(kMargen);
    }
    impresora.fijarX(kMargen);
    // The line as it stands in the file; a tab shows as the blanks it stands for.
    QString texto = deWindows1252(bytes);
    texto.replace(QLatin1Char('\n'), QLatin1Char(' '));
    impresora.imprimirLinea(texto);
  }
  // When not finalizing, the job is left open and a page break separates the next document;
  // printing errors surface only when finalizing.
  if (finalizarDocumento) {
    QString error;
    if (!impresora.finalizarDocumento(&error))
      return critico(QStringLiteral("No se ha podido imprimir el fichero del reloj: ") + error);
  } else {
    impresora.nuevaPagina();
  }
  return std::nullopt;
}

namespace lectura {

namespace {

// A blank as a regular expression's \s takes it: ASCII white space.
bool blanco(QChar c) {
  const char16_t u = c.unicode();
  // The range from tab to carriage return covers tab, line feed, vertical tab, form feed and
  // carriage return.
  return u == u' ' || (u >= u'\t' && u <= u'\r');
}
bool cifra(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

}  // namespace

// For example "Total palomas: 12 " matches, while "Total: 12a" and ": 12" do not; the colon search
// is a quick reject before the walk.
bool lineaResumen(QStringView texto) {
  // Blanks, a letter, letters, blanks and dots, a colon, blanks, digits
  // and blanks to the end.
  if (!texto.contains(u':')) return false;
  qsizetype i = 0;
  const qsizetype n = texto.size();
  while (i < n && blanco(texto[i])) ++i;
  if (i >= n || !texto[i].isLetter()) return false;
  for (++i; i < n && (texto[i].isLetter() || blanco(texto[i]) || texto[i] == u'.'); ++i) {
  }
  if (i >= n || texto[i] != u':') return false;
  for (++i; i < n && blanco(texto[i]); ++i) {
  }
  if (i >= n || !cifra(texto[i])) return false;
  while (i < n && cifra(texto[i])) ++i;
  while (i < n && blanco(texto[i])) ++i;
  return i == n;
}

std::optional<Mensaje> recorrerLineasExaminadas(QIODevice& dispositivo, qint64 primeraLinea, const QString& marcaFin,
                                                const CadaLinea& cadaLinea) {
  // A start line below 1 counts as 1.
  const qint64 desde = std::max<qint64>(primeraLinea, 1);
  // A blank end mark falls back to the check-listing mark.
  const QString marca = marcaFin.trimmed().isEmpty() ? kMarcaFinComprobaciones : marcaFin;
  LineasFichero lineas(dispositivo);
  while (lineas.siguiente()) {
    // Lines before the start are skipped without being checked for defects.
    if (lineas.numero() < desde) continue;
    if (const auto defecto = defectoLinea(lineas.linea(), lineas.numero())) return critico(*defecto);
    const QString& texto = lineas.texto();
    // The mark is matched at the start of the trimmed line and ends the walk without a refusal.
    if (QStringView(texto).trimmed().startsWith(marca)) return std::nullopt;
    if (lineaResumen(texto)) continue;
    // A callback returning false stops the walk early, also without a refusal.
    if (!cadaLinea(lineas.numero(), texto)) return std::nullopt;
  }
  // A file that never reached the start line is refused as incorrect.
  if (lineas.numero() < desde) return critico(kFicheroIncorrecto);
  return std::nullopt;
}

LineasExaminadas lineasExaminadas(const QByteArray& contenido, qint64 primeraLinea, const QString& marcaFin) {
  LineasExaminadas r;
  QBuffer b;
  b.setData(contenido);
  b.open(QIODevice::ReadOnly);
  r.rechazo = recorrerLineasExaminadas(b, primeraLinea, marcaFin, [&r](qint64 n, const QString& t) {
    r.lineas.emplace_back(n, t);
    return true;
  });
  // On refusal no partial lines are returned.
  if (r.rechazo) r.lineas.clear();
  return r;
}

// For example "5" gives 2005, "24" gives 2024 and "123" gives 20123; an unreadable or negative
// text, or one over 16 digits, gives 0.
qint64 anioDeCorte(QStringView corte) {
  const auto n = leerEntero(corte);
  if (!n || *n < 0) return 0;
  // "20" and the number's digits, at least two of them; up to 16 digits
  // stay well inside 64 bits.
  int cifras = 1;
  qint64 potencia = 10;
  for (qint64 resto = *n / 10; resto > 0; resto /= 10, ++cifras) {
    if (cifras >= 16) return 0;
    potencia *= 10;
  }
  if (cifras < 2) potencia = 100;
  return 20 * potencia + *n;
}

AnillaLinea leerAnilla(QStringView linea, const FormatoFicheroTerminal& formato, const QString& terminal,
                       const ReglasAnilla& reglas) {
  AnillaLinea r;
  r.anilla.reserve(12);
  QStringView numero;         // the ring-number text the ring was made from
  qint64 ultimaColumna = 0;  // the last column of the ring fields used
  // Only a valid, non-overflowing position and length move the furthest column that the ring
  // fields reach.
  auto usarColumnas = [&](qint64 posicion, qint64 longitud) {
    if (posicion >= 1 && longitud >= 1 && posicion <= std::numeric_limits<qint64>::max() - longitud)
      ultimaColumna = std::max(ultimaColumna, posicion + longitud - 1);
  };
  for (const CampoFichero& campo : formato) {
    // Only the TipoAnilla, nAnilla and Año fields take part; every other field of the format is
    // skipped.
    const bool tipo = campo.Campo == QLatin1String("TipoAnilla");
    const bool nAnilla = !tipo && campo.Campo == QLatin1String("nAnilla");
    const bool anio = !tipo && !nAnilla && campo.Campo == QStringLiteral("Año");
    if (!tipo && !nAnilla && !anio) continue;
    const auto corte = cortarVista(linea, campo);
    if (!corte) continue;  // a row that cannot be cut gives nothing
    usarColumnas(campo.PosicionInicial, campo.Longitud);
    if (tipo) {
      const QStringView t = corte->trimmed();
      if (reglas.tiposEspanoles.contains(t)) {
        // The prefix goes in front even when digits from an earlier nAnilla field are already
        // there.
        r.anilla.prepend(u"ESP");
      } else if (t == QLatin1String("B") && terminal == reglas.terminalCanaria) {
        const QStringView a = cortarVista(linea, reglas.columnaAnio, reglas.longitudAnio).value_or(QStringView()).trimmed();
        numero = cortarVista(linea, reglas.columnaNumero, reglas.longitudNumero).value_or(QStringView()).trimmed();
        usarColumnas(reglas.columnaAnio, reglas.longitudAnio);
        usarColumnas(reglas.columnaNumero, reglas.longitudNumero);
        r.anio = anioDeCorte(a);
        r.anilla = QStringLiteral("CAN") + conCeros(numero, 7);
      }
    } else if (nAnilla) {
      // A ring that has already reached ten characters is left as it is, so a later nAnilla field
      // cannot extend it.
      if (r.anilla.size() != 10) {
        numero = *corte;
        anadirConCeros(r.anilla, *corte, 7);
      }
    } else if (r.anio == 0) {
      r.anio = anioDeCorte(*corte);
    }
  }
  // A ring number is digits, with blanks around them at most; a rule of
  // underscores, a signature or a count is no ring.
  const QStringView cifras = numero.trimmed();
  r.conNumero = !cifras.isEmpty() && std::all_of(cifras.begin(), cifras.end(), [](QChar c) {
    return c >= u'0' && c <= u'9';
  });
  // A ring counts as cut only when it has a number and the line ends before the furthest column
  // its fields used.
  r.cortada = r.conNumero && linea.size() < ultimaColumna;
  return r;
}

Mensaje lineaCortada(qint64 numero) {
  return critico(QStringLiteral("La línea %1 del fichero del reloj está incompleta: no se ha leído su paloma.")
                     .arg(numero));
}

}  // namespace lectura

}  // namespace vindaro
