#include "Socios.h"

#include "app/Arranque.h"
#include "app/Formato.h"
#include "app/ParametrosSistema.h"
#include "app/Registro.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>

namespace vindaro {

namespace {

const QString kTabla = QStringLiteral("Socio");
const QStringList kClaves = {QStringLiteral("Club"), QStringLiteral("Codigo")};
const QString kSinLicencia =
    QStringLiteral("No se puede  dar de alta al socio porque no tiene número de licencia.");
const QString kLicenciaUsada = QStringLiteral(
    "No se puede dar de alta al socio porque el número de licencia ya esta siendo usado por otro socio.");
// Provisional numbers are kept in two digits.
constexpr int kUltimaLicenciaTramite = 99;
// Seven digits: the greatest loft coordinate a box takes.
constexpr std::int32_t kMaximaCoordenada = 9'999'999;

bool soloDigitos(const QString& t) {
  return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// A stored text; the one blank of an empty field reads as empty.
QString texto(const Fila& f, const char* campo) {
  const QString t = f.value(QString::fromLatin1(campo)).toString();
  return t == QLatin1String(" ") ? QString() : t;
}

std::int32_t entero(const Fila& f, const char* campo) {
  return static_cast<std::int32_t>(f.value(QString::fromLatin1(campo)).toLongLong());
}

Mensaje critico(const QString& t) { return {TipoMensaje::Critico, QString(), t}; }
Mensaje aviso(const QString& t) { return {TipoMensaje::Aviso, QString(), t}; }

bool mismaClave(const ClaveSocio& a, const ClaveSocio& b) {
  return a.Club.compare(b.Club, Qt::CaseInsensitive) == 0 && a.Codigo.compare(b.Codigo, Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---- The record ---------------------------------------------------------------

Socio socioDesdeFila(const Fila& f) {
  Socio s;
  s.Club = texto(f, "Club");
  s.Codigo = texto(f, "Codigo");
  s.Nombre = texto(f, "Nombre");
  s.Apellidos = texto(f, "Apellidos");
  // Only a day after 1900-01-01 is a date; the no-date value and anything
  // before it show an empty box.
  const QDate alta = fechaDesdeIso(f.value(QStringLiteral("FAlta")).toString());
  if (alta.isValid() && alta > QDate(1900, 1, 1)) s.FAlta = alta;
  s.DNI = texto(f, "DNI");
  s.Licencia = texto(f, "Licencia");
  s.Baja = f.value(QStringLiteral("Baja")).toInt() != 0;
  s.Observacion = texto(f, "Observacion");
  s.Calle = texto(f, "Calle");
  s.Num = texto(f, "Num");
  s.Piso = texto(f, "Piso");
  s.Puerta = texto(f, "Puerta");
  s.Localidad = texto(f, "Localidad");
  s.CP = texto(f, "CP");
  s.Provincia = texto(f, "Provincia");
  s.TelefonoA = texto(f, "TelefonoA");
  s.TelefonoB = texto(f, "TelefonoB");
  s.FAX = texto(f, "FAX");
  s.CoordenadaX = entero(f, "CoordenadaX");
  s.CoordenadaY = entero(f, "CoordenadaY");
  s.CalleP = texto(f, "CalleP");
  s.NumP = texto(f, "NumP");
  s.PisoP = texto(f, "PisoP");
  s.PuertaP = texto(f, "PuertaP");
  s.LocalidadP = texto(f, "LocalidadP");
  s.CPP = texto(f, "CPP");
  s.ProvinciaP = texto(f, "ProvinciaP");
  const QVariant reloj = f.value(QStringLiteral("idReloj"));
  if (reloj.isValid() && !reloj.isNull()) s.idReloj = static_cast<std::int32_t>(reloj.toLongLong());
  return s;
}

std::optional<Socio> leerSocio(const QSqlDatabase& db, const ClaveSocio& clave) {
  const Fila f = fila(db, QStringLiteral("SELECT * FROM Socio WHERE Club = ? AND Codigo = ?"), {clave.Club, clave.Codigo});
  if (f.isEmpty()) return std::nullopt;
  return socioDesdeFila(f);
}

Fila camposSocio(const Socio& s, bool conReloj) {
  Fila c{{"Club", s.Club},
         {"Codigo", s.Codigo},
         {"Nombre", s.Nombre},
         {"Apellidos", s.Apellidos},
         {"FAlta", s.FAlta.isValid() ? fechaIso(s.FAlta) : kFechaVaciaIso},
         {"DNI", s.DNI},
         {"Licencia", s.Licencia},
         {"Baja", s.Baja ? 1 : 0},
         {"Observacion", s.Observacion},
         {"Calle", s.Calle},
         {"Num", s.Num},
         {"Piso", s.Piso},
         {"Puerta", s.Puerta},
         {"Localidad", s.Localidad},
         {"CP", s.CP},
         {"Provincia", s.Provincia},
         {"TelefonoA", s.TelefonoA},
         {"TelefonoB", s.TelefonoB},
         {"FAX", s.FAX},
         {"CalleP", s.CalleP},
         {"NumP", s.NumP},
         {"PisoP", s.PisoP},
         {"PuertaP", s.PuertaP},
         {"LocalidadP", s.LocalidadP},
         {"CPP", s.CPP},
         {"ProvinciaP", s.ProvinciaP}};
  if (s.CoordenadaX) c.insert(QStringLiteral("CoordenadaX"), *s.CoordenadaX);
  if (s.CoordenadaY) c.insert(QStringLiteral("CoordenadaY"), *s.CoordenadaY);
  if (conReloj && s.idReloj) c.insert(QStringLiteral("idReloj"), *s.idReloj);
  return c;
}

void guardarSocio(const QSqlDatabase& db, const Socio& s) {
  GuardarRegistro(db, kTabla, camposSocio(s, ExisteCampo(db, kTabla, QStringLiteral("idReloj"))), kClaves);
}

// ---- The card's boxes -------------------------------------------------------

FichaSocio fichaDeSocio(const Socio& s, const std::vector<TipoReloj>& relojes) {
  FichaSocio f;
  f.Club = s.Club;
  f.Codigo = s.Codigo;
  f.Nombre = s.Nombre;
  f.Apellidos = s.Apellidos;
  f.FAlta = fechaATexto(s.FAlta);
  f.DNI = s.DNI;
  f.tramite = esLicenciaTramite(s.Licencia);
  f.Licencia = s.Licencia;
  f.Baja = s.Baja;
  f.Observacion = s.Observacion;
  f.Calle = s.Calle;
  f.Num = s.Num;
  f.Piso = s.Piso;
  f.Puerta = s.Puerta;
  f.Localidad = s.Localidad;
  f.CP = s.CP;
  f.Provincia = s.Provincia;
  f.TelefonoA = s.TelefonoA;
  f.TelefonoB = s.TelefonoB;
  f.FAX = s.FAX;
  f.CoordenadaX = textoCoordenada(s.CoordenadaX.value_or(0));
  f.CoordenadaY = textoCoordenada(s.CoordenadaY.value_or(0));
  f.CalleP = s.CalleP;
  f.NumP = s.NumP;
  f.PisoP = s.PisoP;
  f.PuertaP = s.PuertaP;
  f.LocalidadP = s.LocalidadP;
  f.CPP = s.CPP;
  f.ProvinciaP = s.ProvinciaP;
  if (s.idReloj && *s.idReloj != 0 &&
      std::any_of(relojes.begin(), relojes.end(), [&](const TipoReloj& r) { return r.idReloj == *s.idReloj; }))
    f.idReloj = s.idReloj;
  return f;
}

FichaSocio fichaSocioVacia(const QString& club) {
  FichaSocio f;
  f.Club = club;
  f.DNI = kDniVacio;
  return f;
}

std::optional<QDate> leerFechaCaja(const QString& texto) {
  const auto iso = fechaDeCaja(texto);
  if (!iso) return std::nullopt;
  return *iso == kFechaVaciaIso ? QDate() : fechaDesdeIso(*iso);
}

Comprobacion comprobarFechaCaja(const QString& texto) {
  return leerFechaCaja(texto) ? Comprobacion::bien() : Comprobacion::mal(kFechaIncorrecta);
}

Hallazgo<std::optional<std::int32_t>> leerCoordenadaPalomar(const QString& texto, const QString& eje) {
  using H = Hallazgo<std::optional<std::int32_t>>;
  const QString t = texto.trimmed();
  if (t.isEmpty()) return H::bien(std::nullopt);
  QString digitos = t;
  digitos.remove(u'.');
  const auto v = soloDigitos(digitos) ? leerCoordenada(t) : std::nullopt;
  if (!v || *v < 0 || *v > kMaximaCoordenada)
    return H::mal(QStringLiteral("La Coordenada %1 del palomar no es correcta: debe ser un número de hasta siete "
                                 "cifras.")
                      .arg(eje));
  return H::bien(*v);
}

QString coordenadaAlSalir(const QString& texto) {
  const auto r = leerCoordenadaPalomar(texto, QStringLiteral("X"));
  if (!r.valido) return texto;
  return textoCoordenada(r.registro.value_or(0));
}

SocioAceptado aceptarFichaSocio(const QSqlDatabase& db, const FichaSocio& ficha,
                                const std::optional<ClaveSocio>& mostrado, bool nuevo) {
  auto rechazo = [](Mensaje m, const char* campo) {
    return SocioAceptado{std::nullopt, RechazoSocio{std::move(m), QString::fromLatin1(campo)}};
  };

  Socio s;
  // A new member's codes are stored padded, so "7" and "0007" cannot
  // become two members; a stored member keeps its key as stored.
  s.Club = nuevo ? rellenarCodigo(ficha.Club, kAnchoClubSocio) : ficha.Club;
  s.Codigo = nuevo ? rellenarCodigo(ficha.Codigo, kAnchoCodigoSocio) : ficha.Codigo;

  // Licence: required and not another member's.
  if (ficha.Licencia.trimmed().isEmpty()) return rechazo(critico(kSinLicencia), "Licencia");
  s.Licencia = ficha.tramite && ficha.Licencia.startsWith(QLatin1String("T/"))
                   ? licenciaTramiteCorta(s.Club, ficha.Licencia)
                   : ficha.Licencia;
  for (const Fila& otro : filas(db, QStringLiteral("SELECT Club, Codigo FROM Socio WHERE Licencia = ?"), {s.Licencia})) {
    const ClaveSocio clave{otro.value(QStringLiteral("Club")).toString(), otro.value(QStringLiteral("Codigo")).toString()};
    if (nuevo || !mostrado || !mismaClave(clave, *mostrado)) return rechazo(critico(kLicenciaUsada), "Licencia");
  }

  const auto alta = leerFechaCaja(ficha.FAlta);
  if (!alta) return rechazo(aviso(kFechaIncorrecta), "FAlta");
  s.FAlta = *alta;

  const auto x = leerCoordenadaPalomar(ficha.CoordenadaX, QStringLiteral("X"));
  if (!x.valido) return rechazo(aviso(x.mensaje), "CoordenadaX");
  const auto y = leerCoordenadaPalomar(ficha.CoordenadaY, QStringLiteral("Y"));
  if (!y.valido) return rechazo(aviso(y.mensaje), "CoordenadaY");
  s.CoordenadaX = x.registro;
  s.CoordenadaY = y.registro;

  s.Nombre = ficha.Nombre;
  s.Apellidos = ficha.Apellidos;
  s.DNI = ficha.DNI;
  s.Baja = ficha.Baja;
  s.Observacion = ficha.Observacion;
  s.Calle = ficha.Calle;
  s.Num = ficha.Num;
  s.Piso = ficha.Piso;
  s.Puerta = ficha.Puerta;
  s.Localidad = ficha.Localidad;
  s.CP = ficha.CP;
  s.Provincia = ficha.Provincia;
  s.TelefonoA = ficha.TelefonoA;
  s.TelefonoB = ficha.TelefonoB;
  s.FAX = ficha.FAX;
  s.CalleP = ficha.CalleP;
  s.NumP = ficha.NumP;
  s.PisoP = ficha.PisoP;
  s.PuertaP = ficha.PuertaP;
  s.LocalidadP = ficha.LocalidadP;
  s.CPP = ficha.CPP;
  s.ProvinciaP = ficha.ProvinciaP;
  s.idReloj = ficha.idReloj;
  return {std::move(s), std::nullopt};
}

namespace {

// The boxes of the card in field order, with their FichaSocio member.
const std::pair<const char*, QString FichaSocio::*> kCajasSocio[] = {
    {"Club", &FichaSocio::Club},
    {"Codigo", &FichaSocio::Codigo},
    {"Nombre", &FichaSocio::Nombre},
    {"Apellidos", &FichaSocio::Apellidos},
    {"FAlta", &FichaSocio::FAlta},
    {"DNI", &FichaSocio::DNI},
    {"Licencia", &FichaSocio::Licencia},
    {"Observacion", &FichaSocio::Observacion},
    {"Calle", &FichaSocio::Calle},
    {"Num", &FichaSocio::Num},
    {"Piso", &FichaSocio::Piso},
    {"Puerta", &FichaSocio::Puerta},
    {"Localidad", &FichaSocio::Localidad},
    {"CP", &FichaSocio::CP},
    {"Provincia", &FichaSocio::Provincia},
    {"TelefonoA", &FichaSocio::TelefonoA},
    {"TelefonoB", &FichaSocio::TelefonoB},
    {"FAX", &FichaSocio::FAX},
    {"CoordenadaX", &FichaSocio::CoordenadaX},
    {"CoordenadaY", &FichaSocio::CoordenadaY},
    {"CalleP", &FichaSocio::CalleP},
    {"NumP", &FichaSocio::NumP},
    {"PisoP", &FichaSocio::PisoP},
    {"PuertaP", &FichaSocio::PuertaP},
    {"LocalidadP", &FichaSocio::LocalidadP},
    {"CPP", &FichaSocio::CPP},
    {"ProvinciaP", &FichaSocio::ProvinciaP},
};

// The member the card shows, when it shows one.
std::optional<ClaveSocio> claveMostrada(const EstadoFicha& e) {
  if (e.posicion.size() != 2) return std::nullopt;
  return ClaveSocio{e.posicion[0].toString(), e.posicion[1].toString()};
}

SocioAceptado aceptarRegistro(const QSqlDatabase& db, const Fila& registro, const EstadoFicha& e) {
  return aceptarFichaSocio(db, fichaSocioDeFila(registro), claveMostrada(e), e.nuevo || e.posicion.isEmpty());
}

}  // namespace

Fila filaDeFichaSocio(const FichaSocio& f) {
  Fila r;
  for (const auto& [campo, miembro] : kCajasSocio) r.insert(QString::fromLatin1(campo), f.*miembro);
  r.insert(QStringLiteral("tramite"), f.tramite);
  r.insert(QStringLiteral("Baja"), f.Baja);
  r.insert(QStringLiteral("idReloj"), f.idReloj ? QVariant(*f.idReloj) : QVariant());
  return r;
}

FichaSocio fichaSocioDeFila(const Fila& r) {
  FichaSocio f;
  for (const auto& [campo, miembro] : kCajasSocio) f.*miembro = r.value(QString::fromLatin1(campo)).toString();
  f.tramite = r.value(QStringLiteral("tramite")).toBool();
  f.Baja = r.value(QStringLiteral("Baja")).toBool();
  const QVariant reloj = r.value(QStringLiteral("idReloj"));
  if (reloj.isValid() && !reloj.isNull()) f.idReloj = static_cast<std::int32_t>(reloj.toLongLong());
  return f;
}

const ValoresFicha& valoresSocios() {
  static const ValoresFicha valores = [] {
    ValoresFicha v;
    v.claves = {{"Club", 5}, {"Codigo", 4}};
    v.textoVacia = "No existe ningún socio.";
    v.preguntaBorrar = "¿Eliminar el socio actual?";
    v.tipoGuardia = TipoFicha::Socio;
    v.camposGuardia = {"Codigo", "Club"};
    v.tipoPermiso = TipoFicha::Socio;
    v.clavePermiso = 1;  // the member code
    v.textoCodigoVacio = "El código del club y del socio no puede ser un valor nulo.";
    v.textoDuplicado = "No se permiten socios con el mismo código.";
    v.detallesDuplicado = {{"    Club     : ", "Club"}, {"    Codigo : ", "Codigo"}, {"    Socio   : ", "Nombre"}};
    return v;
  }();
  return valores;
}

FichaRegistro<Fila> fichaSocios(const QSqlDatabase& db, const QString& clubInstalacion) {
  GanchosFicha<Fila> ganchos;
  // The licence, the joining date and the coordinates, after the key checks.
  ganchos.comprobar = [db](const Fila& registro, const EstadoFicha& e) -> std::optional<Mensaje> {
    auto a = aceptarRegistro(db, registro, e);
    if (a.rechazo) return a.rechazo->mensaje;
    return std::nullopt;
  };
  // Only the card's own columns are written.
  ganchos.guardar = [](const QSqlDatabase& base, const Fila& registro, const EstadoFicha& e) {
    const auto a = aceptarRegistro(base, registro, e);
    if (!a.socio) throw ErrorBD(a.rechazo ? a.rechazo->mensaje.texto : QString());
    guardarSocio(base, *a.socio);
  };
  return FichaRegistro<Fila>(db, valoresSocios(), accesoFilas(QStringLiteral("Socio"), {QStringLiteral("Club"), QStringLiteral("Codigo")}), clubInstalacion, std::move(ganchos));
}

// ---- Provisional licences -------------------------------------------------------

bool esLicenciaTramite(const QString& licencia) { return licencia.startsWith(u'T', Qt::CaseInsensitive); }

QString licenciaTramiteCorta(const QString& club, const QString& propuesta) {
  return QStringLiteral("T") + rellenarCodigo(club, kAnchoClubSocio).right(2) + propuesta.trimmed().right(2);
}

Hallazgo<QString> SiguienteLicenciaTramite(const QSqlDatabase& db, const QString& club) {
  int mayor = 0;
  QSqlQuery q = ejecutar(db, QStringLiteral("SELECT Licencia FROM Socio WHERE Licencia LIKE 'T%'"));
  while (q.next()) {
    const QString numero = q.value(0).toString().trimmed().right(2);
    // A licence received from elsewhere may end in anything: only two
    // digits count.
    if (numero.size() == 2 && soloDigitos(numero)) mayor = std::max(mayor, numero.toInt());
  }
  comprobarLectura(q);
  if (mayor >= kUltimaLicenciaTramite)
    return Hallazgo<QString>::mal(
        QStringLiteral("No quedan licencias en trámite libres: el número %1 ya está en uso y es el último posible.")
            .arg(kUltimaLicenciaTramite));
  return Hallazgo<QString>::bien(QStringLiteral("T/%1-%2")
                                     .arg(rellenarCodigo(club, kAnchoClubSocio))
                                     .arg(mayor + 1, 3, 10, QLatin1Char('0')));
}

// ---- Key checks, delete guard -------------------------------------------------

QString mensajeSocioDuplicado(const Fila& encontrado) {
  return QStringLiteral("No se permiten socios con el mismo código.\n\n    Club     : %1\n    Codigo : %2\n    Socio   : %3")
      .arg(encontrado.value(QStringLiteral("Club")).toString(), encontrado.value(QStringLiteral("Codigo")).toString(),
           encontrado.value(QStringLiteral("Nombre")).toString());
}

Comprobacion comprobarBorradoSocio(const QSqlDatabase& db, const ClaveSocio& clave) {
  return ComprobarBorrado(db, TipoFicha::Socio, clave.Codigo, clave.Club);
}

// ---- Clock types ------------------------------------------------------------------

ListaRelojes cargarRelojes(const QString& rutaTerminal) {
  ListaRelojes r;
  QString error;
  QSqlDatabase abierta;
  if (!AbrirBaseDatosTerminal(rutaTerminal, error, abierta)) {
    r.error = critico(QStringLiteral("ERROR:") + error);
    return r;
  }
  Conexion terminal(std::exchange(abierta, QSqlDatabase()));
  try {
    QSqlQuery q = ejecutar(terminal, QStringLiteral("SELECT idReloj, Reloj FROM Reloj ORDER BY rowid"));
    while (q.next()) r.relojes.push_back({static_cast<std::int32_t>(q.value(0).toLongLong()), q.value(1).toString()});
    comprobarLectura(q);
  } catch (const ErrorBD& e) {
    r.relojes.clear();
    r.error = critico(QStringLiteral("ERROR:") + e.texto());
  }
  return r;
}

// ---- Search line --------------------------------------------------------------------

std::optional<Socio> buscarSocioLinea(const QSqlDatabase& db, const QString& club, const QString& socio) {
  if (club.trimmed().isEmpty() || socio.trimmed().isEmpty()) return std::nullopt;
  const QString codigo = soloDigitos(socio.trimmed()) ? rellenarCodigo(socio, kAnchoCodigoSocio) : socio;
  return leerSocio(db, {club, codigo});
}

}  // namespace vindaro
