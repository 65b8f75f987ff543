/*
 * Provides two modal dialogs over the session's main database. One converts the rings of a year
 * within a serial range through convertirRangoCanarias and shows how many rings the range has, how
 * many were updated and the difference. The other explains the ESP/CAN format change and runs
 * convertirNuevoFormato over all rings. Each asks for confirmation, runs the work through
 * ui::ejecutar with progress, then shows either the error text or the counts. The abrir functions
 * build each dialog on the stack and run it modally.
 */
#include "pigeontools/ui/ConvertirAnillas.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "pigeontools/ConversionAnillas.h"

#include <QFont>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vindaro::anillas {

namespace {

// A count of zero is written as "0" directly instead of going through the "#,###" pattern.
QString numero(qint64 n) { return n == 0 ? QStringLiteral("0") : formatear(double(n), QStringLiteral("#,###")); }

// Not auto-default, so a focused button does not become the dialog default; Return in the boxes is
// left to the actions set with alPulsar.
QPushButton* boton(const QString& texto, const QString& nombre, QWidget* padre) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(nombre);
  b->setAutoDefault(false);
  return b;
}

// The sunken read-only panels that show the results of a conversion.
QLabel* etiqueta(const QString& nombre, const QString& texto, QWidget* padre) {
  auto* l = new QLabel(texto, padre);
  l->setObjectName(nombre);
  l->setFrameShape(QFrame::Panel);
  l->setFrameShadow(QFrame::Sunken);
  l->setMinimumWidth(160);
  return l;
}

}  // namespace

frmConvertirAnilla::frmConvertirAnilla(Sesion& sesion, QWidget* padre) : QDialog(padre), db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("frmConvertirAnilla"));
  setWindowTitle(QStringLiteral("Convertir Anillas"));
  // A fixed dialog without control box.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);
  auto* raiz = new QVBoxLayout(this);

  auto* rango = new QGroupBox(QStringLiteral("Rango de anillas a convertir: "), this);
  auto* fr = new QFormLayout(rango);
  // Right-aligned code boxes of fixed width; the length limit keeps serials to six characters and
  // the year to four.
  auto caja = [this](const QString& nombre, int largo) {
    auto* c = new QLineEdit(this);
    c->setObjectName(nombre);
    c->setMaxLength(largo);
    c->setAlignment(Qt::AlignRight);
    c->setFixedWidth(90);
    ui::soloCifras(c);
    resaltarFoco(c);
    return c;
  };
  txtAnillaInicial = caja(QStringLiteral("txtAnillaInicial"), 6);
  txtAnillaFinal = caja(QStringLiteral("txtAnillaFinal"), 6);
  txtAnio = caja(QStringLiteral("txtAnio"), 4);
  fr->addRow(QStringLiteral("Anilla inicial: "), txtAnillaInicial);
  fr->addRow(QStringLiteral("Anilla final:"), txtAnillaFinal);
  fr->addRow(QStringLiteral("Año"), txtAnio);
  raiz->addWidget(rango);

  auto* datos = new QGroupBox(QStringLiteral("Datos de la conversión: "), this);
  auto* fd = new QFormLayout(datos);
  lblRango = etiqueta(QStringLiteral("lblRango"), QString(), this);
  lblAnillasRango = etiqueta(QStringLiteral("lblAnillasRango"), QStringLiteral("0"), this);
  lblAnillasConvertidas = etiqueta(QStringLiteral("lblAnillasConvertidas"), QStringLiteral("0"), this);
  lblDiferencia = etiqueta(QStringLiteral("lblDiferencia"), QStringLiteral("0"), this);
  fd->addRow(QStringLiteral("RANGO:"), lblRango);
  fd->addRow(QStringLiteral("Total Anillas del Rango:"), lblAnillasRango);
  fd->addRow(QStringLiteral("Total Anillas actualizadas:"), lblAnillasConvertidas);
  fd->addRow(QStringLiteral("Diferencia:"), lblDiferencia);
  raiz->addWidget(datos);

  auto* botones = new QHBoxLayout;
  cmdConvertir = boton(QStringLiteral("&Convertir"), QStringLiteral("cmdConvertir"), this);
  cmdLimpiar = boton(QStringLiteral("&Limpiar"), QStringLiteral("cmdLimpiar"), this);
  cmdSalir = boton(QStringLiteral("&Salir"), QStringLiteral("cmdSalir"), this);
  botones->addStretch();
  for (auto* b : {cmdConvertir, cmdLimpiar, cmdSalir}) botones->addWidget(b);
  raiz->addLayout(botones);

  // Return moves focus from the first serial to the last serial and then to the year. On the year
  // it runs an empty action, so a conversion starts only from its button.
  alPulsar(txtAnillaInicial, Qt::Key_Return, [this] { txtAnillaFinal->setFocus(); });
  alPulsar(txtAnillaFinal, Qt::Key_Return, [this] { txtAnio->setFocus(); });
  alPulsar(txtAnio, Qt::Key_Return, [] {});
  ui::alPulsarBoton(cmdConvertir, [this] { convertir(); });
  ui::alPulsarBoton(cmdLimpiar, [this] { limpiar(); });
  ui::alPulsarBoton(cmdSalir, [this] { reject(); });
  // The dialog is fixed at the size its layout needs.
  adjustSize();
  setFixedSize(size());
  ui::CentrarFormulario(this);
}

