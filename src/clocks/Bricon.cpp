#include "Bricon.h"
#include "app/comun/Constantes.h"

#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Ficheros.h"
#include "clocks/Terminales.h"
#include "clocks/Unikon.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QXmlStreamReader>
#include <algorithm>
#include <cerrno>
#include <cstring>

namespace vindaro {

namespace {

const QString kRaiz = QStringLiteral("ReadOutDataSet");
const QString kPigeons = QStringLiteral("PIGEONS");
const QString kFlightID = QStringLiteral("FlightID");
const QString kFedBand = QStringLiteral("FedBand");

// The table of a record element, or empty when it is not one.
QString tablaDeRegistro(QStringView elemento) {
  if (elemento == QLatin1String("Fancier")) return QStringLiteral("FANCIER");
  if (elemento == QLatin1String("Pigeons")) return QStringLiteral("PIGEONS");
  if (elemento == QLatin1String("Timers")) return QStringLiteral("TIMERS");
  return {};
}

// How a read-out's bytes become text. The XML default is UTF-8; a read-out
// that declares a single-byte code page, or declares nothing and is not
// valid UTF-8, is Windows-1252, unless its bytes above ASCII are all valid
// UTF-8: the maker's program writes UTF-8 under a Windows-1252 declaration,
// and such bytes read as Windows-1252 would store "PÃ‰REZ" for "PÉREZ".
// Other encodings the XML reader decodes from the bytes itself.
enum class Codificacion { Utf8, Utf8ConBom, Windows1252, DelLector };

constexpr qint64 kBloqueLectura = 64 * 1024;

// Where the first byte above ASCII is, or the size: eight bytes at a time.
qsizetype primerByteAlto(QByteArrayView b) {
  qsizetype i = 0;
  for (; i + 8 <= b.size(); i += 8) {
    quint64 ocho;
    std::memcpy(&ocho, b.data() + i, 8);
    if (ocho & 0x8080808080808080ULL) break;
  }
  for (; i < b.size(); ++i)
    if (b[i] & 0x80) return i;
  return i;
}

// Reads the whole device once (in blocks) and puts it back at its start.
Codificacion codificacionLectura(QIODevice& d) {
  const QByteArray inicio = d.peek(256);
  if (inicio.startsWith("\xEF\xBB\xBF")) return Codificacion::Utf8ConBom;
  if (inicio.startsWith("\xFF\xFE") || inicio.startsWith("\xFE\xFF")) return Codificacion::DelLector;
  static const QRegularExpression declaracion(QStringLiteral(R"(^\s*<\?xml[^>]*encoding\s*=\s*["']([^"']*)["'])"),
                                              QRegularExpression::CaseInsensitiveOption);
  const auto m = declaracion.match(QString::fromLatin1(inicio));
  const QString declarada = m.hasMatch() ? m.captured(1).trimmed().toLower() : QString();
  static const QStringList unByte = {QStringLiteral("windows-1252"), QStringLiteral("cp1252"),
                                     QStringLiteral("iso-8859-1"),   QStringLiteral("iso8859-1"),
                                     QStringLiteral("latin1"),       QStringLiteral("latin-1"),
                                     QStringLiteral("iso-8859-15"),  QStringLiteral("us-ascii"),
                                     QStringLiteral("ascii")};
  const bool deUnByte = unByte.contains(declarada);
  if (!deUnByte && !declarada.isEmpty() && declarada != QLatin1String("utf-8") && declarada != QLatin1String("utf8"))
    return Codificacion::DelLector;
  // Valid UTF-8 whole? Bytes are checked from the first one above ASCII on.
  QStringDecoder utf8(QStringDecoder::Utf8);
  bool soloAscii = true;
  QByteArray bloque(kBloqueLectura, Qt::Uninitialized);
  const qint64 origen = d.pos();
  for (qint64 n; (n = d.read(bloque.data(), kBloqueLectura)) > 0;) {
    QByteArrayView b(bloque.constData(), n);
    if (soloAscii) {
      const qsizetype alto = primerByteAlto(b);
      if (alto == b.size()) continue;
      soloAscii = false;
      b = b.sliced(alto);
    }
    const QString texto = utf8.decode(b);  // the decoding is done when the text is made
    if (utf8.hasError()) break;
  }
  d.seek(origen);
  if (deUnByte) return !soloAscii && !utf8.hasError() ? Codificacion::Utf8 : Codificacion::Windows1252;
  return utf8.hasError() ? Codificacion::Windows1252 : Codificacion::Utf8;
}

// Where the last UTF-8 sequence of `b` begins when the block cuts it
// short, else its size: a block is decoded up to there and the rest goes
// with the next one, so that blocks decode as the whole would.
qsizetype finUtf8Completo(QByteArrayView b) {
  const qsizetype n = b.size();
  for (qsizetype i = n - 1; i >= 0 && i >= n - 4; --i) {
    const auto c = static_cast<unsigned char>(b[i]);
    if ((c & 0xC0) == 0x80) continue;  // a continuation byte
    const qsizetype largo = c >= 0xF0 && c <= 0xF4 ? 4 : c >= 0xE0 && c <= 0xEF ? 3 : c >= 0xC2 && c <= 0xDF ? 2 : 1;
    return n - i < largo ? i : n;
  }
  return n;
}

// Feeds the XML reader from the device one block at a time, as text in the
// encoding found (the reader then takes it as it is, whatever the
// declaration says), or as bytes for the reader to decode.
class Alimentador {
 public:
  Alimentador(QIODevice& d, QXmlStreamReader& x) : d_(d), x_(x), codificacion_(codificacionLectura(d)) {
    if (codificacion_ == Codificacion::Utf8ConBom) d_.skip(3);
  }

