// The stake model: tiers and amounts, the flags a stake writes and reads
// back, the bet texts through the save of an entry, "BORRAR" and the races
// the panel listed, the pool-series query, and the loading of the entries
// grid, on a small register of 14/05/2011.

#include "pools/Apuestas.h"
#include "pools/PanelApuestas.h"

#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "entries/Entradas.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::apuestas;

namespace {

// kIso is the same day as kFecha, in the text form that the SQL parameters bind.
const QDate kFecha(2011, 5, 14);
const QString kIso = QStringLiteral("2011-05-14");
// kOtra has the same owner as kPaloma, so a stake saved for either pigeon writes the one row of
// kSocio.
const Anilla kPaloma{QStringLiteral("ESP0000001"), 2011};
const Anilla kOtra{QStringLiteral("ESP0000002"), 2011};
const ClaveSocio kSocio{QStringLiteral("00101"), QStringLiteral("0001")};

// Pool races 01 (pool series S0), 02 (pool series S1), 03 (no pool series)
// and 11 (pool series S0); race 05 has no pool. Member 0001 of club 00101
// owns both pigeons. The default catalogue: 0,50 / 1 / 2 / 3 / 5 / 10 / 20.
struct Apuestas : ::testing::Test {
  Apuestas() {
    ejecutar(b.db, "INSERT INTO PuntoSuelta (Codigo, Nombre) VALUES ('101', 'ORZOLA')");
    ejecutar(b.db, "INSERT INTO Campeonato (Codigo, Campeonato) VALUES ('77', 'LOCAL')");
    // Each race number is paired with its pool type code. Race 05 gets type 0 and no series row,
    // and it never appears in any pool query below.
    for (const auto& [numero, tipo] : std::vector<std::pair<QString, int>>{{"01", 1}, {"02", 2}, {"03", 1}, {"05", 0}, {"11", 3}})
      ejecutar(b.db,
               "INSERT INTO Concurso (Fecha, Numero, TCampeonato, PuntoSuelta, TConcurso, Duracion, CodigoApuestaTipo) "
               "VALUES (?, ?, '77', '101', 'VELOCIDAD', 1, ?)",
               {kIso, numero, tipo});
    // Apuesta -1 marks the series that carries the pool. Race 01 also has S1 with 0. Race 03 has
    // only an unmarked S0, which is why it later gets a blank series code.
    for (const auto& [numero, codigo, apuesta] :
         std::vector<std::tuple<QString, QString, int>>{{"01", "S0", -1}, {"01", "S1", 0}, {"02", "S1", -1},
                                                        {"03", "S0", 0}, {"11", "S0", -1}})
      ejecutar(b.db, "INSERT INTO Serie (Fecha, Numero, Codigo, Apuesta) VALUES (?, ?, ?, ?)", {kIso, numero, codigo, apuesta});
    ejecutar(b.db, "INSERT INTO Socio (Club, Codigo, Nombre, Apellidos, Baja) VALUES ('00101', '0001', 'JUAN', 'PEREZ', 0)");
    for (const Anilla& a : {kPaloma, kOtra})
      ejecutar(b.db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, AVuelo, Baja) VALUES (?, ?, '00101', '0001', 1, 0)",
               {a.numero, a.anio});
  }
  // Replaces the whole catalogue. Codes run 1, 2, ... in the order given, so {20, 10, 5} makes
  // code 1 worth 20. An entry may be a null QVariant or "" to store a missing amount.
  void catalogo(const std::vector<QVariant>& importes) {
    ejecutar(b.db, "DELETE FROM ApuestasImportes");
    for (size_t i = 0; i < importes.size(); ++i)
      ejecutar(b.db, "INSERT INTO ApuestasImportes (CodigoApuestaImporte, Importe) VALUES (?, ?)", {int(i + 1), importes[i]});
  }
  void guardar(const QString& texto, std::vector<CarreraListada> carreras = {}, const Anilla& a = kPaloma) {
    // GuardarDatosApuestas runs inside a transaction that is committed only after it returns. An
    // empty race list stands for a text written without the panel.
    Transaccion t(b.db);
    GuardarDatosApuestas(b.db, {texto, std::move(carreras)}, kFecha, a, kSocio);
    t.confirmar();
  }
  // The flags of a stake row as "1110000"; "" when there is no row.
  QString banderas(const QString& tabla, const QString& numero, const QVariant& clave3, const QVariant& clave4) {
    // Pigeon rows are keyed by ring and year, member rows by club and member code. Date and race
    // number always bind first.
    const bool paloma = tabla == "PaloSeriApuestas";
    const Fila f = fila(b.db,
                        "SELECT * FROM " + tabla + " WHERE Fecha = ? AND NConcurso = ? AND " +
                            (paloma ? "Paloma = ? AND \"Año\" = ?" : "Club = ? AND CodigoSocio = ?"),
                        {kIso, numero, clave3, clave4});
    if (f.isEmpty()) return {};
    QString r;
    // A set flag is stored as -1, and any nonzero value reads as set, so -1,-1,-1,0,0,0,0 gives
    // "1110000".
    for (int i = 1; i <= 7; ++i) r += f.value(QString::number(i)).toInt() != 0 ? u'1' : u'0';
    return r;
  }
  QString dePaloma(const QString& numero, const Anilla& a = kPaloma) {
    return banderas("PaloSeriApuestas", numero, a.numero, a.anio);
  }
  QString deSocio(const QString& numero) { return banderas("PaloSeriApuestasSeries", numero, kSocio.Club, kSocio.Codigo); }
  // Counts the rows of both stake tables together, so 0 means a save wrote nothing at all.
  int filasApuestas() {
    return valor(b.db, "SELECT (SELECT COUNT(*) FROM PaloSeriApuestas) + (SELECT COUNT(*) FROM PaloSeriApuestasSeries)")
        .toInt();
  }
  fixtures::BaseTemporal b;
};

