// " P. a Concurso" at the federation: a club's race-day entries with their
// owner checks and per-day counts, then its race-number entries with the
// race's checks, the member's quota and the group counts. Packages are the
// export's club package with its entry tables filled by hand.

#include "import/Importar.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "import/Pasos.h"
#include "import/PaquetesRecibidos.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>

namespace vindaro::importacion {
namespace lector_entradas {

using namespace pruebas;

const QDate kDia(2026, 5, 16);
const QDate kHoy(2026, 6, 1);
const QString kErrorConcurso = "Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA A CONCURSO";

using Filas = std::vector<QStringList>;

// The federation's database with the club package 00101 in its temp folder.
struct Federacion {
  fixtures::BaseTemporal base;
  QTemporaryDir paquetes;

  Federacion() {
    sql(base.db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00101', 'C.C. ALTAMAR', 'NORTE'), "
                 "('00202', 'C.C. LOS ALISIOS', 'SUR')");
    sql(base.db, "INSERT INTO Socio (Club, Codigo, Baja) VALUES ('00101', '0001', 0), ('00101', '0002', 0), "
                 "('00101', '0003', 0), ('00202', '0001', 0)");
  }
  // The export's club package with its PaloConc and PaloSeri replaced by
  // `cambio`'s rows, put in temp as 00101.ZIP.
  void paquete(const std::function<void(const QSqlDatabase&)>& cambio) {
    const QString zip = QDir(paquetes.path()).filePath("p.ZIP");
    QFile::remove(zip);
    paqueteCambiado(
        zip,
        [&](const QSqlDatabase& db) {
          sql(db, "DELETE FROM PaloConc");
          sql(db, "DELETE FROM PaloSeri");
          cambio(db);
        },
        pruebas::paquetes().delClub);
    const QString temp = QDir(base.dir.path()).filePath("temp");
    QDir().mkpath(temp);
    QFile::remove(QDir(temp).filePath("00101.ZIP"));
    ASSERT_TRUE(QFile::copy(zip, QDir(temp).filePath("00101.ZIP")));
  }
  ResultadoImportacion importar(QDate desde = kDia, QDate hasta = kDia) {
    SolicitudImportacion s{base.dir.path(), "38000", "00101", {}, EdadesElegidas::Todas, desde, hasta, {}, kHoy};
    s.casillas.palomasConcurso = true;
    return importacion::importar(base.db, s, pasosImportacion());
  }
  // The log after the start row, as Fecha, Club, Socio, Paloma, Año, Descripcion.
  Filas log(const QString& donde = "1") const {
    Filas r;
    for (const Fila& f : filas(base.db, "SELECT Fecha, Club, Socio, Paloma, \"Año\", Descripcion FROM errortraspaso "
                                        "WHERE Descripcion NOT LIKE 'INICIO%' AND " + donde + " ORDER BY rowid"))
      r.push_back({f.value("Fecha").toString(), f.value("Club").toString(), f.value("Socio").toString(),
                   f.value("Paloma").toString(), f.value("Año").toString(), f.value("Descripcion").toString()});
    return r;
  }
  Filas tabla(const QString& consulta) const {
    Filas r;
    QSqlQuery q(base.db);
    EXPECT_TRUE(q.exec(consulta));
    while (q.next()) {
      QStringList l;
      for (int i = 0; i < q.record().count(); ++i) l << q.value(i).toString();
      r.push_back(l);
    }
    return r;
  }
};

void entrada(const QSqlDatabase& db, const char* fecha, const char* anilla, int anio, const char* club,
             const char* socio, const char* hora = "00:00:00", int cesta = 1, int pichon = 0) {
  sql(db, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, HComprobacion, NumeroCesta) "
          "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
      {fecha, anilla, anio, club, socio, pichon, hora, cesta});
}
void paloma(const QSqlDatabase& db, const char* anilla, int anio, const char* club, const char* socio) {
  sql(db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Baja, AVuelo) VALUES (?, ?, ?, ?, 0, 1)",
      {anilla, anio, club, socio});
}

// ---- Race-day entries ------------------------------------------------------

// The nine outcomes: the main database's entries and cards, the package's
// entries (all of 00101 on 16/05/2026, some of another member).
struct DiaNueve : Federacion {
  DiaNueve() {
    const QSqlDatabase& db = base.db;
    entrada(db, "2026-05-16", "ESP0000011", 2025, "00101", "0002");  // 1 other member
    paloma(db, "ESP0000011", 2025, "00101", "0001");
    entrada(db, "2026-05-16", "ESP0000012", 2025, "00101", "0001");  // 2 card changed
    paloma(db, "ESP0000012", 2025, "00101", "0003");
    entrada(db, "2026-05-16", "ESP0000013", 2025, "00101", "0009");  // 3 member missing
    paloma(db, "ESP0000013", 2025, "00101", "0009");
    entrada(db, "2026-05-16", "ESP0000014", 2025, "00101", "0001");  // 4 overwritten
    paloma(db, "ESP0000014", 2025, "00101", "0001");
    entrada(db, "2026-05-16", "ESP0000015", 2025, "00101", "0001");  // 5 pigeon missing
    paloma(db, "ESP0000016", 2025, "00202", "0001");                 // 6 card of another club
    paloma(db, "ESP0000017", 2025, "00101", "0009");                 // 7 member missing
    paloma(db, "ESP0000018", 2025, "00101", "0002");                 // 8 added
    // 9: nothing. Out of scope: 00202's pigeon.
    paloma(db, "ESP0000020", 2025, "00202", "0001");
  }
  static void nueve(const QSqlDatabase& p) {
    entrada(p, "2026-05-16", "ESP0000011", 2025, "00101", "0001", "09:00:00", 2);
    entrada(p, "2026-05-16", "ESP0000012", 2025, "00101", "0001", "09:00:00", 2);
    entrada(p, "2026-05-16", "ESP0000013", 2025, "00101", "0009", "09:00:00", 2);
    entrada(p, "2026-05-16", "ESP0000014", 2025, "00101", "0001", "10:15:00", 3, 0);
    entrada(p, "2026-05-16", "ESP0000015", 2025, "00101", "0001", "09:00:00", 2);
    entrada(p, "2026-05-16", "ESP0000016", 2025, "00101", "0001", "09:00:00", 2);
    entrada(p, "2026-05-16", "ESP0000017", 2025, "00101", "0009", "09:00:00", 2);
    entrada(p, "2026-05-16", "ESP0000018", 2025, "00101", "0002", "00:45:00", 5, 0);
    entrada(p, "2026-05-16", "ESP0000019", 2025, "00101", "0001", "09:00:00", 2);
    // Passed over, neither counted nor logged: another club's, another day's.
    entrada(p, "2026-05-16", "ESP0000020", 2025, "00202", "0001", "09:00:00", 2);
    entrada(p, "2026-05-15", "ESP0000014", 2025, "00101", "0001", "09:00:00", 2);
    // Sent, and left out: a ring of nine characters.
    entrada(p, "2026-05-16", "ESP000001", 2025, "00101", "0001", "09:00:00", 2);
  }
};

