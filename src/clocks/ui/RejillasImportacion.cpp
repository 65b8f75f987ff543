/*
 * Builds the two read-only result grids of an import and passes results into them. Each grid has
 * its own ModeloFilasImportacion over the same column table, and the two tables differ only in the
 * last caption. mostrar() and vaciar() forward straight to both models. rejilla() creates each
 * view, marco() wraps it in a titled group box, and the two boxes are stacked with no outer
 * margins.
 */
#include "RejillasImportacion.h"

#include <QGroupBox>
#include <QHeaderView>
#include <QTableView>
#include <QVBoxLayout>

namespace vindaro::ui {

namespace {

// Eight columns; the last is the check time of a staged pigeon or the
// reason of an incident. Each column starts wide enough for a typical
// text and its caption, so a usual result shows whole without resizing,
// and widens to longer texts when a result is shown.
std::vector<ColumnaRejilla<FilaImportacion>> columnas(bool incidencias) {
  using F = FilaImportacion;
  // Each column has a caption, a sample text used to size it and a getter on FilaImportacion. The
  // first seven set ajustar; the eighth does not, and its view stretches it instead.
  return {
      {.titulo = QStringLiteral("Fecha"), .muestra = QStringLiteral("00/00/0000"), .ajustar = true,
       .texto = [](const F& f) { return f.Fecha; }},
      {.titulo = QStringLiteral("Nº Concurso"), .muestra = QStringLiteral("(00)(00)"), .ajustar = true,
       .texto = [](const F& f) { return f.NConcurso; }},
      {.titulo = QStringLiteral("Nº Anilla"), .muestra = QStringLiteral("ESP0000000-0000"), .ajustar = true,
       .texto = [](const F& f) { return f.NAnilla; }},
      {.titulo = QStringLiteral("Club"), .muestra = QStringLiteral("00000"), .ajustar = true,
       .texto = [](const F& f) { return f.Club; }},
      {.titulo = QStringLiteral("Socio"), .muestra = QStringLiteral("0000"), .ajustar = true,
       .texto = [](const F& f) { return f.Socio; }},
      {.titulo = QStringLiteral("Concurso/Modalidad"), .muestra = QStringLiteral("(00/CO)(00/SD)"), .ajustar = true,
       .texto = [](const F& f) { return f.Modalidad; }},
      {.titulo = QStringLiteral("Series"), .muestra = QStringLiteral("(00:S0)(00:S0)"), .ajustar = true,
       .texto = [](const F& f) { return f.Series; }},
      {.titulo = incidencias ? QStringLiteral("Motivo") : QStringLiteral("H.Comp."),
       .muestra = QStringLiteral("Base Datos"), .texto = [](const F& f) { return f.Ultima; }},
  };
}

// prepararRejilla attaches the model. Extended selection allows ranges of rows with Shift and
// Ctrl.
QTableView* rejilla(ModeloFilasImportacion* modelo, const QString& nombre, QWidget* padre) {
  auto* v = new QTableView(padre);
  v->setObjectName(nombre);
  prepararRejilla(v, modelo);
  v->setSelectionMode(QAbstractItemView::ExtendedSelection);
  v->horizontalHeader()->setStretchLastSection(true);
  return v;
}

QGroupBox* marco(const QString& titulo, QTableView* vista, QWidget* padre) {
  auto* g = new QGroupBox(titulo, padre);
  auto* l = new QVBoxLayout(g);
  l->addWidget(vista);
  return g;
}

}  // namespace

// Both models are created in the initializer list as children of this widget, so the views built
// in the body can attach to them.
RejillasImportacion::RejillasImportacion(QWidget* padre)
    : QWidget(padre),
      modeloExistentes_(new ModeloFilasImportacion(columnas(false), this)),
      modeloIncidencias_(new ModeloFilasImportacion(columnas(true), this)) {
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
}

void RejillasImportacion::vaciar() {
  modeloExistentes_->vaciar();
  modeloIncidencias_->vaciar();
}

}  // namespace vindaro::ui
