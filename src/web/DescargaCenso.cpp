#include "web/DescargaCenso.h"

#include "app/datos/Claves.h"
#include "web/BaseCenso.h"
#include "web/IdentificadoresWeb.h"
#include "web/TablasWeb.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <charconv>
#include <initializer_list>
#include <exception>
#include <vector>

namespace vindaro::web {

namespace {

QVariant id(std::int64_t v) { return QVariant::fromValue<qlonglong>(v); }

// The condition on the web's rows of the download's scope, with its values.
struct Ambito {
  QString socios, palomas;
  QVariantList valoresSocios, valoresPalomas;
};

Ambito ambito(std::int64_t idClub, std::int64_t idSocio) {
  Ambito a;
  a.palomas = QStringLiteral("Estado = 1");
  if (idSocio != 0) {
    a.socios = QStringLiteral("idSocio = ?");
    a.valoresSocios << id(idSocio);
    a.palomas += QStringLiteral(" AND idSocio = ?");
    a.valoresPalomas << id(idSocio);
  } else if (idClub != 0) {
    a.socios = QStringLiteral("idDireccion = ?");
    a.valoresSocios << id(idClub);
  }
  if (idClub != 0) {
    a.palomas += QStringLiteral(" AND idDireccion = ?");
    a.valoresPalomas << id(idClub);
  }
  return a;
}

QSet<qlonglong> identificadores(const QSqlDatabase& censo, const QString& sql) {
  QSet<qlonglong> r;
  SentenciaRepetida q(censo, sql);
  while (q.siguiente()) r.insert(q.entero(0));
  return r;
}

void ligarTexto(SentenciaRepetida& s, int posicion, const QString& t) {
  if (t.isNull()) s.ligarNulo(posicion);
  else s.ligar(posicion, t);
}

// The progress text of a row: its identifiers joined by "/".
QString rutaIds(std::initializer_list<long long> ids) {
  char texto[80];
  char* fin = texto;
  for (const long long id : ids) {
    if (fin != texto) *fin++ = '/';
    fin = std::to_chars(fin, texto + sizeof texto, id).ptr;
  }
  return QString::fromLatin1(texto, fin - texto);
}

// The web's pigeons of the scope, each written as it is read, as it comes
// (a Null stays Null, texts untouched): on a new row, or on the row of its
// identifier; the analysis's two columns are not touched. A read started
// again after a lost connection finds the rows the lost one wrote, and
// writes them again on their rows.
void copiarPalomas(ConexionWeb& web, const QSqlDatabase& censo, const Ambito& a,
                   const std::function<void(const QString&)>& avance, CuentaDescargaCenso& cuenta) {
  const QString presentesSql = QStringLiteral("SELECT idPaloma FROM vuv_contpalomas");
  QSet<qlonglong> presentes = identificadores(censo, presentesSql);
  // What the file held before the run: a row a lost read wrote is still
  // added, not already there.
  const QSet<qlonglong> antes = presentes;
  SentenciaRepetida alta(censo, QStringLiteral("INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idSocio, idDireccion, "
                                               "Color, Sexo, Estado, Baja, EnBaseDatosFederacion, EnListaViaje, Notas, "
                                               "idPaloma) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
  SentenciaRepetida cambio(censo, QStringLiteral("UPDATE vuv_contpalomas SET NumeroAnilla = ?, anio = ?, idSocio = ?, "
                                                 "idDireccion = ?, Color = ?, Sexo = ?, Estado = ?, Baja = ?, "
                                                 "EnBaseDatosFederacion = ?, EnListaViaje = ?, Notas = ? "
                                                 "WHERE idPaloma = ?"));
  bool otraLectura = false;
  web.lectura([&](const QSqlDatabase& db) {
    if (otraLectura) presentes = identificadores(censo, presentesSql);
    otraLectura = true;
    cuenta = {};
    Sentencia q(db,
                QStringLiteral("SELECT idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, Baja, "
                               "EnBaseDatosFederacion, EnListaViaje, Notas FROM vuv_contpalomas WHERE ") +
                    a.palomas + QStringLiteral(" ORDER BY idPaloma"),
                a.valoresPalomas);
    while (q.siguiente()) {
      const long long idPaloma = q.entero(0), idSocio = q.entero(3), idDireccion = q.entero(4);
      SentenciaRepetida& s = presentes.contains(idPaloma) ? cambio : alta;
      ligarTexto(s, 0, q.texto(1));
      if (!q.utf8(2).isNull()) s.ligar(1, static_cast<long long>(static_cast<int>(q.entero(2))));
      else s.ligarNulo(1);
      s.ligar(2, idSocio);
      s.ligar(3, idDireccion);
      ligarTexto(s, 4, q.texto(5));
      for (int c = 6; c <= 10; ++c) s.ligar(c - 1, static_cast<long long>(static_cast<int>(q.entero(c))));
      ligarTexto(s, 10, q.texto(11));
      s.ligar(11, idPaloma);
      s.ejecutar();
      ++cuenta.leidos;
      ++(antes.contains(idPaloma) ? cuenta.yaEstaban : cuenta.anadidos);
      if (avance) avance(rutaIds({idDireccion, idSocio, idPaloma}));
    }
  });
}

void escribirSocios(const QSqlDatabase& censo, const std::vector<SocioWeb>& socios,
                    const std::function<void(const QString&)>& avance, CuentaDescargaCenso& cuenta) {
  const QSet<qlonglong> presentes = identificadores(censo, QStringLiteral("SELECT idSocio FROM vuv_contsocios"));
  auto alta = tablaSociosCenso().alta(censo);
  for (const SocioWeb& w : socios) {
    ++cuenta.leidos;
    // A member the file holds is never changed.
    if (presentes.contains(w.idSocio)) {
      ++cuenta.yaEstaban;
      continue;
    }
    SocioCenso s;
    s.idSocio = w.idSocio;
    s.Codigo = w.Codigo;
    s.Nombre = w.Nombre;
    s.Apellidos = w.Apellidos;
    s.idDireccion = w.idDireccion;
    s.Baja = w.Baja;
    s.NIF = w.NIF;
    s.Licencia = w.Licencia;
    s.LicenciaNacional = w.LicenciaNacional;
    alta.insertar(s);
    ++cuenta.anadidos;
    if (avance) avance(rutaIds({w.idDireccion, w.idSocio}));
  }
}

// The web's clubs by code: added, already there (the same code under the
// same identifier), or left out, named in `dejados` with why (the code
// held under another identifier, by the file or by a club added before).
void escribirClubes(const QSqlDatabase& censo, const std::vector<DireccionWeb>& clubes, CuentaDescargaCenso& cuenta,
                    QStringList& dejados) {
  // Each code with the web identifier the file holds it under (the first
  // row's, where the file holds it twice).
  QHash<QString, qlonglong> presentes;
  {
    SentenciaRepetida q(censo, QStringLiteral("SELECT Codigo, idPasarelaClub FROM club ORDER BY rowid"));
    while (q.siguiente())
      if (!presentes.contains(q.texto(0))) presentes.insert(q.texto(0), q.nulo(1) ? 0 : q.entero(1));
  }
  auto alta = tablaClubesCenso().alta(censo);
  for (const DireccionWeb& d : clubes) {
    ++cuenta.leidos;
    const auto hallado = presentes.constFind(d.codigoclub);
    if (hallado == presentes.cend()) {
      presentes.insert(d.codigoclub, d.idDireccion);
      alta.insertar({d.codigoclub, d.nombre, d.idDireccion});
      ++cuenta.anadidos;
    } else if (*hallado == d.idDireccion) {
      ++cuenta.yaEstaban;
    } else {
      ++cuenta.dejados;
      dejados << (*hallado == 0 ? QStringLiteral("%1 (WEB %2): el censo ya tiene ese código sin identificador WEB.")
                                      .arg(d.codigoclub)
                                      .arg(d.idDireccion)
                                : QStringLiteral("%1 (WEB %2): el censo ya tiene ese código con el identificador WEB %3.")
                                      .arg(d.codigoclub)
                                      .arg(d.idDireccion)
                                      .arg(*hallado));
    }
  }
}

// A download refused or failed: critical, nothing counted.
ResultadoDescargaCenso critico(const QString& texto, bool lineaVisible = false) {
  ResultadoDescargaCenso r;
  r.mensaje = {TipoMensaje::Critico, QStringLiteral("VINDARO"), texto};
  r.lineaVisible = lineaVisible;
  return r;
}

}  // namespace

ResultadoDescargaCenso descargarCensoWeb(const QSqlDatabase& principal, ConexionWeb& web,
                                         const QString& carpetaTrabajo, const QString& codigoClub,
                                         const QString& codigoSocio,
                                         const std::function<void(const QString&)>& avance) {
  try {
    // Every check before the census file is opened: a refused download
    // creates no file.
    if (!web.conectar()) return critico(kErrorDescargaCenso + web.error());

    // A code is given when it has any character; one of blanks only is
    // given and found nowhere.
    std::int64_t idClub = 0, idSocio = 0;
    if (!codigoClub.isEmpty()) {
      if (!codigoClub.trimmed().isEmpty()) idClub = idWebClub(principal, web, codigoClub);
      if (idClub == 0) return critico(kClubNoEnWeb);
    }
    if (!codigoSocio.isEmpty()) {
      if (idClub != 0 && !codigoSocio.trimmed().isEmpty())
        idSocio = idWebSocio(principal, web, ClaveSocio{codigoClub, codigoSocio}, idClub);
      if (idSocio == 0) return critico(kSocioNoEnLaWeb, true);
    }

    const Ambito a = ambito(idClub, idSocio);
    const Conexion censo(abrirOCrearBDCenso(carpetaTrabajo));
    CuentaDescargaCenso socios, palomas, clubes;
    QStringList dejados;
    Transaccion t(censo);
    completarIndicesCenso(censo);
    const auto sociosWeb = web.lectura([&](const QSqlDatabase& db) {
      return tablaSociosWeb().leerDonde(db, a.socios, a.valoresSocios);
    });
    escribirSocios(censo, sociosWeb, avance, socios);
    copiarPalomas(web, censo, a, avance, palomas);
    const auto clubesWeb = web.lectura([&](const QSqlDatabase& db) { return tablaDireccionesWeb().leerDonde(db, {}); });
    escribirClubes(censo, clubesWeb, clubes, dejados);
    t.confirmar();
    ResultadoDescargaCenso r{{TipoMensaje::Informacion, QStringLiteral("VINDARO"), kCensoDescargado}, false, true,
                             socios, palomas, clubes};
    // Done, but not whole: no success said, the clubs left out named.
    if (!dejados.isEmpty())
      r.mensaje = {TipoMensaje::Aviso, QStringLiteral("VINDARO"),
                   QStringLiteral("Proceso realizado en parte: los socios y las palomas se han copiado en el censo.\n") +
                       listaEnMensaje(kClubesNoCopiadosCenso + QString::number(dejados.size()), dejados,
                                      qsizetype(kFilasRechazadasDichas))};
    return r;
  } catch (const ErrorBD& e) {
    return critico(kErrorDescargaCenso + e.texto());
  } catch (const std::exception& e) {
    return critico(kErrorDescargaCenso + QString::fromLocal8Bit(e.what()));
  }
}

}  // namespace vindaro::web
