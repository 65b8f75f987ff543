// The files the program opens by a path the user gave or the settings
// hold, behind a folder this account may not enter (the file may well be
// there: never told as missing) or that it may not read: each says the
// file and the system's cause in Spanish (a package it may not read is not
// a damaged one).

#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "clocks/FicheroReloj.h"
#include "clocks/ImportarFichero.h"
#include "clocks/Terminales.h"
#include "export/GestorZip.h"
#include "fixtures/Fixtures.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <functional>

using namespace vindaro;

TEST(FicherosSinAlcance, CadaLugarDiceLaCausa) {
  fixtures::BaseTemporal b;
  QTemporaryDir dir;
  ASSERT_TRUE(QDir(dir.path()).mkpath("cerrada/destino") && QDir(dir.path()).mkpath("destino"));
  const QString cerrada = dir.filePath("cerrada");
  const QString sinLectura = dir.filePath("sin_lectura.txt");
  const QString paquete = dir.filePath("paquete.zip");
  const QString paqueteSinLectura = dir.filePath("paquete_sin_lectura.zip");
  for (const QString& ruta : {cerrada + "/reloj.txt", cerrada + "/paquete.zip", cerrada + "/ca.pem", sinLectura, paquete,
                              paqueteSinLectura}) {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("0001;ESP0100001;2025\n");
  }
  ASSERT_TRUE(QFile::setPermissions(cerrada, QFile::ReadOwner | QFile::WriteOwner));
  ASSERT_TRUE(QFile::setPermissions(sinLectura, {}));
  ASSERT_TRUE(QFile::setPermissions(paqueteSinLectura, {}));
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
         return abrirFicheroLectura(f).value_or("abierto");
       },
       "No se puede acceder al fichero " + cerrada + "/reloj.txt" + sinEntrar},
      {"lectores de reloj, sin permiso de lectura",
       [&] {
         QFile f(sinLectura);
         return abrirFicheroLectura(f).value_or("abierto");
       },
       "No se ha podido leer el fichero " + sinLectura + ": no tiene permiso de lectura (Permission denied)."},
      {"impresión del fichero del reloj, sin permiso de lectura",
       [&] {
         Impresora imp(dir.path());
         imp.fijarSalidaPdf("reloj");
         const auto dicho = ImprimirFicheroEnceste(imp, sinLectura, kFuenteFicheroReloj, 10, true);
         return dicho ? dicho->texto : QString("impreso");
       },
       "No se ha podido leer el fichero del reloj " + sinLectura + ": no tiene permiso de lectura (Permission denied)."},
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
           QSqlDatabase db = abrirMysql(d);
           cerrarConexion(db);
           return QString("abierta");
         } catch (const ErrorBD& e) {
           return e.texto().section('\n', 1);
         }
       },
       "No se puede acceder al fichero del certificado de la autoridad (CA) " + cerrada +
           "/ca.pem, indicado en \"Conexión con la WEB\" de los Parámetros del Sistema" + sinEntrar},
  };
  {
    // Root passes over permissions: held to them as any user.
    const fixtures::ConPermisosDeUsuario comoUsuario;
    ASSERT_TRUE(comoUsuario.hecho());
    for (const auto& c : casos) EXPECT_EQ(c.dice(), c.esperado) << c.lugar;
  }
  QFile::setPermissions(cerrada, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}
