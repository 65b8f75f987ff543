/*
 * Checks behind the record forms: looking up a typed code, refusing to delete a record that other
 * tables still refer to, keeping clubs off the codes reserved for the federation, and showing ring
 * numbers. The Validar lookups bind the typed keys into a one-row query through leerFila and
 * return the record's fields with the code, or a message naming the search key. A failing query in
 * those lookups leaves them as whatever leerFila raises. ValidarSocioPaloma and ComprobarBorrado
 * instead turn an ErrorBD into a refusal carrying its text. RangoFederativo gives the boundary
 * that both CodigosDeUnClub and ComprobarPermisoFederacion use.
 */
#include "app/reglas/Validaciones.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Formato.h"

namespace vindaro {

namespace {
// vacio picks the "null" wording; otherwise noExiste fills the middle, so ("club", "F4", false)
// gives "El código del club no existe. Si desea buscarlo pulse la tecla <F4>.".
QString mensajeClave(const char* que, const char* tecla, bool vacio, const char* noExiste = "no existe") {
  return vacio ? QStringLiteral("El código del %1 no puede ser un valor nulo. Si desea buscarlo pulse la tecla <%2>.")
                     .arg(QString::fromUtf8(que), QString::fromUtf8(tecla))
               : QStringLiteral("El código del %1 %2. Si desea buscarlo pulse la tecla <%3>.")
                     .arg(QString::fromUtf8(que), QString::fromUtf8(noExiste), QString::fromUtf8(tecla));
}
}  // namespace

Hallazgo<CampeonatoHallado> ValidarCampeonato(const QSqlDatabase& db, const QString& codigo) {
  using H = Hallazgo<CampeonatoHallado>;
  // Only a text of length zero is refused before the query; any other text is looked up as it
  // stands.
  if (codigo.isEmpty()) return H::mal(mensajeClave("campeonato", "F8", true));
  using C = CampeonatoHallado;
  auto c = leerFila<C>(db, QStringLiteral("SELECT Campeonato FROM Campeonato WHERE Codigo = ?"), {codigo},
                       {columna("Campeonato", &C::gNombreCampeonato)});
  if (!c) return H::mal(mensajeClave("campeonato", "F8", false));
  // The code is not selected, so the result takes it from the argument, as typed.
  c->gCodigoCampeonato = codigo;
  return H::bien(*c);
}

Hallazgo<PuntoSueltaHallado> ValidarPuntoSuelta(const QSqlDatabase& db, const QString& codigo) {
  using H = Hallazgo<PuntoSueltaHallado>;
  if (codigo.isEmpty()) return H::mal(mensajeClave("punto de suelta", "F6", true));
  using P = PuntoSueltaHallado;
  auto p = leerFila<P>(db, QStringLiteral("SELECT Nombre, CoordenadaX, CoordenadaY FROM PuntoSuelta WHERE Codigo = ?"),
                       {codigo},
                       {columna("Nombre", &P::gNombrePuntoSuelta), columna("CoordenadaX", &P::gCoordenadaXPuntoSuelta),
                        columna("CoordenadaY", &P::gCoordenadaYPuntoSuelta)});
  if (!p) return H::mal(mensajeClave("punto de suelta", "F6", false));
  p->gCodigoPuntoSuelta = codigo;
  return H::bien(*p);
}

Hallazgo<SocioHallado> ValidarSocio(const QSqlDatabase& db, const ClaveSocio& socio) {
  using H = Hallazgo<SocioHallado>;
  // Both parts of the member's key are needed; either one empty gives the null-value message.
  if (socio.Club.isEmpty() || socio.Codigo.isEmpty()) return H::mal(mensajeClave("socio", "F5", true));
  using S = SocioHallado;
  auto s = leerFila<S>(db, QStringLiteral("SELECT Nombre, Apellidos FROM Socio WHERE Club = ? AND Codigo = ?"),
                       socio.valores(), {columna("Nombre", &S::gNombreSocio), columna("Apellidos", &S::gApellidosSocio)});
  // A member is looked up within his club, hence the wording "no existe en este club".
  if (!s) return H::mal(mensajeClave("socio", "F5", false, "no existe en este club"));
  s->gCodigoSocio = socio.Codigo;
  return H::bien(*s);
}

Hallazgo<ClubHallado> ValidarClub(const QSqlDatabase& db, const QString& codigo) {
  using H = Hallazgo<ClubHallado>;
  if (codigo.isEmpty()) return H::mal(mensajeClave("club", "F4", true));
  using C = ClubHallado;
  auto c = leerFila<C>(db, QStringLiteral("SELECT Nombre, Zona FROM Club WHERE Codigo = ?"), {codigo},
                       {columna("Nombre", &C::gNombreClub), columna("Zona", &C::gZonaClub)});
  if (!c) return H::mal(mensajeClave("club", "F4", false));
  c->gCodigoClub = codigo;
  return H::bien(*c);
}

// The checks run in order: empty key, no row, withdrawn, no licence. The first one that applies
// gives the message. A licence of blanks counts as none.
Comprobacion ValidarSocioPaloma(const QSqlDatabase& db, const ClaveSocio& socio) {
  if (socio.Club.isEmpty() || socio.Codigo.isEmpty())
    return Comprobacion::mal(QStringLiteral("El código del socio no puede ser un valor nulo."));
  // The member's state: withdrawn, and his licence.
  struct Estado {
    bool Baja = false;
    QString Licencia;
  };
  std::optional<Estado> f;
  try {
    f = leerFila<Estado>(db, QStringLiteral("SELECT Baja, Licencia FROM Socio WHERE Club = ? AND Codigo = ?"),
                         socio.valores(), {columna("Baja", &Estado::Baja), columna("Licencia", &Estado::Licencia)});
  } catch (const ErrorBD& e) {
    return Comprobacion::mal(e.texto());
  }
  if (!f) return Comprobacion::mal(QStringLiteral("El código del socio no existe en este club."));
  if (f->Baja)
    return Comprobacion::mal(
        QStringLiteral("No se puede añadir palomas a este socio debido a que ha sido dado de baja."));
  if (f->Licencia.trimmed().isEmpty())
    return Comprobacion::mal(
        QStringLiteral("No se puede añadir palomas a este socio porque no tiene el número de licencia."));
  return Comprobacion::bien();
}

// The query must name its count column "Total"; no row at all counts as 0.
std::int64_t ContarRegistros(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  const Fila f = fila(db, sql, valores);
  return f.isEmpty() ? 0 : f.value(QStringLiteral("Total")).toLongLong();
}

Comprobacion ComprobarBorrado(const QSqlDatabase& db, TipoFicha tipo, const QString& clave1, const QString& clave2,
                              const QString& clave3) {
  QString sql, mensaje;
  QVariantList valores;
  // Dates are typed dd/mm/yyyy and stored ISO.
  auto iso = [](const QString& texto) { return fechaIso(fechaDesdeTexto(texto)); };
  // Each case picks the table that refers to the record and binds its keys: the date and number of
  // a contest; the series, date and number of a series; the ring and year of a pigeon; and, for a
  // member, his code first and his club second.
  switch (tipo) {
    case TipoFicha::Campeonato:
      sql = QStringLiteral("SELECT COUNT(Fecha) AS Total FROM Concurso WHERE TCampeonato = ?");
      valores = {clave1};
      mensaje = QStringLiteral("No se puede eliminar el Campeonato porque hay concursos asociados a él.");
      break;
    case TipoFicha::Club:
      sql = QStringLiteral("SELECT COUNT(Codigo) AS Total FROM Socio WHERE Club = ?");
      valores = {clave1};
      mensaje = QStringLiteral("No se puede eliminar el Club porque hay socios asociados a él.");
      break;
    case TipoFicha::Color:
      sql = QStringLiteral("SELECT COUNT(NAnilla) AS Total FROM Paloma WHERE Color = ?");
      valores = {clave1};
      mensaje = QStringLiteral("No se puede eliminar el Color porque hay palomas asociadas a él.");
      break;
    case TipoFicha::Concurso:
      sql = QStringLiteral("SELECT COUNT(Paloma) AS Total FROM PaloSeri WHERE Fecha = ? AND NConcurso = ?");
      valores = {iso(clave1), clave2};
      mensaje = QStringLiteral("No se puede eliminar el Concurso porque hay palomas asociadas a él.");
      break;
    case TipoFicha::Paloma:
      sql = QStringLiteral("SELECT COUNT(Fecha) AS Total FROM PaloConc WHERE Paloma = ? AND \"Año\" = ?");
      // The year is bound as an integer; text that is not a number becomes 0.
      valores = {clave1, clave2.toInt()};
      mensaje = QStringLiteral("No se puede eliminar la Paloma porque hay concursos asociados a ella.");
      break;
    case TipoFicha::PuntoSuelta:
      sql = QStringLiteral("SELECT COUNT(Fecha) AS Total FROM Concurso WHERE PuntoSuelta = ?");
      valores = {clave1};
      mensaje = QStringLiteral("No se puede eliminar el Punto de Suelta porque hay concursos asociados a él.");
      break;
    case TipoFicha::Serie:
      sql = QStringLiteral(
          "SELECT COUNT(Paloma) AS Total FROM PaloSeri WHERE Series = ? AND Fecha = ? AND NConcurso = ?");
      valores = {clave1, iso(clave2), clave3};
      mensaje = QStringLiteral("No se puede eliminar la Serie porque hay palomas asociadas a él.");
      break;
    case TipoFicha::Socio:
      sql = QStringLiteral("SELECT COUNT(NAnilla) AS Total FROM Paloma WHERE Socio = ? AND Club = ?");
      valores = {clave1, clave2};
      mensaje = QStringLiteral("No se puede eliminar el Socio porque hay palomas asociadas a él.");
      break;
  }
  // A count that fails refuses too, with the database's own text: it says
  // nothing about dependent records.
  std::int64_t total = 0;
  try {
    total = ContarRegistros(db, sql, valores);
  } catch (const ErrorBD& e) {
    return Comprobacion::mal(e.texto());
  }
  // A single dependent record is enough to refuse the deletion.
  return total > 0 ? Comprobacion::mal(mensaje) : Comprobacion::bien();
}

// Builds the largest number of that many digits and halves it, rounding up: 3 digits gives 999 and
// then 500, 5 digits gives 50000, 0 digits gives 0.
std::int64_t RangoFederativo(int digitos) {
  std::int64_t nueves = 0;
  for (int i = 0; i < digitos; ++i) nueves = nueves * 10 + 9;
  return (1 + nueves) / 2;
}

// Only championships, contests and release points have a range for clubs; the other types get
// empty text.
QString CodigosDeUnClub(TipoFicha tipo, int digitos) {
  switch (tipo) {
    case TipoFicha::Campeonato:
    case TipoFicha::Concurso:
    case TipoFicha::PuntoSuelta:
      return QStringLiteral("Un club puede usar los códigos del %1 en adelante.").arg(RangoFederativo(digitos));
    default:
      return QString();
  }
}

Comprobacion ComprobarPermisoFederacion(TipoFicha tipo, const QString& codigo, bool federativo,
                                        const QString& clubInstalacion) {
  // The installation's own club must read as a code before anything else; the federation's club
  // may change every type.
  if (codigoClubLeido(clubInstalacion).isEmpty())
    return Comprobacion::mal(QStringLiteral("El código del club de la instalación no es válido."));
  if (esClubFederacion(clubInstalacion)) return Comprobacion::bien();

  // The record's code read as every code is (codigoClubLeido): digits
  // alone, "+38000" no more a code than "38 000".
  bool ok = false;
  const QString c = codigo.trimmed();
  // A code that reads as no digits fails toLongLong and is refused.
  const qlonglong numero = codigoClubLeido(c).toLongLong(&ok);
  if (!ok) return Comprobacion::mal(QStringLiteral("Debe introducir todos los datos correctamente."));
  // The boundary comes from the length of the trimmed code, leading zeros included. For "120" the
  // boundary is 500, so that code is federal; for "00120" it is 50000.
  const std::int64_t reservado = RangoFederativo(static_cast<int>(c.size()));
  switch (tipo) {
    case TipoFicha::Campeonato:
      // A championship is also refused when it is flagged federal, even with a number in the
      // clubs' range.
      if (numero < reservado || federativo)
        return Comprobacion::mal(
            QStringLiteral("Este Campeonato está clasificado como federativo, y solo la federación puede modificarlo."));
      break;
    case TipoFicha::Club:
      // A club may change any club record except the federation's own.
      if (esClubFederacion(c))
        return Comprobacion::mal(QStringLiteral("Solo la Federación puede realizar cambios en el Club."));
      break;
    case TipoFicha::Color:
      return Comprobacion::mal(QStringLiteral("Solo la Federación puede realizar cambios en los Colores."));
    case TipoFicha::Concurso:
      if (numero < reservado)
        return Comprobacion::mal(
            QStringLiteral("Este Concurso está clasificado como federativo, y solo la federación puede modificarlo."));
      break;
    case TipoFicha::PuntoSuelta:
      if (numero < reservado)
        return Comprobacion::mal(QStringLiteral(
            "Este Punto de Suelta está clasificado como federativo, y solo la federación puede modificarlo."));
      break;
    // Pigeons, series and members have no reserved range.
    case TipoFicha::Paloma:
    case TipoFicha::Serie:
    case TipoFicha::Socio:
      break;
  }
  return Comprobacion::bien();
}

int formatoAnilla(const QSqlDatabase& db) {
  // The field itself is asked for, so that a database without it fails.
  const QVariant v = valor(db, QStringLiteral("SELECT FormatoAnilla FROM Genera ORDER BY rowid LIMIT 1"));
  // No value set: masking is off.
  if (!v.isValid() || v.isNull()) return 0;
  return v.toInt();
}

bool FormatoAnillaNuevo(const QSqlDatabase& db) { return formatoAnilla(db) > 0; }

// Masks the front of a ring, keeping its length. For "123456789" with format 2, the last 7
// characters, "3456789", follow five blanks and "xxxx", and the rightmost 9 give "xx3456789".
// Format 0 gives "xxxx56789". Formats outside 0 to 6 give empty text.
QString FormatearAnilla(const QString& anilla, int formato) {
  if (formato < 0 || formato > 6) return QString();
  const QString unido = QStringLiteral("     ") + QStringLiteral("xxxxxx").right(6 - formato) + anilla.right(formato + 5);
  return unido.right(anilla.size());
}

QString anillaParaListado(const QString& anilla, const QVariant& anio, int formato) {
  // Without a positive format the ring shows as stored; the year always follows a "-".
  const QString visible = formato > 0 ? FormatearAnilla(anilla, formato) : anilla;
  return visible + '-' + anio.toString();
}

QStringList tiposAnilla(const QSqlDatabase& db) {
  QStringList r;
  struct Tipo {
    QString Codigo;
  };
  // rowid order lists the types in the order the table holds them.
  for (const Tipo& t : leerFilas<Tipo>(db, QStringLiteral("SELECT Codigo FROM TipoAnilla ORDER BY rowid"), {},
                                       {columna("Codigo", &Tipo::Codigo)}))
    r << t.Codigo;
  return r;
}

bool hayConcursos(const QSqlDatabase& db) {
  // A valid value stands for at least one row; the query never reads more than one.
  return valor(db, QStringLiteral("SELECT 1 FROM Concurso LIMIT 1")).isValid();
}

bool haySocios(const QSqlDatabase& db) { return valor(db, QStringLiteral("SELECT 1 FROM Socio LIMIT 1")).isValid(); }

}  // namespace vindaro
