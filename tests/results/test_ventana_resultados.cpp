// The results window driven as a user would on the small race day: a date
// typed, a race picked in the races list, a classification calculated,
// stored, reloaded and corrected, with the messages read and answered.

#include "app/datos/Datos.h"
#include "app/comun/Constantes.h"
#include "app/comun/Sesion.h"
#include "app/reglas/Parametros.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Mensajes.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "results/ListadoResultados.h"
#include "results/ResultadosConcurso.h"
#include "results/ui/ModeloResultados.h"
#include "results/ui/ResuConc.h"
#include "pools/Liquidacion.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <deque>
#include <memory>

using namespace vindaro;
using namespace vindaro::resultados;
using namespace vindaro::pruebas;

namespace {

const QString kFecha = QStringLiteral("16/05/2026");
const QString kFaltaConcurso =
    QStringLiteral("Debe introducir la fecha y nº de concurso correctas para poder calcular los resultados.");
const QString kFechaIncorrecta = QStringLiteral("La fecha introducida no es correcta.");
const QString kAlmacenados = QStringLiteral("Los resultados han sido almacenados.");
const QString kGuardadoEn = QStringLiteral("El listado se ha guardado en ");

QPushButton* boton(QWidget* v, ResuConc::Boton b) {
  return hijo<QPushButton>(v, QStringLiteral("SSCommand1(%1)").arg(b));
}
// Clicks a button; the window is active again once the progress of a
// calculation has closed.
void pulsar(QWidget* v, ResuConc::Boton b) {
  QTest::mouseClick(boton(v, b), Qt::LeftButton);
  if (v->isVisible() && !v->isActiveWindow()) QVERIFY(QTest::qWaitForWindowActive(v));
}

// The result grid as it shows: place, pigeon and speed of each row.
QStringList grid(QWidget* v) {
  QAbstractItemModel* m = hijo<QTableView>(v, "Grid1(1)")->model();
  QStringList r;
  for (int i = 0; i < m->rowCount(); ++i)
    r << QStringList{m->index(i, ModeloResultados::colClas).data().toString(),
                     m->index(i, ModeloResultados::colAnilla).data().toString(),
                     m->index(i, ModeloResultados::colVelocidad).data().toString()}
             .join(' ');
  return r;
}

}  // namespace

class TestVentanaResultados : public QObject, public PruebaVentana {
  Q_OBJECT

  std::unique_ptr<ResuConc> v;

  QVariant consulta(const QString& sql, const QVariantList& valores = {}) { return valor(base->db, sql, valores); }
  int colocadas(const QString& campo, const QString& numero) {
    return consulta(QStringLiteral("SELECT COUNT(*) FROM PaloSeri WHERE NConcurso = ? AND %1 > 0").arg(campo),
                    {numero})
        .toInt();
  }
  // Places of a race's entries in one field, pigeon by pigeon.
  QStringList lugares(const QString& campo, const QString& numero) {
    QStringList r;
    for (const Fila& f : filas(base->db,
                               QStringLiteral("SELECT Paloma, %1 FROM PaloSeri WHERE NConcurso = ? ORDER BY Paloma")
                                   .arg(campo),
                               {numero}))
      r << f.value("Paloma").toString() + '=' + f.value(campo).toString();
    return r;
  }

  void abrir() { v = abrirVentana<ResuConc>(sesion); }
  QLineEdit* fecha() { return hijo(v.get(), "MaskEdBox1"); }
  QTableView* concursos() { return hijo<QTableView>(v.get(), "Grid1(0)"); }

  // Types the date, lists its races and moves to the row of `numero`.
  void listarDia(const QString& dia = kFecha) {
    teclear(fecha(), dia);
    QTest::keyClick(fecha(), Qt::Key_Return);
  }
  void irAFila(const QString& numero) {
    QTableView* t = concursos();
    for (int i = 0; i < t->model()->rowCount(); ++i)
      if (t->model()->index(i, 0).data().toString() == numero) t->setCurrentIndex(t->model()->index(i, 0));
  }
  // Opens the window and stores the general classification of a race.
  void guardarGeneral(const QString& numero) {
    abrir();
    elegir(numero);
    pulsar(v.get(), ResuConc::kGeneral);
    pulsar(v.get(), ResuConc::kGuardar);
  }
  // F9 in the date box; the quick search is answered from the keyboard:
  // the race date typed, then Down `bajadas` times from its first race.
  void buscarConF9(int bajadas) {
    const auto respondida = std::make_shared<bool>(false);
    alAbrirse<BusqRapi>(this, [respondida, bajadas](BusqRapi& busqueda) {
      *respondida = true;
      // Keys go to the search's own boxes: on a loaded machine the
      // offscreen platform may not have moved the focus into it yet.
      QTest::keyClicks(busqueda.cajaBusqueda(), kFecha);
      QTest::keyClick(busqueda.cajaBusqueda(), Qt::Key_Return);
      QTest::keyClick(busqueda.cajaBusqueda(), Qt::Key_Down);  // to the list
      for (int i = 0; i < bajadas; ++i) QTest::keyClick(busqueda.rejilla(), Qt::Key_Down);
      QTest::keyClick(busqueda.rejilla(), Qt::Key_Return);
    });
    fecha()->setFocus();
    QTest::keyClick(fecha(), Qt::Key_F9);
    QVERIFY(*respondida);
    mostrarActiva(v.get());
  }
  // The PDFs printed so far.
  QStringList pdfs() const {
    return QDir(base->dir.filePath(QStringLiteral("temp"))).entryList({QStringLiteral("*.pdf")}, QDir::Files);
  }

