#pragma once
// The terminal window "Importar fichero". In the federation's installation
// it keeps the clock terminals of the terminal database: browse them in
// code order, search them (F7), add, change and delete them, and edit each
// terminal's file layout. In a club installation it shows the same card
// read-only except for the file, with the import panel and its buttons.
// The card runs on the record card (fichaTerminales).

#include "app/comun/Sesion.h"
#include "app/datos/Datos.h"
#include "app/ui/ModeloRejilla.h"
#include "app/ui/VentanaFicha.h"
#include "clocks/ImportarFichero.h"
#include "clocks/MantenimientoTerminales.h"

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

class frmImportarFichero : public VentanaFichaDe<FichaTerminal> {
  Q_OBJECT
 public:
  // Opens the terminal database of the session's working folder; a
  // failure is reported and the window stays open with an empty card.
  explicit frmImportarFichero(const Sesion& sesion, QWidget* padre = nullptr);
  ~frmImportarFichero() override;

  bool federacion() const { return federacion_; }
  bool enEdicion() const { return estadoFicha().modo == ModoFicha::Edicion; }
  // The open terminal database (invalid when it could not be opened).
  const QSqlDatabase& baseTerminal() const;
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

 protected:
  void mostrarRegistro(const FichaTerminal& terminal) override;
  void limpiarCajas() override;
  FichaTerminal leerRegistro() const override;
  SalidaFicha correr(Orden orden, const QVariantList& clave = {}) override;
  std::optional<Mensaje> antesDeBuscar() const override;
  std::optional<QVariantList> pedirBusqueda() override;
  void focoClave() override;
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // The terminal database, opened before the card that reads it.
  struct Apertura {
    QSqlDatabase db;
    QString error;
  };
  static Apertura abrirBase(const Sesion& sesion, QWidget* padre);
  frmImportarFichero(const Sesion& sesion, Apertura apertura, QWidget* padre);

  void construir();
  QWidget* construirFicha();
  QWidget* construirCampos();
  QWidget* construirPalomas();
  QWidget* construirBotonera();
  void ajustarModoInstalacion();
  void conectar();

  void cargarRejilla();
  void cargarListaCampos();
  void limpiarLineaCampo();
  void vaciarResultados();
  void foco(QWidget* control);

  void elegirFichero();
  void importar();
  void imprimir(bool porSocio);

  void enterCodigo();
  void enterCampo();
  void enterPosicion();
  void enterLongitudOValor(QLineEdit* caja);
  void sacarFila(int fila);

  bool federacion_ = false;
  QObject* base_ = nullptr;  // owns the connection; a child, so it outlives the card's copies
  bool cargando_ = false;    // the window fills its own controls
  bool trasBusqueda_ = false;  // the search's end sends the focus to the name
  EdicionCampos campos_;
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

  QFrame* frmBotonera = nullptr;  // the card's command buttons and Importar
  QPushButton* cmdImportar = nullptr;
};

// The main menu's "Importar desde &Fichero".
void abrirImportarFichero(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::ui
