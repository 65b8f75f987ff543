// The clock file: its path, the desk's capture checks, the basketing
// reader driving a desk, the check reader on the small race day, and the
// printing of a clock file.

#include "../basketing/DiaMesa.h"
#include "app/datos/Datos.h"
#include "app/comun/Windows1252.h"
#include "app/comun/Formato.h"
#include "app/impresion/Impresora.h"
#include "app/datos/Registro.h"
#include "app/comun/Hoy.h"
#include "basketing/MesaEnceste.h"
#include "clocks/FicheroReloj.h"
#include "clocks/LectorComprobaciones.h"
#include "clocks/LectorEnceste.h"
#include "clocks/MantenimientoTerminales.h"
#include "clocks/Unikon.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <unistd.h>

namespace vindaro {
namespace {

// ---------------------------------------------------------------- files

QStringList cabecera() {
  QStringList c;
  for (int i = 1; i <= 11; ++i) c << QStringLiteral("TAURIS V8.1 cabecera %1").arg(i);
  return c;
}

// A basketing line of terminal 00001: type 5-6, number 7-13, year 17-18.
QString lineaEnceste(int n, const QString& tipo, const QString& numero, const QString& anio) {
  // The columns follow formatoEnceste: the count zero-padded to four, the type left-aligned in
  // two, and the number right-aligned in seven with blanks rather than zeros. Then come three
  // blanks, the two-digit year and "M" in column 19 for Sexo. For example, lineaEnceste(1, "ES",
  // "12345", "07") gives "0001ES  12345   07M    01 08:00:00", which the reader enters as
  // ESP0012345 of 2007.
  return QStringLiteral("%1%2%3   %4M    01 08:00:00")
      .arg(n, 4, 10, QLatin1Char('0'))
      .arg(tipo, -2)
      .arg(numero, 7)
      .arg(anio, 2);
}

// A check line of terminal 00002: type 10-11, number 12-18, year 22-23,
// day 28-29, time 31-38.
QString lineaComprobacion(const QString& tipo, const QString& numero, const QString& anio, const QString& dia,
                          const QString& hora) {
  // The terminal prefix is fixed at "0001" plus five blanks, filling columns 1-9. The day is
  // right-aligned in two and the time is copied as given, so an empty time ends the line at column
  // 30. That is how the tests below write a line cut before its time.
  return QStringLiteral("0001     %1%2   %3M   %4 %5").arg(tipo, -2).arg(numero, 7).arg(anio, 2).arg(dia, 2).arg(hora);
}

// Every line, the last included, is followed by the separator, and the whole text is encoded with
// aWindows1252 before any reader sees it. Passing "\r" gives a file with lone carriage returns.
QByteArray fichero(const QStringList& lineas, const char* fin = "\r\n") {
  return aWindows1252(lineas.join(QString::fromLatin1(fin)) + QString::fromLatin1(fin));
}

Terminal terminal(const QString& codigo, qint64 primera = 12, const QString& fin = QStringLiteral("------")) {
  Terminal t;
  t.Codigo = codigo;
  t.LineaInicioLectura = primera;
  t.CadenaFin = fin;
  return t;
}

// The basketing layout, with 1-based columns: type 5-6, number 7-13, year 17-18 and sex 19. The
// two trailing braces stay empty here; formatoComprobaciones shows the last of them carries a
// field's text format.
FormatoFicheroTerminal formatoEnceste() {
  return {{QStringLiteral("TipoAnilla"), 5, 2, {}, {}},
          {QStringLiteral("nAnilla"), 7, 7, {}, {}},
          {QStringLiteral("Año"), 17, 2, {}, {}},
          {QStringLiteral("Sexo"), 19, 1, {}, {}}};
}

// A check layout whose day and time formats can vary. The day defaults to "dd"; with an empty time
// format, "hh:mm:ss" text still reads in the tests below, while CasosDeLinea passes "hh-mm-ss" and
// also an empty day format.
FormatoFicheroTerminal formatoComprobaciones(const QString& formatoDia = QStringLiteral("dd"),
                                             const QString& formatoHora = {}) {
  return {{QStringLiteral("TipoAnilla"), 10, 2, {}, {}},
          {QStringLiteral("nAnilla"), 12, 7, {}, {}},
          {QStringLiteral("Año"), 22, 2, {}, {}},
          {QStringLiteral("Dia"), 28, 2, {}, formatoDia},
          {QStringLiteral("hComprobacion"), 31, 8, {}, formatoHora}};
}

// ------------------------------------------------------------ path rule

TEST(FicheroEnceste, RutaBajoLaCarpetaEnceste) {
  // The fields are season, date, a code, club and member. The path is
  // base/enceste/season/ddMMyyyy-code/terminal-ddMMyyyy-code-club-member, then E or C, then the
  // extension. The third field and the terminal are trimmed, so " 001 " and " T " appear without
  // blanks.
  const EncesteMesa e{QStringLiteral("2014"), QDate(2014, 5, 12), QStringLiteral(" 001 "), QStringLiteral("38012"),
                      QStringLiteral("0012")};
  EXPECT_EQ(rutaFicheroEnceste(QStringLiteral("/w"), e, QStringLiteral(" T "), false, QStringLiteral(".txt")),
            QStringLiteral("/w/enceste/2014/12052014-001/T-12052014-001-38012-0012E.txt"));
  // The flag picks the letter before the extension: false gives E, true gives C. The extension is
  // appended as passed.
  EXPECT_EQ(rutaFicheroEnceste(QStringLiteral("/w"), e, QStringLiteral("B"), true, QStringLiteral(".rdo")),
            QStringLiteral("/w/enceste/2014/12052014-001/B-12052014-001-38012-0012C.rdo"));

  // Blanks in the season, club and member stay.
  const EncesteMesa blancos{QStringLiteral("2014 "), QDate(2014, 5, 12), QStringLiteral("001"), QStringLiteral("380 "),
                            QStringLiteral(" 12")};
  EXPECT_EQ(rutaFicheroEnceste(QStringLiteral("/w"), blancos, QStringLiteral("T"), false, QStringLiteral(".txt")),
            QStringLiteral("/w/enceste/2014 /12052014-001/T-12052014-001-380 - 12E.txt"));

  // No part can take the file out of the clock folder.
  struct Caso {
    const char *temporada, *club, *socio;
  };
  // Each case puts a parent-folder segment, a slash or a backslash into exactly one of season,
  // club or member. Any of them makes rutaFicheroEnceste return an empty result instead of a path,
  // whichever part holds it.
  for (const Caso& c : {Caso{"../x", "38012", "0012"}, Caso{"2014", "38/12", "0012"}, Caso{"2014", "38012", ".."},
                        Caso{"2014", "38012", "a\\b"}, Caso{"..", "38012", "0012"}}) {
    const EncesteMesa malo{QString::fromLatin1(c.temporada), QDate(2014, 5, 12), QStringLiteral("001"),
                           QString::fromLatin1(c.club), QString::fromLatin1(c.socio)};
    EXPECT_FALSE(rutaFicheroEnceste(QStringLiteral("/w"), malo, QStringLiteral("T"), false, QStringLiteral(".txt")))
        << c.temporada << " " << c.club << " " << c.socio;
  }
}

TEST(FicheroEnceste, CreaLasCarpetasYReutilizaElNombre) {
  fixtures::BaseTemporal base;
  // The terminal database is a SQLite file named VindaroTerminal.mdb in the fixture's folder. This
  // test relies on its rows: one for 00001 and none for 00077.
  const Conexion terminales(abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb"))));
  const EncesteMesa e{QStringLiteral("2014"), QDate(2014, 5, 12), QStringLiteral("001"), QStringLiteral("38012"),
                      QStringLiteral("0012")};
  // The file name starts with "T" where the code "00001" was passed, so
  // ConstruirNombreFicheroEnceste takes the prefix from that terminal's row rather than from the
  // code itself.
  const auto a = ConstruirNombreFicheroEnceste(terminales, base.dir.path(), e, QStringLiteral("00001"), false,
                                               QStringLiteral(".txt"));
  ASSERT_FALSE(a.mensaje);
  EXPECT_EQ(a.ruta, QDir(base.dir.path()).filePath(QStringLiteral("enceste/2014/12052014-001/T-12052014-001-38012-0012E.txt")));
  // Building the name also creates the folder chain down to the basketing's own folder.
  EXPECT_TRUE(QDir(QDir(base.dir.path()).filePath(QStringLiteral("enceste/2014/12052014-001"))).exists());
  // A second call, with the folders already present, returns the same path, so folders that
  // already exist neither change the name nor fail the call.
  EXPECT_EQ(ConstruirNombreFicheroEnceste(terminales, base.dir.path(), e, QStringLiteral("00001"), false,
                                          QStringLiteral(".txt"))
                .ruta,
            a.ruta);
  // A terminal without a row: nothing, no folder.
  const auto sin = ConstruirNombreFicheroEnceste(terminales, base.dir.path(), e, QStringLiteral("00077"), false,
                                                 QStringLiteral(".txt"));
  EXPECT_TRUE(sin.ruta.isEmpty());
  EXPECT_FALSE(sin.mensaje);
  // An unsafe member code is refused with a message.
  EncesteMesa malo = e;
  malo.socio = QStringLiteral("../../x");
  const auto r = ConstruirNombreFicheroEnceste(terminales, base.dir.path(), malo, QStringLiteral("00001"), false,
                                               QStringLiteral(".txt"));
  EXPECT_TRUE(r.ruta.isEmpty());
  // The unknown terminal and the unsafe path both give an empty path, but only the unsafe path
  // comes with a message, so a caller can tell the two apart by mensaje.
  ASSERT_TRUE(r.mensaje);

  // BuscarCodigoTerminalReloj looks up a terminal code in the same database from a number and a
  // flag. For its rows, 1/true gives 00001, 2/false gives 00004, and 4/true finds nothing and
  // returns an empty code rather than failing.
  EXPECT_EQ(BuscarCodigoTerminalReloj(terminales, 1, true), "00001");
  EXPECT_EQ(BuscarCodigoTerminalReloj(terminales, 2, false), "00004");
  EXPECT_EQ(BuscarCodigoTerminalReloj(terminales, 4, true), "");
}

// Each refusal is a Critico message with a fixed text. The cases check that nothing has been
// entered yet, that the federative race's quota is not 0, and that the series count is not 0.
TEST(FicheroEnceste, ValidacionesDeLaMesa) {
  // ConcursoMesa is {federative, race number, quota}: here a club race 51 of quota 6 and a
  // federative race 01 of quota 2. sinCupo differs only in the federative quota.
  const std::vector<ConcursoMesa> bien{{false, QStringLiteral("51"), 6}, {true, QStringLiteral("01"), 2}};
  const std::vector<ConcursoMesa> sinCupo{{false, QStringLiteral("51"), 6}, {true, QStringLiteral("01"), 0}};
  struct Caso {
    int entradas;
    std::vector<ConcursoMesa> concursos;
    qint64 serie;
    const char* mensaje;  // nullptr: may start
  };
  const Caso casos[] = {
      {0, bien, 3, nullptr},
      {1, bien, 3, "Ya se ha capturado el enceste."},
      {0, sinCupo, 3, "No se ha podido encontrar el número de palomas a campeonato."},
      {0, bien, 0, "No se ha podido encontrar el número de palomas de la serie."},
  };
  for (const Caso& c : casos) {
    const auto m = ValidarCapturarEnceste(c.entradas, c.concursos, c.serie);
    if (!c.mensaje) {
      EXPECT_FALSE(m);
    } else {
      ASSERT_TRUE(m) << c.mensaje;
      EXPECT_EQ(m->texto, QString::fromUtf8(c.mensaje));
      EXPECT_EQ(m->tipo, TipoMensaje::Critico);
    }
  }
  // Check capture needs the basketing first. With 0 entries it is refused with the text below,
  // while a count of 3 lets it start with no message.
  ASSERT_TRUE(ValidarCapturarComprobaciones(0));
  EXPECT_EQ(ValidarCapturarComprobaciones(0)->texto, "Debe capturar el enceste.");
  EXPECT_FALSE(ValidarCapturarComprobaciones(3));
}

// ------------------------------------------------------- basketing reader

// A desk that lists some flyable pigeons and records what it is asked.
class MesaFalsa : public OperacionesMesa {
 public:
  // The races the desk offers, in row order. The row index is what ConcursoNacional and
  // escribirMarca receive.
  std::vector<ConcursoMesa> concursos;
  // The number of the series race. A race whose number matches is marked by clock place as SD, SE,
  // SE, CO..., as OrdenDelReloj expects.
  QString serie;
  // The rows of national races. In OrdenDelReloj the Canary ring of 2014 gets no mark in such a
  // row.
  std::set<int> nacionales;
  // The rings and years the desk will take. A ring missing here is reported by the reader as not
  // existing or not flying, and takes no place in the clock order.
  std::set<std::pair<QString, int>> disponibles;
  std::set<std::pair<QString, int>> rechazarAceptar;  // "Aceptar" refuses these
  std::set<std::pair<QString, int>> fallarAceptar;    // "Aceptar" fails on these, as a lost database
  std::set<std::pair<QString, int>> enOtroPunto;      // basketed on the date at another release point

  // What happened: each entered pigeon with its marks, and every call.
  struct Entrada {
    QString anilla;
    int anio;
    // The marks written while the pigeon was chosen, keyed by race row. Unmarked writes leave no
    // key, so two maps compare equal only when the same rows carry the same marks.
    std::map<int, ColumnaMarca> marcas;
  };
  // The pigeons accepted, in the order aceptar ran, which the tests read as the clock order the
  // reader followed.
  std::vector<Entrada> entradas;
  // A log of elegir, aceptar and cancelar calls, so a test can check that a call happened or that
  // none did.
  QStringList llamadas;

  std::vector<ConcursoMesa> concursosMesa() const override { return concursos; }
  QString concursoSerieMesa() const override { return serie; }
  bool ConcursoNacional(int fila) const override { return nacionales.count(fila) > 0; }
  // The number is trimmed here but not in marcasEncestada or elegirPaloma, so only this lookup
  // tolerates blanks around the ring.
  bool palomaDisponible(const Anilla& p) const override {
    return disponibles.count({p.numero.trimmed(), p.anio}) > 0;
  }
  // Gives the marks an accepted pigeon holds, or nothing when it was never accepted. LeidoDosVeces
  // relies on this to separate a pigeon held with its place's marks from one held with other
  // marks.
  std::optional<std::map<int, ColumnaMarca>> marcasEncestada(const Anilla& p) const override {
    for (const Entrada& e : entradas)
      if (e.anilla == p.numero && e.anio == p.anio) return e.marcas;
    return std::nullopt;
  }
  // Refuses, in this order, a second choice while one is pending, a pigeon basketed at another
  // release point, and one already accepted. All three refusals are rechazo, never fallo, so the
  // reading goes on to the next line.
  ResultadoMesa elegirPaloma(const Anilla& p) override {
    const QString& anilla = p.numero;
    const int anio = p.anio;
    llamadas << QStringLiteral("elegir %1-%2").arg(anilla).arg(anio);
    // A pending choice must be closed by aceptar or cancelar first. If cancelar were skipped after
    // a refused accept, every later pigeon would be refused here.
    if (elegida_) return ResultadoMesa::rechazo({TipoMensaje::Critico, {}, QStringLiteral("Hay una paloma elegida.")});
    if (enOtroPunto.count({anilla, anio}))
      return ResultadoMesa::rechazo({TipoMensaje::Critico, {}, QStringLiteral("Paloma ya seleccionada.")});
    for (const auto& e : entradas)
      if (e.anilla == anilla && e.anio == anio)
        return ResultadoMesa::rechazo({TipoMensaje::Critico, {}, QStringLiteral("Paloma ya seleccionada.")});
    // The choice starts with no marks; escribirMarca fills them before aceptar copies the whole
    // entry into entradas.
    elegida_ = Entrada{anilla, anio, {}};
    return ResultadoMesa::ok();
  }
  void escribirMarca(int fila, ColumnaMarca columna, bool marcada) override {
    // A mark written with no pigeon chosen fails the running test instead of being dropped
    // silently.
    ASSERT_TRUE(elegida_) << "marca sin paloma elegida";
    // An unmarked write records nothing, and a second mark on the same row replaces the first.
    if (marcada) elegida_->marcas[fila] = columna;
  }
  // Refusal and failure differ. rechazarAceptar gives a rechazo, after which the reader goes on to
  // the next line; fallarAceptar gives a fallo, which stops the reading with parada set (see
  // CadaLineaEncestadaODichaYContada).
  ResultadoMesa aceptar() override {
    llamadas << QStringLiteral("aceptar");
    if (!elegida_) return ResultadoMesa::rechazo({TipoMensaje::Critico, {}, QStringLiteral("Sin paloma.")});
    // A refused or failed accept leaves the choice pending; only cancelar or a later successful
    // aceptar clears it.
    if (rechazarAceptar.count({elegida_->anilla, elegida_->anio}))
      return ResultadoMesa::rechazo({TipoMensaje::Critico, {}, QStringLiteral("Cupo completo.")});
    if (fallarAceptar.count({elegida_->anilla, elegida_->anio}))
      return ResultadoMesa::fallo({TipoMensaje::Critico, {}, QStringLiteral("Base de datos perdida.")});
    // Only here does a pigeon enter. The choice is cleared so the next elegirPaloma is not refused
    // as pending.
    entradas.push_back(*elegida_);
    elegida_.reset();
    return ResultadoMesa::ok();
  }
  // Logged so ElegirOAceptarRechazadosNoDesplazanNiArrastran can confirm the reader released the
  // refused choice.
  void cancelar() override {
    llamadas << QStringLiteral("cancelar");
    elegida_.reset();
  }

 private:
  // The pigeon between elegirPaloma and aceptar or cancelar; empty when none is pending.
  std::optional<Entrada> elegida_;
};

// What one reading produced: the texts it reported, in order, and its counts (taken, already
// there, left out, and whether it stopped).
struct Ejecucion {
  QStringList mensajes;
  CuentaLectura cuenta;
};

// Runs the two steps in the order they must run. leerFicheroEnceste parses the bytes against the
// terminal and layout, then aplicarFicheroEnceste walks the parsed lines through the desk, passing
// each message to the lambda and filling the counts. The defaults are terminal 00001 and the
// basketing layout.
Ejecucion leerEn(OperacionesMesa& mesa, const QByteArray& contenido, const Terminal& t = terminal(QStringLiteral("00001")),
                 const FormatoFicheroTerminal& formato = formatoEnceste()) {
  Ejecucion e;
  aplicarFicheroEnceste(leerFicheroEnceste(contenido, t.Codigo, t, formato), mesa,
                        [&](const Mensaje& m) { e.mensajes << m.texto; }, &e.cuenta);
  return e;
}

// Shows how a ring is built from a line. Type "ES" gives the prefix ESP, the number is zero-padded
// to seven digits and the two-digit year is preceded by 20, so ("ES", "12345", "07") becomes
// ESP0012345 of 2007.
TEST(LectorEnceste, AnillasDeLaLinea) {
  MesaFalsa mesa;
  // One club race and no series, so the marks do not matter here, only which rings are chosen.
  mesa.concursos = {{false, QStringLiteral("51"), 6}};
  mesa.disponibles = {{QStringLiteral("ESP0012345"), 2007}, {QStringLiteral("CAN0123456"), 2014},
                      {QStringLiteral("ESP0000777"), 2020}};
  const QStringList lineas = cabecera() + QStringList{
                                              lineaEnceste(1, QStringLiteral("ES"), QStringLiteral("12345"), QStringLiteral("07")),
                                              // "B": year in 8-11, number in 12-19, whatever the layout says.
                                              QStringLiteral("0002B   14 0123456   99M"),
                                              // Another type: tried as CAN, then ESP.
                                              lineaEnceste(3, QStringLiteral("X"), QStringLiteral("777"), QStringLiteral("20")),
                                              QStringLiteral("------"),
                                              lineaEnceste(4, QStringLiteral("ES"), QStringLiteral("99"), QStringLiteral("07")),
                                          };
  // The fourth pigeon line comes after the end marker. ESP0000099 is not flyable, so reading it
  // would have added a message; the empty list shows reading stopped at "------".
  const Ejecucion e = leerEn(mesa, fichero(lineas));
  EXPECT_TRUE(e.mensajes.isEmpty()) << e.mensajes.join(u'|').toStdString();
  ASSERT_EQ(mesa.entradas.size(), 3u);
  EXPECT_EQ(mesa.entradas[0].anilla, "ESP0012345");
  EXPECT_EQ(mesa.entradas[0].anio, 2007);
  EXPECT_EQ(mesa.entradas[1].anilla, "CAN0123456");
  EXPECT_EQ(mesa.entradas[1].anio, 2014);
  EXPECT_EQ(mesa.entradas[2].anilla, "ESP0000777");
  // For type "X" the entered ring is the ESP one, and the call log confirms that ESP0000777 of
  // 2020 was the one chosen.
  EXPECT_TRUE(mesa.llamadas.contains(QStringLiteral("elegir ESP0000777-2020")));

  // On another terminal a "B" line has no prefix: CAN then ESP of the layout's digits.
  MesaFalsa otra;
  otra.concursos = mesa.concursos;
  otra.disponibles = {{QStringLiteral("ESP0012345"), 2007}};
  // On terminal 00003 only ESP0012345 is available, and the line still enters with no message, so
  // the failed CAN attempt is silent.
  const Ejecucion o = leerEn(otra, fichero(cabecera() << lineaEnceste(1, QStringLiteral("B"), QStringLiteral("12345"), QStringLiteral("07"))),
                             terminal(QStringLiteral("00003")));
  EXPECT_TRUE(o.mensajes.isEmpty());
  ASSERT_EQ(otra.entradas.size(), 1u);
  EXPECT_EQ(otra.entradas[0].anilla, "ESP0012345");
}

// Each pigeon's marks come from its place in the file, counted only over the pigeons the desk
// takes; the unknown ring inserted below is told and takes no place.
TEST(LectorEnceste, OrdenDelRelojYMarcas) {
  MesaFalsa mesa;
  // Row 0: club race within quota 2; row 1: the series race (quota 5);
  // row 2: federative national race (quota 1); row 3: federative, not national (quota 9).
  mesa.concursos = {{false, QStringLiteral("51"), 2},
                    {false, QStringLiteral("52"), 5},
                    {true, QStringLiteral("01"), 1},
                    {true, QStringLiteral("02"), 9}};
  // Race 52 is the series. Its expected marks run SD for place 1, SE for places 2 and 3, CO up to
  // its quota of 5, and FC for the 6th.
  mesa.serie = QStringLiteral("52");
  // Row 2 is national. The expected marks give pigeon 1, the Canary ring of 2014, nothing there,
  // and every other pigeon FC there.
  mesa.nacionales = {2};
  QStringList lineas = cabecera();
  const char* numeros[] = {"1", "2", "3", "4", "5", "6"};
  for (int i = 0; i < 6; ++i) {
    const QString tipo = i == 0 ? QStringLiteral("B") : QStringLiteral("ES");
    if (i == 0)
      lineas << QStringLiteral("0001B   14 0000001   99M");  // CAN0000001 of 2014
    else
      lineas << lineaEnceste(i + 1, tipo, QString::fromLatin1(numeros[i]), QStringLiteral("20"));
    // Pigeon 1 is CAN0000001 of 2014 from the B line; the others are ESP000000n of 2020, with n
    // the line's pigeon number 2 to 6.
    mesa.disponibles.insert({i == 0 ? QStringLiteral("CAN0000001") : QStringLiteral("ESP000000%1").arg(i + 1),
                             i == 0 ? 2014 : 2020});
  }
  // An unknown ring between pigeons 2 and 3 does not shift the order.
  lineas.insert(13, lineaEnceste(9, QStringLiteral("ES"), QStringLiteral("12345"), QStringLiteral("07")));
  lineas << QStringLiteral("------");
  const Ejecucion e = leerEn(mesa, fichero(lineas));
  EXPECT_EQ(e.mensajes, QStringList{QStringLiteral("La paloma no existe o no está marcada a vuelo: ESP0012345-2007")});
  ASSERT_EQ(mesa.entradas.size(), 6u);

  using C = ColumnaMarca;
  // These are race rows 0 to 3 for each pigeon, in place order. In row 0 (club, quota 2) places 1
  // and 2 get CO, place 3 takes its series mark SE, and places 4 to 6 get FC. Row 3 (federative,
  // quota 9) is CO for all six.
  const std::map<int, ColumnaMarca> esperadas[] = {
      {{0, C::CO}, {1, C::SD}, {3, C::CO}},  // a Canarian ring of 2014: no mark in the national race
      {{0, C::CO}, {1, C::SE}, {2, C::FC}, {3, C::CO}},
      // Beyond the club race's quota the first three pigeons still take SD/SE there.
      {{0, C::SE}, {1, C::SE}, {2, C::FC}, {3, C::CO}},
      {{0, C::FC}, {1, C::CO}, {2, C::FC}, {3, C::CO}},
      {{0, C::FC}, {1, C::CO}, {2, C::FC}, {3, C::CO}},
      {{0, C::FC}, {1, C::FC}, {2, C::FC}, {3, C::CO}},
  };
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(mesa.entradas[i].marcas, esperadas[i]) << "paloma " << i + 1;
}

// A repeated ring and a refused accept. The reader must call cancelar after the refusal; otherwise
// MesaFalsa would refuse pigeon 3 as a second pending choice and the third line would not enter.
TEST(LectorEnceste, ElegirOAceptarRechazadosNoDesplazanNiArrastran) {
  MesaFalsa mesa;
  mesa.concursos = {{false, QStringLiteral("52"), 9}};
  mesa.serie = QStringLiteral("52");
  mesa.disponibles = {{QStringLiteral("ESP0000001"), 2020}, {QStringLiteral("ESP0000002"), 2020},
                      {QStringLiteral("ESP0000003"), 2020}};
  mesa.rechazarAceptar = {{QStringLiteral("ESP0000002"), 2020}};
  const QStringList lineas = cabecera() + QStringList{
      lineaEnceste(1, QStringLiteral("ES"), QStringLiteral("1"), QStringLiteral("20")),
      lineaEnceste(2, QStringLiteral("ES"), QStringLiteral("1"), QStringLiteral("20")),  // twice
      lineaEnceste(3, QStringLiteral("ES"), QStringLiteral("2"), QStringLiteral("20")),  // accept refused
      lineaEnceste(4, QStringLiteral("ES"), QStringLiteral("3"), QStringLiteral("20")),
  };
  // Without an end marker: the last line is read too.
  const Ejecucion e = leerEn(mesa, fichero(lineas));
  // The messages are the desk's own texts, in line order, passed through with no change.
  EXPECT_EQ(e.mensajes, (QStringList{QStringLiteral("Paloma ya seleccionada."), QStringLiteral("Cupo completo.")}));
  ASSERT_EQ(mesa.entradas.size(), 2u);
  // Pigeon 1 is first in race 52, the series, so it gets SD.
  EXPECT_EQ(mesa.entradas[0].marcas.at(0), ColumnaMarca::SD);
  // The repeated ring did not count; the refused pigeon 2 did, as the clock gave it.
  EXPECT_EQ(mesa.entradas[1].anilla, "ESP0000003");
  EXPECT_EQ(mesa.entradas[1].marcas.at(0), ColumnaMarca::SE);
  EXPECT_TRUE(mesa.llamadas.contains(QStringLiteral("cancelar")));
}

// The same file read twice: a pigeon basketed before the reading (here
// by the first one, or by hand) keeps its place in the clock's order, so
// that a pigeon taken only on the second reading gets the marks of its own
// place, not those of the first. One the desk holds with the marks of its
// place is already there: nothing written, counted apart, nothing told;
// one held with other marks, and a ring the file gives again, are refused
// on every reading. Pigeons in the clock's order; race 52, the series race
// of quota 9, marks SD the first, SE the second and third, CO the next;
// federative race 01 of quota 2 marks CO the first two, FC the rest.
TEST(LectorEnceste, LeidoDosVecesCadaPalomaEnSuLugarDelReloj) {
  using C = ColumnaMarca;
  // The marks for clock places 1 to 4 (index 0 is unused). Race row 0 is the series 52 of quota 9;
  // row 1 is the federative 01 of quota 2.
  const std::map<int, ColumnaMarca> lugar[] = {
      {}, {{0, C::SD}, {1, C::CO}}, {{0, C::SE}, {1, C::CO}}, {{0, C::SE}, {1, C::FC}}, {{0, C::CO}, {1, C::FC}}};
  // Pigeon n entered with the marks of clock place `o`.
  using Entrada = std::pair<QString, std::map<int, ColumnaMarca>>;
  // en(n, o) is what the desk should hold after a reading: ring ESP000000n with the marks of place
  // o.
  const auto en = [&](int n, int o) { return Entrada{QStringLiteral("ESP000000%1").arg(n), lugar[o]}; };
  // aMano(n, o) puts pigeon n straight into the desk before any reading, as if basketed by hand
  // with the marks of place o.
  const auto aMano = [&](int n, int o) {
    return [=](MesaFalsa& m) { m.entradas.push_back({QStringLiteral("ESP000000%1").arg(n), 2020, lugar[o]}); };
  };
  const QString ya = QStringLiteral("Paloma ya seleccionada.");
  const QString sinVuelo = QStringLiteral("La paloma no existe o no está marcada a vuelo: ESP0000002-2020");
  // Entered, already there, left out.
  using Cuenta = std::tuple<qint64, qint64, qint64>;
  const auto nada = [](MesaFalsa&) {};
  // Take the case "una paloma marcada a vuelo entre las dos". On the first reading pigeon 2 is not
  // flyable, is told, and takes no place, so pigeons 3 and 4 get places 2 and 3. On the second
  // reading pigeon 1 is already there, pigeon 2 enters at its own place 2, and 3 and 4 are refused
  // because their marks are not those of places 3 and 4: counts (1, 1, 2).
  const struct {
    const char* que;
    std::vector<int> reloj;                          // the file's pigeons, in the clock's order
    std::function<void(MesaFalsa&)> antes, entre;  // the desk before the first reading, and between the two
    std::vector<Entrada> primera, segunda;           // the pigeons entered after each reading
    QStringList mensajes1, mensajes2;                // told by each reading
    // In "la primera parada por un fallo" the failure on pigeon 2 stops the first reading, so
    // pigeons 3 and 4 are not even counted: (1, 0, 1). Once the failure is cleared, the second
    // reading enters 2, 3 and 4 at their own places.
    Cuenta cuenta1, cuenta2;
    // The expected warning follows the left-out count: every case with a non-zero third count on
    // the second reading expects one, and the others expect none.
    bool aviso2;  // the second reading ends in a warning (else nothing is said)
  } casos[] = {
      {"el mismo fichero dos veces", {1, 2, 3, 4}, nada, nada,
       {en(1, 1), en(2, 2), en(3, 3), en(4, 4)}, {en(1, 1), en(2, 2), en(3, 3), en(4, 4)},
       {}, {}, {4, 0, 0}, {0, 4, 0}, false},
      // Pigeons 3 and 4 hold the marks of places 2 and 3; in the clock
      // they are third and fourth.
      {"una paloma marcada a vuelo entre las dos", {1, 2, 3, 4},
       [](MesaFalsa& m) { m.disponibles.erase({QStringLiteral("ESP0000002"), 2020}); },
       [](MesaFalsa& m) { m.disponibles.insert({QStringLiteral("ESP0000002"), 2020}); },
       {en(1, 1), en(3, 2), en(4, 3)}, {en(1, 1), en(3, 2), en(4, 3), en(2, 2)},
       {sinVuelo}, {ya, ya}, {3, 0, 1}, {1, 1, 2}, true},
      {"la primera parada por un fallo", {1, 2, 3, 4},
       [](MesaFalsa& m) { m.fallarAceptar = {{QStringLiteral("ESP0000002"), 2020}}; },
       [](MesaFalsa& m) { m.fallarAceptar.clear(); },
       {en(1, 1)}, {en(1, 1), en(2, 2), en(3, 3), en(4, 4)},
       {QStringLiteral("Base de datos perdida.")}, {}, {1, 0, 1}, {3, 1, 0}, false},
      {"una paloma encestada a mano como la da el reloj", {1, 2, 3, 4}, aMano(1, 1), nada,
       {en(1, 1), en(2, 2), en(3, 3), en(4, 4)}, {en(1, 1), en(2, 2), en(3, 3), en(4, 4)},
       {}, {}, {3, 1, 0}, {0, 4, 0}, false},
      {"una paloma encestada a mano con otras marcas", {1, 2, 3, 4}, aMano(1, 2), nada,
       {en(1, 2), en(2, 2), en(3, 3), en(4, 4)}, {en(1, 2), en(2, 2), en(3, 3), en(4, 4)},
       {ya}, {ya}, {3, 0, 1}, {0, 3, 1}, true},
      // Basketed that day at another release point: the desk refuses it
      // and it takes no place; pigeon 2 is the clock's first.
      {"una paloma encestada a mano en otro punto de suelta", {1, 2, 3, 4},
       [](MesaFalsa& m) { m.enOtroPunto = {{QStringLiteral("ESP0000001"), 2020}}; }, nada,
       {en(2, 1), en(3, 2), en(4, 3)}, {en(2, 1), en(3, 2), en(4, 3)},
       {ya}, {ya}, {3, 0, 1}, {0, 3, 1}, true},
      {"una anilla dos veces en el fichero", {1, 2, 1, 3}, nada, nada,
       {en(1, 1), en(2, 2), en(3, 3)}, {en(1, 1), en(2, 2), en(3, 3)},
       {ya}, {ya}, {3, 0, 1}, {0, 3, 1}, true},
  };
  // Each case gets a fresh desk and a file built from its clock list, numbered from 1 and closed
  // by the end marker.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    QStringList lineas = cabecera();
    int n = 0;
    for (const int p : c.reloj)
      lineas << lineaEnceste(++n, QStringLiteral("ES"), QString::number(p), QStringLiteral("20"));
    lineas << QStringLiteral("------");
    MesaFalsa mesa;
    mesa.concursos = {{false, QStringLiteral("52"), 9}, {true, QStringLiteral("01"), 2}};
    mesa.serie = QStringLiteral("52");
    // All four pigeons are flyable unless a case's antes removes one.
    for (int p = 1; p <= 4; ++p) mesa.disponibles.insert({QStringLiteral("ESP000000%1").arg(p), 2020});
    // Reduces the desk to ring and marks, dropping the year, so it compares directly with the
    // Entrada pairs above.
    const auto entradas = [&] {
      std::vector<Entrada> l;
      for (const auto& e : mesa.entradas) l.emplace_back(e.anilla, e.marcas);
      return l;
    };
    const auto cuenta = [](const Ejecucion& e) { return Cuenta{e.cuenta.tomadas, e.cuenta.yaEstaban, e.cuenta.dejadas}; };
    // antes runs before the first reading and entre between the two; both readings parse the same
    // bytes.
    c.antes(mesa);
    const Ejecucion primera = leerEn(mesa, fichero(lineas));
    EXPECT_EQ(entradas(), c.primera);
    EXPECT_EQ(primera.mensajes, c.mensajes1);
    EXPECT_EQ(cuenta(primera), c.cuenta1);
    c.entre(mesa);
    const Ejecucion segunda = leerEn(mesa, fichero(lineas));
    EXPECT_EQ(entradas(), c.segunda);
    EXPECT_EQ(segunda.mensajes, c.mensajes2);
    EXPECT_EQ(cuenta(segunda), c.cuenta2);
    // lineas() is the sum of the three counts. It equals the number of pigeon lines, so each line
    // of the second reading was counted once, however it ended.
    EXPECT_EQ(segunda.cuenta.lineas(), qint64(c.reloj.size()));
    // finEnceste gives a summary only when something needs telling, and here it is always an
    // Aviso.
    const auto fin = finEnceste(segunda.cuenta);
    EXPECT_EQ(fin.has_value(), c.aviso2);
    if (fin) {
      EXPECT_EQ(fin->tipo, TipoMensaje::Aviso);
    }
  }
}

// The same file read twice at the member's desk, pigeon 1 basketed by hand
// before with the marks the clock gives it: the first reading enters
// pigeons 2 and 3, the second finds the three as the file gives them and
// writes nothing. The series is race 50's, so that the clock order marks
// it: SD the first, SE the next two; the federative races 01 and 03 (quota
// 10) CO.
TEST(LectorEnceste, LeidoDosVecesEnLaMesaDelSocio) {
  using namespace dia_mesa;
  // Today is fixed for the desk; the scope guard restores the default however the test ends.
  FijarHoy([] { return QDate(2014, 6, 1); });
  const auto hoy = qScopeGuard([] { FijarHoy({}); });
  fixtures::BaseTemporal b;
  cargarDiaMesa(b.db);
  ejecutar(b.db, "UPDATE Serie SET Numero = '50' WHERE Fecha = ?", {kFechaMesa});
  // The three pigeons of 2014 must exist in the database before the desk can take them.
  for (int n = 1; n <= 3; ++n) paloma(b.db, QStringLiteral("ESP000000%1").arg(n), 2014);
  // The date's entries: ring and marks; with `todo`, their baskets and
  // check times too, and the races' counts.
  const auto guardado = [&](bool todo) {
    QStringList l;
    for (const Fila& f : filas(b.db,
                               "SELECT c.Paloma, c.NumeroCesta, c.HComprobacion, c.Dia, "
                               "(SELECT group_concat(s.NConcurso || ':' || s.Modalidad, ' ') "
                               "FROM (SELECT * FROM PaloSeri s WHERE s.Fecha = c.Fecha AND s.Paloma = c.Paloma "
                               "AND s.\"Año\" = c.\"Año\" ORDER BY s.NConcurso) s) AS Marcas "
                               "FROM PaloConc c WHERE c.Fecha = ? ORDER BY c.Paloma",
                               {kFechaMesa})) {
      QString t = f.value("Paloma").toString() + u' ' + f.value("Marcas").toString();
      if (todo)
        t += QStringLiteral(" cesta %1 %2 dia %3")
                 .arg(f.value("NumeroCesta").toString(), f.value("HComprobacion").toString(), f.value("Dia").toString());
      l << t;
    }
    if (todo)
      for (const Fila& f : filas(b.db, "SELECT Numero, Total, Competicion FROM Concurso WHERE Fecha = ? ORDER BY Numero",
                                 {kFechaMesa}))
        l << f.value("Numero").toString() + u' ' + f.value("Total").toString() + u'/' +
                 f.value("Competicion").toString();
    return l;
  };
  MesaEnceste mesa(b.db, entrega());
  mesa.cargar();
  // Finds the desk row of a race by its number, because escribirMarca takes rows, not race
  // numbers, and the row order is the desk's own.
  const auto fila = [&](const char* numero) {
    for (int i = 0; i < int(mesa.concursos().size()); ++i)
      if (mesa.concursos()[size_t(i)].numero == QLatin1String(numero)) return i;
    ADD_FAILURE() << "sin concurso " << numero;
    return -1;
  };
  ASSERT_TRUE(mesa.elegirPaloma({QStringLiteral("ESP0000001"), 2014}).hecho());
  for (const char* n : {"01", "03"}) mesa.escribirMarca(fila(n), ColumnaMarca::CO, true);
  mesa.escribirMarca(fila("50"), ColumnaMarca::SD, true);
  // The accept must succeed, or pigeon 1 would become a new entry of the reading and the counts
  // below would shift.
  ASSERT_TRUE(mesa.aceptar().hecho());

  QStringList lineas = cabecera();
  for (int n = 1; n <= 3; ++n) lineas << lineaEnceste(n, QStringLiteral("ES"), QString::number(n), QStringLiteral("14"));
  lineas << QStringLiteral("------");
  const Ejecucion primera = leerEn(mesa, fichero(lineas));
  EXPECT_EQ(primera.mensajes, QStringList());
  // Counts as (taken, already there, left out): pigeons 2 and 3 enter, and 1 is found as the clock
  // places it.
  EXPECT_EQ(std::tuple(primera.cuenta.tomadas, primera.cuenta.yaEstaban, primera.cuenta.dejadas), std::tuple(2, 1, 0));
  EXPECT_EQ(guardado(false), (QStringList{"ESP0000001 01:CO 03:CO 50:SD", "ESP0000002 01:CO 03:CO 50:SE",
                                          "ESP0000003 01:CO 03:CO 50:SE"}));
  // A full snapshot after the first reading, including baskets and race totals, to compare with
  // the state after the second.
  const QStringList antes = guardado(true);

  const Ejecucion segunda = leerEn(mesa, fichero(lineas));
  EXPECT_EQ(segunda.mensajes, QStringList());
  EXPECT_EQ(std::tuple(segunda.cuenta.tomadas, segunda.cuenta.yaEstaban, segunda.cuenta.dejadas), std::tuple(0, 3, 0));
  EXPECT_FALSE(finEnceste(segunda.cuenta));
  EXPECT_EQ(guardado(true), antes);
}

// The file's pigeons 1, 2 and 3 at the member's desk (release point 101),
// pigeon 1 basketed by hand that day at release point 102 for race 60:
// the desk refuses it, and it takes no place in the clock's order, so
// pigeon 2 is the series race's first (SD) and pigeon 3 its second (SE).
// Pigeon 1's entry is left as it was.
TEST(LectorEnceste, EncestadaEnOtroPuntoNoTomaLugarEnLaMesaDelSocio) {
  using namespace dia_mesa;
  FijarHoy([] { return QDate(2014, 6, 1); });
  const auto hoy = qScopeGuard([] { FijarHoy({}); });
  fixtures::BaseTemporal b;
  cargarDiaMesa(b.db);
  ejecutar(b.db, "UPDATE Serie SET Numero = '50' WHERE Fecha = ?", {kFechaMesa});
  concurso(b.db, QStringLiteral("60"), QStringLiteral("50"), QStringLiteral("102"));
  for (int n = 1; n <= 3; ++n) paloma(b.db, QStringLiteral("ESP000000%1").arg(n), 2014);
  entrada(b.db, QStringLiteral("ESP0000001"), 2014, {{QStringLiteral("60"), QStringLiteral("SD")}});
  // The desk is created and loaded only after race 60 and pigeon 1's entry in it exist.
  MesaEnceste mesa(b.db, entrega());
  mesa.cargar();

  QStringList lineas = cabecera();
  for (int n = 1; n <= 3; ++n) lineas << lineaEnceste(n, QStringLiteral("ES"), QString::number(n), QStringLiteral("14"));
  lineas << QStringLiteral("------");
  const Ejecucion e = leerEn(mesa, fichero(lineas));
  EXPECT_EQ(e.mensajes, QStringList{QStringLiteral("Paloma ya seleccionada.")});
  // Pigeon 1 is counted as left out, not as already there, because the desk refuses it. The other
  // two enter.
  EXPECT_EQ(std::tuple(e.cuenta.tomadas, e.cuenta.yaEstaban, e.cuenta.dejadas), std::tuple(2, 0, 1));
  QStringList guardado;
  for (const Fila& f : filas(b.db,
                             "SELECT Paloma || ' ' || NConcurso || ':' || Modalidad AS m FROM PaloSeri "
                             "WHERE Fecha = ? ORDER BY Paloma, NConcurso",
                             {kFechaMesa}))
    guardado << f.value("m").toString();
  // PaloSeri rows sorted by ring and race. Pigeon 1 keeps only 60:SD, so the reading wrote nothing
  // for it, and pigeon 2 is SD in the series because pigeon 1 took no place.
  EXPECT_EQ(guardado, (QStringList{"ESP0000001 60:SD", "ESP0000002 01:CO", "ESP0000002 03:CO", "ESP0000002 50:SD",
                                   "ESP0000003 01:CO", "ESP0000003 03:CO", "ESP0000003 50:SE"}));
}

// One line of every kind: each pigeon line ends entered or told with why
// and counted; lines without a pigeon are passed over; a failure stops the
// reading where it is, and says so.
TEST(LectorEnceste, CadaLineaEncestadaODichaYContada) {
  // p(n, digits) writes pigeon line n with an ES ring of 2020.
  const auto p = [](int n, const char* numero) {
    return lineaEnceste(n, QStringLiteral("ES"), QString::fromLatin1(numero), QStringLiteral("20"));
  };
  const QString motivoSin = QStringLiteral("La paloma no existe o no está marcada a vuelo: ESP0000009-2020");
  const QString fin = QStringLiteral("------");
  const struct {
    const char* nombre;
    QStringList lineas;  // after the header: the first is line 12
    qint64 tomadas, dejadas;
    bool parada;
    QStringList mensajes, entradas;
  } casos[] = {
      {"cada clase de línea",
       {p(1, "1"), QString(), p(2, "9"), QStringLiteral("0002ES00000"), p(3, "1"), p(4, "2"), p(5, "3"),
        QString(78, u'_'), QStringLiteral(" Encestar     : 5"), fin, p(6, "4")},
       // Lines 12 and 14 to 18: 6 pigeon lines, pigeons 1 and 3 entered.
       2, 4, false,
       {motivoSin, lectura::lineaCortada(15).texto, QStringLiteral("Paloma ya seleccionada."),
        QStringLiteral("Cupo completo.")},
       {QStringLiteral("ESP0000001"), QStringLiteral("ESP0000003")}},
      {"un fallo para la lectura", {p(1, "1"), p(2, "5"), p(3, "3"), fin}, 1, 1, true,
       {QStringLiteral("Base de datos perdida.")}, {QStringLiteral("ESP0000001")}},
      {"todas encestadas", {p(1, "1"), p(2, "3"), fin}, 2, 0, false, {},
       {QStringLiteral("ESP0000001"), QStringLiteral("ESP0000003")}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    MesaFalsa mesa;
    // One club race of quota 6. ESP0000001 to ESP0000005 are flyable; 2 has its accept refused and
    // 5 has it fail.
    mesa.concursos = {{false, QStringLiteral("51"), 6}};
    for (int i = 1; i <= 5; ++i) mesa.disponibles.insert({QStringLiteral("ESP000000%1").arg(i), 2020});
    mesa.rechazarAceptar = {{QStringLiteral("ESP0000002"), 2020}};
    mesa.fallarAceptar = {{QStringLiteral("ESP0000005"), 2020}};
    const Terminal t = terminal(QStringLiteral("00001"));
    QStringList mensajes;
    CuentaLectura cuenta;
    aplicarFicheroEnceste(leerFicheroEnceste(fichero(cabecera() + c.lineas), t.Codigo, t, formatoEnceste()), mesa,
                          [&](const Mensaje& m) { mensajes << m.texto; }, &cuenta);
    EXPECT_EQ(cuenta.tomadas, c.tomadas);
    EXPECT_EQ(cuenta.dejadas, c.dejadas);
    EXPECT_EQ(cuenta.parada, c.parada);
    EXPECT_EQ(mensajes, c.mensajes);
    QStringList entradas;
    for (const auto& e : mesa.entradas) entradas << e.anilla;
    EXPECT_EQ(entradas, c.entradas);
    // In each case the taken count equals what the desk holds, so no pigeon that did not enter is
    // counted as taken.
    EXPECT_EQ(qint64(entradas.size()), cuenta.tomadas);
  }

  // The summary lists the file's pigeons (taken + left out + already there), then each count, with
  // the left-out line pointing to the messages above. A stop notice is added when parada is set.
  const struct {
    // CuentaLectura is built here as {taken, left out, stopped, already there}, and the fourth is
    // 0 when omitted.
    CuentaLectura cuenta;
    std::optional<QString> texto;
  } finales[] = {
      {{2, 4, false},
       QStringLiteral("Palomas del fichero del reloj: 6.\nEncestadas: 2.\nNo encestadas: 4; cada una se dice arriba "
                      "con su motivo.")},
      {{1, 1, true},
       QStringLiteral("Palomas del fichero del reloj: 2.\nEncestadas: 1.\nNo encestadas: 1; cada una se dice arriba "
                      "con su motivo.\nLa lectura se ha parado en la última: las líneas que la seguían en el fichero "
                      "no se han leído.")},
      // Already there: counted apart, and in the pigeons of the file.
      {{1, 2, false, 3},
       QStringLiteral("Palomas del fichero del reloj: 6.\nEncestadas: 1.\nYa estaban encestadas: 3.\nNo encestadas: 2; "
                      "cada una se dice arriba con su motivo.")},
      {{2, 0, false}, std::nullopt},
      {{0, 0, false, 4}, std::nullopt},
      {{0, 0, false}, std::nullopt},
  };
  // A summary appears only when something was left out. All taken, all already there, or an empty
  // count give none.
  for (const auto& c : finales) {
    const auto m = finEnceste(c.cuenta);
    ASSERT_EQ(m.has_value(), c.texto.has_value()) << c.cuenta.tomadas << "/" << c.cuenta.dejadas;
    if (!m) continue;
    EXPECT_EQ(m->tipo, TipoMensaje::Aviso);
    EXPECT_EQ(m->texto, *c.texto);
  }
}

TEST(LectorEnceste, FicherosQueNoSeLeen) {
  struct Caso {
    const char* nombre;
    QByteArray contenido;
    Terminal t;
    FormatoFicheroTerminal formato;
    QStringList mensajes;
    size_t entradas;
  };
  const QString p1 = lineaEnceste(1, QStringLiteral("ES"), QStringLiteral("1"), QStringLiteral("20"));
  QByteArray byte81 = fichero(cabecera() << p1);
  byte81.append("0002ES\x81" "000002   20M\r\n");
  // Column 0 lies outside the 1-based layout; the reader refuses the file as incorrect rather than
  // reading from before the line.
  FormatoFicheroTerminal posicionCero = formatoEnceste();
  posicionCero[1].PosicionInicial = 0;
  // A four-column year still gets "20" put in front, so "2014" becomes 202014 and the pigeon is
  // not found, as the expected message shows.
  FormatoFicheroTerminal anioLargo = formatoEnceste();
  anioLargo[2].Longitud = 4;
  // kFicheroIncorrecto is told when no pigeon line can be read. That happens with only a header, a
  // marker at once, another terminal's lines, a bad layout, or a first line past the end.
  const QString incorrecto = kFicheroIncorrecto;
  // With an empty end marker the reader still stops at the line "  ------", leading blanks
  // included, so the pigeon after it is never reached. A first line of 0 reads a file with no
  // header from its first line, and a first line of 2^62 finds no line.
  const Caso casos[] = {
      {"solo cabecera", fichero(cabecera()), terminal(QStringLiteral("00001")), formatoEnceste(), {incorrecto}, 0},
      {"cabecera y una paloma", fichero(cabecera() << p1), terminal(QStringLiteral("00001")), formatoEnceste(), {}, 1},
      {"CR sueltos", fichero(cabecera() << p1, "\r"), terminal(QStringLiteral("00001")), formatoEnceste(), {}, 1},
      {"marca vacía para en ------",
       fichero(cabecera() << QStringLiteral("  ------") << p1),
       terminal(QStringLiteral("00001"), 12, QString()),
       formatoEnceste(),
       {incorrecto},
       0},
      {"raya y firma", fichero(cabecera() << p1 << QString(78, u'_') << QStringLiteral("Firma: ")),
       terminal(QStringLiteral("00001")), formatoEnceste(), {}, 1},
      {"de otro terminal", fichero(cabecera() << QStringLiteral("XXXXXXXXXXXXXXXXXXXXXXXXXXXXX") << QStringLiteral("nada")),
       terminal(QStringLiteral("00001")), formatoEnceste(), {incorrecto}, 0},
      {"byte 81", byte81, terminal(QStringLiteral("00001")), formatoEnceste(),
       {leerLinea(QByteArray("\x81"), 13).defecto.value_or(QString())}, 0},
      {"cortada en el número", fichero(cabecera() << p1 << QStringLiteral("0002ES00000")),
       terminal(QStringLiteral("00001")), formatoEnceste(), {lectura::lineaCortada(13).texto}, 1},
      // The year's last column is 18: a line ending there is whole, one shorter is cut.
      {"acaba en la última columna del año", fichero(cabecera() << p1 << QStringLiteral("0002ES0000002   20")),
       terminal(QStringLiteral("00001")), formatoEnceste(), {}, 2},
      {"cortada en el año", fichero(cabecera() << p1 << QStringLiteral("0002ES0000002   2")),
       terminal(QStringLiteral("00001")), formatoEnceste(), {lectura::lineaCortada(13).texto}, 1},
      {"posición 0 del número", fichero(cabecera() << p1), terminal(QStringLiteral("00001")), posicionCero,
       {incorrecto}, 0},
      {"año de cuatro cifras", fichero(cabecera() << QStringLiteral("0001ES0000001   2014M")),
       terminal(QStringLiteral("00001")), anioLargo,
       {QStringLiteral("La paloma no existe o no está marcada a vuelo: ESP0000001-202014")}, 0},
      {"primera línea 0", fichero(QStringList{p1}), terminal(QStringLiteral("00001"), 0), formatoEnceste(), {}, 1},
      {"primera línea enorme", fichero(QStringList{p1}), terminal(QStringLiteral("00001"), qint64(1) << 62),
       formatoEnceste(), {incorrecto}, 0},
  };
  // Each case uses the same desk, where only ESP0000001 and ESP0000002 of 2020 are flyable, so the
  // entry count shows how many lines were read as pigeons.
  for (const Caso& c : casos) {
    MesaFalsa mesa;
    mesa.concursos = {{false, QStringLiteral("51"), 6}};
    mesa.disponibles = {{QStringLiteral("ESP0000001"), 2020}, {QStringLiteral("ESP0000002"), 2020}};
    const Ejecucion e = leerEn(mesa, c.contenido, c.t, c.formato);
    EXPECT_EQ(e.mensajes, c.mensajes) << c.nombre;
    EXPECT_EQ(mesa.entradas.size(), c.entradas) << c.nombre;
  }
}

// A missing file is told with kNoExisteFicheroReloj before anything reaches the desk: no elegir,
// aceptar or cancelar is logged.
TEST(LectorEnceste, FicheroQueNoExiste) {
  fixtures::BaseTemporal base;
  const Conexion terminales(abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb"))));
  MesaFalsa mesa;
  QStringList mensajes;
  CargarFicheroEnceste(terminales, QStringLiteral("00001"), QDir(base.dir.path()).filePath(QStringLiteral("no.txt")),
                       mesa, [&](const Mensaje& m) { mensajes << m.texto; });
  EXPECT_EQ(mensajes, QStringList{kNoExisteFicheroReloj});
  EXPECT_TRUE(mesa.llamadas.isEmpty());
}

// The messages of a run: a pigeon refused on every line of a long file is
// told once with its count; past the bound of different messages the rest
// are counted, so the list stays small.
TEST(LectorEnceste, MensajesDeUnaLecturaUnaVezConSuCuenta) {
  fixtures::BaseTemporal base;
  const Conexion terminales(abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb"))));
  const QString ruta = QDir(base.dir.path()).filePath(QStringLiteral("reloj.txt"));
  // With one ring repeated 5000 times, the identical texts fold into one that ends "(5000 veces)".
  // With 5000 different rings from ESP1000000 up, kMaximoDistintos texts are kept and one more
  // line counts the other 5000 - kMaximoDistintos.
  const struct {
    const char* nombre;
    int lineas;
    std::function<QString(int)> numero;  // the ring number of line i
    size_t distintos;
    const char* primero;  // how the first message ends
  } casos[] = {
      {"la misma paloma 5000 veces", 5000, [](int) { return QStringLiteral("0000009"); }, 1, "2020 (5000 veces)"},
      {"5000 palomas distintas", 5000, [](int i) { return QString::number(1000000 + i); },
       RecopilacionMensajes::kMaximoDistintos + 1, "1000000-2020"},
  };
  // This desk has no races and no flyable pigeons, so every line is refused with a message naming
  // its ring, and RecopilacionMensajes collects them all.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    QStringList lineas = cabecera();
    for (int i = 0; i < c.lineas; ++i)
      lineas << lineaEnceste(i + 1, QStringLiteral("ES"), c.numero(i), QStringLiteral("20"));
    // Truncate rewrites the file for each case, so the second case never reads the first case's
    // lines.
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(fichero(lineas));
    f.close();
    MesaFalsa mesa;
    RecopilacionMensajes mensajes;
    // CargarFicheroEnceste opens the path itself, with terminal 00001 looked up in the terminal
    // database.
    CargarFicheroEnceste(terminales, QStringLiteral("00001"), ruta, mesa, [&](const Mensaje& m) { mensajes.anadir(m); });
    const std::vector<Mensaje> lista = mensajes.mensajes();
    ASSERT_EQ(lista.size(), c.distintos);
    EXPECT_TRUE(lista.front().texto.endsWith(QLatin1String(c.primero))) << lista.front().texto.toStdString();
    if (c.distintos > 1) {
      EXPECT_EQ(lista.back().texto, QStringLiteral("Y %1 mensajes más, que no se muestran.")
                                        .arg(c.lineas - qint64(RecopilacionMensajes::kMaximoDistintos)));
    }
  }
}

// Appends a line that does not read (byte 81) to the file at `ruta`.
void estropearFicheroReloj(const QString& ruta) {
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Append));
  // The appended line carries the byte 0x81 in its number field, so leerLinea reports it. It goes
  // after whatever the file already held.
  f.write("0009ES\x81" "000009   20M\r\n");
}

// A basketing file that changes between the reader's two readings (the
// first message of the second one spoils it) stops where it no longer
// reads, and says so; what came before stays entered.
TEST(LectorEnceste, FicheroQueCambiaEntreLasDosLecturasSeDice) {
  fixtures::BaseTemporal base;
  const Conexion terminales(abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb"))));
  const QString ruta = QDir(base.dir.path()).filePath(QStringLiteral("reloj.txt"));
  {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fichero(cabecera() << lineaEnceste(1, QStringLiteral("ES"), QStringLiteral("9"), QStringLiteral("20"))
                               << lineaEnceste(2, QStringLiteral("ES"), QStringLiteral("1"), QStringLiteral("20"))));
  }
  MesaFalsa mesa;
  mesa.concursos = {{false, QStringLiteral("51"), 6}};
  mesa.disponibles = {{QStringLiteral("ESP0000001"), 2020}};
  QStringList mensajes;
  CargarFicheroEnceste(terminales, QStringLiteral("00001"), ruta, mesa, [&](const Mensaje& m) {
    if (mensajes.isEmpty()) estropearFicheroReloj(ruta);
    mensajes << m.texto;
  });
  EXPECT_EQ(mensajes, (QStringList{QStringLiteral("La paloma no existe o no está marcada a vuelo: ESP0000009-2020"),
                                   leerLinea(QByteArray("\x81"), 14).defecto.value_or(QString())}));
  // ESP0000001, accepted before the bad line, stays entered. A stopped basketing keeps what it had
  // taken, unlike the check run in FicheroQueCambiaEntreLasDosLecturasNoGuardaNada.
  ASSERT_EQ(mesa.entradas.size(), 1u);
  EXPECT_EQ(mesa.entradas[0].anilla, "ESP0000001");
}

// A basketing file that cannot go back to its first byte for the second
// reading (a pipe, reached by its path under /proc) is told so in Spanish,
// with the system's words after it; nothing is entered.
TEST(LectorEnceste, FicheroQueNoSePuedeReleerDiceLaCausa) {
  fixtures::BaseTemporal base;
  const Conexion terminales(abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb"))));
  int tuberia[2];
  // A pipe cannot seek. Its read end, opened by path under /proc/self/fd, gives a file whose
  // second reading cannot start from the first byte.
  ASSERT_EQ(::pipe(tuberia), 0);
  const QByteArray contenido =
      fichero(cabecera() << lineaEnceste(1, QStringLiteral("ES"), QStringLiteral("1"), QStringLiteral("20")));
  ASSERT_EQ(::write(tuberia[1], contenido.constData(), size_t(contenido.size())), contenido.size());
  ::close(tuberia[1]);  // read to its end, then the end of the file
  const QString ruta = QStringLiteral("/proc/self/fd/%1").arg(tuberia[0]);
  MesaFalsa mesa;
  mesa.concursos = {{false, QStringLiteral("51"), 6}};
  mesa.disponibles = {{QStringLiteral("ESP0000001"), 2020}};
  QStringList mensajes;
  CargarFicheroEnceste(terminales, QStringLiteral("00001"), ruta, mesa, [&](const Mensaje& m) { mensajes << m.texto; });
  ::close(tuberia[0]);
  // No pigeon enters even though the content holds a valid, flyable one.
  EXPECT_EQ(mensajes, QStringList{"No se ha podido volver a leer el fichero del reloj " + ruta +
                                  ": no se puede volver atrás en él, no es un fichero normal (Illegal seek)."});
  EXPECT_TRUE(mesa.entradas.empty());
}

// A file larger than any clock or terminal writes is refused before it is
// read, with its size; nothing is read or stored.
TEST(FicheroReloj, FicheroDemasiadoGrandeSeRechazaConSuTamano) {
  fixtures::BaseTemporal base;
  fixtures::cargarDiaPequeno(base.db);
  const Conexion terminales(abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb"))));
  const QString ruta = QDir(base.dir.path()).filePath(QStringLiteral("enorme.txt"));
  {
    // A valid start, then the file grown (sparse) past the limit.
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // A valid start, so that size, not content, is what refuses the file.
    f.write(fichero(cabecera() << lineaEnceste(1, QStringLiteral("ES"), QStringLiteral("0000001"), QStringLiteral("20"))));
    // resize extends the file to the limit plus 1 MiB without writing the bytes. The expected text
    // shows 65,0 MB against a 64 MB limit, with a decimal comma.
    ASSERT_TRUE(f.resize(kTamanoMaximoFichero + 1024 * 1024));
  }
  // The path is shown with the platform's native separators.
  const QString esperado = QStringLiteral("El fichero %1 ocupa 65,0 MB, más de los 64 MB que puede ocupar un fichero de reloj o de terminal: no se ha leído.")
                               .arg(QDir::toNativeSeparators(ruta));
  const struct {
    const char* lector;
    std::function<void(const Avisador&)> leer;
  } casos[] = {
      {"enceste",
       [&](const Avisador& avisar) {
         MesaFalsa mesa;
         CargarFicheroEnceste(terminales, QStringLiteral("00001"), ruta, mesa, avisar);
         // The desk is never reached, because the size check comes before any reading.
         EXPECT_TRUE(mesa.llamadas.isEmpty());
       }},
      {"comprobaciones",
       [&](const Avisador& avisar) {
         // The check reader returns false, stores nothing and tells the same text.
         EXPECT_FALSE(CargarFicheroComprobaciones(base.db, terminales, QStringLiteral("00002"), ruta,
                                                  fechaDesdeIso(fixtures::kFechaDia), fixtures::kConcursoVelocidad, avisar));
       }},
  };
  for (const auto& c : casos) {
    QStringList mensajes;
    c.leer([&](const Mensaje& m) { mensajes << m.texto; });
    EXPECT_EQ(mensajes, QStringList{esperado}) << c.lector;
  }
}

// A clock file missing is told as missing; one behind a folder this
// account may not enter may well be there, and is told with its cause.
TEST(FicheroReloj, FaltaOInalcanzableSeDiceConSuCausa) {
  fixtures::BaseTemporal base;
  fixtures::cargarDiaPequeno(base.db);
  const Conexion terminales(abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb"))));
  const QString cerrada = QDir(base.dir.path()).filePath(QStringLiteral("cerrada"));
  ASSERT_TRUE(QDir().mkpath(cerrada));
  const QString detras = QDir(cerrada).filePath(QStringLiteral("reloj.txt"));
  {
    QFile f(detras);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fichero(cabecera() << lineaEnceste(1, QStringLiteral("ES"), QStringLiteral("0000001"), QStringLiteral("20"))));
  }
  // Removing every permission from the folder leaves the file in place but unreachable through it.
  ASSERT_TRUE(QFile::setPermissions(cerrada, QFileDevice::Permissions()));
  // The folder opened again however the test ends, so that it can be removed.
  const struct Reabrir {
    QString carpeta;
    // Owner read, write and search are put back when the guard leaves scope, even after a failed
    // ASSERT, so the temporary folder can be deleted.
    ~Reabrir() { QFile::setPermissions(carpeta, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner); }
  } reabrir{cerrada};
  fixtures::ConPermisosDeUsuario comoUsuario;
  // Without the fixture's user permissions the unreachable case cannot be produced, so the test is
  // skipped.
  if (!comoUsuario.hecho()) GTEST_SKIP() << "the permissions cannot be held";

  const struct {
    const char* lector;
    std::function<std::vector<Mensaje>(const QString& ruta)> leer;
  } lectores[] = {
      {"impresión",
       [&](const QString& ruta) {
         Impresora imp(base.dir.path());
         imp.fijarSalidaPdf(QStringLiteral("reloj"));
         std::vector<Mensaje> dichos;
         // ImprimirFicheroEnceste returns a message only when it does not print; that message is
         // the one compared.
         if (auto m = ImprimirFicheroEnceste(imp, ruta, kFuenteFicheroReloj, 10, true)) dichos.push_back(*m);
         return dichos;
       }},
      {"comprobaciones",
       [&](const QString& ruta) {
         std::vector<Mensaje> dichos;
         EXPECT_FALSE(CargarFicheroComprobaciones(base.db, terminales, QStringLiteral("00002"), ruta,
                                                  fechaDesdeIso(fixtures::kFechaDia), fixtures::kConcursoVelocidad,
                                                  [&](const Mensaje& m) { dichos.push_back(m); }));
         return dichos;
       }},
      {"enceste",
       [&](const QString& ruta) {
         MesaFalsa mesa;
         std::vector<Mensaje> dichos;
         CargarFicheroEnceste(terminales, QStringLiteral("00001"), ruta, mesa,
                              [&](const Mensaje& m) { dichos.push_back(m); });
         EXPECT_TRUE(mesa.llamadas.isEmpty());
         return dichos;
       }},
  };
  const struct {
    const char* caso;
    QString ruta;
    TipoMensaje tipo;
    QString texto;
  } casos[] = {
      {"ruta vacía", QString(), TipoMensaje::Informacion, QStringLiteral("No existe fichero del reloj.")},
      {"no existe", QDir(base.dir.path()).filePath(QStringLiteral("no.txt")), TipoMensaje::Informacion,
       QStringLiteral("No existe fichero del reloj.")},
      {"tras una carpeta en la que no se puede entrar", detras, TipoMensaje::Critico,
       QStringLiteral("No se puede acceder al fichero del reloj ") + detras +
           QStringLiteral(": no hay permiso para entrar en una de sus carpetas (Permission denied).")},
  };
  // All three readers must tell each case with exactly one message of the same type and text. A
  // missing or empty path is Informacion, and an unreachable one is Critico with its cause.
  for (const auto& l : lectores) {
    for (const auto& c : casos) {
      SCOPED_TRACE(std::string(l.lector) + ", " + c.caso);
      const std::vector<Mensaje> dichos = l.leer(c.ruta);
      ASSERT_EQ(dichos.size(), 1u);
      EXPECT_EQ(dichos.front().tipo, c.tipo);
      EXPECT_EQ(dichos.front().texto, c.texto);
    }
  }
}

// ----------------------------------------------------------- check reader

TEST(LectorComprobaciones, DiaDeLaComprobacion) {
  struct Caso {
    const char *texto, *formato;
    QDate concurso;
    qint64 dia;
  };
  const QDate marzo(2014, 3, 28);
  const Caso casos[] = {
      {"02", "dd", marzo, 6},          {"28", "dd", marzo, 1},          {"29", "dd", marzo, 2},
      {"02", "dd", QDate(2014, 12, 28), 6}, {"30/03", "dd/mm", marzo, 3},  {"30.03", "dd.mm", marzo, 3},
      {"27/03", "dd/mm", marzo, 0},    {"  ", "dd", marzo, 0},          {"31", "dd", QDate(2014, 4, 28), 0},
      {"30/03/2014", "dd/mm/yyyy", marzo, 3}, {"01/01/9000", "dd/mm/yyyy", marzo, 0}, {"xx", "dd", marzo, 0},
  };
  // The separator comes from the format, so "30.03" reads with "dd.mm" just as "30/03" does with
  // "dd/mm".
  for (const Caso& c : casos)
    EXPECT_EQ(diaComprobacion(QString::fromLatin1(c.texto), QString::fromLatin1(c.formato), c.concurso), c.dia)
        << c.texto << " " << c.formato;
}

// A day or time that is given but cannot be (a 31st of a 30-day month, a
// day without its time) is told with its line; the other checks are read,
// and a line giving neither is no check.
TEST(LectorComprobaciones, DiaOHoraImposiblesSeDicenConSuLinea) {
  const QDate junio(2026, 6, 13);
  const QString buena = lineaComprobacion(QStringLiteral("E"), QStringLiteral("1111111"), QStringLiteral("14"),
                                          QStringLiteral("13"), QStringLiteral("10:00:00"));
  const auto otra = [](const QString& dia, const QString& hora) {
    return lineaComprobacion(QStringLiteral("E"), QStringLiteral("2222222"), QStringLiteral("14"), dia, hora);
  };
  const struct {
    const char* nombre;
    QString linea;  // line 13, after the good line 12
    FormatoFicheroTerminal formato;
    QStringList mensajes;
    QString buenaDelCaso = {};  // line 12 when the layout needs its own
  } casos[] = {
      {"día 31 de un concurso del 13/06", otra(QStringLiteral("31"), QStringLiteral("10:05:00")), formatoComprobaciones(),
       {QStringLiteral("La hora de comprobación de la línea 13 no es válida: 31 10:05:00")}},
      {"31/02 de una disposición dd/mm", otra(QStringLiteral("31/02"), QStringLiteral("10:05:00")),
       {{QStringLiteral("TipoAnilla"), 10, 2, {}, {}}, {QStringLiteral("nAnilla"), 12, 7, {}, {}},
        {QStringLiteral("Año"), 22, 2, {}, {}}, {QStringLiteral("Dia"), 28, 5, {}, QStringLiteral("dd/mm")},
        {QStringLiteral("hComprobacion"), 34, 8, {}, {}}},
       {QStringLiteral("La hora de comprobación de la línea 13 no es válida: 31/02 10:05:00")},
       lineaComprobacion(QStringLiteral("E"), QStringLiteral("1111111"), QStringLiteral("14"), QStringLiteral("13/06"),
                         QStringLiteral("10:00:00"))},
      {"cortada antes de su hora", otra(QStringLiteral("14"), QString()), formatoComprobaciones(),
       {QStringLiteral("La hora de comprobación de la línea 13 no es válida: sin hora")}},
      {"hora sin día", otra(QStringLiteral("  "), QStringLiteral("10:05:00")), formatoComprobaciones(),
       {QStringLiteral("La hora de comprobación de la línea 13 no es válida:   10:05:00").simplified()}},
      {"sin día ni hora: no comprobó", otra(QStringLiteral("  "), QString()), formatoComprobaciones(), {}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const QString doce = c.buenaDelCaso.isEmpty() ? buena : c.buenaDelCaso;
    const auto l = leerFicheroComprobaciones(fichero(cabecera() << doce << c.linea), QStringLiteral("00002"),
                                             terminal(QStringLiteral("00002")), c.formato, junio);
    ASSERT_FALSE(l.rechazo);
    QStringList mensajes;
    for (const LineaComprobacion& x : l.lineas)
      if (x.defecto) mensajes << x.defecto->texto.trimmed();
    EXPECT_EQ(mensajes, c.mensajes);
    ASSERT_GE(l.lineas.size(), 1u);
    EXPECT_EQ(l.lineas[0].numero, 12);
    EXPECT_EQ(l.lineas[0].hora, QStringLiteral("10:00:00"));
    EXPECT_EQ(l.lineas[0].dia, 1);
  }
}

// The small race day with the check terminal 00002's layout; the race
// date is the fixture's.
class Comprobaciones : public ::testing::Test {
 protected:
  void SetUp() override {
    fixtures::cargarDiaPequeno(base.db);
    // The first pigeon entered on the fixture date, by ring order; every line built with linea()
    // below targets it.
    const Fila f = fila(base.db, QStringLiteral("SELECT Paloma, \"Año\" FROM PaloConc WHERE Fecha = ? ORDER BY Paloma "
                                                "LIMIT 1"),
                        {fixtures::kFechaDia});
    anilla = f.value(QStringLiteral("Paloma")).toString();
    anio = f.value(QStringLiteral("Año")).toInt();
    // A Canary ring entered on the date.
    ejecutar(base.db,
             QStringLiteral("INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, HComprobacion, Dia, HCierre) "
                            "VALUES (?, 'CAN0123456', 2014, '00101', '0001', '00:00:00', 1, '00:00:00')"),
             {fixtures::kFechaDia});
  }

  // The digits and year of the fixture pigeon as a check line.
  QString linea(const QString& tipo, const QString& dia, const QString& hora) const {
    // Drops the three-letter prefix and writes the year as two zero-padded digits, so a 2014
    // pigeon gives "14".
    return lineaComprobacion(tipo, anilla.mid(3), QString::number(anio % 100).rightJustified(2, u'0'), dia, hora);
  }

  struct Resultado {
    bool guardada;
    QStringList mensajes;
  };
  // Parses with terminal 00002 and the race date, then stores through aplicarComprobaciones.
  // guardada is its return value and mensajes holds every text it told.
  Resultado leer(const QStringList& lineas, const FormatoFicheroTerminal& formato = formatoComprobaciones(),
                 const QString& concurso = fixtures::kConcursoVelocidad) {
    Resultado r;
    const QDate fecha = fechaDesdeIso(fixtures::kFechaDia);
    const auto lectura = leerFicheroComprobaciones(fichero(lineas), QStringLiteral("00002"),
                                                   terminal(QStringLiteral("00002")), formato, fecha);
    r.guardada = aplicarComprobaciones(base.db, lectura, fecha, concurso, [&](const Mensaje& m) { r.mensajes << m.texto; });
    return r;
  }

  // Reads back the stored check time, day and closing time of one entry on the fixture date.
  Fila entrada(const QString& a, int an) const {
    return fila(base.db,
                QStringLiteral("SELECT HComprobacion, Dia, HCierre FROM PaloConc WHERE Fecha = ? AND Paloma = ? AND "
                               "\"Año\" = ?"),
                {fixtures::kFechaDia, a, an});
  }

  fixtures::BaseTemporal base;
  QString anilla;
  int anio = 0;
};

TEST_F(Comprobaciones, GuardaHoraDiaYCierreDelPrimerConcurso) {
  // Setting the race's closing time lets the test see it copied into each checked entry's HCierre.
  ejecutar(base.db, QStringLiteral("UPDATE Concurso SET HCierre = '21:15:00' WHERE Fecha = ? AND Numero = ?"),
           {fixtures::kFechaDia, fixtures::kConcursoVelocidad});
  // Day 17 of May is the race's day 2; the last line has no marker after it.
  const Resultado r = leer(cabecera() << linea(QStringLiteral("E"), QStringLiteral("17"), QStringLiteral("12:34:56"))
                                      << QStringLiteral("0002     B    14  123456   16 10:00:00"));
  EXPECT_TRUE(r.guardada);
  EXPECT_TRUE(r.mensajes.isEmpty()) << r.mensajes.join(u'|').toStdString();
  const Fila f = entrada(anilla, anio);
  EXPECT_EQ(f.value(QStringLiteral("HComprobacion")).toString(), "12:34:56");
  EXPECT_EQ(f.value(QStringLiteral("Dia")).toInt(), 2);
  // HCierre holds the race's closing time, not anything from the line.
  EXPECT_EQ(f.value(QStringLiteral("HCierre")).toString(), "21:15:00");
  const Fila c = entrada(QStringLiteral("CAN0123456"), 2014);
  EXPECT_EQ(c.value(QStringLiteral("HComprobacion")).toString(), "10:00:00");
  EXPECT_EQ(c.value(QStringLiteral("Dia")).toInt(), 1);
  EXPECT_EQ(c.value(QStringLiteral("HCierre")).toString(), "21:15:00");
}

TEST_F(Comprobaciones, CasosDeLinea) {
  struct Caso {
    const char* nombre;
    QStringList lineas;
    FormatoFicheroTerminal formato;
    bool guardada;
    QStringList mensajes;
    const char* hora;  // the fixture pigeon's check time afterwards; nullptr: unchanged
  };
  // The fixture pigeon's original time; each case restores it first so cases cannot leak into each
  // other.
  const QString antes = entrada(anilla, anio).value(QStringLiteral("HComprobacion")).toString();
  // For type "X" the check reader tries ESP before CAN, the reverse of the basketing reader, and
  // reports the bare digits when neither has an entry. An empty day format stores nothing and says
  // nothing. In these cases guardada is true exactly where a line was stored.
  const Caso casos[] = {
      {"formato hh-mm-ss", {linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("12-34-56"))},
       formatoComprobaciones(QStringLiteral("dd"), QStringLiteral("hh-mm-ss")), true, {}, "12:34:56"},
      {"otro tipo: ESP y luego CAN; sin entrada con ninguno, dicha",
       {linea(QStringLiteral("X"), QStringLiteral("16"), QStringLiteral("11:00:00")),
        lineaComprobacion(QStringLiteral("X"), QStringLiteral("7654321"), QStringLiteral("14"), QStringLiteral("16"),
                          QStringLiteral("11:00:00"))},
       formatoComprobaciones(), true, {QStringLiteral("La paloma no está incluida en el enceste: 7654321-2014")},
       "11:00:00"},
      {"sin entrada", {lineaComprobacion(QStringLiteral("E"), QStringLiteral("1234567"), QStringLiteral("14"),
                                         QStringLiteral("16"), QStringLiteral("11:00:00"))},
       formatoComprobaciones(), false, {QStringLiteral("La paloma no está incluida en el enceste: ESP1234567-2014")},
       nullptr},
      {"el día, que no es una fecha entera", {linea(QStringLiteral("E"), QStringLiteral("15"), QStringLiteral("11:00:00"))},
       formatoComprobaciones(QStringLiteral("dd/mm/yyyy")), false,
       {QStringLiteral("La hora de comprobación de la línea 12 no es válida: 15 11:00:00")}, nullptr},
      {"Dia sin formato", {linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("11:00:00"))},
       formatoComprobaciones(QString()), false, {}, nullptr},
      {"solo cabecera", {}, formatoComprobaciones(), false, {kFicheroIncorrecto}, nullptr},
      {"raya y firma",
       {linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("11:00:00")), QString(78, u'_'),
        QStringLiteral("Firma: ")},
       formatoComprobaciones(), true, {}, "11:00:00"},
      {"de otro terminal", {QStringLiteral("0001ES0012345   07M    01 08:00:00")}, formatoComprobaciones(), false,
       {kFicheroIncorrecto}, nullptr},
      {"cortada en el número",
       {linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("11:00:00")), QStringLiteral("0002     E 12345")},
       formatoComprobaciones(), true, {lectura::lineaCortada(13).texto}, "11:00:00"},
      {"hora que no es hora", {linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("25:99:00"))},
       formatoComprobaciones(), false, {QStringLiteral("La hora de comprobación de la línea 12 no es válida: 25:99:00")},
       nullptr},
  };
  // Restoring the time before each case gives the nullptr expectation, "unchanged", a fixed value
  // to compare with.
  for (const Caso& c : casos) {
    ejecutar(base.db, QStringLiteral("UPDATE PaloConc SET HComprobacion = ? WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?"),
             {antes, fixtures::kFechaDia, anilla, anio});
    const Resultado r = leer(cabecera() + c.lineas, c.formato);
    EXPECT_EQ(r.guardada, c.guardada) << c.nombre;
    EXPECT_EQ(r.mensajes, c.mensajes) << c.nombre;
    EXPECT_EQ(entrada(anilla, anio).value(QStringLiteral("HComprobacion")).toString(),
              c.hora ? QString::fromLatin1(c.hora) : antes)
        << c.nombre;
  }
}

