#pragma once
// The pigeon palmarès: a pigeon looked up by ring and year (or found with
// F2), a period of race dates and the criteria give its races year by year
// and release point by release point, with its place among its club's
// pigeons; "&Imprimir" prints it as a certificate.

#include "palmares/PalmaresPaloma.h"
#include "palmares/ui/VentanaPalmares.h"

namespace vindaro::palmares {

class frmPalmaresPaloma : public VentanaPalmares {
  Q_OBJECT
 public:
  explicit frmPalmaresPaloma(Sesion& sesion, QWidget* padre = nullptr);

  // The pigeon whose palmarès is built, with its club; nothing until one is
  // looked up, and again after any change of the ring or year box.
  const std::optional<PalomaHallada>& palomaElegida() const { return paloma_; }

 protected:
  QWidget* primeraCaja() const override;
  QWidget* antesDeFechas() const override;
  bool validarPrimero() override;
  bool validarUltimo() override;
  std::optional<QString> generar(const CriteriosPalmares& criterios, Avance& avance) override;
  QString sinPalmares() const override;
  TipoCertificado tipoCertificado() const override { return TipoCertificado::Paloma; }
  QString primeraLineaCertificado() const override;

 private:
  // Enter in the year box: the pigeon of the two boxes sought in the
  // register.
  bool buscarPalomaTecleada();
  void buscarRapido();
  void elegir(const PalomaHallada& p);

  QLineEdit* txtPaloma[2] = {};
  QLabel* lblSocio = nullptr;
  std::optional<PalomaHallada> paloma_;
  bool rellenando_ = false;  // the boxes are being filled by a lookup
};

void abrirPalmaresPaloma(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::palmares
