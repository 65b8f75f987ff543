#include "RejillasImportacion.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace vindaro::ui {

namespace {

// A typical text of each column: a column starts wide enough for it and
// for its caption, so a usual result shows whole without resizing.
constexpr std::array<const char*, 8> kMuestras = {"00/00/0000",     "(00)(00)",       "ESP0000000-0000",
                                                  "00000",          "0000",           "(00/CO)(00/SD)",
                                                  "(00:S0)(00:S0)", "Base Datos"};

QTableView* rejilla(ModeloFilasImportacion* modelo, const QString& nombre, QWidget* padre) {
  auto* v = new QTableView(padre);
  v->setObjectName(nombre);
  v->setModel(modelo);
  v->setSelectionBehavior(QAbstractItemView::SelectRows);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  v->verticalHeader()->hide();
  v->verticalHeader()->setDefaultSectionSize(v->fontMetrics().height() + 6);
  const int relleno = 2 * v->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, v) + 12;
  for (int c = 0; c < 8; ++c)
    v->setColumnWidth(c, std::max(v->horizontalHeader()->sectionSizeHint(c),
                                  v->fontMetrics().horizontalAdvance(QString::fromLatin1(kMuestras[static_cast<size_t>(c)])) +
                                      relleno));
  v->horizontalHeader()->setStretchLastSection(true);
  return v;
}

// Widens the columns whose rows hold longer texts than the column shows.
void ajustarColumnas(QTableView* v) {
  for (int c = 0; c < 7; ++c) v->setColumnWidth(c, std::max(v->columnWidth(c), static_cast<const QAbstractItemView*>(v)->sizeHintForColumn(c)));
}

QGroupBox* marco(const QString& titulo, QTableView* vista, QWidget* padre) {
  auto* g = new QGroupBox(titulo, padre);
  auto* l = new QVBoxLayout(g);
  l->addWidget(vista);
  return g;
}

}  // namespace

ModeloFilasImportacion::ModeloFilasImportacion(bool incidencias, QObject* padre)
    : QAbstractTableModel(padre), incidencias_(incidencias) {}

void ModeloFilasImportacion::mostrar(std::vector<FilaImportacion> filas) {
  beginResetModel();
  filas_ = std::move(filas);
  endResetModel();
}

int ModeloFilasImportacion::rowCount(const QModelIndex& padre) const {
  return padre.isValid() ? 0 : static_cast<int>(filas_.size());
}

int ModeloFilasImportacion::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : 8; }

QVariant ModeloFilasImportacion::data(const QModelIndex& indice, int rol) const {
  if (!indice.isValid() || rol != Qt::DisplayRole || indice.row() >= rowCount()) return {};
  return filas_[static_cast<size_t>(indice.row())].celda(indice.column());
}

QVariant ModeloFilasImportacion::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
  if (orientacion != Qt::Horizontal || rol != Qt::DisplayRole) return {};
  static const char* const titulos[] = {"Fecha", "Nº Concurso", "Nº Anilla", "Club", "Socio", "Concurso/Modalidad",
                                        "Series"};
  if (seccion >= 0 && seccion < 7) return QString::fromUtf8(titulos[seccion]);
  if (seccion == 7) return incidencias_ ? QStringLiteral("Motivo") : QStringLiteral("H.Comp.");
  return {};
}

RejillasImportacion::RejillasImportacion(QWidget* padre)
    : QWidget(padre),
      modeloExistentes_(new ModeloFilasImportacion(false, this)),
      modeloIncidencias_(new ModeloFilasImportacion(true, this)) {
  rejillaExistentes_ = rejilla(modeloExistentes_, QStringLiteral("grdPaloExisten"), this);
  rejillaIncidencias_ = rejilla(modeloIncidencias_, QStringLiteral("grdPaloNoExisten"), this);
  auto* l = new QVBoxLayout(this);
  l->setContentsMargins(0, 0, 0, 0);
  l->addWidget(marco(QStringLiteral(" Palomas Existentes"), rejillaExistentes_, this));
  l->addWidget(marco(QStringLiteral(" Incidencias"), rejillaIncidencias_, this));
}

void RejillasImportacion::mostrar(const ResultadoImportacion& resultado) {
  modeloExistentes_->mostrar(resultado.existentes);
  modeloIncidencias_->mostrar(resultado.incidencias);
  ajustarColumnas(rejillaExistentes_);
  ajustarColumnas(rejillaIncidencias_);
}

void RejillasImportacion::vaciar() {
  modeloExistentes_->mostrar({});
  modeloIncidencias_->mostrar({});
}

}  // namespace vindaro::ui