// A pigeon the file gives more than once keeps its last stored check; each
// earlier line is counted left out and told with both lines and the time
// kept, so the capture does not end as if every line were stored.
TEST_F(Comprobaciones, AnillaRepetidaGuardaLaUltimaYLoDice) {
  const QString paloma = anilla + u'-' + QString::number(anio);
  // Builds the expected warning: the line kept and its time, then the overwritten line and its
  // time.
  const auto aviso = [&](int guardada, const char* hora, int otra, const char* horaOtra) {
    return QStringLiteral("La paloma %1 está más de una vez en el fichero del reloj: se ha guardado la hora de la "
                          "línea %2 (%3), no la de la línea %4 (%5).")
        .arg(paloma)
        .arg(guardada)
        .arg(QString::fromUtf8(hora))
        .arg(otra)
        .arg(QString::fromUtf8(horaOtra));
  };
  const QString canaria = lineaComprobacion(QStringLiteral("X"), QStringLiteral("0123456"), QStringLiteral("14"),
                                            QStringLiteral("16"), QStringLiteral("10:00:00"));
  struct Caso {
    const char* nombre;
    QStringList lineas;  // from line 12
    const char* hora;    // the fixture pigeon's check afterwards
    int dia;
    qint64 tomadas, dejadas;
    QStringList mensajes;
  };
  const Caso casos[] = {
      {"dos veces, la segunda en cifras solas",
       {linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("11:00:00")), canaria,
        linea(QStringLiteral("X"), QStringLiteral("16"), QStringLiteral("12:00:00"))},
       "12:00:00", 1, 2, 1, {aviso(14, "12:00:00", 12, "11:00:00")}},
      {"la segunda de otro día",
       {linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("11:00:00")),
        linea(QStringLiteral("E"), QStringLiteral("17"), QStringLiteral("09:00:00"))},
       "09:00:00", 2, 1, 1, {aviso(13, "09:00:00 del día 2", 12, "11:00:00")}},
      {"tres veces",
       {linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("11:00:00")),
        linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("11:30:00")),
        linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("12:00:00"))},
       "12:00:00", 1, 1, 2, {aviso(13, "11:30:00", 12, "11:00:00"), aviso(14, "12:00:00", 13, "11:30:00")}},
      {"la segunda sin hora válida: queda la primera, sin aviso de repetida",
       {linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("11:00:00")),
        linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("25:99:00"))},
       "11:00:00", 1, 1, 1, {QStringLiteral("La hora de comprobación de la línea 13 no es válida: 25:99:00")}},
  };
  // A repeat on another day is told with its day ("del día 2"). Three lines give two warnings,
  // each naming the line that replaced the one before. An invalid repeat is told only as invalid
  // and never replaces the earlier valid time.
  const QDate fecha = fechaDesdeIso(fixtures::kFechaDia);
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Every entry of the date goes back to no check and day 0, so each case starts from the same
    // rows.
    ejecutar(base.db, QStringLiteral("UPDATE PaloConc SET HComprobacion = '00:00:00', Dia = 0 WHERE Fecha = ?"),
             {fixtures::kFechaDia});
    QStringList mensajes;
    CuentaLectura cuenta;
    EXPECT_TRUE(aplicarComprobaciones(
        base.db,
        leerFicheroComprobaciones(fichero(cabecera() + c.lineas), QStringLiteral("00002"),
                                  terminal(QStringLiteral("00002")), formatoComprobaciones(), fecha),
        fecha, fixtures::kConcursoVelocidad, [&](const Mensaje& m) { mensajes << m.texto; }, &cuenta));
    EXPECT_EQ(mensajes, c.mensajes);
    EXPECT_EQ(cuenta.tomadas, c.tomadas);
    EXPECT_EQ(cuenta.dejadas, c.dejadas);
    const Fila f = entrada(anilla, anio);
    EXPECT_EQ(f.value(QStringLiteral("HComprobacion")).toString(), QString::fromUtf8(c.hora));
    EXPECT_EQ(f.value(QStringLiteral("Dia")).toInt(), c.dia);
    // Every case leaves at least one line out, so the summary is always an Aviso.
    const auto fin = finComprobaciones(cuenta);
    ASSERT_TRUE(fin.has_value());
    EXPECT_EQ(fin->tipo, TipoMensaje::Aviso);
  }
}

