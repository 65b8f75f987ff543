// The web commands of the pigeon, member and club cards, driven by keys in
// the federation's installation against the test server: each outcome with
// its message, title and icon, and what reached the web.

#include "PruebaVentanaWeb.h"
#include "fixtures/PruebasVentanas.h"
#include "pigeontools/RangosAnillas.h"
#include "registers/ui/MantClub.h"
#include "registers/ui/MantPalo.h"
#include "registers/ui/MantSoci.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace vindaro;
using namespace vindaro::pruebas;

namespace {
const QString kPreguntaPaloma = QStringLiteral("P|VINDARO|¿Desea actualizar los datos de la PALOMA en la WEB?");
const QString kPreguntaSocio = QStringLiteral("P|VINDARO|¿Desea actualizar los datos del socio en la WEB?");
// Without a ring-range year: why nothing went up, and what to do.
const QString kSinRangos = QStringLiteral(
    "A|VINDARO|No hay rangos de anillas: la WEB se actualiza con el año de los últimos rangos de anillas y no hay "
    "ninguno. Copie en la carpeta de trabajo el archivo vindarorangos.mdb de la federación, con los rangos de "
    "anillas de los clubes, y repita la orden.");
}  // namespace

class TestFichasWeb : public QObject, PruebaVentanaWeb {
  Q_OBJECT

  void sinRangos() { QFile::remove(anillas::rutaRangosAnillas(sesion.rutas.gCarpetaTrabajo)); }
  QStringList palomasWeb() {
    return volcar(admin, "SELECT NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Baja, Estado, "
                         "EnBaseDatosFederacion, Notas, EnListaViaje FROM vuv_contpalomas ORDER BY idPaloma");
  }
  QStringList sociosWeb() {
    return volcar(admin, "SELECT Codigo, idDireccion FROM vuv_contsocios ORDER BY Codigo");
  }

  // The messages seen; with the server stopped, each one's cause (below
  // its own text) checked to say the server could not be reached, and left
  // out.
  static QStringList sinCausa(QStringList vistos, bool parado) {
    if (!parado) return vistos;
    for (QString& v : vistos) {
      const QString causa = v.section(QStringLiteral("\n\n"), 1);
      if (!causa.startsWith(QStringLiteral("No se ha podido abrir la base de datos ")) ||
          !causa.contains(QStringLiteral("No se ha podido conectar con el servidor por el socket ")))
        continue;
      v = v.section(QStringLiteral("\n\n"), 0, 0);
    }
    return vistos;
  }

 private slots:
  void init() {
    if (!prepararWeb()) QSKIP(kSinServidor);
  }
  void cleanup() { terminarWeb(); }

