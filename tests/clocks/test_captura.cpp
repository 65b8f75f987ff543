// The raw serial capture window and the desk's clock commands, with a
// scripted clock on the far end of a pseudo-terminal pair made by socat.

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/ui/Mensajes.h"
#include "clocks/Puertos.h"
#include "clocks/ui/AjustesRelojes.h"
#include "clocks/ui/CapturaReloj.h"
#include "clocks/ui/FrmLeerPuerto.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "fixtures/RelojPty.h"

#include <QApplication>
#include <QLineEdit>
#include <QFileInfo>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QPushButton>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QElapsedTimer>
#include <cerrno>
#include <functional>
#include <memory>
#include <optional>
#include <sys/resource.h>
#include <utility>

using namespace vindaro;
using namespace vindaro::pruebas;
using reloj_pty::ParPty;

namespace {

// Eleven header lines. The raw capture keeps any line end as it came
// (`conLF` adds lone LFs, which the readers do not take as line ends);
// the readers' lines end in CR LF or a lone CR.
QByteArray cabeceraReloj(bool conLF = false) {
  QByteArray c;
  const char* finales[] = {"\r\n", "\r", "\n"};
  for (int i = 1; i <= 11; ++i)
    c += QByteArray("TAURIS V8.1 linea ") + QByteArray::number(i) + finales[i % (conLF ? 3 : 2)];
  return c;
}

QString anioCorto(int anio) { return QString::number(anio % 100).rightJustified(2, u'0'); }

// A basketing line of terminal 00001 and a check line of terminal 00002.
QByteArray lineaEnceste(int n, const QString& anilla, int anio) {
  return QStringLiteral("%1ES%2   %3M    01 08:00:00\r\n")
      .arg(n, 4, 10, QLatin1Char('0'))
      .arg(anilla.mid(3))
      .arg(anioCorto(anio))
      .toLatin1();
}

QByteArray lineaComprobacion(int n, const QString& anilla, int anio, const QString& dia, const QString& hora) {
  return QStringLiteral("%1     E %2   %3M   %4 %5\r\n")
      .arg(n, 4, 10, QLatin1Char('0'))
      .arg(anilla.mid(3))
      .arg(anioCorto(anio), dia, hora)
      .toLatin1();
}


// The processor time this process has used, user and system, in seconds.
double segundosDeProcesador() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

QByteArray leerFichero(const QString& ruta) {
  QFile f(ruta);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A desk that lists the member's flyable pigeons and enters whatever is
// accepted with its marks.
class MesaSencilla : public OperacionesMesa {
 public:
  std::vector<ConcursoMesa> concursos;
  QSet<QString> disponibles;  // "ring-year"
  struct Entrada {
    QString clave;
    std::map<int, ColumnaMarca> marcas;
  };
  std::vector<Entrada> entradas;

  std::vector<ConcursoMesa> concursosMesa() const override { return concursos; }
  QString concursoSerieMesa() const override { return concursos.empty() ? QString() : concursos.back().numeroConcurso; }
  bool ConcursoNacional(int) const override { return false; }
  bool palomaDisponible(const Anilla& p) const override {
    return disponibles.contains(p.numero.trimmed() + u'-' + QString::number(p.anio));
  }
  std::optional<std::map<int, ColumnaMarca>> marcasEncestada(const Anilla& p) const override {
    const QString clave = p.numero + u'-' + QString::number(p.anio);
    for (const Entrada& e : entradas)
      if (e.clave == clave) return e.marcas;
    return std::nullopt;
  }
  ResultadoMesa elegirPaloma(const Anilla& p) override {
    elegida_ = Entrada{p.numero + u'-' + QString::number(p.anio), {}};
    return ResultadoMesa::ok();
  }
  void escribirMarca(int fila, ColumnaMarca columna, bool marcada) override {
    if (marcada) elegida_.marcas[fila] = columna;
  }
  ResultadoMesa aceptar() override {
    entradas.push_back(elegida_);
    return ResultadoMesa::ok();
  }
  void cancelar() override {}

 private:
  Entrada elegida_;
};

}  // namespace

class CapturaReloj : public QObject, public pruebas::PruebaVentana {
  Q_OBJECT

  std::unique_ptr<ParPty> pty;  // the clock of the capture window

  // The capture window of `terminal`, its device on a new pty pair, writing
  // `ruta`: shown and reading.
  std::unique_ptr<FrmLeerPuerto> abrirCaptura(const QString& terminal, const QString& ruta, const QString& carpeta) {
    pty = std::make_unique<ParPty>();
    if (!pty->listo()) qFatal("no se ha podido crear el par de pseudoterminales");
    if (!fijarDispositivoTerminal(terminal, pty->a).guardado()) qFatal("no se fija el dispositivo del terminal");
    auto w = std::make_unique<FrmLeerPuerto>(terminal, carpeta);
    w->listarDispositivos = [] { return QStringList(); };
    w->strNombreFichero = ruta;
    w->show();
    esperarQue([&] { return w->leyendo(); }, "la captura no lee del puerto");
    return w;
  }

  // The user types `d` into the device box and presses Enter: the box has
  // the keys, its edit takes them from it.
  static void elegir(QComboBox* lista, const QString& d) {
    lista->setEditText(d);
    QTest::keyClick(lista, Qt::Key_Return);
  }

 private slots:
  void initTestCase() {
    fixtures::ajustesPropios();
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(), "socat no está instalado");
  }
  void init() { instalarGuion(); }
  void cleanup() {
    pty.reset();
    terminar();
  }