// One line of every kind: each pigeon line of the file ends stored or
// told with why and counted; the lines that hold no check are passed over.
TEST_F(Comprobaciones, CadaLineaGuardadaODichaYContada) {
  const Fila f = fila(base.db,
                      QStringLiteral("SELECT Paloma, \"Año\" FROM PaloConc WHERE Fecha = ? AND Paloma LIKE 'ESP%' AND "
                                     "Paloma <> ? ORDER BY Paloma LIMIT 1"),
                      {fixtures::kFechaDia, anilla});
  const QString otra = f.value(QStringLiteral("Paloma")).toString();
  const int anioOtra = f.value(QStringLiteral("Año")).toInt();
  ASSERT_FALSE(otra.isEmpty());
  ejecutar(base.db, QStringLiteral("CREATE TRIGGER bloquear BEFORE UPDATE ON PaloConc WHEN OLD.Paloma = '%1' "
                                   "BEGIN SELECT RAISE(ABORT, 'bloqueada'); END")
                        .arg(otra));
  const QString hora = QStringLiteral("11:00:00"), dia = QStringLiteral("16");
  const QStringList lineas = cabecera() << QStringList{
      linea(QStringLiteral("E"), dia, hora),  // 12: stored
      QString(),                              // 13: blank, passed over
      // 14: bare digits, the Canary entry: stored
      lineaComprobacion(QStringLiteral("X"), QStringLiteral("0123456"), QStringLiteral("14"), dia, hora),
      // 15: neither day nor time, a pigeon not clocked: passed over
      lineaComprobacion(QStringLiteral("E"), QStringLiteral("7777777"), QStringLiteral("14"), QStringLiteral("  "), {}),
      QStringLiteral("0002     E 12345"),  // 16: cut in its ring
      linea(QStringLiteral("E"), dia, QStringLiteral("25:99:00")),  // 17: a time that is none
      lineaComprobacion(QStringLiteral("E"), QStringLiteral("1111111"), QStringLiteral("xx"), dia, hora),  // 18
      lineaComprobacion(QStringLiteral("E"), QStringLiteral("1234567"), QStringLiteral("14"), dia, hora),  // 19
      lineaComprobacion(QStringLiteral("X"), QStringLiteral("7654321"), QStringLiteral("14"), dia, hora),  // 20
      // 21: its entry refuses the save
      lineaComprobacion(QStringLiteral("E"), otra.mid(3), QString::number(anioOtra % 100).rightJustified(2, u'0'),
                        dia, hora),
      QString(78, u'_'), QStringLiteral("Firma: "), QStringLiteral(" Encestar     : 12"),  // 22-24: passed over
      QStringLiteral("------"),
      lineaComprobacion(QStringLiteral("E"), QStringLiteral("1234568"), QStringLiteral("14"), dia, hora),  // not read
  };
  const QDate fecha = fechaDesdeIso(fixtures::kFechaDia);
  QStringList mensajes;
  CuentaLectura cuenta;
  EXPECT_TRUE(aplicarComprobaciones(
      base.db,
      leerFicheroComprobaciones(fichero(lineas), QStringLiteral("00002"), terminal(QStringLiteral("00002")),
                                formatoComprobaciones(), fecha),
      fecha, fixtures::kConcursoVelocidad, [&](const Mensaje& m) { mensajes << m.texto; }, &cuenta));
  // Lines 12 to 21 less the blank and the pigeon not clocked: 8, of them 2 stored.
  EXPECT_EQ(cuenta.tomadas, 2);
  EXPECT_EQ(cuenta.dejadas, 6);
  EXPECT_EQ(cuenta.lineas(), 8);
  EXPECT_FALSE(cuenta.parada);
  // There are six texts, one per line left out, in line order. Only the start of the save
  // failure's text is compared.
  ASSERT_EQ(mensajes.size(), 6) << mensajes.join(u'|').toStdString();
  EXPECT_EQ(mensajes.mid(0, 5),
            (QStringList{lectura::lineaCortada(16).texto,
                         QStringLiteral("La hora de comprobación de la línea 17 no es válida: 25:99:00"),
                         QStringLiteral("La línea 18 del fichero del reloj no tiene un año de anilla válido: no se ha "
                                        "leído su paloma."),
                         QStringLiteral("La paloma no está incluida en el enceste: ESP1234567-2014"),
                         QStringLiteral("La paloma no está incluida en el enceste: 7654321-2014")}));
  EXPECT_TRUE(mensajes[5].startsWith(QStringLiteral("No se ha podido guardar la comprobación de la paloma %1-%2")
                                         .arg(otra)
                                         .arg(anioOtra)))
      << mensajes[5].toStdString();
  EXPECT_EQ(entrada(anilla, anio).value(QStringLiteral("HComprobacion")).toString(), hora);
  EXPECT_EQ(entrada(QStringLiteral("CAN0123456"), 2014).value(QStringLiteral("HComprobacion")).toString(), hora);

  // The end of the capture: done only when every pigeon line was stored.
  const struct {
    CuentaLectura cuenta;
    std::optional<TipoMensaje> tipo;
    QString texto;
  } finales[] = {
      {cuenta, TipoMensaje::Aviso,
       QStringLiteral("Palomas del fichero del reloj: 8.\nComprobaciones guardadas: 2.\nNo guardadas: 6; cada una se "
                      "dice arriba con su motivo.")},
      {{3, 0}, TipoMensaje::Informacion, QStringLiteral("Comprobaciones capturadas.")},
      {{0, 1}, TipoMensaje::Aviso,
       QStringLiteral("Palomas del fichero del reloj: 1.\nComprobaciones guardadas: 0.\nNo guardadas: 1; cada una se "
                      "dice arriba con su motivo.")},
      {{0, 0}, std::nullopt, {}},
  };
  for (const auto& c : finales) {
    const auto m = finComprobaciones(c.cuenta);
    ASSERT_EQ(m.has_value(), c.tipo.has_value()) << c.cuenta.tomadas << "/" << c.cuenta.dejadas;
    if (!m) continue;
    EXPECT_EQ(m->tipo, *c.tipo);
    EXPECT_EQ(m->texto, c.texto);
  }
}

