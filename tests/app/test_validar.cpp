// The lookups and guards as windows call them: which box each shows.

#include "app/datos/Datos.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Validar.h"
#include "fixtures/Fixtures.h"
#include "fixtures/GuionMensajes.h"
#include "fixtures/PruebasVentanas.h"

#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QVBoxLayout>
#include <QtTest>

using namespace vindaro;

class TestValidar : public QObject, public pruebas::GuionMensajes {
  Q_OBJECT

 private slots:
  void init() { instalarGuion(); }
  void cleanup() { quitarGuion(); }

  void clasesDeMensaje() {
    fixtures::BaseTemporal b;
    fixtures::cargarDiaPequeno(b.db);
    const QString club = QStringLiteral("00101");

    QVERIFY(!ui::ValidarClub(b.db, "99999"));
    QCOMPARE(ui::ValidarClub(b.db, fixtures::kClubNorte)->gCodigoClub, fixtures::kClubNorte);
    QVERIFY(ui::ComprobarBorrado(b.db, TipoFicha::Club, fixtures::kClubNorte));
    QVERIFY(!ui::ComprobarBorrado(b.db, TipoFicha::Club, "99999"));
    QVERIFY(!ui::ComprobarPermisoFederacion(TipoFicha::PuntoSuelta, "499", club));
    QVERIFY(ui::ComprobarPermisoFederacion(TipoFicha::PuntoSuelta, "500", club));
    QCOMPARE(mensajes.size(), size_t(3));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);        // lookups warn
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Informacion);  // guards inform
    QCOMPARE(mensajes[2].tipo, TipoMensaje::Informacion);
    for (const auto& m : mensajes) QCOMPARE(m.titulo, QStringLiteral("VINDARO"));

    QComboBox lista;
    ui::CargarTiposAnilla(b.db, &lista);
    QCOMPARE(lista.count(), 2);
    QCOMPARE(lista.currentText(), QStringLiteral("ESP"));
    ejecutar(b.db, "DELETE FROM TipoAnilla");
    QComboBox vacia;
    ui::CargarTiposAnilla(b.db, &vacia);
    QCOMPARE(vacia.count(), 0);
    QCOMPARE(vacia.currentIndex(), -1);
  }

  // A window whose column layout fixes its size is as wide as its title
  // needs (in bold, beside the bar's icon and buttons) once shown, and stays
  // so when it is laid out again (a hint's text changed); so is a window
  // without a layout.
  void anchoParaElTitulo() {
    const QString titulo = QStringLiteral("Importar Socios, Palomas y Concurso");
    QDialog fija;
    fija.setWindowTitle(titulo);
    auto* capa = new QVBoxLayout(&fija);
    auto* pista = new QLabel(QStringLiteral("Corta"), &fija);
    capa->addWidget(pista);
    capa->setSizeConstraint(QLayout::SetFixedSize);
    QWidget suelta;
    suelta.setWindowTitle(titulo);
    suelta.resize(50, 50);
    QFont negrita = fija.font();
    negrita.setBold(true);
    const int titular = QFontMetrics(negrita).horizontalAdvance(titulo) + 100;
    for (QWidget* v : {static_cast<QWidget*>(&fija), &suelta}) {
      v->show();
      ui::AnchoParaTitulo(v);
      QVERIFY(QTest::qWaitForWindowExposed(v));
      QTRY_VERIFY2(v->width() >= titular, qPrintable(QString::number(v->width())));
    }
    pista->setText(QStringLiteral("Otra"));
    fija.layout()->activate();
    QApplication::processEvents();
    QVERIFY2(fija.width() >= titular, qPrintable(QString::number(fija.width())));
  }
};

VINDARO_PRUEBA_VENTANA(TestValidar)
#include "test_validar.moc"
