// " Concursos Federativos": the federation's race catalogue merged into
// the club's, one table after the other: races, their series, the
// championships, the release points and, at a club, the colours. Each is the same upsert by key,
// field by field: a row the club has with the package row's key is
// overwritten, one it lacks is added, none is deleted, whatever its date
// or code. Every row is taken, or left out with its error row and why: a
// key value the table cannot take, or a store the database refuses (rolled
// back alone). A field the package lacks or whose value the table cannot
// take keeps the stored value (the default on a new row), and the row is
// taken in part: one error row per field naming it and why, in every table.
// A lost unit ends the run.

#include "import/CopiaRegistros.h"
#include "import/PaqueteRecibido.h"
#include "import/Pasos.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"

namespace vindaro::importacion {

namespace catalogos {
namespace {

// One catalogue table: its name (the same in the package and the main
// database), its key, the error row a failed row leaves, and what the
// run's counts call it.
struct Catalogo {
  QString tabla;
  QStringList clave;
  QString error;
  QString cuenta;
  // Races and series: the error row's columns come from the key: Fecha the
  // row's date, Club the race number, Socio the series code. The others':
  // today, the run's club, the code in Socio.
  bool fechada = false;
  bool codigoEnSocio = false;
};

const Catalogo kConcursos{QStringLiteral("Concurso"), {QStringLiteral("Fecha"), QStringLiteral("Numero")},
                          QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DEL CONCURSO"), QStringLiteral("Concursos"),
                          true};
const Catalogo kSeries{QStringLiteral("Serie"),
                       {QStringLiteral("Fecha"), QStringLiteral("Numero"), QStringLiteral("Codigo")},
                       QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DE LA SERIE"),
                       QStringLiteral("Series"),
                       true,
                       true};
const Catalogo kCampeonatos{QStringLiteral("Campeonato"), {QStringLiteral("Codigo")},
                            QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DEL CAMPEONATO"),
                            QStringLiteral("Campeonatos")};
const Catalogo kPuntosSuelta{QStringLiteral("PuntoSuelta"), {QStringLiteral("Codigo")},
                             QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DEL PUNTO DE SUELTA"),
                             QStringLiteral("Puntos de suelta")};
// The federation's colours, which a club cannot make: like the
// championships, and only at a club, from a package that carries them.
const Catalogo kColores{QStringLiteral("Color"), {QStringLiteral("Codigo")},
                        QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DEL COLOR"), QStringLiteral("Colores")};

bool conTabla(const QSqlDatabase& db, const QString& tabla) {
  return valor(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ? "
                                  "COLLATE NOCASE)"),
               {tabla})
      .toBool();
}

void fusionar(ContextoImportacion& ctx, const Catalogo& c) {
  // The key columns as the package spells them, for the order.
  QStringList orden;
  {
    SentenciaRepetida columnas(ctx.paquete, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(ident(ctx.paquete, c.tabla)));
    for (const QString& k : c.clave)
      orden << ident(ctx.paquete, columnas.nombreColumna(columnaExigida(columnas, c.tabla, k)));
  }
  SentenciaRepetida fuente(ctx.paquete, QStringLiteral("SELECT * FROM %1 ORDER BY %2")
                                            .arg(ident(ctx.paquete, c.tabla), orden.join(QStringLiteral(", "))));
  CopiaRegistros copia(ctx.principal, c.tabla, c.clave, fuente);
  const int cFecha = c.fechada ? columnaExigida(fuente, c.tabla, QStringLiteral("Fecha")) : -1;
  const int cNumero = c.fechada ? columnaExigida(fuente, c.tabla, QStringLiteral("Numero")) : -1;
  const int cCodigo = columnaDe(fuente, QStringLiteral("Codigo"));
  ctx.incidencias.contar(c.cuenta);

  while (fuente.siguiente()) {
    // The row's error row, made only when it is written; with why, for a
    // text over its size.
    const auto incidencia = [&](const QString& motivo = QString()) {
      ErrorTraspaso e;
      if (c.fechada) {
        e.Fecha = QDate::fromString(fuente.texto(cFecha).left(10), Qt::ISODate);
        e.Club = fuente.texto(cNumero);
        if (c.codigoEnSocio) e.Socio = fuente.texto(cCodigo);
      } else {
        e.Fecha = ctx.solicitud.hoy;
        e.Club = ctx.club;
        e.Socio = fuente.texto(cCodigo);
      }
      e.Descripcion = conMotivo(c.error, motivo);
      return e;
    };
    // A key value the table cannot take refuses the row.
    const CopiaRegistros::Revision revision = copia.revisar();
    if (revision.clave) {
      ctx.incidencias.anotarFuera(incidencia(revision.motivoClave()));
      continue;
    }
    // A field the package lacks, or whose value the table cannot take: one
    // row per field, naming it and why; the stored value or the default
    // stays there, and the row is taken in part.
    for (const QString& f : copia.faltantes()) ctx.incidencias.anotar(incidencia(motivoFaltante(f)));
    for (const CopiaRegistros::Fallo& f : revision.fallos) ctx.incidencias.anotar(incidencia(f.motivo));
    // One statement stores the row (the insert only when the update found
    // none): one the database refuses leaves nothing of it.
    try {
      if (!copia.actualizar()) copia.insertar();
    } catch (const ErrorBD& e) {
      if (e.unidadPerdida()) throw;
      ctx.incidencias.anotarFuera(incidencia(motivoError(e)));
      continue;
    }
    ctx.incidencias.tomada(!copia.faltantes().isEmpty() || !revision.fallos.empty());
  }
}

class LectorCatalogo : public PasoImportacion {
 public:
  explicit LectorCatalogo(const Catalogo& c) : catalogo_(c) {}
  bool marcado(const CasillasImportacion& c) const override { return c.concursosFederativos; }
  void ejecutar(ContextoImportacion& ctx) override { fusionar(ctx, catalogo_); }

 private:
  const Catalogo& catalogo_;
};

class LectorColores : public PasoImportacion {
 public:
  bool marcado(const CasillasImportacion& c) const override { return c.concursosFederativos; }
  void ejecutar(ContextoImportacion& ctx) override {
    if (esClubFederacion(ctx.solicitud.clubInstalacion) || !conTabla(ctx.paquete, kColores.tabla)) return;
    fusionar(ctx, kColores);
  }
};

}  // namespace
}  // namespace catalogos

std::unique_ptr<PasoImportacion> pasoConcursos() { return std::make_unique<catalogos::LectorCatalogo>(catalogos::kConcursos); }
std::unique_ptr<PasoImportacion> pasoSeries() { return std::make_unique<catalogos::LectorCatalogo>(catalogos::kSeries); }
std::unique_ptr<PasoImportacion> pasoCampeonatos() { return std::make_unique<catalogos::LectorCatalogo>(catalogos::kCampeonatos); }
std::unique_ptr<PasoImportacion> pasoPuntosSuelta() { return std::make_unique<catalogos::LectorCatalogo>(catalogos::kPuntosSuelta); }
std::unique_ptr<PasoImportacion> pasoColores() { return std::make_unique<catalogos::LectorColores>(); }

}  // namespace vindaro::importacion
