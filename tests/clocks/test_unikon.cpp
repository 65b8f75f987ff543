// The UNIKON read-out's cleaning and the listing written from it.

#include "clocks/Terminales.h"
#include "app/comun/Windows1252.h"
#include "clocks/Unikon.h"
#include "fixtures/Fixtures.h"

#include <QTemporaryDir>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#include <cerrno>
#include <optional>

namespace vindaro {
namespace {

QString b(int n) { return QString(n, QLatin1Char(' ')); }

const QString kCabecera = QStringLiteral("001    0120001234510051407000010051407050010051407001003 10 05 MADRID\r");
const QString kEntrada = QStringLiteral("E14   123456MAB12CD34   0815301205\r");

DatosListadoUnikon datos() {
  return {QStringLiteral("2014"), QStringLiteral("GARCIA PEREZ, JUAN ANTONIO DE LA CRUZ"), QStringLiteral("v1"),
          QStringLiteral("A7"), QStringLiteral("C9"), QDateTime(QDate(2014, 5, 12), QTime(9, 5, 7))};
}

// A read-out of the header record and `n` entries, each line ending in CR LF.
QString lectura(int n, const QString& entrada = kEntrada) {
  QString t = kCabecera + QStringLiteral("\n");
  for (int i = 0; i < n; ++i) t += entrada + QStringLiteral("\n");
  return t;
}

// The file's lines as the clock-file readers take them.
std::vector<QString> releer(const QStringList& lineas) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath(QStringLiteral("U.txt"));
  EXPECT_FALSE(escribirFicheroReloj(ruta, lineas));
  QFile f(ruta);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly));
  std::vector<QString> r;
  for (const QByteArray& b : lineasFichero(f.readAll())) r.push_back(deWindows1252(b));
  return r;
}

TEST(ListadoUnikon, FormaDeEntradas) {
  const QStringList l = GenerarListadoUnikon(lectura(3), datos(), true);
  ASSERT_GE(l.size(), 24);
  EXPECT_EQ(l[0], QLatin1Char('+') + QString(78, QLatin1Char('-')) + QLatin1Char('+'));
  EXPECT_EQ(l[1].size(), 80);
  EXPECT_EQ(l[1], QLatin1Char('|') + b(13) + QStringLiteral("U N I K O N   -   L I S T A   DE   E N T R A D A S") + b(15) +
                      QLatin1Char('|'));
  EXPECT_EQ(l[3], QString());
  EXPECT_EQ(l[4], QStringLiteral("No. CARRERA 03    Fecha 10.05.2014   Punto de Liberación MADRID\r"));
  EXPECT_EQ(l[6], QStringLiteral("Region 001   Ciudad      Club      Colombófilo 012 -  GARCIA PEREZ, JUAN ANTON"));
  EXPECT_EQ(l[8], QStringLiteral("Impreso en     :  12.05.2014 09-05-07      módulo memoria : 12345    v1"));
  EXPECT_EQ(l[9], QStringLiteral("Arranque       :  10.05.2014 07-00-00m"));
  EXPECT_EQ(l[11], QStringLiteral("Vuelo xxxxxx") + b(16) + QStringLiteral("Antena :A7") + b(12) + QStringLiteral("Código C9"));
  EXPECT_EQ(l[13], QStringLiteral("Entrada: 3"));
  EXPECT_EQ(l[15].size(), 80);
  EXPECT_EQ(l[16], QStringLiteral("    |               | Electr. |Hora de entrada|     Juego     |"));
  EXPECT_EQ(l[19], QStringLiteral("   1| E 14- 123456 M| AB12CD34|12.05. 08-15-30|"));
  EXPECT_TRUE(l[20].startsWith(QStringLiteral("   2|")));
  EXPECT_TRUE(l[21].startsWith(QStringLiteral("   3|")));
  // 32 filler lines, the rule and the signatures.
  ASSERT_EQ(l.size(), 22 + 32 + 2);
  for (int i = 22; i < 54; ++i) EXPECT_EQ(l[i], QString()) << i;
  EXPECT_EQ(l[54], QString(78, QLatin1Char('_')));
  EXPECT_EQ(l[55], QStringLiteral("Firma: ") + b(13) + QStringLiteral("Colombfilo") + b(16) + QStringLiteral("Club") + b(15) +
                       QStringLiteral("Reloj Revisado"));

  // Read back as the readers do (CR LF and a lone CR end a line), the race
  // line counts twice and the first entry is line 21, its columns those of
  // the UNIKON layouts.
  const auto leidas = releer(l);
  ASSERT_GE(leidas.size(), 21u);
  EXPECT_EQ(leidas[20], QStringLiteral("   1| E 14- 123456 M| AB12CD34|12.05. 08-15-30|"));
  EXPECT_EQ(kPrimeraLineaEntradaUnikon, 21);
  EXPECT_EQ(*cortar(leidas[20], 7, 1), QStringLiteral("E"));
  EXPECT_EQ(*cortar(leidas[20], 9, 2), QStringLiteral("14"));
  EXPECT_EQ(*cortar(leidas[20], 12, 7), QStringLiteral(" 123456"));
  EXPECT_EQ(*cortar(leidas[20], 32, 5), QStringLiteral("12.05"));
  EXPECT_EQ(*cortar(leidas[20], 39, 8), QStringLiteral("08-15-30"));
}

