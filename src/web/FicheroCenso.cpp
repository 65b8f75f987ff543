#include "web/FicheroCenso.h"

#include "app/comun/Formato.h"
#include "app/datos/Datos.h"
#include "app/datos/Ficheros.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <array>
#include <cerrno>
#include <cmath>

namespace vindaro::web {

QString FilaCensoSubida::numeroAnilla() const {
  return iniciales + QStringLiteral("%1").arg(anilla, 7, 10, QLatin1Char('0'));
}

namespace {

const QString kNoSePuedeLeer = QStringLiteral("El fichero de censo no se puede leer: ");

// The columns read, in the order their values are checked.
enum Col { cClub, cSocio, cIniciales, cAnilla, cAnio, cColor, cSexo, nCols };
const std::array<QString, nCols> kColumnas = {
    QStringLiteral("Club"), QStringLiteral("Codigosocio"), QStringLiteral("Iniciales"), QStringLiteral("Anilla"),
    QStringLiteral("Anio"), QStringLiteral("Color"),       QStringLiteral("Sexo")};

// A cell as a person reads it, whatever its stored kind.
QString legible(const SentenciaRepetida& q, int c) {
  switch (q.clase(c)) {
    case SentenciaRepetida::ClaseValor::Nulo:
      return {};
    case SentenciaRepetida::ClaseValor::Entero:
      return QString::number(q.entero(c));
    case SentenciaRepetida::ClaseValor::Real:
      return QString::number(q.real(c), 'g', 15);
    case SentenciaRepetida::ClaseValor::Bytes:
      return QStringLiteral("0x") + QString::fromLatin1(q.valor(c).toByteArray().toHex());
    case SentenciaRepetida::ClaseValor::Texto:
      break;
  }
  return q.texto(c);
}

bool digitos(const QString& t, int minimo, int maximo) {
  if (t.size() < minimo || t.size() > maximo) return false;
  for (QChar ch : t)
    if (ch < QLatin1Char('0') || ch > QLatin1Char('9')) return false;
  return true;
}

// The row's values checked in column order; the first that fails is the
// row's line.
std::optional<QString> validar(const std::array<QString, nCols>& v, int anioCenso, FilaCensoSubida& f) {
  auto malo = [&](Col c) {
    return QStringLiteral("Fila %1: valor no válido en %2: %3").arg(f.fila).arg(kColumnas[c], v[c].left(40));
  };
  const QString club = v[cClub].trimmed();
  if (!digitos(club, 1, 5)) return malo(cClub);
  f.club = club.rightJustified(5, QLatin1Char('0'));
  const QString socio = v[cSocio].trimmed();
  if (!digitos(socio, 1, 4)) return malo(cSocio);
  f.codigoSocio = socio;
  f.socio = socio.rightJustified(4, QLatin1Char('0'));
  const QString iniciales = v[cIniciales].trimmed().toUpper();
  if (iniciales != QLatin1String("ESP") && iniciales != QLatin1String("CAN")) return malo(cIniciales);
  f.iniciales = iniciales;
  QString anilla = v[cAnilla].trimmed();
  while (anilla.size() > 1 && anilla.startsWith(QLatin1Char('0'))) anilla.remove(0, 1);
  if (!digitos(anilla, 1, 7) || anilla == QLatin1String("0")) return malo(cAnilla);
  f.anilla = anilla.toInt();
  const QString anio = v[cAnio].trimmed();
  if (!digitos(anio, 4, 4) || anio.startsWith(QLatin1Char('0')) || anio.toInt() > anioCenso) return malo(cAnio);
  f.anio = anio.toInt();
  if (v[cColor].size() > kLargoColorWeb) return malo(cColor);
  f.color = v[cColor];
  f.sexo = v[cSexo].trimmed().compare(QLatin1String("M"), Qt::CaseInsensitive) == 0 ? 0 : 1;
  return std::nullopt;
}

// A refusal whose text is the whole cause.
struct Rechazo {
  QString causa;
};

// Throws Rechazo with the cause when the file cannot be read whole.
void leer(const QSqlDatabase& db, const QString& nombre, int anioCenso, FicheroCensoSubida& r) {
  const QString danado = QStringLiteral("%1 está dañado.").arg(nombre);
  QString tabla;
  try {
    // A table, never a view: a view could run without end.
    tabla = valor(db, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'Censo' COLLATE NOCASE"))
                .toString();
  } catch (const ErrorBD&) {
    throw Rechazo{danado};
  }
  if (tabla.isEmpty()) throw Rechazo{QStringLiteral("%1 no tiene la tabla Censo.").arg(nombre)};
  // Nor a column worked out as it is read: from the row's number alone a
  // small file would give as many rows, and each value as large, as the
  // engine allows. Every column is read (SELECT *), so none may be one.
  try {
    const QVariant calculada = valor(
        db, QStringLiteral("SELECT name FROM pragma_table_xinfo(?) WHERE hidden <> 0 ORDER BY cid LIMIT 1"), {tabla});
    if (calculada.isValid())
      throw Rechazo{QStringLiteral("la tabla Censo de %1 tiene la columna calculada %2, que un fichero de censo no puede tener.")
                        .arg(nombre, calculada.toString())};
  } catch (const ErrorBD&) {
    throw Rechazo{danado};
  }
  std::array<int, nCols> pos;
  pos.fill(-1);
  try {
    SentenciaRepetida q(db, QStringLiteral("SELECT * FROM Censo"));
    for (int c = 0; c < q.columnas(); ++c)
      for (int k = 0; k < nCols; ++k)
        if (pos[k] < 0 && q.nombreColumna(c).compare(kColumnas[k], Qt::CaseInsensitive) == 0) pos[k] = c;
    for (int k = 0; k < nCols; ++k)
      if (pos[k] < 0)
        throw Rechazo{QStringLiteral("a la tabla Censo de %1 le falta la columna %2.").arg(nombre, kColumnas[k])};
    int n = 0;
    while (q.siguiente()) {
      if (n == kFilasMaximasFicheroCenso)
        throw Rechazo{QStringLiteral("la tabla Censo de %1 tiene más de %2 filas, las que puede tener como mucho un "
                                     "fichero de censo.")
                          .arg(nombre, formatear(double(kFilasMaximasFicheroCenso), QStringLiteral("#,0")))};
      std::array<QString, nCols> v;
      for (int k = 0; k < nCols; ++k) v[k] = legible(q, pos[k]);
      FilaCensoSubida f;
      f.fila = ++n;
      if (auto linea = validar(v, anioCenso, f))
        r.noValidas.push_back(*linea);
      else
        r.filas.push_back(std::move(f));
    }
  } catch (const ErrorBD&) {
    throw Rechazo{QStringLiteral("%1 está dañado.").arg(nombre)};
  }
}

}  // namespace

FicheroCensoSubida leerFicheroCensoSubida(const QString& ruta, int anioCenso) {
  FicheroCensoSubida r;
  const QString nombre = QDir::toNativeSeparators(ruta);
  // One behind a folder this account may not enter may well be there.
  if (const int alcance = llegarA(ruta); alcance != 0) {
    r.error = kNoSePuedeLeer + (alcance == ENOENT ? QStringLiteral("%1 no existe.").arg(nombre)
                                                  : QStringLiteral("%1: %2.").arg(nombre, causaInalcanzable(alcance)));
    return r;
  }
  const QFileInfo info(ruta);
  if (info.size() > kTamanoMaximoFicheroCenso) {
    r.error = kNoSePuedeLeer + QStringLiteral("%1 ocupa %2 MB, más de los %3 MB que puede ocupar un fichero de censo.")
                                   .arg(nombre, formatear(double(info.size()) / (1024 * 1024), QStringLiteral("#,0.0")),
                                        formatear(double(kTamanoMaximoFicheroCenso) / (1024 * 1024),
                                                  QStringLiteral("#,0")));
    return r;
  }
  // A file that cannot be read, or is not SQLite, told as such before the
  // engine opens it.
  int causa = 0;
  const std::optional<QByteArray> cabecera = leerFichero(ruta, causa, 16);
  if (!cabecera) {
    r.error = kNoSePuedeLeer + QStringLiteral("%1: %2.").arg(nombre, causaIlegible(causa));
    return r;
  }
  if (!esCabeceraSqlite(*cabecera)) {
    r.error = kNoSePuedeLeer + QStringLiteral("%1 no es una base de datos SQLite.").arg(nombre);
    return r;
  }
  try {
    Conexion db(abrirSqlite(ruta, true));
    leer(db.db(), nombre, anioCenso, r);
  } catch (const Rechazo& e) {
    r = {};
    r.error = kNoSePuedeLeer + e.causa;
  } catch (const ErrorBD&) {
    // A SQLite file that does not open.
    r = {};
    r.error = kNoSePuedeLeer + QStringLiteral("%1 está dañado.").arg(nombre);
  }
  return r;
}

}  // namespace vindaro::web
