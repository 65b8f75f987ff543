#include "web/SubidaCenso.h"

#include "app/datos/Claves.h"
#include "app/datos/Datos.h"
#include "web/IdentificadoresWeb.h"

#include <algorithm>

namespace vindaro::web {

bool ResultadoSubidaCenso::conErrores() const {
  return error || rechazadas > 0 || noValidas > 0 || fallidas > 0 || !parada.isEmpty();
}

QString ResultadoSubidaCenso::mensaje() const {
  const bool errores = conErrores();
  // Not all went up: said so, with the stop where the run stopped, else
  // the first cause the log holds.
  const QString causa = error ? *error : !parada.isEmpty() ? parada : lineas.empty() ? QString() : lineas.front();
  const QString cabecera = !errores      ? QStringLiteral("Traspaso realizado con éxito")
                           : sinConexion  ? parada
                           : subidas == 0 ? QStringLiteral("No se ha subido ninguna paloma a la WEB: ") + causa
                           : !parada.isEmpty() ? QStringLiteral("Traspaso sin terminar: ") + causa
                                               : QStringLiteral("Traspaso realizado con errores: ") + causa;
  QString texto = cabecera + QStringLiteral("\nPalomas subidas: %1. Rechazadas: %2. No válidas: %3. Fallidas: %4. "
                                            "Omitidas: %5.")
                                 .arg(subidas)
                                 .arg(rechazadas)
                                 .arg(noValidas)
                                 .arg(fallidas)
                                 .arg(omitidas);
  // What a stop left untried, and how it is completed: repeating the
  // upload mends no refused connection (the cause says what to mend).
  if (!parada.isEmpty()) {
    texto += QStringLiteral(" Sin intentar: %1.").arg(sinIntentar);
    if (reintentar)
      texto += QStringLiteral("\nRepita la subida para completarla: las palomas ya subidas se actualizan de nuevo.");
  }
  return texto;
}

namespace {

// The holder that keeps the ring from going up: the first active web
// pigeon of this ring and year with an owner under another club or
// member; empty when there is none.
std::optional<QString> titularQueImpide(ConexionWeb& web, const FilaCensoSubida& f, qint64 idClub, qint64 idSocio) {
  return web.lectura([&](const QSqlDatabase& db) -> std::optional<QString> {
    const Fila t = fila(db,
                        QStringLiteral("SELECT c.nombre AS NombreClub, s.Nombre AS NombreSocio, s.Apellidos AS ApellidosSocio "
                                       "FROM vuv_contpalomas p "
                                       "LEFT JOIN vuv_contsocios s ON s.idSocio = p.idSocio "
                                       "LEFT JOIN vuv_contdirecciones c ON c.idDireccion = s.idDireccion "
                                       "WHERE p.NumeroAnilla = ? AND p.anio = ? AND p.Estado = 1 AND p.idSocio <> 0 "
                                       "AND (p.idDireccion <> ? OR p.idSocio <> ?) ORDER BY p.idPaloma LIMIT 1"),
                        {f.numeroAnilla(), f.anio, idClub, idSocio});
    if (t.isEmpty()) return std::nullopt;
    return t.value(QStringLiteral("NombreClub")).toString() + QStringLiteral(" - Socio:") +
           t.value(QStringLiteral("NombreSocio")).toString() + QLatin1Char(' ') +
           t.value(QStringLiteral("ApellidosSocio")).toString();
  });
}

bool enRegistro(const QSqlDatabase& principal, const FilaCensoSubida& f) {
  return valor(principal, QStringLiteral("SELECT 1 FROM Paloma WHERE NAnilla = ? AND \"Año\" = ? LIMIT 1"),
               {f.numeroAnilla(), f.anio})
      .isValid();
}

}  // namespace

ResultadoSubidaCenso subirCensoWeb(const QSqlDatabase& principal, ConexionWeb& web, const FirmaWeb& firma,
                                   const PeticionSubidaCenso& pet, const AvisoCenso& aviso, const LineaCenso& linea) {
  ResultadoSubidaCenso r;
  auto anotar = [&](const QString& l) {
    r.lineas.push_back(l);
    if (linea) linea(l);
  };
  if (pet.anioCenso <= 0) {
    r.error = kFaltaAnioCenso;
    return r;
  }
  FicheroCensoSubida fichero = leerFicheroCensoSubida(pet.ruta, pet.anioCenso);
  if (fichero.error) {
    r.error = fichero.error;
    return r;
  }
  r.noValidas = int(fichero.noValidas.size());
  for (const QString& l : fichero.noValidas) anotar(l);

  const QString clubPedido = pet.club.trimmed(), socioPedido = pet.socio.trimmed();
  auto omitida = [&](const FilaCensoSubida& f) {
    return (!clubPedido.isEmpty() && f.club != clubPedido) ||
           (!socioPedido.isEmpty() && f.socio != socioPedido && f.codigoSocio != socioPedido);
  };
  // A failure that is no row's own stops the run at row `i`: it failed
  // (or, `subida`, it went up and its local link failed), the rows after
  // it to be worked are not tried; the stop is said.
  auto detener = [&](std::size_t i, const QString& anilla, const QString& causa, bool subida = false) {
    ++(subida ? r.subidas : r.fallidas);
    for (std::size_t j = i + 1; j < fichero.filas.size(); ++j) ++(omitida(fichero.filas[j]) ? r.omitidas : r.sinIntentar);
    r.parada = subida ? QStringLiteral("La subida se ha detenido tras la paloma %1, que se ha subido sin enlazarla "
                                       "en la base de datos: %2")
                            .arg(anilla, causa)
                      : QStringLiteral("La subida se ha detenido en la paloma %1, que no se ha subido: %2")
                            .arg(anilla, causa);
    anotar(r.parada);
  };
  // The connection is made before the first row to work: a server never
  // reached, or one that refuses the connection (the account, the
  // database, its grant, the certificate), tried no row. The stop is the
  // connection's error with its cause, and every row to be worked counts
  // as not tried.
  const auto aTrabajar = std::count_if(fichero.filas.begin(), fichero.filas.end(),
                                       [&](const FilaCensoSubida& f) { return !omitida(f); });
  if (aTrabajar > 0) {
    try {
      web.lectura([](const QSqlDatabase&) {});
    } catch (const ErrorBD& e) {
      // A server lost earlier in this run is a stop at the first row below.
      if (!web.huboConexion()) {
        r.sinConexion = true;
        r.reintentar = esperarPuedeArreglar(e);
        r.omitidas = int(fichero.filas.size() - aTrabajar);
        r.sinIntentar = int(aTrabajar);
        r.parada = conCausa(kSinConexionWeb, e);
        anotar(r.parada);
        return r;
      }
    }
  }
  for (std::size_t i = 0; i < fichero.filas.size(); ++i) {
    const FilaCensoSubida& f = fichero.filas[i];
    if (omitida(f)) {
      ++r.omitidas;
      continue;
    }
    const QString anilla = f.numeroAnilla() + QLatin1Char('-') + QString::number(f.anio);
    if (aviso) aviso(f.club + QLatin1Char('-') + f.codigoSocio + QLatin1Char('-') + f.numeroAnilla());
    try {
      const qint64 idClub = idWebClub(principal, web, f.club);
      const qint64 idSocio = idClub ? idWebSocio(principal, web, ClaveSocio{f.club, f.socio}, idClub) : 0;
      if (!idClub || !idSocio) {
        ++r.rechazadas;
        anotar(QStringLiteral("No se encuentra el club %1 y el socio %2").arg(f.club, f.codigoSocio));
        continue;
      }
      if (const auto titular = titularQueImpide(web, f, idClub, idSocio)) {
        ++r.rechazadas;
        anotar(QStringLiteral("La paloma %1 no se ha podido actualizar está en el censo del Club: %2").arg(anilla, *titular));
        continue;
      }
      const bool adulta = f.anio < pet.anioCenso;
      if (pet.listaViaje && adulta && !enRegistro(principal, f)) {
        ++r.rechazadas;
        anotar(QStringLiteral("La paloma %1 no esta en base de datos Federativa.").arg(anilla));
        continue;
      }
      SubidaPalomaWeb p;
      p.club = f.club;
      p.socio = f.socio;
      p.tipo = f.iniciales;
      p.serie = QStringLiteral("%1").arg(f.anilla, 7, 10, QLatin1Char('0'));
      p.anio = f.anio;
      p.idWebClub = idClub;
      p.idWebSocio = idSocio;
      p.color = f.color;
      p.sexo = f.sexo;
      p.baja = 0;
      p.estado = 1;
      p.categoria = adulta;
      p.soloPropietario = false;
      p.listaVuelo = 1;
      const ResultadoSubida s = subirPalomasWeb(web, principal, firma, {p});
      if (!s) {
        detener(i, anilla, s.error, s.subidas > 0);
        break;
      }
      // The web would not take it as it is: named with why, the run goes on.
      if (!s.rechazadas.empty()) {
        ++r.rechazadas;
        anotar(QStringLiteral("La paloma %1 no se ha subido porque la WEB no la admite tal como está: %2")
                   .arg(anilla, s.rechazadas.front().causa));
        continue;
      }
      ++r.subidas;
    } catch (const ErrorBD& e) {
      // The web or the main database failed beyond the connection's own
      // retries.
      detener(i, anilla, e.texto());
      break;
    }
  }
  return r;
}

}  // namespace vindaro::web
