// A club's members received at the federation, on packages the export
// makes: one outcome per incoming member (the two withdrawal states, the
// licence and DNI checks, the re-marking of withdrawn holders, the stored
// licence, DNI and gateway link kept), the member box and other clubs'
// rows, a field the package lacks, failed checks, a refused store, a lost
// unit, and the incident report of such a run.

#include "import/Importar.h"
#include "import/InformeIncidencias.h"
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

const QDate kDiaSocios(2026, 6, 1);

// The federation: club 00012 (0034 active, licence 4711, DNI 12345678Z;
// 0035 and 0036 withdrawn, both licence 4712) and club 00007 (0001 active
// with the same DNI as 0034; 0002 withdrawn; 0003 and 0004 active; 0005
// withdrawn). Every member of 00007 is named "LOCAL".
struct FederacionSocios {
  fixtures::BaseTemporal base;

  FederacionSocios() {
    sql(base.db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00007', 'C.C. EL GOLFO', 'NORTE'), "
                 "('00012', 'C.C. TINAJO', 'SUR')");
    sql(base.db,
        "INSERT INTO Socio (Club, Codigo, Nombre, Baja, Licencia, DNI, LicenciaNacional, idPasarelaSocio) VALUES "
        "('00012', '0034', 'ANA', 0, '4711', '12345678Z', 0, 0), "
        "('00012', '0035', 'LUIS', 1, '4712', '35', 0, 0), "
        "('00012', '0036', 'EVA', 1, '4712', '36', 0, 0), "
        "('00007', '0001', 'LOCAL', 0, '7001', '12345678Z', 0, 0), "
        "('00007', '0002', 'LOCAL', 1, '7002', '22222222J', 0, 0), "
        "('00007', '0003', 'LOCAL', 0, '7003', '33333333P', 0, NULL), "
        "('00007', '0004', 'LOCAL', 0, '7004', '44444444A', 0, 17), "
        "('00007', '0005', 'LOCAL', 1, '7005', '55555555K', 0, 0)");
  }

  // The " Socios" package that club 00007's installation exports with
  // these members (values of Club, Codigo, Nombre, Baja, Licencia, DNI,
  // LicenciaNacional, idPasarelaSocio), changed afterwards by `cambio`,
  // put in temp as the run seeks it.
  void paquete(const QString& socios, const std::function<void(const QSqlDatabase&)>& cambio = {}) {
    fixtures::BaseTemporal club;
    sql(club.db, "INSERT INTO Club (Codigo, Nombre) VALUES ('00007', 'C.C. EL GOLFO')");
    ejecutar(club.db,
             "INSERT INTO Socio (Club, Codigo, Nombre, Baja, Licencia, DNI, LicenciaNacional, idPasarelaSocio) VALUES " +
                 socios);
    exportacion::Casillas c;
    c.socios = true;
    const auto r =
        exportacion::exportar(club.db, {club.dir.path(), "00007", "00007", QDate(2026, 5, 1), QDate(2026, 6, 30), c});
    ASSERT_TRUE(r.hecho) << (r.mensaje ? r.mensaje->texto.toStdString() : std::string());
    const QString temp = QDir(base.dir.path()).filePath("temp");
    QDir().mkpath(temp);
    const QString destino = QDir(temp).filePath("00007.ZIP");
    QFile::remove(destino);
    if (cambio)
      paqueteCambiado(destino, cambio, r.rutaPaquete);
    else
      ASSERT_TRUE(QFile::copy(r.rutaPaquete, destino));
  }

  ResultadoImportacion importarSocios(const QString& socio = {}, GanchoComprobacion gancho = {}) {
    SolicitudImportacion s{base.dir.path(), "38000", "00007", socio, EdadesElegidas::Pichones,
                           QDate(2026, 5, 16), QDate(2026, 5, 16), {}, kDiaSocios};
    s.casillas.socios = true;
    if (!gancho) return importar(base.db, s, pasosImportacion());
    PasosImportacion pasos;
    pasos.push_back(pasoSocios(std::move(gancho)));
    return importar(base.db, s, pasos);
  }

