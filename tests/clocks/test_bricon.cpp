// The Bricon read-out: parsing, staging in bricon.mdb, the listing and the
// capture that takes the one read-out of the maker's folder.

#include "app/datos/Datos.h"
#include "app/comun/Windows1252.h"
#include "clocks/Bricon.h"
#include "clocks/LectorComprobaciones.h"
#include "clocks/LectorEnceste.h"
#include "clocks/Terminales.h"
#include "fixtures/Fixtures.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>

namespace vindaro {
namespace {

using Campos = std::vector<std::pair<const char*, const char*>>;
// The element's name and its fields in order; the pointers are not owned, so the texts must
// outlive the element.
struct Elemento {
  const char* nombre;
  Campos campos;
};

// A read-out as the maker's program writes it: one element per line.
QByteArray xml(const std::vector<Elemento>& registros, const char* fin = "</ReadOutDataSet>\r\n") {
  QByteArray t = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<ReadOutDataSet>\r\n";
  for (const auto& r : registros) {
    t += QByteArray("  <") + r.nombre + ">\r\n";
    for (const auto& [n, v] : r.campos) t += QByteArray("    <") + n + ">" + v + "</" + n + ">\r\n";
    t += QByteArray("  </") + r.nombre + ">\r\n";
  }
  return t + fin;
}

// The licence and name appear together on the fourth line of the listing.
const Elemento kAficionado{"Fancier", {{"License", "123456"}, {"Name", "PEREZ LUIS"}}};
// A timer for flight 7 of club 38012, with its basketing and read-out times; the listing prints
// these on one line after the flight number.
const Elemento kReloj{"Timers",
                      {{"ClubID", "38012"},
                       {"FlightID", "7"},
                       {"BasketingMasterTime", "2014-05-10T18:00:00"},
                       {"BasketingInternalTime", "2014-05-10T18:00:02"},
                       {"ReadOutMasterTime", "2014-05-12T20:00:00"},
                       {"ReadOutInternalTime", "2014-05-12T20:00:03"}}};

// The flight defaults to 7, the one kReloj carries, so these pigeons belong to that timer unless
// another flight is given.
Elemento paloma(const char* anilla, const char* chip, const char* hora, const char* puesto, const char* evaluacion,
                const char* vuelo = "7") {
  return {"Pigeons",
          {{"ClubID", "38012"}, {"FlightID", vuelo}, {"FedBand", anilla}, {"ElBand", chip}, {"Time", hora},
           {"Position1", puesto}, {"Evaluation", evaluacion}}};
}

std::vector<Elemento> tresPalomas() {
  return {kAficionado, kReloj, paloma("ES-14-1234567", "12345678", "2014-05-12T08:15:30", "1", "1"),
          paloma("ES-14-7654321", "87654321", "2014-05-12T08:20:00", "2", "1"),
          paloma("ES-13-0000042", "11112222", "2014-05-12T09:00:00", "3", "1")};
}

// The moment of capture: it heads the listing as 12/05/2014-20:05:00 and is stored as FechaLectura
// in the staging.
const QDateTime kAhora(QDate(2014, 5, 12), QTime(20, 5, 0));

// A working folder, the maker's read-out folder and the clock-file folder.
struct Captura {
  // Every folder lives under a temporary directory that is removed with the object.
  QTemporaryDir dir;
  QString trabajo() const { return dir.path(); }
  QString lecturas() const { return dir.filePath(QStringLiteral("ReadOuts")); }
  // The copy of the read-out goes into enceste under a name ending in the listing type, C or E;
  // the listing takes the same name with .txt.
  QString camino(char tipo) const {
    return dir.filePath(QStringLiteral("enceste/B-12052014-001-38012-0012%1.rdo").arg(QLatin1Char(tipo)));
  }
  // The enceste folder must exist for the copy to be made; the test that points the copy at a
  // missing folder relies on that.
  Captura() {
    QDir().mkpath(lecturas());
    QDir().mkpath(dir.filePath(QStringLiteral("enceste")));
  }
  // An ASSERT failure here returns from this helper only; the test goes on.
  void dejar(const QByteArray& contenido, const QString& nombre = QStringLiteral("lectura1.rdo")) const {
    QFile f(QDir(lecturas()).filePath(nombre));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(contenido);
  }
  ResultadoBricon capturar(char tipo) const { return CapturarFicheroBricon(trabajo(), lecturas(), camino(tipo), kAhora); }
  QStringList enCarpeta() const { return QDir(lecturas()).entryList(QDir::Files); }
  // The listing's lines as the readers take them.
  std::vector<QString> listado(const QString& ruta) const {
    QFile f(ruta);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << ruta.toStdString();
    const QByteArray todo = f.readAll();
    EXPECT_TRUE(todo.endsWith("\r\n"));
    std::vector<QString> r;
    for (const QByteArray& b : lineasFichero(todo)) r.push_back(deWindows1252(b));
    return r;
  }
  // Counts the rows of a staging table in the bricon database of the working folder.
  qint64 filasStaging(const char* tabla) const {
    const Conexion db(abrirBricon(trabajo()));
    return valor(db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))).toLongLong();
  }
};

QString blancos(int n) { return QString(n, QLatin1Char(' ')); }

