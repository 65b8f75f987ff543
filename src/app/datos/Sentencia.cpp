/*
 * Implements Sentencia, which runs a statement either on a kept SQLite statement (directa_) or on
 * a prepared Qt query (q_). After construction exactly one of them is engaged, and each method
 * branches on directa_ and otherwise uses q_. On the Qt path the query runs lazily and ejecutada_
 * records whether it has run: ligar clears it, and siguiente or consulta then execute on demand.
 * The wrappers below each build one Sentencia. The ident functions quote names with double quotes
 * for SQLite or backticks for MariaDB.
 */
#include "app/datos/Sentencia.h"

#include "app/datos/ControladorMariadb.h"
#include "app/datos/Unidades.h"

#include <QSqlDriver>
#include <QSqlError>
#include <QSqlRecord>
#include <charconv>

namespace vindaro {

using namespace unidades;

// A null driver does not count as SQLite, which keeps Sentencia on the Qt path.
bool esSqlite(const QSqlDriver* d) { return d && d->dbmsType() == QSqlDriver::SQLite; }
bool esMysql(const QSqlDriver* d) { return mariadb::esControlador(d); }

namespace {

// A value the kept SQLite statement binds as the driver would; anything
// else goes as its text, as the driver binds it.
QVariant ligableDe(const QVariant& v) {
  // Used only when rebinding a directa_ statement. The constructor chose that path because the
  // first values were all bindable, but later ones may not be; a QDate, for one, is bound as its
  // text.
  if (SentenciaRepetida::ligable(v)) return v;
  return v.toString();
}
}  // namespace

Sentencia::Sentencia(const QSqlDatabase& db, const QString& sql, const QVariantList& valores, bool porControlador)
    : driver_(db.driver()), estado_(estadoDe(db.driver(), false)) {
  // Nothing more runs in a lost unit: on its own it would be committed.
  comprobarUnidad(estado_);
  if (!porControlador && esSqlite(driver_) && db.isOpen()) {
    bool todos = true;
    for (const QVariant& v : valores) todos = todos && SentenciaRepetida::ligable(v);
    if (todos) {
      directa_.emplace(db, sql);
      // A text with more than one statement is not kept: resetting directa_ returns the statement,
      // which finalizes it, before the driver prepares the text.
      if (directa_->unaSola()) {
        // Positions count from 0 here; SentenciaRepetida adds one for SQLite's 1-based indexes.
        for (int i = 0; i < valores.size(); ++i) directa_->ligar(i, valores[i]);
        return;
      }
      directa_.reset();
    }
  }
  q_.emplace(db);
  // Forward-only keeps the driver from caching rows for going back, since rows are only stepped
  // forward.
  q_->setForwardOnly(true);
  if (!q_->prepare(sql)) throw errorDe(driver_, q_->lastError());
  // mariadb::ligarValores returns true when it has bound the values itself; otherwise they are
  // bound one by one by position.
  if (valores.isEmpty() || mariadb::ligarValores(*q_, valores)) return;
  for (int i = 0; i < valores.size(); ++i) q_->bindValue(i, valores[i]);
}

Sentencia::~Sentencia() = default;

void Sentencia::comprobar() const { comprobarUnidad(estado_); }

void Sentencia::ligar(const QVariantList& valores) {
  if (directa_) {
    for (int i = 0; i < valores.size(); ++i) directa_->ligar(i, ligableDe(valores[i]));
    return;
  }
  // Cleared so that the next siguiente runs the query again with the new values instead of
  // stepping the old result.
  ejecutada_ = false;
  if (mariadb::ligarValores(*q_, valores)) return;
  for (int i = 0; i < valores.size(); ++i) q_->bindValue(i, valores[i]);
}

long long Sentencia::ejecutar() {
  if (directa_) {
    // The kept statement checks the lost unit itself, runs to its end and resets; cambios then
    // gives the rows the connection last changed.
    directa_->ejecutar();
    return directa_->cambios();
  }
  comprobar();
  ejecutada_ = true;
  if (!q_->exec()) throw errorDe(driver_, q_->lastError());
  return q_->numRowsAffected();
}

bool Sentencia::siguiente() {
  if (directa_) return directa_->siguiente();
  comprobar();
  // The first call executes and later calls only step. After next() returns false, a valid
  // lastError tells a read failure apart from the end of the rows.
  if (!ejecutada_) {
    ejecutada_ = true;
    if (!q_->exec()) throw errorDe(driver_, q_->lastError());
  }
  if (q_->next()) return true;
  if (q_->lastError().isValid()) throw errorDe(driver_, q_->lastError());
  return false;
}

int Sentencia::columnas() const { return directa_ ? directa_->columnas() : q_->record().count(); }

QString Sentencia::nombreColumna(int columna) const {
  // Without double quotes, as the driver names them.
  return directa_ ? directa_->nombreColumna(columna).remove(u'"') : q_->record().fieldName(columna);
}

QString Sentencia::tipoDeclarado(int columna) const {
  return directa_ ? directa_->tipoDeclarado(columna) : QString();
}

QVariant Sentencia::valor(int columna) const { return directa_ ? directa_->valor(columna) : q_->value(columna); }

Sentencia::ClaseValor Sentencia::clase(int columna) const {
  if (directa_) return directa_->clase(columna);
  const QVariant v = q_->value(columna);
  if (v.isNull()) return ClaseValor::Nulo;
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: return ClaseValor::Entero;
    case QMetaType::Float:
    case QMetaType::Double: return ClaseValor::Real;
    case QMetaType::QByteArray: return ClaseValor::Bytes;
    default: return ClaseValor::Texto;
  }
}

