#include "web/DescargaPalomas.h"

#include "app/comun/Constantes.h"
#include "registers/Palomas.h"
#include "registers/Socios.h"
#include "web/FilasDejadas.h"
#include "web/IdentificadoresWeb.h"
#include "web/SociosDelRegistro.h"
#include "web/TablasWeb.h"

#include <QHash>
#include <QSet>
#include <optional>

namespace vindaro::web {

namespace {

constexpr int kLargoAnillaWeb = 10;

Mensaje mensajeDescarga(TipoMensaje tipo, const QString& texto) { return {tipo, kTituloMensajes, texto}; }

// Whether a web failure is the server not reached or lost for good (a
// connection's code, or a lost unit); a statement refused, a row's data
// among them, is not.
bool sinConexion(const ErrorBD& e) { return e.unidadPerdida() || (e.codigoMotor() != 0 && !esRechazoDeFila(e)); }

// What a web read gives when the server cannot be reached, or is lost for
// good: the one message; nothing else is caught.
template <class F>
auto leerWeb(ConexionWeb& web, F&& lectura) -> std::optional<decltype(lectura(std::declval<const QSqlDatabase&>()))> {
  try {
    return web.lectura(lectura);
  } catch (const ErrorBD& e) {
    if (!sinConexion(e)) throw;
    return std::nullopt;
  }
}

// The club's web identifier; nothing when the web cannot be reached.
std::optional<std::int64_t> idClubEnWeb(const QSqlDatabase& principal, ConexionWeb& web, const QString& club) {
  if (!web.conectar()) return std::nullopt;
  try {
    return idWebClub(principal, web, club);
  } catch (const ErrorBD& e) {
    if (!sinConexion(e)) throw;
    return std::nullopt;
  }
}

// The club's web identifier for a command; nothing when the command ends
// there, its message added to `mensajes`: the web not reached, or the club
// not on it.
std::optional<std::int64_t> idClubDeLaOrden(const QSqlDatabase& principal, ConexionWeb& web, const QString& club,
                                            std::vector<Mensaje>& mensajes) {
  const auto id = idClubEnWeb(principal, web, club);
  if (!id) {
    mensajes.push_back(mensajeDescarga(TipoMensaje::Critico, web.conCausa(kSinConexionWeb)));
    return std::nullopt;
  }
  if (*id == 0) {
    mensajes.push_back(mensajeDescarga(TipoMensaje::Critico, kClubNoEnWeb));
    return std::nullopt;
  }
  return id;
}

QVariant entero64(std::int64_t v) { return QVariant::fromValue<qlonglong>(v); }

// Whether a stored pigeon already holds every value the download gives it.
bool mismosDatosDeLaWeb(const Paloma& a, const Paloma& b) {
  return a.NAnilla == b.NAnilla && a.Anio == b.Anio && a.Club == b.Club && a.Socio == b.Socio &&
         a.Color == b.Color && a.Sexo == b.Sexo && a.AVuelo == b.AVuelo && a.Baja == b.Baja &&
         a.ConcursoFederativo == b.ConcursoFederativo && a.idPasarelaPaloma == b.idPasarelaPaloma;
}

}  // namespace

int anioDeCajaDescarga(const QString& texto) {
  qsizetype fin = 0;
  while (fin < texto.size() && texto[fin].isDigit() && texto[fin].unicode() < 128) ++fin;
  bool bien = false;
  const int anio = texto.left(fin).toInt(&bien);
  return bien ? anio : 0;  // none, or past any year: finds nothing
}

bool pideConfirmarRedescarga(const QSqlDatabase& principal, const PeticionDescarga& p) {
  if (p.adultas || !p.socio.isEmpty()) return false;
  return valor(principal, QStringLiteral("SELECT 1 FROM Paloma WHERE \"Año\" = ? LIMIT 1"), {p.anio}).isValid();
}

ResultadoDescarga descargarPalomas(const QSqlDatabase& principal, ConexionWeb& web, const PeticionDescarga& p,
                                   const ProgresoTexto& progreso) {
  ResultadoDescarga r;
  const auto idClub = idClubDeLaOrden(principal, web, p.club, r.mensajes);
  if (!idClub) return r;

  // Everything the download needs from the web, read on one connection:
  // the member asked for, the pigeons, and in whole-club mode the codes of
  // the pigeons' members, read once.
  struct LeidoWeb {
    bool socioHallado = true;
    std::vector<PalomaWeb> palomas;
    QHash<std::int64_t, QString> codigos;
  };
  const auto leido = leerWeb(web, [&](const QSqlDatabase& db) {
    LeidoWeb l;
    std::int64_t idSocio = 0;
    if (!p.socio.isEmpty()) {
      const auto socios = tablaSociosWeb().leerDonde(db, QStringLiteral("Codigo = ? AND idDireccion = ?"),
                                                     {p.socio, entero64(*idClub)});
      if (socios.empty()) {
        l.socioHallado = false;
        return l;
      }
      idSocio = socios.front().idSocio;
    }
    QString condicion = QStringLiteral("Estado = 1 AND anio %1 ? AND idDireccion = ?")
                            .arg(p.adultas ? QStringLiteral("<") : QStringLiteral("="));
    QVariantList valores{p.anio, entero64(*idClub)};
    if (idSocio != 0) {
      condicion += QStringLiteral(" AND idSocio = ?");
      valores << entero64(idSocio);
    }
    l.palomas = tablaPalomasWeb().leerDonde(db, condicion, valores);
    if (idSocio == 0 && !l.palomas.empty()) {
      // The first member of each identifier, as the web holds it.
      const auto socios = tablaSociosWeb().leerDonde(
          db, QStringLiteral("idSocio IN (SELECT idSocio FROM vuv_contpalomas WHERE %1)").arg(condicion), valores);
      for (const SocioWeb& s : socios)
        if (!l.codigos.contains(s.idSocio)) l.codigos.insert(s.idSocio, s.Codigo);
    }
    return l;
  });
  if (!leido) {
    r.mensajes.push_back(mensajeDescarga(TipoMensaje::Critico, kSinConexionWeb));
    return r;
  }
  if (!leido->socioHallado) {
    r.mensajes.push_back(mensajeDescarga(TipoMensaje::Critico, kSocioNoEnWeb));
    return r;
  }

  const Tabla<Paloma>& tabla = tablaPalomas(principal);
  const int n = static_cast<int>(leido->palomas.size());
  // Each row's member: the web's code (trimmed), and the register's code
  // of the club's member it names, empty when the register lacks him.
  const SociosDelRegistro delRegistro(principal);
  struct SocioDeFila {
    QString web, registro;
  };
  std::vector<SocioDeFila> socios;
  for (const PalomaWeb& w : leido->palomas) {
    const QString web = (p.socio.isEmpty() ? leido->codigos.value(w.idSocio) : p.socio).trimmed();
    socios.push_back({web, delRegistro.codigo(p.club, web)});
  }
  // Why a web row is not taken, checked in this order; empty: taken.
  auto porQueFuera = [&](qsizetype i, const QString& anilla) -> QString {
    const PalomaWeb& w = leido->palomas[i];
    const SocioDeFila& s = socios[i];
    if (anilla.size() != kLargoAnillaWeb) return QStringLiteral("su anilla no tiene 10 caracteres");
    if (s.web.isEmpty() || s.web.size() > kAnchoCodigoSocio)
      return QStringLiteral("su socio no está en la WEB o su código tiene más de 4 caracteres");
    if (!w.anio) return QStringLiteral("no tienen año");
    if (s.registro.isEmpty())
      return QStringLiteral("su socio %1/%2 no está en el registro de socios").arg(p.club, s.web);
    return {};
  };
  // A ring and year the web holds twice among the club's active pigeons
  // is stored once, from the last of its rows that is taken, as a pigeon
  // written over by each would be: the rows before it are told as left out.
  QHash<QString, qsizetype> ultima;
  for (qsizetype i = 0; i < qsizetype(leido->palomas.size()); ++i) {
    const PalomaWeb& w = leido->palomas[i];
    if (porQueFuera(i, w.NumeroAnilla.trimmed()).isEmpty())
      ultima.insert(w.NumeroAnilla.trimmed().toUpper() + u'/' + QString::number(*w.anio), i);
  }
  int k = 1;
  FilasDejadas dejadas;
  Transaccion t(principal);
  for (qsizetype i = 0; i < qsizetype(leido->palomas.size()); ++i) {
    const PalomaWeb& w = leido->palomas[i];
    const QString anilla = w.NumeroAnilla.trimmed();
    const QString nombre = anillaYAnio(anilla, w.anio);
    if (const QString por = porQueFuera(i, anilla); !por.isEmpty()) {
      dejadas.anadir(nombre, por);
      continue;
    }
    if (ultima.value(anilla.toUpper() + u'/' + QString::number(*w.anio)) != i) {
      dejadas.anadir(nombre, QStringLiteral("la WEB tiene después otra paloma activa con la misma anilla y año, "
                                            "que es la que se ha guardado"));
      continue;
    }
    ++r.tomadas;
    const QString tipo = anilla.left(3).toUpper();
    if (tipo != QLatin1String("ESP") && tipo != QLatin1String("CAN")) {
      dejadas.anadir(nombre, QStringLiteral("su anilla no es ESP ni CAN"));
    } else {
      const std::optional<Paloma> guardada = tabla.leer(principal, {anilla, *w.anio});
      Paloma pal;
      if (guardada) {
        pal = *guardada;  // its parents and every other field stay
      } else {
        pal.NAnillaP = pal.NAnillaM = QStringLiteral("0");
        pal.ColorP = pal.ColorM = QStringLiteral(" ");
      }
      pal.NAnilla = anilla;
      pal.Anio = *w.anio;
      pal.Club = p.club;
      pal.Socio = socios[i].registro;
      pal.Color = w.Color;
      pal.Sexo = w.Sexo == 0;
      pal.AVuelo = w.EnListaViaje != 0;
      pal.Baja = false;
      pal.ConcursoFederativo = (!p.adultas || w.EnBaseDatosFederacion == 1) ? 1 : 0;
      pal.idPasarelaPaloma = w.idPaloma;
      if (guardada && mismosDatosDeLaWeb(*guardada, pal)) {
        ++r.yaEstaban;
      } else {
        tabla.guardar(principal, pal);
        ++r.guardadas;
      }
    }
    ++k;
    if (progreso)
      progreso(QStringLiteral("%1/%2-%3/%4/%5").arg(n).arg(k).arg(w.idDireccion).arg(w.idSocio).arg(w.idPaloma));
  }
  t.confirmar();
  r.dejadas = dejadas.cuantas();
  if (dejadas.vacia()) {
    r.mensajes.push_back(mensajeDescarga(TipoMensaje::Informacion, kTraspasoRealizado));
    return r;
  }
  // Done in part: how many were stored, and the pigeons of the web left
  // out named by why.
  QString texto = QStringLiteral("Traspaso realizado en parte.\nPalomas guardadas: %1.").arg(r.guardadas);
  if (r.yaEstaban > 0) texto += QStringLiteral(" Ya estaban al día: %1.").arg(r.yaEstaban);
  texto += u'\n' + dejadas.texto(QStringLiteral("Palomas de la WEB que no se han traspasado"));
  r.mensajes.push_back(mensajeDescarga(TipoMensaje::Aviso, texto));
  return r;
}

std::vector<Mensaje> recodificarSocios(const QSqlDatabase& principal) {
  struct Recodificado {
    ClaveSocio antes;
    QString nuevo;
  };
  std::vector<Recodificado> aCambiar;
  for (const Fila& f : filas(principal, QStringLiteral("SELECT Club, Codigo FROM Socio ORDER BY Club, Codigo"))) {
    const QString codigo = f.value(QStringLiteral("Codigo")).toString();
    const std::optional<QString> nuevo = codigoDeCuatroCifras(codigo);
    if (!nuevo) continue;
    aCambiar.push_back({{f.value(QStringLiteral("Club")).toString(), codigo}, *nuevo});
  }
  if (aCambiar.empty()) return {mensajeDescarga(TipoMensaje::Informacion, kNadaQueRecodificar)};

  QStringList sinCambiar;
  Transaccion t(principal);
  for (const Recodificado& s : aCambiar) {
    if (valor(principal, QStringLiteral("SELECT 1 FROM Socio WHERE Club = ? AND Codigo = ?"), {s.antes.Club, s.nuevo})
            .isValid()) {
      sinCambiar << s.antes.Club + u'/' + s.antes.Codigo;
      continue;
    }
    for (const char* tabla : {"Socio", "Paloma", "PaloConc"}) {
      const QString columna = QLatin1String(tabla) == QLatin1String("Socio") ? QStringLiteral("Codigo")
                                                                             : QStringLiteral("Socio");
      escribir(principal,
               QStringLiteral("UPDATE %1 SET %2 = ? WHERE %2 = ? AND Club = ?").arg(QLatin1String(tabla), columna),
               {s.nuevo, s.antes.Codigo, s.antes.Club});
    }
  }
  t.confirmar();
  if (sinCambiar.isEmpty()) return {mensajeDescarga(TipoMensaje::Informacion, kTraspasoRealizado)};
  // A member left with his code is no run done: a warning naming him.
  const bool algunoCambiado = sinCambiar.size() < qsizetype(aCambiar.size());
  return {mensajeDescarga(TipoMensaje::Aviso, (algunoCambiado ? QStringLiteral("Traspaso realizado en parte.")
                                                              : QStringLiteral("No se ha cambiado ningún código de socio.")) +
                                                  u'\n' + kCodigosNoCambiados + sinCambiar.join(QStringLiteral(", ")))};
}

ResultadoListasViaje actualizarWebConListasViaje(const QSqlDatabase& principal, ConexionWeb& web,
                                                 const QString& club, const ProgresoTexto& progreso) {
  ResultadoListasViaje r;
  const auto idClub = idClubDeLaOrden(principal, web, club, r.mensajes);
  if (!idClub) return r;

  // The rings on a local flight roster, whoever owns them (rings compare
  // in any letter case, as the register's key does).
  QSet<QString> enLista;
  for (const Fila& f : filas(principal, QStringLiteral("SELECT NAnilla, \"Año\" AS Anio FROM Paloma WHERE AVuelo <> 0")))
    enLista.insert(f.value(QStringLiteral("NAnilla")).toString().trimmed().toUpper() + u'/' +
                   QString::number(f.value(QStringLiteral("Anio")).toLongLong()));

  // Read and cleared in one web unit on the run's connection (done again
  // whole when the unit is redone: the counts start afresh).
  FilasDejadas dejadas;
  try {
    web.unidad([&](const QSqlDatabase& db) {
      r.quitadas = r.yaEstaban = 0;
      dejadas = {};
      const auto palomas = tablaPalomasWeb().leerDonde(db, QStringLiteral("Estado = 1 AND idDireccion = ?"),
                                                       {entero64(*idClub)});
      for (const PalomaWeb& w : palomas) {
        const QString anio = w.anio ? QString::number(*w.anio) : QString();
        if (w.anio && enLista.contains(w.NumeroAnilla.trimmed().toUpper() + u'/' + anio)) {
          if (w.EnListaViaje != 0)
            ++r.yaEstaban;
          else
            dejadas.anadir(anillaYAnio(w.NumeroAnilla.trimmed(), w.anio),
                           QStringLiteral("están en una lista de viaje de VINDARO y esta orden solo quita palomas "
                                          "de las listas de viaje de la WEB"));
          continue;
        }
        escribir(db, QStringLiteral("UPDATE vuv_contpalomas SET EnListaViaje = 0 WHERE idPaloma = ?"),
                 {entero64(w.idPaloma)});
        ++(w.EnListaViaje != 0 ? r.quitadas : r.yaEstaban);
        if (progreso) progreso(QStringLiteral("Paloma : %1/%2").arg(w.NumeroAnilla, anio));
      }
    });
  } catch (const ErrorBD& e) {
    if (!sinConexion(e)) throw;
    r.quitadas = r.yaEstaban = 0;
    r.mensajes.push_back(mensajeDescarga(TipoMensaje::Critico, kSinConexionWeb));
    return r;
  }
  r.dejadas = dejadas.cuantas();
  if (!dejadas.vacia())
    r.mensajes.push_back(mensajeDescarga(
        TipoMensaje::Aviso,
        QStringLiteral("Listas de viaje de la WEB actualizadas en parte.\nPalomas quitadas de las listas de viaje "
                       "de la WEB: %1. Ya estaban al día: %2.\n")
                .arg(r.quitadas)
                .arg(r.yaEstaban) +
            dejadas.texto(QStringLiteral("Palomas de la WEB que no se han cambiado"))));
  return r;
}

}  // namespace vindaro::web