TEST(CapturaBricon, ListadoDeComprobaciones) {
  Captura c;
  c.dejar(xml(tresPalomas()));
  const ResultadoBricon r = c.capturar('C');
  ASSERT_TRUE(r.hecho) << (r.mensaje ? r.mensaje->texto.toStdString() : "");
  EXPECT_FALSE(r.mensaje);
  EXPECT_EQ(r.rutaListado, c.dir.filePath(QStringLiteral("enceste/B-12052014-001-38012-0012C.txt")));
  EXPECT_EQ(r.primeraLineaPaloma, 11);
  // The read-out left its folder only once the listing was written; the
  // copy stays beside the listing.
  EXPECT_TRUE(c.enCarpeta().isEmpty());
  EXPECT_TRUE(QFile::exists(c.camino('C')));

  const auto l = c.listado(r.rutaListado);
  // 17 lines: dashes, header, dashes, fancier, two blanks, dashes, timer heading, timer, dashes,
  // three pigeons, blank, count, blank, closing heading.
  ASSERT_EQ(l.size(), 17u);
  const QString guiones(78, QLatin1Char('-'));
  EXPECT_EQ(l[0], guiones);
  EXPECT_EQ(l[1], QStringLiteral("12/05/2014-20:05:00") + blancos(11) + QStringLiteral("ESA :") + blancos(25) + QStringLiteral("RacePoints"));
  EXPECT_EQ(l[2], guiones);
  EXPECT_EQ(l[3], QStringLiteral("123456   PEREZ LUIS"));
  EXPECT_EQ(l[4], QString());
  EXPECT_EQ(l[5], QString());
  EXPECT_EQ(l[6], guiones);
  EXPECT_EQ(l[7], QStringLiteral("Timers") + blancos(14) + QStringLiteral("Encestar") + blancos(19) + QStringLiteral("Resultados"));
  EXPECT_EQ(l[8], QStringLiteral("7 380127   10/05/14 18:00:00 18:00:02 12/05/14 20:00:00 20:00:03"));
  EXPECT_EQ(l[9], guiones);
  // The federation ring is written with its number padded to ten digits (1234567 becomes
  // 0001234567), and the evaluation shows as OK.
  EXPECT_EQ(l[10], QStringLiteral("  1 12345678 ES-14-0001234567                 12/05 08:15:30 |  |  1|   OK"));
  EXPECT_EQ(l[10].size(), 74);
  EXPECT_TRUE(l[11].startsWith(QStringLiteral("  2 87654321 ES-14-0007654321")));
  EXPECT_TRUE(l[12].startsWith(QStringLiteral("  3 11112222 ES-13-0000000042")));
  EXPECT_EQ(l[13], QString());
  EXPECT_EQ(l[14], QStringLiteral(" Encestar     : 3"));
  EXPECT_EQ(l[15], QString());
  EXPECT_EQ(l[16], QStringLiteral("Aficionado") + blancos(20) + QStringLiteral("Club") + blancos(16) + QStringLiteral("Club"));

  // The columns of the Bricon layouts.
  EXPECT_EQ(*cortar(l[10], 14, 2), QStringLiteral("ES"));
  EXPECT_EQ(*cortar(l[10], 17, 2), QStringLiteral("14"));
  EXPECT_EQ(leerEntero(*cortar(l[10], 20, 10)), 1234567);
  EXPECT_EQ(*cortar(l[10], 47, 5), QStringLiteral("12/05"));
  EXPECT_EQ(*cortar(l[10], 53, 8), QStringLiteral("08:15:30"));
}

// A basketing listing has no read-out times, no evaluation text and no count line, so it has two
// lines fewer than the check listing.
TEST(CapturaBricon, ListadoDeEnceste) {
  Captura c;
  c.dejar(xml(tresPalomas()));
  const ResultadoBricon r = c.capturar('E');
  ASSERT_TRUE(r.hecho);
  EXPECT_TRUE(r.rutaListado.endsWith(QStringLiteral("0012E.txt")));
  const auto l = c.listado(r.rutaListado);
  ASSERT_EQ(l.size(), 15u);
  EXPECT_EQ(l[7], QStringLiteral("Timers") + blancos(14) + QStringLiteral("Encestar") + blancos(19));
  EXPECT_EQ(l[8], QStringLiteral("7 380127   10/05/14 18:00:00 18:00:02"));
  EXPECT_EQ(l[10], QStringLiteral("  1 12345678 ES-14-0001234567                 12/05 08:15:30 |  |  1|   "));
  EXPECT_EQ(l[13], QString());
  EXPECT_TRUE(l[14].startsWith(QStringLiteral("Aficionado")));
}