  // The incident rows after the start row, in the order written, by
  // member, as "Fecha|Club|Socio|Paloma|Año|Descripcion".
  std::map<QString, QStringList> incidencias() const {
    std::map<QString, QStringList> r;
    for (const Fila& f : filas(base.db, "SELECT * FROM errortraspaso WHERE Descripcion NOT LIKE 'INICIO%' ORDER BY rowid"))
      r[f.value("Socio").toString()] << QStringList{f.value("Fecha").toString(), f.value("Club").toString(),
                                                    f.value("Socio").toString(), f.value("Paloma").toString(),
                                                    f.value("Año").toString(), f.value("Descripcion").toString()}
                                            .join('|');
    return r;
  }
  Fila socio(const char* club, const char* codigo) const {
    return fila(base.db, "SELECT * FROM Socio WHERE Club = ? AND Codigo = ?", {QString(club), QString(codigo)});
  }
  long long socios() const { return valor(base.db, "SELECT COUNT(*) FROM Socio").toLongLong(); }
};

QString filaSocio(const char* socio, const QString& texto) {
  return QStringList{"2026-06-01", "00007", socio, " ", "0", texto}.join('|');
}

const QString kErrorDelSocio = QStringLiteral("Error TRASPASANDO LA INFORMACIÓN DEL SOCIO");
const char* const kCodigoNoAdmitido = "El campo Codigo no trae un código de 4 cifras como mucho, sin blancos";

// A member of 00007 afterwards; a null name: not stored.
struct SocioEsperado {
  const char* nombre = nullptr;
  int baja = 0;
  const char* licencia = "";
  const char* dni = "";
  int licenciaNacional = 0;
  long long pasarela = 0;
};

void comprobarSocio(const FederacionSocios& f, const char* codigo, const SocioEsperado& e) {
  SCOPED_TRACE(codigo);
  const Fila s = f.socio("00007", codigo);
  if (!e.nombre) {
    EXPECT_TRUE(s.isEmpty());
    return;
  }
  ASSERT_FALSE(s.isEmpty());
  EXPECT_EQ(s.value("Nombre").toString(), e.nombre);
  EXPECT_EQ(s.value("Baja").toInt(), e.baja);
  EXPECT_EQ(s.value("Licencia").toString(), e.licencia);
  EXPECT_EQ(s.value("DNI").toString(), e.dni);
  EXPECT_EQ(s.value("LicenciaNacional").toInt(), e.licenciaNacional);
  EXPECT_EQ(s.value("idPasarelaSocio").toLongLong(), e.pasarela);
}