  // Picks the race with Enter on its row of the races list.
  void elegir(const QString& numero) {
    listarDia();
    irAFila(numero);
    QTest::keyClick(concursos(), Qt::Key_Return);
  }

 private slots:
  void init() {
    preparar(fixtures::cargarDiaPequeno);
    sesion.gMetodoCalculo = 1;  // the window goes back to the stored default
  }
  void cleanup() {
    v.reset();
    terminar();
  }

  // A date, a race picked in the list, a general classification stored and
  // reloaded with the same places; the club installation never asks to
  // recount the race.
  void calcularGuardarYListar() {
    abrir();
    QCOMPARE(sesion.gMetodoCalculo, std::int16_t(3));
    QCOMPARE(QApplication::focusWidget(), fecha());
    QCOMPARE(hijo<QLabel>(v.get(), "Label4")->text(),
             QStringLiteral("Fecha del concurso al que desea calcular los resultados (F9 : Búsqueda rápida)"));
    listarDia();
    QCOMPARE(concursos()->model()->rowCount(), 2);
    QCOMPARE(concursos()->model()->index(0, 1).data().toString(), QStringLiteral("LOCAL SOCIAL"));
    QCOMPARE(concursos()->model()->index(1, 2).data().toString(), QStringLiteral("ORZOLA"));
    QCOMPARE(QApplication::focusWidget(), concursos());
    irAFila("51");
    QTest::keyClick(concursos(), Qt::Key_Return);
    auto* series = hijo<QComboBox>(v.get(), "Combo1");
    QCOMPARE(hijo(v.get(), "Text1")->text(), QStringLiteral("51"));
    QCOMPARE(QApplication::focusWidget(), series);
    QCOMPARE(series->count(), 2);
    QCOMPARE(sesion.concurso, ClaveConcurso::de(kFecha, QStringLiteral("51")));

    pulsar(v.get(), ResuConc::kGeneral);
    const QStringList calculada = grid(v.get());
    QVERIFY(calculada.size() >= 3);
    QVERIFY(calculada[0].startsWith("1 "));
    QVERIFY(!textos().contains("¿Desea actualizar las palomas a concurso?"));

    mensajes.clear();
    pulsar(v.get(), ResuConc::kGuardar);
    QCOMPARE(mensajes.size(), size_t(2));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Pregunta);
    QVERIFY(mensajes[0].texto.contains("\n\n    - Punto de Suelta a Palomar.\n\n"));
    QCOMPARE(mensajes[1].texto, kAlmacenados);
    QCOMPARE(colocadas("Clas", "51"), calculada.size());
    QCOMPARE(colocadas("Clas", "52"), 0);

