// A window printed as one page: each printable control at its own place,
// read back from the PDF with pdftotext.

#include "app/impresion/Impresion.h"
#include "app/impresion/Impresora.h"
#include "app/ui/ImprimirFormulario.h"
#include "fixtures/PruebasVentanas.h"

#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::Impresion;

namespace {

QString pdftotext(const QStringList& argumentos) {
  QProcess p;
  p.start(QStringLiteral("pdftotext"), argumentos);
  if (!p.waitForFinished(30000) || p.exitCode() != 0) return {};
  return QString::fromUtf8(p.readAllStandardOutput());
}

// Left edge in twips of each printed word of page 1 (pdftotext -bbox
// gives points: 20 twips each).
QMap<QString, double> izquierdas(const QString& ruta) {
  static const QRegularExpression palabra(QStringLiteral("<word xMin=\"([0-9.]+)\"[^>]*>([^<]*)</word>"));
  QMap<QString, double> r;
  const QString bbox = pdftotext({"-bbox", "-f", "1", "-l", "1", ruta, "-"});
  for (auto it = palabra.globalMatch(bbox); it.hasNext();) {
    const auto m = it.next();
    r.insert(m.captured(2), m.captured(1).toDouble() * 20);
  }
  return r;
}

}  // namespace

class TestImprimirFormulario : public QObject {
  Q_OBJECT

 private slots:
  void init() {
    QVERIFY(dir.isValid());
    fuentes = {QStringLiteral("Arial"), QStringLiteral("Courier New")};
  }

  void ventanaImpresaComoPagina() {
    // A page-sized panel at the window's origin, laid out in pixels of
    // 15 twips, as the press listing lays out its pages.
    QWidget ventana;
    ventana.resize(794, 1123);
    auto* panel = new QWidget(&ventana);
    panel->setGeometry(0, 0, 794, 1123);

    auto* titulo = new QLabel(QStringLiteral("CLASIFICACION GENERAL"), panel);
    titulo->setGeometry(100, 40, 400, 30);
    titulo->setAlignment(Qt::AlignHCenter);
    auto* oculta = new QLabel(QStringLiteral("ETIQUETAOCULTA"), panel);
    oculta->setGeometry(100, 80, 200, 20);
    oculta->hide();
    auto* club = new QLineEdit(QStringLiteral("ALTAMAR"), panel);
    club->setGeometry(100, 120, 300, 24);
    club->setAlignment(Qt::AlignRight);

    // Five rows in view of eight: 5 × 20 px.
    auto* tabla = new QTableWidget(8, 3, panel);
    tabla->setProperty("Tag", "1");
    tabla->setGeometry(100, 200, 400, 100);
    tabla->verticalHeader()->setMinimumSectionSize(1);
    for (int f = 0; f < 8; ++f) tabla->setRowHeight(f, 20);
    const int anchos[] = {60, 200, 100};
    for (int c = 0; c < 3; ++c) tabla->setColumnWidth(c, anchos[c]);
    for (int f = 0; f < 8; ++f) {
      tabla->setItem(f, 0, new QTableWidgetItem(QStringLiteral("F%1").arg(f)));
      tabla->setItem(f, 1, new QTableWidgetItem(QStringLiteral("PALOMA%1").arg(f)));
      auto* puntos = new QTableWidgetItem(QStringLiteral("%1").arg(100 + f));
      puntos->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
      tabla->setItem(f, 2, puntos);
    }
    // Wider than its 60 px column in any font: cut from its end.
    tabla->item(1, 0)->setText(QStringLiteral("CORTADOCORTADOCORTADO"));

    auto* linea = new QFrame(panel);
    linea->setFrameShape(QFrame::HLine);
    linea->setGeometry(100, 320, 400, 3);

    QPixmap dibujo(20, 20);
    dibujo.fill(Qt::black);
    auto* sinMarca = new QLabel(panel);
    sinMarca->setPixmap(dibujo);
    sinMarca->setGeometry(600, 40, 20, 20);

    Impresora imp(dir.path());
    imp.fijarSalidaPdf(QStringLiteral("formulario"));
    imp.fijarEscala(Impresora::Escala::Twips);
    ImprimirFormulario(imp, &ventana, fuentes);
    QCOMPARE(imp.pagina(), 2);  // a new page is started after the window
    QString error;
    QVERIFY2(imp.finalizarDocumento(&error), qPrintable(error));

    const QString texto = pdftotext({"-layout", imp.rutaPdf(), "-"});
    QCOMPARE(texto.count(u'\f'), 1);  // the page started last stays empty and is not printed
    for (const char* visible : {"CLASIFICACION", "GENERAL", "ALTAMAR", "F0", "PALOMA0", "100", "PALOMA4", "104"})
      QVERIFY2(texto.contains(QLatin1String(visible)), visible);
    for (const char* ausente : {"ETIQUETAOCULTA", "PALOMA5", "105", "CORTADOCORTADOCORTADO"})
      QVERIFY2(!texto.contains(QLatin1String(ausente)), ausente);
    QVERIFY(QRegularExpression(QStringLiteral("\\bCORTA")).match(texto).hasMatch());

    // Places in twips: 15 to the pixel; cells 45 twips into their column,
    // right-aligned ones 30 twips short of its right edge.
    imp.fijarFuente(fuentes.gFuenteDetalle);
    imp.fijarTamanoFuente(tabla->font().pointSizeF());
    const auto x = izquierdas(imp.rutaPdf());
    QVERIFY(std::abs(x.value(QStringLiteral("F0")) - (1500 + 45)) < 2);
    QVERIFY(std::abs(x.value(QStringLiteral("PALOMA0")) - (1500 + 900 + 45)) < 2);
    const double finColumna = 1500 + 900 + 3000 + 1500;
    QVERIFY(std::abs(x.value(QStringLiteral("100")) - (finColumna - 30 - imp.anchoTexto(QStringLiteral("100")))) < 2);
    imp.fijarFuente(fuentes.gFuenteGeneral);
    imp.fijarTamanoFuente(club->font().pointSizeF());
    QVERIFY(std::abs(x.value(QStringLiteral("ALTAMAR")) - (1500 + 4500 - imp.anchoTexto(QStringLiteral("ALTAMAR")))) < 2);
  }

 private:
  QTemporaryDir dir;
  FuentesFormato fuentes;
};

VINDARO_PRUEBA_VENTANA(TestImprimirFormulario)
#include "test_imprimir_formulario.moc"
