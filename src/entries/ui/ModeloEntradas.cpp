#include "entries/ui/ModeloEntradas.h"

#include "entries/Entrar.h"

namespace vindaro::entradas {

void ModeloEntradas::mostrar(std::vector<FilaEntrada> filas) {
  beginResetModel();
  filas_ = RejillaEntradas(std::move(filas));
  endResetModel();
}

void ModeloEntradas::quitar(int fila) {
  if (fila < 0 || fila >= rowCount()) return;
  beginRemoveRows({}, fila, fila);
  filas_.quitar(fila);
  endRemoveRows();
}

void ModeloEntradas::quitar(const std::vector<bool>& quitadas) {
  beginResetModel();
  filas_.quitar(quitadas);
  endResetModel();
}

int ModeloEntradas::poner(FilaEntrada f) {
  const int i = filas_.buscar(f.clave());
  if (i >= 0) {
    filas_.reemplazar(i, std::move(f));
    emit dataChanged(index(i, 0), index(i, kColumnas - 1));
    return i;
  }
  const int n = rowCount();
  beginInsertRows({}, n, n);
  filas_.anadir(std::move(f));
  endInsertRows();
  return n;
}

QString ModeloEntradas::texto(const FilaEntrada& f, int columna) {
  switch (columna) {
    case colAnilla: return f.clave();
    case colClub: return f.club;
    case colSocio: return f.socio;
    case colPA: return f.pichon ? QStringLiteral("Pichón") : QStringLiteral("Adulta");
    case colRosor: return f.rosor;
    case colModalidad: return f.textos.textoModalidad();
    case colSeries: return f.textos.textoSeries();
    case colApuestas: return f.apuestas;
    case colHComp: return f.hComprobacion;
    case colDia: return f.dia;
    case colHCierre: return f.hCierre;
    case colIncidencia: return f.incidencia;
    default: return {};
  }
}

QString ModeloEntradas::titulo(int columna) {
  static const QStringList t{QStringLiteral("Nº Anilla"), QStringLiteral("Club"),     QStringLiteral("Socio"),
                             QStringLiteral("P/A"),       QStringLiteral("Rosor"),    QStringLiteral("Campeonato/Modalidad"),
                             QStringLiteral("Series"),    QStringLiteral("Apuestas"), QStringLiteral("H.Comp."),
                             QStringLiteral("D"),         QStringLiteral("H.Cierre"), QStringLiteral("Incidencia")};
  return t.value(columna);
}

int ModeloEntradas::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : filas_.size(); }
int ModeloEntradas::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : kColumnas; }

QVariant ModeloEntradas::data(const QModelIndex& i, int rol) const {
  if (!i.isValid() || i.row() >= rowCount()) return {};
  if (rol == Qt::DisplayRole) return texto(filas_[i.row()], i.column());
  if (rol == Qt::TextAlignmentRole) {
    if (i.column() == colAnilla) return int(Qt::AlignRight | Qt::AlignVCenter);
    if (i.column() == colClub || i.column() == colSocio || i.column() == colIncidencia) return int(Qt::AlignCenter);
    return int(Qt::AlignLeft | Qt::AlignVCenter);
  }
  return {};
}

QVariant ModeloEntradas::headerData(int s, Qt::Orientation o, int rol) const {
  if (o == Qt::Horizontal && rol == Qt::DisplayRole) return titulo(s);
  return {};
}

}  // namespace vindaro::entradas
