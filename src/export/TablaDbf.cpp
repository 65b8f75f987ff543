#include "export/TablaDbf.h"

#include "app/comun/Formato.h"

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <cmath>
#include <cstdio>
#include <iconv.h>
#include <shapefil.h>

namespace vindaro::exportacion {

namespace {

// shapelib looks for "<base>.dbf" and then "<base>.DBF"; the older
// system's names come in any letter case, so a name that does not exist
// as asked is looked for in its folder without regard to case.
SAFile abrirSinCaso(const char* ruta, const char* modo) {
  const QString pedida = QString::fromLocal8Bit(ruta);
  QString real = pedida;
  if (!QFileInfo::exists(pedida)) {
    const QFileInfo info(pedida);
    const QStringList hallados =
        QDir(info.absolutePath()).entryList({info.fileName()}, QDir::Files | QDir::Hidden, QDir::Name);
    if (hallados.isEmpty()) return nullptr;
    real = QDir(info.absolutePath()).filePath(hallados.first());
  }
  return reinterpret_cast<SAFile>(std::fopen(QFile::encodeName(real).constData(), modo));
}

void errorCallado(const char*) {}

// The code page a dBASE language-driver byte names; the older system's
// tables carry 437, 850 or 1252, and a table without one (0) came from a
// Spanish DOS, which used 850.
const char* paginaDeCodigos(int controlador) {
  switch (controlador) {
    case 0x01: case 0x09: case 0x0B: case 0x0D: case 0x0F:
    case 0x11: case 0x15: case 0x18: case 0x19: case 0x1B:
      return "CP437";
    case 0x03: case 0x57: case 0x58: case 0x59:
      return "CP1252";
    default:
      return "CP850";
  }
}

// The file `nombre` of `carpeta` in any letter case; empty when none.
QString hallar(const QString& carpeta, const QString& nombre) {
  const QStringList hallados =
      QDir(carpeta).entryList({nombre + QStringLiteral(".dbf")}, QDir::Files | QDir::Hidden, QDir::Name);
  return hallados.isEmpty() ? QString() : QDir(carpeta).filePath(hallados.first());
}

quint32 le(const unsigned char* b, int bytes) {
  quint32 v = 0;
  for (int i = bytes - 1; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

QString bytes(qint64 n) { return formatear(double(n), QStringLiteral("#,0")); }

// The shortest header: its fixed part, one field and the end mark.
constexpr qint64 kCabeceraMinima = 32 + 32 + 1;

// Whether the header's own figures fit the file: its header length holds
// the fixed part and at least one field, and the records it declares end
// where the file ends, or one byte before (the end-of-file mark): a file
// shorter is cut, a longer one holds records its header does not count.
// Read from the file's first bytes before shapelib trusts them. Empty when
// they fit; else why not, the two sizes named.
QString cabeceraNoCabe(const QString& ruta, const QString& tabla) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("la tabla %1 no se puede leer").arg(tabla);
  unsigned char c[32];
  if (f.read(reinterpret_cast<char*>(c), 32) != 32)
    return QStringLiteral("la tabla %1 ocupa %2 bytes y la cabecera más corta ocupa %3")
        .arg(tabla, bytes(f.size()), bytes(kCabeceraMinima));
  const qint64 registros = le(c + 4, 4), cabecera = le(c + 8, 2), largo = le(c + 10, 2);
  if (cabecera < kCabeceraMinima)
    return QStringLiteral("la cabecera de la tabla %1 declara %2 bytes y la más corta ocupa %3")
        .arg(tabla, bytes(cabecera), bytes(kCabeceraMinima));
  if (largo < 1) return QStringLiteral("la tabla %1 declara registros de 0 bytes").arg(tabla);
  // At most 2^32 - 1 records of 65,535 bytes: no overflow here.
  const qint64 fin = cabecera + registros * largo;
  if (f.size() == fin || f.size() == fin + 1) return {};
  return QStringLiteral("la tabla %1 ocupa %2 bytes y su cabecera declara %3 (%4 de cabecera y %5 registros de %6)")
      .arg(tabla, bytes(f.size()), bytes(fin), bytes(cabecera), bytes(registros), bytes(largo));
}

}  // namespace

struct TablaDbf::Estado {
  DBFHandle dbf = nullptr;
  iconv_t conversor = reinterpret_cast<iconv_t>(-1);
  int actual = -1;
  int total = 0;
  int campos = 0;
  QString archivo;

  ~Estado() {
    if (conversor != reinterpret_cast<iconv_t>(-1)) iconv_close(conversor);
    if (dbf) DBFClose(dbf);
  }

  // The raw bytes of a field of the current record; null when unreadable.
  const char* crudo(int campo) const {
    if (campo < 0 || campo >= campos || actual < 0 || actual >= total) return nullptr;
    return DBFReadStringAttribute(dbf, actual, campo);
  }

