/*
 * Picks a race for the press listing and shows that race's listing. Enter in the masked date box
 * fills the table from concursosDelDia, and a click or a key in the table copies the current row's
 * number into the two-digit number box. "&Visualizar" checks the date and pads the number, then
 * makes the race the session's current one. It builds the ListadoPrensa on the job runner and
 * shows it in a modal ListPren. From the build until ListPren closes, ocupado_ is set, and while
 * it is set the focus-out checks and the table's click handler do nothing.
 */
#include "PListaPrensa.h"

#include "ListPren.h"
#include "app/comun/Formato.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "palmares/Prensa.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vindaro::palmares {

namespace {

using resultados::ConcursoDelDia;

const QString kFechaIncorrecta = QStringLiteral("La fecha introducida no es correcta.");
const QString kConcursoNoExiste = QStringLiteral("El concurso no existe.");

// Columns 30 twips narrower than their headings of 435, 2055 and 2115 twips.
std::vector<ui::ColumnaRejilla<ConcursoDelDia>> columnasConcursos() {
  return {
      {.titulo = QStringLiteral("NC"), .ancho = 27, .texto = [](const ConcursoDelDia& c) { return c.numero; }},
      {.titulo = QStringLiteral("Tipo Campeonato"), .ancho = 135,
       .texto = [](const ConcursoDelDia& c) { return c.campeonato; }},
      {.titulo = QStringLiteral("Punto Suelta"), .ancho = 139,
       .texto = [](const ConcursoDelDia& c) { return c.puntoSuelta; }},
  };
}

}  // namespace

PLISTAPRENSA::PLISTAPRENSA(Sesion& sesion, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), sesion_(sesion) {
  setObjectName(QStringLiteral("PLISTAPRENSA"));
  setWindowTitle(QStringLiteral("LISTADO DE PRENSA- Selección del concurso"));
  construir();
}

