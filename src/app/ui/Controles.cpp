#include "app/ui/Controles.h"

#include "app/ui/Teclas.h"

#include <QAbstractButton>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QFocusEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace vindaro::ui {

void AnimarControl(QWidget* control, int modo, int pasos, QWidget* contenedor) {
  const QRect original = control->geometry();
  const bool visible = control->isVisible();
  const double w = original.width(), h = original.height(), n = pasos > 0 ? pasos : 1;
  // Per-step changes of left, top, width and height, and where a hidden
  // control starts, by anchor.
  double dl = 0, dt = 0, dw = 0, dh = 0;
  double l = original.left(), t = original.top(), ancho = w, alto = h;
  switch (modo) {
    case 1: dw = w / n; dh = h / n; ancho = 0; alto = 0; break;
    case 2: dh = h / n; alto = 0; break;
    case 3: dl = -w / n; dw = w / n; dh = h / n; l += w; ancho = 0; alto = 0; break;
    case 4: dw = w / n; ancho = 0; break;
    case 5: dl = -w / (2 * n); dt = -h / (2 * n); dw = w / n; dh = h / n; l += w / 2; t += h / 2; ancho = 0; alto = 0; break;
    case 6: dl = -w / n; dw = w / n; l += w; ancho = 0; break;
    case 7: dt = -h / n; dw = w / n; dh = h / n; t += h; ancho = 0; alto = 0; break;
    case 8: dt = -h / n; dh = h / n; t += h; alto = 0; break;
    case 9: dl = -w / n; dt = -h / n; dw = w / n; dh = h / n; l += w; t += h; ancho = 0; alto = 0; break;
    default: break;
  }
  if (visible) {
    // A shown control shrinks from its full size toward the anchor.
    dl = -dl; dt = -dt; dw = -dw; dh = -dh;
    l = original.left(); t = original.top(); ancho = w; alto = h;
  }
  control->setGeometry(qRound(l), qRound(t), qRound(ancho), qRound(alto));
  control->setVisible(true);
  for (int i = 1; i < pasos; ++i) {
    l += dl; t += dt; ancho += dw; alto += dh;
    control->setGeometry(qRound(l), qRound(t), qRound(ancho), qRound(alto));
    if (contenedor) contenedor->repaint();
  }
  control->setVisible(!visible);
  control->setGeometry(original);
}

namespace {

// For each displayed position of a masked box, whether the user types
// there (true) or it is a fixed separator (false). Case modifiers
// (> < !) take no position; a backslash makes the next character a
// separator; ";c" at the end names the blank character.
std::vector<bool> posicionesDeEntrada(const QString& mascara) {
  QString m = mascara;
  const int pc = m.lastIndexOf(QLatin1Char(';'));
  if (pc >= 0 && pc == m.size() - 2 && (pc == 0 || m.at(pc - 1) != QLatin1Char('\\'))) m.truncate(pc);
  static const QString kEntrada = QStringLiteral("AaNnXx90Dd#HhBb");
  std::vector<bool> r;
  for (int i = 0; i < m.size(); ++i) {
    const QChar c = m.at(i);
    if (c == QLatin1Char('>') || c == QLatin1Char('<') || c == QLatin1Char('!')) continue;
    if (c == QLatin1Char('\\')) {
      if (i + 1 < m.size()) ++i;
      r.push_back(false);
      continue;
    }
    r.push_back(kEntrada.contains(c));
  }
  return r;
}

QChar caracterBlanco(const QString& mascara) {
  const int pc = mascara.lastIndexOf(QLatin1Char(';'));
  if (pc >= 0 && pc == mascara.size() - 2) return mascara.at(pc + 1);
  return QLatin1Char(' ');
}

// The first empty input position of the box, or -1 when it is full.
int primerHueco(const QLineEdit* caja) {
  const QString mascara = caja->inputMask();
  const std::vector<bool> entrada = posicionesDeEntrada(mascara);
  const QChar blanco = caracterBlanco(mascara);
  const QString visto = caja->displayText();
  for (int i = 0; i < static_cast<int>(entrada.size()) && i < visto.size(); ++i)
    if (entrada[i] && visto.at(i) == blanco) return i;
  return -1;
}

// Whether the caret at `pos` stands on an empty position: the next input
// position from there is blank, or there is none.
bool enHueco(const QLineEdit* caja, int pos) {
  const QString mascara = caja->inputMask();
  const std::vector<bool> entrada = posicionesDeEntrada(mascara);
  const QChar blanco = caracterBlanco(mascara);
  const QString visto = caja->displayText();
  for (int i = pos; i < static_cast<int>(entrada.size()) && i < visto.size(); ++i)
    if (entrada[i]) return visto.at(i) == blanco;
  return true;
}

// Moves the caret back to the first empty position when it stands on an
// empty position after it.
void ajustarCursor(QLineEdit* caja) {
  if (caja->inputMask().isEmpty() || caja->hasSelectedText()) return;
  const int hueco = primerHueco(caja);
  const int pos = caja->cursorPosition();
  if (hueco >= 0 && pos > hueco && enHueco(caja, pos)) caja->setCursorPosition(hueco);
}

class CursorDeMascara : public QObject {
 public:
  static constexpr const char* kNombre = "cursorDeMascara";
  explicit CursorDeMascara(QLineEdit* caja) : QObject(caja), caja_(caja) { setObjectName(QLatin1String(kNombre)); }

