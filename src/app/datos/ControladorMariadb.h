#pragma once
// Inside the data layer: the Qt SQL driver of the web database, on the
// MariaDB client library. The program opens the connection itself so that
// TLS is required and the server's certificate checked (its authority and
// its name) before the account and its password leave; Qt's own QMYSQL
// driver cannot be told either. Callers use abrirMysql (Datos.h).

#include "app/datos/Datos.h"

#include <QByteArrayView>
#include <QSqlDriver>
#include <QSqlQuery>
#include <QSqlResult>
#include <QVariantList>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

struct st_mysql;
struct st_mysql_stmt;

namespace vindaro::mariadb {

class Controlador : public QSqlDriver {
 public:
  explicit Controlador(DatosServidor datos);
  ~Controlador() override;

  bool hasFeature(DriverFeature f) const override;
  // Connects to the server `datos` names; the arguments are not used.
  bool open(const QString& base, const QString& usuario, const QString& clave, const QString& servidor, int puerto,
            const QString& opciones) override;
  void close() override;
  QSqlResult* createResult() const override;
  QVariant handle() const override;
  bool beginTransaction() override;
  bool commitTransaction() override;
  bool rollbackTransaction() override;
  QString escapeIdentifier(const QString& nombre, IdentifierType tipo) const override;

  st_mysql* mysql() const { return mysql_; }
  const DatosServidor& datos() const { return datos_; }

  // Statements prepared on this connection that no query holds, kept by
  // their text so that a query preparing the same text again (a batch's
  // statement, run for each batch) takes one instead of having the server
  // prepare it anew; the oldest are closed beyond a few. `tomarPreparada`
  // hands one over (null when none is kept), `dejarPreparada` keeps one.
  st_mysql_stmt* tomarPreparada(const QByteArray& texto) const;
  void dejarPreparada(QByteArray texto, st_mysql_stmt* s) const;

 private:
  bool orden(const char* sql, const QString& que);
  void cerrarPreparadas();

  DatosServidor datos_;
  st_mysql* mysql_ = nullptr;
  mutable std::vector<std::pair<QByteArray, st_mysql_stmt*>> preparadas_;
};

// The code of a statement's failure that is the server not answering
// within the read (or write) time-out after the login: the client
// library's 2013 with the system's time-out behind it, or over TLS its
// 2026 with the system's time-out in its words. Its error's driver
// text is the cause in Spanish with the server and port (or socket), its
// database text the library's words; apart from a cut.
inline constexpr int kCodigoSinRespuesta = 2013110;

// Whether a connection's driver is this one (false for none).
bool esControlador(const QSqlDriver* d);

// Hands a query this driver prepared its values, by position, for its
// next runs, as QSqlQuery::bindValue of each would, without Qt's
// bookkeeping of each one (a text key a value); a later bindValue takes
// over again. False, and nothing done, for another driver's query.
bool ligarValores(const QSqlQuery& q, QVariantList valores);

// A value of the current row of `r`, when `r` is this driver's and its
// column holds whole numbers or text: its text as the server sent it, where
// the client library holds it (valid until the next row), a null view for
// NULL. Nothing for any other result or column (read it through Qt): the
// readers of many rows take their values without a QVariant each.
std::optional<QByteArrayView> textoEnSitio(const QSqlResult* r, int columna);

// What a refused connection is told with, in Spanish: what happened and
// what to change, by the client library's code (the TLS failures all share
// one code, told apart by the library's words); the library's text goes
// after it. `d` names the account, the database, the server and the
// authority's file.
QString explicacion(unsigned codigo, const QString& texto, const DatosServidor& d);

// The options the driver gives the client library before it connects.
enum class OpcionConexion {
  TiempoConexion,
  TiempoLectura,
  TiempoEscritura,
  SinReconexion,
  SinFicherosLocales,
  JuegoCaracteres,
  Protocolo,
  CifradoObligatorio,
  CompruebaCertificado,
  Autoridad,
  AutoridadesSistema,
  SoloSinContrasenaEnClaro,
};
// Stands between the driver and the client library's setter of each
// option: gets the option and the library's call (`fijar`), and returns
// what the library would (0: taken). The driver refuses the connection,
// before it is made, when an option is refused or does not read back as
// given. Tests put one in to make an option fail; empty: the library's.
using FijadorOpciones = std::function<int(OpcionConexion opcion, const std::function<int()>& fijar)>;
void fijarFijadorOpciones(FijadorOpciones f);

}  // namespace vindaro::mariadb
