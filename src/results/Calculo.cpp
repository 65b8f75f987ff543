#include "Calculo.h"

#include "CalculoNacional.h"
#include "Limites.h"
#include "Puntos.h"
#include "PuntosNacional.h"
#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Formato.h"
#include "app/reglas/Parametros.h"
#include "app/reglas/ParametrosSistema.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <unordered_map>

#include <sys/mman.h>

namespace vindaro::resultados {

namespace {

// Asks the system to back the whole 2 MB pages inside a vector's reserved
// storage with huge pages: a large race's rows are written once on fresh
// memory, and a fault per 4 KB page made the first calculation of a
// session cost twice the next ones. Only advice: without it the rows are
// the same.
template <class T>
void reservarEnPaginasGrandes(std::vector<T>& v, size_t n) {
  v.reserve(n);
  constexpr std::uintptr_t kPagina = 2u << 20;
  const auto inicio = reinterpret_cast<std::uintptr_t>(v.data());
  const std::uintptr_t desde = (inicio + kPagina - 1) & ~(kPagina - 1);
  const std::uintptr_t hasta = (inicio + v.capacity() * sizeof(T)) & ~(kPagina - 1);
  if (hasta > desde) madvise(reinterpret_cast<void*>(desde), hasta - desde, MADV_HUGEPAGE);
}

QString textoMetodoInvalido() { return QStringLiteral("El método de cálculo elegido no es válido."); }

Mensaje critico(const QString& texto) { return {TipoMensaje::Critico, QString(), texto}; }

}  // namespace

namespace {

// A race's row as the calculation reads it: the codes and times as stored
// (the codes are bound again; a time that is no time is told by name), the
// numbers by their kind.
struct FilaConcurso {
  DatosConcurso datos;
  QString apertura, suelta, cierre;
  std::array<QString, 8> puesta, salida;  // the sun table per arrival day 2..7
};

// A column of FilaConcurso written by `poner`.
template <class F>
ColumnaTabla<FilaConcurso> columnaConcurso(const QString& nombre, F poner) {
  return {nombre, TipoColumna::Texto, {}, [poner](FilaConcurso& f, const QVariant& v) { poner(f, v); }};
}

std::vector<ColumnaTabla<FilaConcurso>> columnasConcurso() {
  using F = FilaConcurso;
  const auto texto = [](QString DatosConcurso::*m) { return [m](F& f, const QVariant& v) { f.datos.*m = v.toString(); }; };
  const auto entero = [](std::int64_t DatosConcurso::*m) {
    return [m](F& f, const QVariant& v) { f.datos.*m = v.toLongLong(); };
  };
  std::vector<ColumnaTabla<F>> c = {
      columnaTal("HApertura", &F::apertura),
      columnaTal("HSuelta", &F::suelta),
      columnaTal("HCierre", &F::cierre),
      columnaConcurso(QStringLiteral("Numero"), texto(&DatosConcurso::numero)),
      columnaConcurso(QStringLiteral("Nombre"), texto(&DatosConcurso::nombre)),
      columnaConcurso(QStringLiteral("TCampeonato"), texto(&DatosConcurso::tCampeonato)),
      columnaConcurso(QStringLiteral("PuntoSuelta"), texto(&DatosConcurso::puntoSuelta)),
      columnaConcurso(QStringLiteral("TConcurso"), texto(&DatosConcurso::tConcurso)),
      columnaConcurso(QStringLiteral("Duracion"), [](F& f, const QVariant& v) { f.datos.duracion = v.toInt(); }),
      columnaConcurso(QStringLiteral("Total"), entero(&DatosConcurso::total)),
      columnaConcurso(QStringLiteral("Puntos"), entero(&DatosConcurso::puntos)),
      columnaConcurso(QStringLiteral("Puntuan"), entero(&DatosConcurso::puntuan)),
      columnaConcurso(QStringLiteral("Incremento"), entero(&DatosConcurso::incremento)),
      columnaConcurso(QStringLiteral("PuntosD"), entero(&DatosConcurso::puntosD)),
      columnaConcurso(QStringLiteral("PuntuanD"), entero(&DatosConcurso::puntuanD)),
      columnaConcurso(QStringLiteral("IncrementoD"), entero(&DatosConcurso::incrementoD)),
  };
  for (size_t n = 2; n <= 7; ++n) {
    c.push_back(columnaConcurso(QStringLiteral("HPuestaSol%1").arg(n),
                                [n](F& f, const QVariant& v) { f.puesta[n] = v.toString(); }));
    c.push_back(columnaConcurso(QStringLiteral("HSalidaSol%1").arg(n),
                                [n](F& f, const QVariant& v) { f.salida[n] = v.toString(); }));
    c.push_back(columnaConcurso(QStringLiteral("Porcentaje%1").arg(n),
                                [n](F& f, const QVariant& v) { f.datos.porcentajes[n] = v.toLongLong(); }));
  }
  return c;
}

// The release point's figures the calculation needs.
struct FilaPuntoSuelta {
  std::int64_t x = 0, y = 0;
  double distancia = 0;
  QVariant isla;  // null or missing: not marked
};

}  // namespace

std::optional<DatosConcurso> cargarDatosConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso) {
  const QString fecha = concurso.fechaIso();
  auto f = leerFila<FilaConcurso>(db, QStringLiteral("SELECT * FROM Concurso WHERE Fecha = ? AND Numero = ?"),
                                  concurso.valores(), columnasConcurso());
  if (!f) return std::nullopt;
  DatosConcurso c = std::move(f->datos);
  c.fecha = fecha;
  // The race's times, each read as a time of day or told by name: its
  // opening, release and closing must be one (read as 0 they would
  // calculate the race from midnight). In the sun table an empty time
  // counts as 0, and one that is no time of day is told for the nights the
  // race can have (arrival days 2 up to its duration), never taken as
  // midnight, which would take more than a whole day off each night.
  struct HoraLeida {
    const QString* texto;
    QString nombre;
    std::int64_t* destino;
    bool vaciaEsCero;  // a sun time: empty counts as 0
    bool contada;      // told when it is no time of day
  };
  std::vector<HoraLeida> horas = {{&f->apertura, QStringLiteral("apertura"), &c.horaApertura, false, true},
                                  {&f->suelta, QStringLiteral("suelta"), &c.horaSuelta, false, true},
                                  {&f->cierre, QStringLiteral("cierre"), &c.horaCierre, false, true}};
  for (size_t n = 2; n < f->puesta.size(); ++n) {
    const bool noche = static_cast<int>(n) <= c.duracion;
    horas.push_back({&f->puesta[n], QStringLiteral("puesta del sol del día %1").arg(n), &c.sol.puesta[n], true, noche});
    horas.push_back({&f->salida[n], QStringLiteral("salida del sol del día %1").arg(n), &c.sol.salida[n], true, noche});
  }
  for (const HoraLeida& h : horas) {
    const QString& texto = *h.texto;
    const auto s = h.vaciaEsCero && texto.trimmed().isEmpty() ? std::optional<std::int64_t>(0) : segundosDelDia(texto);
    *h.destino = s.value_or(0);
    if (!s && h.contada)
      c.horasNoValidas << QStringLiteral("No se pueden calcular los resultados del concurso %1 del día %2: su hora de "
                                         "%3 ('%4') no es una hora válida.")
                              .arg(c.numero, isoATexto(fecha), h.nombre, texto.trimmed());
  }
  c.nombreCampeonato =
      valor(db, QStringLiteral("SELECT Campeonato FROM Campeonato WHERE Codigo = ?"), {c.tCampeonato}).toString();
  using P = FilaPuntoSuelta;
  const auto ps = leerFila<P>(db,
                              QStringLiteral("SELECT CoordenadaX, CoordenadaY, DistanciaM, IslaNoInsular FROM PuntoSuelta "
                                             "WHERE Codigo = ?"),
                              {c.puntoSuelta},
                              {columna("CoordenadaX", &P::x), columna("CoordenadaY", &P::y),
                               columna("DistanciaM", &P::distancia), columnaTal("IslaNoInsular", &P::isla)});
  if (ps) {
    c.hayPuntoSuelta = true;
    c.xSuelta = ps->x;
    c.ySuelta = ps->y;
    c.distanciaMinima = redondearPar(ps->distancia);
    c.islaNoInsular = ps->isla.isNull() || ps->isla.toInt() != 0;
  }
  return c;
}

