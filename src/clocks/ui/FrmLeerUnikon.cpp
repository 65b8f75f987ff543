/*
 * Runs a read of a UNIKON clock from a modal dialog. leer() opens a QSerialPort that lives on its
 * own stack, sends the request script and then polls in slices. Each slice goes through esperar(),
 * which runs a nested QEventLoop so the buttons keep working during the read. Bytes gather in
 * recibido_ through readyRead, and anadir() moves them into both texto_ and the text box;
 * rellenando_ keeps those edits from being read back as typing. errorPuerto_ holds the first port
 * failure, and after it every enviar() and esperar() returns false. salir() called during a read
 * only sets detener_ and salirPendiente_; leer() calls it again after cleanup to write the
 * listing.
 */
#include "FrmLeerUnikon.h"
#include "app/comun/Windows1252.h"

#include "app/datos/Datos.h"
#include "app/comun/Hoy.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "clocks/Puertos.h"
#include "clocks/Terminales.h"
#include "clocks/Unikon.h"
#include "clocks/ui/AjustesRelojes.h"
#include "clocks/ui/CapturaReloj.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSerialPort>
#include <QTimer>
#include <QVBoxLayout>

namespace vindaro {

namespace {

// Upper bound on polling slices, and also the progress bar's range. 1001 slices of 10 ms add up to
// 10010 ms, just past kMsLimiteSondeo, so either limit can end the polling first.
constexpr int kCiclosMaximos = 1001;
constexpr int kMsCiclo = 10;
// Limit on the polling loop's duration. It is measured from the start of polling, not from the
// first request frame.
constexpr qint64 kMsLimiteSondeo = 10000;
// How long the request frame keeps being resent before the port is closed and reopened.
constexpr qint64 kMsTramaRepetida = 1000;

}  // namespace

// Builds the form: three free-text rows whose values go into the listing, the device combo, the
// read-out text, two buttons and the progress bar. The port is not touched until leer().
FrmLeerUnikon::FrmLeerUnikon(Datos datos, QWidget* padre) : QDialog(padre), datos_(std::move(datos)) {
  setObjectName(QStringLiteral("FrmLeerUnikon"));
  setWindowTitle(QStringLiteral("Leer Unikon"));
  // Title bar without system buttons, so leaving goes through Salir or reject().
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  resize(640, 480);

  auto* datosReloj = new QGridLayout;
  // Adds one labelled row at `fila`. The label's name counts from 1, so row 0 gives Label1(1)
  // beside Text1(1).
  const auto caja = [&](int fila, const QString& etiqueta, const char* nombre) {
    auto* l = new QLabel(etiqueta, this);
    l->setObjectName(QStringLiteral("Label1(%1)").arg(fila + 1));
    auto* e = new QLineEdit(this);  // neutral default: empty
    e->setObjectName(QString::fromLatin1(nombre));
    l->setBuddy(e);
    datosReloj->addWidget(l, fila, 0);
    datosReloj->addWidget(e, fila, 1);
    return e;
  };
  version_ = caja(0, QStringLiteral("Versión"), "Text1(1)");
  antena_ = caja(1, QStringLiteral("Antena"), "Text1(2)");
  codigo_ = caja(2, QStringLiteral("Codigo"), "Text1(3)");

  auto* etiquetaPuerto = new QLabel(QStringLiteral("Puerto"), this);
  dispositivo_ = new QComboBox(this);
  dispositivo_->setObjectName(QStringLiteral("cboDispositivo"));
  // Editable, so a device that dispositivosSerie() did not list can still be typed and used.
  dispositivo_->setEditable(true);
  dispositivo_->addItems(dispositivosSerie());
  dispositivo_->setCurrentText(dispositivoTerminal(datos_.codigoTerminal, datos_.puerto));
  etiquetaPuerto->setBuddy(dispositivo_);
  datosReloj->addWidget(etiquetaPuerto, 3, 0);
  datosReloj->addWidget(dispositivo_, 3, 1);

  textoLectura_ = new QPlainTextEdit(this);
  textoLectura_->setObjectName(QStringLiteral("Text2"));
  textoLectura_->setLineWrapMode(QPlainTextEdit::NoWrap);
  textoLectura_->setFont(QFont(QStringLiteral("Liberation Mono"), 9));
  // What the user types replaces the received text, each line ending in
  // CR LF as the clock's records do.
  connect(textoLectura_, &QPlainTextEdit::textChanged, this, [this] {
    // Skips the changes made by anadir() and mostrarTexto(), which keep texto_ in step themselves.
    if (rellenando_) return;
    texto_ = textoLectura_->toPlainText();
    // toPlainText() gives LF line ends. For example, "A\nB" is stored as "A\r\nB".
    texto_.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
  });

  leerUnikon_ = new QPushButton(QStringLiteral("Leer Unikon"), this);
  leerUnikon_->setObjectName(QStringLiteral("LeeUnikon"));
  // Without auto-default, Return in a box neither starts a read nor leaves.
  leerUnikon_->setAutoDefault(false);
  salir_ = new QPushButton(QStringLiteral("Salir"), this);
  salir_->setObjectName(QStringLiteral("Command1"));
  salir_->setAutoDefault(false);
  ui::alPulsarBoton(leerUnikon_, [this] { leer(); });
  ui::alPulsarBoton(salir_, [this] { salir(); });

  progreso_ = new QProgressBar(this);
  progreso_->setObjectName(QStringLiteral("ProgressBarUnikon"));
  progreso_->setRange(0, kCiclosMaximos);
  progreso_->setValue(0);

  auto* botones = new QHBoxLayout;
  botones->addWidget(leerUnikon_);
  botones->addStretch();
  botones->addWidget(salir_);

  auto* principal = new QVBoxLayout(this);
  principal->addLayout(datosReloj);
  principal->addWidget(textoLectura_, 1);
  principal->addLayout(botones);
  principal->addWidget(progreso_);
}

// Quits a nested loop of esperar() that may still be running when the dialog goes away.
FrmLeerUnikon::~FrmLeerUnikon() {
  if (espera_) espera_->quit();
}

// Counts a write as failed when the port accepts fewer bytes than given. The first failure is
// recorded, and from then on nothing is written.
bool FrmLeerUnikon::enviar(const QByteArray& bytes) {
  if (errorPuerto_) return false;
  if (puerto_->write(bytes) != bytes.size()) {
    errorPuerto_ = errorPuertoSerie(QStringLiteral("No se ha podido escribir en"), dispositivoAbierto_, *puerto_);
    return false;
  }
  return true;
}

// With ms ≤ 0 it handles pending events once. Otherwise it runs a local loop until the single-shot
// timer, salir() or the destructor quits it. In both cases the result is false after a stop
// request or a port error.
bool FrmLeerUnikon::esperar(int ms) {
  if (ms <= 0) {
    QCoreApplication::processEvents();
  } else {
    QEventLoop bucle;
    // espera_ points at this stack loop only while it runs, and it is cleared before the loop goes
    // out of scope.
    espera_ = &bucle;
    QTimer::singleShot(ms, &bucle, &QEventLoop::quit);
    bucle.exec();
    espera_ = nullptr;
  }
  return !detener_ && !errorPuerto_;
}

// Appends at the document's end through a copy of the cursor, so the user's own cursor stays where
// it was. The view then scrolls to the bottom.
void FrmLeerUnikon::anadir(const QString& texto) {
  texto_ += texto;
  rellenando_ = true;
  QTextCursor c = textoLectura_->textCursor();
  c.movePosition(QTextCursor::End);
  c.insertText(texto);
  rellenando_ = false;
  textoLectura_->verticalScrollBar()->setValue(textoLectura_->verticalScrollBar()->maximum());
}

// Rebuilds the view from texto_ after texto_ has been edited outside anadir().
void FrmLeerUnikon::mostrarTexto() {
  rellenando_ = true;
  textoLectura_->setPlainText(texto_);
  rellenando_ = false;
}

// The whole read runs synchronously inside the button's handler. Because esperar() lets more
// clicks arrive, leyendo_ blocks re-entry.
void FrmLeerUnikon::leer() {
  if (leyendo_) return;  // one read at a time
  // An invalid stored port configuration ends the read before any port is opened.
  const auto configuracion = leerConfiguracionPuerto(datos_.configuracion);
  if (!configuracion) {
    Mensajes::critico(QStringLiteral("ERROR: La configuración del puerto «%1» no es válida.").arg(datos_.configuracion),
                      QString(), this);
    return;
  }
  const QString dispositivo = dispositivo_->currentText().trimmed();
  if (!datos_.codigoTerminal.isEmpty() && !dispositivo.isEmpty() &&
      dispositivo != dispositivoTerminal(datos_.codigoTerminal, datos_.puerto)) {
    // Not kept, or kept but not yet sure on the disk: told, and the clock
    // read on the device chosen all the same.
    if (const ResultadoAjustes r = fijarDispositivoTerminal(datos_.codigoTerminal, dispositivo); !r.guardado())
      Mensajes::mostrar(r.sinAsegurar ? TipoMensaje::Aviso : TipoMensaje::Critico,
                        mensajePuertoNoGuardado(r, datos_.codigoTerminal), QString(), this);
  }

  // The port lives in this call. puerto_ points to it only during the read and is cleared before
  // every return, which is why both lambdas test puerto_ before using it.
  QSerialPort puerto;
  puerto_ = &puerto;
  dispositivoAbierto_ = dispositivo;
  // The bytes and the error start fresh for each read, while texto_ keeps growing across reads.
  recibido_.clear();
  errorPuerto_.reset();
  connect(&puerto, &QSerialPort::readyRead, this, [this] {
    if (puerto_) recibido_ += puerto_->readAll();
  });
  connect(&puerto, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) {
    if (puerto_ && e != QSerialPort::NoError && e != QSerialPort::TimeoutError && puerto_->isOpen() && !errorPuerto_)
      errorPuerto_ = errorPuertoSerie(QStringLiteral("Ha fallado la comunicación con"), dispositivoAbierto_, *puerto_);
  });
  // On failure the read ends here while leyendo_ is still false, so there is nothing else to undo.
  if (const auto error = abrirPuertoSerie(puerto, dispositivo, *configuracion)) {
    puerto_ = nullptr;
    Mensajes::critico(*error, QString(), this);
    return;
  }

