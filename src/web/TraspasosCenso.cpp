/*
 * Moves census data between the web database, a local census file opened from a working folder,
 * and the main database, one command per function, each returning its message. Every command runs
 * inside conFallos, so any std::exception it throws becomes the critical message built by
 * falloTraspasoCenso. Web reads go through web.lectura, web writes through web.unidad, and local
 * writes sit inside a Transaccion that is confirmed only after the loop over all rows. The copy
 * commands count their rows in a CuentaCopiaCenso, which the caller receives only on success, and
 * close with cierreCopia or a similar partial-success warning naming the rows left out.
 */
#include "web/TraspasosCenso.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "web/BaseCenso.h"
#include "web/FilasDejadas.h"
#include "web/IdentificadoresWeb.h"
#include "registers/Palomas.h"
#include "app/registros/Inscripciones.h"
#include "entries/Entrar.h"

#include <QHash>
#include <QSet>
#include <QRegularExpression>
#include <QVariant>
#include <QStringList>
#include <algorithm>
#include <exception>
#include <set>
#include <utility>
#include <vector>

namespace vindaro::web {

namespace {

void avisar(const ProgresoCenso& progreso, const QString& texto) {
  if (progreso) progreso(texto);
}

Mensaje realizado() { return {TipoMensaje::Simple, QString(), kProcesoRealizadoCenso}; }

// Runs `paso`, turning any failure into the critical message with its
// reason; `web` is the run's web connection, when it has one.
template <class F>
Mensaje conFallos(F&& paso, const ConexionWeb* web = nullptr) {
  try {
    return paso();
  } catch (const std::exception& e) {
    return falloTraspasoCenso(e, web);
  }
}

// Web rows flagged per web unit.
constexpr size_t kLoteMarcado = 200;

}  // namespace

Mensaje informacionCenso(const QString& texto) { return {TipoMensaje::Informacion, kTituloMensajes, texto}; }

Mensaje falloTraspasoCenso(const std::exception& e, const ConexionWeb* web) {
  // Three cases. A non-ErrorBD failure reports e.what(), decoded from the local 8-bit encoding. A
  // lost web server adds kCensoServidorPerdido, a blank line, and the error text. Any other
  // ErrorBD reports its own text.
  const auto* bd = dynamic_cast<const ErrorBD*>(&e);
  // Only the web's connection lost for good is a lost server; a unit lost
  // on a local database (a full disk, an I/O error) says its own cause.
  const bool servidor = bd && bd->unidadPerdida() && web && web->servidorPerdido();
  // A server never reached was not lost: the connection was not made.
  if (servidor && !web->huboConexion()) return {TipoMensaje::Critico, kTituloMensajes, conCausa(kSinConexionWeb, *bd)};
  // Without a web connection (`web` null) a failure is never a lost server, even when the lost
  // unit was a local one.
  const QString razon = !bd       ? QString::fromLocal8Bit(e.what())
                        : servidor ? kCensoServidorPerdido + QStringLiteral("\n\n") + bd->texto()
                                   : bd->texto();
  return {TipoMensaje::Critico, kTituloMensajes, kErrorTraspasoCenso + razon};
}

namespace {

// The closing message of a copy from the web: done, or done in part with
// what it copied and the rows it left out, counted and named, and what
// to do to take them (none: nothing said).
Mensaje cierreCopia(const QString& copiadas, const QString& encabezado, const QStringList& dejadas,
                    const QString& consejo) {
  // No rows left out means plain success, even when nothing was copied. Three left out give
  // "Proceso realizado en parte: …", the heading ending in "3" with the names, and the advice on a
  // line of its own when one is given.
  if (dejadas.isEmpty()) return realizado();
  return {TipoMensaje::Aviso, kTituloMensajes,
          QStringLiteral("Proceso realizado en parte: %1\n").arg(copiadas) +
              listaEnMensaje(encabezado + QString::number(dejadas.size()), dejadas, kFilasDejadasDichasCenso) +
              (consejo.isEmpty() ? QString() : u'\n' + consejo)};
}

// Two values of a flag as the census compares them: a Null equals only a Null.
bool mismoValor(const QVariant& a, const QVariant& b) {
  // Null against 0 differs, Null against Null matches, and 1 against 1 matches; values that are
  // not Null are compared as integers.
  if (a.isNull() || b.isNull()) return a.isNull() == b.isNull();
  return a.toLongLong() == b.toLongLong();
}

}  // namespace

// Copies the EnListaViaje flag of each active web pigeon (Estado = 1) into the census file's row
// with the same idPaloma. A pigeon with the same flag already is counted and not written.
Mensaje marcarListaViajeCenso(const QString& carpetaTrabajo, ConexionWeb& web, const ProgresoCenso& progreso,
                              CuentaCopiaCenso* cuenta) {
  return conFallos([&]() -> Mensaje {
    // The file is checked before the web is read.
    Conexion censo(abrirBDCenso(carpetaTrabajo));
    // The web is read before the census transaction opens, so a slow or failed web read holds no
    // lock on the census file.
    const std::vector<Fila> palomas = web.lectura([&](const QSqlDatabase& db) {
      return filas(db, QStringLiteral("SELECT idPaloma, NumeroAnilla, anio, EnListaViaje FROM vuv_contpalomas "
                                      "WHERE Estado = 1 ORDER BY idPaloma"));
    });
    Transaccion t(censo);
    // The census's pigeons with their flags, read in the unit.
    QHash<qlonglong, QVariant> enCenso;
    {
      // Loads every census flag into a hash in one pass, so each web row is matched in memory. An
      // invalid QVariant keeps a Null flag distinct from 0.
      SentenciaRepetida q(censo, QStringLiteral("SELECT idPaloma, EnListaViaje FROM vuv_contpalomas"));
      while (q.siguiente()) enCenso.insert(q.entero(0), q.nulo(1) ? QVariant() : QVariant(q.entero(1)));
    }
    CuentaCopiaCenso c;
    QStringList dejadas;
    for (const Fila& p : palomas) {
      ++c.leidas;
      const qlonglong id = p.value(QStringLiteral("idPaloma")).toLongLong();
      const QString nombre = p.value(QStringLiteral("NumeroAnilla")).toString() + u'/' +
                             p.value(QStringLiteral("anio")).toString().trimmed();
      const auto hallada = enCenso.constFind(id);
      // A web pigeon missing from the census is named as "ring/year (WEB id)", gets no progress
      // report, and is not written.
      if (hallada == enCenso.cend()) {
        ++c.dejadas;
        dejadas << QStringLiteral("%1 (WEB %2)").arg(nombre).arg(id);
        continue;
      }
      const QVariant lista = p.value(QStringLiteral("EnListaViaje"));
      if (mismoValor(*hallada, lista)) {
        ++c.yaEstaban;
      } else {
        // A Null flag stays Null: the bound value keeps it.
        escribir(censo, QStringLiteral("UPDATE vuv_contpalomas SET EnListaViaje = ? WHERE idPaloma = ?"), {lista, id});
        ++c.copiadas;
      }
      avisar(progreso, QStringLiteral("Paloma ") + nombre);
    }
    t.confirmar();
    // The caller's count is set only after the confirm; a failure leaves it as it was.
    if (cuenta) *cuenta = c;
    return cierreCopia(QStringLiteral("listas de viaje copiadas en el censo: %1 (ya estaban: %2).")
                           .arg(c.copiadas)
                           .arg(c.yaEstaban),
                       QStringLiteral("Palomas de la WEB que no están en el censo: "), dejadas,
                       QStringLiteral("Descargue el censo de la WEB y repita el proceso para copiar las suyas."));
  }, &web);
}

// Copies the licence of each web member with LicenciaNacional = 1 to the main database's Socio
// rows linked to it by idPasarelaSocio.
Mensaje descargarLicenciasCenso(const QSqlDatabase& principal, ConexionWeb& web, const ProgresoCenso& progreso,
                                CuentaCopiaCenso* cuenta) {
  return conFallos([&]() -> Mensaje {
    const std::vector<Fila> socios = web.lectura([&](const QSqlDatabase& db) {
      return filas(db, QStringLiteral("SELECT s.idSocio, s.Codigo, s.Licencia, s.idDireccion, c.codigoclub "
                                      "FROM vuv_contsocios s LEFT JOIN vuv_contdirecciones c "
                                      "ON c.idDireccion = s.idDireccion "
                                      "WHERE s.LicenciaNacional = 1 ORDER BY s.idSocio"));
    });
    Transaccion t(principal);
    CuentaCopiaCenso c;
    QStringList dejados;
    for (const Fila& s : socios) {
      ++c.leidas;
      const QVariant id = s.value(QStringLiteral("idSocio"));
      const QString licencia = s.value(QStringLiteral("Licencia")).toString();
      // A Null licence becomes '' so that the comparison below has a text to compare against.
      const QString valorLicencia = licencia.isNull() ? QStringLiteral("") : licencia;
      // IS NOT compares Null-safely, so a row that already holds the licence is not rewritten,
      // while a Null licence still differs from ''. One web member linked to several local members
      // is counted once.
      const long long cambiados =
          escribir(principal, QStringLiteral("UPDATE Socio SET Licencia = ? WHERE idPasarelaSocio = ? AND Licencia IS NOT ?"),
                   {valorLicencia, id, valorLicencia});
      if (cambiados > 0) {
        ++c.copiadas;
      } else if (valor(principal, QStringLiteral("SELECT 1 FROM Socio WHERE idPasarelaSocio = ? LIMIT 1"), {id})
                     .isValid()) {
        ++c.yaEstaban;
      } else if (!valor(principal,
                        QStringLiteral("SELECT 1 FROM Socio JOIN Club ON Club.Codigo = Socio.Club "
                                       "WHERE Club.idPasarelaClub = ? LIMIT 1"),
                        {s.value(QStringLiteral("idDireccion"))})
                      .isValid()) {
        // A club this database keeps no member of.
        ++c.porRegla;
        continue;
      } else {
        ++c.dejadas;
        // Named as club/code (WEB id); the LEFT JOIN leaves the club code empty when the web has
        // no club row for the member.
        dejados << QStringLiteral("%1/%2 (WEB %3)")
                       .arg(s.value(QStringLiteral("codigoclub")).toString(), s.value(QStringLiteral("Codigo")).toString(),
                            id.toString());
        continue;
      }
      avisar(progreso, QStringLiteral("Socio ") + s.value(QStringLiteral("Codigo")).toString());
    }
    t.confirmar();
    if (cuenta) *cuenta = c;
    return cierreCopia(QStringLiteral("licencias copiadas: %1 (ya estaban: %2).").arg(c.copiadas).arg(c.yaEstaban),
                       QStringLiteral("Socios de la WEB con licencia nacional que no están enlazados con ningún socio "
                                      "de su club: "),
                       dejados, {});
  }, &web);
}

// Sets EnBaseDatosFederacion = 1 on the web for the active pigeons of the club, or of one of its
// members, that belong to years before anioCenso, are still unmarked, and have their ring and year
// in the main Paloma register.
Mensaje marcarEnBaseFederacion(const QSqlDatabase& principal, ConexionWeb& web, const QString& codigoClub,
                               const QString& codigoSocio, int anioCenso, const ProgresoCenso& progreso,
                               CuentaCopiaCenso* cuenta) {
  return conFallos([&]() -> Mensaje {
    // A missing census year, or an unknown club or member, ends the run with an information
    // message before any pigeon is read.
    if (anioCenso <= 0) return informacionCenso(kFaltaAnioCenso);
    const std::int64_t idClub = idWebClub(principal, web, codigoClub);
    if (idClub == 0) return informacionCenso(kClubNoExisteCenso);
    std::int64_t idSocio = 0;
    // An empty member code selects the whole club.
    if (!codigoSocio.isEmpty()) {
      idSocio = idWebSocio(principal, web, ClaveSocio{codigoClub, codigoSocio}, idClub);
      if (idSocio == 0) return informacionCenso(kSocioNoExisteCenso);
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
    // One look-up in the main database per web row. enRegistro points into `palomas`, which is not
    // changed after this, so the pointers stay valid.
    for (const Fila& p : palomas)
      if (valor(principal, QStringLiteral("SELECT 1 FROM Paloma WHERE NAnilla = ? AND \"Año\" = ? LIMIT 1"),
                {p.value(QStringLiteral("NumeroAnilla")), p.value(QStringLiteral("anio"))})
              .isValid())
        enRegistro.push_back(&p);

    // A failure after some batches were confirmed leaves them marked: the
    // message says how many of how many.
    size_t marcadas = 0;
    CuentaCopiaCenso c;
    c.leidas = int(palomas.size());
    // Rows whose pigeon is not in the register count as left out by rule.
    c.porRegla = int(palomas.size() - enRegistro.size());
    try {
      // Each batch of up to 200 ids is its own web unit. With 450 rows the batches are [0,200),
      // [200,400) and [400,450), three units.
      for (size_t inicio = 0; inicio < enRegistro.size(); inicio += kLoteMarcado) {
        const size_t fin = std::min(enRegistro.size(), inicio + kLoteMarcado);
        QStringList marcas;
        QVariantList ids;
        for (size_t i = inicio; i < fin; ++i) {
          marcas << QStringLiteral("?");
          ids << enRegistro[i]->value(QStringLiteral("idPaloma"));
        }
        const long long ahora = web.unidad([&](const QSqlDatabase& db) {
          // The repeated EnBaseDatosFederacion = 0 check keeps a row marked since the read from
          // counting as copied. In a batch of 200 with 195 rows changed, 195 count as copied and 5
          // as already there.
          return escribir(db,
                          QStringLiteral("UPDATE vuv_contpalomas SET EnBaseDatosFederacion = 1 "
                                         "WHERE EnBaseDatosFederacion = 0 AND idPaloma IN (%1)")
                              .arg(marcas.join(u',')),
                          ids);
        });
        // Set only after a batch's unit returns. If the third batch of 450 rows fails, the message
        // says 400 of 450 were marked and 50 were not, because earlier units stay confirmed.
        marcadas = fin;
        c.copiadas += int(ahora);
        c.yaEstaban += int(fin - inicio) - int(ahora);
        for (size_t i = inicio; i < fin; ++i)
          avisar(progreso, QStringLiteral("Paloma ") +
                               enRegistro[i]->value(QStringLiteral("NumeroAnilla")).toString() + u'/' +
                               enRegistro[i]->value(QStringLiteral("anio")).toString());
      }
    } catch (const std::exception& e) {
      // Caught here rather than by conFallos so the partial count can be added to the text.
      Mensaje m = falloTraspasoCenso(e, &web);
      if (marcadas > 0)
        m.texto += QStringLiteral("\n\nPalomas marcadas antes del fallo: %1 de %2; sin marcar: %3.")
                       .arg(marcadas)
                       .arg(enRegistro.size())
                       .arg(enRegistro.size() - marcadas);
      return m;
    }
    if (cuenta) *cuenta = c;
    return {TipoMensaje::Simple, QString(), kMarcadoFederacion};
  }, &web);
}

// Takes the census file's active pigeons into the main Paloma table under their census owner. The
// result always holds exactly one message.
std::vector<Mensaje> descargarPalomasCenso(const QSqlDatabase& principal, const QString& carpetaTrabajo,
                                           bool pichones, int anioCenso, bool incidencias,
                                           const ProgresoCenso& progreso) {
  std::vector<Mensaje> r;
  const Mensaje m = conFallos([&]() -> Mensaje {
    if (anioCenso <= 0) return informacionCenso(kFaltaAnioCenso);
    Conexion censo(abrirBDCenso(carpetaTrabajo));
    // With anioCenso 2024, young birds (pichones) select anio = 2024, and adults select 2023 and
    // earlier.
    const QString seleccion = QStringLiteral("Estado = 1 AND anio %1 ?").arg(pichones ? QStringLiteral("=")
                                                                                    : QStringLiteral("<"));
    std::vector<PalomaCenso> palomas =
        tablaPalomasCenso().leerDonde(censo, seleccion, {anioCenso}, QStringLiteral("idPaloma"));
    const auto nada = [&](const QString& cuales) {
      return informacionCenso(QStringLiteral("No hay ninguna paloma que traspasar: el censo no tiene palomas activas "
                                             "%1%2.")
                                  .arg(cuales, (pichones ? QStringLiteral("de %1") : QStringLiteral("anteriores a %1"))
                                                   .arg(anioCenso)));
    };
    if (palomas.empty()) return nada(QString());
    // None analysed: nothing is written, the user is told to analyse first
    // (one never analysed may repeat the ring of another club's).
    if (std::none_of(palomas.begin(), palomas.end(), [](const PalomaCenso& p) { return p.repetido.has_value(); }))
      return {TipoMensaje::Aviso, kTituloMensajes, kCensoSinAnalizar};
    // The pigeons with an incidence (a row without pigeon names none). The
    // second row of a type 4 incidence is kept under the pigeon's
    // identifier plus kDesplazamientoIncidenciaCenso, which may be another
    // pigeon's: it is the first row's pigeon's, never that one's.
    QSet<qlonglong> conIncidencias;
    {
      SentenciaRepetida q(censo, QStringLiteral("SELECT idPaloma, Tipo, Incidencia FROM vuv_contpalomasIncidencias "
                                                "WHERE idPaloma IS NOT NULL"));
      while (q.siguiente()) {
        const bool segundaFila =
            !q.nulo(1) && q.entero(1) == static_cast<long long>(TipoIncidenciaCenso::AnillaEnFederacion) &&
            !q.nulo(2) && q.texto(2).startsWith(kIncidenciaEnCenso);
        // A Null type or text is treated as a first row, so its pigeon counts as having an
        // incidence.
        if (!segundaFila) conIncidencias.insert(q.entero(0));
      }
    }
    // The two modes are complementary: with incidencias only pigeons with an incidence are taken,
    // and without it those pigeons are left out below with kPorIncidenciaCenso.
    if (incidencias) {
      // Only those with an incidence are read.
      std::erase_if(palomas, [&](const PalomaCenso& p) { return !conIncidencias.contains(p.idPaloma); });
      if (palomas.empty()) return nada(QStringLiteral("con incidencias "));
    }

    // Three capital letters and seven digits, as in ESP0001234. The expression is compiled once,
    // on the first call.
    static const QRegularExpression formaRegistro(QStringLiteral("^[A-Z]{3}[0-9]{7}$"));
    const Tabla<Paloma>& tabla = tablaPalomas(principal);
    int tomadas = 0, yaEstaban = 0;
    FilasDejadas dejadas;
    Transaccion t(principal);
    for (const PalomaCenso& c : palomas) {
      // The trimmed formatted ring is preferred; the raw ring is used when the formatted one is
      // absent or blank.
      const QString formateada = c.NumeroAnillaFormateado ? c.NumeroAnillaFormateado->trimmed() : QString();
      const QString anilla = !formateada.isEmpty() ? formateada : c.NumeroAnilla.trimmed();
      const QString nombre = anillaYAnio(anilla, c.anio);
      // Reasons are tested in a fixed order: not analysed, repeated (any non-zero value),
      // incidence, no owner or year, then ring form. Only the first reason that applies is
      // recorded.
      if (!c.repetido) {
        dejadas.anadir(nombre, kPorSinAnalizarCenso);
        continue;
      }
      if (*c.repetido != 0) {
        dejadas.anadir(nombre, kPorRepetidaCenso);
        continue;
      }
      if (!incidencias && conIncidencias.contains(c.idPaloma)) {
        dejadas.anadir(nombre, kPorIncidenciaCenso);
        continue;
      }
      // An id of 0 means no club or member, giving an empty name, and the pigeon is left out as
      // having no owner.
      const QString club = c.idDireccion != 0 ? clubPorIdWeb(censo, c.idDireccion, true) : QString();
      const QString socio = c.idSocio != 0 ? socioPorIdWeb(censo, c.idSocio, true) : QString();
      if (club.trimmed().isEmpty() || socio.trimmed().isEmpty() || !c.anio) {
        dejadas.anadir(nombre, kPorSinDuenoCenso);
        continue;
      }
      if (!formaRegistro.match(anilla).hasMatch()) {
        dejadas.anadir(nombre, kPorAnillaCenso);
        continue;
      }

      const std::optional<Paloma> guardada = tabla.leer(principal, {anilla, *c.anio});
      // Same owner in the main database: counted as already there and not rewritten, so its
      // colour, sex and flags are not refreshed.
      if (guardada && guardada->Club == club && guardada->Socio == socio) {
        ++yaEstaban;
        continue;
      }
      Paloma p;
      // A pigeon new to the main database gets "0" as both parent rings and a blank for both
      // parent colours. An existing one keeps every field not set below.
      if (guardada) {
        p = *guardada;  // a moved pigeon keeps its parents
      } else {
        p.NAnillaP = p.NAnillaM = QStringLiteral("0");
        p.ColorP = p.ColorM = QStringLiteral(" ");
      }
      p.NAnilla = anilla;
      p.Anio = *c.anio;
      p.Socio = socio;
      p.Club = club;
      p.Color = c.Color;
      // Census sex 0 becomes true, and any other value false.
      p.Sexo = c.Sexo == 0;
      p.AVuelo = c.EnListaViaje != 0;
      p.Baja = false;
      p.ConcursoFederativo = 1;
      p.idPasarelaPaloma = c.idPaloma;
      tabla.guardar(principal, p);
      ++tomadas;
      avisar(progreso, anilla + u'-' + QString::number(*c.anio));
    }
    t.confirmar();
    // Success only when nothing was left out. With 10 read, 7 taken, 1 already there and 2 left
    // out, the warning opens "Traspaso realizado en parte."; with none taken and none already
    // there it opens "No se ha traspasado ninguna paloma.".
    if (dejadas.vacia()) return informacionCenso(kTraspasoCensoRealizado);
    // Not whole: no success said; what was taken counted, what was left
    // out counted and named by why.
    return {TipoMensaje::Aviso, kTituloMensajes,
            (tomadas + yaEstaban > 0 ? QStringLiteral("Traspaso realizado en parte.\n")
                                     : QStringLiteral("No se ha traspasado ninguna paloma.\n")) +
                QStringLiteral("Palomas traspasadas: %1. Ya estaban: %2.\n").arg(tomadas).arg(yaEstaban) +
                dejadas.texto(QStringLiteral("Palomas del censo que no se han traspasado"))};
  });
  r.push_back(m);
  return r;
}

// For the given date, copies into that day's lowest-numbered championship 01 race one entry per
// pigeon of club codigoClub, taken from that day's entries. Only pigeons whose entering member has
// a national licence and whose record has ConcursoFederativo set are copied.
std::vector<Mensaje> generarConcursoNacional(const QSqlDatabase& principal, const QDate& fecha,
                                             const QString& codigoClub) {
  const Mensaje m = conFallos([&]() -> Mensaje {
    if (!fecha.isValid()) return {TipoMensaje::Critico, kTituloMensajes, kFechaIncorrectaCenso};
    const ClaveConcurso dia{fecha, QString()};
    const QVariant numero = valor(principal,
                                  QStringLiteral("SELECT Numero FROM Concurso WHERE TCampeonato = '01' AND Fecha = ? "
                                                 "ORDER BY Numero LIMIT 1"),
                                  {dia.fechaIso()});
    // No championship 01 race on that date gives an information message, and nothing is written.
    if (!numero.isValid()) return informacionCenso(kSinConcursoNacional);
    const ClaveConcurso nacional{fecha, numero.toString()};

    const Tabla<InscripcionConcurso>& tabla = tablaInscripcionesConcurso();
    const std::vector<InscripcionConcurso> origen = tabla.leerDonde(
        principal,
        QStringLiteral(
            "Fecha = ? AND EXISTS (SELECT 1 FROM PaloConc JOIN Socio ON Socio.Club = PaloConc.Club "
            "AND Socio.Codigo = PaloConc.Socio WHERE PaloConc.Fecha = PaloSeri.Fecha "
            "AND PaloConc.Paloma = PaloSeri.Paloma AND PaloConc.\"Año\" = PaloSeri.\"Año\" AND PaloConc.Club = ? "
            "AND Socio.LicenciaNacional <> 0) "
            "AND EXISTS (SELECT 1 FROM Paloma WHERE Paloma.NAnilla = PaloSeri.Paloma "
            "AND Paloma.\"Año\" = PaloSeri.\"Año\" AND Paloma.ConcursoFederativo <> 0)"),
        {dia.fechaIso(), codigoClub},
        // The lowest race number first: its row is the one copied.
        QStringLiteral("Paloma, \"Año\", LENGTH(NConcurso), NConcurso"));

    Transaccion t(principal);
    std::set<std::pair<QString, qint64>> hechas;
    for (const InscripcionConcurso& o : origen) {
      // Sorting by LENGTH and then NConcurso puts race "2" before "10". The set, keyed by
      // upper-cased ring and year, lets only that first row of each pigeon through.
      if (!hechas.insert({o.paloma.numero.toUpper(), o.paloma.anio}).second) continue;
      // An entry the pigeon already has in the national race is left as it is, not overwritten.
      if (tabla.leer(principal, InscripcionConcurso::clave(nacional, o.paloma))) continue;
      InscripcionConcurso n;
      n.concurso = nacional;
      n.paloma = o.paloma;
      n.Modalidad = o.Modalidad;
      n.Series = o.Series;
      n.TConcurso = o.TConcurso;
      n.TCampeonato = QStringLiteral("01");
      n.Pichon = entradas::pichonOAdulta(fecha.year(), o.paloma.anio) == entradas::kPichon;
      tabla.guardar(principal, n);
    }
    t.confirmar();
    // Success returns an empty message, which becomes an empty vector below. Only a failure or an
    // information message reaches the caller.
    return {};
  });
  if (m.texto.isEmpty()) return {};
  return {m};
}

}  // namespace vindaro::web
