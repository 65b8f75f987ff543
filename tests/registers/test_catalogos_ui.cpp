// The championship, release point and colour cards and the coordinate map
// driven as a secretary would, on the small race day (championship 50,
// release point 101, colours 01..05, club 00101 with member 0001).

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/comun/Sesion.h"
#include "app/ui/Mensajes.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebasVentanas.h"
#include "registers/Mapa.h"
#include "registers/ui/Mapa.h"
#include "registers/ui/MantCamp.h"
#include "registers/ui/MantColo.h"
#include "registers/ui/MantPuSu.h"

#include "PruebaFicha.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace vindaro;
using namespace vindaro::pruebas;
using namespace vindaro::registros;

class TestCatalogosUi : public QObject, pruebas::PruebaFicha {
  Q_OBJECT

  template <typename V>
  std::unique_ptr<V> abrir(const QString& instalacion = kClubFederacion) {
    return PruebaFicha::abrir<V>(instalacion);
  }
  Fila registro(const QString& tabla, const QString& codigo) {
    return fila(base->db, QStringLiteral("SELECT * FROM %1 WHERE Codigo = ?").arg(tabla), {codigo});
  }
  static QStringList lineasGrid(QTableView* g) { return filasMostradas(g, ","); }
  void entrarLinea(MantCamp* v, const QString& tipo, const QStringList& valores) {
    auto* lista = hijo<QComboBox>(v, "Combo2");
    lista->setCurrentIndex(lista->findText(tipo));
    for (int i = 0; i < 4; ++i) {
      auto* caja = hijo(v, QStringLiteral("Text1_%1").arg(7 + i));
      if (i == 3)
        teclearIntro(caja, valores[i]);
      else
        teclear(caja, valores[i]);
    }
  }

 private slots:
  void init() { preparar(); }
  void cleanup() { terminar(); }

