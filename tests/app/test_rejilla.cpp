// The grid model over typed rows and the view it sets up.

#include "app/ui/ModeloRejilla.h"
#include "fixtures/PruebasVentanas.h"

#include <QBrush>
#include <QHash>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QAbstractItemModelTester>
#include <QVBoxLayout>
#include <QtTest>

using namespace vindaro;
using ui::ColumnaRejilla;
using ui::ModeloRejilla;

namespace {

struct Paloma {
  QString anilla;
  int anio = 0;
  bool encestada = false;
  bool canaria = false;
};

using Modelo = ModeloRejilla<Paloma>;

Modelo::Columnas columnas() {
  return {
      {.titulo = QStringLiteral("Nº Anilla"),
       .ancho = 90,
       .texto = [](const Paloma& p) { return p.anilla; },
       .color = [](const Paloma& p) { return p.canaria ? QColor(Qt::blue) : QColor(); }},
      {.titulo = QStringLiteral("Año"),
       .muestra = QStringLiteral("00000000"),
       .alineacion = Qt::AlignRight | Qt::AlignVCenter,
       .alineacionTitulo = Qt::AlignRight | Qt::AlignVCenter,
       .texto = [](const Paloma& p) { return QString::number(p.anio); }},
      {.titulo = QStringLiteral("En cesta"),
       .marcada = [](const Paloma& p) { return p.encestada; },
       .marcar = [](Paloma& p, bool si) { p.encestada = si; }},
      {.oculta = true, .texto = [](const Paloma& p) { return p.anilla + QString::number(p.anio); }},
  };
}

std::vector<Paloma> tres() {
  return {{QStringLiteral("ESP1111111"), 2020, false, false},
          {QStringLiteral("ESP2222222"), 2021, true, true},
          {QStringLiteral("ESP3333333"), 2022, false, false}};
}

QStringList anillas(const Modelo& m) {
  QStringList r;
  for (int i = 0; i < m.rowCount(); ++i) r << m.index(i, 0).data().toString();
  return r;
}

// A store that finds its rows by ring, as a grid looked up by key keeps.
class PorAnilla {
 public:
  PorAnilla() = default;
  PorAnilla(std::vector<Paloma> filas) : filas_(std::move(filas)) { indexar(); }  // NOLINT
  const std::vector<Paloma>& filas() const { return filas_; }
  int buscar(const QString& anilla) const { return indice_.value(anilla, -1); }
  void reemplazar(int i, Paloma p) { filas_[size_t(i)] = std::move(p); indexar(); }
  void anadir(Paloma p) { filas_.push_back(std::move(p)); indexar(); }
  void quitar(int i) { filas_.erase(filas_.begin() + i); indexar(); }

 private:
  void indexar() {
    indice_.clear();
    for (size_t i = 0; i < filas_.size(); ++i) indice_.insert(filas_[i].anilla, int(i));
  }
  std::vector<Paloma> filas_;
  QHash<QString, int> indice_;
};

}  // namespace

class TestRejilla : public QObject {
  Q_OBJECT

 private slots:
  // What each role of a cell shows comes from the column table and the row.
  void celdas_data() {
    QTest::addColumn<int>("fila");
    QTest::addColumn<int>("columna");
    QTest::addColumn<int>("rol");
    QTest::addColumn<QVariant>("esperado");
    const QVariant nada;
    QTest::newRow("texto") << 1 << 0 << int(Qt::DisplayRole) << QVariant(QStringLiteral("ESP2222222"));
    QTest::newRow("número como texto") << 0 << 1 << int(Qt::DisplayRole) << QVariant(QStringLiteral("2020"));
    QTest::newRow("columna oculta también da su texto")
        << 2 << 3 << int(Qt::DisplayRole) << QVariant(QStringLiteral("ESP33333332022"));
    QTest::newRow("alineación de la columna")
        << 0 << 1 << int(Qt::TextAlignmentRole) << QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    QTest::newRow("alineación por omisión")
        << 0 << 0 << int(Qt::TextAlignmentRole) << QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
    QTest::newRow("marcada") << 1 << 2 << int(Qt::CheckStateRole) << QVariant(Qt::Checked);
    QTest::newRow("sin marcar") << 0 << 2 << int(Qt::CheckStateRole) << QVariant(Qt::Unchecked);
    QTest::newRow("columna sin casilla") << 0 << 0 << int(Qt::CheckStateRole) << nada;
    QTest::newRow("columna de casilla sin texto") << 0 << 2 << int(Qt::DisplayRole) << QVariant(QString());
    QTest::newRow("color de la fila") << 1 << 0 << int(Qt::ForegroundRole) << QVariant(QColor(Qt::blue));
    QTest::newRow("color por omisión") << 0 << 0 << int(Qt::ForegroundRole) << nada;
    QTest::newRow("fuera de las filas") << 3 << 0 << int(Qt::DisplayRole) << nada;
  }
  void celdas() {
    QFETCH(int, fila);
    QFETCH(int, columna);
    QFETCH(int, rol);
    QFETCH(QVariant, esperado);
    Modelo m(columnas());
    m.mostrar(tres());
    const QVariant visto = m.data(m.index(fila, columna), rol);
    if (rol == Qt::TextAlignmentRole)
      QCOMPARE(visto.value<Qt::Alignment>(), esperado.value<Qt::Alignment>());
    else if (rol == Qt::ForegroundRole && esperado.isValid())
      QCOMPARE(visto.value<QBrush>().color(), esperado.value<QColor>());
    else if (rol == Qt::CheckStateRole && esperado.isValid())
      QCOMPARE(visto.value<Qt::CheckState>(), esperado.value<Qt::CheckState>());
    else
      QCOMPARE(visto, esperado);
  }

