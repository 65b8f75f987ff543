#pragma once
// The race card: the races of each race date, one at a time, with their
// championship, release point, times, scoring blocks, the sun times and
// decrease of each further day, the series and the pool setting; new,
// change, delete and copy of a stored race into a new one.

#include "app/ui/VentanaFicha.h"
#include "registers/Concursos.h"

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;

namespace vindaro::registros {

class MantConc : public ui::VentanaFicha {
  Q_OBJECT
 public:
  explicit MantConc(Sesion& sesion, QWidget* padre = nullptr);

  QTabWidget* pestanas() const { return SSTab1; }
  QTableWidget* rejillaDias() const { return Grid1; }
  QTableWidget* rejillaSeries() const { return Grid2; }
  // The day count: the duration last found valid (0 when none).
  int diasVigentes() const { return dias_; }

 protected:
  void mostrarRegistro(const Fila& registro) override;
  void limpiarCajas() override;
  Fila leerRegistro() const override;
  void focoClave() override;

 private:
  MantConc(Sesion& sesion, std::shared_ptr<EnvioConcurso> envio, QWidget* padre);
  void construir();
  void teclas();
  CajasConcurso leerCajas() const;

  // Lookups of the codes typed, with the lists beside them.
  void buscarCampeonato(bool mensajeSiFalta);
  void buscarPuntoSuelta(bool mensajeSiFalta);
  // The duration: the day count, or its message and back to the box.
  bool validarDuracion();
  void mostrarDias();
  void cambioDePestana(int indice);
  void irA(int pestana, QWidget* control);

  // The day editor.
  void cargarDia();
  void escribirDia();
  std::array<DiaConcurso, kDiasMaximos - 1> diasDeRejilla() const;

  // The series editor.
  std::vector<SerieConcurso> seriesDeRejilla() const;
  void ponerSeries(const std::vector<SerieConcurso>& series);
  void seleccionarSerie(const QString& codigo);
  void actualizarSerie(const QString& codigo);
  void nuevaSerie();
  void eliminarSerie();
  void rehacerListaSeries();
  void copiar();
  bool comprobarMenor(QLineEdit* antes, QLineEdit* caja);

  Sesion& sesion_;
  std::shared_ptr<EnvioConcurso> envio_;

  QTabWidget* SSTab1 = nullptr;
  QLineEdit* MaskEdBox1_[4] = {};  // date, release, opening, closing
  QLineEdit* Text1_[15] = {};      // Text1(0) .. Text1(14)
  QPlainTextEdit* Text1_15 = nullptr;  // weather
  QComboBox* Combo1_[6] = {};
  QCheckBox* SSCheck1_[2] = {};
  QRadioButton* SSOption1_[3] = {};
  QLabel* Label2 = nullptr;
  QGroupBox* SSFrame2_3 = nullptr;  // the day editor
  QLineEdit* MaskEdBox2_[3] = {};   // day, sunset, sunrise
  QLineEdit* Text3 = nullptr;       // decrease of the day
  QTableWidget* Grid1 = nullptr;
  QTableWidget* Grid2 = nullptr;
  QLineEdit* Text2_[6] = {};
  QPushButton* SSCommand2_[2] = {};  // 0 "Eliminar", 1 "Nueva"

  int dias_ = 0;
  bool seriesCambiadas_ = false;
  qint64 tipoMostrado_ = 0;     // the pool type of the race shown
  int mostrados_ = 0;           // races shown so far (the copy sees whether one was chosen)
  bool pestanaPropia_ = false;  // the card itself changes the tab
};

// Opens the race card modally (main menu "&Concursos" > "&Concurso").
void abrirMantConc(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::registros
