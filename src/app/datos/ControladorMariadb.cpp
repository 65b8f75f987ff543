#include "app/datos/ControladorMariadb.h"
#include "app/datos/Ficheros.h"

#include <QDate>
#include <QDateTime>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTime>
#include <QFile>
#include <QFileInfo>
#include <QVarLengthArray>
#include <errmsg.h>
#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <mysql.h>
#include <mysqld_error.h>

#include <cerrno>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

// The connection opened with the client library, and the statements run
// on it: prepared statements (the binary protocol) for what the program
// prepares, text for what it runs as it stands (savepoints). Values come
// as Qt's MySQL driver gives them: integers, doubles, dates, texts in
// UTF-8, binary columns as bytes.

namespace vindaro::mariadb {

namespace {

constexpr unsigned kCharsetBinario = 63;

QMetaType tipoDe(const MYSQL_FIELD& f) {
  const bool sinSigno = f.flags & UNSIGNED_FLAG;
  switch (f.type) {
    case MYSQL_TYPE_TINY:
    case MYSQL_TYPE_SHORT:
    case MYSQL_TYPE_INT24:
    case MYSQL_TYPE_LONG: return QMetaType(sinSigno ? QMetaType::UInt : QMetaType::Int);
    case MYSQL_TYPE_YEAR: return QMetaType(QMetaType::Int);
    case MYSQL_TYPE_LONGLONG: return QMetaType(sinSigno ? QMetaType::ULongLong : QMetaType::LongLong);
    case MYSQL_TYPE_BIT: return QMetaType(QMetaType::ULongLong);
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL: return QMetaType(QMetaType::Double);
    case MYSQL_TYPE_DATE:
    case MYSQL_TYPE_NEWDATE: return QMetaType(QMetaType::QDate);
    // A time as its text: it may pass 24 hours or be negative.
    case MYSQL_TYPE_TIME: return QMetaType(QMetaType::QString);
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP: return QMetaType(QMetaType::QDateTime);
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_VARCHAR:
      return QMetaType(f.charsetnr == kCharsetBinario ? QMetaType::QByteArray : QMetaType::QString);
    default: return QMetaType(QMetaType::QString);
  }
}

// "HH:MM:SS[.ffffff]" of a time or the time part of a date and time.
QTime horaDe(QByteArrayView t) {
  const QByteArray s = t.toByteArray();
  const QList<QByteArray> partes = s.split('.');
  QTime h = QTime::fromString(QString::fromLatin1(partes.value(0)), QStringLiteral("HH:mm:ss"));
  if (h.isValid() && partes.size() > 1) h = h.addMSecs(partes[1].left(3).leftJustified(3, '0').toInt());
  return h;
}

// A value as the server wrote it (the text protocol, or a result column
// fetched as text), typed as its column.
QVariant valorDe(QMetaType tipo, QByteArrayView t) {
  switch (tipo.id()) {
    case QMetaType::Int: return t.toByteArray().toInt();
    case QMetaType::UInt: return t.toByteArray().toUInt();
    case QMetaType::LongLong: return t.toByteArray().toLongLong();
    case QMetaType::ULongLong: return t.toByteArray().toULongLong();
    case QMetaType::Double: return t.toByteArray().toDouble();
    case QMetaType::QDate: return QDate::fromString(QString::fromLatin1(t.first(std::min<qsizetype>(t.size(), 10))), QStringLiteral("yyyy-MM-dd"));
    case QMetaType::QDateTime: {
      const QDate d = QDate::fromString(QString::fromLatin1(t.first(std::min<qsizetype>(t.size(), 10))), QStringLiteral("yyyy-MM-dd"));
      return t.size() > 11 ? QDateTime(d, horaDe(t.sliced(11))) : QDateTime(d, QTime(0, 0));
    }
    case QMetaType::QByteArray: return t.toByteArray();
    default: return QString::fromUtf8(t.data(), t.size());
  }
}

// A BIT column's bytes, most significant first.
QVariant bitsDe(QByteArrayView t) {
  qulonglong v = 0;
  for (char c : t) v = (v << 8) | static_cast<unsigned char>(c);
  return v;
}

// Whether a bound value goes as NULL: nothing, or a null text, bytes or
// date, or an invalid time or date and time (whose text would be empty).
bool nulo(const QVariant& v) {
  if (v.isNull()) return true;
  switch (v.typeId()) {
    case QMetaType::QString: return v.toString().isNull();
    case QMetaType::QByteArray: return v.toByteArray().isNull();
    case QMetaType::QDate: return v.toDate().isNull();
    case QMetaType::QTime: return !v.toTime().isValid();
    case QMetaType::QDateTime: return !v.toDateTime().isValid();
    default: return false;
  }
}

QByteArray textoHora(const QTime& h) {
  return h.toString(h.msec() ? QStringLiteral("HH:mm:ss.zzz") : QStringLiteral("HH:mm:ss")).toLatin1();
}

QSqlError errorSentencia(unsigned codigo, const char* texto) {
  return QSqlError(QString(), QString::fromUtf8(texto), QSqlError::StatementError, QString::number(codigo));
}

// Whether the library's failure (`codigo`, its words `texto`) is the
// system's time-out of a read or write after the login (`sistema`, the
// errno of its last one): on the server's socket or a connection in clear
// a lost connection, which the library tells only as such; over TLS a
// failure of the encrypted stream, the system's error in its words and
// number ("TLS/SSL error: Connection timed out (110)").
bool sinRespuesta(unsigned codigo, int sistema, const char* texto) {
  if (codigo == CR_SERVER_LOST || codigo == CR_SERVER_GONE_ERROR) return sistema == ETIMEDOUT;
  if (codigo != CR_SSL_CONNECTION_ERROR || !texto) return false;
  return QByteArray(texto).endsWith(QByteArray(" (") + QByteArray::number(ETIMEDOUT) + ')');
}

// A server that stopped answering after the login (sinRespuesta). Its
// error (of `tipo`): the cause with where the server was reached, the
// library's words (`texto`) and kCodigoSinRespuesta.
std::optional<QSqlError> errorSinRespuesta(unsigned codigo, int sistema, const DatosServidor& d, const char* texto,
                                           QSqlError::ErrorType tipo) {
  if (!sinRespuesta(codigo, sistema, texto)) return std::nullopt;
  const QString causa =
      !d.socket.isEmpty()
          ? QStringLiteral("el servidor no ha contestado a tiempo por el socket %1").arg(d.socket)
          : QStringLiteral("el servidor %1 no ha contestado a tiempo en el puerto %2").arg(d.servidor).arg(d.puerto);
  return QSqlError(causa, QString::fromUtf8(texto), tipo, QString::number(kCodigoSinRespuesta));
}

// One statement on the connection.
class Resultado : public QSqlResult {
 public:
  explicit Resultado(const Controlador* c) : QSqlResult(c) {}
  ~Resultado() override { liberar(); }