  // Adds the next block; false at the end of the device.
  bool siguiente() {
    if (fin_) return false;
    QByteArray bloque = std::exchange(arrastre_, QByteArray());
    const qsizetype previo = bloque.size();
    bloque.resize(previo + kBloqueLectura);
    const qint64 n = d_.read(bloque.data() + previo, kBloqueLectura);
    bloque.resize(previo + (n > 0 ? qsizetype(n) : 0));
    const bool empezado = std::exchange(empezado_, true);
    if (n <= 0) {
      fin_ = true;
      // A sequence cut by the file's end: after a byte-order mark the text
      // was read as fromUtf8 reads it (replacement characters), else as
      // the checking decoder did (nothing).
      if (codificacion_ == Codificacion::Utf8ConBom && !bloque.isEmpty()) {
        x_.addData(QString::fromUtf8(bloque));
        return true;
      }
      if (!empezado && codificacion_ != Codificacion::DelLector) x_.addData(QString());
      return false;
    }
    switch (codificacion_) {
      case Codificacion::Utf8:
      case Codificacion::Utf8ConBom: {
        const qsizetype completo = finUtf8Completo(bloque);
        arrastre_ = bloque.sliced(completo);
        x_.addData(QString::fromUtf8(bloque.constData(), completo));
        break;
      }
      case Codificacion::Windows1252: x_.addData(deWindows1252Rapido(bloque)); break;
      case Codificacion::DelLector: x_.addData(bloque); break;
    }
    return true;
  }

  // At the end of the root element. The reader ends the document where
  // the data added so far ends, if it can: when the rest of the device holds
  // more than blanks, it is all added now, so that the reader sees it as it
  // would see the whole file; blanks alone it gets block by block as ever.
  void resto() {
    if (arrastre_.isEmpty() && !d_.isSequential()) {
      const qint64 origen = d_.pos();
      QByteArray bloque(kBloqueLectura, Qt::Uninitialized);
      bool blancos = true;
      for (qint64 n; blancos && (n = d_.read(bloque.data(), kBloqueLectura)) > 0;)
        blancos = std::all_of(bloque.constData(), bloque.constData() + n,
                              [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; });
      d_.seek(origen);
      if (blancos) return;
    }
    while (siguiente()) {
    }
  }

