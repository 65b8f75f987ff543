#include "import/CopiaRegistros.h"

#include "app/comun/Formato.h"
#include "app/datos/Registro.h"

#include <QDate>
#include <QLocale>
#include <cmath>

namespace vindaro::importacion {

int columnaDe(const SentenciaRepetida& lectura, const QString& nombre) {
  for (int i = 0; i < lectura.columnas(); ++i)
    if (lectura.nombreColumna(i).compare(nombre, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

int columnaExigida(const SentenciaRepetida& lectura, const QString& tabla, const QString& nombre) {
  const int i = columnaDe(lectura, nombre);
  if (i < 0) throw ErrorBD(QStringLiteral("el paquete no tiene el campo %1 de la tabla %2").arg(nombre, tabla));
  return i;
}

namespace {

int indiceDe(const QStringList& lista, const QString& nombre) {
  for (int i = 0; i < lista.size(); ++i)
    if (lista[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
  return -1;
}

ErrorBD errorCopia(const QString& texto) { return ErrorBD(texto); }

// The fields of the original schema whose kind or size the declared type
// does not tell: text sizes (the record cards limit their boxes to them),
// Yes/No columns, and the codes kept in digit form.
struct CampoOriginal {
  const char* tabla;
  const char* columna;
  ClaseCampo clase;
  int longitud;
};

constexpr ClaseCampo T = ClaseCampo::Texto, C = ClaseCampo::Codigo, S = ClaseCampo::SiNo;

// The old text fields took at most 255 characters.
constexpr int kTextoMaximo = 255;

// A field that one of the program's own paths fills beyond its old size
// (the initial transfer copies the old system's member texts and colours
// whole, the web download its colours; the cards show and keep them whole)
// takes what they store, up to the old text fields' size: what one
// installation keeps there, the other takes.
constexpr int kTextoAjeno = kTextoMaximo;

const CampoOriginal kCamposOriginales[] = {
    {"Socio", "Club", C, 5},           {"Socio", "Codigo", C, 4},        {"Socio", "Nombre", T, kTextoAjeno},
    {"Socio", "Apellidos", T, kTextoAjeno}, {"Socio", "DNI", T, 10},     {"Socio", "Licencia", T, kTextoAjeno},
    {"Socio", "Observacion", T, 250},  {"Socio", "Calle", T, kTextoAjeno}, {"Socio", "Num", T, 3},
    {"Socio", "Piso", T, 3},           {"Socio", "Puerta", T, 3},        {"Socio", "Localidad", T, kTextoAjeno},
    {"Socio", "CP", T, kTextoAjeno},   {"Socio", "Provincia", T, 40},    {"Socio", "TelefonoA", T, kTextoAjeno},
    {"Socio", "TelefonoB", T, 12},     {"Socio", "FAX", T, 12},          {"Socio", "CalleP", T, 40},
    {"Socio", "NumP", T, 3},           {"Socio", "PisoP", T, 3},         {"Socio", "PuertaP", T, 3},
    {"Socio", "LocalidadP", T, 40},    {"Socio", "CPP", T, 5},           {"Socio", "ProvinciaP", T, 40},
    {"Socio", "Baja", S, 0},           {"Socio", "LicenciaNacional", S, 0},
    {"Paloma", "NAnilla", T, 10},      {"Paloma", "Club", C, 5},         {"Paloma", "Socio", C, 4},
    {"Paloma", "Color", T, kTextoAjeno}, {"Paloma", "MotivoBaja", T, 250}, {"Paloma", "NAnillaP", T, 10},
    {"Paloma", "ColorP", T, 20},       {"Paloma", "NAnillaM", T, 10},    {"Paloma", "ColorM", T, 20},
    {"Paloma", "Chip", T, 20},         {"Paloma", "AVuelo", S, 0},       {"Paloma", "Baja", S, 0},
    {"Paloma", "ConcursoFederativo", S, 0},
    {"PaloConc", "Paloma", T, 10},     {"PaloConc", "Club", C, 5},       {"PaloConc", "Socio", C, 4},
    {"PaloConc", "SerieAnilla", T, 10}, {"PaloConc", "Pichon", S, 0},
    {"PaloSeri", "Paloma", T, 10},     {"PaloSeri", "NConcurso", T, 2},  {"PaloSeri", "Modalidad", T, 2},
    {"PaloSeri", "TCampeonato", T, 2}, {"PaloSeri", "TConcurso", T, 12}, {"PaloSeri", "Pichon", S, 0},
    {"Concurso", "Numero", T, 2},      {"Concurso", "Nombre", T, 50},    {"Concurso", "TCampeonato", T, 2},
    {"Concurso", "PuntoSuelta", T, 3}, {"Concurso", "TConcurso", T, 12}, {"Concurso", "Metereologia", T, 65535},
    {"Serie", "Numero", T, 2},
    {"Campeonato", "Codigo", T, 2},    {"Campeonato", "Campeonato", T, 50}, {"Campeonato", "Observacion", T, 250},
    {"Campeonato", "Federativo", S, 0}, {"Campeonato", "Nacional", S, 0}, {"Campeonato", "Social", S, 0},
    {"PuntoSuelta", "Codigo", T, 3},   {"PuntoSuelta", "Nombre", T, 50}, {"PuntoSuelta", "Direccion", T, 250},
    {"PuntoSuelta", "IslaNoInsular", S, 0},
};

bool soloCifras(QByteArrayView t) {
  for (char c : t)
    if (c < '0' || c > '9') return false;
  return true;
}

// Dates and times are read from their bytes: a row's check costs no copy.
bool cifras(QByteArrayView t, qsizetype desde, qsizetype n, int& valor) {
  if (desde + n > t.size()) return false;
  valor = 0;
  for (qsizetype i = desde; i < desde + n; ++i) {
    if (t[i] < '0' || t[i] > '9') return false;
    valor = valor * 10 + (t[i] - '0');
  }
  return true;
}

// "HH:MM" or "HH:MM:SS", with a fraction of a second allowed.
bool esHora(QByteArrayView t) {
  int h = 0, m = 0, sg = 0;
  if (t.size() < 5 || t[2] != ':' || !cifras(t, 0, 2, h) || !cifras(t, 3, 2, m) || h > 23 || m > 59) return false;
  if (t.size() == 5) return true;
  if (t[5] != ':' || !cifras(t, 6, 2, sg) || sg > 59) return false;
  if (t.size() == 8) return true;
  int f = 0;
  return t[8] == '.' && t.size() > 9 && t.size() <= 18 && cifras(t, 9, t.size() - 9, f);
}

// "yyyy-MM-dd", a time of day after it allowed.
bool esFecha(QByteArrayView t) {
  int a = 0, m = 0, d = 0;
  if (t.size() < 10 || t[4] != '-' || t[7] != '-' || !cifras(t, 0, 4, a) || !cifras(t, 5, 2, m) ||
      !cifras(t, 8, 2, d) || !QDate::isValid(a, m, d))
    return false;
  if (t.size() == 10) return true;
  return (t[10] == ' ' || t[10] == 'T') && esHora(t.sliced(11));
}

std::optional<QVariant> admitir(const ComprobacionCampo& c, const ValorLeido& v) {
  using Clase = SentenciaRepetida::ClaseValor;
  if (c.clase == ClaseCampo::Libre) return QVariant();
  if (v.clase == Clase::Bytes) return std::nullopt;
  const auto texto = [&] { return QString::fromUtf8(v.utf8).trimmed(); };
  switch (c.clase) {
    case ClaseCampo::Libre:
      break;
    case ClaseCampo::Entero:
    case ClaseCampo::SiNo:
      if (v.clase == Clase::Entero) return QVariant();
      if (v.clase == Clase::Real) {
        if (std::isfinite(v.real) && v.real == std::trunc(v.real) && std::fabs(v.real) < 9.2e18)
          return QVariant(static_cast<long long>(v.real));
        return std::nullopt;
      }
      if (v.clase == Clase::Texto && v.utf8.size() <= 32) {
        bool ok = false;
        const long long n = texto().toLongLong(&ok);
        if (ok) return QVariant(n);
      }
      return std::nullopt;
    case ClaseCampo::Real:
      if (v.clase == Clase::Entero) return QVariant();
      if (v.clase == Clase::Real) return std::isfinite(v.real) ? std::optional<QVariant>(QVariant()) : std::nullopt;
      if (v.clase == Clase::Texto && v.utf8.size() <= 64) {
        bool ok = false;
        const double d = QLocale::c().toDouble(texto(), &ok);
        if (ok && std::isfinite(d)) return QVariant(d);
      }
      return std::nullopt;
    case ClaseCampo::Fecha:
      if (v.clase == Clase::Texto && esFecha(v.utf8)) return QVariant();
      return std::nullopt;
    case ClaseCampo::Hora:
      // A time as the program writes it, "HH:MM:SS", is kept as it is (most
      // end here); any other is read as every stored time of day is, of
      // whatever length (blanks around it), and stored "HH:MM:SS".
      if (v.clase != Clase::Texto) return std::nullopt;
      if (v.utf8.size() == 8 && esHora(v.utf8)) return QVariant();
      if (const auto hora = horaDelDia(QString::fromUtf8(v.utf8))) return QVariant(*hora);
      return std::nullopt;
    case ClaseCampo::Texto:
      // The text as it is stored, blanks and all.
      if (v.clase == Clase::Texto) {
        // Bytes are never fewer than characters, nor more than four times
        // as many: most texts end here.
        if (v.utf8.size() <= c.longitud) return QVariant();
        if (v.utf8.size() > qsizetype(c.longitud) * 4) return std::nullopt;
        return QString::fromUtf8(v.utf8).size() <= c.longitud ? std::optional<QVariant>(QVariant()) : std::nullopt;
      }
      if (v.clase == Clase::Entero) return QString::number(v.entero).size() <= c.longitud ? std::optional<QVariant>(QVariant()) : std::nullopt;
      return QString::number(v.real).size() <= c.longitud ? std::optional<QVariant>(QVariant()) : std::nullopt;
    case ClaseCampo::Codigo: {
      if (v.clase == Clase::Entero) {
        if (v.entero < 0 || QString::number(v.entero).size() > c.longitud) return std::nullopt;
        return QVariant();
      }
      // As it is stored: digits alone, no blank around them (a key with
      // blanks would be another member's).
      if (v.clase != Clase::Texto || v.utf8.size() > c.longitud || !soloCifras(v.utf8)) return std::nullopt;
      return QVariant();
    }
  }
  return std::nullopt;
}

// A text's length as its field counts it (UTF-16 units, as the check's
// QString does), from its bytes: a text of any size is measured without
// being decoded.
qsizetype caracteres(QByteArrayView utf8) {
  qsizetype n = 0;
  for (const char ch : utf8) {
    const auto b = static_cast<unsigned char>(ch);
    if ((b & 0xC0) != 0x80) n += b >= 0xF0 ? 2 : 1;
  }
  return n;
}

// Why a value that failed its text column failed, when it is its size.
QString motivoTamano(const ComprobacionCampo& c, const QString& campo, qsizetype largo) {
  if (c.clase != ClaseCampo::Texto || largo <= c.longitud) return {};
  const QString patron = QStringLiteral("#,0");
  return QStringLiteral("El campo %1 ocupa %2 caracteres, más de los %3 que puede ocupar")
      .arg(campo, formatear(double(largo), patron), formatear(double(c.longitud), patron));
}

QString motivoTamano(const ComprobacionCampo& c, const QString& campo, const ValorLeido& v) {
  using Clase = SentenciaRepetida::ClaseValor;
  if (c.clase != ClaseCampo::Texto) return {};
  switch (v.clase) {
    case Clase::Texto: return motivoTamano(c, campo, caracteres(v.utf8));
    case Clase::Entero: return motivoTamano(c, campo, QString::number(v.entero).size());
    case Clase::Real: return motivoTamano(c, campo, QString::number(v.real).size());
    default: return {};
  }
}

// Why a value failed its column: its size (`porTamano`, motivoTamano's
// answer) when that is why, else what the column's kind wants.
QString motivoFallo(const ComprobacionCampo& c, const QString& campo, const QString& porTamano) {
  if (!porTamano.isEmpty()) return porTamano;
  switch (c.clase) {
    case ClaseCampo::Entero: return QStringLiteral("El campo %1 no trae un número entero").arg(campo);
    case ClaseCampo::SiNo: return QStringLiteral("El campo %1 no trae un sí o un no").arg(campo);
    case ClaseCampo::Real: return QStringLiteral("El campo %1 no trae un número").arg(campo);
    case ClaseCampo::Fecha: return QStringLiteral("El campo %1 no trae una fecha").arg(campo);
    case ClaseCampo::Hora: return QStringLiteral("El campo %1 no trae una hora").arg(campo);
    case ClaseCampo::Codigo:
      return QStringLiteral("El campo %1 no trae un código de %2 cifras como mucho, sin blancos").arg(campo).arg(c.longitud);
    default: return QStringLiteral("El campo %1 trae un valor que la tabla no admite").arg(campo);
  }
}

// esVacio() without making a text of a number or of a text: the values a
// reader gives are mostly of these kinds.
bool vacio(const QVariant& v) {
  if (!v.isValid() || v.isNull()) return true;
  switch (v.typeId()) {
    case QMetaType::QString: return static_cast<const QString*>(v.constData())->isEmpty();
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Bool:
    case QMetaType::Double: return false;
    default: return esVacio(v);
  }
}

// A value the copy holds (a default, a normal form, a reader's own) bound
// as its kind: a text in the database's own encoding, so that running the
// statement does not translate it.
void ligarValor(SentenciaRepetida& s, int posicion, const QVariant& v) {
  if (v.isValid() && !v.isNull()) switch (v.typeId()) {
      case QMetaType::QString: {
        const QString& t = *static_cast<const QString*>(v.constData());
        if (t.isNull()) break;  // bound as NULL below
        s.ligar(posicion, t);
        return;
      }
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::Bool: s.ligar(posicion, v.toLongLong()); return;
      case QMetaType::Double: s.ligar(posicion, v.toDouble()); return;
      default: break;
    }
  s.ligar(posicion, v);
}

ValorLeido leido(const SentenciaRepetida& s, int col) {
  ValorLeido v;
  v.clase = s.clase(col);
  switch (v.clase) {
    case SentenciaRepetida::ClaseValor::Entero:
      v.entero = s.entero(col);
      break;
    case SentenciaRepetida::ClaseValor::Real:
      v.real = s.real(col);
      break;
    case SentenciaRepetida::ClaseValor::Texto:
      v.utf8 = s.utf8(col);
      break;
    default:
      break;
  }
  return v;
}

}  // namespace

ComprobacionCampo comprobacionDe(const QString& tabla, const QString& columna, const QString& tipoDeclarado) {
  for (const CampoOriginal& c : kCamposOriginales)
    if (tabla.compare(QLatin1String(c.tabla), Qt::CaseInsensitive) == 0 &&
        columna.compare(QLatin1String(c.columna), Qt::CaseInsensitive) == 0)
      return {c.clase, c.longitud};
  const QString tipo = tipoDeclarado.trimmed().toUpper();
  if (tipo.contains(QLatin1String("INT"))) return {ClaseCampo::Entero, 0};
  if (tipo.contains(QLatin1String("REAL")) || tipo.contains(QLatin1String("FLOA")) ||
      tipo.contains(QLatin1String("DOUB")) || tipo.contains(QLatin1String("NUMERIC")))
    return {ClaseCampo::Real, 0};
  if (tipo == QLatin1String("DATE")) return {ClaseCampo::Fecha, 0};
  if (tipo == QLatin1String("TIME")) return {ClaseCampo::Hora, 0};
  if (tipo.contains(QLatin1String("TEXT")) || tipo.contains(QLatin1String("CHAR")) || tipo.isEmpty())
    return {ClaseCampo::Texto, kTextoMaximo};
  return {ClaseCampo::Libre, 0};
}

QString motivoFaltante(const QString& campo) { return QStringLiteral("El paquete no trae el campo %1").arg(campo); }

QString conMotivo(const QString& error, const QString& motivo) {
  return motivo.isEmpty() ? error : error + QStringLiteral(". ") + motivo + QLatin1Char('.');
}

bool CopiaRegistros::Revision::fallo(const QString& campo) const {
  for (const Fallo& f : fallos)
    if (f.campo.compare(campo, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString CopiaRegistros::Revision::motivoClave() const {
  for (const Fallo& f : fallos)
    if (f.clave)
      return f.motivo.isEmpty() ? QStringLiteral("El campo %1 trae un valor que la tabla no admite").arg(f.campo)
                                : f.motivo;
  return {};
}

QString motivoError(const ErrorBD& e) {
  QString t = e.texto().trimmed();
  while (t.endsWith(QLatin1Char('.'))) t.chop(1);
  return t;
}

std::optional<QVariant> valorAdmitido(const ComprobacionCampo& c, const QVariant& valor) {
  if (c.clase == ClaseCampo::Libre || vacio(valor)) return QVariant();
  // A short text in a text column, as a reader mostly gives: no copy.
  if (c.clase == ClaseCampo::Texto && valor.typeId() == QMetaType::QString &&
      static_cast<const QString*>(valor.constData())->size() <= c.longitud)
    return QVariant();
  ValorLeido v;
  QByteArray texto;
  switch (valor.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Long:
    case QMetaType::Short:
      v.clase = SentenciaRepetida::ClaseValor::Entero;
      v.entero = valor.toLongLong();
      break;
    case QMetaType::Double:
    case QMetaType::Float:
      v.clase = SentenciaRepetida::ClaseValor::Real;
      v.real = valor.toDouble();
      break;
    case QMetaType::QByteArray:
      v.clase = SentenciaRepetida::ClaseValor::Bytes;
      break;
    default:
      texto = valor.toString().toUtf8();
      v.clase = SentenciaRepetida::ClaseValor::Texto;
      v.utf8 = texto;
      break;
  }
  return admitir(c, v);
}

CopiaRegistros::CopiaRegistros(const QSqlDatabase& principal, const QString& tabla, const QStringList& clave,
                               const SentenciaRepetida& fuente, const QStringList& propios)
    : fuente_(fuente), propios_(propios.size()) {
  const std::vector<Columna> columnas = columnasDe(principal, tabla);
  if (columnas.empty()) throw errorCopia(QStringLiteral("no se puede leer la tabla %1").arg(tabla));
  std::vector<bool> propioHallado(propios.size(), false);
  campoDePropio_.assign(propios.size(), -1);
  propioFallido_.assign(propios.size(), 0);
  motivosPropios_.assign(propios.size(), QString());
  for (const Columna& col : columnas) {
    Campo c;
    c.nombre = col.nombre;
    c.defecto = valorPorDefecto(col.tipo);
    // A column of no known kind has no default either: it is not checked.
    if (c.defecto.isValid()) c.comprobacion = comprobacionDe(tabla, col.nombre, col.tipo);
    c.clave = indiceDe(clave, col.nombre) >= 0;
    c.propio = indiceDe(propios, col.nombre);
    if (c.propio >= 0) {
      propioHallado[c.propio] = true;
      campoDePropio_[c.propio] = int(campos_.size());
    } else {
      c.fuente = columnaDe(fuente, col.nombre);
      if (c.fuente < 0) {
        faltantes_ << col.nombre;
      } else {
        copiados_.push_back(int(campos_.size()));
        if (c.comprobacion.clase != ClaseCampo::Libre) revisados_.push_back(int(campos_.size()));
      }
    }
    campos_.push_back(c);
  }
  for (int i = 0; i < propios.size(); ++i)
    if (!propioHallado[i]) throw errorCopia(QStringLiteral("la tabla %1 no tiene el campo %2").arg(tabla, propios[i]));

  QStringList condiciones;
  for (const QString& k : clave) {
    const int i = columnaDe(fuente, k);
    if (i < 0 || indiceDe(propios, k) >= 0)
      throw errorCopia(QStringLiteral("el paquete no tiene el campo %1 de la tabla %2").arg(k, tabla));
    clave_.push_back(i);
    condiciones << ident(principal, k) + QStringLiteral(" = ?");
  }

  QStringList asignaciones, nombres, marcas;
  for (int i = 0; i < int(campos_.size()); ++i) {
    const Campo& c = campos_[i];
    nombres << ident(principal, c.nombre);
    marcas << QStringLiteral("?");
    if (c.fuente >= 0 || c.propio >= 0) {
      // A failed field binds null and keeps the stored value.
      const QString n = ident(principal, c.nombre);
      asignaciones << (c.defecto.isValid() ? n + QStringLiteral(" = IFNULL(?, ") + n + QLatin1Char(')')
                                           : n + QStringLiteral(" = ?"));
      actualizados_.push_back(i);
    }
  }
  if (!asignaciones.isEmpty())
    actualizar_ = std::make_unique<SentenciaRepetida>(
        principal, QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                       .arg(ident(principal, tabla), asignaciones.join(QStringLiteral(", ")),
                            condiciones.join(QStringLiteral(" AND "))));
  insertar_ = std::make_unique<SentenciaRepetida>(
      principal, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                     .arg(ident(principal, tabla), nombres.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
}

CopiaRegistros::~CopiaRegistros() = default;

bool CopiaRegistros::fijar(int propio, const QVariant& valor) {
  const Campo& campo = campos_[campoDePropio_.at(propio)];
  const std::optional<QVariant> admitido = valorAdmitido(campo.comprobacion, valor);
  propioFallido_[propio] = !admitido;
  if (admitido) {
    motivosPropios_[propio].clear();
  } else {
    motivosPropios_[propio] =
        motivoFallo(campo.comprobacion, campo.nombre,
                    valor.typeId() == QMetaType::QByteArray
                        ? QString()
                        : motivoTamano(campo.comprobacion, campo.nombre, valor.toString().size()));
  }
  propios_[propio] = admitido && admitido->isValid() ? *admitido : valor;
  return admitido.has_value();
}

void CopiaRegistros::leer() {
  if (filaLeida_ == fuente_.pasos()) return;
  for (int i : copiados_) campos_[i].leido = leido(fuente_, campos_[i].fuente);
  filaLeida_ = fuente_.pasos();
  revisada_.reset();
}

CopiaRegistros::Revision CopiaRegistros::revisar() {
  leer();
  if (revisada_) return *revisada_;
  // What failed, or took another form, is the current row's alone.
  Revision r;
  for (int i : revisados_) {
    Campo& c = campos_[i];
    if (c.normal.isValid()) c.normal = QVariant();
    c.fallido = false;
    const ValorLeido& v = c.leido;
    if (v.clase == SentenciaRepetida::ClaseValor::Nulo) continue;
    if (v.clase == SentenciaRepetida::ClaseValor::Texto && v.utf8.isEmpty()) continue;
    std::optional<QVariant> admitido = admitir(c.comprobacion, v);
    if (admitido) {
      if (admitido->isValid()) c.normal = std::move(*admitido);
      continue;
    }
    c.fallido = true;
    r.fallos.push_back({c.nombre, c.clave, motivoFallo(c.comprobacion, c.nombre, motivoTamano(c.comprobacion, c.nombre, v))});
    if (c.clave)
      r.clave = true;
    else
      ++r.campos;
  }
  revisada_ = r;
  return r;
}

void CopiaRegistros::revisarParaGuardar() {
  // A row stored without the reader's check is checked here: it never
  // stores what another row's check found, and a key it cannot hold is
  // not stored.
  if (revisar().clave) throw errorCopia(QStringLiteral("el paquete trae una clave que no cabe en su campo"));
}

void CopiaRegistros::ligarCampo(SentenciaRepetida& s, int posicion, const Campo& c, bool actualizando) const {
  if ((c.propio >= 0 && propioFallido_[c.propio]) || (c.fuente >= 0 && c.fallido)) {
    if (actualizando)
      s.ligarNulo(posicion);
    else
      ligarValor(s, posicion, c.defecto);
    return;
  }
  if (c.propio >= 0) {
    const QVariant& v = propios_[c.propio];
    if (vacio(v)) {
      if (c.defecto.isValid())
        ligarValor(s, posicion, c.defecto);
      else
        s.ligarNulo(posicion);
    } else {
      ligarValor(s, posicion, v);
    }
    return;
  }
  if (c.fuente >= 0) {
    // As revisar() read it: bound by its kind, a text where the reading holds it.
    using Clase = SentenciaRepetida::ClaseValor;
    const ValorLeido& v = c.leido;
    const bool vacio = v.clase == Clase::Nulo || (v.clase == Clase::Texto && v.utf8.isEmpty());
    if (!vacio && c.normal.isValid()) {
      ligarValor(s, posicion, c.normal);
      return;
    }
    if (!vacio || !c.defecto.isValid()) {
      switch (v.clase) {
        case Clase::Texto: s.ligarEnSitio(posicion, v.utf8); return;
        case Clase::Entero: s.ligar(posicion, v.entero); return;
        case Clase::Real: s.ligar(posicion, v.real); return;
        case Clase::Nulo: s.ligarNulo(posicion); return;
        case Clase::Bytes: s.ligarEnSitio(posicion, fuente_, c.fuente); return;
      }
    }
  }
  if (c.defecto.isValid())
    ligarValor(s, posicion, c.defecto);
  else
    s.ligarNulo(posicion);
}

bool CopiaRegistros::actualizar() {
  if (!actualizar_) {
    // Nothing of the row can be set: whether it is there is all there is to know.
    return false;
  }
  revisarParaGuardar();
  int p = 0;
  for (int i : actualizados_) ligarCampo(*actualizar_, p++, campos_[i], true);
  for (int k : clave_) actualizar_->ligarEnSitio(p++, fuente_, k);
  actualizar_->ejecutar();
  return actualizar_->cambios() > 0;
}

void CopiaRegistros::insertar() {
  // A column the package lacks takes the same value on every row: bound
  // once, as the statement keeps its bindings between runs.
  revisarParaGuardar();
  for (int i = 0; i < int(campos_.size()); ++i)
    if (!constantesLigadas_ || campos_[i].fuente >= 0 || campos_[i].propio >= 0)
      ligarCampo(*insertar_, i, campos_[i], false);
  constantesLigadas_ = true;
  insertar_->ejecutar();
}

bool leerSiNo(const SentenciaRepetida& s, int col) {
  switch (s.clase(col)) {
    case SentenciaRepetida::ClaseValor::Nulo:
      return false;
    case SentenciaRepetida::ClaseValor::Entero:
      return s.entero(col) != 0;
    case SentenciaRepetida::ClaseValor::Real:
      return s.real(col) != 0.0;
    case SentenciaRepetida::ClaseValor::Texto: {
      const QString t = s.texto(col).trimmed();
      if (t.isEmpty()) return false;
      bool ok = false;
      const long long n = t.toLongLong(&ok);
      if (!ok) throw ValorIlegible{};
      return n != 0;
    }
    case SentenciaRepetida::ClaseValor::Bytes:
      break;
  }
  throw ValorIlegible{};
}

}  // namespace vindaro::importacion
