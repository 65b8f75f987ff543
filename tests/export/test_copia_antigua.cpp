// The older system's package: its dBASE tables read back as written here
// with shapelib, and archives built here, sound, damaged and hostile,
// unpacked before anything is read.

#include "export/CopiaAntigua.h"
#include "export/TablaDbf.h"
#include "CopiasAntiguas.h"
#include "fixtures/Fixtures.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::exportacion;
using antiguas::CampoDbf;
using antiguas::MiembroLha;

namespace {

// Writes all of datos to ruta, replacing any earlier content; an open or short write records a
// fatal gtest failure, which ends this helper early.
void escribirBytes(const QString& ruta, const QByteArray& datos) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
  ASSERT_EQ(f.write(datos), datos.size());
}

// A file that cannot be opened reads as an empty array, so a missing file compares unequal to any
// expected content rather than failing here.
QByteArray leerBytes(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Lists every file below carpeta, hidden and system ones included, as paths relative to carpeta,
// e.g. "tablas/Socios.dbf". Folders are not listed, so a tree of empty folders gives an empty
// list.
QStringList ficherosDe(const QString& carpeta) {
  QStringList r;
  QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) r << QDir(carpeta).relativeFilePath(it.next());
  // Sorted so that comparisons with literal lists do not depend on the order the file system
  // returns entries.
  r.sort();
  return r;
}

// The names in small letters: an all-capitals DOS name may come out of the
// archive in small letters, and the tables are opened in any case.
QStringList enMinusculas(const QString& carpeta) {
  QStringList r;
  for (const QString& n : ficherosDe(carpeta)) r << n.toLower();
  // Sorted again because lowering can change the order: "Zeta" sorts before "alfa" by code unit,
  // but "zeta" sorts after it.
  r.sort();
  return r;
}

// ---------------------------------------------------------------- tables

TEST(TablaDbf, TextoSegunElControladorDeIdioma) {
  // "MUÑOZ" and "ÁNGEL" as each code page writes them: Ñ is 0xA5 in 437 and
  // 850; Á is 0xB5 in 850 (a box-drawing piece in 437); 1252 has them at
  // 0xD1 and 0xC1.
  struct Caso {
    // The language driver byte written into the table header; the reader picks the code page from
    // it.
    unsigned char controlador;
    const char* bytes;
    QString esperado;
  };
  const Caso casos[] = {
      {0x02, "MU\xA5OZ \xB5NGEL", QStringLiteral("MUÑOZ ÁNGEL")},  // 850
      {0x00, "MU\xA5OZ \xB5NGEL", QStringLiteral("MUÑOZ ÁNGEL")},  // none: 850
      {0x01, "MU\xA5OZ", QStringLiteral("MUÑOZ")},                 // 437
      {0x01, "\xB5", QStringLiteral("╡")},                          // 437, not 850
      {0x57, "Mu\xF1oz \xC1ngel", QStringLiteral("Muñoz Ángel")},  // 1252
      {0x03, "Mu\xF1oz", QStringLiteral("Muñoz")},                 // 1252
  };
  // Each case gets its own folder, so a table written for one case is never read by the next.
  for (const Caso& c : casos) {
    QTemporaryDir dir;
    ASSERT_TRUE(antiguas::escribirDbf(dir.filePath("Socios.dbf"), {{"NOMBRE", FTString, 30}}, {{c.bytes}},
                                     c.controlador));
    // Opened by folder and base name, without the extension.
    auto t = TablaDbf::abrir(dir.path(), "Socios");
    ASSERT_TRUE(t) << int(c.controlador);
    ASSERT_TRUE(t->siguiente());
    // The field was written as "NOMBRE" and is looked up as "nombre": field lookup ignores case.
    EXPECT_EQ(t->texto(t->campo("nombre")), c.esperado) << int(c.controlador);
  }
}

