// The federation's two lists received at club 00101: the pigeons it holds
// as federative and the members with a national licence, set on what the
// club holds; what a record the club lacks, a refused store, a package
// without the list and a failure after the clearing leave. Packages made
// by the federation's export.

#include "import/Importar.h"
#include "import/Pasos.h"

#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "import/PaquetesRecibidos.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

namespace vindaro::importacion {
namespace marcas {
namespace {

using namespace pruebas;

const QDate kHoy(2026, 6, 1);
const QString kPalomaNoExiste = "CL: La PALOMA NO EXISTE  ";

// The federation: of club 00101, members 0003, 0005 and 0099 with a
// national licence and 0001 without; pigeons ESP0000001-2025 and
// ESP0000009-2025 federative, ESP0000002-2025 not.
void cargarListasFederacion(const QSqlDatabase& db) {
  sql(db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00101', 'C.C. ALTAMAR', 'NORTE')");
  sql(db, "INSERT INTO Socio (Club, Codigo, Nombre, Baja, LicenciaNacional) VALUES ('00101', '0001', 'A', 0, 0), "
          "('00101', '0003', 'C', 0, 1), ('00101', '0005', 'E', 0, -1), ('00101', '0099', 'Z', 0, 1)");
  sql(db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, ConcursoFederativo) VALUES "
          "('ESP0000001', 2025, '00101', '0001', 1), ('ESP0000002', 2025, '00101', '0001', 0), "
          "('ESP0000009', 2025, '00101', '0001', 1)");
}

// Club 00101 with members 0001 to 0012 (0001, 0002 and 0010 licensed, 0002
// with an older program's true) and member 0002 of club 00202 (licensed);
// pigeons ESP0000001-2025 (not federative), ESP0000002-2025 (federative
// from an earlier import) and 00202's ESP0000001-2024 (not federative).
struct ClubReceptor {
  fixtures::BaseTemporal base;
  QTemporaryDir carpeta;
  QString conListas, sinLicencias;  // the federation's packages as its export made them

  ClubReceptor() {
    sql(base.db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00101', 'C.C. ALTAMAR', 'NORTE'), "
                 "('00202', 'C.C. LOS ALISIOS', 'SUR')");
    for (int i = 1; i <= 12; ++i)
      ejecutar(base.db, "INSERT INTO Socio (Club, Codigo, Nombre, Baja, LicenciaNacional) VALUES ('00101', ?, 'X', 0, ?)",
               {QString("%1").arg(i, 4, 10, QChar('0')), i == 1 || i == 10 ? 1 : i == 2 ? -1 : 0});
    sql(base.db, "INSERT INTO Socio (Club, Codigo, Nombre, Baja, LicenciaNacional) VALUES ('00202', '0002', 'Y', 0, 1)");
    sql(base.db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, ConcursoFederativo) VALUES "
                 "('ESP0000001', 2025, '00101', '0001', 0), ('ESP0000002', 2025, '00101', '0001', 1), "
                 "('ESP0000001', 2024, '00202', '0002', 0)");
    conListas = exportar("listas", true);
    sinLicencias = exportar("sinlicencias", false);
  }

  QString exportar(const QString& nombre, bool licencias) {
    exportacion::Casillas c;
    c.palomasFederativas = true;
    c.licenciasNacionales = licencias;
    const QString archivo = QDir(carpeta.path()).filePath(nombre + ".ZIP");
    exportarFederacion(cargarListasFederacion, c, archivo);
    return archivo;
  }

  // `origen` put in temp as the run seeks it, changed by `cambio` if given.
  void paquete(const QString& origen, const std::function<void(const QSqlDatabase&)>& cambio = {}) {
    ponerPaquete(base.dir.path(), "00101.ZIP", origen, cambio);
  }

  ResultadoImportacion importar(bool palomas, bool licencias) {
    SolicitudImportacion s{base.dir.path(), "00101", "38000", {}, EdadesElegidas::Pichones, kHoy, kHoy, {}, kHoy};
    s.casillas.palomasFederativas = palomas;
    s.casillas.licenciasNacionales = licencias;
    return importacion::importar(base.db, s, pasosImportacion());
  }

