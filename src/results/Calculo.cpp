#include "Calculo.h"

#include "CalculoNacional.h"
#include "Limites.h"
#include "Puntos.h"
#include "PuntosNacional.h"
#include "app/Datos.h"
#include "app/Formato.h"
#include "app/Parametros.h"
#include "app/ParametrosSistema.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace vindaro::resultados {

namespace {

std::int64_t segundos(const QVariant& v) { return segundosDesdeHora(v.toString()).value_or(0); }

// A reading that stands for no reading ("00:00:00" or nothing): the clock
// gave none. `segundos` is the reading as a time of day.
bool sinLectura(const QString& hora, const std::optional<std::int64_t>& segundos) {
  return segundos == 0 || hora.trimmed().isEmpty();
}

QString textoMetodoInvalido() { return QStringLiteral("El método de cálculo elegido no es válido."); }

Mensaje critico(const QString& texto) { return {TipoMensaje::Critico, QString(), texto}; }

}  // namespace

std::optional<DatosConcurso> cargarDatosConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso) {
  const QString fecha = concurso.fechaIso();
  const Fila f = fila(db, QStringLiteral("SELECT * FROM Concurso WHERE Fecha = ? AND Numero = ?"), concurso.valores());
  if (f.isEmpty()) return std::nullopt;
  DatosConcurso c;
  c.fecha = fecha;
  c.numero = f.value(QStringLiteral("Numero")).toString();
  c.nombre = f.value(QStringLiteral("Nombre")).toString();
  c.tCampeonato = f.value(QStringLiteral("TCampeonato")).toString();
  c.puntoSuelta = f.value(QStringLiteral("PuntoSuelta")).toString();
  c.tConcurso = f.value(QStringLiteral("TConcurso")).toString();
  c.duracion = f.value(QStringLiteral("Duracion")).toInt();
  // The race's own times must be times of day: read as 0 they would
  // calculate the race from midnight.
  const struct {
    const char* campo;
    const char* nombre;
    std::int64_t* destino;
  } horas[] = {{"HApertura", "apertura", &c.horaApertura},
               {"HSuelta", "suelta", &c.horaSuelta},
               {"HCierre", "cierre", &c.horaCierre}};
  for (const auto& h : horas) {
    const QString texto = f.value(QLatin1String(h.campo)).toString();
    if (const auto s = segundosDelDia(texto)) {
      *h.destino = *s;
    } else {
      c.horasNoValidas << QStringLiteral("No se pueden calcular los resultados del concurso %1 del día %2: su hora de "
                                         "%3 ('%4') no es una hora válida.")
                              .arg(c.numero, isoATexto(fecha), QLatin1String(h.nombre), texto.trimmed());
    }
  }
  for (int n = 2; n <= 7; ++n) {
    c.sol.puesta[static_cast<size_t>(n)] = segundos(f.value(QStringLiteral("HPuestaSol%1").arg(n)));
    c.sol.salida[static_cast<size_t>(n)] = segundos(f.value(QStringLiteral("HSalidaSol%1").arg(n)));
    c.porcentajes[static_cast<size_t>(n)] = f.value(QStringLiteral("Porcentaje%1").arg(n)).toLongLong();
  }
  c.total = f.value(QStringLiteral("Total")).toLongLong();
  c.puntos = f.value(QStringLiteral("Puntos")).toLongLong();
  c.puntuan = f.value(QStringLiteral("Puntuan")).toLongLong();
  c.incremento = f.value(QStringLiteral("Incremento")).toLongLong();
  c.puntosD = f.value(QStringLiteral("PuntosD")).toLongLong();
  c.puntuanD = f.value(QStringLiteral("PuntuanD")).toLongLong();
  c.incrementoD = f.value(QStringLiteral("IncrementoD")).toLongLong();
  c.nombreCampeonato =
      valor(db, QStringLiteral("SELECT Campeonato FROM Campeonato WHERE Codigo = ?"), {c.tCampeonato}).toString();
  const Fila ps = fila(db, QStringLiteral("SELECT CoordenadaX, CoordenadaY, DistanciaM, IslaNoInsular FROM PuntoSuelta "
                                          "WHERE Codigo = ?"),
                       {c.puntoSuelta});
  if (!ps.isEmpty()) {
    c.hayPuntoSuelta = true;
    c.xSuelta = ps.value(QStringLiteral("CoordenadaX")).toLongLong();
    c.ySuelta = ps.value(QStringLiteral("CoordenadaY")).toLongLong();
    c.distanciaMinima = redondearPar(ps.value(QStringLiteral("DistanciaM")).toDouble());
    const QVariant isla = ps.value(QStringLiteral("IslaNoInsular"));
    c.islaNoInsular = isla.isNull() || isla.toInt() != 0;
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

// Reads the race's entries one by one, in the order of their keys.
template <typename Procesar>
void recorrerEntradasDelConcurso(const QSqlDatabase& db, const QString& fecha, const QString& numero,
                                 Procesar&& procesar) {
  SentenciaRepetida q(db,
                      QStringLiteral(
                          "SELECT s.Paloma, s.\"Año\", s.Modalidad, s.Series, c.Paloma IS NOT NULL, c.Club, c.Socio, "
                          "c.HComprobacion, c.HCierre, c.Dia, so.Codigo IS NOT NULL, so.CoordenadaX, so.CoordenadaY, "
                          "s.rowid "
                          "FROM PaloSeri s "
                          "LEFT JOIN PaloConc c ON c.Fecha = s.Fecha AND c.Paloma = s.Paloma AND c.\"Año\" = s.\"Año\" "
                          "LEFT JOIN Socio so ON so.Club = c.Club AND so.Codigo = c.Socio "
                          "WHERE s.Fecha = ? AND s.NConcurso = ? ORDER BY s.Paloma, s.\"Año\""));
  q.ligar(0, fecha);
  q.ligar(1, numero);
  Entrada e;
  while (q.siguiente()) {
    e.anilla = q.texto(0);
    e.anio = q.texto(1);
    e.modalidad = q.texto(2).trimmed();
    e.series = q.texto(3);
    e.hayCesta = q.entero(4) != 0;
    e.club = q.texto(5);
    e.socio = q.texto(6);
    e.hComprobacion = q.texto(7);
    e.hCierre = q.texto(8);
    e.dia = static_cast<int>(q.entero(9));
    e.haySocio = q.entero(10) != 0;
    e.xPalomar = q.entero(11);
    e.yPalomar = q.entero(12);
    e.id = q.entero(13);
    procesar(e);
  }
}

}  // namespace

std::vector<Entrada> entradasDelConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso) {
  std::vector<Entrada> r;
  recorrerEntradasDelConcurso(db, concurso.fechaIso(), concurso.numero, [&](const Entrada& e) { r.push_back(e); });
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

// Classifies the entries a source hands over one by one.
template <typename Fuente>
void clasificar(const QSqlDatabase& db, const PeticionCalculo& p, const DatosConcurso& c, size_t reserva,
                Fuente&& fuente, ResultadoCalculo& r, bool nacional) {
  const ParametrosMetodo metodo = leerParametrosMetodo(db);
  std::int64_t tamanoSerie = 0;
  if (p.modo == ModoResultado::Serie) {
    tamanoSerie = valor(db, QStringLiteral("SELECT NPalomas FROM Serie WHERE Fecha = ? AND Numero = ? AND Codigo = ?"),
                        {c.fecha, c.numero, p.serie})
                      .toLongLong();
  }
  const std::int64_t dia0Apertura = c.horaApertura;  // (day 0, opening)
  std::vector<FilaResultado> palomas;
  palomas.reserve(reserva);

  auto procesar = [&](const Entrada& e) {
    if (!entraEnClasificacion(p.modo, e.modalidad, e.series, c.numero, p.serie)) return;
    // The pigeon's name, only for the notices that name it.
    const auto paloma = [&e] { return e.anilla + '-' + e.anio; };
    if (!e.hayCesta) {
      r.mensajes.push_back({TipoMensaje::Simple, QString(),
                            nacional ? QStringLiteral("No hay resultados para este concurso.")
                                     : QStringLiteral("No hay resultados para este concurso.Paloma:") + paloma()});
      return;
    }
    // A pigeon never clocked, or whose clock was not read, is passed over
    // in silence; a reading that is not a time of day is named.
    const auto horaComprobacion = segundosDelDia(e.hComprobacion);
    if (sinLectura(e.hComprobacion, horaComprobacion)) return;
    if (!horaComprobacion) {
      r.mensajes.push_back(critico(QStringLiteral("La paloma nº %1 ha sido excluida del concurso porque su hora de "
                                                  "comprobación ('%2') no es una hora válida.")
                                       .arg(paloma(), e.hComprobacion.trimmed())));
      return;
    }
    const auto horaCierreReloj = segundosDelDia(e.hCierre);
    if (sinLectura(e.hCierre, horaCierreReloj)) return;
    if (!horaCierreReloj) {
      r.mensajes.push_back(critico(QStringLiteral("La paloma nº %1 ha sido excluida del concurso porque la hora de "
                                                  "cierre de su comprobador ('%2') no es una hora válida.")
                                       .arg(paloma(), e.hCierre.trimmed())));
      return;
    }
    // Both readings are times of day here: the rule asks them not to be 0.
    if (*horaCierreReloj == 0 || *horaComprobacion == 0) return;
    const std::int64_t cierreReloj = *horaCierreReloj;
    const std::int64_t comprobacion = *horaComprobacion;
    if (!nacional && !HoraCierreComprobacionCorrectaConDuracionConcurso(cierreReloj, comprobacion, c.duracion, e.dia)) {
      r.mensajes.push_back(critico(QStringLiteral("La paloma nº ") + paloma() +
                                   QStringLiteral(" ha sido excluida del concurso porque el concurso es de 1 día y la "
                                                  "hora de comprobación es superior a la hora de cierre.")));
      return;
    }
    if (!e.haySocio) {
      r.mensajes.push_back(critico(QStringLiteral("No se pueden calcular los resultados del concurso para la paloma :") +
                                   '\t' + QStringLiteral("Nº Anilla : ") + paloma() + '\t' +
                                   QStringLiteral("ya que se ha eliminado el socio.")));
      return;
    }
    if (e.dia < 1) {
      r.mensajes.push_back(critico(QStringLiteral("La paloma nº %1 ha sido excluida del concurso porque su día de "
                                                  "llegada ('%2') no es válido: el primer día del concurso es el 1.")
                                       .arg(paloma())
                                       .arg(e.dia)));
      return;
    }
    if (e.dia > c.duracion) {
      r.mensajes.push_back(critico(QStringLiteral("La paloma nº %1 ha sido excluida del concurso porque ha llegado el "
                                                  "día '%2' siendo el máximo permitido el día '%3'.")
                                       .arg(paloma())
                                       .arg(e.dia)
                                       .arg(c.duracion)));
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
      r.mensajes.push_back(critico(QStringLiteral("La paloma nº %1, ha sido excluida del concurso, debido a que el "
                                                  "comprobador tiene un adelanto/retraso de %2 segundos, siendo el máximo "
                                                  "adelanto/retraso permitido de %3 segundos.")
                                       .arg(paloma())
                                       .arg(d)
                                       .arg(p.limites.maxComprobador - 1)));
      return;
    }
    if (tiempo <= 0) {
      r.mensajes.push_back(critico(QStringLiteral("La paloma nº %1 ha sido excluida del concurso porque su tiempo de "
                                                  "vuelo no es válido.")
                                       .arg(paloma())));
      return;
    }
    FilaResultado& f = palomas.emplace_back();
    f.idEntrada = e.id;
    f.anilla = e.anilla;
    f.anio = e.anio;
    f.club = e.club;
    f.socio = e.socio;
    f.modalidad = e.modalidad;
    f.hComprobacion = e.hComprobacion;
    f.hReal = horaDesdeSegundos(((horaReal % kSegundosDia) + kSegundosDia) % kSegundosDia);
    f.distancia = *distancia;
    // Held as the single-precision value itself: the order compares it
    // exactly, and the shown text is rounded from it once.
    f.velocidad = velocidadSimple(static_cast<double>(*distancia * 60) / static_cast<double>(tiempo));
    f.puntos = 0;
    f.tiempo = tiempo;
    f.dia = e.dia;
  };
  fuente(procesar);

  if (p.modo == ModoResultado::Serie) {
    clasificarSerie(db, palomas, tamanoSerie, !nacional, r);
    return;
  }
  // Fastest first; a pigeon met later stands below one of equal speed.
  // The order is found on (speed, position) pairs and applied in place,
  // so that the rows themselves move once.
  std::vector<std::pair<double, size_t>> orden;
  orden.reserve(palomas.size());
  for (size_t i = 0; i < palomas.size(); ++i) orden.emplace_back(*palomas[i].velocidad, i);
  std::stable_sort(orden.begin(), orden.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<bool> colocada(palomas.size(), false);
  for (size_t destino = 0; destino < orden.size(); ++destino) {
    if (colocada[destino]) continue;
    // Follow the cycle that starts here: position `destino` takes the row
    // from orden[destino], whose place takes the row from its own origin...
    FilaResultado guardada = std::move(palomas[destino]);
    size_t actual = destino;
    while (true) {
      colocada[actual] = true;
      const size_t origen = orden[actual].second;
      if (origen == destino) {
        palomas[actual] = std::move(guardada);
        break;
      }
      palomas[actual] = std::move(palomas[origen]);
      actual = origen;
    }
  }
  r.filas = std::move(palomas);
}

}  // namespace

void clasificarEntradas(const QSqlDatabase& db, const PeticionCalculo& p, const DatosConcurso& c,
                        const std::vector<Entrada>& entradas, ResultadoCalculo& r, bool nacional) {
  clasificar(
      db, p, c, entradas.size(),
      [&](auto&& procesar) {
        for (const Entrada& e : entradas) procesar(e);
      },
      r, nacional);
}

void clasificarEntradasDelConcurso(const QSqlDatabase& db, const PeticionCalculo& p, const DatosConcurso& c,
                                   ResultadoCalculo& r) {
  const size_t reserva =
      valor(db, QStringLiteral("SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND NConcurso = ?"), {c.fecha, c.numero})
          .toULongLong();
  clasificar(
      db, p, c, reserva, [&](auto&& procesar) { recorrerEntradasDelConcurso(db, c.fecha, c.numero, procesar); }, r,
      false);
}

ResultadoCalculo calcularResultado(const QSqlDatabase& db, const PeticionCalculo& p) {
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
      clasificarEntradas(db, peticion, *concurso, entradas, r, true);
    else
      clasificarEntradasDelConcurso(db, peticion, *concurso, r);
  }
  if (r.filas.empty()) {
    reconstruirNumeroPalomas(db, p.fecha);
  } else {
    // The member limits rebuild NumeroPalomas with this run's counts.
    // A national classification may be tried out with another number of
    // scoring pigeons per member: it replaces the championship's.
    CalculaNumPaloma(db, *concurso, nacional ? peticion.palomasPuntuan : std::nullopt, r);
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
