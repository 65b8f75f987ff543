/*
 * Maps the Paloma table to the Paloma struct and converts between a stored ring and year and the
 * card's separate type, digit and year boxes. One descriptor, built on first use, gives both the
 * full column set and the set matching a given database. The card made by fichaPalomas reads and
 * writes through that descriptor and leaves out the off-card columns. The card gets two hooks: one
 * checks the year and that the owner exists, the other checks that the owner may take pigeons. The
 * last three functions are single lookups for colour names, a pigeon's colour and a pigeon's key.
 */
#include "Palomas.h"

#include "app/comun/Constantes.h"
#include "app/datos/Registro.h"
#include "app/datos/TablaOpcional.h"
#include "app/reglas/Validaciones.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace vindaro {

namespace {

const QString kAnio = QStringLiteral("Año");

Mensaje avisoPaloma(const QString& texto) { return {TipoMensaje::Aviso, kTituloMensajes, texto}; }

// The owner codes as the card showed them and as they are now typed.
bool mismoDueno(const Paloma& a, const Paloma& b) {
  // Both codes are trimmed and compared ignoring case, so " abc" and "ABC" count as the same
  // owner; a change in spacing or case alone is not an owner change.
  return a.Club.trimmed().compare(b.Club.trimmed(), Qt::CaseInsensitive) == 0 &&
         a.Socio.trimmed().compare(b.Socio.trimmed(), Qt::CaseInsensitive) == 0;
}

}  // namespace

QString rellenarAnilla(const QString& digitos) { return rellenarCodigo(digitos, kDigitosAnilla); }

QString anillaDeCajas(const QString& tipo, const QString& digitos) {
  const QString d = rellenarAnilla(digitos);
  if (d.isEmpty()) return QString();
  // Only the last seven characters of the filled box are kept after the trimmed type, e.g. type "
  // ESP" with box "1234567" gives "ESP1234567".
  return tipo.trimmed() + d.right(kDigitosAnilla);
}

namespace {
const TablaOpcional<Paloma>& descriptoresPaloma() {
  using P = Paloma;
  // Built once on first call; the key is the ring with the year, and Chip, Censo and
  // idPasarelaPaloma form the optional group that para(db) includes only for a database that has
  // them.
  static const TablaOpcional<P> t(
      QStringLiteral("Paloma"), {QStringLiteral("NAnilla"), kAnio},
      {
          columna("NAnilla", &P::NAnilla),       columna("Año", &P::Anio),         columna("Club", &P::Club),
          columna("Socio", &P::Socio),           columna("Color", &P::Color),      columna("Sexo", &P::Sexo),
          columna("AVuelo", &P::AVuelo),         columna("Baja", &P::Baja),        columna("MotivoBaja", &P::MotivoBaja),
          columna("NAnillaP", &P::NAnillaP),     columna("AñoP", &P::AnioP),       columna("ColorP", &P::ColorP),
          columna("NAnillaM", &P::NAnillaM),     columna("AñoM", &P::AnioM),       columna("ColorM", &P::ColorM),
          columna("ConcursoFederativo", &P::ConcursoFederativo, TipoColumna::SiNo),
      },
      {columna("Chip", &P::Chip), columna("Censo", &P::Censo), columna("idPasarelaPaloma", &P::idPasarelaPaloma)});
  return t;
}
}  // namespace

const Tabla<Paloma>& tablaPalomas() { return descriptoresPaloma().completa(); }

const Tabla<Paloma>& tablaPalomas(const QSqlDatabase& db) { return descriptoresPaloma().para(db); }

// Passed with the descriptor to accesoDe in fichaPalomas.
const QStringList& columnasPalomaFueraDeFicha() {
  static const QStringList c = {QStringLiteral("ConcursoFederativo"), QStringLiteral("Censo"),
                                QStringLiteral("idPasarelaPaloma")};
  return c;
}

std::pair<QString, QString> cajasAnilla(const QString& anilla) {
  // Only a ten-character ring is split, e.g. "ESP1234567" gives {"ESP", "1234567"}; any other
  // length goes whole into the digit box with an empty type.
  if (anilla.size() == 10) return {anilla.left(3), anilla.right(kDigitosAnilla)};
  return {QString(), anilla};  // an older ring, shown as stored
}

std::array<QString, 3> cajasPadre(const QString& anilla, qint64 anio) {
  const QString a = anilla.trimmed();
  if (a.isEmpty() || a == QLatin1String("0")) return {kTipoAnillaPorDefecto, QString(), QString()};
  // The digits are the last seven of the ring after prefixing seven zeros, e.g. ring "ESP0012345"
  // with year 2020 gives {"ESP", "0012345", "2020"}.
  return {a.left(3), (QStringLiteral("0000000") + a).right(kDigitosAnilla), anioParaCaja(anio)};
}

QString anioParaCaja(qint64 anio) {
  // Right-justified with spaces to four characters and never cut, so 12345 stays "12345".
  return anio == 0 ? QString() : QString::number(anio).rightJustified(kAnchoAnioAnilla, u' ');
}

