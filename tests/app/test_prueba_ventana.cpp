// The window-test harness itself: the session a login builds, the
// messages answered from the queue and then by the fixed answer, a modal
// window answered and closed, and a grid read as shown.

#include "app/datos/Datos.h"
#include "app/reglas/Parametros.h"
#include "app/ui/Mensajes.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QDialog>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;

class TestPruebaVentana : public QObject, public PruebaVentana {
  Q_OBJECT

 private slots:
  void init() {
    preparar([](const QSqlDatabase& db) {
      fixtures::cargarDiaPequeno(db);
      ejecutar(db, "UPDATE Genera SET ClubPorDefecto = ?, PorcentajePuntos = 30, Dibujo = 1", {fixtures::kClubNorte});
    });
  }
  void cleanup() { terminar(); }

  // The session holds the database, the folder's files and Genera's
  // parameters, as the login leaves them.
  void sesionComoAlEntrar() {
    QCOMPARE(sesion.gBaseDatos.databaseName(), base->ruta());
    QCOMPARE(sesion.rutas.gRutaBDTerminal, base->dir.filePath("VindaroTerminal.mdb"));
    QCOMPARE(sesion.gModoUsuario, std::int16_t(1));
    QVERIFY(sesion.gDibujo);
    QCOMPARE(sesion.parametros.gClubPorDefecto, fixtures::kClubNorte);
    QCOMPARE(sesion.parametros.gNombreClubPorDefecto, QStringLiteral("C.C. ALTAMAR"));
    QCOMPARE(sesion.parametros.gPorcentajePuntos, 30);
  }

  // Questions take the queued answers in order, then the fixed one; every
  // message is kept in order; input boxes take their queue, then cancel.
  void respuestasEnOrden() {
    respuestas = {false, true};
    respuesta = false;
    QCOMPARE(Mensajes::pregunta("1"), false);
    Mensajes::aviso("2");
    QCOMPARE(Mensajes::pregunta("3"), true);
    QCOMPARE(Mensajes::pregunta("4"), false);
    QCOMPARE(textos(), (QStringList{"1", "2", "3", "4"}));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Aviso);
    respuestasTexto = {QStringLiteral("uno")};
    QCOMPARE(Mensajes::pedirTexto("¿Qué?"), std::optional<QString>(QStringLiteral("uno")));
    QCOMPARE(Mensajes::pedirTexto("¿Y ahora?"), std::optional<QString>());
    QCOMPARE(preguntasTexto, (QStringList{"¿Qué?", "¿Y ahora?"}));
  }

  // A modal window is answered once it shows and closed when the step
  // leaves it open; typing replaces what a box held.
  void ventanaModal() {
    QDialog d;
    auto* caja = new QLineEdit(QStringLiteral("antes"), &d);
    caja->setObjectName(QStringLiteral("Text1"));
    QString leido;
    alAbrirse<QDialog>(this, [&](QDialog& w) {
      teclear(hijo(&w, "Text1"), QStringLiteral("luego"));
      leido = hijo(&w, "Text1")->text();
    });
    QCOMPARE(d.exec(), int(QDialog::Rejected));
    QCOMPARE(leido, QStringLiteral("luego"));
  }

  // A grid reads as shown, all columns or the first ones.
  void filasDeUnaRejilla() {
    QStandardItemModel modelo(2, 3);
    for (int f = 0; f < 2; ++f)
      for (int c = 0; c < 3; ++c)
        if (f + c != 2) modelo.setItem(f, c, new QStandardItem(QString::number(f * 3 + c)));
    QTableView rejilla;
    rejilla.setModel(&modelo);
    QCOMPARE(filasMostradas(&rejilla), (QStringList{"0|1|", "3||5"}));
    QCOMPARE(filasMostradas(&rejilla, ",", 2), (QStringList{"0,1", "3,"}));
  }
};

VINDARO_PRUEBA_VENTANA(TestPruebaVentana)
#include "test_prueba_ventana.moc"
