// The desk's clock buttons as a club secretary uses them: a member with a
// TAURIS, a UNIKON or a Bricon clock, the basketing captured from the clock,
// the checks after the race, and the clock file printed. The serial clocks
// are scripted on the far end of a socat pty pair.
#include "PruebaMesa.h"
#include "app/comun/Hoy.h"
#include "app/comun/Sesion.h"
#include "app/ui/Mensajes.h"
#include "basketing/ui/FrmEnceste.h"
#include "clocks/Bricon.h"
#include "clocks/Puertos.h"
#include "clocks/ui/AjustesRelojes.h"
#include "clocks/ui/FrmLeerPuerto.h"
#include "clocks/ui/FrmLeerUnikon.h"
#include "fixtures/PruebasVentanas.h"
#include "fixtures/RelojPty.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>
#include <memory>

using namespace vindaro;
using namespace vindaro::pruebas;
using namespace dia_mesa;
using reloj_pty::ParPty;
using reloj_pty::Reloj;
using reloj_pty::trama;
using vindaro::ui::FrmEnceste;

namespace {

QString anioCorto(int anio) { return QString::number(anio % 100).rightJustified(2, u'0'); }

// A TAURIS V8.1 basketing line (terminal 00001) and check line (00002).
QByteArray lineaEnceste(int n, const QString& anilla, int anio) {
  return QStringLiteral("%1ES%2   %3M    01 08:00:00\r\n")
      .arg(n, 4, 10, QLatin1Char('0'))
      .arg(anilla.mid(3), anioCorto(anio))
      .toLatin1();
}
QByteArray lineaComprobacion(int n, const QString& anilla, int anio, const QString& dia, const QString& hora) {
  return QStringLiteral("%1     E %2   %3M   %4 %5\r\n")
      .arg(n, 4, 10, QLatin1Char('0'))
      .arg(anilla.mid(3), anioCorto(anio), dia, hora)
      .toLatin1();
}
QByteArray cabeceraTauris() {
  QByteArray c;
  for (int i = 1; i <= 11; ++i) c += "TAURIS V8.1 linea " + QByteArray::number(i) + "\r\n";
  return c;
}

// A Bricon read-out of the member's pigeons, each clocked at `hora` on the
// race day; `otroVuelo` puts the last pigeon on a second flight, whose
// timer line moves the first pigeon line of the listing one down.
QByteArray lecturaBricon(const std::vector<std::pair<QString, QString>>& anillasYHoras, bool otroVuelo = false) {
  QByteArray t = "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<ReadOutDataSet>\r\n"
                 "  <Fancier>\r\n    <License>9</License>\r\n    <Name>PEDRO SOSA</Name>\r\n  </Fancier>\r\n"
                 "  <Timers>\r\n    <ClubID>00101</ClubID>\r\n    <FlightID>7</FlightID>\r\n  </Timers>\r\n";
  if (otroVuelo) t += "  <Timers>\r\n    <ClubID>00101</ClubID>\r\n    <FlightID>8</FlightID>\r\n  </Timers>\r\n";
  int puesto = 0;
  for (const auto& [anilla, hora] : anillasYHoras) {
    ++puesto;
    const bool segundo = otroVuelo && puesto == int(anillasYHoras.size());
    t += "  <Pigeons>\r\n    <ClubID>00101</ClubID>\r\n    <FlightID>" + QByteArray(segundo ? "8" : "7") +
         "</FlightID>\r\n    <FedBand>" + anilla.toLatin1() +
         "</FedBand>\r\n    <ElBand>" + QByteArray::number(10000000 + puesto) + "</ElBand>\r\n    <Time>2014-06-07T" +
         hora.toLatin1() + "</Time>\r\n    <Position1>" + QByteArray::number(puesto) +
         "</Position1>\r\n    <Evaluation>1</Evaluation>\r\n  </Pigeons>\r\n";
  }
  return t + "</ReadOutDataSet>\r\n";
}


}  // namespace