 protected:
  QVariant data(int i) override;
  bool isNull(int i) override;
  bool reset(const QString& sql) override;
  bool prepare(const QString& sql) override;
  bool exec() override;
  bool fetch(int i) override;
  bool fetchFirst() override { return fetch(0); }
  bool fetchLast() override { return filas_ > 0 && fetch(static_cast<int>(filas_ - 1)); }
  int size() override { return isSelect() ? static_cast<int>(filas_) : -1; }
  int numRowsAffected() override { return static_cast<int>(afectadas_); }
  QSqlRecord record() const override;
  QVariant lastInsertId() const override { return id_ ? QVariant(qulonglong(id_)) : QVariant(); }
  QVariant handle() const override { return stmt_ ? QVariant::fromValue(static_cast<void*>(stmt_)) : QVariant(); }
  void detachFromResultSet() override { soltarFilas(); }
  // A value bound through Qt: the values handed over whole are dropped.
  void bindValue(int i, const QVariant& v, QSql::ParamType t) override {
    valores_.reset();
    QSqlResult::bindValue(i, v, t);
  }
  void bindValue(const QString& nombre, const QVariant& v, QSql::ParamType t) override {
    valores_.reset();
    QSqlResult::bindValue(nombre, v, t);
  }

 public:
  // The statement's values, by position, for its next runs: kept as they
  // come, without Qt's bookkeeping of each bound value by name.
  void tomarValores(QVariantList valores) { valores_ = std::move(valores); }

 public:
  // textoEnSitio (ControladorMariadb.h) on the current row.
  std::optional<QByteArrayView> enSitio(int i) const {
    if (i < 0 || static_cast<size_t>(i) >= campos_.size() || !isValid()) return std::nullopt;
    const size_t c = static_cast<size_t>(i);
    if (campos_[c].type == MYSQL_TYPE_BIT) return std::nullopt;
    switch (tipos_[c].id()) {
      case QMetaType::Int:
      case QMetaType::UInt:
      case QMetaType::LongLong:
      case QMetaType::ULongLong:
      case QMetaType::QString: break;
      default: return std::nullopt;
    }
    if (res_) {
      if (!fila_ || !fila_[i]) return QByteArrayView();
      return QByteArrayView(fila_[i], static_cast<qsizetype>(largos_[i]));
    }
    if (nulos_.empty() || nulos_[c]) return QByteArrayView();
    return QByteArrayView(buffers_[c].constData(),
                          static_cast<qsizetype>(std::min<unsigned long>(largosColumna_[c], buffers_[c].size())));
  }

 private:
  // None once the connection is closed, or its driver gone.
  MYSQL* mysql() const {
    const auto* c = static_cast<const Controlador*>(driver());
    return c && c->isOpen() ? c->mysql() : nullptr;
  }
  void soltarFilas();
  void liberar();
  bool fallo(unsigned codigo, const char* texto) {
    const int sistema = errno;
    const auto* c = static_cast<const Controlador*>(driver());
    const std::optional<QSqlError> sinRespuesta =
        c ? errorSinRespuesta(codigo, sistema, c->datos(), texto, QSqlError::StatementError) : std::nullopt;
    setLastError(sinRespuesta ? *sinRespuesta : errorSentencia(codigo, texto));
    setActive(false);
    return false;
  }
  bool falloSentencia() {
    reutilizable_ = false;
    return fallo(mysql_stmt_errno(stmt_), mysql_stmt_error(stmt_));
  }
  void tomarCampos(MYSQL_RES* meta);
  bool ligarColumnas();

