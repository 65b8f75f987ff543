// The federation's race catalogue received at club 00101: its series,
// championships and release points overwritten or added by key, the
// club's own rows untouched; what a field the package lacks, a refused
// store and a lost unit leave; packages made by the federation's export.

#include "import/Importar.h"
#include "import/Pasos.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "import/PaquetesRecibidos.h"

#include <QDir>
#include <QFile>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace vindaro::importacion {
namespace catalogos {
namespace {

using namespace pruebas;

const QDate kHoy(2026, 6, 1);
const QString kErrorSerie = "Error TRASPASANDO LA INFORMACIÓN DE LA SERIE";

// The federation's catalogue: series A of race 01 of 02/05 (held by the
// club too) and B of race 49 of 16/05 (a race the club does not have),
// championships 01 and 49, release points 001 and 499; 01 and 001 are
// also the club's.
void cargarCatalogoFederacion(const QSqlDatabase& db) {
  sql(db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00101', 'C.C. ALTAMAR', 'NORTE')");
  sql(db, "INSERT INTO Serie (Codigo, NPalomas, NSeries, NSPuntuan, PuntosS, IncrementoS, Fecha, Numero, Apuesta) "
          "VALUES ('A', 12, 2, 3, 40, 5, '2026-05-02', '01', 7), ('B', 8, 1, 1, 20, 2, '2026-05-16', '49', NULL)");
  sql(db, "DELETE FROM Campeonato");
  sql(db, "INSERT INTO Campeonato (Codigo, Campeonato, NPalomas, NPalomasPuntuanIsla, NPalomasNoIsla, "
          "NPalomasPuntuanNoIsla, Observacion, Federativo, Zona, Nacional, Orden, Social) VALUES "
          "('01', 'FEDERATIVO', 10, 5, 4, 2, NULL, 1, 'SUR', 1, 7, 1), "
          "('49', 'ULTIMO', 6, 3, 0, 0, 'FINAL', 1, '', 0, 9, 0)");
  sql(db, "INSERT INTO PuntoSuelta (Codigo, Nombre, CoordenadaX, CoordenadaY, DistanciaM, Direccion, IslaNoInsular) "
          "VALUES ('001', 'ORZOLA', 100, 200, 35000.5, 'NE', 1), ('499', 'TEGUISE', 300, 400, NULL, NULL, 0)");
}

// Club 00101 with its own version of series A, championship 01 and
// release point 001, and a row of each that the federation does not send.
struct ClubReceptor {
  fixtures::BaseTemporal base;
  QTemporaryDir carpeta;
  QString exportado;  // the federation's package as its export made it

  ClubReceptor() {
    sql(base.db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00101', 'C.C. ALTAMAR', 'NORTE')");
    sql(base.db, "INSERT INTO Serie (Codigo, NPalomas, NSeries, NSPuntuan, PuntosS, IncrementoS, Fecha, Numero, "
                 "Apuesta) VALUES ('A', 5, 1, 1, 10, 1, '2026-05-02', '01', 3), "
                 "('L', 4, 1, 1, 10, 1, '2026-05-02', '01', 2)");
    sql(base.db, "DELETE FROM Campeonato");
    sql(base.db, "INSERT INTO Campeonato (Codigo, Campeonato, NPalomas, NPalomasPuntuanIsla, NPalomasNoIsla, "
                 "NPalomasPuntuanNoIsla, Observacion, Federativo, Zona, Nacional, Orden, Social) VALUES "
                 "('01', 'LOCAL', 1, 1, 1, 1, 'OBS', 0, 'NORTE', 0, 3, -1), "
                 "('60', 'DEL CLUB', 2, 2, 2, 2, 'PROPIO', 0, 'NORTE', 0, 4, 0)");
    sql(base.db, "INSERT INTO PuntoSuelta (Codigo, Nombre, CoordenadaX, CoordenadaY, DistanciaM, Direccion, "
                 "IslaNoInsular) VALUES ('001', 'LOCAL', 1, 2, 3.5, 'N', 0), ('600', 'MI PUEBLO', 5, 6, 7.5, 'S', 0)");

    exportacion::Casillas c;
    c.concursosFederativos = true;
    exportado = QDir(carpeta.path()).filePath("exportado.ZIP");
    exportarFederacion(cargarCatalogoFederacion, c, exportado);
  }

  // The package put in temp as the run seeks it, changed by `cambio` if given.
  void paquete(const std::function<void(const QSqlDatabase&)>& cambio = {}) {
    ponerPaquete(base.dir.path(), "00101.ZIP", exportado, cambio);
  }

  ResultadoImportacion importar() {
    SolicitudImportacion s{base.dir.path(), "00101", "38000", {}, EdadesElegidas::Pichones, kHoy, kHoy, {}, kHoy};
    s.casillas.concursosFederativos = true;
    return importacion::importar(base.db, s, pasosImportacion());
  }

  QStringList incidencias() const { return incidenciasTraspaso(base.db); }
  // Every row of the table, all its columns in table order joined by "|".
  QStringList filasDe(const char* tabla, const char* orden) const {
    QStringList r;
    QSqlQuery q = ejecutar(base.db, QString("SELECT * FROM %1 ORDER BY %2").arg(tabla, orden));
    while (q.next()) {
      QStringList campos;
      for (int i = 0; i < q.record().count(); ++i) campos << q.value(i).toString();
      r << campos.join('|');
    }
    comprobarLectura(q);
    return r;
  }
  QStringList series() const { return filasDe("Serie", "Fecha, Numero, Codigo"); }
  QStringList campeonatos() const { return filasDe("Campeonato", "Codigo"); }
  QStringList puntos() const { return filasDe("PuntoSuelta", "Codigo"); }
};

// Column orders:
//   Serie: Codigo|NPalomas|NSeries|NSPuntuan|PuntosS|IncrementoS|Fecha|Numero|Apuesta
//   Campeonato: Codigo|Campeonato|NPalomas|NPalomasPuntuanIsla|NPalomasNoIsla|NPalomasPuntuanNoIsla|Observacion|
//               Federativo|Zona|Nacional|Orden|Social
//   PuntoSuelta: Codigo|Nombre|CoordenadaX|CoordenadaY|DistanciaM|Direccion|IslaNoInsular
const QString kSerieLocal = "L|4|1|1|10|1|2026-05-02|01|2";
const QString kCampeonatoLocal = "60|DEL CLUB|2|2|2|2|PROPIO|0|NORTE|0|4|0";
const QString kPuntoLocal = "600|MI PUEBLO|5|6|7.5|S|0";

TEST(LectorCatalogos, CadaFilaDelPaqueteSobrescribeOAnadeYLaDelClubSeQueda) {
  ClubReceptor c;
  c.paquete();
  for (int vez = 1; vez <= 2; ++vez) {
    SCOPED_TRACE(vez);
    const ResultadoImportacion r = c.importar();
    ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
    EXPECT_EQ(r.mensaje->texto, kFinalizado);
    // In both: every column the package's; an empty value its type's
    // default; the club's own row untouched; a series of a race the club
    // does not have added all the same.
    EXPECT_EQ(c.series(), (QStringList{"A|12|2|3|40|5|2026-05-02|01|7", kSerieLocal, "B|8|1|1|20|2|2026-05-16|49|0"}));
    EXPECT_EQ(c.campeonatos(), (QStringList{"01|FEDERATIVO|10|5|4|2| |1|SUR|1|7|1", "49|ULTIMO|6|3|0|0|FINAL|1| |0|9|0",
                                            kCampeonatoLocal}));
    EXPECT_EQ(c.puntos(), (QStringList{"001|ORZOLA|100|200|35000.5|NE|1", "499|TEGUISE|300|400|0| |0", kPuntoLocal}));
    EXPECT_TRUE(c.incidencias().isEmpty());
  }
}

// A field the package lacks, in any table of the catalogue: one row per
// row of the table naming it, and the rest of the row stored.
TEST(LectorCatalogos, UnCampoQueFaltaSeAnotaEnCadaFilaYSeGuardaLoDemas) {
  ClubReceptor c;
  c.paquete([](const QSqlDatabase& db) {
    ejecutar(db, "ALTER TABLE Serie DROP COLUMN Apuesta");
    ejecutar(db, "ALTER TABLE Campeonato DROP COLUMN Social");
    ejecutar(db, "ALTER TABLE PuntoSuelta DROP COLUMN Direccion");
  });
  const ResultadoImportacion r = c.importar();
  ASSERT_TRUE(r.hecho);
  // One row per row and missing field: a series' date, race and code; the
  // others' today, the run's club and code.
  const QString campeonato = "Error TRASPASANDO LA INFORMACIÓN DEL CAMPEONATO. El paquete no trae el campo Social.";
  const QString punto = "Error TRASPASANDO LA INFORMACIÓN DEL PUNTO DE SUELTA. El paquete no trae el campo Direccion.";
  EXPECT_EQ(c.incidencias(), (QStringList{"2026-05-02|01|A| |0|" + kErrorSerie + ". El paquete no trae el campo Apuesta.",
                                          "2026-05-16|49|B| |0|" + kErrorSerie + ". El paquete no trae el campo Apuesta.",
                                          "2026-06-01|00101|01| |0|" + campeonato, "2026-06-01|00101|49| |0|" + campeonato,
                                          "2026-06-01|00101|001| |0|" + punto, "2026-06-01|00101|499| |0|" + punto}));
  // Two series, two championships and two release points taken in part.
  EXPECT_EQ(r.filasEnParte, 6);
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Aviso);
  // The missing field keeps its stored value, or takes its default on a new row.
  EXPECT_EQ(c.series(), (QStringList{"A|12|2|3|40|5|2026-05-02|01|3", kSerieLocal, "B|8|1|1|20|2|2026-05-16|49|0"}));
  EXPECT_EQ(c.campeonatos(), (QStringList{"01|FEDERATIVO|10|5|4|2| |1|SUR|1|7|-1", "49|ULTIMO|6|3|0|0|FINAL|1| |0|9|0",
                                          kCampeonatoLocal}));
  EXPECT_EQ(c.puntos(), (QStringList{"001|ORZOLA|100|200|35000.5|N|1", "499|TEGUISE|300|400|0| |0", kPuntoLocal}));
}

// A store the database refuses leaves the row out, logged with the
// database's words: today, the run's club and the code for a table of
// codes; the other rows are stored.
TEST(LectorCatalogos, UnaFilaRechazadaSeAnotaConSuMotivoYLasDemasSeGuardan) {
  ClubReceptor c;
  sql(c.base.db, "CREATE TRIGGER rechazoSerie BEFORE UPDATE ON Serie WHEN NEW.Codigo = 'A' "
                 "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
  sql(c.base.db, "CREATE TRIGGER rechazoCampeonato BEFORE INSERT ON Campeonato WHEN NEW.Codigo = '49' "
                 "BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
  sql(c.base.db, "CREATE TRIGGER rechazoPunto BEFORE UPDATE ON PuntoSuelta WHEN NEW.Codigo = '001' "
                 "BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
  c.paquete();
  const ResultadoImportacion r = c.importar();
  ASSERT_TRUE(r.hecho);
  EXPECT_EQ(c.incidencias(),
            (QStringList{"2026-05-02|01|A| |0|" + kErrorSerie + ". Error en la base de datos: rechazada.",
                         "2026-06-01|00101|49| |0|Error TRASPASANDO LA INFORMACIÓN DEL CAMPEONATO. Error en la base "
                         "de datos: rechazado.",
                         "2026-06-01|00101|001| |0|Error TRASPASANDO LA INFORMACIÓN DEL PUNTO DE SUELTA. Error en la "
                         "base de datos: rechazado."}));
  EXPECT_EQ(r.filasFuera, 3);
  EXPECT_EQ(c.series(), (QStringList{"A|5|1|1|10|1|2026-05-02|01|3", kSerieLocal, "B|8|1|1|20|2|2026-05-16|49|0"}));
  EXPECT_EQ(c.campeonatos(), (QStringList{"01|FEDERATIVO|10|5|4|2| |1|SUR|1|7|1", kCampeonatoLocal}));
  EXPECT_EQ(c.puntos(), (QStringList{"001|LOCAL|1|2|3.5|N|0", "499|TEGUISE|300|400|0| |0", kPuntoLocal}));
}

// A package value the club's column cannot take, one case per kind of
// column: the field is left out (the club's stored value stays; a new row
// takes the default), its row naming it and why; a key the table cannot
// take refuses the row, logged with why. A text of exactly its field's
// size is taken whole.
TEST(LectorCatalogos, UnValorQueLaColumnaNoAdmiteSeDejaFuera) {
  const QString kErrorConcurso = "Error TRASPASANDO LA INFORMACIÓN DEL CONCURSO";
  const QString kErrorCampeonato = "Error TRASPASANDO LA INFORMACIÓN DEL CAMPEONATO";
  const QString kErrorPunto = "Error TRASPASANDO LA INFORMACIÓN DEL PUNTO DE SUELTA";
  const QString cincuenta(50, QChar(u'N'));
  struct Caso {
    const char* nombre;
    QString cambio;     // on the package
    QString consulta;   // one value of the club's database afterwards
    QString esperado;
    QStringList incidencias;
  };
  const Caso casos[] = {
      {"numero con letras, serie", "UPDATE Serie SET NPalomas = 'doce' WHERE Codigo = 'A'",
       "SELECT NPalomas || '|' || NSeries FROM Serie WHERE Codigo = 'A'", "5|2",
       {"2026-05-02|01|A| |0|" + kErrorSerie + ". El campo NPalomas no trae un número entero."}},
      {"numero con letras, campeonato", "UPDATE Campeonato SET NPalomas = 'diez' WHERE Codigo = '01'",
       "SELECT NPalomas || '|' || NPalomasPuntuanIsla FROM Campeonato WHERE Codigo = '01'", "1|5",
       {"2026-06-01|00101|01| |0|" + kErrorCampeonato + ". El campo NPalomas no trae un número entero."}},
      {"si/no con letras", "UPDATE Campeonato SET Federativo = 'si' WHERE Codigo = '01'",
       "SELECT Federativo || '|' || Nacional FROM Campeonato WHERE Codigo = '01'", "0|1",
       {"2026-06-01|00101|01| |0|" + kErrorCampeonato + ". El campo Federativo no trae un sí o un no."}},
      {"coordenada con letras", "UPDATE PuntoSuelta SET CoordenadaX = 'cien' WHERE Codigo = '001'",
       "SELECT CoordenadaX || '|' || CoordenadaY FROM PuntoSuelta WHERE Codigo = '001'", "1|200",
       {"2026-06-01|00101|001| |0|" + kErrorPunto + ". El campo CoordenadaX no trae un número entero."}},
      {"real con letras", "UPDATE PuntoSuelta SET DistanciaM = 'lejos' WHERE Codigo = '001'",
       "SELECT DistanciaM || '|' || Nombre FROM PuntoSuelta WHERE Codigo = '001'", "3.5|ORZOLA",
       {"2026-06-01|00101|001| |0|" + kErrorPunto + ". El campo DistanciaM no trae un número."}},
      {"texto de 51 en un campo de 50", "UPDATE Campeonato SET Campeonato = '" + cincuenta + "X' WHERE Codigo = '01'",
       "SELECT Campeonato FROM Campeonato WHERE Codigo = '01'", "LOCAL",
       {"2026-06-01|00101|01| |0|" + kErrorCampeonato +
        ". El campo Campeonato ocupa 51 caracteres, más de los 50 que puede ocupar."}},
      {"texto de 50 en un campo de 50", "UPDATE Campeonato SET Campeonato = '" + cincuenta + "' WHERE Codigo = '01'",
       "SELECT Campeonato FROM Campeonato WHERE Codigo = '01'", cincuenta, {}},
      {"hora que no es una hora, fila nueva", "INSERT INTO Concurso (Fecha, Numero, Nombre, HSuelta) VALUES ('2026-05-02', '01', 'PRIMERO', 'pronto')",
       "SELECT HSuelta || '|' || Nombre FROM Concurso WHERE Numero = '01' AND Fecha = '2026-05-02'",
       "00:00:00|PRIMERO", {"2026-05-02|01| | |0|" + kErrorConcurso + ". El campo HSuelta no trae una hora."}},
      // The error row of a race without a date takes the no-date value.
      {"fecha que no es una fecha", "INSERT INTO Concurso (Fecha, Numero, Nombre) VALUES ('2026-02-30', '49', 'MAL')",
       "SELECT COUNT(*) FROM Concurso WHERE Numero = '49'", "0",
       {"1900-01-01|49| | |0|" + kErrorConcurso + ". El campo Fecha no trae una fecha."}},
      {"clave demasiado larga", "UPDATE Serie SET Numero = '499' WHERE Codigo = 'B'",
       "SELECT COUNT(*) FROM Serie WHERE Codigo = 'B'", "0",
       {"2026-05-16|499|B| |0|" + kErrorSerie + ". El campo Numero ocupa 3 caracteres, más de los 2 que puede ocupar."}},
      {"numero en texto se guarda como numero", "UPDATE Serie SET NPalomas = ' 12 ' WHERE Codigo = 'A'",
       "SELECT typeof(NPalomas) || '|' || NPalomas FROM Serie WHERE Codigo = 'A'", "integer|12", {}},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    ClubReceptor c;
    c.paquete([&](const QSqlDatabase& db) { ejecutar(db, k.cambio); });
    const ResultadoImportacion r = c.importar();
    ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
    EXPECT_EQ(valor(c.base.db, k.consulta).toString(), k.esperado);
    EXPECT_EQ(c.incidencias(), k.incidencias);
  }
}

// One field of one row refused, in each kind of catalogue: the row is
// stored without it (the club's value stays), counted taken in part, its
// error row names the field and why, and the run ends in a warning. Each
// case's package holds that one row alone.
TEST(LectorCatalogos, UnCampoRechazadoDejaLaFilaTomadaEnParteConSuMotivo) {
  const QString nombre51 = QString(50, QChar(u'N')) + "X";
  const QString color256(256, QChar(u'C'));
  struct Caso {
    const char* que;
    QString fila;       // the package's one row of the catalogue
    const char* cuenta; // its count
    QString consulta;   // what the club holds of it afterwards
    QString guardado;
    QString incidencia;
  };
  const Caso casos[] = {
      {"concurso con hora de suelta 'pronto'",
       "INSERT INTO Concurso (Fecha, Numero, Nombre, HSuelta) VALUES ('2026-05-02', '01', 'PRIMERO', 'pronto')",
       "Concursos", "SELECT HSuelta || '|' || Nombre FROM Concurso WHERE Fecha = '2026-05-02' AND Numero = '01'",
       "00:00:00|PRIMERO",
       "2026-05-02|01| | |0|Error TRASPASANDO LA INFORMACIÓN DEL CONCURSO. El campo HSuelta no trae una hora."},
      {"campeonato con un nombre de 51",
       "INSERT INTO Campeonato (Codigo, Campeonato, NPalomas) VALUES ('01', '" + nombre51 + "', 8)", "Campeonatos",
       "SELECT Campeonato || '|' || NPalomas FROM Campeonato WHERE Codigo = '01'", "LOCAL|8",
       "2026-06-01|00101|01| |0|Error TRASPASANDO LA INFORMACIÓN DEL CAMPEONATO. El campo Campeonato ocupa 51 "
       "caracteres, más de los 50 que puede ocupar."},
      {"punto de suelta con distancia en letras",
       "INSERT INTO PuntoSuelta (Codigo, Nombre, DistanciaM) VALUES ('001', 'ORZOLA', 'lejos')", "Puntos de suelta",
       "SELECT DistanciaM || '|' || Nombre FROM PuntoSuelta WHERE Codigo = '001'", "3.5|ORZOLA",
       "2026-06-01|00101|001| |0|Error TRASPASANDO LA INFORMACIÓN DEL PUNTO DE SUELTA. El campo DistanciaM no trae un "
       "número."},
      {"color con un nombre de 256",
       "INSERT INTO Color (Codigo, Color, Observacion) VALUES ('07', '" + color256 + "', 'DEL PAQUETE')", "Colores",
       "SELECT Color || '|' || Observacion FROM Color WHERE Codigo = '07'", "VIEJO|DEL PAQUETE",
       "2026-06-01|00101|07| |0|Error TRASPASANDO LA INFORMACIÓN DEL COLOR. El campo Color ocupa 256 caracteres, más "
       "de los 255 que puede ocupar."},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.que);
    ClubReceptor c;
    sql(c.base.db, "INSERT INTO Color (Codigo, Color, Observacion) VALUES ('07', 'VIEJO', 'DEL CLUB')");
    c.paquete([&](const QSqlDatabase& db) {
      for (const char* tabla : {"Concurso", "Serie", "Campeonato", "PuntoSuelta", "Color"})
        ejecutar(db, QString("DELETE FROM %1").arg(tabla));
      ejecutar(db, k.fila);
    });
    const ResultadoImportacion r = c.importar();
    ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
    EXPECT_EQ(valor(c.base.db, k.consulta).toString(), k.guardado);
    EXPECT_EQ(c.incidencias(), QStringList{k.incidencia});
    // The one row read: taken, in part; the other tables read none.
    for (const CuentaFilas& cuenta : r.cuentas) {
      SCOPED_TRACE(cuenta.tabla.toStdString());
      const bool suya = cuenta.tabla == QString::fromUtf8(k.cuenta);
      EXPECT_EQ(cuenta, (CuentaFilas{cuenta.tabla, suya ? 1 : 0, 0, 0, 0, suya ? 1 : 0}));
    }
    EXPECT_EQ(r.cuentas.size(), 5u);
    EXPECT_EQ(r.filasFuera, 0);
    EXPECT_EQ(r.filasEnParte, 1);
    EXPECT_EQ(r.lineasAnotadas, 1);
    EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Aviso);
    EXPECT_EQ(r.mensaje->texto, "Traspaso finalizado, pero 1 fila del paquete se ha importado sin alguno de sus "
                                "campos: los campos que no se han importado quedan anotados, con su motivo, en el "
                                "informe de incidencias.");
  }
}

TEST(LectorCatalogos, TablasVaciasEnElPaqueteNoCambianNada) {
  ClubReceptor c;
  c.paquete([](const QSqlDatabase& db) {
    ejecutar(db, "DELETE FROM Serie");
    ejecutar(db, "DELETE FROM Campeonato");
    ejecutar(db, "DELETE FROM PuntoSuelta");
  });
  const QStringList series = c.series(), campeonatos = c.campeonatos(), puntos = c.puntos();
  ASSERT_TRUE(c.importar().hecho);
  EXPECT_EQ(c.series(), series);
  EXPECT_EQ(c.campeonatos(), campeonatos);
  EXPECT_EQ(c.puntos(), puntos);
  EXPECT_EQ(valor(c.base.db, "SELECT COUNT(*) FROM errortraspaso").toInt(), 1);  // the start row
}

TEST(LectorCatalogos, UnaUnidadPerdidaDetieneLaImportacionEntera) {
  ClubReceptor c;
  sql(c.base.db, "CREATE TRIGGER perdida BEFORE INSERT ON PuntoSuelta WHEN NEW.Codigo = '499' "
                 "BEGIN SELECT RAISE(ROLLBACK, 'disco lleno'); END");
  c.paquete();
  const QStringList series = c.series(), campeonatos = c.campeonatos(), puntos = c.puntos();
  const ResultadoImportacion r = c.importar();
  EXPECT_FALSE(r.hecho);
  ASSERT_TRUE(r.mensaje);
  EXPECT_TRUE(r.mensaje->texto.startsWith("Ha ocurrido un error durante el traspaso: ")) << r.mensaje->texto.toStdString();
  EXPECT_EQ(c.series(), series);
  EXPECT_EQ(c.campeonatos(), campeonatos);
  EXPECT_EQ(c.puntos(), puntos);
}

// Every row of each table of the catalogue, worked out by hand: taken
// (overwritten or added), or left out with its row saying why (a key the
// table cannot take, a store the database refuses). At a club the colours
// are read too. Nothing of the catalogue is passed over, nor already there.
TEST(LectorCatalogos, CadaFilaDelPaqueteTomadaODejadaFueraConSuMotivo) {
  ClubReceptor c;
  for (const char* tabla : {"Concurso", "Serie", "Campeonato", "PuntoSuelta", "Color"})
    ejecutar(c.base.db, QString("CREATE TRIGGER rechazo%1 BEFORE INSERT ON %1 WHEN NEW.%2 = 'RZ' "
                                "BEGIN SELECT RAISE(ABORT, 'rechazada'); END")
                            .arg(tabla, QString(tabla) == "Concurso" ? "Numero" : "Codigo"));
  const QString largo(256, QChar(u'7'));
  c.paquete([&](const QSqlDatabase& db) {
    // Races: one added, one whose number is too long, one refused.
    ejecutar(db, "DELETE FROM Concurso");
    ejecutar(db, "INSERT INTO Concurso (Fecha, Numero, Nombre) VALUES ('2026-05-02', '01', 'PRIMERO'), "
                 "('2026-05-02', '499', 'LARGO'), ('2026-05-09', 'RZ', 'RECHAZADO')");
    // Series A (overwritten) and B (added), and two more.
    ejecutar(db, "INSERT INTO Serie (Codigo, Fecha, Numero) VALUES ('C', '2026-05-02', '499'), "
                 "('RZ', '2026-05-02', '01')");
    // Championships 01 (overwritten) and 49 (added), and two more.
    ejecutar(db, "INSERT INTO Campeonato (Codigo, Campeonato) VALUES ('123', 'LARGO'), ('RZ', 'RECHAZADO')");
    // Release points 001 (overwritten) and 499 (added), and two more.
    ejecutar(db, "INSERT INTO PuntoSuelta (Codigo, Nombre) VALUES ('1234', 'LARGO'), ('RZ', 'RECHAZADO')");
    ejecutar(db, "DELETE FROM Color");
    ejecutar(db, "INSERT INTO Color (Codigo, Color) VALUES ('01', 'ROJO'), ('" + largo + "', 'LARGO'), "
                 "('RZ', 'RECHAZADO')");
  });
  const ResultadoImportacion r = c.importar();
  ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
  const std::vector<CuentaFilas> cuentas = {
      {"Concursos", 1, 0, 2, 0}, {"Series", 2, 0, 2, 0}, {"Campeonatos", 2, 0, 2, 0},
      {"Puntos de suelta", 2, 0, 2, 0}, {"Colores", 1, 0, 2, 0}};
  EXPECT_EQ(r.cuentas, cuentas);
  // Taken and left out are every row of the package's tables.
  const long long filasPaquete[] = {3, 4, 4, 4, 3};
  for (std::size_t i = 0; i < r.cuentas.size() && i < 5; ++i)
    EXPECT_EQ(r.cuentas[i].delClub(), filasPaquete[i]) << r.cuentas[i].tabla.toStdString();
  EXPECT_EQ(r.filasFuera, 10);
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Aviso);
  EXPECT_EQ(r.mensaje->texto, "Traspaso finalizado, pero 10 filas del paquete no se han importado: quedan anotadas, "
                              "con su motivo, en el informe de incidencias.");
  const QString rechazada = ". Error en la base de datos: rechazada.";
  const QString campeonato = "Error TRASPASANDO LA INFORMACIÓN DEL CAMPEONATO";
  const QString punto = "Error TRASPASANDO LA INFORMACIÓN DEL PUNTO DE SUELTA";
  const QString color = "Error TRASPASANDO LA INFORMACIÓN DEL COLOR";
  const QString concurso = "Error TRASPASANDO LA INFORMACIÓN DEL CONCURSO";
  const QStringList esperado = {
      "2026-05-02|499| | |0|" + concurso + ". El campo Numero ocupa 3 caracteres, más de los 2 que puede ocupar.",
      "2026-05-09|RZ| | |0|" + concurso + rechazada,
      "2026-05-02|01|RZ| |0|" + kErrorSerie + rechazada,
      "2026-05-02|499|C| |0|" + kErrorSerie + ". El campo Numero ocupa 3 caracteres, más de los 2 que puede ocupar.",
      "2026-06-01|00101|123| |0|" + campeonato + ". El campo Codigo ocupa 3 caracteres, más de los 2 que puede ocupar.",
      "2026-06-01|00101|RZ| |0|" + campeonato + rechazada,
      "2026-06-01|00101|1234| |0|" + punto + ". El campo Codigo ocupa 4 caracteres, más de los 3 que puede ocupar.",
      "2026-06-01|00101|RZ| |0|" + punto + rechazada,
      "2026-06-01|00101|" + largo + "| |0|" + color + ". El campo Codigo ocupa 256 caracteres, más de los 255 que "
                                                       "puede ocupar.",
      "2026-06-01|00101|RZ| |0|" + color + rechazada,
  };
  EXPECT_EQ(c.incidencias(), esperado);
  EXPECT_EQ(valor(c.base.db, "SELECT group_concat(Codigo, ',') FROM (SELECT Codigo FROM Campeonato ORDER BY Codigo)")
                .toString(),
            "01,49,60");
}

}  // namespace
}  // namespace catalogos
}  // namespace vindaro::importacion
