/*
 * Keeps the Terminal table and its CamposFicheros layout rows in the terminal database. It reads a
 * card with its layout sorted by field name, proposes the next free code, validates, and saves or
 * deletes inside one Transaccion each. Browsing goes through a Navegador keyed on Codigo.
 * fichaTerminales wires these into the generic FichaRegistro: AccesoFicha handles the row, and
 * GanchosFicha handles the checks, the save, the proposed code and the code shown after a delete.
 * EdicionCampos holds the rows being edited, the names still offered and the Formato of rows taken
 * out; cargar and vaciar reset all three together.
 */
#include "MantenimientoTerminales.h"

#include "app/datos/Colacion.h"
#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"

#include <QDir>
#include <QFileInfo>
#include <algorithm>

namespace vindaro {

namespace {

// Orders and positions by Codigo alone, so browsing follows the stored text of the code.
Navegador navegadorTerminales(const QSqlDatabase& db) {
  return Navegador(db, QStringLiteral("Terminal"), {QStringLiteral("Codigo")});
}

// Empty when no row was found.
QString codigoDe(const std::optional<Fila>& f) { return f ? tablaTerminales().deFila(*f).Codigo : QString(); }

// The card's part of a terminal row; its layout apart.
FichaTerminal fichaDe(const Terminal& t) {
  FichaTerminal ficha;
  ficha.Codigo = t.Codigo;
  ficha.Nombre = t.Nombre;
  ficha.NombreFichero = t.NombreFichero;
  return ficha;
}

}  // namespace

FormatoFicheroTerminal camposPorNombre(const QSqlDatabase& terminales, const QString& codigo) {
  // Rows come in rowid order before the sort below; stable_sort keeps that order among rows
  // sharing a name.
  FormatoFicheroTerminal campos = camposDeTerminal(terminales, codigo, QStringLiteral("rowid"));
  // The card shows a blank value as none.
  for (CampoFichero& c : campos)
    if (c.Valor.trimmed().isEmpty()) c.Valor.clear();
  // Locale collation for Spanish, so names sort by language rules rather than by code unit.
  const QCollator orden = colacionEspanola();
  std::stable_sort(campos.begin(), campos.end(),
                   [&](const CampoFichero& a, const CampoFichero& b) { return orden.compare(a.Campo, b.Campo) < 0; });
  return campos;
}

std::optional<FichaTerminal> leerFichaTerminal(const QSqlDatabase& terminales, const QString& codigo) {
  // Nothing when the row is missing; the layout is read only for a found terminal, under the code
  // as stored.
  const auto t = tablaTerminales().leer(terminales, {codigo});
  if (!t) return std::nullopt;
  FichaTerminal ficha = fichaDe(*t);
  ficha.campos = camposPorNombre(terminales, ficha.Codigo);
  return ficha;
}

QString SiguienteCodigoTerminal(const QSqlDatabase& terminales, int inicio) {
  qint64 contador = inicio;
  bool primero = true;
  // The run advances only while each row's number equals contador, so the result is the first gap
  // met in the order leerDonde returns the rows.
  for (const Terminal& t : tablaTerminales().leerDonde(terminales, {})) {
    const auto n = leerEntero(t.Codigo);
    // Only the first row may lower the start: with inicio 3 and a first code 00001 the walk counts
    // from 1.
    if (primero && n && *n < contador) contador = *n;
    primero = false;
    // A non-numeric code or a gap ends the walk: codes 00000, 00001, 00003 give contador 0, then
    // 1, then 2 against 3, so 00002.
    if (!n || *n != contador) break;
    ++contador;
  }
  // Width 5, base 10, zero fill: 2 becomes 00002; a number of more digits is written whole, not
  // cut.
  return QStringLiteral("%1").arg(contador, 5, 10, QLatin1Char('0'));
}

QString formatoCodigoTerminal(const QString& codigo) {
  // A blank code is returned untouched, spaces included, so later checks still see it empty.
  if (codigo.trimmed().isEmpty()) return codigo;
  return conCeros(codigo, 5);
}

bool ExisteTerminal(const QSqlDatabase& terminales, const QString& codigo, bool nuevo, const QString& codigoMostrado) {
  const QVariant hallado = valor(terminales, QStringLiteral("SELECT Codigo FROM Terminal WHERE Codigo = ?"), {codigo});
  // An invalid QVariant means no row had that code.
  if (!hallado.isValid()) return false;
  if (nuevo) return true;
  // When editing, a match equal to the shown code (ignoring case) is the terminal itself and is no
  // clash.
  return hallado.toString().compare(codigoMostrado, Qt::CaseInsensitive) != 0;
}

namespace {
bool codigoNumerico(const QString& codigo) {
  const auto n = leerEntero(codigo);
  // Negative values are refused as well as non-numbers.
  return n && *n >= 0;
}
}  // namespace

ValidacionTerminal ValidarTerminal(const QSqlDatabase& terminales, const FichaTerminal& ficha, bool nuevo,
                                   const QString& codigoMostrado) {
  ValidacionTerminal v;
  bool alguna = false;
  // Each failure appends its line; only the first one sets the focus box.
  auto falla = [&](const QString& linea, CajaTerminal caja) {
    v.errores += linea + QLatin1Char('\n');
    if (!alguna) v.primera = caja;
    alguna = true;
  };
  const QString codigo = ficha.Codigo.trimmed();
  // The three code checks are alternatives: at most one code line, and the database is queried
  // only for a non-empty numeric code.
  if (codigo.isEmpty()) {
    falla(QStringLiteral(" El código del Terminal no puede estar vacío."), CajaTerminal::Codigo);
  } else if (!codigoNumerico(codigo)) {
    falla(QStringLiteral(" El código del Terminal debe ser un valor numérico."), CajaTerminal::Codigo);
  } else if (ExisteTerminal(terminales, codigo, nuevo, codigoMostrado)) {
    falla(QStringLiteral(" Ya existe un Terminal con este código."), CajaTerminal::Codigo);
  }
  if (ficha.Nombre.trimmed().isEmpty())
    falla(QStringLiteral(" El nombre del Terminal no puede estar vacío."), CajaTerminal::Nombre);
  // A blank path fails without touching the file system; otherwise the path must name an existing
  // regular file, so a folder fails too.
  if (ficha.NombreFichero.trimmed().isEmpty() || !QFileInfo(ficha.NombreFichero).isFile())
    falla(QStringLiteral(" El fichero asignado al Terminal no existe."), CajaTerminal::Fichero);
  return v;
}

QString mensajeValidacion(const ValidacionTerminal& v) { return QStringLiteral("ERROR: \n") + v.errores; }

void BorrarCamposTerminal(const QSqlDatabase& terminales, const QString& codigo) {
  ejecutar(terminales, QStringLiteral("DELETE FROM CamposFicheros WHERE Codigo = ?"), {codigo});
}

QString GuardarTerminal(const QSqlDatabase& terminales, const FichaTerminal& ficha, const QString& codigoMostrado,
                        bool conCampos) {
  // The code compared and written below is the formatted one, not the typed one.
  const QString codigo = formatoCodigoTerminal(ficha.Codigo.trimmed());
  // Every write below runs inside this transaction, confirmed only at the end; a throw from any of
  // them skips confirmar.
  Transaccion t(terminales);
  // A new terminal has an empty shown code, so it never moves rows.
  const bool cambiaCodigo =
      !codigoMostrado.isEmpty() && codigoMostrado.compare(codigo, Qt::CaseInsensitive) != 0;
  if (cambiaCodigo) {
    // The row moves first, so the update below finds it under the new code.
    ejecutar(terminales, QStringLiteral("UPDATE Terminal SET Codigo = ? WHERE Codigo = ?"), {codigo, codigoMostrado});
    // The layout goes with the terminal: rows left under the old code would
    // be inherited by a later terminal of that code.
    if (conCampos)
      BorrarCamposTerminal(terminales, codigoMostrado);
    else
      ejecutar(terminales, QStringLiteral("UPDATE CamposFicheros SET Codigo = ? WHERE Codigo = ?"),
               {codigo, codigoMostrado});
  }
  // The card's columns; the device settings keep what they hold (a new
  // terminal has none).
  Terminal guardado;
  guardado.Codigo = codigo;
  guardado.Nombre = ficha.Nombre;
  guardado.NombreFichero = ficha.NombreFichero;
  const Tabla<Terminal>& tabla = tablaTerminales();
  // On an existing row only Nombre and NombreFichero are written; when actualizar reports no row,
  // guardar writes the whole record.
  if (!tabla.actualizar(terminales, guardado, {QStringLiteral("Nombre"), QStringLiteral("NombreFichero")}))
    tabla.guardar(terminales, guardado);
  // Deleting before inserting leaves exactly the card's rows; with a changed code the old-code
  // rows were already removed above.
  if (conCampos) {
    BorrarCamposTerminal(terminales, codigo);
    // Formato is written back as the row carries it (empty as the seeding
    // stores it), so a rewritten check layout keeps its day and time forms.
    for (const CampoFichero& c : ficha.campos) {
      // Rows without a name are dropped.
      if (c.Campo.trimmed().isEmpty()) continue;
      // An empty Valor is stored as one space, which camposPorNombre reads back as empty.
      ejecutar(terminales,
               QStringLiteral("INSERT INTO CamposFicheros (Codigo, Campo, PosicionInicial, Longitud, Valor, Formato) "
                              "VALUES (?, ?, ?, ?, ?, ?)"),
               {codigo, c.Campo, c.PosicionInicial, c.Longitud, c.Valor.isEmpty() ? QStringLiteral(" ") : c.Valor,
                c.Formato});
    }
  }
  // Commits every write above together.
  t.confirmar();
  return codigo;
}

void EliminarTerminal(const QSqlDatabase& terminales, const QString& codigo) {
  Transaccion t(terminales);
  // Layout rows go first, both deletes in the same transaction.
  BorrarCamposTerminal(terminales, codigo);
  ejecutar(terminales, QStringLiteral("DELETE FROM Terminal WHERE Codigo = ?"), {codigo});
  t.confirmar();
}

std::optional<QString> moverTerminal(const QSqlDatabase& terminales, MovimientoTerminal movimiento,
                                     const QString& codigoMostrado) {
  const Navegador nav = navegadorTerminales(terminales);
  std::optional<Fila> f;
  switch (movimiento) {
    case MovimientoTerminal::Primero: f = nav.primero(); break;
    case MovimientoTerminal::Ultimo: f = nav.ultimo(); break;
    case MovimientoTerminal::Anterior:
    case MovimientoTerminal::Siguiente: {
      // Repositions on the shown code; for a code no longer stored the Navegador chooses the row.
      f = nav.posicionar({codigoMostrado});
      if (!f) break;
      const auto otro = movimiento == MovimientoTerminal::Anterior ? nav.anterior(nav.claveDe(*f))
                                                                    : nav.siguiente(nav.claveDe(*f));
      // At either end there is no neighbour and the repositioned row is kept.
      if (otro) f = otro;
      break;
    }
  }
  if (!f) return std::nullopt;
  return codigoDe(f);
}

std::optional<QString> terminalTrasEliminar(const QSqlDatabase& terminales) {
  // The step "next" from a code no longer there: from the first terminal, one on.
  return moverTerminal(terminales, MovimientoTerminal::Siguiente, QString());
}

FichaRegistro<FichaTerminal> fichaTerminales(const QSqlDatabase& terminales, bool federacion) {
  const QString codigo = QStringLiteral("Codigo");
  ValoresFicha v;
  v.claves = {{codigo, federacion ? 5 : 0}};
  v.textoVacia = QStringLiteral("No existe ningun terminal.");
  v.preguntaBorrar = QStringLiteral("¿Eliminar la terminal actual?");
  v.tipoPregunta = TipoMensaje::PreguntaAceptar;
  v.conGuardia = false;
  v.conPermiso = false;
  // Only a federation installation may change a stored code.
  v.claveCambiable = federacion;
  // Accept's own checks refuse an empty or repeated code first, in the one
  // message with the other lines; these stand behind them.
  v.textoCodigoVacio = QStringLiteral("ERROR: \n El código del Terminal no puede estar vacío.\n");
  v.textoDuplicado = QStringLiteral("ERROR: \n Ya existe un Terminal con este código.\n");
  v.tipoDuplicado = TipoMensaje::Informacion;

  AccesoFicha<FichaTerminal> a;
  a.tabla = QStringLiteral("Terminal");
  a.clave = {codigo};
  a.claveDe = [](const FichaTerminal& t) { return QVariantList{t.Codigo}; };
  a.ponerClave = [](FichaTerminal& t, const QVariantList& clave) { t.Codigo = clave.value(0).toString(); };
  a.campo = [](const FichaTerminal& t, const QString& columna) -> QVariant {
    if (columna == QLatin1String("Nombre")) return t.Nombre;
    if (columna == QLatin1String("NombreFichero")) return t.NombreFichero;
    // Any other column, Codigo included, answers with the code.
    return t.Codigo;
  };
  // The row alone; its layout is added by the completing hook.
  a.deFila = [](const Fila& f) { return fichaDe(tablaTerminales().deFila(f)); };
  a.leer = [](const QSqlDatabase& db, const QVariantList& clave) -> std::optional<FichaTerminal> {
    const auto t = tablaTerminales().leer(db, {clave.value(0)});
    if (!t) return std::nullopt;
    return fichaDe(*t);
  };
  a.borrar = [](const QSqlDatabase& db, const QVariantList& clave) {
    EliminarTerminal(db, clave.value(0).toString());
    // Returns true unconditionally; failures arrive only as exceptions from EliminarTerminal.
    return true;
  };

  // The code the terminal had when shown; empty for a new one.
  auto mostrado = [](const EstadoFichaDe<FichaTerminal>& e) {
    // Also empty when the state holds no position.
    return e.nuevo || e.posicion.isEmpty() ? QString() : e.posicion.front().toString();
  };
  GanchosFicha<FichaTerminal> g;
  g.completar = [](const QSqlDatabase& db, FichaTerminal& t) { t.campos = camposPorNombre(db, t.Codigo); };
  // Captures a copy of the database handle, so the check queries the connection the card was built
  // on.
  g.comprobarAntes = [db = terminales, mostrado](const FichaTerminal& t,
                                                  const EstadoFichaDe<FichaTerminal>& e) -> std::optional<RechazoFicha> {
    const ValidacionTerminal r = ValidarTerminal(db, t, e.nuevo, mostrado(e));
    if (r.valida()) return std::nullopt;
    // The focus box travels as its enum's integer value.
    return RechazoFicha({TipoMensaje::Informacion, kTituloVindaro, mensajeValidacion(r)}, static_cast<int>(r.primera));
  };
  if (!federacion) {
    // Only the file changes: code, name and layout stay as stored.
    g.ajustar = [](FichaTerminal& t, const EstadoFichaDe<FichaTerminal>& e) {
      const QString fichero = t.NombreFichero;
      // Everything but the typed file is replaced by the shown card, so other edits are dropped
      // without a message.
      t = e.mostrado;
      t.NombreFichero = fichero;
      return std::vector<Mensaje>{};
    };
  }
  g.guardar = [federacion, mostrado](const QSqlDatabase& db, const FichaTerminal& t,
                                      const EstadoFichaDe<FichaTerminal>& e) {
    // federacion doubles as conCampos: only a federation installation rewrites the layout, while a
    // club's save keeps the stored rows.
    GuardarTerminal(db, t, mostrado(e), federacion);
  };
  g.propuesto = [](const QSqlDatabase& db) {
    FichaTerminal t;
    // Proposes from 0, so the first gap counting from 00000.
    t.Codigo = SiguienteCodigoTerminal(db);
    return t;
  };
  g.trasEliminar = [](const QSqlDatabase& db) -> std::optional<QVariantList> {
    if (const auto c = terminalTrasEliminar(db)) return QVariantList{*c};
    return std::nullopt;
  };
  g.errorGuardar = [](const QString& causa) {
    // Nothing was written; the edit stays as typed, so a second Accept
    // tries the same save again.
    return Mensaje{TipoMensaje::Informacion, kTituloVindaro, QStringLiteral("ERROR: \n") + causa};
  };
  // A warning under the messages title, unlike the other refusals, which are informational.
  g.errorBorrar = [](const QString& causa) {
    return Mensaje{TipoMensaje::Aviso, kTituloMensajes,
                   QStringLiteral("ERROR: ") + causa + QStringLiteral(" No se puede borrar el registro")};
  };
  return FichaRegistro<FichaTerminal>(terminales, std::move(v), std::move(a), QString(), std::move(g));
}

bool hayTerminales(const QSqlDatabase& terminales) {
  return !RecordsetVacio(terminales, QStringLiteral("SELECT 1 FROM Terminal"));
}

QString carpetaInicialFichero(const QString& rutaFichero, const QString& carpetaTrabajo) {
  // Only forward slashes count as separators; a path without one skips straight to the working
  // folder checks.
  const qsizetype barra = rutaFichero.lastIndexOf(QLatin1Char('/'));
  if (barra >= 0) {
    // Keeps the trailing slash: C:/datos/r.txt gives C:/datos/.
    const QString carpeta = rutaFichero.left(barra + 1);
    if (QFileInfo(carpeta).isDir()) return carpeta;
  }
  const QString ficheros = QDir(carpetaTrabajo).filePath(QStringLiteral("Ficheros"));
  if (QFileInfo(ficheros).isDir()) return ficheros;
  return carpetaTrabajo;
}

const QStringList& nombresCamposFichero() {
  // Built once on the first call and shared by every later one.
  static const QStringList nombres = {
      QStringLiteral("Año"),      QStringLiteral("Armas/Bingo"), QStringLiteral("Concurso"),
      QStringLiteral("CaracterInicial"), QStringLiteral("Designado"), QStringLiteral("Dia"),
      QStringLiteral("Fecha"),    QStringLiteral("hComprobacion"), QStringLiteral("Insular"),
      QStringLiteral("Linea"),    QStringLiteral("Municipal"), QStringLiteral("Nacional"),
      QStringLiteral("nAnilla"),  QStringLiteral("pSuelta"), QStringLiteral("Regional"),
      QStringLiteral("S2"),       QStringLiteral("Serie"),
  };
  return nombres;
}

bool esCampoDeControl(const QString& campo) {
  return campo.compare(QLatin1String("Linea"), Qt::CaseInsensitive) == 0 ||
         campo.compare(QLatin1String("CaracterInicial"), Qt::CaseInsensitive) == 0;
}

bool esNumeroCaja(const QString& texto) {
  const auto n = leerEntero(texto);
  // Both must hold: a parsed number and non-blank text.
  return n.has_value() && !texto.trimmed().isEmpty();
}

// Starts as vaciar leaves it: no rows, every name offered.
EdicionCampos::EdicionCampos() { vaciar(); }

void EdicionCampos::vaciar() {
  filas_.clear();
  formatosSacados_.clear();
  ofrecidos_.clear();
  for (const QString& n : nombresCamposFichero()) ofrecidos_.insert(n);
}

void EdicionCampos::cargar(const FormatoFicheroTerminal& campos) {
  vaciar();
  for (const CampoFichero& c : campos) {
    // Nameless rows are skipped as GuardarTerminal skips them; a name repeated in the layout keeps
    // both rows and leaves the set once.
    if (c.Campo.trimmed().isEmpty()) continue;
    filas_.push_back(c);
    ofrecidos_.erase(c.Campo);
  }
}

QStringList EdicionCampos::nombresOfrecidos() const {
  // The set orders by code unit, hence the collated sort.
  QStringList l(ofrecidos_.begin(), ofrecidos_.end());
  const QCollator orden = colacionEspanola();
  std::stable_sort(l.begin(), l.end(), [&](const QString& a, const QString& b) { return orden.compare(a, b) < 0; });
  return l;
}

CampoFichero EdicionCampos::sacar(int i) {
  // An index out of range returns an empty row and changes nothing.
  if (i < 0 || i >= static_cast<int>(filas_.size())) return {};
  CampoFichero c = filas_[static_cast<size_t>(i)];
  filas_.erase(filas_.begin() + i);
  ofrecidos_.insert(c.Campo);
  // Recorded even when the same name was taken out before; anadir uses the latest entry.
  formatosSacados_.emplace_back(c.Campo, c.Formato);
  return c;
}

void EdicionCampos::anadir(const QString& campo, const QString& posicion, const QString& longitud,
                           const QString& valor) {
  CampoFichero c;
  c.Campo = campo;
  // Non-numeric or empty text becomes 0.
  c.PosicionInicial = leerEntero(posicion).value_or(0);
  c.Longitud = leerEntero(longitud).value_or(0);
  c.Valor = valor;
  // A control row always carries a value: an empty one is stored as 0.
  if (esCampoDeControl(campo) && valor.isEmpty()) c.Valor = QStringLiteral("0");
  // Newest first, exact name match: the latest Formato taken out under that name is reused and
  // only its entry removed.
  for (auto it = formatosSacados_.rbegin(); it != formatosSacados_.rend(); ++it) {
    if (it->first == campo) {
      c.Formato = it->second;
      // std::next(it).base() is the forward iterator of the element it points at.
      formatosSacados_.erase(std::next(it).base());
      break;
    }
  }
  filas_.push_back(std::move(c));
  ofrecidos_.erase(campo);
}

}  // namespace vindaro