  // Text protocol.
  MYSQL_RES* res_ = nullptr;
  MYSQL_ROW fila_ = nullptr;
  unsigned long* largos_ = nullptr;
  // Prepared statement.
  MYSQL_STMT* stmt_ = nullptr;
  MYSQL_RES* meta_ = nullptr;
  std::vector<MYSQL_BIND> columnas_;
  std::vector<QByteArray> buffers_;
  std::vector<unsigned long> largosColumna_;
  std::vector<my_bool> nulos_;
  std::vector<my_bool> errores_;
  // Both.
  std::vector<MYSQL_FIELD> campos_;
  std::vector<QMetaType> tipos_;
  my_ulonglong filas_ = 0;
  my_ulonglong afectadas_ = 0;
  my_ulonglong id_ = 0;
  std::optional<QVariantList> valores_;
  QByteArray texto_;         // the prepared statement's text
  bool reutilizable_ = false;  // prepared, and no run of it failed
};

void Resultado::soltarFilas() {
  if (res_) mysql_free_result(res_);
  res_ = nullptr;
  fila_ = nullptr;
  largos_ = nullptr;
  if (meta_) mysql_free_result(meta_);
  meta_ = nullptr;
  if (stmt_ && mysql()) mysql_stmt_free_result(stmt_);
  columnas_.clear();
  buffers_.clear();
  largosColumna_.clear();
  nulos_.clear();
  errores_.clear();
  campos_.clear();
  tipos_.clear();
  filas_ = 0;
}

void Resultado::liberar() {
  soltarFilas();
  if (stmt_) {
    // A statement that gives no rows is kept for the next query of the same
    // text while its connection is open (one that gives rows is not: its
    // columns could change with the tables'); closed otherwise, also after
    // its connection closed, which only detached it.
    if (reutilizable_ && mysql() && mysql_stmt_field_count(stmt_) == 0)
      static_cast<const Controlador*>(driver())->dejarPreparada(std::move(texto_), stmt_);
    else mysql_stmt_close(stmt_);
  }
  stmt_ = nullptr;
  texto_.clear();
  reutilizable_ = false;
}

void Resultado::tomarCampos(MYSQL_RES* meta) {
  const unsigned n = mysql_num_fields(meta);
  const MYSQL_FIELD* f = mysql_fetch_fields(meta);
  campos_.assign(f, f + n);
  tipos_.clear();
  for (const MYSQL_FIELD& c : campos_) tipos_.push_back(tipoDe(c));
}

bool Resultado::reset(const QString& sql) {
  liberar();
  afectadas_ = 0;
  id_ = 0;
  MYSQL* m = mysql();
  if (!m) return fallo(CR_SERVER_GONE_ERROR, "La conexión está cerrada.");
  const QByteArray texto = sql.toUtf8();
  if (mysql_real_query(m, texto.constData(), texto.size()) != 0) return fallo(mysql_errno(m), mysql_error(m));
  res_ = mysql_store_result(m);
  if (!res_ && mysql_field_count(m) > 0) return fallo(mysql_errno(m), mysql_error(m));
  afectadas_ = mysql_affected_rows(m);
  id_ = mysql_insert_id(m);
  if (res_) {
    tomarCampos(res_);
    filas_ = mysql_num_rows(res_);
  }
  setSelect(res_ != nullptr);
  setAt(QSql::BeforeFirstRow);
  setActive(true);
  return true;
}

bool Resultado::prepare(const QString& sql) {
  liberar();
  valores_.reset();
  MYSQL* m = mysql();
  if (!m) return fallo(CR_SERVER_GONE_ERROR, "La conexión está cerrada.");
  texto_ = sql.toUtf8();
  stmt_ = static_cast<const Controlador*>(driver())->tomarPreparada(texto_);
  if (!stmt_) {
    stmt_ = mysql_stmt_init(m);
    if (!stmt_) return fallo(mysql_errno(m), mysql_error(m));
    if (mysql_stmt_prepare(stmt_, texto_.constData(), static_cast<unsigned long>(texto_.size())) != 0) {
      const bool r = falloSentencia();
      mysql_stmt_close(stmt_);
      stmt_ = nullptr;
      return r;
    }
  }
  reutilizable_ = true;
  return true;
}

bool Resultado::exec() {
  if (!stmt_ || !mysql()) return fallo(CR_SERVER_GONE_ERROR, "La conexión está cerrada.");
  soltarFilas();
  afectadas_ = 0;
  id_ = 0;
  const QVariantList valores = valores_ ? *valores_ : boundValues();
  const unsigned esperados = mysql_stmt_param_count(stmt_);
  if (static_cast<unsigned>(valores.size()) < esperados)
    return fallo(CR_PARAMS_NOT_BOUND, "Faltan valores para la sentencia.");
  // The values, kept alive until the statement has run.
  std::vector<MYSQL_BIND> ligados(esperados);
  std::vector<QByteArray> textos(esperados);
  std::vector<long long> enteros(esperados);
  std::vector<double> reales(esperados);
  std::vector<unsigned long> largos(esperados);
  for (unsigned i = 0; i < esperados; ++i) {
    const QVariant& v = valores[i];
    MYSQL_BIND& b = ligados[i];
    b = MYSQL_BIND{};
    if (nulo(v)) {
      b.buffer_type = MYSQL_TYPE_NULL;
      continue;
    }
    switch (v.typeId()) {
      case QMetaType::Bool:
      case QMetaType::Char:
      case QMetaType::SChar:
      case QMetaType::Short:
      case QMetaType::Int:
      case QMetaType::Long:
      case QMetaType::LongLong:
        enteros[i] = v.toLongLong();
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &enteros[i];
        break;
      case QMetaType::UChar:
      case QMetaType::UShort:
      case QMetaType::UInt:
      case QMetaType::ULong:
      case QMetaType::ULongLong:
        enteros[i] = static_cast<long long>(v.toULongLong());
        b.buffer_type = MYSQL_TYPE_LONGLONG;
        b.buffer = &enteros[i];
        b.is_unsigned = 1;
        break;
      case QMetaType::Float:
      case QMetaType::Double:
        reales[i] = v.toDouble();
        b.buffer_type = MYSQL_TYPE_DOUBLE;
        b.buffer = &reales[i];
        break;
      case QMetaType::QByteArray:
        textos[i] = v.toByteArray();
        b.buffer_type = MYSQL_TYPE_BLOB;
        break;
      case QMetaType::QDate: textos[i] = v.toDate().toString(QStringLiteral("yyyy-MM-dd")).toLatin1(); break;
      // Times as the server writes them: milliseconds only when there are.
      case QMetaType::QTime: textos[i] = textoHora(v.toTime()); break;
      case QMetaType::QDateTime: {
        const QDateTime f = v.toDateTime();
        textos[i] = f.date().toString(QStringLiteral("yyyy-MM-dd")).toLatin1() + ' ' + textoHora(f.time());
        break;
      }
      default: textos[i] = v.toString().toUtf8(); break;
    }
    if (!b.buffer) {
      if (b.buffer_type != MYSQL_TYPE_BLOB) b.buffer_type = MYSQL_TYPE_STRING;
      // Never a null pointer for an empty text: that would be NULL.
      b.buffer = textos[i].isNull() ? const_cast<char*>("") : textos[i].data();
      largos[i] = static_cast<unsigned long>(textos[i].size());
      b.buffer_length = largos[i];
      b.length = &largos[i];
    }
  }
  if (esperados > 0 && mysql_stmt_bind_param(stmt_, ligados.data()) != 0) return falloSentencia();
  if (mysql_stmt_execute(stmt_) != 0) return falloSentencia();
  afectadas_ = mysql_stmt_affected_rows(stmt_);
  id_ = mysql_stmt_insert_id(stmt_);
  meta_ = mysql_stmt_result_metadata(stmt_);
  if (meta_) {
    // The whole result is kept on this side, so that other statements can
    // run on the connection while it is read.
    my_bool maximo = 1;
    mysql_stmt_attr_set(stmt_, STMT_ATTR_UPDATE_MAX_LENGTH, &maximo);
    if (mysql_stmt_store_result(stmt_) != 0) return falloSentencia();
    tomarCampos(meta_);
    filas_ = mysql_stmt_num_rows(stmt_);
    if (!ligarColumnas()) return falloSentencia();
  }
  setSelect(meta_ != nullptr);
  setAt(QSql::BeforeFirstRow);
  setActive(true);
  return true;
}

// Every column is read as its text (binary columns as bytes), into a
// buffer as long as the column's longest value.
bool Resultado::ligarColumnas() {
  const size_t n = campos_.size();
  columnas_.assign(n, MYSQL_BIND{});
  buffers_.assign(n, QByteArray());
  largosColumna_.assign(n, 0);
  nulos_.assign(n, 0);
  errores_.assign(n, 0);
  for (size_t i = 0; i < n; ++i) {
    const MYSQL_FIELD& f = meta_->fields[i];
    buffers_[i].resize(static_cast<qsizetype>(std::max<unsigned long>(f.max_length, 64) + 1));
    MYSQL_BIND& b = columnas_[i];
    b.buffer_type = tipos_[i].id() == QMetaType::QByteArray || f.type == MYSQL_TYPE_BIT ? MYSQL_TYPE_BLOB
                                                                                        : MYSQL_TYPE_STRING;
    b.buffer = buffers_[i].data();
    b.buffer_length = static_cast<unsigned long>(buffers_[i].size());
    b.length = &largosColumna_[i];
    b.is_null = &nulos_[i];
    b.error = &errores_[i];
  }
  return n == 0 || mysql_stmt_bind_result(stmt_, columnas_.data()) == 0;
}

bool Resultado::fetch(int i) {
  if (!isSelect() || i < 0 || static_cast<my_ulonglong>(i) >= filas_) return false;
  if (res_) {
    if (i != at() + 1) mysql_data_seek(res_, static_cast<my_ulonglong>(i));
    fila_ = mysql_fetch_row(res_);
    if (!fila_) return false;
    largos_ = mysql_fetch_lengths(res_);
    setAt(i);
    return true;
  }
  if (!stmt_) return false;
  if (i != at() + 1) mysql_stmt_data_seek(stmt_, static_cast<my_ulonglong>(i));
  const int r = mysql_stmt_fetch(stmt_);
  if (r == MYSQL_NO_DATA) return false;
  if (r == 1) {
    setLastError(errorSentencia(mysql_stmt_errno(stmt_), mysql_stmt_error(stmt_)));
    return false;
  }
  if (r == MYSQL_DATA_TRUNCATED) {
    // A value longer than its buffer: the buffer grows and the value is
    // read again whole.
    for (size_t c = 0; c < columnas_.size(); ++c) {
      if (nulos_[c] || largosColumna_[c] < static_cast<unsigned long>(buffers_[c].size())) continue;
      buffers_[c].resize(static_cast<qsizetype>(largosColumna_[c]) + 1);
      columnas_[c].buffer = buffers_[c].data();
      columnas_[c].buffer_length = static_cast<unsigned long>(buffers_[c].size());
      if (mysql_stmt_fetch_column(stmt_, &columnas_[c], static_cast<unsigned>(c), 0) != 0) {
        setLastError(errorSentencia(mysql_stmt_errno(stmt_), mysql_stmt_error(stmt_)));
        return false;
      }
    }
    mysql_stmt_bind_result(stmt_, columnas_.data());
  }
  setAt(i);
  return true;
}

bool Resultado::isNull(int i) {
  if (i < 0 || static_cast<size_t>(i) >= campos_.size()) return true;
  if (res_) return !fila_ || !fila_[i];
  return nulos_.empty() || nulos_[static_cast<size_t>(i)];
}

QVariant Resultado::data(int i) {
  if (i < 0 || static_cast<size_t>(i) >= campos_.size()) return QVariant();
  const QMetaType tipo = tipos_[static_cast<size_t>(i)];
  if (isNull(i)) return QVariant(tipo);
  QByteArrayView t;
  if (res_) {
    t = QByteArrayView(fila_[i], static_cast<qsizetype>(largos_[i]));
  } else {
    const size_t c = static_cast<size_t>(i);
    t = QByteArrayView(buffers_[c].constData(),
                       static_cast<qsizetype>(std::min<unsigned long>(largosColumna_[c], buffers_[c].size())));
  }
  if (campos_[static_cast<size_t>(i)].type == MYSQL_TYPE_BIT) return bitsDe(t);
  return valorDe(tipo, t);
}

QSqlRecord Resultado::record() const {
  QSqlRecord r;
  for (size_t i = 0; i < campos_.size(); ++i) {
    QSqlField f(QString::fromUtf8(campos_[i].name), tipos_[i], QString::fromUtf8(campos_[i].table));
    f.setLength(static_cast<int>(campos_[i].length));
    f.setPrecision(static_cast<int>(campos_[i].decimals));
    f.setRequired(campos_[i].flags & NOT_NULL_FLAG);
    r.append(f);
  }
  return r;
}

}  // namespace

QString explicacion(unsigned codigo, const QString& texto, const DatosServidor& d) {
  const QString configuracion = QStringLiteral("\"Conexión con la WEB\" de los Parámetros del Sistema");
  switch (codigo) {
    case ER_ACCESS_DENIED_ERROR:
    case ER_ACCESS_DENIED_NO_PASSWORD_ERROR:
      return QStringLiteral("El servidor no acepta el usuario %1 con esa contraseña. Revise el usuario y la contraseña "
                            "en %2.")
          .arg(d.usuario, configuracion);
    case ER_DBACCESS_DENIED_ERROR:
      // Whether the database is there the server does not say.
      return QStringLiteral("No existe la base de datos %1 en ese servidor, o el usuario %2 no tiene permiso para usarla. "
                            "Compruebe en %3 que el servidor y el usuario son los de la WEB de la federación; si lo "
                            "son, pida a quien administra el servidor que dé permiso al usuario %2 para usar la base "
                            "de datos %1.")
          .arg(d.base, d.usuario, configuracion);
    case ER_BAD_DB_ERROR:
      return QStringLiteral("No existe la base de datos %1 en ese servidor. Compruebe en %2 que el servidor es el de la "
                            "WEB de la federación; si lo es, pida a quien administra el servidor que cree la base de "
                            "datos %1.")
          .arg(d.base, configuracion);
    case CR_UNKNOWN_HOST:
      return QStringLiteral("No se encuentra el servidor %1. Revise su nombre en %2 y la conexión a la red.")
          .arg(d.servidor, configuracion);
    case CR_CONNECTION_ERROR:
    case CR_CONN_HOST_ERROR:
      if (!d.socket.isEmpty())
        return QStringLiteral("No se ha podido conectar con el servidor por el socket %1. Compruebe que el servidor "
                              "está en marcha.")
            .arg(d.socket);
      return QStringLiteral("No se ha podido conectar con el servidor %1 en el puerto %2. Compruebe que el servidor "
                            "está en marcha y que el puerto es el suyo en %3.")
          .arg(d.servidor)
          .arg(d.puerto)
          .arg(configuracion);
    case CR_SERVER_GONE_ERROR:
    case CR_SERVER_LOST:
    case CR_SERVER_LOST_EXTENDED:
      // The system's time-out behind it: the server took the connection and
      // never answered within the wait (a service that does not speak, or
      // one too busy), which is not a cut.
      if (texto.contains(QStringLiteral("system error: %1").arg(ETIMEDOUT))) {
        if (!d.socket.isEmpty())
          return QStringLiteral("El servidor no ha contestado a tiempo por el socket %1: ha aceptado la conexión, "
                                "pero no ha respondido. Compruebe que el servidor está en marcha y funciona.")
              .arg(d.socket);
        return QStringLiteral("El servidor %1 no ha contestado a tiempo en el puerto %2: ha aceptado la conexión, "
                              "pero no ha respondido. Compruebe en %3 que el servidor y el puerto son los de la WEB; "
                              "si lo son, el servidor o la red van lentos.")
            .arg(d.servidor)
            .arg(d.puerto)
            .arg(configuracion);
      }
      return QStringLiteral("El servidor ha cortado la conexión antes de terminar de conectarse. Si vuelve a ocurrir, "
                            "compruebe en %1 que el servidor y el puerto son los de la WEB: un puerto de otro servicio "
                            "corta así la conexión.")
          .arg(configuracion);
    case CR_PLUGIN_NOT_ALLOWED:
      return QStringLiteral("El servidor pide la contraseña sin cifrar: no se le ha enviado. Marque \"Cifrado\" en %1 "
                            "para que la conexión vaya cifrada (TLS).")
          .arg(configuracion);
    case CR_SSL_CONNECTION_ERROR: break;
    default: return QStringLiteral("El servidor no ha aceptado la conexión.");
  }
  // Every failure of TLS has this one code: the library's words tell them
  // apart.
  if (texto.contains(QLatin1String("does not support")))
    return QStringLiteral(
        "El servidor no ofrece cifrado (TLS): no se le ha enviado la cuenta ni la contraseña. Revise la "
        "configuración de la WEB.");
  if (texto.contains(QLatin1String("Validation of SSL server certificate")))
    return QStringLiteral(
        "El certificado del servidor no es de ese servidor: está hecho para otro nombre. Escriba el nombre del "
        "servidor que figura en su certificado.");
  // "certificate has expired": the server's, or its authority's.
  if (texto.contains(QLatin1String("expired"), Qt::CaseInsensitive)) {
    const QString cual = d.certificadoCA.isEmpty()
                             ? QString()
                             : QStringLiteral(" o el de su autoridad de certificación, del fichero %1 indicado en %2,")
                                   .arg(d.certificadoCA, configuracion);
    return QStringLiteral("El certificado del servidor %1%2 ha caducado: no se ha enviado la cuenta ni la contraseña. "
                          "Pida a quien administra el servidor que lo renueve.")
        .arg(d.servidor, cual);
  }
  if (texto.contains(QLatin1String("verify failed"), Qt::CaseInsensitive) ||
      texto.contains(QLatin1String("unable to get"), Qt::CaseInsensitive) ||
      texto.contains(QLatin1String("self-signed"), Qt::CaseInsensitive) ||
      texto.contains(QLatin1String("self signed"), Qt::CaseInsensitive)) {
    if (d.certificadoCA.isEmpty())
      return QStringLiteral(
                 "El certificado del servidor no está firmado por ninguna de las autoridades de certificación del "
                 "sistema. Escriba en \"Certificado de la autoridad (CA)\" de %1 el fichero del certificado de la "
                 "autoridad que lo firma.")
          .arg(configuracion);
    return QStringLiteral(
               "El certificado del servidor no está firmado por la autoridad de certificación del fichero %1, "
               "indicado en %2.")
        .arg(d.certificadoCA, configuracion);
  }
  return QStringLiteral("No se ha podido establecer la conexión cifrada (TLS) con el servidor.");
}

bool esControlador(const QSqlDriver* d) { return dynamic_cast<const Controlador*>(d) != nullptr; }

bool ligarValores(const QSqlQuery& q, QVariantList valores) {
  if (!esControlador(q.driver())) return false;
  auto* r = dynamic_cast<Resultado*>(const_cast<QSqlResult*>(q.result()));
  if (!r) return false;
  r->tomarValores(std::move(valores));
  return true;
}

std::optional<QByteArrayView> textoEnSitio(const QSqlResult* r, int columna) {
  const auto* x = dynamic_cast<const Resultado*>(r);
  return x ? x->enSitio(columna) : std::nullopt;
}

Controlador::Controlador(DatosServidor datos) : datos_(std::move(datos)) {}

Controlador::~Controlador() { close(); }

bool Controlador::hasFeature(DriverFeature f) const {
  switch (f) {
    case Transactions:
    case QuerySize:
    case BLOB:
    case Unicode:
    case PreparedQueries:
    case PositionalPlaceholders:
    case LastInsertId: return true;
    default: return false;
  }
}

namespace {

std::mutex& mutexFijador() {
  static std::mutex m;
  return m;
}
FijadorOpciones& fijadorDado() {
  static FijadorOpciones f;
  return f;
}

// What a refusal calls each option.
QString nombreOpcion(OpcionConexion o) {
  switch (o) {
    case OpcionConexion::TiempoConexion: return QStringLiteral("tiempo máximo de conexión");
    case OpcionConexion::TiempoLectura: return QStringLiteral("tiempo máximo de lectura");
    case OpcionConexion::TiempoEscritura: return QStringLiteral("tiempo máximo de escritura");
    case OpcionConexion::SinReconexion: return QStringLiteral("sin reconexión automática");
    case OpcionConexion::SinFicherosLocales: return QStringLiteral("sin lectura de ficheros de este equipo");
    case OpcionConexion::JuegoCaracteres: return QStringLiteral("juego de caracteres utf8mb4");
    case OpcionConexion::Protocolo: return QStringLiteral("tipo de conexión (red o socket)");
    case OpcionConexion::CifradoObligatorio: return QStringLiteral("cifrado (TLS) obligatorio");
    case OpcionConexion::CompruebaCertificado: return QStringLiteral("comprobación del certificado del servidor");
    case OpcionConexion::Autoridad: return QStringLiteral("autoridad de certificación");
    case OpcionConexion::AutoridadesSistema: return QStringLiteral("autoridades de certificación del sistema");
    case OpcionConexion::SoloSinContrasenaEnClaro:
      return QStringLiteral("solo inicios de sesión que no envían la contraseña");
  }
  return {};
}

// The options of one connection given to the client library, each checked:
// the library's answer, and the value read back where the library can
// read it. The first that did not take is kept; the connection is refused
// then (a library that refused one would connect without it).
class Opciones {
 public:
  explicit Opciones(MYSQL* m) : m_(m) {
    std::lock_guard<std::mutex> cerrojo(mutexFijador());
    fijador_ = fijadorDado();
  }

