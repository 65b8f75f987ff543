/*
 * Defines the entries grid's twelve columns, each with a heading, width, alignment and a function
 * that reads its text from a FilaEntrada. It also adds two row operations to the base grid model:
 * removing a marked set of rows in one reset, and writing a row by its ring key, either in place
 * or appended at the end.
 */
#include "entries/ui/ModeloEntradas.h"

namespace vindaro::entradas {

namespace {

using Columna = ui::ColumnaRejilla<FilaEntrada>;

// Right-aligned and vertically centred, used for the ring number column.
constexpr Qt::Alignment kDerecha = Qt::AlignRight | Qt::AlignVCenter;
constexpr Qt::Alignment kCentro = Qt::AlignCenter;

// In the order of ModeloEntradas::Columna.
std::vector<Columna> columnasEntradas() {
  // The vector's order must follow the Columna enum, since the model's columns are reached by
  // position.
  return {
      {.titulo = QStringLiteral("Nº Anilla"), .ancho = 140, .alineacion = kDerecha,
       .texto = [](const FilaEntrada& f) { return f.clave(); }},
      {.titulo = QStringLiteral("Club"), .ancho = 50, .alineacion = kCentro,
       .texto = [](const FilaEntrada& f) { return f.club; }},
      {.titulo = QStringLiteral("Socio"), .ancho = 45, .alineacion = kCentro,
       .texto = [](const FilaEntrada& f) { return f.socio; }},
      {.titulo = QStringLiteral("P/A"), .ancho = 60,
       .texto = [](const FilaEntrada& f) { return f.pichon ? QStringLiteral("Pichón") : QStringLiteral("Adulta"); }},
      {.titulo = QStringLiteral("Rosor"), .ancho = 45, .texto = [](const FilaEntrada& f) { return f.rosor; }},
      {.titulo = QStringLiteral("Campeonato/Modalidad"), .ancho = 150,
       .texto = [](const FilaEntrada& f) { return f.textos.textoModalidad(); }},
      {.titulo = QStringLiteral("Series"), .ancho = 110,
       .texto = [](const FilaEntrada& f) { return f.textos.textoSeries(); }},
      {.titulo = QStringLiteral("Apuestas"), .ancho = 80, .texto = [](const FilaEntrada& f) { return f.apuestas; }},
      {.titulo = QStringLiteral("H.Comp."), .ancho = 65,
       .texto = [](const FilaEntrada& f) { return f.hComprobacion; }},
      {.titulo = QStringLiteral("D"), .ancho = 25, .texto = [](const FilaEntrada& f) { return f.dia; }},
      {.titulo = QStringLiteral("H.Cierre"), .ancho = 65, .texto = [](const FilaEntrada& f) { return f.hCierre; }},
      {.titulo = QStringLiteral("Incidencia"), .ancho = 65, .alineacion = kCentro,
       .texto = [](const FilaEntrada& f) { return f.incidencia; }},
  };
}

}  // namespace

// The column list is built once and handed to the base model at construction.
ModeloEntradas::ModeloEntradas(QObject* padre) : ModeloRejilla(columnasEntradas(), padre) {}

void ModeloEntradas::quitar(const std::vector<bool>& quitadas) {
  // A single reset around the whole batch means views rebuild once, however many rows are removed.
  beginResetModel();
  almacenPropio().quitar(quitadas);
  endResetModel();
}

int ModeloEntradas::poner(FilaEntrada f) {
  // A negative result means the key is not in the grid. If the key is held at row 3, that row is
  // replaced and 3 is returned; otherwise the row is appended and anadir's row is returned.
  const int i = rejilla().buscar(f.clave());
  if (i >= 0) {
    reemplazar(i, std::move(f));
    return i;
  }
  return anadir(std::move(f));
}

}  // namespace vindaro::entradas
