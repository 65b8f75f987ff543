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
  QLineEdit* cajaClub() const { return Text1_0; }
  QLineEdit* cajaSocio() const { return Text1_1; }
  QLineEdit* cajaAnilla() const { return MaskEdBox1_0; }
  QLineEdit* cajaAnio() const { return MaskEdBox1_1; }
  QLabel* indicacion() const { return SSPanel1_0; }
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
  QLabel* SSPanel1_0 = nullptr;
  QLabel* SSPanel1_1 = nullptr;
  QTableView* rejilla_ = nullptr;
  QLineEdit* Text1_0 = nullptr;
  QLineEdit* Text1_1 = nullptr;
  QLineEdit* MaskEdBox1_0 = nullptr;
  QLineEdit* MaskEdBox1_1 = nullptr;
  QLabel* Label1_0 = nullptr;
  QLabel* Label1_1 = nullptr;
  QPushButton* aceptar_ = nullptr;
  QPushButton* cancelar_ = nullptr;
};

}  // namespace vindaro
