/*
 * Builds the printed listing of a Unikon clock's read-out and writes clock files.
 * limpiarTrozoUnikon turns each ETX in the clock's raw chunks into CR LF and drops framing bytes.
 * escribirListadoUnikon then splits the text at LF, makes the header from the first record and one
 * numbered row from each later record, reading fields at fixed positions counted from 1. Lines go
 * out through an EscritorLineas: GenerarListadoUnikon collects them in a list, while
 * guardarListadoUnikon and escribirFicheroReloj stream them to a FicheroEntero. There they are
 * written as Windows-1252 lines ending in CR LF, and anything past kTamanoMaximoFichero is
 * refused.
 */
#include "Unikon.h"
#include "app/comun/Windows1252.h"
#include "app/datos/Ficheros.h"

#include "clocks/Terminales.h"

#include <QDir>
#include <QFileInfo>

namespace vindaro {

namespace {

// Characters a to b of the record, counted from 1; fewer or none when the
// record is shorter.
QString tramo(const QString& r, int a, int b) {
  // mid clamps to the record's end, so tramo("ABCDE", 4, 8) gives "DE"; a start past the end gives
  // nothing.
  if (a > r.size()) return {};
  return r.mid(a - 1, b - a + 1);
}

QString desde(const QString& r, int a) { return a > r.size() ? QString() : r.mid(a - 1); }

QString blancos(int n) { return QString(n, QLatin1Char(' ')); }

// Twelve characters from position a as "dd.mm.20yy hh-mm-ss".
QString momento(const QString& r, int a) {
  // Six pairs become day, month, year after "20", hour, minute and second: "010623143005" gives
  // "01.06.2023 14-30-05".
  return tramo(r, a, a + 1) + QLatin1Char('.') + tramo(r, a + 2, a + 3) + QStringLiteral(".20") +
         tramo(r, a + 4, a + 5) + QLatin1Char(' ') + tramo(r, a + 6, a + 7) + QLatin1Char('-') +
         tramo(r, a + 8, a + 9) + QLatin1Char('-') + tramo(r, a + 10, a + 11);
}

// The leading digits of a text read as a number (blanks before them
// skipped); no digits is 0.
QString valorNumerico(const QString& t) {
  // Only spaces are skipped, and the last zero is kept: "  0042x" gives "42" and "000" gives "0".
  int i = 0;
  while (i < t.size() && t[i] == QLatin1Char(' ')) ++i;
  int j = i;
  while (j < t.size() && t[j] >= QLatin1Char('0') && t[j] <= QLatin1Char('9')) ++j;
  QString cifras = t.mid(i, j - i);
  while (cifras.size() > 1 && cifras.startsWith(QLatin1Char('0'))) cifras.remove(0, 1);
  return cifras.isEmpty() ? QStringLiteral("0") : cifras;
}

QString regla() {
  // Segment widths 4, 15, 9, 15, 15 and 17 line up with the column titles written between the two
  // rules.
  return QString(4, QLatin1Char('-')) + QLatin1Char('+') + QString(15, QLatin1Char('-')) + QLatin1Char('+') +
         QString(9, QLatin1Char('-')) + QLatin1Char('+') + QString(15, QLatin1Char('-')) + QLatin1Char('+') +
         QString(15, QLatin1Char('-')) + QLatin1Char('+') + QString(17, QLatin1Char('-'));
}

void cabecera(QStringList& l, const QString& r, const DatosListadoUnikon& d, bool entradas, int c) {
  // Every field here comes from a fixed position of the first record; temporada, socio, version,
  // antena and codigo come from the caller.
  l << QStringLiteral("No. CARRERA ") + tramo(r, 55, 56) + QStringLiteral("    Fecha ") + tramo(r, 58, 59) +
           QLatin1Char('.') + tramo(r, 61, 62) + QLatin1Char('.') + d.temporada +
           QStringLiteral("   Punto de Liberación ") + desde(r, 64);
  l << QString();
  l << QStringLiteral("Region ") + tramo(r, 1, 3) + QStringLiteral("   Ciudad      Club      Colombófilo ") +
           tramo(r, 8, 10) + QStringLiteral(" -  ") + d.socio.left(24);
  l << QString();
  l << QStringLiteral("Impreso en     :  ") + d.ahora.toString(QStringLiteral("dd.MM.yyyy HH-mm-ss")) +
           QStringLiteral("      módulo memoria : ") + valorNumerico(tramo(r, 11, 18)) + blancos(4) + d.version;
  QString arranque = QStringLiteral("Arranque       :  ") + momento(r, 19) + QLatin1Char('m');
  // The arrivals listing adds a second time stamp, plus the clock-time and first-entry lines that
  // the entries listing leaves out.
  if (!entradas) arranque += blancos(6) + QStringLiteral("Verificado") + blancos(5) + QLatin1Char(':') + blancos(2) + momento(r, 31);
  l << arranque;
  l << QString();
  if (!entradas) {
    l << blancos(42) + QStringLiteral("Tiempo Reloj") + blancos(3) + QLatin1Char(':') + blancos(2) + momento(r, 43);
    l << QString();
    l << QStringLiteral("1a. entrada") + blancos(4) + QLatin1Char(':') + blancos(2) + momento(r, 19) + blancos(7) +
             QStringLiteral("Ultima entrada :") + blancos(2) + QStringLiteral("xx.xx.xx xx-xx-xx");
    l << QString();
  }
  l << QStringLiteral("Vuelo xxxxxx") + blancos(16) + QStringLiteral("Antena :") + d.antena + blancos(12) +
           QStringLiteral("Código ") + d.codigo;
  l << QString();
  // c counts the CRs in the whole text, so c - 1 is the number of records after this header
  // record, each closed by a CR.
  l << QStringLiteral("Entrada: ") + QString::number(c - 1);
  l << QString();
  l << regla();
  l << blancos(4) + QLatin1Char('|') + blancos(15) + QStringLiteral("| Electr. |Hora de ") +
           (entradas ? QStringLiteral("entrada") : QStringLiteral("llegada")) + QStringLiteral("|     Juego     |");
  l << QStringLiteral(" No.|  No. Anilla   | revisar |  Dia    Hora  |AB CD EF GH IJ | comentarios");
  l << regla();
}

QString lineaEntrada(const QString& r, int k) {
  // The row number is right-aligned in four characters; a number of five digits or more keeps only
  // its last four.
  const QString numero = (blancos(4) + QString::number(k)).right(4);
  // "W" at position 13, in either case, prints "H"; any other character prints "M".
  const QString sexo = tramo(r, 13, 13).compare(QLatin1String("W"), Qt::CaseInsensitive) == 0 ? QStringLiteral("H")
                                                                                             : QStringLiteral("M");
  return numero + QStringLiteral("| ") + tramo(r, 1, 1) + QLatin1Char(' ') + tramo(r, 2, 3) + QStringLiteral("- ") +
         tramo(r, 7, 12) + QLatin1Char(' ') + sexo + QStringLiteral("| ") + tramo(r, 14, 21) + QLatin1Char('|') +
         tramo(r, 31, 32) + QLatin1Char('.') + tramo(r, 33, 34) + QStringLiteral(". ") + tramo(r, 25, 26) +
         QLatin1Char('-') + tramo(r, 27, 28) + QLatin1Char('-') + tramo(r, 29, 30) + QLatin1Char('|');
}

}  // namespace

namespace unikon {
QByteArray tramaPeticion() { return QByteArray("\x02\x81\x57\xD8\x80\x03", 6); }
}  // namespace unikon

QByteArray limpiarTrozoUnikon(const QByteArray& trozo) {
  QByteArray limpio;
  // An eighth more room, for the byte each ETX gains when it becomes CR LF.
  limpio.reserve(trozo.size() + trozo.size() / 8);
  for (const char ch : trozo) {
    const auto b = static_cast<unsigned char>(ch);
    // Each ETX closes a record with CR LF, which the listing splits at LF and counts by CR.
    if (ch == unikon::kEtx) {
      limpio += "\r\n";
    } else if (ch == unikon::kStx || ch == unikon::kAck || b == 0x81 || b == 0x87 || b == 0x8D || b == 0x8F) {
      continue;
    } else {
      limpio += ch;
    }
  }
  return limpio;
}

int ContarOcurrencias(const QString& texto, const QString& buscar) {
  if (buscar.isEmpty()) return 0;
  int n = 0;
  // Matching ignores case and resumes one character past each hit, so overlapping matches count:
  // "aa" occurs three times in "aaaa".
  qsizetype p = texto.indexOf(buscar, 0, Qt::CaseInsensitive);
  while (p >= 0) {
    ++n;
    p = texto.indexOf(buscar, p + 1, Qt::CaseInsensitive);
  }
  return n;
}

QString registroSinTerminarUnikon(const QString& texto) {
  // With no LF, lastIndexOf gives -1 and the whole text is the unfinished record.
  QString resto = texto.mid(texto.lastIndexOf(QLatin1Char('\n')) + 1);
  resto.remove(QLatin1Char('*'));
  return resto.trimmed();
}

QStringList GenerarListadoUnikon(const QString& texto, const DatosListadoUnikon& datos, bool entradas) {
  QStringList l;
  escribirListadoUnikon(texto, datos, entradas, [&l](const QString& linea) { l << linea; });
  return l;
}

void escribirListadoUnikon(const QString& texto, const DatosListadoUnikon& datos, bool entradas,
                           const EscritorLineas& escribir) {
  // `l << x` writes x; the header is written as a block of a few lines.
  struct Lineas {
    const EscritorLineas& escribir;
    // Returns itself so several lines chain in one statement.
    Lineas& operator<<(const QString& linea) {
      escribir(linea);
      return *this;
    }
  } l{escribir};
  const QString borde = QLatin1Char('+') + QString(78, QLatin1Char('-')) + QLatin1Char('+');
  l << borde;
  l << (entradas ? QLatin1Char('|') + blancos(13) + QStringLiteral("U N I K O N   -   L I S T A   DE   ") +
                       QStringLiteral("E N T R A D A S") + blancos(15) + QLatin1Char('|')
                 : QLatin1Char('|') + blancos(14) + QStringLiteral("U N I K O N   -   L I S T A   DE   ") +
                       QStringLiteral("L L E G A D A") + blancos(16) + QLatin1Char('|'));
  l << borde;
  l << QString();

  // Counted once over the whole text before the records are walked, since the header needs the
  // total.
  const int c = ContarOcurrencias(texto, QStringLiteral("\r"));
  qsizetype inicio = 0;
  int k = 0;
  bool primera = true;
  // Each record runs up to an LF; text after the last LF is never listed.
  for (qsizetype p = texto.indexOf(QLatin1Char('\n')); p >= 0; p = texto.indexOf(QLatin1Char('\n'), inicio)) {
    QString r = texto.mid(inicio, p - inicio);
    // Asterisks are removed before any position is read, so the fields after one shift left.
    r.remove(QLatin1Char('*'));
    inicio = p + 1;
    // An empty record ends the listing; the records after it are not read.
    if (r.isEmpty()) break;
    if (primera) {
      QStringList lineasCabecera;
      cabecera(lineasCabecera, r, datos, entradas, c);
      for (const QString& linea : lineasCabecera) l << linea;
      primera = false;
      // The first record is the header, so entry rows are numbered from 1 starting at the second
      // record.
      k = 1;
    } else {
      l << lineaEntrada(r, k);
      ++k;
    }
  }

  if (c > 0) {
    // Blank lines pad the body: c = 10 adds 26 of them (10 to 35), while c above 35 adds none.
    for (int i = c; i <= 35; ++i) l << QString();
    l << QString(78, QLatin1Char('_'));
    l << QStringLiteral("Firma: ") + blancos(13) + QStringLiteral("Colombfilo") + blancos(16) + QStringLiteral("Club") +
             blancos(15) + QStringLiteral("Reloj Revisado");
  }
}

std::optional<QString> guardarListadoUnikon(const QString& ruta, const QString& texto, const DatosListadoUnikon& datos,
                                            bool entradas) {
  // One character of the text is one byte of the read-out (Windows-1252).
  if (const auto exceso = excesoTamano(QStringLiteral("La lectura del reloj"), texto.size()))
    return exceso;
  return escribirFicheroReloj(ruta, [&](const EscritorLineas& escribir) {
    escribirListadoUnikon(texto, datos, entradas, escribir);
  });
}

std::optional<QString> escribirFicheroReloj(const QString& ruta, const QStringList& lineas) {
  return escribirFicheroReloj(ruta, [&lineas](const EscritorLineas& escribir) {
    for (const QString& linea : lineas) escribir(linea);
  });
}

std::optional<QString> escribirFicheroReloj(const QString& ruta, const std::function<void(const EscritorLineas&)>& escribir) {
  FicheroEntero f(ruta);
  const QString nombre = QDir::toNativeSeparators(ruta);
  // Written but its name not yet sure on the disk is said as that.
  const auto fallo = [&] {
    // Once the file is in place, the failure is FicheroEntero's own message; before that, it is a
    // write failure naming the file and its cause.
    return f.colocado() ? f.error() : QStringLiteral("No se puede escribir el fichero %1: %2.").arg(nombre, f.causa());
  };
  if (!f.abrir()) return fallo();
  bool escrito = true;
  // Past the size limit nothing more is written, only counted, so that the
  // refusal can say how large the file would have been.
  qint64 tamano = 0;
  // Every line is converted and counted, even past the limit, but only bytes within the limit are
  // written. After a failed write escrito stays false, and the && skips further writes.
  escribir([&f, &escrito, &tamano](const QString& linea) {
    QByteArray bytes = aWindows1252(linea);
    bytes += "\r\n";
    tamano += bytes.size();
    if (tamano > kTamanoMaximoFichero) return;
    escrito = escrito && f.escribir(bytes);
  });
  if (const auto exceso = excesoTamano(QStringLiteral("El fichero ") + nombre, tamano,
                                       QStringLiteral("no se ha escrito"))) {
    // The file is abandoned, not confirmed, and the refusal gives the full size it would have had.
    f.abandonar();
    return exceso;
  }
  // Only a file whose writes all succeeded is confirmed.
  if (!escrito || !f.confirmar()) return fallo();
  return std::nullopt;
}

}  // namespace vindaro
