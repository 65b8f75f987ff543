// The window's two calls joined to the package's preparation and to the
// transfer steps.

#include "export/TraspasoInicialApi.h"

#include "export/CopiaAntigua.h"
#include "export/TraspasoInicial.h"

namespace vindaro::exportacion {

PreparacionTraspaso prepararTraspasoInicial(const SolicitudTraspasoInicial& s) {
  const CopiaAntigua c = prepararCopiaAntigua(s.carpetaCopia, s.carpetaTrabajo,
                                              tablasNecesarias(s.socios, s.palomas, s.concursos));
  return {c.mensaje, c.carpetaTablas};
}

ResultadoTraspasoInicial ejecutarTraspasoInicial(const QSqlDatabase& db, const SolicitudTraspasoInicial& s,
                                                 const QString& carpetaTablas, Avance&) {
  PeticionTraspaso p;
  p.carpeta = carpetaTablas;
  p.club = s.codigoClub;
  p.desde = s.desde;
  p.hasta = s.hasta;
  p.socios = s.socios;
  p.palomas = s.palomas;
  p.concursos = s.concursos;
  const ResultadoTraspaso r = traspasarDatosIniciales(db, p);
  ResultadoTraspasoInicial out{r.mensajes};
  // The end, with how many of the club's rows were told over every step:
  // rows (left out, or taken in part), not the log's lines, of which a row
  // may give several.
  if (!r.detenido)
    out.mensajes.push_back(
        r.filasFuera == 0
            ? Mensaje{TipoMensaje::Informacion, QString(), QStringLiteral("Traspaso finalizado.")}
            : Mensaje{TipoMensaje::Aviso, QString(),
                      QStringLiteral("Traspaso finalizado. Incidencias: %1, dichas en el mensaje de cada paso y "
                                     "anotadas en el registro de incidencias de traspasos (errortraspaso).")
                          .arg(r.filasFuera)});
  return out;
}

}  // namespace vindaro::exportacion