TEST(CapturaBricon, PalomasYRelojesQueSeListan) {
  const struct {
    const char* caso;
    std::vector<Elemento> registros;
    char tipo;
    qint64 primera;
    std::vector<const char*> palomas;  // starts of the pigeon lines
    const char* cuenta;                // the count line of a check listing
  } casos[] = {
      {"una H mueve lo que sigue",
       {kAficionado, kReloj, paloma("ES-14-H12345", "5", "2014-05-12T08:15:30", "12", "1")},
       'C', 11, {"  1 5        ES-14-000 H12345                 12/05 08:15:30 |  | 12|   OK"}, " Encestar     : 1"},
      {"evaluación 2: sin línea, con número y contada",
       {kAficionado, kReloj, paloma("ES-14-1111111", "1", "2014-05-12T08:00:00", "1", "1"),
        paloma("ES-14-2222222", "2", "2014-05-12T07:00:00", "2", "2"),
        paloma("ES-14-3333333", "3", "2014-05-12T09:00:00", "3", "1"),
        paloma("ES-14-4444444", "4", "2014-05-12T06:00:00", "4", "3")},
       'C', 11, {"  1 1        ES-14-0001111111", "  2 3        ES-14-0003333333", "  4 4        ES-14-0004444444"},
       " Encestar     : 4"},
      {"en el enceste la evaluación 2 se lista",
       {kAficionado, kReloj, paloma("ES-14-2222222", "2", "2014-05-12T07:00:00", "2", "2")},
       'E', 11, {"  1 2        ES-14-0002222222"}, nullptr},
      {"paloma sin vuelo y reloj sin palomas",
       {kAficionado, kReloj, Elemento{"Timers", {{"ClubID", "99999"}, {"FlightID", "1"}}},
        paloma("ES-14-1111111", "1", "2014-05-12T08:00:00", "1", "1"),
        Elemento{"Pigeons", {{"ClubID", "38012"}, {"FedBand", "ES-14-9999999"}, {"ElBand", "9"}}}},
       'C', 11, {"  1 1        ES-14-0001111111"}, " Encestar     : 1"},
      {"dos relojes",
       {kAficionado, kReloj, Elemento{"Timers", {{"ClubID", "38012"}, {"FlightID", "8"}}},
        paloma("ES-14-1111111", "1", "2014-05-12T08:00:00", "1", "1"),
        paloma("ES-14-2222222", "2", "2014-05-12T08:01:00", "2", "1", "8")},
       'C', 12, {"  1 1        ES-14-0001111111", "  2 2        ES-14-0002222222"}, " Encestar     : 2"},
      {"ningún reloj de sus palomas",
       {kAficionado, Elemento{"Timers", {{"ClubID", "99999"}, {"FlightID", "1"}}},
        paloma("ES-14-1111111", "1", "2014-05-12T08:00:00", "1", "1")},
       'C', 10, {"  1 1        ES-14-0001111111"}, " Encestar     : 1"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    Captura c;
    c.dejar(xml(caso.registros));
    const ResultadoBricon r = c.capturar(caso.tipo);
    ASSERT_TRUE(r.hecho) << (r.mensaje ? r.mensaje->texto.toStdString() : "");
    EXPECT_EQ(r.primeraLineaPaloma, caso.primera);
    const auto l = c.listado(r.rutaListado);
    // The line before the first pigeon is the dashes line.
    EXPECT_EQ(l[r.primeraLineaPaloma - 2], QString(78, QLatin1Char('-')));
    for (size_t i = 0; i < caso.palomas.size(); ++i)
      EXPECT_TRUE(l[r.primeraLineaPaloma - 1 + i].startsWith(QString::fromUtf8(caso.palomas[i])))
          << l[r.primeraLineaPaloma - 1 + i].toStdString();
    // A blank line follows the pigeons; then comes the count line in a check listing, or the
    // closing heading in a basketing one.
    const auto despues = l[r.primeraLineaPaloma - 1 + caso.palomas.size()];
    if (caso.cuenta) {
      EXPECT_EQ(despues, QString());
      EXPECT_EQ(l[r.primeraLineaPaloma + caso.palomas.size()], QString::fromLatin1(caso.cuenta));
    } else {
      EXPECT_EQ(despues, QString());
      EXPECT_TRUE(l[r.primeraLineaPaloma + caso.palomas.size()].startsWith(QStringLiteral("Aficionado")));
    }
  }
}

// A desk where every ring is flyable; it keeps the pigeons entered.
class MesaAbierta : public OperacionesMesa {
 public:
  QStringList entradas;
  std::vector<ConcursoMesa> concursosMesa() const override { return {{false, QStringLiteral("03"), 6}}; }
  QString concursoSerieMesa() const override { return {}; }
  bool ConcursoNacional(int) const override { return false; }
  bool palomaDisponible(const Anilla&) const override { return true; }
  // It keeps no marks: a pigeon it holds is never held as a line gives it.
  std::optional<std::map<int, ColumnaMarca>> marcasEncestada(const Anilla&) const override { return std::nullopt; }
  // The ring is kept as number-year, and aceptar records it, so entradas lists each accepted
  // pigeon in order.
  ResultadoMesa elegirPaloma(const Anilla& p) override {
    elegida_ = p.numero + u'-' + QString::number(p.anio);
    return ResultadoMesa::ok();
  }
  void escribirMarca(int, ColumnaMarca, bool) override {}
  ResultadoMesa aceptar() override {
    entradas << elegida_;
    return ResultadoMesa::ok();
  }
  void cancelar() override {}

 private:
  QString elegida_;
};

// The basketing reader on the Bricon listing starts at the first pigeon
// line the conversion hands back, wherever the timers put it.
TEST(CapturaBricon, ElLectorLeeCadaPalomaDesdeLaPrimeraLinea) {
  const struct {
    const char* caso;
    std::vector<Elemento> registros;
  } casos[] = {
      {"un reloj",
       {kAficionado, kReloj, paloma("ES-14-1111111", "1", "2014-05-12T08:00:00", "1", "1"),
        paloma("ES-14-2222222", "2", "2014-05-12T08:01:00", "2", "1")}},
      {"dos relojes",
       {kAficionado, kReloj, Elemento{"Timers", {{"ClubID", "38012"}, {"FlightID", "8"}}},
        paloma("ES-14-1111111", "1", "2014-05-12T08:00:00", "1", "1"),
        paloma("ES-14-2222222", "2", "2014-05-12T08:01:00", "2", "1", "8")}},
      {"ningún reloj de sus palomas",
       {kAficionado, Elemento{"Timers", {{"ClubID", "99999"}, {"FlightID", "1"}}},
        paloma("ES-14-1111111", "1", "2014-05-12T08:00:00", "1", "1"),
        paloma("ES-14-2222222", "2", "2014-05-12T08:01:00", "2", "1")}},
  };
  fixtures::BaseTemporal base;
  // The terminal database holds the layouts the readers use, here 00005 for basketing.
  const Conexion terminales(abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb"))));
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    Captura c;
    c.dejar(xml(caso.registros));
    const ResultadoBricon r = c.capturar('E');
    ASSERT_TRUE(r.hecho) << (r.mensaje ? r.mensaje->texto.toStdString() : "");
    MesaAbierta mesa;
    QStringList mensajes;
    // The first pigeon line comes from the capture, so the reader finds the pigeons wherever the
    // timer lines left them.
    CargarFicheroEnceste(terminales, QStringLiteral("00005"), r.rutaListado, mesa,
                         [&](const Mensaje& m) { mensajes << m.texto; }, r.primeraLineaPaloma);
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(u'|').toStdString();
    // The listing's "ES-14-1111111" is entered as ESP1111111 of 2014.
    EXPECT_EQ(mesa.entradas, QStringList({QStringLiteral("ESP1111111-2014"), QStringLiteral("ESP2222222-2014")}));
  }
}

TEST(CapturaBricon, LecturasQueFaltanOSobran) {
  Captura c;
  // The staging tables are emptied whatever happens next.
  c.dejar(xml(tresPalomas()));
  // The first capture stages the three pigeons and takes the read-out out of its folder.
  ASSERT_TRUE(c.capturar('C').hecho);
  ASSERT_EQ(c.filasStaging("PIGEONS"), 3);

  // With no read-out left, the capture fails, and yet the staging tables are emptied.
  ResultadoBricon r = c.capturar('C');
  EXPECT_FALSE(r.hecho);
  ASSERT_TRUE(r.mensaje);
  EXPECT_EQ(r.mensaje->texto, QStringLiteral("Archivo no disponible."));
  EXPECT_EQ(r.mensaje->titulo, QStringLiteral("ATENCION"));
  EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
  EXPECT_EQ(c.filasStaging("PIGEONS"), 0);

  // A read-out folder that does not exist has no read-out either.
  EXPECT_EQ(CapturarFicheroBricon(c.trabajo(), c.dir.filePath(QStringLiteral("no-existe")), c.camino('C'), kAhora).mensaje->texto,
            QStringLiteral("Archivo no disponible."));

  // Matched without regard to case; two are refused and both stay.
  c.dejar(xml(tresPalomas()), QStringLiteral("uno.RDO"));
  c.dejar(xml(tresPalomas()), QStringLiteral("dos.rdo"));
  c.dejar("otro", QStringLiteral("notas.txt"));
  r = c.capturar('C');
  EXPECT_FALSE(r.hecho);
  EXPECT_EQ(r.mensaje->texto, QStringLiteral("No se puede capturar, debido a que hay más de una lectura."));
  EXPECT_EQ(c.enCarpeta().size(), 3);

  // With one read-out left, the capture succeeds and takes only that file.
  QFile::remove(QDir(c.lecturas()).filePath(QStringLiteral("dos.rdo")));
  r = c.capturar('C');
  EXPECT_TRUE(r.hecho);
  EXPECT_EQ(c.enCarpeta(), QStringList{QStringLiteral("notas.txt")});
}

// A copy that cannot be made names the read-out, the copy and the cause,
// and the read-out stays.
TEST(CapturaBricon, CopiaOListadoImposibles) {
  Captura c;
  c.dejar(xml(tresPalomas()));
  // The folder "falta" does not exist, so the copy cannot be made; the message gives the system's
  // reason.
  const QString copia = c.dir.filePath(QStringLiteral("falta/B-0012E.rdo"));
  const ResultadoBricon r = CapturarFicheroBricon(c.trabajo(), c.lecturas(), copia, kAhora);
  EXPECT_FALSE(r.hecho);
  EXPECT_EQ(r.mensaje->texto, "No se ha podido copiar la lectura del reloj Bricon " + c.lecturas() +
                                  "/lectura1.rdo en " + copia +
                                  ": no existe (No such file or directory). La lectura queda en su carpeta; vuelva a "
                                  "intentarlo.");
  EXPECT_EQ(r.mensaje->titulo, QStringLiteral("ATENCION"));
  EXPECT_EQ(c.enCarpeta().size(), 1);

  // A listing that cannot be written: the reason, the read-out kept, the
  // staging emptied.
  QDir().mkpath(rutaListadoBricon(c.camino('C')));
  const ResultadoBricon s = c.capturar('C');
  EXPECT_FALSE(s.hecho);
  EXPECT_TRUE(s.mensaje->texto.startsWith(QStringLiteral("No se puede escribir el fichero"))) << s.mensaje->texto.toStdString();
  EXPECT_EQ(c.enCarpeta().size(), 1);
  EXPECT_EQ(c.filasStaging("PIGEONS"), 0);
}

// A copy of the read-out or a listing whose name in its folder does not
// reach the disk is said written but not yet sure, and is no capture: the
// clock's read-out stays for the next capture, which lists it once the
// disk takes it.
TEST(CapturaBricon, CopiaOListadoQueNoLleganAlDiscoDejanLaLectura) {
  const struct {
    const char* caso;
    bool copia;  // the copy's sync fails; else the listing's (after the copy's went)
  } casos[] = {{"la copia de la lectura", true}, {"el listado", false}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    Captura c;
    c.dejar(xml(tresPalomas()));
    const QString copia = c.camino('C');
    const QString listado = rutaListadoBricon(copia);
    const QString carpeta = QFileInfo(listado).absolutePath();
    ResultadoBricon r;
    {
      // The folder's sync after the rename of the file of the case fails.
      fixtures::SincronizacionFijada fallida(Sincronizado::Carpeta, [&](const QString& f, const std::function<int()>& sincronizar) {
        const bool enSuSitio = QFileInfo::exists(caso.copia ? copia : listado);
        const bool despues = caso.copia && QFileInfo::exists(listado);
        return f == carpeta && enSuSitio && !despues ? EIO : sincronizar();
      });
      // The fake stays in force only for this capture; the retry below syncs normally.
      r = c.capturar('C');
    }
    EXPECT_FALSE(r.hecho);
    EXPECT_EQ(c.enCarpeta(), QStringList{"lectura1.rdo"});
    ASSERT_TRUE(r.mensaje);
    const QString lectura = c.lecturas() + "/lectura1.rdo";
    const QString escrito = "El fichero " + (caso.copia ? copia : listado) +
                            " se ha escrito, pero no se ha podido guardar en el disco la carpeta " + carpeta +
                            ": error de E/S (Input/output error). Un corte de luz aún podría perderlo.";
    EXPECT_EQ(r.mensaje->texto, escrito + (caso.copia ? QStringLiteral(" La lectura queda en su carpeta; vuelva a intentarlo.")
                                                      : " La lectura " + lectura +
                                                            " queda en su carpeta para la próxima captura."));
    EXPECT_EQ(r.mensaje->titulo, QStringLiteral("ATENCION"));
    EXPECT_EQ(c.filasStaging("PIGEONS"), 0);
    if (caso.copia) {
      // When the copy cannot be synced, no listing is written at all.
      EXPECT_FALSE(QFileInfo::exists(listado));
    }

    // The retry succeeds and takes the read-out out of its folder.
    const ResultadoBricon s = c.capturar('C');
    EXPECT_TRUE(s.hecho) << (s.mensaje ? s.mensaje->texto.toStdString() : "");
    EXPECT_EQ(c.enCarpeta(), QStringList());
  }
}

TEST(CapturaBricon, LecturaRechazadaQuedaEnSuCarpeta) {
  const auto palomas = tresPalomas();
  const struct {
    const char* caso;
    QByteArray lectura;
    const char* linea;  // the line named in the message
  } casos[] = {
      {"cortada dentro de una paloma", xml(palomas).left(xml(palomas).indexOf("<Position1>1")), "línea 15"},
      {"paloma antes del aficionado", xml({palomas[2], kAficionado}), "línea 3"},
      {"reloj antes del aficionado", xml({kReloj}), "línea 3"},
      {"paloma sin anilla", xml({kAficionado, Elemento{"Pigeons", {{"FlightID", "7"}, {"ElBand", "1"}}}}), "línea 7"},
      {"otra raíz", QByteArray("<?xml version=\"1.0\"?>\r\n<Otra>\r\n</Otra>\r\n"), "línea 2"},
      {"no es XML", QByteArray("<ReadOutDataSet>\r\n<Fancier>\r\n<Name>A</Nombre>\r\n"), "línea 3"},
      {"vacía", QByteArray(), "línea 1"},
  };
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.caso);
    Captura c;
    c.dejar(caso.lectura);
    const ResultadoBricon r = c.capturar('C');
    EXPECT_FALSE(r.hecho);
    ASSERT_TRUE(r.mensaje);
    EXPECT_TRUE(r.mensaje->texto.contains(QString::fromUtf8(caso.linea))) << r.mensaje->texto.toStdString();
    EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
    EXPECT_EQ(c.enCarpeta().size(), 1);
    // A refused read-out leaves no listing, no staged rows, and the read-out in its folder.
    EXPECT_FALSE(QFile::exists(rutaListadoBricon(c.camino('C'))));
    EXPECT_EQ(c.filasStaging("FANCIER") + c.filasStaging("PIGEONS") + c.filasStaging("TIMERS"), 0);
  }
}