TEST(ListadoUnikon, FormaDeLlegadas) {
  const QStringList l = GenerarListadoUnikon(lectura(1), datos(), false);
  EXPECT_EQ(l[1], QLatin1Char('|') + b(14) + QStringLiteral("U N I K O N   -   L I S T A   DE   L L E G A D A") + b(16) +
                      QLatin1Char('|'));
  EXPECT_EQ(l[1].size(), 80);
  EXPECT_EQ(l[9], QStringLiteral("Arranque       :  10.05.2014 07-00-00m") + b(6) + QStringLiteral("Verificado") + b(5) +
                      QStringLiteral(":  10.05.2014 07-05-00"));
  EXPECT_EQ(l[11], b(42) + QStringLiteral("Tiempo Reloj   :  10.05.2014 07-00-10"));
  EXPECT_EQ(l[13], QStringLiteral("1a. entrada    :  10.05.2014 07-00-00") + b(7) +
                       QStringLiteral("Ultima entrada :  xx.xx.xx xx-xx-xx"));
  EXPECT_EQ(l[15], QStringLiteral("Vuelo xxxxxx") + b(16) + QStringLiteral("Antena :A7") + b(12) + QStringLiteral("Código C9"));
  EXPECT_EQ(l[20], QStringLiteral("    |               | Electr. |Hora de llegada|     Juego     |"));
  EXPECT_EQ(releer(l)[24], QStringLiteral("   1| E 14- 123456 M| AB12CD34|12.05. 08-15-30|"));
}

TEST(ListadoUnikon, RellenoHasta35Entradas) {
  const struct {
    int entradas;
    int relleno;
  } casos[] = {{0, 35}, {3, 32}, {34, 1}, {35, 0}, {40, 0}};
  for (const auto& c : casos) {
    const QStringList l = GenerarListadoUnikon(lectura(c.entradas), datos(), true);
    EXPECT_EQ(l.size(), 19 + c.entradas + c.relleno + 2) << c.entradas;
    EXPECT_EQ(l[19 + c.entradas + c.relleno], QString(78, QLatin1Char('_'))) << c.entradas;
    if (c.entradas == 40) {
      EXPECT_TRUE(l[19 + 39].startsWith(QStringLiteral("  40|")));
    }
  }
}

TEST(ListadoUnikon, SexoAsteriscosYCampos) {
  const struct {
    const char* entrada;
    const char* linea;
  } casos[] = {
      {"E14   123456wAB12CD34   0815301205\r", "   1| E 14- 123456 H| AB12CD34|12.05. 08-15-30|"},
      {"E14   123456WAB12CD34   0815301205\r", "   1| E 14- 123456 H| AB12CD34|12.05. 08-15-30|"},
      {"E14   123456MAB12CD34   0815301205\r", "   1| E 14- 123456 M| AB12CD34|12.05. 08-15-30|"},
      {"E14   123456XAB12CD34   0815301205\r", "   1| E 14- 123456 M| AB12CD34|12.05. 08-15-30|"},
      {"E14   123456 AB12CD34   0815301205\r", "   1| E 14- 123456 M| AB12CD34|12.05. 08-15-30|"},
      // A "*" goes before the positions are counted.
      {"E1*4   123456MAB12CD34   0815301205\r", "   1| E 14- 123456 M| AB12CD34|12.05. 08-15-30|"},
      {"**E14   123456MAB12CD34   0815301205*\r", "   1| E 14- 123456 M| AB12CD34|12.05. 08-15-30|"},
      // A short record gives short fields; nothing is refused.
      {"E14   123\r", "   1| E 14- 123\r M| |.. --|"},
  };
  for (const auto& c : casos) {
    const QStringList l = GenerarListadoUnikon(lectura(1, QString::fromLatin1(c.entrada)), datos(), true);
    EXPECT_EQ(l[19], QString::fromLatin1(c.linea)) << c.entrada;
  }
}

