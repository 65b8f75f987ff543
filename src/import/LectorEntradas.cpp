// " P. a Concurso": a club's race-day entries (PaloConc), then its
// race-number entries (PaloSeri) with the race's young/adult rule and the
// member's quota, each with its summary rows in the incident log.
//
// Every look-up and store is a statement prepared once for the run. A
// record's store is one statement (an update, or an insert when the update
// found no row), so a store the database refuses undoes that record alone;
// it is logged and not counted. A lost unit ends the run.

#include "app/datos/Datos.h"
#include "entries/Entrar.h"
#include "import/CopiaRegistros.h"
#include "import/Pasos.h"

#include <QHash>
#include <optional>

namespace vindaro::importacion {

namespace {

const QString kErrorPalomaAConcurso = QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA A CONCURSO");
const QString kErrorCampeonato = QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA A CAMPEONATO: ");
const QString kFueraDeConcurso = QStringLiteral("FC");

// A look-up, a value or a store of one record that failed: the reader logs
// its error row and goes on with the next record.
struct FalloRegistro {};

void relanzarSiPerdida(const ErrorBD& e) {
  if (e.unidadPerdida()) throw e;
}

// A date column as a day: the stored "yyyy-MM-dd", a time after it
// ignored. Rows of one day follow each other: the last text read is kept.
class LectorFechas {
 public:
  std::optional<QDate> leer(const SentenciaRepetida& q, int columna) {
    if (columna < 0) return std::nullopt;
    if (leida_ && q.textoIgual(columna, texto_)) return fecha_;
    texto_ = q.texto(columna);
    leida_ = true;
    fecha_.reset();
    const QDate d = QDate::fromString(texto_.left(10), QStringLiteral("yyyy-MM-dd"));
    if (d.isValid()) fecha_ = d;
    return fecha_;
  }

 private:
  bool leida_ = false;
  QString texto_;
  std::optional<QDate> fecha_;
};

// A whole-number column; nothing when it holds no whole number.
std::optional<long long> enteroDe(const SentenciaRepetida& q, int columna) {
  if (columna < 0 || q.nulo(columna)) return std::nullopt;
  if (q.entera(columna)) return q.entero(columna);
  bool ok = false;
  const long long v = q.texto(columna).trimmed().toLongLong(&ok);
  if (!ok) return std::nullopt;
  return v;
}

QString textoDe(const SentenciaRepetida& q, int columna) { return columna < 0 ? QString() : q.texto(columna); }

// The owner a one-row look-up found (its first two columns), or nothing.
std::optional<Propietario> propietario(SentenciaRepetida& q) {
  std::optional<Propietario> r;
  if (q.siguiente()) r = Propietario{q.texto(0), q.texto(1)};
  while (q.siguiente()) {
  }
  return r;
}

bool hallado(SentenciaRepetida& q) {
  const bool r = q.siguiente();
  while (q.siguiente()) {
  }
  return r;
}

// Whether a stored modality counts towards the quota (SQL's `<> 'FC'`).
bool cuentaEnCupo(const std::optional<QString>& modalidad) {
  return modalidad && modalidad->compare(kFueraDeConcurso, Qt::CaseInsensitive) != 0;
}

QString resumen(const QString& inicio, long long enviadas, long long importadas) {
  return inicio + QStringLiteral("Enviadas: %1 - Importadas: %2").arg(enviadas).arg(importadas);
}

// ---- Race-day entries -------------------------------------------------------

class EntradasDia {
 public:
  explicit EntradasDia(ContextoImportacion& ctx)
      : ctx_(ctx),
        fuente_(ctx.paquete, QStringLiteral("SELECT * FROM PaloConc ORDER BY rowid")),
        entrada_(ctx.principal, QStringLiteral("SELECT Club, Socio FROM PaloConc WHERE Fecha = ? AND Paloma = ? "
                                               "AND \"Año\" = ?")),
        paloma_(ctx.principal, QStringLiteral("SELECT Club, Socio FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?")),
        socio_(ctx.principal, QStringLiteral("SELECT 1 FROM Socio WHERE Club = ? AND Codigo = ?")),
        copia_(ctx.principal, QStringLiteral("PaloConc"), {QStringLiteral("Fecha"), QStringLiteral("Paloma"),
                                                           QStringLiteral("Año")},
               fuente_, {QStringLiteral("Pichon")}) {
    cFecha_ = columnaExigida(fuente_, QStringLiteral("PaloConc"), QStringLiteral("Fecha"));
    cPaloma_ = columnaExigida(fuente_, QStringLiteral("PaloConc"), QStringLiteral("Paloma"));
    cAnio_ = columnaExigida(fuente_, QStringLiteral("PaloConc"), QStringLiteral("Año"));
    cClub_ = columnaDe(fuente_, QStringLiteral("Club"));
    cSocio_ = columnaDe(fuente_, QStringLiteral("Socio"));
  }

