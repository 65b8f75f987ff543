// The staged entries of the clock-terminal database as the entries form's
// import reads them, the opening of that database for reading only, the
// clock data written for a basketed member and the closing report.

#include "entries/ImportarEntradas.h"

#include "app/Datos.h"
#include "fixtures/Fixtures.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::entradas;

namespace {

const QDate kFecha(2026, 5, 16);

struct TerminalImportacion : ::testing::Test {
  fixtures::BaseTemporal b;
  QString ruta = b.dir.filePath(QStringLiteral("VindaroTerminal.mdb"));
  Conexion t{abrirSqlite(ruta)};

  void escenificar(const QString& fecha, const QString& anilla, int anio, const QVariant& rosor,
                   const QVariant& hComprobacion, const QVariant& dia, const QVariant& hCierre) {
    ejecutar(t,
             "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Rosor, HComprobacion, Dia, HCierre) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {fecha, anilla, anio, rosor, hComprobacion, dia, hCierre});
  }
  void carrera(const QString& fecha, const QString& nc, const QString& anilla, int anio, const QString& campeonato,
               const QVariant& modalidad, const QVariant& series) {
    ejecutar(t,
             "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", TCampeonato, Modalidad, Series) "
             "VALUES (?, ?, ?, ?, ?, ?, ?)",
             {fecha, nc, anilla, anio, campeonato, modalidad, series});
  }
};

const QVariant kNulo(QMetaType(QMetaType::QString));

TEST_F(TerminalImportacion, LaConsultaOrdenaYArmaLosGrupos) {
  // Championship first, then ring, year and race number; another date
  // and a pigeon without a race row are left out.
  escenificar("2026-05-16", "ESP0000009", 2025, "R1", "10:30:00", 1, kNulo);
  carrera("2026-05-16", "03", "ESP0000009", 2025, "50", "SE", kNulo);
  carrera("2026-05-16", "01", "ESP0000009", 2025, "50", "SD", "S0,S1");
  escenificar("2026-05-16", "ESP0000001", 2025, kNulo, "1899-12-30 11:10:05", 1, "20:00:00");
  carrera("2026-05-16", "07", "ESP0000001", 2025, "60", "CO", "");
  escenificar("2026-05-16", "ESP0000002", 2024, "x'); DROP TABLE PaloSeri; --", "10:40:00", 2, "20:00:00");
  carrera("2026-05-16", "01", "ESP0000002", 2024, "50", "CO", "S0");
  escenificar("2026-05-16", "ESP0000003", 2024, kNulo, "10:40:00", 1, kNulo);
  escenificar("2026-05-17", "ESP0000004", 2024, kNulo, "10:40:00", 1, kNulo);
  carrera("2026-05-17", "01", "ESP0000004", 2024, "50", "CO", "");

  const auto r = ConsultaPalomasTemporal(t, kFecha);
  ASSERT_EQ(r.size(), 4u);
  QStringList orden;
  for (const auto& e : r) orden << e.tCampeonato + "|" + e.clave() + "|" + e.campMod + "|" + e.campSerie;
  EXPECT_EQ(orden, (QStringList{"50|ESP0000002-2024|(01/CO)|(01:S0)", "50|ESP0000009-2025|(01/SD)|(01:S0,S1)",
                                "50|ESP0000009-2025|(03/SE)|(03:)", "60|ESP0000001-2025|(07/CO)|(07:)"}));
  EXPECT_EQ(r[0].rosor, "x'); DROP TABLE PaloSeri; --");  // only data
  EXPECT_EQ(r[1].rosor, "R1");
  EXPECT_FALSE(r[3].rosor.has_value());
  EXPECT_EQ(r[3].hComprobacion, "11:10:05");  // a time stored with a date reads as the time
  EXPECT_FALSE(r[1].hCierre.has_value());
  EXPECT_EQ(r[0].dia, "2");

  EXPECT_TRUE(ConsultaPalomasTemporal(t, QDate(2026, 5, 18)).empty());
}

TEST_F(TerminalImportacion, SoloLecturaYBasesQueNoSirven) {
  {
    AperturaTerminal a = abrirTerminalLectura(ruta);
    ASSERT_EQ(a.error, QString());
    EXPECT_THROW(ejecutar(a.conexion, "DELETE FROM PaloConc"), ErrorBD);
  }
  const QString cabecera = QStringLiteral("No se ha podido abrir la base de datos.\r\n");
  // Missing, not a database, a database without the staging tables.
  EXPECT_TRUE(abrirTerminalLectura(b.dir.filePath("no_existe.mdb")).error.startsWith(cabecera + "No existe"));
  QFile texto(b.dir.filePath("texto.mdb"));
  ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
  texto.write("esto no es una base de datos\n");
  texto.close();
  EXPECT_TRUE(abrirTerminalLectura(texto.fileName()).error.startsWith(cabecera));
  {
    Conexion ajena(abrirSqlite(b.dir.filePath("ajena.mdb")));
    ejecutar(ajena, "CREATE TABLE Otra (x INTEGER)");
  }
  const AperturaTerminal ajena = abrirTerminalLectura(b.dir.filePath("ajena.mdb"));
  EXPECT_TRUE(ajena.error.startsWith(cabecera)) << ajena.error.toStdString();
  EXPECT_TRUE(ajena.error.contains("no es una base de datos de Vindaro"));
  EXPECT_FALSE(ajena.conexion.db().isValid());

  // Locked by another program writing it.
  ejecutar(t, "BEGIN EXCLUSIVE");
  ejecutar(t, "DELETE FROM PaloConc");
  const AperturaTerminal bloqueada = abrirTerminalLectura(ruta);
  EXPECT_TRUE(bloqueada.error.startsWith(cabecera)) << bloqueada.error.toStdString();
  ejecutar(t, "ROLLBACK");
}

TEST(FilaInservible, CamposQueFaltan) {
  const auto buena = [] {
    EntradaTemporal e;
    e.nConcurso = "51";
    e.paloma = "ESP0100001";
    e.anio = "2025";
    e.hComprobacion = "10:30:00";
    e.dia = "1";
    return e;
  };
  struct Caso {
    std::function<void(EntradaTemporal&)> cambio;
    QString motivo;
  } casos[] = {
      {[](EntradaTemporal&) {}, ""},
      {[](EntradaTemporal& e) { e.rosor.reset(); e.hCierre.reset(); }, ""},
      {[](EntradaTemporal& e) { e.nConcurso.reset(); }, "la fila no tiene número de concurso"},
      {[](EntradaTemporal& e) { e.paloma.reset(); }, "la fila no tiene nº de anilla"},
      {[](EntradaTemporal& e) { e.anio.reset(); }, "la fila no tiene año de anilla"},
      {[](EntradaTemporal& e) { e.hComprobacion.reset(); }, "la fila no tiene hora de comprobación"},
      {[](EntradaTemporal& e) { e.dia.reset(); }, "la fila no tiene día de llegada"},
      {[](EntradaTemporal& e) { e.paloma = "ESP01000011"; }, "el nº de anilla tiene más de 10 caracteres"},
  };
  for (const auto& c : casos) {
    EntradaTemporal e = buena();
    c.cambio(e);
    EXPECT_EQ(filaInservible(e).value_or(QString()), c.motivo);
  }
}

struct EncesteImportacion : ::testing::Test {
  EncesteImportacion() {
    fixtures::cargarDiaPequeno(b.db);
    ejecutar(b.db, "INSERT INTO Enceste (Club, Socio, FechaConcurso, PuntoSuelta) VALUES ('00101', '0001', ?, '101')",
             {fixtures::kFechaDia});
    anilla = valor(b.db, "SELECT Paloma FROM PaloConc ORDER BY Paloma LIMIT 1").toString();
    anio = valor(b.db, "SELECT \"Año\" FROM PaloConc WHERE Paloma = ?", {anilla}).toInt();
  }
  Fila entrada() {
    return fila(b.db, "SELECT HComprobacion, Dia, HCierre, Rosor FROM PaloConc WHERE Paloma = ?", {anilla});
  }
  fixtures::BaseTemporal b;
  QString anilla;
  int anio = 0;
};

TEST_F(EncesteImportacion, DeLaFechaYDelSocio) {
  EXPECT_TRUE(HayEnceste(b.db, kFecha));
  EXPECT_FALSE(HayEnceste(b.db, kFecha.addDays(1)));
  EXPECT_TRUE(socioEncestado(b.db, kFecha, " 00101 ", "0001 "));
  EXPECT_FALSE(socioEncestado(b.db, kFecha, "00101", "0002"));
  EXPECT_FALSE(socioEncestado(b.db, kFecha, "00101' OR '1'='1", "0001"));
}

TEST_F(EncesteImportacion, DatosDelRelojSobreLaEntrada) {
  const Fila antes = entrada();
  struct Caso {
    QString hComprobacion, hCierre;
    bool comprobacion, cierre;
  } casos[] = {{"10:30:00", "20:00:05", true, true}, {"  :  :  ", "20:00:06", false, true},
               {"10:31:00", "25:00:00", true, false}};
  for (const auto& c : casos) {
    const Fila previa = entrada();
    const auto w = escribirDatosReloj(b.db, kFecha, anilla, anio, c.hComprobacion, 2, c.hCierre);
    EXPECT_TRUE(w.hayEntrada);
    EXPECT_EQ(w.horaComprobacion, c.comprobacion);
    EXPECT_EQ(w.horaCierre, c.cierre);
    const Fila f = entrada();
    EXPECT_EQ(f["HComprobacion"], c.comprobacion ? QVariant(c.hComprobacion) : previa["HComprobacion"]);
    EXPECT_EQ(f["HCierre"], c.cierre ? QVariant(c.hCierre) : previa["HCierre"]);
    EXPECT_EQ(f["Dia"].toInt(), 2);
    EXPECT_EQ(f["Rosor"], antes["Rosor"]);
  }
  const int filas = valor(b.db, "SELECT COUNT(*) FROM PaloConc").toInt();
  EXPECT_FALSE(escribirDatosReloj(b.db, kFecha, "ESP9999999", anio, "10:30:00", 1, "20:00:00").hayEntrada);
  EXPECT_FALSE(escribirDatosReloj(b.db, kFecha.addDays(1), anilla, anio, "10:30:00", 1, "20:00:00").hayEntrada);
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM PaloConc").toInt(), filas);
}

TEST_F(EncesteImportacion, FueraDeConcursoYInformeDeCierre) {
  EXPECT_TRUE(hayFueraDeConcurso(b.db, kFecha));  // the small day has "FC" entries
  ejecutar(b.db, "UPDATE PaloSeri SET Modalidad = 'CO' WHERE Modalidad = 'FC'");
  EXPECT_FALSE(hayFueraDeConcurso(b.db, kFecha));

  const Mensaje solo = informeCierre(false, {});
  EXPECT_EQ(solo.texto, "El proceso de importación ha finalizado.");
  EXPECT_EQ(solo.titulo, "Vindaro");
  EXPECT_EQ(solo.tipo, TipoMensaje::Informacion);
  const Mensaje fc = informeCierre(true, {{"ESP0100003-2025", "51", "motivo uno"}, {"ESP0200001-2024", "03", "dos"}});
  EXPECT_EQ(fc.titulo, "VINDARO");
  EXPECT_EQ(fc.texto,
            "Existen palomas marcadas a Fuera de Concurso. Revise sus datos.\r\n\r\n"
            "El proceso de importación ha finalizado.\r\n\r\nPalomas no introducidas:\r\n"
            "ESP0100003-2025 (concurso 51): motivo uno\r\nESP0200001-2024 (concurso 03): dos");
}

}  // namespace
