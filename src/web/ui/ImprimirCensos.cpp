/*
 * Plans the census printing on the census database in the working folder, then prints that plan in
 * one print job over the window. A refusal from the planning is shown and returned to the caller.
 * A database error during planning is shown as critical and returns nothing. Once a plan exists,
 * nothing is returned, whatever the printing's outcome.
 */
#include "web/ui/ImprimirCensos.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/impresion/Emblema.h"
#include "app/impresion/Impresora.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Trabajo.h"
#include "web/BaseCenso.h"
#include "web/ImpresosCenso.h"

#include <variant>

namespace vindaro::web::ui {

std::optional<Mensaje> imprimirCensos(QWidget* padre, const QSqlDatabase& principal, const QString& carpetaTrabajo,
                                      const PeticionImpresionCensos& p) {
  // Every check and both lists before the job: a refusal prints nothing.
  std::variant<PlanImpresionCensos, Mensaje> planificado;
  try {
    const Conexion censo(abrirBDCenso(carpetaTrabajo));
    // The census connection closes when the try block ends, before any printing starts.
    planificado = planificarImpresionCensos(censo, p);
  } catch (const ErrorBD& e) {
    Mensajes::critico(QStringLiteral("Error al Imprimir\n") + e.texto(), kTituloMensajes, padre);
    return std::nullopt;
  }
  if (const auto* m = std::get_if<Mensaje>(&planificado)) {
    Mensajes::mostrar(*m, padre);
    return *m;
  }
  const PlanImpresionCensos& plan = std::get<PlanImpresionCensos>(planificado);
  const ImpresoCenso datos{principal, p.anio, p.espanola, plan.fecha, CargarEmblemas(carpetaTrabajo)};
  // Messages raised during printing are shown over the window as they come; an error ends the job,
  // otherwise the job ends with the finishing notice.
  vindaro::ui::imprimir(padre, carpetaTrabajo, {QStringLiteral("Imprimiendo los censos..."), 0},
                        [&](Impresora& imp) -> std::optional<Mensaje> {
                          const auto error = imprimirPlanCensos(imp, carpetaTrabajo, datos, plan,
                                                                [padre](const Mensaje& m) { Mensajes::mostrar(m, padre); });
                          if (error) return error;
                          return Mensaje{TipoMensaje::Informacion, kTituloImpresionCensos, kImpresionCensosFinalizada};
                        });
  return std::nullopt;
}

}  // namespace vindaro::web::ui