TEST_F(Comprobaciones, ByteNoDefinidoRechazaElFicheroEntero) {
  const QString antes = entrada(anilla, anio).value(QStringLiteral("HComprobacion")).toString();
  QByteArray contenido = fichero(cabecera() << linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("11:00:00")));
  contenido.append("0002     E \x81" "234567   14M   16 11:00:00\r\n");
  QStringList mensajes;
  const QDate fecha = fechaDesdeIso(fixtures::kFechaDia);
  EXPECT_FALSE(aplicarComprobaciones(
      base.db,
      leerFicheroComprobaciones(contenido, QStringLiteral("00002"), terminal(QStringLiteral("00002")),
                                formatoComprobaciones(), fecha),
      fecha, fixtures::kConcursoVelocidad, [&](const Mensaje& m) { mensajes << m.texto; }));
  ASSERT_EQ(mensajes.size(), 1);
  EXPECT_TRUE(mensajes[0].contains(QStringLiteral("13"))) << mensajes[0].toStdString();
  EXPECT_EQ(entrada(anilla, anio).value(QStringLiteral("HComprobacion")).toString(), antes);
}

TEST_F(Comprobaciones, GuardadoFallidoSeDiceYNoCuenta) {
  // The same trigger on the fixture pigeon: its only line fails to save, so the call returns false
  // with one message naming ring and year.
  ejecutar(base.db, QStringLiteral("CREATE TRIGGER bloquear BEFORE UPDATE ON PaloConc WHEN OLD.Paloma = '%1' "
                                   "BEGIN SELECT RAISE(ABORT, 'bloqueada'); END")
                        .arg(anilla));
  const Resultado r = leer(cabecera() << linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("11:00:00")));
  EXPECT_FALSE(r.guardada);
  ASSERT_EQ(r.mensajes.size(), 1);
  EXPECT_TRUE(r.mensajes[0].contains(anilla + u'-' + QString::number(anio))) << r.mensajes[0].toStdString();
}

