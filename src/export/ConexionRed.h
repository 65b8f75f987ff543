#pragma once
// The internet connection class of the mail control: whether the machine
// is connected and how, from its network interfaces and proxy settings
// read through an injectable source, with a bounded test of known sites.
//
// The machine is taken as permanently connected: there is no dial-up
// connection to dial or hang up, so Dial and HangUp only answer.

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <functional>

namespace vindaro::exportacion {

// One network interface as the connected state sees it.
struct InterfazRed {
  bool activa = false;       // up and running
  bool bucle = false;        // loopback
  bool puntoAPunto = false;  // point-to-point (modem, PPP)
};

// The machine's network at one moment: its interfaces and whether a
// proxy is configured for the transfers.
struct EstadoRed {
  QList<InterfazRed> interfaces;
  bool proxy = false;
};

using FuenteRed = std::function<EstadoRed()>;

// The system's state: the interfaces Qt reports and the proxy variables
// ("https_proxy", "http_proxy", "all_proxy", set and not empty) of the
// environment given.
EstadoRed leerEstadoRed(const QProcessEnvironment& entorno);

// The source a connection object takes when built without one; an empty
// function puts back the system's (interfaces and process environment).
void fijarFuenteRed(FuenteRed fuente);

class CNetConnect {
 public:
  // Flags of the connected state.
  static constexpr int kModem = 1;
  static constexpr int kLan = 2;
  static constexpr int kProxy = 4;
  static constexpr int kModemOcupado = 8;  // never reported here

  // Without a source: the one set by fijarFuenteRed, else the system's.
  explicit CNetConnect(FuenteRed fuente = {});
  ~CNetConnect();

  QStringList KnownTestSites() const;
  // Replaces the test addresses; a repeated address is kept once.
  void setKnownTestSites(const QStringList& NewVal);
  QString Error() const;
  // Each read refreshes first.
  bool Connected();
  int ConnectMode();
  QString ConnectModeDesc();
  // Always false: connected, nothing to dial and Error kept; offline,
  // nothing dialled and Error the text of the last transfer failure.
  bool Dial(int& Flags);
  // Always false, with no request and Error kept.
  bool HangUp();
  void Refresh();

 private:
  bool TestKnownSites();

  FuenteRed fuente_;
  QStringList sitios_;
  QString error_;
  bool conectado_ = false;
  int modo_ = 0;
  QString descripcion_;
};

// The text of a failure code: the last transfer failure's text, else
// "Error Code " + code + " not defined.".
QString GetWinInetErrorText(int codigo);

// The code of the last transfer failure (0 when none yet).
int ultimoCodigoFalloRed();

// Forgets the last transfer failure, as at the program's start.
void olvidarUltimoFalloRed();

}  // namespace vindaro::exportacion
