#include "export/ConexionRed.h"

// Placeholder until the connection class is built: a connected machine.
namespace vindaro::exportacion {

CNetConnect::CNetConnect() = default;
CNetConnect::~CNetConnect() = default;
QStringList CNetConnect::KnownTestSites() const { return {}; }
void CNetConnect::setKnownTestSites(const QStringList&) {}
QString CNetConnect::Error() const { return {}; }
bool CNetConnect::Connected() { return true; }
int CNetConnect::ConnectMode() { return 2; }
QString CNetConnect::ConnectModeDesc() { return QStringLiteral("LAN"); }
bool CNetConnect::Dial(int&) { return false; }
bool CNetConnect::HangUp() { return false; }
void CNetConnect::Refresh() {}

QString GetWinInetErrorText(int codigo) { return QStringLiteral("Error Code %1 not defined.").arg(codigo); }

}  // namespace vindaro::exportacion