  // The pigeon card uploads the pigeon it shows, with the values shown
  // (a colour typed and not saved included), only when the club and the
  // member are on the web (a club or member it does not hold is said), there
  // is a ring-range year and the pigeon is older than it.
  void fichaPaloma_data() {
    QTest::addColumn<QString>("club");    // the pigeon's owner
    QTest::addColumn<QString>("socio");
    QTest::addColumn<int>("anio");
    QTest::addColumn<bool>("si");         // the answer to the question
    QTest::addColumn<bool>("rangos");     // a ring-range year exists
    QTest::addColumn<bool>("parado");     // the server is stopped
    QTest::addColumn<QString>("mensaje");  // after the question; empty: none
    QTest::addColumn<QString>("fila");     // the web pigeon; empty: none
    const QString hecha = "I|VINDARO|La Paloma se ha actualizado en la WEB.";
    QTest::newRow("respuesta no") << "00101" << "0012" << 2013 << false << true << false << "" << "";
    QTest::newRow("club fuera de la web")
        << "00202" << "0001" << 2013 << true << true << false << "C|Vindaro|No existe el club en la WEB." << "";
    QTest::newRow("socio sin id web")
        << "00101" << "0013" << 2013 << true << true << false
        << "C|Vindaro|No existe el socio 0013 del club 00101 en la WEB: no se ha actualizado la paloma." << "";
    QTest::newRow("sin año de rangos") << "00101" << "0012" << 2013 << true << false << false << kSinRangos << "";
    QTest::newRow("del último año de rangos")
        << "00101" << "0012" << 2014 << true << true << false
        << "I|VINDARO|No se puede actualizar la paloma no es adulta." << "";
    QTest::newRow("del año anterior")
        << "00101" << "0012" << 2013 << true << true << false << hecha
        << "ESP0001234|2013|41|17|ROJO D'OR Ñ|1|0|1|1|38000-07-03-2014|0";
    QTest::newRow("servidor parado")
        << "00101" << "0012" << 2013 << true << true << true << "C|VINDARO|ERROR: Al actualizar la paloma en la WEB."
        << "";
  }
  void fichaPaloma() {
    QFETCH(QString, club);
    QFETCH(QString, socio);
    QFETCH(int, anio);
    QFETCH(bool, si);
    QFETCH(bool, rangos);
    QFETCH(bool, parado);
    QFETCH(QString, mensaje);
    QFETCH(QString, fila);
    paloma("ESP0001234", anio, club, socio);
    if (!rangos) sinRangos();
    respuestas = {si};
    auto v = abrirVentana<registros::MantPalo>(sesion, nullptr, acceso());
    teclear(hijo(v.get(), "Text2"), "ESP0001234");
    teclearIntro(hijo(v.get(), "Text3"), QString::number(anio));
    QCOMPARE(hijo(v.get(), "MaskEdBox1_0")->text(), "0001234");
    // A colour typed and not saved, and the sex changed: they go up as shown.
    auto* color = hijo<QComboBox>(v.get(), "Combo1_0");
    color->setFocus();
    color->lineEdit()->selectAll();
    QTest::keyClicks(color, "ROJO D'OR Ñ");
    hijo<QRadioButton>(v.get(), "SSOption1_1")->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    if (parado) parar();
    mensajes.clear();
    pulsarConTeclado(v->boton(15));
    restaurar();

    QStringList esperados{kPreguntaPaloma};
    if (!mensaje.isEmpty()) esperados << mensaje;
    QCOMPARE(sinCausa(vistos(), parado), esperados);
    QCOMPARE(palomasWeb(), fila.isEmpty() ? QStringList() : QStringList{fila});
    // The new web pigeon's link; the stored pigeon otherwise unchanged.
    const QString enlace = fila.isEmpty() ? "NULL" : volcar(admin, "SELECT idPaloma FROM vuv_contpalomas").value(0);
    QCOMPARE(volcar(base->db, "SELECT Color, idPasarelaPaloma FROM Paloma WHERE NAnilla = 'ESP0001234'"),
             QStringList{"ROJO|" + enlace});
    if (!fila.isEmpty())
      QCOMPARE(volcar(admin, "SELECT k.idCategoria FROM vuv_ppalcontenidos c JOIN vuv_ppalcatcontenidos k "
                             "ON k.idContenido = c.idContenido WHERE c.idTipoContenido = 19"),
               QStringList{"62"});
  }

