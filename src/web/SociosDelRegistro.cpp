/*
 * SociosDelRegistro loads the register's club and member codes once, keyed by trimmed upper-cased
 * club and code. It then answers which stored code a web code names, trying the code as given and
 * its three- or four-digit counterpart.
 */
#include "web/SociosDelRegistro.h"

#include "app/datos/Datos.h"

#include <QStringList>

namespace vindaro::web {

namespace {

QString clave(const QString& club, const QString& codigo) {
  return club.trimmed().toUpper() + u'/' + codigo.trimmed().toUpper();
}

}  // namespace

// Only exactly three ASCII digits qualify: "123" gives "0123"; "12", "1234" and "12a" give
// nothing.
std::optional<QString> codigoDeCuatroCifras(const QString& codigo) {
  if (codigo.size() != 3) return std::nullopt;
  for (QChar c : codigo)
    if (c < u'0' || c > u'9') return std::nullopt;
  return QStringLiteral("0") + codigo;
}

SociosDelRegistro::SociosDelRegistro(const QSqlDatabase& principal) {
  for (const Fila& f : filas(principal, QStringLiteral("SELECT Club, Codigo FROM Socio ORDER BY Club, Codigo"))) {
    const QString codigo = f.value(QStringLiteral("Codigo")).toString();
    const QString k = clave(f.value(QStringLiteral("Club")).toString(), codigo);
    // Rows are ordered, so when two stored codes share a key, the first one read is kept.
    if (!codigos_.contains(k)) codigos_.insert(k, codigo);
  }
}

QString SociosDelRegistro::codigo(const QString& club, const QString& codigoWeb) const {
  const QString c = codigoWeb.trimmed();
  if (c.isEmpty()) return {};
  QStringList candidatos{c};
  if (const auto cuatro = codigoDeCuatroCifras(c)) candidatos << *cuatro;
  // A leading zero before three digits also tries the code without it. For example, "0012" tries
  // "0012" and then "012", and "012" tries "012" and then "0012".
  if (c.startsWith(u'0') && codigoDeCuatroCifras(c.mid(1)) == c) candidatos << c.mid(1);
  for (const QString& k : candidatos) {
    const auto hallado = codigos_.constFind(clave(club, k));
    if (hallado != codigos_.constEnd()) return *hallado;
  }
  return {};
}

}  // namespace vindaro::web
