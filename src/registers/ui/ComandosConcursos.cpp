/*
 * Runs the four race maintenance commands. Each one first asks its questions through Mensajes,
 * then runs the database work inside ui::ejecutar under a progress caption, and finally shows the
 * message that work hands back. Two commands show a message only when one is returned, and two
 * always show one. When ui::ejecutar returns false, the command ends and nothing is shown.
 */
#include "ComandosConcursos.h"

#include "app/comun/Constantes.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Trabajo.h"
#include "registers/MantenimientoConcursos.h"

namespace vindaro::registros {

// Both questions are asked before any work starts, even when the first is answered no. The two
// answers go to actualizarHorasCierreTipos as its two flags.
void actualizarHorasCierre(Sesion& sesion, QWidget* padre) {
  const bool horas = Mensajes::mostrar(TipoMensaje::Pregunta, kPreguntaHorasCierre, kTituloAtencion, padre);
  const bool tipos = Mensajes::mostrar(TipoMensaje::Pregunta, kPreguntaTiposConcurso, kTituloAtencion, padre);
  std::optional<Mensaje> final;
  // A false return from ui::ejecutar ends the command before the message is shown.
  if (!ui::ejecutar(padre, {QStringLiteral("Actualizando los concursos...")},
                    [&](ui::Avance&) { final = actualizarHorasCierreTipos(sesion.gBaseDatos, horas, tipos); }))
    return;
  if (final) Mensajes::mostrar(*final, padre);
}

void cambiarPalomasPorZonas(Sesion& sesion, QWidget* padre) {
  // A cancelled prompt ends the command without a word.
  const auto tecleada = Mensajes::pedirTexto(kPreguntaFechaZonas, QString(), padre);
  if (!tecleada) return;
  const QString fecha = *tecleada;
  Mensaje informe;
  if (!ui::ejecutar(padre, {QStringLiteral("Cambiando las palomas de los concursos por zonas...")},
                    [&](ui::Avance&) { informe = filtrarZonas(sesion.gBaseDatos, fecha); }))
    return;
  Mensajes::mostrar(informe, padre);
}

void limpiarPuntosConcursos(Sesion& sesion, QWidget* padre) {
  if (!Mensajes::preguntaDestructiva(kPreguntaLimpiarPuntos, QStringLiteral("AVISO"), padre)) return;
  std::optional<Mensaje> error;
  if (!ui::ejecutar(padre, {QStringLiteral("Limpiando los puntos de los concursos...")},
                    [&](ui::Avance&) { error = limpiarPuntos(sesion.gBaseDatos); }))
    return;
  if (error) Mensajes::mostrar(*error, padre);
}

void traspasarConcursoClub(Sesion& sesion, QWidget* padre) {
  if (!Mensajes::pregunta(kPreguntaTraspaso, QStringLiteral("AVISO"), padre)) return;
  PeticionTraspaso p;
  QString* respuestas[kPasosTraspaso] = {&p.fechaOrigen, &p.numeroOrigen, &p.club, &p.fechaDestino,
                                         &p.numeroDestino};
  // The five answers fill p one at a time. After each answer, comprobarTraspaso checks the request
  // with the 1-based step, so step 0 is checked as 1. A rejected value stops the command before
  // any later question is asked.
  for (int paso = 0; paso < kPasosTraspaso; ++paso) {
    // A cancelled prompt ends the command without a word; a wrong value is told.
    const auto tecleada = Mensajes::pedirTexto(preguntaTraspaso(paso), QString(), padre);
    if (!tecleada) return;
    *respuestas[paso] = *tecleada;
    if (const auto rechazo = comprobarTraspaso(sesion.gBaseDatos, p, paso + 1)) {
      Mensajes::mostrar(*rechazo, padre);
      return;
    }
  }
  Mensaje final;
  if (!ui::ejecutar(padre, {QStringLiteral("Traspasando el concurso...")},
                    [&](ui::Avance&) { final = traspasarConcurso(sesion.gBaseDatos, p); }))
    return;
  Mensajes::mostrar(final, padre);
}

}  // namespace vindaro::registros
