// The readers' field-by-field copy: columns matched by name whatever their
// case or order, empty values stored as their type's default, a column the
// package lacks kept on an update and defaulted on an addition, own columns
// set by the reader, a refused store thrown.

#include "import/CopiaRegistros.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vindaro::importacion {
namespace {

using Filas = std::vector<QStringList>;

struct Copia : ::testing::Test {
  fixtures::BaseTemporal base;
  QTemporaryDir dir;
  Conexion paquete{abrirSqlite(QDir(dir.path()).filePath("paquete.db"))};

  void SetUp() override {
    ejecutar(base.db, "CREATE TABLE Carrera (Fecha DATE, Numero TEXT(2), Nombre TEXT(30), Total INTEGER, "
                      "Hora TIME, Meteo TEXT(20), Marca INTEGER, PRIMARY KEY (Fecha, Numero))");
    ejecutar(base.db, "INSERT INTO Carrera VALUES ('2026-05-16', '01', 'LOCAL', 7, '09:00:00', 'NUBES', 5)");
    // The package's table: other case, other order, no Meteo, an extra column.
    ejecutar(paquete, "CREATE TABLE carrera (nombre TEXT, NUMERO TEXT, fecha DATE, marca INTEGER, "
                      "TOTAL INTEGER, hora TIME, Sobra TEXT)");
    ejecutar(paquete, "INSERT INTO carrera VALUES ('PAQUETE', '01', '2026-05-16', 1, 12, '10:30:00', 'x'), "
                      "('', '02', '2026-05-16', 2, NULL, NULL, 'y')");
  }
  Fila carrera(const char* numero) {
    return fila(base.db, "SELECT * FROM Carrera WHERE Numero = ?", {QString::fromUtf8(numero)});
  }
};

TEST_F(Copia, ColumnasPorNombreSinMayusculasYFaltantesConservadasOPorDefecto) {
  SentenciaRepetida lectura(paquete, "SELECT * FROM carrera ORDER BY NUMERO");
  CopiaRegistros copia(base.db, "Carrera", {"Fecha", "Numero"}, lectura);
  EXPECT_EQ(copia.faltantes(), QStringList{"Meteo"});

  ASSERT_TRUE(lectura.siguiente());
  EXPECT_TRUE(copia.actualizar());
  ASSERT_TRUE(lectura.siguiente());
  EXPECT_FALSE(copia.actualizar());  // 02 is not stored
  copia.insertar();

  struct Caso {
    const char* numero;
    const char* nombre;
    int total;
    const char* hora;
    const char* meteo;
    int marca;
  } casos[] = {
      // Overwritten from the package, the missing column kept.
      {"01", "PAQUETE", 12, "10:30:00", "NUBES", 1},
      // Added: empty text and nulls as their type's defaults, the missing column's default.
      {"02", " ", 0, "00:00:00", " ", 2},
  };
  for (const Caso& c : casos) {
    const Fila f = carrera(c.numero);
    SCOPED_TRACE(c.numero);
    EXPECT_EQ(f.value("Nombre").toString(), QString::fromUtf8(c.nombre));
    EXPECT_EQ(f.value("Total").toInt(), c.total);
    EXPECT_EQ(f.value("Hora").toString(), QString::fromUtf8(c.hora));
    EXPECT_EQ(f.value("Meteo").toString(), QString::fromUtf8(c.meteo));
    EXPECT_EQ(f.value("Marca").toInt(), c.marca);
    EXPECT_EQ(f.value("Fecha").toString(), QString("2026-05-16"));
  }
  EXPECT_EQ(valor(base.db, "SELECT count(*) FROM Carrera").toInt(), 2);
}

// The values checked are those of the row checked: a later row stored
// without its own check stores its own values, not the checked row's.
TEST_F(Copia, UnaFilaGuardadaSinRevisarGuardaSusValoresNoLosDeLaRevisada) {
  SentenciaRepetida lectura(paquete, "SELECT * FROM carrera ORDER BY NUMERO");
  CopiaRegistros copia(base.db, "Carrera", {"Fecha", "Numero"}, lectura);
  ASSERT_TRUE(lectura.siguiente());
  EXPECT_FALSE(copia.revisar().clave);  // 01 checked, not stored
  ASSERT_TRUE(lectura.siguiente());
  EXPECT_FALSE(copia.actualizar());
  copia.insertar();
  const Fila f = carrera("02");
  EXPECT_EQ(f.value("Marca").toInt(), 2);
  EXPECT_EQ(f.value("Total").toInt(), 0);
  EXPECT_EQ(f.value("Nombre").toString(), QString(" "));
  EXPECT_EQ(carrera("01").value("Nombre").toString(), QString("LOCAL"));
}

// What a row's check finds (a failed field, a value's own form) is that
// row's alone: the row after a failing one, stored with or without its own
// check, stores its own values; one whose key fails is not stored.
TEST_F(Copia, LaFilaVecinaDeUnaQueFallaGuardaSusValores) {
  ejecutar(paquete, "DELETE FROM carrera");
  ejecutar(paquete, "INSERT INTO carrera VALUES ('PAQUETE', '01', '2026-05-16', 1, 'doce', '2011-05-03 21:00:00', ''), "
                    "('SEGUNDA', '02', '2026-05-16', 2, 5, '09:00:00', ''), "
                    "('TERCERA', '03', '2026-05-16', 3, 6, '10:00:00', ''), "
                    "('CUARTA', '04', 'ayer', 4, 7, '11:00:00', '')");
  for (const bool revisada : {true, false}) {
    SCOPED_TRACE(revisada ? "revisada" : "sin revisar");
    ejecutar(base.db, "DELETE FROM Carrera WHERE Numero <> '01'");
    SentenciaRepetida lectura(paquete, "SELECT * FROM carrera ORDER BY NUMERO");
    CopiaRegistros copia(base.db, "Carrera", {"Fecha", "Numero"}, lectura);
    ASSERT_TRUE(lectura.siguiente());
    const CopiaRegistros::Revision r = copia.revisar();
    EXPECT_EQ(r.campos, 1);
    EXPECT_FALSE(r.clave);
    EXPECT_TRUE(copia.actualizar());
    for (int i = 0; i < 2; ++i) {
      ASSERT_TRUE(lectura.siguiente());
      if (revisada) { EXPECT_EQ(copia.revisar().campos, 0); }
      copia.insertar();
    }
    ASSERT_TRUE(lectura.siguiente());
    if (revisada)
      EXPECT_TRUE(copia.revisar().clave);
    else
      EXPECT_THROW(copia.insertar(), ErrorBD);
    const Filas esperado = {{"01", "PAQUETE", "7", "21:00:00"},
                            {"02", "SEGUNDA", "5", "09:00:00"},
                            {"03", "TERCERA", "6", "10:00:00"}};
    Filas guardadas;
    for (const Fila& f : filas(base.db, "SELECT Numero, Nombre, Total, Hora FROM Carrera ORDER BY Numero"))
      guardadas.push_back({f.value("Numero").toString(), f.value("Nombre").toString(), f.value("Total").toString(),
                           f.value("Hora").toString()});
    EXPECT_EQ(guardadas, esperado);
  }
}

// A text is measured in characters, not bytes: one of three-byte
// characters ("€", CJK) fills its field of 255 and is stored; one more
// character is refused, and its row says its size and the limit.
TEST_F(Copia, UnTextoDeCaracteresDeTresBytesSeMideEnCaracteres) {
  struct Caso {
    const char* numero;
    QString nombre;
    bool cabe;
  } casos[] = {
      {"11", QString(255, QChar(0x20AC)), true},   // "€"
      {"12", QString(256, QChar(0x20AC)), false},
      {"13", QString(255, QChar(0x6F22)), true},   // "漢"
      {"14", QString(256, QChar(0x6F22)), false},
      {"15", QString(254, QChar(0x20AC)) + "N", true},
  };
  ejecutar(paquete, "DELETE FROM carrera");
  for (const Caso& c : casos)
    ejecutar(paquete, "INSERT INTO carrera VALUES (?, ?, '2026-05-16', 1, 1, '10:30:00', '')",
             {c.nombre, QString::fromUtf8(c.numero)});
  SentenciaRepetida lectura(paquete, "SELECT * FROM carrera ORDER BY NUMERO");
  CopiaRegistros copia(base.db, "Carrera", {"Fecha", "Numero"}, lectura);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.numero);
    ASSERT_TRUE(lectura.siguiente());
    const CopiaRegistros::Revision r = copia.revisar();
    EXPECT_FALSE(r.clave);
    ASSERT_EQ(r.campos, c.cabe ? 0 : 1);
    if (!c.cabe) {
      ASSERT_EQ(r.fallos.size(), 1u);
      EXPECT_EQ(r.fallos[0].campo, "Nombre");
      EXPECT_EQ(r.fallos[0].motivo, "El campo Nombre ocupa 256 caracteres, más de los 255 que puede ocupar");
    }
    copia.insertar();
    EXPECT_EQ(carrera(c.numero).value("Nombre").toString(), c.cabe ? c.nombre : QString(" "));
  }
}

