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
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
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

// Memory for a listing's cells that grows without moving what it holds:
// a first block from the heap, doubled while small; past that, blocks of
// 2 MB taken straight from the system, in huge pages where it gives them
// (a large listing read after other work would otherwise fault in every
// fresh 4 KB page of what it keeps).
namespace detalle {
inline constexpr int kBitsBloque = 21;  // 2 MB blocks
inline constexpr size_t kBloque = size_t(1) << kBitsBloque;
inline constexpr size_t kBloquePequeno = size_t(64) << 10;  // the first block's last size on the heap
void* bloqueGrande();
// A block given back before and kept, or null when none is kept.
void* bloqueGuardado();
void soltarBloqueGrande(void* b);

template <class T>
class Troceado {
 public:
  static constexpr int kDesplazamiento = kBitsBloque - (sizeof(T) == 8 ? 3 : sizeof(T) == 4 ? 2 : sizeof(T) == 2 ? 1 : 0);
  static constexpr size_t kPorBloque = size_t(1) << kDesplazamiento;
  static_assert(sizeof(T) * kPorBloque == kBloque);

  Troceado() = default;
  Troceado(Troceado&& o) noexcept { *this = std::move(o); }
  Troceado& operator=(Troceado&& o) noexcept {
    if (this != &o) {
      soltar();
      bloques_ = std::move(o.bloques_);
      n_ = o.n_;
      capacidad_ = o.capacidad_;
      o.bloques_.clear();
      o.n_ = o.capacidad_ = 0;
    }
    return *this;
  }
  Troceado(const Troceado&) = delete;
  Troceado& operator=(const Troceado&) = delete;
  ~Troceado() { soltar(); }

  size_t size() const { return n_; }
  const T& operator[](size_t i) const { return bloques_[i >> kDesplazamiento][i & (kPorBloque - 1)]; }
  void push_back(T v) {
    if (n_ == capacidad_) crecer(n_ + 1);
    bloques_.back()[n_ & (kPorBloque - 1)] = v;
    ++n_;
  }
  // Room for `k` (at most kPorBloque) elements in one piece, at the end;
  // where it starts.
  size_t reservarSeguidos(size_t k) {
    size_t inicio = n_;
    // Not in this block: the next one starts at its beginning.
    if ((n_ & (kPorBloque - 1)) + k > kPorBloque) inicio = (n_ | (kPorBloque - 1)) + 1;
    if (inicio + k > capacidad_) crecer(inicio + k);
    n_ = inicio + k;
    return inicio;
  }
  T* en(size_t i) { return &bloques_[i >> kDesplazamiento][i & (kPorBloque - 1)]; }

 private:
  // Room up to `hasta` elements.
  void crecer(size_t hasta) {
    const size_t bloque = (hasta - 1) >> kDesplazamiento;
    if (bloque == 0) {
      // The first block: a kept one when there is one, else on the heap
      // while small, then a whole one.
      if (capacidad_ == 0)
        if (T* guardado = static_cast<T*>(bloqueGuardado())) {
          bloques_.push_back(guardado);
          capacidad_ = kPorBloque;
          return;
        }
      size_t nueva = std::max<size_t>(capacidad_ * 2, 4096 / sizeof(T));
      while (nueva < hasta) nueva *= 2;
      if (nueva * sizeof(T) <= kBloquePequeno) {
        T* b = static_cast<T*>(std::realloc(bloques_.empty() ? nullptr : bloques_[0], nueva * sizeof(T)));
        if (!b) throw std::bad_alloc();
        if (bloques_.empty()) bloques_.push_back(b); else bloques_[0] = b;
        capacidad_ = nueva;
        return;
      }
      T* b = static_cast<T*>(bloqueGrande());
      if (!bloques_.empty()) {
        std::memcpy(b, bloques_[0], n_ * sizeof(T));
        std::free(bloques_[0]);
        bloques_[0] = b;
      } else {
        bloques_.push_back(b);
      }
      capacidad_ = kPorBloque;
      return;
    }
    // Past the first block: the first one whole, then whole ones after it.
    if (capacidad_ < kPorBloque) crecer(kPorBloque);
    while (bloques_.size() <= bloque) bloques_.push_back(static_cast<T*>(bloqueGrande()));
    capacidad_ = bloques_.size() * kPorBloque;
  }
  void soltar() {
    for (size_t b = 0; b < bloques_.size(); ++b) {
      if (b == 0 && capacidad_ < kPorBloque)
        std::free(bloques_[0]);
      else
        soltarBloqueGrande(bloques_[b]);
    }
    bloques_.clear();
  }