 private:
  QIODevice& d_;
  QXmlStreamReader& x_;
  Codificacion codificacion_;
  QByteArray arrastre_;  // the start of a UTF-8 sequence the last block cut
  bool empezado_ = false;
  bool fin_ = false;
};

QString relleno(const QString& s, int n) { return s.left(n).leftJustified(n, QLatin1Char(' ')); }
QString aLaDerecha(const QString& s, int n) { return (QString(n, QLatin1Char(' ')) + s).right(n); }
QString tramoBricon(const QString& s, int desde, int cuantos) { return desde > s.size() ? QString() : s.mid(desde - 1, cuantos); }

// "dd/mm/yy" and "hh:mm:ss" of an XML date-time "yyyy-mm-ddThh:mm:ss".
QString fechaCorta(const QString& t) { return tramoBricon(t, 9, 2) + QLatin1Char('/') + tramoBricon(t, 6, 2) + QLatin1Char('/') + tramoBricon(t, 3, 2); }
QString horaDe(const QString& t) { return tramoBricon(t, 12, 8); }

QString texto(const Fila& f, const char* campo) { return f.value(QString::fromLatin1(campo)).toString(); }

// The columns a table has, in lower case (SQLite compares column names
// without regard to case).
QStringList columnas(const QSqlDatabase& db, const QString& tabla) {
  QStringList c;
  for (const Fila& f : filas(db, QStringLiteral("PRAGMA table_info(%1)").arg(ident(tabla))))
    c << f.value(QStringLiteral("name")).toString().toLower();
  return c;
}

Mensaje atencion(const QString& texto) { return Mensaje{TipoMensaje::Critico, kTituloAtencionSinAcento, texto}; }

}  // namespace

QString RegistroBricon::campo(const QString& nombre) const {
  QString v;
  for (const auto& [n, valor] : campos)
    if (n == nombre) v = valor;
  return v;
}

LecturaBricon leerLecturaBricon(const QByteArray& contenido) {
  LecturaBricon res;
  QBuffer b;
  b.setData(contenido);
  b.open(QIODevice::ReadOnly);
  res.defecto = recorrerLecturaBricon(b, [&res](const RegistroBricon& r) { res.registros.push_back(r); });
  if (res.defecto) res.registros.clear();
  return res;
}

