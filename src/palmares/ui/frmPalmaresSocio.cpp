/*
 * Fills the shared palmarès window with a member code box and the member's name, and supplies its
 * hooks for the first box, the checks, the build, the empty text and the certificate line. socio_
 * holds the club and code to rank. It is set by Enter, which seeks the code in the installation's
 * club, by F5, which may pick any club's member, or by validarUltimo. Any change to the box clears
 * it and the built palmarès.
 */
#include "frmPalmaresSocio.h"

#include "app/comun/Formato.h"
#include "app/reglas/Validaciones.h"
#include "app/ui/BuRaCSP.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Validar.h"
#include "palmares/ui/ApoyoVentanas.h"
#include "palmares/PalmaresSocio.h"
#include "palmares/ui/ParListas.h"

#include <QLabel>
#include <QListWidget>
#include <QLineEdit>

namespace vindaro::palmares {


frmPalmaresSocio::frmPalmaresSocio(Sesion& sesion, QWidget* padre)
    : VentanaPalmares(sesion, QStringLiteral("frmPalmaresSocio"), QStringLiteral("Palmarés de Socio"),
                      QStringLiteral(" Datos del socio"), padre) {
  // The member line stays in view over the palmarès: it lies above it.
  txtSocio = new QLineEdit(marco_);
  txtSocio->setObjectName(QStringLiteral("txtSocio"));
  txtSocio->setMaxLength(4);
  txtSocio->setAlignment(Qt::AlignRight);
  txtSocio->setGeometry(px(1320), px(390), px(1185), px(285));
  ui::soloCifras(txtSocio);
  conPista(txtSocio, QStringLiteral("Introduzca el Código del Socio (F5 : Búsqueda Rápida)"));
  auto* etiqueta = new QLabel(QStringLiteral("Socio"), marco_);
  etiqueta->setGeometry(px(270), px(420), px(1000), px(285));
  lblSocio = new QLabel(marco_);
  lblSocio->setObjectName(QStringLiteral("lblSocio"));
  lblSocio->setGeometry(px(2550), px(390), px(5535), px(315));

  connect(txtSocio, &QLineEdit::textChanged, this, [this] {
    socio_.reset();
    olvidarPalmares();
  });
  // A member picked with F5 (of any club) stays picked; a code typed is
  // sought in the installation's club.
  alPulsar(txtSocio, Qt::Key_Return, [this] {
    // A member already held, such as one from another club picked with F5, is kept with no new
    // lookup.
    if (socio_.has_value() || buscarEnClub()) enfocar(txtFecha[0]);
  });
  alPulsar(txtSocio, Qt::Key_F5, [this] { buscarRapido(); });
  // Esc does nothing in the member box.
  alPulsar(txtSocio, Qt::Key_Escape, [] {});
}

QWidget* frmPalmaresSocio::primeraCaja() const { return txtSocio; }

void frmPalmaresSocio::elegir(const ClaveSocio& clave, const SocioHallado& s) {
  txtSocio->setText(s.gCodigoSocio);
  lblSocio->setText(s.gNombreSocio.trimmed() + u' ' + s.gApellidosSocio.trimmed());
  // setText above fires textChanged, which clears socio_, so the key is stored only after the box
  // is written; the reverse order would lose it.
  socio_ = clave;
}

bool frmPalmaresSocio::buscarEnClub() {
  QString codigo = txtSocio->text().trimmed();
  // A code is padded with zeros to four digits, so 7 becomes 0007; an empty box stays empty.
  if (!codigo.isEmpty()) codigo = codigo.rightJustified(4, u'0');
  // The padded code is written back only when it differs, since writing fires textChanged.
  if (codigo != txtSocio->text()) txtSocio->setText(codigo);
  const QString club = sesion_.parametros.gClubPorDefecto;
  const auto s = ui::ValidarSocio(db_, {club, codigo}, this);
  if (!s) {
    ui::SeleccionarTexto(txtSocio);
    return false;
  }
  // The key pairs the installation's club with the code as the register returns it.
  elegir({club, s->gCodigoSocio}, *s);
  return true;
}

void frmPalmaresSocio::buscarRapido() {
  if (!haySocios(db_)) {
    Mensajes::informacion(QStringLiteral("No existe ningún socio."), QString(), this);
    return;
  }
  const auto sel = buscarClubSocioPaloma(this, db_);
  if (sel && !sel->gCodigoClub.isEmpty() && !sel->gCodigoSocio.isEmpty()) {
    // The pick is checked in its own club; one found not valid is ignored.
    const auto s = ValidarSocio(db_, {sel->gCodigoClub, sel->gCodigoSocio});
    if (s.valido) elegir({sel->gCodigoClub, s.registro.gCodigoSocio}, s.registro);
  }
  ui::SeleccionarTexto(txtSocio);
}

bool frmPalmaresSocio::validarPrimero() {
  if (txtSocio->text().trimmed().isEmpty()) return fallo(txtSocio, QStringLiteral("Debe seleccionar un Socio."));
  return true;
}

bool frmPalmaresSocio::validarUltimo() {
  // At least one race type must be chosen before the member is checked; on failure the first list
  // of the pair is handed to fallo.
  if (tipos()->elegidas().isEmpty())
    return fallo(tipos()->lista(0), QStringLiteral("Debe seleccionar al menos un Concurso"));
  // A code typed but not confirmed is sought as Enter seeks it.
  return socio_.has_value() || buscarEnClub();
}

// socio_ is dereferenced, so it needs the member that validarUltimo ensures when it returns true.
std::optional<QString> frmPalmaresSocio::generar(const CriteriosPalmares& criterios, Avance& avance) {
  return palmaresSocio(db_, socio_->Club, socio_->Codigo, fechaDesdeTexto(txtFecha[0]->text()),
                       fechaDesdeTexto(txtFecha[1]->text()), criterios, avance);
}

QString frmPalmaresSocio::sinPalmares() const { return kNingunConcurso; }

QString frmPalmaresSocio::primeraLineaCertificado() const {
  return primeraLineaSocio(txtSocio->text(), lblSocio->text());
}

void abrirPalmaresSocio(Sesion& sesion, QWidget* padre) {
  ui::protegido(padre, [&] {
    frmPalmaresSocio ventana(sesion, padre);
    ventana.exec();
  });
}

}  // namespace vindaro::palmares
