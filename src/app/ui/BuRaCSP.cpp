/*
 * A modal dialog that lets the user pick a club, then a member of that club, then one of that
 * member's pigeons from lists, filling four boxes (club, member, ring, year) as it goes. The grid
 * holds one list at a time: `paso_` says which step it serves, and `opciones_` holds the rows
 * behind it. Enter on an empty box fills the grid through `listar`, and Enter on a grid row
 * (`introRejilla`) writes that row's text into the box and its code into `clubElegido_` or
 * `socioElegido_`. Those two labels, not the typed text, key the next query and the final
 * selection built in `aceptar`.
 */
#include "app/ui/BuRaCSP.h"

#include "app/ui/Mensajes.h"
#include "app/ui/Validar.h"
#include "app/ui/Guardia.h"
#include "app/ui/Teclas.h"
#include "app/comun/Constantes.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTableView>

namespace vindaro {

namespace {

// Texts for the hint panel, switched both when a list step advances and when a box takes the
// focus.
const QString kPromptClub = QStringLiteral("Seleccione el CLUB");
const QString kPromptSocio = QStringLiteral("Seleccione el SOCIO");
const QString kPromptPaloma = QStringLiteral("Seleccione la PALOMA");

// Limits what is typed without cutting a longer name the window puts in.
void limitarTecleo(QLineEdit* caja, int largo) {
  // The validator is parented to the box, so Qt deletes it along with the box; the club box gets
  // 50 characters and the member box 15.
  caja->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,%1}").arg(largo)), caja));
}

// Sunken framed label used for the hint line, the code heading and the two chosen-code fields.
QLabel* panel(const QString& texto, QWidget* padre) {
  auto* l = new QLabel(texto, padre);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return l;
}

}  // namespace

// The dialog lives on the stack for one run. Because `reject` is overridden, `exec` only returns
// Rejected through Cancel. Typing a club name and pressing Enter moves the focus on without
// setting a code, so an accept after that yields nothing here.
std::optional<SeleccionClubSocioPaloma> buscarClubSocioPaloma(QWidget* padre, const QSqlDatabase& db) {
  BuRaCSP dialogo(db, padre);
  if (dialogo.exec() != QDialog::Accepted) return std::nullopt;
  const SeleccionClubSocioPaloma s = dialogo.seleccion();
  if (s.gCodigoClub.isEmpty() || s.gCodigoSocio.isEmpty()) return std::nullopt;
  return s;
}

