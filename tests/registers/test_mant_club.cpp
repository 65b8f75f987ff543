// The club card driven as a secretary would: keys, buttons and messages,
// on the small race day (clubs 00101 and 00202, both with members).

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "app/comun/Sesion.h"
#include "app/ui/Mensajes.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebasVentanas.h"
#include "registers/ui/MantClub.h"
#include "PruebaFicha.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace vindaro;
using namespace vindaro::pruebas;
using registros::MantClub;

Q_DECLARE_METATYPE(Qt::Key)
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

class TestMantClub : public QObject, pruebas::PruebaFicha {
  Q_OBJECT

  std::unique_ptr<MantClub> abrir(const QString& instalacion = kClubFederacion) {
    return PruebaFicha::abrir<MantClub>(instalacion);
  }
  static bool editando(MantClub* v) { return v->boton(8)->isVisible(); }
  Fila club(const QString& codigo) { return fila(base->db, "SELECT * FROM Club WHERE Codigo = ?", {codigo}); }
  void alta(const QString& codigo, const QString& nombre, const QString& zona = QString()) {
    GuardarRegistro(base->db, "Club", {{"Codigo", codigo}, {"Nombre", nombre}, {"Zona", zona}}, {"Codigo"});
  }

 private slots:
  void init() { preparar(); }
  void cleanup() { terminar(); }

  // In browse mode only some keys start an edit; the key still reaches
  // the box.
  void reglaDeTeclas_data() {
    QTest::addColumn<QString>("caja");
    QTest::addColumn<Qt::Key>("tecla");
    QTest::addColumn<Qt::KeyboardModifiers>("mods");
    QTest::addColumn<bool>("edita");
    const Qt::KeyboardModifiers nada = Qt::NoModifier;
    QTest::newRow("letra en el nombre") << "Text1_1" << Qt::Key_X << nada << true;
    QTest::newRow("letra en el código") << "Text1_0" << Qt::Key_X << nada << false;
    QTest::newRow("Intro") << "Text1_1" << Qt::Key_Return << nada << false;
    QTest::newRow("Esc") << "Text1_2" << Qt::Key_Escape << nada << false;
    QTest::newRow("flecha izquierda") << "Text1_1" << Qt::Key_Left << nada << false;
    QTest::newRow("flecha abajo") << "Text1_1" << Qt::Key_Down << nada << false;
    QTest::newRow("Mayúsculas sola") << "Text1_1" << Qt::Key_Shift << Qt::KeyboardModifiers(Qt::ShiftModifier) << false;
    QTest::newRow("Ctrl+C") << "Text1_1" << Qt::Key_C << Qt::KeyboardModifiers(Qt::ControlModifier) << false;
    QTest::newRow("Ctrl+Mayús+C") << "Text1_1" << Qt::Key_C << (Qt::ControlModifier | Qt::ShiftModifier) << true;
    QTest::newRow("Supr en la fecha") << "MaskEdBox1" << Qt::Key_Delete << nada << true;
  }
  void reglaDeTeclas() {
    QFETCH(QString, caja);
    QFETCH(Qt::Key, tecla);
    QFETCH(Qt::KeyboardModifiers, mods);
    QFETCH(bool, edita);
    auto v = abrir();
    auto* c = pruebas::hijo(v.get(), caja);
    c->setFocus();
    c->end(false);
    QTest::keyClick(c, tecla, mods);
    QCOMPARE(editando(v.get()), edita);
    QCOMPARE(v->boton(7)->isVisible(), !edita);
    if (tecla == Qt::Key_X) QCOMPARE(c->text().endsWith('x'), edita);
    QVERIFY(mensajes.empty());
  }

