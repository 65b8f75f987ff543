#include "app/impresion/Impresora.h"

#include "app/comun/Constantes.h"
#include "app/datos/Ficheros.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGlyphRun>
#include <QHash>
#include <QImage>
#include <QLibrary>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTextLayout>
#include <algorithm>
#include <cerrno>
#include <functional>
#include <map>
#include <optional>
#include <vector>


#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace vindaro {

namespace {

constexpr double kTwipsPorMilimetro = 1440.0 / 25.4;
constexpr double kTwipsPorPuntoLinea = 1440.0 / 600.0;  // a line-width dot
constexpr int kTamanoMaximo = 32767;                    // a paper side, in twips

using Trazo = std::function<void(QPainter&)>;

// One page of a job: its paper and the drawing operations, in twips from
// the sheet's top left corner.
struct Pagina {
  int anchoHoja;
  int altoHoja;
  Impresora::Orientacion orientacion;
  std::vector<Trazo> trazos;
};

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

// A job's name as it can stand in a file name.
QString nombreFichero(const QString& nombre) {
  QString limpio = nombre.trimmed();
  limpio.replace(QRegularExpression(QStringLiteral("[/\\\\:*?\"<>|]")), QStringLiteral("_"));
  return limpio.isEmpty() ? QStringLiteral("Vindaro") : limpio;
}

// A new file, private to its owner, in the temp folder, into which the
// pages of a job are written while it runs. Nothing else takes it for a
// finished PDF: its name ends in ".parcial".
QString crearParte(const QString& carpetaTrabajo, const QString& nombre, QString& error) {
  const QString carpeta = carpetaTemporal(carpetaTrabajo, error);
  if (carpeta.isEmpty()) return {};
  QTemporaryFile f(QDir(carpeta).filePath(nombreFichero(nombre) + QStringLiteral("_XXXXXX.parcial")));
  f.setAutoRemove(false);
  if (!f.open()) {
    const int causa = errno;
    error = QStringLiteral("No se ha podido crear un fichero en la carpeta %1: %2.")
                .arg(QDir::toNativeSeparators(carpeta), causaDelSistema(causa));
    return {};
  }
  return f.fileName();
}

// Gives the finished job's file its name, <nombre>_<date and time>.pdf in
// the temp folder (with _2, _3, ... after it when taken), without ever
// replacing a file. Empty, with the reason in `error`, when it cannot.
QString colocarPdf(const QString& carpetaTrabajo, const QString& parte, const QString& nombre, QString& error) {
  const QString carpeta = carpetaTemporal(carpetaTrabajo, error);
  if (carpeta.isEmpty()) return {};
  const QString base = QDir(carpeta).filePath(QStringLiteral("%1_%2").arg(
      nombreFichero(nombre), QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd_HHmmss"))));
  for (int n = 1; n < 1000; ++n) {
    const QString ruta = base + (n > 1 ? QStringLiteral("_%1").arg(n) : QString()) + QStringLiteral(".pdf");
    if (QFile::rename(parte, ruta)) return ruta;
    if (!QFile::exists(ruta)) {
      error = QStringLiteral("No se ha podido crear el fichero %1.").arg(QDir::toNativeSeparators(ruta));
      return {};
    }
  }
  error = QStringLiteral("No se ha podido crear el fichero %1.pdf.").arg(QDir::toNativeSeparators(base));
  return {};
}

// Hands a finished PDF to an installed printer through CUPS (the library
// the printer list itself comes from), which copies it to its spool.
bool enviarAImpresora(const QString& impresora, const QString& pdf) {
  using ImprimirFichero = int (*)(const char*, const char*, const char*, int, void*);
  QLibrary cups(QStringLiteral("cups"), 2);
  const auto imprimirFichero = reinterpret_cast<ImprimirFichero>(cups.resolve("cupsPrintFile"));
  if (!imprimirFichero) return false;
  // An instance ("impresora/copia") is printed by its queue.
  const QByteArray cola = impresora.section(u'/', 0, 0).toLocal8Bit();
  return imprimirFichero(cola.constData(), QFile::encodeName(pdf).constData(), "Vindaro", 0, nullptr) > 0;
}

// Whether the PDF the printer wrote is whole: its writer ends every file
// with the trailer's "%%EOF" line, the last bytes written.
bool pdfEntero(const QString& ruta) {
  QFile f(ruta);
  if (!f.open(QIODevice::ReadOnly)) return false;
  const QByteArray fin = "%%EOF\n";
  return f.size() >= fin.size() && f.seek(f.size() - fin.size()) && f.read(fin.size()) == fin;
}

// Hands back to the system the memory a long job left free.
void devolverMemoria() {
#ifdef __GLIBC__
  malloc_trim(0);
#endif
}

// The output of a job in progress: the pages finished so far, written to
// a partial file as each is finished.
struct Salida {
  QString parte;
  QPrinter printer{QPrinter::HighResolution};
  QPainter painter;  // ends before the printer is destroyed
  int paginas = 0;   // pages written
};

}  // namespace

QString carpetaTemporal(const QString& carpetaTrabajo, QString& error) {
  QDir carpeta(carpetaTrabajo);
  if (!carpeta.mkpath(QStringLiteral("temp"))) {
    error = QStringLiteral("No se ha podido crear la carpeta %1.")
                .arg(QDir::toNativeSeparators(carpeta.filePath(QStringLiteral("temp"))));
    return {};
  }
  return carpeta.filePath(QStringLiteral("temp"));
}


struct Impresora::Estado {
  QString carpetaTrabajo;  // the PDF goes into its "temp" folder
  // The destination: an installed printer, or empty for a PDF. The
  // default printer is asked for only when the destination is first
  // needed, and never by a job told where to go before that: asking the
  // printing system costs more than a short listing.
  QString impresora;
  bool impresoraPredeterminada = false;  // `impresora` still to be asked for
  const QString& destinoImpresora() {
    if (impresoraPredeterminada) {
      impresoraPredeterminada = false;
      const QString nombre = QPrinterInfo::defaultPrinterName();
      impresora = (!nombre.isEmpty() && impresorasInstaladas().contains(nombre)) ? nombre : QString();
    }
    return impresora;
  }
  QString nombrePdf = QStringLiteral("Vindaro");
  QString rutaPdf;
  std::function<bool(int)> progreso;

  // The job: the page being drawn (the pages before it are already in
  // the output), the number of pages, the output, the first failure to
  // write it, and whether the progress callback cancelled it.
  std::optional<Pagina> actual;
  int paginas = 0;
  std::unique_ptr<Salida> salida;
  QString errorSalida;
  bool cancelado = false;

  int anchoHoja = 11906;  // A4, portrait
  int altoHoja = 16838;
  Orientacion orientacion = Orientacion::Vertical;

  Escala escala = Escala::Twips;
  double izquierda = 0, superior = 0;
  double factorX = 1, factorY = 1;  // twips per unit of the fixed scales
  double anchoUsuario = 0, altoUsuario = 0;

  double xTwips = 0, yTwips = 0;
  // The last text drawn, whose advance is added to x only when x is next
  // needed (by x(), the next text, a change of font): most texts are
  // followed by a new position or line, and are then never measured.
  QString sinAvanzar;
  void avanzar() {
    if (sinAvanzar.isEmpty()) return;
    xTwips += ancho(sinAvanzar);
    sinAvanzar.clear();
  }
  void colocar(double x, double y) {
    xTwips = x;
    yTwips = y;
    sinAvanzar.clear();
  }

  QString fuente = QStringLiteral("Arial");
  double puntos = 10;
  bool negrita = false, subrayado = false, cursiva = false;
  QColor colorTexto = Qt::black;
  QColor colorRelleno = Qt::black;
  int estiloRelleno = 1;
  int grosor = 1;

  int anchoPagina() const { return orientacion == Orientacion::Horizontal ? altoHoja : anchoHoja; }
  int altoPagina() const { return orientacion == Orientacion::Horizontal ? anchoHoja : altoHoja; }
  double fx() const { return escala == Escala::Usuario ? anchoPagina() / anchoUsuario : factorX; }
  double fy() const { return escala == Escala::Usuario ? altoPagina() / altoUsuario : factorY; }
  double aTwipsX(double v) const { return (v - izquierda) * fx(); }
  double aTwipsY(double v) const { return (v - superior) * fy(); }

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
  //
  // The font, its metrics and the widths of the texts measured in it are
  // kept until the font changes: a listing measures and prints the same
  // words on every page, and each measure shapes the text anew.
  const QFont& fuenteQt() const {
    if (!fuenteActual) {
      QFont f(Impresora::familiaInstalada(fuente));
      f.setPixelSize(std::max(1, qRound(puntos * 20)));
      f.setBold(negrita);
      f.setUnderline(subrayado);
      f.setItalic(cursiva);
      f.setKerning(false);
      f.setHintingPreference(QFont::PreferFullHinting);
      fuenteActual = f;
    }
    return *fuenteActual;
  }
  const QFontMetricsF& metricas() const {
    if (!metricasActuales) metricasActuales.emplace(fuenteQt());
    return *metricasActuales;
  }
  // What is kept of the texts measured and drawn in one font: their
  // advances, and of those drawn: nothing after the first drawing, then
  // their glyph run (empty for one drawn as text).
  struct MedidasFuente {
    QHash<QString, double> anchos;
    QHash<QString, std::optional<QGlyphRun>> corridas;
  };
  MedidasFuente& medidas() const {
    if (!medidasActuales) {
      if (medidasPorFuente.size() >= kFuentesMedidas) {
        medidasPorFuente.clear();
        medidasGuardadas = 0;
      }
      // By every property that makes the font.
      const QString clave = fuente + u'|' + QString::number(puntos) + u'|' + QChar(u'0' + negrita) +
                            QChar(u'0' + subrayado) + QChar(u'0' + cursiva);
      medidasActuales = &medidasPorFuente[clave];
    }
    return *medidasActuales;
  }
  // Counts a text kept, forgetting every text kept when they are too many.
  void guardarMedida() const {
    if (++medidasGuardadas < kMedidasGuardadas) return;
    for (auto& [clave, m] : medidasPorFuente) {
      m.anchos.clear();
      m.corridas.clear();
    }
    medidasGuardadas = 0;
  }
  // The advance of a one-line text in the current font, in twips.
  double ancho(const QString& texto) const {
    MedidasFuente& m = medidas();
    if (const auto it = m.anchos.constFind(texto); it != m.anchos.cend()) return *it;
    if (const auto a = anchoPorPalabras(texto)) return *a;
    const double a = metricas().horizontalAdvance(texto);
    guardarMedida();
    medidas().anchos.insert(texto, a);
    return a;
  }
  // The advance of a text of Latin letters and spaces as the sum of its
  // words' and spaces' advances, each measured (and kept) on its own: the
  // fonts print without kerning and join no glyphs across a space, so the
  // sum is the whole text's advance to the last bit (advances are whole
  // 64ths of a twip). A paragraph's line measured at each break point and
  // at each step of its justification then costs a few look-ups of words
  // measured before, not a shaping of the line each time, and the lines
  // themselves, most never measured again, are not kept. Nothing for a
  // text with no space to split at, or with other than Latin letters,
  // control characters or soft hyphens, whose advance can depend on its
  // neighbours: such a text is measured whole.
  std::optional<double> anchoPorPalabras(const QString& texto) const {
    if (texto.size() < 2 || !texto.contains(u' ')) return std::nullopt;
    for (const QChar c : texto)
      if (c.unicode() < 0x20 || c.unicode() >= 0x250 || (c.unicode() >= 0x7f && c.unicode() < 0xa0) ||
          c.unicode() == 0xad)
        return std::nullopt;
    static const QString espacio = QStringLiteral(" ");
    double a = 0;
    qsizetype inicio = 0;
    for (qsizetype i = 0; i <= texto.size(); ++i) {
      if (i < texto.size() && texto[i] != u' ') continue;
      if (i > inicio) a += ancho(texto.mid(inicio, i - inicio));
      if (i < texto.size()) a += ancho(espacio);
      inicio = i + 1;
    }
    return a;
  }
  // A one-line text drawn before in the current font, as the glyphs that
  // drawing it gives, placed from its baseline at x 0: shaped once for all
  // its drawings after the first. Nothing for a text drawn for the first
  // time (most are never drawn again) and for one that must be drawn as
  // text: one with other than Latin letters or with control characters,
  // one in an underlined font, one that shapes into more than one run.
  const QGlyphRun* corrida(const QString& texto) const {
    MedidasFuente& m = medidas();
    if (const auto it = m.corridas.constFind(texto); it != m.corridas.cend()) {
      if (it->has_value()) return it->value().isEmpty() ? nullptr : &it->value();
    } else {
      // Drawn for the first time: only marked.
      guardarMedida();
      medidas().corridas.insert(texto, std::nullopt);
      return nullptr;
    }
    // Drawn again: shaped now, or marked as drawn as text (an empty run).
    QGlyphRun corrida = dibujoDe(texto).value_or(QGlyphRun());
    auto& kept = medidas().corridas[texto];
    kept = std::move(corrida);
    return kept->isEmpty() ? nullptr : &*kept;
  }
  std::optional<QGlyphRun> dibujoDe(const QString& texto) const {
    if (subrayado) return std::nullopt;
    for (const QChar c : texto)
      if (c.unicode() < 0x20 || c.unicode() >= 0x250 || (c.unicode() >= 0x7f && c.unicode() < 0xa0)) return std::nullopt;
    QTextLayout disposicion(texto, fuenteQt());
    disposicion.beginLayout();
    const QTextLine linea = disposicion.createLine();
    disposicion.endLayout();
    if (!linea.isValid() || linea.textLength() != texto.size()) return std::nullopt;
    const QList<QGlyphRun> corridas = disposicion.glyphRuns();
    if (corridas.size() != 1) return std::nullopt;
    QGlyphRun corrida = corridas.first();
    QList<QPointF> posiciones = corrida.positions();
    for (QPointF& p : posiciones) p.ry() -= linea.ascent();
    corrida.setPositions(posiciones);
    return corrida;
  }
  // Called after a property of the font changed; the setters first add
  // the advance of the text drawn in the old font (avanzar).
  void cambioFuente() {
    fuenteActual.reset();
    metricasActuales.reset();
    medidasActuales = nullptr;
  }
  // Bounds of what is kept: fonts, and texts measured or drawn in all of them.
  static constexpr std::size_t kFuentesMedidas = 64;
  static constexpr std::size_t kMedidasGuardadas = 20000;
  mutable std::optional<QFont> fuenteActual;
  mutable std::optional<QFontMetricsF> metricasActuales;
  mutable std::map<QString, MedidasFuente> medidasPorFuente;
  mutable MedidasFuente* medidasActuales = nullptr;
  mutable std::size_t medidasGuardadas = 0;

  QPen pluma() const {
    QPen p(colorTexto, std::max(1, grosor) * kTwipsPorPuntoLinea);
    p.setJoinStyle(Qt::MiterJoin);
    return p;
  }

  Pagina& paginaActual() {
    if (!actual) {
      actual = Pagina{anchoHoja, altoHoja, orientacion, {}};
      ++paginas;
    }
    return *actual;
  }
  // Drawing on a cancelled job is dropped until the job is ended.
  void trazar(Trazo t) {
    if (!cancelado) paginaActual().trazos.push_back(std::move(t));
  }

  // A page on which nothing is drawn yet takes the paper as it now is.
  void ajustarPaginaVacia() {
    if (!actual || !actual->trazos.empty()) return;
    actual->anchoHoja = anchoHoja;
    actual->altoHoja = altoHoja;
    actual->orientacion = orientacion;
  }

  // What a job whose output could not be written says: where it was
  // going (the printer, or the PDF by its name and folder; never the
  // partial file, which goes with the failure) and, when the system's file
  // size limit stopped the partial file, that limit.
  QString falloSalida(bool limite) {
    const QString donde =
        destinoImpresora().isEmpty()
            ? QStringLiteral("el PDF «%1» de la carpeta %2")
                  .arg(nombrePdf, QDir::toNativeSeparators(QDir(carpetaTrabajo).filePath(QStringLiteral("temp"))))
            : impresora;
    if (limite)
      return QStringLiteral("No se ha podido imprimir en %1: el fichero de la impresión %2.").arg(donde, kSuperaLimiteFichero);
    return QStringLiteral("No se ha podido imprimir en %1.").arg(donde);
  }
  // The same of the output open now, before its partial file goes.
  QString falloSalidaAbierta() { return falloSalida(salida && enLimiteDeFichero(salida->parte)); }

  // Drops the output and its partial file.
  void descartarSalida() {
    if (!salida) return;
    const QString parte = salida->parte;
    salida.reset();
    QFile::remove(parte);
  }

  void fallarSalida(const QString& texto) {
    if (errorSalida.isEmpty()) errorSalida = texto;
    descartarSalida();
  }

  // Writes a finished page to the output, opening it with the first page,
  // and tells the progress callback; a page is dropped once the output has
  // failed (the failure is reported when the job ends).
  void enviar(const Pagina& pagina) {
    if (!errorSalida.isEmpty()) return;
    if (!salida) {
      QString texto;
      const QString parte = crearParte(carpetaTrabajo, nombrePdf, texto);
      if (parte.isEmpty()) return fallarSalida(texto);
      salida = std::make_unique<Salida>();
      salida->parte = parte;
      QPrinter& printer = salida->printer;
      printer.setOutputFormat(QPrinter::PdfFormat);
      printer.setOutputFileName(parte);
      printer.setDocName(QStringLiteral("Vindaro"));
      printer.setFullPage(true);
      printer.setPageLayout(disenoDe(pagina));
      if (!salida->painter.begin(&printer)) return fallarSalida(falloSalidaAbierta());
    } else {
      salida->printer.setPageLayout(disenoDe(pagina));
      if (!salida->printer.newPage()) return fallarSalida(falloSalidaAbierta());
    }
    QPainter& p = salida->painter;
    const double escala = salida->printer.resolution() / 1440.0;
    p.save();
    p.scale(escala, escala);
    for (const Trazo& t : pagina.trazos) t(p);
    p.restore();
    ++salida->paginas;
    if (progreso && !progreso(salida->paginas)) cancelar();
  }

  // Ends the job where it stands: nothing of it is printed.
  void descartarTrabajo() {
    actual.reset();
    paginas = 0;
    errorSalida.clear();
    descartarSalida();
  }

  void cancelar() {
    descartarTrabajo();
    cancelado = true;
  }

  // Draws one line of text (no line breaks) and moves past it.
  void textoEnLinea(const QString& texto) {
    if (texto.isEmpty()) return;
    avanzar();
    const QPointF base(xTwips, yTwips + metricas().ascent());
    const QColor color = colorTexto;
    if (const QGlyphRun* g = corrida(texto)) {
      // The same glyphs at the same places as drawing the text gives.
      trazar([corrida = *g, color, base](QPainter& p) {
        p.setPen(color);
        p.drawGlyphRun(base, corrida);
      });
    } else {
      trazar([f = fuenteQt(), color, base, texto](QPainter& p) {
        p.setFont(f);
        p.setPen(color);
        p.drawText(base, texto);
      });
    }
    sinAvanzar = texto;
  }

  void saltoLinea() {
    colocar(0, yTwips + metricas().lineSpacing());
  }
};

Impresora::Impresora(const QString& carpetaTrabajo) : e_(std::make_unique<Estado>()) {
  e_->carpetaTrabajo = carpetaTrabajo;
  e_->impresoraPredeterminada = true;
}

Impresora::~Impresora() { abandonar(); }

QStringList Impresora::impresorasInstaladas() { return QPrinterInfo::availablePrinterNames(); }

void Impresora::fijarImpresora(const QString& nombre) {
  e_->impresoraPredeterminada = false;
  e_->impresora = (!nombre.isEmpty() && impresorasInstaladas().contains(nombre)) ? nombre : QString();
}

void Impresora::fijarSalidaPdf(const QString& nombre) {
  e_->impresoraPredeterminada = false;
  e_->impresora.clear();
  e_->nombrePdf = nombre;
}

bool Impresora::salidaPdf() const { return e_->destinoImpresora().isEmpty(); }
QString Impresora::impresora() const { return e_->destinoImpresora(); }

void Impresora::fijarProgreso(std::function<bool(int pagina)> progreso) { e_->progreso = std::move(progreso); }
bool Impresora::cancelado() const { return e_->cancelado; }

bool Impresora::documentoEnCurso() const { return e_->paginas > 0; }
int Impresora::pagina() const { return e_->paginas; }

void Impresora::nuevaPagina() {
  if (e_->cancelado) return;
  e_->paginaActual();
  const Pagina terminada = std::move(*e_->actual);
  e_->actual.reset();
  e_->colocar(0, 0);
  e_->enviar(terminada);
  if (e_->cancelado) return;
  e_->paginaActual();
}

bool Impresora::finalizarDocumento(QString* error) {
  auto fallo = [error](const QString& texto) {
    if (error) *error = texto;
    return false;
  };
  auto cancelacion = [&] {
    e_->cancelado = false;
    devolverMemoria();
    return fallo(QStringLiteral("La impresi\u00f3n se ha cancelado."));
  };
  if (e_->cancelado) return cancelacion();
  if (e_->paginas == 0) return true;

  // A page ejected last and left empty is not printed.
  const Pagina ultima = std::move(*e_->actual);
  const bool imprimirUltima = e_->paginas == 1 || !ultima.trazos.empty();
  e_->actual.reset();
  e_->paginas = 0;
  e_->colocar(0, 0);
  if (imprimirUltima) e_->enviar(ultima);
  if (e_->cancelado) return cancelacion();
  if (!e_->errorSalida.isEmpty()) {
    const QString texto = e_->errorSalida;
    e_->descartarTrabajo();
    devolverMemoria();
    return fallo(texto);
  }

  std::unique_ptr<Salida> salida = std::move(e_->salida);
  const QString parte = salida->parte;
  const bool escrito = salida->painter.end() && salida->printer.printerState() != QPrinter::Error;
  salida.reset();
  devolverMemoria();
  // The painter's end answers true though a write of the file failed (the
  // system's file size limit): the file is taken as printed only whole.
  if (!escrito || !pdfEntero(parte)) {
    const bool limite = enLimiteDeFichero(parte);
    QFile::remove(parte);
    return fallo(e_->falloSalida(limite));
  }
  if (!e_->destinoImpresora().isEmpty()) {
    const bool enviado = enviarAImpresora(e_->impresora, parte);
    QFile::remove(parte);
    if (!enviado) return fallo(e_->falloSalida(false));
    e_->rutaPdf.clear();
    return true;
  }
  QString texto;
  const QString ruta = colocarPdf(e_->carpetaTrabajo, parte, e_->nombrePdf, texto);
  if (ruta.isEmpty()) {
    QFile::remove(parte);
    return fallo(texto);
  }
  e_->rutaPdf = ruta;
  return true;
}

QString Impresora::rutaPdf() const { return e_->rutaPdf; }

void Impresora::abandonar() {
  e_->descartarTrabajo();
  e_->cancelado = false;
}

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
      e_->factorX = 120;
      e_->factorY = 240;
      break;
    default: e_->factorX = e_->factorY = 1; break;
  }
}

