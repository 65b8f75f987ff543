// The basketing start form driven as the club's operator would, on the
// small race day (installation club 00101, today fixed in May 2026), with
// the messages read and answered in order.
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "app/comun/Sesion.h"
#include "app/ui/Mensajes.h"
#include "basketing/Cestas.h"
#include "basketing/Enceste.h"
#include "basketing/ui/FrmEncesteInicial.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QProcess>
#include <QPushButton>
#include <QtTest>
#include <memory>

using namespace vindaro;
using namespace vindaro::pruebas;
using vindaro::ui::FrmEncesteInicial;

class VentanaEnceste : public QObject, public pruebas::PruebaVentana {
  Q_OBJECT
  int mesas = 0;  // times the desk was opened

  std::unique_ptr<FrmEncesteInicial> abrir(const QString& modo = "0") {
    auto f = std::make_unique<FrmEncesteInicial>(sesion, modo);
    f->fijarAbrirMesa([this](const EntregaEnceste&) { ++mesas; });
    return f;
  }
  static QPushButton* boton(QWidget* w, int i) {
    return hijo<QPushButton>(w, QStringLiteral("Command1(%1)").arg(i).toLatin1().constData());
  }
  // Chooses the race item whose text ends with " - <punto>".
  static void elegir(QWidget* w, const QString& punto) { elegirTerminadoEn(hijo<QComboBox>(w, "Combo1"), " - " + punto); }
  // Types the member code and leaves the box, which looks the member up.
  static void socio(QWidget* w, const QString& codigo) { rellenarYSalir(hijo(w, "Text1"), codigo); }
  static void tamanos(QWidget* w, const QString& machos, const QString& hembras) {
    hijo(w, "txtPalomasCestaMacho")->setText(machos);
    hijo(w, "txtPalomasCestaHembra")->setText(hembras);
  }
  // The form shown and active; member 0001 typed with Enter, Tab to the
  // race list and the arrow down to the race of point 101, which keeps the
  // focus.
  static QComboBox* socioYCarreraPorTeclas(FrmEncesteInicial* f) {
    mostrarActiva(f);
    auto* socio = hijo(f, "Text1");
    teclearIntro(socio, "0001");
    QTest::keyClick(socio, Qt::Key_Tab);
    auto* carreras = hijo<QComboBox>(f, "Combo1");
    if (QApplication::focusWidget() != carreras) qFatal("Tab desde el socio no llega a la lista de concursos");
    QTest::keyClick(carreras, Qt::Key_Down);
    if (!carreras->currentText().endsWith(" - 101")) qFatal("concurso elegido: %s", qPrintable(carreras->currentText()));
    return carreras;
  }
  int cuenta(const char* sql) { return valor(base->db, QString::fromLatin1(sql)).toInt(); }
  int escriturasTamanos() { return cuenta("SELECT COUNT(*) FROM EscriturasCesta"); }

  const QString kPregunta = QStringLiteral(
      "Debe indicar las palomas hembras y machos para este concurso por cesta.¿Desea Separar las palomas de Fuera de "
      "Concurso de las que Concursan?");

 private slots:
  void init() {
    FijarHoy([] { return QDate(2026, 5, 10); });
    preparar(fixtures::cargarDiaPequeno);
    sesion.parametros.gClubPorDefecto = fixtures::kClubNorte;
    mesas = 0;
    // A member of the other club only, and a point whose race is no club race.
    GuardarRegistro(base->db, "Socio", {{"Club", "00202"}, {"Codigo", "0009"}, {"Nombre", "ANA"}}, {"Club", "Codigo"});
    GuardarRegistro(base->db, "PuntoSuelta", {{"Codigo", "102"}, {"Nombre", "TEGUISE"}}, {"Codigo"});
    GuardarRegistro(base->db, "Concurso",
                    {{"Fecha", fixtures::kFechaDia}, {"Numero", "60"}, {"PuntoSuelta", "102"}, {"TCampeonato", "10"}},
                    {"Fecha", "Numero"});
    // Every write of basket sizes is counted.
    ejecutar(base->db, "CREATE TABLE EscriturasCesta (n INTEGER)");
    ejecutar(base->db, "CREATE TRIGGER altaCesta AFTER INSERT ON ConcursoCesta BEGIN INSERT INTO EscriturasCesta "
                    "VALUES (1); END");
    ejecutar(base->db, "CREATE TRIGGER cambioCesta AFTER UPDATE ON ConcursoCesta BEGIN INSERT INTO EscriturasCesta "
                    "VALUES (1); END");
  }
  void cleanup() {
    FijarHoy({});
    terminar();
  }

