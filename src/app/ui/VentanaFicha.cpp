#include "app/ui/VentanaFicha.h"

#include "app/ui/BusqRapi.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Validar.h"
#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace vindaro::ui {

namespace {

// Keys that never start an edit: the Shift key itself (and the other
// modifier and lock keys pressed alone), the arrows and the focus moves.
bool teclaNeutra(int tecla) {
  switch (tecla) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Meta:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_unknown:
      return true;
    default:
      return false;
  }
}

// Gives the focus to a box, first showing the tab it lies on: a box on a
// hidden tab cannot take it.
void enfocar(QWidget* caja, Qt::FocusReason razon) {
  for (QWidget* hijo = caja; hijo; hijo = hijo->parentWidget()) {
    QWidget* pila = hijo->parentWidget();
    if (auto* pestanas = qobject_cast<QTabWidget*>(pila ? pila->parentWidget() : nullptr)) {
      const int i = pestanas->indexOf(hijo);
      if (i >= 0 && pestanas->currentIndex() != i) pestanas->setCurrentIndex(i);
    }
  }
  caja->setFocus(razon);
}

// A button that the mode switch hides keeps its room in the layout.
void conservarLugar(QWidget* w) {
  QSizePolicy p = w->sizePolicy();
  p.setRetainSizeWhenHidden(true);
  w->setSizePolicy(p);
}

}  // namespace

