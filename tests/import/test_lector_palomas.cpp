// The club's pigeons received at the federation: one outcome per incoming
// pigeon (refused with its text, overwritten, added, passed over), the
// federative flag and the gateway link, the age choice, the member box as
// data, a field the package lacks, a refused store, and a lost unit.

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

const QDate kHoy(2026, 6, 1);

// The federation: club 00123 (members 0045, 0046 active, 0047 withdrawn)
// and club 00456 (member 0045); pigeons stored as each test gives them.
struct Federacion {
  fixtures::BaseTemporal base;
  QTemporaryDir carpeta;

  Federacion() {
    sql(base.db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00123', 'C.C. ALTAMAR', 'NORTE'), "
                 "('00456', 'C.C. LOS ALISIOS', 'SUR')");
    sql(base.db, "INSERT INTO Socio (Club, Codigo, Nombre, Baja) VALUES ('00123', '0045', 'ANA', 0), "
                 "('00123', '0046', 'LUIS', 0), ('00123', '0047', 'EVA', 1), ('00456', '0045', 'PEDRO', 0)");
  }

  // A package of `club` for the federation whose members and pigeons are
  // those given (SQL on the package), put in temp as the run seeks it.
  void paquete(const QString& club, const QString& socios, const QString& palomas,
               const std::function<void(const QSqlDatabase&)>& mas = {}) {
    const QString archivo = QDir(carpeta.path()).filePath(club + ".ZIP");
    paqueteCambiado(
        archivo,
        [&](const QSqlDatabase& db) {
          ejecutar(db, "UPDATE Paquete SET ClubOrigen = ?", {club});
          ejecutar(db, "DELETE FROM Socio");
          ejecutar(db, "DELETE FROM Paloma");
          ejecutar(db, "INSERT INTO Socio (Club, Codigo, Baja) VALUES " + socios);
          if (!palomas.isEmpty())
            ejecutar(db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Baja, AVuelo, ConcursoFederativo, "
                         "idPasarelaPaloma) VALUES " + palomas);
          if (mas) mas(db);
        },
        pruebas::paquetes().delClub);
    const QString temp = QDir(base.dir.path()).filePath("temp");
    QDir().mkpath(temp);
    QFile::remove(QDir(temp).filePath(club + ".ZIP"));
    ASSERT_TRUE(QFile::copy(archivo, QDir(temp).filePath(club + ".ZIP")));
  }

  // A package of club 00123 whose pigeon table lacks two fields, Color
  // and idPasarelaPaloma.
  void paqueteSinDosCampos(const QString& socios, const QString& palomas) {
    paquete("00123", socios, palomas, [](const QSqlDatabase& db) {
      ejecutar(db, "ALTER TABLE Paloma DROP COLUMN Color");
      ejecutar(db, "ALTER TABLE Paloma DROP COLUMN idPasarelaPaloma");
    });
  }

  ResultadoImportacion importarPalomas(const QString& club, const QString& socio = {},
                                       EdadesElegidas edades = EdadesElegidas::Todas) {
    SolicitudImportacion s{base.dir.path(), "38000", club, socio, edades, QDate(2026, 5, 16), QDate(2026, 5, 16),
                           {}, kHoy};
    s.casillas.palomas = true;
    return importar(base.db, s, pasosImportacion());
  }

  // The incident rows after the start row, by ring, as "Fecha|Club|Socio|Año|Descripcion".
  std::map<QString, QStringList> incidencias() const {
    std::map<QString, QStringList> r;
    for (const Fila& f : filas(base.db, "SELECT * FROM errortraspaso WHERE Descripcion NOT LIKE 'INICIO%' ORDER BY rowid"))
      r[f.value("Paloma").toString()] << QStringList{f.value("Fecha").toString(), f.value("Club").toString(),
                                                     f.value("Socio").toString(), f.value("Año").toString(),
                                                     f.value("Descripcion").toString()}
                                             .join('|');
    return r;
  }
  Fila paloma(const char* anilla, int anio = 2025) const {
    return fila(base.db, "SELECT * FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?", {QString(anilla), anio});
  }
  long long palomas() const { return valor(base.db, "SELECT COUNT(*) FROM Paloma").toLongLong(); }
};

