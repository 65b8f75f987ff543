#include "web/NormalizacionAnillas.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "web/IdentificadoresWeb.h"

#include <QStringList>
#include <QVariant>
#include <exception>
#include <optional>

namespace vindaro::web {

namespace {

// The ten-character form of `anilla` ("esp12345" -> "ESP0012345"): the
// ring must be "ESP" or "CAN" in any case followed by one to seven ASCII
// digits. Nothing for any other ring.
std::optional<QString> anillaNormalizada(const QString& anilla) {
  if (anilla.size() <= 3) return std::nullopt;
  const QString tipo = anilla.left(3).toUpper();
  if (tipo != QStringLiteral("ESP") && tipo != QStringLiteral("CAN")) return std::nullopt;
  const QString resto = anilla.mid(3);
  if (resto.size() > 7) return std::nullopt;
  for (const QChar c : resto)
    if (c < u'0' || c > u'9') return std::nullopt;
  return tipo + resto.rightJustified(7, u'0');
}

// Whether the ring's type is "ESP" or "CAN", in any case: one this command
// brings to its form, or, when it cannot, tells.
bool tipoEspCan(const QString& anilla) {
  const QString tipo = anilla.left(3).toUpper();
  return tipo == QStringLiteral("ESP") || tipo == QStringLiteral("CAN");
}

// Rings left named in the closing message, the rest only counted.
constexpr qsizetype kAnillasNombradas = 20;

}  // namespace

std::vector<Mensaje> normalizarAnillasWeb(const QSqlDatabase& principal, ConexionWeb& web, const QString& codigoClub,
                                          const ProgresoCenso& progreso, CuentaCopiaCenso* cuenta) {
  try {
    const QString codigo = codigoClub.trimmed();
    // An empty box works on the pigeons without a club (web id 0).
    std::int64_t idClub = 0;
    if (!codigo.isEmpty()) {
      idClub = idWebClub(principal, web, codigo);
      if (idClub == 0) return {informacionCenso(kClubNoExisteCenso)};
    }

    // Lengths in characters: a ring with accented letters is not cut short.
    const std::vector<Fila> palomas = web.lectura([&](const QSqlDatabase& db) {
      return filas(db,
                   QStringLiteral("SELECT idPaloma, NumeroAnilla, anio FROM vuv_contpalomas "
                                  "WHERE idDireccion = ? AND Estado = 1 AND CHAR_LENGTH(NumeroAnilla) < 10 "
                                  "ORDER BY NumeroAnilla, idPaloma"),
                   {QVariant::fromValue<qlonglong>(idClub)});
    });

    // One unit: every ring rewritten or none. Each new ring is checked
    // against the rows already rewritten in it, so that two old forms of
    // one ring and year never both become it. What it rewrote and what it
    // left are only known once it is confirmed (a unit done again starts
    // them over).
    struct Hecho {
      int corregidas = 0, otroTipo = 0;
      QStringList dejadas;    // "<old> (<year>): ya existe <new>"
      QStringList sinCifras;  // "<old> (<year>)"
    };
    const Hecho hecho = web.unidad([&](const QSqlDatabase& db) {
      Hecho h;
      for (const Fila& p : palomas) {
        const QString antes = p.value(QStringLiteral("NumeroAnilla")).toString();
        const std::optional<QString> ahora = anillaNormalizada(antes);
        const QVariant anio = p.value(QStringLiteral("anio"));
        if (!ahora) {
          if (tipoEspCan(antes)) h.sinCifras << QStringLiteral("%1 (%2)").arg(antes, anio.toString().trimmed());
          else ++h.otroTipo;
          continue;
        }
        if (valor(db,
                  QStringLiteral("SELECT 1 FROM vuv_contpalomas WHERE NumeroAnilla = ? AND anio <=> ? "
                                 "AND idPaloma <> ? LIMIT 1"),
                  {*ahora, anio, p.value(QStringLiteral("idPaloma"))})
                .isValid()) {
          h.dejadas << QStringLiteral("%1 (%2): ya existe %3").arg(antes, anio.toString().trimmed(), *ahora);
          continue;
        }
        escribir(db, QStringLiteral("UPDATE vuv_contpalomas SET NumeroAnilla = ? WHERE idPaloma = ?"),
                 {*ahora, p.value(QStringLiteral("idPaloma"))});
        ++h.corregidas;
        if (progreso)
          progreso(QStringLiteral("Anilla corregida antes : ") + antes + QStringLiteral(" Ahora : ") + *ahora);
      }
      return h;
    });

    if (cuenta)
      *cuenta = {int(palomas.size()), hecho.corregidas, 0, hecho.otroTipo,
                 int(hecho.dejadas.size() + hecho.sinCifras.size())};
    const QString corregidas = QStringLiteral("Anillas corregidas: %1.").arg(hecho.corregidas);
    if (hecho.dejadas.isEmpty() && hecho.sinCifras.isEmpty())
      return {informacionCenso(kTraspasoCensoRealizado + u'\n' + corregidas)};
    // Done in part: no success said, the rings left named.
    QString texto = QStringLiteral("Traspaso realizado en parte.\n") + corregidas;
    if (!hecho.dejadas.isEmpty())
      texto += u'\n' + listaEnMensaje(kAnillasNoCorregidas + QString::number(hecho.dejadas.size()), hecho.dejadas,
                                      kAnillasNombradas);
    if (!hecho.sinCifras.isEmpty())
      texto += u'\n' + listaEnMensaje(kAnillasSinCifras + QString::number(hecho.sinCifras.size()), hecho.sinCifras,
                                      kAnillasNombradas);
    return {Mensaje{TipoMensaje::Aviso, kTituloMensajes, texto}};
  } catch (const std::exception& e) {
    return {falloTraspasoCenso(e, &web)};
  }
}

}  // namespace vindaro::web
