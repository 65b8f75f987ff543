/*
 * Holds the checks and steps behind the entries form's input line and the grid it fills.
 * pasoAnilla finds the pigeon in the register, checks it and its member, and loads an entry the
 * grid already holds. pasoHoraComprobacion and pasoDia move focus through the time boxes.
 * pasoGuardar re-checks the times and applies the member's quota per race, which moves groups over
 * the limit to out of competition. It then stores the entry through guardarEntrada and returns the
 * grid row. RejillaEntradas keeps the grid rows with increasing serial numbers and a case-folded
 * key index that is built on first lookup and kept up to date after that.
 */
#include "entries/Entrar.h"
#include "app/comun/Constantes.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"

#include <algorithm>
#include <cstdio>

namespace vindaro::entradas {

namespace {

const QString kNoExistePaloma =
    QStringLiteral("No existe ninguna paloma con dicho nº de anilla. Introduzca otro nº de anilla.");
const QString kDiaFueraDeRango = QStringLiteral("El día en que llegó la paloma debe estar entre 1 y 7.");
const QString kDiaNoNumerico = QStringLiteral("El día en que llegó la paloma debe ser un valor numérico.");
const QString kSinConcursos =
    QStringLiteral("No se puede añadir esta paloma porque no ha seleccionado ningún concurso.");
const QString kFaltaHoraComprobacion = QStringLiteral("Falta la hora de comprobación de la paloma.");
const QString kFaltaHoraCierre = QStringLiteral("Falta la hora de cierre del comprobador.");

// What a time box that holds no time lacks: nothing typed, or a time (said
// as leaving the box says it).
Mensaje horaQueFalta(const QString& hora, const QString& falta) {
  // A box holding only blanks and colons counts as empty and gets the plain "missing" note.
  // Anything else that is not a time gets the warning that the time is wrong.
  if (horaIncorrecta(hora)) return {TipoMensaje::Aviso, QStringLiteral("AVISO"), kHoraIncorrecta};
  return {TipoMensaje::Informacion, QString(), falta};
}
// The title of the quota's message: the program's own name.

std::optional<bool> sino(const QVariant& v) {
  // Keeps three states: a null column gives no value, and any nonzero number gives true. Callers
  // compare with == false or == true, so a null flag passes both checks.
  if (v.isNull()) return std::nullopt;
  return v.toLongLong() != 0;
}

// The limit a row gives for the island flag of the race's release point:
// the outside-the-islands column when the flag is 0, else the islands one.
std::optional<long long> limiteDe(const Fila& f) {
  // A null island flag counts as islands. Only a stored 0 selects NPalomasNoIsla; for example,
  // flag 0 with NPalomasNoIsla 4 gives a limit of 4.
  const QVariant isla = f.value(QStringLiteral("IslaNoInsular"));
  const bool fuera = !isla.isNull() && isla.toLongLong() == 0;
  const QVariant v = f.value(fuera ? QStringLiteral("NPalomasNoIsla") : QStringLiteral("NPalomas"));
  if (v.isNull()) return std::nullopt;
  return v.toLongLong();
}

}  // namespace

// The member's other pigeons in competition in one race, walked from his
// pigeons: the cost follows the member, not the race. Bound: ?1 date,
// ?2 race, ?3 club, ?4 member, ?5 ring trimmed, ?6 ring year.
const QString kSqlOtrasEnCompeticion = QStringLiteral(
    "SELECT COUNT(*) FROM Paloma p INDEXED BY Paloma_ClubSocio "
    "JOIN Socio so ON so.Club = p.Club AND so.Codigo = p.Socio "
    "JOIN PaloSeri s ON s.Fecha = ?1 AND s.NConcurso = ?2 AND s.Paloma = p.NAnilla "
    "AND s.\"Año\" = p.\"Año\" "
    "WHERE p.Club = ?3 AND p.Socio = ?4 AND s.Modalidad <> 'FC' "
    "AND NOT (TRIM(p.NAnilla) = ?5 COLLATE NOCASE AND p.\"Año\" = ?6)");

// No value when the race, its release point or its championship is not found, or when the chosen
// limit column is null. The championship's limit is the base. The race type's first row replaces
// it only when that row exists and its NPalomas is set.
std::optional<long long> LimiteSocioConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso,
                                             LimitePorTipo porTipo) {
  const Fila campeonato =
      fila(db,
           QStringLiteral("SELECT ps.IslaNoInsular, ca.NPalomas, ca.NPalomasNoIsla FROM Concurso c "
                          "JOIN PuntoSuelta ps ON c.PuntoSuelta = ps.Codigo "
                          "JOIN Campeonato ca ON c.TCampeonato = ca.Codigo WHERE c.Fecha = ? AND c.Numero = ?"),
           concurso.valores());
  if (campeonato.isEmpty()) return std::nullopt;
  std::optional<long long> limite = limiteDe(campeonato);
  if (!limite || porTipo == LimitePorTipo::Omitir) return limite;
  const Fila tipo =
      fila(db,
           QStringLiteral("SELECT ps.IslaNoInsular, ct.NPalomas, ct.NPalomasNoIsla FROM Concurso c "
                          "JOIN PuntoSuelta ps ON c.PuntoSuelta = ps.Codigo "
                          "JOIN Campeonato ca ON c.TCampeonato = ca.Codigo "
                          // The type's first row, found in its index, not by sorting the type's rows.
                          "JOIN CampeonatoTConcurso ct ON ct.rowid = (SELECT MIN(rowid) FROM CampeonatoTConcurso "
                          "WHERE CodigoCampeonato = ca.Codigo AND TConcurso = c.TConcurso) "
                          "WHERE c.Fecha = ? AND c.Numero = ?"),
           concurso.valores());
  // The replacement is decided by the islands column even when the flag selects the
  // outside-the-islands one.
  if (!tipo.isEmpty() && !tipo.value(QStringLiteral("NPalomas")).isNull()) limite = limiteDe(tipo);
  return limite;
}

