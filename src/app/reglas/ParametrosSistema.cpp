#include "app/reglas/ParametrosSistema.h"

#include "app/reglas/ClaveAjustes.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/datos/Arranque.h"
#include "app/datos/Ficheros.h"
#include "app/reglas/Parametros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTime>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace vindaro {

namespace {

// A stored number shown as the box shows it: Spanish decimal comma,
// nothing for an empty field.
QString textoNumero(const QVariant& v) {
  if (v.isNull() || v.toString().isEmpty()) return {};
  return formatear(v.toDouble(), QString());
}

}  // namespace

// ---- Installation club and pictures flag ----------------------------------

ParametrosInstalacion leerParametrosInstalacion(const QSqlDatabase& db) {
  using P = ParametrosInstalacion;
  return leerRegistroGenera<P>(db, {columnaTal("ClubPorDefecto", &P::clubPorDefecto), columna("Dibujo", &P::dibujo)});
}

void guardarParametrosInstalacion(const QSqlDatabase& db, const ParametrosInstalacion& p) {
  GuardarGenera(db, {{QStringLiteral("ClubPorDefecto"), p.clubPorDefecto}, {QStringLiteral("Dibujo"), p.dibujo ? 1 : 0}});
}

// ---- Mail settings and the committee's secretary ---------------------------

std::unique_ptr<QSettings> abrirAjustesCorreo() {
  auto s = abrirAjustes();
  s->beginGroup(ClaveCorreo::kGrupo);
  return s;
}

std::unique_ptr<QSettings> abrirAjustes() {
  return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Pembrilo"));
}

QString rutaAjustes() { return abrirAjustes()->fileName(); }

namespace {

// Puts the settings file in place dated after the file it replaces: a
// QSettings of this process reads a file again only when its size or its
// date (to the millisecond) changed, and two saves of one size within one
// millisecond would otherwise read as the first.
bool colocarAjustes(const QString& temporal, const QString& destino) {
  timespec fecha{};
  ::clock_gettime(CLOCK_REALTIME, &fecha);
  struct stat anterior {};
  if (::stat(QFile::encodeName(destino).constData(), &anterior) == 0) {
    const long long ms = anterior.st_mtim.tv_sec * 1000LL + anterior.st_mtim.tv_nsec / 1000000 + 1;
    const timespec despues{time_t(ms / 1000), long(ms % 1000) * 1000000};
    if (fecha.tv_sec < despues.tv_sec || (fecha.tv_sec == despues.tv_sec && fecha.tv_nsec < despues.tv_nsec))
      fecha = despues;
  }
  const timespec fechas[2] = {{0, UTIME_OMIT}, fecha};
  if (::utimensat(AT_FDCWD, QFile::encodeName(temporal).constData(), fechas, 0) != 0) return false;
  return renombrarFichero(temporal, destino);
}

// Why the working copy did not come back whole from the settings writer
// (which may not see a failed last write).
QString causaCopiaCortada(const QString& copia) {
  if (enLimiteDeFichero(copia)) return kSuperaLimiteFichero;
  return QStringLiteral("la copia de trabajo no ha quedado entera en el disco (puede que esté lleno)");
}

// Every key of a settings file and its value.
QMap<QString, QVariant> contenidoAjustes(const QSettings& s) {
  QMap<QString, QVariant> r;
  for (const QString& clave : s.allKeys()) r.insert(clave, s.value(clave));
  return r;
}

// Removes what a save killed on its way left beside the settings file
// `nombre`: its working folder and the whole-file writer's hidden
// temporary, either of which holds a copy of the sealed passwords. Called
// in the folder's turn, which every save holds while they exist, so none
// of them is in use.
void quitarRestosDeGuardados(const QString& carpeta, const QString& nombre) {
  const QDir dir(carpeta);
  const QString base = QLatin1Char('.') + nombre;
  const QStringList restos =
      dir.entryList({base + QStringLiteral("-??????"), base + QStringLiteral(".??????")},
                    QDir::Dirs | QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& resto : restos) {
    const QFileInfo i(dir.filePath(resto));
    if (i.isDir() && !i.isSymLink())
      QDir(i.filePath()).removeRecursively();
    else
      QFile::remove(i.filePath());
  }
}

}  // namespace

