#pragma once
// A race (a row of Concurso) with its further days and its series (rows of
// Serie), and their descriptors: shared by the race card and by the race
// counts of the foundation.

#include "app/datos/Claves.h"
#include "app/datos/Tabla.h"

#include <QDate>
#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace vindaro::registros {

inline constexpr int kDiasMaximos = 7;

// One further day of a race (days 2 to 7): the sunset of the night before
// and the sunrise of the day ("hh:mm:ss"; empty or "00:00:00" for none)
// and the decrease of the day's points in percent.
struct DiaConcurso {
  QString puesta, salida;
  double decremento = 0;

  friend bool operator==(const DiaConcurso&, const DiaConcurso&) = default;
};

// One series of a race (a row of Serie): its code, counts and points, the
// race it was read or typed for, and whether it is the race's pool series.
struct SerieConcurso {
  QString Codigo;
  qint64 NPalomas = 0, NSeries = 0, NSPuntuan = 0, PuntosS = 0, IncrementoS = 0;
  QDate Fecha;
  QString Numero;
  bool Apuesta = false;

  friend bool operator==(const SerieConcurso&, const SerieConcurso&) = default;
};

// A race (a row of Concurso) with its further days and its series.
struct Concurso {
  QDate Fecha;
  QString Numero, Nombre;
  QString TCampeonato, PuntoSuelta;  // the codes
  QString TConcurso, TSerie;
  qint64 Duracion = 0;
  QString HSuelta, HApertura, HCierre;  // "hh:mm:ss"
  bool HCierreUnica = false;
  bool Derby = false;
  qint64 PichonAdulta = 2;  // 0 young birds, 1 adults, 2 both
  qint64 Total = 0, Competicion = 0, Puntuan = 0, Puntos = 0, Incremento = 0;
  qint64 CompeticionD = 0, PuntuanD = 0, PuntosD = 0, IncrementoD = 0;
  double Porcentaje = 0;
  QString Metereologia;
  // The pool type: its code, 0 for none. A stored code that is not in the
  // catalogue is kept as it is.
  qint64 CodigoApuestaTipo = 0;
  std::array<DiaConcurso, kDiasMaximos - 1> dias;  // days 2 to 7
  qint64 metcal = 0, tipres = 0;
  // 1 while Total and Competicion are the program's own count of the
  // race's entries (one pigeon's change may then move them by its
  // difference); 0 when typed on the card or of unknown origin.
  qint64 CuentasAlDia = 0;
  std::vector<SerieConcurso> series;  // in code order as read

  // The key; nothing while the date or the number is missing.
  std::optional<ClaveConcurso> clave() const { return ClaveConcurso::de(Fecha.toString(QStringLiteral("dd/MM/yyyy")), Numero); }
  // The pool series' code, empty for none.
  QString serieApuesta() const;
  // Marks the series with that code (none when empty) as the pool series.
  void elegirSerieApuesta(const QString& codigo);

  friend bool operator==(const Concurso&, const Concurso&) = default;
};

// The descriptors of Concurso and Serie.
const Tabla<Concurso>& tablaConcursos();
const Tabla<SerieConcurso>& tablaSeries();

}  // namespace vindaro::registros
