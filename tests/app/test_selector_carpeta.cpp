// The folder chooser of the export and import windows driven by keys: a
// folder's path typed into its name box and Enter, also while the path
// completer's list is open over the box, chooses that folder (never the
// root nor another one), and the chooser opens next time where it was
// left.

#include "app/reglas/Ajustes.h"
#include "app/ui/Mensajes.h"
#include "app/ui/SelectorCarpeta.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QTimer>
#include <QSettings>
#include <QTemporaryDir>
#include <QtTest>
#include <cerrno>
#include <optional>
#include <vector>

using namespace vindaro;
using namespace vindaro::pruebas;

namespace {
const QString kClave = QStringLiteral("Pruebas/CarpetaSelector");

QString canonica(const QString& ruta) { return QFileInfo(ruta).canonicalFilePath(); }
}  // namespace

class TestSelectorCarpeta : public QObject {
  Q_OBJECT

  QTemporaryDir raiz;

  // What the chooser gives back when `teclas` are typed into its name box
  // and Enter pressed; `conLista`: the keys wait for the completer's list
  // to show, `bajar` times Down go into it, and Enter then. A second Enter
  // accepts what the box then holds when the first only closed the list
  // or completed the path. `listaVista` tells whether the list showed;
  // `aviso` takes any message the chooser put up instead.
  std::optional<QString> elegirTecleando(const QString& teclas, bool conLista, int bajar, bool* listaVista,
                                         QString* aviso) {
    QWidget ventana;
    mostrarActiva(&ventana);
    *listaVista = false;
    alAbrirse<QFileDialog>(this, [&](QFileDialog& d) {
      auto* nombre = hijo<QLineEdit>(&d, QStringLiteral("fileNameEdit"));
      QCOMPARE(QApplication::focusWidget(), nombre);
      nombre->selectAll();
      QTest::keyClicks(nombre, teclas);
      if (conLista) {
        QCompleter* c = nombre->completer();
        QVERIFY(c);
        *listaVista = QTest::qWaitFor([c] { return c->popup()->isVisible(); }, 10000);
        for (int i = 0; i < bajar; ++i) QTest::keyClick(c->popup(), Qt::Key_Down);
      }
      // Any message the chooser shows is read and closed.
      QTimer vigia;
      connect(&vigia, &QTimer::timeout, &d, [&] {
        if (auto* m = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
          *aviso = m->text();
          m->reject();
        }
      });
      vigia.start(10);
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
      if (d.isVisible()) {
        QTRY_VERIFY(!QApplication::activePopupWidget());
        QTest::keyClick(nombre, Qt::Key_Return);
      }
    });
    return ui::elegirCarpeta(&ventana, {QStringLiteral("Carpeta"), QStringLiteral("dlgPrueba"), kClave, false});
  }

 private slots:
  void initTestCase() {
    fixtures::ajustesPropios();
    // Two folders sharing the start of their names, each with a subfolder:
    // the completer offers both while the common part is typed.
    for (const char* d : {"traspasos/club", "traspasos2/otro", "vacia"}) QVERIFY(QDir(raiz.path()).mkpath(d));
  }
  void init() { abrirAjustes()->remove(kClave); }

  // The folder typed, by hand, in the ways a user types it; Enter with the
  // completer's list open or after it closed.
  void carpetaTecleada_data() {
    QTest::addColumn<QString>("teclas");  // under the temporary root
    QTest::addColumn<bool>("conLista");
    QTest::addColumn<int>("bajar");
    QTest::addColumn<QString>("esperada");
    QTest::newRow("prefijo de dos, lista abierta") << "traspasos" << true << 0 << "traspasos";
    QTest::newRow("prefijo de dos, la primera de la lista") << "traspasos" << true << 1 << "traspasos";
    QTest::newRow("con barra final") << "traspasos/" << false << 0 << "traspasos";
    QTest::newRow("subcarpeta elegida en la lista") << "traspasos/cl" << true << 1 << "traspasos/club";
    QTest::newRow("sin hijas") << "vacia" << false << 0 << "vacia";
  }
  void carpetaTecleada() {
    QFETCH(QString, teclas);
    QFETCH(bool, conLista);
    QFETCH(int, bajar);
    QFETCH(QString, esperada);
    bool listaVista = false;
    QString aviso;
    const auto elegida = elegirTecleando(QDir(raiz.path()).filePath(teclas), conLista, bajar, &listaVista, &aviso);
    if (conLista) QVERIFY2(listaVista, "the completer's list never showed");
    QVERIFY2(aviso.isEmpty(), qPrintable(aviso));
    QVERIFY2(elegida, "the chooser was not accepted");
    QCOMPARE(canonica(*elegida), canonica(QDir(raiz.path()).filePath(esperada)));
    // Remembered: the next chooser opens there.
    QCOMPARE(canonica(abrirAjustes()->value(kClave).toString()), canonica(QDir(raiz.path()).filePath(esperada)));
    QString abierta;
    QWidget ventana;
    mostrarActiva(&ventana);
    alAbrirse<QFileDialog>(this, [&](QFileDialog& d) {
      abierta = d.directory().absolutePath();
      QTest::keyClick(&d, Qt::Key_Escape);
    });
    QVERIFY(!ui::elegirCarpeta(&ventana, {QStringLiteral("Carpeta"), QStringLiteral("dlgPrueba"), kClave, false}));
    QCOMPARE(canonica(abierta), canonica(QDir(raiz.path()).filePath(esperada)));
  }

  // A folder the settings file cannot remember is still the one chosen,
  // after a warning that names the file and the cause.
  void carpetaQueNoSeRecuerdaLoDice() {
    std::vector<Mensaje> dichos;
    Mensajes::fijarRespondedor([&](const Mensaje& m) {
      dichos.push_back(m);
      return false;
    });
    std::optional<QString> elegida;
    bool listaVista = false;
    QString aviso;
    {
      const fixtures::SincronizacionFijada fallida(Sincronizado::Fichero, [](const QString&, const std::function<int()>&) { return EIO; });
      elegida = elegirTecleando(QDir(raiz.path()).filePath("vacia"), false, 0, &listaVista, &aviso);
    }
    Mensajes::fijarRespondedor({});
    QVERIFY2(elegida, "the chooser was not accepted");
    QCOMPARE(canonica(*elegida), canonica(QDir(raiz.path()).filePath("vacia")));
    QCOMPARE(dichos.size(), size_t(1));
    QCOMPARE(dichos[0].tipo, TipoMensaje::Aviso);
    QCOMPARE(dichos[0].titulo, QStringLiteral("Carpeta"));
    QCOMPARE(dichos[0].texto, "No se ha podido guardar la configuración de la última carpeta elegida en " + rutaAjustes() +
                                  ": error de E/S (Input/output error). La carpeta " + *elegida +
                                  " se usa igualmente; la próxima vez no se abrirá en ella.");
    QVERIFY(!abrirAjustes()->contains(kClave));
  }
};

VINDARO_PRUEBA_VENTANA(TestSelectorCarpeta)
#include "test_selector_carpeta.moc"
