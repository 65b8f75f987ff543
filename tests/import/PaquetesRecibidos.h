#pragma once
// Exchange packages for the import's tests, made by the export from its
// own test database, and the means to spoil them by hand.

#include "app/datos/Datos.h"
#include "export/BaseExportar.h"
#include "export/Exportar.h"
#include "export/GestorZip.h"
#include "fixtures/Fixtures.h"
#include "import/RegistroIncidencias.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <utility>
#include <vector>
#include <zip.h>

namespace vindaro::importacion {
// A count as a failed check shows it.
inline void PrintTo(const CuentaFilas& c, std::ostream* os) {
  *os << c.tabla.toStdString() << ": tomadas " << c.tomadas << ", ya estaban " << c.yaEstaban << ", fuera " << c.fuera
      << ", por regla " << c.porRegla << " (en parte " << c.enParte << ")";
}
}  // namespace vindaro::importacion

namespace vindaro::pruebas {

// The two packages the export makes: a club's (00101 to the federation,
// its race-day entries) and the federation's (to 00101, its races).
struct Paquetes {
  QTemporaryDir dir;
  QString delClub, deLaFederacion, paraOtroClub;

  Paquetes() {
    delClub = exportarDesde("00101", "00101", &exportacion::Casillas::palomasConcurso, "club");
    deLaFederacion = exportarDesde("38000", "00101", &exportacion::Casillas::concursosFederativos, "federacion");
    paraOtroClub = exportarDesde("38000", "00202", &exportacion::Casillas::concursosFederativos, "otro");
  }

  QString exportarDesde(const char* instalacion, const char* club, bool exportacion::Casillas::*casilla,
                        const char* nombre) {
    fixtures::BaseTemporal b;
    pruebas::cargarRegistros(b.db);
    pruebas::cargarDiaClub(b.db);
    pruebas::cargarFederacion(b.db);
    exportacion::Casillas c;
    c.*casilla = true;
    const auto r = exportacion::exportar(b.db, {b.dir.path(), instalacion, club, QDate(2026, 5, 1), QDate(2026, 6, 30), c});
    EXPECT_TRUE(r.hecho) << (r.mensaje ? r.mensaje->texto.toStdString() : std::string());
    const QString destino = dir.filePath(QString::fromUtf8(nombre) + ".ZIP");
    QFile::copy(r.rutaPaquete, destino);
    return destino;
  }
};

inline const Paquetes& paquetes() {
  static Paquetes p;
  return p;
}

inline QByteArray leer(const QString& ruta) {
  QFile f(ruta);
  f.open(QIODevice::ReadOnly);
  return f.readAll();
}
inline void escribirFichero(const QString& ruta, const QByteArray& datos) {
  QFile f(ruta);
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(datos);
}

// An archive of the given entries, written with libzip as any packer would.
inline void zipCon(const QString& ruta, const std::vector<std::pair<QByteArray, QByteArray>>& entradas) {
  int error = 0;
  zip_t* za = zip_open(QFile::encodeName(ruta).constData(), ZIP_CREATE | ZIP_TRUNCATE, &error);
  ASSERT_NE(za, nullptr);
  for (const auto& [nombre, datos] : entradas) {
    zip_source_t* s = zip_source_buffer(za, datos.constData(), zip_uint64_t(datos.size()), 0);
    ASSERT_GE(zip_file_add(za, nombre.constData(), s, ZIP_FL_ENC_RAW), 0);
  }
  ASSERT_EQ(zip_close(za), 0);
}

// A package (the federation's unless told) with its database changed by
// `cambio`, packed again as `archivo`.
inline void paqueteCambiado(const QString& archivo, const std::function<void(const QSqlDatabase&)>& cambio,
                            const QString& origen = {}) {
  QTemporaryDir trabajo;
  ASSERT_TRUE(exportacion::DescomprimirFichero(origen.isEmpty() ? paquetes().deLaFederacion : origen, trabajo.path()).hecho);
  const QString base = QDir(trabajo.path()).filePath("exportar.mdb");
  {
    Conexion db(abrirSqlite(base));
    cambio(db);
  }
  ASSERT_TRUE(exportacion::ComprimirFichero(base, archivo).hecho);
}

// The federation's package for club 00101 made by the export, over the
// period of May and June 2026, from a federation database that `cargar`
// fills, with the boxes `casillas`; copied to `destino`.
inline void exportarFederacion(const std::function<void(const QSqlDatabase&)>& cargar,
                               const exportacion::Casillas& casillas, const QString& destino) {
  fixtures::BaseTemporal federacion;
  cargar(federacion.db);
  const auto r = exportacion::exportar(
      federacion.db, {federacion.dir.path(), "38000", "00101", QDate(2026, 5, 1), QDate(2026, 6, 30), casillas});
  ASSERT_TRUE(r.hecho) << (r.mensaje ? r.mensaje->texto.toStdString() : std::string());
  QFile::remove(destino);
  ASSERT_TRUE(QFile::copy(r.rutaPaquete, destino));
}

// `origen` put in the working folder's temp as the run seeks it, named
// `nombre`, changed first by `cambio` when one is given.
inline void ponerPaquete(const QString& carpetaTrabajo, const QString& nombre, const QString& origen,
                         const std::function<void(const QSqlDatabase&)>& cambio = {}) {
  const QString temp = QDir(carpetaTrabajo).filePath("temp");
  QDir().mkpath(temp);
  const QString destino = QDir(temp).filePath(nombre);
  QFile::remove(destino);
  if (cambio) {
    paqueteCambiado(destino, cambio, origen);
  } else {
    ASSERT_TRUE(QFile::copy(origen, destino));
  }
}

// The incident rows of a run after its start row, in the order written,
// as "Fecha|Club|Socio|Paloma|Año|Descripcion".
inline QStringList incidenciasTraspaso(const QSqlDatabase& db) {
  QStringList r;
  for (const Fila& f : filas(db, "SELECT * FROM errortraspaso WHERE Descripcion NOT LIKE 'INICIO%' ORDER BY rowid"))
    r << QStringList{f.value("Fecha").toString(), f.value("Club").toString(), f.value("Socio").toString(),
                     f.value("Paloma").toString(), f.value("Año").toString(), f.value("Descripcion").toString()}
             .join('|');
  return r;
}

}  // namespace vindaro::pruebas
