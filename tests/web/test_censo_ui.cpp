// The census console on the test server, driven by keys: what it shows
// when it opens, each operation of "Aceptar" run with its boxes (checked
// by what it changed), the analysis's two questions, the national race
// rows' date and club asked with their proposed values, the census prints
// with their frames (read back from the PDF), the upload of a club's
// census file with its log, and the main menu's item.

#include "DatosBanderas.h"
#include "PruebaVentanaWeb.h"
#include "ComandosMenu.h"
#include "app/ui/ventanas/MenuInic.h"
#include "fixtures/PruebasVentanas.h"
#include "web/BaseCenso.h"
#include "web/ui/FrmCenso.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QDirIterator>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;
using vindaro::web::FrmCenso;

namespace consola_censo {

enum class Destino { Principal, Censo, Web };

// One operation of "Aceptar": the option, the boxes typed, a value it
// changes (where, the query, before and after), the messages ("kind|text":
// I information, S plain, C critical, A warning) and the progress line
// afterwards (null: hidden; ending in "*": what it begins with).
struct CasoAceptar {
  const char* que;
  int opcion;
  std::vector<std::pair<const char*, QString>> cajas;
  Destino destino;
  const char* sql;
  QString antes, despues;
  QStringList mensajes;
  QString linea;
};

const QString kOculta;  // the line hidden

// "Descargar Campo ListaViaje" on the console's census: the flag of 501
// copied, the web's 503 and 505, which the census lacks, left out and named.
const QString kListaViajeEnParte =
    "A|Proceso realizado en parte: listas de viaje copiadas en el censo: 1 (ya estaban: 0).\n"
    "Palomas de la WEB que no están en el censo: 2\n- ESP0000503/2013 (WEB 503)\n- esp12345/2014 (WEB 505)\n"
    "Descargue el censo de la WEB y repita el proceso para copiar las suyas.";

const std::vector<CasoAceptar> kAceptar = {
    {"0: the club's census from the web", 0, {{"Text2", "00101"}}, Destino::Censo,
     "SELECT COUNT(*) FROM vuv_contpalomas WHERE NumeroAnilla = 'ESP0000503'", "0", "1",
     {"I|Proceso realizado con éxito"}, "17/41/*"},
    {"10: the web flag of the club's pigeons the register holds", 10, {{"Text7", "00101"}}, Destino::Web,
     "SELECT EnBaseDatosFederacion FROM vuv_contpalomas WHERE NumeroAnilla = 'ESP0000503'", "0", "1",
     {"S|Proceso realizado con éxito"}, "Paloma ESP0000503/2013"},
    {"10: a member not on the web", 10, {{"Text7", "00101"}, {"Text8", "9999"}}, Destino::Web,
     "SELECT EnBaseDatosFederacion FROM vuv_contpalomas WHERE NumeroAnilla = 'ESP0000503'", "0", "0",
     {"I|El socio no existe."}, ""},
    {"11: the web's flight-roster flag into the census", 11, {}, Destino::Censo,
     "SELECT EnListaViaje FROM vuv_contpalomas WHERE idPaloma = 501", "0", "1",
     {kListaViajeEnParte}, "Paloma *"},
    {"12: the census year's young birds into the register", 12, {}, Destino::Principal,
     "SELECT Club || '/' || Socio FROM Paloma WHERE NAnilla = 'ESP0000501' AND \"Año\" = 2014", "", "00101/0012",
     {"I|Traspaso realizado con éxito."}, "ESP0000501-2014"},
    {"12: the year typed is the census year", 12, {{"txtAnio", "2012"}}, Destino::Principal,
     "SELECT Club || '/' || Socio FROM Paloma WHERE NAnilla = 'ESP0000502' AND \"Año\" = 2012", "", "00101/0012",
     {"I|Traspaso realizado con éxito."}, "ESP0000502-2012"},
    {"12: no year", 12, {{"txtAnio", ""}}, Destino::Principal,
     "SELECT COUNT(*) FROM Paloma WHERE NAnilla IN ('ESP0000501', 'ESP0000502')", "0", "0",
     {"I|Debe indicar el año del censo."}, ""},
    {"12: a census year without pigeons", 12, {{"txtAnio", "2020"}}, Destino::Principal,
     "SELECT COUNT(*) FROM Paloma WHERE \"Año\" = 2020", "0", "0",
     {"I|No hay ninguna paloma que traspasar: el censo no tiene palomas activas de 2020."}, ""},
    {"13: the adults into the register", 13, {}, Destino::Principal,
     "SELECT Club || '/' || Socio FROM Paloma WHERE NAnilla = 'ESP0000502' AND \"Año\" = 2012", "", "00101/0012",
     {"I|Traspaso realizado con éxito."}, "ESP0000502-2012"},
    {"15: the web licence numbers into the members", 15, {}, Destino::Principal,
     "SELECT Licencia FROM Socio WHERE Club = '00101' AND Codigo = '0012'", "77", "L41",
     {"S|Proceso Realizado con éxito."}, "Socio 0012"},
    {"9: the club's web rings, its code typed with blanks around it", 9, {{"txtClubCenso", "  00101 "}},
     Destino::Web, "SELECT NumeroAnilla FROM vuv_contpalomas WHERE idPaloma = 505", "esp12345", "ESP0012345",
     {"I|Traspaso realizado con éxito.\nAnillas corregidas: 1."},
     "Anilla corregida antes : esp12345 Ahora : ESP0012345"},
    {"9: a club not on the web", 9, {{"txtClubCenso", "99999"}}, Destino::Web,
     "SELECT NumeroAnilla FROM vuv_contpalomas WHERE idPaloma = 505", "esp12345", "esp12345",
     {"I|El club no existe."}, ""},
    {"8: nothing", 8, {{"Text2", "00101"}}, Destino::Censo,
     "SELECT COUNT(*) FROM vuv_contpalomas", "2", "2", {}, kOculta},
};

QString letra(TipoMensaje t) {
  switch (t) {
    case TipoMensaje::Informacion: return "I";
    case TipoMensaje::Simple: return "S";
    case TipoMensaje::Critico: return "C";
    case TipoMensaje::Aviso: return "A";
    case TipoMensaje::Pregunta: return "P";
    default: return "?";
  }
}

}  // namespace consola_censo
using namespace consola_censo;

