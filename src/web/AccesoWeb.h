#pragma once
// How a window's run reaches the federation's web database: the server of
// the settings, read when the run starts (the settings may have changed
// since the window opened), and the waits between attempts after a lost
// connection. Windows take one from whoever opens them; the program's
// reads the settings file, a test's points at its own server and shortens
// the waits.

#include "app/comun/TextosWeb.h"
#include "app/datos/Datos.h"
#include "app/reglas/ParametrosSistema.h"
#include "web/ConexionWeb.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vindaro::web {


struct AccesoWeb {
  // The server to connect to; nothing when the settings hold none.
  std::function<std::optional<DatosServidor>()> servidor = [] { return datosServidorWeb(leerAjustesWeb(), kBaseWeb); };
  Reintentos reintentos;

  // A run's connection, not opened yet (it opens when the run first needs
  // the web); nothing when there is no server to connect to.
  std::unique_ptr<ConexionWeb> conexion() const {
    const auto datos = servidor ? servidor() : std::nullopt;
    if (!datos) return nullptr;
    return std::make_unique<ConexionWeb>(*datos, reintentos);
  }
};

}  // namespace vindaro::web
