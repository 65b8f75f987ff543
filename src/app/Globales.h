#pragma once
// Values shared by every window of a run: paths, the open main database,
// the login mode, the system parameters loaded from Genera, the current
// race and the results of the last lookup.

#include <QSqlDatabase>
#include <QString>
#include <cstdint>

namespace vindaro {

// The master access code: programmer mode at login, and the guard of the
// pigeon download command.
inline const QString kCodigoMaestro = QStringLiteral("TRUVENHALK");
// The installation code of the federation.
inline const QString kClubFederacion = QStringLiteral("38000");
// Stands for the installation club's name when its code is not a club.
inline const QString kTituloFederacion = QStringLiteral(
    "F E D E R A C I \u00d3 N    C O L O M B \u00d3 F I L A    D E    C O R V A N T A");
// Title of the program's message boxes.
inline const QString kTituloMensajes = QStringLiteral("VINDARO");

namespace Globales {

// Paths and connection.
inline QString gCarpetaTrabajo;  // the working folder of the run
inline QString gRutaBD;          // working folder + "/Vindaro.mdb"
inline QString gRutaBDTerminal;  // working folder + "/VindaroTerminal.mdb"
inline QSqlDatabase gBaseDatos;  // the main database, open from start to end

// Login.
inline QString gClaveAcceso;     // Genera.Clave
inline std::int16_t gModoUsuario = 1;  // 1 user mode, 0 programmer mode
inline QString gFormatoNormal;   // display format of the main currency
inline bool gDibujo = false;     // Genera.Dibujo: show the pictures

// System parameters (CargarParametros).
inline std::int32_t gMaxARCorreccion = 0;
inline std::int32_t gHoraARCorreccion = 0;
inline std::int32_t gMaxARComprobador = 0;
inline std::int32_t gHoraARComprobador = 0;
inline std::int32_t gMaxDifSol = 0;
inline std::int16_t gPorcentajePuntos = 0;
inline QString gClubPorDefecto;
inline QString gNombreClubPorDefecto;
inline QString gEmailDestino;
inline QString gCuentaCorreo;

// Current race and calculation method.
inline QString gFechaConcurso;   // "dd/mm/yyyy"
inline QString gNumeroConcurso;  // two digits
inline std::int16_t gMetodoCalculo = 3;

// Results of the last lookup or quick search.
inline QString gCodigoClub, gNombreClub, gZonaClub;
inline QString gCodigoSocio, gNombreSocio, gApellidosSocio;
inline QString gCodigoPuntoSuelta, gNombrePuntoSuelta;
inline std::int32_t gCoordenadaXPuntoSuelta = 0, gCoordenadaYPuntoSuelta = 0;
inline QString gCodigoCampeonato, gNombreCampeonato;
inline QString gCodigoColor, gCodigoTerminal;
inline QString gAnillaBusqueda;            // ring of the last club-member-pigeon search
inline std::int32_t gAnioBusqueda = 0;     // its year
inline QString gPalomaSeleccionada;        // ring "-" year

}  // namespace Globales
}  // namespace vindaro
