// The championship, release point and colour registers, the limits per
// race type and the coordinate map, without windows, on the small race
// day (championship 50, release point 101 and colours 01..05 used by its
// races and pigeons).

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/reglas/ParametrosSistema.h"
#include "app/datos/Registro.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"
#include "registers/Campeonatos.h"
#include "registers/Colores.h"
#include "registers/Mapa.h"
#include "registers/PuntosSuelta.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::registros;

namespace {

const QString kClubLocal = QStringLiteral("00101");
const QString kFederativoTexto =
    QStringLiteral("Este Campeonato está clasificado como federativo, y solo la federación puede modificarlo.");

// A release point as the card's boxes hold it with its code, name and
// coordinates typed.
PuntoSuelta puntoTecleado(const QString& codigo, const QString& nombre, qint64 x = 0, qint64 y = 0) {
  PuntoSuelta p;
  p.Codigo = codigo;
  p.Nombre = nombre;
  p.CoordenadaX = x;
  p.CoordenadaY = y;
  return p;
}

class Catalogos : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::cargarDiaPequeno(base.db); }
  fixtures::BaseTemporal base;

  QStringList textos(const SalidaFicha& r) const {
    QStringList t;
    for (const auto& m : r.mensajes) t << m.texto;
    return t;
  }
  Fila registro(const QString& tabla, const QString& codigo) const {
    return fila(base.db, QStringLiteral("SELECT * FROM %1 WHERE Codigo = ?").arg(tabla), {codigo});
  }
};

TipoCampeonato campeonatoNuevo(const QString& codigo, bool federativo = false) {
  TipoCampeonato c;
  c.Codigo = codigo;
  c.Campeonato = QStringLiteral("CAMPEONATO ") + codigo;
  c.NPalomas = 4;
  c.Federativo = federativo;
  return c;
}

// ---- Championships ------------------------------------------------------------

// Who may store a championship: the federation anything; a club only
// codes from 50 up without the federative tick. A code typed without
// Enter is stored padded, so "7" is "07" for the rights check too.
TEST_F(Catalogos, DerechosDelCampeonatoPorInstalacion) {
  struct Caso {
    const char* instalacion;
    const char* codigo;
    bool federativo;
    const char* guardado;  // nullptr: refused with the federative text
  };
  const Caso casos[] = {
      {"00101", "07", false, nullptr}, {"00101", "55", false, "55"}, {"00101", "55", true, nullptr},
      {"00101", "7", false, nullptr},  {"38000", "07", false, "07"}, {"38000", "55", false, "55"},
      {"38000", "55", true, "55"},     {"38000", "7", false, "07"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.instalacion) + " " + c.codigo + (c.federativo ? " federativo" : ""));
    ejecutar(base.db, "DELETE FROM Campeonato WHERE Codigo <> '50'");
    FichaRegistro<TipoCampeonato> ficha = fichaCampeonatos(base.db, c.instalacion);
    ficha.abrir();
    ficha.nuevo();
    const SalidaFicha r = ficha.aceptar(campeonatoNuevo(c.codigo, c.federativo));
    if (c.guardado) {
      EXPECT_TRUE(r.guardado) << textos(r).join('|').toStdString();
      EXPECT_FALSE(registro("Campeonato", c.guardado).isEmpty());
    } else {
      EXPECT_EQ(textos(r), QStringList{kFederativoTexto + "\nUn club puede usar los códigos del 50 en adelante."});
      EXPECT_EQ(ficha.estado().modo, ModoFicha::Edicion);  // what was typed stays to be corrected
      EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM Campeonato").toInt(), 1);
    }
  }
}

// A stored championship that is federative cannot be deleted on a club
// installation; one a race uses cannot be deleted at all.
TEST_F(Catalogos, BorradoDelCampeonato) {
  tablaCampeonatos().guardar(base.db, campeonatoNuevo("60", true));
  FichaRegistro<TipoCampeonato> club = fichaCampeonatos(base.db, kClubLocal);
  club.buscado({"60"});
  EXPECT_EQ(club.pedirEliminar().mensajes.front().texto, kFederativoTexto);

  FichaRegistro<TipoCampeonato> federacion = fichaCampeonatos(base.db, kClubFederacion);
  federacion.buscado({fixtures::kCampeonato});
  const SalidaFicha r = federacion.pedirEliminar();
  ASSERT_EQ(r.mensajes.size(), 1u);
  EXPECT_EQ(r.mensajes[0].texto, "No se puede eliminar el Campeonato porque hay concursos asociados a él.");
  EXPECT_FALSE(r.pregunta);
}

