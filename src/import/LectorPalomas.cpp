// " Palomas": the club's pigeons merged into the federation's register.
// A pigeon the age choice or the club leaves out is passed over first, as
// is one of a member withdrawn (the package's or the register's); one whose
// member the package lacks is left out; every other is looked up (the stored pigeon and its member), decided by
// `decidirPaloma`, then overwritten or added field by field, each value
// checked where it is copied: a field the package lacks or the table
// cannot take leaves its error row naming it and why, and the stored value
// or the default, and the pigeon is taken in part; a key it cannot take
// refuses the pigeon. Refusals and a changed withdrawal state leave their
// incident rows. A pigeon whose look-up, ring
// year or withdrawal flag fails leaves the reader's error row with why and
// nothing else; a store the database refuses is rolled back alone and
// logged the same way; a lost unit ends the run.

#include "import/CopiaRegistros.h"
#include "import/Pasos.h"

#include "app/datos/Datos.h"

#include <QSet>

namespace vindaro::importacion {

namespace {

const QString kErrorPaloma = QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA");
const QString kAnioPalomaIlegible = QStringLiteral("El campo Año no trae un año");
const QString kBajaPalomaIlegible = QStringLiteral("El campo Baja no trae un sí o un no");

// The ring year: a whole number, or a text holding one; nothing otherwise.
std::optional<int> leerAnio(const SentenciaRepetida& s, int col) {
  switch (s.clase(col)) {
    case SentenciaRepetida::ClaseValor::Entero: {
      const long long n = s.entero(col);
      if (n >= 0 && n <= 9999) return int(n);
      return std::nullopt;
    }
    case SentenciaRepetida::ClaseValor::Texto: {
      bool ok = false;
      const int n = s.texto(col).trimmed().toInt(&ok);
      if (ok && n >= 0 && n <= 9999) return n;
      return std::nullopt;
    }
    default:
      return std::nullopt;
  }
}

// The package's link to the pigeon gateway, when it has the column.
QVariant pasarelaEntrante(const SentenciaRepetida& fuente, int col) { return col >= 0 ? fuente.valor(col) : QVariant(); }

// The package's own spelling of a column of its table, for the source query.
QString nombreEnPaquete(const QSqlDatabase& paquete, const QString& tabla, const QString& columna) {
  SentenciaRepetida s(paquete, QStringLiteral("SELECT * FROM %1 LIMIT 0").arg(ident(paquete, tabla)));
  const int i = columnaDe(s, columna);
  if (i < 0) throw ErrorBD(QStringLiteral("el paquete no tiene el campo %1 de la tabla %2").arg(columna, tabla));
  return s.nombreColumna(i);
}

class LectorPalomas : public PasoImportacion {
 public:
  bool marcado(const CasillasImportacion& c) const override { return c.palomas; }
  void ejecutar(ContextoImportacion& ctx) override;
};

void LectorPalomas::ejecutar(ContextoImportacion& ctx) {
  const QSqlDatabase& paquete = ctx.paquete;
  const QSqlDatabase& principal = ctx.principal;
  const SolicitudImportacion& s = ctx.solicitud;

  // The source: the member box's pigeons, or every pigeon; by ring and year.
  const QString anillaP = ident(paquete, nombreEnPaquete(paquete, "Paloma", "NAnilla"));
  const QString anioP = ident(paquete, nombreEnPaquete(paquete, "Paloma", QStringLiteral("Año")));
  const QString orden = QStringLiteral(" ORDER BY %1, %2").arg(anillaP, anioP);
  const bool unSocio = !s.socio.isEmpty();
  SentenciaRepetida fuente(paquete, unSocio ? QStringLiteral("SELECT * FROM Paloma WHERE Club = ? AND Socio = ?") + orden
                                            : QStringLiteral("SELECT * FROM Paloma") + orden);
  if (unSocio) {
    fuente.ligar(0, ctx.club);
    fuente.ligar(1, s.socio);
  }
  const int cClub = columnaExigida(fuente, "Paloma", "Club");
  const int cSocio = columnaExigida(fuente, "Paloma", "Socio");
  const int cAnilla = columnaExigida(fuente, "Paloma", "NAnilla");
  const int cAnio = columnaExigida(fuente, "Paloma", QStringLiteral("Año"));
  const int cBaja = columnaDe(fuente, "Baja");
  const int cVuelo = columnaDe(fuente, "AVuelo");
  const int cPasarela = columnaDe(fuente, "idPasarelaPaloma");

  CopiaRegistros copia(principal, "Paloma", {"NAnilla", QStringLiteral("Año")}, fuente,
                       {"ConcursoFederativo", "idPasarelaPaloma"});
  QStringList faltantes = copia.faltantes();
  if (cPasarela < 0) faltantes << QStringLiteral("idPasarelaPaloma");

  SentenciaRepetida buscarPaloma(
      principal, QStringLiteral("SELECT Club, Socio, Baja, AVuelo, idPasarelaPaloma FROM Paloma "
                                "WHERE NAnilla = ? AND \"Año\" = ?"));
  SentenciaRepetida buscarSocio(principal, QStringLiteral("SELECT Baja FROM Socio WHERE Club = ? AND Codigo = ?"));

  // Without the member box, the pigeons of the package's active members
  // (by code, as the package holds them) are taken: a withdrawn member's
  // are passed over, one whose member the package does not carry is left out.
  QSet<QString> activos, delPaquete;
  if (!unSocio) {
    SentenciaRepetida socios(paquete, QStringLiteral("SELECT Codigo, Baja = 0 FROM Socio"));
    while (socios.siguiente()) {
      delPaquete.insert(socios.texto(0));
      if (socios.entero(1) != 0) activos.insert(socios.texto(0));
    }
  }

  const int anioHoy = s.hoy.year();
  ctx.incidencias.contar(QStringLiteral("Palomas"));
  while (fuente.siguiente()) {
    PalomaEntrante p;
    p.club = fuente.texto(cClub);
    p.socio = fuente.texto(cSocio);
    p.anio = leerAnio(fuente, cAnio);
    ErrorTraspaso incidencia{s.hoy, p.club, p.socio, fuente.texto(cAnilla), p.anio.value_or(0), {}};
    const auto anotar = [&](const QString& texto) {
      incidencia.Descripcion = texto;
      ctx.incidencias.anotar(incidencia);
    };
    // A row of the package left out, with its last line of why.
    const auto dejarFuera = [&](const QString& texto) {
      incidencia.Descripcion = texto;
      ctx.incidencias.anotarFuera(incidencia);
    };
    // The club's pigeon of a member the package holds withdrawn is passed
    // over, whatever its values hold; one whose member it lacks, left out.
    if (!unSocio && p.club == ctx.club && !activos.contains(p.socio)) {
      if (delPaquete.contains(p.socio))
        ctx.incidencias.porRegla();
      else
        dejarFuera(conMotivo(kErrorPaloma, QStringLiteral("El paquete no trae el socio de la paloma")));
      continue;
    }
    // The age choice and the club first: a pigeon either leaves out is
    // passed over, whatever its values hold.
    if (const auto fuera = alcancePaloma(ctx.club, s.edades, anioHoy, p)) {
      if (fuera->accion == AccionPaloma::Error)
        dejarFuera(conMotivo(kErrorPaloma, kAnioPalomaIlegible));
      else
        ctx.incidencias.porRegla();
      continue;
    }

    // Everything the decision needs, read before anything is written.
    std::optional<PalomaGuardada> guardada;
    std::optional<bool> socioBaja;
    bool vueloGuardado = false;
    long long pasarelaGuardada = 0;
    try {
      if (!p.anio) throw ValorIlegible{};
      p.baja = cBaja >= 0 && leerSiNo(fuente, cBaja);

      buscarPaloma.ligar(0, fuente, cAnilla);
      buscarPaloma.ligar(1, static_cast<long long>(*p.anio));
      if (buscarPaloma.siguiente()) {
        guardada = PalomaGuardada{{buscarPaloma.texto(0), buscarPaloma.texto(1)}, buscarPaloma.entero(2) != 0};
        vueloGuardado = buscarPaloma.entero(3) != 0;
        pasarelaGuardada = buscarPaloma.entero(4);
        while (buscarPaloma.siguiente()) {
        }
      }
      buscarSocio.ligar(0, p.club);
      buscarSocio.ligar(1, p.socio);
      if (buscarSocio.siguiente()) {
        socioBaja = buscarSocio.entero(0) != 0;
        while (buscarSocio.siguiente()) {
        }
      }
    } catch (const ValorIlegible&) {
      dejarFuera(conMotivo(kErrorPaloma, p.anio ? kBajaPalomaIlegible : kAnioPalomaIlegible));
      continue;
    } catch (const ErrorBD& e) {
      if (e.unidadPerdida()) throw;
      dejarFuera(conMotivo(kErrorPaloma, motivoError(e)));
      continue;
    }

    // A pigeon of a member the register holds withdrawn: passed over.
    const DecisionPaloma d = decidirPaloma(ctx.club, s.edades, anioHoy, p, guardada, socioBaja);
    if (d.accion == AccionPaloma::Omitir) {
      ctx.incidencias.porRegla();
      continue;
    }
    if (d.accion == AccionPaloma::Error) {
      dejarFuera(conMotivo(kErrorPaloma, kAnioPalomaIlegible));
      continue;
    }
    if (d.accion == AccionPaloma::Rechazar) {
      dejarFuera(d.incidencia);
      continue;
    }

    // The copy. Each value against its column: a key the table cannot take
    // refuses the pigeon, which is not stored.
    const CopiaRegistros::Revision revision = copia.revisar();
    if (revision.clave) {
      dejarFuera(conMotivo(kErrorPaloma, revision.motivoClave()));
      continue;
    }
    // The federative flag follows the flight flag the row ends up with: the
    // package's, or where it lacks one or brings one the column cannot take,
    // the stored one (none on a new pigeon). The federation's own link to
    // the pigeon gateway is kept where it has one.
    bool vuelo = guardada && vueloGuardado;
    if (cVuelo >= 0 && !revision.fallo(QStringLiteral("AVuelo"))) {
      try {
        vuelo = leerSiNo(fuente, cVuelo);
      } catch (const ValorIlegible&) {
      }
    }
    copia.fijar(0, vuelo ? 1LL : 0LL);
    // A field the package lacks, or whose value the table cannot take: one
    // row per field; the stored value or the default stays there.
    QStringList filas;
    for (const QString& f : faltantes) filas << conMotivo(kErrorPaloma, motivoFaltante(f));
    for (const CopiaRegistros::Fallo& f : revision.fallos) filas << conMotivo(kErrorPaloma, f.motivo);
    const bool pasarelaPropia = guardada && pasarelaGuardada != 0;
    if (!copia.fijar(1, pasarelaPropia ? QVariant(pasarelaGuardada) : pasarelaEntrante(fuente, cPasarela)) &&
        !pasarelaPropia)
      filas << conMotivo(kErrorPaloma, copia.motivoPropio(1));
    // One statement: a store the database refuses leaves nothing of the
    // pigeon but its error row, and the run's unit goes on.
    try {
      if (d.accion == AccionPaloma::Actualizar)
        copia.actualizar();
      else
        copia.insertar();
    } catch (const ErrorBD& e) {
      if (e.unidadPerdida()) throw;
      for (const QString& f : filas) anotar(f);
      dejarFuera(conMotivo(kErrorPaloma, motivoError(e)));
      continue;
    }
    // The rows in the order of the steps: the change of state found, then
    // the copy's; a pigeon stored without a field is taken in part.
    if (!d.incidencia.isEmpty()) anotar(d.incidencia);
    for (const QString& f : filas) anotar(f);
    ctx.incidencias.tomada(!filas.isEmpty());
  }
}

}  // namespace

std::unique_ptr<PasoImportacion> pasoPalomas() { return std::make_unique<LectorPalomas>(); }

}  // namespace vindaro::importacion