  // The member card uploads the stored member it shows: never one being
  // edited; the club must be on the web.
  void fichaSocio_data() {
    QTest::addColumn<QString>("club");
    QTest::addColumn<QString>("socio");
    QTest::addColumn<bool>("editando");
    QTest::addColumn<bool>("si");
    QTest::addColumn<bool>("parado");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<QStringList>("socios");  // web members afterwards: code|club
    const QStringList antes{"0012|17"};
    QTest::newRow("en edición") << "00101" << "0013" << true << true << false
                                << QStringList{"I|Vindaro|Debe guardar los datos. Pulsar opción <Aceptar>."} << antes;
    QTest::newRow("respuesta no") << "00101" << "0013" << false << false << false << QStringList{kPreguntaSocio} << antes;
    QTest::newRow("club fuera de la web")
        << "00202" << "0001" << false << true << false
        << QStringList{kPreguntaSocio, "C|VINDARO|El club no existe en la WEB."} << antes;
    QTest::newRow("subido") << "00101" << "0013" << false << true << false
                            << QStringList{kPreguntaSocio, "I|VINDARO|El socio se ha actualizado en la WEB."}
                            << QStringList{"0012|17", "0013|17"};
    QTest::newRow("servidor parado")
        << "00101" << "0013" << false << true << true
        << QStringList{kPreguntaSocio, "C|VINDARO|ERROR: El socio no se ha actualizado en la WEB."} << antes;
  }
  void fichaSocio() {
    QFETCH(QString, club);
    QFETCH(QString, socio);
    QFETCH(bool, editando);
    QFETCH(bool, si);
    QFETCH(bool, parado);
    QFETCH(QStringList, esperados);
    QFETCH(QStringList, socios);
    respuestas = {si};
    auto v = abrirVentana<registros::MantSoci>(sesion, nullptr, acceso());
    teclear(hijo(v.get(), "Text2"), club);
    teclearIntro(hijo(v.get(), "Text3"), socio);
    QCOMPARE(hijo(v.get(), "Text1_1")->text(), socio);
    if (editando) {
      hijo(v.get(), "Text1_2")->setFocus();
      QTest::keyClicks(hijo(v.get(), "Text1_2"), "X");
    }
    QCOMPARE(v->boton(8)->isVisible(), editando);
    const QString enlace = "SELECT idPasarelaSocio FROM Socio WHERE Club = ? AND Codigo = ?";
    const QStringList enlaceAntes = volcar(base->db, enlace, {club, socio});
    if (parado) parar();
    mensajes.clear();
    pulsarConTeclado(v->boton(13));
    restaurar();
    QCOMPARE(sinCausa(vistos(), parado), esperados);
    QCOMPARE(sociosWeb(), socios);
    const QString id = volcar(admin, "SELECT idSocio FROM vuv_contsocios WHERE Codigo = ?", {socio}).value(0, "NULL");
    // The link of the member uploaded; any other left as it was.
    QCOMPARE(volcar(base->db, enlace, {club, socio}), socios.size() > 1 ? QStringList{id} : enlaceAntes);
    QVERIFY(!hijo<QLabel>(v.get(), "lblProceso")->isVisible());
  }

