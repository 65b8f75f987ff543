#pragma once
// The work and log tables keyed by a member or a ring that the member
// transfer re-keys and the ring conversions rewrite: who changed hands
// (CambioPaloma), the rings refused by an import (ErroresPaloConc,
// ErroresPaloma, "errores de pegado", ErroresPaloSeri) and the incidents of
// the exchange import and of the member limits (errortraspaso). None of
// these tables has a key of its own; a row is known by all its columns but
// the description, and rows are added with `alta`.

#include "app/datos/Tabla.h"

#include <QDate>
#include <QString>

namespace vindaro {

struct CambioPaloma {
  QString Club, Socio;
};
const Tabla<CambioPaloma>& tablaCambioPaloma();

struct ErrorPaloConc {
  QString Club, Socio, Paloma;
  qint64 Anio = 0;  // column "Año"
};
const Tabla<ErrorPaloConc>& tablaErroresPaloConc();

struct ErrorPaloma {
  QString Club, Socio, NAnilla;
  qint64 Anio = 0;
};
const Tabla<ErrorPaloma>& tablaErroresPaloma();

struct ErrorPegado {
  QString NAnilla;
  qint64 Anio = 0;
};
const Tabla<ErrorPegado>& tablaErroresPegado();

struct ErrorPaloSeri {
  QString Paloma;
  qint64 Anio = 0;
};
const Tabla<ErrorPaloSeri>& tablaErroresPaloSeri();

struct ErrorTraspaso {
  QDate Fecha;
  QString Club, Socio, Paloma;
  qint64 Anio = 0;
  QString Descripcion;
};
const Tabla<ErrorTraspaso>& tablaErroresTraspaso();

}  // namespace vindaro
