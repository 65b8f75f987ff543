// The job runner in its own thread on every connection the job asks for,
// the MariaDB server's included: each opened and closed in that thread, a
// server that refuses stopping the job before it starts.

#include "app/datos/Datos.h"
#include "app/ui/Trabajo.h"
#include "fixtures/Fixtures.h"
#include "fixtures/GuionMensajes.h"
#include "fixtures/PruebasVentanas.h"
#include "fixtures/ServidorPruebas.h"

#include <QApplication>
#include <QDialog>
#include <QSqlDatabase>
#include <QThread>
#include <QtTest>

using namespace vindaro;

class TestTrabajoWeb : public QObject, public pruebas::GuionMensajes {
  Q_OBJECT

  std::unique_ptr<fixtures::BaseTemporal> base;
  std::unique_ptr<QDialog> ventana;
  DatosServidor servidor;
  Conexion web;  // the window's own connection to the server

 private slots:
  void initTestCase() {
    const auto d = pruebas::servidorDePruebas();
    if (!d) QSKIP(pruebas::kSinServidor);
    servidor = *d;
  }
  void init() {
    base = std::make_unique<fixtures::BaseTemporal>();
    ventana = std::make_unique<QDialog>();
    ventana->show();
    web = Conexion(abrirMysql(servidor));
    ejecutar(web, "DROP TABLE IF EXISTS PruebaTrabajo");
    ejecutar(web, "CREATE TABLE PruebaTrabajo (x INTEGER, y VARCHAR(20)) ENGINE=InnoDB");
    ejecutar(base->db, "CREATE TABLE Origen (x INTEGER, y TEXT)");
    ejecutar(base->db, "INSERT INTO Origen VALUES (1, 'uno'), (2, 'dos')");
    instalarGuion();
  }
  void cleanup() {
    quitarGuion();
    if (web.db().isOpen()) ejecutar(web, "DROP TABLE IF EXISTS PruebaTrabajo");
    web = Conexion();
    ventana.reset();
    base.reset();
  }

  // The job copies the rows of the SQLite file into the server, in its own
  // thread, on connections of its own that it no longer holds once it
  // ends; what it wrote is there for the window's connection.
  void copiaEntreLasDosBases() {
    const QStringList antes = QSqlDatabase::connectionNames();
    QThread* hilo = nullptr;
    QStringList nombres, motores;
    QVERIFY(ui::ejecutarEnHilo(
        ventana.get(), {"Copiando..."}, {ui::ConexionTrabajo(base->ruta()), ui::ConexionTrabajo(servidor)},
        [&](const std::vector<QSqlDatabase>& propias, ui::Avance&) {
          hilo = QThread::currentThread();
          for (const auto& db : propias) {
            nombres << db.connectionName();
            motores << (motorDe(db) == MotorBD::Mysql ? "MariaDB" : "SQLite");
          }
          Transaccion t(propias[1]);
          for (const Fila& f : filas(propias[0], "SELECT x, y FROM Origen ORDER BY x"))
            escribir(propias[1], "INSERT INTO PruebaTrabajo VALUES (?, ?)", {f.value("x"), f.value("y")});
          t.confirmar();
        }));
    QVERIFY(hilo && hilo != QThread::currentThread());
    QCOMPARE(motores, QStringList({"SQLite", "MariaDB"}));
    QVERIFY(mensajes.empty());
    for (const QString& n : nombres) QVERIFY2(!QSqlDatabase::contains(n), qPrintable(n));
    QCOMPARE(QSqlDatabase::connectionNames(), antes);
    QStringList copiadas;
    for (const Fila& f : filas(web, "SELECT x, y FROM PruebaTrabajo ORDER BY x"))
      copiadas << f.value("x").toString() + "=" + f.value("y").toString();
    QCOMPARE(copiadas, QStringList({"1=uno", "2=dos"}));
    QVERIFY(!QApplication::overrideCursor());
  }

  // A server that refuses the login stops the job before the work runs,
  // with one critical message; the SQLite file opened before it is closed.
  void servidorQueNoAbre() {
    const QStringList antes = QSqlDatabase::connectionNames();
    DatosServidor malo = servidor;
    malo.clave = "clave-equivocada";
    bool corrio = false;
    QVERIFY(!ui::ejecutarEnHilo(ventana.get(), {"Copiando..."},
                                {ui::ConexionTrabajo(base->ruta()), ui::ConexionTrabajo(malo)},
                                [&](const std::vector<QSqlDatabase>&, ui::Avance&) { corrio = true; }));
    QVERIFY(!corrio);
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QVERIFY(!mensajes[0].texto.contains("clave-equivocada"));
    QCOMPARE(QSqlDatabase::connectionNames(), antes);
    QVERIFY(!QApplication::overrideCursor());
  }
};

VINDARO_PRUEBA_VENTANA(TestTrabajoWeb)
#include "test_trabajo_web.moc"