// Saving a championship writes the card's fields and leaves the order of
// the basketing desk and the club-race mark alone; an empty limit is 0.
TEST_F(Catalogos, GuardarNoTocaOrdenNiSocial) {
  FichaRegistro<TipoCampeonato> ficha = fichaCampeonatos(base.db, kClubFederacion);
  ficha.abrir();
  TipoCampeonato c = tablaCampeonatos().leer(base.db, {"50"}).value();
  EXPECT_EQ(c.NPalomasNoIsla, 8);
  c.NPalomasNoIsla.reset();
  c.Observacion = "DE 'TODOS' LOS CLUBES";
  c.Zona = "NORTE";
  ficha.editar();
  ASSERT_TRUE(ficha.aceptar(c).guardado);
  const Fila f = registro("Campeonato", "50");
  EXPECT_EQ(f.value("NPalomasNoIsla").toInt(), 0);
  EXPECT_EQ(f.value("Observacion").toString(), "DE 'TODOS' LOS CLUBES");
  EXPECT_EQ(f.value("Zona").toString(), "NORTE");
  EXPECT_EQ(f.value("Orden").toInt(), 1);
  EXPECT_EQ(f.value("Social").toInt(), 1);
}

// A null limit written elsewhere reads as nothing (an empty box).
TEST_F(Catalogos, LimiteNuloSeLeeVacio) {
  ejecutar(base.db, "UPDATE Campeonato SET NPalomasPuntuanIsla = NULL WHERE Codigo = '50'");
  const TipoCampeonato c = tablaCampeonatos().leer(base.db, {"50"}).value();
  EXPECT_FALSE(c.NPalomasPuntuanIsla.has_value());
  EXPECT_EQ(c.NPalomas, 6);
}

// A table from an older version, without Zona and Nacional: the card
// reads and writes the rest.
TEST_F(Catalogos, TablaSinZonaNiNacional) {
  ejecutar(base.db, "ALTER TABLE Campeonato DROP COLUMN Zona");
  ejecutar(base.db, "ALTER TABLE Campeonato DROP COLUMN Nacional");
  const ColumnasCampeonato columnas = columnasCampeonato(base.db);
  EXPECT_FALSE(columnas.Zona);
  EXPECT_FALSE(columnas.Nacional);
  TipoCampeonato c;
  c.Codigo = "70";
  c.Campeonato = "VIEJO";
  c.Zona = "SUR";
  c.Nacional = true;
  FichaRegistro<TipoCampeonato> ficha = fichaCampeonatos(base.db, kClubFederacion);
  ficha.abrir();
  ficha.nuevo();
  const SalidaFicha r = ficha.aceptar(c);
  EXPECT_TRUE(r.guardado) << textos(r).join('|').toStdString();
  EXPECT_EQ(registro("Campeonato", "70").value("Campeonato").toString(), "VIEJO");
}

// ---- Limits per race type -------------------------------------------------------

std::vector<std::vector<QVariant>> lineas(const std::vector<LimitesTConcurso>& l) {
  std::vector<std::vector<QVariant>> r;
  for (const auto& x : l)
    r.push_back({x.TConcurso, x.NPalomas, x.NPalomasPuntuanIsla, x.NPalomasNoIsla, x.NPalomasPuntuanNoIsla});
  return r;
}

LimitesTConcurso limites(const char* tipo, int a, int b, int c, int d) {
  LimitesTConcurso l;
  l.TConcurso = tipo;
  l.NPalomas = a;
  l.NPalomasPuntuanIsla = b;
  l.NPalomasNoIsla = c;
  l.NPalomasPuntuanNoIsla = d;
  return l;
}

TEST_F(Catalogos, LimitesPorDefectoDelInsular) {
  const std::vector<std::vector<QVariant>> esperadas = {{"VELOCIDAD", 5, 3, 5, 3},
                                                        {"MEDIO FONDO", 5, 3, 5, 3},
                                                        {"FONDO", 3, 3, 3, 3},
                                                        {"GRAN FONDO", 3, 3, 3, 3}};
  EXPECT_EQ(lineas(CargarCampeonatoTConcurso(base.db, " 02 ")), esperadas);
  EXPECT_TRUE(CargarCampeonatoTConcurso(base.db, "50").empty());
}