TEST(ListadoUnikon, TextosSinRegistros) {
  // Nothing received: the title box only.
  EXPECT_EQ(GenerarListadoUnikon(QString(), datos(), true).size(), 4);
  // Text without a line feed: no record; the footer follows a CR.
  EXPECT_EQ(GenerarListadoUnikon(QStringLiteral("001   sin fin"), datos(), true).size(), 4);
  EXPECT_EQ(GenerarListadoUnikon(QStringLiteral("001   sin fin\r"), datos(), true).size(), 4 + 35 + 2);
  // An empty record ends the entries; later ones are not written.
  const QStringList l = GenerarListadoUnikon(lectura(1) + QStringLiteral("**\n") + kEntrada + QStringLiteral("\n"), datos(), true);
  EXPECT_EQ(l[13], QStringLiteral("Entrada: 2"));
  EXPECT_EQ(l[19], QStringLiteral("   1| E 14- 123456 M| AB12CD34|12.05. 08-15-30|"));
  ASSERT_EQ(l.size(), 19 + 1 + 33 + 2);
  EXPECT_EQ(l[20], QString());
}

// The record a read-out ends in without its line feed is left out of the
// listing; the window names it. Blanks after the last line feed are no
// record.
TEST(ListadoUnikon, RegistroSinTerminarNombrado) {
  const struct {
    const char* nombre;
    QString texto;
    QString resto;
  } casos[] = {
      {"nada", QString(), QString()},
      {"todo terminado", lectura(1), QString()},
      {"blancos tras el ultimo", lectura(1) + QStringLiteral("  \t"), QString()},
      {"entrada partida", lectura(1) + QStringLiteral(" E14   1234*56MAB"), QStringLiteral("E14   123456MAB")},
      {"entrada con CR sin LF", lectura(1) + kEntrada, QStringLiteral("E14   123456MAB12CD34   0815301205")},
      {"solo la cabecera sin fin", QStringLiteral("001   sin fin"), QStringLiteral("001   sin fin")},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(registroSinTerminarUnikon(c.texto), c.resto);
  }
  // What it names is what the listing leaves out: the same listing as
  // without it.
  EXPECT_EQ(GenerarListadoUnikon(lectura(1) + QStringLiteral("E14   1234*56MAB"), datos(), true),
            GenerarListadoUnikon(lectura(1), datos(), true));
}

TEST(ListadoUnikon, ModuloYOcurrencias) {
  QString cabecera = kCabecera;
  cabecera.replace(10, 8, QStringLiteral("ab      "));
  EXPECT_EQ(GenerarListadoUnikon(cabecera + QStringLiteral("\n"), datos(), true)[8],
            QStringLiteral("Impreso en     :  12.05.2014 09-05-07      módulo memoria : 0    v1"));

  const struct {
    const char* texto;
    const char* buscar;
    int n;
  } casos[] = {{"a\rb\rc\r", "\r", 3}, {"aaa", "aa", 2}, {"AbAB", "ab", 2}, {"", "\r", 0}, {"abc", "", 0}};
  for (const auto& c : casos)
    EXPECT_EQ(ContarOcurrencias(QString::fromLatin1(c.texto), QString::fromLatin1(c.buscar)), c.n) << c.texto;
}

TEST(TrozoUnikon, LimpiezaDeBytes) {
  const struct {
    QByteArray trozo;
    QByteArray limpio;
  } casos[] = {
      {QByteArray("\x02" "E14*\x06\x81\x87\x8D\x8F" "Z\x03", 12), QByteArray("E14*Z\r\n")},
      {QByteArray("\x03\x03\x04"), QByteArray("\r\n\r\n\x04")},
      {QByteArray("\x80\xD1\x90"), QByteArray("\x80\xD1\x90")},  // other bytes stay
      {QByteArray(), QByteArray()},
  };
  for (const auto& c : casos) EXPECT_EQ(limpiarTrozoUnikon(c.trozo), c.limpio) << c.trozo.toHex().constData();
  EXPECT_EQ(unikon::tramaPeticion(), QByteArray::fromHex("028157D88003"));
}

TEST(FicheroReloj, CarpetaInexistenteDaMotivo) {
  const auto error = escribirFicheroReloj(QStringLiteral("/no-existe-vindaro/U.txt"), {QStringLiteral("x")});
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->startsWith(QStringLiteral("No se puede escribir el fichero")));
}

