#pragma once
// The entry of a pigeon on a race day: its row for the date (basket and
// clock data) and one row per race number it flies (its mode, its series
// and the results stored for it).

#include "app/datos/Claves.h"
#include "app/datos/Tabla.h"

#include <QDate>
#include <QString>

namespace vindaro {

// A pigeon entered on a race date (table PaloConc).
struct InscripcionFecha {
  QDate Fecha;
  Anilla paloma;       // Paloma, Año
  ClaveSocio socio;    // Club, Socio
  bool Pichon = false;
  QString Rosor;
  QString HComprobacion;  // time of the clock's check
  qint64 Dia = 0;         // day of arrival
  QString HCierre;        // time the clock was closed
  qint64 NumeroCesta = 0;
  QString SerieAnilla;

  // The key's values: the date as stored, the ring and its year.
  static QVariantList clave(const QDate& fecha, const Anilla& paloma);
};
const Tabla<InscripcionFecha>& tablaInscripcionesFecha();

// A pigeon in one race number of a date, with its stored results (table
// PaloSeri).
struct InscripcionConcurso {
  ClaveConcurso concurso;  // Fecha, NConcurso
  Anilla paloma;           // Paloma, Año
  bool Pichon = false;
  QString Modalidad;
  QString Series;  // the series it flies, separated by commas
  QString TCampeonato;
  QString TConcurso;
  qint64 Clas = 0;
  qint64 NPal = 0;
  QString HReal;  // time of arrival
  qint64 Distancia = 0;
  double Velocidad = 0;
  qint64 Puntos = 0;
  double CoeficienteDesempate = 0;
  qint64 ClasD = 0;
  qint64 PuntosD = 0;
  double CoeficienteDesempateD = 0;
  qint64 ClasS = 0;
  qint64 PuntosS = 0;
  double VelocidadS = 0;
  double CoeficienteDesempateS = 0;

  static QVariantList clave(const ClaveConcurso& concurso, const Anilla& paloma);
};
const Tabla<InscripcionConcurso>& tablaInscripcionesConcurso();

}  // namespace vindaro