  leyendo_ = true;
  detener_ = false;
  ciclos_ = 0;
  ciclosSinDatos_ = 0;
  const QByteArray trama = unikon::tramaPeticion();
  const QByteArray ack(1, unikon::kAck);

  // Opening script: frame plus ACK, one event pass, then frame plus ACK again. The && chain stops
  // at the first failed send or wait.
  bool sigue = enviar(trama + ack) && esperar(0) && enviar(trama + ack);
  QElapsedTimer repetida;
  repetida.start();
  // Each pass waits one 10 ms slice. The loop ends after 1000 ms or at the first failure.
  while (sigue && repetida.elapsed() < kMsTramaRepetida) {
    // Keeps the frame going out without piling up what the line cannot take yet.
    if (puerto.bytesToWrite() < 64) sigue = enviar(trama);
    sigue = sigue && esperar(kMsCiclo);
  }
  if (sigue) {
    // Gives pending bytes up to 200 ms to leave, then reopens with the same settings. A failed
    // reopen becomes the error reported at the end.
    puerto.waitForBytesWritten(200);
    puerto.close();
    if (const auto error = abrirPuertoSerie(puerto, dispositivo, *configuracion)) {
      errorPuerto_ = *error;
      sigue = false;
    }
  }
  // Second script after the reopen: one frame, then two bursts of 60 ACK bytes, with an event pass
  // after each send.
  sigue = sigue && esperar(0) && enviar(trama) && esperar(0) && enviar(QByteArray(60, unikon::kAck)) && esperar(0) &&
          enviar(QByteArray(60, unikon::kAck)) && esperar(0);

