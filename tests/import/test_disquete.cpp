// The package fetched from a chosen folder into temp: its name in any
// letter case, the own code on a club and the typed one padded at the
// federation, the old package replaced or gone when the folder lacks it,
// and the run that follows.

#include "import/Disquete.h"

#include "fixtures/Fixtures.h"
#include "import/Importar.h"
#include "import/Pasos.h"
#include "import/PaquetesRecibidos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <gtest/gtest.h>

namespace vindaro::importacion {
namespace {

using namespace pruebas;

QStringList ficheros(const QString& carpeta) {
  return QDir(carpeta).entryList(QDir::Files, QDir::Name);
}

TEST(CopiaDisquete, CopiaElPaqueteDelClubEnTemp) {
  struct Caso {
    const char* nombre;
    const char* instalacion;
    const char* tecleado;
    QStringList enCarpeta;    // files of the chosen folder, each holding its own name
    QStringList enTemp;       // files of temp before
    QStringList tempDespues;  // files of temp after
    const char* copiado;      // the file of temp holding the chosen folder's copy; "" none
  };
  const std::vector<Caso> casos = {
      {"federacion, tecleado sin ceros", "38000", "101", {"00101.ZIP", "00202.ZIP"}, {"00101.ZIP", "otro.txt"},
       {"00101.ZIP", "otro.txt"}, "00101.ZIP"},
      {"minusculas en la carpeta", "38000", "00101", {"00101.zip"}, {"00101.ZIP"}, {"00101.zip"}, "00101.zip"},
      {"club: su propio codigo", "00101", "38000", {"00101.ZIP", "38000.ZIP"}, {}, {"00101.ZIP"}, "00101.ZIP"},
      {"carpeta sin paquete: temp sin paquete", "38000", "00101", {"00202.ZIP"}, {"00101.zip", "exportar.mdb"},
       {"exportar.mdb"}, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    QTemporaryDir origen, trabajo;
    const QString temp = QDir(trabajo.path()).filePath("temp");
    ASSERT_TRUE(QDir().mkpath(temp));
    for (const QString& f : c.enCarpeta) escribirFichero(QDir(origen.path()).filePath(f), ("carpeta " + f).toUtf8());
    for (const QString& f : c.enTemp) escribirFichero(QDir(temp).filePath(f), "viejo");
    const CopiaDisquete r = copiarDesdeDisquete(origen.path(), trabajo.path(), {c.instalacion, c.tecleado});
    EXPECT_FALSE(r.mensaje);
    EXPECT_EQ(ficheros(temp), c.tempDespues);
    EXPECT_EQ(r.copiado, QString(c.copiado) != "");
    if (QString(c.copiado) != "") {
      EXPECT_EQ(leer(QDir(temp).filePath(c.copiado)), "carpeta " + QByteArray(c.copiado));
    }
    // The chosen folder is only read.
    EXPECT_EQ(ficheros(origen.path()), c.enCarpeta);
  }
}

// Temp itself chosen: the package there is not deleted before its own copy.
TEST(CopiaDisquete, ElegirTempDejaElPaquete) {
  QTemporaryDir trabajo;
  const QString temp = QDir(trabajo.path()).filePath("temp");
  ASSERT_TRUE(QDir().mkpath(temp));
  escribirFichero(QDir(temp).filePath("00101.ZIP"), "paquete");
  const CopiaDisquete r = copiarDesdeDisquete(temp + "/", trabajo.path(), {"38000", "00101"});
  EXPECT_TRUE(r.copiado);
  EXPECT_FALSE(r.mensaje);
  EXPECT_EQ(leer(QDir(temp).filePath("00101.ZIP")), "paquete");
}

// A copy that cannot be written (a folder of the package's name in temp):
// the system's text, "VINDARO", information.
TEST(CopiaDisquete, FalloAlCopiarDiceElMotivo) {
  QTemporaryDir origen, trabajo;
  const QString temp = QDir(trabajo.path()).filePath("temp");
  ASSERT_TRUE(QDir().mkpath(QDir(temp).filePath("00101.ZIP")));
  escribirFichero(QDir(origen.path()).filePath("00101.ZIP"), "paquete");
  const CopiaDisquete r = copiarDesdeDisquete(origen.path(), trabajo.path(), {"38000", "00101"});
  ASSERT_TRUE(r.mensaje);
  EXPECT_FALSE(r.copiado);
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Informacion);
  EXPECT_EQ(r.mensaje->titulo, "VINDARO");
  EXPECT_FALSE(r.mensaje->texto.isEmpty());
}

// Each step of the copy that the system refuses names its file and the
// system's cause in Spanish: a package in the chosen folder this account
// may not read, a chosen folder it may not list or cannot reach (not one
// without the package: the old package in temp stays), an old package in a
// temp folder it may not write in (it stays), a copy into such a temp
// folder, and a folder of the package's name in temp. Nothing is copied.
TEST(CopiaDisquete, CadaFalloDiceLaCausa) {
  const struct {
    const char* caso;
    bool origenLegible;
    const char* enTemp;  // an old package in temp, or "" none
    bool carpetaEnTemp;  // a folder named 00101.ZIP in temp
    bool tempCerrada;    // temp without write permission
    const char* esperado;  // %1 the chosen folder, %2 temp
    int modoOrigen = 0700;  // the chosen folder's permissions
    const char* dentro = "";  // chosen: this folder inside the chosen one
  } casos[] = {
      {"paquete sin permiso de lectura", false, "", false, false,
       "No se ha podido leer el fichero %1/00101.ZIP: no tiene permiso de lectura (Permission denied)."},
      {"carpeta elegida sin permiso de lectura", true, "00101.zip", false, false,
       "No se ha podido leer la carpeta %1: no tiene permiso de lectura (Permission denied).", 0300},
      {"carpeta elegida tras una que no se puede abrir", true, "00101.zip", false, false,
       "No se puede acceder a la carpeta %1/sub: no hay permiso para entrar en una de sus carpetas (Permission denied).", 0600,
       "sub"},
      {"paquete anterior en una carpeta sin escritura", true, "00101.zip", false, true,
       "No se pudo borrar el archivo anterior «%2/00101.zip»: permiso denegado (Permission denied)."},
      {"copia en una carpeta sin escritura", true, "", false, true,
       "No se ha podido escribir el fichero %2/00101.ZIP: permiso denegado (Permission denied)."},
      {"una carpeta con el nombre del paquete", true, "", true, false,
       "No se ha podido escribir el fichero %2/00101.ZIP: es una carpeta (Is a directory)."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    QTemporaryDir origen, trabajo;
    const QString temp = QDir(trabajo.path()).filePath("temp");
    ASSERT_TRUE(QDir().mkpath(temp));
    const QString elegida =
        QString(c.dentro) != "" ? QDir(origen.path()).filePath(QString::fromUtf8(c.dentro)) : origen.path();
    ASSERT_TRUE(QDir().mkpath(elegida));
    const QString paquete = QDir(elegida).filePath("00101.ZIP");
    escribirFichero(paquete, "paquete");
    if (!c.origenLegible) {
      ASSERT_TRUE(QFile::setPermissions(paquete, {}));
    }
    if (QString(c.enTemp) != "") escribirFichero(QDir(temp).filePath(c.enTemp), "viejo");
    if (c.carpetaEnTemp) {
      ASSERT_TRUE(QDir(temp).mkdir("00101.ZIP"));
    }
    if (c.tempCerrada) {
      ASSERT_TRUE(QFile::setPermissions(temp, QFile::ReadOwner | QFile::ExeOwner));
    }
    ASSERT_EQ(::chmod(QFile::encodeName(origen.path()).constData(), mode_t(c.modoOrigen)), 0);
    CopiaDisquete r;
    {
      // Root passes over permissions: held to them as any user.
      const fixtures::ConPermisosDeUsuario comoUsuario;
      ASSERT_TRUE(comoUsuario.hecho());
      r = copiarDesdeDisquete(elegida, trabajo.path(), {"38000", "00101"});
    }
    ::chmod(QFile::encodeName(origen.path()).constData(), 0700);
    QFile::setPermissions(temp, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(r.copiado);
    ASSERT_TRUE(r.mensaje);
    EXPECT_EQ(r.mensaje->texto, QString::fromUtf8(c.esperado).replace("%1", origen.path()).replace("%2", temp));
    if (QString(c.enTemp) != "") {
      EXPECT_EQ(leer(QDir(temp).filePath(c.enTemp)), "viejo");
    }
  }
}

// The copied package runs; a folder without it leaves the run without one.
TEST(CopiaDisquete, LaEjecucionSigueConLoCopiado) {
  for (const bool conPaquete : {true, false}) {
    SCOPED_TRACE(conPaquete);
    fixtures::BaseTemporal base;
    QTemporaryDir origen;
    const QString temp = QDir(base.dir.path()).filePath("temp");
    ASSERT_TRUE(QDir().mkpath(temp));
    ASSERT_TRUE(QFile::copy(paquetes().delClub, QDir(temp).filePath("00101.ZIP")));
    if (conPaquete) { ASSERT_TRUE(QFile::copy(paquetes().delClub, QDir(origen.path()).filePath("00101.zip"))); }
    EXPECT_FALSE(copiarDesdeDisquete(origen.path(), base.dir.path(), {"38000", "00101"}).mensaje);
    const QDate dia(2026, 5, 16);
    const SolicitudImportacion s{base.dir.path(), "38000", "00101", {}, EdadesElegidas::Pichones, dia, dia, {}, dia};
    const ResultadoImportacion r = importar(base.db, s, pasosImportacion());
    ASSERT_TRUE(r.mensaje);
    EXPECT_EQ(r.mensaje->texto, conPaquete ? kFinalizado : kSinArchivo);
    EXPECT_EQ(r.hecho, conPaquete);
  }
}

// A new installation has no temp folder: the copy makes it and the run
// takes the package (it ended with "El directorio temporal no existe.").
TEST(CopiaDisquete, UnaInstalacionNuevaSinTempRecibeLaCopia) {
  fixtures::BaseTemporal base;
  QTemporaryDir origen;
  ASSERT_TRUE(QFile::copy(paquetes().delClub, QDir(origen.path()).filePath("00101.ZIP")));
  const QString temp = QDir(base.dir.path()).filePath("temp");
  ASSERT_FALSE(QFileInfo::exists(temp));
  const CopiaDisquete c = copiarDesdeDisquete(origen.path(), base.dir.path(), {"38000", "00101"});
  EXPECT_TRUE(c.copiado);
  EXPECT_FALSE(c.mensaje);
  EXPECT_EQ(leer(QDir(temp).filePath("00101.ZIP")), leer(paquetes().delClub));
  const QDate dia(2026, 5, 16);
  const SolicitudImportacion s{base.dir.path(), "38000", "00101", {}, EdadesElegidas::Pichones, dia, dia, {}, dia};
  const ResultadoImportacion r = importar(base.db, s, pasosImportacion());
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, kFinalizado);
}

}  // namespace
}  // namespace vindaro::importacion
