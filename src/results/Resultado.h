#pragma once
// The classification of one race as the results engine builds it: its
// rows, the request that produced it and what the calculation has to tell.

#include "app/datos/Claves.h"
#include "app/comun/Mensaje.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

#include "app/reglas/ParametrosSistema.h"

namespace vindaro::resultados {

// Which classification: the codes stored in Concurso.tipres.
enum class ModoResultado { Ninguno = 0, General = 1, Designada = 2, Serie = 3 };


// One row of the classification.
struct FilaResultado {
  std::int64_t idEntrada = 0;        // the pigeon's PaloSeri row (0: find it by its key)
  std::optional<std::int64_t> clas;  // place; empty on a series member's later rows
  QString anilla;                    // ring text
  QString anio;                      // ring year
  QString club, socio;
  std::int64_t np = 0;               // running number among the member's kept pigeons
  QString modalidad;
  QString hComprobacion;             // clocked time as stored
  QString hReal;                     // corrected time
  std::optional<std::int64_t> distancia;  // metres; empty on a series member's later rows
  // Metres per minute: a pigeon's speed is the single-precision value
  // itself, a series speed the double it is computed as; stored and
  // reloaded rows hold the shown value.
  std::optional<double> velocidad;
  std::optional<double> velocidadCalculada;  // the speed before the minimum-speed pass rewrote it
  std::optional<std::int64_t> puntos;
  std::optional<std::int64_t> tiempo;     // flight time, seconds, after every deduction
  int dia = 0;                            // arrival day, 1 = release day
  bool noPuntua = false;                  // "X": classified but does not score
  std::optional<double> coeficiente;      // tie coefficient

  // The pigeon as listings and messages show it: ring "-" year.
  QString paloma() const { return anilla + '-' + anio; }
};

// The speed a row shows: its value rounded once, half away from zero, to
// the three decimals of "#.##0" (0 when there is none). The grid and the
// listing write it, storing saves it and the national points read it.
double velocidadMostrada(const std::optional<double>& v);

// Texts of the columns as the grid and the listing show them.
QString textoVelocidad(const std::optional<double>& v);     // "#.##0", the shown value
QString textoCoeficiente(const std::optional<double>& c);   // "#0.000000"

// Clock limits of Genera, in seconds (CargarParametros).
struct LimitesReloj {
  std::int64_t maxCorreccion = 0;   // gMaxARCorreccion
  std::int64_t horaCorreccion = 0;  // gHoraARCorreccion
  std::int64_t maxComprobador = 0;  // gMaxARComprobador
  std::int64_t horaComprobador = 0; // gHoraARComprobador
};

// What to calculate.
struct PeticionCalculo {
  QString fecha;     // race date, ISO
  QString numero;    // race number, two digits
  ModoResultado modo = ModoResultado::General;
  ClaveConcurso clave() const { return ClaveConcurso::deIso(fecha, numero); }
  int metodo = kSueltaPalomar;  // MetodoCalculo
  QString serie;     // series chosen for a Serie classification
  LimitesReloj limites;
  // National points: the number typed in the window's "pigeons that
  // score" box, when the user changed it; it replaces the scoring limit.
  std::optional<int> palomasPuntuan;
  // National and municipal calculation: the zone of the owners' clubs
  // ("" for all) and the ring-type filter.
  QString zona;
};

// A pigeon removed by the member limits, as logged in errortraspaso.
struct Incidencia {
  QString club, socio, anilla, anio, descripcion;
};

// The messages of a calculation, in order. A notice about one pigeon is
// kept as its parts and written when it is read: a federation race may
// give thousands, written only when they are shown.
class MensajesCalculo {
 public:
  // The parts of a notice and how it is written from them.
  struct Partes {
    QString a, b, c, d;
    std::int64_t n = 0, m = 0;
  };
  using Redaccion = QString (*)(const Partes&);

  void push_back(Mensaje m) { entradas_.push_back({std::move(m), nullptr, {}}); }
  void diferir(TipoMensaje tipo, const QString& titulo, Redaccion redaccion, Partes partes) {
    entradas_.push_back({{tipo, titulo, QString()}, redaccion, std::move(partes)});
  }

  size_t size() const { return entradas_.size(); }
  bool empty() const { return entradas_.empty(); }
  // The message as shown, its text written now.
  Mensaje operator[](size_t i) const {
    const Entrada& e = entradas_[i];
    if (!e.redaccion) return e.mensaje;
    Mensaje m = e.mensaje;
    m.texto = e.redaccion(e.partes);
    return m;
  }
  std::vector<Mensaje> todos() const {
    std::vector<Mensaje> r;
    r.reserve(entradas_.size());
    for (size_t i = 0; i < entradas_.size(); ++i) r.push_back((*this)[i]);
    return r;
  }

  // Reading in order, each message written as it is reached.
  class Recorrido {
   public:
    Recorrido(const MensajesCalculo& m, size_t i) : m_(&m), i_(i) {}
    Mensaje operator*() const { return (*m_)[i_]; }
    Recorrido& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Recorrido& o) const { return i_ != o.i_; }

   private:
    const MensajesCalculo* m_;
    size_t i_;
  };
  Recorrido begin() const { return {*this, 0}; }
  Recorrido end() const { return {*this, entradas_.size()}; }

 private:
  struct Entrada {
    Mensaje mensaje;  // its text empty while it is deferred
    Redaccion redaccion;
    Partes partes;
  };
  std::vector<Entrada> entradas_;
};

struct ResultadoCalculo {
  bool calculado = false;            // false when the calculation was refused
  bool nacional = false;             // the national/municipal calculation ran
  std::vector<FilaResultado> filas;  // the classification, in order
  MensajesCalculo mensajes;          // what to show, in order
  std::vector<Incidencia> incidencias;
  std::int64_t distanciaMinima = 0;  // the release point's DistanciaM, for the minimum-speed pass
};

}  // namespace vindaro::resultados
