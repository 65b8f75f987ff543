// The received package before any merge: found in temp in any letter case,
// extracted, opened read-only and refused with its message when damaged,
// not one of this program's, the installation's own or misaddressed. The
// packages are the export's own; the bad ones are made from them by hand.

#include "import/PaqueteRecibido.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/datos/Datos.h"
#include "app/reglas/Validaciones.h"
#include "export/BaseExportar.h"
#include "export/Exportar.h"
#include "export/GestorZip.h"
#include "export/TraspasoInicial.h"
#include "fixtures/Fixtures.h"
#include "import/PaquetesRecibidos.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <shapefil.h>
#include <sys/mount.h>
#include <zip.h>

namespace vindaro::importacion {
namespace {

using namespace pruebas;

struct CasoPaquete {
  const char* nombre;
  const char* instalacion;  // the receiving installation's club
  const char* tecleado;     // the club code typed in the window
  const char* archivo;      // the name it is left under in temp
  std::function<void(const QString& archivo)> hacer;
  std::optional<QString> mensaje;  // none: accepted
};

void copia(const QString& de, const QString& a) { ASSERT_TRUE(QFile::copy(de, a)); }

std::vector<CasoPaquete> casos() {
  const auto& p = paquetes();
  return {
      {"DelClubEnLaFederacion", "38000", "101", "00101.ZIP", [&](const QString& a) { copia(p.delClub, a); }, {}},
      {"FederacionConCeroDelante", "038000", "00101", "00101.ZIP", [&](const QString& a) { copia(p.delClub, a); }, {}},
      {"DeLaFederacionEnElClub", "00101", "38000", "00101.ZIP",
       [&](const QString& a) { copia(p.deLaFederacion, a); }, {}},
      {"ExtensionEnMinusculas", "00101", "38000", "00101.zip",
       [&](const QString& a) { copia(p.deLaFederacion, a); }, {}},
      {"Truncado", "00101", "38000", "00101.ZIP",
       [&](const QString& a) {
         const QByteArray d = leer(p.deLaFederacion);
         escribirFichero(a, d.left(d.size() * 2 / 3));
       },
       kArchivoDanado},
      {"UnByteCambiado", "00101", "38000", "00101.ZIP",
       [&](const QString& a) {
         QByteArray d = leer(p.deLaFederacion);
         d[d.size() / 3] = char(d[d.size() / 3] ^ 0x5A);
         escribirFichero(a, d);
       },
       kArchivoDanado},
      {"EntradaQueSubeDeCarpeta", "00101", "38000", "00101.ZIP",
       [&](const QString& a) { zipCon(a, {{"../exportar.mdb", leer(p.deLaFederacion)}}); }, kNombresNoPermitidos},
      {"EntradaAbsoluta", "00101", "38000", "00101.ZIP",
       [&](const QString& a) { zipCon(a, {{"exportar.mdb", "x"}, {"/x", "x"}}); }, kNombresNoPermitidos},
      {"SinBaseDeIntercambio", "00101", "38000", "00101.ZIP",
       [&](const QString& a) { zipCon(a, {{"otro.mdb", "x"}}); }, kSinBaseIntercambio},
      {"TextoComoBase", "00101", "38000", "00101.ZIP",
       [&](const QString& a) { zipCon(a, {{"exportar.mdb", QByteArray("no soy una base de datos\n").repeated(200)}}); },
       kNoEsPaquete},
      {"SocioEsUnaVista", "00101", "38000", "00101.ZIP",
       [&](const QString& a) {
         paqueteCambiado(a, [](const QSqlDatabase& db) {
           ejecutar(db, "DROP TABLE Socio");
           ejecutar(db, "CREATE VIEW socio AS SELECT '00101' AS Club, '0001' AS Codigo");
         });
       },
       kNoEsPaquete},
      {"FaltaUnaColumnaClave", "00101", "38000", "00101.ZIP",
       [&](const QString& a) {
         paqueteCambiado(a, [](const QSqlDatabase& db) {
           ejecutar(db, "CREATE TABLE sin_concurso AS SELECT Fecha, Paloma, \"Año\" FROM PaloSeri");
           ejecutar(db, "DROP TABLE PaloSeri");
           ejecutar(db, "ALTER TABLE sin_concurso RENAME TO PaloSeri");
         });
       },
       kNoEsPaquete},
      // Kept with a write-ahead log, which its readers leave beside it.
      {"ConRegistroPrevio", "00101", "38000", "00101.ZIP",
       [&](const QString& a) {
         paqueteCambiado(a, [](const QSqlDatabase& db) { ejecutar(db, "PRAGMA journal_mode = WAL"); });
       },
       kNoEsPaquete},
      // Each value worked out as it is read, as large as the engine allows.
      {"ColumnaGenerada", "00101", "38000", "00101.ZIP",
       [&](const QString& a) {
         paqueteCambiado(a, [](const QSqlDatabase& db) {
           ejecutar(db, "ALTER TABLE Campeonato ADD COLUMN Relleno BLOB GENERATED ALWAYS AS (zeroblob(500000000)) VIRTUAL");
         });
       },
       kNoEsPaquete},
      {"SinTablaPaquete", "00101", "38000", "00101.ZIP",
       [&](const QString& a) { paqueteCambiado(a, [](const QSqlDatabase& db) { ejecutar(db, "DROP TABLE Paquete"); }); },
       kNoEsPaquete},
      {"SinFilaPaquete", "00101", "38000", "00101.ZIP",
       [&](const QString& a) { paqueteCambiado(a, [](const QSqlDatabase& db) { ejecutar(db, "DELETE FROM Paquete"); }); },
       kNoEsPaquete},
      {"DosFilasPaquete", "00101", "38000", "00101.ZIP",
       [&](const QString& a) {
         paqueteCambiado(a, [](const QSqlDatabase& db) {
           ejecutar(db, "INSERT INTO Paquete (ClubOrigen, ClubDestino) VALUES ('38001', '00101')");
         });
       },
       kNoEsPaquete},
      {"ExportacionPropiaDelClub", "00101", "38000", "00101.ZIP", [&](const QString& a) { copia(p.delClub, a); },
       kExportacionPropia},
      {"ExportacionPropiaDeLaFederacion", "38000", "00101", "00101.ZIP",
       [&](const QString& a) { copia(p.deLaFederacion, a); }, kExportacionPropia},
      {"ParaOtroClub", "00101", "38000", "00101.ZIP", [&](const QString& a) { copia(p.paraOtroClub, a); },
       QString("El archivo de traspaso procede del club 38000 y va destinado al club 00202. "
               "No se han podido traspasar los datos.")},
      {"DeOtroClubQueElTecleado", "38000", "00202", "00202.ZIP", [&](const QString& a) { copia(p.delClub, a); },
       QString("El archivo de traspaso procede del club 00101 y va destinado al club 38000. "
               "No se han podido traspasar los datos.")},
  };
}

class PaqueteRecibido : public ::testing::TestWithParam<CasoPaquete> {};

TEST_P(PaqueteRecibido, SeAceptaOSeRechazaConSuMensajeSinEscribirFueraDeTemp) {
  const CasoPaquete& caso = GetParam();
  QTemporaryDir trabajo;
  const QString temp = QDir(trabajo.path()).filePath("temp");
  ASSERT_TRUE(QDir().mkpath(temp));
  const QString archivo = QDir(temp).filePath(caso.archivo);
  caso.hacer(archivo);
  const QByteArray original = leer(archivo);
  // An older package's database, which must never be read in its place.
  escribirFichero(QDir(temp).filePath("exportar.mdb"), "anterior");

  const Receptor r{caso.instalacion, caso.tecleado};
  std::optional<Mensaje> m;
  const Preparacion prep = prepararFicheroTraspaso(trabajo.path(), r);
  if (prep.mensaje) {
    m = prep.mensaje;
  } else {
    PaqueteAbierto a = abrirPaquete(prep.rutaBase, r);
    m = a.mensaje;
    EXPECT_EQ(a.db.db().isOpen(), !m);
  }
  if (caso.mensaje) {
    ASSERT_TRUE(m);
    EXPECT_EQ(m->texto, *caso.mensaje);
    EXPECT_EQ(m->tipo, TipoMensaje::Critico);
  } else {
    EXPECT_FALSE(m) << m->texto.toStdString();
  }
  // Nothing beside temp; the archive as it came; no older database left.
  EXPECT_EQ(QDir(trabajo.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList{"temp"});
  EXPECT_EQ(leer(archivo), original);
  const QString base = QDir(temp).filePath("exportar.mdb");
  EXPECT_TRUE(!QFile::exists(base) || leer(base) != QByteArray("anterior"));
}

INSTANTIATE_TEST_SUITE_P(Casos, PaqueteRecibido, ::testing::ValuesIn(casos()),
                         [](const auto& i) { return std::string(i.param.nombre); });

TEST(PaqueteRecibido, SinArchivoAvisaYNoDejaLaBaseAnterior) {
  QTemporaryDir trabajo;
  const QString temp = QDir(trabajo.path()).filePath("temp");
  ASSERT_TRUE(QDir().mkpath(temp));
  escribirFichero(QDir(temp).filePath("exportar.mdb"), "anterior");
  escribirFichero(QDir(temp).filePath("00202.ZIP"), "otro club");
  const Preparacion p = prepararFicheroTraspaso(trabajo.path(), {"38000", "00101"});
  ASSERT_TRUE(p.mensaje);
  EXPECT_EQ(p.mensaje->texto, kSinArchivo);
  EXPECT_EQ(p.mensaje->tipo, TipoMensaje::Aviso);
  EXPECT_EQ(QDir(temp).entryList(QDir::Files), QStringList{"00202.ZIP"});
}

// A disk that fills while the package is extracted: the message says that
// and no more (nothing was lost), and no part of the database stays.
TEST(PaqueteRecibido, DiscoLlenoAlExtraerDiceSoloLoQuePaso) {
  QTemporaryDir trabajo;
  const QString temp = QDir(trabajo.path()).filePath("temp");
  ASSERT_TRUE(QDir().mkpath(temp));
  if (!fixtures::montarAparte(temp, 0, "size=512k,mode=0700")) GTEST_SKIP() << "a tmpfs cannot be mounted here";
  // Text that packs about four to one: the archive fits, its 900 KB do not.
  QByteArray datos;
  quint32 semilla = 7;
  while (datos.size() < 900 * 1024) {
    semilla = semilla * 1103515245u + 12345u;
    datos += "Socio 00101 " + QByteArray::number(semilla % 1000000) + " ESP" + QByteArray::number(semilla >> 8) + "\n";
  }
  const QString archivo = QDir(temp).filePath("00101.ZIP");
  {
    int error = 0;
    zip_t* za = zip_open(QFile::encodeName(archivo).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
    ASSERT_NE(za, nullptr);
    zip_source_t* s = zip_source_buffer(za, datos.constData(), zip_uint64_t(datos.size()), 0);
    ASSERT_GE(zip_file_add(za, "exportar.mdb", s, ZIP_FL_ENC_UTF_8), 0);
    ASSERT_EQ(zip_close(za), 0) << "the archive must fit in the small disk";
  }
  const Preparacion p = prepararFicheroTraspaso(trabajo.path(), {"38000", "00101"});
  ASSERT_TRUE(p.mensaje);
  EXPECT_EQ(p.mensaje->texto,
            "No queda espacio en el disco para extraer el archivo de traspaso. No se ha importado ningún dato.");
  EXPECT_EQ(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList{"00101.ZIP"});
  ::umount2(QFile::encodeName(temp).constData(), MNT_DETACH);
}

TEST(PaqueteRecibido, SinCarpetaTemporalLoDice) {
  QTemporaryDir trabajo;
  const Preparacion p = prepararFicheroTraspaso(trabajo.path(), {"00101", "38000"});
  ASSERT_TRUE(p.mensaje);
  EXPECT_EQ(p.mensaje->texto, kSinTemporal);
  EXPECT_EQ(QDir(trabajo.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{});
}

TEST(PaqueteRecibido, LaBaseAbiertaNoSePuedeEscribir) {
  QTemporaryDir trabajo;
  const QString temp = QDir(trabajo.path()).filePath("temp");
  ASSERT_TRUE(QDir().mkpath(temp));
  copia(paquetes().delClub, QDir(temp).filePath("00101.ZIP"));
  const Receptor r{"38000", "00101"};
  const Preparacion prep = prepararFicheroTraspaso(trabajo.path(), r);
  ASSERT_FALSE(prep.mensaje);
  PaqueteAbierto a = abrirPaquete(prep.rutaBase, r);
  ASSERT_FALSE(a.mensaje);
  EXPECT_EQ(a.paquete.ClubOrigen, "00101");
  EXPECT_EQ(a.paquete.ClubDestino, "38000");
  EXPECT_THROW(ejecutar(a.db, "DELETE FROM PaloSeri"), ErrorBD);
}

// The package's own row against the receiver, without files.
struct CasoRemite {
  const char* instalacion;
  const char* tecleado;
  const char* origen;
  const char* destino;
  const char* mensaje;  // null: accepted
};

TEST(PaqueteRecibido, ElRemiteDecideQuienLoRecibe) {
  const QString ajeno = "El archivo de traspaso procede del club %1 y va destinado al club %2. "
                        "No se han podido traspasar los datos.";
  const std::string propio = kExportacionPropia.toStdString();
  const std::vector<CasoRemite> tabla = {
      {"00101", "38000", "38000", "00101", nullptr},
      {"00101", "", "38000", "101", nullptr},
      {"00101", "38000", "00101", "38000", propio.c_str()},
      {"00101", "38000", "38000", "00202", "38000|00202"},
      {"00101", "38000", "00202", "00101", "00202|00101"},
      {"38000", "101", "00101", "38000", nullptr},
      {"038000", "00101", "00101", "38000", nullptr},
      {"38000", "00101", "38000", "00101", propio.c_str()},
      {"38000", "00202", "00101", "38000", "00101|38000"},
      {"38000", "00101", "00101", "00202", "00101|00202"},
      {"38000", "00'01", "00101", "38000", "00101|38000"},
  };
  for (const CasoRemite& c : tabla) {
    exportacion::Paquete p;
    p.ClubOrigen = c.origen;
    p.ClubDestino = c.destino;
    const auto m = comprobarRemite(p, {c.instalacion, c.tecleado});
    const std::string contexto = std::string(c.instalacion) + " " + c.tecleado + " " + c.origen + ">" + c.destino;
    if (!c.mensaje) {
      EXPECT_FALSE(m) << contexto;
      continue;
    }
    ASSERT_TRUE(m) << contexto;
    const QStringList partes = QString::fromUtf8(c.mensaje).split('|');
    EXPECT_EQ(m->texto, partes.size() == 2 ? ajeno.arg(partes[0], partes[1]) : partes[0]) << contexto;
  }
}

// One reading of a club code everywhere: its digits, blanks around them and
// zeros in front aside. Each code below, as an installation's club and as
// a package's sender, reads the same to the shared reading, to "is this the
// federation?", to the installation's permissions and to the package's
// address check; as a Club record's code, to a club installation's
// permission check; as an old table's COD_CLUB text, to the initial
// transfer of old club 12's members.
TEST(CodigoDeClub, CadaLectorLoLeeIgual) {
  struct Caso {
    const char* codigo;
    const char* lectura;  // "": no club code
  };
  const Caso casos[] = {
      {"38000", "38000"}, {" 038000 ", "38000"}, {"0038000", "38000"}, {"\t38000\n", "38000"},
      {"+38000", ""},     {"-38000", ""},        {"38 000", ""},       {"38000.0", ""},
      {"38000A", ""},     {"", ""},              {"   ", ""},          {"\xef\xbc\x93\xef\xbc\x98\xef\xbc\x90\xef\xbc\x90\xef\xbc\x90", ""},
      {"00101", "101"},   {"101", "101"},        {" 0101", "101"},     {"+101", ""},
      {"0", "0"},         {"00000", "0"},        {"38001", "38001"},
      {"12", "12"},       {" 012 ", "12"},       {"+12", ""},          {"12.0", ""},
      {"1.2e1", ""},
  };
  const std::string propia = kExportacionPropia.toStdString();
  const QString colores = "Solo la Federación puede realizar cambios en los Colores.";
  const QString invalida = "El código del club de la instalación no es válido.";
  for (const Caso& c : casos) {
    const QString codigo = QString::fromUtf8(c.codigo);
    const QString lectura = QString::fromUtf8(c.lectura);
    SCOPED_TRACE(std::string("[") + c.codigo + "]");
    const bool federacion = lectura == "38000";
    EXPECT_EQ(codigoClubLeido(codigo), lectura);
    EXPECT_EQ(esClubFederacion(codigo), federacion);
    EXPECT_EQ(mismoClub(codigo, u"00101"), lectura == "101");
    EXPECT_EQ(mismoClub(codigo, codigo), !lectura.isEmpty());  // no code is not even itself

    // The installation's permissions: the federation changes the colours,
    // a club does not, and a code that is no club is refused.
    const Comprobacion permiso = ComprobarPermisoFederacion(TipoFicha::Color, "01", false, codigo);
    EXPECT_EQ(permiso.mensaje, federacion ? QString() : lectura.isEmpty() ? invalida : colores);
    // A Club record at club 00101's installation: the federation's is the
    // federation's to change, a code that is no code is refused.
    const Comprobacion registro = ComprobarPermisoFederacion(TipoFicha::Club, codigo, false, "00101");
    EXPECT_EQ(registro.mensaje, lectura.isEmpty() ? "Debe introducir todos los datos correctamente."
                                : federacion      ? "Solo la Federación puede realizar cambios en el Club."
                                                  : QString());

    // As the installation: club 00101's package to the federation is taken
    // by the federation, is club 00101's own, and is misaddressed to anyone else.
    exportacion::Paquete alaFederacion;
    alaFederacion.ClubOrigen = "00101";
    alaFederacion.ClubDestino = "38000";
    const auto recibido = comprobarRemite(alaFederacion, {codigo, "101"});
    if (federacion) {
      EXPECT_FALSE(recibido);
    } else {
      ASSERT_TRUE(recibido);
      EXPECT_EQ(recibido->texto.toStdString(),
                lectura == "101" ? propia
                                 : "El archivo de traspaso procede del club 00101 y va destinado al club 38000. "
                                   "No se han podido traspasar los datos.");
    }
    // As the sender: club 00101 takes a package from the federation only.
    exportacion::Paquete alClub;
    alClub.ClubOrigen = codigo;
    alClub.ClubDestino = "00101";
    const auto enElClub = comprobarRemite(alClub, {"00101", ""});
    EXPECT_EQ(enElClub.has_value(), !federacion);
  }

  // The initial transfer of club 38012 (old club 12): an old member whose
  // COD_CLUB, a character field, holds each code, member number its case's;
  // only those that read "12" come over.
  fixtures::BaseTemporal base;
  ejecutar(base.db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('38012', 'C.C. DOCE', 'CENTRO')");
  QTemporaryDir viejas;
  DBFHandle h = DBFCreate(QDir(viejas.path()).filePath("Socios.dbf").toLocal8Bit().constData());
  ASSERT_NE(h, nullptr);
  DBFAddField(h, "COD_SOCIO", FTString, 6, 0);
  DBFAddField(h, "COD_CLUB", FTString, 20, 0);
  QStringList esperados;
  for (int i = 0; i < int(std::size(casos)); ++i) {
    DBFWriteStringAttribute(h, i, 0, QByteArray::number(i + 1).constData());
    DBFWriteStringAttribute(h, i, 1, casos[i].codigo);
    if (QLatin1String(casos[i].lectura) == QLatin1String("12"))
      esperados << QString::number(i + 1).rightJustified(4, u'0');
  }
  DBFClose(h);
  exportacion::PeticionTraspaso pide;
  pide.carpeta = viejas.path();
  pide.club = "38012";
  pide.socios = true;
  pide.concursos = false;
  const exportacion::ResultadoTraspaso r = exportacion::traspasarDatosIniciales(base.db, pide);
  ASSERT_FALSE(r.detenido) << (r.mensajes.empty() ? QString() : r.mensajes.back().texto).toStdString();
  QStringList traspasados;
  for (const Fila& f : filas(base.db, "SELECT Codigo FROM Socio WHERE Club = '38012' ORDER BY Codigo"))
    traspasados << f.value("Codigo").toString();
  EXPECT_EQ(traspasados, esperados) << "traspaso inicial";
}

// A package whose database is over the limit is refused as too large,
// with its size and the limit; a database of the limit's size is
// extracted. Over a megabyte, a database packed more than a hundred to
// one is refused the same way, with its packed size.
TEST(PaqueteRecibido, BaseDemasiadoGrandeSeRechazaConSuTamanoYElLimite) {
  struct Caso {
    const char* nombre;
    QByteArray datos;
    qint64 limite;
    QString mensaje;  // empty: extracted; "%1": the packed size
  };
  constexpr qint64 limite = 64 * 1024;
  const Caso casos[] = {
      {"en el límite dado", QByteArray(limite, 'x'), limite, {}},
      {"un byte más", QByteArray(limite + 1, 'x'), limite,
       "El archivo de traspaso es demasiado grande: su base de datos ocupa 65.537 bytes, más de los 65.536 bytes que "
       "puede ocupar. No se han podido traspasar los datos."},
      {"un byte más que el suelo de la razón, mil veces comprimida", QByteArray((1 << 20) + 1, '\0'),
       exportacion::kLimiteMiembro,
       "El archivo de traspaso es demasiado grande: su base de datos ocupa 1.048.577 bytes, más de los 1.048.576 "
       "bytes que puede ocupar con %1 bytes comprimida. No se han podido traspasar los datos."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    QTemporaryDir trabajo;
    const QString temp = QDir(trabajo.path()).filePath("temp");
    ASSERT_TRUE(QDir().mkpath(temp));
    const QString archivo = QDir(temp).filePath("00101.ZIP");
    zipCon(archivo, {{"exportar.mdb", c.datos}});
    const Preparacion p = prepararFicheroTraspaso(trabajo.path(), {"38000", "00101"}, c.limite);
    if (c.mensaje.isEmpty()) {
      EXPECT_FALSE(p.mensaje);
      EXPECT_EQ(QFile(p.rutaBase).size(), c.datos.size());
      continue;
    }
    zip_stat_t st;
    zip_t* za = zip_open(QFile::encodeName(archivo).constData(), ZIP_RDONLY, nullptr);
    ASSERT_NE(za, nullptr);
    ASSERT_EQ(zip_stat_index(za, 0, 0, &st), 0);
    zip_discard(za);
    const QString comprimido = formatear(double(st.comp_size), "#,0");
    ASSERT_TRUE(p.mensaje);
    EXPECT_EQ(p.mensaje->texto, c.mensaje.contains("%1") ? c.mensaje.arg(comprimido) : c.mensaje);
    EXPECT_EQ(p.mensaje->tipo, TipoMensaje::Critico);
    EXPECT_EQ(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList{"00101.ZIP"});
  }
}

// A process that may not write a file as large as the package's database
// (`ulimit -f`): the message says that and no more, and no part of the
// database stays.
TEST(PaqueteRecibido, LimiteDeFicheroAlExtraerDiceSoloLoQuePaso) {
  QTemporaryDir trabajo;
  const QString temp = QDir(trabajo.path()).filePath("temp");
  ASSERT_TRUE(QDir().mkpath(temp));
  zipCon(QDir(temp).filePath("00101.ZIP"), {{"exportar.mdb", QByteArray(200 * 1024, 'x')}});
  Preparacion p;
  {
    fixtures::LimiteFicheros limitado(100 * 1024);
    p = prepararFicheroTraspaso(trabajo.path(), {"38000", "00101"});
  }
  ASSERT_TRUE(p.mensaje);
  EXPECT_EQ(p.mensaje->texto,
            "No se pudo escribir la base de datos del archivo de traspaso: supera el tamaño máximo de fichero que el "
            "sistema permite a esta cuenta. No se ha importado ningún dato.");
  EXPECT_EQ(p.mensaje->tipo, TipoMensaje::Critico);
  EXPECT_EQ(QDir(temp).entryList(QDir::Files | QDir::Hidden), QStringList{"00101.ZIP"});
}

}  // namespace
}  // namespace vindaro::importacion

namespace vindaro::importacion {
namespace {
using namespace pruebas;

TEST(PaqueteRecibido, UnDiarioQueQuedoEnTempNoEstropeaElPaqueteNuevo) {
  // An interrupted export leaves its working copy's rollback journal in
  // temp under the name the extracted database takes; opened beside the
  // received package, it would be rolled back into it.
  QTemporaryDir trabajo;
  const QString temp = QDir(trabajo.path()).filePath("temp");
  ASSERT_TRUE(QDir().mkpath(temp));
  const QString base = QDir(temp).filePath("exportar.mdb");
  const QString diario = base + "-journal";
  {
    Conexion db(abrirSqlite(base));
    ejecutar(db, "PRAGMA journal_mode = DELETE");
    ejecutar(db, "PRAGMA cache_size = 2");  // the transaction spills into the file: a live journal
    ejecutar(db, "CREATE TABLE t (x)");
    ejecutar(db, "INSERT INTO t VALUES (zeroblob(20000))");
    Transaccion t(db);
    ejecutar(db, "UPDATE t SET x = zeroblob(30000)");
    ASSERT_TRUE(QFile::exists(diario));
    ASSERT_TRUE(QFile::copy(diario, diario + ".copia"));
  }
  ASSERT_TRUE(QFile::rename(diario + ".copia", diario));
  ASSERT_TRUE(QFile::copy(paquetes().delClub, QDir(temp).filePath("00101.ZIP")));

  const Receptor federacion{"38000", "00101"};
  const Preparacion p = prepararFicheroTraspaso(trabajo.path(), federacion);
  ASSERT_FALSE(p.mensaje) << p.mensaje->texto.toStdString();
  const QByteArray extraida = leer(p.rutaBase);
  {
    const PaqueteAbierto abierto = abrirPaquete(p.rutaBase, federacion);
    EXPECT_FALSE(abierto.mensaje) << (abierto.mensaje ? abierto.mensaje->texto.toStdString() : std::string());
  }
  EXPECT_EQ(leer(p.rutaBase), extraida);
  EXPECT_FALSE(QFile::exists(diario));
}

}  // namespace
}  // namespace vindaro::importacion
