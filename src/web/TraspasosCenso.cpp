#include "web/TraspasosCenso.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "web/BaseCenso.h"

#include <QVariant>
#include <exception>
#include <vector>

namespace vindaro::web {

namespace {

void avisar(const ProgresoCenso& progreso, const QString& texto) {
  if (progreso) progreso(texto);
}

Mensaje realizado() { return {TipoMensaje::Simple, QString(), kProcesoRealizadoCenso}; }

// Runs `paso`, turning any failure into the critical message with its
// reason.
template <class F>
Mensaje conFallos(F&& paso) {
  try {
    return paso();
  } catch (const ErrorBD& e) {
    return {TipoMensaje::Critico, kTituloMensajes, kErrorTraspasoCenso + e.texto()};
  } catch (const std::exception& e) {
    return {TipoMensaje::Critico, kTituloMensajes, kErrorTraspasoCenso + QString::fromLocal8Bit(e.what())};
  }
}

}  // namespace

Mensaje marcarListaViajeCenso(const QString& carpetaTrabajo, ConexionWeb& web, const ProgresoCenso& progreso) {
  return conFallos([&]() -> Mensaje {
    // The file is checked before the web is read.
    Conexion censo(abrirBDCenso(carpetaTrabajo));
    const std::vector<Fila> palomas = web.lectura([&](const QSqlDatabase& db) {
      return filas(db, QStringLiteral("SELECT idPaloma, NumeroAnilla, anio, EnListaViaje FROM vuv_contpalomas "
                                      "WHERE Estado = 1 ORDER BY idPaloma"));
    });
    Transaccion t(censo);
    for (const Fila& p : palomas) {
      // A Null flag stays Null: the bound value keeps it.
      escribir(censo, QStringLiteral("UPDATE vuv_contpalomas SET EnListaViaje = ? WHERE idPaloma = ?"),
               {p.value(QStringLiteral("EnListaViaje")), p.value(QStringLiteral("idPaloma"))});
      avisar(progreso, QStringLiteral("Paloma ") + p.value(QStringLiteral("NumeroAnilla")).toString() + u'/' +
                           p.value(QStringLiteral("anio")).toString().trimmed());
    }
    t.confirmar();
    return realizado();
  });
}

Mensaje descargarLicenciasCenso(const QSqlDatabase& principal, ConexionWeb& web, const ProgresoCenso& progreso) {
  return conFallos([&]() -> Mensaje {
    const std::vector<Fila> socios = web.lectura([&](const QSqlDatabase& db) {
      return filas(db, QStringLiteral("SELECT idSocio, Codigo, Licencia FROM vuv_contsocios "
                                      "WHERE LicenciaNacional = 1 ORDER BY idSocio"));
    });
    Transaccion t(principal);
    for (const Fila& s : socios) {
      const QString licencia = s.value(QStringLiteral("Licencia")).toString();
      escribir(principal, QStringLiteral("UPDATE Socio SET Licencia = ? WHERE idPasarelaSocio = ?"),
               {licencia.isNull() ? QStringLiteral("") : licencia, s.value(QStringLiteral("idSocio"))});
      avisar(progreso, QStringLiteral("Socio ") + s.value(QStringLiteral("Codigo")).toString());
    }
    t.confirmar();
    return realizado();
  });
}

}  // namespace vindaro::web
