#pragma once
// The one message module: every message box of the program goes through
// it. Tests replace the answerer to read the messages and give answers.

#include "app/comun/Mensaje.h"

#include <QString>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vindaro {

namespace Mensajes {

// Shows a message; for a question returns true when the answer is Yes (or
// OK).
bool mostrar(const Mensaje& m, QWidget* padre = nullptr);
inline bool mostrar(TipoMensaje tipo, const QString& texto, const QString& titulo = QString(), QWidget* padre = nullptr) {
  return mostrar(Mensaje{tipo, titulo, texto}, padre);
}

inline void informacion(const QString& texto, const QString& titulo = QString(), QWidget* padre = nullptr) {
  mostrar(TipoMensaje::Informacion, texto, titulo, padre);
}
inline void aviso(const QString& texto, const QString& titulo = QString(), QWidget* padre = nullptr) {
  mostrar(TipoMensaje::Aviso, texto, titulo, padre);
}
inline void critico(const QString& texto, const QString& titulo = QString(), QWidget* padre = nullptr) {
  mostrar(TipoMensaje::Critico, texto, titulo, padre);
}
inline bool pregunta(const QString& texto, const QString& titulo = QString(), QWidget* padre = nullptr) {
  return mostrar(TipoMensaje::Pregunta, texto, titulo, padre);
}
// A Yes/No question before something that destroys data: "No" is the
// default button.
inline bool preguntaDestructiva(const QString& texto, const QString& titulo = QString(), QWidget* padre = nullptr) {
  return mostrar(Mensaje{TipoMensaje::Pregunta, titulo, texto, true}, padre);
}
// An OK/Cancel question with a warning icon; true on OK. `cancelarPorDefecto`
// makes "Cancelar" the default button (before something destructive).
inline bool preguntaAceptar(const QString& texto, const QString& titulo = QString(), QWidget* padre = nullptr,
                            bool cancelarPorDefecto = false) {
  return mostrar(Mensaje{TipoMensaje::PreguntaAceptar, titulo, texto, cancelarPorDefecto}, padre);
}

// Asks for a text (an input box) that starts holding `porDefecto`;
// nothing when cancelled.
using RespuestaTexto =
    std::function<std::optional<QString>(const QString& pregunta, const QString& titulo, const QString& porDefecto)>;
std::optional<QString> pedirTexto(const QString& pregunta, const QString& titulo = QString(), QWidget* padre = nullptr,
                                  bool oculto = false, const QString& porDefecto = QString());

// Shows the messages of one piece of work together, in their order: none
// shows nothing, one shows as its own box, more show as one box with a
// scrollable list of their texts, one after another with a blank line
// between them. The box has the title the messages share ("VINDARO" when
// they differ) and the icon of the most serious. The answerer of tests is
// asked once, with that title, kind and text.
void lista(const std::vector<Mensaje>& mensajes, QWidget* padre = nullptr);

// Replaces how messages are answered (tests); an empty function restores
// the message boxes. The answerer returns the answer of a question.
using Respondedor = std::function<bool(const Mensaje&)>;
void fijarRespondedor(Respondedor r);
void fijarRespuestaTexto(RespuestaTexto r);

}  // namespace Mensajes
}  // namespace vindaro
