#include "ModeloResultados.h"

namespace vindaro::resultados {

namespace {

using Columna = ui::ColumnaRejilla<FilaResultado>;

constexpr Qt::Alignment kDerecha = Qt::AlignRight | Qt::AlignVCenter;

QString numero(const std::optional<std::int64_t>& v) { return v ? QString::number(*v) : QString(); }

// In the order of ModeloResultados::Columna; each visible column is as
// wide as the widest text it holds in a real race.
std::vector<Columna> columnasResultados() {
  return {
      {.titulo = QStringLiteral("Clas."), .muestra = QStringLiteral("999999"), .alineacion = kDerecha,
       .texto = [](const FilaResultado& f) { return numero(f.clas); }},
      {.titulo = QStringLiteral("Nº Anilla"), .muestra = QStringLiteral("ESP1234567-2024"),
       .texto = [](const FilaResultado& f) { return f.paloma(); }},
      {.titulo = QStringLiteral("Club"), .muestra = QStringLiteral("00000"),
       .texto = [](const FilaResultado& f) { return f.club; }},
      {.titulo = QStringLiteral("Socio"), .muestra = QStringLiteral("0000"),
       .texto = [](const FilaResultado& f) { return f.socio; }},
      {.titulo = QStringLiteral("Nº P"), .muestra = QStringLiteral("999"), .alineacion = kDerecha,
       .texto = [](const FilaResultado& f) { return QString::number(f.np); }},
      {.titulo = QStringLiteral("Mod."), .muestra = QStringLiteral("CO"),
       .texto = [](const FilaResultado& f) { return f.modalidad; }},
      {.titulo = QStringLiteral("H.Comp."), .muestra = QStringLiteral("00:00:00"),
       .texto = [](const FilaResultado& f) { return f.hComprobacion; }},
      {.titulo = QStringLiteral("H.Real"), .muestra = QStringLiteral("00:00:00"),
       .texto = [](const FilaResultado& f) { return f.hReal; }},
      {.titulo = QStringLiteral("Distancia"), .muestra = QStringLiteral("9999999"), .alineacion = kDerecha,
       .texto = [](const FilaResultado& f) { return numero(f.distancia); }},
      {.titulo = QStringLiteral("Velocidad"), .muestra = QStringLiteral("9999,999"), .alineacion = kDerecha,
       .texto = [](const FilaResultado& f) { return textoVelocidad(f.velocidad); }},
      {.titulo = QStringLiteral("Puntos"), .muestra = QStringLiteral("9999"), .alineacion = kDerecha,
       .texto = [](const FilaResultado& f) { return numero(f.puntos); }},
      {.alineacion = kDerecha, .oculta = true, .texto = [](const FilaResultado& f) { return numero(f.tiempo); }},
      {.oculta = true, .texto = [](const FilaResultado& f) { return f.dia > 0 ? QString::number(f.dia) : QString(); }},
      {.oculta = true},
      {.oculta = true,
       .texto = [](const FilaResultado& f) { return f.noPuntua ? QStringLiteral("X") : QString(); }},
      {.titulo = QStringLiteral("Coefi."), .muestra = QStringLiteral("0,000000"), .alineacion = Qt::AlignCenter,
       .texto = [](const FilaResultado& f) { return textoCoeficiente(f.coeficiente); }},
  };
}

}  // namespace

ModeloResultados::ModeloResultados(QObject* padre) : ModeloRejilla(columnasResultados(), padre) {}

}  // namespace vindaro::resultados