std::optional<QString> recorrerLecturaBricon(QIODevice& dispositivo, const CadaRegistroBricon& cada) {
  QXmlStreamReader x;
  Alimentador alimentar(dispositivo, x);
  alimentar.siguiente();
  // The next token; at the end of the blocks added so far, the next block.
  const auto leer = [&x, &alimentar] {
    for (;;) {
      const auto token = x.readNext();
      if (token != QXmlStreamReader::Invalid || x.error() != QXmlStreamReader::PrematureEndOfDocumentError ||
          !alimentar.siguiente())
        return token;
    }
  };

  const auto rechazo = [](qint64 linea, const QString& causa) {
    return QStringLiteral("La lectura del reloj Bricon no es válida: %1 (línea %2).").arg(causa).arg(linea);
  };

  bool raiz = false;
  bool hayFancier = false;
  std::optional<RegistroBricon> actual;
  QString elementoActual;
  std::vector<QString> nombres;  // the field names met, shared by every record
  QString texto;                 // a field's text as it comes
  while (!x.atEnd()) {
    const auto token = leer();
    if (token == QXmlStreamReader::Invalid) break;
    if (token == QXmlStreamReader::Characters) {
      if (!x.isWhitespace()) return rechazo(x.lineNumber(), QStringLiteral("hay texto fuera de un campo"));
      continue;
    }
    if (token == QXmlStreamReader::StartElement) {
      if (!raiz) {
        const QString nombre = x.name().toString();
        if (nombre != kRaiz)
          return rechazo(x.lineNumber(), QStringLiteral("el elemento raíz es «%1» y no «%2»").arg(nombre, kRaiz));
        raiz = true;
        continue;
      }
      if (!actual) {
        const QString tabla = tablaDeRegistro(x.name());
        if (tabla.isEmpty())
          return rechazo(x.lineNumber(), QStringLiteral("el elemento «%1» no es un registro").arg(x.name()));
        if (tabla == QLatin1String("FANCIER")) hayFancier = true;
        if (!hayFancier)
          return rechazo(x.lineNumber(), QStringLiteral("el registro «%1» va antes del primer «Fancier»").arg(x.name()));
        actual = RegistroBricon{tabla, {}, x.lineNumber()};
        actual->campos.reserve(8);
        elementoActual = x.name().toString();
        continue;
      }
      // A field of the current record: its text, trimmed; an empty one is
      // passed over. Comments and instructions in it are passed over; an
      // element in it refuses the read-out.
      const qint64 linea = x.lineNumber();
      const QStringView nombreLeido = x.name();
      auto nombre = std::find_if(nombres.begin(), nombres.end(), [&](const QString& n) { return n == nombreLeido; });
      if (nombre == nombres.end()) nombre = nombres.insert(nombres.end(), nombreLeido.toString());
      const QString campo = *nombre;
      texto.resize(0);
      bool terminado = false;
      while (!terminado) {
        switch (leer()) {
          case QXmlStreamReader::Characters:
          case QXmlStreamReader::EntityReference: texto += x.text(); break;
          case QXmlStreamReader::EndElement: terminado = true; break;
          case QXmlStreamReader::ProcessingInstruction:
          case QXmlStreamReader::Comment: break;
          case QXmlStreamReader::Invalid: terminado = true; break;
          default: return rechazo(linea, QStringLiteral("el campo «%1» contiene otros elementos").arg(campo));
        }
      }
      if (x.hasError()) break;
      const QStringView valor = QStringView(texto).trimmed();
      if (!valor.isEmpty()) actual->campos.emplace_back(campo, valor.toString());
      continue;
    }
    if (token == QXmlStreamReader::EndElement) {
      if (!actual) {  // the root's end
        alimentar.resto();
        continue;
      }
      if (actual->tabla == kPigeons && !actual->campo(kFlightID).isEmpty() && actual->campo(kFedBand).isEmpty())
        return rechazo(actual->linea, QStringLiteral("la paloma no tiene anilla federativa (FedBand)"));
      cada(*actual);
      actual.reset();
    }
  }
  if (x.hasError()) {
    if (x.error() == QXmlStreamReader::PrematureEndOfDocumentError && actual)
      return rechazo(actual->linea, QStringLiteral("el registro «%1» no termina").arg(elementoActual));
    if (x.error() == QXmlStreamReader::PrematureEndOfDocumentError)
      return rechazo(x.lineNumber(), raiz ? QStringLiteral("el fichero está incompleto")
                                          : QStringLiteral("el fichero está vacío o no es una lectura"));
    return rechazo(x.lineNumber(), QStringLiteral("no es un XML bien formado"));
  }
  return std::nullopt;
}

namespace {

void crearTablasBricon(const QSqlDatabase& db) {
  ejecutar(db, QStringLiteral("CREATE TABLE IF NOT EXISTS FANCIER (idLectura INTEGER PRIMARY KEY AUTOINCREMENT, "
                              "FechaLectura TEXT, License TEXT, Name TEXT)"));
  ejecutar(db, QStringLiteral("CREATE TABLE IF NOT EXISTS PIGEONS (idLectura INTEGER, ClubID TEXT, FlightID TEXT, "
                              "FedBand TEXT, ElBand TEXT, Time TEXT, Position1 TEXT, Evaluation TEXT)"));
  ejecutar(db, QStringLiteral("CREATE TABLE IF NOT EXISTS TIMERS (idLectura INTEGER, ClubID TEXT, FlightID TEXT, "
                              "BasketingMasterTime TEXT, BasketingInternalTime TEXT, ReadOutMasterTime TEXT, "
                              "ReadOutInternalTime TEXT)"));
}

}  // namespace

QSqlDatabase abrirBricon(const QString& carpetaTrabajo) {
  const QString ruta = QDir(carpetaTrabajo).filePath(QStringLiteral("bricon.mdb"));
  Conexion db(abrirBaseAuxiliar(ruta, crearTablasBricon));
  // One an older version made may be readable by others, or lack a table.
  QFile::setPermissions(ruta, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  crearTablasBricon(db);
  return db.soltar();
}

void vaciarBricon(const QSqlDatabase& db) {
  Transaccion t(db);
  for (const char* tabla : {"FANCIER", "PIGEONS", "TIMERS"}) ejecutar(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabla)));
  t.confirmar();
}

