/*
 * Prints the quick entry listing through an Impresora. Listado keeps a running Y (y_) and a sheet
 * number (hoja_). cabecera draws the title, club, date and sheet. seccion then draws the pigeon
 * section with eight columns and the incident section with two, each as a titled total, headings
 * from Titulos and one row per line. Before the title, the headings and each row, a Y at
 * kFinPagina opens a new sheet with the header again; a break among rows also repeats that
 * section's headings. A cancel seen between rows stops the drawing, and the job is then abandoned.
 */
#include "pigeontools/ListadoEntradaRapida.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/comun/Hoy.h"

#include <array>

namespace vindaro::anillas {

namespace {

constexpr double kFinPagina = 15500;  // nothing starts at this Y or below
constexpr double kPrimeraY = 500;
constexpr double kIzquierda = 700;
constexpr double kPrimeraColumna = 1300;
constexpr double kSeparacion = 200;
constexpr double kPasoLinea = 240;
constexpr int kAnchoA4 = 11906, kAltoA4 = 16838;

// A section's headings and the widths of the window's labels over them.
struct Titulos {
  std::vector<QString> textos;
  std::vector<double> anchos;
  // Each heading's x: the first at 1300, each next one the previous width plus 200 further on, so
  // for the pigeons 1300, 2250, 3140, 4510 and so on. `anchos` needs at least as many entries as
  // `textos`.
  std::vector<double> columnas() const {
    std::vector<double> x;
    double actual = kPrimeraColumna;
    for (size_t i = 0; i < textos.size(); ++i) {
      x.push_back(actual);
      actual += anchos[i] + kSeparacion;
    }
    return x;
  }
};

const Titulos& titulosPalomas() {
  static const Titulos t{{QStringLiteral("Club"), QStringLiteral("Socio"), QStringLiteral("Nº Anilla"),
                          QStringLiteral("Año"), QStringLiteral("Color"), QStringLiteral("Sexo"),
                          QStringLiteral("Estado"), QStringLiteral("Inciden.")},
                         {750, 690, 1170, 585, 1815, 945, 1215, 765}};
  return t;
}

const Titulos& titulosIncidencias() {
  static const Titulos t{{QStringLiteral("Palomas"), QStringLiteral("Socio")}, {1320, 840}};
  return t;
}

class Listado {
 public:
  Listado(Impresora& imp, QString club) : imp_(imp), club_(std::move(club)) {}

  // False when the job was cancelled while drawing.
  bool imprimir(const std::vector<LineaPaloma>& palomas, const std::vector<LineaIncidencia>& incidencias) {
    imp_.fijarOrientacion(Impresora::Orientacion::Vertical);
    imp_.fijarAnchoPapel(kAnchoA4);
    imp_.fijarAltoPapel(kAltoA4);
    imp_.fijarEscala(Impresora::Escala::Twips);
    hoja_ = 1;
    cabecera();
    std::vector<std::vector<QString>> filas;
    filas.reserve(palomas.size());
    for (const LineaPaloma& p : palomas) {
      std::vector<QString> celdas;
      // One cell per pigeon heading, in the headings' order.
      for (int c = 0; c < 8; ++c) celdas.push_back(p.celda(c));
      filas.push_back(std::move(celdas));
    }
    // A cancel during the pigeons stops before the incidents are drawn.
    if (!seccion(QStringLiteral("NUEVAS/MODIFICADAS (Total Palomas: %1):").arg(palomas.size()), titulosPalomas(), filas))
      return false;
    filas.clear();
    for (const LineaIncidencia& i : incidencias) filas.push_back({i.Paloma, i.Socio});
    return seccion(QStringLiteral("INCIDENCIAS (Total Incidencias: %1):").arg(incidencias.size()), titulosIncidencias(),
                   filas);
  }