class VentanaMesaRelojes : public QObject, public PruebaMesa {
  Q_OBJECT

  // The desk of member 0009 with the clock type chosen in its list.
  std::unique_ptr<FrmEnceste> abrir(const QString& reloj) {
    auto f = abrirMesa();
    auto* relojes = hijo<QComboBox>(f.get(), "Combo1");
    relojes->setCurrentIndex(relojes->findText(reloj));
    if (relojes->currentText() != reloj) qFatal("no existe el reloj %s", qPrintable(reloj));
    return f;
  }
  // The entered pigeons: ring-year, basket and the marks by race.
  QStringList encestadas() const {
    QStringList l;
    for (const Fila& f :
         filas(base->db,
               "SELECT c.Paloma, c.\"Año\", c.NumeroCesta, "
               "(SELECT group_concat(s.NConcurso || ':' || s.Modalidad, ' ') FROM "
               "(SELECT * FROM PaloSeri s WHERE s.Fecha = c.Fecha AND s.Paloma = c.Paloma AND s.\"Año\" = c.\"Año\" "
               "ORDER BY s.NConcurso) s) AS Marcas "
               "FROM PaloConc c WHERE c.Fecha = ? AND c.Club = ? AND c.Socio = ? ORDER BY c.Paloma",
               {kFechaMesa, kClub, kSocio}))
      l << QStringLiteral("%1-%2 cesta %3 %4")
               .arg(f.value("Paloma").toString(), f.value("Año").toString(), f.value("NumeroCesta").toString(),
                    f.value("Marcas").toString());
    return l;
  }
  // Check time and day of an entry.
  QString comprobacion(const QString& anilla, int anio) const {
    const Fila f = fila(base->db, "SELECT HComprobacion, Dia FROM PaloConc WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?",
                        {kFechaMesa, anilla, anio});
    return f.value("HComprobacion").toString() + QStringLiteral(" dia ") + f.value("Dia").toString();
  }
  // "Imprimir Enceste": the PDF written in the working folder's temp.
  QString imprimirEnceste(QWidget* mesa) {
    const QDir temp(base->dir.filePath("temp"));
    const QStringList antes = temp.entryList({"*.pdf"});
    boton(mesa, 8)->click();
    QStringList pdfs = temp.entryList({"*.pdf"});
    for (const QString& p : antes) pdfs.removeAll(p);
    return pdfs.size() == 1 ? textoPdf(temp.filePath(pdfs[0])) : QString();
  }

