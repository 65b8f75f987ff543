#pragma once
// The club-member-pigeon search: the user picks a club from every club,
// then a member of that club, then one of the member's pigeons, without
// typing codes; the choice is handed back.

#include "app/reglas/BusquedaRapida.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace vindaro {

// Runs the search modally over the main database `db`. The club and
// member chosen, with the ring as shown (blank when no pigeon was chosen)
// and its year (0 when none); nothing when cancelled or accepted without
// a club or member.
std::optional<SeleccionClubSocioPaloma> buscarClubSocioPaloma(QWidget* padre, const QSqlDatabase& db);

class BuRaCSP : public QDialog {
  Q_OBJECT
 public:
  enum class Paso { Club, Socio, Paloma };

  explicit BuRaCSP(const QSqlDatabase& db, QWidget* padre = nullptr);

  // What an accept handed back; empty after a cancel.
  const SeleccionClubSocioPaloma& seleccion() const { return seleccion_; }

  Paso paso() const { return paso_; }
  QTableView* rejilla() const { return rejilla_; }
  QLineEdit* cajaClub() const { return cajaClub_; }
  QLineEdit* cajaSocio() const { return cajaSocio_; }
  QLineEdit* cajaAnilla() const { return cajaAnilla_; }
  QLineEdit* cajaAnio() const { return cajaAnio_; }
  QLabel* indicacion() const { return indicacion_; }
  QPushButton* botonAceptar() const { return aceptar_; }
  QPushButton* botonCancelar() const { return cancelar_; }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void showEvent(QShowEvent* e) override;
  void reject() override;

 private:
  void listar(Paso paso, std::vector<OpcionBusqueda> opciones);
  void listarClubes();
  void listarSocios();
  void listarPalomas();
  void intro(QWidget* caja);
  void introRejilla();
  void aceptar();
  void cancelar();

  QSqlDatabase db_;
  SeleccionClubSocioPaloma seleccion_;
  Paso paso_ = Paso::Club;
  std::vector<OpcionBusqueda> opciones_;
  QStandardItemModel* modelo_ = nullptr;
  QLabel* indicacion_ = nullptr;      // what the list offers now: clubs, members or pigeons
  QLabel* cabeceraCodigo_ = nullptr;  // the title of the code column
  QTableView* rejilla_ = nullptr;
  QLineEdit* cajaClub_ = nullptr;
  QLineEdit* cajaSocio_ = nullptr;
  QLineEdit* cajaAnilla_ = nullptr;
  QLineEdit* cajaAnio_ = nullptr;
  QLabel* clubElegido_ = nullptr;     // the codes chosen so far
  QLabel* socioElegido_ = nullptr;
  QPushButton* aceptar_ = nullptr;
  QPushButton* cancelar_ = nullptr;
};

}  // namespace vindaro