  // The club card uploads the club's active members, its progress in the
  // card's line; a club the web does not know (that used to end without
  // a word), no ring-range year and no active member (that used to be
  // told as done) are each told; a member the web refuses, with why.
  void fichaClubSocios_data() {
    QTest::addColumn<bool>("ultimo");   // the card on 00202 (End) instead of 00101
    QTest::addColumn<bool>("rangos");
    QTest::addColumn<bool>("parado");
    QTest::addColumn<bool>("rechazo");  // the web refuses member 0002
    QTest::addColumn<bool>("bajas");    // every member of 00101 withdrawn
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<int>("socios");    // web members afterwards
    QTest::addColumn<QString>("linea");
    QTest::newRow("sin año de rangos") << false << false << false << false << false << QStringList{kSinRangos} << 1
                                       << "";
    QTest::newRow("club fuera de la web")
        << true << true << false << false << false
        << QStringList{"C|Vindaro|No existe el club 00202 en la WEB: no se ha actualizado ningún socio."} << 1 << "";
    QTest::newRow("subidos")
        << false << true << false << false << false
        << QStringList{"I|Vindaro|Proceso de actualización de socios del club: 00101 en la WEB, realizado con éxito."}
        << 5 << "5/5 - Socio insertado: 0013";
    QTest::newRow("sin socios activos")
        << false << true << false << false << true
        << QStringList{"I|Vindaro|El club 00101 no tiene socios activos: no se ha actualizado ningún socio."} << 1
        << "";
    QTest::newRow("uno rechazado")
        << false << true << false << true << false
        << QStringList{"C|Vindaro|ERROR: En Proceso de actualización de socios del club: 00101 en la WEB.\n"
                       "La actualización se ha detenido en el socio 0002, que no se ha actualizado, ni lo que le "
                       "sigue.\nSocios actualizados en la WEB: 1 de 5.\n\nError en la base de datos: rechazado"}
        << 2 << "1/5 - Socio insertado: 0001";
    QTest::newRow("servidor parado")
        << false << true << true << false << false
        << QStringList{"C|Vindaro|ERROR: No se ha podido establecer conexión con la WEB."} << 1 << "";
  }
  void fichaClubSocios() {
    QFETCH(bool, ultimo);
    QFETCH(bool, rangos);
    QFETCH(bool, parado);
    QFETCH(bool, rechazo);
    QFETCH(bool, bajas);
    QFETCH(QStringList, esperados);
    QFETCH(int, socios);
    QFETCH(QString, linea);
    if (!rangos) sinRangos();
    if (bajas) escribir(base->db, "UPDATE Socio SET Baja = 1 WHERE Club = '00101'");
    if (rechazo)
      escribir(admin, "CREATE TRIGGER rechazar_0002 BEFORE INSERT ON vuv_contsocios FOR EACH ROW "
                      "IF NEW.Codigo = '0002' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rechazado'; END IF");
    auto v = abrirVentana<registros::MantClub>(sesion, nullptr, acceso());
    if (ultimo) QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), ultimo ? "00202" : "00101");
    if (parado) parar();
    pulsarConTeclado(v->boton(14));
    restaurar();
    QCOMPARE(sinCausa(vistos(), parado), esperados);
    QCOMPARE(baseWeb->contar("vuv_contsocios"), socios);
    QCOMPARE(hijo<QLabel>(v.get(), "lblProceso")->text(), linea);
    QVERIFY(v->boton(14)->isEnabled() && hijo(v.get(), "Text1_0")->isEnabled());
  }
  // The club card's uploads by their Alt letters alone, from the code box:
  // each runs its upload, says why when there is no ring-range year, and
  // leaves the focus on its button.
  void letrasDeLaFichaDeClub_data() {
    QTest::addColumn<int>("letra");
    QTest::addColumn<int>("indice");
    QTest::addColumn<bool>("rangos");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<int>("socios");  // web members afterwards
    QTest::newRow("Alt+R sin rangos") << int(Qt::Key_R) << 13 << false << QStringList{kSinRangos} << 1;
    QTest::newRow("Alt+W sin rangos") << int(Qt::Key_W) << 14 << false << QStringList{kSinRangos} << 1;
    QTest::newRow("Alt+P sin rangos") << int(Qt::Key_P) << 15 << false << QStringList{kSinRangos} << 1;
    QTest::newRow("Alt+R, respuesta no")
        << int(Qt::Key_R) << 13 << true
        << QStringList{"P|VINDARO|El club tiene 3 rangos. ¿Desea Actualizarlos ahora?"} << 1;
    QTest::newRow("Alt+W") << int(Qt::Key_W) << 14 << true
                           << QStringList{"I|Vindaro|Proceso de actualización de socios del club: 00101 en la WEB, "
                                          "realizado con éxito."}
                           << 5;
  }
  void letrasDeLaFichaDeClub() {
    QFETCH(int, letra);
    QFETCH(int, indice);
    QFETCH(bool, rangos);
    QFETCH(QStringList, esperados);
    QFETCH(int, socios);
    if (!rangos) sinRangos();
    respuestas = {false};
    auto v = abrirVentana<registros::MantClub>(sesion, nullptr, acceso());
    QCOMPARE(QApplication::focusWidget(), hijo(v.get(), "Text1_0"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(letra), Qt::AltModifier);
    QTRY_COMPARE(vistos(), esperados);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v->boton(indice)));
    QCOMPARE(baseWeb->contar("vuv_contsocios"), socios);
    QCOMPARE(baseWeb->contar("vuv_contpalomas"), 0);
  }

  // Alt+R stopped by a cause that is not the club's data: no server in the
  // settings (which used to be an information box asking to check the
  // data), a ranges' file that is not a database (named, with what is wrong
  // with it); a critical box, nothing asked, nothing up.
  void fichaClubRangosSinSubir_data() {
    QTest::addColumn<bool>("conServidor");
    QTest::addColumn<QString>("esperado");  // %1: the ranges' file
    QTest::newRow("sin servidor") << false
                                  << "C|VINDARO|No se han insertado las anillas.\n\nNo hay ningún servidor WEB en los "
                                     "parámetros del sistema.";
    QTest::newRow("fichero de rangos dañado")
        << true << "C|VINDARO|No se han insertado las anillas.\n\nEl fichero %1 no es una base de datos de Vindaro.";
  }
  void fichaClubRangosSinSubir() {
    QFETCH(bool, conServidor);
    QFETCH(QString, esperado);
    const QString ruta = anillas::rutaRangosAnillas(sesion.rutas.gCarpetaTrabajo);
    web::AccesoWeb a = acceso();
    if (!conServidor) {
      a.servidor = [] { return std::optional<DatosServidor>(); };
    } else {
      QFile f(ruta);
      QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
      f.write("esto no es una base de datos");
    }
    respuestas = {true};
    auto v = abrirVentana<registros::MantClub>(sesion, nullptr, a);
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), "00101");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    QTRY_COMPARE(vistos(), QStringList{esperado.arg(ruta)});
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(v->boton(13)));
    QCOMPARE(baseWeb->contar("vuv_contpalomas"), 0);
  }

  // The club card puts the rings of its ranges of the latest year on the
  // web after its question; a code empty or the federation's is refused, a
  // club the web does not hold is said.
  void fichaClubRangos_data() {
    QTest::addColumn<QString>("codigo");  // typed on a new card; empty: the card on 00101
    QTest::addColumn<bool>("si");
    QTest::addColumn<bool>("marcados");   // every range already up
    QTest::addColumn<bool>("parado");
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<int>("anillas");     // web rings afterwards
    QTest::addColumn<QString>("linea");
    const QString pregunta = "P|VINDARO|El club tiene 3 rangos. ¿Desea Actualizarlos ahora?";
    QTest::newRow("código vacío") << " " << true << false << false
                                  << QStringList{"C|VINDARO|No existe el club en la WEB."} << 0 << "";
    QTest::newRow("la federación") << "38000" << true << false << false
                                   << QStringList{"C|VINDARO|No existe el club en la WEB."} << 0 << "";
    QTest::newRow("respuesta no") << "" << false << false << false << QStringList{pregunta} << 0 << "";
    // A club the web does not hold: said below the command's own text,
    // nothing asked.
    QTest::newRow("club fuera de la web")
        << "00202" << true << false << false
        << QStringList{"I|VINDARO|No se han insertado las anillas. Compruebe los datos\n\nNo existe el club 00202 en "
                       "la WEB."}
        << 0 << "";
    // ESP 5000-5499, CAN 100-199 and ESP 1000-1999: 1,600 rings.
    QTest::newRow("subidos") << "" << true << false << false
                             << QStringList{pregunta, "I|VINDARO|Proceso de actualización de los rangos de anillas del "
                                                      "club: 00101 en la WEB, realizado con éxito. Anillas actualizadas: "
                                                      "1600."}
                             << 1600
                             << "Rango: (ESP-5000-5499) - Anilla insertada: 0005499-2014";
    QTest::newRow("ya subidos") << "" << true << true << false
                                << QStringList{"I|VINDARO|Ya está actualizado el rango en la web."} << 0 << "";
    // A server down from the start was never reached, so nothing was lost:
    // the card's "no connection" text, critical, the server's socket named
    // below it (sinCausa), no "Compruebe los datos".
    QTest::newRow("servidor parado")
        << "" << true << false << true
        << QStringList{pregunta, "C|VINDARO|ERROR: No se ha podido establecer conexión con la WEB."} << 0 << "";
  }
  void fichaClubRangos() {
    QFETCH(QString, codigo);
    QFETCH(bool, si);
    QFETCH(bool, marcados);
    QFETCH(bool, parado);
    QFETCH(QStringList, esperados);
    QFETCH(int, anillas);
    QFETCH(QString, linea);
    if (marcados) {
      const Conexion rangos(anillas::abrirRangosAnillas(anillas::rutaRangosAnillas(sesion.rutas.gCarpetaTrabajo)));
      escribir(rangos, "UPDATE RangoAnillas SET ActualizadoWEB = 1");
    }
    respuestas = {si};
    auto v = abrirVentana<registros::MantClub>(sesion, nullptr, acceso());
    if (!codigo.isEmpty()) {
      QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);  // "&Nuevo"
      QTRY_VERIFY(v->boton(8)->isVisible());
      teclear(hijo(v.get(), "Text1_0"), codigo);
    }
    if (parado) parar();
    pulsarConTeclado(v->boton(13));
    restaurar();
    QCOMPARE(sinCausa(vistos(), parado), esperados);
    QCOMPARE(baseWeb->contar("vuv_contpalomas"), anillas);
    QCOMPARE(baseWeb->contar("vuv_contpalomas", "idSocio = 0 AND idDireccion = 17 AND Sexo = -1 AND Estado = 0"),
             anillas);
    QCOMPARE(hijo<QLabel>(v.get(), "lblProceso")->text(), linea);
  }

  // The club card puts its members' adult pigeons (the six years before the
  // latest ring-range year) on the web and says how many went up; those
  // left out are counted, with why and what sends them: of a member without
  // web id, of the ring-range year (they go up with the club's ring ranges).
  // The success is said only when nothing was left out (it used to head
  // every finished upload); information when every adult went up, a
  // warning when some were left out; a failure, critical, says how many
  // went up of how many and why below its own text.
  void fichaClubPalomas_data() {
    QTest::addColumn<bool>("adultas");  // the club has adult pigeons
    QTest::addColumn<bool>("ultimo");
    QTest::addColumn<bool>("parado");
    QTest::addColumn<bool>("rechazo");  // the web refuses new pigeons
    QTest::addColumn<QStringList>("esperados");
    QTest::addColumn<QStringList>("web");
    const QString delAnio = QStringLiteral(
        "palomas son de 2014, el año de los rangos de anillas: no son adultas y no suben con esta orden. Las palomas "
        "de ese año suben a la WEB con las anillas de los rangos del club (\"Actualizar Rango Anillas Web\").");
    QTest::newRow("club fuera de la web")
        << true << true << false << false
        << QStringList{"C|Vindaro|No existe el club 00202 en la WEB: no se ha actualizado ninguna paloma."}
        << QStringList{};
    QTest::newRow("subidas")
        << true << false << false << false
        << QStringList{"A|Vindaro|Se han actualizado 2 palomas adultas en la WEB.\n1 paloma no se ha actualizado "
                       "porque su socio no está en la WEB: actualice antes los socios del club (\"Actualizar Web "
                       "Socios\").\n2 " + delAnio}
        << QStringList{"ESP0001235|2008|41", "ESP0001234|2013|41"};
    QTest::newRow("solo del año de los rangos")
        << false << false << false << false
        << QStringList{"I|Vindaro|No se ha actualizado ninguna paloma adulta en la WEB.\n2 " + delAnio}
        << QStringList{};
    QTest::newRow("rechazadas")
        << true << false << false << true
        << QStringList{"C|Vindaro|ERROR: En Proceso de actualización de palomas adultas del club: 00101 en la WEB."
                       "\nPalomas adultas actualizadas en la WEB: 0 de 2.\n\nError en la base de datos: rechazada"}
        << QStringList{};
    QTest::newRow("servidor parado")
        << true << false << true << false
        << QStringList{"C|Vindaro|ERROR: No se ha podido establecer conexión con la WEB."} << QStringList{};
  }
  void fichaClubPalomas() {
    QFETCH(bool, adultas);
    QFETCH(bool, ultimo);
    QFETCH(bool, parado);
    QFETCH(bool, rechazo);
    QFETCH(QStringList, esperados);
    QFETCH(QStringList, web);
    if (adultas) {
      paloma("ESP0001234", 2013, "00101", "0012");
      paloma("ESP0001235", 2008, "00101", "0012");
      paloma("ESP0001236", 2007, "00101", "0012");  // too old
      paloma("ESP0001237", 2012, "00101", "0012", true);  // withdrawn
      paloma("ESP0002222", 2012, "00101", "0013");  // his member is not on the web
    }
    // Of the ring-range year: young, left out, and counted.
    paloma("ESP0003000", 2014, "00101", "0012");
    paloma("ESP0003001", 2014, "00101", "0013");
    paloma("ESP0003002", 2014, "00101", "0012", true);  // withdrawn: not counted
    if (rechazo)
      escribir(admin, "CREATE TRIGGER rechazar_palomas BEFORE INSERT ON vuv_contpalomas FOR EACH ROW "
                      "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rechazada'");
    auto v = abrirVentana<registros::MantClub>(sesion, nullptr, acceso());
    if (ultimo) QTest::keyClick(QApplication::focusWidget(), Qt::Key_End);
    QCOMPARE(hijo(v.get(), "Text1_0")->text(), ultimo ? "00202" : "00101");
    if (parado) parar();
    pulsarConTeclado(v->boton(15));
    restaurar();
    QCOMPARE(sinCausa(vistos(), parado), esperados);
    QCOMPARE(volcar(admin, "SELECT NumeroAnilla, anio, idSocio FROM vuv_contpalomas ORDER BY idPaloma"), web);
    if (!web.isEmpty()) QVERIFY(hijo<QLabel>(v.get(), "lblProceso")->text().contains("- Paloma Adulta : "));
  }

  // The member card puts the member's adult pigeons on the web after its
  // question, its progress line shown meanwhile: hidden again when the
  // upload ran to its end, kept with the reason of a failure, which never
  // shows the password. Done is said only when every adult went up and
  // nothing was left out (a ring of nine characters used to be told as
  // done); otherwise the club card's count of those up and those left out,
  // why and what sends them, in a warning when adults were left out.
  void fichaSocioPalomas_data() {
    QTest::addColumn<bool>("si");
    QTest::addColumn<bool>("parado");
    QTest::addColumn<QStringList>("suyas");  // the member's pigeons: ring|year
    QTest::addColumn<QString>("mensaje");    // after the question; the start of its text for a failure
    QTest::addColumn<int>("palomas");
    QTest::addColumn<bool>("lineaVisible");
    const QStringList dos{"ESP0001234|2013", "ESP0001235|2008"};
    const QString fuera = QStringLiteral(
        "1 paloma es de 2014, el año de los rangos de anillas: no es adulta y no sube con esta orden. Las palomas de "
        "ese año suben a la WEB con las anillas de los rangos del club (\"Actualizar Rango Anillas Web\").");
    QTest::newRow("respuesta no") << false << false << dos << "" << 0 << false;
    QTest::newRow("subidas") << true << false << dos << "I|VINDARO|Proceso realizado correctamente." << 2 << false;
    QTest::newRow("anilla de nueve caracteres")
        << true << false << QStringList{"ESP0001234|2013", "ESP001235|2008"}
        << "A|VINDARO|Se ha actualizado 1 paloma adulta en la WEB.\n1 paloma no se ha actualizado porque su anilla no "
           "tiene 10 caracteres: corríjala en la ficha de la paloma."
        << 1 << false;
    QTest::newRow("con una del año de los rangos")
        << true << false << QStringList{"ESP0001234|2013", "ESP0003000|2014"}
        << "I|VINDARO|Se ha actualizado 1 paloma adulta en la WEB.\n" + fuera << 1 << false;
    QTest::newRow("servidor parado")
        << true << true << dos << "C|VINDARO|Ha habido algún error al actualizar las palomas.  ERROR:" << 0 << true;
    // Nothing to upload is not told as done.
    QTest::newRow("sin palomas adultas")
        << true << false << QStringList{} << "I|VINDARO|No se ha actualizado ninguna paloma adulta en la WEB." << 0
        << false;
  }
  void fichaSocioPalomas() {
    QFETCH(bool, si);
    QFETCH(bool, parado);
    QFETCH(QStringList, suyas);
    QFETCH(QString, mensaje);
    QFETCH(int, palomas);
    QFETCH(bool, lineaVisible);
    for (const QString& p : suyas) paloma(p.section('|', 0, 0), p.section('|', 1).toInt(), "00101", "0012");
    paloma("ESP0002222", 2012, "00101", "0013");  // another member's
    paloma("ESP0003001", 2014, "00101", "0013");  // another member's, of the ranges' year
    respuestas = {si};
    auto v = abrirVentana<registros::MantSoci>(sesion, nullptr, acceso());
    teclear(hijo(v.get(), "Text2"), "00101");
    teclearIntro(hijo(v.get(), "Text3"), "0012");
    QCOMPARE(hijo(v.get(), "Text1_1")->text(), "0012");
    QVERIFY(!hijo<QLabel>(v.get(), "lblProceso")->isVisible());
    if (parado) parar();
    mensajes.clear();
    pulsarConTeclado(v->boton(15));
    restaurar();
    const QStringList vistas = vistos();
    QCOMPARE(vistas.value(0), "P|VINDARO|¿Desea actualizar las Palomas Adultas en la WEB del socio: 0012?");
    QCOMPARE(vistas.size(), mensaje.isEmpty() ? 1 : 2);
    if (!mensaje.isEmpty()) {
      if (parado) {
        QVERIFY2(vistas[1].startsWith(mensaje), qPrintable(vistas[1]));
        QVERIFY(!vistas[1].contains(baseWeb->datos.clave));
      } else {
        QCOMPARE(vistas[1], mensaje);
      }
    }
    QCOMPARE(baseWeb->contar("vuv_contpalomas", "idSocio = 41"), palomas);
    QCOMPARE(baseWeb->contar("vuv_contpalomas"), palomas);
    QCOMPARE(hijo<QLabel>(v.get(), "lblProceso")->isVisible(), lineaVisible);
    QCOMPARE(v->pista()->isVisible(), !lineaVisible);
  }
  // A run that throws (here the web settings cannot be read) has had the
  // job runner's box: the card shows no second, empty one after it.
  void fichaSocioPalomasTareaFallida() {
    paloma("ESP0001234", 2013, "00101", "0012");
    respuestas = {true};
    web::AccesoWeb rotos = acceso();
    rotos.servidor = []() -> std::optional<DatosServidor> {
      throw ErrorBD(QStringLiteral("No se pueden leer los ajustes de la WEB."));
    };
    auto v = abrirVentana<registros::MantSoci>(sesion, nullptr, rotos);
    teclear(hijo(v.get(), "Text2"), "00101");
    teclearIntro(hijo(v.get(), "Text3"), "0012");
    QCOMPARE(hijo(v.get(), "Text1_1")->text(), "0012");
    mensajes.clear();
    pulsarConTeclado(v->boton(15));
    QCOMPARE(vistos(), QStringList({"P|VINDARO|¿Desea actualizar las Palomas Adultas en la WEB del socio: 0012?",
                                    "C|VINDARO|No se pueden leer los ajustes de la WEB."}));
    QCOMPARE(baseWeb->contar("vuv_contpalomas"), 0);
  }
  // The program as a user sets it up: the server's socket and account saved
  // in the system parameters, and nothing else; the program's own database
  // on that server ("vindaro", as the server script makes it) is reached.
  void ajustesDelPrograma() {
    DatosServidor programa = baseWeb->datos;
    programa.base = web::kBaseWeb;
    std::optional<Conexion> suya;
    try {
      suya.emplace(abrirMysql(programa));
    } catch (const ErrorBD& e) {
      QFAIL(qPrintable(e.texto()));
    }
    cargarEsquemaWeb(suya->db());
    escribir(suya->db(), "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub) VALUES (17, '00101')");
    guardarAjustesWeb({baseWeb->datos.socket, baseWeb->datos.usuario, baseWeb->datos.clave, true, QString()});
    respuestas = {true};
    auto v = abrirVentana<registros::MantSoci>(sesion);
    teclear(hijo(v.get(), "Text2"), "00101");
    teclearIntro(hijo(v.get(), "Text3"), "0013");
    mensajes.clear();
    pulsarConTeclado(v->boton(13));
    QCOMPARE(vistos(), QStringList({kPreguntaSocio, "I|VINDARO|El socio se ha actualizado en la WEB."}));
    QCOMPARE(volcar(suya->db(), "SELECT Codigo, idDireccion FROM vuv_contsocios"), QStringList{"0013|17"});
    QCOMPARE(baseWeb->contar("vuv_contsocios", "Codigo = '0013'"), 0);
  }
};

VINDARO_PRUEBA_VENTANA(TestFichasWeb)
#include "test_fichas_web_ui.moc"
