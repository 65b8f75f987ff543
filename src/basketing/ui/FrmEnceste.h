#pragma once
// The basketing desk of one member, race date and release point: the
// races grid with the marks of the pigeon in hand, the member's flyable
// and basketed pigeons, the selected pigeon, finalising and the clock
// type. The state lives in MesaEnceste; the window shows it and turns
// clicks into its operations.

#include "app/comun/Sesion.h"
#include "app/ui/ModeloRejilla.h"
#include "basketing/MesaEnceste.h"
#include "basketing/ui/PanelImpresion.h"
#include "clocks/ui/CapturaReloj.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QVBoxLayout;

namespace vindaro::ui {

class FrmEnceste : public QDialog {
 public:
  FrmEnceste(Sesion& sesion, const EntregaEnceste& entrega, QWidget* padre = nullptr);

  // The desk's state, which the clock-file reader drives too. After
  // driving it from outside, call mostrar() to bring the window up to date.
  MesaEnceste& mesa() { return mesa_; }
  void mostrar();

  // Loads the clock list, the races grid and the pigeon lists; runs once,
  // on the first showing of the window.
  void abrir();

  // Replaces what the button "Palomas" opens (tests); by default the
  // pigeon record card.
  void fijarAbrirPalomas(std::function<void()> f) { abrirPalomas_ = std::move(f); }

  // Public values of the desk for the clock roads.
  QString strEstadoCapturaPuerto, strNombreFichero, strConsulta;

  void reject() override {}  // no close box: only "Salir" leaves

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  // The window is built from the top down, then connected.
  void construirCabecera(QVBoxLayout* principal, const EntregaEnceste& entrega);
  void construirConcursos(QVBoxLayout* principal);
  void construirSeleccion(QVBoxLayout* principal, const EntregaEnceste& entrega);
  void construirPie(QVBoxLayout* principal, const EntregaEnceste& entrega);
  void conectar();
  // With no pigeon selected, the one under the list's cursor is chosen
  // (its refusal shown); false when there is still none.
  bool palomaDelCursor();
  void pulsarConcurso(int fila, int columna);
  void pulsarPaloma(int fila, int columna);
  void pulsarEncestada(int fila);
  void quitarEncestada(int fila);
  void aceptar();
  void cancelar();
  void finalizar();
  void salir();
  void concursoFederativo();
  void cambiar();
  void palomas();
  void reloj(int boton);
  void imprimirCN1();
  bool imprimirCopias(const CopiasHoja& copias);
  MesaReloj valoresReloj() const;
  void mostrarResultado(const ResultadoMesa& r);
  void mostrarConcursos();
  void mostrarPalomas();
  void mostrarEncestadas();
  void mostrarSeleccion();

  Sesion& sesion_;
  MesaEnceste mesa_;
  bool primeraActivacion_ = true;
  EstadoCapturaReloj estadoReloj_;
  std::function<void()> abrirPalomas_;

  QLabel *lblAnio_, *lblCodigoClub_, *lblCodigoSocio_, *lblSocio_, *lblLicenciaNacional_;
  QLabel *lblFecha_, *lblCodigoPuntoSuelta_, *lblPalomasSerie_, *lblconcursoserie_;
  QTableView *grdConcursos_, *msfPalomas_, *msfPalomasConcurso_;
  ModeloRejilla<FilaConcursoMesa>* modeloConcursos_;
  ModeloRejilla<QStringList>* modeloPalomas_;  // a row: the ring at that place of each year
  ModeloRejilla<PalomaEncestada>* modeloEncestadas_;
  QLabel *etiquetaPalomas_, *etiquetaSeleccionada_, *lblPalomaSeleccionada_[2], *lblSexo_, *lblConcursoFederativo_;
  QLabel *lblEncesteFinalizado_, *lblInformacionCestas_, *etiquetaCesta_;
  QComboBox *cmbSexo_, *listaRelojes_;
  QLineEdit *txtCesta_, *txtRossor_, *txtSerieAnilla_;
  QPushButton *botonAceptar_, *botonCancelar_, *botonCambiar_, *botonPalomas_, *botonConcursoFederativo_;
  QPushButton *botonFinalizar_, *botonImprimirCN1_, *botonSalir_;
  // Capture and print of the basketing, capture and print of the checks.
  QPushButton* botonesReloj_[4] = {};
  PanelImpresion* panelImpresion_;
  std::optional<HojaEnceste> hoja_;  // the sheet offered in the copies panel
};

// Shows the desk modally for a hand-over of the start form.
void abrirFrmEnceste(Sesion& sesion, const EntregaEnceste& entrega, QWidget* padre);

}  // namespace vindaro::ui