class TestFrmCenso : public QObject, public PruebaVentanaWeb {
  Q_OBJECT

  QString carpeta() const { return sesion.rutas.gCarpetaTrabajo; }

  // "kind|text" of each message shown.
  QStringList vistosConTipo() const {
    QStringList r;
    for (const Mensaje& m : mensajes) r << letra(m.tipo) + u'|' + m.texto;
    return r;
  }

  std::unique_ptr<FrmCenso> abrir() { return abrirVentana<FrmCenso>(sesion, acceso()); }

  static void elegir(FrmCenso* v, int opcion) {
    pulsarConTeclado(hijo<QRadioButton>(v, QStringLiteral("Option1(%1)").arg(opcion)));
  }
  static void aceptar(FrmCenso* v) { pulsarConTeclado(hijo<QPushButton>(v, "Command1(0)")); }

  // The console's census file to upload: rings 123 and 126 of 2012 of
  // member 12 of club 00101.
  bool ficheroDosPalomas() const {
    const QString ruta = QDir(carpeta()).filePath("censo/VindaroCensoSubirWeb.mdb");
    if (!QDir().mkpath(QFileInfo(ruta).path())) return false;
    Conexion db(abrirSqlite(ruta));
    escribir(db.db(), "CREATE TABLE Censo (Club TEXT, Codigosocio TEXT, Iniciales TEXT, Anilla, Anio, Color, Sexo)");
    escribir(db.db(), "INSERT INTO Censo VALUES ('00101', '12', 'ESP', 123, 2012, 'Azul', 'M'), "
                      "('00101', '12', 'ESP', 126, 2012, 'Azul', 'M')");
    return true;
  }

  QString consultar(Destino d, const char* sql) const {
    if (d == Destino::Principal) return volcar(base->db, sql).join(';');
    if (d == Destino::Web) return volcar(admin, sql).join(';');
    const QSqlDatabase censo = web::abrirOCrearBDCenso(carpeta());
    const QString r = volcar(censo, sql).join(';');
    return r;
  }

