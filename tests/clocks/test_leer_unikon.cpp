// The UNIKON read-out window against a scripted clock on the other end of a
// socat pty pair.

#include "app/datos/Datos.h"
#include "app/comun/Windows1252.h"
#include "app/comun/Hoy.h"
#include "app/ui/Mensajes.h"
#include "clocks/Puertos.h"
#include "clocks/Terminales.h"
#include "clocks/Unikon.h"
#include "clocks/Bricon.h"
#include "clocks/ui/AjustesRelojes.h"
#include "clocks/ui/CapturaBricon.h"
#include "clocks/ui/FrmLeerUnikon.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "fixtures/RelojPty.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <functional>
#include <mutex>
#include <poll.h>
#include <stdlib.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

using namespace vindaro;
using namespace vindaro::pruebas;

namespace {

const QByteArray kCabecera = "001    0120001234510051407000010051407050010051407001003 10 05 MADRID";
const QByteArray kEntrada = "E14   123456MAB12CD34   0815301205";

using reloj_pty::kTrama;
using reloj_pty::ParPty;
using reloj_pty::Reloj;
using reloj_pty::trama;

}  // namespace

class PruebaLeerUnikon : public QObject, public pruebas::GuionMensajes {
  Q_OBJECT

  QTemporaryDir dir_;

  FrmLeerUnikon::Datos datos(const QString& nombre = QStringLiteral("U-0012E.txt")) {
    return {QString(), 1, QStringLiteral("9600,N,8,1"), dir_.filePath(nombre), QStringLiteral("2014"), QStringLiteral("PEREZ LUIS")};
  }
  static void usar(FrmLeerUnikon& w, const QString& dispositivo) {
    hijo<QComboBox>(&w, QStringLiteral("cboDispositivo"))->setCurrentText(dispositivo);
  }
  static QStringList lineasDe(const QString& ruta) {
    QFile f(ruta);
    if (!f.open(QIODevice::ReadOnly)) return {};
    QStringList l;
    for (const QByteArray& b : lineasFichero(f.readAll())) l << deWindows1252(b);
    return l;
  }

 private slots:
  void initTestCase() {
    fixtures::ajustesPropios();
    FijarAhora([] { return QDateTime(QDate(2014, 5, 12), QTime(9, 0, 0)); });
  }
  void init() { instalarGuion(); }
  void cleanup() { quitarGuion(); }
  void cleanupTestCase() { FijarAhora({}); }

  // The request script, two records, EOT, and the ACK pacing.
  void leeDosRegistrosHastaEot() {
    ParPty par;
    QVERIFY(par.listo());
    Reloj reloj(par.fdB, [](Reloj& r) {
      r.esperarSondeo();
      r.enviar(trama(kCabecera));
      r.esperarAck();
      // Bytes the host drops, and a "*" that stays for the listing to remove.
      r.enviar(trama("E14   12\x06\x81" "3456MAB\x87" "12*CD34\x8D   0815\x8F" "301205") + "\x04");
    });
    FrmLeerUnikon w(datos());
    usar(w, par.a);
    QElapsedTimer t;
    t.start();
    w.leer();
    const qint64 duracion = t.elapsed();
    reloj.terminar();

    QCOMPARE(w.textoLectura(), QString::fromLatin1(kCabecera + "\r\nE14   123456MAB12*CD34   0815301205\r\n"));
    QVERIFY(mensajes.empty());
    QVERIFY2(duracion < 5000, "la lectura termina con el EOT");
    QVERIFY(!w.leyendo());
    QCOMPARE(hijo<QProgressBar>(&w, QStringLiteral("ProgressBarUnikon"))->value(), w.ciclos());

    // The script: frame + ACK twice, the frame for a second, once more after
    // reopening, then 60 ACK twice.
    const QByteArray r = reloj.recibido();
    const QByteArray ack(1, unikon::kAck);
    QVERIFY(r.startsWith(kTrama + ack + kTrama + ack));
    const qsizetype fin = r.indexOf(QByteArray(120, unikon::kAck));
    QVERIFY(fin > 0);
    const QByteArray repetidas = r.mid(2 * (kTrama.size() + 1), fin - 2 * (kTrama.size() + 1));
    QVERIFY(repetidas.size() >= 2 * kTrama.size());
    QCOMPARE(repetidas.size() % kTrama.size(), 0);
    QCOMPARE(repetidas, kTrama.repeated(repetidas.size() / kTrama.size()));
    const auto momentos = reloj.momentos();
    // From the first repeated frame read to the first polling ACK read: a
    // clock thread that a busy machine starves reads the first frames late,
    // and the ACK comes only after the repetition has ended.
    QVERIFY2(momentos[fin] - momentos[2 * (kTrama.size() + 1)] >= 900, "la trama se repite durante un segundo");

    // Exactly one ACK for each slice that received nothing, none for one
    // that received data. The header and the record come in slices of their
    // own, or in one: a slice that ends before the header has come through
    // the line (a busy machine) is empty, and its ACK lets the clock go on.
    const int acks = static_cast<int>(r.mid(fin + 120).count(unikon::kAck));
    QCOMPARE(acks, w.ciclosSinDatos());
    QVERIFY(acks >= 1);
    QVERIFY(w.ciclos() - w.ciclosSinDatos() >= 1);
    QCOMPARE(r.mid(fin + 120).count(unikon::kAck), r.size() - fin - 120);  // nothing else was sent while polling
  }

