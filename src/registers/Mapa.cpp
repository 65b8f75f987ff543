/*
 * Draws the archipelago map and the routes laid on it. The island coasts are stored in metres;
 * `twipsEnMapa` maps a point to twips through one linear transform and `pixelEnMapa` divides that
 * by 15 to get image pixels. `imagenMapa` paints the sea, then each coast as a filled polygon with
 * its name, then a border. `DibujarTrayecto` paints in place on an image the caller already holds,
 * so the bare map comes first and routes go on top of it.
 */
#include "Mapa.h"

#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <algorithm>
#include <vector>

namespace vindaro::registros {

namespace {

// The islands' coasts, simplified, in metres (UTM zone 28), each with its
// name.
struct Isla {
  // An empty name draws the coast with no label.
  const char* nombre;
  std::vector<std::pair<int, int>> costa;
};

// Built once, on the first call, and then returned by reference.
const std::vector<Isla>& islas() {
  static const std::vector<Isla> r = {
      {"LANZAROTE",
       {{648700, 3235500}, {652600, 3231200}, {651700, 3224500}, {648900, 3217800}, {646100, 3208900},
        {641300, 3204400}, {634500, 3199900}, {626700, 3198700}, {618000, 3192000}, {611200, 3191900},
        {613100, 3200800}, {614000, 3207400}, {616800, 3214100}, {625500, 3218600}, {633300, 3222100},
        {640100, 3223200}, {644900, 3230000}}},
      {"", {{643800, 3234400}, {646700, 3236600}, {644700, 3239900}, {641900, 3237700}}},  // La Graciosa
      {"FUERTEVENTURA",
       {{602500, 3180700}, {610300, 3180800}, {614300, 3173100}, {614400, 3162000}, {611600, 3153100},
        {612700, 3142100}, {605900, 3130900}, {596200, 3120900}, {586400, 3117500}, {575600, 3115200},
        {566800, 3104000}, {558000, 3101800}, {549100, 3105100}, {557000, 3109500}, {564800, 3111800},
        {572600, 3119600}, {578500, 3126300}, {581300, 3137400}, {585200, 3147400}, {590000, 3156300},
        {594800, 3166300}, {595700, 3175100}}},
      {"GRAN CANARIA",
       {{458800, 3117200}, {459700, 3111700}, {461700, 3102800}, {463600, 3096100}, {462600, 3084000},
        {457600, 3075100}, {448800, 3070700}, {442800, 3068500}, {433000, 3070800}, {424200, 3077500},
        {420300, 3086400}, {419400, 3096400}, {429300, 3108500}, {435200, 3115100}, {440800, 3118000}, {446000, 3113900},
        {455800, 3112800}}},
      {"TENERIFE",
       {{389500, 3162000}, {382600, 3156500}, {377600, 3148800}, {365700, 3137800}, {360700, 3124600},
        {352600, 3109200}, {347600, 3101500}, {337800, 3098300}, {329900, 3101700}, {326100, 3109500},
        {319500, 3125200}, {311800, 3137500}, {319700, 3140700}, {327500, 3139400}, {339300, 3142600},
        {348200, 3144700}, {360000, 3153400}, {369900, 3160000}, {380700, 3163200}}},
      {"LA GOMERA",
       {{293700, 3110100}, {291600, 3104600}, {283700, 3101400}, {272000, 3104900}, {269100, 3110500},
        {271200, 3118200}, {279200, 3122500}, {286000, 3121300}, {291800, 3115600}}},
      {"LA PALMA",
       {{221900, 3150300}, {230000, 3161200}, {231200, 3172300}, {234300, 3181100}, {229700, 3193400},
        {219000, 3195900}, {210200, 3192800}, {207100, 3185100}, {211600, 3172800}, {216300, 3163800}}},
      {"EL HIERRO",
       {{216200, 3078400}, {212100, 3069600}, {206000, 3060900}, {202200, 3067600}, {188400, 3069100},
        {194400, 3074500}, {202500, 3079800}, {209500, 3084100}}},
  };
  return r;
}

const QColor kMar(182, 214, 236);
const QColor kTierra(236, 222, 178);
const QColor kCosta(120, 100, 60);
const QColor kRojo(Qt::red);

// A point without coordinates: the value a loft or release point keeps
// while none has been typed.
bool sinCoordenadas(std::int32_t x, std::int32_t y) { return x == 0 && y == 0; }

}  // namespace

// Worked example: (440800, 3118000) on Gran Canaria gives x = 440800·2670/152750 − 3080 ≈ 4625
// twips and y = 70255 − 3118000·840/38900 ≈ 2926 twips. In pixels that is about (308, 195), inside
// the 587 × 295 image.
QPointF twipsEnMapa(std::int32_t x, std::int32_t y) {
  return {2670.0 / 152750.0 * x - 3080.0, 70255.0 - 840.0 / 38900.0 * y};
}

QPointF pixelEnMapa(std::int32_t x, std::int32_t y) { return twipsEnMapa(x, y) / kTwipsPorPixel; }

QImage imagenMapa() {
  // The image has no alpha channel, so the sea fill covers every pixel and nothing stays
  // transparent.
  QImage imagen(kAnchoImagenMapa, kAltoImagenMapa, QImage::Format_RGB32);
  imagen.fill(kMar);
  QPainter p(&imagen);
  p.setRenderHint(QPainter::Antialiasing);
  QFont letra(QStringLiteral("Liberation Sans"));
  letra.setPixelSize(10);
  letra.setBold(true);
  p.setFont(letra);
  for (const Isla& isla : islas()) {
    QPolygonF costa;
    for (const auto& [x, y] : isla.costa) costa << pixelEnMapa(x, y);
    p.setPen(QPen(kCosta, 1));
    p.setBrush(kTierra);
    p.drawPolygon(costa);
    // Only the coast is drawn for an unnamed island.
    if (*isla.nombre == '\0') continue;
    // The name under the island, centred on it; over it when the island
    // reaches the foot of the map; always inside the picture.
    const QString nombre = QString::fromLatin1(isla.nombre);
    const QRectF caja = costa.boundingRect();
    // Four pixels of padding so the centred text does not touch the edges of its box.
    const double ancho = p.fontMetrics().horizontalAdvance(nombre) + 4;
    const double alto = p.fontMetrics().height();
    // The label goes under the island only if its full height still fits above the image's bottom
    // edge; otherwise it sits just above the island's top.
    const double arriba = caja.bottom() + alto + 1 <= kAltoImagenMapa ? caja.bottom() + 1 : caja.top() - alto - 1;
    // Keeps at least two pixels between the label and each side of the image.
    const double izquierda = std::clamp(caja.center().x() - ancho / 2, 2.0, kAnchoImagenMapa - ancho - 2);
    p.setPen(QColor(60, 80, 110));
    p.drawText(QRectF(izquierda, arriba, ancho, alto), Qt::AlignCenter, nombre);
  }
  p.setPen(QPen(QColor(90, 110, 140), 1));
  p.setBrush(Qt::NoBrush);
  // Offsets of half a pixel put the one-pixel pen on whole pixels, so the border is one sharp
  // pixel along each edge.
  p.drawRect(QRectF(0.5, 0.5, kAnchoImagenMapa - 1, kAltoImagenMapa - 1));
  return imagen;
}

void DibujarTrayecto(QImage& mapa, std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // A point at (0, 0) has no coordinates yet, so it gets no mark.
  const bool hay1 = !sinCoordenadas(x1, y1);
  const bool hay2 = !sinCoordenadas(x2, y2);
  const QPointF a = pixelEnMapa(x1, y1);
  const QPointF b = pixelEnMapa(x2, y2);
  // Marks of 30 twips' radius and a line two pixels wide.
  const double radio = 30.0 / kTwipsPorPixel;
  // Paints straight onto the caller's image, so every call adds to what is already on it.
  QPainter p(&mapa);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(kRojo, 2));
  p.setBrush(kRojo);
  if (hay1) p.drawEllipse(a, radio, radio);
  if (hay2) p.drawEllipse(b, radio, radio);
  // The line needs both ends; with one end set, only that end's mark is drawn.
  if (hay1 && hay2) p.drawLine(a, b);
}

}  // namespace vindaro::registros
