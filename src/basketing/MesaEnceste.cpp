/*
 * Runs the basketing desk for one member, on one date and one release point. It loads the races of
 * that point into a grid of race rows, the member's flying pigeons into one column per year, and
 * the pigeons already basketed into a sorted list. One pigeon at a time is held as the selection
 * while the user toggles its race marks. Accepting checks that some race is marked and that the
 * member's quota is not exceeded. It then writes the pigeon's date entry, its per-race rows, the
 * count changes and the basket data in one transaction, and re-reads only that pigeon into the
 * list. The grid and lists that the selection methods index are filled by cargar. A held selection
 * must be accepted or cancelled before another pigeon can be chosen, and a finalised basketing
 * allows no choosing at all.
 */
#include "basketing/MesaEnceste.h"

#include "app/datos/Datos.h"
#include "app/comun/Hoy.h"
#include "app/datos/Registro.h"
#include "app/registros/Apuestas.h"
#include "app/registros/Encestes.h"
#include "app/registros/Inscripciones.h"
#include "basketing/Cestas.h"
#include "app/reglas/NumeroPalomas.h"
#include "entries/Entrar.h"
#include "registers/Concursos.h"
#include "registers/Socios.h"

#include <QDate>
#include <algorithm>
#include <numeric>
#include <set>

