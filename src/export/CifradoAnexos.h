#pragma once
// The attachment cipher of the mail control: RC4 keyed by the MD5 digest
// of a pass phrase, hashes, hexadecimal conversions and random data.
// Byte arrays carry one spare last element, as the control expects.

#include <QByteArray>
#include <QString>

namespace vindaro::exportacion {

class clsCryptoAPI {
 public:
  clsCryptoAPI();
  ~clsCryptoAPI();
  clsCryptoAPI(const clsCryptoAPI&) = delete;
  clsCryptoAPI& operator=(const clsCryptoAPI&) = delete;

  void setInputData(const QByteArray& arInData);
  QByteArray OutputData() const;
  // One element 0: the default pass phrase; otherwise the array's bytes.
  void setPassword(const QByteArray& arPWord);

  QByteArray ByteArrayToString(const QByteArray& arByte) const;
  QByteArray StringToByteArray(const QString& varInput) const;
  QByteArray ConvertStringFromHex(const QString& strHex) const;
  QString ConvertStringToHex(const QByteArray& strInput, bool blnRetUppercase) const;
  // A byte string, or its hexadecimal text when asked.
  QByteArray CreateHash(const QString& strInText, int intHashType, bool blnConvertToHex, bool blnAppendPasskey,
                        bool blnCaseSensitive);
  QByteArray CreateRandom(long lngDataLength, bool blnConvertToHex, bool blnRetExactLength);
  QByteArray CreateSaltData(long lngReturnLength);
  void Encrypt();
  void Decrypt();

 private:
  struct Estado;
  Estado* estado_ = nullptr;
};

}  // namespace vindaro::exportacion