TEST(TablaDbf, NombresEnCualquierCasoYBorradosSaltados) {
  QTemporaryDir dir;
  // The last argument marks the second record ("2", "BORRADO") as deleted.
  ASSERT_TRUE(antiguas::escribirDbf(dir.filePath("SOCIOS.DBF"),
                                   {{"COD_SOCIO", FTInteger, 6}, {"Nombre", FTString, 20}},
                                   {{"1", "UNO"}, {"2", "BORRADO"}, {"3", "TRES"}}, 0x02, {1}));
  // The same file must open under any case of its name.
  for (const char* nombre : {"socios", "Socios", "SOCIOS"}) {
    auto t = TablaDbf::abrir(dir.path(), nombre);
    ASSERT_TRUE(t) << nombre;
    EXPECT_EQ(t->registros(), 3);  // the deleted one counted
    // Field indexes count from zero in written order; an unknown field gives -1.
    EXPECT_EQ(t->campo("cod_socio"), 0);
    EXPECT_EQ(t->campo("NOMBRE"), 1);
    EXPECT_EQ(t->campo("APELLIDOS"), -1);
    QStringList leidos;
    while (t->siguiente()) leidos << t->texto(t->campo("Nombre"));
    // siguiente steps over the deleted record, so only the first and third names are read.
    EXPECT_EQ(leidos, (QStringList{"UNO", "TRES"}));
    // Once past the last record, siguiente keeps returning false.
    EXPECT_FALSE(t->siguiente());
  }
  // No file of that name at all: no table.
  EXPECT_FALSE(TablaDbf::abrir(dir.path(), "Palomas"));
  // A file that is no table.
  escribirBytes(dir.filePath("Palomas.dbf"), "no es una tabla");
  // A file of the right name but too short for a header is refused too.
  EXPECT_FALSE(TablaDbf::abrir(dir.path(), "Palomas"));
}

// A table refused as damaged says why, naming its file and the two sizes
// that disagree. The sound table: a header of 65 bytes (32, one field of
// 32, the end mark), two records of 4 bytes (the deletion flag and a
// field of 3), the end-of-file byte: 74 bytes.
TEST(TablaDbf, UnaTablaDanadaNombraLosTamanosQueNoCuadran) {
  // Encodes valor little-endian in the given number of bytes, as the dBASE header stores its
  // counts: 2000000 (0x1E8480) in 4 bytes gives 80 84 1E 00.
  const auto entero = [](quint32 valor, int bytes) {
    QByteArray b;
    for (int i = 0; i < bytes; ++i) b.append(char((valor >> (8 * i)) & 0xFF));
    return b;
  };
  struct Caso {
    const char* que;
    std::function<void(QByteArray&)> danar;
    QString motivo;  // empty: sound
  };
  // The declared size is header plus records times record length: 65 + 2 × 4 = 73. The file may
  // hold that or one more for the end-of-file byte, which is why dropping only that byte leaves
  // the table sound, while 72 or 76 bytes are refused.
  const Caso casos[] = {
      {"sana", [](QByteArray&) {}, {}},
      {"sin byte final", [](QByteArray& b) { b.chop(1); }, {}},
      {"un byte menos que sus registros", [](QByteArray& b) { b.chop(2); },
       "la tabla Socios.dbf ocupa 72 bytes y su cabecera declara 73 (65 de cabecera y 2 registros de 4)"},
      {"dos bytes más", [](QByteArray& b) { b.append("xy"); },
       "la tabla Socios.dbf ocupa 76 bytes y su cabecera declara 73 (65 de cabecera y 2 registros de 4)"},
      {"declara 2.000.000 de registros", [&](QByteArray& b) { b.replace(4, 4, entero(2000000, 4)); },
       "la tabla Socios.dbf ocupa 74 bytes y su cabecera declara 8.000.065 (65 de cabecera y 2.000.000 registros "
       "de 4)"},
      {"registros de 5 bytes, el tamaño de acuerdo",
       [&](QByteArray& b) {
         // Bytes 10 and 11 of the header hold the record length; offsets 4 (record count) and 8
         // (header length) are changed the same way in the other cases.
         b.replace(10, 2, entero(5, 2));
         // Two bytes go in after both records, before the end-of-file byte, so the file is 76 = 65
         // + 2 × 5 + 1 and agrees with the new length; only the field widths, 1 + 3 = 4, disagree.
         b.insert(65 + 8, "xy");
       },
       "los campos de la tabla Socios.dbf ocupan 4 bytes por registro, con su marca de borrado, y su cabecera "
       "declara 5"},
      {"cabecera de 64 bytes", [&](QByteArray& b) { b.replace(8, 2, entero(64, 2)); },
       "la cabecera de la tabla Socios.dbf declara 64 bytes y la más corta ocupa 65"},
      {"no es una tabla", [](QByteArray& b) { b = "no es una tabla"; },
       "la tabla Socios.dbf ocupa 15 bytes y la cabecera más corta ocupa 65"},
  };
  QTemporaryDir origen;
  ASSERT_TRUE(antiguas::escribirDbf(origen.filePath("Socios.dbf"), {{"COD_CLUB", FTString, 3}}, {{"12"}, {"13"}},
                                   0x02));
  const QByteArray sana = leerBytes(origen.filePath("Socios.dbf"));
  // The byte offsets used by the cases hold only for this exact 74-byte layout.
  ASSERT_EQ(sana.size(), 74);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.que);
    QTemporaryDir dir;
    QByteArray bytes = sana;
    c.danar(bytes);
    escribirBytes(dir.filePath("Socios.dbf"), bytes);
    // Preset to a marker so the test sees that abrir always writes the reason: empty for a sound
    // table, the explanation for a damaged one.
    QString dano = "sin tocar";
    const auto t = TablaDbf::abrir(dir.path(), "socios", &dano);
    EXPECT_EQ(bool(t), c.motivo.isEmpty());
    EXPECT_EQ(dano, c.motivo);
    if (t) {
      // archivo reports the file name as found on disk, even though the table was asked for as
      // "socios".
      EXPECT_EQ(t->archivo(), "Socios.dbf");
    }
  }
  // A missing table is no damaged one.
  QTemporaryDir vacia;
  QString dano = "sin tocar";
  // A missing table gives no table and an empty reason, unlike a damaged one.
  EXPECT_FALSE(TablaDbf::abrir(vacia.path(), "Socios", &dano));
  EXPECT_EQ(dano, QString());
}

