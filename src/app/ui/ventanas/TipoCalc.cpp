/*
 * A modal window for choosing the distance calculation method and editing the point of methods
 * kBaricentro and kPuntoEntrada. The list's index plus one is the method, and choosing one refills
 * the boxes from valor_. "&Aceptar" hands a copy with the parsed point to the guardar_ callback,
 * and valor_ takes that copy only when guardar_ reports it stored. elegido_ follows each
 * selection, and abrirTipoCalc makes it the session's method once the window closes.
 */
#include "app/ui/ventanas/TipoCalc.h"

#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/comun/Formato.h"
#include "app/ui/Guardia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace vindaro {

TipoCalc::TipoCalc(const ParametrosMetodo& valor, Guardar guardar, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      valor_(valor),
      guardar_(std::move(guardar)) {
  setObjectName(QStringLiteral("TipoCalc"));
  setWindowTitle(QStringLiteral("Definición del Método de Cálculo"));

  lista_ = new QComboBox(this);
  lista_->setObjectName(QStringLiteral("cboMetodo"));
  // metodo() is the index plus one and is compared with these constants, so the order of this loop
  // fixes which number each entry stands for.
  for (int m : {kBaricentro, kPuntoEntrada, kSueltaPalomar}) lista_->addItem(nombreMetodo(m));
  // Nothing is selected yet, so the selection at the end of the constructor is a real change that
  // fills the boxes and sets elegido_. A stored default of 0 gives index -1 again: no signal fires
  // and elegido_ stays 0.
  lista_->setCurrentIndex(-1);

  // Digits and the two separators only; letters never reach the boxes.
  auto* cifras = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9.,]*")), this);
  // Every numeric box gets the same validator, this window as its event filter (for eventFilter's
  // help line and reformatting) and a length cap: 9 for a coordinate, 7 for the speed.
  auto cajaNumero = [&](const char* nombre, int largo, QWidget* marco) {
    auto* c = new QLineEdit(marco);
    c->setObjectName(QString::fromUtf8(nombre));
    c->setMaxLength(largo);
    c->setValidator(cifras);
    c->installEventFilter(this);
    resaltarFoco(c);
    return c;
  };
  coordenadas_ = new QGroupBox(this);
  coordenadas_->setObjectName(QStringLiteral("fraCoordenadas"));
  x_ = cajaNumero("txtCoordenadaX", 9, coordenadas_);
  y_ = cajaNumero("txtCoordenadaY", 9, coordenadas_);
  auto* rejilla = new QGridLayout(coordenadas_);
  rejilla->addWidget(new QLabel(QStringLiteral("Coordenada X"), coordenadas_), 0, 0);
  rejilla->addWidget(x_, 0, 1);
  rejilla->addWidget(new QLabel(QStringLiteral("Coordenada Y"), coordenadas_), 1, 0);
  rejilla->addWidget(y_, 1, 1);

  velocidadFija_ = new QGroupBox(this);
  velocidadFija_->setObjectName(QStringLiteral("fraVelocidadFija"));
  fija_ = new QCheckBox(QStringLiteral("Velocidad Fija "), velocidadFija_);
  fija_->setObjectName(QStringLiteral("chkVelocidadFija"));
  velocidad_ = cajaNumero("txtVelocidad", 7, velocidadFija_);
  auto* fila = new QHBoxLayout(velocidadFija_);
  fila->addWidget(fija_);
  fila->addWidget(velocidad_);

  ayuda_ = new QLabel(this);
  ayuda_->setObjectName(QStringLiteral("lblAyuda"));
  ayuda_->setFrameShape(QFrame::Panel);
  ayuda_->setFrameShadow(QFrame::Sunken);

  auto* predeterminado = new QPushButton(QStringLiteral("&Predeterminado"), this);
  predeterminado->setObjectName(QStringLiteral("cmdPredeterminado"));
  auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
  aceptar->setObjectName(QStringLiteral("cmdAceptar"));
  auto* salir = new QPushButton(QStringLiteral("&Salir"), this);
  salir->setObjectName(QStringLiteral("cmdSalir"));
  auto* botones = new QHBoxLayout;
  botones->addWidget(predeterminado);
  botones->addStretch();
  botones->addWidget(aceptar);
  botones->addWidget(salir);

  auto* columna = new QVBoxLayout(this);
  auto* cabecera = new QHBoxLayout;
  cabecera->addWidget(new QLabel(QStringLiteral("Método de Cálculo"), this));
  cabecera->addWidget(lista_, 1);
  columna->addLayout(cabecera);
  columna->addWidget(coordenadas_);
  columna->addWidget(velocidadFija_);
  columna->addWidget(ayuda_);
  columna->addLayout(botones);
  columna->setSizeConstraint(QLayout::SetFixedSize);
  setMinimumWidth(420);

  coordenadas_->hide();
  velocidadFija_->hide();
  velocidad_->hide();
  connect(fija_, &QCheckBox::toggled, velocidad_, &QWidget::setVisible);
  // mostrarMetodo runs before elegido_ changes. A cleared list (index -1) hides the groups but
  // keeps the last method chosen.
  connect(lista_, &QComboBox::currentIndexChanged, this, [this](int i) {
    mostrarMetodo();
    if (i >= 0) elegido_ = i + 1;
  });
  // Only valor_ changes here. The new default is stored with the rest on "&Aceptar", and nothing
  // stores it if the window is left with "&Salir".
  connect(predeterminado, &QPushButton::clicked, this, [this] {
    if (metodo() != 0) valor_.predeterminado = metodo();
  });
  connect(aceptar, &QPushButton::clicked, this, &TipoCalc::GuardarMetodo);
  connect(salir, &QPushButton::clicked, this, &QDialog::reject);

  // Return moves into the coordinates only for methods that show them; with kSueltaPalomar the
  // boxes are hidden and the focus stays on the list.
  alPulsar(lista_, Qt::Key_Return, [this] {
    if (metodo() == 0)
      Mensajes::informacion(QStringLiteral("Debe seleccionar un método de cálculo."), QString(), this);
    else if (metodo() != kSueltaPalomar)
      x_->setFocus();
  });
  alPulsar(x_, Qt::Key_Return, [this] { y_->setFocus(); });
  alPulsar(x_, Qt::Key_Escape, [this] { lista_->setFocus(); });
  alPulsar(y_, Qt::Key_Return, [this] { fija_->setFocus(); });
  alPulsar(y_, Qt::Key_Escape, [this] { x_->setFocus(); });
  alPulsar(velocidad_, Qt::Key_Return, [] {});
  alPulsar(velocidad_, Qt::Key_Escape, [this] { fija_->setFocus(); });
  alPulsar(fija_, Qt::Key_Return, [this] {
    if (fija_->isChecked()) velocidad_->setFocus();
  });
  alPulsar(fija_, Qt::Key_Escape, [this] { y_->setFocus(); });

  // Selecting the stored default counts as choosing it.
  lista_->setCurrentIndex(valor_.predeterminado - 1);
}

