/*
 * Reads and writes the `Informes` catalogue through a column map, turning its CR-separated list
 * columns and TAB-separated condition rows into DefinicionInforme and back. Diseno runs the
 * report's query once to learn its columns. It then keeps four lists paired by index (0 with 1, 2
 * with 3), and lists 1 and 3 mirror the definition's Filtro and Orden after each move. solicitud
 * wraps the base query in an outer SELECT with bound BETWEEN ranges and tries it with LIMIT 0
 * before handing it on. escribirDiseno and aplicarDiseno convert the preview's layout state to and
 * from an eleven-line text of TAB-separated cells.
 */
#include "Disenador.h"

#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/comun/Formato.h"
#include "app/datos/Tabla.h"

#include <QLocale>
#include <QRegularExpression>

namespace vindaro::informes {

namespace {

// One row of `Informes` as stored.
struct FilaInformes {
  QString Nombre, Descripcion, Select, From, WHERE, GroupBy, OrderBy;
  bool General = false;
  qint64 NumeroLineas = 0, LineasBlanco = 0;
  QString Definicion, Filtro;
  qint64 nFiltro = 0;
  QString Orden;
  qint64 nOrden = 0;
  QString Condiciones;
  qint64 nCondiciones = 0;
};

const Tabla<FilaInformes>& tablaInformes() {
  // The table is built once, on first use, keyed by Nombre; each field is tied to its stored
  // column name, some of which contain a blank ("Group By").
  static const Tabla<FilaInformes> t(
      QStringLiteral("Informes"), {QStringLiteral("Nombre")},
      {columna("Nombre", &FilaInformes::Nombre), columna("Descripcion", &FilaInformes::Descripcion),
       columna("Select", &FilaInformes::Select), columna("From", &FilaInformes::From),
       columna("WHERE", &FilaInformes::WHERE), columna("Group By", &FilaInformes::GroupBy),
       columna("Order By", &FilaInformes::OrderBy), columna("General", &FilaInformes::General),
       columna("Numero lineas", &FilaInformes::NumeroLineas), columna("Lineas Blanco", &FilaInformes::LineasBlanco),
       columna("Definicion", &FilaInformes::Definicion), columna("Filtro", &FilaInformes::Filtro),
       columna("nFiltro", &FilaInformes::nFiltro), columna("Orden", &FilaInformes::Orden),
       columna("nOrden", &FilaInformes::nOrden), columna("Condiciones", &FilaInformes::Condiciones),
       columna("nCondiciones", &FilaInformes::nCondiciones)});
  return t;
}

// The rows of a stored list: CR between rows (a LF after it tolerated).
QStringList filasTexto(const QString& texto, qint64 n) {
  QString t = texto;
  // Removing LF first lets both CR and CR LF separate rows.
  t.remove(u'\n');
  QStringList r = t.split(u'\r');
  // A non-negative n caps the rows, so "a\rb\rc" with n 2 gives a and b; an empty text still
  // yields one empty row, which callers drop.
  if (n >= 0 && r.size() > n) r = r.mid(0, static_cast<qsizetype>(n));
  return r;
}

QStringList sinBlancos(const QStringList& l) {
  QStringList r;
  for (const QString& s : l)
    if (!s.trimmed().isEmpty()) r << s.trimmed();
  return r;
}

// A name of the query's columns quoted for SQL.
QString identificador(const QString& nombre) {
  // Embedded quotes are doubled, so a"b becomes "a""b".
  QString n = nombre;
  n.replace(u'"', QStringLiteral("\"\""));
  return u'"' + n + u'"';
}

QString sinTabuladores(QString s) {
  // Tabs and line breaks become blanks so that a value cannot split the TAB and CR structure of a
  // stored row.
  s.replace(u'\t', u' ');
  s.replace(u'\r', u' ');
  s.replace(u'\n', u' ');
  return s;
}

// Fifteen significant digits, so 9.75 is written as "9.75".
QString numeroTexto(double v) { return QString::number(v, 'g', 15); }

ErrorBD errorInforme(const QString& nombre, const QString& detalle) {
  return ErrorBD(QStringLiteral("No se puede crear el informe \"%1\".\n%2").arg(nombre.trimmed(), detalle));
}

}  // namespace

QString DefinicionInforme::consulta() const {
  // Empty clauses still add their separating blanks.
  return QStringList{Select, From, WHERE, GroupBy, OrderBy}.join(u' ');
}

QSqlDatabase abrirCatalogo(const QString& carpetaTrabajo) {
  Conexion db(abrirSoporteInforme(carpetaTrabajo));
  sembrarInformesGenerales(db);
  return db.soltar();
}

QStringList listaInformes(const QSqlDatabase& soporte) {
  QStringList r;
  // Names are sorted case-insensitively, with rowid breaking ties.
  for (const FilaInformes& f :
       tablaInformes().leerDonde(soporte, {}, {}, QStringLiteral("Nombre COLLATE NOCASE, rowid")))
    r << f.Nombre;
  return r;
}

std::optional<DefinicionInforme> leerInforme(const QSqlDatabase& soporte, const QString& nombre) {
  const auto f = tablaInformes().leer(soporte, {nombre.trimmed()});
  if (!f) return std::nullopt;
  DefinicionInforme d;
  d.Nombre = f->Nombre;
  d.Descripcion = f->Descripcion;
  d.Select = f->Select;
  d.From = f->From;
  d.WHERE = f->WHERE;
  d.GroupBy = f->GroupBy;
  d.OrderBy = f->OrderBy;
  d.General = f->General;
  // Negative stored counts become 0, and blank lines are held to 0..5, so 7 becomes 5.
  d.NumeroLineas = static_cast<int>(std::max<qint64>(0, f->NumeroLineas));
  d.LineasBlanco = static_cast<int>(std::clamp<qint64>(f->LineasBlanco, 0, 5));
  d.Definicion = f->Definicion;
  if (!d.General) {
    d.Filtro = sinBlancos(filasTexto(f->Filtro, f->nFiltro));
    d.Orden = sinBlancos(filasTexto(f->Orden, f->nOrden));
    for (const QString& fila : filasTexto(f->Condiciones, f->nCondiciones)) {
      const QStringList c = fila.split(u'\t');
      // Cells are start, field, end and total; a row with a blank field is skipped, and missing
      // cells read as empty.
      if (c.value(1).trimmed().isEmpty()) continue;
      d.Condiciones.push_back({c.value(0).trimmed(), c.value(1).trimmed(), c.value(2).trimmed(), c.value(3).trimmed()});
    }
  }
  return d;
}

void guardarInforme(const QSqlDatabase& soporte, DefinicionInforme d) {
  FilaInformes f;
  f.Nombre = d.Nombre.trimmed();
  f.Descripcion = d.Descripcion;
  f.Select = d.Select;
  f.From = d.From;
  f.WHERE = d.WHERE;
  f.GroupBy = d.GroupBy;
  f.OrderBy = d.OrderBy;
  f.General = d.General;
  f.NumeroLineas = d.NumeroLineas;
  f.LineasBlanco = d.LineasBlanco;
  f.Definicion = d.Definicion;
  // Each list is stored as CR-joined text with its count, which is the form filasTexto reads back;
  // an empty list stores empty text and 0.
  f.Filtro = d.Filtro.join(u'\r');
  f.nFiltro = d.Filtro.size();
  f.Orden = d.Orden.join(u'\r');
  f.nOrden = d.Orden.size();
  QStringList condiciones;
  for (const auto& c : d.Condiciones)
    condiciones << QStringList{sinTabuladores(c.inicio), c.campo, sinTabuladores(c.fin), c.total}.join(u'\t');
  f.Condiciones = condiciones.join(u'\r');
  f.nCondiciones = condiciones.size();
  Transaccion t(soporte);
  tablaInformes().guardar(soporte, f);
  // The save is committed only after guardar returns normally.
  t.confirmar();
}

bool borrarInforme(const QSqlDatabase& soporte, const QString& nombre) {
  Transaccion t(soporte);
  const bool hecho = tablaInformes().borrar(soporte, {nombre.trimmed()});
  t.confirmar();
  return hecho;
}

std::optional<QString> validarValores(TipoColumna tipo, QString& inicio, QString& fin) {
  if (inicio.trimmed().isEmpty() && fin.trimmed().isEmpty()) {
    inicio.clear();
    fin.clear();
    return std::nullopt;
  }
  switch (tipo) {
    case TipoColumna::Entero:
    case TipoColumna::Real: {
      // Both ends must parse as numbers before either is rewritten.
      const auto a = leerNumero(inicio), b = leerNumero(fin);
      if (!a || !b) return QStringLiteral("Este dato es de tipo numérico, por favor introduzca un número.");
      QLocale es(QLocale::Spanish, QLocale::Spain);
      es.setNumberOptions(QLocale::OmitGroupSeparator);
      // In the Spanish form without grouping, 1234.5 becomes "1234,5".
      inicio = es.toString(*a, 'f', QLocale::FloatingPointShortest);
      fin = es.toString(*b, 'f', QLocale::FloatingPointShortest);
      return std::nullopt;
    }
    case TipoColumna::Fecha: {
      const QDate a = fechaDesdeTexto(inicio.trimmed()), b = fechaDesdeTexto(fin.trimmed());
      if (!a.isValid() || !b.isValid()) return QStringLiteral("Este dato es una fecha, por favor introduzca una fecha.");
      inicio = fechaATexto(a);
      fin = fechaATexto(b);
      return std::nullopt;
    }
    // Text values are accepted exactly as typed.
    case TipoColumna::Texto:
      break;
  }
  return std::nullopt;
}

// ---- The design ---------------------------------------------------------------

Diseno::Diseno(const QSqlDatabase& principal, DefinicionInforme informe) : informe_(std::move(informe)) {
  try {
    // The kinds of computed columns come from their values, as in the preview.
    columnas_ = leerListado(principal, informe_.consulta()).columnas;
  } catch (const ErrorBD& e) {
    // The database's message is rethrown with the report's name prepended.
    throw errorInforme(informe_.Nombre, e.texto());
  }
  QStringList todos;
  for (const auto& c : columnas_) todos << c.nombre;
  // A general report starts with nothing selected or sorted and one empty condition row per
  // column, in column order.
  if (informe_.General) {
    informe_.Filtro.clear();
    informe_.Orden.clear();
    informe_.Condiciones.clear();
    for (const QString& n : todos) informe_.Condiciones.push_back({QString(), n, QString(), QString()});
  }
  listas_[1] = informe_.Filtro;
  listas_[3] = informe_.Orden;
  // Each used name removes only its first case-insensitive match, so [A,B,C] minus [b] gives
  // [A,C].
  auto quitar = [](QStringList desde, const QStringList& usados) {
    for (const QString& u : usados)
      for (qsizetype i = 0; i < desde.size(); ++i)
        if (desde[i].compare(u, Qt::CaseInsensitive) == 0) {
          desde.removeAt(i);
          break;
        }
    return desde;
  };
  listas_[0] = quitar(todos, listas_[1]);
  listas_[2] = quitar(todos, listas_[3]);
  // The position is kept within 0..columns-1; with 3 columns it can reach 2, which solicitud turns
  // into 3 lines per record.
  const int maximo = std::max(0, static_cast<int>(columnas_.size()) - 1);
  informe_.NumeroLineas = std::clamp(informe_.NumeroLineas, 0, maximo);
}

void Diseno::dobleClic(Lista l, int fila) {
  auto& origen = listas_[static_cast<size_t>(l)];
  // XOR with 1 picks the partner: 0 with 1, and 2 with 3.
  auto& pareja = listas_[static_cast<size_t>(l) ^ 1u];
  // The layout is emptied before the row is checked.
  if (l != Lista::Orden) informe_.Definicion.clear();
  if (fila < 0 || fila >= origen.size() || origen[fila].trimmed().isEmpty()) return;
  pareja << origen[fila];
  origen.removeAt(fila);
  informe_.Filtro = listas_[1];
  informe_.Orden = listas_[3];
}

void Diseno::moverTodos(Lista origenL) {
  auto& origen = listas_[static_cast<size_t>(origenL)];
  auto& pareja = listas_[static_cast<size_t>(origenL) ^ 1u];
  // Blank entries are dropped and the rest trimmed and prepended, so [A,B] moved onto [C] gives
  // [A,B,C].
  pareja = sinBlancos(origen) + pareja;
  origen.clear();
  informe_.Filtro = listas_[1];
  informe_.Orden = listas_[3];
}

void Diseno::alternarTotal(int fila) {
  if (fila < 0 || fila >= static_cast<int>(informe_.Condiciones.size())) return;
  auto& t = informe_.Condiciones[static_cast<size_t>(fila)].total;
  // "Si" in any case becomes "No"; "No", an empty mark or anything else becomes "Si".
  t = t.compare(QLatin1String("Si"), Qt::CaseInsensitive) == 0 ? QStringLiteral("No") : QStringLiteral("Si");
}

void Diseno::ponerRango(int fila, const QString& inicio, const QString& fin) {
  if (fila < 0 || fila >= static_cast<int>(informe_.Condiciones.size())) return;
  auto& c = informe_.Condiciones[static_cast<size_t>(fila)];
  c.inicio = inicio;
  c.fin = fin;
}

int Diseno::columnaConsulta(const QString& nombre) const {
  for (size_t i = 0; i < columnas_.size(); ++i)
    if (columnas_[i].nombre.compare(nombre.trimmed(), Qt::CaseInsensitive) == 0) return static_cast<int>(i);
  return -1;
}

TipoColumna Diseno::tipoCondicion(int fila) const {
  if (fila < 0 || fila >= static_cast<int>(informe_.Condiciones.size())) return TipoColumna::Texto;
  int c = columnaConsulta(informe_.Condiciones[static_cast<size_t>(fila)].campo);
  // An unknown field falls back to the column at the row's own position, which matches a general
  // report's one row per column; past the last column the kind is Texto.
  if (c < 0) c = fila;
  return c < static_cast<int>(columnas_.size()) ? columnas_[static_cast<size_t>(c)].tipo : TipoColumna::Texto;
}

void Diseno::ponerNumeroLineas(int posicion) {
  informe_.NumeroLineas = posicion;
  informe_.Definicion.clear();
}

SolicitudInforme Diseno::solicitud(const QSqlDatabase& principal, const QString& titulo) const {
  const QString nombre = informe_.Nombre;
  auto nombreColumna = [&](const QString& campo) {
    const int c = columnaConsulta(campo);
    // Any field, selected, sorted or in a range, that is not among the query's columns throws.
    if (c < 0) throw errorInforme(nombre, QStringLiteral("El dato \"%1\" no está en la consulta del informe.").arg(campo));
    return columnas_[static_cast<size_t>(c)];
  };
  QStringList seleccion;
  for (const QString& f : listas_[1]) seleccion << identificador(nombreColumna(f).nombre);
  // This error does not carry the report's name.
  if (seleccion.isEmpty()) throw ErrorBD(QStringLiteral("Debe seleccionar que datos desea ver."));

  QStringList condiciones;
  QVariantList valores;
  for (const auto& c : informe_.Condiciones) {
    // A row with a blank start adds no condition, whatever its end holds.
    if (c.inicio.trimmed().isEmpty()) continue;
    const ColumnaListado col = nombreColumna(c.campo);
    // Numbers bind as numbers and valid dates as fechaIso's text; anything unparsed binds as the
    // text typed.
    auto valor = [&](const QString& texto) -> QVariant {
      switch (col.tipo) {
        case TipoColumna::Entero:
        case TipoColumna::Real: {
          const auto n = leerNumero(texto);
          return n ? QVariant(*n) : QVariant(texto);
        }
        case TipoColumna::Fecha: {
          const QDate d = fechaDesdeTexto(texto.trimmed());
          return d.isValid() ? QVariant(fechaIso(d)) : QVariant(texto);
        }
        case TipoColumna::Texto:
          break;
      }
      return texto;
    };
    condiciones << identificador(col.nombre) + QStringLiteral(" BETWEEN ? AND ?");
    // Values go in the same order as the placeholders, two per range.
    valores << valor(c.inicio) << valor(c.fin);
  }
  QStringList orden;
  for (const QString& o : listas_[3]) orden << identificador(nombreColumna(o).nombre);

  QString base = informe_.consulta().trimmed();
  while (base.endsWith(u';')) base.chop(1);
  // With selection A and B over base Q this gives SELECT "A", "B" FROM (Q), then WHERE "A" BETWEEN
  // ? AND ? and ORDER BY "B" when present.
  QString sql = QStringLiteral("SELECT %1 FROM (%2)").arg(seleccion.join(QStringLiteral(", ")), base);
  if (!condiciones.isEmpty()) sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
  if (!orden.isEmpty()) sql += QStringLiteral(" ORDER BY ") + orden.join(QStringLiteral(", "));
  try {
    // LIMIT 0 runs the statement with its values but fetches no rows, only to surface errors under
    // the report's name.
    leerListado(principal, QStringLiteral("SELECT * FROM (%1) LIMIT 0").arg(sql), valores);
  } catch (const ErrorBD& e) {
    throw errorInforme(nombre, e.texto());
  }

  SolicitudInforme s;
  s.db = principal;
  s.sql = sql;
  s.valores = valores;
  s.titulo = titulo;
  for (const auto& c : informe_.Condiciones) {
    // Here the mark must equal "Si" exactly. The total's index is the field's place in the
    // selection, so a total on B of [A,B] gives {1,1}; fields that are not selected get no total.
    if (c.total != QLatin1String("Si")) continue;
    for (qsizetype i = 0; i < listas_[1].size(); ++i)
      if (listas_[1][i].compare(c.campo, Qt::CaseInsensitive) == 0) {
        s.totales.push_back({static_cast<int>(i), static_cast<int>(i)});
        break;
      }
  }
  InformeUsuario u;
  // Position 0 means one data line, and the count is never below 1.
  u.lineasDatos = std::max(1, informe_.NumeroLineas + 1);
  u.lineasBlanco = std::clamp(informe_.LineasBlanco, 0, 5);
  u.diseno = informe_.Definicion;
  s.usuario = u;
  return s;
}

DefinicionInforme Diseno::paraGuardar(const QString& nombre, const QString& descripcion,
                                      const DefinicionInforme& origen) const {
  DefinicionInforme d = informe_;
  d.Nombre = nombre.trimmed();
  d.Descripcion = descripcion;
  d.Select = origen.Select;
  d.From = origen.From;
  d.WHERE = origen.WHERE;
  d.GroupBy = origen.GroupBy;
  d.OrderBy = origen.OrderBy;
  // A general design saved under a name becomes a user report with its own lists.
  d.General = false;
  d.Filtro = listas_[1];
  d.Orden = listas_[3];
  return d;
}

// ---- Layout text --------------------------------------------------------------

int valorColor(const QColor& c) { return c.red() + 256 * c.green() + 65536 * c.blue(); }
// This reverses valorColor: 197121 (1 + 256×2 + 65536×3) gives red 1, green 2 and blue 3.
QColor colorDeValor(int v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

QString escribirDiseno(const EstadoDiseno& e) {
  QStringList lineas;
  for (const auto& t : e.etiquetas)
    lineas << QStringList{sinTabuladores(t.texto), t.fuente, numeroTexto(t.tamano), QString::number(t.color),
                          QString::number(t.alineacion)}
                  .join(u'\t');
  QString anchos, alineaciones;
  for (const auto& c : e.columnas) {
    anchos += QString::number(c.ancho) + u'|';
    alineaciones += QString::number(c.alineacion) + u'|';
  }
  // The page grid line also carries the widths and the headings line the alignments, each as
  // numbers ending in "|" such as "120|80|"; the totals line carries neither.
  const QString listas[3] = {anchos, alineaciones, QString()};
  for (int g = 0; g < 3; ++g) {
    const auto& r = e.rejillas[static_cast<size_t>(g)];
    QStringList celdas{r.fuente, QString::number(r.color), numeroTexto(r.tamano)};
    if (g < 2) celdas << listas[g];
    lineas << celdas.join(u'\t');
  }
  // Eight label lines plus three grid lines make eleven.
  return lineas.join(u'\r');
}

void aplicarDiseno(const QString& texto, EstadoDiseno& e) {
  QString t = texto;
  t.remove(u'\n');
  const QStringList lineas = t.split(u'\r');
  // Missing lines or cells read as empty, so the value they would set is kept.
  auto celda = [&](int fila, int c) { return lineas.value(fila).split(u'\t').value(c); };
  auto lleno = [](const QString& s) { return !s.trimmed().isEmpty(); };
  auto entero = [](const QString& s) { return static_cast<int>(redondearPar(numeroInicial(s))); };
  for (int k = 0; k < 8 && k < lineas.size(); ++k) {
    auto& et = e.etiquetas[static_cast<size_t>(k)];
    if (lleno(celda(k, 0))) et.texto = celda(k, 0);
    if (lleno(celda(k, 1))) et.fuente = celda(k, 1);
    if (lleno(celda(k, 2))) et.tamano = numeroInicial(celda(k, 2));
    if (lleno(celda(k, 3))) et.color = entero(celda(k, 3));
    if (lleno(celda(k, 4))) et.alineacion = entero(celda(k, 4));
  }
  auto porColumna = [&](QString r, const std::function<void(ColumnaHoja&, int)>& poner) {
    for (size_t c = 0; c < e.columnas.size() && !r.trimmed().isEmpty(); ++c) {
      poner(e.columnas[c], entero(r));
      const qsizetype i = r.indexOf(u'|');
      // The rest after the next "|" is used; with no "|" left, r stays the same and its number
      // fills every remaining column. So "100|80|" sets two widths, and "100" sets them all.
      if (i >= 0) r = r.mid(i + 1);
    }
  };
  for (int g = 0; g < 3; ++g) {
    const int k = 8 + g;
    if (k >= lineas.size()) break;
    auto& r = e.rejillas[static_cast<size_t>(g)];
    if (lleno(celda(k, 0))) r.fuente = celda(k, 0);
    if (lleno(celda(k, 1))) r.color = entero(celda(k, 1));
    if (lleno(celda(k, 2))) r.tamano = numeroInicial(celda(k, 2));
  }
  if (lineas.size() > 8) porColumna(celda(8, 3), [](ColumnaHoja& c, int v) { c.ancho = v; });
  if (lineas.size() > 9)
    porColumna(celda(9, 3), [](ColumnaHoja& c, int v) { c.alineacion = std::clamp(v, 0, 2); });
}

}  // namespace vindaro::informes
