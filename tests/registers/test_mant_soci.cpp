// The member card driven as a secretary would, on the small race day
// (club 00101 with members 0001 to 0003, club 00202 with 0001 and 0002,
// every member with pigeons; clocks of the clock-terminal database).

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "fixtures/PruebasVentanas.h"
#include "registers/ui/MantSoci.h"
#include "PruebaFicha.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QtTest>
#include <memory>

using namespace vindaro;
using namespace vindaro::pruebas;
using registros::MantSoci;

namespace {
const QString kLicenciaUsada = QStringLiteral(
    "No se puede dar de alta al socio porque el número de licencia ya esta siendo usado por otro socio.");
const QString kSinLicencia = QStringLiteral("No se puede  dar de alta al socio porque no tiene número de licencia.");
}

class TestMantSoci : public QObject, pruebas::PruebaFicha {
  Q_OBJECT

  std::unique_ptr<MantSoci> abrir(const QString& instalacion = kClubFederacion) {
    return PruebaFicha::abrir<MantSoci>(instalacion);
  }
  static bool editando(MantSoci* v) { return v->boton(8)->isVisible(); }
  static QString mostrado(MantSoci* v) { return hijo(v, "Text1_0")->text() + '/' + hijo(v, "Text1_1")->text(); }
  Fila socio(const QString& club, const QString& codigo) {
    return fila(base->db, "SELECT * FROM Socio WHERE Club = ? AND Codigo = ?", {club, codigo});
  }
  // Goes to a member with the search line.
  static void buscar(MantSoci* v, const QString& club, const QString& codigo) {
    teclear(hijo(v, "Text2"), club);
    teclear(hijo(v, "Text3"), codigo);
    QTest::mouseClick(v->boton(14), Qt::LeftButton);
  }

 private slots:
  void init() {
    preparar();
    GuardarRegistro(base->db, "Club", {{"Codigo", "38007"}, {"Nombre", "C.C. TRAMITE"}}, {"Codigo"});
  }
  void cleanup() { terminar(); }

  // Ticking "En Trámite" on a new member proposes the next provisional
  // licence of the one sequence of all clubs; saving stores its short
  // form. Once 99 is taken the tick is refused and the box stays typed.
  void licenciaEnTramite_data() {
    QTest::addColumn<QString>("existente");  // a provisional licence already stored, or none
    QTest::addColumn<QString>("propuesta");  // empty: refused
    QTest::addColumn<QString>("guardada");
    QTest::newRow("ninguna") << "" << "T/38007-001" << "T0701";
    QTest::newRow("otra de otro club") << "T0141" << "T/38007-042" << "T0742";
    QTest::newRow("la 99 ocupada") << "T0199" << "" << "";
  }
  void licenciaEnTramite() {
    QFETCH(QString, existente);
    QFETCH(QString, propuesta);
    QFETCH(QString, guardada);
    if (!existente.isEmpty())
      ejecutar(base->db, "UPDATE Socio SET Licencia = ? WHERE Club = '00101' AND Codigo = '0003'", {existente});
    auto v = abrir();
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    auto* club = hijo(v.get(), "Text1_0");
    teclear(club, "38007");
    QTest::keyClick(club, Qt::Key_Return);
    QCOMPARE(hijo<QLabel>(v.get(), "Label2_0")->text(), "C.C. TRAMITE");
    QTest::keyClicks(hijo(v.get(), "Text1_1"), "1");
    QTest::keyClicks(hijo(v.get(), "Text1_2"), "PEPE");
    auto* tramite = hijo<QCheckBox>(v.get(), "chkTramite");
    auto* licencia = hijo(v.get(), "Text1_4");
    QTest::mouseClick(tramite, Qt::LeftButton, {}, QPoint(5, tramite->height() / 2));
    if (propuesta.isEmpty()) {
      QCOMPARE(mensajes.size(), size_t(1));
      QVERIFY2(mensajes[0].texto.contains("99"), qPrintable(mensajes[0].texto));
      QVERIFY(!tramite->isChecked());
      QVERIFY(!licencia->isReadOnly());
      QVERIFY(licencia->text().isEmpty());
      QVERIFY(editando(v.get()));
      return;
    }
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QVERIFY(tramite->isChecked());
    QCOMPARE(licencia->text(), propuesta);
    QVERIFY(licencia->isReadOnly());
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QVERIFY(!editando(v.get()));
    QCOMPARE(socio("38007", "0001").value("Licencia").toString(), guardada);
    QCOMPARE(licencia->text(), guardada);
    QVERIFY(tramite->isChecked());
    // Unticking gives back an empty box for a typed licence.
    QTest::mouseClick(tramite, Qt::LeftButton, {}, QPoint(5, tramite->height() / 2));
    QVERIFY(editando(v.get()));
    QVERIFY(!licencia->isReadOnly());
    QVERIFY(licencia->text().isEmpty());
    QVERIFY(licencia->hasFocus());
  }

