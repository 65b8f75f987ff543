// Accepting a pigeon on the basketing desk: the federative shortcut, the
// checks before saving (a mark, the member's quota) and the save itself,
// all or nothing.
#include "basketing/MesaEnceste.h"

#include "DiaMesa.h"
#include "app/comun/Hoy.h"
#include "app/reglas/NumeroPalomas.h"

#include <gtest/gtest.h>
#include <memory>

using namespace vindaro;
using namespace dia_mesa;
using C = ColumnaMarca;

namespace {

// Each test gets a fresh temporary database b loaded with the basketing day. Today is pinned to
// 2014-06-01, a week before kFechaMesa.
class AceptarTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FijarHoy([] { return QDate(2014, 6, 1); });
    cargarDiaMesa(b.db);
  }
  // An empty function clears the pinned date, so it cannot carry over into another test.
  void TearDown() override { FijarHoy({}); }

  // Each call builds a new desk on the default delivery and loads it. Tests also open a second
  // desk this way to compare it with a fresh load.
  std::unique_ptr<MesaEnceste> abrir() {
    auto m = std::make_unique<MesaEnceste>(b.db, entrega());
    m->cargar();
    return m;
  }
  // Index of race numero in the desk's race list. When the race is absent, it records a non-fatal
  // failure and returns -1.
  static int fila(const MesaEnceste& m, const QString& numero) {
    for (int i = 0; i < int(m.concursos().size()); ++i)
      if (m.concursos()[size_t(i)].numero == numero) return i;
    ADD_FAILURE() << "no race " << numero.toStdString();
    return -1;
  }
  // The text of the race's marked column, or an empty string when no column is marked.
  static QString marca(const MesaEnceste& m, const QString& numero) {
    const auto c = m.concursos()[size_t(fila(m, numero))].marca();
    return c ? textoColumna(*c) : QString();
  }
  // Clears all five mark columns, then sets one, so the race ends with exactly that mark whatever
  // it had before.
  static void marcar(MesaEnceste& m, const QString& numero, C columna) {
    for (size_t j = 0; j < 5; ++j) m.escribirMarca(fila(m, numero), C(j), false);
    m.escribirMarca(fila(m, numero), columna, true);
  }
  QVariant leer(const char* sql, const QVariantList& v = {}) { return valor(b.db, QString::fromUtf8(sql), v); }
  // Returns an empty string when the pigeon has no row for that race.
  QString modalidad(const QString& anilla, int anio, const QString& numero) {
    return leer("SELECT Modalidad FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? AND Paloma = ? AND \"Año\" = ?",
                {kFechaMesa, numero, anilla, anio})
        .toString();
  }
  // campo is pasted into the SQL text, so callers pass only column names, Total by default and
  // Competicion elsewhere.
  int total(const QString& numero, const char* campo = "Total") {
    return leer(qPrintable(QStringLiteral("SELECT %1 FROM Concurso WHERE Fecha = ? AND Numero = ?").arg(campo)),
                {kFechaMesa, numero})
        .toInt();
  }
  // Three other pigeons of the member in competition in race 01.
  void tresEnCompeticion(const QString& numero = "01") {
    // Rings ESP0000101 to ESP0000103 of 2013, all in basket 1. The first two are CO and the third
    // SE, so three pigeons already count for the member in that race.
    for (int i = 1; i <= 3; ++i) {
      const QString a = QStringLiteral("ESP000010%1").arg(i);
      paloma(b.db, a, 2013);
      entrada(b.db, a, 2013, {{numero, i == 3 ? "SE" : "CO"}}, 1);
    }
  }

  // A member of the fixture, built before SetUp loads it.
  fixtures::BaseTemporal b;
};

// ---- "Concurso Federativo" ---------------------------------------------------------