qint64 anioDeCaja(const QString& texto) {
  const QString t = texto.trimmed();
  // The trimmed text must be exactly four characters, each a digit; "2021" gives 2021, while "21",
  // "20x1" and "" all give 0.
  if (t.size() != kAnchoAnioAnilla) return 0;
  for (QChar c : t)
    if (!c.isDigit()) return 0;
  return t.toLongLong();
}

const ValoresFicha& valoresPalomas() {
  static const ValoresFicha valores = [] {
    ValoresFicha v;
    v.claves = {{"NAnilla", 0}, {"Año", 0}};
    v.textoVacia = "No existe ningún club.";
    v.preguntaBorrar = "¿Eliminar la paloma actual?";
    v.tipoGuardia = TipoFicha::Paloma;
    v.camposGuardia = {"NAnilla", "Año"};
    v.tipoPermiso = TipoFicha::Paloma;
    v.clavePermiso = 1;  // the year
    v.textoCodigoVacio = "El número de la paloma no puede ser un valor nulo.";
    v.textoDuplicado = "No se permiten palomas con el mismo código.";
    v.detallesDuplicado = {{"    Codigo : ", "NAnilla"}};
    return v;
  }();
  return valores;
}

FichaRegistro<Paloma> fichaPalomas(const QSqlDatabase& db, const QString& clubInstalacion) {
  GanchosFicha<Paloma> ganchos;
  // The year first; then the owner must exist, member and club.
  ganchos.comprobarAntes = [db](const Paloma& p, const EstadoFicha& e) -> std::optional<RechazoFicha> {
    // A stored pigeon keeps its key: only a typed year is checked.
    if (e.nuevo || e.posicion.isEmpty())
      if (p.Anio < 1000 || p.Anio > 9999) return RechazoFicha(Mensaje{TipoMensaje::Simple, QString(), kAnioCuatroDigitos});
    // The owner is looked up before the club, so a missing member is reported ahead of a missing
    // club; each refusal shows the lookup's own text as a warning under the shared title.
    const auto socio = ValidarSocio(db, {p.Club, p.Socio});
    if (!socio.valido) return RechazoFicha(avisoPaloma(socio.mensaje));
    const auto hallado = ValidarClub(db, p.Club);
    if (!hallado.valido) return RechazoFicha(avisoPaloma(hallado.mensaje));
    return std::nullopt;
  };
  // Whether pigeons may be added to the owner: asked of a new pigeon and
  // of an owner change only, so that a pigeon of a member withdrawn since
  // can still be changed (withdrawn itself).
  ganchos.comprobar = [db](const Paloma& p, const EstadoFichaDe<Paloma>& e) -> std::optional<RechazoFicha> {
    // e.mostrado is the pigeon as the card loaded it, so only a stored pigeon whose trimmed,
    // case-folded club and member are unchanged skips this check.
    if (!e.nuevo && !e.posicion.isEmpty() && mismoDueno(p, e.mostrado)) return std::nullopt;
    const Comprobacion c = ValidarSocioPaloma(db, {p.Club, p.Socio});
    if (!c.valido) return RechazoFicha(avisoPaloma(c.mensaje));
    return std::nullopt;
  };
  // The off-card columns handed to accesoDe are what keep a save from the card off
  // ConcursoFederativo, Censo and idPasarelaPaloma.
  return FichaRegistro<Paloma>(db, valoresPalomas(), accesoDe(tablaPalomas(db), columnasPalomaFueraDeFicha()),
                               clubInstalacion,
                               std::move(ganchos));
}

QStringList nombresColores(const QSqlDatabase& db) {
  // Each colour is trimmed; blanks and repeats are dropped, the repeat test being exact and
  // case-sensitive, so rows "Azul ", "Azul" and "" give one "Azul".
  QStringList r;
  for (const Fila& f : filas(db, QStringLiteral("SELECT Color FROM Color")))
    if (const QString c = textoGuardado(f, QStringLiteral("Color")).trimmed(); !c.isEmpty() && !r.contains(c)) r << c;
  // QCollator sorts by Spanish rules rather than by character code.
  QCollator orden(QLocale(QLocale::Spanish, QLocale::Spain));
  std::sort(r.begin(), r.end(), orden);
  return r;
}

std::optional<QString> colorDePaloma(const QSqlDatabase& db, const Anilla& paloma) {
  const Fila f = fila(db, QStringLiteral("SELECT Color FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?"),
                      {paloma.numero.trimmed(), paloma.anio});
  // Only a missing row gives nothing; a found row always yields a string for its Color.
  if (f.isEmpty()) return std::nullopt;
  return textoGuardado(f, QStringLiteral("Color"));
}

std::optional<QVariantList> buscarPalomaPorAnilla(const QSqlDatabase& db, const Anilla& paloma) {
  const Tabla<Paloma>& t = tablaPalomas(db);
  const auto p = t.leer(db, {paloma.numero.trimmed(), paloma.anio});
  if (!p) return std::nullopt;
  // The key returned is built by claveDe from the row read, not from the typed number and year.
  return t.claveDe(*p);
}

}  // namespace vindaro
