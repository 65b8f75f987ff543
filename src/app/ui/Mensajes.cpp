#include "Mensajes.h"

#include "app/Constantes.h"

#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>

namespace vindaro::Mensajes {

namespace {
Respondedor& respondedor() {
  static Respondedor r;
  return r;
}
RespuestaTexto& respuestaTexto() {
  static RespuestaTexto r;
  return r;
}
}  // namespace

void fijarRespondedor(Respondedor r) { respondedor() = std::move(r); }
void fijarRespuestaTexto(RespuestaTexto r) { respuestaTexto() = std::move(r); }

bool mostrar(TipoMensaje tipo, const QString& texto, const QString& titulo, QWidget* padre) {
  const QString t = titulo.isEmpty() ? kTituloMensajes : titulo;
  if (respondedor()) return respondedor()(Mensaje{tipo, t, texto});
  switch (tipo) {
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
      return caja.exec() == QMessageBox::Yes;
    }
  }
  return false;
}

std::optional<QString> pedirTexto(const QString& pregunta, const QString& titulo, QWidget* padre, bool oculto) {
  const QString t = titulo.isEmpty() ? kTituloMensajes : titulo;
  if (respuestaTexto()) return respuestaTexto()(pregunta, t);
  QInputDialog d(padre);
  d.setWindowTitle(t);
  d.setLabelText(pregunta);
  d.setTextEchoMode(oculto ? QLineEdit::Password : QLineEdit::Normal);
  if (d.exec() != QDialog::Accepted) return std::nullopt;
  return d.textValue();
}

}  // namespace vindaro::Mensajes