bool esMunicipal(const DatosConcurso& c) {
  return c.nombreCampeonato.trimmed().contains(QLatin1String("MUNICIPAL"), Qt::CaseInsensitive);
}

bool esCampeonatoNacional(const QString& nombreCampeonato) {
  return nombreCampeonato.trimmed().compare(QLatin1String("NACIONAL"), Qt::CaseInsensitive) == 0;
}

bool esNacional(const DatosConcurso& c) { return esCampeonatoNacional(c.nombreCampeonato) || esMunicipal(c); }

namespace {
// A fixed speed as the calculation uses it: single precision, as stored.
double velocidadFija(const PuntoMetodo& punto) { return static_cast<float>(punto.velocidad); }
}  // namespace

std::optional<QString> parametrosMetodoNoValidos(int metodo, const ParametrosMetodo& p, const DatosConcurso& c) {
  const QString inicio = QStringLiteral("No se pueden calcular los resultados del concurso por el método %1: ")
                             .arg(nombreMetodo(metodo));
  if (metodo == kBaricentro) {
    const PuntoMetodo& b = p.baricentro;
    if (b.velocidadFija && !(velocidadFija(b) > 0))
      return inicio + QStringLiteral("tiene marcada la velocidad fija y su velocidad fija es %1.")
                          .arg(formatear(velocidadFija(b), QString()));
    if (c.hayPuntoSuelta && b.x == c.xSuelta && b.y == c.ySuelta)
      return inicio + QStringLiteral("las coordenadas del baricentro (%1, %2) son las del punto de suelta del "
                                     "concurso.")
                          .arg(b.x)
                          .arg(b.y);
  } else if (metodo == kPuntoEntrada && p.puntoEntrada.velocidadFija && !(velocidadFija(p.puntoEntrada) > 0)) {
    return inicio + QStringLiteral("tiene marcada la velocidad fija y su velocidad fija es %1.")
                        .arg(formatear(velocidadFija(p.puntoEntrada), QString()));
  }
  return std::nullopt;
}

namespace {
double hipotenusa(std::int64_t dx, std::int64_t dy) {
  return std::sqrt(static_cast<double>(dx) * static_cast<double>(dx) + static_cast<double>(dy) * static_cast<double>(dy));
}
}  // namespace