  // The paging keys step through the clubs in browse mode, once per key.
  void teclasDePaginaSonPasos() {
    alta("00300", "C.C. TERCERO");
    auto v = abrir();
    auto* nombre = hijo(v.get(), "Text1_1");
    nombre->setFocus();
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "00101");
    QTest::keyClick(nombre, Qt::Key_PageDown);
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "00202");
    QTest::keyClick(nombre, Qt::Key_End);
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "00300");
    QTest::keyClick(nombre, Qt::Key_PageUp);
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "00202");
    QTest::keyClick(nombre, Qt::Key_Home);
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "00101");
    QVERIFY(!editando(v.get()));
    // In edit mode they belong to the box.
    QTest::keyClick(nombre, Qt::Key_A);
    QTest::keyClick(nombre, Qt::Key_PageDown);
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "00101");
  }

  // 7 and Enter give 00007; 7 left with the mouse is stored as 00007 too.
  void codigoRellenado() {
    for (bool conIntro : {true, false}) {
      auto v = abrir();
      QTest::mouseClick(v->boton(5), Qt::LeftButton);
      auto* codigo = hijo(v.get(), "Text1_0");
      QVERIFY(!codigo->isReadOnly());
      QVERIFY(codigo->hasFocus());
      QTest::keyClicks(codigo, "7");
      if (conIntro) {
        QTest::keyClick(codigo, Qt::Key_Return);
        QCOMPARE(codigo->text(), "00007");
      } else {
        QTest::mouseClick(hijo(v.get(), "Text1_1"), Qt::LeftButton);
      }
      QTest::keyClicks(hijo(v.get(), "Text1_1"), "C.C. SIETE");
      QTest::mouseClick(v->boton(8), Qt::LeftButton);
      QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
      QCOMPARE(codigo->text(), "00007");
      QVERIFY(codigo->isReadOnly());
      QVERIFY(!editando(v.get()));
      QCOMPARE(club("00007").value("Nombre").toString(), "C.C. SIETE");
      QVERIFY(club("7").isEmpty() || club("7").value("Codigo").toString() == "00007");
      ejecutar(base->db, "DELETE FROM Club WHERE Codigo = '00007'");
    }
  }

  // A duplicate key: the message with its two detail lines; the edit stays
  // open with the code box writable.
  void codigoDuplicado() {
    auto v = abrir();
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    QTest::keyClicks(hijo(v.get(), "Text1_0"), "00202");
    QTest::keyClicks(hijo(v.get(), "Text1_1"), "OTRO");
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"No se permiten clubes con el mismo código.\n\n    Codigo : 00202\n"
                                   "    Club     : C.C. LOS ALISIOS"});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QVERIFY(editando(v.get()));
    QVERIFY(!hijo(v.get(), "Text1_0")->isReadOnly());
    QCOMPARE(hijo(v.get(), "Text1_1")->text(), "OTRO");
    // Cancel shows the club shown before New.
    QTest::mouseClick(v->boton(9), Qt::LeftButton);
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "00101");
    QVERIFY(hijo(v.get(), "Text1_0")->isReadOnly());
  }

  // Delete asks; the guard refuses while the club has members.
  void eliminar() {
    alta("00300", "C.C. SIN SOCIOS");
    auto v = abrir();
    QTest::mouseClick(v->boton(6), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"No se puede eliminar el Club porque hay socios asociados a él."});
    QVERIFY(!club("00101").isEmpty());

    QTest::mouseClick(v->boton(4), Qt::LeftButton);
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "00300");
    mensajes.clear();
    respuesta = false;
    QTest::mouseClick(v->boton(6), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"¿Eliminar el club actual?"});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Pregunta);
    QVERIFY(!club("00300").isEmpty());
    respuesta = true;
    QTest::mouseClick(v->boton(6), Qt::LeftButton);
    QVERIFY(club("00300").isEmpty());
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "00202");
  }

  // On a club installation the federation's club cannot be changed or
  // deleted; a code with letters is refused and stays to be corrected.
  void derechosEnUnClub() {
    alta("38000", "FEDERACION");
    auto v = abrir("00101");
    QTest::mouseClick(v->boton(4), Qt::LeftButton);
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "38000");
    QTest::mouseClick(v->boton(6), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"Solo la Federación puede realizar cambios en el Club."});
    QVERIFY(!club("38000").isEmpty());

    mensajes.clear();
    auto* nombre = hijo(v.get(), "Text1_1");
    nombre->setFocus();
    nombre->end(false);
    QTest::keyClicks(nombre, " CAMBIADA");
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"Solo la Federación puede realizar cambios en el Club."});
    QVERIFY(editando(v.get()));
    QCOMPARE(nombre->text(), "FEDERACION CAMBIADA");  // what was typed stays on the card
    QCOMPARE(club("38000").value("Nombre").toString(), "FEDERACION");
    QTest::mouseClick(v->boton(9), Qt::LeftButton);

    mensajes.clear();
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    QTest::keyClicks(hijo(v.get(), "Text1_0"), "AB");
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"Debe introducir todos los datos correctamente."});
    QVERIFY(editando(v.get()));
    QVERIFY(!hijo(v.get(), "Text1_0")->isReadOnly());
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "000AB");
  }

  // A blank or unknown zone shows no zone and is kept by a save.
  void zonaNoReconocidaSeConserva() {
    alta("00050", "EN BLANCO", " ");
    alta("00060", "RARA", "OESTE");
    auto v = abrir();
    auto* zona = v->findChild<QComboBox*>("Combo1");
    for (const QString codigo : {"00050", "00060"}) {
      QTest::mouseClick(v->boton(0), Qt::LeftButton);
      if (codigo == "00060") QTest::mouseClick(v->boton(3), Qt::LeftButton);
      QCOMPARE(hijo(v.get(), "Text1_0")->text(), codigo);
      QCOMPARE(zona->currentIndex(), -1);
      const QString antes = club(codigo).value("Zona").toString();
      auto* presidente = hijo(v.get(), "Text1_2");
      presidente->setFocus();
      QTest::keyClicks(presidente, "PEPE");
      QTest::mouseClick(v->boton(8), Qt::LeftButton);
      QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
      QCOMPARE(club(codigo).value("Presidente").toString(), "PEPE");
      QCOMPARE(club(codigo).value("Zona").toString(), antes);
    }
    // A zone shown by the card starts no edit; one chosen by the user does.
    QTest::mouseClick(v->boton(4), Qt::LeftButton);
    QCOMPARE(zona->currentText(), "SUR");
    QVERIFY(!editando(v.get()));
    zona->setFocus();
    QTest::keyClick(zona, Qt::Key_Up);
    QVERIFY(editando(v.get()));
  }

  // An impossible date cannot leave its box, but Cancel still works; an
  // empty date stores the no-date value and shows empty.
  void fechaDeFundacion() {
    auto v = abrir();
    auto* fecha = hijo(v.get(), "MaskEdBox1");
    fecha->setFocus();
    fecha->setCursorPosition(0);
    QTest::keyClicks(fecha, "31022001");
    QVERIFY(editando(v.get()));
    QTest::keyClick(fecha, Qt::Key_Return);
    QTRY_VERIFY(fecha->hasFocus());
    QCOMPARE(textos(), QStringList{"La fecha introducida no es correcta."});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    QTest::mouseClick(v->boton(9), Qt::LeftButton);
    QVERIFY(!editando(v.get()));
    QCOMPARE(mensajes.size(), size_t(1));

    mensajes.clear();
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    QTest::keyClicks(hijo(v.get(), "Text1_0"), "400");
    QTest::keyClicks(hijo(v.get(), "Text1_1"), "SIN FECHA");
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(club("00400").value("FFundacion").toString(), "1900-01-01");
    QVERIFY(fecha->text().remove('/').trimmed().isEmpty());
    QTest::mouseClick(v->boton(0), Qt::LeftButton);
    QTest::mouseClick(v->boton(4), Qt::LeftButton);
    QVERIFY(fecha->text().remove('/').trimmed().isEmpty());
  }

  // Number, floor and postcode take digits only; each box its width. The
  // e-mail box takes a whole address (60 characters), stored trimmed.
  void cajasDeDigitosYAnchos() {
    auto v = abrir();
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    teclear(hijo(v.get(), "Text1_5"), "1a2b3");
    QCOMPARE(hijo(v.get(), "Text1_5")->text(), "123");
    teclear(hijo(v.get(), "Text1_9"), "38x0015");
    QCOMPARE(hijo(v.get(), "Text1_9")->text(), "38001");
    teclear(hijo(v.get(), "Text1_13"), "922123456789XX");
    QCOMPARE(hijo(v.get(), "Text1_13")->text(), "922123456789");
    const QString larga = QString("secretaria.del.club@").leftJustified(57, 'x') + ".es";
    teclear(hijo(v.get(), "Text1_14"), larga + "zzz");
    QCOMPARE(hijo(v.get(), "Text1_14")->text(), larga.left(60));
    teclear(hijo(v.get(), "Text1_0"), "400");
    teclear(hijo(v.get(), "Text1_14"), "  club@example.com ");
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(club("00400").value("EMail").toString(), "club@example.com");
  }

  // Enter runs along the card as it is laid out: each next box lies to the
  // right on the same line or further down, so the zone list comes between
  // the fax and the e-mail. A letter typed there that starts no zone leaves
  // the zone as it was; one that starts a zone chooses it.
  void ordenDeIntroComoSeVe() {
    auto v = abrir();
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    QWidget* antes = hijo(v.get(), "Text1_0");
    antes->setFocus();
    QStringList recorrido{antes->objectName()};
    for (int i = 0; i < 16; ++i) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      QWidget* ahora = QApplication::focusWidget();
      QVERIFY(ahora && ahora != antes);
      const QRect a(antes->mapTo(v.get(), QPoint()), antes->size());
      const QRect b(ahora->mapTo(v.get(), QPoint()), ahora->size());
      const bool mismaLinea = b.center().y() > a.top() && b.center().y() < a.bottom();
      QVERIFY2((mismaLinea && b.left() > a.left()) || b.top() >= a.bottom() - 2,
               qPrintable(antes->objectName() + " -> " + ahora->objectName()));
      recorrido << ahora->objectName();
      antes = ahora;
    }
    QCOMPARE(recorrido.mid(14), (QStringList{"Text1_13", "Combo1", "Text1_14"}));
    auto* zona = hijo<QComboBox>(v.get(), "Combo1");
    QCOMPARE(QApplication::focusWidget(), hijo(v.get(), "Text1_14"));
    zona->setFocus();
    QCOMPARE(zona->currentIndex(), -1);
    QTest::keyClick(zona, Qt::Key_X);
    QTest::keyClick(zona, Qt::Key_At);
    QCOMPARE(zona->currentIndex(), -1);
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClick(zona, Qt::Key_N);
    QCOMPARE(zona->currentText(), "NORTE");
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClick(zona, Qt::Key_E);
    QCOMPARE(zona->currentText(), "NORTE");
  }

  // The web buttons and the census close: federation only (however its
  // code is stored); the census close has no command and stays disabled.
  void botonesDeLaFederacion() {
    for (const auto& [instalacion, visibles] : {std::pair{kClubFederacion, true}, std::pair{QString("038000"), true},
                                                std::pair{QString("00101"), false}}) {
      auto v = abrir(instalacion);
      for (int i = 13; i <= 16; ++i) {
        QVERIFY(v->boton(i));
        QCOMPARE(v->boton(i)->isVisible(), visibles);
        QCOMPARE(v->boton(i)->isEnabled(), i != 16);
      }
      QCOMPARE(v->boton(16)->text(), "&Cerrar Censo");
      // The mode switch leaves them alone.
      QTest::mouseClick(v->boton(5), Qt::LeftButton);
      QCOMPARE(v->boton(13)->isVisible(), visibles);
    }
  }

  // The focused box is highlighted and the hint line names it.
  void resalteYPista() {
    auto v = abrir();
    auto* nombre = hijo(v.get(), "Text1_1");
    nombre->setFocus();
    QTRY_COMPARE(nombre->palette().color(QPalette::Base), QColor(Qt::cyan));
    QCOMPARE(v->pista()->text(), "Nombre del club (máximo 50 caracteres)");
    QCOMPARE(v->pista()->objectName(), "Label2");
    QTest::keyClick(nombre, Qt::Key_Return);
    QCOMPARE(nombre->palette().color(QPalette::Base), QColor(Qt::white));
    QCOMPARE(v->pista()->text(), "Fecha en la que se fundó el club");
  }

  // Saving the installation club's card gives the session the club's name
  // at once (the main window's caption and the printed headings take it
  // from there); saving another club's card leaves it as it was.
  void laSesionTomaElNombreDeSuClubAlGuardar() {
    auto v = abrir(QStringLiteral("00777"));
    QCOMPARE(sesion.parametros.gNombreClubPorDefecto, kTituloFederacion);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(editando(v.get()));
    intro("400");
    intro("C.C. OTRO");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(!editando(v.get()));
    QCOMPARE(sesion.parametros.gNombreClubPorDefecto, kTituloFederacion);

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(editando(v.get()));
    intro("777");
    intro("C.C. DE LA INSTALACION");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(!editando(v.get()));
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(sesion.parametros.gNombreClubPorDefecto, "C.C. DE LA INSTALACION");
  }
};

VINDARO_PRUEBA_VENTANA(TestMantClub)
#include "test_mant_club.moc"
