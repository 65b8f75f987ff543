#pragma once
// The web database a web benchmark prepares each run on: the test server of
// the ServidorWeb fixture (CTest's environment, or scripts/servidor-web by
// hand with VINDARO_WEB_SOCKET and the rest set).

#include "app/datos/Datos.h"
#include "fixtures/ServidorPruebas.h"
#include "web/BaseWeb.h"

#include <benchmark/benchmark.h>

#include <optional>

namespace vindaro::bench {

// A preparation's start: the server found once and one connection to it
// kept for the whole run (`servidor`, `admin`), the web tables emptied and
// the club 00101 as web club 17. False, the run skipped with why, without
// a test server.
inline bool prepararWebClub17(benchmark::State& estado, std::optional<DatosServidor>& servidor, Conexion& admin) {
  if (!servidor) servidor = pruebas::servidorDePruebas();
  if (!servidor) {
    estado.SkipWithError("Sin servidor de pruebas (VINDARO_WEB_SOCKET)");
    return false;
  }
  if (!admin.db().isOpen()) admin = Conexion(abrirMysql(*servidor));
  pruebas::cargarEsquemaWeb(admin);
  pruebas::escribirClubWeb17(admin);
  return true;
}

}  // namespace vindaro::bench
