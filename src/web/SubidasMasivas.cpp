#include "web/SubidasMasivas.h"

#include "app/comun/Constantes.h"
#include "app/datos/Claves.h"
#include "app/datos/Datos.h"
#include "app/datos/Sentencia.h"
#include "pigeontools/RangosAnillas.h"
#include "web/IdentificadoresWeb.h"

#include <QHash>
#include <exception>
#include <vector>

namespace vindaro::web {

namespace {

constexpr int kLargoAnilla = 10;  // type and seven digits
constexpr int kAniosAdulta = 6;

void falloMasivo(ResultadoMasivo& r, const QString& texto) {
  r.hecho = false;
  r.error = texto;
}

// The selection of a club's (or one member's) adult pigeons: active, of
// an active member, of the six years before the ring year.
struct SeleccionAdultas {
  QString donde;
  QVariantList valores;
};
SeleccionAdultas seleccionAdultas(const QString& club, const QString& socio, std::int32_t anioRangos) {
  SeleccionAdultas r{QStringLiteral("FROM Paloma p JOIN Socio s ON s.Club = p.Club AND s.Codigo = p.Socio "
                                    "WHERE p.Club = ? AND p.Año < ? AND p.Año >= ? AND COALESCE(p.Baja, 0) = 0 "
                                    "AND COALESCE(s.Baja, 0) = 0"),
                     {club, anioRangos, anioRangos - kAniosAdulta}};
  if (!socio.isEmpty()) {
    r.donde += QStringLiteral(" AND p.Socio = ?");
    r.valores << socio;
  }
  return r;
}

// The members the selection's pigeons belong to, each code as written,
// and how many pigeons it selects.
struct SociosAdultas {
  QStringList socios;
  std::size_t palomas = 0;
};
SociosAdultas sociosDeAdultas(const QSqlDatabase& local, const SeleccionAdultas& sel) {
  SociosAdultas r;
  Sentencia s(local, QStringLiteral("SELECT p.Socio COLLATE BINARY, COUNT(*) ") + sel.donde + QStringLiteral(" GROUP BY 1"),
              sel.valores);
  while (s.siguiente()) {
    r.socios << s.texto(0);
    r.palomas += static_cast<std::size_t>(s.entero(1));
  }
  return r;
}

}  // namespace

ResultadoMasivo subirPalomasAdultasWeb(ConexionWeb& web, const QSqlDatabase& local, const QString& rutaRangos,
                                       const FirmaWeb& firma, const QString& club, const QString& socio,
                                       const Progreso& progreso, std::size_t tamLote) {
  ResultadoMasivo r;
  try {
    const std::int32_t anioRangos = anillas::AnioRangoAnillas(rutaRangos);
    if (anioRangos == 0) {
      falloMasivo(r, kSinRangosAnillas);
      return r;
    }
    const SeleccionAdultas sel = seleccionAdultas(club, socio, anioRangos);
    const SociosAdultas socios = sociosDeAdultas(local, sel);
    if (socios.socios.isEmpty()) return r;  // nothing to upload: the web is not touched

    const std::int64_t idClub = idWebClub(local, web, club);
    if (idClub == 0) {
      falloMasivo(r, QStringLiteral("El club no existe en la WEB."));
      return r;
    }
    // Each member's web id once for the run: the cache, else the web.
    QHash<QString, std::int64_t> idsSocio;
    for (const QString& s : socios.socios) idsSocio.insert(s, idWebSocio(local, web, {club, s}, idClub));

    // The pigeons, each made an upload as it is read.
    std::vector<SubidaPalomaWeb> subidas;
    std::vector<std::size_t> posicion;  // each upload's place in the selection, from 1
    subidas.reserve(socios.palomas);
    posicion.reserve(socios.palomas);
    {
      Sentencia s(local,
                  QStringLiteral("SELECT p.NAnilla, p.Año, p.Socio, p.Color, p.Sexo ") + sel.donde +
                      QStringLiteral(" ORDER BY p.Socio, p.Año, p.NAnilla"),
                  sel.valores);
      while (s.siguiente()) {
        ++r.seleccionadas;
        const QString socioPaloma = s.texto(2);
        const std::int64_t idSocio = idsSocio.value(socioPaloma);
        if (idSocio == 0) {
          ++r.sinSocioWeb;
          continue;
        }
        const QString anilla = s.texto(0).trimmed();
        if (anilla.size() != kLargoAnilla) {
          ++r.anillasIncorrectas;
          continue;
        }
        SubidaPalomaWeb& p = subidas.emplace_back();
        p.club = club;
        p.socio = socioPaloma;
        p.tipo = anilla.left(3);
        p.serie = anilla.right(7);
        p.anio = static_cast<std::int32_t>(s.entero(1));
        p.idWebClub = idClub;
        p.idWebSocio = idSocio;
        p.color = s.texto(3);
        p.sexo = s.entero(4) != 0 ? 0 : 1;
        p.baja = 0;
        p.estado = 0;
        p.categoria = true;
        p.soloPropietario = true;
        p.listaVuelo = 0;
        posicion.push_back(r.seleccionadas);
      }
    }
    const std::size_t total = r.seleccionadas;
    const auto aviso = [&](std::size_t hechas, const SubidaPalomaWeb& ultima) {
      if (!progreso || hechas == 0) return;
      progreso(QStringLiteral("%1/%2- Paloma Adulta : %3-%4 del Socio:%5")
                   .arg(posicion[hechas - 1])
                   .arg(total)
                   .arg(numeroAnillaWeb(ultima))
                   .arg(ultima.anio)
                   .arg(ultima.socio));
    };
    const ResultadoSubida su = subirPalomasWebEnLotes(web, local, firma, subidas, aviso, tamLote);
    r.subidas = su.subidas;
    if (!su) falloMasivo(r, su.error);
  } catch (const ErrorBD& e) {
    falloMasivo(r, e.texto());
  } catch (const std::exception& e) {
    falloMasivo(r, QString::fromUtf8(e.what()));
  }
  return r;
}

ResultadoMasivo subirRangosAnillasWeb(ConexionWeb& web, const QSqlDatabase& local, const QString& rutaRangos,
                                      const FirmaWeb& firma, const QString& club, std::int32_t anio,
                                      const Pregunta& preguntar, const Progreso& progreso, std::size_t tamLote) {
  ResultadoMasivo r;
  const auto noSubidas = [&](const QString& razon, bool perdido = false) {
    falloMasivo(r, razon);
    r.mensaje = perdido ? Mensaje{TipoMensaje::Critico, kTituloMensajes, kAnillasServidorPerdido}
                        : Mensaje{TipoMensaje::Informacion, kTituloMensajes, kAnillasNoSubidas};
    return r;
  };
  if (club.trimmed().isEmpty() || club == kClubFederacion) {
    falloMasivo(r, kClubNoExisteWeb);
    r.mensaje = Mensaje{TipoMensaje::Critico, kTituloMensajes, kClubNoExisteWeb};
    return r;
  }
  try {
    const std::int64_t idClub = idWebClub(local, web, club);
    if (idClub == 0) return noSubidas(QStringLiteral("El club no existe en la WEB."));
    const std::vector<anillas::RangoAnillas> rangos = anillas::rangosAnillasClub(rutaRangos, club, anio);
    if (rangos.empty()) return noSubidas(QStringLiteral("El club no tiene rangos de anillas de %1.").arg(anio));
    std::vector<anillas::RangoAnillas> pendientes;
    for (const auto& g : rangos)
      if (!g.ActualizadoWEB) pendientes.push_back(g);
    if (pendientes.empty()) {
      r.mensaje = Mensaje{TipoMensaje::Informacion, kTituloMensajes, kRangosYaSubidos};
      return r;
    }
    const Mensaje pregunta{TipoMensaje::Pregunta, kTituloMensajes,
                           pendientes.size() == 1
                               ? QStringLiteral("El club tiene 1 rango. ¿Desea Actualizarlo ahora?")
                               : QStringLiteral("El club tiene %1 rangos. ¿Desea Actualizarlos ahora?").arg(pendientes.size())};
    if (!preguntar || !preguntar(pregunta)) return r;

    for (const auto& g : pendientes) {
      if (g.AnillaFinal < g.AnillaInicial) continue;  // no ring: left unmarked
      std::vector<SubidaPalomaWeb> anillasRango;
      anillasRango.reserve(static_cast<std::size_t>(g.AnillaFinal - g.AnillaInicial) + 1);
      for (std::int64_t n = g.AnillaInicial; n <= g.AnillaFinal; ++n) {
        SubidaPalomaWeb p;
        p.club = club;
        p.socio = QStringLiteral("0");
        p.tipo = g.Tipo;
        p.serie = QStringLiteral("%1").arg(n, 7, 10, QLatin1Char('0'));
        p.anio = anio;
        p.idWebClub = idClub;
        p.idWebSocio = 0;
        p.color = QString();
        p.sexo = -1;
        p.baja = 0;
        p.estado = 0;
        p.categoria = false;
        p.soloPropietario = false;
        p.listaVuelo = 0;
        anillasRango.push_back(p);
      }
      r.seleccionadas += anillasRango.size();
      const QString rotulo = QStringLiteral("Rango: (%1-%2-%3) - Anilla insertada: ")
                                 .arg(g.Tipo)
                                 .arg(g.AnillaInicial)
                                 .arg(g.AnillaFinal);
      const auto aviso = [&](std::size_t, const SubidaPalomaWeb& ultima) {
        if (progreso) progreso(rotulo + ultima.serie + QLatin1Char('-') + QString::number(anio));
      };
      const ResultadoSubida s = subirPalomasWebEnLotes(web, local, firma, anillasRango, aviso, tamLote);
      r.subidas += s.subidas;
      if (!s) return noSubidas(s.error, s.servidorPerdido);
      // Marked once all its rings are up: a stopped run starts again here.
      anillas::RangoAnillas marcado = g;
      marcado.ActualizadoWEB = true;
      const Conexion rangosDb(anillas::abrirRangosAnillas(rutaRangos));
      anillas::tablaRangoAnillas().actualizar(rangosDb, marcado, {QStringLiteral("ActualizadoWEB")});
    }
  } catch (const ErrorBD& e) {
    return noSubidas(e.texto(), e.unidadPerdida());
  } catch (const std::exception& e) {
    return noSubidas(QString::fromUtf8(e.what()));
  }
  if (r.subidas > 0)
    r.mensaje = Mensaje{TipoMensaje::Informacion, kTituloMensajes,
                        QStringLiteral("Proceso de actualización de los rangos de anillas del club: %1 en la WEB, "
                                       "realizado con éxito. Anillas actualizadas: %2.")
                            .arg(club)
                            .arg(r.subidas)};
  return r;
}

}  // namespace vindaro::web