  // The census file: club 00101 as 17 with its member 0012 as 41, the
  // young bird ESP0000501 (not on the flight roster) and the adult
  // ESP0000502. The web: ESP0000501 on the roster, ESP0000503 of 2013
  // unmarked, which the register holds, and the ring "esp12345" of 2014
  // not yet in its ten-character form; member 41 a national-licence
  // holder with licence L41.
  void cargarCenso() {
    const QSqlDatabase censo = web::abrirOCrearBDCenso(carpeta());
    escribir(censo, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES ('00101', 'C.C. ALTAMAR', 17)");
    escribir(censo, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (41, '0012', 17)");
    escribir(censo,
             "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, "
             "repetido, EnListaViaje, NumeroAnillaFormateado) VALUES "
             "(501, 'ESP0000501', 2014, 41, 17, 'Azul', 0, 1, 0, 0, 'ESP0000501'), "
             "(502, 'ESP0000502', 2012, 41, 17, 'Azul', 0, 1, 0, 0, 'ESP0000502')");
    escribir(admin,
             "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idDireccion, idSocio, Estado, EnListaViaje, "
             "EnBaseDatosFederacion) VALUES (501, 'ESP0000501', 2014, 17, 41, 1, 1, 0), "
             "(503, 'ESP0000503', 2013, 17, 41, 1, 0, 0), (505, 'esp12345', 2014, 17, 41, 1, 0, 0)");
    escribir(admin, "UPDATE vuv_contsocios SET LicenciaNacional = 1, Licencia = 'L41' WHERE idSocio = 41");
    paloma("ESP0000503", 2013, "00101", "0012");
  }

 private slots:
  void init() {
    if (!prepararWeb()) QSKIP(kSinServidor);
    cargarCenso();
  }
  void cleanup() { terminarWeb(); }

  void abreConElAnioEnCursoYSusValores() {
    FijarHoy([] { return QDate(2031, 3, 4); });
    auto v = abrir();
    QCOMPARE(v->windowTitle(), QStringLiteral("Censo"));
    QVERIFY(!(v->windowFlags() & Qt::WindowCloseButtonHint));
    QCOMPARE(hijo(v.get(), "txtAnio")->text(), QStringLiteral("2031"));
    QCOMPARE(hijo(v.get(), "MaskEdBox1")->text(), QStringLiteral("31/12/2031"));
    QCOMPARE(hijo(v.get(), "Text5")->text(), QDir(carpeta()).filePath("censo/VindaroCensoSubirWeb.mdb"));
    for (const char* c : {"Text3", "Text4", "Text2", "Text1", "txtCodigoClub", "txtCodigoSocio", "txtClubCenso", "Text7",
                          "Text8"})
      QVERIFY2(hijo(v.get(), c)->text().isEmpty(), c);
    auto* registro = hijo<QPlainTextEdit>(v.get(), "Text6");
    QVERIFY(registro->isReadOnly());
    QVERIFY(registro->toPlainText().isEmpty());
    QVERIFY(!hijo<QCheckBox>(v.get(), "chkListaViaje")->isChecked());
    // One selected in each group: "Imprimir Censos", "Española", "Censo Socio".
    QStringList elegidas;
    for (int i = 0; i < 16; ++i)
      if (hijo<QRadioButton>(v.get(), QStringLiteral("Option1(%1)").arg(i))->isChecked()) elegidas << QString::number(i);
    QCOMPARE(elegidas, (QStringList{"2", "3", "6"}));
    QCOMPARE(hijo<QRadioButton>(v.get(), "Option1(2)")->text(), QStringLiteral("Imprimir Censos"));
    QCOMPARE(hijo<QRadioButton>(v.get(), "Option1(3)")->text(), QStringLiteral("Española"));
    QCOMPARE(hijo<QRadioButton>(v.get(), "Option1(6)")->text(), QStringLiteral("Censo Socio"));
    QCOMPARE(hijo<QRadioButton>(v.get(), "Option1(14)")->text(),
             QStringLiteral("Generar concursos Nacionales para palomas canarias 04/05/2014"));
    QVERIFY(!hijo<QLabel>(v.get(), "lblproceso")->isVisible());
    // Escape does not close it; "Salir" by keys does.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(v->isVisible());
    pulsarConTeclado(hijo<QPushButton>(v.get(), "Command1(1)"));
    QVERIFY(!v->isVisible());
    QVERIFY(mensajes.empty());
  }

  // By keys alone: Tab from the first box reaches the main group at its
  // selected option and at no other, the arrows and Space choose another,
  // and Tab goes on to that option's boxes.
  void tabLlegaALaOpcionElegidaYASusCajas() {
    auto v = abrir();
    const auto foco = [] { return QApplication::focusWidget(); };
    QCOMPARE(foco()->objectName(), QStringLiteral("txtAnio"));
    QStringList paradas;
    for (int i = 0; i < 40 && foco()->objectName() != QLatin1String("Option1(2)"); ++i) {
      QTest::keyClick(foco(), Qt::Key_Tab);
      paradas << foco()->objectName();
    }
    QCOMPARE(foco()->objectName(), QStringLiteral("Option1(2)"));
    QCOMPARE(paradas.filter(QStringLiteral("Option1(")), QStringList{QStringLiteral("Option1(2)")});
    QTest::keyClick(foco(), Qt::Key_Up);
    QCOMPARE(foco()->objectName(), QStringLiteral("Option1(1)"));
    QTest::keyClick(foco(), Qt::Key_Space);
    QVERIFY(hijo<QRadioButton>(v.get(), "Option1(1)")->isChecked());
    QVERIFY(!hijo<QRadioButton>(v.get(), "Option1(2)")->isChecked());
    QTest::keyClick(foco(), Qt::Key_Tab);
    QCOMPARE(foco()->objectName(), QStringLiteral("txtCodigoClub"));
  }

  void aceptarEjecutaLaOpcionConSusCajas_data() {
    QTest::addColumn<int>("caso");
    for (size_t i = 0; i < kAceptar.size(); ++i) QTest::newRow(kAceptar[i].que) << int(i);
  }
  void aceptarEjecutaLaOpcionConSusCajas() {
    QFETCH(int, caso);
    const CasoAceptar& c = kAceptar[size_t(caso)];
    QCOMPARE(consultar(c.destino, c.sql), c.antes);
    auto v = abrir();
    for (const auto& [caja, texto] : c.cajas) teclear(hijo(v.get(), caja), texto);
    elegir(v.get(), c.opcion);
    aceptar(v.get());
    QCOMPARE(vistosConTipo(), c.mensajes);
    for (const Mensaje& m : mensajes) QCOMPARE(m.titulo, kTituloMensajes);
    QCOMPARE(consultar(c.destino, c.sql), c.despues);
    auto* linea = hijo<QLabel>(v.get(), "lblproceso");
    QCOMPARE(linea->isVisible(), !c.linea.isNull());
    if (c.linea.endsWith(u'*'))
      QVERIFY2(linea->text().startsWith(c.linea.chopped(1)), qPrintable(linea->text()));
    else if (!c.linea.isNull())
      QCOMPARE(linea->text(), c.linea);
    QVERIFY(v->isEnabled() && hijo<QPushButton>(v.get(), "Command1(0)")->isEnabled());
  }

  // The web stopped: the operation says why, nothing changes and the
  // console takes keys again.
  void webParadaLaConsolaSigue() {
    parar();
    auto v = abrir();
    // A server down from the start was never reached: each web operation
    // says the connection was not made, the server's socket named below,
    // never that it was lost.
    const QString sinConexion = "Error al establecer la conexión con la WEB. Inténtelo más tarde.\n\nNo se ha podido "
                                "abrir la base de datos ";
    const QString causa = "No se ha podido conectar con el servidor por el socket " + baseWeb->datos.socket +
                          ". Compruebe que el servidor está en marcha. (";
    // Clubs whose web id is not kept: the web is asked for it.
    teclear(hijo(v.get(), "Text7"), QStringLiteral("00202"));
    teclear(hijo(v.get(), "txtCodigoClub"), QStringLiteral("00202"));
    for (const int opcion : {1, 10, 15, 11}) {
      mensajes.clear();
      elegir(v.get(), opcion);
      aceptar(v.get());
      const Mensaje ultimo = mensajes.empty() ? Mensaje{} : mensajes.back();
      QVERIFY2(ultimo.tipo == TipoMensaje::Critico, qPrintable(QString::number(opcion) + ": " + ultimo.texto));
      QVERIFY2(ultimo.texto.contains(causa), qPrintable(QString::number(opcion) + ": " + ultimo.texto));
      QVERIFY2(!ultimo.texto.contains("perdido la conexión"), qPrintable(QString::number(opcion) + ": " + ultimo.texto));
      if (opcion != 1)
        QVERIFY2(ultimo.texto.startsWith(sinConexion), qPrintable(QString::number(opcion) + ": " + ultimo.texto));
      mostrarActiva(v.get());
    }
    QCOMPARE(consultar(Destino::Censo, "SELECT EnListaViaje FROM vuv_contpalomas WHERE idPaloma = 501"), QString("0"));
    restaurar();
    mensajes.clear();
    aceptar(v.get());
    QCOMPARE(vistosConTipo(), QStringList{kListaViajeEnParte});
    QCOMPARE(consultar(Destino::Censo, "SELECT EnListaViaje FROM vuv_contpalomas WHERE idPaloma = 501"), QString("1"));
  }

  // No server in the settings: the operations that need the web say so
  // below their own text (not to try later), and change nothing.
  void sinServidorEnLosParametros() {
    web::AccesoWeb sinServidor = acceso();
    sinServidor.servidor = [] { return std::optional<DatosServidor>(); };
    auto v = abrirVentana<FrmCenso>(sesion, sinServidor);
    for (const int opcion : {0, 11}) {
      mensajes.clear();
      if (opcion == 0) teclear(hijo(v.get(), "Text2"), QStringLiteral("00101"));
      elegir(v.get(), opcion);
      aceptar(v.get());
      QCOMPARE(vistosConTipo(), QStringList{"C|Error al establecer la conexión con la WEB.\n\nNo hay ningún servidor "
                                            "WEB en los parámetros del sistema."});
      mostrarActiva(v.get());
    }
    QCOMPARE(consultar(Destino::Censo, "SELECT COUNT(*) FROM vuv_contpalomas WHERE NumeroAnilla = 'ESP0000503'"),
             QString("0"));
    QCOMPARE(consultar(Destino::Censo, "SELECT EnListaViaje FROM vuv_contpalomas WHERE idPaloma = 501"), QString("0"));
  }

  // The analysis asks its two questions, then formats the census rings.
  void analizarPreguntaYFormatea() {
    const QSqlDatabase censo = web::abrirOCrearBDCenso(carpeta());
    escribir(censo,
             "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Estado, repetido) "
             "VALUES (504, 'esp 504', 2014, 41, 17, 1, 0)");
    auto v = abrir();
    elegir(v.get(), 1);
    aceptar(v.get());
    QCOMPARE(vistosConTipo(), (QStringList{"P|¿Desea formatear los números de anilla ?",
                                           "P|¿Desea comprobar con la base de datos VINDARO?",
                                           "S|Análisis realizado con éxito"}));
    QCOMPARE(mensajes[0].titulo, QStringLiteral("VINDARO"));
    QCOMPARE(mensajes[1].titulo, QStringLiteral("vindaro"));
    QCOMPARE(volcar(censo, "SELECT NumeroAnillaFormateado FROM vuv_contpalomas WHERE idPaloma = 504"),
             QStringList{"ESP0000504"});
  }

  // The national race rows: the date and the club asked, each box
  // proposing the usual value; the answers are what the run takes.
  void concursoNacionalPideFechaYClub_data() {
    QTest::addColumn<QList<std::optional<QString>>>("respuestas");
    QTest::addColumn<QStringList>("preguntadas");  // the proposals seen
    QTest::addColumn<QStringList>("vistos");
    QTest::addColumn<int>("filas");  // national race rows afterwards
    const QString fecha = "04/05/2014", club = "38016";
    QTest::newRow("the proposed day and club") << QList<std::optional<QString>>{fecha, club}
                                               << QStringList{fecha, club} << QStringList{} << 1;
    QTest::newRow("the day typed short") << QList<std::optional<QString>>{QString("4/5/14"), club}
                                         << QStringList{fecha, club} << QStringList{} << 1;
    QTest::newRow("another club") << QList<std::optional<QString>>{fecha, QString("38017")} << QStringList{fecha, club}
                                  << QStringList{} << 0;
    QTest::newRow("a day without national race")
        << QList<std::optional<QString>>{QString("05/05/2014"), club} << QStringList{fecha, club}
        << QStringList{"I|No existe ningún concurso nacional en la fecha indicada."} << 0;
    QTest::newRow("a date that does not exist")
        << QList<std::optional<QString>>{QString("31/02/2014")} << QStringList{fecha}
        << QStringList{"I|La fecha introducida no es correcta."} << 0;
    QTest::newRow("the date cancelled") << QList<std::optional<QString>>{std::nullopt} << QStringList{fecha}
                                        << QStringList{} << 0;
    QTest::newRow("the club cancelled") << QList<std::optional<QString>>{fecha, std::nullopt}
                                        << QStringList{fecha, club} << QStringList{} << 0;
  }
  void concursoNacionalPideFechaYClub() {
    QFETCH(QList<std::optional<QString>>, respuestas);
    QFETCH(QStringList, preguntadas);
    QFETCH(QStringList, vistos);
    QFETCH(int, filas);
    // 4 May 2014: race 52 and the national race 60; 5 May: race 52 only.
    // ESP0000601 of 38016/0001 (national licence), federative, in race 52.
    for (const char* r : {"('2014-05-04', '52', '02')", "('2014-05-04', '60', '01')", "('2014-05-05', '52', '02')"})
      ejecutar(base->db, QStringLiteral("INSERT INTO Concurso (Fecha, Numero, TCampeonato) VALUES %1").arg(r));
    ejecutar(base->db, "INSERT INTO Socio (Club, Codigo, Nombre, LicenciaNacional) VALUES ('38016', '0001', 'A', -1)");
    ejecutar(base->db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, ConcursoFederativo) "
                       "VALUES ('ESP0000601', 2012, '38016', '0001', -1)");
    for (const char* f : {"2014-05-04", "2014-05-05"}) {
      escribir(base->db, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio) "
                         "VALUES (?, 'ESP0000601', 2012, '38016', '0001')", {f});
      escribir(base->db, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, Series, TConcurso, "
                         "TCampeonato, Pichon) VALUES (?, '52', 'ESP0000601', 2012, 'M', 'S', 'T', '02', 0)", {f});
    }
    respuestasTexto.assign(respuestas.begin(), respuestas.end());
    auto v = abrir();
    elegir(v.get(), 14);
    aceptar(v.get());
    QCOMPARE(propuestasTexto, preguntadas);
    QCOMPARE(preguntasTexto.size(), preguntadas.size());
    QCOMPARE(vistosConTipo(), vistos);
    QCOMPARE(volcar(base->db, "SELECT COUNT(*) FROM PaloSeri WHERE NConcurso = '60'"), QStringList{QString::number(filas)});
  }

