// The files the program opens by a path the user gave or the settings
// hold, behind a folder this account may not enter (the file may well be
// there: never told as missing), that it may not read or write, or that is
// a folder; and the system's temporary folder the program writes in: each
// says the file and the system's cause in Spanish (a package it may not
// read is not a damaged one).

#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "clocks/Bricon.h"
#include "clocks/FicheroReloj.h"
#include "clocks/ImportarFichero.h"
#include "clocks/Terminales.h"
#include "CopiasAntiguas.h"
#include "export/CopiaAntigua.h"
#include "export/Entrega.h"
#include "export/GestorZip.h"
#include "fixtures/Fixtures.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

using namespace vindaro;

// Checks, case by case, that each place which opens a file from a user-given or configured path,
// or writes into the system's temporary folder, reports the file's path and the system's cause in
// Spanish when permissions block it. It builds a temporary tree of files and folders first. It
// then takes away search permission from one folder, read permission from some files and write
// permission from another folder, so that each case meets one kind of failure. Each case is a
// lambda that returns the text the code produced, or a fixed word when the code succeeded, and
// that text is compared with the exact expected message. The cases run only after switching to
// ordinary user permissions, and the closed folder gets its search permission back at the end.
TEST(FicherosSinAlcance, CadaLugarDiceLaCausa) {
  fixtures::BaseTemporal b;
  QTemporaryDir dir;
  // Both destinations are made while every folder is still open. Once cerrada loses its search
  // permission, cerrada/destino still exists but cannot be reached, while the top-level destino
  // stays usable for the package cases.
  ASSERT_TRUE(QDir(dir.path()).mkpath("cerrada/destino") && QDir(dir.path()).mkpath("destino"));
  const QString cerrada = dir.filePath("cerrada");
  const QString sinLectura = dir.filePath("sin_lectura.txt");
  const QString paquete = dir.filePath("paquete.zip");
  const QString paqueteSinLectura = dir.filePath("paquete_sin_lectura.zip");
  // Each file gets the same short line so it exists with content before its folder or its own
  // permissions are closed; the cases tell the causes apart by permissions, not by what the files
  // hold.
  for (const QString& ruta : {cerrada + "/reloj.txt", cerrada + "/paquete.zip", cerrada + "/ca.pem", sinLectura, paquete,
                              paqueteSinLectura}) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0001;ESP0100001;2025\n");
  }
  // A Bricon read-out, and an older copy of it at the clock file's path
  // that this account may not read (the new copy keeps its permissions).
  const QString lecturasBricon = dir.filePath("ReadOuts");
  const QString copiaBricon = dir.filePath("B-12052014-001-38012-0012C.rdo");
  ASSERT_TRUE(QDir().mkpath(lecturasBricon));
  for (const QString& ruta : {lecturasBricon + "/lectura1.rdo", copiaBricon}) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("<ReadOutDataSet>\r\n</ReadOutDataSet>\r\n");
  }
  // An old club copy, its tables to go to a folder this account may not
  // write in.
  const QString copiaAntigua = dir.filePath("copia.lzh");
  const QString tablasSinEscritura = dir.filePath("tablas");
  {
    QFile f(copiaAntigua);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // An archive built by archivoLha with one member, Socios.dbf, so unpacking gets as far as
    // writing that member and fails there.
    f.write(antiguas::archivoLha({{"Socios.dbf", "tabla de socios"}}));
  }
  ASSERT_TRUE(QDir().mkpath(tablasSinEscritura));
  // A folder named like a clock file: opening it for reading has to fail with the system's "Is a
  // directory" cause.
  ASSERT_TRUE(QDir(dir.path()).mkpath("carpeta_reloj.txt"));
  // A folder to take a package to.
  ASSERT_TRUE(QDir().mkpath(dir.filePath("memoria")));
  // Read and write without search: the files made inside cerrada are still there, but no path
  // through it can be followed, which gives the "cannot enter one of its folders" text.
  ASSERT_TRUE(QFile::setPermissions(cerrada, QFile::ReadOwner | QFile::WriteOwner));
  // An empty permission set leaves no read bit for anyone, while the file itself stays reachable,
  // so the cause told is the missing read permission.
  ASSERT_TRUE(QFile::setPermissions(sinLectura, {}));
  ASSERT_TRUE(QFile::setPermissions(paqueteSinLectura, {}));
  ASSERT_TRUE(QFile::setPermissions(copiaBricon, {}));
  // Read and search but no write: the folder can be entered, yet creating Socios.dbf in it fails.
  ASSERT_TRUE(QFile::setPermissions(tablasSinEscritura, QFile::ReadOwner | QFile::ExeOwner));
  // Shared tail of every message about a path under cerrada, with the system's own text in
  // brackets after the Spanish cause.
  const QString sinEntrar = ": no hay permiso para entrar en una de sus carpetas (Permission denied).";
  const struct {
    const char* lugar;
    std::function<QString()> dice;
    QString esperado;
  } casos[] = {
      {"importación del fichero del terminal",
       [&] { return importarFicheroTerminal(b.db, b.db, "00001", cerrada + "/reloj.txt").mensaje.texto; },
       "ERROR: No se puede acceder al fichero " + cerrada + "/reloj.txt" + sinEntrar},
      {"lectores de reloj, carpeta cerrada",
       [&] {
         QFile f(cerrada + "/reloj.txt");
         // abrirFicheroLectura gives a text only on failure; an open that succeeds yields
         // "abierto", which no expected text equals, so the case fails showing that word.
         return abrirFicheroLectura(f).value_or("abierto");
       },
       "No se puede acceder al fichero " + cerrada + "/reloj.txt" + sinEntrar},
      {"lectores de reloj, sin permiso de lectura",
       [&] {
         QFile f(sinLectura);
         return abrirFicheroLectura(f).value_or("abierto");
       },
       "No se ha podido leer el fichero " + sinLectura + ": no tiene permiso de lectura (Permission denied)."},
      {"lectores de reloj, una carpeta",
       [&] {
         QFile f(dir.filePath("carpeta_reloj.txt"));
         return abrirFicheroLectura(f).value_or("abierto");
       },
       "No se ha podido leer el fichero " + dir.filePath("carpeta_reloj.txt") +
           ": es una carpeta (Is a directory)."},
      {"copia de la lectura Bricon sin permiso de lectura",
       [&] {
         const ResultadoBricon r = CapturarFicheroBricon(dir.path(), lecturasBricon, copiaBricon,
                                                         QDateTime(QDate(2014, 5, 12), QTime(20, 5)));
         // A capture that reports no message reads as "capturada", which fails the comparison.
         return r.mensaje ? r.mensaje->texto : QString("capturada");
       },
       "No se puede leer la copia de la lectura " + copiaBricon + ": no tiene permiso de lectura (Permission denied)."},
      {"filas de la importación en una carpeta temporal cerrada",
       [&] {
         const QByteArray antes = qgetenv("TMPDIR");
         // TMPDIR points at the closed folder so the rows' scratch file is created where this
         // account cannot enter; the saved value goes back before returning so later cases see it
         // unchanged.
         qputenv("TMPDIR", QFile::encodeName(cerrada));
         QString dicho("guardadas");
         try {
           FilasImportacion filas;
           // One block of rows goes to the scratch file.
           for (size_t i = 0; i < FilasImportacion::kBloque; ++i) filas.push_back(FilaImportacion{});
         } catch (const ErrorBD& e) {
           // Only an ErrorBD is caught and its text compared; a block stored without one leaves
           // "guardadas".
           dicho = e.texto();
         }
         qputenv("TMPDIR", antes);
         return dicho;
       },
       "No se puede crear el fichero temporal de las filas de la importación en la carpeta " + cerrada +
           ": permiso denegado (Permission denied)."},
      {"tablas de la copia antigua en una carpeta sin escritura",
       [&] {
         QString dicho;
         const auto r = exportacion::desempaquetarLzh(copiaAntigua, tablasSinEscritura, exportacion::kMaximoMiembro, &dicho);
         // Only a write error hands back the text put in dicho; any other outcome, success
         // included, becomes "desempaquetada" so the mismatch shows.
         return r == exportacion::Desempaquetado::ErrorEscritura ? dicho : QString("desempaquetada");
       },
       "No se ha podido escribir el fichero " + tablasSinEscritura +
           "/Socios.dbf: permiso denegado (Permission denied)."},
      {"impresión del fichero del reloj, sin permiso de lectura",
       [&] {
         Impresora imp(dir.path());
         imp.fijarSalidaPdf("reloj");
         const auto dicho = ImprimirFicheroEnceste(imp, sinLectura, kFuenteFicheroReloj, 10, true);
         return dicho ? dicho->texto : QString("impreso");
       },
       "No se ha podido leer el fichero del reloj " + sinLectura + ": no tiene permiso de lectura (Permission denied)."},
      {"entrega de un paquete sin permiso de lectura",
       [&] {
         // The expected text joins two sentences: the copy into memoria failing, then the read of
         // the package that caused it.
         const auto dicho = exportacion::copiarPaquete(paqueteSinLectura, "00101", dir.filePath("memoria"));
         return dicho ? dicho->texto : QString("entregado");
       },
       "No se ha podido copiar el fichero de traspaso en " + dir.filePath("memoria") +
           ". No se ha podido leer el fichero " + paqueteSinLectura +
           ": no tiene permiso de lectura (Permission denied)."},
      {"paquete sin permiso de lectura",
       [&] { return exportacion::DescomprimirFichero(paqueteSinLectura, dir.filePath("destino")).error; },
       "No se puede leer el archivo «" + paqueteSinLectura +
           "»: no tiene permiso de lectura (Permission denied). No se pudo recuperar la copia de seguridad."},
      {"paquete al descomprimirlo",
       [&] { return exportacion::DescomprimirFichero(cerrada + "/paquete.zip", dir.filePath("destino")).error; },
       "No se puede acceder al archivo «" + cerrada + "/paquete.zip»" + sinEntrar +
           " No se pudo recuperar la copia de seguridad."},
      {"carpeta en la que se descomprime el paquete",
       [&] { return exportacion::DescomprimirFichero(paquete, cerrada + "/destino").error; },
       "No se puede acceder a la carpeta «" + cerrada + "/destino»" + sinEntrar +
           " No se pudo recuperar la copia de seguridad."},
      {"certificado de la autoridad de la WEB",
       [&] {
         DatosServidor d;
         d.servidor = "127.0.0.1";
         d.puerto = 9;
         d.base = "vindaro";
         d.usuario = "federacion";
         d.cifrado = true;
         d.certificadoCA = cerrada + "/ca.pem";
         try {
           // The CA file sits under cerrada, so opening the connection is expected to throw
           // ErrorBD about that file; "abierta" is returned only if it gets past it.
           QSqlDatabase db = abrirMysql(d);
           cerrarConexion(db);
           return QString("abierta");
         } catch (const ErrorBD& e) {
           // section('\n', 1) drops the first line of the error text and keeps every line after
           // it, which is the part compared.
           return e.texto().section('\n', 1);
         }
       },
       "No se puede acceder al fichero del certificado de la autoridad (CA) " + cerrada +
           "/ca.pem, indicado en \"Conexión con la WEB\" de los Parámetros del Sistema" + sinEntrar},
  };
  {
    // Root passes over permissions: held to them as any user.
    const fixtures::ConPermisosDeUsuario comoUsuario;
    // If dropping to ordinary user permissions did not take, the checks would not meet the
    // permissions set above, so the test stops here.
    ASSERT_TRUE(comoUsuario.hecho());
    // Each case's lugar is printed with a failing comparison, naming which lambda gave the wrong
    // text.
    for (const auto& c : casos) EXPECT_EQ(c.dice(), c.esperado) << c.lugar;
  }
  // Search permission goes back to cerrada after the cases, so dir can remove the folder and the
  // files inside it when it goes out of scope.
  QFile::setPermissions(cerrada, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