QStringList cl(const char* anilla, const char* socio, const QString& texto) {
  return {"2026-05-16", "00101", socio, anilla, "2025", texto};
}

TEST(LectorEntradasDia, CadaResultadoConSuTextoYLosResumenes) {
  DiaNueve f;
  f.paquete(&DiaNueve::nueve);
  const auto r = f.importar();
  ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
  const Filas esperado = {
      cl("ESP0000011", "0001", "CL: La PALOMA a CONCURSO EXISTE, pero participaba con OTRO Socio : 00101 / 0002"),
      cl("ESP0000012", "0001", "CL: La PALOMA a CONCURSO EXISTE, pero han CAMBIADO los DATOS de la FICHA: 00101 / 0003"),
      cl("ESP0000013", "0009", "CL: La PALOMA a CONCURSO EXISTE, pero NO EXISTE el SOCIO."),
      cl("ESP0000015", "0001", "CL: La PALOMA a CONCURSO EXISTE, pero NO EXISTE la PALOMA."),
      cl("ESP0000016", "0001", "CL: La PALOMA a CONCURSO NO EXISTE, pero ha CAMBIADO los DATOS de la FICHA: 00202 / 0001"),
      cl("ESP0000017", "0009", "CL: La PALOMA a CONCURSO NO EXISTE, pero NO EXISTE el SOCIO."),
      cl("ESP0000019", "0001", "CL: La PALOMA a CONCURSO NO EXISTE y TAMPOCO EXISTE la PALOMA"),
      cl("ESP000001", "0001", kErrorConcurso + ". La anilla tiene 9 caracteres, no los 10 que ha de tener."),
      {"2026-06-01", "00101", " ", "0", "0", "  PALOMAS A  CONCURSO:  Enviadas: 10 - Importadas: 2"},
      {"2026-06-01", "00101", " ", "0", "0",
       "  PALOMAS CONCURSO DEL DÍA: 16/05/2026 Comprobadas : 2 No Comprobadas : 4"},
      {"2026-06-01", "00101", " ", "0", "0", "    PALOMAS A CAMPEONATO:  Enviadas: 0 - Importadas: 0"},
  };
  EXPECT_EQ(f.log(), esperado);
  // Seven refused and the short ring: a warning that counts the eight.
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Aviso);
  EXPECT_EQ(r.mensaje->texto, "Traspaso finalizado, pero 8 filas del paquete no se han importado: quedan anotadas, "
                              "con su motivo, en el informe de incidencias.");
  EXPECT_EQ(r.filasFuera, 8);
  // Refused entries as they were; accepted ones as the package holds them.
  const Filas entradas = {
      {"ESP0000011", "00101", "0002", "00:00:00", "1"}, {"ESP0000012", "00101", "0001", "00:00:00", "1"},
      {"ESP0000013", "00101", "0009", "00:00:00", "1"}, {"ESP0000014", "00101", "0001", "10:15:00", "3"},
      {"ESP0000015", "00101", "0001", "00:00:00", "1"}, {"ESP0000018", "00101", "0002", "00:45:00", "5"},
  };
  EXPECT_EQ(f.tabla("SELECT Paloma, Club, Socio, HComprobacion, NumeroCesta FROM PaloConc ORDER BY Paloma"), entradas);
}

TEST(LectorEntradasDia, ElMismoPaqueteDosVecesSeCuentaOtraVez) {
  DiaNueve f;
  f.paquete(&DiaNueve::nueve);
  ASSERT_TRUE(f.importar().hecho);
  ASSERT_TRUE(f.importar().hecho);
  EXPECT_EQ(f.log("Descripcion LIKE '  PALOMAS A  CONCURSO%'").at(0).at(5),
            "  PALOMAS A  CONCURSO:  Enviadas: 10 - Importadas: 2");
}

TEST(LectorEntradasDia, SinEntradasSoloLosResumenesConLasDelClubYaGuardadas) {
  DiaNueve f;
  f.paquete([](const QSqlDatabase&) {});
  ASSERT_TRUE(f.importar(QDate(2026, 5, 15), kDia).hecho);
  const Filas esperado = {
      {"2026-06-01", "00101", " ", "0", "0", "  PALOMAS A  CONCURSO:  Enviadas: 0 - Importadas: 0"},
      {"2026-06-01", "00101", " ", "0", "0",
       "  PALOMAS CONCURSO DEL DÍA: 16/05/2026 Comprobadas : 0 No Comprobadas : 5"},
  };
  EXPECT_EQ(f.log("Descripcion LIKE '  PALOMAS%'"), esperado);
}

// Every entry of the day counts in one column: one without a check time
// (null, or an empty text) is not checked, as one of 00:00:00 is not.
TEST(LectorEntradasDia, UnaEntradaSinHoraDeComprobacionNoEstaComprobada) {
  Federacion f;
  const QVariant nulo(QMetaType::fromType<QString>());
  const QVariantList horas = {"10:15:30", "2026-05-16 07:00:01", "00:00:00", nulo, ""};
  int n = 0;
  for (const QVariant& h : horas)
    sql(f.base.db, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, HComprobacion) "
                   "VALUES ('2026-05-16', ?, 2025, '00101', '0001', ?)",
        {QStringLiteral("ESP00000%1").arg(30 + n++), h});
  ASSERT_EQ(f.tabla("SELECT COUNT(*) FROM PaloConc WHERE HComprobacion IS NULL"), Filas{{"1"}});
  f.paquete([](const QSqlDatabase&) {});
  ASSERT_TRUE(f.importar().hecho);
  EXPECT_EQ(f.log("Descripcion LIKE '  PALOMAS CONCURSO DEL%'"),
            (Filas{{"2026-06-01", "00101", " ", "0", "0",
                    "  PALOMAS CONCURSO DEL DÍA: 16/05/2026 Comprobadas : 2 No Comprobadas : 3"}}));
}

TEST(LectorEntradasDia, PichonPorElAnioDelConcursoSinMirarElDelPaquete) {
  Federacion f;
  paloma(f.base.db, "ESP0000021", 2003, "00101", "0001");
  paloma(f.base.db, "ESP0000021", 2004, "00101", "0001");
  paloma(f.base.db, "ESP0000021", 2002, "00101", "0001");
  f.paquete([](const QSqlDatabase& p) {
    entrada(p, "2004-12-15", "ESP0000021", 2003, "00101", "0001", "09:00:00", 1, 0);
    entrada(p, "2004-12-15", "ESP0000021", 2004, "00101", "0001", "09:00:00", 1, 0);
    entrada(p, "2004-12-15", "ESP0000021", 2002, "00101", "0001", "09:00:00", 1, 1);
  });
  ASSERT_TRUE(f.importar(QDate(2004, 12, 15), QDate(2004, 12, 15)).hecho);
  const Filas esperado = {{"2002", "0"}, {"2003", "1"}, {"2004", "1"}};
  EXPECT_EQ(f.tabla("SELECT \"Año\", Pichon FROM PaloConc ORDER BY \"Año\""), esperado);
}