// A line for a type that has one changes it; the same type under another
// championship is a row of its own.
TEST_F(Catalogos, UnaLineaPorCampeonatoYTipo) {
  EXPECT_FALSE(GuardarTconcurso(base.db, kClubFederacion, "02", false, limites("FONDO", 7, 6, 5, 4)));
  EXPECT_FALSE(GuardarTconcurso(base.db, kClubFederacion, "02", false, limites("FONDO", 8, 6, 5, 4)));
  EXPECT_FALSE(GuardarTconcurso(base.db, kClubFederacion, "50", false, limites("FONDO", 1, 1, 1, 1)));
  const auto insular = lineas(CargarCampeonatoTConcurso(base.db, "02"));
  ASSERT_EQ(insular.size(), 4u);
  EXPECT_EQ(insular[2], (std::vector<QVariant>{"FONDO", 8, 6, 5, 4}));
  EXPECT_EQ(lineas(CargarCampeonatoTConcurso(base.db, "50")), (std::vector<std::vector<QVariant>>{{"FONDO", 1, 1, 1, 1}}));
  EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM CampeonatoTConcurso WHERE TConcurso = 'FONDO'").toInt(), 7);
}

// A club installation may not change the lines of a federative
// championship (by its code or its tick); the federation may.
TEST_F(Catalogos, DerechosDeLasLineas) {
  struct Caso {
    const char* instalacion;
    const char* codigo;
    bool federativo;
    bool permitido;
  };
  const Caso casos[] = {{"00101", "02", false, false}, {"00101", "55", true, false}, {"00101", "55", false, true},
                        {"00101", "5", false, false},  {"38000", "02", false, true}, {"38000", "55", true, true}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.instalacion) + " " + c.codigo);
    const auto m = GuardarTconcurso(base.db, c.instalacion, c.codigo, c.federativo, limites("VELOCIDAD", 9, 9, 9, 9));
    EXPECT_EQ(!m.has_value(), c.permitido);
    if (m) {
      EXPECT_EQ(m->texto, kFederativoTexto);
    }
    const QString codigo = rellenarCodigo(c.codigo, 2);
    EXPECT_EQ(valor(base.db,
                    "SELECT COUNT(*) FROM CampeonatoTConcurso WHERE CodigoCampeonato = ? AND TConcurso = 'VELOCIDAD' "
                    "AND NPalomas = 9",
                    {codigo})
                  .toInt(),
              c.permitido ? 1 : 0);
  }
}

TEST(LineaTConcurso, Validacion) {
  struct Caso {
    const char* tipo;
    const char* valor;  // in every box
    bool valida;
    const char* mensaje;  // nullptr: none
  };
  const Caso casos[] = {
      {"", "5", false, nullptr},
      {"FONDO", "", false, "Los Números de Palomas deben ser numéricos."},
      {"FONDO", "x", false, "Los Números de Palomas deben ser numéricos."},
      {"FONDO", "-1", false, "Los Números de Palomas deben ser números enteros de 0 a 99."},
      {"FONDO", "2,5", false, "Los Números de Palomas deben ser números enteros de 0 a 99."},
      {"FONDO", "100", false, "Los Números de Palomas deben ser números enteros de 0 a 99."},
      {"FONDO", "0", true, nullptr},
      {"FONDO", " 99 ", true, nullptr},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " / " + c.valor);
    LineaTConcurso l;
    l.TConcurso = c.tipo;
    for (QString& t : l.limites) t = c.valor;
    const ValidacionTConcurso v = ValidarDatosTConcurso(l);
    EXPECT_EQ(v.valida, c.valida);
    EXPECT_EQ(v.mensaje.has_value(), c.mensaje != nullptr);
    if (v.mensaje && c.mensaje) {
      EXPECT_EQ(v.mensaje->texto, QString::fromUtf8(c.mensaje));
    }
    if (v.valida) {
      EXPECT_EQ(v.limites.NPalomasPuntuanNoIsla, QString(c.valor).trimmed().toInt());
    }
  }
  // Only the faulty box makes the line invalid.
  LineaTConcurso l{"VELOCIDAD", {"5", "3", "5", ""}};
  EXPECT_FALSE(ValidarDatosTConcurso(l).valida);
}

