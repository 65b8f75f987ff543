#pragma once
// "Configurar Rango Anillas": a member's ring ranges of the current range
// year, on the federation's installation. Shows the club's ranges per ring
// type and the member's, takes new ranges out of the club's into the ring
// list, loads a stored range there ring by ring to edit it, and with the
// web database registers the list's rings to the member before storing
// them as runs of consecutive rings, or deletes a stored range.

#include "app/comun/Sesion.h"
#include "app/ui/ModeloRejilla.h"
#include "pigeontools/AsignacionAnillas.h"
#include "web/AccesoWeb.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

namespace vindaro::anillas {

// The member the window works for, as the member card shows him.
struct SocioRangos {
  ClaveSocio clave;
  QString nombreClub;
  QString nombre;
  QString apellidos;
};

// The web side of one command of the window, made in the command's own
// thread on its run's web connection (null when the settings name no
// server) and its own connection to the main database.
using WebDeOrden =
    std::function<std::shared_ptr<WebRangosAnillas>(web::ConexionWeb* web, const QSqlDatabase& local)>;

class FrmMantSociosConfiguracionRangoAnillas : public QDialog {
  Q_OBJECT
 public:
  // The update and the delete run in a thread of their own through the one
  // job runner (web::ui::ejecutarWeb) on the server `acceso` reaches, over
  // the web side `hacerWeb` makes (by default the program's). The
  // ring-range database of the session's working folder that cannot be
  // opened is an ErrorBD.
  FrmMantSociosConfiguracionRangoAnillas(const Sesion& sesion, const SocioRangos& socio, web::AccesoWeb acceso,
                                         WebDeOrden hacerWeb = {}, QWidget* padre = nullptr);

 protected:
  void showEvent(QShowEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;

 private:
  void disponer(QLabel* lblClub, QLabel* lblSocio);
  void conectar();
  enum class Modo { Inactivo, Nuevo, Edicion };

  void ConfigurarGrid();
  void VaciarLinea();
  void VaciarGridPendientes();
  void CargarRangoAnillasClub();
  void CargarRangoAnillasSocio();
  void ActivarSeleccion(bool si);
  void ponerModo(Modo modo);
  void estado(const QString& texto);
  std::optional<TramoAnillas> tramoDeLinea();

  void asignar();
  void asignarFederacion();
  void editar(int fila);
  void marcar(int fila);
  // Runs a web command under the job runner, its progress in the status
  // label; a stop is told here. `orden` runs in the job's thread.
  ResultadoRangos ordenWeb(
      const QString& texto,
      const std::function<ResultadoRangos(WebRangosAnillas& web, const std::function<void(const QString&)>&)>& orden);
  void actualizar();
  void borrar();

  ClaveSocio socio_;
  QString ruta_;
  QSqlDatabase principal_;
  web::AccesoWeb acceso_;
  WebDeOrden hacerWeb_;
  std::int32_t anio_ = 0;
  Modo modo_ = Modo::Inactivo;
  std::optional<TramoAnillas> editado_;
  bool avisarSinRangos_ = false;

  QLabel* rangosNacionales_;         // Label1
  QLabel* rangosCanarias_;           // Label2
  QLabel* textoModo_;                // Label10
  QLabel* lblEstado_;
  QComboBox* tipo_;                  // Combo1
  QLineEdit* inicial_;               // Text1(0)
  QLineEdit* final_;                 // Text1(1)
  QPushButton* asignar_;             // Command3
  QPushButton* asignarFederacion_;   // Command5
  QPushButton* borrar_;              // Command4
  QPushButton* actualizar_;          // Command1
  QPushButton* salir_;               // Command2(0)
  QTableView* grdRangoAnillas_;
  QTableView* grdListaAnillas_;
  ui::ModeloRejilla<RangoAnillasSocio>* rangos_;
  ui::ModeloRejilla<AnillaLista>* lista_;
};

// Opens the window modally for the member of the member card, on the web
// database `acceso` reaches; a ring-range database that cannot be opened
// is told and the window does not open.
void abrirFrmMantSociosConfiguracionRangoAnillas(const Sesion& sesion, const SocioRangos& socio, QWidget* padre,
                                                 const web::AccesoWeb& acceso = {});

}  // namespace vindaro::anillas