// Another program holding the database stops the run at the first check
// with one failure, stores nothing and tells no line; once the lock is
// released the same file stores its checks.
TEST_F(Comprobaciones, BaseBloqueadaParaLaLecturaEnSuPrimeraLineaSinGuardarNada) {
  const Conexion terminales(abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb"))));
  const QString ruta = QDir(base.dir.path()).filePath(QStringLiteral("comprobaciones.txt"));
  // Twenty checks of the fixture pigeon, the first one valid.
  QStringList lineas = cabecera();
  for (int i = 0; i < 20; ++i) lineas << linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("11:00:%1").arg(i, 2, 10, QLatin1Char('0')));
  {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fichero(lineas));
  }
  const QString antes = entrada(anilla, anio).value(QStringLiteral("HComprobacion")).toString();
  const auto cargar = [&](QStringList& mensajes) {
    return CargarFicheroComprobaciones(base.db, terminales, QStringLiteral("00002"), ruta, fechaDesdeIso(fixtures::kFechaDia),
                                       fixtures::kConcursoVelocidad, [&](const Mensaje& m) { mensajes << m.texto; });
  };
  // Reads blocked as well (an exclusive lock), or only writes (a write
  // under way in another program).
  for (const char* bloqueo : {"BEGIN EXCLUSIVE", "BEGIN IMMEDIATE"}) {
    SCOPED_TRACE(bloqueo);
    // A second connection to the same database file takes the lock. BEGIN EXCLUSIVE blocks reads
    // and writes, BEGIN IMMEDIATE blocks only writes, and both must stop the run.
    Conexion otro(abrirSqlite(base.ruta()));
    ejecutar(otro, QString::fromLatin1(bloqueo));
    QStringList mensajes;
    // The run must end by throwing an ErrorBD that is a lock error, before any message, so no line
    // is told as if it had failed on its own.
    try {
      cargar(mensajes);
      ADD_FAILURE() << "la lectura no se ha parado";
    } catch (const ErrorBD& e) {
      EXPECT_TRUE(esErrorDeBloqueo(e)) << e.texto().toStdString();
    }
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(u'|').toStdString();
    // Releases the lock. The check time must still be the original, so nothing was stored before
    // the throw.
    ejecutar(otro, QStringLiteral("ROLLBACK"));
    EXPECT_EQ(entrada(anilla, anio).value(QStringLiteral("HComprobacion")).toString(), antes);
  }
  // The file gives the pigeon twenty times: the last check stays, each
  // earlier one told.
  QStringList mensajes;
  EXPECT_TRUE(cargar(mensajes));
  ASSERT_EQ(mensajes.size(), 19) << mensajes.join(u'|').toStdString();
  EXPECT_TRUE(mensajes.last().contains(QStringLiteral("se ha guardado la hora de la línea 31 (11:00:19), no la de la "
                                                      "línea 30 (11:00:18)")))
      << mensajes.last().toStdString();
  EXPECT_EQ(entrada(anilla, anio).value(QStringLiteral("HComprobacion")).toString(), QStringLiteral("11:00:19"));
}

