// Serial settings of the terminals and the device kept for each one.

#include "clocks/Puertos.h"
#include "fixtures/Fixtures.h"

#include <QFile>
#include <QStandardPaths>
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

namespace vindaro {
namespace {

// The text is baud,parity,data,stop. Spaces around the parts are trimmed and parity letters are
// accepted in either case. Empty text gives the defaults, with 9600 baud.
TEST(ConfiguracionPuerto, TextoDeLaTerminal) {
  const auto c = leerConfiguracionPuerto(QStringLiteral("9600,N,8,1"));
  ASSERT_TRUE(c);
  EXPECT_EQ(c->baudios, 9600);
  EXPECT_EQ(c->paridad, QSerialPort::NoParity);
  EXPECT_EQ(c->datos, QSerialPort::Data8);
  EXPECT_EQ(c->parada, QSerialPort::OneStop);

  const auto e = leerConfiguracionPuerto(QStringLiteral(" 19200 , e , 7 , 2 "));
  ASSERT_TRUE(e);
  EXPECT_EQ(e->baudios, 19200);
  EXPECT_EQ(e->paridad, QSerialPort::EvenParity);
  EXPECT_EQ(e->datos, QSerialPort::Data7);
  EXPECT_EQ(e->parada, QSerialPort::TwoStop);

  EXPECT_EQ(leerConfiguracionPuerto(QString())->baudios, 9600);
  // Refused: fewer or more than four parts, a baud that is not a number or is negative, an unknown
  // parity, 9 data bits and 3 stop bits.
  for (const char* malo : {"9600", "9600,N,8", "abc,N,8,1", "9600,X,8,1", "9600,N,9,1", "9600,N,8,3", "-1,N,8,1",
                           "9600,N,8,1,0"})
    EXPECT_FALSE(leerConfiguracionPuerto(QString::fromLatin1(malo))) << malo;
}

TEST(ConfiguracionPuerto, NumeroDePuerto) {
  // A positive number is used as given. Zero, negative numbers, empty text and non-numeric text
  // all give port 1.
  const std::pair<const char*, int> casos[] = {{"1", 1}, {"2", 2}, {"0", 1}, {"", 1}, {"x", 1}, {"-3", 1}};
  for (const auto& [texto, n] : casos) EXPECT_EQ(numeroPuerto(QString::fromLatin1(texto)), n) << texto;
}

TEST(ConfiguracionPuerto, DispositivoElegidoOElDelNumeroDePuerto) {
  // The chosen device comes in from the window; the logic reads no settings.
  const QStringList listados = {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1")};
  // A chosen device wins whatever the port number. Otherwise port n is the n-th listed device
  // counting from 1, 0 counts as 1, and a number past the list gives an empty name.
  const struct {
    const char* elegido;
    int puerto;
    const char* dispositivo;
  } casos[] = {
      {"/dev/pts/7", 1, "/dev/pts/7"}, {"/dev/pts/7", 99, "/dev/pts/7"}, {"", 1, "/dev/ttyS0"},
      {"", 2, "/dev/ttyS1"},           {"", 0, "/dev/ttyS0"},            {"", 99, ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(dispositivoDePuerto(QString::fromLatin1(c.elegido), c.puerto, listados), QString::fromLatin1(c.dispositivo))
        << c.elegido << " " << c.puerto;
  // With nothing chosen and nothing listed, there is no device.
  EXPECT_EQ(dispositivoDePuerto(QString(), 1, {}), QString());
}

// The capture window's list: the chosen device is its current one, listed
// or not (then first); nothing chosen, none is.
TEST(ConfiguracionPuerto, ListaConElElegidoComoActual) {
  const QStringList listados = {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1"),
                                QStringLiteral("/dev/ttyUSB0")};
  // Nothing chosen leaves actual at -1. A chosen device missing from the list is put first.
  const struct {
    const char* nombre;
    QStringList listados;
    const char* elegido;
    QStringList dispositivos;
    int actual;
  } casos[] = {
      {"listado el primero", listados, "/dev/ttyS0", listados, 0},
      {"listado el último", listados, "/dev/ttyUSB0", listados, 2},
      {"no listado", listados, "/dev/ttyACM0", QStringList{"/dev/ttyACM0", "/dev/ttyS0", "/dev/ttyS1", "/dev/ttyUSB0"}, 0},
      {"ninguno listado", {}, "/dev/ttyACM0", QStringList{"/dev/ttyACM0"}, 0},
      {"ninguno elegido", listados, "", listados, -1},
      {"nada", {}, "", {}, -1},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const ListaDispositivos l = listaDispositivos(c.listados, QString::fromLatin1(c.elegido));
    EXPECT_EQ(l.dispositivos, c.dispositivos);
    EXPECT_EQ(l.actual, c.actual);
  }
}

TEST(ConfiguracionPuerto, DispositivoInexistenteDaError) {
  QSerialPort p;
  // Opening a device that does not exist returns an error text. So does opening with an empty
  // device name.
  const auto error = abrirPuertoSerie(p, QStringLiteral("/dev/no-existe-vindaro"), ConfiguracionSerie{});
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->startsWith(QStringLiteral("ERROR: ")));
  EXPECT_TRUE(abrirPuertoSerie(p, QString(), ConfiguracionSerie{}));
}

// Every kind of failure a serial port tells has its Spanish words.
TEST(ErrorPuertoSerie, CadaFalloEnSusPalabras) {
  const struct {
    QSerialPort::SerialPortError error;
    const char* palabras;
  } casos[] = {
      {QSerialPort::NoError, "sin error"},
      {QSerialPort::DeviceNotFoundError, "no existe el dispositivo"},
      {QSerialPort::PermissionError, "no hay permiso para usar el dispositivo o lo está usando otro programa"},
      {QSerialPort::OpenError, "ya está abierto"},
      {QSerialPort::NotOpenError, "no está abierto"},
      {QSerialPort::WriteError, "no se han podido enviar los datos"},
      {QSerialPort::ReadError, "no se han podido recibir los datos"},
      {QSerialPort::ResourceError, "el dispositivo se ha desconectado o ha dejado de estar disponible"},
      {QSerialPort::UnsupportedOperationError, "el dispositivo no admite esa configuración o esa operación"},
      {QSerialPort::TimeoutError, "se ha agotado el tiempo de espera"},
      {QSerialPort::UnknownError, "error desconocido del puerto serie"},
  };
  for (const auto& c : casos) EXPECT_EQ(palabrasPuertoSerie(c.error), QString::fromUtf8(c.palabras)) << c.palabras;
}

// A device that is not there, and one this account may not open (a
// pseudo-terminal at mode 000), opened for real: the device and why in
// Spanish, and nothing of the port's own English words.
TEST(ErrorPuertoSerie, AbrirDiceLaCausa) {
  // Opens a pseudo-terminal master, then grants and unlocks its slave so the slave's path exists.
  // With its permissions cleared, opening that path must fail for lack of permission rather than
  // for a missing device.
  const int maestro = ::posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(maestro, 0);
  ASSERT_EQ(::grantpt(maestro), 0);
  ASSERT_EQ(::unlockpt(maestro), 0);
  const QString cerrado = QString::fromLocal8Bit(::ptsname(maestro));
  ASSERT_TRUE(QFile::setPermissions(cerrado, {}));
  const struct {
    QString dispositivo, esperado;
  } casos[] = {
      {"/dev/ttyNOEXISTE",
       "ERROR: No se puede abrir el puerto serie /dev/ttyNOEXISTE: no existe el dispositivo."},
      {cerrado, "ERROR: No se puede abrir el puerto serie " + cerrado +
                    ": no hay permiso para usar el dispositivo o lo está usando otro programa."},
  };
  {
    // Root passes over permissions: held to them as any user.
    const fixtures::ConPermisosDeUsuario comoUsuario;
    // The test stops unless switching to user permissions succeeded, since root would open the
    // mode-000 device anyway.
    ASSERT_TRUE(comoUsuario.hecho());
    for (const auto& c : casos) {
      QSerialPort p;
      // value_or turns an unexpected successful open into a text that cannot match the expected
      // error.
      EXPECT_EQ(abrirPuertoSerie(p, c.dispositivo, ConfiguracionSerie{}).value_or("abierto"), c.esperado);
      // A failed open must leave the port closed.
      EXPECT_FALSE(p.isOpen());
    }
  }
  ::close(maestro);
}

}  // namespace
}  // namespace vindaro
