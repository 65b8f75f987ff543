// The older system's package: its dBASE tables read back as written here
// with shapelib, and archives built here, sound, damaged and hostile,
// unpacked before anything is read.

#include "export/CopiaAntigua.h"
#include "export/TablaDbf.h"
#include "CopiasAntiguas.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vindaro;
using namespace vindaro::exportacion;
using antiguas::CampoDbf;
using antiguas::MiembroLha;

namespace {

void escribirBytes(const QString& ruta, const QByteArray& datos) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly)) << ruta.toStdString();
  ASSERT_EQ(f.write(datos), datos.size());
}

QByteArray leerBytes(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList ficherosDe(const QString& carpeta) {
  QStringList r;
  QDirIterator it(carpeta, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
  while (it.hasNext()) r << QDir(carpeta).relativeFilePath(it.next());
  r.sort();
  return r;
}

// ---------------------------------------------------------------- tables

TEST(TablaDbf, TextoSegunElControladorDeIdioma) {
  // "MUÑOZ" and "ÁNGEL" as each code page writes them: Ñ is 0xA5 in 437 and
  // 850; Á is 0xB5 in 850 (a box-drawing piece in 437); 1252 has them at
  // 0xD1 and 0xC1.
  struct Caso {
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
  for (const Caso& c : casos) {
    QTemporaryDir dir;
    ASSERT_TRUE(antiguas::escribirDbf(dir.filePath("Socios.dbf"), {{"NOMBRE", FTString, 30}}, {{c.bytes}},
                                     c.controlador));
    auto t = TablaDbf::abrir(dir.path(), "Socios");
    ASSERT_TRUE(t) << int(c.controlador);
    ASSERT_TRUE(t->siguiente());
    EXPECT_EQ(t->texto(t->campo("nombre")), c.esperado) << int(c.controlador);
  }
}

TEST(TablaDbf, NombresEnCualquierCasoYBorradosSaltados) {
  QTemporaryDir dir;
  ASSERT_TRUE(antiguas::escribirDbf(dir.filePath("SOCIOS.DBF"),
                                   {{"COD_SOCIO", FTInteger, 6}, {"Nombre", FTString, 20}},
                                   {{"1", "UNO"}, {"2", "BORRADO"}, {"3", "TRES"}}, 0x02, {1}));
  for (const char* nombre : {"socios", "Socios", "SOCIOS"}) {
    auto t = TablaDbf::abrir(dir.path(), nombre);
    ASSERT_TRUE(t) << nombre;
    EXPECT_EQ(t->registros(), 3);  // the deleted one counted
    EXPECT_EQ(t->campo("cod_socio"), 0);
    EXPECT_EQ(t->campo("NOMBRE"), 1);
    EXPECT_EQ(t->campo("APELLIDOS"), -1);
    QStringList leidos;
    while (t->siguiente()) leidos << t->texto(t->campo("Nombre"));
    EXPECT_EQ(leidos, (QStringList{"UNO", "TRES"}));
    EXPECT_FALSE(t->siguiente());
  }
  EXPECT_FALSE(TablaDbf::abrir(dir.path(), "Palomas"));
  // A file that is no table.
  escribirBytes(dir.filePath("Palomas.dbf"), "no es una tabla");
  EXPECT_FALSE(TablaDbf::abrir(dir.path(), "Palomas"));
}

TEST(TablaDbf, FechasNumerosYVacios) {
  QTemporaryDir dir;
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
  const int fecha = t->campo("fecha"), dia = t->campo("dia"), anilla = t->campo("anilla"), hora = t->campo("hora");
  ASSERT_TRUE(t->siguiente());
  EXPECT_EQ(t->fecha(fecha), QDate(2026, 5, 16));
  EXPECT_EQ(t->numero(dia), 2.0);
  EXPECT_EQ(t->texto(anilla), "52-98");
  EXPECT_FALSE(t->numero(anilla));
  EXPECT_EQ(t->texto(hora), "12:30:05");
  EXPECT_FALSE(t->vacio(anilla));
  ASSERT_TRUE(t->siguiente());
  EXPECT_FALSE(t->fecha(fecha));
  EXPECT_EQ(t->numero(dia), -1.0);
  EXPECT_TRUE(t->vacio(anilla));
  EXPECT_EQ(t->texto(anilla), "");
  EXPECT_TRUE(t->vacio(hora));
  ASSERT_TRUE(t->siguiente());
  EXPECT_TRUE(t->vacio(fecha));
  EXPECT_FALSE(t->fecha(fecha));
  EXPECT_FALSE(t->numero(dia));
  EXPECT_FALSE(t->numero(hora));
  ASSERT_TRUE(t->siguiente());
  EXPECT_EQ(t->fecha(fecha), QDate(2000, 2, 29));
  EXPECT_EQ(t->numero(dia), 0.0);
  EXPECT_EQ(t->numero(anilla), 9000012345.0);
  // A field the table lacks.
  EXPECT_EQ(t->texto(-1), "");
  EXPECT_TRUE(t->vacio(-1));
  EXPECT_FALSE(t->siguiente());
}

}  // namespace