double Impresora::izquierdaEscala() const { return e_->izquierda; }
double Impresora::superiorEscala() const { return e_->superior; }
double Impresora::anchoEscala() const {
  return e_->escala == Escala::Usuario ? e_->anchoUsuario : e_->anchoPagina() / e_->factorX;
}
double Impresora::altoEscala() const {
  return e_->escala == Escala::Usuario ? e_->altoUsuario : e_->altoPagina() / e_->factorY;
}

void Impresora::fijarIzquierdaEscala(double v) {
  e_->pasarAUsuario();
  e_->izquierda = v;
}

void Impresora::fijarSuperiorEscala(double v) {
  e_->pasarAUsuario();
  e_->superior = v;
}

void Impresora::fijarAnchoEscala(double v) {
  if (v == 0) return;
  e_->pasarAUsuario();
  e_->anchoUsuario = v;
}

void Impresora::fijarAltoEscala(double v) {
  if (v == 0) return;
  e_->pasarAUsuario();
  e_->altoUsuario = v;
}

double Impresora::x() const {
  e_->avanzar();
  return e_->xTwips / e_->fx() + e_->izquierda;
}
double Impresora::y() const { return e_->yTwips / e_->fy() + e_->superior; }
void Impresora::fijarX(double v) { e_->colocar(e_->aTwipsX(v), e_->yTwips); }
void Impresora::fijarY(double v) { e_->yTwips = e_->aTwipsY(v); }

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
void Impresora::fijarFuente(const QString& nombre) {
  if (nombre == e_->fuente) return;
  e_->avanzar();
  e_->fuente = nombre;
  e_->cambioFuente();
}
double Impresora::tamanoFuente() const { return e_->puntos; }
void Impresora::fijarTamanoFuente(double puntos) {
  if (puntos <= 0 || puntos == e_->puntos) return;
  e_->avanzar();
  e_->puntos = puntos;
  e_->cambioFuente();
}
bool Impresora::negrita() const { return e_->negrita; }
void Impresora::fijarNegrita(bool b) {
  if (b == e_->negrita) return;
  e_->avanzar();
  e_->negrita = b;
  e_->cambioFuente();
}
bool Impresora::subrayado() const { return e_->subrayado; }
void Impresora::fijarSubrayado(bool b) {
  if (b == e_->subrayado) return;
  e_->avanzar();
  e_->subrayado = b;
  e_->cambioFuente();
}
bool Impresora::cursiva() const { return e_->cursiva; }
void Impresora::fijarCursiva(bool b) {
  if (b == e_->cursiva) return;
  e_->avanzar();
  e_->cursiva = b;
  e_->cambioFuente();
}
void Impresora::fijarFuente(const QString& nombre, double puntos, bool negrita, bool subrayado) {
  fijarFuente(nombre);
  fijarTamanoFuente(puntos);
  fijarNegrita(negrita);
  fijarSubrayado(subrayado);
}

