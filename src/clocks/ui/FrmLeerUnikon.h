#pragma once
// "Leer Unikon": reads a member's records out of a UNIKON clock over its
// serial port and, when the user leaves, writes the clock file (the UNIKON
// listing) from the received text.
//
// The exchange is one fixed script: the request frame with an ACK twice,
// the frame repeated for one second, the port closed and reopened, the
// frame once, 60 ACK twice; then polling in slices of about 10 ms. A slice
// that received nothing is answered with exactly one ACK, one that received
// data with nothing; the polling stops after a slice holding EOT, 10 seconds
// after it began, or after 1001 slices. The window's buttons stay live while
// it reads; leaving during a read stops the read first.

#include <QDialog>
#include <QString>
#include <optional>

class QComboBox;
class QEventLoop;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSerialPort;

namespace vindaro {

class FrmLeerUnikon : public QDialog {
  Q_OBJECT

 public:
  struct Datos {
    QString codigoTerminal;  // the terminal whose device is kept
    int puerto = 1;          // the terminal's port number
    QString configuracion;   // "9600,N,8,1"
    QString rutaFichero;     // the clock file written on leaving
    QString temporada;       // printed in the listing
    QString socio;           // the member's name, printed in the listing
  };

  explicit FrmLeerUnikon(Datos datos, QWidget* padre = nullptr);
  ~FrmLeerUnikon() override;

  // The "Leer Unikon" button: one read, appended to the text.
  void leer();
  // The "Salir" button: writes the clock file and closes the window.
  void salir();

  // The received text as the listing takes it: each record ends in CR LF.
  QString textoLectura() const { return texto_; }
  bool leyendo() const { return leyendo_; }
  bool listadoEscrito() const { return escrito_; }
  // Slices of the last read, and how many of them received nothing.
  int ciclos() const { return ciclos_; }
  int ciclosSinDatos() const { return ciclosSinDatos_; }

 protected:
  void reject() override;  // Esc and the window's close: as "Salir"

 private:
  bool enviar(const QByteArray& bytes);
  bool esperar(int ms);  // lets the window work for `ms`; false once the read must end
  void anadir(const QString& texto);
  void mostrarTexto();

  Datos datos_;
  QPushButton* leerUnikon_ = nullptr;
  QPushButton* salir_ = nullptr;
  QProgressBar* progreso_ = nullptr;
  QPlainTextEdit* textoLectura_ = nullptr;
  QLineEdit* version_ = nullptr;
  QLineEdit* antena_ = nullptr;
  QLineEdit* codigo_ = nullptr;
  QComboBox* dispositivo_ = nullptr;

  QSerialPort* puerto_ = nullptr;
  QString dispositivoAbierto_;  // the device of puerto_, as the user chose it
  QEventLoop* espera_ = nullptr;
  QByteArray recibido_;  // bytes of the current slice
  QString texto_;
  std::optional<QString> errorPuerto_;
  bool leyendo_ = false;
  bool detener_ = false;
  bool salirPendiente_ = false;
  bool escrito_ = false;
  bool rellenando_ = false;
  int ciclos_ = 0;
  int ciclosSinDatos_ = 0;
};

// The capture of a UNIKON clock for the desk's capture buttons: reads the
// terminal `codigoTerminal` from the terminal database at `rutaBDTerminal`,
// shows the read-out window for the clock file `rutaFichero` and returns
// whether the window wrote the listing there. A database that cannot be
// opened or a terminal without a row is told to the user.
bool CapturarFicheroEncesteUnikon(QWidget* padre, const QString& rutaBDTerminal, const QString& codigoTerminal,
                                  const QString& rutaFichero, const QString& temporada, const QString& socio);

}  // namespace vindaro
