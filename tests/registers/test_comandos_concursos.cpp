// The race maintenance commands of the menu, answered as a user would.
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "fixtures/Fixtures.h"
#include "fixtures/PruebaVentana.h"
#include "fixtures/PruebasVentanas.h"
#include "registers/MantenimientoConcursos.h"
#include "registers/ui/ComandosConcursos.h"

#include <QWidget>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;

class TestComandosConcursos : public QObject, public PruebaVentana {
  Q_OBJECT

  int puntuadas() { return valor(base->db, "SELECT COUNT(*) FROM PaloSeri WHERE Clas <> 0 OR Puntos <> 0").toInt(); }

 private slots:
  void init() {
    preparar(fixtures::cargarDiaPequeno);
    ejecutar(base->db, "UPDATE PaloSeri SET Clas = 1, Puntos = 10");
  }
  void cleanup() { terminar(); }

  // Clearing the points asks first, with "No" as the default button: No
  // keeps every point, Yes clears them.
  void limpiarPuntosConNoPorDefecto() {
    QWidget padre;
    const int antes = puntuadas();
    QVERIFY(antes > 0);
    respuesta = false;
    registros::limpiarPuntosConcursos(sesion, &padre);
    QCOMPARE(textos(), QStringList{kPreguntaLimpiarPuntos});
    QVERIFY(mensajes[0].noPorDefecto);
    QCOMPARE(puntuadas(), antes);
    respuesta = true;
    registros::limpiarPuntosConcursos(sesion, &padre);
    QCOMPARE(puntuadas(), 0);
  }

  // A cancelled prompt ends the command without a word and changes
  // nothing; only a wrong value gets a message.
  void avisosDelTraspaso_data() {
    QTest::addColumn<QStringList>("tecleado");  // the prompt after the last is cancelled
    QTest::addColumn<QStringList>("esperados");
    QTest::newRow("fecha cancelada") << QStringList{} << QStringList{kPreguntaTraspaso};
    QTest::newRow("club cancelado") << QStringList{"16/05/2026", "51"} << QStringList{kPreguntaTraspaso};
    QTest::newRow("fecha mal") << QStringList{"31/02/2026"}
                               << QStringList{kPreguntaTraspaso, "La fecha introducida no es correcta."};
  }
  void avisosDelTraspaso() {
    QFETCH(QStringList, tecleado);
    QFETCH(QStringList, esperados);
    for (const QString& t : tecleado) respuestasTexto.push_back(t);
    const QString antes = valor(base->db, "SELECT group_concat(Fecha || NConcurso || Paloma) FROM PaloSeri").toString();
    QWidget padre;
    registros::traspasarConcursoClub(sesion, &padre);
    QCOMPARE(textos(), esperados);
    QCOMPARE(preguntasTexto.size(), tecleado.size() + (esperados.size() == 1 ? 1 : 0));
    QCOMPARE(valor(base->db, "SELECT group_concat(Fecha || NConcurso || Paloma) FROM PaloSeri").toString(), antes);
  }

  // The zone change's date prompt cancelled: nothing said, nothing done.
  void zonasCanceladas() {
    const int antes = valor(base->db, "SELECT COUNT(*) FROM PaloSeri").toInt();
    QWidget padre;
    registros::cambiarPalomasPorZonas(sesion, &padre);
    QCOMPARE(preguntasTexto, QStringList{kPreguntaFechaZonas});
    QCOMPARE(textos(), QStringList{});
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM PaloSeri").toInt(), antes);
  }

  // The zone change answered with the race date ends in one box (it used
  // to say "Traspaso realizado." and then warn in a second one): the
  // information when every pigeon was filtered; a warning counting the
  // pigeons of a club without a zone, left in every municipal
  // championship, and naming the club; so is a club the club register
  // lacks, named by its code (it used to say "Traspaso realizado.").
  void zonasEnUnaSolaCaja_data() {
    QTest::addColumn<bool>("enRegistro");  // whether the club of the two pigeons is in the club register
    QTest::addColumn<QString>("zona");     // of that club
    QTest::addColumn<int>("tipo");
    QTest::addColumn<QString>("texto");
    QTest::newRow("con zona") << true << "CENTRO" << int(TipoMensaje::Informacion) << "Traspaso realizado.";
    QTest::newRow("sin zona") << true << " " << int(TipoMensaje::Aviso)
                              << "Traspaso realizado en parte.\nPalomas que siguen en todos los campeonatos municipales "
                                 "porque su club no tiene zona NORTE, CENTRO o SUR: 2.\nClubes sin zona: 1\n"
                                 "- 00404  C.C. DE LA PRUEBA";
    QTest::newRow("club que no está en el registro")
        << false << "" << int(TipoMensaje::Aviso)
        << "Traspaso realizado en parte.\nPalomas que siguen en todos los campeonatos municipales porque su club no "
           "está en el registro de clubes: 2.\nClubes que no están en el registro: 1\n- 00404";
  }
  void zonasEnUnaSolaCaja() {
    QFETCH(bool, enRegistro);
    QFETCH(QString, zona);
    QFETCH(int, tipo);
    QFETCH(QString, texto);
    if (enRegistro)
      GuardarRegistro(base->db, "Club", {{"Codigo", "00404"}, {"Nombre", "C.C. DE LA PRUEBA"}, {"Zona", zona}},
                      {"Codigo"});
    GuardarRegistro(base->db, "Socio", {{"Club", "00404"}, {"Codigo", "0001"}}, {"Club", "Codigo"});
    for (const char* anilla : {"ESP9900001", "ESP9900002"}) {
      GuardarRegistro(base->db, "Paloma", {{"NAnilla", anilla}, {"Año", 2024}, {"Club", "00404"}, {"Socio", "0001"}},
                      {"NAnilla", "Año"});
      for (const char* c : {"03", "04", "05"})
        GuardarRegistro(base->db, "PaloSeri",
                        {{"Fecha", fixtures::kFechaDia}, {"NConcurso", c}, {"Paloma", anilla}, {"Año", 2024},
                         {"TCampeonato", c}},
                        {"Fecha", "NConcurso", "Paloma", "Año"});
    }
    respuestasTexto.push_back(QDate::fromString(fixtures::kFechaDia, Qt::ISODate).toString("dd/MM/yyyy"));
    QWidget padre;
    registros::cambiarPalomasPorZonas(sesion, &padre);
    QCOMPARE(preguntasTexto, QStringList{kPreguntaFechaZonas});
    QCOMPARE(mensajes.size(), size_t(1));
    QCOMPARE(int(mensajes[0].tipo), tipo);
    QCOMPARE(mensajes[0].texto, texto);
    // A club without a zone, or one the register lacks, keeps its pigeons
    // in the three municipal races; a club of the centre, only in "04".
    QCOMPARE(valor(base->db, "SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND Paloma IN ('ESP9900001', 'ESP9900002')",
                   {fixtures::kFechaDia})
                 .toInt(),
             zona == "CENTRO" ? 2 : 6);
  }
};

VINDARO_PRUEBA_VENTANA(TestComandosConcursos)
#include "test_comandos_concursos.moc"
