/*
 * Builds the list of diplomas for a period and prints them. generarDiplomas goes through the
 * general, designated and series classifications that have a number of places asked. For each one,
 * carreras finds the races with a matching row. anadirClasificacion then reads, race by race, the
 * club's placed rows in place order up to that many places, turning each into a numbered
 * RegistroDiploma and a line of the listing. For printing, firmaDiploma supplies the signatures,
 * cuerpoDiploma composes each diploma's sentence, and each diploma gets its own landscape A4 page;
 * the job is abandoned when any diploma fails.
 */
#include "Diplomas.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/impresion/Impresion.h"
#include "app/impresion/Impresora.h"
#include "app/datos/Sentencia.h"
#include "app/reglas/Parametros.h"
#include "registers/Clubes.h"

#include <QRegularExpression>
#include <cmath>
#include <stdexcept>
#include <tuple>

namespace vindaro::palmares {

namespace {

const QString kFin = QStringLiteral("\r\n");

// What sets one classification apart.
struct Clasificacion {
  // The fields are SQL fragments pasted into the queries, so they hold fixed text only.
  const char* nombre;
  const char* puesto;     // the place column
  const char* modalidad;  // the modality condition
  const char* total;      // pigeons competing
  const char* velocidad;
  // Set only for series: it adds the Serie join, a series code per race and a series match on each
  // row.
  bool series;
};
// The general classification has no modality condition, so every row of a race takes part.
const Clasificacion kClasGeneral{"GENERAL", "ps.Clas", "", "c.Total", "ps.Velocidad", false};
const Clasificacion kClasDesignadas{"DESIGNADAS", "ps.ClasD", " AND ps.Modalidad IN ('DE', 'SD')", "c.CompeticionD",
                                "ps.Velocidad", false};
const Clasificacion kClasSeries{"SERIES", "ps.ClasS", " AND ps.Modalidad IN ('SE', 'SD')", "c.CompeticionD",
                             "ps.VelocidadS", true};

const QString kPalomaEnCarrera =
    QStringLiteral(" AND ps.Paloma = p.NAnilla AND ps.\"Año\" = p.\"Año\"");

// Race numbers are two characters: "1" is race 01.
QString numeroConcurso(const QString& t) {
  // The range is compared as text, so padding keeps "9" below "10": "9" becomes "09", an empty
  // number becomes "00", and longer numbers stay as they are.
  const QString n = t.trimmed();
  return n.size() < 2 ? n.rightJustified(2, u'0') : n;
}

// The race range, on the race rows' column or the race's.
Condicion rango(const PeticionDiplomas& p, const QString& columna) {
  // Both ends of the range are inclusive.
  return {QStringLiteral(" AND %1 BETWEEN ? AND ?").arg(columna),
          {numeroConcurso(p.concursoDesde), numeroConcurso(p.concursoHasta)}};
}

// The chosen criteria.
Condicion criterios(const PeticionDiplomas& p) {
  // There is no modality piece here, because each classification carries its own fixed modality
  // condition.
  Condicion w;
  w.anadir(condicionCampeonatos(p.criterios));
  w.anadir(condicionTiposConcurso(p.criterios));
  w.anadir(condicionPuntosSuelta(p.criterios));
  w.anadir(condicionEdades(p.criterios));
  return w;
}

struct Carrera {
  QString fecha, numero, serie;
};

std::vector<Carrera> carreras(const QSqlDatabase& db, const PeticionDiplomas& p, const Clasificacion& k) {
  // The period's races from Concurso by date and number, each kept when
  // one of its rows meets the criteria (found at the first such row).
  const Condicion rc = rango(p, QStringLiteral("c.Numero")), w = criterios(p);
  // %1 is the series code ('' outside series), %2 the Serie join, %3 the race range, %4 the
  // modality and %5 the criteria inside EXISTS, where c.PuntoSuelta refers to the outer race. With
  // the join, a race yields one row per series code; a race with no Serie row yields the code ''.
  const QString sql =
      QStringLiteral("SELECT DISTINCT c.Fecha, c.Numero, %1 FROM Concurso c %2"
                     "WHERE c.Fecha >= ? AND c.Fecha <= ?%3 AND EXISTS (SELECT 1 FROM PaloSeri ps "
                     "WHERE ps.NConcurso = c.Numero AND ps.Fecha = c.Fecha%4%5) ORDER BY 1, 2, 3")
          .arg(k.series ? QStringLiteral("IFNULL(se.Codigo, '')") : QStringLiteral("''"),
               k.series ? QStringLiteral("LEFT JOIN Serie se ON se.Numero = c.Numero AND se.Fecha = c.Fecha ")
                        : QString(),
               rc.sql, QString::fromLatin1(k.modalidad), w.sql);
  // The values follow the placeholders: the two dates, the range bounds, then the criteria values;
  // the modality fragment binds nothing.
  QVariantList v{fechaIso(p.desde), fechaIso(p.hasta)};
  v += rc.valores;
  v += w.valores;
  std::vector<Carrera> r;
  Sentencia q(db, sql, v);
  while (q.siguiente()) r.push_back({q.valor(0).toString(), q.valor(1).toString(), q.valor(2).toString()});
  return r;
}

// "{a, b, c}" of the texts.
QString llaves(const QStringList& l) { return QStringLiteral("{") + l.join(QStringLiteral(", ")) + u'}'; }

// The rings and colours of a member's pigeons in one series of a race, in
// descending series place. Asked only for a series diploma, whose race,
// release point, member and series the caller has read: only the member's
// pigeons and their rows are looked up.
std::pair<QString, QString> PalomasSerie(const QSqlDatabase& db, const Carrera& carrera, const QString& socio,
                                         const QString& club) {
  // The series code is matched as a substring of the row's Series text, with both sides in
  // capitals.
  const QString sql = QStringLiteral(
      "SELECT ps.Paloma, ps.\"Año\", p.Color FROM Paloma p CROSS JOIN PaloSeri ps "
      "WHERE ps.Fecha = ? AND ps.NConcurso = ? AND p.Socio = ? AND p.Club = ?") + kPalomaEnCarrera +
      QStringLiteral(" AND instr(UPPER(ps.Series), UPPER(?)) > 0") + QString::fromLatin1(kClasSeries.modalidad) +
      QStringLiteral(" ORDER BY IFNULL(ps.ClasS, 0) DESC, ps.Paloma, ps.\"Año\"");
  // Bound in placeholder order, with the series code last.
  const QVariantList v{carrera.fecha, carrera.numero, socio, club, carrera.serie};
  QStringList anillas, colores;
  Sentencia q(db, sql, v);
  while (q.siguiente()) {
    anillas << q.valor(0).toString() + u'-' + q.valor(1).toString();
    colores << q.valor(2).toString().trimmed();
  }
  // No pigeon gives an empty pair rather than "{}".
  if (anillas.isEmpty()) return {};
  return {llaves(anillas), llaves(colores)};
}

// A placed pigeon of one race as the diplomas read it.
struct FilaDiploma {
  QString Socio, Nombre, Apellidos;
  QString PuntoSuelta, NombrePunto;
  QString Paloma, Anio, Color;
  // The number of pigeons competing, read from the classification's total column.
  qint64 Total = 0;
  QString NSeries;  // -1 outside the series classification
  double Velocidad = 0, Distancia = 0;
};

// d is appended to, so the numbering continues from the diplomas already in it.
void anadirClasificacion(const QSqlDatabase& db, const PeticionDiplomas& p, const Clasificacion& k, std::int32_t n,
                         const std::vector<Carrera>& lista, const Condicion& wFila, const Condicion& wCarrera,
                         Diplomas& d) {
  // A race counts with its release point (and, in the series
  // classification, its series) and a placed row with its owner, as a
  // join of every row with them would count it: what the race's rows share
  // is read once, up front, and the owner only for the rows read, in place
  // order, up to the last place taken. The club's rows are sorted with only
  // what differs from row to row.
  const QString sql =
      QStringLiteral("SELECT p.Socio, ps.Paloma, ps.\"Año\", p.Color, IFNULL(%1, 0), IFNULL(ps.Distancia, 0), "
                     "%2 FROM Paloma p CROSS JOIN PaloSeri ps ") +
      QStringLiteral("WHERE IFNULL(%2, 0) <> 0 AND p.Club = ? AND ps.Fecha = ? AND ps.NConcurso = ?") + kPalomaEnCarrera +
      QStringLiteral("%3%4%5 ORDER BY %2, ps.Paloma, ps.\"Año\"");
  // %1 is the speed column and %2 the place column, which is also column 6, the sort key and the
  // non-zero test. %3 is the series match, %4 the modality and %5 the row criteria. The bound
  // values run club, date, number, series code, then the criteria values.
  const QString texto =
      sql.arg(QString::fromLatin1(k.velocidad), QString::fromLatin1(k.puesto),
              k.series ? QStringLiteral(" AND instr(UPPER(ps.Series), UPPER(?)) > 0") : QString(),
              QString::fromLatin1(k.modalidad), wFila.sql);
  // A race that fails the release-point criteria, or whose series is missing from Serie, gives no
  // row here and is skipped whole.
  const QString sqlCarrera =
      QStringLiteral("SELECT c.PuntoSuelta, pu.Nombre, IFNULL(%1, 0), %2 FROM Concurso c "
                     "JOIN PuntoSuelta pu ON c.PuntoSuelta = pu.Codigo %3"
                     "WHERE c.Fecha = ? AND c.Numero = ?%4%5")
          .arg(QString::fromLatin1(k.total), k.series ? QStringLiteral("IFNULL(se.NSeries, 0)") : QStringLiteral("-1"),
               k.series ? QStringLiteral("JOIN Serie se ON se.Numero = c.Numero AND se.Fecha = c.Fecha ") : QString(),
               k.series ? QStringLiteral(" AND se.Codigo = ?") : QString(), wCarrera.sql);
  // The owner is looked up in the installation club only.
  const QString sqlSocio = QStringLiteral("SELECT Nombre, Apellidos FROM Socio WHERE Club = ? AND Codigo = ?");
  for (const Carrera& carrera : lista) {
    FilaDiploma comun;
    {
      // Values in the order of sqlCarrera's placeholders: date, number, series code, then the
      // release-point values.
      QVariantList vc{carrera.fecha, carrera.numero};
      if (k.series) vc << carrera.serie;
      vc += wCarrera.valores;
      Sentencia c(db, sqlCarrera, vc);
      if (!c.siguiente()) continue;
      comun.PuntoSuelta = c.valor(0).toString();
      comun.NombrePunto = c.valor(1).toString();
      comun.Total = c.valor(2).toLongLong();
      comun.NSeries = c.valor(3).toString();
    }
    QVariantList v{p.clubInstalacion, carrera.fecha, carrera.numero};
    if (k.series) v << carrera.serie;
    v += wFila.valores;
    // Sorted among the club's rows of the race; read up to the last place
    // taken.
    Sentencia q(db, texto, v);
    std::int32_t puesto = 0;
    qlonglong lugarCorte = 0;
    while (q.siguiente()) {
      const qlonglong lugar = q.valor(6).toLongLong();
      // Stops at the first row whose place differs from that of the n-th taken row, so rows tied
      // with it are taken too. With n = 3 and places 1, 2, 3, 3, 4, four rows are taken and the
      // loop stops at the 4.
      if (puesto >= n && lugar != lugarCorte) break;
      FilaDiploma f = comun;
      f.Socio = q.valor(0).toString();
      {
        // A row whose owner is not in the register takes no place.
        Sentencia s(db, sqlSocio, {p.clubInstalacion, f.Socio});
        // The skipped row does not advance puesto, so the next row with an owner takes its count.
        if (!s.siguiente()) continue;
        f.Nombre = s.valor(0).toString();
        f.Apellidos = s.valor(1).toString();
      }
      ++puesto;
      // Records the place of the n-th taken row as the cut.
      if (puesto == n) lugarCorte = lugar;
      f.Paloma = q.valor(1).toString();
      f.Anio = q.valor(2).toString();
      f.Color = q.valor(3).toString();
      f.Velocidad = q.valor(4).toDouble();
      f.Distancia = q.valor(5).toDouble();
      RegistroDiploma r;
      // Numbers run from 1 across all classifications in d, as imprimirDiplomas indexes them.
      r.Numero = std::int32_t(d.registros.size() + 1);
      // Keeps the first ten characters, the date part, before converting.
      r.Fecha = isoATexto(carrera.fecha.left(10));
      r.NConcurso = carrera.numero;
      // A series diploma names its series after the classification, as "SERIES (code)".
      r.Modalidad = QString::fromLatin1(k.nombre) + (k.series ? QStringLiteral(" (") + carrera.serie + u')' : QString());
      r.CodPtoSuelta = f.PuntoSuelta;
      r.PtoSuelta = f.NombrePunto.trimmed();
      r.CodSocio = f.Socio;
      r.Socio = f.Nombre.trimmed() + u' ' + f.Apellidos.trimmed();
      // The place text is the count of rows taken so far in this race.
      r.Puesto = QString::number(puesto) + QStringLiteral("º");
      r.Total = textoTotal(f.Total);
      r.Velocidad = textoDecimales(f.Velocidad);
      // The distance is read in metres and shown in kilometres.
      r.Distancia = textoDecimales(f.Distancia / 1000.0);
      r.Series = f.NSeries;
      if (k.series) {
        // A series diploma lists all of the owner's pigeons in that series, not only the row read.
        std::tie(r.NPaloma, r.Color) = PalomasSerie(db, carrera, r.CodSocio, p.clubInstalacion);
      } else {
        r.NPaloma = f.Paloma + u'-' + f.Anio;
        r.Color = f.Color.trimmed();
      }
      d.listado += lineaDiploma(r) + kFin;
      d.registros.push_back(std::move(r));
    }
  }
}

}  // namespace

// Zero is written "0" directly instead of going through the pattern.
QString textoTotal(std::int64_t total) {
  return total == 0 ? QStringLiteral("0") : formatear(double(total), QStringLiteral("###,###,###"));
}

QString textoDecimales(double valor) {
  return valor == 0 ? QStringLiteral("0") : formatear(valor, QStringLiteral("###,###,###.00"));
}

std::optional<Diplomas> generarDiplomas(const QSqlDatabase& db, const PeticionDiplomas& p, Avance& avance) {
  // The criteria on a row, and the one on its race (the release point).
  Condicion wFila = rango(p, QStringLiteral("ps.NConcurso"));
  // The row criteria go on the race rows' own columns; the release point is a column of the race,
  // so it goes into the race query instead.
  wFila.anadir(condicionCampeonatos(p.criterios));
  wFila.anadir(condicionTiposConcurso(p.criterios));
  wFila.anadir(condicionEdades(p.criterios));
  const Condicion wCarrera = condicionPuntosSuelta(p.criterios);
  Diplomas d;
  // pedida records that some classification was asked for; alguna records that one of them had
  // races.
  bool alguna = false, pedida = false;
  const std::pair<const Clasificacion*, std::optional<std::int32_t>> pedidas[] = {
      {&kClasGeneral, p.general}, {&kClasDesignadas, p.designadas}, {&kClasSeries, p.series}};
  // The step counts every classification, asked for or not, so progress runs 0, 1, 2 of 3 and ends
  // at 3.
  int paso = 0;
  for (const auto& [k, n] : pedidas) {
    const int este = paso++;
    // A missing or non-positive count skips that classification.
    if (!n || *n <= 0) continue;
    avance.informar(QStringLiteral("Leyendo la clasificación %1...").arg(QString::fromUtf8(k->nombre).toLower()), este, 3);
    pedida = true;
    const std::vector<Carrera> lista = carreras(db, p, *k);
    // A classification without races adds nothing and does not stop the others.
    if (lista.empty()) continue;
    alguna = true;
    anadirClasificacion(db, p, *k, *n, lista, wFila, wCarrera, d);
  }
  avance.informar(QStringLiteral("Diplomas preparados."), 3, 3);
  // Gives no result only when something was asked for and none of it had a race; with nothing
  // asked for, the result is an empty Diplomas.
  if (pedida && !alguna) return std::nullopt;
  return d;
}

QString lineaDiploma(const RegistroDiploma& r) {
  // Fixed columns: number 3 wide, modality 20, member 35, rings 60, and 14 for each figure. Longer
  // text is not cut, so it pushes the following columns along.
  return QString::number(r.Numero).rightJustified(3, u' ') + QStringLiteral("  ") + r.Fecha + u' ' + r.NConcurso +
         u' ' + r.Modalidad.leftJustified(20, u' ') + r.Socio.leftJustified(35, u' ') +
         r.NPaloma.rightJustified(60, u' ') + QStringLiteral("  ") + r.Puesto + u' ' +
         r.Total.rightJustified(14, u' ') + u' ' + r.Velocidad.rightJustified(14, u' ') + u' ' +
         r.Distancia.rightJustified(14, u' ');
}

QString FechaLarga(const QString& fecha) {
  const QString larga = fechaLarga(fechaDesdeTexto(fecha));
  const qsizetype coma = larga.indexOf(u',');
  // Drops everything up to the first comma plus the character after it; a long date without a
  // comma is kept whole.
  return coma < 0 ? larga : larga.mid(coma + 2);
}

std::optional<FirmaDiploma> firmaDiploma(const QSqlDatabase& db, const QString& clubInstalacion, QString* error) {
  // The club record supplies the name, the locality and the president; the locality is kept
  // untrimmed.
  const auto club = registros::tablaClubes(db).leer(db, {clubInstalacion});
  if (!club) {
    if (error)
      *error = QStringLiteral("No existe el club %1 de la instalación: no se pueden imprimir los diplomas.")
                   .arg(clubInstalacion.trimmed());
    return std::nullopt;
  }
  const auto genera = registroGeneraSiHay(db);
  // Without a Genera record the secretary is empty.
  return FirmaDiploma{club->Nombre.trimmed(), club->Localidad, club->Presidente.trimmed(),
                      genera ? genera->value(QStringLiteral("SecretarioComisionConcurso")).toString().trimmed()
                             : QString()};
}

QString cuerpoDiploma(const RegistroDiploma& r) {
  // NSeries is "-1" outside the series classification, which selects the singular wording;
  // otherwise the series count replaces the pigeon total.
  const bool una = r.Series == QStringLiteral("-1");
  // A pigeon without a colour (a series none of whose pigeons has one) is
  // named by its ring alone.
  QString soloColores = r.Color;
  // Strips braces, commas and blanks to see whether any colour is left: "{ , }" leaves nothing, so
  // the text gets a single blank instead.
  soloColores.remove(QRegularExpression(QStringLiteral("[{},\\s]")));
  const QString color = soloColores.isEmpty() ? QStringLiteral(" ")
                        : una                 ? QStringLiteral(" color ") + r.Color.toUpper() + u' '
                                              : QStringLiteral(" colores ") + r.Color.toUpper() + u' ';
  // The commas fall differently in the two forms: the singular puts one before "efectuado", the
  // plural before "desde".
  return QStringLiteral("     Concedido a D. ") + r.Socio.toUpper() + QStringLiteral(" en el concurso ") +
         r.Modalidad.toUpper() + (una ? QStringLiteral(", efectuado el ") : QStringLiteral(" efectuado el ")) +
         FechaLarga(r.Fecha) + (una ? QStringLiteral(" desde ") : QStringLiteral(", desde ")) + r.PtoSuelta.toUpper() +
         QStringLiteral(" (") + r.Distancia + QStringLiteral(" kilómetros)") +
         (una ? QStringLiteral(" por su paloma") : QStringLiteral(" por sus palomas")) + color +
         (una ? QStringLiteral("sortija ") : QStringLiteral("sortijas ")) + r.NPaloma +
         (una ? QStringLiteral(", clasificada en ") : QStringLiteral(" clasificadas en ")) + r.Puesto +
         QStringLiteral(" lugar") + QStringLiteral(" entre las ") +
         (una ? r.Total + QStringLiteral(" palomas concursantes,") : r.Series + QStringLiteral(" series concursantes,")) +
         (una ? QStringLiteral(" con una velocidad de ") : QStringLiteral(" con una velocidad media de ")) +
         r.Velocidad + QStringLiteral(" metros por minuto.") + kFin;
}

namespace {

void fuente(Impresora& imp, bool negrita, double tamano, const QString& nombre) {
  // Italics are off in every call made through this helper.
  imp.fijarFuente(nombre, tamano, negrita, false);
}

void parrafo(Impresora& imp, double x, double y, double ancho, const QString& texto) {
  // Each paragraph starts its own page count at 1, and its position is cut to whole units.
  std::int16_t xi = std::int16_t(x), yi = std::int16_t(y), pagina = 1;
  // A paragraph that cannot be composed throws, and imprimirDiplomas then abandons the job.
  if (!Impresion::ImprimirParrafo(imp, xi, yi, pagina, false, std::int16_t(ancho), texto, 7, 40, 32, 15))
    throw std::runtime_error("No se ha podido componer el texto del diploma.");
}

constexpr int kA4Ancho = 11906;  // twips
constexpr int kA4Alto = 16838;
const QString kTimes = QStringLiteral("Times New Roman");

}  // namespace

void imprimirDiploma(Impresora& imp, const RegistroDiploma& r, const FirmaDiploma& firma, const QString& fechaFirma) {
  // Both dates are checked before any printer setting.
  if (!fechaDesdeTexto(r.Fecha).isValid())
    throw std::runtime_error(
        QStringLiteral("La fecha del diploma %1 no es válida: %2").arg(r.Numero).arg(r.Fecha).toStdString());
  if (!fechaDesdeTexto(fechaFirma).isValid())
    throw std::runtime_error(QStringLiteral("La fecha de firma no es válida: %1").arg(fechaFirma).toStdString());
  // The paper size is set in portrait with the narrower width, and only then is the page turned to
  // landscape.
  imp.fijarOrientacion(Impresora::Orientacion::Vertical);
  imp.fijarAnchoPapel(kA4Ancho);
  imp.fijarAltoPapel(kA4Alto);
  imp.fijarOrientacion(Impresora::Orientacion::Horizontal);
  imp.fijarEscala(Impresora::Escala::Milimetros);
  imp.fijarColorTexto(Qt::black);
  imp.fijarCursiva(false);
  fuente(imp, false, 8, kTimes);
  // The scaled width is read after orientation and scale are set; the horizontal positions below
  // derive from it.
  const double ancho = imp.anchoEscala();

  fuente(imp, true, 24, QStringLiteral("Courier New"));
  // Centres the club name at 5 units per character of the fixed-width face: with a width of 297
  // and a 20-letter name, X is round(98.5) = 99.
  imp.fijarX(std::round((ancho - 5.0 * firma.nombreClub.size()) / 2));
  imp.fijarY(32);
  imp.imprimir(firma.nombreClub);

  fuente(imp, true, 48, QStringLiteral("Monotype Corsiva"));
  imp.fijarX(85);
  imp.fijarY(52);
  // A first place gets the honour title; any other place gets the merit one.
  imp.imprimir(r.Puesto == QStringLiteral("1º") ? QStringLiteral("Diploma de Honor")
                                                 : QStringLiteral("Diploma de Mérito"));

  fuente(imp, false, 16, kTimes);
  // With the body at X 40, this leaves 40 units on the right as well.
  const double cuerpo = std::round(ancho - 80);
  parrafo(imp, 40, 82, cuerpo, cuerpoDiploma(r));
  // An empty or blank locality falls back to a fixed town name.
  const QString localidad =
      firma.localidad.trimmed().isEmpty() ? QStringLiteral("SANTA CRUZ DE CORVANTA") : firma.localidad;
  // The locality and signing date, set further in at X 90.
  parrafo(imp, 90, 124, cuerpo, localidad + QStringLiteral(", ") + FechaLarga(fechaFirma) + kFin);
  // Two 90-wide signature columns at X 40 and 170; the empty lines leave room to sign above the
  // names.
  parrafo(imp, 40, 132, 90,
          QStringLiteral("                    VºBº") + kFin + QStringLiteral("           El Presidente") + kFin + kFin +
              kFin + kFin + kFin + QStringLiteral("Fdo: ") + firma.presidente);
  parrafo(imp, 170, 132, 90,
          QStringLiteral("                    El Secretario") + kFin +
              QStringLiteral("        de la Comisión de Concursos") + kFin + kFin + kFin + kFin + kFin +
              QStringLiteral("Fdo: ") + firma.secretario);
  // Each diploma ends its own page.
  imp.nuevaPagina();
}

void imprimirDiplomas(Impresora& imp, const std::vector<RegistroDiploma>& registros, int primero, int ultimo,
                      const FirmaDiploma& firma, const QString& fechaFirma) {
  try {
    // primero and ultimo are 1-based and inclusive; primero above ultimo prints nothing.
    for (int i = primero; i <= ultimo; ++i) {
      // A number outside the records throws before that diploma is drawn, after any earlier ones
      // have been drawn.
      if (i < 1 || i > int(registros.size()))
        throw std::runtime_error(QStringLiteral("No existe el diploma %1.").arg(i).toStdString());
      imprimirDiploma(imp, registros[size_t(i - 1)], firma, fechaFirma);
    }
  } catch (...) {
    // Any failure, whether a missing diploma or a printer error, abandons the whole job and is
    // rethrown.
    imp.abandonar();
    throw;
  }
  QString error;
  // The job is finalised only when a document is in progress.
  if (imp.documentoEnCurso() && !imp.finalizarDocumento(&error)) throw std::runtime_error(error.toStdString());
}

}  // namespace vindaro::palmares