TEST(LectorEntradasDia, UnaEntradaRechazadaPorLaBaseSeAnotaYNoSeCuenta) {
  DiaNueve f;
  sql(f.base.db, "CREATE TRIGGER rechazo BEFORE INSERT ON PaloConc WHEN NEW.Paloma = 'ESP0000018' "
                 "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
  f.paquete(&DiaNueve::nueve);
  ASSERT_TRUE(f.importar().hecho);
  EXPECT_EQ(f.log("Paloma = 'ESP0000018'"),
            Filas{cl("ESP0000018", "0002", kErrorConcurso + ". Error en la base de datos: rechazada.")});
  EXPECT_EQ(f.log("Descripcion LIKE '  PALOMAS A  CONCURSO%'").at(0).at(5),
            "  PALOMAS A  CONCURSO:  Enviadas: 10 - Importadas: 1");
  EXPECT_EQ(f.tabla("SELECT NumeroCesta FROM PaloConc WHERE Paloma = 'ESP0000014'"), Filas{{"3"}});
  EXPECT_TRUE(f.tabla("SELECT 1 FROM PaloConc WHERE Paloma = 'ESP0000018'").empty());
}

TEST(LectorEntradasDia, UnaUnidadPerdidaDejaTodoComoEstaba) {
  DiaNueve f;
  sql(f.base.db, "CREATE TRIGGER perdida BEFORE INSERT ON PaloConc WHEN NEW.Paloma = 'ESP0000018' "
                 "BEGIN SELECT RAISE(ROLLBACK, 'perdida'); END");
  sql(f.base.db, "INSERT INTO errortraspaso (Fecha, Club, Descripcion) VALUES ('2026-05-01', '00101', 'ANTERIOR')");
  const Filas antes = f.tabla("SELECT * FROM PaloConc ORDER BY Paloma");
  f.paquete(&DiaNueve::nueve);
  const auto r = f.importar();
  EXPECT_FALSE(r.hecho);
  ASSERT_TRUE(r.mensaje);
  EXPECT_TRUE(r.mensaje->texto.startsWith("Ha ocurrido un error durante el traspaso: ")) << r.mensaje->texto.toStdString();
  EXPECT_EQ(f.tabla("SELECT * FROM PaloConc ORDER BY Paloma"), antes);
  EXPECT_EQ(f.tabla("SELECT Descripcion FROM errortraspaso"), Filas{{"ANTERIOR"}});
}

TEST(LectorEntradasDia, UnCampoQueFaltaEnElPaqueteUnaFilaPorEntradaYSeGuardaSinEl) {
  DiaNueve f;
  f.paquete([](const QSqlDatabase& p) {
    DiaNueve::nueve(p);
    sql(p, "ALTER TABLE PaloConc DROP COLUMN NumeroCesta");
  });
  const ResultadoImportacion r = f.importar();
  ASSERT_TRUE(r.hecho);
  const QString falta = kErrorConcurso + ". El paquete no trae el campo NumeroCesta.";
  EXPECT_EQ(f.log("Descripcion = '" + falta + "'"), (Filas{cl("ESP0000014", "0001", falta), cl("ESP0000018", "0002", falta)}));
  // The two entries stored are taken in part.
  EXPECT_EQ(r.filasEnParte, 2);
  // The stored basket stays; the new entry takes the default.
  const Filas esperado = {{"ESP0000014", "10:15:00", "1"}, {"ESP0000018", "00:45:00", "0"}};
  EXPECT_EQ(f.tabla("SELECT Paloma, HComprobacion, NumeroCesta FROM PaloConc WHERE Paloma IN ('ESP0000014', "
                    "'ESP0000018') ORDER BY Paloma"),
            esperado);
}

// A ring received with blanks around it takes part (its ten characters
// counted without them) but names no pigeon of the register: every entry
// of it is refused with its row, the stored one of another member by that
// outcome, not by the missing pigeon. One whose pigeon is held so is
// accepted, but its ring, blanks and all, does not fit the entry's field:
// refused with the error row.
TEST(LectorEntradasDia, UnaAnillaConBlancosAlrededor) {
  Federacion f;
  entrada(f.base.db, "2026-05-16", "ESP0000015 ", 2025, "00101", "0001");
  entrada(f.base.db, "2026-05-16", "ESP0000017 ", 2025, "00101", "0002");
  paloma(f.base.db, "ESP0000019 ", 2025, "00101", "0001");
  f.paquete([](const QSqlDatabase& p) {
    entrada(p, "2026-05-16", "ESP0000015 ", 2025, "00101", "0001", "09:00:00", 2);  // stored, no pigeon
    entrada(p, "2026-05-16", " ESP0000016", 2025, "00101", "0001", "09:00:00", 2);  // not stored, no pigeon
    entrada(p, "2026-05-16", "ESP0000017 ", 2025, "00101", "0001", "09:00:00", 2);  // stored, another member's
    entrada(p, "2026-05-16", "ESP0000019 ", 2025, "00101", "0001", "09:00:00", 2);  // its pigeon held so
  });
  ASSERT_TRUE(f.importar().hecho);
  const Filas esperado = {
      cl("ESP0000015 ", "0001", "CL: La PALOMA a CONCURSO EXISTE, pero NO EXISTE la PALOMA."),
      cl(" ESP0000016", "0001", "CL: La PALOMA a CONCURSO NO EXISTE y TAMPOCO EXISTE la PALOMA"),
      cl("ESP0000017 ", "0001", "CL: La PALOMA a CONCURSO EXISTE, pero participaba con OTRO Socio : 00101 / 0002"),
  };
  EXPECT_EQ(f.log("Descripcion LIKE 'CL:%'"), esperado);
  EXPECT_EQ(f.log("Descripcion LIKE 'Error%'"),
            Filas{cl("ESP0000019 ", "0001",
                     kErrorConcurso + ". El campo Paloma ocupa 11 caracteres, más de los 10 que puede ocupar.")});
  EXPECT_EQ(f.log("Descripcion LIKE '  PALOMAS A  CONCURSO%'").at(0).at(5),
            "  PALOMAS A  CONCURSO:  Enviadas: 4 - Importadas: 0");
  EXPECT_EQ(f.tabla("SELECT Paloma, Socio, HComprobacion FROM PaloConc ORDER BY Paloma"),
            (Filas{{"ESP0000015 ", "0001", "00:00:00"}, {"ESP0000017 ", "0002", "00:00:00"}}));
}

// Times that come with a date before them (as the old database holds a
// time) are stored as the program reads a time.
TEST(LectorEntradasDia, LasHorasConFechaSeGuardanComoHoras) {
  Federacion f;
  paloma(f.base.db, "ESP0000018", 2025, "00101", "0001");
  f.paquete([](const QSqlDatabase& p) {
    entrada(p, "2026-05-16", "ESP0000018", 2025, "00101", "0001", "1899-12-30 09:15:30");
    sql(p, "UPDATE PaloConc SET HCierre = '2011-05-03 21:00:00'");
  });
  ASSERT_TRUE(f.importar().hecho);
  EXPECT_EQ(f.log("Descripcion LIKE 'Error%'"), Filas{});
  EXPECT_EQ(f.tabla("SELECT HComprobacion, HCierre FROM PaloConc WHERE Paloma = 'ESP0000018'"),
            (Filas{{"09:15:30", "21:00:00"}}));
}

// ---- Race-number entries -----------------------------------------------------

// Races of 16/05/2026 at release point 101: 01 ("02" INSULAR, both ages),
// 02 ("03" MUNICIPAL Z.NORTE), 03 ("02"), 04 (young birds), 05 (adults).
// Member 0001's pigeons ESP00000nn-2025 are entered on the day.
struct Campeonatos : Federacion {
  Campeonatos() {
    const QSqlDatabase& db = base.db;
    sql(db, "INSERT INTO PuntoSuelta (Codigo, Nombre, IslaNoInsular) VALUES ('101', 'ORZOLA', 0)");
    sql(db, "INSERT OR REPLACE INTO Campeonato (Codigo, Campeonato, NPalomas, NPalomasNoIsla) VALUES "
            "('02', 'INSULAR', 50, 50), ('03', 'MUNICIPAL Z.NORTE', 5, 2)");
    sql(db, "DELETE FROM CampeonatoTConcurso");
    sql(db, "INSERT INTO CampeonatoTConcurso (CodigoCampeonato, TConcurso, NPalomas, NPalomasNoIsla) "
            "VALUES ('03', 'V', 4, 4)");
    sql(db, "INSERT INTO Concurso (Fecha, Numero, TCampeonato, PuntoSuelta, PichonAdulta, TConcurso) VALUES "
            "('2026-05-16', '01', '02', '101', 2, 'V'), ('2026-05-16', '02', '03', '101', 2, 'V'), "
            "('2026-05-16', '03', '02', '101', 2, 'V'), ('2026-05-16', '04', '02', '101', 0, 'V'), "
            "('2026-05-16', '05', '02', '101', 1, 'V')");
    for (int n = 40; n < 60; ++n) {
      const QByteArray anilla = QByteArray("ESP00000") + QByteArray::number(n);
      paloma(db, anilla.constData(), 2025, "00101", "0001");
      entrada(db, "2026-05-16", anilla.constData(), 2025, "00101", "0001");
    }
  }
};

void serie(const QSqlDatabase& db, const char* numero, const char* anilla, int anio, const char* modalidad = "CO",
           const char* campeonato = "02", const char* fecha = "2026-05-16") {
  sql(db, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, Series, TCampeonato, Pichon, Clas) "
          "VALUES (?, ?, ?, ?, ?, 'A', ?, 0, 0)",
      {fecha, numero, anilla, anio, modalidad, campeonato});
}