  void finalizarEscribeLoRecibidoTalCual() {
    QTemporaryDir dir;
    ParPty pty;
    QVERIFY(pty.listo());
    QVERIFY(fijarDispositivoTerminal(QStringLiteral("00001"), pty.a).guardado());
    const QString ruta = dir.filePath(QStringLiteral("T.txt"));
    {
      QFile viejo(ruta);
      QVERIFY(viejo.open(QIODevice::WriteOnly));
      viejo.write(QByteArray(5000, 'x'));
    }

    FrmLeerPuerto w(QStringLiteral("00001"), dir.path());
    w.listarDispositivos = [] { return QStringList(); };
    w.intPuerto = 0;
    w.strNombreFichero = ruta;
    w.show();
    QTRY_VERIFY(w.leyendo());
    // Port 0 and empty settings: port 1 at 9600,N,8,1 on the device chosen for the terminal.
    QCOMPARE(w.puertoUsado(), 1);
    QCOMPARE(w.configuracionUsada(), QStringLiteral("9600,N,8,1"));
    QCOMPARE(w.dispositivo(), pty.a);

    const QByteArray datos = cabeceraReloj(true) + lineaEnceste(1, QStringLiteral("ESP0012345"), 2007) +
                             lineaEnceste(2, QStringLiteral("ESP0000002"), 2020) +
                             lineaEnceste(3, QStringLiteral("ESP0000003"), 2020) + QByteArray("------");
    // Sent in two pieces, as a clock does; the buttons stay live meanwhile.
    QVERIFY(pty.enviar(datos.left(100)));
    auto* texto = hijo<QPlainTextEdit>(&w, QStringLiteral("Text2"));
    QTRY_VERIFY(texto->toPlainText().contains(QStringLiteral("linea 5")));
    QVERIFY(pty.enviar(datos.mid(100)));
    QTRY_VERIFY(texto->toPlainText().contains(QStringLiteral("------")));

    hijo<QPushButton>(&w, QStringLiteral("Command2"))->click();
    QCOMPARE(w.estadoCaptura(), QStringLiteral("OK"));
    QVERIFY(!w.isVisible());
    QCOMPARE(leerFichero(ruta), datos);
    QVERIFY(mensajes.empty());
  }

  // Without a file name the capture goes to Datos.txt of the session's
  // working folder, wherever the process stands.
  void sinNombreVaADatosDeLaCarpetaDeTrabajo() {
    QTemporaryDir dir, trabajo;
    const QString antes = QDir::currentPath();
    QVERIFY(QDir::setCurrent(dir.path()));
    const auto volver = qScopeGuard([&] { QDir::setCurrent(antes); });
    const auto w = abrirCaptura(QStringLiteral("00001"), QString(), trabajo.path());
    QVERIFY(pty->enviar("0001ES0000001   20M\r\n"));
    auto* texto = hijo<QPlainTextEdit>(w.get(), QStringLiteral("Text2"));
    QTRY_VERIFY(texto->toPlainText().contains(QStringLiteral("20M")));
    hijo<QPushButton>(w.get(), QStringLiteral("Command2"))->click();
    QCOMPARE(w->estadoCaptura(), QStringLiteral("OK"));
    QCOMPARE(leerFichero(QDir(trabajo.path()).filePath(QStringLiteral("Datos.txt"))),
             QByteArray("0001ES0000001   20M\r\n"));
    QVERIFY(!QFile::exists(QDir(dir.path()).filePath(QStringLiteral("Datos.txt"))));
  }

  void soloBlancosNoSeGuardaYLaVentanaSigue() {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("C.txt"));
    const auto w = abrirCaptura(QStringLiteral("00002"), ruta, dir.path());
    QVERIFY(pty->enviar("   \r\n  "));
    auto* texto = hijo<QPlainTextEdit>(w.get(), QStringLiteral("Text2"));
    QTRY_VERIFY(texto->toPlainText().size() >= 4);
    hijo<QPushButton>(w.get(), QStringLiteral("Command2"))->click();
    QCOMPARE(textos(), QStringList{QStringLiteral("No se han leido datos.")});
    QVERIFY(w->isVisible());
    QVERIFY(w->estadoCaptura().isEmpty());
    QVERIFY(!QFile::exists(ruta));

