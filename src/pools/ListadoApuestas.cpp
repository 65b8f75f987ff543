/*
 * Prints the two listings of a settled pool onto an Impresora: a one-page summary built from the
 * per-tier figures that resumirApuestas reads, and a paginated detail that walks the
 * classification rows and adds each row's prize cells. Both first call prepararPagina, since every
 * position is in character cells, and then print the race header from cabecera and bloque through
 * ImprimirCabeceraConcurso. Tier columns are placed by their right edge through ajustadoHasta. The
 * detail redraws its headings, frame and page number on each new page, and it stops when the
 * printer reports cancellation after a page break.
 */
#include "pools/ListadoApuestas.h"

#include "app/comun/Formato.h"
#include "app/impresion/Impresion.h"
#include "app/reglas/Validaciones.h"

#include <functional>
#include <optional>

namespace vindaro::apuestas {

namespace {

using resultados::FilaResultado;

constexpr int kFilaTitulos = 8;
// The detail breaks the page when y reaches this value, and y starts at kFilaTitulos + 1. So y
// runs from 9 to 43, which gives 35 rows a page printed on rows 10 to 44, with the bottom rule at
// 45 and the page number at 46.
constexpr int kUltimaFila = 44;
constexpr int kDerecha = 128;

// A text fitted into the `ancho` columns that end at `fin`, right-aligned.
void ajustadoHasta(Impresora& imp, QString texto, int ancho, int fin, double y) {
  // The row is set first because the call below takes only the x. That x is fin - ancho, so fin 54
  // with ancho 15 fits the text into columns 39 to 54.
  imp.fijarY(y);
  Impresion::ImprimirTextoAjustado(imp, texto, ancho, 1, float(fin - ancho));
}

// Must run before anything is printed, since every later x and y is read as a character cell of
// the landscape page.
void prepararPagina(Impresora& imp) {
  imp.fijarNegrita(false);
  imp.fijarOrientacion(Impresora::Orientacion::Horizontal);
  imp.fijarEscala(Impresora::Escala::Caracteres);
  imp.fijarFuente(QStringLiteral("Times New Roman"));
  imp.fijarTamanoFuente(8);
  imp.fijarTamanoFuente(10);
}

// Dereferences d.clasificacion, so the caller must set it.
resultados::DatosListado cabecera(const DatosListadoApuestas& d) {
  resultados::DatosListado c;
  c.titulo = d.titulo;
  c.fecha = d.clasificacion->fecha;
  c.numero = d.clasificacion->numero;
  c.modo = d.clasificacion->modo;
  c.zona = d.zona;
  return c;
}

// The stored percentage and multiplier are integers scaled by kUnidad, and this turns them into
// plain doubles for the header block.
resultados::BloqueApuestas bloque(const FigurasApuestas& f) {
  return {double(f.porcentaje) / double(kUnidad), double(f.multiplicativo) / double(kUnidad)};
}


}  // namespace

// The tier is 1-based: tier 1 reads importes[0]. It must lie between 1 and the tier count.
QString tituloTramo(const FigurasApuestas& f, int tramo) {
  return textoDinero(f.importes[static_cast<size_t>(tramo - 1)]);
}

void ImprimirResumenApuestas(Impresora& imp, const QSqlDatabase& db, const DatosListadoApuestas& d) {
  const resultados::Clasificacion& c = *d.clasificacion;
  const Liquidacion& l = *d.liquidacion;
  const FigurasApuestas& g = l.figuras;
  // Both pointers in d must be set. This query reads the database once, and every row below prints
  // from its result.
  const ResumenApuestas s = resumirApuestas(db, c, l);

  prepararPagina(imp);
  resultados::ImprimirCabeceraConcurso(imp, db, cabecera(d), bloque(g));

  // The title box spans columns 21 to 105, so 63 is its middle, and both titles are centred on it.
  Impresion::ImprimirRecuadro(imp, 21, 8, 105, 14);
  const QString titulo = QStringLiteral("R E S U M E N   D E   P U L");
  imp.imprimirEn(63 - imp.anchoTexto(titulo) / 2, 10, titulo);
  const QString subtitulo =
      c.modo == resultados::ModoResultado::Serie ? QStringLiteral("SERIES SENCILLA") : QStringLiteral("GENERAL SENCILLA");
  imp.imprimirEn(63 - imp.anchoTexto(subtitulo) / 2, 12, subtitulo);
  imp.imprimirEn(22, 15,
             QStringLiteral("Tipo de Apuesta ........: ") + textoDinero(g.porcentaje, QStringLiteral("0")) +
                 QStringLiteral(" % = x ") + textoDinero(g.multiplicativo));

  // In the summary, tier i ends at 47 + 7i, so tier 1 ends at 54, inside the ruled cell 48 to 55.
  // The total ends at 104, inside 97 to 105.
  const auto finTramo = [](int i) { return 47 + 7 * i; };
  constexpr int kFinTotal = 104;
  for (int i = 1; i <= g.tramos; ++i) ajustadoHasta(imp, tituloTramo(g, i), 15, finTramo(i), 17);
  // TOTAL is headed only when at least one tier exists.
  if (g.tramos > 0) ajustadoHasta(imp, QStringLiteral("TOTAL"), 15, kFinTotal, 17);
  imp.linea(21, 18.5, 105, 18.5);

  // One body row: its label, a cell per tier with stakes, and its total.
  const auto fila = [&](int y, const QString& etiqueta, const std::function<QString(size_t)>& celda,
                        std::optional<Importe> total) {
    imp.imprimirEn(22, y, etiqueta);
    // A tier on which no pigeon was staked stays blank in every body row, its heading included.
    for (int i = 1; i <= g.tramos; ++i)
      if (s.palomas[static_cast<size_t>(i - 1)] != 0) ajustadoHasta(imp, celda(size_t(i - 1)), 15, finTramo(i), y);
    if (total) ajustadoHasta(imp, textoDinero(*total, QStringLiteral("#,0.00")), 15, kFinTotal, y);
    // Each row is ruled underneath except the last one (row 31), whose bottom is the box edge at
    // 33.
    if (y < 31) imp.linea(21, y + 1.5, 105, y + 1.5);
  };
  // Adds the first g.tramos entries. With sinDevueltas set, it skips refunded tiers: for example,
  // aRepartir {10, 20, 30} with tier 2 refunded totals 40.
  const auto suma = [&](const std::array<Importe, kMaxTramos>& v, bool sinDevueltas) {
    Importe t = 0;
    for (size_t i = 0; i < size_t(g.tramos); ++i)
      if (!sinDevueltas || !s.devuelta[i]) t += v[i];
    return t;
  };
  // The first two rows are counts and get no total.
  fila(19, QStringLiteral("Nº de Palomas por Apuesta"), [&](size_t i) { return QString::number(s.palomas[i]); },
       std::nullopt);
  fila(21, QStringLiteral("Nº de Palomas que Ganan"), [&](size_t i) { return textoDinero(s.ganan[i]); }, std::nullopt);
  fila(23, QStringLiteral("Recaudado"), [&](size_t i) { return textoDinero(s.recaudado[i]); }, suma(s.recaudado, false));
  fila(25, textoDinero(s.porcentajeOrganizacion) + QStringLiteral("% para la Organización."),
       [&](size_t i) { return textoDinero(s.organizacion[i]); }, suma(s.organizacion, true));
  fila(27, QStringLiteral("Total a Repartir"), [&](size_t i) { return textoDinero(s.aRepartir[i]); },
       suma(s.aRepartir, true));
  fila(29, QStringLiteral("Total Repartido"), [&](size_t i) { return textoDinero(s.repartido[i]); },
       suma(s.repartido, false));
  fila(31, QStringLiteral("Total a Devolver"), [&](size_t i) { return textoDinero(s.aDevolver[i]); },
       suma(s.aDevolver, false));

  // These rules are drawn at every column position, whatever the tier count.
  for (int x : {48, 55, 62, 69, 76, 83, 90, 97}) imp.linea(x, 16, x, 33);
  Impresion::ImprimirRecuadro(imp, 21, 16, 105, 33);
  imp.imprimirEn(22, 34,
             QStringLiteral("* La Organización procederá a la devolución, en caso de no cubrir el mínimo de Palomas "
                            "por PUL (") +
                 textoImporte(g.minimo) + QStringLiteral("). "));
}

// Uses the results listing's page count, so that count and this detail's 35 rows a page must
// agree.
int paginasDetalleApuestas(std::size_t filas) { return resultados::paginasListado(filas); }

void ImprimirDetalleApuestas(Impresora& imp, const QSqlDatabase& db, const DatosListadoApuestas& d) {
  const resultados::Clasificacion& c = *d.clasificacion;
  const Liquidacion& l = *d.liquidacion;
  const FigurasApuestas& g = l.figuras;
  // Format 0 is used unless the ring number is to be hidden, and it is then passed to
  // anillaParaListado.
  const int formato = d.ocultarAnilla ? formatoAnilla(db) : 0;
  const resultados::DatosListado datosCabecera = cabecera(d);
  resultados::NombresSocios nombres(db, 32);
  // In the detail, the tiers are 5 columns wide: tier 1 ends at 91 (ruled 87 to 92), tier i at 91
  // + 5(i - 1), and the total at 127.
  const auto finTramo = [](int i) { return 91 + 5 * (i - 1); };
  constexpr int kFinTotal = 127;

  prepararPagina(imp);
  int pagina = 1;
  // Reads pagina by reference, so the counter must be increased before each call.
  const auto empezarPagina = [&] {
    imp.fijarTamanoFuente(10);
    resultados::ImprimirCabeceraConcurso(imp, db, datosCabecera, bloque(g));
    // The column headings, ruled at their line and the next.
    imp.fijarTamanoFuente(7);
    static const struct {
      int x;
      const char* texto;
    } kTitulos[] = {
        {1, "Clas"},       {5, "Club"},   {9, "Socio"},     {12, "NºAnilla"}, {23, "Nombre y Apellidos"},
        {47, "NP"},        {51, "Mo"},    {54, "H.Compro"}, {60, "H.Real"},   {66, "Distan."},
        {72, "Velocidad"}, {78, "Ptos"},  {82, "Coefic."},
    };
    for (const auto& t : kTitulos) imp.imprimirEn(t.x, kFilaTitulos, QString::fromUtf8(t.texto));
    for (int i = 1; i <= g.tramos; ++i) ajustadoHasta(imp, tituloTramo(g, i), 11, finTramo(i), kFilaTitulos);
    // Unlike the summary, the detail heads TOTAL even when there are no tiers.
    ajustadoHasta(imp, QStringLiteral("TOTAL"), 11, kFinTotal, kFilaTitulos);
    imp.linea(1, kFilaTitulos, kDerecha, kFilaTitulos);
    imp.linea(1, kFilaTitulos + 1, kDerecha, kFilaTitulos + 1);
    // The frame and the page number.
    static const double kReglas[] = {1,  4,  8.5, 12, 22, 46, 50,  53,  59,  65,  71,
                                     77, 81, 87,  92, 97, 102, 107, 112, 117, 122, kDerecha};
    for (double x : kReglas) imp.linea(x, kFilaTitulos, x, kUltimaFila + 1);
    imp.linea(1, kUltimaFila + 1, kDerecha, kUltimaFila + 1);
    imp.imprimirEn(123, kUltimaFila + 2, QStringLiteral("Pag. ") + QString::number(pagina));
  };
  empezarPagina();
  int y = kFilaTitulos + 1;
  for (size_t r = 0; r < c.filas.size(); ++r) {
    // The check comes before a row is printed, so a page is opened only when a row is left to fill
    // it.
    if (y == kUltimaFila) {
      imp.nuevaPagina();
      // After a cancel, the function returns at once, with no header printed on the new page.
      if (imp.cancelado()) return;
      ++pagina;
      empezarPagina();
      y = kFilaTitulos + 1;
    }
    const FilaResultado& f = c.filas[r];
    const int linea = y + 1;
    imp.fijarTamanoFuente(7);
    // Pads on the left to n characters, so numbers line up on their right.
    const auto derecha = [](const QString& t, int n) { return t.rightJustified(n, u' '); };
    const struct {
      double x;
      QString texto;
    } celdas[] = {
        {2, derecha(QString::number(f.clas.value_or(0)), 3)},
        {5, f.club},
        {9, f.socio},
        {12, derecha(anillaParaListado(f.anilla, f.anio, formato), 15)},
        {23, nombres.nombre({f.club, f.socio})},
        {47, derecha(QString::number(f.np), 3)},
        {51, f.modalidad},
        {53, derecha(f.hComprobacion, 12)},
        {59, derecha(f.hReal, 12)},
        {65, derecha(f.distancia ? QString::number(*f.distancia) : QString(), 12)},
        {71, derecha(resultados::textoVelocidad(f.velocidad).left(9), 10)},
        {77, f.puntos.value_or(0) != 0 ? derecha(QString::number(*f.puntos), 6) : QString()},
        {81, derecha(resultados::textoCoeficiente(f.coeficiente).left(9), 10)},
    };
    // Blank cells are not printed, such as a missing distance or zero points.
    for (const auto& celda : celdas)
      if (!celda.texto.trimmed().isEmpty()) imp.imprimirEn(celda.x, linea, celda.texto);
    // Settlement rows pair with classification rows by index. A row past the end of l.filas gets
    // no prize cells.
    if (r < l.filas.size()) {
      const PremiosFila& p = l.filas[r];
      for (int i = 1; i <= g.tramos; ++i)
        if (p.celdas[static_cast<size_t>(i - 1)].hay())
          ajustadoHasta(imp, p.celdas[static_cast<size_t>(i - 1)].texto(), 11, finTramo(i), linea);
      if (p.hayCelda()) ajustadoHasta(imp, p.textoTotal(), 11, kFinTotal, linea);
    }
    ++y;
  }
}

}  // namespace vindaro::apuestas
