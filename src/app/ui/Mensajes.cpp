/*
 * Shows single messages, lists of messages and text prompts with Qt boxes. When a respondedor or
 * text responder has been set, the request goes to that function instead and no box appears. A
 * blank title becomes kTituloMensajes in every entry point. Each box is shown while a
 * DevolverActivacion is alive, and that object reactivates the previous window when the box's
 * function returns.
 */
#include "app/ui/Mensajes.h"

#include "app/comun/Constantes.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>

namespace vindaro::Mensajes {

namespace {
Respondedor& respondedor() {
  // Function-local statics are built on first use, so they do not depend on the order in which
  // other files' statics are initialised.
  static Respondedor r;
  return r;
}
RespuestaTexto& respuestaTexto() {
  static RespuestaTexto r;
  return r;
}
// Gives the activation back, once a box has closed, to the window that
// had it, so that the next Alt letter reaches that window's buttons also
// where no window manager hands the activation back.
class DevolverActivacion {
 public:
  explicit DevolverActivacion(QWidget* padre)
      : ventana_(QApplication::activeWindow() ? QApplication::activeWindow() : padre ? padre->window() : nullptr) {}
  ~DevolverActivacion() {
    // QPointer becomes null if that window was deleted while the box was open, and a hidden window
    // is not activated.
    if (ventana_ && ventana_->isVisible()) ventana_->activateWindow();
  }
  DevolverActivacion(const DevolverActivacion&) = delete;
  DevolverActivacion& operator=(const DevolverActivacion&) = delete;

