#pragma once
// The flight roster: which of a member's live pigeons may fly. The roster
// is edited as a working copy (a model with the flag "SI" or empty) and
// written back in one go; the reserve command takes a club's adult pigeons
// off the roster at once.

#include "app/datos/Claves.h"

#include <QAbstractTableModel>
#include <QSqlDatabase>
#include <QString>
#include <vector>

namespace vindaro::entradas {

inline const QString kSi = QStringLiteral("SI");

// One live pigeon of the roster: its key and its flag as the grid holds
// it ("SI", or anything else for not flying).
struct PalomaAVuelo {
  QString anilla;  // as stored
  int anio = 0;
  QString marca;
  bool operator==(const PalomaAVuelo&) const = default;
};

// The member's pigeons that are not withdrawn, by ring and year, with "SI"
// for those on the roster. Throws ErrorBD.
std::vector<PalomaAVuelo> palomasDelSocio(const QSqlDatabase& db, const ClaveSocio& socio);

// Whether the member is withdrawn (false when there is no such member).
// Throws ErrorBD.
bool socioDeBaja(const QSqlDatabase& db, const ClaveSocio& socio);

// Writes every pigeon's flag, "SI" exactly meaning flying, in one
// transaction; a pigeon no longer in the register is skipped. Throws
// ErrorBD, and then nothing has changed.
void guardarAVuelo(const QSqlDatabase& db, const std::vector<PalomaAVuelo>& palomas);

// Takes off the roster the club's live adult pigeons: ring year below
// `anioActual` minus 1. Other clubs are untouched. Returns how many changed.
// Throws ErrorBD, and then nothing has changed.
int marcarAdultasAReserva(const QSqlDatabase& db, const QString& club, int anioActual);

// The roster grid: column 0 "ring-year", column 1 the flag.
class ModeloAVuelo : public QAbstractTableModel {
  Q_OBJECT
 public:
  explicit ModeloAVuelo(QObject* padre = nullptr) : QAbstractTableModel(padre) {}

  void mostrar(std::vector<PalomaAVuelo> palomas);
  const std::vector<PalomaAVuelo>& palomas() const { return palomas_; }
  bool vacio() const { return palomas_.empty(); }

  // Switches one row between "SI" and empty (anything not "SI" becomes "SI").
  void alternar(int fila);
  // Every row "SI" (true) or empty (false).
  void marcarTodas(bool marca);

  int rowCount(const QModelIndex& padre = {}) const override;
  int columnCount(const QModelIndex& padre = {}) const override;
  QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;
  // The flag column takes any text (what the user typed into it).
  bool setData(const QModelIndex& i, const QVariant& v, int rol = Qt::EditRole) override;

 private:
  std::vector<PalomaAVuelo> palomas_;
};

}  // namespace vindaro::entradas
