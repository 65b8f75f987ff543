#pragma once
// The terminal window "Importar fichero". In the federation's installation
// it keeps the clock terminals of the terminal database: browse them in
// code order, search them (F7), add, change and delete them, and edit each
// terminal's file layout. In a club installation it shows the same card
// read-only except for the file, with the import panel and its buttons.

#include "app/Sesion.h"
#include "app/Datos.h"
#include "app/ui/ModeloRejilla.h"
#include "clocks/ImportarFichero.h"
#include "clocks/MantenimientoTerminales.h"

#include <QDialog>
#include <QHash>
#include <optional>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vindaro::ui {

class RejillasImportacion;

class frmImportarFichero : public QDialog {
  Q_OBJECT
 public:
  // Opens the terminal database of the session's working folder; a
  // failure is reported and the window stays open with an empty card.
  explicit frmImportarFichero(const Sesion& sesion, QWidget* padre = nullptr);
  ~frmImportarFichero() override;

  bool federacion() const { return federacion_; }
  bool enEdicion() const { return enEdicion_; }
  // The open terminal database (invalid when it could not be opened).
  const QSqlDatabase& baseTerminal() const { return base_.db(); }
  // The terminal the card stands on, as stored; nothing on an empty card.
  std::optional<Terminal> terminalActual() const;

  // The import panel of the club installation.
  QFrame* panelPalomas() const { return pnlPalomas; }
  QPushButton* botonImportar() const { return cmdImportar; }
  QPushButton* botonImprimir() const { return cmdImprimir; }
  QPushButton* botonImprimirPorSocio() const { return cmdImprimirPorSocio; }
  QTableView* palomasExistentes() const;
  QTableView* incidencias() const;
  // What the last import left: its rows, shown in the two grids, and the
  // members it met. Moving to another terminal empties it.
  const ResultadoImportacion& resultadoImportacion() const { return resultado_; }
  // The PDF of the last listing printed without a printer; empty when it
  // went to a printer or failed.
  const QString& ultimoPdf() const { return ultimoPdf_; }

  void reject() override;

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void construir();
  QWidget* construirFicha();
  QWidget* construirCampos();
  QWidget* construirPalomas();
  QWidget* construirBotonera();
  void ajustarModoInstalacion();
  void conectar();

  void modoEdicion(bool editando);
  void mostrarTerminal(const QString& codigo);
  void limpiarTerminal();
  void cargarRejilla();
  void cargarListaCampos();
  void limpiarLineaCampo();
  void vaciarResultados();
  void foco(QWidget* control);

  void mover(MovimientoTerminal movimiento);
  void buscar();
  void nuevo();
  void aceptar();
  void cancelar();
  void eliminar();
  void elegirFichero();
  void importar();
  void imprimir(bool porSocio);

  void enterCodigo();
  void enterCampo();
  void enterPosicion();
  void enterLongitudOValor(QLineEdit* caja);
  void sacarFila(int fila);
  FichaTerminal fichaDeCajas() const;

  const Sesion& sesion_;
  Conexion base_;
  bool federacion_ = false;
  bool enEdicion_ = false;
  bool nuevo_ = false;     // a new terminal is being entered
  bool cargando_ = false;  // the window fills its own controls
  QString codigoMostrado_;  // the terminal the card stands on; empty: none
  EdicionCampos campos_;
  QHash<QWidget*, QString> ayudas_;
  ResultadoImportacion resultado_;
  QString ultimoPdf_;

  QFrame* pnlTerminal = nullptr;
  QLineEdit* cajaCodigo = nullptr;   // Text(0)
  QLineEdit* cajaNombre = nullptr;   // Text(1)
  QLineEdit* cajaFichero = nullptr;  // Text(2)
  QPushButton* cmdFichero = nullptr;

  QGroupBox* frmCamposTerminal = nullptr;
  QTableView* GrdCampos = nullptr;  // the file layout
  ModeloRejilla<CampoFichero>* modeloCampos_ = nullptr;
  QComboBox* cboCampo = nullptr;
  QLineEdit* cajaPosicion = nullptr;  // Text(3)
  QLineEdit* cajaLongitud = nullptr;  // Text(4)
  QLineEdit* cajaValor = nullptr;     // Text(5)

  QFrame* pnlPalomas = nullptr;
  RejillasImportacion* rejillas_ = nullptr;  // grdPaloExisten and grdPaloNoExisten
  QPushButton* cmdImprimir = nullptr;
  QPushButton* cmdImprimirPorSocio = nullptr;

  QFrame* frmBotonera = nullptr;
  QPushButton* cmdMovimiento[5] = {};
  QPushButton* cmdNuevo = nullptr;
  QPushButton* cmdEliminar = nullptr;
  QPushButton* cmdAceptar = nullptr;
  QPushButton* cmdCancelar = nullptr;
  QPushButton* cmdImportar = nullptr;
  QPushButton* cmdSalir = nullptr;
  QLabel* lblAyuda = nullptr;
};

// The main menu's "Importar desde &Fichero".
void abrirImportarFichero(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::ui