std::optional<std::int64_t> calcularDistancia(int metodo, const ParametrosMetodo& p, std::int64_t xs, std::int64_t ys,
                                              std::int64_t xp, std::int64_t yp, std::int64_t& tiempo) {
  switch (metodo) {
    case kSueltaPalomar:
      return redondearPar(hipotenusa(xs - xp, ys - yp));
    case kPuntoEntrada: {
      const std::int64_t xe = p.puntoEntrada.x, ye = p.puntoEntrada.y;
      const double v = velocidadFija(p.puntoEntrada);
      const std::int64_t b = redondearPar(hipotenusa(xe - xp, ye - yp));
      if (p.puntoEntrada.velocidadFija && v > 0) {
        tiempo -= redondearPar(static_cast<double>(b * 60) / v);
        return redondearPar(hipotenusa(xs - xe, ys - ye));
      }
      return redondearPar(hipotenusa(xs - xe, ys - ye) + static_cast<double>(b));
    }
    case kBaricentro: {
      // Foot of the perpendicular from the loft on the line through the
      // release point and the barycentre.
      const std::int64_t dx = std::int64_t{p.baricentro.x} - xs, dy = std::int64_t{p.baricentro.y} - ys;
      std::int64_t xf = 0, yf = 0;
      if (dx != 0 && dy != 0) {
        const float m = static_cast<float>(static_cast<double>(dy) / static_cast<double>(dx));
        const double k = m / (static_cast<double>(m) * m + 1);
        xf = redondearPar(k * ((static_cast<double>(xp) / m + static_cast<double>(yp)) - static_cast<double>(ys) +
                               static_cast<double>(m) * static_cast<double>(xs)));
        yf = redondearPar(static_cast<double>(m) * static_cast<double>(xf - xs) + static_cast<double>(ys));
      } else if (dx == 0 && dy == 0) {
        xf = xs;  // no line: the release point itself
        yf = ys;
      } else {
        // A line parallel to an axis: the projection is exact.
        const double largo2 = static_cast<double>(dx) * dx + static_cast<double>(dy) * dy;
        const double t = (static_cast<double>(xp - xs) * dx + static_cast<double>(yp - ys) * dy) / largo2;
        xf = redondearPar(static_cast<double>(xs) + t * static_cast<double>(dx));
        yf = redondearPar(static_cast<double>(ys) + t * static_cast<double>(dy));
      }
      const std::int64_t a = redondearPar(hipotenusa(xf - xp, yf - yp));
      const double v = velocidadFija(p.baricentro);
      if (p.baricentro.velocidadFija && v > 0) {
        tiempo -= redondearPar(static_cast<double>(a * 60) / v);
        return redondearPar(hipotenusa(xs - xf, ys - yf));
      }
      return redondearPar(hipotenusa(xs - xf, ys - yf) + static_cast<double>(a));
    }
    default:
      return std::nullopt;
  }
}

namespace {

// Times of day "hh:mm:ss" written once each: a race's pigeons share their
// seconds, clocked and corrected. Kept by the hour, made as they are met.
class HorasDelDia {
 public:
  // 0 to kSegundosDia - 1.
  const QString& de(std::int64_t segundos) {
    auto& hora = horas_[static_cast<size_t>(segundos / 3600)];
    if (!hora) hora = std::make_unique<std::array<QString, 3600>>();
    QString& h = (*hora)[static_cast<size_t>(segundos % 3600)];
    if (h.isNull()) h = horaDesdeSegundos(segundos);
    return h;
  }
  // A stored text that is a time of day written so, as that time's text;
  // nothing for any other text.
  const QString* leida(QByteArrayView t) {
    if (t.size() != 8 || t[2] != ':' || t[5] != ':') return nullptr;
    int partes[3];
    for (int i = 0; i < 3; ++i) {
      const char a = t[i * 3], b = t[i * 3 + 1];
      if (a < '0' || a > '9' || b < '0' || b > '9') return nullptr;
      partes[i] = (a - '0') * 10 + (b - '0');
    }
    if (partes[0] > 23 || partes[1] > 59 || partes[2] > 59) return nullptr;
    return &de(partes[0] * 3600 + partes[1] * 60 + partes[2]);
  }

 private:
  std::array<std::unique_ptr<std::array<QString, 3600>>, 24> horas_;
};

// The members the basketing records of a date name, each spelling once:
// their codes decoded once and their loft looked up once.
class SociosLeidos {
 public:
  struct Socio {
    QString club, socio;
    bool consultado = false, haySocio = false;
    std::int64_t x = 0, y = 0;
  };

  explicit SociosLeidos(const QSqlDatabase& db)
      : loft_(db, "SELECT CoordenadaX, CoordenadaY FROM Socio WHERE Club = ? AND Codigo = ?") {}

  // The member of the current row of `q` (club and member in columns
  // `club` and `club` + 1).
  size_t de(const SentenciaRepetida& q, int club) {
    const QByteArrayView codigos[2] = {q.utf8(club), q.utf8(club + 1)};
    // Rows in ring order mostly come member by member.
    if (ultimo_ < socios_.size() && igual(codigos[0], ultimos_[0]) && igual(codigos[1], ultimos_[1])) return ultimo_;
    std::string clave;
    for (int i = 0; i < 2; ++i) {
      const QByteArrayView t = codigos[i];
      clave.push_back(t.isNull() ? '\0' : '\1');
      const auto n = static_cast<std::uint32_t>(t.size());
      clave.append(reinterpret_cast<const char*>(&n), sizeof n);
      clave.append(t.data() ? t.data() : "", static_cast<size_t>(t.size()));
      ultimos_[i] = {t.isNull(), std::string(t.data() ? t.data() : "", static_cast<size_t>(t.size()))};
    }
    auto [it, nuevo] = indice_.try_emplace(std::move(clave), socios_.size());
    if (nuevo) socios_.push_back({q.texto(club), q.texto(club + 1)});
    ultimo_ = it->second;
    return ultimo_;
  }

  // The member's loft, looked up the first time with the codes of the
  // current row of `q`, as a join on them would.
  const Socio& conPalomar(size_t i, const SentenciaRepetida& q, int club) {
    Socio& s = socios_[i];
    if (!s.consultado) {
      s.consultado = true;
      loft_.ligar(0, q, club);
      loft_.ligar(1, q, club + 1);
      if (loft_.siguiente()) {
        s.haySocio = true;
        s.x = loft_.entero(0);
        s.y = loft_.entero(1);
        while (loft_.siguiente()) {
        }
      }
    }
    return s;
  }

