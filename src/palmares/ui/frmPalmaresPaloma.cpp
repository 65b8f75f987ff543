/*
 * Fills the shared palmarès window with a ring box, a year box and the owner's line, and supplies
 * its hooks for the first box, the checks, the build, the empty text and the certificate line. A
 * pigeon is held in paloma_ only after a lookup, whether by Enter in the year box, by F2 or by
 * validarUltimo. Any typing in either box drops it and the built palmarès through olvidarPalmares.
 */
#include "frmPalmaresPaloma.h"

#include "app/comun/Formato.h"
#include "app/ui/BuRaCSP.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Validar.h"
#include "palmares/ui/ApoyoVentanas.h"

#include <QLabel>
#include <QListWidget>
#include <QLineEdit>

namespace vindaro::palmares {

namespace {
const QString kPalomaNoExiste = QStringLiteral("La paloma no existe.");
}  // namespace

frmPalmaresPaloma::frmPalmaresPaloma(Sesion& sesion, QWidget* padre)
    : VentanaPalmares(sesion, QStringLiteral("frmPalmaresPaloma"), QStringLiteral("Palmarés de Paloma"),
                      QStringLiteral(" Datos del Socio"), padre) {
  auto* etiqueta = new QLabel(QStringLiteral("Paloma"), marco_);
  etiqueta->setGeometry(px(300), px(450), px(1000), px(285));
  // The ring box takes up to 10 characters and the year box up to 4; only the year box is limited
  // to digits.
  const int izquierda[2] = {1320, 2670}, ancho[2] = {1185, 585}, largo[2] = {10, 4};
  for (int i = 0; i < 2; ++i) {
    txtPaloma[i] = new QLineEdit(marco_);
    txtPaloma[i]->setObjectName(QStringLiteral("txtPaloma(%1)").arg(i));
    txtPaloma[i]->setMaxLength(largo[i]);
    txtPaloma[i]->setAlignment(Qt::AlignRight);
    txtPaloma[i]->setGeometry(px(izquierda[i]), px(390), px(ancho[i]), px(315));
    conPista(txtPaloma[i], QStringLiteral("Introduzca la Anilla de la Paloma (F2 : Búsqueda Rápida)"));
    // While elegir fills the boxes, the flag skips this reset; elegir then sets the pigeon itself
    // and forgets the palmarès once.
    connect(txtPaloma[i], &QLineEdit::textChanged, this, [this] {
      if (rellenando_) return;
      paloma_.reset();
      olvidarPalmares();
    });
    alPulsar(txtPaloma[i], Qt::Key_F2, [this] { buscarRapido(); });
  }
  ui::soloCifras(txtPaloma[1]);
  lblSocio = new QLabel(marco_);
  lblSocio->setObjectName(QStringLiteral("lblSocio"));
  lblSocio->setGeometry(px(3420), px(450), px(5985), px(315));

  alPulsar(txtPaloma[0], Qt::Key_Return, [this] { enfocar(txtPaloma[1]); });
  alPulsar(txtPaloma[0], Qt::Key_Escape, [] {});
  alPulsar(txtPaloma[1], Qt::Key_Escape, [this] { enfocar(txtPaloma[0]); });
  // Focus moves to the first date only when the lookup finds the pigeon; on a miss the message is
  // shown and focus goes back to the ring box.
  alPulsar(txtPaloma[1], Qt::Key_Return, [this] {
    if (buscarPalomaTecleada()) enfocar(txtFecha[0]);
  });
}

QWidget* frmPalmaresPaloma::primeraCaja() const { return txtPaloma[0]; }
QWidget* frmPalmaresPaloma::antesDeFechas() const { return txtPaloma[1]; }

void frmPalmaresPaloma::elegir(const PalomaHallada& p) {
  rellenando_ = true;
  txtPaloma[0]->setText(p.anilla);
  txtPaloma[1]->setText(QString::number(p.anio));
  rellenando_ = false;
  lblSocio->setText(p.lineaSocio);
  paloma_ = p;
  olvidarPalmares();
}

bool frmPalmaresPaloma::buscarPalomaTecleada() {
  bool esNumero = false;
  // A year box that isn't a number, empty included, skips the lookup and gets the same message as
  // a pigeon not found.
  const int anio = txtPaloma[1]->text().trimmed().toInt(&esNumero);
  const auto p = esNumero ? buscarPaloma(db_, {txtPaloma[0]->text().trimmed(), anio}) : std::nullopt;
  if (!p) {
    Mensajes::informacion(kPalomaNoExiste, QString(), this);
    enfocar(txtPaloma[0]);
    return false;
  }
  elegir(*p);
  return true;
}

void frmPalmaresPaloma::buscarRapido() {
  if (!hayPalomas(db_)) {
    Mensajes::informacion(QStringLiteral("No existe ningún club."), QString(), this);
    return;
  }
  // The focused widget is kept and given focus back once the search window closes.
  QWidget* foco = focusWidget();
  const auto sel = buscarClubSocioPaloma(this, db_);
  // A pick is used only when it carries a ring and a nonzero year; a pick that stops at a club or
  // member, or a pigeon not found, changes nothing.
  if (sel && !sel->gAnillaBusqueda.trimmed().isEmpty() && sel->gAnioBusqueda != 0) {
    if (const auto p = buscarPaloma(db_, {sel->gAnillaBusqueda.trimmed(), sel->gAnioBusqueda})) elegir(*p);
  }
  if (foco) foco->setFocus();
}

bool frmPalmaresPaloma::validarPrimero() {
  if (txtPaloma[0]->text().trimmed().isEmpty())
    return fallo(txtPaloma[0], QStringLiteral("Debe seleccionar una Paloma."));
  return true;
}

bool frmPalmaresPaloma::validarUltimo() {
  // A ring and year typed but not confirmed are looked up as Enter does.
  return paloma_.has_value() || buscarPalomaTecleada();
}

// Builds from the stored pigeon's ring, year and club, not from the box text, so paloma_ must be
// set, as validarUltimo ensures when it returns true.
std::optional<QString> frmPalmaresPaloma::generar(const CriteriosPalmares& criterios, Avance& avance) {
  return palmaresPaloma(db_, {paloma_->anilla, paloma_->anio}, paloma_->club, fechaDesdeTexto(txtFecha[0]->text()),
                        fechaDesdeTexto(txtFecha[1]->text()), criterios, avance);
}

QString frmPalmaresPaloma::sinPalmares() const { return kPalomaSinConcursos; }

QString frmPalmaresPaloma::primeraLineaCertificado() const {
  return primeraLineaPaloma(txtPaloma[0]->text(), txtPaloma[1]->text(), lblSocio->text());
}

void abrirPalmaresPaloma(Sesion& sesion, QWidget* padre) {
  ui::protegido(padre, [&] {
    frmPalmaresPaloma ventana(sesion, padre);
    ventana.exec();
  });
}

}  // namespace vindaro::palmares
