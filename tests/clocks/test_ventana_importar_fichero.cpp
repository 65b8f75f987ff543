// The terminal window of a club installation as its secretary drives it:
// import the terminal's file, read the two grids, print both listings to
// PDF, and the refusals when there is no terminal or nothing to print.

#include "app/datos/Datos.h"
#include "app/comun/Windows1252.h"
#include "app/comun/Hoy.h"
#include "app/datos/Registro.h"
#include "app/comun/Sesion.h"
#include "app/ui/Mensajes.h"
#include "clocks/ImportarFichero.h"
#include "clocks/ui/frmImportarFichero.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

namespace vindaro {

using namespace pruebas;
using ui::frmImportarFichero;

namespace {

// Drives the club face of the terminal window end to end against two databases: the main base,
// seeded with a club, two members, three pigeons and contest 17, and a terminal base holding one
// terminal, its file path and its field layout. init writes the terminal's file in Windows-1252
// with CRLF endings, and some tests rewrite it later. Each test opens the window on that terminal,
// presses buttons, then checks the recorded messages, both grids, the staging rows counted in the
// terminal base and, for printing, the PDF text pdftotext extracts.
const QString kTerminal = QStringLiteral("00020");
const QString kClub = QStringLiteral("00202");
// Success text of both print buttons; when the listing goes to a PDF the window appends a blank
// line and the path, which is how the print test builds its expectation.
const QString kImpreso = QStringLiteral("La impresión ha finalizado.");
// Shown by either print button while the window holds no imported result: never imported, emptied
// by a failed run, or cleared by moving between terminals.
const QString kSinInformacion = QStringLiteral("ERROR: No hay información para imprimir.");

// The club terminal's file: a header line, then ring type, ring, year,
// date, check time, day, point, a blank and the nine flags.
QString linea(const QString& anilla, const QString& banderas, const QString& dia = "1", const QString& anio = "14") {
  // Fields sit back to back at the 1-based positions init stores as the layout. For example
  // linea("0012345", "000001000") gives "E0012345141205081530101 000001000": ring type at 1, ring
  // at 2–8, year at 9–10, date at 11–14, time at 15–20, day at 21, point at 22–23, the blank at 24
  // and the flags from 25.
  return "E" + anilla + anio + "1205" + "081530" + dia + "01" + " " + banderas;
}

}  // namespace

class PruebaVentanaImportar : public QObject, public pruebas::PruebaVentana {
  Q_OBJECT

  std::unique_ptr<Conexion> terminales;
  // Path of the terminal's file inside the test's temporary directory; it is stored in the
  // Terminal row, so the window reads exactly what escribir writes there.
  QString fichero;

