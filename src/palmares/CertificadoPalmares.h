#pragma once
// The palmarès certificate: the palmarès of a member (portrait) or of a
// pigeon (landscape) printed as a certificate signed for the race
// committee of the installation's club: title, criteria, the certifying
// sentence, the palmarès, the place-and-date formula and the signature
// lines, with the page number at the foot of every page.

#include "palmares/Criterios.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <optional>

namespace vindaro {
class Impresora;
}

namespace vindaro::palmares {

enum class TipoCertificado { Socio, Paloma };

inline const QString kImpresionFinalizada = QStringLiteral("Impresion Finalizada.");

struct Certificado {
  TipoCertificado tipo = TipoCertificado::Socio;
  // "SOCIO: 0001\tNOMBRE APELLIDOS" or "PALOMA: ESP0000001-2005\t(0001 - NOMBRE ...)".
  QString primeraLinea;
  QString fechaInicial, fechaFinal;  // as the date boxes show them
  ListasElegidas listas;             // the chosen entries as shown
  QString palmares;                  // the palmarès text, printed unchanged
  QString nombreClub;                // Club.Nombre of the installation club
  QString secretario;                // Genera.SecretarioComisionConcurso
  QDate hoy;
};

// The first criteria line of each kind.
QString primeraLineaSocio(const QString& codigo, const QString& lineaSocio);
QString primeraLineaPaloma(const QString& anilla, const QString& anio, const QString& lineaSocio);

// The criteria block: the first line, the dates, and a heading with its
// entries for each list that has any chosen.
QString textoCriterios(const Certificado& c);
// The whole body printed under the title.
QString cuerpoCertificado(const Certificado& c);

// The name of the installation club and the committee's secretary, as the
// certificate prints them; nothing when the club is not in Club (the
// message naming it in `error`). Throws ErrorBD.
struct FirmaCertificado {
  QString nombreClub, secretario;
};
std::optional<FirmaCertificado> firmaCertificado(const QSqlDatabase& db, const QString& clubInstalacion,
                                                 QString* error);

// Prints the certificate in millimetres on an A4 page scaled to 210 x 295
// (member, portrait) or 295 x 210 (pigeon, landscape), set here, and ends
// the job when every page is drawn. An empty palmarès prints nothing and
// answers false. Throws std::runtime_error when a page cannot be drawn.
bool imprimirCertificado(Impresora& imp, const Certificado& c);

}  // namespace vindaro::palmares