TEST(TextoImporte, ComaDecimalYSoloLosDecimalesQueTiene) {
  struct Caso {
    Importe importe;
    QString texto;
  } casos[] = {{5000, "0,5"}, {10000, "1"}, {200000, "20"}, {22500, "2,25"}, {1, "0,0001"}, {0, "0"}};
  for (const auto& c : casos) {
    EXPECT_EQ(textoImporte(c.importe), c.texto);
    EXPECT_EQ(leerImporte(c.texto), c.importe) << c.texto.toStdString();
  }
  // A dot is accepted as the decimal sign too.
  EXPECT_EQ(leerImporte("0.5"), 5000);
  // Empty text, letters, negatives, more than four decimals, thousands separators and stray
  // characters all read as nullopt.
  for (const QString mala : {"", "abc", "1,2,3", "-1", "1,23456", " 5x", "1.000,5"})
    EXPECT_EQ(leerImporte(mala), std::nullopt) << mala.toStdString();
  // Subtotals always keep two decimals, so 35000 prints "3,50".
  EXPECT_EQ(textoSubtotal(35000), "3,50");
  EXPECT_EQ(textoSubtotal(0), "0,00");
}

TEST_F(Apuestas, BanderasYLecturaDelNivelMasAlto) {
  guardar("(01:C2)");  // the amount 2 is tier 3
  // Stakes are cumulative: every flag up to the stake's tier is set.
  EXPECT_EQ(dePaloma("01"), "1110000");
  // Reading back takes the highest set flag and prints that tier's amount.
  EXPECT_EQ(ImporteApuestaConcurso(b.db, {kFecha, "01"}, kPaloma), "2");
  EXPECT_EQ(BuscarImporteApuesta(b.db, 3), 20000);
  EXPECT_EQ(BuscarCodigoImporteApuesta(b.db, 20000), 3);
  // An amount missing from the catalogue gives code 0.
  EXPECT_EQ(BuscarCodigoImporteApuesta(b.db, 40000), 0);

  struct Caso {
    QString banderas;  // "1" .. "7"
    int tramos;        // tiers of the catalogue
    QString importe;
  } casos[] = {{"0000100", 7, "5"}, {"0000000", 7, ""}, {"0000001", 6, "0"}, {"1111110", 6, "10"}, {"1000000", 7, "0,5"}};
  for (const auto& c : casos) {
    // The catalogue is rebuilt on each pass because the six-tier cases delete code 7.
    catalogo({0.5, 1, 2, 3, 5, 10, 20});
    if (c.tramos == 6) ejecutar(b.db, "DELETE FROM ApuestasImportes WHERE CodigoApuestaImporte = 7");
    ejecutar(b.db, "DELETE FROM PaloSeriApuestas");
    ejecutar(b.db, "DELETE FROM PaloSeriApuestasSeries");
    QVariantList v{kIso, "01", kPaloma.numero, kPaloma.anio};
    QVariantList w{kIso, "01", kSocio.Club, kSocio.Codigo};
    for (int i = 0; i < 7; ++i) {
      v << (c.banderas[i] == u'1' ? -1 : 0);
      w << (c.banderas[i] == u'1' ? -1 : 0);
    }
    // This positional insert depends on the column order Fecha, NConcurso, Paloma, Año, then "1"
    // to "7".
    ejecutar(b.db, "INSERT INTO PaloSeriApuestas VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)", v);
    ejecutar(b.db, "INSERT INTO PaloSeriApuestasSeries (Fecha, NConcurso, Club, CodigoSocio, \"1\", \"2\", \"3\", \"4\", "
                   "\"5\", \"6\", \"7\") VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
             w);
    // The pigeon reader and the member reader must agree in every case.
    EXPECT_EQ(ImporteApuestaConcurso(b.db, {kFecha, "01"}, kPaloma), c.importe) << c.banderas.toStdString();
    EXPECT_EQ(ImporteApuestaConcursoSerie(b.db, {kFecha, "01"}, kSocio), c.importe) << c.banderas.toStdString();
  }
}