// The statement's slots are bound from 0, so slot 0 fills ?1 and slot 5 fills ?6. The count leaves
// out entries marked FC and the pigeon itself, matched on trimmed ring without regard to case and
// on year.
long long OtrasPalomasEnCompeticion(const QSqlDatabase& db, const ClaveConcurso& concurso, const ClaveSocio& socio,
                                    const Anilla& paloma) {
  SentenciaRepetida cuenta(db, kSqlOtrasEnCompeticion);
  cuenta.ligar(0, concurso.fechaIso());
  cuenta.ligar(1, concurso.numero);
  cuenta.ligar(2, socio.Club);
  cuenta.ligar(3, socio.Codigo);
  cuenta.ligar(4, paloma.numero.trimmed());
  cuenta.ligar(5, static_cast<long long>(paloma.anio));
  const long long n = cuenta.siguiente() ? cuenta.entero(0) : 0;
  // Steps past any further row, so the statement is left finished.
  while (cuenta.siguiente()) {
  }
  return n;
}

// Any difference over one year makes the pigeon adult. A ring one year older than the race, or the
// same year, gives pichón; two years older gives adulta.
QString pichonOAdulta(int anioConcurso, int anioAnilla) { return anioConcurso - anioAnilla > 1 ? kAdulta : kPichon; }

// Rule "1" refuses pichones and rule "0" refuses adults. Any other rule, "2" or empty, lets both
// through.
std::optional<Mensaje> ValidarPichonAdulta(const QString& pichonAdulta, const QString& regla) {
  if (pichonAdulta == kPichon && regla == QStringLiteral("1"))
    return Mensaje{TipoMensaje::Critico, QString(),
                   QStringLiteral("La paloma no puede participar en dicho concurso, ya que sólo se permite la "
                                  "participación de adultas.")};
  if (pichonAdulta == kAdulta && regla == QStringLiteral("0"))
    return Mensaje{TipoMensaje::Critico, QString(),
                   QStringLiteral("La paloma no puede participar en dicho concurso, ya que sólo se permite la "
                                  "participación de pichones.")};
  return std::nullopt;
}

