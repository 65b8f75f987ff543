/*
 * Implements the grid model's type-independent part and the setup of a table view over it.
 * ModeloTabla answers the view's queries through the virtual texto, marca, marcable, marcar and
 * color of the typed subclass, and it can add one blank row while there are no data rows.
 * prepararRejilla attaches the view and sets widths from the column table. Its connections to the
 * model's signals redo the columns when the table is replaced and widen them after each reset,
 * insert or data change.
 */
#include "app/ui/ModeloRejilla.h"

#include <QAbstractItemView>
#include <QBrush>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <algorithm>

namespace vindaro::ui {

void ModeloTabla::ponerFormas(std::vector<FormaColumna> formas) { formas_ = std::move(formas); }

// The flag changes rowCount, so it is set inside a reset for the views to ask again.
void ModeloTabla::ponerFilaEnBlanco(bool si) {
  beginResetModel();
  filaEnBlanco_ = si;
  endResetModel();
}

int ModeloTabla::rowCount(const QModelIndex& padre) const {
  if (padre.isValid()) return 0;
  const int n = cuantasFilas();
  // With no data rows and the blank row on, this gives 1. With 3 data rows it gives 3, whatever
  // the flag.
  return n == 0 && filaEnBlanco_ ? 1 : n;
}

int ModeloTabla::columnCount(const QModelIndex& padre) const {
  return padre.isValid() ? 0 : static_cast<int>(formas_.size());
}

QVariant ModeloTabla::headerData(int seccion, Qt::Orientation o, int rol) const {
  // Only horizontal headings inside the column table come from it. Anything else falls back to the
  // base class.
  if (o != Qt::Horizontal || seccion < 0 || seccion >= columnCount()) return QAbstractTableModel::headerData(seccion, o, rol);
  const FormaColumna& f = formas_[static_cast<size_t>(seccion)];
  if (rol == Qt::DisplayRole) return f.titulo;
  // The default empty alignment gives no value, so the view keeps its own heading alignment.
  if (rol == Qt::TextAlignmentRole && f.alineacionTitulo) return QVariant::fromValue(f.alineacionTitulo);
  return {};
}

QVariant ModeloTabla::data(const QModelIndex& i, int rol) const {
  if (!i.isValid() || i.column() >= columnCount()) return {};
  // A valid index that is not a data row can only be the blank row, at row 0 with no data.
  if (!hayFila(i.row())) {  // the blank row
    if (rol == Qt::TextAlignmentRole) return QVariant::fromValue(formas_[static_cast<size_t>(i.column())].alineacion);
    // The subclass's virtuals are never called here because they would index a row that does not
    // exist. The blank row gets only empty text and the column's alignment.
    return rol == Qt::DisplayRole && i.row() < rowCount() ? QVariant(QString()) : QVariant();
  }
  switch (rol) {
    case Qt::DisplayRole:
      return texto(i.row(), i.column());
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(formas_[static_cast<size_t>(i.column())].alineacion);
    case Qt::CheckStateRole: {
      const int m = marca(i.row(), i.column());
      if (m < 0) return {};
      // A cell answering -1 has no check state at all, so the view draws no box there.
      return m ? Qt::Checked : Qt::Unchecked;
    }
    case Qt::ForegroundRole: {
      const QColor c = color(i.row(), i.column());
      return c.isValid() ? QVariant(QBrush(c)) : QVariant();
    }
    default:
      return {};
  }
}

Qt::ItemFlags ModeloTabla::flags(const QModelIndex& i) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(i);
  // Only data rows in columns with a marcar function get a check box. The blank row never does.
  if (i.isValid() && hayFila(i.row()) && i.column() < columnCount() && marcable(i.column()))
    f |= Qt::ItemIsUserCheckable;
  return f;
}

bool ModeloTabla::setData(const QModelIndex& i, const QVariant& valor, int rol) {
  // Check states are the only writes accepted. With the view's NoEditTriggers, the check box is
  // the only thing a user can change.
  if (rol != Qt::CheckStateRole || !i.isValid() || !hayFila(i.row()) || i.column() >= columnCount() ||
      !marcable(i.column()))
    return false;
  // The subclass copies the row, applies the check and writes it back through reemplazar, which
  // emits dataChanged.
  marcar(i.row(), i.column(), valor.value<Qt::CheckState>() == Qt::Checked);
  return true;
}

