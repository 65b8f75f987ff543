/*
 * Shows the installation's programmer code in a modal dialog that can be left only through its
 * Aceptar button. The window flags drop the title-bar close button, and the header's empty reject
 * keeps Esc from closing it. The constructor builds a title, the code in a large boxed fixed-width
 * label the mouse can select, the warning text and a default button. showEvent puts the focus on
 * that button each time the window appears, and mostrarCodigoProgramador runs the dialog to its
 * end on the stack.
 */
#include "app/ui/ventanas/CodigoProgramador.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace vindaro {

const QString kAvisoCodigoProgramador = QStringLiteral(
    "Este código abre el modo programador y la orden \"Descargar Palomas\" en esta instalación. "
    "No se volverá a mostrar: anótelo ahora en papel, tal como aparece, y guárdelo fuera de este ordenador, "
    "en un lugar seguro al que solo tenga acceso el responsable de la instalación.");

CodigoProgramador::CodigoProgramador(const QString& codigo, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
  setObjectName(QStringLiteral("CodigoProgramador"));
  setWindowTitle(QStringLiteral("Código de programador"));

  auto* titulo = new QLabel(QStringLiteral("Código de programador de esta instalación:"), this);
  titulo->setObjectName(QStringLiteral("lblTitulo"));

  etiquetaCodigo_ = new QLabel(codigo, this);
  etiquetaCodigo_->setObjectName(QStringLiteral("lblCodigo"));
  // The system fixed-width font, enlarged, bold and letter-spaced, sets each character of the code
  // apart so it can be copied by hand as shown.
  QFont fija = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fija.setPointSize(20);
  fija.setBold(true);
  fija.setLetterSpacing(QFont::AbsoluteSpacing, 3);
  etiquetaCodigo_->setFont(fija);
  etiquetaCodigo_->setAlignment(Qt::AlignCenter);
  etiquetaCodigo_->setFrameShape(QFrame::Box);
  etiquetaCodigo_->setMargin(8);
  // Mouse selection only: the text can be copied but not edited, and the label takes no keyboard
  // focus away from the button.
  etiquetaCodigo_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* aviso = new QLabel(kAvisoCodigoProgramador, this);
  aviso->setObjectName(QStringLiteral("lblAviso"));
  aviso->setWordWrap(true);

  aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  aceptar_->setObjectName(QStringLiteral("cmdAceptar"));
  // Default and auto-default, so Enter presses Aceptar; accept is the only way out, since the
  // overridden reject does nothing.
  aceptar_->setDefault(true);
  aceptar_->setAutoDefault(true);
  connect(aceptar_, &QPushButton::clicked, this, &QDialog::accept);

  auto* capa = new QVBoxLayout(this);
  capa->addWidget(titulo);
  capa->addWidget(etiquetaCodigo_);
  capa->addWidget(aviso);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(aceptar_);
  capa->addLayout(botones);
  setMinimumWidth(440);
}

void CodigoProgramador::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Focus moves to Aceptar after the base show handling, so Enter closes the window and does not
  // act on the code label.
  aceptar_->setFocus();
}

void mostrarCodigoProgramador(const QString& codigo, QWidget* padre) {
  // The dialog lives on the stack: exec blocks until Aceptar, and the window and its children are
  // destroyed on return.
  CodigoProgramador ventana(codigo, padre);
  ventana.exec();
}

}  // namespace vindaro