// Matches NAnilla exactly as passed, blanks included, and the year. AVuelo and Baja keep their
// null state, so the eligibility check can tell unset from false.
std::optional<PalomaRegistro> buscarPaloma(const QSqlDatabase& db, const Anilla& paloma) {
  const Fila f = fila(db,
                      QStringLiteral("SELECT NAnilla, \"Año\", Club, Socio, AVuelo, Baja FROM Paloma "
                                     "WHERE NAnilla = ? AND \"Año\" = ?"),
                      paloma.valores());
  if (f.isEmpty()) return std::nullopt;
  return PalomaRegistro{f.value(QStringLiteral("NAnilla")).toString(), f.value(QStringLiteral("Año")).toInt(),
                        f.value(QStringLiteral("Club")).toString(),    f.value(QStringLiteral("Socio")).toString(),
                        sino(f.value(QStringLiteral("AVuelo"))),       sino(f.value(QStringLiteral("Baja")))};
}

// The member's names are filled in whenever the member row exists, even if the pigeon is then
// refused. Only the first failing check is reported, in this order: not flying, pigeon withdrawn,
// member missing, member withdrawn. A null AVuelo or Baja refuses nothing.
Eligibilidad ValidarPalomaSocio(const QSqlDatabase& db, const PalomaRegistro& paloma) {
  Eligibilidad r;
  const Fila socio = fila(db, QStringLiteral("SELECT Nombre, Apellidos, Baja FROM Socio WHERE Club = ? AND Codigo = ?"),
                          {paloma.club, paloma.socio});
  if (!socio.isEmpty()) {
    r.nombreSocio = socio.value(QStringLiteral("Nombre")).toString();
    r.apellidosSocio = socio.value(QStringLiteral("Apellidos")).toString();
  }
  const auto rechazo = [&](const char* texto) { r.rechazo = Mensaje{TipoMensaje::Aviso, QString(), QString::fromUtf8(texto)}; };
  if (paloma.aVuelo == false)
    rechazo("La paloma no está seleccionada a vuelo, por lo que no puede ser incluida en el concurso.");
  else if (paloma.baja == true)
    rechazo("La paloma ha sido dada de baja, por lo que no puede ser incluida en el concurso.");
  else if (socio.isEmpty())
    rechazo("El socio ha sido eliminado, por lo que no puede ser incluida la paloma en el concurso.");
  else if (sino(socio.value(QStringLiteral("Baja"))) == true)
    rechazo("El socio ha sido dado de baja, por lo que no puede ser incluida la paloma en el concurso.");
  return r;
}

// Rebuilds the texts group by group. FC groups pass through as FC with no series. Every other
// group is counted against its race's limit, and one missing limit stops the whole check. For
// example, with a limit of 3 and three other pigeons of the member in competition, 3 >= 3 moves
// this pigeon to FC in that race and lists the race in excedidos. The statement is prepared once;
// only the race slot changes per group.
ResultadoCupo ComprobarCupoSocio(const QSqlDatabase& db, const QDate& fecha, const ClaveSocio& socio,
                                 const Anilla& paloma, const TextosEntrada& textos) {
  ResultadoCupo r;
  const QString iso = fechaIso(fecha);
  const QString& club = socio.Club;
  const QString ring = paloma.numero.trimmed();
  const int year = paloma.anio;
  try {
    // The member's other pigeons in competition in the race, walked from
    // his pigeons: the cost follows the member, not the race.
    SentenciaRepetida cuenta(db, kSqlOtrasEnCompeticion);
    cuenta.ligar(0, iso);
    cuenta.ligar(2, club);
    cuenta.ligar(3, socio.Codigo);
    cuenta.ligar(4, ring);
    cuenta.ligar(5, static_cast<long long>(year));
    TextosEntrada nuevos;
    for (const GrupoEntrada& g : textos.grupos()) {
      if (g.modalidad.compare(kFueraConcurso, Qt::CaseInsensitive) == 0) {
        nuevos.anadirModalidad(g.concurso, kFueraConcurso, {});
        continue;
      }
      const auto limite = LimiteSocioConcurso(db, {fecha, g.concurso});
      if (!limite) {
        r.fallo = Mensaje{TipoMensaje::Critico, QString(),
                          QStringLiteral("No se ha podido encontrar el número de palomas a campeonato del concurso ") +
                              g.concurso + u'.'};
        // On this return r.textos stays empty, so a caller must look at fallo before using the
        // texts.
        return r;
      }
      cuenta.ligar(1, g.concurso);
      const long long otras = cuenta.siguiente() ? cuenta.entero(0) : 0;
      while (cuenta.siguiente()) {
      }
      if (otras >= *limite) {
        nuevos.anadirModalidad(g.concurso, kFueraConcurso, {});
        r.excedidos << g.concurso;
      } else {
        nuevos.anadir(g);
      }
    }
    r.textos = std::move(nuevos);
  } catch (const ErrorBD& e) {
    r.fallo = Mensaje{TipoMensaje::Critico, QString(), e.texto()};
    r.errorBaseDatos = true;
    return r;
  }
  // The notice lists every race where the quota moved the pigeon, under the program's title.
  if (!r.excedidos.isEmpty())
    r.aviso = Mensaje{TipoMensaje::Simple, kTituloVindaro,
                      QStringLiteral("En los siguientes concursos (") + r.excedidos.join(QStringLiteral(", ")) +
                          QStringLiteral(") el socio ya tiene completo el cupo de palomas a concurso,\r\n"
                                         "por lo que se ha asignado a la paloma ") +
                          ring + u'-' + QString::number(year) + QStringLiteral(" a Fuera de Concurso")};
  return r;
}