// Deleting a championship leaves its lines; one made again with that code
// shows them.
TEST_F(Catalogos, BorrarCampeonatoConservaSusLineas) {
  tablaCampeonatos().guardar(base.db, campeonatoNuevo("55"));
  ASSERT_FALSE(GuardarTconcurso(base.db, kClubLocal, "55", false, limites("GRAN FONDO", 2, 1, 2, 1)));
  FichaRegistro<TipoCampeonato> ficha = fichaCampeonatos(base.db, kClubLocal);
  ficha.buscado({"55"});
  ficha.eliminar();
  EXPECT_TRUE(registro("Campeonato", "55").isEmpty());
  EXPECT_EQ(CargarCampeonatoTConcurso(base.db, "55").size(), 1u);
}

// A database without the table (opened only in programmer mode): no
// lines, and storing one says why.
TEST_F(Catalogos, SinTablaDeLineas) {
  ejecutar(base.db, "DROP TABLE CampeonatoTConcurso");
  EXPECT_TRUE(CargarCampeonatoTConcurso(base.db, "02").empty());
  const auto m = GuardarTconcurso(base.db, kClubFederacion, "02", false, limites("FONDO", 1, 1, 1, 1));
  ASSERT_TRUE(m);
  EXPECT_TRUE(m->texto.contains("CampeonatoTConcurso"));
}

// ---- Release points -------------------------------------------------------------

TEST(CoordenadaPunto, Lectura) {
  struct Caso {
    const char* texto;
    bool valida;
    std::optional<std::int32_t> valor;
  };
  const Caso casos[] = {{"", true, std::nullopt},   {"   ", true, std::nullopt}, {"352000", true, 352000},
                        {"352.000", true, 352000},  {"9999999", true, 9999999},  {"12345678", false, {}},
                        {"12.345.678", false, {}},  {"35a", false, {}},          {"-5", false, {}}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.texto);
    const auto r = leerCoordenadaPunto(c.texto, "X");
    EXPECT_EQ(r.valido, c.valida);
    if (c.valida) {
      EXPECT_EQ(r.registro, c.valor);
    }
    if (!c.valida) {
      EXPECT_TRUE(r.mensaje.contains("Coordenada X del punto de suelta"));
    }
  }
}

TEST_F(Catalogos, PuntoLeidoYSusTextos) {
  const PuntoSuelta p = tablaPuntosSuelta().leer(base.db, {fixtures::kPuntoSuelta}).value();
  EXPECT_EQ(textoCoordenada(static_cast<std::int32_t>(p.CoordenadaX)), "645.210");
  EXPECT_EQ(textoCoordenada(static_cast<std::int32_t>(p.CoordenadaY)), "3.234.870");
  EXPECT_EQ(textoDistancia(p.DistanciaM), "150000");
  EXPECT_TRUE(p.IslaNoInsular);
  // Zero shows an empty box; the blank of an empty name too.
  GuardarRegistro(base.db, "PuntoSuelta", {{"Codigo", "600"}}, {"Codigo"});
  const PuntoSuelta vacio = tablaPuntosSuelta().leer(base.db, {"600"}).value();
  EXPECT_EQ(textoCoordenada(static_cast<std::int32_t>(vacio.CoordenadaX)), "");
  EXPECT_EQ(textoDistancia(vacio.DistanciaM), "");
  EXPECT_EQ(vacio.Nombre, "");
  EXPECT_EQ(textoDistancia(1500.25), "1500.25");
  EXPECT_EQ(leerDistancia("1500 m"), 1500.0);
  EXPECT_EQ(leerDistancia("m"), 0.0);
}

// A stored point changed on the card keeps what it was not given; a new
// point without coordinates gets 0.
TEST_F(Catalogos, PuntoGuardadoYNuevoSinCoordenadas) {
  FichaRegistro<PuntoSuelta> ficha = fichaPuntosSuelta(base.db, kClubFederacion);
  ficha.abrir();
  PuntoSuelta p = ficha.buscado({fixtures::kPuntoSuelta}).registro;
  p.CoordenadaY = 3100000;
  ficha.editar();
  ASSERT_TRUE(ficha.aceptar(p).guardado);
  Fila f = registro("PuntoSuelta", fixtures::kPuntoSuelta);
  EXPECT_EQ(f.value("CoordenadaX").toInt(), 645210);
  EXPECT_EQ(f.value("CoordenadaY").toInt(), 3100000);

  ficha.nuevo();
  ASSERT_TRUE(ficha.aceptar(puntoTecleado("700", "NUEVO")).guardado);
  f = registro("PuntoSuelta", "700");
  EXPECT_EQ(f.value("CoordenadaX").toInt(), 0);
  EXPECT_EQ(f.value("DistanciaM").toDouble(), 0.0);
  EXPECT_EQ(f.value("Direccion").toString(), " ");
}

