#include "app/impresion/Impresion.h"

#include "app/datos/FilaTipada.h"

#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/comun/Formato.h"

#include <QDir>
#include <QHash>
#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <stdexcept>

namespace vindaro::Impresion {

namespace {

// The routines' coordinates are 16-bit values: a position that leaves
// their range is a failure of the routine.
std::int16_t a16(int v) {
  if (v < std::numeric_limits<std::int16_t>::min() || v > std::numeric_limits<std::int16_t>::max())
    throw std::overflow_error("fuera del intervalo de 16 bits");
  return static_cast<std::int16_t>(v);
}

// Millimetres to whole twips as a 16-bit value; nothing when the value is
// not a number or does not fit.
std::optional<std::int16_t> milimetrosATwips(const QVariant& v) {
  bool ok = false;
  const double mm = v.toDouble(&ok);
  if (v.isNull() || !ok) return std::nullopt;
  const std::int64_t t = redondearPar(mm * 1440.0 / 25.4);
  if (t < std::numeric_limits<std::int16_t>::min() || t > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(t);
}

// One line of a paragraph: its text, whether it is to be justified, and
// where reading goes on.
struct LineaParrafo {
  QString texto;
  bool justificar = false;
  qsizetype siguiente = 0;
};

// Whether the text read from `p` up to each of its break points fits in
// `ancho`: a text fits when its printed width is below `ancho`; an empty
// text always fits. A longer text is never narrower than one it begins
// with, so a point known to fit answers for every point before it, and
// one known not to fit for every point after it. The first question
// guesses the last point that fits from the widths of the characters
// alone, and measures only that point and the next: a line is measured
// twice, not once per word; a guess the measures belie costs nothing but
// those measures.
class PuntosQueCaben {
 public:
  PuntosQueCaben(Impresora& imp, const QString& texto, qsizetype p, std::int16_t ancho)
      : imp_(imp), texto_(texto), p_(p), ancho_(ancho) {}

  // The text read up to the break point `i` (a space, a line break or the
  // last character): up to and with it, but without a line break.
  QString leida(qsizetype i) const { return texto_.mid(p_, i - p_ + (esSalto(texto_[i]) ? 0 : 1)); }

  bool cabe(qsizetype i) {
    if (i <= cabeHasta_) return true;
    if (i >= noCabeDesde_) return false;
    if (!guiado_) {
      guiado_ = true;
      guiar();
      if (i <= cabeHasta_) return true;
      if (i >= noCabeDesde_) return false;
    }
    return medir(i);
  }

  static bool esSalto(QChar c) { return c == u'\r' || c == u'\n'; }
  static bool esPunto(QChar c) { return esSalto(c) || c == u' '; }

 private:
  bool medir(qsizetype i) {
    const QString s = leida(i);
    const bool r = s.isEmpty() || imp_.anchoTexto(s) < ancho_;
    if (r) cabeHasta_ = std::max(cabeHasta_, i);
    else noCabeDesde_ = std::min(noCabeDesde_, i);
    return r;
  }

  // Walks the break points adding the characters' widths up to the first
  // whose guess does not fit (or the end of the line), then measures it
  // and the point before it.
  void guiar() {
    const qsizetype n = texto_.size();
    double suma = 0;
    qsizetype anterior = -1;
    for (qsizetype i = p_; i < n; ++i) {
      const QChar c = texto_[i];
      if (!esSalto(c)) suma += anchoCaracter(c);
      const bool ultimo = i == n - 1;
      if (!esPunto(c) && !ultimo) continue;
      const bool vacia = i == p_ && esSalto(c);
      if (!vacia && suma >= ancho_) {
        medir(i);
        if (anterior >= 0) medir(anterior);
        return;
      }
      // Reading stops at a line break or at the end.
      if (esSalto(c) || ultimo) {
        medir(i);
        return;
      }
      anterior = i;
    }
  }

  double anchoCaracter(QChar c) {
    if (const auto it = caracteres_.constFind(c); it != caracteres_.cend()) return *it;
    return *caracteres_.insert(c, imp_.anchoTexto(QString(c)));
  }

  Impresora& imp_;
  const QString& texto_;
  qsizetype p_;
  std::int16_t ancho_;
  bool guiado_ = false;
  qsizetype cabeHasta_ = -1;
  qsizetype noCabeDesde_ = std::numeric_limits<qsizetype>::max();
  QHash<QChar, double> caracteres_;
};

// Reads the next line of `texto` from `p`. A line fits when its printed
// width is below `ancho`; an empty line always fits.
LineaParrafo leerLinea(Impresora& imp, const QString& texto, qsizetype p, std::int16_t ancho) {
  auto cabe = [&](const QString& s) { return s.isEmpty() || imp.anchoTexto(s) < ancho; };
  PuntosQueCaben puntos(imp, texto, p, ancho);
  const qsizetype n = texto.size();
  qsizetype ultimoEspacio = -1;  // last space with which the line still fitted
  for (qsizetype i = p; i < n; ++i) {
    const QChar c = texto[i];
    const bool salto = PuntosQueCaben::esSalto(c);
    const bool espacio = c == u' ';
    const bool ultimo = i == n - 1;
    if (!salto && !espacio && !ultimo) continue;

    // The line as read so far: a space or the last character belongs to
    // it, a line break does not. Reading goes on after the character that
    // ended the line (a CR LF pair counts as one).
    const qsizetype tras = i + ((c == u'\r' && i + 1 < n && texto[i + 1] == u'\n') ? 2 : 1);
    if (puntos.cabe(i)) {
      if (espacio && !ultimo) {
        ultimoEspacio = i;
        continue;
      }
      return {puntos.leida(i), false, tras};
    }
    if (ultimoEspacio >= 0) {
      // Broken at the last space that fitted: at a space the space stays as
      // the line's last character, at a line break or the end it is dropped.
      const qsizetype fin = espacio ? ultimoEspacio + 1 : ultimoEspacio;
      return {texto.mid(p, fin - p), true, ultimoEspacio + 1};
    }
    // No space to break at: a word that fits alone drops the space after
    // it; a word wider than the whole line is broken where it fills it.
    const QString palabra = espacio ? texto.mid(p, i - p) : puntos.leida(i);
    if (cabe(palabra) || palabra.size() == 1) return {palabra, false, tras};
    qsizetype k = palabra.size() - 1;
    while (k > 1 && !cabe(palabra.left(k))) --k;
    return {palabra.left(k), false, p + k};
  }
  return {QString(), false, n};
}

struct ResultadoParrafo {
  bool completo;
  std::int16_t yCorriente;
};

ResultadoParrafo parrafo(Impresora& imp, std::int16_t& x, std::int16_t& y, std::int16_t& pagina, bool numerar,
                         std::int16_t ancho, const QString& texto, std::int16_t paso, std::int16_t xNueva,
                         std::int16_t yNueva, std::int16_t margenInferior) {
  std::int16_t corriente = y;
  try {
    corriente = a16(y - paso);
    qsizetype p = 0;
    while (p < texto.size()) {
      corriente = a16(corriente + paso);
      LineaParrafo linea = leerLinea(imp, texto, p, ancho);
      if (linea.justificar) JustificarLinea(imp, linea.texto, ancho);
      if (y >= imp.altoEscala() - margenInferior) {
        if (numerar && !ImprimirNumeroPagina(imp, pagina, margenInferior)) return {false, corriente};
        x = xNueva;
        y = yNueva;
        imp.nuevaPagina();
      }
      imp.fijarX(x);
      imp.fijarY(y);
      imp.imprimirLinea(linea.texto);
      y = a16(y + paso);
      p = linea.siguiente;
    }
  } catch (const std::exception&) {
    return {false, corriente};
  }
  return {true, corriente};
}

}  // namespace

QString rutaBaseSoporte(const QString& carpetaTrabajo) {
  return QDir(carpetaTrabajo).filePath(QStringLiteral("soporte.mdb"));
}

QSqlDatabase abrirBaseSoporte(const QString& carpetaTrabajo) {
  return abrirBaseAuxiliar(rutaBaseSoporte(carpetaTrabajo), crearEsquemaSoporte);
}

void ImprimirTextoAjustado(Impresora& imp, QString& texto, std::int32_t ancho, std::int16_t alineacion, float x) {
  while (texto.size() > 1 && imp.anchoTexto(texto) > ancho) texto.chop(1);
  const double d = ancho - imp.anchoTexto(texto);
  switch (alineacion) {
    case 0: imp.fijarX(x); break;
    case 1: imp.fijarX(x + d); break;
    case 2: imp.fijarX(x + d / 2); break;
    default: break;
  }
  imp.imprimirLinea(texto);
}

QString TextoCortadoEnPalabra(Impresora& imp, const QString& texto, double ancho) {
  if (imp.anchoTexto(texto) <= ancho) return texto;
  // The longest run of whole words that fits.
  QString palabras = texto;
  while (true) {
    const qsizetype espacio = palabras.trimmed().lastIndexOf(u' ');
    if (espacio <= 0) break;
    palabras = palabras.left(espacio).trimmed();
    if (imp.anchoTexto(palabras) <= ancho) return palabras;
  }
  // One word too wide for the room: what fits of its letters.
  QString letras = palabras.trimmed();
  while (!letras.isEmpty() && imp.anchoTexto(letras) > ancho) letras.chop(1);
  return letras;
}

void ImprimirRecuadro(Impresora& imp, std::int16_t x1, std::int16_t y1, std::int16_t x2, std::int16_t y2) {
  imp.linea(x1, y1, x2, y1);
  imp.linea(x2, y1, x2, y2);
  imp.linea(x2, y2, x1, y2);
  imp.linea(x1, y2, x1, y1);
}

void JustificarLinea(Impresora& imp, QString& linea, std::int16_t ancho) {
  if (!linea.contains(u' ') || imp.anchoTexto(QStringLiteral(" ")) <= 0) return;
  // The line after each pass: one more space after the next gap, from the
  // left, starting again at the first gap after the last.
  struct Pasada {
    QString linea;
    qsizetype inicio = 0;
    void siguiente() {
      qsizetype espacio = linea.indexOf(u' ', inicio);
      if (espacio < 0) espacio = linea.indexOf(u' ');
      linea.insert(espacio + 1, u' ');
      inicio = espacio + 2;
    }
  };
  // The passes made are the fewest whose line reaches `ancho`; a space
  // more never narrows the line. Their number is guessed from the width
  // of a space, and the guess is measured with the line one pass short of
  // it; when the measures belie it the passes go on, or start again, one
  // measure each.
  const double falta = ancho - imp.anchoTexto(linea);
  const double espacio = imp.anchoTexto(QStringLiteral(" "));
  const double estimadas = falta > 0 ? std::ceil(falta / espacio) : 0;
  if (estimadas <= 4 * linea.size()) {
    Pasada p{linea};
    const auto n = static_cast<qsizetype>(estimadas);
    for (qsizetype k = 1; k < n; ++k) p.siguiente();
    const bool antesNoLlega = n == 0 || imp.anchoTexto(p.linea) < ancho;
    if (n > 0) p.siguiente();
    if (antesNoLlega) {
      while (imp.anchoTexto(p.linea) < ancho) p.siguiente();
      linea = p.linea;
      return;
    }
  }
  Pasada p{linea};
  while (imp.anchoTexto(p.linea) < ancho) p.siguiente();
  linea = p.linea;
}

bool ImprimirParrafo(Impresora& imp, std::int16_t& x, std::int16_t& y, std::int16_t& pagina, bool numerar,
                     std::int16_t ancho, const QString& texto, std::int16_t paso, std::int16_t xNueva,
                     std::int16_t yNueva, std::int16_t margenInferior) {
  return parrafo(imp, x, y, pagina, numerar, ancho, texto, paso, xNueva, yNueva, margenInferior).completo;
}

std::int16_t ImprimirParrafoY(Impresora& imp, std::int16_t& x, std::int16_t& y, std::int16_t& pagina, bool numerar,
                              std::int16_t ancho, const QString& texto, std::int16_t paso, std::int16_t xNueva,
                              std::int16_t yNueva, std::int16_t margenInferior) {
  return parrafo(imp, x, y, pagina, numerar, ancho, texto, paso, xNueva, yNueva, margenInferior).yCorriente;
}

bool ImprimirNumeroPagina(Impresora& imp, std::int16_t& pagina, std::int16_t margenInferior) {
  try {
    const std::int16_t siguiente = a16(pagina + 1);
    imp.fijarX(imp.anchoEscala() - 50);
    imp.fijarY(imp.altoEscala() - margenInferior / 2.0);
    imp.imprimirLinea(QStringLiteral("P\u00e1gina %1").arg(pagina));
    pagina = siguiente;
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void ImprimirImagen(Impresora& imp, const QImage& imagen, double izquierda, double arriba, double ancho,
                    double alto) {
  imp.imagen(imagen, izquierda, arriba, ancho, alto);
}

void FuenteImpresora(Impresora& imp, const QString& nombre) { imp.fijarFuente(nombre); }

std::optional<FuentesFormato> CargarFormatoImpresora(Impresora& imp, const QSqlDatabase& soporte, std::int16_t clave) {
  if (!soporte.isOpen())
    throw ErrorBD(QStringLiteral("La base de datos de soporte soporte.mdb no est\u00e1 abierta."));
  // A print format: its two fonts and its paper, the sizes as stored.
  struct Formato {
    QString general, detalle;
    QVariant ancho, alto;
  };
  const auto f = leerFila<Formato>(
      soporte,
      QStringLiteral("SELECT \"Fuente General\", \"Fuente detalle\", \"Ancho papel\", \"Alto papel\" "
                     "FROM \"Formatos impresora\" WHERE Clave = ?"),
      {clave},
      {columna("Fuente General", &Formato::general), columna("Fuente detalle", &Formato::detalle),
       columnaTal("Ancho papel", &Formato::ancho), columnaTal("Alto papel", &Formato::alto)});
  if (!f) return std::nullopt;
  const FuentesFormato fuentes{f->general.trimmed(), f->detalle.trimmed()};

  const auto ancho = milimetrosATwips(f->ancho);
  const auto alto = milimetrosATwips(f->alto);
  if (!ancho || !alto) return fuentes;
  imp.abandonar();
  imp.fijarEscala(Impresora::Escala::Milimetros);
  // A side the printer refuses is skipped; it keeps its own.
  imp.fijarAnchoPapel(*ancho);
  imp.fijarAltoPapel(*alto);
  imp.fijarEscala(Impresora::Escala::Twips);
  imp.fijarIzquierdaEscala(0);
  imp.fijarSuperiorEscala(0);
  imp.fijarAltoEscala(imp.altoPapel());
  imp.fijarAnchoEscala(imp.anchoPapel());
  return fuentes;
}

}  // namespace vindaro::Impresion