TEST(TablaDbf, FechasNumerosYVacios) {
  QTemporaryDir dir;
  // The numeric field is 5 wide with 1 decimal; a nullptr value is written as an empty field.
  ASSERT_TRUE(antiguas::escribirDbf(
      dir.filePath("historic.dbf"),
      {{"FECHA", FTDate, 8}, {"DIA", FTDouble, 5, 1}, {"ANILLA", FTString, 12}, {"HORA", FTString, 8}},
      {
          {"20260516", "2.0", "52-98", "12:30:05"},
          {"19980229", "-1", "  ", nullptr},  // no 29 February in 1998
          {nullptr, nullptr, "12a", "abc"},
          {"20000229", "0", "9000012345", "1e3"},
      },
      0x00));
  auto t = TablaDbf::abrir(dir.path(), "HISTORIC");
  ASSERT_TRUE(t);
  // Indexes are looked up once, since they stay the same for every record.
  const int fecha = t->campo("fecha"), dia = t->campo("dia"), anilla = t->campo("anilla"), hora = t->campo("hora");
  ASSERT_TRUE(t->siguiente());
  EXPECT_EQ(t->fecha(fecha), QDate(2026, 5, 16));
  EXPECT_EQ(t->numero(dia), 2.0);
  EXPECT_EQ(t->texto(anilla), "52-98");
  // Text that is no number, such as "52-98", gives no numeric value.
  EXPECT_FALSE(t->numero(anilla));
  EXPECT_EQ(t->texto(hora), "12:30:05");
  EXPECT_FALSE(t->vacio(anilla));
  ASSERT_TRUE(t->siguiente());
  // 19980229 names a day that does not exist, so no date is given.
  EXPECT_FALSE(t->fecha(fecha));
  EXPECT_EQ(t->numero(dia), -1.0);
  // A field of blanks counts as empty and its text comes back trimmed to "".
  EXPECT_TRUE(t->vacio(anilla));
  EXPECT_EQ(t->texto(anilla), "");
  EXPECT_TRUE(t->vacio(hora));
  ASSERT_TRUE(t->siguiente());
  EXPECT_TRUE(t->vacio(fecha));
  EXPECT_FALSE(t->fecha(fecha));
  // An empty numeric field gives no value rather than zero.
  EXPECT_FALSE(t->numero(dia));
  // "abc" in a text field is not read as a number.
  EXPECT_FALSE(t->numero(hora));
  ASSERT_TRUE(t->siguiente());
  EXPECT_EQ(t->fecha(fecha), QDate(2000, 2, 29));
  EXPECT_EQ(t->numero(dia), 0.0);
  // 9000012345 is beyond a 32-bit integer and still comes back exactly as a double.
  EXPECT_EQ(t->numero(anilla), 9000012345.0);
  // A field the table lacks.
  EXPECT_EQ(t->texto(-1), "");
  // Index -1, as campo returns for an absent field, reads as empty text and as empty.
  EXPECT_TRUE(t->vacio(-1));
  EXPECT_FALSE(t->siguiente());
}