  // "Actualizar" uploads the file of Text5 with its club and member boxes,
  // the census year and the flight-roster option; the log in Text6, and
  // the first cause in the closing box when not all went up.
  void actualizarSubeElFicheroConSuRegistro_data() {
    QTest::addColumn<bool>("listaViaje");
    QTest::addColumn<QString>("club");
    QTest::addColumn<QString>("socio");
    QTest::addColumn<QStringList>("enWeb");  // rings of 2012 on the web afterwards
    QTest::addColumn<QString>("registro");
    QTest::addColumn<QString>("cierre");
    const QString noClub = "\nNo se encuentra el club 00999 y el socio 12";
    QTest::newRow("with the flight roster")
        << true << "" << "" << QStringList{"ESP0000123|17|41"}
        << noClub + "\nLa paloma ESP0000125-2012 no esta en base de datos Federativa."
        << "A|Traspaso realizado con errores: No se encuentra el club 00999 y el socio 12\nPalomas subidas: 1. "
           "Rechazadas: 2. No válidas: 0. Fallidas: 0. Omitidas: 0.";
    QTest::newRow("without the flight roster")
        << false << "" << "" << QStringList{"ESP0000123|17|41", "ESP0000125|17|41"} << noClub
        << "A|Traspaso realizado con errores: No se encuentra el club 00999 y el socio 12\nPalomas subidas: 2. "
           "Rechazadas: 1. No válidas: 0. Fallidas: 0. Omitidas: 0.";
    QTest::newRow("another member's rows only")
        << false << "00101" << "13" << QStringList{} << ""
        << "S|Traspaso realizado con éxito\nPalomas subidas: 0. Rechazadas: 0. No válidas: 0. Fallidas: 0. Omitidas: 3.";
  }
  void actualizarSubeElFicheroConSuRegistro() {
    QFETCH(bool, listaViaje);
    QFETCH(QString, club);
    QFETCH(QString, socio);
    QFETCH(QStringList, enWeb);
    QFETCH(QString, registro);
    QFETCH(QString, cierre);
    paloma("ESP0000123", 2012, "00101", "0012");
    const QString ruta = QDir(carpeta()).filePath("censo/VindaroCensoSubirWeb.mdb");
    QVERIFY(QDir().mkpath(QFileInfo(ruta).path()));
    {
      Conexion db(abrirSqlite(ruta));
      escribir(db.db(), "CREATE TABLE Censo (Club TEXT, Codigosocio TEXT, Iniciales TEXT, Anilla, Anio, Color, Sexo)");
      for (const QVariantList& f : {QVariantList{"00101", "12", "ESP", 123, 2012, "Azul", "M"},
                                    QVariantList{"00999", "12", "ESP", 124, 2012, "Azul", "M"},
                                    QVariantList{"00101", "12", "ESP", 125, 2012, "Azul", "H"}})
        escribir(db.db(), "INSERT INTO Censo VALUES (?, ?, ?, ?, ?, ?, ?)", f);
    }
    auto v = abrir();
    auto* log = hijo<QPlainTextEdit>(v.get(), "Text6");
    if (listaViaje) pulsarConTeclado(hijo<QCheckBox>(v.get(), "chkListaViaje"));
    teclear(hijo(v.get(), "Text3"), club);
    teclear(hijo(v.get(), "Text4"), socio);
    for (int vez = 1; vez <= 2; ++vez) {
      mensajes.clear();
      pulsarConTeclado(hijo<QPushButton>(v.get(), "Command2"));
      QCOMPARE(vistosConTipo(), QStringList{cierre});
      // Each run's log replaces the last one's.
      QCOMPARE(log->toPlainText(), registro);
    }
    QCOMPARE(volcar(admin, "SELECT NumeroAnilla, idDireccion, idSocio FROM vuv_contpalomas WHERE anio = 2012 "
                           "ORDER BY NumeroAnilla"),
             enWeb);
  }