// A check file that changes between the reader's two readings (the first
// message of the second one spoils it) stops the run: nothing stored.
TEST_F(Comprobaciones, FicheroQueCambiaEntreLasDosLecturasNoGuardaNada) {
  const Conexion terminales(abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb"))));
  const QString ruta = QDir(base.dir.path()).filePath(QStringLiteral("comprobaciones.txt"));
  {
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(fichero(cabecera() << lineaComprobacion(QStringLiteral("E"), QStringLiteral("1234567"),
                                                    QStringLiteral("14"), QStringLiteral("16"),
                                                    QStringLiteral("11:00:00"))
                               << linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("11:00:00"))));
  }
  const QString antes = entrada(anilla, anio).value(QStringLiteral("HComprobacion")).toString();
  ASSERT_NE(antes, QStringLiteral("11:00:00"));
  QStringList mensajes;
  try {
    CargarFicheroComprobaciones(base.db, terminales, QStringLiteral("00002"), ruta,
                                fechaDesdeIso(fixtures::kFechaDia), fixtures::kConcursoVelocidad,
                                [&](const Mensaje& m) {
                                  if (mensajes.isEmpty()) estropearFicheroReloj(ruta);
                                  mensajes << m.texto;
                                });
    ADD_FAILURE() << "la lectura no se ha parado";
  } catch (const ErrorBD& e) {
    EXPECT_EQ(e.texto(), leerLinea(QByteArray("\x81"), 14).defecto.value_or(QString()));
  }
  EXPECT_EQ(mensajes, QStringList{QStringLiteral("La paloma no está incluida en el enceste: ESP1234567-2014")});
  EXPECT_EQ(entrada(anilla, anio).value(QStringLiteral("HComprobacion")).toString(), antes);
}

