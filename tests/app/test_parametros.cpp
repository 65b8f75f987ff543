// The parameter forms' data: what each one reads, refuses and stores.

#include "app/datos/Datos.h"
#include "app/reglas/ClaveAjustes.h"
#include "app/reglas/Parametros.h"
#include "app/reglas/ParametrosSistema.h"
#include "fixtures/Fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <grp.h>
#include <optional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace vindaro;

namespace {

Fila genera(const QSqlDatabase& db) { return registroGenera(db); }

// A main database and a settings folder of its own for each test.
class ParametrosTest : public ::testing::Test {
 protected:
  void SetUp() override { QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, ajustes.path()); }

  QString ficheroAjustes() { return abrirAjustesCorreo()->fileName(); }
  // Keys of the group "Correo" as the file holds them.
  QStringList clavesGuardadas() {
    QSettings s(ficheroAjustes(), QSettings::IniFormat);
    s.beginGroup(ClaveCorreo::kGrupo);
    return s.childKeys();
  }

  QTemporaryDir ajustes;
  fixtures::BaseTemporal b;
};

}  // namespace

// The club code is stored exactly as typed, an empty one as one blank.
TEST_F(ParametrosTest, ClubDeLaInstalacionComoSeTeclea) {
  const std::pair<QString, QString> casos[] = {{"00101", "00101"}, {"101", "101"}, {"", " "}, {"38000", "38000"}};
  for (const auto& [tecleado, guardado] : casos) {
    guardarParametrosInstalacion(b.db, {tecleado, false});
    EXPECT_EQ(genera(b.db)["ClubPorDefecto"].toString(), guardado) << tecleado.toStdString();
    EXPECT_EQ(genera(b.db)["Dibujo"].toInt(), 0);
  }
  guardarParametrosInstalacion(b.db, {"00101", true});
  const ParametrosInstalacion leido = leerParametrosInstalacion(b.db);
  EXPECT_EQ(leido.clubPorDefecto, "00101");
  EXPECT_TRUE(leido.dibujo);
}

// No settings yet: Genera's values, the SMTP way, and nothing written.
TEST_F(ParametrosTest, CorreoSinAjustesLeeGenera) {
  ejecutar(b.db, "UPDATE Genera SET EMail = ?, ControlEnvio = ?, SecretarioComisionConcurso = ?",
           {"club@ejemplo.es", "envios", "Ana Pérez"});
  const ConfiguracionCorreo c = leerConfiguracionCorreo(b.db);
  EXPECT_FALSE(c.ordenExterna);
  EXPECT_EQ(c.email, "club@ejemplo.es");
  EXPECT_EQ(c.cuenta, "envios");
  EXPECT_EQ(c.secretario, "Ana Pérez");
  EXPECT_TRUE(c.hostSmtp.isEmpty());
  EXPECT_FALSE(QFileInfo::exists(ficheroAjustes()));
}

// The external command: "NO" and the six keys as typed, the destination
// in Genera without its blanks, the file readable by its owner only; going
// back to SMTP writes "SI" with the server keys and keeps the command's.
TEST_F(ParametrosTest, CorreoConOrdenExternaYVueltaASmtp) {
  ConfiguracionCorreo c{"  a@b.es; c@d.es  ", "remitente@b.es", "", true, "smtp.b.es", "587", "s3cr€to",
                        "/usr/bin/enviar --todo"};
  guardarConfiguracionCorreo(b.db, c);
  const Fila g = genera(b.db);
  EXPECT_EQ(g["EMail"].toString(), "a@b.es; c@d.es");
  EXPECT_EQ(g["ControlEnvio"].toString(), "remitente@b.es");
  EXPECT_EQ(g["SecretarioComisionConcurso"].toString(), " ");
  QStringList claves = clavesGuardadas();
  claves.sort();
  EXPECT_EQ(claves, QStringList({"Contraseña", "CorreoMAPI", "From", "HostSMTP", "OrdenCorreo", "Puerto", "To"}));
  const auto soloDueno = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
  const auto permisos = [&] {
    return QFileInfo(ficheroAjustes()).permissions() &
           (QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther |
            soloDueno);
  };
  EXPECT_EQ(permisos(), soloDueno);

  const ConfiguracionCorreo leido = leerConfiguracionCorreo(b.db);
  EXPECT_TRUE(leido.ordenExterna);
  EXPECT_EQ(leido.email, "  a@b.es; c@d.es  ");  // "To" as typed
  EXPECT_EQ(leido.cuenta, "remitente@b.es");
  EXPECT_EQ(leido.hostSmtp, "smtp.b.es");
  EXPECT_EQ(leido.puerto, "587");
  EXPECT_EQ(leido.contrasena, "s3cr€to");
  EXPECT_EQ(leido.ordenCorreo, "/usr/bin/enviar --todo");

  c.ordenExterna = false;
  c.email = "otro@b.es";
  c.hostSmtp = "smtp.otro.es";
  c.ordenCorreo = "otra";
  guardarConfiguracionCorreo(b.db, c);
  EXPECT_EQ(abrirAjustesCorreo()->value(ClaveCorreo::kCorreoMAPI).toString(), "SI");
  EXPECT_EQ(abrirAjustesCorreo()->value(ClaveCorreo::kTo).toString(), "  a@b.es; c@d.es  ");
  EXPECT_EQ(permisos(), soloDueno);
  const ConfiguracionCorreo smtp = leerConfiguracionCorreo(b.db);
  EXPECT_FALSE(smtp.ordenExterna);
  EXPECT_EQ(smtp.email, "otro@b.es");
  // The server serves the SMTP way too; the command line stays as it was.
  EXPECT_EQ(smtp.hostSmtp, "smtp.otro.es");
  EXPECT_EQ(smtp.puerto, "587");
  EXPECT_EQ(smtp.contrasena, "s3cr€to");
  EXPECT_EQ(smtp.ordenCorreo, "/usr/bin/enviar --todo");
}

