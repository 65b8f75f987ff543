// What every record card does alike, tried on each card: a refused Accept
// keeps what was typed, the card keeps its size and its buttons' places in
// both modes, the Alt letters of the commands reach their buttons from any
// box, and every caption and heading shows whole.

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/ui/VentanaFicha.h"
#include "fixtures/PruebasVentanas.h"
#include "registers/ui/MantCamp.h"
#include "registers/ui/MantClub.h"
#include "registers/ui/MantColo.h"
#include "registers/ui/MantConc.h"
#include "registers/ui/MantPalo.h"
#include "registers/ui/MantPuSu.h"
#include "registers/ui/MantSoci.h"
#include "PruebaFicha.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QtTest>
#include <functional>
#include <memory>
#include <vector>

using namespace vindaro;
using namespace vindaro::pruebas;
using namespace vindaro::registros;

namespace {

// A card of the table below, opened on an installation.
struct Tarjeta {
  const char* nombre;
  std::function<std::unique_ptr<ui::VentanaFicha>(PruebaFicha&, const QString&)> abrir;
};

template <class V>
Tarjeta tarjeta(const char* nombre) {
  return {nombre, [](PruebaFicha& p, const QString& instalacion) -> std::unique_ptr<ui::VentanaFicha> {
            return p.abrir<V>(instalacion);
          }};
}

std::vector<Tarjeta> tarjetas() {
  return {tarjeta<MantClub>("MantClub"), tarjeta<MantPuSu>("MantPuSu"), tarjeta<MantCamp>("MantCamp"),
          tarjeta<MantColo>("MantColo"), tarjeta<MantConc>("MantConc"), tarjeta<MantPalo>("MantPalo")};
}

bool editando(const ui::VentanaFicha* v) { return v->boton(8)->isVisible(); }

QRect enVentana(const QWidget* w) { return QRect(w->mapTo(w->window(), QPoint()), w->size()); }

// The boxes of the card the user can type in or tick, as it shows them now.
std::vector<QWidget*> cajasVisibles(const ui::VentanaFicha* v) {
  std::vector<QWidget*> cajas;
  for (QWidget* w : v->findChildren<QWidget*>()) {
    const bool caja = qobject_cast<QLineEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) ||
                      qobject_cast<QComboBox*>(w) || qobject_cast<QCheckBox*>(w);
    if (!caja || !w->isVisible() || !w->isEnabled() || w->focusPolicy() == Qt::NoFocus) continue;
    if (qobject_cast<QComboBox*>(w->parentWidget())) continue;  // an editable list's own line
    cajas.push_back(w);
  }
  return cajas;
}

int anchoTexto(const QFontMetrics& fm, QString texto) {
  texto.remove('&');
  int ancho = 0;
  for (const QString& linea : texto.split('\n')) ancho = std::max(ancho, fm.horizontalAdvance(linea));
  return ancho;
}

}  // namespace

class TestFichasUi : public QObject, public pruebas::PruebaFicha {
  Q_OBJECT

 private slots:
  void init() { preparar(); }
  void cleanup() { terminar(); }