  // Every member met, in the order met.
  SociosDelDia todos() const {
    SociosDelDia r;
    r.reserve(socios_.size());
    for (const Socio& s : socios_) r.emplace_back(s.club, s.socio);
    return r;
  }

 private:
  SentenciaRepetida loft_;
  std::vector<Socio> socios_;
  std::unordered_map<std::string, size_t> indice_;
  // The codes of the last member met, NULL told apart from "".
  struct Codigo {
    bool nulo = false;
    std::string bytes;
  };
  static bool igual(QByteArrayView t, const Codigo& c) {
    return t.isNull() == c.nulo && t == QByteArrayView(c.bytes);
  }
  Codigo ultimos_[2];
  size_t ultimo_ = static_cast<size_t>(-1);
};

// Reads the race's entries one by one, in the order of their keys, with
// their basketing records and members' lofts. The entries and the date's
// basketing records are read side by side in the order of the key they
// share (ring without regard to case, year), so each basketing record is
// read once; `socios`, when given, receives every member they name.
template <typename Procesar>
void recorrerEntradasDelConcurso(const QSqlDatabase& db, const QString& fecha, const QString& numero,
                                 Procesar&& procesar, HorasDelDia& horas, SociosDelDia* socios = nullptr) {
  SentenciaRepetida entradas(db, kSqlEntradasEnOrden);
  SentenciaRepetida cestas(db, kSqlEncestesEnOrden);
  entradas.ligar(0, fecha);
  entradas.ligar(1, numero);
  cestas.ligar(0, fecha);
  SociosLeidos sociosLeidos(db);
  TextosRepetidos anios, modalidades, series, cierres;
  const auto hora = [&](int columna) -> QString {
    const QByteArrayView t = cestas.utf8(columna);
    if (const QString* h = horas.leida(t)) return *h;
    return columna == 5 ? cierres.de(t) : cestas.texto(columna);
  };
  // A year stored as a number, written as SQLite writes it.
  std::array<std::pair<long long, QString>, 4> aniosLeidos;
  size_t aniosVistos = 0;
  const auto textoAnio = [&](long long n) -> const QString& {
    for (size_t i = 0; i < std::min(aniosVistos, aniosLeidos.size()); ++i)
      if (aniosLeidos[i].first == n) return aniosLeidos[i].second;
    auto& a = aniosLeidos[aniosVistos++ % aniosLeidos.size()];
    a = {n, QString::number(n)};
    return a.second;
  };

  // The current basketing record: its key and its member.
  ValorClave cestaAnilla, cestaAnio, anilla, anio;
  size_t socio = 0;
  bool hayCesta = false;
  const auto avanzarCesta = [&] {
    hayCesta = cestas.siguiente();
    if (!hayCesta) return;
    cestaAnilla.leer(cestas, 0);
    cestaAnio.leer(cestas, 1);
    socio = sociosLeidos.de(cestas, 2);
  };
  // The entry's key against the basketing record's, as the indexes order them.
  const auto ordenCesta = [&] {
    const int r = compararClave(cestaAnilla, anilla, true);
    return r != 0 ? r : compararClave(cestaAnio, anio, false);
  };

  avanzarCesta();
  Entrada e;
  while (entradas.siguiente()) {
    anilla.leer(entradas, 0);
    anio.leer(entradas, 1);
    while (hayCesta && ordenCesta() < 0) avanzarCesta();
    e.anilla = entradas.texto(0);
    // The same texts as the row before are kept without taking them again.
    const auto poner = [](QString& destino, const QString& texto) {
      if (!destino.isSharedWith(texto)) destino = texto;
    };
    poner(e.anio, anio.esEntero() ? textoAnio(anio.entero) : anios.de(entradas.utf8(1)));
    e.modalidad = modalidades.de(entradas.utf8(2)).trimmed();
    poner(e.series, series.de(entradas.utf8(3)));
    e.id = entradas.entero(4);
    e.hayCesta = hayCesta && ordenCesta() == 0;
    if (e.hayCesta) {
      const SociosLeidos::Socio& s = sociosLeidos.conPalomar(socio, cestas, 2);
      poner(e.club, s.club);
      poner(e.socio, s.socio);
      e.hComprobacion = hora(4);
      e.hCierre = hora(5);
      e.dia = static_cast<int>(cestas.entero(6));
      e.haySocio = s.haySocio;
      e.xPalomar = s.x;
      e.yPalomar = s.y;
    } else {
      e.club = e.socio = e.hComprobacion = e.hCierre = QString();
      e.dia = 0;
      e.haySocio = false;
      e.xPalomar = e.yPalomar = 0;
    }
    procesar(e);
  }
  // The date's later basketing records still name members.
  while (hayCesta) avanzarCesta();
  if (socios) *socios = sociosLeidos.todos();
}

}  // namespace

std::vector<Entrada> entradasDelConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso) {
  std::vector<Entrada> r;
  HorasDelDia horas;
  recorrerEntradasDelConcurso(
      db, concurso.fechaIso(), concurso.numero, [&](const Entrada& e) { r.push_back(e); }, horas);
  return r;
}

