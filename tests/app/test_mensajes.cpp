// The messages of one piece of work shown together: one box, their texts
// in order, the most serious icon; the answerer of tests asked once.

#include "app/comun/Constantes.h"
#include "app/ui/Mensajes.h"
#include "fixtures/GuionMensajes.h"
#include "fixtures/PruebasVentanas.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>
#include <QtTest>

using namespace vindaro;

namespace {

// Builds a Mensaje in the field order tipo, titulo, texto, so the title argument comes last here
// but second in the braces; an empty title stands for none.
Mensaje m(TipoMensaje tipo, const QString& texto, const QString& titulo = QString()) { return {tipo, titulo, texto}; }

}  // namespace

// The test also inherits the script of answers, whose `mensajes` records what the answerer was
// asked once instalarGuion has run.
class TestMensajes : public QObject, public pruebas::GuionMensajes {
  Q_OBJECT

 private slots:
  // Removes the script after each test, so a later test like cajaDesplazable meets the real
  // dialog.
  void cleanup() { quitarGuion(); }

  // What the answerer is asked: nothing for no message, a single message
  // as it stands, several as one message.
  void listaAlRespondedor_data() {
    QTest::addColumn<std::vector<Mensaje>>("entrada");
    QTest::addColumn<std::vector<Mensaje>>("preguntados");
    const Mensaje a = m(TipoMensaje::Informacion, "uno", "AVISO");
    const Mensaje b = m(TipoMensaje::Critico, "dos\ncon dos líneas");
    const Mensaje c = m(TipoMensaje::Aviso, "tres", "AVISO");
    QTest::newRow("ninguno") << std::vector<Mensaje>{} << std::vector<Mensaje>{};
    // A single message keeps its type and text but is asked under kTituloMensajes, since b has no
    // title of its own.
    QTest::newRow("uno") << std::vector<Mensaje>{b}
                         << std::vector<Mensaje>{m(TipoMensaje::Critico, b.texto, kTituloMensajes)};
    // With one shared title, the texts are joined by blank lines in order and the title is kept;
    // the type is the most serious of the three, here Aviso over Informacion.
    QTest::newRow("mismo título") << std::vector<Mensaje>{a, c, a}
                                  << std::vector<Mensaje>{m(TipoMensaje::Aviso, "uno\n\ntres\n\nuno", "AVISO")};
    // Differing titles fall back to kTituloMensajes, and Critico from b decides the icon.
    QTest::newRow("títulos distintos")
        << std::vector<Mensaje>{a, b, c}
        << std::vector<Mensaje>{m(TipoMensaje::Critico, "uno\n\ndos\ncon dos líneas\n\ntres", kTituloMensajes)};
  }
  void listaAlRespondedor() {
    QFETCH(std::vector<Mensaje>, entrada);
    QFETCH(std::vector<Mensaje>, preguntados);
    instalarGuion();
    Mensajes::lista(entrada);
    const std::vector<Mensaje>& vistos = mensajes;
    // Sizes are compared first so the loop indexes both vectors only within range; for "ninguno"
    // nothing was asked.
    QCOMPARE(vistos.size(), preguntados.size());
    for (size_t i = 0; i < vistos.size(); ++i) {
      QCOMPARE(vistos[i].tipo, preguntados[i].tipo);
      QCOMPARE(vistos[i].titulo, preguntados[i].titulo);
      QCOMPARE(vistos[i].texto, preguntados[i].texto);
    }
  }

  // The real box: one dialog whose scrollable text holds every message in
  // order; "Aceptar" closes it.
  void cajaDesplazable() {
    std::vector<Mensaje> muchos;
    QStringList textos;
    // Three hundred lines are enough to make the text scroll; the number is padded to seven
    // digits, e.g. ESP0000001-2025.
    for (int i = 1; i <= 300; ++i) {
      textos << QStringLiteral("La paloma nº ESP%1-2025, no puede ser incluida en el concurso.").arg(i, 7, 10, QChar('0'));
      muchos.push_back(m(TipoMensaje::Informacion, textos.last(), "AVISO"));
    }
    int cajas = 0;
    QString titulo, texto;
    bool desplazable = false;
    QTimer reloj;
    // Mensajes::lista blocks in the modal dialog, so a timer firing every 10 ms inspects and
    // closes it from inside that loop; ticks with no modal widget do nothing.
    connect(&reloj, &QTimer::timeout, this, [&] {
      auto* caja = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!caja) return;
      ++cajas;
      titulo = caja->windowTitle();
      auto* cuadro = caja->findChild<QPlainTextEdit*>("textoMensajes");
      QVERIFY(cuadro);
      texto = cuadro->toPlainText();
      desplazable = cuadro->verticalScrollBar()->maximum() > 0;
      // Clicking Ok ends the modal loop so lista returns, and cajas shows how many boxes appeared.
      QTest::mouseClick(caja->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok), Qt::LeftButton);
    });
    reloj.start(10);
    Mensajes::lista(muchos);
    reloj.stop();
    QCOMPARE(cajas, 1);
    QCOMPARE(titulo, QStringLiteral("AVISO"));
    // Splitting on blank lines must give back each text in order.
    QCOMPARE(texto.split("\n\n"), textos);
    QVERIFY(desplazable);
  }
};

VINDARO_PRUEBA_VENTANA(TestMensajes)
#include "test_mensajes.moc"