QColor Impresora::colorTexto() const { return e_->colorTexto; }
void Impresora::fijarColorTexto(const QColor& c) { e_->colorTexto = c; }
QColor Impresora::colorRelleno() const { return e_->colorRelleno; }
void Impresora::fijarColorRelleno(const QColor& c) { e_->colorRelleno = c; }
int Impresora::estiloRelleno() const { return e_->estiloRelleno; }
void Impresora::fijarEstiloRelleno(int estilo) { e_->estiloRelleno = estilo; }
int Impresora::grosorLinea() const { return e_->grosor; }
void Impresora::fijarGrosorLinea(int puntos) { e_->grosor = std::max(1, puntos); }

void Impresora::imprimirEn(double x, double y, const QString& texto) {
  fijarX(x);
  fijarY(y);
  imprimir(texto);
}

void Impresora::imprimir(const QString& texto) {
  // Most texts are one line: they are not split.
  if (!texto.contains(u'\n') && !texto.contains(u'\r')) {
    e_->textoEnLinea(texto);
    return;
  }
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
  // A text of several lines is measured as Qt measures it, whole.
  const double a = texto.contains(u'\n') || texto.contains(u'\r') ? e_->metricas().horizontalAdvance(texto)
                                                                    : e_->ancho(texto);
  return a / e_->fx();
}

