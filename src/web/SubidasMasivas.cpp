#include "web/SubidasMasivas.h"

#include "app/comun/Constantes.h"
#include "app/datos/Claves.h"
#include "app/datos/Datos.h"
#include "app/datos/Sentencia.h"
#include "pigeontools/RangosAnillas.h"
#include "web/IdentificadoresWeb.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <exception>
#include <map>
#include <set>
#include <string>
#include <string_view>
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
// an active member, of the six years before the ring year. The pigeons
// come from the club's index, a member's together, and their members are
// looked up in memory: joined and sorted by the engine, the rows cost three
// times as much to read.
struct SeleccionAdultas {
  QString palomas;  // rowid, ring, year, member, colour and sex, by member
  QString socios;   // the active members' codes and web ids
  QVariantList valoresPalomas, valoresSocios;
};
SeleccionAdultas seleccionAdultas(const QString& club, const QString& socio, std::int32_t anioRangos) {
  SeleccionAdultas r{QStringLiteral("SELECT p.rowid, p.NAnilla, p.Año, p.Socio, p.Color, p.Sexo FROM Paloma p "
                                    "WHERE p.Club = ? AND p.Año < ? AND p.Año >= ? AND COALESCE(p.Baja, 0) = 0"),
                     QStringLiteral("SELECT Codigo, idPasarelaSocio FROM Socio WHERE Club = ? AND COALESCE(Baja, 0) = 0"),
                     {club, anioRangos, anioRangos - kAniosAdulta},
                     {club}};
  if (!socio.isEmpty()) {
    r.palomas += QStringLiteral(" AND p.Socio = ?");
    r.valoresPalomas << socio;
    r.socios += QStringLiteral(" AND Codigo = ?");
    r.valoresSocios << socio;
  }
  r.palomas += QStringLiteral(" ORDER BY p.Socio");
  return r;
}

// The texts of a run that many rows repeat (members' codes, colours, ring
// types), each kept once and named by its place; 0 is the null text.
class Repertorio {
 public:
  Repertorio() : textos_{QString()} {}
  std::uint32_t operator()(QByteArrayView v) {
    if (v.isNull()) return 0;
    const std::string_view b(v.data(), static_cast<std::size_t>(v.size()));
    if (ultimo_ != 0 && ultimoTexto_ == b) return ultimo_;
    auto i = indices_.find(b);
    if (i == indices_.end()) {
      i = indices_.emplace(std::string(b), static_cast<std::uint32_t>(textos_.size())).first;
      textos_.push_back(QString::fromUtf8(v));
    }
    ultimo_ = i->second;
    ultimoTexto_ = i->first;
    return ultimo_;
  }
  const QString& operator[](std::uint32_t i) const { return textos_[i]; }
  std::size_t size() const { return textos_.size(); }

 private:
  std::vector<QString> textos_;
  std::map<std::string, std::uint32_t, std::less<>> indices_;
  std::uint32_t ultimo_ = 0;
  std::string_view ultimoTexto_;  // the bytes of the last one, kept by `indices_`
};

// A pigeon of the selection as read: its row, year, sex, member and colour
// (places in the run's texts), its member's place in the reading (codes
// that NOCASE holds equal are one) and where its ring lies in the run's one
// buffer of rings.
struct Leida {
  qint64 fila = 0;
  std::int32_t anio = 0;
  std::uint32_t grupo = 0;
  std::uint32_t socio = 0;
  std::uint32_t color = 0;
  std::uint32_t anillaDesde = 0;
  std::uint32_t anillaLargo = 0;
  bool macho = false;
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