QStringList concursoFila(const char* club, const char* socio, const char* anilla, const char* anio,
                         const QString& texto) {
  return {"2026-05-16", club, socio, anilla, anio, texto};
}

TEST(LectorEntradasConcurso, CadaComprobacionConSuTextoYLasEdades) {
  Campeonatos f;
  const QSqlDatabase& db = f.base.db;
  paloma(db, "ESP0000032", 2025, "00202", "0001");
  paloma(db, "ESP0000033", 2025, "00101", "0001");  // no entry on the day
  for (const auto& [anilla, anio] : {std::pair{"ESP0000035", 2024}, {"ESP0000036", 2025}, {"ESP0000037", 2025},
                                     {"ESP0000038", 2026}}) {
    paloma(db, anilla, anio, "00101", "0001");
    entrada(db, "2026-05-16", anilla, anio, "00101", "0001");
  }
  f.paquete([](const QSqlDatabase& p) {
    serie(p, "01", "ESP0000031", 2025);
    serie(p, "01", "ESP0000032", 2025);
    serie(p, "01", "ESP0000033", 2025);
    serie(p, "07", "ESP0000040", 2025);
    serie(p, "04", "ESP0000035", 2024);
    serie(p, "05", "ESP0000036", 2025);
    serie(p, "04", "ESP0000037", 2025);
    serie(p, "04", "ESP0000038", 2026);
    serie(p, "01", "ESP0000035", 2024);
    serie(p, "01", "ESP0000036", 2025);
    serie(p, "01", "ESP0000038", 2026);
  });
  ASSERT_TRUE(f.importar().hecho);
  const Filas esperado = {
      concursoFila(" ", " ", "ESP0000031", "2025", "CL: La PALOMA a CAMPEONATO NO EXISTE"),
      concursoFila(" ", " ", "ESP0000032", "2025",
                   "CL: La PALOMA a CAMPEONATO NO EXISTE. Los DATOS de la FICHA han CAMBIADO: 00202 / 0001"),
      concursoFila(" ", " ", "ESP0000033", "2025", "CL: La PALOMA a CAMPEONATO NO EXISTE en el concurso"),
      concursoFila("00101", "N:04", "ESP0000035", "2024", "CL: La PALOMA a CAMPEONATO NO es PICHÓN"),
      concursoFila("00101", "N:05", "ESP0000036", "2025", "CL: La PALOMA a CAMPEONATO NO es ADULTA"),
      concursoFila("00101", "N:07", "ESP0000040", "2025", "CL: El CONCURSO asociado a la PALOMA a campeonato NO EXISTE"),
  };
  EXPECT_EQ(f.log("Descripcion LIKE 'CL:%'"), esperado);
  const Filas guardadas = {{"01", "ESP0000035", "2024", "0", "V"}, {"01", "ESP0000036", "2025", "1", "V"},
                           {"01", "ESP0000038", "2026", "1", "V"}, {"04", "ESP0000037", "2025", "1", "V"},
                           {"04", "ESP0000038", "2026", "1", "V"}};
  EXPECT_EQ(f.tabla("SELECT NConcurso, Paloma, \"Año\", Pichon, TConcurso FROM PaloSeri ORDER BY NConcurso, Paloma"),
            guardadas);
  EXPECT_EQ(f.log("Descripcion LIKE '    PALOMAS%'").at(0).at(5),
            "    PALOMAS A CAMPEONATO:  Enviadas: 11 - Importadas: 5");
}

