#include "web/SubidaSocios.h"

#include "app/datos/Datos.h"
#include "registers/Socios.h"
#include "web/Contenidos.h"

#include <exception>

namespace vindaro::web {

namespace {

// The club's web id: the one kept in Club, else the web's, kept then.
qint64 buscarIdWebClub(ConexionWeb& web, const QSqlDatabase& local, const QString& club) {
  const qint64 guardado =
      valor(local, QStringLiteral("SELECT idPasarelaClub FROM Club WHERE Codigo = ?"), {club}).toLongLong();
  if (guardado != 0) return guardado;
  const qint64 id = valor(web.db(),
                          QStringLiteral("SELECT idDireccion FROM vuv_contdirecciones WHERE codigoclub = ? "
                                         "ORDER BY idDireccion LIMIT 1"),
                          {club})
                        .toLongLong();
  if (id != 0) escribir(local, QStringLiteral("UPDATE Club SET idPasarelaClub = ? WHERE Codigo = ?"), {id, club});
  return id;
}

qint64 escribirSocio(const QSqlDatabase& w, const Socio& s, qint64 idWebClub) {
  const QVariant hallado =
      valor(w, QStringLiteral("SELECT idSocio FROM vuv_contsocios WHERE idDireccion = ? AND Codigo = ? "
                              "ORDER BY idSocio LIMIT 1"),
            {idWebClub, s.Codigo});
  if (hallado.isValid()) {
    escribir(w,
             QStringLiteral("UPDATE vuv_contsocios SET idDireccion = ?, NIF = ?, Codigo = ?, Licencia = ? "
                            "WHERE idSocio = ?"),
             {idWebClub, textoWeb(s.DNI.trimmed()), s.Codigo, textoWeb(s.Licencia), hallado});
    return hallado.toLongLong();
  }
  escribir(w,
           QStringLiteral("INSERT INTO vuv_contsocios (Codigo, Nombre, Apellidos, idDireccion, Baja, NIF, Licencia) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)"),
           {s.Codigo, textoWeb(s.Nombre), textoWeb(s.Apellidos), idWebClub, s.Baja ? 1 : 0, textoWeb(s.DNI.trimmed()),
            textoWeb(s.Licencia.trimmed())});
  const qint64 id = idInsertado(w);
  registrarContenido(w, id, kTipoContenidoSocio, kCategoriaSocio);
  return id;
}

}  // namespace

ResultadoSubida subirSocioWeb(ConexionWeb& web, const QSqlDatabase& local, const ClaveSocio& socio,
                              qint64& idWebClub) {
  ResultadoSubida r;
  try {
    const std::optional<Socio> s = leerSocio(local, socio);
    if (!s) return r;
    if (idWebClub == 0) idWebClub = buscarIdWebClub(web, local, socio.Club);
    if (idWebClub == 0) {
      r.hecho = false;
      r.error = QStringLiteral("El club no existe en la WEB.");
      return r;
    }
    qint64 id = 0;
    web.unidad([&](const QSqlDatabase& w) { id = escribirSocio(w, *s, idWebClub); });
    escribir(local, QStringLiteral("UPDATE Socio SET idPasarelaSocio = ? WHERE Codigo = ? AND Club = ?"),
             {id, socio.Codigo, socio.Club});
    r.subidas = 1;
  } catch (const ErrorBD& e) {
    r.hecho = false;
    r.error = e.texto();
  } catch (const std::exception& e) {
    r.hecho = false;
    r.error = QString::fromUtf8(e.what());
  }
  return r;
}

ResultadoSubida subirSociosClubWeb(ConexionWeb& web, const QSqlDatabase& local, qint64& idWebClub,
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
  for (qsizetype n = 0; n < codigos.size(); ++n) {
    const ResultadoSubida uno = subirSocioWeb(web, local, {club, codigos[n]}, idWebClub);
    if (!uno) {
      r.hecho = false;
      r.error = uno.error;
      return r;
    }
    ++r.subidas;
    if (progreso)
      progreso(QStringLiteral("%1/%2 - Socio insertado: %3").arg(n + 1).arg(codigos.size()).arg(codigos[n]));
  }
  return r;
}

}  // namespace vindaro::web
