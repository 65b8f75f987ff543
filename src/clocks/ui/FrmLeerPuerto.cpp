#include "FrmLeerPuerto.h"
#include "app/comun/Windows1252.h"
#include "app/datos/Ficheros.h"

#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "clocks/Terminales.h"
#include "clocks/ui/AjustesRelojes.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace vindaro {

namespace {

const QString kConfiguracionPorDefecto = QStringLiteral("9600,N,8,1");

// What arrived, as the text box shows it: every line end a new line.
QString textoVisible(const QByteArray& bytes) {
  QString t = deWindows1252(bytes);
  t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return t;
}

}  // namespace

FrmLeerPuerto::FrmLeerPuerto(const QString& terminal, const QString& carpetaTrabajo, QWidget* padre)
    : QDialog(padre), terminal_(terminal), carpetaTrabajo_(carpetaTrabajo) {
  setObjectName(QStringLiteral("FrmLeerPuerto"));
  setWindowTitle(QStringLiteral("Captura de Datos desde Terminal"));
  // No close box: the buttons are the way out.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  auto* etiqueta = new QLabel(QStringLiteral("Puerto:"), this);
  dispositivo_ = new QComboBox(this);
  dispositivo_->setObjectName(QStringLiteral("cmbDispositivo"));
  dispositivo_->setEditable(true);
  dispositivo_->setMinimumContentsLength(20);
  texto_ = new QPlainTextEdit(this);
  texto_->setObjectName(QStringLiteral("Text2"));
  texto_->setLineWrapMode(QPlainTextEdit::NoWrap);
  texto_->setFont(QFont(QStringLiteral("Liberation Mono"), 10));
  finalizar_ = new QPushButton(QStringLiteral("Finalizar Lectura"), this);
  finalizar_->setObjectName(QStringLiteral("Command2"));
  salir_ = new QPushButton(QStringLiteral("Salir"), this);
  salir_->setObjectName(QStringLiteral("Command1"));
  finalizar_->setAutoDefault(false);
  salir_->setAutoDefault(false);

  auto* arriba = new QHBoxLayout;
  arriba->addWidget(etiqueta);
  arriba->addWidget(dispositivo_, 1);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(finalizar_);
  botones->addWidget(salir_);
  auto* todo = new QVBoxLayout(this);
  todo->addLayout(arriba);
  todo->addWidget(texto_, 1);
  todo->addLayout(botones);
  resize(640, 420);

  connect(&serie_, &QSerialPort::readyRead, this, [this] { recibir(); });
  connect(&serie_, &QSerialPort::errorOccurred, this,
          [this](QSerialPort::SerialPortError e) { comunicacionFallida(e); });
  connect(texto_, &QPlainTextEdit::textChanged, this, [this] {
    if (!anadiendo_) editadoAMano_ = true;
  });
  ui::alPulsarBoton(finalizar_, [this] { finalizarLectura(); });
  ui::alPulsarBoton(salir_, [this] { salir(); });
  connect(dispositivo_, &QComboBox::activated, this,
          [this](int) { ui::protegido(this, [this] { cambiarDispositivo(dispositivo_->currentText()); }); });
}

FrmLeerPuerto::~FrmLeerPuerto() {
  // Destroyed while on screen, the window hides on its way and its device
  // box loses the focus, which ends an edit there as a choice: nothing is
  // chosen for a window that is going.
  disconnect(dispositivo_, nullptr, this, nullptr);
  cerrarPuerto();
}

QString FrmLeerPuerto::dispositivo() const { return dispositivo_->currentText().trimmed(); }

void FrmLeerPuerto::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!primeraVez_) return;
  primeraVez_ = false;
  puerto_ = intPuerto >= 1 ? intPuerto : 1;
  configuracion_ = strconfigPuerto.trimmed().isEmpty() ? kConfiguracionPorDefecto : strconfigPuerto;
  // The device kept, not the device shown when that is only the port
  // number's (nothing kept): chosen, the shown one is kept.
  guardado_ = dispositivoGuardadoTerminal(terminal_);
  const QStringList listados = listarDispositivos ? listarDispositivos() : QStringList();
  const QString elegido = dispositivoDePuerto(guardado_, puerto_, listados);
  const ListaDispositivos lista = listaDispositivos(listados, elegido);
  dispositivo_->clear();
  dispositivo_->addItems(lista.dispositivos);
  // The box's current item is the device its text shows: Qt reports a text
  // that is not its current item's as chosen when the edit ends (an error
  // box that takes the focus), and the device would be opened again.
  if (lista.actual >= 0) dispositivo_->setCurrentIndex(lista.actual);
  dispositivo_->setCurrentText(elegido);
  // Opened once the window is on screen, so that an error shows over it.
  QTimer::singleShot(0, this, [this] { ui::protegido(this, [this] { abrir(); }); });
}