// A race row stored without one of its fields: a modality its column
// cannot take, or a column the package lacks. The row is taken in part,
// its error row naming the field and why, and the run ends in a warning.
TEST(LectorEntradasConcurso, UnCampoQueNoSeGuardaDejaLaFilaTomadaEnParte) {
  const QString error = "Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA A CAMPEONATO: 01. ";
  struct Caso {
    const char* que;
    const char* modalidad;
    const char* cambio;  // on the package, after its row
    QString motivo;
  } casos[] = {
      {"modalidad de tres letras", "XYZ", "SELECT 1", "El campo Modalidad ocupa 3 caracteres, más de los 2 que puede ocupar."},
      {"sin la columna Series", "CO", "ALTER TABLE PaloSeri DROP COLUMN Series", "El paquete no trae el campo Series."},
      // Set by the reader, not by the copy: told as the copy's fields are.
      {"sin la columna Modalidad", "CO", "ALTER TABLE PaloSeri DROP COLUMN Modalidad",
       "El paquete no trae el campo Modalidad."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Campeonatos f;
    f.paquete([&](const QSqlDatabase& p) {
      serie(p, "01", "ESP0000050", 2025, c.modalidad);
      sql(p, c.cambio);
    });
    const ResultadoImportacion r = f.importar();
    ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
    EXPECT_EQ(f.log("Descripcion LIKE 'Error%'"), Filas{concursoFila("00101", " ", "ESP0000050", "2025", error + c.motivo)});
    EXPECT_EQ(r.cuentas, (std::vector<CuentaFilas>{{"Palomas a concurso"}, {"Palomas a campeonato", 1, 0, 0, 0, 1}}));
    EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Aviso);
    EXPECT_EQ(f.tabla("SELECT Paloma FROM PaloSeri"), Filas{{"ESP0000050"}});
  }
}

// One ring in two years, of two owners, in two races of the day: each
// race row is decided on its own pigeon, whatever the day's other race found.
TEST(LectorEntradasConcurso, ElMismoAnilloDeOtroAnioEnOtraCarreraDelDia) {
  Campeonatos f;
  paloma(f.base.db, "ESP0000041", 2024, "00202", "0001");
  f.paquete([](const QSqlDatabase& p) {
    for (const char* numero : {"01", "03"}) {
      serie(p, numero, "ESP0000041", 2024);
      serie(p, numero, "ESP0000041", 2025);
    }
  });
  ASSERT_TRUE(f.importar().hecho);
  const QString cambiada = "CL: La PALOMA a CAMPEONATO NO EXISTE. Los DATOS de la FICHA han CAMBIADO: 00202 / 0001";
  EXPECT_EQ(f.log("Descripcion LIKE 'CL:%'"),
            (Filas{concursoFila(" ", " ", "ESP0000041", "2024", cambiada),
                   concursoFila(" ", " ", "ESP0000041", "2024", cambiada)}));
  EXPECT_EQ(f.tabla("SELECT NConcurso, Paloma, \"Año\" FROM PaloSeri ORDER BY NConcurso, \"Año\""),
            (Filas{{"01", "ESP0000041", "2025"}, {"03", "ESP0000041", "2025"}}));
}

// Member 0001 holds two other entries in competition in race 02 (and one
// "FC"); the package brings ESP0000044 "CO" and ESP0000045 "FC".
struct CasoCupo {
  const char* nombre;
  const char* cambio;  // on the main database
  QString modalidad44;
  Filas incidencias;
};

TEST(LectorEntradasConcurso, CupoDelSocioPorCarrera) {
  const QString lleno = "CL: Cupo de PALOMAS COMPLETO (02), se pondrá a FC";
  const QStringList cupo44 = concursoFila("00101", "0001", "ESP0000044", "2025", lleno);
  const std::vector<CasoCupo> casos = {
      {"limite del campeonato fuera de las islas", "SELECT 1", "FC", {cupo44}},
      {"desde las islas", "UPDATE PuntoSuelta SET IslaNoInsular = 1", "CO", {}},
      {"limite 0", "UPDATE Campeonato SET NPalomasNoIsla = 0 WHERE Codigo = '03'", "FC", {cupo44}},
      // A limit above a 16-bit number's, read from the championship: two
      // entries counted are far below it.
      {"limite 32768", "UPDATE Campeonato SET NPalomasNoIsla = 32768 WHERE Codigo = '03'", "CO", {}},
      {"sin punto de suelta",
       "DELETE FROM PuntoSuelta",
       "CO",
       {concursoFila("00101", " ", "ESP0000044", "2025",
                     "Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA A CAMPEONATO: 02")}},
  };
  for (const CasoCupo& c : casos) {
    SCOPED_TRACE(c.nombre);
    Campeonatos f;
    serie(f.base.db, "02", "ESP0000041", 2025, "CO", "03");
    serie(f.base.db, "02", "ESP0000042", 2025, "SE", "03");
    serie(f.base.db, "02", "ESP0000043", 2025, "FC", "03");
    sql(f.base.db, c.cambio);
    f.paquete([](const QSqlDatabase& p) {
      serie(p, "02", "ESP0000044", 2025, "CO", "03");
      serie(p, "02", "ESP0000045", 2025, "FC", "03");
    });
    ASSERT_TRUE(f.importar().hecho);
    EXPECT_EQ(f.log("Descripcion NOT LIKE '  %'"), c.incidencias);
    const Filas modalidades = {{"ESP0000044", c.modalidad44}, {"ESP0000045", "FC"}};
    EXPECT_EQ(f.tabla("SELECT Paloma, Modalidad FROM PaloSeri WHERE Paloma IN ('ESP0000044', 'ESP0000045') "
                      "ORDER BY Paloma"),
              modalidades);
  }
}

// Two races of the day with a quota of 2 (races 02 and 03, championship
// "03"): member 0001 holds two entries in competition in race 02 and one in
// race 03. Each race counts its own, and what the run stores in one race
// counts in that race alone.
TEST(LectorEntradasConcurso, CadaCarreraDelDiaCuentaSuCupo) {
  Campeonatos f;
  sql(f.base.db, "UPDATE Concurso SET TCampeonato = '03' WHERE Numero = '03'");
  serie(f.base.db, "02", "ESP0000041", 2025, "CO", "03");
  serie(f.base.db, "02", "ESP0000042", 2025, "SE", "03");
  serie(f.base.db, "03", "ESP0000043", 2025, "CO", "03");
  f.paquete([](const QSqlDatabase& p) {
    serie(p, "02", "ESP0000044", 2025, "CO", "03");
    serie(p, "03", "ESP0000044", 2025, "CO", "03");
    serie(p, "03", "ESP0000045", 2025, "CO", "03");
  });
  ASSERT_TRUE(f.importar().hecho);
  EXPECT_EQ(f.tabla("SELECT NConcurso, Paloma, Modalidad FROM PaloSeri WHERE Paloma IN ('ESP0000044', 'ESP0000045') "
                    "ORDER BY NConcurso, Paloma"),
            (Filas{{"02", "ESP0000044", "FC"}, {"03", "ESP0000044", "CO"}, {"03", "ESP0000045", "FC"}}));
  EXPECT_EQ(f.log("Descripcion LIKE 'CL: Cupo%'"),
            (Filas{concursoFila("00101", "0001", "ESP0000044", "2025", "CL: Cupo de PALOMAS COMPLETO (02), se pondrá a FC"),
                   concursoFila("00101", "0001", "ESP0000045", "2025", "CL: Cupo de PALOMAS COMPLETO (03), se pondrá a FC")}));
}

