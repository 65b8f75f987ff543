#pragma once
// The member register as the web's rows name its members: a web member
// code is matched without its blanks and in any letter case, as the
// register's key compares, and a code of three digits is the same member
// as that number with a leading zero ("012" and "0012": what "Actualizar
// Código Socio" makes of it), the code as the register holds it first.
// Read once for a run; the readers of web rows that store a member's code
// or change a member (the pigeon download, the national licences) find
// the member through it, and leave out a row whose member it lacks.

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vindaro::web {

// The four-digit form of a member code of three digits, "0" before it, as
// "Actualizar Código Socio" makes it; nothing for any other code.
std::optional<QString> codigoDeCuatroCifras(const QString& codigo);

class SociosDelRegistro {
 public:
  // Reads every member's club and code. Throws ErrorBD.
  explicit SociosDelRegistro(const QSqlDatabase& principal);

  // The code, as the register holds it, of the member of club `club` that
  // the web's code `codigoWeb` names; empty when the register lacks him.
  QString codigo(const QString& club, const QString& codigoWeb) const;

 private:
  QHash<QString, QString> codigos_;  // "CLUB/CODE", both trimmed and upper-cased: the stored code
};

}  // namespace vindaro::web
