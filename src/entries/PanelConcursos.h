#pragma once
// The races panel of the entries form: one row per race of the open date
// (or the open race), a column per modality code and one per series. The
// user marks in which races a pigeon flies, with which modality and in
// which series; accepting turns the marks into the pigeon's entry texts.
// Columns: 0 number of series, 1 race number, 2 release point code (the
// three hidden), 3 caption, 4..8 "SD" "SE" "DE" "CO" "FC", 9 separator,
// 10.. "S0", "S1", ... A marked cell holds "X".

#include "entries/TextosEntrada.h"

#include <QAbstractTableModel>
#include <QDate>
#include <QSqlDatabase>
#include <optional>
#include <vector>

namespace vindaro::entradas {

struct ConcursoPanel {
  int series = 0;
  QString numero;
  QString codigoPunto;
  QString titulo;  // race number, championship and release point, one per line
};

// The races of a date with their series counts, by race number; only the
// race `numero` when it is not empty. Throws ErrorBD.
std::vector<ConcursoPanel> concursosDelPanel(const QSqlDatabase& db, const QDate& fecha, const QString& numero);

class PanelConcursos : public QAbstractTableModel {
  Q_OBJECT
 public:
  static constexpr int kColSeries = 0, kColNumero = 1, kColPunto = 2, kColTitulo = 3;
  static constexpr int kColPrimeraModalidad = 4, kColSeparador = 9, kColPrimeraSerie = 10;

  explicit PanelConcursos(QObject* padre = nullptr);

  void cargar(std::vector<ConcursoPanel> concursos);
  const std::vector<ConcursoPanel>& concursos() const { return concursos_; }

  int rowCount(const QModelIndex& padre = {}) const override;
  int columnCount(const QModelIndex& padre = {}) const override;
  QVariant data(const QModelIndex& i, int rol = Qt::DisplayRole) const override;
  QVariant headerData(int seccion, Qt::Orientation o, int rol = Qt::DisplayRole) const override;

  bool marcada(int fila, int columna) const;
  // The click rules of a cell: true when a mark changed.
  bool pulsar(int fila, int columna);
  void vaciarMarcas();
  // Marks from a pigeon's texts; a pigeon without races gets "FC" in every
  // race flown from the release point of the first race.
  void marcar(const TextosEntrada& textos);
  // The release point of the first marked race; empty when none is marked.
  QString puntoSueltaMarcado() const;

  // The texts the marks stand for; nothing, with `error` set, when a series
  // modality has no series marked.
  std::optional<TextosEntrada> aceptar(QString* error) const;

  static const QString kFaltaSerie;

 private:
  QString cabecera(int columna) const;
  void cambiarFila(int fila);

  std::vector<ConcursoPanel> concursos_;
  std::vector<std::vector<bool>> marcas_;  // per row, per column
  int maxSeries_ = 0;
};

}  // namespace vindaro::entradas
