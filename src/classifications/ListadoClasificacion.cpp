/*
 * Turns a standings result into printed pages. imprimirClasificacion picks the member or the
 * pigeon listing. Each listing resets the printer state, prints the header once and then prints
 * the rows through imprimirFilas. Every printed line starts as a list of (column, text) items,
 * which lineasPorColumnas turns into space-padded text; the columns line up only because the font
 * is monospaced and every line starts at the left margin. Page breaks use the same row step,
 * first-row position and bottom margin that paginasListado counts with.
 */
#include "ListadoClasificacion.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/reglas/Validaciones.h"

#include <cmath>
#include <exception>

namespace vindaro::clasificaciones {

namespace {

// Margins and steps are in millimetres because prepararPagina sets the millimetre scale, while the
// A4 sizes are in twips (1440 to the inch), as the paper size is set.
constexpr double kMargen = 5;         // mm of the sheet outside the printable area, on every side
constexpr double kPasoFila = 4;       // mm between rows
constexpr double kPrimeraFila = 32;   // mm: the first row of page 1
constexpr double kMargenInferior = 20;
constexpr int kA4Ancho = 11906;  // twips
constexpr int kA4Alto = 16838;
const QString kFuente = QStringLiteral("Courier New");

// Where the rows of a page fit: a row at y is printed when y has not
// passed the printable height less 20 mm.
double altoImprimible(const Impresora& imp) { return imp.altoPapel() / 1440.0 * 25.4 - 2 * kMargen; }

// Counts the rows that fit from `primera` down to the bottom limit, the first row included. With a
// 287 mm height, starting at 32 mm gives floor(235/4)+1 = 59 and starting at 0 mm gives
// floor(267/4)+1 = 67. The 1e-9 keeps an exact multiple from being lost to floating-point error.
int filasPorPagina(double alto, double primera) {
  return static_cast<int>(std::floor((alto - kMargenInferior - primera) / kPasoFila + 1e-9)) + 1;
}

// The column rule printed: the lines of one item list from y (mm).
void imprimirColumnas(Impresora& imp, double y, const std::vector<std::pair<int, QString>>& items,
                      double posicion = 0) {
  double linea = y;
  // Blank lines print nothing but still advance by the text height, so an item pushed to a later
  // line keeps its vertical offset.
  for (const QString& t : lineasPorColumnas(items, posicion)) {
    if (!t.trimmed().isEmpty()) {
      imp.fijarX(kMargen);
      imp.fijarY(kMargen + linea);
      imp.imprimir(t);
    }
    linea += imp.altoTexto();
  }
}

// The average character width of the current font, in mm.
double anchoCaracter(const Impresora& imp) { return imp.anchoTexto(QStringLiteral("0000000000")) / 10.0; }

// Every paper and font setting is set here, so nothing from an earlier job on the same printer
// carries over; the header afterwards changes only the size.
void prepararPagina(Impresora& imp) {
  imp.fijarOrientacion(Impresora::Orientacion::Vertical);
  imp.fijarAnchoPapel(kA4Ancho);
  imp.fijarAltoPapel(kA4Alto);
  imp.fijarEscala(Impresora::Escala::Milimetros);
  imp.fijarFuente(kFuente);
  imp.fijarNegrita(false);
  imp.fijarCursiva(false);
  imp.fijarSubrayado(false);
  imp.fijarColorTexto(Qt::black);
  imp.fijarTamanoFuente(10);
}

// The title and filter lines, the column headings and the rule.
void imprimirCabecera(Impresora& imp, const CabeceraListado& c,
                      const std::vector<std::pair<int, QString>>& titulos, int columnaRaya, int raya) {
  imp.fijarTamanoFuente(10);
  // Centres the title in 100 columns: a 20-character title gets column 40.
  imprimirColumnas(imp, 4, {{static_cast<int>(redondearPar((100 - c.titulo.size()) / 2.0)), c.titulo}});
  imprimirColumnas(imp, 12, {{6, QStringLiteral("CAMPEONATO : ") + c.campeonato.trimmed()},
                             {65, QStringLiteral("TIPO CONCURSO : ") + c.tipoConcurso}});
  imprimirColumnas(imp, 16, {{6, QStringLiteral("DESDE EL ") + c.desde + QStringLiteral(" HASTA EL ") + c.hasta},
                             {65, QStringLiteral("MODALIDAD : ") + c.modalidad}});
  imprimirColumnas(imp, 20, {{6, QStringLiteral("PUNTO DE SUELTA : ") + c.puntoSuelta.trimmed()}});
  imp.fijarTamanoFuente(9);
  // The headings start from 10 mm into the line.
  imprimirColumnas(imp, 22, titulos, 10 / anchoCaracter(imp));
  imprimirColumnas(imp, 28, {{columnaRaya, QString(raya, QLatin1Char('_'))}});
}

// A total right-aligned in its field of `ancho` columns from `columna`; a
// longer one is printed whole, ending at the field's end.
std::pair<int, QString> alineadoDerecha(int columna, int ancho, const QString& t) {
  // Example: column 73, width 10 and "35" give column 81, so the text fills columns 81 and 82, the
  // last two of the field 73 to 82.
  return {columna + ancho - static_cast<int>(t.size()), t};
}

// The rows, page after page.
template <class Linea>
void imprimirFilas(Impresora& imp, const Clasificacion& clas, Linea linea) {
  // A row goes on the current page while its y is at most 267 mm (287 less 20). No break follows
  // the last row, so no empty page is started, and a cancelled job stops between rows.
  imp.fijarTamanoFuente(9);
  const double limite = altoImprimible(imp) - kMargenInferior;
  double y = kPrimeraFila;
  const size_t n = clas.filas.size();
  for (size_t i = 0; i < n; ++i) {
    if (imp.cancelado()) return;
    imprimirColumnas(imp, y, linea(clas.filas[i]));
    y += kPasoFila;
    if (y > limite && i + 1 < n) {
      imp.nuevaPagina();
      y = 0;
    }
  }
}

}  // namespace

QStringList lineasPorColumnas(const std::vector<std::pair<int, QString>>& items, double posicion) {
  QStringList lineas;
  QString actual;
  double pos = posicion;
  for (const auto& [columnaDada, texto] : items) {
    // Item columns count from 1 but text indices count from 0, so column 1 becomes index 0.
    const int columna = std::max(1, columnaDada) - 1;
    // An item left of the current position cannot share the line: {{6,"AB"},{3,"C"}} yields the
    // lines "     AB" and "  C".
    if (columna < pos - 1e-9) {
      lineas << actual;
      actual.clear();
      pos = 0;
    }
    const int desde = static_cast<int>(std::ceil(pos - 1e-9));
    if (actual.size() < desde) actual = actual.leftJustified(desde, QLatin1Char(' '));
    actual = actual.leftJustified(columna, QLatin1Char(' ')) + texto;
    pos = actual.size();
  }
  lineas << actual;
  return lineas;
}

int paginasListado(std::size_t filas) {
  // Uses the A4 height that prepararPagina gives the printer, so the count can be known before
  // printing.
  const double alto = kA4Alto / 1440.0 * 25.4 - 2 * kMargen;
  const size_t primera = static_cast<size_t>(filasPorPagina(alto, kPrimeraFila));
  const size_t siguientes = static_cast<size_t>(filasPorPagina(alto, 0));
  // Example: 126 rows fill page 1 with 59 and page 2 with 67, giving 2 pages; 127 rows give 3.
  if (filas <= primera) return 1;
  return 1 + static_cast<int>((filas - primera + siguientes - 1) / siguientes);
}

void ImprimirListado(Impresora& imp, const CabeceraListado& c, const Clasificacion& clas) {
  prepararPagina(imp);
  const bool puntos = clas.valoracion == Valoracion::Puntos;
  std::vector<std::pair<int, QString>> titulos = {
      {6, QStringLiteral("CLAS")}, {14, QStringLiteral("CLUB")}, {22, QStringLiteral("SOCIO")}, {32, QStringLiteral("NOMBRE")}};
  if (puntos)
    titulos.insert(titulos.end(), {{77, QStringLiteral("PUNTOS")}, {86, QStringLiteral("COEFICIENTE")}});
  else
    titulos.push_back({94, QStringLiteral("KMS")});
  imprimirCabecera(imp, c, titulos, 4, 98);
  // The name ends before the points column.
  const int nombre = puntos ? 41 : 58;
  imprimirFilas(imp, clas, [&](const FilaClasificacion& f) {
    // The place is right-aligned to end at column 8, under the CLAS heading at columns 6 to 9.
    const QString puesto = QString::number(f.puesto);
    std::vector<std::pair<int, QString>> l = {{9 - static_cast<int>(puesto.size()), puesto},
                                              {14, f.socio.Club},
                                              {22, f.socio.Codigo},
                                              {32, f.nombre.left(nombre)},
                                              alineadoDerecha(puntos ? 73 : 90, 10, textoTotal(f, clas.valoracion))};
    if (puntos) l.push_back({89, textoCoeficiente(f)});
    return l;
  });
}

// Uses the same layout rules as the member listing, with ring, colour and sex added. When
// formatoAnilla is above 0 the ring goes through anillaParaListado instead of textoAnilla.
void ImprimirListado2(Impresora& imp, const CabeceraListado& c, const Clasificacion& clas, int formatoAnilla) {
  prepararPagina(imp);
  const bool puntos = clas.valoracion == Valoracion::Puntos;
  std::vector<std::pair<int, QString>> titulos = {{1, QStringLiteral("CLAS")},  {9, QStringLiteral("ANILLA")},
                                                  {22, QStringLiteral("CLUB")}, {28, QStringLiteral("SOCIO")},
                                                  {34, QStringLiteral("NOMBRE")}};
  if (puntos)
    titulos.insert(titulos.end(), {{70, QStringLiteral("COLOR")},
                                   {80, QStringLiteral("SEXO")},
                                   {89, QStringLiteral("PUNTOS")},
                                   {98, QStringLiteral("COEFIC.")}});
  else
    titulos.insert(titulos.end(),
                   {{76, QStringLiteral("COLOR")}, {86, QStringLiteral("SEXO")}, {98, QStringLiteral("KMS")}});
  imprimirCabecera(imp, c, titulos, 1, 107);
  imprimirFilas(imp, clas, [&](const FilaClasificacion& f) {
    const QString puesto = QString::number(f.puesto);
    const QString anilla =
        formatoAnilla > 0 ? anillaParaListado(f.anilla.numero, f.anilla.anio, formatoAnilla) : textoAnilla(f);
    // The place ends at column 4, under the CLAS heading at columns 1 to 4.
    std::vector<std::pair<int, QString>> l = {{5 - static_cast<int>(puesto.size()), puesto},
                                              {6, anilla},
                                              {22, f.socio.Club},
                                              {28, f.socio.Codigo},
                                              {34, f.nombre.trimmed().left(puntos ? 38 : 45)},
                                              {puntos ? 70 : 76, f.color.left(10)},
                                              {puntos ? 80 : 86, textoSexo(f)},
                                              alineadoDerecha(puntos ? 87 : 96, 8, textoTotal(f, clas.valoracion))};
    if (puntos) l.push_back({98, textoCoeficiente(f)});
    return l;
  });
}

std::optional<Mensaje> imprimirClasificacion(Impresora& imp, const CabeceraListado& c, const Clasificacion& clas,
                                             int formatoAnilla) {
  QString error;
  try {
    if (clas.tipo == TipoListado::Palomas)
      ImprimirListado2(imp, c, clas, formatoAnilla);
    else
      ImprimirListado(imp, c, clas);
    // A cancelled job returns no message, whether or not drawing finished. If finalizarDocumento
    // fails, its text is left in `error` and control falls through to abandoning the job.
    if (imp.cancelado()) return std::nullopt;  // the job's end tells the cancel
    if (imp.finalizarDocumento(&error)) return std::nullopt;
  } catch (const ErrorBD& e) {
    error = e.texto();
  } catch (const std::exception& e) {
    error = QString::fromLocal8Bit(e.what());
  }
  // Checked again after an exception, so a cancel during drawing is not reported as an error.
  if (imp.cancelado()) return std::nullopt;
  imp.abandonar();
  return Mensaje{TipoMensaje::Simple, kTituloMensajes,
                 QStringLiteral("ERROR: ") + error +
                     QStringLiteral(".Es posible que el tipo de letra elegido no este disponible para la impresora "
                                    "activa. Se utilizará un tipo letra por defecto.")};
}

}  // namespace vindaro::clasificaciones