// A clock file goes through the whole-file writer (its limits and faults
// are tested there): a failure before the rename leaves the old file and
// names the file and the cause; a folder that does not take the new name
// to the disk is said written but not yet sure.
TEST(FicheroReloj, FalloDelEscritorDiceElFichero) {
  const struct {
    const char* caso;
    bool carpetaFallida;  // else the system's file size limit cuts the file
    const char* error;    // %1 the file, %2 its folder
    QByteArray queda;
  } casos[] = {
      {"cortado por el límite", false,
       "No se puede escribir el fichero %1: supera el tamaño máximo de fichero que el sistema permite a esta cuenta.",
       "anterior\r\n"},
      {"carpeta que no llega al disco", true,
       "El fichero %1 se ha escrito, pero no se ha podido guardar en el disco la carpeta %2: error de E/S "
       "(Input/output error). Un corte de luz aún podría perderlo.",
       QByteArray(98, '7') + "\r\n"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("U.txt"));
    ASSERT_FALSE(escribirFicheroReloj(ruta, {QStringLiteral("anterior")}));
    std::optional<QString> error;
    {
      std::optional<fixtures::LimiteFicheros> limitado;
      std::optional<fixtures::SincronizacionFijada> fallida;
      if (caso.carpetaFallida)
        fallida.emplace(Sincronizado::Carpeta, [](const QString&, const std::function<int()>&) { return EIO; });
      else
        limitado.emplace(rlim_t(50));
      error = escribirFicheroReloj(ruta, {QString(98, QLatin1Char('7'))});
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, QString::fromUtf8(caso.error).replace("%1", ruta).replace("%2", dir.path()));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"U.txt"});
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), caso.queda);
  }
}

TEST(FicheroReloj, HastaElTamanoMaximoSeEscribeYMasNoDejaNada) {
  // 16384 lines of 4094 characters and CR LF: 64 MB exactly; a character
  // more in the last line passes the limit.
  const QString linea(4094, QLatin1Char('x'));
  const struct {
    int extra;
    bool escrito;
  } casos[] = {{0, true}, {1, false}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.extra);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("U.txt"));
    ASSERT_FALSE(escribirFicheroReloj(ruta, {QStringLiteral("anterior")}));
    const auto error = escribirFicheroReloj(ruta, [&](const EscritorLineas& escribir) {
      for (int i = 1; i < 16384; ++i) escribir(linea);
      escribir(linea + QString(caso.extra, QLatin1Char('x')));
    });
    EXPECT_EQ(!error, caso.escrito);
    if (caso.escrito) {
      EXPECT_EQ(QFileInfo(ruta).size(), kTamanoMaximoFichero);
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, QStringLiteral("El fichero %1 ocupa 64,0 MB, más de los 64 MB que puede ocupar un fichero de "
                                     "reloj o de terminal: no se ha escrito.")
                          .arg(QDir::toNativeSeparators(ruta)));
    // The file of that path stays as it was.
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("anterior\r\n"));
  }
}

TEST(ListadoUnikon, LecturaDeMasDelTamanoMaximoNoSeLista) {
  // Three entries, the empty record that ends them and blanks up to the
  // size of each case: the blanks are no record, so the listing is small.
  const struct {
    qint64 tamano;
    bool escrito;
  } casos[] = {{kTamanoMaximoFichero, true}, {kTamanoMaximoFichero + 1, false}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.tamano);
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("U.txt"));
    QString texto = lectura(3) + QStringLiteral("\n");
    texto.append(QString(caso.tamano - texto.size(), QLatin1Char(' ')));
    const auto error = guardarListadoUnikon(ruta, texto, datos(), true);
    texto.clear();
    EXPECT_EQ(!error, caso.escrito);
    if (caso.escrito) {
      QFile f(ruta);
      ASSERT_TRUE(f.open(QIODevice::ReadOnly));
      const auto lineas = lineasFichero(f.readAll());
      ASSERT_GT(lineas.size(), 23u);
      EXPECT_EQ(lineas[20], QByteArray("   1| E 14- 123456 M| AB12CD34|12.05. 08-15-30|"));
      EXPECT_EQ(lineas[22], QByteArray("   3| E 14- 123456 M| AB12CD34|12.05. 08-15-30|"));
      EXPECT_EQ(lineas[23], QByteArray());
      continue;
    }
    ASSERT_TRUE(error);
    EXPECT_EQ(*error, QStringLiteral("La lectura del reloj ocupa 64,0 MB, más de los 64 MB que puede ocupar un fichero "
                                     "de reloj o de terminal: no se ha leído."));
    EXPECT_FALSE(QFile::exists(ruta));
  }
}

TEST(ListadoUnikon, ListadoDeMasDelTamanoMaximoNoSeEscribe) {
  // Records of one character make lines of some twenty: three million of
  // them, 9 MB read, would list more than 64 MB.
  QString texto = kCabecera + QStringLiteral("\n");
  texto.append(QStringLiteral("E\r\n").repeated(3000000));
  QTemporaryDir dir;
  const QString ruta = dir.filePath(QStringLiteral("U.txt"));
  const auto error = guardarListadoUnikon(ruta, texto, datos(), true);
  ASSERT_TRUE(error);
  EXPECT_TRUE(error->startsWith(QStringLiteral("El fichero %1 ocupa ").arg(QDir::toNativeSeparators(ruta))))
      << error->toStdString();
  EXPECT_TRUE(error->endsWith(QStringLiteral("no se ha escrito."))) << error->toStdString();
  EXPECT_FALSE(QFile::exists(ruta));
}

}  // namespace
}  // namespace vindaro
