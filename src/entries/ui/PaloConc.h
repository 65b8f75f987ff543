#pragma once
// The entries form: the user types a race date, sees its races, opens one
// race or the whole date and sees its entries; takes pigeons out of the
// open race (or of the whole date) and empties it. The races panel turns
// a pigeon's marks into its entry texts on the input line.

#include "app/comun/Sesion.h"
#include "app/ui/ModeloRejilla.h"
#include "entries/Entradas.h"
#include "entries/Entrar.h"
#include "entries/ImportarEntradas.h"
#include "entries/MetodoAnterior.h"
#include "pools/PanelApuestas.h"

#include <QDialog>
#include <optional>

class QGridLayout;
class QVBoxLayout;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class QWidget;

namespace vindaro::entradas {

class ModeloEntradas;
class PanelConcursos;

// A race of the date in the races list, with its championship's and
// release point's names.
struct ConcursoListado {
  QString numero, campeonato, puntoSuelta;
};

class PaloConc : public QDialog {
  Q_OBJECT
 public:
  explicit PaloConc(Sesion& sesion, QWidget* padre = nullptr);

  QLineEdit* cajaFecha() const { return cajaFecha_; }
  QLineEdit* cajaNumero() const { return cajaNumero_; }
  QTableView* listaConcursos() const { return listaConcursos_; }
  QTableView* rejillaEntradas() const { return rejillaEntradas_; }
  // The older method's races grid: number, championship, mark, rule.
  QTableView* rejillaConcursosAntiguos() const { return rejillaConcursosAntiguos_; }
  // The older method's panels (0 races, 1 modality options, 2 series), its
  // option buttons and its series grid: code, mark, then two hidden counts.
  QWidget* panelAntiguo(int i) const;
  QRadioButton* opcionModalidad(int i) const { return opcionesModalidad_[i]; }
  QTableView* rejillaSeriesAntiguas() const { return rejillaSeriesAntiguas_; }
  // True while a pigeon's races are chosen on the races panel; F12 turns
  // to the older method.
  bool metodoNuevo() const { return bolMetodoNuevo; }
  ModeloEntradas* modeloEntradas() const { return modelo_; }
  QGroupBox* marcoEntradas() const { return marcoEntradas_; }
  QWidget* panelConcursos() const { return pnlConcurso; }
  QTableView* rejillaConcursos() const { return grdConcurso; }
  PanelConcursos* modeloPanel() const { return panel_; }
  // The bets panel, its grid and the panel's marks.
  QWidget* panelApuestas() const { return pnlApuestas; }
  QTableView* rejillaApuestas() const { return grdApuestas; }
  const apuestas::PanelApuestas& marcasApuestas() const { return apuestas_; }
  QPushButton* botonEliminar() const { return eliminar_; }
  QPushButton* botonVaciar() const { return vaciar_; }
  QPushButton* botonImportar() const { return importar_; }
  QLineEdit* cajaModalidad() const { return cajaModalidad_; }
  QLineEdit* cajaSeries() const { return cajaSeries_; }
  // The input line: ring, year, check time, closing time; rosor, modality,
  // series, day, bets; club, member, young/adult; incidence.
  QLineEdit* cajaLinea(int i) const;
  QLineEdit* textoLinea(int i) const;
  QLabel* etiquetaLinea(int i) const;
  QLabel* etiquetaIncidencia() const { return lblIncidencia; }
  QTableView* listaPalomasSocio() const { return listaPalomasSocio_; }
  QLabel* tituloPalomasSocio() const { return etiquetaPalomasSocio_; }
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
  // The bets panel: a click on a cell of its grid (row 0 the headings),
  // "&Aceptar" and "&Cancelar".
  void pulsarApuesta(int fila, int columna);
  void aceptarApuestas();
  void cancelarApuestas();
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
  // The window is built part by part, from the top down.
  void construir();
  void construirConcurso(QVBoxLayout* raiz);
  void construirEntradas(QVBoxLayout* raiz);
  void construirPanelConcurso(QGridLayout* gb);
  void construirPie(QVBoxLayout* raiz);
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
  void construirPanelApuestas();
  void cargarPanelApuestas(const ConcursoAbierto& abierto);
  void mostrarApuestas();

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

  QLineEdit* cajaFecha_ = nullptr;
  QLineEdit* cajaNumero_ = nullptr;
  QTableView* listaConcursos_ = nullptr;  // Grid1_0
  ui::ModeloRejilla<ConcursoListado>* concursosListados_ = nullptr;
  QTableView* listaPalomasSocio_ = nullptr;  // Grid1_1, by ring key
  ui::ModeloRejilla<QString>* palomasSocio_ = nullptr;
  QLabel* etiquetaPalomasSocio_ = nullptr;
  QGroupBox* marcoEntradas_ = nullptr;
  QTableView* rejillaEntradas_ = nullptr;  // Grid1_2
  QTableView* rejillaConcursosAntiguos_ = nullptr;  // Grid1_3
  ui::ModeloRejilla<CarreraAntigua>* concursosAntiguos_ = nullptr;
  QTableView* rejillaSeriesAntiguas_ = nullptr;  // Grid1_4
  ui::ModeloRejilla<SerieAntigua>* seriesAntiguas_ = nullptr;
  QWidget* panelConcursosAntiguos_ = nullptr;  // SSPanel2_0
  QWidget* panelOpciones_ = nullptr;           // SSPanel2_1
  QWidget* panelSeriesAntiguas_ = nullptr;     // SSPanel2_2
  // SSOption1_0 to 4, by OpcionModalidad.
  QRadioButton* opcionesModalidad_[5] = {};
  ModeloEntradas* modelo_ = nullptr;
  // The input line.
  QLineEdit* cajaAnilla_ = nullptr;            // MaskEdBox2_0
  QLineEdit* cajaAnio_ = nullptr;              // MaskEdBox2_1
  QLineEdit* cajaHoraComprobacion_ = nullptr;  // MaskEdBox2_2
  QLineEdit* cajaHoraCierre_ = nullptr;        // MaskEdBox2_3
  QLabel* etiquetaClub_ = nullptr;             // Label2_0
  QLabel* etiquetaSocio_ = nullptr;            // Label2_1
  QLabel* etiquetaPichonAdulta_ = nullptr;     // Label2_2
  QLabel* lblIncidencia = nullptr;
  QLineEdit* cajaRosor_ = nullptr;             // Text2_0
  QLineEdit* cajaModalidad_ = nullptr;         // Text2_1
  QLineEdit* cajaSeries_ = nullptr;            // Text2_2
  QLineEdit* cajaDia_ = nullptr;               // Text2_3
  QLineEdit* cajaApuestas_ = nullptr;          // Text2_4
  QWidget* pnlConcurso = nullptr;
  QTableView* grdConcurso = nullptr;
  PanelConcursos* panel_ = nullptr;
  apuestas::PanelApuestas apuestas_;
  // The races the last accept of the bets panel listed: the save's writer
  // takes them with the bets tag that accept set.
  std::vector<apuestas::CarreraListada> carrerasApuestas_;
  QWidget* pnlApuestas = nullptr;
  QTableView* grdApuestas = nullptr;
  ui::ModeloRejilla<apuestas::FilaApuesta>* modeloApuestas_ = nullptr;
  QLabel* etiquetaPista_ = nullptr;
  QPushButton* eliminar_ = nullptr;
  QPushButton* vaciar_ = nullptr;
  QPushButton* importar_ = nullptr;
  QPushButton* salir_ = nullptr;
};

// The main menu's "&Palomas a Concurso".
void abrirPaloConc(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::entradas
