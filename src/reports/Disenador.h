#pragma once
// The user report designer's logic: the catalogue of reports in the
// support database, a report's definition as one value, the design being
// edited (fields chosen and ordered, ranges, totals, lines per record),
// the request it hands to the preview, and the layout text the preview
// keeps with a report. No widget here.

#include "reports/Informe.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <optional>
#include <vector>

namespace vindaro::informes {

// One row of the condition grid: the range, the field and its total mark
// ("Si", "No" or empty).
struct FilaCondicion {
  QString inicio, campo, fin, total;
  bool operator==(const FilaCondicion&) const = default;
};

// A report of the catalogue, as stored in one row of `Informes`.
struct DefinicionInforme {
  QString Nombre, Descripcion;
  QString Select, From, WHERE, GroupBy, OrderBy;  // each clause with its keyword
  bool General = false;
  int NumeroLineas = 0;  // list position: 0 is one data line
  int LineasBlanco = 0;
  QString Definicion;  // the preview's layout text
  QStringList Filtro;  // the report's columns, in order
  QStringList Orden;   // the sort fields, in order
  std::vector<FilaCondicion> Condiciones;

  // A report with a GROUP BY clause.
  bool agrupado() const { return !GroupBy.trimmed().isEmpty(); }
  // The report's query: the five clauses joined by blanks.
  QString consulta() const;
};

// Opens soporte.mdb of the working folder for the designer (the preview's
// checks and message) and gives an empty catalogue the shipped general
// reports. The caller closes the connection.
QSqlDatabase abrirCatalogo(const QString& carpetaTrabajo);
// The names of the catalogue, in the order of index `clave`.
QStringList listaInformes(const QSqlDatabase& soporte);
// The report of that name (blanks around it ignored); nothing when there
// is none. A general report carries no selection, sort or conditions,
// whatever its row holds. Throws ErrorBD.
std::optional<DefinicionInforme> leerInforme(const QSqlDatabase& soporte, const QString& nombre);
// Stores the report under its name (trimmed), replacing the row of that
// name; empty clauses are stored as one blank. Throws ErrorBD.
void guardarInforme(const QSqlDatabase& soporte, DefinicionInforme informe);
// Deletes the report of that name; true when there was one.
bool borrarInforme(const QSqlDatabase& soporte, const QString& nombre);

// The kind of a typed range value's field, for validation and binding.
// Rewrites both values in the form the grid shows (numbers with the
// decimal comma, dates dd/mm/yyyy) and returns nothing when they may be
// accepted, else the message to show. Two blank values remove the range.
std::optional<QString> validarValores(TipoColumna tipo, QString& inicio, QString& fin);

// Which list of the designer: the available and selected fields, the
// fields available for sorting and the sort fields.
enum class Lista { Disponibles = 0, Seleccionados = 1, DisponiblesOrden = 2, Orden = 3 };

// The design of one report being edited.
class Diseno {
 public:
  // Runs the report's query on the main database and lays the design out:
  // for a general report every field available, none selected and one
  // condition row per field; for a user report its saved selection, sort
  // and conditions. A query the database refuses throws ErrorBD naming the
  // report.
  Diseno(const QSqlDatabase& principal, DefinicionInforme informe);

  const DefinicionInforme& informe() const { return informe_; }
  const std::vector<ColumnaListado>& columnas() const { return columnas_; }
  const QStringList& lista(Lista l) const { return listas_[static_cast<size_t>(l)]; }
  const std::vector<FilaCondicion>& condiciones() const { return informe_.Condiciones; }
  int numeroLineas() const { return informe_.NumeroLineas; }  // position
  int lineasBlanco() const { return informe_.LineasBlanco; }
  const QString& diseno() const { return informe_.Definicion; }

  // A double-click on a row of a list: its field goes to the end of the
  // partner list. A move from any list but the sort fields empties the
  // layout (which no longer fits); a row out of the list moves nothing.
  void dobleClic(Lista l, int fila);
  // Buttons 2 and 3: every field of `origen` goes to the head of its
  // partner, in order. The layout stays.
  void moverTodos(Lista origen);
  // "Totalizar": "Si" becomes "No", anything else "Si".
  void alternarTotal(int fila);
  // The range of a condition row, as validated.
  void ponerRango(int fila, const QString& inicio, const QString& fin);
  // The kind of the field of a condition row (its place in the query).
  TipoColumna tipoCondicion(int fila) const;
  // Choosing the number of data lines empties the layout.
  void ponerNumeroLineas(int posicion);
  void ponerLineasBlanco(int posicion) { informe_.LineasBlanco = posicion; }
  void ponerDiseno(const QString& texto) { informe_.Definicion = texto; }

  // The request the preview shows: the selected fields of the query's
  // rows within every range, in the sort order, values bound, with the
  // running totals of the selected fields marked "Si", the lines per
  // record and the layout. Throws ErrorBD naming the report when the
  // database refuses it.
  SolicitudInforme solicitud(const QSqlDatabase& principal, const QString& titulo) const;

  // The definition to store under `nombre`: the clauses of `origen` (the
  // report chosen in the list) and this design's settings.
  DefinicionInforme paraGuardar(const QString& nombre, const QString& descripcion,
                                const DefinicionInforme& origen) const;

 private:
  int columnaConsulta(const QString& nombre) const;

  DefinicionInforme informe_;
  std::vector<ColumnaListado> columnas_;
  std::array<QStringList, 4> listas_;
};

// ---- Layout text --------------------------------------------------------------

// The texts of the sheet and the styles of its grids as the layout text
// keeps them.
struct EstiloTexto {
  QString texto;
  QString fuente = QStringLiteral("Times New Roman");
  double tamano = 9.75;
  int color = 0;  // red + 256 × green + 65536 × blue
  int alineacion = Izquierda;
};
struct EstiloRejilla {
  QString fuente = QStringLiteral("Times New Roman");  // the printer's font
  int color = 0;
  double tamano = 8;
};
struct EstadoDiseno {
  std::array<EstiloTexto, 8> etiquetas;  // letterhead 0-3, title, date, "Página: ", numbers
  std::array<EstiloRejilla, 3> rejillas;  // page, headings, totals
  std::vector<ColumnaHoja> columnas;
};

// Colours as the layout text writes them.
int valorColor(const QColor& c);
QColor colorDeValor(int v);

// The eleven lines: CR between lines, TAB between cells.
QString escribirDiseno(const EstadoDiseno& e);
// Applies a layout text: non-blank cells set their value, blank ones keep
// it; a widths or alignments list shorter than the columns leaves the
// rest, and one number without "|" serves every column.
void aplicarDiseno(const QString& texto, EstadoDiseno& e);

}  // namespace vindaro::informes