  // A new member typed by keys without a licence, or with another's: after
  // the refusal the focus is in the licence box, so the licence typed next
  // lands there, and Alt+A then saves the member.
  void licenciaRechazadaRecibeElFoco_data() {
    QTest::addColumn<QString>("licencia");  // typed before the first Alt+A
    QTest::addColumn<QString>("mensaje");
    QTest::newRow("sin licencia") << "" << kSinLicencia;
    QTest::newRow("la de otro socio") << "10232" << kLicenciaUsada;
  }
  void licenciaRechazadaRecibeElFoco() {
    QFETCH(QString, licencia);
    QFETCH(QString, mensaje);
    auto v = abrir();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(editando(v.get()));
    QVERIFY(hijo(v.get(), "Text1_0")->hasFocus());
    intro("38007");
    QVERIFY(hijo(v.get(), "Text1_1")->hasFocus());
    intro("1");
    intro("PEPE");
    intro("LUIS");
    intro();  // the date of joining
    intro();  // DNI
    auto* caja = hijo(v.get(), "Text1_4");
    QVERIFY(caja->hasFocus());
    QTest::keyClicks(caja, licencia);
    // The mnemonic presses the button a moment later, as a click shows.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(textos(), QStringList{mensaje});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QVERIFY(editando(v.get()));
    QTRY_VERIFY(caja->hasFocus());
    QCOMPARE(caja->selectedText(), licencia);
    mensajes.clear();
    QTest::keyClicks(QApplication::focusWidget(), "30001");
    QCOMPARE(caja->text(), "30001");
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "38007");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(!editando(v.get()));
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(socio("38007", "0001").value("Licencia").toString(), "30001");
  }

  // Another member's licence is refused and the edit stays open; the
  // licence box takes digits only.
  void licenciaDeOtroSocio() {
    auto v = abrir();
    buscar(v.get(), "00101", "2");
    QCOMPARE(mostrado(v.get()), "00101/0002");
    auto* licencia = hijo(v.get(), "Text1_4");
    teclear(licencia, "1a0-2 31");
    QCOMPARE(licencia->text(), "10231");
    QVERIFY(editando(v.get()));
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{kLicenciaUsada});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QVERIFY(editando(v.get()));
    QCOMPARE(licencia->text(), "10231");
    QCOMPARE(socio("00101", "0002").value("Licencia").toString(), "10232");
    // Its own licence passes.
    mensajes.clear();
    teclear(licencia, "10232");
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QVERIFY(!editando(v.get()));
  }

  // Another program holds the database, for writing or for everything,
  // when the card is saved: the one message is the Spanish lock message,
  // the edit stays open with what was typed, and the member is as he was.
  void bloqueoAlGuardar_data() {
    QTest::addColumn<QString>("bloqueo");
    QTest::newRow("escritura") << "BEGIN IMMEDIATE";
    QTest::newRow("todo") << "BEGIN EXCLUSIVE";
  }
  void bloqueoAlGuardar() {
    QFETCH(QString, bloqueo);
    auto v = abrir();
    buscar(v.get(), "00101", "2");
    auto* licencia = hijo(v.get(), "Text1_4");
    teclear(licencia, "77777");
    QVERIFY(editando(v.get()));
    QSqlDatabase otra = abrirSqlite(base->db.databaseName());
    ejecutar(otra, bloqueo);
    mensajes.clear();
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    ejecutar(otra, "ROLLBACK");
    cerrarConexion(otra);
    QCOMPARE(mensajes.size(), size_t(1));
    // The lock's own words end the message, after what could not be done.
    QVERIFY2(mensajes[0].texto.endsWith(QStringLiteral("La base de datos está bloqueada por otro programa o puesto de "
                                                       "trabajo. Espere a que termine e inténtelo de nuevo.")),
             qPrintable(mensajes[0].texto));
    QVERIFY2(!mensajes[0].texto.contains("locked") && !mensajes[0].texto.contains("Error en la base de datos"),
             qPrintable(mensajes[0].texto));
    QVERIFY(editando(v.get()));
    QCOMPARE(licencia->text(), "77777");
    QCOMPARE(socio("00101", "0002").value("Licencia").toString(), "10232");
  }

  // A member with pigeons cannot be deleted; without them, after the
  // question, the next member is shown.
  void eliminar() {
    auto v = abrir();
    QTest::mouseClick(v->boton(6), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"No se puede eliminar el Socio porque hay palomas asociadas a él."});
    QVERIFY(!socio("00101", "0001").isEmpty());

    mensajes.clear();
    ejecutar(base->db, "DELETE FROM Paloma WHERE Club = '00101' AND Socio = '0002'");
    buscar(v.get(), "00101", "2");
    QTest::mouseClick(v->boton(6), Qt::LeftButton);
    QCOMPARE(textos(), QStringList{"¿Eliminar el socio actual?"});
    QVERIFY(socio("00101", "0002").isEmpty());
    QCOMPARE(mostrado(v.get()), "00101/0003");
  }

  // A coordinate box left empty keeps the stored value; more than seven
  // digits are refused; a number comes back grouped once left.
  void coordenadas_data() {
    QTest::addColumn<QString>("tecleado");
    QTest::addColumn<int>("guardada");
    QTest::addColumn<QString>("mostrada");  // after Accept; empty for a refusal
    QTest::newRow("vaciada") << "" << 441250 << "441.250";
    QTest::newRow("nueva") << "352000" << 352000 << "352.000";
    QTest::newRow("ocho cifras") << "12345678" << 441250 << "";
  }
  void coordenadas() {
    QFETCH(QString, tecleado);
    QFETCH(int, guardada);
    QFETCH(QString, mostrada);
    auto v = abrir();
    buscar(v.get(), "00101", "2");
    auto* x = hijo(v.get(), "Text1_16");
    QCOMPARE(x->text(), "441.250");
    teclear(x, tecleado);
    QTest::keyClick(x, Qt::Key_Return);
    QVERIFY(hijo(v.get(), "Text1_17")->hasFocus());
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QCOMPARE(socio("00101", "0002").value("CoordenadaX").toInt(), guardada);
    if (mostrada.isEmpty()) {
      QCOMPARE(mensajes.size(), size_t(1));
      QVERIFY2(mensajes[0].texto.contains("Coordenada X"), qPrintable(mensajes[0].texto));
      QVERIFY(editando(v.get()));
      QCOMPARE(x->text(), tecleado);
      // The refused box has the focus again.
      QTRY_VERIFY(x->hasFocus());
    } else {
      QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
      QVERIFY(!editando(v.get()));
      QCOMPARE(x->text(), mostrada);
    }
  }

  // The clock list holds the clocks of the clock-terminal database in
  // table order; a chosen clock is stored, a stored clock not in the list
  // shows none and is kept.
  void listaDeRelojes() {
    ejecutar(base->db, "UPDATE Socio SET idReloj = 3 WHERE Club = '00101' AND Codigo = '0001'");
    ejecutar(base->db, "UPDATE Socio SET idReloj = 9 WHERE Club = '00101' AND Codigo = '0002'");
    auto v = abrir();
    auto* relojes = hijo<QComboBox>(v.get(), "Combo1");
    QStringList nombres;
    for (int i = 0; i < relojes->count(); ++i) nombres << relojes->itemText(i);
    QCOMPARE(nombres, (QStringList{"TAURIS V8.1", "TAURIS V8.2", "BRICON", "UNIKON"}));
    QCOMPARE(relojes->currentText(), "BRICON");

    QTest::mouseClick(v->boton(3), Qt::LeftButton);
    QCOMPARE(relojes->currentIndex(), -1);
    hijo(v.get(), "Text1_2")->setFocus();
    QTest::keyClicks(hijo(v.get(), "Text1_2"), "X");
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(socio("00101", "0002").value("idReloj").toInt(), 9);

    // A clock chosen by the user starts the edit and is stored.
    relojes->setFocus();
    QTest::keyClick(relojes, Qt::Key_Down);
    QVERIFY(editando(v.get()));
    relojes->setCurrentIndex(relojes->findText("UNIKON"));
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QCOMPARE(socio("00101", "0002").value("idReloj").toInt(), 5);
  }

  // Without the clock-terminal database the card says so and works
  // without the list.
  void sinBaseDeTerminales() {
    QFile::remove(sesion.rutas.gRutaBDTerminal);
    auto v = abrir();
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QVERIFY2(mensajes[0].texto.startsWith("ERROR:"), qPrintable(mensajes[0].texto));
    QCOMPARE(hijo<QComboBox>(v.get(), "Combo1")->count(), 0);
    QCOMPARE(mostrado(v.get()), "00101/0001");
    mensajes.clear();
    hijo(v.get(), "Text1_3")->setFocus();
    QTest::keyClicks(hijo(v.get(), "Text1_3"), " JR");
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    QCOMPARE(socio("00101", "0001").value("Apellidos").toString(), "PEREZ GARCIA JR");
  }

  // The search line takes the club as typed and pads the member code;
  // the member box is emptied after every search, typing there starts no
  // edit.
  void lineaDeBusqueda_data() {
    QTest::addColumn<QString>("club");
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("resultado");
    QTest::newRow("club y socio") << "00101" << "2" << "00101/0002";
    QTest::newRow("otro club") << "00202" << "0001" << "00202/0001";
    QTest::newRow("club sin ceros") << "101" << "2" << "00101/0001";
    QTest::newRow("socio que no existe") << "00101" << "9" << "00101/0001";
    QTest::newRow("sin socio") << "00101" << "" << "00101/0001";
  }
  void lineaDeBusqueda() {
    QFETCH(QString, club);
    QFETCH(QString, codigo);
    QFETCH(QString, resultado);
    auto v = abrir();
    buscar(v.get(), club, codigo);
    QCOMPARE(mostrado(v.get()), resultado);
    QVERIFY(!editando(v.get()));
    QVERIFY(hijo(v.get(), "Text3")->text().isEmpty());
    QCOMPARE(hijo(v.get(), "Text2")->text(), club);
    QVERIFY(mensajes.empty());
  }

  // Used while a new member is typed, the search line ends the edit as
  // Cancel does before it shows the member found.
  void lineaDeBusquedaDuranteUnAlta() {
    auto v = abrir();
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    QVERIFY(v->ficha().estado().nuevo);
    QTest::keyClicks(hijo(v.get(), "Text1_1"), "9");
    buscar(v.get(), "00202", "2");
    QCOMPARE(mostrado(v.get()), "00202/0002");
    QVERIFY(!editando(v.get()));
    QVERIFY(!v->ficha().estado().nuevo);
    QVERIFY(hijo(v.get(), "Text1_0")->isReadOnly());
    QVERIFY(hijo(v.get(), "Text1_1")->isReadOnly());
    QVERIFY(socio("00101", "0009").isEmpty());
    // A member that does not exist leaves the edit as it was.
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    buscar(v.get(), "00202", "9");
    QVERIFY(editando(v.get()));
    QVERIFY(v->ficha().estado().nuevo);
  }

  // A new member keeps the club of the member shown before; the name of
  // the club shows after Enter; an unknown club gets the lookup's warning.
  void nuevoSocioEnElMismoClub() {
    auto v = abrir();
    QTest::mouseClick(v->boton(4), Qt::LeftButton);
    QCOMPARE(mostrado(v.get()), "00202/0002");
    QCOMPARE(hijo<QLabel>(v.get(), "Label2_0")->text(), "C.C. LOS ALISIOS");
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    auto* club = hijo(v.get(), "Text1_0");
    QCOMPARE(club->text(), "00202");
    QVERIFY(club->hasFocus());
    QVERIFY(hijo<QLabel>(v.get(), "Label2_0")->text().isEmpty());
    QCOMPARE(hijo(v.get(), "MaskEdBox1_1")->text(), kDniVacio);
    QTest::keyClick(club, Qt::Key_Return);
    QCOMPARE(hijo<QLabel>(v.get(), "Label2_0")->text(), "C.C. LOS ALISIOS");
    QVERIFY(hijo(v.get(), "Text1_1")->hasFocus());
    QTest::keyClicks(hijo(v.get(), "Text1_1"), "3");
    QTest::keyClick(hijo(v.get(), "Text1_1"), Qt::Key_Return);
    QCOMPARE(hijo(v.get(), "Text1_1")->text(), "0003");
    QTest::keyClicks(hijo(v.get(), "Text1_2"), "LUIS");
    // The DNI typed over the cleared box replaces it.
    hijo(v.get(), "MaskEdBox1_1")->setFocus();
    QTest::keyClicks(hijo(v.get(), "MaskEdBox1_1"), "12345678Z");
    hijo(v.get(), "Text1_4")->setFocus();
    QTest::keyClicks(hijo(v.get(), "Text1_4"), "30001");
    QTest::mouseClick(v->boton(8), Qt::LeftButton);
    QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    const Fila nuevo = socio("00202", "0003");
    QCOMPARE(nuevo.value("Nombre").toString(), "LUIS");
    QCOMPARE(nuevo.value("FAlta").toString(), "1900-01-01");
    QCOMPARE(nuevo.value("DNI").toString(), "12345678Z");

    // A club not on file: the lookup's warning, the name emptied.
    QTest::mouseClick(v->boton(5), Qt::LeftButton);
    teclear(club, "777");
    QTest::keyClick(club, Qt::Key_Return);
    QCOMPARE(club->text(), "00777");
    QCOMPARE(mensajes.size(), size_t(1));
    QVERIFY(hijo<QLabel>(v.get(), "Label2_0")->text().isEmpty());

    // Left by Tab, the club typed is padded and its name shows, without a
    // message; a club not on file shows none.
    for (const auto& [tecleado, nombre] : {std::pair{"202", "C.C. LOS ALISIOS"}, {"778", ""}}) {
      mensajes.clear();
      club->setFocus(Qt::TabFocusReason);
      teclear(club, tecleado);
      QTest::keyClick(club, Qt::Key_Tab);
      QCOMPARE(QApplication::focusWidget(), hijo(v.get(), "Text1_1"));
      QCOMPARE(club->text(), QStringLiteral("00") + tecleado);
      QCOMPARE(hijo<QLabel>(v.get(), "Label2_0")->text(), QString::fromUtf8(nombre));
      QVERIFY2(mensajes.empty(), qPrintable(textos().join('|')));
    }
  }

  // Enter runs along the tabs; Esc in a tab's first box shows the tab
  // before it; Accept and Cancel come back to the first tab.
  void pestanas() {
    auto v = abrir();
    auto* pestanas = hijo<QTabWidget>(v.get(), "SSTab1");
    auto* notas = hijo<QPlainTextEdit>(v.get(), "Text1_5");
    notas->setFocus();
    QTest::keyClick(notas, Qt::Key_Return);
    QCOMPARE(pestanas->currentIndex(), 1);
    QVERIFY(hijo(v.get(), "Text1_6")->hasFocus());
    QVERIFY(notas->toPlainText().isEmpty());
    QTest::keyClick(hijo(v.get(), "Text1_6"), Qt::Key_Escape);
    QCOMPARE(pestanas->currentIndex(), 0);
    QVERIFY(hijo(v.get(), "Text1_0")->hasFocus());
    auto* fax = hijo(v.get(), "Text1_15");
    pestanas->setCurrentIndex(1);
    fax->setFocus();
    QTest::keyClick(fax, Qt::Key_Return);
    QCOMPARE(pestanas->currentIndex(), 2);
    QVERIFY(hijo(v.get(), "Text1_16")->hasFocus());
    // The address copy starts an edit; Cancel shows the first tab again.
    QTest::mouseClick(hijo<QPushButton>(v.get(), "SSCommand2"), Qt::LeftButton);
    QVERIFY(editando(v.get()));
    QCOMPARE(hijo(v.get(), "Text1_22")->text(), hijo(v.get(), "Text1_10")->text());
    QTest::mouseClick(v->boton(9), Qt::LeftButton);
    QCOMPARE(pestanas->currentIndex(), 0);
    QVERIFY(hijo(v.get(), "Text1_0")->hasFocus());
  }

  // Ring ranges and the web uploads: federation only; the search line's
  // club is preset elsewhere.
  void botonesDeLaFederacion() {
    for (const auto& [instalacion, visibles] : {std::pair{kClubFederacion, true}, std::pair{QString("00101"), false}}) {
      auto v = abrir(instalacion);
      for (int i : {12, 13, 15}) {
        QCOMPARE(v->boton(i)->isVisible(), visibles);
        QVERIFY(v->boton(i)->isEnabled());
      }
      QVERIFY(v->boton(14)->isVisible() && v->boton(14)->isEnabled());
      QCOMPARE(hijo(v.get(), "Text2")->text(), visibles ? QString() : QString("00101"));
      QCOMPARE(v->pista()->objectName(), "Label2_1");
    }
  }

  // Tab runs along the personal data as the screen lays them, and the hint
  // line names the box that has the focus: after the DNI comes the licence
  // box, which takes the digits typed next.
  void tabSigueLaPantallaYLaPista() {
    auto v = abrir();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    QTRY_VERIFY(editando(v.get()));
    QVERIFY(hijo(v.get(), "Text1_0")->hasFocus());
    const struct {
      const char* control;
      const char* pista;
    } orden[] = {
        {"Text1_1", "Código del socio (F5 : Búsqueda Rápida) (máximo 4 caracteres)"},
        {"Text1_2", "Nombre del socio (máximo 15 caracteres)"},
        {"Text1_3", "Apellidos del socio (máximo 30 caracteres)"},
        {"MaskEdBox1_0", "Fecha en la que se dio de alta al socio en este club"},
        {"MaskEdBox1_1", "DNI del socio (máximo 10 caracteres)"},
        {"Text1_4", "Nº de licencia que posee el socio (máximo 5 caracteres)"},
        {"chkTramite", "Pulse la barra espaciadora si la licencia del socio está en trámite"},
        {"SSCheck1", "Pulse la barra espaciadora para dar de baja al socio"},
        {"Combo1", ""},
        {"Text1_5", "Observaciones sobre el socio (máximo 250 caracteres)"},
    };
    for (const auto& paso : orden) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
      QWidget* foco = QApplication::focusWidget();
      QVERIFY2(foco && foco->objectName() == paso.control,
               qPrintable(QStringLiteral("%1 en vez de %2").arg(foco ? foco->objectName() : "nada", paso.control)));
      QCOMPARE(v->pista()->text(), QString::fromUtf8(paso.pista));
      if (foco->objectName() == "Text1_4") {
        QTest::keyClicks(foco, "30001");
        QCOMPARE(hijo(v.get(), "Text1_4")->text(), "30001");
      }
    }
  }
};

VINDARO_PRUEBA_VENTANA(TestMantSoci)
#include "test_mant_soci.moc"