bool entraEnClasificacion(ModoResultado modo, const QString& modalidad, const QString& series, const QString& numero,
                          const QString& serieElegida) {
  switch (modo) {
    case ModoResultado::Designada:
      return modalidad.compare(QLatin1String("DE"), Qt::CaseInsensitive) == 0 ||
             modalidad.compare(QLatin1String("SD"), Qt::CaseInsensitive) == 0;
    case ModoResultado::Serie:
      if (modalidad.compare(QLatin1String("SE"), Qt::CaseInsensitive) != 0 &&
          modalidad.compare(QLatin1String("SD"), Qt::CaseInsensitive) != 0)
        return false;
      return (QLatin1Char('(') + numero + QLatin1Char(':') + series + QLatin1Char(')'))
          .contains(serieElegida, Qt::CaseInsensitive);
    default:
      return true;
  }
}

void reconstruirNumeroPalomas(const QSqlDatabase& db, const QString& fecha) {
  ejecutar(db, QStringLiteral("DELETE FROM NumeroPalomas"));
  ejecutar(db, QStringLiteral("INSERT INTO NumeroPalomas (Club, Socio, contador, contador2) "
                              "SELECT Club, Socio, 0, 0 FROM PaloConc WHERE Fecha = ? GROUP BY Club, Socio "
                              "ORDER BY Socio"),
           {fecha});
}

namespace {

// A pigeon that passed every test, before it is placed.
// Series classification: members with exactly the series size, ranked by
// the average speed of their series; members with more are named in one
// message; members with fewer are left out.
void clasificarSerie(const QSqlDatabase& db, std::vector<FilaResultado>& palomas, std::int64_t tamanoSerie,
                     bool avisarExcedidos, ResultadoCalculo& r) {
  // Work table kept as the program always has: one row per pigeon.
  QSqlQuery ins(db);
  ins.prepare(QStringLiteral("INSERT INTO SerieAux (Club, Socio, Paloma, \"Año\", NPal, Modalidad, HComprobacion, HReal, "
                             "Distancia, Tiempo, NPalSer, Dia) VALUES (?,?,?,?,0,?,?,?,?,?,?,?)"));
  for (const FilaResultado& f : palomas) {
    for (const QVariant& v : {QVariant(f.club), QVariant(f.socio), QVariant(f.anilla), QVariant(f.anio),
                              QVariant(f.modalidad), QVariant(f.hComprobacion), QVariant(f.hReal),
                              QVariant(static_cast<qlonglong>(*f.distancia)), QVariant(static_cast<qlonglong>(*f.tiempo)),
                              QVariant(static_cast<qlonglong>(tamanoSerie)), QVariant(f.dia)})
      ins.addBindValue(v);
    if (!ins.exec()) throw ErrorBD(QStringLiteral("No se ha podido preparar la clasificación por series."));
  }

  struct Socio {
    QString club, socio;
    std::vector<const FilaResultado*> palomas;
    std::int64_t tiempoTotal = 0;
    int diaMaximo = 0;
    double velocidad = 0;
  };
  std::vector<Socio> socios;
  QHash<QString, size_t> indice;
  for (const auto& p : palomas) {
    const QString clave = p.club.toUpper() + '\x1f' + p.socio.toUpper();
    auto it = indice.find(clave);
    if (it == indice.end()) {
      it = indice.insert(clave, socios.size());
      socios.push_back({p.club, p.socio, {}, 0, 0, 0});
    }
    Socio& s = socios[*it];
    s.palomas.push_back(&p);
    s.tiempoTotal += *p.tiempo;
    s.diaMaximo = std::max(s.diaMaximo, p.dia);
  }
  for (Socio& s : socios) {
    const std::int64_t distancia = *s.palomas.front()->distancia;
    s.velocidad = s.tiempoTotal > 0 ? static_cast<double>(distancia * 60 * tamanoSerie) / s.tiempoTotal : 0;
  }
  // Slowest first, as the members are listed in the exclusion message.
  std::stable_sort(socios.begin(), socios.end(), [](const Socio& a, const Socio& b) {
    if (a.velocidad != b.velocidad) return a.velocidad < b.velocidad;
    return std::make_pair(a.club.toUpper(), a.socio.toUpper()) < std::make_pair(b.club.toUpper(), b.socio.toUpper());
  });
  QStringList excluidos;
  for (const Socio& s : socios)
    if (static_cast<std::int64_t>(s.palomas.size()) > tamanoSerie) excluidos << s.socio;
  if (avisarExcedidos && !excluidos.isEmpty())
    r.mensajes.push_back({TipoMensaje::Critico, QStringLiteral("Aviso"),
                          QStringLiteral("Se han excluido socios por superar el número de palomas en la serie : ") +
                              excluidos.join(',')});
  // Fastest member first; among equal speeds, club and member order.
  std::vector<const Socio*> clasificados;
  for (const Socio& s : socios)
    if (static_cast<std::int64_t>(s.palomas.size()) == tamanoSerie) clasificados.push_back(&s);
  std::stable_sort(clasificados.begin(), clasificados.end(),
                   [](const Socio* a, const Socio* b) { return a->velocidad > b->velocidad; });
  for (const Socio* s : clasificados) {
    std::vector<const FilaResultado*> propias = s->palomas;
    std::stable_sort(propias.begin(), propias.end(),
                     [](const FilaResultado* a, const FilaResultado* b) { return *a->tiempo < *b->tiempo; });
    bool primera = true;
    for (const FilaResultado* p : propias) {
      FilaResultado f = *p;
      f.np = 0;
      f.puntos.reset();
      f.tiempo.reset();
      f.clas.reset();
      f.dia = s->diaMaximo;
      if (primera) {
        f.velocidad = s->velocidad;
      } else {
        f.distancia.reset();
        f.velocidad.reset();
      }
      primera = false;
      r.filas.push_back(std::move(f));
    }
  }
}

}  // namespace

