#pragma once
// The internet connection class of the mail control: whether the machine
// is connected and how, from its network interfaces and proxy settings
// read through an injectable source, with a bounded test of known sites.

#include <QString>
#include <QStringList>

namespace vindaro::exportacion {

class CNetConnect {
 public:
  CNetConnect();
  ~CNetConnect();

  QStringList KnownTestSites() const;
  void setKnownTestSites(const QStringList& NewVal);
  QString Error() const;
  bool Connected();
  int ConnectMode();
  QString ConnectModeDesc();
  bool Dial(int& Flags);
  bool HangUp();
  void Refresh();
};

// The text of a failure code: the last transfer failure's text, else
// "Error Code " + code + " not defined.".
QString GetWinInetErrorText(int codigo);

}  // namespace vindaro::exportacion
