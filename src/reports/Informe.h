#pragma once
// The report preview's logic: the request a listing hands over, the rows
// read once from its query, the sheet laid out in twips, the pages with
// their running totals, hiding records, the print range and the printing
// of a page. No widget here: the window shows what these return.

#include "app/comun/Avance.h"
#include "app/impresion/Impresion.h"

#include <QColor>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <optional>
#include <vector>

namespace vindaro::informes {

// A totalled field: its place among the query's fields and the column,
// among the report's columns, under which its total shows (both from 0).
struct TotalInforme {
  int ordinal = 0;
  int posicion = 0;
};

// What a listing hands to the preview. Each showing takes its own request:
// nothing of it outlives the preview.
// What a report of the designer adds to its request: the lines a record
// takes on the page and the layout kept with it.
struct InformeUsuario {
  int lineasDatos = 1;
  int lineasBlanco = 0;
  QString diseno;  // the layout text; empty: none
};

struct SolicitudInforme {
  QSqlDatabase db;
  QString sql;  // the listing's query, with "?" for the bound values
  QVariantList valores;
  QString titulo;
  // "15^|110<": per column a width in millimetres and "^" centre, ">"
  // right, anything else left. Empty: the widths are computed.
  QString FormatoColumnas;
  bool Orientacion = false;  // true: landscape
  std::vector<TotalInforme> totales;
  std::optional<InformeUsuario> usuario;  // a report of the designer
};

enum class TipoColumna { Entero, Real, Fecha, Texto };

struct ColumnaListado {
  QString nombre;
  TipoColumna tipo = TipoColumna::Texto;
  int tamano = 0;  // text columns: declared length, else the longest value
};

// The rows of a listing, read once.
struct Listado {
  std::vector<ColumnaListado> columnas;
  std::vector<std::vector<QVariant>> filas;
};

// Reads the listing's rows. The kind of a column comes from its declared
// type (INTEGER and REAL numbers, DATE dates, TEXT text, with the length
// of VARCHAR(50)); a computed column's from its values: numbers that are
// all whole are whole numbers. Throws ErrorBD.
Listado leerListado(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {});
// As above, telling `avance` how many rows have been read every
// kFilasPorAviso rows (a query's rows are not known before the end).
// Nothing when a stop was asked before the last row: the rows read so far
// are dropped.
inline constexpr int kFilasPorAviso = 1024;
std::optional<Listado> leerListado(const QSqlDatabase& db, const QString& sql, const QVariantList& valores,
                                   Avance& avance);

// The text a cell shows: whole numbers plain ("2024"), other numbers
// through the currency's format, dates dd/mm/yyyy, empty values empty.
QString textoCelda(TipoColumna tipo, const QVariant& valor, const QString& formatoNormal);

// ---- Columns ----------------------------------------------------------------

enum Alineacion { Izquierda = 0, Derecha = 1, Centro = 2 };

struct ColumnaHoja {
  int ancho = 0;  // twips
  int alineacion = Izquierda;
};

// The leading number of a text ("15^" 15, "2.5" 2.5, "abc" 0).
double numeroInicial(const QString& texto);

// The columns' widths and alignments on a page grid `anchoRejilla` twips
// wide. With a format, its items give the widths (millimetres × 57.6) and
// alignments, and the columns it does not reach take their computed
// widths; a format whose widths add up to 0 is ignored. Without one, text
// columns start at (size ÷ 5 + 1) × 60 (500 for size 0 or over 100),
// others at 200, right-aligned, and all are stretched to fill the grid
// less 20 twips each.
std::vector<ColumnaHoja> calcularColumnas(const std::vector<ColumnaListado>& columnas, const QString& formato,
                                          int anchoRejilla);

// Every width times `factor`, halves to even (the sheet turned or another
// printer).
void escalarColumnas(std::vector<ColumnaHoja>& columnas, double factor);

// ---- Sheet ------------------------------------------------------------------

// The sheet, the size of the printer's page, and the places on it (twips).
struct GeometriaHoja {
  int ancho = 0, alto = 0;
  int rejillaIzquierda = 480, rejillaAncho = 0;
  int titulosArriba = 1320, titulosAlto = 252;
  int paginaArriba = 1680, paginaAlto = 0;
  int totalesArriba = 0, totalesAlto = 252;
  int derechaEtiquetas = 0;  // right edge of the title and the date line
};
GeometriaHoja geometriaHoja(int ancho, int alto);

// Height of a grid row in twips, the grid line apart.
inline constexpr int kAltoFila = 225;
// Rows of the page grid (at least one).
int filasPorPagina(const GeometriaHoja& g);

// The support database as the preview reads it: the letterhead lines and
// the printing adjustment.
struct Membrete {
  QStringList lineas{QString(), QString(), QString(), QString()};
  QString TipoAjuste;
  bool milimetro() const;  // "MILIMETRO", blanks around it ignored, exact case
};

// Opens soporte.mdb of the working folder (created when missing) and checks
// that it holds the three tables with their fields; a file that is not one
// throws ErrorBD naming it. The caller closes the connection.
QSqlDatabase abrirSoporteInforme(const QString& carpetaTrabajo);
// The first row of `datos`; none leaves the letterhead blank.
Membrete leerMembrete(const QSqlDatabase& soporte);

// The printer's page for the preview: paper format 6, the printer chosen
// (empty: the one in use) and the orientation. Returns the sheet's size
// and the format's fonts.
struct PapelInforme {
  int ancho = 0, alto = 0;
  std::optional<Impresion::FuentesFormato> fuentes;
};
PapelInforme prepararPapel(Impresora& imp, const QSqlDatabase& soporte, const QString& impresora, bool horizontal);

// ---- Pages ------------------------------------------------------------------

// One line of the page grid: the record it shows (-1 for a blank line)
// and its cells.
struct LineaPagina {
  int registro = -1;
  QStringList celdas;
};

// The listing as the preview pages it: the rows read once, the rows still
// shown, the pages and their running totals.
class Paginacion {
 public:
  Paginacion(std::shared_ptr<const Listado> listado, std::vector<TotalInforme> totales, QString formatoNormal);