void guardarLecturaBricon(const QSqlDatabase& db, const std::vector<RegistroBricon>& registros, const QDateTime& ahora) {
  guardarLecturaBricon(
      db,
      [&registros](const CadaRegistroBricon& cada) -> std::optional<QString> {
        for (const RegistroBricon& r : registros) cada(r);
        return std::nullopt;
      },
      ahora);
}

std::optional<QString> guardarLecturaBricon(const QSqlDatabase& db, const RecorridoBricon& recorrer,
                                            const QDateTime& ahora) {
  Transaccion t(db);
  for (const char* tabla : {"FANCIER", "PIGEONS", "TIMERS"}) ejecutar(db, QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabla)));
  QHash<QString, QStringList> existentes;
  for (const char* tabla : {"FANCIER", "PIGEONS", "TIMERS"})
    existentes[QLatin1String(tabla)] = columnas(db, QLatin1String(tabla));

  qint64 idLectura = 0;
  const auto defecto = recorrer([&](const RegistroBricon& r) {
    QStringList nombres;
    QVariantList valores;
    QStringList vistos;  // a field given twice keeps its last value
    for (auto it = r.campos.rbegin(); it != r.campos.rend(); ++it) {
      const QString clave = it->first.toLower();
      // The program sets the read-out's identifier and the capture moment.
      if (clave == QLatin1String("idlectura") || (r.tabla == QLatin1String("FANCIER") && clave == QLatin1String("fechalectura")))
        continue;
      if (vistos.contains(clave)) continue;
      vistos << clave;
      if (!existentes[r.tabla].contains(clave)) {
        ejecutar(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 TEXT").arg(r.tabla, ident(it->first)));
        existentes[r.tabla] << clave;
      }
      nombres << ident(it->first);
      valores << it->second;
    }
    if (r.tabla == QLatin1String("FANCIER")) {
      nombres << QStringLiteral("FechaLectura");
      valores << ahora.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    } else {
      nombres << QStringLiteral("idLectura");
      valores << idLectura;
    }
    QStringList marcas;
    for (int i = 0; i < nombres.size(); ++i) marcas << QStringLiteral("?");
    const QSqlQuery q = ejecutar(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(r.tabla, nombres.join(QLatin1Char(',')), marcas.join(QLatin1Char(','))), valores);
    if (r.tabla == QLatin1String("FANCIER")) idLectura = q.lastInsertId().toLongLong();
  });
  // A refused read-out leaves nothing: the unit is not confirmed.
  if (defecto) return defecto;
  t.confirmar();
  return std::nullopt;
}

ListadoBricon generarListadoBricon(const QSqlDatabase& db, bool comprobaciones) {
  ListadoBricon res;
  res.primeraLineaPaloma =
      escribirListadoBricon(db, comprobaciones, [&res](const QString& linea) { res.lineas << linea; });
  return res;
}