TEST_F(AceptarTest, FederativeShortcut) {
  paloma(b.db, "CAN1234567", 2014, true, true);
  paloma(b.db, "CAN7654321", 2013, true, true);
  struct Caso {
    QString anilla;
    int anio;
    QString n01, n03;
  };
  // The expected marks after the shortcut: the 2014 pigeon ends with no mark in 01 and CO in 03,
  // while the 2013 pigeon gets CO in both.
  for (const Caso& c : {Caso{"CAN1234567", 2014, "", "CO"}, Caso{"CAN7654321", 2013, "CO", "CO"}}) {
    const auto m = abrir();
    ASSERT_TRUE(m->elegirPaloma({c.anilla, c.anio}).hecho());
    marcar(*m, "01", C::FC);
    marcar(*m, "03", C::FC);
    marcar(*m, "50", C::SE);
    ASSERT_TRUE(m->concursoFederativo().hecho());
    EXPECT_EQ(marca(*m, "01"), c.n01) << c.anio;
    EXPECT_EQ(marca(*m, "03"), c.n03) << c.anio;
    EXPECT_EQ(marca(*m, "50"), "SE") << c.anio;  // club races keep their marks
  }
}

TEST_F(AceptarTest, FederativeShortcutRefusals) {
  paloma(b.db, "ESP0000001", 2014, true, false);
  const auto m = abrir();
  auto r = m->concursoFederativo();  // nothing selected: nothing, silently
  EXPECT_FALSE(r.hecho());
  EXPECT_FALSE(r.mensaje);
  ASSERT_TRUE(m->elegirPaloma({"ESP0000001", 2014}).hecho());
  // With a pigeon selected that is not federative, the shortcut refuses with an information
  // message and race 03 stays unmarked.
  r = m->concursoFederativo();
  ASSERT_TRUE(r.mensaje);
  EXPECT_TRUE(r.mensaje->texto.startsWith("La Paloma no puede participar en Concursos Federativos.\n\n"));
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Informacion);
  EXPECT_EQ(marca(*m, "03"), "");
}

// ---- Checks before saving ----------------------------------------------------------

TEST_F(AceptarTest, AMarkIsNeededAndFcMarksPass) {
  paloma(b.db, "ESP0000001", 2014);
  const auto m = abrir();
  ASSERT_TRUE(m->elegirPaloma({"ESP0000001", 2014}).hecho());
  // With nothing marked, aceptar refuses with a critical message.
  auto r = m->aceptar();
  EXPECT_EQ(r.estado, ResultadoMesa::Estado::Rechazado);
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, "Debe marcar algún concurso.");
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
  // With every limit set to 0, an FC mark in race 50 still passes ValidarDatos, as "lleno pero FC"
  // shows for the quota below.
  ejecutar(b.db, "UPDATE Campeonato SET NPalomas = 0, NPalomasNoIsla = 0");
  marcar(*m, "50", C::FC);
  EXPECT_TRUE(m->ValidarDatos().hecho());
}

