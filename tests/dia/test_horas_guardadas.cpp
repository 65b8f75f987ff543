// A stored check time is read one way by every reader: the entries form,
// the basketing sheet, the entry record, the results listing, the import's
// field check, and the import's stored rows and per-day counts. One table
// of stored texts: what each holds as a time of day, or that it holds none.

#include "app/datos/Datos.h"
#include "app/registros/Inscripciones.h"
#include "basketing/HojaEnceste.h"
#include "entries/Entradas.h"
#include "fixtures/Fixtures.h"
#include "import/CopiaRegistros.h"
#include "import/Importar.h"
#include "import/PaquetesRecibidos.h"
#include "import/Pasos.h"
#include "results/Almacen.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace vindaro;

namespace horas_guardadas {

struct CasoHora {
  const char* guardada;
  const char* leida;  // "hh:mm:ss"; nullptr: no time of day
};

const CasoHora kCasos[] = {
    {"21:00:00", "21:00:00"},
    {"23:59:59", "23:59:59"},  // the day's last second
    {"00:00:00", "00:00:00"},  // a time, though no check
    {"9:05", "09:05:00"},      // one digit of hour, no seconds
    {"09:05", "09:05:00"},
    {"9:05:07", "09:05:07"},
    {" 21:00:00 ", "21:00:00"},
    {"21:00:00.500", "21:00:00"},  // a fraction of a second left out
    {"1899-12-30 21:00:00", "21:00:00"},
    {"2026-05-16T07:30:15.25", "07:30:15"},
    {"30/12/1899 9:05", "09:05:00"},
    {"24:00:00", nullptr},  // past the day
    {"21:60:00", nullptr},
    {"10.05.00", nullptr},
    {"21:00.5", nullptr},  // a fraction only after the seconds
    {"21:00:00.", nullptr},
    {"pronto", nullptr},
};

QString anillaDe(size_t i) { return QStringLiteral("ESP%1").arg(1000001 + qsizetype(i)); }
QString leida(const CasoHora& k) { return k.leida ? QString::fromUtf8(k.leida) : QString(); }
// A reader that keeps what it cannot read (so that a record saved again
// loses nothing) holds it as it is stored.
QString leidaOGuardada(const CasoHora& k) { return k.leida ? QString::fromUtf8(k.leida) : QString::fromUtf8(k.guardada); }
// The checks of the table: a time of day other than 00:00:00.
long long comprobadas() {
  long long n = 0;
  for (const CasoHora& k : kCasos) n += k.leida && QLatin1String(k.leida) != QLatin1String("00:00:00");
  return n;
}

// Each case an entry of member 0001 of club 00101 on `fecha`, with its
// race row in race 51 (classified, for the results listing).
void entradas(const QSqlDatabase& db, const QString& fecha) {
  for (size_t i = 0; i < std::size(kCasos); ++i) {
    pruebas::sql(db,
                 "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, HComprobacion, Dia, HCierre, "
                 "NumeroCesta) VALUES (?, ?, 2025, '00101', '0001', 0, ?, 1, '21:00:00', 1)",
                 {fecha, anillaDe(i), QString::fromUtf8(kCasos[i].guardada)});
    pruebas::sql(db,
                 "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad, Clas) "
                 "VALUES (?, '51', ?, 2025, 'CO', ?)",
                 {fecha, anillaDe(i), qlonglong(i + 1)});
  }
}

TEST(HoraGuardada, CadaLectorLaLeeIgual) {
  fixtures::BaseTemporal base;
  entradas(base.db, "2026-05-16");
  const QDate dia(2026, 5, 16);

  std::map<QString, QString> formulario;
  for (const entradas::FilaEntrada& f : entradas::cargarEntradas(base.db, {dia, QString()}))
    formulario[f.anilla.trimmed()] = f.hComprobacion;
  std::map<QString, QString> hoja;
  for (const PalomaHoja& p : PalomasHojaSocio(base.db, "2026-05-16", {"00101", "0001"}, {{"51", "50"}}))
    hoja[p.anilla.trimmed()] = p.hComprobacion;
  std::map<QString, QString> listado;
  for (const resultados::FilaResultado& f : resultados::ListarResultados(base.db, ClaveConcurso::deIso("2026-05-16", "51")))
    listado[f.anilla.trimmed()] = f.hComprobacion;
  const importacion::ComprobacionCampo campo = importacion::comprobacionDe("PaloConc", "HComprobacion", "TIME");

  for (size_t i = 0; i < std::size(kCasos); ++i) {
    const CasoHora& k = kCasos[i];
    SCOPED_TRACE(k.guardada);
    const QString anilla = anillaDe(i);
    EXPECT_EQ(formulario.at(anilla), leida(k)) << "formulario de entradas";
    EXPECT_EQ(hoja.at(anilla), leida(k)) << "hoja de enceste";
    EXPECT_EQ(listado.at(anilla), leidaOGuardada(k)) << "listado de resultados";
    const auto entrada = tablaInscripcionesFecha().leer(base.db, InscripcionFecha::clave(dia, {anilla, 2025}));
    ASSERT_TRUE(entrada.has_value());
    EXPECT_EQ(entrada->HComprobacion, leidaOGuardada(k)) << "registro de la entrada";
    // The import's check of the field: refused, kept as it is (invalid),
    // or stored in the form given.
    const std::optional<QVariant> admitida = importacion::valorAdmitido(campo, QString::fromUtf8(k.guardada));
    EXPECT_EQ(admitida.has_value(), k.leida != nullptr) << "campo de la importación";
    if (admitida && k.leida) {
      EXPECT_EQ(admitida->isValid() ? admitida->toString() : QString::fromUtf8(k.guardada), leida(k))
          << "campo de la importación";
    }
  }
}

// The federation imports club 00101's package: the entries it already held
// on 16/05/2026 and those the package brings for 17/05/2026, the same texts,
// are counted alike, and those taken are stored as they are read.
TEST(HoraGuardada, LaImportacionLaGuardaYLaCuentaIgual) {
  fixtures::BaseTemporal base;
  pruebas::sql(base.db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00101', 'C.C. ALTAMAR', 'NORTE')");
  pruebas::sql(base.db, "INSERT INTO Socio (Club, Codigo, Baja) VALUES ('00101', '0001', 0)");
  for (size_t i = 0; i < std::size(kCasos); ++i)
    pruebas::sql(base.db,
                 "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Baja, AVuelo) VALUES (?, 2025, '00101', '0001', "
                 "0, 1)",
                 {anillaDe(i)});
  entradas(base.db, "2026-05-16");

  QTemporaryDir paquetes;
  const QString zip = QDir(paquetes.path()).filePath("p.ZIP");
  pruebas::paqueteCambiado(
      zip,
      [](const QSqlDatabase& p) {
        pruebas::sql(p, "DELETE FROM PaloConc");
        pruebas::sql(p, "DELETE FROM PaloSeri");
        for (size_t i = 0; i < std::size(kCasos); ++i)
          pruebas::sql(p,
                       "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, HComprobacion, Dia, "
                       "HCierre, NumeroCesta) VALUES ('2026-05-17', ?, 2025, '00101', '0001', 0, ?, 1, '21:00:00', 1)",
                       {anillaDe(i), QString::fromUtf8(kCasos[i].guardada)});
      },
      pruebas::paquetes().delClub);
  const QString temp = QDir(base.dir.path()).filePath("temp");
  ASSERT_TRUE(QDir().mkpath(temp));
  ASSERT_TRUE(QFile::copy(zip, QDir(temp).filePath("00101.ZIP")));
  importacion::SolicitudImportacion s{base.dir.path(), "38000", "00101", {}, importacion::EdadesElegidas::Todas,
                                      QDate(2026, 5, 16), QDate(2026, 5, 17), {}, QDate(2026, 6, 1)};
  s.casillas.palomasConcurso = true;
  const importacion::ResultadoImportacion r = importacion::importar(base.db, s, importacion::pasosImportacion());
  ASSERT_TRUE(r.hecho) << (r.mensaje ? r.mensaje->texto.toStdString() : std::string());

  const long long si = comprobadas(), no = qsizetype(std::size(kCasos)) - si;
  QStringList cuentas;
  for (const Fila& f : filas(base.db, "SELECT Descripcion FROM errortraspaso WHERE Descripcion LIKE "
                                      "'  PALOMAS CONCURSO DEL DÍA%' ORDER BY rowid"))
    cuentas << f.value("Descripcion").toString();
  const QString cuenta = QStringLiteral(" Comprobadas : %1 No Comprobadas : %2").arg(si).arg(no);
  EXPECT_EQ(cuentas, QStringList({"  PALOMAS CONCURSO DEL DÍA: 16/05/2026" + cuenta,
                                  "  PALOMAS CONCURSO DEL DÍA: 17/05/2026" + cuenta}));

  for (size_t i = 0; i < std::size(kCasos); ++i) {
    const CasoHora& k = kCasos[i];
    SCOPED_TRACE(k.guardada);
    const QVariant guardada = valor(base.db, "SELECT HComprobacion FROM PaloConc WHERE Fecha = '2026-05-17' AND "
                                             "Paloma = ? AND \"Año\" = 2025",
                                    {anillaDe(i)});
    // A time the import cannot read is left out: the entry holds no check.
    EXPECT_EQ(guardada.toString(), k.leida ? leida(k) : QStringLiteral("00:00:00"));
  }
}

}  // namespace horas_guardadas
