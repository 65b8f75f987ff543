#pragma once
// The program's emblem, drawn rather than read from a file: the main
// menu shows it and printed sheets carry it.

#include <QImage>
#include <QRect>

class QPainter;

namespace vindaro {

// Draws the emblem over `area`; `grande` is the main menu's large one.
// Its lettering takes the painter's font, made bold.
void DibujarEmblema(QPainter& p, const QRect& area, bool grande);
// The large emblem as a picture, at the size the main menu shows it.
QImage ImagenEmblema();

}  // namespace vindaro
