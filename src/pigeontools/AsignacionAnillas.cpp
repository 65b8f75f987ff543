#include "pigeontools/AsignacionAnillas.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/datos/Datos.h"
#include "pigeontools/NumerosAnilla.h"

#include <QStringList>
#include <algorithm>
#include <exception>
#include <map>
#include <utility>

namespace vindaro::anillas {

QString AnillaLista::numero() const { return AnillaEspCan(tipo, serie); }

std::int32_t valorSerie(const QString& texto) {
  const QString t = texto.trimmed();
  qsizetype n = 0;
  while (n < t.size() && n < kDigitosSerie && t[n] >= QLatin1Char('0') && t[n] <= QLatin1Char('9')) ++n;
  return t.left(n).toInt();
}

std::optional<QString> comprobarEntrada(const QString& tipo, std::int32_t primera, std::int32_t ultima) {
  if (tipo.trimmed().isEmpty()) return kSinTipoAnilla;
  if (primera <= 0) return kSinAnillaInicial;
  if (ultima <= 0) return kSinAnillaFinal;
  if (ultima < primera) return kInicialMayorQueFinal;
  return std::nullopt;
}

namespace {

bool mismoTipo(const QString& a, const QString& b) { return a.trimmed().compare(b.trimmed(), Qt::CaseInsensitive) == 0; }

// A ring of the range waiting in the ring list: refused naming `socio`,
// whose list it is.
std::optional<QString> rangoEnLaLista(const ClaveSocio& socio, const TramoAnillas& tramo,
                                      const std::vector<AnillaLista>& lista) {
  for (const AnillaLista& a : lista)
    if (mismoTipo(a.tipo, tramo.tipo) && a.serie >= tramo.primera && a.serie <= tramo.ultima)
      return kIntervaloAsignado + socio.Codigo;
  return std::nullopt;
}

}  // namespace

std::optional<QString> comprobarRangoNuevo(const QString& ruta, const ClaveSocio& socio, std::int32_t anio,
                                           const TramoAnillas& tramo, const std::vector<AnillaLista>& lista) {
  if (const auto otro = rangoSocioSolapado(ruta, socio.Club, anio, tramo))
    return kIntervaloAsignado + otro->CodigoSocio;
  if (auto enLista = rangoEnLaLista(socio, tramo, lista)) return enLista;
  if (!rangoClubContiene(ruta, socio.Club, anio, tramo)) return kIntervaloNoDelClub;
  return std::nullopt;
}

std::optional<QString> comprobarRangoFederacion(const QString& ruta, const ClaveSocio& socio, std::int32_t anio,
                                                const TramoAnillas& tramo, const std::vector<AnillaLista>& lista) {
  // Two ranges share a ring when each starts no later than the other ends.
  for (const RangoAnillasSocio& r : rangosAnillasSocio(ruta, socio, anio))
    if (mismoTipo(r.Tipo, tramo.tipo) && r.AnillaInicial <= tramo.ultima && r.AnillaFinal >= tramo.primera)
      return kIntervaloAsignado + socio.Codigo;
  return rangoEnLaLista(socio, tramo, lista);
}

std::vector<AnillaLista> cadaAnillaUnaVez(const std::vector<AnillaLista>& lista) {
  std::vector<AnillaLista> r;
  std::map<std::pair<QString, std::int32_t>, std::size_t> donde;  // a ring's place in `r`
  for (const AnillaLista& a : lista) {
    const auto [i, nueva] = donde.try_emplace({a.tipo.trimmed().toUpper(), a.serie}, r.size());
    if (nueva) {
      r.push_back(a);
    } else {
      r[i->second].asignar = a.asignar;
      r[i->second].federacion = r[i->second].federacion || a.federacion;
    }
  }
  return r;
}

std::vector<AnillaLista> anillasDeTramo(const TramoAnillas& tramo, std::int32_t anio) {
  std::vector<AnillaLista> r;
  if (tramo.ultima < tramo.primera) return r;
  r.reserve(static_cast<size_t>(tramo.ultima - tramo.primera) + 1);
  for (std::int64_t n = tramo.primera; n <= tramo.ultima; ++n)
    r.push_back({tramo.tipo.trimmed(), static_cast<std::int32_t>(n), anio, true});
  return r;
}

std::vector<TramoAnillas> agruparAnillas(const std::vector<AnillaLista>& lista) {
  std::vector<TramoAnillas> tramos;
  std::optional<TramoAnillas> abierto;
  for (const AnillaLista& a : lista) {
    if (!a.asignar) {
      if (abierto) tramos.push_back(*std::exchange(abierto, std::nullopt));
      continue;
    }
    if (abierto && abierto->tipo == a.tipo && static_cast<std::int64_t>(abierto->ultima) + 1 == a.serie) {
      abierto->ultima = a.serie;
      continue;
    }
    if (abierto) tramos.push_back(*abierto);
    abierto = TramoAnillas{a.tipo, a.serie, a.serie};
  }
  if (abierto) tramos.push_back(*abierto);
  return tramos;
}

namespace {

Mensaje critico(const QString& texto) { return {TipoMensaje::Critico, kTituloMensajes, texto}; }

ResultadoRangos parado(const QString& texto) { return {false, critico(texto)}; }

// The command's text with why below it, where the web said why: what it
// threw, or why the connection could not be opened.
ResultadoRangos paradoPor(const QString& texto, const ErrorBD& e) { return parado(web::conCausa(texto, e)); }
ResultadoRangos sinConexion(const QString& texto, const WebRangosAnillas& web) {
  const auto fallo = web.falloConexion();
  return fallo ? paradoPor(texto, *fallo) : parado(texto);
}

// A ring the web refused: ends the web unit, which undoes what it wrote.
struct RechazoWeb : std::exception {
  const char* what() const noexcept override { return "anilla rechazada por la WEB"; }
};

// "1 anilla asignada", "101 anillas asignadas".
QString anillas(std::size_t n, const char* hecho) {
  return QStringLiteral("%1 %2 %3%4")
      .arg(n)
      .arg(n == 1 ? QStringLiteral("anilla") : QStringLiteral("anillas"))
      .arg(QString::fromUtf8(hecho))
      .arg(n == 1 ? QString() : QStringLiteral("s"));
}

// Runs of rings as a message names them: "ESP0001100 a ESP0001105",
// "ESP0001150"; several joined by commas and "y".
QString textoAnillas(const std::vector<TramoAnillas>& tramos) {
  QStringList partes;
  for (const TramoAnillas& t : tramos) {
    const QString primera = AnillaEspCan(t.tipo, t.primera);
    partes << (t.primera == t.ultima ? primera
                                     : QStringLiteral("%1 a %2").arg(primera, AnillaEspCan(t.tipo, t.ultima)));
  }
  if (partes.size() < 2) return partes.join(QString());
  const QString ultima = partes.takeLast();
  return partes.join(QStringLiteral(", ")) + QStringLiteral(" y ") + ultima;
}

// One line per member: `antes`, the member's code, `medio` and his rings.
QString lineasPorSocio(const std::vector<AnillasDeSocio>& socios, const QString& antes, const QString& medio,
                       const QString& despues = QStringLiteral(".")) {
  QStringList lineas;
  for (const AnillasDeSocio& a : socios) lineas << antes + a.socio + medio + textoAnillas(a.tramos) + despues;
  return lineas.join(QLatin1Char('\n'));
}

// The runs of `tramos` inside `rango`, and those outside it.
std::pair<std::vector<TramoAnillas>, std::vector<TramoAnillas>> partirPor(const std::vector<TramoAnillas>& tramos,
                                                                          const std::optional<TramoAnillas>& rango) {
  std::vector<TramoAnillas> dentro, fuera;
  for (const TramoAnillas& t : tramos) {
    if (!rango) {
      fuera.push_back(t);
      continue;
    }
    if (const auto c = anillasComunes(t, *rango)) dentro.push_back(*c);
    for (const TramoAnillas& resto : tramoSin(t, {*rango})) fuera.push_back(resto);
  }
  return {dentro, fuera};
}

// The rings as runs, by type and serial whatever their order in the list.
std::vector<TramoAnillas> tramosDe(std::vector<AnillaLista> anillas) {
  std::sort(anillas.begin(), anillas.end(), [](const AnillaLista& a, const AnillaLista& b) {
    return std::pair(a.tipo.trimmed().toUpper(), a.serie) < std::pair(b.tipo.trimmed().toUpper(), b.serie);
  });
  for (AnillaLista& a : anillas) a.asignar = true;
  return agruparAnillas(anillas);
}

// The member the web holds a ring for, as a message names him after
// "socio": his code, with his club's where it is not `club`; his web id
// where the web has no row of him.
QString nombreTitular(const TitularWeb& t, const QString& club) {
  if (t.socio.trimmed().isEmpty()) return QStringLiteral("de identificador %1").arg(t.idSocio);
  if (t.club.trimmed() != club.trimmed()) return QStringLiteral("%1 del club %2").arg(t.socio.trimmed(), t.club.trimmed());
  return t.socio.trimmed();
}

// Rings grouped by the name of whom they belong to, in order of the name.
using AnillasPorNombre = std::map<QString, std::vector<AnillaLista>>;
std::vector<AnillasDeSocio> porNombre(const AnillasPorNombre& anillas) {
  std::vector<AnillasDeSocio> r;
  for (const auto& [nombre, suyas] : anillas) r.push_back({nombre, tramosDe(suyas)});
  return r;
}

// Why an update is refused, once the web said whom it holds the marked
// rings `anillas` for (`titulares`, in their order): rings that other
// members' stored ranges also hold (`enOtrosRangos`), with whom the web
// holds them for; and the other rings the web holds for another member
// than the member of web id `idSocio`, but those the federation gives
// here, which it may take from anyone. Nothing when there are neither.
std::optional<QString> rechazoPorTitulares(const QString& club, qint64 idSocio, const std::vector<AnillaLista>& anillas,
                                           const std::vector<TitularWeb>& titulares,
                                           const std::vector<AnillasDeSocio>& enOtrosRangos) {
  if (titulares.size() != anillas.size())
    throw ErrorBD(QStringLiteral("La WEB no ha dicho de quién es cada anilla de la lista."));
  const auto enRangos = [&](const AnillaLista& a) {
    for (const AnillasDeSocio& otro : enOtrosRangos)
      for (const TramoAnillas& t : otro.tramos)
        if (mismoTipo(t.tipo, a.tipo) && a.serie >= t.primera && a.serie <= t.ultima) return true;
    return false;
  };
  AnillasPorNombre compartidasEnWeb, deOtroEnWeb;
  std::vector<AnillaLista> compartidasDeNadie;
  for (std::size_t i = 0; i < anillas.size(); ++i) {
    const TitularWeb& t = titulares[i];
    if (enRangos(anillas[i])) {
      if (t.idSocio == 0)
        compartidasDeNadie.push_back(anillas[i]);
      else
        compartidasEnWeb[nombreTitular(t, club)].push_back(anillas[i]);
    } else if (t.idSocio != 0 && t.idSocio != idSocio && !anillas[i].federacion) {
      deOtroEnWeb[nombreTitular(t, club)].push_back(anillas[i]);
    }
  }
  QStringList partes;
  if (!enOtrosRangos.empty()) {
    QStringList lineas{kAnillasDeOtroSocio, lineasPorSocio(enOtrosRangos, QStringLiteral("Socio "), QStringLiteral(": "))};
    if (!compartidasEnWeb.empty())
      lineas << lineasPorSocio(porNombre(compartidasEnWeb), QStringLiteral("En la WEB son del socio "),
                               QStringLiteral(": "));
    if (!compartidasDeNadie.empty())
      lineas << QStringLiteral("En la WEB no son de ningún socio: ") + textoAnillas(tramosDe(compartidasDeNadie)) +
                    QLatin1Char('.');
    lineas << kDejarOQuitarAnillas;
    partes << lineas.join(QLatin1Char('\n'));
  }
  if (!deOtroEnWeb.empty())
    partes << QStringList{kAnillasDeOtroSocioEnWeb,
                          lineasPorSocio(porNombre(deOtroEnWeb), QStringLiteral("Socio "), QStringLiteral(": ")),
                          kDejarAnillasEnWeb}
                  .join(QLatin1Char('\n'));
  if (partes.isEmpty()) return std::nullopt;
  return partes.join(QLatin1Char('\n'));
}

// Closes the web connection however the steps over it end.
struct CierreWeb {
  WebRangosAnillas& web;
  bool abierta = false;
  ~CierreWeb() {
    if (!abierta) return;
    try {
      web.cerrar();
    } catch (const std::exception&) {
    }
  }
  void cerrar() {
    if (!std::exchange(abierta, false)) return;
    web.cerrar();
  }
};

}  // namespace

std::optional<QString> rechazoPorTamano(std::size_t anillas) {
  if (anillas <= kAnillasPorActualizacionWeb) return std::nullopt;
  // Waiting mends nothing: the list must be made smaller.
  return web::conCausa(kNoActualizado,
                       QStringLiteral("La lista tiene %1 anillas y la WEB recibe como mucho %2 en una actualización: "
                                      "no se ha enviado ninguna. Deje en la lista como mucho %2 anillas.")
                           .arg(formatear(double(anillas), QStringLiteral("#,0")),
                                formatear(double(kAnillasPorActualizacionWeb), QStringLiteral("#,0"))),
                       false);
}

ResultadoRangos actualizarRangosSocio(const QString& ruta, const ClaveSocio& socio, std::int32_t anio,
                                      const std::vector<AnillaLista>& listaDada,
                                      const std::optional<TramoAnillas>& editado, WebRangosAnillas& web,
                                      const std::function<void(const QString&)>& progreso) {
  if (listaDada.empty()) return {false, Mensaje{TipoMensaje::Informacion, kTituloMensajes, kListaAnillasVacia}};
  // A ring the list holds twice is written, counted and stored once.
  const std::vector<AnillaLista> lista = cadaAnillaUnaVez(listaDada);
  if (const auto grande = rechazoPorTamano(lista.size())) return parado(*grande);
  // What is stored is known before the web is touched, and the file must
  // open: a web updated for a store that cannot be made is avoided.
  const std::vector<TramoAnillas> tramos = agruparAnillas(lista);
  std::size_t asignadas = 0, liberadas = 0;  // by the unit that went through
  // The rings the web will register to the member that another member's
  // stored range holds: taken from him only when the federation gave them
  // here (`deOtros`), not when they come back with the edited range
  // (`enOtrosRangos`: refused).
  std::vector<AnillasDeSocio> deOtros, enOtrosRangos;
  try {
    const auto [reenviadas, nuevas] = partirPor(tramos, editado);
    enOtrosRangos = anillasDeOtrosSocios(ruta, socio, anio, reenviadas);
    deOtros = anillasDeOtrosSocios(ruta, socio, anio, nuevas);
  } catch (const ErrorBD& e) {
    return parado(kNoActualizado + QStringLiteral("\n") + e.texto());
  }
  // The marked rings, whose holders on the web are looked up first: all of
  // their keys taken in one call, in one order, as every update takes them.
  std::vector<AnillaLista> marcadas;
  for (const AnillaLista& a : lista)
    if (a.asignar) marcadas.push_back(a);
  std::optional<QString> rechazo;

  try {
    // A club or member the web does not hold is said: waiting mends neither.
    const qint64 idClub = web.IdWebClub(socio.Club);
    if (idClub == 0) return parado(web::conCausa(kNoActualizado, web::clubNoEnWeb(socio.Club), false));
    const qint64 idSocio = web.IdWebSocio(socio.Codigo, idClub, socio.Club);
    if (idSocio == 0)
      return parado(web::conCausa(kNoActualizado, web::socioNoEnWeb(socio.Codigo, socio.Club), false));
    CierreWeb conexion{web};
    if (!web.ConectarWeb()) return sinConexion(kSinConexionWeb, web);
    conexion.abierta = true;
    web.unidadWeb([&] {
      asignadas = liberadas = 0;
      // Looked up in the unit that writes, the rings' keys held to its end:
      // no other installation moves one in between.
      rechazo = marcadas.empty() ? std::nullopt
                                 : rechazoPorTitulares(socio.Club, idSocio, marcadas,
                                                       web.titularesWeb(marcadas, anio), enOtrosRangos);
      if (rechazo) return;
      for (const AnillaLista& a : lista) {
        if (a.asignar) {
          SubidaPalomaWeb s;
          s.club = socio.Club;
          s.socio = socio.Codigo;
          s.tipo = a.tipo;
          s.serie = QString::number(a.serie).rightJustified(kDigitosSerie, QLatin1Char('0'));
          s.anio = anio;
          s.idWebClub = idClub;
          s.idWebSocio = idSocio;
          if (!web.SubirPalomaWeb(s)) throw RechazoWeb();
          ++asignadas;
          if (progreso) progreso(QStringLiteral("Actualizando Anilla : ") + QString::number(a.serie));
        } else {
          // Only a ring the member held counts as freed: one the web holds
          // for another member, or for no one, was not his to free.
          const Liberacion l = web.liberarAnilla(a.numero(), anio, idClub, idSocio);
          if (l == Liberacion::Rechazada) throw RechazoWeb();
          if (l == Liberacion::Liberada) ++liberadas;
        }
      }
    });
    conexion.cerrar();
  } catch (const ErrorBD& e) {
    return paradoPor(kNoActualizado, e);
  } catch (const std::exception&) {
    return parado(kNoActualizado);
  }
  if (rechazo) return {false, Mensaje{TipoMensaje::Aviso, kTituloMensajes, web::conCausa(kNoActualizado, *rechazo, false)}};

  std::vector<AnillasDeSocio> quitadas;
  try {
    quitadas = reemplazarRangosAnillasSocio(ruta, socio, anio, editado, tramos);
  } catch (const ErrorBD& e) {
    // The store is one unit: the other members' ranges kept their rings.
    QString siguen = lineasPorSocio(deOtros, QStringLiteral("Los rangos del socio "),
                                    QStringLiteral(" siguen con las anillas "),
                                    QStringLiteral(", que en la WEB son ya del socio %1.").arg(socio.Codigo));
    if (!siguen.isEmpty()) siguen += QLatin1Char('\n');
    return parado(QStringLiteral("Las anillas se han actualizado en la WEB, pero no se han podido guardar los "
                                 "rangos del socio. Vuelva a pulsar \"Actualizar WEB\".\n") +
                  siguen + e.texto());
  }
  // The unit is all or nothing: every ring of the list went through.
  QString texto = QStringLiteral("Se han actualizado en la WEB las anillas del socio %1 del club %2: %3")
                      .arg(socio.Codigo, socio.Club, anillas(asignadas, "asignada"));
  if (liberadas > 0) texto += QStringLiteral(" y ") + anillas(liberadas, "liberada");
  texto += QLatin1Char('.');
  if (!quitadas.empty())
    texto += QLatin1Char('\n') +
             lineasPorSocio(quitadas, QStringLiteral("Se han quitado de los rangos del socio "), QStringLiteral(": "));
  return {true, Mensaje{TipoMensaje::Informacion, kTituloMensajes, texto}};
}

ResultadoRangos borrarRangoSocio(const QString& ruta, const ClaveSocio& socio, std::int32_t anio,
                                 const TramoAnillas& rango, WebRangosAnillas& web,
                                 const std::function<void(const QString&)>& progreso) {
  try {
    const qint64 idClub = web.IdWebClub(socio.Club);
    if (idClub == 0) return parado(kClubNoExisteEnWeb);
    // A member the web does not know holds no ring there: none to free.
    const qint64 idSocio = web.IdWebSocio(socio.Codigo, idClub, socio.Club);
    if (idSocio != 0) {
      CierreWeb conexion{web};
      if (!web.ConectarWeb()) return sinConexion(kErrorConexionBorrado, web);
      conexion.abierta = true;
      web.unidadWeb([&] {
        for (std::int64_t n = rango.primera; n <= rango.ultima; ++n) {
          const QString numero = AnillaEspCan(rango.tipo, n);
          if (web.liberarAnilla(numero, anio, idClub, idSocio) == Liberacion::Rechazada) throw RechazoWeb();
          if (progreso)
            progreso(QStringLiteral("%1/%2 Anilla borrada:%3-%4").arg(n).arg(rango.ultima).arg(numero).arg(anio));
        }
      });
      conexion.cerrar();
    }
  } catch (const RechazoWeb&) {
    return parado(kNoActualizado);
  } catch (const ErrorBD& e) {
    return paradoPor(kErrorConexionBorrado, e);
  } catch (const std::exception&) {
    return parado(kErrorConexionBorrado);
  }

  try {
    BorrarRangoAnillasSocio(ruta, socio, anio, rango.tipo, rango.primera);
  } catch (const ErrorBD& e) {
    return parado(QStringLiteral("Las anillas se han liberado en la WEB, pero no se ha podido borrar el rango del "
                                 "socio.\n") +
                  e.texto());
  }
  return {true, Mensaje{TipoMensaje::Informacion, kTituloMensajes, kProcesoRealizado}};
}

}  // namespace vindaro::anillas