  void entero(OpcionConexion o, mysql_option opcion, unsigned valor) {
    poner(o, opcion, &valor, [&] {
      unsigned leido = ~valor;
      return mysql_get_optionv(m_, opcion, &leido) == 0 && leido == valor;
    });
  }
  void logico(OpcionConexion o, mysql_option opcion, bool valor) {
    const my_bool v = valor ? 1 : 0;
    poner(o, opcion, &v, [&] {
      my_bool leido = !v;
      return mysql_get_optionv(m_, opcion, &leido) == 0 && leido == v;
    });
  }
  // `legible`: whether the library reads the option back.
  void texto(OpcionConexion o, mysql_option opcion, const QByteArray& valor, bool legible = true) {
    poner(o, opcion, valor.constData(), [&] {
      if (!legible) return true;
      char* leido = nullptr;
      return mysql_get_optionv(m_, opcion, &leido) == 0 && leido && valor == leido;
    });
  }

  // The option that did not take, if any.
  const std::optional<OpcionConexion>& fallida() const { return fallida_; }

 private:
  template <class Comprobar>
  void poner(OpcionConexion o, mysql_option opcion, const void* valor, Comprobar&& comprobar) {
    if (fallida_) return;
    const std::function<int()> fijar = [&] { return mysql_optionsv(m_, opcion, valor); };
    const int r = fijador_ ? fijador_(o, fijar) : fijar();
    if (r != 0 || !comprobar()) fallida_ = o;
  }

