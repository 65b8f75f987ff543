/*
 * Handles the championship register. It builds the table descriptor, whose optional columns Zona,
 * Nacional, Orden and Social are used only when the database has them, along with the form's fixed
 * values and hooks. It also keeps per-race-type limit lines in CampeonatoTConcurso. Those lines
 * are loaded in race-type order and validated from the typed text, and the save path checks the
 * table, the padded code and federation rights before writing inside a transaction. The result of
 * each check reaches the form as a Mensaje.
 */
#include "Campeonatos.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/datos/Registro.h"
#include "app/datos/TablaOpcional.h"
#include "app/reglas/Validaciones.h"

#include <QRegularExpression>
#include <algorithm>

namespace vindaro::registros {

namespace {

const QString kTabla = QStringLiteral("Campeonato");
const QString kTablaTConcurso = QStringLiteral("CampeonatoTConcurso");
const QString kNoNumericos = QStringLiteral("Los Números de Palomas deben ser numéricos.");
const QString kFueraDeRango = QStringLiteral("Los Números de Palomas deben ser números enteros de 0 a 99.");

Mensaje mensajeCampeonato(TipoMensaje tipo, const QString& texto) { return {tipo, kTituloMensajes, texto}; }

}  // namespace

namespace {
// Built once. Its first list holds the columns every database has, and its second the optional
// ones that con selects by name.
const TablaOpcional<TipoCampeonato>& descriptoresCampeonato() {
  using C = TipoCampeonato;
  static const TablaOpcional<C> t(kTabla, {QStringLiteral("Codigo")},
                                  {
                                      columna("Codigo", &C::Codigo),
                                      columna("Campeonato", &C::Campeonato),
                                      columna("NPalomas", &C::NPalomas),
                                      columna("NPalomasPuntuanIsla", &C::NPalomasPuntuanIsla),
                                      columna("NPalomasNoIsla", &C::NPalomasNoIsla),
                                      columna("NPalomasPuntuanNoIsla", &C::NPalomasPuntuanNoIsla),
                                      columna("Observacion", &C::Observacion),
                                      columna("Federativo", &C::Federativo),
                                  },
                                  {columna("Zona", &C::Zona), columna("Nacional", &C::Nacional),
                                   columna("Orden", &C::Orden), columna("Social", &C::Social, TipoColumna::SiNo)});
  return t;
}
}  // namespace

// Checks the schema on every call, so a form opened after the schema changes sees the new columns.
ColumnasCampeonato columnasCampeonato(const QSqlDatabase& db) {
  return {ExisteCampo(db, kTabla, QStringLiteral("Zona")), ExisteCampo(db, kTabla, QStringLiteral("Nacional")),
          ExisteCampo(db, kTabla, QStringLiteral("Orden")), ExisteCampo(db, kTabla, QStringLiteral("Social"))};
}

const Tabla<TipoCampeonato>& tablaCampeonatos(const ColumnasCampeonato& columnas) {
  QStringList presentes;
  if (columnas.Zona) presentes << QStringLiteral("Zona");
  if (columnas.Nacional) presentes << QStringLiteral("Nacional");
  if (columnas.Orden) presentes << QStringLiteral("Orden");
  if (columnas.Social) presentes << QStringLiteral("Social");
  return descriptoresCampeonato().con(presentes);
}

const QStringList& columnasCampeonatoFueraDeFicha() {
  static const QStringList c = {QStringLiteral("Orden"), QStringLiteral("Social")};
  return c;
}

// One row per pair of championship code and race type, the pair being the key that guardar
// rewrites or adds.
const Tabla<LimitesTConcurso>& tablaCampeonatoTConcurso() {
  using L = LimitesTConcurso;
  static const Tabla<L> t(kTablaTConcurso, {QStringLiteral("CodigoCampeonato"), QStringLiteral("TConcurso")},
                          {columna("CodigoCampeonato", &L::CodigoCampeonato), columna("TConcurso", &L::TConcurso),
                           columna("NPalomas", &L::NPalomas), columna("NPalomasPuntuanIsla", &L::NPalomasPuntuanIsla),
                           columna("NPalomasNoIsla", &L::NPalomasNoIsla),
                           columna("NPalomasPuntuanNoIsla", &L::NPalomasPuntuanNoIsla)});
  return t;
}

// Accepts zero to two digits after trimming: "" gives 0, "7" gives 7 and "99" gives 99, while
// "100", "-1" or "2.5" give no value.
std::optional<int> leerLimite(const QString& texto) {
  static const QRegularExpression dosCifras(QStringLiteral("^\\d{0,2}$"));
  const QString t = texto.trimmed();
  if (!dosCifras.match(t).hasMatch()) return std::nullopt;
  return t.isEmpty() ? 0 : t.toInt();
}

const ValoresFicha& valoresCampeonatos() {
  static const ValoresFicha valores = [] {
    ValoresFicha v;
    // Width 2 of the code key, which GuardarTconcurso also uses to pad codes.
    v.claves = {{"Codigo", 2}};
    v.textoVacia = "No existe ningún campeonato.";
    v.preguntaBorrar = "¿Eliminar el campeonato actual?";
    v.tipoGuardia = TipoFicha::Campeonato;
    v.camposGuardia = {"Codigo"};
    v.tipoPermiso = TipoFicha::Campeonato;
    v.banderaFederativa = true;
    v.textoCodigoVacio = "El código del campeonato no puede ser un valor nulo.";
    v.textoDuplicado = "No se permiten campeonatos con el mismo código.";
    v.detallesDuplicado = {{"    Codigo  : ", "Codigo"}, {"    Nombre : ", "Campeonato"}};
    return v;
  }();
  return valores;
}

FichaRegistro<TipoCampeonato> fichaCampeonatos(const QSqlDatabase& db, const QString& clubInstalacion) {
  GanchosFicha<TipoCampeonato> ganchos;
  // The rights check counts the championship's federative tick.
  ganchos.bandera = [](const TipoCampeonato& c) { return c.Federativo; };
  // The optional columns are read from the database each time a form is built.
  return FichaRegistro<TipoCampeonato>(db, valoresCampeonatos(), accesoDe(tablaCampeonatos(columnasCampeonato(db)), columnasCampeonatoFueraDeFicha()),
                                       clubInstalacion, std::move(ganchos));
}

std::vector<LimitesTConcurso> CargarCampeonatoTConcurso(const QSqlDatabase& db, const QString& codigo) {
  std::vector<LimitesTConcurso> r;
  // A database without the limits table gives an empty list.
  if (!ExisteCampo(db, kTablaTConcurso, QStringLiteral("CodigoCampeonato"))) return r;
  r = tablaCampeonatoTConcurso().leerDonde(db, QStringLiteral("CodigoCampeonato = ?"), {codigo.trimmed()},
                                           QStringLiteral("TConcurso, rowid"));
  // Shortest races first; a type of another spelling after the four.
  auto orden = [](const LimitesTConcurso& l) {
    const auto i = kTiposConcurso.indexOf(l.TConcurso.trimmed().toUpper());
    return i < 0 ? kTiposConcurso.size() : i;
  };
  // The stable sort keeps the TConcurso and rowid order within each position. Matching trims and
  // upper-cases the type, and unknown types come after the four known ones.
  std::stable_sort(r.begin(), r.end(), [&](const auto& a, const auto& b) { return orden(a) < orden(b); });
  return r;
}

ValidacionTConcurso ValidarDatosTConcurso(const LineaTConcurso& linea) {
  ValidacionTConcurso v;
  // A line with no race type is neither valid nor reported, so it is ignored.
  if (linea.TConcurso.trimmed().isEmpty()) return v;
  int valores[4] = {};
  for (int i = 0; i < 4; ++i) {
    const QString t = linea.limites[i].trimmed();
    // Blank or non-numeric limits fail here. This means leerLimite's empty-to-0 case is never
    // reached, and a numeric value outside 0 to 99, such as "120", fails at the next check. The
    // first bad limit ends the check.
    if (t.isEmpty() || !leerNumero(t)) {
      v.mensaje = mensajeCampeonato(TipoMensaje::Critico, kNoNumericos);
      return v;
    }
    const auto n = leerLimite(t);
    if (!n) {
      v.mensaje = mensajeCampeonato(TipoMensaje::Critico, kFueraDeRango);
      return v;
    }
    valores[i] = *n;
  }
  v.valida = true;
  v.limites.TConcurso = linea.TConcurso.trimmed();
  v.limites.NPalomas = valores[0];
  v.limites.NPalomasPuntuanIsla = valores[1];
  v.limites.NPalomasNoIsla = valores[2];
  v.limites.NPalomasPuntuanNoIsla = valores[3];
  return v;
}

std::optional<Mensaje> GuardarTconcurso(const QSqlDatabase& db, const QString& clubInstalacion, const QString& codigo,
                                        bool federativo, const LimitesTConcurso& limites) {
  // Checks run in order: the table exists, the padded code is not empty, then federation rights.
  // Each failure returns its message and writes nothing.
  if (!ExisteCampo(db, kTablaTConcurso, QStringLiteral("CodigoCampeonato")))
    return mensajeCampeonato(TipoMensaje::Critico,
                   QStringLiteral("No se pueden guardar los límites por tipo de concurso: la base de datos no tiene "
                                  "la tabla CampeonatoTConcurso."));
  // The line goes under the code the championship is stored with.
  const QString c = rellenarCodigo(codigo, valoresCampeonatos().claves.front().ancho);
  if (c.isEmpty())
    return mensajeCampeonato(TipoMensaje::Aviso, valoresCampeonatos().textoCodigoVacio);
  const Comprobacion permiso = ComprobarPermisoFederacion(TipoFicha::Campeonato, c, federativo, clubInstalacion);
  if (!permiso.valido) return mensajeCampeonato(TipoMensaje::Informacion, permiso.mensaje);

  LimitesTConcurso l = limites;
  l.CodigoCampeonato = c;
  // One row per championship and race type: the pair's row is rewritten,
  // or added when there is none.
  Transaccion t(db);
  tablaCampeonatoTConcurso().guardar(db, l);
  t.confirmar();
  return std::nullopt;
}

}  // namespace vindaro::registros
