// The received exchange package, on any archive bytes: written as club
// 00101's package into a fresh working folder's temp folder, prepared
// (archive checks, extraction) and opened (database checks) as the
// federation receiving it, then, when accepted, every table of the package
// read whole as the readers read it, the race-number entries also under
// each zone's condition. No main database.
//
// Whatever the bytes, a refusal has a message and leaves temp with the
// archive alone; an accepted package is only read: its file is the same
// afterwards and nothing else appears beside it.

#include "app/datos/Datos.h"
#include "import/CopiaRegistros.h"
#include "import/Importar.h"
#include "import/PaqueteRecibido.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

namespace {

using namespace vindaro;
using namespace vindaro::importacion;

// A run stays in memory: a package database over this is refused.
constexpr qint64 kLimitePrueba = qint64(4) << 20;

void exigir(bool condicion) {
  if (!condicion) std::abort();
}

QByteArray huella(const QString& ruta) {
  QFile f(ruta);
  exigir(f.open(QIODevice::ReadOnly));
  return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

QStringList ficheros(const QString& carpeta) {
  return QDir(carpeta).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Every row and column of the reading, each column by the kind it holds.
long long leerTodo(SentenciaRepetida& lectura) {
  long long celdas = 0;
  const int n = lectura.columnas();
  for (int c = 0; c < n; ++c) {
    lectura.nombreColumna(c);
    lectura.tipoDeclarado(c);
  }
  while (lectura.siguiente()) {
    for (int c = 0; c < n; ++c, ++celdas) {
      switch (lectura.clase(c)) {
        case SentenciaRepetida::ClaseValor::Nulo: exigir(lectura.nulo(c)); break;
        case SentenciaRepetida::ClaseValor::Entero: lectura.entero(c); break;
        case SentenciaRepetida::ClaseValor::Real: lectura.real(c); break;
        case SentenciaRepetida::ClaseValor::Texto:
          lectura.utf8(c);
          lectura.texto(c);
          break;
        case SentenciaRepetida::ClaseValor::Bytes: lectura.valor(c); break;
      }
    }
  }
  return celdas;
}

void leerPaquete(const QSqlDatabase& db) {
  for (const TablaPaquete& t : kTablasPaquete) {
    const QString nombre = QString::fromUtf8(t.nombre);
    SentenciaRepetida lectura(db, QStringLiteral("SELECT * FROM \"%1\"").arg(nombre));
    // The key columns the checks required are found as the readers find them.
    for (const char* k : t.clave)
      if (k) exigir(columnaDe(lectura, QString::fromUtf8(k)) >= 0);
    leerTodo(lectura);
  }
  for (const char* zona : {"NORTE", "Sur", " centro "}) {
    const QString condicion = condicionZona(QString::fromUtf8(zona));
    exigir(!condicion.isEmpty());
    SentenciaRepetida lectura(db, QStringLiteral("SELECT * FROM PaloSeri WHERE ") + condicion +
                                      QStringLiteral(" ORDER BY Fecha, NConcurso, Paloma, \"Año\""));
    leerTodo(lectura);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tamano) {
  QTemporaryDir trabajo;
  exigir(trabajo.isValid());
  const QString temporal = QDir(trabajo.path()).filePath(QStringLiteral("temp"));
  exigir(QDir().mkpath(temporal));
  {
    QFile f(QDir(temporal).filePath(QStringLiteral("00101.ZIP")));
    exigir(f.open(QIODevice::WriteOnly));
    exigir(f.write(reinterpret_cast<const char*>(datos), qint64(tamano)) == qint64(tamano));
  }
  const Receptor receptor{QStringLiteral("38000"), QStringLiteral("101")};

  const Preparacion prep = prepararFicheroTraspaso(trabajo.path(), receptor, kLimitePrueba);
  exigir(prep.mensaje.has_value() != !prep.rutaBase.isEmpty());
  exigir(ficheros(trabajo.path()) == QStringList{QStringLiteral("temp")});
  if (prep.mensaje) {
    // Refused whole: nothing extracted, no half-written file left.
    exigir(!prep.mensaje->texto.isEmpty());
    exigir(ficheros(temporal) == QStringList{QStringLiteral("00101.ZIP")});
    return 0;
  }
  exigir(ficheros(temporal) == (QStringList{QStringLiteral("00101.ZIP"), QStringLiteral("exportar.mdb")}));
  exigir(QFile(prep.rutaBase).size() <= kLimitePrueba);
  const QByteArray antes = huella(prep.rutaBase);
  {
    PaqueteAbierto abierto = abrirPaquete(prep.rutaBase, receptor);
    if (abierto.mensaje) {
      exigir(!abierto.mensaje->texto.isEmpty());
      exigir(!abierto.db.db().isOpen());
    } else {
      exigir(abierto.db.db().isOpen());
      try {
        leerPaquete(abierto.db);
      } catch (const ErrorBD&) {
        // A table that cannot be read ends a run with its message, as a
        // driver failure does.
      }
    }
  }
  // Only read: the same file, and nothing beside it (no journal left).
  exigir(huella(prep.rutaBase) == antes);
  exigir(ficheros(temporal) == (QStringList{QStringLiteral("00101.ZIP"), QStringLiteral("exportar.mdb")}));
  return 0;
}