  MYSQL* m_;
  FijadorOpciones fijador_;
  std::optional<OpcionConexion> fallida_;
};

}  // namespace

void fijarFijadorOpciones(FijadorOpciones f) {
  std::lock_guard<std::mutex> cerrojo(mutexFijador());
  fijadorDado() = std::move(f);
}

namespace {

// The most of an authority's file read to look for a certificate: far more
// than a bundle of every public authority holds.
constexpr qint64 kMaximoFicheroAutoridad = 16 * 1024 * 1024;

// Whether the file holds at least one certificate in PEM form within its
// first kMaximoFicheroAutoridad bytes.
bool tieneCertificado(QFile& f) {
  const QByteArray datos = f.read(kMaximoFicheroAutoridad);
  BIO* bio = BIO_new_mem_buf(datos.constData(), static_cast<int>(datos.size()));
  if (!bio) return false;
  X509* x = PEM_read_bio_X509(bio, nullptr, nullptr, nullptr);
  const bool hay = x != nullptr;
  X509_free(x);
  BIO_free(bio);
  ERR_clear_error();
  return hay;
}

}  // namespace

bool Controlador::open(const QString&, const QString&, const QString&, const QString&, int, const QString&) {
  if (isOpen()) close();
  const auto rechazar = [&](const QString& texto, unsigned codigo) {
    setLastError(QSqlError(texto, QString(), QSqlError::ConnectionError, codigo ? QString::number(codigo) : QString()));
    setOpenError(true);
    return false;
  };
  const bool local = !datos_.socket.isEmpty();
  const bool cifrada = !local && datos_.cifrado;
  // The authority's file the settings name, before anything is sent: the
  // library's own words would not name it (the code is the library's for a
  // failed TLS set-up).
  if (cifrada && !datos_.certificadoCA.isEmpty()) {
    const QFileInfo ca(datos_.certificadoCA);
    // One behind a folder this account may not enter may well be there.
    if (const int alcance = llegarA(datos_.certificadoCA); alcance != 0 && alcance != ENOENT)
      return rechazar(textoInalcanzable(QStringLiteral("el fichero del certificado de la autoridad (CA) %1, indicado "
                                                       "en \"Conexión con la WEB\" de los Parámetros del Sistema")
                                            .arg(datos_.certificadoCA),
                                        alcance),
                      CR_SSL_CONNECTION_ERROR);
    if (!ca.exists())
      return rechazar(QStringLiteral("No existe el fichero del certificado de la autoridad (CA) %1, indicado en "
                                     "\"Conexión con la WEB\" de los Parámetros del Sistema.")
                          .arg(datos_.certificadoCA),
                      CR_SSL_CONNECTION_ERROR);
    QFile f(datos_.certificadoCA);
    if (!ca.isFile() || !f.open(QIODevice::ReadOnly))
      return rechazar(QStringLiteral("No se puede leer el fichero del certificado de la autoridad (CA) %1, indicado "
                                     "en \"Conexión con la WEB\" de los Parámetros del Sistema.")
                          .arg(datos_.certificadoCA),
                      CR_SSL_CONNECTION_ERROR);
    // The library reads only certificates in PEM form from it: a file with
    // none (another file chosen, a key, a certificate in DER form) would
    // fail in the handshake with the library's English only.
    if (!tieneCertificado(f))
      return rechazar(QStringLiteral("El fichero %1, indicado como certificado de la autoridad (CA) en \"Conexión con "
                                     "la WEB\" de los Parámetros del Sistema, no contiene ningún certificado. Escriba "
                                     "allí el fichero del certificado de la autoridad que firma el del servidor (en "
                                     "formato PEM, \"-----BEGIN CERTIFICATE-----\").")
                          .arg(datos_.certificadoCA),
                      CR_SSL_CONNECTION_ERROR);
  }
  MYSQL* m = mysql_init(nullptr);
  if (!m) return rechazar(QStringLiteral("Memoria agotada."), 0);
  Opciones opciones(m);
  opciones.entero(OpcionConexion::TiempoConexion, MYSQL_OPT_CONNECT_TIMEOUT, unsigned(datos_.segundosConexion));
  opciones.entero(OpcionConexion::TiempoLectura, MYSQL_OPT_READ_TIMEOUT, unsigned(datos_.segundosLectura));
  opciones.entero(OpcionConexion::TiempoEscritura, MYSQL_OPT_WRITE_TIMEOUT, unsigned(datos_.segundosEscritura));
  // A lost connection is an error, never a silent new session outside the
  // transaction; and the server never reads a file of this machine.
  opciones.logico(OpcionConexion::SinReconexion, MYSQL_OPT_RECONNECT, false);
  opciones.entero(OpcionConexion::SinFicherosLocales, MYSQL_OPT_LOCAL_INFILE, 0);
  opciones.texto(OpcionConexion::JuegoCaracteres, MYSQL_SET_CHARSET_NAME, "utf8mb4");
  const QByteArray socket = datos_.socket.toUtf8();
  const QByteArray servidor = datos_.servidor.toUtf8();
  // Over TCP even for "localhost", which the library would take for its
  // default socket.
  opciones.entero(OpcionConexion::Protocolo, MYSQL_OPT_PROTOCOL, local ? MYSQL_PROTOCOL_SOCKET : MYSQL_PROTOCOL_TCP);
  if (cifrada) {
    // TLS before anything of the account leaves, or nothing; the
    // certificate signed by the authority and made for the name typed.
    opciones.logico(OpcionConexion::CifradoObligatorio, MYSQL_OPT_SSL_ENFORCE, true);
    opciones.logico(OpcionConexion::CompruebaCertificado, MYSQL_OPT_SSL_VERIFY_SERVER_CERT, true);
    if (datos_.certificadoCA.isEmpty())
      opciones.texto(OpcionConexion::AutoridadesSistema, MYSQL_OPT_SSL_CAPATH, kCarpetaAutoridades.toLocal8Bit());
    else
      opciones.texto(OpcionConexion::Autoridad, MYSQL_OPT_SSL_CA, datos_.certificadoCA.toLocal8Bit());
  } else if (!local) {
    // In clear, only the logins that never send the password itself: a
    // server asking for it as text is refused. (The library does not read
    // this one back.)
    opciones.texto(OpcionConexion::SoloSinContrasenaEnClaro, MARIADB_OPT_RESTRICTED_AUTH,
                   "mysql_native_password,client_ed25519", false);
  }
  if (const auto o = opciones.fallida()) {
    mysql_close(m);
    return rechazar(QStringLiteral("La biblioteca cliente de MariaDB no ha aceptado la opción de la conexión \"%1\": "
                                   "no se ha conectado.")
                        .arg(nombreOpcion(*o)),
                    0);
  }
  const QByteArray usuario = datos_.usuario.toUtf8();
  const QByteArray clave = datos_.clave.toUtf8();
  const QByteArray base = datos_.base.toUtf8();
  if (!mysql_real_connect(m, local ? nullptr : servidor.constData(), usuario.constData(), clave.constData(),
                          base.isEmpty() ? nullptr : base.constData(), local ? 0 : static_cast<unsigned>(datos_.puerto),
                          local ? socket.constData() : nullptr, 0)) {
    const unsigned codigo = mysql_errno(m);
    const QString texto = QString::fromUtf8(mysql_error(m));
    mysql_close(m);
    // What happened in Spanish; the library's own words after it.
    return rechazar(explicacion(codigo, texto, datos_) + QStringLiteral(" (") + texto + QLatin1Char(')'), codigo);
  }
  mysql_ = m;
  setOpen(true);
  setOpenError(false);
  return true;
}

namespace {
constexpr std::size_t kPreparadasGuardadas = 16;
}

MYSQL_STMT* Controlador::tomarPreparada(const QByteArray& texto) const {
  for (auto i = preparadas_.rbegin(); i != preparadas_.rend(); ++i) {
    if (i->first != texto) continue;
    MYSQL_STMT* s = i->second;
    preparadas_.erase(std::next(i).base());
    return s;
  }
  return nullptr;
}

void Controlador::dejarPreparada(QByteArray texto, MYSQL_STMT* s) const {
  if (preparadas_.size() >= kPreparadasGuardadas) {
    mysql_stmt_close(preparadas_.front().second);
    preparadas_.erase(preparadas_.begin());
  }
  preparadas_.emplace_back(std::move(texto), s);
}

void Controlador::cerrarPreparadas() {
  for (auto& [texto, s] : preparadas_) mysql_stmt_close(s);
  preparadas_.clear();
}

void Controlador::close() {
  cerrarPreparadas();
  if (mysql_) mysql_close(mysql_);
  mysql_ = nullptr;
  if (isOpen()) setOpen(false);
  setOpenError(false);
}

QSqlResult* Controlador::createResult() const { return new Resultado(this); }

QVariant Controlador::handle() const { return QVariant::fromValue(static_cast<void*>(mysql_)); }

bool Controlador::orden(const char* sql, const QString& que) {
  if (!mysql_) return false;
  if (mysql_query(mysql_, sql) == 0) return true;
  const int sistema = errno;
  const unsigned codigo = mysql_errno(mysql_);
  if (const auto sinRespuesta =
          errorSinRespuesta(codigo, sistema, datos_, mysql_error(mysql_), QSqlError::TransactionError)) {
    setLastError(*sinRespuesta);
    return false;
  }
  setLastError(QSqlError(que, QString::fromUtf8(mysql_error(mysql_)), QSqlError::TransactionError,
                         QString::number(codigo)));
  return false;
}

bool Controlador::beginTransaction() {
  return orden("START TRANSACTION", QStringLiteral("No se ha podido iniciar la transacción"));
}
bool Controlador::commitTransaction() {
  return orden("COMMIT", QStringLiteral("No se ha podido confirmar la transacción"));
}
bool Controlador::rollbackTransaction() {
  return orden("ROLLBACK", QStringLiteral("No se ha podido deshacer la transacción"));
}

QString Controlador::escapeIdentifier(const QString& nombre, IdentifierType) const {
  if (nombre.size() > 2 && nombre.startsWith(u'`') && nombre.endsWith(u'`')) return nombre;
  QString n = nombre;
  n.replace(u'`', QStringLiteral("``"));
  return u'`' + n + u'`';
}

}  // namespace vindaro::mariadb