    // The pigeons, read once in the order of their members: each member's
    // run of rows put in the order of year and ring afterwards, as the
    // engine orders those columns.
    std::vector<Leida> leidas;
    std::string anillas;  // every ring's bytes, one after another
    Repertorio socios, colores;
    // The active members by their codes NOCASE folded, with the web ids
    // kept locally (0 where none is).
    std::map<std::string, std::int64_t, std::less<>> activos;
    {
      {
        Sentencia s(local, sel.socios, sel.valoresSocios);
        while (s.siguiente()) {
          std::string c;
          anadirPlegadoNocase(c, s.utf8(0));
          activos.emplace(std::move(c), s.entero(1));
        }
      }
      // Room for them all at once: at most the pigeons of the club (or the
      // member), counted on its index.
      const auto cuantas = static_cast<std::size_t>(
          valor(local,
                socio.isEmpty() ? QStringLiteral("SELECT COUNT(*) FROM Paloma WHERE Club = ?")
                                : QStringLiteral("SELECT COUNT(*) FROM Paloma WHERE Club = ? AND Socio = ?"),
                socio.isEmpty() ? QVariantList{club} : QVariantList{club, socio})
              .toLongLong());
      leidas.reserve(cuantas);
      anillas.reserve(cuantas * kLargoAnilla);
      Sentencia s(local, sel.palomas, sel.valoresPalomas);
      std::string socioAnterior;  // the last member's code as read, and whether it is active
      bool hayAnterior = false, activo = false;
      std::uint32_t grupo = 0;
      while (s.siguiente()) {
        const QByteArrayView codigo = s.utf8(3);
        if (codigo.isNull()) continue;  // no member: joined with none
        if (!hayAnterior || compararNocase(codigo, socioAnterior) != 0) {
          if (hayAnterior) ++grupo;
          hayAnterior = true;
          socioAnterior.assign(codigo.data(), static_cast<std::size_t>(codigo.size()));
          std::string plegado;
          anadirPlegadoNocase(plegado, codigo);
          activo = activos.count(plegado) != 0;
        }
        if (!activo) continue;
        Leida& l = leidas.emplace_back();
        l.fila = s.entero(0);
        l.anio = static_cast<std::int32_t>(s.entero(2));
        l.grupo = grupo;
        l.socio = socios(codigo);
        l.color = colores(s.utf8(4));
        l.macho = s.entero(5) != 0;
        const QByteArrayView anilla = s.utf8(1);
        l.anillaDesde = static_cast<std::uint32_t>(anillas.size());
        l.anillaLargo = static_cast<std::uint32_t>(anilla.size());
        anillas.append(anilla.data(), static_cast<std::size_t>(anilla.size()));
      }
    }
    if (leidas.empty()) return r;  // nothing to upload: the web is not touched
    const auto anillaDe = [&](const Leida& l) {
      return QByteArrayView(anillas.data() + l.anillaDesde, static_cast<qsizetype>(l.anillaLargo));
    };
    std::sort(leidas.begin(), leidas.end(), [&](const Leida& a, const Leida& b) {
      if (a.grupo != b.grupo) return a.grupo < b.grupo;
      if (a.anio != b.anio) return a.anio < b.anio;
      return compararNocase(anillaDe(a), anillaDe(b)) < 0;
    });
    r.seleccionadas = leidas.size();

    const std::int64_t idClub = idWebClub(local, web, club);
    if (idClub == 0) {
      falloMasivo(r, kClubNoExisteEnWeb);
      return r;
    }
    // Each member's web id once for the run: the one kept locally, read
    // with the members, else the web's.
    std::vector<std::int64_t> idsSocio(socios.size(), 0);
    for (std::size_t i = 1; i < socios.size(); ++i) {
      std::string plegado;
      anadirPlegadoNocase(plegado, socios[i].toUtf8());
      const auto a = activos.find(plegado);
      idsSocio[i] = a != activos.end() && a->second != 0 ? a->second : idWebSocio(local, web, {club, socios[i]}, idClub);
    }
    // The uploads, each with its place in the selection (from 1). The
    // pigeons of a member not on the web, then those of a ring that is not
    // ten characters long, are counted and left out.
    std::vector<SubidaPalomaWeb> subidas;
    std::vector<std::size_t> posicion;
    subidas.reserve(leidas.size());
    posicion.reserve(leidas.size());
    Repertorio tipos;
    for (std::size_t i = 0; i < leidas.size(); ++i) {
      const Leida& l = leidas[i];
      const std::int64_t idSocio = idsSocio[l.socio];
      if (idSocio == 0) {
        ++r.sinSocioWeb;
        continue;
      }
      QString tipo, serie;
      bool buena = false;
      const QByteArrayView anilla = sinBlancos(anillaDe(l));
      if (esAscii(anilla)) {  // one character a byte
        buena = anilla.size() == kLargoAnilla;
        if (buena) {
          tipo = tipos[tipos(anilla.first(3))];
          serie = QString::fromLatin1(anilla.last(7));
        }
      } else {
        const QString texto = QString::fromUtf8(anillaDe(l)).trimmed();
        buena = texto.size() == kLargoAnilla;
        tipo = texto.left(3);
        serie = texto.right(7);
      }
      if (!buena) {
        ++r.anillasIncorrectas;
        continue;
      }
      SubidaPalomaWeb& p = subidas.emplace_back();
      p.filaLocal = l.fila;
      p.anio = l.anio;
      p.socio = socios[l.socio];
      p.tipo = std::move(tipo);
      p.serie = std::move(serie);
      p.color = colores[l.color];
      p.sexo = l.macho ? 0 : 1;
      p.idWebSocio = idSocio;
      p.club = club;
      p.idWebClub = idClub;
      p.baja = 0;
      p.estado = 0;
      p.categoria = true;
      p.soloPropietario = true;
      p.listaVuelo = 0;
      posicion.push_back(i + 1);
    }
    // The reading is done with: its memory goes before the upload's.
    std::vector<Leida>().swap(leidas);
    std::string().swap(anillas);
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
    r.rechazadas = su.rechazadas;
    r.detenidaEn = su.detenidaEn;
    if (!su) falloMasivo(r, su.error);
  } catch (const ErrorBD& e) {
    falloMasivo(r, e.texto());
  } catch (const std::exception& e) {
    falloMasivo(r, QString::fromUtf8(e.what()));
  }
  return r;
}

