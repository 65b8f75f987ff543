#pragma once
// A member's basketing of a race date and release point: begun when the
// member's basketing is opened, finished when the desk closes it.

#include "app/datos/Claves.h"
#include "app/datos/Tabla.h"

#include <QDate>
#include <QString>

namespace vindaro {

// Table Enceste.
struct EncesteSocio {
  ClaveSocio socio;  // Club, Socio
  QDate FechaConcurso;
  QString PuntoSuelta;
  bool Finalizado = false;

  static QVariantList clave(const ClaveSocio& socio, const QDate& fecha, const QString& puntoSuelta);
};
const Tabla<EncesteSocio>& tablaEncestes();

}  // namespace vindaro