  // "Actualizar" that uploads nothing never says done: with no server in
  // the settings its refusal alone, no closing box after it; with every
  // row refused by the web, the box says nothing went up and why.
  void actualizarSinSubirNadaNoDiceRealizado_data() {
    QTest::addColumn<bool>("conServidor");
    QTest::addColumn<QStringList>("vistos");
    QTest::newRow("no server in the settings")
        << false
        << QStringList{"C|Error al establecer la conexión con la WEB.\n\nNo hay ningún servidor WEB en los "
                       "parámetros del sistema."};
    QTest::newRow("every row refused")
        << true
        << QStringList{"A|No se ha subido ninguna paloma a la WEB: No se encuentra el club 00999 y el socio 12\n"
                       "Palomas subidas: 0. Rechazadas: 1. No válidas: 0. Fallidas: 0. Omitidas: 0."};
  }
  void actualizarSinSubirNadaNoDiceRealizado() {
    QFETCH(bool, conServidor);
    QFETCH(QStringList, vistos);
    const QString ruta = QDir(carpeta()).filePath("censo/VindaroCensoSubirWeb.mdb");
    QVERIFY(QDir().mkpath(QFileInfo(ruta).path()));
    {
      Conexion db(abrirSqlite(ruta));
      escribir(db.db(), "CREATE TABLE Censo (Club TEXT, Codigosocio TEXT, Iniciales TEXT, Anilla, Anio, Color, Sexo)");
      escribir(db.db(), "INSERT INTO Censo VALUES ('00999', '12', 'ESP', 124, 2012, 'Azul', 'M')");
    }
    web::AccesoWeb sinServidor = acceso();
    if (!conServidor) sinServidor.servidor = [] { return std::optional<DatosServidor>(); };
    auto v = abrirVentana<FrmCenso>(sesion, sinServidor);
    pulsarConTeclado(hijo<QPushButton>(v.get(), "Command2"));
    QCOMPARE(vistosConTipo(), vistos);
    QCOMPARE(volcar(admin, "SELECT COUNT(*) FROM vuv_contpalomas WHERE anio = 2012"), QStringList{"0"});
  }