void PLISTAPRENSA::construir() {
  auto* marco = new QGroupBox(QStringLiteral(" Datos del Concurso "), this);
  cajaFecha_ = new QLineEdit(marco);
  cajaFecha_->setObjectName(QStringLiteral("MaskEdBox1"));
  // Each 0 takes one digit but may stay blank, and the blank after the semicolon shows unfilled
  // places as spaces; the checks read displayText, which keeps the slashes and those spaces.
  cajaFecha_->setInputMask(QStringLiteral("00/00/0000; "));
  ui::prepararCajaConMascara(cajaFecha_);
  cajaFecha_->setToolTip(QStringLiteral("Fecha del concurso (Intro: los concursos del día)"));
  cajaNumero_ = new QLineEdit(marco);
  cajaNumero_->setObjectName(QStringLiteral("Text1"));
  cajaNumero_->setMaxLength(2);
  ui::soloCifras(cajaNumero_);
  cajaNumero_->setToolTip(QStringLiteral("Nº del concurso"));

  concursos_ = new ui::ModeloRejilla<ConcursoDelDia>(columnasConcursos(), this);
  concursos_->ponerFilaEnBlanco(true);
  rejillaConcursos_ = new QTableView(marco);
  rejillaConcursos_->setObjectName(QStringLiteral("Grid1(0)"));
  QFont fuente(QStringLiteral("Times New Roman"));
  fuente.setPointSizeF(8.25);
  rejillaConcursos_->setFont(fuente);
  ui::prepararRejilla(rejillaConcursos_, concursos_);
  rejillaConcursos_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  // The width is the three columns, 27 + 135 + 139 = 301 pixels, plus both frame edges and a
  // vertical scroll bar, so the columns fit beside the bar; the height is fixed at 120.
  rejillaConcursos_->setFixedSize(27 + 135 + 139 + 2 * rejillaConcursos_->frameWidth() +
                            rejillaConcursos_->verticalScrollBar()->sizeHint().width(),
                        120);

  auto* datos = new QGridLayout(marco);
  datos->addWidget(new QLabel(QStringLiteral("Fecha Concurso"), marco), 0, 0);
  datos->addWidget(new QLabel(QStringLiteral("Nº Concurso"), marco), 0, 1);
  datos->addWidget(cajaFecha_, 1, 0);
  datos->addWidget(cajaNumero_, 1, 1);
  datos->addWidget(rejillaConcursos_, 2, 0, 1, 3);
  datos->setColumnStretch(2, 1);

  botonVisualizar_ = new QPushButton(QStringLiteral("&Visualizar"), this);
  botonVisualizar_->setObjectName(QStringLiteral("Command2"));
  botonSalir_ = new QPushButton(QStringLiteral("&Salir"), this);
  botonSalir_->setObjectName(QStringLiteral("Command1"));
  // Neither button becomes the default, so Enter in a box is left to the alPulsar bindings below
  // instead of pressing a button.
  for (QPushButton* b : {botonSalir_, botonVisualizar_}) b->setAutoDefault(false);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(botonVisualizar_);
  botones->addWidget(botonSalir_);

  auto* capa = new QVBoxLayout(this);
  capa->addWidget(marco);
  capa->addLayout(botones);
  capa->setSizeConstraint(QLayout::SetFixedSize);

  for (QLineEdit* c : {cajaFecha_, cajaNumero_}) {
    c->installEventFilter(this);
    resaltarFoco(c);
  }
  alPulsar(cajaFecha_, Qt::Key_Return, [this] { listarConcursos(); });
  // Enter pads the number, as a focus-out would, before moving on to "&Visualizar".
  alPulsar(cajaNumero_, Qt::Key_Return, [this] {
    rellenarNumero();
    botonVisualizar_->setFocus();
  });
  // Any key typed in the list, Enter included, takes the current row's number.
  alPulsarOtra(rejillaConcursos_, [this](const QKeyEvent& k) {
    const bool intro = k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter;
    // Arrows, Tab and other keys without printable text are left to the table, so they still move
    // the current row.
    if (!intro && (k.text().isEmpty() || !k.text().at(0).isPrint())) return false;
    tomarDeRejilla(false);
    return true;
  });
  connect(rejillaConcursos_, &QTableView::clicked, this, [this] {
    if (!ocupado_) tomarDeRejilla(true);
  });
  ui::alPulsarBoton(botonVisualizar_, [this] { visualizar(); });
  // Enter on a button presses it, as on the keyboard's way through the window.
  alPulsar(botonVisualizar_, Qt::Key_Return, [this] { visualizar(); });
  alPulsar(botonSalir_, Qt::Key_Return, [this] { reject(); });
  connect(botonSalir_, &QPushButton::clicked, this, &QDialog::reject);
}

// Runs on every show: fits the width to the title, centres the dialog and starts in the date box.
void PLISTAPRENSA::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ui::AnchoParaTitulo(this);
  ui::CentrarFormulario(this);
  cajaFecha_->setFocus();
}

// The date check waits for a zero timer so that, when salirDeFecha runs, the focus has landed and
// focusWidget tells where it went. A switch to another window or a popup checks nothing. The
// number box is padded at once.
bool PLISTAPRENSA::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusOut && !ocupado_) {
    const auto razon = static_cast<QFocusEvent*>(e)->reason();
    const bool aOtraVentana = razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason;
    if (o == cajaFecha_ && !aOtraVentana) QTimer::singleShot(0, this, &PLISTAPRENSA::salirDeFecha);
    if (o == cajaNumero_) rellenarNumero();
  }
  return QDialog::eventFilter(o, e);
}

// Leaving the date box with a date that is neither untouched nor valid is
// refused. "&Visualizar" checks the date itself, so moving to a button
// says nothing here.
void PLISTAPRENSA::salirDeFecha() {
  QWidget* foco = QApplication::focusWidget();
  // Nothing is checked while busy or hidden, when the focus came back to the date box, or when a
  // button has it.
  if (ocupado_ || !isVisible() || foco == cajaFecha_ || qobject_cast<QPushButton*>(foco)) return;
  const QString texto = cajaFecha_->displayText();
  // An untouched mask or a real date passes; a partly typed date warns and takes the focus back.
  if (ui::fechaSinTeclear(texto) || fechaDesdeTexto(texto).isValid()) return;
  Mensajes::aviso(kFechaIncorrecta, QString(), this);
  cajaFecha_->setFocus();
}