  void tramaPartidaQuedaEnUnaLinea() {
    ParPty par;
    QVERIFY(par.listo());
    Reloj reloj(par.fdB, [](Reloj& r) {
      r.esperarSondeo();
      r.enviar("\x02" + kEntrada.left(10));
      r.dormir(80);
      r.enviar(kEntrada.mid(10) + "\x03");
      r.esperarAck();
      r.enviar("\x04");
    });
    FrmLeerUnikon w(datos());
    usar(w, par.a);
    w.leer();
    reloj.terminar();
    QCOMPARE(w.textoLectura(), QString::fromLatin1(kEntrada + "\r\n"));
    QVERIFY(mensajes.empty());
  }

  // Two reads append; leaving writes the listing of the whole text.
  void dosLecturasYSalir() {
    ParPty par;
    QVERIFY(par.listo());
    Reloj reloj(par.fdB, [](Reloj& r) {
      qsizetype desde = r.esperarSondeo();
      r.enviar(trama(kCabecera) + trama(kEntrada) + "\x04");
      r.dormir(200);
      r.esperarSondeo(desde);
      r.enviar(trama(kCabecera) + trama("E14   654321WAB12CD35   0816011205") + "\x04");
    });
    FrmLeerUnikon w(datos());
    usar(w, par.a);
    hijo<QLineEdit>(&w, QStringLiteral("Text1(1)"))->setText(QStringLiteral("v3"));
    w.leer();
    w.leer();
    reloj.terminar();
    QVERIFY(mensajes.empty());
    QCOMPARE(w.textoLectura().count(QStringLiteral("\r\n")), 4);

    hijo<QPushButton>(&w, QStringLiteral("Command1"))->click();
    QVERIFY(w.listadoEscrito());
    QCOMPARE(w.result(), int(QDialog::Accepted));
    const QStringList l = lineasDe(dir_.filePath(QStringLiteral("U-0012E.txt")));
    QVERIFY(l.size() > 24);
    QCOMPARE(l[14], QStringLiteral("Entrada: 3"));
    QVERIFY(l[9].endsWith(QStringLiteral("módulo memoria : 12345    v3")));
    QCOMPARE(l[20], QStringLiteral("   1| E 14- 123456 M| AB12CD34|12.05. 08-15-30|"));
    QVERIFY(l[21].startsWith(QStringLiteral("   2| 0 01-")));  // the second read's header is an entry
    QCOMPARE(l[22], QStringLiteral("   3| E 14- 654321 H| AB12CD35|12.05. 08-16-01|"));
  }

