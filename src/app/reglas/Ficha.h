#pragma once
// The record card of the register windows, without its window: the rules a
// card gives, how it reaches its records, the state of an open card, and
// the commands 0 to 9 as operations that return the record to show and the
// messages to give. The card works on its record type R: a struct with its
// table's descriptor (Tabla<R>). Each card adds its own checks through
// hooks that receive and return the record.

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/comun/Mensaje.h"
#include "app/datos/Registro.h"
#include "app/datos/Tabla.h"
#include "app/reglas/Validaciones.h"

#include <QSqlDatabase>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro {

// A column of the key, in index order, with the width its code is padded
// to with zeros (0: not padded, such as a date or a ring box).
struct CampoClave {
  QString campo;
  int ancho = 0;
};

// A detail line of the duplicate-key message: its label and the field of
// the record found that follows it.
struct DetalleDuplicado {
  QString etiqueta;
  QString campo;
};

// The rules of one card: its key, the texts of its messages, the delete
// guard and the rights check it is given.
struct ValoresFicha {
  std::vector<CampoClave> claves;
  // Fields holding dates (ISO in the table, dd/mm/yyyy for the guard and
  // the messages).
  QStringList camposFecha;
  QString textoVacia;  // the quick search on an empty table
  QString preguntaBorrar;
  TipoFicha tipoGuardia = TipoFicha::Club;
  QStringList camposGuardia;  // the fields handed to the delete guard, in its order
  TipoFicha tipoPermiso = TipoFicha::Club;
  int clavePermiso = 0;             // which key column the rights check is given
  bool banderaFederativa = false;   // the rights flag comes from the card (hook)
  QString textoCodigoVacio;
  QString textoDuplicado;
  TipoMensaje tipoDuplicado = TipoMensaje::Critico;  // the duplicate key's box
  std::vector<DetalleDuplicado> detallesDuplicado;
  // A card whose records need neither (a card of another database): no
  // delete guard, no rights check.
  bool conGuardia = true;
  bool conPermiso = true;
  // A stored record may change its key: Accept takes the key as typed and
  // the write (its hook) moves the row from the kept key.
  bool claveCambiable = false;
  TipoMensaje tipoPregunta = TipoMensaje::Pregunta;  // the delete question's box
};

// How a card reaches its records: written once over a descriptor
// (accesoDe).
template <class R>
struct AccesoFicha {
  QString tabla;
  QStringList clave;  // the key columns, the browsing order
  std::function<QVariantList(const R&)> claveDe;
  std::function<void(R&, const QVariantList&)> ponerClave;
  std::function<QVariant(const R&, const QString&)> campo;  // a field by its column's name, as stored
  std::function<R(const Fila&)> deFila;
  std::function<std::optional<R>(const QSqlDatabase&, const QVariantList&)> leer;
  std::function<void(const QSqlDatabase&, const R&)> guardar;
  std::function<bool(const QSqlDatabase&, const QVariantList&)> borrar;
};

template <class R>
AccesoFicha<R> accesoDe(const Tabla<R>& t) {
  AccesoFicha<R> a;
  a.tabla = t.nombre();
  a.clave = t.clave();
  a.claveDe = [&t](const R& r) { return t.claveDe(r); };
  a.ponerClave = [&t](R& r, const QVariantList& v) { t.ponerClave(r, v); };
  a.campo = [&t](const R& r, const QString& c) { return t.valor(r, c); };
  a.deFila = [&t](const Fila& f) { return t.deFila(f); };
  a.leer = [&t](const QSqlDatabase& db, const QVariantList& v) { return t.leer(db, v); };
  a.guardar = [&t](const QSqlDatabase& db, const R& r) { t.guardar(db, r); };
  a.borrar = [&t](const QSqlDatabase& db, const QVariantList& v) { return t.borrar(db, v); };
  return a;
}

// Saves the record of a card that does not show every column of its
// table: a stored row has the card's columns rewritten and keeps what the
// others hold; a new row is added whole, the columns not shown stored as
// their kind's default. Throws ErrorBD.
template <class R>
void guardarDesdeFicha(const QSqlDatabase& db, const Tabla<R>& t, const R& r, const QStringList& noMostradas) {
  QStringList mostradas;
  for (const auto& c : t.columnas())
    if (!noMostradas.contains(c.nombre, Qt::CaseInsensitive)) mostradas << c.nombre;
  if (!t.actualizar(db, r, mostradas)) t.guardar(db, r);
}

