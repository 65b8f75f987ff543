#pragma once
// The window tests of the web commands: the window-test harness on the
// small race day, in the federation's installation, beside the test
// server's web database (loaded fresh) with club 00101 as web club 17 and
// its member 0012 as web member 41, both kept in the main database's
// cache; the club's ring ranges of 2014 in the working folder; today
// 07/03/2014; the windows reach the web through the test server, with
// short waits between attempts.

#include "BaseWeb.h"
#include "ServidorCaido.h"
#include "app/comun/Constantes.h"
#include "app/comun/Hoy.h"
#include "app/datos/Datos.h"
#include "fixtures/PruebaVentana.h"
#include "pigeontools/PruebaRangos.h"
#include "web/AccesoWeb.h"

#include <QAbstractButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>
#include <memory>

namespace vindaro::pruebas {

inline const QDate kHoyVentanasWeb(2014, 3, 7);

struct PruebaVentanaWeb : PruebaVentana {
  std::unique_ptr<BaseWeb> baseWeb;
  std::unique_ptr<ServidorCaido> caido;
  QSqlDatabase admin;

  // False when there is no test server (the test skips).
  bool prepararWeb() {
    fixtures::ajustesPropios();
    baseWeb = std::make_unique<BaseWeb>();
    if (!baseWeb->disponible) return false;
    admin = baseWeb->db.db();
    escribirClubWeb17(admin);
    escribir(admin, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion) "
                    "VALUES (41, '0012', 'Pedro', 'Peña Ruiz', 17)");
    preparar([](const QSqlDatabase& db) {
      fixtures::cargarDiaPequeno(db);
      escribir(db, "UPDATE Club SET idPasarelaClub = 17 WHERE Codigo = '00101'");
      const char* socios[][3] = {{"0012", "Pedro", "41"}, {"0013", "Ana", nullptr}};
      for (const auto& s : socios)
        escribir(db, "INSERT INTO Socio (Club, Codigo, Nombre, Apellidos, Baja, DNI, Licencia, idPasarelaSocio) "
                     "VALUES ('00101', ?, ?, 'Peña Ruiz', 0, '1234Z', '77', ?)",
                 {s[0], s[1], s[2] ? QVariant(s[2]) : QVariant()});
    });
    sesion.parametros.gClubPorDefecto = kClubFederacion;
    escribirRangosAnillas(sesion.rutas.gCarpetaTrabajo);
    FijarHoy([] { return kHoyVentanasWeb; });
    return true;
  }
  void terminarWeb() {
    caido.reset();
    admin = QSqlDatabase();
    baseWeb.reset();
    FijarHoy({});
    terminar();
  }

  // How the windows reach the test server.
  web::AccesoWeb acceso() const {
    return {[d = baseWeb->datos] { return std::optional<DatosServidor>(d); }, reintentosBreves()};
  }
  // The server stopped until restaurar().
  void parar() { caido = std::make_unique<ServidorCaido>(admin, baseWeb->datos.socket); }
  void restaurar() { caido.reset(); }

  // A pigeon of the main database.
  void paloma(const QString& anilla, int anio, const QString& club, const QString& socio, bool baja = false) {
    escribir(base->db,
             "INSERT INTO Paloma (NAnilla, Año, Club, Socio, Color, Sexo, AVuelo, Baja, ConcursoFederativo) "
             "VALUES (?, ?, ?, ?, 'ROJO', 1, 1, ?, 0)",
             {anilla, anio, club, socio, baja ? 1 : 0});
  }

  // The messages shown, each as "kind|title|text" (kind: I information,
  // C critical, P question, A warning).
  QStringList vistos() const {
    QStringList r;
    for (const Mensaje& m : mensajes) {
      const char* tipo = m.tipo == TipoMensaje::Informacion ? "I"
                         : m.tipo == TipoMensaje::Critico   ? "C"
                         : m.tipo == TipoMensaje::Pregunta  ? "P"
                         : m.tipo == TipoMensaje::Aviso     ? "A"
                                                            : "?";
      r << QStringLiteral("%1|%2|%3").arg(QLatin1String(tipo), m.titulo.isEmpty() ? kTituloMensajes : m.titulo, m.texto);
    }
    return r;
  }

  // The rows of a query on `db`, each as its values joined by "|" (Null "NULL").
  static QStringList volcar(const QSqlDatabase& db, const QString& sql, const QVariantList& valores = {}) {
    QStringList r;
    QSqlQuery q = ejecutar(db, sql, valores);
    while (q.next()) {
      QStringList c;
      for (int i = 0; i < q.record().count(); ++i)
        c << (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
      r << c.join('|');
    }
    return r;
  }
};

// A button pressed from the keyboard: reached by Tab, then Space.
inline void pulsarConTeclado(QAbstractButton* b) {
  b->setFocus(Qt::TabFocusReason);
  QTest::keyClick(b, Qt::Key_Space);
}

}  // namespace vindaro::pruebas