  // "Actualizar" stopped after a pigeon that went up and whose local link
  // the main database refused: the closing box is a warning that the run
  // stopped after it, the pigeon counted up and the next not tried, never
  // "realizado con éxito" nor the pigeon failed.
  void actualizarParadaTrasEnlaceRechazadoEsAviso() {
    paloma("ESP0000123", 2012, "00101", "0012");
    paloma("ESP0000126", 2012, "00101", "0012");
    ejecutar(base->db, "CREATE TRIGGER enlace_rechazado BEFORE UPDATE OF idPasarelaPaloma ON Paloma "
                       "WHEN NEW.NAnilla = 'ESP0000123' BEGIN SELECT RAISE(ABORT, 'enlace rechazado'); END");
    QVERIFY(ficheroDosPalomas());
    auto v = abrir();
    pulsarConTeclado(hijo<QPushButton>(v.get(), "Command2"));
    const QStringList vistos = vistosConTipo();
    QCOMPARE(vistos.size(), 1);
    const QString parada = "La subida se ha detenido tras la paloma ESP0000123-2012, que se ha subido sin enlazarla "
                           "en la base de datos: ";
    QVERIFY2(vistos[0].startsWith("A|Traspaso sin terminar: " + parada), qPrintable(vistos[0]));
    QVERIFY2(vistos[0].endsWith("\nPalomas subidas: 1. Rechazadas: 0. No válidas: 0. Fallidas: 0. Omitidas: 0. Sin "
                                "intentar: 1.\nRepita la subida para completarla: las palomas ya subidas se "
                                "actualizan de nuevo."),
             qPrintable(vistos[0]));
    QVERIFY2(hijo<QPlainTextEdit>(v.get(), "Text6")->toPlainText().startsWith(u'\n' + parada),
             qPrintable(hijo<QPlainTextEdit>(v.get(), "Text6")->toPlainText()));
    QCOMPARE(volcar(admin, "SELECT NumeroAnilla FROM vuv_contpalomas WHERE anio = 2012"), QStringList{"ESP0000123"});
  }

  // "Capturar ... Pichones" by keys on a census downloaded again after the
  // analysis (a young bird never analysed) and with a pigeon the analysis
  // marked repeated: the one analysed is taken, the other two are named
  // with why in a warning, and the register does not get them.
  void capturarNombraLasPalomasQueNoToma() {
    const QSqlDatabase censo = web::abrirOCrearBDCenso(carpeta());
    escribir(censo,
             "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, "
             "repetido, EnListaViaje, NumeroAnillaFormateado) VALUES "
             "(506, 'ESP0000506', 2014, 41, 17, 'Azul', 0, 1, NULL, 0, NULL), "
             "(507, 'ESP0000507', 2014, 41, 17, 'Azul', 0, 1, -1, 0, 'ESP0000507')");
    auto v = abrir();
    elegir(v.get(), 12);
    aceptar(v.get());
    QCOMPARE(vistosConTipo(),
             QStringList{"A|Traspaso realizado en parte.\nPalomas traspasadas: 1. Ya estaban: 0.\n"
                         "Palomas del censo que no se han traspasado: 2.\n"
                         "1 porque no se han analizado (ejecute antes \"Analizar Censo\" con la comprobación de las "
                         "anillas y vuelva a traspasarlas):\n- ESP0000506/2014\n"
                         "1 porque el análisis las ha marcado como repetidas (su socio tiene otra paloma con la misma "
                         "anilla y año):\n- ESP0000507/2014"});
    QCOMPARE(consultar(Destino::Principal, "SELECT NAnilla FROM Paloma WHERE \"Año\" = 2014 AND NAnilla IN "
                                           "('ESP0000501', 'ESP0000506', 'ESP0000507') ORDER BY NAnilla"),
             QString("ESP0000501"));
    QVERIFY(v->isEnabled() && hijo<QPushButton>(v.get(), "Command1(0)")->isEnabled());
  }

  // "Actualizar" with the server down from the start: no row was tried, so
  // the box is the connection's error with its cause, critical as the
  // console's other web commands say it, nothing failed and both rows not
  // tried, never a stop "en la paloma".
  void actualizarSinServidorAlcanzadoNoIntentaNada() {
    QVERIFY(ficheroDosPalomas());
    parar();
    auto v = abrir();
    pulsarConTeclado(hijo<QPushButton>(v.get(), "Command2"));
    restaurar();
    const QStringList vistos = vistosConTipo();
    QCOMPARE(vistos.size(), 1);
    QVERIFY2(vistos[0].startsWith("C|Error al establecer la conexión con la WEB. Inténtelo más tarde.\n\n"),
             qPrintable(vistos[0]));
    QVERIFY2(vistos[0].contains("No se ha podido conectar con el servidor por el socket "), qPrintable(vistos[0]));
    QVERIFY2(!vistos[0].contains("en la paloma"), qPrintable(vistos[0]));
    QVERIFY2(vistos[0].endsWith("\nPalomas subidas: 0. Rechazadas: 0. No válidas: 0. Fallidas: 0. Omitidas: 0. Sin "
                                "intentar: 2.\nRepita la subida para completarla: las palomas ya subidas se "
                                "actualizan de nuevo."),
             qPrintable(vistos[0]));
  }