TEST_F(Copia, LasColumnasPropiasTomanElValorDelLectorYNoFaltan) {
  SentenciaRepetida lectura(paquete, "SELECT * FROM carrera WHERE NUMERO = '01'");
  CopiaRegistros copia(base.db, "Carrera", {"Fecha", "Numero"}, lectura, {"meteo", "Marca"});
  EXPECT_TRUE(copia.faltantes().isEmpty());
  ASSERT_TRUE(lectura.siguiente());
  copia.fijar(0, QString("SOL"));
  copia.fijar(1, QVariant());  // empty: the type's default
  EXPECT_TRUE(copia.actualizar());
  const Fila f = carrera("01");
  EXPECT_EQ(f.value("Meteo").toString(), QString("SOL"));
  EXPECT_EQ(f.value("Marca").toInt(), 0);
  EXPECT_EQ(f.value("Nombre").toString(), QString("PAQUETE"));
}

TEST_F(Copia, UnaClaveOUnaColumnaPropiaQueNoExisteEsUnFalloDelPaso) {
  SentenciaRepetida lectura(paquete, "SELECT nombre, fecha FROM carrera");
  EXPECT_THROW(CopiaRegistros(base.db, "Carrera", {"Fecha", "Numero"}, lectura), ErrorBD);
  SentenciaRepetida entera(paquete, "SELECT * FROM carrera");
  EXPECT_THROW(CopiaRegistros(base.db, "Carrera", {"Fecha", "Numero"}, entera, {"NoHay"}), ErrorBD);
  EXPECT_THROW(CopiaRegistros(base.db, "NoHayTabla", {"Fecha"}, entera), ErrorBD);
}

