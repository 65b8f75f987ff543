#pragma once
// Fixed values of the program.

#include <QString>

namespace vindaro {

// The installation code of the federation.
inline const QString kClubFederacion = QStringLiteral("38000");
// Stands for the installation club's name when its code is not a club.
inline const QString kTituloFederacion = QStringLiteral(
    "F E D E R A C I \u00d3 N    C O L O M B \u00d3 F I L A    D E    C O R V A N T A");
// Title of the program's message boxes.
inline const QString kTituloMensajes = QStringLiteral("VINDARO");
// The other titles some messages carry, each defined here once.
inline const QString kTituloVindaro = QStringLiteral("Vindaro");
inline const QString kTituloAviso = QStringLiteral("AVISO");
inline const QString kTituloAtencion = QStringLiteral("ATENCIÓN");
inline const QString kTituloAtencionSinAcento = QStringLiteral("ATENCION");  // the Bricon read-outs' messages
inline const QString kTituloPembrilo = QStringLiteral("Pembrilo");

}  // namespace vindaro
