#pragma once
// The results window: the user picks a race by its date and number,
// calculates its general, designated or series classification, sees it in
// the result grid and stores, reloads, prints it or applies the minimum
// speed to it. The classification on screen stays tied to the race it was
// calculated for.

#include "app/comun/Sesion.h"
#include "app/ui/ModeloRejilla.h"
#include "pools/Liquidacion.h"
#include "results/ResultadosConcurso.h"

#include <QDialog>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vindaro::resultados {

class ModeloResultados;

class ResuConc : public QDialog {
  Q_OBJECT
 public:
  // Buttons, by their index in the window.
  enum Boton {
    kSalir = 0, kGeneral, kDesignada, kSerie, kMetodo, kListar, kGuardar, kImprimir, kVelMinima, kPul, kImprimirPul,
    kBotones
  };

  // Works on the session's main database; resets the session's
  // calculation method to the stored default method. Throws ErrorBD when
  // the parameters cannot be read.
  explicit ResuConc(Sesion& sesion, QWidget* padre = nullptr);
  ~ResuConc() override;

  // The race picked, and the classification on screen (nothing when the
  // grid is empty).
  const std::optional<ConcursoElegido>& concursoElegido() const { return elegido_; }
  const std::optional<Clasificacion>& clasificacion() const { return clasificacion_; }
  // The pool settlement of the classification on screen (pools layout).
  const std::optional<apuestas::Liquidacion>& liquidacion() const { return liquidacion_; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  void construir();
  void salirDeFecha();
  void listarConcursos();
  void buscarConcurso();
  void tomarDeRejilla(bool dobleClic);
  void seleccionarConcurso();
  bool concursoEnCajas();
  void calcular(ModoResultado modo);
  // The classification of `p`, settled when `apuestas`.
  void calcularPeticion(const PeticionCalculo& p, bool apuestas);
  void pul();
  void imprimirPul();
  void listar();
  void guardar();
  void imprimir();
  void velocidadMinima();
  void mostrarClasificacion(std::optional<Clasificacion> c,
                            std::optional<apuestas::Liquidacion> liquidacion = std::nullopt);
  bool federacion() const;
  // Shows why the boxes were refused and gives the date box the focus.
  void volverAFecha(TipoMensaje tipo, const QString& texto);

  Sesion& sesion_;
  QSqlDatabase db_;
  std::optional<ConcursoElegido> elegido_;
  std::optional<Clasificacion> clasificacion_;
  std::optional<apuestas::Liquidacion> liquidacion_;  // kept with clasificacion_, set together
  // The last classification the user ran (General, Designada or Serie).
  ModoResultado ultimoCalculo_ = ModoResultado::Ninguno;
  int palomasPuntuanReferencia_ = 0;
  bool comprobandoFecha_ = false;
  QString fechaLista_;  // dd/mm/yyyy of the races listed

  QLineEdit* cajaFecha_ = nullptr;  // race date
  QLineEdit* cajaNumero_ = nullptr;  // race number
  QTableView* rejillaConcursos_ = nullptr;  // the races of the date
  ui::ModeloRejilla<ConcursoDelDia>* concursos_ = nullptr;
  QComboBox* listaSeries_ = nullptr;  // series
  QLabel* lblZona = nullptr;
  QComboBox* cmbZonas = nullptr;
  QLabel* lblPalomasPuntuan = nullptr;
  QLineEdit* txtPalomasPuntuan = nullptr;
  QCheckBox* chkFormatoAnilla = nullptr;
  QPushButton* botones_[kBotones] = {};
  QTableView* rejillaResultados_ = nullptr;  // the classification
  ModeloResultados* modelo_ = nullptr;
  QLabel* etiquetaPista_ = nullptr;  // hint line
};

// Opens the window modally on the main database.
void abrirResuConc(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::resultados
