/*
 * Prepares the data around one race's results: it lists the day's races, loads the chosen one with
 * its series, pools flag and scoring count, builds the calculation request, wraps a calculated or
 * stored result as a Clasificacion, runs the minimum-speed pass on it and writes the confirmation
 * texts. A stored classification is marked listada, which keeps the minimum-speed pass away from
 * it, and imprimible asks for a first row with a place.
 */
#include "ResultadosConcurso.h"

#include "Almacen.h"
#include "Calculo.h"
#include "PuntosNacional.h"
#include "ReglasVuelo.h"

#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/reglas/Parametros.h"
#include "app/reglas/ParametrosSistema.h"
#include "app/reglas/Validaciones.h"

namespace vindaro::resultados {

bool hayEncestes(const QSqlDatabase& db) {
  // Any PaloConc row at all makes this true.
  return valor(db, QStringLiteral("SELECT 1 FROM PaloConc LIMIT 1")).isValid();
}

std::vector<ConcursoDelDia> concursosDelDia(const QSqlDatabase& db, const QString& fecha,
                                            std::vector<Mensaje>& avisos) {
  // The codes as stored: each is looked up in its register.
  struct Carrera {
    QString numero, puntoSuelta, tCampeonato;
  };
  using C = Carrera;
  std::vector<ConcursoDelDia> r;
  const auto carreras = leerFilas<C>(db,
                                     QStringLiteral("SELECT Numero, PuntoSuelta, TCampeonato FROM Concurso WHERE Fecha = ? "
                                                    "ORDER BY Numero"),
                                     {fecha},
                                     {columnaTal("Numero", &C::numero), columnaTal("PuntoSuelta", &C::puntoSuelta),
                                      columnaTal("TCampeonato", &C::tCampeonato)});
  // Each race is checked against both registers; every bad code adds its own notice, so one race
  // can give two, and only races with both codes valid are listed, with the registers' names.
  for (const Carrera& f : carreras) {
    const auto suelta = ValidarPuntoSuelta(db, f.puntoSuelta);
    const auto campeonato = ValidarCampeonato(db, f.tCampeonato);
    for (const Comprobacion* c : {static_cast<const Comprobacion*>(&suelta), static_cast<const Comprobacion*>(&campeonato)})
      if (!c->valido) avisos.push_back({TipoMensaje::Aviso, QString(), c->mensaje});
    if (suelta.valido && campeonato.valido)
      r.push_back({f.numero, campeonato.registro.gNombreCampeonato, suelta.registro.gNombrePuntoSuelta});
  }
  return r;
}

std::optional<ConcursoElegido> elegirConcurso(const QSqlDatabase& db, const ClaveConcurso& concurso) {
  const QString fecha = concurso.fechaIso();
  // The race with its release point's and championship's names, as
  // stored; the pool type as stored ("0" or blanks: none).
  struct Elegido {
    QString numero, campeonato, suelta;
    QVariant apuesta;
  };
  using E = Elegido;
  // The LEFT JOINs keep a race whose release point or championship is missing, without those
  // names; the number is trimmed for the key.
  const auto f = leerFila<E>(db,
                             QStringLiteral("SELECT c.Numero, c.CodigoApuestaTipo, p.Nombre AS Suelta, "
                                            "k.Campeonato FROM Concurso c "
                                            "LEFT JOIN PuntoSuelta p ON p.Codigo = c.PuntoSuelta "
                                            "LEFT JOIN Campeonato k ON k.Codigo = c.TCampeonato "
                                            "WHERE c.Fecha = ? AND c.Numero = ?"),
                             {fecha, concurso.numero.trimmed()},
                             {columnaTal("Numero", &E::numero), columnaTal("Campeonato", &E::campeonato),
                              columnaTal("Suelta", &E::suelta), columnaTal("CodigoApuestaTipo", &E::apuesta)});
  // No race with that key gives nothing.
  if (!f) return std::nullopt;
  ConcursoElegido c;
  c.fecha = fecha;
  c.numero = f->numero;
  c.campeonato = f->campeonato;
  c.puntoSuelta = f->suelta;
  // The scoring count comes from the championship's name, not its code.
  c.palomasPuntuan = static_cast<int>(PalomasPuntuanCampeonato(db, c.campeonato));
  c.modo = modoGuardado(db, c.clave());
  const QString apuesta = f->apuesta.toString().trimmed();
  // Blanks and "0" both mean no pools.
  c.apuestas = !apuesta.isEmpty() && apuesta != QLatin1String("0");
  c.campeonatoNacional = esCampeonatoNacional(c.campeonato);
  // The series' codes as stored: a series is chosen by its code.
  struct CodigoSerie {
    QString codigo;
  };
  // Series codes come in code order.
  for (const CodigoSerie& s :
       leerFilas<CodigoSerie>(db, QStringLiteral("SELECT Codigo FROM Serie WHERE Fecha = ? AND Numero = ? ORDER BY Codigo"),
                              c.clave().valores(), {columnaTal("Codigo", &CodigoSerie::codigo)}))
    c.series << s.codigo;
  return c;
}

Clasificacion clasificacionCalculada(const PeticionCalculo& p, ResultadoCalculo&& r) {
  Clasificacion c;
  c.fecha = p.fecha;
  c.numero = p.numero;
  c.modo = p.modo;
  // A series code is kept only for a Serie classification, and the typed scoring count only when
  // the national calculation ran; the rows are moved out of r.
  if (p.modo == ModoResultado::Serie) c.serie = p.serie;
  c.palomasPuntuan = r.nacional ? p.palomasPuntuan : std::nullopt;
  c.distanciaMinima = r.distanciaMinima;
  c.filas = std::move(r.filas);
  return c;
}

Clasificacion clasificacionGuardada(const QSqlDatabase& db, const ClaveConcurso& concurso) {
  Clasificacion c;
  c.fecha = concurso.fechaIso();
  c.numero = concurso.numero;
  // A stored classification is read as General and marked listada, which admiteVelocidadMinima
  // refuses.
  c.modo = ModoResultado::General;
  c.listada = true;
  c.filas = ListarResultados(db, concurso);
  return c;
}

PeticionCalculo peticionPara(const ConcursoElegido& c, ModoResultado modo, const QString& serie, int metodo,
                             const LimitesReloj& limites) {
  PeticionCalculo p;
  p.fecha = c.fecha;
  p.numero = c.numero;
  p.modo = modo;
  p.metodo = metodo;
  // palomasPuntuan and zona stay at their defaults; the chosen race's count is not copied.
  p.serie = serie;
  p.limites = limites;
  return p;
}

ResultadoCalculo calcularEnConexionPropia(const QString& rutaBase, const PeticionCalculo& p) {
  // The calculation runs on a connection of its own, opened from the file path, that lasts until
  // the result is returned.
  const Conexion propia(abrirSqlite(rutaBase));
  return calcularResultado(propia, p);
}

bool admiteVelocidadMinima(const Clasificacion& c) {
  // Stored listings, Serie and Ninguno take no minimum speed.
  return !c.listada && (c.modo == ModoResultado::General || c.modo == ModoResultado::Designada);
}

bool aplicarVelocidadMinima(const QSqlDatabase& db, Clasificacion& c) {
  if (!admiteVelocidadMinima(c)) return false;
  struct Minima {
    double velMin = 0;
  };
  const double velMin = leerRegistroGenera<Minima>(db, {columna("VelMin", &Minima::velMin)}).velMin;
  // Returns true whenever the pass is admitted, even with a VelMin of 0 or below, when
  // AplicarVelocidadMinima changes nothing.
  AplicarVelocidadMinima(c.filas, c.distanciaMinima, velMin);
  return true;
}

// An empty classification, or one whose first row has no place, cannot be printed.
bool imprimible(const Clasificacion& c) { return !c.filas.empty() && c.filas.front().clas.has_value(); }

QString textoConfirmacionGuardar(int metodo) {
  return QStringLiteral("Se van a almacenar los resultados del concurso por el siguiente método de cálculo :\n\n"
                        "    - %1.\n\n¿Está seguro de realizar dicha operación?")
      .arg(nombreMetodo(metodo));
}

QString textoSimulacion(const QString& palomasPuntuan) {
  // The count text is appended as given, with nothing after it.
  return QStringLiteral("No se pueden guardar los resultados, debido a se está haciendo una simulación cuando "
                        "puntuan las ") +
         palomasPuntuan;
}

}  // namespace vindaro::resultados