// The SMTP password is kept sealed, as the web password: the file never
// holds it as typed, and it reads back as typed. A value stored before
// sealing (or by hand) is read as it stands, and sealed at the next save.
TEST_F(ParametrosTest, CorreoContrasenaSellada) {
  const QString secreta = QStringLiteral("CorreoMuyDistintivo-€42");
  const auto textoFichero = [&] {
    QFile f(ficheroAjustes());
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    return QString::fromUtf8(f.readAll());
  };
  const auto guardada = [&] { return abrirAjustesCorreo()->value(ClaveCorreo::kContrasena).toString(); };
  for (const bool ordenExterna : {false, true}) {
    SCOPED_TRACE(ordenExterna ? "orden externa" : "SMTP");
    guardarConfiguracionCorreo(b.db, {"a@b.es", "c@b.es", "", ordenExterna, "smtp.b.es", "587", secreta, "orden"});
    EXPECT_FALSE(textoFichero().contains(QStringLiteral("Distintivo"))) << textoFichero().toStdString();
    EXPECT_TRUE(guardada().startsWith(QStringLiteral("aes:"))) << guardada().toStdString();
    EXPECT_EQ(leerConfiguracionCorreo(b.db).contrasena, secreta);
  }

  // As stored before sealing: read as it stands, sealed when saved again.
  {
    const auto s = abrirAjustesCorreo();
    s->setValue(ClaveCorreo::kContrasena, QStringLiteral("clara d'Or"));
    s->sync();
  }
  ConfiguracionCorreo c = leerConfiguracionCorreo(b.db);
  EXPECT_EQ(c.contrasena, QStringLiteral("clara d'Or"));
  guardarConfiguracionCorreo(b.db, c);
  EXPECT_FALSE(textoFichero().contains(QStringLiteral("clara"))) << textoFichero().toStdString();
  EXPECT_TRUE(guardada().startsWith(QStringLiteral("aes:")));
  EXPECT_EQ(leerConfiguracionCorreo(b.db).contrasena, QStringLiteral("clara d'Or"));

  // No password: nothing sealed, nothing read.
  c.contrasena.clear();
  guardarConfiguracionCorreo(b.db, c);
  EXPECT_EQ(guardada(), QString());
  EXPECT_EQ(leerConfiguracionCorreo(b.db).contrasena, QString());
}

// A settings file that cannot be written: the error names it, and Genera
// keeps what it had.
TEST_F(ParametrosTest, CorreoSinPoderEscribirNoCambiaNada) {
  ASSERT_TRUE(QDir().mkpath(ficheroAjustes()));  // a folder where the file should be
  try {
    guardarConfiguracionCorreo(b.db, {"nuevo@b.es", "cuenta", "Secretario", false, {}, {}, {}, {}});
    FAIL() << "debía fallar";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains(ficheroAjustes())) << e.texto().toStdString();
  }
  EXPECT_NE(genera(b.db)["EMail"].toString(), "nuevo@b.es");
  EXPECT_NE(genera(b.db)["SecretarioComisionConcurso"].toString(), "Secretario");
}

namespace {

QByteArray bytesFichero(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no se puede leer)");
}

// Fills the disk of `carpeta` but for `libres` bytes: the file "relleno"
// written until the disk is full, then cut by that many bytes (a page it
// still uses in part stays used).
bool dejarLibres(const QString& carpeta, qint64 libres) {
  QFile relleno(QDir(carpeta).filePath(QStringLiteral("relleno")));
  if (!relleno.open(QIODevice::WriteOnly)) return false;
  const QByteArray bloque(4096, 'r');
  while (::write(relleno.handle(), bloque.constData(), bloque.size()) == bloque.size()) {
  }
  if (errno != ENOSPC) return false;
  return ::ftruncate(relleno.handle(), QFileInfo(relleno).size() / 4096 * 4096 - libres) == 0;
}

// Fills the disk of `carpeta` but for `paginas` pages of 4 KB.
bool llenarDisco(const QString& carpeta, int paginas = 1) { return dejarLibres(carpeta, qint64(paginas) * 4096); }

}  // namespace

