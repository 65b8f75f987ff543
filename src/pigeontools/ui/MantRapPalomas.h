#pragma once
// The quick pigeon entry: a member's pigeons entered from the keyboard one
// line after another, each stored the moment its line is confirmed, with
// the entered pigeons, the member's live pigeons and the incidents listed
// beside the line; runs of rings loaded at once, listed pigeons changed or
// deleted, and the listing of what was entered.

#include "app/comun/Sesion.h"
#include "app/ui/ModeloRejilla.h"
#include "pigeontools/EntradaRapida.h"

#include <QDialog>
#include <array>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vindaro::anillas {

using ModeloPalomas = ui::ModeloRejilla<LineaPaloma, FilasPalomas>;

class MantRapPalomas : public QDialog {
  Q_OBJECT
 public:
  explicit MantRapPalomas(const Sesion& sesion, QWidget* padre = nullptr);

  // The entry line as its boxes and lists hold it.
  LineaEntrada lineaEntrada() const;
  // The rows listed.
  const FilasPalomas& palomas() const;
  const std::vector<LineaIncidencia>& incidencias() const;
  // The member remembered at the last Enter in the member box.
  const ClaveSocio& socioRecordado() const { return recordado_; }
  // The hidden incident message of the line.
  const QString& mensajeOculto() const { return mensaje_; }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;
  void reject() override;

 private:
  void construir();
  void cargar();
  void conectarTeclas();
  QLineEdit* caja(CajaEntrada c) const { return txtEntrada_[static_cast<size_t>(c)]; }
  void formatear(CajaEntrada c);
  void introSocio();
  void introAnio();
  // The ring lookup; false when the user answered No to another member's ring.
  bool procesarAnilla();
  void ponerLinea(const LineaEntrada& l);
  void seleccionarEnCombo(QComboBox* lista, const QString& texto);
  void listasAlPrincipio();
  void confirmar();
  void anadirLineaGrid(const LineaPaloma& fila);
  void anadirIncidencias(const std::vector<LineaIncidencia>& filas);
  void mostrarPalomasSocio();
  void actualizarContadores();
  void ponerMensaje(const QString& mensaje);
  void informacionNormal();
  void mostrarPista(QWidget* control);
  void clicPalomas(const QModelIndex& i);
  void dobleClicPalomas(const QModelIndex& i);
  void dobleClicPaloSoc(const QModelIndex& i);
  void eliminar();
  void inicializar();
  void cargaIntervalos();
  void imprimirListado();
  void seleccionar(QLineEdit* c);

  const Sesion& sesion_;
  QSqlDatabase db_;
  ClaveSocio recordado_;
  QString mensaje_;  // the hidden incident message
  QString incidencia_;  // the line's incident mark
  bool salir_ = false;

  std::array<QLineEdit*, 4> txtEntrada_{};
  QComboBox* listaTipoAnilla_ = nullptr;  // the ring type (ESP, CAN ...)
  std::array<QComboBox*, 3> cboEntrada_{};
  QLabel* lblInformacion = nullptr;
  QLabel* lblNomSocio = nullptr;
  QLabel* lblPalomas = nullptr;
  QLabel* lblIncidencias = nullptr;
  QTableView* grdPalomas = nullptr;
  QTableView* grdPaloSoc = nullptr;
  QTableView* grdErrorMasivo = nullptr;
  ModeloPalomas* modeloPalomas_ = nullptr;
  ui::ModeloRejilla<QString>* modeloPaloSoc_ = nullptr;
  ui::ModeloRejilla<LineaIncidencia>* modeloIncidencias_ = nullptr;
  QPushButton* cmdEliminar = nullptr;
  QPushButton* cmdInicializar = nullptr;
  QPushButton* cmdCargaIntervalos = nullptr;
  QPushButton* cmdCargaEscaner = nullptr;
  QPushButton* cmdImprimir = nullptr;
  QPushButton* cmdSalir = nullptr;
};

// The interval load over the quick entry: a ring type and the first and
// last serial; what it did, for the quick entry to list, once it stored
// the run.
class frmCargaIntervalos : public QDialog {
  Q_OBJECT
 public:
  frmCargaIntervalos(const QSqlDatabase& db, DatosIntervalo datos, const FilasPalomas& grid,
                     QWidget* padre = nullptr);

  const DatosIntervalo& datos() const { return datos_; }
  // The load done; nothing until a run was stored.
  const std::optional<CargaIntervalo>& resultado() const { return resultado_; }

 private:
  void generar();

  QSqlDatabase db_;
  DatosIntervalo datos_;
  const FilasPalomas& grid_;
  std::optional<CargaIntervalo> resultado_;
  QComboBox* listaTipoAnilla_ = nullptr;  // the ring type (ESP, CAN ...)
  QLineEdit* txtAnillaInic = nullptr;
  QLineEdit* txtAnillaFin = nullptr;
  QPushButton* cmdGenerar = nullptr;
};

// Opens the quick entry modally (main menu "&Mantemiento Rápido de
// Palomas", Ctrl+M).
void abrirMantRapPalomas(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::anillas
