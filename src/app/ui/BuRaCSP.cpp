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

const QString kPromptClub = QStringLiteral("Seleccione el CLUB");
const QString kPromptSocio = QStringLiteral("Seleccione el SOCIO");
const QString kPromptPaloma = QStringLiteral("Seleccione la PALOMA");

// Limits what is typed without cutting a longer name the window puts in.
void limitarTecleo(QLineEdit* caja, int largo) {
  caja->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral(".{0,%1}").arg(largo)), caja));
}

QLabel* panel(const QString& texto, QWidget* padre) {
  auto* l = new QLabel(texto, padre);
  l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
  return l;
}

}  // namespace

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

  SSPanel1_0 = panel(kPromptClub, this);
  SSPanel1_0->setObjectName(QStringLiteral("SSPanel1_0"));
  SSPanel1_0->setGeometry(5, 5, 481, 19);
  SSPanel1_1 = panel(QStringLiteral("Código"), this);
  SSPanel1_1->setObjectName(QStringLiteral("SSPanel1_1"));
  SSPanel1_1->setGeometry(486, 5, 93, 19);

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
  rejilla_->setTabKeyNavigation(false);
  rejilla_->setColumnWidth(0, SSPanel1_0->width() - 2);
  rejilla_->setColumnWidth(1, SSPanel1_1->width() - 2);

  Text1_0 = new QLineEdit(this);
  Text1_0->setObjectName(QStringLiteral("Text1_0"));
  Text1_0->setGeometry(5, 308, 230, 22);
  limitarTecleo(Text1_0, 50);
  Text1_1 = new QLineEdit(this);
  Text1_1->setObjectName(QStringLiteral("Text1_1"));
  Text1_1->setGeometry(240, 308, 200, 22);
  limitarTecleo(Text1_1, 15);
  MaskEdBox1_0 = new QLineEdit(this);
  MaskEdBox1_0->setObjectName(QStringLiteral("MaskEdBox1_0"));
  MaskEdBox1_0->setGeometry(445, 308, 90, 22);
  MaskEdBox1_0->setMaxLength(10);
  MaskEdBox1_1 = new QLineEdit(this);
  MaskEdBox1_1->setObjectName(QStringLiteral("MaskEdBox1_1"));
  MaskEdBox1_1->setGeometry(540, 308, 44, 22);
  MaskEdBox1_1->setMaxLength(4);
  MaskEdBox1_1->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z0-9 ]{0,4}")), MaskEdBox1_1));

  Label1_0 = panel(QString(), this);
  Label1_0->setObjectName(QStringLiteral("Label1_0"));
  Label1_0->setGeometry(5, 336, 80, 22);
  Label1_1 = panel(QString(), this);
  Label1_1->setObjectName(QStringLiteral("Label1_1"));
  Label1_1->setGeometry(240, 336, 60, 22);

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
  QWidget* const cajas[] = {Text1_0, Text1_1, MaskEdBox1_0, MaskEdBox1_1};
  for (size_t i = 0; i < std::size(cajas); ++i) {
    QWidget* caja = cajas[i];
    QWidget* anterior = i > 0 ? cajas[i - 1] : caja;
    alPulsar(caja, Qt::Key_Return, [this, caja] { intro(caja); });
    alPulsar(caja, Qt::Key_Escape, [anterior] { anterior->setFocus(); });
    caja->installEventFilter(this);
  }
}

void BuRaCSP::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  intro(Text1_0);
}

