#pragma once
// "Captura de Datos desde Terminal": listens on a clock's serial port,
// shows everything the clock sends, and on "Finalizar Lectura" writes what
// arrived to the clock file exactly as it came. It sends nothing to the
// device. Reading follows the port's ready-read signal, so both buttons
// stay live while the clock sends. A clock lost in the middle of a read-out
// (its cable pulled out) ends the reading with a box: what came is kept,
// and the device chosen again goes on adding to it.

#include "clocks/Puertos.h"

#include <QByteArray>
#include <QDialog>
#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <functional>

class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace vindaro {

class FrmLeerPuerto : public QDialog {
  Q_OBJECT
 public:
  // `terminal` is the code whose chosen device is used and kept;
  // `carpetaTrabajo` the session's working folder.
  FrmLeerPuerto(const QString& terminal, const QString& carpetaTrabajo, QWidget* padre = nullptr);
  ~FrmLeerPuerto() override;

  // Filled by the caller before the window is shown: the port number
  // (0 is port 1), its settings (empty is "9600,N,8,1") and the file to
  // write (empty is Datos.txt in the working folder).
  int intPuerto = 0;
  QString strconfigPuerto;
  QString strNombreFichero;
  // The serial devices the system lists (the box's list, and port n's
  // device when none is kept for the terminal), asked for once when the
  // window opens.
  std::function<QStringList()> listarDispositivos = dispositivosSerie;

  // "OK" once the file has been written; empty otherwise.
  QString estadoCaptura() const { return estado_; }
  // The device and the settings the window opens.
  QString dispositivo() const;
  QString configuracionUsada() const { return configuracion_; }
  int puertoUsado() const { return puerto_; }
  bool leyendo() const { return serie_.isOpen(); }

 protected:
  void showEvent(QShowEvent* e) override;
  void reject() override;  // Esc is "Salir"

 private:
  void abrir();
  void recibir();
  void finalizarLectura();
  void salir();
  void cerrarPuerto();
  void comunicacionFallida(QSerialPort::SerialPortError error);
  void cambiarDispositivo(const QString& dispositivo);

  QString terminal_;
  QString carpetaTrabajo_;
  QSerialPort serie_;
  QByteArray recibido_;       // the bytes as they arrived
  bool editadoAMano_ = false;  // the user typed into the text box
  bool anadiendo_ = false;     // the window is appending what arrived
  bool primeraVez_ = true;
  bool atento_ = false;  // the port is being read: its failures are told
  QString estado_;
  QString configuracion_;
  QString abierto_;   // the device the window opened last, or tried to
  QString guardado_;  // the device kept for the terminal
  int puerto_ = 1;

  QComboBox* dispositivo_ = nullptr;  // cmbDispositivo
  QPlainTextEdit* texto_ = nullptr;   // Text2
  QPushButton* finalizar_ = nullptr;  // Command2
  QPushButton* salir_ = nullptr;      // Command1
};

}  // namespace vindaro