TEST_F(Apuestas, TextosDeCambioEnLasTablas) {
  struct Caso {
    QString texto;
    QString paloma, socio;  // flags of race 01, "" no row
  } casos[] = {
      {"(01:C10-S5)", "1111110", "1111100"},
      {"(01:C5-S10)", "1111100", "1111110"},
      {"(01:C0,5)", "1000000", ""},
      {"(01:S20)", "", "1111111"},
      {"(01:C7)", "0000000", ""},  // no tier has 7: the all-false row, no stake
      {"(05:)", "", ""},
  };
  // C writes the pigeon's row and S the member's row. C7 names no tier yet still writes an
  // all-false pigeon row. An empty race text writes nothing.
  for (const auto& c : casos) {
    ejecutar(b.db, "DELETE FROM PaloSeriApuestas");
    ejecutar(b.db, "DELETE FROM PaloSeriApuestasSeries");
    guardar(c.texto);
    EXPECT_EQ(dePaloma("01"), c.paloma) << c.texto.toStdString();
    EXPECT_EQ(deSocio("01"), c.socio) << c.texto.toStdString();
    // Only the empty text of race 05 must leave both tables without any row.
    if (c.texto == "(05:)") {
      EXPECT_EQ(filasApuestas(), 0);
    }
  }
  // The last case cleared both tables and wrote nothing, so race 01 reads as having no stake.
  EXPECT_EQ(ImporteApuestaConcurso(b.db, {kFecha, "01"}, kPaloma), "");
}

TEST_F(Apuestas, ElSocioSinPanelYDosPalomasDelMismoSocio) {
  guardar("(01:C1-S3)");
  // Without the panel a text touches only what it names.
  guardar("(01:C5)");
  // The second text names only C, so the member row keeps S3, which is tier 4: "1111000".
  EXPECT_EQ(dePaloma("01"), "1111100");
  EXPECT_EQ(deSocio("01"), "1111000");
  // A second pigeon of the member rewrites the member's row.
  guardar("(01:C1-S10)", {}, kOtra);
  EXPECT_EQ(deSocio("01"), "1111110");
  EXPECT_EQ(dePaloma("01", kOtra), "1100000");
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloSeriApuestasSeries").toInt(), 1);
}

TEST_F(Apuestas, CodigoDeSerieDeLaCarrera) {
  // Each member row takes the code of the race's series marked -1. Race 03 has no such series and
  // gets a single blank.
  guardar("(01:S1)(03:S1)(02:S1)");
  const auto serie = [&](const QString& n) {
    return valor(b.db, "SELECT CodigoSerie FROM PaloSeriApuestasSeries WHERE NConcurso = ?", {n}).toString();
  };
  EXPECT_EQ(serie("01"), "S0");
  EXPECT_EQ(serie("02"), "S1");
  EXPECT_EQ(serie("03"), " ");  // no pool series
}