  // Sets the club as the installation default, opens the window and steps to the last terminal in
  // code order, which must be the seeded 00020; qFatal stops the run otherwise, since every later
  // check assumes that terminal.
  std::unique_ptr<frmImportarFichero> abrir() {
    sesion.parametros.gClubPorDefecto = kClub;
    sesion.parametros.gNombreClubPorDefecto = QStringLiteral("C.C. Los Alisios");
    auto v = abrirVentana<frmImportarFichero>(sesion);
    // The club's terminal is the last one in code order.
    pulsar(v.get(), "cmdMovimiento_4");
    if (hijo(v.get(), QStringLiteral("Text_0"))->text() != kTerminal) qFatal("no se llega al terminal");
    return v;
  }
  static void pulsar(QWidget* v, const char* nombre) { QTest::mouseClick(hijo<QPushButton>(v, nombre), Qt::LeftButton); }
  void escribir(const QStringList& lineas) {
    QFile f(fichero);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(aWindows1252((QStringList{QStringLiteral("FICHERO DEL TERMINAL")} + lineas).join("\r\n") + "\r\n"));
  }
  // Counts the rows of a table in the terminal base, where the import stages its pigeons
  // (PaloConc, PaloSeri).
  int cuenta(const QString& tabla) { return valor(*terminales, "SELECT COUNT(*) FROM " + tabla).toInt(); }
  // Runs pdftotext in layout mode to stdout and splits its text on form feeds, one entry per page;
  // the empty piece after the last form feed is dropped, so a one-page PDF gives one entry. A run
  // longer than 30 seconds yields an empty list.
  static QStringList paginas(const QString& pdf) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {"-layout", pdf, "-"});
    if (!p.waitForFinished(30000)) return {};
    QStringList l = QString::fromUtf8(p.readAllStandardOutput()).split(u'\f');
    if (!l.isEmpty() && l.last().trimmed().isEmpty()) l.removeLast();
    return l;
  }

  // Two pigeons staged (members 0001 and 0002), one unknown ring, one
  // pigeon that did not check.
  const QStringList lineasDelDia = {linea("0012345", "000001000"), linea("0012346", "000000010"),
                                    linea("0099999", "000001000"), linea("0012347", "000001000", "0")};
  // Rows of grdPaloExisten joined by "|". The two rows, whose flags differ, also differ in the
  // coded columns: (17/CO) and (17:) for the first, (17/SE) and (17:S0) for the second. Both end
  // in the check time 08:15:30 read from the file.
  const QStringList existentesDelDia = {
      "12/05/2026|(17)|ESP0012345-2014|00202|0001|(17/CO)|(17:)|08:15:30",
      "12/05/2026|(17)|ESP0012346-2014|00202|0002|(17/SE)|(17:S0)|08:15:30"};
  // Same layout for grdPaloNoExisten, with the reason last: the unknown ring has no club or member
  // and reads "Paloma"; the day-0 pigeon keeps its owner, has no contest columns and reads "No
  // Compro".
  const QStringList incidenciasDelDia = {"12/05/2026|(17)|ESP0099999-2014|||(17/CO)|(17:)|Paloma",
                                         "12/05/2026||ESP0012347-2014|00202|0001|||No Compro"};

 private slots:
  void init() {
    // Today is fixed at 2026-05-20, the date the listings print, before preparar builds the main
    // base; the terminal base is an SQLite file named VindaroTerminal.mdb in the same directory.
    FijarHoy([] { return QDate(2026, 5, 20); });
    preparar();
    terminales = std::make_unique<Conexion>(
        abrirSqlite(QDir(base->dir.path()).filePath(QStringLiteral("VindaroTerminal.mdb"))));
    fichero = QDir(base->dir.path()).filePath(QStringLiteral("terminal.txt"));
    const QSqlDatabase& db = base->db;
    GuardarRegistro(db, "Club", {{"Codigo", kClub}, {"Nombre", "C.C. LOS ALISIOS"}, {"Zona", "SUR"}}, {"Codigo"});
    for (const auto& [codigo, nombre] : {std::pair{"0001", "Luis"}, std::pair{"0002", "Eva"}})
      GuardarRegistro(db, "Socio", {{"Club", kClub}, {"Codigo", codigo}, {"Nombre", nombre}, {"Apellidos", "Pérez"}},
                      {"Club", "Codigo"});
    // Pigeon 0012347 also belongs to member 0001, so the by-member listing puts it on that
    // member's page together with 0012345.
    for (const auto& [anilla, socio] : {std::pair{"ESP0012345", "0001"}, std::pair{"ESP0012346", "0002"},
                                        std::pair{"ESP0012347", "0001"}})
      GuardarRegistro(db, "Paloma", {{"NAnilla", anilla}, {"Año", 2014}, {"Club", kClub}, {"Socio", socio}},
                      {"NAnilla", "Año"});
    GuardarRegistro(db, "Campeonato", {{"Codigo", "50"}, {"Campeonato", "LOCAL SOCIAL"}}, {"Codigo"});
    // Contest 17 on 2026-05-12 with series S0; the file's date 1205 and the grids' 12/05/2026 (17)
    // rows refer to it.
    GuardarRegistro(db, "Concurso",
                    {{"Fecha", "2026-05-12"},
                     {"Numero", "17"},
                     {"TCampeonato", "50"},
                     {"PuntoSuelta", "001"},
                     {"TConcurso", "VELOCIDAD"},
                     {"HCierre", "20:00:00"}},
                    {"Fecha", "Numero"});
    GuardarRegistro(db, "Serie", {{"Fecha", "2026-05-12"}, {"Numero", "17"}, {"Codigo", "S0"}},
                    {"Fecha", "Numero", "Codigo"});

    // The terminal points at fichero; code 00020 is the one abrir expects to land on.
    GuardarRegistro(*terminales, "Terminal",
                    {{"Codigo", kTerminal}, {"Nombre", "Terminal del club"}, {"NombreFichero", fichero}}, {"Codigo"});
    // Each entry is name, 1-based start, length, value and format, with positions matching what
    // linea builds.
    FormatoFicheroTerminal capa = {
        {"Linea", 0, 0, "2", ""},     {"TipoAnilla", 1, 1, "", ""},     {"nAnilla", 2, 7, "", ""},
        {"Año", 9, 2, "", ""},        {"Fecha", 11, 4, "", ""},         {"hComprobacion", 15, 6, "", ""},
        {"Dia", 21, 1, "", ""},       {"pSuelta", 22, 2, "", ""},
    };
    // Each flag takes one character from position 25 on, after the blank at 24, in the order of
    // the Bandera enumeration.
    for (int b = 0; b < kNumeroBanderas; ++b)
      capa.push_back({nombreBandera(static_cast<Bandera>(b)), 25 + b, 1, "", ""});
    for (const CampoFichero& c : capa)
      ejecutar(*terminales,
               "INSERT INTO CamposFicheros (Codigo, Campo, PosicionInicial, Longitud, Valor, Formato) "
               "VALUES (?, ?, ?, ?, ?, ?)",
               {kTerminal, c.Campo, c.PosicionInicial, c.Longitud, c.Valor, c.Formato});
    escribir(lineasDelDia);
  }
  // Clears the fixed date so it does not carry into the next test, and drops the terminal
  // connection before terminar runs.
  void cleanup() {
    FijarHoy({});
    terminales.reset();
    terminar();
  }

  void importaYLlenaLasDosRejillas() {
    auto v = abrir();
    QVERIFY(v->botonImportar()->isEnabled());
    pulsar(v.get(), "cmdImportar");
    // One question before the run and one closing message after it.
    QCOMPARE(mensajes.size(), size_t{2});
    QCOMPARE(mensajes[0].tipo, TipoMensaje::Pregunta);
    QVERIFY(mensajes[0].texto.endsWith(QStringLiteral("¿Desea continuar?")));
    // Two lines of the day were not taken: counted, never told as success.
    QCOMPARE(mensajes[1].texto, "El proceso ha finalizado: 2 líneas no se han importado; la rejilla de incidencias "
                                "las muestra con su motivo.");
    QCOMPARE(mensajes[1].titulo, QStringLiteral("Vindaro"));
    // The wait cursor is restored once the run ends.
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(filasMostradas(v->palomasExistentes()), existentesDelDia);
    QCOMPARE(filasMostradas(v->incidencias()), incidenciasDelDia);
    QCOMPARE(v->palomasExistentes()->objectName(), QStringLiteral("grdPaloExisten"));
    QCOMPARE(v->incidencias()->objectName(), QStringLiteral("grdPaloNoExisten"));
    QCOMPARE(v->palomasExistentes()->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("H.Comp."));
    QCOMPARE(v->incidencias()->model()->headerData(7, Qt::Horizontal).toString(), QStringLiteral("Motivo"));
    // Only the two known pigeons that checked are staged; the unknown ring and the day-0 line are
    // not.
    QCOMPARE(cuenta("PaloConc"), 2);
    QCOMPARE(cuenta("PaloSeri"), 2);
    // The result stays while the window stands on its terminal.
    QCOMPARE(v->resultadoImportacion().socios,
             (std::vector<SocioImportado>{{kClub, QStringLiteral("0001")}, {kClub, QStringLiteral("0002")}}));
  }

  void imprimeLosDosListados() {
    auto v = abrir();
    pulsar(v.get(), "cmdImportar");
    // Cleared so textos() holds only the print messages.
    mensajes.clear();

    pulsar(v.get(), "cmdImprimir");
    // Without a printer the message also says where the listing went.
    QCOMPARE(textos(), QStringList{kImpreso + "\n\nEl listado se ha guardado en " + v->ultimoPdf() + "."});
    QVERIFY(v->findChild<QFrame*>(QStringLiteral("frmBotonera"))->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    // The PDF is written under the base directory's temp folder.
    QVERIFY(v->ultimoPdf().startsWith(QDir(base->dir.filePath("temp")).path()));
    const QStringList entero = paginas(v->ultimoPdf());
    QCOMPARE(entero.size(), 1);
    for (const char* t : {"LISTADO DE PALOMAS A CONCURSO - TERMINAL", "C.C. LOS ALISIOS", "20/05/2026",
                          "DATOS DEL TERMINAL:", "00020", "Terminal del club", "terminal.txt",
                          "DATOS DE LA IMPORTACIÓN:", "PALOMAS EXISTENTES:", "PALOMAS NO EXISTENTES:",
                          "ESP0012345-2014", "ESP0012346-2014", "ESP0099999-2014", "No Compro", "(17/SE)"})
      QVERIFY2(entero[0].contains(QString::fromUtf8(t)), t);
    // The SOCIO: header belongs only to the by-member listing.
    QVERIFY(!entero[0].contains(QStringLiteral("SOCIO:")));

    mensajes.clear();
    pulsar(v.get(), "cmdImprimirPorSocio");
    QCOMPARE(textos(), QStringList{kImpreso + "\n\nEl listado se ha guardado en " + v->ultimoPdf() + "."});
    const QStringList porSocio = paginas(v->ultimoPdf());
    // One page for each member with pigeons; the unknown ring has no owner and appears on neither
    // page.
    QCOMPARE(porSocio.size(), 2);
    // Luis: his staged pigeon and his pigeon that did not check; Eva: hers.
    QVERIFY(porSocio[0].contains(QStringLiteral("LUIS PÉREZ")));
    QVERIFY(porSocio[0].contains(QStringLiteral("ESP0012345-2014")));
    QVERIFY(porSocio[0].contains(QStringLiteral("ESP0012347-2014")));
    QVERIFY(!porSocio[0].contains(QStringLiteral("ESP0012346-2014")));
    QVERIFY(porSocio[1].contains(QStringLiteral("EVA PÉREZ")));
    // Sheet numbering restarts for each member, so the second page reads sheet 1.
    QVERIFY(porSocio[1].contains(QRegularExpression(QStringLiteral("Nº Hoja: +1"))));
    QVERIFY(porSocio[1].contains(QStringLiteral("ESP0012346-2014")));
    QVERIFY(!porSocio[1].contains(QStringLiteral("ESP0099999-2014")));
  }

  // "No" to the question leaves grids and staging as they were.
  void preguntaContestadaNoNoCambiaNada() {
    auto v = abrir();
    pulsar(v.get(), "cmdImportar");
    // After a first run stages two pigeons, the file is cut to one line and the question is
    // refused, so the only message is the question and the grids and count stay as they were.
    escribir({linea("0012345", "000001000")});
    respuesta = false;
    mensajes.clear();
    pulsar(v.get(), "cmdImportar");
    QCOMPARE(mensajes.size(), size_t{1});
    QCOMPARE(filasMostradas(v->palomasExistentes()), existentesDelDia);
    QCOMPARE(cuenta("PaloConc"), 2);
  }

  // A run that stops replaces the result shown: its grids are empty, its
  // members none, while the staging keeps the previous run.
  void ejecucionFallidaSustituyeElResultado() {
    auto v = abrir();
    pulsar(v.get(), "cmdImportar");
    escribir({linea("0012345", "000001000"), linea("0012346", "000001000", "1", "X4")});
    mensajes.clear();
    pulsar(v.get(), "cmdImportar");
    QCOMPARE(mensajes.size(), size_t{2});
    QVERIFY2(mensajes[1].texto.startsWith(QStringLiteral("ERROR: Línea 3, campo «Año»")),
             qPrintable(mensajes[1].texto));
    QVERIFY(!QApplication::overrideCursor());
    QVERIFY(filasMostradas(v->palomasExistentes()).isEmpty());
    QVERIFY(filasMostradas(v->incidencias()).isEmpty());
    // Staging from the first run is kept even though the grids are emptied.
    QCOMPARE(cuenta("PaloConc"), 2);
    mensajes.clear();
    pulsar(v.get(), "cmdImprimir");
    pulsar(v.get(), "cmdImprimirPorSocio");
    QCOMPARE(textos(), (QStringList{kSinInformacion, kSinInformacion}));
    QVERIFY(v->ultimoPdf().isEmpty());
  }

  // A file of more incidents than the grid reads at a time, imported by
  // keys: the closing message counts them, and the incidents grid goes by
  // keys to its last row and a page down from its first, each showing the
  // line of the file it stands for.
  void muchasIncidenciasSeRecorrenPorTeclas() {
    // Every ring built here is unknown to the base, so every line becomes a "Paloma" incident; the
    // last, i = 10000, gives ring 1010000 and reads ESP1010000-2014.
    const int n = 10001;
    QStringList lineas;
    for (int i = 0; i < n; ++i) lineas << linea(QString::number(1000000 + i), "000001000");
    escribir(lineas);
    auto v = abrir();
    mensajes.clear();
    // Alt+I is shared by the three buttons whose text starts with I: it
    // goes from one to the next, and Space presses the one reached.
    for (int i = 0; i < 3 && QApplication::focusWidget() != v->botonImportar(); ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_I, Qt::AltModifier);
    QCOMPARE(QApplication::focusWidget(), v->botonImportar());
    QTest::keyClick(v->botonImportar(), Qt::Key_Space);
    QCOMPARE(mensajes.size(), size_t{2});
    QCOMPARE(mensajes[1].texto, "El proceso ha finalizado: 10001 líneas no se han importado; la rejilla de "
                                "incidencias las muestra con su motivo.");
    QTableView* rejilla = v->incidencias();
    // The model reports all 10001 rows, not only those fetched so far.
    QCOMPARE(rejilla->model()->rowCount(), n);
    // Tab reaches the grid.
    for (int i = 0; i < 30 && QApplication::focusWidget() != rejilla; ++i)
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    // At most 30 Tabs are tried before the grid must have the focus.
    QCOMPARE(QApplication::focusWidget(), rejilla);
    QTest::keyClick(rejilla, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(rejilla->currentIndex().row(), n - 1);
    QCOMPARE(rejilla->model()->index(n - 1, 2).data().toString(), QStringLiteral("ESP1010000-2014"));
    QCOMPARE(rejilla->model()->index(n - 1, 7).data().toString(), QStringLiteral("Paloma"));
    QTest::keyClick(rejilla, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(rejilla->currentIndex().row(), 0);
    QTest::keyClick(rejilla, Qt::Key_PageDown);
    // How far PageDown moves depends on the view's height, so the check only needs a row past 0
    // whose ring is 1000000 plus that row.
    const int fila = rejilla->currentIndex().row();
    QVERIFY(fila > 0);
    QCOMPARE(rejilla->model()->index(fila, 2).data().toString(), QStringLiteral("ESP%1-2014").arg(1000000 + fila));
    QCOMPARE(rejilla->model()->index(0, 2).data().toString(), QStringLiteral("ESP1000000-2014"));
  }

  void moverseDeTerminalVaciaElResultado() {
    auto v = abrir();
    pulsar(v.get(), "cmdImportar");
    // Going to the first terminal and back to the last clears both grids and the result, so
    // printing then refuses.
    pulsar(v.get(), "cmdMovimiento_0");
    pulsar(v.get(), "cmdMovimiento_4");
    QVERIFY(filasMostradas(v->palomasExistentes()).isEmpty());
    QVERIFY(filasMostradas(v->incidencias()).isEmpty());
    mensajes.clear();
    pulsar(v.get(), "cmdImprimirPorSocio");
    QCOMPARE(textos(), QStringList{kSinInformacion});
  }

  // Each row gives whether every terminal is deleted first, the button pressed and the single
  // message expected; Import without a terminal has a different text from the two print buttons.
  void rechazos_data() {
    QTest::addColumn<bool>("sinTerminales");
    QTest::addColumn<QString>("boton");
    QTest::addColumn<QString>("texto");
    const QString sinTerminal = QStringLiteral(
        "ERROR: \r\nNo hay ningún Terminal activo.\r\nSeleccione un Terminal e inténtelo de nuevo.");
    const QString sinSeleccion = QStringLiteral("ERROR: No hay ningún Terminal selecionado.");
    QTest::newRow("importar sin terminal") << true << "cmdImportar" << sinTerminal;
    QTest::newRow("imprimir sin terminal") << true << "cmdImprimir" << sinSeleccion;
    QTest::newRow("por socio sin terminal") << true << "cmdImprimirPorSocio" << sinSeleccion;
    QTest::newRow("imprimir sin importar") << false << "cmdImprimir" << kSinInformacion;
    QTest::newRow("por socio sin importar") << false << "cmdImprimirPorSocio" << kSinInformacion;
  }
  void rechazos() {
    QFETCH(bool, sinTerminales);
    QFETCH(QString, boton);
    QFETCH(QString, texto);
    // With every Terminal row deleted, the window has no record to stand on.
    if (sinTerminales) ejecutar(*terminales, QStringLiteral("DELETE FROM Terminal"));
    sesion.parametros.gClubPorDefecto = kClub;
    // Built directly instead of through abrir, so there is no landing check, and it moves to the
    // last terminal only when terminals exist.
    frmImportarFichero v(sesion);
    v.show();
    if (!sinTerminales) pulsar(&v, "cmdMovimiento_4");
    // The button name is converted to bytes for the const char* lookup.
    pulsar(&v, boton.toLatin1().constData());
    QCOMPARE(textos(), QStringList{texto});
    QVERIFY(v.ultimoPdf().isEmpty());
    QVERIFY(!QApplication::overrideCursor());
    // No refusal stages anything; the count stays at zero.
    QCOMPARE(cuenta("PaloConc"), 0);
  }

  void ficheroQueNoExiste() {
    auto v = abrir();
    pulsar(v.get(), "cmdImportar");
    // The file is removed after a first run. The second run's question still comes first, so the
    // error is the second message; value(1) gives an empty string if it never comes.
    QVERIFY(QFile::remove(fichero));
    mensajes.clear();
    pulsar(v.get(), "cmdImportar");
    QCOMPARE(textos().value(1), QStringLiteral("ERROR: El archivo no existe."));
    QVERIFY(filasMostradas(v->palomasExistentes()).isEmpty());
    // Staging from the first run survives the failed read.
    QCOMPARE(cuenta("PaloConc"), 2);
  }
};

}  // namespace vindaro

// The class is declared with Q_OBJECT inside this source file, so its moc output is included right
// after.
VINDARO_PRUEBA_VENTANA(vindaro::PruebaVentanaImportar)
#include "test_ventana_importar_fichero.moc"
