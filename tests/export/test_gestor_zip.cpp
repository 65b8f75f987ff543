// The zip manager: packing the exchange database into the package, and
// extracting it from archives built here with libzip, sound and hostile.

#include "export/GestorZip.h"
#include "fixtures/Fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <cerrno>
#include <functional>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <zip.h>

using namespace vindaro::exportacion;

namespace {

const QString kTextoEmpaquetar = "No se pudo realizar la copia de seguridad";
const QString kTextoLleno = "El dispositivo de destino está lleno";
const QString kTextoExtraer = "No se pudo recuperar la copia de seguridad.";

void escribir(const QString& ruta, const QByteArray& datos) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
  ASSERT_EQ(f.write(datos), datos.size());
}

QByteArray leer(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Bytes that deflate barely shrinks: a full disk must fill.
QByteArray azar(int n, quint32 semilla = 12345) {
  QByteArray b(n, '\0');
  for (int i = 0; i < n; ++i) {
    semilla = semilla * 1103515245u + 12345u;
    b[i] = char(semilla >> 24);
  }
  return b;
}

// A small stand-in for the exchange database: repeated text and a few bytes
// of every value, so a text-mode or truncating copy would show.
QByteArray baseDePrueba() {
  QByteArray b = "SQLite format 3";
  b.append('\0');
  for (int i = 0; i < 256; ++i) b.append(char(i));
  for (int i = 0; i < 2000; ++i) b.append("Socio 00101 0001 ESP0000001 2025\r\n");
  return b;
}

// Every file under a folder with its contents, to show that a refused
// extraction wrote nothing anywhere near it.
QMap<QString, QByteArray> contenido(const QString& carpeta) {
  QMap<QString, QByteArray> r;
  QDirIterator it(carpeta, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) {
    const QString ruta = it.next();
    r.insert(QDir(carpeta).relativeFilePath(ruta), QFileInfo(ruta).isFile() ? leer(ruta) : QByteArray("<dir>"));
  }
  return r;
}

QStringList ficheros(const QString& carpeta) {
  return QDir(carpeta).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// One entry of an archive built for a test.
struct Entrada {
  QByteArray nombre;
  QByteArray datos;
  bool guardada = false;  // stored instead of deflated
  bool enlace = false;    // a symbolic link to `datos`
  bool cifrada = false;
};

void construir(const QString& ruta, const std::vector<Entrada>& entradas) {
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  for (const Entrada& e : entradas) {
    zip_source_t* s = zip_source_buffer(za, e.datos.constData(), zip_uint64_t(e.datos.size()), 0);
    ASSERT_NE(s, nullptr);
    const zip_int64_t i = zip_file_add(za, e.nombre.constData(), s, ZIP_FL_ENC_RAW);
    ASSERT_GE(i, 0) << zip_strerror(za);
    ASSERT_EQ(zip_set_file_compression(za, zip_uint64_t(i), e.guardada ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0), 0);
    if (e.enlace) {
      ASSERT_EQ(zip_file_set_external_attributes(za, zip_uint64_t(i), 0, ZIP_OPSYS_UNIX, zip_uint32_t(0120777) << 16), 0);
    }
    if (e.cifrada) {
      const zip_uint16_t metodo = zip_encryption_method_supported(ZIP_EM_AES_256, 1) ? ZIP_EM_AES_256 : ZIP_EM_TRAD_PKWARE;
      ASSERT_EQ(zip_file_set_encryption(za, zip_uint64_t(i), metodo, "clave"), 0) << zip_strerror(za);
    }
  }
  ASSERT_EQ(zip_close(za), 0) << zip_strerror(za);
}

quint16 leer16(const QByteArray& b, qsizetype en) { return quint16(quint8(b[en]) | quint8(b[en + 1]) << 8); }
void poner32(QByteArray& b, qsizetype en, quint32 v) {
  for (int k = 0; k < 4; ++k) b[en + k] = char(v >> (8 * k));
}

// Where the first entry's data begins: after its local header, name and extra field.
qsizetype inicioDatos(const QByteArray& b) { return 30 + leer16(b, 26) + leer16(b, 28); }

// What a test reads back from an archive with libzip.
struct Leido {
  QStringList nombres;
  QList<zip_uint16_t> metodos;
  QList<zip_uint16_t> cifrados;
  QByteArray primero;
};

Leido leerArchivo(const QString& ruta) {
  Leido r;
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(ruta).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
  if (!za) return r;
  for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
    zip_stat_t st;
    zip_stat_index(za, zip_uint64_t(i), 0, &st);
    r.nombres << QString::fromUtf8(st.name);
    r.metodos << st.comp_method;
    r.cifrados << st.encryption_method;
    if (i == 0) {
      zip_file_t* f = zip_fopen_index(za, 0, 0);
      QByteArray datos(qsizetype(st.size), '\0');
      if (f && zip_fread(f, datos.data(), st.size) == zip_int64_t(st.size)) r.primero = datos;
      if (f) zip_fclose(f);
    }
  }
  zip_discard(za);
  return r;
}

// A folder for a test: the source file, the archive's folder and the
// extraction's destination, side by side.
struct Carpetas {
  QTemporaryDir raiz;
  QString temp = raiz.filePath("temp");
  QString destino = raiz.filePath("destino");
  Carpetas() {
    QDir(raiz.path()).mkpath("temp");
    QDir(raiz.path()).mkpath("destino");
  }
};

// --- Packing

TEST(Empaquetar, UnSoloMiembroExportarMdbDesinfladoSinCifrarYPrivado) {
  Carpetas c;
  const QString fichero = QDir(c.temp).filePath("exportar.mdb");
  escribir(fichero, baseDePrueba());
  const QString archivo = QDir(c.temp).filePath("00101.ZIP");

  const ResultadoZip r = ComprimirFichero(fichero, archivo);

  ASSERT_TRUE(r.hecho) << r.error.toStdString();
  EXPECT_TRUE(r.error.isEmpty());
  const Leido l = leerArchivo(archivo);
  EXPECT_EQ(l.nombres, QStringList{"exportar.mdb"});
  EXPECT_EQ(l.metodos, QList<zip_uint16_t>{ZIP_CM_DEFLATE});
  EXPECT_EQ(l.cifrados, QList<zip_uint16_t>{ZIP_EM_NONE});
  EXPECT_EQ(l.primero, baseDePrueba());
  // Level 9 is the highest: the deflate flags of the header say "maximum" (bits 1-2 = 01).
  const QByteArray bytes = leer(archivo);
  EXPECT_EQ((leer16(bytes, 6) >> 1) & 3, 1);
  struct stat st {};
  ASSERT_EQ(::stat(QFile::encodeName(archivo).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0600u);
  // No temporary file is left beside it.
  EXPECT_EQ(ficheros(c.temp), (QStringList{"00101.ZIP", "exportar.mdb"}));
}

// The package's name in its folder goes to the disk after the rename; a
// folder that does not take it is no package made, said with the folder
// and the cause (the package, whole, is left under its name).
TEST(Empaquetar, NombreEnElDiscoTrasElRenombrado) {
  Carpetas c;
  const QString fichero = QDir(c.temp).filePath("exportar.mdb");
  escribir(fichero, baseDePrueba());
  const QString archivo = QDir(c.temp).filePath("00101.ZIP");
  QStringList vistas;  // each folder synced, and whether the package had its name then
  const auto anotar = [&](const QString& carpeta) {
    vistas << carpeta + (QFileInfo::exists(archivo) ? " con el paquete" : " sin él");
  };
  {
    vindaro::fixtures::SincronizacionFijada anotada(vindaro::Sincronizado::Carpeta, [&](const QString& carpeta, const std::function<int()>& sincronizar) {
      anotar(carpeta);
      return sincronizar();
    });
    ASSERT_TRUE(ComprimirFichero(fichero, archivo).hecho);
  }
  EXPECT_EQ(vistas, QStringList{c.temp + " con el paquete"});

  vistas.clear();
  ResultadoZip r;
  {
    vindaro::fixtures::SincronizacionFijada fallida(vindaro::Sincronizado::Carpeta, [&](const QString& carpeta, const std::function<int()>&) {
      anotar(carpeta);
      return EIO;
    });
    r = ComprimirFichero(fichero, archivo);
  }
  EXPECT_EQ(vistas, QStringList{c.temp + " con el paquete"});
  EXPECT_FALSE(r.hecho);
  EXPECT_EQ(r.error, "El fichero de traspaso " + archivo +
                         " se ha escrito, pero no se ha podido guardar en el disco la carpeta " + c.temp +
                         ": error de E/S (Input/output error). Un corte de luz aún podría perderlo. " + kTextoEmpaquetar);
  EXPECT_EQ(ficheros(c.temp), (QStringList{"00101.ZIP", "exportar.mdb"}));
}

TEST(Empaquetar, UnSegundoPaqueteSustituyeAlAnteriorYBorraSuNombreEnOtraCaja) {
  Carpetas c;
  const QString archivo = QDir(c.temp).filePath("00101.ZIP");
  const QString primera = QDir(c.raiz.path()).filePath("exportar.mdb");
  escribir(primera, "primera copia de trabajo");
  ASSERT_TRUE(ComprimirFichero(primera, archivo).hecho);
  // Older packages under the same name in other letter cases, and neighbours
  // whose names only contain it.
  escribir(QDir(c.temp).filePath("00101.zip"), "paquete antiguo");
  escribir(QDir(c.temp).filePath("00101.Zip"), "paquete antiguo");
  escribir(QDir(c.temp).filePath("00101.zip.bak"), "vecino");
  escribir(QDir(c.temp).filePath("100101.zip"), "vecino");
  const QString segunda = QDir(c.temp).filePath("exportar.mdb");
  escribir(segunda, "segunda");

  const ResultadoZip r = ComprimirFichero(segunda, archivo);

  ASSERT_TRUE(r.hecho) << r.error.toStdString();
  const Leido l = leerArchivo(archivo);
  EXPECT_EQ(l.nombres, QStringList{"exportar.mdb"});
  EXPECT_EQ(l.primero, QByteArray("segunda"));
  EXPECT_EQ(ficheros(c.temp), (QStringList{"00101.ZIP", "00101.zip.bak", "100101.zip", "exportar.mdb"}));
}

TEST(Empaquetar, FallaSinArchivoCuandoFaltaElFicheroOLaCarpeta) {
  struct Caso {
    const char* nombre;
    QString fichero;  // relative to the test's folder
    QString archivo;
  };
  const Caso casos[] = {
      {"sin fichero", "temp/exportar.mdb", "temp/00101.ZIP"},
      {"sin carpeta", "origen/exportar.mdb", "no-existe/00101.ZIP"},
      {"carpeta que es un fichero", "origen/exportar.mdb", "origen/exportar.mdb/00101.ZIP"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    Carpetas c;
    QDir(c.raiz.path()).mkpath("origen");
    escribir(c.raiz.filePath("origen/exportar.mdb"), baseDePrueba());
    const auto antes = contenido(c.raiz.path());

    const ResultadoZip r = ComprimirFichero(c.raiz.filePath(k.fichero), c.raiz.filePath(k.archivo));

    EXPECT_FALSE(r.hecho);
    EXPECT_TRUE(r.error.endsWith(kTextoEmpaquetar)) << r.error.toStdString();
    EXPECT_NE(r.error, kTextoEmpaquetar) << "the cause goes in front of the text";
    EXPECT_EQ(contenido(c.raiz.path()), antes);
  }
}

// A folder on a file system of its own (the test runs as root, as CI does;
// elsewhere it is skipped).
using vindaro::fixtures::montarAparte;

TEST(Empaquetar, DiscoLlenoYCarpetaDeSoloLecturaNoDejanArchivo) {
  struct Caso {
    const char* nombre;
    unsigned long opciones;
    const char* datos;
    QString texto;
  };
  const Caso casos[] = {
      {"disco lleno", 0, "size=64k,mode=0700", kTextoLleno},
      {"solo lectura", MS_RDONLY, "mode=0700", kTextoEmpaquetar},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    Carpetas c;
    const QString fichero = c.raiz.filePath("exportar.mdb");
    // Twice the free room, and not compressible.
    escribir(fichero, azar(128 * 1024));
    const QString lleno = c.raiz.filePath("lleno");
    QDir(c.raiz.path()).mkpath("lleno");
    if (!montarAparte(lleno, k.opciones & ~MS_RDONLY, k.datos)) GTEST_SKIP() << "a tmpfs cannot be mounted here";
    // An older package that the failed packing must not leave behind.
    escribir(QDir(lleno).filePath("00101.zip"), "paquete antiguo");
    if (k.opciones & MS_RDONLY) {
      ASSERT_EQ(::mount(nullptr, QFile::encodeName(lleno).constData(), nullptr, MS_REMOUNT | MS_RDONLY, nullptr), 0);
    }

    const ResultadoZip r = ComprimirFichero(fichero, QDir(lleno).filePath("00101.ZIP"));

    EXPECT_FALSE(r.hecho);
    EXPECT_TRUE(r.error.endsWith(k.texto)) << r.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(QDir(lleno).filePath("00101.ZIP")));
    if (k.opciones & MS_RDONLY)
      EXPECT_EQ(ficheros(lleno), QStringList{"00101.zip"}) << "a read-only folder cannot lose its files";
    else
      EXPECT_EQ(ficheros(lleno), QStringList()) << "neither the old package nor a temporary file remains";
    ::umount2(QFile::encodeName(lleno).constData(), MNT_DETACH);
  }
}

// A package that the system's file size limit (`ulimit -f`) cuts: said so
// in the extraction's words, and no archive left; one of the limit's size
// is written whole.
TEST(Empaquetar, LimiteDeFicheroDelSistemaLoDiceYNoDejaArchivo) {
  Carpetas c;
  const QString fichero = c.raiz.filePath("exportar.mdb");
  escribir(fichero, azar(64 * 1024));
  const QString archivo = c.raiz.filePath("00101.ZIP");
  ASSERT_TRUE(ComprimirFichero(fichero, archivo).hecho);
  const qint64 tamano = QFileInfo(archivo).size();
  for (const qint64 limite : {tamano, tamano - 1}) {
    SCOPED_TRACE(limite);
    ASSERT_TRUE(QFile::remove(archivo));
    ResultadoZip r;
    {
      vindaro::fixtures::LimiteFicheros limitado{rlim_t(limite)};
      r = ComprimirFichero(fichero, archivo);
    }
    if (limite == tamano) {
      ASSERT_TRUE(r.hecho) << r.error.toStdString();
      EXPECT_EQ(QFileInfo(archivo).size(), tamano);
      continue;
    }
    EXPECT_FALSE(r.hecho);
    EXPECT_TRUE(r.limiteFichero);
    EXPECT_FALSE(r.discoLleno);
    EXPECT_EQ(r.error, "No se pudo escribir el archivo de traspaso «" + archivo +
                           "»: supera el tamaño máximo de fichero que el sistema permite a esta cuenta. " +
                           kTextoEmpaquetar);
    EXPECT_EQ(ficheros(c.raiz.path()), QStringList{"exportar.mdb"});
  }
}

// --- Extracting

TEST(Extraer, SoloExportarMdbDeUnPaqueteSano) {
  struct Caso {
    const char* nombre;
    std::function<void(const QString& archivo)> construir;
    QByteArray esperado;
    qint64 limite;
  };
  const QByteArray base = baseDePrueba();
  const Caso casos[] = {
      {"paquete empaquetado aquí",
       [&](const QString& a) {
         const QString f = QFileInfo(a).dir().filePath("exportar.mdb");
         escribir(f, base);
         ASSERT_TRUE(ComprimirFichero(f, a).hecho);
         QFile::remove(f);
       },
       base, kLimiteMiembro},
      {"nombre en mayúsculas entre otras entradas",
       [&](const QString& a) {
         construir(a, {{"leeme.txt", "otra cosa"}, {"datos/exportar.mdb", "no es este"}, {"EXPORTAR.MDB", base}});
       },
       base, kLimiteMiembro},
      {"miembro justo en el límite", [&](const QString& a) { construir(a, {{"exportar.mdb", QByteArray(1000, 'x')}}); },
       QByteArray(1000, 'x'), 1000},
      // A megabyte packs a thousand times: below it the ratio is not asked.
      {"un megabyte de ceros, justo en el suelo de la razón",
       [&](const QString& a) { construir(a, {{"exportar.mdb", QByteArray(1 << 20, '\0')}}); }, QByteArray(1 << 20, '\0'),
       kLimiteMiembro},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    Carpetas c;
    const QString archivo = QDir(c.temp).filePath("00101.ZIP");
    k.construir(archivo);

    const ResultadoZip r = DescomprimirFichero(archivo, c.destino, k.limite);

    ASSERT_TRUE(r.hecho) << r.error.toStdString();
    EXPECT_EQ(ficheros(c.destino), QStringList{"exportar.mdb"});
    EXPECT_EQ(leer(QDir(c.destino).filePath("exportar.mdb")), k.esperado);
    EXPECT_EQ(QDir(c.destino).entryList(QDir::Dirs | QDir::NoDotAndDotDot), QStringList()) << "no other entry is extracted";
  }
}

TEST(Extraer, RechazaElArchivoEnteroSinEscribirNada) {
  struct Caso {
    const char* nombre;
    std::function<void(const QString& archivo)> construir;
    const char* motivo;  // part of the reason given
    qint64 limite = kLimiteMiembro;
    // Refused for its size: the size and the most it may take, as the result gives them.
    qint64 tamano = -1, maximo = -1;
  };
  const QByteArray base = baseDePrueba();
  const Entrada sana{"exportar.mdb", base};
  // An archive built by the test and then altered as bytes.
  auto alterado = [&](std::vector<Entrada> entradas, std::function<void(QByteArray&)> cambio) {
    return [=](const QString& a) {
      construir(a, entradas);
      QByteArray b = leer(a);
      cambio(b);
      escribir(a, b);
    };
  };
  const Caso casos[] = {
      {"subida a la carpeta padre", [&](const QString& a) { construir(a, {sana, {"../exportar.mdb", "fuera"}}); },
       "sale de su carpeta"},
      {"ruta absoluta", [&](const QString& a) { construir(a, {{"/exportar.mdb", "fuera"}}); }, "ruta absoluta"},
      {"subida escondida en una carpeta", [&](const QString& a) { construir(a, {sana, {"datos/../../x", "fuera"}}); },
       "sale de su carpeta"},
      {"unidad de disco", [&](const QString& a) { construir(a, {sana, {"C:\\x", "fuera"}}); }, "ruta absoluta"},
      {"barra invertida inicial", [&](const QString& a) { construir(a, {sana, {"\\x", "fuera"}}); }, "ruta absoluta"},
      {"enlace simbólico", [&](const QString& a) { construir(a, {{"exportar.mdb", "/etc/passwd", true, true}}); },
       "enlace simbólico"},
      {"entrada cifrada", [&](const QString& a) { construir(a, {{"exportar.mdb", base, false, false, true}}); },
       "cifrada"},
      {"archivo cortado", alterado({sana}, [](QByteArray& b) { b.truncate(b.size() / 2); }), "dañado"},
      {"un byte cambiado en los datos",
       alterado({{"exportar.mdb", base, true}}, [](QByteArray& b) { b[inicioDatos(b) + 100] ^= 0x01; }),
       "suma de control"},
      {"sin exportar.mdb", [&](const QString& a) { construir(a, {{"exportar.mdb.bak", base}, {"datos/exportar.mdb", base}}); },
       "no contiene exportar.mdb"},
      {"miembro un byte por encima del límite", [&](const QString& a) { construir(a, {{"exportar.mdb", QByteArray(1001, 'x')}}); },
       "supera", 1000, 1001, 1000},
      // The header declares 10 bytes; the data inflates to far more: the
      // header lies, whatever the limit.
      {"tamaño declarado falso",
       alterado({{"exportar.mdb", QByteArray(100000, 'x')}},
                [](QByteArray& b) {
                  poner32(b, 22, 10);
                  const qsizetype central = b.indexOf(QByteArray("PK\x01\x02", 4));
                  poner32(b, central + 24, 10);
                }),
       "dañado", 1000},
      // Above a megabyte a member may be at most a hundred times its packed
      // size, whatever the limit: a small archive cannot fill the disk.
      {"un byte por encima del suelo, mil veces comprimido",
       [&](const QString& a) { construir(a, {{"exportar.mdb", QByteArray((1 << 20) + 1, '\0')}}); }, "supera",
       kLimiteMiembro, (1 << 20) + 1, 1 << 20},
      {"razón escondida tras un tamaño declarado falso",
       alterado({{"exportar.mdb", QByteArray(4 << 20, '\0')}},
                [](QByteArray& b) {
                  poner32(b, 22, 10);
                  const qsizetype central = b.indexOf(QByteArray("PK\x01\x02", 4));
                  poner32(b, central + 24, 10);
                }),
       "dañado"},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    Carpetas c;
    const QString archivo = QDir(c.temp).filePath("00101.ZIP");
    k.construir(archivo);
    if (HasFatalFailure()) return;
    const auto antes = contenido(c.raiz.path());

    const ResultadoZip r = DescomprimirFichero(archivo, c.destino, k.limite);

    EXPECT_FALSE(r.hecho);
    EXPECT_TRUE(r.error.endsWith(kTextoExtraer)) << r.error.toStdString();
    EXPECT_TRUE(r.error.contains(QString::fromUtf8(k.motivo))) << r.error.toStdString();
    EXPECT_NE(r.error, kTextoExtraer) << "the reason goes in front of the text";
    EXPECT_EQ(r.tamanoMiembro, k.tamano);
    EXPECT_EQ(r.maximoMiembro, k.maximo);
    EXPECT_FALSE(r.discoLleno || r.limiteFichero);
    EXPECT_EQ(ficheros(c.destino), QStringList());
    EXPECT_EQ(contenido(c.raiz.path()), antes);
  }
}

// What is at the archive's path, told by what it is, in Spanish: a file
// that is no zip, a zip cut short (damaged, not "no zip" nor missing), a
// folder in its place, nothing there.
TEST(Extraer, LoQueHayEnLugarDelArchivoSeDiceComoEs) {
  struct Caso {
    const char* nombre;
    std::function<void(const QString& archivo)> poner;
    const char* motivo;  // %1: the archive's path
  };
  const Caso casos[] = {
      {"texto", [](const QString& a) { escribir(a, QByteArray("esto no es un paquete\n").repeated(50)); },
       "El archivo «%1» no es un fichero zip."},
      {"zip sin su final",
       [](const QString& a) {
         construir(a, {{"exportar.mdb", baseDePrueba()}});
         escribir(a, leer(a).left(200));
       },
       "El archivo «%1» está dañado: le falta el índice del final; puede estar cortado."},
      {"carpeta", [](const QString& a) { ASSERT_TRUE(QDir().mkpath(a)); },
       "En el lugar del archivo «%1» hay una carpeta."},
      {"nada", [](const QString&) {}, "No existe el archivo «%1»."},
  };
  for (const Caso& k : casos) {
    SCOPED_TRACE(k.nombre);
    Carpetas c;
    const QString archivo = QDir(c.temp).filePath("00101.ZIP");
    k.poner(archivo);
    if (HasFatalFailure()) return;
    const ResultadoZip r = DescomprimirFichero(archivo, c.destino);
    EXPECT_FALSE(r.hecho);
    EXPECT_EQ(r.error, QString::fromUtf8(k.motivo).arg(archivo) + u' ' + kTextoExtraer);
    EXPECT_EQ(ficheros(c.destino), QStringList());
  }
}

// A full disk while the member is written: refused, said so, and neither
// the member nor its temporary file is left.
TEST(Extraer, DiscoLlenoLoDiceYNoDejaNada) {
  Carpetas c;
  const QString archivo = QDir(c.temp).filePath("00101.ZIP");
  // Twice the free room, and not compressible.
  construir(archivo, {{"exportar.mdb", azar(128 * 1024)}});
  if (!montarAparte(c.destino, 0, "size=64k,mode=0700")) GTEST_SKIP() << "a tmpfs cannot be mounted here";
  const ResultadoZip r = DescomprimirFichero(archivo, c.destino);
  EXPECT_FALSE(r.hecho);
  EXPECT_TRUE(r.discoLleno) << r.error.toStdString();
  EXPECT_TRUE(r.error.endsWith(kTextoExtraer)) << r.error.toStdString();
  EXPECT_EQ(ficheros(c.destino), QStringList());
  ::umount2(QFile::encodeName(c.destino).constData(), MNT_DETACH);
}

// A member larger than the process may write a file (`ulimit -f`): said
// so, not a full disk, and nothing left; one of the limit's size is
// written whole.
TEST(Extraer, LimiteDeFicheroDelSistemaLoDiceYNoDejaNada) {
  constexpr rlim_t limite = 64 * 1024;
  for (const qint64 tamano : {qint64(limite), qint64(limite) + 1}) {
    SCOPED_TRACE(tamano);
    Carpetas c;
    const QString archivo = QDir(c.temp).filePath("00101.ZIP");
    construir(archivo, {{"exportar.mdb", azar(int(tamano))}});
    ResultadoZip r;
    {
      vindaro::fixtures::LimiteFicheros limitado(limite);
      r = DescomprimirFichero(archivo, c.destino);
    }
    if (tamano == qint64(limite)) {
      ASSERT_TRUE(r.hecho) << r.error.toStdString();
      EXPECT_EQ(QFileInfo(QDir(c.destino).filePath("exportar.mdb")).size(), tamano);
      continue;
    }
    EXPECT_FALSE(r.hecho);
    EXPECT_TRUE(r.limiteFichero) << r.error.toStdString();
    EXPECT_FALSE(r.discoLleno);
    EXPECT_TRUE(r.error.endsWith(kTextoExtraer)) << r.error.toStdString();
    EXPECT_EQ(ficheros(c.destino), QStringList());
  }
}

// What an interrupted packing or extraction leaves, and only that, goes.
TEST(Restos, SeBorranLosTemporalesDelGestorYNadaMas) {
  Carpetas c;
  const QStringList restos = {".00101.ZIP.a1B2c3", ".00101.zip.Xy9z0Q.k2L3m4", ".exportar.mdb.Qw3rT5",
                              ".EXPORTAR.MDB.zzzzzz"};
  const QStringList ajenos = {"00101.ZIP", "exportar.mdb", ".00101.ZIP.abc", ".notas.txt.a1B2c3", "00101.ZIP.a1B2c3",
                              ".exportar.mdb.a1B2c3.bak", ".exportar.mdb.a1-2c3"};
  for (const QString& f : restos + ajenos) escribir(QDir(c.temp).filePath(f), "x");
  borrarRestos(c.temp);
  QStringList esperado = ajenos, quedan = ficheros(c.temp);
  esperado.sort();
  quedan.sort();
  EXPECT_EQ(quedan, esperado);
}

}  // namespace
