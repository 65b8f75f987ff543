#include "export/CifradoAnexos.h"

// Placeholder until the cipher is built: every call answers empty.
namespace vindaro::exportacion {

struct clsCryptoAPI::Estado {};
clsCryptoAPI::clsCryptoAPI() : estado_(new Estado) {}
clsCryptoAPI::~clsCryptoAPI() { delete estado_; }
void clsCryptoAPI::setInputData(const QByteArray&) {}
QByteArray clsCryptoAPI::OutputData() const { return {}; }
void clsCryptoAPI::setPassword(const QByteArray&) {}
QByteArray clsCryptoAPI::ByteArrayToString(const QByteArray&) const { return {}; }
QByteArray clsCryptoAPI::StringToByteArray(const QString&) const { return {}; }
QByteArray clsCryptoAPI::ConvertStringFromHex(const QString&) const { return {}; }
QString clsCryptoAPI::ConvertStringToHex(const QByteArray&, bool) const { return {}; }
QByteArray clsCryptoAPI::CreateHash(const QString&, int, bool, bool, bool) { return {}; }
QByteArray clsCryptoAPI::CreateRandom(long, bool, bool) { return {}; }
QByteArray clsCryptoAPI::CreateSaltData(long) { return {}; }
void clsCryptoAPI::Encrypt() {}
void clsCryptoAPI::Decrypt() {}

}  // namespace vindaro::exportacion
