// The press listing's windows: the race picker with its messages, and the
// listing's sheets on screen and printed to PDF (read with pdftotext).

#include "CarreraPrensa.h"
#include "app/impresion/Impresora.h"
#include "app/ui/Trabajo.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "palmares/Prensa.h"
#include "palmares/ui/ListPren.h"
#include "palmares/ui/PListaPrensa.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableView>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;
using vindaro::palmares::ListPren;
using vindaro::palmares::PLISTAPRENSA;

namespace {

QString poppler(const QString& programa, const QStringList& argumentos) {
  QProcess p;
  p.start(programa, argumentos);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

QStringList paginasPdf(const QString& ruta) {
  QStringList r = poppler(QStringLiteral("pdftotext"), {"-layout", ruta, "-"}).split(u'\f');
  if (!r.isEmpty() && r.last().trimmed().isEmpty()) r.removeLast();
  return r;
}

// "ancho x alto" of the PDF's pages, in points.
QString tamanoPagina(const QString& ruta) {
  const auto m = QRegularExpression(QStringLiteral("Page size:\\s+([0-9.]+) x ([0-9.]+)"))
                     .match(poppler(QStringLiteral("pdfinfo"), {ruta}));
  return m.hasMatch() ? QStringLiteral("%1 x %2").arg(qRound(m.captured(1).toDouble())).arg(qRound(m.captured(2).toDouble()))
                      : QString();
}

// The top left corner, in points, of the first printed word `palabra` of
// page `pagina` (from 1).
QPointF sitioPalabra(const QString& ruta, int pagina, const QString& palabra) {
  const QString bbox = poppler(QStringLiteral("pdftotext"),
                               {"-bbox", "-f", QString::number(pagina), "-l", QString::number(pagina), ruta, "-"});
  const auto m = QRegularExpression(QStringLiteral("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>%1</word>")
                                        .arg(QRegularExpression::escape(palabra)))
                     .match(bbox);
  return m.hasMatch() ? QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QPointF(-1, -1);
}

// The rightmost edge, in points, of the words printed on page `pagina`.
double derechaMaxima(const QString& ruta, int pagina) {
  const QString bbox = poppler(QStringLiteral("pdftotext"),
                               {"-bbox", "-f", QString::number(pagina), "-l", QString::number(pagina), ruta, "-"});
  double r = 0;
  static const QRegularExpression xMax(QStringLiteral("<word [^>]*xMax=\"([0-9.]+)\""));
  for (auto it = xMax.globalMatch(bbox); it.hasNext();) r = std::max(r, it.next().captured(1).toDouble());
  return r;
}

QWidget* hoja(const QWidget* l, int n) { return hijo<QWidget>(l, QStringLiteral("Picture1(%1)").arg(n)); }
QTableView* caja(const QWidget* l, int i) { return l->findChild<QTableView*>(QStringLiteral("Grid2(%1)").arg(i)); }

}  // namespace

class VentanaPrensa : public QObject, public PruebaVentana {
  Q_OBJECT

  std::unique_ptr<CarreraPrensa> carrera;

  QLineEdit* fecha(QWidget* v) { return hijo(v, "MaskEdBox1"); }
  QLineEdit* numero(QWidget* v) { return hijo(v, "Text1"); }
  QTableView* lista(QWidget* v) { return hijo<QTableView>(v, "Grid1(0)"); }
  QPushButton* visualizar(QWidget* v) { return hijo<QPushButton>(v, "Command2"); }
  QStringList prensa() {
    QStringList r;
    for (const Fila& f : filas(base->db, "SELECT club || '/' || socio || '=' || clas AS t FROM Prensa ORDER BY club, socio"))
      r << f.value("t").toString();
    return r;
  }
  // "&Visualizar": runs `alAbrirse` on the listing when it opens, and
  // tells whether it opened.
  bool abrirListado(QWidget* v, std::function<void(ListPren&)> enListado = {}, bool conIntro = false) {
    QObject dueno;
    bool abierta = false;
    alAbrirse<ListPren>(&dueno, [&](ListPren& l) {
      abierta = true;
      if (enListado) enListado(l);
    });
    if (conIntro)
      intro(visualizar(v));
    else
      visualizar(v)->click();
    return abierta;
  }
  std::unique_ptr<ListPren> listado(const QString& numero = "01") {
    return abrirVentana<ListPren>(sesion, palmares::construirPrensa(base->db, *ClaveConcurso::de("07/05/2005", numero)));
  }
  QStringList pdfs() const { return QDir(base->dir.filePath("temp")).entryList({"*.pdf"}); }

