/*
 * Carries out the pigeon move and the whole-member transfer over the main database. Each starts
 * with a check that fills a ComprobacionTraspaso, stops at the first lookup that fails and records
 * which code box to select again; a Transaccion is opened only once the check holds. The pigeon
 * move updates Paloma first and reads back, through RETURNING, the rings that really belonged to
 * the origin, then re-keys only those rings in the other ring tables of kTablasConSocio. The
 * whole-member transfer runs one UPDATE per table in kTablasConSocio order, keeps each table's row
 * count, and confirms only after the last table.
 */
#include "pigeontools/Traspaso.h"

#include "app/datos/Datos.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>

namespace vindaro::traspaso {

namespace {

// Trims before padding, so outer spaces do not count toward the width: " 12 " at width 5 gives
// "00012". Longer text is not cut.
QString rellenar(const QString& texto, int ancho) {
  return texto.trimmed().rightJustified(ancho, QLatin1Char('0'));
}

// Both parts compare without case, so club "a0001" with member "b001" matches "A0001" with "B001".
bool mismoSocio(const ClaveSocio& a, const ClaveSocio& b) {
  return a.Club.compare(b.Club, Qt::CaseInsensitive) == 0 && a.Codigo.compare(b.Codigo, Qt::CaseInsensitive) == 0;
}

// A key whose club or code is blank after trimming counts as not given.
bool completo(const ClaveSocio& s) { return !s.Club.trimmed().isEmpty() && !s.Codigo.trimmed().isEmpty(); }

// The club lookup into `hallado`; refuses with its warning on `caja`.
bool club(const QSqlDatabase& db, const QString& codigo, int caja, ClubHallado& hallado, ComprobacionTraspaso& c) {
  // On failure `hallado` keeps what it held, and the lookup's own message is shown as a warning.
  const auto h = ValidarClub(db, codigo);
  if (!h.valido) {
    c.rechazar(TipoMensaje::Aviso, h.mensaje, caja);
    return false;
  }
  hallado = h.registro;
  return true;
}

// The same pattern as the club lookup, with the member's whole key.
bool socio(const QSqlDatabase& db, const ClaveSocio& clave, int caja, SocioHallado& hallado,
           ComprobacionTraspaso& c) {
  const auto h = ValidarSocio(db, clave);
  if (!h.valido) {
    c.rechazar(TipoMensaje::Aviso, h.mensaje, caja);
    return false;
  }
  hallado = h.registro;
  return true;
}

}  // namespace

QString codigoClub(const QString& texto) { return rellenar(texto, 5); }
QString codigoSocio(const QString& texto) { return rellenar(texto, 4); }

// Columns are read by position (ring, year, withdrawn flag); any non-zero Baja counts as
// withdrawn. The read is checked once, after the loop.
std::vector<PalomaSocio> palomasDeSocio(const QSqlDatabase& db, const ClaveSocio& socio) {
  QSqlQuery q = ejecutar(db,
                         QStringLiteral("SELECT NAnilla, \"Año\", Baja FROM Paloma WHERE Club = ? AND Socio = ? "
                                        "ORDER BY Club, Socio, NAnilla, \"Año\""),
                         socio.valores());
  std::vector<PalomaSocio> r;
  while (q.next()) r.push_back({{q.value(0).toString(), q.value(1).toInt()}, q.value(2).toInt() != 0});
  comprobarLectura(q);
  return r;
}

// The `||` chain stops at the first failure, so later lookups are not run and their found records
// stay empty. The boxes are 0 origin club, 1 origin member, 2 destination club, 3 destination
// member. The same-member test comes last, so it runs only when all four lookups succeeded.
ComprobacionTraspaso comprobarSocios(const QSqlDatabase& db, const ClaveSocio& origen, const ClaveSocio& destino) {
  ComprobacionTraspaso c;
  if (!completo(origen) || !completo(destino)) {
    c.rechazar(TipoMensaje::Informacion, kFaltanDatos, 0);
    return c;
  }
  if (!club(db, origen.Club, 0, c.clubOrigen, c) || !socio(db, origen, 1, c.socioOrigen, c) ||
      !club(db, destino.Club, 2, c.clubDestino, c) || !socio(db, destino, 3, c.socioDestino, c))
    return c;
  if (mismoSocio(origen, destino)) c.rechazar(TipoMensaje::Informacion, kMismoSocio, 3);
  return c;
}

// %2 and %3 each appear twice, so the bound values go new club, new member, old club, old member.
// For the member register the result is UPDATE Socio SET Club = ?, Codigo = ? WHERE Club = ? AND
// Codigo = ?, with each name passed through ident.
QString sentenciaTraspasoSocio(const TablaConSocio& tabla) {
  const QString club = ident(QString::fromUtf8(tabla.club));
  const QString socio = ident(QString::fromUtf8(tabla.socio));
  // No OR IGNORE: a row whose new key exists already stops the transfer.
  return QStringLiteral("UPDATE %1 SET %2 = ?, %3 = ? WHERE %2 = ? AND %3 = ?")
      .arg(ident(QString::fromUtf8(tabla.tabla)), club, socio);
}

// Adds a fifth bound value: a JSON list that json_each walks, with json_extract taking element 0
// as ring and element 1 as year. A list of one pair re-keys only the rows of that ring and year.
QString sentenciaTraspasoPalomas(const TablaConSocio& tabla) {
  return sentenciaTraspasoSocio(tabla) +
         QStringLiteral(" AND (%1, %2) IN (SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]') "
                        "FROM json_each(?))")
             .arg(ident(QString::fromUtf8(tabla.anilla)), ident(QString::fromUtf8(tabla.anio)));
}

PalomasMovidas moverPalomas(const QSqlDatabase& db, const ClaveSocio& origen, const ClaveSocio& destino,
                            const std::vector<Anilla>& anillas) {
  PalomasMovidas r;
  r.destino = destino;
  r.comprobacion = comprobarSocios(db, origen, destino);
  // A refused check returns before any transaction, so nothing is written.
  if (!r.comprobacion.valido) return r;
  if (anillas.empty()) {
    r.comprobacion.rechazar(TipoMensaje::Informacion, kNingunaMarcada, 0);
    return r;
  }
  // Builds the compact JSON list of [number, year] pairs bound to the IN filters.
  const auto lista = [](const std::vector<Anilla>& v) {
    QJsonArray a;
    for (const Anilla& x : v) a.append(QJsonArray{x.numero, x.anio});
    return QString::fromUtf8(QJsonDocument(a).toJson(QJsonDocument::Compact));
  };
  Transaccion t(db);
  // The pigeons first, in one statement: those no longer the origin's are
  // left out, and the rings really moved come back.
  QSqlQuery q = ejecutar(db,
                         QStringLiteral("UPDATE Paloma SET Club = ?, Socio = ?, ConcursoFederativo = 0 "
                                        "WHERE Club = ? AND Socio = ? AND (NAnilla, \"Año\") IN "
                                        "(SELECT json_extract(value, '$[0]'), json_extract(value, '$[1]') "
                                        "FROM json_each(?)) RETURNING NAnilla, \"Año\""),
                         {destino.Club, destino.Codigo, origen.Club, origen.Codigo, lista(anillas)});
  while (q.next()) r.movidas.push_back({q.value(0).toString(), q.value(1).toInt()});
  // The read is checked after the returned rows are collected, then finish() releases the query
  // before the statements that follow.
  comprobarLectura(q);
  q.finish();
  // Then every other row of those rings kept under the origin member.
  const QString movidas = lista(r.movidas);
  for (const TablaConSocio& tabla : kTablasConSocio) {
    // Skips tables with no ring column, such as Prensa, and Paloma, already updated above.
    if (!tabla.anilla || qstrcmp(tabla.tabla, "Paloma") == 0) continue;
    escribir(db, sentenciaTraspasoPalomas(tabla), {destino.Club, destino.Codigo, origen.Club, origen.Codigo, movidas});
  }
  // Reached only when every statement ran without throwing.
  t.confirmar();
  return r;
}

// Sums the per-table counts; after a stop they are all zero.
int SocioTraspasado::total() const {
  int n = 0;
  for (int f : filas) n += f;
  return n;
}

// Unlike comprobarSocios, a missing origin member shows kNoExisteSocio as information, and
// same-member is tested before the destination member is looked up.
ComprobacionTraspaso comprobarTraspasoSocio(const QSqlDatabase& db, const ClaveSocio& origen,
                                            const ClaveSocio& destino) {
  ComprobacionTraspaso c;
  if (!completo(origen) || !completo(destino)) {
    c.rechazar(TipoMensaje::Informacion, kFaltanDatos, 0);
    return c;
  }
  if (!club(db, origen.Club, 0, c.clubOrigen, c)) return c;
  const auto o = ValidarSocio(db, origen);
  if (!o.valido) {
    c.rechazar(TipoMensaje::Informacion, kNoExisteSocio, 1);
    return c;
  }
  c.socioOrigen = o.registro;
  if (!club(db, destino.Club, 2, c.clubDestino, c)) return c;
  if (mismoSocio(origen, destino)) {
    c.rechazar(TipoMensaje::Informacion, kMismoSocio, 3);
    return c;
  }
  // Here the destination lookup must fail: a member that already exists is refused, so two members
  // are never merged.
  if (ValidarSocio(db, destino).valido)
    c.rechazar(TipoMensaje::Informacion, kDestinoExiste, 3);
  return c;
}

SocioTraspasado traspasarSocio(const QSqlDatabase& db, const ClaveSocio& origen, const ClaveSocio& destino,
                               Avance& avance) {
  SocioTraspasado r;
  r.comprobacion = comprobarTraspasoSocio(db, origen, destino);
  if (!r.comprobacion.valido) return r;
  // 17, the number of tables in kTablasConSocio.
  constexpr int kTablas = static_cast<int>(kTablasConSocio.size());
  Transaccion t(db);
  for (size_t i = 0; i < kTablasConSocio.size(); ++i) {
    const TablaConSocio& tabla = kTablasConSocio[i];
    // Progress is reported before each table, e.g. step 15 of 17 for Paloma.
    avance.informar(QStringLiteral("Traspasando %1...").arg(QString::fromUtf8(tabla.tabla)), static_cast<int>(i),
                    kTablas);
    // Stopped: the unit is left unconfirmed, so every table stays as it was.
    if (avance.cancelado()) {
      r.cancelado = true;
      // The counts are zeroed because no table change is confirmed.
      r.filas.fill(0);
      return r;
    }
    const QSqlQuery q =
        ejecutar(db, sentenciaTraspasoSocio(tabla), {destino.Club, destino.Codigo, origen.Club, origen.Codigo});
    // The rows the UPDATE changed in this table, kept at the table's index.
    r.filas[i] = q.numRowsAffected();
  }
  // The last step reports 17 of 17 before the unit is confirmed.
  avance.informar(QStringLiteral("Traspasando..."), kTablas, kTablas);
  t.confirmar();
  return r;
}

}  // namespace vindaro::traspaso
