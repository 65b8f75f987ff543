/*
 * Builds the result grid's columns and turns a classification, with an optional pools settlement,
 * into grid lines. columnasResultados gives the results layout, and columnasApuestas appends prize
 * columns to it. ponerDisposicion switches between the two and remembers the current one in
 * apuestas_ and tramos_. mostrarClasificacion sets the layout before it hands over the lines,
 * while renovarClasificacion swaps the lines under whatever layout is already in place.
 */
#include "ModeloResultados.h"

namespace vindaro::resultados {

namespace {

using Columna = ui::ColumnaRejilla<FilaPantalla>;

constexpr Qt::Alignment kDerecha = Qt::AlignRight | Qt::AlignVCenter;

// An absent value shows as an empty cell, so a row with no place, distance or points stays blank
// there instead of showing 0.
QString numero(const std::optional<std::int64_t>& v) { return v ? QString::number(*v) : QString(); }

// In the order of ModeloResultados::Columna; each visible column is as
// wide as the widest text it holds in a real race.
std::vector<Columna> columnasResultados() {
  // Sixteen entries, one per ModeloResultados::Columna before kColumnas, so an entry's position is
  // its column number and moving one means changing the enum too. The day cell is blank for a day
  // of 0 or less.
  return {
      {.titulo = QStringLiteral("Clas."), .muestra = QStringLiteral("999999"), .alineacion = kDerecha,
       .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return numero(f.clas); }},
      {.titulo = QStringLiteral("Nº Anilla"), .muestra = QStringLiteral("ESP1234567-2024"),
       .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return f.paloma(); }},
      {.titulo = QStringLiteral("Club"), .muestra = QStringLiteral("00000"),
       .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return f.club; }},
      {.titulo = QStringLiteral("Socio"), .muestra = QStringLiteral("0000"),
       .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return f.socio; }},
      {.titulo = QStringLiteral("Nº P"), .muestra = QStringLiteral("999"), .alineacion = kDerecha,
       .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return QString::number(f.np); }},
      {.titulo = QStringLiteral("Mod."), .muestra = QStringLiteral("CO"),
       .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return f.modalidad; }},
      {.titulo = QStringLiteral("H.Comp."), .muestra = QStringLiteral("00:00:00"),
       .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return f.hComprobacion; }},
      {.titulo = QStringLiteral("H.Real"), .muestra = QStringLiteral("00:00:00"),
       .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return f.hReal; }},
      {.titulo = QStringLiteral("Distancia"), .muestra = QStringLiteral("9999999"), .alineacion = kDerecha,
       .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return numero(f.distancia); }},
      {.titulo = QStringLiteral("Velocidad"), .muestra = QStringLiteral("9999,999"), .alineacion = kDerecha,
       .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return textoVelocidad(f.velocidad); }},
      {.titulo = QStringLiteral("Puntos"), .muestra = QStringLiteral("9999"), .alineacion = kDerecha,
       .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return numero(f.puntos); }},
      {.alineacion = kDerecha, .oculta = true, .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return numero(f.tiempo); }},
      {.oculta = true, .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return f.dia > 0 ? QString::number(f.dia) : QString(); }},
      {.oculta = true},
      {.oculta = true,
       .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return f.noPuntua ? QStringLiteral("X") : QString(); }},
      {.titulo = QStringLiteral("Coefi."), .muestra = QStringLiteral("0,000000"), .alineacion = Qt::AlignCenter,
       .texto = [](const FilaPantalla& p) { const FilaResultado& f = p.r; return textoCoeficiente(f.coeficiente); }},
  };
}

// The pools layout: the results columns, then one prize column per tier
// in code order headed by its amount, then "TOTAL".
std::vector<Columna> columnasApuestas(const apuestas::FigurasApuestas& g) {
  // Tier i reads importes[i - 1] for its header and celdas[i - 1] for its cells, so both must hold
  // g.tramos entries. With three tiers the grid has 16 + 3 + 1 = 20 columns, and capturing i by
  // value keeps each column on its own tier.
  std::vector<Columna> c = columnasResultados();
  for (int i = 1; i <= g.tramos; ++i)
    c.push_back({.titulo = apuestas::textoDinero(g.importes[static_cast<size_t>(i - 1)]),
                 .muestra = QStringLiteral("9.999,99"), .alineacion = kDerecha, .alineacionTitulo = kDerecha,
                 .texto = [i](const FilaPantalla& p) { return p.premios.celdas[static_cast<size_t>(i - 1)].texto(); }});
  c.push_back({.titulo = QStringLiteral("TOTAL"), .muestra = QStringLiteral("99.999,99"), .alineacion = kDerecha,
               .alineacionTitulo = kDerecha, .texto = [](const FilaPantalla& p) { return p.premios.textoTotal(); }});
  return c;
}

}  // namespace

// The initial apuestas_ false and tramos_ -1 describe this results layout, so a first
// ponerDisposicion(nullptr) changes nothing.
ModeloResultados::ModeloResultados(QObject* padre) : ModeloRejilla(columnasResultados(), padre) {}

void ModeloResultados::ponerDisposicion(const apuestas::FigurasApuestas* figuras) {
  const int tramos = figuras ? figuras->tramos : -1;
  // Returns early only when the results layout is asked for and already shown. With figures the
  // columns are always rebuilt, even for the same tier count, so the headers carry the amounts
  // given.
  if (bool(figuras) == apuestas_ && tramos == tramos_ && !figuras) return;
  apuestas_ = figuras != nullptr;
  tramos_ = tramos;
  ponerColumnas(figuras ? columnasApuestas(*figuras) : columnasResultados());
}

void ModeloResultados::mostrarClasificacion(const Clasificacion& c, const apuestas::Liquidacion* liquidacion) {
  // The layout is set first, because the lines handed over next may carry prizes for columns that
  // only the pools layout has.
  ponerDisposicion(liquidacion ? &liquidacion->figuras : nullptr);
  mostrar(filasDe(c, liquidacion));
}

void ModeloResultados::renovarClasificacion(const Clasificacion& c, const apuestas::Liquidacion* liquidacion) {
  // The layout is left as it is, so the settlement given must match the one shown.
  renovar(filasDe(c, liquidacion));
}

std::vector<FilaPantalla> ModeloResultados::filasDe(const Clasificacion& c, const apuestas::Liquidacion* liquidacion) {
  std::vector<FilaPantalla> filas;
  filas.reserve(c.filas.size());
  for (size_t i = 0; i < c.filas.size(); ++i)
    filas.push_back({c.filas[i], liquidacion && i < liquidacion->filas.size() ? liquidacion->filas[i]
                                                                              : apuestas::PremiosFila{}});
  return filas;
}

}  // namespace vindaro::resultados