BuRaCSP::BuRaCSP(const QSqlDatabase& db, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      db_(db) {
  setObjectName(QStringLiteral("BuRaCSP"));
  setWindowTitle(QStringLiteral("Búsqueda Rápida Club-Socio-Paloma"));
  // 8820 × 5490 twips.
  setFixedSize(588, 366);
  ui::CentrarFormulario(this);

  indicacion_ = panel(kPromptClub, this);
  indicacion_->setObjectName(QStringLiteral("SSPanel1_0"));
  indicacion_->setGeometry(5, 5, 481, 19);
  cabeceraCodigo_ = panel(QStringLiteral("Código"), this);
  cabeceraCodigo_->setObjectName(QStringLiteral("SSPanel1_1"));
  cabeceraCodigo_->setGeometry(486, 5, 93, 19);

  // Two columns: the text shown in a box and the code kept in the chosen-code labels.
  modelo_ = new QStandardItemModel(0, 2, this);
  rejilla_ = new QTableView(this);
  rejilla_->setObjectName(QStringLiteral("Grid1"));
  rejilla_->setModel(modelo_);
  rejilla_->setGeometry(5, 24, 574, 277);
  rejilla_->horizontalHeader()->hide();
  rejilla_->verticalHeader()->hide();
  rejilla_->verticalHeader()->setDefaultSectionSize(18);
  rejilla_->setSelectionBehavior(QAbstractItemView::SelectRows);
  rejilla_->setSelectionMode(QAbstractItemView::SingleSelection);
  rejilla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Tab moves the focus out of the grid instead of between its cells.
  rejilla_->setTabKeyNavigation(false);
  // Each column is 2 pixels narrower than the header panel above it (479 and 91), so they line up.
  rejilla_->setColumnWidth(0, indicacion_->width() - 2);
  rejilla_->setColumnWidth(1, cabeceraCodigo_->width() - 2);

  cajaClub_ = new QLineEdit(this);
  cajaClub_->setObjectName(QStringLiteral("Text1_0"));
  cajaClub_->setGeometry(5, 308, 230, 22);
  limitarTecleo(cajaClub_, 50);
  cajaSocio_ = new QLineEdit(this);
  cajaSocio_->setObjectName(QStringLiteral("Text1_1"));
  cajaSocio_->setGeometry(240, 308, 200, 22);
  limitarTecleo(cajaSocio_, 15);
  cajaAnilla_ = new QLineEdit(this);
  cajaAnilla_->setObjectName(QStringLiteral("MaskEdBox1_0"));
  cajaAnilla_->setGeometry(445, 308, 90, 22);
  // Ten characters, the same width the ring is padded to in `intro` and `introRejilla`.
  cajaAnilla_->setMaxLength(10);
  cajaAnio_ = new QLineEdit(this);
  cajaAnio_->setObjectName(QStringLiteral("MaskEdBox1_1"));
  cajaAnio_->setGeometry(540, 308, 44, 22);
  cajaAnio_->setMaxLength(4);
  // Spaces are allowed because a chosen year is right-justified with spaces to four characters.
  cajaAnio_->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9 ]{0,4}")), cajaAnio_));

  // These labels start empty and receive only codes taken from a grid row.
  clubElegido_ = panel(QString(), this);
  clubElegido_->setObjectName(QStringLiteral("Label1_0"));
  clubElegido_->setGeometry(5, 336, 80, 22);
  socioElegido_ = panel(QString(), this);
  socioElegido_->setObjectName(QStringLiteral("Label1_1"));
  socioElegido_->setGeometry(240, 336, 60, 22);

  aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  aceptar_->setObjectName(QStringLiteral("Command3d1_1"));
  aceptar_->setGeometry(410, 334, 85, 26);
  cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
  cancelar_->setObjectName(QStringLiteral("Command3d1_0"));
  cancelar_->setGeometry(499, 334, 85, 26);
  connect(aceptar_, &QPushButton::clicked, this, &BuRaCSP::aceptar);
  connect(cancelar_, &QPushButton::clicked, this, &BuRaCSP::cancelar);

  // Enter takes the line or moves on; Esc goes back one box (the club box
  // and the list stay).
  alPulsar(rejilla_, Qt::Key_Return, [this] { introRejilla(); });
  alPulsar(rejilla_, Qt::Key_Escape, [] {});
  QWidget* const cajas[] = {cajaClub_, cajaSocio_, cajaAnilla_, cajaAnio_};
  for (size_t i = 0; i < std::size(cajas); ++i) {
    QWidget* caja = cajas[i];
    // The club box's predecessor is itself, so Esc there keeps the focus in place.
    QWidget* anterior = i > 0 ? cajas[i - 1] : caja;
    alPulsar(caja, Qt::Key_Return, [this, caja] { intro(caja); });
    alPulsar(caja, Qt::Key_Escape, [anterior] { anterior->setFocus(); });
    // Lets `eventFilter` retitle the hint line when any of the four boxes takes the focus.
    caja->installEventFilter(this);
  }
}

void BuRaCSP::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The club box is still empty on the first show, so this lists every club and puts the focus on
  // the grid.
  intro(cajaClub_);
}

