// The quick searches on the small race day with extra clubs and races:
// where a typed text lands, how the page scrolls and stops at the ends,
// and what accepting and cancelling leave in the shared values.

#include "app/reglas/BusquedaRapida.h"
#include "app/datos/Colacion.h"
#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/datos/Registro.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using namespace vindaro;

namespace {

// Every club of the fixture in Spanish name order: "Ñ" comes between "N"
// and "O", case does not count, and the two MOGAN differ in their codes.
const QStringList kClubesEnOrden = {
    "ABEJA",    "AGAETE", "ARUCAS", "BAHIA",        "C.C. ALTAMAR", "C.C. LOS ALISIOS", "CASTILLO", "GALDAR",
    "Gaviota",  "HARIA",  "ISLETA", "JANDIA",       "MOGAN",        "MOGAN",            "NUBE",     "ÑANDU",
    "OROTAVA",  "PUERTO", "TEGUISE", "TEJEDA",      "TINAJO",       "VALLESECO",        "YAIZA",    "ZONZAMAS"};

class BusquedaRapidaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::cargarDiaPequeno(b.db);
    // Stored out of order so that the order comes from the query.
    const QStringList nuevos = {"ZONZAMAS", "ÑANDU",  "Gaviota", "ABEJA",   "TEJEDA", "NUBE",     "GALDAR",
                                "MOGAN",    "MOGAN",  "HARIA",   "ISLETA",  "JANDIA", "OROTAVA",  "PUERTO",
                                "CASTILLO", "BAHIA",  "TEGUISE", "TINAJO",  "YAIZA",  "VALLESECO", "AGAETE",
                                "ARUCAS"};
    for (int i = 0; i < nuevos.size(); ++i)
      GuardarRegistro(b.db, "Club",
                      {{"Codigo", QStringLiteral("%1").arg(401 + i, 5, 10, QChar('0'))},
                       {"Nombre", nuevos[i]},
                       {"Presidente", "P"}},
                      {"Codigo"});
    for (const auto& [fecha, numero] : {std::pair{"2015-03-01", "01"}, {"2015-03-05", "03"}, {"2015-03-05", "02"},
                                        {"2016-01-10", "04"}})
      GuardarRegistro(b.db, "Concurso", {{"Fecha", fecha}, {"Numero", numero}, {"Nombre", "PRUEBA"}},
                      {"Fecha", "Numero"});
  }

  static QStringList pagina(const BusquedaRapida& r, int columna = 0) {
    QStringList l;
    for (int f = 0; f < r.filas(); ++f) l << r.celda(f, columna);
    return l;
  }
  static QStringList clubes(int desde) { return kClubesEnOrden.mid(desde, BusquedaRapida::kFilas); }
  static QString actual(const BusquedaRapida& r, int columna = 0) { return r.celda(r.filaActual(), columna); }

  fixtures::BaseTemporal b;
};

}  // namespace

TEST_F(BusquedaRapidaTest, ElTextoLlevaALaPrimeraFilaNoAnterior) {
  struct Caso {
    const char* texto;
    int cima;          // position in kClubesEnOrden of the top row
    const char* fila;  // the current row
  };
  const Caso casos[] = {
      {"", 0, "ABEJA"},
      {"ga", 7, "GALDAR"},         // without regard to case, nine or more follow
      {"GAV", 8, "Gaviota"},
      {"c.c. l", 5, "C.C. LOS ALISIOS"},
      {"ñ", 14, "ÑANDU"},          // near the end: the last ten rows
      {"nubez", 14, "ÑANDU"},
      {"t", 14, "TEGUISE"},
      {"zz", 14, "ZONZAMAS"},      // after every name: the last row
  };
  BusquedaRapida r(b.db, ModoBusqueda::Club);
  for (const Caso& c : casos) {
    r.buscar(QString::fromUtf8(c.texto), true);
    EXPECT_EQ(pagina(r), clubes(c.cima)) << c.texto;
    EXPECT_EQ(actual(r), QString::fromUtf8(c.fila)) << c.texto;
  }
}

