// Commands that write row by row, each row under a nested unit, when the
// engine loses the whole transaction half-way (the database file reaches
// its size limit, or a trigger undoes the transaction): the command stops
// at once with one message, and the data is exactly as before, on the race
// day of the clock roads.

#include "fixtures/Fixtures.h"
#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/comun/Hoy.h"
#include "app/reglas/Mantenimiento.h"
#include "clocks/ImportarFichero.h"
#include "clocks/LectorComprobaciones.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <csignal>
#include <functional>
#include <gtest/gtest.h>
#include <optional>
#include <sys/resource.h>

namespace vindaro {
namespace {

enum class Perdida { DiscoLleno, ErrorES, Deshecha, Bloqueada };

// From the n-th row that `evento` ("INSERT", "UPDATE", "DELETE") touches in
// `tabla` on, the transaction of `db` is lost: DiscoLleno caps the file a
// few dozen pages above its size and makes that row write more than that;
// ErrorES makes it write as much, which the process may not (LimiteFicheros);
// Deshecha makes that row raise RAISE(ROLLBACK). (Bloqueada is another
// program's lock, taken just before the command.)
void perderEnFila(const QSqlDatabase& db, const QString& tabla, const QString& evento, int n, Perdida como) {
  if (como == Perdida::Bloqueada) return;
  ejecutar(db, "CREATE TABLE Relleno (x BLOB)");
  const QString tamano = como == Perdida::DiscoLleno || como == Perdida::ErrorES
                             ? QStringLiteral("CASE WHEN (SELECT COUNT(*) FROM Relleno) + 1 >= %1 "
                                              "THEN zeroblob(100 * 4096) END")
                                   .arg(n)
                             : QStringLiteral("NULL");
  ejecutar(db, QStringLiteral("CREATE TRIGGER Rellenar AFTER %1 ON %2 BEGIN INSERT INTO Relleno VALUES (%3); END")
                   .arg(evento, tabla, tamano));
  if (como == Perdida::DiscoLleno) {
    const int paginas = valor(db, "PRAGMA page_count").toInt();
    ejecutar(db, QStringLiteral("PRAGMA max_page_count = %1").arg(paginas + 40));
  } else if (como == Perdida::Deshecha) {
    ejecutar(db, QStringLiteral("CREATE TRIGGER Deshacer BEFORE INSERT ON Relleno WHEN (SELECT COUNT(*) FROM Relleno) "
                                "+ 1 >= %1 BEGIN SELECT RAISE(ROLLBACK, 'deshecha por la prueba'); END")
                     .arg(n));
  }
}

using fixtures::LimiteFicheros;

// Every row of every table, in a fixed order.
QStringList volcado(const QSqlDatabase& db) {
  QStringList r;
  for (const Fila& t : filas(db, "SELECT name FROM sqlite_master WHERE type = 'table' ORDER BY name")) {
    const QString tabla = t["name"].toString();
    for (const Fila& f : filas(db, QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(ident(tabla)))) {
      QStringList valores;
      for (auto it = f.begin(); it != f.end(); ++it) valores << it.key() + '=' + it.value().toString();
      r << tabla + ": " + valores.join(u'|');
    }
  }
  return r;
}

// The race day of the clock roads with its terminal, in a folder of its own.
struct Dia {
  Dia() {
    fixtures::escribirDiaCarreraDemo(dir.path());
    principal = Conexion(abrirSqlite(dir.filePath("Vindaro.mdb")));
    terminales = Conexion(abrirSqlite(dir.filePath("VindaroTerminal.mdb")));
  }
  QTemporaryDir dir;
  Conexion principal, terminales;
};

// What a command left to be told: its messages (one, when it stops), or
// none when it went through.
using Orden = std::function<QStringList(Dia&)>;

QStringList importar(Dia& d) {
  const ResultadoImportacion r = importarFicheroTerminal(d.principal, d.terminales, QStringLiteral("00020"),
                                                         d.dir.filePath("Ficheros/terminal.txt"));
  if (r.exito) return {};
  EXPECT_TRUE(r.existentes.empty() && r.incidencias.empty()) << "a lost import shows no rows";
  return {r.mensaje.texto};
}

QStringList comprobar(Dia& d) {
  LecturaComprobaciones lectura;
  for (int i = 1; i <= 4; ++i)
    lectura.lineas.push_back({11 + i, QStringLiteral("ESP010000%1").arg(i), 2025, 1,
                              QStringLiteral("11:0%1:00").arg(i), std::nullopt});
  QStringList mensajes;
  try {
    aplicarComprobaciones(d.principal, lectura, fechaDesdeIso(fixtures::kFechaCarrera), QStringLiteral("51"),
                          [&](const Mensaje& m) { mensajes << m.texto; });
  } catch (const ErrorBD& e) {
    // The run stops with the one error the window shows.
    EXPECT_TRUE(mensajes.isEmpty()) << mensajes.join(" | ").toStdString();
    return {e.texto()};
  }
  return mensajes;
}

QStringList vaciar(Dia& d) {
  try {
    VaciarBaseDatos(d.principal);
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.unidadPerdida()) << e.texto().toStdString();
    return {e.texto()};
  }
  return {};
}

TEST(UnidadPerdida, LaOrdenSeDetieneConUnMensajeYNadaCambia) {
  FijarHoy([] { return QDate(2026, 6, 14); });
  struct Caso {
    const char* nombre;
    Orden orden;
    bool enTerminales;  // the command writes the terminal database
    const char* tabla;
    const char* evento;
    const char* rechazo;  // a row refused for its own data first (its deletes go row by row), or none
  };
  const Caso casos[] = {
      {"importación del fichero del terminal", importar, true, "PaloConc", "INSERT", nullptr},
      {"fichero de comprobaciones", comprobar, false, "PaloConc", "UPDATE", nullptr},
      {"vaciar la base", vaciar, false, "Paloma", "DELETE", nullptr},
      {"vaciar la base fila a fila", vaciar, false, "Paloma", "DELETE",
       "CREATE TRIGGER EnUso BEFORE DELETE ON Paloma WHEN OLD.NAnilla = 'ESP0100001' "
       "BEGIN SELECT RAISE(ABORT, 'en uso'); END"},
  };
  const std::pair<Perdida, const char*> perdidas[] = {{Perdida::DiscoLleno, "(disco lleno)"},
                                                      {Perdida::ErrorES,
                                                       "(un fichero de la base de datos supera el tamaño máximo de "
                                                       "fichero que el sistema permite a esta cuenta)"},
                                                      {Perdida::Deshecha, "ha deshecho la transacción"},
                                                      {Perdida::Bloqueada, "La base de datos está bloqueada"}};
  for (const Caso& c : casos) {
    for (const auto& [perdida, causa] : perdidas) {
      const std::string nombre = std::string(c.nombre) + " / " + causa;
      Dia d;
      // The import replaces an earlier run's staging, which must stay.
      if (c.enTerminales) {
        ASSERT_TRUE(c.orden(d).isEmpty()) << nombre;
      }
      const QSqlDatabase& db = c.enTerminales ? d.terminales.db() : d.principal.db();
      if (c.rechazo) ejecutar(db, QString::fromLatin1(c.rechazo));
      perderEnFila(db, QString::fromLatin1(c.tabla), QString::fromLatin1(c.evento), 2, perdida);
      const QStringList antes = volcado(d.principal), antesTerminales = volcado(d.terminales);

      // Another workstation holds the database for the whole run.
      Conexion cerrojo;
      if (perdida == Perdida::Bloqueada) {
        cerrojo = Conexion(abrirSqlite(db.databaseName()));
        ejecutar(cerrojo, "BEGIN IMMEDIATE");  // others read, none writes
      }

      std::optional<LimiteFicheros> limite;
      if (perdida == Perdida::ErrorES)
        limite.emplace(std::max(QFileInfo(d.dir.filePath("Vindaro.mdb")).size(),
                                QFileInfo(d.dir.filePath("VindaroTerminal.mdb")).size()) +
                       64 * 1024);

      QElapsedTimer reloj;
      reloj.start();
      const QStringList mensajes = c.orden(d);
      limite.reset();
      EXPECT_LT(reloj.elapsed(), 5000) << nombre;  // a lock waits 2 s once, not once a row
      if (cerrojo.db().isValid()) ejecutar(cerrojo, "ROLLBACK");
      ASSERT_EQ(mensajes.size(), 1) << nombre << ": " << mensajes.join(" | ").toStdString();
      EXPECT_TRUE(mensajes[0].contains("Se ha perdido la transacción (")) << nombre << ": " << mensajes[0].toStdString();
      EXPECT_TRUE(mensajes[0].contains(QString::fromUtf8(causa))) << nombre << ": " << mensajes[0].toStdString();
      // The size limit in the system's words, not the engine's.
      EXPECT_FALSE(mensajes[0].contains("disk I/O error")) << nombre << ": " << mensajes[0].toStdString();
      EXPECT_EQ(volcado(d.principal), antes) << nombre;
      EXPECT_EQ(volcado(d.terminales), antesTerminales) << nombre;
    }
  }
  FijarHoy({});
}

}  // namespace
}  // namespace vindaro
