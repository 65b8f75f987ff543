#pragma once
// The program's emblem, drawn rather than read from a file: the main
// menu shows it and printed sheets carry it; and the installation's two
// federation emblems, pictures of the working folder that the basketing
// sheet and the census forms print.

#include <QImage>
#include <QRect>
#include <QString>

class QPainter;

namespace vindaro {

// Draws the emblem over `area`; `grande` is the main menu's large one.
// Its lettering takes the painter's font, made bold.
void DibujarEmblema(QPainter& p, const QRect& area, bool grande);
// The large emblem as a picture, at the size the main menu shows it.
QImage ImagenEmblema();

// The emblems a sheet prints: the Canary federation's (the left one of the
// basketing sheet's ordinary copies), the national federation's shield (a
// null image leaves its square empty) and the program's own.
struct EmblemasHoja {
  QImage ordinaria, nacional, programa;
};
// Names of the two federation emblems in the working folder.
inline const QString kEmblemaOrdinario = QStringLiteral("emblema_canaria.png");
inline const QString kEmblemaNacional = QStringLiteral("emblema_nacional.png");
// The two pictures of the working folder (null when missing or unreadable)
// and the program's emblem.
EmblemasHoja CargarEmblemas(const QString& carpetaTrabajo);

}  // namespace vindaro