// ---------------------------------------------------------------- archives

const QByteArray kSocios = "tabla de socios\r\n\x00\xFF\x1A fin";
// 3000 bytes, so this member is far longer than the first.
const QByteArray kPalomas(3000, 'P');

// A sound archive of two stored members.
QByteArray archivoSano(int nivel = 0) {
  // nivel is the LHA header level given to both members.
  return antiguas::archivoLha({{"Socios.dbf", kSocios, nivel}, {"PALOMAS.DBF", kPalomas, nivel}});
}

TEST(DesempaquetarLzh, ArchivoSanoDeMiembrosGuardados) {
  // The same two members must unpack under header levels 0 and 1.
  for (int nivel : {0, 1}) {
    QTemporaryDir dir;
    escribirBytes(dir.filePath("copia.lzh"), archivoSano(nivel));
    const QString destino = dir.filePath("tablas");
    ASSERT_TRUE(QDir().mkpath(destino));
    ASSERT_EQ(desempaquetarLzh(dir.filePath("copia.lzh"), destino), Desempaquetado::Hecho) << nivel;
    // Compared in small letters because the unpacked names may change case.
    EXPECT_EQ(enMinusculas(destino), (QStringList{"palomas.dbf", "socios.dbf"}));
    EXPECT_EQ(leerBytes(QDir(destino).filePath("Socios.dbf")), kSocios);
    // QDir name filters ignore case by default, so this finds the Palomas table whatever case it
    // was unpacked with; finding none gives an empty name and a failed comparison.
    EXPECT_EQ(leerBytes(QDir(destino).filePath(QDir(destino).entryList({"palomas.dbf"}).value(0))), kPalomas);
  }
}