// Reports only the first problem, in the order first serial, last serial, year, order of serials.
// Serials compare as 64-bit numbers, and equal serials pass: 500 to 500 is one ring, while 500 to
// 499 is refused.
bool frmConvertirAnilla::ValidarDatos() {
  const QString falta = txtAnillaInicial->text().trimmed().isEmpty()
                            ? QStringLiteral("Debe indicar la anilla de inicio del rango.")
                        : txtAnillaFinal->text().trimmed().isEmpty()
                            ? QStringLiteral("Debe indicar la anilla final del rango.")
                        : txtAnio->text().trimmed().isEmpty()
                            ? QStringLiteral("Debe indicar el año de las anillas a convertir.")
                        : txtAnillaInicial->text().toLongLong() > txtAnillaFinal->text().toLongLong()
                            ? QStringLiteral("El Nº de Anilla Final debe ser mayor al Nº de Anilla Inicial.")
                            : QString();
  if (falta.isEmpty()) return true;
  Mensajes::critico(falta, kTituloMensajes, this);
  return false;
}

void frmConvertirAnilla::convertir() {
  if (!ValidarDatos()) return;
  // The raw text is kept for the question and the range label; the numbers are parsed only after
  // the user agrees.
  const QString inicial = txtAnillaInicial->text(), final = txtAnillaFinal->text(), anio = txtAnio->text();
  if (!Mensajes::pregunta(QStringLiteral("Se van a convertir las anillas del año '%1' desde la anilla '%2' hasta la "
                                         "anilla '%3'.\n¿Está seguro que desea realizar la conversión?")
                              .arg(anio, inicial, final),
                          kTituloMensajes, this))
    return;
  const qint64 desde = inicial.toLongLong(), hasta = final.toLongLong();
  FilasPorTabla r;
  std::optional<QString> fallo;
  // A database error is caught inside the work and carried out in `fallo`, so its message is shown
  // on the dialog after the run. When ui::ejecutar returns false, the labels stay as they were.
  if (!ui::ejecutar(this, {QStringLiteral("Convirtiendo las anillas...")}, [&](ui::Avance& avance) {
        try {
          r = convertirRangoCanarias(db_, anio.toInt(), desde, hasta, avance);
        } catch (const ErrorBD& e) {
          fallo = e.texto();
        }
      }))
    return;
  if (fallo) {
    Mensajes::mostrar(TipoMensaje::Simple, QStringLiteral("Error al convertir el rango de anillas.\n") + *fallo,
                      kTituloVindaro, this);
    return;
  }
  // The range includes both ends: 100 to 149 holds 50 rings. The updated count is the last entry
  // of r.filas; with 47 updated, the difference shown is 3.
  const qint64 enRango = hasta - desde + 1, convertidas = r.filas.back();
  lblAnillasConvertidas->setText(numero(convertidas));
  lblAnillasRango->setText(numero(enRango));
  lblDiferencia->setText(numero(enRango - convertidas));
  // The year fills both %2 places, so 100 to 149 of 2023 reads "100-2023  /  149-2023".
  lblRango->setText(QStringLiteral("%1-%2  /  %3-%2").arg(inicial, anio, final));
  Mensajes::informacion(QStringLiteral("Conversión finalizada con éxito."), kTituloMensajes, this);
}

// Brings back the state the constructor left: empty boxes, empty range label and zero counts.
void frmConvertirAnilla::limpiar() {
  for (QLineEdit* c : {txtAnillaInicial, txtAnillaFinal, txtAnio}) c->clear();
  lblRango->clear();
  for (QLabel* l : {lblAnillasRango, lblAnillasConvertidas, lblDiferencia}) l->setText(QStringLiteral("0"));
}

