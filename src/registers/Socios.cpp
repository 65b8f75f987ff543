/*
 * Maps the Socio table to its struct, with the clock and web columns as an optional group, and
 * saves members so that empty coordinates and clock keep their stored values. The card's boxes are
 * read into a Socio; unreadable text is parked in its tecleado part so Accept can refuse it and
 * name the box. aceptarFichaSocio holds the Accept rules, and the card's check and save hooks both
 * call it, so the saved member has the same padding and licence form that was checked. The rest
 * covers provisional licence numbers from one sequence shared by all clubs, the delete guard, the
 * clock list of the clock-terminal database and the search line.
 */
#include "Socios.h"

#include "app/datos/Arranque.h"
#include "app/comun/Formato.h"
#include "app/reglas/ParametrosSistema.h"
#include "app/datos/Registro.h"
#include "app/datos/TablaOpcional.h"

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

// An empty text is not all digits, and only ASCII 0-9 count.
bool soloDigitos(const QString& t) {
  return !t.isEmpty() && std::all_of(t.begin(), t.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

Mensaje critico(const QString& t) { return {TipoMensaje::Critico, QString(), t}; }
Mensaje aviso(const QString& t) { return {TipoMensaje::Aviso, QString(), t}; }

// Both codes are compared ignoring case but untrimmed, so "00012" and "0012" are different keys.
bool mismaClave(const ClaveSocio& a, const ClaveSocio& b) {
  return a.Club.compare(b.Club, Qt::CaseInsensitive) == 0 && a.Codigo.compare(b.Codigo, Qt::CaseInsensitive) == 0;
}

}  // namespace

// ---- The record ---------------------------------------------------------------

namespace {
const TablaOpcional<Socio>& descriptoresSocio() {
  using S = Socio;
  // Built once; idReloj and idPasarelaSocio form the optional group that para(db) keeps only when
  // the table has those columns.
  static const TablaOpcional<S> t(
      kTabla, kClaves,
      {
          columna("Club", &S::Club),           columna("Codigo", &S::Codigo),
          columna("Nombre", &S::Nombre),       columna("Apellidos", &S::Apellidos),
          columna("FAlta", &S::FAlta),         columna("DNI", &S::DNI),
          columna("Licencia", &S::Licencia),   columna("Baja", &S::Baja),
          columna("Observacion", &S::Observacion),
          columna("Calle", &S::Calle),         columna("Num", &S::Num),
          columna("Piso", &S::Piso),           columna("Puerta", &S::Puerta),
          columna("Localidad", &S::Localidad), columna("CP", &S::CP),
          columna("Provincia", &S::Provincia), columna("TelefonoA", &S::TelefonoA),
          columna("TelefonoB", &S::TelefonoB), columna("FAX", &S::FAX),
          columna("CoordenadaX", &S::CoordenadaX), columna("CoordenadaY", &S::CoordenadaY),
          columna("CalleP", &S::CalleP),       columna("NumP", &S::NumP),
          columna("PisoP", &S::PisoP),         columna("PuertaP", &S::PuertaP),
          columna("LocalidadP", &S::LocalidadP), columna("CPP", &S::CPP),
          columna("ProvinciaP", &S::ProvinciaP),
          columna("LicenciaNacional", &S::LicenciaNacional, TipoColumna::SiNo),
          columna("LicenciaCanaria", &S::LicenciaCanaria),
      },
      {columna("idReloj", &S::idReloj), columna("idPasarelaSocio", &S::idPasarelaSocio)});
  return t;
}
}  // namespace

const Tabla<Socio>& tablaSocios() { return descriptoresSocio().completa(); }

const Tabla<Socio>& tablaSocios(const QSqlDatabase& db) { return descriptoresSocio().para(db); }

const QStringList& columnasSocioFueraDeFicha() {
  static const QStringList c = {QStringLiteral("LicenciaNacional"), QStringLiteral("LicenciaCanaria"),
                                QStringLiteral("idPasarelaSocio")};
  return c;
}

std::optional<Socio> leerSocio(const QSqlDatabase& db, const ClaveSocio& clave) {
  return tablaSocios(db).leer(db, clave.valores());
}

void guardarSocio(const QSqlDatabase& db, const Socio& s) {
  const Tabla<Socio>& t = tablaSocios(db);
  Socio g = s;
  // Coordinates and clock left empty keep what is stored.
  if (!g.CoordenadaX || !g.CoordenadaY || !g.idReloj) {
    // The stored row is read only when one of the three is empty, and each empty field alone is
    // filled from it; a key with no stored row leaves them empty. A value of 0 counts as set and
    // overwrites. For example, X empty with Y 12345 gives the stored X and Y 12345.
    if (const auto guardado = t.leer(db, t.claveDe(s))) {
      if (!g.CoordenadaX) g.CoordenadaX = guardado->CoordenadaX;
      if (!g.CoordenadaY) g.CoordenadaY = guardado->CoordenadaY;
      if (!g.idReloj) g.idReloj = guardado->idReloj;
    }
  }
  // Written with the off-card columns excluded, so LicenciaNacional, LicenciaCanaria and
  // idPasarelaSocio keep what is stored.
  guardarDesdeFicha(db, t, g, columnasSocioFueraDeFicha());
}

// ---- The card's boxes -------------------------------------------------------

std::optional<std::int32_t> relojElegido(const Socio& s, const std::vector<TipoReloj>& relojes) {
  // A clock of 0, a missing clock or a clock not in the list gives nothing; e.g. clock 3 against a
  // list of 1 and 2.
  if (s.idReloj && *s.idReloj != 0 &&
      std::any_of(relojes.begin(), relojes.end(), [&](const TipoReloj& r) { return r.idReloj == *s.idReloj; }))
    return s.idReloj;
  return std::nullopt;
}

std::optional<QDate> leerFechaCaja(const QString& texto) {
  const auto iso = fechaDeCaja(texto);
  if (!iso) return std::nullopt;
  // There are three results: nothing for unreadable text, an invalid QDate for the empty-box ISO
  // value, and otherwise the parsed day.
  return *iso == kFechaVaciaIso ? QDate() : fechaDesdeIso(*iso);
}

Comprobacion comprobarFechaCaja(const QString& texto) {
  // Uses the optional itself, not the date, so an empty box read as an invalid QDate still passes.
  return leerFechaCaja(texto) ? Comprobacion::bien() : Comprobacion::mal(kFechaIncorrecta);
}

Hallazgo<std::optional<std::int32_t>> leerCoordenadaPalomar(const QString& texto, const QString& eje) {
  using H = Hallazgo<std::optional<std::int32_t>>;
  const QString t = texto.trimmed();
  // A blank box reads as no value, which guardarSocio treats as keep the stored coordinate.
  if (t.isEmpty()) return H::bien(std::nullopt);
  QString digitos = t;
  digitos.remove(u'.');
  // Dots are removed only for the digit test, and the untouched text is handed to leerCoordenada;
  // e.g. "1.234.567" passes the test, while "12a4" or "-5" is refused before parsing.
  const auto v = soloDigitos(digitos) ? leerCoordenada(t) : std::nullopt;
  // Anything parsed outside 0..9999999 is refused as well, so eight digits are rejected.
  if (!v || *v < 0 || *v > kMaximaCoordenada)
    return H::mal(QStringLiteral("La Coordenada %1 del palomar no es correcta: debe ser un número de hasta siete "
                                 "cifras.")
                      .arg(eje));
  return H::bien(*v);
}

QString coordenadaAlSalir(const QString& texto) {
  const auto r = leerCoordenadaPalomar(texto, QStringLiteral("X"));
  if (!r.valido) return texto;
  // An empty box reads as no value and is shown as the text for 0.
  return textoCoordenada(r.registro.value_or(0));
}

void ponerFechaAlta(Socio& s, const QString& caja) {
  // The earlier typed text is cleared first, so a box corrected to a readable date drops the
  // earlier refusal; an unreadable box leaves FAlta as it was and keeps only the text.
  s.tecleado.FAlta.reset();
  if (const auto fecha = leerFechaCaja(caja))
    s.FAlta = *fecha;
  else
    s.tecleado.FAlta = caja;
}

void ponerCoordenadas(Socio& s, const QString& x, const QString& y) {
  auto poner = [](const QString& caja, const QString& eje, std::optional<std::int32_t>& valor,
                  std::optional<QString>& tecleado) {
    // The same reset comes first for each axis; a readable box replaces the value, including with
    // no value for a blank box, and an unreadable one keeps the text for Accept.
    tecleado.reset();
    const auto r = leerCoordenadaPalomar(caja, eje);
    if (r.valido)
      valor = r.registro;
    else
      tecleado = caja;
  };
  poner(x, QStringLiteral("X"), s.CoordenadaX, s.tecleado.CoordenadaX);
  poner(y, QStringLiteral("Y"), s.CoordenadaY, s.tecleado.CoordenadaY);
}

SocioAceptado aceptarFichaSocio(const QSqlDatabase& db, const Socio& tecleado,
                                const std::optional<ClaveSocio>& mostrado, bool nuevo) {
  auto rechazo = [](Mensaje m, FocoSocio foco) {
    return SocioAceptado{std::nullopt, RechazoSocio{std::move(m), foco}};
  };

  Socio s = tecleado;
  // The copy that is returned carries no typed text, while the checks below still read the
  // caller's tecleado.
  s.tecleado = {};
  // A new member's codes are stored padded, so "7" and "0007" cannot
  // become two members; a stored member keeps its key as stored.
  if (nuevo) {
    // Only a new member is padded, so the licence check and the save both see the padded key.
    s.Club = rellenarCodigo(s.Club, kAnchoClubSocio);
    s.Codigo = rellenarCodigo(s.Codigo, kAnchoCodigoSocio);
  }

  // Licence: required and not another member's.
  if (s.Licencia.trimmed().isEmpty()) return rechazo(critico(kSinLicencia), FocoSocio::Licencia);
  // A proposal such as "T/38007-001" for club "38007" becomes "T0701" here, and that short form is
  // what is looked up and stored.
  if (s.Licencia.startsWith(QLatin1String("T/"))) s.Licencia = licenciaTramiteCorta(s.Club, s.Licencia);
  // On a stored card only a row whose key matches the shown member is ignored; a new card, or a
  // stored card with no shown key, is refused on any match.
  for (const Socio& otro : tablaSocios(db).leerDonde(db, QStringLiteral("Licencia = ?"), {s.Licencia}))
    if (nuevo || !mostrado || !mismaClave(otro.clave(), *mostrado))
      return rechazo(critico(kLicenciaUsada), FocoSocio::Licencia);

  // Date, X and Y are checked in that order, and the first parked text refuses; the coordinate
  // message is made by reading the typed text again.
  if (tecleado.tecleado.FAlta) return rechazo(aviso(kFechaIncorrecta), FocoSocio::FAlta);
  if (const auto& x = tecleado.tecleado.CoordenadaX)
    return rechazo(aviso(leerCoordenadaPalomar(*x, QStringLiteral("X")).mensaje), FocoSocio::CoordenadaX);
  if (const auto& y = tecleado.tecleado.CoordenadaY)
    return rechazo(aviso(leerCoordenadaPalomar(*y, QStringLiteral("Y")).mensaje), FocoSocio::CoordenadaY);
  return {std::move(s), std::nullopt};
}

const ValoresFicha& valoresSocios() {
  static const ValoresFicha valores = [] {
    ValoresFicha v;
    // The card's key fields with their widths, in the order claveMostrada reads them from the card
    // position: club, then member code.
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

namespace {

// The member the card shows, when it shows one.
std::optional<ClaveSocio> claveMostrada(const EstadoFicha& e) {
  // Only a position of exactly two values, club then code, names a shown member.
  if (e.posicion.size() != 2) return std::nullopt;
  return ClaveSocio{e.posicion[0].toString(), e.posicion[1].toString()};
}

SocioAceptado aceptarRegistro(const QSqlDatabase& db, const Socio& registro, const EstadoFicha& e) {
  // A card with no position is treated as new, so padding applies and any licence match refuses.
  return aceptarFichaSocio(db, registro, claveMostrada(e), e.nuevo || e.posicion.isEmpty());
}

}  // namespace

FichaRegistro<Socio> fichaSocios(const QSqlDatabase& db, const QString& clubInstalacion) {
  GanchosFicha<Socio> ganchos;
  // The licence, the joining date and the coordinates, after the key checks.
  ganchos.comprobar = [db](const Socio& registro, const EstadoFicha& e) -> std::optional<RechazoFicha> {
    auto a = aceptarRegistro(db, registro, e);
    // The FocoSocio value goes to the card as its underlying integer, so the order of the
    // enumerators is the focus index.
    if (a.rechazo) return RechazoFicha(a.rechazo->mensaje, static_cast<int>(a.rechazo->foco));
    return std::nullopt;
  };
  // Only the card's own columns are written; empty coordinates and clock
  // keep what is stored.
  ganchos.guardar = [](const QSqlDatabase& base, const Socio& registro, const EstadoFicha& e) {
    // Accept runs again on the database the save is given, so what is written has the padded key
    // and short licence; a refusal here becomes an ErrorBD with its text.
    const auto a = aceptarRegistro(base, registro, e);
    if (!a.socio) throw ErrorBD(a.rechazo ? a.rechazo->mensaje.texto : QString());
    guardarSocio(base, *a.socio);
  };
  return FichaRegistro<Socio>(db, valoresSocios(), accesoDe(tablaSocios(db), columnasSocioFueraDeFicha()), clubInstalacion, std::move(ganchos));
}

// ---- Provisional licences -------------------------------------------------------

bool esLicenciaTramite(const QString& licencia) { return licencia.startsWith(u'T', Qt::CaseInsensitive); }

QString licenciaTramiteCorta(const QString& club, const QString& propuesta) {
  // E.g. club "38007" with proposal " T/38007-001 " gives "T" + "07" + "01" = "T0701".
  return QStringLiteral("T") + rellenarCodigo(club, kAnchoClubSocio).right(2) + propuesta.trimmed().right(2);
}

Hallazgo<QString> SiguienteLicenciaTramite(const QSqlDatabase& db, const QString& club) {
  int mayor = 0;
  QSqlQuery q = ejecutar(db, QStringLiteral("SELECT Licencia FROM Socio WHERE Licencia LIKE 'T%'"));
  while (q.next()) {
    // The sequence ignores clubs: the last two characters of every trimmed licence beginning with
    // "T" are read.
    const QString numero = q.value(0).toString().trimmed().right(2);
    // A licence received from elsewhere may end in anything: only two
    // digits count.
    if (numero.size() == 2 && soloDigitos(numero)) mayor = std::max(mayor, numero.toInt());
  }
  // The query is checked once the rows have been consumed, so a read failure is raised rather than
  // taken as no more rows.
  comprobarLectura(q);
  // A highest number of 99 is refused, since the next number would no longer fit in the two
  // characters the short form keeps.
  if (mayor >= kUltimaLicenciaTramite)
    return Hallazgo<QString>::mal(
        QStringLiteral("No quedan licencias en trámite libres: el número %1 ya está en uso y es el último posible.")
            .arg(kUltimaLicenciaTramite));
  // E.g. stored "T0701" and "T0705" give 5, so club "38007" gets "T/38007-006"; with none stored
  // the number is "001".
  return Hallazgo<QString>::bien(QStringLiteral("T/%1-%2")
                                     .arg(rellenarCodigo(club, kAnchoClubSocio))
                                     .arg(mayor + 1, 3, 10, QLatin1Char('0')));
}

// ---- Key checks, delete guard -------------------------------------------------

QString mensajeSocioDuplicado(const Socio& encontrado) {
  // The layout matches the duplicate details in valoresSocios.
  return QStringLiteral("No se permiten socios con el mismo código.\n\n    Club     : %1\n    Codigo : %2\n    Socio   : %3")
      .arg(encontrado.Club, encontrado.Codigo, encontrado.Nombre);
}

Comprobacion comprobarBorradoSocio(const QSqlDatabase& db, const ClaveSocio& clave) {
  // The code goes before the club, the same order as the delete guard fields in valoresSocios.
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
  // std::exchange leaves abierta as an empty handle, so terminal alone holds the opened
  // connection.
  Conexion terminal(std::exchange(abierta, QSqlDatabase()));
  try {
    // rowid order gives the table's own order.
    QSqlQuery q = ejecutar(terminal, QStringLiteral("SELECT idReloj, Reloj FROM Reloj ORDER BY rowid"));
    while (q.next()) r.relojes.push_back({static_cast<std::int32_t>(q.value(0).toLongLong()), q.value(1).toString()});
    comprobarLectura(q);
  } catch (const ErrorBD& e) {
    // Rows read before a failure are dropped, so an error always comes with an empty list.
    r.relojes.clear();
    r.error = critico(QStringLiteral("ERROR:") + e.texto());
  }
  return r;
}

// ---- Search line --------------------------------------------------------------------

std::optional<Socio> buscarSocioLinea(const QSqlDatabase& db, const ClaveSocio& tecleada) {
  const QString& socio = tecleada.Codigo;
  if (tecleada.Club.trimmed().isEmpty() || socio.trimmed().isEmpty()) return std::nullopt;
  // Only a member code that is all digits after trimming is padded, as for a new member's key;
  // other codes and the club are looked up as typed.
  const QString codigo = soloDigitos(socio.trimmed()) ? rellenarCodigo(socio, kAnchoCodigoSocio) : socio;
  return leerSocio(db, {tecleada.Club, codigo});
}

}  // namespace vindaro