  QString decodificar(const char* bytes) const {
    // Plain ASCII is itself in every code page read here.
    const char* b = bytes;
    while (*b != '\0' && static_cast<unsigned char>(*b) < 0x80) ++b;
    if (*b == '\0') return QString::fromLatin1(bytes, b - bytes);
    QByteArray entrada(bytes);
    // Single-byte code pages: at most three UTF-8 bytes per byte.
    QByteArray salida(entrada.size() * 3 + 1, Qt::Uninitialized);
    char* de = entrada.data();
    size_t quedan = size_t(entrada.size());
    char* a = salida.data();
    size_t libres = size_t(salida.size());
    iconv(conversor, nullptr, nullptr, nullptr, nullptr);
    while (quedan > 0) {
      if (iconv(conversor, &de, &quedan, &a, &libres) != size_t(-1)) break;
      // A byte the code page leaves undefined: skipped.
      ++de;
      --quedan;
    }
    salida.truncate(int(a - salida.data()));
    return QString::fromUtf8(salida);
  }
};

TablaDbf::TablaDbf() : estado_(std::make_unique<Estado>()) {}
TablaDbf::~TablaDbf() = default;

bool TablaDbf::existe(const QString& carpeta, const QString& nombre) { return !hallar(carpeta, nombre).isEmpty(); }

std::unique_ptr<TablaDbf> TablaDbf::abrir(const QString& carpeta, const QString& nombre, QString* dano) {
  QString motivo;
  if (!dano) dano = &motivo;
  dano->clear();
  const QString hallada = hallar(carpeta, nombre);
  if (hallada.isEmpty()) return nullptr;
  const QString tabla = QFileInfo(hallada).fileName();
  const auto danada = [&](const QString& por) -> std::unique_ptr<TablaDbf> {
    *dano = por;
    return nullptr;
  };
  if (QString no = cabeceraNoCabe(hallada, tabla); !no.isEmpty()) return danada(no);
  SAHooks ganchos;
  SASetupDefaultHooks(&ganchos);
  ganchos.FOpen = abrirSinCaso;
  ganchos.Error = errorCallado;
  const QByteArray ruta = QFile::encodeName(hallada);
  DBFHandle dbf = DBFOpenLL(ruta.constData(), "rb", &ganchos);
  if (!dbf) return danada(QStringLiteral("la tabla %1 no se puede leer como tabla").arg(tabla));
  std::unique_ptr<TablaDbf> t(new TablaDbf());
  t->estado_->dbf = dbf;
  t->estado_->archivo = tabla;
  t->estado_->total = DBFGetRecordCount(dbf);
  t->estado_->campos = DBFGetFieldCount(dbf);
  // The fields fill the record the header declares, no more and no less.
  long long ocupado = 1;  // the deletion flag
  for (int i = 0; i < t->estado_->campos; ++i) {
    int ancho = 0;
    DBFGetFieldInfo(dbf, i, nullptr, &ancho, nullptr);
    if (ancho < 1) return danada(QStringLiteral("el campo %1 de la tabla %2 declara 0 bytes").arg(i + 1).arg(tabla));
    ocupado += ancho;
  }
  if (t->estado_->campos < 1) return danada(QStringLiteral("la tabla %1 no declara ningún campo").arg(tabla));
  if (ocupado != dbf->nRecordLength)
    return danada(QStringLiteral("los campos de la tabla %1 ocupan %2 bytes por registro, con su marca de borrado, y su cabecera declara %3")
                      .arg(tabla, bytes(ocupado), bytes(dbf->nRecordLength)));
  t->estado_->conversor = iconv_open("UTF-8", paginaDeCodigos(dbf->iLanguageDriver));
  if (t->estado_->conversor == reinterpret_cast<iconv_t>(-1))
    return danada(QStringLiteral("la tabla %1 no se puede leer en su página de códigos").arg(tabla));
  return t;
}

QString TablaDbf::archivo() const { return estado_->archivo; }

int TablaDbf::registros() const { return estado_->total; }

int TablaDbf::campo(const QString& nombre) const {
  for (int i = 0; i < estado_->campos; ++i) {
    char nombreCampo[XBASE_FLDNAME_LEN_READ + 1] = {};
    DBFGetFieldInfo(estado_->dbf, i, nombreCampo, nullptr, nullptr);
    if (QString::fromLatin1(nombreCampo).trimmed().compare(nombre.trimmed(), Qt::CaseInsensitive) == 0) return i;
  }
  return -1;
}

char TablaDbf::tipo(int campo) const {
  if (campo < 0 || campo >= estado_->campos) return '\0';
  return DBFGetNativeFieldType(estado_->dbf, campo);
}

bool TablaDbf::siguiente() {
  Estado& e = *estado_;
  while (e.actual < e.total) {
    ++e.actual;
    if (e.actual >= e.total) return false;
    if (!DBFIsRecordDeleted(e.dbf, e.actual)) return true;
  }
  return false;
}

bool TablaDbf::vacio(int campo) const {
  const char* bytes = estado_->crudo(campo);
  if (!bytes) return true;
  if (DBFIsAttributeNULL(estado_->dbf, estado_->actual, campo)) return true;
  return QByteArray(bytes).trimmed().isEmpty();
}

QString TablaDbf::texto(int campo) const {
  const char* bytes = estado_->crudo(campo);
  if (!bytes) return {};
  return estado_->decodificar(bytes).trimmed();
}

std::optional<QDate> TablaDbf::fecha(int campo) const {
  const QString t = texto(campo);
  if (t.size() != 8) return std::nullopt;
  for (const QChar c : t)
    if (!c.isDigit()) return std::nullopt;
  auto parte = [&](int desde, int cifras) {
    int v = 0;
    for (int i = desde; i < desde + cifras; ++i) v = v * 10 + t[i].digitValue();
    return v;
  };
  const QDate d(parte(0, 4), parte(4, 2), parte(6, 2));
  if (!d.isValid()) return std::nullopt;
  return d;
}

std::optional<double> TablaDbf::numero(int campo) const {
  const QString t = texto(campo);
  if (t.isEmpty()) return std::nullopt;
  bool ok = false;
  const double v = t.toDouble(&ok);
  if (!ok || !std::isfinite(v)) return std::nullopt;
  return v;
}

}  // namespace vindaro::exportacion