// A check file that cannot go back to its first byte for the second
// reading (a pipe, reached by its path under /proc) stops the run, told in
// Spanish with the system's words after it: nothing stored.
TEST_F(Comprobaciones, FicheroQueNoSePuedeReleerDiceLaCausa) {
  const Conexion terminales(abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb"))));
  int tuberia[2];
  ASSERT_EQ(::pipe(tuberia), 0);
  const QByteArray contenido = fichero(cabecera() << linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("11:00:00")));
  ASSERT_EQ(::write(tuberia[1], contenido.constData(), size_t(contenido.size())), contenido.size());
  ::close(tuberia[1]);  // read to its end, then the end of the file
  const QString ruta = QStringLiteral("/proc/self/fd/%1").arg(tuberia[0]);
  const QString antes = entrada(anilla, anio).value(QStringLiteral("HComprobacion")).toString();
  ASSERT_NE(antes, QStringLiteral("11:00:00"));
  QString dicho = QStringLiteral("(leído entero)");
  try {
    // An empty Avisador is passed, because the failure arrives as an ErrorBD, not as a message.
    CargarFicheroComprobaciones(base.db, terminales, QStringLiteral("00002"), ruta, fechaDesdeIso(fixtures::kFechaDia),
                                fixtures::kConcursoVelocidad, {});
  } catch (const ErrorBD& e) {
    dicho = e.texto();
  }
  ::close(tuberia[0]);
  EXPECT_EQ(dicho, "No se ha podido volver a leer el fichero del reloj " + ruta +
                       ": no se puede volver atrás en él, no es un fichero normal (Illegal seek).");
  EXPECT_EQ(entrada(anilla, anio).value(QStringLiteral("HComprobacion")).toString(), antes);
}