TEST_F(Apuestas, ConsultaDeSeriesDeApuesta) {
  struct Caso {
    QString sufijo;
    QStringList numeros;
  } casos[] = {{"", {"01", "02", "11"}}, {"1", {"01", "11"}}, {"11", {"11"}}, {"%", {}}, {"_1", {}}, {"'", {}}};
  for (const auto& c : casos) {
    QStringList r;
    for (const SerieApuesta& s : seriesApuesta(b.db, c.sufijo, kFecha)) r << s.numero;
    EXPECT_EQ(r, c.numeros) << c.sufijo.toStdString();
  }
  // The next day has no series rows at all.
  EXPECT_TRUE(seriesApuesta(b.db, "", kFecha.addDays(1)).empty());
}

// The races the panel listed: each ends with the stakes the panel showed;
// a race not listed keeps its rows.
TEST_F(Apuestas, CarrerasListadasPorElPanel) {
  // 01 is listed with true and 03 with false. Race 11 is never listed, so its rows survive every
  // case.
  const std::vector<CarreraListada> listadas{{"01", true}, {"03", false}};
  struct Caso {
    const char* que;
    QString texto;
    std::vector<CarreraListada> carreras;
    QString paloma01, socio01, paloma03, socio03;
  } casos[] = {
      {"BORRAR borra las listadas", "BORRAR", listadas, "", "", "", ""},
      {"BORRAR sin carreras no borra", "BORRAR", {}, "1100000", "1110000", "1111000", "1000000"},
      {"la 03 sin marcas", "(01:C5-S10)", listadas, "1111100", "1111110", "", ""},
      {"C desmarcada", "(01:S10)(03:C3)", listadas, "", "1111110", "1111000", "1000000"},
      {"S desmarcada", "(01:C5)(03:C3)", listadas, "1111100", "", "1111000", "1000000"},
      {"sin fila S se conserva", "(01:C1-S3)(03:C5)", listadas, "1100000", "1111000", "1111100", "1000000"},
  };
  for (const auto& c : casos) {
    ejecutar(b.db, "DELETE FROM PaloSeriApuestas");
    ejecutar(b.db, "DELETE FROM PaloSeriApuestasSeries");
    // Baseline for each case: 01 at "1100000"/"1110000", 03 at C3 = "1111000" and S0,5 =
    // "1000000", and 11 at C1/S1.
    guardar("(01:C1-S2)(03:C3-S0,5)(11:C1-S1)");
    // A listed race missing from the text loses both rows. A race in the text without C loses its
    // pigeon row. A race in the text without S loses its member row only for 01 (true); 03 (false)
    // keeps it.
    guardar(c.texto, c.carreras);
    EXPECT_EQ(dePaloma("01"), c.paloma01) << c.que;
    EXPECT_EQ(deSocio("01"), c.socio01) << c.que;
    EXPECT_EQ(dePaloma("03"), c.paloma03) << c.que;
    EXPECT_EQ(deSocio("03"), c.socio03) << c.que;
    // Race 11 keeps the baseline rows in every case.
    EXPECT_EQ(dePaloma("11"), "1100000") << c.que;
    EXPECT_EQ(deSocio("11"), "1100000") << c.que;
  }
}