namespace {

// The notices of a pigeon left out, written from its ring (a), year (b),
// the value at fault (c) and the numbers they quote (n, m).
using Partes = MensajesCalculo::Partes;
QString paloma(const Partes& p) { return p.a + '-' + p.b; }
QString textoSinCesta(const Partes& p) { return QStringLiteral("No hay resultados para este concurso.Paloma:") + paloma(p); }
QString textoComprobacionNoValida(const Partes& p) {
  return QStringLiteral("La paloma nº %1 ha sido excluida del concurso porque su hora de comprobación ('%2') no es una "
                        "hora válida.")
      .arg(paloma(p), p.c.trimmed());
}
QString textoCierreNoValido(const Partes& p) {
  return QStringLiteral("La paloma nº %1 ha sido excluida del concurso porque la hora de cierre de su comprobador ('%2') "
                        "no es una hora válida.")
      .arg(paloma(p), p.c.trimmed());
}
QString textoCierreUnDia(const Partes& p) {
  return QStringLiteral("La paloma nº ") + paloma(p) +
         QStringLiteral(" ha sido excluida del concurso porque el concurso es de 1 día y la hora de comprobación es "
                        "superior a la hora de cierre.");
}
QString textoSinSocio(const Partes& p) {
  return QStringLiteral("No se pueden calcular los resultados del concurso para la paloma :") + '\t' +
         QStringLiteral("Nº Anilla : ") + paloma(p) + '\t' + QStringLiteral("ya que se ha eliminado el socio.");
}
QString textoDiaNoValido(const Partes& p) {
  return QStringLiteral("La paloma nº %1 ha sido excluida del concurso porque su día de llegada ('%2') no es válido: el "
                        "primer día del concurso es el 1.")
      .arg(paloma(p))
      .arg(p.n);
}
QString textoDiaFueraDelConcurso(const Partes& p) {
  return QStringLiteral("La paloma nº %1 ha sido excluida del concurso porque ha llegado el día '%2' siendo el máximo "
                        "permitido el día '%3'.")
      .arg(paloma(p))
      .arg(p.n)
      .arg(p.m);
}
QString textoComprobadorFueraDeTolerancia(const Partes& p) {
  return QStringLiteral("La paloma nº %1, ha sido excluida del concurso, debido a que el comprobador tiene un "
                        "adelanto/retraso de %2 segundos, siendo el máximo adelanto/retraso permitido de %3 segundos.")
      .arg(paloma(p))
      .arg(p.n)
      .arg(p.m);
}
QString textoTiempoNoValido(const Partes& p) {
  return QStringLiteral("La paloma nº %1 ha sido excluida del concurso porque su tiempo de vuelo no es válido.")
      .arg(paloma(p));
}

// Reorders the rows in place, position k taking the row that was at
// origen[k] (a permutation): each row moves once.
void colocarEnOrden(std::vector<FilaResultado>& filas, const std::vector<size_t>& origen) {
  std::vector<bool> colocada(filas.size(), false);
  for (size_t destino = 0; destino < origen.size(); ++destino) {
    if (colocada[destino]) continue;
    // Follow the cycle that starts here: position `destino` takes the row
    // from origen[destino], whose place takes the row from its own origin...
    FilaResultado guardada = std::move(filas[destino]);
    size_t actual = destino;
    while (true) {
      colocada[actual] = true;
      const size_t desde = origen[actual];
      if (desde == destino) {
        filas[actual] = std::move(guardada);
        break;
      }
      filas[actual] = std::move(filas[desde]);
      actual = desde;
    }
  }
}

// Classifies the entries a source hands over one by one.
template <typename Fuente>
void clasificar(const QSqlDatabase& db, const PeticionCalculo& p, const DatosConcurso& c, size_t reserva,
                Fuente&& fuente, ResultadoCalculo& r, bool nacional, PorColocar* porColocar) {
  const ParametrosMetodo metodo = leerParametrosMetodo(db);
  std::int64_t tamanoSerie = 0;
  if (p.modo == ModoResultado::Serie) {
    tamanoSerie = valor(db, QStringLiteral("SELECT NPalomas FROM Serie WHERE Fecha = ? AND Numero = ? AND Codigo = ?"),
                        {c.fecha, c.numero, p.serie})
                      .toLongLong();
  }
  const std::int64_t dia0Apertura = c.horaApertura;  // (day 0, opening)
  HorasDelDia horas;
  std::vector<FilaResultado> palomas;
  reservarEnPaginasGrandes(palomas, reserva);

  auto procesar = [&](const Entrada& e) {
    if (!entraEnClasificacion(p.modo, e.modalidad, e.series, c.numero, p.serie)) return;
    // The notices that name the pigeon keep its ring and year, and are
    // written when they are shown.
    const auto avisar = [&](MensajesCalculo::Redaccion redaccion, const QString& valor = QString(),
                            std::int64_t n = 0, std::int64_t m = 0, TipoMensaje tipo = TipoMensaje::Critico) {
      r.mensajes.diferir(tipo, QString(), redaccion, {e.anilla, e.anio, valor, QString(), n, m});
    };
    if (!e.hayCesta) {
      if (nacional)
        r.mensajes.push_back({TipoMensaje::Simple, QString(), QStringLiteral("No hay resultados para este concurso.")});
      else
        avisar(&textoSinCesta, QString(), 0, 0, TipoMensaje::Simple);
      return;
    }
    // A pigeon never clocked, or whose clock was not read, is passed over
    // in silence; a reading that is not a time of day is named.
    const auto horaComprobacion = segundosDelDia(e.hComprobacion);
    if (esHoraVacia(e.hComprobacion, horaComprobacion)) return;
    if (!horaComprobacion) {
      avisar(&textoComprobacionNoValida, e.hComprobacion);
      return;
    }
    const auto horaCierreReloj = segundosDelDia(e.hCierre);
    if (esHoraVacia(e.hCierre, horaCierreReloj)) return;
    if (!horaCierreReloj) {
      avisar(&textoCierreNoValido, e.hCierre);
      return;
    }
    const std::int64_t cierreReloj = *horaCierreReloj;
    const std::int64_t comprobacion = *horaComprobacion;
    if (!nacional && !HoraCierreComprobacionCorrectaConDuracionConcurso(cierreReloj, comprobacion, c.duracion, e.dia)) {
      avisar(&textoCierreUnDia);
      return;
    }
    if (!e.haySocio) {
      avisar(&textoSinSocio);
      return;
    }
    if (e.dia < 1) {
      avisar(&textoDiaNoValido, QString(), e.dia);
      return;
    }
    if (e.dia > c.duracion) {
      avisar(&textoDiaFueraDelConcurso, QString(), e.dia, c.duracion);
      return;
    }
    const std::int64_t xPalomar = e.xPalomar != 0 ? e.xPalomar : c.xSuelta;
    const std::int64_t yPalomar = e.yPalomar != 0 ? e.yPalomar : c.ySuelta;

    // Spans from the opening on day 0, the clock's deviation and its correction.
    const std::int64_t s = static_cast<std::int64_t>(e.dia) * kSegundosDia + comprobacion - dia0Apertura;
    const std::int64_t t = static_cast<std::int64_t>(e.dia) * kSegundosDia + c.horaCierre - dia0Apertura;
    const std::int64_t d = c.horaCierre - cierreReloj;
    std::int64_t correccion = correccionProrrateada(d, s, t);
    correccion = limitarCorreccion(correccion, t, p.limites);
    const std::int64_t horaReal = comprobacion + correccion;
    std::int64_t tiempo = static_cast<std::int64_t>(e.dia) * kSegundosDia + horaReal - (kSegundosDia + c.horaSuelta);
    if (e.dia > 1) tiempo = DescontarNoches(tiempo, e.dia, c.sol);
    const auto distancia = calcularDistancia(p.metodo, metodo, c.xSuelta, c.ySuelta, xPalomar, yPalomar, tiempo);
    if (!distancia) {
      r.mensajes.push_back(critico(textoMetodoInvalido()));
      return;
    }
    if (!ComprobadorDentroTolerancia(t, d, p.limites)) {
      avisar(&textoComprobadorFueraDeTolerancia, QString(), d, p.limites.maxComprobador - 1);
      return;
    }
    if (tiempo <= 0) {
      avisar(&textoTiempoNoValido);
      return;
    }
    FilaResultado& f = palomas.emplace_back();
    f.idEntrada = e.id;
    f.anilla = e.anilla;
    f.anio = e.anio;
    f.club = e.club;
    f.socio = e.socio;
    f.modalidad = e.modalidad;
    // The check time as it was read, "hh:mm:ss" whatever form it is stored in.
    f.hComprobacion = horas.de(comprobacion);
    f.hReal = horas.de(((horaReal % kSegundosDia) + kSegundosDia) % kSegundosDia);
    f.distancia = *distancia;
    // Held as the single-precision value itself: the order compares it
    // exactly, and the shown text is rounded from it once.
    f.velocidad = velocidadSimple(static_cast<double>(*distancia * 60) / static_cast<double>(tiempo));
    f.puntos = 0;
    f.tiempo = tiempo;
    f.dia = e.dia;
  };
  fuente(procesar, horas);

  if (p.modo == ModoResultado::Serie) {
    clasificarSerie(db, palomas, tamanoSerie, !nacional, r);
    return;
  }
  // Fastest first; a pigeon met later stands below one of equal speed.
  // The order is found on (speed, position) pairs; the rows move once,
  // when they are placed.
  std::vector<std::pair<double, size_t>> orden;
  reservarEnPaginasGrandes(orden, palomas.size());
  for (size_t i = 0; i < palomas.size(); ++i) orden.emplace_back(*palomas[i].velocidad, i);
  // Positions are unique, so sorting on (speed, position) keeps the order
  // a stable sort would, without its buffer of the whole classification.
  std::sort(orden.begin(), orden.end(), [](const auto& a, const auto& b) {
    return a.first != b.first ? a.first > b.first : a.second < b.second;
  });
  std::vector<size_t> posiciones;
  reservarEnPaginasGrandes(posiciones, orden.size());
  for (const auto& o : orden) posiciones.push_back(o.second);
  if (porColocar) {
    porColocar->orden = std::move(posiciones);
    porColocar->palomas = std::move(palomas);
    return;
  }
  colocarEnOrden(palomas, posiciones);
  r.filas = std::move(palomas);
}

}  // namespace