  // "Actualizar" on a server that refuses the password of the settings: no
  // row was tried, the box is critical, the connection's refusal with its
  // cause, both rows not tried, and no advice to repeat the upload.
  void actualizarConLaClaveRechazadaNoIntentaNada() {
    QVERIFY(ficheroDosPalomas());
    web::AccesoWeb otraClave = acceso();
    otraClave.servidor = [d = baseWeb->datos]() mutable {
      d.clave = QStringLiteral("otra-clave-7731");
      return std::optional<DatosServidor>(d);
    };
    auto v = abrirVentana<FrmCenso>(sesion, otraClave);
    pulsarConTeclado(hijo<QPushButton>(v.get(), "Command2"));
    const QStringList vistos = vistosConTipo();
    QCOMPARE(vistos.size(), 1);
    QVERIFY2(vistos[0].startsWith("C|Error al establecer la conexión con la WEB.\n\nNo se ha podido abrir la base "
                                  "de datos "),
             qPrintable(vistos[0]));
    QVERIFY2(vistos[0].contains("\nEl servidor no acepta el usuario vindaro con esa contraseña. "),
             qPrintable(vistos[0]));
    QVERIFY2(vistos[0].endsWith("\nPalomas subidas: 0. Rechazadas: 0. No válidas: 0. Fallidas: 0. Omitidas: 0. Sin "
                                "intentar: 2."),
             qPrintable(vistos[0]));
    QVERIFY2(!hijo<QPlainTextEdit>(v.get(), "Text6")->toPlainText().contains("en la paloma"),
             qPrintable(hijo<QPlainTextEdit>(v.get(), "Text6")->toPlainText()));
    QCOMPARE(volcar(admin, "SELECT COUNT(*) FROM vuv_contpalomas WHERE anio = 2012"), QStringList{"0"});
  }