  void temporada() {
    auto f = abrir();
    auto* c = hijo<QComboBox>(f.get(), "Combo1");
    QCOMPARE(hijo(f.get(), "Text2")->text(), QStringLiteral("2026"));
    QCOMPARE(f->windowTitle(), QStringLiteral("Enceste del club 00101-C.C. ALTAMAR"));
    QCOMPARE(c->itemText(0), QStringLiteral("16/05/2026 - ORZOLA - 101"));
    QCOMPARE(c->count(), 2);
    QTest::keyClicks(hijo(f.get(), "Text2"), "x");  // four digits only
    QCOMPARE(hijo(f.get(), "Text2")->text(), QStringLiteral("2026"));
    hijo(f.get(), "Text2")->clear();
    QTest::keyClicks(hijo(f.get(), "Text2"), "2025");
    QCOMPARE(c->count(), 0);
  }

  // The title, "Enceste del club 00101-C.C. ALTAMAR", shows whole in the
  // title bar: the window is wider than the title in bold with room for the
  // bar's icon and three buttons (20 pixels each at the least).
  void tituloEntero() {
    auto f = abrir();
    mostrarActiva(f.get());
    QFont negrita = f->font();
    negrita.setBold(true);
    const int titulo = QFontMetrics(negrita).horizontalAdvance(QStringLiteral("Enceste del club 00101-C.C. ALTAMAR"));
    QVERIFY2(f->width() >= titulo + 4 * 20, qPrintable(QStringLiteral("%1 < %2").arg(f->width()).arg(titulo + 80)));
  }