TEST_F(Copia, UnaEscrituraRechazadaLanzaYNoEscribeNada) {
  ejecutar(base.db, "CREATE TRIGGER rechazo BEFORE INSERT ON Carrera WHEN NEW.Numero = '02' "
                    "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
  SentenciaRepetida lectura(paquete, "SELECT * FROM carrera WHERE NUMERO = '02'");
  CopiaRegistros copia(base.db, "Carrera", {"Fecha", "Numero"}, lectura);
  ASSERT_TRUE(lectura.siguiente());
  EXPECT_THROW(copia.insertar(), ErrorBD);
  EXPECT_EQ(valor(base.db, "SELECT count(*) FROM Carrera").toInt(), 1);
}

}  // namespace
}  // namespace vindaro::importacion

namespace vindaro::importacion {
namespace {

// One value against one kind of column: taken as it stands, taken in the
// column's own form, or refused.
TEST(ValorAdmitido, CadaClaseDeColumnaConSusLimites) {
  const QVariant tal;  // taken as it stands
  const std::optional<QVariant> no;
  struct Caso {
    ClaseCampo clase;
    int longitud;
    QVariant valor;
    std::optional<QVariant> esperado;
  };
  const Caso casos[] = {
      {ClaseCampo::Entero, 0, 12, tal},
      {ClaseCampo::Entero, 0, " -12 ", QVariant(-12LL)},
      {ClaseCampo::Entero, 0, 12.0, QVariant(12LL)},
      {ClaseCampo::Entero, 0, 12.5, no},
      {ClaseCampo::Entero, 0, "doce", no},
      {ClaseCampo::Entero, 0, "12.5", no},
      {ClaseCampo::SiNo, 0, -1, tal},
      {ClaseCampo::SiNo, 0, "1", QVariant(1LL)},
      {ClaseCampo::SiNo, 0, "si", no},
      {ClaseCampo::Real, 0, 7, tal},
      {ClaseCampo::Real, 0, "35000.5", QVariant(35000.5)},
      {ClaseCampo::Real, 0, "35000,5", no},
      {ClaseCampo::Real, 0, "cien", no},
      {ClaseCampo::Fecha, 0, "2026-05-16", tal},
      {ClaseCampo::Fecha, 0, "2026-05-16 10:15:00", tal},
      {ClaseCampo::Fecha, 0, "2026-02-29", no},
      {ClaseCampo::Fecha, 0, "16/05/2026", no},
      {ClaseCampo::Fecha, 0, 20260516, no},
      {ClaseCampo::Hora, 0, "23:59:59", tal},
      // Stored as the program reads a time, whatever form it came in.
      {ClaseCampo::Hora, 0, "09:05", QVariant(QString("09:05:00"))},
      {ClaseCampo::Hora, 0, "1899-12-30 10:15:30", QVariant(QString("10:15:30"))},
      {ClaseCampo::Hora, 0, "2011-05-03 21:00:00", QVariant(QString("21:00:00"))},
      {ClaseCampo::Hora, 0, "10:15:30.75", QVariant(QString("10:15:30"))},
      {ClaseCampo::Hora, 0, "24:00:00", no},
      {ClaseCampo::Hora, 0, "10:60:00", no},
      {ClaseCampo::Hora, 0, "pronto", no},
      {ClaseCampo::Texto, 5, "ABCDE", tal},
      {ClaseCampo::Texto, 5, "ÁÉÍÓÚ", tal},  // characters, not bytes
      // Measured as it is stored, blanks and all.
      {ClaseCampo::Texto, 5, " ABCD", tal},
      {ClaseCampo::Texto, 5, " ABCDE ", no},
      {ClaseCampo::Texto, 255, QString("X") + QString(3000, u' '), no},
      {ClaseCampo::Texto, 255, QString(255, u'Ñ'), tal},
      {ClaseCampo::Texto, 255, QString(256, u'Ñ'), no},
      {ClaseCampo::Texto, 5, "ABCDEF", no},
      {ClaseCampo::Texto, 5, 12345, tal},
      {ClaseCampo::Texto, 5, 123456, no},
      {ClaseCampo::Texto, 5, QByteArray("AB"), no},
      {ClaseCampo::Codigo, 4, "0001", tal},
      {ClaseCampo::Codigo, 4, " 0002 ", no},  // another member's key
      {ClaseCampo::Codigo, 4, "0002 ", no},
      // A whole number with all the code's digits, and one digit more.
      {ClaseCampo::Codigo, 4, 1234, tal},
      {ClaseCampo::Codigo, 5, 38000, tal},
      {ClaseCampo::Codigo, 4, 12345, no},
      {ClaseCampo::Codigo, 4, "12.5", no},
      {ClaseCampo::Codigo, 4, "00001", no},
      {ClaseCampo::Codigo, 4, "A001", no},
      {ClaseCampo::Codigo, 4, -1, no},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(testing::Message() << int(k.clase) << " " << k.valor.toString().toStdString());
    const std::optional<QVariant> r = valorAdmitido({k.clase, k.longitud}, k.valor);
    ASSERT_EQ(r.has_value(), k.esperado.has_value());
    if (r) {
      EXPECT_EQ(*r, *k.esperado);
    }
  }
}

}  // namespace
}  // namespace vindaro::importacion