// Clears only the entry's own values. Ring, year, club, member and closing time stay on the line.
void LineaPaloma::vaciarEntrada() {
  pichonAdulta.clear();
  series.clear();
  rosor.clear();
  modalidad.clear();
  dia.clear();
  hComprobacion.clear();
  incidencia.clear();
  apuestas.clear();
  etiquetaApuestas.clear();
}

// Same shape as FilaEntrada::clave(). A blank or non-numeric year gives 0.
QString LineaPaloma::clave() const { return anilla.trimmed() + u'-' + QString::number(anio.trimmed().toInt()); }

// Each row gets a serial number from siguiente_. Serial numbers are appended in increasing order
// and removals keep the order, so numeros_ stays sorted, which buscar depends on. The key index is
// not built here.
RejillaEntradas::RejillaEntradas(std::vector<FilaEntrada> filas) : filas_(std::move(filas)) {
  numeros_.reserve(filas_.size());
  for (int i = 0; i < size(); ++i) numeros_.push_back(siguiente_++);
}

// For example, ring " Ab12 " and year 23 give "ab12-23". Lowercasing A–Z matches full case folding
// for ASCII, so the slower toCaseFolded pass runs only when a non-ASCII character was seen. The
// 24-byte buffer holds any int, sign included.
QString RejillaEntradas::claveIndice(const FilaEntrada& f) {
  // FilaEntrada::clave() folded, built in one buffer: a ring of ASCII
  // letters and digits (every ring the registers hold) is folded as it is
  // copied; any other goes through the full case folding.
  const QStringView anilla = QStringView(f.anilla).trimmed();
  char digitos[24];
  const int n = std::snprintf(digitos, sizeof digitos, "%d", f.anio);
  QString clave(anilla.size() + 1 + n, Qt::Uninitialized);
  QChar* d = clave.data();
  bool ascii = true;
  for (const QChar c : anilla) {
    const char16_t u = c.unicode();
    ascii = ascii && u < 0x80;
    *d++ = QChar(u >= u'A' && u <= u'Z' ? char16_t(u + (u'a' - u'A')) : u);
  }
  *d++ = u'-';
  for (int i = 0; i < n; ++i) *d++ = QLatin1Char(digitos[i]);
  return ascii ? clave : std::move(clave).toCaseFolded();
}

void RejillaEntradas::indexarTodo() const {
  if (indexada_) return;
  indice_.reserve(qsizetype(filas_.size()));
  // Set before the loop because indexar does nothing while the index is not built.
  indexada_ = true;
  for (int i = 0; i < size(); ++i) indexar(i);
}