// The save of an entry carries the stakes: a broken text or a refused row
// leaves the entry and every stake as they were, with the pigeon named.
TEST_F(Apuestas, ElGuardadoDeLaEntradaEsUnaUnidad) {
  guardar("(01:C1-S2)(03:C3)");
  const entradas::ConcursoAbierto abierto{kFecha, {}};
  const entradas::LineaEntrada linea{kPaloma.numero, "2011", kSocio.Club, kSocio.Codigo, false,
                                     "7",            "08:00:00", "1", "20:00:00"};
  // The writer passes the same listed races as in the panel cases, so saving an entry can delete
  // stake rows too.
  const entradas::EscritorApuestas escritor = [](const QSqlDatabase& db, const QString& texto, const QDate& fecha,
                                                 const Anilla& paloma, const ClaveSocio& socio) {
    GuardarDatosApuestas(db, {texto, {{"01", true}, {"03", false}}}, fecha, paloma, socio);
  };
  const auto textos = entradas::TextosEntrada::leer("(01/CO)", "(01:)");
  // Packs three row counts into one number: stakes in the hundreds, member rows in the tens and
  // PaloConc in the units. One comparison then checks all three tables.
  const auto foto = [&] {
    return filas(b.db, "SELECT * FROM PaloSeriApuestas").size() * 100 +
           filas(b.db, "SELECT * FROM PaloSeriApuestasSeries").size() * 10 +
           filas(b.db, "SELECT * FROM PaloConc").size();
  };
  const auto antes = foto();
  const QString p01 = dePaloma("01"), s01 = deSocio("01"), p03 = dePaloma("03");

  // "(03C2)" lacks its colon, so the whole text is refused even though "(01:C5)" parsed. The error
  // names the pigeon as ring-year and quotes the bad fragment.
  const auto fallo = entradas::guardarEntrada(b.db, abierto, linea, textos, "(01:C5)(03C2)", escritor);
  ASSERT_TRUE(fallo);
  EXPECT_TRUE(fallo->texto.contains("ESP0000001-2011")) << fallo->texto.toStdString();
  EXPECT_TRUE(fallo->texto.contains("(03C2)")) << fallo->texto.toStdString();
  EXPECT_EQ(foto(), antes);
  EXPECT_EQ(dePaloma("01"), p01);

  // A trigger refuses the member's row: the pigeon's row written before it
  // goes too, and so does the entry.
  ejecutar(b.db, "CREATE TRIGGER rechazo BEFORE UPDATE ON PaloSeriApuestasSeries BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
  // The refused update comes after the pigeon row of 01 changes. Equal rows and counts afterwards
  // show that the rollback reached both the stakes and the entry.
  const auto rechazo = entradas::guardarEntrada(b.db, abierto, linea, textos, "(01:C10-S10)", escritor);
  ASSERT_TRUE(rechazo);
  EXPECT_TRUE(rechazo->texto.contains("ESP0000001-2011"));
  EXPECT_EQ(foto(), antes);
  EXPECT_EQ(dePaloma("01"), p01);
  EXPECT_EQ(deSocio("01"), s01);
  EXPECT_EQ(dePaloma("03"), p03);
  // PaloSeri was empty before the save, so the refused entry must leave it empty.
  EXPECT_TRUE(RecordsetVacio(b.db, "SELECT 1 FROM PaloSeri"));

  // Without a tag nothing of the stakes changes.
  ejecutar(b.db, "DROP TRIGGER rechazo");
  // An empty stakes text returns no error and leaves both rows as they were.
  EXPECT_FALSE(entradas::guardarEntrada(b.db, abierto, linea, textos, "", escritor));
  EXPECT_EQ(dePaloma("01"), p01);
  EXPECT_EQ(deSocio("01"), s01);
}

// One rule for the amount of a stake: the entries grid, the visible group
// and the panel's opening marks agree.
TEST_F(Apuestas, LaRejillaElGrupoYElPanelCoinciden) {
  // The pigeon is entered for races 01 and 02 only, with no PaloSeri row for 11.
  ejecutar(b.db, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio) VALUES (?, ?, ?, ?, ?)",
           {kIso, kPaloma.numero, kPaloma.anio, kSocio.Club, kSocio.Codigo});
  for (const QString n : {"01", "02"})
    ejecutar(b.db, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad) VALUES (?, ?, ?, ?, 'CO')",
             {kIso, n, kPaloma.numero, kPaloma.anio});
  guardar("(01:C0,5)(02:S2)");
  const auto entradas = entradas::cargarEntradas(b.db, {kFecha, {}});
  ASSERT_EQ(entradas.size(), 1u);
  // The grid shows only pigeon stakes. Race 02 holds only a member stake, so it appears as
  // "(02:)".
  EXPECT_EQ(entradas[0].apuestas, "(01:C0,5)(02:)");
  // The per-race grid texts, joined in race order, must equal the loaded entry.
  EXPECT_EQ(CargarApuestaGrid(b.db, {kFecha, "01"}, kPaloma, kSocio) + CargarApuestaGrid(b.db, {kFecha, "02"}, kPaloma, kSocio),
            entradas[0].apuestas);
  EXPECT_EQ(CargarApuestaGrid(b.db, {kFecha, "11"}, kPaloma, kSocio), "");

  PanelCargado c = CargarApuestasConcursos(b.db, kFecha, "");
  // The panel opens from the grid text, yet accepting it unchanged returns "(02:S2)" in the change
  // text. The member stake therefore comes from the tables, while the visible text stays as the
  // grid showed it.
  abrirPanel(b.db, c.panel, kFecha, kSocio, entradas[0].apuestas);
  ASSERT_EQ(c.panel.filas()[0].numero, "01");
  // Only the first of the seven columns, 0,5, is marked.
  EXPECT_EQ(c.panel.filas()[0].marcas, std::vector<bool>({true, false, false, false, false, false, false}));
  EXPECT_EQ(c.panel.aceptar().visible, "(01:C0,5)(02:)");
  EXPECT_EQ(c.panel.aceptar().cambio.texto, "(01:C0,5)(02:S2)");
}