qint64 escribirListadoBricon(const QSqlDatabase& db, bool comprobaciones, const EscritorLineas& escribir) {
  // The lines written so far; `l << x` writes x.
  struct Lineas {
    const EscritorLineas& escribir;
    qint64 cuantas = 0;
    Lineas& operator<<(const QString& linea) {
      escribir(linea);
      ++cuantas;
      return *this;
    }
  } l{escribir};
  const QString guiones(78, QLatin1Char('-'));

  const Fila aficionado = fila(db, QStringLiteral("SELECT * FROM FANCIER ORDER BY idLectura LIMIT 1"));
  if (!aficionado.isEmpty()) {
    const QDateTime momento = QDateTime::fromString(texto(aficionado, "FechaLectura"), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    QString cuando = momento.isValid() ? momento.toString(QStringLiteral("dd/MM/yyyy HH:mm:ss")) : texto(aficionado, "FechaLectura");
    cuando.replace(QLatin1Char(' '), QLatin1Char('-'));
    l << guiones;
    l << relleno(cuando, 30) + relleno(QStringLiteral("ESA :"), 30) + QStringLiteral("RacePoints");
    l << guiones;
    l << relleno(texto(aficionado, "License"), 9) + texto(aficionado, "Name");
    l << QString() << QString();
    l << guiones;
  }
  l << relleno(QStringLiteral("Timers"), 20) + relleno(QStringLiteral("Encestar"), 27) +
           (comprobaciones ? QStringLiteral("Resultados") : QString());

  const auto relojes = filas(db, QStringLiteral("SELECT * FROM TIMERS WHERE ClubID || FlightID IN "
                                                "(SELECT ClubID || FlightID FROM PIGEONS) "
                                                "ORDER BY ClubID, FlightID, rowid"));
  for (const Fila& t : relojes) {
    const QString vuelo = texto(t, "FlightID");
    QString linea = relleno(vuelo, 2) + relleno(texto(t, "ClubID"), 5) + relleno(vuelo, 3) + QLatin1Char(' ') +
                    fechaCorta(texto(t, "BasketingMasterTime")) + QLatin1Char(' ') + horaDe(texto(t, "BasketingMasterTime")) +
                    QLatin1Char(' ') + horaDe(texto(t, "BasketingInternalTime"));
    if (comprobaciones)
      linea += QLatin1Char(' ') + fechaCorta(texto(t, "ReadOutMasterTime")) + QLatin1Char(' ') +
               horaDe(texto(t, "ReadOutMasterTime")) + QLatin1Char(' ') + horaDe(texto(t, "ReadOutInternalTime"));
    l << linea;
  }
  l << guiones;
  const qint64 primeraLineaPaloma = l.cuantas + 1;

  // The pigeons one row at a time, each line written as it is made.
  SentenciaRepetida palomas(db, QStringLiteral("SELECT Evaluation, FedBand, Time, ElBand, Position1 FROM PIGEONS "
                                               "WHERE FlightID <> '' ORDER BY Evaluation, Time, rowid"));
  int numero = 0;
  while (palomas.siguiente()) {
    ++numero;
    const QString evaluacion = palomas.texto(0);
    if (comprobaciones && evaluacion == QLatin1String("2")) continue;
    QString anilla = palomas.texto(1);
    anilla.replace(QLatin1Char('H'), QStringLiteral(" H"));
    anilla = anilla.left(6) + QStringLiteral("000") + anilla.mid(6);
    const QString hora = palomas.texto(2);
    l << aLaDerecha(QString::number(numero), 3) + QLatin1Char(' ') + relleno(palomas.texto(3), 9) + relleno(anilla, 28) +
             QString(5, QLatin1Char(' ')) + tramoBricon(hora, 9, 2) + QLatin1Char('/') + tramoBricon(hora, 6, 2) + QLatin1Char(' ') +
             horaDe(hora) + QStringLiteral(" |  |") + aLaDerecha(palomas.texto(4), 3) + QStringLiteral("|   ") +
             (comprobaciones && evaluacion == QLatin1String("1") ? QStringLiteral("OK") : QString());
  }
  if (comprobaciones) {
    l << QString();
    l << QStringLiteral(" Encestar     : ") + QString::number(numero);
  }
  l << QString();
  l << QStringLiteral("Aficionado") + QString(20, QLatin1Char(' ')) + QStringLiteral("Club") + QString(16, QLatin1Char(' ')) +
           QStringLiteral("Club");
  return primeraLineaPaloma;
}

QString carpetaLecturasBricon(const QString& elegida, const QString& carpetaDatos) {
  if (!elegida.trimmed().isEmpty()) return elegida;
  return QDir(carpetaDatos).filePath(QStringLiteral("Bricon NV/USB Printmanager/ReadOuts"));
}

QString rutaListadoBricon(const QString& camino) {
  if (camino.endsWith(QLatin1String(".rdo"), Qt::CaseInsensitive)) return camino.left(camino.size() - 4) + QStringLiteral(".txt");
  return camino + QStringLiteral(".txt");
}

ResultadoBricon CapturarFicheroBricon(const QString& carpetaTrabajo, const QString& carpetaLecturas, const QString& camino,
                                      const QDateTime& ahora) {
  ResultadoBricon res;
  Conexion db;
  try {
    db = Conexion(abrirBricon(carpetaTrabajo));
    vaciarBricon(db);
  } catch (const ErrorBD& e) {
    res.mensaje = atencion(e.texto());
    return res;
  }

  const QDir carpeta(carpetaLecturas);
  // Matched without regard to case, as the maker's program runs on Windows.
  const QStringList lecturas = carpeta.entryList({QStringLiteral("*.rdo")}, QDir::Files, QDir::Name);
  if (lecturas.isEmpty()) {
    res.mensaje = atencion(QStringLiteral("Archivo no disponible."));
    return res;
  }
  if (lecturas.size() > 1) {
    res.mensaje = atencion(QStringLiteral("No se puede capturar, debido a que hay más de una lectura."));
    return res;
  }
  const QString lectura = carpeta.filePath(lecturas.front());
  // A read-out over the size limit, or one that cannot be read, is refused
  // before anything is copied, staged or listed; the copy reads the file
  // opened here.
  QFile original(lectura);
  if (const auto error = abrirFicheroLectura(original)) {
    res.mensaje = atencion(*error);
    return res;
  }

  // The read-out copied whole to its path (an older copy there replaced
  // only once the new one is on the disk); the read-out stays in its
  // folder until the capture is done.
  {
    const auto noCopiada = [&](const QString& causa) {
      res.mensaje = atencion(QStringLiteral("No se ha podido copiar la lectura del reloj Bricon %1 en %2: %3. La "
                                            "lectura queda en su carpeta; vuelva a intentarlo.")
                                 .arg(QDir::toNativeSeparators(lectura), QDir::toNativeSeparators(camino), causa));
      return res;
    };
    if (QFileInfo(camino).exists() && QFileInfo(camino).canonicalFilePath() == QFileInfo(lectura).canonicalFilePath())
      return noCopiada(QStringLiteral("es la misma lectura"));
    FicheroEntero copia(camino);
    if (!copia.abrir() || !copia.escribir(original) || !copia.confirmar()) {
      if (!copia.colocado()) return noCopiada(copia.causa());
      res.mensaje = atencion(copia.error() + QStringLiteral(" La lectura queda en su carpeta; vuelva a intentarlo."));
      return res;
    }
  }

  original.close();
  // The copy keeps the permissions of the one it replaced: one this
  // account may not read is told with the system's cause.
  QFile copia(camino);
  if (!copia.open(QIODevice::ReadOnly)) {
    const int causa = errno;
    res.mensaje = atencion(QStringLiteral("No se puede leer la copia de la lectura %1: %2.")
                               .arg(QDir::toNativeSeparators(camino), causaIlegible(causa)));
    return res;
  }

  const bool comprobaciones = !camino.endsWith(QLatin1String("E.rdo"), Qt::CaseInsensitive);
  const QString rutaListado = rutaListadoBricon(camino);
  try {
    // Each record is staged as it is read; a refusal found on the way
    // leaves the staging empty.
    const auto defecto = guardarLecturaBricon(
        db, [&copia](const CadaRegistroBricon& cada) { return recorrerLecturaBricon(copia, cada); }, ahora);
    copia.close();
    if (defecto) {
      res.mensaje = atencion(*defecto);
      return res;
    }
    // The listing is written line by line as it is made.
    qint64 primeraLineaPaloma = 0;
    if (const auto error = escribirFicheroReloj(rutaListado, [&](const EscritorLineas& escribir) {
          primeraLineaPaloma = escribirListadoBricon(db, comprobaciones, escribir);
        })) {
      vaciarBricon(db);
      res.mensaje = atencion(*error + QStringLiteral(" La lectura %1 queda en su carpeta para la próxima captura.")
                                          .arg(QDir::toNativeSeparators(lectura)));
      return res;
    }
    res.primeraLineaPaloma = primeraLineaPaloma;
  } catch (const ErrorBD& e) {
    try {
      vaciarBricon(db);
    } catch (const ErrorBD&) {
    }
    res.mensaje = atencion(e.texto());
    return res;
  }

  res.hecho = true;
  res.rutaListado = rutaListado;
  if (!QFile::remove(lectura))
    res.mensaje = Mensaje{TipoMensaje::Aviso, kTituloAtencionSinAcento,
                          QStringLiteral("La lectura se ha capturado, pero no se ha podido borrar %1. Bórrela antes de "
                                         "la próxima captura.")
                              .arg(QDir::toNativeSeparators(lectura))};
  return res;
}

}  // namespace vindaro