QString guardarAjustes(const CambiosAjustes& cambios, bool* sinAsegurar) {
  return guardarAjustes(rutaAjustes(), cambios, sinAsegurar);
}

QString guardarAjustes(const QString& ruta, const CambiosAjustes& cambios, bool* sinAsegurar) {
  if (sinAsegurar) *sinAsegurar = false;
  // A file reached through a link is written where the link leads, as the
  // settings writer did: its folder is the one the turn and the copy are in.
  const QString destino = destinoReal(ruta);
  const QString carpeta = QFileInfo(destino).absolutePath();
  if (!QDir().mkpath(carpeta))
    return QStringLiteral("no se ha podido crear la carpeta %1").arg(QDir::toNativeSeparators(carpeta));
  const TurnoCarpeta turno(carpeta);
  quitarRestosDeGuardados(carpeta, QFileInfo(destino).fileName());

  QByteArray actual;
  if (QFileInfo::exists(destino)) {
    QFile f(destino);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("no se puede leer (%1)").arg(f.errorString());
    actual = f.readAll();
    if (f.error() != QFileDevice::NoError) return QStringLiteral("no se puede leer (%1)").arg(f.errorString());
  }

  // The working copy, in a folder only its owner can enter, removed with
  // everything in it however this ends.
  QTemporaryDir trabajo(QDir(carpeta).filePath(QLatin1Char('.') + QFileInfo(destino).fileName() +
                                               QStringLiteral("-XXXXXX")));
  if (!trabajo.isValid())
    return QStringLiteral("no se ha podido crear su carpeta de trabajo (%1)").arg(trabajo.errorString());
  const QString escrita = trabajo.filePath(QStringLiteral("escrita.ini"));
  const QString leida = trabajo.filePath(QStringLiteral("leida.ini"));
  {
    QFile copia(escrita);
    if (!copia.open(QIODevice::WriteOnly | QIODevice::NewOnly) || copia.write(actual) != actual.size() ||
        !copia.flush())
      return QStringLiteral("no se ha podido escribir su copia de trabajo (%1)").arg(copia.errorString());
  }
  QMap<QString, QVariant> esperado;
  {
    QSettings s(escrita, QSettings::IniFormat);
    for (const auto& [clave, valor] : cambios.cambios) {
      if (valor)
        s.setValue(clave, *valor);
      else
        s.remove(clave);
    }
    s.sync();
    if (s.status() == QSettings::AccessError) return causaCopiaCortada(escrita);
    esperado = contenidoAjustes(s);
  }
  // Read back under a name no QSettings of this process has seen, so that
  // it is read from the disk: every key with its value, or the copy was
  // cut.
  if (::rename(QFile::encodeName(escrita).constData(), QFile::encodeName(leida).constData()) != 0)
    return QStringLiteral("no se ha podido comprobar su copia de trabajo (%1)")
        .arg(QString::fromLocal8Bit(std::strerror(errno)));
  {
    const QSettings s(leida, QSettings::IniFormat);
    if (s.status() != QSettings::NoError || contenidoAjustes(s) != esperado) return causaCopiaCortada(leida);
  }
  QFile copia(leida);
  if (!copia.open(QIODevice::ReadOnly))
    return QStringLiteral("no se puede leer su copia de trabajo (%1)").arg(copia.errorString());
  FicheroEntero f(destino, colocarAjustes, 0600);
  if (!f.abrir() || !f.escribir(copia) || copia.error() != QFileDevice::NoError || !f.confirmar()) {
    if (sinAsegurar) *sinAsegurar = f.colocado();
    return f.causa().isEmpty() ? QStringLiteral("no se puede leer su copia de trabajo (%1)").arg(copia.errorString())
                               : f.causa();
  }
  return {};
}