TEST_F(Catalogos, DerechosDelPuntoDeSuelta) {
  const QString federativo =
      QStringLiteral("Este Punto de Suelta está clasificado como federativo, y solo la federación puede modificarlo.");
  struct Caso {
    const char* codigo;
    const char* guardado;  // nullptr: refused
  };
  const Caso casos[] = {{"499", nullptr}, {"500", "500"}, {"7", nullptr}, {"007", nullptr}};
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.codigo);
    FichaRegistro<PuntoSuelta> ficha = fichaPuntosSuelta(base.db, kClubLocal);
    ficha.abrir();
    ficha.nuevo();
    const SalidaFicha r = ficha.aceptar(puntoTecleado(c.codigo, "PUNTO", 352000, 3150000));
    EXPECT_EQ(r.guardado, c.guardado != nullptr);
    if (c.guardado)
      EXPECT_EQ(registro("PuntoSuelta", c.guardado).value("CoordenadaX").toInt(), 352000);
    else
      EXPECT_EQ(textos(r), QStringList{federativo + "\nUn club puede usar los códigos del 500 en adelante."});
  }
  EXPECT_EQ(valor(base.db, "SELECT COUNT(*) FROM PuntoSuelta").toInt(), 2);
}

// ---- Colours --------------------------------------------------------------------

TEST_F(Catalogos, ColoresSoloLaFederacion) {
  const QString soloFederacion = QStringLiteral("Solo la Federación puede realizar cambios en los Colores.");
  FichaRegistro<ColorPaloma> club = fichaColores(base.db, kClubLocal);
  club.abrir();
  club.nuevo();
  EXPECT_EQ(textos(club.aceptar({"09", "BAYO", ""})), QStringList{soloFederacion});
  EXPECT_TRUE(registro("Color", "09").isEmpty());
  ejecutar(base.db, "INSERT INTO Color (Codigo, Color, Observacion) VALUES ('08', 'SIN PALOMAS', ' ')");
  club.buscado({"08"});
  EXPECT_EQ(textos(club.pedirEliminar()), QStringList{soloFederacion});
}

// The delete guard counts the pigeons that carry the colour's name, also
// a name with a quote; a sire's or dam's colour does not count.
TEST_F(Catalogos, GuardiaDeColoresPorNombre) {
  const QString conPalomas = QStringLiteral("No se puede eliminar el Color porque hay palomas asociadas a él.");
  ejecutar(base.db, "INSERT INTO Color (Codigo, Color, Observacion) VALUES ('20', 'D''ORO', ' ')");
  ejecutar(base.db, "INSERT INTO Color (Codigo, Color, Observacion) VALUES ('21', 'CANELA', ' ')");
  const QString anilla = valor(base.db, "SELECT NAnilla FROM Paloma ORDER BY NAnilla LIMIT 1").toString();
  ejecutar(base.db, "UPDATE Paloma SET Color = 'D''ORO', ColorP = 'CANELA', ColorM = 'CANELA' WHERE NAnilla = ?",
           {anilla});
  FichaRegistro<ColorPaloma> ficha = fichaColores(base.db, kClubFederacion);
  ficha.buscado({"20"});
  EXPECT_EQ(textos(ficha.pedirEliminar()), QStringList{conPalomas});
  ficha.buscado({"21"});
  const SalidaFicha r = ficha.pedirEliminar();
  EXPECT_TRUE(r.mensajes.empty());
  ASSERT_TRUE(r.pregunta);
  ficha.eliminar();
  EXPECT_TRUE(registro("Color", "21").isEmpty());
}

// ---- The map --------------------------------------------------------------------