TEST(CapturaBricon, LecturaDeMasDelTamanoMaximoSeRechazaAntesDeLeerla) {
  // A read-out of three pigeons padded with blanks after its end to the
  // size of each case.
  const struct {
    qint64 tamano;
    bool hecho;
  } casos[] = {{kTamanoMaximoFichero, true}, {kTamanoMaximoFichero + 1, false}};
  for (const auto& caso : casos) {
    SCOPED_TRACE(caso.tamano);
    Captura c;
    QByteArray lectura = xml(tresPalomas());
    // The blanks after the root bring the file to exactly the case's size; the first case sits at
    // the limit and is read, the second is one byte over.
    lectura.append(caso.tamano - lectura.size(), ' ');
    c.dejar(lectura);
    // The padded buffer is freed once it is written.
    lectura.clear();
    const ResultadoBricon r = c.capturar('C');
    EXPECT_EQ(r.hecho, caso.hecho);
    if (caso.hecho) {
      EXPECT_EQ(c.filasStaging("PIGEONS"), 3);
      EXPECT_TRUE(QFile::exists(rutaListadoBricon(c.camino('C'))));
      continue;
    }
    ASSERT_TRUE(r.mensaje);
    const QString nombre = QDir::toNativeSeparators(QDir(c.lecturas()).filePath(QStringLiteral("lectura1.rdo")));
    EXPECT_EQ(r.mensaje->texto, QStringLiteral("El fichero %1 ocupa 64,0 MB, más de los 64 MB que puede ocupar un "
                                               "fichero de reloj o de terminal: no se ha leído.")
                                    .arg(nombre));
    EXPECT_EQ(r.mensaje->tipo, TipoMensaje::Critico);
    // Nothing copied, staged or listed; the read-out stays where it was.
    EXPECT_FALSE(QFile::exists(c.camino('C')));
    EXPECT_FALSE(QFile::exists(rutaListadoBricon(c.camino('C'))));
    EXPECT_EQ(c.filasStaging("FANCIER") + c.filasStaging("PIGEONS") + c.filasStaging("TIMERS"), 0);
    EXPECT_EQ(c.enCarpeta(), QStringList{QStringLiteral("lectura1.rdo")});
  }
}

