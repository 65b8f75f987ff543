/*
 * Uploads members of the local database to the web database, either one member by key or every
 * active member of a club in code order. For each member, one web transaction locks his key and
 * looks up his row by the club's web id and his code. It then either updates a few columns or
 * inserts a full row plus a content-registry entry. The resulting web id is then written back to
 * the local member row. The club's web id travels by reference, so a club run looks it up at most
 * once and reuses it for every member.
 */
#include "web/SubidaSocios.h"

#include "app/comun/TextosWeb.h"
#include "app/datos/Datos.h"
#include "registers/Socios.h"
#include "web/Contenidos.h"
#include "web/IdentificadoresWeb.h"
#include "web/TablasWeb.h"

#include <exception>

namespace vindaro::web {

namespace {

// The member's unit: found by club and code and brought up to date, or
// added with his registry rows. His web id. The key is locked first (as
// the web compares codes): another installation's unit for the same member
// waits for this one's end and then finds its row.
std::int64_t escribirSocio(ConexionWeb& conexion, const QSqlDatabase& w, const Socio& s, std::int64_t idWebClub) {
  // The key is the club's web id and the code trimmed and upper-cased, so " ab1" and "AB1" in club
  // 7 both lock "socio\n7\nAB1".
  conexion.tomarLlaves(w,
                       {QStringLiteral("socio\n%1\n%2").arg(QString::number(idWebClub), s.Codigo.trimmed().toUpper())});
  const auto hallados = tablaSociosWeb().leerDonde(w, QStringLiteral("idDireccion = ? AND Codigo = ?"),
                                                   {QVariant::fromValue<qlonglong>(idWebClub), s.Codigo});
  SocioWeb web;
  web.Codigo = s.Codigo;
  web.idDireccion = idWebClub;
  web.NIF = s.DNI.trimmed();
  if (!hallados.empty()) {
    web.idSocio = hallados.front().idSocio;
    web.Licencia = s.Licencia;  // as stored, blanks and all
    // Name, surnames and Baja of a member already on the web are not overwritten.
    actualizarWeb(w, tablaSociosWeb(), web,
                  {QStringLiteral("idDireccion"), QStringLiteral("NIF"), QStringLiteral("Codigo"),
                   QStringLiteral("Licencia")});
    return web.idSocio;
  }
  web.Nombre = s.Nombre;
  web.Apellidos = s.Apellidos;
  web.Baja = s.Baja ? 1 : 0;
  web.Licencia = s.Licencia.trimmed();
  const std::int64_t id = insertarWeb(w, tablaSociosWeb(), web);
  registrarContenido(w, id, kContenidoSocio, kCategoriaSocio);
  return id;
}

}  // namespace

ResultadoSubida subirSocioWeb(ConexionWeb& web, const QSqlDatabase& local, const ClaveSocio& socio,
                              std::int64_t& idClubWeb) {
  ResultadoSubida r;
  try {
    const std::optional<Socio> s = leerSocio(local, socio);
    if (!s) return r;
    // Written back through the reference, so the next member of a club run skips the lookup.
    if (idClubWeb == 0) idClubWeb = idWebClub(local, web, socio.Club);
    if (idClubWeb == 0) {
      r.hecho = false;
      r.error = kClubNoExisteEnWeb;
      return r;
    }
    // The local link is written only after the web unit returns; if that local write fails, a
    // later run finds the web row again by code.
    const std::int64_t id = web.unidad([&](const QSqlDatabase& w) { return escribirSocio(web, w, *s, idClubWeb); });
    Socio enlazado = *s;
    enlazado.idPasarelaSocio = id;
    tablaSocios(local).actualizar(local, enlazado, {QStringLiteral("idPasarelaSocio")});
    r.subidas = 1;
  } catch (const ErrorBD& e) {
    r.hecho = false;
    r.error = e.texto();
    r.servidorPerdido = e.unidadPerdida();
    // Only row rejections are listed, which is what lets the club loop skip this member instead of
    // stopping.
    if (esRechazoDeFila(e)) r.rechazadas.push_back({socio.Codigo, e.texto()});
  } catch (const std::exception& e) {
    r.hecho = false;
    r.error = QString::fromUtf8(e.what());
  }
  return r;
}

ResultadoSubida subirSociosClubWeb(ConexionWeb& web, const QSqlDatabase& local, std::int64_t& idClubWeb,
                                   const QString& club, const std::function<void(const QString&)>& progreso) {
  ResultadoSubida r;
  QStringList codigos;
  try {
    for (const Socio& s : tablaSocios(local).leerDonde(local, QStringLiteral("Club = ? AND Baja = 0"), {club},
                                                        QStringLiteral("Codigo")))
      codigos << s.Codigo;
  } catch (const ErrorBD& e) {
    r.hecho = false;
    r.error = e.texto();
    return r;
  }
  // Counts every active member, including those later rejected.
  r.total = static_cast<std::size_t>(codigos.size());
  for (qsizetype n = 0; n < codigos.size(); ++n) {
    const ResultadoSubida uno = subirSocioWeb(web, local, {club, codigos[n]}, idClubWeb);
    // A rejection leaves `r.hecho` true and counts no upload.
    if (!uno && !uno.rechazadas.empty()) {
      // A member the web will not take as he is: left out, the rest go on.
      r.rechazadas.insert(r.rechazadas.end(), uno.rechazadas.begin(), uno.rechazadas.end());
      continue;
    }
    if (!uno) {
      r.hecho = false;
      r.error = uno.error;
      r.servidorPerdido = uno.servidorPerdido;
      r.detenidaEn = codigos[n];
      return r;
    }
    ++r.subidas;
    if (progreso)
      progreso(QStringLiteral("%1/%2 - Socio insertado: %3").arg(n + 1).arg(codigos.size()).arg(codigos[n]));
  }
  return r;
}

}  // namespace vindaro::web