  void salirSinLeer() {
    FrmLeerUnikon w(datos(QStringLiteral("vacio.txt")));
    QCOMPARE(hijo<QLineEdit>(&w, QStringLiteral("Text1(1)"))->text(), QString());
    QCOMPARE(hijo<QLineEdit>(&w, QStringLiteral("Text1(2)"))->text(), QString());
    QCOMPARE(hijo<QLineEdit>(&w, QStringLiteral("Text1(3)"))->text(), QString());
    hijo<QPushButton>(&w, QStringLiteral("Command1"))->click();
    QVERIFY(w.listadoEscrito());
    QCOMPARE(lineasDe(dir_.filePath(QStringLiteral("vacio.txt"))).size(), 4);
  }

  // What the user corrects in the text is what the listing takes.
  void textoCorregido() {
    FrmLeerUnikon w(datos(QStringLiteral("corregido.txt")));
    hijo<QPlainTextEdit>(&w, QStringLiteral("Text2"))
        ->setPlainText(QString::fromLatin1(kCabecera + "\n" + kEntrada + "\n"));
    QCOMPARE(w.textoLectura(), QString::fromLatin1(kCabecera + "\r\n" + kEntrada + "\r\n"));
    w.salir();
    QCOMPARE(lineasDe(dir_.filePath(QStringLiteral("corregido.txt")))[20],
             QStringLiteral("   1| E 14- 123456 M| AB12CD34|12.05. 08-15-30|"));
  }

  // The desk's Bricon capture: the read-out folder of the settings, and the
  // conversion's message shown.
  void capturaBriconDesdeLaMesa() {
    QTemporaryDir trabajo;
    const QString lecturas = QDir(trabajo.path()).filePath(QStringLiteral("ReadOuts"));
    QVERIFY(QDir().mkpath(lecturas));
    QVERIFY(guardarAjustes(CambiosAjustes().fijar(QStringLiteral("Bricon/CarpetaLecturas"), lecturas)).guardado());
    const QString camino = QDir(trabajo.path()).filePath(QStringLiteral("B-12052014-001-38012-0012E.rdo"));
    ResultadoBricon r = capturarLecturaBricon(nullptr, trabajo.path(), camino);
    QVERIFY(!r.hecho);
    QCOMPARE(mensajes.back().texto, QStringLiteral("Archivo no disponible."));
    QCOMPARE(mensajes.back().titulo, QStringLiteral("ATENCION"));

    QFile f(QDir(lecturas).filePath(QStringLiteral("R1.rdo")));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("<ReadOutDataSet><Fancier><Name>A</Name></Fancier><Pigeons><FlightID>1</FlightID>"
            "<FedBand>ES-14-1234567</FedBand><Time>2014-05-12T08:15:30</Time></Pigeons></ReadOutDataSet>");
    f.close();
    mensajes.clear();
    r = capturarLecturaBricon(nullptr, trabajo.path(), camino);
    QVERIFY(r.hecho);
    QVERIFY(mensajes.empty());
    QCOMPARE(r.primeraLineaPaloma, 10);
    QVERIFY(lineasDe(r.rutaListado)[9].startsWith(QStringLiteral("  1")));
    QVERIFY(!f.exists());
    QVERIFY(guardarAjustes(CambiosAjustes().fijar(QStringLiteral("Bricon/CarpetaLecturas"), QString())).guardado());
  }

  // A clock that stops mid-transfer: the read ends by time, keeps the whole
  // records, and says the clock did not finish.
  void relojQueSeCalla() {
    ParPty par;
    QVERIFY(par.listo());
    Reloj reloj(par.fdB, [](Reloj& r) {
      r.esperarSondeo();
      r.enviar(trama(kCabecera) + "\x02" + kEntrada.left(12));
    });
    FrmLeerUnikon w(datos(QStringLiteral("callado.txt")));
    usar(w, par.a);
    QElapsedTimer t;
    t.start();
    w.leer();
    reloj.terminar();
    QVERIFY(t.elapsed() >= 10000);
    QCOMPARE(w.textoLectura(), QString::fromLatin1(kCabecera + "\r\n" + kEntrada.left(12)));
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    QVERIFY(mensajes[0].texto.contains(QStringLiteral("no ha terminado")));
    w.salir();
    const QStringList l = lineasDe(dir_.filePath(QStringLiteral("callado.txt")));
    QCOMPARE(l[14], QStringLiteral("Entrada: 0"));
    QCOMPARE(l[20], QString());  // no entry line for the broken record
  }

