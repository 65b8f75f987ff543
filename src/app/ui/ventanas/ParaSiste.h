#pragma once
// The installation's own club and the pictures flag.

#include "app/reglas/ParametrosSistema.h"

#include "app/comun/Sesion.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vindaro {

class ParaSiste : public QDialog {
  Q_OBJECT
 public:
  // Shows the stored values, warning as it opens when the stored code is
  // not a club's (unless a line above says what to type).
  ParaSiste(const ParametrosInstalacion& valor, const QSqlDatabase& db, QWidget* padre = nullptr);

  // The values shown, to store after "&Aceptar".
  ParametrosInstalacion valor() const;

  // A line above the boxes that says what is asked and why.
  void fijarAviso(const QString& texto);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  // Looks the typed code up: the club's name, or the lookup's warning.
  void buscarClub();

  QSqlDatabase db_;
  QLabel* aviso_ = nullptr;
  bool mostrada_ = false;
  QLineEdit* cajaClub_ = nullptr;
  QLabel* etiquetaNombreClub_ = nullptr;
  QCheckBox* casillaDibujos_ = nullptr;
  QPushButton* aceptar_ = nullptr;
};

// Opens the window modally on the main database; "&Aceptar" stores the
// club and the flag, and the installation club takes effect at once.
void abrirParaSiste(Sesion& sesion, QWidget* padre);

// The first-start work of an installation not yet set up
// (instalacionPorPreparar): the same window, with a line saying that a
// club installation enters its club's code and the federation's
// installation "38000"; then, one unit, the club ("Salir" leaves it as it
// is) and the social championship (prepararInstalacion); the session
// takes the parameters stored. A unit that could not be stored is said
// so, and the next login asks again. True when a club was stored.
bool abrirParaSisteInicial(Sesion& sesion, QWidget* padre);
inline const QString kAvisoClubInstalacion = QStringLiteral(
    "Esta carpeta de trabajo es nueva: indique el club de esta instalación.\n"
    "Una instalación de club introduce el código de su club; la instalación de la Federación introduce \"38000\".");
// Said when the first-start unit could not be stored, before the cause.
inline const QString kInstalacionSinPreparar = QStringLiteral(
    "No se ha podido guardar el club de esta instalación ni crear el campeonato social: se le volverá a pedir "
    "al entrar la próxima vez.\n");
// Said when the installation club stored on the first start has no card
// yet: its card is opened next, on a new club with that code.
inline QString textoClubSinFicha(const QString& codigo) {
  return QStringLiteral("El club %1 no tiene ficha en el registro de clubes: debe crearla.\n"
                        "Se abre ahora la ficha de clubes con ese código.")
      .arg(codigo.trimmed());
}

}  // namespace vindaro