  progreso_->setRange(0, kCiclosMaximos);
  progreso_->setValue(0);
  QElapsedTimer sondeo;
  sondeo.start();
  bool fin = false;
  while (sigue && ciclos_ < kCiclosMaximos) {
    // A stop request or a port error ends polling before the slice's bytes are read.
    if (!esperar(kMsCiclo)) break;
    // Picks up bytes still in the port's buffer, in addition to what readyRead has already moved.
    if (puerto.isOpen()) recibido_ += puerto.readAll();
    const QByteArray trozo = std::exchange(recibido_, QByteArray());
    if (trozo.isEmpty()) {
      ++ciclosSinDatos_;
      sigue = enviar(ack);
    } else {
      // The size check comes before anything is appended, so a slice that is too large leaves
      // texto_ unchanged.
      const QByteArray limpio = limpiarTrozoUnikon(trozo);
      // The read stops at the size limit: what passes it is not taken.
      if (const auto exceso = excesoTamano(QStringLiteral("La lectura del reloj"), texto_.size() + limpio.size())) {
        errorPuerto_ = *exceso;
        break;
      }
      anadir(deWindows1252(limpio));
      // fin reflects only the latest slice with data, and EOT is searched for in the cleaned
      // bytes.
      fin = limpio.contains(unikon::kEot);
    }
    ++ciclos_;
    progreso_->setValue(ciclos_);
    // Both limits are tested after the slice has been shown and counted, so a slice holding EOT
    // still appears.
    if (fin || sondeo.elapsed() > kMsLimiteSondeo) break;
  }