void BuRaCSP::listar(Paso paso, std::vector<OpcionBusqueda> opciones) {
  opciones_ = std::move(opciones);
  // Clearing first ensures no cell from the previous list survives; otherwise an empty new list
  // would leave old text in row 0.
  modelo_->setRowCount(0);
  // An empty list keeps one blank row.
  modelo_->setRowCount(std::max<int>(1, static_cast<int>(opciones_.size())));
  for (int f = 0; f < static_cast<int>(opciones_.size()); ++f) {
    modelo_->setItem(f, 0, new QStandardItem(opciones_[f].texto));
    modelo_->setItem(f, 1, new QStandardItem(opciones_[f].codigo));
  }
  // Tells `introRejilla` which box and label the chosen row fills.
  paso_ = paso;
  rejilla_->selectionModel()->setCurrentIndex(modelo_->index(0, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  rejilla_->setFocus();
}

void BuRaCSP::listarClubes() {
  ui::protegido(this, [&] { listar(Paso::Club, clubesPorNombre(db_)); });
}

void BuRaCSP::listarSocios() {
  // Members are looked up by the code held in the label, not by the club name typed in the box.
  ui::protegido(this, [&] { listar(Paso::Socio, sociosDeClub(db_, clubElegido_->text())); });
}

void BuRaCSP::listarPalomas() {
  // Pigeons are keyed by the club and member codes from the two labels.
  ui::protegido(this, [&] { listar(Paso::Paloma, palomasParaBusqueda(db_, {clubElegido_->text(), socioElegido_->text()})); });
}

// Enter in a box: an empty club or member box lists its choices, an empty
// ring box the member's pigeons; otherwise the focus moves on, and ring
// and year together accept.
void BuRaCSP::intro(QWidget* caja) {
  if (caja == cajaClub_) {
    if (cajaClub_->text().trimmed().isEmpty()) {
      listarClubes();
    } else {
      cajaSocio_->setFocus();
    }
  } else if (caja == cajaSocio_) {
    if (cajaSocio_->text().trimmed().isEmpty()) {
      listarSocios();
    } else {
      cajaAnilla_->setFocus();
    }
  } else if (caja == cajaAnilla_) {
    const QString anilla = cajaAnilla_->text().trimmed();
    if (anilla.isEmpty()) {
      listarPalomas();
    } else if (!cajaAnio_->text().trimmed().isEmpty()) {
      // With both ring and year filled, Enter on the ring box accepts straight away.
      aceptar();
    } else {
      // Right-justifies the ring to 10 with spaces, e.g. "1234" becomes six spaces then "1234".
      // The box's limit of 10 means truncation does not occur.
      cajaAnilla_->setText(anilla.rightJustified(10, QLatin1Char(' '), true));
      cajaAnio_->setFocus();
    }
  } else if (caja == cajaAnio_) {
    bool numero = false;
    cajaAnio_->text().trimmed().toInt(&numero);
    // A year that does not parse as an integer, such as "ab", leaves the focus where it is.
    if (numero) aceptar_->setFocus();
  }
}

// Enter on a line of the list takes it and moves to the next step.
void BuRaCSP::introRejilla() {
  // A blank row, or no current row, becomes an empty option, so that step writes empty text and an
  // empty code.
  const int fila = rejilla_->currentIndex().row();
  const OpcionBusqueda elegida =
      fila >= 0 && fila < static_cast<int>(opciones_.size()) ? opciones_[fila] : OpcionBusqueda{};
  switch (paso_) {
    case Paso::Club:
      cajaClub_->setText(elegida.texto);
      clubElegido_->setText(elegida.codigo);
      indicacion_->setText(kPromptSocio);
      // When the member box is empty this lists the new club's members; when it still holds text,
      // the focus moves on to the ring box instead.
      intro(cajaSocio_);
      break;
    case Paso::Socio:
      cajaSocio_->setText(elegida.texto);
      socioElegido_->setText(elegida.codigo);
      indicacion_->setText(kPromptPaloma);
      intro(cajaAnilla_);
      break;
    case Paso::Paloma:
      // A blank row (a member with no pigeons) leaves ring and year untouched; the focus returns
      // to the ring box either way.
      if (!elegida.anilla.isEmpty()) {
        cajaAnilla_->setText(elegida.anilla.rightJustified(10, QLatin1Char(' '), true));
        cajaAnio_->setText(elegida.anio.rightJustified(4, QLatin1Char(' '), true));
      }
      cajaAnilla_->setFocus();
      break;
  }
}

void BuRaCSP::aceptar() {
  // Built from the two codes and the ring and year exactly as the boxes hold them, padding
  // included.
  seleccion_ = aceptarClubSocioPaloma(clubElegido_->text(), socioElegido_->text(), cajaAnilla_->text(), cajaAnio_->text());
  done(QDialog::Accepted);
}

void BuRaCSP::cancelar() {
  // Clearing the selection lets `seleccion()` read as empty after a cancel.
  seleccion_ = {};
  done(QDialog::Rejected);
}

// The window is left through its two buttons only.
void BuRaCSP::reject() {}

// The hint line names what the box that takes the focus asks for.
bool BuRaCSP::eventFilter(QObject* objeto, QEvent* evento) {
  // Returning false lets the focus event still reach the box; ring and year share the pigeon
  // prompt.
  if (evento->type() == QEvent::FocusIn) {
    if (objeto == cajaClub_) indicacion_->setText(kPromptClub);
    if (objeto == cajaSocio_) indicacion_->setText(kPromptSocio);
    if (objeto == cajaAnilla_ || objeto == cajaAnio_) indicacion_->setText(kPromptPaloma);
  }
  return false;
}

}  // namespace vindaro
