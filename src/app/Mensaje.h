#pragma once
// A message for the user, as the logic hands it to the windows: the kind
// of box, its title and its text. Windows show it through the message
// module.

#include <QString>

namespace vindaro {

enum class TipoMensaje {
  Informacion,
  Aviso,
  Critico,
  Pregunta,
  Simple,  // OK button only, no icon
};

struct Mensaje {
  TipoMensaje tipo;
  QString titulo;  // empty: "VINDARO"
  QString texto;
};

}  // namespace vindaro
