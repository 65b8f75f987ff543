// The record card's commands on fixture data, without a window: steps,
// kept position, new, accept with its refusals, delete with its guards,
// and the values of the seven cards.

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/reglas/Ficha.h"
#include "app/datos/Registro.h"
#include "fixtures/Fixtures.h"
#include "registers/Clubes.h"
#include "registers/Campeonatos.h"
#include "registers/Colores.h"
#include "registers/Concursos.h"
#include "registers/Palomas.h"
#include "registers/PuntosSuelta.h"
#include "registers/Socios.h"

#include <gtest/gtest.h>
#include <QtCore/qnamespace.h>

using namespace vindaro;

namespace {

const QString kClubInstalacion = QStringLiteral("00101");

// The small race day (clubs 00101 and 00202 with members) and two more
// clubs without members: keys 00050 < 00101 < 00202 < 00300.
class FichaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::cargarDiaPequeno(base.db);
    alta("00050", "C.C. PRIMERO");
    alta("00300", "C.C. ULTIMO");
  }

  void alta(const QString& codigo, const QString& nombre) {
    GuardarRegistro(base.db, "Club", {{"Codigo", codigo}, {"Nombre", nombre}}, {"Codigo"});
  }
  FichaRegistro<registros::Club> clubes(const QString& instalacion = kFederacion(), GanchosFicha<registros::Club> ganchos = {}) {
    return FichaRegistro<registros::Club>(base.db, registros::valoresClubes(), accesoDe(registros::tablaClubes()), instalacion,
                               std::move(ganchos));
  }
  static QString kFederacion() { return kClubFederacion; }
  Fila club(const QString& codigo) { return fila(base.db, "SELECT * FROM Club WHERE Codigo = ?", {codigo}); }

  fixtures::BaseTemporal base;
};

QString codigoDe(const ResultadoFicha<registros::Club>& r) {
  return r.cajas == SalidaFicha::Cajas::Registro ? r.registro.Codigo : QStringLiteral("<vacía>");
}

QStringList textos(const SalidaFicha& r) {
  QStringList t;
  for (const auto& m : r.mensajes) t << m.texto;
  return t;
}

// A club as the card's boxes hold it with only a code and a name typed.
registros::Club clubTecleado(const QString& codigo, const QString& nombre = {}) {
  registros::Club c;
  c.Codigo = codigo;
  c.Nombre = nombre;
  return c;
}

}  // namespace

// First, previous, next and last from a record shown; the ends hold.
TEST_F(FichaTest, PasosEnOrdenDeClaveSeDetienenEnLosExtremos) {
  struct Caso {
    const char* desde;
    ResultadoFicha<registros::Club> (FichaRegistro<registros::Club>::*orden)();
    const char* esperado;
  };
  const Caso casos[] = {
      {"00202", &FichaRegistro<registros::Club>::primero, "00050"},   {"00101", &FichaRegistro<registros::Club>::ultimo, "00300"},
      {"00202", &FichaRegistro<registros::Club>::anterior, "00101"},  {"00101", &FichaRegistro<registros::Club>::siguiente, "00202"},
      {"00050", &FichaRegistro<registros::Club>::anterior, "00050"},  {"00300", &FichaRegistro<registros::Club>::siguiente, "00300"},
  };
  for (const auto& c : casos) {
    FichaRegistro<registros::Club> f = clubes();
    f.abrir();
    ASSERT_EQ(codigoDe(f.buscado({c.desde})), c.desde);
    const ResultadoFicha<registros::Club> r = (f.*c.orden)();
    EXPECT_EQ(codigoDe(r), c.esperado) << c.desde;
    EXPECT_EQ(f.estado().posicion, QVariantList{c.esperado}) << c.desde;
    EXPECT_EQ(f.estado().modo, ModoFicha::Navegacion);
    EXPECT_TRUE(r.mensajes.empty());
  }
}