TEST(LectorSocios, CadaSocioEntranteTieneSuDesenlace) {
  FederacionSocios f;
  f.paquete(
      "('00007', '0003', 'PAQUETE', 0, '9003', '93', 1, 41), "            // active on both sides
      "('00007', '0004', 'PAQUETE', 1, '4711', '12345678Z', 1, 0), "      // withdrawn now: no checks
      "('00007', '0002', 'PAQUETE', 0, '4711', '', 0, 0), "               // returns with 0034's licence
      "('00007', '0005', 'PAQUETE', 1, '4711', '', 0, 0), "               // withdrawn on both sides
      "('00007', '0001', 'PAQUETE', 0, '7001', '12345678Z', 0, 0), "      // its own DNI, 0034's too
      "('00007', '0010', 'PAQUETE', 0, '0', '10', 0, 0), "                // new, licence 0
      "('00007', '0011', 'PAQUETE', 0, '   ', '11', 0, 0), "              // new, blank licence
      "('00007', '0012', 'PAQUETE', 1, '', '12345678Z', 0, 0), "          // new, withdrawn
      "('00007', '0013', 'PAQUETE', 0, '4711', '13', 0, 0), "             // new, 0034's licence
      "('00007', '0014', 'PAQUETE', 0, '', '12345678Z', 0, 0), "          // new, no licence and a taken DNI
      "('00007', '0015', 'PAQUETE', 0, '47''11', '12345678Z', 0, 0), "    // a quote in the licence
      "('00007', '0016', 'PAQUETE', 0, '8016', '-', 0, 5), "              // DNI '-'
      "('00007', '0017', 'PAQUETE', 0, '8017', ' ', 0, 0), "              // blank DNI
      "('00007', '0018', 'PAQUETE', 0, '7002', '%', 0, 0)");              // 0002's licence, same club
  const ResultadoImportacion r = f.importarSocios();
  ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
  // The seven members the checks refuse (0001 and 0002 stay as stored, the
  // five new ones are not added), counted in the end, a warning; 0005,
  // withdrawn on both sides, is left as it is by rule and not counted.
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Aviso);
  EXPECT_EQ(r.mensaje->texto, "Traspaso finalizado, pero 7 filas del paquete no se han importado: quedan anotadas, "
                              "con su motivo, en el informe de incidencias.");
  // Six taken, 0005 already there, seven left out: the fourteen sent.
  EXPECT_EQ(r.cuentas, (std::vector<CuentaFilas>{{"Socios", 6, 1, 7, 0}}));

  const std::map<QString, QStringList> esperado = {
      {"0004", {filaSocio("0004", "El ESTADO DE BAJA del socio ha variado: Alta -> Baja")}},
      {"0002",
       {filaSocio("0002", "CL: El ESTADO DE BAJA del socio ha variado: Baja -> Alta"),
        filaSocio("0002", "FE: El Nº DE LICENCIA COINCIDE con la del socio : 00012 / 0034 (B, A)")}},
      {"0001", {filaSocio("0001", "CL: El Nº DE DNI COINCIDE con la del socio : 00012 / 0034 (A, A)")}},
      {"0010", {filaSocio("0010", "CL: EL SOCIO NO TIENE Nº DE LICENCIA ( , A)")}},
      {"0011", {filaSocio("0011", "CL: EL SOCIO NO TIENE Nº DE LICENCIA ( , A)")}},
      {"0013", {filaSocio("0013", "FE: El Nº DE LICENCIA COINCIDE con la del socio : 00012 / 0034 ( , A)")}},
      {"0014",
       {filaSocio("0014", "CL: EL SOCIO NO TIENE Nº DE LICENCIA ( , A)"),
        filaSocio("0014", "CL: El Nº DE DNI COINCIDE con la del socio : 00007 / 0001 ( , A)")}},
      {"0015", {filaSocio("0015", "CL: El Nº DE DNI COINCIDE con la del socio : 00007 / 0001 ( , A)")}},
  };
  EXPECT_EQ(f.incidencias(), esperado);

  // Licence, DNI and a stored gateway link stay; everything else is the package's.
  comprobarSocio(f, "0003", {"PAQUETE", 0, "7003", "33333333P", 1, 41});
  comprobarSocio(f, "0004", {"PAQUETE", 1, "7004", "44444444A", 1, 17});
  comprobarSocio(f, "0002", {"LOCAL", 1, "7002", "22222222J", 0, 0});
  comprobarSocio(f, "0005", {"LOCAL", 1, "7005", "55555555K", 0, 0});
  comprobarSocio(f, "0001", {"LOCAL", 0, "7001", "12345678Z", 0, 0});
  for (const char* rechazado : {"0010", "0011", "0013", "0014", "0015"}) comprobarSocio(f, rechazado, {});
  comprobarSocio(f, "0012", {"PAQUETE", 1, " ", "12345678Z", 0, 0});
  comprobarSocio(f, "0016", {"PAQUETE", 0, "8016", "-", 0, 5});
  comprobarSocio(f, "0017", {"PAQUETE", 0, "8017", " ", 0, 0});
  comprobarSocio(f, "0018", {"PAQUETE", 0, "7002", "%", 0, 0});
  // No licence of another club's withdrawn holder was asked for.
  EXPECT_EQ(f.socio("00012", "0035").value("Licencia").toString(), "4712");
}

