// The job runner and the print job: the busy pointer for the length of the
// work, the work's errors as one message, the long work on a connection
// and a thread of its own, Cancel reaching the work, and a listing's end
// told once.

#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "app/ui/Trabajo.h"
#include "fixtures/Fixtures.h"
#include "fixtures/GuionMensajes.h"
#include "fixtures/PruebasVentanas.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <QtTest>
#include <stdexcept>

using namespace vindaro;

class TestTrabajo : public QObject, public pruebas::GuionMensajes {
  Q_OBJECT

  std::unique_ptr<fixtures::BaseTemporal> base;
  std::unique_ptr<QDialog> ventana;

  // Cancels the progress of this name as soon as it shows.
  void cancelarAlMostrarse(QTimer& reloj, const QString& nombre) {
    connect(&reloj, &QTimer::timeout, this, [this, nombre] {
      auto* p = ventana->findChild<QProgressDialog*>(nombre);
      if (p && p->isVisible()) p->cancel();
    });
    reloj.start(5);
  }

 private slots:
  void init() {
    base = std::make_unique<fixtures::BaseTemporal>();
    ventana = std::make_unique<QDialog>();
    ventana->show();
    instalarGuion();
  }
  void cleanup() {
    quitarGuion();
    ventana.reset();
    base.reset();
  }

  // Whatever the work throws, in the window's thread or its own, is one
  // critical message; the busy pointer does not outlive the work.
  void erroresEnUnMensaje_data() {
    QTest::addColumn<bool>("enHilo");
    QTest::addColumn<bool>("rutaMala");
    QTest::addColumn<QString>("texto");
    QTest::newRow("ventana, error de la base") << false << false << "La base de datos está bloqueada.";
    QTest::newRow("hilo, error de la base") << true << false << "La base de datos está bloqueada.";
    QTest::newRow("hilo, otra excepción") << true << false << "";
    QTest::newRow("hilo, base que no se abre") << true << true << "";
  }
  void erroresEnUnMensaje() {
    QFETCH(bool, enHilo);
    QFETCH(bool, rutaMala);
    QFETCH(QString, texto);
    bool corrio = false;
    const auto lanzar = [&] {
      corrio = true;
      if (texto.isEmpty()) throw std::runtime_error("fallo");
      throw ErrorBD(texto);
    };
    const QString ruta = rutaMala ? base->dir.filePath("no/existe/Vindaro.mdb") : base->ruta();
    const bool hecho =
        enHilo ? ui::ejecutarEnHilo(ventana.get(), {"Trabajando..."}, ruta,
                                    [&](const QSqlDatabase&, ui::Avance&) { lanzar(); })
               : ui::ejecutar(ventana.get(), {"Trabajando..."}, [&](ui::Avance&) { lanzar(); });
    QVERIFY(!hecho);
    QCOMPARE(corrio, !rutaMala);
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    if (!texto.isEmpty()) QCOMPARE(mensajes[0].texto, texto);
    QVERIFY(!mensajes[0].texto.isEmpty());
    QVERIFY(!QApplication::overrideCursor());
  }

  // The long work runs in another thread on its own connection to the same
  // file: it reads what the window's connection stored, and what it
  // stores is there for the window once it ends.
  void enHiloConConexionPropia() {
    ejecutar(base->db, "CREATE TABLE Prueba (x INTEGER)");
    ejecutar(base->db, "INSERT INTO Prueba VALUES (1)");
    QThread* hilo = nullptr;
    QString nombre;
    int leido = 0;
    QVERIFY(ui::ejecutarEnHilo(ventana.get(), {"Trabajando..."}, base->ruta(),
                               [&](const QSqlDatabase& propia, ui::Avance& avance) {
                                 hilo = QThread::currentThread();
                                 nombre = propia.connectionName();
                                 leido = valor(propia, "SELECT x FROM Prueba").toInt();
                                 avance.informar("Mitad", 1, 2);
                                 ejecutar(propia, "INSERT INTO Prueba VALUES (2)");
                               }));
    QVERIFY(hilo && hilo != QThread::currentThread());
    QVERIFY(nombre != base->db.connectionName());
    QVERIFY(!QSqlDatabase::contains(nombre));  // closed with the work
    QCOMPARE(leido, 1);
    QCOMPARE(valor(base->db, "SELECT SUM(x) FROM Prueba").toInt(), 3);
    QVERIFY(mensajes.empty());
    QVERIFY(!QApplication::overrideCursor());

    // On the window's thread the busy pointer stands while the work runs.
    bool ocupado = false;
    QVERIFY(ui::ejecutar(ventana.get(), {"Trabajando..."}, [&](ui::Avance&) {
      ocupado = QApplication::overrideCursor() && QApplication::overrideCursor()->shape() == Qt::WaitCursor;
    }));
    QVERIFY(ocupado);
    QVERIFY(!QApplication::overrideCursor());
  }