// The access of a card that does not show the columns `noMostradas`:
// saving keeps their stored values (guardarDesdeFicha).
template <class R>
AccesoFicha<R> accesoDe(const Tabla<R>& t, const QStringList& noMostradas) {
  AccesoFicha<R> a = accesoDe(t);
  a.guardar = [&t, noMostradas](const QSqlDatabase& db, const R& r) { guardarDesdeFicha(db, t, r, noMostradas); };
  return a;
}

enum class ModoFicha { Navegacion, Edicion };

// The state of an open card.
struct EstadoFicha {
  ModoFicha modo = ModoFicha::Navegacion;
  bool nuevo = false;     // a new record is being typed
  QVariantList posicion;  // kept position: the key of the record last shown or saved; empty when none
  // During Accept: the key as the boxes held it (codes padded), before a
  // stored record's key is put back.
  QVariantList tecleada;

  // The key boxes may be typed in: only while a new record is typed.
  bool clavesEditables() const { return modo == ModoFicha::Edicion && nuevo; }
};

// The state with the record last shown or saved.
template <class R>
struct EstadoFichaDe : EstadoFicha {
  R mostrado{};
};

// A card's refusal: its message and where the card sends the user back to
// (the card's own code; 0 for the first key box).
struct RechazoFicha {
  RechazoFicha(Mensaje m, int f = 0) : mensaje(std::move(m)), foco(f) {}
  Mensaje mensaje;
  int foco = 0;
};

// What the window does after an operation, the record apart: the boxes
// (unchanged, a record shown, or emptied), the messages in order, and
// where the focus goes.
struct SalidaFicha {
  enum class Cajas { Igual, Registro, Vacias };
  Cajas cajas = Cajas::Igual;
  std::vector<Mensaje> mensajes;
  // A question to ask; on Yes the window runs the operation it stands for
  // (the delete: FichaRegistro::eliminar).
  std::optional<Mensaje> pregunta;
  bool focoClave = false;  // the focus goes to the first key box
  bool guardado = false;   // Accept stored the record
  int foco = 0;            // the refusal's place (RechazoFicha::foco)
};

template <class R>
struct ResultadoFicha : SalidaFicha {
  R registro{};  // with Cajas::Registro
};

// Each card's own parts of the flow; any may be left empty.
template <class R>
struct GanchosFicha {
  // Checks before the rights check (a refusal keeps the edit open).
  std::function<std::optional<RechazoFicha>(const R& registro, const EstadoFichaDe<R>&)> comprobarAntes;
  // Checks after the key checks, before the write (a refusal keeps the edit open).
  std::function<std::optional<RechazoFicha>(const R& registro, const EstadoFichaDe<R>&)> comprobar;
  // Puts back, after the checks, values that may no longer change; its
  // messages are shown and the write goes on with the record as it leaves it.
  std::function<std::vector<Mensaje>(R& registro, const EstadoFichaDe<R>&)> ajustar;
  // The rights flag of a record (the championship's federative tick).
  std::function<bool(const R& registro)> bandera;
  // Completes a record read from its table (rows of other tables it holds).
  std::function<void(const QSqlDatabase&, R& registro)> completar;
  // Writes the record; by default its table's row. Throws ErrorBD when it fails.
  std::function<void(const QSqlDatabase&, const R& registro, const EstadoFichaDe<R>&)> guardar;
  // Deletes the record with that key; true when deleted. By default the
  // table's row.
  std::function<bool(const QSqlDatabase&, const QVariantList& clave)> borrar;
  // The record New offers (a proposed code); by default empty boxes.
  std::function<R(const QSqlDatabase&)> propuesto;
  // The key shown after a delete; by default the next record's.
  std::function<std::optional<QVariantList>(const QSqlDatabase&)> trasEliminar;
  // The message of a failed write or delete, given the database's text; by
  // default the card's own.
  std::function<Mensaje(const QString& causa)> errorGuardar;
  std::function<Mensaje(const QString& causa)> errorBorrar;
};

// A code as its key box pads it: trimmed, with zeros on the left up to
// `ancho` characters; an empty text stays empty.
QString rellenarCodigo(const QString& texto, int ancho);

namespace detalle {
Mensaje mensajeFicha(TipoMensaje tipo, const QString& texto);
// Keys compare as the table does: codes and rings without regard to case.
bool mismaClave(const QVariantList& a, const QVariantList& b);
// A field as the guard and the messages speak of it: dates dd/mm/yyyy.
QString textoCampo(const ValoresFicha& v, const QString& campo, const QVariant& valor);
// The record shown after a refused Accept of a valid key (see aceptar).
bool claveNumerica(const QString& codigo);
}  // namespace detalle

