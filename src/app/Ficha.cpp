/*
 * Holds a table of per-card settings for the register cards and a record controller that browses,
 * searches, deletes and saves rows of one card's table. The controller keeps its place in
 * `estado_` as the key of the shown row; each operation re-reads the table through a `Navegador`
 * and returns a `ResultadoFicha` that tells the window what to show, which messages to give and
 * where the focus goes. Hooks in `GanchosFicha` let a card replace the default delete or save and
 * add its own checks. Two helpers convert dates between a masked text box and ISO text.
 */
#include "Ficha.h"

#include "Constantes.h"
#include "Formato.h"
#include "Registro.h"

#include <QRegularExpression>
#include <QtCore/qnamespace.h>
#include <algorithm>
#include <stdexcept>

namespace vindaro {

namespace {

// Every message of a card carries the common title `kTituloMensajes`.
Mensaje mensaje(TipoMensaje tipo, const QString& texto) { return {tipo, kTituloMensajes, texto}; }

// Fills only a card's identity and key fields; the other settings keep their defaults unless
// `construirTabla` sets them.
ValoresFicha fichaDe(Tarjeta tarjeta, const char* ventana, const char* titulo, const char* tabla,
                     std::vector<CampoClave> claves) {
  ValoresFicha v;
  v.tarjeta = tarjeta;
  v.ventana = QString::fromUtf8(ventana);
  v.titulo = QString::fromUtf8(titulo);
  v.tabla = QString::fromUtf8(tabla);
  v.claves = std::move(claves);
  return v;
}

// Builds one entry for each of the seven cards. The number beside each key field is the width it
// is zero-padded to on a new record; 0 means it is stored as typed.
std::vector<ValoresFicha> construirTabla() {
  using T = TipoFicha;
  std::vector<ValoresFicha> t;

  // Club codes are padded to five digits, so "12" is stored as "00012".
  ValoresFicha club = fichaDe(Tarjeta::Club, "MantClub", "Ficha de Clubes", "Club", {{"Codigo", 5}});
  club.etiquetaPista = "Label2";
  club.teclaBusqueda = Qt::Key_F4;
  club.modoBusqueda = "Club";
  club.textoVacia = "No existe ningún club.";
  club.preguntaBorrar = "¿Eliminar el club actual?";
  club.tipoGuardia = T::Club;
  club.camposGuardia = {"Codigo"};
  club.tipoPermiso = T::Club;
  club.textoCodigoVacio = "El código del club no puede ser un valor nulo.";
  club.textoDuplicado = "No se permiten clubes con el mismo código.";
  club.detallesDuplicado = {{"    Codigo : ", "Codigo"}, {"    Club     : ", "Nombre"}};
  club.botonesPropios = {13, 14, 15, 16};
  t.push_back(club);

  ValoresFicha camp = fichaDe(Tarjeta::Campeonato, "MantCamp", "Ficha de Tipos de Campeonatos", "Campeonato", {{"Codigo", 2}});
  camp.etiquetaPista = "Label2";
  camp.teclaBusqueda = Qt::Key_F8;
  camp.modoBusqueda = "Campeonato";
  camp.textoVacia = "No existe ningún campeonato.";
  camp.preguntaBorrar = "¿Eliminar el campeonato actual?";
  camp.tipoGuardia = T::Campeonato;
  camp.camposGuardia = {"Codigo"};
  camp.tipoPermiso = T::Campeonato;
  camp.banderaFederativa = true;
  camp.textoCodigoVacio = "El código del campeonato no puede ser un valor nulo.";
  camp.textoDuplicado = "No se permiten campeonatos con el mismo código.";
  camp.detallesDuplicado = {{"    Codigo  : ", "Codigo"}, {"    Nombre : ", "Campeonato"}};
  t.push_back(camp);

  ValoresFicha color = fichaDe(Tarjeta::Color, "MantColo", "Ficha de Colores", "Color", {{"Codigo", 2}});
  color.etiquetaPista = "Label2";
  color.teclaBusqueda = Qt::Key_F7;
  color.modoBusqueda = "Color";
  color.textoVacia = "No existe ningún color.";
  color.preguntaBorrar = "¿Eliminar el color actual?";
  color.tipoGuardia = T::Color;
  color.camposGuardia = {"Color"};  // pigeons store the colour's name
  color.tipoPermiso = T::Color;
  color.textoCodigoVacio = "El código del color no puede ser un valor nulo.";
  color.textoDuplicado = "No se permiten colores con el mismo código.";
  color.detallesDuplicado = {{"    Codigo : ", "Codigo"}, {"    Color    : ", "Color"}};
  t.push_back(color);

  ValoresFicha punto = fichaDe(Tarjeta::PuntoSuelta, "MantPuSu", "Ficha de Puntos de Suelta", "PuntoSuelta", {{"Codigo", 3}});
  punto.etiquetaPista = "Label2";
  punto.teclaBusqueda = Qt::Key_F6;
  punto.modoBusqueda = "PuntoSuelta";
  punto.textoVacia = "No existe ningún punto de suelta.";
  punto.teclaIgnorada = Qt::Key_F7;
  punto.preguntaBorrar = "¿Eliminar el punto de suelta actual?";
  punto.tipoGuardia = T::PuntoSuelta;
  punto.camposGuardia = {"Codigo"};
  punto.tipoPermiso = T::PuntoSuelta;
  punto.textoCodigoVacio = "El código del punto de suelta no puede ser un valor nulo.";
  punto.textoDuplicado = "No se permiten puntos de suelta con el mismo código.";
  punto.detallesDuplicado = {{"    Codigo   : ", "Codigo"}, {"    Nombre : ", "Nombre"}};
  t.push_back(punto);

  // The ring and the year both have width 0, so a new pigeon's key is neither padded nor trimmed.
  ValoresFicha paloma = fichaDe(Tarjeta::Paloma, "MantPalo", "Ficha de Palomas", "Paloma", {{"NAnilla", 0}, {"Año", 0}});
  paloma.clavesDeshabilitadas = true;
  paloma.etiquetaPista = "Label3";
  paloma.teclaBusqueda = Qt::Key_F3;
  paloma.dialogo = DialogoBusqueda::BuRaCSP;
  paloma.textoVacia = "No existe ningún club.";
  paloma.teclaIgnorada = Qt::Key_F7;
  paloma.preguntaBorrar = "¿Eliminar la paloma actual?";
  paloma.tipoGuardia = T::Paloma;
  paloma.camposGuardia = {"NAnilla", "Año"};
  paloma.tipoPermiso = T::Paloma;
  paloma.clavePermiso = 1;  // the year
  paloma.textoCodigoVacio = "El número de la paloma no puede ser un valor nulo.";
  paloma.textoDuplicado = "No se permiten palomas con el mismo código.";
  paloma.detallesDuplicado = {{"    Codigo : ", "NAnilla"}};
  paloma.botonesPropios = {12, 15};
  t.push_back(paloma);

  // The key is the club first, then the member code. The guard fields further down list them the
  // other way round, and that order is the order `ComprobarBorrado` receives them in.
  ValoresFicha socio = fichaDe(Tarjeta::Socio, "MantSoci", "Ficha de Socios", "Socio", {{"Club", 5}, {"Codigo", 4}});
  socio.etiquetaPista = "Label2_1";
  socio.teclaBusqueda = Qt::Key_F5;
  socio.dialogo = DialogoBusqueda::BuRaCSP;
  socio.textoVacia = "No existe ningún socio.";
  socio.teclaIgnorada = Qt::Key_F7;
  socio.preguntaBorrar = "¿Eliminar el socio actual?";
  socio.tipoGuardia = T::Socio;
  socio.camposGuardia = {"Codigo", "Club"};
  socio.tipoPermiso = T::Socio;
  socio.clavePermiso = 1;  // the member code
  socio.textoCodigoVacio = "El código del club y del socio no puede ser un valor nulo.";
  socio.textoDuplicado = "No se permiten socios con el mismo código.";
  socio.detallesDuplicado = {{"    Club     : ", "Club"}, {"    Codigo : ", "Codigo"}, {"    Socio   : ", "Nombre"}};
  socio.botonesPropios = {12, 13, 14, 15};
  t.push_back(socio);

  // The date key has width 0 and is held as ISO text. Listing it in `camposFecha` makes the guard
  // and the duplicate message show it as dd/mm/yyyy instead.
  ValoresFicha conc = fichaDe(Tarjeta::Concurso, "MantConc", "Ficha de Concurso", "Concurso", {{"Fecha", 0}, {"Numero", 2}});
  conc.camposFecha = {"Fecha"};
  conc.clavesDeshabilitadas = true;
  conc.etiquetaPista = "Label4";
  conc.teclaBusqueda = Qt::Key_F9;
  conc.modoBusqueda = "Concurso";
  conc.textoVacia = "No existe ningún concurso.";
  conc.teclaIgnorada = Qt::Key_F7;
  conc.preguntaBorrar = "¿Eliminar el concurso actual?";
  conc.tipoGuardia = T::Concurso;
  conc.camposGuardia = {"Fecha", "Numero"};
  conc.tipoPermiso = T::Concurso;
  conc.clavePermiso = 1;  // the race number
  conc.textoCodigoVacio = "La fecha y número del concurso no pueden tener un valor nulo.";
  conc.textoDuplicado = "No se permiten concursos con la misma fecha y número de concurso.";
  conc.detallesDuplicado = {{"    Fecha       : ", "Fecha"}, {"    Numero    : ", "Numero"}, {"    Nombre    : ", "Nombre"}};
  conc.botonesPropios = {10};
  conc.botonesDeEdicion = {10};
  t.push_back(conc);

  return t;
}

}  // namespace

// The table is built on the first call only; after that the same vector is returned. Initialising
// a function-local static is thread-safe in C++11.
const std::vector<ValoresFicha>& tablaValoresFicha() {
  static const std::vector<ValoresFicha> tabla = construirTabla();
  return tabla;
}

// A plain search over the seven entries. A card with no entry is a programming error and throws
// `std::logic_error`.
const ValoresFicha& valoresFicha(Tarjeta tarjeta) {
  for (const auto& v : tablaValoresFicha())
    if (v.tarjeta == tarjeta) return v;
  throw std::logic_error("tarjeta sin valores");
}

// For example, "  7 " with width 3 gives "007". Text longer than the width is not cut, so "12345"
// with width 3 stays "12345". Empty text stays empty, so the empty-key check in `aceptar` still
// catches it.
QString rellenarCodigo(const QString& texto, int ancho) {
  const QString t = texto.trimmed();
  if (t.isEmpty() || ancho <= 0) return t;
  return t.rightJustified(ancho, QLatin1Char('0'));
}

FichaRegistro::FichaRegistro(QSqlDatabase db, const ValoresFicha& valores, QString clubInstalacion,
                             GanchosFicha ganchos)
    : db_(std::move(db)),
      valores_(valores),
      clubInstalacion_(std::move(clubInstalacion)),
      ganchos_(std::move(ganchos)) {}

QStringList FichaRegistro::camposClave() const {
  QStringList r;
  for (const auto& c : valores_.claves) r << c.campo;
  return r;
}

// Returns the key values in the order of the card's key fields; a field missing from the row
// yields an invalid QVariant.
QVariantList FichaRegistro::claveDe(const Fila& f) const {
  QVariantList r;
  for (const auto& c : valores_.claves) r << f.value(c.campo);
  return r;
}

// Keys compare as the table does: codes and rings without regard to case.
bool FichaRegistro::mismaClave(const QVariantList& a, const QVariantList& b) const {
  // Values are compared as text, so the number 5 and "5" match, but "00012" and "12" do not. Keys
  // of different lengths never match.
  if (a.size() != b.size()) return false;
  for (int i = 0; i < a.size(); ++i)
    if (a[i].toString().compare(b[i].toString(), Qt::CaseInsensitive) != 0) return false;
  return true;
}

// A field as the guard and the messages speak of it: dates dd/mm/yyyy.
QString FichaRegistro::textoCampo(const Fila& f, const QString& campo) const {
  const QString v = f.value(campo).toString();
  return valores_.camposFecha.contains(campo) ? isoATexto(v) : v;
}

// The table counts as empty when the navigator finds no first row in key order.
bool FichaRegistro::tablaVacia() const { return Navegador(db_, valores_.tabla, camposClave()).primero() == std::nullopt; }

// Only a row that was found moves the position. When there is none, the boxes are emptied but the
// kept position and the shown row stay as they were.
ResultadoFicha FichaRegistro::mostrar(const std::optional<Fila>& f) {
  ResultadoFicha r;
  if (!f) {
    r.cajas = ResultadoFicha::Cajas::Vacias;
    return r;
  }
  estado_.posicion = claveDe(*f);
  estado_.mostrado = *f;
  r.cajas = ResultadoFicha::Cajas::Registro;
  r.registro = *f;
  return r;
}

// Clears the mode, the new-record flag and the position before showing the first row.
ResultadoFicha FichaRegistro::abrir() {
  estado_ = EstadoFicha{};
  return primero();
}

ResultadoFicha FichaRegistro::primero() { return mostrar(Navegador(db_, valores_.tabla, camposClave()).primero()); }

ResultadoFicha FichaRegistro::ultimo() { return mostrar(Navegador(db_, valores_.tabla, camposClave()).ultimo()); }

// With no position it shows the first row; at the start of the table, where there is no previous
// row, it stays on the first.
ResultadoFicha FichaRegistro::anterior() {
  const Navegador nav(db_, valores_.tabla, camposClave());
  if (estado_.posicion.isEmpty()) return mostrar(nav.primero());
  if (auto f = nav.anterior(estado_.posicion)) return mostrar(f);
  return mostrar(nav.primero());
}

// Mirrors `anterior`: past the last row it keeps showing the last.
ResultadoFicha FichaRegistro::siguiente() {
  const Navegador nav(db_, valores_.tabla, camposClave());
  if (estado_.posicion.isEmpty()) return mostrar(nav.primero());
  if (auto f = nav.siguiente(estado_.posicion)) return mostrar(f);
  return mostrar(nav.ultimo());
}

// Only checks whether the table is empty; `nullopt` lets the search go on.
std::optional<Mensaje> FichaRegistro::antesDeBuscar() const {
  if (tablaVacia()) return mensaje(TipoMensaje::Informacion, valores_.textoVacia);
  return std::nullopt;
}

// A key with the wrong number of values, or one that matches no row, returns focus only and leaves
// the position unchanged.
ResultadoFicha FichaRegistro::buscado(const QVariantList& clave) {
  ResultadoFicha r;
  r.focoClave = true;
  if (clave.size() != static_cast<qsizetype>(valores_.claves.size())) return r;
  QStringList condicion;
  // Column names are quoted with `ident`, and the values are bound to "?" placeholders in key
  // order.
  for (const auto& c : valores_.claves) condicion << ident(c.campo) + QStringLiteral(" = ?");
  const Fila f = fila(db_,
                      QStringLiteral("SELECT * FROM %1 WHERE %2")
                          .arg(ident(valores_.tabla), condicion.join(QStringLiteral(" AND "))),
                      clave);
  if (f.isEmpty()) return r;
  r = mostrar(f);
  r.focoClave = true;
  return r;
}

// The position is kept, so `cancelar` can go back to the row that was shown before.
ResultadoFicha FichaRegistro::nuevo() {
  estado_.nuevo = true;
  estado_.modo = ModoFicha::Edicion;
  ResultadoFicha r;
  r.cajas = ResultadoFicha::Cajas::Vacias;
  r.focoClave = true;
  return r;
}

void FichaRegistro::editar() { estado_.modo = ModoFicha::Edicion; }

// Only checks and asks; the row is removed by `eliminar` once the user confirms. The guard gets
// its fields as text, padded to three with empty strings, so a pigeon gives (ring, year, "").
ResultadoFicha FichaRegistro::pedirEliminar() {
  ResultadoFicha r;
  r.focoClave = true;
  if (estado_.posicion.isEmpty()) return r;  // an empty card has nothing to delete
  const Fila& f = estado_.mostrado;
  QStringList claves;
  for (const auto& c : valores_.camposGuardia) claves << textoCampo(f, c);
  while (claves.size() < 3) claves << QString();
  const Comprobacion guardia = ComprobarBorrado(db_, valores_.tipoGuardia, claves[0], claves[1], claves[2]);
  if (!guardia.valido) {
    r.mensajes.push_back(mensaje(TipoMensaje::Informacion, guardia.mensaje));
    return r;
  }
  const QString codigo = f.value(valores_.claves[valores_.clavePermiso].campo).toString();
  // The federation flag counts only when the card declares one and its hook says the row carries
  // it.
  const bool bandera = valores_.banderaFederativa && ganchos_.bandera && ganchos_.bandera(f);
  const Comprobacion permiso = ComprobarPermisoFederacion(valores_.tipoPermiso, codigo, bandera, clubInstalacion_);
  if (!permiso.valido) {
    r.mensajes.push_back(mensaje(TipoMensaje::Informacion, permiso.mensaje));
    return r;
  }
  r.pregunta = Mensaje{TipoMensaje::Pregunta, kTituloMensajes, valores_.preguntaBorrar, true};
  return r;
}

// With a `borrar` hook the hook does the deletion; otherwise `BorrarRegistro` removes the row by
// the kept key. A `false` result and an `ErrorBD` both end in the critical message, with the
// error's text added when there is one.
ResultadoFicha FichaRegistro::eliminar() {
  ResultadoFicha r;
  if (estado_.posicion.isEmpty() || tablaVacia()) {
    r.focoClave = true;
    return r;
  }
  bool borrado = false;
  QString causa;
  try {
    borrado = ganchos_.borrar ? ganchos_.borrar(db_, estado_.posicion)
                              : BorrarRegistro(db_, valores_.tabla, camposClave(), estado_.posicion);
  } catch (const ErrorBD& e) {
    causa = e.texto();
  }
  if (!borrado) {
    QString texto = QStringLiteral("No se ha podido eliminar el registro.");
    if (!causa.isEmpty()) texto += '\n' + causa;
    r.mensajes.push_back(mensaje(TipoMensaje::Critico, texto));
    r.focoClave = true;
    return r;
  }
  // The kept key now names a gap: the next record after it is shown.
  r = siguiente();
  r.focoClave = true;
  return r;
}

// `posicionar` re-reads the row at the kept key, so changes that were never saved vanish from the
// boxes. A card with no position shows the first row.
ResultadoFicha FichaRegistro::cancelar() {
  estado_.modo = ModoFicha::Navegacion;
  estado_.nuevo = false;
  const Navegador nav(db_, valores_.tabla, camposClave());
  ResultadoFicha r = mostrar(estado_.posicion.isEmpty() ? nav.primero() : nav.posicionar(estado_.posicion));
  r.focoClave = true;
  return r;
}

// The steps run in order: key normalising, the early hook, permission, empty key, duplicate, the
// card's checks, adjusting, saving, and re-reading. The first rejection stops the save and stays
// in edit mode.
ResultadoFicha FichaRegistro::aceptar(Fila registro) {
  ResultadoFicha r;
  r.focoClave = true;
  auto rechazo = [&](const Mensaje& m) {
    r.mensajes.push_back(m);
    return r;
  };

  // A new record's codes are stored padded; a stored record keeps its key
  // as it stands in the table.
  for (int i = 0; i < static_cast<int>(valores_.claves.size()); ++i) {
    const CampoClave& c = valores_.claves[i];
    // When editing, the key is overwritten with the kept position, so the key can never be changed
    // through an edit.
    if (estado_.nuevo || estado_.posicion.isEmpty()) {
      if (c.ancho > 0) registro[c.campo] = rellenarCodigo(registro.value(c.campo).toString(), c.ancho);
    } else {
      registro[c.campo] = estado_.posicion[i];
    }
  }

  if (ganchos_.comprobarAntes)
    if (auto m = ganchos_.comprobarAntes(registro, estado_)) return rechazo(*m);

  // The permission check runs before the empty-key check. An empty code is not a number, so it
  // comes back as a correctable rejection.
  const QString codigo = registro.value(valores_.claves[valores_.clavePermiso].campo).toString();
  const bool bandera = valores_.banderaFederativa && ganchos_.bandera && ganchos_.bandera(registro);
  const Comprobacion permiso = ComprobarPermisoFederacion(valores_.tipoPermiso, codigo, bandera, clubInstalacion_);
  if (!permiso.valido) {
    const Mensaje m = mensaje(TipoMensaje::Informacion, permiso.mensaje);
    bool esNumero = false;
    // For example, "00012" is a number: when refused, the changes are cancelled. "abc" is not, so
    // the user stays in the card to correct it.
    codigo.trimmed().toLongLong(&esNumero);
    // A key that is empty or not a number is bad input: it can be corrected.
    if (!esNumero) return rechazo(m);
    // A genuine refusal drops the changes.
    ResultadoFicha c = cancelar();
    // The refusal goes first, ahead of any message that `cancelar` returns.
    c.mensajes.insert(c.mensajes.begin(), m);
    return c;
  }

  // Every key field must hold something once surrounding spaces are removed.
  for (const auto& c : valores_.claves)
    if (registro.value(c.campo).toString().trimmed().isEmpty())
      return rechazo(mensaje(TipoMensaje::Aviso, valores_.textoCodigoVacio));

  const QVariantList clave = claveDe(registro);
  QStringList condicion;
  for (const auto& c : valores_.claves) condicion << ident(c.campo) + QStringLiteral(" = ?");
  const QString buscarClave = QStringLiteral("SELECT * FROM %1 WHERE %2")
                                  .arg(ident(valores_.tabla), condicion.join(QStringLiteral(" AND ")));
  const Fila existente = fila(db_, buscarClave, clave);
  // When editing, the key equals the position, so the row found is the record itself and is not a
  // duplicate. A clash can therefore arise only on a new record.
  if (!existente.isEmpty() && (estado_.nuevo || !mismaClave(claveDe(existente), estado_.posicion))) {
    QStringList lineas;
    for (const auto& d : valores_.detallesDuplicado) lineas << d.etiqueta + textoCampo(existente, d.campo);
    return rechazo(
        mensaje(TipoMensaje::Critico, valores_.textoDuplicado + QStringLiteral("\n\n") + lineas.join('\n')));
  }

  if (ganchos_.comprobar)
    if (auto m = ganchos_.comprobar(registro, estado_)) return rechazo(*m);
  // The adjusting hook's warnings are kept through the save and shown together with the saved row.
  if (ganchos_.ajustar) r.mensajes = ganchos_.ajustar(registro, estado_);

  try {
    if (ganchos_.guardar)
      ganchos_.guardar(db_, registro, estado_);
    else
      GuardarRegistro(db_, valores_.tabla, registro, camposClave());
  } catch (const ErrorBD& e) {
    return rechazo(mensaje(TipoMensaje::Critico, QStringLiteral("No se ha podido guardar el registro.\n") + e.texto()));
  }
  // The row is read back by the same key. If it is not found, the save counts as failed even
  // though nothing threw.
  const Fila guardado = fila(db_, buscarClave, clave);
  if (guardado.isEmpty())
    return rechazo(mensaje(TipoMensaje::Critico, QStringLiteral("No se ha podido guardar el registro.")));

  estado_.modo = ModoFicha::Navegacion;
  estado_.nuevo = false;
  // `mostrar` replaces `r` as a whole, so the warnings are set aside first and put back
  // afterwards.
  std::vector<Mensaje> avisos = std::move(r.mensajes);
  r = mostrar(guardado);
  r.mensajes = std::move(avisos);
  r.focoClave = true;
  r.guardado = true;
  return r;
}

}  // namespace vindaro

