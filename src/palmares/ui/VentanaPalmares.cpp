/*
 * Lays out and runs the frame that the palmarès windows share, and each subclass supplies its
 * first box, its checks, the build and the certificate's wording. The constructor places
 * everything and fills the modality, pigeon and race-type lists from fixed entries, then starts on
 * the criteria view. The championship and release-point lists come from the database on the first
 * show, and the window closes if they cannot be loaded. "&Palmarés" validates and builds the text
 * on the job runner, then shows the palmarès view with "&Imprimir" in its place. "&Imprimir"
 * prints a certificate from the kept text.
 */
#include "VentanaPalmares.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/comun/Hoy.h"
#include "app/impresion/Impresora.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "palmares/ui/ApoyoVentanas.h"
#include "palmares/ui/ParListas.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

namespace vindaro::palmares {


VentanaPalmares::VentanaPalmares(Sesion& sesion, const QString& nombre, const QString& titulo,
                                 const QString& tituloMarco, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      sesion_(sesion),
      db_(sesion.gBaseDatos) {
  setObjectName(nombre);
  setWindowTitle(titulo);
  setFixedSize(px(9600), px(7125));
  construir(tituloMarco);
  conectarTeclas();
  mostrarVista(false);
}

VentanaPalmares::~VentanaPalmares() = default;

void VentanaPalmares::construir(const QString& tituloMarco) {
  auto* marco = new QGroupBox(tituloMarco, this);
  marco_ = marco;
  marco_->setObjectName(QStringLiteral("SSFrame1"));
  colocar(marco_, 0, 0, 9585, 6615);
  frmFiltradoPalmares = new QWidget(marco_);
  frmFiltradoPalmares->setObjectName(QStringLiteral("frmFiltradoPalmares"));
  colocar(frmFiltradoPalmares, 30, 240, 9525, 6345);

  lblInformacion = lineaInformacion(this);
  colocar(lblInformacion, 0, 6660, 6765, 435);

  const char* const etiquetas[2] = {"Fecha Inicial", "Fecha Final"};
  const char* const pistas[2] = {"Introduzca la Fecha Inicial de Concursos", "Introduzca la Fecha Final de Concursos"};
  const int izquierdaEtiqueta[2] = {240, 3660}, izquierdaCaja[2] = {1290, 4620};
  for (int i = 0; i < 2; ++i) {
    colocar(new QLabel(QString::fromUtf8(etiquetas[i]), frmFiltradoPalmares), izquierdaEtiqueta[i], 615, 1100, 285);
    txtFecha[i] = new QLineEdit(frmFiltradoPalmares);
    txtFecha[i]->setObjectName(QStringLiteral("txtFecha(%1)").arg(i));
    prepararFecha(txtFecha[i]);
    colocar(txtFecha[i], izquierdaCaja[i], 615, 1185, 285);
    conPista(txtFecha[i], QString::fromUtf8(pistas[i]));
  }

  // Their order is that of pares_ and its accessors: championships, modalities, release points,
  // pigeons, race types.
  const DefinicionPar pares[5] = {
      {"Tipo Campeonato", "lstTCamp", "cmdTCamp", "SSFrame3", 240, 1050, 5565},
      {"Modalidad", "lstMod", "cmdMod", "SSFrame6", 5910, 1050, 3435},
      {"Puntos de Suelta", "lstPunSuel", "cmdPS", "SSFrame4", 240, 2790, 5565},
      {"Palomas", "lstPalo", "cmdPalo", "SSFrame5", 5910, 2790, 3435},
      {"Tipos de Concurso", "lstConc", "cmdTConc", "SSFrame2", 3330, 4530, 3435},
  };
  for (int i = 0; i < 5; ++i) pares_[i] = crearPar(pares[i], lblInformacion, frmFiltradoPalmares);
  // Only these three have fixed entries; primeraActivacion loads the other two.
  modalidades()->llenar(entradasModalidad());
  edades()->llenar(entradasEdad());
  tipos()->llenar(entradasTipoConcurso());

  frmPalmares = new QWidget(marco_);
  frmPalmares->setObjectName(QStringLiteral("frmPalmares"));
  // It covers the dates and the lists whole, its margin included.
  frmPalmares->setAutoFillBackground(true);
  colocar(frmPalmares, 120, 810, 9375, 5775);
  txtPalmares = cajaResultado(frmPalmares, this);
  colocar(txtPalmares, 0, 60, 9345, 5595);

  // "&Palmarés" stands where "&Imprimir" stands; one of them shows.
  const BotonesPie pie = botonesPie(this, QStringLiteral("&Palmarés"), QStringLiteral("cmdPalmares"));
  cmdPalmares = pie.orden;
  cmdImprimir = pie.imprimir;
  cmdSalir = pie.salir;
  ui::alPulsarBoton(cmdPalmares, [this] { palmares(); });
  ui::alPulsarBoton(cmdImprimir, [this] { imprimir(); });
}

void VentanaPalmares::conectarTeclas() {
  for (int i = 0; i < 2; ++i) {
    alPulsar(txtFecha[i], Qt::Key_Return, [this, i] {
      // Enter moves on only with a real date: the first date goes to the second, the second to the
      // championship list.
      if (!fechaDesdeTexto(txtFecha[i]->text()).isValid()) {
        Mensajes::informacion(QStringLiteral("Debe asignar una fecha correcta."), QString(), this);
        enfocar(txtFecha[i]);
        return;
      }
      if (i == 0) enfocar(txtFecha[1]);
      else enfocar(campeonatos()->lista(0));
    });
  }
  alPulsar(txtFecha[1], Qt::Key_Escape, [this] { enfocar(txtFecha[0]); });
  // Esc in the first date goes to the subclass's antesDeFechas, read when the key is pressed.
  alPulsar(txtFecha[0], Qt::Key_Escape, [this] { enfocar(antesDeFechas()); });

  // The lists in the order of Enter; Esc goes back the same way.
  encadenarListas({pares_, pares_ + 5}, txtFecha[1], cmdPalmares);
}

void VentanaPalmares::conPista(QLineEdit* caja, const QString& texto) {
  palmares::conPista(caja, lblInformacion, texto);
}

void VentanaPalmares::enfocar(QWidget* w) {
  if (auto* caja = qobject_cast<QLineEdit*>(w)) {
    ui::SeleccionarTexto(caja);
    return;
  }
  w->setFocus();
}

// The focus moves first, then the message shows; returning false lets each check end with return
// fallo(...).
bool VentanaPalmares::fallo(QWidget* foco, const QString& texto) {
  enfocar(foco);
  Mensajes::informacion(texto, QString(), this);
  return false;
}

void VentanaPalmares::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the first show loads the lists.
  if (!primeraVez_) return;
  primeraVez_ = false;
  bool listas = false;
  ui::protegido(this, [&] { listas = primeraActivacion(); });
  if (!listas) {
    // The close is queued with a zero timer so it runs after showEvent has returned.
    QTimer::singleShot(0, this, &QDialog::reject);
    return;
  }
  enfocar(primeraCaja());
}

bool VentanaPalmares::primeraActivacion() { return cargarListas(db_, campeonatos(), puntos(), this); }

bool VentanaPalmares::eventFilter(QObject* o, QEvent* e) {
  // A double click on the text goes back to the criteria but keeps the text and palmares_, unlike
  // olvidarPalmares.
  if (o == txtPalmares->viewport() && e->type() == QEvent::MouseButtonDblClick) {
    mostrarVista(false);
    return true;
  }
  return QDialog::eventFilter(o, e);
}

// isHidden reads the widget's own flag, so this is true once mostrarVista(true) ran, even while
// the window itself is not shown.
bool VentanaPalmares::viendoPalmares() const { return !frmPalmares->isHidden(); }

ListasElegidas VentanaPalmares::elegidas() const {
  return {campeonatos()->elegidas(), modalidades()->elegidas(), puntos()->elegidas(), edades()->elegidas(),
          tipos()->elegidas()};
}

void VentanaPalmares::mostrarVista(bool palmares) {
  frmPalmares->setVisible(palmares);
  if (palmares) frmPalmares->raise();
  cmdImprimir->setVisible(palmares);
  cmdPalmares->setVisible(!palmares);
}

void VentanaPalmares::olvidarPalmares() {
  txtPalmares->clear();
  mostrarVista(false);
}

// Checks stop at the first failure. They run in this order: the subclass's first check, then the
// start date typed and real, then the end date typed and real. Next the end date must not be
// before the start, and equal dates pass. Then a modality must be chosen, and last comes the
// subclass's own check.
bool VentanaPalmares::ValidarDatos() {
  if (!validarPrimero()) return false;
  const QString ini = txtFecha[0]->text(), fin = txtFecha[1]->text();
  if (fechaSinTeclear(ini)) return fallo(txtFecha[0], QStringLiteral("Debe asignar una Fecha de Inicio."));
  const QDate desde = fechaDesdeTexto(ini);
  if (!desde.isValid()) return fallo(txtFecha[0], QStringLiteral("Debe asignar una Fecha de Inicio válida. "));
  if (fechaSinTeclear(fin)) return fallo(txtFecha[1], QStringLiteral("Debe asignar una Fecha Final."));
  const QDate hasta = fechaDesdeTexto(fin);
  if (!hasta.isValid()) return fallo(txtFecha[1], QStringLiteral("Debe asignar una Fecha Final válida."));
  if (hasta < desde) return fallo(txtFecha[1], QStringLiteral("La Fecha Inicio debe ser menor que la Fecha Final."));
  if (modalidades()->elegidas().isEmpty())
    return fallo(modalidades()->lista(0), QStringLiteral("Debe seleccionar al menos una Modalidad"));
  return validarUltimo();
}

void VentanaPalmares::palmares() {
  if (!ValidarDatos()) return;
  {
    // Without a palmarès the keys go back where they were ("&Palmarés"
    // shows again); with one, to "&Imprimir", which stands where it stood.
    ui::VentanaOcupada ocupada(this);
    cmdPalmares->hide();
    // Both texts are cleared before the run, so a failed or empty run leaves imprimir nothing to
    // print.
    txtPalmares->clear();
    palmares_.clear();
    std::optional<QString> texto;
    const bool bien = ui::ejecutar(this, {QStringLiteral("Preparando el palmarés...")},
                                   [&](ui::Avance& avance) { texto = generar(criteriosDe(elegidas()), avance); });
    if (bien && texto) {
      palmares_ = *texto;
      txtPalmares->setPlainText(palmares_);
      mostrarVista(true);
      ocupada.enfocar(cmdImprimir);
      return;
    }
    // A failed run goes back quietly; a run that found nothing leaves this block first, so ocupada
    // is released before the message.
    mostrarVista(false);
    if (!bien) return;
  }
  Mensajes::informacion(sinPalmares(), QString(), this);
}

void VentanaPalmares::imprimir() {
  // Prints only a built palmarès, present both in the box and in palmares_.
  if (txtPalmares->toPlainText().isEmpty() || palmares_.isEmpty()) return;
  QString error;
  // The signature comes from the session's default club; when none can be had, error is shown and
  // nothing prints.
  const auto firma = firmaCertificado(db_, sesion_.parametros.gClubPorDefecto, &error);
  if (!firma) {
    Mensajes::informacion(error, QString(), this);
    return;
  }
  Certificado c;
  c.tipo = tipoCertificado();
  c.primeraLinea = primeraLineaCertificado();
  c.fechaInicial = txtFecha[0]->text();
  c.fechaFinal = txtFecha[1]->text();
  c.listas = elegidas();
  c.palmares = palmares_;
  c.nombreClub = firma->nombreClub;
  c.secretario = firma->secretario;
  c.hoy = Hoy();
  // ultimoPdf_ takes the runner's rutaPdf; the job reports kImpresionFinalizada once the
  // certificate is written.
  ultimoPdf_ = ui::imprimir(this, sesion_.rutas.gCarpetaTrabajo, {QStringLiteral("Imprimiendo el certificado...")},
                            [&c](Impresora& imp) -> std::optional<Mensaje> {
                              imprimirCertificado(imp, c);
                              return Mensaje{TipoMensaje::Informacion, QString(), kImpresionFinalizada};
                            })
                   .rutaPdf;
}

}  // namespace vindaro::palmares
