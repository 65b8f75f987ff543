/*
 * Builds the text of a palmarès certificate and prints it. The two first-line helpers and
 * textoCriterios compose the criteria block. cuerpoCertificado wraps that block with the
 * certifying sentences, the palmarès and the signature lines. firmaCertificado reads the club name
 * and secretary, which the caller places in the Certificado before printing. imprimirCertificado
 * sets up the page from the certificate kind, prints the title, hands the body to the paragraph
 * printer with tabs expanded to blanks, and then closes the job.
 */
#include "CertificadoPalmares.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/impresion/Impresion.h"
#include "app/impresion/Impresora.h"
#include "app/reglas/Parametros.h"

#include <stdexcept>

namespace vindaro::palmares {

namespace {

// The line end of the body is CR LF, so sinTabulaciones restarts its column count on either
// character.
const QString kFinCertificado = QStringLiteral("\r\n");
const QString kFuente = QStringLiteral("Courier New");
constexpr int kAnchoCertificado = 11906;  // twips
constexpr int kAltoCertificado = 16838;

// The page of each kind, in the units of its scale.
struct Geometria {
  Impresora::Orientacion orientacion;
  double ancho, alto;
  // X of the title in scale units: 70 on the portrait page, 110 on the landscape one.
  double izquierdaTitulo;
};
// Horizontal gives the 295-by-210 scale, and any other orientation gives the 210-by-295 one.
Geometria geometria(Impresora::Orientacion o) {
  if (o == Impresora::Orientacion::Horizontal) return {o, 295, 210, 110};
  return {o, 210, 295, 70};
}

// An empty list adds nothing; otherwise a line end comes first, so the heading follows an empty
// line, and then one tab-indented line per entry.
void bloque(QString& t, const QString& encabezado, const QStringList& elegidas) {
  if (elegidas.isEmpty()) return;
  t += kFinCertificado + encabezado + kFinCertificado;
  for (const QString& e : elegidas) t += u'\t' + e + kFinCertificado;
}

// Tabs as blanks up to the next stop of eight characters: the body is
// measured and justified as it prints, in a face of fixed width.
QString sinTabulaciones(const QString& t) {
  QString r;
  // Reserves a quarter more than the input as room for the blanks that tabs turn into.
  r.reserve(t.size() + t.size() / 4);
  int columna = 0;
  for (const QChar c : t) {
    if (c == u'\t') {
      // Fills blanks up to the next multiple of eight: after "ab" (column 2) a tab adds 6 blanks
      // and the next character lands at column 8; at column 8 a tab adds a full 8.
      const int n = 8 - columna % 8;
      r += QString(n, u' ');
      columna += n;
    } else {
      r += c;
      // CR and LF each restart the column, so a CR LF pair leaves it at 0.
      columna = (c == u'\r' || c == u'\n') ? 0 : columna + 1;
    }
  }
  return r;
}

}  // namespace

QString primeraLineaSocio(const QString& codigo, const QString& linea) {
  // Only the line is put in capitals; the code stays as given, followed by a tab.
  return QStringLiteral("SOCIO: ") + codigo + u'\t' + linea.toUpper();
}

QString primeraLineaPaloma(const QString& anilla, const QString& anio, const QString& linea) {
  // The ring and year are joined by a hyphen, and the capitalised line goes in parentheses after a
  // tab.
  return QStringLiteral("PALOMA: ") + anilla + u'-' + anio + u'\t' + u'(' + linea.toUpper() + u')';
}

QString textoCriterios(const Certificado& c) {
  QString t = c.primeraLinea + kFinCertificado;
  // The dates are written exactly as passed, with two tabs between them.
  t += QStringLiteral("FECHA INICIAL: ") + c.fechaInicial + QStringLiteral("\t\tFECHA FINAL: ") + c.fechaFinal + kFinCertificado;
  bloque(t, QStringLiteral("TIPOS DE CAMPEONATO:"), c.listas.campeonatos);
  bloque(t, QStringLiteral("TIPOS DE CONCURSOS:"), c.listas.tiposConcurso);
  bloque(t, QStringLiteral("TIPOS DE MODALIDAD:"), c.listas.modalidades);
  bloque(t, QStringLiteral("PUNTOS DE SUELTA:"), c.listas.puntosSuelta);
  bloque(t, QStringLiteral("PALOMAS:"), c.listas.edades);
  // The final line end leaves an empty line between the criteria and the secretary line.
  return t + kFinCertificado;
}

QString cuerpoCertificado(const Certificado& c) {
  // Picks the subject named in the certifying sentence from the certificate kind.
  const QString quien = c.tipo == TipoCertificado::Socio ? QStringLiteral("el socio") : QStringLiteral("la paloma");
  QString t = textoCriterios(c);
  // Without a secretary in the parameters the name is left as a blank to
  // fill in by hand, rather than naming nobody; the club is still named.
  const QString secretario = c.secretario.trimmed();
  // The blank is ten underscores.
  t += QStringLiteral("\tD. ") + (secretario.isEmpty() ? QString(10, u'_') : c.secretario) +
       QStringLiteral(", Secretario de la Comisión de Concursos del ") + c.nombreClub;
  t += kFinCertificado;
  t += QStringLiteral("\tCERTIFICA: que de los datos obrantes en los archivos de este Club, se desprende que ") +
       quien + QStringLiteral(" ostenta el siguiente palmarés deportivo: ") + kFinCertificado + kFinCertificado;
  // The palmarès goes in unchanged between the certifying sentence and the closing formula.
  t += c.palmares;
  // The closing date is the certificate's hoy, in long form.
  t += kFinCertificado + QStringLiteral("\tY para que así conste, se extiende el presente certificado a ") + fechaLarga(c.hoy) +
       kFinCertificado + kFinCertificado;
  // The padding in these two lines places each caption over its signature once tabs become blanks.
  t += QStringLiteral("\t     VºBº                                Por la Comisión de Concursos") + kFinCertificado;
  t += QStringLiteral("\tEL PRESIDENTE                                     EL SECRETARIO");
  return t;
}

std::optional<FirmaCertificado> firmaCertificado(const QSqlDatabase& db, const QString& clubInstalacion,
                                                 QString* error) {
  // A club code with no Club row gives an invalid value, which is taken as the club missing.
  const QVariant nombre = valor(db, QStringLiteral("SELECT Nombre FROM Club WHERE Codigo = ?"), {clubInstalacion});
  if (!nombre.isValid()) {
    if (error)
      *error = QStringLiteral("No existe el club %1 de la instalación: no se puede imprimir el certificado.")
                   .arg(clubInstalacion.trimmed());
    return std::nullopt;
  }
  // Without a Genera record the secretary is empty, which cuerpoCertificado prints as the blank.
  const auto genera = registroGeneraSiHay(db);
  const QString secretario =
      genera ? genera->value(QStringLiteral("SecretarioComisionConcurso")).toString().trimmed() : QString();
  return FirmaCertificado{nombre.toString().trimmed(), secretario};
}

bool imprimirCertificado(Impresora& imp, const Certificado& c) {
  // Checked before any printer setting, so an empty palmarès leaves the printer untouched.
  if (c.palmares.isEmpty()) return false;
  const Geometria g = geometria(c.tipo == TipoCertificado::Socio ? Impresora::Orientacion::Vertical
                                                                 : Impresora::Orientacion::Horizontal);
  // The paper size is set while in portrait, with the width as the smaller side; the certificate's
  // orientation is applied only afterwards.
  imp.fijarOrientacion(Impresora::Orientacion::Vertical);
  imp.fijarAnchoPapel(kAnchoCertificado);
  imp.fijarAltoPapel(kAltoCertificado);
  imp.fijarOrientacion(g.orientacion);
  imp.fijarEscala(Impresora::Escala::Milimetros);
  // The scale origin is the page's top-left corner, so X and Y below are millimetres from it.
  imp.fijarIzquierdaEscala(0);
  imp.fijarSuperiorEscala(0);
  imp.fijarAnchoEscala(g.ancho);
  imp.fijarAltoEscala(g.alto);
  imp.fijarColorTexto(Qt::black);
  imp.fijarCursiva(false);

  imp.fijarFuente(kFuente);
  imp.fijarTamanoFuente(12);
  imp.fijarNegrita(true);
  imp.fijarSubrayado(true);
  // The title is 12-point bold underlined, at the kind's own left offset and 15 mm from the top;
  // the body then returns to 10-point plain.
  imp.fijarX(g.izquierdaTitulo);
  imp.fijarY(15);
  imp.imprimir(c.tipo == TipoCertificado::Socio ? QStringLiteral("INFORME DE PALMARÉS DEL SOCIO")
                                                : QStringLiteral("INFORME DE PALMARÉS DE LA PALOMA"));
  imp.fijarTamanoFuente(10);
  imp.fijarNegrita(false);
  imp.fijarSubrayado(false);

  // The body starts 20 mm from the left and 25 mm down on page 1; pagina is then handed to
  // ImprimirNumeroPagina.
  std::int16_t x = 20, y = 25, pagina = 1;
  // Leaves 20 mm on each side: 170 mm in portrait, 255 mm in landscape.
  const auto ancho = std::int16_t(g.ancho - 40);
  // A failed paragraph and a failed page number raise the same error, and the job is not ended in
  // either case.
  if (!Impresion::ImprimirParrafo(imp, x, y, pagina, true, ancho, sinTabulaciones(cuerpoCertificado(c)), 4, 20, 15, 15) ||
      !Impresion::ImprimirNumeroPagina(imp, pagina, 15))
    throw std::runtime_error("No se ha podido imprimir el certificado.");
  QString error;
  // The printer's own error text becomes the exception message.
  if (!imp.finalizarDocumento(&error)) throw std::runtime_error(error.toStdString());
  return true;
}

}  // namespace vindaro::palmares