// A save that fails says which file and why, and leaves the settings file
// byte for byte as it was (Genera too), also once every object of the
// save is gone; nothing of it stays in the folder. The settings writer
// missed a failed last write: stopped by the system's file size limit in
// the last block of the new file, or by a full disk, it cut the file and
// told it done. A password whose key cannot be made (its folder's sync
// fails) refused the save, but the server and account set before the
// sealing were written when the settings object went.
TEST_F(ParametrosTest, GuardadoFallidoDejaElFicheroComoEstaba) {
  enum Fallo { Limite, DiscoLleno, DiscoCasiLleno, SinFicheros, LlaveRechazada };
  struct Caso {
    const char* nombre;
    bool correo;  // the mail's save, else the web's
    Fallo fallo;
    rlim_t limite;  // the file size limit
  };
  const Caso casos[] = {
      {"WEB, límite en el único bloque", false, Limite, 2048},
      {"WEB, límite en el cuarto bloque", false, Limite, 3 * 4096 + 100},
      {"WEB, llave rechazada", false, LlaveRechazada, 0},
      {"correo, llave rechazada", true, LlaveRechazada, 0},
      {"correo, disco lleno", true, DiscoLleno, 0},
      // 16 KB left: the settings writer puts the copy a full disk cut in
      // place and says it written; the cut is found, and its cause told.
      {"correo, disco con 16 KB libres", true, DiscoCasiLleno, 0},
      // Room for bytes but for no more files: the settings writer's lock
      // file or its temporary cannot be made.
      {"correo, disco sin sitio para más ficheros", true, SinFicheros, 0},
  };
  const QString ruta = ficheroAjustes();
  const QString llave = rutaLlaveAjustes(ruta);
  const QString texto = QStringLiteral("No se ha podido guardar la configuración %1 en %2: ");
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    const bool aparte = c.fallo == DiscoLleno || c.fallo == DiscoCasiLleno || c.fallo == SinFicheros;
    // Five files at most: the settings file, its key, the save's working
    // folder and its copy leave none for what the writer makes of its own.
    const bool montado = aparte && fixtures::montarAparte(ajustes.path(), 0,
                                                          c.fallo == SinFicheros      ? "size=64k,mode=0700,nr_inodes=5"
                                                          : c.fallo == DiscoCasiLleno ? "size=128k,mode=0700"
                                                                                      : "size=64k,mode=0700");
    if (aparte && !montado) {
      std::printf("[ SALTADO  ] %s: no se puede montar un disco aparte\n", c.nombre);
      continue;
    }
    QFile::remove(llave);
    // The user's file: keys of the groups the saves write, keys set by
    // hand and a group of the user's own, so long that the new file
    // crosses the limit in its last block (the old one does not).
    // With 16 KB left, a file of 8 KB: its copy and the new one do not fit.
    const QByteArray relleno(c.fallo == Limite ? int(c.limite) - 300 : c.fallo == DiscoCasiLleno ? 7500 : 2000, 'x');
    const QByteArray antes = "[Correo]\nHostPOP3=pop.b.es\nSinCifrado=1\nHostSMTP=viejo.b.es\n\n[Propio]\nNota=" +
                             relleno + "\n\n[Web]\nServidor=viejo.es\nUsuario=viejo\n";
    ASSERT_EQ(escribirFicheroEntero(ruta, antes), QString());
    if (aparte) sellarClaveAjustes(QStringLiteral("la llave, ya hecha"), ruta);
    if (c.fallo == DiscoLleno || c.fallo == DiscoCasiLleno) {
      ASSERT_TRUE(llenarDisco(ajustes.path(), c.fallo == DiscoCasiLleno ? 4 : 1));
    }
    const QString emailAntes = genera(b.db)["EMail"].toString();
    const QString largo(700, u'c');
    QString esperado;
    if (c.fallo == LlaveRechazada)
      esperado = "No se ha podido crear la llave de las contraseñas " + llave +
                 ".\nNo se ha podido guardar en el disco la carpeta " + ajustes.path() +
                 ": error de E/S (Input/output error).";
    else if (c.fallo == Limite)
      esperado = texto.arg(c.correo ? QStringLiteral("del correo") : QStringLiteral("de la WEB"), ruta) +
                 "supera el tamaño máximo de fichero que el sistema permite a esta cuenta.";
    else
      esperado = texto.arg(QStringLiteral("del correo"), ruta) +
                 "la copia de trabajo no ha quedado entera en el disco: disco lleno (No space left on device).";
    try {
      std::optional<fixtures::LimiteFicheros> limite;
      std::optional<fixtures::SincronizacionFijada> sincronizacion;
      if (c.fallo == Limite) limite.emplace(c.limite);
      if (c.fallo == LlaveRechazada)
        sincronizacion.emplace(Sincronizado::Carpeta, [](const QString&, const std::function<int()>&) { return EIO; });
      if (c.correo)
        guardarConfiguracionCorreo(b.db, {"nuevo@b.es", "cuenta", "Secretario", true, "smtp.nuevo.es", "587",
                                          "Peña-7731", "/usr/bin/enviar " + largo});
      else
        guardarAjustesWeb({"web.nuevo.es:3307", "federacion", "Peña-7731", true, "/etc/" + largo});
      ADD_FAILURE() << "told done";
    } catch (const ErrorBD& e) {
      EXPECT_EQ(e.texto(), esperado);
    }
    EXPECT_EQ(bytesFichero(ruta).toStdString(), antes.toStdString());
    EXPECT_EQ(genera(b.db)["EMail"].toString(), emailAntes);
    QStringList quedan = QDir(ajustes.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    quedan.removeAll(QStringLiteral("relleno"));
    quedan.removeAll(QFileInfo(llave).fileName());
    EXPECT_EQ(quedan, QStringList{QFileInfo(ruta).fileName()});
    if (montado) ::umount2(QFile::encodeName(ajustes.path()).constData(), MNT_DETACH);
  }
}