QString incidencia(const char* socio, const char* anio, const QString& texto, const char* club = "00123") {
  return QStringList{"2026-06-01", club, socio, anio, texto}.join('|');
}

TEST(LectorPalomas, CadaPalomaEntranteTieneSuDesenlace) {
  Federacion f;
  // Stored: Color "LOCAL" tells an untouched row from an overwritten one.
  sql(f.base.db,
      "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Baja, AVuelo, ConcursoFederativo, idPasarelaPaloma) "
      "VALUES ('ESP0000001', 2025, '00123', '0045', 'LOCAL', 0, 0, 0, 0), "
      "('ESP0000003', 2025, '00123', '0045', 'LOCAL', 0, 0, 0, 0), "
      "('ESP0000004', 2025, '00123', '0045', 'LOCAL', 0, 0, 0, 0), "
      "('ESP0000005', 2025, '00123', '0047', 'LOCAL', 0, 0, 0, 0), "
      "('ESP0000008', 2025, '00123', '0045', 'LOCAL', 0, 1, 1, 812), "
      "('ESP0000009', 2025, '00123', '0045', 'LOCAL', 0, 0, 0, NULL), "
      "('ESP0000011', 2025, '00123', '0045', 'LOCAL', 0, 0, 0, 0), "
      "('ESP0000012', 2025, '00123', '0045', 'LOCAL', 0, 0, 0, 0)");
  sql(f.base.db, "CREATE TRIGGER rechazo BEFORE UPDATE ON Paloma WHEN NEW.NAnilla = 'ESP0000012' "
                 "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
  f.paquete("00123",
            "('00123', '0045', 0), ('00123', '0046', 0), ('00123', '0047', 0), ('00123', '0099', 0), "
            "('00123', '0048', 1)",
            "('ESP0000001', 2025, '00123', '0099', 'PAQUETE', 0, 0, 0, 0), "     // stored, member missing
            "('ESP0000002', 2025, '00123', '0099', 'PAQUETE', 0, 0, 0, 0), "     // new, member missing
            "('ESP0000003', 2025, '00123', '0046', 'PAQUETE', 0, 0, 0, 0), "     // another member of the club
            "('ESP0000004', 2025, '00123', '0045', 'PAQUETE', 1, 0, 0, 0), "     // withdrawn now
            "('ESP0000005', 2025, '00123', '0047', 'PAQUETE', 0, 0, 0, 0), "     // withdrawn member, stored
            "('ESP0000006', 2025, '00123', '0047', 'PAQUETE', 0, 0, 0, 0), "     // withdrawn member, new
            "('ESP0000007', 2025, '00123', '0045', 'PAQUETE', 0, 1, 0, 905), "   // new, flies
            "('ESP0000008', 2025, '00123', '0045', 'PAQUETE', 0, 0, 1, 0), "     // flies no more, link kept
            "('ESP0000009', 2025, '00123', '0045', 'PAQUETE', 0, 0, 0, 905), "   // no link stored
            "('ESP0000010', 'x025', '00123', '0045', 'PAQUETE', 0, 0, 0, 0), "   // year unreadable
            "('ESP0000011', 2025, '00123', '0045', 'PAQUETE', 0, 'si', 0, 0), "  // flight flag unreadable: kept
            "('ESP0000012', 2025, '00123', '0045', 'PAQUETE', 0, 0, 0, 0), "     // store refused
            "('ESP0000013', 2025, '00456', '0045', 'PAQUETE', 0, 0, 0, 0), "     // another club's
            "('ESP0000014', 2025, '00123', '0098', 'PAQUETE', 0, 0, 0, 0), "     // member not in the package
            "('ESP0000015', 2025, '00123', '0048', 'PAQUETE', 0, 0, 0, 0), "     // member withdrawn in the package
            "('ESP00000166', 2025, '00123', '0045', 'PAQUETE', 0, 0, 0, 0), "    // ring the table cannot take
            "('ESP0000017', 2025, '00123', '0045', 'PAQUETE', 'no sé', 0, 0, 0)");  // withdrawal flag unreadable
  const ResultadoImportacion r = f.importarPalomas("00123");
  ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();

  const QString error = "Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA";
  struct Caso {
    const char* anilla;
    QStringList filas;   // incident rows of this ring
    const char* socio = nullptr;  // stored afterwards; null: no pigeon
    const char* color = nullptr;
    int baja = 0, federativo = 0;
    long long pasarela = 0;
  } casos[] = {
      {"ESP0000001", {incidencia("0099", "2025", "CL: El SOCIO asociado a la paloma NO EXISTE (A, A)")}, "0045",
       "LOCAL", 0, 0, 0},
      {"ESP0000002", {incidencia("0099", "2025", "CL: El SOCIO asociado a la paloma NO EXISTE ( , A)")}, nullptr},
      {"ESP0000003", {}, "0046", "PAQUETE", 0, 0, 0},
      {"ESP0000004", {incidencia("0045", "2025", "El ESTADO DE BAJA de la paloma ha variado:  (A, B)")}, "0045",
       "PAQUETE", 1, 0, 0},
      {"ESP0000005", {}, "0047", "LOCAL", 0, 0, 0},
      {"ESP0000006", {}, nullptr},
      {"ESP0000007", {}, "0045", "PAQUETE", 0, 1, 905},
      {"ESP0000008", {}, "0045", "PAQUETE", 0, 0, 812},
      {"ESP0000009", {}, "0045", "PAQUETE", 0, 0, 905},
      {"ESP0000010", {incidencia("0045", "0", error + ". El campo Año no trae un año.")}, nullptr},
      {"ESP0000011", {incidencia("0045", "2025", error + ". El campo AVuelo no trae un sí o un no.")}, "0045", "PAQUETE",
       0, 0, 0},
      {"ESP0000012", {incidencia("0045", "2025", error + ". Error en la base de datos: rechazada.")}, "0045", "LOCAL",
       0, 0, 0},
      {"ESP0000013", {}, nullptr},
      {"ESP0000014", {incidencia("0098", "2025", error + ". El paquete no trae el socio de la paloma.")}, nullptr},
      {"ESP0000015", {}, nullptr},
      {"ESP00000166",
       {incidencia("0045", "2025", error + ". El campo NAnilla ocupa 11 caracteres, más de los 10 que puede ocupar.")},
       nullptr},
      {"ESP0000017", {incidencia("0045", "2025", error + ". El campo Baja no trae un sí o un no.")}, nullptr},
  };
  const auto log = f.incidencias();
  size_t conFilas = 0;
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.anilla);
    const auto it = log.find(c.anilla);
    EXPECT_EQ(it == log.end() ? QStringList() : it->second, c.filas);
    conFilas += c.filas.isEmpty() ? 0 : 1;
    const Fila p = f.paloma(c.anilla);
    if (!c.socio) {
      EXPECT_TRUE(p.isEmpty());
      continue;
    }
    ASSERT_FALSE(p.isEmpty());
    EXPECT_EQ(p.value("Club").toString(), "00123");
    EXPECT_EQ(p.value("Socio").toString(), c.socio);
    EXPECT_EQ(p.value("Color").toString(), c.color);
    EXPECT_EQ(p.value("Baja").toInt(), c.baja);
    EXPECT_EQ(p.value("ConcursoFederativo").toInt(), c.federativo);
    EXPECT_EQ(p.value("idPasarelaPaloma").toLongLong(), c.pasarela);
  }
  EXPECT_EQ(log.size(), conFilas);  // no row for any other ring
  // Every row read, worked out by hand: taken 3, 4, 7, 8, 9 and 11 (11 in
  // part, without its flight flag); left out 1, 2, 10, 12, 14, 16 and 17,
  // each with its row; passed over by rule 5 and 6 (a member withdrawn in
  // the register), 15 (in the package) and 13 (another club's).
  EXPECT_EQ(r.cuentas, (std::vector<CuentaFilas>{{"Palomas", 6, 0, 7, 4, 1}}));
  EXPECT_EQ(r.filasFuera, 7);
}

