// A whole race day from the clocks to the classification, on one fixture:
// member 0001's basketing is captured at the desk from his UNIKON clock
// (scripted on a pty), his checks after the race from the same clock, the
// club terminal's file brings member 0002's pigeons and one more check of
// member 0001, the entries window takes the staged entries, and the race
// is calculated from the release point to each loft.
#include "app/datos/Datos.h"
#include "app/comun/Hoy.h"
#include "app/reglas/ParametrosSistema.h"
#include "app/comun/Sesion.h"
#include "app/ui/Mensajes.h"
#include "basketing/Enceste.h"
#include "basketing/ui/FrmEnceste.h"
#include "clocks/ImportarFichero.h"
#include "clocks/Puertos.h"
#include "clocks/ui/AjustesRelojes.h"
#include "clocks/ui/FrmLeerUnikon.h"
#include "entries/ui/PaloConc.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "fixtures/RelojPty.h"
#include "basketing/PruebaMesa.h"
#include "results/Calculo.h"
#include "results/ResultadosConcurso.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>
#include <functional>
#include <memory>

using namespace vindaro;
using namespace vindaro::pruebas;
using reloj_pty::ParPty;
using reloj_pty::Reloj;
using reloj_pty::trama;

namespace {

const QString kClub = fixtures::kClubNorte;
const QString kFecha = fixtures::kFechaCarrera;

// A UNIKON record of ring ESP0<club><n> of 2025 clocked at `hora` (hhmmss)
// on `diaMes` (ddmm); the basketing read-out carries no time.
QByteArray registro(const char* numero, const char* sexo, const char* hora, const char* diaMes) {
  return QByteArray("E25   ") + numero + sexo + "AB0000" + QByteArray(numero).right(2) + "   " + hora + diaMes;
}

}  // namespace

class DiaDeCarrera : public QObject, public PruebaVentana {
  Q_OBJECT

  // The race rows of the date: ring, modality and series.
  QStringList entradas(const QString& socio) const {
    QStringList l;
    for (const Fila& f : filas(base->db,
                               "SELECT s.Paloma, s.Modalidad, COALESCE(s.Series, '') AS Series, c.HComprobacion "
                               "FROM PaloSeri s JOIN PaloConc c USING (Fecha, Paloma, \"Año\") "
                               "WHERE s.Fecha = ? AND s.NConcurso = '51' AND c.Socio = ? ORDER BY s.Paloma",
                               {kFecha, socio}))
      l << QStringLiteral("%1 %2%3 %4")
               .arg(f.value("Paloma").toString(), f.value("Modalidad").toString(),
                    f.value("Series").toString().trimmed().isEmpty() ? QString()
                                                                      : ":" + f.value("Series").toString().trimmed(),
                    f.value("HComprobacion").toString());
    return l;
  }