TEST_F(BusquedaRapidaTest, LasPaginasAvanzanYSeDetienenEnLosExtremos) {
  BusquedaRapida r(b.db, ModoBusqueda::Club);
  r.buscar(QString(), true);
  r.situar(3);
  struct Paso {
    TeclaBusqueda tecla;
    int cima;
  };
  const Paso pasos[] = {
      {TeclaBusqueda::AvPag, 10}, {TeclaBusqueda::AvPag, 14}, {TeclaBusqueda::AvPag, 14},  // stops at the end
      {TeclaBusqueda::RePag, 4},  {TeclaBusqueda::RePag, 0},  {TeclaBusqueda::RePag, 0},   // stops at the start
      {TeclaBusqueda::Fin, 14},   {TeclaBusqueda::Inicio, 0}, {TeclaBusqueda::Otra, 0},
  };
  for (const Paso& p : pasos) {
    r.desplazar(p.tecla);
    EXPECT_EQ(pagina(r), clubes(p.cima)) << static_cast<int>(p.tecla);
    EXPECT_EQ(r.filaActual(), 3);  // the highlight keeps its place
  }
}

TEST_F(BusquedaRapidaTest, FlechasMuevenLaFilaYDesplazanEnLosBordes) {
  BusquedaRapida r(b.db, ModoBusqueda::Club);
  r.buscar("mog", true);
  ASSERT_EQ(actual(r, 2), "00408");  // the first MOGAN
  r.desplazar(TeclaBusqueda::Arriba);  // top row: scrolls back one
  EXPECT_EQ(pagina(r), clubes(11));
  EXPECT_EQ(r.filaActual(), 0);
  r.desplazar(TeclaBusqueda::Abajo);  // inside the page: only the row moves
  EXPECT_EQ(pagina(r), clubes(11));
  EXPECT_EQ(r.filaActual(), 1);
  r.situar(9);
  r.desplazar(TeclaBusqueda::Abajo);  // last row: scrolls forward one
  EXPECT_EQ(pagina(r), clubes(12));
  r.desplazar(TeclaBusqueda::Abajo);  // past the first of two equal names
  EXPECT_EQ(pagina(r), clubes(13));
  EXPECT_EQ(r.celda(0, 2), "00409");
  r.desplazar(TeclaBusqueda::Abajo);
  r.desplazar(TeclaBusqueda::Abajo);  // the end: the page stays
  EXPECT_EQ(pagina(r), clubes(14));
  EXPECT_EQ(actual(r), "ZONZAMAS");
}

TEST_F(BusquedaRapidaTest, UnaTablaCortaDejaFilasEnBlanco) {
  BusquedaRapida r(b.db, ModoBusqueda::Color);
  r.buscar("", true);
  EXPECT_EQ(pagina(r), (QStringList{"AZUL", "GRIS", "MULATO", "PINTO", "ROJO"}));
  EXPECT_EQ(r.celda(5, 0), "");
  r.situar(8);  // a click on a blank row
  EXPECT_EQ(r.filaActual(), 4);
  r.desplazar(TeclaBusqueda::Abajo);  // never onto a blank row
  EXPECT_EQ(r.filaActual(), 4);
  r.desplazar(TeclaBusqueda::AvPag);
  EXPECT_EQ(pagina(r).size(), 5);

  ejecutar(b.db, "DELETE FROM Color");
  r.buscar("a", true);
  EXPECT_EQ(r.filas(), 0);
  r.desplazar(TeclaBusqueda::AvPag);
  const RespuestaBusqueda vacia = r.aceptar();  // a blank row answers nothing
  EXPECT_FALSE(vacia.elegida);
  EXPECT_EQ(vacia.codigo, "");
}

TEST_F(BusquedaRapidaTest, ConcursosPorFecha) {
  BusquedaRapida r(b.db, ModoBusqueda::Concurso);
  r.buscar("5/3/2015", true);
  EXPECT_EQ(pagina(r), (QStringList{"01/03/2015", "05/03/2015", "05/03/2015", "10/01/2016", "16/05/2026",
                                    "16/05/2026"}));
  EXPECT_EQ(pagina(r, 1), (QStringList{"01", "02", "03", "04", "51", "52"}));
  EXPECT_EQ(r.filaActual(), 1);
  const RespuestaBusqueda elegida = r.aceptar();
  EXPECT_TRUE(elegida.elegida);
  EXPECT_EQ(elegida.fecha, "05/03/2015");
  EXPECT_EQ(elegida.codigo, "02");
  r.buscar("31/02/2015", true);  // not a date: from the first race
  EXPECT_EQ(r.filaActual(), 0);
  r.buscar("1/1/2030", true);
  EXPECT_EQ(r.filaActual(), 5);
}