// The age choice and the member's checks come first, the copy and its
// check of each value after them: a value the table cannot take leaves its
// error row only for a pigeon that is copied, after the change of state
// found, and never hides the member's refusal.
TEST(LectorPalomas, LaEdadYElSocioDecidenAntesQueLosValoresDeLaCopia) {
  const QString error = "Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA";
  const QString color300 = QString(300, u'C');
  struct Caso {
    const char* que;
    EdadesElegidas edades;
    QString paloma;       // the package's pigeon, as the package's VALUES take it
    QString guardada;     // the federation's pigeon, the same way; empty: none
    QStringList filas;    // its incident rows, in order
    QString almacenada;   // "Socio|Color|Baja|AVuelo|ConcursoFederativo" afterwards; empty: no pigeon
  };
  const QString nueva = "'ESP00000701', 2025, '00123', '0045', 'PAQUETE', 0, 0, 0, 0";
  const Caso casos[] = {
      {"anilla de 11, pichón con Adultas", EdadesElegidas::Adultas, nueva, {}, {}, {}},
      {"anilla de 11, adulta con Pichones", EdadesElegidas::Pichones,
       "'ESP00000701', 2023, '00123', '0045', 'PAQUETE', 0, 0, 0, 0", {}, {}, {}},
      {"color de 300, pichón con Adultas", EdadesElegidas::Adultas,
       "'ESP0000070', 2025, '00123', '0045', '" + color300 + "', 0, 0, 0, 0", {}, {}, {}},
      {"vuelo ilegible, pichón con Adultas", EdadesElegidas::Adultas,
       "'ESP0000070', 2025, '00123', '0045', 'PAQUETE', 0, 'si', 0, 0", {}, {}, {}},
      {"anilla de 11, socio que no existe", EdadesElegidas::Todas,
       "'ESP00000701', 2025, '00123', '0099', 'PAQUETE', 0, 0, 0, 0", {},
       {incidencia("0099", "2025", "CL: El SOCIO asociado a la paloma NO EXISTE ( , A)")}, {}},
      {"vuelo ilegible, socio que no existe", EdadesElegidas::Todas,
       "'ESP0000070', 2025, '00123', '0099', 'PAQUETE', 0, 'si', 0, 0", {},
       {incidencia("0099", "2025", "CL: El SOCIO asociado a la paloma NO EXISTE ( , A)")}, {}},
      {"vuelo ilegible, paloma de otro club", EdadesElegidas::Todas,
       "'ESP0000070', 2025, '00123', '0045', 'PAQUETE', 0, 'si', 0, 0",
       "'ESP0000070', 2025, '00456', '0045', 'LOCAL', 0, 0, 0, 0",
       {incidencia("0045", "2025", "CL: La PALOMA HA CAMBIADO DE CLUB/SOCIO : 00456 / 0045 (A, A)")},
       "0045|LOCAL|0|0|0"},
      {"color de 300, paloma de otro club", EdadesElegidas::Todas,
       "'ESP0000070', 2025, '00123', '0045', '" + color300 + "', 0, 0, 0, 0",
       "'ESP0000070', 2025, '00456', '0045', 'LOCAL', 0, 0, 0, 0",
       {incidencia("0045", "2025", "CL: La PALOMA HA CAMBIADO DE CLUB/SOCIO : 00456 / 0045 (A, A)")},
       "0045|LOCAL|0|0|0"},
      {"anilla de 11, socio de baja", EdadesElegidas::Todas,
       "'ESP00000701', 2025, '00123', '0047', 'PAQUETE', 0, 0, 0, 0", {}, {}, {}},
      // Copied: the key refuses the pigeon, with its size.
      {"anilla de 11, socio activo", EdadesElegidas::Todas, nueva, {},
       {incidencia("0045", "2025", error + ". El campo NAnilla ocupa 11 caracteres, más de los 10 que puede ocupar.")},
       {}},
      // Copied: the flight flag stays as stored, and the federative flag with it.
      {"vuelo ilegible, socio activo", EdadesElegidas::Todas,
       "'ESP0000070', 2025, '00123', '0045', 'PAQUETE', 0, 'si', 0, 0",
       "'ESP0000070', 2025, '00123', '0045', 'LOCAL', 0, 1, 1, 0",
       {incidencia("0045", "2025", error + ". El campo AVuelo no trae un sí o un no.")},
       "0045|PAQUETE|0|1|1"},
      {"color de 300 y de baja ahora", EdadesElegidas::Todas,
       "'ESP0000070', 2025, '00123', '0046', '" + color300 + "', 1, 0, 0, 0",
       "'ESP0000070', 2025, '00123', '0045', 'LOCAL', 0, 0, 0, 0",
       {incidencia("0046", "2025", "El ESTADO DE BAJA de la paloma ha variado:  (A, B)"),
        incidencia("0046", "2025", error + ". El campo Color ocupa 300 caracteres, más de los 255 que puede ocupar.")},
       "0046|LOCAL|1|0|0"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    Federacion f;
    if (!c.guardada.isEmpty())
      ejecutar(f.base.db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Baja, AVuelo, ConcursoFederativo, "
                     "idPasarelaPaloma) VALUES (" + c.guardada + ")");
    f.paquete("00123", "('00123', '0045', 0), ('00123', '0046', 0), ('00123', '0047', 0), ('00123', '0099', 0)",
              "(" + c.paloma + ")");
    const ResultadoImportacion r = f.importarPalomas("00123", {}, c.edades);
    ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
    const auto log = f.incidencias();
    EXPECT_EQ(log.empty() ? QStringList() : log.begin()->second, c.filas);
    EXPECT_LE(log.size(), 1u);
    QString almacenada;
    for (const Fila& p : filas(f.base.db, "SELECT Socio || '|' || Color || '|' || Baja || '|' || AVuelo || '|' || "
                                          "ConcursoFederativo AS t FROM Paloma"))
      almacenada = p.value("t").toString();
    EXPECT_EQ(almacenada, c.almacenada);
  }
}

TEST(LectorPalomas, UnaPalomaDeOtroClubEnLaFederacionNoSeToca) {
  Federacion f;
  sql(f.base.db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Baja) "
                 "VALUES ('ESP0000020', 2025, '00123', '0045', 'LOCAL', 0)");
  f.paquete("00456", "('00456', '0045', 0)", "('ESP0000020', 2025, '00456', '0045', 'PAQUETE', 0, 0, 0, 0)");
  ASSERT_TRUE(f.importarPalomas("00456").hecho);
  const std::map<QString, QStringList> esperado = {
      {"ESP0000020", {incidencia("0045", "2025", "CL: La PALOMA HA CAMBIADO DE CLUB/SOCIO : 00123 / 0045 (A, A)",
                                 "00456")}}};
  EXPECT_EQ(f.incidencias(), esperado);
  EXPECT_EQ(f.paloma("ESP0000020").value("Club").toString(), "00123");
  EXPECT_EQ(f.paloma("ESP0000020").value("Color").toString(), "LOCAL");
}

