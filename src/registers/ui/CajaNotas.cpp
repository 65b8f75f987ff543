#include "CajaNotas.h"

#include "app/ui/Teclas.h"
#include "app/ui/VentanaFicha.h"

#include <QFontMetrics>
#include <QPlainTextEdit>

namespace vindaro::registros {

QPlainTextEdit* crearCajaNotas(QWidget* padre, const char* nombre, int longitud) {
  auto* caja = new QPlainTextEdit(padre);
  caja->setObjectName(QString::fromLatin1(nombre));
  caja->setTabChangesFocus(true);
  caja->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  caja->setFixedHeight(caja->fontMetrics().lineSpacing() * 4 + 12);
  // The text takes at most its length, as a one-line box would; the card
  // says the length in its hint line.
  caja->setProperty(ui::kLongitudMaxima, longitud);
  QObject::connect(caja, &QPlainTextEdit::textChanged, caja, [caja, longitud] {
    const QString t = caja->toPlainText();
    if (t.size() <= longitud) return;
    caja->setPlainText(t.left(longitud));
    caja->moveCursor(QTextCursor::End);
  });
  return caja;
}

void enterNuevaLinea(QPlainTextEdit* caja) {
  alPulsar(caja, Qt::Key_Return, [caja] { caja->insertPlainText(QStringLiteral("\n")); });
}

}  // namespace vindaro::registros