// The row with the lowest serial number holds the key in indice_. Later rows with the same key
// wait in repetidas_, sorted. For example, if the index holds 7 and row 5 arrives, the index takes
// 5 and 7 goes into the list.
void RejillaEntradas::indexar(int fila) const {
  if (!indexada_) return;
  const QString clave = claveIndice(filas_[size_t(fila)]);
  long long n = numeros_[size_t(fila)];
  const auto it = indice_.find(clave);
  if (it == indice_.end()) {
    indice_.insert(clave, n);
    return;
  }
  // The key is held twice: the first row stays in the index.
  if (n < *it) std::swap(n, *it);
  std::vector<long long>& l = repetidas_[clave];
  l.insert(std::lower_bound(l.begin(), l.end(), n), n);
}

// When the row being removed is the one indexed, the lowest waiting duplicate takes its place. A
// list left empty is dropped, so an entry in repetidas_ always means duplicates exist.
void RejillaEntradas::olvidar(int fila) {
  if (!indexada_) return;
  const QString clave = claveIndice(filas_[size_t(fila)]);
  const long long n = numeros_[size_t(fila)];
  const auto it = indice_.find(clave);
  if (it == indice_.end()) return;
  const auto r = repetidas_.find(clave);
  if (*it == n) {
    if (r == repetidas_.end()) {
      indice_.erase(it);
      return;
    }
    *it = r->front();
    r->erase(r->begin());
  } else if (r != repetidas_.end()) {
    const auto p = std::lower_bound(r->begin(), r->end(), n);
    if (p != r->end() && *p == n) r->erase(p);
  }
  if (r != repetidas_.end() && r->empty()) repetidas_.erase(r);
}

// Returns the position of the first row with the key, or -1. The serial number is turned back into
// a position by binary search over the sorted numeros_.
int RejillaEntradas::buscar(const QString& clave) const {
  indexarTodo();
  const auto it = indice_.constFind(clave.trimmed().toCaseFolded());
  if (it == indice_.cend()) return -1;
  return int(std::lower_bound(numeros_.begin(), numeros_.end(), *it) - numeros_.begin());
}

void RejillaEntradas::reemplazar(int fila, FilaEntrada f) {
  // Forgotten before the overwrite: the key is computed from the row's current contents.
  olvidar(fila);
  filas_[size_t(fila)] = std::move(f);
  indexar(fila);
}

void RejillaEntradas::anadir(FilaEntrada f) {
  filas_.push_back(std::move(f));
  numeros_.push_back(siguiente_++);
  indexar(size() - 1);
}

// The other rows keep their serial numbers, so the index stays valid without rebuilding.
void RejillaEntradas::quitar(int fila) {
  olvidar(fila);
  filas_.erase(filas_.begin() + fila);
  numeros_.erase(numeros_.begin() + fila);
}

// Rows the mask does not reach are kept. Surviving rows are moved down in order, so numeros_ stays
// sorted.
void RejillaEntradas::quitar(const std::vector<bool>& quitadas) {
  size_t quedan = 0;
  for (size_t i = 0; i < filas_.size(); ++i) {
    if (i < quitadas.size() && quitadas[i]) {
      olvidar(int(i));
      continue;
    }
    if (quedan != i) {
      filas_[quedan] = std::move(filas_[i]);
      numeros_[quedan] = numeros_[i];
    }
    ++quedan;
  }
  filas_.resize(quedan);
  numeros_.resize(quedan);
}

void editarDesdeFila(LineaPaloma& linea, const FilaEntrada& f) {
  // The ring is padded or cut to 10 characters and the year right-aligned to 4, as the input boxes
  // hold them. The bets tag is cleared, so no stake change is pending.
  linea.anilla = f.anilla.trimmed().leftJustified(10, u' ', true);
  linea.anio = QString::number(f.anio).rightJustified(4, u' ');
  linea.club = f.club;
  linea.socio = f.socio;
  linea.pichonAdulta = f.pichon ? kPichon : kAdulta;
  linea.rosor = f.rosor;
  linea.modalidad = f.textos.textoModalidad();
  linea.series = f.textos.textoSeries();
  linea.apuestas = f.apuestas;
  linea.etiquetaApuestas.clear();
  linea.hComprobacion = f.hComprobacion;
  linea.dia = f.dia;
  linea.hCierre = f.hCierre;
}

