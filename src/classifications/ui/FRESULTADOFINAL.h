#pragma once
// The final-classification window: the user chooses a period, a
// championship, a race type, a release point, the birds' age, the
// modality and the valuation, and ranks the members ("Socio Campeón") or
// the pigeons ("Paloma Campeona"); the standings can be printed. On the
// federation's installation a national championship shows the national
// races of the period to tick, and "5" in "Palomas que puntúan" ranks from
// the national recalculation.

#include "app/comun/Sesion.h"
#include "app/ui/ModeloRejilla.h"
#include "classifications/ClasificacionFinal.h"

#include <QDialog>
#include <QRect>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;

namespace vindaro::clasificaciones {

class FRESULTADOFINAL : public QDialog {
  Q_OBJECT
 public:
  // Works on the session's main database. Throws ErrorBD when the lists
  // cannot be filled.
  explicit FRESULTADOFINAL(Sesion& sesion, QWidget* padre = nullptr);
  ~FRESULTADOFINAL() override;

  // The filter the controls make now (the date boxes as typed; an invalid
  // date stays invalid).
  FiltroClasificacion filtro() const;
  // The standings on show.
  const Clasificacion& clasificacion() const { return clasificacion_; }
  // Place of the standings grid, in twips (left, top, width, height).
  QRect lugarGrid1() const { return lugarRejilla_; }
  // The races of the national list, with their ticks.
  const std::vector<ConcursoNacional>& concursosListados() const;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void construir();
  void conectarTeclas();
  void configurarGrid(TipoListado tipo, Valoracion v);
  void clasificar(TipoListado tipo);
  void imprimir();
  void FiltroConcursosExtendido();
  void FormatoExtendidoConcursos(bool extendido);
  void marcarConcurso(const QModelIndex& i);
  Valoracion valoracion() const;
  Modalidad modalidad() const;
  QWidget* opcionEdad() const;
  QWidget* opcionModalidad() const;
  bool modoNacional() const;

  Sesion& sesion_;
  QSqlDatabase db_;
  Clasificacion clasificacion_;
  bool cargando_ = true;  // the lists are being filled: the national check waits
  bool avisandoFecha_ = false;
  QRect lugarRejilla_;

  QLineEdit* cajasFecha_[2] = {};  // from, to
  QComboBox* listaCampeonato_ = nullptr;
  QComboBox* listaTipoConcurso_ = nullptr;
  QComboBox* listaPuntoSuelta_ = nullptr;
  QRadioButton* opcionesEdad_[3] = {};        // adults, young birds, both
  QRadioButton* opcionesValoracion_[2] = {};  // points, kilometres
  QRadioButton* opcionesModalidad_[5] = {};  // designated, series, general, series + designated, all three
  QTableView* rejilla_ = nullptr;
  ui::ModeloRejilla<FilaClasificacion>* modelo_ = nullptr;
  QGroupBox* fraConcursos = nullptr;
  QLineEdit* txtPalomasPuntuan = nullptr;
  QTableView* grdConcursos = nullptr;
  ui::ModeloRejilla<ConcursoNacional>* concursos_ = nullptr;
  QCheckBox* chkFormatoAnilla = nullptr;
  QPushButton* botonSalir_ = nullptr;
  QPushButton* botonSocioCampeon_ = nullptr;
  QPushButton* botonImprimir_ = nullptr;
  QPushButton* botonPalomaCampeona_ = nullptr;
};

// The menu command "&Clasificacion Final".
void abrirFRESULTADOFINAL(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::clasificaciones
