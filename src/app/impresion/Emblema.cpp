/*
 * Paints the program's emblem with a painter, renders it as a picture, and gathers a sheet's
 * emblems: two pictures read from the working folder and the drawn one.
 */
#include "app/impresion/Emblema.h"

#include <QDir>
#include <QFont>
#include <QPainter>

namespace vindaro {

void DibujarEmblema(QPainter& p, const QRect& area, bool grande) {
  // Saved and restored so that the caller's pen, font and hints come back unchanged.
  p.save();
  p.setRenderHint(QPainter::Antialiasing);
  p.fillRect(area, grande ? QColor(235, 242, 250) : Qt::white);
  p.setPen(QPen(QColor(20, 60, 120), 3));
  // Inset by 2 so that the 3-wide pen's border stays inside the area.
  p.drawRoundedRect(area.adjusted(2, 2, -2, -2), 12, 12);
  QFont f = p.font();
  f.setBold(true);
  f.setPointSize(grande ? 32 : 12);
  p.setFont(f);
  p.drawText(area, Qt::AlignCenter, QStringLiteral("VINDARO"));
  p.restore();
}

QImage ImagenEmblema() {
  QImage img(360, 200, QImage::Format_ARGB32_Premultiplied);
  img.fill(Qt::white);
  QPainter p(&img);
  DibujarEmblema(p, img.rect(), true);
  return img;
}

EmblemasHoja CargarEmblemas(const QString& carpetaTrabajo) {
  const QDir carpeta(carpetaTrabajo);
  return {QImage(carpeta.filePath(kEmblemaOrdinario)), QImage(carpeta.filePath(kEmblemaNacional)), ImagenEmblema()};
}

}  // namespace vindaro
