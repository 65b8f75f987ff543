/*
 * Provides the logic of the quick pigeon entry. FilasPalomas keeps the grid rows together with a
 * hash index keyed by upper-cased ring and year, and every change to the rows rewrites the index
 * entries it affects. An entry line is looked up with ProcesarAnilla, checked with ValidarEntrada,
 * and committed with confirmarLinea, which stores it through GuardarDatos; siguienteLinea then
 * proposes the next serial. A run of consecutive rings is first classified against the grid and
 * Paloma by clasificarIntervalo, then stored in one transaction by guardarIntervalo, then applied
 * to the grid and incidents by aplicarIntervalo, in that order.
 */
#include "pigeontools/EntradaRapida.h"

#include <algorithm>

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "app/reglas/Validaciones.h"
#include "pigeontools/NumerosAnilla.h"
#include "registers/Palomas.h"

namespace vindaro::anillas {

namespace {

const QString kAnio = QStringLiteral("Año");

// The lookup key of a pigeon: ring number in capitals and year.
QString claveAnilla(const QString& numero, int anio) {
  // For example, " esp0001234 " with year 2023 becomes "ESP0001234-2023", so lookups ignore letter
  // case and surrounding spaces.
  return numero.trimmed().toUpper() + QLatin1Char('-') + QString::number(anio);
}

// The value of a text's leading digits; 0 when it begins with none.
qint64 cifrasIniciales(const QString& texto) {
  const QString t = texto.trimmed();
  qsizetype n = 0;
  while (n < t.size() && n < 18 && t[n].isDigit()) ++n;
  return n == 0 ? 0 : t.left(n).toLongLong();
}

// rightJustified pads on the left and does not cut a longer number; for example, 42 at width 5
// gives "00042".
QString rellenar(qint64 valor, int ancho) { return QString::number(valor).rightJustified(ancho, QLatin1Char('0')); }

// The comparison ignores surrounding spaces and letter case; any other text counts as female, or
// as not flying.
bool esMacho(const QString& sexo) { return sexo.trimmed().toUpper() == kMacho.toUpper(); }
bool esAVuelo(const QString& estado) { return estado.trimmed().toUpper() == kAVuelo.toUpper(); }

Mensaje informacion(const QString& texto) { return {TipoMensaje::Informacion, kTituloMensajes, texto}; }
Mensaje aviso(const QString& texto) { return {TipoMensaje::Aviso, kTituloMensajes, texto}; }

// Stores the seven fields of the line: a stored pigeon keeps its other
// columns, a new one has them empty. Throws ErrorBD.
void guardarPaloma(const QSqlDatabase& db, const LineaPaloma& l) {
  Paloma p;
  p.NAnilla = l.NAnilla;
  p.Anio = l.Anio;
  p.Club = l.Club;
  p.Socio = l.Socio;
  p.Color = l.Color;
  p.Sexo = esMacho(l.Sexo);
  p.AVuelo = esAVuelo(l.Estado);
  const Tabla<Paloma>& t = tablaPalomas(db);
  // Only these five columns are updated on an existing row. When actualizar gives false, the
  // pigeon is saved as a new record instead.
  if (!t.actualizar(db, p, {QStringLiteral("Club"), QStringLiteral("Socio"), QStringLiteral("Color"),
                            QStringLiteral("Sexo"), QStringLiteral("AVuelo")}))
    t.guardar(db, p);
}

// A stored pigeon as a grid row of its owner.
LineaPaloma lineaGuardada(const Paloma& p, int anio) {
  LineaPaloma l;
  l.Club = p.Club.trimmed();
  l.Socio = p.Socio.trimmed();
  l.NAnilla = p.NAnilla.trimmed();
  // The year comes from the caller rather than from the record, and the stored texts are trimmed.
  l.Anio = anio;
  l.Color = p.Color.trimmed();
  l.Sexo = p.Sexo ? kMacho : kHembra;
  l.Estado = p.AVuelo ? kAVuelo : kEnReserva;
  return l;
}

}  // namespace

QString LineaPaloma::celda(int columna) const {
  switch (columna) {
    case 0: return Club;
    case 1: return Socio;
    case 2: return NAnilla;
    // A year of 0 is shown as an empty cell.
    case 3: return Anio == 0 ? QString() : QString::number(Anio);
    case 4: return Color;
    case 5: return Sexo;
    case 6: return Estado;
    case 7: return Incidencia;
    default: return {};
  }
}

void FilasPalomas::reemplazar(int fila, LineaPaloma f) {
  auto& actual = filas_[static_cast<size_t>(fila)];
  // The old key is removed before the new one is inserted, so a row whose ring changes is found
  // only under its new key.
  indice_.remove(claveAnilla(actual.NAnilla, actual.Anio));
  indice_.insert(claveAnilla(f.NAnilla, f.Anio), fila);
  actual = std::move(f);
}

void FilasPalomas::anadir(LineaPaloma f) {
  // Before push_back, cuantas() is exactly the position the new row is about to take.
  indice_.insert(claveAnilla(f.NAnilla, f.Anio), cuantas());
  filas_.push_back(std::move(f));
}

void FilasPalomas::quitar(int fila) {
  indice_.remove(claveAnilla(filas_[static_cast<size_t>(fila)].NAnilla, filas_[static_cast<size_t>(fila)].Anio));
  filas_.erase(filas_.begin() + fila);
  // Erasing shifts every later row down by one, so their index entries are rewritten; removing row
  // 2 of 5 moves rows 3 and 4 to positions 2 and 3.
  for (int i = fila; i < cuantas(); ++i) indice_[claveAnilla(filas_[static_cast<size_t>(i)].NAnilla, filas_[static_cast<size_t>(i)].Anio)] = i;
}

std::optional<int> FilasPalomas::buscar(const Anilla& anilla) const {
  const auto i = indice_.constFind(claveAnilla(anilla.numero, anilla.anio));
  if (i == indice_.constEnd()) return std::nullopt;
  return *i;
}

bool mismoSocio(const ClaveSocio& a, const ClaveSocio& b) {
  return a.Club.trimmed().compare(b.Club.trimmed(), Qt::CaseInsensitive) == 0 &&
         a.Codigo.trimmed().compare(b.Codigo.trimmed(), Qt::CaseInsensitive) == 0;
}

QString textoDueno(const ClaveSocio& dueno, const ClaveSocio& propio) {
  // For example, with `propio` in club "00012" and an owner in club "00034" with code "0005", the
  // result is "00034-0005". An owner in the same club, or an empty own club, gives just "0005".
  if (propio.Club.trimmed().isEmpty() || dueno.Club.trimmed().compare(propio.Club.trimmed(), Qt::CaseInsensitive) == 0)
    return dueno.Codigo.trimmed();
  return dueno.Club.trimmed() + QLatin1Char('-') + dueno.Codigo.trimmed();
}

QString FormatearEntrada(CajaEntrada caja, const QString& texto) {
  switch (caja) {
    // Club "12" gives "00012"; an empty box gives "00000".
    case CajaEntrada::Club: return rellenar(cifrasIniciales(texto), kAnchoClubEntrada);
    case CajaEntrada::Socio: return rellenar(cifrasIniciales(texto), kAnchoSocioEntrada);
    case CajaEntrada::Serie: return rellenar(cifrasIniciales(texto), kDigitosSerie);
    case CajaEntrada::Anio: return texto;
  }
  return texto;
}

QString incrementarSerie(const QString& serie) {
  const qint64 v = cifrasIniciales(serie);
  // The largest serial is kDigitosSerie nines, computed once.
  static const qint64 kMaximo = QString(kDigitosSerie, QLatin1Char('9')).toLongLong();
  if (v >= kMaximo) return serie;
  // The result is not padded: "0001234" gives "1235", and siguienteLinea pads it again.
  return QString::number(v + 1);
}

QString LineaEntrada::NAnilla() const { return AnillaEspCan(tipo.trimmed(), FormatearEntrada(CajaEntrada::Serie, serie)); }

Anilla LineaEntrada::anilla() const {
  bool ok = false;
  const int a = anio.trimmed().toInt(&ok);
  // A year that is not a number gives 0, and ProcesarAnilla then skips the database lookup.
  return {NAnilla(), ok ? a : 0};
}

LineaPaloma LineaEntrada::linea() const {
  return {club, socio, NAnilla(), anilla().anio, color, sexo, estado, incidencia};
}

void LineaEntrada::cargar(const LineaPaloma& fila) {
  club = fila.Club;
  socio = fila.Socio;
  // The ring number is split into its first three characters as the type and its last
  // kDigitosSerie characters as the serial. The year is read through celda, so 0 becomes an empty
  // box; the mark and message are not touched.
  tipo = fila.NAnilla.left(3);
  serie = fila.NAnilla.right(kDigitosSerie);
  anio = fila.celda(3);
  color = fila.Color;
  sexo = fila.Sexo;
  estado = fila.Estado;
}

BusquedaEntrada ProcesarAnilla(const QSqlDatabase& db, const FilasPalomas& grid, LineaEntrada linea,
                               const ClaveSocio& propio) {
  BusquedaEntrada r;
  // Mark and message are cleared first, so a ring not found loses any mark left by an earlier
  // lookup.
  linea.mensaje.clear();
  linea.incidencia.clear();
  const Anilla anilla = linea.anilla();
  // The owner for comparison is `propio` when it has a member code; otherwise it is the owner
  // typed on the line.
  const ClaveSocio dueno = propio.Codigo.trimmed().isEmpty() ? linea.dueno() : propio;
  std::optional<LineaPaloma> hallada;
  // The grid is searched first. Paloma is read only when the ring is not in the grid and the year
  // is a number.
  if (const auto f = grid.buscar(anilla)) {
    r.fila = f;
    hallada = grid.filas()[static_cast<size_t>(*f)];
  } else if (anilla.anio != 0) {
    if (const auto p = tablaPalomas(db).leer(db, anilla.valores())) hallada = lineaGuardada(*p, anilla.anio);
  }
  if (hallada) {
    r.encontrada = true;
    r.otroSocio = !mismoSocio(hallada->dueno(), dueno);
    linea.mensaje = r.otroSocio ? kPalomaOtroSocio : kPalomaEncontrada;
    linea.incidencia = r.otroSocio ? kMarcaOtroSocio : kMarcaEncontrada;
    // cargar overwrites the boxes with the found pigeon's data but keeps the mark and message set
    // just above.
    linea.cargar(*hallada);
  }
  r.linea = std::move(linea);
  return r;
}

std::optional<FalloEntrada> ValidarEntrada(const QSqlDatabase& db, const LineaEntrada& linea) {
  // The checks run in this order, and the first failure is returned, naming the box to focus.
  if (const auto c = ValidarClub(db, linea.club); !c.valido) return FalloEntrada{CajaEntrada::Club, aviso(c.mensaje)};
  if (const auto s = ValidarSocio(db, {linea.club, linea.socio}); !s.valido)
    return FalloEntrada{CajaEntrada::Socio, aviso(s.mensaje)};
  if (const auto s = ValidarSocioPaloma(db, {linea.club, linea.socio}); !s.valido)
    return FalloEntrada{CajaEntrada::Socio, aviso(s.mensaje)};
  if (linea.serie.trimmed().isEmpty())
    return FalloEntrada{CajaEntrada::Serie, informacion(QStringLiteral("Debe indicar un nº de anilla para la paloma."))};
  // Four digits: a year with anything else in it is no year.
  const QString anio = linea.anio.trimmed();
  // "203" and "20a3" both fail, and so does an empty year.
  bool cifras = anio.size() == kAnchoAnioEntrada;
  for (QChar c : anio) cifras = cifras && c.isDigit();
  if (!cifras) return FalloEntrada{CajaEntrada::Anio, informacion(kAnioCuatroDigitos)};
  return std::nullopt;
}

std::optional<QString> GuardarDatos(const QSqlDatabase& db, const LineaPaloma& fila) {
  try {
    guardarPaloma(db, fila);
  } catch (const ErrorBD& e) {
    // The database error becomes its message, so callers never see the exception.
    return e.texto();
  }
  return std::nullopt;
}

Confirmacion confirmarLinea(const QSqlDatabase& db, const LineaEntrada& linea, const ClaveSocio& propio) {
  Confirmacion c;
  c.fila = linea.linea();
  if (const auto e = GuardarDatos(db, c.fila)) {
    // When storing fails, nothing is listed and no incident is raised.
    c.error = informacion(kNoSePudoGuardar + QLatin1Char('\n') + *e);
    return c;
  }
  // Only a line marked "S" by the lookup produces an incident row.
  if (linea.incidencia == kMarcaOtroSocio) {
    c.incidencia = true;
    c.filaIncidencia = {TextoAnillaAño(c.fila.anilla()), textoDueno(c.fila.dueno(), propio)};
  }
  return c;
}

LineaEntrada siguienteLinea(const LineaEntrada& confirmada, const ClaveSocio& propio) {
  LineaEntrada l = confirmada;
  // Without a member code in `propio`, the committed line's own club and member are kept.
  if (!propio.Codigo.isEmpty()) {
    l.club = propio.Club;
    l.socio = propio.Codigo;
  }
  // The serial is padded after the increment: "0001234" becomes "1235" and then "0001235".
  l.serie = FormatearEntrada(CajaEntrada::Serie, incrementarSerie(confirmada.serie));
  l.incidencia.clear();
  l.mensaje.clear();
  return l;
}

std::optional<PalomasSocio> palomasDelSocio(const QSqlDatabase& db, const ClaveSocio& socio) {
  const Fila s =
      fila(db, QStringLiteral("SELECT Nombre, Apellidos FROM Socio WHERE Club = ? AND Codigo = ?"), socio.valores());
  // An unknown member gives nothing at all, rather than an empty list.
  if (s.isEmpty()) return std::nullopt;
  PalomasSocio r;
  r.nombre = textoGuardado(s, QStringLiteral("Nombre")).trimmed() + QLatin1Char(' ') +
             textoGuardado(s, QStringLiteral("Apellidos")).trimmed();
  for (const Fila& f : filas(db,
                             QStringLiteral("SELECT NAnilla, \"Año\" FROM Paloma WHERE COALESCE(Baja, 0) = 0 "
                                            "AND Club = ? AND Socio = ? ORDER BY \"Año\" DESC, NAnilla"),
                             socio.valores()))
    r.palomas << lineaListaRapida({textoGuardado(f, QStringLiteral("NAnilla")).trimmed(), f.value(kAnio).toInt()});
  return r;
}

std::optional<FalloIntervalo> ValidarDatos(const QString& inicial, const QString& final) {
  if (inicial.trimmed().isEmpty()) return FalloIntervalo{QStringLiteral("Debe indicar un número de anilla inicial."), false};
  if (final.trimmed().isEmpty()) return FalloIntervalo{QStringLiteral("Debe indicar un número de anilla final."), true};
  // Only leading digits count, so a text starting with no digit is taken as 0.
  const qint64 desde = cifrasIniciales(inicial), hasta = cifrasIniciales(final);
  if (hasta < desde)
    return FalloIntervalo{
        QStringLiteral("El número de anilla inicial debe ser menor que el número de anilla final."), false};
  // For example, 100 to 32866 gives 32767 rings and passes; 100 to 32867 gives 32768 and is
  // refused.
  if (hasta - desde + 1 > kMaximoIntervalo)
    return FalloIntervalo{QStringLiteral("El intervalo no puede tener más de 32.767 anillas."), true};
  return std::nullopt;
}

QString preguntaIntervalo(const PeticionIntervalo& p) {
  const qint64 desde = cifrasIniciales(p.inicial), hasta = cifrasIniciales(p.final);
  const QString anio = p.datos.strAño.trimmed();
  // The count includes both end serials.
  return QStringLiteral("Se va a añadir de forma automática ") + QString::number(hasta - desde + 1) +
         QStringLiteral(" palomas para el socio ") + p.datos.strNomSocio.trimmed() + QStringLiteral(", desde la anilla ") +
         AnillaEspCan(p.tipo, desde) + QLatin1Char('-') + anio + QStringLiteral(" hasta la anilla ") +
         AnillaEspCan(p.tipo, hasta) + QLatin1Char('-') + anio + QStringLiteral(". ") + QLatin1Char('\n') +
         QStringLiteral("¿Desea realizar dicha operación?");
}

int CargaIntervalo::aGuardar() const {
  int n = 0;
  for (const Nueva& x : nuevas) n += x.guardar ? 1 : 0;
  return n;
}

CargaIntervalo clasificarIntervalo(const QSqlDatabase& db, const FilasPalomas& grid, const PeticionIntervalo& p) {
  CargaIntervalo c;
  const DatosIntervalo& d = p.datos;
  const ClaveSocio propio{d.strClub, d.strSocio};
  const int anio = d.strAño.trimmed().toInt();
  const qint64 desde = cifrasIniciales(p.inicial), hasta = cifrasIniciales(p.final);
  // A reversed range yields an empty load.
  if (hasta < desde) return c;

  // The registered pigeons of the run, read at once.
  QHash<QString, LineaPaloma> registradas;
  // The whole run's stored pigeons are read with one query over the range of ring texts, instead
  // of one lookup per serial, and are keyed like the grid index.
  for (const Paloma& guardada :
       tablaPalomas(db).leerDonde(db, QStringLiteral("\"Año\" = ? AND NAnilla BETWEEN ? AND ?"),
                                  {anio, AnillaEspCan(p.tipo, desde), AnillaEspCan(p.tipo, hasta)})) {
    const LineaPaloma l = lineaGuardada(guardada, anio);
    registradas.insert(claveAnilla(l.NAnilla, anio), l);
  }

  c.nuevas.reserve(static_cast<size_t>(hasta - desde + 1));
  for (qint64 serie = desde; serie <= hasta; ++serie) {
    const Anilla anilla{AnillaEspCan(p.tipo, serie), anio};
    const QString texto = TextoAnillaAño(anilla);
    // A ring already in the grid only gets a new mark: "E" for the member's own pigeon, or "S"
    // plus an incident for another member's.
    if (const auto f = grid.buscar(anilla)) {
      const LineaPaloma& fila = grid.filas()[static_cast<size_t>(*f)];
      if (mismoSocio(fila.dueno(), propio)) {
        c.marcas.emplace_back(*f, kMarcaEncontrada);
      } else {
        c.incidencias.push_back({texto, textoDueno(fila.dueno(), propio)});
        c.marcas.emplace_back(*f, kMarcaOtroSocio);
      }
      continue;
    }
    if (const auto r = registradas.constFind(claveAnilla(anilla.numero, anio)); r != registradas.constEnd()) {
      // Another member's registered ring is reported as an incident and not listed. The member's
      // own registered ring is listed with "E" but not stored again.
      if (!mismoSocio(r->dueno(), propio)) {
        c.incidencias.push_back({texto, textoDueno(r->dueno(), propio)});
      } else {
        LineaPaloma l = *r;
        l.Club = d.strClub;
        l.Socio = d.strSocio;
        l.Incidencia = kMarcaEncontrada;
        c.nuevas.push_back({std::move(l), false});
      }
      continue;
    }
    // A ring found in neither the grid nor Paloma gets the window's inputs and is the only kind
    // marked to be stored.
    c.nuevas.push_back({LineaPaloma{d.strClub, d.strSocio, anilla.numero, anio, d.strColor, d.strSexo, d.strAVuelo, QString()}, true});
  }
  return c;
}

bool guardarIntervalo(const QSqlDatabase& db, const CargaIntervalo& carga, Avance& avance) {
  // Every ring stored here was found neither in the grid nor in Paloma, so
  // each is a new row: the seven fields, and every other column with the
  // default a saved record gives an empty field, as GuardarRegistro does
  // for a new row, in one statement prepared once for the whole run.
  const QStringList propios{QStringLiteral("NAnilla"), kAnio,          QStringLiteral("Club"),  QStringLiteral("Socio"),
                            QStringLiteral("Color"),   QStringLiteral("Sexo"), QStringLiteral("AVuelo")};
  QStringList nombres;
  std::vector<QVariant> defectos;
  for (const Columna& c : columnasDe(db, QStringLiteral("Paloma"))) {
    bool propio = false;
    for (const QString& p : propios) propio = propio || p.compare(c.nombre, Qt::CaseInsensitive) == 0;
    if (propio) continue;
    // A column whose type has no default is left out of the INSERT entirely.
    const QVariant d = valorPorDefecto(c.tipo);
    if (!d.isValid()) continue;
    nombres << ident(c.nombre);
    defectos.push_back(d);
  }
  QStringList columnas, marcas;
  for (const QString& p : propios) columnas << ident(p);
  columnas << nombres;
  for (int i = 0; i < columnas.size(); ++i) marcas << QStringLiteral("?");

  Transaccion t(db);
  SentenciaRepetida insertar(db, QStringLiteral("INSERT INTO Paloma (%1) VALUES (%2)")
                                     .arg(columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))));
  for (size_t i = 0; i < defectos.size(); ++i) {
    // The defaults take the positions after the seven fields of `propios`; they are the same for
    // every row, so they are bound once, before the loop.
    const int pos = static_cast<int>(propios.size() + i);
    const QVariant& d = defectos[i];
    if (d.typeId() == QMetaType::QString) insertar.ligar(pos, d.toString());
    else if (d.typeId() == QMetaType::Double) insertar.ligar(pos, d.toDouble());
    else insertar.ligar(pos, d.toLongLong());
  }
  const int total = carga.aGuardar();
  const QString rotulo = QStringLiteral("Guardando las palomas del intervalo...");
  int guardadas = 0;
  avance.informar(rotulo, 0, total);
  for (const CargaIntervalo::Nueva& n : carga.nuevas) {
    if (!n.guardar) continue;
    // Every 256 rings: the progress, and a stop that leaves the unit
    // unconfirmed, so that no ring of the run is stored.
    if (guardadas % 256 == 0 && guardadas > 0) {
      avance.informar(rotulo, guardadas, total);
      if (avance.cancelado()) return false;
    }
    ++guardadas;
    const LineaPaloma& p = n.fila;
    // An empty club, member or colour is stored as a single space.
    const auto texto = [](const QString& v) { return v.isEmpty() ? QStringLiteral(" ") : v; };
    // Positions 0 to 6 follow the order of `propios` in the column list.
    insertar.ligar(0, p.NAnilla);
    insertar.ligar(1, static_cast<long long>(p.Anio));
    insertar.ligar(2, texto(p.Club));
    insertar.ligar(3, texto(p.Socio));
    insertar.ligar(4, texto(p.Color));
    insertar.ligar(5, esMacho(p.Sexo) ? 1LL : 0LL);
    insertar.ligar(6, esAVuelo(p.Estado) ? 1LL : 0LL);
    insertar.ejecutar();
  }
  // A stop asked during the last stretch still leaves the unit unconfirmed.
  if (avance.cancelado()) return false;
  t.confirmar();
  avance.informar(rotulo, total, total);
  return true;
}

void aplicarIntervalo(const CargaIntervalo& carga, FilasPalomas& grid, std::vector<LineaIncidencia>& incidencias) {
  // Row numbers in the marks come from classification. anadir only appends, so applying the marks
  // first leaves those numbers valid.
  for (const auto& [fila, marca] : carga.marcas) {
    LineaPaloma l = grid.filas()[static_cast<size_t>(fila)];
    l.Incidencia = marca;
    grid.reemplazar(fila, std::move(l));
  }
  for (const CargaIntervalo::Nueva& n : carga.nuevas) grid.anadir(n.fila);
  // A ring already listed as an incident of the same owner (by the entry
  // line or an earlier run) is listed once.
  for (const LineaIncidencia& i : carga.incidencias)
    if (std::find(incidencias.begin(), incidencias.end(), i) == incidencias.end()) incidencias.push_back(i);
}

}  // namespace vindaro::anillas