TEST_F(Comprobaciones, ConcursoSinCierreNoGuardaNada) {
  const QString antes = entrada(anilla, anio).value(QStringLiteral("HComprobacion")).toString();
  // Race "77" and an empty race number are both refused with one message, and nothing is stored.
  for (const QString& concurso : {QStringLiteral("77"), QString()}) {
    const Resultado r = leer(cabecera() << linea(QStringLiteral("E"), QStringLiteral("16"), QStringLiteral("11:00:00")),
                             formatoComprobaciones(), concurso);
    EXPECT_FALSE(r.guardada);
    ASSERT_EQ(r.mensajes.size(), 1);
    EXPECT_TRUE(r.mensajes[0].startsWith(QStringLiteral("No se han guardado las comprobaciones")));
  }
  EXPECT_EQ(entrada(anilla, anio).value(QStringLiteral("HComprobacion")).toString(), antes);
}

// ------------------------------------------------ UNIKON listing read back

// The listing the UNIKON read-out window writes for a header record and
// one entry: ESP0123456 of 2014, a cock, clocked at 08:15:30 on 12 May.
QString escribirListadoUnikon(const QString& carpeta) {
  const QString texto = QStringLiteral(
      "001    0120001234510051407000010051407050010051407001003 10 05 MADRID\r\n"
      "E14   123456MAB12CD34   0815301205\r\n");
  // A season, a name and three empty fields, then the read-out time; the generator turns the text
  // and this data into the listing's content.
  const DatosListadoUnikon datos{QStringLiteral("2014"), QStringLiteral("PEREZ LUIS"), {}, {}, {},
                                 QDateTime(QDate(2014, 5, 12), QTime(9, 0))};
  const QString ruta = QDir(carpeta).filePath(QStringLiteral("U-listado.txt"));
  // escribirFicheroReloj returns an empty result when the write succeeds.
  EXPECT_FALSE(escribirFicheroReloj(ruta, GenerarListadoUnikon(texto, datos, true)));
  return ruta;
}

TEST(ListadoUnikonLeido, ElEncesteConLaDisposicion00009) {
  fixtures::BaseTemporal base;
  const Conexion terminales(abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb"))));
  MesaFalsa mesa;
  // Race 03, not the series, with quota 6: the single pigeon receives exactly one mark.
  mesa.concursos = {{false, QStringLiteral("03"), 6}};
  mesa.disponibles = {{QStringLiteral("ESP0123456"), 2014}};
  QStringList mensajes;
  // Terminal 00009's layout, taken from the terminal database, reads the listing as a basketing
  // file.
  CargarFicheroEnceste(terminales, QStringLiteral("00009"), escribirListadoUnikon(base.dir.path()), mesa,
                       [&](const Mensaje& m) { mensajes << m.texto; });
  // The filler, the rule and the signatures after the entries pass silently.
  EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(u'|').toStdString();
  ASSERT_EQ(mesa.entradas.size(), 1u);
  EXPECT_EQ(mesa.entradas[0].anilla, "ESP0123456");
  EXPECT_EQ(mesa.entradas[0].anio, 2014);
  EXPECT_EQ(mesa.entradas[0].marcas.size(), 1u);
}

// A race on 10 May 2014 with ESP0123456 of 2014 entered and not clocked.
class ListadoUnikonComprobado : public ::testing::Test {
 protected:
  void SetUp() override {
    // The race of the date, with duration 3 and closing time 20:00:00; Fecha and Numero are passed
    // as its key fields.
    GuardarRegistro(base.db, QStringLiteral("Concurso"),
                    {{QStringLiteral("Fecha"), kFecha}, {QStringLiteral("Numero"), QStringLiteral("03")},
                     {QStringLiteral("Duracion"), 3}, {QStringLiteral("HCierre"), QStringLiteral("20:00:00")}},
                    {QStringLiteral("Fecha"), QStringLiteral("Numero")});
    sinComprobar();
  }
  // Puts the entry back to not clocked. It runs before each case so a stored check does not carry
  // over.
  void sinComprobar() {
    GuardarRegistro(base.db, QStringLiteral("PaloConc"),
                    {{QStringLiteral("Fecha"), kFecha}, {QStringLiteral("Paloma"), QStringLiteral("ESP0123456")},
                     {QStringLiteral("Año"), 2014}, {QStringLiteral("Club"), QStringLiteral("00101")},
                     {QStringLiteral("Socio"), QStringLiteral("0001")},
                     {QStringLiteral("HComprobacion"), QStringLiteral("00:00:00")}, {QStringLiteral("Dia"), 1},
                     {QStringLiteral("HCierre"), QStringLiteral("00:00:00")}},
                    {QStringLiteral("Fecha"), QStringLiteral("Paloma"), QStringLiteral("Año")});
  }
  Fila entrada() const {
    return fila(base.db,
                QStringLiteral("SELECT HComprobacion, Dia, HCierre FROM PaloConc WHERE Fecha = ? AND Paloma = ?"),
                {kFecha, QStringLiteral("ESP0123456")});
  }

  const QString kFecha = QStringLiteral("2014-05-10");
  fixtures::BaseTemporal base;
  Conexion terminales{abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb")))};
};

// The check layout as seeded, then after the terminal card saved it: once
// unchanged, once with its "Dia" row taken out and added back.
TEST_F(ListadoUnikonComprobado, DiaYHoraConLaDisposicion00010AunGuardadaDesdeLaFicha) {
  const QString ruta = escribirListadoUnikon(base.dir.path());
  struct Caso {
    const char* nombre;
    std::function<void()> antes;
  };
  // Loads terminal 00010's card and saves it back through GuardarTerminal. With sacarDia, its
  // "Dia" row is taken out and re-added from its name, start and length only.
  const auto guardar = [&](bool sacarDia) {
    auto ficha = leerFichaTerminal(terminales, QStringLiteral("00010"));
    ASSERT_TRUE(ficha);
    if (sacarDia) {
      EdicionCampos e;
      e.cargar(ficha->campos);
      for (int i = 0; i < static_cast<int>(e.filas().size()); ++i)
        if (e.filas()[static_cast<size_t>(i)].Campo == QLatin1String("Dia")) {
          const CampoFichero dia = e.sacar(i);
          e.anadir(dia.Campo, QString::number(dia.PosicionInicial), QString::number(dia.Longitud), QString());
          break;
        }
      ficha->campos = e.filas();
    }
    GuardarTerminal(terminales, *ficha, QStringLiteral("00010"), true);
  };
  const Caso casos[] = {
      {"disposición sembrada", [] {}},
      {"guardada sin cambios", [&] { guardar(false); }},
      {"Dia sacado y vuelto a poner", [&] { guardar(true); }},
  };
  // Each case must still read day 3 and the same time, so saving the card, even with the Dia row
  // rebuilt, leaves the layout able to read the listing.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    sinComprobar();
    c.antes();
    QStringList mensajes;
    EXPECT_TRUE(CargarFicheroComprobaciones(base.db, terminales, QStringLiteral("00010"), ruta, QDate(2014, 5, 10),
                                            QStringLiteral("03"), [&](const Mensaje& m) { mensajes << m.texto; }));
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(u'|').toStdString();
    const Fila f = entrada();
    EXPECT_EQ(f.value(QStringLiteral("HComprobacion")).toString(), "08:15:30");
    EXPECT_EQ(f.value(QStringLiteral("Dia")).toInt(), 3);  // 12 May of a race on 10 May
    EXPECT_EQ(f.value(QStringLiteral("HCierre")).toString(), "20:00:00");
  }
}

// A UNIKON entry dated 31.02 in the listing: told with its line, and the
// other entry's check stored.
TEST_F(ListadoUnikonComprobado, DiaImposibleSeDiceYLaOtraComprobacionSeGuarda) {
  const QString texto = QStringLiteral(
      "001    0120001234510051407000010051407050010051407001003 10 05 MADRID\r\n"
      "E14   123456MAB12CD34   0815301205\r\n"
      "E14   654321MAB12CD35   0816003102\r\n");
  const DatosListadoUnikon datos{QStringLiteral("2014"), QStringLiteral("PEREZ LUIS"), {}, {}, {},
                                 QDateTime(QDate(2014, 5, 12), QTime(9, 0))};
  const QString ruta = QDir(base.dir.path()).filePath(QStringLiteral("U-listado.txt"));
  ASSERT_FALSE(escribirFicheroReloj(ruta, GenerarListadoUnikon(texto, datos, true)));
  QStringList mensajes;
  EXPECT_TRUE(CargarFicheroComprobaciones(base.db, terminales, QStringLiteral("00010"), ruta, QDate(2014, 5, 10),
                                          QStringLiteral("03"), [&](const Mensaje& m) { mensajes << m.texto; }));
  // The message names the line one after the first entry's line constant, that is the second
  // entry; the first entry's check is stored as usual.
  EXPECT_EQ(mensajes, QStringList{QStringLiteral("La hora de comprobación de la línea %1 no es válida: 31.02 08:16:00")
                                      .arg(kPrimeraLineaEntradaUnikon + 1)});
  EXPECT_EQ(entrada().value(QStringLiteral("HComprobacion")).toString(), "08:15:30");
}

// --------------------------------------------------------------- printing

TEST(ImprimirFicheroEnceste, CadaLineaEnSuOrdenEnLasPaginasNecesarias) {
  QTemporaryDir dir;
  const QString ruta = dir.filePath(QStringLiteral("reloj.txt"));
  QStringList lineas;
  // 120 numbered lines, each with an accented word, so order, paging and the Windows-1252 text are
  // all checked on more than one page.
  for (int i = 1; i <= 120; ++i) lineas << QStringLiteral("%1 ES%2   14M  línea %1").arg(i, 4, 10, QLatin1Char('0')).arg(i, 7, 10, QLatin1Char('0'));
  QFile f(ruta);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(fichero(lineas));
  f.close();

  Impresora imp(dir.path());
  imp.fijarSalidaPdf(QStringLiteral("reloj"));
  // The font size comes from the terminal. ImprimirFicheroEnceste returns an empty result when it
  // printed.
  ASSERT_FALSE(ImprimirFicheroEnceste(imp, ruta, kFuenteFicheroReloj, tamanoFuenteTerminal(QStringLiteral("00001")), true));
  const QStringList paginas = fixtures::paginasPdf(imp.rutaPdf());
  EXPECT_GE(paginas.size(), 2);  // more than one page
  QStringList leidas;
  // Blank lines of the PDF text are dropped and runs of blanks collapsed on both sides, so only
  // the words and their order are compared.
  for (const QString& p : paginas)
    for (const QString& l : p.split(u'\n'))
      if (!l.trimmed().isEmpty()) leidas << l.simplified();
  // pdftotext lays out runs of blanks only approximately.
  QStringList esperadas;
  for (const QString& l : lineas) esperadas << l.simplified();
  EXPECT_EQ(leidas, esperadas);

  // A missing file is not printed and returns the same text the readers use.
  EXPECT_EQ(ImprimirFicheroEnceste(imp, dir.filePath(QStringLiteral("no.txt")), kFuenteFicheroReloj, 10, true)->texto,
            kNoExisteFicheroReloj);
  // Font sizes differ by terminal and need not be whole numbers: 00006 prints at 11 and 00010 at
  // 11.75.
  EXPECT_EQ(tamanoFuenteTerminal(QStringLiteral("00006")), 11);
  EXPECT_EQ(tamanoFuenteTerminal(QStringLiteral("00010")), 11.75);
}

}  // namespace
}  // namespace vindaro
