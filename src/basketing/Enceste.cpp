/*
 * Reads what the basketing screens need for a season, a member and a date and release point, and
 * prints the club's basketed pigeons grouped by basket. Race, member and size lookups query the
 * database directly. The basketing record is keyed by trimmed club, member code, date and point.
 * The listing print draws a page header, then reads the sizes for the "FC" split and the club race
 * number that selects each pigeon's series. It then walks the pigeons in basket order, opening a
 * basket heading at each change or page break.
 */
#include "Enceste.h"

#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/impresion/Impresora.h"
#include "app/registros/Encestes.h"
#include "basketing/Cestas.h"

#include <exception>

namespace vindaro {

namespace {

// An unparsable ISO text gives an invalid QDate, whose text is empty.
QString fechaImpresa(const QString& iso) {
  return QDate::fromString(iso, Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace

QString CarreraEnceste::texto() const {
  return fechaImpresa(fecha) + QStringLiteral(" - ") + nombrePunto + QStringLiteral(" - ") + codigoPunto;
}

// The year bounds a half-open date range; for 2024 the bound texts are "2024-01-01" and
// "2025-01-01", zero-padded to four digits. Races are grouped by date and point name, and MAX
// picks one code when a name has several.
std::vector<CarreraEnceste> CarrerasTemporada(const QSqlDatabase& db, int anio) {
  std::vector<CarreraEnceste> r =
      leerFilas<CarreraEnceste>(db,
                                QStringLiteral("SELECT c.Fecha AS Fecha, p.Nombre AS Nombre, MAX(p.Codigo) AS Codigo "
                                               "FROM Concurso c JOIN PuntoSuelta p ON c.PuntoSuelta = p.Codigo "
                                               "WHERE c.Fecha >= ? AND c.Fecha < ? GROUP BY c.Fecha, p.Nombre "
                                               "ORDER BY c.Fecha, p.Nombre"),
                                {QStringLiteral("%1-01-01").arg(anio, 4, 10, QChar('0')),
                                 QStringLiteral("%1-01-01").arg(anio + 1, 4, 10, QChar('0'))},
                                {columna("Fecha", &CarreraEnceste::fecha), columna("Nombre", &CarreraEnceste::nombrePunto),
                                 columna("Codigo", &CarreraEnceste::codigoPunto)});
  // Keeps only the "yyyy-MM-dd" part when the stored date carries a time.
  for (CarreraEnceste& c : r) c.fecha = c.fecha.left(10);
  return r;
}

namespace {
// A member's name and licence as the basketing shows them.
struct FilaSocioEnceste {
  QString Nombre, Apellidos;
  bool LicenciaNacional = false;
};
}  // namespace

// A blank member code returns nothing without querying. Club and code are trimmed before binding.
// The full name is name and surname joined by one space.
std::optional<SocioEnceste> SocioDelClub(const QSqlDatabase& db, const ClaveSocio& socio) {
  if (socio.Codigo.trimmed().isEmpty()) return std::nullopt;
  const auto f = leerFila<FilaSocioEnceste>(
      db, QStringLiteral("SELECT Nombre, Apellidos, LicenciaNacional FROM Socio WHERE Club = ? AND Codigo = ?"),
      {socio.Club.trimmed(), socio.Codigo.trimmed()},
      {columna("Nombre", &FilaSocioEnceste::Nombre), columna("Apellidos", &FilaSocioEnceste::Apellidos),
       columna("LicenciaNacional", &FilaSocioEnceste::LicenciaNacional)});
  if (!f) return std::nullopt;
  return SocioEnceste{f->Nombre + u' ' + f->Apellidos, f->LicenciaNacional};
}

// The point is trimmed but the date is passed as given. Any nonzero separation flag, such as -1,
// becomes true.
std::optional<TamanosCesta> PalomasCesta(const QSqlDatabase& db, const QString& fecha, const QString& puntoSuelta) {
  const auto c = tablaTamanosCestas().leer(db, {fecha, puntoSuelta.trimmed()});
  if (!c) return std::nullopt;
  return TamanosCesta{c->NPalomasCestaMacho, c->NPalomasCestaHembra, c->SepararPorModalidad != 0};
}

namespace {
QVariantList claveEnceste(const ClaveSocio& socio, const QString& fecha, const QString& puntoSuelta) {
  return EncesteSocio::clave({socio.Club.trimmed(), socio.Codigo.trimmed()}, QDate::fromString(fecha, Qt::ISODate),
                             puntoSuelta.trimmed());
}
}  // namespace

// Creates the record only when none exists for the key, so repeated calls leave one record. A new
// record has only its key set.
void IniciarEnceste(const QSqlDatabase& db, const ClaveSocio& socio, const QString& fecha, const QString& puntoSuelta) {
  const QVariantList clave = claveEnceste(socio, fecha, puntoSuelta);
  if (tablaEncestes().leer(db, clave)) return;
  EncesteSocio e;
  tablaEncestes().ponerClave(e, clave);
  tablaEncestes().guardar(db, e);
}

bool EncesteFinalizado(const QSqlDatabase& db, const ClaveSocio& socio, const QString& fecha,
                       const QString& puntoSuelta) {
  // A missing record counts as not finished.
  const auto e = tablaEncestes().leer(db, claveEnceste(socio, fecha, puntoSuelta));
  return e && e->Finalizado;
}

// For "8", "10" and true this gives "Palomas por Cesta- Machos:8 Hembras:10-Separar FC".
QString InformacionCestas(const QString& machos, const QString& hembras, bool separar) {
  return QStringLiteral("Palomas por Cesta- Machos:") + machos + QStringLiteral(" Hembras:") + hembras +
         (separar ? QStringLiteral("-Separar FC") : QString());
}

namespace {

constexpr int kIzquierda = 5;  // the page's left edge, base of the basket blocks
// First basket heading y, just below the header rule drawn at 42.
constexpr int kPrimeraCesta = 45;
// Right end of every horizontal rule.
constexpr int kDerecha = 190;

void letra(Impresora& imp, double puntos, bool negrita) {
  imp.fijarTamanoFuente(puntos);
  imp.fijarNegrita(negrita);
}

// The page header; the y of the page's first basket heading.
int cabecera(Impresora& imp, const QSqlDatabase& db, const QString& fecha, const QString& club,
             const QString& nombrePunto) {
  letra(imp, 12, true);
  imp.imprimirEn(5, 5, QStringLiteral("PALOMAS DEL ENCESTE POR CESTA"));
  letra(imp, 10, true);
  // The club line is printed only when the lookup returns a value.
  const QVariant nombreClub = valor(db, QStringLiteral("SELECT Nombre FROM Club WHERE Codigo = ?"), {club});
  if (nombreClub.isValid()) imp.imprimirEn(5, 21, QStringLiteral("Club : ") + nombreClub.toString());
  imp.imprimirEn(5, 27, QStringLiteral("Fecha:          ") + fechaImpresa(fecha));
  imp.imprimirEn(5, 33, QStringLiteral("Punto Suelta:   ") + nombrePunto);
  imp.imprimirEn(5, 39, QStringLiteral("CESTAS:   "));
  imp.linea(5, 42, kDerecha, 42);
  return kPrimeraCesta;
}

// A basket heading and its column titles at y; y is left on the titles' line.
void cabeceraCesta(Impresora& imp, int& y, std::int64_t cesta, bool fueraConcurso, bool nuevaPagina, bool conSocio) {
  letra(imp, 10, true);
  // The "..... " prefix marks a basket continued from the previous page.
  imp.imprimirEn(kIzquierda + 5, y,
        (nuevaPagina ? QStringLiteral("..... ") : QString()) + QStringLiteral("Cesta nº ") + QString::number(cesta) +
            (fueraConcurso ? QStringLiteral(" - Fuera de Concurso") : QString()));
  letra(imp, 10, false);
  // The titles sit 6 below the heading, and their rule 4 below the titles. The caller adds 8 to
  // reach the first pigeon line.
  y += 6;
  imp.imprimirEn(kIzquierda + 5, y, QStringLiteral("Paloma"));
  imp.imprimirEn(kIzquierda + 30, y, QStringLiteral("Año"));
  imp.imprimirEn(kIzquierda + 40, y, QStringLiteral("Color"));
  imp.imprimirEn(kIzquierda + 65, y, QStringLiteral("Sexo"));
  imp.imprimirEn(kIzquierda + 80, y, QStringLiteral("Rossor"));
  imp.imprimirEn(kIzquierda + 95, y, QStringLiteral("Serie"));
  // The member column appears only with conSocio, matching lineaPaloma.
  if (conSocio) imp.imprimirEn(kIzquierda + 110, y, QStringLiteral("Socio"));
  imp.linea(kIzquierda + 5, y + 4, kDerecha, y + 4);
}

// A pigeon of the listing with its basket, series mode and member.
struct PalomaCesta {
  qint64 NumeroCesta = 0;
  QString Paloma, Anio, Color, Sexo, Rosor, SerieAnilla, Modalidad, CodigoSocio, NombreSocio;
};

// Column x offsets must match cabeceraCesta's titles.
void lineaPaloma(Impresora& imp, const PalomaCesta& f, int y, bool conSocio) {
  letra(imp, 10, false);
  imp.imprimirEn(kIzquierda + 5, y, f.Paloma);
  imp.imprimirEn(kIzquierda + 30, y, f.Anio);
  imp.imprimirEn(kIzquierda + 40, y, f.Color);
  imp.imprimirEn(kIzquierda + 65, y, f.Sexo);
  imp.imprimirEn(kIzquierda + 80, y, f.Rosor);
  imp.imprimirEn(kIzquierda + 95, y, f.SerieAnilla);
  if (conSocio) imp.imprimirEn(kIzquierda + 110, y, u'(' + f.CodigoSocio + QStringLiteral(") ") + f.NombreSocio);
}

}  // namespace

// Returns what finalizarDocumento reports. Any std::exception abandons the job and returns false.
bool ImprimirEncesteCestas(Impresora& imp, const QSqlDatabase& db, const QString& fecha, const QString& club,
                           const QString& nombrePuntoSuelta, const QString& codigoPuntoSuelta, bool conSocio) {
  try {
    const QString clubT = club.trimmed();
    imp.fijarEscala(Impresora::Escala::Milimetros);
    // Treats the paper height as 1440ths of an inch and converts it to mm. For example, 16838
    // gives about 297 mm, leaving a bottom limit near 267.
    const double limite = imp.altoPapel() / 1440.0 * 25.4 - 30;
    int y = cabecera(imp, db, fecha, clubT, nombrePuntoSuelta);
    const auto tamanos = PalomasCesta(db, fecha, codigoPuntoSuelta);
    // Without a size configuration, no basket is headed as out of competition.
    const bool separar = tamanos && tamanos->separar;
    const QString social = NumeroConcursoSocial(db, fecha, codigoPuntoSuelta.trimmed());
    // The join on PaloSeri with the club race number keeps only pigeons entered in that race, and
    // its Modalidad is the one shown. A null basket reads as 0, so pigeons without a basket sort
    // first under "Cesta nº 0".
    const auto palomas = leerFilas<PalomaCesta>(
        db,
              QStringLiteral("SELECT COALESCE(pc.NumeroCesta, 0) AS NumeroCesta, pc.Paloma AS Paloma, pc.\"Año\" AS "
                             "Anio, p.Color AS Color, CASE WHEN COALESCE(p.Sexo, 0) <> 0 THEN 'Macho' ELSE 'Hembra' "
                             "END AS Sexo, pc.Rosor AS Rosor, pc.SerieAnilla AS SerieAnilla, ps.Modalidad AS "
                             "Modalidad, s.Codigo AS CodigoSocio, s.Nombre || ' ' || s.Apellidos AS NombreSocio "
                             "FROM PaloConc pc "
                             "JOIN Paloma p ON p.NAnilla = pc.Paloma AND p.\"Año\" = pc.\"Año\" "
                             "JOIN Socio s ON s.Club = p.Club AND s.Codigo = p.Socio "
                             "JOIN PaloSeri ps ON ps.Paloma = pc.Paloma AND ps.\"Año\" = pc.\"Año\" AND ps.Fecha = "
                             "pc.Fecha AND ps.NConcurso = ? "
                             "WHERE pc.Fecha = ? AND pc.Club = ? "
                             "ORDER BY COALESCE(pc.NumeroCesta, 0), pc.Paloma, pc.\"Año\""),
              {social, fecha, clubT},
              {columna("NumeroCesta", &PalomaCesta::NumeroCesta), columna("Paloma", &PalomaCesta::Paloma),
               columna("Anio", &PalomaCesta::Anio), columna("Color", &PalomaCesta::Color),
               columna("Sexo", &PalomaCesta::Sexo), columna("Rosor", &PalomaCesta::Rosor),
               columna("SerieAnilla", &PalomaCesta::SerieAnilla), columna("Modalidad", &PalomaCesta::Modalidad),
               columna("CodigoSocio", &PalomaCesta::CodigoSocio), columna("NombreSocio", &PalomaCesta::NombreSocio)});
    bool primera = true, nuevaPagina = false;
    std::int64_t cestaActual = 0;
    for (const PalomaCesta& f : palomas) {
      // Cancelling stops the listing, but the document is still finalised.
      if (imp.cancelado()) break;
      // A new page only when there is another line to print on it.
      if (y >= limite) {
        imp.nuevaPagina();
        y = cabecera(imp, db, fecha, clubT, nombrePuntoSuelta);
        nuevaPagina = true;
      }
      const std::int64_t cesta = f.NumeroCesta;
      // A heading is printed for the first row, after each page break, and whenever the basket
      // number changes.
      if (primera || nuevaPagina || cesta != cestaActual) {
        cestaActual = cesta;
        // Whether the block is out of competition is decided by the first pigeon of the block.
        // Later pigeons in the same basket do not change the heading.
        const bool fc = separar && f.Modalidad == QLatin1String("FC");
        cabeceraCesta(imp, y, cesta, fc, nuevaPagina, conSocio);
        nuevaPagina = false;
        primera = false;
        y += 8;
      }
      lineaPaloma(imp, f, y, conSocio);
      // Each pigeon line takes 6 mm.
      y += 6;
    }
    return imp.finalizarDocumento();
  } catch (const std::exception&) {
    imp.abandonar();
    return false;
  }
}

}  // namespace vindaro
