/*
 * Provides the attachment cipher, hashes, hexadecimal conversion and random data on top of
 * libcrypto, with MD2 from Nettle. Each instance loads the legacy and default providers into its
 * own library context, and the cipher, hash and random calls first check that both loaded. Callers
 * set the input and pass phrase, call Encrypt or Decrypt, and read OutputData. Estado::clave turns
 * the pass phrase into an RC4 context through its MD5 digest. Failures become boxes sent to the
 * sink, and Estado keeps libcrypto's last error code for their text.
 */
#include "export/CifradoAnexos.h"

#include "app/comun/Windows1252.h"

#include <nettle/md2.h>
#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/provider.h>
#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>

namespace vindaro::exportacion {

const QByteArray clsCryptoAPI::kFraseDefecto = QByteArrayLiteral("Pv7mQz2RtLx9wHn4bYc8");

namespace {

// Read once in each constructor; an instance keeps whatever providers it loaded even if the switch
// changes later.
std::atomic<bool> gProveedorInexistente{false};

const QString kCrLfCifrado = QStringLiteral("\r\n");

// Deleters let every libcrypto object be freed on each early return in clave and CreateHash.
struct LiberarMdOssl {
  void operator()(EVP_MD* p) const { EVP_MD_free(p); }
};
struct LiberarCtxMdOssl {
  void operator()(EVP_MD_CTX* p) const { EVP_MD_CTX_free(p); }
};
struct LiberarCifradoOssl {
  void operator()(EVP_CIPHER* p) const { EVP_CIPHER_free(p); }
};
struct LiberarCtxCifradoOssl {
  void operator()(EVP_CIPHER_CTX* p) const { EVP_CIPHER_CTX_free(p); }
};
using MdOssl = std::unique_ptr<EVP_MD, LiberarMdOssl>;
using CtxMdOssl = std::unique_ptr<EVP_MD_CTX, LiberarCtxMdOssl>;
using CifradoOssl = std::unique_ptr<EVP_CIPHER, LiberarCifradoOssl>;
using CtxCifradoOssl = std::unique_ptr<EVP_CIPHER_CTX, LiberarCtxCifradoOssl>;

// The bytes of a spare-element array: all but the last.
QByteArray sinSobrante(const QByteArray& a) { return a.isEmpty() ? QByteArray() : a.chopped(1); }
// An empty array becomes the single element 0.
QByteArray conSobrante(QByteArray a) {
  a.append('\0');
  return a;
}

// Runs the key stream over `n` bytes in place, in pieces libcrypto's int
// lengths can take; the bytes it processed.
qsizetype cifrarEnSitio(EVP_CIPHER_CTX* c, unsigned char* datos, qsizetype n) {
  // Pieces of 2^24 bytes stay well below int's limit; 40 MiB runs as 16, 16 and 8 MiB. A failed
  // call, or one that returns no bytes, stops the loop, so the result falls short of n.
  constexpr qsizetype kTrozo = qsizetype(1) << 24;
  qsizetype hecho = 0;
  while (hecho < n) {
    int largo = 0;
    const int trozo = int(std::min(kTrozo, n - hecho));
    if (EVP_CipherUpdate(c, datos + hecho, &largo, datos + hecho, trozo) != 1 || largo <= 0) break;
    hecho += largo;
  }
  return hecho;
}

}  // namespace

struct clsCryptoAPI::Estado {
  Avisador avisar;
  OSSL_LIB_CTX* contexto = nullptr;
  OSSL_PROVIDER* legado = nullptr;
  OSSL_PROVIDER* defecto = nullptr;
  bool disponible = false;  // both providers loaded
  // The last failure code libcrypto gave, kept as the system keeps its
  // last error: a call that needs no library still reports it.
  unsigned long ultimoError = 0;
  // Pass phrase bytes without the spare element; entrada is also stored stripped, while salida
  // carries the spare element once it is set.
  QByteArray password;
  QByteArray entrada;
  QByteArray salida;

  void aviso(TipoMensaje tipo, const QString& titulo, const QString& texto) const {
    // Without a sink the box is dropped.
    if (avisar) avisar(Mensaje{tipo, titulo, texto});
  }
  // Takes libcrypto's last failure code and empties its queue.
  void anotarError() {
    // ERR_peek_last_error reads the newest code without removing it; clearing the queue afterwards
    // keeps later failures from reporting a stale code.
    if (const unsigned long e = ERR_peek_last_error(); e != 0) ultimoError = e;
    ERR_clear_error();
  }
  QString codigo() const { return QString::number(ultimoError); }