TEST(LecturaBricon, LineasEnBlancoYOtrasDisposiciones) {
  const QByteArray base = xml(tresPalomas());
  QByteArray conBlancos = base;
  // Blank and whitespace-only lines between elements; the second variant has no line breaks at
  // all.
  conBlancos.replace("</Timers>\r\n", "</Timers>\r\n\r\n   \r\n");
  conBlancos += "\r\n\r\n";
  QByteArray enUnaLinea = base;
  enUnaLinea.replace("\r\n", "");
  for (const QByteArray& lectura : {conBlancos, enUnaLinea}) {
    const LecturaBricon l = leerLecturaBricon(lectura);
    ASSERT_FALSE(l.defecto) << l.defecto->toStdString();
    // Five records: the fancier, the timer and three pigeons, so index 2 is the first pigeon.
    ASSERT_EQ(l.registros.size(), 5u);
    EXPECT_EQ(l.registros[2].tabla, QStringLiteral("PIGEONS"));
    EXPECT_EQ(l.registros[2].campo(QStringLiteral("FedBand")), QStringLiteral("ES-14-1234567"));
  }
  // Values trimmed, empty elements passed over, the start line kept.
  const LecturaBricon l = leerLecturaBricon(
      "<ReadOutDataSet>\n<Fancier>\n<Name>  PEREZ  </Name>\n<License/>\n<Club></Club>\n</Fancier>\n</ReadOutDataSet>\n");
  ASSERT_FALSE(l.defecto);
  ASSERT_EQ(l.registros.size(), 1u);
  EXPECT_EQ(l.registros[0].linea, 2);
  ASSERT_EQ(l.registros[0].campos.size(), 1u);
  EXPECT_EQ(l.registros[0].campo(QStringLiteral("Name")), QStringLiteral("PEREZ"));
}

