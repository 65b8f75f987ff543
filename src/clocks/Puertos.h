#pragma once
// Serial ports of the clock terminals. A terminal keeps the number of its
// port ("1" is the first serial port) and its settings ("9600,N,8,1");
// the device each terminal opens is chosen once by the user (the windows
// keep it in the settings) and by default the n-th serial port the system
// lists.

#include <QSerialPort>
#include <QString>
#include <QStringList>
#include <optional>

namespace vindaro {

struct ConfiguracionSerie {
  qint32 baudios = 9600;
  QSerialPort::Parity paridad = QSerialPort::NoParity;
  QSerialPort::DataBits datos = QSerialPort::Data8;
  QSerialPort::StopBits parada = QSerialPort::OneStop;
};

// "9600,N,8,1": speed, parity (N, E, O, M, S), data bits (5 to 8) and stop
// bits (1, 1.5, 2). An empty text is "9600,N,8,1". Nothing when the text
// cannot be used.
std::optional<ConfiguracionSerie> leerConfiguracionPuerto(const QString& texto);

// The port number of a terminal's `Puerto`: 0, empty or not a number is 1.
int numeroPuerto(const QString& puerto);

// The serial devices the system lists, by name ("/dev/ttyS0", ...).
QStringList dispositivosSerie();

// The device a terminal opens: `elegido` (the device the user chose for it,
// which the window reads from the settings) when not empty; else the n-th
// device of `listados` (dispositivosSerie()) for port n, or empty when
// there is no such device.
QString dispositivoDePuerto(const QString& elegido, int puerto, const QStringList& listados);

// The capture window's list of devices: those the system lists (`listados`),
// with `elegido` first when it is not among them, and the place of
// `elegido` in it (-1 when it is empty), which the window makes its current
// one: the device its box shows is then the one it holds chosen.
struct ListaDispositivos {
  QStringList dispositivos;
  int actual = -1;
};
ListaDispositivos listaDispositivos(const QStringList& listados, const QString& elegido);

// Opens `puerto` on `dispositivo` with the settings, for reading and
// writing, without flow control. The error text (errorPuertoSerie) when it
// cannot be opened or configured.
std::optional<QString> abrirPuertoSerie(QSerialPort& puerto, const QString& dispositivo, const ConfiguracionSerie& c);

// The Spanish words of a serial port's failure ("no existe el
// dispositivo"), by the kind the port tells.
[[nodiscard]] QString palabrasPuertoSerie(QSerialPort::SerialPortError error);

// The one wording of a serial port's failure, wherever one is told:
// "ERROR: <hecho> el puerto serie <dispositivo>: <palabras>." from the
// port's last error (palabrasPuertoSerie; the port's own English words are
// not shown), `hecho` saying what failed ("No se puede abrir").
[[nodiscard]] QString errorPuertoSerie(const QString& hecho, const QString& dispositivo, const QSerialPort& puerto);

}  // namespace vindaro
