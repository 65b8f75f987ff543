// Cost of the census printing run "Ambos" on the national form: every
// club's summary followed by its members' declaration sheets, in one PDF
// job, from the plan to the finished file. A federation of 20 clubs, ten
// pigeons a member, every member with a national licence and a loft in the
// main database; 2,000, 20,000 and 200,000 pigeons. Against two floors
// measured in the same run:
// - the sheets' floor (BM_Hojas), the target's: the same rows read from
//   the census file and the main database on the raw SQLite API (prepared
//   once, text in place, typed binds), and the same pages the run writes
//   (the summaries and the declaration sheets: their texts, fonts, sizes,
//   positions, lines and pictures) drawn straight on a QPdfWriter through
//   QPainter, positions computed directly, each fixed text shaped once.
//   Each round's first pass checks, at the sizes up to 20,000, that its PDF
//   holds the run's text as `pdftotext -layout` lays it out, and the
//   process fails when it does not;
// - the one-line floor (BM_Suelo): the same pigeons read raw and written
//   as one PDF text line each, 62 to an A4 page. The sheets hold about 3.3
//   times its glyphs (98 a pigeon against 30), and the PDF engine's cost per
//   glyph written and compressed is the same for both: its ratio is printed
//   beside every verdict, for comparison with the figures before the
//   sheets' floor, and judged by nothing.
// Each round prints, per size, processor time beside wall time, the ratios
// to both floors (target: at most 2 to the sheets' floor), the peak memory
// above the process's while the run prints, and the growth from each size
// to the one ten times larger on both clocks against the sheets' floor's
// (target: at most 1.2 times it, linear as the floor is). Three rounds by
// default (`--rondas=N`); the short run is one round at 2,000 and prints
// figures only (and the check). Needs no web. The census file is made as
// the program makes it, with its indexes.

#include "app/comun/Memoria.h"
#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "fixtures/Fixtures.h"
#include "web/BaseCenso.h"
#include "web/ImpresionCensos.h"

#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextLayout>
#include <benchmark/benchmark.h>

#include "Informe.h"

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace vindaro;
using vindaro::bench::Cruda;
using vindaro::bench::ejecutarCrudo;

