#pragma once
// The diploma window: how many general, designated and series places per
// race, a period of race dates, a range of race numbers, the signing date
// and the criteria of the pick lists give the numbered list of diplomas of
// the installation club's pigeons; "&Imprimir" prints all, one or a range.

#include "app/comun/Sesion.h"
#include "palmares/Diplomas.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vindaro::palmares {

class ParListas;

class frmDiplomaSocio : public QDialog {
  Q_OBJECT
 public:
  explicit frmDiplomaSocio(Sesion& sesion, QWidget* padre = nullptr);
  ~frmDiplomaSocio() override;

  // The diplomas of the last successful build.
  const std::vector<RegistroDiploma>& diplomas() const { return diplomas_; }
  bool viendoListado() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void construir();
  void conectarTeclas();
  bool ValidarDatos();
  bool fallo(QLineEdit* caja, const QString& texto);
  void generar();
  void imprimir();
  void mostrarListado(bool listado);

  Sesion& sesion_;
  QSqlDatabase db_;
  bool primeraVez_ = true;
  std::vector<RegistroDiploma> diplomas_;

  QLineEdit* txtModalidad[3] = {};
  QLineEdit* txtFecha[3] = {};
  QLineEdit* txtConcurso[2] = {};
  ParListas* pares_[4] = {};  // championships, race types, release points, ages
  QWidget* frmFiltrado = nullptr;
  QWidget* frmListado = nullptr;
  QPlainTextEdit* txtPalmares = nullptr;
  QPushButton* cmdDiploma = nullptr;
  QPushButton* cmdImprimir = nullptr;
  QPushButton* cmdSalir = nullptr;
  QLabel* lblInformacion = nullptr;
};

void abrirDiplomaSocio(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::palmares