  // A clock that goes away while it is polled (the other end of its line
  // closed, as a USB adapter pulled out): the read stops, told in Spanish
  // with the device and the Spanish cause alone.
  void relojQueDesapareceDuranteLaLectura() {
    const int maestro = ::posix_openpt(O_RDWR | O_NOCTTY);
    QVERIFY(maestro >= 0);
    QVERIFY(::grantpt(maestro) == 0 && ::unlockpt(maestro) == 0);
    const QString esclavo = QString::fromLocal8Bit(::ptsname(maestro));
    const int nulo = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    QVERIFY(nulo >= 0);
    Reloj reloj(maestro, [maestro, nulo](Reloj& r) {
      r.esperarSondeo();
      // The line's end goes; its number now reads nothing.
      ::dup2(nulo, maestro);
    });
    FrmLeerUnikon w(datos(QStringLiteral("desaparecido.txt")));
    usar(w, esclavo);
    w.leer();
    reloj.terminar();
    ::close(maestro);
    ::close(nulo);
    QVERIFY(!w.leyendo());
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    const QString dicho = mensajes[0].texto;
    QCOMPARE(dicho, "ERROR: Ha fallado la comunicación con el puerto serie " + esclavo +
                        ": no se han podido recibir los datos.");
  }

  // A clock that ends its read-out (EOT) in the middle of a record: the
  // record, which the listing leaves out, is named in a warning.
  void registroSinCerrarAntesDelEot() {
    ParPty par;
    QVERIFY(par.listo());
    Reloj reloj(par.fdB, [](Reloj& r) {
      r.esperarSondeo();
      r.enviar(trama(kCabecera) + "\x02" + kEntrada + "\x04");
    });
    FrmLeerUnikon w(datos(QStringLiteral("sin_cerrar.txt")));
    usar(w, par.a);
    w.leer();
    reloj.terminar();
    QCOMPARE(w.textoLectura(), QString::fromLatin1(kCabecera + "\r\n" + kEntrada));
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    QVERIFY2(mensajes[0].texto.contains(QStringLiteral("registro sin cerrar")), qPrintable(mensajes[0].texto));
    QVERIFY2(mensajes[0].texto.contains(QString::fromLatin1(kEntrada)), qPrintable(mensajes[0].texto));
    w.salir();
    const QStringList l = lineasDe(dir_.filePath(QStringLiteral("sin_cerrar.txt")));
    QCOMPARE(l[14], QStringLiteral("Entrada: 0"));
    QCOMPARE(l[20], QString());
  }

  // Leaving during a read stops it first and then writes the listing.
  void salirDuranteLaLectura() {
    ParPty par;
    QVERIFY(par.listo());
    Reloj reloj(par.fdB, [](Reloj& r) {
      r.esperarSondeo();
      r.enviar(trama(kCabecera) + trama(kEntrada));
    });
    FrmLeerUnikon w(datos(QStringLiteral("parada.txt")));
    usar(w, par.a);
    QTimer::singleShot(2500, &w, [&w] {
      QVERIFY(w.leyendo());
      hijo<QPushButton>(&w, QStringLiteral("LeeUnikon"))->click();  // ignored while reading
      hijo<QPushButton>(&w, QStringLiteral("Command1"))->click();
    });
    QElapsedTimer t;
    t.start();
    w.leer();
    reloj.terminar();
    QVERIFY(t.elapsed() < 6000);
    QVERIFY(mensajes.empty());
    QVERIFY(w.listadoEscrito());
    QCOMPARE(lineasDe(dir_.filePath(QStringLiteral("parada.txt")))[20],
             QStringLiteral("   1| E 14- 123456 M| AB12CD34|12.05. 08-15-30|"));
  }

