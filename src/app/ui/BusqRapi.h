#pragma once
// The quick search of a code field: the user types the beginning of a name
// (or a race date), the list shows ten consecutive records from the first
// one not before it, and Enter returns the highlighted record.

#include "app/reglas/BusquedaRapida.h"
#include "app/comun/Sesion.h"

#include <QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vindaro {

// Runs the quick search named by `modo` ("Terminal", "Concurso", "Club",
// "PuntoSuelta", "Color", "Campeonato", in any case) modally over the main
// database; in mode "Terminal" over `baseTerminal` when given, else over
// the clock-terminal database of the working folder. The record chosen
// (races: number and date dd/mm/yyyy); `elegida` false and empty values
// when cancelled, when a blank row was chosen, or when the search could
// not start (its message shown).
RespuestaBusqueda buscarRapido(QWidget* padre, const Sesion& sesion, const QString& modo,
                               const QSqlDatabase& baseTerminal = {});

class BusqRapi : public QDialog {
  Q_OBJECT
 public:
  // Throws ErrorBD when the search cannot be prepared on `db`.
  BusqRapi(const QSqlDatabase& db, ModoBusqueda modo, QWidget* padre = nullptr);
  ~BusqRapi() override;

  QLineEdit* cajaBusqueda() const { return cajaBusqueda_; }
  QTableView* rejilla() const { return rejilla_; }
  // The record accepted; `elegida` false after a cancel or a blank row.
  const RespuestaBusqueda& respuesta() const { return respuesta_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  void buscar(const QString& texto);
  void desplazar(TeclaBusqueda tecla);
  void mostrar();
  void aceptar();
  bool teclaRejilla(int tecla);
  bool teclaCaja(int tecla);

  std::unique_ptr<BusquedaRapida> busqueda_;
  RespuestaBusqueda respuesta_;
  QStandardItemModel* modelo_ = nullptr;
  QTableView* rejilla_ = nullptr;
  QLineEdit* cajaBusqueda_ = nullptr;
  QPushButton* aceptar_ = nullptr;
  QPushButton* cancelar_ = nullptr;
};

}  // namespace vindaro
