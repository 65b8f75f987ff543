/*
 * A login window whose password box is checked by the injected `comprobar`. Enter logs in, while
 * Esc, the "Salir" label and a rejected dialog all leave through `salir`. With the pictures flag
 * set, it paints a gradient with the program's name and shows its two labels; otherwise it fills
 * with the palette's window colour and hides them. A correct password runs `entrar` with mode 0
 * for programmer or 1 for user, and `dentro_` blocks a second entry meanwhile. The dialog closes
 * Accepted only when `entrar` returns true.
 */
#include "app/ui/ventanas/Acceso1.h"

#include "app/ui/Mensajes.h"
#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/ui/Guardia.h"
#include "app/ui/Teclas.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>

namespace vindaro {

namespace {
// Label that acts on a click ("Salir").
class EtiquetaPulsable : public QLabel {
 public:
  EtiquetaPulsable(const QString& texto, std::function<void()> accion, QWidget* padre)
      : QLabel(texto, padre), accion_(std::move(accion)) {
    setCursor(Qt::PointingHandCursor);
  }

 protected:
  // Any mouse release over the label runs the action, whichever button it is.
  void mouseReleaseEvent(QMouseEvent*) override { accion_(); }

 private:
  std::function<void()> accion_;
};
}  // namespace

Acceso1::Acceso1(std::function<ResultadoClave(const QString&)> comprobar, bool dibujo, std::function<bool(int)> entrar, std::function<void()> salir,
                 QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      comprobar_(std::move(comprobar)),
      dibujo_(dibujo),
      entrar_(std::move(entrar)),
      salir_(std::move(salir)) {
  setObjectName(QStringLiteral("Acceso1"));
  setWindowTitle(QStringLiteral("Vindaro"));
  // 5685 × 4890 twips.
  setFixedSize(379, 326);

  etiquetaClave_ = new QLabel(QStringLiteral("Clave de Acceso"), this);
  etiquetaClave_->setObjectName(QStringLiteral("Label1"));
  etiquetaClave_->setStyleSheet(QStringLiteral("color: white; background: transparent; font-weight: bold;"));
  etiquetaClave_->setGeometry(40, 205, 300, 20);

  cajaClave_ = new QLineEdit(this);
  cajaClave_->setObjectName(QStringLiteral("Text1"));
  cajaClave_->setEchoMode(QLineEdit::Password);
  cajaClave_->setMaxLength(13);
  cajaClave_->setStyleSheet(QStringLiteral("color: white; background: grey;"));
  cajaClave_->setGeometry(40, 228, 200, 24);

  etiquetaSalir_ = new EtiquetaPulsable(QStringLiteral("Salir"), [this] { salirPrograma(); }, this);
  etiquetaSalir_->setObjectName(QStringLiteral("Label2"));
  etiquetaSalir_->setAlignment(Qt::AlignCenter);
  etiquetaSalir_->setStyleSheet(QStringLiteral("color: white; background: transparent; font-weight: bold;"));
  etiquetaSalir_->setGeometry(270, 280, 80, 24);

  alPulsar(cajaClave_, Qt::Key_Return, [this] { login(); });
  alPulsar(cajaClave_, Qt::Key_Escape, [this] { salirPrograma(); });

  // Both labels belong to the picture, so without it only the bare box is shown.
  etiquetaClave_->setVisible(dibujo_);
  etiquetaSalir_->setVisible(dibujo_);
}

void Acceso1::paintEvent(QPaintEvent*) {
  QPainter p(this);
  if (!dibujo_) {
    p.fillRect(rect(), palette().window());
    return;
  }
  // The background picture: a sky gradient with the program's name.
  QLinearGradient g(0, 0, 0, height());
  g.setColorAt(0, QColor(20, 60, 120));
  g.setColorAt(1, QColor(90, 150, 210));
  p.fillRect(rect(), g);
  p.setPen(Qt::white);
  QFont f = font();
  f.setPointSize(28);
  f.setBold(true);
  p.setFont(f);
  p.drawText(QRect(0, 40, width(), 80), Qt::AlignCenter, QStringLiteral("VINDARO"));
  f.setPointSize(10);
  f.setBold(false);
  p.setFont(f);
  p.drawText(QRect(0, 110, width(), 30), Qt::AlignCenter, QStringLiteral("Gestión de concursos colombófilos"));
}

void Acceso1::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  cajaClave_->setFocus();
}

// The window's own rejection routes through the orderly exit, so `salir_` runs before the dialog
// closes Rejected.
void Acceso1::reject() { salirPrograma(); }

void Acceso1::login() {
  // The program runs inside the login that started it: a second Enter
  // reaching this window meanwhile (activated again when a message of the
  // program closes) must not start it a second time.
  if (dentro_) return;
  // Starts as user mode; only a Programador result changes it to 0.
  int modo = 1;
  ResultadoClave resultado = ResultadoClave::Incorrecta;
  // A database that cannot be read or written is reported; the box keeps
  // what was typed.
  if (!ui::protegido(this, [&] { resultado = comprobar_(cajaClave_->text()); })) {
    cajaClave_->setFocus();
    return;
  }
  switch (resultado) {
    case ResultadoClave::Incorrecta:
      Mensajes::aviso(QStringLiteral("Clave incorrecta. Inténtelo de nuevo."), QString(), this);
      // A wrong password is cleared so the next try starts from an empty box.
      cajaClave_->clear();
      cajaClave_->setFocus();
      return;
    case ResultadoClave::Programador:
      modo = 0;
      break;
    case ResultadoClave::Usuario:
      modo = 1;
      break;
  }
  // The box is emptied before entering, so the password is gone while the program runs and when it
  // comes back here.
  cajaClave_->clear();
  dentro_ = true;
  const bool hecho = entrar_(modo);
  dentro_ = false;
  // False means the program returned to the login: the dialog stays open, with the focus in the
  // empty box, for another password.
  if (hecho) {
    done(QDialog::Accepted);
  } else {
    cajaClave_->setFocus();
  }
}

void Acceso1::salirPrograma() {
  // `salir_` runs first, so its exit happens while the dialog is still open.
  salir_();
  done(QDialog::Rejected);
}

}  // namespace vindaro
