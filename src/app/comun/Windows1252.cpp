/*
 * Converts text to and from Windows-1252 bytes through one codec, looked up on first use and kept
 * in a static.
 */
#include "app/comun/Windows1252.h"

#include <QTextCodec>

namespace vindaro {

namespace {

QTextCodec* codec1252() {
  static QTextCodec* c = QTextCodec::codecForName("windows-1252");
  return c;
}

}  // namespace

QByteArray aWindows1252(const QString& texto) { return codec1252()->fromUnicode(texto); }
QString deWindows1252(const QByteArray& bytes) { return codec1252()->toUnicode(bytes); }

}  // namespace vindaro