  std::vector<T*> bloques_;
  size_t n_ = 0, capacidad_ = 0;
};
}  // namespace detalle

// The rows of a listing, read once: each cell's stored kind and its value
// side by side in flat arrays, the texts' UTF-8 bytes in one shared buffer,
// so that reading a row makes no object of its own. A cell's QVariant (a
// whole number, a real, a text or null, as the driver reads it) is made
// only when asked, for the cells a page shows.
class FilasListado {
 public:
  enum class Clase : quint8 { Nulo, Entero, Real, Texto };

  // One row: its cells by their place.
  class Fila {
   public:
    Fila(const FilasListado& filas, size_t fila) : filas_(&filas), fila_(fila) {}
    size_t size() const { return filas_->columnas(); }
    QVariant operator[](size_t columna) const { return filas_->valor(fila_, columna); }

   private:
    const FilasListado* filas_;
    size_t fila_;
  };
  class Iterador {
   public:
    Iterador(const FilasListado& filas, size_t fila) : filas_(&filas), fila_(fila) {}
    Fila operator*() const { return Fila(*filas_, fila_); }
    Iterador& operator++() {
      ++fila_;
      return *this;
    }
    bool operator!=(const Iterador& o) const { return fila_ != o.fila_; }
    bool operator==(const Iterador& o) const { return fila_ == o.fila_; }

   private:
    const FilasListado* filas_;
    size_t fila_;
  };

  explicit FilasListado(size_t columnas = 0) : columnas_(columnas) {}

  size_t size() const { return filas_; }
  bool empty() const { return filas_ == 0; }
  size_t columnas() const { return columnas_; }
  Fila operator[](size_t fila) const { return Fila(*this, fila); }
  Fila back() const { return Fila(*this, filas_ - 1); }
  Iterador begin() const { return Iterador(*this, 0); }
  Iterador end() const { return Iterador(*this, filas_); }

  Clase clase(size_t fila, size_t columna) const { return static_cast<Clase>(clases_[celda(fila, columna)]); }
  qint64 entero(size_t fila, size_t columna) const { return valores_[celda(fila, columna)]; }
  double real(size_t fila, size_t columna) const;
  // A text's bytes (empty, never null, for an empty text).
  QByteArrayView utf8(size_t fila, size_t columna) const;
  // The cell as a QVariant.
  QVariant valor(size_t fila, size_t columna) const;

  // Filling, cell by cell in row order: a row starts with nuevaFila().
  void nuevaFila() { ++filas_; }
  void ponerNulo();
  void ponerEntero(qint64 v);
  void ponerReal(double v);
  void ponerTexto(QByteArrayView utf8);

 private:
  size_t celda(size_t fila, size_t columna) const { return fila * columnas_ + columna; }
  static constexpr int kBitsLargo = detalle::kBitsBloque + 1;
  static constexpr qint64 kLargoAparte = (qint64(1) << kBitsLargo) - 1;

  size_t columnas_ = 0, filas_ = 0;
  detalle::Troceado<quint8> clases_;
  // A whole number, a real's bits, or a text's place in `textos_` (above
  // kBitsLargo bits) and length (below); a text longer than a block
  // stands apart in `largos_`, its index in place of the place and all
  // ones for the length.
  detalle::Troceado<qint64> valores_;
  detalle::Troceado<char> textos_;
  std::vector<QByteArray> largos_;
};

struct Listado {
  std::vector<ColumnaListado> columnas;
  FilasListado filas;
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
  int registros() const { return static_cast<int>(todos_ ? listado_->filas.size() : visibles_.size()); }
  bool vacio() const { return registros() == 0; }

  // Cuts the rows shown into pages of a grid of `filas` rows, a record
  // taking `lineasPorRegistro` lines of which the last `lineasBlanco` are
  // blank; a grid too short for one record still takes one. Shows page 1;
  // the running totals are added up as far as the pages asked for.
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
  // The records shown: every one until one is hidden, then those listed.
  bool todos_ = true;
  std::vector<int> visibles_;
  int visible(int i) const { return todos_ ? i : visibles_[static_cast<size_t>(i)]; }
  int filas_ = 1, lineasPorRegistro_ = 1, lineasBlanco_ = 0;
  int registrosPorPagina_ = 1, numPaginas_ = 0, paginaActual_ = 0;
  // The running sums at the end of each page, per total, added page by
  // page as far as a page asked for: showing page 1 does not wait for the
  // sums of every page.
  const std::vector<double>* sumasHasta(int pagina) const;
  mutable std::vector<std::vector<double>> sumas_;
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