std::size_t palomasDelAnioRangos(const QSqlDatabase& local, const QString& club, std::int32_t anio,
                                 const QString& socio) {
  QString sql = QStringLiteral("SELECT COUNT(*) FROM Paloma p WHERE p.Club = ? AND p.Año = ? AND COALESCE(p.Baja, 0) = 0 "
                               "AND EXISTS (SELECT 1 FROM Socio s WHERE s.Club = p.Club AND s.Codigo = p.Socio "
                               "AND COALESCE(s.Baja, 0) = 0)");
  QVariantList valores{club, anio};
  if (!socio.isEmpty()) {
    sql += QStringLiteral(" AND p.Socio = ?");
    valores << socio;
  }
  return static_cast<std::size_t>(valor(local, sql, valores).toLongLong());
}

ResultadoMasivo subirRangosAnillasWeb(ConexionWeb& web, const QSqlDatabase& local, const QString& rutaRangos,
                                      const FirmaWeb& firma, const QString& club, std::int32_t anio,
                                      const Pregunta& preguntar, const Progreso& progreso, std::size_t tamLote) {
  ResultadoMasivo r;
  std::vector<anillas::RangoAnillas> pendientes;  // the ranges this run was to upload
  std::vector<anillas::RangoAnillas> alReves;     // ranges ending below their start
  std::size_t marcados = 0;  // ranges marked by this run
  std::size_t siguiente = 0;  // of `pendientes`, the first not worked whole
  // What this run did and left out, one line each: the rings that went
  // up, then the ranges ending below their start and the rings the web
  // would not take (each with why).
  const auto nombreRango = [](const anillas::RangoAnillas& g) {
    return QStringLiteral("%1 del %2 al %3").arg(g.Tipo).arg(g.AnillaInicial).arg(g.AnillaFinal);
  };
  const auto loDejado = [&] {
    QStringList lineas;
    if (!alReves.empty()) {
      QStringList nombres;
      for (const auto& g : alReves) nombres << nombreRango(g);
      lineas << (alReves.size() == 1
                     ? QStringLiteral("Este rango no se ha actualizado porque su anilla final es menor que la inicial: ")
                     : QStringLiteral("Estos rangos no se han actualizado porque su anilla final es menor que la "
                                      "inicial: ")) +
                    nombres.join(QStringLiteral(", ")) +
                    QStringLiteral(". Corrija el rango en el archivo de rangos de anillas y repita la orden.");
    }
    if (!r.rechazadas.empty())
      lineas << lineasRechazadas(QStringLiteral("Anillas que la WEB no admite: su rango no queda actualizado y se "
                                                "intentará de nuevo al repetir la orden:"),
                                 r.rechazadas);
    return lineas;
  };
  // A run stopped after some of it was done: how many rings went up and
  // ranges were marked (kept), the ranges not finished, and what was left
  // out before the stop; nothing when nothing was done.
  const auto loHechoAntes = [&]() -> QString {
    if (r.subidas == 0 && marcados == 0 && alReves.empty() && r.rechazadas.empty()) return {};
    QStringList lineas{QStringLiteral("Anillas actualizadas: %1. Rangos actualizados en la WEB: %2 de %3.")
                           .arg(r.subidas)
                           .arg(marcados)
                           .arg(pendientes.size())};
    QStringList sinTerminar;
    for (std::size_t i = siguiente; i < pendientes.size(); ++i) {
      if (pendientes[i].AnillaFinal < pendientes[i].AnillaInicial)
        alReves.push_back(pendientes[i]);  // never finished by running again: told as such
      else
        sinTerminar << nombreRango(pendientes[i]);
    }
    if (!sinTerminar.isEmpty())
      lineas << listaEnMensaje(QStringLiteral("Rangos sin terminar, que se completarán al repetir la orden:"),
                               sinTerminar, qsizetype(kFilasRechazadasDichas));
    lineas << loDejado();
    return lineas.join(u'\n');
  };
  // Why below the command's own text: a cause of the data (the club not
  // on the web, no range) after "Compruebe los datos"; any other in a
  // critical box (`esperar`: whether waiting may mend it), after what was
  // done before it when anything was.
  const auto noSubidas = [&](const QString& razon, bool esperar = false) {
    falloMasivo(r, razon);
    const QString hecho = loHechoAntes();
    const QString texto =
        hecho.isEmpty() ? kAnillasNoInsertadas
                        : QStringLiteral("No se han insertado todas las anillas: la actualización se ha detenido. Lo "
                                         "insertado se conserva: al repetir la orden se insertarán las que faltan, "
                                         "ninguna dos veces.\n") +
                              hecho;
    r.mensaje = Mensaje{TipoMensaje::Critico, kTituloMensajes, conCausa(texto, razon, esperar)};
    return r;
  };
  const auto porDatos = [&](const QString& razon) {
    falloMasivo(r, razon);
    r.mensaje = Mensaje{TipoMensaje::Informacion, kTituloMensajes, conCausa(kAnillasNoSubidas, razon, false)};
    return r;
  };
  // The web failed for good: lost after a connection was open (what went
  // up is kept and counted), or never reached; the connection's own cause
  // below.
  const auto sinServidor = [&](const ErrorBD& e) {
    falloMasivo(r, e.texto());
    const QString hecho = loHechoAntes();
    r.mensaje = Mensaje{
        TipoMensaje::Critico, kTituloMensajes,
        web.perdidaConCausa(hecho.isEmpty() ? kAnillasServidorPerdido : kAnillasServidorPerdido + u'\n' + hecho,
                            kSinConexionWebFicha, e)};
    return r;
  };
  if (club.trimmed().isEmpty() || esClubFederacion(club)) {
    falloMasivo(r, kClubNoEnWeb);
    r.mensaje = Mensaje{TipoMensaje::Critico, kTituloMensajes, kClubNoEnWeb};
    return r;
  }
  try {
    const std::int64_t idClub = idWebClub(local, web, club);
    if (idClub == 0) return porDatos(clubNoEnWeb(club));
    const std::vector<anillas::RangoAnillas> rangos = anillas::rangosAnillasClub(rutaRangos, club, anio);
    if (rangos.empty()) return porDatos(QStringLiteral("El club no tiene rangos de anillas de %1.").arg(anio));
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

    for (; siguiente < pendientes.size(); ++siguiente) {
      const anillas::RangoAnillas& g = pendientes[siguiente];
      if (g.AnillaFinal < g.AnillaInicial) {  // no ring: left unmarked, and told
        alReves.push_back(g);
        continue;
      }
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
      r.rechazadas.insert(r.rechazadas.end(), s.rechazadas.begin(), s.rechazadas.end());
      if (!s && s.servidorPerdido) return sinServidor(ErrorBD(s.error, TipoErrorBD::UnidadPerdida));
      if (!s) return noSubidas(s.error);
      if (!s.rechazadas.empty()) continue;  // not whole on the web: left unmarked
      // Marked once all its rings are up: a stopped run starts again here.
      anillas::RangoAnillas marcado = g;
      marcado.ActualizadoWEB = true;
      const Conexion rangosDb(anillas::abrirRangosAnillas(rutaRangos));
      anillas::tablaRangoAnillas().actualizar(rangosDb, marcado, {QStringLiteral("ActualizadoWEB")});
      ++marcados;
    }
  } catch (const ErrorBD& e) {
    if (e.unidadPerdida() && web.servidorPerdido()) return sinServidor(e);
    return noSubidas(e.texto(), esperarPuedeArreglar(e));
  } catch (const std::exception& e) {
    return noSubidas(QString::fromUtf8(e.what()));
  }
  // The success said only when every range went up whole; else the count
  // and what was left out, also when nothing went up.
  if (alReves.empty() && r.rechazadas.empty()) {
    r.mensaje = Mensaje{TipoMensaje::Informacion, kTituloMensajes,
                        QStringLiteral("Proceso de actualización de los rangos de anillas del club: %1 en la WEB, "
                                       "realizado con éxito. Anillas actualizadas: %2.")
                            .arg(club)
                            .arg(r.subidas)};
    return r;
  }
  QStringList lineas{QStringLiteral("Proceso de actualización de los rangos de anillas del club: %1 en la WEB: no se "
                                    "han actualizado todos los rangos. Anillas actualizadas: %2.")
                         .arg(club)
                         .arg(r.subidas)};
  lineas << loDejado();
  r.mensaje = Mensaje{TipoMensaje::Aviso, kTituloMensajes, lineas.join(u'\n')};
  return r;
}

}  // namespace vindaro::web
