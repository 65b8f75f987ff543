#include "ComandosConcursos.h"

#include "app/Constantes.h"
#include "app/ui/Mensajes.h"
#include "registers/MantenimientoConcursos.h"

#include <QApplication>
#include <QGuiApplication>

namespace vindaro::registros {

namespace {

// The hourglass while the work runs.
struct RelojDeArena {
  RelojDeArena() { QGuiApplication::setOverrideCursor(Qt::WaitCursor); }
  ~RelojDeArena() { QGuiApplication::restoreOverrideCursor(); }
};

}  // namespace

void actualizarHorasCierre(Sesion& sesion, QWidget* padre) {
  const bool horas = Mensajes::mostrar(TipoMensaje::Pregunta, kPreguntaHorasCierre, kTituloAtencion, padre);
  const bool tipos = Mensajes::mostrar(TipoMensaje::Pregunta, kPreguntaTiposConcurso, kTituloAtencion, padre);
  std::optional<Mensaje> final;
  {
    RelojDeArena reloj;
    final = actualizarHorasCierreTipos(sesion.gBaseDatos, horas, tipos);
  }
  if (final) Mensajes::mostrar(*final, padre);
}

void cambiarPalomasPorZonas(Sesion& sesion, QWidget* padre) {
  const QString fecha = Mensajes::pedirTexto(kPreguntaFechaZonas, QString(), padre).value_or(QString());
  std::vector<Mensaje> informe;
  {
    RelojDeArena reloj;
    informe = filtrarZonas(sesion.gBaseDatos, fecha);
  }
  Mensajes::lista(informe, padre);
}

void limpiarPuntosConcursos(Sesion& sesion, QWidget* padre) {
  if (!Mensajes::pregunta(kPreguntaLimpiarPuntos, QStringLiteral("AVISO"), padre)) return;
  std::optional<Mensaje> error;
  {
    RelojDeArena reloj;
    error = limpiarPuntos(sesion.gBaseDatos);
  }
  if (error) Mensajes::mostrar(*error, padre);
}

void traspasarConcursoClub(Sesion& sesion, QWidget* padre) {
  if (!Mensajes::pregunta(kPreguntaTraspaso, QStringLiteral("AVISO"), padre)) return;
  PeticionTraspaso p;
  QString* respuestas[kPasosTraspaso] = {&p.fechaOrigen, &p.numeroOrigen, &p.club, &p.fechaDestino,
                                         &p.numeroDestino};
  for (int paso = 0; paso < kPasosTraspaso; ++paso) {
    *respuestas[paso] = Mensajes::pedirTexto(preguntaTraspaso(paso), QString(), padre).value_or(QString());
    if (const auto rechazo = comprobarTraspaso(sesion.gBaseDatos, p, paso + 1)) {
      Mensajes::mostrar(*rechazo, padre);
      return;
    }
  }
  Mensaje final;
  {
    RelojDeArena reloj;
    final = traspasarConcurso(sesion.gBaseDatos, p);
  }
  Mensajes::mostrar(final, padre);
}

}  // namespace vindaro::registros