namespace {

constexpr int kClubes = 20;
constexpr int kPalomasPorSocio = 10;
constexpr int kLineasPorPagina = 62;
const int kTamanos[] = {2000, 20000, 200000};

// The census file and main database of `palomas` pigeons, made once per size.
struct Datos {
  QTemporaryDir carpeta;
  std::unique_ptr<fixtures::BaseTemporal> principal;
  int palomas = 0;
};
std::map<int, std::unique_ptr<Datos>> porTamano;
Datos* datos = nullptr;
QImage emblema;

void preparar(int palomas) {
  auto& d = porTamano[palomas];
  datos = d.get();
  if (datos) return;
  d = std::make_unique<Datos>();
  datos = d.get();
  datos->palomas = palomas;
  datos->principal = std::make_unique<fixtures::BaseTemporal>();
  const int socios = palomas / kPalomasPorSocio, porClub = std::max(1, socios / kClubes);
  auto codigoClub = [](int c) {
    char t[16];
    std::snprintf(t, sizeof t, "%05d", c * 101);
    return std::string(t);
  };
  auto codigoSocio = [&](int s) {
    char t[16];
    std::snprintf(t, sizeof t, "%04d", (s - 1) % porClub + 1);
    return std::string(t);
  };
  auto clubDe = [&](int s) { return (s - 1) / porClub + 1; };
  {
    const Conexion censo(web::abrirOCrearBDCenso(datos->carpeta.path()));
    sqlite3* h = manejadorSqlite(censo);
    ejecutarCrudo(censo, "BEGIN");
    {
      Cruda club(h, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES (?, ?, ?)");
      for (int c = 1; c <= kClubes; ++c) {
        club.texto(1, codigoClub(c));
        club.texto(2, "C.C. Colombófilo de la Federación " + std::to_string(c));
        sqlite3_bind_int64(club.s, 3, c);
        sqlite3_step(club.s);
        sqlite3_reset(club.s);
      }
      Cruda socio(h, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, NIF, Licencia, "
                     "LicenciaNacional, TanDem) VALUES (?, ?, ?, ?, ?, ?, ?, 1, 0)");
      for (int s = 1; s <= socios; ++s) {
        sqlite3_bind_int64(socio.s, 1, s);
        socio.texto(2, codigoSocio(s));
        socio.texto(3, "Francisco Javier");
        socio.texto(4, "Rodríguez Hernández " + std::to_string(s));
        sqlite3_bind_int64(socio.s, 5, clubDe(s));
        socio.texto(6, std::to_string(40000000 + s) + "Z");
        socio.texto(7, std::to_string(100000 + s));
        sqlite3_step(socio.s);
        sqlite3_reset(socio.s);
      }
      Cruda paloma(h, "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, "
                      "Estado, NumeroAnillaFormateado, repetido) VALUES (?, ?, ?, ?, ?, 'AZUL PIZARRA', ?, 1, ?, 0)");
      // Pigeons by member in turn, so that a member's rings are spread
      // over the file as a download leaves them.
      for (int p = 1; p <= palomas; ++p) {
        const int s = (p - 1) % socios + 1;
        char anilla[16];
        std::snprintf(anilla, sizeof anilla, "ESP%07d", p);
        sqlite3_bind_int64(paloma.s, 1, p);
        paloma.texto(2, anilla);
        sqlite3_bind_int64(paloma.s, 3, 2010 + p % 5);
        sqlite3_bind_int64(paloma.s, 4, s);
        sqlite3_bind_int64(paloma.s, 5, clubDe(s));
        sqlite3_bind_int64(paloma.s, 6, p % 2);
        paloma.texto(7, anilla);
        sqlite3_step(paloma.s);
        sqlite3_reset(paloma.s);
      }
    }
    ejecutarCrudo(censo, "COMMIT");
  }
  const QSqlDatabase& db = datos->principal->db;
  sqlite3* h = manejadorSqlite(db);
  ejecutarCrudo(db, "BEGIN");
  {
    Cruda club(h, "INSERT INTO Club (Codigo, Nombre, Localidad) VALUES (?, 'CLUB', 'La Laguna')");
    for (int c = 1; c <= kClubes; ++c) {
      club.texto(1, codigoClub(c));
      sqlite3_step(club.s);
      sqlite3_reset(club.s);
    }
    Cruda socio(h, "INSERT INTO Socio (Club, Codigo, Nombre, LocalidadP, CalleP, NumP, Localidad, Calle, Num) "
                   "VALUES (?, ?, 'SOCIO', 'Tacoronte', 'Camino de la Villa', '12', 'Tacoronte', 'Real', '3')");
    for (int s = 1; s <= socios; ++s) {
      socio.texto(1, codigoClub(clubDe(s)));
      socio.texto(2, codigoSocio(s));
      sqlite3_step(socio.s);
      sqlite3_reset(socio.s);
    }
  }
  ejecutarCrudo(db, "COMMIT");
}

// The one-line floor: every pigeon that prints read in the run's order, one text
// line each, 62 to a page.
void BM_Suelo(benchmark::State& estado) {
  preparar(static_cast<int>(estado.range(0)));
  const QString ruta = QDir(datos->carpeta.path()).filePath(QStringLiteral("suelo.pdf"));
  for (auto _ : estado) {
    const Conexion censo(web::abrirBDCenso(datos->carpeta.path()));
    Cruda leer(manejadorSqlite(censo),
               "SELECT p.NumeroAnillaFormateado, p.anio, p.Sexo, p.Color FROM vuv_contpalomas p "
               "WHERE p.Estado = 1 ORDER BY p.idDireccion, p.idSocio, p.NumeroAnillaFormateado, p.anio");
    QPdfWriter pdf(ruta);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    QPainter p(&pdf);
    QFont fuente(Impresora::familiaInstalada(QStringLiteral("Arial")));
    fuente.setPointSizeF(9);
    p.setFont(fuente);
    const double paso = double(pdf.height()) / (kLineasPorPagina + 8);
    int enPagina = 0;
    while (sqlite3_step(leer.s) == SQLITE_ROW) {
      if (enPagina == kLineasPorPagina) {
        pdf.newPage();
        enPagina = 0;
      }
      const auto anilla = vindaro::bench::textoEn(leer.s, 0);
      const auto color = vindaro::bench::textoEn(leer.s, 3);
      char linea[96];
      const int n = std::snprintf(linea, sizeof linea, "%.*s %lld %s %.*s", int(anilla.size()), anilla.data(),
                                  sqlite3_column_int64(leer.s, 1), sqlite3_column_int64(leer.s, 2) == 0 ? "M" : "H",
                                  int(color.size()), color.data());
      p.drawText(QPointF(300, paso * (4 + enPagina++)), QString::fromUtf8(linea, n));
    }
    p.end();
  }
  QFile::remove(ruta);
  estado.counters["palomas"] = double(estado.range(0));
}

// The floor of the sheets as they print: the same pages, texts, fonts,
// positions, lines and pictures as the run's PDF, drawn straight on a
// QPdfWriter through QPainter from rows read on the raw SQLite API
// (statements prepared once, text read in place, typed binds). Positions
// are the sheets' own millimetres turned into the printing surface's
// twips; the fonts are the surface's (the face that prints Arial, sized in
// twips, without kerning, fully hinted), so that a text's advance is the
// sum of its characters' and lines are broken and justified from a table
// of the characters' advances, measured once a font. Each fixed text, and
// each cell value that repeats (initials, year, sex, colour), is shaped
// once a job and drawn as its glyphs; every other text is drawn as text.
constexpr double kTwipsMm = 1440.0 / 25.4;
double tw(double mm) { return mm * kTwipsMm; }

class FuenteHoja {
 public:
  FuenteHoja(double puntos, bool negrita) : qt(Impresora::familiaInstalada(QStringLiteral("Arial"))) {
    qt.setPixelSize(std::max(1, qRound(puntos * 20)));
    qt.setBold(negrita);
    qt.setKerning(false);
    qt.setHintingPreference(QFont::PreferFullHinting);
    metricas.emplace(qt);
    ascenso = metricas->ascent();
    anchos.fill(-1);
  }
  // A one-line text's advance, in twips.
  double ancho(QStringView t) {
    double a = 0;
    for (const QChar c : t) {
      const char16_t u = c.unicode();
      if (u >= anchos.size()) {
        a += metricas->horizontalAdvance(c);
        continue;
      }
      if (anchos[u] < 0) anchos[u] = metricas->horizontalAdvance(c);
      a += anchos[u];
    }
    return a;
  }
  // A text shaped once: its glyphs from the baseline at x 0.
  const QGlyphRun& corrida(const QString& t) {
    auto it = corridas.find(t);
    if (it != corridas.end()) return *it;
    QTextLayout disposicion(t, qt);
    disposicion.beginLayout();
    const QTextLine linea = disposicion.createLine();
    disposicion.endLayout();
    QGlyphRun g = disposicion.glyphRuns().value(0);
    QList<QPointF> posiciones = g.positions();
    for (QPointF& p : posiciones) p.ry() -= linea.ascent();
    g.setPositions(posiciones);
    return *corridas.insert(t, g);
  }
  QFont qt;
  std::optional<QFontMetricsF> metricas;
  double ascenso = 0;

 private:
  std::array<double, 0x250> anchos;
  QHash<QString, QGlyphRun> corridas;
};

class PaginasHoja {
 public:
  explicit PaginasHoja(const QString& ruta) : pdf(ruta) {
    pdf.setResolution(1200);
    pdf.setPageLayout(QPageLayout(QPageSize(QSizeF(11906 / 20.0, 16838 / 20.0), QPageSize::Point),
                                  QPageLayout::Portrait, QMarginsF()));
    p.begin(&pdf);
    p.scale(1200 / 1440.0, 1200 / 1440.0);
    pluma.setJoinStyle(Qt::MiterJoin);
  }
  void nuevaPagina() {
    if (empezada) pdf.newPage();
    empezada = true;
  }
  void fuente(FuenteHoja& f) { actual = &f; }
  // Texts by their top left corner, in millimetres.
  void texto(double x, double y, const QString& t) {
    if (t.isEmpty()) return;
    lapiz(false);
    if (fuenteEnPintor != actual) {
      p.setFont(actual->qt);
      fuenteEnPintor = actual;
    }
    p.drawText(QPointF(tw(x), tw(y) + actual->ascenso), t);
  }
  void fijo(double x, double y, const QString& t) {
    lapiz(false);
    p.drawGlyphRun(QPointF(tw(x), tw(y) + actual->ascenso), actual->corrida(t));
  }
  void fijo(double x, double y, const QGlyphRun& g) {
    lapiz(false);
    p.drawGlyphRun(QPointF(tw(x), tw(y) + actual->ascenso), g);
  }
  void linea(double x1, double y1, double x2, double y2) {
    lapiz(true);
    p.drawLine(QLineF(tw(x1), tw(y1), tw(x2), tw(y2)));
  }
  void recuadro(double x1, double y1, double x2, double y2) {
    linea(x1, y1, x2, y1);
    linea(x2, y1, x2, y2);
    linea(x2, y2, x1, y2);
    linea(x1, y2, x1, y1);
  }
  void imagen(const QImage& img, double x, double y, double ancho, double alto) {
    p.drawImage(QRectF(QPointF(tw(x), tw(y)), QPointF(tw(x + ancho), tw(y + alto))).normalized(), img);
  }
  // A paragraph from (x, y), lines `paso` apart, broken at the last space
  // that leaves the line narrower than `ancho` and justified by spaces
  // added from the left, the last line as it is; the y of its last line.
  double parrafo(double x, double y, double ancho, const QString& t, double paso) {
    double corriente = y - paso;
    const qsizetype n = t.size();
    const double espacio = actual->ancho(u" ");
    qsizetype p0 = 0;
    while (p0 < n) {
      corriente += paso;
      QString linea;
      bool justificar = false;
      double w = 0;
      qsizetype ultimoEspacio = -1, i = p0;
      double wEspacio = 0;
      for (; i < n; ++i) {
        const QChar c = t[i];
        w += actual->ancho(QStringView(&c, 1));
        const bool esEspacio = c == u' ', ultimo = i == n - 1;
        if (!esEspacio && !ultimo) continue;
        if (w / kTwipsMm < ancho) {
          if (esEspacio && !ultimo) {
            ultimoEspacio = i;
            wEspacio = w;
            continue;
          }
          linea = t.mid(p0, i - p0 + 1);
          p0 = i + 1;
          break;
        }
        if (ultimoEspacio >= 0) {
          const qsizetype fin = esEspacio ? ultimoEspacio + 1 : ultimoEspacio;
          linea = t.mid(p0, fin - p0);
          w = esEspacio ? wEspacio : wEspacio - espacio;
          justificar = true;
          p0 = ultimoEspacio + 1;
          break;
        }
        // A word wider than the line: the word alone.
        linea = t.mid(p0, i - p0 + (esEspacio ? 0 : 1));
        p0 = i + 1;
        break;
      }
      if (justificar && linea.contains(u' ')) {
        qsizetype inicio = 0;
        while ((w / kTwipsMm) < ancho) {
          qsizetype e = linea.indexOf(u' ', inicio);
          if (e < 0) e = linea.indexOf(u' ');
          linea.insert(e + 1, u' ');
          inicio = e + 2;
          w += espacio;
        }
      }
      texto(x, y, linea);
      y += paso;
    }
    return corriente;
  }
  // A text right-aligned in a cell `ancho` wide from x.
  void alDerecha(double x, double y, int ancho, const QString& t) {
    const double d = ancho - actual->ancho(t) / kTwipsMm;
    texto(x + d, y, t);
  }
  void terminar() { p.end(); }

 private:
  void lapiz(bool deLinea) {
    if (lapizDeLinea == deLinea) return;
    p.setPen(deLinea ? pluma : QPen(Qt::black));
    lapizDeLinea = deLinea;
  }
  QPdfWriter pdf;
  QPainter p;
  QPen pluma{Qt::black, 1440.0 / 600.0};
  std::optional<bool> lapizDeLinea;
  FuenteHoja* actual = nullptr;
  FuenteHoja* fuenteEnPintor = nullptr;
  bool empezada = false;
};

// A member's loft in the main database.
struct Palomar {
  std::string localidadP, calleP, numP, localidad, calle, num;
};

// A member of a club as both the summary and his sheets print him.
struct SocioHoja {
  std::int64_t id = 0, palomas = 0;
  std::string codigo, nombre, apellidos, nif, licencia;
  const Palomar* palomar = nullptr;
};

std::string recortado(std::string_view t) {
  const auto a = t.find_first_not_of(' ');
  if (a == std::string_view::npos) return {};
  return std::string(t.substr(a, t.find_last_not_of(' ') - a + 1));
}
QString qs(std::string_view t) { return QString::fromUtf8(t.data(), qsizetype(t.size())); }

void BM_Hojas(benchmark::State& estado) {
  preparar(static_cast<int>(estado.range(0)));
  const QString ruta = QDir(datos->carpeta.path()).filePath(QStringLiteral("hojas.pdf"));
  for (auto _ : estado) {
    const Conexion censo(web::abrirBDCenso(datos->carpeta.path()));
    sqlite3* hc = manejadorSqlite(censo);
    sqlite3* hp = manejadorSqlite(datos->principal->db);
    Cruda clubes(hc, "SELECT idPasarelaClub, Codigo, Nombre FROM club WHERE NOT (idPasarelaClub IS NULL) "
                     "AND idPasarelaClub <> 0 ORDER BY Codigo");
    Cruda socios(hc, "SELECT s.idSocio, COUNT(p.idPaloma), s.Codigo, s.Nombre, s.Apellidos, s.NIF, s.Licencia "
                     "FROM vuv_contsocios s JOIN vuv_contpalomas p ON p.idSocio = s.idSocio "
                     "WHERE s.idDireccion = ? AND p.Estado = 1 AND COALESCE(p.repetido, 0) = 0 AND p.idSocio <> 0 "
                     "AND p.anio IS NOT NULL AND s.LicenciaNacional <> 0 GROUP BY s.idSocio ORDER BY s.idSocio");
    Cruda palomas(hc, "SELECT idSocio, NumeroAnillaFormateado, anio, Sexo, Color FROM vuv_contpalomas "
                      "WHERE idDireccion = ? ORDER BY idSocio, NumeroAnillaFormateado, anio");
    Cruda localidadClub(hp, "SELECT Localidad FROM Club WHERE Codigo = ?");
    Cruda palomares(hp, "SELECT Codigo, LocalidadP, CalleP, NumP, Localidad, Calle, Num FROM Socio WHERE Club = ?");
    PaginasHoja hoja(ruta);
    FuenteHoja f7(7, false), f8(8, false), f9(9, false), f9n(9, true), f10(10, false), f10n(10, true), f14n(14, true);
    const QString titulo = QStringLiteral("ZAZO VIDODARUZA DUVIVUZEVOZ AZEROZOR ");
    const QString fecha = QStringLiteral("Santa Cruz de Corvanta 04 de mayo de 2014");
    std::vector<SocioHoja> delClub;
    std::map<std::string, QGlyphRun, std::less<>> iniciales, colores;
    std::map<std::int64_t, QGlyphRun> anios;
    while (sqlite3_step(clubes.s) == SQLITE_ROW) {
      const std::int64_t idClub = sqlite3_column_int64(clubes.s, 0);
      const std::string codigoClub = recortado(vindaro::bench::textoEn(clubes.s, 1));
      const QString nombreClub = qs(vindaro::bench::textoEn(clubes.s, 2));
      delClub.clear();
      // The club's lofts, read at once, by member.
      std::unordered_map<std::string, Palomar> palomaresClub;
      palomares.texto(1, codigoClub);
      while (sqlite3_step(palomares.s) == SQLITE_ROW) {
        Palomar& l = palomaresClub[std::string(vindaro::bench::textoEn(palomares.s, 0))];
        l.localidadP = vindaro::bench::textoEn(palomares.s, 1);
        l.calleP = vindaro::bench::textoEn(palomares.s, 2);
        l.numP = vindaro::bench::textoEn(palomares.s, 3);
        l.localidad = vindaro::bench::textoEn(palomares.s, 4);
        l.calle = vindaro::bench::textoEn(palomares.s, 5);
        l.num = vindaro::bench::textoEn(palomares.s, 6);
      }
      sqlite3_reset(palomares.s);
      std::int64_t total = 0;
      sqlite3_bind_int64(socios.s, 1, idClub);
      while (sqlite3_step(socios.s) == SQLITE_ROW) {
        SocioHoja s;
        s.id = sqlite3_column_int64(socios.s, 0);
        s.palomas = sqlite3_column_int64(socios.s, 1);
        s.codigo = recortado(vindaro::bench::textoEn(socios.s, 2));
        s.nombre = recortado(vindaro::bench::textoEn(socios.s, 3));
        s.apellidos = recortado(vindaro::bench::textoEn(socios.s, 4));
        s.nif = vindaro::bench::textoEn(socios.s, 5);
        s.licencia = vindaro::bench::textoEn(socios.s, 6);
        if (const auto l = palomaresClub.find(s.codigo); l != palomaresClub.end()) s.palomar = &l->second;
        total += s.palomas;
        delClub.push_back(std::move(s));
      }
      sqlite3_reset(socios.s);
      if (delClub.empty()) continue;
      localidadClub.texto(1, codigoClub);
      const QString localidadDelClub = sqlite3_step(localidadClub.s) == SQLITE_ROW
                                           ? qs(recortado(vindaro::bench::textoEn(localidadClub.s, 0)))
                                           : QString();
      sqlite3_reset(localidadClub.s);

      // The club's summary.
      int pagina = 1, arriba = 65;
      const auto marco = [&] {
        hoja.nuevaPagina();
        const int L = 15, R = 190, T = arriba, B = 250, c1 = 55, c2 = 110, c3 = 162, c4 = 175;
        hoja.fuente(f8);
        hoja.fijo(180, 15, QStringLiteral("V.U.Z. Mod 4"));
        hoja.imagen(emblema, L, 20, 15, 15);
        hoja.fuente(f14n);
        hoja.fijo(L + 16, 20, titulo);
        hoja.fuente(f10);
        hoja.fijo(L + 50, 30, QStringLiteral("Año: 2014"));
        hoja.fuente(f7);
        hoja.texto(R - 10, 20, QStringLiteral("Página:") + QString::number(pagina));
        hoja.recuadro(L, T, R, B);
        hoja.linea(L, T + 15, R, T + 15);
        hoja.fuente(f8);
        hoja.fijo(L + 1, T + 4, QStringLiteral("Población en que está"));
        hoja.fijo(L + 3, T + 8, QStringLiteral("situado el palomar"));
        hoja.linea(c1, T, c1, B);
        hoja.fijo(c1 + 3, T + 4, QStringLiteral("NOMBRE Y APELLIDOS DEL SOCIO"));
        hoja.linea(c2, T, c2, B);
        hoja.fijo(c2 + 1, T + 4, QStringLiteral("Calle plaza o lugar del palomar"));
        hoja.linea(c3, T, c3, B);
        hoja.fijo(c3 + 1, T + 4, QStringLiteral("Número"));
        hoja.fijo(c3 + 1, T + 8, QStringLiteral("Licencia"));
        hoja.linea(c4, T, c4, B);
        hoja.fijo(c4 + 2, T + 4, QStringLiteral("TOTAL"));
        hoja.fijo(c4, T + 8, QStringLiteral("de palomas"));
      };
      marco();
      hoja.fuente(f10);
      double y = 38;
      for (const QString& t :
           {QStringLiteral("Resumen del censo de palomas mensajeras propiedad particular del ") + nombreClub +
                QStringLiteral(" según las declaraciones presentadas por los socios en el impreso oficial de la "
                               "Z.I.V.E."),
            QStringLiteral("y que comprende ") + QString::number(delClub.size()) + QStringLiteral(" palomares ."),
            QStringLiteral("Con un total de  ") + QString::number(total) + QStringLiteral(" palomas .")})
        y = hoja.parrafo(15, y, 170, t, 5) + 5;
      hoja.fuente(f7);
      const int L = 15, R = 190, B = 250;
      int filaY = arriba + 16;
      std::int64_t suma = 0;
      for (const SocioHoja& s : delClub) {
        QString localidad = localidadDelClub;
        if (s.palomar) {
          if (const auto a = recortado(s.palomar->localidadP); !a.empty()) localidad = qs(a);
          else if (const auto b = recortado(s.palomar->localidad); !b.empty()) localidad = qs(b);
        }
        int fondo = std::max(filaY, int(hoja.parrafo(L + 1, filaY, 38, localidad, 3)));
        if (s.palomar) {
          std::string calle;
          for (const auto& [c, n] : {std::pair{&s.palomar->calleP, &s.palomar->numP},
                                     std::pair{&s.palomar->calle, &s.palomar->num}}) {
            calle = recortado(*c);
            if (calle.empty()) continue;
            if (!recortado(*n).empty()) calle += " Nº " + *n;
            break;
          }
          if (!recortado(calle).empty()) fondo = std::max(fondo, int(hoja.parrafo(L + 96, filaY, 50, qs(calle), 3)));
        }
        std::string nombre = s.nombre;
        if (!s.apellidos.empty()) nombre = nombre.empty() ? s.apellidos : nombre + ' ' + s.apellidos;
        fondo = std::max(fondo, int(hoja.parrafo(L + 41, filaY, 53, qs(nombre), 3)));
        hoja.alDerecha(159, filaY, 13, qs(recortado(s.licencia)));
        hoja.alDerecha(171, filaY, 13, QString::number(s.palomas));
        hoja.linea(L, fondo + 3, R, fondo + 3);
        suma += s.palomas;
        filaY = fondo + 5;
        if (filaY >= B - 8) {
          hoja.fijo(115, B - 5, QStringLiteral("Suma y Sigue "));
          hoja.alDerecha(171, B - 5, 13, QString::number(suma));
          ++pagina;
          arriba = 50;
          filaY = 66;
          marco();
          hoja.fuente(f7);
        }
      }
      for (int yl = filaY + 3; yl < B - 10; yl += 5) hoja.linea(L, yl, R, yl);
      hoja.fuente(f8);
      hoja.fijo(115, B - 5, QStringLiteral("Suma Total "));
      hoja.texto(178, B - 5, QString::number(suma));
      hoja.fuente(f7);
      hoja.fijo(L + 20, B + 4, QStringLiteral("Sello"));
      hoja.fijo(L + 18, B + 6, QStringLiteral("del Club"));
      hoja.fuente(f8);
      hoja.fijo(115, B + 4, fecha);
      hoja.fijo(120, B + 8, QStringLiteral("El Presidente del Club"));
      hoja.fuente(f7);
      hoja.fijo(L, B + 25, QStringLiteral("NOTA: Llenar un ejemplar para cada uno de los"));
      hoja.fijo(L + 5, B + 28, QStringLiteral("juegos de censos a entregar."));

      // Each member's declaration sheets with his pigeons.
      sqlite3_bind_int64(palomas.s, 1, idClub);
      bool hay = sqlite3_step(palomas.s) == SQLITE_ROW;
      for (const SocioHoja& s : delClub) {
        std::string d = "   Declaración que presenta el socio D. " + s.nombre + ' ' + s.apellidos + " D.N.I.: " + s.nif +
                        " y con licencia nº " + s.licencia + " perteneciente al " + nombreClub.toStdString();
        if (s.palomar) {
          d += " de las palomas de su propiedad existentes en su palomar, sito en " + s.palomar->localidadP +
               ", Calle " + recortado(s.palomar->calleP) + ' ';
          if (!s.palomar->numP.empty()) d += " núm " + s.palomar->numP;
          d += '.';
        }
        const QString declaracion = qs(d);
        const int Ld = 25, Rd = 185, T = 75, Bd = 255, X2 = 105, xCuenta = 171;
        int numHoja = 1;
        const auto cabecera = [&] {
          hoja.nuevaPagina();
          hoja.fuente(f10n);
          hoja.fijo(120, 25, QStringLiteral("HOJA NUM."));
          hoja.texto(165, 25, QString::number(numHoja));
          hoja.linea(120, 30, Rd, 30);
          hoja.imagen(emblema, Ld, 25, 15, 15);
          hoja.fuente(f9n);
          hoja.fijo(Ld + 16, 35, titulo);
          hoja.fijo(115, 35, QStringLiteral("Censo de palomas mensajeras del año : 2014"));
          hoja.linea(Ld + 16, 40, Rd, 40);
          hoja.fuente(f10);
          hoja.parrafo(25, 45, 155, declaracion, 5);
          hoja.recuadro(Ld, T, Rd, Bd);
          for (const int X : {Ld, X2}) {
            hoja.linea(X + 45, T, X + 45, Bd);
            hoja.linea(X + 50, T, X + 50, Bd);
          }
          hoja.linea(Ld + 80, T, Ld + 80, Bd);
          hoja.fuente(f9);
          hoja.linea(Ld, T + 12, Rd, T + 12);
          for (const int X : {Ld, X2}) {
            hoja.fijo(X + 5, T + 2, QStringLiteral("DETALLE DE LA ANILLA"));
            hoja.linea(X, T + 7, X + 45, T + 7);
            hoja.linea(X + 15, T + 7, X + 15, Bd);
            hoja.fijo(X + 2, T + 8, QStringLiteral("Iniciales"));
            if (X == Ld) {
              hoja.linea(X + 30, T + 7, X + 30, Bd - 5);
            } else {
              hoja.linea(X + 30, T + 7, X + 30, T + 15);
              hoja.linea(X + 30, T + 19, X + 30, Bd - 5);
            }
            hoja.fijo(X + 18, T + 8, QStringLiteral("Número"));
            hoja.fijo(X + 34, T + 8, QStringLiteral("Año"));
            hoja.fijo(X + 46, T, QStringLiteral("S"));
            hoja.fijo(X + 46, T + 3, QStringLiteral("E"));
            hoja.fijo(X + 46, T + 6, QStringLiteral("X"));
            hoja.fijo(X + 46, T + 9, QStringLiteral("O"));
            hoja.fijo(X + 54, T + 2, QStringLiteral("COLOR"));
          }
          for (int i = 0; i <= 32; ++i) hoja.linea(Ld, T + 20 + 5 * i, Rd, T + 20 + 5 * i);
          hoja.fuente(f10);
          hoja.fijo(Ld, Bd + 5, fecha);
          hoja.fijo(Ld + 5, Bd + 10, QStringLiteral("Firma de propietario"));
          hoja.fuente(f9);
        };
        cabecera();
        while (hay && sqlite3_column_int64(palomas.s, 0) < s.id) hay = sqlite3_step(palomas.s) == SQLITE_ROW;
        int columna = 1, X = Ld, yp = T + 20, enColumna = 0, cuenta = 0;
        for (; hay && sqlite3_column_int64(palomas.s, 0) == s.id; hay = sqlite3_step(palomas.s) == SQLITE_ROW) {
          std::string_view anilla = vindaro::bench::textoEn(palomas.s, 1);
          while (!anilla.empty() && anilla.front() == ' ') anilla.remove_prefix(1);
          while (!anilla.empty() && anilla.back() == ' ') anilla.remove_suffix(1);
          std::size_t k = 0;
          while (k < anilla.size() && (anilla[k] < '0' || anilla[k] > '9')) ++k;
          const std::string_view letras = anilla.substr(0, k), color = vindaro::bench::textoEn(palomas.s, 4);
          auto i = iniciales.find(letras);
          if (i == iniciales.end()) i = iniciales.emplace(std::string(letras), f9.corrida(qs(letras))).first;
          hoja.fijo(X + 1, yp, i->second);
          hoja.texto(X + 16, yp, qs(anilla.substr(k)));
          const std::int64_t anio = sqlite3_column_int64(palomas.s, 2);
          auto a = anios.find(anio);
          if (a == anios.end()) a = anios.emplace(anio, f9.corrida(QString::number(anio))).first;
          hoja.fijo(X + 32, yp, a->second);
          const bool macho = sqlite3_column_type(palomas.s, 3) != SQLITE_NULL && sqlite3_column_int64(palomas.s, 3) == 0;
          hoja.fijo(X + 47, yp, macho ? QStringLiteral("M") : QStringLiteral("H"));
          auto c = colores.find(color);
          if (c == colores.end()) c = colores.emplace(std::string(color), f9.corrida(qs(color))).first;
          hoja.fijo(X + 52, yp, c->second);
          yp += 5;
          ++cuenta;
          if (++enColumna < 31) continue;
          if (columna == 1) {
            hoja.fijo(Ld + 16, yp, QStringLiteral("Suma y Sigue ...."));
            hoja.texto(Ld + 52, yp, QString::number(cuenta));
            hoja.fijo(X2 + 16, T + 15, QStringLiteral("Suma y Sigue ...."));
            hoja.texto(xCuenta, T + 15, QString::number(cuenta));
            columna = 2;
            X = X2;
          } else {
            hoja.fijo(X2 + 16, yp, QStringLiteral("Suma y Sigue ...."));
            hoja.texto(xCuenta, yp, QString::number(cuenta));
            ++numHoja;
            columna = 1;
            X = Ld;
            cabecera();
          }
          yp = T + 20;
          enColumna = 0;
        }
        hoja.fijo(X2 + 16, Bd - 5, QStringLiteral("Suma Total ...."));
        hoja.texto(xCuenta, Bd - 5, QString::number(cuenta));
      }
      sqlite3_reset(palomas.s);
    }
    sqlite3_reset(clubes.s);
    hoja.terminar();
  }
  estado.counters["palomas"] = double(estado.range(0));
}

// The program's run: the plan, then every page of it in one PDF job.
void BM_Ambos(benchmark::State& estado) {
  preparar(static_cast<int>(estado.range(0)));
  const web::PeticionImpresionCensos peticion{{}, {}, 2014, true, web::ListadoCenso::Ambos,
                                              QStringLiteral("04/05/2014")};
  double pico = 0, paginas = 0;
  for (auto _ : estado) {
    const double antes = vindaro::bench::memoriaMB("VmRSS:");
    vindaro::bench::reiniciarPico();
    web::PlanImpresionCensos plan;
    {
      const Conexion censo(web::abrirBDCenso(datos->carpeta.path()));
      auto r = web::planificarImpresionCensos(censo, peticion);
      if (auto* m = std::get_if<Mensaje>(&r)) {
        estado.SkipWithError(m->texto.toStdString().c_str());
        break;
      }
      plan = std::get<web::PlanImpresionCensos>(std::move(r));
    }
    Impresora imp(datos->carpeta.path());
    imp.fijarSalidaPdf(QStringLiteral("censo"));
    imp.fijarProgreso([&](int pagina) {
      paginas = pagina;
      return true;
    });
    const web::ImpresoCenso impreso{datos->principal->db, 2014, true, plan.fecha, EmblemasHoja{emblema, emblema, {}}};
    if (const auto error = web::imprimirPlanCensos(imp, datos->carpeta.path(), impreso, plan, {})) {
      estado.SkipWithError(error->texto.toStdString().c_str());
      break;
    }
    pico = std::max(pico, vindaro::bench::memoriaMB("VmHWM:") - antes);
    // The run's PDF is kept for the check of the sheets' floor.
    const QString guardado = QDir(datos->carpeta.path()).filePath(QStringLiteral("ejecucion.pdf"));
    QFile::remove(guardado);
    QFile::rename(imp.rutaPdf(), guardado);
  }
  estado.counters["pico_MB"] = pico;
  estado.counters["paginas"] = paginas;
}

std::string nombre(const char* bm, int n) { return std::string(bm) + "/" + std::to_string(n) + "/iterations:1"; }

// The text of a PDF as pdftotext lays it out; empty when it cannot be read.
QByteArray textoPdf(const QString& ruta) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), ruta, QStringLiteral("-")});
  if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) return {};
  return p.readAllStandardOutput();
}