TEST_F(AceptarTest, QuotaOfTheMember) {
  const QString kLleno = QStringLiteral("En concurso 01 el socio ya tiene completo el cupo de palomas a concurso.");
  struct Caso {
    const char* nombre;
    int limite, limiteNoIsla, isla;
    QVariant tipoNPalomas;  // a row of the race type (Null: no override)
    bool conFila;
    C marcaEn01;
    QString mensaje;  // empty: stored
  };
  // With three of the member's pigeons already in race 01, a limit of 3 is full and a limit of 4
  // has room. An island point (isla 1) takes NPalomas, and any other point takes NPalomasNoIsla. A
  // race-type row with NPalomas 4 overrides the championship's 3, but a row with NPalomas NULL
  // does not. FC passes even when the quota is full.
  const Caso casos[] = {
      {"lleno", 3, 3, 1, {}, false, C::CO, kLleno},
      {"lleno pero FC", 3, 3, 1, {}, false, C::FC, ""},
      {"con sitio", 4, 4, 1, {}, false, C::SD, ""},
      {"limite 0", 0, 0, 1, {}, false, C::DE, kLleno},
      {"fuera de las islas toma NoIsla", 3, 4, 0, {}, false, C::CO, ""},
      {"islas toma NPalomas", 3, 4, 1, {}, false, C::CO, kLleno},
      {"tipo de concurso manda", 3, 3, 1, 4, true, C::CO, ""},
      {"tipo con NPalomas Null no manda", 3, 3, 1, QVariant(), true, C::CO, kLleno},
  };
  for (const Caso& c : casos) {
    // Each case starts with no entries on the date and no race-type rows, so no case sees
    // another's pigeons.
    for (const char* t : {"DELETE FROM PaloConc WHERE Fecha = ?", "DELETE FROM PaloSeri WHERE Fecha = ?"})
      ejecutar(b.db, t, {kFechaMesa});
    ejecutar(b.db, "DELETE FROM CampeonatoTConcurso");
    ejecutar(b.db, "UPDATE Campeonato SET NPalomas = ?, NPalomasNoIsla = ? WHERE Codigo = '01'",
             {c.limite, c.limiteNoIsla});
    ejecutar(b.db, "UPDATE PuntoSuelta SET IslaNoInsular = ? WHERE Codigo = '101'", {c.isla});
    if (c.conFila)
      ejecutar(b.db,
               "INSERT INTO CampeonatoTConcurso (CodigoCampeonato, TConcurso, NPalomas, NPalomasNoIsla) "
               "VALUES ('01', 'VELOCIDAD', ?, 9)",
               {c.tipoNPalomas});
    tresEnCompeticion();
    paloma(b.db, "ESP0000001", 2014);
    const auto m = abrir();
    ASSERT_TRUE(m->elegirPaloma({"ESP0000001", 2014}).hecho());
    marcar(*m, "01", c.marcaEn01);
    const auto r = m->aceptar();
    // A stored case checks the saved modality. A refused case checks that nothing was written and
    // that the selection keeps its mark for the user to change.
    if (c.mensaje.isEmpty()) {
      EXPECT_TRUE(r.hecho()) << c.nombre << (r.mensaje ? r.mensaje->texto.toStdString() : "");
      EXPECT_EQ(modalidad("ESP0000001", 2014, "01"), textoColumna(c.marcaEn01)) << c.nombre;
    } else {
      EXPECT_EQ(r.estado, ResultadoMesa::Estado::Rechazado) << c.nombre;
      EXPECT_EQ(r.mensaje ? r.mensaje->texto : QString(), c.mensaje) << c.nombre;
      EXPECT_EQ(leer("SELECT COUNT(*) FROM PaloConc WHERE Paloma = 'ESP0000001'").toInt(), 0) << c.nombre;
      ASSERT_TRUE(m->seleccion()) << c.nombre;
      EXPECT_EQ(marca(*m, "01"), textoColumna(c.marcaEn01)) << c.nombre;
    }
  }
}

// The member has three entries in race 01, the pigeon itself among them, against a limit of 3.
// Saving that entry again must not count its own row, so it is accepted.
TEST_F(AceptarTest, ResavingIsNotRefusedByItsOwnRow) {
  ejecutar(b.db, "UPDATE Campeonato SET NPalomas = 3 WHERE Codigo = '01'");
  for (int i = 1; i <= 2; ++i) {
    paloma(b.db, QStringLiteral("ESP000010%1").arg(i), 2013);
    entrada(b.db, QStringLiteral("ESP000010%1").arg(i), 2013, {{"01", "CO"}}, 1);
  }
  paloma(b.db, "ESP0000001", 2014);
  entrada(b.db, "ESP0000001", 2014, {{"01", "CO"}}, 1);
  const auto m = abrir();
  int propia = -1;
  for (int i = 0; i < int(m->encestadas().size()); ++i)
    if (m->encestadas()[size_t(i)].anilla == "ESP0000001") propia = i;
  // elegirEncestada takes an index into encestadas, found here by ring.
  ASSERT_TRUE(m->elegirEncestada(propia).hecho());
  EXPECT_TRUE(m->aceptar().hecho());
}