long long Sentencia::entero(int columna) const {
  if (directa_) return directa_->entero(columna);
  // A whole number as the server wrote it, read where it lies.
  if (const auto t = mariadb::textoEnSitio(q_->result(), columna)) {
    // A NULL reads as 0.
    if (t->isNull()) return 0;
    long long v = 0;
    // The whole text must parse: "42" gives 42, while "4.5" stops at the point and falls back to
    // the driver's conversion.
    const auto [fin, error] = std::from_chars(t->data(), t->data() + t->size(), v);
    if (error == std::errc() && fin == t->data() + t->size()) return v;
  }
  return q_->value(columna).toLongLong();
}

double Sentencia::real(int columna) const { return directa_ ? directa_->real(columna) : q_->value(columna).toDouble(); }

QString Sentencia::texto(int columna) const {
  if (directa_) return directa_->texto(columna);
  // A NULL as Qt gives it: a null text, or "0" for a number.
  if (const auto t = mariadb::textoEnSitio(q_->result(), columna); t && !t->isNull())
    return QString::fromUtf8(t->data(), t->size());
  return q_->value(columna).toString();
}

QByteArrayView Sentencia::utf8(int columna) const {
  if (directa_) return directa_->utf8(columna);
  if (const auto t = mariadb::textoEnSitio(q_->result(), columna)) return *t;
  const QVariant v = q_->value(columna);
  if (v.isNull()) return {};
  // The encoded copy lives in utf8_, so on this path the view lasts only until the next utf8()
  // call. An empty text gets a non-null empty view, which is told apart from a NULL.
  utf8_ = v.toString().toUtf8();
  return QByteArrayView(utf8_.constData() ? utf8_.constData() : "", utf8_.size());
}

QSqlQuery Sentencia::consulta() {
  if (!q_) throw ErrorBD(QStringLiteral("Error en la base de datos: la sentencia no es del controlador."));
  if (!ejecutada_) {
    comprobar();
    ejecutada_ = true;
    if (!q_->exec()) throw errorDe(driver_, q_->lastError());
  }
  // The query is moved out, leaving this Sentencia's own query moved-from, so this is its last
  // use.
  return std::move(*q_);
}

// ---- The wrappers of Datos.h, each one statement of the class above.

QSqlQuery ejecutar(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  // porControlador forces the Qt path that consulta requires; the returned query outlives the
  // Sentencia because it was moved out.
  Sentencia s(db, sql, valores, true);
  return s.consulta();
}

void comprobarLectura(const QSqlQuery& q) {
  // Called after a next() loop: a valid error means the loop stopped on a failure, not at the end
  // of the rows.
  if (q.lastError().isValid()) throw errorDe(q.driver(), q.lastError());
}

namespace {
// Maps each column name to its value as valor reads it; on the kept SQLite path the name has its
// double quotes removed.
Fila filaDe(const Sentencia& s) {
  Fila f;
  for (int i = 0, n = s.columnas(); i < n; ++i) f.insert(s.nombreColumna(i), s.valor(i));
  return f;
}
}  // namespace

// Returns the rows changed, for example 0 for an UPDATE that matches nothing.
long long escribir(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  Sentencia s(db, sql, valores);
  return s.ejecutar();
}

QVariant valor(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  Sentencia s(db, sql, valores);
  // Reads only the first column of the first row; no row gives an invalid QVariant.
  return s.siguiente() ? s.valor(0) : QVariant();
}

std::vector<Fila> filas(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  std::vector<Fila> r;
  Sentencia s(db, sql, valores);
  while (s.siguiente()) r.push_back(filaDe(s));
  return r;
}

Fila fila(const QSqlDatabase& db, const QString& sql, const QVariantList& valores) {
  Sentencia s(db, sql, valores);
  return s.siguiente() ? filaDe(s) : Fila();
}

// ---- Names quoted for each engine.

MotorBD motorDe(const QSqlDatabase& db) {
  const QSqlDriver* d = db.driver();
  // Any driver other than the MariaDB one, a null driver included, is taken as SQLite.
  return esMysql(d) ? MotorBD::Mysql : MotorBD::Sqlite;
}

QString ident(const QString& nombre) {
  QString r;
  r.reserve(nombre.size() + 2);
  r += u'"';
  // Embedded double quotes are doubled, so a"b becomes "a""b"; a name without them skips the copy.
  if (nombre.contains(u'"')) {
    QString n = nombre;
    r += n.replace(u'"', QStringLiteral("\"\""));
  } else {
    r += nombre;
  }
  r += u'"';
  return r;
}

QString ident(MotorBD motor, const QString& nombre) {
  if (motor == MotorBD::Sqlite) return ident(nombre);
  QString n = nombre;
  // Backticks are doubled the same way for MariaDB, so a`b becomes `a``b`.
  n.replace(u'`', QStringLiteral("``"));
  return u'`' + n + u'`';
}

QString ident(const QSqlDatabase& db, const QString& nombre) { return ident(motorDe(db), nombre); }

}  // namespace vindaro
