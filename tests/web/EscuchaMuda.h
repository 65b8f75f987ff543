#pragma once
// A loopback port that listens and never greets: the client's connection
// waits in its queue and the client gives up reading the greeting (the
// engine's code 2013, lost while connecting, with the system's time-out),
// as with a port of a service that does not speak first. And one that
// cuts each connection before any greeting. And a relay to a server that
// goes silent when told, after the login.

#include <QByteArray>
#include <QString>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <utility>
#include <vector>

namespace vindaro::pruebas {

// A loopback port that listens and accepts nothing: a connection the
// client made waits in its queue, so whether one came is known at once
// once the attempt is over.
class EscuchaMuda {
 public:
  EscuchaMuda() {
    s_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t largo = sizeof a;
    listo_ = s_ >= 0 && ::bind(s_, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0 && ::listen(s_, 4) == 0 &&
             ::getsockname(s_, reinterpret_cast<sockaddr*>(&a), &largo) == 0;
    puerto_ = ntohs(a.sin_port);
  }
  ~EscuchaMuda() {
    if (s_ >= 0) ::close(s_);
  }
  EscuchaMuda(const EscuchaMuda&) = delete;
  EscuchaMuda& operator=(const EscuchaMuda&) = delete;
  bool listo() const { return listo_; }
  int puerto() const { return puerto_; }
  int descriptor() const { return s_; }
  bool llegoConexion() const {
    pollfd p{s_, POLLIN, 0};
    return ::poll(&p, 1, 0) > 0;
  }

 private:
  int s_ = -1;
  int puerto_ = 0;
  bool listo_ = false;
};

// A loopback port that takes each connection and closes it at once, before
// any greeting: the client's connection is cut while it is being made (the
// engine's code 2013 too, without the system's time-out), as with a port of
// a service that drops what it does not understand.
class EscuchaQueCorta {
 public:
  EscuchaQueCorta() {
    if (escucha_.listo()) hilo_ = std::thread([this] { cortar(); });
  }
  ~EscuchaQueCorta() {
    parar_ = true;
    if (hilo_.joinable()) hilo_.join();
  }
  EscuchaQueCorta(const EscuchaQueCorta&) = delete;
  EscuchaQueCorta& operator=(const EscuchaQueCorta&) = delete;
  bool listo() const { return escucha_.listo(); }
  int puerto() const { return escucha_.puerto(); }

 private:
  void cortar() {
    while (!parar_) {
      pollfd p{escucha_.descriptor(), POLLIN, 0};
      if (::poll(&p, 1, 50) <= 0) continue;
      const int c = ::accept(escucha_.descriptor(), nullptr, nullptr);
      if (c >= 0) ::close(c);
    }
  }

  EscuchaMuda escucha_;
  std::atomic<bool> parar_{false};
  std::thread hilo_;
};

// A loopback port that passes each connection on to a server, byte for
// byte both ways, until callar(): from then on it passes nothing and
// closes nothing, as a server that stopped answering after the login
// (the client waits out its read time-out, the system's ETIMEDOUT). The
// server is reached through its socket, or its port on 127.0.0.1 (an
// encrypted connection goes through whole: the relay never reads it).
class RelevoQueCalla {
 public:
  // To the server's socket `socket`, or (`socket` empty) to `puerto`.
  explicit RelevoQueCalla(QString socket, int puerto = 0) : socket_(std::move(socket)), puertoServidor_(puerto) {
    if (escucha_.listo()) hilo_ = std::thread([this] { pasar(); });
  }
  ~RelevoQueCalla() {
    parar_ = true;
    if (hilo_.joinable()) hilo_.join();
    for (const auto& [cliente, servidor] : pares_) {
      ::close(cliente);
      ::close(servidor);
    }
  }
  RelevoQueCalla(const RelevoQueCalla&) = delete;
  RelevoQueCalla& operator=(const RelevoQueCalla&) = delete;
  bool listo() const { return escucha_.listo(); }
  int puerto() const { return escucha_.puerto(); }
  // Nothing passes from now on: call it while no statement is under way.
  void callar() { calla_ = true; }

 private:
  int alServidor() const {
    if (!socket_.isEmpty()) {
      const int s = ::socket(AF_UNIX, SOCK_STREAM, 0);
      sockaddr_un a{};
      a.sun_family = AF_UNIX;
      const QByteArray ruta = socket_.toLocal8Bit();
      std::strncpy(a.sun_path, ruta.constData(), sizeof a.sun_path - 1);
      if (s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
      if (s >= 0) ::close(s);
      return -1;
    }
    const int s = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = htons(static_cast<uint16_t>(puertoServidor_));
    if (s >= 0 && ::connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) return s;
    if (s >= 0) ::close(s);
    return -1;
  }
  // Reads what `de` has and, unless silent, writes it to `a`; false at
  // its end (or a failure), when the pair is closed.
  bool pasarUno(int de, int a) {
    char b[16384];
    const ssize_t n = ::recv(de, b, sizeof b, 0);
    if (n <= 0) return false;
    if (calla_) return true;
    for (ssize_t hecho = 0; hecho < n;) {
      const ssize_t w = ::send(a, b + hecho, size_t(n - hecho), MSG_NOSIGNAL);
      if (w <= 0) return false;
      hecho += w;
    }
    return true;
  }
  void pasar() {
    while (!parar_) {
      std::vector<pollfd> p{{escucha_.descriptor(), POLLIN, 0}};
      for (const auto& [cliente, servidor] : pares_) {
        p.push_back({cliente, POLLIN, 0});
        p.push_back({servidor, POLLIN, 0});
      }
      if (::poll(p.data(), p.size(), 50) <= 0) continue;
      if (p[0].revents & POLLIN) {
        const int c = ::accept(escucha_.descriptor(), nullptr, nullptr);
        const int s = c >= 0 ? alServidor() : -1;
        if (s >= 0)
          pares_.emplace_back(c, s);
        else if (c >= 0)
          ::close(c);
      }
      std::vector<std::pair<int, int>> siguen;
      for (std::size_t i = 0; i + 1 < p.size(); i += 2) {
        const auto [cliente, servidor] = pares_[i / 2];
        bool sigue = true;
        if (p[i + 1].revents & (POLLIN | POLLHUP | POLLERR)) sigue = pasarUno(cliente, servidor);
        if (sigue && (p[i + 2].revents & (POLLIN | POLLHUP | POLLERR))) sigue = pasarUno(servidor, cliente);
        if (sigue) {
          siguen.emplace_back(cliente, servidor);
        } else {
          ::close(cliente);
          ::close(servidor);
        }
      }
      // Pairs accepted in this round were not polled yet.
      for (std::size_t i = (p.size() - 1) / 2; i < pares_.size(); ++i) siguen.push_back(pares_[i]);
      pares_ = std::move(siguen);
    }
  }

  EscuchaMuda escucha_;
  QString socket_;
  int puertoServidor_ = 0;
  std::atomic<bool> calla_{false};
  std::atomic<bool> parar_{false};
  std::vector<std::pair<int, int>> pares_;  // client, server: the thread's alone until it ends
  std::thread hilo_;
};

}  // namespace vindaro::pruebas