namespace {

void ponerColumnas(QTableView* v, const ModeloTabla* m) {
  // Padding added to every measured text: twice the focus frame's horizontal margin plus 12
  // pixels.
  const int relleno = 2 * v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 12;
  const QFontMetrics fm = v->fontMetrics();
  const QFontMetrics fmTitulo = v->horizontalHeader()->fontMetrics();
  const auto& formas = m->formas();
  for (int c = 0; c < static_cast<int>(formas.size()); ++c) {
    const FormaColumna& f = formas[static_cast<size_t>(c)];
    v->setColumnHidden(c, f.oculta);
    int ancho = f.ancho;
    if (!f.muestra.isEmpty())
      ancho = std::max({ancho, fm.horizontalAdvance(f.muestra) + relleno, fm.horizontalAdvance(f.titulo) + relleno});
    // Every heading shows whole, each of its lines, also over a column of
    // the view's default width.
    if (v->horizontalHeader()->isVisibleTo(v) && !f.titulo.isEmpty()) {
      // A heading column with no width starts from the default section size, so a short title
      // never narrows it below that.
      if (ancho <= 0) ancho = v->horizontalHeader()->defaultSectionSize();
      for (const QString& linea : f.titulo.split(u'\n'))
        ancho = std::max(ancho, fmTitulo.horizontalAdvance(linea) + relleno);
    }
    // A width still 0 has no sample and no visible heading, and the view's width stays.
    if (ancho > 0) v->setColumnWidth(c, ancho);
  }
}

// Every column is widened to the longest text on view, so that no text
// shows cut ("Hem..."); a view that cuts its texts as on paper (no
// elision) widens only the columns marked to fit.
void ajustarColumnas(QTableView* v, const ModeloTabla* m) {
  const auto& formas = m->formas();
  // A view with ElideNone widens only the columns marked ajustar.
  const bool todas = v->textElideMode() != Qt::ElideNone;
  for (int c = 0; c < static_cast<int>(formas.size()); ++c)
    if ((todas || formas[static_cast<size_t>(c)].ajustar) && !formas[static_cast<size_t>(c)].oculta)
      v->setColumnWidth(c, std::max(v->columnWidth(c), static_cast<const QAbstractItemView*>(v)->sizeHintForColumn(c)));
}

}  // namespace

void prepararRejilla(QTableView* vista, ModeloTabla* modelo, Seleccion seleccion) {
  vista->setModel(modelo);
  vista->setEditTriggers(QAbstractItemView::NoEditTriggers);
  vista->setSelectionBehavior(seleccion == Seleccion::Filas ? QAbstractItemView::SelectRows
                                                            : QAbstractItemView::SelectItems);
  vista->setSelectionMode(QAbstractItemView::SingleSelection);
  // Tab moves the focus out of the grid instead of from cell to cell.
  vista->setTabKeyNavigation(false);
  vista->verticalHeader()->hide();
  // Rows of one height: the view lays out any number of them at once.
  vista->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Fixed row height: the font's height plus 6 pixels.
  vista->verticalHeader()->setDefaultSectionSize(vista->fontMetrics().height() + 6);
  vista->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  // The columns are set up once now, and the connections below keep them in step.
  ponerColumnas(vista, modelo);
  // Both connections end with the view.
  QObject::connect(modelo, &ModeloTabla::columnasCambiadas, vista, [vista, modelo] {
    // A replaced column table first resets each width, then widens the columns to the texts shown.
    ponerColumnas(vista, modelo);
    ajustarColumnas(vista, modelo);
  });
  const auto ajustar = [vista, modelo] { ajustarColumnas(vista, modelo); };
  // After a reset, insert or data change, columns are only widened, never narrowed.
  QObject::connect(modelo, &QAbstractItemModel::modelReset, vista, ajustar);
  QObject::connect(modelo, &QAbstractItemModel::rowsInserted, vista, ajustar);
  QObject::connect(modelo, &QAbstractItemModel::dataChanged, vista, ajustar);
}

}  // namespace vindaro::ui
