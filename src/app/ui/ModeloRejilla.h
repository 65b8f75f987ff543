#pragma once
// The one grid model: a table over a vector of typed rows, described by a
// column table kept by each window beside its grid. A column says its
// title, width, alignment, whether it is hidden, the text a row shows in
// it, and where needed a check box or a text colour. The window shows a
// whole set of rows, reads one back, replaces or removes rows, and never
// keeps data in cells. prepararRejilla() sets a QTableView up from it.

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <algorithm>
#include <functional>
#include <iterator>
#include <utility>
#include <vector>

class QTableView;

namespace vindaro::ui {

// What a view needs of a column, whatever the row type.
struct FormaColumna {
  QString titulo;
  // Width in pixels; a column with a sample is at least as wide as the
  // sample and its title. 0 with no sample: the view's default width.
  int ancho = 0;
  QString muestra;
  Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter;
  bool oculta = false;
  // Widened after each showing to the longest text on view also in a view
  // that cuts its texts as on paper (in any other view every column is).
  bool ajustar = false;
  // The title's alignment; none: the view's.
  Qt::Alignment alineacionTitulo{};
};

// A column of a grid of rows of type Fila, written with designated
// initializers: {.titulo = "Club", .ancho = 50, .texto = ...}.
template <class Fila>
struct ColumnaRejilla {
  QString titulo{};
  // As in FormaColumna.
  int ancho = 0;
  QString muestra{};
  Qt::Alignment alineacion = Qt::AlignLeft | Qt::AlignVCenter;
  bool oculta = false;
  bool ajustar = false;
  Qt::Alignment alineacionTitulo{};
  std::function<QString(const Fila&)> texto{};
  // A check column: the box is checked when it returns true.
  std::function<bool(const Fila&)> marcada{};
  // When set, the user may check or uncheck the box: it writes the row.
  std::function<void(Fila&, bool)> marcar{};
  // The text's colour for a row; an invalid colour keeps the view's.
  std::function<QColor(const Fila&)> color{};

  FormaColumna forma() const { return {titulo, ancho, muestra, alineacion, oculta, ajustar, alineacionTitulo}; }
};

// The rows of a plain grid. A grid that looks rows up by key keeps them
// in a store of its own with the same members (filas, reemplazar,
// anadir, quitar; anadirTodas where it takes many rows at once better than
// one by one).
template <class Fila>
class ListaFilas {
 public:
  ListaFilas() = default;
  ListaFilas(std::vector<Fila> filas) : filas_(std::move(filas)) {}  // NOLINT: a grid is its rows
  const std::vector<Fila>& filas() const { return filas_; }
  void reemplazar(int fila, Fila f) { filas_[static_cast<size_t>(fila)] = std::move(f); }
  void anadir(Fila f) { filas_.push_back(std::move(f)); }
  // Rows at the end, in their order; an empty store takes them as they are.
  void anadirTodas(std::vector<Fila> filas) {
    if (filas_.empty())
      filas_ = std::move(filas);
    else
      filas_.insert(filas_.end(), std::make_move_iterator(filas.begin()), std::make_move_iterator(filas.end()));
  }
  void quitar(int fila) { filas_.erase(filas_.begin() + fila); }

 private:
  std::vector<Fila> filas_;
};

// The part of the model that does not depend on the row type.
class ModeloTabla : public QAbstractTableModel {
  Q_OBJECT
 public:
  using QAbstractTableModel::QAbstractTableModel;

  const std::vector<FormaColumna>& formas() const { return formas_; }
  // Shows one blank row while there is no row, as the form's grids did;
  // the blank row is no row of data.
  void ponerFilaEnBlanco(bool si);
  // The rows of data.
  virtual int cuantasFilas() const = 0;
  bool hayFila(int i) const { return i >= 0 && i < cuantasFilas(); }
  int rowCount(const QModelIndex& padre = {}) const override;
  int columnCount(const QModelIndex& padre = {}) const override;
  QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;
  QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;
  Qt::ItemFlags flags(const QModelIndex& i) const override;
  bool setData(const QModelIndex& i, const QVariant& valor, int rol = Qt::EditRole) override;

 signals:
  // The column table was replaced (a grid whose columns follow its data):
  // the views set their columns up again.
  void columnasCambiadas();

 protected:
  void ponerFormas(std::vector<FormaColumna> formas);
  virtual QString texto(int fila, int columna) const = 0;
  // -1 no check box in the cell, else 0 or 1.
  virtual int marca(int fila, int columna) const = 0;
  virtual bool marcable(int columna) const = 0;
  virtual void marcar(int fila, int columna, bool si) = 0;
  virtual QColor color(int fila, int columna) const = 0;
  bool filaEnBlanco() const { return filaEnBlanco_; }

 private:
  std::vector<FormaColumna> formas_;
  bool filaEnBlanco_ = false;
};

template <class Fila, class Filas = ListaFilas<Fila>>
class ModeloRejilla : public ModeloTabla {
 public:
  using Columnas = std::vector<ColumnaRejilla<Fila>>;

  explicit ModeloRejilla(Columnas columnas = {}, QObject* padre = nullptr) : ModeloTabla(padre) {
    ponerColumnas(std::move(columnas));
  }

  // Replaces the column table (the rows stay).
  void ponerColumnas(Columnas columnas) {
    beginResetModel();
    columnas_ = std::move(columnas);
    std::vector<FormaColumna> formas;
    formas.reserve(columnas_.size());
    for (const auto& c : columnas_) formas.push_back(c.forma());
    ponerFormas(std::move(formas));
    endResetModel();
    emit columnasCambiadas();
  }
  const Columnas& tablaDeColumnas() const { return columnas_; }