TEST(LectorPalomas, LaEdadElegidaCuentaAniosDesdeElAnioDeHoy) {
  struct Caso {
    EdadesElegidas edades;
    std::vector<int> leidos;
  } casos[] = {
      {EdadesElegidas::Pichones, {2025, 2026}},
      {EdadesElegidas::Adultas, {2023, 2024}},
      {EdadesElegidas::Todas, {2023, 2024, 2025, 2026}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(int(c.edades));
    Federacion f;
    f.paquete("00123", "('00123', '0045', 0)",
              "('ESP0000030', 2023, '00123', '0045', 'P', 0, 0, 0, 0), "
              "('ESP0000030', 2024, '00123', '0045', 'P', 0, 0, 0, 0), "
              "('ESP0000030', 2025, '00123', '0045', 'P', 0, 0, 0, 0), "
              "('ESP0000030', 2026, '00123', '0045', 'P', 0, 0, 0, 0)");
    const ResultadoImportacion r = f.importarPalomas("00123", {}, c.edades);
    ASSERT_TRUE(r.hecho);
    std::vector<int> leidos;
    for (const Fila& p : filas(f.base.db, "SELECT \"Año\" FROM Paloma ORDER BY \"Año\""))
      leidos.push_back(p.value("Año").toInt());
    EXPECT_EQ(leidos, c.leidos);
    EXPECT_TRUE(f.incidencias().empty());
    // The other ages' pigeons passed over by the choice, not left out.
    const auto tomadas = static_cast<long long>(c.leidos.size());
    EXPECT_EQ(r.cuentas, (std::vector<CuentaFilas>{{"Palomas", tomadas, 0, 0, 4 - tomadas}}));
  }
}

// A ring year that does not read cannot be weighed against any age
// choice: whatever the choice, the pigeon is left out with its row and
// the run ends in a warning; a young bird beside it goes by the choice.
TEST(LectorPalomas, UnAnioIlegibleSeDejaFueraConCualquierEdadElegida) {
  struct Caso {
    EdadesElegidas edades;
    CuentaFilas cuenta;  // the young bird taken, or passed over by the choice; the other left out
  } casos[] = {
      {EdadesElegidas::Pichones, {"Palomas", 1, 0, 1, 0}},
      {EdadesElegidas::Adultas, {"Palomas", 0, 0, 1, 1}},
      {EdadesElegidas::Todas, {"Palomas", 1, 0, 1, 0}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(int(c.edades));
    Federacion f;
    f.paquete("00123", "('00123', '0045', 0)",
              "('ESP0000080', 'dos mil', '00123', '0045', 'P', 0, 0, 0, 0), "
              "('ESP0000081', 2025, '00123', '0045', 'P', 0, 0, 0, 0)");
    const ResultadoImportacion r = f.importarPalomas("00123", {}, c.edades);
    ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
    EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Aviso);
    EXPECT_EQ(r.mensaje->texto, "Traspaso finalizado, pero 1 fila del paquete no se ha importado: queda anotada, con "
                                "su motivo, en el informe de incidencias.");
    const std::map<QString, QStringList> esperado = {
        {"ESP0000080", {incidencia("0045", "0", "Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA. El campo Año no trae "
                                               "un año.")}}};
    EXPECT_EQ(f.incidencias(), esperado);
    EXPECT_EQ(r.cuentas, std::vector<CuentaFilas>{c.cuenta});
    EXPECT_EQ(valor(f.base.db, "SELECT COUNT(*) FROM Paloma WHERE NAnilla = 'ESP0000080'").toInt(), 0);
  }
}

TEST(LectorPalomas, LaCasillaDeSocioEsUnDatoYSinEllaSoloSeLeenLosSociosActivosDelPaquete) {
  struct Caso {
    const char* socio;
    std::vector<QString> leidas;
  } casos[] = {
      {"", {"ESP0000040"}},  // 0046 is withdrawn in the club's data
      {"0046", {"ESP0000041"}},
      {"00'46", {}},
      {"00%", {}},
      {"004_", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.socio);
    Federacion f;
    f.paquete("00123", "('00123', '0045', 0), ('00123', '0046', 1)",
              "('ESP0000040', 2025, '00123', '0045', 'P', 0, 0, 0, 0), "
              "('ESP0000041', 2025, '00123', '0046', 'P', 0, 0, 0, 0)");
    const ResultadoImportacion r = f.importarPalomas("00123", c.socio);
    ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
    EXPECT_EQ(r.mensaje->texto, kFinalizado);
    std::vector<QString> leidas;
    for (const Fila& p : filas(f.base.db, "SELECT NAnilla FROM Paloma ORDER BY NAnilla"))
      leidas.push_back(p.value("NAnilla").toString());
    EXPECT_EQ(leidas, c.leidas);
    EXPECT_TRUE(f.incidencias().empty());
  }
}

TEST(LectorPalomas, UnCampoQueFaltaEnElPaqueteDejaUnaFilaPorPalomaYCampo) {
  Federacion f;
  sql(f.base.db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Baja, idPasarelaPaloma) "
                 "VALUES ('ESP0000050', 2025, '00123', '0045', 'ROJO', 0, 77)");
  f.paqueteSinDosCampos("('00123', '0045', 0), ('00123', '0046', 0)",
                        "('ESP0000050', 2025, '00123', '0046', 'P', 0, 0, 0, 5), "
                        "('ESP0000051', 2025, '00123', '0045', 'P', 0, 0, 0, 5)");
  ASSERT_TRUE(f.importarPalomas("00123").hecho);
  const QString color = "Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA. El paquete no trae el campo Color.";
  const QString pasarela = "Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA. El paquete no trae el campo idPasarelaPaloma.";
  const std::map<QString, QStringList> esperado = {
      {"ESP0000050", {incidencia("0046", "2025", color), incidencia("0046", "2025", pasarela)}},
      {"ESP0000051", {incidencia("0045", "2025", color), incidencia("0045", "2025", pasarela)}},
  };
  EXPECT_EQ(f.incidencias(), esperado);
  // The stored values stay; the new pigeon takes the defaults.
  EXPECT_EQ(f.paloma("ESP0000050").value("Socio").toString(), "0046");
  EXPECT_EQ(f.paloma("ESP0000050").value("Color").toString(), "ROJO");
  EXPECT_EQ(f.paloma("ESP0000050").value("idPasarelaPaloma").toLongLong(), 77);
  EXPECT_EQ(f.paloma("ESP0000051").value("Color").toString(), " ");
  EXPECT_EQ(f.paloma("ESP0000051").value("idPasarelaPaloma").toLongLong(), 0);
}

