#pragma once
// What a run of the program knows once the user has logged in: the open
// main database, the working folder, the login mode, the system
// parameters of Genera, and the values one window hands to the next (the
// current race and the calculation method). Built at login and handed to
// the main menu, which hands it to every window it opens. Logic never
// reads it: windows pass the values it needs as parameters.

#include "app/datos/Claves.h"
#include "app/comun/Constantes.h"

#include <QDir>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <optional>

namespace vindaro {

// The system parameters of the first Genera record (CargarParametros).
struct ParametrosGenera {
  // Clock limits, in seconds: the correction and checker tolerances and
  // the hours after which they apply.
  std::int32_t gMaxARCorreccion = 0;
  std::int32_t gHoraARCorreccion = 0;
  std::int32_t gMaxARComprobador = 0;
  std::int32_t gHoraARComprobador = 0;
  // The largest difference, in seconds, between the sunsets (or the
  // sunrises) of two consecutive race days that passes without a warning.
  std::int32_t gMaxDifSol = 0;
  // Share of the competing pigeons that score, in percent (Genera.PorcentajePuntos).
  std::int32_t gPorcentajePuntos = 0;
  QString gClubPorDefecto;        // the installation club, as stored
  QString gNombreClubPorDefecto;  // its name, or the federation's title
};

// The files of a working folder.
struct RutasTrabajo {
  QString gCarpetaTrabajo;
  QString gRutaBD;          // Vindaro.mdb
  QString gRutaBDTerminal;  // VindaroTerminal.mdb

  static RutasTrabajo de(const QString& carpeta) {
    const QDir d(carpeta);
    return {carpeta, d.filePath(QStringLiteral("Vindaro.mdb")), d.filePath(QStringLiteral("VindaroTerminal.mdb"))};
  }
  QString enCarpeta(const QString& fichero) const { return QDir(gCarpetaTrabajo).filePath(fichero); }
};

struct Sesion {
  QSqlDatabase gBaseDatos;  // the main database, open from login to exit
  RutasTrabajo rutas;
  std::int16_t gModoUsuario = 1;  // 1 user mode, 0 programmer mode
  bool gDibujo = false;           // Genera.Dibujo: show the pictures
  QString gFormatoNormal;         // display format of the main currency
  ParametrosGenera parametros;

  // The race a window worked on last, handed to the next one: written only
  // with a valid key (ClaveConcurso::de of what the user typed).
  std::optional<ClaveConcurso> concurso;
  // The calculation method chosen last (1..3).
  std::int16_t gMetodoCalculo = 3;
  // The failure texts of the last packing or delivery of an exchange
  // package; empty at login.
  QString gErrorCorreo;
};

}  // namespace vindaro