  // The federative tick shows only in the federation's installation; a
  // new championship typed there shows the default lines of its code once
  // stored.
  void campeonatoNuevoMuestraSusLineas() {
    auto v = abrir<MantCamp>();
    QVERIFY(hijo<QCheckBox>(v.get(), "SSCheck1")->isVisible());
    QVERIFY(!hijo<QCheckBox>(v.get(), "SSCheck2")->isVisible());
    auto* grid = hijo<QTableView>(v.get(), "Grid1");
    QVERIFY(lineasGrid(grid).isEmpty());  // championship 50 has no lines
    v->ejecutar(5);
    teclearIntro(hijo(v.get(), "Text1_0"), "2");
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "02");
    teclearIntro(hijo(v.get(), "Text1_1"), "INSULAR");
    v->ejecutar(8);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(lineasGrid(grid), QStringList({"VELOCIDAD,5,3,5,3", "MEDIO FONDO,5,3,5,3", "FONDO,3,3,3,3",
                                            "GRAN FONDO,3,3,3,3"}));
    auto v2 = abrir<MantCamp>(QStringLiteral("00101"));
    QVERIFY(!hijo<QCheckBox>(v2.get(), "SSCheck1")->isVisible());
  }

  // A line re-entered for a type changes it; the line is stored at once
  // and Cancel of the card leaves it; a bad limit keeps the line typed.
  void lineaDeLimites() {
    auto v = abrir<MantCamp>();
    auto* grid = hijo<QTableView>(v.get(), "Grid1");
    entrarLinea(v.get(), "FONDO", {"4", "3", "4", "2"});
    entrarLinea(v.get(), "FONDO", {"6", "3", "4", "2"});
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(lineasGrid(grid), QStringList{"FONDO,6,3,4,2"});
    QCOMPARE(hijo<QComboBox>(v.get(), "Combo2")->currentIndex(), -1);
    QVERIFY(hijo(v.get(), "Text1_7")->text().isEmpty());
    v->ejecutar(9);
    QCOMPARE(lineasGrid(grid), QStringList{"FONDO,6,3,4,2"});

    entrarLinea(v.get(), "VELOCIDAD", {"5", "", "5", "3"});
    QCOMPARE(textos(), QStringList{"Los Números de Palomas deben ser numéricos."});
    QCOMPARE(hijo(v.get(), "Text1_10")->text(), "3");
    QCOMPARE(hijo<QComboBox>(v.get(), "Combo2")->currentText(), "VELOCIDAD");
    QCOMPARE(lineasGrid(grid).size(), 1);
    // The boxes take two digits only.
    teclear(hijo(v.get(), "Text1_8"), "-1x");
    QCOMPARE(hijo(v.get(), "Text1_8")->text(), "1");
  }

  // A club installation may not store a line of a federative championship.
  void lineaFederativaEnUnClub() {
    ejecutar(base->db, "UPDATE Campeonato SET Federativo = 1 WHERE Codigo = '50'");
    auto v = abrir<MantCamp>(QStringLiteral("00101"));
    entrarLinea(v.get(), "FONDO", {"4", "3", "4", "2"});
    QCOMPARE(textos(), QStringList{
                           "Este Campeonato está clasificado como federativo, y solo la federación puede modificarlo."});
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM CampeonatoTConcurso WHERE CodigoCampeonato = '50'").toInt(), 0);
  }

  // A zone outside the list shows none and is kept when the championship
  // is stored without touching the list; a listed zone shows and stores.
  void zonaFueraDeLaLista() {
    ejecutar(base->db, "UPDATE Campeonato SET Zona = 'OESTE' WHERE Codigo = '50'");
    auto v = abrir<MantCamp>();
    auto* zona = hijo<QComboBox>(v.get(), "Combo1");
    QCOMPARE(zona->currentIndex(), -1);
    teclear(hijo(v.get(), "Text1_1"), "LOCAL SOCIAL 2");
    v->ejecutar(8);
    QCOMPARE(registro("Campeonato", "50").value("Zona").toString(), "OESTE");
    ejecutar(base->db, "UPDATE Campeonato SET Zona = 'NORTE' WHERE Codigo = '50'");
    v->ejecutar(0);
    QCOMPARE(zona->currentText(), "NORTE");
  }

  // A database without the zone, the national flag and the lines table.
  void baseAntigua() {
    ejecutar(base->db, "ALTER TABLE Campeonato DROP COLUMN Zona");
    ejecutar(base->db, "ALTER TABLE Campeonato DROP COLUMN Nacional");
    ejecutar(base->db, "DROP TABLE CampeonatoTConcurso");
    auto v = abrir<MantCamp>();
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "50");
    teclear(hijo(v.get(), "Text1_2"), "7");
    v->ejecutar(8);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(registro("Campeonato", "50").value("NPalomas").toInt(), 7);
    entrarLinea(v.get(), "FONDO", {"4", "3", "4", "2"});
    QCOMPARE(mensajes.size(), size_t(1));
    QVERIFY(mensajes[0].texto.contains("CampeonatoTConcurso"));
  }

  // A coordinate shows grouped once left and is stored as a number; one of
  // eight digits is refused; an emptied one keeps the stored value.
  void coordenadasDelPunto() {
    auto v = abrir<MantPuSu>(QStringLiteral("00101"));
    auto* x = hijo(v.get(), "Text1_2");
    auto* y = hijo(v.get(), "Text1_3");
    QCOMPARE(x->text(), "645.210");
    v->ejecutar(5);
    teclearIntro(hijo(v.get(), "Text1_0"), "600");
    teclearIntro(hijo(v.get(), "Text1_1"), "LA RESTINGA");
    teclearIntro(x, "352000a");
    QCOMPARE(x->text(), "352.000");
    teclear(y, "12345678");
    v->ejecutar(8);
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].texto,
             "La Coordenada Y del punto de suelta no es correcta: debe ser un número de hasta siete cifras.");
    QVERIFY(registro("PuntoSuelta", "600").isEmpty());
    teclearIntro(y, "3150000");
    v->ejecutar(8);
    QCOMPARE(mensajes.size(), size_t(1));
    const Fila f = registro("PuntoSuelta", "600");
    QCOMPARE(f.value("CoordenadaX").toInt(), 352000);
    QCOMPARE(f.value("CoordenadaY").toInt(), 3150000);

    // Emptied on a stored point: the stored coordinate stays.
    teclear(x, "");
    v->ejecutar(8);
    QCOMPARE(registro("PuntoSuelta", "600").value("CoordenadaX").toInt(), 352000);
  }

  // On a club installation a new colour is refused; the card keeps what
  // was typed in edit mode, and Cancel shows the colour shown before.
  void colorEnUnClub() {
    auto v = abrir<MantColo>(QStringLiteral("00101"));
    QCOMPARE(hijo(v.get(), "Text1_1")->text(), "AZUL");
    v->ejecutar(5);
    teclearIntro(hijo(v.get(), "Text1_0"), "9");
    teclearIntro(hijo(v.get(), "Text1_1"), "BAYO");
    v->ejecutar(8);
    QCOMPARE(textos(), QStringList{"Solo la Federación puede realizar cambios en los Colores."});
    QVERIFY(registro("Color", "09").isEmpty());
    QCOMPARE(hijo(v.get(), "Text1_1")->text(), "BAYO");
    QVERIFY(v->boton(8)->isVisible());
    v->ejecutar(9);
    QCOMPARE(hijo(v.get(), "Text1_1")->text(), "AZUL");
    QVERIFY(v->boton(5)->isVisible());
  }

  // The map: lookups fill the displays; a route is drawn from the loft
  // found in the window, marks stay through a repaint and add up; a point
  // entered before any member was found draws nothing.
  void mapa() {
    auto v = abrir<Mapa>();
    const QImage limpio = v->lienzo()->imagen();
    auto* punto = hijo(v.get(), "Text1_2");
    teclearIntro(punto, "101");
    QCOMPARE(hijo<QLabel>(v.get(), "Label2_3")->text(), "ORZOLA");
    QCOMPARE(v->lienzo()->imagen(), limpio);

    teclearIntro(hijo(v.get(), "Text1_0"), "00101");
    QCOMPARE(hijo<QLabel>(v.get(), "Label2_0")->text(), "C.C. ALTAMAR");
    QVERIFY(hijo(v.get(), "Text1_1")->hasFocus());
    teclearIntro(hijo(v.get(), "Text1_1"), "0001");
    QCOMPARE(hijo<QLabel>(v.get(), "Label2_1")->text(), "JUAN PEREZ GARCIA");
    QCOMPARE(hijo<QLabel>(v.get(), "Label2_2")->text(), "X = 362415     /     Y = 3152380");
    teclearIntro(punto, "101");
    QCOMPARE(hijo<QLabel>(v.get(), "Label2_4")->text(), "X = 645210     /     Y = 3234870");
    const QPointF medio = (pixelEnMapa(362415, 3152380) + pixelEnMapa(645210, 3234870)) / 2;
    auto rojo = [&](QPointF p) {
      const QImage i = v->lienzo()->grab().toImage();
      for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy) {
          const QColor c = i.pixelColor(int(p.x()) + dx, int(p.y()) + dy);
          if (c.red() > 200 && c.green() < 80 && c.blue() < 80) return true;
        }
      return false;
    };
    QVERIFY(rojo(medio));

    // Another member's route joins the first.
    teclearIntro(hijo(v.get(), "Text1_0"), "00202");
    teclearIntro(hijo(v.get(), "Text1_1"), "0001");
    teclearIntro(punto, "101");
    QVERIFY(rojo(medio));
    QVERIFY(rojo((pixelEnMapa(458760, 3101845) + pixelEnMapa(645210, 3234870)) / 2));

    // A member not found: a warning, empty displays, and no route after it.
    const QImage antes = v->lienzo()->imagen();
    mensajes.clear();
    teclearIntro(hijo(v.get(), "Text1_1"), "0009");
    QCOMPARE(mensajes.size(), size_t(1));
    QVERIFY(hijo<QLabel>(v.get(), "Label2_1")->text().isEmpty());
    QVERIFY(punto->hasFocus());
    teclearIntro(punto, "101");
    QCOMPARE(v->lienzo()->imagen(), antes);
    // A release point not found empties its displays.
    teclearIntro(punto, "999");
    QCOMPARE(mensajes.size(), size_t(2));
    QVERIFY(hijo<QLabel>(v.get(), "Label2_3")->text().isEmpty());
    QVERIFY(hijo<QLabel>(v.get(), "Label2_4")->text().isEmpty());
    // Esc goes back a box; in the first box it does not close the window.
    QTest::keyClick(punto, Qt::Key_Escape);
    QVERIFY(hijo(v.get(), "Text1_1")->hasFocus());
    auto* club = hijo(v.get(), "Text1_0");
    club->setFocus();
    QTest::keyClick(club, Qt::Key_Escape);
    QVERIFY(v->isVisible());

    // A new window shows the bare map.
    auto otra = abrir<Mapa>();
    QCOMPARE(otra->lienzo()->imagen(), limpio);
  }
};

VINDARO_PRUEBA_VENTANA(TestCatalogosUi)
#include "test_catalogos_ui.moc"