void FrmLeerPuerto::abrir() {
  cerrarPuerto();
  abierto_ = dispositivo();
  const auto c = leerConfiguracionPuerto(configuracion_);
  if (!c) {
    Mensajes::critico(QStringLiteral("ERROR: La configuración del puerto no es válida: ") + configuracion_,
                      QStringLiteral("ATENCION"), this);
    return;
  }
  if (const auto error = abrirPuertoSerie(serie_, dispositivo(), *c)) {
    Mensajes::critico(*error, QStringLiteral("ATENCION"), this);
    return;
  }
  atento_ = true;
  recibir();
}

void FrmLeerPuerto::recibir() {
  if (!serie_.isOpen()) return;
  const QByteArray nuevo = serie_.readAll();
  if (nuevo.isEmpty()) return;
  recibido_ += nuevo;
  // The box shows the whole text received so far; what the user typed in
  // it stays, with the new text after it.
  anadiendo_ = true;
  texto_->moveCursor(QTextCursor::End);
  texto_->insertPlainText(textoVisible(nuevo));
  anadiendo_ = false;
}

void FrmLeerPuerto::cerrarPuerto() {
  // What the port reports while it closes (a lost device cannot take its
  // settings back) is no failure of the read-out.
  atento_ = false;
  if (serie_.isOpen()) {
    recibir();
    serie_.close();
  }
}

void FrmLeerPuerto::comunicacionFallida(QSerialPort::SerialPortError error) {
  if (!atento_ || error == QSerialPort::NoError || error == QSerialPort::TimeoutError) return;
  // The clock is gone (a cable pulled out): the port would report its
  // failure again and again while open. What came is kept and the port
  // closed; the read-out may be cut, which the box says. The box waits for
  // the port's own call to end.
  const QString texto = errorPuertoSerie(QStringLiteral("Ha fallado la comunicación con"), abierto_, serie_);
  cerrarPuerto();
  QTimer::singleShot(0, this, [this, texto] { Mensajes::critico(texto, QStringLiteral("ATENCION"), this); });
}

void FrmLeerPuerto::cambiarDispositivo(const QString& dispositivo) {
  const QString d = dispositivo.trimmed();
  if (d.isEmpty()) return;
  // Kept when it is not the one kept already, also the device being read
  // (shown for the port number, nothing kept). Not kept, or kept but not
  // yet sure on the disk: told, and the port opened all the same for this
  // read-out.
  if (d != guardado_) {
    const ResultadoAjustes r = fijarDispositivoTerminal(terminal_, d);
    if (r.guardado())
      guardado_ = d;
    else
      Mensajes::mostrar(r.sinAsegurar ? TipoMensaje::Aviso : TipoMensaje::Critico,
                        mensajePuertoNoGuardado(r, terminal_), QStringLiteral("ATENCION"), this);
  }
  // The device being read, chosen again: the read-out goes on as it is. A
  // device that could not be opened, that was lost or whose read-out was
  // ended, chosen again is opened again (the clock plugged in since).
  if (serie_.isOpen() && d == abierto_) return;
  abrir();
}

void FrmLeerPuerto::finalizarLectura() {
  cerrarPuerto();
  if (texto_->toPlainText().trimmed().isEmpty()) {
    Mensajes::critico(QStringLiteral("No se han leido datos."), QString(), this);
    return;
  }
  const QString ruta =
      strNombreFichero.trimmed().isEmpty() ? QDir(carpetaTrabajo_).filePath(QStringLiteral("Datos.txt")) : strNombreFichero;
  // What arrived is written byte for byte; when the user typed into the
  // box, its text is written instead, its lines ending in CR LF.
  QByteArray bytes = recibido_;
  if (editadoAMano_) {
    QString t = texto_->toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    bytes = aWindows1252(t);
  }
  // The file is replaced as a whole: an older file of the same name stays
  // until the new one is on the disk whole. A failure keeps the dialog open,
  // the read-out in it; so does a file written whose name is not yet sure
  // on the disk.
  FicheroEntero f(ruta);
  if (!f.abrir() || !f.escribir(bytes) || !f.confirmar()) {
    const QString sigue = QStringLiteral(" La lectura sigue en esta ventana: puede guardarla de nuevo.");
    Mensajes::critico(f.colocado() ? f.error() + sigue
                                   : QStringLiteral("No se ha podido escribir el fichero del reloj %1: %2.")
                                         .arg(QDir::toNativeSeparators(ruta), f.causa()),
                      QString(), this);
    return;
  }
  estado_ = QStringLiteral("OK");
  accept();
}

void FrmLeerPuerto::salir() {
  cerrarPuerto();
  QDialog::reject();
}

void FrmLeerPuerto::reject() { salir(); }

}  // namespace vindaro