TEST(LecturaBricon, JuegosDeCaracteres) {
  const QByteArray utf8 = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<ReadOutDataSet><Fancier><Name>PE\xC3\x91" "A</Name></Fancier></ReadOutDataSet>";
  const QByteArray cp1252 = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\n<ReadOutDataSet><Fancier><Name>PE\xD1" "A</Name></Fancier></ReadOutDataSet>";
  const QByteArray sinDeclarar = "<ReadOutDataSet><Fancier><Name>PE\xD1" "A</Name></Fancier></ReadOutDataSet>";
  // The maker's program may write UTF-8 under a Windows-1252 declaration.
  const QByteArray utf8Declarado1252 =
      "<?xml version=\"1.0\" encoding=\"Windows-1252\"?>\n<ReadOutDataSet><Fancier><Name>P\xC3\x89REZ "
      "\xC3\x91\xC3\x9A\xC3\x91" "EZ</Name></Fancier></ReadOutDataSet>";
  const std::pair<QByteArray, QString> casos[] = {
      {utf8, QStringLiteral("PEÑA")},
      {cp1252, QStringLiteral("PEÑA")},
      {sinDeclarar, QStringLiteral("PEÑA")},
      {utf8Declarado1252, QStringLiteral("PÉREZ ÑÚÑEZ")},
      {QByteArray(cp1252).replace("PE\xD1" "A", "P\xC9REZ \xC3\x91"), QStringLiteral("PÉREZ Ã‘")},
  };
  for (const auto& [lectura, nombre] : casos) {
    const LecturaBricon l = leerLecturaBricon(lectura);
    ASSERT_FALSE(l.defecto) << l.defecto->toStdString();
    EXPECT_EQ(l.registros.at(0).campo(QStringLiteral("Name")), nombre) << lectura.toStdString();
  }
  // The listing is Windows-1252.
  Captura c;
  c.dejar(utf8);
  const ResultadoBricon r = c.capturar('E');
  ASSERT_TRUE(r.hecho);
  QFile f(r.rutaListado);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // In the Windows-1252 listing Ñ is the single byte D1.
  EXPECT_TRUE(f.readAll().contains("PE\xD1" "A"));
}