 private:
  void fuente(double tamano, bool negrita, bool subrayado) {
    imp_.fijarFuente(QStringLiteral("Courier New"), tamano, negrita, subrayado);
  }
  void texto(double x, double y, const QString& t) { imp_.imprimirEn(x, y, t); }
  void lineaCabecera(double x, const QString& etiqueta, const QString& valor) {
    fuente(10, true, false);
    texto(x, y_, etiqueta);
    if (!valor.isEmpty()) {
      fuente(8, false, false);
      texto(x + 1100, y_, valor);
    }
    y_ += 300;
  }
  void cabecera() {
    y_ = kPrimeraY;
    fuente(16, true, true);
    texto(4000, y_, QStringLiteral("LISTADO DE PALOMAS"));
    y_ += 600 + 500;
    // The club line and the date share one Y: Y is set back after the club. With the title at 500,
    // both sit at 1600, the sheet number at 1900, and Y is left at 2200 for the body.
    const double yClub = y_;
    lineaCabecera(kIzquierda, QStringLiteral("CLUB: "), club_.toUpper());
    y_ = yClub;
    lineaCabecera(8500, QStringLiteral("Fecha: "), fechaATexto(Hoy()));
    lineaCabecera(8500, QStringLiteral("Nº Hoja: "), QString::number(hoja_));
  }
  // Breaks before a section's title or headings pass null, since those headings follow anyway;
  // breaks among rows pass the section's headings.
  void salto(const Titulos* titulos) {
    ++hoja_;
    imp_.nuevaPagina();
    cabecera();
    if (titulos) encabezados(*titulos);
  }
  void encabezados(const Titulos& t) {
    fuente(8, true, false);
    const auto x = t.columnas();
    for (size_t i = 0; i < t.textos.size(); ++i) texto(x[i], y_, t.textos[i]);
    y_ += kPasoLinea;
  }
  bool seccion(const QString& titulo, const Titulos& t, const std::vector<std::vector<QString>>& filas) {
    if (y_ >= kFinPagina) salto(nullptr);
    fuente(12, true, true);
    texto(kIzquierda, y_, titulo);
    y_ += 400;
    if (y_ >= kFinPagina) salto(nullptr);
    encabezados(t);
    const auto x = t.columnas();
    // A list without lines prints its blank row, which shows nothing.
    if (filas.empty()) y_ += kPasoLinea;
    for (const auto& celdas : filas) {
      if (y_ >= kFinPagina) salto(&t);
      // Checked once per row, after any break; a cancel makes imprimir return false.
      if (imp_.cancelado()) return false;
      fuente(8, false, false);
      // Cells past the last heading are ignored, and empty cells draw nothing.
      for (size_t c = 0; c < celdas.size() && c < x.size(); ++c)
        if (!celdas[c].isEmpty()) texto(x[c], y_, celdas[c]);
      y_ += kPasoLinea;
    }
    // 300 of space before the next section.
    y_ += 300;
    return true;
  }

  Impresora& imp_;
  QString club_;
  double y_ = kPrimeraY;
  int hoja_ = 1;
};

Mensaje informacionListado(const QString& texto) { return {TipoMensaje::Informacion, kTituloMensajes, texto}; }

}  // namespace

Mensaje imprimirListadoPalomas(Impresora& imp, const std::vector<LineaPaloma>& palomas,
                               const std::vector<LineaIncidencia>& incidencias, const QString& nombreClub) {
  QString error;
  if (!Listado(imp, nombreClub).imprimir(palomas, incidencias)) {
    // The document is still ended after a cancel, to pick up any error text, and then abandoned;
    // the message is that error or, without one, the cancel notice.
    imp.finalizarDocumento(&error);
    imp.abandonar();
    return informacionListado(error.isEmpty() ? QStringLiteral("Se ha cancelado la impresión.") : error);
  }
  if (!imp.finalizarDocumento(&error)) {
    imp.abandonar();
    return informacionListado(error);
  }
  return {TipoMensaje::Aviso, kTituloMensajes, QStringLiteral("La impresión ha finalizado.")};
}

}  // namespace vindaro::anillas