// One open record card on the main database.
template <class R>
class FichaRegistro {
 public:
  using Resultado = ResultadoFicha<R>;

  FichaRegistro(QSqlDatabase db, ValoresFicha valores, AccesoFicha<R> acceso, QString clubInstalacion,
                GanchosFicha<R> ganchos = {})
      : db_(std::move(db)),
        valores_(std::move(valores)),
        acceso_(std::move(acceso)),
        clubInstalacion_(std::move(clubInstalacion)),
        ganchos_(std::move(ganchos)) {}

  const ValoresFicha& valores() const { return valores_; }
  const EstadoFichaDe<R>& estado() const { return estado_; }
  const QSqlDatabase& db() const { return db_; }
  // The record last shown or saved.
  const R& mostrado() const { return estado_.mostrado; }

  bool tablaVacia() const { return !navegador().primero().has_value(); }

  // Opening: browse mode on the first record (or an empty card).
  Resultado abrir() {
    estado_ = EstadoFichaDe<R>{};
    return primero();
  }

  // Commands 0, 1, 3, 4: steps in key order that stop at the ends. From a
  // kept record that no longer exists, previous shows the greatest key
  // below it and next the least key above it (else the first, or the last).
  Resultado primero() { return mostrar(navegador().primero()); }
  Resultado ultimo() { return mostrar(navegador().ultimo()); }
  Resultado anterior() {
    const Navegador nav = navegador();
    if (estado_.posicion.isEmpty()) return mostrar(nav.primero());
    if (auto f = nav.anterior(estado_.posicion)) return mostrar(f);
    return mostrar(nav.primero());
  }
  Resultado siguiente() {
    const Navegador nav = navegador();
    if (estado_.posicion.isEmpty()) return mostrar(nav.primero());
    if (auto f = nav.siguiente(estado_.posicion)) return mostrar(f);
    return mostrar(nav.ultimo());
  }

  // Command 2: the empty-table text when there is nothing to search
  // (the dialog is then not opened).
  std::optional<Mensaje> antesDeBuscar() const {
    if (tablaVacia()) return detalle::mensajeFicha(TipoMensaje::Informacion, valores_.textoVacia);
    return std::nullopt;
  }
  // The dialog's answer: the record with that key is shown and kept; an
  // answer naming no record leaves the card as it was.
  Resultado buscado(const QVariantList& clave) {
    Resultado r;
    r.focoClave = true;
    if (clave.size() != static_cast<qsizetype>(valores_.claves.size())) return r;
    const auto hallado = leer(clave);
    if (!hallado) return r;
    r = mostrarRegistro(*hallado);
    r.focoClave = true;
    return r;
  }

  // Command 5: empty card, new-record flag, edit mode, writable keys.
  Resultado nuevo() {
    estado_.nuevo = true;
    estado_.modo = ModoFicha::Edicion;
    Resultado r;
    r.cajas = SalidaFicha::Cajas::Vacias;
    if (ganchos_.propuesto) {
      r.cajas = SalidaFicha::Cajas::Registro;
      r.registro = ganchos_.propuesto(db_);
    }
    r.focoClave = true;
    return r;
  }

  // The key rule or a user's click on a named list: edit mode. A card that
  // shows no record (an empty table) has nothing to change: what is typed
  // there starts a new record, as New would, and the boxes keep it.
  void editar() {
    estado_.modo = ModoFicha::Edicion;
    if (estado_.posicion.isEmpty()) estado_.nuevo = true;
  }