TEST_F(AceptarTest, TwoFullRacesNameTheFirstAndAMissingLimitIsSaid) {
  ejecutar(b.db, "UPDATE Campeonato SET NPalomas = 0 WHERE Codigo IN ('01', '03')");
  paloma(b.db, "ESP0000001", 2014);
  auto m = abrir();
  ASSERT_TRUE(m->elegirPaloma({"ESP0000001", 2014}).hecho());
  marcar(*m, "03", C::CO);
  marcar(*m, "01", C::CO);
  auto r = m->aceptar();
  ASSERT_TRUE(r.mensaje);
  // Both races are full, and the message names 01 although 03 was marked first.
  EXPECT_EQ(r.mensaje->texto, "En concurso 01 el socio ya tiene completo el cupo de palomas a concurso.");

  // With 01's NPalomas NULL, the refusal becomes the missing-limit message. Nothing is stored on
  // either attempt.
  ejecutar(b.db, "UPDATE Campeonato SET NPalomas = NULL WHERE Codigo = '01'");
  r = m->aceptar();
  EXPECT_EQ(r.estado, ResultadoMesa::Estado::Rechazado);
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, "No se ha podido encontrar el número de palomas a campeonato del concurso 01.");
  EXPECT_EQ(leer("SELECT COUNT(*) FROM PaloConc WHERE Paloma = 'ESP0000001'").toInt(), 0);
}

// ---- Saving --------------------------------------------------------------------------

TEST_F(AceptarTest, FirstSaveStoresEntryRacesTotalsAndBasket) {
  struct Caso {
    int duracion, dia;
  };
  // A duration of 2 stores Dia 2, and a duration of 0 stores Dia 1.
  for (const Caso& c : {Caso{2, 2}, Caso{0, 1}}) {
    ejecutar(b.db, "DELETE FROM PaloConc WHERE Fecha = ?", {kFechaMesa});
    ejecutar(b.db, "DELETE FROM PaloSeri WHERE Fecha = ?", {kFechaMesa});
    // Rows deleted behind the program's back: its counts follow them again.
    ActualizarNumeroPalomasConcursos(b.db, kFechaMesa);
    ejecutar(b.db, "UPDATE Concurso SET Duracion = ? WHERE Fecha = ?", {c.duracion, kFechaMesa});
    // A hen, so the save is expected to put her in basket 2.
    paloma(b.db, "ESP0000001", 2014, false);
    const auto m = abrir();
    ASSERT_TRUE(m->elegirPaloma({"ESP0000001", 2014}).hecho());
    // The blanks around the series are trimmed on save, leaving "S123".
    m->serieAnilla = "  S123  ";
    marcar(*m, "50", C::SE);
    marcar(*m, "03", C::CO);
    ASSERT_TRUE(m->aceptar().hecho());
    const Fila e = vindaro::fila(b.db, "SELECT * FROM PaloConc WHERE Fecha = ? AND Paloma = 'ESP0000001'", {kFechaMesa});
    EXPECT_EQ(e.value("HComprobacion").toString(), "00:00:00");
    EXPECT_EQ(e.value("HCierre").toString(), "00:00:00");
    EXPECT_EQ(e.value("Dia").toInt(), c.dia);
    // The saved Rosor is "Chip", not the fixture's "R-" form.
    EXPECT_EQ(e.value("Rosor").toString(), "Chip");
    EXPECT_EQ(e.value("SerieAnilla").toString(), "S123");
    EXPECT_EQ(e.value("NumeroCesta").toInt(), 2);  // the hens' basket
    EXPECT_EQ(leer("SELECT NumeroPalomas FROM ConcursoCestaDesglose WHERE Fecha = ? AND NumeroCesta = 2", {kFechaMesa})
                  .toInt(),
              1);
    EXPECT_EQ(modalidad("ESP0000001", 2014, "50"), "SE");
    // Race 50's row gets series "S0", and race 03's row carries championship code 03.
    EXPECT_EQ(leer("SELECT Series FROM PaloSeri WHERE Fecha = ? AND NConcurso = '50'", {kFechaMesa}).toString(), "S0");
    EXPECT_EQ(leer("SELECT TCampeonato FROM PaloSeri WHERE Fecha = ? AND NConcurso = '03'", {kFechaMesa}).toString(),
              "03");
    // Race 50 counts the pigeon in Total, and race 03 counts it in Competicion.
    EXPECT_EQ(total("50"), 1);
    EXPECT_EQ(total("03", "Competicion"), 1);
    // The desk is ready for the next pigeon, with the saved one listed.
    EXPECT_FALSE(m->seleccion());
    EXPECT_EQ(marca(*m, "50"), "");
    ASSERT_EQ(m->encestadas().size(), 1u);
    EXPECT_EQ(m->encestadas()[0].cesta, 2);
  }
}