void BuRaCSP::listar(Paso paso, std::vector<OpcionBusqueda> opciones) {
  opciones_ = std::move(opciones);
  modelo_->setRowCount(0);
  // An empty list keeps one blank row.
  modelo_->setRowCount(std::max<int>(1, static_cast<int>(opciones_.size())));
  for (int f = 0; f < static_cast<int>(opciones_.size()); ++f) {
    modelo_->setItem(f, 0, new QStandardItem(opciones_[f].texto));
    modelo_->setItem(f, 1, new QStandardItem(opciones_[f].codigo));
  }
  paso_ = paso;
  rejilla_->selectionModel()->setCurrentIndex(modelo_->index(0, 0),
                                           QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  rejilla_->setFocus();
}

void BuRaCSP::listarClubes() {
  ui::protegido(this, [&] { listar(Paso::Club, clubesPorNombre(db_)); });
}

void BuRaCSP::listarSocios() {
  ui::protegido(this, [&] { listar(Paso::Socio, sociosDeClub(db_, Label1_0->text())); });
}

void BuRaCSP::listarPalomas() {
  ui::protegido(this, [&] { listar(Paso::Paloma, palomasParaBusqueda(db_, {Label1_0->text(), Label1_1->text()})); });
}

// Enter in a box: an empty club or member box lists its choices, an empty
// ring box the member's pigeons; otherwise the focus moves on, and ring
// and year together accept.
void BuRaCSP::intro(QWidget* caja) {
  if (caja == Text1_0) {
    if (Text1_0->text().trimmed().isEmpty()) {
      listarClubes();
    } else {
      Text1_1->setFocus();
    }
  } else if (caja == Text1_1) {
    if (Text1_1->text().trimmed().isEmpty()) {
      listarSocios();
    } else {
      MaskEdBox1_0->setFocus();
    }
  } else if (caja == MaskEdBox1_0) {
    const QString anilla = MaskEdBox1_0->text().trimmed();
    if (anilla.isEmpty()) {
      listarPalomas();
    } else if (!MaskEdBox1_1->text().trimmed().isEmpty()) {
      aceptar();
    } else {
      MaskEdBox1_0->setText(anilla.rightJustified(10, QLatin1Char(' '), true));
      MaskEdBox1_1->setFocus();
    }
  } else if (caja == MaskEdBox1_1) {
    bool numero = false;
    MaskEdBox1_1->text().trimmed().toInt(&numero);
    if (numero) aceptar_->setFocus();
  }
}

// Enter on a line of the list takes it and moves to the next step.
void BuRaCSP::introRejilla() {
  const int fila = rejilla_->currentIndex().row();
  const OpcionBusqueda elegida =
      fila >= 0 && fila < static_cast<int>(opciones_.size()) ? opciones_[fila] : OpcionBusqueda{};
  switch (paso_) {
    case Paso::Club:
      Text1_0->setText(elegida.texto);
      Label1_0->setText(elegida.codigo);
      SSPanel1_0->setText(kPromptSocio);
      intro(Text1_1);
      break;
    case Paso::Socio:
      Text1_1->setText(elegida.texto);
      Label1_1->setText(elegida.codigo);
      SSPanel1_0->setText(kPromptPaloma);
      intro(MaskEdBox1_0);
      break;
    case Paso::Paloma:
      if (!elegida.anilla.isEmpty()) {
        MaskEdBox1_0->setText(elegida.anilla.rightJustified(10, QLatin1Char(' '), true));
        MaskEdBox1_1->setText(elegida.anio.rightJustified(4, QLatin1Char(' '), true));
      }
      MaskEdBox1_0->setFocus();
      break;
  }
}

void BuRaCSP::aceptar() {
  seleccion_ = aceptarClubSocioPaloma(Label1_0->text(), Label1_1->text(), MaskEdBox1_0->text(), MaskEdBox1_1->text());
  done(QDialog::Accepted);
}

void BuRaCSP::cancelar() {
  seleccion_ = {};
  done(QDialog::Rejected);
}

// The window is left through its two buttons only.
void BuRaCSP::reject() {}

// The hint line names what the box that takes the focus asks for.
bool BuRaCSP::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::FocusIn) {
    if (objeto == Text1_0) SSPanel1_0->setText(kPromptClub);
    if (objeto == Text1_1) SSPanel1_0->setText(kPromptSocio);
    if (objeto == MaskEdBox1_0 || objeto == MaskEdBox1_1) SSPanel1_0->setText(kPromptPaloma);
  }
  return false;
}

}  // namespace vindaro
