/*
 * Holds the race card's logic. It reads a race with its series, and it turns time, duration and
 * number boxes into stored values. It runs the checks before storing, puts back pool choices that
 * already have stakes, and writes or deletes a race with its series in one transaction.
 * fichaConcursos wires these into the record card's hooks: comprobarAntes checks the key,
 * comprobar runs the other checks on the key as typed, ajustar restores locked pool choices,
 * completar loads the series, and guardar and borrar call the transaction functions. The series
 * helpers take the list by value and return the changed copy.
 */
#include "Concursos.h"
#include "Campeonatos.h"
#include "PuntosSuelta.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Formato.h"
#include "app/datos/Registro.h"

#include <QRegularExpression>
#include <algorithm>
#include <cstdlib>

namespace vindaro::registros {

namespace {

// Every message of this file carries kTituloMensajes as its title.
Mensaje mensaje(TipoMensaje tipo, const QString& texto) { return {tipo, kTituloMensajes, texto}; }

// An empty or blank text matches too, so callers that need a number test for emptiness first, as
// duracionValida and puntuanDe do.
bool soloDigitos(const QString& t) {
  static const QRegularExpression re(QStringLiteral("^\\d*$"));
  return re.match(t.trimmed()).hasMatch();
}

// Gives the stored form of a time, so that two texts for the same time compare equal. A text
// holding no time gives empty.
QString horaNormal(const QString& t) {
  const auto s = segundosDelDia(t);
  return s ? horaDesdeSegundos(*s) : QString();
}

// Only a text that estadoHora accepts yields seconds; an empty or wrong box gives nothing, and
// comprobarHorasSol then skips it.
std::optional<qint64> segundosDe(const QString& t) {
  if (estadoHora(t) != EstadoHora::Valida) return std::nullopt;
  return segundosDelDia(t.trimmed());
}

}  // namespace

std::vector<SerieConcurso> seriesDeConcurso(const QSqlDatabase& db, const ClaveConcurso& clave) {
  return tablaSeries().leerDonde(db, QStringLiteral("Fecha = ? AND Numero = ?"), clave.valores(),
                                 QStringLiteral("Codigo"));
}

// The series are read only when the race itself exists.
std::optional<Concurso> leerConcurso(const QSqlDatabase& db, const ClaveConcurso& clave) {
  auto c = tablaConcursos().leer(db, clave.valores());
  if (c) c->series = seriesDeConcurso(db, clave);
  return c;
}

// Out of range gives nothing, e.g. 0 or a negative count; 3 gives 3.
std::optional<int> duracionValida(qint64 n) {
  if (n < 1 || n > kDiasMaximos) return std::nullopt;
  return static_cast<int>(n);
}

std::optional<int> duracionValida(const QString& t) {
  // A sign or any other character fails soloDigitos, so "+3" is refused, while " 5 " gives 5 once
  // trimmed.
  if (t.trimmed().isEmpty() || !soloDigitos(t)) return std::nullopt;
  return duracionValida(t.trimmed().toLongLong());
}

EstadoHora estadoHora(const QString& t) {
  QString limpio = t;
  // Underscores and spaces are dropped before testing, so a box holding only "__:__:__" counts as
  // Vacia.
  limpio.remove(QLatin1Char('_')).remove(QLatin1Char(' '));
  if (QString(limpio).remove(QLatin1Char(':')).isEmpty()) return EstadoHora::Vacia;
  static const QRegularExpression completa(QStringLiteral("^\\d{2}:\\d{2}:\\d{2}$"));
  // Each part needs exactly two digits, so "8:00:00" is Incorrecta even before segundosDelDia is
  // asked.
  if (!completa.match(limpio).hasMatch() || !segundosDelDia(limpio)) return EstadoHora::Incorrecta;
  return EstadoHora::Valida;
}

QString horaDeCaja(const QString& t) {
  switch (estadoHora(t)) {
    case EstadoHora::Vacia: return {};
    case EstadoHora::Valida: return horaNormal(t.trimmed());
    case EstadoHora::Incorrecta: break;
  }
  // A wrong text is returned as typed, so the checks of comprobarConcurso still see it and refuse
  // it.
  return t;
}

QString horaConcursoEnCaja(const QString& h) { return horaDelDia(h).value_or(QString()); }

QString horaSolEnCaja(const QString& h) {
  const auto s = segundosDelDia(h);
  return s && !esHoraVacia(h, s) ? horaDesdeSegundos(*s) : QString();
}

// A text that holds no time stays visible trimmed instead of being emptied as horaSolEnCaja would.
QString horaSolEnRejilla(const QString& h) { return segundosDelDia(h) ? horaSolEnCaja(h) : h.trimmed(); }

qint64 numeroDeCaja(const QString& t) {
  static const QRegularExpression re(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
  // E.g. " -12 " gives -12, while "12a" or "" give 0. A number too long for 64 bits also gives 0,
  // because toLongLong then fails.
  if (!re.match(t).hasMatch()) return 0;
  return t.trimmed().toLongLong();
}

std::optional<RechazoConcurso> comprobarClaveConcurso(const Concurso& c) {
  // Either an invalid date or a blank number refuses the race, and focus goes to the date.
  if (!c.Fecha.isValid() || c.Numero.trimmed().isEmpty())
    return RechazoConcurso{
        mensaje(TipoMensaje::Aviso, QStringLiteral("La fecha y número del concurso no pueden tener un valor nulo.")),
        FocoConcurso::Fecha};
  return std::nullopt;
}

std::optional<RechazoConcurso> comprobarConcurso(const QSqlDatabase& db, const Concurso& c,
                                                 const QVariantList& clave, bool nuevo) {
  auto rechazo = [](TipoMensaje tipo, const QString& t, FocoConcurso foco) {
    return std::optional<RechazoConcurso>(RechazoConcurso{mensaje(tipo, t), foco});
  };

  // The key names another race than the one kept (a race copied into a
  // stored race keeps the stored race's key).
  const QVariantList propia = {c.Fecha.isValid() ? fechaIso(c.Fecha) : QString(), rellenarCodigo(c.Numero, 2)};
  // The lookup uses the key in its stored form: the ISO date and the number padded with
  // rellenarCodigo to width 2, as guardarConcurso stores it.
  if (const auto hallado = tablaConcursos().leer(db, propia)) {
    // The found race counts as another race when no kept key is given or its key differs from the
    // kept one. Editing race A under A's own key passes; typing race B's key into A is refused.
    const bool otro = clave.size() != 2 || !detalle::mismaClave(tablaConcursos().claveDe(*hallado), clave);
    if (nuevo || otro) {
      const ValoresFicha& v = valoresConcursos();
      QStringList lineas;
      // The detail lines show the found race's fields, labelled as valoresConcursos sets them.
      for (const auto& d : v.detallesDuplicado)
        lineas << d.etiqueta + detalle::textoCampo(v, d.campo, tablaConcursos().valor(*hallado, d.campo));
      return rechazo(TipoMensaje::Aviso, v.textoDuplicado + QStringLiteral("\n\n") + lineas.join('\n'),
                     FocoConcurso::Fecha);
    }
  }

  // The three times are checked in this order, and the first empty or wrong one is returned with
  // its own focus.
  const struct {
    const QString* valor;
    const char* falta;
    FocoConcurso foco;
  } horas[] = {{&c.HSuelta, "Debe indicar la Hora de Suelta", FocoConcurso::Suelta},
               {&c.HApertura, "Debe indicar la Hora de Apertura", FocoConcurso::Apertura},
               {&c.HCierre, "Debe indicar la Hora de Cierre", FocoConcurso::Cierre}};
  for (const auto& h : horas) {
    switch (estadoHora(*h.valor)) {
      case EstadoHora::Vacia: return rechazo(TipoMensaje::Aviso, QString::fromUtf8(h.falta), h.foco);
      case EstadoHora::Incorrecta: return rechazo(TipoMensaje::Aviso, kHoraIncorrecta, h.foco);
      case EstadoHora::Valida: break;
    }
  }
  // This is reached only when all three times are valid. They are compared in normalised form, so
  // equal times written differently still match.
  if (horaNormal(c.HCierre) != horaNormal(c.HApertura))
    return rechazo(TipoMensaje::Aviso,
                   QStringLiteral("La Hora de Apertura y la Hora de Cierre no coinciden. Revise los datos."),
                   FocoConcurso::Cierre);

  // Only the upper bound is checked here; nothing below refuses a negative count of points.
  if (c.Puntos > kPuntosMaximos) return rechazo(TipoMensaje::Informacion, kPuntosFueraDeRango, FocoConcurso::Puntos);
  if (c.PuntosD > kPuntosMaximos)
    return rechazo(TipoMensaje::Informacion, kPuntosFueraDeRango, FocoConcurso::PuntosD);

  if (c.CodigoApuestaTipo == 0 && !c.serieApuesta().isEmpty())
    return rechazo(TipoMensaje::Informacion, QStringLiteral("Debe elegir el tipo de pul."), FocoConcurso::TipoApuesta);

  const auto dias = duracionValida(c.Duracion);
  if (!dias) return rechazo(TipoMensaje::Critico, kDuracionIncorrecta, FocoConcurso::Duracion);
  // Day 1 has no entry in dias, so day n sits at index n-2. A duration of 3 checks indices 0 and
  // 1, and each decrease must lie from 0 to 100 inclusive.
  for (int dia = 2; dia <= *dias; ++dia) {
    const double d = c.dias[static_cast<size_t>(dia - 2)].decremento;
    if (d < 0 || d > 100) return rechazo(TipoMensaje::Aviso, kDecrementoIncorrecto, FocoConcurso::Dias);
  }
  return std::nullopt;
}

std::vector<Mensaje> conservarApuestas(const QSqlDatabase& db, Concurso& c, const QVariantList& clave) {
  std::vector<Mensaje> avisos;
  // A new race has no kept key and has no stakes to keep.
  if (clave.size() != 2) return avisos;
  if (c.CodigoApuestaTipo == 0) {
    const qint64 guardado =
        valor(db, QStringLiteral("SELECT CodigoApuestaTipo FROM Concurso WHERE Fecha = ? AND Numero = ?"), clave)
            .toLongLong();
    // The pool type is put back only when the stored race has one and PaloSeriApuestas holds rows
    // for that race.
    if (guardado != 0 &&
        !RecordsetVacio(db, QStringLiteral("SELECT 1 FROM PaloSeriApuestas WHERE Fecha = ? AND NConcurso = ?"),
                        clave)) {
      avisos.push_back(
          mensaje(TipoMensaje::Informacion, QStringLiteral("No se puede cambiar el tipo de PUL. Ya tiene asignaciones.")));
      c.CodigoApuestaTipo = guardado;
    }
  }
  // The first stored series flagged as a pool series, in code order. When the query yields no
  // value, the pool series check is skipped.
  const QVariant serie = valor(
      db, QStringLiteral("SELECT Codigo FROM Serie WHERE Fecha = ? AND Numero = ? AND Apuesta <> 0 ORDER BY Codigo"),
      clave);
  if (serie.isValid()) {
    const QString codigo = serie.toString().trimmed();
    // The codes are compared without regard to case, and the stored series is put back only if
    // stakes exist for it in PaloSeriApuestasSeries.
    if (codigo.compare(c.serieApuesta(), Qt::CaseInsensitive) != 0 &&
        !RecordsetVacio(db,
                        QStringLiteral("SELECT 1 FROM PaloSeriApuestasSeries WHERE Fecha = ? AND NConcurso = ? "
                                       "AND CodigoSerie = ?"),
                        {clave[0], clave[1], codigo})) {
      avisos.push_back(mensaje(
          TipoMensaje::Informacion,
          QStringLiteral("No se puede cambiar la Serie %1 debido a que ya tiene apuestas asignadas.").arg(codigo)));
      c.elegirSerieApuesta(codigo);
    }
  }
  return avisos;
}

void guardarConcurso(const QSqlDatabase& db, const Concurso& c) {
  Transaccion t(db);
  Concurso r = c;
  // The number is padded before the key is taken, so the read, the save and the series delete all
  // use the stored form.
  r.Numero = rellenarCodigo(c.Numero, 2);
  const QVariantList clave = tablaConcursos().claveDe(r);
  // Only the days of the race are written; the later days keep what they held.
  const Concurso guardado = tablaConcursos().leer(db, clave).value_or(Concurso{});
  // An invalid duration is stored as 1. With no stored race, guardado is a default Concurso, and
  // the later days come from it.
  const int dias = duracionValida(r.Duracion).value_or(1);
  r.Duracion = dias;
  // E.g. with a duration of 3, days 4 up to kDiasMaximos, at indices 2 onward, are copied from the
  // stored row.
  for (int dia = dias + 1; dia <= kDiasMaximos; ++dia)
    r.dias[static_cast<size_t>(dia - 2)] = guardado.dias[static_cast<size_t>(dia - 2)];
  // Counts typed over the program's own are kept until the race's entries
  // change, which then counts them again in full.
  r.CuentasAlDia = r.Total == guardado.Total && r.Competicion == guardado.Competicion ? guardado.CuentasAlDia : 0;
  tablaConcursos().guardar(db, r);
  // Every old series of the key is deleted first. Then the ones with a code are written again, so
  // a series dropped from the list disappears.
  ejecutar(db, QStringLiteral("DELETE FROM Serie WHERE Fecha = ? AND Numero = ?"), clave);
  // Every series goes under the race being stored, whatever race it was
  // read or copied from.
  for (SerieConcurso s : r.series) {
    s.Codigo = s.Codigo.trimmed();
    if (s.Codigo.isEmpty()) continue;
    s.Fecha = r.Fecha;
    s.Numero = r.Numero;
    tablaSeries().guardar(db, s);
  }
  // The commit happens only after every write has succeeded.
  t.confirmar();
}

bool eliminarConcurso(const QSqlDatabase& db, const ClaveConcurso& clave) {
  Transaccion t(db);
  const bool borrado = tablaConcursos().borrar(db, clave.valores());
  // The series are deleted even when no race row was found, and borrado is then false.
  ejecutar(db, QStringLiteral("DELETE FROM Serie WHERE Fecha = ? AND Numero = ?"), clave.valores());
  t.confirmar();
  return borrado;
}

std::optional<Mensaje> comprobarHorasSol(const std::array<DiaConcurso, kDiasMaximos - 1>& dias, int dia,
                                         int maxDifSol) {
  // Day 2 has no earlier day in the array, and day n's day before sits at index n-3.
  if (dia <= 2 || dia > kDiasMaximos) return std::nullopt;
  const DiaConcurso& antes = dias[static_cast<size_t>(dia - 3)];
  const DiaConcurso& ahora = dias[static_cast<size_t>(dia - 2)];
  const auto pa = segundosDe(antes.puesta), sa = segundosDe(antes.salida);
  // Both times of the day before must be valid; each of the current day's times is compared only
  // when it is valid.
  if (!pa || !sa) return std::nullopt;
  auto aviso = [&](const char* que) {
    return mensaje(TipoMensaje::Aviso, QStringLiteral("La hora de %1 del sol difiere en más de %2 segundos de la del "
                                                      "día anterior. Compruebe sus datos.")
                                           .arg(QString::fromUtf8(que))
                                           .arg(maxDifSol));
  };
  // Sunset is checked first, so at most one warning is returned. E.g. with maxDifSol 120, a sunset
  // at 72000 seconds followed by one at 72180 differs by 180 and warns for "puesta".
  if (const auto p = segundosDe(ahora.puesta); p && std::llabs(*p - *pa) > maxDifSol) return aviso("puesta");
  if (const auto s = segundosDe(ahora.salida); s && std::llabs(*s - *sa) > maxDifSol) return aviso("salida");
  return std::nullopt;
}

std::optional<qint64> puntuanDe(const QString& competicion, int porcentaje) {
  if (competicion.trimmed().isEmpty() || !soloDigitos(competicion)) return std::nullopt;
  // E.g. a count of "37" at 50% gives 18.5, which rounds to the even 18.
  return redondearPar(static_cast<double>(competicion.trimmed().toLongLong()) * porcentaje / 100.0);
}

QString siguienteCodigoSerie(const std::vector<SerieConcurso>& series) {
  // Case is ignored, so "s2" counts as 2. At most nine digits keeps the number within qint64; e.g.
  // S1, S4 and X give "S5".
  static const QRegularExpression re(QStringLiteral("^S(\\d{1,9})$"), QRegularExpression::CaseInsensitiveOption);
  qint64 siguiente = 0;
  for (const SerieConcurso& s : series) {
    const auto m = re.match(s.Codigo.trimmed());
    if (!m.hasMatch()) continue;  // a code not made by "Nueva"
    const qint64 n = m.captured(1).toLongLong();
    if (n >= siguiente) siguiente = n + 1;
  }
  return QStringLiteral("S%1").arg(siguiente);
}

std::vector<TipoApuesta> tiposApuesta(const QSqlDatabase& db) {
  auto cifra = [](const QVariant& v) {
    // Up to 15 significant digits with a decimal comma, e.g. 2.5 becomes "2,5".
    QString t = QString::number(v.toDouble(), 'g', 15);
    return t.replace(QLatin1Char('.'), QLatin1Char(','));
  };
  struct Tipo {
    qint64 codigo = 0;
    QVariant multiplicativo, porcentaje;
  };
  std::vector<TipoApuesta> r;
  for (const Tipo& t : leerFilas<Tipo>(db, QStringLiteral("SELECT * FROM ApuestasTipo ORDER BY CodigoApuestaTipo"), {},
                                       {columna("CodigoApuestaTipo", &Tipo::codigo),
                                        columnaTal("Multiplicativo", &Tipo::multiplicativo),
                                        columnaTal("Porcentaje", &Tipo::porcentaje)}))
    r.push_back({t.codigo, QStringLiteral("x%1 - %2%").arg(cifra(t.multiplicativo), cifra(t.porcentaje))});
  return r;
}

std::optional<SerieConcurso> serieConCodigo(const std::vector<SerieConcurso>& series, const QString& codigo) {
  // Searching from the end makes the last match win, the same series ponerSerie replaces.
  for (auto it = series.rbegin(); it != series.rend(); ++it)
    if (it->Codigo.trimmed() == codigo.trimmed()) return *it;
  return std::nullopt;
}

std::vector<SerieConcurso> ponerSerie(std::vector<SerieConcurso> series, SerieConcurso serie,
                                      const std::optional<ClaveConcurso>& clave) {
  auto it = std::find_if(series.rbegin(), series.rend(),
                         [&](const SerieConcurso& s) { return s.Codigo.trimmed() == serie.Codigo.trimmed(); });
  // The replacement keeps the found series' race and pool flag; only the other fields come from
  // the typed series.
  if (it != series.rend()) {
    serie.Fecha = it->Fecha;
    serie.Numero = it->Numero;
    serie.Apuesta = it->Apuesta;
    *it = serie;
  } else {
    // With no race being edited, the new series gets a null date and an empty number.
    serie.Fecha = clave ? clave->fecha : QDate();
    serie.Numero = clave ? clave->numero : QString();
    series.push_back(serie);
  }
  return series;
}

std::vector<SerieConcurso> quitarSerie(std::vector<SerieConcurso> series, int indice) {
  if (indice >= 0 && indice < static_cast<int>(series.size())) series.erase(series.begin() + indice);
  return series;
}

std::vector<SerieConcurso> seriesBajo(std::vector<SerieConcurso> series, const ClaveConcurso& clave) {
  for (SerieConcurso& s : series) {
    s.Fecha = clave.fecha;
    s.Numero = clave.numero;
  }
  return series;
}

QStringList codigosDeSeries(const std::vector<SerieConcurso>& series) {
  QStringList codigos;
  for (const SerieConcurso& s : series)
    if (!s.Codigo.trimmed().isEmpty() && !codigos.contains(s.Codigo.trimmed())) codigos << s.Codigo.trimmed();
  codigos.sort();
  return codigos;
}

const ValoresFicha& valoresConcursos() {
  static const ValoresFicha valores = [] {
    ValoresFicha v;
    v.claves = {{"Fecha", 0}, {"Numero", 2}};
    v.camposFecha = {"Fecha"};
    v.textoVacia = "No existe ningún concurso.";
    v.preguntaBorrar = "¿Eliminar el concurso actual?";
    v.tipoGuardia = TipoFicha::Concurso;
    v.camposGuardia = {"Fecha", "Numero"};
    v.tipoPermiso = TipoFicha::Concurso;
    v.clavePermiso = 1;  // the race number
    v.textoCodigoVacio = "La fecha y número del concurso no pueden tener un valor nulo.";
    v.textoDuplicado = "No se permiten concursos con la misma fecha y número de concurso.";
    v.tipoDuplicado = TipoMensaje::Aviso;
    v.detallesDuplicado = {
        {"    Fecha       : ", "Fecha"}, {"    Numero    : ", "Numero"}, {"    Nombre    : ", "Nombre"}};
    return v;
  }();
  return valores;
}

FichaRegistro<Concurso> fichaConcursos(const QSqlDatabase& db, const QString& clubInstalacion) {
  // The focus travels to the card as its integer value.
  auto rechazo = [](const RechazoConcurso& r) { return RechazoFicha(r.mensaje, static_cast<int>(r.foco)); };
  GanchosFicha<Concurso> g;
  g.comprobarAntes = [rechazo](const Concurso& c, const EstadoFicha&) -> std::optional<RechazoFicha> {
    if (auto r = comprobarClaveConcurso(c)) return rechazo(*r);
    return std::nullopt;
  };
  // The key checked is the one the boxes show: a race copied into a stored
  // race shows that race's key, and is refused as its duplicate.
  g.comprobar = [db, rechazo](const Concurso& c, const EstadoFicha& e) -> std::optional<RechazoFicha> {
    Concurso tecleado = c;
    // The copy gets the key the boxes show. The kept position is passed only for a stored race, so
    // a new race is checked as having no kept key.
    tablaConcursos().ponerClave(tecleado, e.tecleada);
    if (auto r = comprobarConcurso(db, tecleado, e.nuevo ? QVariantList{} : e.posicion, e.nuevo)) return rechazo(*r);
    return std::nullopt;
  };
  g.ajustar = [db](Concurso& c, const EstadoFicha& e) {
    // A new race, or one without a kept position, has no stakes to protect.
    if (e.nuevo || e.posicion.isEmpty()) return std::vector<Mensaje>{};
    return conservarApuestas(db, c, e.posicion);
  };
  g.completar = [](const QSqlDatabase& base, Concurso& c) {
    if (const auto clave = c.clave()) c.series = seriesDeConcurso(base, *clave);
  };
  g.guardar = [](const QSqlDatabase& base, const Concurso& c, const EstadoFicha&) { guardarConcurso(base, c); };
  g.borrar = [](const QSqlDatabase& base, const QVariantList& clave) {
    // A key that is not exactly two parts, or that ClaveConcurso::de rejects, deletes nothing and
    // gives false.
    const auto c = clave.size() == 2 ? ClaveConcurso::de(clave[0].toString(), clave[1].toString()) : std::nullopt;
    return c && eliminarConcurso(base, *c);
  };
  return FichaRegistro<Concurso>(db, valoresConcursos(), accesoDe(tablaConcursos()), clubInstalacion, std::move(g));
}

namespace {
// "Name - code" lines, sorted.
QStringList lista(std::vector<std::pair<QString, QString>> nombresYCodigos) {
  // Each line joins the trimmed name and the code; the lines are then sorted by their full text.
  QStringList r;
  for (const auto& [nombre, codigo] : nombresYCodigos) r << nombre.trimmed() + QStringLiteral(" - ") + codigo;
  r.sort();
  return r;
}
}  // namespace

QStringList listaCampeonatos(const QSqlDatabase& db) {
  std::vector<std::pair<QString, QString>> l;
  // The descriptor matches the optional columns of db's Campeonato table, so an older table can
  // still be read.
  for (const TipoCampeonato& c : tablaCampeonatos(columnasCampeonato(db)).leerDonde(db, {}))
    l.emplace_back(c.Campeonato, c.Codigo);
  return lista(std::move(l));
}

QStringList listaPuntosSuelta(const QSqlDatabase& db) {
  std::vector<std::pair<QString, QString>> l;
  for (const PuntoSuelta& p : tablaPuntosSuelta().leerDonde(db, {})) l.emplace_back(p.Nombre, p.Codigo);
  return lista(std::move(l));
}

}  // namespace vindaro::registros