  // Command 6: the delete guard, then the rights check (each refusal a
  // message), then the question; on Yes run eliminar().
  Resultado pedirEliminar() {
    Resultado r;
    r.focoClave = true;
    if (estado_.posicion.isEmpty()) return r;  // an empty card has nothing to delete
    if (valores_.conGuardia) {
      QStringList claves;
      for (const auto& c : valores_.camposGuardia) claves << texto(estado_.mostrado, c);
      while (claves.size() < 3) claves << QString();
      const Comprobacion guardia = ComprobarBorrado(db_, valores_.tipoGuardia, claves[0], claves[1], claves[2]);
      if (!guardia.valido) {
        r.mensajes.push_back(detalle::mensajeFicha(TipoMensaje::Informacion, guardia.mensaje));
        return r;
      }
    }
    if (const auto m = permiso(estado_.mostrado)) {
      r.mensajes.push_back(*m);
      return r;
    }
    r.pregunta = detalle::mensajeFicha(valores_.tipoPregunta, valores_.preguntaBorrar);
    r.pregunta->noPorDefecto = true;  // a delete is never the default answer
    return r;
  }
  // Deletes the kept record and shows its neighbour; a failed delete says
  // so and the card stays on the record.
  Resultado eliminar() {
    Resultado r;
    if (estado_.posicion.isEmpty() || tablaVacia()) {
      r.focoClave = true;
      return r;
    }
    bool borrado = false;
    QString causa;
    try {
      borrado = ganchos_.borrar ? ganchos_.borrar(db_, estado_.posicion) : acceso_.borrar(db_, estado_.posicion);
    } catch (const ErrorBD& e) {
      causa = e.texto();
    }
    if (!borrado) {
      if (ganchos_.errorBorrar) {
        r.mensajes.push_back(ganchos_.errorBorrar(causa));
      } else {
        QString t = QStringLiteral("No se ha podido eliminar el registro.");
        if (!causa.isEmpty()) t += '\n' + causa;
        r.mensajes.push_back(detalle::mensajeFicha(TipoMensaje::Critico, t));
      }
      r.focoClave = true;
      return r;
    }
    if (ganchos_.trasEliminar) {
      const auto clave = ganchos_.trasEliminar(db_);
      const auto otro = clave ? leer(*clave) : std::nullopt;
      if (otro) {
        r = mostrarRegistro(*otro);
      } else {
        estado_.posicion.clear();
        r.cajas = SalidaFicha::Cajas::Vacias;
      }
      r.focoClave = true;
      return r;
    }
    // The kept key now names a gap: the next record after it is shown.
    r = siguiente();
    r.focoClave = true;
    return r;
  }

  // Command 8: `registro` holds the card's fields as typed (keys
  // included). The card's pre-checks, the rights check (its refusal of a
  // valid key names the codes a club may use), the empty key, the
  // duplicate key, the card's checks, then the write. A new record's codes are padded; a stored
  // record keeps its key as stored (unless its key may change). After the write the record is shown as
  // stored, in browse mode; any refusal or failed write leaves the edit
  // open with what was typed.
  Resultado aceptar(R registro) {
    Resultado r;
    r.focoClave = true;
    auto rechazo = [&](const RechazoFicha& m) {
      r.mensajes.push_back(m.mensaje);
      r.foco = m.foco;
      return r;
    };

    // A new record's codes are stored padded; a stored record keeps its key
    // as it stands in the table.
    QVariantList tecleada = acceso_.claveDe(registro);
    for (int i = 0; i < static_cast<int>(valores_.claves.size()) && i < tecleada.size(); ++i)
      if (valores_.claves[i].ancho > 0) tecleada[i] = rellenarCodigo(tecleada[i].toString(), valores_.claves[i].ancho);
    estado_.tecleada = tecleada;
    if (estado_.nuevo || estado_.posicion.isEmpty() || valores_.claveCambiable) {
      acceso_.ponerClave(registro, tecleada);
    } else {
      acceso_.ponerClave(registro, estado_.posicion);
    }

    if (ganchos_.comprobarAntes)
      if (auto m = ganchos_.comprobarAntes(registro, estado_)) return rechazo(*m);

    if (auto m = permiso(registro)) {
      // What was typed stays for correction; a numeric code refused as the
      // federation's is told which codes are the club's.
      const QString codigo = codigoPermiso(registro).trimmed();
      if (detalle::claveNumerica(codigo))
        if (const QString linea = CodigosDeUnClub(valores_.tipoPermiso, static_cast<int>(codigo.size()));
            !linea.isEmpty())
          m->texto += '\n' + linea;
      return rechazo(*m);
    }

    const QVariantList clave = acceso_.claveDe(registro);
    for (int i = 0; i < clave.size(); ++i) {
      const QString t = clave[i].toString().trimmed();
      const bool fecha = i < static_cast<int>(valores_.claves.size()) &&
                         valores_.camposFecha.contains(valores_.claves[i].campo);
      if (t.isEmpty() || (fecha && t == kFechaVaciaIso))
        return rechazo(detalle::mensajeFicha(TipoMensaje::Aviso, valores_.textoCodigoVacio));
    }

    if (const auto existente = acceso_.leer(db_, clave);
        existente && (estado_.nuevo || !detalle::mismaClave(acceso_.claveDe(*existente), estado_.posicion))) {
      QStringList lineas;
      for (const auto& d : valores_.detallesDuplicado) lineas << d.etiqueta + texto(*existente, d.campo);
      return rechazo(detalle::mensajeFicha(valores_.tipoDuplicado,
                                           valores_.textoDuplicado + QStringLiteral("\n\n") + lineas.join('\n')));
    }

    if (ganchos_.comprobar)
      if (auto m = ganchos_.comprobar(registro, estado_)) return rechazo(*m);
    if (ganchos_.ajustar) r.mensajes = ganchos_.ajustar(registro, estado_);

    try {
      if (ganchos_.guardar)
        ganchos_.guardar(db_, registro, estado_);
      else
        acceso_.guardar(db_, registro);
    } catch (const ErrorBD& e) {
      if (ganchos_.errorGuardar) return rechazo(RechazoFicha(ganchos_.errorGuardar(e.texto())));
      return rechazo(detalle::mensajeFicha(TipoMensaje::Critico,
                                           QStringLiteral("No se ha podido guardar el registro.\n") + e.texto()));
    }
    const auto guardado = leer(clave);
    if (!guardado)
      return rechazo(detalle::mensajeFicha(TipoMensaje::Critico, QStringLiteral("No se ha podido guardar el registro.")));

    estado_.modo = ModoFicha::Navegacion;
    estado_.nuevo = false;
    std::vector<Mensaje> avisos = std::move(r.mensajes);
    r = mostrarRegistro(*guardado);
    r.mensajes = std::move(avisos);
    r.focoClave = true;
    r.guardado = true;
    return r;
  }

