#pragma once
// A loopback port that listens and never greets: the client's connection
// waits in its queue and the client gives up reading the greeting (the
// engine's code 2013, lost while connecting, with the system's time-out),
// as with a port of a service that does not speak first. And one that
// cuts each connection before any greeting.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <thread>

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

}  // namespace vindaro::pruebas
