#pragma once
// The uploads' tests on the MariaDB test server: the web tables loaded
// anew for each test with the club 00101 as web club 17, a main database
// beside it holding that club, today 07/03/2014, and the server made
// unreachable for a while as a stopped server is.

#include "app/comun/Hoy.h"
#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "fixtures/ServidorPruebas.h"
#include "pigeontools/BaseTraspaso.h"
#include "BaseWeb.h"
#include "ServidorCaido.h"
#include "web/ConexionWeb.h"
#include "web/SubidaPalomas.h"

#include <QFile>
#include <QStringList>
#include <QTextStream>
#include <gtest/gtest.h>
#include <chrono>
#include <memory>

namespace vindaro::pruebas {

inline const QDate kHoyWeb(2014, 3, 7);

// An upload that went up, or its reason.
inline ::testing::AssertionResult subida(const web::ResultadoSubida& r) {
  if (r.hecho) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "no subida: " << r.error.toStdString();
}

// A ring of club 00101's range, as the ranges' upload hands it: no owner,
// colour or sex.
inline web::SubidaPalomaWeb anillaDelRango(int numero) {
  web::SubidaPalomaWeb p;
  p.club = "00101";
  p.socio = "0";
  p.tipo = "ESP";
  p.serie = QStringLiteral("%1").arg(numero, 7, 10, QLatin1Char('0'));
  p.anio = 2014;
  p.idWebClub = 17;
  p.idWebSocio = 0;
  p.sexo = -1;
  p.estado = 0;
  p.categoria = false;
  p.soloPropietario = false;
  return p;
}

class BaseSubidas : public ::testing::Test {
 protected:
  std::unique_ptr<BaseWeb> baseWeb;
  const DatosServidor* servidor = nullptr;
  QSqlDatabase admin;  // the test's own connection to the web database
  std::unique_ptr<fixtures::BaseTemporal> base;
  std::unique_ptr<web::ConexionWeb> web;
  std::unique_ptr<ServidorCaido> caido;

  void SetUp() override {
    baseWeb = std::make_unique<BaseWeb>();
    if (!baseWeb->disponible) GTEST_SKIP() << kSinServidor;
    servidor = &baseWeb->datos;
    admin = baseWeb->db.db();
    escribirClubWeb17(admin);
    base = std::make_unique<fixtures::BaseTemporal>();
    insertarFila(base->db, "Club", {{"Codigo", "00101"}, {"Nombre", "C.C. ALTAMAR"}, {"idPasarelaClub", 17}});
    FijarHoy([] { return kHoyWeb; });
    web = nuevaConexion();
  }
  void TearDown() override {
    caido.reset();
    web.reset();
    admin = QSqlDatabase();
    baseWeb.reset();
    FijarHoy({});
  }

  std::unique_ptr<web::ConexionWeb> nuevaConexion() {
    return std::make_unique<web::ConexionWeb>(*servidor, reintentosBreves());
  }
  // The server stopped until restaurar().
  void parar() { caido = std::make_unique<ServidorCaido>(admin, servidor->socket); }
  void restaurar() { caido.reset(); }

  // The rows of a query, each as its values joined by "|" (Null "NULL").
  QStringList volcar(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {}) {
    QStringList r;
    QSqlQuery q = ejecutar(db, sql, valores);
    while (q.next()) {
      QStringList c;
      for (int i = 0; i < q.record().count(); ++i) c << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
      r << c.join('|');
    }
    return r;
  }
  // The registry of a web row: content type, dates, then its categories.
  QStringList registro(qint64 idTabla, int tipo) {
    return volcar(admin,
                  "SELECT c.idTipoContenido, c.FechaAlta, c.FechaAprobacion, c.FechaCaducidad, k.idCategoria, "
                  "k.PrivLectura, k.PrivEscritura, k.Orden FROM vuv_ppalcontenidos c LEFT JOIN vuv_ppalcatcontenidos k "
                  "ON k.idContenido = c.idContenido WHERE c.idTablaContenido = ? AND c.idTipoContenido = ? "
                  "ORDER BY c.idContenido, k.idCategoria",
                  {idTabla, tipo});
  }
};

}  // namespace vindaro::pruebas