 protected:
  bool eventFilter(QObject* objeto, QEvent* e) override {
    if (objeto != caja_) return false;
    switch (e->type()) {
      case QEvent::KeyPress:
        // Keys typed ahead on a busy machine can come before the placement
        // below has run: the caret goes to its place before the first one.
        colocarSiFalta();
        // Alt with a letter that no shortcut took would replace the
        // selected text with a letter the mask refuses.
        return letraConAlt(*static_cast<QKeyEvent*>(e));
      case QEvent::MouseButtonPress:
      case QEvent::FocusOut:
        // The mouse places the caret itself; a box left keeps it.
        pendiente_ = false;
        break;
      case QEvent::MouseButtonRelease:
        // The press has placed the caret where the mouse fell.
        ajustarCursor(caja_);
        break;
      case QEvent::FocusIn: {
        // Entered by keyboard or by the program: the box places its caret
        // while handling this event, so adjust once it is done, or at the
        // first key if that comes sooner. A click is handled on release; a
        // window coming back keeps the caret.
        const auto motivo = static_cast<QFocusEvent*>(e)->reason();
        if (motivo != Qt::MouseFocusReason && motivo != Qt::ActiveWindowFocusReason &&
            motivo != Qt::PopupFocusReason) {
          pendiente_ = true;
          QTimer::singleShot(0, this, [this] { colocarSiFalta(); });
        }
        break;
      }
      default:
        break;
    }
    return false;
  }

 private:
  void colocarSiFalta() {
    if (!pendiente_) return;
    pendiente_ = false;
    irAlPrimerHueco(caja_);
  }
  static void irAlPrimerHueco(QLineEdit* caja) {
    if (caja->inputMask().isEmpty() || caja->hasSelectedText()) return;
    const int hueco = primerHueco(caja);
    if (hueco >= 0) caja->setCursorPosition(hueco);
  }

  bool pendiente_ = false;
  QLineEdit* caja_;
};

}  // namespace

bool fechaSinTeclear(const QString& texto) { return QString(texto).remove(QLatin1Char('/')).trimmed().isEmpty(); }

void prepararCajaConMascara(QLineEdit* caja) {
  if (caja->findChild<QObject*>(QLatin1String(CursorDeMascara::kNombre), Qt::FindDirectChildrenOnly)) return;
  caja->installEventFilter(new CursorDeMascara(caja));
}

void soloCifras(QLineEdit* caja) {
  alPulsarOtra(caja, [](const QKeyEvent& k) {
    const QString texto = k.text();
    if (texto.isEmpty() || (k.modifiers() & Qt::ControlModifier)) return false;
    const QChar c = texto.front();
    return c.isPrint() && !(c >= u'0' && c <= u'9');
  });
}

void sinFuncion(QAbstractButton* boton, const QString& porque) {
  boton->setEnabled(false);
  boton->setToolTip(porque);
  boton->setStatusTip(porque);
}

void tabEnLaOpcionElegida(const QList<QRadioButton*>& opciones) {
  const auto fijar = [opciones] {
    if (std::none_of(opciones.begin(), opciones.end(), [](QRadioButton* o) { return o->isChecked(); })) return;
    for (QRadioButton* o : opciones) o->setFocusPolicy(o->isChecked() ? Qt::StrongFocus : Qt::ClickFocus);
  };
  for (QRadioButton* o : opciones) QObject::connect(o, &QAbstractButton::toggled, o, fijar);
  fijar();
}

QLineEdit* cajaFechaConMascara(QWidget* padre, const QString& nombre) {
  auto* c = new QLineEdit(padre);
  c->setObjectName(nombre);
  c->setInputMask(QStringLiteral("00/00/0000; "));
  prepararCajaConMascara(c);
  return c;
}

QLabel* etiquetaNombre(QWidget* padre, const QString& nombre) {
  auto* l = new QLabel(padre);
  l->setObjectName(nombre);
  l->setAutoFillBackground(true);
  l->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid gray; }"));
  l->setMinimumWidth(260);
  return l;
}

QLabel* barraPistas(QWidget* padre, const QString& nombre) {
  auto* l = new QLabel(padre);
  l->setObjectName(nombre);
  l->setWordWrap(true);
  l->setAlignment(Qt::AlignCenter);
  l->setAutoFillBackground(true);
  l->setStyleSheet(QStringLiteral("QLabel { background: #808080; color: white; }"));
  l->setMinimumHeight(36);
  return l;
}

}  // namespace vindaro::ui