// Race rows left without their entry row (a deletion behind the program's
// back): the first save of the pigeon rewrites the row of a race it flies,
// keeping its result, and drops the row and stakes of a race it no longer
// flies, as a save over an entry does.
TEST_F(AceptarTest, FirstSaveOverRaceRowsWithoutAnEntry) {
  // Race rows for 03 and 50 with Clas 5 and a stake row for 50 exist, but no PaloConc entry.
  paloma(b.db, "ESP0000001", 2014, false);
  for (const char* nc : {"03", "50"})
    ejecutar(b.db, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, Series, Clas) "
                   "VALUES (?, ?, 'ESP0000001', 2014, 'CO', ' ', 5)", {kFechaMesa, nc});
  ejecutar(b.db, "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\") VALUES (?, '50', "
                 "'ESP0000001', 2014, 1)", {kFechaMesa});
  const auto m = abrir();
  ASSERT_TRUE(m->elegirPaloma({"ESP0000001", 2014}).hecho());
  marcar(*m, "03", C::SE);
  ASSERT_TRUE(m->aceptar().hecho());
  // After the save there is one entry, and only race 03's row remains, now SE with Clas 5 kept.
  // The stakes of race 50 are gone.
  EXPECT_EQ(leer("SELECT COUNT(*) FROM PaloConc WHERE Paloma = 'ESP0000001'").toInt(), 1);
  EXPECT_EQ(leer("SELECT GROUP_CONCAT(NConcurso || ':' || Modalidad || ':' || Clas) FROM PaloSeri "
                 "WHERE Paloma = 'ESP0000001'").toString(),
            "03:SE:5");
  EXPECT_EQ(leer("SELECT COUNT(*) FROM PaloSeriApuestas").toInt(), 0);
}

TEST_F(AceptarTest, YoungOrAdultFromTheRaceYear) {
  struct Caso {
    int anio;
    bool pichon;
  };
  // Against a race year of 2014, pigeons of 2013 and 2014 are stored as young (Pichon non-zero)
  // and a pigeon of 2012 is not. The flag is stored on both the entry and the race row.
  for (const Caso& c : {Caso{2013, true}, Caso{2014, true}, Caso{2012, false}}) {
    const QString a = QStringLiteral("ESP00%1").arg(c.anio);
    paloma(b.db, a, c.anio);
    const auto m = abrir();
    ASSERT_TRUE(m->elegirPaloma({a, c.anio}).hecho());
    marcar(*m, "50", C::CO);
    ASSERT_TRUE(m->aceptar().hecho());
    EXPECT_EQ(leer("SELECT Pichon FROM PaloConc WHERE Paloma = ?", {a}).toInt() != 0, c.pichon) << c.anio;
    EXPECT_EQ(leer("SELECT Pichon FROM PaloSeri WHERE Paloma = ?", {a}).toInt() != 0, c.pichon) << c.anio;
  }
}

