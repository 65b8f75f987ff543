#include "Campeonatos.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/datos/Registro.h"
#include "app/reglas/Validaciones.h"

#include <QRegularExpression>
#include <algorithm>

namespace vindaro::registros {

namespace {

const QString kTabla = QStringLiteral("Campeonato");
const QString kTablaTConcurso = QStringLiteral("CampeonatoTConcurso");
const QString kNoNumericos = QStringLiteral("Los Números de Palomas deben ser numéricos.");
const QString kFueraDeRango = QStringLiteral("Los Números de Palomas deben ser números enteros de 0 a 99.");

Mensaje mensaje(TipoMensaje tipo, const QString& texto) { return {tipo, kTituloMensajes, texto}; }

}  // namespace

ColumnasCampeonato columnasCampeonato(const QSqlDatabase& db) {
  return {ExisteCampo(db, kTabla, QStringLiteral("Zona")), ExisteCampo(db, kTabla, QStringLiteral("Nacional"))};
}

const Tabla<TipoCampeonato>& tablaCampeonatos(const ColumnasCampeonato& columnas) {
  using C = TipoCampeonato;
  static const auto descriptor = [](bool zona, bool nacional) {
    std::vector<ColumnaTabla<C>> c = {
        columna("Codigo", &C::Codigo),
        columna("Campeonato", &C::Campeonato),
        columna("NPalomas", &C::NPalomas),
        columna("NPalomasPuntuanIsla", &C::NPalomasPuntuanIsla),
        columna("NPalomasNoIsla", &C::NPalomasNoIsla),
        columna("NPalomasPuntuanNoIsla", &C::NPalomasPuntuanNoIsla),
        columna("Observacion", &C::Observacion),
        columna("Federativo", &C::Federativo),
    };
    if (zona) c.push_back(columna("Zona", &C::Zona));
    if (nacional) c.push_back(columna("Nacional", &C::Nacional));
    return Tabla<C>(kTabla, {QStringLiteral("Codigo")}, std::move(c));
  };
  static const Tabla<C> tablas[4] = {descriptor(false, false), descriptor(false, true), descriptor(true, false),
                                     descriptor(true, true)};
  return tablas[(columnas.Zona ? 2 : 0) + (columnas.Nacional ? 1 : 0)];
}

std::optional<int> leerLimite(const QString& texto) {
  static const QRegularExpression dosCifras(QStringLiteral("^\\d{0,2}$"));
  const QString t = texto.trimmed();
  if (!dosCifras.match(t).hasMatch()) return std::nullopt;
  return t.isEmpty() ? 0 : t.toInt();
}

const ValoresFicha& valoresCampeonatos() {
  static const ValoresFicha valores = [] {
    ValoresFicha v;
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
  return FichaRegistro<TipoCampeonato>(db, valoresCampeonatos(), accesoDe(tablaCampeonatos(columnasCampeonato(db))),
                                       clubInstalacion, std::move(ganchos));
}

std::vector<LimitesTConcurso> CargarCampeonatoTConcurso(const QSqlDatabase& db, const QString& codigo) {
  std::vector<LimitesTConcurso> r;
  if (!ExisteCampo(db, kTablaTConcurso, QStringLiteral("CodigoCampeonato"))) return r;
  for (const Fila& f : filas(db,
                             QStringLiteral("SELECT * FROM CampeonatoTConcurso WHERE CodigoCampeonato = ? "
                                            "ORDER BY TConcurso, rowid"),
                             {codigo.trimmed()})) {
    LimitesTConcurso l;
    l.CodigoCampeonato = f.value(QStringLiteral("CodigoCampeonato")).toString();
    l.TConcurso = f.value(QStringLiteral("TConcurso")).toString();
    l.NPalomas = f.value(QStringLiteral("NPalomas")).toInt();
    l.NPalomasPuntuanIsla = f.value(QStringLiteral("NPalomasPuntuanIsla")).toInt();
    l.NPalomasNoIsla = f.value(QStringLiteral("NPalomasNoIsla")).toInt();
    l.NPalomasPuntuanNoIsla = f.value(QStringLiteral("NPalomasPuntuanNoIsla")).toInt();
    r.push_back(l);
  }
  // Shortest races first; a type of another spelling after the four.
  auto orden = [](const LimitesTConcurso& l) {
    const auto i = kTiposConcurso.indexOf(l.TConcurso.trimmed().toUpper());
    return i < 0 ? kTiposConcurso.size() : i;
  };
  std::stable_sort(r.begin(), r.end(), [&](const auto& a, const auto& b) { return orden(a) < orden(b); });
  return r;
}

ValidacionTConcurso ValidarDatosTConcurso(const LineaTConcurso& linea) {
  ValidacionTConcurso v;
  if (linea.TConcurso.trimmed().isEmpty()) return v;
  int valores[4] = {};
  for (int i = 0; i < 4; ++i) {
    const QString t = linea.limites[i].trimmed();
    if (t.isEmpty() || !leerNumero(t)) {
      v.mensaje = mensaje(TipoMensaje::Critico, kNoNumericos);
      return v;
    }
    const auto n = leerLimite(t);
    if (!n) {
      v.mensaje = mensaje(TipoMensaje::Critico, kFueraDeRango);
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
  if (!ExisteCampo(db, kTablaTConcurso, QStringLiteral("CodigoCampeonato")))
    return mensaje(TipoMensaje::Critico,
                   QStringLiteral("No se pueden guardar los límites por tipo de concurso: la base de datos no tiene "
                                  "la tabla CampeonatoTConcurso."));
  // The line goes under the code the championship is stored with.
  const QString c = rellenarCodigo(codigo, valoresCampeonatos().claves.front().ancho);
  if (c.isEmpty())
    return mensaje(TipoMensaje::Aviso, valoresCampeonatos().textoCodigoVacio);
  const Comprobacion permiso = ComprobarPermisoFederacion(TipoFicha::Campeonato, c, federativo, clubInstalacion);
  if (!permiso.valido) return mensaje(TipoMensaje::Informacion, permiso.mensaje);

  const QVariantList valores = {limites.NPalomas, limites.NPalomasPuntuanIsla, limites.NPalomasNoIsla,
                                limites.NPalomasPuntuanNoIsla, c, limites.TConcurso};
  Transaccion t(db);
  // One row per championship and race type: the pair is looked up first.
  const bool existe = !RecordsetVacio(
      db, QStringLiteral("SELECT 1 FROM CampeonatoTConcurso WHERE CodigoCampeonato = ? AND TConcurso = ?"),
      {c, limites.TConcurso});
  if (existe)
    ejecutar(db,
             QStringLiteral("UPDATE CampeonatoTConcurso SET NPalomas = ?, NPalomasPuntuanIsla = ?, NPalomasNoIsla = ?, "
                            "NPalomasPuntuanNoIsla = ? WHERE CodigoCampeonato = ? AND TConcurso = ?"),
             valores);
  else
    ejecutar(db,
             QStringLiteral("INSERT INTO CampeonatoTConcurso (NPalomas, NPalomasPuntuanIsla, NPalomasNoIsla, "
                            "NPalomasPuntuanNoIsla, CodigoCampeonato, TConcurso) VALUES (?, ?, ?, ?, ?, ?)"),
             valores);
  t.confirmar();
  return std::nullopt;
}

}  // namespace vindaro::registros
