/*
 * Reads, edits and writes the flight flag of a member's pigeons. palomasDelSocio builds the
 * working list, ModeloAVuelo shows it as a two-column grid where the flag is toggled, set for
 * every row or typed, and guardarAVuelo writes each flag back by ring and year in one transaction.
 * marcarAdultasAReserva changes the table directly for a whole club, apart from the model.
 */
#include "entries/PalomasAVuelo.h"

#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"

namespace vindaro::entradas {

std::vector<PalomaAVuelo> palomasDelSocio(const QSqlDatabase& db, const ClaveSocio& socio) {
  struct FilaPaloma {
    QString NAnilla;
    int Anio = 0;
    bool AVuelo = false;
  };
  std::vector<PalomaAVuelo> r;
  // COALESCE counts a NULL Baja as not withdrawn; "Año" is quoted as an identifier.
  for (const FilaPaloma& f : leerFilas<FilaPaloma>(db,
                                       QStringLiteral("SELECT NAnilla, \"Año\", AVuelo FROM Paloma INDEXED BY "
                                                      "Paloma_ClubSocio WHERE Club = ? AND Socio = ? AND "
                                                      "COALESCE(Baja, 0) = 0 ORDER BY NAnilla, \"Año\""),
                                       socio.valores(),
                                       {columna("NAnilla", &FilaPaloma::NAnilla), columna("Año", &FilaPaloma::Anio),
                                        columna("AVuelo", &FilaPaloma::AVuelo)}))
    r.push_back({f.NAnilla, f.Anio, f.AVuelo ? kSi : QString()});
  return r;
}

bool socioDeBaja(const QSqlDatabase& db, const ClaveSocio& socio) {
  // Any non-zero Baja counts as withdrawn.
  return valor(db, QStringLiteral("SELECT Baja FROM Socio WHERE Club = ? AND Codigo = ?"), socio.valores()).toInt() != 0;
}

void guardarAVuelo(const QSqlDatabase& db, const std::vector<PalomaAVuelo>& palomas) {
  Transaccion t(db);
  // Rows are found by ring and year only; the club is not part of the match.
  SentenciaRepetida s(db, QStringLiteral("UPDATE Paloma SET AVuelo = ? WHERE NAnilla = ? AND \"Año\" = ?"));
  for (const auto& p : palomas) {
    // Only the exact text "SI" writes 1; a typed "si" or "X" writes 0.
    s.ligar(0, (long long)(p.marca == kSi));
    s.ligar(1, p.anilla);
    s.ligar(2, (long long)p.anio);
    s.ejecutar();
  }
  // Commit happens only after every row has run, so an exception thrown in the loop never reaches
  // it.
  t.confirmar();
}

int marcarAdultasAReserva(const QSqlDatabase& db, const QString& club, int anioActual) {
  Transaccion t(db);
  const int n = ejecutar(db,
                         QStringLiteral("UPDATE Paloma SET AVuelo = 0 WHERE Club = ? AND COALESCE(Baja, 0) = 0 "
                                        "AND \"Año\" < ?"),
                         {club, anioActual - 1})
                    .numRowsAffected();
  t.confirmar();
  return n;
}

void ModeloAVuelo::mostrar(std::vector<PalomaAVuelo> palomas) {
  // A full reset makes attached views drop the old rows before the new list replaces them.
  beginResetModel();
  palomas_ = std::move(palomas);
  endResetModel();
}

void ModeloAVuelo::alternar(int fila) {
  if (fila < 0 || fila >= rowCount()) return;
  auto& m = palomas_[size_t(fila)].marca;
  m = m == kSi ? QString() : kSi;
  // Only the flag cell changed, so only column 1 is refreshed.
  emit dataChanged(index(fila, 1), index(fila, 1));
}

void ModeloAVuelo::marcarTodas(bool marca) {
  // Without rows, rowCount() - 1 would give an invalid index.
  if (palomas_.empty()) return;
  for (auto& p : palomas_) p.marca = marca ? kSi : QString();
  emit dataChanged(index(0, 1), index(rowCount() - 1, 1));
}

int ModeloAVuelo::rowCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : int(palomas_.size()); }
int ModeloAVuelo::columnCount(const QModelIndex& padre) const { return padre.isValid() ? 0 : 2; }

QVariant ModeloAVuelo::data(const QModelIndex& i, int rol) const {
  if (!i.isValid() || i.row() >= rowCount()) return {};
  const auto& p = palomas_[size_t(i.row())];
  if (rol == Qt::DisplayRole || rol == Qt::EditRole)
    return i.column() == 0 ? p.anilla + u'-' + QString::number(p.anio) : p.marca;
  if (rol == Qt::TextAlignmentRole)
    return QVariant::fromValue(i.column() == 0 ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignCenter);
  return {};
}

bool ModeloAVuelo::setData(const QModelIndex& i, const QVariant& v, int rol) {
  // Only the flag column is editable; the text is stored as typed and counts as flying on save
  // only if it is exactly "SI".
  if (!i.isValid() || i.column() != 1 || rol != Qt::EditRole || i.row() >= rowCount()) return false;
  palomas_[size_t(i.row())].marca = v.toString();
  emit dataChanged(i, i);
  return true;
}

}  // namespace vindaro::entradas