// The pigeon's own stored row is left out of its member's count only in
// its own race: its row of another race of the day (03) is no row of race
// 02, where member 0001 holds two entries in competition, the quota.
TEST(LectorEntradasConcurso, LaFilaDeLaPalomaEnOtraCarreraDelDiaNoEsLaPropia) {
  Campeonatos f;
  serie(f.base.db, "02", "ESP0000041", 2025, "CO", "03");
  serie(f.base.db, "02", "ESP0000042", 2025, "CO", "03");
  serie(f.base.db, "03", "ESP0000044", 2025, "CO", "02");
  f.paquete([](const QSqlDatabase& p) { serie(p, "02", "ESP0000044", 2025, "CO", "03"); });
  ASSERT_TRUE(f.importar().hecho);
  EXPECT_EQ(f.tabla("SELECT NConcurso, Modalidad FROM PaloSeri WHERE Paloma = 'ESP0000044' ORDER BY NConcurso"),
            (Filas{{"02", "FC"}, {"03", "CO"}}));
  EXPECT_EQ(f.log("Descripcion LIKE 'CL:%'"),
            Filas{concursoFila("00101", "0001", "ESP0000044", "2025", "CL: Cupo de PALOMAS COMPLETO (02), se pondrá a FC")});
}

TEST(LectorEntradasConcurso, ElCupoCuentaLoGuardadoEnLaMismaPasadaYNoLaPropiaFila) {
  Campeonatos f;
  f.paquete([](const QSqlDatabase& p) {
    serie(p, "02", "ESP0000046", 2025, "CO", "03");
    serie(p, "02", "ESP0000047", 2025, "CO", "03");
    serie(p, "02", "ESP0000048", 2025, "CO", "03");
  });
  ASSERT_TRUE(f.importar().hecho);
  const Filas primera = {{"ESP0000046", "CO"}, {"ESP0000047", "CO"}, {"ESP0000048", "FC"}};
  const QString consulta = "SELECT Paloma, Modalidad FROM PaloSeri ORDER BY Paloma";
  EXPECT_EQ(f.tabla(consulta), primera);
  // Results calculated meanwhile, and one entry made "FC" at the federation:
  // the same package again updates the entries and keeps the results.
  sql(f.base.db, "UPDATE PaloSeri SET Clas = 7, Velocidad = 1234.5, Puntos = 30");
  sql(f.base.db, "UPDATE PaloSeri SET Modalidad = 'FC' WHERE Paloma = 'ESP0000046'");
  ASSERT_TRUE(f.importar().hecho);
  const Filas segunda = {{"ESP0000046", "CO", "7", "1234.5", "30"},
                         {"ESP0000047", "CO", "7", "1234.5", "30"},
                         {"ESP0000048", "FC", "7", "1234.5", "30"}};
  EXPECT_EQ(f.tabla("SELECT Paloma, Modalidad, Clas, Velocidad, Puntos FROM PaloSeri ORDER BY Paloma"), segunda);
  EXPECT_EQ(f.log("Descripcion LIKE 'CL:%'").size(), 1u);
}

// A package with both tables of the day: each race row is decided, and
// counted in its member's quota, on the race-day entry as the first table
// left it (taken, or refused and kept as stored: 0003's ESP0000067),
// stores over a race row already held, counts the quota with the entries
// stored in the same run, and a second row of the same key (the ring in
// other letters, in a table without its key) updates the first.
TEST(LectorEntradasConcurso, LasFilasDeCarreraSiguenALasEntradasDelDiaDelMismoPaquete) {
  Campeonatos f;
  const QSqlDatabase& db = f.base.db;
  for (const char* anilla : {"ESP0000060", "ESP0000064", "ESP0000065", "ESP0000066"})
    paloma(db, anilla, 2025, "00101", "0002");
  paloma(db, "ESP0000061", 2025, "00101", "0001");
  entrada(db, "2026-05-16", "ESP0000061", 2025, "00101", "0001");
  serie(db, "01", "ESP0000061", 2025, "CO", "02");
  sql(db, "UPDATE PaloSeri SET Clas = 7 WHERE Paloma = 'ESP0000061'");
  paloma(db, "ESP0000063", 2025, "00202", "0001");
  paloma(db, "ESP0000067", 2025, "00101", "0003");
  entrada(db, "2026-05-16", "ESP0000067", 2025, "00101", "0003");
  f.paquete([](const QSqlDatabase& p) {
    sql(p, "DROP TABLE PaloSeri");
    sql(p, "CREATE TABLE PaloSeri (Fecha DATE, NConcurso TEXT, Paloma TEXT, \"Año\" INTEGER, Pichon INTEGER, "
           "Modalidad TEXT, Series TEXT, TCampeonato TEXT, Clas INTEGER)");
    entrada(p, "2026-05-16", "ESP0000060", 2025, "00101", "0002", "09:00:00");  // new entry
    entrada(p, "2026-05-16", "ESP0000061", 2025, "00101", "0001", "09:00:00");  // stored, with its race row
    entrada(p, "2026-05-16", "ESP0000062", 2025, "00101", "0001", "09:00:00");  // pigeon missing
    entrada(p, "2026-05-16", "ESP0000063", 2025, "00101", "0001", "09:00:00");  // card of another club
    entrada(p, "2026-05-16", "ESP0000067", 2025, "00101", "0002", "09:00:00");  // refused: 0003's stays
    for (const char* anilla : {"ESP0000064", "ESP0000065", "ESP0000066"})
      entrada(p, "2026-05-16", anilla, 2025, "00101", "0002", "09:00:00");
    serie(p, "01", "ESP0000060", 2025, "CO", "02");
    serie(p, "01", "esp0000060", 2025, "SE", "02");
    serie(p, "01", "ESP0000061", 2025, "SE", "02");
    serie(p, "01", "ESP0000062", 2025, "CO", "02");
    serie(p, "01", "ESP0000063", 2025, "CO", "02");
    for (const char* anilla : {"ESP0000064", "ESP0000065", "ESP0000066", "ESP0000067"})
      serie(p, "02", anilla, 2025, "CO", "03");
  });
  ASSERT_TRUE(f.importar().hecho);
  const Filas guardadas = {{"01", "ESP0000060", "SE", "0"}, {"01", "ESP0000061", "SE", "7"},
                           {"02", "ESP0000064", "CO", "0"}, {"02", "ESP0000065", "CO", "0"},
                           {"02", "ESP0000066", "FC", "0"}, {"02", "ESP0000067", "CO", "0"}};
  EXPECT_EQ(f.tabla("SELECT NConcurso, upper(Paloma), Modalidad, Clas FROM PaloSeri "
                    "WHERE Paloma NOT BETWEEN 'ESP0000040' AND 'ESP0000059' ORDER BY NConcurso, Paloma"),
            guardadas);
  const QString cambiada = "CL: La PALOMA a CAMPEONATO NO EXISTE. Los DATOS de la FICHA han CAMBIADO: ";
  EXPECT_EQ(f.log("Descripcion LIKE 'CL: % CAMPEONATO%' OR Descripcion LIKE 'CL: Cupo%'"),
            (Filas{concursoFila(" ", " ", "ESP0000062", "2025", "CL: La PALOMA a CAMPEONATO NO EXISTE"),
                   concursoFila(" ", " ", "ESP0000063", "2025", cambiada + "00202 / 0001"),
                   concursoFila("00101", "0002", "ESP0000066", "2025",
                                "CL: Cupo de PALOMAS COMPLETO (02), se pondrá a FC")}));
  EXPECT_EQ(f.log("Descripcion LIKE '    PALOMAS A CAMPEONATO%'").at(0).at(5),
            "    PALOMAS A CAMPEONATO:  Enviadas: 9 - Importadas: 7");
}