  void puertoQueNoSeAbre() {
    FrmLeerUnikon w(datos(QStringLiteral("nada.txt")));
    usar(w, QStringLiteral("/dev/no-existe-vindaro"));
    w.leer();
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QCOMPARE(mensajes[0].texto, QStringLiteral("ERROR: No se puede abrir el puerto serie /dev/no-existe-vindaro: no existe "
                                               "el dispositivo."));
    QVERIFY(!w.leyendo());
    QVERIFY(!QFile::exists(dir_.filePath(QStringLiteral("nada.txt"))));

    // A listing that cannot be written: told, and the user may stay or go.
    FrmLeerUnikon x({QString(), 1, QString(), dir_.filePath(QStringLiteral("falta/U.txt")), QString(), QString()});
    mensajes.clear();
    respuesta = false;
    x.salir();
    QCOMPARE(mensajes.size(), size_t(1));
    QVERIFY(mensajes[0].texto.startsWith(QStringLiteral("No se puede escribir el fichero")));
    QVERIFY(!x.listadoEscrito());
    respuesta = true;
  }

  // A device chosen for a terminal that the settings file cannot keep is
  // told with the file and the cause before the read goes on with it.
  void dispositivoQueNoSeGuardaLoDice() {
    FrmLeerUnikon w({QStringLiteral("00011"), 1, QStringLiteral("9600,N,8,1"), dir_.filePath(QStringLiteral("nada.txt")),
                     QString(), QString()});
    usar(w, QStringLiteral("/dev/no-existe-vindaro"));
    {
      const fixtures::SincronizacionFijada fallida(Sincronizado::Fichero, [](const QString&, const std::function<int()>&) { return EIO; });
      w.leer();
    }
    QCOMPARE(mensajes.size(), size_t(2));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QCOMPARE(mensajes[0].texto, "No se ha podido guardar la configuración del puerto elegido para el terminal 00011 en " +
                                    rutaAjustes() + ": error de E/S (Input/output error).");
    QVERIFY(mensajes[1].texto.startsWith(QStringLiteral("ERROR: ")));
    QVERIFY(dispositivoTerminal(QStringLiteral("00011"), 1) != QStringLiteral("/dev/no-existe-vindaro"));
  }

  // The desk's capture: the terminal's port settings and device, the window
  // shown, and whether it wrote the listing.
  void capturaDesdeLaMesa() {
    QTemporaryDir trabajo;
    QSqlDatabase db = fixtures::crearBaseVacia(trabajo.path());
    cerrarConexion(db);
    const QString terminales = QDir(trabajo.path()).filePath(QStringLiteral("VindaroTerminal.mdb"));
    const QString fichero = QDir(trabajo.path()).filePath(QStringLiteral("U-12052014-001-38012-0012E.txt"));

    QVERIFY(!CapturarFicheroEncesteUnikon(nullptr, terminales, QStringLiteral("00099"), fichero, QString(), QString()));
    QCOMPARE(mensajes.back().texto, QStringLiteral("No se ha configurado el terminal"));
    QVERIFY(!CapturarFicheroEncesteUnikon(nullptr, QDir(trabajo.path()).filePath(QStringLiteral("falta/T.mdb")),
                                          QStringLiteral("00009"), fichero, QString(), QString()));
    QVERIFY(mensajes.back().texto.startsWith(QStringLiteral("ERROR:")));

    QVERIFY(fijarDispositivoTerminal(QStringLiteral("00009"), QStringLiteral("/dev/pts-vindaro-prueba")).guardado());
    QTimer::singleShot(0, [] {
      auto* w = qobject_cast<FrmLeerUnikon*>(QApplication::activeModalWidget());
      QVERIFY(w);
      QCOMPARE(w->findChild<QComboBox*>(QStringLiteral("cboDispositivo"))->currentText(),
               QStringLiteral("/dev/pts-vindaro-prueba"));
      w->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
    });
    QVERIFY(CapturarFicheroEncesteUnikon(nullptr, terminales, QStringLiteral("00009"), fichero, QStringLiteral("2014"),
                                         QStringLiteral("PEREZ LUIS")));
    QCOMPARE(lineasDe(fichero).size(), 4);
    QVERIFY(fijarDispositivoTerminal(QStringLiteral("00009"), QString()).guardado());
  }
};

VINDARO_PRUEBA_VENTANA(PruebaLeerUnikon)
#include "test_leer_unikon.moc"
