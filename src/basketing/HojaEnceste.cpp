/*
 * Builds and prints one member's basketing sheet for a race date and release point, and the run
 * that prints the national copy for many members. The loaders read the header, the races of the
 * grid and the pigeons from the database, and CargarHojaEnceste joins them, deciding the copies
 * from the last race's number. ImprimirHojasEnceste sends every chosen copy of every sheet to the
 * printer as one job. Each copy splits its rows into pages of kFilasPorPagina, each with header,
 * column header, rows and footer. ImprimirTodosEncestes loads every sheet before printing, so a
 * loading error prints nothing.
 */
#include "HojaEnceste.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/impresion/Emblema.h"
#include "app/comun/Formato.h"
#include "app/impresion/Impresora.h"
#include "basketing/Enceste.h"
#include "basketing/OperacionesMesa.h"

#include <QDate>
#include <QDir>
#include <QHash>
#include <algorithm>
#include <exception>

namespace vindaro {

// Indexed by copy number, so kCopiaNacional (4) picks the last name; imprimirCopia reads it by the
// same index.
const QStringList& NombresCopia() {
  static const QStringList nombres{QStringLiteral("Ejemplar para el Colombófilo"),
                                   QStringLiteral("Ejemplar para el Club"),
                                   QStringLiteral("Ejemplar para la Federación Insular"),
                                   QStringLiteral("Ejemplar para la Federación Canaria"),
                                   QStringLiteral("Ejemplar para la Federación Nacional")};
  return nombres;
}

// `ultima` is the index of the last copy offered, and the loop sets every copy from 0 up to it.
// For "10", ultima is 3, which gives copies 0 to 3, four copies. An empty or unknown number keeps
// 1, so only the first two copies are offered.
CopiasHoja CopiasOfrecidas(const QString& ultimoConcurso) {
  const QString n = ultimoConcurso.trimmed();
  int ultima = 1;
  if (n == QLatin1String("01")) ultima = 4;
  else if (n == QLatin1String("10")) ultima = 3;
  else if (n == QLatin1String("02") || n == QLatin1String("03") || n == QLatin1String("04") ||
           n == QLatin1String("05"))
    ultima = 2;
  CopiasHoja c{};
  // Inclusive bound: ultima 4 sets all five flags, ultima 1 sets two.
  for (int i = 0; i <= ultima; ++i) c[std::size_t(i)] = true;
  return c;
}

// The printed date is three days before the race: a race on day 10 prints day 07, and a race on
// day 2 prints a day of the previous month. A blank locality drops the "En ... a, " prefix and
// leaves only the date.
QString LineaFechaHoja(const QString& fechaIso, const QString& localidad) {
  const QDate d = fechaDesdeIso(fechaIso).addDays(-3);
  const QString lugar = localidad.trimmed();
  return (lugar.isEmpty() ? QString() : QStringLiteral("En ") + lugar + QStringLiteral(" a, ")) +
         QStringLiteral("%1 de %2 de %3").arg(d.day(), 2, 10, QChar('0')).arg(nombreMes(d.month())).arg(d.year());
}

namespace {

// imprimirCopia and PaginasCopia both split rows by this count, so the page count and the pages
// printed agree.
constexpr int kFilasPorPagina = 30;
// Millimetres: the left and top margin, and the right edge of every frame and row.
constexpr double kXin = 5, kYin = 5, kDerechaHoja = 200;

// The rows a copy prints: the national copy leaves out young Canarian rings.
std::vector<const PalomaHoja*> filasCopia(const HojaEnceste& hoja, bool nacional) {
  std::vector<const PalomaHoja*> r;
  // The pointers point into hoja.palomas, so the result is valid only while `hoja` lives and is
  // not changed.
  for (const PalomaHoja& p : hoja.palomas)
    if (!nacional || !PalomaCanaria(p.anilla, p.anio)) r.push_back(&p);
  return r;
}

void tamano(Impresora& imp, double puntos) { imp.fijarTamanoFuente(puntos); }

// A text that must stay inside its cell, which ends at `fin`: printed
// smaller, half a point at a time, when it would run over.
void textoEnCelda(Impresora& imp, double x, double y, const QString& t, double fin) {
  // The current size is saved so the shrinking affects only this text; it is restored after
  // printing.
  const double puntos = imp.tamanoFuente();
  // Leaves half a unit of space before the cell's right line.
  const double cabe = fin - x - 0.5;
  double p = puntos;
  while (p > 4 && imp.anchoTexto(t) > cabe) imp.fijarTamanoFuente(p -= 0.5);
  imp.imprimirEn(x, y, t);
  imp.fijarTamanoFuente(puntos);
}

void imagen(Impresora& imp, const QImage& img, double x, double y) {
  // A null image draws nothing, so a missing emblem leaves its space blank; a present one is drawn
  // 20 by 20.
  if (!img.isNull()) imp.imagen(img, x, y, 20, 20);
}

// The page header; the y just below it.
double cabecera(Impresora& imp, const HojaEnceste& hoja, bool nacional, const EmblemasHoja& emblemas) {
  const CabeceraHoja& c = hoja.cabecera;
  // Scale, font, bold and fill are set again on every page, so the whole layout is in millimetres
  // whatever state the previous page left.
  imp.fijarEscala(Impresora::Escala::Milimetros);
  imp.fijarFuente(QStringLiteral("Times New Roman"));
  imp.fijarNegrita(false);
  imp.fijarEstiloRelleno(1);
  tamano(imp, 8);
  // The header frame's corners, (5,5) and (200,42); the lines below divide it into the caption
  // rows and cells.
  imp.rectangulo(kXin, kYin, kDerechaHoja, 42);
  imp.linea(35, 5, 35, 42);
  imp.linea(170, 5, 170, 42);
  for (double y : {12, 17, 22, 27, 32, 37}) imp.linea(35, y, 170, y);
  imp.linea(78, 27, 78, 32);
  // The dividers at 91, 104, 117, 130, 143 and 156 form small cells. The opening hour, minute and
  // second print in the first three cells, at 83, 96 and 109.
  for (int k = 1; k <= 6; ++k) imp.linea(78 + 13 * k, 27, 78 + 13 * k, 32);
  for (double x : {68, 78, 117, 130}) imp.linea(x, 32, x, 42);

  // The national copy gets its own title and left emblem; the other copies share the other title
  // and emblem.
  if (nacional) {
    tamano(imp, 12);
    imp.imprimirEn(12, 10, QStringLiteral("Z.I.V.E."));
    imagen(imp, emblemas.nacional, 10, 20);
    // Back to 8 points after the 12-point title, so the rest of the header matches the other
    // copies.
    tamano(imp, 8);
  } else {
    imp.imprimirEn(10, 10, QStringLiteral("FEDERACIÓN"));
    imp.imprimirEn(10, 15, QStringLiteral("  CANARIA"));
    imagen(imp, emblemas.ordinaria, 10, 20);
  }
  imagen(imp, emblemas.programa, 175, 20);
  imp.imprimirEn(175, 10, QStringLiteral("FEDERACIÓN"));
  imp.imprimirEn(175, 15, QStringLiteral("  CORVANTA"));

  tamano(imp, 10);
  // These optional lines print only when the loader found their data. A race type found as an
  // empty text still prints its caption.
  if (c.tipoConcurso) imp.imprimirEn(37, 7, QStringLiteral("Federación Insular de Corvanta Concurso de:") + *c.tipoConcurso);
  if (c.nombrePunto) imp.imprimirEn(37, 12, QStringLiteral("Lugar de suelta: ") + *c.nombrePunto);
  imp.imprimirEn(137, 12, QStringLiteral("Fecha: ") + isoATexto(c.fecha));
  imp.imprimirEn(37, 17, QStringLiteral("Hoja de Inscripción de D.: ") + c.nombreSocio.trimmed());
  if (c.licencia)
    imp.imprimirEn(37, 22, QStringLiteral("Licencia núm: ") + *c.licencia + QStringLiteral(" Pertenece: ") + c.nombreClub);
  textoEnCelda(imp, 37, 27, QStringLiteral("HORA DE APERTURA"), 83);
  // The opening in its hour, minute and second cells, read as every stored
  // time of day; one that holds no time leaves them empty.
  if (const auto apertura = horaDelDia(c.hApertura)) {
    // horaDelDia gives "hh:mm:ss", so positions 0, 3 and 6 are hour, minute and second.
    imp.imprimirEn(83, 27, apertura->mid(0, 2));
    imp.imprimirEn(96, 27, apertura->mid(3, 2));
    imp.imprimirEn(109, 27, apertura->mid(6, 2));
  }
  textoEnCelda(imp, 37, 32, QStringLiteral("HORA DE CIERRE"), 68);
  textoEnCelda(imp, 68, 32, QStringLiteral("1 DIA"), 83);
  textoEnCelda(imp, 68, 37, QStringLiteral("3 DIA"), 83);
  imp.imprimirEn(119, 27, QStringLiteral("....."));
  textoEnCelda(imp, 119, 32, QStringLiteral("2 DIA"), 134);
  textoEnCelda(imp, 119, 37, QStringLiteral("4 DIA"), 134);
  // The closing "hh:mm:ss"; one that holds no time printed as it is stored.
  const QString cierre = horaDelDia(c.hCierre).value_or(c.hCierre.trimmed());
  if (!cierre.isEmpty()) {
    // The race's length in days picks the closing cell: days 1 and 3 print at x 83, and days 2 and
    // 4 at x 134, matching the "1 DIA" to "4 DIA" captions.
    switch (c.duracion) {
      case 1: imp.imprimirEn(83, 32, cierre); break;
      case 2: imp.imprimirEn(134, 32, cierre); break;
      case 3: imp.imprimirEn(83, 37, cierre); break;
      case 4: imp.imprimirEn(134, 37, cierre); break;
      default: break;  // longer races print no closing time
    }
  }
  // 42, the bottom of the header frame, from which lineaCabecera starts.
  return kYin + 37;
}

// The page number and the column header; the top of the column header.
double lineaCabecera(Impresora& imp, double y, int pagina, int paginas) {
  tamano(imp, 8);
  // The page number prints only when the copy spans more than one page.
  if (paginas > 1) imp.imprimirEn(180, y + 1, QStringLiteral("Página:%1/%2").arg(pagina).arg(paginas));
  y += 5;
  // The column header box is 18 tall. The caller adds 18 to the returned top to reach the first
  // row.
  imp.rectangulo(kXin, y, kDerechaHoja, y + 18);
  const double t = y + 3;
  struct Columna {
    double x;
    const char* titulo;
    double fin;
  };
  // Each column's title is shrunk to fit before `fin`, and its right divider is drawn at `fin`.
  // filaPaloma draws its row dividers at the same x values.
  static constexpr Columna kColumnas[] = {{7, "Nº", 13},    {15, "ANILLA", 35}, {36, "AÑO", 45},
                                          {47, "COLOR", 60}, {61, "SEXO", 71},   {72, "ROSSOR", 87},
                                          {88, "SERIE", 100}};
  for (const Columna& c : kColumnas) {
    textoEnCelda(imp, c.x, t, QString::fromUtf8(c.titulo), c.fin);
    imp.linea(c.fin, y, c.fin, y + 18);
  }
  imp.imprimirEn(101, t, QStringLiteral("Cesta"));
  imp.imprimirEn(102, y + 7, QStringLiteral("Nº"));
  imp.linea(110, y, 110, y + 18);
  imp.imprimirEn(110, y + 2, QStringLiteral("      CONCURSO DESIGNADO"));
  imp.linea(110, y + 6, 170, y + 6);
  imp.linea(170, y, 170, y + 18);
  // These five cells (110 to 160) are where xMarca puts the marks, one unit right of each cell's
  // left edge.
  static constexpr Columna kCampeonatos[] = {
      {110, "SOC.", 120}, {120, "MUN.", 130}, {130, "INS.", 140}, {140, "REG.", 150}, {150, "NAC.", 160}};
  for (const Columna& c : kCampeonatos) {
    textoEnCelda(imp, c.x, y + 8, QString::fromUtf8(c.titulo), c.fin);
    imp.linea(c.fin, y + 6, c.fin, y + 18);
  }
  imp.imprimirEn(160, y + 8, QStringLiteral(" 7"));
  imp.imprimirEn(160, y + 12, QStringLiteral("Islas"));
  imp.imprimirEn(170, y + 2, QStringLiteral("COMPROBACIÓN"));
  imp.linea(170, y + 6, 194, y + 6);
  imp.linea(194, y, 194, y + 18);
  textoEnCelda(imp, 170, y + 8, QStringLiteral("HORA"), 178);
  imp.linea(178, y + 6, 178, y + 18);
  textoEnCelda(imp, 178, y + 8, QStringLiteral("MIN."), 186);
  imp.linea(186, y + 6, 186, y + 18);
  textoEnCelda(imp, 186, y + 8, QStringLiteral("SEG."), 194);
  textoEnCelda(imp, 194, y + 4, QStringLiteral("Or-"), kDerechaHoja);
  textoEnCelda(imp, 194, y + 8, QStringLiteral("den"), kDerechaHoja);
  // Returns the top of the box, not its bottom.
  return y;
}

// The x of a race mark by the race's championship; nothing for a code
// without a column.
std::optional<double> xMarca(const QString& campeonato) {
  // Each code maps to one column, one unit right of its left edge: "50" to SOC. (111), "03" to
  // "05" to MUN. (121), "02" to INS. (131), "10" to REG. (141) and "01" to NAC. (151). Any other
  // code gets no mark.
  const QString c = campeonato.trimmed();
  if (c == QLatin1String("50")) return 111;
  if (c == QLatin1String("03") || c == QLatin1String("04") || c == QLatin1String("05")) return 121;
  if (c == QLatin1String("02")) return 131;
  if (c == QLatin1String("10")) return 141;
  if (c == QLatin1String("01")) return 151;
  return std::nullopt;
}

void filaPaloma(Impresora& imp, const HojaEnceste& hoja, const PalomaHoja& p, double y) {
  tamano(imp, 8);
  // Only the left, bottom and right edges are drawn; the row's top edge is the previous row's
  // bottom or the column header box.
  imp.linea(kXin, y, kXin, y + 6);
  imp.linea(kXin, y + 6, kDerechaHoja, y + 6);
  imp.linea(kDerechaHoja, y, kDerechaHoja, y + 6);
  const double t = y + 2;
  imp.imprimirEn(6, t, QString::number(p.numero));
  imp.imprimirEn(14, t, p.anilla);
  imp.imprimirEn(36, t, QString::number(p.anio));
  // Colour is printed at 6 points to fit its narrow column, then the size goes back to 8.
  tamano(imp, 6);
  imp.imprimirEn(46, t, p.color);
  tamano(imp, 8);
  imp.imprimirEn(61, t, p.sexo);
  imp.imprimirEn(72, t, p.rosor);
  imp.imprimirEn(88, t, p.serieAnilla);
  imp.imprimirEn(101, t, p.cesta);
  // Dividers at the same x values as the header's column ends, so the grid lines up down the page.
  for (double x : {13, 35, 45, 60, 71, 87, 100, 110, 120, 130, 140, 150, 160, 170, 178, 186, 194})
    imp.linea(x, y, x, y + 6);
  // The lower of the two counts bounds the loop. PalomasHojaSocio gives one mark per race, so both
  // are normally equal.
  const std::size_t n = std::min<std::size_t>(hoja.concursos.size(), std::size_t(p.marcas.size()));
  for (std::size_t i = 0; i < n; ++i) {
    const QString marca = p.marcas[qsizetype(i)].trimmed();
    // An empty mark is a race the pigeon was not entered in.
    if (marca.isEmpty()) continue;
    // The race's championship code, not its position, picks the column, so the marks follow the
    // header columns whatever the race order.
    if (const auto x = xMarca(hoja.concursos[i].campeonato)) imp.imprimirEn(*x, t, marca);
  }
  // The check time; one that is empty or midnight is no check.
  const auto s = segundosDelDia(p.hComprobacion);
  if (s && !esHoraVacia(p.hComprobacion, s)) {
    const QString hora = horaDesdeSegundos(*s);
    // toInt drops the leading zero of the hour: "07:05:09" prints " 7", then "05" and "09".
    imp.imprimirEn(171, t, u' ' + QString::number(hora.left(2).toInt()));
    imp.imprimirEn(179, t, hora.mid(3, 2));
    imp.imprimirEn(188, t, hora.mid(6, 2));
  }
}

// The footer below y; the y where the copy's name goes.
double pie(Impresora& imp, const HojaEnceste& hoja, double y) {
  tamano(imp, 8);
  // Two identical signature blocks, 100 units apart, differing only in the label at their left.
  for (double x0 : {0.0, 100.0}) {
    if (x0 == 0) {
      imp.imprimirEn(5, y + 6, QStringLiteral("MARCHA EN EL"));
      imp.imprimirEn(5, y + 10, QStringLiteral("LOCAL SOCIAL"));
    } else {
      imp.imprimirEn(105, y + 6, QStringLiteral("MARCHA EN"));
      imp.imprimirEn(105, y + 10, QStringLiteral("PODER DEL"));
      imp.imprimirEn(105, y + 14, QStringLiteral("AFICIONADO"));
    }
    const double x = kXin + x0;
    imp.imprimirEn(x + 24, y + 6, QStringLiteral("Matriz cierre "));
    imp.imprimirEn(x + 42, y + 6, QStringLiteral("_______"));
    imp.imprimirEn(x + 24, y + 10, QStringLiteral("Comprobador "));
    imp.imprimirEn(x + 42, y + 10, QStringLiteral("_______"));
    imp.imprimirEn(x + 54, y + 6, QStringLiteral("Matriz apertura "));
    imp.imprimirEn(x + 76, y + 6, QStringLiteral("_______"));
    imp.imprimirEn(x + 54, y + 10, QStringLiteral("Comprobador "));
    imp.imprimirEn(x + 76, y + 10, QStringLiteral("_______"));
    imp.imprimirEn(x + 54, y + 14, QStringLiteral("Adelanto o retraso "));
    imp.imprimirEn(x + 78, y + 14, QStringLiteral("______"));
  }
  tamano(imp, 10);
  imp.imprimirEn(80, y + 21, LineaFechaHoja(hoja.cabecera.fecha, hoja.cabecera.localidadClub));
  tamano(imp, 8);
  imp.imprimirEn(50, y + 26, QStringLiteral("VºBº"));
  imp.imprimirEn(140, y + 26, QStringLiteral("Firma colombófilo"));
  // The copy's name is printed at this y by imprimirCopia.
  return y + 31;
}

void imprimirCopia(Impresora& imp, const HojaEnceste& hoja, int copia, const EmblemasHoja& emblemas) {
  // The copy index decides both the rows and the header style of every page of this copy.
  const bool nacional = copia == kCopiaNacional;
  const auto filas = filasCopia(hoja, nacional);
  // Rounds up, with at least one page. 31 rows gives (31+29)/30 = 2 pages; no rows gives one page
  // with an empty grid.
  const int paginas = std::max<int>(1, int((filas.size() + kFilasPorPagina - 1) / kFilasPorPagina));
  for (int pagina = 1; pagina <= paginas; ++pagina) {
    double y = cabecera(imp, hoja, nacional, emblemas);
    // +18 skips the column header box; rows start at 65 (42, +5, +18), and 30 rows of 6 end at 245
    // before the footer.
    y = lineaCabecera(imp, y, pagina, paginas) + 18;
    // This page's slice of rows: page 2 takes rows 30 to 59, or fewer on the last page.
    const std::size_t desde = std::size_t(pagina - 1) * kFilasPorPagina;
    const std::size_t hasta = std::min(filas.size(), desde + kFilasPorPagina);
    for (std::size_t i = desde; i < hasta; ++i, y += 6) filaPaloma(imp, hoja, *filas[i], y);
    y = pie(imp, hoja, y);
    tamano(imp, 8);
    // The copy's name at the bottom tells which holder each printed copy is for.
    imp.imprimirEn(kXin, y, NombresCopia()[copia]);
    imp.nuevaPagina();
  }
}

Mensaje errorImprimir(const QString& causa) {
  return {TipoMensaje::Critico, QString(), QStringLiteral("Error al Imprimir\n") + causa};
}

}  // namespace

// Same formula as imprimirCopia, so the count reported matches the pages printed.
int PaginasCopia(const HojaEnceste& hoja, bool nacional) {
  const auto n = filasCopia(hoja, nacional).size();
  return std::max<int>(1, int((n + kFilasPorPagina - 1) / kFilasPorPagina));
}

std::optional<Mensaje> ImprimirHojasEnceste(Impresora& imp, const std::vector<HojaEnceste>& hojas,
                                            const EmblemasHoja& emblemas) {
  try {
    for (const HojaEnceste& hoja : hojas) {
      for (int a = 0; a < kCopiasHoja; ++a) {
        // A copy not chosen is skipped.
        if (!hoja.copias[std::size_t(a)]) continue;
        // The national copy also needs the member's national licence, even when chosen.
        if (a == kCopiaNacional && !hoja.cabecera.licenciaNacional) continue;
        // This ends only the current sheet's copies. On each later sheet the check fails again
        // before printing, so no further copy starts once the job is cancelled.
        if (imp.cancelado()) break;
        imprimirCopia(imp, hoja, a, emblemas);
      }
    }
    QString error;
    // An empty error text from finalizarDocumento is reported as a cancelled print.
    if (!imp.finalizarDocumento(&error))
      return errorImprimir(error.isEmpty() ? QStringLiteral("Se ha cancelado la impresión.") : error);
    return std::nullopt;
  } catch (const std::exception& e) {
    imp.abandonar();
    return errorImprimir(QString::fromUtf8(e.what()));
  }
}

// Loading.

std::vector<ConcursoHoja> ConcursosHojaSocio(const QSqlDatabase& db, const QString& fecha, const QString& punto,
                                             const QString& club, bool licenciaNacional) {
  // A missing club or zone gives "", which turns the zone filter off below.
  const QString zona =
      valor(db, QStringLiteral("SELECT TRIM(COALESCE(Zona, '')) FROM Club WHERE Codigo = ?"), {club.trimmed()})
          .toString();
  // The inner join to Campeonato leaves out races whose championship code has no Campeonato row.
  // The national flag is bound as 1 or 0 for the `? <> 0` test. The zone is bound twice, for the
  // empty test and for the match.
  return leerFilas<ConcursoHoja>(
      db,
             QStringLiteral("SELECT c.Numero AS Numero, TRIM(COALESCE(c.TCampeonato, '')) AS Campeonato "
                            "FROM Concurso c JOIN Campeonato k ON k.Codigo = c.TCampeonato "
                            "JOIN PuntoSuelta p ON p.Codigo = c.PuntoSuelta "
                            "WHERE c.Fecha = ? AND c.PuntoSuelta = ? "
                            "AND (COALESCE(k.Nacional, 0) = 0 OR ? <> 0) "
                            "AND (? = '' OR TRIM(COALESCE(k.Zona, '')) = '' OR k.Zona = ?) "
                            "ORDER BY COALESCE(k.Orden, 0), c.Numero"),
             {fecha, punto.trimmed(), licenciaNacional ? 1 : 0, zona, zona},
      {columna("Numero", &ConcursoHoja::numero), columna("Campeonato", &ConcursoHoja::campeonato)});
}

namespace {
// A modality and its print order.
struct OrdenModalidad {
  QString Modalidad;
  qint64 Orden = 0;
};
// One race a pigeon of the member flies on the date, with its basket data.
struct PalomaEnConcurso {
  QString Paloma;
  qint64 Anio = 0;
  QString Color, Sexo, Rosor, SerieAnilla;
  qint64 Cesta = 0;
  // Read as it is stored; horaDelDia later turns it into "hh:mm:ss" or empty.
  QVariant HComprobacion;
  QString NConcurso, Modalidad;
};
}  // namespace

std::vector<PalomaHoja> PalomasHojaSocio(const QSqlDatabase& db, const QString& fecha, const ClaveSocio& clave,
                                         const std::vector<ConcursoHoja>& concursos) {
  const QString club = clave.Club, socio = clave.Codigo;
  // Maps a trimmed race number to its grid column. A race number listed twice keeps its last
  // index, because insert replaces.
  QHash<QString, int> columna;
  for (std::size_t i = 0; i < concursos.size(); ++i) columna.insert(concursos[i].numero.trimmed(), int(i));
  // Keys are trimmed and uppercased, so modality lookups ignore case.
  QHash<QString, qint64> orden;
  for (const OrdenModalidad& f :
       leerFilas<OrdenModalidad>(db, QStringLiteral("SELECT Modalidad, COALESCE(Orden, 0) AS Orden FROM Modalidad"), {},
                                 {vindaro::columna("Modalidad", &OrdenModalidad::Modalidad),
                                  vindaro::columna("Orden", &OrdenModalidad::Orden)}))
    orden.insert(f.Modalidad.trimmed().toUpper(), f.Orden);

  // One row per pigeon per race it is entered in, ordered by year, ring, then race, so each
  // pigeon's rows are adjacent. The left join keeps pigeons missing from Paloma, with an empty
  // colour and "Hembra".
  const auto fs = leerFilas<PalomaEnConcurso>(
      db,
      QStringLiteral("SELECT pc.Paloma AS Paloma, pc.\"Año\" AS Anio, TRIM(COALESCE(p.Color, '')) AS Color, "
                     "CASE WHEN COALESCE(p.Sexo, 0) <> 0 THEN 'Macho' ELSE 'Hembra' END AS Sexo, "
                     "TRIM(COALESCE(pc.Rosor, '')) AS Rosor, TRIM(COALESCE(pc.SerieAnilla, '')) AS SerieAnilla, "
                     "COALESCE(pc.NumeroCesta, 0) AS Cesta, COALESCE(pc.HComprobacion, '') AS HComprobacion, "
                     "ps.NConcurso AS NConcurso, TRIM(COALESCE(ps.Modalidad, '')) AS Modalidad "
                     "FROM PaloConc pc "
                     "JOIN PaloSeri ps ON ps.Fecha = pc.Fecha AND ps.Paloma = pc.Paloma AND ps.\"Año\" = pc.\"Año\" "
                     "LEFT JOIN Paloma p ON p.NAnilla = pc.Paloma AND p.\"Año\" = pc.\"Año\" "
                     "WHERE pc.Fecha = ? AND pc.Club = ? AND pc.Socio = ? "
                     "ORDER BY pc.\"Año\", pc.Paloma, ps.NConcurso"),
      {fecha, club.trimmed(), socio.trimmed()},
      {vindaro::columna("Paloma", &PalomaEnConcurso::Paloma), vindaro::columna("Anio", &PalomaEnConcurso::Anio),
       vindaro::columna("Color", &PalomaEnConcurso::Color), vindaro::columna("Sexo", &PalomaEnConcurso::Sexo),
       vindaro::columna("Rosor", &PalomaEnConcurso::Rosor),
       vindaro::columna("SerieAnilla", &PalomaEnConcurso::SerieAnilla),
       vindaro::columna("Cesta", &PalomaEnConcurso::Cesta),
       columnaTal("HComprobacion", &PalomaEnConcurso::HComprobacion),
       vindaro::columna("NConcurso", &PalomaEnConcurso::NConcurso),
       vindaro::columna("Modalidad", &PalomaEnConcurso::Modalidad)});

  std::vector<PalomaHoja> r;
  for (const PalomaEnConcurso& f : fs) {
    const auto col = columna.constFind(f.NConcurso.trimmed());
    // Entries in races outside the grid are dropped; a pigeon entered only in such races gets no
    // row.
    if (col == columna.cend()) continue;
    const QString anilla = f.Paloma;
    const qint64 anio = f.Anio;
    // A new row starts when ring or year changes, which needs the query's ordering to keep one
    // pigeon's rows together.
    if (r.empty() || r.back().anilla != anilla || r.back().anio != anio) {
      PalomaHoja p;
      p.anilla = anilla;
      p.anio = anio;
      p.color = f.Color;
      p.sexo = f.Sexo;
      p.rosor = f.Rosor;
      p.serieAnilla = f.SerieAnilla;
      // A pigeon without a basket shows "0".
      p.cesta = QString::number(f.Cesta);
      p.hComprobacion = horaDelDia(f.HComprobacion.toString()).value_or(QString());
      // One empty mark per grid column, so `marks[*col]` below is always in range.
      for (std::size_t i = 0; i < concursos.size(); ++i) p.marcas << QString();
      r.push_back(std::move(p));
    }
    // Fills this race's column with the entry's modality; later rows of the same pigeon fill other
    // columns.
    r.back().marcas[*col] = f.Modalidad;
  }
  // The print order of the modality of each pigeon's first race, then
  // ring year and ring (the query's order, kept by the stable sort).
  const auto ordenDe = [&](const PalomaHoja& p) {
    // "First race" here is the first non-empty grid column, not the first race entered. An unknown
    // modality counts as order 0.
    for (const QString& m : p.marcas)
      if (!m.isEmpty()) return orden.value(m.toUpper(), 0);
    return qint64(0);
  };
  // Stable, so pigeons with equal modality order keep the query's year-and-ring order.
  std::stable_sort(r.begin(), r.end(),
                   [&](const PalomaHoja& a, const PalomaHoja& b) { return ordenDe(a) < ordenDe(b); });
  // Numbers are set after sorting, so they follow the printed order. The national copy skips some
  // rows but keeps these numbers.
  for (std::size_t i = 0; i < r.size(); ++i) r[i].numero = int(i) + 1;
  return r;
}

CabeceraHoja CabeceraHojaSocio(const QSqlDatabase& db, const QString& fecha, const QString& punto,
                               const ClaveSocio& clave, const QString& nombreSocio, bool licenciaNacional) {
  const QString club = clave.Club, socio = clave.Codigo;
  CabeceraHoja c;
  c.fecha = fecha;
  c.nombreSocio = nombreSocio;
  c.licenciaNacional = licenciaNacional;
  // The date's first race in race-number order at the sheet's point.
  struct Carrera {
    QString TConcurso;
    int Duracion = 0;
    QString HApertura, HCierre;
  };
  // Without a race at the point on that date, the type and point stay unset, duracion stays 0, and
  // the times are empty.
  const auto carrera = leerFila<Carrera>(db,
                            QStringLiteral("SELECT COALESCE(TConcurso, '') AS TConcurso, COALESCE(Duracion, 0) AS "
                                           "Duracion, COALESCE(HApertura, '') AS HApertura, COALESCE(HCierre, '') "
                                           "AS HCierre FROM Concurso WHERE Fecha = ? AND PuntoSuelta = ? "
                                           "ORDER BY Numero LIMIT 1"),
                            {fecha, punto.trimmed()},
                            {columna("TConcurso", &Carrera::TConcurso), columna("Duracion", &Carrera::Duracion),
                             columna("HApertura", &Carrera::HApertura), columna("HCierre", &Carrera::HCierre)});
  if (carrera) {
    // The type is set even when empty, so its header line still prints.
    c.tipoConcurso = carrera->TConcurso;
    c.duracion = carrera->Duracion;
    c.hApertura = carrera->HApertura.trimmed();
    c.hCierre = carrera->HCierre.trimmed();
  }
  // A point code with no row gives an invalid value, and the point line is left out.
  const QVariant nombrePunto =
      valor(db, QStringLiteral("SELECT Nombre FROM PuntoSuelta WHERE Codigo = ?"), {punto.trimmed()});
  if (nombrePunto.isValid()) c.nombrePunto = nombrePunto.toString();
  struct FilaLicencia {
    QString Licencia, Club;
  };
  // A member not found with this club leaves out the licence line and the club name.
  const auto licencia = leerFila<FilaLicencia>(db,
                             QStringLiteral("SELECT COALESCE(s.Licencia, '') AS Licencia, COALESCE(k.Nombre, '') AS "
                                            "Club FROM Socio s JOIN Club k ON s.Club = k.Codigo "
                                            "WHERE s.Codigo = ? AND s.Club = ?"),
                             {socio.trimmed(), club.trimmed()},
                             {columna("Licencia", &FilaLicencia::Licencia), columna("Club", &FilaLicencia::Club)});
  if (licencia) {
    c.licencia = licencia->Licencia;
    c.nombreClub = licencia->Club;
  }
  // Only when the race gives no closing time, the member's entries are searched in insertion
  // (rowid) order.
  if (c.hCierre.isEmpty()) {
    // The member's first entry of the date with a closing time.
    struct Cierre {
      QString HCierre;
    };
    for (const Cierre& f : leerFilas<Cierre>(db,
                                             QStringLiteral("SELECT COALESCE(HCierre, '') AS HCierre FROM PaloConc "
                                                            "WHERE Club = ? AND Socio = ? AND Fecha = ? ORDER BY rowid"),
                                             {club.trimmed(), socio.trimmed(), fecha},
                                             {columna("HCierre", &Cierre::HCierre)})) {
      // Empty or midnight, however it is stored, is no closing time; a
      // text that holds no time is taken, and printed as it is.
      if (!esHoraVacia(f.HCierre)) {
        // Trimmed and kept as stored; cabecera prints it normalised when it holds a time.
        c.hCierre = f.HCierre.trimmed();
        break;
      }
    }
  }
  // An unknown club or a NULL locality gives "", which drops the place from the date line.
  c.localidadClub =
      valor(db, QStringLiteral("SELECT COALESCE(Localidad, '') FROM Club WHERE Codigo = ?"), {club.trimmed()})
          .toString()
          .trimmed();
  return c;
}

std::optional<HojaEnceste> CargarHojaEnceste(const QSqlDatabase& db, const QString& fecha, const QString& punto,
                                             const ClaveSocio& socio) {
  // The member's name and licence come from the club's register; a member not found yields no
  // sheet.
  const auto s = SocioDelClub(db, socio);
  if (!s) return std::nullopt;
  HojaEnceste h;
  h.cabecera = CabeceraHojaSocio(db, fecha, punto, socio, s->nombre, s->licenciaNacional);
  // The races must be loaded before the pigeons, whose marks are laid out by these columns.
  h.concursos = ConcursosHojaSocio(db, fecha, punto, socio.Club, s->licenciaNacional);
  h.palomas = PalomasHojaSocio(db, fecha, socio, h.concursos);
  // The copies depend on the number of the race listed last in the grid order. No races gives an
  // empty number, and so the first two copies.
  h.copias = CopiasOfrecidas(h.concursos.empty() ? QString() : h.concursos.back().numero);
  return h;
}

std::vector<SocioHoja> SociosConEntradas(const QSqlDatabase& db, const QString& fecha, const QString& punto,
                                         const QString& club) {
  const QString c = club.trimmed();
  // DISTINCT gives each club and member once, however many pigeons and races they have. The first
  // parameter is a boolean; when true, the club condition is dropped and all clubs are listed.
  return leerFilas<SocioHoja>(
      db,
             QStringLiteral("SELECT DISTINCT pc.Club AS Club, pc.Socio AS Socio FROM PaloSeri ps "
                            "JOIN PaloConc pc ON pc.Paloma = ps.Paloma AND pc.\"Año\" = ps.\"Año\" AND pc.Fecha = "
                            "ps.Fecha "
                            "JOIN Concurso k ON k.Fecha = ps.Fecha AND k.Numero = ps.NConcurso "
                            "WHERE ps.Fecha = ? AND k.PuntoSuelta = ? AND (? OR pc.Club = ?) "
                            "ORDER BY pc.Club, pc.Socio"),
             {fecha, punto.trimmed(), esClubFederacion(c), c},
      {columna("Club", &SocioHoja::club), columna("Socio", &SocioHoja::socio)});
}

ResultadoImprimirTodos ImprimirTodosEncestes(Impresora& imp, const QSqlDatabase& db, const QString& fecha,
                                             const QString& punto, const QString& club,
                                             const EmblemasHoja& emblemas) {
  ResultadoImprimirTodos r;
  std::vector<HojaEnceste> hojas;
  // Every sheet is loaded before anything is printed, so a database error returns here without
  // starting a print job.
  try {
    for (const SocioHoja& s : SociosConEntradas(db, fecha, punto, club)) {
      auto hoja = CargarHojaEnceste(db, fecha, punto, {s.club, s.socio});
      if (!hoja) {
        // Recorded as "club/member" for MensajeSociosNoEncontrados.
        r.sinSocio << s.club + u'/' + s.socio;
        continue;
      }
      // Only the national copy, when the races offer it and the member
      // holds the licence.
      const bool nacional = hoja->copias[kCopiaNacional] && hoja->cabecera.licenciaNacional;
      if (!nacional) continue;
      // Clears the member's other offered copies, so this run prints only the national copy.
      hoja->copias = CopiasHoja{};
      hoja->copias[kCopiaNacional] = true;
      hojas.push_back(std::move(*hoja));
    }
  } catch (const std::exception& e) {
    r.error = errorImprimir(QString::fromUtf8(e.what()));
    return r;
  }
  // The sheet count is set only when the job succeeded; sinSocio is returned either way.
  r.error = ImprimirHojasEnceste(imp, hojas, emblemas);
  if (!r.error) r.hojas = int(hojas.size());
  return r;
}

Mensaje MensajeSociosNoEncontrados(const QStringList& sinSocio) {
  // The codes are joined with ", " and end with a period: {"01/12", "02/7"} gives "...: 01/12,
  // 02/7."
  return {TipoMensaje::Informacion, QString(),
          QStringLiteral("No se ha impreso la hoja de estos socios, que ya no existen (club/socio): ") +
              sinSocio.join(QStringLiteral(", ")) + u'.'};
}

}  // namespace vindaro