 private slots:
  void initTestCase() {
    fixtures::ajustesPropios();
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("socat")).isEmpty(), "socat no está instalado");
  }

  void delRelojAlResultado() {
    preparar(fixtures::cargarDiaCarrera);
    sesion.parametros.gClubPorDefecto = kClub;
    const auto limpiar = qScopeGuard([this] {
      terminar();
      FijarHoy({});
      FijarAhora({});
    });

    ParPty par;
    QVERIFY(par.listo());
    QVERIFY(fijarDispositivoTerminal(QStringLiteral("00009"), par.a).guardado());
    QVERIFY(fijarDispositivoTerminal(QStringLiteral("00010"), par.a).guardado());
    const QByteArray cabecera = "001    0120001234510051407000010051407050010051407001051 13 06 TEJINA";
    const auto leerDelReloj = [&](const QByteArray& registros) {
      reloj_pty::leerUnikon<FrmLeerUnikon>(this, par.fdB, registros);
    };

    // 1. The evening before, member 0001 baskets at the desk from his clock.
    FijarHoy([] { return QDate(2026, 6, 12); });
    FijarAhora([] { return QDateTime(QDate(2026, 6, 12), QTime(19, 0)); });
    IniciarEnceste(base->db, {kClub, "0001"}, kFecha, fixtures::kPuntoCarrera);
    EntregaEnceste entrega;
    entrega.anio = "2026";
    entrega.club = kClub;
    entrega.socio = "0001";
    entrega.nombreSocio = "JUAN PEREZ";
    entrega.fecha = kFecha;
    entrega.puntoSuelta = fixtures::kPuntoCarrera;
    {
      const auto mesa = dia_mesa::abrirMesa(sesion, entrega);
      auto* relojes = hijo<QComboBox>(mesa.get(), QStringLiteral("Combo1"));
      QCOMPARE(relojes->currentText(), QStringLiteral("UNIKON"));
      leerDelReloj(trama(cabecera) + trama(registro("100001", "M", "000000", "0000")) +
                   trama(registro("100002", "W", "000000", "0000")) + trama(registro("100003", "M", "000000", "0000")) +
                   trama(registro("100004", "W", "000000", "0000")));
      hijo<QPushButton>(mesa.get(), QStringLiteral("Command1(7)"))->click();
      QVERIFY2(mensajes.empty(), qPrintable(textos().join(u'|')));
      QCOMPARE(entradas("0001"), (QStringList{"ESP0100001 SD:S0 00:00:00", "ESP0100002 SE:S0 00:00:00",
                                              "ESP0100003 SE:S0 00:00:00", "ESP0100004 CO 00:00:00"}));

      // 2. After the race, the same clock's check read-out.
      FijarHoy([] { return QDate(2026, 6, 13); });
      FijarAhora([] { return QDateTime(QDate(2026, 6, 13), QTime(21, 0)); });
      leerDelReloj(trama(cabecera) + trama(registro("100001", "M", "103000", "1306")) +
                   trama(registro("100002", "W", "103600", "1306")) + trama(registro("100004", "W", "104500", "1306")));
      hijo<QPushButton>(mesa.get(), QStringLiteral("Command1(9)"))->click();
      QCOMPARE(textos(), QStringList{"Comprobaciones capturadas."});
      hijo<QPushButton>(mesa.get(), QStringLiteral("Command1(3)"))->click();
    }
    QCOMPARE(entradas("0001"), (QStringList{"ESP0100001 SD:S0 10:30:00", "ESP0100002 SE:S0 10:36:00",
                                            "ESP0100003 SE:S0 00:00:00", "ESP0100004 CO 10:45:00"}));

    // 3. The club terminal's file, imported into the staging and taken by
    // the entries window.
    const QString rutaFichero = QDir(base->dir.path()).filePath("terminal.txt");
    {
      QFile f(rutaFichero);
      QVERIFY(f.open(QIODevice::WriteOnly));
      f.write(fixtures::lineasFicheroTerminalCarrera().join("\r\n").toLatin1() + "\r\n");
    }
    {
      const Conexion terminales(abrirSqlite(sesion.rutas.gRutaBDTerminal));
      ejecutar(terminales, "INSERT INTO Terminal (Codigo, Nombre, NombreFichero) VALUES ('00020', 'CLUB', ?)",
               {rutaFichero});
      for (const auto& c : fixtures::formatoTerminalCarrera())
        ejecutar(terminales,
                 "INSERT INTO CamposFicheros (Codigo, Campo, PosicionInicial, Longitud, Valor, Formato) "
                 "VALUES ('00020', ?, ?, ?, ?, '')",
                 {QString::fromUtf8(c.campo), c.posicion, c.longitud, QString::fromUtf8(c.valor)});
      const ResultadoImportacion r = importarFicheroTerminal(base->db, terminales, "00020", rutaFichero);
      QVERIFY2(r.exito, qPrintable(r.mensaje.texto));
      QCOMPARE(int(r.existentes.size()), 3);
      QVERIFY(r.incidencias.empty());
    }
    mensajes.clear();
    {
      entradas::PaloConc ventana(sesion);
      mostrarActiva(&ventana);
      teclear(ventana.cajaFecha(), "13062026");
      QTest::mouseClick(ventana.botonImportar(), Qt::LeftButton);
    }
    QVERIFY2(mensajes.size() == 2 && textos().last() == "El proceso de importación ha finalizado.",
             qPrintable(textos().join(u'|')));
    QCOMPARE(entradas("0002"), (QStringList{"ESP0200001 CO 10:48:00", "ESP0200002 CO 11:10:00"}));
    QCOMPARE(entradas("0001"), (QStringList{"ESP0100001 SD:S0 10:30:00", "ESP0100002 SE:S0 10:36:00",
                                            "ESP0100003 SE:S0 10:40:00", "ESP0100004 CO 10:45:00"}));
    // Every clock was read at closing as the race closed: no correction.
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM PaloConc WHERE Fecha = ? AND HCierre <> '20:00:00'", {kFecha}).toInt(),
             0);

    // The race's counts follow its entries on every road: four from the
    // desk, two more from the staged entries.
    QCOMPARE(fila(base->db, "SELECT Total, Competicion, Puntuan FROM Concurso WHERE Fecha = ? AND Numero = '51'", {kFecha}),
             (Fila{{"Total", 6}, {"Competicion", 6}, {"Puntuan", 1}}));

    // 4. The classification of race 51, General, from the release point to
    // each loft.
    const auto elegido = resultados::elegirConcurso(base->db, ClaveConcurso::deIso(kFecha, fixtures::kConcursoVelocidad));
    QVERIFY(elegido);
    const auto p = resultados::peticionPara(*elegido, resultados::ModoResultado::General, QString(), kSueltaPalomar,
                                            {60, 3600, 60, 3600});
    const auto filas = resultados::calcularResultado(base->db, p).filas;
    // Ring, speed and points: 10 % of six pigeons score, the first with the race's 100 points.
    const struct {
      const char* anilla;
      double velocidad;
      int puntos;
    } esperado[] = {{"ESP0200001", 1010.101, 100}, {"ESP0100001", 1000.000, 0}, {"ESP0100002", 967.742, 0},
                    {"ESP0100003", 947.368, 0},    {"ESP0100004", 923.077, 0},  {"ESP0200002", 909.091, 0}};
    QCOMPARE(int(filas.size()), 6);
    for (int i = 0; i < 6; ++i) {
      QCOMPARE(filas[size_t(i)].anilla, QString::fromLatin1(esperado[i].anilla));
      QCOMPARE(filas[size_t(i)].clas.value_or(0), i + 1);
      QVERIFY2(std::abs(resultados::velocidadMostrada(filas[size_t(i)].velocidad) - esperado[i].velocidad) < 0.0005,
               qPrintable(QString::number(resultados::velocidadMostrada(filas[size_t(i)].velocidad), 'f', 4)));
      QCOMPARE(filas[size_t(i)].hReal, filas[size_t(i)].hComprobacion);
      QCOMPARE(filas[size_t(i)].puntos.value_or(-1), esperado[i].puntos);
    }
  }
};

VINDARO_PRUEBA_VENTANA(DiaDeCarrera)
#include "test_dia_de_carrera.moc"
