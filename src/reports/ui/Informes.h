#pragma once
// The user report designer "INFORMES": a report of the catalogue is
// chosen, its fields selected and sorted, its rows limited by ranges and
// its fields totalled, the lines of a record set, and the result shown in
// the report preview, whose edited layout comes back with it. Reports are
// saved, replaced and deleted; the general ones are read-only.

#include "app/datos/Datos.h"
#include "app/comun/Sesion.h"
#include "app/ui/ModeloRejilla.h"
#include "reports/Disenador.h"

#include <QDialog>
#include <memory>
#include <optional>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QTableView;
class QVBoxLayout;

namespace vindaro::informes {

class Informes : public QDialog {
  Q_OBJECT
 public:
  explicit Informes(Sesion& sesion, QWidget* padre = nullptr);
  ~Informes() override;

  // Opens the catalogue and chooses its first report. False, after the
  // message naming the file, when the support database cannot serve.
  bool abrir();

  // The design open; none before "&Ver Diseño".
  const Diseno* diseno() const { return diseno_.get(); }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  // The window closes only through "&Salir".
  void reject() override {}

 private:
  // The window is built part by part, each tab by its own builder.
  void construir();
  void construirCatalogo(QVBoxLayout* principal);
  void construirDiseno(QVBoxLayout* principal);
  void construirSeleccion(QWidget* pagina);
  void construirCondiciones(QWidget* pagina);
  void construirOrden(QWidget* pagina);
  void construirOtrosDatos(QWidget* pagina);
  void construirPanelValores();
  void conectar();
  // A button of the window, kept at its index in the buttons.
  QPushButton* boton(int i, const QString& texto, QWidget* padre);
  void CargarListaInformes();
  void elegirInforme(int indice);
  void verDiseno();
  void verInformeDirecto();
  void VerInforme();
  void GuardarInforme();
  void BorrarInforme();
  void salir();
  void mostrarDiseno();
  void mostrarListas();
  void dobleClicLista(int lista, const QModelIndex& i);
  void dobleClicCondicion(const QModelIndex& i);
  void aceptarValores();
  void cambiarPestana(int k);
  void mostrarPestana(int k);
  void ocultarBotonesInforme();
  void mensaje(const QString& texto);

  Sesion& sesion_;
  Conexion soporte_;
  std::optional<DefinicionInforme> elegido_;
  std::unique_ptr<Diseno> diseno_;
  int filaCondicion_ = -1;
  int pestana_ = 0;
  bool pestanaSuspendida_ = false;  // the tab check is off while the design is laid out

  QComboBox* listaInformes_ = nullptr;     // Combo1
  QLabel* descripcion_ = nullptr;          // Panel3D1(0)
  // The buttons, by the index of their object name Command3d1(i).
  enum Boton {
    kVerDiseno,
    kSalir,
    kQuitarTodos,      // every field back to the available list
    kPonerTodos,       // every field to the selected list
    kAceptarValores,   // the value panel's
    kAceptarDiseno,    // builds the report designed
    kGuardar,
    kBorrar,
    kVerInforme,
    kBotones
  };
  QPushButton* botones_[kBotones] = {};
  QPushButton* documentos_ = nullptr;      // SSCommand1
  QFrame* areaDiseno_ = nullptr;           // Panel3D7
  QTabWidget* pestanas_ = nullptr;         // Panel3D3
  QTableView* listas_[4] = {};             // Grid2(0..3)
  ui::ModeloRejilla<QString>* modelosListas_[4] = {};
  QTableView* condiciones_ = nullptr;      // Grid1
  ui::ModeloRejilla<FilaCondicion>* modeloCondiciones_ = nullptr;
  QFrame* panelValores_ = nullptr;         // Panel3D5
  QLineEdit* valores_[4] = {};             // Text2(0..3)
  QPlainTextEdit* textoDescripcion_ = nullptr;  // Text2(4)
  QComboBox* numeroLineas_ = nullptr;      // Combo2
  QComboBox* lineasBlanco_ = nullptr;      // Combo3
  QLabel* mensaje_ = nullptr;              // Mensaje
};

// "&Listados" > "&General": the designer, modally.
void abrirInformes(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::informes