TEST_F(AceptarTest, ResaveKeepsTheBasketAndChangesWhatWasChanged) {
  paloma(b.db, "ESP0000001", 2014, true);
  // A cock entered as CO in races 01 and 03 in basket 1, with a stake on 03. The race counts and
  // basket 1's data are then brought up to date.
  entrada(b.db, "ESP0000001", 2014, {{"01", "CO"}, {"03", "CO"}}, 1);
  ejecutar(b.db, "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\") VALUES (?, '03', "
                 "'ESP0000001', 2014, 1)",
           {kFechaMesa});
  for (const char* n : {"01", "03"}) ActualizarNumeroPalomasConcurso(b.db, ClaveConcurso::deIso(kFechaMesa, n));
  ActualizarDatosCesta(b.db, kFechaMesa, kMacho, 1, "101", false);
  auto m = abrir();
  ASSERT_TRUE(m->elegirEncestada(0).hecho());
  marcar(*m, "01", C::FC);                                      // CO to FC
  for (size_t j = 0; j < 5; ++j) m->escribirMarca(fila(*m, "03"), C(j), false);  // taken out of 03
  ASSERT_TRUE(m->aceptar().hecho());
  // The basket stays 1 although the marks changed.
  EXPECT_EQ(leer("SELECT NumeroCesta FROM PaloConc WHERE Paloma = 'ESP0000001'").toInt(), 1);
  EXPECT_EQ(modalidad("ESP0000001", 2014, "01"), "FC");
  // FC still counts in Total but not in Competicion.
  EXPECT_EQ(total("01"), 1);
  EXPECT_EQ(total("01", "Competicion"), 0);
  // Taking the pigeon out of race 03 removes its row and its stake and brings 03's total to 0.
  EXPECT_EQ(modalidad("ESP0000001", 2014, "03"), "");
  EXPECT_EQ(leer("SELECT COUNT(*) FROM PaloSeriApuestas WHERE NConcurso = '03'").toInt(), 0);
  EXPECT_EQ(total("03"), 0);

  // "Cambiar" on the cock: stored a hen, in a hens' basket.
  m = abrir();
  ASSERT_TRUE(m->elegirEncestada(0).hecho());
  // After cambiarSexo and aceptar, the Paloma row holds a hen. The entry moves to basket 2, basket
  // 2 counts 1 and basket 1 counts 0.
  ASSERT_TRUE(m->cambiarSexo().hecho());
  ASSERT_TRUE(m->aceptar().hecho());
  EXPECT_EQ(leer("SELECT Sexo FROM Paloma WHERE NAnilla = 'ESP0000001'").toInt(), 0);
  EXPECT_EQ(leer("SELECT NumeroCesta FROM PaloConc WHERE Paloma = 'ESP0000001'").toInt(), 2);
  EXPECT_EQ(leer("SELECT NumeroPalomas FROM ConcursoCestaDesglose WHERE Fecha = ? AND NumeroCesta = 2", {kFechaMesa})
                .toInt(),
            1);
  EXPECT_EQ(leer("SELECT NumeroPalomas FROM ConcursoCestaDesglose WHERE Fecha = ? AND NumeroCesta = 1", {kFechaMesa})
                .toInt(),
            0);
}

TEST_F(AceptarTest, ClubRaceMarkedFcAsksForAnOutOfCompetitionBasket) {
  paloma(b.db, "ESP0000001", 2014, true);
  paloma(b.db, "ESP0000002", 2014, true);
  const auto m = abrir();
  ASSERT_TRUE(m->elegirPaloma({"ESP0000001", 2014}).hecho());
  // The first cock is FC in the club race, so it goes to basket 3 with modality FC.
  marcar(*m, "50", C::FC);
  ASSERT_TRUE(m->aceptar().hecho());
  // Basket 1 is the open cocks' basket in competition: an FC cock opens 3.
  EXPECT_EQ(leer("SELECT NumeroCesta FROM PaloConc WHERE Paloma = 'ESP0000001'").toInt(), 3);
  EXPECT_EQ(leer("SELECT Modalidad FROM ConcursoCestaDesglose WHERE Fecha = ? AND NumeroCesta = 3", {kFechaMesa})
                .toString(),
            "FC");
  ASSERT_TRUE(m->elegirPaloma({"ESP0000002", 2014}).hecho());
  marcar(*m, "50", C::CO);
  marcar(*m, "03", C::FC);  // FC in another race does not count for the basket
  ASSERT_TRUE(m->aceptar().hecho());
  // The second cock is CO in race 50, so it goes to basket 1.
  EXPECT_EQ(leer("SELECT NumeroCesta FROM PaloConc WHERE Paloma = 'ESP0000002'").toInt(), 1);
}