// Unlike the range dialog, it keeps the close button, can be resized and has a minimum width of
// 520.
frmConvertirFormatoNuevoAnilla::frmConvertirFormatoNuevoAnilla(Sesion& sesion, QWidget* padre)
    : QDialog(padre), db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("frmConvertirFormatoNuevoAnilla"));
  setWindowTitle(QStringLiteral("Nuevo Formato de Anilla (CAN y ESP)"));
  setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  auto* raiz = new QVBoxLayout(this);
  // Each call adds one wrapped line of text, bold for headings.
  auto texto = [this, raiz](const QString& t, bool negrita = false) {
    auto* l = new QLabel(t, this);
    l->setWordWrap(true);
    if (negrita) {
      QFont f = l->font();
      f.setBold(true);
      l->setFont(f);
    }
    raiz->addWidget(l);
  };
  texto(QStringLiteral("INFORMACIÓN DE LA CONVERSIÓN"), true);
  texto(QStringLiteral("Este proceso convertirá las anillas que contengan el valor 90.000.000 sumado al actual número "
                       "de anilla al formato 'CAN0000000' sumado al número de anilla."));
  texto(QStringLiteral("El resto de las anillas tendrá el formato 'ESP0000000' sumado al número de anilla."));
  texto(QStringLiteral("ANTES DE EJECUTAR LA CONVERSIÓN DEBE HACER LO SIGUIENTE:"), true);
  texto(QStringLiteral("1. Copia de Seguridad de la Base de Datos 'Vindaro.mdb' y 'Exportar.mdb'"));
  texto(QStringLiteral("2. Traspasar los datos de la antigua 'Vindaro.mdb' a la nueva Base de Datos en blanco."));
  texto(QStringLiteral("3. Copiar la nueva Base de Datos 'Vindaro.mdb' dentro de la carpeta de trabajo"));
  texto(QStringLiteral("4. Copiar la nueva 'Exportar.mdb' dentro de la carpeta de trabajo"));
  auto* botones = new QHBoxLayout;
  cmdEjecutar = boton(QStringLiteral("Ejecutar"), QStringLiteral("cmdEjecutar"), this);
  cmdSalir = boton(QStringLiteral("&Salir"), QStringLiteral("cmdSalir"), this);
  botones->addStretch();
  botones->addWidget(cmdEjecutar);
  botones->addWidget(cmdSalir);
  raiz->addLayout(botones);
  ui::alPulsarBoton(cmdEjecutar, [this] { ejecutar(); });
  ui::alPulsarBoton(cmdSalir, [this] { reject(); });
  setMinimumWidth(520);
  adjustSize();
  ui::CentrarFormulario(this);
}

// Nothing runs unless the user confirms the backup question.
void frmConvertirFormatoNuevoAnilla::ejecutar() {
  if (!Mensajes::pregunta(QStringLiteral("¿Está seguro que desea realizar la conversión de las anillas al formato "
                                         "'ESP/CAN'?\nAsegúrese de haber realizado una copia de seguridad de la Base "
                                         "de Datos."),
                          kTituloVindaro, this))
    return;
  ConversionNuevoFormato r;
  if (!ui::ejecutar(this, {QStringLiteral("Convirtiendo las anillas al formato 'ESP/CAN'...")},
                    [&](ui::Avance& avance) { r = convertirNuevoFormato(db_, avance); }))
    return;
  // When the conversion fails, the first line names the failed pass (Canary rings or Spanish
  // rings) and is followed by the error text; a second, critical message follows.
  if (!r.hecha) {
    const QString pasada = r.fallida == ConversionNuevoFormato::Pasada::Canarias
                               ? QStringLiteral("Error en la conversión de las anillas canarias.")
                               : QStringLiteral("Error en la conversión de las anillas españolas.");
    Mensajes::mostrar(TipoMensaje::Simple, pasada + u'\n' + r.error, kTituloVindaro, this);
    Mensajes::critico(QStringLiteral("Se produjo un error en la conversión al nuevo formato de anilla 'ESP/CAN'"),
                      kTituloVindaro, this);
    return;
  }
  // On success, shows each pass's total, formatted like the range counts.
  Mensajes::informacion(QStringLiteral("Conversión de anillas 'ESP/CAN' realizada con éxito.\n\n"
                                       "Anillas canarias convertidas: %1\nAnillas españolas convertidas: %2")
                            .arg(numero(r.canarias.total()), numero(r.espanolas.total())),
                        kTituloVindaro, this);
}

// The dialog lives on the stack; exec() blocks until it is closed, and the dialog is destroyed on
// return.
void abrirConvertirAnilla(Sesion& sesion, QWidget* padre) {
  frmConvertirAnilla ventana(sesion, padre);
  ventana.exec();
}

void abrirConvertirFormatoNuevoAnilla(Sesion& sesion, QWidget* padre) {
  frmConvertirFormatoNuevoAnilla ventana(sesion, padre);
  ventana.exec();
}

}  // namespace vindaro::anillas