  // Cancel on the progress reaches the work at its next step, in either
  // thread; work that cannot stop offers no Cancel.
  void cancelarLlegaAlTrabajo_data() {
    QTest::addColumn<bool>("enHilo");
    QTest::newRow("ventana") << false;
    QTest::newRow("hilo") << true;
  }
  void cancelarLlegaAlTrabajo() {
    QFETCH(bool, enHilo);
    constexpr int kPasos = 400;
    int pasos = 0;
    const auto trabajo = [&](ui::Avance& avance) {
      for (pasos = 0; pasos < kPasos && !avance.cancelado(); ++pasos) {
        avance.informar(QStringLiteral("Paso %1").arg(pasos), pasos, kPasos);
        QThread::msleep(5);
      }
    };
    QTimer reloj;
    cancelarAlMostrarse(reloj, "progresoTrabajo");
    const ui::Trabajo t{"Trabajando...", true};
    const bool hecho =
        enHilo ? ui::ejecutarEnHilo(ventana.get(), t, base->ruta(),
                                    [&](const QSqlDatabase&, ui::Avance& a) { trabajo(a); })
               : ui::ejecutar(ventana.get(), t, trabajo);
    reloj.stop();
    QVERIFY(hecho);
    QVERIFY2(pasos < kPasos, qPrintable(QString::number(pasos)));
    QVERIFY(mensajes.empty());
    QVERIFY(!ventana->findChild<QProgressDialog*>("progresoTrabajo"));
  }

  // The end of a print job: the PDF written is always named, after the
  // listing's own message when it gives one; a listing that prints nothing
  // says nothing; one that throws leaves no file and one message.
  void finDeLaImpresion_data() {
    QTest::addColumn<int>("caso");
    QTest::addColumn<QString>("comienzo");
    QTest::addColumn<bool>("conPdf");
    QTest::newRow("pdf nombrado") << 0 << "El listado se ha guardado en " << true;
    QTest::newRow("nada impreso") << 1 << "" << false;
    QTest::newRow("mensaje del listado") << 2 << "La impresión ha finalizado." << true;
    QTest::newRow("listado que falla") << 3 << "Se ha producido un error inesperado" << false;
  }
  void finDeLaImpresion() {
    QFETCH(int, caso);
    QFETCH(QString, comienzo);
    QFETCH(bool, conPdf);
    const ui::ResultadoImpresion r = ui::imprimir(
        ventana.get(), base->dir.path(), {"Imprimiendo...", 2},
        [&](Impresora& imp) -> std::optional<Mensaje> {
          if (caso == 1) return std::nullopt;
          imp.imprimirLinea("Primera");
          imp.nuevaPagina();
          imp.imprimirLinea("Segunda");
          if (caso == 3) throw std::runtime_error("roto");
          if (caso == 2) {
            imp.finalizarDocumento();
            return Mensaje{TipoMensaje::Aviso, QString(), "La impresión ha finalizado."};
          }
          return std::nullopt;
        });
    QCOMPARE(r.dibujado, caso != 3);
    QVERIFY(!r.cancelado);
    QCOMPARE(!r.rutaPdf.isEmpty(), conPdf);
    if (conPdf) QVERIFY(QFileInfo(r.rutaPdf).size() > 0);
    QCOMPARE(textos().size(), comienzo.isEmpty() ? 0 : 1);
    if (!comienzo.isEmpty()) QVERIFY2(textos()[0].startsWith(comienzo), qPrintable(textos()[0]));
    if (caso == 0) QCOMPARE(textos()[0], QStringLiteral("El listado se ha guardado en %1.").arg(r.rutaPdf));
    if (caso == 2)
      QCOMPARE(textos()[0], QStringLiteral("La impresión ha finalizado.\n\nEl listado se ha guardado en %1.").arg(r.rutaPdf));
    const QDir temp(base->dir.filePath("temp"));
    QCOMPARE(temp.entryList(QDir::Files).size(), conPdf ? 1 : 0);
  }
};

VINDARO_PRUEBA_VENTANA(TestTrabajo)
#include "test_trabajo.moc"