// Whether the sheets' floor wrote the run's text, at every size up to
// 20,000 both ran in this round: the same pages, lines and positions as pdftotext lays
// them out. False when they differ or cannot be read.
bool comprobarSuelo() {
  bool bien = true;
  for (const auto& [n, d] : porTamano) {
    // Reading a PDF of 200,000 pigeons back takes longer than the round.
    if (n > 20000) continue;
    const QDir c(d->carpeta.path());
    const QString suelo = c.filePath(QStringLiteral("hojas.pdf")), ruta = c.filePath(QStringLiteral("ejecucion.pdf"));
    if (!QFile::exists(suelo) || !QFile::exists(ruta)) continue;
    const QByteArray a = textoPdf(suelo), b = textoPdf(ruta);
    const bool igual = !a.isEmpty() && a == b;
    std::printf("Comprobación a %d palomas: el suelo de las hojas escribe el texto de la ejecución (pdftotext -layout, "
                "%lld bytes): %s\n",
                n, static_cast<long long>(b.size()), igual ? "sí" : "NO");
    if (!igual) {
      // The first line that differs, as each wrote it.
      const QList<QByteArray> la = a.split('\n'), lb = b.split('\n');
      for (qsizetype i = 0; i < std::max(la.size(), lb.size()); ++i)
        if (la.value(i) != lb.value(i)) {
          std::printf("Línea %lld:\n  suelo:     %s\n  ejecución: %s\n", static_cast<long long>(i + 1),
                      la.value(i).constData(), lb.value(i).constData());
          break;
        }
    }
    bien = bien && igual;
    QFile::remove(suelo);
    QFile::remove(ruta);
  }
  return bien;
}