TEST_F(AceptarTest, AFailedSaveLeavesEverythingAndKeepsTheSelection) {
  paloma(b.db, "ESP0000001", 2014, true);
  // The trigger aborts the insert of race 03's row, making the save fail midway.
  ejecutar(b.db, "CREATE TRIGGER noSegunda BEFORE INSERT ON PaloSeri WHEN NEW.NConcurso = '03' "
                 "BEGIN SELECT RAISE(ABORT, 'carrera rechazada'); END");
  // Snapshots of the race counts and the baskets before the save, to compare with afterwards.
  const auto antes = vindaro::filas(b.db, "SELECT Numero, Total, Competicion FROM Concurso WHERE Fecha = ?", {kFechaMesa});
  const auto cestas = vindaro::filas(b.db, "SELECT * FROM ConcursoCestaDesglose ORDER BY NumeroCesta");
  const auto m = abrir();
  ASSERT_TRUE(m->elegirPaloma({"ESP0000001", 2014}).hecho());
  marcar(*m, "50", C::CO);
  marcar(*m, "03", C::CO);
  const auto r = m->aceptar();
  // A database failure is Fallido, not Rechazado, and the message carries the trigger's text.
  EXPECT_EQ(r.estado, ResultadoMesa::Estado::Fallido);
  ASSERT_TRUE(r.mensaje);
  EXPECT_TRUE(r.mensaje->texto.contains("carrera rechazada")) << r.mensaje->texto.toStdString();
  // Nothing from the save remains: no entry, no race rows, and the counts and baskets match the
  // snapshots. The selection and its marks are kept.
  EXPECT_EQ(leer("SELECT COUNT(*) FROM PaloConc WHERE Fecha = ?", {kFechaMesa}).toInt(), 0);
  EXPECT_EQ(leer("SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ?", {kFechaMesa}).toInt(), 0);
  EXPECT_EQ(vindaro::filas(b.db, "SELECT Numero, Total, Competicion FROM Concurso WHERE Fecha = ?", {kFechaMesa}), antes);
  EXPECT_EQ(vindaro::filas(b.db, "SELECT * FROM ConcursoCestaDesglose ORDER BY NumeroCesta"), cestas);
  ASSERT_TRUE(m->seleccion());
  EXPECT_EQ(marca(*m, "50"), "CO");
  EXPECT_EQ(marca(*m, "03"), "CO");
}

// The list after accepts, a change of mode and a removal is the list a
// fresh load of the desk shows: each pigeon in its place with its basket
// and modes.
TEST_F(AceptarTest, TheListAfterEachOperationIsTheListOfAFreshLoad) {
  paloma(b.db, "ESP0000001", 2014);
  paloma(b.db, "ESP0000002", 2013, false);
  paloma(b.db, "ESP0000003", 2014, false);
  // Only ESP0000001 is entered at the start, as DE in race 03 and in basket 1.
  entrada(b.db, "ESP0000001", 2014, {{"03", "DE"}}, 1);
  // One string per listed pigeon: year, ring, basket and each race/modality pair, for example
  // "2014-ESP0000001 c1 03/DE".
  const auto claves = [](const MesaEnceste& m) {
    QStringList l;
    for (const auto& p : m.encestadas()) {
      QString t = QString::number(p.anio) + "-" + p.anilla + " c" + QString::number(p.cesta);
      for (const auto& [n, mod] : p.modalidades) t += " " + n + "/" + mod;
      l << t;
    }
    return l;
  };
  const auto m = abrir();
  // After each accept, the desk's list must equal the list of a freshly loaded desk.
  const auto aceptar = [&](const QString& anilla, int anio, const QString& numero, C columna) {
    ASSERT_TRUE(m->elegirPaloma({anilla, anio}).hecho());
    marcar(*m, numero, columna);
    ASSERT_TRUE(m->aceptar().hecho());
    EXPECT_EQ(claves(*m), claves(*abrir())) << anilla.toStdString();
  };
  aceptar("ESP0000002", 2013, "50", C::SE);
  aceptar("ESP0000003", 2014, "03", C::CO);
  // Selected again from the list and moved to another mode.
  const auto fila = [&](const QString& anilla) {
    // Hides the fixture's fila and returns -1 when the ring is not listed.
    for (int i = 0; i < int(m->encestadas().size()); ++i)
      if (m->encestadas()[size_t(i)].anilla == anilla) return i;
    return -1;
  };
  ASSERT_TRUE(m->elegirEncestada(fila("ESP0000002")).hecho());
  marcar(*m, "50", C::SE);
  marcar(*m, "03", C::SD);
  ASSERT_TRUE(m->aceptar().hecho());
  EXPECT_EQ(claves(*m), claves(*abrir()));
  // Removing ESP0000001 leaves the two pigeons accepted above.
  ASSERT_TRUE(m->quitarEncestada(fila("ESP0000001")).hecho());
  EXPECT_EQ(claves(*m), claves(*abrir()));
  EXPECT_EQ(m->encestadas().size(), 2u);
}

}  // namespace
