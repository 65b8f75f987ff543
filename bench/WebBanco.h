#pragma once
// The web database a web benchmark prepares each run on: the test server of
// the ServidorWeb fixture (CTest's environment, or scripts/servidor-web by
// hand with VINDARO_WEB_SOCKET and the rest set).

#include "app/datos/Datos.h"
#include "fixtures/ServidorPruebas.h"
#include "web/BaseWeb.h"

#include <QStringList>
#include <QVariant>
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

// A floor's rows of the rings ESP desde..hasta of 2014 of web club 17 held
// for web member `idSocio` (0: none): the pigeon rows, their content rows
// and their category rows, by one multi-row insert each, values bound.
inline void insertarAnillasSuelo(const QSqlDatabase& db, int desde, int hasta, qint64 idSocio) {
  const int filas = hasta - desde + 1;
  QStringList marcas;
  QVariantList v;
  for (int r = desde; r <= hasta; ++r) {
    marcas << QStringLiteral("(?, ?, ?, ?, '', -1, 0, 0, 1, ?, 0)");
    v << QStringLiteral("ESP%1").arg(r, 7, 10, QLatin1Char('0')) << 2014 << idSocio << 17 << "38000-07-03-2014";
  }
  escribir(db, QStringLiteral("INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, "
                              "Estado, Baja, EnBaseDatosFederacion, Notas, EnListaViaje) VALUES ") +
                   marcas.join(u','),
           v);
  const qint64 primeraPaloma = valor(db, QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
  marcas.clear();
  v.clear();
  for (int i = 0; i < filas; ++i) {
    marcas << QStringLiteral("(?, 19, '2014-03-07', NULL, NULL)");
    v << primeraPaloma + i;
  }
  escribir(db, QStringLiteral("INSERT INTO vuv_ppalcontenidos (idTablaContenido, idTipoContenido, FechaAlta, "
                              "FechaAprobacion, FechaCaducidad) VALUES ") +
                   marcas.join(u','),
           v);
  const qint64 primerContenido = valor(db, QStringLiteral("SELECT LAST_INSERT_ID()")).toLongLong();
  marcas.clear();
  v.clear();
  for (int i = 0; i < filas; ++i) {
    marcas << QStringLiteral("(60, ?, 0, 0, 1)");
    v << primerContenido + i;
  }
  escribir(db, QStringLiteral("INSERT INTO vuv_ppalcatcontenidos (idCategoria, idContenido, PrivLectura, "
                              "PrivEscritura, Orden) VALUES ") +
                   marcas.join(u','),
           v);
}

}  // namespace vindaro::bench
