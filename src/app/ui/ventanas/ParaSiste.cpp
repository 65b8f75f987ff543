/*
 * Edits the installation parameters: the default club code and whether pictures are shown. The
 * club box is checked against the database through ui::ValidarClub when Return is pressed in it
 * and when the window first opens without a warning, and the club's name is shown beside it.
 * abrirParaSiste is the ordinary edit. abrirParaSisteInicial is the first-start path: it shows the
 * warning line, prepares the installation with whatever was chosen, then loads the session
 * parameters.
 */
#include "app/ui/ventanas/ParaSiste.h"

#include "app/ui/EditarParametros.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/datos/Arranque.h"
#include "app/ui/Teclas.h"
#include "app/ui/Validar.h"
#include "app/reglas/Parametros.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace vindaro {

ParaSiste::ParaSiste(const ParametrosInstalacion& valor, const QSqlDatabase& db, QWidget* padre)
    : QDialog(padre), db_(db) {
  setObjectName(QStringLiteral("ParaSiste"));
  setWindowTitle(QStringLiteral("Parametros del Sistema"));
  setMinimumSize(445, 123);  // 6675 × 1845 twips

  auto* etiquetaClub = new QLabel(QStringLiteral("Club por Defecto"), this);
  cajaClub_ = new QLineEdit(valor.clubPorDefecto, this);
  cajaClub_->setObjectName(QStringLiteral("Text1"));
  // Club codes take at most five characters.
  cajaClub_->setMaxLength(5);
  cajaClub_->setFixedWidth(70);
  etiquetaNombreClub_ = new QLabel(this);
  etiquetaNombreClub_->setObjectName(QStringLiteral("Label2"));
  etiquetaNombreClub_->setFrameShape(QFrame::Box);
  etiquetaNombreClub_->setAutoFillBackground(true);
  etiquetaNombreClub_->setStyleSheet(QStringLiteral("background: white;"));
  casillaDibujos_ = new QCheckBox(QStringLiteral("   &Presentar Dibujos  "), this);
  casillaDibujos_->setObjectName(QStringLiteral("SSCheck1"));
  casillaDibujos_->setChecked(valor.dibujo);
  aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  aceptar_->setObjectName(QStringLiteral("SSCommand1(1)"));
  auto* salir = new QPushButton(QStringLiteral("&Salir"), this);
  salir->setObjectName(QStringLiteral("SSCommand1(0)"));

  aviso_ = new QLabel(this);
  aviso_->setObjectName(QStringLiteral("lblAviso"));
  aviso_->setWordWrap(true);
  aviso_->hide();

  auto* rejilla = new QGridLayout(this);
  rejilla->addWidget(aviso_, 0, 0, 1, 3);
  rejilla->addWidget(etiquetaClub, 1, 0);
  rejilla->addWidget(cajaClub_, 1, 1);
  rejilla->addWidget(etiquetaNombreClub_, 1, 2);
  rejilla->setColumnStretch(2, 1);
  auto* botones = new QHBoxLayout;
  botones->addWidget(casillaDibujos_);
  botones->addStretch();
  botones->addWidget(aceptar_);
  botones->addWidget(salir);
  rejilla->addLayout(botones, 2, 0, 1, 3);

  connect(aceptar_, &QPushButton::clicked, this, &QDialog::accept);
  connect(salir, &QPushButton::clicked, this, &QDialog::reject);
  // Return looks the club up and moves on even when nothing is found; the name label then keeps
  // its previous text.
  alPulsar(cajaClub_, Qt::Key_Return, [this] {
    buscarClub();
    casillaDibujos_->setFocus();
  });
  alPulsar(casillaDibujos_, Qt::Key_Return, [this] { aceptar_->setFocus(); });
  // Esc on the check box goes back to the club box with its text selected.
  alPulsar(casillaDibujos_, Qt::Key_Escape, [this] { ui::SeleccionarTexto(cajaClub_); });
}

void ParaSiste::buscarClub() {
  // Only a found club changes the name shown.
  if (const auto club = ui::ValidarClub(db_, cajaClub_->text(), this)) etiquetaNombreClub_->setText(club->gNombreClub);
}

void ParaSiste::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The stored code is looked up as the window opens; on a new folder's
  // first start the line above says what to type instead.
  if (!mostrada_) {
    // mostrada_ limits the lookup to the first show, while every show still selects the club text.
    // When the warning line is visible, the stored code is not looked up at all.
    mostrada_ = true;
    if (aviso_->isHidden()) buscarClub();
  }
  ui::SeleccionarTexto(cajaClub_);
}

void ParaSiste::fijarAviso(const QString& texto) {
  aviso_->setText(texto);
  // An empty text hides the line again.
  aviso_->setVisible(!texto.isEmpty());
}

ParametrosInstalacion ParaSiste::valor() const { return {cajaClub_->text(), casillaDibujos_->isChecked()}; }

void abrirParaSiste(Sesion& sesion, QWidget* padre) {
  editarParametros<ParaSiste>(sesion, padre, leerParametrosInstalacion, guardarParametrosInstalacion,
                              [](Sesion& s, const ParametrosInstalacion&) { s.parametros = CargarParametros(s.gBaseDatos); });
}

bool abrirParaSisteInicial(Sesion& sesion, QWidget* padre) {
  const QSqlDatabase& db = sesion.gBaseDatos;
  std::optional<ParametrosInstalacion> elegido;
  // A false from ui::protegido ends the start-up here, before anything is prepared.
  if (!ui::protegido(padre, [&] {
        ParaSiste ventana(leerParametrosInstalacion(db), db, padre);
        ventana.fijarAviso(kAvisoClubInstalacion);
        // On Salir, elegido stays empty, and prepararInstalacion is still called with that empty
        // value.
        if (ventana.exec() == QDialog::Accepted) elegido = ventana.valor();
      }))
    return false;
  try {
    prepararInstalacion(db, elegido);
  } catch (const ErrorBD& e) {
    Mensajes::critico(kInstalacionSinPreparar + e.texto());
    return false;
  }
  ui::protegido(padre, [&] { sesion.parametros = CargarParametros(db); });
  // True only when the window was accepted; after Salir the installation is prepared and the
  // parameters are reloaded, yet false is returned.
  return elegido.has_value();
}

}  // namespace vindaro
