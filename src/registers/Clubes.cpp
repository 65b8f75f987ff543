/*
 * Builds the club register on the main database: one table descriptor, the card's rules and the
 * card itself, plus the mapping from a stored zone to its list position and municipal
 * championship. The descriptor is built once, with idPasarelaClub kept apart as an optional
 * column. tablaClubes(db) hands out the variant matching a database's table, and fichaClubes gives
 * the card that variant with idPasarelaClub excluded from what the card reads and writes.
 */
#include "Clubes.h"

#include "app/comun/Formato.h"
#include "app/datos/TablaOpcional.h"

namespace vindaro::registros {

// indexOf gives -1 when nothing matches, so a blank or unknown zone is -1. Case and surrounding
// blanks are dropped first, e.g. " norte " finds "NORTE" at position 1 of CENTRO, NORTE, SUR.
int indiceZona(const QString& zona) { return static_cast<int>(kZonas.indexOf(zona.trimmed().toUpper())); }

QString campeonatoDeZona(const QString& zona) {
  // Normalised the same way as indiceZona, so "sur " gives "05".
  const QString z = zona.trimmed().toUpper();
  if (z == QLatin1String("NORTE")) return QStringLiteral("03");
  if (z == QLatin1String("CENTRO")) return QStringLiteral("04");
  if (z == QLatin1String("SUR")) return QStringLiteral("05");
  return QString();
}

namespace {
// Built on first use and shared after that. The last list holds the column a table may lack, apart
// from the columns every Club table has.
const TablaOpcional<Club>& descriptoresClub() {
  using C = Club;
  static const TablaOpcional<C> t(
      QStringLiteral("Club"), {QStringLiteral("Codigo")},
      {columna("Codigo", &C::Codigo), columna("Nombre", &C::Nombre), columna("FFundacion", &C::FFundacion),
       columna("Presidente", &C::Presidente), columna("CIF", &C::CIF), columna("Calle", &C::Calle),
       columna("Numero", &C::Numero), columna("Piso", &C::Piso), columna("Puerta", &C::Puerta),
       columna("Localidad", &C::Localidad), columna("CP", &C::CP), columna("Provincia", &C::Provincia),
       columna("Zona", &C::Zona), columna("TelefonoA", &C::TelefonoA), columna("TelefonoB", &C::TelefonoB),
       columna("Fax", &C::Fax), columna("EMail", &C::EMail)},
      {columna("idPasarelaClub", &C::idPasarelaClub)});
  return t;
}
}  // namespace

// Every column, the optional one included.
const Tabla<Club>& tablaClubes() { return descriptoresClub().completa(); }

// Only the columns the table of db has.
const Tabla<Club>& tablaClubes(const QSqlDatabase& db) { return descriptoresClub().para(db); }

const QStringList& columnasClubFueraDeFicha() {
  static const QStringList c = {QStringLiteral("idPasarelaClub")};
  return c;
}

const ValoresFicha& valoresClubes() {
  static const ValoresFicha valores = [] {
    ValoresFicha v;
    v.claves = {{"Codigo", 5}};
    v.textoVacia = "No existe ningún club.";
    v.preguntaBorrar = "¿Eliminar el club actual?";
    v.tipoGuardia = TipoFicha::Club;
    v.camposGuardia = {"Codigo"};
    v.tipoPermiso = TipoFicha::Club;
    v.textoCodigoVacio = "El código del club no puede ser un valor nulo.";
    v.textoDuplicado = "No se permiten clubes con el mismo código.";
    // Each pair is a label and the field of the stored club whose text follows it in the duplicate
    // message.
    v.detallesDuplicado = {{"    Codigo : ", "Codigo"}, {"    Club     : ", "Nombre"}};
    return v;
  }();
  return valores;
}

FichaRegistro<Club> fichaClubes(const QSqlDatabase& db, const QString& clubInstalacion) {
  return FichaRegistro<Club>(db, valoresClubes(), accesoDe(tablaClubes(db), columnasClubFueraDeFicha()),
                             clubInstalacion);
}

}  // namespace vindaro::registros
