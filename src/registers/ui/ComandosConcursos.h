#pragma once
// The race maintenance commands of the main menu: each asks its questions
// through the message module, runs its logic and shows the outcome.

#include "app/comun/Sesion.h"

class QWidget;

namespace vindaro::registros {

// "Actualizar &Hora de Cierre".
void actualizarHorasCierre(Sesion& sesion, QWidget* padre);
// "Cambiar palomas de concursos por &zonas".
void cambiarPalomasPorZonas(Sesion& sesion, QWidget* padre);
// "&Limpiar Puntos de Concursos".
void limpiarPuntosConcursos(Sesion& sesion, QWidget* padre);
// "Traspasar &Concurso".
void traspasarConcursoClub(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::registros
