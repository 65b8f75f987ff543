// " Socios": the members a club sent, merged into the federation's register
// by club and code. Each incoming member of the run's club is looked up,
// checked (licence against the other clubs, DNI against every other
// member) and decided by `decidirSocio`; its rows are written, withdrawn
// holders of its licence in other clubs re-marked, and the member
// overwritten or added field by field, an existing member keeping his
// stored licence, DNI and gateway link. Each value is checked where it is
// copied: a field the package lacks or the table cannot take leaves its
// error row naming it and why, and the stored value or the default (the
// member taken in part); a key it cannot take refuses the member. A member whose withdrawal flag, look-ups or
// checks fail is refused with the reader's error row and why; a store the
// database refuses is rolled back alone and logged the same way; a lost
// unit ends the run. Another club's row is passed over; every other is
// taken, already there (withdrawn on both sides: left as it is) or left out.

#include "import/CopiaRegistros.h"
#include "import/Pasos.h"

#include "app/datos/Datos.h"
#include "app/datos/Registro.h"

namespace vindaro::importacion {

namespace {

const QString kBajaIlegible = QStringLiteral("El campo Baja no trae un sí o un no");

QString leerTexto(const SentenciaRepetida& s, int col) { return col < 0 || s.nulo(col) ? QString() : s.texto(col); }

bool tieneColumna(const QSqlDatabase& db, const QString& tabla, const QString& nombre) {
  for (const Columna& c : columnasDe(db, tabla))
    if (c.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return true;
  return false;
}

class LectorSocios : public PasoImportacion {
 public:
  explicit LectorSocios(GanchoComprobacion gancho) : gancho_(std::move(gancho)) {}
  bool marcado(const CasillasImportacion& c) const override { return c.socios; }
  void ejecutar(ContextoImportacion& ctx) override;

 private:
  GanchoComprobacion gancho_;
};

void LectorSocios::ejecutar(ContextoImportacion& ctx) {
  const QSqlDatabase& paquete = ctx.paquete;
  const QSqlDatabase& principal = ctx.principal;
  const SolicitudImportacion& s = ctx.solicitud;

  // The source: the member box's member, or the whole table as stored.
  const bool unSocio = !s.socio.trimmed().isEmpty();
  SentenciaRepetida fuente(paquete, unSocio ? QStringLiteral("SELECT * FROM Socio WHERE Club = ? AND Codigo = ?")
                                            : QStringLiteral("SELECT * FROM Socio"));
  if (unSocio) {
    fuente.ligar(0, ctx.club);
    fuente.ligar(1, s.socio);
  }
  const int cClub = columnaExigida(fuente, "Socio", "Club");
  const int cCodigo = columnaExigida(fuente, "Socio", "Codigo");
  const int cBaja = columnaDe(fuente, "Baja");
  const int cLicencia = columnaDe(fuente, "Licencia");
  const int cDni = columnaDe(fuente, "DNI");
  const int cPasarela = columnaDe(fuente, "idPasarelaSocio");

  // Licence, DNI and the gateway link are set per member: an existing member
  // keeps his own (the link where he has one).
  const bool conPasarela = tieneColumna(principal, "Socio", "idPasarelaSocio");
  QStringList propios{"Licencia", "DNI"};
  if (conPasarela) propios << QStringLiteral("idPasarelaSocio");
  CopiaRegistros copia(principal, "Socio", {"Club", "Codigo"}, fuente, propios);
  // The fields the package lacks, the own ones too, for every member's rows.
  QStringList faltantes = copia.faltantes();
  if (cLicencia < 0) faltantes << QStringLiteral("Licencia");
  if (cDni < 0) faltantes << QStringLiteral("DNI");
  if (conPasarela && cPasarela < 0) faltantes << QStringLiteral("idPasarelaSocio");

  SentenciaRepetida buscarSocio(
      principal, conPasarela ? QStringLiteral("SELECT Baja, Licencia, DNI, idPasarelaSocio FROM Socio "
                                              "WHERE Club = ? AND Codigo = ?")
                             : QStringLiteral("SELECT Baja, Licencia, DNI FROM Socio WHERE Club = ? AND Codigo = ?"));
  SentenciaRepetida buscarLicencia(principal, QStringLiteral("SELECT Club, Codigo, Baja FROM Socio "
                                                             "WHERE Licencia = ? AND Club <> ? ORDER BY Club, Codigo"));
  SentenciaRepetida buscarDni(principal, QStringLiteral("SELECT Club, Codigo FROM Socio "
                                                        "WHERE DNI = ? AND NOT (Club = ? AND Codigo = ?) "
                                                        "ORDER BY Club, Codigo LIMIT 1"));
  SentenciaRepetida marcarBaja(principal,
                               QStringLiteral("UPDATE Socio SET Licencia = 'Baja' WHERE Club = ? AND Codigo = ?"));

  const auto agotar = [](SentenciaRepetida& st) {
    while (st.siguiente()) {
    }
  };

  ctx.incidencias.contar(QStringLiteral("Socios"));
  while (fuente.siguiente()) {
    SocioEntrante e;
    e.clave = {fuente.texto(cClub), fuente.texto(cCodigo)};
    if (e.clave.club != ctx.club) {  // another club's row: passed over
      ctx.incidencias.porRegla();
      continue;
    }
    ErrorTraspaso incidencia{s.hoy, e.clave.club, e.clave.socio, {}, 0, {}};
    const auto anotar = [&](const QString& texto) {
      incidencia.Descripcion = texto;
      ctx.incidencias.anotar(incidencia);
    };
    // A row of the package left out, with its last line of why.
    const auto dejarFuera = [&](const QString& texto) {
      incidencia.Descripcion = texto;
      ctx.incidencias.anotarFuera(incidencia);
    };
    // The incoming values and the stored member, read before anything is written.
    std::optional<bool> bajaGuardada;
    QVariant licenciaGuardada, dniGuardado;
    long long pasarelaGuardada = 0;
    QVariant pasarelaEntrante;
    try {
      e.baja = cBaja >= 0 && leerSiNo(fuente, cBaja);
      e.licencia = leerTexto(fuente, cLicencia);
      e.dni = leerTexto(fuente, cDni);
      if (cPasarela >= 0) pasarelaEntrante = fuente.valor(cPasarela);
      buscarSocio.ligar(0, e.clave.club);
      buscarSocio.ligar(1, e.clave.socio);
      if (buscarSocio.siguiente()) {
        bajaGuardada = buscarSocio.entero(0) != 0;
        licenciaGuardada = buscarSocio.valor(1);
        dniGuardado = buscarSocio.valor(2);
        if (conPasarela) pasarelaGuardada = buscarSocio.entero(3);
        agotar(buscarSocio);
      }
    } catch (const ValorIlegible&) {
      dejarFuera(conMotivo(kErrorSocio, kBajaIlegible));
      continue;
    } catch (const ErrorBD& err) {
      if (err.unidadPerdida()) throw;
      dejarFuera(conMotivo(kErrorSocio, motivoError(err)));
      continue;
    }

    // What the checks find, when they run; nothing when they fail, and why.
    std::optional<HallazgosSocio> hallazgos;
    QString motivoFallo;
    if (compruebaSocio(e.baja)) {
      try {
        if (gancho_) gancho_(e.clave);
        HallazgosSocio h;
        if (hayLicencia(e.licencia)) {
          buscarLicencia.ligar(0, e.licencia);
          buscarLicencia.ligar(1, e.clave.club);
          while (buscarLicencia.siguiente())
            h.licencia.push_back({{buscarLicencia.texto(0), buscarLicencia.texto(1)}, buscarLicencia.entero(2) != 0});
        }
        if (hayDni(e.dni)) {
          buscarDni.ligar(0, e.dni);
          buscarDni.ligar(1, e.clave.club);
          buscarDni.ligar(2, e.clave.socio);
          if (buscarDni.siguiente()) {
            h.dni = Propietario{buscarDni.texto(0), buscarDni.texto(1)};
            agotar(buscarDni);
          }
        }
        hallazgos = std::move(h);
      } catch (const ErrorBD& err) {
        if (err.unidadPerdida()) throw;
        motivoFallo = motivoError(err);
      }
    }

    DecisionSocio d = decidirSocio(e, bajaGuardada, hallazgos);
    if (!d.estado.isEmpty()) anotar(d.estado);
    if (!d.marcarBaja.empty()) {
      // The withdrawn holders are re-marked whatever becomes of the member;
      // a re-marking that fails is a failed check.
      try {
        Transaccion remarcado(principal);
        for (const Propietario& p : d.marcarBaja) {
          marcarBaja.ligar(0, p.club);
          marcarBaja.ligar(1, p.socio);
          marcarBaja.ejecutar();
        }
        remarcado.confirmar();
      } catch (const ErrorBD& err) {
        if (err.unidadPerdida()) throw;
        motivoFallo = motivoError(err);
        d = decidirSocio(e, bajaGuardada, std::nullopt);
      }
    }
    // A check that failed says why.
    for (QString& t : d.comprobaciones)
      if (t == kErrorSocio) t = conMotivo(kErrorSocio, motivoFallo);
    for (const QString& t : d.comprobaciones) anotar(t);
    if (!d.guardar) {
      // Left out by a check; a member withdrawn on both sides is left as
      // it is, as meant: already there.
      if (!d.comprobaciones.isEmpty())
        ctx.incidencias.filaFuera();
      else
        ctx.incidencias.yaEstaba();
      continue;
    }

    // The copy. Each value against its column: a key the table cannot take
    // (a code not in digit form, too long) refuses the member, who is not
    // stored.
    const CopiaRegistros::Revision revision = copia.revisar();
    if (revision.clave) {
      dejarFuera(conMotivo(kErrorSocio, revision.motivoClave()));
      continue;
    }
    const bool existe = bajaGuardada.has_value();
    // A field the package lacks, or one the table cannot take: one row per
    // field, naming it and why. The stored value or the default stays, and
    // the member is taken in part.
    const long long antes = ctx.incidencias.anotadas();
    for (const QString& f : faltantes) anotar(conMotivo(kErrorSocio, motivoFaltante(f)));
    for (const CopiaRegistros::Fallo& f : revision.fallos) anotar(conMotivo(kErrorSocio, f.motivo));
    // Only a value of the package can fail here: a stored one stays as it is.
    if (!copia.fijar(0, existe ? licenciaGuardada : QVariant(e.licencia)) && !existe)
      anotar(conMotivo(kErrorSocio, copia.motivoPropio(0)));
    if (!copia.fijar(1, existe ? dniGuardado : QVariant(e.dni)) && !existe)
      anotar(conMotivo(kErrorSocio, copia.motivoPropio(1)));
    const bool pasarelaPropia = existe && pasarelaGuardada != 0;
    if (conPasarela && !copia.fijar(2, pasarelaPropia ? QVariant(pasarelaGuardada) : pasarelaEntrante) &&
        !pasarelaPropia)
      anotar(conMotivo(kErrorSocio, copia.motivoPropio(2)));
    const bool enParte = ctx.incidencias.anotadas() > antes;
    // One statement: a store the database refuses leaves nothing of the
    // member, and the run's unit goes on.
    try {
      if (existe)
        copia.actualizar();
      else
        copia.insertar();
    } catch (const ErrorBD& err) {
      if (err.unidadPerdida()) throw;
      dejarFuera(conMotivo(kErrorSocio, motivoError(err)));
      continue;
    }
    ctx.incidencias.tomada(enParte);
  }
}

}  // namespace

std::unique_ptr<PasoImportacion> pasoSocios(GanchoComprobacion gancho) {
  return std::make_unique<LectorSocios>(std::move(gancho));
}

}  // namespace vindaro::importacion
