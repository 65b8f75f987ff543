#pragma once
// The clubs' register: a club as the club card reads and writes it, and
// the card's logic on the main database.

#include "app/reglas/Ficha.h"
#include "app/datos/Tabla.h"

#include <QDate>
#include <QStringList>
#include <cstdint>

namespace vindaro::registros {

// A club: every column of Club.
struct Club {
  QString Codigo;
  QString Nombre;
  QDate FFundacion;  // null: no foundation date
  QString Presidente, CIF, Calle, Numero, Piso, Puerta, Localidad, CP, Provincia;
  QString Zona;
  QString TelefonoA, TelefonoB, Fax;
  QString EMail;
  // Only where the table has the column (web option); the club card does
  // not show it and a save from the card leaves it as it is.
  std::int64_t idPasarelaClub = 0;
};

// The zones of the zone list, in its order.
inline const QStringList kZonas = {QStringLiteral("CENTRO"), QStringLiteral("NORTE"), QStringLiteral("SUR")};
// The list position of a stored zone; -1 when it is blank or none of them.
int indiceZona(const QString& zona);
// The municipal championship of a zone: NORTE "03", CENTRO "04", SUR "05";
// empty for any other zone. Case and blanks around it do not count.
QString campeonatoDeZona(const QString& zona);

// The descriptor of Club: a text holding only blanks (the stored empty
// value) reads as empty, an empty foundation date stores the no-date value.
const Tabla<Club>& tablaClubes();
// The descriptor matching the table of `db` (the web column only where it
// has it).
const Tabla<Club>& tablaClubes(const QSqlDatabase& db);
// The columns of Club the club card does not show.
const QStringList& columnasClubFueraDeFicha();

// The club card on the main database of an installation.
// The rules of the card.
const ValoresFicha& valoresClubes();
FichaRegistro<Club> fichaClubes(const QSqlDatabase& db, const QString& clubInstalacion);

}  // namespace vindaro::registros