// Rows of other days are passed over; a ring of nine characters is sent
// in its group, and left out.
TEST(LectorEntradasConcurso, GruposPorFechaYCampeonatoYFilasFueraDeAlcance) {
  Campeonatos f;
  f.paquete([](const QSqlDatabase& p) {
    serie(p, "01", "ESP0000050", 2025, "CO", "02");
    serie(p, "02", "ESP0000050", 2025, "CO", "03");
    serie(p, "03", "ESP0000050", 2025, "CO", "02");
    serie(p, "01", "ESP0000051", 2025, "CO", "02", "2026-05-15");
    serie(p, "01", "ESP0000051", 2025, "CO", "02", "2026-05-17");
    serie(p, "01", "ESP000005", 2025, "CO", "02");
  });
  ASSERT_TRUE(f.importar().hecho);
  const auto resumen = [](const QString& texto) { return QStringList{"2026-06-01", "00101", " ", "0", "0", texto}; };
  const Filas esperado = {
      resumen("      A CAMPEONATO [02-INSULAR]):  Enviadas: 2 - Importadas: 1"),
      resumen("      A CAMPEONATO [03-MUNICIPAL Z.NORTE]):  Enviadas: 1 - Importadas: 1"),
      resumen("      A CAMPEONATO [02-INSULAR]):  Enviadas: 1 - Importadas: 1"),
      resumen("    PALOMAS A CAMPEONATO:  Enviadas: 4 - Importadas: 3"),
  };
  EXPECT_EQ(f.log("Descripcion LIKE '    %'"), esperado);
  EXPECT_EQ(f.tabla("SELECT COUNT(*) FROM PaloSeri"), Filas{{"3"}});
}

// A ring with blanks around it names no pigeon of the register: refused
// with its row, as a ten-character ring not held is.
TEST(LectorEntradasConcurso, UnaAnillaConBlancosAlrededorSeRechazaConSuFila) {
  Campeonatos f;
  f.paquete([](const QSqlDatabase& p) {
    serie(p, "01", "ESP0000031 ", 2025);
    serie(p, "01", " ESP0000040", 2025);
    serie(p, "01", "ESP0000032", 2025);
  });
  ASSERT_TRUE(f.importar().hecho);
  const Filas esperado = {
      concursoFila(" ", " ", " ESP0000040", "2025", "CL: La PALOMA a CAMPEONATO NO EXISTE"),
      concursoFila(" ", " ", "ESP0000031 ", "2025", "CL: La PALOMA a CAMPEONATO NO EXISTE"),
      concursoFila(" ", " ", "ESP0000032", "2025", "CL: La PALOMA a CAMPEONATO NO EXISTE"),
  };
  EXPECT_EQ(f.log("Descripcion LIKE 'CL:%'"), esperado);
  EXPECT_EQ(f.log("Descripcion LIKE '    PALOMAS%'").at(0).at(5), "    PALOMAS A CAMPEONATO:  Enviadas: 3 - Importadas: 0");
  EXPECT_EQ(f.tabla("SELECT COUNT(*) FROM PaloSeri"), Filas{{"0"}});
}

// A date or a ring year that cannot be read leaves the reader's error row
// with why (a date that is none as the no-date value, a year as 0) and
// nothing else.
TEST(LectorEntradasConcurso, FechaOAnioIlegiblesDejanLaFilaDeError) {
  Campeonatos f;
  f.paquete([](const QSqlDatabase& p) {
    sql(p, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, TCampeonato) VALUES "
           "('ayer', '01', 'ESP0000041', 2025, 'CO', '02'), ('2026-05-16', '01', 'ESP0000042', 'dos mil', 'CO', '02')");
    sql(p, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, HComprobacion) VALUES "
           "('2026-05-16', 'ESP0000043', 'dos mil', '00101', '0001', '09:00:00')");
  });
  ASSERT_TRUE(f.importar().hecho);
  const QString campeonato = "Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA A CAMPEONATO: 01";
  const Filas esperado = {
      {"2026-05-16", "00101", "0001", "ESP0000043", "0", kErrorConcurso + ". El campo Año no trae un número entero."},
      {"2026-05-16", "00101", " ", "ESP0000042", "0", campeonato + ". El campo Año no trae un número entero."},
      {"1900-01-01", "00101", " ", "ESP0000041", "2025", campeonato + ". El campo Fecha no trae una fecha."},
  };
  EXPECT_EQ(f.log("Descripcion LIKE 'Error%'"), esperado);
  EXPECT_EQ(f.tabla("SELECT COUNT(*) FROM PaloSeri"), Filas{{"0"}});
}

TEST(LectorEntradasConcurso, SoloElMunicipalDeLaZonaDelClub) {
  Campeonatos f;
  f.paquete([](const QSqlDatabase& p) {
    serie(p, "01", "ESP0000050", 2025, "CO", "03");
    serie(p, "01", "ESP0000051", 2025, "CO", "04");
    serie(p, "01", "ESP0000052", 2025, "CO", "05");
  });
  ASSERT_TRUE(f.importar().hecho);
  EXPECT_EQ(f.tabla("SELECT Paloma FROM PaloSeri"), Filas{{"ESP0000050"}});
}

