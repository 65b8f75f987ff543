#pragma once
// What the member and the pigeon palmarès windows share: the period's two
// date boxes, the five pick-list pairs, the criteria view and the
// palmarès view with its read-only text, the "&Palmarés", "&Imprimir" and
// "&Salir" buttons and the hint line. Each window adds its own box for
// whom the palmarès is of, its checks, the build and the certificate's
// first line.

#include "app/comun/Avance.h"
#include "app/comun/Sesion.h"
#include "palmares/CertificadoPalmares.h"
#include "palmares/Criterios.h"

#include <QDialog>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace vindaro::palmares {

class ParListas;

class VentanaPalmares : public QDialog {
  Q_OBJECT
 public:
  ~VentanaPalmares() override;

  // The palmarès view is on show.
  bool viendoPalmares() const;
  // The chosen entries as they stand.
  ListasElegidas elegidas() const;
  // The PDF of the last certificate printed to a file; empty when none.
  QString ultimoPdf() const { return ultimoPdf_; }

 protected:
  VentanaPalmares(Sesion& sesion, const QString& nombre, const QString& titulo, const QString& tituloMarco,
                  QWidget* padre);

  // The window's own box for whom the palmarès is of, laid out at the top
  // of the frame; it takes the focus first. Esc in "Fecha Inicial" goes
  // back to it.
  virtual QWidget* primeraCaja() const = 0;
  // Where Esc in "Fecha Inicial" goes: the first box unless the window
  // says otherwise.
  virtual QWidget* antesDeFechas() const { return primeraCaja(); }
  // The window's first check, before the dates'; false when it showed its
  // message.
  virtual bool validarPrimero() = 0;
  // Checks after the modality list's; false when it showed its message.
  virtual bool validarUltimo() { return true; }
  // Builds the palmarès text from the criteria on the job runner; nothing
  // when no race gives one. It shows no message: the runner's progress
  // would come over it and take its keys.
  virtual std::optional<QString> generar(const CriteriosPalmares& criterios, Avance& avance) = 0;
  // The message shown after a run that gave no palmarès.
  virtual QString sinPalmares() const = 0;
  // What the certificate needs besides the dates, lists and text.
  virtual TipoCertificado tipoCertificado() const = 0;
  virtual QString primeraLineaCertificado() const = 0;

  // Shows `texto` on the hint line while `caja` has the focus, with the
  // focus highlight; its whole text is selected on entering.
  void conPista(QLineEdit* caja, const QString& texto);
  // Focus to a box, highlighted, its text selected; a list gets the
  // list's own highlight.
  void enfocar(QWidget* w);
  // Shows a message after putting the focus on `foco`; false.
  bool fallo(QWidget* foco, const QString& texto);
  // Back to the criteria view with the text emptied (the subject changed).
  void olvidarPalmares();
  // Runs the window's own command: check, build, views.
  void palmares();

  Sesion& sesion_;
  QSqlDatabase db_;
  QWidget* marco_ = nullptr;  // holds the filter and the palmarès
  QWidget* frmFiltradoPalmares = nullptr;
  QLineEdit* txtFecha[2] = {};
  ParListas* pares_[5] = {};  // championships, modalities, release points, ages, race types
  QWidget* frmPalmares = nullptr;
  QPlainTextEdit* txtPalmares = nullptr;
  QPushButton* cmdPalmares = nullptr;
  QPushButton* cmdImprimir = nullptr;
  QPushButton* cmdSalir = nullptr;
  QLabel* lblInformacion = nullptr;

  ParListas* campeonatos() const { return pares_[0]; }
  ParListas* modalidades() const { return pares_[1]; }
  ParListas* puntos() const { return pares_[2]; }
  ParListas* edades() const { return pares_[3]; }
  ParListas* tipos() const { return pares_[4]; }

  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  void construir(const QString& tituloMarco);
  void conectarTeclas();
  bool primeraActivacion();
  bool ValidarDatos();
  void mostrarVista(bool palmares);
  void imprimir();

  bool primeraVez_ = true;
  QString palmares_;  // the text as built, CR LF and all, for the certificate
  QString ultimoPdf_;
};

}  // namespace vindaro::palmares