// An empty table gives an empty card on every step, and the quick search
// only says so.
TEST(FichaVacia, PasosDanFichaVaciaYLaBusquedaSoloAvisa) {
  fixtures::BaseTemporal base;
  FichaRegistro<registros::Club> f = registros::fichaClubes(base.db, kClubFederacion);
  EXPECT_EQ(f.abrir().cajas, SalidaFicha::Cajas::Vacias);
  for (auto orden : {&FichaRegistro<registros::Club>::primero, &FichaRegistro<registros::Club>::anterior, &FichaRegistro<registros::Club>::siguiente,
                     &FichaRegistro<registros::Club>::ultimo, &FichaRegistro<registros::Club>::cancelar})
    EXPECT_EQ((f.*orden)().cajas, SalidaFicha::Cajas::Vacias);
  const auto m = f.antesDeBuscar();
  ASSERT_TRUE(m.has_value());
  EXPECT_EQ(m->texto, "No existe ningún club.");
  EXPECT_EQ(m->tipo, TipoMensaje::Informacion);
  // Nothing to delete on an empty card: no question.
  EXPECT_FALSE(f.pedirEliminar().pregunta.has_value());
}

// The kept record deleted under the card: previous lands on the greatest
// key below it, else the first; next on the least key above it, else the
// last; Cancel on the greatest key not above it, else the first.
TEST_F(FichaTest, RegistroDesaparecidoLlevaAlMayorNoSuperiorOAlPrimero) {
  struct Caso {
    const char* mostrado;
    ResultadoFicha<registros::Club> (FichaRegistro<registros::Club>::*orden)();
    const char* esperado;
  };
  const Caso casos[] = {
      {"00300", &FichaRegistro<registros::Club>::anterior, "00202"}, {"00300", &FichaRegistro<registros::Club>::cancelar, "00202"},
      {"00300", &FichaRegistro<registros::Club>::siguiente, "00202"}, {"00050", &FichaRegistro<registros::Club>::anterior, "00101"},
      {"00050", &FichaRegistro<registros::Club>::cancelar, "00101"}, {"00050", &FichaRegistro<registros::Club>::siguiente, "00101"},
      {"00101", &FichaRegistro<registros::Club>::siguiente, "00202"},
  };
  for (const auto& c : casos) {
    Transaccion t(base.db);  // undone after each case
    FichaRegistro<registros::Club> f = clubes();
    f.abrir();
    ASSERT_EQ(codigoDe(f.buscado({c.mostrado})), c.mostrado);
    ejecutar(base.db, "DELETE FROM Socio WHERE Club = ?", {c.mostrado});
    ejecutar(base.db, "DELETE FROM Club WHERE Codigo = ?", {c.mostrado});
    EXPECT_EQ(codigoDe((f.*c.orden)()), c.esperado) << c.mostrado;
  }
}

// A quick-search answer naming no record leaves the card as it was.
TEST_F(FichaTest, BusquedaSinRegistroDejaLaFicha) {
  FichaRegistro<registros::Club> f = clubes();
  f.abrir();
  f.buscado({"00202"});
  const ResultadoFicha<registros::Club> r = f.buscado({"99999"});
  EXPECT_EQ(r.cajas, SalidaFicha::Cajas::Igual);
  EXPECT_EQ(f.estado().posicion, QVariantList{"00202"});
}

// New and Accept store the padded code and the empty-field defaults, and
// show the record as stored, in browse mode.
TEST_F(FichaTest, NuevoYAceptarGuardanConValoresPorDefecto) {
  FichaRegistro<registros::Club> f = clubes();
  f.abrir();
  const ResultadoFicha<registros::Club> n = f.nuevo();
  EXPECT_EQ(n.cajas, SalidaFicha::Cajas::Vacias);
  EXPECT_TRUE(f.estado().clavesEditables());
  const ResultadoFicha<registros::Club> r = f.aceptar(clubTecleado(" 7", "C.C. 'EL 50%_'"));
  EXPECT_TRUE(r.mensajes.empty()) << textos(r).join('|').toStdString();
  EXPECT_TRUE(r.guardado);
  EXPECT_EQ(codigoDe(r), "00007");
  const Fila g = club("00007");
  EXPECT_EQ(g.value("Nombre").toString(), "C.C. 'EL 50%_'");
  EXPECT_EQ(g.value("FFundacion").toString(), "1900-01-01");
  EXPECT_EQ(g.value("Zona").toString(), " ");
  EXPECT_EQ(g.value("Presidente").toString(), " ");
  EXPECT_EQ(r.registro.Presidente, "");  // shown as read: the stored blank is empty
  EXPECT_EQ(f.estado().modo, ModoFicha::Navegacion);
  EXPECT_FALSE(f.estado().nuevo);
  EXPECT_FALSE(f.estado().clavesEditables());
  EXPECT_EQ(f.estado().posicion, QVariantList{"00007"});
  EXPECT_TRUE(club("7").isEmpty());
}