  void ejecutar() {
    while (fuente_.siguiente()) registro();
    resumenes();
  }

 private:
  void registro() {
    const ContextoImportacion& c = ctx_;
    const QString club = textoDe(fuente_, cClub_);
    const QString anilla = fuente_.texto(cPaloma_);
    if (club != c.club || anilla.trimmed().size() != 10) return;
    const std::optional<QDate> fecha = fechas_.leer(fuente_, cFecha_);
    const std::optional<long long> anio = enteroDe(fuente_, cAnio_);
    const QString socio = textoDe(fuente_, cSocio_);
    if (fecha && (*fecha < c.solicitud.desde || *fecha > c.solicitud.hasta)) return;
    ErrorTraspaso fila{fecha.value_or(QDate()), club, socio, anilla, anio.value_or(0), {}};
    ++enviadas_;
    CopiaRegistros::Revision revision;
    try {
      if (!fecha || !anio || cSocio_ < 0) throw FalloRegistro{};
      // Each value against its column: a key the table cannot take fails
      // the entry.
      revision = copia_.revisar();
      if (revision.clave) throw FalloRegistro{};
      const Propietario entrante{club, socio};
      HallazgosEntradaDia h;
      buscar(entrada_, {0, 1, 2}, {cFecha_, cPaloma_, cAnio_});
      h.entradaGuardada = propietario(entrada_);
      buscar(paloma_, {0, 1}, {cPaloma_, cAnio_});
      h.paloma = propietario(paloma_);
      if (h.paloma) {
        socio_.ligar(0, h.paloma->club);
        socio_.ligar(1, h.paloma->socio);
        h.socioHallado = hallado(socio_);
      }
      const DecisionEntradaDia d = decidirEntradaDia(entrante, h);
      if (!d.aceptada) {
        // A stored entry whose pigeon is missing, received with blanks
        // around its ring, is refused without a row.
        if (d.existente && !h.paloma && anilla.size() != 10) return;
        fila.Descripcion = d.incidencia;
        ctx_.incidencias.anotar(fila);
        return;
      }
      copia_.fijar(0, esPichon(fecha->year(), int(*anio)) ? 1 : 0);
      if (!d.existente || !copia_.actualizar()) copia_.insertar();
    } catch (const ErrorBD& e) {
      relanzarSiPerdida(e);
      fila.Descripcion = kErrorPalomaAConcurso;
      ctx_.incidencias.anotar(fila);
      return;
    } catch (const FalloRegistro&) {
      fila.Descripcion = kErrorPalomaAConcurso;
      ctx_.incidencias.anotar(fila);
      return;
    }
    ++importadas_;
    // A field the package lacks, or whose value the table cannot take,
    // failed for this entry: stored without it.
    for (qsizetype i = 0; i < copia_.faltantes().size() + revision.campos; ++i) {
      fila.Descripcion = kErrorPalomaAConcurso;
      ctx_.incidencias.anotar(fila);
    }
  }

  void buscar(SentenciaRepetida& q, std::initializer_list<int> posiciones, std::initializer_list<int> columnas) {
    auto c = columnas.begin();
    for (int p : posiciones) q.ligar(p, fuente_, *c++);
  }

