// A pigeon move told to the web: the moved pigeons of 2006 on go up under
// their new owner, owner only, as the main database holds them after the
// move; an older ring never; a destination the web does not know stops it
// with its message before anything goes up.

#include "BaseSubidas.h"
#include "web/TraspasoWeb.h"

using namespace vindaro;
using namespace vindaro::pruebas;

namespace {

class TraspasoWeb : public BaseSubidas {
 protected:
  void SetUp() override {
    BaseSubidas::SetUp();
    if (IsSkipped()) return;
    for (const char* s : {"0001", "0012"}) insertarFila(base->db, "Socio", {{"Club", "00101"}, {"Codigo", s}});
    insertarFila(base->db, "Paloma",
                 {{"NAnilla", "ESP0001234"}, {"Año", 2012}, {"Club", "00101"}, {"Socio", "0001"}, {"Color", "Azul"},
                  {"Sexo", 1}, {"Baja", 0}});
    insertarFila(base->db, "Paloma",
                 {{"NAnilla", "ESP0000555"}, {"Año", 2005}, {"Club", "00101"}, {"Socio", "0001"}, {"Color", "Gris"},
                  {"Sexo", 0}, {"Baja", 0}});
  }
  traspaso::PalomasMovidas mover() {
    const auto m = traspaso::moverPalomas(base->db, {"00101", "0001"}, {"00101", "0012"},
                                          {{"ESP0001234", 2012}, {"ESP0000555", 2005}});
    EXPECT_TRUE(m.comprobacion.valido);
    return m;
  }
  QStringList palomasWeb() {
    return volcar(admin,
                  "SELECT NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, Notas FROM vuv_contpalomas "
                  "ORDER BY NumeroAnilla");
  }
};

// New to the web, the 2012 pigeon goes in as the main database now holds
// it, state 0, registered as an adult, linked; already there under the
// old owner, it only changes owner and note and is linked, unregistered;
// the 2005 ring never goes up.
TEST_F(TraspasoWeb, SubeLasMovidasDesde2006) {
  struct Caso {
    const char* nombre;
    bool enLaWeb;
    QStringList esperadas;
  };
  const Caso casos[] = {
      {"nueva", false, {"ESP0001234|2012|41|17|Azul|0|0|38000-07-03-2014"}},
      {"ya en la web", true, {"ESP0001234|2012|41|17|Rojo|1|1|38000-07-03-2014"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    cargarEsquemaWeb(admin);
    escribir(admin, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub) VALUES (17, '00101')");
    escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (41, '0012', 17)");
    if (c.enLaWeb)
      escribir(admin,
               "INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, Estado, Notas) "
               "VALUES ('ESP0001234', 2012, 40, 17, 'Rojo', 1, 1, 'x')");
    escribir(base->db, "UPDATE Paloma SET Club = '00101', Socio = '0001', idPasarelaPaloma = NULL");
    QStringList avisos;
    const web::ResultadoTraspasoWeb r =
        web::subirTraspasoWeb(*web, base->db, {"38000"}, mover(), [&](const QString& t) { avisos << t; });
    EXPECT_TRUE(r.hecho) << r.mensaje.texto.toStdString();
    EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Informacion);
    EXPECT_EQ(r.mensaje.texto, "Traspaso realizado con éxito.");
    EXPECT_EQ(avisos, QStringList({"ESP0001234-2012"}));
    EXPECT_EQ(palomasWeb(), c.esperadas);
    const qint64 id = valor(admin, "SELECT idPaloma FROM vuv_contpalomas").toLongLong();
    const QVariant enlace = valor(base->db, "SELECT idPasarelaPaloma FROM Paloma WHERE NAnilla = 'ESP0001234'");
    // The local pigeon had no link: it takes its web row, found or new.
    EXPECT_EQ(enlace.toLongLong(), id);
    if (c.enLaWeb) {
      EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_ppalcontenidos").toInt(), 0);
    } else {
      EXPECT_EQ(registro(id, 19), QStringList({"19|2014-03-07|NULL|NULL|62|0|0|1"}));
    }
  }
}

// A destination club or member the web does not know: the connection
// worked, so the critical message says that the web lacks it, naming it,
// and nothing goes on the web.
TEST_F(TraspasoWeb, DestinoDesconocido) {
  struct Caso {
    const char* nombre;
    const char* borrar;
    const char* texto;
  };
  const Caso casos[] = {
      {"club", "DELETE FROM vuv_contdirecciones", "No existe el club 00101 en la WEB: no se ha subido ninguna paloma."},
      {"socio", "DELETE FROM vuv_contsocios WHERE idSocio = 41",
       "No existe el socio 0012 del club 00101 en la WEB: no se ha subido ninguna paloma."},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    cargarEsquemaWeb(admin);
    escribir(admin, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub) VALUES (17, '00101')");
    escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (41, '0012', 17)");
    escribir(admin, c.borrar);
    escribir(base->db, "UPDATE Club SET idPasarelaClub = NULL");
    escribir(base->db, "UPDATE Socio SET idPasarelaSocio = NULL");
    escribir(base->db, "UPDATE Paloma SET Club = '00101', Socio = '0001'");
    const web::ResultadoTraspasoWeb r = web::subirTraspasoWeb(*web, base->db, {"38000"}, mover());
    EXPECT_FALSE(r.hecho);
    EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Critico);
    EXPECT_EQ(r.mensaje.texto, c.texto);
    EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas").toInt(), 0);
  }
}

// A run stopped at the second of two moved pigeons: the message says how
// many went up of how many and names the pigeon it stopped at (it used to
// tell only the cause), why below it. "Error al conectar" only when the
// server was lost, not when the web failed in another way (a trigger's
// refusal that is no row's data).
TEST_F(TraspasoWeb, DetenidoDiceLoSubidoYDondeSeDetuvo) {
  escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (41, '0012', 17)");
  insertarFila(base->db, "Paloma",
               {{"NAnilla", "ESP0001300"}, {"Año", 2013}, {"Club", "00101"}, {"Socio", "0001"}, {"Color", "Azul"},
                {"Sexo", 1}, {"Baja", 0}});
  const auto m = traspaso::moverPalomas(base->db, {"00101", "0001"}, {"00101", "0012"},
                                        {{"ESP0001234", 2012}, {"ESP0001300", 2013}});
  ASSERT_TRUE(m.comprobacion.valido);
  const QString detenido = "\nPalomas actualizadas en la WEB: 1 de 2; la actualización se ha detenido en la paloma "
                           "ESP0001300-2013, que no se ha actualizado, ni las que le siguen.\n\n";
  struct Caso {
    const char* nombre;
    bool caeElServidor;  // else a trigger refuses the second pigeon
    QString inicio;      // the message up to its cause
    QString causa;       // a part of the cause
  };
  const Caso casos[] = {
      {"servidor perdido", true, "Error al conectar con la WEB." + detenido,
       "No se ha podido conectar con el servidor por el socket "},
      {"rechazo de un disparador", false, "Error al actualizar las palomas en la WEB." + detenido,
       "Error en la base de datos: rechazada"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    escribir(admin, "DELETE FROM vuv_contpalomas");
    escribir(admin, "DROP TRIGGER IF EXISTS rechazo_1300");
    if (!c.caeElServidor)
      escribir(admin, "CREATE TRIGGER rechazo_1300 BEFORE INSERT ON vuv_contpalomas FOR EACH ROW "
                      "IF NEW.NumeroAnilla = 'ESP0001300' THEN SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'rechazada'; "
                      "END IF");
    web = nuevaConexion();
    // The server stops once the first pigeon is up.
    const web::ResultadoTraspasoWeb r = web::subirTraspasoWeb(*web, base->db, {"38000"}, m, [&](const QString&) {
      if (c.caeElServidor && !caido) parar();
    });
    restaurar();
    EXPECT_FALSE(r.hecho);
    EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Critico);
    EXPECT_TRUE(r.mensaje.texto.startsWith(c.inicio)) << r.mensaje.texto.toStdString();
    EXPECT_TRUE(r.mensaje.texto.mid(c.inicio.size()).contains(c.causa)) << r.mensaje.texto.toStdString();
    EXPECT_EQ(volcar(admin, "SELECT NumeroAnilla FROM vuv_contpalomas"), QStringList({"ESP0001234"}));
  }
}

// A look-up that fails before any pigeon goes up is headed by what failed
// (all three used to be "Error al conectar con la WEB."): the server lost
// as a connection; the web's own table missing as a failed update of the
// web; the main database (the club's web link refused when stored, the
// moved pigeons unreadable) as no failure of the web at all. Why below
// each; nothing goes up, nothing of the local breakage is linked.
TEST_F(TraspasoWeb, ParadaAntesDeSubirSeDiceSegunLoQueFallo) {
  const QString enLaWeb = "Error al actualizar las palomas en la WEB.\nNo se ha subido ninguna paloma.\n\n";
  const QString enVindaro = "Error en la base de datos VINDARO: no se ha subido ninguna paloma a la WEB.\n\n";
  enum class Fallo { Servidor, TablaWeb, EnlaceClub, PalomasLocales };
  struct Caso {
    const char* nombre;
    Fallo fallo;
    QString inicio;  // the message up to its cause
    QString causa;   // a part of the cause
  };
  const Caso casos[] = {
      {"servidor perdido", Fallo::Servidor, "Error al conectar con la WEB.\n\n",
       "No se ha podido conectar con el servidor por el socket "},
      {"tabla de socios de la WEB", Fallo::TablaWeb, enLaWeb, "vuv_contsocios"},
      {"enlace del club rechazado en VINDARO", Fallo::EnlaceClub, enVindaro, "enlace rechazado"},
      {"palomas de VINDARO ilegibles", Fallo::PalomasLocales, enVindaro, "no such table: Paloma"},
  };
  escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (41, '0012', 17)");
  const traspaso::PalomasMovidas m = mover();
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    web = nuevaConexion();
    escribir(base->db, "UPDATE Club SET idPasarelaClub = ?", {c.fallo == Fallo::EnlaceClub ? QVariant() : QVariant(17)});
    switch (c.fallo) {
      case Fallo::Servidor:
        web->db();
        parar();
        break;
      case Fallo::TablaWeb: escribir(admin, "RENAME TABLE vuv_contsocios TO vuv_contsocios_fuera"); break;
      case Fallo::EnlaceClub:
        escribir(base->db, "CREATE TRIGGER sinEnlace BEFORE UPDATE OF idPasarelaClub ON Club "
                           "BEGIN SELECT RAISE(ABORT, 'enlace rechazado'); END");
        break;
      case Fallo::PalomasLocales: escribir(base->db, "ALTER TABLE Paloma RENAME TO PalomaFuera"); break;
    }
    const web::ResultadoTraspasoWeb r = web::subirTraspasoWeb(*web, base->db, {"38000"}, m);
    switch (c.fallo) {
      case Fallo::Servidor: restaurar(); break;
      case Fallo::TablaWeb: escribir(admin, "RENAME TABLE vuv_contsocios_fuera TO vuv_contsocios"); break;
      case Fallo::EnlaceClub: escribir(base->db, "DROP TRIGGER sinEnlace"); break;
      case Fallo::PalomasLocales: escribir(base->db, "ALTER TABLE PalomaFuera RENAME TO Paloma"); break;
    }
    EXPECT_FALSE(r.hecho);
    EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Critico);
    EXPECT_TRUE(r.mensaje.texto.startsWith(c.inicio)) << r.mensaje.texto.toStdString();
    EXPECT_TRUE(r.mensaje.texto.mid(c.inicio.size()).contains(c.causa)) << r.mensaje.texto.toStdString();
    EXPECT_EQ(valor(admin, "SELECT COUNT(*) FROM vuv_contpalomas").toInt(), 0);
    EXPECT_TRUE(valor(base->db, "SELECT idPasarelaPaloma FROM Paloma WHERE NAnilla = 'ESP0001234'").isNull());
  }
}