TEST(DesempaquetarLzh, ArchivosRechazadosSinEscribirNada) {
  const QByteArray sano = archivoSano();
  // The second member's stored CRC is forced to a value that does not match its data.
  QByteArray crcMalo = antiguas::archivoLha({{"Socios.dbf", kSocios}, {"Palomas.dbf", kPalomas, 0, 0x1234}});
  QByteArray datoCambiado = sano;
  // Ten bytes from the end lies inside the last member's data, so only its CRC check can catch the
  // change.
  datoCambiado[datoCambiado.size() - 10] = 'Q';  // inside the last member's data
  // The second header cut in its middle: the first member alone is sound.
  const int primero = 24 + 10 + kSocios.size();
  struct Caso {
    const char* que;
    QByteArray bytes;
    Desempaquetado esperado;
  };
  const Caso casos[] = {
      {"CRC falso", crcMalo, Desempaquetado::Danado},
      {"dato cambiado", datoCambiado, Desempaquetado::Danado},
      {"cortado en los datos", sano.left(sano.size() - 100), Desempaquetado::Danado},
      {"cortado en la cabecera", sano.left(primero + 12), Desempaquetado::Danado},
      {"basura tras el cierre", sano + "xyz", Desempaquetado::Danado},
      {"vacío", QByteArray(), Desempaquetado::Danado},
      {"no es un archivo", QByteArray(500, 'x'), Desempaquetado::Danado},
      {"método desconocido",
       QByteArray(antiguas::archivoLha({{"Socios.dbf", kSocios}})).replace("-lh0-", "-zz9-"), Desempaquetado::Danado},
      {"../Socios.dbf", antiguas::archivoLha({{"Palomas.dbf", kPalomas}, {"../Socios.dbf", kSocios}}),
       Desempaquetado::NombreNoPermitido},
      {"ruta absoluta", antiguas::archivoLha({{"/tmp/Socios.dbf", kSocios}}), Desempaquetado::NombreNoPermitido},
      {"carpeta DOS", antiguas::archivoLha({{"DATOS\\Socios.dbf", kSocios}}), Desempaquetado::NombreNoPermitido},
      {"unidad", antiguas::archivoLha({{"A:Socios.dbf", kSocios}}), Desempaquetado::NombreNoPermitido},
      {"..", antiguas::archivoLha({{"..", kSocios}}), Desempaquetado::NombreNoPermitido},
      {"..\\ DOS", antiguas::archivoLha({{"..\\Socios.dbf", kSocios, 1}}), Desempaquetado::NombreNoPermitido},
  };
  for (const Caso& c : casos) {
    QTemporaryDir dir;
    escribirBytes(dir.filePath("copia.lzh"), c.bytes);
    // Two levels deep, so a name with ".." would land inside dir, where ficherosDe(dir) would
    // still see it.
    const QString destino = dir.filePath("a/tablas");
    ASSERT_TRUE(QDir().mkpath(destino));
    // Refusal is all or nothing: even the sound first member of a rejected archive must not
    // appear.
    EXPECT_EQ(desempaquetarLzh(dir.filePath("copia.lzh"), destino), c.esperado) << c.que;
    // Nothing anywhere near: neither in the destination nor beside it.
    EXPECT_EQ(ficherosDe(dir.path()), QStringList{"copia.lzh"}) << c.que;
  }
}

// The third argument is the largest member allowed: exactly 100 bytes unpacks, 101 is refused as
// damaged.
TEST(DesempaquetarLzh, TamanoDeMiembroEnSuLimite) {
  QTemporaryDir dir;
  const QString destino = dir.filePath("tablas");
  ASSERT_TRUE(QDir().mkpath(destino));
  escribirBytes(dir.filePath("justo.lzh"), antiguas::archivoLha({{"Socios.dbf", QByteArray(100, 's')}}));
  escribirBytes(dir.filePath("pasado.lzh"), antiguas::archivoLha({{"Socios.dbf", QByteArray(101, 's')}}));
  // The over-size archive goes first, so the emptiness check is not spoiled by the file the other
  // one writes.
  EXPECT_EQ(desempaquetarLzh(dir.filePath("pasado.lzh"), destino, 100), Desempaquetado::Danado);
  EXPECT_TRUE(ficherosDe(destino).isEmpty());
  EXPECT_EQ(desempaquetarLzh(dir.filePath("justo.lzh"), destino, 100), Desempaquetado::Hecho);
  EXPECT_EQ(leerBytes(QDir(destino).filePath("Socios.dbf")).size(), 100);
}

