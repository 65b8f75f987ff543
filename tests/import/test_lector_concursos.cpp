// The federation's races received at a club: overwritten or added by
// date and number whatever the period, the club's other races untouched,
// a field the package lacks logged per race, a refused store logged with
// the others stored, an empty table writing nothing.

#include "import/Importar.h"
#include "import/Pasos.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "import/PaquetesRecibidos.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vindaro::importacion {
namespace {

using namespace pruebas;

const QDate kDiaCarrera(2026, 5, 16);

// Club 00101 with its own race 01 of 16/05/2026 and race 02 the
// federation does not send.
struct ClubReceptor {
  fixtures::BaseTemporal base;
  QTemporaryDir carpeta;

  ClubReceptor() {
    sql(base.db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00101', 'C.C. ALTAMAR', 'NORTE')");
    sql(base.db, "INSERT INTO Concurso (Fecha, Numero, Nombre, TCampeonato, PuntoSuelta, HSuelta, Total, Duracion, "
                 "Metereologia, Porcentaje) VALUES "
                 "('2026-05-16', '01', 'LOCAL', '50', '999', '07:00:00', 3, 1, 'NUBES', 1.5), "
                 "('2026-05-16', '02', 'SOLO DEL CLUB', '50', '999', '07:30:00', 4, 1, 'LLUVIA', 2.5)");
  }

  // The federation's package for 00101 with these races (SQL on the
  // package after its races are emptied), put in temp as the run seeks it.
  void paquete(const QString& concursos, const std::function<void(const QSqlDatabase&)>& mas = {}) {
    const QString archivo = QDir(carpeta.path()).filePath("00101.ZIP");
    paqueteCambiado(archivo, [&](const QSqlDatabase& db) {
      ejecutar(db, "DELETE FROM Concurso");
      if (!concursos.isEmpty())
        ejecutar(db, "INSERT INTO Concurso (Fecha, Numero, Nombre, TCampeonato, PuntoSuelta, HSuelta, Total, "
                     "Duracion, Metereologia, Porcentaje) VALUES " + concursos);
      if (mas) mas(db);
    });
    const QString temp = QDir(base.dir.path()).filePath("temp");
    QDir().mkpath(temp);
    ASSERT_TRUE(QFile::copy(archivo, QDir(temp).filePath("00101.ZIP")));
  }

  ResultadoImportacion importarConcursos() {
    SolicitudImportacion s{base.dir.path(), "00101", "38000", {}, EdadesElegidas::Pichones, kDiaCarrera, kDiaCarrera, {}, kDiaCarrera};
    s.casillas.concursosFederativos = true;
    return importar(base.db, s, pasosImportacion());
  }

  QStringList incidencias() const { return incidenciasTraspaso(base.db); }
  // Each race as "Fecha|Numero|Nombre|TCampeonato|PuntoSuelta|HSuelta|Total|Duracion|Metereologia|Porcentaje".
  QStringList concursos() const {
    QStringList r;
    for (const Fila& f : filas(base.db, "SELECT * FROM Concurso ORDER BY Fecha, Numero")) {
      QStringList campos;
      for (const char* c : {"Fecha", "Numero", "Nombre", "TCampeonato", "PuntoSuelta", "HSuelta", "Total", "Duracion",
                            "Metereologia", "Porcentaje"})
        campos << f.value(c).toString();
      r << campos.join('|');
    }
    return r;
  }
};

const QString kErrorCarrera = "Error TRASPASANDO LA INFORMACIÓN DEL CONCURSO";

TEST(LectorConcursos, SobrescribeOAnadePorFechaYNumeroSinMirarElPeriodo) {
  ClubReceptor c;
  c.paquete("('2026-05-16', '01', 'FEDERATIVO', '02', '101', '08:15:00', 250, 2, 'SOL', NULL), "
            "('2026-06-20', '01', 'JUNIO', '02', '102', '09:00:00', 180, 1, '', 3.5)");
  const ResultadoImportacion r = c.importarConcursos();
  ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
  EXPECT_EQ(r.mensaje->texto, kFinalizado);
  const QStringList esperado = {
      // Every field the package's, its empty one the type's default.
      "2026-05-16|01|FEDERATIVO|02|101|08:15:00|250|2|SOL|0",
      // Not in the package: untouched.
      "2026-05-16|02|SOLO DEL CLUB|50|999|07:30:00|4|1|LLUVIA|2.5",
      // Outside the typed period: taken all the same.
      "2026-06-20|01|JUNIO|02|102|09:00:00|180|1| |3.5",
  };
  EXPECT_EQ(c.concursos(), esperado);
  EXPECT_TRUE(c.incidencias().isEmpty());
}

TEST(LectorConcursos, UnCampoQueFaltaDejaUnaFilaPorConcursoYElValorGuardado) {
  ClubReceptor c;
  c.paquete("('2026-05-16', '01', 'FEDERATIVO', '02', '101', '08:15:00', 250, 2, 'SOL', 1), "
            "('2026-06-20', '01', 'JUNIO', '02', '102', '09:00:00', 180, 1, 'SOL', 3.5)",
            [](const QSqlDatabase& db) { ejecutar(db, "ALTER TABLE Concurso DROP COLUMN Metereologia"); });
  ASSERT_TRUE(c.importarConcursos().hecho);
  const QString falta = kErrorCarrera + ". El paquete no trae el campo Metereologia.";
  const QStringList incidencias = {"2026-05-16|01| | |0|" + falta, "2026-06-20|01| | |0|" + falta};
  EXPECT_EQ(c.incidencias(), incidencias);
  const QStringList esperado = {
      "2026-05-16|01|FEDERATIVO|02|101|08:15:00|250|2|NUBES|1",
      "2026-05-16|02|SOLO DEL CLUB|50|999|07:30:00|4|1|LLUVIA|2.5",
      "2026-06-20|01|JUNIO|02|102|09:00:00|180|1| |3.5",
  };
  EXPECT_EQ(c.concursos(), esperado);
}

TEST(LectorConcursos, UnConcursoRechazadoSeAnotaYLosDemasSeGuardan) {
  ClubReceptor c;
  sql(c.base.db, "CREATE TRIGGER rechazo BEFORE INSERT ON Concurso WHEN NEW.Fecha = '2026-06-20' "
                 "BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
  c.paquete("('2026-05-16', '01', 'FEDERATIVO', '02', '101', '08:15:00', 250, 2, 'SOL', 1), "
            "('2026-06-20', '01', 'JUNIO', '02', '102', '09:00:00', 180, 1, 'SOL', 3.5), "
            "('2026-06-27', '02', 'JULIO', '02', '103', '09:30:00', 120, 1, 'SOL', 4.5)");
  ASSERT_TRUE(c.importarConcursos().hecho);
  EXPECT_EQ(c.incidencias(),
            QStringList{"2026-06-20|01| | |0|" + kErrorCarrera + ". Error en la base de datos: rechazado."});
  const QStringList esperado = {
      "2026-05-16|01|FEDERATIVO|02|101|08:15:00|250|2|SOL|1",
      "2026-05-16|02|SOLO DEL CLUB|50|999|07:30:00|4|1|LLUVIA|2.5",
      "2026-06-27|02|JULIO|02|103|09:30:00|120|1|SOL|4.5",
  };
  EXPECT_EQ(c.concursos(), esperado);
}

TEST(LectorConcursos, SinConcursosEnElPaqueteNoSeEscribeNada) {
  ClubReceptor c;
  c.paquete({});
  const QStringList antes = c.concursos();
  ASSERT_TRUE(c.importarConcursos().hecho);
  EXPECT_EQ(c.concursos(), antes);
  EXPECT_TRUE(c.incidencias().isEmpty());
  EXPECT_EQ(valor(c.base.db, "SELECT COUNT(*) FROM errortraspaso").toInt(), 1);  // the start row
}

}  // namespace
}  // namespace vindaro::importacion