  void resumenes() {
    const ContextoImportacion& c = ctx_;
    const ErrorTraspaso base{c.solicitud.hoy, c.club, {}, QStringLiteral("0"), 0, {}};
    ErrorTraspaso fila = base;
    fila.Descripcion = resumen(QStringLiteral("  PALOMAS A  CONCURSO:  "), enviadas_, importadas_);
    ctx_.incidencias.anotar(fila);
    // Per race day, every entry of the club now held: a check time of
    // exactly 00:00:00 is no check, and neither is none (or one that is no time).
    SentenciaRepetida dias(c.principal,
                           QStringLiteral("SELECT substr(Fecha, 1, 10) AS DiaCarrera, "
                                          "SUM(CASE WHEN time(HComprobacion) <> '00:00:00' THEN 1 ELSE 0 END), "
                                          "SUM(CASE WHEN time(HComprobacion) <> '00:00:00' THEN 0 ELSE 1 END) "
                                          "FROM PaloConc WHERE Fecha >= ? AND Fecha < ? AND Club = ? "
                                          "GROUP BY DiaCarrera ORDER BY DiaCarrera"));
    dias.ligar(0, c.solicitud.desde.toString(QStringLiteral("yyyy-MM-dd")));
    dias.ligar(1, c.solicitud.hasta.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    dias.ligar(2, c.club.trimmed());
    while (dias.siguiente()) {
      const QDate dia = QDate::fromString(dias.texto(0), QStringLiteral("yyyy-MM-dd"));
      fila = base;
      fila.Descripcion = QStringLiteral("  PALOMAS CONCURSO DEL DÍA: %1 Comprobadas : %2 No Comprobadas : %3")
                             .arg(dia.toString(QStringLiteral("dd/MM/yyyy")))
                             .arg(dias.entero(1))
                             .arg(dias.entero(2));
      ctx_.incidencias.anotar(fila);
    }
  }

  ContextoImportacion& ctx_;
  SentenciaRepetida fuente_;
  SentenciaRepetida entrada_, paloma_, socio_;
  CopiaRegistros copia_;
  LectorFechas fechas_;
  int cFecha_ = -1, cPaloma_ = -1, cAnio_ = -1, cClub_ = -1, cSocio_ = -1;
  long long enviadas_ = 0, importadas_ = 0;
};

// ---- Race-number entries ----------------------------------------------------

// The package's columns a race-number entry brings; the results stay the
// federation's (kept on an update, defaults on a new row).
const QStringList kCamposPaloSeri = {QStringLiteral("Fecha"),     QStringLiteral("NConcurso"), QStringLiteral("Paloma"),
                                     QStringLiteral("Año"),       QStringLiteral("Modalidad"), QStringLiteral("Series"),
                                     QStringLiteral("TCampeonato")};

QString lecturaPaloSeri(const ContextoImportacion& ctx) {
  QStringList presentes;
  {
    SentenciaRepetida todas(ctx.paquete, QStringLiteral("SELECT * FROM PaloSeri LIMIT 0"));
    for (const QString& campo : kCamposPaloSeri) {
      const int c = columnaDe(todas, campo);
      if (c >= 0) presentes << ident(ctx.paquete, todas.nombreColumna(c));
    }
  }
  QString sql = QStringLiteral("SELECT %1 FROM PaloSeri").arg(presentes.join(QStringLiteral(", ")));
  if (!ctx.condicionZona.isEmpty()) sql += QStringLiteral(" WHERE ") + ctx.condicionZona;
  return sql + QStringLiteral(" ORDER BY Fecha, NConcurso, Paloma, \"Año\"");
}

// The member's count of other entries in competition in one race, kept for
// the run: read once from the main database, then moved by each entry this
// step stores, so rows saved earlier in the run count.
struct CuentaCupo {
  long long enCompeticion = 0;
  bool socioExiste = false;
};

class EntradasConcurso {
 public:
  explicit EntradasConcurso(ContextoImportacion& ctx)
      : ctx_(ctx),
        fuente_(ctx.paquete, lecturaPaloSeri(ctx)),
        paloma_(ctx.principal, QStringLiteral("SELECT Club, Socio FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?")),
        entradaDia_(ctx.principal, QStringLiteral("SELECT Club, Socio FROM PaloConc WHERE Fecha = ? AND Paloma = ? "
                                                  "AND \"Año\" = ?")),
        concurso_(ctx.principal,
                  QStringLiteral("SELECT PichonAdulta, TConcurso FROM Concurso WHERE Fecha = ? AND Numero = ?")),
        guardada_(ctx.principal, QStringLiteral("SELECT Modalidad FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? "
                                                "AND Paloma = ? AND \"Año\" = ?")),
        cuenta_(ctx.principal,
                QStringLiteral("SELECT (SELECT COUNT(*) FROM Socio WHERE Club = ?1 AND Codigo = ?2), COUNT(*) "
                               "FROM Paloma p INDEXED BY Paloma_ClubSocio "
                               "JOIN PaloSeri s ON s.Fecha = ?3 AND s.NConcurso = ?4 AND s.Paloma = p.NAnilla "
                               "AND s.\"Año\" = p.\"Año\" WHERE p.Club = ?1 AND p.Socio = ?2 AND s.Modalidad <> 'FC'")),
        nombre_(ctx.principal, QStringLiteral("SELECT Campeonato FROM Campeonato WHERE Codigo = ?")),
        copia_(ctx.principal, QStringLiteral("PaloSeri"),
               {QStringLiteral("Fecha"), QStringLiteral("NConcurso"), QStringLiteral("Paloma"), QStringLiteral("Año")},
               fuente_, {QStringLiteral("Modalidad"), QStringLiteral("TConcurso"), QStringLiteral("Pichon")}) {
    cFecha_ = columnaExigida(fuente_, QStringLiteral("PaloSeri"), QStringLiteral("Fecha"));
    cNumero_ = columnaExigida(fuente_, QStringLiteral("PaloSeri"), QStringLiteral("NConcurso"));
    cPaloma_ = columnaExigida(fuente_, QStringLiteral("PaloSeri"), QStringLiteral("Paloma"));
    cAnio_ = columnaExigida(fuente_, QStringLiteral("PaloSeri"), QStringLiteral("Año"));
    cModalidad_ = columnaDe(fuente_, QStringLiteral("Modalidad"));
    cCampeonato_ = columnaDe(fuente_, QStringLiteral("TCampeonato"));
    for (const QString& f : copia_.faltantes())
      if (kCamposPaloSeri.contains(f, Qt::CaseInsensitive)) ++faltan_;
    if (cModalidad_ < 0) ++faltan_;
  }