// A read-out of several blocks reads as it would whole: the document ends
// where the file does, not where a block does, and a character cut by a
// block's end is read whole.
TEST(LecturaBricon, LecturaDeVariosBloquesComoEntera) {
  // 64 KiB blocks; each case puts the end of the root right at the end of the first block.
  constexpr qsizetype kBloque = 64 * 1024;
  const QByteArray cabeza = "<?xml version=\"1.0\" encoding=\"windows-1252\"?>\r\n<ReadOutDataSet>\r\n";
  const QByteArray fin = "</ReadOutDataSet>";
  // The root ends exactly at the end of the first block.
  const auto hastaElBloque = [&](const QByteArray& registros) {
    // The padding makes the root's closing tag end exactly at byte kBloque.
    return cabeza + registros + QByteArray(kBloque - cabeza.size() - registros.size() - fin.size(), ' ') + fin;
  };
  const QByteArray aficionado = "<Fancier><Name>A</Name></Fancier>";
  const struct {
    const char* caso;
    QByteArray lectura;
    const char* defecto;  // nullptr: read
  } casos[] = {
      {"otro elemento tras la raíz, en el bloque siguiente", hastaElBloque(aficionado) + "\r\n<Otra/>\r\n",
       "La lectura del reloj Bricon no es válida: no es un XML bien formado (línea 4)."},
      {"solo blancos tras la raíz", hastaElBloque(aficionado) + "\r\n  \r\n", nullptr},
      {"un comentario tras la raíz", hastaElBloque(aficionado) + "\r\n<!-- fin -->\r\n", nullptr},
      {"un comentario sin cerrar tras la raíz", hastaElBloque(aficionado) + "\r\n\r\n<!-- fin",
       "La lectura del reloj Bricon no es válida: el fichero está incompleto (línea 5)."},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    const LecturaBricon l = leerLecturaBricon(c.lectura);
    if (c.defecto) {
      EXPECT_EQ(l.defecto, QString::fromUtf8(c.defecto));
      EXPECT_TRUE(l.registros.empty());
    } else {
      EXPECT_FALSE(l.defecto) << l.defecto->toStdString();
      EXPECT_EQ(l.registros.size(), 1u);
    }
  }
  // "É" in UTF-8 under the Windows-1252 declaration, its two bytes on
  // either side of the first block's end.
  const QByteArray partido = cabeza + "<Fancier><License>1</License><Name>" +
            QByteArray(kBloque - 1 - cabeza.size() - 35, 'P') + "\xC3\x89REZ</Name></Fancier>" + fin;
  ASSERT_EQ(partido.indexOf("\xC3"), kBloque - 1);
  const LecturaBricon l = leerLecturaBricon(partido);
  ASSERT_FALSE(l.defecto) << l.defecto->toStdString();
  ASSERT_EQ(l.registros.size(), 1u);
  EXPECT_TRUE(l.registros[0].campo(QStringLiteral("Name")).endsWith(QStringLiteral("PÉREZ")));
}

