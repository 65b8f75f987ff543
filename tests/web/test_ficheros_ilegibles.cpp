// What every opener of the installation's databases, and the census file
// a club hands in, tells of the file it finds: missing (made, or said
// missing), unreadable, cut short, not SQLite, SQLite but not of the
// program, good, a folder in its place, and one behind a folder this
// account may not enter. A file that cannot be read is never told as one
// that is not a database, a damaged one says so in Spanish before the
// library's words, a folder is never taken for an empty file, and a file
// that cannot be reached is never told as missing.

#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "fixtures/Fixtures.h"
#include "pigeontools/RangosAnillas.h"
#include "web/BaseCenso.h"
#include "web/FicheroCenso.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

using namespace vindaro;

namespace {

// One opener: makes a good file at `ruta` (in a folder of its own), and
// opens and reads the file at `ruta` as the program does: empty when it
// could, else what the user is told.
struct Abridor {
  const char* nombre;
  QString fichero;  // its name in the working folder
  std::function<void(const QString& ruta)> hacerBueno;
  std::function<QString(const QString& ruta)> leer;
};

QString textoDe(const std::function<void()>& f) {
  try {
    f();
  } catch (const ErrorBD& e) {
    return e.texto();
  }
  return {};
}

std::vector<Abridor> abridores() {
  const auto auxiliar = [](void (*crear)(const QSqlDatabase&)) {
    return [crear](const QString& ruta) { Conexion(abrirBaseAuxiliar(ruta, crear)); };
  };
  return {
      Abridor{"la base principal", "Vindaro.mdb",
       [](const QString& ruta) { QSqlDatabase db = fixtures::crearBaseVacia(QFileInfo(ruta).absolutePath()); cerrarConexion(db); },
       [](const QString& ruta) {
         return textoDe([&] {
           Conexion db(AbrirBaseDatos(ruta));
           valor(db, "SELECT COUNT(*) FROM Paloma");
         });
       }},
      Abridor{"la bandera", "winsetco.mdb", [](const QString& ruta) { BanderaEjecucion::abrir(ruta); },
       [](const QString& ruta) { return textoDe([&] { BanderaEjecucion::abrir(ruta); }); }},
      Abridor{"los terminales", "terminal.mdb", auxiliar(crearEsquemaTerminal),
       [](const QString& ruta) {
         return textoDe([&] {
           Conexion db(abrirBaseExistente(ruta, true));
           valor(db, "SELECT COUNT(*) FROM sqlite_master");
         });
       }},
      Abridor{"la plantilla", "exportar.mdb", auxiliar(crearEsquemaPlantilla),
       [](const QString& ruta) {
         return textoDe([&] {
           Conexion db(abrirBaseAuxiliar(ruta, crearEsquemaPlantilla));
           valor(db, "SELECT COUNT(*) FROM sqlite_master");
         });
       }},
      Abridor{"los rangos", "vindarorangos.mdb", [](const QString& ruta) { anillas::AnioRangoAnillas(ruta); },
       [](const QString& ruta) { return textoDe([&] { anillas::AnioRangoAnillas(ruta); }); }},
      Abridor{"el censo", QFileInfo(web::rutaBDCenso(".")).fileName(),
       [](const QString& ruta) { Conexion(web::abrirOCrearBDCenso(QFileInfo(ruta).absolutePath())); },
       [](const QString& ruta) {
         return textoDe([&] { Conexion(web::abrirBDCenso(QFileInfo(ruta).absolutePath())); });
       }},
      Abridor{"el fichero de censo", "entregado.db",
       [](const QString& ruta) {
         Conexion db(abrirSqlite(ruta));
         ejecutar(db, "CREATE TABLE Censo (Club TEXT, Codigosocio TEXT, Iniciales TEXT, Anilla INTEGER, Anio INTEGER, "
                      "Color TEXT, Sexo TEXT)");
       },
       [](const QString& ruta) { return web::leerFicheroCensoSubida(ruta, 2014).error.value_or(QString()); }},
  };
}

}  // namespace

