#include "entries/Entradas.h"

#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Formato.h"
#include "app/reglas/NumeroPalomas.h"
#include "app/datos/Registro.h"
#include "app/registros/Inscripciones.h"
#include "pools/Apuestas.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <map>
#include <optional>
#include <utility>

namespace vindaro::entradas {

namespace {

// The columns read per race row: the entry row's values and the race
// row's. The stakes are read apart, once for the date (ApuestasDeFecha),
// and not joined to every row.
const QString kColumnas = QStringLiteral(
    "c.Paloma IS NOT NULL, c.Club, c.Socio, c.Pichon, c.Rosor, c.HComprobacion, c.Dia, c.HCierre, "
    "s.NConcurso, s.Modalidad, s.Series ");

// The key a stake row is found by: race, pigeon (ring, year) or member
// (club, code), each text folded as the stake tables compare it.
struct ClaveApuesta {
  QString concurso, a, b;
  long long anio = 0;
  bool operator==(const ClaveApuesta&) const = default;
};
size_t qHash(const ClaveApuesta& k, size_t semilla = 0) { return qHashMulti(semilla, k.concurso, k.a, k.b, k.anio); }

// The stakes of the open race or date: the tier of each pigeon's stake and
// the members with a series stake, by race. A race row finds its stakes
// here as a join on the stake tables' keys would, without a look-up in the
// database per row; a date without stakes costs two empty reads.
struct ApuestasDeFecha {
  QHash<ClaveApuesta, int> palomas;
  QSet<ClaveApuesta> socios;

  // `numero` null: every race of the date.
  ApuestasDeFecha(const QSqlDatabase& db, const QString& fecha, const QString& numero) {
    const QString filtro =
        numero.isNull() ? QStringLiteral("WHERE Fecha = ?") : QStringLiteral("WHERE Fecha = ? AND NConcurso = ?");
    SentenciaRepetida p(db, QStringLiteral("SELECT NConcurso, Paloma, \"Año\", ") +
                                apuestas::sqlNivelMasAlto(QStringLiteral("a")) +
                                QStringLiteral(" FROM PaloSeriApuestas a ") + filtro);
    SentenciaRepetida s(db, QStringLiteral("SELECT NConcurso, Club, CodigoSocio, ") +
                                apuestas::sqlNivelMasAlto(QStringLiteral("ss")) +
                                QStringLiteral(" FROM PaloSeriApuestasSeries ss ") + filtro);
    for (SentenciaRepetida* q : {&p, &s}) {
      q->ligar(0, fecha);
      if (!numero.isNull()) q->ligar(1, numero);
    }
    while (p.siguiente())
      if (const int nivel = int(p.entero(3)))
        palomas.insert({plegadoNocase(p.texto(0)), plegadoNocase(p.texto(1)), QString(), p.entero(2)}, nivel);
    while (s.siguiente())
      if (s.entero(3) != 0) socios.insert({plegadoNocase(s.texto(0)), plegadoNocase(s.texto(1)), plegadoNocase(s.texto(2)), 0});
  }
  // The tier of the pigeon's stake in the race; 0 when none.
  int nivelPaloma(const QString& concurso, const QString& anilla, int anio) const {
    return palomas.isEmpty() ? 0 : palomas.value({plegadoNocase(concurso), plegadoNocase(anilla), QString(), anio});
  }
  // Whether the member has a series stake in the race.
  bool apuestaSerie(const QString& concurso, const QString& club, const QString& socio) const {
    return !socios.isEmpty() && socios.contains({plegadoNocase(concurso), plegadoNocase(club), plegadoNocase(socio), 0});
  }
};

QString horaGuardada(const QString& v);

// The texts many rows repeat (a member's club, code and closing time, the
// date's races, the modalities and series), kept once: a text read equal
// to the one kept is dropped for it, so that the rows share one copy.
class Repetidos {
 public:
  enum Columna { Club, Socio, Rosor, HCierre, kColumnas };
  // The text of column `c` of the row `q` is on: the last text of its
  // column when they are equal (compared where SQLite holds it, without
  // building it again), else the text read, kept as the last one.
  QString comun(Columna columna, const SentenciaRepetida& q, int c) { return ultimos_[size_t(columna)].de(q, c); }
  // The check or closing time of column `c` as the grid shows it: the last
  // one shown when the stored text is the same.
  QString hora(Columna columna, const SentenciaRepetida& q, int c) {
    return horas_[size_t(columna)].de(q, c, horaGuardada);
  }
  // The race number or modality of column `c`, shared with the same text
  // read before.
  QString concurso(const SentenciaRepetida& q, int c) { return concursos_.de(q, c); }
  QString modalidad(const SentenciaRepetida& q, int c) { return modalidades_.de(q, c); }
  // The day of arrival as text.
  QString dia(long long n) {
    if (n < 0 || n >= static_cast<long long>(dias_.size())) return QString::number(n);
    QString& d = dias_[size_t(n)];
    if (d.isNull()) d = QString::number(n);
    return d;
  }
  // The series codes of a stored series text.
  QStringList series(const QString& texto) {
    const auto it = series_.constFind(texto);
    if (it != series_.cend()) return *it;
    QStringList l;
    for (const QString& c : texto.split(u',', Qt::SkipEmptyParts))
      if (!c.trimmed().isEmpty()) l << c.trimmed();
    if (series_.size() < 64) series_.insert(texto, l);
    return l;
  }