  QStringList incidencias() const { return incidenciasTraspaso(base.db); }
  // The members whose flag is set (read as non-zero), as "club/code".
  QStringList conLicencia() const {
    QStringList r;
    for (const Fila& f : filas(base.db, "SELECT Club, Codigo FROM Socio WHERE LicenciaNacional <> 0 ORDER BY Club, Codigo"))
      r << f.value("Club").toString() + "/" + f.value("Codigo").toString();
    return r;
  }
  // The pigeons marked federative, as "ring-year".
  QStringList federativas() const {
    QStringList r;
    for (const Fila& f : filas(base.db, "SELECT NAnilla, \"Año\" FROM Paloma WHERE ConcursoFederativo <> 0 "
                                        "ORDER BY NAnilla, \"Año\""))
      r << f.value("NAnilla").toString() + "-" + f.value("Año").toString();
    return r;
  }
  long long palomas() const { return valor(base.db, "SELECT COUNT(*) FROM Paloma").toLongLong(); }
  long long socios() const { return valor(base.db, "SELECT COUNT(*) FROM Socio").toLongLong(); }
};

// A run of one list: the package's change, a trigger on the club's
// database, then the records flagged and the incident rows.
struct CasoLista {
  const char* nombre;
  std::function<void(const QSqlDatabase&)> cambio;  // on the package
  const char* disparador;                          // on the club's database
  QStringList marcados;
  QStringList incidencias;
  QString final = kFinalizado;  // the run's last message
  // What became of the list's rows in the first run, and in the second.
  CuentaFilas cuenta, otraVez;
};

// The end of a run that left rows of the package out.
const QString kFueraUna = "Traspaso finalizado, pero 1 fila del paquete no se ha importado: queda anotada, con su "
                          "motivo, en el informe de incidencias.";
QString fuera(int n) {
  return QString("Traspaso finalizado, pero %1 filas del paquete no se han importado: quedan anotadas, con su motivo, "
                 "en el informe de incidencias.")
      .arg(n);
}

TEST(MarcarPalomasFederativas, MarcaLasQueElClubTieneYAnotaLasQueNo) {
  const auto conOtras = [](const QSqlDatabase& db) {
    // Another club's pigeon and a ring with a quote, sent as they are.
    ejecutar(db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio) VALUES ('ESP0000001', 2024, '00202', '0002'), "
                 "('ESP9''0001', 2025, '00101', '0001')");
  };
  const std::vector<CasoLista> casos = {
      {"lista", conOtras, nullptr,
       // ESP0000002-2025, absent from the package, keeps its flag.
       {"ESP0000001-2024", "ESP0000001-2025", "ESP0000002-2025"},
       {"2026-06-01|00101|0001|ESP0000009|2025|" + kPalomaNoExiste,
        "2026-06-01|00101|0001|ESP9'0001|2025|" + kPalomaNoExiste},
       fuera(2),
       // Of the four sent, the two the club holds flagged, then already there.
       {"Palomas federativas", 2, 0, 2, 0},
       {"Palomas federativas", 0, 2, 2, 0}},
      {"rechazada", conOtras,
       "CREATE TRIGGER rechazo BEFORE UPDATE ON Paloma WHEN NEW.NAnilla = 'ESP0000001' AND NEW.\"Año\" = 2024 "
       "BEGIN SELECT RAISE(ABORT, 'rechazada'); END",
       {"ESP0000001-2025", "ESP0000002-2025"},
       {"2026-06-01|00202|0002|ESP0000001|2024|Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA. Error en la base de "
        "datos: rechazada.",
        "2026-06-01|00101|0001|ESP0000009|2025|" + kPalomaNoExiste,
        "2026-06-01|00101|0001|ESP9'0001|2025|" + kPalomaNoExiste},
       fuera(3),
       {"Palomas federativas", 1, 0, 3, 0},
       {"Palomas federativas", 0, 1, 3, 0}},
      {"vacia", [](const QSqlDatabase& db) { ejecutar(db, "DELETE FROM Paloma"); }, nullptr, {"ESP0000002-2025"}, {},
       kFinalizado, {"Palomas federativas"}, {"Palomas federativas"}},
  };
  for (const CasoLista& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    ClubReceptor c;
    if (caso.disparador) sql(c.base.db, caso.disparador);
    c.paquete(c.sinLicencias, caso.cambio);
    const QStringList licencias = c.conLicencia();
    // A second run with the same package changes nothing more.
    for (int vez = 1; vez <= 2; ++vez) {
      SCOPED_TRACE(vez);
      const ResultadoImportacion r = c.importar(true, false);
      ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
      EXPECT_EQ(r.mensaje->texto, caso.final);
      EXPECT_EQ(r.mensaje->tipo, caso.incidencias.isEmpty() ? TipoMensaje::Informacion : TipoMensaje::Aviso);
      EXPECT_EQ(c.federativas(), caso.marcados);
      EXPECT_EQ(c.incidencias(), caso.incidencias);
      EXPECT_EQ(c.palomas(), 3);  // none added
      EXPECT_EQ(c.conLicencia(), licencias);
      EXPECT_EQ(r.cuentas, std::vector<CuentaFilas>{vez == 1 ? caso.cuenta : caso.otraVez});
    }
  }
}

TEST(MarcarLicenciasNacionales, SoloLosSociosDeLaListaQuedanConLicencia) {
  const QString noExiste = "2026-06-01|00101|0099| |0|NO EXISTE EL SOCIO";
  const std::vector<CasoLista> casos = {
      // Every other member of every club loses the flag.
      {"lista", {}, nullptr, {"00101/0003", "00101/0005"}, {noExiste}, kFueraUna,
       {"Licencias nacionales", 2, 0, 1, 0}, {"Licencias nacionales", 2, 0, 1, 0}},
      {"vacia", [](const QSqlDatabase& db) { ejecutar(db, "DELETE FROM Socio"); }, nullptr, {}, {}, kFinalizado,
       {"Licencias nacionales"}, {"Licencias nacionales"}},
      {"rechazado", {},
       "CREATE TRIGGER rechazo BEFORE UPDATE ON Socio WHEN NEW.Codigo = '0005' AND NEW.LicenciaNacional <> 0 "
       "BEGIN SELECT RAISE(ABORT, 'rechazado'); END",
       {"00101/0003"},
       {"2026-06-01|00101|0005| |0|Error TRASPASANDO LA INFORMACIÓN DEL SOCIO. Error en la base de datos: rechazado.",
        noExiste},
       fuera(2),
       {"Licencias nacionales", 1, 0, 2, 0},
       {"Licencias nacionales", 1, 0, 2, 0}},
  };
  for (const CasoLista& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    ClubReceptor c;
    if (caso.disparador) sql(c.base.db, caso.disparador);
    c.paquete(c.conListas, caso.cambio);
    for (int vez = 1; vez <= 2; ++vez) {
      SCOPED_TRACE(vez);
      const ResultadoImportacion r = c.importar(false, true);
      ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
      EXPECT_EQ(r.mensaje->texto, caso.final);
      EXPECT_EQ(c.conLicencia(), caso.marcados);
      EXPECT_EQ(c.incidencias(), caso.incidencias);
      EXPECT_EQ(c.socios(), 13);  // none added
      EXPECT_EQ(r.cuentas, std::vector<CuentaFilas>{vez == 1 ? caso.cuenta : caso.otraVez});
    }
  }
}

struct CasoRechazo {
  const char* nombre;
  bool sinLista;           // the package made without the national licences
  const char* disparador;  // on the club's database
  QString mensaje;         // the message's text, or its start
};

// Runs that stop before the end leave every flag, and the last run's
// log, as they were.
TEST(MarcarLicenciasNacionales, UnaImportacionQueNoTerminaDejaLasMarcasComoEstaban) {
  const std::vector<CasoRechazo> casos = {
      {"paquete sin la lista", true, nullptr,
       "El archivo de traspaso no contiene los socios con licencia nacional. No se han podido traspasar los datos."},
      // The tenth member refuses to lose its flag: nine were cleared.
      {"fallo al quitar las marcas", false,
       "CREATE TRIGGER fallo BEFORE UPDATE ON Socio WHEN OLD.Codigo = '0010' AND NEW.LicenciaNacional = 0 "
       "BEGIN SELECT RAISE(ABORT, 'fallo'); END",
       "Ha ocurrido un error durante el traspaso: "},
      // Every flag already cleared, and one set, when the unit is lost.
      {"unidad perdida al marcar", false,
       "CREATE TRIGGER perdida BEFORE UPDATE ON Socio WHEN NEW.Codigo = '0005' AND NEW.LicenciaNacional <> 0 "
       "BEGIN SELECT RAISE(ROLLBACK, 'disco lleno'); END",
       "Ha ocurrido un error durante el traspaso: "},
  };
  for (const CasoRechazo& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    ClubReceptor c;
    sql(c.base.db, "INSERT INTO errortraspaso (Fecha, Club, Socio, Paloma, \"Año\", Descripcion) "
                   "VALUES ('2026-05-30', '00101', ' ', ' ', 0, 'ANTERIOR')");
    if (caso.disparador) sql(c.base.db, caso.disparador);
    c.paquete(caso.sinLista ? c.sinLicencias : c.conListas);
    const QStringList licencias = c.conLicencia(), federativas = c.federativas();
    ASSERT_EQ(licencias, (QStringList{"00101/0001", "00101/0002", "00101/0010", "00202/0002"}));
    const ResultadoImportacion r = c.importar(true, true);
    EXPECT_FALSE(r.hecho);
    ASSERT_TRUE(r.mensaje);
    EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
    EXPECT_TRUE(r.mensaje->texto.startsWith(caso.mensaje)) << r.mensaje->texto.toStdString();
    EXPECT_EQ(c.conLicencia(), licencias);
    EXPECT_EQ(c.federativas(), federativas);
    EXPECT_EQ(c.incidencias(), QStringList{"2026-05-30|00101| | |0|ANTERIOR"});
  }
}

}  // namespace
}  // namespace marcas
}  // namespace vindaro::importacion