  // On a club installation a new release point, championship or race under
  // a federation's code is refused with the codes a club may use; the card
  // stays in edit mode with what was typed, ready to be corrected.
  void rechazoFederativoConservaLoTecleado() {
    const struct {
      Tarjeta tarjeta;
      QStringList teclas;  // typed from the first key box with Enter between
      const char* caja;    // a box that holds what was typed
      const char* tecleado;
      const char* mensaje;
    } casos[] = {
        {tarjeta<MantPuSu>("MantPuSu"), {"1", "PUNTO NUEVO"}, "Text1_1", "PUNTO NUEVO",
         "Este Punto de Suelta está clasificado como federativo, y solo la federación puede modificarlo.\n"
         "Un club puede usar los códigos del 500 en adelante."},
        {tarjeta<MantCamp>("MantCamp"), {"1", "CAMPEONATO NUEVO"}, "Text1_1", "CAMPEONATO NUEVO",
         "Este Campeonato está clasificado como federativo, y solo la federación puede modificarlo.\n"
         "Un club puede usar los códigos del 50 en adelante."},
        {tarjeta<MantConc>("MantConc"), {"06062026", "1", "CARRERA NUEVA", "50", "", "101", "", "VELOCIDAD", "1"}, "Text1_1", "CARRERA NUEVA",
         "Este Concurso está clasificado como federativo, y solo la federación puede modificarlo.\n"
         "Un club puede usar los códigos del 50 en adelante."},
    };
    for (const auto& c : casos) {
      mensajes.clear();
      auto v = c.tarjeta.abrir(*this, QStringLiteral("00101"));
      v->ejecutar(5);
      for (const QString& t : c.teclas) intro(t);
      v->ejecutar(8);
      QVERIFY2(!textos().isEmpty(), c.tarjeta.nombre);
      QCOMPARE(textos().front(), QString::fromUtf8(c.mensaje));
      QVERIFY2(editando(v.get()), c.tarjeta.nombre);
      QCOMPARE(hijo(v.get(), c.caja)->text(), QString::fromUtf8(c.tecleado));
      QVERIFY2(!hijo(v.get(), "Text1_0")->isReadOnly() && hijo(v.get(), "Text1_0")->isEnabled(), c.tarjeta.nombre);
    }
  }

  // The card keeps its size between browse and edit mode: "&Aceptar" lies
  // where "&Nuevo" was and "&Cancelar" where "&Salir" was, so a double
  // click never lands on another command.
  void botonesEnSuSitio() {
    for (const Tarjeta& t : tarjetas()) {
      for (const QString& instalacion : {QStringLiteral("00101"), kClubFederacion}) {
        auto v = t.abrir(*this, instalacion);
        const QString que = QString::fromLatin1(t.nombre) + ' ' + instalacion;
        const QSize tamano = v->size();
        const QRect nuevo = enVentana(v->boton(5));
        const QRect salir = enVentana(v->boton(7));
        v->ejecutar(5);
        QApplication::processEvents();
        QVERIFY2(editando(v.get()), qPrintable(que));
        QVERIFY2(v->size() == tamano, qPrintable(que));
        QVERIFY2(enVentana(v->boton(8)) == nuevo, qPrintable(que));
        QVERIFY2(enVentana(v->boton(9)) == salir, qPrintable(que));
        v->ejecutar(9);
        QApplication::processEvents();
        QVERIFY2(v->size() == tamano, qPrintable(que));
        QVERIFY2(enVentana(v->boton(5)) == nuevo, qPrintable(que));
      }
    }
  }

