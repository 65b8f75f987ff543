// The federation's web copy of a pigeon move, offered by the transfer
// window right after the move and driven by keys against the test server.

#include "PruebaVentanaWeb.h"
#include "fixtures/PruebasVentanas.h"
#include "pigeontools/ui/TrasPalo.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;

namespace {
const QString kContinuar = QStringLiteral(
    "P|VINDARO|Se va a pasar las palomas seleccionadas del Socio Origen al Socio Destino. ¿Desea continuar?");
const QString kPreguntaWeb =
    QStringLiteral("P|VINDARO|¿Desea actualizar en la WEB el propietario de las palomas traspasadas?");
const QString kRealizado = QStringLiteral(
    "P|VINDARO|Traspaso de palomas realizado.\n\nRecuerde que debe informar a la federación de los cambios "
    "efectuados.\n¿Desea imprimir dichos cambios?");
}  // namespace

class TestTraspasoWebUi : public QObject, PruebaVentanaWeb {
  Q_OBJECT

 private slots:
  void init() {
    if (!prepararWeb()) QSKIP(kSinServidor);
    // Member 0013's pigeons: one of 2012 and one of 2005, before the web's years.
    paloma("ESP0001234", 2012, "00101", "0013");
    paloma("ESP0000555", 2005, "00101", "0013");
  }
  void cleanup() { terminarWeb(); }

  // Both pigeons move; the federation is asked, and Yes puts the 2012
  // pigeon on the web under its new owner (owner only, state 0); No, a
  // destination club the web does not know, no server in the settings
  // (said below the command's own text), or a club's installation (never
  // asked) leave the web as it was; a pigeon the web refuses is named.
  void copiaWebDelTraspaso_data() {
    QTest::addColumn<QString>("instalacion");
    QTest::addColumn<QString>("clubDestino");
    QTest::addColumn<QString>("socioDestino");
    QTest::addColumn<bool>("si");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<QStringList>("web");  // web pigeons afterwards
    const QStringList nada;
    QTest::newRow("sí") << kClubFederacion << "101" << "12" << true
                        << QStringList{kContinuar, kPreguntaWeb, "I|VINDARO|Traspaso realizado con éxito.", kRealizado}
                        << QStringList{"ESP0001234|2012|41|17|0|0"};  // a cock: sex 0
    QTest::newRow("no") << kClubFederacion << "101" << "12" << false
                        << QStringList{kContinuar, kPreguntaWeb, kRealizado} << nada;
    QTest::newRow("club fuera de la web")
        << kClubFederacion << "202" << "1" << true
        << QStringList{kContinuar, kPreguntaWeb, "C|Vindaro|No existe el club 00202 en la WEB: no se ha subido ninguna paloma.",
                       kRealizado}
        << nada;
    // No server in the settings: said, not to try later.
    QTest::newRow("sin servidor en los parámetros")
        << kClubFederacion << "101" << "12" << true
        << QStringList{kContinuar, kPreguntaWeb,
                       "C|Vindaro|Error al conectar con la WEB.\n\nNo hay ningún servidor WEB en los parámetros del "
                       "sistema.",
                       kRealizado}
        << nada;
    // The web refuses the pigeon as it is (its colour longer than the web's
    // column): named with why in a warning, never told as no connection.
    QTest::newRow("paloma que la WEB no admite")
        << kClubFederacion << "101" << "12" << true
        << QStringList{kContinuar, kPreguntaWeb,
                       "A|Vindaro|No se han actualizado en la WEB todas las palomas traspasadas.\nPalomas "
                       "actualizadas en la WEB: 0 de 1.\nPalomas que la WEB no admite tal como están, sin actualizar "
                       "(corrija el dato en la ficha de cada una):\n- ESP0001234-2012: El valor de la columna Color "
                       "es más largo de lo que admite la base de datos (Data too long for column 'Color' at row 1).",
                       kRealizado}
        << nada;
    QTest::newRow("instalación de club") << "00101" << "101" << "12" << true << QStringList{kContinuar, kRealizado}
                                         << nada;
  }
  void copiaWebDelTraspaso() {
    QFETCH(QString, instalacion);
    QFETCH(QString, clubDestino);
    QFETCH(QString, socioDestino);
    QFETCH(bool, si);
    QFETCH(QStringList, esperados);
    QFETCH(QStringList, web);
    sesion.parametros.gClubPorDefecto = instalacion;
    web::AccesoWeb hacia = acceso();
    if (QByteArray(QTest::currentDataTag()) == "sin servidor en los parámetros")
      hacia.servidor = [] { return std::optional<DatosServidor>(); };
    if (QByteArray(QTest::currentDataTag()) == "paloma que la WEB no admite")
      escribir(base->db, "UPDATE Paloma SET Color = ? WHERE NAnilla = 'ESP0001234'", {QString(61, u'A')});
    auto v = abrirVentana<traspaso::TrasPalo>(sesion, nullptr, hacia);
    teclearIntro(v->caja(0), "101");
    teclearIntro(v->caja(1), "13");
    teclearIntro(v->caja(2), clubDestino);
    teclearIntro(v->caja(3), socioDestino);
    QCOMPARE(v->rejilla()->model()->rowCount(), 2);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_M, Qt::AltModifier);  // "&Marcar Todas"
    // A button's letter clicks it a moment later.
    QTRY_COMPARE(filasMostradas(v->rejilla()), QStringList({"ESP0000555-2005|X", "ESP0001234-2012|X"}));
    // Continue; the web copy as the row says (a club's installation is not
    // asked, and its next answer is the print's); do not print.
    respuestas = instalacion == kClubFederacion ? std::deque<bool>{true, si, false} : std::deque<bool>{true, false};
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);  // "Traspasa &Paloma"
    QTRY_COMPARE(vistos(), esperados);
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM Paloma WHERE Club = '00101' AND Socio = '0013'").toInt(), 0);
    QCOMPARE(volcar(admin, "SELECT NumeroAnilla, anio, idSocio, idDireccion, Estado, Sexo FROM vuv_contpalomas"), web);
  }
};

VINDARO_PRUEBA_VENTANA(TestTraspasoWebUi)
#include "test_traspaso_web_ui.moc"