// A catalogue whose amounts fall with their codes: the stake reopens on
// its own tier and is stored again unchanged.
TEST_F(Apuestas, CatalogoQueBajaReabreSuTramo) {
  catalogo({20, 10, 5});
  guardar("(01:C10)");
  // 10 is code 2, so flags 1 and 2 are set even though code 1 holds the larger amount, 20.
  EXPECT_EQ(dePaloma("01"), "1100000");
  PanelCargado c = CargarApuestasConcursos(b.db, kFecha, "01");
  abrirPanel(b.db, c.panel, kFecha, kSocio, CargarApuestaGrid(b.db, {kFecha, "01"}, kPaloma, kSocio));
  // The panel marks by code, not by amount: two marks of three, and the same text comes back.
  EXPECT_EQ(c.panel.filas()[0].marcas, std::vector<bool>({true, true, false}));
  EXPECT_EQ(c.panel.aceptar().cambio.texto, "(01:C10)");
}

TEST_F(Apuestas, CatalogosDelPanel) {
  struct Caso {
    std::vector<QVariant> importes;
    int columnas;
    QString aviso;
  } casos[] = {
      {{0.5, 1, 2}, 8, ""},
      {{}, 0, ""},
      {{0.5, 1, 2, 3, 5, 10, 20, 50}, 12, ""},  // the eighth is not offered
      {{0.5, QVariant(), 2}, 0, kMensajeSinImporte.arg(2)},
      {{0.5, 1, ""}, 0, kMensajeSinImporte.arg(3)},
  };
  // Columns are four before the tiers, one per tier up to seven, and Subtotal last. Three tiers
  // give 4+3+1 = 8; eight tiers give 4+7+1 = 12.
  for (const auto& c : casos) {
    catalogo(c.importes);
    const PanelCargado p = CargarApuestasConcursos(b.db, kFecha, "");
    EXPECT_EQ(p.panel.ColumnasApuestas(), c.columnas) << c.importes.size();
    // A null or empty amount refuses the whole catalogue: no columns, and a warning naming that
    // amount's code.
    EXPECT_EQ(p.aviso ? p.aviso->texto : QString(), c.aviso);
    if (c.columnas) {
      EXPECT_EQ(p.panel.cabecera(c.columnas - 1), "Subtotal");
      // Index 4 is the first tier, 0,5 in every catalogue that reaches this check.
      EXPECT_EQ(p.panel.cabecera(4), "0,5");
    }
  }
  // A date without pool races, and a race number taken literally.
  catalogo({0.5, 1, 2});
  // Race 05 has no pool. "%" is read as a race number, not as a pattern.
  EXPECT_EQ(CargarApuestasConcursos(b.db, kFecha, "05").panel.ColumnasApuestas(), 0);
  EXPECT_EQ(CargarApuestasConcursos(b.db, kFecha, "%").panel.ColumnasApuestas(), 0);
  EXPECT_EQ(CargarApuestasConcursos(b.db, kFecha.addDays(1), "").panel.ColumnasApuestas(), 0);
  // Races 01, 02 and 11 with their series rows, 03 without.
  const PanelCargado todo = CargarApuestasConcursos(b.db, kFecha, "");
  QString filas;
  // Each race gets a C row, followed by an S row only when it has a pool series, so 03 gets just
  // C.
  for (const FilaApuesta& f : todo.panel.filas()) filas += f.tipo + f.numero + u' ';
  EXPECT_EQ(filas, "C01 S01 C02 S02 C03 C11 S11 ");
  EXPECT_EQ(todo.panel.FilasSerieApuestas(), 3);
  // The S row's description joins the series code, race number, championship name and release
  // point name with newlines.
  EXPECT_EQ(todo.panel.filas()[1].descripcion, "SERIE: S0\n01\nLOCAL\nORZOLA");
}

}  // namespace
