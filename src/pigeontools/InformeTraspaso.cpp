/*
 * Prints a transfer record through an Impresora. Informe walks down the sheet with a running Y
 * (y_) and a page number (pagina_). It draws a title, the origin and destination member blocks
 * and, for the pigeon record, one line per ring, then the last footer. Each section heading, line
 * and ring first calls saltoSiHaceFalta; at the break Y it closes the page with its footer, opens
 * a new one and repeats the pigeon title and heading. imprimirTraspaso draws the record and then
 * ends the job, abandoning it when ending fails.
 */
#include "pigeontools/InformeTraspaso.h"

#include "app/impresion/Impresora.h"
#include "pigeontools/NumerosAnilla.h"

namespace vindaro::traspaso {

namespace {

constexpr int kInicio = 500;        // the top of each page's first element
// Y grows downwards in twips; the footer's rules sit at 15600 and 16000, below any line that
// starts before this break.
constexpr int kSalto = 15000;       // an element at or below this goes to a new page
constexpr int kXTitulo = 3000;      // member-transfer title
constexpr int kXTituloPalomas = 2500;
constexpr int kXApartado = 700;
constexpr int kXLinea = 900;
constexpr int kXValor = 1100;       // a line's value, right of its label
constexpr int kAnchoA4 = 11906;
constexpr int kAltoA4 = 16838;
const QString kTituloSocio = QStringLiteral("DATOS DEL TRASPASO DE SOCIO");
const QString kTituloPalomas = QStringLiteral("LISTADO DE PALOMAS TRASPASADAS");

// Tabs expanded to stops every eight characters: the values print in a
// fixed-pitch face, so the names after the codes line up.
QString sinTabuladores(const QString& texto) {
  QString r;
  for (QChar c : texto) {
    // A tab always adds at least one space, then pads to the next multiple of eight: "01\t\tClub"
    // becomes "01", six spaces to column 8, eight more to column 16, then "Club".
    if (c == QLatin1Char('\t'))
      do r += QLatin1Char(' ');
      while (r.size() % 8 != 0);
    else
      r += c;
  }
  return r;
}

class Informe {
 public:
  Informe(Impresora& imp, const DatosInformeTraspaso& d) : imp_(imp), d_(d) {}

  void imprimir() {
    imp_.fijarOrientacion(Impresora::Orientacion::Vertical);
    imp_.fijarAnchoPapel(kAnchoA4);
    imp_.fijarAltoPapel(kAltoA4);
    imp_.fijarEscala(Impresora::Escala::Twips);
    pagina_ = 1;
    y_ = kInicio;
    if (d_.palomas)
      titulo(kTituloPalomas, kXTituloPalomas);
    else
      titulo(kTituloSocio, kXTitulo);
    bloque(QStringLiteral("SOCIO ORIGEN"), d_.origen);
    y_ += 200;
    bloque(QStringLiteral("SOCIO DESTINO"), d_.destino);
    if (d_.palomas) palomas();
    // The last page's footer; earlier pages get theirs when saltoSiHaceFalta breaks.
    pie();
  }

 private:
  void fuente(bool negrita, bool subrayado, double tamano) {
    imp_.fijarFuente(QStringLiteral("Courier New"), tamano, negrita, subrayado);
  }
  void texto(int x, int y, const QString& t) { imp_.imprimirEn(x, y, t); }

  // Not checked against the break, since a title is only drawn at the top of a page.
  void titulo(const QString& t, int x) {
    fuente(true, true, 16);
    texto(x, y_, t);
    y_ += 600;
  }
  void apartado(const QString& t, int x) {
    saltoSiHaceFalta();
    fuente(true, true, 12);
    texto(x, y_, t);
    y_ += 400;
  }
  void linea(const QString& etiqueta, const QString& valor) {
    saltoSiHaceFalta();
    fuente(true, false, 10);
    texto(kXLinea, y_, etiqueta);
    if (!valor.isEmpty()) {
      fuente(false, false, 8);
      // The value starts 1100 twips right of the label, at x 2000, in a smaller face.
      texto(kXLinea + kXValor, y_, sinTabuladores(valor));
    }
    y_ += 300;
  }
  void bloque(const QString& cabecera, const SocioInforme& s) {
    apartado(cabecera, kXApartado);
    linea(QStringLiteral("Club: "), s.club + QStringLiteral("\t\t") + s.nombreClub);
    linea(QStringLiteral("Socio: "), s.socio + QStringLiteral("\t\t") + s.nombre + QLatin1Char(' ') + s.apellidos);
  }
  void palomas() {
    y_ += 200;
    apartado(QStringLiteral("PALOMAS"), kXApartado);
    for (const Anilla& a : d_.anillas) {
      saltoSiHaceFalta();
      fuente(false, false, 8);
      texto(kXLinea, y_, anillas::TextoAnillaAño(a));
      y_ += 300;
    }
  }

  // A continuation page starts with the pigeon list's title and heading.
  void saltoSiHaceFalta() {
    if (y_ < kSalto) return;
    pie();
    // Counted after the footer, so the footer shows the number of the page it closes.
    ++pagina_;
    y_ = kInicio;
    imp_.nuevaPagina();
    titulo(kTituloPalomas, kXTituloPalomas);
    fuente(true, true, 12);
    texto(kXApartado, y_, QStringLiteral("PALOMAS"));
    y_ += 400;
  }

  // The footer prints in the font last set.
  void pie() {
    imp_.linea(700, 15600, 11000, 15600);
    texto(750, 15700, QStringLiteral("Fecha: ") + d_.fecha.toString(QStringLiteral("dd/MM/yyyy")));
    texto(10000, 15700, QStringLiteral("Página: ") + QString::number(pagina_));
    imp_.linea(700, 16000, 11000, 16000);
  }

  Impresora& imp_;
  const DatosInformeTraspaso& d_;
  int pagina_ = 1;
  int y_ = kInicio;
};

}  // namespace

// An Informacion message carries the error from ending the job; a printed job gives an Aviso.
Mensaje imprimirTraspaso(Impresora& imp, const DatosInformeTraspaso& datos) {
  Informe(imp, datos).imprimir();
  QString error;
  if (!imp.finalizarDocumento(&error)) {
    imp.abandonar();
    return {TipoMensaje::Informacion, QString(), error};
  }
  return {TipoMensaje::Aviso, QString(), QStringLiteral("La impresión ha finalizado.")};
}

}  // namespace vindaro::traspaso