  // The hash object and the RC4 key of the pass phrase (the whole MD5
  // digest); the failure's box under `titulo` and nothing when one of the
  // steps fails. `derivarSinIcono`: the key's failure box has no icon and
  // the program's title.
  CtxCifradoOssl clave(bool cifrar, const QString& titulo, bool derivarSinIcono) {
    // Records the error, sends "Error: <code> during <step>!" and returns an empty context, so a
    // caller only has to test the result.
    const auto fallo = [&](const QString& paso, TipoMensaje tipo, const QString& tituloCaja) {
      anotarError();
      aviso(tipo, tituloCaja, QStringLiteral("Error: ") + codigo() + QStringLiteral(" during ") + paso + u'!');
      return CtxCifradoOssl();
    };
    // Without providers the first step's label is reported, with whatever code the constructor
    // recorded.
    if (!disponible) return fallo(QStringLiteral("CryptCreateHash"), TipoMensaje::Aviso, titulo);
    MdOssl md5(EVP_MD_fetch(contexto, "MD5", nullptr));
    CtxMdOssl hash(EVP_MD_CTX_new());
    if (!md5 || !hash || EVP_DigestInit_ex2(hash.get(), md5.get(), nullptr) != 1)
      return fallo(QStringLiteral("CryptCreateHash"), TipoMensaje::Aviso, titulo);
    if (EVP_DigestUpdate(hash.get(), password.constData(), size_t(password.size())) != 1)
      return fallo(QStringLiteral("CryptHashData"), TipoMensaje::Aviso, titulo);
    // Decrypt asks for a derivation box of type Simple with an empty title; Encrypt gets Aviso
    // under its own title.
    const TipoMensaje tipoDerivar = derivarSinIcono ? TipoMensaje::Simple : TipoMensaje::Aviso;
    const QString tituloDerivar = derivarSinIcono ? QString() : titulo;
    unsigned char digesto[EVP_MAX_MD_SIZE];
    unsigned int largo = 0;
    CifradoOssl rc4(EVP_CIPHER_fetch(contexto, "RC4", nullptr));
    CtxCifradoOssl c(EVP_CIPHER_CTX_new());
    // The whole 16-byte MD5 digest is the RC4 key, with no IV; a digest of any other length is
    // treated as a derivation failure.
    if (EVP_DigestFinal_ex(hash.get(), digesto, &largo) != 1 || largo != 16 || !rc4 || !c ||
        EVP_CipherInit_ex2(c.get(), rc4.get(), digesto, nullptr, cifrar ? 1 : 0, nullptr) != 1)
      return fallo(QStringLiteral("CryptDeriveKey"), tipoDerivar, tituloDerivar);
    return c;
  }
};

clsCryptoAPI::clsCryptoAPI(Avisador avisar) : estado_(new Estado) {
  Estado& e = *estado_;
  e.avisar = std::move(avisar);
  // Emptying the queue first makes any code recorded below come from this construction.
  ERR_clear_error();
  e.contexto = OSSL_LIB_CTX_new();
  if (e.contexto) {
    const bool falla = gProveedorInexistente.load();
    // With the test switch set, the provider name cannot be found, so legado stays null and
    // disponible false.
    e.legado = OSSL_PROVIDER_load(e.contexto, falla ? "vindaro-proveedor-inexistente" : "legacy");
    // The default provider is loaded only when legacy succeeds, and both go into this instance's
    // context, not the program's default one.
    if (e.legado) e.defecto = OSSL_PROVIDER_load(e.contexto, "default");
  }
  e.disponible = e.legado && e.defecto;
  if (!e.disponible) {
    e.anotarError();
    e.aviso(TipoMensaje::Simple, QStringLiteral("Cannot access CryptoAPI"),
            QStringLiteral("Error creating DEFAULT key container - ") + e.codigo());
  }
}

// Providers are unloaded in reverse order, before the context they were loaded into is freed.
clsCryptoAPI::~clsCryptoAPI() {
  if (estado_->defecto) OSSL_PROVIDER_unload(estado_->defecto);
  if (estado_->legado) OSSL_PROVIDER_unload(estado_->legado);
  if (estado_->contexto) OSSL_LIB_CTX_free(estado_->contexto);
  delete estado_;
}

void clsCryptoAPI::fijarProveedorInexistente(bool inexistente) { gProveedorInexistente = inexistente; }

void clsCryptoAPI::setInputData(const QByteArray& arInData) { estado_->entrada = sinSobrante(arInData); }
QByteArray clsCryptoAPI::OutputData() const { return estado_->salida; }

void clsCryptoAPI::setPassword(const QByteArray& arPWord) {
  // An empty array becomes an empty pass phrase, because sinSobrante of nothing is nothing.
  estado_->password = arPWord.size() == 1 && arPWord.at(0) == '\0' ? kFraseDefecto : sinSobrante(arPWord);
}

QByteArray clsCryptoAPI::ByteArrayToString(const QByteArray& arByte) const { return sinSobrante(arByte); }
// Windows-1252 bytes followed by a spare zero element.
QByteArray clsCryptoAPI::StringToByteArray(const QString& varInput) const { return conSobrante(aWindows1252(varInput)); }

QByteArray clsCryptoAPI::ConvertStringFromHex(const QString& strHex) const {
  const auto corrupto = [this] {
    estado_->aviso(TipoMensaje::Critico, QStringLiteral("Data corrupted"),
                   QStringLiteral("Data string is corrupted.  Cannot be Decrypted."));
    return QByteArray();
  };
  // "4A1" is rejected for its odd length before any pair is read; "4G" fails at the G.
  if (strHex.size() % 2 != 0) return corrupto();
  QByteArray r;
  r.reserve(strHex.size() / 2);
  for (qsizetype i = 0; i < strHex.size(); i += 2) {
    const auto digito = [](QChar c) {
      const char16_t u = c.unicode();
      if (u >= '0' && u <= '9') return int(u - '0');
      if (u >= 'a' && u <= 'f') return int(u - 'a' + 10);
      if (u >= 'A' && u <= 'F') return int(u - 'A' + 10);
      return -1;
    };
    const int alto = digito(strHex.at(i)), bajo = digito(strHex.at(i + 1));
    if (alto < 0 || bajo < 0) return corrupto();
    // "4A" gives 4*16+10 = 74.
    r.append(char(alto * 16 + bajo));
  }
  return r;
}

QString clsCryptoAPI::ConvertStringToHex(const QByteArray& strInput, bool) const {
  // The digits are upper case whichever way the flag is set.
  return QString::fromLatin1(strInput.toHex().toUpper());
}

QByteArray clsCryptoAPI::CreateHash(const QString& strInText, int intHashType, bool blnConvertToHex,
                                    bool blnAppendPasskey, bool blnCaseSensitive) {
  // An instance without providers returns empty for MD2 as well, although Nettle needs no
  // provider.
  if (intHashType < 0 || intHashType > 3 || !estado_->disponible) return {};
  QByteArray texto = aWindows1252(strInText);
  // The default phrase is appended as raw bytes after the converted text.
  if (blnAppendPasskey) texto += kFraseDefecto;
  QByteArray digesto;
  if (intHashType == 0) {
    md2_ctx ctx;
    md2_init(&ctx);
    md2_update(&ctx, size_t(texto.size()), reinterpret_cast<const uint8_t*>(texto.constData()));
    digesto.resize(MD2_DIGEST_SIZE);
    md2_digest(&ctx, MD2_DIGEST_SIZE, reinterpret_cast<uint8_t*>(digesto.data()));
  } else {
    // Index 0 is unused because MD2 goes through Nettle; MD4 needs the legacy provider.
    static const char* const kNombres[] = {nullptr, "MD4", "MD5", "SHA1"};
    MdOssl md(EVP_MD_fetch(estado_->contexto, kNombres[intHashType], nullptr));
    unsigned char valor[EVP_MAX_MD_SIZE];
    unsigned int largo = 0;
    if (!md || EVP_Digest(texto.constData(), size_t(texto.size()), valor, &largo, md.get(), nullptr) != 1) {
      estado_->anotarError();
      return {};
    }
    digesto = QByteArray(reinterpret_cast<const char*>(valor), int(largo));
  }
  if (!blnConvertToHex) return digesto;
  // blnCaseSensitive only feeds a flag ConvertStringToHex ignores, so the digits are always upper
  // case.
  return ConvertStringToHex(digesto, !blnCaseSensitive).toLatin1();
}

QByteArray clsCryptoAPI::CreateRandom(long lngDataLength, bool blnConvertToHex, bool blnRetExactLength) {
  QByteArray datos = CreateSaltData(lngDataLength);
  if (datos.isEmpty() || !blnConvertToHex) return datos;
  QByteArray hex = ConvertStringToHex(datos, true).toLatin1();
  // Hex text doubles the length: 8 random bytes give 16 digits, cut back to the first 8 when an
  // exact length is asked for.
  if (blnRetExactLength) hex.truncate(lngDataLength);
  return hex;
}

QByteArray clsCryptoAPI::CreateSaltData(long lngReturnLength) {
  if (lngReturnLength <= 0 || !estado_->disponible) return {};
  QByteArray datos;
  try {
    // A failed allocation that throws becomes an empty result instead of propagating.
    datos.resize(lngReturnLength);
  } catch (const std::exception&) {
    return {};
  }
  if (RAND_bytes_ex(estado_->contexto, reinterpret_cast<unsigned char*>(datos.data()), size_t(datos.size()), 0) != 1) {
    estado_->anotarError();
    return {};
  }
  return datos;
}

void clsCryptoAPI::Encrypt() {
  Estado& e = *estado_;
  const QString titulo = QStringLiteral("Encryption Errors");
  try {
    // Clearing first means a key failure leaves no element at all, while a short encipherment
    // leaves only the spare element.
    e.salida.clear();
    CtxCifradoOssl clave = e.clave(true, titulo, false);
    if (!clave) return;
    const qsizetype n = e.entrada.size();
    // The input followed by as many blanks: room the call may use.
    QByteArray buffer = e.entrada + QByteArray(n, ' ');
    auto* datos = reinterpret_cast<unsigned char*>(buffer.data());
    // Only the n input bytes are enciphered; the trailing blanks are never touched.
    qsizetype largo = cifrarEnSitio(clave.get(), datos, n);
    if (largo != n) {
      e.anotarError();
      e.aviso(TipoMensaje::Aviso, titulo,
              QStringLiteral("Bytes required:") + QString::number(2 * n) + kCrLfCifrado + kCrLfCifrado + QStringLiteral("Error: ") +
                  e.codigo() + QStringLiteral(" during CryptEncrypt!"));
      largo = 0;
    }
    e.salida = conSobrante(buffer.left(largo));
  } catch (const std::exception& x) {
    e.aviso(TipoMensaje::Critico, QStringLiteral("Encryption Error"),
            QStringLiteral("Error: 0  ") + QString::fromLocal8Bit(x.what()) + kCrLfCifrado + kCrLfCifrado +
                QStringLiteral("A critical error ocurred during the encryption process."));
  }
}

void clsCryptoAPI::Decrypt() {
  Estado& e = *estado_;
  const QString titulo = QStringLiteral("Decryption Errors");
  try {
    // Every failure below leaves the output as the spare element alone.
    e.salida = conSobrante({});
    CtxCifradoOssl clave = e.clave(false, titulo, true);
    if (!clave) return;
    const qsizetype n = e.entrada.size();
    // Deciphered over the whole buffer; the first n bytes are the data.
    QByteArray buffer = e.entrada + QByteArray(n, ' ');
    auto* datos = reinterpret_cast<unsigned char*>(buffer.data());
    // The key stream runs over all 2n bytes, the input and its blanks, and all 2n must be
    // processed. Only the first n bytes, the deciphered input, are kept: for n = 10, 20 bytes are
    // processed and 10 returned.
    const qsizetype largo = cifrarEnSitio(clave.get(), datos, 2 * n);
    if (largo != 2 * n) {
      e.anotarError();
      e.aviso(TipoMensaje::Aviso, titulo,
              QStringLiteral("Bytes required:") + QString::number(largo) + kCrLfCifrado + kCrLfCifrado + QStringLiteral("Error ") +
                  e.codigo() + QStringLiteral(" during CryptDecrypt!"));
      return;
    }
    e.salida = conSobrante(buffer.left(n));
  } catch (const std::exception& x) {
    e.aviso(TipoMensaje::Critico, titulo,
            QStringLiteral("Error: 0  ") + QString::fromLocal8Bit(x.what()) + kCrLfCifrado + kCrLfCifrado +
                QStringLiteral("A critical error ocurred during the decryption process."));
  }
}

}  // namespace vindaro::exportacion