    pulsar(v.get(), ResuConc::kDesignada);
    QVERIFY(grid(v.get()) != calculada);
    pulsar(v.get(), ResuConc::kListar);
    QCOMPARE(grid(v.get()), calculada);
  }

  // General then designated: both places kept, the race records the last
  // mode and the method. Storing after a reload writes the general fields
  // again, never the designated ones.
  void generalDesignadaYListado() {
    guardarGeneral("51");
    pulsar(v.get(), ResuConc::kDesignada);
    QVERIFY(!v->clasificacion()->filas.empty());
    pulsar(v.get(), ResuConc::kGuardar);
    QVERIFY(colocadas("Clas", "51") > 0);
    QVERIFY(colocadas("ClasD", "51") > 0);
    QCOMPARE(consulta("SELECT tipres FROM Concurso WHERE Numero = '51'").toInt(), 2);
    QCOMPARE(consulta("SELECT metcal FROM Concurso WHERE Numero = '51'").toInt(), 3);

    const QStringList general = lugares("Clas", "51"), designada = lugares("ClasD", "51");
    pulsar(v.get(), ResuConc::kListar);
    QCOMPARE(v->clasificacion()->modo, ModoResultado::General);
    mensajes.clear();
    pulsar(v.get(), ResuConc::kGuardar);
    QCOMPARE(textos().last(), kAlmacenados);
    QCOMPARE(lugares("Clas", "51"), general);
    QCOMPARE(lugares("ClasD", "51"), designada);
    QCOMPARE(consulta("SELECT tipres FROM Concurso WHERE Numero = '51'").toInt(), 1);
  }

  // The classification belongs to the race it was calculated for: storing
  // after another date was typed and the list moved still writes only that
  // race; picking another race empties the grid, and storing does nothing.
  void guardaEnSuConcurso() {
    abrir();
    elegir("51");
    pulsar(v.get(), ResuConc::kGeneral);
    const int clasificadas = grid(v.get()).size();
    listarDia("17/05/2026");
    QCOMPARE(textos().last(), QStringLiteral("El concurso no existe."));
    QCOMPARE(concursos()->model()->rowCount(), 0);
    pulsar(v.get(), ResuConc::kGuardar);
    QCOMPARE(textos().last(), kAlmacenados);
    QCOMPARE(colocadas("Clas", "51"), clasificadas);
    QCOMPARE(colocadas("Clas", "52"), 0);

    // The boxes no longer show the race picked: a new calculation or a
    // reload is refused before anything is read.
    pulsar(v.get(), ResuConc::kListar);
    QCOMPARE(textos().last(), kFaltaConcurso);
    QCOMPARE(QApplication::focusWidget(), fecha());
    QCOMPARE(grid(v.get()).size(), clasificadas);

    listarDia();
    irAFila("52");
    QTest::keyClick(concursos(), Qt::Key_Return);
    QVERIFY(grid(v.get()).isEmpty());
    QVERIFY(!v->clasificacion());
    mensajes.clear();
    pulsar(v.get(), ResuConc::kGuardar);
    pulsar(v.get(), ResuConc::kImprimir);
    pulsar(v.get(), ResuConc::kVelMinima);
    QVERIFY(mensajes.empty());
  }

  // The race picked in the quick search is the race selected: the races
  // list stands on its row and Enter there opens it, and the calculate
  // buttons take it at once. Picking another race, by any road, empties
  // the grid, and printing waits for the new race to be calculated.
  void busquedaRapidaEligeElConcurso() {
    abrir();
    elegir("51");
    pulsar(v.get(), ResuConc::kGeneral);
    QCOMPARE(v->clasificacion()->numero, QStringLiteral("51"));

    buscarConF9(1);
    QCOMPARE(hijo(v.get(), "Text1")->text(), QStringLiteral("52"));
    QCOMPARE(concursos()->model()->index(concursos()->currentIndex().row(), 0).data().toString(),
             QStringLiteral("52"));
    QCOMPARE(QApplication::focusWidget(), concursos());
    QCOMPARE(v->concursoElegido()->numero, QStringLiteral("52"));
    QCOMPARE(sesion.concurso, ClaveConcurso::de(kFecha, QStringLiteral("52")));
    QVERIFY(!v->clasificacion());
    QVERIFY(grid(v.get()).isEmpty());
    mensajes.clear();
    pulsar(v.get(), ResuConc::kImprimir);
    QVERIFY(mensajes.empty());
    QVERIFY(pdfs().isEmpty());

    concursos()->setFocus();
    QTest::keyClick(concursos(), Qt::Key_Return);
    QCOMPARE(v->concursoElegido()->numero, QStringLiteral("52"));
    pulsar(v.get(), ResuConc::kGeneral);
    QVERIFY(!textos().contains(kFaltaConcurso));
    QCOMPARE(v->clasificacion()->numero, QStringLiteral("52"));
    QVERIFY(!grid(v.get()).isEmpty());
    pulsar(v.get(), ResuConc::kImprimir);
    QVERIFY2(textos().last().startsWith(kGuardadoEn), qPrintable(textos().last()));
    QCOMPARE(pdfs().size(), 1);

    // Straight after a pick the calculate buttons work on the race picked.
    buscarConF9(0);
    QCOMPARE(v->concursoElegido()->numero, QStringLiteral("51"));
    QVERIFY(grid(v.get()).isEmpty());
    mensajes.clear();
    pulsar(v.get(), ResuConc::kGeneral);
    QVERIFY(mensajes.empty());
    QCOMPARE(v->clasificacion()->numero, QStringLiteral("51"));
  }

  // A row of the races list is the race of the date it was listed for:
  // Enter on it with the date box emptied since picks that race. Only with
  // no race row is the date asked for.
  void filaDelListadoConFechaBorrada() {
    abrir();
    listarDia();
    irAFila("52");
    teclear(fecha(), "");
    concursos()->setFocus();
    QTest::keyClick(concursos(), Qt::Key_Return);
    QVERIFY(mensajes.empty());
    QCOMPARE(fecha()->text(), kFecha);
    QCOMPARE(v->concursoElegido()->numero, QStringLiteral("52"));

    v.reset();
    abrir();
    listarDia("17/05/2026");  // no race that day
    QCOMPARE(concursos()->model()->rowCount(), 0);
    teclear(fecha(), "");
    mensajes.clear();
    concursos()->setFocus();
    QTest::keyClick(concursos(), Qt::Key_Return);
    QCOMPARE(textos(), QStringList{kFaltaConcurso});
    QVERIFY(!v->concursoElegido());
  }

  // Every pigeon the member limits leave out is told of in one box, in
  // the order they were left out.
  void palomasExcluidasEnUnaCaja() {
    ejecutar(base->db, "UPDATE Campeonato SET NPalomas = 1, NPalomasNoIsla = 1");
    abrir();
    elegir("51");
    pulsar(v.get(), ResuConc::kGeneral);
    QVERIFY(v->clasificacion());
    QStringList excluidas;
    for (const Fila& f : filas(base->db, "SELECT Paloma, \"Año\" FROM errortraspaso ORDER BY rowid"))
      excluidas << f.value("Paloma").toString() + '-' + f.value("Año").toString();
    QVERIFY2(excluidas.size() >= 3, qPrintable(excluidas.join(' ')));
    QCOMPARE(mensajes.size(), size_t(1));
    const QStringList lineas = mensajes[0].texto.split(QStringLiteral("\n\n"));
    QCOMPARE(lineas.size(), excluidas.size());
    for (int i = 0; i < lineas.size(); ++i) {
      QVERIFY2(lineas[i].startsWith(QStringLiteral("La paloma nº %1, no puede ser incluida").arg(excluidas[i])),
               qPrintable(lineas[i]));
      QVERIFY(lineas[i].endsWith(QStringLiteral("excede el nº de palomas permitidas.")));
    }
    QCOMPARE(mensajes[0].titulo, QStringLiteral("AVISO"));
  }

  // A print shows its progress page by page; cancelling it leaves no file
  // and says so.
  void impresionCancelada() {
    abrir();
    elegir("52");
    pulsar(v.get(), ResuConc::kGeneral);
    int maximo = -1;
    QTimer reloj;
    connect(&reloj, &QTimer::timeout, this, [&] {
      auto* progreso = v->findChild<QProgressDialog*>("progresoImpresion");
      if (!progreso || !progreso->isVisible()) return;
      maximo = progreso->maximum();
      progreso->cancel();
    });
    reloj.start(0);
    mensajes.clear();
    pulsar(v.get(), ResuConc::kImprimir);
    reloj.stop();
    QCOMPARE(maximo, paginasListado(v->clasificacion()->filas.size()));
    QCOMPARE(textos(), QStringList{QStringLiteral("La impresión se ha cancelado.")});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
    QVERIFY(!QDir(base->dir.filePath(QStringLiteral("temp"))).exists() ||
            QDir(base->dir.filePath(QStringLiteral("temp"))).isEmpty(QDir::Files | QDir::NoDotAndDotDot));

    // Printed again without cancelling, the listing is written.
    mensajes.clear();
    pulsar(v.get(), ResuConc::kImprimir);
    QCOMPARE(textos().size(), 1);
    QVERIFY(textos()[0].startsWith(kGuardadoEn));
    QCOMPARE(pdfs().size(), 1);
  }

  // An empty or impossible date is refused wherever it is read: Enter in
  // the date box, leaving it for another box, and the buttons that need the
  // race of the boxes.
  void fechaIncorrecta_data() {
    QTest::addColumn<QString>("texto");
    QTest::newRow("vacia") << "";
    QTest::newRow("imposible") << "31/02/2026";
  }
  void fechaIncorrecta() {
    QFETCH(QString, texto);
    abrir();
    listarDia(texto);
    QCOMPARE(textos(), QStringList{kFechaIncorrecta});
    QCOMPARE(QApplication::focusWidget(), fecha());

    elegir("51");
    mensajes.clear();
    teclear(fecha(), texto);
    for (ResuConc::Boton b : {ResuConc::kGeneral, ResuConc::kListar}) {
      pulsar(v.get(), b);
      QCOMPARE(textos().last(), kFaltaConcurso);
      QVERIFY(!v->clasificacion());
    }
    QCOMPARE(mensajes.size(), size_t(2));

    // Leaving the box for another one: an impossible date is refused and
    // the box keeps the focus; an untouched one is taken as it stands.
    mensajes.clear();
    fecha()->setFocus();
    QTest::keyClick(fecha(), Qt::Key_Tab);
    QTest::qWait(20);
    // A date alone names no race: the current race stays the one chosen.
    if (texto.isEmpty()) {
      QVERIFY(mensajes.empty());
    } else {
      QCOMPARE(textos(), QStringList{kFechaIncorrecta});
      QCOMPARE(QApplication::focusWidget(), fecha());
    }
    QCOMPARE(sesion.concurso, ClaveConcurso::de(kFecha, QStringLiteral("51")));
  }

  // The minimum speed changes the later-day speeds of a fresh general
  // result once; a series result or a reload is left as it is.
  void velocidadMinima() {
    ejecutar(base->db, "UPDATE Genera SET VelMin = 900");
    abrir();
    elegir("52");
    pulsar(v.get(), ResuConc::kGeneral);
    const QStringList calculada = grid(v.get());
    pulsar(v.get(), ResuConc::kVelMinima);
    const QStringList corregida = grid(v.get());
    QVERIFY(corregida != calculada);
    QCOMPARE(corregida.size(), calculada.size());
    pulsar(v.get(), ResuConc::kVelMinima);
    QCOMPARE(grid(v.get()), corregida);
    QVERIFY(mensajes.empty());

    const QString soloFresca =
        QStringLiteral("La velocidad mínima sólo se aplica a una clasificación General o Designada recién calculada.");
    pulsar(v.get(), ResuConc::kGuardar);
    pulsar(v.get(), ResuConc::kListar);
    QCOMPARE(grid(v.get()), corregida);  // the corrected speeds were stored
    mensajes.clear();
    pulsar(v.get(), ResuConc::kVelMinima);
    QCOMPARE(textos(), QStringList{soloFresca});

    hijo<QComboBox>(v.get(), "Combo1")->setCurrentText("S0");
    pulsar(v.get(), ResuConc::kSerie);
    const QStringList serie = grid(v.get());
    QVERIFY(!serie.isEmpty());
    mensajes.clear();
    pulsar(v.get(), ResuConc::kVelMinima);
    QCOMPARE(textos(), QStringList{soloFresca});
    QCOMPARE(grid(v.get()), serie);
  }

  // A failed store says why and leaves the stored classification whole.
  void guardadoFallido() {
    guardarGeneral("51");
    const QStringList antes = lugares("Clas", "51");
    const QString primera = v->clasificacion()->filas.front().anilla;
    ejecutar(base->db, QStringLiteral("CREATE TRIGGER bloqueo BEFORE UPDATE OF Clas ON PaloSeri WHEN NEW.Clas > 0 "
                                      "AND NEW.Paloma = '%1' BEGIN SELECT RAISE(ABORT, 'bloqueada'); END")
                           .arg(primera));
    mensajes.clear();
    pulsar(v.get(), ResuConc::kGuardar);
    QCOMPARE(mensajes.size(), size_t(2));
    QCOMPARE(mensajes[1].tipo, TipoMensaje::Critico);
    QVERIFY(mensajes[1].texto.contains(primera));
    QCOMPARE(lugares("Clas", "51"), antes);
  }

  // The federation tries a national race out with another number of
  // scoring pigeons: the box shows on a double-click only, and a
  // classification calculated with a changed number is never stored.
  void simulacionNacional() {
    sesion.parametros.gClubPorDefecto = kClubFederacion;
    ejecutar(base->db, "UPDATE Campeonato SET Campeonato = 'NACIONAL', NPalomasPuntuanIsla = 2");
    abrir();
    QVERIFY(hijo<QComboBox>(v.get(), "cmbZonas")->isVisible());
    auto* puntuan = hijo(v.get(), "txtPalomasPuntuan");
    elegir("51");
    QVERIFY(!puntuan->isVisible());

    listarDia();
    const QRect celda = concursos()->visualRect(concursos()->model()->index(0, 0));
    QTest::mouseClick(concursos()->viewport(), Qt::LeftButton, {}, celda.center());
    QTest::mouseDClick(concursos()->viewport(), Qt::LeftButton, {}, celda.center());
    QVERIFY(puntuan->isVisible());
    QCOMPARE(puntuan->text(), QStringLiteral("2"));

    teclear(puntuan, "3");
    respuestas = {false};
    mensajes.clear();
    pulsar(v.get(), ResuConc::kGeneral);
    QCOMPARE(mensajes.at(0).texto, QStringLiteral("¿Desea actualizar las palomas a concurso?"));
    QCOMPARE(mensajes.at(0).titulo, QStringLiteral("Aviso"));
    QVERIFY(v->clasificacion());
    mensajes.clear();
    pulsar(v.get(), ResuConc::kGuardar);
    QCOMPARE(textos(), QStringList{textoSimulacion("3")});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Informacion);
    teclear(puntuan, "2");
    pulsar(v.get(), ResuConc::kGuardar);  // the grid still holds the simulation
    QCOMPARE(textos().last(), textoSimulacion("3"));
    QCOMPARE(colocadas("Clas", "51"), 0);

    // Answering Yes recounts the race before calculating it.
    ejecutar(base->db, "UPDATE Concurso SET Total = 0 WHERE Numero = '51'");
    respuestas = {true};
    pulsar(v.get(), ResuConc::kGeneral);
    QCOMPARE(consulta("SELECT Total FROM Concurso WHERE Numero = '51'").toInt(), fixtures::kEntradasVelocidad);
    mensajes.clear();
    pulsar(v.get(), ResuConc::kGuardar);
    QCOMPARE(textos().last(), kAlmacenados);
    QCOMPARE(consulta("SELECT tipres FROM Concurso WHERE Numero = '51'").toInt(), 1);
  }

  // Races with a pool type show the pools buttons, ready to use; other
  // races hide them.
  void botonesDeApuestas() {
    ejecutar(base->db, "UPDATE Concurso SET CodigoApuestaTipo = ' 1 ' WHERE Numero = '51'");
    abrir();
    elegir("51");
    for (ResuConc::Boton b : {ResuConc::kPul, ResuConc::kImprimirPul}) {
      QVERIFY(boton(v.get(), b)->isVisible());
      QVERIFY(boton(v.get(), b)->isEnabled());
    }
    elegir("52");
    for (ResuConc::Boton b : {ResuConc::kPul, ResuConc::kImprimirPul}) QVERIFY(!boton(v.get(), b)->isVisible());
  }

  // "&PUL": refused before General or Serie, after Designada and on a
  // series closed to pools; after General the pools layout with a column per
  // tier and "TOTAL", "&Imprimir" hidden, and storing puts the prizes in the
  // settled race even with the date box changed; "&Listar" returns the
  // results layout and storing it leaves the prizes; "&Imprimir PUL" prints
  // the summary (Yes) and the detail (No) to PDF.
  void pul() {
    ejecutar(base->db, "UPDATE Concurso SET CodigoApuestaTipo = 1 WHERE Numero = '51'");
    ejecutar(base->db, "INSERT OR REPLACE INTO ApuestasTipo (CodigoApuestaTipo, Multiplicativo, Porcentaje, Minimo) VALUES (1, 10, 50, 0)");
    ejecutar(base->db,
             "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\", \"2\") "
             "SELECT Fecha, NConcurso, Paloma, \"Año\", -1, -1 FROM PaloSeri WHERE NConcurso = '51'");
    abrir();
    elegir("51");
    const QString general = QStringLiteral("Debe elegir primero <General> y después <PUL>.");
    pulsar(v.get(), ResuConc::kPul);
    QCOMPARE(textos().last(), general);
    QCOMPARE(mensajes.back().titulo, QStringLiteral("Aviso"));
    pulsar(v.get(), ResuConc::kDesignada);
    mensajes.clear();
    pulsar(v.get(), ResuConc::kPul);
    QCOMPARE(textos().value(0), general);

    pulsar(v.get(), ResuConc::kGeneral);
    mensajes.clear();
    fecha()->clear();  // the race comes from the classification, not the boxes
    pulsar(v.get(), ResuConc::kPul);
    QVERIFY(v->liquidacion());
    QVERIFY(mensajes.empty());
    QAbstractItemModel* m = hijo<QTableView>(v.get(), "Grid1(1)")->model();
    QCOMPARE(m->columnCount(), int(ModeloResultados::kColumnas) + 8);
    QCOMPARE(m->headerData(ModeloResultados::kColumnas, Qt::Horizontal).toString(), QStringLiteral("0,50"));
    QCOMPARE(m->headerData(ModeloResultados::kColumnas + 7, Qt::Horizontal).toString(), QStringLiteral("TOTAL"));
    QVERIFY(!boton(v.get(), ResuConc::kImprimir)->isVisible());
    QVERIFY(!m->index(0, ModeloResultados::kColumnas + 7).data().toString().isEmpty());

    teclear(fecha(), "01/01/2020");
    mensajes.clear();
    pulsar(v.get(), ResuConc::kGuardar);
    QCOMPARE(textos().last(), kAlmacenados);
    const int guardadas = consulta("SELECT COUNT(*) FROM PaloSeriApuestasResultados WHERE NConcurso = '51' AND Fecha = ?",
                                   {fixtures::kFechaDia}).toInt();
    QVERIFY(guardadas > 0);

    respuestas = {true};
    pulsar(v.get(), ResuConc::kImprimirPul);
    respuestas = {false};
    pulsar(v.get(), ResuConc::kImprimirPul);
    QCOMPARE(pdfs().size(), 2);

    teclear(fecha(), kFecha);
    pulsar(v.get(), ResuConc::kListar);
    QVERIFY(!v->liquidacion());
    QCOMPARE(hijo<QTableView>(v.get(), "Grid1(1)")->model()->columnCount(), int(ModeloResultados::kColumnas));
    pulsar(v.get(), ResuConc::kGuardar);
    QCOMPARE(consulta("SELECT COUNT(*) FROM PaloSeriApuestasResultados").toInt(), guardadas);

    pulsar(v.get(), ResuConc::kGeneral);
    QVERIFY(boton(v.get(), ResuConc::kImprimir)->isVisible());

    // A series closed to pools, and PUL twice after Serie.
    ejecutar(base->db, "UPDATE Serie SET Apuesta = 0 WHERE Numero = '51'");
    const QString serie = consulta("SELECT Codigo FROM Serie WHERE Numero = '51' ORDER BY Codigo").toString();
    if (!serie.isEmpty()) {
      hijo<QComboBox>(v.get(), "Combo1")->setCurrentText(serie);
      pulsar(v.get(), ResuConc::kSerie);
      mensajes.clear();
      pulsar(v.get(), ResuConc::kPul);
      QVERIFY(textos().value(0) == QStringLiteral("Esta serie no está configurada para apuestas.") ||
              textos().value(0) == QStringLiteral("Debe elegir primero <Serie> y después <PUL>."));
    }
  }

  // The pools layout follows the catalogue: as many tier columns as it has
  // amounts, seven at most with one warning, then "TOTAL".
  void pulCatalogo_data() {
    QTest::addColumn<int>("importes");
    QTest::addColumn<int>("columnas");
    QTest::addColumn<int>("avisos");
    QTest::newRow("tres") << 3 << 3 << 0;
    QTest::newRow("vacio") << 0 << 0 << 0;
    QTest::newRow("ocho") << 8 << 7 << 1;
  }
  void pulCatalogo() {
    QFETCH(int, importes);
    QFETCH(int, columnas);
    QFETCH(int, avisos);
    ejecutar(base->db, "UPDATE Concurso SET CodigoApuestaTipo = 1 WHERE Numero = '51'");
    ejecutar(base->db, "DELETE FROM ApuestasImportes");
    for (int i = 1; i <= importes; ++i)
      ejecutar(base->db, "INSERT INTO ApuestasImportes (CodigoApuestaImporte, Importe) VALUES (?, ?)", {i, i});
    ejecutar(base->db,
             "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\") "
             "SELECT Fecha, NConcurso, Paloma, \"Año\", -1 FROM PaloSeri WHERE NConcurso = '51'");
    abrir();
    elegir("51");
    pulsar(v.get(), ResuConc::kGeneral);
    mensajes.clear();
    pulsar(v.get(), ResuConc::kPul);
    QAbstractItemModel* m = hijo<QTableView>(v.get(), "Grid1(1)")->model();
    QCOMPARE(m->columnCount(), int(ModeloResultados::kColumnas) + columnas + 1);
    QCOMPARE(m->headerData(m->columnCount() - 1, Qt::Horizontal).toString(), QStringLiteral("TOTAL"));
    QCOMPARE(int(textos().count(apuestas::kMensajeCatalogoLargo)), avisos);
  }

  // The series pool: refused on a series closed to pools and when PUL is
  // pressed again; on an open one, one row per member stored in the series
  // table.
  void pulSerie() {
    ejecutar(base->db, "UPDATE Concurso SET CodigoApuestaTipo = 1 WHERE Numero = '51'");
    ejecutar(base->db, "UPDATE Serie SET Apuesta = 0 WHERE Numero = '51'");
    ejecutar(base->db, "INSERT OR REPLACE INTO ApuestasTipo (CodigoApuestaTipo, Multiplicativo, Porcentaje, Minimo) "
                       "VALUES (1, 10, 100, 0)");
    ejecutar(base->db,
             "INSERT OR IGNORE INTO PaloSeriApuestasSeries (Fecha, NConcurso, Club, CodigoSocio, CodigoSerie, \"1\") "
             "SELECT DISTINCT s.Fecha, s.NConcurso, c.Club, c.Socio, 'S0', -1 FROM PaloSeri s JOIN PaloConc c "
             "ON c.Fecha = s.Fecha AND c.Paloma = s.Paloma AND c.\"Año\" = s.\"Año\" WHERE s.NConcurso = '51'");
    abrir();
    elegir("51");
    hijo<QComboBox>(v.get(), "Combo1")->setCurrentText("S0");
    pulsar(v.get(), ResuConc::kSerie);
    QVERIFY(v->clasificacion() && !v->clasificacion()->filas.empty());
    mensajes.clear();
    pulsar(v.get(), ResuConc::kPul);
    QCOMPARE(textos(), QStringList{QStringLiteral("Esta serie no está configurada para apuestas.")});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Aviso);
    QVERIFY(!v->liquidacion());

    ejecutar(base->db, "UPDATE Serie SET Apuesta = -1 WHERE Numero = '51' AND Codigo = 'S0'");
    hijo<QComboBox>(v.get(), "Combo1")->setCurrentText("S1");  // the box changes nothing: the series is the classification's
    pulsar(v.get(), ResuConc::kPul);
    QVERIFY(v->liquidacion());
    mensajes.clear();
    pulsar(v.get(), ResuConc::kPul);
    QCOMPARE(textos(), QStringList{QStringLiteral("Debe elegir primero <Serie> y después <PUL>.")});
    pulsar(v.get(), ResuConc::kGuardar);
    const int miembros = consulta("SELECT COUNT(*) FROM PaloSeriApuestasSeriesResultados WHERE CodigoSerie = 'S0'").toInt();
    QVERIFY(miembros > 0);
    QCOMPARE(consulta("SELECT COUNT(*) FROM PaloSeriApuestasSeriesResultados").toInt(), miembros);
  }

  // Storing a settled classification refused midway leaves the previous
  // classification and prizes whole and never says they were stored;
  // "&Imprimir PUL" does nothing outside the pools layout.
  void pulGuardadoFallido() {
    ejecutar(base->db, "UPDATE Concurso SET CodigoApuestaTipo = 1 WHERE Numero = '51'");
    ejecutar(base->db, "INSERT OR REPLACE INTO ApuestasTipo (CodigoApuestaTipo, Multiplicativo, Porcentaje, Minimo) "
                       "VALUES (1, 10, 100, 0)");
    ejecutar(base->db,
             "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\") "
             "SELECT Fecha, NConcurso, Paloma, \"Año\", -1 FROM PaloSeri WHERE NConcurso = '51'");
    abrir();
    elegir("51");
    pulsar(v.get(), ResuConc::kGeneral);
    mensajes.clear();
    pulsar(v.get(), ResuConc::kImprimirPul);
    QVERIFY(mensajes.empty());
    pulsar(v.get(), ResuConc::kPul);
    pulsar(v.get(), ResuConc::kGuardar);
    const QVariant premios = consulta("SELECT group_concat(Paloma || '=' || \"1\") FROM PaloSeriApuestasResultados");
    QVERIFY(!premios.toString().isEmpty());
    const QString ultima = v->clasificacion()->filas.back().anilla;
    ejecutar(base->db, QStringLiteral("CREATE TRIGGER rechazo BEFORE INSERT ON PaloSeriApuestasResultados WHEN "
                                      "NEW.Paloma = '%1' BEGIN SELECT RAISE(ABORT, 'rechazada'); END")
                           .arg(ultima));
    ejecutar(base->db, "UPDATE PaloSeri SET Clas = 0 WHERE NConcurso = '51'");
    const QStringList borradas = lugares("Clas", "51");
    mensajes.clear();
    pulsar(v.get(), ResuConc::kGuardar);
    QVERIFY(!textos().contains(kAlmacenados));
    QCOMPARE(mensajes.back().tipo, TipoMensaje::Critico);
    QCOMPARE(lugares("Clas", "51"), borradas);
    QCOMPARE(consulta("SELECT group_concat(Paloma || '=' || \"1\") FROM PaloSeriApuestasResultados"), premios);

    // A printout that fails leaves no file and says why.
    ejecutar(base->db, "DROP TABLE Socio");
    mensajes.clear();
    respuestas = {false};
    pulsar(v.get(), ResuConc::kImprimirPul);
    QCOMPARE(mensajes.back().tipo, TipoMensaje::Critico);
    QVERIFY(pdfs().isEmpty());
  }

  // A classification of a hundred thousand pigeons: the window keeps
  // answering while it is calculated, then shows every row and scrolls to
  // the last one at once.
  void clasificacionGrande() {
    v.reset();
    terminar();
    preparar([](const QSqlDatabase& db) {
      fixtures::cargarDiaGrande(db, 100000);
      ejecutar(db, "UPDATE Campeonato SET NPalomas = 99, NPalomasNoIsla = 99");  // every clocked pigeon counts
    });
    sesion.gMetodoCalculo = 1;
    abrir();
    elegir("51");
    int latidos = 0;
    QTimer reloj;
    connect(&reloj, &QTimer::timeout, [&] { ++latidos; });
    reloj.start(10);
    pulsar(v.get(), ResuConc::kGeneral);
    reloj.stop();
    QVERIFY2(latidos > 0, "the window did not answer while calculating");
    auto* tabla = hijo<QTableView>(v.get(), "Grid1(1)");
    const int filasGrid = tabla->model()->rowCount();
    QVERIFY2(filasGrid > 90000, qPrintable(QString::number(filasGrid)));
    QCOMPARE(size_t(filasGrid), v->clasificacion()->filas.size());
    // The view draws only what shows: the last rows come up at once.
    tabla->scrollToBottom();
    tabla->grab();
    QCOMPARE(tabla->model()->index(filasGrid - 1, 0).data().toString(), QString::number(filasGrid));
    // Places of five digits show whole: the column is as wide as the
    // widest place on show needs.
    const int necesario = static_cast<QAbstractItemView*>(tabla)->sizeHintForColumn(ModeloResultados::colClas);
    QVERIFY2(necesario <= tabla->columnWidth(ModeloResultados::colClas), qPrintable(QString::number(necesario)));
  }

  // The race number box takes no typing; Enter and Esc move between the
  // boxes, and Esc in the date box closes the window.
  // Another program holds the database when "&Listar" is pressed: a
  // critical message names the lock and the window stays open on its race.
  void baseBloqueadaAlPulsarUnBoton() {
    abrir();
    elegir("51");
    QSqlDatabase otra = abrirSqlite(base->db.databaseName());
    ejecutar(otra, "BEGIN EXCLUSIVE");
    mensajes.clear();
    pulsar(v.get(), ResuConc::kListar);
    ejecutar(otra, "ROLLBACK");
    cerrarConexion(otra);
    QVERIFY(v->isVisible());
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Critico);
    QVERIFY2(mensajes[0].texto.contains(QStringLiteral("La base de datos está bloqueada")),
             qPrintable(mensajes[0].texto));
    QCOMPARE(hijo(v.get(), "Text1")->text(), QStringLiteral("51"));
  }

  // The highlighted race is the race shown: a click on a row opens that
  // race as Enter does and the last classification goes; the series box
  // starts on the race's first series, so "Serie" classifies at once.
  void clicEnUnaFilaAbreSuConcurso() {
    abrir();
    elegir("51");
    auto* series = hijo<QComboBox>(v.get(), "Combo1");
    QCOMPARE(series->currentText(), QStringLiteral("S0"));
    pulsar(v.get(), ResuConc::kGeneral);
    QVERIFY(v->clasificacion());
    QTableView* t = concursos();
    int fila = 0;
    while (fila < t->model()->rowCount() && t->model()->index(fila, 0).data().toString() != "52") ++fila;
    QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(fila, 1)).center());
    QCOMPARE(hijo(v.get(), "Text1")->text(), QStringLiteral("52"));
    QCOMPARE(sesion.concurso, ClaveConcurso::de(kFecha, QStringLiteral("52")));
    QCOMPARE(t->currentIndex().row(), fila);
    QVERIFY(!v->clasificacion());
    QCOMPARE(series->currentText(), QStringLiteral("S0"));
    pulsar(v.get(), ResuConc::kSerie);
    QVERIFY2(textos().filter("no existe").isEmpty(), qPrintable(textos().join('|')));
    QVERIFY(v->clasificacion());
  }

  void teclas() {
    abrir();
    elegir("51");
    auto* numero = hijo(v.get(), "Text1");
    auto* series = hijo<QComboBox>(v.get(), "Combo1");
    QTest::keyClick(series, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), numero);
    QCOMPARE(hijo<QLabel>(v.get(), "Label4")->text(),
             QStringLiteral("Nº del concurso al que desea calcular los resultados"));
    QTest::keyClicks(numero, "52");
    QCOMPARE(numero->text(), QStringLiteral("51"));
    QTest::keyClick(numero, Qt::Key_Escape);
    QCOMPARE(QApplication::focusWidget(), fecha());
    QTest::keyClick(fecha(), Qt::Key_Escape);
    QVERIFY(!v->isVisible());
  }
};

VINDARO_PRUEBA_VENTANA(TestVentanaResultados)
#include "test_ventana_resultados.moc"
