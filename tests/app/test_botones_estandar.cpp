// The real message boxes, with Qt's Spanish translation loaded as the
// program loads it: the standard buttons speak Spanish and a question
// answers what was clicked.

#include "app/ui/Mensajes.h"
#include "app/ui/Traducciones.h"
#include "fixtures/PruebasVentanas.h"

#include <QAbstractButton>
#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>

using namespace vindaro;

class TestBotonesEstandar : public QObject {
  Q_OBJECT

  // Waits for the box the module shows, reads its buttons' texts (sorted,
  // mnemonic marks removed) and clicks the one with text `pulsar`; an
  // input box gets `tecleado` typed first (none: left as it came), and
  // what it held when it came is kept.
  QStringList textos;
  QString porDefecto;  // the default button's text, mnemonic marks removed
  QMessageBox::Icon icono = QMessageBox::NoIcon;
  QString pulsar;
  QString tecleado;
  QString inicial;
  QTimer reloj;

 private slots:
  void initTestCase() {
    QVERIFY2(ui::cargarTraduccionesQt(), "Qt's Spanish translation (qt6-translations-l10n) is installed");
    Mensajes::fijarRespondedor({});  // the real boxes, not the test answerer
    connect(&reloj, &QTimer::timeout, this, [this] {
      auto* caja = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!caja || !caja->isVisible()) return;
      reloj.stop();
      if (auto* entrada = qobject_cast<QInputDialog*>(caja)) {
        inicial = entrada->textValue();
        if (!tecleado.isNull()) entrada->setTextValue(tecleado);
      }
      textos.clear();
      porDefecto.clear();
      if (auto* caja_ = qobject_cast<QMessageBox*>(caja)) {
        icono = caja_->icon();
        if (caja_->defaultButton()) porDefecto = caja_->defaultButton()->text().remove(QLatin1Char('&'));
      }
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
    tecleado = QStringLiteral("Tres");
    inicial.clear();
    textos.clear();
    reloj.start(10);
  }
  void cleanup() { reloj.stop(); }

  // The questions: their buttons, icon and default button, and the answer
  // of each button. A question before something destructive defaults to
  // its "No" (or "Cancelar"), so an Enter typed ahead destroys nothing.
  void preguntas_data() {
    QTest::addColumn<int>("forma");  // 0 Yes/No, 1 Yes/No destructive, 2 OK/Cancel, 3 OK/Cancel destructive
    QTest::addColumn<QString>("boton");
    QTest::addColumn<bool>("respuesta");
    QTest::addColumn<QStringList>("botones");
    QTest::addColumn<QString>("defecto");
    QTest::addColumn<int>("icono");
    const QStringList siNo{"No", "Sí"}, aceptar{"Aceptar", "Cancelar"};
    const int pregunta = QMessageBox::Question, aviso = QMessageBox::Warning;
    QTest::newRow("Sí") << 0 << "Sí" << true << siNo << "Sí" << pregunta;
    QTest::newRow("No") << 0 << "No" << false << siNo << "Sí" << pregunta;
    QTest::newRow("destructiva Sí") << 1 << "Sí" << true << siNo << "No" << pregunta;
    QTest::newRow("destructiva No") << 1 << "No" << false << siNo << "No" << pregunta;
    QTest::newRow("Aceptar") << 2 << "Aceptar" << true << aceptar << "Aceptar" << aviso;
    QTest::newRow("Cancelar") << 2 << "Cancelar" << false << aceptar << "Aceptar" << aviso;
    QTest::newRow("destructiva Aceptar") << 3 << "Aceptar" << true << aceptar << "Cancelar" << aviso;
    QTest::newRow("destructiva Cancelar") << 3 << "Cancelar" << false << aceptar << "Cancelar" << aviso;
  }
  void preguntas() {
    QFETCH(int, forma);
    QFETCH(QString, boton);
    QFETCH(bool, respuesta);
    QFETCH(QStringList, botones);
    QFETCH(QString, defecto);
    QFETCH(int, icono);
    pulsar = boton;
    const QString texto = QStringLiteral("¿Desea continuar?");
    const bool r = forma == 0   ? Mensajes::pregunta(texto)
                   : forma == 1 ? Mensajes::preguntaDestructiva(texto)
                                : Mensajes::preguntaAceptar(texto, QString(), nullptr, forma == 3);
    QCOMPARE(r, respuesta);
    QCOMPARE(textos, botones);
    QCOMPARE(porDefecto, defecto);
    QCOMPARE(int(this->icono), icono);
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
    QCOMPARE(inicial, QString());
  }

  // An input box may start with a proposed text: accepted as it came, it
  // gives that text.
  void cajaDeTextoConPropuesta() {
    pulsar = QStringLiteral("Aceptar");
    tecleado = QString();
    QCOMPARE(Mensajes::pedirTexto(QStringLiteral("Fecha"), QString(), nullptr, false, QStringLiteral("04/05/2014")),
             std::optional<QString>("04/05/2014"));
    QCOMPARE(inicial, QStringLiteral("04/05/2014"));
  }
};

VINDARO_PRUEBA_VENTANA(TestBotonesEstandar)
#include "test_botones_estandar.moc"