  // "Imprimir Censos" with the print boxes: the club and member of the
  // analysis row, the print date, the federation and the listing chosen
  // by the arrow keys inside their frames. Member 41 of club 17 is Ana Gil,
  // a national-licence holder with two census pigeons.
  void imprimirConSusCajasYMarcos_data() {
    QTest::addColumn<int>("federacion");  // Option1(3) "Española" or Option1(4) "Canaria"
    QTest::addColumn<int>("listado");     // Option1(6), (5) or (7)
    QTest::addColumn<QString>("club");
    QTest::addColumn<QString>("socio");
    QTest::addColumn<QString>("fecha");
    QTest::addColumn<QStringList>("vistos");   // "kind|title|first line"
    QTest::addColumn<QStringList>("paginas");  // what each page of the PDF holds; none: no PDF
    const QString fin = "I|Vindaro|Impresión finalizada";
    const QString hoja = "D. Ana Gil";
    const QString dia = "Santa Cruz de Corvanta 15 de junio de 2014";
    const QString espanola = "ZAZO VIDODARUZA DUVIVUZEVOZ AZEROZOR";
    const QString canaria = "RARARUDIDU ZUVERUD OZ IREDORADUVOR";
    const QString resumen = "particular del C.C. ALTAMAR según";
    QTest::newRow("member's sheet without a club") << 3 << 6 << "" << "0012" << "04/05/2014"
                                                   << QStringList{"C|VINDARO|Debe elegir el club"} << QStringList{};
    QTest::newRow("a member's sheet") << 3 << 6 << "00101" << "0012" << "15/06/2014" << QStringList{fin}
                                      << QStringList{hoja + '&' + dia + '&' + espanola};
    QTest::newRow("the Canary form") << 4 << 6 << "00101" << "0012" << "04/05/2014" << QStringList{fin}
                                     << QStringList{hoja + '&' + canaria};
    QTest::newRow("the club's summary") << 3 << 5 << "00101" << "" << "04/05/2014" << QStringList{fin}
                                        << QStringList{resumen};
    QTest::newRow("both: the summary, the sheets, the club's message")
        << 3 << 7 << "" << "" << "15/06/2014" << QStringList{"I|VINDARO|Censo 17", fin}
        << QStringList{resumen, hoja + '&' + dia};
    QTest::newRow("a print date that does not exist")
        << 3 << 5 << "00101" << "" << "31/02/2014" << QStringList{"C|VINDARO|La fecha introducida no es correcta."}
        << QStringList{};
  }
  void imprimirConSusCajasYMarcos() {
    QFETCH(int, federacion);
    QFETCH(int, listado);
    QFETCH(QString, club);
    QFETCH(QString, socio);
    QFETCH(QString, fecha);
    QFETCH(QStringList, vistos);
    QFETCH(QStringList, paginas);
    escribir(web::abrirOCrearBDCenso(carpeta()),
             "UPDATE vuv_contsocios SET Nombre = 'Ana', Apellidos = 'Gil', Licencia = '77', LicenciaNacional = 1 "
             "WHERE idSocio = 41");
    auto v = abrir();
    teclear(hijo(v.get(), "txtCodigoClub"), club);
    teclear(hijo(v.get(), "txtCodigoSocio"), socio);
    teclear(hijo(v.get(), "MaskEdBox1"), QString(fecha).remove(u'/'));
    QCOMPARE(hijo(v.get(), "MaskEdBox1")->text(), fecha);
    // Within a frame the arrow keys move to the next option and select it.
    const auto recorrer = [&](int primera, int elegida) {
      auto* o = hijo<QRadioButton>(v.get(), QStringLiteral("Option1(%1)").arg(primera));
      o->setFocus(Qt::TabFocusReason);
      for (int i = 0; i < 2 && !hijo<QRadioButton>(v.get(), QStringLiteral("Option1(%1)").arg(elegida))->isChecked(); ++i)
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
      QVERIFY(hijo<QRadioButton>(v.get(), QStringLiteral("Option1(%1)").arg(elegida))->isChecked());
    };
    recorrer(3, federacion);
    recorrer(6, listado);
    elegir(v.get(), 2);
    aceptar(v.get());

    // The closing message names the PDF; the rest of each message is its
    // first line.
    QStringList mostrados;
    QString nombrado;
    const QString guardado = QStringLiteral("\n\nEl listado se ha guardado en ");
    for (const Mensaje& m : mensajes) {
      QString texto = m.texto;
      if (const auto i = texto.indexOf(guardado); i >= 0) {
        nombrado = texto.mid(i + guardado.size()).chopped(1);
        texto.truncate(i);
      }
      mostrados << letra(m.tipo) + u'|' + m.titulo + u'|' + texto.section(u'\n', 0, 0);
    }
    QCOMPARE(mostrados, vistos);
    QStringList pdfs;
    for (QDirIterator it(carpeta(), {"*.pdf"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
      pdfs << it.next();
    if (paginas.isEmpty()) {
      QCOMPARE(nombrado, QString());
      QCOMPARE(pdfs, QStringList());
    } else {
      QCOMPARE(pdfs, QStringList{nombrado});
      QStringList leidas = textoPdf(nombrado).split(u'\f');
      if (leidas.size() > 1 && leidas.last().trimmed().isEmpty()) leidas.removeLast();
      QCOMPARE(leidas.size(), paginas.size());
      for (qsizetype i = 0; i < leidas.size(); ++i) {
        const QString pagina = leidas[i].simplified();
        for (const QString& frase : paginas[i].split(u'&'))
          QVERIFY2(pagina.contains(frase), qPrintable(QStringLiteral("página %1 sin «%2»: %3").arg(i + 1).arg(frase, pagina)));
        // One federation's form only.
        const bool otra = federacion == 3 ? pagina.contains("RARARUDIDU") : pagina.contains("ZAZO");
        QVERIFY2(!otra, qPrintable(pagina));
      }
    }
    QVERIFY(v->isEnabled());
  }

  // The printing road by keys alone: Tab all the way round and a Space on
  // the year leave it as it was; Alt+A runs the selected "Imprimir
  // Censos", which without a club says so and takes the focus to the club
  // box it reads (beside the option); with the club and member typed
  // there, Alt+A prints.
  void imprimirPorTeclas() {
    escribir(web::abrirOCrearBDCenso(carpeta()),
             "UPDATE vuv_contsocios SET Nombre = 'Ana', Apellidos = 'Gil', Licencia = '77', LicenciaNacional = 1 "
             "WHERE idSocio = 41");
    auto v = abrir();
    const auto foco = [] { return QApplication::focusWidget(); };
    QCOMPARE(foco()->objectName(), QStringLiteral("txtAnio"));
    const QString anio = hijo(v.get(), "txtAnio")->text();
    QStringList paradas;
    for (int i = 0; i < 60; ++i) {
      QTest::keyClick(foco(), Qt::Key_Tab);
      paradas << foco()->objectName();
      if (paradas.last() == QLatin1String("txtAnio")) break;
    }
    QCOMPARE(paradas.last(), QStringLiteral("txtAnio"));
    // The print option's boxes come right after it.
    const qsizetype opcion = paradas.indexOf(QStringLiteral("Option1(2)"));
    QVERIFY(opcion >= 0);
    QCOMPARE(paradas.value(opcion + 1), QStringLiteral("txtCodigoClub"));
    QTest::keyClick(foco(), Qt::Key_Space);
    QCOMPARE(hijo(v.get(), "txtAnio")->text(), anio);

    QTest::keyClick(foco(), Qt::Key_A, Qt::AltModifier);
    QTRY_COMPARE(vistosConTipo(), QStringList{"C|Debe elegir el club"});
    QTRY_COMPARE(foco()->objectName(), QStringLiteral("txtCodigoClub"));
    QTest::keyClicks(foco(), "00101");
    QTest::keyClick(foco(), Qt::Key_Tab);
    QCOMPARE(foco()->objectName(), QStringLiteral("txtCodigoSocio"));
    QTest::keyClicks(foco(), "0012");
    mensajes.clear();
    QTest::keyClick(foco(), Qt::Key_A, Qt::AltModifier);
    QTRY_VERIFY(!mensajes.empty());
    QCOMPARE(mensajes.back().texto.section(u'\n', 0, 0), QStringLiteral("Impresión finalizada"));
  }

  // "&Censos" of the program's menu: the federation's only, with its
  // separator; it opens the console.
  void menuCensosSoloEnLaFederacion() {
    for (const QString& club : {QStringLiteral("00101"), kClubFederacion}) {
      sesion.parametros.gClubPorDefecto = club;
      MenuInic menu(sesion, comandosMenu());
      mostrarActiva(&menu);
      const bool federacion = club == kClubFederacion;
      QCOMPARE(menu.accion("mnuCensos")->isVisible(), federacion);
      QCOMPARE(menu.accion("guion23")->isVisible(), federacion);
      if (!federacion) continue;
      QVERIFY(menu.accion("mnuCensos")->isEnabled());
      QString abierta;
      QTimer vigia;
      connect(&vigia, &QTimer::timeout, this, [&] {
        QWidget* w = QApplication::activeModalWidget();
        if (!w || w->objectName() != QLatin1String("frmCenso")) return;
        abierta = w->windowTitle();
        pulsarConTeclado(w->findChild<QPushButton*>(QStringLiteral("Command1(1)")));
      });
      vigia.start(10);
      // "&Concursos", then up from its first item to its last: "&Censos".
      QTest::keyClick(&menu, Qt::Key_C, Qt::AltModifier);
      esperarQue([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }, "el menú no se abre");
      QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Up);
      QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_Return);
      vigia.stop();
      QCOMPARE(abierta, QStringLiteral("Censo"));
    }
  }
};

VINDARO_PRUEBA_VENTANA(TestFrmCenso)
#include "test_censo_ui.moc"
