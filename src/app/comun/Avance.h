#pragma once
// What long work tells whoever runs it, and asks of it: logic that loops
// takes an Avance to report how far it is and to stop when asked, so any
// caller (the job runner of the windows, a test, a benchmark) can show and
// cancel it.

#include <QString>

namespace vindaro {

class Avance {
 public:
  virtual ~Avance() = default;
  // The progress text, and how far the work is: `hecho` of `total` (a
  // total of 0 shows a bar without end).
  virtual void informar(const QString& texto, int hecho = 0, int total = 0) = 0;
  // The user asked to stop: the work ends at its next step.
  virtual bool cancelado() const = 0;
};

// An Avance that shows nothing and never stops: for callers with nobody to
// tell.
class SinAvance final : public Avance {
 public:
  void informar(const QString&, int = 0, int = 0) override {}
  bool cancelado() const override { return false; }
};

// The one SinAvance, for logic whose callers need not pass one.
inline Avance& ningunAvance() {
  static SinAvance ninguno;
  return ninguno;
}

}  // namespace vindaro