 private:
  // The last text of each column; a date's few races and modalities (the
  // program's own modalities kept from the start).
  std::array<TextosRepetidos, kColumnas> ultimos_{TextosRepetidos(1), TextosRepetidos(1), TextosRepetidos(1),
                                                  TextosRepetidos(1)};
  std::array<TextosRepetidos, kColumnas> horas_{TextosRepetidos(1), TextosRepetidos(1), TextosRepetidos(1),
                                                TextosRepetidos(1)};
  static TextosRepetidos conModalidades() {
    TextosRepetidos t(32);
    for (const QString& m : {kConcurso, kFueraConcurso, kDesignada, kSerie, kSerieDesignada}) t.anadir(m);
    return t;
  }
  TextosRepetidos concursos_{32}, modalidades_{conModalidades()};
  std::array<QString, 32> dias_;
  QHash<QString, QStringList> series_;
};

QString horaGuardada(const QString& v) {
  // A stored time already written as the grid shows it ("hh:mm:ss", a
  // time of day) is shown as it is, without reading and writing it again.
  const auto digito = [&v](int i, char hasta = '9') { return v[i] >= u'0' && v[i] <= QLatin1Char(hasta); };
  if (v.size() == 8 && v[2] == u':' && v[5] == u':' && digito(0, '2') && digito(1, v[0] == u'2' ? '3' : '9') &&
      digito(3, '5') && digito(4) && digito(6, '5') && digito(7))
    return v;
  // Any other form a stored time of day takes, read as everywhere.
  return horaDelDia(v).value_or(QString());
}

// The young/adult rule as the rule check reads it: the stored number as
// text, empty when the race has none.
QString textoRegla(const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }

}  // namespace

std::vector<ConcursoDeFecha> concursosDeFecha(const QSqlDatabase& db, const QDate& fecha, const QString& numero) {
  const bool todos = numero.isEmpty();
  QVariantList valores{fechaIso(fecha)};
  if (!todos) valores << numero;
  using C = ConcursoDeFecha;
  const ColumnaTabla<C> regla{QStringLiteral("PichonAdulta"), TipoColumna::Entero, {},
                              [](C& c, const QVariant& v) { c.pichonAdulta = textoRegla(v); }};
  return leerFilas<C>(db,
                      QStringLiteral("SELECT Numero, TCampeonato, PuntoSuelta, Duracion, PichonAdulta FROM Concurso "
                                     "WHERE Fecha = ?") +
                          (todos ? QString() : QStringLiteral(" AND Numero = ?")) + QStringLiteral(" ORDER BY Numero"),
                      valores,
                      {columna("Numero", &C::numero), columna("TCampeonato", &C::tCampeonato),
                       columna("PuntoSuelta", &C::puntoSuelta), columna("Duracion", &C::duracion), regla});
}

FilaConcursoAntiguo filaConcursoAntiguo(const ConcursoDeFecha& concurso, const QString& nombreCampeonato) {
  return {concurso.numero, nombreCampeonato, QStringLiteral("N"), concurso.pichonAdulta};
}

std::vector<FilaEntrada> cargarEntradas(const QSqlDatabase& db, const ConcursoAbierto& abierto) {
  const apuestas::Catalogo catalogo = apuestas::leerCatalogo(db);
  const bool todo = abierto.todaLaFecha();
  const QString fecha = fechaIso(abierto.fecha);
  const ApuestasDeFecha apuestasFecha(db, fecha, todo ? QString() : abierto.numero);
  // Columns 0 and 1 are the pigeon's key, then kColumnas from 2 on.
  const QString sql =
      todo ? QStringLiteral("SELECT c.Paloma, c.\"Año\", ") + kColumnas +
                 QStringLiteral("FROM PaloConc c LEFT JOIN PaloSeri s INDEXED BY FechaPaloma ON s.Fecha = c.Fecha "
                                "AND s.Paloma = c.Paloma "
                                "AND s.\"Año\" = c.\"Año\" "
                                "WHERE c.Fecha = ? ORDER BY c.Paloma, c.\"Año\", s.NConcurso")
           : QStringLiteral("SELECT s.Paloma, s.\"Año\", ") + kColumnas +
                 QStringLiteral("FROM PaloSeri s LEFT JOIN PaloConc c ON c.Fecha = s.Fecha AND c.Paloma = s.Paloma "
                                "AND c.\"Año\" = s.\"Año\" "
                                "WHERE s.Fecha = ? AND s.NConcurso = ? ORDER BY s.Paloma, s.\"Año\"");
  SentenciaRepetida q(db, sql);
  q.ligar(0, fecha);
  if (!todo) q.ligar(1, abierto.numero);

  std::vector<FilaEntrada> r;
  // One row per entry row of the date, or per race row of the race: room
  // for them all at once, so that a date of many pigeons is not moved row
  // by row into ever larger buffers while it is read.
  const QVariant cuantas =
      todo ? valor(db, QStringLiteral("SELECT COUNT(*) FROM PaloConc WHERE Fecha = ?"), {fecha})
           : valor(db, QStringLiteral("SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND NConcurso = ?"),
                   {fecha, abierto.numero});
  r.reserve(size_t(std::max(0LL, cuantas.toLongLong())));
  Repetidos repetidos;
  bool conEntrada = false;  // the pigeon's entry row was read (its club and member can hold series stakes)
  while (q.siguiente()) {
    QString anilla = q.texto(0);
    const int anio = int(q.entero(1));
    if (r.empty() || r.back().anilla != anilla || r.back().anio != anio) {
      FilaEntrada f;
      f.anilla = std::move(anilla);
      f.anio = anio;
      conEntrada = q.entero(2) != 0;
      if (conEntrada) {
        f.club = repetidos.comun(Repetidos::Club, q, 3);
        f.socio = repetidos.comun(Repetidos::Socio, q, 4);
        f.pichon = q.entero(5) != 0;
        f.rosor = repetidos.comun(Repetidos::Rosor, q, 6);
        f.hComprobacion = horaGuardada(q.texto(7));
        if (!q.nulo(8)) f.dia = repetidos.dia(q.entero(8));
        f.hCierre = repetidos.hora(Repetidos::HCierre, q, 9);
        // An entry row without its club or member joins no series stake.
        if (q.nulo(3) || q.nulo(4)) conEntrada = false;
      }
      r.push_back(std::move(f));
    }
    if (q.nulo(10)) continue;  // an entry row without race rows
    FilaEntrada& f = r.back();
    QString nc = repetidos.concurso(q, 10);
    const QString importe = catalogo.textoNivel(apuestasFecha.nivelPaloma(nc, f.anilla, anio));
    const bool serie = importe.isEmpty() && conEntrada && apuestasFecha.apuestaSerie(nc, f.club, f.socio);
    f.apuestas += apuestas::grupoVisible(nc, importe, serie);
    QString modalidad = repetidos.modalidad(q, 11);
    QStringList series = llevaSeries(modalidad) ? repetidos.series(q.texto(12)) : QStringList();
    f.textos.anadir({std::move(nc), std::move(modalidad), std::move(series)});
  }
  return r;
}

std::optional<Mensaje> guardarEntrada(const QSqlDatabase& db, const ConcursoAbierto& abierto, const LineaEntrada& linea,
                                      const TextosEntrada& textos, const QString& textoApuestas,
                                      const EscritorApuestas& apuestas) {
  if ((linea.anilla + u'-' + linea.anio).trimmed() == QStringLiteral("-"))
    return Mensaje{TipoMensaje::Aviso, QString(), kFaltaAnilla};
  const int anio = linea.anio.trimmed().toInt();
  const QString fecha = fechaIso(abierto.fecha);
  try {
    bool diaValido = false;
    const int dia = linea.dia.trimmed().toInt(&diaValido);
    if (!diaValido) throw ErrorBD(QStringLiteral("el día de llegada no es un número."));

    Transaccion t(db);
    // The races' counts move by what this pigeon's rows change.
    std::map<QString, bool> antes;
    if (abierto.recontar) antes = ConcursosDePaloma(db, fecha, {linea.anilla, anio});
    if (abierto.todaLaFecha())
      escribir(db, QStringLiteral("DELETE FROM PaloSeri WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?"),
               {fecha, linea.anilla, anio});
    else
      escribir(db,
               QStringLiteral("DELETE FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? AND Paloma = ? AND \"Año\" = ?"),
               {fecha, abierto.numero, linea.anilla, anio});

    // The rows keep what the form does not set (the basket, the results
    // of a race not opened).
    const Anilla paloma{linea.anilla, anio};
    InscripcionFecha entrada =
        tablaInscripcionesFecha().leer(db, InscripcionFecha::clave(abierto.fecha, paloma)).value_or(InscripcionFecha{});
    entrada.Fecha = abierto.fecha;
    entrada.paloma = paloma;
    entrada.socio = {linea.club, linea.socio};
    entrada.Pichon = linea.pichon;
    entrada.Rosor = linea.rosor;
    entrada.Dia = dia;
    if (const auto s = segundosDelDia(linea.hComprobacion)) entrada.HComprobacion = horaDesdeSegundos(*s);
    if (const auto s = segundosDelDia(linea.hCierre)) entrada.HCierre = horaDesdeSegundos(*s);
    tablaInscripcionesFecha().guardar(db, entrada);

    for (const auto& g : textos.grupos()) {
      const ClaveConcurso concurso{abierto.fecha, g.concurso};
      InscripcionConcurso carrera = tablaInscripcionesConcurso()
                                        .leer(db, InscripcionConcurso::clave(concurso, paloma))
                                        .value_or(InscripcionConcurso{});
      carrera.concurso = concurso;
      carrera.paloma = paloma;
      carrera.Pichon = linea.pichon;
      carrera.Modalidad = g.modalidad;
      carrera.Series = g.series.join(u',');
      const Fila c = fila(db, QStringLiteral("SELECT TCampeonato, TConcurso FROM Concurso WHERE Fecha = ? AND Numero = ?"),
                          {fecha, g.concurso});
      if (!c.isEmpty()) {
        carrera.TCampeonato = c.value(QStringLiteral("TCampeonato")).toString();
        carrera.TConcurso = c.value(QStringLiteral("TConcurso")).toString();
      }
      tablaInscripcionesConcurso().guardar(db, carrera);
    }
    if (abierto.recontar) {
      CambiosCuentas cambios;
      AnotarCambio(cambios, antes, ConcursosDePaloma(db, fecha, {linea.anilla, anio}));
      AplicarCambiosCuentas(db, fecha, cambios);
    }

    if (!textoApuestas.trimmed().isEmpty() && apuestas)
      apuestas(db, textoApuestas, abierto.fecha, {linea.anilla, anio}, {linea.club, linea.socio});
    t.confirmar();
    return std::nullopt;
  } catch (const ErrorBD& e) {
    return Mensaje{TipoMensaje::Critico, QString(),
                   QStringLiteral("No se ha podido guardar la paloma ") + linea.anilla.trimmed() + u'-' +
                       QString::number(anio) + QStringLiteral(": ") + e.texto()};
  } catch (const std::exception& e) {
    return Mensaje{TipoMensaje::Critico, QString(),
                   QStringLiteral("No se ha podido guardar la paloma ") + linea.anilla.trimmed() + u'-' +
                       QString::number(anio) + QStringLiteral(": ") + QString::fromUtf8(e.what())};
  }
}

namespace {

// Whether the pigeons listed are the race's rows, one for one as they are
// written: then the race is emptied by its key, and `dejado` is what its
// counts lose. One walk of the race's rows; no look-up per pigeon.
bool esElConcursoEntero(const QSqlDatabase& db, const QString& fecha, const QString& numero,
                        const std::vector<PalomaAQuitar>& palomas, CambioCuentas& dejado) {
  QSet<std::pair<QString, long long>> listadas;
  listadas.reserve(qsizetype(palomas.size()));
  for (const PalomaAQuitar& p : palomas) listadas.insert({p.anilla, p.anio});
  SentenciaRepetida filas(db, QStringLiteral("SELECT Paloma, \"Año\", Modalidad <> 'FC' FROM PaloSeri "
                                             "WHERE Fecha = ?1 AND NConcurso = ?2"));
  filas.ligar(0, fecha);
  filas.ligar(1, numero);
  qsizetype vistas = 0;
  bool todas = true;
  while (filas.siguiente()) {
    if (!todas) continue;
    if (!listadas.contains({filas.texto(0), filas.entero(1)})) {
      todas = false;
      continue;
    }
    ++vistas;
    --dejado.total;
    if (filas.entero(2) != 0) --dejado.competicion;
  }
  return todas && vistas == listadas.size();
}

}  // namespace

void eliminarPaloma(const QSqlDatabase& db, const ConcursoAbierto& abierto, const Anilla& paloma) {
  eliminarPalomas(db, abierto, {PalomaAQuitar{paloma.numero, paloma.anio}});
}

void eliminarPalomas(const QSqlDatabase& db, const ConcursoAbierto& abierto, const std::vector<PalomaAQuitar>& palomas) {
  const QString fecha = fechaIso(abierto.fecha);
  const bool todas = abierto.todaLaFecha();
  Transaccion t(db);
  CambiosCuentas cambios;
  if (!todas && esElConcursoEntero(db, fecha, abierto.numero, palomas, cambios[abierto.numero])) {
    // Bound: ?1 date, ?2 race. The entry rows and the stakes first, while
    // the race rows still say whose they are.
    const QString deLaCarrera = QStringLiteral(
        "EXISTS (SELECT 1 FROM PaloSeri s WHERE s.Fecha = ?1 AND s.NConcurso = ?2 AND s.Paloma = %1.Paloma "
        "AND s.\"Año\" = %1.\"Año\")");
    for (const QString& texto :
         {QStringLiteral("DELETE FROM PaloConc WHERE Fecha = ?1 AND ") + deLaCarrera.arg(QStringLiteral("PaloConc")) +
              QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM PaloSeri s WHERE s.Fecha = ?1 AND s.NConcurso <> ?2 "
                             "AND s.Paloma = PaloConc.Paloma AND s.\"Año\" = PaloConc.\"Año\")"),
          QStringLiteral("DELETE FROM PaloSeriApuestas WHERE Fecha = ?1 AND NConcurso = ?2 AND ") +
              deLaCarrera.arg(QStringLiteral("PaloSeriApuestas")),
          QStringLiteral("DELETE FROM PaloSeri WHERE Fecha = ?1 AND NConcurso = ?2")}) {
      SentenciaRepetida q(db, texto);
      q.ligar(0, fecha);
      q.ligar(1, abierto.numero);
      q.ejecutar();
    }
    if (abierto.recontar) AplicarCambiosCuentas(db, fecha, cambios);
    t.confirmar();
    return;
  }
  cambios.clear();
  // Bound: ?1 date, ?2 ring, ?3 year, ?4 race.
  const QString donde = todas ? QStringLiteral("WHERE Fecha = ?1 AND Paloma = ?2 AND \"Año\" = ?3")
                              : QStringLiteral("WHERE Fecha = ?1 AND NConcurso = ?4 AND Paloma = ?2 AND \"Año\" = ?3");
  SentenciaRepetida carreras(db, QStringLiteral("DELETE FROM PaloSeri ") + donde);
  SentenciaRepetida apuestas(db, QStringLiteral("DELETE FROM PaloSeriApuestas ") + donde);
  // The entry row goes once no race row of the date is left.
  SentenciaRepetida entrada(db, QStringLiteral("DELETE FROM PaloConc WHERE Fecha = ?1 AND Paloma = ?2 AND \"Año\" = ?3 "
                                               "AND NOT EXISTS (SELECT 1 FROM PaloSeri s WHERE s.Fecha = ?1 "
                                               "AND s.Paloma = ?2 AND s.\"Año\" = ?3)"));
  // The race rows about to go, for the counts of the races they leave.
  SentenciaRepetida dejadas(db, QStringLiteral("SELECT NConcurso, Modalidad <> 'FC' FROM PaloSeri ") + donde);
  for (SentenciaRepetida* q : {&carreras, &apuestas, &entrada, &dejadas}) q->ligar(0, fecha);
  if (!todas)
    for (SentenciaRepetida* q : {&carreras, &apuestas, &dejadas}) q->ligar(3, abierto.numero);
  for (const PalomaAQuitar& p : palomas) {
    if (abierto.recontar) {
      dejadas.ligar(1, p.anilla);
      dejadas.ligar(2, static_cast<long long>(p.anio));
      while (dejadas.siguiente()) {
        CambioCuentas& c = cambios[dejadas.texto(0)];
        --c.total;
        if (dejadas.entero(1) != 0) --c.competicion;
      }
    }
    for (SentenciaRepetida* q : {&carreras, &apuestas, &entrada}) {
      q->ligar(1, p.anilla);
      q->ligar(2, static_cast<long long>(p.anio));
      q->ejecutar();
    }
  }
  if (abierto.recontar) AplicarCambiosCuentas(db, fecha, cambios);
  t.confirmar();
}

}  // namespace vindaro::entradas