  // Command 9: browse mode, the kept record shown again (or the greatest
  // key not above it, else the first; an empty card for an empty table).
  Resultado cancelar() {
    estado_.modo = ModoFicha::Navegacion;
    estado_.nuevo = false;
    const Navegador nav = navegador();
    Resultado r = mostrar(estado_.posicion.isEmpty() ? nav.primero() : nav.posicionar(estado_.posicion));
    r.focoClave = true;
    return r;
  }

 private:
  Navegador navegador() const { return Navegador(db_, acceso_.tabla, acceso_.clave); }

  std::optional<R> leer(const QVariantList& clave) const {
    auto r = acceso_.leer(db_, clave);
    if (r && ganchos_.completar) ganchos_.completar(db_, *r);
    return r;
  }

  Resultado mostrar(const std::optional<Fila>& f) {
    if (!f) {
      // Nothing to show: the table is empty, and no record is kept.
      estado_.posicion.clear();
      Resultado r;
      r.cajas = SalidaFicha::Cajas::Vacias;
      return r;
    }
    R registro = acceso_.deFila(*f);
    if (ganchos_.completar) ganchos_.completar(db_, registro);
    return mostrarRegistro(registro);
  }

  Resultado mostrarRegistro(const R& registro) {
    estado_.posicion = acceso_.claveDe(registro);
    estado_.mostrado = registro;
    Resultado r;
    r.cajas = SalidaFicha::Cajas::Registro;
    r.registro = registro;
    return r;
  }

  QString texto(const R& r, const QString& campo) const {
    return detalle::textoCampo(valores_, campo, acceso_.campo(r, campo));
  }

  QString codigoPermiso(const R& r) const {
    return acceso_.campo(r, valores_.claves[static_cast<size_t>(valores_.clavePermiso)].campo).toString();
  }

  std::optional<Mensaje> permiso(const R& r) const {
    if (!valores_.conPermiso) return std::nullopt;
    const bool bandera = valores_.banderaFederativa && ganchos_.bandera && ganchos_.bandera(r);
    const Comprobacion p = ComprobarPermisoFederacion(valores_.tipoPermiso, codigoPermiso(r), bandera, clubInstalacion_);
    if (p.valido) return std::nullopt;
    return detalle::mensajeFicha(TipoMensaje::Informacion, p.mensaje);
  }

  QSqlDatabase db_;
  ValoresFicha valores_;
  AccesoFicha<R> acceso_;
  QString clubInstalacion_;
  GanchosFicha<R> ganchos_;
  EstadoFichaDe<R> estado_;
};

}  // namespace vindaro

namespace vindaro {

// The date boxes of the cards ("dd/mm/yyyy"): what a box's text stores —
// the no-date value "1900-01-01" when nothing is typed, the ISO date of a
// complete valid date — or nothing for an incomplete or impossible date.
std::optional<QString> fechaDeCaja(const QString& texto);
// A stored date as its box shows it: empty for no date.
QString fechaParaCaja(const QVariant& iso);
// The message of a date box that cannot be left.
inline const QString kFechaIncorrecta = QStringLiteral("La fecha introducida no es correcta.");

}  // namespace vindaro
