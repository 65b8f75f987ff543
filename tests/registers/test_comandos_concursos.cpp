// The race maintenance commands of the menu, answered as a user would.
#include "app/datos/Datos.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "registers/MantenimientoConcursos.h"
#include "registers/ui/ComandosConcursos.h"

#include <QWidget>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;

class TestComandosConcursos : public QObject, public PruebaVentana {
  Q_OBJECT

  int puntuadas() { return valor(base->db, "SELECT COUNT(*) FROM PaloSeri WHERE Clas <> 0 OR Puntos <> 0").toInt(); }

 private slots:
  void init() {
    preparar(fixtures::cargarDiaPequeno);
    ejecutar(base->db, "UPDATE PaloSeri SET Clas = 1, Puntos = 10");
  }
  void cleanup() { terminar(); }

  // Clearing the points asks first, with "No" as the default button: No
  // keeps every point, Yes clears them.
  void limpiarPuntosConNoPorDefecto() {
    QWidget padre;
    const int antes = puntuadas();
    QVERIFY(antes > 0);
    respuesta = false;
    registros::limpiarPuntosConcursos(sesion, &padre);
    QCOMPARE(textos(), QStringList{kPreguntaLimpiarPuntos});
    QVERIFY(mensajes[0].noPorDefecto);
    QCOMPARE(puntuadas(), antes);
    respuesta = true;
    registros::limpiarPuntosConcursos(sesion, &padre);
    QCOMPARE(puntuadas(), 0);
  }

  // A cancelled prompt ends the command without a word and changes
  // nothing; only a wrong value gets a message.
  void avisosDelTraspaso_data() {
    QTest::addColumn<QStringList>("tecleado");  // the prompt after the last is cancelled
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("fecha cancelada") << QStringList{} << QStringList{kPreguntaTraspaso};
    QTest::newRow("club cancelado") << QStringList{"16/05/2026", "51"} << QStringList{kPreguntaTraspaso};
    QTest::newRow("fecha mal") << QStringList{"31/02/2026"}
                               << QStringList{kPreguntaTraspaso, "La fecha introducida no es correcta."};
  }
  void avisosDelTraspaso() {
    QFETCH(QStringList, tecleado);
    QFETCH(QStringList, esperados);
    for (const QString& t : tecleado) respuestasTexto.push_back(t);
    const QString antes = valor(base->db, "SELECT group_concat(Fecha || NConcurso || Paloma) FROM PaloSeri").toString();
    QWidget padre;
    registros::traspasarConcursoClub(sesion, &padre);
    QCOMPARE(textos(), esperados);
    QCOMPARE(preguntasTexto.size(), tecleado.size() + (esperados.size() == 1 ? 1 : 0));
    QCOMPARE(valor(base->db, "SELECT group_concat(Fecha || NConcurso || Paloma) FROM PaloSeri").toString(), antes);
  }

  // The zone change's date prompt cancelled: nothing said, nothing done.
  void zonasCanceladas() {
    const int antes = valor(base->db, "SELECT COUNT(*) FROM PaloSeri").toInt();
    QWidget padre;
    registros::cambiarPalomasPorZonas(sesion, &padre);
    QCOMPARE(preguntasTexto, QStringList{kPreguntaFechaZonas});
    QCOMPARE(textos(), QStringList{});
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM PaloSeri").toInt(), antes);
  }
};

VINDARO_PRUEBA_VENTANA(TestComandosConcursos)
#include "test_comandos_concursos.moc"
