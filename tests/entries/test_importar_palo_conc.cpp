// The entries form's "&Importar" on the small race day (races 51 and 52 of
// 16/05/2026): the entries staged in the clock-terminal database of the
// folder are replayed through the input line, with the messages scripted.

#include "app/datos/Datos.h"
#include "app/comun/Sesion.h"
#include "app/ui/Mensajes.h"
#include "entries/ui/ModeloEntradas.h"
#include "entries/ui/PaloConc.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"

#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QtTest>
#include <memory>

using namespace vindaro;
using namespace vindaro::pruebas;
using entradas::PaloConc;

namespace {
// The confirmation shown before any import; when it is answered no, no other dialog follows.
const QString kPregunta = QStringLiteral(
    "Se va a realizar la importación de las palomas desde la Base de Datos Temporal a la aplicación.\r\n"
    "¿Desea continuar?");
const QString kFin = QStringLiteral("El proceso de importación ha finalizado.");
// The warning that opens the end report when the day has out-of-competition rows.
const QString kAvisoFC = QStringLiteral("Existen palomas marcadas a Fuera de Concurso. Revise sus datos.");
const QString kDiaFuera = QStringLiteral("El día en que llegó la paloma debe estar entre 1 y 7.");
// A string-typed null QVariant, stored as NULL when bound.
const QVariant kNulo(QMetaType(QMetaType::QString));

// A staged pigeon in one race.
struct Escenificada {
  QString anilla;
  int anio;
  QString concurso;
  QVariant modalidad, series, rosor, hComprobacion, dia, hCierre;
};
}  // namespace

// Drives the PaloConc window through the PruebaVentana helpers as these tests use them: respuestas
// scripts the answers to questions, mensajes and textos() read back every dialog shown, and base
// is the main database.
class TestImportarPaloConc : public QObject, public pruebas::PruebaVentana {
  Q_OBJECT