// ---- The web database's connection ----------------------------------------

namespace {
// A settings save that failed, `que` naming the settings ("de la WEB"):
// not written, or written but its folder not yet sure on the disk.
QString mensajeAjustesNoGuardados(const QString& que, const QString& ruta, const QString& causa, bool sinAsegurar) {
  if (sinAsegurar) return escritoSinAsegurar(ruta, causa, QStringLiteral(" de la configuración ") + que);
  return QStringLiteral("No se ha podido guardar la configuración %1 en %2: %3.")
      .arg(que, QDir::toNativeSeparators(ruta), causa);
}

// A server's text split into host and port; nothing for a port that is no
// number from 1 to 65535. A local socket's path has no port.
struct ServidorWeb {
  QString socket, host;
  int puerto = 3306;
};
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
  if (!numero || !digitos.match(puerto).hasMatch() || p < 1 || p > 65535) return std::nullopt;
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
  a.contrasena = abrirClaveAjustes(s->value(ClaveWeb::kContrasena).toString(), s->fileName());
  a.cifrado = s->value(ClaveWeb::kCifrado, QStringLiteral("SI")).toString().trimmed().toUpper() != QLatin1String("NO");
  a.certificadoCA = s->value(ClaveWeb::kCertificadoCA).toString();
  return a;
}

std::optional<QString> validar(const AjustesWeb& a) {
  if (!partirServidorWeb(a.servidor)) return kPuertoWebIncorrecto;
  return std::nullopt;
}

namespace {
// The group "Web" as stored, the password sealed with the key beside `ruta`.
void cambiosWeb(const AjustesWeb& a, const QString& ruta, CambiosAjustes& c) {
  const QString g = ClaveWeb::kGrupo + QLatin1Char('/');
  c.fijar(g + ClaveWeb::kServidor, a.servidor.trimmed())
      .fijar(g + ClaveWeb::kUsuario, a.usuario.trimmed())
      .fijar(g + ClaveWeb::kContrasena, sellarClaveAjustes(a.contrasena, ruta))
      .fijar(g + ClaveWeb::kCifrado, a.cifrado ? QStringLiteral("SI") : QStringLiteral("NO"))
      .fijar(g + ClaveWeb::kCertificadoCA, a.certificadoCA.trimmed());
}
}  // namespace

void guardarAjustesWeb(const AjustesWeb& a) {
  if (const auto error = validar(a)) throw ErrorBD(*error);
  const QString ruta = rutaAjustes();
  CambiosAjustes c;
  cambiosWeb(a, ruta, c);
  bool sinAsegurar = false;
  if (const QString causa = guardarAjustes(ruta, c, &sinAsegurar); !causa.isEmpty())
    throw ErrorBD(mensajeAjustesNoGuardados(QStringLiteral("de la WEB"), ruta, causa, sinAsegurar));
}

std::optional<DatosServidor> datosServidorWeb(const AjustesWeb& a, const QString& base) {
  const auto servidor = partirServidorWeb(a.servidor);
  if (!servidor || (servidor->socket.isEmpty() && servidor->host.isEmpty()) || a.usuario.trimmed().isEmpty())
    return std::nullopt;
  DatosServidor d;
  d.socket = servidor->socket;
  d.servidor = servidor->host;
  d.puerto = servidor->puerto;
  d.base = base;
  d.usuario = a.usuario.trimmed();
  d.clave = a.contrasena;
  d.cifrado = a.cifrado;
  d.certificadoCA = a.certificadoCA.trimmed();
  return d;
}