TEST(Mapa, Transformacion) {
  const QPointF t = twipsEnMapa(352000, 3150000);
  EXPECT_NEAR(t.x(), 3072.8, 0.05);
  EXPECT_NEAR(t.y(), 2234.4, 0.05);
  const QPointF p = pixelEnMapa(352000, 3150000);
  EXPECT_NEAR(p.x(), 204.9, 0.05);
  EXPECT_NEAR(p.y(), 149.0, 0.05);
  // The corners of the frame.
  EXPECT_NEAR(twipsEnMapa(176206, 3253476).x(), 0, 1);
  EXPECT_NEAR(twipsEnMapa(176206, 3253476).y(), 0, 1);
  EXPECT_NEAR(twipsEnMapa(679938, 3062449).x(), 8805, 1);
  EXPECT_NEAR(twipsEnMapa(679938, 3062449).y(), 4125, 1);
}

// Red ink at the point or a pixel next to it (lines are antialiased).
bool rojo(const QImage& i, QPointF p) {
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) {
      const QColor c = i.pixelColor(int(p.x()) + dx, int(p.y()) + dy);
      if (c.red() > 200 && c.green() < 80 && c.blue() < 80) return true;
    }
  return false;
}

TEST(Mapa, ImagenConLasIslas) {
  const QImage mapa = imagenMapa();
  EXPECT_EQ(mapa.size(), QSize(kAnchoImagenMapa, kAltoImagenMapa));
  // The lofts of the small day (Tenerife, Gran Canaria, Fuerteventura)
  // lie on land, the channel between the islands is sea.
  const QColor mar = mapa.pixelColor(qRound(pixelEnMapa(400000, 3140000).x()), qRound(pixelEnMapa(400000, 3140000).y()));
  for (auto [x, y] : {std::pair{362415, 3152380}, {441250, 3116890}, {458760, 3101845}, {588420, 3147960}}) {
    const QPointF p = pixelEnMapa(x, y);
    EXPECT_NE(mapa.pixelColor(qRound(p.x()), qRound(p.y())), mar) << x << " " << y;
  }
}

// No island is cut by the picture's edges: its rows and columns at the
// edges (inside the frame line) are sea, and every name fits.
TEST(Mapa, IslasEnteras) {
  const QImage mapa = imagenMapa();
  const QColor mar = mapa.pixelColor(qRound(pixelEnMapa(400000, 3140000).x()), qRound(pixelEnMapa(400000, 3140000).y()));
  const int ancho = mapa.width(), alto = mapa.height();
  for (int x = 1; x < ancho - 1; ++x)
    for (int y : {1, 2, alto - 3, alto - 2}) EXPECT_EQ(mapa.pixelColor(x, y), mar) << x << ", " << y;
  for (int y = 1; y < alto - 1; ++y)
    for (int x : {1, 2, ancho - 3, ancho - 2}) EXPECT_EQ(mapa.pixelColor(x, y), mar) << x << ", " << y;
  // El Hierro's southern coast lies inside the picture, its name under it.
  EXPECT_NE(mapa.pixelColor(qRound(pixelEnMapa(206000, 3063500).x()), qRound(pixelEnMapa(206000, 3063500).y())), mar);
}

TEST(Mapa, TrayectosSeAcumulan) {
  QImage mapa = imagenMapa();
  const QImage limpio = mapa;
  // A loft without coordinates draws nothing, alone or as a route's end.
  DibujarTrayecto(mapa, 0, 0, 0, 0);
  DibujarTrayecto(mapa, 0, 0, 645210, 3234870);
  EXPECT_FALSE(rojo(mapa, pixelEnMapa(500000, 3200000)));
  EXPECT_TRUE(rojo(mapa, pixelEnMapa(645210, 3234870)));

  mapa = limpio;
  DibujarTrayecto(mapa, 362415, 3152380, 645210, 3234870);
  DibujarTrayecto(mapa, 458760, 3101845, 645210, 3234870);
  for (auto [x, y] : {std::pair{362415, 3152380}, {645210, 3234870}, {458760, 3101845},
                      {(362415 + 645210) / 2, (3152380 + 3234870) / 2}, {(458760 + 645210) / 2, (3101845 + 3234870) / 2}})
    EXPECT_TRUE(rojo(mapa, pixelEnMapa(x, y))) << x << " " << y;
  EXPECT_FALSE(rojo(mapa, pixelEnMapa(300000, 3080000)));
}

}  // namespace