int TipoCalc::metodo() const { return lista_->currentIndex() + 1; }

// Switching methods discards what was typed for the previous one, because the boxes are refilled
// from valor_. For other methods both groups are hidden and the boxes keep their text.
void TipoCalc::mostrarMetodo() {
  const int m = metodo();
  const bool conPunto = m == kBaricentro || m == kPuntoEntrada;
  coordenadas_->setVisible(conPunto);
  velocidadFija_->setVisible(conPunto);
  if (!conPunto) return;
  const PuntoMetodo& p = m == kBaricentro ? valor_.baricentro : valor_.puntoEntrada;
  x_->setText(textoCoordenada(p.x));
  y_->setText(textoCoordenada(p.y));
  fija_->setChecked(p.velocidadFija);
  velocidad_->setVisible(p.velocidadFija);
  velocidad_->setText(formatear(p.velocidad, QString()));
}

// Leaving a coordinate box rewrites text that leerCoordenada can read in textoCoordenada's form.
// Unreadable text stays as typed, for leerPunto to refuse on "&Aceptar". The speed box is never
// rewritten, and the event always goes on to the box.
bool TipoCalc::eventFilter(QObject* o, QEvent* e) {
  auto* caja = qobject_cast<QLineEdit*>(o);
  if (caja && e->type() == QEvent::FocusIn) {
    const QString inicio = caja == x_   ? QStringLiteral("Coordenada X para el método ")
                           : caja == y_ ? QStringLiteral("Coordenada Y para el método ")
                                        : QStringLiteral("Velocidad para el método ");
    ayuda_->setText(inicio + lista_->currentText());
  } else if (caja && e->type() == QEvent::FocusOut) {
    if (caja != velocidad_)
      if (const auto v = leerCoordenada(caja->text())) caja->setText(textoCoordenada(*v));
  }
  return QDialog::eventFilter(o, e);
}

// Parsing into a copy means an error from leerPunto leaves valor_ and the database untouched.
// kSueltaPalomar has no point to read, so only the values and the method are handed on.
void TipoCalc::GuardarMetodo() {
  const int m = metodo();
  if (lista_->currentText().trimmed().isEmpty()) return;
  ParametrosMetodo nuevo = valor_;
  if (m != kSueltaPalomar) {
    PuntoMetodo& punto = m == kBaricentro ? nuevo.baricentro : nuevo.puntoEntrada;
    if (const auto error = leerPunto(m, x_->text(), y_->text(), fija_->isChecked(), velocidad_->text(), punto)) {
      Mensajes::critico(*error, QString(), this);
      return;
    }
  }
  // After a failed store valor_ is kept, so reselecting a method shows the values last stored.
  if (guardar_(nuevo, m)) valor_ = nuevo;
}

void abrirTipoCalc(Sesion& sesion, QWidget* padre) {
  const QSqlDatabase db = sesion.gBaseDatos;
  ui::protegido(padre, [&] {
    // This is set once the window exists, so a storing error is reported over it. guardar only
    // runs from "&Aceptar", which comes after this assignment.
    TipoCalc* abierta = nullptr;
    auto guardar = [db, &abierta](const ParametrosMetodo& p, int metodo) {
      // The window takes protegido's result as whether the values were stored.
      return ui::protegido(abierta, [&] { guardarParametrosMetodo(db, p, metodo); });
    };
    TipoCalc ventana(leerParametrosMetodo(db), guardar, padre);
    abierta = &ventana;
    ventana.exec();
    // The method chosen is taken even when nothing was stored.
    if (ventana.metodoElegido() != 0) sesion.gMetodoCalculo = static_cast<std::int16_t>(ventana.metodoElegido());
  });
}

}  // namespace vindaro