  // anadir() carries the EOT into texto_ and the view. It is removed from the whole of texto_,
  // earlier reads included, and the view is rebuilt from the result.
  if (texto_.contains(QChar(unikon::kEot))) {
    texto_.remove(QChar(unikon::kEot));
    mostrarTexto();
  }
  // The port is closed and leyendo_ cleared before the messages, so a salir() from here on writes
  // the file instead of deferring.
  if (puerto.isOpen()) puerto.close();
  puerto_ = nullptr;
  leyendo_ = false;

  // Nothing is reported after a stop request. A port error comes first, then a read with no EOT.
  // Only a read that ended cleanly is checked for a trailing record left open.
  if (errorPuerto_ && !detener_)
    Mensajes::critico(*errorPuerto_, QString(), this);
  else if (!fin && !detener_)
    Mensajes::aviso(QStringLiteral("El reloj no ha terminado de enviar su lectura. Se conserva lo recibido; "
                                   "compruébelo o vuelva a leer el reloj."),
                    QString(), this);
  else if (const QString resto = registroSinTerminarUnikon(texto_); !detener_ && !resto.isEmpty())
    // The clock ended its read-out in the middle of a record: the listing
    // would leave it out without a word.
    Mensajes::aviso(QStringLiteral("El reloj ha terminado su lectura con un registro sin cerrar, que no se escribirá "
                                   "en el fichero del reloj:\n%1\nCompruébelo o vuelva a leer el reloj.")
                        .arg(resto),
                    QString(), this);
  // Carries out a Salir that was pressed during the read.
  if (salirPendiente_) salir();
}

void FrmLeerUnikon::salir() {
  if (leyendo_) {
    // The read ends first, and leaving follows it.
    salirPendiente_ = true;
    detener_ = true;
    // Ends the current wait, so leer() sees the stop without finishing the slice.
    if (espera_) espera_->quit();
    return;
  }
  salirPendiente_ = false;
  const DatosListadoUnikon d{datos_.temporada, datos_.socio, version_->text(), antena_->text(), codigo_->text(), Ahora()};
  // When writing fails, the user either leaves without the file (Rejected, with escrito_ still
  // false) or stays in the window.
  if (const auto error = guardarListadoUnikon(datos_.rutaFichero, texto_, d, true)) {
    if (Mensajes::pregunta(*error + QStringLiteral("\n\n¿Desea salir sin escribir el fichero del reloj?"), QString(), this))
      done(QDialog::Rejected);
    return;
  }
  escrito_ = true;
  done(QDialog::Accepted);
}

void FrmLeerUnikon::reject() { salir(); }

// Returns false without any window when terminalDeCaptura gives nothing. Otherwise it shows the
// modal read-out and returns listadoEscrito().
bool CapturarFicheroEncesteUnikon(QWidget* padre, const QString& rutaBDTerminal, const QString& codigoTerminal,
                                  const QString& rutaFichero, const QString& temporada, const QString& socio) {
  const auto terminal = terminalDeCaptura(padre, rutaBDTerminal, codigoTerminal);
  if (!terminal) return false;
  // Datos is filled in declaration order: code, port number, configuration, file, season, member.
  FrmLeerUnikon ventana({terminal->Codigo, numeroPuerto(terminal->Puerto), terminal->ConfiguracionPuerto, rutaFichero,
                         temporada, socio},
                        padre);
  ventana.exec();
  return ventana.listadoEscrito();
}

}  // namespace vindaro
