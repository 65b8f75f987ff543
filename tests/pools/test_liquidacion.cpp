// The pool settlement on a classification, the storage of its prizes and
// the two printouts, on a small pool race of 14/05/2011 (race 01, pool type
// 1, pool series S0) with the default catalogue 0,50 / 1 / 2 / 3 / 5 / 10 / 20.

#include "pools/Liquidacion.h"
#include "pools/ListadoApuestas.h"

#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "app/reglas/Validaciones.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

using namespace vindaro;
using namespace vindaro::apuestas;
using resultados::Clasificacion;
using resultados::FilaResultado;
using resultados::ModoResultado;

namespace {

const QString kIsoLiquidacion = QStringLiteral("2011-05-14");

QString anilla(int i) { return QStringLiteral("ESP%1").arg(i, 7, 10, QLatin1Char('0')); }

struct Tipo {
  double porcentaje = 10, multiplicativo = 10, minimo = 5, organizacion = 10;
};

struct Liquidar : ::testing::Test {
  Liquidar() {
    ejecutar(b.db, "INSERT INTO Concurso (Fecha, Numero, TCampeonato, PuntoSuelta, TConcurso, Duracion, "
                   "CodigoApuestaTipo) VALUES (?, '01', '77', '101', 'VELOCIDAD', 1, 1)",
             {kIsoLiquidacion});
    ejecutar(b.db, "INSERT INTO Serie (Fecha, Numero, Codigo, Apuesta) VALUES (?, '01', 'S0', -1)", {kIsoLiquidacion});
    ejecutar(b.db, "INSERT INTO Socio (Club, Codigo, Nombre, Apellidos, Baja) VALUES ('00101', '0001', 'JUAN', 'PEREZ', 0)");
    tipo({});
  }
  void tipo(const Tipo& t) {
    ejecutar(b.db, "DELETE FROM ApuestasTipo");
    ejecutar(b.db, "INSERT INTO ApuestasTipo (CodigoApuestaTipo, Multiplicativo, Porcentaje, Minimo) VALUES (1, ?, ?, ?)",
             {t.multiplicativo, t.porcentaje, t.minimo});
    ejecutar(b.db, "UPDATE Genera SET PorcentajeOrganizacionPUL = ?", {t.organizacion});
  }
  // Pigeon i stakes on tiers 1..7 set in `banderas` ("0000100": tier 5).
  void apuesta(int i, const QString& banderas) {
    QVariantList v{kIsoLiquidacion, anilla(i), 2011};
    for (QChar c : banderas) v << (c == u'1' ? QVariant(-1) : QVariant(0));
    ejecutar(b.db, "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\", \"2\", \"3\", \"4\", \"5\", "
                   "\"6\", \"7\") VALUES (?, '01', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             v);
  }
  void apuestaSocio(const QString& socio, const QString& serie, const QString& banderas) {
    QVariantList v{kIsoLiquidacion, socio, serie};
    for (QChar c : banderas) v << (c == u'1' ? QVariant(-1) : QVariant(0));
    ejecutar(b.db, "INSERT INTO PaloSeriApuestasSeries (Fecha, NConcurso, Club, CodigoSocio, CodigoSerie, \"1\", \"2\", "
                   "\"3\", \"4\", \"5\", \"6\", \"7\") VALUES (?, '01', '00101', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             v);
  }
  // A general classification of pigeons 1..n, places 1..n, points 10 each.
  static Clasificacion general(int n) {
    Clasificacion c;
    c.fecha = kIsoLiquidacion;
    c.numero = QStringLiteral("01");
    c.modo = ModoResultado::General;
    for (int i = 1; i <= n; ++i) {
      FilaResultado f;
      f.clas = i;
      f.anilla = anilla(i);
      f.anio = QStringLiteral("2011");
      f.club = QStringLiteral("00101");
      f.socio = QStringLiteral("0001");
      f.puntos = 10;
      c.filas.push_back(f);
    }
    return c;
  }
  static QStringList celdas(const Liquidacion& l, int tramo) {
    QStringList t;
    for (const PremiosFila& p : l.filas) t << p.celdas[size_t(tramo - 1)].texto();
    return t;
  }
  fixtures::BaseTemporal b;
};

struct CasoTramo {
  const char* nombre;
  Tipo tipo;
  int tramo;      // the one tier played
  int apuestas;   // pigeons 1..n stake and are classified in that order
  QStringList primeras;  // cells of the first rows
  QString resto;         // the cell of every later row
};

// A failing case is reported by its name, not by its bytes.
void PrintTo(const CasoTramo& c, std::ostream* os) { *os << c.nombre; }

class UnTramo : public Liquidar, public ::testing::WithParamInterface<CasoTramo> {};

TEST_P(UnTramo, PagaEnOrdenDeClasificacion) {
  const CasoTramo& c = GetParam();
  tipo(c.tipo);
  QString banderas(7, u'0');
  banderas[c.tramo - 1] = u'1';
  for (int i = 1; i <= c.apuestas; ++i) apuesta(i, banderas);
  const Liquidacion l = liquidarApuestas(b.db, general(c.apuestas));
  const QStringList t = celdas(l, c.tramo);
  EXPECT_EQ(t.mid(0, c.primeras.size()), c.primeras);
  for (int i = int(c.primeras.size()); i < t.size(); ++i) EXPECT_EQ(t[i], c.resto) << "fila " << i;
  for (int otro = 1; otro <= 7; ++otro) {
    if (otro != c.tramo) {
      EXPECT_EQ(celdas(l, otro).join(""), "") << "tramo " << otro;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Casos, UnTramo,
    ::testing::Values(
        CasoTramo{"EjemploResuelto", {10, 10, 5, 10}, 5, 25, {"45,00", "45,00", "22,50"}, "0"},
        CasoTramo{"DevueltoTresApuestas", {10, 10, 5, 10}, 5, 3, {"0", "0", "0"}, "0"},
        CasoTramo{"GanadoresCeroNoEscribe", {1, 10, 5, 10}, 5, 4, {"", "", "", ""}, ""},
        CasoTramo{"UnoPorCientoVeinticinco", {1, 10, 5, 10}, 5, 25, {"13,50"}, "0"},
        CasoTramo{"MedioGanadorRedondeado", {15, 10, 0, 10}, 5, 3, {"22,50"}, "0"},
        CasoTramo{"OrganizacionQuinceSobreCincuenta", {100, 1, 0, 15}, 1, 2, {"0,43", "0,43"}, "0,43"},
        CasoTramo{"MinimoCeroNoDevuelve", {10, 10, 0, 10}, 5, 3, {"13,50"}, "0"},
        CasoTramo{"MasGanadoresQueFilas", {200, 10, 0, 10}, 5, 4, {"45,00", "45,00", "45,00", "45,00"}, "45,00"}),
    [](const auto& i) { return std::string(i.param.nombre); });

// A row without a place or without a stake row gets no cell and uses up no
// winner; a row of "0" cells shows TOTAL "0,00", a row without cells none.
TEST_F(Liquidar, FilasSinPuestoNiApuesta) {
  tipo({100, 10, 0, 10});  // every stake wins... of the two that stake
  apuesta(1, "0000100");
  apuesta(3, "0000100");
  apuesta(4, "0000100");
  Clasificacion c = general(4);
  c.filas[0].clas.reset();  // pigeon 1 unplaced
  tipo({34, 10, 0, 10});    // 3 stakes x 34 % = 1.0 winner
  const Liquidacion l = liquidarApuestas(b.db, c);
  EXPECT_EQ(celdas(l, 5), QStringList({"", "", "45,00", "0"}));
  EXPECT_EQ(l.filas[3].textoTotal(), "0,00");
  EXPECT_EQ(l.filas[1].textoTotal(), "");
  EXPECT_EQ(l.filas[2].textoTotal(), "45,00");
}

// A pigeon playing tiers 1 to 3 and winning all three.
TEST_F(Liquidar, TresTramosSumanElTotal) {
  tipo({100, 10, 0, 10});
  apuesta(1, "1110000");
  const Liquidacion l = liquidarApuestas(b.db, general(1));
  EXPECT_EQ(celdas(l, 1), QStringList{"4,50"});
  EXPECT_EQ(celdas(l, 2), QStringList{"9,00"});
  EXPECT_EQ(celdas(l, 3), QStringList{"18,00"});
  EXPECT_EQ(l.filas[0].textoTotal(), "31,50");
}

// The series pass: member stakes of the classification's series only, one
// prize per tier on the first row of a member's block.
TEST_F(Liquidar, PasadaDeSerie) {
  tipo({100, 10, 0, 10});
  apuestaSocio("0001", "S0", "1000000");
  apuestaSocio("0002", "S1", "1000000");  // another series: not counted
  Clasificacion c = general(4);
  c.modo = ModoResultado::Serie;
  c.serie = "S0";
  c.filas[1].clas.reset();
  c.filas[2].socio = "0002";
  c.filas[3].socio = "0002";
  c.filas[3].clas.reset();
  const Liquidacion l = liquidarApuestas(b.db, c);
  EXPECT_EQ(l.figuras.palomas[0], 1);
  EXPECT_EQ(celdas(l, 1), QStringList({"4,50", "", "", ""}));
}

// A stake belongs to a classified row whose ring and year it names without
// regard to case or blanks around the ring, whatever the order of the
// classification. Every stake wins (100 % winners): tier 1 pays 4,50,
// tier 2 pays 9,00. An entry named by two stake rows counts once.
TEST_F(Liquidar, ApuestaDeCadaFilaPorAnillaYAnio) {
  tipo({100, 10, 0, 10});
  struct Caso {
    const char* clasificada;  // ring in the classification, year 2011
    std::vector<std::tuple<const char*, int, const char*>> apuestas;  // ring, year, flags
    const char* tramo1;
    const char* tramo2;
  };
  const std::vector<Caso> casos{
      {"ESPB1", {{"espb1", 2011, "1000000"}}, "4,50", ""},
      // '_' sorts before the letters without regard to case, after them in capitals
      {"ESP_1", {{"ESP_1", 2011, "1000000"}}, "4,50", ""},
      {"ESPA1", {{"ESPA1", 2011, "0100000"}}, "", "9,00"},
      {"ESP3", {{" ESP3 ", 2011, "1000000"}}, "4,50", ""},
      {"ESP4", {{"ESP4", 2011, "1000000"}, {" esp4", 2011, "0100000"}}, "4,50", "9,00"},
      {" ESP5 ", {{"ESP5", 2011, "1000000"}}, "4,50", ""},
      {"ESP6", {{"ESP6", 2010, "1000000"}}, "", ""},
      {"ñu7", {{"ÑU7", 2011, "1000000"}}, "4,50", ""},
      // rings that share their first sixteen characters
      {"ESP00000000000000000001", {{"esp00000000000000000001", 2011, "1000000"}}, "4,50", ""},
      {"ESP00000000000000000002", {}, "", ""},
      {"ESP0000000000000", {{"ESP0000000000000", 2011, "0100000"}}, "", "9,00"},
      {"ESP8", {}, "", ""},
  };
  Clasificacion c = general(0);
  QStringList tramo1, tramo2;
  for (const Caso& k : casos) {
    FilaResultado f;
    f.clas = int(c.filas.size()) + 1;
    f.anilla = QString::fromUtf8(k.clasificada);
    f.anio = QStringLiteral("2011");
    c.filas.push_back(f);
    tramo1 << k.tramo1;
    tramo2 << k.tramo2;
    for (const auto& [anillaApostada, anio, banderas] : k.apuestas) {
      QVariantList v{kIsoLiquidacion, QString::fromUtf8(anillaApostada), anio};
      for (char ch : std::string(banderas)) v << (ch == '1' ? -1 : 0);
      ejecutar(b.db, "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\", \"2\", \"3\", \"4\", "
                     "\"5\", \"6\", \"7\") VALUES (?, '01', ?, ?, ?, ?, ?, ?, ?, ?, ?)",
               v);
    }
  }
  const Liquidacion l = liquidarApuestas(b.db, c);
  EXPECT_EQ(celdas(l, 1), tramo1);
  EXPECT_EQ(celdas(l, 2), tramo2);
  // Tier 1: ESPB1, ESP_1, ESP3, ESP4, ESP5, ESP6 of 2010, ÑU7 and the long ring.
  EXPECT_EQ(l.figuras.palomas[0], 8);
  EXPECT_EQ(l.figuras.palomas[1], 3);
}

// The series pass finds a member's stake without regard to case or blanks
// around his codes, and counts a member named by two rows once.
TEST_F(Liquidar, ApuestaDeSocioSinCasoNiBlancos) {
  tipo({100, 10, 0, 10});
  apuestaSocio("a01", "S0", "1000000");
  apuestaSocio(" B01", "S0", "1000000");
  apuestaSocio("B01", "S0", "0100000");
  apuestaSocio("C01", "S0", "1000000");
  Clasificacion c = general(4);
  c.modo = ModoResultado::Serie;
  c.serie = "S0";
  const QStringList socios{"C01", "b01", "A01", "D01"};
  for (int i = 0; i < 4; ++i) c.filas[size_t(i)].socio = socios[i];
  const Liquidacion l = liquidarApuestas(b.db, c);
  EXPECT_EQ(celdas(l, 1), QStringList({"4,50", "4,50", "4,50", ""}));
  EXPECT_EQ(celdas(l, 2), QStringList({"", "9,00", "", ""}));
  EXPECT_EQ(l.figuras.palomas[0], 3);
  EXPECT_EQ(l.figuras.palomas[1], 1);
}

// Fewer or more tiers than seven, the figures of a race without pool type,
// an empty amount and a non-numeric organisers' share.
TEST_F(Liquidar, CatalogoYTipo) {
  apuesta(1, "1110000");
  ejecutar(b.db, "DELETE FROM ApuestasImportes WHERE CodigoApuestaImporte > 3");
  Liquidacion l = liquidarApuestas(b.db, general(1));
  EXPECT_EQ(l.figuras.tramos, 3);
  EXPECT_FALSE(l.catalogoLargo);
  for (int i = 4; i <= 8; ++i)
    ejecutar(b.db, "INSERT INTO ApuestasImportes (CodigoApuestaImporte, Importe) VALUES (?, ?)", {i, i * 10});
  l = liquidarApuestas(b.db, general(1));
  EXPECT_EQ(l.figuras.tramos, 7);
  EXPECT_TRUE(l.catalogoLargo);

  // A race whose pool type has no row: every figure 0, no winners.
  ejecutar(b.db, "UPDATE Concurso SET CodigoApuestaTipo = 9");
  l = liquidarApuestas(b.db, general(1));
  EXPECT_EQ(l.figuras.porcentaje, 0);
  EXPECT_EQ(l.figuras.multiplicativo, 0);
  EXPECT_EQ(l.figuras.minimo, 0);
  EXPECT_FALSE(l.filas[0].hayCelda());

  ejecutar(b.db, "UPDATE Genera SET PorcentajeOrganizacionPUL = 'abc'");
  EXPECT_EQ(porcentajeOrganizacion(b.db), 0);

  ejecutar(b.db, "UPDATE ApuestasImportes SET Importe = NULL WHERE CodigoApuestaImporte = 2");
  try {
    liquidarApuestas(b.db, general(1));
    FAIL();
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains("importe 2")) << e.texto().toStdString();
  }
}

QStringList guardadas(const QSqlDatabase& db, const QString& tabla) {
  QStringList t;
  for (const Fila& f : filas(db, "SELECT * FROM " + tabla + " ORDER BY 3, 4")) {
    QStringList c{f.value("Paloma", f.value("CodigoSocio")).toString()};
    for (int i = 1; i <= 7; ++i) c << QString::number(f.value(QString::number(i)).toDouble());
    if (f.contains("CodigoSerie")) c << f.value("CodigoSerie").toString();
    t << c.join(' ');
  }
  return t;
}

// Stored rows: a winner of tier 1 only, a row of "0" cells, unplaced and
// cell-less rows left out; twice the same; the series pass replaces every
// series of the race.
TEST_F(Liquidar, Almacenamiento) {
  tipo({34, 100, 0, 10});  // 0,50 tier: net 0,45 x 100 = 45,00
  apuesta(1, "1000000");
  apuesta(2, "1000000");
  apuesta(3, "1000000");
  Clasificacion c = general(5);
  c.filas[2].clas.reset();
  Liquidacion l = liquidarApuestas(b.db, c);
  for (int vez = 0; vez < 2; ++vez) {
    Transaccion t(b.db);
    GuardarResultadosApuestas(b.db, c, l);
    t.confirmar();
    EXPECT_EQ(guardadas(b.db, "PaloSeriApuestasResultados"),
              QStringList({anilla(1) + " 45 0 0 0 0 0 0", anilla(2) + " 0 0 0 0 0 0 0"}));
  }

  ejecutar(b.db, "INSERT INTO PaloSeriApuestasSeriesResultados (Fecha, NConcurso, Club, CodigoSocio, CodigoSerie) "
                 "VALUES (?, '01', '00101', '0009', 'S1')",
           {kIsoLiquidacion});
  apuestaSocio("0001", "S0", "1000000");
  tipo({100, 100, 0, 10});
  c.modo = ModoResultado::Serie;
  c.serie = "S0";
  for (size_t i = 1; i < c.filas.size(); ++i) c.filas[i].clas.reset();  // one member's block
  l = liquidarApuestas(b.db, c);
  GuardarResultadosApuestas(b.db, c, l);
  EXPECT_EQ(guardadas(b.db, "PaloSeriApuestasSeriesResultados"), QStringList({"0001 45 0 0 0 0 0 0 S0"}));
}

// Storing one race's prizes leaves those of every other race as they were:
// another race of the same date, the same race on another date, in both
// prize tables.
TEST_F(Liquidar, AlmacenamientoDejaLosDemasConcursos) {
  const struct {
    const char* fecha;
    const char* numero;
  } otros[] = {{"2011-05-14", "02"}, {"2011-05-21", "01"}};
  for (const auto& o : otros) {
    ejecutar(b.db, "INSERT INTO PaloSeriApuestasResultados (Fecha, NConcurso, Paloma, \"Año\", \"3\") "
                   "VALUES (?, ?, ?, 2011, 7)",
             {o.fecha, o.numero, anilla(1)});
    ejecutar(b.db, "INSERT INTO PaloSeriApuestasSeriesResultados (Fecha, NConcurso, Club, CodigoSocio, CodigoSerie, "
                   "\"3\") VALUES (?, ?, '00101', '0001', 'S0', 7)",
             {o.fecha, o.numero});
  }
  tipo({100, 100, 0, 10});  // 0,50 tier: net 0,45 x 100 = 45,00
  apuesta(1, "1000000");
  apuestaSocio("0001", "S0", "1000000");
  Clasificacion c = general(1);
  GuardarResultadosApuestas(b.db, c, liquidarApuestas(b.db, c));
  c.modo = ModoResultado::Serie;
  c.serie = "S0";
  GuardarResultadosApuestas(b.db, c, liquidarApuestas(b.db, c));

  const auto volcado = [&](const QString& tabla, const QString& quien) {
    QStringList t;
    for (const Fila& f : filas(b.db, "SELECT Fecha, NConcurso, " + quien + " AS quien, \"1\", \"3\" FROM " + tabla +
                                         " ORDER BY Fecha, NConcurso"))
      t << QStringList{f.value("Fecha").toString(), f.value("NConcurso").toString(), f.value("quien").toString(),
                       QString::number(f.value("1").toDouble()), QString::number(f.value("3").toDouble())}
               .join(' ');
    return t;
  };
  EXPECT_EQ(volcado("PaloSeriApuestasResultados", "Paloma"),
            QStringList({"2011-05-14 01 " + anilla(1) + " 45 0", "2011-05-14 02 " + anilla(1) + " 0 7",
                         "2011-05-21 01 " + anilla(1) + " 0 7"}));
  EXPECT_EQ(volcado("PaloSeriApuestasSeriesResultados", "CodigoSocio"),
            QStringList({"2011-05-14 01 0001 45 0", "2011-05-14 02 0001 0 7", "2011-05-21 01 0001 0 7"}));
}

// A write refused midway leaves the stored prizes as they were.
TEST_F(Liquidar, EscrituraRechazadaNoDejaNada) {
  tipo({100, 100, 0, 10});
  apuesta(1, "1000000");
  apuesta(2, "1000000");
  const Clasificacion c = general(2);
  const Liquidacion l = liquidarApuestas(b.db, c);
  GuardarResultadosApuestas(b.db, c, l);
  const QStringList antes = guardadas(b.db, "PaloSeriApuestasResultados");
  ejecutar(b.db, "CREATE TRIGGER rechazo BEFORE INSERT ON PaloSeriApuestasResultados WHEN NEW.Paloma = '" + anilla(2) +
                     "' BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
  ejecutar(b.db, "UPDATE PaloSeriApuestas SET \"1\" = 0 WHERE Paloma = ?", {anilla(1)});
  EXPECT_THROW(GuardarResultadosApuestas(b.db, c, liquidarApuestas(b.db, c)), ErrorBD);
  EXPECT_EQ(guardadas(b.db, "PaloSeriApuestasResultados"), antes);
}

// The printed summary and detail, to PDF.
struct Listados : Liquidar {
  QStringList imprimir(const Clasificacion& c, const Liquidacion& l, bool resumen, bool ocultar = false) {
    Impresora imp(b.dir.path());
    imp.fijarSalidaPdf("pul");
    DatosListadoApuestas d;
    d.titulo = "CLUB";
    d.clasificacion = &c;
    d.liquidacion = &l;
    d.ocultarAnilla = ocultar;
    if (resumen)
      ImprimirResumenApuestas(imp, b.db, d);
    else
      ImprimirDetalleApuestas(imp, b.db, d);
    QString error;
    EXPECT_TRUE(imp.finalizarDocumento(&error)) << error.toStdString();
    return fixtures::paginasPdf(imp.rutaPdf());
  }
  static QString lineaCon(const QString& pagina, const QString& texto) {
    for (const QString& l : pagina.split('\n'))
      if (l.contains(texto)) return l.simplified();
    return {};
  }
};

TEST_F(Listados, ResumenDelEjemplo) {
  for (int i = 1; i <= 25; ++i) apuesta(i, "0000100");
  for (int i = 26; i <= 28; ++i) apuesta(i, "0010000");
  Clasificacion c = general(28);
  c.filas[2].puntos = 0;  // the third winner scores nothing and still counts
  const Liquidacion l = liquidarApuestas(b.db, c);
  const QStringList p = imprimir(c, l, true);
  ASSERT_EQ(p.size(), 1);
  const QString& t = p[0];
  EXPECT_TRUE(QString(t).remove(u' ').contains("RESUMENDEPUL"));  // letter-spaced
  EXPECT_TRUE(t.contains("GENERAL SENCILLA"));
  EXPECT_EQ(lineaCon(t, "Tipo de Apuesta"), "Tipo de Apuesta ........: 10 % = x 10,00");
  EXPECT_TRUE(t.contains("AL 10% = x 10,00") || t.contains("AL 10% =  x 10,00"));
  EXPECT_EQ(lineaCon(t, "0,50"), "0,50 1,00 2,00 3,00 5,00 10,00 20,00 TOTAL");
  EXPECT_EQ(lineaCon(t, "Palomas por Apuesta"), "Nº de Palomas por Apuesta 3 25");
  EXPECT_EQ(lineaCon(t, "que Ganan"), "Nº de Palomas que Ganan 0,00 2,50");
  EXPECT_EQ(lineaCon(t, "Recaudado"), "Recaudado 6,00 125,00 131,00");
  EXPECT_EQ(lineaCon(t, "para la Organiz"), "10,00% para la Organización. 0,00 12,50 12,50");
  EXPECT_EQ(lineaCon(t, "Total a Repartir"), "Total a Repartir 0,00 112,50 112,50");
  EXPECT_EQ(lineaCon(t, "Total Repartido"), "Total Repartido 0,00 112,50 112,50");
  EXPECT_EQ(lineaCon(t, "Total a Devolver"), "Total a Devolver 6,00 0,00 6,00");
  EXPECT_TRUE(lineaCon(t, "procederá").endsWith("por PUL (5).")) << lineaCon(t, "procederá").toStdString();
}

// An empty catalogue leaves the heading row empty; a race without a pool
// type row after one with it prints 0 and refunds nothing.
TEST_F(Listados, ResumenSinCatalogoNiTipo) {
  apuesta(1, "1000000");
  ejecutar(b.db, "UPDATE Concurso SET CodigoApuestaTipo = 9");
  Clasificacion c = general(1);
  Liquidacion l = liquidarApuestas(b.db, c);
  QString t = imprimir(c, l, true).value(0);
  EXPECT_EQ(lineaCon(t, "Tipo de Apuesta"), "Tipo de Apuesta ........: 0 % = x 0,00");
  EXPECT_EQ(lineaCon(t, "Total a Devolver"), "Total a Devolver 0,00 0,00");
  // Porcentaje 50 with 3 stakes: 1,50 winners, kept fractional.
  ejecutar(b.db, "UPDATE Concurso SET CodigoApuestaTipo = 1");
  tipo({50, 10, 0, 10});
  apuesta(2, "1000000");
  apuesta(3, "1000000");
  l = liquidarApuestas(b.db, general(3));
  EXPECT_EQ(lineaCon(imprimir(general(3), l, true).value(0), "que Ganan"), "Nº de Palomas que Ganan 1,50");
  // The series pool counts the member stakes of the classification's series.
  apuestaSocio("0001", "S0", "1000000");
  apuestaSocio("0002", "S1", "1000000");
  Clasificacion serie = general(1);
  serie.modo = ModoResultado::Serie;
  serie.serie = "S0";
  t = imprimir(serie, liquidarApuestas(b.db, serie), true).value(0);
  EXPECT_TRUE(t.contains("SERIES SENCILLA"));
  EXPECT_EQ(lineaCon(t, "Palomas por Apuesta"), "Nº de Palomas por Apuesta 1");
  ejecutar(b.db, "DELETE FROM ApuestasImportes");
  l = liquidarApuestas(b.db, c);
  t = imprimir(c, l, true).value(0);
  EXPECT_FALSE(t.contains(QRegularExpression("TOTAL\\s*\\n")));
  EXPECT_TRUE(t.contains("Total a Devolver"));
  EXPECT_TRUE(t.contains("procederá"));
}

// 36 rows: two pages, the 36th on page 2; places padded, a four-digit
// place whole, zero points blank, a "0" cell printed, masked rings.
TEST_F(Listados, Detalle) {
  tipo({10, 10, 0, 10});
  for (int i = 1; i <= 36; ++i) apuesta(i, i == 36 ? "0000000" : "0000100");
  Clasificacion c = general(36);
  c.filas[6].puntos = 0;
  c.filas[35].clas = 1234;
  c.filas[35].socio = "0099";  // not in the register
  const Liquidacion l = liquidarApuestas(b.db, c);
  const QStringList p = imprimir(c, l, false);
  ASSERT_EQ(p.size(), 2);
  EXPECT_TRUE(p[0].contains("Pag. 1"));
  EXPECT_TRUE(p[1].contains("Pag. 2"));
  EXPECT_TRUE(p[1].contains("PUL"));
  EXPECT_EQ(lineaCon(p[0], anilla(1)).section(' ', 0, 0), "1");
  EXPECT_TRUE(lineaCon(p[0], anilla(1)).contains("JUAN PEREZ"));
  EXPECT_TRUE(lineaCon(p[0], anilla(1)).endsWith("45,00 45,00"));
  EXPECT_TRUE(lineaCon(p[0], anilla(5)).endsWith("0 0,00"));
  EXPECT_FALSE(lineaCon(p[0], anilla(7)).contains(" 10 "));
  EXPECT_TRUE(lineaCon(p[1], anilla(36)).startsWith("1234 00101 0099 " + anilla(36)));
  EXPECT_FALSE(lineaCon(p[1], anilla(36)).contains("JUAN"));
  EXPECT_EQ(lineaCon(p[0], "Clas"), "Clas Club Socio NºAnilla Nombre y Apellidos NP Mo H.Compro H.Real Distan. Velocidad "
                                    "Ptos Coefic. 0,50 1,00 2,00 3,00 5,00 10,00 20,00 TOTAL");
  // A three-tier catalogue: three prize columns, then the total.
  ejecutar(b.db, "DELETE FROM ApuestasImportes WHERE CodigoApuestaImporte > 3");
  const Liquidacion tres = liquidarApuestas(b.db, c);
  EXPECT_TRUE(lineaCon(imprimir(c, tres, false).value(0), "Clas").endsWith("Coefic. 0,50 1,00 2,00 TOTAL"));
  ejecutar(b.db, "UPDATE Genera SET FormatoAnilla = 3");
  const QString oculta = lineaCon(imprimir(c, l, false, true).value(0), "-2011");
  EXPECT_TRUE(oculta.contains(anillaParaListado(anilla(1), "2011", 3))) << oculta.toStdString();
  EXPECT_FALSE(oculta.contains(anilla(1)));
}

}  // namespace

// The stored prize rows through their descriptors: each saved and read
// back equal; an empty code is stored as one blank and reads back empty,
// an unplayed tier as 0.
TEST(ResultadosApuestas, FilaGuardadaYReleidaPorSuDescriptor) {
  const QDate dia(2011, 5, 14);
  const std::vector<ResultadoApuestas> generales = {
      {dia, "01", "ESP0000001", 2010, {0.5, 1, 0, 0, 0, 0, 20}},
      {dia, "01", "", 0, {}},
  };
  const std::vector<ResultadoApuestasSerie> series = {
      {dia, "01", "00101", "0001", "S0", {45.25, 0, 0, 0, 0, 0, 0}},
      {dia, "02", "", "", "", {}},
  };
  for (const bool porAlta : {false, true}) {
    SCOPED_TRACE(porAlta ? "alta" : "guardar");
    fixtures::BaseTemporal b;
    for (const ResultadoApuestas& r : generales) {
      if (porAlta) tablaResultadosApuestas().alta(b.db).insertar(r);
      else tablaResultadosApuestas().guardar(b.db, r);
      EXPECT_EQ(tablaResultadosApuestas().leer(b.db, tablaResultadosApuestas().claveDe(r)), r) << r.Paloma.toStdString();
    }
    for (const ResultadoApuestasSerie& r : series) {
      if (porAlta) tablaResultadosApuestasSeries().alta(b.db).insertar(r);
      else tablaResultadosApuestasSeries().guardar(b.db, r);
      EXPECT_EQ(tablaResultadosApuestasSeries().leer(b.db, tablaResultadosApuestasSeries().claveDe(r)), r)
          << r.Club.toStdString();
    }
    EXPECT_EQ(valor(b.db, "SELECT Paloma || '|' || \"1\" FROM PaloSeriApuestasResultados WHERE \"Año\" = 0").toString(),
              " |0.0");
    EXPECT_EQ(valor(b.db, "SELECT Club || CodigoSocio || CodigoSerie FROM PaloSeriApuestasSeriesResultados "
                          "WHERE NConcurso = '02'")
                  .toString(),
              "   ");
  }
}

// Two classified rows with one key (the ring's case aside): one stored
// row, holding the later row's cells over the earlier's and the earlier's
// where the later plays no tier; the key as first written.
TEST(ResultadosApuestas, ClaveRepetidaTomaLasCeldasDeLaUltima) {
  fixtures::BaseTemporal b;
  Clasificacion c;
  c.fecha = kIsoLiquidacion;
  c.numero = "01";
  c.modo = ModoResultado::General;
  Liquidacion l;
  const auto fila = [&](const QString& anilla, std::int64_t clas, std::initializer_list<std::pair<int, Importe>> celdas) {
    FilaResultado f;
    f.clas = clas;
    f.anilla = anilla;
    f.anio = "2010";
    c.filas.push_back(f);
    PremiosFila p;
    for (const auto& [tramo, importe] : celdas)
      p.celdas[size_t(tramo)] = {importe > 0 ? Celda::Estado::Premio : Celda::Estado::Cero, importe};
    l.filas.push_back(p);
  };
  fila("ESP0000001", 1, {{0, 10 * kUnidad}, {1, 5 * kUnidad}});
  fila("ESP0000002", 2, {{0, 0}});
  fila("esp0000001", 3, {{1, 0}, {2, 2 * kUnidad}});
  GuardarResultadosApuestas(b.db, c, l);
  const auto filas = tablaResultadosApuestas().leerDonde(b.db, "NConcurso = ?", {"01"});
  ASSERT_EQ(filas.size(), 2u);
  EXPECT_EQ(filas[0].Paloma, "ESP0000001");
  EXPECT_EQ(filas[0].premios, (std::array<double, kMaxTramos>{10, 0, 2, 0, 0, 0, 0}));
  EXPECT_EQ(filas[1].premios, (std::array<double, kMaxTramos>{}));
}