TEST(LectorEntradasConcurso, UnaFilaRechazadaPorLaBaseSeAnotaYLasDemasSeGuardan) {
  Campeonatos f;
  sql(f.base.db, "CREATE TRIGGER rechazo BEFORE INSERT ON PaloSeri WHEN NEW.Paloma = 'ESP0000051' "
                 "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
  f.paquete([](const QSqlDatabase& p) {
    serie(p, "01", "ESP0000050", 2025);
    serie(p, "01", "ESP0000051", 2025);
    serie(p, "01", "ESP0000052", 2025);
  });
  ASSERT_TRUE(f.importar().hecho);
  EXPECT_EQ(f.log("Paloma = 'ESP0000051'"),
            Filas{concursoFila("00101", " ", "ESP0000051", "2025",
                               "Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA A CAMPEONATO: 01. Error en la base de "
                               "datos: rechazada.")});
  EXPECT_EQ(f.tabla("SELECT Paloma FROM PaloSeri ORDER BY Paloma"), (Filas{{"ESP0000050"}, {"ESP0000052"}}));
  EXPECT_EQ(f.log("Descripcion LIKE '    PALOMAS%'").at(0).at(5),
            "    PALOMAS A CAMPEONATO:  Enviadas: 3 - Importadas: 2");
}

// ---- Every row accounted for ------------------------------------------------

// A package of both tables with a row of every kind, each worked out by
// hand. Taken: an entry of a pigeon held so (its stored entry overwritten),
// a race row of an entered pigeon. Left out, each with its row saying why:
// refused by the checks, a ring of nine and one of eleven characters, a
// year and a date that cannot be read, a store the database refuses.
// Passed over by a rule: another club's entry, rows of another day; the
// race row of another zone's championship is not read. Sent are the rows
// of the club and period, whatever became of them.
TEST(LectorEntradas, CadaFilaDelClubTomadaODejadaFueraConSuMotivo) {
  Campeonatos f;
  const QSqlDatabase& db = f.base.db;
  paloma(db, "ESP0000076", 2025, "00101", "0001");
  sql(db, "CREATE TRIGGER rechazoDia BEFORE INSERT ON PaloConc WHEN NEW.Paloma = 'ESP0000076' "
          "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
  sql(db, "CREATE TRIGGER rechazoCarrera BEFORE INSERT ON PaloSeri WHEN NEW.Paloma = 'ESP0000042' "
          "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
  f.paquete([](const QSqlDatabase& p) {
    entrada(p, "2026-05-16", "ESP0000043", 2025, "00101", "0001", "09:00:00");   // taken
    entrada(p, "2026-05-16", "ESP0000072", 2025, "00101", "0001", "09:00:00");   // no pigeon
    entrada(p, "2026-05-16", "ESP000073", 2025, "00101", "0001", "09:00:00");    // ring of 9
    entrada(p, "2026-05-16", "ESP00000744", 2025, "00101", "0001", "09:00:00");  // ring of 11
    sql(p, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio) VALUES "
           "('2026-05-16', 'ESP0000075', 'dos mil', '00101', '0001'), ('ayer', 'ESP0000077', 2025, '00101', '0001')");
    entrada(p, "2026-05-16", "ESP0000076", 2025, "00101", "0001", "09:00:00");  // refused by the database
    entrada(p, "2026-05-16", "ESP0000078", 2025, "00202", "0001", "09:00:00");  // another club's
    entrada(p, "2026-05-15", "ESP0000043", 2025, "00101", "0001", "09:00:00");  // another day's
    serie(p, "01", "ESP0000040", 2025);                            // taken
    serie(p, "01", "ESP0000031", 2025);                            // no pigeon
    serie(p, "01", "ESP000004", 2025);                             // ring of 9
    serie(p, "01", "ESP00000411", 2025);                           // ring of 11
    serie(p, "01", "ESP0000041", 2025, "CO", "02", "ayer");        // no date
    sql(p, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, TCampeonato) VALUES "
           "('2026-05-16', '01', 'ESP0000044', 'dos mil', 'CO', '02')");
    serie(p, "01", "ESP0000042", 2025);                            // refused by the database
    serie(p, "01", "ESP0000045", 2025, "CO", "02", "2026-05-15");  // another day's
    serie(p, "01", "ESP0000046", 2025, "CO", "04");                // another zone's championship
  });
  const ResultadoImportacion r = f.importar();
  ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
  const std::vector<CuentaFilas> cuentas = {{"Palomas a concurso", 1, 0, 6, 2}, {"Palomas a campeonato", 1, 0, 6, 1}};
  EXPECT_EQ(r.cuentas, cuentas);
  // The club's rows of the period, and those of no readable date: seven of each table.
  ASSERT_EQ(r.cuentas.size(), 2u);
  EXPECT_EQ(r.cuentas[0].delClub(), 7);
  EXPECT_EQ(r.cuentas[1].delClub(), 7);
  EXPECT_EQ(f.log("Descripcion LIKE '  PALOMAS A  CONCURSO%' OR Descripcion LIKE '    PALOMAS A CAMPEONATO%'"),
            (Filas{{"2026-06-01", "00101", " ", "0", "0", "  PALOMAS A  CONCURSO:  Enviadas: 7 - Importadas: 1"},
                   {"2026-06-01", "00101", " ", "0", "0", "    PALOMAS A CAMPEONATO:  Enviadas: 7 - Importadas: 1"}}));
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Aviso);
  EXPECT_EQ(r.mensaje->texto, "Traspaso finalizado, pero 12 filas del paquete no se han importado: quedan anotadas, "
                              "con su motivo, en el informe de incidencias.");
  const QString nueve = ". La anilla tiene 9 caracteres, no los 10 que ha de tener.";
  const QString once = ". La anilla tiene 11 caracteres, no los 10 que ha de tener.";
  const QString anio = ". El campo Año no trae un número entero.";
  const QString fecha = ". El campo Fecha no trae una fecha.";
  const QString base = ". Error en la base de datos: rechazada.";
  const QString carrera = "Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA A CAMPEONATO: 01";
  const Filas esperado = {
      cl("ESP0000072", "0001", "CL: La PALOMA a CONCURSO NO EXISTE y TAMPOCO EXISTE la PALOMA"),
      cl("ESP000073", "0001", kErrorConcurso + nueve),
      cl("ESP00000744", "0001", kErrorConcurso + once),
      {"2026-05-16", "00101", "0001", "ESP0000075", "0", kErrorConcurso + anio},
      {"1900-01-01", "00101", "0001", "ESP0000077", "2025", kErrorConcurso + fecha},
      cl("ESP0000076", "0001", kErrorConcurso + base),
      concursoFila(" ", " ", "ESP0000031", "2025", "CL: La PALOMA a CAMPEONATO NO EXISTE"),
      concursoFila("00101", " ", "ESP000004", "2025", carrera + nueve),
      concursoFila("00101", " ", "ESP00000411", "2025", carrera + once),
      concursoFila("00101", " ", "ESP0000042", "2025", carrera + base),
      concursoFila("00101", " ", "ESP0000044", "0", carrera + anio),
      {"1900-01-01", "00101", " ", "ESP0000041", "2025", carrera + fecha},
  };
  EXPECT_EQ(f.log("Descripcion NOT LIKE '  %'"), esperado);
  EXPECT_EQ(f.tabla("SELECT Paloma FROM PaloSeri"), Filas{{"ESP0000040"}});
}

}  // namespace lector_entradas
}  // namespace vindaro::importacion