void clasificarEntradas(const QSqlDatabase& db, const PeticionCalculo& p, const DatosConcurso& c,
                        const std::vector<Entrada>& entradas, ResultadoCalculo& r, bool nacional,
                        PorColocar* porColocar) {
  clasificar(
      db, p, c, entradas.size(),
      [&](auto&& procesar, HorasDelDia&) {
        for (const Entrada& e : entradas) procesar(e);
      },
      r, nacional, porColocar);
}

void clasificarEntradasDelConcurso(const QSqlDatabase& db, const PeticionCalculo& p, const DatosConcurso& c,
                                   ResultadoCalculo& r, SociosDelDia* socios, PorColocar* porColocar) {
  const size_t reserva =
      valor(db, QStringLiteral("SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND NConcurso = ?"), {c.fecha, c.numero})
          .toULongLong();
  clasificar(
      db, p, c, reserva,
      [&](auto&& procesar, HorasDelDia& horas) {
        recorrerEntradasDelConcurso(db, c.fecha, c.numero, procesar, horas, socios);
      },
      r, false, porColocar);
}

ResultadoCalculo calcularResultado(const QSqlDatabase& db, const PeticionCalculo& p) {
  const LecturaEnSitio enSitio(db);
  ResultadoCalculo r;
  if (p.metodo < kBaricentro || p.metodo > kSueltaPalomar) {
    r.mensajes.push_back(critico(textoMetodoInvalido()));
    return r;
  }
  if (p.limites.horaCorreccion <= 0 || p.limites.horaComprobador <= 0) {
    r.mensajes.push_back(critico(QStringLiteral("Los periodos de corrección y de anulación del comprobador de los "
                                                "parámetros de los concursos deben ser mayores que 0.")));
    return r;
  }
  const auto concurso = cargarDatosConcurso(db, ClaveConcurso::deIso(p.fecha, p.numero.trimmed()));
  if (!concurso) {
    r.mensajes.push_back(critico(QStringLiteral("No existe el concurso %1 del día %2.").arg(p.numero, isoATexto(p.fecha))));
    return r;
  }
  if (p.modo == ModoResultado::Serie) {
    const bool existe =
        !p.serie.trimmed().isEmpty() &&
        valor(db, QStringLiteral("SELECT 1 FROM Serie WHERE Fecha = ? AND Numero = ? AND Codigo = ?"),
              {p.fecha, concurso->numero, p.serie.trimmed()})
            .isValid();
    if (!existe) {
      r.mensajes.push_back({TipoMensaje::Aviso, QString(),
                            p.serie.trimmed().isEmpty()
                                ? QStringLiteral("Debe elegir la serie del concurso que desea calcular.")
                                : QStringLiteral("La serie %1 no existe en este concurso.").arg(p.serie.trimmed())});
      return r;
    }
  }
  // Race data that cannot be read, and method parameters that cannot
  // measure, refuse the calculation before anything is written.
  if (!concurso->horasNoValidas.isEmpty()) {
    for (const QString& texto : concurso->horasNoValidas) r.mensajes.push_back(critico(texto));
    return r;
  }
  if (const auto error = parametrosMetodoNoValidos(p.metodo, leerParametrosMetodo(db), *concurso)) {
    r.mensajes.push_back(critico(*error));
    return r;
  }
  PeticionCalculo peticion = p;
  peticion.serie = p.serie.trimmed();
  peticion.numero = concurso->numero;

  Transaccion t(db);
  ejecutar(db, QStringLiteral("DELETE FROM SerieAux"));
  r.distanciaMinima = concurso->distanciaMinima;
  // The race's own championship decides which rules classify it.
  const bool nacional = esNacional(*concurso);
  r.nacional = nacional;
  r.calculado = true;
  // The members of the date, as the club classification reads them, and
  // the rows of a speed classification before they are placed.
  std::optional<SociosDelDia> socios;
  PorColocar porColocar;
  const std::vector<Entrada> entradas =
      nacional ? entradasNacionales(db, *concurso, peticion, r.mensajes) : std::vector<Entrada>{};
  const bool hayEntradas =
      nacional ? !entradas.empty()
               : valor(db, QStringLiteral("SELECT 1 FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? LIMIT 1"),
                       {p.fecha, concurso->numero})
                     .isValid();
  if (hayEntradas) {
    if (!concurso->hayPuntoSuelta) {
      reconstruirNumeroPalomas(db, p.fecha);
      r.calculado = false;
      r.mensajes.push_back(critico(QStringLiteral(
          "No se pueden calcular los resultados del concurso, ya que se ha eliminado el punto de suelta.")));
      t.confirmar();
      return r;
    }
    if (nacional)
      clasificarEntradas(db, peticion, *concurso, entradas, r, true, &porColocar);
    else
      clasificarEntradasDelConcurso(db, peticion, *concurso, r, &socios.emplace(), &porColocar);
  }
  if (r.filas.empty() && porColocar.orden.empty()) {
    reconstruirNumeroPalomas(db, p.fecha);
  } else {
    // The member limits rebuild NumeroPalomas with this run's counts.
    // A national classification may be tried out with another number of
    // scoring pigeons per member: it replaces the championship's.
    const std::optional<int> limitePuntuan = nacional ? peticion.palomasPuntuan : std::nullopt;
    const SociosDelDia delDia = socios ? std::move(*socios) : sociosDelDia(db, concurso->fecha);
    if (porColocar.orden.empty()) {
      CalculaNumPaloma(db, *concurso, limitePuntuan, delDia, r);
    } else {
      // A speed classification: the limits go down the order before the
      // rows move, and each row then moves once, the kept ones in order
      // and those left out behind them.
      LimitesSocios limites(db, *concurso, limitePuntuan, delDia, r);
      std::vector<size_t> origen, fuera;
      origen.reserve(porColocar.orden.size());
      for (const size_t i : porColocar.orden) (limites.admitir(porColocar.palomas[i]) ? origen : fuera).push_back(i);
      const size_t quedan = origen.size();
      origen.insert(origen.end(), fuera.begin(), fuera.end());
      colocarEnOrden(porColocar.palomas, origen);
      porColocar.palomas.resize(quedan);
      r.filas = std::move(porColocar.palomas);
      limites.guardar();
    }
    const Escala escala = escalaDe(db, *concurso, peticion.modo, peticion.serie);
    if (nacional)
      CalcularPuntosNacional(*concurso, peticion.modo, escala, r.filas);
    else
      CalcularPuntos(*concurso, peticion.modo, escala, r.filas);
  }
  t.confirmar();
  return r;
}

}  // namespace vindaro::resultados