 private slots:
  void initTestCase() {
    fixtures::ajustesPropios();
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(), "socat no está instalado");
  }
  void init() {
    FijarHoy([] { return QDate(2014, 6, 6); });
    FijarAhora([] { return QDateTime(QDate(2014, 6, 6), QTime(19, 0)); });
    preparar();
    // The club race closes at 20:00 on the race day.
    ejecutar(base->db, "UPDATE Concurso SET HCierre = '20:00:00' WHERE Fecha = ?", {kFechaMesa});
    // The series is the club race's, so that the clock order marks it.
    ejecutar(base->db, "UPDATE Serie SET Numero = '50' WHERE Fecha = ?", {kFechaMesa});
  }
  void cleanup() {
    FijarHoy({});
    FijarAhora({});
    terminar();
  }

  void tauris() {
    paloma(base->db, "ESP0012345", 2014, true);
    paloma(base->db, "ESP0000002", 2013, false);
    paloma(base->db, "ESP0000003", 2014, false);
    ParPty par;
    QVERIFY(par.listo());
    QVERIFY(fijarDispositivoTerminal(QStringLiteral("00001"), par.a).guardado());
    QVERIFY(fijarDispositivoTerminal(QStringLiteral("00002"), par.a).guardado());
    const auto mesa = abrir(QStringLiteral("TAURIS V8.1"));

    // The clock sends its basketing once the capture window listens; the
    // secretary ends the read when the "------" has come.
    const auto leerDelReloj = [&](const QByteArray& datos) {
      reloj_pty::capturarDelReloj<FrmLeerPuerto>(this, par, datos);
    };
    leerDelReloj(cabeceraTauris() + lineaEnceste(1, "ESP0012345", 2014) + lineaEnceste(2, "ESP0000002", 2013) +
                 lineaEnceste(3, "ESP0000003", 2014) + "------\r\n");
    boton(mesa.get(), 7)->click();
    QVERIFY2(mensajes.empty(), qPrintable(textos().join(u'|')));
    // In the order of the clock: the series race 50 marks the first SD and
    // the next two SE, the federative races CO within their quota; each
    // pigeon in its sex's basket.
    const QStringList capturadas{"ESP0000002-2013 cesta 2 01:CO 03:CO 50:SE",
                                 "ESP0000003-2014 cesta 2 01:CO 03:CO 50:SE",
                                 "ESP0012345-2014 cesta 1 01:CO 03:CO 50:SD"};
    QCOMPARE(encestadas(), capturadas);
    QCOMPARE(hijo<QTableView>(mesa.get(), "msfPalomasConcurso")->model()->rowCount(), 3);
    QVERIFY(QFile::exists(base->dir.filePath("enceste/2014/07062014-101/T-07062014-101-00101-0009E.txt")));
    // A second capture is refused: the pigeons are there, as they were.
    boton(mesa.get(), 7)->click();
    QCOMPARE(textos(), QStringList{"Ya se ha capturado el enceste."});
    QCOMPARE(encestadas(), capturadas);

    // After the race: the checks of two pigeons.
    mensajes.clear();
    leerDelReloj(cabeceraTauris() + lineaComprobacion(1, "ESP0012345", 2014, "07", "10:11:12") +
                 lineaComprobacion(2, "ESP0000003", 2014, "07", "10:20:30") + "------\r\n");
    boton(mesa.get(), 9)->click();
    QCOMPARE(textos(), QStringList{"Comprobaciones capturadas."});
    QCOMPARE(comprobacion("ESP0012345", 2014), QStringLiteral("10:11:12 dia 1"));
    QCOMPARE(comprobacion("ESP0000003", 2014), QStringLiteral("10:20:30 dia 1"));
    QCOMPARE(comprobacion("ESP0000002", 2013), QStringLiteral("00:00:00 dia 1"));

    // "Imprimir Enceste": the basketing clock file on paper.
    mensajes.clear();
    const QString texto = imprimirEnceste(mesa.get());
    QVERIFY2(QFile::exists(pdfNombrado()), qPrintable(textos().join(u'|')));  // where it went
    QVERIFY(texto.contains(QStringLiteral("TAURIS V8.1 linea 11")));
    QVERIFY(texto.contains(QStringLiteral("0003ES0000003   14M")));
  }

  void unikon() {
    paloma(base->db, "ESP0123456", 2014, true);
    paloma(base->db, "ESP0654321", 2014, false);
    ParPty par;
    QVERIFY(par.listo());
    QVERIFY(fijarDispositivoTerminal(QStringLiteral("00009"), par.a).guardado());
    QVERIFY(fijarDispositivoTerminal(QStringLiteral("00010"), par.a).guardado());
    const auto mesa = abrir(QStringLiteral("UNIKON"));
    const QByteArray cabecera = "001    0120001234510051407000010051407050010051407001003 07 06 TEJINA";

    // The clock answers the request with its records and EOT; the
    // secretary reads once and leaves, which writes the listing.
    const auto leerDelReloj = [&](const QByteArray& registros) {
      reloj_pty::leerUnikon<FrmLeerUnikon>(this, par.fdB, registros);
    };
    leerDelReloj(trama(cabecera) + trama("E14   123456MAB12CD34   0815301205") +
                 trama("E14   654321WAB12CD35   0816011205"));
    boton(mesa.get(), 7)->click();
    QVERIFY2(mensajes.empty(), qPrintable(textos().join(u'|')));
    QCOMPARE(encestadas(), (QStringList{"ESP0123456-2014 cesta 1 01:CO 03:CO 50:SD",
                                        "ESP0654321-2014 cesta 2 01:CO 03:CO 50:SE"}));
    QVERIFY(QFile::exists(base->dir.filePath("enceste/2014/07062014-101/U-07062014-101-00101-0009E.txt")));

    leerDelReloj(trama(cabecera) + trama("E14   123456MAB12CD34   0815300706") +
                 trama("E14   654321WAB12CD35   0816010806"));
    boton(mesa.get(), 9)->click();
    QCOMPARE(textos(), QStringList{"Comprobaciones capturadas."});
    QCOMPARE(comprobacion("ESP0123456", 2014), QStringLiteral("08:15:30 dia 1"));
    QCOMPARE(comprobacion("ESP0654321", 2014), QStringLiteral("08:16:01 dia 2"));

    mensajes.clear();
    const QString texto = imprimirEnceste(mesa.get());
    QVERIFY2(QFile::exists(pdfNombrado()), qPrintable(textos().join(u'|')));  // where it went
    QVERIFY(texto.contains(QStringLiteral("L I S T A   DE   E N T R A D A S")));
    QVERIFY(texto.contains(QStringLiteral("E 14- 654321 H")));
  }

  void bricon() {
    paloma(base->db, "ESP0012345", 2014, true);
    paloma(base->db, "ESP0000003", 2014, false);
    QTemporaryDir lecturas;
    QVERIFY(guardarAjustes(CambiosAjustes().fijar(QStringLiteral("Bricon/CarpetaLecturas"), lecturas.path())).guardado());
    const auto dejar = [&](const QString& nombre, const QByteArray& contenido) {
      QFile f(QDir(lecturas.path()).filePath(nombre));
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(contenido);
    };
    const auto mesa = abrir(QStringLiteral("BRICON"));

    // No read-out yet: told, nothing entered.
    boton(mesa.get(), 7)->click();
    QCOMPARE(textos(), QStringList{"Archivo no disponible."});
    QVERIFY(encestadas().isEmpty());

    mensajes.clear();
    dejar("lectura.RDO", lecturaBricon({{"ES-14-0012345", "00:00:00"}, {"ES-14-0000003", "00:00:00"}}, true));
    boton(mesa.get(), 7)->click();
    QVERIFY2(mensajes.empty(), qPrintable(textos().join(u'|')));
    QCOMPARE(encestadas(), (QStringList{"ESP0000003-2014 cesta 2 01:CO 03:CO 50:SE",
                                        "ESP0012345-2014 cesta 1 01:CO 03:CO 50:SD"}));
    QVERIFY(QDir(lecturas.path()).entryList(QDir::Files).isEmpty());
    QVERIFY(QFile::exists(base->dir.filePath("enceste/2014/07062014-101/B-07062014-101-00101-0009E.txt")));

    // After the race the check read-out.
    dejar("comprobacion.rdo", lecturaBricon({{"ES-14-0012345", "09:10:11"}}));
    boton(mesa.get(), 9)->click();
    QCOMPARE(textos(), QStringList{"Comprobaciones capturadas."});
    QCOMPARE(comprobacion("ESP0012345", 2014), QStringLiteral("09:10:11 dia 1"));
    QVERIFY(QDir(lecturas.path()).entryList(QDir::Files).isEmpty());

    // "Imprimir Enceste": the Bricon basketing listing.
    mensajes.clear();
    const QString texto = imprimirEnceste(mesa.get());
    QVERIFY2(QFile::exists(pdfNombrado()), qPrintable(textos().join(u'|')));  // where it went
    QVERIFY(texto.contains(QStringLiteral("ES-14-0000012345")));
    QVERIFY(guardarAjustes(CambiosAjustes().fijar(QStringLiteral("Bricon/CarpetaLecturas"), QString())).guardado());
  }
};

VINDARO_PRUEBA_VENTANA(VentanaMesaRelojes)
#include "test_ventana_mesa_relojes.moc"