namespace vindaro {

// Mask underscores and spaces are removed. If only slashes remain, as with a blank "__/__/____",
// the empty-date constant is returned. `t` loses its slashes here, which is why `limpio` is
// cleaned again from the original text.
std::optional<QString> fechaDeCaja(const QString& texto) {
  QString t = texto;
  t.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
  if (t.remove(QLatin1Char('/')).isEmpty()) return kFechaVaciaIso;
  static const QRegularExpression completa(QStringLiteral("^\\d{2}/\\d{2}/\\d{4}$"));
  QString limpio = texto;
  limpio.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
  // The text must be exactly two digits, two digits and four digits: "1/2/2024" is rejected, as is
  // a date the parser cannot make valid.
  if (!completa.match(limpio).hasMatch()) return std::nullopt;
  const QDate d = fechaDesdeTexto(limpio);
  if (!d.isValid()) return std::nullopt;
  return fechaIso(d);
}

// Only the first ten characters are read, so "2024-05-12 00:00:00" is read as "2024-05-12". An
// invalid date, or one on or before the empty-date constant, shows as an empty box.
QString fechaParaCaja(const QVariant& iso) {
  const QDate d = fechaDesdeIso(iso.toString().left(10));
  if (!d.isValid() || d <= fechaDesdeIso(kFechaVaciaIso)) return QString();
  return fechaATexto(d);
}

}  // namespace vindaro