// A full disk cuts the save's working copy wherever its room runs out, and
// is named wherever it does: the settings writer's temporary may be cut
// after some pages or stopped before its first byte (with 16 to 19 KB
// left: it was then told without a cause). On a disk of 128 KB (32 pages
// of 4 KB) whose free space is swept KB by KB, the settings file of 10,068
// bytes (3 pages) and its key (1 page) on it: the save's copy takes 3
// pages, the writer's lock file 1 and the new file of 10,943 bytes 3 more,
// 7 pages (28 KB) at once; the new file beside the old one later takes
// no more. So with less than 3 pages free (up to 11 KB) the copy itself is
// not written; with 3 to 6 (12 to 27 KB) the writer's file is cut; with 7
// (28 KB) the save is made. A refused save leaves the file byte for byte.
TEST_F(ParametrosTest, DiscoCasiLlenoSeNombraEnCadaKB) {
  const QString ruta = ficheroAjustes();
  const QString llave = rutaLlaveAjustes(ruta);
  const QString principio = QStringLiteral("No se ha podido guardar la configuración del correo en %1: ").arg(ruta);
  const QString lleno = QStringLiteral("disco lleno (No space left on device).");
  const struct {
    int desdeKB, hastaKB;  // free space, both included
    QString esperado;      // empty: saved
  } tramos[] = {
      {11, 11, principio + "no se ha podido escribir su copia de trabajo: " + lleno},
      {12, 27, principio + "la copia de trabajo no ha quedado entera en el disco: " + lleno},
      {28, 28, QString()},
  };
  const QByteArray antes = "[Correo]\nHostPOP3=pop.b.es\n\n[Propio]\nNota=" + QByteArray(10000, 'x') +
                           "\n\n[Web]\nServidor=viejo.es\n";
  ASSERT_EQ(antes.size(), 10068);
  for (const auto& tramo : tramos) {
    for (int kb = tramo.desdeKB; kb <= tramo.hastaKB; ++kb) {
      SCOPED_TRACE(std::to_string(kb) + " KB libres");
      if (!fixtures::montarAparte(ajustes.path(), 0, "size=128k,mode=0700")) GTEST_SKIP() << "no separate disk can be mounted";
      QFile::remove(llave);
      ASSERT_EQ(escribirFicheroEntero(ruta, antes), QString());
      sellarClaveAjustes(QStringLiteral("la llave, ya hecha"), ruta);
      ASSERT_TRUE(dejarLibres(ajustes.path(), kb * 1024));
      QString dicho;
      try {
        guardarConfiguracionCorreo(b.db, {"nuevo@b.es", "cuenta", "Secretario", true, "smtp.nuevo.es", "587",
                                          "Peña-7731", "/usr/bin/enviar " + QString(700, u'c')});
      } catch (const ErrorBD& e) {
        dicho = e.texto();
      }
      EXPECT_EQ(dicho, tramo.esperado);
      if (tramo.esperado.isEmpty()) {
        EXPECT_EQ(QSettings(ruta, QSettings::IniFormat).value("Correo/HostSMTP").toString(), "smtp.nuevo.es");
        EXPECT_EQ(bytesFichero(ruta).size(), 10943);
      } else {
        EXPECT_EQ(bytesFichero(ruta).toStdString(), antes.toStdString());
      }
      QStringList quedan = QDir(ajustes.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
      quedan.sort();
      EXPECT_EQ(quedan, QStringList({QFileInfo(ruta).fileName(), QFileInfo(llave).fileName(), "relleno"}));
      ::umount2(QFile::encodeName(ajustes.path()).constData(), MNT_DETACH);
    }
  }
}

// A save whose file is in place but whose folder could not be synced
// after the rename: the new file stays (it cannot be taken back), the
// mail's Genera goes with it, and the message says it was saved but a
// power cut could still lose it, never that it was not saved.
TEST_F(ParametrosTest, GuardadoSinAsegurarLoDice) {
  const QString ruta = ficheroAjustes();
  const QByteArray antes = "[Correo]\nHostPOP3=pop.b.es\n\n[Web]\nServidor=viejo.es\n";
  ASSERT_EQ(escribirFicheroEntero(ruta, antes), QString());
  sellarClaveAjustes(QStringLiteral("la llave, ya hecha"), ruta);
  for (const bool correo : {false, true}) {
    SCOPED_TRACE(correo ? "correo" : "WEB");
    const QByteArray previo = bytesFichero(ruta);
    // Only a sync of the folder once the settings file has changed fails.
    const fixtures::SincronizacionFijada sincronizacion(
        Sincronizado::Carpeta, [&](const QString&, const std::function<int()>& sistema) { return bytesFichero(ruta) != previo ? EIO : sistema(); });
    QString mensaje;
    try {
      if (correo)
        guardarConfiguracionCorreo(b.db, {"nuevo@b.es", "cuenta", "Secretario", false, "smtp.nuevo.es", "587", "", ""});
      else
        guardarAjustesWeb({"web.nuevo.es", "federacion", "", true, ""});
    } catch (const ErrorBD& e) {
      mensaje = e.texto();
    }
    const QString principio = QStringLiteral("El fichero de la configuración %1 %2 se ha escrito, pero no se ha podido guardar en el disco la carpeta %3: ")
                                  .arg(correo ? QStringLiteral("del correo") : QStringLiteral("de la WEB"), ruta, ajustes.path());
    EXPECT_TRUE(mensaje.startsWith(principio) && mensaje.endsWith(QStringLiteral(". Un corte de luz aún podría perderlo.")))
        << mensaje.toStdString();
    const QSettings leido(ruta, QSettings::IniFormat);
    EXPECT_EQ(leido.value(correo ? "Correo/HostSMTP" : "Web/Servidor").toString(),
              correo ? "smtp.nuevo.es" : "web.nuevo.es");
    EXPECT_EQ(leido.value("Correo/HostPOP3").toString(), "pop.b.es");
    if (correo) {
      EXPECT_EQ(genera(b.db)["EMail"].toString(), "nuevo@b.es");
    }
  }
}

// The mail's and the system's saves with another program reading the
// database: Genera is written in the unit and the file put in place, then
// the commit waits out the busy timeout and fails. Both stay as they were
// (the file byte for byte, or still missing) and the message says nothing
// was saved. When even putting the file back fails, the message says that
// the file holds the new settings and the database the old.
TEST_F(ParametrosTest, GuardadoConLaBaseOcupadaDejaAmbosComoEstaban) {
  struct Caso {
    const char* nombre;
    bool sistema;       // the system window's save, else the mail window's
    bool habiaFichero;  // a settings file before the save
    bool vueltaFallida; // the file's sync fails when it is put back
  };
  const Caso casos[] = {
      {"correo", false, true, false},
      {"sistema", true, true, false},
      {"sistema, sin fichero antes", true, false, false},
      {"correo, la vuelta falla", false, true, true},
  };
  const QString ruta = ficheroAjustes();
  const QByteArray antes = "[Correo]\nHostSMTP=viejo.b.es\nHostPOP3=pop.b.es\n\n[Propio]\nNota=mía\n\n[Web]\nServidor=viejo.es\n";
  sellarClaveAjustes(QStringLiteral("la llave, ya hecha"), ruta);
  ejecutar(b.db, "UPDATE Genera SET EMail = ?, ControlEnvio = ?, SecretarioComisionConcurso = ?",
           {"viejo@b.es", "cuenta vieja", "Secretario viejo"});
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    QFile::remove(ruta);
    if (c.habiaFichero) {
      ASSERT_EQ(escribirFicheroEntero(ruta, antes), QString());
    }
    QSqlDatabase lector = abrirSqlite(b.ruta());
    ejecutar(lector, "BEGIN");
    ASSERT_EQ(valor(lector, "SELECT COUNT(*) FROM Genera").toInt(), 1);
    std::optional<fixtures::SincronizacionFijada> sincronizacion;
    if (c.vueltaFallida)
      sincronizacion.emplace(Sincronizado::Fichero, [&](const QString&, const std::function<int()>& sistema) {
        return bytesFichero(ruta) != antes ? EIO : sistema();
      });
    const ConfiguracionCorreo correo{"nuevo@b.es", "cuenta", "Secretario", false, "smtp.nuevo.es", "587", "Peña-7731", ""};
    QString mensaje;
    try {
      if (c.sistema)
        guardarConfiguracionSistema(b.db, {correo, {"web.nuevo.es:3307", "federacion", "Peña-7731", true, ""}});
      else
        guardarConfiguracionCorreo(b.db, correo);
      ADD_FAILURE() << "told done";
    } catch (const ErrorBD& e) {
      mensaje = e.texto();
    }
    sincronizacion.reset();
    ejecutar(lector, "ROLLBACK");
    cerrarConexion(lector);

    const Fila g = genera(b.db);
    EXPECT_EQ(g["EMail"].toString(), "viejo@b.es");
    EXPECT_EQ(g["ControlEnvio"].toString(), "cuenta vieja");
    EXPECT_EQ(g["SecretarioComisionConcurso"].toString(), "Secretario viejo");
    if (c.vueltaFallida) {
      // The database's own line says what the database lost, not that
      // nothing of the save was kept: the file was.
      EXPECT_EQ(mensaje, "La configuración del correo se ha guardado en " + ruta +
                             ", pero no en la base de datos, y no se ha podido devolver el fichero a como estaba: "
                             "error de E/S (Input/output error). El fichero tiene la configuración nueva y la base de "
                             "datos la anterior: guárdela de nuevo.\nEn la base de datos: Se ha perdido la transacción "
                             "(base bloqueada).\nLa base de datos está bloqueada por otro programa o puesto de trabajo. "
                             "Espere a que termine e inténtelo de nuevo.");
      EXPECT_EQ(QSettings(ruta, QSettings::IniFormat).value("Correo/HostSMTP").toString(), "smtp.nuevo.es");
    } else {
      EXPECT_EQ(mensaje, "Se ha perdido la transacción (base bloqueada): no se ha guardado nada de esta operación.\n"
                         "La base de datos está bloqueada por otro programa o puesto de trabajo. Espere a que termine "
                         "e inténtelo de nuevo.");
      if (c.habiaFichero)
        EXPECT_EQ(bytesFichero(ruta).toStdString(), antes.toStdString());
      else
        EXPECT_FALSE(QFileInfo::exists(ruta));
    }
    QStringList quedan = QDir(ajustes.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    quedan.removeAll(QFileInfo(rutaLlaveAjustes(ruta)).fileName());
    EXPECT_EQ(quedan, c.habiaFichero ? QStringList{QFileInfo(ruta).fileName()} : QStringList()) << quedan.join(' ').toStdString();
  }
}

// A save read back at once in this process sees what it wrote, also when
// the file keeps its size (a QSettings reads a file again only when its
// size or its date changed): the new file is dated after the one it
// replaces, even one dated ahead of the clock.
TEST(AjustesGuardados, ReleidosAlMomentoConElMismoTamano) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ruta = dir.filePath(QStringLiteral("Pembrilo.ini"));
  const QString clave = QStringLiteral("Web/Usuario");
  const auto leido = [&] { return QSettings(ruta, QSettings::IniFormat).value(clave).toString(); };
  for (int i = 0; i < 40; ++i) {
    const QString valor = QStringLiteral("usuario%1").arg(i % 10);
    ASSERT_EQ(guardarAjustes(ruta, CambiosAjustes().fijar(clave, valor)).causa, QString());
    ASSERT_EQ(leido(), valor);
  }
  const QDateTime adelantado = QDateTime::currentDateTimeUtc().addDays(1);
  {
    const qint64 ms = adelantado.toMSecsSinceEpoch();
    const timespec fechas[2] = {{0, UTIME_OMIT}, {time_t(ms / 1000), long(ms % 1000) * 1000000}};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(ruta).constData(), fechas, 0), 0);
  }
  ASSERT_EQ(leido(), QStringLiteral("usuario9"));
  ASSERT_EQ(guardarAjustes(ruta, CambiosAjustes().fijar(clave, QStringLiteral("usuarioX"))).causa, QString());
  EXPECT_GT(QFileInfo(ruta).lastModified(), adelantado);
  EXPECT_EQ(leido(), QStringLiteral("usuarioX"));
}