TEST(LectorSocios, LosTitularesDeBajaDeLaLicenciaSeRemarcanAunqueElSocioSeRechace) {
  struct Caso {
    const char* nombre;
    const char* dni;
    QStringList filas;
    bool anadido;
  } casos[] = {
      {"admitido", "99", {}, true},
      {"rechazado por el DNI", "12345678Z",
       {filaSocio("0020", "CL: El Nº DE DNI COINCIDE con la del socio : 00007 / 0001 ( , A)")}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    FederacionSocios f;
    f.paquete(QStringLiteral("('00007', '0020', 'PAQUETE', 0, '4712', '%1', 0, 0)").arg(c.dni));
    ASSERT_TRUE(f.importarSocios().hecho);
    const auto log = f.incidencias();
    EXPECT_EQ(log.count("0020") ? log.at("0020") : QStringList(), c.filas);
    EXPECT_EQ(log.size(), c.filas.isEmpty() ? 0u : 1u);
    EXPECT_EQ(f.socio("00007", "0020").isEmpty(), !c.anadido);
    for (const char* titular : {"0035", "0036"}) {
      const Fila s = f.socio("00012", titular);
      EXPECT_EQ(s.value("Licencia").toString(), "Baja") << titular;
      EXPECT_EQ(s.value("Baja").toInt(), 1) << titular;
    }
    EXPECT_EQ(f.socio("00012", "0034").value("Licencia").toString(), "4711");
  }
}

TEST(LectorSocios, LaCasillaDeSocioYLasFilasDeOtrosClubes) {
  struct Caso {
    const char* socio;
    std::vector<QString> anadidos;  // of 0030, 0031
  } casos[] = {
      {"", {"0030", "0031"}},
      {"0030", {"0030"}},
      {"0099", {}},
      {"00'30", {}},
      {"003%", {}},
      {"003_", {}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.socio);
    FederacionSocios f;
    // A row of another club put into the package by hand: passed over.
    f.paquete("('00007', '0030', 'P', 0, '8030', '30', 0, 0), ('00007', '0031', 'P', 0, '8031', '31', 0, 0)",
              [](const QSqlDatabase& db) {
                ejecutar(db, "INSERT INTO Socio (Club, Codigo, Nombre, Baja, Licencia) "
                             "VALUES ('00099', '0030', 'OTRO', 0, '0')");
              });
    const long long antes = f.socios();
    const ResultadoImportacion r = f.importarSocios(c.socio);
    ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
    std::vector<QString> anadidos;
    for (const Fila& s : filas(f.base.db, "SELECT Codigo FROM Socio WHERE Club = '00007' AND Codigo >= '0030' "
                                          "ORDER BY Codigo"))
      anadidos.push_back(s.value("Codigo").toString());
    EXPECT_EQ(anadidos, c.anadidos);
    EXPECT_EQ(f.socios(), antes + qsizetype(c.anadidos.size()));
    EXPECT_TRUE(f.incidencias().empty());
  }
}

TEST(LectorSocios, UnPaqueteSinSociosNoCambiaNada) {
  FederacionSocios f;
  f.paquete("('00007', '0030', 'P', 0, '8030', '30', 0, 0)", [](const QSqlDatabase& db) {
    ejecutar(db, "DELETE FROM Socio");
  });
  const long long antes = f.socios();
  ASSERT_TRUE(f.importarSocios().hecho);
  EXPECT_EQ(f.socios(), antes);
  EXPECT_TRUE(f.incidencias().empty());
}

// A field the package lacks: one row per member stored, naming it, the
// member taken in part; the other columns copied, the missing one kept or
// its default. Licencia, set per member and not by the copy, is told as
// the copy's fields are (a withdrawn member is stored without the licence
// checks).
TEST(LectorSocios, UnCampoQueFaltaEnElPaqueteDejaUnaFilaPorSocio) {
  struct Tomado {
    const char* codigo;
    SocioEsperado despues;
  };
  struct Caso {
    const char* columna;
    QString socios;  // the package's
    std::vector<Tomado> tomados;
    const char* indice = nullptr;  // the package's index on the column, dropped first
  };
  const Caso casos[] = {
      {"Nombre",
       "('00007', '0003', 'PAQUETE', 0, '7003', '33333333P', 1, 0), "
       "('00007', '0030', 'PAQUETE', 0, '8030', '30', 1, 0)",
       {{"0003", {"LOCAL", 0, "7003", "33333333P", 1, 0}}, {"0030", {" ", 0, "8030", "30", 1, 0}}}},
      {"Licencia",
       "('00007', '0030', 'PAQUETE', 1, '8030', '30', 0, 0)",
       {{"0030", {"PAQUETE", 1, " ", "30", 0, 0}}},
       "Licencia"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.columna);
    FederacionSocios f;
    f.paquete(c.socios, [&](const QSqlDatabase& db) {
      if (c.indice) ejecutar(db, QStringLiteral("DROP INDEX %1").arg(c.indice));
      ejecutar(db, QStringLiteral("ALTER TABLE Socio DROP COLUMN %1").arg(c.columna));
    });
    const ResultadoImportacion r = f.importarSocios();
    ASSERT_TRUE(r.hecho);
    const long long n = static_cast<long long>(c.tomados.size());
    EXPECT_EQ(r.cuentas, (std::vector<CuentaFilas>{{"Socios", n, 0, 0, 0, n}}));
    const QString falta = kErrorDelSocio + ". El paquete no trae el campo " + c.columna + ".";
    std::map<QString, QStringList> esperado;
    for (const Tomado& t : c.tomados) esperado[t.codigo] = {filaSocio(t.codigo, falta)};
    EXPECT_EQ(f.incidencias(), esperado);
    for (const Tomado& t : c.tomados) comprobarSocio(f, t.codigo, t.despues);
  }
}

// A member's value that its column cannot take, one case per kind: the
// field is left out with one error row naming it and why (an existing member keeps his
// value, a new one takes the default) and the rest is stored; a member
// code that is not in digit form refuses the member. The member 0003 exists
// (named "LOCAL"), 0030 is new.
TEST(LectorSocios, UnValorQueLaColumnaNoAdmiteSeDejaFueraConSuFila) {
  struct Caso {
    const char* nombre;
    QString cambio;      // on the package
    const char* codigo;  // the member looked at
    const char* columna;
    QString esperado;    // nothing: the member is not stored
    const char* socioDeLaFila;
    const char* motivo = nullptr;  // what the row adds: the field and why
  };
  const Caso casos[] = {
      // A name longer than the old field's 15, as the initial transfer
      // stores it and the card shows it, is taken whole, up to the old
      // text fields' 255.
      {"nombre de 16", "UPDATE Socio SET Nombre = 'ABCDEFGHIJKLMNOP' WHERE Codigo = '0003'", "0003", "Nombre",
       "ABCDEFGHIJKLMNOP", nullptr},
      {"nombre de 255", "UPDATE Socio SET Nombre = printf('%.255c', 'N') WHERE Codigo = '0003'", "0003", "Nombre",
       QString(255, u'N'), nullptr},
      {"nombre de 256", "UPDATE Socio SET Nombre = printf('%.256c', 'N') WHERE Codigo = '0003'", "0003", "Nombre",
       "LOCAL", "0003", "El campo Nombre ocupa 256 caracteres, más de los 255 que puede ocupar"},
      {"nombre de cien mil", "UPDATE Socio SET Nombre = replace(hex(zeroblob(50000)), '0', 'N') WHERE Codigo = '0030'",
       "0030", "Nombre", " ", "0030", "El campo Nombre ocupa 100.000 caracteres, más de los 255 que puede ocupar"},
      // The text as it would be stored, blanks and all.
      {"nombre corto con 3000 blancos", "UPDATE Socio SET Nombre = 'X' || printf('%3000s', '') WHERE Codigo = '0003'",
       "0003", "Nombre", "LOCAL", "0003", "El campo Nombre ocupa 3.001 caracteres, más de los 255 que puede ocupar"},
      {"codigo con blancos alrededor", "UPDATE Socio SET Codigo = ' 0030 ' WHERE Codigo = '0030'", " 0030 ", "Nombre",
       {}, " 0030 ", kCodigoNoAdmitido},
      {"fecha de alta que no es una fecha", "UPDATE Socio SET FAlta = 'ayer' WHERE Codigo = '0030'", "0030", "FAlta",
       "1900-01-01", "0030", "El campo FAlta no trae una fecha"},
      {"coordenada con letras", "UPDATE Socio SET CoordenadaX = 'abc' WHERE Codigo = '0030'", "0030", "CoordenadaX",
       "0", "0030", "El campo CoordenadaX no trae un número entero"},
      {"licencia nacional que no es si/no", "UPDATE Socio SET LicenciaNacional = 'quizá' WHERE Codigo = '0030'", "0030",
       "LicenciaNacional", "0", "0030", "El campo LicenciaNacional no trae un sí o un no"},
      {"licencia demasiado larga", "UPDATE Socio SET Licencia = printf('%0256d', 1) WHERE Codigo = '0030'", "0030",
       "Licencia", " ", "0030", "El campo Licencia ocupa 256 caracteres, más de los 255 que puede ocupar"},
      {"codigo que no son cifras", "UPDATE Socio SET Codigo = '12.5' WHERE Codigo = '0030'", "12.5", "Nombre", {},
       "12.5", kCodigoNoAdmitido},
      {"codigo de cinco cifras", "UPDATE Socio SET Codigo = '00030' WHERE Codigo = '0030'", "00030", "Nombre", {},
       "00030", kCodigoNoAdmitido},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    FederacionSocios f;
    f.paquete("('00007', '0003', 'PAQUETE', 0, '7003', '33333333P', 0, 0), "
              "('00007', '0030', 'PAQUETE', 0, '8030', '30', 0, 0)",
              [&](const QSqlDatabase& db) { ejecutar(db, k.cambio); });
    const ResultadoImportacion r = f.importarSocios();
    ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
    const Fila socio = f.socio("00007", k.codigo);
    if (k.esperado.isNull())
      EXPECT_TRUE(socio.isEmpty());
    else
      EXPECT_EQ(socio.value(k.columna).toString(), k.esperado);
    std::map<QString, QStringList> esperado;
    if (k.socioDeLaFila)
      esperado[k.socioDeLaFila] = {filaSocio(
          k.socioDeLaFila, k.motivo ? kErrorDelSocio + ". " + QString::fromUtf8(k.motivo) + "." : kErrorDelSocio)};
    EXPECT_EQ(f.incidencias(), esperado);
    // A member stored without the field is taken in part.
    EXPECT_EQ(r.filasEnParte, k.socioDeLaFila && !k.esperado.isNull() ? 1 : 0);
  }
}

// The member's checks come before the copy: a code the table cannot take
// refuses the member only where he is copied, so the checks' rows are
// written as for any other member, and the withdrawn holders of his
// licence are re-marked whatever becomes of him.
TEST(LectorSocios, LasComprobacionesVanAntesQueLaCopiaDeLaClave) {
  FederacionSocios f;
  f.paquete("('00007', '0040', 'NUEVO', 0, '4711', '40', 0, 0), "         // licence of 00012/0034
            "('00007', '0041', 'NUEVO', 0, '0', '41', 0, 0), "            // no licence
            "('00007', '0042', 'NUEVO', 0, '4712', '42', 0, 0), "         // withdrawn holders' licence
            "('00007', '0044', 'NUEVO', 0, '7044', '12345678Z', 0, 0)",  // 00007/0001's DNI
            [](const QSqlDatabase& db) { ejecutar(db, "UPDATE Socio SET Codigo = '0' || Codigo"); });
  ASSERT_TRUE(f.importarSocios().hecho);
  const std::map<QString, QStringList> esperado = {
      {"00040", {filaSocio("00040", "FE: El Nº DE LICENCIA COINCIDE con la del socio : 00012 / 0034 ( , A)")}},
      {"00041", {filaSocio("00041", "CL: EL SOCIO NO TIENE Nº DE LICENCIA ( , A)")}},
      {"00042", {filaSocio("00042", kErrorDelSocio + ". " + kCodigoNoAdmitido + ".")}},
      {"00044", {filaSocio("00044", "CL: El Nº DE DNI COINCIDE con la del socio : 00007 / 0001 ( , A)")}},
  };
  EXPECT_EQ(f.incidencias(), esperado);
  for (const char* codigo : {"00040", "00041", "00042", "00044"}) EXPECT_TRUE(f.socio("00007", codigo).isEmpty());
  EXPECT_EQ(f.socio("00012", "0035").value("Licencia").toString(), "Baja");
  EXPECT_EQ(f.socio("00012", "0036").value("Licencia").toString(), "Baja");
}

TEST(LectorSocios, UnFalloRechazaSoloAlSocioYLaImportacionSigue) {
  FederacionSocios f;
  // The store of 0003 refused; the re-marking of 4712's holders refused.
  sql(f.base.db, "CREATE TRIGGER rechazo BEFORE UPDATE ON Socio WHEN NEW.Codigo = '0003' "
                 "BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
  sql(f.base.db, "CREATE TRIGGER remarcado BEFORE UPDATE ON Socio WHEN NEW.Codigo = '0036' "
                 "BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
  f.paquete("('00007', '0003', 'PAQUETE', 0, '7003', '33333333P', 0, 0), "
            "('00007', '0040', 'PAQUETE', 0, '8040', '40', 0, 0), "   // its checks fail
            "('00007', '0041', 'PAQUETE', 0, '4712', '41', 0, 0), "   // its re-marking fails
            "('00007', '0042', 'PAQUETE', 0, '8042', '42', 0, 0)");   // merged
  const ResultadoImportacion r = f.importarSocios({}, [](const Propietario& p) {
    if (p.socio == "0040") throw ErrorBD("comprobación fallida");
  });
  ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
  // Each with why: the database's words, or the failed check's.
  const QString rechazado = kErrorDelSocio + ". Error en la base de datos: rechazado.";
  const std::map<QString, QStringList> esperado = {{"0003", {filaSocio("0003", rechazado)}},
                                                   {"0040", {filaSocio("0040", kErrorDelSocio + ". comprobación fallida.")}},
                                                   {"0041", {filaSocio("0041", rechazado)}}};
  EXPECT_EQ(f.incidencias(), esperado);
  comprobarSocio(f, "0003", {"LOCAL", 0, "7003", "33333333P", 0, 0});
  comprobarSocio(f, "0040", {});
  comprobarSocio(f, "0041", {});
  comprobarSocio(f, "0042", {"PAQUETE", 0, "8042", "42", 0, 0});
  // The re-marking is one change: neither holder was re-marked.
  EXPECT_EQ(f.socio("00012", "0035").value("Licencia").toString(), "4712");
  EXPECT_EQ(f.socio("00012", "0036").value("Licencia").toString(), "4712");
}

// One row of every kind, worked out by hand: taken (0003 overwritten, 0030
// added), already there (0005, withdrawn on both sides), left out with its
// rows saying why (0002 and 0031 by the checks, 0032's withdrawal flag
// unreadable, a code the table cannot take, 0036's store refused, 0037's
// checks failed), and another club's row passed over by rule. Taken,
// already there and left out are the club's nine rows.
TEST(LectorSocios, CadaFilaDelClubTomadaYaEstabaODejadaFuera) {
  FederacionSocios f;
  sql(f.base.db, "CREATE TRIGGER rechazo BEFORE INSERT ON Socio WHEN NEW.Codigo = '0036' "
                 "BEGIN SELECT RAISE(ABORT, 'rechazado'); END");
  f.paquete("('00007', '0003', 'PAQUETE', 0, '7003', '33333333P', 0, 0), "
            "('00007', '0030', 'PAQUETE', 0, '8030', '30', 0, 0), "
            "('00007', '0005', 'PAQUETE', 1, '7005', '55555555K', 0, 0), "
            "('00007', '0002', 'PAQUETE', 0, '4711', '', 0, 0), "
            "('00007', '0031', 'PAQUETE', 0, '0', '31', 0, 0), "
            "('00007', '0032', 'PAQUETE', 0, '8032', '32', 0, 0), "
            "('00007', '0033', 'PAQUETE', 0, '8033', '33', 0, 0), "
            "('00007', '0036', 'PAQUETE', 0, '8036', '936', 0, 0), "
            "('00007', '0037', 'PAQUETE', 0, '8037', '37', 0, 0)",
            [](const QSqlDatabase& db) {
              ejecutar(db, "UPDATE Socio SET Baja = 'quizá' WHERE Codigo = '0032'");
              ejecutar(db, "UPDATE Socio SET Codigo = '0X33' WHERE Codigo = '0033'");
              ejecutar(db, "INSERT INTO Socio (Club, Codigo, Nombre, Baja, Licencia, DNI) "
                           "VALUES ('00012', '0038', 'OTRO', 0, '8038', '38')");
            });
  const ResultadoImportacion r = f.importarSocios({}, [](const Propietario& p) {
    if (p.socio == "0037") throw ErrorBD("comprobación fallida");
  });
  ASSERT_TRUE(r.hecho) << r.mensaje->texto.toStdString();
  EXPECT_EQ(r.cuentas, (std::vector<CuentaFilas>{{"Socios", 2, 1, 6, 1}}));
  ASSERT_EQ(r.cuentas.size(), 1u);
  EXPECT_EQ(r.cuentas[0].delClub(), 9);
  EXPECT_EQ(r.mensaje->texto, "Traspaso finalizado, pero 6 filas del paquete no se han importado: quedan anotadas, "
                              "con su motivo, en el informe de incidencias.");
  const std::map<QString, QStringList> esperado = {
      {"0002",
       {filaSocio("0002", "CL: El ESTADO DE BAJA del socio ha variado: Baja -> Alta"),
        filaSocio("0002", "FE: El Nº DE LICENCIA COINCIDE con la del socio : 00012 / 0034 (B, A)")}},
      {"0031", {filaSocio("0031", "CL: EL SOCIO NO TIENE Nº DE LICENCIA ( , A)")}},
      {"0032", {filaSocio("0032", kErrorDelSocio + ". El campo Baja no trae un sí o un no.")}},
      {"0X33", {filaSocio("0X33", kErrorDelSocio + ". " + kCodigoNoAdmitido + ".")}},
      {"0036", {filaSocio("0036", kErrorDelSocio + ". Error en la base de datos: rechazado.")}},
      {"0037", {filaSocio("0037", kErrorDelSocio + ". comprobación fallida.")}},
  };
  EXPECT_EQ(f.incidencias(), esperado);
  comprobarSocio(f, "0003", {"PAQUETE", 0, "7003", "33333333P", 0, 0});
  comprobarSocio(f, "0030", {"PAQUETE", 0, "8030", "30", 0, 0});
  for (const char* fuera : {"0031", "0032", "0X33", "0036", "0037"}) comprobarSocio(f, fuera, {});
  EXPECT_TRUE(f.socio("00012", "0038").isEmpty());
}

TEST(LectorSocios, UnaLicenciaConComillaEsUnDatoYElDniSeComprueba) {
  // The licence reaches the query bound: a quote neither fails the checks
  // nor skips the DNI check, and a withdrawn holder of that very licence is
  // found.
  FederacionSocios f;
  sql(f.base.db, "UPDATE Socio SET Licencia = '47''11' WHERE Club = '00012' AND Codigo = '0035'");
  f.paquete("('00007', '0050', 'PAQUETE', 0, '47''11', '12345678Z', 0, 0)");
  ASSERT_TRUE(f.importarSocios().hecho);
  const std::map<QString, QStringList> esperado = {
      {"0050", {filaSocio("0050", "CL: El Nº DE DNI COINCIDE con la del socio : 00007 / 0001 ( , A)")}}};
  EXPECT_EQ(f.incidencias(), esperado);
  EXPECT_EQ(f.socio("00012", "0035").value("Licencia").toString(), "Baja");
  comprobarSocio(f, "0050", {});
}

TEST(LectorSocios, UnaUnidadPerdidaDetieneLaImportacionEntera) {
  FederacionSocios f;
  sql(f.base.db, "CREATE TRIGGER perdida BEFORE INSERT ON Socio WHEN NEW.Codigo = '0061' "
                 "BEGIN SELECT RAISE(ROLLBACK, 'disco lleno'); END");
  f.paquete("('00007', '0060', 'P', 0, '8060', '60', 0, 0), ('00007', '0061', 'P', 0, '8061', '61', 0, 0)");
  const long long antes = f.socios();
  const ResultadoImportacion r = f.importarSocios();
  EXPECT_FALSE(r.hecho);
  ASSERT_TRUE(r.mensaje);
  EXPECT_TRUE(r.mensaje->texto.startsWith("Ha ocurrido un error durante el traspaso: ")) << r.mensaje->texto.toStdString();
  EXPECT_EQ(f.socios(), antes);
}

// The member rows have no pigeon: their year shows empty.
TEST(LectorSocios, ElInformeMuestraLasFilasConSusEstados) {
  FederacionSocios f;
  f.paquete("('00007', '0002', 'PAQUETE', 0, '4711', '', 0, 0), ('00007', '0004', 'PAQUETE', 1, '7004', '', 0, 0)");
  ASSERT_TRUE(f.importarSocios().hecho);
  const informes::SolicitudInforme s = solicitudInformeIncidencias(f.base.db, "00007", "C.C. EL GOLFO");
  const informes::Listado l = informes::leerListado(s.db, s.sql, s.valores);
  ASSERT_EQ(l.columnas.size(), 6u);
  EXPECT_EQ(l.columnas[5].nombre, "Error (Estado Fed, Estado Club)");
  QStringList lineas;
  for (const auto& fila : l.filas) {
    QStringList celdas;
    for (size_t c = 0; c < fila.size(); ++c) celdas << informes::textoCelda(l.columnas[c].tipo, fila[c], {});
    lineas << celdas.join('|');
  }
  EXPECT_EQ(lineas, QStringList({
                        "01/06/2026|00007| | ||INICIO DEL TRASPASO DE INFORMACIÓN. 16/05/2026 - 16/05/2026",
                        "01/06/2026|00007|0002| ||FE: El Nº DE LICENCIA COINCIDE con la del socio : 00012 / 0034 (B, A)",
                        "01/06/2026|00007|0002| ||CL: El ESTADO DE BAJA del socio ha variado: Baja -> Alta",
                        "01/06/2026|00007|0004| ||El ESTADO DE BAJA del socio ha variado: Alta -> Baja",
                    }));
}

}  // namespace
}  // namespace vindaro::importacion
