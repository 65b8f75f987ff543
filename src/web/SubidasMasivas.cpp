#include "web/SubidasMasivas.h"

#include "app/comun/Constantes.h"
#include "app/datos/Claves.h"
#include "app/datos/Datos.h"
#include "app/datos/Sentencia.h"
#include "pigeontools/RangosAnillas.h"
#include "web/IdentificadoresWeb.h"

#include <QByteArray>
#include <QByteArrayView>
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

// A text many rows repeat (a member's code in member order, a colour, a
// ring's type), made once: a row whose bytes are those of a text already
// made takes that text.
class TextosRepetidos {
 public:
  QString operator()(QByteArrayView v) {
    if (v.isNull()) return QString();
    if (ultimo_ < hechos_.size() && hechos_[ultimo_].first == v) return hechos_[ultimo_].second;
    for (ultimo_ = 0; ultimo_ < hechos_.size(); ++ultimo_)
      if (hechos_[ultimo_].first == v) return hechos_[ultimo_].second;
    // A new text takes a free place, else the longest taken one.
    if (hechos_.size() < kMaximo) {
      hechos_.emplace_back();
    } else {
      ultimo_ = reemplazo_;
      reemplazo_ = (reemplazo_ + 1) % kMaximo;
    }
    hechos_[ultimo_] = {v.toByteArray(), QString::fromUtf8(v)};
    return hechos_[ultimo_].second;
  }

 private:
  static constexpr std::size_t kMaximo = 32;
  std::vector<std::pair<QByteArray, QString>> hechos_;
  std::size_t ultimo_ = 0;     // the place of the last text asked for
  std::size_t reemplazo_ = 0;  // the next place a new text takes once all are taken
};

// A text without the blanks at either end, as QString::trimmed() takes them.
QByteArrayView sinBlancos(QByteArrayView v) {
  const auto blanco = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
  qsizetype i = 0, j = v.size();
  while (i < j && blanco(v[i])) ++i;
  while (j > i && blanco(v[j - 1])) --j;
  return v.sliced(i, j - i);
}
bool esAscii(QByteArrayView v) {
  for (const char c : v)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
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

    // The pigeons, read once, each made an upload as it is read; its
    // owner's web id is set once the members are known.
    std::vector<SubidaPalomaWeb> subidas;
    std::vector<std::size_t> posicion;  // each upload's place in the selection, from 1
    std::vector<bool> anillaBuena;      // its ring is ten characters long
    QHash<QString, std::int64_t> idsSocio;  // each member's code as written
    {
      // Room for them all at once: at most the pigeons of the club (or the
      // member), counted on its index.
      const auto cuantas = static_cast<std::size_t>(
          valor(local,
                socio.isEmpty() ? QStringLiteral("SELECT COUNT(*) FROM Paloma WHERE Club = ?")
                                : QStringLiteral("SELECT COUNT(*) FROM Paloma WHERE Club = ? AND Socio = ?"),
                socio.isEmpty() ? QVariantList{club} : QVariantList{club, socio})
              .toLongLong());
      subidas.reserve(cuantas);
      posicion.reserve(cuantas);
      anillaBuena.reserve(cuantas);
      Sentencia s(local,
                  QStringLiteral("SELECT p.rowid, p.NAnilla, p.Año, p.Socio, p.Color, p.Sexo ") + sel.donde +
                      QStringLiteral(" ORDER BY p.Socio, p.Año, p.NAnilla"),
                  sel.valores);
      TextosRepetidos socios, colores, tipos;
      while (s.siguiente()) {
        ++r.seleccionadas;
        SubidaPalomaWeb& p = subidas.emplace_back();
        p.filaLocal = s.entero(0);
        p.anio = static_cast<std::int32_t>(s.entero(2));
        p.socio = socios(s.utf8(3));
        idsSocio.insert(p.socio, 0);
        const QByteArrayView anilla = sinBlancos(s.utf8(1));
        if (esAscii(anilla)) {  // one character a byte
          anillaBuena.push_back(anilla.size() == kLargoAnilla);
          if (anillaBuena.back()) {
            p.tipo = tipos(anilla.first(3));
            p.serie = QString::fromLatin1(anilla.last(7));
          }
        } else {
          const QString texto = QString::fromUtf8(s.utf8(1)).trimmed();
          anillaBuena.push_back(texto.size() == kLargoAnilla);
          p.tipo = texto.left(3);
          p.serie = texto.right(7);
        }
        p.color = colores(s.utf8(4));
        p.sexo = s.entero(5) != 0 ? 0 : 1;
        posicion.push_back(r.seleccionadas);
      }
    }
    if (subidas.empty()) return r;  // nothing to upload: the web is not touched

    const std::int64_t idClub = idWebClub(local, web, club);
    if (idClub == 0) {
      falloMasivo(r, QStringLiteral("El club no existe en la WEB."));
      return r;
    }
    // Each member's web id once for the run: the cache, else the web.
    for (auto i = idsSocio.begin(); i != idsSocio.end(); ++i) i.value() = idWebSocio(local, web, {club, i.key()}, idClub);
    // The pigeons of a member not on the web, then those of a ring that is
    // not ten characters long, are counted and left out.
    std::size_t quedan = 0;
    for (std::size_t i = 0; i < subidas.size(); ++i) {
      SubidaPalomaWeb& p = subidas[i];
      p.idWebSocio = idsSocio.value(p.socio);
      if (p.idWebSocio == 0) {
        ++r.sinSocioWeb;
        continue;
      }
      if (!anillaBuena[i]) {
        ++r.anillasIncorrectas;
        continue;
      }
      p.club = club;
      p.idWebClub = idClub;
      p.baja = 0;
      p.estado = 0;
      p.categoria = true;
      p.soloPropietario = true;
      p.listaVuelo = 0;
      if (quedan != i) {
        subidas[quedan] = std::move(p);
        posicion[quedan] = posicion[i];
      }
      ++quedan;
    }
    subidas.resize(quedan);
    posicion.resize(quedan);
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
