// The real message boxes, with Qt's Spanish translation loaded as the
// program loads it: the standard buttons speak Spanish and a question
// answers what was clicked.

#include "app/ui/Mensajes.h"
#include "app/ui/Traducciones.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QtTest>

using namespace vindaro;

class TestMensajes : public QObject {
  Q_OBJECT

  // Waits for the box the module shows, reads its buttons' texts (sorted,
  // mnemonic marks removed) and clicks the one with text `pulsar`; an
  // input box gets "Tres" typed first.
  QStringList textos;
  QString pulsar;
  QTimer reloj;

 private slots:
  void initTestCase() {
    QVERIFY2(ui::cargarTraduccionesQt(), "Qt's Spanish translation (qt6-translations-l10n) is installed");
    Mensajes::fijarRespondedor({});  // the real boxes, not the test answerer
    connect(&reloj, &QTimer::timeout, this, [this] {
      auto* caja = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!caja || !caja->isVisible()) return;
      reloj.stop();
      if (auto* entrada = qobject_cast<QInputDialog*>(caja)) entrada->setTextValue(QStringLiteral("Tres"));
      textos.clear();
      QAbstractButton* elegido = nullptr;
      for (QAbstractButton* b : caja->findChildren<QAbstractButton*>()) {
        if (!b->isVisible()) continue;
        const QString t = b->text().remove(QLatin1Char('&'));
        textos << t;
        if (t == pulsar) elegido = b;
      }
      textos.sort();
      if (elegido) elegido->click();
      else caja->close();  // a missing button fails the comparison, not the run
    });
  }
  void init() {
    textos.clear();
    reloj.start(10);
  }
  void cleanup() { reloj.stop(); }

  void preguntaSiNo_data() {
    QTest::addColumn<QString>("boton");
    QTest::addColumn<bool>("respuesta");
    QTest::newRow("Sí") << "Sí" << true;
    QTest::newRow("No") << "No" << false;
  }
  void preguntaSiNo() {
    QFETCH(QString, boton);
    QFETCH(bool, respuesta);
    pulsar = boton;
    QCOMPARE(Mensajes::pregunta(QStringLiteral("¿Desea continuar?")), respuesta);
    QCOMPARE(textos, (QStringList{"No", "Sí"}));
  }

  void informacionAceptar() {
    pulsar = QStringLiteral("Aceptar");
    Mensajes::informacion(QStringLiteral("Proceso terminado."));
    QCOMPARE(textos, QStringList{"Aceptar"});
  }

  void cajaDeTexto() {
    pulsar = QStringLiteral("Aceptar");
    QCOMPARE(Mensajes::pedirTexto(QStringLiteral("Número de copias")), std::optional<QString>("Tres"));
    QCOMPARE(textos, (QStringList{"Aceptar", "Cancelar"}));
    reloj.start(10);
    pulsar = QStringLiteral("Cancelar");
    QCOMPARE(Mensajes::pedirTexto(QStringLiteral("Número de copias")), std::nullopt);
  }
};

QTEST_MAIN(TestMensajes)
#include "test_botones_estandar.moc"
