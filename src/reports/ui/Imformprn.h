#pragma once
// The report preview "INFORMES": a listing laid out on a sheet the size of
// the printer's page under the letterhead, page by page with running
// totals; a double-click hides a record, the edit panel changes printer
// and orientation, and "&Imprimir" prints all pages, the page shown or a
// range.

#include "app/datos/Datos.h"
#include "app/comun/Sesion.h"
#include "app/ui/ModeloRejilla.h"
#include "reports/Disenador.h"
#include "reports/Informe.h"

#include <array>
#include <optional>
#include <QFont>
#include <QPoint>

#include <QDialog>
#include <memory>

class QComboBox;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QScrollArea;
class QTableView;
class QVBoxLayout;

namespace vindaro::informes {

class Imformprn : public QDialog {
  Q_OBJECT
 public:
  Imformprn(Sesion& sesion, SolicitudInforme solicitud, QWidget* padre = nullptr);
  ~Imformprn() override;

  // Opens the support database, reads the listing, lays the sheet out and
  // shows page 1. False, after its message, when there is nothing to show.
  bool preparar();

  const Paginacion* paginacion() const { return paginacion_.get(); }
  const std::vector<ColumnaHoja>& columnas() const { return columnas_; }
  const GeometriaHoja& geometria() const { return geometria_; }
  bool milimetro() const { return membrete_.milimetro(); }
  // The printer chosen in the list; empty: the one in use.
  const QString& impresoraElegida() const { return impresora_; }
  // The PDF written by the last printing; empty when none.
  const QString& ultimoPdf() const { return ultimoPdf_; }

  // The layout of the sheet as its text: labels, grid styles, widths and
  // alignments.
  QString GuardarDefinicion() const;
  // The layout "&Salir" handed back; nothing when the preview closed
  // otherwise.
  const std::optional<QString>& disenoDevuelto() const { return disenoDevuelto_; }
  // The object being edited: a label 0 to 7, or a grid (kPagina, kTitulos,
  // kTotales).
  static constexpr int kPagina = 8, kTitulos = 9, kTotales = 10;
  int seleccionado() const { return seleccion_; }
  int columnaActual() const { return columnaActual_; }
  const EstadoDiseno& estadoDiseno() const { return diseno_; }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  // The window is built part by part, from the top down.
  void construir();
  QHBoxLayout* construirBarra();
  void construirPanelEdicion();
  void construirPanelImpresion();
  void construirHoja(QVBoxLayout* principal);
  void conectar();
  // Lays the sheet out for the printer and orientation: paper, places,
  // column widths scaled to the new width; then pages again.
  bool formatearPagina();
  // Shows the page; `desplazar`: the sheet goes to where the page's totals show.
  void mostrarPagina(bool desplazar = true);
  void ocultarRegistro(const QModelIndex& i);
  void pedirImpresion();
  void imprimirInforme();
  void alCambiarFoco(QWidget* antes, QWidget* ahora);
  // Layout editing.
  void estilosIniciales();
  void aplicarEstilos(PaginaHoja& p) const;
  void mostrarEstilosRejillas();
  void ponerAnchos();
  void seguirColumna(int columna);
  void ponerBarra();
  void justificar(int alineacion);
  void cambiarAncho(int v);
  void elegirFuente();
  void elegirFondo();
  int columnasUsuario() const;

  Sesion& sesion_;
  SolicitudInforme solicitud_;
  Conexion soporte_;
  Membrete membrete_;
  std::unique_ptr<Paginacion> paginacion_;
  std::vector<ColumnaHoja> columnas_;
  GeometriaHoja geometria_;
  QString impresora_;
  bool horizontal_ = false;
  QString ultimoPdf_;
  QString fecha_;
  int lineasPorRegistro_ = 1, lineasBlanco_ = 0;
  EstadoDiseno diseno_;
  std::array<QFont, 8> fuentesEtiquetas_;
  std::array<QColor, 8> fondosEtiquetas_;
  std::array<std::optional<QPoint>, 8> posiciones_;  // labels moved by the user, pixels on the sheet
  int seleccion_ = kPagina;    // ControlSeleccionado
  int columnaActual_ = 0;
  bool siguiendoColumna_ = false;  // the options show the column's alignment: clicks do nothing
  int etiquetaArrastrada_ = -1;
  QPoint agarre_;              // DesplazamientoX, DesplazamientoY
  std::optional<QString> disenoDevuelto_;

  QScrollArea* marcoHoja_ = nullptr;   // Picture1
  QWidget* hoja_ = nullptr;            // Picture2
  QLabel* etiquetas_[8] = {};          // Label2(0..7)
  QTableView* rejillaTitulos_ = nullptr;  // Grid2
  QTableView* rejillaPagina_ = nullptr;   // Grid1
  QTableView* rejillaTotales_ = nullptr;  // Grid3
  ui::ModeloRejilla<LineaPagina>* modeloTitulos_ = nullptr;
  ui::ModeloRejilla<LineaPagina>* modeloPagina_ = nullptr;
  ui::ModeloRejilla<LineaPagina>* modeloTotales_ = nullptr;
  QWidget* panelEdicion_ = nullptr;    // Panel3D1
  QComboBox* listaImpresoras_ = nullptr;  // Combo2
  QRadioButton* vertical_ = nullptr;      // SSOption1(0)
  QRadioButton* horizontalOpcion_ = nullptr;  // SSOption1(1)
  QLineEdit* textoEtiqueta_ = nullptr;        // Text1
  QPushButton* botonFuente_ = nullptr;        // Command3D2(0)
  QPushButton* botonFondo_ = nullptr;         // Command3D2(1)
  QScrollBar* barraAncho_ = nullptr;          // VScroll2
  QLabel* lecturaAncho_ = nullptr;            // Label1
  QRadioButton* opcionesAlineacion_[3] = {};  // Option3D1(0..2)
  QGroupBox* panelImpresion_ = nullptr;   // panel3d3
  QRadioButton* opcionTodo_ = nullptr;    // option3d2(0)
  QRadioButton* opcionActual_ = nullptr;  // option3d2(1)
  QRadioButton* opcionPaginas_ = nullptr; // option3d2(2)
  QLineEdit* primeraPagina_ = nullptr;    // Cslong1(0)
  QLineEdit* ultimaPagina_ = nullptr;     // Cslong1(1)
};

// Shows a listing in the preview, modally; returns when it closes.
void mostrarInforme(Sesion& sesion, SolicitudInforme solicitud, QWidget* padre);

}  // namespace vindaro::informes