VentanaFicha::VentanaFicha(const Sesion& sesion, PresentacionFicha presentacion, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      sesion_(sesion),
      presentacion_(std::move(presentacion)) {
  const PresentacionFicha& v = presentacion_;
  setObjectName(v.ventana);
  setWindowTitle(v.titulo);

  cuerpo_ = new QWidget(this);
  auto* comandos = comandos_ = new QHBoxLayout;
  const std::pair<QStyle::StandardPixmap, const char*> dibujos[] = {
      {QStyle::SP_MediaSkipBackward, "Primero"},
      {QStyle::SP_MediaSeekBackward, "Anterior"},
      {QStyle::SP_FileDialogContentsView, "Búsqueda rápida"},
      {QStyle::SP_MediaSeekForward, "Siguiente"},
      {QStyle::SP_MediaSkipForward, "Último"},
  };
  auto crear = [this](int indice) {
    auto* b = new QPushButton(this);
    b->setObjectName(QStringLiteral("SSCommand1_%1").arg(indice));
    b->setAutoDefault(false);
    botones_.insert(indice, b);
    alPulsarBoton(b, [this, indice] { ejecutar(indice); });
    return b;
  };
  for (int i = 0; i < 5; ++i) {
    QPushButton* b = crear(i);
    b->setIcon(style()->standardIcon(dibujos[i].first));
    b->setToolTip(QString::fromUtf8(dibujos[i].second));
    b->setMinimumWidth(48);
    comandos->addWidget(b);
  }
  comandos->addStretch();
  // "&Aceptar" stands in the place of "&Nuevo", "&Cancelar" in that of
  // "&Salir": each pair shares one cell, and a button the mode hides keeps
  // its room, so the card keeps its size and every button its place.
  const std::pair<int, const char*> textos[] = {
      {5, "&Nuevo"}, {8, "&Aceptar"}, {6, "&Eliminar"}, {7, "&Salir"}, {9, "&Cancelar"}};
  const int celdas[] = {0, 0, 1, 2, 2};
  auto* lugares = lugares_ = new QGridLayout;
  lugares->setContentsMargins(0, 0, 0, 0);
  for (int i = 0; i < 5; ++i) {
    const auto& [indice, texto] = textos[i];
    QPushButton* b = crear(indice);
    b->setText(QString::fromUtf8(texto));
    b->setMinimumWidth(90);
    lugares->addWidget(b, 0, celdas[i]);
  }
  comandos->addLayout(lugares);
  for (QPushButton* b : std::as_const(botones_)) conservarLugar(b);
  filaPropios_ = new QHBoxLayout;
  filaPropios_->addStretch();

  pista_ = new QLabel(this);
  pista_->setObjectName(v.etiquetaPista);
  pista_->setAlignment(Qt::AlignCenter);
  pista_->setFrameShape(QFrame::Box);
  pista_->setMinimumHeight(22);
  pista_->setStyleSheet(QStringLiteral("QLabel { background-color: grey; color: white; border: 1px solid black; }"));

  auto* columna = new QVBoxLayout(this);
  columna->addWidget(cuerpo_);
  columna->addLayout(comandos);
  columna->addLayout(filaPropios_);
  columna->addWidget(pista_);
  columna->setSizeConstraint(QLayout::SetFixedSize);
}

QPushButton* VentanaFicha::anadirBoton(int indice, const QString& texto, QBoxLayout* donde) {
  auto* b = new QPushButton(texto, this);
  b->setObjectName(QStringLiteral("SSCommand1_%1").arg(indice));
  b->setAutoDefault(false);
  botones_.insert(indice, b);
  if (donde)
    donde->addWidget(b);
  else
    filaPropios_->insertWidget(filaPropios_->count() - 1, b);
  return b;
}

void VentanaFicha::colocarPasos(QBoxLayout* fila) {
  for (int i = 0; i < 5; ++i) {
    comandos_->removeWidget(boton(i));
    fila->addWidget(boton(i));
  }
}

void VentanaFicha::colocarBotones(QBoxLayout* fila, const std::vector<int>& indices) {
  for (int i : indices) {
    QPushButton* b = boton(i);
    comandos_->removeWidget(b);
    lugares_->removeWidget(b);
    fila->addWidget(b);
  }
}

bool VentanaFicha::oculto(int indice) const {
  return std::find(presentacion_.botonesOcultos.begin(), presentacion_.botonesOcultos.end(), indice) !=
         presentacion_.botonesOcultos.end();
}

void VentanaFicha::fueraDeFicha(QWidget* control) { fuera_.push_back(control); }

void VentanaFicha::irARegistro(const QVariantList& clave) {
  if (estadoFicha().modo == ModoFicha::Edicion) correr(Orden::Cancelar);
  correr(Orden::Buscado, clave);
}

int VentanaFicha::anchoClave(QLineEdit* caja) const {
  for (size_t i = 0; i < claves_.size(); ++i)
    if (claves_[i] == caja && i < valoresFicha().claves.size()) return valoresFicha().claves[i].ancho;
  return 0;
}

void VentanaFicha::fijarClaves(const std::vector<QLineEdit*>& cajas) {
  claves_ = cajas;
  for (QLineEdit* c : claves_) c->setProperty("Tag", QStringLiteral("Codigo"));
}

void VentanaFicha::fijarOrden(const std::vector<QWidget*>& orden) {
  for (size_t i = 0; i < orden.size(); ++i) {
    QWidget* caja = orden[i];
    QWidget* siguiente = i + 1 < orden.size() ? orden[i + 1] : nullptr;
    QWidget* anterior = i > 0 ? orden[i - 1] : nullptr;
    alPulsar(caja, Qt::Key_Return, [this, caja, siguiente] {
      auto* linea = qobject_cast<QLineEdit*>(caja);
      if (linea && estadoFicha().clavesEditables()) {
        const int ancho = anchoClave(linea);
        if (ancho > 0) linea->setText(rellenarCodigo(linea->text(), ancho));
      }
      if (siguiente) enfocar(siguiente, Qt::TabFocusReason);
    });
    alPulsar(caja, Qt::Key_Escape, [anterior] {
      if (anterior) enfocar(anterior, Qt::BacktabFocusReason);
    });
    if (i > 0) setTabOrder(orden[i - 1], caja);
  }
  ordenFoco_ = orden;
}

void VentanaFicha::fijarPista(QWidget* control, const QString& texto) {
  pistas_.insert(control, texto);
  if (!qobject_cast<QAbstractButton*>(control)) resaltarFoco(control);
}

// A box's limit as the card set it: a one-line box's own, a several-line
// box's property; 0 for a box without one (Qt's own default, 32767) or
// whose text follows a mask.
static int limiteCaja(const QWidget* caja) {
  if (auto* linea = qobject_cast<const QLineEdit*>(caja)) {
    if (!linea->inputMask().isEmpty()) return 0;
    return linea->maxLength() < 32767 ? linea->maxLength() : 0;
  }
  const int n = caja ? caja->property(kLongitudMaxima).toInt() : 0;
  return std::max(n, 0);
}

// What a box holds, and whether it takes typing now (not locked, nothing
// selected that the key would replace).
static QString textoCaja(const QWidget* caja) {
  if (auto* linea = qobject_cast<const QLineEdit*>(caja)) return linea->text();
  if (auto* notas = qobject_cast<const QPlainTextEdit*>(caja)) return notas->toPlainText();
  return {};
}
static bool tomaTecleo(const QWidget* caja) {
  if (auto* linea = qobject_cast<const QLineEdit*>(caja)) return !linea->isReadOnly() && !linea->hasSelectedText();
  if (auto* notas = qobject_cast<const QPlainTextEdit*>(caja))
    return !notas->isReadOnly() && !notas->textCursor().hasSelection();
  return false;
}

QString VentanaFicha::textoPista(QWidget* control) const {
  QString t = pistas_.value(control);
  const int limite = limiteCaja(control);
  if (limite > 0 && !t.isEmpty()) t += QStringLiteral(" (máximo %1 caracteres)").arg(limite);
  return t;
}

void VentanaFicha::avisarSiLlena(QWidget* caja, const QKeyEvent& k) {
  const int limite = limiteCaja(caja);
  if (limite <= 0 || !caja->isEnabled() || !tomaTecleo(caja)) return;
  const QString t = k.text();
  if (t.isEmpty() || !t.front().isPrint()) return;
  const Qt::KeyboardModifiers mods = k.modifiers() & ~(Qt::KeypadModifier | Qt::ShiftModifier);
  const QString antes = textoCaja(caja);
  if (mods != Qt::NoModifier || antes.size() < limite) return;
  // The box takes no more: once the key has been through the box (a box of
  // the card may first clear a placeholder), a character that changed
  // nothing was dropped, and the hint line says why instead of losing it
  // without a word.
  QTimer::singleShot(0, caja, [this, caja, antes, limite] {
    if (!caja->hasFocus() || textoCaja(caja) != antes) return;
    pista_->setText(QStringLiteral("No caben más caracteres: este dato admite como máximo %1.").arg(limite));
    QApplication::beep();
  });
}

void VentanaFicha::alSalir(QLineEdit* caja, std::function<std::optional<QString>()> comprobar) {
  salidas_.emplace_back(caja, std::move(comprobar));
}

void VentanaFicha::buscarAlSalir(QLineEdit* caja, std::function<void()> buscar) {
  busquedas_.emplace_back(caja, std::move(buscar));
}

void VentanaFicha::editaAlElegir(QComboBox* lista) {
  connect(lista, &QComboBox::activated, this, [this] {
    if (!cargando_ && navegando_) entrarEdicion();
  });
}

void VentanaFicha::editaAlPulsar(QAbstractButton* casilla) {
  connect(casilla, &QAbstractButton::clicked, this, [this] {
    if (!cargando_ && navegando_) entrarEdicion();
  });
}

void VentanaFicha::abrirFicha() {
  // The card sees every key before the box that has the focus: installed
  // last, this filter runs before the boxes' own.
  installEventFilter(this);
  for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
  for (int indice : presentacion_.botonesDeEdicion)
    if (QPushButton* b = boton(indice)) {
      conservarLugar(b);
      b->setVisible(false);
    }
  for (int i = 8; i <= 9; ++i) boton(i)->setVisible(false);
  for (int indice : presentacion_.botonesOcultos)
    if (QPushButton* b = boton(indice)) {
      // A button never shown leaves no room.
      QSizePolicy p = b->sizePolicy();
      p.setRetainSizeWhenHidden(false);
      b->setSizePolicy(p);
      b->setVisible(false);
    }
  navegando_ = true;
  // Tab goes along the boxes first, then along the buttons.
  QWidget* previo = ordenFoco_.empty() ? nullptr : ordenFoco_.back();
  for (QPushButton* b : botones_) {
    if (previo) setTabOrder(previo, b);
    previo = b;
  }
  protegido(this, [&] { correr(Orden::Abrir); });
  // The card opens with the focus, and its hint, on the first key box.
  focoClave();
  adjustSize();
  CentrarFormulario(this);
}

void VentanaFicha::ejecutar(int comando) {
  QPushButton* b = boton(comando);
  // A command whose button the mode hides does nothing.
  if (!b || b->isHidden()) return;
  protegido(this, [&] {
    switch (comando) {
      case 0: correr(Orden::Primero); break;
      case 1: correr(Orden::Anterior); break;
      case 2: buscar(); break;
      case 3: correr(Orden::Siguiente); break;
      case 4: correr(Orden::Ultimo); break;
      case 5: correr(Orden::Nuevo); break;
      case 6: eliminar(); break;
      case 7:
        cerrando_ = true;
        done(QDialog::Accepted);
        break;
      case 8: aceptar(); break;
      case 9: correr(Orden::Cancelar); break;
      default: break;
    }
  });
}

void VentanaFicha::aplicar(const SalidaFicha& r, const std::function<void()>& cajas) {
  for (const Mensaje& m : r.mensajes) Mensajes::mostrar(m, this);
  if (r.cajas != SalidaFicha::Cajas::Igual) {
    cargando_ = true;
    cajas();
    cargando_ = false;
  }
  sincronizar();
  foco_ = r.foco;
  if (r.focoClave) focoClave();
}

void VentanaFicha::sincronizar() {
  const EstadoFicha& e = estadoFicha();
  const bool navegar = e.modo == ModoFicha::Navegacion;
  if (navegar != navegando_) {
    QPointer<QWidget> foco = QApplication::focusWidget();
    for (int i = 0; i <= 7; ++i) boton(i)->setVisible(navegar && !oculto(i));
    for (int i = 8; i <= 9; ++i) boton(i)->setVisible(!navegar);
    for (int indice : presentacion_.botonesDeEdicion)
      if (QPushButton* b = boton(indice)) b->setVisible(!navegar);
    for (int indice : presentacion_.botonesDeNavegacion)
      if (QPushButton* b = boton(indice)) b->setVisible(navegar && !oculto(indice));
    navegando_ = navegar;
    if (foco && foco->isVisible()) foco->setFocus(Qt::OtherFocusReason);
  }
  const bool editables = e.clavesEditables();
  for (QLineEdit* c : claves_) {
    if (presentacion_.clavesDeshabilitadas)
      c->setEnabled(editables);
    else
      c->setReadOnly(!editables);
  }
  for (QWidget* c : otrasClaves_) c->setEnabled(editables);
}

void VentanaFicha::entrarEdicion() {
  editarFicha();
  sincronizar();
}

void VentanaFicha::focoClave() {
  if (claves_.empty()) return;
  QLineEdit* c = claves_.front();
  if (c->isEnabled()) enfocar(c, Qt::OtherFocusReason);
}

bool VentanaFicha::comprobarSalidas() {
  for (const auto& [caja, comprobar] : salidas_) {
    if (const auto m = comprobar()) {
      Mensajes::aviso(*m, kTituloMensajes, this);
      enfocar(caja, Qt::OtherFocusReason);
      caja->selectAll();
      return false;
    }
  }
  return true;
}

void VentanaFicha::aceptar() {
  // With a key box left untyped, Accept's key check speaks first (and
  // refuses); otherwise each box that cannot be left is checked first.
  const bool sinClave = std::any_of(claves_.begin(), claves_.end(), [](const QLineEdit* c) {
    QString t = c->text();
    return t.remove(QRegularExpression(QStringLiteral("[\\W_]"))).isEmpty();
  });
  if (!sinClave && !comprobarSalidas()) return;
  correr(Orden::Aceptar);
}

void VentanaFicha::buscar() {
  if (const auto m = antesDeBuscar()) {
    Mensajes::mostrar(*m, this);
    focoClave();
    return;
  }
  const auto clave = pedirBusqueda();
  // The card takes the activation back from the closed search at once, so
  // its mnemonics answer the next key.
  activateWindow();
  if (clave)
    correr(Orden::Buscado, *clave);
  else
    focoClave();
}

void VentanaFicha::eliminar() {
  const SalidaFicha r = correr(Orden::PedirEliminar);
  if (r.pregunta) {
    if (Mensajes::mostrar(*r.pregunta, this)) correr(Orden::Eliminar);
  }
}

std::optional<QVariantList> VentanaFicha::pedirBusqueda() {
  const RespuestaBusqueda r = buscarRapido(this, sesion_, presentacion_.modoBusqueda);
  if (!r.elegida || r.codigo.isEmpty()) return std::nullopt;
  return QVariantList{r.codigo};
}

bool VentanaFicha::teclaNavegacion(QKeyEvent* k) {
  const PresentacionFicha& v = presentacion_;
  const int tecla = k->key();
  if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter || tecla == Qt::Key_Escape) return false;
  int comando = -1;
  if (tecla == Qt::Key_PageUp) comando = 1;
  if (tecla == Qt::Key_PageDown) comando = 3;
  if (tecla == Qt::Key_End) comando = 4;
  if (tecla == Qt::Key_Home) comando = 0;
  if (tecla == v.teclaBusqueda) comando = 2;
  if (comando >= 0) {
    ejecutar(comando);
    return true;
  }
  QWidget* foco = QApplication::focusWidget();
  if (!foco || !isAncestorOf(foco)) return false;
  // A key box is locked while a record is shown; on a card that shows none
  // (an empty table) a character typed there starts a new record with it.
  if (foco->property("Tag").toString() == QLatin1String("Codigo")) {
    const QString t = k->text();
    if (!estadoFicha().posicion.isEmpty() || t.isEmpty() || !t.front().isPrint()) return false;
  }
  if (std::find(fuera_.begin(), fuera_.end(), foco) != fuera_.end()) return false;
  // Keys on a command button press it; they start no edit.
  for (QPushButton* b : botones_)
    if (b == foco) return false;
  const Qt::KeyboardModifiers mods = k->modifiers() & ~Qt::KeypadModifier;
  if (teclaNeutra(tecla) || mods == Qt::ControlModifier || mods == Qt::AltModifier) return false;
  if (v.teclaIgnorada != 0 && tecla == v.teclaIgnorada) return false;
  // Any other key starts the edit and still reaches the box.
  entrarEdicion();
  return false;
}

