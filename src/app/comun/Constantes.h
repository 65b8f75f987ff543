#pragma once
// Fixed values of the program.

#include <QString>
#include <QStringView>

namespace vindaro {

// The installation code of the federation.
inline const QString kClubFederacion = QStringLiteral("38000");

// A club code's one reading, as stored or typed: its digits, blanks
// around them and zeros in front aside ("38000", "038000", " 38000 " all
// read "38000"; "0" and "000" read "0"). Empty when it is no club code:
// nothing but blanks, or anything besides the digits 0-9 once the blanks
// around are gone ("+38000", "-38000", "38 000", "38000A", "38000.0",
// full-width digits). Every "which club is this?" of the program reads a
// code so, never as a number.
inline QString codigoClubLeido(QStringView codigo) {
  codigo = codigo.trimmed();
  if (codigo.isEmpty()) return {};
  for (const QChar c : codigo)
    if (c < u'0' || c > u'9') return {};
  while (codigo.size() > 1 && codigo.front() == u'0') codigo = codigo.sliced(1);
  return codigo.toString();
}

// Whether two club codes name one club: both are codes and read the same.
// A text that is no code is no club, not even the same text.
inline bool mismoClub(QStringView a, QStringView b) {
  const QString leido = codigoClubLeido(a);
  return !leido.isEmpty() && leido == codigoClubLeido(b);
}

// Whether a club code is the federation's, 38000 as read above. The one
// answer to "is this the federation?", for the installation club
// (Genera.ClubPorDefecto) and for a club's code alike.
inline bool esClubFederacion(QStringView codigo) { return mismoClub(codigo, kClubFederacion); }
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

// What every writer says of a file cut by the largest size the system lets
// this account write (`ulimit -f`: the write fails with EFBIG, the program
// ignoring SIGXFSZ), after the file it names.
inline const QString kSuperaLimiteFichero =
    QStringLiteral("supera el tamaño máximo de fichero que el sistema permite a esta cuenta");

}  // namespace vindaro
