#pragma once
// The attachment cipher of the mail control: RC4 keyed by the MD5 digest
// of a pass phrase, hashes, hexadecimal conversions and random data.
// Byte arrays carry one spare last element, as the control expects.
//
// The algorithms come from libcrypto in a library context of the class's
// own, with the legacy provider (RC4, MD4) and the default one (MD5,
// SHA-1, random bytes); the program's default context is left as it is.
// MD2, which Debian's libcrypto does not build, comes from Nettle. Text
// becomes bytes as Windows-1252 ("?" for what the code page lacks).
//
// The class shows no window: each box it has to show goes to the sink
// given at creation (the window side passes the message module); without
// a sink the boxes are dropped. Failures are never raised: the caller
// tells success from OutputData. After Encrypt, OutputData holds exactly
// the input's length plus the spare element only when the encipherment
// succeeded; no element at all when no key could be made.

#include "app/comun/Mensaje.h"

#include <QByteArray>
#include <QString>
#include <functional>

namespace vindaro::exportacion {

class clsCryptoAPI {
 public:
  using Avisador = std::function<void(const Mensaje&)>;

  // The pass phrase that takes the place of an empty one and that
  // CreateHash can append.
  static const QByteArray kFraseDefecto;

  // Loads the providers; when they cannot be loaded, the box "Cannot
  // access CryptoAPI" goes to `avisar` and every later cipher or hash call
  // fails.
  explicit clsCryptoAPI(Avisador avisar = {});
  ~clsCryptoAPI();
  clsCryptoAPI(const clsCryptoAPI&) = delete;
  clsCryptoAPI& operator=(const clsCryptoAPI&) = delete;

  // Tests: instances created while set find no provider to load.
  static void fijarProveedorInexistente(bool inexistente);

  void setInputData(const QByteArray& arInData);
  QByteArray OutputData() const;
  // One element 0: the default pass phrase; otherwise the array's bytes.
  void setPassword(const QByteArray& arPWord);

  QByteArray ByteArrayToString(const QByteArray& arByte) const;
  QByteArray StringToByteArray(const QString& varInput) const;
  // Empty, with the "Data corrupted" box, for an odd length or a pair that
  // is not hexadecimal.
  QByteArray ConvertStringFromHex(const QString& strHex) const;
  // Upper-case digits whatever blnRetUppercase says.
  QString ConvertStringToHex(const QByteArray& strInput, bool blnRetUppercase) const;
  // Type 0 MD2, 1 MD4, 2 MD5, 3 SHA-1; any other, empty. A byte string,
  // or its hexadecimal text when asked.
  QByteArray CreateHash(const QString& strInText, int intHashType, bool blnConvertToHex, bool blnAppendPasskey,
                        bool blnCaseSensitive);
  // Empty for a length of 0 or less.
  QByteArray CreateRandom(long lngDataLength, bool blnConvertToHex, bool blnRetExactLength);
  QByteArray CreateSaltData(long lngReturnLength);
  void Encrypt();
  void Decrypt();

 private:
  struct Estado;
  Estado* estado_ = nullptr;
};

}  // namespace vindaro::exportacion
