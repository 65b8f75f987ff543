#pragma once
// The printer as a drawing surface: a current position, a scale (twips,
// millimetres, character cells or a scale of the caller's own), a font,
// colours, line width, fill, paper and orientation. Only the page being
// drawn is held in memory: each page is written out as soon as it is
// ejected, to a partial file in the working folder's "temp" folder, so a
// job of thousands of pages takes no more memory than one of a few. The
// finished file becomes the job's PDF, or goes to the printer, only when
// the job is ended, so an abandoned job prints nothing and leaves no file.
// The printer's state persists from one job to the next: every listing
// sets what it needs. The widths of texts measured or printed are kept
// for each font (a bounded number of them), and so are the glyphs of the
// texts printed more than once, drawn again as they were shaped: the words
// every page repeats are shaped once, and print as the text would. A text
// of Latin words is measured as the sum of its words and spaces (the fonts
// print without kerning), so that a paragraph's lines, measured at each
// break point and justification step, cost look-ups of words, not shapings.

#include <QColor>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QImage;

namespace vindaro {

// <working folder>/temp, where print jobs and exchange packages are
// written, created when missing; empty, with the reason in `error`, when
// it cannot be.
QString carpetaTemporal(const QString& carpetaTrabajo, QString& error);

class Impresora {
 public:
  // Units of positions and sizes: twips (1/1440 inch), millimetres,
  // character cells of 120 twips across and 240 down, or a scale of the
  // caller's own set through the four scale values.
  enum class Escala { Usuario, Twips, Milimetros, Caracteres };
  enum class Orientacion { Vertical, Horizontal };

  // The output goes to the default installed printer, or to a PDF in the
  // "temp" folder of `carpetaTrabajo` when none is installed (the default
  // is asked for when the destination is first needed, never when another
  // is set before). Paper A4 portrait, twips, "Arial" 10, black.
  explicit Impresora(const QString& carpetaTrabajo);
  // A job that was not ended is abandoned.
  ~Impresora();
  Impresora(const Impresora&) = delete;
  Impresora& operator=(const Impresora&) = delete;

  // Destination of the jobs ended from now on.
  static QStringList impresorasInstaladas();
  // An installed printer by name; a name that is not installed gives PDF.
  void fijarImpresora(const QString& nombre);
  // A PDF in <working folder>/temp named <nombre>_<date and time>.pdf.
  void fijarSalidaPdf(const QString& nombre = QStringLiteral("Vindaro"));
  bool salidaPdf() const;
  QString impresora() const;  // empty for PDF

  // Told of every page written out, with its number, from 1, in the job;
  // answering false cancels the job: what it printed is discarded, drawing
  // is ignored until the job is ended, and finalizarDocumento answers
  // false. An empty function (the default) tells nothing. It stays set
  // for the jobs that follow.
  void fijarProgreso(std::function<bool(int pagina)> progreso);
  // The progress callback cancelled the job in progress (until it is
  // ended or abandoned): a listing stops drawing when it sees this.
  bool cancelado() const;

  // The job. Drawing anything starts it; nuevaPagina ejects the page.
  bool documentoEnCurso() const;
  int pagina() const;  // the current page, from 1; 0 when no job
  void nuevaPagina();
  // Sends the job to its destination and ends it; a last page ejected and
  // left empty is not printed. False, with the reason
  // in `error`, when the printer or the file cannot be written, or when the
  // job was cancelled; nothing is left of a PDF that failed. Ending
  // without a job does nothing. The memory the job took is given back.
  bool finalizarDocumento(QString* error = nullptr);
  // The PDF written by the last job ended (empty when it went to a printer).
  QString rutaPdf() const;
  // Discards everything drawn since the last end of a job.
  void abandonar();

  // Page size in twips as the page is oriented (the printer's Width and
  // Height). A size the printer cannot take (not above 0, or over 32767
  // twips) is refused: false, and the paper stays as it was.
  int anchoPapel() const;
  int altoPapel() const;
  bool fijarAnchoPapel(int twips);
  bool fijarAltoPapel(int twips);
  Orientacion orientacion() const;
  void fijarOrientacion(Orientacion o);

  // Scale. Choosing twips, millimetres or cells puts the origin at the
  // sheet's top left corner; setting one of the four values switches to
  // the caller's own scale, which maps the sheet onto the given extent.
  Escala escala() const;
  void fijarEscala(Escala e);
  double izquierdaEscala() const;
  double superiorEscala() const;
  double anchoEscala() const;
  double altoEscala() const;
  void fijarIzquierdaEscala(double v);
  void fijarSuperiorEscala(double v);
  void fijarAnchoEscala(double v);
  void fijarAltoEscala(double v);

  // Current position, in the current scale.
  double x() const;
  double y() const;
  void fijarX(double v);
  void fijarY(double v);

  // Font. The name is the one the listings use ("Courier New", "Arial",
  // "Times New Roman", ...); familiaInstalada gives the face that prints it.
  static QString familiaInstalada(const QString& nombre);
  QString fuente() const;
  void fijarFuente(const QString& nombre);
  double tamanoFuente() const;  // points
  void fijarTamanoFuente(double puntos);
  bool negrita() const;
  void fijarNegrita(bool b);
  bool subrayado() const;
  void fijarSubrayado(bool b);
  bool cursiva() const;
  void fijarCursiva(bool b);
  // The whole font at once, as a listing's heading or cell asks for it.
  void fijarFuente(const QString& nombre, double puntos, bool negrita, bool subrayado);

  // Colours, line width (in dots of 1/600 inch) and fill of boxes
  // (0 solid, 1 transparent, 2 to 7 hatched).
  QColor colorTexto() const;
  void fijarColorTexto(const QColor& c);
  QColor colorRelleno() const;
  void fijarColorRelleno(const QColor& c);
  int estiloRelleno() const;
  void fijarEstiloRelleno(int estilo);
  int grosorLinea() const;
  void fijarGrosorLinea(int puntos);

  // Text, placed by its top left corner at the current position.
  // imprimir leaves the position just after the text; imprimirLinea moves
  // it to the left edge one text line lower. Line breaks in the text start
  // new lines.
  void imprimir(const QString& texto);
  void imprimirLinea(const QString& texto = QString());
  // The text with its top left corner at (x, y).
  void imprimirEn(double x, double y, const QString& texto);
  // Printed width and line height of a text in the current font and scale.
  double anchoTexto(const QString& texto) const;
  double altoTexto() const;

  // A line in the text colour (or the given one, which does not become
  // the text colour) and the line width; the position ends at (x2, y2).
  void linea(double x1, double y1, double x2, double y2);
  void linea(double x1, double y1, double x2, double y2, const QColor& color);
  // A box with the given corners: outlined in the text colour and line
  // width, filled with the fill colour in the fill style. The position
  // ends at (x2, y2).
  void rectangulo(double x1, double y1, double x2, double y2);
  // A picture stretched over the given area.
  void imagen(const QImage& imagen, double x, double y, double ancho, double alto);

 private:
  struct Estado;
  std::unique_ptr<Estado> e_;
};

}  // namespace vindaro
