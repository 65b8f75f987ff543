/*
 * Turns a text setting into serial port parameters and picks the device to use, either a chosen
 * name or a 1-based port number into the sorted list of system ports. It also opens and configures
 * a QSerialPort and words its errors in Spanish. abrirPuertoSerie and errorPuertoSerie both read
 * the port's error state, so a failure message must be built before the port is closed.
 */
#include "Puertos.h"

#include <QSerialPortInfo>
#include <algorithm>

namespace vindaro {

// Blank text gives a default ConfiguracionSerie; otherwise four comma-separated parts: baud rate,
// parity letter, data bits and stop bits, as in 9600,N,8,1.
std::optional<ConfiguracionSerie> leerConfiguracionPuerto(const QString& texto) {
  ConfiguracionSerie c;
  if (texto.trimmed().isEmpty()) return c;
  const QStringList partes = texto.split(QLatin1Char(','));
  // Any other count of parts is refused.
  if (partes.size() != 4) return std::nullopt;
  bool ok = false;
  const qint64 baudios = partes[0].trimmed().toLongLong(&ok);
  // Rates from 1 to 4000000; the bound keeps the value inside qint32 before the cast.
  if (!ok || baudios <= 0 || baudios > 4000000) return std::nullopt;
  c.baudios = static_cast<qint32>(baudios);

  // The parity letter is read without regard to case.
  const QString paridad = partes[1].trimmed().toUpper();
  if (paridad == QLatin1String("N"))
    c.paridad = QSerialPort::NoParity;
  else if (paridad == QLatin1String("E"))
    c.paridad = QSerialPort::EvenParity;
  else if (paridad == QLatin1String("O"))
    c.paridad = QSerialPort::OddParity;
  else if (paridad == QLatin1String("M"))
    c.paridad = QSerialPort::MarkParity;
  else if (paridad == QLatin1String("S"))
    c.paridad = QSerialPort::SpaceParity;
  else
    return std::nullopt;

  const QString datos = partes[2].trimmed();
  if (datos == QLatin1String("5"))
    c.datos = QSerialPort::Data5;
  else if (datos == QLatin1String("6"))
    c.datos = QSerialPort::Data6;
  else if (datos == QLatin1String("7"))
    c.datos = QSerialPort::Data7;
  else if (datos == QLatin1String("8"))
    c.datos = QSerialPort::Data8;
  else
    return std::nullopt;

  const QString parada = partes[3].trimmed();
  if (parada == QLatin1String("1"))
    c.parada = QSerialPort::OneStop;
  else if (parada == QLatin1String("1.5") || parada == QLatin1String("1,5"))
    c.parada = QSerialPort::OneAndHalfStop;
  else if (parada == QLatin1String("2"))
    c.parada = QSerialPort::TwoStop;
  else
    return std::nullopt;
  return c;
}

int numeroPuerto(const QString& puerto) {
  bool ok = false;
  const int n = puerto.trimmed().toInt(&ok);
  // Non-numeric text or a number below 1 gives port 1.
  return ok && n >= 1 ? n : 1;
}

QStringList dispositivosSerie() {
  QStringList d;
  for (const QSerialPortInfo& p : QSerialPortInfo::availablePorts()) d << p.systemLocation();
  // Sorted by name, the order that port numbers count in.
  std::sort(d.begin(), d.end());
  return d;
}

QString dispositivoDePuerto(const QString& elegido, int puerto, const QStringList& listados) {
  // A chosen device wins, even one the system does not list.
  if (!elegido.isEmpty()) return elegido;
  const int n = std::max(puerto, 1);
  // Port numbers are 1-based: port 2 with listed devices A and B gives B; beyond the list the
  // result is empty, which abrirPuertoSerie refuses.
  return n <= listados.size() ? listados[n - 1] : QString();
}

ListaDispositivos listaDispositivos(const QStringList& listados, const QString& elegido) {
  // actual -1 means nothing selected.
  ListaDispositivos r{listados, -1};
  if (elegido.isEmpty()) return r;
  r.actual = static_cast<int>(r.dispositivos.indexOf(elegido));
  if (r.actual < 0) {
    // A chosen device the system no longer lists is put first and selected, so the choice is not
    // lost.
    r.dispositivos.prepend(elegido);
    r.actual = 0;
  }
  return r;
}

std::optional<QString> abrirPuertoSerie(QSerialPort& puerto, const QString& dispositivo, const ConfiguracionSerie& c) {
  if (dispositivo.trimmed().isEmpty())
    return QStringLiteral("ERROR: No se ha encontrado ningún puerto serie en este equipo.");
  puerto.setPortName(dispositivo);
  if (!puerto.open(QIODevice::ReadWrite)) return errorPuertoSerie(QStringLiteral("No se puede abrir"), dispositivo, puerto);
  // Short-circuits: the first setter that fails stops the rest.
  const bool bien = puerto.setBaudRate(c.baudios) && puerto.setParity(c.paridad) && puerto.setDataBits(c.datos) &&
                    puerto.setStopBits(c.parada) && puerto.setFlowControl(QSerialPort::NoFlowControl);
  if (!bien) {
    // Told before the port is closed, which clears its error.
    const QString error = errorPuertoSerie(QStringLiteral("No se puede configurar"), dispositivo, puerto);
    puerto.close();
    return error;
  }
  return std::nullopt;
}

QString palabrasPuertoSerie(QSerialPort::SerialPortError error) {
  switch (error) {
    case QSerialPort::NoError: return QStringLiteral("sin error");
    case QSerialPort::DeviceNotFoundError: return QStringLiteral("no existe el dispositivo");
    // The system's permission denied, and a device another program holds.
    case QSerialPort::PermissionError:
      return QStringLiteral("no hay permiso para usar el dispositivo o lo está usando otro programa");
    case QSerialPort::OpenError: return QStringLiteral("ya está abierto");
    case QSerialPort::NotOpenError: return QStringLiteral("no está abierto");
    case QSerialPort::WriteError: return QStringLiteral("no se han podido enviar los datos");
    case QSerialPort::ReadError: return QStringLiteral("no se han podido recibir los datos");
    case QSerialPort::ResourceError:
      return QStringLiteral("el dispositivo se ha desconectado o ha dejado de estar disponible");
    case QSerialPort::UnsupportedOperationError:
      return QStringLiteral("el dispositivo no admite esa configuración o esa operación");
    case QSerialPort::TimeoutError: return QStringLiteral("se ha agotado el tiempo de espera");
    case QSerialPort::UnknownError: break;
  }
  // UnknownError and any value not named above end here.
  return QStringLiteral("error desconocido del puerto serie");
}

QString errorPuertoSerie(const QString& hecho, const QString& dispositivo, const QSerialPort& puerto) {
  // The port's own words are English: the user reads the Spanish cause only.
  return QStringLiteral("ERROR: %1 el puerto serie %2: %3.").arg(hecho, dispositivo, palabrasPuertoSerie(puerto.error()));
}

}  // namespace vindaro