// Saving a record shown over itself is no duplicate; only the record's
// columns are written (others, such as the club's web id, are kept), and
// a stored key is never rewritten.
TEST_F(FichaTest, AceptarElRegistroMostradoSoloEscribeSusCampos) {
  ejecutar(base.db, "UPDATE Club SET idPasarelaClub = 55 WHERE Codigo = '00101'");
  ejecutar(base.db, "INSERT INTO Club (Codigo, Nombre) VALUES ('12', 'ANTIGUO')");
  FichaRegistro<registros::Club> f = clubes();
  f.abrir();
  for (const QString codigo : {"00101", "12"}) {
    registros::Club c = f.buscado({codigo}).registro;
    f.editar();
    // The key box holds what it showed; a typed change of it is ignored.
    c.Codigo = "x";
    c.Nombre = "NUEVO NOMBRE";
    const ResultadoFicha<registros::Club> r = f.aceptar(c);
    EXPECT_TRUE(r.mensajes.empty()) << textos(r).join('|').toStdString();
    EXPECT_EQ(codigoDe(r), codigo);
    EXPECT_EQ(club(codigo).value("Nombre").toString(), "NUEVO NOMBRE");
  }
  EXPECT_EQ(club("00101").value("idPasarelaClub").toInt(), 55);
  EXPECT_EQ(club("00101").value("Zona").toString(), "NORTE");
  EXPECT_TRUE(club("00012").isEmpty());
}

// Refused Accepts: each leaves the edit open with what was typed, and a
// new record's key boxes writable, the rights refusal too.
TEST_F(FichaTest, AceptarRechazadoDejaLaEdicionAbierta) {
  const QString debe = QStringLiteral("Debe introducir todos los datos correctamente.");
  struct Caso {
    const char* nombre;
    QString instalacion;
    const char* codigo;
    bool falla;  // the write fails
    QString mensaje;
    TipoMensaje tipo;
    bool sigueEditando;
  };
  const Caso casos[] = {
      {"duplicado", kClubFederacion, "101", false,
       "No se permiten clubes con el mismo código.\n\n    Codigo : 00101\n    Club     : C.C. ALTAMAR",
       TipoMensaje::Critico, true},
      {"vacío en la federación", kClubFederacion, "  ", false, "El código del club no puede ser un valor nulo.",
       TipoMensaje::Aviso, true},
      {"vacío en un club", kClubInstalacion, "", false, debe, TipoMensaje::Informacion, true},
      {"letras en un club", kClubInstalacion, "AB", false, debe, TipoMensaje::Informacion, true},
      {"escritura fallida", kClubFederacion, "00400", true, "No se ha podido guardar el registro.\nfallo de disco",
       TipoMensaje::Critico, true},
      {"club de la federación en un club", kClubInstalacion, "38000", false,
       "Solo la Federación puede realizar cambios en el Club.", TipoMensaje::Informacion, true},
  };
  for (const auto& c : casos) {
    GanchosFicha<registros::Club> g;
    if (c.falla) g.guardar = [](const QSqlDatabase&, const registros::Club&, const EstadoFicha&) { throw ErrorBD("fallo de disco"); };
    FichaRegistro<registros::Club> f = clubes(c.instalacion, g);
    f.abrir();
    f.buscado({"00202"});
    f.nuevo();
    const ResultadoFicha<registros::Club> r = f.aceptar(clubTecleado(c.codigo, "TECLEADO"));
    ASSERT_EQ(r.mensajes.size(), 1u) << c.nombre;
    EXPECT_EQ(r.mensajes[0].texto, c.mensaje) << c.nombre;
    EXPECT_EQ(r.mensajes[0].tipo, c.tipo) << c.nombre;
    EXPECT_FALSE(r.guardado) << c.nombre;
    if (c.sigueEditando) {
      EXPECT_EQ(r.cajas, SalidaFicha::Cajas::Igual) << c.nombre;  // the boxes keep what was typed
      EXPECT_EQ(f.estado().modo, ModoFicha::Edicion) << c.nombre;
      EXPECT_TRUE(f.estado().clavesEditables()) << c.nombre;
    } else {
      EXPECT_EQ(codigoDe(r), "00202") << c.nombre;  // as Cancel: the record shown before New
      EXPECT_EQ(f.estado().modo, ModoFicha::Navegacion) << c.nombre;
      EXPECT_FALSE(f.estado().nuevo) << c.nombre;
    }
    EXPECT_TRUE(fila(base.db, "SELECT * FROM Club WHERE Nombre = 'TECLEADO'").isEmpty()) << c.nombre;
  }
}

