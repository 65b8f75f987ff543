#pragma once
// The census printing run: a member's census list, a club's summary, or
// every club's summary followed by its members' lists, in one print job.
//
// The run is planned first, with every check made before anything is
// printed (the club, the member, the print date, the year); the plan is
// then drawn on one Impresora, and the job ends with the plan's last
// print. Every read binds its values.

#include "app/comun/Mensaje.h"
#include "web/ImpresosCenso.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

namespace vindaro {
class Impresora;
}

namespace vindaro::web {

enum class ListadoCenso { CensoSocio, ResumenClub, Ambos };

// The console's boxes for the run: codes as typed (trimmed by the run),
// the census year, the federation ("Española": true; "Canaria": false),
// the listing kind and the print date as typed ("dd/mm/aaaa").
struct PeticionImpresionCensos {
  QString club, socio;
  int anio = 0;
  bool espanola = true;
  ListadoCenso listado = ListadoCenso::CensoSocio;
  QString fecha;
};

// "Censo Socio" without a club (critical, "VINDARO").
inline const QString kDebeElegirClubCenso = QStringLiteral("Debe elegir el club");
// The run's closing message (information) once something was printed.
inline const QString kImpresionCensosFinalizada = QStringLiteral("Impresión finalizada");
// A run that would print nothing is refused with this and the reason (the
// members or clubs asked for have nothing that counts).
inline const QString kNadaQueImprimirCensos = QStringLiteral("No hay nada que imprimir: ");
inline const QString kTituloImpresionCensos = QStringLiteral("Vindaro");

// One step of a planned run: a club's summary, a member's census list, or
// the message "Censo <club web id>" that closes a club of "Ambos".
struct PasoImpresionCensos {
  enum class Tipo { Resumen, Socio, Aviso };
  Tipo tipo = Tipo::Resumen;
  std::int64_t idClub = 0;   // web identifiers
  std::int64_t idSocio = 0;  // Socio only
  bool operator==(const PasoImpresionCensos&) const = default;
};

struct PlanImpresionCensos {
  std::vector<PasoImpresionCensos> pasos;  // never empty from planificarImpresionCensos
  QDate fecha;                             // the print date read
};

// Checks the request against the census database `censo` and reads the
// member and club lists the listing asks for. The refusal, when any, is
// the one message to show; nothing has been printed. A plan is never
// empty: a request whose lists hold nothing to print is refused with
// kNadaQueImprimirCensos and why. Throws ErrorBD when the census cannot be
// read.
std::variant<PlanImpresionCensos, Mensaje> planificarImpresionCensos(const QSqlDatabase& censo,
                                                                     const PeticionImpresionCensos& p);

// The message that closes a club of "Ambos".
Mensaje avisoClubCenso(std::int64_t idClub);

// Draws the plan on `imp`, reading the census file of `carpetaTrabajo` on
// one connection (a club's members in a row in one pass over its pigeons):
// each print keeps the job open for the next, the job is ended after the
// last, and `avisar` is given each club's closing message in its place
// (the user acknowledges it before the run goes on). Nothing to print
// leaves no job. On any failure (the census file, the printer, a cancel)
// the whole job is abandoned and the message names the cause.
std::optional<Mensaje> imprimirPlanCensos(Impresora& imp, const QString& carpetaTrabajo, const ImpresoCenso& datos,
                                          const PlanImpresionCensos& plan,
                                          const std::function<void(const Mensaje&)>& avisar);

}  // namespace vindaro::web
