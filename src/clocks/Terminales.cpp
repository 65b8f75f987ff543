/*
 * Reads the clock-terminal tables through static descriptors and turns clock or terminal files
 * into lines and fields. A layout (formatoFichero) lists fixed-column fields. A reader walks a
 * file with LineasFichero, one 64 KB block and one line at a time, checks each line with
 * defectoLinea, and takes its text from texto(). That text is decoded through the table-driven
 * deWindows1252Rapido, falling back to deWindows1252. Fields are then cut with cortarVista and
 * read as numbers with leerEntero. lineasFichero and LineasFichero end lines the same way, at CR
 * LF or a lone CR, while a lone LF stays inside the line; abrirFicheroLectura opens the QFile that
 * LineasFichero then reads.
 */
#include "Terminales.h"
#include "app/comun/Windows1252.h"

#include "app/datos/Datos.h"
#include "app/datos/Ficheros.h"
#include "app/comun/Formato.h"

#include <QDir>
#include <QFileInfo>

#include <QStringConverter>
#include <algorithm>
#include <cerrno>
#include <limits>

namespace vindaro {

const Tabla<Terminal>& tablaTerminales() {
  using T = Terminal;
  // Built on the first call and shared by every later one; Codigo is the key that leer uses in
  // terminalPorCodigo.
  static const Tabla<T> t(QStringLiteral("Terminal"), {QStringLiteral("Codigo")},
                          {columna("Codigo", &T::Codigo), columna("Nombre", &T::Nombre),
                           columna("NombreFichero", &T::NombreFichero), columna("idReloj", &T::idReloj),
                           columna("Puerto", &T::Puerto), columna("ConfiguracionPuerto", &T::ConfiguracionPuerto),
                           columna("InicialesFichero", &T::InicialesFichero),
                           columna("LineaInicioLectura", &T::LineaInicioLectura),
                           columna("CadenaInicio", &T::CadenaInicio),
                           columna("LineaFinLectura", &T::LineaFinLectura), columna("CadenaFin", &T::CadenaFin),
                           columna("Tipo", &T::Tipo)});
  return t;
}

const Tabla<FilaCampoFichero>& tablaCamposFicheros() {
  using F = FilaCampoFichero;
  // Valor and Formato as stored: a blank text is a value.
  auto tal = [](const char* nombre, QString CampoFichero::*m) {
    return ColumnaTabla<F>{QString::fromUtf8(nombre), TipoColumna::Texto,
                           [m](const F& f) { return QVariant(f.campo.*m); },
                           [m](F& f, const QVariant& v) { f.campo.*m = v.toString(); }};
  };
  // Codigo and Campo are the two columns that name a layout row.
  static const Tabla<F> t(
      QStringLiteral("CamposFicheros"), {QStringLiteral("Codigo"), QStringLiteral("Campo")},
      {columna("Codigo", &F::Codigo),
       columnaEn<F>(QStringLiteral("Campo"), [](F& f) -> QString& { return f.campo.Campo; }, TipoColumna::Texto),
       columnaEn<F>(QStringLiteral("PosicionInicial"), [](F& f) -> qint64& { return f.campo.PosicionInicial; },
                    TipoColumna::Entero),
       columnaEn<F>(QStringLiteral("Longitud"), [](F& f) -> qint64& { return f.campo.Longitud; }, TipoColumna::Entero),
       tal("Valor", &CampoFichero::Valor), tal("Formato", &CampoFichero::Formato)});
  return t;
}

FormatoFicheroTerminal camposDeTerminal(const QSqlDatabase& terminales, const QString& codigo, const QString& orden) {
  FormatoFicheroTerminal r;
  // Each row's campo is moved out, since the row itself is dropped after the loop.
  for (FilaCampoFichero& f : tablaCamposFicheros().leerDonde(terminales, QStringLiteral("Codigo = ?"), {codigo}, orden))
    r.push_back(std::move(f.campo));
  return r;
}

std::optional<Terminal> terminalPorCodigo(const QSqlDatabase& terminales, const QString& codigo) {
  return tablaTerminales().leer(terminales, {codigo});
}

std::optional<Terminal> terminalDeReloj(const QSqlDatabase& terminales, qint64 idReloj, const QString& tipo) {
  // When several terminals share the clock and type, only the first row returned is kept.
  const auto t = tablaTerminales().leerDonde(terminales, QStringLiteral("idReloj = ? AND Tipo = ?"), {idReloj, tipo});
  if (t.empty()) return std::nullopt;
  return t.front();
}

FormatoFicheroTerminal formatoFichero(const QSqlDatabase& terminales, const QString& codigo) {
  // rowid breaks ties between fields at the same column, so they keep the order in which they were
  // stored.
  return camposDeTerminal(terminales, codigo, QStringLiteral("PosicionInicial, rowid"));
}

const CampoFichero* campoFormato(const FormatoFicheroTerminal& formato, const QString& campo) {
  // The returned pointer points into formato and is valid only while that vector is neither
  // changed nor destroyed.
  for (const CampoFichero& c : formato)
    if (c.Campo.compare(campo, Qt::CaseInsensitive) == 0) return &c;
  return nullptr;
}

std::optional<QStringView> cortarVista(QStringView linea, qint64 posicion, qint64 longitud) {
  // A position or length below 1 is a layout error (nothing), while a position past the end is a
  // valid cut giving an empty view. Example: for "ABCDEFG" (7 characters), posicion 6 and longitud
  // 5 give disponible 2 and the cut "FG".
  if (posicion < 1 || longitud < 1) return std::nullopt;
  if (posicion > linea.size()) return QStringView();
  const qint64 disponible = linea.size() - (posicion - 1);
  return linea.mid(static_cast<qsizetype>(posicion - 1), static_cast<qsizetype>(std::min(longitud, disponible)));
}

std::optional<QStringView> cortarVista(QStringView linea, const CampoFichero& campo) {
  return cortarVista(linea, campo.PosicionInicial, campo.Longitud);
}

// Same rules as cortarVista, but the result is a QString of its own that does not need linea to
// stay alive.
std::optional<QString> cortar(const QString& linea, qint64 posicion, qint64 longitud) {
  if (posicion < 1 || longitud < 1) return std::nullopt;
  if (posicion > linea.size()) return QString();
  const qint64 disponible = linea.size() - (posicion - 1);
  return linea.mid(static_cast<qsizetype>(posicion - 1), static_cast<qsizetype>(std::min(longitud, disponible)));
}

std::optional<QString> cortar(const QString& linea, const CampoFichero& campo) {
  return cortar(linea, campo.PosicionInicial, campo.Longitud);
}

std::optional<qint64> leerEntero(QStringView corte) {
  const QStringView t = corte.trimmed();
  // A blank cut counts as 0, so an empty numeric field reads as zero instead of failing.
  if (t.isEmpty()) return 0;
  qsizetype i = 0;
  bool negativo = false;
  if (t[0] == '+' || t[0] == '-') {
    negativo = t[0] == '-';
    i = 1;
  }
  // A lone sign with no digits is not a number.
  if (i >= t.size()) return std::nullopt;
  qint64 n = 0;
  for (; i < t.size(); ++i) {
    const QChar c = t[i];
    if (c < '0' || c > '9') return std::nullopt;
    const int d = c.unicode() - '0';
    // Checked before multiplying, so n * 10 + d never passes the qint64 maximum; "-0012" reads as
    // -12.
    if (n > (std::numeric_limits<qint64>::max() - d) / 10) return std::nullopt;
    n = n * 10 + d;
  }
  return negativo ? -n : n;
}

void anadirConCeros(QString& destino, QStringView texto, int cifras) {
  const QStringView t = texto.trimmed();
  // Emptiness is tested first because leerEntero would read a blank text as 0, which would then be
  // padded into zeros.
  const auto n = t.isEmpty() ? std::nullopt : leerEntero(t);
  // Non-numbers and negative numbers are appended untouched, with their original blanks.
  if (!n || *n < 0) {
    destino.append(texto);
    return;
  }
  // Twenty slots hold the at most 19 decimal digits of a non-negative qint64.
  char16_t digitos[20];
  int k = 0;
  // Digits come out lowest first, and the k == 0 test makes 0 write one "0". Example: "  45" with
  // cifras 5 gives digits 5 and 4, then three zeros and "45", for "00045".
  for (qint64 v = *n; k == 0 || v > 0; v /= 10) digitos[k++] = char16_t(u'0' + v % 10);
  for (int i = k; i < cifras; ++i) destino.append(u'0');
  while (k > 0) destino.append(QChar(digitos[--k]));
}

QString conCeros(QStringView texto, int cifras) {
  QString r;
  r.reserve(std::max<qsizetype>(texto.size(), cifras));
  anadirConCeros(r, texto, cifras);
  return r;
}

std::vector<QByteArray> lineasFichero(const QByteArray& contenido) {
  std::vector<QByteArray> lineas;
  qsizetype inicio = 0;
  const qsizetype n = contenido.size();
  for (qsizetype i = 0; i < n; ++i) {
    // Only a CR ends a line: an LF right after it is swallowed, and a lone LF stays part of the
    // line.
    if (contenido[i] != '\r') continue;
    lineas.push_back(contenido.mid(inicio, i - inicio));
    if (i + 1 < n && contenido[i + 1] == '\n') ++i;
    inicio = i + 1;
  }
  // Bytes after the last CR form a final line, but a text ending in CR adds no empty line.
  if (inicio < n) lineas.push_back(contenido.mid(inicio));
  return lineas;
}

std::optional<QString> excesoTamano(const QString& que, qint64 tamano, const QString& consecuencia) {
  if (tamano <= kTamanoMaximoFichero) return std::nullopt;
  // Sizes are shown in MB of 1024 × 1024 bytes: 71303168 bytes give 68.0 against the limit of 64.
  return QStringLiteral("%1 ocupa %2 MB, más de los %3 MB que puede ocupar un fichero de reloj o de terminal: %4.")
      .arg(que, formatear(double(tamano) / (1024 * 1024), QStringLiteral("#,0.0")),
           formatear(double(kTamanoMaximoFichero) / (1024 * 1024), QStringLiteral("#,0")), consecuencia);
}

std::optional<QString> abrirFicheroLectura(QFile& fichero) {
  const QString nombre = QDir::toNativeSeparators(fichero.fileName());
  // The size check comes first, so an oversized file is refused before anything reads it;
  // QFileInfo gives 0 for a file that does not exist.
  if (const auto exceso = excesoTamano(QStringLiteral("El fichero ") + nombre, QFileInfo(fichero).size()))
    return exceso;
  // The system's cause in Spanish: one that cannot be reached, or read.
  if (const int alcance = llegarA(fichero.fileName()); alcance != 0 && alcance != ENOENT)
    return textoInalcanzable(QStringLiteral("el fichero ") + nombre, alcance);
  if (int causa = 0; !leerFichero(fichero.fileName(), causa, 0))
    return QStringLiteral("No se ha podido leer el fichero %1: %2.").arg(nombre, causaIlegible(causa));
  // A folder opens for the system, but is no file to read.
  if (!fichero.open(QIODevice::ReadOnly)) {
    // errno is taken at once, before QFileInfo can change it.
    const int causa = errno;
    return QStringLiteral("No se ha podido leer el fichero %1: %2.")
        .arg(nombre, causaIlegible(QFileInfo(fichero.fileName()).isDir() ? EISDIR : causa));
  }
  return std::nullopt;
}

bool LineasFichero::rellenar() {
  constexpr qint64 kBloque = 64 * 1024;
  for (;;) {
    // The block is sized in full before each read and then cut to what arrived; a read error (-1)
    // counts as the end.
    bloque_.resize(kBloque);
    const qint64 leidos = dispositivo_.read(bloque_.data(), kBloque);
    bloque_.resize(leidos > 0 ? qsizetype(leidos) : 0);
    posicion_ = 0;
    if (bloque_.isEmpty()) return false;
    // A CR that ended the previous block may have its LF at the start of this one, and that LF is
    // skipped. A block holding only that LF leaves nothing to read, so the loop reads again.
    if (saltarLF_ && bloque_[0] == '\n') posicion_ = 1;
    saltarLF_ = false;
    if (posicion_ < bloque_.size()) return true;
  }
}

const QString& LineasFichero::texto() {
  if (!decodificada_) {
    // Into the same text as the last line: no new text per line unless a
    // reader kept the last one.
    if (!deWindows1252Rapido(linea_, texto_)) texto_ = deWindows1252(linea_);
    decodificada_ = true;
  }
  return texto_;
}

bool LineasFichero::siguiente() {
  linea_.clear();
  // Marks the text stale, so texto() decodes the new bytes rather than returning the previous
  // line.
  decodificada_ = false;
  bool algo = false;  // some byte of this line was met
  for (;;) {
    // At the end of the device, a line without a final CR still counts if any of its bytes were
    // read.
    if (posicion_ >= bloque_.size() && !rellenar()) {
      if (!algo) return false;
      ++numero_;
      return true;
    }
    const qsizetype cr = bloque_.indexOf('\r', posicion_);
    const qsizetype fin = cr < 0 ? bloque_.size() : cr;
    // At most kLongitudMaximaLinea + 1 bytes are kept. A 5000-byte line keeps 4097, enough for
    // defectoLinea to see that it is too long, while the rest is skipped up to the CR.
    const qsizetype cabe = std::max<qsizetype>(0, kLongitudMaximaLinea + 1 - linea_.size());
    linea_.append(bloque_.constData() + posicion_, std::min(fin - posicion_, cabe));
    algo = true;
    if (cr < 0) {
      posicion_ = bloque_.size();
      continue;
    }
    posicion_ = cr + 1;
    // When the CR is the block's last byte, its LF (if any) is in the next block, so saltarLF_
    // tells rellenar to skip it.
    if (posicion_ < bloque_.size()) {
      if (bloque_[posicion_] == '\n') ++posicion_;
    } else {
      saltarLF_ = true;
    }
    ++numero_;
    return true;
  }
}

namespace {

// Bytes a line may not hold: control characters other than TAB, and the
// five that Windows-1252 leaves undefined.
struct BytesNoValidos {
  // Indexed by byte value; true marks a byte that makes a line invalid.
  bool no[256] = {};
  BytesNoValidos() {
    for (int b = 0; b < 0x20; ++b) no[b] = b != '\t';
    for (int b : {0x7F, 0x81, 0x8D, 0x8F, 0x90, 0x9D}) no[b] = true;
  }
};

}  // namespace

std::optional<QString> defectoLinea(QByteArrayView bytes, qint64 numero) {
  // Length is checked before content, so an overlong line is reported as too long even if it also
  // holds a bad byte.
  if (bytes.size() > kLongitudMaximaLinea)
    return QStringLiteral("La línea %1 es demasiado larga: tiene más de %2 caracteres.")
        .arg(numero)
        .arg(kLongitudMaximaLinea);
  static const BytesNoValidos tabla;
  for (const char ch : bytes) {
    const auto b = static_cast<unsigned char>(ch);
    // Only the first bad byte is reported, in two upper-case hex digits: byte 0x1B gives "1B".
    if (tabla.no[b])
      return QStringLiteral("La línea %1 contiene un carácter no válido (código %2).")
          .arg(numero)
          .arg(QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0')).toUpper());
  }
  return std::nullopt;
}

LineaLeida leerLinea(const QByteArray& bytes, qint64 numero) {
  // A defective line carries an empty text alongside its reason.
  if (auto defecto = defectoLinea(bytes, numero)) return {QString(), std::move(defecto)};
  return {deWindows1252(bytes), std::nullopt};
}

namespace {

// The code page's character for each byte, read from the codec once; 0
// where it does not give exactly one.
struct Tabla1252 {
  // 0 marks a byte with no single character; byte 0 itself also stores 0 because its decoded
  // character is null.
  char16_t caracter[256] = {};
  Tabla1252() {
    for (int b = 0; b < 256; ++b) {
      const QString c = deWindows1252(QByteArray(1, char(b)));
      if (c.size() == 1 && !c.at(0).isNull()) caracter[b] = c.at(0).unicode();
    }
  }
};

}  // namespace

bool deWindows1252Rapido(QByteArrayView bytes, QString& texto) {
  static const Tabla1252 tabla;
  texto.resize(bytes.size());
  char16_t* destino = reinterpret_cast<char16_t*>(texto.data());
  for (const char ch : bytes) {
    const char16_t c = tabla.caracter[static_cast<unsigned char>(ch)];
    // A zero entry sends the text to the fallback only for a non-zero byte; byte 0 is written as
    // U+0000 directly.
    if (c == 0 && ch != 0) return false;
    *destino++ = c;
  }
  return true;
}

QString deWindows1252Rapido(QByteArrayView bytes) {
  QString texto;
  // A single byte the table lacks sends the whole text through deWindows1252.
  if (!deWindows1252Rapido(bytes, texto)) return deWindows1252(bytes.toByteArray());
  return texto;
}

}  // namespace vindaro