// Focus goes to Rosor unless the ring is unknown or the pigeon is refused. The grid lookup uses
// the ring as the register spells it. A new entry has its values cleared and its class derived
// from the years. An entry the grid already holds keeps its stored values. Either way, the club
// and member switch to the register's owner.
PasoAnilla pasoAnilla(const QSqlDatabase& db, LineaPaloma& linea, const RejillaEntradas& filas, int anioConcurso) {
  PasoAnilla r{};
  r.foco = Caja::Rosor;
  const int anio = linea.anio.trimmed().toInt();
  const auto paloma = buscarPaloma(db, {linea.anilla, anio});
  if (!paloma) {
    r.foco = Caja::Anilla;
    r.bolErrorEntrada = true;
    r.mensajes.push_back({TipoMensaje::Critico, QString(), kNoExistePaloma});
    return r;
  }
  // The entry is stored with the ring as the register spells it.
  linea.anilla = paloma->anilla.leftJustified(10, u' ', true);
  const bool otroSocio = paloma->club != linea.club || paloma->socio != linea.socio;
  r.filaExistente = filas.buscar(linea.clave());
  if (r.filaExistente < 0) {
    linea.vaciarEntrada();
    const Eligibilidad e = ValidarPalomaSocio(db, *paloma);
    if (e.rechazo) {
      r.foco = Caja::Anilla;
      r.bolErrorEntrada = true;
      r.mensajes.push_back(*e.rechazo);
      return r;
    }
    r.tituloSocio = e.nombreSocio + u' ' + e.apellidosSocio;
    linea.pichonAdulta = pichonOAdulta(anioConcurso, anio);
  } else {
    // An entry taken back: its stored class and values stand; the check
    // runs only for the owner's names, and its answer does not refuse.
    if (otroSocio) {
      const Eligibilidad e = ValidarPalomaSocio(db, *paloma);
      if (e.rechazo) r.mensajes.push_back(*e.rechazo);
      r.tituloSocio = e.nombreSocio + u' ' + e.apellidosSocio;
    }
    editarDesdeFila(linea, filas[r.filaExistente]);
  }
  if (otroSocio) {
    linea.club = paloma->club;
    linea.socio = paloma->socio;
    r.socioCambiado = true;
  }
  return r;
}

bool horaValida(const QString& texto) {
  const QString t = texto.trimmed();
  // Exactly eight characters once trimmed, and segundosDelDia must read them.
  return t.size() == 8 && segundosDelDia(t).has_value();
}

bool horaIncorrecta(const QString& texto) {
  QString vacio = texto;
  vacio.remove(u':');
  // Colons are removed first, so an empty masked box such as "  :  :  " is missing rather than
  // incorrect.
  return !vacio.trimmed().isEmpty() && !horaValida(texto);
}

Paso pasoHoraComprobacion(LineaPaloma& linea, int diasConcurso) {
  if (!horaValida(linea.hComprobacion))
    return {Caja::HComprobacion, {horaQueFalta(linea.hComprobacion, kFaltaHoraComprobacion)}, false};
  // In a one-day race a blank day is set to 1 and the day box is skipped.
  if (linea.dia.trimmed().isEmpty() && diasConcurso == 1) {
    linea.dia = QStringLiteral("1");
    return {Caja::HCierre, {}, false};
  }
  return {Caja::Dia, {}, false};
}

Paso pasoDia(const LineaPaloma& linea) {
  bool numero = false;
  const int dia = linea.dia.trimmed().toInt(&numero);
  // Accepts days 1 to 7. Otherwise focus stays on the day box, with a message that tells a
  // non-number from an out-of-range number.
  if (numero && dia > 0 && dia < 8) return {Caja::HCierre, {}, false};
  return {Caja::Dia, {{TipoMensaje::Aviso, QString(), numero ? kDiaFueraDeRango : kDiaNoNumerico}}, true};
}

