/*
 * Keeps the basketing of a date and release point. ConcursoCesta holds the basket sizes per sex,
 * ConcursoCestaDesglose one row per basket (sex, modality, count, full flag), and PaloConc each
 * entry's basket number. Counts always come from PaloConc, narrowed through enPunto to entries
 * flying some race of the point, and ActualizarDatosCesta turns a count and the size into the
 * breakdown row. Storing sizes, deleting a pigeon and moving one all end in it, inside a
 * Transaccion. NumeroCesta picks the next basket from the breakdown, and CargarConfiguracionCestas
 * reads a whole date in one pass.
 */
#include "Cestas.h"

#include "app/reglas/NumeroPalomas.h"
#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/datos/Registro.h"
#include "app/registros/Inscripciones.h"

#include <QSet>
#include <map>
#include <utility>

namespace vindaro {

namespace {

// The stored sex of a word: true for "Macho", false for "Hembra".
bool esMacho(const QString& sexo) {
  // The word is matched exactly, without trimming. Any other word, an empty one included, throws,
  // so a caller that checks first stops before touching the database.
  if (sexo == QLatin1String("Macho")) return true;
  if (sexo == QLatin1String("Hembra")) return false;
  throw ErrorBD(QStringLiteral("El sexo \"%1\" no es \"Macho\" ni \"Hembra\".").arg(sexo));
}

// A basket of the date's breakdown: its number, sex and mode.
struct CestaDesglose {
  qint64 NumeroCesta = 0;
  QString Sexo, Modalidad;
};
// Maps each field to the column of the same name, for leerFilas and leerFila on the breakdown
// table.
std::vector<ColumnaTabla<CestaDesglose>> columnasCesta() {
  return {columna("NumeroCesta", &CestaDesglose::NumeroCesta), columna("Sexo", &CestaDesglose::Sexo),
          columna("Modalidad", &CestaDesglose::Modalidad)};
}

// Any nonzero Sexo reads as "Macho", and 0 or a null value as "Hembra". This is the same split the
// queries make with COALESCE(p.Sexo, 0) <> 0.
QString palabraSexo(const QVariant& sexo) { return sexo.toInt() != 0 ? QStringLiteral("Macho") : QStringLiteral("Hembra"); }

// The entry `pc` flies in some race of the release point bound next: its
// own race rows, looked up by the pigeon's key in the date, and each one's
// race by its key (a season's races, never walked per entry).
const char* const enPunto =
    "EXISTS (SELECT 1 FROM PaloSeri s INDEXED BY FechaPaloma CROSS JOIN Concurso c INDEXED BY "
    "sqlite_autoindex_Concurso_1 ON c.Fecha = s.Fecha "
    "AND c.Numero = s.NConcurso WHERE s.Fecha = pc.Fecha AND s.Paloma = pc.Paloma AND s.\"Año\" = pc.\"Año\" "
    "AND c.PuntoSuelta = ?)";

// Gives no value when the date and point have no stored sizes, which callers treat as baskets not
// configured. The point is trimmed to match the stored key.
std::optional<TamanoCestas> configuracion(const QSqlDatabase& db, const QString& fecha, const QString& punto) {
  return tablaTamanosCestas().leer(db, {fecha, punto.trimmed()});
}

}  // namespace

const Tabla<TamanoCestas>& tablaTamanosCestas() {
  using T = TamanoCestas;
  static const Tabla<T> t(QStringLiteral("ConcursoCesta"), {QStringLiteral("Fecha"), QStringLiteral("PuntoSuelta")},
                          {columna("Fecha", &T::Fecha), columna("PuntoSuelta", &T::PuntoSuelta),
                           columna("NPalomasCestaMacho", &T::NPalomasCestaMacho),
                           columna("NPalomasCestaHembra", &T::NPalomasCestaHembra),
                           columna("SepararPorModalidad", &T::SepararPorModalidad)});
  return t;
}

// Binds in this order: date, basket, 1 for males or 0 for females (compared with the query's
// boolean), then the point for enPunto's placeholder, which comes last in the text.
const QString kSqlCuentaCesta =
    QStringLiteral("SELECT COUNT(*) FROM PaloConc pc INDEXED BY PaloConc_FechaCesta CROSS JOIN Paloma p "
                   "ON p.NAnilla = pc.Paloma AND p.\"Año\" = pc.\"Año\" WHERE pc.Fecha = ? AND pc.NumeroCesta = ? "
                   "AND (COALESCE(p.Sexo, 0) <> 0) = ? AND ") +
    QString::fromUtf8(enPunto);

// Binds the date, then the point, and returns one row per basket and sex with its count.
const QString kSqlCuentasCestas =
    QStringLiteral("SELECT pc.NumeroCesta, COALESCE(p.Sexo, 0) <> 0 AS Macho, COUNT(*) FROM PaloConc pc "
                   "INDEXED BY PaloConc_FechaCesta CROSS JOIN Paloma p ON p.NAnilla = pc.Paloma "
                   "AND p.\"Año\" = pc.\"Año\" WHERE pc.Fecha = ? AND ") +
    QString::fromUtf8(enPunto) + QStringLiteral(" GROUP BY pc.NumeroCesta, Macho");

// The placeholders are numbered: ?1 is the point and ?2 the date. The ORDER BY keeps an entry's
// rows together and the baskets rising, which the single pass in CargarConfiguracionCestas needs.
// Columns: 0 basket, 1 ring, 2 year, 3 male flag, 4 modality, 5 club race flag, 6 entry rowid, 7
// race number.
const QString kSqlListaCestas = QStringLiteral(
    "SELECT pc.NumeroCesta, pc.Paloma, pc.\"Año\", COALESCE(p.Sexo, 0) <> 0, s.Modalidad, c.TCampeonato = '50', "
    "pc.rowid, s.NConcurso FROM PaloConc pc INDEXED BY PaloConc_FechaCesta "
    "CROSS JOIN PaloSeri s INDEXED BY FechaPaloma ON s.Fecha = pc.Fecha AND s.Paloma = pc.Paloma "
    "AND s.\"Año\" = pc.\"Año\" "
    "CROSS JOIN Concurso c INDEXED BY sqlite_autoindex_Concurso_1 ON c.Fecha = s.Fecha AND c.Numero = s.NConcurso "
    "CROSS JOIN Paloma p ON p.NAnilla = pc.Paloma AND p.\"Año\" = pc.\"Año\" "
    "WHERE pc.Fecha = ?2 AND c.PuntoSuelta = ?1 ORDER BY pc.NumeroCesta, pc.Paloma, pc.\"Año\"");

std::int64_t NumeroPalomasSexoCesta(const QSqlDatabase& db, const QString& fecha, const QString& puntoSuelta,
                                    const QString& sexo, std::int64_t cesta) {
  const bool macho = esMacho(sexo);
  return valor(db, kSqlCuentaCesta, {fecha, qlonglong(cesta), macho ? 1 : 0, puntoSuelta.trimmed()}).toLongLong();
}

std::int64_t PalomasPorCestaSexo(const QSqlDatabase& db, const QString& fecha, const QString& sexo,
                                 const QString& puntoSuelta) {
  const bool macho = esMacho(sexo);
  const auto c = configuracion(db, fecha, puntoSuelta);
  // Without stored sizes the size is 0, so any move is refused, since a count plus one always
  // exceeds it.
  if (!c) return 0;
  return macho ? c->NPalomasCestaMacho : c->NPalomasCestaHembra;
}

void ActualizarDatosCesta(const QSqlDatabase& db, const QString& fecha, const QString& sexo, std::int64_t cesta,
                          const QString& puntoSuelta, bool fueraConcurso) {
  const QString punto = puntoSuelta.trimmed();
  (void)esMacho(sexo);
  // Without basket sizes there is nothing to count against.
  if (!configuracion(db, fecha, punto)) return;
  // The count is taken after the caller's change to PaloConc, so it already includes or leaves out
  // the pigeon moved or deleted.
  const std::int64_t cuenta = NumeroPalomasSexoCesta(db, fecha, punto, sexo, cesta);
  const Fila existente = fila(db,
                              QStringLiteral("SELECT Sexo FROM ConcursoCestaDesglose WHERE Fecha = ? AND PuntoSuelta = ? "
                                             "AND NumeroCesta = ?"),
                              {fecha, punto, qlonglong(cesta)});
  // Full is judged the same way on a new row as on a recounted one, so a
  // basket of size 1 closes with its first pigeon.
  const std::int64_t tamano = PalomasPorCestaSexo(db, fecha, sexo, punto);
  // A new row takes its sex and modality from the arguments; an existing row keeps both and only
  // gets a new count and full flag. Example: with size 10, a count of 10 stores Completo -1 and a
  // count of 9 stores 0.
  if (existente.isEmpty()) {
    escribir(db,
             QStringLiteral("INSERT INTO ConcursoCestaDesglose (Fecha, PuntoSuelta, NumeroCesta, Sexo, NumeroPalomas, "
                            "Modalidad, Completo) VALUES (?, ?, ?, ?, ?, ?, ?)"),
             {fecha, punto, qlonglong(cesta), sexo, qlonglong(cuenta), fueraConcurso ? "FC" : "CO",
              cuenta >= tamano ? -1 : 0});
    return;
  }
  escribir(db,
           QStringLiteral("UPDATE ConcursoCestaDesglose SET NumeroPalomas = ?, Completo = ? WHERE Fecha = ? AND "
                          "PuntoSuelta = ? AND NumeroCesta = ?"),
           {qlonglong(cuenta), cuenta >= tamano ? -1 : 0, fecha, punto, qlonglong(cesta)});
}

void GuardarConfiguracionCestas(const QSqlDatabase& db, const QString& fecha, const QString& puntoSuelta,
                                std::int64_t hembras, std::int64_t machos, bool separarPorModalidad) {
  const QString punto = puntoSuelta.trimmed();
  // Sizes and breakdown change together: confirmar is reached only when every step returns without
  // throwing.
  Transaccion t(db);
  tablaTamanosCestas().guardar(db, {QDate::fromString(fecha, Qt::ISODate), punto, qint64(machos), qint64(hembras),
                                    separarPorModalidad ? -1 : 0});
  const bool encestadas =
      valor(db, QStringLiteral("SELECT COUNT(*) FROM PaloConc pc WHERE pc.Fecha = ? AND ") + QString::fromUtf8(enPunto),
            {fecha, punto})
          .toLongLong() > 0;
  // When entries are already basketed, every breakdown row of the point is recounted against the
  // new sizes, so Completo follows a size that grew or shrank. Sex and modality stay as they were.
  if (encestadas) {
    for (const CestaDesglose& f :
         leerFilas<CestaDesglose>(db,
                                  QStringLiteral("SELECT NumeroCesta, Sexo, Modalidad FROM ConcursoCestaDesglose "
                                                 "WHERE Fecha = ? AND PuntoSuelta = ? ORDER BY NumeroCesta"),
                                  {fecha, punto}, columnasCesta()))
      ActualizarDatosCesta(db, fecha, f.Sexo, f.NumeroCesta, punto, f.Modalidad == QLatin1String("FC"));
  } else {
    // With no entry flying from the point, the breakdown starts over with basket 1 for males and
    // basket 2 for females, both empty and "CO". Because NumeroCesta opens a sex's next basket two
    // above its highest, males then take odd numbers and females even ones.
    ejecutar(db, QStringLiteral("DELETE FROM ConcursoCestaDesglose WHERE Fecha = ? AND PuntoSuelta = ?"),
             {fecha, punto});
    for (int cesta : {1, 2})
      ejecutar(db,
               QStringLiteral("INSERT INTO ConcursoCestaDesglose (Fecha, PuntoSuelta, NumeroCesta, Sexo, "
                              "NumeroPalomas, Modalidad, Completo) VALUES (?, ?, ?, ?, 0, 'CO', 0)"),
               {fecha, punto, cesta, cesta == 1 ? "Macho" : "Hembra"});
  }
  t.confirmar();
}

// Picks the lowest-numbered race of the date and point whose championship is marked social; a null
// Social counts as not social.
QString NumeroConcursoSocial(const QSqlDatabase& db, const QString& fecha, const QString& puntoSuelta) {
  return valor(db,
               QStringLiteral("SELECT c.Numero FROM Concurso c JOIN Campeonato k ON k.Codigo = c.TCampeonato "
                              "WHERE c.Fecha = ? AND c.PuntoSuelta = ? AND COALESCE(k.Social, 0) <> 0 "
                              "ORDER BY c.Numero LIMIT 1"),
               {fecha, puntoSuelta.trimmed()})
      .toString();
}

QStringList NumerosConcurso(const QSqlDatabase& db, const QString& fecha, const QString& puntoSuelta) {
  // Read for every pigeon the desk baskets: on the kept statements.
  QStringList r;
  // Positions bind from 0: the date first, then the trimmed point.
  SentenciaRepetida q(db, QStringLiteral("SELECT Numero FROM Concurso WHERE Fecha = ? AND PuntoSuelta = ? "
                                         "ORDER BY Numero"));
  q.ligar(0, fecha);
  q.ligar(1, puntoSuelta.trimmed());
  while (q.siguiente()) r << q.texto(0);
  return r;
}

std::int64_t NumeroCesta(const QSqlDatabase& db, const QString& fecha, const QString& puntoSuelta, const QString& sexo,
                         bool fueraConcurso) {
  const QString punto = puntoSuelta.trimmed();
  const QString base = QStringLiteral("FROM ConcursoCestaDesglose WHERE Fecha = ? AND PuntoSuelta = ?");
  // Looks for the lowest open basket of this sex and modality. A null Completo counts as open, and
  // basket 0 is never offered.
  const QVariant abierta = valor(db,
                                 QStringLiteral("SELECT MIN(NumeroCesta) ") + base +
                                     QStringLiteral(" AND Sexo = ? AND Modalidad = ? AND COALESCE(Completo, 0) = 0 "
                                                    "AND NumeroCesta <> 0"),
                                 {fecha, punto, sexo, fueraConcurso ? "FC" : "CO"});
  if (!abierta.isNull()) return abierta.toLongLong();
  const QVariant ultima =
      valor(db, QStringLiteral("SELECT MAX(NumeroCesta) ") + base + QStringLiteral(" AND Sexo = ?"), {fecha, punto, sexo});
  // Every basket of this sex is full or of the other modality, so the next one is two above its
  // highest, keeping the sex's parity. Example: full male baskets 1 and 3 give 5.
  if (!ultima.isNull()) return ultima.toLongLong() + 2;
  const QVariant primera = valor(db, QStringLiteral("SELECT MIN(NumeroCesta) ") + base, {fecha, punto});
  // This sex has no basket yet, so the next one is one above the lowest basket of any sex.
  // Example: with only female basket 2, a male gets 3. An empty breakdown gives 1.
  if (!primera.isNull()) return primera.toLongLong() + 1;
  return 1;
}

void BorrarPaloma(const QSqlDatabase& db, const QString& fecha, const Anilla& paloma, const QString& puntoSuelta,
                  const QStringList& concursos) {
  const QString& anilla = paloma.numero;
  const int anio = paloma.anio;
  Transaccion t(db);
  // Read before any delete, so AnotarCambio can compare it with the races left at the end.
  const std::map<QString, bool> antes = ConcursosDePaloma(db, fecha, paloma);
  bool fuera = false;
  const QDate dia = QDate::fromString(fecha, Qt::ISODate);
  // Race numbers with no row for the pigeon are skipped. Removing any "FC" row marks the pigeon
  // out of contest for the recount below.
  for (const QString& n : concursos) {
    const QVariantList clave = InscripcionConcurso::clave(ClaveConcurso{dia, n}, paloma);
    const auto s = tablaInscripcionesConcurso().leer(db, clave);
    if (!s) continue;
    if (s->Modalidad.trimmed() == QLatin1String("FC")) fuera = true;
    tablaInscripcionesConcurso().borrar(db, clave);
  }
  const bool quedan = valor(db,
                            QStringLiteral("SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?"),
                            {fecha, anilla, anio})
                          .toLongLong() > 0;
  const QVariantList claveEntrada = InscripcionFecha::clave(dia, paloma);
  const auto entrada = tablaInscripcionesFecha().leer(db, claveEntrada);
  // The date entry goes only when no race row of the date is left for the pigeon. It was read
  // before the delete, so its basket number is still known afterwards.
  if (!quedan && entrada) tablaInscripcionesFecha().borrar(db, claveEntrada);
  const QVariant sexo = valor(db, QStringLiteral("SELECT Sexo FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?"),
                              paloma.valores());
  const std::int64_t cesta = entrada ? entrada->NumeroCesta : 0;
  // The recount runs after the deletes, so the pigeon stops counting once it flies no race of the
  // point. A basket number of 0, or an invalid sex value, skips the recount.
  if (entrada && cesta > 0 && sexo.isValid())
    ActualizarDatosCesta(db, fecha, palabraSexo(sexo), cesta, puntoSuelta, fuera);
  CambiosCuentas cambios;
  AnotarCambio(cambios, antes, ConcursosDePaloma(db, fecha, paloma));
  AplicarCambiosCuentas(db, fecha, cambios);
  t.confirmar();
}

std::optional<Mensaje> CambiarPalomaCesta(const QSqlDatabase& db, const CambioCesta& cambio, const QString& fecha,
                                          const QString& puntoSuelta, bool separarPorModalidad) {
  const QString& anilla = cambio.paloma.numero;
  const int anio = cambio.paloma.anio;
  const QString& sexo = cambio.sexo;
  const std::int64_t origen = cambio.origen, destino = cambio.destino;
  const QString& tipo = cambio.tipo;
  const auto aviso = [](const QString& texto) { return Mensaje{TipoMensaje::Informacion, QString(), texto}; };
  const QString punto = puntoSuelta.trimmed();
  const bool macho = esMacho(sexo);
  // The checks run in this order, and each refusal returns before anything is written: a basket
  // above 0, a destination of the same sex, the same modality when baskets are kept apart, then
  // room.
  if (destino <= 0) return aviso(QStringLiteral("El número de cesta debe ser un número entero mayor que 0."));
  const auto fil = leerFila<CestaDesglose>(db,
                                           QStringLiteral("SELECT NumeroCesta, Sexo, Modalidad FROM "
                                                          "ConcursoCestaDesglose WHERE Fecha = ? AND "
                                                          "PuntoSuelta = ? AND NumeroCesta = ?"),
                                           {fecha, punto, qlonglong(destino)}, columnasCesta());
  // A destination with no breakdown row passes this check and the next; the recount below then
  // inserts its row with this pigeon's sex and modality.
  if (fil && fil->Sexo.trimmed() != sexo)
    return aviso(QStringLiteral("La Cesta nº%1 es de %2: no puede recibir %3.")
                     .arg(destino)
                     .arg(macho ? QStringLiteral("hembras") : QStringLiteral("machos"))
                     .arg(macho ? QStringLiteral("un macho") : QStringLiteral("una hembra")));
  const QString modalidad = tipo.trimmed() == QLatin1String("FC") ? QStringLiteral("FC") : QStringLiteral("CO");
  if (separarPorModalidad && fil && fil->Modalidad.trimmed() != modalidad)
    return aviso(QStringLiteral("La Cesta nº%1 es de palomas %2: no puede recibir esta paloma.")
                     .arg(destino)
                     .arg(modalidad == QLatin1String("FC") ? QStringLiteral("en concurso")
                                                           : QStringLiteral("fuera de concurso")));
  const std::int64_t cuenta = NumeroPalomasSexoCesta(db, fecha, punto, sexo, destino);
  // Room is judged with the pigeon added. Example: with size 10, a basket holding 9 takes it and
  // one holding 10 refuses it.
  if (cuenta + 1 > PalomasPorCestaSexo(db, fecha, sexo, punto))
    return aviso(QStringLiteral("Si cambia la paloma a la Cesta nº%1, ésta superará el máximo de palomas por cesta")
                     .arg(destino));
  Transaccion t(db);
  const QSqlQuery q = ejecutar(db,
                               QStringLiteral("UPDATE PaloConc SET NumeroCesta = ? WHERE Fecha = ? AND Paloma = ? AND "
                                              "\"Año\" = ?"),
                               {qlonglong(destino), fecha, anilla, anio});
  // No entry row matched, so nothing was changed; the refusal returns before confirmar.
  if (q.numRowsAffected() < 1)
    return aviso(QStringLiteral("No se encuentra la entrada de la paloma %1 del año %2 en esta fecha.").arg(anilla).arg(anio));
  const bool fuera = modalidad == QLatin1String("FC");
  // Both baskets are recounted; an origin of 0 or less means the pigeon had no basket.
  if (origen > 0) ActualizarDatosCesta(db, fecha, sexo, origen, punto, fuera);
  ActualizarDatosCesta(db, fecha, sexo, destino, punto, fuera);
  t.confirmar();
  return std::nullopt;
}

ConfiguracionCestas CargarConfiguracionCestas(const QSqlDatabase& db, const QString& fecha,
                                              const QString& puntoSuelta) {
  ConfiguracionCestas r;
  const QString punto = puntoSuelta.trimmed();
  r.nombrePunto = valor(db, QStringLiteral("SELECT Nombre FROM PuntoSuelta WHERE Codigo = ?"), {punto}).toString();
  if (const auto c = configuracion(db, fecha, punto)) {
    r.configurada = true;
    r.machos = c->NPalomasCestaMacho;
    r.hembras = c->NPalomasCestaHembra;
    r.separar = c->SepararPorModalidad != 0;
  }
  // True when the date has any entry, from any point.
  r.hayPalomas = valor(db, QStringLiteral("SELECT EXISTS (SELECT 1 FROM PaloConc WHERE Fecha = ?)"), {fecha}).toBool();
  // One row per race of the point each entry of the date flies in, the
  // entry's rows together (its basket, ring and year are its key): whether
  // it flies from the point, and its modality in the point's club race of
  // the lowest number, from the same reading.
  SentenciaRepetida lista(db, kSqlListaCestas);
  lista.ligar(0, punto);
  lista.ligar(1, fecha);
  static const QString macho = QStringLiteral("Macho"), hembra = QStringLiteral("Hembra"), fc = QStringLiteral("FC");
  // Pigeons flying from the point, by basket and sex.
  std::map<std::pair<std::int64_t, bool>, std::int64_t> cuentas;
  // Remembers which r.cestas row a basket got and the sex it was first listed with, so its count
  // can be filled in once the whole date is read.
  struct Vista {
    std::int64_t cesta;
    bool esMacho;
    size_t fila;
  };
  std::vector<Vista> vistas;
  QSet<std::int64_t> cestasVistas;
  // The entry being read: its row, basket, sex, and the club race row
  // chosen so far (its number, and whether its modality is null or, with
  // the baskets apart, "FC").
  long long entrada = 0;
  bool leyendo = false, esMacho = false, enClub = false, modalidadNula = true, fueraConcurso = false;
  std::int64_t cesta = 0;
  int anio = 0;
  ValorClave numeroClub, numero;
  QString anilla;
  // Runs of one basket and sex are counted before they go into the map.
  std::pair<std::int64_t, bool> tramo{0, false};
  std::int64_t enTramo = 0;
  // Runs when an entry's rows end. Each entry counts once in its basket and sex, whatever its
  // races. It is listed only when it has a club race with a non-null modality, and only the first
  // listed entry of a basket creates that basket's row, with its own sex and type.
  const auto cerrarEntrada = [&] {
    if (!leyendo) return;
    const std::pair<std::int64_t, bool> clave{cesta, esMacho};
    // A run goes into the map only when the basket or sex changes. Example: entries male, male,
    // female in basket 3 add 2 to {3, male} here, and the female run waits for the next change or
    // the end.
    if (enTramo > 0 && clave != tramo) {
      cuentas[tramo] += enTramo;
      enTramo = 0;
    }
    tramo = clave;
    ++enTramo;
    if (!enClub || modalidadNula) return;
    const QString& sexo = esMacho ? macho : hembra;
    const QString tipo = fueraConcurso ? fc : QString();
    r.palomas.push_back({cesta, tipo, anilla, anio, sexo});
    if (cestasVistas.contains(cesta)) return;
    cestasVistas.insert(cesta);
    vistas.push_back({cesta, esMacho, r.cestas.size()});
    r.cestas.push_back({cesta, tipo, sexo, 0});
  };
  while (lista.siguiente()) {
    // Column 6 tells entries apart: a new value closes the previous entry and starts reading the
    // next one.
    const long long fila = lista.entero(6);
    if (!leyendo || fila != entrada) {
      cerrarEntrada();
      leyendo = true;
      entrada = fila;
      cesta = lista.entero(0);
      anilla = lista.texto(1);
      anio = int(lista.entero(2));
      esMacho = lista.entero(3) != 0;
      enClub = false;
    }
    // Rows of other races only keep the entry in the count.
    if (lista.entero(5) == 0) continue;
    // A club race row: the one of the lowest race number counts, as SQLite
    // orders the numbers.
    numero.leer(lista, 7);
    // A number that compares equal or higher keeps the row already chosen.
    if (enClub && compararClave(numero, numeroClub, true) >= 0) continue;
    enClub = true;
    numeroClub = numero;
    modalidadNula = lista.nulo(4);
    // Without separation, every listed pigeon and basket gets an empty type, whatever its
    // modality.
    fueraConcurso = r.separar && !modalidadNula && lista.texto(4).trimmed() == fc;
  }
  cerrarEntrada();
  // The last run is still open after the final entry.
  if (enTramo > 0) cuentas[tramo] += enTramo;
  // The counts are whole once the date is read.
  for (const Vista& v : vistas) {
    // A basket's count is the one for the sex it was first listed with; entries of the other sex
    // in that basket are not added.
    const auto n = cuentas.find({v.cesta, v.esMacho});
    r.cestas[v.fila].palomas = n == cuentas.end() ? 0 : n->second;
  }
  return r;
}

}  // namespace vindaro