bool VentanaFicha::eventFilter(QObject* objeto, QEvent* evento) {
  switch (evento->type()) {
    case QEvent::KeyPress: {
      // Each key acts once: on the widget it was sent to, not again as it
      // travels up to the parents.
      QWidget* foco = QApplication::focusWidget();
      const bool destino = objeto == foco || (!foco && objeto == this);
      // Alt with a letter that no shortcut took (a hidden button's, or the
      // card not yet active again after a dialog) is not typing: the box
      // would replace its selected text with the letter.
      if (destino && letraConAlt(*static_cast<QKeyEvent*>(evento))) return true;
      if (destino && navegando_) {
        bool usada = false;
        protegido(this, [&] { usada = teclaNavegacion(static_cast<QKeyEvent*>(evento)); });
        if (usada) return true;
      }
      if (destino) avisarSiLlena(qobject_cast<QWidget*>(objeto), *static_cast<QKeyEvent*>(evento));
      break;
    }
    case QEvent::FocusIn: {
      auto* w = qobject_cast<QWidget*>(objeto);
      // The hint line follows the focus: a control of the card without a
      // hint of its own leaves it empty rather than speaking of another.
      if (pistas_.contains(w))
        pista_->setText(textoPista(w));
      else if (w && w != this && isAncestorOf(w) && w->focusPolicy() != Qt::NoFocus)
        pista_->clear();
      if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, Qt::cyan);
        w->setPalette(p);
      }
      break;
    }
    case QEvent::FocusOut: {
      auto* w = qobject_cast<QWidget*>(objeto);
      if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
        QPalette p = w->palette();
        p.setColor(QPalette::WindowText, Qt::black);
        w->setPalette(p);
      }
      auto* caja = qobject_cast<QLineEdit*>(objeto);
      if (!caja || cargando_) break;
      // Typed since last set (the padding below sets the text).
      const bool tecleada = caja->isModified();
      // A code left with the mouse is padded as Enter pads it.
      if (estadoFicha().clavesEditables()) {
        const int ancho = anchoClave(caja);
        if (ancho > 0 && !caja->text().trimmed().isEmpty()) caja->setText(rellenarCodigo(caja->text(), ancho));
      }
      const auto razon = static_cast<QFocusEvent*>(evento)->reason();
      QWidget* hacia = QApplication::focusWidget();
      // A message or another window taking the focus is no leaving; Cancel
      // is always reachable and Accept checks every box again.
      if (devolviendo_ || razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason || !isVisible())
        break;
      // A code typed by the user is looked up before the next control takes
      // the focus (a box's lookup sets its text, which clears the mark).
      if (tecleada && caja->isEnabled() && !caja->isReadOnly())
        for (const auto& [c, buscar] : busquedas_)
          if (c == caja) protegido(this, buscar);
      if (hacia == boton(8) || hacia == boton(9)) break;
      for (const auto& [c, comprobar] : salidas_) {
        if (c != caja) continue;
        std::optional<QString> m;
        protegido(this, [&] { m = comprobar(); });
        if (!m) break;
        devolviendo_ = true;
        Mensajes::aviso(*m, kTituloMensajes, this);
        QTimer::singleShot(0, this, [this, c = QPointer<QLineEdit>(caja)] {
          if (c) {
            enfocar(c, Qt::OtherFocusReason);
            c->selectAll();
          }
          devolviendo_ = false;
        });
        break;
      }
      break;
    }
    default:
      break;
  }
  return QDialog::eventFilter(objeto, evento);
}

void VentanaFicha::reject() {
  // Esc outside the boxes does not close the card: only "&Salir" does.
  if (cerrando_) QDialog::reject();
}

void VentanaFicha::closeEvent(QCloseEvent* e) {
  if (!cerrando_ && !navegando_) {
    e->ignore();  // the card cannot be closed while editing
    return;
  }
  cerrando_ = true;
  QDialog::closeEvent(e);
}

}  // namespace vindaro::ui
