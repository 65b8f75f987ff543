/*
 * Builds the plumage-colour card on the shared card window: a two-character code box, a
 * twenty-character name box and a notes box in one framed grid. The code is the card's key, and
 * Tab runs code, name, notes. The base window does the browsing and storing. This class only moves
 * a ColorPaloma into the boxes, clears them and reads them back.
 */
#include "MantColo.h"

#include "CajaNotas.h"
#include "registers/Colores.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vindaro::registros {

namespace {

// The card's presentation: F7 opens the quick search in its "Color" mode, and the hint line is the
// label named Label2.
ui::PresentacionFicha presentacionColor() {
  ui::PresentacionFicha p;
  p.ventana = QStringLiteral("MantColo");
  p.titulo = QStringLiteral("Ficha de Colores");
  p.etiquetaPista = QStringLiteral("Label2");
  p.teclaBusqueda = Qt::Key_F7;
  p.modoBusqueda = QStringLiteral("Color");
  return p;
}

}  // namespace

MantColo::MantColo(const Sesion& sesion, QWidget* padre)
    : VentanaFichaDe<ColorPaloma>(sesion, fichaColores(sesion.gBaseDatos, sesion.parametros.gClubPorDefecto), presentacionColor(), padre) {
  codigo_ = new QLineEdit(cuerpo());
  codigo_->setObjectName(QStringLiteral("Text1_0"));
  codigo_->setMaxLength(2);
  codigo_->setAlignment(Qt::AlignRight);
  // The box is sized for two wide characters plus 16 pixels, to match the two-character code limit
  // set just above.
  codigo_->setFixedWidth(codigo_->fontMetrics().horizontalAdvance(QStringLiteral("WW")) + 16);
  fijarPista(codigo_, QStringLiteral("      Código del color      (F7 : Búsqueda Rápida)"));
  nombre_ = new QLineEdit(cuerpo());
  nombre_->setObjectName(QStringLiteral("Text1_1"));
  nombre_->setMaxLength(20);
  nombre_->setMinimumWidth(220);
  fijarPista(nombre_, QStringLiteral("Nombre del color"));
  observaciones_ = crearCajaNotas(cuerpo(), "Text1_2", 250);
  observaciones_->setMinimumWidth(360);
  fijarPista(observaciones_, QStringLiteral("Observaciones sobre  el color"));

  auto* marco = new QGroupBox(QStringLiteral(" Colores "), cuerpo());
  auto* g = new QGridLayout(marco);
  g->addWidget(new QLabel(QStringLiteral("Código"), marco), 0, 0);
  g->addWidget(codigo_, 0, 1, Qt::AlignLeft);
  g->addWidget(new QLabel(QStringLiteral("Color"), marco), 1, 0);
  g->addWidget(nombre_, 1, 1, Qt::AlignLeft);
  g->addWidget(new QLabel(QStringLiteral("Observaciones"), marco), 2, 0, Qt::AlignTop);
  g->addWidget(observaciones_, 2, 1);
  auto* columna = new QVBoxLayout(cuerpo());
  columna->setContentsMargins(0, 0, 0, 0);
  columna->addWidget(marco);

  // The code box is the only key box, so a colour is found and stored by its code alone.
  fijarClaves({codigo_});
  fijarOrden({codigo_, nombre_, observaciones_});
  // Enter in the notes box starts a new line instead of stepping on, because notes may span
  // several lines.
  enterNuevaLinea(observaciones_);
  // Called last, once every box, the key and the Tab order exist.
  abrirFicha();
}

void MantColo::mostrarRegistro(const ColorPaloma& c) {
  codigo_->setText(c.Codigo);
  nombre_->setText(c.Color);
  observaciones_->setPlainText(c.Observacion);
}

void MantColo::limpiarCajas() {
  codigo_->clear();
  nombre_->clear();
  observaciones_->clear();
}

ColorPaloma MantColo::leerRegistro() const {
  // The fields are filled in the order code, colour name, observation, the same boxes
  // mostrarRegistro fills.
  return {codigo_->text(), nombre_->text(), observaciones_->toPlainText()};
}

void abrirMantColo(Sesion& sesion, QWidget* padre) {
  // A stack object: exec blocks until the card closes, and the card is destroyed on return.
  MantColo ficha(sesion, padre);
  ficha.exec();
}

}  // namespace vindaro::registros
