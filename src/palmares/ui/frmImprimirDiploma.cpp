/*
 * Lets the user print all of the diplomas handed in by the caller, one of them or a range, checked
 * against their count and signed for the installation's club. The three options call
 * ActivarOpcion, which opens only the chosen option's number boxes and clears the rest, so
 * ValidarDatos reads only the boxes of the checked option. imprimir takes the range from
 * ValidarDatos, fetches the signature, runs the print job through ui::imprimir and keeps the PDF
 * path it returns. The diplomas are held by reference, so the vector passed in must outlive the
 * window.
 */
#include "frmImprimirDiploma.h"

#include "app/impresion/Impresora.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "palmares/ui/ApoyoVentanas.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace vindaro::palmares {

namespace {
const QString kTituloError = QStringLiteral(" VINDARO");
}  // namespace

frmImprimirDiploma::frmImprimirDiploma(Sesion& sesion, const std::vector<RegistroDiploma>& diplomas,
                                       QString fechaFirma, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      sesion_(sesion),
      diplomas_(diplomas),
      fechaFirma_(std::move(fechaFirma)) {
  setObjectName(QStringLiteral("frmImprimirDiploma"));
  setWindowTitle(QStringLiteral("Impresión"));
  setFixedSize(px(5400), px(2700));
  auto* marco = new QGroupBox(QStringLiteral("Intervalo de Diplomas"), this);
  marco->setObjectName(QStringLiteral("fraIntervalo"));
  colocar(marco, 120, 60, 5160, 1860);
  const char* const textos[3] = {"Todo", "Diploma", "Desde "};
  for (int i = 0; i < 3; ++i) {
    optDiploma[i] = new QRadioButton(QString::fromLatin1(textos[i]), marco);
    optDiploma[i]->setObjectName(QStringLiteral("optDiploma(%1)").arg(i));
    // Rows sit 480 apart, at 330, 810 and 1290, the heights of txtDiploma and txtDH, so each
    // option's boxes share its row.
    colocar(optDiploma[i], 240, 330 + 480 * i, 1200, 300);
    connect(optDiploma[i], &QRadioButton::clicked, this, [this, i] { ActivarOpcion(i); });
  }
  // Each number box is right-aligned, takes digits only and is 900 wide at the given spot in the
  // frame.
  auto numero = [marco](const QString& nombre, int x, int y) {
    auto* c = new QLineEdit(marco);
    c->setObjectName(nombre);
    c->setAlignment(Qt::AlignRight);
    ui::soloCifras(c);
    resaltarFoco(c);
    colocar(c, x, y, 900, 300);
    return c;
  };
  txtDiploma = numero(QStringLiteral("txtDiploma"), 1560, 810);
  txtDH[0] = numero(QStringLiteral("txtDH(0)"), 1560, 1290);
  colocar(new QLabel(QStringLiteral("hasta"), marco), 2580, 1320, 600, 300);
  txtDH[1] = numero(QStringLiteral("txtDH(1)"), 3240, 1290);

  cmdImprimir = new QPushButton(QStringLiteral("&Imprimir"), this);
  cmdImprimir->setObjectName(QStringLiteral("cmdImprimir"));
  cmdCancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  cmdCancelar->setObjectName(QStringLiteral("cmdCancelar"));
  colocar(cmdImprimir, 2520, 2100, 1200, 400);
  colocar(cmdCancelar, 3840, 2100, 1200, 400);
  // No button is default or auto-default, so Enter in a box presses neither and is left to the key
  // actions set below.
  for (QPushButton* b : {cmdImprimir, cmdCancelar}) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
  ui::alPulsarBoton(cmdImprimir, [this] { imprimir(); });
  ui::alPulsarBoton(cmdCancelar, [this] { reject(); });

  // Enter and Esc; a move to a disabled box does nothing.
  auto ir = [](QWidget* w) {
    return [w] {
      if (!w->isEnabled()) return;
      if (auto* c = qobject_cast<QLineEdit*>(w)) ui::SeleccionarTexto(c);
      else w->setFocus();
    };
  };
  alPulsar(optDiploma[0], Qt::Key_Return, ir(optDiploma[1]));
  alPulsar(optDiploma[0], Qt::Key_Escape, [] {});
  alPulsar(optDiploma[1], Qt::Key_Return, ir(txtDiploma));
  alPulsar(optDiploma[1], Qt::Key_Escape, ir(optDiploma[0]));
  alPulsar(txtDiploma, Qt::Key_Return, ir(optDiploma[2]));
  alPulsar(txtDiploma, Qt::Key_Escape, ir(optDiploma[1]));
  alPulsar(optDiploma[2], Qt::Key_Return, ir(txtDH[0]));
  alPulsar(optDiploma[2], Qt::Key_Escape, ir(txtDiploma));
  alPulsar(txtDH[0], Qt::Key_Return, ir(txtDH[1]));
  alPulsar(txtDH[0], Qt::Key_Escape, ir(optDiploma[1]));
  alPulsar(txtDH[1], Qt::Key_Return, ir(optDiploma[2]));
  alPulsar(txtDH[1], Qt::Key_Escape, ir(txtDH[0]));

  optDiploma[0]->setChecked(true);
  ActivarOpcion(0);
}

// Opens only the boxes of the chosen option (1 single, 2 range), clears those of the others so a
// number left there is never read, and selects the first box just opened.
void frmImprimirDiploma::ActivarOpcion(int opcion) {
  txtDiploma->setEnabled(opcion == 1);
  txtDH[0]->setEnabled(opcion == 2);
  txtDH[1]->setEnabled(opcion == 2);
  if (opcion != 1) txtDiploma->clear();
  if (opcion != 2) {
    txtDH[0]->clear();
    txtDH[1]->clear();
  }
  if (opcion == 1) ui::SeleccionarTexto(txtDiploma);
  if (opcion == 2) ui::SeleccionarTexto(txtDH[0]);
}

std::optional<std::pair<int, int>> frmImprimirDiploma::ValidarDatos() {
  const int n = int(diplomas_.size());
  auto numero = [](const QLineEdit* c) {
    bool bien = false;
    const int v = c->text().trimmed().toInt(&bien);
    return bien ? v : -1;  // digits only: unreadable means too large
  };
  if (optDiploma[0]->isChecked()) {
    if (n == 0) {
      Mensajes::informacion(QStringLiteral("No hay ningún diploma que imprimir."), QString(), this);
      return std::nullopt;
    }
    return std::pair{1, n};
  }
  if (optDiploma[1]->isChecked()) {
    // An empty box is caught first so it gets its own message rather than the out-of-range one.
    if (txtDiploma->text().trimmed().isEmpty()) {
      Mensajes::informacion(QStringLiteral("Debe indicar el número del Diploma que desea imprimir."), QString(), this);
      return std::nullopt;
    }
    const int d = numero(txtDiploma);
    if (d < 1 || d > n) {
      Mensajes::informacion(QStringLiteral("El número de Diploma debe estar comprendido entre 1 y %1").arg(n),
                            QString(), this);
      return std::nullopt;
    }
    return std::pair{d, d};
  }
  // Reached only when neither of the first two options is checked, that is, for the range.
  if (txtDH[0]->text().trimmed().isEmpty() || txtDH[1]->text().trimmed().isEmpty()) {
    Mensajes::informacion(QStringLiteral("Debe indicar el número del primer y último Diploma que desea imprimir."),
                          QString(), this);
    return std::nullopt;
  }
  const int desde = numero(txtDH[0]), hasta = numero(txtDH[1]);
  // Both ends are checked against the count before their order: with 10 diplomas, 3 to 15 gets the
  // range message and 8 to 5 the order message.
  if (desde < 1 || desde > n || hasta < 1 || hasta > n) {
    Mensajes::informacion(
        QStringLiteral("Los números del primer y último Diploma deben estar comprendidos entre 1 y %1").arg(n),
        QString(), this);
    return std::nullopt;
  }
  if (desde > hasta) {
    Mensajes::informacion(QStringLiteral("El número del primer Diploma debe ser menor o igual que el del último."),
                          QString(), this);
    return std::nullopt;
  }
  return std::pair{desde, hasta};
}

void frmImprimirDiploma::imprimir() {
  const auto rango = ValidarDatos();
  if (!rango) return;
  QString error;
  // The signature is fetched before the job starts, so when it fails only the message is shown and
  // nothing is printed.
  const auto firma = firmaDiploma(sesion_.gBaseDatos, sesion_.parametros.gClubPorDefecto, &error);
  if (!firma) {
    Mensajes::informacion(error, kTituloError, this);
    return;
  }
  // One page per diploma: the range 3 to 7 gives 5, passed along with the progress text.
  const int paginas = rango->second - rango->first + 1;
  ultimoPdf_ =
      ui::imprimir(this, sesion_.rutas.gCarpetaTrabajo, {QStringLiteral("Imprimiendo los diplomas..."), paginas},
                   [&](Impresora& imp) -> std::optional<Mensaje> {
                     // An exception from the printing is returned to ui::imprimir as an error
                     // message rather than leaving the window; otherwise the success message is
                     // returned.
                     try {
                       imprimirDiplomas(imp, diplomas_, rango->first, rango->second, *firma, fechaFirma_);
                     } catch (const std::exception& e) {
                       return Mensaje{TipoMensaje::Informacion, kTituloError, QString::fromUtf8(e.what())};
                     }
                     return Mensaje{TipoMensaje::Informacion, QString(),
                                    QStringLiteral("La impresión ha finalizado con éxito")};
                   })
          .rutaPdf;
}

}  // namespace vindaro::palmares
