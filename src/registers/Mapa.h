#pragma once
// The coordinate map of the archipelago: where a point given in metres
// (UTM easting and northing, the grid of lofts and release points) lies
// on the map picture, the bare map image, and the drawing of a route.

#include <QImage>
#include <QPointF>
#include <cstdint>

namespace vindaro::registros {

// The picture is 8835 × 4155 twips; the image in it 587 pixels wide at 15
// twips a pixel, and 20 pixels taller than the frame's 275 so that El
// Hierro's southern coast and its name are not cut off.
inline constexpr int kAnchoMapaTwips = 8835;
inline constexpr int kAltoMapaTwips = 4155;
inline constexpr int kAnchoImagenMapa = 587;
inline constexpr int kAltoImagenMapa = 295;
inline constexpr double kTwipsPorPixel = 15.0;

// A point in metres as twips from the picture's top-left corner: the
// linear transform the map is laid out in (y grows downwards).
QPointF twipsEnMapa(std::int32_t x, std::int32_t y);
// The same point in pixels of the map image.
QPointF pixelEnMapa(std::int32_t x, std::int32_t y);

// The bare map: the sea and the islands, drawn in the frame of the
// transform above.
QImage imagenMapa();

// Draws on `mapa` a red mark at each end and a red line between them.
// An end with both coordinates 0 has none: its mark and the line are
// left out.
void DibujarTrayecto(QImage& mapa, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);

}  // namespace vindaro::registros