  std::unique_ptr<PaloConc> abrir() { return abrirVentana<PaloConc>(sesion); }
  // Types the date as ddMMyyyy digits into the date box, then clicks Importar, as a user would.
  static void importar(PaloConc* v, const QString& fecha) {
    teclear(v->cajaFecha(), fecha);
    QTest::mouseClick(v->botonImportar(), Qt::LeftButton);
  }
  // Every entry row of the main database, for "nothing changed".
  QString entradas() {
    // The same snapshot as in the non-window tests: equal text means no entry or race row changed.
    return valor(base->db,
                 "SELECT COALESCE(group_concat(x, ';'), '') FROM (SELECT c.Paloma || c.\"Año\" || c.HComprobacion || "
                 "c.Dia || c.HCierre || COALESCE(c.Rosor, '') || s.NConcurso || s.Modalidad || COALESCE(s.Series, '') "
                 "AS x FROM PaloConc c LEFT JOIN PaloSeri s USING (Fecha, Paloma, \"Año\") ORDER BY 1)")
        .toString();
  }
  void nuevaPaloma(const QString& anilla, int anio, const QString& club, const QString& socio) {
    ejecutar(base->db,
             "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Color, Sexo, AVuelo, Baja) VALUES (?, ?, ?, ?, '01', "
             "1, 1, 0)",
             {anilla, anio, club, socio});
  }
  // Stages in the folder's VindaroTerminal.mdb, the file the window imports from; INSERT OR IGNORE
  // keeps a pigeon's first clock row when it is listed for a second race.
  void escenificar(const std::vector<Escenificada>& filas, const QString& fecha = fixtures::kFechaDia) {
    Conexion t(abrirSqlite(base->dir.filePath("VindaroTerminal.mdb")));
    for (const auto& f : filas) {
      ejecutar(t,
               "INSERT OR IGNORE INTO PaloConc (Fecha, Paloma, \"Año\", Rosor, HComprobacion, Dia, HCierre) "
               "VALUES (?, ?, ?, ?, ?, ?, ?)",
               {fecha, f.anilla, f.anio, f.rosor, f.hComprobacion, f.dia, f.hCierre});
      ejecutar(t,
               "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", TCampeonato, Modalidad, Series) "
               "VALUES (?, ?, ?, ?, '50', ?, ?)",
               {fecha, f.concurso, f.anilla, f.anio, f.modalidad, f.series});
    }
  }
  Fila entrada(const QString& anilla) {
    return fila(base->db, "SELECT * FROM PaloConc WHERE Fecha = ? AND Paloma = ?", {fixtures::kFechaDia, anilla});
  }
  Fila carrera(const QString& anilla, const QString& nc) {
    return fila(base->db, "SELECT * FROM PaloSeri WHERE Fecha = ? AND Paloma = ? AND NConcurso = ?",
                {fixtures::kFechaDia, anilla, nc});
  }
  // Empties the main entry tables, race rows first.
  void vaciarElDia() {
    ejecutar(base->db, "DELETE FROM PaloSeri");
    ejecutar(base->db, "DELETE FROM PaloConc");
  }

 private slots:
  // Each test starts from the small race day in the main database.
  void init() {
    preparar(fixtures::cargarDiaPequeno);
  }
  void cleanup() {
    terminar();
  }

  // Five runs that import nothing. An empty date stops before the question; 31/02/2026 first draws
  // the date box's own message; answering no ends at the question; the 17th has no staged rows;
  // and a missing terminal file fails to open after the question.
  void nadaQueImportar_data() {
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<bool>("respuesta");
    QTest::addColumn<bool>("sinTerminal");
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("fecha no válida") << "" << true << false
                                     << QStringList{"ERROR: Introduzca una fecha valida y vuelva a intentarlo"};
    // The date box's own check speaks first, as it loses the focus.
    QTest::newRow("fecha imposible") << "31022026" << true << false
                                     << QStringList{"La fecha introducida no es correcta.",
                                                    "ERROR: Introduzca una fecha valida y vuelva a intentarlo"};
    QTest::newRow("no a la pregunta") << "16052026" << false << false << QStringList{kPregunta};
    QTest::newRow("sin filas de la fecha")
        << "17052026" << true << false
        << QStringList{kPregunta, "ERROR: No se ha encontrado datos que importar para este concurso"};
    // The open error for this row is appended in the test body, which checks it by prefix only.
    QTest::newRow("sin base temporal") << "16052026" << true << true << QStringList{kPregunta};
  }
  void nadaQueImportar() {
    QFETCH(QString, fecha);
    QFETCH(bool, respuesta);
    QFETCH(bool, sinTerminal);
    QFETCH(QStringList, esperados);
    nuevaPaloma("ESP0900001", 2025, "00101", "0002");
    escenificar({{"ESP0900001", 2025, "51", "CO", "", "", "10:30:00", 1, "20:00:00"}});
    // The file is deleted after staging, so opening it is the only step that can fail.
    if (sinTerminal) QVERIFY(QFile::remove(base->dir.filePath("VindaroTerminal.mdb")));
    const QString antes = entradas();
    auto v = abrir();
    // One scripted answer, for the confirmation question.
    respuestas = {respuesta};
    importar(v.get(), fecha);
    QStringList t = textos();
    // The open error's detail after the header isn't fixed here, so it is checked by prefix and
    // removed before the rest is compared.
    if (sinTerminal) {
      QCOMPARE(t.size(), 2);
      QVERIFY2(t[1].startsWith("ERROR: No se ha podido abrir la base de datos.\r\n"), qPrintable(t[1]));
      t.removeLast();
    }
    QCOMPARE(t, esperados);
    QCOMPARE(entradas(), antes);
    // When the run ended in a message rather than at the question, that message is informational
    // and titled "Vindaro".
    if (!mensajes.empty() && mensajes.back().tipo != TipoMensaje::Pregunta) {
      QCOMPARE(mensajes.back().titulo, "Vindaro");
      QCOMPARE(mensajes.back().tipo, TipoMensaje::Informacion);
    }
  }

  // The window path for the non-window test's rows minus the inservible ones: ESP0100001 in two
  // races and ESP0100005 enter, and four rows are refused. The window shows the question, two day
  // dialogs and the race dialog, then one end report that lists those four rows.
  void cadaFilaPorSusPasos() {
    vaciarElDia();
    for (int i = 1; i <= 6; ++i) nuevaPaloma(QString("ESP010000%1").arg(i), 2025, "00101", "0001");
    escenificar({
        // Two races: each replay carries only its own groups; Null rosor,
        // series and closing time.
        {"ESP0100001", 2025, "51", "SD", "S0", kNulo, "10:30:00", 1, kNulo},
        {"ESP0100001", 2025, "52", "SE", kNulo, kNulo, "10:30:00", 1, kNulo},
        {"ESP0100002", 2025, "51", "CO", "", "R2", "10:31:00", 8, "20:00:00"},
        {"ESP0100003", 2025, "51", "CO", "", "R3", "10:32:00", 0, "20:00:00"},
        {"ESP0100004", 2025, "53", "CO", "", "R4", "10:33:00", 1, "20:00:00"},
        {"ESP0100005", 2025, "51", "DE", "", "R'5", "10:34:00", 1, "20:00:01"},
        {"ESP0100006", 2025, "51", "CO", "", "", "25:00:00", 1, "20:00:00"},
    });
    auto v = abrir();
    importar(v.get(), "16052026");
    QCOMPARE(textos(), (QStringList{kPregunta, kDiaFuera, kDiaFuera, "El concurso no existe.",
                                    kFin + "\r\n\r\nPalomas no introducidas: 4.\r\n"
                                           "ESP0100002-2025 (concurso 51): día de llegada incorrecto\r\n"
                                           "ESP0100003-2025 (concurso 51): día de llegada incorrecto\r\n"
                                           "ESP0100004-2025 (concurso 53): no se ha podido abrir el concurso\r\n"
                                           "ESP0100006-2025 (concurso 51): la hora de comprobación no es una hora "
                                           "válida"}));
    // Rows left out: the end is a warning that counts them.
    QCOMPARE(mensajes.back().tipo, TipoMensaje::Aviso);

    const Fila uno = entrada("ESP0100001");
    // Staged with a NULL closing time, the entry is stored with 21:00:00.
    QCOMPARE(uno["HCierre"].toString(), "21:00:00");
    QCOMPARE(uno["Rosor"].toString().trimmed(), "");
    QCOMPARE(uno["HComprobacion"].toString(), "10:30:00");
    QCOMPARE(carrera("ESP0100001", "51")["Modalidad"].toString(), "SD");
    QCOMPARE(carrera("ESP0100001", "51")["Series"].toString(), "S0");
    QCOMPARE(carrera("ESP0100001", "52")["Modalidad"].toString(), "SE");
    QCOMPARE(carrera("ESP0100001", "52")["Series"].toString().trimmed(), "");
    for (const char* r : {"ESP0100002", "ESP0100003", "ESP0100004", "ESP0100006"}) QVERIFY2(entrada(r).isEmpty(), r);
    // "R'5" fits the box and is stored whole.
    QCOMPARE(entrada("ESP0100005")["Rosor"].toString(), "R'5");
    QCOMPARE(carrera("ESP0100005", "51")["Modalidad"].toString(), "DE");

    // The whole date is listed, and manual entry is as before.
    QCOMPARE(v->cajaNumero()->text(), "");
    // Two list rows, ESP0100001 and ESP0100005; the first shows both of its races.
    QCOMPARE(v->modeloEntradas()->rowCount(), 2);
    QCOMPARE(v->modeloEntradas()->filas()[0].textos.textoModalidad(), "(51/SD)(52/SE)");
    // Races 51 and 52 of the small day.
    QCOMPARE(v->listaConcursos()->model()->rowCount(), 2);
  }

  // The basket scenario of the non-window test, ending with a check that manual entry still works
  // in the window.
  void socioEncestado() {
    ejecutar(base->db,
             "INSERT INTO Enceste (Club, Socio, FechaConcurso, PuntoSuelta) VALUES ('00101', '0001', ?, '101')",
             {fixtures::kFechaDia});
    // The basketed member's first two entries, with their stored check times.
    const auto suyas = filas(base->db,
                             "SELECT c.Paloma, c.\"Año\", c.HComprobacion FROM PaloConc c JOIN Paloma p "
                             "ON p.NAnilla = c.Paloma AND p.\"Año\" = c.\"Año\" WHERE p.Club = '00101' "
                             "AND p.Socio = '0001' ORDER BY c.Paloma LIMIT 2");
    QCOMPARE(suyas.size(), size_t(2));
    const QString a = suyas[0]["Paloma"].toString(), b = suyas[1]["Paloma"].toString();
    const int anioA = suyas[0]["Año"].toInt(), anioB = suyas[1]["Año"].toInt();
    const auto carrerasDe = [this](const QString& anilla) {
      return valor(base->db,
                   "SELECT group_concat(NConcurso || Modalidad || COALESCE(Series, ''), ';') FROM PaloSeri "
                   "WHERE Paloma = ?",
                   {anilla})
          .toString();
    };
    const QString carrerasA = carrerasDe(a), carrerasB = carrerasDe(b);
    nuevaPaloma("ESP0100009", 2025, "00101", "0001");  // basketed member, not basketed pigeon
    nuevaPaloma("ESP0200009", 2025, "00202", "0001");  // a member who did not basket
    escenificar({
        {a, anioA, "51", "CO", "", "9", "11:11:11", 1, "20:00:07"},
        {b, anioB, "51", "CO", "", "9", "99:99:99", 1, "20:00:08"},
        {"ESP0100009", 2025, "51", "CO", "", "", "10:40:00", 1, "20:00:00"},
        {"ESP0200009", 2025, "51", "SE", "S1", "", "10:41:00", 1, "20:00:00"},
    });
    auto v = abrir();
    importar(v.get(), "16052026");
    // In ring order: the small day's rings come after ESP01...
    QCOMPARE(textos(), (QStringList{kPregunta, kAvisoFC + "\r\n\r\n" + kFin +
                                                   "\r\n\r\nPalomas no introducidas: 2.\r\n"
                                                   "ESP0100009-2025 (concurso 51): el socio tiene enceste en la fecha "
                                                   "y la paloma no está encestada\r\n" +
                                                   b.trimmed() + "-" + QString::number(anioB) +
                                                   " (concurso 51): la hora de comprobación no es una hora válida; "
                                                   "se conserva la guardada"}));
    // Titled "VINDARO" because the small day's FC rows add the warning.
    QCOMPARE(mensajes.back().titulo, "VINDARO");

    QCOMPARE(entrada(a)["HComprobacion"].toString(), "11:11:11");
    QCOMPARE(entrada(a)["HCierre"].toString(), "20:00:07");
    QCOMPARE(entrada(a)["Dia"].toInt(), 1);
    QCOMPARE(carrerasDe(a), carrerasA);
    // b's 99:99:99 was refused, so the stored check time stays.
    QCOMPARE(entrada(b)["HComprobacion"], suyas[1]["HComprobacion"]);
    QCOMPARE(entrada(b)["HCierre"].toString(), "20:00:08");
    QCOMPARE(carrerasDe(b), carrerasB);
    // ESP0100009 belongs to the basketed member but had no entry, so none is created.
    QVERIFY(entrada("ESP0100009").isEmpty());
    QCOMPARE(carrera("ESP0200009", "51")["Modalidad"].toString(), "SE");
    QCOMPARE(carrera("ESP0200009", "51")["Series"].toString(), "S1");

    // Manual entry again: Enter in the rosor opens the races panel.
    v->cajaNumero()->setText("51");
    v->abrirConcurso();
    v->cajaLinea(0)->setText("ESP0200009");
    v->cajaLinea(1)->setText("2025");
    v->buscarAnilla();
    QTest::keyClick(v->textoLinea(0), Qt::Key_Return);
    QVERIFY(v->panelConcursos()->isVisible());
  }

  // First run: a NULL check time and an 11-character ring are listed in the end report with no
  // dialog, and the two valid pigeons still enter. Second run: a trigger rejects the third pigeon
  // saved and the whole run is undone. Third run: with the trigger dropped, all four import.
  void filasInserviblesYFalloDeLaBase() {
    vaciarElDia();
    for (int i = 1; i <= 4; ++i) nuevaPaloma(QString("ESP030000%1").arg(i), 2025, "00202", "0002");
    escenificar({
        {"ESP0300001", 2025, "51", "CO", "", "", kNulo, 1, "20:00:00"},
        {"ESP0300002", 2025, "51", "CO", "", "", "10:30:00", 1, "20:00:00"},
        {"ESP03000021", 2025, "51", "CO", "", "", "10:30:00", 1, "20:00:00"},
        {"ESP0300003", 2025, "51", "CO", "", "", "10:31:00", 1, "20:00:00"},
    });
    auto v = abrir();
    importar(v.get(), "16052026");
    QCOMPARE(textos(), (QStringList{kPregunta, kFin + "\r\n\r\nPalomas no introducidas: 2.\r\n"
                                                      "ESP0300001-2025 (concurso 51): la fila no tiene hora de "
                                                      "comprobación\r\n"
                                                      "ESP03000021-2025 (concurso 51): el nº de anilla tiene más de 10 "
                                                      "caracteres"}));
    QVERIFY(!entrada("ESP0300002").isEmpty());
    QVERIFY(!entrada("ESP0300003").isEmpty());

    // The store refuses the third pigeon saved: none of the run stays.
    vaciarElDia();
    // Opens the terminal file directly to empty its staging tables; escenificar opens its own
    // connection.
    Conexion t(abrirSqlite(base->dir.filePath("VindaroTerminal.mdb")));
    ejecutar(t, "DELETE FROM PaloConc");
    ejecutar(t, "DELETE FROM PaloSeri");
    escenificar({
        {"ESP0300001", 2025, "51", "CO", "", "", "10:30:00", 1, "20:00:00"},
        {"ESP0300002", 2025, "51", "CO", "", "", "10:31:00", 1, "20:00:00"},
        {"ESP0300003", 2025, "51", "CO", "", "", "10:32:00", 1, "20:00:00"},
        {"ESP0300004", 2025, "51", "CO", "", "", "10:33:00", 1, "20:00:00"},
    });
    ejecutar(base->db,
             "CREATE TRIGGER tercera BEFORE INSERT ON PaloSeri WHEN NEW.Paloma = 'ESP0300003' "
             "BEGIN SELECT RAISE(ABORT, 'tercera paloma rechazada'); END");
    // Cleared so that the question is mensajes[0] and the error mensajes[1].
    mensajes.clear();
    importar(v.get(), "16052026");
    QCOMPARE(textos().size(), 2);
    QCOMPARE(mensajes[1].titulo, "Vindaro");
    QVERIFY2(mensajes[1].texto.startsWith("ERROR: No se ha podido guardar la paloma ESP0300003-2025"),
             qPrintable(mensajes[1].texto));
    QVERIFY(mensajes[1].texto.contains("tercera paloma rechazada"));
    QVERIFY(mensajes[1].texto.endsWith("No se ha introducido ninguna paloma de esta importación."));
    QCOMPARE(entradas(), QString());
    // After the undone run the window's list holds no rows.
    QCOMPARE(v->modeloEntradas()->rowCount(), 0);

    // Manual entry after it saves as usual.
    ejecutar(base->db, "DROP TRIGGER tercera");
    mensajes.clear();
    importar(v.get(), "16052026");
    // No FC warning because the day was emptied, and no rows were left out.
    QCOMPARE(textos(), (QStringList{kPregunta, kFin}));
    // All four staged pigeons now have entries.
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM PaloConc").toInt(), 4);
  }
};

VINDARO_PRUEBA_VENTANA(TestImportarPaloConc)
#include "test_importar_palo_conc.moc"