// A pigeon the web will not take as it is (a colour longer than the web's
// column) is named with why, in Spanish and in the server's words, and the
// pigeons after it go up (it used to stop the move, told as no
// connection): a warning with both counts, never the success.
TEST_F(TraspasoWeb, PalomaQueLaWebNoAdmiteSeNombraYLasDemasSuben) {
  escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, idDireccion) VALUES (41, '0012', 17)");
  insertarFila(base->db, "Paloma",
               {{"NAnilla", "ESP0001300"}, {"Año", 2013}, {"Club", "00101"}, {"Socio", "0001"},
                {"Color", QString(61, u'A')}, {"Sexo", 1}, {"Baja", 0}});
  insertarFila(base->db, "Paloma",
               {{"NAnilla", "ESP0001400"}, {"Año", 2014}, {"Club", "00101"}, {"Socio", "0001"}, {"Color", "Gris"},
                {"Sexo", 0}, {"Baja", 0}});
  const auto m = traspaso::moverPalomas(base->db, {"00101", "0001"}, {"00101", "0012"},
                                        {{"ESP0001234", 2012}, {"ESP0001300", 2013}, {"ESP0001400", 2014}});
  ASSERT_TRUE(m.comprobacion.valido);
  QStringList avisos;
  const web::ResultadoTraspasoWeb r =
      web::subirTraspasoWeb(*web, base->db, {"38000"}, m, [&](const QString& t) { avisos << t; });
  EXPECT_FALSE(r.hecho);
  EXPECT_EQ(r.mensaje.tipo, TipoMensaje::Aviso);
  EXPECT_EQ(r.mensaje.texto,
            "No se han actualizado en la WEB todas las palomas traspasadas.\nPalomas actualizadas en la WEB: 2 de 3.\n"
            "Palomas que la WEB no admite tal como están, sin actualizar (corrija el dato en la ficha de cada una):\n"
            "- ESP0001300-2013: El valor de la columna Color es más largo de lo que admite la base de datos (Data too "
            "long for column 'Color' at row 1).");
  EXPECT_EQ(avisos, QStringList({"ESP0001234-2012", "ESP0001300-2013", "ESP0001400-2014"}));
  EXPECT_EQ(volcar(admin, "SELECT NumeroAnilla, idSocio FROM vuv_contpalomas ORDER BY NumeroAnilla"),
            QStringList({"ESP0001234|41", "ESP0001400|41"}));
  EXPECT_TRUE(valor(base->db, "SELECT idPasarelaPaloma FROM Paloma WHERE NAnilla = 'ESP0001300'").isNull());
}

}  // namespace