    // "Salir": no file, no status.
    hijo<QPushButton>(w.get(), QStringLiteral("Command1"))->click();
    QVERIFY(!w->isVisible());
    QVERIFY(w->estadoCaptura().isEmpty());
    QVERIFY(!QFile::exists(ruta));
  }

  void loEscritoAManoSeGuardaConLoRecibido() {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("T.txt"));
    const auto w = abrirCaptura(QStringLiteral("00001"), ruta, dir.path());
    QVERIFY(pty->enviar("0001ES0000001   20M\r"));
    auto* texto = hijo<QPlainTextEdit>(w.get(), QStringLiteral("Text2"));
    QTRY_VERIFY(texto->toPlainText().contains(QStringLiteral("20M")));
    texto->moveCursor(QTextCursor::End);
    QTest::keyClicks(texto, QStringLiteral("0002ES0000002   20H"));
    hijo<QPushButton>(w.get(), QStringLiteral("Command2"))->click();
    QCOMPARE(w->estadoCaptura(), QStringLiteral("OK"));
    QCOMPARE(leerFichero(ruta), QByteArray("0001ES0000001   20M\r\n0002ES0000002   20H"));
  }

  void ficheroQueNoSePuedeEscribirNoEsOk() {
    QTemporaryDir dir;
    const auto w = abrirCaptura(QStringLiteral("00001"), dir.filePath(QStringLiteral("no/existe/T.txt")), dir.path());
    QVERIFY(pty->enviar("0001ES0000001   20M\r\n"));
    auto* texto = hijo<QPlainTextEdit>(w.get(), QStringLiteral("Text2"));
    QTRY_VERIFY(!texto->toPlainText().isEmpty());
    hijo<QPushButton>(w.get(), QStringLiteral("Command2"))->click();
    QCOMPARE(textos().size(), 1);
    QVERIFY(textos()[0].startsWith(QStringLiteral("No se ha podido escribir el fichero del reloj")));
    QVERIFY(w->isVisible());
    QVERIFY(w->estadoCaptura().isEmpty());
    hijo<QPushButton>(w.get(), QStringLiteral("Command1"))->click();
  }

  // A read-out written whose name its folder does not take to the disk:
  // said written but not yet sure, no "OK", the dialog stays with the
  // read-out in it; once the disk takes it, saved again.
  void lecturaEscritaSinAsegurarNoEsOk() {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("T.txt"));
    const auto w = abrirCaptura(QStringLiteral("00001"), ruta, dir.path());
    const QByteArray lectura = "0001ES0000001   20M\r\n";
    QVERIFY(pty->enviar(lectura));
    auto* texto = hijo<QPlainTextEdit>(w.get(), QStringLiteral("Text2"));
    QTRY_VERIFY(texto->toPlainText().contains(QStringLiteral("20M")));
    {
      fixtures::SincronizacionFijada fallida(Sincronizado::Carpeta, [](const QString&, const std::function<int()>&) { return EIO; });
      hijo<QPushButton>(w.get(), QStringLiteral("Command2"))->click();
    }
    QCOMPARE(textos(), QStringList{"El fichero " + ruta + " se ha escrito, pero no se ha podido guardar en el disco la "
                                   "carpeta " + dir.path() + ": error de E/S (Input/output error). Un corte de luz aún "
                                   "podría perderlo. La lectura sigue en esta ventana: puede guardarla de nuevo."});
    QVERIFY(w->isVisible());
    QVERIFY(w->estadoCaptura().isEmpty());
    QCOMPARE(leerFichero(ruta), lectura);

    hijo<QPushButton>(w.get(), QStringLiteral("Command2"))->click();
    QCOMPARE(w->estadoCaptura(), QStringLiteral("OK"));
  }

  // A read-out the system's file size limit cuts while it is written (all
  // of it still in memory when the file is closed): no "OK", the dialog
  // stays with the reason naming the file and the limit, the old file as
  // it was; once the limit is gone the same read-out is written whole.
  void lecturaCortadaPorElLimiteNoEsOk() {
    QTemporaryDir dir;
    const QString ruta = dir.filePath(QStringLiteral("T.txt"));
    {
      QFile viejo(ruta);
      QVERIFY(viejo.open(QIODevice::WriteOnly));
      viejo.write("anterior\r\n");
    }
    const auto w = abrirCaptura(QStringLiteral("00001"), ruta, dir.path());
    const QByteArray lectura = "0001ES0000001   20M\r\n0002ES0000002   20H\r\n";
    QVERIFY(pty->enviar(lectura));
    auto* texto = hijo<QPlainTextEdit>(w.get(), QStringLiteral("Text2"));
    QTRY_VERIFY(texto->toPlainText().contains(QStringLiteral("20H")));
    {
      fixtures::LimiteFicheros limitado{rlim_t(lectura.size() - 1)};
      hijo<QPushButton>(w.get(), QStringLiteral("Command2"))->click();
    }
    QCOMPARE(textos(), QStringList{"No se ha podido escribir el fichero del reloj " + ruta +
                                   ": supera el tamaño máximo de fichero que el sistema permite a esta cuenta."});
    QVERIFY(w->isVisible());
    QVERIFY(w->estadoCaptura().isEmpty());
    QCOMPARE(leerFichero(ruta), QByteArray("anterior\r\n"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"T.txt"});

    hijo<QPushButton>(w.get(), QStringLiteral("Command2"))->click();
    QCOMPARE(w->estadoCaptura(), QStringLiteral("OK"));
    QCOMPARE(leerFichero(ruta), lectura);
  }

  // A port chosen that the settings file cannot keep is told with the file
  // and the cause; one kept whose folder is not yet sure on the disk, as
  // such. The read-out goes on on the port chosen either way.
  void puertoElegidoQueNoSeGuardaLoDice() {
    const QString ajustes = rutaAjustes();
    const QString que = QStringLiteral("la configuración del puerto elegido para el terminal 00004");
    struct Caso {
      const char* nombre;
      bool sinAsegurar;  // the folder's sync fails, else the file's own
      QString texto;
    };
    const Caso casos[] = {
        {"no guardado", false,
         "No se ha podido guardar " + que + " en " + ajustes + ": error de E/S (Input/output error)."},
        {"sin asegurar", true,
         "El fichero de " + que + " " + ajustes + " se ha escrito, pero no se ha podido guardar en el disco la carpeta " +
             QFileInfo(ajustes).absolutePath() + ": error de E/S (Input/output error). Un corte de luz aún podría "
             "perderlo."},
    };
    const auto fallida = [](const QString&, const std::function<int()>&) { return EIO; };
    for (const Caso& c : casos) {
      QTemporaryDir dir;
      ParPty otro;  // the port chosen: another one than the window opened
      QVERIFY(otro.listo());
      const auto w = abrirCaptura(QStringLiteral("00004"), dir.filePath(QStringLiteral("T.txt")), dir.path());
      auto* lista = hijo<QComboBox>(w.get(), QStringLiteral("cmbDispositivo"));
      mensajes.clear();
      {
        std::optional<fixtures::SincronizacionFijada> fichero;
        std::optional<fixtures::SincronizacionFijada> carpeta;
        if (c.sinAsegurar)
          carpeta.emplace(Sincronizado::Carpeta, fallida);
        else
          fichero.emplace(Sincronizado::Fichero, fallida);
        lista->setEditText(otro.a);
        emit lista->activated(lista->currentIndex());
      }
      QCOMPARE(textos(), QStringList{c.texto});
      QCOMPARE(mensajes[0].tipo, c.sinAsegurar ? TipoMensaje::Aviso : TipoMensaje::Critico);
      QCOMPARE(mensajes[0].titulo, QStringLiteral("ATENCION"));
      // Read on the port chosen, not on the one opened before.
      QVERIFY(otro.enviar("ELEGIDO\r\n"));
      auto* texto = hijo<QPlainTextEdit>(w.get(), QStringLiteral("Text2"));
      QTRY_VERIFY(texto->toPlainText().contains(QStringLiteral("ELEGIDO")));
      hijo<QPushButton>(w.get(), QStringLiteral("Command1"))->click();
    }
  }

  // A capture window destroyed while on screen, just after a port was
  // typed and chosen (as a check that fails leaves it, or an owner that
  // ends): its device box loses the focus as it goes, and nothing is chosen
  // again nor told; the program goes on.
  void ventanaDestruidaEnPantallaNoEligeNada() {
    QTemporaryDir dir;
    ParPty elegido;
    QVERIFY(elegido.listo());
    auto w = abrirCaptura(QStringLiteral("00004"), dir.filePath(QStringLiteral("T.txt")), dir.path());
    auto* lista = hijo<QComboBox>(w.get(), QStringLiteral("cmbDispositivo"));
    lista->setEditText(elegido.a);
    emit lista->activated(lista->currentIndex());
    QVERIFY2(mensajes.empty(), qPrintable(textos().join(u'|')));
    QTRY_VERIFY(w->leyendo());
    // Another device the system lists typed into the box, which has the
    // focus, and not chosen: the edit ends as the window goes.
    lista->addItem(QStringLiteral("/dev/otro-vindaro"));
    w->activateWindow();
    lista->lineEdit()->setFocus();
    QTRY_VERIFY(lista->lineEdit()->hasFocus());
    lista->setEditText(QStringLiteral("/dev/otro-vindaro"));
    w.reset();
    QVERIFY2(mensajes.empty(), qPrintable(textos().join(u'|')));
    QCOMPARE(dispositivoTerminal(QStringLiteral("00004"), 1), elegido.a);
  }

  // A port that cannot be opened is told once: its error box takes the
  // focus, which ends the device box's edit, and that chooses nothing (the
  // box's current item is the device it shows), so the device is neither
  // kept nor opened again. The user's own choices, by keys: the same device
  // again is opened again and told again (a clock plugged in since);
  // another is kept and opened; the device being read goes on being read;
  // once a read-out has ended with nothing, the same device is read again.
  void puertoQueNoExisteDaErrorAtencion() {
    QTemporaryDir dir;
    ParPty reloj;
    QVERIFY(reloj.listo());
    const QString noExiste = QStringLiteral("/dev/no-existe-vindaro");
    const QString otro = QStringLiteral("/dev/no-existe-vindaro-2");
    QVERIFY(fijarDispositivoTerminal(QStringLiteral("00003"), noExiste).guardado());
    FrmLeerPuerto w(QStringLiteral("00003"), dir.path());
    w.listarDispositivos = [] { return QStringList{QStringLiteral("/dev/listado-vindaro")}; };
    auto* lista = hijo<QComboBox>(&w, QStringLiteral("cmbDispositivo"));
    auto* texto = hijo<QPlainTextEdit>(&w, QStringLiteral("Text2"));
    alMostrar = [&](const Mensaje&) { emit lista->lineEdit()->editingFinished(); };
    const auto sinAlMostrar = qScopeGuard([&] { alMostrar = {}; });
    const auto elegir = [&](const QString& d) { CapturaReloj::elegir(lista, d); };
    auto errorDe = [&](int i, const QString& d) {
      return textos().size() > i && textos()[i].startsWith(QStringLiteral("ERROR: ")) && textos()[i].contains(d) &&
             mensajes[std::size_t(i)].titulo == QStringLiteral("ATENCION");
    };

    w.show();
    QTRY_VERIFY(!mensajes.empty());
    QCOMPARE(textos().size(), 1);
    QVERIFY2(errorDe(0, noExiste), qPrintable(textos().join(u'|')));
    QCOMPARE(lista->itemText(lista->currentIndex()), noExiste);
    QVERIFY(w.isVisible());
    QVERIFY(!w.leyendo());

    {
      // Kept already: not kept again (a save would fail here, and say so).
      fixtures::SincronizacionFijada fallaAlGuardar(Sincronizado::Fichero,
                                                    [](const QString&, const std::function<int()>&) { return EIO; });
      elegir(noExiste);
    }
    QCOMPARE(textos().size(), 2);
    QVERIFY2(errorDe(1, noExiste), qPrintable(textos().join(u'|')));

    elegir(otro);
    QCOMPARE(textos().size(), 3);
    QVERIFY2(errorDe(2, otro), qPrintable(textos().join(u'|')));
    QCOMPARE(dispositivoTerminal(QStringLiteral("00003"), 1), otro);

    // The clock's device by a name of the test's own, which can go away.
    const QString enlace = dir.filePath(QStringLiteral("reloj"));
    QVERIFY(QFile::link(reloj.a, enlace));
    elegir(enlace);
    QCOMPARE(textos().size(), 3);
    QVERIFY(w.leyendo());
    QCOMPARE(dispositivoTerminal(QStringLiteral("00003"), 1), enlace);
    // Gone, the name could not be opened again: the port being read is not.
    QVERIFY(QFile::remove(enlace));
    elegir(enlace);
    QVERIFY(reloj.enviar("UNO\r\n"));
    QTRY_VERIFY(texto->toPlainText().contains(QStringLiteral("UNO")));
    QCOMPARE(textos().size(), 3);

    // Ended with nothing in the box: told, the window stays, the port closed.
    texto->clear();
    hijo<QPushButton>(&w, QStringLiteral("Command2"))->click();
    QCOMPARE(textos().size(), 4);
    QCOMPARE(textos()[3], QStringLiteral("No se han leido datos."));
    QVERIFY(!w.leyendo());
    QVERIFY(QFile::link(reloj.a, enlace));
    elegir(enlace);
    QVERIFY(w.leyendo());
    QVERIFY(reloj.enviar("DOS\r\n"));
    QTRY_VERIFY(texto->toPlainText().contains(QStringLiteral("DOS")));
    QCOMPARE(textos().size(), 4);

    // While a clock is read, a device that cannot be opened is chosen: told
    // once, as a device that cannot be opened, not also as a lost clock
    // (counted once the clock is read again, which lets any later box come).
    elegir(otro);
    QVERIFY(!w.leyendo());
    elegir(enlace);
    QVERIFY(reloj.enviar("TRES\r\n"));
    QTRY_VERIFY(texto->toPlainText().contains(QStringLiteral("TRES")));
    QCOMPARE(textos().size(), 5);
    QVERIFY2(errorDe(4, otro) && textos()[4].startsWith(QStringLiteral("ERROR: No se puede abrir")),
             qPrintable(textos().join(u'|')));

    hijo<QPushButton>(&w, QStringLiteral("Command1"))->click();
    QVERIFY(!w.isVisible());
  }

  // What the window shows and opens, from the device kept for the
  // terminal, its port number and the devices the system lists. A device
  // that cannot be opened is told once: the error box takes the focus,
  // which ends the device box's edit, and that chooses nothing when the
  // box's current item is the device it shows.
  void loQueMuestraYAbreAlAbrirse() {
    ParPty reloj;
    QVERIFY(reloj.listo());
    const QString noExiste = QStringLiteral("/dev/no-existe-vindaro");
    const QString noAbre =
        QStringLiteral("ERROR: No se puede abrir el puerto serie /dev/no-existe-vindaro: no existe el dispositivo.");
    struct Caso {
      const char* nombre;
      QString guardado;
      int puerto;
      QStringList listados;
      QString mostrado;  // and read, when it is the clock's
      QStringList mensajes;
    };
    const Caso casos[] = {
        {"nada guardado: el del número de puerto", QString(), 1, {reloj.a}, reloj.a, {}},
        {"nada guardado: puerto 2 con uno listado", QString(), 2, {reloj.a}, QString(),
         {QStringLiteral("ERROR: No se ha encontrado ningún puerto serie en este equipo.")}},
        {"nada guardado ni listado", QString(), 1, {}, QString(),
         {QStringLiteral("ERROR: No se ha encontrado ningún puerto serie en este equipo.")}},
        {"guardado sin listar, no se abre", noExiste, 1, {reloj.a}, noExiste, {noAbre}},
        {"guardado listado tras otro, no se abre", noExiste, 1, {reloj.a, noExiste}, noExiste, {noAbre}},
        {"guardado listado tras otro", reloj.a, 1, {noExiste, reloj.a}, reloj.a, {}},
    };
    for (const Caso& c : casos) {
      QTemporaryDir dir;
      mensajes.clear();
      QVERIFY(fijarDispositivoTerminal(QStringLiteral("00007"), c.guardado).guardado());
      FrmLeerPuerto w(QStringLiteral("00007"), dir.path());
      w.intPuerto = c.puerto;
      const QStringList listados = c.listados;
      w.listarDispositivos = [listados] { return listados; };
      auto* lista = hijo<QComboBox>(&w, QStringLiteral("cmbDispositivo"));
      alMostrar = [&](const Mensaje&) { emit lista->lineEdit()->editingFinished(); };
      const auto sinAlMostrar = qScopeGuard([&] { alMostrar = {}; });
      w.show();
      QTRY_VERIFY2(w.leyendo() || !mensajes.empty(), c.nombre);
      QVERIFY2(textos() == c.mensajes, qPrintable(QString::fromUtf8(c.nombre) + QStringLiteral(": ") + textos().join(u'|')));
      QVERIFY2(lista->currentText() == c.mostrado, c.nombre);
      if (!c.mostrado.isEmpty()) QVERIFY2(lista->itemText(lista->currentIndex()) == c.mostrado, c.nombre);
      QVERIFY2(w.leyendo() == (c.mostrado == reloj.a), c.nombre);
      if (w.leyendo()) {
        const QByteArray linea = "LEIDO " + QByteArray::number(qsizetype(&c - casos));
        QVERIFY(reloj.enviar(linea + "\r\n"));
        auto* texto = hijo<QPlainTextEdit>(&w, QStringLiteral("Text2"));
        QTRY_VERIFY2(texto->toPlainText().contains(QString::fromLatin1(linea)), c.nombre);
      }
      QVERIFY2(textos() == c.mensajes, qPrintable(QString::fromUtf8(c.nombre) + QStringLiteral(": ") + textos().join(u'|')));
      QVERIFY2(dispositivoGuardadoTerminal(QStringLiteral("00007")) == c.guardado, c.nombre);
      hijo<QPushButton>(&w, QStringLiteral("Command1"))->click();
    }
  }

  // A terminal with no device kept shows and reads the port number's
  // device of those the system lists; chosen while it is read, that device
  // is kept (the list may be another the next time) and the read-out goes
  // on.
  void dispositivoDelNumeroDePuertoElegidoSeGuarda() {
    QTemporaryDir dir;
    ParPty reloj;
    QVERIFY(reloj.listo());
    const QString terminal = QStringLiteral("00007");
    QVERIFY(fijarDispositivoTerminal(terminal, QString()).guardado());
    FrmLeerPuerto w(terminal, dir.path());
    w.listarDispositivos = [&] { return QStringList{reloj.a}; };
    w.strNombreFichero = dir.filePath(QStringLiteral("T.txt"));
    w.show();
    auto* lista = hijo<QComboBox>(&w, QStringLiteral("cmbDispositivo"));
    auto* texto = hijo<QPlainTextEdit>(&w, QStringLiteral("Text2"));
    QTRY_VERIFY(w.leyendo());
    QCOMPARE(lista->currentText(), reloj.a);
    QVERIFY(reloj.enviar("UNO\r\n"));
    QTRY_COMPARE(texto->toPlainText(), QStringLiteral("UNO\n"));

    QTest::keyClick(lista, Qt::Key_Return);
    QCOMPARE(dispositivoGuardadoTerminal(terminal), reloj.a);
    QVERIFY(reloj.enviar("DOS\r\n"));
    QTRY_COMPARE(texto->toPlainText(), QStringLiteral("UNO\nDOS\n"));
    hijo<QPushButton>(&w, QStringLiteral("Command2"))->click();
    QCOMPARE(w.estadoCaptura(), QStringLiteral("OK"));
    QCOMPARE(leerFichero(w.strNombreFichero), QByteArray("UNO\r\nDOS\r\n"));
    QVERIFY2(mensajes.empty(), qPrintable(textos().join(u'|')));
  }

  // Every device chosen is kept, also one kept before another was: the
  // next window of the terminal opens the last one chosen.
  void elUltimoElegidoEsElQueSeAbreDespues() {
    QTemporaryDir dir;
    ParPty a, b;
    QVERIFY(a.listo() && b.listo());
    const QString terminal = QStringLiteral("00003");
    QVERIFY(fijarDispositivoTerminal(terminal, a.a).guardado());
    const auto abrir = [&] {
      auto w = std::make_unique<FrmLeerPuerto>(terminal, dir.path());
      w->listarDispositivos = [] { return QStringList(); };
      w->show();
      return w;
    };
    const auto leeDe = [&](FrmLeerPuerto& w, const ParPty& par, const QByteArray& linea) {
      auto* texto = hijo<QPlainTextEdit>(&w, QStringLiteral("Text2"));
      return par.enviar(linea + "\r\n") &&
             QTest::qWaitFor([&] { return texto->toPlainText().contains(QString::fromLatin1(linea)); });
    };
    {
      const auto w = abrir();
      QTRY_VERIFY(w->leyendo());
      auto* lista = hijo<QComboBox>(w.get(), QStringLiteral("cmbDispositivo"));
      elegir(lista, b.a);
      QCOMPARE(dispositivoGuardadoTerminal(terminal), b.a);
      QVERIFY(leeDe(*w, b, "EN B"));
      elegir(lista, a.a);
      QCOMPARE(dispositivoGuardadoTerminal(terminal), a.a);
      QVERIFY(leeDe(*w, a, "EN A"));
      hijo<QPushButton>(w.get(), QStringLiteral("Command1"))->click();
    }
    const auto w = abrir();
    QTRY_VERIFY(w->leyendo());
    QCOMPARE(w->dispositivo(), a.a);
    QVERIFY(leeDe(*w, a, "OTRA VEZ A"));
    QVERIFY2(mensajes.empty(), qPrintable(textos().join(u'|')));
    hijo<QPushButton>(w.get(), QStringLiteral("Command1"))->click();
  }

  // A clock lost in the middle of a read-out (its far end ended, as a USB
  // adapter pulled out): told once, the port closed with no processor kept
  // busy, what came kept; the clock back under the same name and chosen
  // again goes on adding to the read-out, and "Finalizar Lectura" writes
  // all of it.
  void relojPerdidoAMitadDeLectura() {
    QTemporaryDir dir;
    ParPty primero, segundo;
    QVERIFY(primero.listo() && segundo.listo());
    const QString enlace = dir.filePath(QStringLiteral("reloj"));
    QVERIFY(QFile::link(primero.a, enlace));
    QVERIFY(fijarDispositivoTerminal(QStringLiteral("00001"), enlace).guardado());
    FrmLeerPuerto w(QStringLiteral("00001"), dir.path());
    w.listarDispositivos = [] { return QStringList(); };
    w.strNombreFichero = dir.filePath(QStringLiteral("T.txt"));
    auto* lista = hijo<QComboBox>(&w, QStringLiteral("cmbDispositivo"));
    auto* texto = hijo<QPlainTextEdit>(&w, QStringLiteral("Text2"));
    // The box takes the focus, which ends the device box's edit.
    alMostrar = [&](const Mensaje&) { emit lista->lineEdit()->editingFinished(); };
    const auto sinAlMostrar = qScopeGuard([&] { alMostrar = {}; });
    w.show();
    QTRY_VERIFY(w.leyendo());
    QVERIFY(primero.enviar("UNO\r\n"));
    QTRY_COMPARE(texto->toPlainText(), QStringLiteral("UNO\n"));

    primero.socat.kill();
    QVERIFY(primero.socat.waitForFinished(30000));
    // The loss told, waited for; then the window, left alone with the event
    // loop running, is measured: a port left open on a dead device keeps
    // the loop turning at a whole processor.
    QTRY_VERIFY(!mensajes.empty());
    const double antes = segundosDeProcesador();
    QElapsedTimer pared;
    pared.start();
    QTest::qWait(2000);  // the measuring window, not a wait for an outcome
    const double usado = segundosDeProcesador() - antes;
    const double transcurrido = double(pared.elapsed()) / 1000;
    QVERIFY2(usado <= 0.1 * transcurrido,
             qPrintable(QStringLiteral("%1 s de procesador en %2 s").arg(usado).arg(transcurrido)));
    const QString perdido = "ERROR: Ha fallado la comunicación con el puerto serie " + enlace + ": ";
    QVERIFY2(textos() == QStringList{perdido + "no se han podido recibir los datos."} ||
                 textos() == QStringList{perdido + "el dispositivo se ha desconectado o ha dejado de estar disponible."},
             qPrintable(textos().join(u'|')));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QCOMPARE(mensajes[0].titulo, QStringLiteral("ATENCION"));
    QVERIFY(!w.leyendo());
    QCOMPARE(texto->toPlainText(), QStringLiteral("UNO\n"));

    // Back under the same name, chosen by keys.
    QVERIFY(QFile::remove(enlace));
    QVERIFY(QFile::link(segundo.a, enlace));
    elegir(lista, enlace);
    QVERIFY(w.leyendo());
    QVERIFY(segundo.enviar("DOS\r\n"));
    QTRY_COMPARE(texto->toPlainText(), QStringLiteral("UNO\nDOS\n"));
    QCOMPARE(textos().size(), 1);

    hijo<QPushButton>(&w, QStringLiteral("Command2"))->click();
    QCOMPARE(w.estadoCaptura(), QStringLiteral("OK"));
    QCOMPARE(leerFichero(w.strNombreFichero), QByteArray("UNO\r\nDOS\r\n"));
    QCOMPARE(textos().size(), 1);
  }

  void ordenesDeLaMesaSinCaptura() {
    preparar();
    const QSqlDatabase& db = base->db;
    const RutasTrabajo& rutas = sesion.rutas;
    MesaReloj mesa;
    mesa.enceste = {QStringLiteral("2026"), QDate(2026, 5, 16), QStringLiteral("101"), QStringLiteral("00101"),
                    QStringLiteral("0001")};
    mesa.palomasSerie = 3;
    EstadoCapturaReloj estado;
    MesaSencilla desk;
    desk.concursos = {{false, QStringLiteral("51"), 6}};

    struct Caso {
      const char* nombre;
      std::function<void()> orden;
      QStringList mensajes;
    };
    MesaReloj sinReloj = mesa;
    MesaReloj conPalomas = mesa;
    conPalomas.idReloj = 1;
    conPalomas.palomasEntradas = 2;
    MesaReloj sinSerie = mesa;
    sinSerie.idReloj = 1;
    sinSerie.palomasSerie = 0;
    MesaReloj vacia = mesa;
    vacia.idReloj = 1;
    MesaReloj tipo4 = mesa;
    tipo4.idReloj = 4;
    MesaSencilla sinCupo;
    sinCupo.concursos = {{false, QStringLiteral("51"), 6}, {true, QStringLiteral("01"), 0}};
    const Caso casos[] = {
        {"sin reloj: capturar", [&] { capturarEnceste(nullptr, rutas, sinReloj, desk, estado); },
         {QStringLiteral("Debe elegir el tipo de Reloj.")}},
        {"sin reloj: comprobaciones", [&] { capturarComprobaciones(nullptr, db, rutas, sinReloj, estado); },
         {QStringLiteral("Debe elegir el tipo de Reloj.")}},
        {"sin reloj: imprimir", [&] { imprimirFicheroReloj(nullptr, rutas, sinReloj, false); },
         {QStringLiteral("Debe elegir el tipo de Reloj.")}},
        {"ya encestado", [&] { capturarEnceste(nullptr, rutas, conPalomas, desk, estado); },
         {QStringLiteral("Ya se ha capturado el enceste.")}},
        {"sin cupo", [&] { capturarEnceste(nullptr, rutas, vacia, sinCupo, estado); },
         {QStringLiteral("No se ha podido encontrar el número de palomas a campeonato.")}},
        {"sin serie", [&] { capturarEnceste(nullptr, rutas, sinSerie, desk, estado); },
         {QStringLiteral("No se ha podido encontrar el número de palomas de la serie.")}},
        {"comprobaciones sin palomas", [&] { capturarComprobaciones(nullptr, db, rutas, vacia, estado); },
         {QStringLiteral("Debe capturar el enceste.")}},
        {"imprimir sin fichero", [&] { imprimirFicheroReloj(nullptr, rutas, vacia, false); },
         {QStringLiteral("No existe fichero del reloj.")}},
        {"tipo de reloj sin terminal", [&] { capturarEnceste(nullptr, rutas, tipo4, desk, estado); }, {}},
        {"tipo de reloj sin terminal: comprobaciones",
         [&] { capturarComprobaciones(nullptr, db, rutas, tipo4, estado); }, {}},
    };
    for (const Caso& c : casos) {
      mensajes.clear();
      c.orden();
      QVERIFY2(textos() == c.mensajes, c.nombre);
    }
    QVERIFY(desk.entradas.empty());
  }

  // A member of the small race day with a TAURIS V8.1 clock: basketing
  // from the clock, the checks after the race, and the clock file printed.
  void comoUnUsuarioNuevo() {
    preparar(fixtures::cargarDiaPequeno);
    const QSqlDatabase& db = base->db;
    const RutasTrabajo& rutas = sesion.rutas;
    ParPty pty;
    QVERIFY(pty.listo());
    QVERIFY(fijarDispositivoTerminal(QStringLiteral("00001"), pty.a).guardado());
    QVERIFY(fijarDispositivoTerminal(QStringLiteral("00002"), pty.a).guardado());

    // The member's pigeons entered on the day stand for its flyable pigeons.
    std::vector<std::pair<QString, int>> palomas;
    for (const Fila& f : filas(db,
                               QStringLiteral("SELECT Paloma, \"Año\" FROM PaloConc WHERE Fecha = ? AND Club = ? AND "
                                              "Socio = ? ORDER BY Paloma LIMIT 3"),
                               {fixtures::kFechaDia, fixtures::kClubNorte, QStringLiteral("0001")}))
      palomas.emplace_back(f.value(QStringLiteral("Paloma")).toString(), f.value(QStringLiteral("Año")).toInt());
    QCOMPARE(palomas.size(), size_t(3));

    MesaReloj mesa;
    mesa.idReloj = 1;
    mesa.enceste = {QStringLiteral("2026"), QDate(2026, 5, 16), fixtures::kPuntoSuelta, fixtures::kClubNorte,
                    QStringLiteral("0001")};
    mesa.palomasSerie = 3;
    mesa.primerConcurso = fixtures::kConcursoVelocidad;
    MesaSencilla desk;
    desk.concursos = {{false, fixtures::kConcursoVelocidad, 2}, {false, fixtures::kConcursoFondo, 6}};
    for (const auto& [anilla, anio] : palomas) desk.disponibles.insert(anilla + u'-' + QString::number(anio));
    EstadoCapturaReloj estado;

    QByteArray enceste = cabeceraReloj();
    for (int i = 0; i < 3; ++i) enceste += lineaEnceste(i + 1, palomas[size_t(i)].first, palomas[size_t(i)].second);
    enceste += "------\r\n";
    reloj_pty::capturarDelReloj<FrmLeerPuerto>(this, pty, enceste);
    capturarEnceste(nullptr, rutas, mesa, desk, estado);
    QCOMPARE(estado.estado, QStringLiteral("OK"));
    QCOMPARE(estado.nombreFichero,
             base->dir.filePath(QStringLiteral("enceste/2026/16052026-101/T-16052026-101-00101-0001E.txt")));
    QVERIFY2(mensajes.empty(), qPrintable(textos().join(u'|')));
    QCOMPARE(desk.entradas.size(), size_t(3));
    using C = ColumnaMarca;
    QVERIFY((desk.entradas[0].marcas == std::map<int, ColumnaMarca>{{0, C::CO}, {1, C::SD}}));
    QVERIFY((desk.entradas[2].marcas == std::map<int, ColumnaMarca>{{0, C::SE}, {1, C::SE}}));

    // After the race: the clock's checks, day 1 and day 2.
    mesa.palomasEntradas = 3;
    QByteArray checks = cabeceraReloj();
    checks += lineaComprobacion(1, palomas[0].first, palomas[0].second, QStringLiteral("16"), QStringLiteral("10:11:12"));
    checks += lineaComprobacion(2, palomas[1].first, palomas[1].second, QStringLiteral("17"), QStringLiteral("08:09:10"));
    checks += "------\r\n";
    reloj_pty::capturarDelReloj<FrmLeerPuerto>(this, pty, checks);
    capturarComprobaciones(nullptr, db, rutas, mesa, estado);
    QCOMPARE(textos(), QStringList{QStringLiteral("Comprobaciones capturadas.")});
    const Fila f = fila(db,
                        QStringLiteral("SELECT HComprobacion, Dia FROM PaloConc WHERE Fecha = ? AND Paloma = ? AND "
                                       "\"Año\" = ?"),
                        {fixtures::kFechaDia, palomas[1].first, palomas[1].second});
    QCOMPARE(f.value(QStringLiteral("HComprobacion")).toString(), QStringLiteral("08:09:10"));
    QCOMPARE(f.value(QStringLiteral("Dia")).toInt(), 2);

    // Read again with a check of a pigeon that has no entry on the date:
    // told with its ring, and the end counts it instead of saying the
    // checks were captured.
    mensajes.clear();
    QByteArray otras = cabeceraReloj();
    otras += lineaComprobacion(1, palomas[2].first, palomas[2].second, QStringLiteral("16"), QStringLiteral("10:20:30"));
    otras += lineaComprobacion(2, QStringLiteral("ESP7654321"), 2014, QStringLiteral("16"), QStringLiteral("10:21:00"));
    otras += "------\r\n";
    reloj_pty::capturarDelReloj<FrmLeerPuerto>(this, pty, otras);
    capturarComprobaciones(nullptr, db, rutas, mesa, estado);
    QCOMPARE(textos(), QStringList{QStringLiteral("La paloma no está incluida en el enceste: ESP7654321-2014\n\n"
                                                  "Palomas del fichero del reloj: 2.\nComprobaciones guardadas: 1.\n"
                                                  "No guardadas: 1; cada una se dice arriba con su motivo.")});
    QCOMPARE(valor(db,
                   QStringLiteral("SELECT HComprobacion FROM PaloConc WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?"),
                   {fixtures::kFechaDia, palomas[2].first, palomas[2].second})
                 .toString(),
             QStringLiteral("10:20:30"));

    // "Imprimir Enceste": the basketing clock file on paper.
    mensajes.clear();
    const QString pdf = imprimirFicheroReloj(nullptr, rutas, mesa, false);
    QVERIFY(!pdf.isEmpty());
    QCOMPARE(pdfNombrado(), pdf);  // without a printer, where it went
    const QString texto = textoPdf(pdf);
    QVERIFY(texto.contains(QStringLiteral("TAURIS V8.1 linea 11")));
    QVERIFY(texto.contains(palomas[2].first.mid(3)));

    // A clock file with a ring that is none of the member's flyable
    // pigeons, on a desk of its own: told with its ring, and counted at
    // the end.
    {
      MesaSencilla otra = desk;
      otra.entradas.clear();
      mensajes.clear();
      QByteArray conAjena = cabeceraReloj();
      conAjena += lineaEnceste(1, palomas[0].first, palomas[0].second);
      conAjena += lineaEnceste(2, QStringLiteral("ESP7654321"), 2014);
      conAjena += "------\r\n";
      reloj_pty::capturarDelReloj<FrmLeerPuerto>(this, pty, conAjena);
      MesaReloj otraMesa = mesa;
      otraMesa.palomasEntradas = 0;
      capturarEnceste(nullptr, rutas, otraMesa, otra, estado);
      QCOMPARE(textos(), QStringList{QStringLiteral("La paloma no existe o no está marcada a vuelo: ESP7654321-2014\n\n"
                                                    "Palomas del fichero del reloj: 2.\nEncestadas: 1.\n"
                                                    "No encestadas: 1; cada una se dice arriba con su motivo.")});
      QCOMPARE(otra.entradas.size(), size_t(1));
      mensajes.clear();
    }
  }
};

VINDARO_PRUEBA_VENTANA(CapturaReloj)
#include "test_captura.moc"