ConfiguracionCorreo leerConfiguracionCorreo(const QSqlDatabase& db) {
  using C = ConfiguracionCorreo;
  ConfiguracionCorreo c = leerRegistroGenera<C>(db, {columnaTal("EMail", &C::email), columnaTal("ControlEnvio", &C::cuenta),
                                                     columnaTal("SecretarioComisionConcurso", &C::secretario)});
  const auto s = abrirAjustesCorreo();
  c.hostSmtp = s->value(ClaveCorreo::kHostSMTP).toString();
  c.puerto = s->value(ClaveCorreo::kPuerto).toString();
  c.contrasena = abrirClaveAjustes(s->value(ClaveCorreo::kContrasena).toString(), s->fileName());
  c.ordenCorreo = s->value(ClaveCorreo::kOrdenCorreo).toString();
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
  a.fijar(g + ClaveCorreo::kCorreoMAPI, c.ordenExterna ? QStringLiteral("NO") : QStringLiteral("SI"))
      .fijar(g + ClaveCorreo::kHostSMTP, c.hostSmtp)
      .fijar(g + ClaveCorreo::kPuerto, c.puerto)
      .fijar(g + ClaveCorreo::kContrasena, sellarClaveAjustes(c.contrasena, ruta));
  if (c.ordenExterna)
    a.fijar(g + ClaveCorreo::kFrom, c.cuenta)
        .fijar(g + ClaveCorreo::kTo, c.email)
        .fijar(g + ClaveCorreo::kOrdenCorreo, c.ordenCorreo);
}

// Genera's mail fields and the settings' changes, one unit; `que` names
// the settings in the message of a file not written.
void guardarCorreoYAjustes(const QSqlDatabase& db, const ConfiguracionCorreo& c, const QString& ruta,
                           const CambiosAjustes& cambios, const QString& que) {
  Transaccion t(db);
  GuardarGenera(db, {{QStringLiteral("EMail"), c.email.trimmed()},
                     {QStringLiteral("ControlEnvio"), c.cuenta},
                     {QStringLiteral("SecretarioComisionConcurso"), c.secretario}});
  bool sinAsegurar = false;
  if (const QString causa = guardarAjustes(ruta, cambios, &sinAsegurar); !causa.isEmpty()) {
    // The file in place, only not yet sure on the disk: Genera goes with
    // it, and the message says so.
    if (sinAsegurar) t.confirmar();
    throw ErrorBD(mensajeAjustesNoGuardados(que, ruta, causa, sinAsegurar));
  }
  t.confirmar();
}
}  // namespace

void guardarConfiguracionCorreo(const QSqlDatabase& db, const ConfiguracionCorreo& c) {
  const QString ruta = rutaAjustes();
  CambiosAjustes cambios;
  cambiosCorreo(c, ruta, cambios);
  guardarCorreoYAjustes(db, c, ruta, cambios, QStringLiteral("del correo"));
}

ConfiguracionSistema leerConfiguracionSistema(const QSqlDatabase& db) {
  return {leerConfiguracionCorreo(db), leerAjustesWeb()};
}

void guardarConfiguracionSistema(const QSqlDatabase& db, const ConfiguracionSistema& c) {
  if (const auto error = validar(c.web)) throw ErrorBD(*error);
  const QString ruta = rutaAjustes();
  CambiosAjustes cambios;
  cambiosCorreo(c.correo, ruta, cambios);
  cambiosWeb(c.web, ruta, cambios);
  guardarCorreoYAjustes(db, c.correo, ruta, cambios, QStringLiteral("del correo y de la WEB"));
}

// ---- Calculation methods ---------------------------------------------------

QString nombreMetodo(int metodo) {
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
    const auto punto = [metodo](P& p) -> PuntoMetodo& { return metodo == kBaricentro ? p.baricentro : p.puntoEntrada; };
    columnas.push_back(columnaEn<P>(c.x, [punto](P& p) -> std::int32_t& { return punto(p).x; }, TipoColumna::Entero));
    columnas.push_back(columnaEn<P>(c.y, [punto](P& p) -> std::int32_t& { return punto(p).y; }, TipoColumna::Entero));
    columnas.push_back(columnaEn<P>(c.fija, [punto](P& p) -> bool& { return punto(p).velocidadFija; }, TipoColumna::SiNo));
    columnas.push_back(
        columnaEn<P>(c.velocidad, [punto](P& p) -> double& { return punto(p).velocidad; }, TipoColumna::Real));
  }
  ParametrosMetodo p = leerRegistroGenera<P>(db, std::move(columnas));
  if (p.predeterminado < kBaricentro || p.predeterminado > kSueltaPalomar) p.predeterminado = 0;
  return p;
}