// A member the system's file size limit cuts: a write error that names the
// member's file and the limit, nothing of the archive left; at the limit
// itself it is written.
TEST(DesempaquetarLzh, LimiteDeFicheroNombraElMiembro) {
  QTemporaryDir dir;
  const QString destino = dir.filePath("tablas");
  ASSERT_TRUE(QDir().mkpath(destino));
  escribirBytes(dir.filePath("copia.lzh"),
                antiguas::archivoLha({{"Palomas.dbf", QByteArray(100, 'p')}, {"Socios.dbf", QByteArray(5000, 's')}}));
  // Socios is 5000 bytes: a limit of 4999 cuts it, 5000 lets it through.
  for (const qint64 limite : {4999, 5000}) {
    SCOPED_TRACE(limite);
    QString error;
    Desempaquetado r;
    {
      // The limit holds only inside this block, so the checks below can read and list files
      // freely.
      fixtures::LimiteFicheros limitado{rlim_t(limite)};
      r = desempaquetarLzh(dir.filePath("copia.lzh"), destino, kMaximoMiembro, &error);
    }
    if (limite == 5000) {
      EXPECT_EQ(r, Desempaquetado::Hecho) << error.toStdString();
      EXPECT_EQ(leerBytes(QDir(destino).filePath("Socios.dbf")).size(), 5000);
      continue;
    }
    EXPECT_EQ(r, Desempaquetado::ErrorEscritura);
    EXPECT_EQ(error, "No se ha podido escribir el fichero " + QDir(destino).filePath("Socios.dbf") +
                         ": supera el tamaño máximo de fichero que el sistema permite a esta cuenta.");
    // Palomas, 100 bytes and within the limit, must be gone as well: nothing of a failed archive
    // stays.
    EXPECT_TRUE(ficherosDe(destino).isEmpty());
  }
}

// An archive made by an LHA archiver with its usual compression (-lh5-):
// Socios (code page 850), Palomas and HISTORIC of old club 12.
TEST(DesempaquetarLzh, ArchivoComprimidoLeidoTablaATabla) {
  QTemporaryDir dir;
  const QString destino = dir.filePath("tablas");
  ASSERT_TRUE(QDir().mkpath(destino));
  const QString archivo = QStringLiteral(VINDARO_DATOS_EXPORTAR) + "/copia.lzh";
  // The archive comes from the shared test data folder fixed at build time.
  ASSERT_EQ(desempaquetarLzh(archivo, destino), Desempaquetado::Hecho);
  EXPECT_EQ(enMinusculas(destino), (QStringList{"historic.dbf", "palomas.dbf", "socios.dbf"}));
  auto socios = TablaDbf::abrir(destino, "socios");
  ASSERT_TRUE(socios);
  ASSERT_TRUE(socios->siguiente());
  EXPECT_EQ(socios->numero(socios->campo("COD_SOCIO")), 7.0);
  EXPECT_EQ(socios->texto(socios->campo("APELLIDOS")), QStringLiteral("MUÑOZ"));
  auto historico = TablaDbf::abrir(destino, "Historic");
  ASSERT_TRUE(historico);
  int filas = 0;
  while (historico->siguiente()) {
    EXPECT_EQ(historico->fecha(historico->campo("fecha")), QDate(2026, 5, 16));
    ++filas;
  }
  // HISTORIC holds 60 rows, each dated 16 May 2026.
  EXPECT_EQ(filas, 60);

  // The same archive with one byte of its compressed data changed.
  QByteArray danado = leerBytes(archivo);
  // At least 300 bytes, so byte 200 lies well inside the archive.
  ASSERT_GT(danado.size(), 300);
  // XOR with a nonzero value always changes the byte, so the archive is certainly altered.
  danado[200] = char(danado[200] ^ 0x55);
  escribirBytes(dir.filePath("danado.lzh"), danado);
  const QString otro = dir.filePath("otro");
  ASSERT_TRUE(QDir().mkpath(otro));
  EXPECT_EQ(desempaquetarLzh(dir.filePath("danado.lzh"), otro), Desempaquetado::Danado);
  EXPECT_TRUE(ficherosDe(otro).isEmpty());
}

// ---------------------------------------------------------------- preparation