 private:
  QPointer<QWidget> ventana_;
};

// How serious a kind of message is, for the icon of a list of them.
int gravedad(TipoMensaje t) {
  switch (t) {
    case TipoMensaje::Critico: return 3;
    case TipoMensaje::Aviso: return 2;
    case TipoMensaje::Informacion: return 1;
    // Simple and both question kinds rank 0, so they never raise a list's type above the first
    // message's type.
    default: return 0;
  }
}

QStyle::StandardPixmap icono(TipoMensaje t) {
  switch (t) {
    case TipoMensaje::Critico: return QStyle::SP_MessageBoxCritical;
    case TipoMensaje::Aviso:
    case TipoMensaje::PreguntaAceptar: return QStyle::SP_MessageBoxWarning;
    case TipoMensaje::Pregunta: return QStyle::SP_MessageBoxQuestion;
    // Simple maps to the information icon here, but lista draws no icon for it.
    default: return QStyle::SP_MessageBoxInformation;
  }
}
}  // namespace

void fijarRespondedor(Respondedor r) { respondedor() = std::move(r); }
void fijarRespuestaTexto(RespuestaTexto r) { respuestaTexto() = std::move(r); }

bool mostrar(const Mensaje& m, QWidget* padre) {
  const QString t = m.titulo.isEmpty() ? kTituloMensajes : m.titulo;
  // The responder receives the message with its title already resolved, and its return value
  // stands as the answer.
  if (respondedor()) {
    Mensaje visto = m;
    visto.titulo = t;
    return respondedor()(visto);
  }
  const QString& texto = m.texto;
  const DevolverActivacion devolver(padre);
  // Only the two question kinds report a choice; every other kind returns true once the box is
  // closed.
  switch (m.tipo) {
    case TipoMensaje::Informacion:
      QMessageBox::information(padre, t, texto);
      return true;
    case TipoMensaje::Aviso:
      QMessageBox::warning(padre, t, texto);
      return true;
    case TipoMensaje::Critico:
      QMessageBox::critical(padre, t, texto);
      return true;
    case TipoMensaje::Simple: {
      QMessageBox caja(QMessageBox::NoIcon, t, texto, QMessageBox::Ok, padre);
      caja.exec();
      return true;
    }
    case TipoMensaje::Pregunta: {
      // The buttons' texts ("Sí", "No") come from Qt's Spanish translation.
      QMessageBox caja(QMessageBox::Question, t, texto, QMessageBox::Yes | QMessageBox::No, padre);
      caja.setDefaultButton(m.noPorDefecto ? QMessageBox::No : QMessageBox::Yes);
      return caja.exec() == QMessageBox::Yes;
    }
    case TipoMensaje::PreguntaAceptar: {
      QMessageBox caja(QMessageBox::Warning, t, texto, QMessageBox::Ok | QMessageBox::Cancel, padre);
      caja.setDefaultButton(m.noPorDefecto ? QMessageBox::Cancel : QMessageBox::Ok);
      return caja.exec() == QMessageBox::Ok;
    }
  }
  // Reached only for a tipo outside the cases above.
  return false;
}

void lista(const std::vector<Mensaje>& mensajes, QWidget* padre) {
  if (mensajes.empty()) return;
  if (mensajes.size() == 1) {
    mostrar(mensajes.front(), padre);
    return;
  }
  // The list takes the most serious type among its messages, keeping the first on ties. For
  // example, Aviso, Critico, Informacion yields Critico.
  TipoMensaje tipo = mensajes.front().tipo;
  QString titulo = mensajes.front().titulo;
  QStringList textos;
  for (const Mensaje& m : mensajes) {
    if (gravedad(m.tipo) > gravedad(tipo)) tipo = m.tipo;
    // The shared title survives only when every message carries the same one; otherwise the
    // default title is used.
    if (m.titulo != titulo) titulo.clear();
    textos << m.texto;
  }
  if (titulo.isEmpty()) titulo = kTituloMensajes;
  // A question has no place in a list: it is shown as a warning.
  if (esPregunta(tipo)) tipo = TipoMensaje::Aviso;
  const QString texto = textos.join(QStringLiteral("\n\n"));
  if (respondedor()) {
    // The responder's return value is ignored, because a list asks nothing.
    respondedor()(Mensaje{tipo, titulo, texto});
    return;
  }

  const DevolverActivacion devolver(padre);
  QDialog caja(padre);
  caja.setObjectName(QStringLiteral("listaMensajes"));
  caja.setWindowTitle(titulo);
  auto* dibujo = new QLabel(&caja);
  if (tipo != TipoMensaje::Simple) {
    // The icon is sized like that of a standard message box.
    const int lado = caja.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &caja);
    dibujo->setPixmap(caja.style()->standardIcon(icono(tipo), nullptr, &caja).pixmap(lado, lado));
  }
  dibujo->setAlignment(Qt::AlignTop);
  auto* cuadro = new QPlainTextEdit(&caja);
  cuadro->setObjectName(QStringLiteral("textoMensajes"));
  cuadro->setReadOnly(true);
  cuadro->setPlainText(texto);
  cuadro->moveCursor(QTextCursor::Start);  // the list is read from its first message
  cuadro->setMinimumSize(560, 320);
  auto* botones = new QDialogButtonBox(QDialogButtonBox::Ok, &caja);
  botones->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
  QObject::connect(botones, &QDialogButtonBox::accepted, &caja, &QDialog::accept);
  auto* fila = new QHBoxLayout;
  fila->addWidget(dibujo);
  fila->addWidget(cuadro, 1);
  auto* capa = new QVBoxLayout(&caja);
  capa->addLayout(fila, 1);
  capa->addWidget(botones);
  // With the focus on Aceptar, Enter closes the list instead of going to the read-only text.
  botones->button(QDialogButtonBox::Ok)->setFocus();
  caja.exec();
}

std::optional<QString> pedirTexto(const QString& pregunta, const QString& titulo, QWidget* padre, bool oculto,
                                  const QString& porDefecto) {
  const QString t = titulo.isEmpty() ? kTituloMensajes : titulo;
  // The text responder receives the default text but not whether the input is hidden.
  if (respuestaTexto()) return respuestaTexto()(pregunta, t, porDefecto);
  const DevolverActivacion devolver(padre);
  QInputDialog d(padre);
  d.setWindowTitle(t);
  d.setLabelText(pregunta);
  d.setTextEchoMode(oculto ? QLineEdit::Password : QLineEdit::Normal);
  d.setTextValue(porDefecto);
  // Cancel gives nullopt, which stays distinct from an accepted empty string.
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return d.textValue();
}

}  // namespace vindaro::Mensajes