// Order of checks: a wrongly typed closing time, then the check-in time, then a missing closing
// time, then races chosen, then quota, then the save. hecho is set once both times are valid and
// stays set on the later early returns.
PasoGuardar pasoGuardar(const QSqlDatabase& db, const ConcursoAbierto& abierto, LineaPaloma& linea,
                        const EscritorApuestas& apuestas) {
  PasoGuardar r{};
  r.foco = Caja::HCierre;
  // One message for what is missing. A wrong closing time is said where it
  // is typed: leaving that box would say it a second time.
  if (horaIncorrecta(linea.hCierre)) {
    r.mensajes.push_back(horaQueFalta(linea.hCierre, kFaltaHoraCierre));
    return r;
  }
  if (!horaValida(linea.hComprobacion)) {
    r.foco = Caja::HComprobacion;
    r.mensajes.push_back(horaQueFalta(linea.hComprobacion, kFaltaHoraComprobacion));
    return r;
  }
  if (!horaValida(linea.hCierre)) {
    r.mensajes.push_back(horaQueFalta(linea.hCierre, kFaltaHoraCierre));
    return r;
  }
  r.hecho = true;
  if (linea.modalidad.trimmed().isEmpty()) {
    r.foco = Caja::Rosor;
    r.mensajes.push_back({TipoMensaje::Informacion, QString(), kSinConcursos});
    return r;
  }
  r.foco = Caja::Anilla;
  const ResultadoCupo cupo =
      ComprobarCupoSocio(db, abierto.fecha, {linea.club, linea.socio}, {linea.anilla, linea.anio.trimmed().toInt()},
                         TextosEntrada::leer(linea.modalidad, linea.series));
  if (cupo.fallo) {
    r.bolErrorEntrada = true;
    r.errorBaseDatos = cupo.errorBaseDatos;
    r.mensajes.push_back(*cupo.fallo);
    return r;
  }
  if (cupo.aviso) r.mensajes.push_back(*cupo.aviso);

  // The entry is saved with cupo.textos, so races over the quota are stored as FC.
  const bool pichon = linea.pichonAdulta == kPichon;
  const LineaEntrada entrada{linea.anilla, linea.anio, linea.club,    linea.socio, pichon,
                             linea.rosor,  linea.hComprobacion, linea.dia.trimmed(), linea.hCierre};
  if (const auto fallo = guardarEntrada(db, abierto, entrada, cupo.textos, linea.etiquetaApuestas, apuestas)) {
    // Not stored: the grid and the line stay as they were.
    r.bolErrorEntrada = true;
    r.errorBaseDatos = true;
    r.mensajes.push_back(*fallo);
    return r;
  }

  FilaEntrada f;
  f.anilla = linea.anilla;
  f.anio = linea.anio.trimmed().toInt();
  f.club = linea.club;
  f.socio = linea.socio;
  f.pichon = pichon;
  f.rosor = linea.rosor;
  f.textos = cupo.textos;
  f.apuestas = linea.apuestas;
  // Both times are rebuilt from their seconds, so the grid shows them in the form
  // horaDesdeSegundos gives.
  f.hComprobacion = horaDesdeSegundos(*segundosDelDia(linea.hComprobacion));
  f.dia = linea.dia.trimmed();
  f.hCierre = horaDesdeSegundos(*segundosDelDia(linea.hCierre));
  // "X" when the quota moved the pigeon out of competition in at least one race.
  f.incidencia = cupo.excedidos.isEmpty() ? QString() : QStringLiteral("X");
  r.fila = std::move(f);

  linea.vaciarEntrada();
  // Blanks the ring and year to their box widths for the next pigeon.
  linea.anilla = QString(10, u' ');
  linea.anio = QStringLiteral("    ");
  return r;
}

// Keys use the trimmed ring and the year, the same shape as FilaEntrada::clave(). Pigeons with a
// null AVuelo are left out as well, since NULL <> 0 is not true. Order follows the stored ring,
// then the year.
QStringList palomasAVueloDelSocio(const QSqlDatabase& db, const ClaveSocio& socio) {
  QStringList r;
  for (const Fila& f :
       filas(db,
             QStringLiteral("SELECT TRIM(NAnilla) || '-' || \"Año\" AS Clave FROM Paloma INDEXED BY Paloma_ClubSocio "
                            "WHERE Club = ? AND Socio = ? AND AVuelo <> 0 ORDER BY NAnilla, \"Año\""),
             socio.valores()))
    r << f.value(QStringLiteral("Clave")).toString();
  return r;
}

}  // namespace vindaro::entradas