struct Preparacion : ::testing::Test {
  // trabajo is the working folder the preparation writes under; disquete is the folder the copy is
  // taken from.
  QTemporaryDir trabajo, disquete;
  // Where the preparation unpacks the tables, below the working folder.
  QString tablas() const { return trabajo.filePath("temp/traspaso/tablas"); }
  // Builds an archive of real one-field tables, each with one record of COD_CLUB 12, stored under
  // its name exactly as given.
  QByteArray paquete(const std::vector<QString>& nombres) {
    // Real tables, so that the preparation's check can open them.
    QTemporaryDir origen;
    std::vector<MiembroLha> miembros;
    for (const QString& n : nombres) {
      EXPECT_TRUE(antiguas::escribirDbf(origen.filePath(n), {{"COD_CLUB", FTInteger, 3}}, {{"12"}}, 0x02));
      miembros.push_back({n.toLatin1(), leerBytes(origen.filePath(n))});
    }
    return antiguas::archivoLha(miembros);
  }
};

TEST_F(Preparacion, CopiaEncontradaEnCualquierCasoYTablasComprobadas) {
  // The archive is named in capitals and must still be found.
  escribirBytes(disquete.filePath("COPIA.LZH"), paquete({"Socios.DBF", "palomas.dbf", "HISTORIC.DBF"}));
  const CopiaAntigua c = prepararCopiaAntigua(disquete.path(), trabajo.path(), tablasNecesarias(true, true, true));
  ASSERT_FALSE(c.mensaje) << c.mensaje->texto.toStdString();
  // Canonical paths, so the comparison holds whatever form of the path the preparation returns.
  EXPECT_EQ(QDir(c.carpetaTablas).canonicalPath(), QDir(tablas()).canonicalPath());
  auto socios = TablaDbf::abrir(c.carpetaTablas, kTablaSocios);
  ASSERT_TRUE(socios);
  ASSERT_TRUE(socios->siguiente());
  EXPECT_EQ(socios->numero(socios->campo("cod_club")), 12.0);
  // The chosen folder is left as it was.
  EXPECT_EQ(ficherosDe(disquete.path()), QStringList{"COPIA.LZH"});
}

TEST_F(Preparacion, MensajesQueTerminanLaEjecucion) {
  EXPECT_EQ(mensajeSinTabla("Palomas"),
            QStringLiteral("No se encuentra la tabla Palomas en el archivo de copia. No se han podido traspasar los datos."));
  struct Caso {
    const char* que;
    QByteArray archivo;  // empty: no copia.lzh in the folder
    QStringList necesarias;
    QString mensaje;
  };
  const QByteArray sano = paquete({"Socios.dbf", "HISTORIC.dbf"});
  QByteArray danado = sano;
  // Flipping the lowest bit of a byte near the end alters the last member's data.
  danado[danado.size() - 5] = char(danado[danado.size() - 5] ^ 1);
  const Caso casos[] = {
      {"sin archivo", {}, tablasNecesarias(true, false, false),
       "El archivo de copia no existe. No se han podido traspasar los datos."},
      {"dañado", danado, tablasNecesarias(true, false, false),
       "El archivo de copia está dañado. No se han podido traspasar los datos."},
      {"../Socios.dbf", antiguas::archivoLha({{"../Socios.dbf", "x"}}), tablasNecesarias(true, false, false),
       "El archivo de copia contiene nombres de fichero no permitidos. No se han podido traspasar los datos."},
      {"sin Palomas, palomas marcadas", sano, tablasNecesarias(false, true, false),
       "No se encuentra la tabla Palomas en el archivo de copia. No se han podido traspasar los datos."},
      {"sin Palomas, concursos marcados", sano, tablasNecesarias(false, false, true),
       "No se encuentra la tabla Palomas en el archivo de copia. No se han podido traspasar los datos."},
      // There but no table: damaged, not missing.
      {"Socios que no es tabla", antiguas::archivoLha({{"Socios.dbf", "no es una tabla"}}),
       tablasNecesarias(true, false, false),
       "El archivo de copia está dañado: la tabla Socios.dbf ocupa 15 bytes y la cabecera más corta ocupa 65. No se "
       "han podido traspasar los datos."},
  };
  for (const Caso& c : casos) {
    QTemporaryDir trabajoCaso, disqueteCaso;
    // An empty archivo leaves the folder with no copia.lzh at all.
    if (!c.archivo.isEmpty()) escribirBytes(disqueteCaso.filePath("copia.lzh"), c.archivo);
    const CopiaAntigua r = prepararCopiaAntigua(disqueteCaso.path(), trabajoCaso.path(), c.necesarias);
    ASSERT_TRUE(r.mensaje) << c.que;
    EXPECT_EQ(r.mensaje->texto, c.mensaje) << c.que;
    // On any failure no tables folder is handed back.
    EXPECT_TRUE(r.carpetaTablas.isEmpty()) << c.que;
  }
  // No box ticked: the archive is still unpacked.
  escribirBytes(disquete.filePath("copia.lzh"), sano);
  // With no table required there is nothing to check, yet the tables are still unpacked.
  EXPECT_FALSE(prepararCopiaAntigua(disquete.path(), trabajo.path(), tablasNecesarias(false, false, false)).mensaje);
  EXPECT_TRUE(QFile::exists(QDir(tablas()).filePath("Socios.dbf")));
}