  const Listado& listado() const { return *listado_; }
  int registros() const { return static_cast<int>(visibles_.size()); }
  bool vacio() const { return visibles_.empty(); }

  // Cuts the rows shown into pages of a grid of `filas` rows, a record
  // taking `lineasPorRegistro` lines of which the last `lineasBlanco` are
  // blank; a grid too short for one record still takes one. Computes the
  // running totals and shows page 1.
  void paginar(int filas, int lineasPorRegistro = 1, int lineasBlanco = 0);

  int NumPaginas() const { return numPaginas_; }
  int PaginaActual() const { return paginaActual_; }
  int RegistrosPorPagina() const { return registrosPorPagina_; }
  int FilasPorPagina() const { return filas_; }

  // The page buttons: the previous on page 1 and the next on the last do
  // nothing.
  void primera() { paginaActual_ = numPaginas_ > 0 ? 1 : 0; }
  void anterior() { if (paginaActual_ >= 2) --paginaActual_; }
  void siguiente() { if (paginaActual_ < numPaginas_) ++paginaActual_; }
  void ultima() { paginaActual_ = numPaginas_; }
  void irA(int pagina);

  // The records (indexes into the listing's rows) of a page.
  std::vector<int> registrosPagina(int pagina) const;
  // The lines of the page grid for a page, `FilasPorPagina` of them.
  std::vector<LineaPagina> lineasPagina(int pagina) const;
  // "3/12".
  QString etiquetaPagina() const;

  // The running totals at the end of a page: one text per report column,
  // empty where no total shows; empty without totals.
  bool conTotales() const { return !totales_.empty(); }
  QStringList totalesPagina(int pagina) const;
  // The running sums (not formatted) at the end of a page, one per total.
  std::vector<double> sumasPagina(int pagina) const;

  // Hides record `registro` and every shown record equal to it in all the
  // columns, comparing their stored values. Pages again. False when no
  // record is left.
  bool ocultar(int registro);

 private:
  QString textoTotal(int total, double suma) const;

  std::shared_ptr<const Listado> listado_;
  std::vector<TotalInforme> totales_;
  QString formatoNormal_;
  std::vector<int> visibles_;
  int filas_ = 1, lineasPorRegistro_ = 1, lineasBlanco_ = 0;
  int registrosPorPagina_ = 1, numPaginas_ = 0, paginaActual_ = 0;
  std::vector<std::vector<double>> sumas_;  // per page, per total
};

// ---- Printing ---------------------------------------------------------------

enum class OpcionImpresion { Todo, PaginaActual, Paginas };
// The pages to print, first and last (a range that selects nothing prints
// nothing): the boxes are read by their leading number, else 0, rounded
// halves to even.
std::pair<int, int> rangoImpresion(OpcionImpresion opcion, int paginaActual, int numPaginas,
                                   const QString& primera, const QString& ultima);

// A text on the sheet.
struct EtiquetaHoja {
  QString texto;
  int x = 0, y = 0;  // top left; for right-anchored ones, x is the right edge
  bool anclaDerecha = false;
  QString fuente = QStringLiteral("Times New Roman");
  double tamano = 9.75;
  bool negrita = true;
  QColor fondo = Qt::white;
  QColor color = Qt::black;
  int alineacion = Izquierda;
  bool fija = false;  // placed by the user: x, y is its top left whatever the anchor
};

// A grid on the sheet.
struct RejillaHoja {
  int izquierda = 0, arriba = 0, alto = 0;
  std::vector<ColumnaHoja> columnas;
  std::vector<QStringList> filas;
  bool enmarcada = false;
  QString fuente = QStringLiteral("Times New Roman");
  double tamano = 8;
  QColor color = Qt::black;
};

// One page of the preview, as shown and as printed.
struct PaginaHoja {
  std::vector<EtiquetaHoja> etiquetas;  // letterhead 0-3, title, date, "Página: ", numbers
  RejillaHoja titulos, pagina, totales;
};

// The page shown: letterhead, title, "Fecha: " with today's date, the page
// numbers, headings, records and running totals.
PaginaHoja componerPagina(const Paginacion& p, const GeometriaHoja& g, const std::vector<ColumnaHoja>& columnas,
                          const Membrete& membrete, const QString& titulo, const QString& fecha);
// Places the "Página: " label and the page numbers by the date line's
// printed width.
int izquierdaFecha(const EtiquetaHoja& fecha, double anchoTexto);

// Draws a page on the printer in twips, and ejects it. Cells go one by
// one (MILIMETRO) or as one padded line per row.
void imprimirPagina(Impresora& imp, const PaginaHoja& pagina, bool milimetro);
// The padded line of a row, cut at the columns' boundaries.
QString lineaRellena(Impresora& imp, const QStringList& celdas, const std::vector<ColumnaHoja>& columnas);

}  // namespace vindaro::informes