  // Alt+N from any box starts a new record, Alt+C from any box cancels it,
  // and Alt+A from the release point's notes box stores it (a button's
  // letter clicks it a moment later, as a click shows).
  void letrasAltDesdeCualquierCaja() {
    for (const Tarjeta& t : tarjetas()) {
      for (const QString& instalacion : {QStringLiteral("00101"), kClubFederacion}) {
        auto v = t.abrir(*this, instalacion);
        for (QWidget* caja : cajasVisibles(v.get())) {
          const QString que = QString::fromLatin1(t.nombre) + ' ' + instalacion + ' ' + caja->objectName();
          caja->setFocus(Qt::MouseFocusReason);
          QTest::keyClick(caja, Qt::Key_N, Qt::AltModifier);
          QTRY_VERIFY2(editando(v.get()), qPrintable("Alt+N " + que));
          if (caja->isVisible() && caja->isEnabled()) caja->setFocus(Qt::MouseFocusReason);
          QApplication::processEvents();  // a box left may send the focus on
          QWidget* donde = QApplication::focusWidget();
          QTest::keyClick(donde ? donde : caja, Qt::Key_C, Qt::AltModifier);
          QTRY_VERIFY2(!editando(v.get()), qPrintable("Alt+C " + que));
        }
      }
    }
    mensajes.clear();
    auto v = abrir<MantPuSu>(kClubFederacion);
    v->ejecutar(5);
    intro("600");
    intro("PUNTO POR TECLADO");
    auto* notas = hijo<QPlainTextEdit>(v.get(), "Text1_5");
    notas->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(notas, "JUNTO AL FARO");
    QTest::keyClick(notas, Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(!editando(v.get()));
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(valor(base->db, "SELECT Direccion FROM PuntoSuelta WHERE Codigo = '600'").toString(), "JUNTO AL FARO");

    // The federation's club card has further buttons under "&Actualizar
    // ...": Alt+A is still "&Aceptar"'s.
    auto club = abrir<MantClub>(kClubFederacion);
    club->ejecutar(5);
    intro("400");
    intro("C.C. NUEVO");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(!editando(club.get()));
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(valor(base->db, "SELECT Nombre FROM Club WHERE Codigo = '00400'").toString(), "C.C. NUEVO");
  }

  // Every caption, title, tab and grid heading of a card shows whole.
  void textosCabenEnteros() {
    for (const Tarjeta& t : tarjetas()) {
      auto v = t.abrir(*this, kClubFederacion);
      auto* pestanas = v->findChild<QTabWidget*>();
      const int paginas = pestanas ? pestanas->count() : 1;
      for (int p = 0; p < paginas; ++p) {
        if (pestanas) {
          pestanas->setCurrentIndex(p);
          mensajes.clear();
        }
        QApplication::processEvents();
        for (QWidget* w : v->findChildren<QWidget*>()) {
          if (!w->isVisible()) continue;
          const QString que = QString::fromLatin1(t.nombre) + ' ' + w->objectName();
          if (auto* l = qobject_cast<QLabel*>(w); l && !l->wordWrap() && !l->text().isEmpty() && l->pixmap().isNull())
            QVERIFY2(l->contentsRect().width() >= anchoTexto(l->fontMetrics(), l->text()),
                     qPrintable(que + " «" + l->text() + "»"));
          if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty())
            QVERIFY2(b->width() >= anchoTexto(b->fontMetrics(), b->text()) + 8,
                     qPrintable(que + " «" + b->text() + "»"));
          if (auto* g = qobject_cast<QGroupBox*>(w); g && !g->title().isEmpty())
            QVERIFY2(g->width() >= anchoTexto(g->fontMetrics(), g->title()) + 8, qPrintable(que + " «" + g->title() + "»"));
          if (auto* tv = qobject_cast<QTableView*>(w)) {
            const QHeaderView* h = tv->horizontalHeader();
            for (int c = 0; c < h->count(); ++c) {
              if (h->isSectionHidden(c)) continue;
              const QString titulo = tv->model()->headerData(c, Qt::Horizontal).toString();
              QVERIFY2(h->sectionSize(c) >= anchoTexto(h->fontMetrics(), titulo) + 6,
                       qPrintable(que + " «" + titulo + "»"));
            }
          }
          if (auto* tb = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tb->count(); ++i)
              QVERIFY2(tb->tabRect(i).width() >= anchoTexto(tb->fontMetrics(), tb->tabText(i)),
                       qPrintable(que + " «" + tb->tabText(i) + "»"));
        }
      }
    }
  }