// A save killed on its way leaves its working folder or the writer's
// hidden temporary beside the file, each with a copy of the sealed
// passwords: the next save removes them, and touches nothing else.
TEST(AjustesGuardados, RestosDeUnGuardadoCortadoSeQuitan) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QDir d(dir.path());
  const QString ruta = d.filePath(QStringLiteral("Pembrilo.ini"));
  ASSERT_TRUE(d.mkpath(QStringLiteral(".Pembrilo.ini-a1B2c3")));
  const auto escribir = [](const QString& f) {
    QFile q(f);
    return q.open(QIODevice::WriteOnly) && q.write("[Web]\nContrase%C3%B1a=sellada\n") > 0;
  };
  ASSERT_TRUE(escribir(d.filePath(QStringLiteral(".Pembrilo.ini-a1B2c3/escrita.ini"))));
  ASSERT_TRUE(escribir(d.filePath(QStringLiteral(".Pembrilo.ini.Xy9Zw8"))));
  // Not leftovers of a save: another file's temporary, a name of another shape.
  ASSERT_TRUE(escribir(d.filePath(QStringLiteral(".Pembrilo.llave.Xy9Zw8"))));
  ASSERT_TRUE(escribir(d.filePath(QStringLiteral(".Pembrilo.ini-copia"))));
  ASSERT_EQ(guardarAjustes(ruta, CambiosAjustes().fijar(QStringLiteral("Web/Usuario"), QStringLiteral("ana"))).causa,
            QString());
  EXPECT_EQ(QSettings(ruta, QSettings::IniFormat).value(QStringLiteral("Web/Usuario")).toString(), "ana");
  EXPECT_EQ(d.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name),
            (QStringList{".Pembrilo.ini-copia", ".Pembrilo.llave.Xy9Zw8", "Pembrilo.ini"}));
}