namespace vindaro {

namespace {

// A critical message; the title stays empty unless one is given.
Mensaje critico(const QString& texto, const QString& titulo = QString()) {
  return {TipoMensaje::Critico, titulo, texto};
}
Mensaje informacion(const QString& texto) { return {TipoMensaje::Informacion, QString(), texto}; }

// A refusal that shows nothing.
ResultadoMesa sinEfecto() { return {ResultadoMesa::Estado::Rechazado, std::nullopt}; }

// Any nonzero stored value reads as male. Zero, a null value or a non-numeric value all convert to
// 0 and so read as female.
QString palabraSexoMesa(const QVariant& sexo) { return sexo.toLongLong() != 0 ? kMacho : kHembra; }

// A pigeon without the federative flag in a federative race: why, and how
// a pigeon gets the flag, so that the club is not left with a mark that
// does not take (and a package without the entry).
Mensaje palomaNoFederativa() {
  return informacion(QStringLiteral(
      "La Paloma no puede participar en Concursos Federativos.\n\n"
      "Sólo participan las palomas federativas: la Federación sube la paloma a la WEB y la activa allí, y el club "
      "la marca después con \"Marcar Palomas Federativas desde la WEB\" (menú WEB)."));
}

}  // namespace

// The enum value indexes kModalidadesMesa directly, so the order of the enum must match the order
// of that table.
QString textoColumna(ColumnaMarca c) { return kModalidadesMesa[size_t(c)]; }

// Only the given text is trimmed, and the comparison is exact and case-sensitive. A mode that is
// in no column gives nullopt, and callers skip such races.
std::optional<ColumnaMarca> columnaDeModalidad(const QString& modalidad) {
  for (size_t i = 0; i < kModalidadesMesa.size(); ++i)
    if (kModalidadesMesa[i] == modalidad.trimmed()) return ColumnaMarca(i);
  return std::nullopt;
}

// The first marked column in column order, or nullopt when the row has no mark.
std::optional<ColumnaMarca> FilaConcursoMesa::marca() const {
  for (size_t i = 0; i < marcas.size(); ++i)
    if (marcas[i]) return ColumnaMarca(i);
  return std::nullopt;
}

// The prefix test is case-sensitive, so "can…" does not count.
bool AnillaCanaria(const QString& anilla) { return anilla.startsWith(QLatin1String("CAN")); }

// Gives the new state of a mark after a click. A marked column always becomes unmarked. An
// unmarked one turns on only if it fits the race: CO or FC in a federative race, any other column
// otherwise. Example: in a federative race an unmarked FC gives true, while in a non-federative
// race it gives false.
bool MarcarDesmarcar(ColumnaMarca columna, bool marcada, bool federativo) {
  if (marcada) return false;
  const bool coFc = columna == ColumnaMarca::CO || columna == ColumnaMarca::FC;
  return federativo ? coFc : !coFc;
}

void FinalizarEnceste(const QSqlDatabase& db, const ClaveSocio& socio, const QString& fecha,
                      const QString& puntoSuelta, bool finalizado) {
  // Club, member and point are trimmed before saving. A date that is not ISO gives a null QDate.
  tablaEncestes().guardar(db, {{socio.Club.trimmed(), socio.Codigo.trimmed()},
                               QDate::fromString(fecha, Qt::ISODate),
                               puntoSuelta.trimmed(),
                               finalizado});
}

bool GuardarRelojSocio(const QSqlDatabase& db, qint64 idReloj, const ClaveSocio& socio) {
  // A database without the Socio.idReloj column cannot keep a clock, which is reported as false.
  if (!ExisteCampo(db, QStringLiteral("Socio"), QStringLiteral("idReloj"))) return false;
  QSqlQuery q = ejecutar(db, QStringLiteral("UPDATE Socio SET idReloj = ? WHERE Club = ? AND Codigo = ?"),
                         {idReloj, socio.Club, socio.Codigo});
  // No updated row means no member matched the club and code, which is also false.
  return q.numRowsAffected() > 0;
}

// ---- The desk ---------------------------------------------------------------------

MesaEnceste::MesaEnceste(QSqlDatabase db, EntregaEnceste entrega)
    : rosor(QStringLiteral("Chip")), db_(std::move(db)), entrega_(std::move(entrega)) {
  // The desk starts locked when the delivery arrives already finalised.
  finalizado_ = entrega_.finalizado;
}

std::vector<Mensaje> MesaEnceste::cargar() {
  // Every reading of the opening inside one read transaction, not a read
  // lock taken and let go per statement; it writes nothing.
  Transaccion lectura(db_);
  // The races go first, because reading the basketed pigeons maps race numbers through
  // numerosGrid(). Only loading the races produces warnings.
  std::vector<Mensaje> avisos = CargarConcursos();
  CargarPalomas();
  CargarPalomasConcurso();
  return avisos;
}

std::optional<Mensaje> MesaEnceste::cargarRelojes(const QString& rutaTerminal) {
  // Both the list and the choice are cleared before loading, so a failed load leaves no clock
  // chosen.
  relojes_.clear();
  relojElegido.reset();
  const ListaRelojes l = vindaro::cargarRelojes(rutaTerminal);
  for (const TipoReloj& r : l.relojes) relojes_.push_back({r.idReloj, r.Reloj});
  if (ExisteCampo(db_, QStringLiteral("Socio"), QStringLiteral("idReloj"))) {
    const QVariant id = valor(db_, QStringLiteral("SELECT idReloj FROM Socio WHERE Codigo = ? AND Club = ?"),
                              {entrega_.socio, entrega_.club});
    // A null or zero id means the member has no stored clock. The stored clock is preselected only
    // if it appears in the loaded list.
    if (!id.isNull() && id.toLongLong() != 0) {
      for (const RelojMesa& r : relojes_)
        if (r.idReloj == id.toLongLong()) {
          relojElegido = r.idReloj;
          break;
        }
    }
  }
  // The load error, if any, is passed up; the clocks that did load are kept.
  return l.error;
}

// ---- Races grid

std::vector<Mensaje> MesaEnceste::CargarConcursos() {
  std::vector<Mensaje> avisos;
  concursos_.clear();
  const QString zona =
      valor(db_, QStringLiteral("SELECT Zona FROM Club WHERE Codigo = ?"), {entrega_.club.trimmed()}).toString().trimmed();
  // A missing zone is warned about but does not stop the load. With no zone, the zone filter below
  // lets every race through.
  if (zona.isEmpty()) avisos.push_back(critico(QStringLiteral("Debe asignar la zona al club."), kTituloPembrilo));
  // The races of the date and point with their championships, on a kept
  // statement, columns by position; in championship order, then by number,
  // sorted here: the few rows need no sorter of the engine's.
  SentenciaRepetida carreras(
      db_, QStringLiteral("SELECT c.Fecha, c.Numero, ca.Campeonato, ca.Zona, ca.Federativo, ca.Nacional, ps.Nombre, "
                          "ca.Orden FROM Concurso c JOIN PuntoSuelta ps ON c.PuntoSuelta = ps.Codigo "
                          "JOIN Campeonato ca ON c.TCampeonato = ca.Codigo WHERE c.Fecha = ? AND c.PuntoSuelta = ?"));
  carreras.ligar(0, entrega_.fecha);
  carreras.ligar(1, entrega_.puntoSuelta.trimmed());
  struct Leida {
    ValorClave orden, numero;
    FilaConcursoMesa fila;
  };
  std::vector<Leida> leidas;
  while (carreras.siguiente()) {
    // Column 5 is the championship's national flag. Members without a national licence do not see
    // national races.
    if (!entrega_.licenciaNacional && carreras.entero(5) != 0) continue;
    // A championship of no zone runs in every zone.
    const QString zonaCarrera = carreras.texto(3);
    if (!zona.isEmpty() && !zonaCarrera.trimmed().isEmpty() && zonaCarrera.compare(zona, Qt::CaseInsensitive) != 0)
      continue;
    Leida l;
    // The championship order (column 7) and the race number (column 1) are kept as read, so that
    // compararClave can order them.
    l.orden.leer(carreras, 7);
    l.numero.leer(carreras, 1);
    FilaConcursoMesa& c = l.fila;
    c.federativo = carreras.entero(4) != 0;
    c.fecha = carreras.texto(0);
    c.numero = carreras.texto(1);
    c.campeonato = carreras.texto(2);
    c.puntoSuelta = carreras.texto(6);
    leidas.push_back(std::move(l));
  }
  // stable_sort keeps the engine's row order among races whose order and number are equal.
  std::stable_sort(leidas.begin(), leidas.end(), [](const Leida& x, const Leida& y) {
    if (const int o = compararClave(x.orden, y.orden, false)) return o < 0;
    return compararClave(x.numero, y.numero, true) < 0;
  });
  // The grid's races by number, for its series below.
  std::vector<size_t> porNumero(leidas.size());
  // Indexes into leidas. Since concursos_ takes the rows in the same order, they are also indexes
  // into concursos_.
  std::iota(porNumero.begin(), porNumero.end(), size_t(0));
  std::sort(porNumero.begin(), porNumero.end(),
            [&](size_t x, size_t y) { return compararClave(leidas[x].numero, leidas[y].numero, true) < 0; });
  concursos_.reserve(leidas.size());
  for (Leida& l : leidas) concursos_.push_back(std::move(l.fila));
  // An empty grid gives the same warning as a race without a limit.
  if (concursos_.empty())
    avisos.push_back(critico(QStringLiteral("No se han cargado el número de palomas a campeonato.")));
  for (FilaConcursoMesa& c : concursos_) {
    // A race without a limit keeps no cupo; concursosMesa reports it as 0.
    if (const auto limite = entradas::LimiteSocioConcurso(db_, ClaveConcurso::deIso(entrega_.fecha, c.numero)))
      c.cupo = *limite;
    else
      avisos.push_back(critico(QStringLiteral("No se han cargado el número de palomas a campeonato.")));
  }
  // The series of a race of this grid: the lowest race number that has
  // series, then its lowest series code, found in the series' key.
  palomasSerie_ = 0;
  concursoSerie_.clear();
  bool conSerie = false;
  SentenciaRepetida serie(
      db_, QStringLiteral("SELECT NPalomas, Numero FROM Serie WHERE Fecha = ? AND Numero = ? ORDER BY Codigo LIMIT 1"));
  serie.ligar(0, entrega_.fecha);
  // One lookup per race, in number order; the first race that has any series row wins. For
  // example, with races 3 and 5 both having series, race 3 gives the count and the number.
  for (const size_t i : porNumero) {
    serie.ligar(1, concursos_[i].numero);
    if (serie.siguiente()) {
      palomasSerie_ = serie.entero(0);
      concursoSerie_ = serie.texto(1);
      conSerie = true;
      break;
    }
  }
  // Without a series, palomasSerie_ stays 0 and concursoSerie_ stays empty.
  if (!conSerie) avisos.push_back(critico(QStringLiteral("No se han cargado el número de palomas de la serie.")));
  return avisos;
}

// The race numbers in grid order, as the grid's own texts.
QStringList MesaEnceste::numerosGrid() const {
  QStringList l;
  for (const FilaConcursoMesa& c : concursos_) l << c.numero;
  return l;
}

bool MesaEnceste::hayFederativo() const {
  return std::any_of(concursos_.begin(), concursos_.end(), [](const FilaConcursoMesa& c) { return c.federativo; });
}

std::vector<ConcursoMesa> MesaEnceste::concursosMesa() const {
  std::vector<ConcursoMesa> r;
  // A race without a loaded limit shows a quota of 0.
  for (const FilaConcursoMesa& c : concursos_) r.push_back({c.federativo, c.numero, c.cupo.value_or(0)});
  return r;
}

// Asks the database on each call, using the row's trimmed number and its date. A row outside the
// grid counts as not national.
bool MesaEnceste::ConcursoNacional(int fila) const {
  if (fila < 0 || fila >= int(concursos_.size())) return false;
  const FilaConcursoMesa& c = concursos_[size_t(fila)];
  return valor(db_,
               QStringLiteral("SELECT ca.Nacional FROM Campeonato ca JOIN Concurso c ON ca.Codigo = c.TCampeonato "
                              "WHERE c.Numero = ? AND c.Fecha = ?"),
               {c.numero.trimmed(), c.fecha})
             .toLongLong() != 0;
}

// Sets the mark as given, without the click rules of pulsarMarca. Rows outside the grid are
// ignored.
void MesaEnceste::escribirMarca(int fila, ColumnaMarca columna, bool marcada) {
  if (fila < 0 || fila >= int(concursos_.size())) return;
  concursos_[size_t(fila)].marcas[size_t(columna)] = marcada;
}

// Applies a click on the grid to the selected pigeon. In a federative row, only CO and FC respond,
// as toggles that exclude each other. Example: with FC marked, clicking CO turns CO on and FC off;
// clicking CO again turns it off.
ResultadoMesa MesaEnceste::pulsarMarca(int fila, ColumnaMarca columna) {
  if (!seleccion_) return ResultadoMesa::rechazo(informacion(QStringLiteral("Debe elegir una paloma.")));
  if (fila < 0 || fila >= int(concursos_.size())) return sinEfecto();
  FilaConcursoMesa& c = concursos_[size_t(fila)];
  auto& m = c.marcas;
  if (c.federativo) {
    if (!seleccion_->federativa) return ResultadoMesa::rechazo(palomaNoFederativa());
    if (columna != ColumnaMarca::CO && columna != ColumnaMarca::FC) return sinEfecto();
    m[size_t(columna)] = MarcarDesmarcar(columna, m[size_t(columna)], true);
    // A canary pigeon may not take CO in a national race. The mark that was just set is undone
    // without a message.
    if (columna == ColumnaMarca::CO && m[size_t(columna)] && PalomaCanaria(seleccion_->anilla, seleccion_->anio) &&
        ConcursoNacional(fila)) {
      m[size_t(columna)] = false;
      return sinEfecto();
    }
    if (m[size_t(columna)])
      m[size_t(columna == ColumnaMarca::CO ? ColumnaMarca::FC : ColumnaMarca::CO)] = false;
    return ResultadoMesa::ok();
  }
  // In any other race, the clicked column becomes the only mark; clicking an already marked column
  // leaves it marked.
  m.fill(false);
  m[size_t(columna)] = true;
  return ResultadoMesa::ok();
}

// Marks CO in every federative race at once and clears FC there, but leaves national races without
// CO for a canary pigeon. Non-federative rows are untouched.
ResultadoMesa MesaEnceste::concursoFederativo() {
  if (!seleccion_) return sinEfecto();
  if (!seleccion_->federativa) return ResultadoMesa::rechazo(palomaNoFederativa());
  const bool canaria = PalomaCanaria(seleccion_->anilla, seleccion_->anio);
  for (int i = 0; i < int(concursos_.size()); ++i) {
    FilaConcursoMesa& c = concursos_[size_t(i)];
    if (!c.federativo) continue;
    c.marcas[size_t(ColumnaMarca::CO)] = !(canaria && ConcursoNacional(i));
    c.marcas[size_t(ColumnaMarca::FC)] = false;
  }
  return ResultadoMesa::ok();
}

// ---- Pigeon lists

void MesaEnceste::CargarPalomas() {
  anios_.clear();
  anillas_.clear();
  // One entry per ring, under its latest year.
  SentenciaRepetida q(db_, QStringLiteral("SELECT NAnilla, MAX(\"Año\") FROM Paloma WHERE Baja = 0 AND AVuelo <> 0 "
                                          "AND Socio = ? AND Club = ? GROUP BY NAnilla ORDER BY NAnilla"));
  q.ligar(0, entrega_.socio.trimmed());
  q.ligar(1, entrega_.club);
  // A column per year, in year order, its rings in the order read.
  while (q.siguiente()) {
    const int anio = int(q.entero(1));
    // Binary search keeps anios_ ascending and anillas_ parallel to it. Example: years read as
    // 2023, 2021, 2023 give anios_ {2021, 2023}, and both 2023 rings land in the second column.
    const auto donde = std::lower_bound(anios_.begin(), anios_.end(), anio);
    const auto i = donde - anios_.begin();
    if (donde == anios_.end() || *donde != anio) {
      anios_.insert(donde, anio);
      anillas_.insert(anillas_.begin() + i, QStringList());
    }
    anillas_[size_t(i)] << q.texto(0);
  }
}

// Rebuilds the year columns from the database, dropping the previous lists.
void MesaEnceste::recargarPalomas() { CargarPalomas(); }

int MesaEnceste::filasPalomas() const {
  // The longest column sets the row count. It is at least 1, even when the member has no pigeons.
  qsizetype n = 1;
  for (const QStringList& a : anillas_) n = std::max(n, a.size());
  return int(n);
}

std::optional<Anilla> MesaEnceste::palomaEnLista(int fila, int columna) const {
  // A cell outside the columns, past the end of its column, or blank gives nullopt.
  if (fila < 0 || columna < 0 || columna >= int(anios_.size())) return std::nullopt;
  const QStringList& l = anillas_[size_t(columna)];
  if (fila >= l.size() || l[fila].trimmed().isEmpty()) return std::nullopt;
  return Anilla{l[fila], anios_[size_t(columna)]};
}

bool MesaEnceste::palomaDisponible(const Anilla& paloma) const {
  const QString& anilla = paloma.numero;
  // The year must be one of the loaded columns. The ring is then compared trimmed and
  // case-insensitively.
  const auto it = std::find(anios_.begin(), anios_.end(), paloma.anio);
  if (it == anios_.end()) return false;
  const QStringList& l = anillas_[size_t(it - anios_.begin())];
  return std::any_of(l.begin(), l.end(),
                     [&](const QString& a) { return a.trimmed().compare(anilla.trimmed(), Qt::CaseInsensitive) == 0; });
}

// ?1 is the date, ?2 the club and ?3 the member. CROSS JOIN makes SQLite keep the written join
// order. Ordering by the pigeon's rowid keeps each pigeon's race rows together, which
// leerEncestadas relies on.
const QString kSqlEncestadasSocio = QStringLiteral(
    "SELECT pc.Paloma, pc.\"Año\", pc.Rosor, p.Color, p.Sexo, pc.NumeroCesta, s.NConcurso, s.Modalidad, m.Orden "
    "FROM Paloma p INDEXED BY Paloma_ClubSocio "
    "CROSS JOIN PaloConc pc ON pc.Fecha = ?1 AND pc.Paloma = p.NAnilla AND pc.\"Año\" = p.\"Año\" "
    "CROSS JOIN PaloSeri s INDEXED BY FechaPaloma ON s.Fecha = pc.Fecha AND s.Paloma = pc.Paloma "
    "AND s.\"Año\" = pc.\"Año\" "
    "LEFT JOIN Modalidad m ON m.Modalidad = s.Modalidad "
    "WHERE p.Club = ?2 AND p.Socio = ?3 AND pc.Club = ?2 AND pc.Socio = ?3 "
    "ORDER BY p.rowid, s.NConcurso");

// The same nine columns as kSqlEncestadasSocio, in the same positions, for one pigeon: ?4 is the
// ring and ?5 the year. leerEncestadas can therefore read either query.
const QString kSqlEncestadaPaloma = QStringLiteral(
    "SELECT pc.Paloma, pc.\"Año\", pc.Rosor, p.Color, p.Sexo, pc.NumeroCesta, s.NConcurso, s.Modalidad, m.Orden "
    "FROM PaloConc pc "
    "CROSS JOIN Paloma p ON p.NAnilla = pc.Paloma AND p.\"Año\" = pc.\"Año\" "
    "CROSS JOIN PaloSeri s INDEXED BY FechaPaloma ON s.Fecha = pc.Fecha AND s.Paloma = pc.Paloma "
    "AND s.\"Año\" = pc.\"Año\" "
    "LEFT JOIN Modalidad m ON m.Modalidad = s.Modalidad "
    "WHERE pc.Fecha = ?1 AND pc.Paloma = ?4 AND pc.\"Año\" = ?5 AND pc.Club = ?2 AND pc.Socio = ?3 "
    "ORDER BY s.NConcurso");

namespace {

// The list order: by the mode order (none last), then year, then ring.
bool antes(const PalomaEncestada& a, const PalomaEncestada& b) {
  // Pigeons with a mode order come first. For example, order 2 precedes order 5, which precedes no
  // order; ties fall to year, then to ring case-insensitively.
  if (a.orden.has_value() != b.orden.has_value()) return a.orden.has_value();
  if (a.orden && *a.orden != *b.orden) return *a.orden < *b.orden;
  if (a.anio != b.anio) return a.anio < b.anio;
  return a.anilla.compare(b.anilla, Qt::CaseInsensitive) < 0;
}

// Nothing for a text of spaces only.
QString sinBlancos(const QString& t) { return t.trimmed().isEmpty() ? QString() : t; }

// The position in `l` of column `c`'s text, compared where SQLite holds it;
// -1 when it is not there.
qsizetype posicionEn(const SentenciaRepetida& q, int c, const QStringList& l) {
  // A linear scan that returns the first match.
  for (qsizetype i = 0; i < l.size(); ++i)
    if (q.textoIgual(c, l[i])) return i;
  return -1;
}

// Reads the rows of kSqlEncestadasSocio or kSqlEncestadaPaloma, one row per
// race row of a pigeon, its race rows together in race-number order: the
// pigeons flying in some race of `punto`, with the modes of the races of
// `grid`. A ring is built once per pigeon; the race numbers are the grid's
// own texts, and rossors, colours and modes are shared between the rows
// that repeat them.
std::vector<PalomaEncestada> leerEncestadas(SentenciaRepetida& q, const QStringList& punto, const QStringList& grid) {
  std::vector<PalomaEncestada> r;
  TextosRepetidos rosores, colores, modos;
  bool abierta = false;  // the last pigeon read is still gathering its race rows
  bool enPunto = false;  // it flies in a race of the point
  while (q.siguiente()) {
    const int anio = int(q.entero(1));
    // The same pigeon as the last row: its ring as stored, or the same
    // ring in other case.
    std::optional<QString> anilla;  // built once, and only when needed
    bool misma = false;
    // A row belongs to the open pigeon only when the year matches. The cheap stored-text test
    // comes first. The case-insensitive fallback builds the ring text, which is then reused if a
    // new pigeon starts.
    if (abierta && r.back().anio == anio) {
      misma = q.textoIgual(0, r.back().anilla);
      if (!misma) misma = r.back().anilla.compare(*(anilla = q.texto(0)), Qt::CaseInsensitive) == 0;
    }
    if (!misma) {
      // The previous pigeon never reached a race of the point, so it is dropped before the next
      // one starts.
      if (abierta && !enPunto) r.pop_back();
      PalomaEncestada p;
      p.anilla = anilla ? std::move(*anilla) : q.texto(0);
      p.anio = anio;
      // Rossor and colour texts made only of spaces become null QStrings. Equal texts are shared
      // through TextosRepetidos.
      p.rosor = rosores.de(q, 2, sinBlancos);
      p.color = colores.de(q, 3, sinBlancos);
      p.macho = q.entero(4) != 0;
      // The basket comes from the pigeon's first row.
      p.cesta = q.entero(5);
      r.push_back(std::move(p));
      abierta = true;
      enPunto = false;
    }
    PalomaEncestada& p = r.back();
    // The first row in a race of the point gives the pigeon its mode order. Later rows do not
    // change it.
    if (!enPunto && posicionEn(q, 6, punto) >= 0) {
      enPunto = true;
      if (!q.nulo(8)) p.orden = q.entero(8);
    }
    // The map key is the grid's own QString for that race, so lookups by a grid row's number
    // match. A later row of the same race overwrites the mode.
    if (const qsizetype i = posicionEn(q, 6, grid); i >= 0)
      p.modalidades[grid[i]] = modos.de(q, 7, [](const QString& t) { return t.trimmed(); });
  }
  // The last pigeon gets the same check as every earlier one.
  if (abierta && !enPunto) r.pop_back();
  return r;
}

}  // namespace

std::vector<PalomaEncestada> MesaEnceste::leerEncestadasSocio(
    const std::optional<std::pair<QString, int>>& paloma) const {
  // When NumerosConcurso finds no races for the date and point, no pigeon can qualify, so the
  // query is skipped.
  const QStringList numeros = NumerosConcurso(db_, entrega_.fecha, entrega_.puntoSuelta.trimmed());
  if (numeros.isEmpty()) return {};
  SentenciaRepetida q(db_, paloma ? kSqlEncestadaPaloma : kSqlEncestadasSocio);
  q.ligar(0, entrega_.fecha);
  q.ligar(1, entrega_.club.trimmed());
  q.ligar(2, entrega_.socio.trimmed());
  if (paloma) {
    q.ligar(3, paloma->first);
    // ligar indexes from 0, so slots 3 and 4 fill ?4 and ?5.
    q.ligar(4, static_cast<long long>(paloma->second));
  }
  return leerEncestadas(q, numeros, numerosGrid());
}

void MesaEnceste::CargarPalomasConcurso() {
  // Reads every pigeon that the member basketed in this point on this date.
  encestadas_ = leerEncestadasSocio(std::nullopt);
  // Read in the order of the member's pigeons, which is most often already
  // the list's.
  if (!std::is_sorted(encestadas_.begin(), encestadas_.end(), antes))
    std::stable_sort(encestadas_.begin(), encestadas_.end(), antes);
}

// Replaces one pigeon's entry in encestadas_ with a fresh reading of it. This needs encestadas_ to
// be already sorted by antes, so that upper_bound finds the right place.
void MesaEnceste::actualizarEncestada(const Anilla& paloma) {
  const QString& anilla = paloma.numero;
  const int anio = paloma.anio;
  const auto misma = [&](const PalomaEncestada& p) {
    return p.anio == anio && p.anilla.compare(anilla, Qt::CaseInsensitive) == 0;
  };
  // Every entry with the same year and a case-insensitively equal ring is removed. If the pigeon
  // is no longer basketed in the point, it simply disappears from the list.
  encestadas_.erase(std::remove_if(encestadas_.begin(), encestadas_.end(), misma), encestadas_.end());
  std::vector<PalomaEncestada> l = leerEncestadasSocio(std::pair{anilla, anio});
  if (l.empty()) return;
  // Where a whole load would put it.
  const auto donde = std::upper_bound(encestadas_.begin(), encestadas_.end(), l.front(), antes);
  encestadas_.insert(donde, std::move(l.front()));
}

// ---- Selection

void MesaEnceste::PalomaDatos() {
  // Needs a selection. The lookup is by ring and year only, not by member.
  const Fila p = fila(db_, QStringLiteral("SELECT ConcursoFederativo, Sexo FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?"),
                      {seleccion_->anilla, seleccion_->anio});
  // Cleared first, so a pigeon without a row counts as non-federative. Its sex fields then keep
  // their earlier values.
  seleccion_->federativa = false;
  if (p.isEmpty()) return;
  seleccion_->federativa = p.value("ConcursoFederativo").toLongLong() != 0;
  seleccion_->sexoGuardado = palabraSexoMesa(p.value("Sexo"));
  seleccion_->sexo = seleccion_->sexoGuardado;
}

bool MesaEnceste::palomaEncestada(const Anilla& paloma) const {
  // True for any row on the date for that ring and year, whatever the member or point.
  return !RecordsetVacio(db_, QStringLiteral("SELECT 1 FROM PaloConc WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?"),
                         {entrega_.fecha, paloma.numero, paloma.anio});
}

// Maps grid row indexes to the mark column of this pigeon's mode in each race. Races whose mode
// matches no column are left out, so the map may be empty. nullopt means the pigeon is not
// basketed in the point.
std::optional<std::map<int, ColumnaMarca>> MesaEnceste::marcasEncestada(const Anilla& paloma) const {
  const std::vector<PalomaEncestada> l = leerEncestadasSocio(std::pair{paloma.numero, paloma.anio});
  if (l.empty()) return std::nullopt;
  std::map<int, ColumnaMarca> marcas;
  for (int fila = 0; fila < int(concursos_.size()); ++fila) {
    const auto it = l.front().modalidades.find(concursos_[size_t(fila)].numero);
    if (it == l.front().modalidades.end()) continue;
    if (const auto col = columnaDeModalidad(it->second)) marcas[fila] = *col;
  }
  return marcas;
}

ResultadoMesa MesaEnceste::elegirPaloma(const Anilla& paloma) {
  const QString& anilla = paloma.numero;
  const int anio = paloma.anio;
  // Refusals come in this order: a finalised basketing, a blank ring (silently), a selection
  // already held, and a pigeon already basketed on the date.
  if (finalizado_)
    return ResultadoMesa::rechazo(
        informacion(QStringLiteral("No se puede elegir otra paloma debido a que se ha finalizado el enceste.")));
  if (anilla.trimmed().isEmpty()) return sinEfecto();
  if (seleccion_)
    return ResultadoMesa::rechazo({TipoMensaje::Simple, kTituloPembrilo,
                                   QStringLiteral("Debe Aceptar o Cancelar la operación para elegir otra paloma.")});
  if (palomaEncestada(paloma)) return ResultadoMesa::rechazo(informacion(QStringLiteral("Paloma ya seleccionada.")));
  // A fresh selection with the remaining fields empty; PalomaDatos then fills federativa and sex.
  seleccion_ = SeleccionMesa{anilla, anio, {}, {}, {}, false};
  PalomaDatos();
  return ResultadoMesa::ok();
}

ResultadoMesa MesaEnceste::elegirPalomaDelCursor(int fila, int columna) {
  // While a pigeon is held, clicking the list changes nothing and still reports success.
  if (seleccion_) return ResultadoMesa::ok();
  const auto paloma = palomaEnLista(fila, columna);
  if (!paloma) return ResultadoMesa::rechazo(informacion(QStringLiteral("Debe elegir una paloma.")));
  return elegirPaloma(*paloma);
}

// Selects an already basketed pigeon so that it can be edited. It skips the already-basketed check
// of elegirPaloma.
ResultadoMesa MesaEnceste::elegirEncestada(int fila) {
  if (finalizado_ || fila < 0 || fila >= int(encestadas_.size())) return sinEfecto();
  if (seleccion_)
    return ResultadoMesa::rechazo(informacion(
        QStringLiteral("Ya ha seleccionado una paloma, debe <Aceptar> o <Cancelar> para elegir la siguiente.")));
  const PalomaEncestada& p = encestadas_[size_t(fila)];
  seleccion_ = SeleccionMesa{p.anilla, p.anio, {}, {}, {}, false};
  PalomaDatos();
  // Rossor, basket and ring series come from the stored date entry. Without one, the desk keeps
  // its current rossor and series.
  if (const auto e = tablaInscripcionesFecha().leer(db_, {entrega_.fecha, p.anilla, p.anio})) {
    rosor = e->Rosor;
    seleccion_->cesta = QString::number(e->NumeroCesta);
    serieAnilla = e->SerieAnilla;
  }
  // Each race with a stored mode gets that mode's column marked. Races whose mode is not a column
  // stay unmarked.
  for (FilaConcursoMesa& c : concursos_) {
    const auto it = p.modalidades.find(c.numero);
    if (it == p.modalidades.end()) continue;
    if (const auto col = columnaDeModalidad(it->second)) c.marcas[size_t(*col)] = true;
  }
  return ResultadoMesa::ok();
}

std::optional<QString> MesaEnceste::preguntaQuitar(int fila) const {
  // Also guards quitarEncestada: a finalised basketing or a row outside the list gives nullopt.
  if (finalizado_ || fila < 0 || fila >= int(encestadas_.size())) return std::nullopt;
  const PalomaEncestada& p = encestadas_[size_t(fila)];
  return QStringLiteral("¿Desea quitar del enceste la paloma <") + QString::number(p.anio) + u'-' + p.anilla + u'?';
}

ResultadoMesa MesaEnceste::quitarEncestada(int fila) {
  if (!preguntaQuitar(fila)) return sinEfecto();
  // A copy, because actualizarEncestada erases this element from encestadas_.
  const PalomaEncestada p = encestadas_[size_t(fila)];
  BorrarPaloma(db_, entrega_.fecha, {p.anilla, p.anio}, entrega_.puntoSuelta.trimmed(), numerosGrid());
  cancelar();
  // Re-reading the pigeon drops it from the list once its rows are gone.
  actualizarEncestada({p.anilla, p.anio});
  return ResultadoMesa::ok();
}

ResultadoMesa MesaEnceste::cambiarSexo() {
  if (!seleccion_) return sinEfecto();
  // Always sets the opposite of the stored sex, not of the current one. With a stored kHembra,
  // every call gives kMacho.
  seleccion_->sexo = seleccion_->sexoGuardado == kHembra ? kMacho : kHembra;
  seleccion_->cesta = QString::number(
      NumeroCesta(db_, entrega_.fecha, entrega_.puntoSuelta.trimmed(), seleccion_->sexo, false));
  return ResultadoMesa::ok();
}

void MesaEnceste::cancelar() {
  seleccion_.reset();
  // Clearing the marks too means the next pigeon starts from an empty grid.
  for (FilaConcursoMesa& c : concursos_) c.marcas.fill(false);
}

// ---- Finalising and the clock type

bool MesaEnceste::puedeReabrir() const { return Hoy().daysTo(QDate::fromString(entrega_.fecha, Qt::ISODate)) > 0; }

ResultadoMesa MesaEnceste::finalizar(bool finalizado) {
  try {
    // The flag changes only after the write succeeds, so a database error leaves the desk as it
    // was.
    FinalizarEnceste(db_, {entrega_.club, entrega_.socio}, entrega_.fecha, entrega_.puntoSuelta, finalizado);
  } catch (const ErrorBD& e) {
    return ResultadoMesa::fallo(critico(e.texto()));
  }
  finalizado_ = finalizado;
  return ResultadoMesa::ok();
}

ResultadoMesa MesaEnceste::guardarReloj() {
  // With no clock chosen, nothing is written and nothing is shown.
  if (!relojElegido) return sinEfecto();
  try {
    // The save is refused both when the idReloj column is missing and when no member row was
    // updated.
    if (!GuardarRelojSocio(db_, *relojElegido, {entrega_.club, entrega_.socio}))
      return ResultadoMesa::fallo(critico(QStringLiteral("No se ha podido guardar el tipo de reloj del socio.")));
  } catch (const ErrorBD& e) {
    return ResultadoMesa::fallo(critico(e.texto()));
  }
  return ResultadoMesa::ok();
}

// ---- Accepting a pigeon

ResultadoMesa MesaEnceste::aceptar() {
  if (!seleccion_) return sinEfecto();
  try {
    // If validation or saving throws, the selection is still held, so the user can correct it and
    // accept again.
    if (ResultadoMesa r = ValidarDatos(); !r.hecho()) return r;
    GuardarPalomaEnceste();
  } catch (const ErrorBD& e) {
    return ResultadoMesa::fallo(critico(e.texto()));
  }
  // A copy, because cancelar resets seleccion_.
  const SeleccionMesa hecha = *seleccion_;
  cancelar();
  try {
    actualizarEncestada({hecha.anilla, hecha.anio});
  } catch (const ErrorBD& e) {
    return ResultadoMesa::fallo(critico(e.texto()));
  }
  return ResultadoMesa::ok();
}

ResultadoMesa MesaEnceste::ValidarDatos() const {
  // Accepting needs at least one marked race.
  const bool alguna = std::any_of(concursos_.begin(), concursos_.end(),
                                  [](const FilaConcursoMesa& c) { return c.marca().has_value(); });
  if (!alguna) return ResultadoMesa::rechazo(critico(QStringLiteral("Debe marcar algún concurso.")));
  return ValidarCupoPalomas();
}

// Refuses the pigeon if any marked race, other than those marked FC, has no limit, or if the
// member's other pigeons already fill the limit. Example: with a limit of 10, 9 others pass and
// this pigeon makes 10; with 10 others the pigeon is refused.
ResultadoMesa MesaEnceste::ValidarCupoPalomas() const {
  for (const FilaConcursoMesa& c : concursos_) {
    const auto m = c.marca();
    if (!m || *m == ColumnaMarca::FC) continue;
    const auto limite = entradas::LimiteSocioConcurso(db_, ClaveConcurso::deIso(entrega_.fecha, c.numero));
    if (!limite)
      return ResultadoMesa::rechazo(
          critico(QStringLiteral("No se ha podido encontrar el número de palomas a campeonato del concurso ") +
                  c.numero + u'.'));
    const long long otras = entradas::OtrasPalomasEnCompeticion(
        db_, ClaveConcurso::deIso(entrega_.fecha, c.numero), {entrega_.club.trimmed(), entrega_.socio.trimmed()},
        {seleccion_->anilla, seleccion_->anio});
    if (otras >= *limite)
      return ResultadoMesa::rechazo(critico(QStringLiteral("En concurso ") + c.numero +
                                            QStringLiteral(" el socio ya tiene completo el cupo de palomas a concurso.")));
  }
  return ResultadoMesa::ok();
}

void MesaEnceste::GuardarPalomaEnceste() {
  const SeleccionMesa& s = *seleccion_;
  const QString& fecha = entrega_.fecha;
  const QString punto = entrega_.puntoSuelta.trimmed();
  // The race year is compared with the pigeon's year to tell a young bird from an adult.
  const int anioConcurso = QDate::fromString(fecha, Qt::ISODate).year();
  const bool pichon = entradas::pichonOAdulta(anioConcurso, s.anio) == entradas::kPichon;
  // Every write below happens inside this transaction, which is confirmed only at the end.
  Transaccion t(db_);
  // The races' counts move by what this pigeon's rows change.
  const std::map<QString, bool> antes = ConcursosDePaloma(db_, fecha, {s.anilla, s.anio});

  const Anilla paloma{s.anilla, s.anio};
  const QDate dia = QDate::fromString(fecha, Qt::ISODate);
  const std::optional<InscripcionFecha> guardada =
      tablaInscripcionesFecha().leer(db_, InscripcionFecha::clave(dia, paloma));
  const bool nueva = !guardada;
  const qint64 cestaGuardada = nueva ? 0 : guardada->NumeroCesta;
  // A pigeon keeps its basket while the basket box still shows it.
  const bool elegirCesta = nueva || cestaGuardada <= 0 || cestaGuardada != s.cesta.trimmed().toLongLong();
  // The row keeps what the desk does not set (its clock data, its basket).
  InscripcionFecha entrada = guardada.value_or(InscripcionFecha{});
  entrada.Fecha = dia;
  entrada.paloma = paloma;
  entrada.socio = {entrega_.club, entrega_.socio};
  entrada.Pichon = pichon;
  entrada.Rosor = rosor;
  entrada.SerieAnilla = serieAnilla.trimmed();
  // Only a new entry gets its day count. It comes from the Duracion of the first race of the date
  // by Numero, where 0 counts as 1; with no race, the default is kept.
  if (nueva) {
    const QVariant duracion =
        valor(db_, QStringLiteral("SELECT Duracion FROM Concurso WHERE Fecha = ? ORDER BY Numero LIMIT 1"), {fecha});
    if (duracion.isValid()) entrada.Dia = duracion.toLongLong() == 0 ? 1 : duracion.toLongLong();
  }

  // The pigeon's stored sex is rewritten only when the desk changed it.
  if (s.sexo != s.sexoGuardado)
    escribir(db_, QStringLiteral("UPDATE Paloma SET Sexo = ? WHERE NAnilla = ? AND \"Año\" = ?"),
             {s.sexo == kMacho ? 1 : 0, s.anilla, s.anio});

  // Out of competition for the basket: marked "FC" in the club race.
  bool fuera = false;
  const QString social = NumeroConcursoSocial(db_, fecha, punto);
  for (const FilaConcursoMesa& c : concursos_)
    if (!social.isEmpty() && c.numero.trimmed() == social.trimmed()) fuera = c.marca() == ColumnaMarca::FC;
  // The basket is chosen from the breakdown alone, which the rows below do
  // not touch: the entry is written with it.
  const qint64 cesta = elegirCesta ? NumeroCesta(db_, fecha, punto, s.sexo, fuera) : cestaGuardada;
  entrada.NumeroCesta = cesta;
  // A new pigeon inserts the date entry; an existing one overwrites it, keeping the fields taken
  // from the stored row.
  if (nueva)
    tablaInscripcionesFecha().alta(db_).insertar(entrada);
  else
    tablaInscripcionesFecha().guardar(db_, entrada);

  for (const FilaConcursoMesa& c : concursos_) {
    const auto m = c.marca();
    // A race the pigeon has no row in needs no look for one.
    const bool tenia = antes.count(c.numero) > 0;
    const ClaveConcurso concurso = ClaveConcurso::deIso(fecha, c.numero);
    const QVariantList clave = InscripcionConcurso::clave(concurso, paloma);
    if (!m) {
      // A race the pigeon no longer flies loses its row and its stakes.
      if (tenia && tablaInscripcionesConcurso().borrar(db_, clave)) tablaApuestasPaloma().borrar(db_, clave);
      continue;
    }
    const QString modalidad = textoColumna(*m);
    // The row keeps what the desk does not set (its series, its results).
    const std::optional<InscripcionConcurso> guardadaSerie =
        tenia ? tablaInscripcionesConcurso().leer(db_, clave) : std::nullopt;
    InscripcionConcurso serie = guardadaSerie.value_or(InscripcionConcurso{});
    serie.concurso = concurso;
    serie.paloma = paloma;
    serie.Pichon = pichon;
    serie.Modalidad = modalidad;
    // Championship and race type are copied from the race record, when one is found.
    if (const auto carrera = registros::tablaConcursos().leer(db_, concurso.valores())) {
      serie.TCampeonato = carrera->TCampeonato;
      serie.TConcurso = carrera->TConcurso;
    }
    // The SE and SD modes set the series to S0. Other modes keep whatever series the stored row
    // had.
    if (modalidad == QLatin1String("SE") || modalidad == QLatin1String("SD")) serie.Series = QStringLiteral("S0");
    if (guardadaSerie)
      tablaInscripcionesConcurso().guardar(db_, serie);
    else
      tablaInscripcionesConcurso().alta(db_).insertar(serie);
  }
  CambiosCuentas cambios;
  // Only the difference between before and after is applied, so unchanged races keep their counts.
  AnotarCambio(cambios, antes, ConcursosDePaloma(db_, fecha, {s.anilla, s.anio}));
  AplicarCambiosCuentas(db_, fecha, cambios);

  if (elegirCesta) {
    // The chosen basket is updated with the current sex and competition state.
    ActualizarDatosCesta(db_, fecha, s.sexo, cesta, punto, fuera);
    // The basket the pigeon left counts one pigeon less.
    if (!nueva && cestaGuardada > 0 && cestaGuardada != cesta)
      ActualizarDatosCesta(db_, fecha, s.sexoGuardado.isEmpty() ? s.sexo : s.sexoGuardado, cestaGuardada, punto, fuera);
    // The basket box now shows the basket that was written, so a later accept keeps it.
    seleccion_->cesta = QString::number(cesta);
  }
  t.confirmar();
}

}  // namespace vindaro
