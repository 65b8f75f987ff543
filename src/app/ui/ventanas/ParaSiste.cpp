#include "app/ui/ventanas/ParaSiste.h"

#include "app/ui/EditarParametros.h"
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

  auto* Label1 = new QLabel(QStringLiteral("Club por Defecto"), this);
  Text1 = new QLineEdit(valor.clubPorDefecto, this);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setMaxLength(5);
  Text1->setFixedWidth(70);
  Label2 = new QLabel(this);
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setFrameShape(QFrame::Box);
  Label2->setAutoFillBackground(true);
  Label2->setStyleSheet(QStringLiteral("background: white;"));
  SSCheck1 = new QCheckBox(QStringLiteral("   &Presentar Dibujos  "), this);
  SSCheck1->setObjectName(QStringLiteral("SSCheck1"));
  SSCheck1->setChecked(valor.dibujo);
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
  rejilla->addWidget(Label1, 1, 0);
  rejilla->addWidget(Text1, 1, 1);
  rejilla->addWidget(Label2, 1, 2);
  rejilla->setColumnStretch(2, 1);
  auto* botones = new QHBoxLayout;
  botones->addWidget(SSCheck1);
  botones->addStretch();
  botones->addWidget(aceptar_);
  botones->addWidget(salir);
  rejilla->addLayout(botones, 2, 0, 1, 3);

  connect(aceptar_, &QPushButton::clicked, this, &QDialog::accept);
  connect(salir, &QPushButton::clicked, this, &QDialog::reject);
  alPulsar(Text1, Qt::Key_Return, [this] {
    buscarClub();
    SSCheck1->setFocus();
  });
  alPulsar(SSCheck1, Qt::Key_Return, [this] { aceptar_->setFocus(); });
  alPulsar(SSCheck1, Qt::Key_Escape, [this] { ui::SeleccionarTexto(Text1); });
}

void ParaSiste::buscarClub() {
  if (const auto club = ui::ValidarClub(db_, Text1->text(), this)) Label2->setText(club->gNombreClub);
}

void ParaSiste::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The stored code is looked up as the window opens; on a new folder's
  // first start the line above says what to type instead.
  if (!mostrada_) {
    mostrada_ = true;
    if (aviso_->isHidden()) buscarClub();
  }
  ui::SeleccionarTexto(Text1);
}

void ParaSiste::fijarAviso(const QString& texto) {
  aviso_->setText(texto);
  aviso_->setVisible(!texto.isEmpty());
}

ParametrosInstalacion ParaSiste::valor() const { return {Text1->text(), SSCheck1->isChecked()}; }

void abrirParaSiste(Sesion& sesion, QWidget* padre) {
  editarParametros<ParaSiste>(sesion, padre, leerParametrosInstalacion, guardarParametrosInstalacion,
                              [](Sesion& s, const ParametrosInstalacion&) { s.parametros = CargarParametros(s.gBaseDatos); });
}

void abrirParaSisteInicial(Sesion& sesion, QWidget* padre) {
  editarParametros<ParaSiste>(
      sesion, padre, leerParametrosInstalacion, guardarParametrosInstalacion,
      [](Sesion& s, const ParametrosInstalacion&) { s.parametros = CargarParametros(s.gBaseDatos); },
      [](ParaSiste& v) { v.fijarAviso(kAvisoClubInstalacion); });
}

}  // namespace vindaro