// One round's verdict: each size's ratios to the sheets' floor (and, beside
// them, to the one line a pigeon) and memory, then each growth.
void veredicto(int ronda, const bench::Informe& informe) {
  constexpr double kMaximo = 2, kMaximoCrecimiento = 1.2;
  std::printf("Ronda %d\n", ronda);
  for (const int n : kTamanos) {
    const double hc = informe.cpu(nombre("BM_Hojas", n)), hr = informe.tiempo(nombre("BM_Hojas", n));
    const double sc = informe.cpu(nombre("BM_Suelo", n)), sr = informe.tiempo(nombre("BM_Suelo", n));
    const double rc = informe.cpu(nombre("BM_Ambos", n)), rr = informe.tiempo(nombre("BM_Ambos", n));
    if (hc <= 0 || sc <= 0 || rc <= 0) continue;
    std::printf("%d palomas, \"Ambos\" nacional (%.0f páginas): %.1f ms de CPU (%.1f ms reales), suelo de las hojas "
                "%.1f ms de CPU (%.1f ms reales); cociente de CPU %.2f, real %.2f (máximo %g): %s; memoria máxima "
                "%.1f MB; suelo de una línea por paloma %.1f ms de CPU (%.1f ms reales), cociente de CPU %.2f, "
                "real %.2f\n",
                n, informe.contador(nombre("BM_Ambos", n) + ".paginas"), rc, rr, hc, hr, rc / hc, rr / hr, kMaximo,
                bench::cumple(rc / hc <= kMaximo && rr / hr <= kMaximo),
                informe.contador(nombre("BM_Ambos", n) + ".pico_MB"), sc, sr, rc / sc, rr / sr);
  }
  for (std::size_t i = 0; i + 1 < std::size(kTamanos); ++i) {
    const int a = kTamanos[i], b = kTamanos[i + 1];
    for (const bool cpu : {true, false}) {
      auto t = [&](const char* bm, int n) { return cpu ? informe.cpu(nombre(bm, n)) : informe.tiempo(nombre(bm, n)); };
      const double r1 = t("BM_Ambos", a), r2 = t("BM_Ambos", b), h1 = t("BM_Hojas", a), h2 = t("BM_Hojas", b);
      const double s1 = t("BM_Suelo", a), s2 = t("BM_Suelo", b);
      if (r1 <= 0 || r2 <= 0 || h1 <= 0 || h2 <= 0 || s1 <= 0 || s2 <= 0) continue;
      std::printf("Crecimiento %s de %d a %d palomas: %.1f veces, suelo de las hojas %.1f veces (máximo %.1f): %s; "
                  "suelo de una línea %.1f veces\n",
                  cpu ? "de CPU" : "real", a, b, r2 / r1, h2 / h1, kMaximoCrecimiento * h2 / h1,
                  bench::cumple(r2 / r1 <= kMaximoCrecimiento * h2 / h1), s2 / s1);
    }
  }
}

}  // namespace