// A settings file its owner cannot read is not taken for a missing one
// (and written anew with only the keys of the save): the save is refused
// with the cause, and the file stays byte for byte. The tests run as root,
// who reads any file: the save runs in a child that gives up root, on a
// folder of its own.
TEST(AjustesGuardados, FicheroIlegibleNoSeTomaPorQueFalta) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  constexpr uid_t kNadie = 65534;
  const bool root = ::geteuid() == 0;
  const QString carpeta = dir.filePath(QStringLiteral("usuario"));
  const QString ruta = QDir(carpeta).filePath(QStringLiteral("Pembrilo.ini"));
  const QByteArray antes = "[Web]\nServidor=web.es\nUsuario=federacion\n\n[Propio]\nNota=mía\n";
  ASSERT_EQ(::mkdir(QFile::encodeName(carpeta).constData(), 0700), 0);
  ASSERT_EQ(escribirFicheroEntero(ruta, antes), QString());
  ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0200), 0);
  if (root) {
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 0711), 0);
    ASSERT_EQ(::chown(QFile::encodeName(carpeta).constData(), kNadie, kNadie), 0);
    ASSERT_EQ(::chown(QFile::encodeName(ruta).constData(), kNadie, kNadie), 0);
  }
  const auto dicho = fixtures::resultadoEnHijo([&] {
    if (root && (::setgroups(0, nullptr) != 0 || ::setgid(kNadie) != 0 || ::setuid(kNadie) != 0))
      return QByteArray("no ha podido dejar de ser root");
    return guardarAjustes(ruta, CambiosAjustes().fijar(QStringLiteral("Web/Usuario"), QStringLiteral("nuevo")))
        .causa.toUtf8();
  });
  ASSERT_TRUE(dicho);
  EXPECT_EQ(QString::fromUtf8(*dicho), "no se puede leer: permiso denegado (Permission denied)");
  ASSERT_EQ(::chmod(QFile::encodeName(ruta).constData(), 0600), 0);
  EXPECT_EQ(bytesFichero(ruta).toStdString(), antes.toStdString());
}

