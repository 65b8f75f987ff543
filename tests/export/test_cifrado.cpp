// The attachment cipher: RC4 under the MD5 of a pass phrase, against
// vectors computed apart (a plain RC4 over Python's MD5); the hashes of
// "abc" as their standards publish them; hexadecimal text, random data,
// the spare last element of arrays, and a provider that cannot be loaded.

#include "export/CifradoAnexos.h"

#include <QRegularExpression>
#include <gtest/gtest.h>
#include <openssl/provider.h>
#include <vector>

using namespace vindaro;
using namespace vindaro::exportacion;

namespace {

// An exchange package's first bytes: "PK\3\4export".
const QByteArray kClaro = QByteArray::fromHex("504b03046578706f72746172");

// Appends the one zero byte that the cipher's arrays carry as their last element, so inputs and
// expected outputs in these tests are built and compared with that spare element included.
QByteArray conSobrante(const QByteArray& b) { return b + QByteArray(1, '\0'); }

// Collects each message the class reports through its notifier, so a test can check their count,
// type, title and text; an empty list means nothing was reported.
struct Buzon {
  std::vector<Mensaje> mensajes;
  clsCryptoAPI::Avisador avisador() {
    // The lambda captures this, so the Buzon must outlive the object it is handed to; each test
    // declares it first for that reason.
    return [this](const Mensaje& m) { mensajes.push_back(m); };
  }
};

// The phrase must be set before Encrypt; the input gets its spare element here, so callers pass
// plain bytes and compare against an output that still ends in the zero.
QByteArray cifrar(clsCryptoAPI& c, const QByteArray& arrayFrase, const QByteArray& datos) {
  c.setPassword(arrayFrase);
  c.setInputData(conSobrante(datos));
  c.Encrypt();
  return c.OutputData();
}

// Each phrase's MD5 and cipher text are checked against the vectors, then the same object and
// phrase are used again to show nothing carries over between calls, and decryption must restore
// the plain bytes.
TEST(Cifrado, CadaFraseDaSuCifradoYElDescifradoDevuelveLoClaro) {
  struct Caso {
    const char* nombre;
    QString frase;          // hashed as Windows-1252 bytes
    QByteArray arrayFrase;  // as the mail control passes it
    bool anadirFraseDefecto;
    const char* md5;
    const char* cifrado;
  };
  Buzon buzon;
  clsCryptoAPI c(buzon.avisador());
  const Caso casos[] = {
      {"clave", "clave", c.StringToByteArray("clave"), false, "fbc71ce36cc20790f2eeed2197898e71",
       "80c1689d20099cb7f083358b"},
      {"eñe, un byte 0xF1", QStringLiteral("contraseña"), c.StringToByteArray(QStringLiteral("contraseña")), false,
       "484ac397cb407ab7aad776f0663f8c85", "35098eb65490c1d41eba5e35"},
      {"euro, un byte 0x80", QStringLiteral("€"), c.StringToByteArray(QStringLiteral("€")), false,
       "8d39dd7eef115ea6975446ef4082951f", "6083f6d9a6f8829c5fc02b1f"},
      // A single zero element takes the default phrase, whose MD5 is the
      // hash of "" with the phrase appended.
      {"un solo elemento cero", "", QByteArray(1, '\0'), true, "3bc2492eab411ffa4800aa8657c3f736",
       "45fa59c1d202a9ba3e0331a7"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    // Type 2 is MD5 (see ResumenesDeAbc) and hex output is uppercase, hence toUpper on the
    // lowercase vector.
    EXPECT_EQ(c.CreateHash(k.frase, 2, true, k.anadirFraseDefecto, false), QByteArray(k.md5).toUpper());
    const QByteArray salida = cifrar(c, k.arrayFrase, kClaro);
    EXPECT_EQ(salida, conSobrante(QByteArray::fromHex(k.cifrado)));
    // A second Encrypt with the same object must give identical bytes, so no keystream position or
    // key state may survive the first call.
    EXPECT_EQ(cifrar(c, k.arrayFrase, kClaro), salida) << "dos cifrados iguales";
    // Decrypt takes the cipher text with its spare element still on and hands back the plain bytes
    // with a spare element of their own.
    c.setInputData(salida);
    c.Decrypt();
    EXPECT_EQ(c.OutputData(), conSobrante(kClaro));
  }
  EXPECT_TRUE(buzon.mensajes.empty());
}

TEST(Cifrado, LosArraysLlevanUnElementoSobranteAlFinal) {
  clsCryptoAPI c;
  // "A" and the spare element: the key is MD5("A"), not MD5("A\0").
  EXPECT_EQ(cifrar(c, QByteArray("A\0", 2), kClaro), conSobrante(QByteArray::fromHex("e1c7079d1f63e7dae8dfd3f6")));
  // Each character becomes one byte (ñ as 0xF1) with the zero appended; an empty string gives the
  // zero alone, and ByteArrayToString drops that last element.
  EXPECT_EQ(c.StringToByteArray(QStringLiteral("Año")), QByteArray("A\xf1o\0", 4));
  EXPECT_EQ(c.StringToByteArray(""), QByteArray(1, '\0'));
  EXPECT_EQ(c.ByteArrayToString(QByteArray("xyz\0", 4)), QByteArray("xyz"));

  // No input: the output is the spare element alone, both ways.
  EXPECT_EQ(cifrar(c, QByteArray("A\0", 2), QByteArray()), QByteArray(1, '\0'));
  // Decrypting the spare element alone also gives the spare element alone: the zero is never run
  // through the key stream.
  c.setInputData(QByteArray(1, '\0'));
  c.Decrypt();
  EXPECT_EQ(c.OutputData(), QByteArray(1, '\0'));
}

// Types 0 to 3 select MD2, MD4, MD5 and SHA-1; types 4 and -1 give an empty result and, per the
// check below, report no message.
TEST(Cifrado, ResumenesDeAbc) {
  struct Caso {
    const char* nombre;
    int tipo;
    bool hex, anadirFrase, mayusculasSensibles;
    QByteArray esperado;
  };
  const Caso casos[] = {
      {"MD2", 0, true, false, false, "DA853B0D3F88D99B30283A69E6DED6BB"},
      {"MD4", 1, true, false, false, "A448017AAF21D8525FC10AE87AA6729D"},
      {"MD5", 2, true, false, false, "900150983CD24FB0D6963F7D28E17F72"},
      {"SHA-1", 3, true, false, false, "A9993E364706816ABA3E25717850C26C9CD0D89D"},
      {"MD5 con la frase", 2, true, true, false, "D6BFE82878141A50F3EDDEBEB67D3516"},
      {"sensible a mayúsculas: igual", 2, true, false, true, "900150983CD24FB0D6963F7D28E17F72"},
      {"sin hex: los 16 bytes", 2, false, false, false, QByteArray::fromHex("900150983CD24FB0D6963F7D28E17F72")},
      {"tipo 4", 4, true, false, false, QByteArray()},
      {"tipo -1", -1, true, false, false, QByteArray()},
  };
  Buzon buzon;
  clsCryptoAPI c(buzon.avisador());
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    EXPECT_EQ(c.CreateHash("abc", k.tipo, k.hex, k.anadirFrase, k.mayusculasSensibles), k.esperado);
  }
  EXPECT_TRUE(buzon.mensajes.empty());
}

TEST(Cifrado, TextoHexadecimal) {
  Buzon buzon;
  clsCryptoAPI c(buzon.avisador());
  // Two uppercase, zero-padded digits per byte, with the same result whichever value the flag has
  // for these inputs.
  EXPECT_EQ(c.ConvertStringToHex(QByteArray(1, '\n'), true), "0A");
  EXPECT_EQ(c.ConvertStringToHex(QByteArray(1, '\n'), false), "0A");
  EXPECT_EQ(c.ConvertStringToHex(QByteArray("\x00\xff", 2), false), "00FF");

  struct Caso {
    const char* nombre;
    QString hex;
    QByteArray esperado;
    bool corrupto;
  };
  const Caso casos[] = {
      {"minúsculas y mayúsculas", "0a0Bff", QByteArray("\x0a\x0b\xff"), false},
      {"vacío", "", QByteArray(), false},
      {"longitud impar", "0A1", QByteArray(), true},
      {"par no hexadecimal", "0A1G", QByteArray(), true},
      {"signo en el par", "+1", QByteArray(), true},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    // Cleared per case so the count below belongs to that case alone; each corrupt input yields
    // empty output and exactly one critical message.
    buzon.mensajes.clear();
    EXPECT_EQ(c.ConvertStringFromHex(k.hex), k.esperado);
    if (k.corrupto) {
      ASSERT_EQ(buzon.mensajes.size(), 1u);
      EXPECT_EQ(buzon.mensajes[0].tipo, TipoMensaje::Critico);
      EXPECT_EQ(buzon.mensajes[0].titulo, "Data corrupted");
      EXPECT_EQ(buzon.mensajes[0].texto, "Data string is corrupted.  Cannot be Decrypted.");
    } else {
      EXPECT_TRUE(buzon.mensajes.empty());
    }
  }
}

TEST(Cifrado, DatosAlAzar) {
  clsCryptoAPI c;
  // With both flags set, 16 uppercase hex characters; hex without the last flag gives 32 (two
  // digits for each of 16 bytes), and no hex gives 16 raw bytes.
  const QByteArray a = c.CreateRandom(16, true, true), b = c.CreateRandom(16, true, true);
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{16}$").match(QString::fromLatin1(a)).hasMatch()) << a.constData();
  // Two draws must differ; equal values would mean the generator repeats itself.
  EXPECT_NE(a, b);
  EXPECT_EQ(c.CreateRandom(16, true, false).size(), 32);
  EXPECT_EQ(c.CreateRandom(16, false, false).size(), 16);
  EXPECT_EQ(c.CreateSaltData(8).size(), 8);
  EXPECT_EQ(c.CreateSaltData(1).size(), 1);
  // Zero and negative counts both give an empty result rather than failing.
  for (long n : {0L, -1L}) {
    SCOPED_TRACE(n);
    EXPECT_TRUE(c.CreateSaltData(n).isEmpty());
    EXPECT_TRUE(c.CreateRandom(n, true, true).isEmpty());
  }
}

TEST(Cifrado, ElConjuntoDeProveedoresDelProgramaQuedaComoEstaba) {
  // Precondition: were the legacy provider already loaded, the check after the hash could not tell
  // whether the class loaded it.
  ASSERT_FALSE(OSSL_PROVIDER_available(nullptr, "legacy"));
  clsCryptoAPI c;
  // MD4 (type 1) must still come out, yet the default context's provider set is left as it was.
  EXPECT_EQ(c.CreateHash("abc", 1, true, false, false), "A448017AAF21D8525FC10AE87AA6729D");
  EXPECT_FALSE(OSSL_PROVIDER_available(nullptr, "legacy"));
}

// The switch is static, so TearDown clears it even when a test fails, and later tests get a
// working provider.
class SinProveedor : public ::testing::Test {
 protected:
  void SetUp() override { clsCryptoAPI::fijarProveedorInexistente(true); }
  void TearDown() override { clsCryptoAPI::fijarProveedorInexistente(false); }
};

// Construction reports once, as a simple message; each later Encrypt or Decrypt gives one warning
// naming the hash creation, while CreateHash, CreateRandom and CreateSaltData just return empty
// without any message.
TEST_F(SinProveedor, LaCajaDeAdquisicionUnaVezYCadaLlamadaFalla) {
  Buzon buzon;
  clsCryptoAPI c(buzon.avisador());
  ASSERT_EQ(buzon.mensajes.size(), 1u);
  EXPECT_EQ(buzon.mensajes[0].tipo, TipoMensaje::Simple);
  EXPECT_EQ(buzon.mensajes[0].titulo, "Cannot access CryptoAPI");
  EXPECT_TRUE(QRegularExpression("^Error creating DEFAULT key container - \\d+$").match(buzon.mensajes[0].texto).hasMatch())
      << buzon.mensajes[0].texto.toStdString();

  const QRegularExpression crearHash("^Error: \\d+ during CryptCreateHash!$");
  buzon.mensajes.clear();
  // Encrypt returns no bytes at all, not even the spare element that Decrypt still returns below.
  EXPECT_EQ(cifrar(c, QByteArray("clave\0", 6), kClaro), QByteArray()) << "ningún elemento";
  ASSERT_EQ(buzon.mensajes.size(), 1u);
  EXPECT_EQ(buzon.mensajes[0].tipo, TipoMensaje::Aviso);
  EXPECT_EQ(buzon.mensajes[0].titulo, "Encryption Errors");
  EXPECT_TRUE(crearHash.match(buzon.mensajes[0].texto).hasMatch()) << buzon.mensajes[0].texto.toStdString();

  buzon.mensajes.clear();
  c.setInputData(conSobrante(kClaro));
  c.Decrypt();
  EXPECT_EQ(c.OutputData(), QByteArray(1, '\0'));
  ASSERT_EQ(buzon.mensajes.size(), 1u);
  EXPECT_EQ(buzon.mensajes[0].tipo, TipoMensaje::Aviso);
  EXPECT_EQ(buzon.mensajes[0].titulo, "Decryption Errors");
  EXPECT_TRUE(crearHash.match(buzon.mensajes[0].texto).hasMatch()) << buzon.mensajes[0].texto.toStdString();

  buzon.mensajes.clear();
  for (int tipo = 0; tipo <= 3; ++tipo) EXPECT_TRUE(c.CreateHash("abc", tipo, true, false, false).isEmpty()) << tipo;
  EXPECT_TRUE(c.CreateRandom(16, true, true).isEmpty());
  EXPECT_TRUE(c.CreateSaltData(8).isEmpty());
  EXPECT_TRUE(buzon.mensajes.empty()) << "la caja de adquisición, una sola vez";
}

}  // namespace
