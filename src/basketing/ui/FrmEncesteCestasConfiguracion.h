#pragma once
// "Configuración de Cestas": the basket sizes, the baskets and the basketed
// pigeons of one race date and release point. The sizes can change while
// no pigeon is entered on the date; a pigeon can move to another basket.

#include "app/ui/ModeloRejilla.h"
#include "basketing/Cestas.h"

#include <QDialog>
#include <QSqlDatabase>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vindaro::ui {

class FrmEncesteCestasConfiguracion : public QDialog {
 public:
  // What "Modificar" hands back to the caller: the sizes as typed and
  // "SI" or "NO" for pigeons out of competition in baskets of their own.
  struct Tamanos {
    QString machos, hembras, separar;
  };

  // `fecha` is ISO; `club` is the club of the basketing.
  FrmEncesteCestasConfiguracion(QSqlDatabase db, const QString& fecha, const QString& puntoSuelta,
                                const QString& club, QWidget* padre = nullptr);

  const std::optional<Tamanos>& tamanos() const { return tamanos_; }

 private:
  void cargarDatos();
  void vaciarLinea();
  void seleccionar(int fila);
  void cambiar();
  void modificar();

  QSqlDatabase db_;
  QString fecha_, punto_, club_;
  bool separar_ = false;
  std::optional<Tamanos> tamanos_;
  QLabel *lblFecha_, *lblCodigoPuntoSuelta_, *lblPuntoSuelta_, *lblCodigoClub_, *lblSepararPalomasCestaFC_;
  QLineEdit *txtMachos_, *txtHembras_, *txtCesta_;
  QCheckBox* casillaSepararFueraConcurso_;
  QPushButton *modificar_, *cambiar_, *cancelar_, *salir_;
  QTableView *msfCestas_, *msfPalomasCestas_;
  ModeloRejilla<FilaCesta>* cestas_;
  ModeloRejilla<FilaPalomaCesta>* palomas_;
  QLabel* lblPaloma_[4];  // ring, year, sex, type
  qint64 cestaActual_ = 0;
};

}  // namespace vindaro::ui