// The working copy is checked whole before it is read: a copy the system's
// file size limit cut (the file as it was is over the limit, the new one
// under it) would read as a file without its last keys, and be written so.
TEST(AjustesGuardados, CopiaDeTrabajoCortadaNoSeToma) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ruta = dir.filePath(QStringLiteral("Pembrilo.ini"));
  const QByteArray antes = "[Borrar]\nClave=" + QByteArray(1500, 'x') + "\n\n[Propio]\nNota=" + QByteArray(1500, 'y') +
                           "\n\n[Web]\nServidor=web.es\n";
  ASSERT_EQ(escribirFicheroEntero(ruta, antes), QString());
  ResultadoAjustes r;
  {
    const fixtures::LimiteFicheros limite(2048);
    r = guardarAjustes(ruta, CambiosAjustes().quitar(QStringLiteral("Borrar")));
  }
  EXPECT_EQ(r.causa, "no se ha podido escribir su copia de trabajo: supera el tamaño máximo de fichero que el sistema "
                     "permite a esta cuenta");
  EXPECT_FALSE(r.sinAsegurar);
  EXPECT_EQ(bytesFichero(ruta).toStdString(), antes.toStdString());
}

// Two runs saving at once take turns, each reading the file in its turn:
// neither loses the other's keys.
TEST(AjustesGuardados, DosALaVezNoPierdenNada) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString ruta = dir.filePath(QStringLiteral("Pembrilo.ini"));
  constexpr int kVeces = 15;
  const auto guardar = [&](int hilo, QStringList* errores) {
    for (int i = 0; i < kVeces; ++i) {
      const QString clave = QStringLiteral("Hilo%1/Clave%2").arg(hilo).arg(i);
      if (const QString e = guardarAjustes(ruta, CambiosAjustes().fijar(clave, QStringLiteral("v"))).causa; !e.isEmpty())
        *errores << e;
    }
  };
  QStringList erroresA, erroresB;
  std::thread a(guardar, 1, &erroresA), b(guardar, 2, &erroresB);
  a.join();
  b.join();
  EXPECT_EQ(erroresA + erroresB, QStringList());
  EXPECT_EQ(QSettings(ruta, QSettings::IniFormat).allKeys().size(), 2 * kVeces);
}

TEST(Coordenadas, LecturaYPresentacion) {
  const std::pair<const char*, std::optional<std::int32_t>> casos[] = {
      {"352.000", 352000}, {"352000", 352000},   {"1.234.567", 1234567}, {"", 0},
      {"35.20", 3520},     {"12,5", 12},         {"13,5", 14},           {"1,2,3", std::nullopt},
      {"abc", std::nullopt}, {"9999999999", std::nullopt}};
  for (const auto& [texto, esperado] : casos) EXPECT_EQ(leerCoordenada(texto), esperado) << texto;
  EXPECT_EQ(textoCoordenada(1234567), "1.234.567");
  EXPECT_EQ(textoCoordenada(0), "");
}

// Each method stores only its own point and the default; method 3 only the
// default; no method, nothing.
TEST_F(ParametrosTest, MetodoGuardaSoloSuPunto) {
  ejecutar(b.db, "UPDATE Genera SET CoordenadaXPE = 5, CoordenadaYPE = 6, PEVFija = 1, VFijaPE = 900");
  ParametrosMetodo p = leerParametrosMetodo(b.db);
  EXPECT_EQ(p.predeterminado, 3);
  p.predeterminado = 1;
  p.baricentro = {352000, 1234567, true, 1200.5};
  p.puntoEntrada = {7, 8, false, 1};  // not the method saved: stays as stored
  guardarParametrosMetodo(b.db, p, kBaricentro);
  const ParametrosMetodo leido = leerParametrosMetodo(b.db);
  EXPECT_EQ(leido.predeterminado, 1);
  EXPECT_EQ(leido.baricentro.x, 352000);
  EXPECT_EQ(leido.baricentro.y, 1234567);
  EXPECT_TRUE(leido.baricentro.velocidadFija);
  EXPECT_DOUBLE_EQ(leido.baricentro.velocidad, 1200.5);
  EXPECT_EQ(leido.puntoEntrada.x, 5);
  EXPECT_TRUE(leido.puntoEntrada.velocidadFija);

  p.predeterminado = 2;
  p.baricentro = {};
  guardarParametrosMetodo(b.db, p, kSueltaPalomar);
  EXPECT_EQ(leerParametrosMetodo(b.db).predeterminado, 2);
  EXPECT_EQ(leerParametrosMetodo(b.db).baricentro.x, 352000);
  p.predeterminado = 3;
  guardarParametrosMetodo(b.db, p, 0);
  EXPECT_EQ(leerParametrosMetodo(b.db).predeterminado, 2);

  ejecutar(b.db, "UPDATE Genera SET Predeterminado = 7");
  EXPECT_EQ(leerParametrosMetodo(b.db).predeterminado, 0);
}