// The archive's copy into the working folder cut by the system's file size
// limit: the run ends naming that copy and the limit, not "an error".
TEST_F(Preparacion, LimiteDeFicheroDelSistemaLoDice) {
  const QByteArray archivo = paquete({"Socios.DBF"});
  escribirBytes(disquete.filePath("copia.lzh"), archivo);
  CopiaAntigua c;
  {
    // One byte below the archive's size, so its copy into temp/traspaso/copia.lzh is cut before
    // any unpacking.
    fixtures::LimiteFicheros limitado{rlim_t(archivo.size() - 1)};
    c = prepararCopiaAntigua(disquete.path(), trabajo.path(), tablasNecesarias(true, false, false));
  }
  ASSERT_TRUE(c.mensaje);
  EXPECT_EQ(c.mensaje->texto, "No se ha podido escribir el fichero " + trabajo.filePath("temp/traspaso/copia.lzh") +
                                  ": supera el tamaño máximo de fichero que el sistema permite a esta cuenta. No se "
                                  "han podido traspasar los datos.");
  EXPECT_EQ(c.mensaje->tipo, TipoMensaje::Critico);
  EXPECT_TRUE(c.carpetaTablas.isEmpty());
}

TEST_F(Preparacion, CarpetaIlegibleOInexistente) {
  // A folder that does not exist and an empty path both ask for the disk rather than reporting a
  // missing archive.
  const CopiaAntigua r = prepararCopiaAntigua(disquete.filePath("no-existe"), trabajo.path(), {});
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, "Debe introducir el disquete de copia del club en la disquetera.");
  const CopiaAntigua vacia = prepararCopiaAntigua(QString(), trabajo.path(), {});
  ASSERT_TRUE(vacia.mensaje);
  EXPECT_EQ(vacia.mensaje->texto, "Debe introducir el disquete de copia del club en la disquetera.");
}

// Each run starts from an empty folder: a table of an earlier package does
// not stand in for one the new package lacks.
TEST_F(Preparacion, TablasDeUnaEjecucionAnteriorBorradas) {
  escribirBytes(disquete.filePath("copia.lzh"), paquete({"Socios.dbf", "Palomas.dbf"}));
  // A first run with both tables leaves Palomas.dbf in the tables folder.
  ASSERT_FALSE(prepararCopiaAntigua(disquete.path(), trabajo.path(), tablasNecesarias(true, true, false)).mensaje);
  ASSERT_TRUE(QFile::exists(QDir(tablas()).filePath("Palomas.dbf")));
  escribirBytes(disquete.filePath("copia.lzh"), paquete({"Socios.dbf"}));
  const CopiaAntigua r = prepararCopiaAntigua(disquete.path(), trabajo.path(), tablasNecesarias(true, true, false));
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, mensajeSinTabla("Palomas"));
  // The earlier Palomas.dbf was cleared before the second package was unpacked.
  EXPECT_EQ(ficherosDe(tablas()), QStringList{"Socios.dbf"});
}

}  // namespace
