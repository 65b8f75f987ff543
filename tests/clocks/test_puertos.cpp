// Serial settings of the terminals and the device kept for each one.

#include "clocks/Puertos.h"
#include "fixtures/Fixtures.h"

#include <QStandardPaths>
#include <gtest/gtest.h>

namespace vindaro {
namespace {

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
  for (const char* malo : {"9600", "9600,N,8", "abc,N,8,1", "9600,X,8,1", "9600,N,9,1", "9600,N,8,3", "-1,N,8,1",
                           "9600,N,8,1,0"})
    EXPECT_FALSE(leerConfiguracionPuerto(QString::fromLatin1(malo))) << malo;
}

TEST(ConfiguracionPuerto, NumeroDePuerto) {
  const std::pair<const char*, int> casos[] = {{"1", 1}, {"2", 2}, {"0", 1}, {"", 1}, {"x", 1}, {"-3", 1}};
  for (const auto& [texto, n] : casos) EXPECT_EQ(numeroPuerto(QString::fromLatin1(texto)), n) << texto;
}

TEST(ConfiguracionPuerto, DispositivoElegidoOElDelNumeroDePuerto) {
  // The chosen device comes in from the window; the logic reads no settings.
  const QStringList listados = {QStringLiteral("/dev/ttyS0"), QStringLiteral("/dev/ttyS1")};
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
  EXPECT_EQ(dispositivoDePuerto(QString(), 1, {}), QString());
}

TEST(ConfiguracionPuerto, DispositivoInexistenteDaError) {
  QSerialPort p;
  const auto error = abrirPuertoSerie(p, QStringLiteral("/dev/no-existe-vindaro"), ConfiguracionSerie{});
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->startsWith(QStringLiteral("ERROR: ")));
  EXPECT_TRUE(abrirPuertoSerie(p, QString(), ConfiguracionSerie{}));
}

}  // namespace
}  // namespace vindaro