// Each size's floor and path in a row, so that the files are made once per size.
BENCHMARK(BM_Suelo)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(2000);
BENCHMARK(BM_Hojas)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(2000);
BENCHMARK(BM_Ambos)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(2000);
BENCHMARK(BM_Suelo)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(20000);
BENCHMARK(BM_Hojas)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(20000);
BENCHMARK(BM_Ambos)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(20000);
BENCHMARK(BM_Suelo)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(200000);
BENCHMARK(BM_Hojas)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(200000);
BENCHMARK(BM_Ambos)->Unit(benchmark::kMillisecond)->Iterations(1)->Arg(200000);

int main(int argc, char** argv) {
  // The process's memory as the program's start leaves it.
  configurarMemoria();
  prepararMemoria();
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  const int rondas = vindaro::bench::leerRondas(argc, argv);
  bool correcto = true;
  benchmark::Initialize(&argc, argv);
  // A small emblem, as the working folder's pictures are.
  emblema = QImage(64, 64, QImage::Format_RGB32);
  emblema.fill(Qt::darkBlue);
  for (int ronda = 1; ronda <= rondas; ++ronda) {
    bench::Informe informe;
    benchmark::RunSpecifiedBenchmarks(&informe);
    veredicto(ronda, informe);
    if (ronda == 1 && !comprobarSuelo()) correcto = false;
  }
  benchmark::Shutdown();
  porTamano.clear();
  return correcto ? 0 : 1;
}
