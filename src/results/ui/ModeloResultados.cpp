#include "ModeloResultados.h"

namespace vindaro::resultados {

namespace {

QString numero(const std::optional<std::int64_t>& v) { return v ? QString::number(*v) : QString(); }

}  // namespace

void ModeloResultados::mostrar(const std::vector<FilaResultado>* filas) {
  beginResetModel();
  filas_ = filas;
  endResetModel();
}

void ModeloResultados::actualizar() {
  if (filas_ && !filas_->empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, kColumnas - 1));
}

QString ModeloResultados::texto(const FilaResultado& f, int columna) {
  switch (columna) {
    case colClas: return numero(f.clas);
    case colAnilla: return f.paloma();
    case colClub: return f.club;
    case colSocio: return f.socio;
    case colNP: return QString::number(f.np);
    case colMod: return f.modalidad;
    case colHComp: return f.hComprobacion;
    case colHReal: return f.hReal;
    case colDistancia: return numero(f.distancia);
    case colVelocidad: return textoVelocidad(f.velocidad);
    case colPuntos: return numero(f.puntos);
    case colTiempo: return numero(f.tiempo);
    case colDia: return f.dia > 0 ? QString::number(f.dia) : QString();
    case colNoPuntua: return f.noPuntua ? QStringLiteral("X") : QString();
    case colCoefi: return textoCoeficiente(f.coeficiente);
    default: return {};
  }
}

QString ModeloResultados::titulo(int columna) {
  static const char* const kTitulos[] = {"Clas.",     "Nº Anilla", "Club",   "Socio", "Nº P", "Mod.",
                                         "H.Comp.",   "H.Real",    "Distancia", "Velocidad", "Puntos"};
  if (columna >= colClas && columna <= colPuntos) return QString::fromUtf8(kTitulos[columna]);
  return columna == colCoefi ? QStringLiteral("Coefi.") : QString();
}

int ModeloResultados::rowCount(const QModelIndex& padre) const {
  return padre.isValid() || !filas_ ? 0 : static_cast<int>(filas_->size());
}

int ModeloResultados::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : kColumnas; }

QVariant ModeloResultados::data(const QModelIndex& i, int rol) const {
  if (!i.isValid() || !filas_) return {};
  if (rol == Qt::DisplayRole) return texto((*filas_)[static_cast<std::size_t>(i.row())], i.column());
  if (rol == Qt::TextAlignmentRole) {
    switch (i.column()) {
      case colClas: case colNP: case colDistancia: case colVelocidad: case colPuntos: case colTiempo:
        return QVariant(Qt::AlignRight | Qt::AlignVCenter);
      case colCoefi:
        return QVariant(Qt::AlignCenter);
      default:
        return QVariant(Qt::AlignLeft | Qt::AlignVCenter);
    }
  }
  return {};
}

QVariant ModeloResultados::headerData(int seccion, Qt::Orientation o, int rol) const {
  if (o == Qt::Horizontal && rol == Qt::DisplayRole) return titulo(seccion);
  return QAbstractTableModel::headerData(seccion, o, rol);
}

}  // namespace vindaro::resultados