  void ejecutar() {
    while (fuente_.siguiente()) registro();
    cerrarGrupo();
    ErrorTraspaso fila{ctx_.solicitud.hoy, ctx_.club, {}, QStringLiteral("0"), 0, {}};
    fila.Descripcion = resumen(QStringLiteral("    PALOMAS A CAMPEONATO:  "), enviadas_, importadas_);
    ctx_.incidencias.anotar(fila);
  }

 private:
  void registro() {
    const ContextoImportacion& c = ctx_;
    const QString numero = fuente_.texto(cNumero_);
    const QString anilla = fuente_.texto(cPaloma_);
    const std::optional<long long> anio = enteroDe(fuente_, cAnio_);
    const std::optional<QDate> fecha = fechas_.leer(fuente_, cFecha_);
    ErrorTraspaso error{fecha.value_or(QDate()), c.club, {}, anilla, anio.value_or(0), kErrorCampeonato + numero};
    if (!fecha) {
      ctx_.incidencias.anotar(error);
      return;
    }
    if (*fecha < c.solicitud.desde || *fecha > c.solicitud.hasta) return;
    // Groups: runs of rows of the period with the same date and championship.
    const QString campeonato = textoDe(fuente_, cCampeonato_);
    if (!grupo_ || grupo_->first != *fecha || grupo_->second != campeonato) {
      cerrarGrupo();
      grupo_ = std::make_pair(*fecha, campeonato);
    }
    if (anilla.trimmed().size() != 10) return;
    ++enviadas_;
    ++enviadasGrupo_;
    try {
      if (!anio) throw FalloRegistro{};
      guardarSiAceptada(*fecha, numero, anilla, *anio);
    } catch (const ErrorBD& e) {
      relanzarSiPerdida(e);
      ctx_.incidencias.anotar(error);
    } catch (const FalloRegistro&) {
      ctx_.incidencias.anotar(error);
    }
  }