  // The championship card's Enter passes the zone list by: box 5 goes to
  // "Federativo" in the federation's installation, else to the notes; Esc
  // comes back the same way.
  void campeonatoIntroSinLaZona() {
    for (const QString& instalacion : {kClubFederacion, QStringLiteral("00101")}) {
      auto v = abrir<MantCamp>(instalacion);
      v->ejecutar(5);
      auto* zona = hijo<QComboBox>(v.get(), "Combo1");
      const int antes = zona->currentIndex();
      auto* caja5 = hijo(v.get(), "Text1_5");
      caja5->setFocus();
      QTest::keyClick(caja5, Qt::Key_Return);
      QWidget* siguiente = instalacion == kClubFederacion ? static_cast<QWidget*>(hijo<QCheckBox>(v.get(), "SSCheck1"))
                                                          : hijo<QPlainTextEdit>(v.get(), "Text1_6");
      QCOMPARE(QApplication::focusWidget(), siguiente);
      if (instalacion == kClubFederacion) {
        QTest::keyClick(siguiente, Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), hijo<QPlainTextEdit>(v.get(), "Text1_6"));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(QApplication::focusWidget(), siguiente);
      }
      QTest::keyClick(siguiente, Qt::Key_Escape);
      QCOMPARE(QApplication::focusWidget(), caja5);
      QCOMPARE(zona->currentIndex(), antes);
    }
  }

  // A code typed on the card of an empty table starts a new record with it:
  // Cancel empties the card again and stores nothing; typed again, Tab and
  // a name keep both, and Alt+A stores the record under the padded code.
  void codigoEnFichaVaciaEmpiezaUnNuevo() {
    const struct {
      Tarjeta tarjeta;
      const char* tabla;
      const char* codigo;
      const char* nombre;
      const char* guardado;  // the name as stored under the padded code
    } casos[] = {
        {tarjeta<MantClub>("MantClub"), "Club", "123", "C.C. TECLADO", "SELECT Nombre FROM Club WHERE Codigo = '00123'"},
        {tarjeta<MantColo>("MantColo"), "Color", "7", "ROJIZO", "SELECT Color FROM Color WHERE Codigo = '07'"},
        {tarjeta<MantPuSu>("MantPuSu"), "PuntoSuelta", "600", "EL FARO",
         "SELECT Nombre FROM PuntoSuelta WHERE Codigo = '600'"},
    };
    for (const auto& c : casos) {
      mensajes.clear();
      ejecutar(base->db, QStringLiteral("DELETE FROM %1").arg(c.tabla));
      auto v = c.tarjeta.abrir(*this, kClubFederacion);
      auto* codigo = qobject_cast<QLineEdit*>(QApplication::focusWidget());
      QVERIFY2(codigo && codigo->objectName() == "Text1_0", c.tarjeta.nombre);
      QTest::keyClicks(codigo, c.codigo);
      QCOMPARE(codigo->text(), QString(c.codigo));
      QVERIFY2(editando(v.get()), c.tarjeta.nombre);
      QTest::keyClick(codigo, Qt::Key_C, Qt::AltModifier);
      QTRY_VERIFY2(!editando(v.get()), c.tarjeta.nombre);
      QVERIFY(codigo->text().isEmpty());
      QCOMPARE(valor(base->db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(c.tabla)).toInt(), 0);

      codigo->setFocus(Qt::TabFocusReason);
      QTest::keyClicks(codigo, c.codigo);
      QTest::keyClick(codigo, Qt::Key_Tab);
      QVERIFY2(QApplication::focusWidget() != codigo, c.tarjeta.nombre);
      QTest::keyClicks(QApplication::focusWidget(), c.nombre);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
      QTRY_VERIFY2(!editando(v.get()), c.tarjeta.nombre);
      QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
      QCOMPARE(valor(base->db, c.guardado).toString(), QString(c.nombre));
    }
  }

  // A box takes no more characters than its column holds (the sizes below
  // are the registers' own, written out here), and while it has the focus
  // the hint line says so.
  void cajaTomaLoQueCabeEnSuColumna() {
    const struct {
      Tarjeta tarjeta;
      const char* caja;
      const char* columna;
      int longitud;
    } casos[] = {
        {tarjeta<MantClub>("MantClub"), "Text1_1", "Club.Nombre", 50},
        {tarjeta<MantClub>("MantClub"), "Text1_2", "Club.Presidente", 50},
        {tarjeta<MantClub>("MantClub"), "Text1_3", "Club.CIF", 10},
        {tarjeta<MantSoci>("MantSoci"), "Text1_2", "Socio.Nombre", 15},
        {tarjeta<MantSoci>("MantSoci"), "Text1_3", "Socio.Apellidos", 30},
        {tarjeta<MantSoci>("MantSoci"), "MaskEdBox1_1", "Socio.DNI", 10},
        {tarjeta<MantColo>("MantColo"), "Text1_1", "Color.Color", 20},
        {tarjeta<MantPuSu>("MantPuSu"), "Text1_1", "PuntoSuelta.Nombre", 50},
    };
    for (const auto& c : casos) {
      auto v = c.tarjeta.abrir(*this, kClubFederacion);
      auto* caja = hijo(v.get(), c.caja);
      QCOMPARE(caja->maxLength(), c.longitud);
      caja->setFocus(Qt::TabFocusReason);
      QTRY_VERIFY2(caja->hasFocus(), c.columna);
      const QString tamano = QStringLiteral("(máximo %1 caracteres)").arg(c.longitud);
      QVERIFY2(v->pista()->text().endsWith(tamano), qPrintable(QString(c.columna) + ": " + v->pista()->text()));
    }
  }

  // Typing stops at the box's size and says so: the 15th letter of a
  // member's name goes in quietly, the 16th is dropped with the size named
  // in the hint line; what the box shows is what is stored.
  void cajaLlenaLoDiceAlTeclear() {
    auto v = abrir<MantSoci>(kClubFederacion);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(editando(v.get()));
    auto* club = hijo(v.get(), "Text1_0");
    QTest::keyClick(club, Qt::Key_A, Qt::ControlModifier);  // the club shown before is replaced
    intro("202");
    intro("3");
    auto* nombre = hijo(v.get(), "Text1_2");
    QVERIFY(nombre->hasFocus());
    QTest::keyClicks(nombre, "FRANCISCO JAVIE");
    QApplication::processEvents();
    QCOMPARE(nombre->text(), "FRANCISCO JAVIE");
    QVERIFY2(!v->pista()->text().startsWith("No caben"), qPrintable(v->pista()->text()));
    QTest::keyClicks(nombre, "R");
    QTRY_COMPARE(v->pista()->text(), "No caben más caracteres: este dato admite como máximo 15.");
    QCOMPARE(nombre->text(), "FRANCISCO JAVIE");
    // On along the personal data to the licence, then stored by keys.
    intro();              // Apellidos
    intro();              // date of joining
    intro();              // DNI
    intro("12345678Z");   // on to the licence
    QTest::keyClicks(QApplication::focusWidget(), "30001");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(!editando(v.get()));
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(valor(base->db, "SELECT Nombre FROM Socio WHERE Club = '00202' AND Codigo = '0003'").toString(),
             "FRANCISCO JAVIE");

    // A several-line box alike: a colour's notes take 250 characters.
    auto color = abrir<MantColo>(kClubFederacion);
    auto* notas = hijo<QPlainTextEdit>(color.get(), "Text1_2");
    notas->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(notas->hasFocus());
    QCOMPARE(color->pista()->text(), "Observaciones sobre  el color (máximo 250 caracteres)");
    notas->selectAll();
    QTest::keyClick(notas, Qt::Key_Backspace);
    QTest::keyClicks(notas, QString(250, QLatin1Char('N')));
    QApplication::processEvents();
    QCOMPARE(notas->toPlainText().size(), 250);
    QVERIFY2(!color->pista()->text().startsWith("No caben"), qPrintable(color->pista()->text()));
    QTest::keyClicks(notas, "X");
    QTRY_COMPARE(color->pista()->text(), "No caben más caracteres: este dato admite como máximo 250.");
    QCOMPARE(notas->toPlainText(), QString(250, QLatin1Char('N')));
  }
};

VINDARO_PRUEBA_VENTANA(TestFichasUi)
#include "test_fichas_ui.moc"