  // Shows these rows instead of the ones shown.
  void mostrar(Filas filas) {
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
  }
  void vaciar() { mostrar(Filas()); }
  // The same rows changed in place (as many, in the same order): the
  // views keep their place and selection.
  void renovar(Filas filas) {
    if (static_cast<int>(filas.filas().size()) != cuantasFilas()) return mostrar(std::move(filas));
    filas_ = std::move(filas);
    if (cuantasFilas() > 0 && columnCount() > 0) emit dataChanged(index(0, 0), index(cuantasFilas() - 1, columnCount() - 1));
  }

  const std::vector<Fila>& filas() const { return filas_.filas(); }
  // The rows' store, for a grid that looks them up by key.
  const Filas& almacen() const { return filas_; }
  // A store that reads its rows a page at a time (cuantas, fila) hands
  // them out one by one; it is shown, never written through the grid.
  static constexpr bool kPaginado = requires(const Filas& f) {
    f.fila(0);
    f.cuantas();
  };
  const Fila& fila(int i) const {
    if constexpr (kPaginado) return filas_.fila(i);
    else return filas()[static_cast<size_t>(i)];
  }
  int cuantasFilas() const override {
    if constexpr (kPaginado) return filas_.cuantas();
    else return static_cast<int>(filas_.filas().size());
  }

  // Writes `f` over row `i`.
  void reemplazar(int i, Fila f) {
    if (!hayFila(i)) return;
    if constexpr (requires { filas_.reemplazar(i, std::move(f)); }) filas_.reemplazar(i, std::move(f));
    else return;
    if (columnCount() > 0) emit dataChanged(index(i, 0), index(i, columnCount() - 1));
  }
  // Adds a row at the end; returns its row.
  int anadir(Fila f) {
    const int n = cuantasFilas();
    if (n == 0 && filaEnBlanco()) {  // the blank row becomes the first
      filas_.anadir(std::move(f));
      if (columnCount() > 0) emit dataChanged(index(0, 0), index(0, columnCount() - 1));
      return 0;
    }
    beginInsertRows({}, n, n);
    filas_.anadir(std::move(f));
    endInsertRows();
    return n;
  }
  // Adds rows at the end, in their order, told to the views as one insert
  // (the blank row, as with anadir, becomes the first of them): a view
  // lays itself out once for the lot, not once a row.
  void anadirFilas(std::vector<Fila> filas) {
    if (filas.empty()) return;
    auto resto = filas.begin();
    if (cuantasFilas() == 0 && filaEnBlanco()) anadir(std::move(*resto++));
    if (resto == filas.end()) return;
    const int n = cuantasFilas();
    beginInsertRows({}, n, n + static_cast<int>(filas.end() - resto) - 1);
    if constexpr (requires { filas_.anadirTodas(std::move(filas)); }) {
      if (resto != filas.begin()) filas.erase(filas.begin(), resto);
      filas_.anadirTodas(std::move(filas));
    } else {
      for (; resto != filas.end(); ++resto) filas_.anadir(std::move(*resto));
    }
    endInsertRows();
  }
  // Removes `cuantas` rows from row `primera` (those that exist).
  void quitar(int primera, int cuantas = 1) {
    if (!hayFila(primera) || cuantas <= 0) return;
    const int ultima = std::min(cuantasFilas(), primera + cuantas) - 1;
    if (filaEnBlanco() && primera == 0 && ultima == cuantasFilas() - 1) {  // all go: the blank row stays
      beginResetModel();
      for (int i = ultima; i >= primera; --i) filas_.quitar(i);
      endResetModel();
      return;
    }
    beginRemoveRows({}, primera, ultima);
    for (int i = ultima; i >= primera; --i) filas_.quitar(i);
    endRemoveRows();
  }

 protected:
  // The rows themselves, for a grid whose own store changes several at
  // once inside its own reset.
  Filas& almacenPropio() { return filas_; }

  // The base asks only for rows of data.
  QString texto(int i, int c) const override {
    const auto& col = columnas_[static_cast<size_t>(c)];
    return col.texto ? col.texto(fila(i)) : QString();
  }
  int marca(int i, int c) const override {
    const auto& col = columnas_[static_cast<size_t>(c)];
    return col.marcada ? int(col.marcada(fila(i))) : -1;
  }
  bool marcable(int c) const override { return bool(columnas_[static_cast<size_t>(c)].marcar); }
  void marcar(int i, int c, bool si) override {
    Fila f = fila(i);
    columnas_[static_cast<size_t>(c)].marcar(f, si);
    reemplazar(i, std::move(f));
  }
  QColor color(int i, int c) const override {
    const auto& col = columnas_[static_cast<size_t>(c)];
    return col.color ? col.color(fila(i)) : QColor();
  }

 private:
  Columnas columnas_;
  Filas filas_;
};

// How a grid's rows are selected.
enum class Seleccion { Filas, Celdas };

// Sets a view up over a grid model: the model, the headings, the widths,
// alignment and hidden columns of its column table (again whenever the
// table is replaced; columns are widened to their texts after each
// showing), one
// row or one cell selected at a time, no editing but the check boxes the
// table allows, rows of one height, and Tab leaves the grid instead of
// walking its cells.
void prepararRejilla(QTableView* vista, ModeloTabla* modelo, Seleccion seleccion = Seleccion::Filas);

}  // namespace vindaro::ui