  void ligarFuente(SentenciaRepetida& q, std::initializer_list<int> columnas) {
    int p = 0;
    for (int c : columnas) q.ligar(p++, fuente_, c);
  }

  void guardarSiAceptada(QDate fecha, const QString& numero, const QString& anilla, long long anio) {
    const ContextoImportacion& c = ctx_;
    // Each value against its column: a key the table cannot take fails the entry.
    const CopiaRegistros::Revision revision = copia_.revisar();
    if (revision.clave) throw FalloRegistro{};
    HallazgosEntradaConcurso h;
    ligarFuente(paloma_, {cPaloma_, cAnio_});
    h.paloma = propietario(paloma_);
    ligarFuente(entradaDia_, {cFecha_, cPaloma_, cAnio_});
    h.entradaDia = propietario(entradaDia_);
    ligarFuente(concurso_, {cFecha_, cNumero_});
    QVariant tipoConcurso;
    if (concurso_.siguiente()) {
      // A rule that is not a number (or none) holds no pigeon back.
      const std::optional<long long> regla = enteroDe(concurso_, 0);
      h.concursoPichonAdulta = regla && (*regla == 0 || *regla == 1) ? int(*regla) : 2;
      tipoConcurso = concurso_.valor(1);
      while (concurso_.siguiente()) {
      }
    }
    const DecisionEntradaConcurso d = decidirEntradaConcurso(c.club, numero, fecha.year(), int(anio), h);
    // A missing pigeon received with blanks around its ring: refused without a row.
    if (!d.aceptada && !h.paloma && anilla.size() != 10) return;
    if (!d.aceptada) {
      ctx_.incidencias.anotar({fecha, d.club, d.socio, anilla, anio, d.incidencia});
      return;
    }
    // The stored row of this key, whose modality the member's count holds.
    ligarFuente(guardada_, {cFecha_, cNumero_, cPaloma_, cAnio_});
    std::optional<QString> anterior;
    const bool existe = guardada_.siguiente();
    if (existe && !guardada_.nulo(0)) anterior = guardada_.texto(0);
    while (guardada_.siguiente()) {
    }

    const QString carrera = fecha.toString(Qt::ISODate) + QLatin1Char('|') + numero.toUpper();
    QString modalidad = cModalidad_ < 0 ? QString() : fuente_.texto(cModalidad_);
    if (modalidad.trimmed().compare(kFueraDeConcurso, Qt::CaseInsensitive) != 0) {
      const std::optional<long long> limite = limiteDe(fecha, numero, carrera);
      const Propietario& socio = *h.entradaDia;
      long long otras = 0;
      if (limite) {
        const CuentaCupo& n = cuentaDe(fecha, numero, carrera, socio);
        // The pigeon's own stored entry is not one of the others.
        const bool propia = n.socioExiste && cuentaEnCupo(anterior) &&
                            h.paloma->club.compare(socio.club, Qt::CaseInsensitive) == 0 &&
                            h.paloma->socio.compare(socio.socio, Qt::CaseInsensitive) == 0;
        otras = n.enCompeticion - (propia ? 1 : 0);
      }
      const DecisionCupo cupo = decidirCupo(modalidad, numero, otras, limite);
      if (!cupo.incidencia.isEmpty())
        ctx_.incidencias.anotar({fecha, c.club, limite ? socio.socio : QString(), anilla, anio, cupo.incidencia});
      modalidad = cupo.modalidad;
    }

    // The modality is the package's (or "FC" by the quota): one it cannot hold fails as a field.
    const int modalidadFallida = copia_.fijar(0, modalidad) ? 0 : 1;
    copia_.fijar(1, tipoConcurso);
    copia_.fijar(2, esPichon(fecha.year(), int(anio)) ? 1 : 0);
    if (!existe || !copia_.actualizar()) copia_.insertar();
    ++importadas_;
    ++importadasGrupo_;
    // The pigeon's owner's count follows what is now stored.
    const auto it = cuentas_.find(clave(carrera, *h.paloma));
    if (it != cuentas_.end() && it->socioExiste) {
      const QString guardadaAhora = modalidad.isEmpty() ? QStringLiteral(" ") : modalidad;
      it->enCompeticion += (cuentaEnCupo(guardadaAhora) ? 1 : 0) - (cuentaEnCupo(anterior) ? 1 : 0);
    }
    for (int i = 0; i < faltan_ + revision.campos + modalidadFallida; ++i)
      ctx_.incidencias.anotar({fecha, c.club, {}, anilla, anio, kErrorCampeonato + numero});
  }