TEST(Metodo, PuntoIlegibleNombraLaCaja) {
  PuntoMetodo punto{1, 2, false, 3};
  EXPECT_EQ(leerPunto(kPuntoEntrada, "1,2,3", "5", false, "", punto),
            std::optional<QString>("La Coordenada X del método Punto de Entrada no es correcta."));
  EXPECT_EQ(leerPunto(kBaricentro, "5", "x", false, "", punto),
            std::optional<QString>("La Coordenada Y del método Baricentro no es correcta."));
  EXPECT_TRUE(leerPunto(kBaricentro, "5", "6", true, "1,2,3", punto).has_value());
  EXPECT_EQ(punto.x, 1);  // unchanged on failure
  EXPECT_FALSE(leerPunto(kBaricentro, "5", "", true, "", punto).has_value());
  EXPECT_EQ(punto.x, 5);
  EXPECT_EQ(punto.y, 0);
  EXPECT_EQ(punto.velocidad, 0);
}

// What the boxes show: times "hh:mm:ss", numbers with the decimal comma,
// an empty organisers' share as 0.
TEST_F(ParametrosTest, CompeticionSeMuestraComoSeGuardo) {
  ejecutar(b.db, "UPDATE Genera SET HoraARCorreccion = 1.5, PorcentajeOrganizacionPUL = NULL, Machos = 350");
  const ParametrosCompeticion p = leerParametrosCompeticion(b.db);
  EXPECT_EQ(p.maxARComprobador, "00:01:00");
  EXPECT_EQ(p.horaARComprobador, "1");
  EXPECT_EQ(p.horaARCorreccion, "1,5");
  EXPECT_EQ(p.maxDifSol, "00:05:00");
  EXPECT_EQ(p.machos, "350");
  EXPECT_EQ(p.velMin, "500");
  EXPECT_EQ(p.porcentajeOrganizacionPUL, "0");
}

// Every refusal names its field and stores nothing.
TEST_F(ParametrosTest, CompeticionRechazaYNoGuarda) {
  struct Caso {
    QString ParametrosCompeticion::*campo;
    const char* texto;
    const char* nombrado;
  };
  const Caso casos[] = {
      {&ParametrosCompeticion::horaARComprobador, "0", "Anulación de Comprobador"},
      {&ParametrosCompeticion::horaARCorreccion, "-1", "Corrección de Comprobador"},
      {&ParametrosCompeticion::horaARCorreccion, "dos", "Corrección de Comprobador"},
      {&ParametrosCompeticion::horaARComprobador, "", "Anulación de Comprobador"},
      {&ParametrosCompeticion::maxARComprobador, "12:3:", "Anulación de Comprobador"},
      {&ParametrosCompeticion::maxDifSol, "24:00:00", "Puesta/Salida del Sol"},
      {&ParametrosCompeticion::maxARCorreccion, "00:60:00", "Corrección de Comprobador"},
      {&ParametrosCompeticion::porcentajePuntos, "abc", "puntuan en Velocidad"},
      {&ParametrosCompeticion::porcentajePuntosGranFondo, "", "Gran Fondo"},
      {&ParametrosCompeticion::velMin, "rápido", "Velocidad Mínima"},
      {&ParametrosCompeticion::porcentajeOrganizacionPUL, "diez", "PUL para la Organización"},
      {&ParametrosCompeticion::machos, "muchos", "Machos"},
  };
  const Fila antes = genera(b.db);
  for (const auto& c : casos) {
    ParametrosCompeticion p = leerParametrosCompeticion(b.db);
    p.*c.campo = QString::fromUtf8(c.texto);
    const auto error = validar(p);
    ASSERT_TRUE(error.has_value()) << c.texto;
    EXPECT_TRUE(error->contains(QString::fromUtf8(c.nombrado))) << error->toStdString();
    EXPECT_THROW(guardarParametrosCompeticion(b.db, p), ErrorBD) << c.texto;
    EXPECT_EQ(genera(b.db), antes) << c.texto;
  }
}

// Accepted values reach the shared values through CargarParametros.
TEST_F(ParametrosTest, CompeticionGuardadaYRecargada) {
  ParametrosCompeticion p = leerParametrosCompeticion(b.db);
  p.maxARComprobador = "00:10:00";
  p.horaARComprobador = "2";
  p.horaARCorreccion = "0,5";
  p.porcentajePuntos = "12,5";
  p.porcentajePuntosFondo = "13,5";
  p.porcentajeOrganizacionPUL = "12,5";
  p.machos = "";
  p.hembras = "1.200,5";
  p.velMin = "850";
  guardarParametrosCompeticion(b.db, p);
  const Fila g = genera(b.db);
  EXPECT_EQ(g["MaxARComprobador"].toString(), "00:10:00");
  EXPECT_EQ(g["PorcentajePuntos"].toInt(), 12);       // half to even
  EXPECT_EQ(g["PorcentajePuntosFondo"].toInt(), 14);
  EXPECT_DOUBLE_EQ(g["PorcentajeOrganizacionPUL"].toDouble(), 12.5);
  EXPECT_DOUBLE_EQ(g["Machos"].toDouble(), 0);
  EXPECT_FALSE(g["Machos"].isNull());
  EXPECT_DOUBLE_EQ(g["Hembras"].toDouble(), 1200.5);
  EXPECT_DOUBLE_EQ(g["VelMin"].toDouble(), 850);
  const ParametrosGenera cargados = CargarParametros(b.db);
  EXPECT_EQ(cargados.gMaxARComprobador, 600);
  EXPECT_EQ(cargados.gHoraARComprobador, 7200);
  EXPECT_EQ(cargados.gHoraARCorreccion, 1800);
  EXPECT_EQ(leerParametrosCompeticion(b.db).porcentajeOrganizacionPUL, "12,5");
}
