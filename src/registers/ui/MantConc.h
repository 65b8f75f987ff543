#pragma once
// The race card: the races of each race date, one at a time, with their
// championship, release point, times, scoring blocks, the sun times and
// decrease of each further day, the series and the pool setting; new,
// change, delete and copy of a stored race into a new one.

#include "app/ui/ModeloRejilla.h"
#include "app/ui/VentanaFicha.h"
#include "registers/Concursos.h"

#include <array>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QValidator;

namespace vindaro::registros {

class MantConc : public ui::VentanaFichaDe<Concurso> {
  Q_OBJECT
 public:
  explicit MantConc(Sesion& sesion, QWidget* padre = nullptr);

  QTabWidget* pestanas() const { return pestanas_; }
  QTableView* rejillaDias() const { return rejillaDias_; }
  QTableView* rejillaSeries() const { return rejillaSeries_; }
  // A row of the days grid: a further day of the race.
  struct FilaDia {
    int dia = 0;
    DiaConcurso valores;
  };
  // The day count: the duration last found valid (0 when none).
  int diasVigentes() const { return dias_; }

 protected:
  void mostrarRegistro(const Concurso& registro) override;
  void limpiarCajas() override;
  Concurso leerRegistro() const override;
  void focoClave() override;
  std::optional<QVariantList> pedirBusqueda() override;

 private:
  // The window is built tab by tab, in the order the controls were made.
  void construir();
  void crearControles(QValidator* digitos, QValidator* conSigno);
  void construirPestanaConcurso();
  void construirPestanaGeneral(QValidator* digitos);
  void construirPestanaSeries(QValidator* digitos, QValidator* conMenos);
  void construirPestanaApuestas();
  void conectar();
  // The keys, tab by tab, and the checks on leaving a box.
  void teclas();
  void teclasGeneral();
  void teclasSeries();
  void comprobacionesAlSalir();

  // Lookups of the codes typed, padded, with the lists beside them; the
  // lookup's message when the code is not on file (Enter, the search key)
  // or none (the box left by Tab).
  void buscarCampeonato(bool conMensaje);
  void buscarPuntoSuelta(bool conMensaje);
  // The duration: the day count, or its message and back to the box.
  bool validarDuracion();
  void mostrarDias();
  void cambioDePestana(int indice);
  void irA(int pestana, QWidget* control);

  // The day editor over the race's days; the grid is drawn from them.
  void dibujarDias();
  void cargarDia();
  void escribirDia();

  // The series editor over the race's series; the grid is drawn from them.
  void dibujarSeries();
  void mostrarSerie(const SerieConcurso& serie);
  void seleccionarSerie(const QString& codigo);
  void actualizarSerie(const QString& codigo);
  void nuevaSerie();
  void eliminarSerie();
  void rehacerListaSeries();
  void copiar();
  bool comprobarMenor(QLineEdit* antes, QLineEdit* caja);

  Sesion& sesion_;
  // The race shown or being edited: the boxes hold its fields as typed,
  // its days and series are edited here.
  Concurso editado_;

  QTabWidget* pestanas_ = nullptr;
  // Tab "Datos del Concurso".
  QLineEdit* cajaFecha_ = nullptr;
  QLineEdit* cajaNumero_ = nullptr;
  QLineEdit* cajaNombre_ = nullptr;
  QLineEdit* cajaCampeonato_ = nullptr;
  QComboBox* listaCampeonatos_ = nullptr;
  QLineEdit* cajaPuntoSuelta_ = nullptr;
  QComboBox* listaPuntosSuelta_ = nullptr;
  QLabel* etiquetaCoordenadas_ = nullptr;  // of the release point
  QComboBox* listaTipoConcurso_ = nullptr;
  QLineEdit* cajaDuracion_ = nullptr;
  QLineEdit* cajaPorcentaje_ = nullptr;  // hidden
  QCheckBox* casillaDerby_ = nullptr;
  QComboBox* listaTipoSerie_ = nullptr;
  QLineEdit* cajaSuelta_ = nullptr;
  QLineEdit* cajaApertura_ = nullptr;
  QLineEdit* cajaTotal_ = nullptr;
  QLineEdit* cajaCompeticion_ = nullptr;
  QLineEdit* cajaPuntuan_ = nullptr;
  QLineEdit* cajaPuntos_ = nullptr;
  QLineEdit* cajaIncremento_ = nullptr;
  QLineEdit* cajaCompeticionD_ = nullptr;
  QLineEdit* cajaPuntuanD_ = nullptr;
  QLineEdit* cajaPuntosD_ = nullptr;
  QLineEdit* cajaIncrementoD_ = nullptr;
  // The nine boxes above from the total to the designated step, in order.
  std::array<QLineEdit*, 9> cajasPalomas_{};
  // Tab "General".
  QCheckBox* casillaCierreComun_ = nullptr;
  QLineEdit* cajaCierre_ = nullptr;
  QRadioButton* opcionesEdad_[3] = {};  // by PichonAdulta: young birds, adults, both
  QGroupBox* marcoDias_ = nullptr;      // the day editor
  QLineEdit* cajaDia_ = nullptr;
  QLineEdit* cajaPuesta_ = nullptr;
  QLineEdit* cajaSalida_ = nullptr;
  QLineEdit* cajaDecremento_ = nullptr;
  QTableView* rejillaDias_ = nullptr;
  ui::ModeloRejilla<FilaDia>* modeloDias_ = nullptr;
  QPlainTextEdit* cajaTiempo_ = nullptr;  // weather
  // Tab "Series": the editor's boxes, code first.
  std::array<QLineEdit*, 6> cajasSerie_{};
  QLineEdit* cajaCodigoSerie_ = nullptr;
  QLineEdit* cajaPalomasSerie_ = nullptr;
  QLineEdit* cajaSeries_ = nullptr;
  QLineEdit* cajaSeriesPuntuan_ = nullptr;
  QLineEdit* cajaPuntosSerie_ = nullptr;
  QLineEdit* cajaIncrementoSerie_ = nullptr;
  QTableView* rejillaSeries_ = nullptr;
  ui::ModeloRejilla<SerieConcurso>* modeloSeries_ = nullptr;
  QPushButton* botonNuevaSerie_ = nullptr;
  QPushButton* botonEliminarSerie_ = nullptr;
  // Tab "PUL".
  QComboBox* listaTipoApuesta_ = nullptr;
  QComboBox* listaSerieApuesta_ = nullptr;

  int dias_ = 0;
  bool seriesCambiadas_ = false;
  qint64 tipoMostrado_ = 0;     // the pool type of the race shown
  int mostrados_ = 0;           // races shown so far (the copy sees whether one was chosen)
  bool pestanaPropia_ = false;  // the card itself changes the tab
};

// Opens the race card modally (main menu "&Concursos" > "&Concurso").
void abrirMantConc(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::registros