  static QString clave(const QString& carrera, const Propietario& p) {
    return carrera + QLatin1Char('|') + p.club.toUpper() + QLatin1Char('|') + p.socio.toUpper();
  }

  std::optional<long long> limiteDe(QDate fecha, const QString& numero, const QString& carrera) {
    const auto it = limites_.constFind(carrera);
    if (it != limites_.constEnd()) return *it;
    std::optional<long long> l;
    try {
      l = entradas::LimiteSocioConcurso(ctx_.principal, ClaveConcurso{fecha, numero}, entradas::LimitePorTipo::Omitir);
    } catch (const ErrorBD& e) {
      relanzarSiPerdida(e);
    }
    limites_.insert(carrera, l);
    return l;
  }

  const CuentaCupo& cuentaDe(QDate fecha, const QString& numero, const QString& carrera, const Propietario& socio) {
    const QString k = clave(carrera, socio);
    auto it = cuentas_.find(k);
    if (it != cuentas_.end()) return *it;
    cuenta_.ligar(0, socio.club);
    cuenta_.ligar(1, socio.socio);
    cuenta_.ligar(2, fecha.toString(Qt::ISODate));
    cuenta_.ligar(3, numero);
    CuentaCupo n;
    if (cuenta_.siguiente()) {
      n.socioExiste = cuenta_.entero(0) > 0;
      n.enCompeticion = n.socioExiste ? cuenta_.entero(1) : 0;
    }
    while (cuenta_.siguiente()) {
    }
    return *cuentas_.insert(k, n);
  }

  QString nombreCampeonato(const QString& codigo) {
    QString r;
    try {
      nombre_.ligar(0, codigo);
      if (nombre_.siguiente()) r = nombre_.texto(0);
      while (nombre_.siguiente()) {
      }
    } catch (const ErrorBD& e) {
      relanzarSiPerdida(e);
    }
    return r;
  }

  void cerrarGrupo() {
    if (!grupo_) return;
    ErrorTraspaso fila{ctx_.solicitud.hoy, ctx_.club, {}, QStringLiteral("0"), 0, {}};
    fila.Descripcion = resumen(QStringLiteral("      A CAMPEONATO [%1-%2]):  ")
                                   .arg(grupo_->second, nombreCampeonato(grupo_->second)),
                               enviadasGrupo_, importadasGrupo_);
    ctx_.incidencias.anotar(fila);
    grupo_.reset();
    enviadasGrupo_ = importadasGrupo_ = 0;
  }

  ContextoImportacion& ctx_;
  SentenciaRepetida fuente_;
  SentenciaRepetida paloma_, entradaDia_, concurso_, guardada_, cuenta_, nombre_;
  CopiaRegistros copia_;
  LectorFechas fechas_;
  int cFecha_ = -1, cNumero_ = -1, cPaloma_ = -1, cAnio_ = -1, cModalidad_ = -1, cCampeonato_ = -1;
  int faltan_ = 0;  // fields of an entry the package lacks
  std::optional<std::pair<QDate, QString>> grupo_;
  long long enviadas_ = 0, importadas_ = 0, enviadasGrupo_ = 0, importadasGrupo_ = 0;
  QHash<QString, std::optional<long long>> limites_;
  QHash<QString, CuentaCupo> cuentas_;
};

class LectorEntradas : public PasoImportacion {
 public:
  bool marcado(const CasillasImportacion& c) const override { return c.palomasConcurso; }
  void ejecutar(ContextoImportacion& ctx) override {
    EntradasDia(ctx).ejecutar();
    EntradasConcurso(ctx).ejecutar();
  }
};

}  // namespace

std::unique_ptr<PasoImportacion> pasoPalomasConcurso() { return std::make_unique<LectorEntradas>(); }

}  // namespace vindaro::importacion