double Impresora::altoTexto() const { return e_->metricas().lineSpacing() / e_->fy(); }

void Impresora::linea(double x1, double y1, double x2, double y2) { linea(x1, y1, x2, y2, e_->colorTexto); }

void Impresora::linea(double x1, double y1, double x2, double y2, const QColor& color) {
  const QLineF l(e_->aTwipsX(x1), e_->aTwipsY(y1), e_->aTwipsX(x2), e_->aTwipsY(y2));
  QPen pluma = e_->pluma();
  pluma.setColor(color);
  e_->trazar([l, pluma](QPainter& p) {
    p.setPen(pluma);
    p.drawLine(l);
  });
  e_->colocar(l.x2(), l.y2());
}

void Impresora::rectangulo(double x1, double y1, double x2, double y2) {
  const QPointF a(e_->aTwipsX(x1), e_->aTwipsY(y1));
  const QPointF b(e_->aTwipsX(x2), e_->aTwipsY(y2));
  const QRectF r = QRectF(a, b).normalized();
  const QPen pluma = e_->pluma();
  const QBrush pincel(e_->colorRelleno, estiloPincel(e_->estiloRelleno));
  e_->trazar([r, pluma, pincel](QPainter& p) {
    p.setPen(pluma);
    p.setBrush(pincel);
    p.drawRect(r);
    p.setBrush(Qt::NoBrush);
  });
  e_->colocar(b.x(), b.y());
}

void Impresora::imagen(const QImage& imagen, double x, double y, double ancho, double alto) {
  if (imagen.isNull()) return;
  const QRectF r = QRectF(QPointF(e_->aTwipsX(x), e_->aTwipsY(y)),
                          QPointF(e_->aTwipsX(x + ancho), e_->aTwipsY(y + alto)))
                       .normalized();
  if (r.isEmpty()) return;
  e_->trazar([imagen, r](QPainter& p) { p.drawImage(r, imagen); });
}

}  // namespace vindaro
