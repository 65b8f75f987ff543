// " P. a Concurso": a club's race-day entries (PaloConc), then its
// race-number entries (PaloSeri) with the race's young/adult rule and the
// member's quota, each with its summary rows in the incident log.
//
// Every row of the run's club and period is sent (the summaries'
// "Enviadas") and ends taken ("Importadas") or left out with its error row
// and why: refused by the decision, a ring not of ten characters, a value
// that cannot be read, a look-up or store the database refuses. Another
// club's race-day entry, and a row of a day outside the period, are passed
// over; so are the race rows the club's zone condition leaves unread.
//
// Every look-up and store is a statement prepared once for the run. A
// record's store is one statement (an update, or an insert when the update
// found no row), so a store the database refuses undoes that record alone.
// A lost unit ends the run.

#include "app/comun/Formato.h"
#include "app/datos/Datos.h"
#include "entries/Entrar.h"
#include "import/CopiaRegistros.h"
#include "import/Pasos.h"

#include <QHash>
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vindaro::importacion {

namespace {

const QString kErrorPalomaAConcurso = QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA A CONCURSO");
const QString kErrorCampeonato = QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA A CAMPEONATO: ");
const QString kFueraDeConcurso = QStringLiteral("FC");

// A look-up, a value or a store of one record that failed: the reader logs
// its error row (with why, for a key over its size) and goes on with the
// next record.
struct FalloRegistro {
  QString motivo;
};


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

// The owner a joined look-up found: its flag column, then club and member.
std::optional<Propietario> propietarioEn(const SentenciaRepetida& q, int bandera) {
  if (q.entero(bandera) == 0) return std::nullopt;
  return Propietario{q.texto(bandera + 1), q.texto(bandera + 2)};
}

// Steps past the rest of a look-up that found a row. Not after one that
// found none: stepping a finished statement runs it again.
void agotar(SentenciaRepetida& q) {
  while (q.siguiente()) {
  }
}

// Whether a stored modality counts towards the quota (SQL's `<> 'FC'`).
bool cuentaEnCupo(const std::optional<QString>& modalidad) {
  return modalidad && modalidad->compare(kFueraDeConcurso, Qt::CaseInsensitive) != 0;
}

// Why an entry's ring is left out: the entries of a pigeon are kept by a
// ring of ten characters, blanks around it not counted; empty for one.
QString motivoAnilla(const QString& anilla) {
  const qsizetype n = anilla.trimmed().size();
  if (n == 10) return {};
  return QStringLiteral("La anilla tiene %1 caracteres, no los 10 que ha de tener").arg(n);
}
const QString kFechaIlegible = QStringLiteral("El campo Fecha no trae una fecha");
const QString kAnioIlegible = QStringLiteral("El campo Año no trae un número entero");

QString resumen(const QString& inicio, long long enviadas, long long importadas) {
  return inicio + QStringLiteral("Enviadas: %1 - Importadas: %2").arg(enviadas).arg(importadas);
}

// ---- What the race-day step hands to the race rows ---------------------------

// What the race-day step found and left of each entry it handled, for the
// race rows of the same pigeon and day: the pigeon's owner, the entry's
// owner as now stored, whether the day held no race row of the pigeon
// before the run, and the race numbers this run has stored for it since.
// Neither step writes pigeons, and the race rows write no entries: what was
// found stays true for the run. The race rows look up only what is not
// known here.
struct EntradaConocida {
  std::optional<Propietario> paloma, entradaDia;
  bool sinCarreras = false;
  std::vector<std::string> numeros;  // upper-cased, as NOCASE compares them
  QString claveEntrada, clavePaloma;  // their members' keys in the quota counts, once made
};

class EntradasConocidas {
 public:
  // The current row's key as the tables compare it (the date's text, the
  // ring without regard to ASCII case, the year), into `k`; false when a
  // value is not of that plain kind (then nothing is known of the row).
  // The date is kept apart and named by its place, so that a ring of ten
  // characters makes a key short enough to hold no memory of its own.
  bool clave(const SentenciaRepetida& q, int cFecha, int cPaloma, int cAnio, std::string& k) {
    using Clase = SentenciaRepetida::ClaseValor;
    if (q.clase(cFecha) != Clase::Texto || q.clase(cPaloma) != Clase::Texto || q.clase(cAnio) != Clase::Entero)
      return false;
    const long long anio = q.entero(cAnio);
    if (anio < INT32_MIN || anio > INT32_MAX) return false;
    const QByteArrayView fecha = q.utf8(cFecha), anilla = q.utf8(cPaloma);
    std::size_t dia = 0;
    while (dia < fechas_.size() && QByteArrayView(fechas_[dia]) != fecha) ++dia;
    if (dia == fechas_.size()) {
      if (dia > 255) return false;
      fechas_.emplace_back(fecha.data(), std::size_t(fecha.size()));
    }
    k.clear();
    anadirPlegadoNocase(k, anilla);
    const auto a = static_cast<std::int32_t>(anio);
    k.append(reinterpret_cast<const char*>(&a), sizeof a);
    k.push_back(char(dia));
    return true;
  }
  // A race number's text as NOCASE compares it; false when it is no text.
  static bool numero(const SentenciaRepetida& q, int cNumero, std::string& n) {
    if (q.clase(cNumero) != SentenciaRepetida::ClaseValor::Texto) return false;
    const QByteArrayView t = q.utf8(cNumero);
    n.clear();
    anadirPlegadoNocase(n, t);
    return true;
  }

  // The race-day step's outcome of a key, its last one standing; nothing
  // when what the entry now holds is not known.
  void anotar(const std::string& k, std::optional<EntradaConocida> e) {
    orden_.push_back({k, std::uint32_t(valores_.size())});
    valores_.push_back(std::move(e));
  }
  // The race-day step is over: its keys sorted, the last outcome of each.
  void cerrar() {
    std::stable_sort(orden_.begin(), orden_.end(), [](const Indice& a, const Indice& b) { return a.clave < b.clave; });
    std::size_t n = 0;
    for (std::size_t i = 0; i < orden_.size(); ++i)
      if ((i + 1 == orden_.size() || orden_[i + 1].clave != orden_[i].clave) && valores_[orden_[i].valor]) {
        if (n != i) orden_[n] = std::move(orden_[i]);
        ++n;
      }
    orden_.resize(n);
  }
  // What is known of a key, or null. Race rows come in key order: the
  // place after the last one found is tried first.
  EntradaConocida* buscar(const std::string& k) {
    for (std::size_t i = cursor_; i < std::min(cursor_ + 2, orden_.size()); ++i)
      if (orden_[i].clave == k) {
        cursor_ = i;
        return &*valores_[orden_[i].valor];
      }
    const auto it = std::lower_bound(orden_.begin(), orden_.end(), k,
                                     [](const Indice& a, const std::string& b) { return a.clave < b; });
    if (it != orden_.end() && it->clave == k) {
      cursor_ = std::size_t(it - orden_.begin());
      return &*valores_[it->valor];
    }
    const auto o = otras_.find(k);
    return o == otras_.end() ? nullptr : &o->second;
  }
  // A key the race rows looked up themselves.
  EntradaConocida& nueva(const std::string& k) { return otras_[k]; }

  // False once a race row whose key is not plain was stored: it may be one
  // of a known pigeon's, so none is known to be missing any more.
  bool ausenciasFiables = true;

 private:
  struct Indice {
    std::string clave;
    std::uint32_t valor;  // in valores_
  };
  std::vector<std::string> fechas_;                    // the dates' texts, by their place in keys
  std::deque<std::optional<EntradaConocida>> valores_;  // none moves as it grows
  std::vector<Indice> orden_;
  std::size_t cursor_ = 0;
  std::unordered_map<std::string, EntradaConocida> otras_;
};

// ---- Race-day entries -------------------------------------------------------

class EntradasDia {
 public:
  EntradasDia(ContextoImportacion& ctx, EntradasConocidas& conocidas)
      : ctx_(ctx),
        conocidas_(conocidas),
        fuente_(ctx.paquete, QStringLiteral("SELECT * FROM PaloConc ORDER BY rowid")),
        // The stored entry, the pigeon and its member, in one run: each
        // part found or not (its row's flag), by the entry's key; and
        // whether the day holds none of the pigeon's race rows.
        hallazgos_(ctx.principal,
                   QStringLiteral("SELECT e.rowid IS NOT NULL, e.Club, e.Socio, p.rowid IS NOT NULL, p.Club, p.Socio, "
                                  "EXISTS (SELECT 1 FROM Socio WHERE Club = p.Club AND Codigo = p.Socio), "
                                  "NOT EXISTS (SELECT 1 FROM PaloSeri WHERE Fecha = ?1 AND Paloma = ?2 AND \"Año\" = ?3) "
                                  "FROM (SELECT 1) "
                                  "LEFT JOIN PaloConc e ON e.Fecha = ?1 AND e.Paloma = ?2 AND e.\"Año\" = ?3 "
                                  "LEFT JOIN Paloma p ON p.NAnilla = ?2 AND p.\"Año\" = ?3")),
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
    ctx_.incidencias.contar(QStringLiteral("Palomas a concurso"));
    while (fuente_.siguiente()) registro();
    resumenes();
  }

 private:
  void registro() {
    const ContextoImportacion& c = ctx_;
    // Another club's entry, or one of a day outside the period: passed over.
    const QString club = textoDe(fuente_, cClub_);
    if (club != c.club) {
      ctx_.incidencias.porRegla();
      return;
    }
    const QString anilla = fuente_.texto(cPaloma_);
    const std::optional<QDate> fecha = fechas_.leer(fuente_, cFecha_);
    const std::optional<long long> anio = enteroDe(fuente_, cAnio_);
    const QString socio = textoDe(fuente_, cSocio_);
    if (fecha && (*fecha < c.solicitud.desde || *fecha > c.solicitud.hasta)) {
      ctx_.incidencias.porRegla();
      return;
    }
    ErrorTraspaso fila{fecha.value_or(QDate()), club, socio, anilla, anio.value_or(0), {}};
    ++enviadas_;
    // A ring of another size is sent, and left out.
    if (const QString motivo = motivoAnilla(anilla); !motivo.isEmpty()) {
      fila.Descripcion = conMotivo(kErrorPalomaAConcurso, motivo);
      ctx_.incidencias.anotarFuera(fila);
      return;
    }
    CopiaRegistros::Revision revision;
    // What the race rows may take of this entry (see EntradasConocidas).
    const bool plana = conocidas_.clave(fuente_, cFecha_, cPaloma_, cAnio_, clave_);
    EntradaConocida conocida;
    try {
      if (!fecha) throw FalloRegistro{kFechaIlegible};
      if (!anio) throw FalloRegistro{kAnioIlegible};
      if (cSocio_ < 0) throw FalloRegistro{QStringLiteral("El paquete no tiene el campo Socio")};
      const Propietario entrante{club, socio};
      HallazgosEntradaDia h;
      buscar(hallazgos_, {0, 1, 2}, {cFecha_, cPaloma_, cAnio_});
      if (hallazgos_.siguiente()) {
        h.entradaGuardada = propietarioEn(hallazgos_, 0);
        h.paloma = propietarioEn(hallazgos_, 3);
        h.socioHallado = h.paloma && hallazgos_.entero(6) != 0;
        conocida.sinCarreras = hallazgos_.entero(7) != 0;
        agotar(hallazgos_);
      }
      conocida.paloma = h.paloma;
      const DecisionEntradaDia d = decidirEntradaDia(entrante, h);
      if (!d.aceptada) {
        // Nothing written: the stored entry stays as found.
        conocida.entradaDia = h.entradaGuardada;
        if (plana) conocidas_.anotar(clave_, std::move(conocida));
        // Every refused entry keeps its row, whatever blanks its ring has.
        fila.Descripcion = d.incidencia;
        ctx_.incidencias.anotarFuera(fila);
        return;
      }
      // Each value against its column, once the entry is to be stored: a
      // key the table cannot take fails the entry.
      revision = copia_.revisar();
      if (revision.clave) throw FalloRegistro{revision.motivoClave()};
      copia_.fijar(0, esPichon(fecha->year(), int(*anio)) ? 1 : 0);
      if (!d.existente || !copia_.actualizar()) copia_.insertar();
    } catch (const ErrorBD& e) {
      relanzarSiPerdida(e);
      if (plana) conocidas_.anotar(clave_, std::nullopt);
      fila.Descripcion = conMotivo(kErrorPalomaAConcurso, motivoError(e));
      ctx_.incidencias.anotarFuera(fila);
      return;
    } catch (const FalloRegistro& f) {
      if (plana) conocidas_.anotar(clave_, std::nullopt);
      fila.Descripcion = conMotivo(kErrorPalomaAConcurso, f.motivo);
      ctx_.incidencias.anotarFuera(fila);
      return;
    }
    // The entry now holds the package's club and member, when both were
    // stored as they stand (a failed field keeps another value, an empty
    // one the default): else the race rows look it up.
    if (plana) {
      if (revision.campos == 0 && !club.isEmpty() && !socio.isEmpty()) {
        conocida.entradaDia = Propietario{club, socio};
        conocidas_.anotar(clave_, std::move(conocida));
      } else {
        conocidas_.anotar(clave_, std::nullopt);
      }
    }
    ++importadas_;
    // A field the package lacks, or whose value the table cannot take,
    // failed for this entry: stored without it, taken in part.
    ctx_.incidencias.tomada(!copia_.faltantes().isEmpty() || !revision.fallos.empty());
    for (const QString& f : copia_.faltantes()) {
      fila.Descripcion = conMotivo(kErrorPalomaAConcurso, motivoFaltante(f));
      ctx_.incidencias.anotar(fila);
    }
    for (const CopiaRegistros::Fallo& f : revision.fallos) {
      fila.Descripcion = conMotivo(kErrorPalomaAConcurso, f.motivo);
      ctx_.incidencias.anotar(fila);
    }
  }

  void buscar(SentenciaRepetida& q, std::initializer_list<int> posiciones, std::initializer_list<int> columnas) {
    auto c = columnas.begin();
    for (int p : posiciones) q.ligarEnSitio(p, fuente_, *c++);
  }

  void resumenes() {
    const ContextoImportacion& c = ctx_;
    const ErrorTraspaso base{c.solicitud.hoy, c.club, {}, QStringLiteral("0"), 0, {}};
    ErrorTraspaso fila = base;
    fila.Descripcion = resumen(QStringLiteral("  PALOMAS A  CONCURSO:  "), enviadas_, importadas_);
    ctx_.incidencias.anotar(fila);
    // Per race day, every entry of the club now held: a check time that is
    // empty or midnight is no check (esHoraVacia), and neither is one that
    // is no time of day; the time read as everywhere (segundosDelDia).
    SentenciaRepetida dias(c.principal, QStringLiteral("SELECT substr(Fecha, 1, 10) AS DiaCarrera, HComprobacion "
                                                       "FROM PaloConc WHERE Fecha >= ? AND Fecha < ? AND Club = ? "
                                                       "ORDER BY DiaCarrera"));
    dias.ligar(0, c.solicitud.desde.toString(QStringLiteral("yyyy-MM-dd")));
    dias.ligar(1, c.solicitud.hasta.addDays(1).toString(QStringLiteral("yyyy-MM-dd")));
    dias.ligar(2, c.club.trimmed());
    bool hayDia = false;
    QByteArray dia;
    long long comprobadas = 0, noComprobadas = 0;
    const auto anotarDia = [&] {
      if (!hayDia) return;
      fila = base;
      fila.Descripcion = QStringLiteral("  PALOMAS CONCURSO DEL DÍA: %1 Comprobadas : %2 No Comprobadas : %3")
                             .arg(QDate::fromString(QString::fromUtf8(dia), QStringLiteral("yyyy-MM-dd"))
                                      .toString(QStringLiteral("dd/MM/yyyy")))
                             .arg(comprobadas)
                             .arg(noComprobadas);
      ctx_.incidencias.anotar(fila);
    };
    while (dias.siguiente()) {
      const QByteArrayView fecha = dias.utf8(0);
      if (!hayDia || fecha != QByteArrayView(dia)) {
        anotarDia();
        hayDia = true;
        dia = fecha.toByteArray();
        comprobadas = noComprobadas = 0;
      }
      const QString hora = QString::fromUtf8(dias.utf8(1));
      const auto segundos = segundosDelDia(hora);
      const bool comprobada = segundos && !esHoraVacia(hora, segundos);
      ++(comprobada ? comprobadas : noComprobadas);
    }
    anotarDia();
  }

  ContextoImportacion& ctx_;
  EntradasConocidas& conocidas_;
  SentenciaRepetida fuente_;
  SentenciaRepetida hallazgos_;
  CopiaRegistros copia_;
  LectorFechas fechas_;
  std::string clave_;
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

// A member's counts of entries in competition on one race day, by race
// number (as NOCASE compares them), kept for the run: read once from the
// main database, for every race of the day at once, then moved by each
// entry this step stores, so rows saved earlier in the run count.
struct CuentasSocio {
  bool socioExiste = false;
  QHash<QString, long long> enCompeticion;
};

class EntradasConcurso {
 public:
  EntradasConcurso(ContextoImportacion& ctx, EntradasConocidas& conocidas)
      : ctx_(ctx),
        fuente_(ctx.paquete, lecturaPaloSeri(ctx)),
        // The pigeon, its race-day entry and the stored row of this key, in
        // one run: each part found or not (its row's flag).
        hallazgos_(ctx.principal,
                   QStringLiteral("SELECT p.rowid IS NOT NULL, p.Club, p.Socio, e.rowid IS NOT NULL, e.Club, e.Socio, "
                                  "s.rowid IS NOT NULL, s.Modalidad FROM (SELECT 1) "
                                  "LEFT JOIN Paloma p ON p.NAnilla = ?3 AND p.\"Año\" = ?4 "
                                  "LEFT JOIN PaloConc e ON e.Fecha = ?1 AND e.Paloma = ?3 AND e.\"Año\" = ?4 "
                                  "LEFT JOIN PaloSeri s ON s.Fecha = ?1 AND s.NConcurso = ?2 AND s.Paloma = ?3 "
                                  "AND s.\"Año\" = ?4")),
        guardada_(ctx.principal, QStringLiteral("SELECT Modalidad FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? "
                                                "AND Paloma = ? AND \"Año\" = ?")),
        concurso_(ctx.principal,
                  QStringLiteral("SELECT PichonAdulta, TConcurso FROM Concurso WHERE Fecha = ? AND Numero = ?")),
        socio_(ctx.principal, QStringLiteral("SELECT COUNT(*) FROM Socio WHERE Club = ? AND Codigo = ?")),
        // Each of the member's pigeons looked up once for all the day's races.
        cuenta_(ctx.principal,
                QStringLiteral("SELECT s.NConcurso, COUNT(*) FROM Paloma p INDEXED BY Paloma_ClubSocio "
                               "JOIN PaloSeri s INDEXED BY FechaPaloma ON s.Fecha = ?3 AND s.Paloma = p.NAnilla "
                               "AND s.\"Año\" = p.\"Año\" WHERE p.Club = ?1 AND p.Socio = ?2 AND s.Modalidad <> 'FC' "
                               "GROUP BY s.NConcurso")),
        nombre_(ctx.principal, QStringLiteral("SELECT Campeonato FROM Campeonato WHERE Codigo = ?")),
        copia_(ctx.principal, QStringLiteral("PaloSeri"),
               {QStringLiteral("Fecha"), QStringLiteral("NConcurso"), QStringLiteral("Paloma"), QStringLiteral("Año")},
               fuente_, {QStringLiteral("Modalidad"), QStringLiteral("TConcurso"), QStringLiteral("Pichon")}),
        conocidas_(conocidas) {
    cFecha_ = columnaExigida(fuente_, QStringLiteral("PaloSeri"), QStringLiteral("Fecha"));
    cNumero_ = columnaExigida(fuente_, QStringLiteral("PaloSeri"), QStringLiteral("NConcurso"));
    cPaloma_ = columnaExigida(fuente_, QStringLiteral("PaloSeri"), QStringLiteral("Paloma"));
    cAnio_ = columnaExigida(fuente_, QStringLiteral("PaloSeri"), QStringLiteral("Año"));
    cModalidad_ = columnaDe(fuente_, QStringLiteral("Modalidad"));
    cCampeonato_ = columnaDe(fuente_, QStringLiteral("TCampeonato"));
    for (const QString& f : copia_.faltantes())
      if (kCamposPaloSeri.contains(f, Qt::CaseInsensitive)) faltan_ << f;
    if (cModalidad_ < 0) faltan_ << QStringLiteral("Modalidad");
  }

  void ejecutar() {
    ctx_.incidencias.contar(QStringLiteral("Palomas a campeonato"));
    while (fuente_.siguiente()) registro();
    cerrarGrupo();
    ErrorTraspaso fila{ctx_.solicitud.hoy, ctx_.club, {}, QStringLiteral("0"), 0, {}};
    fila.Descripcion = resumen(QStringLiteral("    PALOMAS A CAMPEONATO:  "), enviadas_, importadas_);
    ctx_.incidencias.anotar(fila);
  }

 private:
  void registro() {
    const ContextoImportacion& c = ctx_;
    // The race number repeats over the race's rows: its text is made once.
    if (!numeroLeido_ || !fuente_.textoIgual(cNumero_, numeroFila_)) {
      numeroFila_ = fuente_.texto(cNumero_);
      numeroLeido_ = true;
    }
    const QString numero = numeroFila_;
    const QString anilla = fuente_.texto(cPaloma_);
    const std::optional<long long> anio = enteroDe(fuente_, cAnio_);
    const std::optional<QDate> fecha = fechas_.leer(fuente_, cFecha_);
    const auto error = [&] {
      return ErrorTraspaso{fecha.value_or(QDate()), c.club, {}, anilla, anio.value_or(0), kErrorCampeonato + numero};
    };
    // A row without a date is sent, of no day.
    if (!fecha) {
      ++enviadas_;
      ErrorTraspaso fila = error();
      fila.Descripcion = conMotivo(fila.Descripcion, kFechaIlegible);
      ctx_.incidencias.anotarFuera(fila);
      return;
    }
    if (*fecha < c.solicitud.desde || *fecha > c.solicitud.hasta) {
      ctx_.incidencias.porRegla();
      return;
    }
    // Groups: runs of rows of the period with the same date and championship.
    if (!grupo_ || grupo_->first != *fecha || (cCampeonato_ >= 0 && !fuente_.textoIgual(cCampeonato_, grupo_->second))) {
      cerrarGrupo();
      grupo_ = std::make_pair(*fecha, textoDe(fuente_, cCampeonato_));
    }
    ++enviadas_;
    ++enviadasGrupo_;
    // A ring of another size is sent, and left out.
    if (const QString motivo = motivoAnilla(anilla); !motivo.isEmpty()) {
      ErrorTraspaso fila = error();
      fila.Descripcion = conMotivo(fila.Descripcion, motivo);
      ctx_.incidencias.anotarFuera(fila);
      return;
    }
    try {
      if (!anio) throw FalloRegistro{kAnioIlegible};
      guardarSiAceptada(*fecha, numero, anilla, *anio);
    } catch (const ErrorBD& e) {
      relanzarSiPerdida(e);
      ErrorTraspaso fila = error();
      fila.Descripcion = conMotivo(fila.Descripcion, motivoError(e));
      ctx_.incidencias.anotarFuera(fila);
    } catch (const FalloRegistro& f) {
      ErrorTraspaso fila = error();
      fila.Descripcion = conMotivo(fila.Descripcion, f.motivo);
      ctx_.incidencias.anotarFuera(fila);
    }
  }

  void ligarFuente(SentenciaRepetida& q, std::initializer_list<int> columnas) {
    int p = 0;
    for (int c : columnas) q.ligarEnSitio(p++, fuente_, c);
  }

  void guardarSiAceptada(QDate fecha, const QString& numero, const QString& anilla, long long anio) {
    const ContextoImportacion& c = ctx_;
    HallazgosEntradaConcurso h;
    // The stored row of this key, whose modality the member's count holds.
    std::optional<QString> anterior;
    bool existe = false;
    buscarHallazgos(h, existe, anterior);
    Carrera& carrera = carreraDe(fecha, numero);
    h.concursoPichonAdulta = carrera.pichonAdulta;
    const DecisionEntradaConcurso d = decidirEntradaConcurso(c.club, numero, fecha.year(), int(anio), h);
    // Every refused entry keeps its row, whatever blanks its ring has.
    if (!d.aceptada) {
      ctx_.incidencias.anotarFuera({fecha, d.club, d.socio, anilla, anio, d.incidencia});
      return;
    }
    // Each value against its column, once the entry is to be stored: a key
    // the table cannot take fails the entry.
    const CopiaRegistros::Revision revision = copia_.revisar();
    if (revision.clave) throw FalloRegistro{revision.motivoClave()};
    // So does the modality, mostly.
    if (cModalidad_ >= 0 && !fuente_.textoIgual(cModalidad_, modalidadFila_)) modalidadFila_ = fuente_.texto(cModalidad_);
    QString modalidad = cModalidad_ < 0 ? QString() : modalidadFila_;
    if (modalidad.trimmed().compare(kFueraDeConcurso, Qt::CaseInsensitive) != 0) {
      const std::optional<long long> limite = limiteDe(carrera, fecha, numero);
      const Propietario& socio = *h.entradaDia;
      long long otras = 0;
      if (limite) {
        const CuentasSocio& n = cuentasDe(carrera, fecha, socio, claveDe(socio, &EntradaConocida::claveEntrada));
        // The pigeon's own stored entry is not one of the others.
        const bool propia = n.socioExiste && cuentaEnCupo(anterior) &&
                            h.paloma->club.compare(socio.club, Qt::CaseInsensitive) == 0 &&
                            h.paloma->socio.compare(socio.socio, Qt::CaseInsensitive) == 0;
        otras = (n.socioExiste ? n.enCompeticion.value(carrera.numeroCuenta) : 0) - (propia ? 1 : 0);
      }
      const DecisionCupo cupo = decidirCupo(modalidad, numero, otras, limite);
      if (!cupo.incidencia.isEmpty())
        ctx_.incidencias.anotar({fecha, c.club, limite ? socio.socio : QString(), anilla, anio, cupo.incidencia});
      modalidad = cupo.modalidad;
    }

    // The modality is the package's (or "FC" by the quota): one it cannot hold fails as a field.
    const bool modalidadFallida = !copia_.fijar(0, modalidad);
    copia_.fijar(1, carrera.tipo);
    copia_.fijar(2, esPichon(fecha.year(), int(anio)) ? 1 : 0);
    if (!existe || !copia_.actualizar()) copia_.insertar();
    guardada();
    ++importadas_;
    ++importadasGrupo_;
    ctx_.incidencias.tomada(!faltan_.isEmpty() || !revision.fallos.empty() || modalidadFallida);
    // The pigeon's owner's count follows what is now stored.
    const auto it = carrera.cuentas->find(claveDe(*h.paloma, &EntradaConocida::clavePaloma));
    if (it != carrera.cuentas->end() && it->socioExiste) {
      const QString guardadaAhora = modalidad.isEmpty() ? QStringLiteral(" ") : modalidad;
      it->enCompeticion[carrera.numeroCuenta] +=
          (cuentaEnCupo(guardadaAhora) ? 1 : 0) - (cuentaEnCupo(anterior) ? 1 : 0);
    }
    const QString error = kErrorCampeonato + numero;
    for (const QString& f : faltan_)
      ctx_.incidencias.anotar({fecha, c.club, {}, anilla, anio, conMotivo(error, motivoFaltante(f))});
    for (const CopiaRegistros::Fallo& f : revision.fallos)
      ctx_.incidencias.anotar({fecha, c.club, {}, anilla, anio, conMotivo(error, f.motivo)});
    if (modalidadFallida)
      ctx_.incidencias.anotar({fecha, c.club, {}, anilla, anio, conMotivo(error, copia_.motivoPropio(0))});
  }

  // What the look-ups find of the current row: the pigeon and its race-day
  // entry, and the stored row of its key. What the race-day step or an
  // earlier race row of the day found of the pigeon is taken as known
  // (this step writes neither pigeons nor race-day entries); the stored
  // race row is not looked up when the day held none of the pigeon's and
  // this run has stored none of this number. Anything else is looked up.
  void buscarHallazgos(HallazgosEntradaConcurso& h, bool& existe, std::optional<QString>& anterior) {
    actual_ = nullptr;
    numeroPlano_ = EntradasConocidas::numero(fuente_, cNumero_, numero_);
    if (!conocidas_.clave(fuente_, cFecha_, cPaloma_, cAnio_, clave_)) {
      clave_.clear();
    } else {
      if ((actual_ = conocidas_.buscar(clave_))) {
        h.paloma = actual_->paloma;
        h.entradaDia = actual_->entradaDia;
        if (actual_->sinCarreras && conocidas_.ausenciasFiables && numeroPlano_ &&
            std::find(actual_->numeros.begin(), actual_->numeros.end(), numero_) == actual_->numeros.end())
          return;  // no stored row of this key
        ligarFuente(guardada_, {cFecha_, cNumero_, cPaloma_, cAnio_});
        if ((existe = guardada_.siguiente())) {
          if (!guardada_.nulo(0)) anterior = guardada_.texto(0);
          agotar(guardada_);
        }
        return;
      }
    }
    ligarFuente(hallazgos_, {cFecha_, cNumero_, cPaloma_, cAnio_});
    if (hallazgos_.siguiente()) {
      h.paloma = propietarioEn(hallazgos_, 0);
      h.entradaDia = propietarioEn(hallazgos_, 3);
      existe = hallazgos_.entero(6) != 0;
      if (existe && !hallazgos_.nulo(7)) anterior = hallazgos_.texto(7);
      agotar(hallazgos_);
    }
    if (!clave_.empty()) {
      EntradaConocida& c = conocidas_.nueva(clave_);
      c.paloma = h.paloma;
      c.entradaDia = h.entradaDia;
      actual_ = &c;
    }
  }

  // A race row was stored: the race numbers now held of its pigeon.
  void guardada() {
    if (!actual_ || !numeroPlano_) {
      conocidas_.ausenciasFiables = false;
      return;
    }
    if (std::find(actual_->numeros.begin(), actual_->numeros.end(), numero_) == actual_->numeros.end()) {
      if (actual_->numeros.empty()) actual_->numeros.reserve(4);
      actual_->numeros.push_back(numero_);
    }
  }

  // A member's key in his race's counts (codes compared without regard to case).
  static QString clave(const Propietario& p) { return (p.club + QLatin1Char('|') + p.socio).toUpper(); }
  // The key of the current row's entry's or pigeon's member, made once
  // for a known pigeon.
  const QString& claveDe(const Propietario& p, QString EntradaConocida::*guardada) {
    QString& k = actual_ ? actual_->*guardada : claveSuelta_;
    if (!actual_ || k.isNull()) k = clave(p);
    return k;
  }

  // What a race row needs of its race, kept while the source's rows (in
  // race order) stay in it: the race's young/adult rule and type, read
  // once; its quota; its members' counts, kept for the run.
  struct Carrera {
    QString fecha, numero;  // the source's values, as they stand
    std::optional<int> pichonAdulta;
    QVariant tipo;
    std::optional<std::optional<long long>> limite;  // read when first needed
    QHash<QString, CuentasSocio>* cuentas = nullptr;  // the day's, by member
    QString numeroCuenta;                             // the number in the members' counts
  };

  Carrera& carreraDe(QDate fecha, const QString& numero) {
    if (carrera_ && fuente_.textoIgual(cFecha_, carrera_->fecha) && carrera_->numero == numero) return *carrera_;
    Carrera c;
    c.fecha = fuente_.texto(cFecha_);
    c.numero = numero;
    ligarFuente(concurso_, {cFecha_, cNumero_});
    if (concurso_.siguiente()) {
      // A rule that is not a number (or none) holds no pigeon back.
      const std::optional<long long> regla = enteroDe(concurso_, 0);
      c.pichonAdulta = regla && (*regla == 0 || *regla == 1) ? int(*regla) : 2;
      c.tipo = concurso_.valor(1);
      agotar(concurso_);
    }
    // Counts and quota belong to the race day and number, whatever their spelling.
    const QString k = fecha.toString(Qt::ISODate) + QLatin1Char('|') + numero.toUpper();
    c.cuentas = &cuentas_[fecha];
    c.numeroCuenta = plegadoNocase(numero);
    const auto l = limites_.constFind(k);
    if (l != limites_.constEnd()) c.limite = *l;
    carreraClave_ = k;
    carrera_ = std::move(c);
    return *carrera_;
  }

  std::optional<long long> limiteDe(Carrera& carrera, QDate fecha, const QString& numero) {
    if (carrera.limite) return *carrera.limite;
    std::optional<long long> l;
    try {
      l = entradas::LimiteSocioConcurso(ctx_.principal, ClaveConcurso{fecha, numero}, entradas::LimitePorTipo::Omitir);
    } catch (const ErrorBD& e) {
      relanzarSiPerdida(e);
    }
    limites_.insert(carreraClave_, l);
    carrera.limite = l;
    return l;
  }

  const CuentasSocio& cuentasDe(const Carrera& carrera, QDate fecha, const Propietario& socio, const QString& k) {
    auto it = carrera.cuentas->find(k);
    if (it != carrera.cuentas->end()) return *it;
    CuentasSocio n;
    socio_.ligar(0, socio.club);
    socio_.ligar(1, socio.socio);
    if (socio_.siguiente()) {
      n.socioExiste = socio_.entero(0) > 0;
      agotar(socio_);
    }
    if (n.socioExiste) {
      cuenta_.ligar(0, socio.club);
      cuenta_.ligar(1, socio.socio);
      cuenta_.ligar(2, fecha.toString(Qt::ISODate));
      // NOCASE puts every spelling of a number in one group.
      while (cuenta_.siguiente()) n.enCompeticion.insert(plegadoNocase(cuenta_.texto(0)), cuenta_.entero(1));
    }
    return *carrera.cuentas->insert(k, n);
  }

  QString nombreCampeonato(const QString& codigo) {
    QString r;
    try {
      nombre_.ligar(0, codigo);
      if (nombre_.siguiente()) {
        r = nombre_.texto(0);
        agotar(nombre_);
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
  SentenciaRepetida hallazgos_, guardada_, concurso_, socio_, cuenta_, nombre_;
  CopiaRegistros copia_;
  LectorFechas fechas_;
  int cFecha_ = -1, cNumero_ = -1, cPaloma_ = -1, cAnio_ = -1, cModalidad_ = -1, cCampeonato_ = -1;
  QStringList faltan_;  // fields of an entry the package lacks
  std::optional<std::pair<QDate, QString>> grupo_;
  long long enviadas_ = 0, importadas_ = 0, enviadasGrupo_ = 0, importadasGrupo_ = 0;
  // By race day and number: its quota, its members' counts (by member).
  QHash<QString, std::optional<long long>> limites_;
  std::map<QDate, QHash<QString, CuentasSocio>> cuentas_;  // a day's counts stay where they are
  std::optional<Carrera> carrera_;
  QString carreraClave_;
  EntradasConocidas& conocidas_;
  EntradaConocida* actual_ = nullptr;  // what is known of the current row's pigeon
  std::string clave_, numero_;         // the current row's key and race number, as compared
  QString claveSuelta_;                // a member's key for a pigeon not kept
  QString numeroFila_, modalidadFila_;  // the last texts read of these columns
  bool numeroLeido_ = false;
  bool numeroPlano_ = false;
};

class LectorEntradas : public PasoImportacion {
 public:
  bool marcado(const CasillasImportacion& c) const override { return c.palomasConcurso; }
  void ejecutar(ContextoImportacion& ctx) override {
    EntradasConocidas conocidas;
    EntradasDia(ctx, conocidas).ejecutar();
    conocidas.cerrar();
    EntradasConcurso(ctx, conocidas).ejecutar();
  }
};

}  // namespace

std::unique_ptr<PasoImportacion> pasoPalomasConcurso() { return std::make_unique<LectorEntradas>(); }

}  // namespace vindaro::importacion
