#pragma once
// The entries form: the user types a race date, sees its races, opens one
// race or the whole date and sees its entries; takes pigeons out of the
// open race (or of the whole date) and empties it. The races panel turns
// a pigeon's marks into its entry texts on the input line.

#include "app/Sesion.h"
#include "entries/Entradas.h"
#include "entries/Entrar.h"
#include "entries/ImportarEntradas.h"
#include "entries/MetodoAnterior.h"

#include <QDialog>
#include <optional>

class QGridLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QTableWidget;
class QWidget;

namespace vindaro::entradas {

class ModeloEntradas;
class PanelConcursos;

class PaloConc : public QDialog {
  Q_OBJECT
 public:
  explicit PaloConc(Sesion& sesion, QWidget* padre = nullptr);

  QLineEdit* cajaFecha() const { return MaskEdBox1; }
  QLineEdit* cajaNumero() const { return Text1; }
  QTableWidget* listaConcursos() const { return Grid1_0; }
  QTableView* rejillaEntradas() const { return Grid1_2; }
  // The older method's races grid: number, championship, mark, rule.
  QTableWidget* rejillaConcursosAntiguos() const { return Grid1_3; }
  // The older method's panels (0 races, 1 modality options, 2 series), its
  // option buttons and its series grid: code, mark, then two hidden counts.
  QWidget* panelAntiguo(int i) const { return SSPanel2_[i]; }
  QRadioButton* opcionModalidad(int i) const { return SSOption1_[i]; }
  QTableWidget* rejillaSeriesAntiguas() const { return Grid1_4; }
  // True while a pigeon's races are chosen on the races panel; F12 turns
  // to the older method.
  bool metodoNuevo() const { return bolMetodoNuevo; }
  ModeloEntradas* modeloEntradas() const { return modelo_; }
  QGroupBox* marcoEntradas() const { return SSFrame1_1; }
  QWidget* panelConcursos() const { return pnlConcurso; }
  QTableView* rejillaConcursos() const { return grdConcurso; }
  PanelConcursos* modeloPanel() const { return panel_; }
  QPushButton* botonEliminar() const { return eliminar_; }
  QPushButton* botonVaciar() const { return vaciar_; }
  QPushButton* botonImportar() const { return importar_; }
  QLineEdit* cajaModalidad() const { return Text2_[1]; }
  QLineEdit* cajaSeries() const { return Text2_[2]; }
  // The input line: ring, year, check time, closing time; rosor, modality,
  // series, day, bets; club, member, young/adult; incidence.
  QLineEdit* cajaLinea(int i) const { return MaskEdBox2_[i]; }
  QLineEdit* textoLinea(int i) const { return Text2_[i]; }
  QLabel* etiquetaLinea(int i) const { return Label2_[i]; }
  QLabel* etiquetaIncidencia() const { return lblIncidencia; }
  QTableWidget* listaPalomasSocio() const { return Grid1_1; }
  QLabel* tituloPalomasSocio() const { return Label3_3; }
  // How many times the member's list was loaded.
  int cargasListaSocio() const { return cargasListaSocio_; }
  // The race or date open on the form, fixed by the race number's Enter.
  const std::optional<ConcursoAbierto>& abierto() const { return abierto_; }
  // A step refused its value (a race that does not exist).
  bool errorEntrada() const { return bolErrorEntrada; }

  // The steps the keys run.
  void listarConcursosFecha();
  void abrirConcurso();
  void busquedaRapida();
  void eliminarPaloma();
  void vaciarConcurso();
  // Opens the races panel for the texts on the input line, on the first
  // race's "SD" cell.
  void seleccionarConcursos();
  void aceptarPanel();
  void cancelarPanel();
  // The older method: Space or a click on a race, Enter on it, Enter on
  // an option, Enter in the series grid.
  void pulsarConcursoAntiguo(int fila);
  void introConcursoAntiguo(int fila);
  void confirmarOpcion(int opcion);
  void confirmarSeries();
  // The Enter steps of the input line.
  void buscarAnilla();
  void horaComprobacion();
  void diaLlegada();
  // True when the entry was stored.
  bool anadirPaloma();
  // A click on the member's list and on the entries grid.
  void elegirPalomaSocio(int fila);
  void editarFila(int fila);
  // "&Importar": the entries staged in the clock-terminal database for the
  // date typed, imported through the entries' own steps; then the whole
  // date is shown.
  void importarPalomas();
  // Empties the race number, the member's list, the entries grid and the
  // input line's labels.
  void vaciarPantalla();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void construir();
  void teclas();
  bool fechaValida(QDate* fecha = nullptr) const;
  bool comprobarFecha();
  // Fills the races list, and the older method's races grid when asked,
  // with the races that pass both lookups; returns how many did.
  int llenarListaConcursos(const std::vector<ConcursoDeFecha>& concursos, bool tambienAntiguos = false);
  void vaciarEntrada();
  void pista(const QString& texto);
  void tomarLinea();
  void mostrarLinea();
  void enfocar(Caja caja);
  void cargarPalomasSocio();
  void teclasLinea();
  bool eliminarFila(int fila);
  void construirMetodoAnterior(QGridLayout* marco);
  void teclasMetodoAnterior();
  void abrirMetodoAnterior();
  void cerrarMetodoAnterior();
  void pintarConcursosAntiguos();
  void pintarSeriesAntiguas();
  TextosEntrada textosLinea() const;
  void ponerTextos(const TextosEntrada& t);
  int opcionElegida() const;

  Sesion& sesion_;
  QSqlDatabase db_;
  std::optional<ConcursoAbierto> abierto_;
  bool bolErrorEntrada = false;
  int intDiasConcurso = 0;
  LineaPaloma linea_;
  int cargasListaSocio_ = 0;
  bool bolMetodoNuevo = true;
  MetodoAnterior metodo_;
  int filaAntigua_ = -1;  // the race of the older method being worked on

  QLineEdit* MaskEdBox1 = nullptr;
  QLineEdit* Text1 = nullptr;
  QTableWidget* Grid1_0 = nullptr;
  QTableWidget* Grid1_1 = nullptr;
  QLabel* Label3_3 = nullptr;
  QGroupBox* SSFrame1_1 = nullptr;
  QTableView* Grid1_2 = nullptr;
  QTableWidget* Grid1_3 = nullptr;
  QTableWidget* Grid1_4 = nullptr;
  QWidget* SSPanel2_[3] = {};
  QRadioButton* SSOption1_[5] = {};
  ModeloEntradas* modelo_ = nullptr;
  QLineEdit* MaskEdBox2_[4] = {};  // ring, year, check time, closing time
  QLabel* Label2_[3] = {};         // club, member, young/adult
  QLabel* lblIncidencia = nullptr;
  QLineEdit* Text2_[5] = {};       // rosor, modality, series, day, bets
  QWidget* pnlConcurso = nullptr;
  QTableView* grdConcurso = nullptr;
  PanelConcursos* panel_ = nullptr;
  QLabel* Label4 = nullptr;
  QPushButton* eliminar_ = nullptr;
  QPushButton* vaciar_ = nullptr;
  QPushButton* importar_ = nullptr;
  QPushButton* salir_ = nullptr;
};

// The main menu's "&Palomas a Concurso".
void abrirPaloConc(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::entradas
