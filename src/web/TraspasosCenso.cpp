#include "web/TraspasosCenso.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "web/BaseCenso.h"
#include "web/IdentificadoresWeb.h"

#include <QVariant>
#include <QStringList>
#include <algorithm>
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

Mensaje informacion(const QString& texto) { return {TipoMensaje::Informacion, kTituloMensajes, texto}; }

// Web rows flagged per web unit.
constexpr size_t kLoteMarcado = 200;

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

Mensaje marcarEnBaseFederacion(const QSqlDatabase& principal, ConexionWeb& web, const QString& codigoClub,
                               const QString& codigoSocio, int anioCenso, const ProgresoCenso& progreso) {
  return conFallos([&]() -> Mensaje {
    if (anioCenso <= 0) return informacion(kFaltaAnioCenso);
    const std::int64_t idClub = idWebClub(principal, web, codigoClub);
    if (idClub == 0) return informacion(kClubNoExisteCenso);
    std::int64_t idSocio = 0;
    if (!codigoSocio.isEmpty()) {
      idSocio = idWebSocio(principal, web, ClaveSocio{codigoClub, codigoSocio}, idClub);
      if (idSocio == 0) return informacion(kSocioNoExisteCenso);
    }

    QString sql = QStringLiteral("SELECT idPaloma, NumeroAnilla, anio FROM vuv_contpalomas WHERE Estado = 1 "
                                 "AND anio < ? AND EnBaseDatosFederacion = 0 AND idDireccion = ?");
    QVariantList valores{anioCenso, QVariant::fromValue<qlonglong>(idClub)};
    if (!codigoSocio.isEmpty()) {
      sql += QStringLiteral(" AND idSocio = ?");
      valores << QVariant::fromValue<qlonglong>(idSocio);
    }
    sql += QStringLiteral(" ORDER BY idPaloma");
    const std::vector<Fila> palomas = web.lectura([&](const QSqlDatabase& db) { return filas(db, sql, valores); });

    // The web rows whose pigeon the register holds.
    std::vector<const Fila*> enRegistro;
    for (const Fila& p : palomas)
      if (valor(principal, QStringLiteral("SELECT 1 FROM Paloma WHERE NAnilla = ? AND \"Año\" = ? LIMIT 1"),
                {p.value(QStringLiteral("NumeroAnilla")), p.value(QStringLiteral("anio"))})
              .isValid())
        enRegistro.push_back(&p);

    for (size_t inicio = 0; inicio < enRegistro.size(); inicio += kLoteMarcado) {
      const size_t fin = std::min(enRegistro.size(), inicio + kLoteMarcado);
      QStringList marcas;
      QVariantList ids;
      for (size_t i = inicio; i < fin; ++i) {
        marcas << QStringLiteral("?");
        ids << enRegistro[i]->value(QStringLiteral("idPaloma"));
      }
      web.unidad([&](const QSqlDatabase& db) {
        escribir(db,
                 QStringLiteral("UPDATE vuv_contpalomas SET EnBaseDatosFederacion = 1 "
                                "WHERE EnBaseDatosFederacion = 0 AND idPaloma IN (%1)")
                     .arg(marcas.join(u',')),
                 ids);
      });
      for (size_t i = inicio; i < fin; ++i)
        avisar(progreso, QStringLiteral("Paloma ") + enRegistro[i]->value(QStringLiteral("NumeroAnilla")).toString() +
                             u'/' + enRegistro[i]->value(QStringLiteral("anio")).toString());
    }
    return {TipoMensaje::Simple, QString(), kMarcadoFederacion};
  });
}

}  // namespace vindaro::web
