#pragma once
// The installation's own club and the pictures flag.

#include "app/ParametrosSistema.h"

#include "app/Sesion.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vindaro {

class ParaSiste : public QDialog {
  Q_OBJECT
 public:
  // Shows the stored values, warning at once when the stored code is not
  // a club's.
  ParaSiste(const ParametrosInstalacion& valor, const QSqlDatabase& db, QWidget* padre = nullptr);

  // The values shown, to store after "&Aceptar".
  ParametrosInstalacion valor() const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Looks the typed code up: the club's name, or the lookup's warning.
  void buscarClub();

  QSqlDatabase db_;
  QLineEdit* Text1 = nullptr;
  QLabel* Label2 = nullptr;
  QCheckBox* SSCheck1 = nullptr;
  QPushButton* aceptar_ = nullptr;
};

// Opens the window modally on the main database; "&Aceptar" stores the
// club and the flag, and the installation club takes effect at once.
void abrirParaSiste(Sesion& sesion, QWidget* padre);

}  // namespace vindaro