 private slots:
  void init() {
    preparar();
    carrera = std::make_unique<CarreraPrensa>(base->db);
    carrera->concurso("10", "101");
  }
  void cleanup() {
    carrera.reset();
    terminar();
  }

  // The day's races in number order, the list focused on the first; a
  // click takes a row's number into the number box.
  void listaDelDia() {
    auto v = abrirVentana<PLISTAPRENSA>(sesion);
    QCOMPARE(v->windowTitle(), QStringLiteral("LISTADO DE PRENSA- Selección del concurso"));
    teclearIntro(fecha(v.get()), "07052005");
    QCOMPARE(filasMostradas(lista(v.get())),
             (QStringList{"01|LOCAL SOCIAL|ORZOLA", "02|LOCAL SOCIAL|TEJINA", "10|LOCAL SOCIAL|ORZOLA"}));
    QCOMPARE(QApplication::focusWidget(), lista(v.get()));
    QCOMPARE(lista(v.get())->currentIndex().row(), 0);
    QVERIFY(mensajes.empty());
    QTest::keyClick(lista(v.get()), Qt::Key_Down);
    QTest::keyClick(lista(v.get()), Qt::Key_Return);
    QCOMPARE(numero(v.get())->text(), QStringLiteral("02"));
    QCOMPARE(QApplication::focusWidget(), numero(v.get()));
    auto* g = lista(v.get());
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(2, 1)).center());
    QCOMPARE(numero(v.get())->text(), QStringLiteral("10"));
    // Enter in the number box moves on to "&Visualizar".
    intro(numero(v.get()));
    QCOMPARE(QApplication::focusWidget(), visualizar(v.get()));
  }

  // A race whose championship is unknown gives the lookup's warning and is
  // left out, but its typed number still opens its listing.
  void campeonatoDesconocido() {
    carrera->concurso("05", "101", "77", "2005-05-08");
    auto v = abrirVentana<PLISTAPRENSA>(sesion);
    teclearIntro(fecha(v.get()), "08052005");
    QCOMPARE(textos(), QStringList{"El código del campeonato no existe. Si desea buscarlo pulse la tecla <F8>."});
    QCOMPARE(filasMostradas(lista(v.get())), QStringList{"||"});
    QCOMPARE(QApplication::focusWidget(), fecha(v.get()));
    auto* g = lista(v.get());
    teclear(numero(v.get()), "5");
    // A click on the empty list copies nothing; the number left is padded.
    QTest::mouseClick(g->viewport(), Qt::LeftButton, {}, g->visualRect(g->model()->index(0, 0)).center());
    QCOMPARE(numero(v.get())->text(), QStringLiteral("05"));
    QCOMPARE(QApplication::focusWidget(), numero(v.get()));
    mensajes.clear();
    QString suelta;
    QVERIFY(abrirListado(v.get(), [&](ListPren& l) { suelta = hijo<QLabel>(&l, "Label2(1)")->text(); }));
    QCOMPARE(suelta, QStringLiteral("Desde ORZOLA"));
    QCOMPARE(numero(v.get())->text(), QStringLiteral("05"));
    QVERIFY(sesion.concurso.has_value());
    QCOMPARE(sesion.concurso->numero, QStringLiteral("05"));
    QCOMPARE(sesion.concurso->fechaIso(), QStringLiteral("2005-05-08"));
  }

  // Enter on a date without races: the message, the list as it was.
  void fechaSinConcursos() {
    auto v = abrirVentana<PLISTAPRENSA>(sesion);
    teclearIntro(fecha(v.get()), "07052005");
    teclearIntro(fecha(v.get()), "09052005");
    QCOMPARE(textos(), QStringList{"El concurso no existe."});
    QCOMPARE(mensajes.front().tipo, TipoMensaje::Critico);
    QCOMPARE(filasMostradas(lista(v.get())).size(), 3);
    QCOMPARE(QApplication::focusWidget(), fecha(v.get()));
  }

  // Leaving the date box: empty says nothing; a partial date does nothing
  // on Enter and is refused on leaving; "&Visualizar" refuses it too.
  void fechaIncompleta() {
    auto v = abrirVentana<PLISTAPRENSA>(sesion);
    numero(v.get())->setFocus();
    QTest::qWait(20);
    QVERIFY(mensajes.empty());
    teclearIntro(fecha(v.get()), "0705");
    QVERIFY(mensajes.empty());
    QCOMPARE(filasMostradas(lista(v.get())), QStringList{"||"});
    numero(v.get())->setFocus();
    QTest::qWait(20);
    QCOMPARE(textos(), QStringList{"La fecha introducida no es correcta."});
    QCOMPARE(QApplication::focusWidget(), fecha(v.get()));

    for (const QString& f : {QString("0705"), QString()}) {
      mensajes.clear();
      teclear(fecha(v.get()), f);
      QVERIFY(!abrirListado(v.get()));
      QCOMPARE(textos(), QStringList{"La fecha introducida no es correcta."});
    }
  }

  // The number typed "1" is race 01, and the current race stays "01".
  void numeroRellenado() {
    carrera->club("00101", "C.C. ALTAMAR");
    carrera->socio("00101", "0001", "ANA", "PEREZ");
    carrera->clasificada("00101", "0001", 1);
    auto v = abrirVentana<PLISTAPRENSA>(sesion);
    teclear(fecha(v.get()), "07052005");
    // The number box takes digits only.
    teclearIntro(numero(v.get()), "a1-");
    QCOMPARE(numero(v.get())->text(), QStringLiteral("01"));
    QStringList linea;
    QCOMPARE(QApplication::focusWidget(), visualizar(v.get()));
    QVERIFY(abrirListado(v.get(), [&](ListPren& l) { linea = filasMostradas(caja(&l, 0)); }, true));
    QCOMPARE(linea, QStringList{"ANA PEREZ|1"});
    QCOMPARE(sesion.concurso->numero, QStringLiteral("01"));
    QCOMPARE(prensa(), QStringList{"00101/0001=1"});
    QVERIFY(mensajes.empty());
    QCOMPARE(v->focusWidget(), fecha(v.get()));
  }

  // A write refused midway: the database's message, no listing, Prensa as
  // it was.
  void escrituraRechazada() {
    carrera->club("00101", "C.C. ALTAMAR");
    carrera->clasificada("00101", "0001", 1, "02");
    palmares::construirPrensa(base->db, *ClaveConcurso::de("07/05/2005", "02"));
    carrera->clasificada("00101", "0001", 1);
    carrera->clasificada("00101", "0002", 2);
    ejecutar(base->db, "CREATE TRIGGER rechazo BEFORE INSERT ON Prensa WHEN NEW.socio = '0002' "
                       "BEGIN SELECT RAISE(ABORT, 'escritura rechazada'); END");
    auto v = abrirVentana<PLISTAPRENSA>(sesion);
    teclear(fecha(v.get()), "07052005");
    teclear(numero(v.get()), "01");
    QVERIFY(!abrirListado(v.get()));
    QCOMPARE(mensajes.size(), std::size_t(1));
    QVERIFY2(mensajes.front().texto.contains("escritura rechazada"), qPrintable(mensajes.front().texto));
    QCOMPARE(prensa(), QStringList{"00101/0001=1"});
  }

  void cabeceras() {
    carrera->clubes(1);
    carrera->clasificada("10001", "0001", 1, "02");
    auto l = listado("02");
    QCOMPARE(l->windowTitle(), QStringLiteral("Listado para la Prensa"));
    QCOMPARE(hijo<QLabel>(l.get(), "Label1")->text(), QStringLiteral("Federación Colombófila de Corvanta"));
    QCOMPARE(hijo<QLabel>(l.get(), "Label2(0)")->text(),
             QStringLiteral("Resultado del Concurso celebrado el día 07/05/2005"));
    QCOMPARE(hijo<QLabel>(l.get(), "Label2(1)")->text(), QStringLiteral("Desde TEJINA"));
    const QStringList titulo = filasMostradas(hijo<QTableView>(l.get(), "Grid3"));
    QCOMPARE(titulo.size(), 1);
    QVERIFY(titulo[0].startsWith("Clas|NOMBRE SOCIO||Clas|NOMBRE SOCIO|"));
    QVERIFY(titulo[0].endsWith("||Clas|NOMBRE SOCIO"));
    // Seven blocks of place, name and spacer, and an eighth without spacer,
    // at 15 twips to the pixel: 400, 1560 and 20 twips.
    for (const char* nombre : {"Grid1", "Grid3"}) {
      auto* g = hijo<QTableView>(l.get(), nombre);
      QCOMPARE(g->model()->columnCount(), 23);
      for (int c = 0; c < 23; ++c) QCOMPARE(g->columnWidth(c), c % 3 == 0 ? 27 : c % 3 == 1 ? 104 : 1);
    }
    const QStringList general = filasMostradas(hijo<QTableView>(l.get(), "Grid1"));
    QCOMPARE(general.size(), 25);
    QVERIFY(general[0].startsWith("1|SOCIO1 APELLIDO||"));
    QCOMPARE(hijo<QLabel>(l.get(), "Label3(0)")->text(), QStringLiteral("CLUB 1"));
  }

  void cajasPorHoja_data() {
    QTest::addColumn<int>("clubes");
    QTest::addColumn<int>("hojas");
    QTest::newRow("5 clubes") << 5 << 2;
    QTest::newRow("6 clubes") << 6 << 2;
    QTest::newRow("20 clubes") << 20 << 2;
    QTest::newRow("21 clubes") << 21 << 3;
  }
  // Boxes 0 to 4 on sheet 1; then fifteen a sheet from the top left.
  void cajasPorHoja() {
    QFETCH(int, clubes);
    QFETCH(int, hojas);
    carrera->clubes(clubes);
    auto l = listado();
    QCOMPARE(l->hojas(), hojas);
    QCOMPARE(hijo<QSpinBox>(l.get(), "SpinButton1")->maximum(), hojas);
    for (int i = 0; i < clubes; ++i) {
      const palmares::SitioCaja s = palmares::sitioCaja(i);
      QTableView* c = caja(l.get(), i);
      QVERIFY(c);
      QCOMPARE(c->parentWidget(), hoja(l.get(), s.hoja + 1));
      QVERIFY(!c->isHidden());
      QCOMPARE(hijo<QLabel>(l.get(), QStringLiteral("Label3(%1)").arg(i))->text(), QStringLiteral("CLUB %1").arg(i + 1));
    }
    // The first box of a later sheet at its top left: 135, 555 twips.
    if (clubes > 5) QCOMPARE(caja(l.get(), clubes > 20 ? 20 : 5)->pos(), QPoint(9, 37));
    for (int i = clubes; caja(l.get(), i); ++i) QVERIFY(caja(l.get(), i)->isHidden());
    // The print reaches every sheet: the last club on the last page.
    if (clubes > 20) {
      hijo<QPushButton>(l.get(), "SSCommand1(1)")->click();
      const QStringList p = paginasPdf(l->ultimoPdf());
      QCOMPARE(p.size(), hojas);
      QVERIFY(p.last().contains(QStringLiteral("CLUB %1").arg(clubes)));
      QVERIFY(!p[1].contains(QStringLiteral("CLUB %1").arg(clubes)));
    }
  }

  // The page switch shows one sheet at its own offset; the bars move only
  // the sheet shown.
  void hojasYDesplazamiento() {
    carrera->clubes(6);
    auto l = listado();
    auto* paso = hijo<QSpinBox>(l.get(), "SpinButton1");
    auto* h = hijo<QScrollBar>(l.get(), "HScroll1");
    auto* vb = hijo<QScrollBar>(l.get(), "VScroll1");
    QVERIFY(hoja(l.get(), 1)->isVisible());
    QVERIFY(!hoja(l.get(), 2)->isVisible());
    QVERIFY(h->maximum() > 0 && vb->maximum() > 0);
    h->setValue(30);
    paso->setValue(2);
    QVERIFY(!hoja(l.get(), 1)->isVisible());
    QVERIFY(hoja(l.get(), 2)->isVisible());
    QCOMPARE(h->value(), 0);
    vb->setValue(20);
    QCOMPARE(hoja(l.get(), 2)->pos(), QPoint(0, -20));
    QCOMPARE(hoja(l.get(), 1)->pos(), QPoint(-30, 0));
    paso->setValue(1);
    QCOMPARE(h->value(), 30);
    QCOMPARE(vb->value(), 0);
    QCOMPARE(hoja(l.get(), 1)->pos(), QPoint(-30, 0));
    // PgDn and PgUp move the sheet by the viewport's page.
    QTest::keyClick(hijo<QPushButton>(l.get(), "SSCommand1(1)"), Qt::Key_PageDown);
    QCOMPARE(vb->value(), std::min(vb->maximum(), vb->pageStep()));
    QCOMPARE(hoja(l.get(), 1)->pos(), QPoint(-30, -vb->value()));
    QTest::keyClick(hijo<QPushButton>(l.get(), "SSCommand1(1)"), Qt::Key_PageUp);
    QCOMPARE(vb->value(), 0);
  }

  // Every sheet printed in order on landscape A4, whatever the screen
  // shows, which stays as it was; a club longer than its box prints every
  // line; a later job is portrait again.
  void impresion() {
    // A portrait job before it.
    const auto vertical = [this] {
      return ui::imprimir(nullptr, base->dir.path(), {QStringLiteral("Otro listado"), 1},
                          [](Impresora& imp) -> std::optional<Mensaje> {
                            imp.fijarEscala(Impresora::Escala::Twips);
                            imp.imprimirLinea(QStringLiteral("VERTICAL"));
                            return std::nullopt;
                          });
    };
    QCOMPARE(tamanoPagina(vertical().rutaPdf), QStringLiteral("595 x 842"));
    carrera->clubes(5);
    carrera->club("20006", "CLUB LARGO");
    for (int i = 1; i <= 20; ++i) {
      const QString s = QStringLiteral("%1").arg(i, 4, 10, QLatin1Char('0'));
      carrera->socio("20006", s, QStringLiteral("MIEMBRO%1").arg(i, 2, 10, QLatin1Char('0')), "X");
      carrera->clasificada("20006", s, 100 + i);
    }
    auto l = listado();
    QVERIFY(l->lineasPorCaja() < 20);
    QCOMPARE(hijo<QLabel>(l.get(), "Label3(6)")->text(), QStringLiteral("CLUB LARGO"));
    hijo<QSpinBox>(l.get(), "SpinButton1")->setValue(2);
    hijo<QScrollBar>(l.get(), "HScroll1")->setValue(25);

    QStringList antes;
    for (int vez = 0; vez < 2; ++vez) {
      mensajes.clear();
      hijo<QPushButton>(l.get(), "SSCommand1(1)")->click();
      QCOMPARE(mensajes.size(), std::size_t(1));
      QVERIFY(mensajes.front().texto.startsWith("El listado se ha guardado en"));
      const QString pdf = l->ultimoPdf();
      QVERIFY(QFile::exists(pdf));
      QCOMPARE(tamanoPagina(pdf), QStringLiteral("842 x 595"));
      const QStringList p = paginasPdf(pdf);
      QCOMPARE(p.size(), 2);
      for (const char* t : {"Federación Colombófila de Corvanta", "Resultado del Concurso celebrado el día 07/05/2005",
                            "Desde ORZOLA", "Clas", "NOMBRE SOCIO", "SOCIO1 APELLIDO", "CLUB 5"})
        QVERIFY2(p[0].contains(QString::fromUtf8(t)), t);
      // Nothing prints past the overall classification's frame (16215 twips).
      QVERIFY2(derechaMaxima(pdf, 1) <= 16215 / 20.0, qPrintable(QString::number(derechaMaxima(pdf, 1))));
      for (int i = 1; i <= 20; ++i) QVERIFY2(p[1].contains(QStringLiteral("MIEMBRO%1 X").arg(i, 2, 10, QLatin1Char('0'))), qPrintable(QString::number(i)));
      QVERIFY(!p[0].contains("CLUB LARGO"));
      QVERIFY(p[1].contains("CLUB LARGO"));
      // Box 5 prints at the top left of sheet 2: 135, 555 twips.
      const QPointF s = sitioPalabra(pdf, 2, "MIEMBRO01");
      QVERIFY2(std::abs(s.x() - (135 + 45) / 20.0) < 2 && s.y() > 555 / 20.0 && s.y() < 555 / 20.0 + 15,
               qPrintable(QStringLiteral("%1,%2").arg(s.x()).arg(s.y())));
      if (vez == 0) antes = p;
      QCOMPARE(p, antes);
      // The screen as it was.
      QCOMPARE(l->hojaMostrada(), 2);
      QVERIFY(hoja(l.get(), 2)->isVisible());
      QCOMPARE(hoja(l.get(), 2)->pos(), QPoint(-25, 0));
    }

    // A portrait job after it stays portrait.
    QCOMPARE(tamanoPagina(vertical().rutaPdf), QStringLiteral("595 x 842"));
  }

  // A name longer than its column prints up to its last whole word, in
  // every box it shows in.
  void nombreLargoImpresoHastaUnaPalabra() {
    const QString completo = QString::fromUtf8("CARMEN HERNANDEZ SUAREZ DE LA PEÑA MONTERO GALVAN");
    carrera->club("20007", "CLUB NOMBRES");
    carrera->socio("20007", "0001", "CARMEN", completo.section(' ', 1));
    carrera->clasificada("20007", "0001", 1);
    auto l = listado();
    hijo<QPushButton>(l.get(), "SSCommand1(1)")->click();
    const QStringList p = paginasPdf(l->ultimoPdf());
    QVERIFY(!p.isEmpty());
    static const QRegularExpression nombre(QString::fromUtf8("CARMEN( [A-ZÑ]+)*"));
    int vistos = 0;
    for (const QString& pagina : p)
      for (auto it = nombre.globalMatch(pagina); it.hasNext(); ++vistos) {
        const QString impreso = it.next().captured(0);
        QVERIFY2(impreso == completo || completo.startsWith(impreso + ' '), qPrintable(impreso));
        QVERIFY2(impreso.startsWith("CARMEN HERNANDEZ"), qPrintable(impreso));
      }
    QVERIFY(vistos > 0);
  }

  // Five clubs: the second sheet prints empty.
  void segundaHojaVacia() {
    carrera->clubes(5);
    auto l = listado();
    hijo<QPushButton>(l.get(), "SSCommand1(1)")->click();
    const QString pdf = l->ultimoPdf();
    QCOMPARE(poppler("pdfinfo", {pdf}).contains(QRegularExpression("Pages:\\s+2\\b")), true);
    const QStringList p = paginasPdf(pdf);
    QVERIFY(p.size() >= 1);
    QVERIFY(p.size() < 2 || p[1].trimmed().isEmpty());
  }

  // A PDF that cannot be written: the job is abandoned, nothing is left,
  // the cause is shown and the window stays.
  void impresionAbandonada() {
    carrera->clubes(2);
    auto l = listado();
    QFile bloqueo(base->dir.filePath("temp"));
    QVERIFY(bloqueo.open(QIODevice::WriteOnly));
    bloqueo.close();
    hijo<QPushButton>(l.get(), "SSCommand1(1)")->click();
    QCOMPARE(mensajes.size(), std::size_t(1));
    QCOMPARE(mensajes.front().tipo, TipoMensaje::Critico);
    QVERIFY(l->ultimoPdf().isEmpty());
    QVERIFY(l->isVisible());
    QVERIFY(QFileInfo(base->dir.filePath("temp")).isFile());
  }
};

VINDARO_PRUEBA_VENTANA(VentanaPrensa)
#include "test_ventana_prensa.moc"
