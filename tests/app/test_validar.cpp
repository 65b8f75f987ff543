// The lookups and guards as windows call them: which box each shows.

#include "app/datos/Datos.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Validar.h"
#include "fixtures/Fixtures.h"
#include "fixtures/GuionMensajes.h"
#include "fixtures/PruebasVentanas.h"

#include <QComboBox>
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
};

VINDARO_PRUEBA_VENTANA(TestValidar)
#include "test_validar.moc"