// The padded code meets the federation range: "7" for a release point is
// "007", which a club may not store.
TEST_F(FichaTest, CodigoRellenadoAntesDeLosDerechos) {
  FichaRegistro<registros::PuntoSuelta> f = registros::fichaPuntosSuelta(base.db, kClubInstalacion);
  f.abrir();
  f.nuevo();
  registros::PuntoSuelta p;
  p.Codigo = "7";
  p.Nombre = "X";
  const SalidaFicha r = f.aceptar(p);
  ASSERT_EQ(textos(r), QStringList{
      "Este Punto de Suelta está clasificado como federativo, y solo la federación puede modificarlo.\n"
      "Un club puede usar los códigos del 500 en adelante."});
  EXPECT_TRUE(fila(base.db, "SELECT * FROM PuntoSuelta WHERE Codigo IN ('7', '007')").isEmpty());
}

// The card's own checks refuse through their hook and keep the edit open.
TEST_F(FichaTest, ComprobacionesPropiasPorGancho) {
  int antes = 0;
  GanchosFicha<registros::Club> g;
  g.comprobarAntes = [&](const registros::Club&, const EstadoFicha&) -> std::optional<Mensaje> {
    ++antes;
    return std::nullopt;
  };
  g.comprobar = [](const registros::Club& r, const EstadoFicha&) -> std::optional<Mensaje> {
    if (r.Nombre.isEmpty()) return Mensaje{TipoMensaje::Aviso, {}, "Falta el nombre."};
    return std::nullopt;
  };
  FichaRegistro<registros::Club> f = clubes(kClubFederacion, g);
  f.abrir();
  f.nuevo();
  EXPECT_EQ(textos(f.aceptar(clubTecleado("00400"))), QStringList{"Falta el nombre."});
  EXPECT_TRUE(f.estado().clavesEditables());
  EXPECT_TRUE(f.aceptar(clubTecleado("00400", "BIEN")).guardado);
  EXPECT_EQ(antes, 2);
}

// Delete: the guard first, then the rights check, then the question; on
// Yes the neighbour is shown.
TEST_F(FichaTest, EliminarGuardiaLuegoDerechosLuegoPregunta) {
  alta("38000", "FEDERACION");
  const QString guardia = "No se puede eliminar el Club porque hay socios asociados a él.";
  const QString derechos = "Solo la Federación puede realizar cambios en el Club.";
  struct Caso {
    const char* codigo;
    QString instalacion;
    bool conSocio;
    QString mensaje;  // empty: the question
  };
  const Caso casos[] = {
      {"00101", kClubFederacion, false, guardia},
      {"38000", kClubInstalacion, true, guardia},  // the guard speaks before the rights
      {"38000", kClubInstalacion, false, derechos},
      {"38000", kClubFederacion, false, {}},
      {"00300", kClubInstalacion, false, {}},
  };
  for (const auto& c : casos) {
    Transaccion t(base.db);
    if (c.conSocio) ejecutar(base.db, "INSERT INTO Socio (Club, Codigo) VALUES ('38000', '0001')");
    FichaRegistro<registros::Club> f = clubes(c.instalacion);
    f.abrir();
    f.buscado({c.codigo});
    const ResultadoFicha<registros::Club> r = f.pedirEliminar();
    if (c.mensaje.isEmpty()) {
      EXPECT_TRUE(r.mensajes.empty()) << c.codigo;
      ASSERT_TRUE(r.pregunta.has_value()) << c.codigo;
      EXPECT_EQ(r.pregunta->texto, "¿Eliminar el club actual?");
      EXPECT_EQ(r.pregunta->tipo, TipoMensaje::Pregunta);
      EXPECT_TRUE(r.pregunta->noPorDefecto);  // deleting defaults to No
    } else {
      EXPECT_EQ(textos(r), QStringList{c.mensaje}) << c.codigo;
      EXPECT_FALSE(r.pregunta.has_value()) << c.codigo;
    }
    EXPECT_FALSE(club(c.codigo).isEmpty());
  }
}