// A check listing read back with the Bricon check layout (00006) of the
// terminal database.
struct ListadoComprobacionesBricon {
  fixtures::BaseTemporal base;
  // The terminal database holds the Bricon check layout 00006.
  Conexion terminales{abrirSqlite(QDir(base.dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb")))};
  Captura c;
  QStringList mensajes;
  std::vector<LineaComprobacion> leer(const std::vector<Elemento>& registros) {
    c.dejar(xml(registros));
    const ResultadoBricon r = c.capturar('C');
    EXPECT_TRUE(r.hecho) << (r.mensaje ? r.mensaje->texto.toStdString() : "");
    QFile f(r.rutaListado);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    // The listing is read with layout 00006, starting at the first pigeon line the capture
    // reported, for races on 12 May 2014.
    const auto lectura =
        leerFicheroComprobaciones(f.readAll(), QStringLiteral("00006"),
                                  conPrimeraLinea(terminalPorCodigo(terminales, QStringLiteral("00006")), r.primeraLineaPaloma),
                                  formatoFichero(terminales, QStringLiteral("00006")), QDate(2014, 5, 12));
    mensajes.clear();
    if (lectura.rechazo) mensajes << lectura.rechazo->texto;
    for (const LineaComprobacion& l : lectura.lineas)
      if (l.defecto) mensajes << l.defecto->texto;
    return lectura.lineas;
  }
};

TEST(CapturaBricon, ListadoDeMilPalomasOMasSinLineasDeResumenLeidas) {
  // 999, 1000 and 1234 pigeons: from 1000 on, the numbers take four digits, and each run must
  // still read exactly one line per pigeon, with no summary line read as a pigeon.
  for (const int palomas : {999, 1000, 1234}) {
    SCOPED_TRACE(palomas);
    std::vector<Elemento> registros = {kAficionado, kReloj};
    std::vector<QByteArray> textos;  // the elements keep pointers into these
    // The reserve covers both pushes per pigeon, so the buffers never move and the pointers kept
    // in the elements stay valid.
    textos.reserve(size_t(palomas) * 2);
    for (int i = 1; i <= palomas; ++i) {
      textos.push_back(QStringLiteral("ES-14-%1").arg(i, 7, 10, QLatin1Char('0')).toLatin1());
      textos.push_back(("2014-05-12T" + QTime(8, 0).addSecs(i).toString(QStringLiteral("HH:mm:ss"))).toLatin1());
      registros.push_back(paloma(textos[textos.size() - 2].constData(), "1", textos.back().constData(), "1", "1"));
    }
    ListadoComprobacionesBricon l;
    const auto lineas = l.leer(registros);
    EXPECT_TRUE(l.mensajes.isEmpty()) << l.mensajes.join(u'|').toStdString();
    EXPECT_EQ(lineas.size(), size_t(palomas));
  }
}

TEST(CapturaBricon, DiaImposibleDeUnaPalomaSeDiceYLasDemasSeLeen) {
  ListadoComprobacionesBricon l;
  // 31 February cannot exist, and the third pigeon comes a day later, so it is read as day 2.
  const auto lineas = l.leer({kAficionado, kReloj, paloma("ES-14-1111111", "1", "2014-05-12T08:00:00", "1", "1"),
                              paloma("ES-14-2222222", "2", "2014-02-31T08:01:00", "2", "1"),
                              paloma("ES-14-3333333", "3", "2014-05-13T09:30:00", "3", "1")});
  // The listing goes by time: the impossible day first.
  ASSERT_EQ(lineas.size(), 3u);
  ASSERT_EQ(l.mensajes.size(), 1) << l.mensajes.join(u'|').toStdString();
  EXPECT_TRUE(l.mensajes[0].startsWith(QStringLiteral("La hora de comprobación de la línea %1 no es válida: 31/02")
                                           .arg(lineas[0].numero)))
      << l.mensajes[0].toStdString();
  EXPECT_EQ(lineas[1].hora, QStringLiteral("08:00:00"));
  EXPECT_EQ(lineas[1].dia, 1);
  EXPECT_EQ(lineas[2].hora, QStringLiteral("09:30:00"));
  EXPECT_EQ(lineas[2].dia, 2);
}

TEST(StagingBricon, CamposSinColumnaEIdentificador) {
  QTemporaryDir dir;
  const std::vector<RegistroBricon> registros = {
      {QStringLiteral("FANCIER"), {{QStringLiteral("Name"), QStringLiteral("A")}, {QStringLiteral("Country"), QStringLiteral("ES")}}, 2},
      {QStringLiteral("PIGEONS"), {{QStringLiteral("FlightID"), QStringLiteral("1")}, {QStringLiteral("Remark"), QStringLiteral("x")}}, 6},
      {QStringLiteral("FANCIER"), {{QStringLiteral("Name"), QStringLiteral("B")}}, 9},
      {QStringLiteral("TIMERS"), {{QStringLiteral("ClubID"), QStringLiteral("1")}}, 12},
  };
  const Conexion db(abrirBricon(dir.path()));
  guardarLecturaBricon(db, registros, kAhora);
  // The second save replaces the first; two fancier rows remain, one for each FANCIER record of a
  // single read-out.
  guardarLecturaBricon(db, registros, kAhora);  // each read-out replaces the last
  const auto aficionados = filas(db, QStringLiteral("SELECT idLectura, Name, Country, FechaLectura FROM FANCIER ORDER BY idLectura"));
  ASSERT_EQ(aficionados.size(), 2u);
  EXPECT_EQ(aficionados[0].value(QStringLiteral("Country")).toString(), QStringLiteral("ES"));
  EXPECT_EQ(aficionados[0].value(QStringLiteral("FechaLectura")).toString(), QStringLiteral("2014-05-12 20:05:00"));
  // A record takes the idLectura of the fancier before it: the pigeon the first fancier's, the
  // timer the second's.
  EXPECT_EQ(valor(db, QStringLiteral("SELECT idLectura FROM PIGEONS")), aficionados[0].value(QStringLiteral("idLectura")));
  // The fields Country and Remark are still stored.
  EXPECT_EQ(valor(db, QStringLiteral("SELECT Remark FROM PIGEONS")).toString(), QStringLiteral("x"));
  EXPECT_EQ(valor(db, QStringLiteral("SELECT idLectura FROM TIMERS")), aficionados[1].value(QStringLiteral("idLectura")));
}

// A read-out refused after many of its records were staged leaves the
// staging as it was: the records go in as they are read, in one unit.
TEST(StagingBricon, LecturaRechazadaTrasGuardarParteNoDejaNada) {
  QTemporaryDir dir;
  const Conexion db(abrirBricon(dir.path()));
  std::vector<Elemento> muchas = {kAficionado, kReloj};
  for (int i = 0; i < 3000; ++i) muchas.push_back(paloma("ES-14-1234567", "12345678", "2014-05-12T08:15:30", "1", "1"));
  // Three pigeons of an earlier read-out are staged first; the refused one must leave them as they
  // are.
  guardarLecturaBricon(db, leerLecturaBricon(xml(tresPalomas())).registros, kAhora);
  // Cut inside the last pigeon, many blocks in.
  const QByteArray cortada = xml(muchas).left(xml(muchas).lastIndexOf("<Position1>"));
  QBuffer b;
  b.setData(cortada);
  ASSERT_TRUE(b.open(QIODevice::ReadOnly));
  qint64 entregados = 0;
  const auto defecto = guardarLecturaBricon(
      db,
      [&](const CadaRegistroBricon& cada) {
        return recorrerLecturaBricon(b, [&](const RegistroBricon& r) {
          ++entregados;
          cada(r);
        });
      },
      kAhora);
  ASSERT_TRUE(defecto);
  EXPECT_TRUE(defecto->contains(QStringLiteral("no termina"))) << defecto->toStdString();
  // 3001 records are handed over (the fancier, the timer and 2999 pigeons) before the cut is
  // found, and none of them stays staged.
  EXPECT_EQ(entregados, 3001);
  EXPECT_EQ(valor(db, QStringLiteral("SELECT COUNT(*) FROM PIGEONS")).toLongLong(), 3);
  EXPECT_EQ(valor(db, QStringLiteral("SELECT COUNT(*) FROM FANCIER")).toLongLong(), 1);
}

TEST(StagingBricon, CarpetaDeLecturas) {
  // The chosen folder and the data folder come in from the window.
  const QString bajoDatos = QStringLiteral("/home/socio/appdata/Bricon NV/USB Printmanager/ReadOuts");
  // An empty or blank chosen folder falls back to the data folder plus the maker's fixed subpath.
  EXPECT_EQ(carpetaLecturasBricon(QString(), QStringLiteral("/home/socio/appdata")), bajoDatos);
  EXPECT_EQ(carpetaLecturasBricon(QStringLiteral("  "), QStringLiteral("/home/socio/appdata")), bajoDatos);
  EXPECT_EQ(carpetaLecturasBricon(QStringLiteral("/srv/bricon"), QStringLiteral("/home/socio/appdata")),
            QStringLiteral("/srv/bricon"));

  // Only the file's own extension changes; a folder ending in .rdo is left alone.
  EXPECT_EQ(rutaListadoBricon(QStringLiteral("/a.rdo/B-1E.rdo")), QStringLiteral("/a.rdo/B-1E.txt"));
}

}  // namespace
}  // namespace vindaro