TEST_F(BusquedaRapidaTest, AceptarDevuelveElCodigoDeCadaModo) {
  struct Caso {
    const char* etiqueta;
    const char* texto;
    const char* esperado;
  };
  const Caso casos[] = {
      {"club", "gav", "00403"},
      {"PUNTOSUELTA", "orz", "101"},
      {"Color", "pi", "03"},
      {"Campeonato", "LOC", "50"},
  };
  for (const Caso& c : casos) {
    const auto modo = modoBusqueda(c.etiqueta);
    ASSERT_TRUE(modo.has_value()) << c.etiqueta;
    BusquedaRapida r(b.db, *modo);
    r.buscar(c.texto, true);
    const RespuestaBusqueda respuesta = r.aceptar();
    EXPECT_TRUE(respuesta.elegida);
    EXPECT_EQ(respuesta.codigo, c.esperado) << c.etiqueta;
  }
  EXPECT_FALSE(modoBusqueda("Paloma").has_value());
}

TEST(BusquedaRapidaTerminal, BuscaLosTerminalesPorNombre) {
  QSqlDatabase db = abrirSqlite(":memory:");
  crearEsquemaTerminal(db);
  for (const auto& [codigo, nombre] : {std::pair{"00002", "Zeta"}, {"00001", "alfa"}, {"00003", "Beta"}})
    ejecutar(db, "INSERT INTO Terminal (Codigo, Nombre, NombreFichero) VALUES (?, ?, ' ')", {codigo, nombre});
  {
    BusquedaRapida r(db, ModoBusqueda::Terminal);
    r.buscar("b", true);
    EXPECT_EQ(r.filaActual(), 1);
    EXPECT_EQ(r.celda(0, 0), "alfa");
    EXPECT_EQ(r.aceptar().codigo, "00003");
  }
  cerrarConexion(db);
}

TEST(ColacionEspanola, OrdenaYComparaEnConsultas) {
  QSqlDatabase db = abrirSqlite(":memory:");
  registrarColacionEspanola(db);
  registrarColacionEspanola(db);  // a second time leaves the first in place
  ejecutar(db, "CREATE TABLE T (N TEXT COLLATE NOCASE)");
  for (const char* n : {"oso", "Ñu", "nube", "Árbol", "zorro", "abeto"}) ejecutar(db, "INSERT INTO T VALUES (?)", {QString::fromUtf8(n)});
  QStringList orden;
  for (const Fila& f : filas(db, "SELECT N FROM T ORDER BY N COLLATE ESPANOL")) orden << f["N"].toString();
  EXPECT_EQ(orden, (QStringList{"abeto", "Árbol", "nube", "Ñu", "oso", "zorro"}));
  EXPECT_EQ(valor(db, "SELECT COUNT(*) FROM T WHERE N COLLATE ESPANOL >= ?", {"O"}).toInt(), 2);
  cerrarConexion(db);
  EXPECT_THROW(registrarColacionEspanola(QSqlDatabase()), ErrorBD);
}

TEST_F(BusquedaRapidaTest, ClubSocioPalomaListasYRespuesta) {
  const auto clubes = clubesPorNombre(b.db);
  ASSERT_EQ(clubes.size(), 24u);
  EXPECT_EQ(clubes[15].texto, "ÑANDU");
  EXPECT_EQ(clubes[4].codigo, fixtures::kClubNorte);

  const auto socios = sociosDeClub(b.db, fixtures::kClubNorte);
  ASSERT_EQ(socios.size(), 3u);
  EXPECT_EQ(socios[1].texto, "MARIA LOPEZ DIAZ");
  EXPECT_EQ(socios[1].codigo, "0002");
  EXPECT_TRUE(sociosDeClub(b.db, "00401").empty());

  QStringList palomas;
  for (const auto& p : palomasParaBusqueda(b.db, {fixtures::kClubNorte, "0001"})) palomas << p.texto;
  EXPECT_EQ(palomas, (QStringList{"ESP1311872-2025", "ESP1311873-2025", "ESP1311874-2025", "ESP1203456-2024",
                                  "ESP1203457-2024"}));

  struct Caso {
    const char* anilla;
    const char* anio;
    int anioNumero;
    const char* seleccionada;
  };
  const Caso casos[] = {
      {"ESP0001234", "2012", 2012, "ESP0001234-2012"},
      {"       123", "  12", 12, "       123-  12"},
      {"", "", 0, "-"},  // only club and member chosen
  };
  for (const Caso& c : casos) {
    const SeleccionClubSocioPaloma s = aceptarClubSocioPaloma("00101", "0002", c.anilla, c.anio);
    EXPECT_EQ(s.gCodigoClub, "00101");
    EXPECT_EQ(s.gCodigoSocio, "0002");
    EXPECT_EQ(s.gAnillaBusqueda, c.anilla);
    EXPECT_EQ(s.gAnioBusqueda, c.anioNumero);
    EXPECT_EQ(s.gPalomaSeleccionada, c.seleccionada);
  }
}