// Expected, with <f> for the file's path: empty when the opener goes on.
// A file that cannot be read names the cause; one cut short says damaged,
// the library's words in brackets (checked only to be there). A folder at
// the path is read as one and fails with the system's cause (a failed read
// taken for the end of an empty file would have it made over). A file in a
// folder without search permission cannot be looked at: its cause.
TEST(FicherosIlegibles, CadaAbridorDiceLoQueHay) {
  fixtures::ConPermisosDeUsuario comoUsuario;
  if (!comoUsuario.hecho()) GTEST_SKIP() << "the permissions cannot be held";
  const QString ilegible = "No se puede leer el fichero <f>: no tiene permiso de lectura (Permission denied).";
  const QString danada = "La base de datos <f> está dañada: no se puede leer entera (";
  const QString noEsNuestra = "El fichero <f> no es una base de datos de Vindaro.";
  const QString censo = "El fichero de censo no se puede leer: <f>";
  const QString esCarpeta = ": es una carpeta (Is a directory).";
  const QString sinEntrar = ": no hay permiso para entrar en una de sus carpetas (Permission denied).";
  const QString carpeta = "No se puede leer el fichero <f>" + esCarpeta;
  const QString inalcanzable = "No se puede acceder al fichero <f>" + sinEntrar;
  struct Esperado {
    const char* abridor;
    QString falta, ilegible, cortado, noSqlite, otraSqlite;
    QString carpeta, inalcanzable;
  };
  const std::vector<Esperado> esperados = {
      {"la base principal", "", "No se puede leer la base de datos <f>: no tiene permiso de lectura (Permission denied).",
       danada, noEsNuestra, "La base de datos <f> no es válida: le falta la tabla Color.",
       "No se puede leer la base de datos <f>" + esCarpeta, "No se puede acceder a la base de datos <f>" + sinEntrar},
      {"la bandera", "", "No se puede leer el fichero de control <f>: no tiene permiso de lectura (Permission denied).",
       danada, "El fichero de control <f> no es una base de datos de Vindaro.", "",
       "No se puede leer el fichero de control <f>" + esCarpeta, "No se puede acceder al fichero de control <f>" + sinEntrar},
      {"los terminales", "No existe el fichero <f>.", ilegible, danada, noEsNuestra, "", carpeta, inalcanzable},
      {"la plantilla", "", ilegible, danada, noEsNuestra, "", carpeta, inalcanzable},
      {"los rangos", "", ilegible, danada, noEsNuestra,
       "La base de datos <f> no es válida: le falta la tabla RangoAnillas.", carpeta, inalcanzable},
      {"el censo", "No existe la base de datos del censo <f>.", ilegible, danada, noEsNuestra,
       "La base de datos del censo <f> no es válida: le falta la tabla vuv_contsocios.", carpeta, inalcanzable},
      {"el fichero de censo", censo + " no existe.", censo + ": no tiene permiso de lectura (Permission denied).",
       censo + " está dañado.", censo + " no es una base de datos SQLite.", censo + " no tiene la tabla Censo.",
       censo + esCarpeta, censo + sinEntrar},
  };
  const std::vector<Abridor> todos = abridores();
  ASSERT_EQ(todos.size(), esperados.size());
  for (size_t i = 0; i < todos.size(); ++i) {
    const Abridor& a = todos[i];
    const Esperado& e = esperados[i];
    ASSERT_STREQ(a.nombre, e.abridor);
    SCOPED_TRACE(a.nombre);
    for (const char* caso :
         {"falta", "ilegible", "cortado", "no sqlite", "otra sqlite", "bueno", "carpeta", "inalcanzable"}) {
      SCOPED_TRACE(caso);
      QTemporaryDir dir;
      const QString ruta = dir.filePath(a.fichero);
      const QString c(caso);
      QString esperado;
      if (c == "ilegible" || c == "cortado" || c == "bueno" || c == "inalcanzable") {
        a.hacerBueno(ruta);
        ASSERT_EQ(a.leer(ruta), "") << "the good file";
      }
      if (c == "falta") esperado = e.falta;
      if (c == "ilegible") {
        ASSERT_TRUE(QFile::setPermissions(ruta, {}));
        esperado = e.ilegible;
      }
      if (c == "cortado") {
        // Its first page alone: the schema of every one of them goes past it.
        ASSERT_GT(QFileInfo(ruta).size(), 4096);
        ASSERT_TRUE(QFile(ruta).resize(4096));
        esperado = e.cortado;
      }
      if (c == "no sqlite") {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("esto no es una base de datos, es texto");
        esperado = e.noSqlite;
      }
      if (c == "otra sqlite") {
        Conexion db(abrirSqlite(ruta));
        ejecutar(db, "CREATE TABLE Otra (a TEXT)");
        ejecutar(db, "INSERT INTO Otra VALUES ('x')");
        esperado = e.otraSqlite;
      }
      if (c == "carpeta") {
        ASSERT_TRUE(QDir().mkdir(ruta));
        esperado = e.carpeta;
      }
      // Read and written by its owner, but not entered.
      const auto devolver = qScopeGuard([&] { QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner); });
      if (c == "inalcanzable") {
        ASSERT_TRUE(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner));
        esperado = e.inalcanzable;
      }
      esperado.replace("<f>", QDir::toNativeSeparators(ruta));
      const QString dicho = a.leer(ruta);
      if (esperado.endsWith(" (")) {
        EXPECT_TRUE(dicho.startsWith(esperado) && dicho.endsWith(").") && dicho.size() > esperado.size() + 2)
            << dicho.toStdString();
      } else {
        EXPECT_EQ(dicho, esperado);
      }
    }
  }
}
