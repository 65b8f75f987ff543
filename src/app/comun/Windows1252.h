#pragma once
// Text and the Windows-1252 code page, the single-byte code page of the
// clocks' files and of the attachment cipher's pass phrases.

#include <QByteArray>
#include <QString>

namespace vindaro {

// Text as Windows-1252 bytes (characters the code page lacks become "?").
QByteArray aWindows1252(const QString& texto);
QString deWindows1252(const QByteArray& bytes);

}  // namespace vindaro