// Race numbers are two-digit codes: "1" is race 01.
void PLISTAPRENSA::rellenarNumero() {
  const QString n = cajaNumero_->text().trimmed();
  // Only a single character is padded: "1" becomes "01"; "12" and an empty box stay as they are.
  if (!n.isEmpty() && n.size() < 2) cajaNumero_->setText(n.rightJustified(2, QLatin1Char('0')));
}

void PLISTAPRENSA::listarConcursos() {
  const QDate fecha = fechaDesdeTexto(cajaFecha_->displayText());
  // An incomplete or impossible date lists nothing and says nothing.
  if (!fecha.isValid()) return;
  std::vector<Mensaje> avisos;
  std::vector<ConcursoDelDia> lista;
  // When the guarded query fails, the table is left as it was.
  if (!ui::protegido(this, [&] { lista = resultados::concursosDelDia(sesion_.gBaseDatos, fechaIso(fecha), avisos); }))
    return;
  // No race of that date at all: the list keeps what it showed.
  if (lista.empty() && avisos.empty()) {
    Mensajes::critico(kConcursoNoExiste, QString(), this);
    cajaFecha_->setFocus();
    return;
  }
  // From here the old rows go; warnings with no races leave the table empty.
  concursos_->vaciar();
  for (const Mensaje& m : avisos) Mensajes::mostrar(m, this);
  if (lista.empty()) return;
  concursos_->mostrar(std::move(lista));
  // The first row is current and the table has the focus, so Enter copies its number at once.
  rejillaConcursos_->setCurrentIndex(concursos_->index(0, 0));
  rejillaConcursos_->setFocus();
}

// A click takes the row's number when it has one; a key takes it as it
// stands. Either way the number box takes the focus.
void PLISTAPRENSA::tomarDeRejilla(bool soloConNumero) {
  const int fila = rejillaConcursos_->currentIndex().row();
  const QString numero = concursos_->hayFila(fila) ? concursos_->fila(fila).numero : QString();
  // For example, a click on a row numbered "03" writes "03", and a click on a row with a blank
  // number keeps the box. A key on that same row empties the box. A row that hayFila rejects gives
  // an empty number.
  if (!soloConNumero || !numero.trimmed().isEmpty()) cajaNumero_->setText(numero);
  cajaNumero_->setFocus();
}

void PLISTAPRENSA::visualizar() {
  const QDate fecha = fechaDesdeTexto(cajaFecha_->displayText());
  // Unlike leaving the box, an untouched date is refused here too.
  if (!fecha.isValid()) {
    Mensajes::aviso(kFechaIncorrecta, QString(), this);
    cajaFecha_->setFocus();
    return;
  }
  rellenarNumero();
  const ClaveConcurso clave{fecha, cajaNumero_->text().trimmed()};
  // The race listed becomes the current race of the session.
  if (const auto c = ClaveConcurso::de(fechaATexto(fecha), clave.numero)) sesion_.concurso = c;
  // Set before the run so focus moves caused by the progress and the listing's window check
  // nothing in the boxes.
  ocupado_ = true;
  std::optional<ListadoPrensa> listado;
  ui::ejecutar(this, {QStringLiteral("Preparando el listado de prensa...")},
               [&](ui::Avance&) { listado = construirPrensa(sesion_.gBaseDatos, clave); });
  if (listado) {
    ui::protegido(this, [&] {
      // The listing is moved into the window, which runs modally and is destroyed when exec
      // returns.
      ListPren ventana(sesion_, std::move(*listado), this);
      ventana.exec();
    });
  }
  // Cleared only after the listing's window has closed; the date, number and table are kept as
  // they were.
  ocupado_ = false;
  cajaFecha_->setFocus();
}

// The dialog is built, run modally and destroyed inside the guarded call.
void abrirPLISTAPRENSA(Sesion& sesion, QWidget* padre) {
  ui::protegido(padre, [&] {
    PLISTAPRENSA ventana(sesion, padre);
    ventana.exec();
  });
}

}  // namespace vindaro::palmares
