#pragma once
// The member palmarès: a member of the installation's club typed (or any
// member found with F5), a period of race dates and the criteria give his
// place and points among his club's members for each year and chosen race
// type; "&Imprimir" prints it as a certificate.

#include "app/datos/Claves.h"
#include "app/reglas/Validaciones.h"
#include "palmares/ui/VentanaPalmares.h"

namespace vindaro::palmares {

class frmPalmaresSocio : public VentanaPalmares {
  Q_OBJECT
 public:
  explicit frmPalmaresSocio(Sesion& sesion, QWidget* padre = nullptr);

  // The member whose palmarès is built and the club he is ranked in; nothing
  // until one is found, and again after any change of the member box.
  const std::optional<ClaveSocio>& socioElegido() const { return socio_; }

 protected:
  QWidget* primeraCaja() const override;
  bool validarPrimero() override;
  bool validarUltimo() override;
  std::optional<QString> generar(const CriteriosPalmares& criterios, Avance& avance) override;
  QString sinPalmares() const override;
  TipoCertificado tipoCertificado() const override { return TipoCertificado::Socio; }
  QString primeraLineaCertificado() const override;

 private:
  // Enter in the member box: the code padded to four and sought in the
  // installation's club.
  bool buscarEnClub();
  void buscarRapido();
  void elegir(const ClaveSocio& clave, const SocioHallado& s);

  QLineEdit* txtSocio = nullptr;
  QLabel* lblSocio = nullptr;
  std::optional<ClaveSocio> socio_;
};

void abrirPalmaresSocio(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::palmares