// After the delete the neighbour is shown: the next one, the new last one,
// or an empty card; a failed delete says so and the card stays.
TEST_F(FichaTest, EliminarMuestraElVecino) {
  FichaRegistro<registros::Club> f = clubes();
  f.abrir();
  f.buscado({"00050"});
  EXPECT_EQ(codigoDe(f.eliminar()), "00101");
  EXPECT_TRUE(club("00050").isEmpty());
  f.buscado({"00300"});
  EXPECT_EQ(codigoDe(f.eliminar()), "00202");

  GanchosFicha<registros::Club> g;
  g.borrar = [](const QSqlDatabase&, const QVariantList&) { return false; };
  FichaRegistro<registros::Club> fallida = clubes(kClubFederacion, g);
  fallida.abrir();
  const ResultadoFicha<registros::Club> r = fallida.eliminar();
  EXPECT_EQ(textos(r), QStringList{"No se ha podido eliminar el registro."});
  EXPECT_EQ(r.cajas, SalidaFicha::Cajas::Igual);
  EXPECT_EQ(fallida.estado().posicion, QVariantList{"00101"});

  fixtures::BaseTemporal sola;
  GuardarRegistro(sola.db, "Club", {{"Codigo", "00001"}}, {"Codigo"});
  FichaRegistro<registros::Club> unica = registros::fichaClubes(sola.db, kClubFederacion);
  unica.abrir();
  EXPECT_EQ(unica.eliminar().cajas, SalidaFicha::Cajas::Vacias);
}

// A card keyed by a date: the guard and the duplicate message read the
// date as dd/mm/yyyy, the key is found with the stored date.
TEST_F(FichaTest, FichaConFechaEnLaClave) {
  FichaRegistro<registros::Concurso> f = registros::fichaConcursos(base.db, kClubFederacion);
  f.abrir();
  ASSERT_EQ(f.buscado({fixtures::kFechaDia, fixtures::kConcursoVelocidad}).registro.Numero, "51");
  EXPECT_EQ(textos(f.pedirEliminar()),
            QStringList{"No se puede eliminar el Concurso porque hay palomas asociadas a él."});
  f.nuevo();
  registros::Concurso nuevo;
  nuevo.Fecha = fechaDesdeIso(fixtures::kFechaDia);
  nuevo.Numero = "51";
  const SalidaFicha r = f.aceptar(nuevo);
  ASSERT_EQ(r.mensajes.size(), 1u);
  EXPECT_TRUE(r.mensajes[0].texto.contains("    Fecha       : 16/05/2026\n    Numero    : 51\n")) << r.mensajes[0].texto.toStdString();
}

