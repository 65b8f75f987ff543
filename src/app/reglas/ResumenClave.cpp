/*
 * Hashes secrets with PBKDF2-HMAC-SHA256 from OpenSSL and checks typed texts against the stored
 * form. resumirClave draws a 16-byte random salt, derives a 32-byte hash and joins the method, the
 * rounds, the salt and the hash with "$". coincideResumen splits such a text and refuses any part
 * out of shape before it does any slow work. It then derives again with the stored salt and rounds
 * and compares the bytes in constant time. A failing OpenSSL call becomes an ErrorBD when making a
 * hash and no match when checking one.
 */
#include "app/reglas/ResumenClave.h"

#include "app/datos/Datos.h"

#include <QByteArray>
#include <QStringList>
#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace vindaro {

namespace {

const QString kMetodo = QStringLiteral("pbkdf2-sha256");
constexpr int kBytesSal = 16;
constexpr int kBytesResumen = 32;
// 32 symbols, so that five random bits pick one without bias.
constexpr char kAlfabetoCodigo[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
constexpr int kLongitudCodigo = 12;

// An empty result stands for an OpenSSL failure; a real hash is always kBytesResumen bytes, so
// callers can test isEmpty.
QByteArray derivar(const QByteArray& clave, const QByteArray& sal, int iteraciones) {
  QByteArray salida(kBytesResumen, '\0');
  if (PKCS5_PBKDF2_HMAC(clave.constData(), int(clave.size()), reinterpret_cast<const unsigned char*>(sal.constData()),
                        int(sal.size()), iteraciones, EVP_sha256(), kBytesResumen,
                        reinterpret_cast<unsigned char*>(salida.data())) != 1)
    return {};
  return salida;
}

// Strict base64: anything else than its alphabet and padding is refused.
bool leerBase64(const QString& texto, QByteArray& salida) {
  // AbortOnBase64DecodingErrors makes one stray character refuse the whole part instead of being
  // skipped; characters outside Latin-1 turn into ones that are not base64 either.
  const auto r = QByteArray::fromBase64Encoding(texto.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!r) return false;
  salida = *r;
  return true;
}

bool igualesBytes(const QByteArray& a, const QByteArray& b) {
  // CRYPTO_memcmp needs equal lengths, so the sizes are compared first; the length of a hash is
  // not secret.
  return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

}  // namespace

QString resumirClave(const QString& clave, int iteraciones) {
  if (iteraciones < 1 || iteraciones > kIteracionesMaximas)
    throw ErrorBD(QStringLiteral("Número de iteraciones no válido para la clave: %1.").arg(iteraciones));
  QByteArray sal(kBytesSal, '\0');
  if (RAND_bytes(reinterpret_cast<unsigned char*>(sal.data()), kBytesSal) != 1)
    throw ErrorBD(QStringLiteral("No se ha podido generar la sal de la clave."));
  const QByteArray resumen = derivar(clave.toUtf8(), sal, iteraciones);
  if (resumen.isEmpty()) throw ErrorBD(QStringLiteral("No se ha podido calcular el resumen de la clave."));
  // For example "pbkdf2-sha256$200000$" followed by 24 base64 characters for the 16-byte salt, a
  // "$", and 44 for the 32-byte hash.
  return QStringList{kMetodo, QString::number(iteraciones), QString::fromLatin1(sal.toBase64()),
                     QString::fromLatin1(resumen.toBase64())}
      .join(QLatin1Char('$'));
}

bool esResumenClave(const QString& guardada) { return guardada.startsWith(kMetodo + QLatin1Char('$')); }

bool coincideResumen(const QString& tecleada, const QString& resumen) {
  const QStringList partes = resumen.split(QLatin1Char('$'));
  if (partes.size() != 4 || partes[0] != kMetodo) return false;
  const QString& textoIteraciones = partes[1];
  // Digits only, no sign, no blank, no leading zero: one spelling per value.
  if (textoIteraciones.isEmpty() || textoIteraciones.size() > 7 || textoIteraciones.startsWith(QLatin1Char('0')))
    return false;
  for (const QChar c : textoIteraciones)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  // With at most seven digits the value fits an int, up to 9999999; the range check below then
  // limits it to kIteracionesMaximas.
  const int iteraciones = textoIteraciones.toInt();
  if (iteraciones < 1 || iteraciones > kIteracionesMaximas) return false;
  QByteArray sal, esperado;
  if (!leerBase64(partes[2], sal) || !leerBase64(partes[3], esperado)) return false;
  // Salts from 8 to 64 bytes are accepted, so a stored salt of a size other than this file's 16
  // still verifies; the hash must be exactly 32 bytes.
  if (sal.size() < 8 || sal.size() > 64 || esperado.size() != kBytesResumen) return false;
  const QByteArray calculado = derivar(tecleada.toUtf8(), sal, iteraciones);
  return !calculado.isEmpty() && igualesBytes(calculado, esperado);
}

bool igualesTiempoConstante(const QString& a, const QString& b) {
  // Both sides hashed to one size first, so neither the length nor the
  // first difference shows in the time taken.
  const auto resumen = [](const QString& t) {
    const QByteArray bytes = t.toUtf8();
    QByteArray r(EVP_MAX_MD_SIZE, '\0');
    unsigned int n = 0;
    if (EVP_Digest(bytes.constData(), size_t(bytes.size()), reinterpret_cast<unsigned char*>(r.data()), &n, EVP_sha256(),
                   nullptr) != 1)
      return QByteArray();
    r.resize(int(n));
    return r;
  };
  const QByteArray ra = resumen(a), rb = resumen(b);
  // When a digest cannot be made, the plain comparison still gives the right answer.
  if (ra.isEmpty() || rb.isEmpty()) return a == b;
  // The plain comparison runs only once the digests match, so the answer is exact and not just
  // digest equality.
  return igualesBytes(ra, rb) && a == b;
}

QString nuevoCodigoProgramador() {
  unsigned char azar[kLongitudCodigo];
  if (RAND_bytes(azar, kLongitudCodigo) != 1)
    throw ErrorBD(QStringLiteral("No se ha podido generar el código de programador."));
  QString codigo;
  codigo.reserve(kLongitudCodigo);
  // b & 31 keeps the low five bits, an index from 0 to 31 into the 32 symbols: 37 gives 5, 'F',
  // and 255 gives 31, '9'; twelve symbols carry 60 bits.
  for (unsigned char b : azar) codigo += QLatin1Char(kAlfabetoCodigo[b & 31]);
  return codigo;
}

}  // namespace vindaro
