#pragma once
// The transfer window: an origin and a destination member by club and
// member code, the origin's pigeons with their marks, and the two
// operations: the marked pigeons moved to the destination, or the whole
// origin member re-keyed as the destination code. Each may be printed.

#include "app/comun/Sesion.h"
#include "web/AccesoWeb.h"
#include "app/ui/ModeloRejilla.h"
#include "pigeontools/Traspaso.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vindaro::traspaso {

// A row of the pigeon list: the pigeon and its mark.
struct FilaTrasPalo {
  PalomaSocio paloma;
  bool marcada = false;
};

class TrasPalo : public QDialog {
  Q_OBJECT
 public:
  // `web`: how the federation's copy of a move reaches its web database.
  explicit TrasPalo(Sesion& sesion, QWidget* padre = nullptr, web::AccesoWeb web = {});

  // 0 origin club, 1 origin member, 2 destination club, 3 destination member.
  QLineEdit* caja(int i) const { return cajasCodigo_[i]; }
  // 0 origin club, 1 and 2 origin first name and surnames, 3 destination
  // club, 4 and 5 destination first name and surnames.
  QLabel* nombre(int i) const { return etiquetasNombre_[i]; }
  QLabel* pista() const { return etiquetaPista_; }
  QTableView* rejilla() const { return grdPalomas; }
  // 0 "&Salir", 1 "Traspasa S&ocio", 2 "Traspasa &Paloma", 3 "&Marcar
  // Todas", 4 "&Desmarcar Todas".
  QPushButton* boton(int i) const {
    QPushButton* const botones[] = {botonSalir_, botonTraspasaSocio_, botonTraspasaPalomas_, botonMarcarTodas_,
                                    botonDesmarcarTodas_};
    return botones[i];
  }
  // The PDF of the last report printed (empty when none or on a printer).
  const QString& ultimoPdf() const { return ultimoPdf_; }

  // Enter in a code box: pad, look up, show, move on.
  void procesarCaja(int i);
  // The mark of a list row toggled (a withdrawn pigeon never is).
  void alternarMarca(int fila);
  void marcarTodas(bool si);
  void traspasarPalomas();
  void traspasarSocio();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void construir();
  void teclas();
  void buscarClub(int i);
  void buscarSocio(int i);
  void cargarPalomasOrigen();
  ClaveSocio clave(int cajaClub) const;
  // Pads the boxes that hold a code; true when all four hold one.
  void rellenarCajas();
  // Shows a refused check and selects its box; the labels take the names
  // its lookups found either way.
  bool aceptada(const ComprobacionTraspaso& c, bool destinoNuevo);
  void imprimir(bool palomas, const std::vector<Anilla>& anillas);

  Sesion& sesion_;
  web::AccesoWeb web_;
  QSqlDatabase db_;
  // The code boxes: origin club and member, destination club and member.
  QLineEdit* cajasCodigo_[4] = {};
  // The names found: origin club, first name, surnames; the same of the destination.
  QLabel* etiquetasNombre_[6] = {};
  QLabel* etiquetaPista_ = nullptr;  // the hint of the box with the focus
  QLabel* lblproceso = nullptr;
  QTableView* grdPalomas = nullptr;
  QPushButton* botonSalir_ = nullptr;
  QPushButton* botonTraspasaSocio_ = nullptr;
  QPushButton* botonTraspasaPalomas_ = nullptr;
  QPushButton* botonMarcarTodas_ = nullptr;
  QPushButton* botonDesmarcarTodas_ = nullptr;
  ui::ModeloRejilla<FilaTrasPalo>* modelo_ = nullptr;
  QString ultimoPdf_;
};

// The main menu's "&Traspaso de Palomas".
void abrirTrasPalo(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::traspaso
