/*
 * Reads, validates and saves the system parameters that the settings windows edit: the
 * installation club, the mail and web connection settings, the calculation methods' points and the
 * competition limits. Values kept in Genera go through leerRegistroGenera and GuardarGenera. Mail
 * and web connection settings live in the settings file, with passwords sealed by a key kept
 * beside it. The web and competition saves check their input again with validar and throw ErrorBD
 * with the message to show. Saves that touch both Genera and the settings file are joined in
 * guardarCorreoYAjustes so that both change or neither does.
 */
#include "app/reglas/ParametrosSistema.h"

#include "app/reglas/ClaveAjustes.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/reglas/Parametros.h"

#include <QDir>
#include <QRegularExpression>
#include <QTime>
#include <limits>

namespace vindaro {

namespace {

// A stored number shown as the box shows it: Spanish decimal comma,
// nothing for an empty field.
QString textoNumero(const QVariant& v) {
  // An empty text counts as no value, as null does, so the box stays blank rather than showing 0.
  if (v.isNull() || v.toString().isEmpty()) return {};
  return formatear(v.toDouble(), QString());
}

}  // namespace

// ---- Installation club and pictures flag ----------------------------------

ParametrosInstalacion leerParametrosInstalacion(const QSqlDatabase& db) {
  using P = ParametrosInstalacion;
  // Only the club code and the pictures flag are read; a missing column or Genera row throws.
  return leerRegistroGenera<P>(db, {columnaTal("ClubPorDefecto", &P::clubPorDefecto), columna("Dibujo", &P::dibujo)});
}

void guardarParametrosInstalacion(const QSqlDatabase& db, const ParametrosInstalacion& p) {
  // The flag is stored as 1 or 0.
  GuardarGenera(db, {{QStringLiteral("ClubPorDefecto"), p.clubPorDefecto}, {QStringLiteral("Dibujo"), p.dibujo ? 1 : 0}});
}

// ---- Mail settings and the committee's secretary ---------------------------

// ---- The web database's connection ----------------------------------------

namespace {
// A server's text split into host and port; nothing for a port that is no
// number from 1 to 65535. A local socket's path has no port.
struct ServidorWeb {
  QString socket, host;
  // 3306 is the port kept when the text names no port.
  int puerto = 3306;
};
// Examples: "/run/db.sock" is a socket path; "servidor" is a host with port 3306; "servidor:3307"
// splits at the last colon; "servidor:+80", "servidor:0" and "servidor:" give nothing. An empty
// text passes with an empty host, which datosServidorWeb then refuses.
std::optional<ServidorWeb> partirServidorWeb(const QString& texto) {
  ServidorWeb s;
  const QString t = texto.trimmed();
  if (t.startsWith(u'/')) {
    s.socket = t;
    return s;
  }
  const qsizetype dosPuntos = t.lastIndexOf(u':');
  if (dosPuntos < 0) {
    s.host = t;
    return s;
  }
  const QString puerto = t.mid(dosPuntos + 1);
  bool numero = false;
  const int p = puerto.toInt(&numero);
  static const QRegularExpression digitos(QStringLiteral("^[0-9]+$"));
  // toInt alone could accept a sign; the pattern admits only digits, and the range check drops 0
  // and anything above 65535.
  if (!numero || !digitos.match(puerto).hasMatch() || p < 1 || p > 65535) return std::nullopt;
  // The host keeps any earlier colon and is trimmed of spaces before the port.
  s.host = t.left(dosPuntos).trimmed();
  s.puerto = p;
  return s;
}
}  // namespace

AjustesWeb leerAjustesWeb() {
  const auto s = abrirAjustes();
  s->beginGroup(ClaveWeb::kGrupo);
  AjustesWeb a;
  a.servidor = s->value(ClaveWeb::kServidor).toString();
  a.usuario = s->value(ClaveWeb::kUsuario).toString();
  // The stored password is opened with the key found beside the settings file this read came from.
  a.contrasena = abrirClaveAjustes(s->value(ClaveWeb::kContrasena).toString(), s->fileName());
  // Encryption is on unless the stored text, trimmed and in capitals, is exactly NO; a missing
  // value counts as SI.
  a.cifrado = s->value(ClaveWeb::kCifrado, QStringLiteral("SI")).toString().trimmed().toUpper() != QLatin1String("NO");
  a.certificadoCA = s->value(ClaveWeb::kCertificadoCA).toString();
  return a;
}

std::optional<QString> validar(const AjustesWeb& a) {
  // Only the server text is checked; user, password and certificate are not.
  if (!partirServidorWeb(a.servidor)) return kPuertoWebIncorrecto;
  return std::nullopt;
}

namespace {
// The group "Web" as stored, the password sealed with the key beside `ruta`.
void cambiosWeb(const AjustesWeb& a, const QString& ruta, CambiosAjustes& c) {
  const QString g = ClaveWeb::kGrupo + QLatin1Char('/');
  // Chained for one file write; the password is stored untrimmed, while the other texts are
  // trimmed.
  c.fijar(g + ClaveWeb::kServidor, a.servidor.trimmed())
      .fijar(g + ClaveWeb::kUsuario, a.usuario.trimmed())
      .fijar(g + ClaveWeb::kContrasena, sellarClaveAjustes(a.contrasena, ruta))
      .fijar(g + ClaveWeb::kCifrado, a.cifrado ? QStringLiteral("SI") : QStringLiteral("NO"))
      .fijar(g + ClaveWeb::kCertificadoCA, a.certificadoCA.trimmed());
}
}  // namespace

void guardarAjustesWeb(const AjustesWeb& a) {
  // Validation comes first, so an invalid server writes nothing.
  if (const auto error = validar(a)) throw ErrorBD(*error);
  const QString ruta = rutaAjustes();
  CambiosAjustes c;
  cambiosWeb(a, ruta, c);
  // guardarAjustes reports instead of throwing; a failed save becomes an ErrorBD carrying the
  // message for the web settings.
  if (const ResultadoAjustes r = guardarAjustes(ruta, c); !r.guardado()) throw ErrorBD(r.mensaje(QStringLiteral("de la WEB")));
}

std::optional<DatosServidor> datosServidorWeb(const AjustesWeb& a, const QString& base) {
  const auto servidor = partirServidorWeb(a.servidor);
  // There is nothing to connect to when the server text does not split, names neither host nor
  // socket, or the user is blank.
  if (!servidor || (servidor->socket.isEmpty() && servidor->host.isEmpty()) || a.usuario.trimmed().isEmpty())
    return std::nullopt;
  DatosServidor d;
  d.socket = servidor->socket;
  d.servidor = servidor->host;
  d.puerto = servidor->puerto;
  d.base = base;
  d.usuario = a.usuario.trimmed();
  // The password is passed as stored, untrimmed.
  d.clave = a.contrasena;
  d.cifrado = a.cifrado;
  d.certificadoCA = a.certificadoCA.trimmed();
  return d;
}

ConfiguracionCorreo leerConfiguracionCorreo(const QSqlDatabase& db) {
  using C = ConfiguracionCorreo;
  // Genera supplies the address, account and secretary first; the file's settings then complete or
  // replace them.
  ConfiguracionCorreo c = leerRegistroGenera<C>(db, {columnaTal("EMail", &C::email), columnaTal("ControlEnvio", &C::cuenta),
                                                     columnaTal("SecretarioComisionConcurso", &C::secretario)});
  const auto s = abrirAjustesCorreo();
  c.hostSmtp = s->value(ClaveCorreo::kHostSMTP).toString();
  c.puerto = s->value(ClaveCorreo::kPuerto).toString();
  c.contrasena = abrirClaveAjustes(s->value(ClaveCorreo::kContrasena).toString(), s->fileName());
  c.ordenCorreo = s->value(ClaveCorreo::kOrdenCorreo).toString();
  // Only the exact text NO turns the external mail order on; then the file's To and From replace
  // Genera's address and account.
  if (s->value(ClaveCorreo::kCorreoMAPI).toString() == QLatin1String("NO")) {
    c.ordenExterna = true;
    c.email = s->value(ClaveCorreo::kTo).toString();
    c.cuenta = s->value(ClaveCorreo::kFrom).toString();
  }
  return c;
}

namespace {
// The group "Correo" as stored, the password sealed with the key beside
// `ruta`.
void cambiosCorreo(const ConfiguracionCorreo& c, const QString& ruta, CambiosAjustes& a) {
  const QString g = ClaveCorreo::kGrupo + QLatin1Char('/');
  // Every save writes the MAPI choice, host, port and sealed password.
  a.fijar(g + ClaveCorreo::kCorreoMAPI, c.ordenExterna ? QStringLiteral("NO") : QStringLiteral("SI"))
      .fijar(g + ClaveCorreo::kHostSMTP, c.hostSmtp)
      .fijar(g + ClaveCorreo::kPuerto, c.puerto)
      .fijar(g + ClaveCorreo::kContrasena, sellarClaveAjustes(c.contrasena, ruta));
  // From, To and the mail order are written only for the external order; otherwise their stored
  // values stay.
  if (c.ordenExterna)
    a.fijar(g + ClaveCorreo::kFrom, c.cuenta)
        .fijar(g + ClaveCorreo::kTo, c.email)
        .fijar(g + ClaveCorreo::kOrdenCorreo, c.ordenCorreo);
}

// Genera's mail fields and the settings' changes, one unit: both stored
// or neither. Genera is written in the unit, the file put in place, then
// the unit committed; the folder's turn is held until then, so that a
// unit that cannot be committed (another program reading the database
// past the busy timeout, its sync or the file size limit failing) puts
// the file back as it was before any other save reads it. The message
// says what each holds: only when even that fails does it say that the
// file has the new settings and the database the old. `que` names the
// settings in the messages.
void guardarCorreoYAjustes(const QSqlDatabase& db, const ConfiguracionCorreo& c, const QString& ruta,
                           const CambiosAjustes& cambios, const QString& que) {
  // The transaction opens before Genera's write so that the fields and the file can be kept or
  // dropped together.
  Transaccion t(db);
  GuardarGenera(db, {{QStringLiteral("EMail"), c.email.trimmed()},
                     {QStringLiteral("ControlEnvio"), c.cuenta},
                     {QStringLiteral("SecretarioComisionConcurso"), c.secretario}});
  GuardadoAjustes guardado(ruta);
  // All the changes go into the file in one write.
  const ResultadoAjustes r = guardado.guardar(cambios);
  // Not in place: the unit goes back with the file as it was.
  if (!r.colocado()) throw ErrorBD(r.mensaje(que));
  try {
    t.confirmar();
  } catch (const ErrorBD& e) {
    const ResultadoAjustes vuelta = guardado.deshacer();
    // When the file was put back and made sure on disk, both sides hold the old settings and the
    // commit's own error is the one reported.
    if (vuelta.guardado()) throw;
    const QString fichero = QDir::toNativeSeparators(ruta);
    // The file was put back but not made sure on disk: the commit's error comes first and the
    // warning is added after it.
    if (vuelta.sinAsegurar)
      throw ErrorBD(QStringLiteral("%1\nEl fichero %2 ha vuelto a quedar como estaba, pero %3. Un corte de luz aún "
                                   "podría dejar en él la configuración %4 nueva.")
                        .arg(e.texto(), fichero, vuelta.causa, que),
                    e.tipo());
    // The file could not be put back: it holds the new settings and the database the old ones, and
    // the database's part of the error is given at the end.
    throw ErrorBD(QStringLiteral("La configuración %1 se ha guardado en %2, pero no en la base de datos, y no se ha "
                                 "podido devolver el fichero a como estaba: %3. El fichero tiene la configuración "
                                 "nueva y la base de datos la anterior: guárdela de nuevo.\nEn la base de datos: %4")
                      .arg(que, fichero, vuelta.causa, textoSoloDeLaBase(e)),
                  e.tipo());
  }
  // In place, only its folder not yet sure on the disk: Genera goes with
  // it, and the message says so.
  if (!r.guardado()) throw ErrorBD(r.mensaje(que));
}
}  // namespace

// Saves only the mail settings; the web group is left as stored.
void guardarConfiguracionCorreo(const QSqlDatabase& db, const ConfiguracionCorreo& c) {
  const QString ruta = rutaAjustes();
  CambiosAjustes cambios;
  cambiosCorreo(c, ruta, cambios);
  guardarCorreoYAjustes(db, c, ruta, cambios, QStringLiteral("del correo"));
}

ConfiguracionSistema leerConfiguracionSistema(const QSqlDatabase& db) {
  // Mail comes from Genera and the file, the web settings from the file alone.
  return {leerConfiguracionCorreo(db), leerAjustesWeb()};
}

void guardarConfiguracionSistema(const QSqlDatabase& db, const ConfiguracionSistema& c) {
  // The web settings are checked before anything is written; the mail and web changes then go in
  // one file write, together with Genera's mail fields.
  if (const auto error = validar(c.web)) throw ErrorBD(*error);
  const QString ruta = rutaAjustes();
  CambiosAjustes cambios;
  cambiosCorreo(c.correo, ruta, cambios);
  cambiosWeb(c.web, ruta, cambios);
  guardarCorreoYAjustes(db, c.correo, ruta, cambios, QStringLiteral("del correo y de la WEB"));
}

// ---- Calculation methods ---------------------------------------------------

QString nombreMetodo(int metodo) {
  // An unknown method gives an empty name, which leerPunto then puts into its messages.
  switch (metodo) {
    case kBaricentro: return QStringLiteral("Baricentro");
    case kPuntoEntrada: return QStringLiteral("Punto de Entrada");
    case kSueltaPalomar: return QStringLiteral("Punto de Suelta a Palomar");
    default: return {};
  }
}

namespace {
// Genera's fields of the point of method 1 or 2.
struct CamposPunto {
  QString x, y, fija, velocidad;
};
CamposPunto camposPunto(int metodo) {
  // Any method other than kBaricentro gets the entry point's fields; the callers here pass only
  // kBaricentro or kPuntoEntrada.
  if (metodo == kBaricentro)
    return {QStringLiteral("CoordenadaXB"), QStringLiteral("CoordenadaYB"), QStringLiteral("BVFija"), QStringLiteral("VFijaB")};
  return {QStringLiteral("CoordenadaXPE"), QStringLiteral("CoordenadaYPE"), QStringLiteral("PEVFija"), QStringLiteral("VFijaPE")};
}
}  // namespace

ParametrosMetodo leerParametrosMetodo(const QSqlDatabase& db) {
  using P = ParametrosMetodo;
  std::vector<ColumnaTabla<P>> columnas = {columna("Predeterminado", &P::predeterminado)};
  for (int metodo : {kBaricentro, kPuntoEntrada}) {
    const CamposPunto c = camposPunto(metodo);
    // The method is captured by value, so each pass's columns write into their own point.
    const auto punto = [metodo](P& p) -> PuntoMetodo& { return metodo == kBaricentro ? p.baricentro : p.puntoEntrada; };
    columnas.push_back(columnaEn<P>(c.x, [punto](P& p) -> std::int32_t& { return punto(p).x; }, TipoColumna::Entero));
    columnas.push_back(columnaEn<P>(c.y, [punto](P& p) -> std::int32_t& { return punto(p).y; }, TipoColumna::Entero));
    columnas.push_back(columnaEn<P>(c.fija, [punto](P& p) -> bool& { return punto(p).velocidadFija; }, TipoColumna::SiNo));
    columnas.push_back(
        columnaEn<P>(c.velocidad, [punto](P& p) -> double& { return punto(p).velocidad; }, TipoColumna::Real));
  }
  ParametrosMetodo p = leerRegistroGenera<P>(db, std::move(columnas));
  // A stored default outside the three methods becomes 0.
  if (p.predeterminado < kBaricentro || p.predeterminado > kSueltaPalomar) p.predeterminado = 0;
  return p;
}

void guardarParametrosMetodo(const QSqlDatabase& db, const ParametrosMetodo& p, int metodo) {
  // A method outside the three writes nothing.
  if (metodo < kBaricentro || metodo > kSueltaPalomar) return;
  Fila f{{QStringLiteral("Predeterminado"), p.predeterminado}};
  // For kSueltaPalomar only Predeterminado is saved.
  if (metodo != kSueltaPalomar) {
    const CamposPunto c = camposPunto(metodo);
    const PuntoMetodo& punto = metodo == kBaricentro ? p.baricentro : p.puntoEntrada;
    f.insert(c.x, punto.x);
    f.insert(c.y, punto.y);
    f.insert(c.fija, punto.velocidadFija ? 1 : 0);
    f.insert(c.velocidad, punto.velocidad);
  }
  GuardarGenera(db, f);
}

QString textoCoordenada(std::int32_t valor) { return formatear(valor, QStringLiteral("#,#")); }

std::optional<std::int32_t> leerCoordenada(const QString& texto) {
  QString t = texto.trimmed();
  // A blank box counts as coordinate 0.
  if (t.isEmpty()) return 0;
  // Dots are dropped as thousand separators before the number is read: "1.234.567" becomes
  // 1234567.
  t.remove(QLatin1Char('.'));
  const auto v = leerNumero(t);
  if (!v) return std::nullopt;
  // Rounded half to even, then refused when the result does not fit in 32 bits.
  const std::int64_t r = redondearPar(*v);
  if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

std::optional<QString> leerPunto(int metodo, const QString& x, const QString& y, bool velocidadFija,
                                 const QString& velocidad, PuntoMetodo& punto) {
  // Checked in box order, X then Y then speed, and the first failure is the message; `punto` is
  // set only when all three read.
  const QString nombre = nombreMetodo(metodo);
  const auto cx = leerCoordenada(x);
  if (!cx) return QStringLiteral("La Coordenada X del método %1 no es correcta.").arg(nombre);
  const auto cy = leerCoordenada(y);
  if (!cy) return QStringLiteral("La Coordenada Y del método %1 no es correcta.").arg(nombre);
  // A blank speed reads as 0.
  const auto v = velocidad.trimmed().isEmpty() ? std::optional<double>(0) : leerNumero(velocidad);
  if (!v) return QStringLiteral("La velocidad fija del método %1 no es correcta.").arg(nombre);
  punto = {*cx, *cy, velocidadFija, *v};
  return std::nullopt;
}

// ---- Competition parameters ------------------------------------------------

bool esHoraValida(const QString& texto) {
  static const QRegularExpression forma(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
  // The pattern demands two digits in each part and QTime refuses out-of-range parts, so "9:00:00"
  // and "25:00:00" both fail.
  return forma.match(texto).hasMatch() && QTime::fromString(texto, QStringLiteral("hh:mm:ss")).isValid();
}

// Any number passes here; validar separately requires the Horas fields to be above 0.
bool sonHorasValidas(const QString& texto) { return leerNumero(texto).has_value(); }

namespace {

enum class Clase {
  Hora,        // "hh:mm:ss"
  Horas,       // a number above 0 (a period that scales the tolerances)
  Kilometros,  // a number, or empty
  Numero,      // a number
  Entero,      // a number, stored rounded (an INTEGER field)
};

// The member pointer lets one table drive the reading, validating and saving of every box in the
// same order.
struct CampoCompeticion {
  QString ParametrosCompeticion::*texto;
  const char* campo;    // Genera's field
  const char* etiqueta; // how the window names it
  Clase clase;
};

// The boxes in the order of the window.
const CampoCompeticion kCamposCompeticion[] = {
    {&ParametrosCompeticion::maxARComprobador, "MaxARComprobador", "Anulación de Comprobador", Clase::Hora},
    {&ParametrosCompeticion::horaARComprobador, "HoraARComprobador", "Anulación de Comprobador", Clase::Horas},
    {&ParametrosCompeticion::maxARCorreccion, "MaxARCorreccion", "Corrección de Comprobador", Clase::Hora},
    {&ParametrosCompeticion::horaARCorreccion, "HoraARCorreccion", "Corrección de Comprobador", Clase::Horas},
    {&ParametrosCompeticion::machos, "Machos", "Machos", Clase::Kilometros},
    {&ParametrosCompeticion::hembras, "Hembras", "Hembras", Clase::Kilometros},
    {&ParametrosCompeticion::maxDifSol, "MaxDifSol", "Máxima Diferencia en Puesta/Salida del Sol", Clase::Hora},
    {&ParametrosCompeticion::porcentajePuntos, "PorcentajePuntos", "% de palomas que puntuan en Velocidad",
     Clase::Entero},
    {&ParametrosCompeticion::porcentajePuntosMedioFondo, "PorcentajePuntosMedioFondo",
     "% de palomas que puntuan en Medio Fondo", Clase::Entero},
    {&ParametrosCompeticion::porcentajePuntosFondo, "PorcentajePuntosFondo", "% de palomas que puntuan en Fondo",
     Clase::Entero},
    {&ParametrosCompeticion::porcentajePuntosGranFondo, "PorcentajePuntosGranFondo",
     "% de palomas que puntuan en Gran Fondo", Clase::Entero},
    {&ParametrosCompeticion::velMin, "VelMin", "Velocidad Mínima", Clase::Numero},
    {&ParametrosCompeticion::porcentajeOrganizacionPUL, "PorcentajeOrganizacionPUL", "% de PUL para la Organización",
     Clase::Numero},
};

}  // namespace

ParametrosCompeticion leerParametrosCompeticion(const QSqlDatabase& db) {
  const Fila g = registroGenera(db);
  ParametrosCompeticion p;
  for (const auto& c : kCamposCompeticion) {
    const QVariant v = g.value(QString::fromUtf8(c.campo));
    // Time fields go through horaDelDia and show blank when the stored value is not a time; the
    // rest go through textoNumero.
    p.*c.texto = c.clase == Clase::Hora ? horaDelDia(v.toString()).value_or(QString()) : textoNumero(v);
  }
  // An empty organisation share shows as 0.
  if (p.porcentajeOrganizacionPUL.isEmpty()) p.porcentajeOrganizacionPUL = QStringLiteral("0");
  return p;
}

std::optional<QString> validar(const ParametrosCompeticion& p) {
  // The first failing box in window order gives the message; later boxes are not checked.
  for (const auto& c : kCamposCompeticion) {
    const QString& texto = p.*c.texto;
    const QString etiqueta = QString::fromUtf8(c.etiqueta);
    // Read once for every box; the time case does not use it.
    const auto numero = leerNumero(texto);
    switch (c.clase) {
      case Clase::Hora:
        if (!esHoraValida(texto))
          return QStringLiteral("La hora de \"%1\" no es correcta. Introduzca otro valor.").arg(etiqueta);
        break;
      case Clase::Horas:
        if (!numero || *numero <= 0)
          return QStringLiteral("Las horas de \"%1\" deben ser un número mayor que 0.").arg(etiqueta);
        break;
      case Clase::Kilometros:
        // Empty kilometres are allowed; anything else must be a number.
        if (!numero && !texto.trimmed().isEmpty())
          return QStringLiteral("Los kilómetros de \"%1\" deben ser un número.").arg(etiqueta);
        break;
      case Clase::Numero:
      case Clase::Entero:
        if (!numero) return QStringLiteral("El valor de \"%1\" debe ser un número.").arg(etiqueta);
        break;
    }
  }
  return std::nullopt;
}

void guardarParametrosCompeticion(const QSqlDatabase& db, const ParametrosCompeticion& p) {
  // Because validation runs first, every leerNumero below holds a number, except for empty
  // kilometres, which are tested before reading.
  if (const auto error = validar(p)) throw ErrorBD(*error);
  Fila f;
  for (const auto& c : kCamposCompeticion) {
    const QString& texto = p.*c.texto;
    QVariant v;
    switch (c.clase) {
      case Clase::Hora: v = texto; break;
      // Rounded half to even for the INTEGER fields: 12.5 is stored as 12, 13.5 as 14.
      case Clase::Entero: v = static_cast<qlonglong>(redondearPar(*leerNumero(texto))); break;
      // Empty kilometres are stored as null.
      case Clase::Kilometros: v = texto.trimmed().isEmpty() ? QVariant() : QVariant(*leerNumero(texto)); break;
      // The Horas and Numero fields are stored as the number read.
      default: v = *leerNumero(texto); break;
    }
    f.insert(QString::fromUtf8(c.campo), v);
  }
  // All the boxes go in one write of the first Genera record.
  GuardarGenera(db, f);
}

}  // namespace vindaro