  // "Aceptar" with a bad member or race: the messages in order, and
  // nothing stored nor handed over.
  void socioYConcurso_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QString>("punto");  // empty: no race chosen
    QTest::addColumn<QStringList>("esperados");
    const QString socio = "Debe elegir el SOCIO.", noExiste = "No existe el socio",
                  concurso = "Debe elegir el concurso.",
                  social = "Debe crear un concurso social, para comenzar con el enceste.";
    QTest::newRow("nada") << "" << "" << QStringList{socio, concurso};
    QTest::newRow("socio desconocido") << "9999" << "101" << QStringList{noExiste, socio};
    QTest::newRow("socio de otro club") << "0009" << "101" << QStringList{noExiste, socio};
    QTest::newRow("comilla") << "00'1" << "101" << QStringList{noExiste, socio};
    QTest::newRow("sin concurso") << "0001" << "" << QStringList{concurso};
    QTest::newRow("sin concurso social") << "0001" << "102" << QStringList{social};
    QTest::newRow("socio y concurso social") << "9999" << "102" << QStringList{noExiste, socio, social};
  }
  void socioYConcurso() {
    QFETCH(QString, codigo);
    QFETCH(QString, punto);
    QFETCH(QStringList, esperados);
    auto f = abrir();
    if (!punto.isEmpty()) elegir(f.get(), punto);
    socio(f.get(), codigo);
    boton(f.get(), 0)->click();
    QCOMPARE(textos(), esperados);
    QCOMPARE(cuenta("SELECT COUNT(*) FROM Enceste"), 0);
    QCOMPARE(escriturasTamanos(), 0);
    QVERIFY(!f->entrega());
    QCOMPARE(mesas, 0);
  }

  // Enter in the member box runs the member lookup only: no basketing is
  // recorded, the sizes question is not asked and the desk does not open,
  // as no button of the form is a default one.
  void introEnSocio_data() {
    QTest::addColumn<QString>("codigo");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<QString>("nombre");
    QTest::newRow("socio del club") << "0001" << QStringList{} << "JUAN";
    QTest::newRow("socio desconocido") << "9999" << QStringList{"No existe el socio"} << "";
  }
  void introEnSocio() {
    QFETCH(QString, codigo);
    QFETCH(QStringList, esperados);
    QFETCH(QString, nombre);
    auto f = abrir();
    mostrarActiva(f.get());
    QCOMPARE(botonesPorDefecto(f.get()), QStringList{});
    elegir(f.get(), "101");
    teclearIntro(hijo(f.get(), "Text1"), codigo);
    QCOMPARE(textos(), esperados);
    QVERIFY2(hijo<QLabel>(f.get(), "Label1")->text().contains(nombre), qPrintable(hijo<QLabel>(f.get(), "Label1")->text()));
    QCOMPARE(cuenta("SELECT COUNT(*) FROM Enceste"), 0);
    QCOMPARE(escriturasTamanos(), 0);
    QVERIFY(f->isVisible());
    QCOMPARE(mesas, 0);
  }

  // The sizes question, then 20 and 20 stored once; the next member's
  // "Aceptar" stores nothing.
  void tamanosSeGuardanUnaVez() {
    auto f = abrir();
    elegir(f.get(), "101");
    socio(f.get(), "0001");
    auto* machos = hijo(f.get(), "txtPalomasCestaMacho");
    QVERIFY(!machos->isReadOnly());  // no sizes stored for the race: they may be typed at once

    respuesta = false;
    boton(f.get(), 0)->click();
    QCOMPARE(textos(), QStringList{kPregunta});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Pregunta);
    QVERIFY(!machos->isReadOnly());
    QVERIFY(!hijo(f.get(), "txtPalomasCestaHembra")->isReadOnly());

    mensajes.clear();
    respuesta = true;
    tamanos(f.get(), "20", "");
    boton(f.get(), 0)->click();
    QCOMPARE(textos(), QStringList{kPregunta});
    QCOMPARE(escriturasTamanos(), 0);
    QVERIFY(!f->entrega());

    mensajes.clear();
    tamanos(f.get(), "20", "20");
    boton(f.get(), 0)->click();
    QCOMPARE(textos(), QStringList{});
    QCOMPARE(escriturasTamanos(), 1);
    const auto t = PalomasCesta(base->db, fixtures::kFechaDia, "101");
    QVERIFY(t);
    QCOMPARE(t->machos, 20);
    QCOMPARE(t->hembras, 20);
    QVERIFY(t->separar);
    QCOMPARE(cuenta("SELECT COUNT(*) FROM Enceste WHERE Club = '00101' AND Socio = '0001' AND PuntoSuelta = '101' "
                    "AND Finalizado = 0"),
             1);
    QVERIFY(f->entrega());
    QCOMPARE(f->entrega()->informacionCestas, QStringLiteral("Palomas por Cesta- Machos:20 Hembras:20-Separar FC"));
    QCOMPARE(f->entrega()->socio, QStringLiteral("0001"));
    QCOMPARE(f->entrega()->club, QStringLiteral("00101"));
    QCOMPARE(f->entrega()->nombreSocio, valor(base->db, "SELECT Nombre || ' ' || Apellidos FROM Socio WHERE Club = "
                                                     "'00101' AND Codigo = '0001'").toString());
    QCOMPARE(f->entrega()->fecha, fixtures::kFechaDia);
    QCOMPARE(f->entrega()->puntoSuelta, QStringLiteral("101"));
    QVERIFY(!f->entrega()->finalizado);
    QCOMPARE(mesas, 1);
    QVERIFY(machos->isReadOnly());

    socio(f.get(), "0002");
    boton(f.get(), 0)->click();
    QCOMPARE(textos(), QStringList{});
    QCOMPARE(escriturasTamanos(), 1);
    QCOMPARE(cuenta("SELECT COUNT(*) FROM Enceste"), 2);
    QCOMPARE(f->entrega()->socio, QStringLiteral("0002"));
    QCOMPARE(mesas, 2);

    // Reopened on the same race: the stored sizes, locked.
    auto g = abrir();
    elegir(g.get(), "101");
    QCOMPARE(hijo(g.get(), "txtPalomasCestaMacho")->text(), QStringLiteral("20"));
    QCOMPARE(hijo(g.get(), "txtPalomasCestaHembra")->text(), QStringLiteral("20"));
    QVERIFY(hijo(g.get(), "txtPalomasCestaMacho")->isReadOnly());
  }

  // The operator's road by keys with the real message boxes: the member,
  // the race, "Aceptar" (Alt+A, or Space on the button), the sizes question
  // answered by keys (Enter: Yes, Esc: No), both sizes typed, "Aceptar"
  // again: the question came once and the desk opened once.
  void preguntaDeTamanosUnaVezPorTeclas_data() {
    QTest::addColumn<bool>("conAlt");
    QTest::addColumn<bool>("si");
    QTest::newRow("Alt+A, Intro") << true << true;
    QTest::newRow("Alt+A, Esc") << true << false;
    QTest::newRow("Espacio, Intro") << false << true;
    QTest::newRow("Espacio, Esc") << false << false;
  }
  void preguntaDeTamanosUnaVezPorTeclas() {
    QFETCH(bool, conAlt);
    QFETCH(bool, si);
    quitarGuion();
    QStringList vistas;
    QPointer<QMessageBox> ultima;
    QTimer vigia;
    vigia.setInterval(10);
    connect(&vigia, &QTimer::timeout, this, [&] {
      auto* caja = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!caja || caja == ultima || !caja->isVisible() || !caja->isActiveWindow()) return;
      QWidget* foco = QApplication::focusWidget();
      if (!foco || !caja->isAncestorOf(foco)) return;
      ultima = caja;
      vistas << caja->text();
      QTest::keyClick(foco, si ? Qt::Key_Return : Qt::Key_Escape);
    });
    vigia.start();
    auto f = abrir();
    socioYCarreraPorTeclas(f.get());
    const auto pulsarAceptar = [&] {
      if (conAlt) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
      } else {
        for (int i = 0; i < 10 && QApplication::focusWidget() != boton(f.get(), 0); ++i)
          QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), boton(f.get(), 0));
        QTest::keyClick(boton(f.get(), 0), Qt::Key_Space);
      }
    };
    pulsarAceptar();
    QTRY_COMPARE(vistas, QStringList{kPregunta});
    QTRY_VERIFY(f->isActiveWindow());
    auto* hembras = hijo(f.get(), "txtPalomasCestaHembra");
    if (si) {
      QTRY_COMPARE(QApplication::focusWidget(), hembras);
    } else {
      // Back from the button to the boxes.
      for (int i = 0; i < 10 && QApplication::focusWidget() != hembras; ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
      QCOMPARE(QApplication::focusWidget(), hembras);
    }
    QTest::keyClicks(hembras, "10");
    QTest::keyClick(hembras, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), hijo(f.get(), "txtPalomasCestaMacho"));
    QTest::keyClicks(QApplication::focusWidget(), "12");
    pulsarAceptar();
    QTRY_COMPARE(mesas, 1);
    QCOMPARE(vistas, QStringList{kPregunta});
    const auto t = PalomasCesta(base->db, fixtures::kFechaDia, "101");
    QVERIFY(t);
    QCOMPARE(t->hembras, 10);
    QCOMPARE(t->machos, 12);
    QCOMPARE(t->separar, si);
    QCOMPARE(escriturasTamanos(), 1);
  }

  // A race without sizes takes them typed before the first "Aceptar", by
  // keys: member, race, Tab to the hens' box, both sizes, Alt+A. The one
  // question left is whether to keep the pigeons out of competition apart;
  // the sizes are stored with its answer and the desk opens at once.
  void tamanosTecleadosAntesDeAceptar_data() {
    QTest::addColumn<bool>("separar");
    QTest::newRow("separar") << true;
    QTest::newRow("sin separar") << false;
  }
  void tamanosTecleadosAntesDeAceptar() {
    QFETCH(bool, separar);
    respuesta = separar;
    auto f = abrir();
    auto* carreras = socioYCarreraPorTeclas(f.get());
    QTest::keyClick(carreras, Qt::Key_Tab);
    auto* hembras = hijo(f.get(), "txtPalomasCestaHembra");
    QCOMPARE(QApplication::focusWidget(), hembras);
    QTest::keyClicks(hembras, "10");
    QTest::keyClick(hembras, Qt::Key_Tab);
    QTest::keyClicks(QApplication::focusWidget(), "12");
    QCOMPARE(hijo(f.get(), "txtPalomasCestaMacho")->text(), QStringLiteral("12"));
    QCOMPARE(hembras->text(), QStringLiteral("10"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(mesas, 1);
    QCOMPARE(textos(), QStringList{"¿Desea Separar las palomas de Fuera de Concurso de las que Concursan?"});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Pregunta);
    const auto t = PalomasCesta(base->db, fixtures::kFechaDia, "101");
    QVERIFY(t);
    QCOMPARE(t->hembras, 10);
    QCOMPARE(t->machos, 12);
    QCOMPARE(t->separar, separar);
    QCOMPARE(escriturasTamanos(), 1);
    QVERIFY(hembras->isReadOnly());
    // The next member on the same race: no question, nothing stored again.
    mensajes.clear();
    teclearIntro(hijo(f.get(), "Text1"), "0002");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(mesas, 2);
    QCOMPARE(textos(), QStringList{});
    QCOMPARE(escriturasTamanos(), 1);
  }

  void tamanoNegativo() {
    auto f = abrir();
    elegir(f.get(), "101");
    socio(f.get(), "0001");
    boton(f.get(), 0)->click();
    mensajes.clear();
    tamanos(f.get(), "-5", "20");
    boton(f.get(), 0)->click();
    QCOMPARE(textos(), QStringList{"El número de palomas por cesta debe ser mayor que 0."});
    QCOMPARE(escriturasTamanos(), 0);
    QCOMPARE(cuenta("SELECT COUNT(*) FROM Enceste"), 0);
    QVERIFY(!f->entrega());
    QVERIFY(!hijo(f.get(), "txtPalomasCestaMacho")->isReadOnly());
  }

  void encesteFinalizado() {
    QVERIFY_THROWS_NO_EXCEPTION(GuardarConfiguracionCestas(base->db, fixtures::kFechaDia, "101", 20, 20, false));
    IniciarEnceste(base->db, {"00101", "0001"}, fixtures::kFechaDia, "101");
    ejecutar(base->db, "UPDATE Enceste SET Finalizado = -1");
    ejecutar(base->db, "DELETE FROM EscriturasCesta");
    auto f = abrir();
    elegir(f.get(), "101");
    socio(f.get(), "0001");
    boton(f.get(), 0)->click();
    QCOMPARE(textos(), QStringList{});
    QVERIFY(f->entrega());
    QVERIFY(f->entrega()->finalizado);
    QCOMPARE(f->entrega()->informacionCestas, QStringLiteral("Palomas por Cesta- Machos:20 Hembras:20"));
    QCOMPARE(cuenta("SELECT COUNT(*) FROM Enceste"), 1);
    QCOMPARE(cuenta("SELECT Finalizado FROM Enceste"), -1);
    QCOMPARE(escriturasTamanos(), 0);
  }

  // "Configuración Cestas": its two refusals, then the window's own store
  // is not repeated by "Aceptar".
  void configuracion() {
    auto f = abrir();
    QStringList abiertas;
    f->fijarAbrirConfiguracion([&](const QString& fecha, const QString& punto, const QString& club) {
      abiertas << fecha + "|" + punto + "|" + club;
      GuardarConfiguracionCestas(base->db, fecha, punto, 9, 12, false);
      return std::optional(FrmEncesteInicial::TamanosGuardados{"12", "9", false});
    });
    boton(f.get(), 2)->click();
    elegir(f.get(), "101");
    boton(f.get(), 2)->click();
    QCOMPARE(textos(), (QStringList{"Debe elegir el concurso", "No se han configurado las cestas."}));
    QVERIFY(abiertas.isEmpty());

    mensajes.clear();
    QVERIFY_THROWS_NO_EXCEPTION(GuardarConfiguracionCestas(base->db, fixtures::kFechaDia, "101", 20, 20, true));
    elegir(f.get(), "101");
    boton(f.get(), 2)->click();
    QCOMPARE(abiertas, QStringList{fixtures::kFechaDia + "|101|00101"});
    QCOMPARE(hijo(f.get(), "txtPalomasCestaMacho")->text(), QStringLiteral("12"));
    ejecutar(base->db, "DELETE FROM EscriturasCesta");
    socio(f.get(), "0001");
    boton(f.get(), 0)->click();
    QCOMPARE(textos(), QStringList{});
    QCOMPARE(escriturasTamanos(), 0);
    QCOMPARE(f->entrega()->informacionCestas, QStringLiteral("Palomas por Cesta- Machos:12 Hembras:9"));
  }

  // Mode "1": the per-basket list as a PDF in the working folder's temp.
  void listaPorCestas() {
    auto f = abrir("1");
    QVERIFY(hijo(f.get(), "Text1")->isHidden());
    QCOMPARE(boton(f.get(), 0)->text().remove(u'&'), QStringLiteral("Imprimir"));
    boton(f.get(), 0)->click();  // no race: nothing printed, nothing said
    QVERIFY(f->ultimoPdf().isEmpty());
    QVERIFY(mensajes.empty());

    elegir(f.get(), "101");
    for (bool conSocio : {false, true}) {
      mensajes.clear();
      boton(f.get(), conSocio ? 3 : 0)->click();
      QCOMPARE(pdfNombrado(), f->ultimoPdf());  // without a printer, where the listing went
      QVERIFY2(QFileInfo(f->ultimoPdf()).absolutePath() == QDir(base->dir.filePath("temp")).absolutePath(),
               qPrintable(f->ultimoPdf()));
      const QString t = textoPdf(f->ultimoPdf());
      QVERIFY(t.contains("PALOMAS DEL ENCESTE POR CESTA"));
      QVERIFY(t.contains("Cesta nº 1"));
      QVERIFY(t.contains("Cesta nº 2"));
      QCOMPARE(t.contains("(0001) "), conSocio);
    }
  }
};

VINDARO_PRUEBA_VENTANA(VentanaEnceste)
#include "test_ventana_enceste.moc"
