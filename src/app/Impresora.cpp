/*
 * Records a print job as pages of drawing operations and plays them back onto a printer, or into a
 * new PDF file, when the document is finished. Each call that draws stores a closure on the
 * current page, in twips from the sheet's top left corner, together with the font, colours and pen
 * in force at that moment. Coordinates pass through the current scale (twips, millimetres,
 * character cells, or a user scale with its own origin and size) and are kept as a current
 * position that text, lines and rectangles move. The first drawing or nuevaPagina opens the
 * document. finalizarDocumento then sets each page's paper on a QPrinter, scales twips to device
 * dots and runs the closures in order.
 */
#include "Impresora.h"


#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QImage>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <algorithm>
#include <functional>
#include <vector>

namespace vindaro {

namespace {

// 1440 twips to the inch over 25.4 mm: about 56.69 twips per millimetre.
constexpr double kTwipsPorMilimetro = 1440.0 / 25.4;
// One unit of line width is 1440 / 600 = 2.4 twips, so width 1 draws a 2.4-twip pen.
constexpr double kTwipsPorPuntoLinea = 1440.0 / 600.0;  // a line-width dot
// fijarAnchoPapel and fijarAltoPapel refuse any side above this or not positive.
constexpr int kTamanoMaximo = 32767;                    // a paper side, in twips

using Trazo = std::function<void(QPainter&)>;

// One page of a job: its paper and the drawing operations, in twips from
// the sheet's top left corner.
struct Pagina {
  // The sheet's sides as set, in twips; disenoDe decides from them and the orientation how the
  // paper is turned.
  int anchoHoja;
  int altoHoja;
  Impresora::Orientacion orientacion;
  std::vector<Trazo> trazos;
};

// Twips become points by dividing by 20; A4 as 11906 × 16838 gives about 595.3 × 841.9 pt.
// Example: a sheet 16838 × 11906 with Vertical orientation is turned, so horizontal = (false !=
// true) = true, and the portrait A4 paper is laid out Landscape.
QPageLayout disenoDe(const Pagina& p) {
  // Paper sizes are portrait; a sheet given wider than tall is the same
  // paper turned.
  const bool girada = p.anchoHoja > p.altoHoja;
  const int corto = std::min(p.anchoHoja, p.altoHoja);
  const int largo = std::max(p.anchoHoja, p.altoHoja);
  const bool horizontal = (p.orientacion == Impresora::Orientacion::Horizontal) != girada;
  return QPageLayout(QPageSize(QSizeF(corto / 20.0, largo / 20.0), QPageSize::Point),
                     horizontal ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

// Style 1 and any unknown value leave the fill transparent; since Estado starts at 1, rectangles
// are unfilled by default.
Qt::BrushStyle estiloPincel(int estiloRelleno) {
  switch (estiloRelleno) {
    case 0: return Qt::SolidPattern;
    case 2: return Qt::HorPattern;
    case 3: return Qt::VerPattern;
    case 4: return Qt::BDiagPattern;
    case 5: return Qt::FDiagPattern;
    case 6: return Qt::CrossPattern;
    case 7: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
  }
}

// Creates a new PDF file, private to its owner, in <working folder>/temp.
QString crearPdf(const QString& carpetaTrabajo, const QString& nombre, QString& error) {
  QDir carpeta(carpetaTrabajo);
  // mkpath also succeeds when the folder already exists.
  if (!carpeta.mkpath(QStringLiteral("temp"))) {
    error = QStringLiteral("No se ha podido crear la carpeta %1.")
                .arg(QDir::toNativeSeparators(carpeta.filePath(QStringLiteral("temp"))));
    return {};
  }
  QString limpio = nombre.trimmed();
  // Characters that a Windows file name cannot hold become underscores.
  limpio.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
  if (limpio.isEmpty()) limpio = QStringLiteral("Vindaro");
  const QString base = carpeta.filePath(QStringLiteral("temp/%1_%2").arg(
      limpio, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"))));
  // Tries base.pdf, base_2.pdf, up to base_999.pdf; NewOnly makes the open fail on an existing
  // file, which moves on to the next number, while a failure with no file there is a real error
  // and stops the search.
  for (int n = 1; n < 1000; ++n) {
    const QString ruta = base + (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) + QStringLiteral(".pdf");
    QFile f(ruta);
    if (f.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
      return ruta;
    if (!f.exists()) {
      error = QStringLiteral("No se ha podido crear el fichero %1: %2")
                  .arg(QDir::toNativeSeparators(ruta), f.errorString());
      return {};
    }
  }
  error = QStringLiteral("No se ha podido crear el fichero %1.pdf.").arg(QDir::toNativeSeparators(base));
  return {};
}

}  // namespace

// The recorded pages and every setting live here, behind the public class.
struct Impresora::Estado {
  QString carpetaTrabajo;  // the PDF goes into its "temp" folder
  QString impresora;  // empty: PDF
  QString nombrePdf = QStringLiteral("Vindaro");
  QString rutaPdf;
  std::vector<Pagina> paginas;

  // A4 in twips: 210 mm × 56.69 ≈ 11906, 297 mm ≈ 16838.
  int anchoHoja = 11906;  // A4, portrait
  int altoHoja = 16838;
  Orientacion orientacion = Orientacion::Vertical;

  Escala escala = Escala::Twips;
  double izquierda = 0, superior = 0;
  // Used by the fixed scales only; the user scale derives its factors from anchoUsuario and
  // altoUsuario.
  double factorX = 1, factorY = 1;  // twips per unit of the fixed scales
  double anchoUsuario = 0, altoUsuario = 0;

  // The current position, always in twips from the sheet's corner, with no scale origin applied.
  double xTwips = 0, yTwips = 0;

  QString fuente = QStringLiteral("Arial");
  double puntos = 10;
  bool negrita = false, subrayado = false, cursiva = false;
  QColor colorTexto = Qt::black;
  QColor colorRelleno = Qt::black;
  int estiloRelleno = 1;
  int grosor = 1;

  // With Horizontal orientation the page's width is the sheet's height, and its height the sheet's
  // width.
  int anchoPagina() const { return orientacion == Orientacion::Horizontal ? altoHoja : anchoHoja; }
  int altoPagina() const { return orientacion == Orientacion::Horizontal ? anchoHoja : altoHoja; }
  // In user scale a unit is page width over user width: a page 11906 twips wide with user width
  // 100 gives 119.06 twips per unit.
  double fx() const { return escala == Escala::Usuario ? anchoPagina() / anchoUsuario : factorX; }
  double fy() const { return escala == Escala::Usuario ? altoPagina() / altoUsuario : factorY; }
  // Example: izquierda 10, v 20 and fx 119.06 give (20 - 10) × 119.06 = 1190.6 twips.
  double aTwipsX(double v) const { return (v - izquierda) * fx(); }
  double aTwipsY(double v) const { return (v - superior) * fy(); }

  // Freezes the current fixed scale as a user scale of the same size; in millimetres an A4 page
  // becomes 11906 / 56.69 = 210 units wide. The origin is kept.
  void pasarAUsuario() {
    if (escala == Escala::Usuario) return;
    anchoUsuario = anchoPagina() / factorX;
    altoUsuario = altoPagina() / factorY;
    escala = Escala::Usuario;
  }

  // Font sizes are set in twips so that measures come out in twips
  // whatever the device; full hinting gives whole-twip advances, as the
  // printer's whole dots did, so that a character cell holds exactly one
  // character of a 10-point fixed-pitch font.
  QFont fuenteQt() const {
    QFont f(Impresora::familiaInstalada(fuente));
    // A size of points × 20 in pixels is that many twips once the painter is scaled to twips: 10
    // points gives 200.
    f.setPixelSize(std::max(1, qRound(puntos * 20)));
    f.setBold(negrita);
    f.setUnderline(subrayado);
    f.setItalic(cursiva);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferFullHinting);
    return f;
  }

  QPen pluma() const {
    QPen p(colorTexto, std::max(1, grosor) * kTwipsPorPuntoLinea);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
  }

  Pagina& paginaActual() {
    // The first drawing opens the document with the paper as it now is.
    if (paginas.empty()) paginas.push_back({anchoHoja, altoHoja, orientacion, {}});
    return paginas.back();
  }
  void trazar(Trazo t) { paginaActual().trazos.push_back(std::move(t)); }

  // A page on which nothing is drawn yet takes the paper as it now is.
  void ajustarPaginaVacia() {
    if (paginas.empty() || !paginas.back().trazos.empty()) return;
    paginas.back().anchoHoja = anchoHoja;
    paginas.back().altoHoja = altoHoja;
    paginas.back().orientacion = orientacion;
  }

  // Draws one line of text (no line breaks) and moves past it.
  void textoEnLinea(const QString& texto) {
    if (texto.isEmpty()) return;
    const QFont f = fuenteQt();
    const QFontMetricsF m(f);
    // drawText places the baseline, while the position marks the top of the line, so the ascent is
    // added.
    const QPointF base(xTwips, yTwips + m.ascent());
    const QColor color = colorTexto;
    // Font, colour and text are copied into the closure, so later settings leave it unchanged.
    trazar([f, color, base, texto](QPainter& p) {
      p.setFont(f);
      p.setPen(color);
      p.drawText(base, texto);
    });
    xTwips += m.horizontalAdvance(texto);
  }

  // The line break returns x to the sheet's left edge, not to the scale's origin, and moves down
  // by the current font's line spacing.
  void saltoLinea() {
    xTwips = 0;
    yTwips += QFontMetricsF(fuenteQt()).lineSpacing();
  }
};

Impresora::Impresora(const QString& carpetaTrabajo) : e_(std::make_unique<Estado>()) {
  // A machine with no default printer gets PDF output.
  e_->carpetaTrabajo = carpetaTrabajo; fijarImpresora(QPrinterInfo::defaultPrinterName()); }

Impresora::~Impresora() = default;

QStringList Impresora::impresorasInstaladas() { return QPrinterInfo::availablePrinterNames(); }

void Impresora::fijarImpresora(const QString& nombre) {
  // A name that is not installed leaves the printer empty, which means PDF output.
  e_->impresora = (!nombre.isEmpty() && impresorasInstaladas().contains(nombre)) ? nombre : QString();
}

void Impresora::fijarSalidaPdf(const QString& nombre) {
  e_->impresora.clear();
  e_->nombrePdf = nombre;
}

bool Impresora::salidaPdf() const { return e_->impresora.isEmpty(); }
QString Impresora::impresora() const { return e_->impresora; }

bool Impresora::documentoEnCurso() const { return !e_->paginas.empty(); }
int Impresora::pagina() const { return static_cast<int>(e_->paginas.size()); }

void Impresora::nuevaPagina() {
  // Ensures the page being ejected exists, so a page ejected before any drawing still leaves a
  // blank first page.
  e_->paginaActual();
  e_->paginas.push_back({e_->anchoHoja, e_->altoHoja, e_->orientacion, {}});
  e_->xTwips = e_->yTwips = 0;
}

bool Impresora::finalizarDocumento(QString* error) {
  // With nothing recorded no output is made and rutaPdf keeps its previous value.
  if (e_->paginas.empty()) return true;
  // The pages are taken out first, so the next document starts afresh even when this one fails.
  std::vector<Pagina> trabajo = std::move(e_->paginas);
  e_->paginas.clear();
  // A page ejected last and left empty is not printed.
  if (trabajo.size() > 1 && trabajo.back().trazos.empty()) trabajo.pop_back();
  e_->xTwips = e_->yTwips = 0;

  auto fallo = [error](const QString& texto) {
    if (error) *error = texto;
    return false;
  };

  QPrinter printer(QPrinter::HighResolution);
  QString ruta;
  if (e_->impresora.isEmpty()) {
    QString texto;
    ruta = crearPdf(e_->carpetaTrabajo, e_->nombrePdf, texto);
    if (ruta.isEmpty()) return fallo(texto);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(ruta);
  } else {
    printer.setPrinterName(e_->impresora);
  }
  printer.setDocName(QStringLiteral("Vindaro"));
  // Full page: coordinates start at the paper's corner, with no printer margins.
  printer.setFullPage(true);
  // The first page's layout must be set before begin; each later page's is set before its newPage.
  printer.setPageLayout(disenoDe(trabajo.front()));

  const QString destino = ruta.isEmpty() ? e_->impresora : QDir::toNativeSeparators(ruta);
  auto abandonarSalida = [&] {
    // A partly written PDF is deleted.
    if (!ruta.isEmpty()) QFile::remove(ruta);
    return fallo(QStringLiteral("No se ha podido imprimir en %1.").arg(destino));
  };

  QPainter p;
  if (!p.begin(&printer)) return abandonarSalida();
  // Device dots per twip: at 1200 dpi, 1200 / 1440 ≈ 0.833.
  const double escala = printer.resolution() / 1440.0;
  for (size_t i = 0; i < trabajo.size(); ++i) {
    if (i > 0) {
      printer.setPageLayout(disenoDe(trabajo[i]));
      if (!printer.newPage()) {
        p.end();
        return abandonarSalida();
      }
    }
    // save and restore keep the scaling from accumulating from page to page.
    p.save();
    p.scale(escala, escala);
    for (const Trazo& t : trabajo[i].trazos) t(p);
    p.restore();
  }
  if (!p.end() || printer.printerState() == QPrinter::Error) return abandonarSalida();
  // Printer output leaves rutaPdf empty.
  e_->rutaPdf = ruta;
  return true;
}

QString Impresora::rutaPdf() const { return e_->rutaPdf; }

// The current position is not reset here.
void Impresora::abandonar() { e_->paginas.clear(); }

int Impresora::anchoPapel() const { return e_->anchoPagina(); }
int Impresora::altoPapel() const { return e_->altoPagina(); }

bool Impresora::fijarAnchoPapel(int twips) {
  if (twips <= 0 || twips > kTamanoMaximo) return false;
  (e_->orientacion == Orientacion::Horizontal ? e_->altoHoja : e_->anchoHoja) = twips;
  e_->ajustarPaginaVacia();
  return true;
}

bool Impresora::fijarAltoPapel(int twips) {
  if (twips <= 0 || twips > kTamanoMaximo) return false;
  (e_->orientacion == Orientacion::Horizontal ? e_->anchoHoja : e_->altoHoja) = twips;
  e_->ajustarPaginaVacia();
  return true;
}

Impresora::Orientacion Impresora::orientacion() const { return e_->orientacion; }

void Impresora::fijarOrientacion(Orientacion o) {
  e_->orientacion = o;
  e_->ajustarPaginaVacia();
}

Impresora::Escala Impresora::escala() const { return e_->escala; }

// Choosing the user scale keeps the current size; choosing a fixed scale resets the origin to the
// corner.
void Impresora::fijarEscala(Escala e) {
  if (e == Escala::Usuario) {
    e_->pasarAUsuario();
    return;
  }
  e_->escala = e;
  e_->izquierda = e_->superior = 0;
  switch (e) {
    case Escala::Milimetros: e_->factorX = e_->factorY = kTwipsPorMilimetro; break;
    case Escala::Caracteres:
      // A character cell of 120 × 240 twips: twelve columns and six rows to the inch.
      e_->factorX = 120;
      e_->factorY = 240;
      break;
    default: e_->factorX = e_->factorY = 1; break;
  }
}

double Impresora::izquierdaEscala() const { return e_->izquierda; }
double Impresora::superiorEscala() const { return e_->superior; }
double Impresora::anchoEscala() const {
  // A4 in millimetres: 11906 / 56.69 gives 210.
  return e_->escala == Escala::Usuario ? e_->anchoUsuario : e_->anchoPagina() / e_->factorX;
}
double Impresora::altoEscala() const {
  return e_->escala == Escala::Usuario ? e_->altoUsuario : e_->altoPagina() / e_->factorY;
}

void Impresora::fijarIzquierdaEscala(double v) {
  // Moving the origin first turns a fixed scale into the user scale of the same size.
  e_->pasarAUsuario();
  e_->izquierda = v;
}

void Impresora::fijarSuperiorEscala(double v) {
  e_->pasarAUsuario();
  e_->superior = v;
}

void Impresora::fijarAnchoEscala(double v) {
  // A zero would make fx or fy divide by zero; a negative size turns the axis round.
  if (v == 0) return;
  e_->pasarAUsuario();
  e_->anchoUsuario = v;
}

void Impresora::fijarAltoEscala(double v) {
  if (v == 0) return;
  e_->pasarAUsuario();
  e_->altoUsuario = v;
}

// The inverse of aTwipsX.
double Impresora::x() const { return e_->xTwips / e_->fx() + e_->izquierda; }
double Impresora::y() const { return e_->yTwips / e_->fy() + e_->superior; }
void Impresora::fijarX(double v) { e_->xTwips = e_->aTwipsX(v); }
void Impresora::fijarY(double v) { e_->yTwips = e_->aTwipsY(v); }

// Maps the usual typeface names to the families that stand in for them; names containing
// "corsiva", "script" or "chancery" take Z003 when it is installed, else URW Chancery L, and that
// choice is made once per run.
QString Impresora::familiaInstalada(const QString& nombre) {
  const QString n = nombre.trimmed().toLower();
  if (n == QLatin1String("courier new") || n == QLatin1String("courier")) return QStringLiteral("Liberation Mono");
  if (n == QLatin1String("arial") || n == QLatin1String("ms sans serif")) return QStringLiteral("Liberation Sans");
  if (n == QLatin1String("times new roman")) return QStringLiteral("Liberation Serif");
  if (n.contains(QLatin1String("corsiva")) || n.contains(QLatin1String("script")) ||
      n.contains(QLatin1String("chancery"))) {
    static const QString cancilleresca = QFontDatabase::hasFamily(QStringLiteral("Z003"))
                                             ? QStringLiteral("Z003")
                                             : QStringLiteral("URW Chancery L");
    return cancilleresca;
  }
  return nombre.trimmed();
}

QString Impresora::fuente() const { return e_->fuente; }
void Impresora::fijarFuente(const QString& nombre) { e_->fuente = nombre; }
double Impresora::tamanoFuente() const { return e_->puntos; }
void Impresora::fijarTamanoFuente(double puntos) {
  // Sizes of zero or less are ignored.
  if (puntos > 0) e_->puntos = puntos;
}
bool Impresora::negrita() const { return e_->negrita; }
void Impresora::fijarNegrita(bool b) { e_->negrita = b; }
bool Impresora::subrayado() const { return e_->subrayado; }
void Impresora::fijarSubrayado(bool b) { e_->subrayado = b; }
bool Impresora::cursiva() const { return e_->cursiva; }
void Impresora::fijarCursiva(bool b) { e_->cursiva = b; }

QColor Impresora::colorTexto() const { return e_->colorTexto; }
void Impresora::fijarColorTexto(const QColor& c) { e_->colorTexto = c; }
QColor Impresora::colorRelleno() const { return e_->colorRelleno; }
void Impresora::fijarColorRelleno(const QColor& c) { e_->colorRelleno = c; }
int Impresora::estiloRelleno() const { return e_->estiloRelleno; }
void Impresora::fijarEstiloRelleno(int estilo) { e_->estiloRelleno = estilo; }
int Impresora::grosorLinea() const { return e_->grosor; }
void Impresora::fijarGrosorLinea(int puntos) { e_->grosor = std::max(1, puntos); }

void Impresora::imprimir(const QString& texto) {
  // Each CRLF, CR or LF is a line break; text after the last break stays on its line without one.
  static const QRegularExpression saltos(QStringLiteral("\r\n|\r|\n"));
  const QStringList lineas = texto.split(saltos);
  for (qsizetype i = 0; i < lineas.size(); ++i) {
    if (i > 0) e_->saltoLinea();
    e_->textoEnLinea(lineas[i]);
  }
}

void Impresora::imprimirLinea(const QString& texto) {
  imprimir(texto);
  e_->saltoLinea();
}

double Impresora::anchoTexto(const QString& texto) const {
  // Measured with the current font and given in the current scale's units.
  return QFontMetricsF(e_->fuenteQt()).horizontalAdvance(texto) / e_->fx();
}

double Impresora::altoTexto() const { return QFontMetricsF(e_->fuenteQt()).lineSpacing() / e_->fy(); }

void Impresora::linea(double x1, double y1, double x2, double y2) { linea(x1, y1, x2, y2, e_->colorTexto); }

void Impresora::linea(double x1, double y1, double x2, double y2, const QColor& color) {
  const QLineF l(e_->aTwipsX(x1), e_->aTwipsY(y1), e_->aTwipsX(x2), e_->aTwipsY(y2));
  QPen pluma = e_->pluma();
  pluma.setColor(color);
  e_->trazar([l, pluma](QPainter& p) {
    p.setPen(pluma);
    p.drawLine(l);
  });
  // A line leaves the position at its end point.
  e_->xTwips = l.x2();
  e_->yTwips = l.y2();
}

void Impresora::rectangulo(double x1, double y1, double x2, double y2) {
  const QPointF a(e_->aTwipsX(x1), e_->aTwipsY(y1));
  const QPointF b(e_->aTwipsX(x2), e_->aTwipsY(y2));
  const QRectF r = QRectF(a, b).normalized();
  const QPen pluma = e_->pluma();
  // The outline uses the text colour; the fill uses the fill colour and style.
  const QBrush pincel(e_->colorRelleno, estiloPincel(e_->estiloRelleno));
  e_->trazar([r, pluma, pincel](QPainter& p) {
    p.setPen(pluma);
    p.setBrush(pincel);
    p.drawRect(r);
    // Clearing the brush keeps the fill from carrying into later operations on the same painter.
    p.setBrush(Qt::NoBrush);
  });
  // The position moves to the second corner as given, not to the normalized rectangle's corner.
  e_->xTwips = b.x();
  e_->yTwips = b.y();
}

void Impresora::imagen(const QImage& imagen, double x, double y, double ancho, double alto) {
  // Null images and zero-area rectangles draw nothing, and the position is never moved by an
  // image.
  if (imagen.isNull()) return;
  const QRectF r = QRectF(QPointF(e_->aTwipsX(x), e_->aTwipsY(y)),
                          QPointF(e_->aTwipsX(x + ancho), e_->aTwipsY(y + alto)))
                       .normalized();
  if (r.isEmpty()) return;
  e_->trazar([imagen, r](QPainter& p) { p.drawImage(r, imagen); });
}

}  // namespace vindaro
