// The two lists the federation sends a club about its own records: the
// pigeons it holds as federative (" Palomas de Base de Datos Federativa")
// and the members with a national licence (" Socios con Licencia
// Nacional"). Both set one yes/no column by key on what the club holds;
// nothing is added or deleted, and a record the club lacks leaves its
// incident row. Being in the list is what sets the flag: the package's own
// flags are not read.

#include "import/CopiaRegistros.h"
#include "import/Pasos.h"

#include "app/datos/Datos.h"

#include <functional>

namespace vindaro::importacion {

namespace marcas {
namespace {

const QString kPalomaNoExiste = QStringLiteral("CL: La PALOMA NO EXISTE  ");
const QString kErrorPaloma = QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA");
const QString kSocioNoExiste = QStringLiteral("NO EXISTE EL SOCIO");
const QString kErrorSocio = QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DEL SOCIO");

// The package's spelling of its table's key columns, for the order.
QString ordenDe(const QSqlDatabase& paquete, const QString& tabla, const QStringList& clave) {
  SentenciaRepetida s(paquete, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(ident(paquete, tabla)));
  QStringList orden;
  for (const QString& k : clave) orden << ident(paquete, s.nombreColumna(columnaExigida(s, tabla, k)));
  return orden.join(QStringLiteral(", "));
}

// A ring year as the error row keeps it: 0 when it is not a whole number.
qint64 anioDe(const SentenciaRepetida& s, int col) {
  if (s.clase(col) == SentenciaRepetida::ClaseValor::Entero) return s.entero(col);
  bool ok = false;
  const qint64 n = s.texto(col).trimmed().toLongLong(&ok);
  return ok ? n : 0;
}

// Sets the flag of the record whose key `ligarClave` binds to both
// statements (its update and its look-up): the update first, the look-up
// only when it changed nothing, to tell a record already flagged from one
// the club lacks. The update is the one write, so one the database refuses
// leaves the record as it was. The row of the list is counted: taken when
// the flag was set, already there when it was, left out with its incident
// row otherwise: `noExiste` when there is no such record, or `error` with
// the database's words when it refused (the record as it was); a lost unit
// is thrown. `incidencia` is the row's incident row, its text to be set.
void marcarPorClave(ContextoImportacion& ctx, SentenciaRepetida& buscar, SentenciaRepetida& marcar,
                    const std::function<void(SentenciaRepetida&)>& ligarClave, ErrorTraspaso incidencia,
                    const QString& noExiste, const QString& error) {
  try {
    ligarClave(marcar);
    if (marcar.ejecutar()) {
      ctx.incidencias.tomada();
      return;
    }
    ligarClave(buscar);
    if (!buscar.siguiente()) {
      incidencia.Descripcion = noExiste;
      ctx.incidencias.anotarFuera(incidencia);
      return;
    }
    while (buscar.siguiente()) {
    }
    ctx.incidencias.yaEstaba();
  } catch (const ErrorBD& e) {
    if (e.unidadPerdida()) throw;
    incidencia.Descripcion = conMotivo(error, motivoError(e));
    ctx.incidencias.anotarFuera(incidencia);
  }
}

// Every pigeon of the package (of any club) that the club holds is marked
// federative; a flag set before stays set whether the package holds the
// pigeon or not.
class MarcarPalomasFederativas : public PasoImportacion {
 public:
  bool marcado(const CasillasImportacion& c) const override { return c.palomasFederativas; }
  void ejecutar(ContextoImportacion& ctx) override {
    const QString anio = QStringLiteral("Año");
    SentenciaRepetida fuente(ctx.paquete, QStringLiteral("SELECT * FROM Paloma ORDER BY %1")
                                              .arg(ordenDe(ctx.paquete, QStringLiteral("Paloma"),
                                                           {QStringLiteral("NAnilla"), anio})));
    const int cAnilla = columnaExigida(fuente, QStringLiteral("Paloma"), QStringLiteral("NAnilla"));
    const int cAnio = columnaExigida(fuente, QStringLiteral("Paloma"), anio);
    const int cClub = columnaDe(fuente, QStringLiteral("Club"));
    const int cSocio = columnaDe(fuente, QStringLiteral("Socio"));
    const QString clave = QStringLiteral("NAnilla = ? AND %1 = ?").arg(ident(ctx.principal, anio));
    SentenciaRepetida buscar(ctx.principal, QStringLiteral("SELECT 1 FROM Paloma WHERE ") + clave);
    // A pigeon already marked is not written again.
    SentenciaRepetida marcar(ctx.principal, QStringLiteral("UPDATE Paloma SET ConcursoFederativo = 1 WHERE ") + clave +
                                                QStringLiteral(" AND COALESCE(ConcursoFederativo, 0) = 0"));

    ctx.incidencias.contar(QStringLiteral("Palomas federativas"));
    while (fuente.siguiente()) {
      marcarPorClave(
          ctx, buscar, marcar,
          [&](SentenciaRepetida& st) {
            st.ligar(0, fuente, cAnilla);
            st.ligar(1, fuente, cAnio);
          },
          {ctx.solicitud.hoy, cClub >= 0 ? fuente.texto(cClub) : QString(),
           cSocio >= 0 ? fuente.texto(cSocio) : QString(), fuente.texto(cAnilla), anioDe(fuente, cAnio), {}},
          kPalomaNoExiste, kErrorPaloma);
    }
  }
};

// The members with a national licence are exactly the package's members
// that the club holds: the list is read whole first, then every member of
// every club loses the flag and the listed ones take it, all inside the
// run's unit, so that a failure before the end leaves every flag as it was.
class MarcarLicenciasNacionales : public PasoImportacion {
 public:
  bool marcado(const CasillasImportacion& c) const override { return c.licenciasNacionales; }
  void ejecutar(ContextoImportacion& ctx) override {
    struct Listado {
      QVariant club, codigo;
    };
    std::vector<Listado> lista;
    {
      SentenciaRepetida fuente(ctx.paquete, QStringLiteral("SELECT * FROM Socio ORDER BY %1")
                                                .arg(ordenDe(ctx.paquete, QStringLiteral("Socio"),
                                                             {QStringLiteral("Club"), QStringLiteral("Codigo")})));
      const int cClub = columnaExigida(fuente, QStringLiteral("Socio"), QStringLiteral("Club"));
      const int cCodigo = columnaExigida(fuente, QStringLiteral("Socio"), QStringLiteral("Codigo"));
      while (fuente.siguiente()) lista.push_back({fuente.valor(cClub), fuente.valor(cCodigo)});
    }

    escribir(ctx.principal, QStringLiteral("UPDATE Socio SET LicenciaNacional = 0"));

    const QString clave = QStringLiteral("Club = ? AND Codigo = ?");
    SentenciaRepetida buscar(ctx.principal, QStringLiteral("SELECT 1 FROM Socio WHERE ") + clave);
    SentenciaRepetida marcar(ctx.principal, QStringLiteral("UPDATE Socio SET LicenciaNacional = 1 WHERE ") + clave);
    ctx.incidencias.contar(QStringLiteral("Licencias nacionales"));
    for (const Listado& s : lista) {
      ErrorTraspaso incidencia;
      incidencia.Fecha = ctx.solicitud.hoy;
      incidencia.Club = s.club.toString();
      incidencia.Socio = s.codigo.toString();
      marcarPorClave(
          ctx, buscar, marcar,
          [&](SentenciaRepetida& st) {
            st.ligar(0, s.club);
            st.ligar(1, s.codigo);
          },
          incidencia, kSocioNoExiste, kErrorSocio);
    }
  }
};

}  // namespace
}  // namespace marcas

std::unique_ptr<PasoImportacion> pasoPalomasFederativas() { return std::make_unique<marcas::MarcarPalomasFederativas>(); }
std::unique_ptr<PasoImportacion> pasoLicenciasNacionales() { return std::make_unique<marcas::MarcarLicenciasNacionales>(); }

}  // namespace vindaro::importacion
