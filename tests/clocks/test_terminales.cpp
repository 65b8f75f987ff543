// The clock-terminal database as the clock roads read it, and the reading
// of clock-file lines: cuts, numbers, line ends and forbidden bytes.

#include "fixtures/Fixtures.h"
#include "app/comun/Windows1252.h"
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "clocks/FicheroReloj.h"
#include "clocks/Terminales.h"

#include <QBuffer>
#include <QDir>
#include <gtest/gtest.h>

namespace vindaro {
namespace {

class TerminalesSembrados : public ::testing::Test {
 protected:
  fixtures::BaseTemporal base;
  Conexion terminales{abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb")))};
};

TEST_F(TerminalesSembrados, TerminalPorCodigoYPorTipoDeReloj) {
  const auto t = terminalPorCodigo(terminales, QStringLiteral("00002"));
  ASSERT_TRUE(t);
  EXPECT_EQ(t->idReloj, 1);
  EXPECT_EQ(t->Tipo, "C");
  EXPECT_EQ(t->LineaInicioLectura, 12);
  EXPECT_EQ(t->CadenaFin, "------");
  EXPECT_FALSE(terminalPorCodigo(terminales, QStringLiteral("00007")));

  // The UNIKON type has a terminal of each purpose; type 4 has none.
  EXPECT_EQ(terminalDeReloj(terminales, 5, QStringLiteral("E"))->Codigo, "00009");
  EXPECT_EQ(terminalDeReloj(terminales, 5, QStringLiteral("C"))->Codigo, "00010");
  EXPECT_FALSE(terminalDeReloj(terminales, 4, QStringLiteral("E")));
}

TEST_F(TerminalesSembrados, FormatoEnOrdenDeColumnaConSuFormato) {
  const FormatoFicheroTerminal f = formatoFichero(terminales, QStringLiteral("00010"));
  QStringList campos;
  for (const auto& c : f) campos << c.Campo;
  EXPECT_EQ(campos, QStringList({"TipoAnilla", "Año", "nAnilla", "Dia", "hComprobacion"}));
  ASSERT_TRUE(campoFormato(f, QStringLiteral("HCOMPROBACION")));
  EXPECT_EQ(campoFormato(f, QStringLiteral("hComprobacion"))->Formato, "hh-mm-ss");
  EXPECT_EQ(campoFormato(f, QStringLiteral("Dia"))->PosicionInicial, 32);
  EXPECT_FALSE(campoFormato(f, QStringLiteral("Sexo")));
  EXPECT_TRUE(formatoFichero(terminales, QStringLiteral("00003")).empty());
}

// The descriptors name every column of their tables as the start-up
// upgrade leaves them: a terminal copied whole keeps its device settings.
TEST_F(TerminalesSembrados, LosDescriptoresTienenTodasLasColumnas) {
  for (const auto& [tabla, columnas] :
       {std::pair{tablaTerminales().nombre(), [] {
                    QStringList n;
                    for (const auto& c : tablaTerminales().columnas()) n << c.nombre.toLower();
                    return n;
                  }()},
        std::pair{tablaCamposFicheros().nombre(), [] {
                    QStringList n;
                    for (const auto& c : tablaCamposFicheros().columnas()) n << c.nombre.toLower();
                    return n;
                  }()}}) {
    QStringList esperadas, enLaTabla = columnas;
    for (const Columna& c : columnasDe(terminales, tabla)) esperadas << c.nombre.toLower();
    esperadas.sort();
    enLaTabla.sort();
    EXPECT_EQ(enLaTabla, esperadas) << tabla.toStdString();
  }
}

TEST(CorteDeLinea, ColumnasContadasDesdeUnoYLineasCortas) {
  struct Caso {
    qint64 posicion, longitud;
    std::optional<QString> esperado;
  };
  const QString linea = QStringLiteral("ABCDEFGHIJ");
  const Caso casos[] = {
      {1, 3, QStringLiteral("ABC")},  {8, 5, QStringLiteral("HIJ")},  {10, 1, QStringLiteral("J")},
      {11, 2, QStringLiteral("")},    {0, 2, std::nullopt},           {3, 0, std::nullopt},
      {-4, 2, std::nullopt},          {2, -1, std::nullopt},          {1, 1LL << 40, QStringLiteral("ABCDEFGHIJ")},
      {1LL << 40, 2, QStringLiteral("")},
  };
  for (const auto& c : casos)
    EXPECT_EQ(cortar(linea, c.posicion, c.longitud), c.esperado) << c.posicion << "," << c.longitud;
}

TEST(CorteDeLinea, NumerosYCeros) {
  const std::pair<QString, std::optional<qint64>> numeros[] = {
      {" 123456", 123456}, {"0001234567", 1234567}, {"   ", 0}, {"", 0}, {"07", 7}, {"12a", std::nullopt},
      {"1 2", std::nullopt}, {"-", std::nullopt}, {"99999999999999999999", std::nullopt}, {"-12", -12},
  };
  for (const auto& [texto, esperado] : numeros) EXPECT_EQ(leerEntero(texto), esperado) << texto.toStdString();

  EXPECT_EQ(conCeros(QStringLiteral("123"), 7), "0000123");
  EXPECT_EQ(conCeros(QStringLiteral(" 12345"), 7), "0012345");
  EXPECT_EQ(conCeros(QStringLiteral("123456789"), 7), "123456789");
  EXPECT_EQ(conCeros(QStringLiteral("AB1"), 7), "AB1");
  EXPECT_EQ(conCeros(QStringLiteral("7"), 2), "07");
}

TEST(LineasDeFichero, CrLfYCrSueltoTerminanLinea) {
  const auto l = lineasFichero(QByteArray("uno\r\ndos\rtres\r\n\r\ncuatro"));
  ASSERT_EQ(l.size(), 5u);
  EXPECT_EQ(l[0], "uno");
  EXPECT_EQ(l[1], "dos");
  EXPECT_EQ(l[2], "tres");
  EXPECT_EQ(l[3], "");
  EXPECT_EQ(l[4], "cuatro");
  EXPECT_EQ(lineasFichero(QByteArray("a\r\n")).size(), 1u);
  EXPECT_TRUE(lineasFichero(QByteArray()).empty());
}

// The line-by-line reader cuts a device as lineasFichero cuts the whole
// file, also where a line end or a CR LF pair falls across its blocks; a
// line too long to be a clock's comes cut and is refused.
TEST(LineasDeFichero, LeidasPorBloquesComoElFicheroEntero) {
  constexpr int kBloque = 64 * 1024;
  const auto relleno = [](qsizetype n) { return QByteArray(n, 'x'); };
  const struct {
    const char* nombre;
    QByteArray contenido;
  } casos[] = {
      {"vacío", QByteArray()},
      {"CR LF partido entre bloques", relleno(kBloque - 1) + "\r\nsiguiente\r\n"},
      {"CR al final del bloque y LF solo en el siguiente", relleno(kBloque - 1) + "\r\n"},
      {"CR suelto al final del bloque", relleno(kBloque - 1) + "\rsiguiente"},
      {"CR CR LF", "uno\r\r\ndos\r\n\r\ntres"},
      {"LF sueltos dentro de la línea", "a\nb\r\nc\n"},
      {"muchas líneas cortas", QByteArray("0123456789abc\r\n").repeated(20000)},
      {"línea de varios bloques", relleno(3 * kBloque) + "\r\nfin"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    QBuffer b;
    b.setData(c.contenido);
    ASSERT_TRUE(b.open(QIODevice::ReadOnly));
    LineasFichero lector(b);
    std::vector<QByteArray> leidas;
    while (lector.siguiente()) {
      leidas.push_back(lector.linea());
      EXPECT_EQ(lector.numero(), qint64(leidas.size()));
    }
    std::vector<QByteArray> esperadas = lineasFichero(c.contenido);
    for (QByteArray& l : esperadas) l.truncate(kLongitudMaximaLinea + 1);
    EXPECT_EQ(leidas, esperadas);
    for (size_t i = 0; i < leidas.size(); ++i)
      if (leidas[i].size() > kLongitudMaximaLinea) {
        EXPECT_EQ(leerLinea(leidas[i], qint64(i) + 1).defecto,
                  QStringLiteral("La línea %1 es demasiado larga: tiene más de 4096 caracteres.").arg(i + 1));
      }
  }
}

// The readers decode a line with a table made once from the code page:
// every byte gives what the code page gives, and the reader's text of a
// line is the line's text.
TEST(LineasDeFichero, TextoDeCadaByteComoElDeLaPaginaDeCodigos) {
  QByteArray todos;
  for (int b = 0; b < 256; ++b) todos += char(b);
  EXPECT_EQ(deWindows1252Rapido(todos), deWindows1252(todos));
  EXPECT_EQ(deWindows1252Rapido(QByteArray()), QString());

  QBuffer b;
  b.setData("Pe\xf1" "a \x80\r\n\r\n\x81\xff\tfin");
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  LineasFichero lector(b);
  QStringList textos;
  while (lector.siguiente()) textos << lector.texto();
  EXPECT_EQ(textos, (QStringList{QStringLiteral("Peña €"), QString(), deWindows1252("\x81\xff\tfin")}));
}

// A summary line of a listing (words, a colon, a count) whatever the count;
// a pigeon's line, a time or a count without its words is none.
TEST(LineasDeFichero, LineasDeResumen) {
  const std::pair<const char*, bool> casos[] = {
      {" Encestar     : 1000", true}, {"Encestar: 12", true},          {"\tTotal palomas. : 7 \t", true},
      {"\xc3\x91" "and\xc3\xba:3", true}, {"Encestar : 12a", false},        {"Hora: 12:00", false},
      {"  : 3", false},              {"Encestar 1000", false},        {"1 ES 1234567 : 12", false},
      {"Encestar :", false},         {"Encestar - : 3", false},       {"", false},
  };
  for (const auto& [texto, resumen] : casos) EXPECT_EQ(lectura::lineaResumen(QString::fromUtf8(texto)), resumen) << texto;
}

TEST(LineasDeFichero, BytesProhibidosNombranLaLinea) {
  EXPECT_EQ(leerLinea(QByteArray("Pe\xf1" "a\tX"), 3).texto, QStringLiteral("Peña\tX"));
  EXPECT_EQ(leerLinea(QByteArray("\x80"), 1).texto, QStringLiteral("€"));
  for (const char* malo : {"A\x81", "\x8d", "x\x8fy", "\x90", "\x9d", "a\nb", "\x01", "\x7f"}) {
    const LineaLeida l = leerLinea(QByteArray(malo), 12);
    ASSERT_TRUE(l.defecto) << malo;
    EXPECT_TRUE(l.defecto->contains(QStringLiteral("línea 12"))) << l.defecto->toStdString();
  }
  EXPECT_EQ(aWindows1252(QStringLiteral("Año €")), QByteArray("A\xf1o \x80"));
}

}  // namespace
}  // namespace vindaro