  void titulos() {
    Modelo m(columnas());
    QCOMPARE(m.columnCount(), 4);
    QCOMPARE(m.headerData(0, Qt::Horizontal).toString(), QStringLiteral("Nº Anilla"));
    QCOMPARE(m.headerData(2, Qt::Horizontal).toString(), QStringLiteral("En cesta"));
    QCOMPARE(m.headerData(3, Qt::Horizontal).toString(), QString());
    QCOMPARE(m.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::AlignRight | Qt::AlignVCenter);
    QVERIFY(!m.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).isValid());
  }

  // Show, read, replace, add and remove work on the rows and tell the
  // views exactly what changed.
  void filas() {
    Modelo m(columnas());
    QSignalSpy reinicios(&m, &QAbstractItemModel::modelReset);
    QSignalSpy cambios(&m, &QAbstractItemModel::dataChanged);
    QSignalSpy quitadas(&m, &QAbstractItemModel::rowsRemoved);
    QSignalSpy anadidas(&m, &QAbstractItemModel::rowsInserted);
    QCOMPARE(m.rowCount(), 0);
    m.mostrar(tres());
    QCOMPARE(reinicios.count(), 1);
    QCOMPARE(m.fila(2).anio, 2022);

    Paloma p = m.fila(1);
    p.anilla = QStringLiteral("ESP9999999");
    m.reemplazar(1, p);
    QCOMPARE(anillas(m), (QStringList{"ESP1111111", "ESP9999999", "ESP3333333"}));
    QCOMPARE(cambios.count(), 1);
    QCOMPARE(cambios[0][0].toModelIndex(), m.index(1, 0));
    QCOMPARE(cambios[0][1].toModelIndex(), m.index(1, 3));

    QCOMPARE(m.anadir({QStringLiteral("ESP4444444"), 2023}), 3);
    QCOMPARE(anadidas.count(), 1);

    // Rows 1 and 2 go; a range past the end takes what there is; rows
    // that do not exist change nothing.
    m.quitar(1, 2);
    QCOMPARE(anillas(m), (QStringList{"ESP1111111", "ESP4444444"}));
    m.quitar(1, 5);
    QCOMPARE(anillas(m), (QStringList{"ESP1111111"}));
    QCOMPARE(quitadas.count(), 2);
    m.quitar(-1);
    m.quitar(1);
    m.reemplazar(7, p);
    QCOMPARE(quitadas.count(), 2);
    QCOMPARE(cambios.count(), 1);
    QCOMPARE(m.rowCount(), 1);

    // Rows changed in place keep the views' place; another number of
    // rows is shown anew.
    m.mostrar(tres());
    QCOMPARE(reinicios.count(), 2);
    auto cambiadas = tres();
    cambiadas[2].anio = 1999;
    m.renovar(cambiadas);
    QCOMPARE(reinicios.count(), 2);
    QCOMPARE(cambios.count(), 2);
    QCOMPARE(m.index(2, 1).data().toString(), QStringLiteral("1999"));
    cambiadas.pop_back();
    m.renovar(cambiadas);
    QCOMPARE(reinicios.count(), 3);
    QCOMPARE(m.rowCount(), 2);

    m.vaciar();
    QCOMPARE(m.rowCount(), 0);
    QCOMPARE(reinicios.count(), 4);
  }

  // A grid with a blank row shows it while it has no row of data; the
  // blank row is never read as data, and the first row added takes its
  // place.
  void filaEnBlanco() {
    Modelo m(columnas());
    m.ponerFilaEnBlanco(true);
    QSignalSpy anadidas(&m, &QAbstractItemModel::rowsInserted);
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.cuantasFilas(), 0);
    QVERIFY(!m.hayFila(0));
    QCOMPARE(m.index(0, 0).data().toString(), QString());
    QVERIFY(!m.index(0, 2).data(Qt::CheckStateRole).isValid());
    QVERIFY(!(m.flags(m.index(0, 2)) & Qt::ItemIsUserCheckable));
    QVERIFY(!m.setData(m.index(0, 2), Qt::Checked, Qt::CheckStateRole));
    m.reemplazar(0, {QStringLiteral("ESP0000000"), 2020});
    QCOMPARE(m.cuantasFilas(), 0);

    QCOMPARE(m.anadir({QStringLiteral("ESP1111111"), 2020}), 0);
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(anadidas.count(), 0);
    QCOMPARE(m.index(0, 0).data().toString(), QStringLiteral("ESP1111111"));
    QCOMPARE(m.anadir({QStringLiteral("ESP2222222"), 2021}), 1);
    QCOMPARE(m.rowCount(), 2);
    m.quitar(0, 2);
    QCOMPARE(m.rowCount(), 1);
    QCOMPARE(m.index(0, 0).data().toString(), QString());
    m.mostrar(tres());
    QCOMPARE(m.rowCount(), 3);
    m.vaciar();
    QCOMPARE(m.rowCount(), 1);
    m.ponerFilaEnBlanco(false);
    QCOMPARE(m.rowCount(), 0);
  }

  // Rows added together go at the end in their order, told to the views as
  // one insert; on a grid with a blank row and no data the first of them
  // takes the blank row's place, as a single added row does.
  void anadirFilas_data() {
    QTest::addColumn<bool>("enBlanco");
    QTest::addColumn<QStringList>("antes");
    QTest::addColumn<QStringList>("nuevas");
    QTest::addColumn<QStringList>("despues");
    QTest::addColumn<QStringList>("insertadas");  // each insert told, "first-last"
    QTest::addColumn<QStringList>("cambiadas");   // each change told, "first row-last row"
    const QStringList tresNuevas{"ESP0000001", "ESP0000002", "ESP0000003"};
    const QStringList dos{"ESP1111111", "ESP2222222"};
    QTest::newRow("vacía, tres") << false << QStringList() << tresNuevas << tresNuevas << QStringList{"0-2"}
                                 << QStringList();
    QTest::newRow("fila en blanco, tres") << true << QStringList() << tresNuevas << tresNuevas << QStringList{"1-2"}
                                          << QStringList{"0-0"};
    QTest::newRow("fila en blanco, una") << true << QStringList() << QStringList{"ESP0000001"}
                                         << QStringList{"ESP0000001"} << QStringList() << QStringList{"0-0"};
    QTest::newRow("fila en blanco, ninguna") << true << QStringList() << QStringList() << QStringList{""}
                                             << QStringList() << QStringList();
    QTest::newRow("tras dos filas, tres")
        << true << dos << tresNuevas
        << QStringList{"ESP1111111", "ESP2222222", "ESP0000001", "ESP0000002", "ESP0000003"} << QStringList{"2-4"}
        << QStringList();
    QTest::newRow("tras dos filas, ninguna") << false << dos << QStringList() << dos << QStringList() << QStringList();
  }
  void anadirFilas() {
    QFETCH(bool, enBlanco);
    QFETCH(QStringList, antes);
    QFETCH(QStringList, nuevas);
    QFETCH(QStringList, despues);
    QFETCH(QStringList, insertadas);
    QFETCH(QStringList, cambiadas);
    const auto palomas = [](const QStringList& anillas) {
      std::vector<Paloma> r;
      for (const QString& a : anillas) r.push_back({a, 2024});
      return r;
    };
    Modelo m(columnas());
    m.ponerFilaEnBlanco(enBlanco);
    m.mostrar(palomas(antes));
    // Fails the test on any signal out of step with the rows.
    QAbstractItemModelTester revisor(&m, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QStringList vistas, cambios;
    connect(&m, &QAbstractItemModel::rowsInserted, this, [&](const QModelIndex&, int primera, int ultima) {
      vistas << QStringLiteral("%1-%2").arg(primera).arg(ultima);
    });
    connect(&m, &QAbstractItemModel::dataChanged, this, [&](const QModelIndex& a, const QModelIndex& b) {
      cambios << QStringLiteral("%1-%2").arg(a.row()).arg(b.row());
    });
    m.anadirFilas(palomas(nuevas));
    QCOMPARE(anillas(m), despues);
    QCOMPARE(m.cuantasFilas(), int(antes.size() + nuevas.size()));
    QCOMPARE(vistas, insertadas);
    QCOMPARE(cambios, cambiadas);
  }

  // A check box the table allows writes the row; others refuse.
  void casillas() {
    Modelo m(columnas());
    m.mostrar(tres());
    QVERIFY(m.flags(m.index(0, 2)) & Qt::ItemIsUserCheckable);
    QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsUserCheckable));
    QVERIFY(!(m.flags(m.index(0, 0)) & Qt::ItemIsEditable));
    QVERIFY(m.setData(m.index(0, 2), Qt::Checked, Qt::CheckStateRole));
    QVERIFY(m.fila(0).encestada);
    QVERIFY(m.setData(m.index(1, 2), Qt::Unchecked, Qt::CheckStateRole));
    QVERIFY(!m.fila(1).encestada);
    QVERIFY(!m.setData(m.index(0, 0), QStringLiteral("ESP0000000"), Qt::EditRole));
    QVERIFY(!m.setData(m.index(0, 1), Qt::Checked, Qt::CheckStateRole));
    QCOMPARE(m.fila(0).anilla, QStringLiteral("ESP1111111"));
  }

  // A store of its own keeps its lookup through every change.
  void almacenConClave() {
    ModeloRejilla<Paloma, PorAnilla> m(columnas());
    m.mostrar(tres());
    QCOMPARE(m.almacen().buscar(QStringLiteral("ESP3333333")), 2);
    m.quitar(0);
    QCOMPARE(m.almacen().buscar(QStringLiteral("ESP3333333")), 1);
    QCOMPARE(m.almacen().buscar(QStringLiteral("ESP1111111")), -1);
    m.reemplazar(0, {QStringLiteral("ESP5555555"), 2024});
    QCOMPARE(m.almacen().buscar(QStringLiteral("ESP5555555")), 0);
    QCOMPARE(m.anadir({QStringLiteral("ESP6666666"), 2024}), 2);
    QCOMPARE(m.almacen().buscar(QStringLiteral("ESP6666666")), 2);
    m.anadirFilas({{QStringLiteral("ESP7777777"), 2024}, {QStringLiteral("ESP8888888"), 2024}});
    QCOMPARE(m.almacen().buscar(QStringLiteral("ESP7777777")), 3);
    QCOMPARE(m.almacen().buscar(QStringLiteral("ESP8888888")), 4);
  }

  // The view takes its widths, hidden columns and selection from the
  // table, again when the table changes, and Tab leaves the grid.
  void vista() {
    QWidget ventana;
    auto* capa = new QVBoxLayout(&ventana);
    auto* antes = new QLineEdit(&ventana);
    auto* vista = new QTableView(&ventana);
    auto* despues = new QLineEdit(&ventana);
    capa->addWidget(antes);
    capa->addWidget(vista);
    capa->addWidget(despues);
    Modelo m(columnas());
    ui::prepararRejilla(vista, &m);
    m.mostrar(tres());
    QCOMPARE(vista->model(), &m);
    QCOMPARE(vista->columnWidth(0), 90);
    QVERIFY(vista->columnWidth(1) >= vista->fontMetrics().horizontalAdvance(QStringLiteral("00000000")));
    QVERIFY(vista->isColumnHidden(3));
    QVERIFY(!vista->isColumnHidden(0));
    QVERIFY(!vista->tabKeyNavigation());
    QCOMPARE(vista->selectionBehavior(), QAbstractItemView::SelectRows);
    QCOMPARE(vista->selectionMode(), QAbstractItemView::SingleSelection);
    QCOMPARE(vista->editTriggers(), QAbstractItemView::NoEditTriggers);

    ventana.show();
    QVERIFY(QTest::qWaitForWindowActive(&ventana));
    vista->setFocus();
    vista->setCurrentIndex(m.index(0, 0));
    QTest::keyClick(vista, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), despues);

    // A table replaced (a grid whose columns follow its data): the view
    // sets its columns up again, and a column to fit widens to its texts.
    auto otras = columnas();
    otras[0].ancho = 20;
    otras[0].ajustar = true;
    otras[3].oculta = false;
    otras[3].ancho = 55;
    m.ponerColumnas(otras);
    QVERIFY(!vista->isColumnHidden(3));
    // Its width, widened to the texts it shows.
    QVERIFY(vista->columnWidth(3) >= 55);
    QVERIFY(vista->columnWidth(3) >= static_cast<QAbstractItemView*>(vista)->sizeHintForColumn(3));
    QVERIFY2(vista->columnWidth(0) >= static_cast<QAbstractItemView*>(vista)->sizeHintForColumn(0),
             qPrintable(QString::number(vista->columnWidth(0))));
    QVERIFY(vista->columnWidth(0) > 20);
    m.anadir({QStringLiteral("ESP7777777-MUY-LARGA-2024"), 2024});
    QVERIFY(vista->columnWidth(0) >= static_cast<QAbstractItemView*>(vista)->sizeHintForColumn(0));
  }

  // Every heading shows whole: a column set narrower than its heading (or
  // than a line of it) is widened to it; one set wider keeps its width.
  void titulosEnteros() {
    QTableView vista;
    auto c = columnas();
    c[0].titulo = QStringLiteral("Punto Suelta");
    c[0].ancho = 20;
    c[2].titulo = QStringLiteral("Palomas\nque Puntúan");
    c[2].ancho = 10;
    Modelo m(c);
    ui::prepararRejilla(&vista, &m);
    const QFontMetrics fm = vista.horizontalHeader()->fontMetrics();
    QVERIFY2(vista.columnWidth(0) > fm.horizontalAdvance(c[0].titulo), qPrintable(QString::number(vista.columnWidth(0))));
    QVERIFY(vista.columnWidth(2) > fm.horizontalAdvance(QStringLiteral("que Puntúan")));
    QCOMPARE(vista.columnWidth(1) >= fm.horizontalAdvance(QStringLiteral("00000000")), true);
  }

  // Every column of a grid fits the longest text on view ("Hembra", not
  // "Hem..."), whatever width its table gave it, and a column of the
  // view's default width shows its heading whole; a grid that cuts its
  // texts as on paper keeps its widths.
  void columnasCabenSusTextos() {
    struct Ave {
      QString sexo, punto;
    };
    using ModeloAves = ModeloRejilla<Ave>;
    const ModeloAves::Columnas tabla = {
        {.titulo = QStringLiteral("Sexo"), .ancho = 20, .texto = [](const Ave& a) { return a.sexo; }},
        {.titulo = QStringLiteral("Punto Suelta de la Carrera"), .texto = [](const Ave& a) { return a.punto; }},
    };
    const std::vector<Ave> aves = {{QStringLiteral("Macho"), QStringLiteral("A")},
                                   {QStringLiteral("Hembra"), QStringLiteral("B")}};
    QTableView vista;
    ModeloAves m(tabla);
    ui::prepararRejilla(&vista, &m);
    m.mostrar(aves);
    vista.resize(600, 300);
    vista.show();
    QVERIFY(QTest::qWaitForWindowExposed(&vista));
    const QFontMetrics fm = vista.fontMetrics();
    // The delegate leaves a margin each side of the text.
    const int margen = 2 * (vista.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &vista) + 1);
    QVERIFY2(vista.columnWidth(0) >= fm.horizontalAdvance(QStringLiteral("Hembra")) + margen,
             qPrintable(QString::number(vista.columnWidth(0))));
    QVERIFY(vista.columnWidth(1) >
            vista.horizontalHeader()->fontMetrics().horizontalAdvance(QStringLiteral("Punto Suelta de la Carrera")));
    // A longer text shown later widens the column again.
    m.anadir({QStringLiteral("Hembra joven"), QStringLiteral("C")});
    QVERIFY(vista.columnWidth(0) >= fm.horizontalAdvance(QStringLiteral("Hembra joven")) + margen);

    QTableView papel;
    papel.setTextElideMode(Qt::ElideNone);
    papel.horizontalHeader()->hide();
    ModeloAves enPapel(tabla);
    ui::prepararRejilla(&papel, &enPapel);
    enPapel.mostrar(aves);
    QVERIFY(papel.columnWidth(0) < papel.fontMetrics().horizontalAdvance(QStringLiteral("Hembra")));
  }

  void seleccionDeCeldas() {
    QTableView vista;
    Modelo m(columnas());
    ui::prepararRejilla(&vista, &m, ui::Seleccion::Celdas);
    QCOMPARE(vista.selectionBehavior(), QAbstractItemView::SelectItems);
  }
};

VINDARO_PRUEBA_VENTANA(TestRejilla)
#include "test_rejilla.moc"