// A pigeon whose store the database refuses keeps in the incident log the
// rows of the fields its package lacks, then the refusal's row: the
// report tells all that went wrong with it, and nothing of it is stored.
TEST(LectorPalomas, UnaPalomaRechazadaConservaLasFilasDeSusCampos) {
  Federacion f;
  sql(f.base.db, "CREATE TRIGGER rechazo BEFORE INSERT ON Paloma WHEN NEW.NAnilla = 'ESP0000053' "
                 "BEGIN SELECT RAISE(ABORT, 'rechazada'); END");
  f.paqueteSinDosCampos("('00123', '0045', 0)",
                        "('ESP0000053', 2025, '00123', '0045', 'P', 0, 0, 0, 5), "
                        "('ESP0000054', 2025, '00123', '0045', 'P', 0, 0, 0, 5)");
  ASSERT_TRUE(f.importarPalomas("00123").hecho);
  const QString error = "Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA";
  const QString color = incidencia("0045", "2025", error + ". El paquete no trae el campo Color.");
  const QString pasarela = incidencia("0045", "2025", error + ". El paquete no trae el campo idPasarelaPaloma.");
  // Color and idPasarelaPaloma missing, and for the refused one its refusal.
  const std::map<QString, QStringList> esperado = {
      {"ESP0000053", {color, pasarela, incidencia("0045", "2025", error + ". Error en la base de datos: rechazada.")}},
      {"ESP0000054", {color, pasarela}}};
  EXPECT_EQ(f.incidencias(), esperado);
  EXPECT_TRUE(f.paloma("ESP0000053").isEmpty());
  EXPECT_FALSE(f.paloma("ESP0000054").isEmpty());
}

TEST(LectorPalomas, UnaUnidadPerdidaDetieneLaImportacionEntera) {
  Federacion f;
  sql(f.base.db, "CREATE TRIGGER perdida BEFORE INSERT ON Paloma WHEN NEW.NAnilla = 'ESP0000061' "
                 "BEGIN SELECT RAISE(ROLLBACK, 'disco lleno'); END");
  f.paquete("00123", "('00123', '0045', 0)",
            "('ESP0000060', 2025, '00123', '0045', 'P', 0, 0, 0, 0), "
            "('ESP0000061', 2025, '00123', '0045', 'P', 0, 0, 0, 0)");
  const ResultadoImportacion r = f.importarPalomas("00123");
  EXPECT_FALSE(r.hecho);
  ASSERT_TRUE(r.mensaje);
  EXPECT_TRUE(r.mensaje->texto.startsWith("Ha ocurrido un error durante el traspaso: ")) << r.mensaje->texto.toStdString();
  EXPECT_EQ(f.palomas(), 0);
}

}  // namespace
}  // namespace vindaro::importacion