void guardarParametrosMetodo(const QSqlDatabase& db, const ParametrosMetodo& p, int metodo) {
  if (metodo < kBaricentro || metodo > kSueltaPalomar) return;
  Fila f{{QStringLiteral("Predeterminado"), p.predeterminado}};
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
  if (t.isEmpty()) return 0;
  t.remove(QLatin1Char('.'));
  const auto v = leerNumero(t);
  if (!v) return std::nullopt;
  const std::int64_t r = redondearPar(*v);
  if (r < std::numeric_limits<std::int32_t>::min() || r > std::numeric_limits<std::int32_t>::max()) return std::nullopt;
  return static_cast<std::int32_t>(r);
}

std::optional<QString> leerPunto(int metodo, const QString& x, const QString& y, bool velocidadFija,
                                 const QString& velocidad, PuntoMetodo& punto) {
  const QString nombre = nombreMetodo(metodo);
  const auto cx = leerCoordenada(x);
  if (!cx) return QStringLiteral("La Coordenada X del método %1 no es correcta.").arg(nombre);
  const auto cy = leerCoordenada(y);
  if (!cy) return QStringLiteral("La Coordenada Y del método %1 no es correcta.").arg(nombre);
  const auto v = velocidad.trimmed().isEmpty() ? std::optional<double>(0) : leerNumero(velocidad);
  if (!v) return QStringLiteral("La velocidad fija del método %1 no es correcta.").arg(nombre);
  punto = {*cx, *cy, velocidadFija, *v};
  return std::nullopt;
}

// ---- Competition parameters ------------------------------------------------

bool esHoraValida(const QString& texto) {
  static const QRegularExpression forma(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$"));
  return forma.match(texto).hasMatch() && QTime::fromString(texto, QStringLiteral("hh:mm:ss")).isValid();
}

bool sonHorasValidas(const QString& texto) { return leerNumero(texto).has_value(); }

namespace {

enum class Clase {
  Hora,        // "hh:mm:ss"
  Horas,       // a number above 0 (a period that scales the tolerances)
  Kilometros,  // a number, or empty
  Numero,      // a number
  Entero,      // a number, stored rounded (an INTEGER field)
};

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
    p.*c.texto = c.clase == Clase::Hora ? horaDelDia(v.toString()).value_or(QString()) : textoNumero(v);
  }
  if (p.porcentajeOrganizacionPUL.isEmpty()) p.porcentajeOrganizacionPUL = QStringLiteral("0");
  return p;
}

std::optional<QString> validar(const ParametrosCompeticion& p) {
  for (const auto& c : kCamposCompeticion) {
    const QString& texto = p.*c.texto;
    const QString etiqueta = QString::fromUtf8(c.etiqueta);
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
  if (const auto error = validar(p)) throw ErrorBD(*error);
  Fila f;
  for (const auto& c : kCamposCompeticion) {
    const QString& texto = p.*c.texto;
    QVariant v;
    switch (c.clase) {
      case Clase::Hora: v = texto; break;
      case Clase::Entero: v = static_cast<qlonglong>(redondearPar(*leerNumero(texto))); break;
      case Clase::Kilometros: v = texto.trimmed().isEmpty() ? QVariant() : QVariant(*leerNumero(texto)); break;
      default: v = *leerNumero(texto); break;
    }
    f.insert(QString::fromUtf8(c.campo), v);
  }
  GuardarGenera(db, f);
}

}  // namespace vindaro
