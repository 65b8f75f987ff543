// " Concursos Federativos": the federation's races merged into the club's
// `Concurso`, whatever their date: a race the club has (same date and
// number) is overwritten field by field, one it lacks is added, none is
// deleted. A field the package lacks leaves one error row per race (the
// stored value, or the default, stays); a store the database refuses is
// rolled back alone and logged; a lost unit ends the run.

#include "import/CopiaRegistros.h"
#include "import/Pasos.h"

#include "app/datos/Datos.h"

namespace vindaro::importacion {

namespace {

const QString kErrorDelConcurso = QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DEL CONCURSO");

class LectorConcursos : public PasoImportacion {
 public:
  bool marcado(const CasillasImportacion& c) const override { return c.concursosFederativos; }
  void ejecutar(ContextoImportacion& ctx) override;
};

void LectorConcursos::ejecutar(ContextoImportacion& ctx) {
  // The key columns as the package spells them, for the order.
  QString fechaP, numeroP;
  {
    SentenciaRepetida columnas(ctx.paquete, QStringLiteral("SELECT * FROM Concurso LIMIT 0"));
    fechaP = columnas.nombreColumna(columnaExigida(columnas, "Concurso", "Fecha"));
    numeroP = columnas.nombreColumna(columnaExigida(columnas, "Concurso", "Numero"));
  }
  SentenciaRepetida fuente(ctx.paquete, QStringLiteral("SELECT * FROM Concurso ORDER BY %1, %2")
                                            .arg(ident(ctx.paquete, fechaP), ident(ctx.paquete, numeroP)));
  const int cFecha = columnaExigida(fuente, "Concurso", "Fecha");
  const int cNumero = columnaExigida(fuente, "Concurso", "Numero");
  CopiaRegistros copia(ctx.principal, "Concurso", {"Fecha", "Numero"}, fuente);
  const qsizetype faltantes = copia.faltantes().size();

  while (fuente.siguiente()) {
    const QString fecha = fuente.texto(cFecha);
    ErrorTraspaso incidencia;
    incidencia.Fecha = QDate::fromString(fecha.left(10), Qt::ISODate);
    incidencia.Club = fuente.texto(cNumero);
    incidencia.Descripcion = kErrorDelConcurso;
    for (qsizetype i = 0; i < faltantes; ++i) ctx.incidencias.anotar(incidencia);
    try {
      Transaccion registro(ctx.principal);
      if (!copia.actualizar()) copia.insertar();
      registro.confirmar();
    } catch (const ErrorBD& e) {
      if (e.unidadPerdida()) throw;
      ctx.incidencias.anotar(incidencia);
    }
  }
}

}  // namespace

std::unique_ptr<PasoImportacion> pasoConcursos() { return std::make_unique<LectorConcursos>(); }

}  // namespace vindaro::importacion