// The rules of the seven cards.
TEST(ValoresFichaTest, LasSieteFichas) {
  using T = TipoFicha;
  struct Esperado {
    const ValoresFicha& (*valores)();
    const char* ventana;
    const char* tabla;
    QStringList claves;
    std::vector<int> anchos;
    int tecla;
    const char* vacia;
    const char* pregunta;
    T guardia;
    QStringList camposGuardia;
    T permiso;
    int clavePermiso;
    bool bandera;
    const char* codigoVacio;
    const char* duplicado;
    QStringList detalles;
    bool deshabilitadas;
  };
  const Esperado esperados[] = {
      {&registros::valoresClubes, "MantClub", "Club", {"Codigo"}, {5}, Qt::Key_F4, "No existe ningún club.",
       "¿Eliminar el club actual?", T::Club, {"Codigo"}, T::Club, 0, false,
       "El código del club no puede ser un valor nulo.", "No se permiten clubes con el mismo código.",
       {"    Codigo : Codigo", "    Club     : Nombre"}, false},
      {&registros::valoresCampeonatos, "MantCamp", "Campeonato", {"Codigo"}, {2}, Qt::Key_F8, "No existe ningún campeonato.",
       "¿Eliminar el campeonato actual?", T::Campeonato, {"Codigo"}, T::Campeonato, 0, true,
       "El código del campeonato no puede ser un valor nulo.", "No se permiten campeonatos con el mismo código.",
       {"    Codigo  : Codigo", "    Nombre : Campeonato"}, false},
      {&registros::valoresColores, "MantColo", "Color", {"Codigo"}, {2}, Qt::Key_F7, "No existe ningún color.",
       "¿Eliminar el color actual?", T::Color, {"Color"}, T::Color, 0, false,
       "El código del color no puede ser un valor nulo.", "No se permiten colores con el mismo código.",
       {"    Codigo : Codigo", "    Color    : Color"}, false},
      {&registros::valoresPuntosSuelta, "MantPuSu", "PuntoSuelta", {"Codigo"}, {3}, Qt::Key_F6,
       "No existe ningún punto de suelta.", "¿Eliminar el punto de suelta actual?", T::PuntoSuelta, {"Codigo"},
       T::PuntoSuelta, 0, false, "El código del punto de suelta no puede ser un valor nulo.",
       "No se permiten puntos de suelta con el mismo código.", {"    Codigo   : Codigo", "    Nombre : Nombre"},
       false},
      {&valoresPalomas, "MantPalo", "Paloma", {"NAnilla", "Año"}, {0, 0}, Qt::Key_F3, "No existe ningún club.",
       "¿Eliminar la paloma actual?", T::Paloma, {"NAnilla", "Año"}, T::Paloma, 1, false,
       "El número de la paloma no puede ser un valor nulo.", "No se permiten palomas con el mismo código.",
       {"    Codigo : NAnilla"}, true},
      {&valoresSocios, "MantSoci", "Socio", {"Club", "Codigo"}, {5, 4}, Qt::Key_F5, "No existe ningún socio.",
       "¿Eliminar el socio actual?", T::Socio, {"Codigo", "Club"}, T::Socio, 1, false,
       "El código del club y del socio no puede ser un valor nulo.", "No se permiten socios con el mismo código.",
       {"    Club     : Club", "    Codigo : Codigo", "    Socio   : Nombre"}, false},
      {&registros::valoresConcursos, "MantConc", "Concurso", {"Fecha", "Numero"}, {0, 2}, Qt::Key_F9,
       "No existe ningún concurso.", "¿Eliminar el concurso actual?", T::Concurso, {"Fecha", "Numero"}, T::Concurso,
       1, false, "La fecha y número del concurso no pueden tener un valor nulo.",
       "No se permiten concursos con la misma fecha y número de concurso.",
       {"    Fecha       : Fecha", "    Numero    : Numero", "    Nombre    : Nombre"}, true},
  };
  fixtures::BaseTemporal base;
  for (const auto& e : esperados) {
    const ValoresFicha& v = e.valores();
    SCOPED_TRACE(e.ventana);
    QStringList claves;
    std::vector<int> anchos;
    for (const auto& c : v.claves) {
      claves << c.campo;
      anchos.push_back(c.ancho);
    }
    EXPECT_EQ(claves, e.claves);
    EXPECT_EQ(anchos, e.anchos);
    EXPECT_EQ(v.textoVacia, e.vacia);
    EXPECT_EQ(v.preguntaBorrar, e.pregunta);
    EXPECT_EQ(v.tipoGuardia, e.guardia);
    EXPECT_EQ(v.camposGuardia, e.camposGuardia);
    EXPECT_EQ(v.tipoPermiso, e.permiso);
    EXPECT_EQ(v.clavePermiso, e.clavePermiso);
    EXPECT_EQ(v.banderaFederativa, e.bandera);
    EXPECT_EQ(v.textoCodigoVacio, e.codigoVacio);
    EXPECT_EQ(v.textoDuplicado, e.duplicado);
    QStringList detalles;
    for (const auto& d : v.detallesDuplicado) detalles << d.etiqueta + d.campo;
    EXPECT_EQ(detalles, e.detalles);
    // Every field the card names is a column of its table.
    QStringList usados = claves + v.camposGuardia;
    for (const auto& d : v.detallesDuplicado) usados << d.campo;
    for (const auto& campo : usados) EXPECT_TRUE(ExisteCampo(base.db, e.tabla, campo)) << campo.toStdString();
  }
}

TEST(CajasDeFicha, CodigosYFechas) {
  EXPECT_EQ(rellenarCodigo(" 7 ", 5), "00007");
  EXPECT_EQ(rellenarCodigo("12345", 5), "12345");
  EXPECT_EQ(rellenarCodigo("", 5), "");
  struct Caso {
    const char* texto;
    std::optional<QString> iso;
  };
  const Caso casos[] = {
      {"__/__/____", QString("1900-01-01")}, {"//", QString("1900-01-01")}, {"05/03/1987", QString("1987-03-05")},
      {"31/02/2001", std::nullopt},          {"12/05/20__", std::nullopt},  {"1/5/2001", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(fechaDeCaja(c.texto), c.iso) << c.texto;
  EXPECT_EQ(fechaParaCaja("1900-01-01"), "");
  EXPECT_EQ(fechaParaCaja("1987-03-05"), "05/03/1987");
}
