// A stored time of day is read one way by every reader. The check time: the
// entries form, the basketing sheet, the entry record, the results listing,
// the import's field check, the import's stored rows and per-day counts,
// and the initial transfer from an old installation. A race's times: the clocks' check reader (its closing time), the
// results listing's header (release and opening), the calculation's sun
// table, the closing-time bounds, the clock parameters, the race card's
// boxes and days grid, and the basketing sheet's header (the race's
// opening and closing, else the member's entries' closing). One table of
// stored texts: what each holds as a time of day, or that it holds none.

#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "app/registros/Inscripciones.h"
#include "app/reglas/Parametros.h"
#include "app/reglas/ParametrosSistema.h"
#include "basketing/HojaEnceste.h"
#include "clocks/LectorComprobaciones.h"
#include "entries/Entradas.h"
#include "export/TraspasoInicial.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"
#include "import/CopiaRegistros.h"
#include "import/Importar.h"
#include "import/PaquetesRecibidos.h"
#include "import/Pasos.h"
#include "registers/Concursos.h"
#include "registers/MantenimientoConcursos.h"
#include "results/Almacen.h"
#include "results/Calculo.h"
#include "results/ListadoResultados.h"
#include "results/ReglasVuelo.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTime>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <tuple>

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
    {"0:00:00", "00:00:00"},   // the same midnight, one digit of hour
    {"9:05", "09:05:00"},      // one digit of hour, no seconds
    {"09:05", "09:05:00"},
    {"9:05:07", "09:05:07"},
    {" 21:00:00 ", "21:00:00"},
    {"21:00:00.500", "21:00:00"},  // a fraction of a second left out
    {"1899-12-30 21:00:00", "21:00:00"},
    {"2026-05-16T07:30:15.25", "07:30:15"},
    {"30/12/1899 9:05", "09:05:00"},
    // 65 bytes: blanks after the time, however many.
    {"21:00:00                                                         ", "21:00:00"},
    {"24:00:00", nullptr},  // past the day
    {"25:00:00", nullptr},
    {"mañana 21:00:00", nullptr},  // a time after what is no date
    {"21:60:00", nullptr},
    {"10.05.00", nullptr},
    {"21:00.5", nullptr},  // a fraction only after the seconds
    {"21:00:00.", nullptr},
    {"pronto", nullptr},
};

static_assert(sizeof("21:00:00                                                         ") == 66);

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
    // The initial transfer's reading of an old installation's times.
    const std::optional<QString> antigua = exportacion::horaAntigua(QString::fromUtf8(k.guardada));
    EXPECT_EQ(antigua.value_or(QString()), leida(k)) << "traspaso inicial";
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

// The federation imports club 00101's package, changed by `cambio`, over
// the race days `desde` to `hasta`, its entries only: the per-day counts
// of checks the import writes, a line a day.
QStringList cuentasDeLaImportacion(const fixtures::BaseTemporal& base, const QDate& desde, const QDate& hasta,
                                   const std::function<void(const QSqlDatabase&)>& cambio) {
  pruebas::ponerPaquete(base.dir.path(), "00101.ZIP", pruebas::paquetes().delClub, cambio);
  importacion::SolicitudImportacion s{base.dir.path(), "38000", "00101", {}, importacion::EdadesElegidas::Todas,
                                      desde, hasta, {}, QDate(2026, 6, 1)};
  s.casillas.palomasConcurso = true;
  const importacion::ResultadoImportacion r = importacion::importar(base.db, s, importacion::pasosImportacion());
  EXPECT_TRUE(r.hecho) << (r.mensaje ? r.mensaje->texto.toStdString() : std::string());
  QStringList cuentas;
  for (const Fila& f : filas(base.db, "SELECT Descripcion FROM errortraspaso WHERE Descripcion LIKE "
                                      "'  PALOMAS CONCURSO DEL DÍA%' ORDER BY rowid"))
    cuentas << f.value("Descripcion").toString();
  return cuentas;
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

  const QStringList cuentas =
      cuentasDeLaImportacion(base, QDate(2026, 5, 16), QDate(2026, 5, 17), [](const QSqlDatabase& p) {
        pruebas::sql(p, "DELETE FROM PaloConc");
        pruebas::sql(p, "DELETE FROM PaloSeri");
        for (size_t i = 0; i < std::size(kCasos); ++i)
          pruebas::sql(p,
                       "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, HComprobacion, Dia, "
                       "HCierre, NumeroCesta) VALUES ('2026-05-17', ?, 2025, '00101', '0001', 0, ?, 1, '21:00:00', 1)",
                       {anillaDe(i), QString::fromUtf8(kCasos[i].guardada)});
      });
  const long long si = comprobadas(), no = qsizetype(std::size(kCasos)) - si;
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

// The seconds of a time read "hh:mm:ss".
std::int64_t segundosDe(const char* leida) {
  return QTime::fromString(QString::fromUtf8(leida), QStringLiteral("hh:mm:ss")).msecsSinceStartOfDay() / 1000;
}

// Each case a race 51 of two days on a day of its own (01/06/2026 on), its
// release, opening, closing and day 2's sun times all the stored text, with
// an entry of member 0001 whose clock closed at 00:10:00.
QDate diaDe(size_t i) { return QDate(2026, 6, 1).addDays(qint64(i)); }

TEST(HoraGuardada, CadaHoraDelConcursoSeLeeIgual) {
  fixtures::BaseTemporal base;
  for (size_t i = 0; i < std::size(kCasos); ++i) {
    const QString texto = QString::fromUtf8(kCasos[i].guardada);
    pruebas::sql(base.db,
                 "INSERT INTO Concurso (Fecha, Numero, Nombre, Duracion, HSuelta, HApertura, HCierre, HPuestaSol2, "
                 "HSalidaSol2) VALUES (?, '51', 'PRUEBA', 2, ?, ?, ?, ?, ?)",
                 {diaDe(i).toString(Qt::ISODate), texto, texto, texto, texto, texto});
    pruebas::sql(base.db,
                 "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, HComprobacion, Dia, HCierre, "
                 "NumeroCesta) VALUES (?, 'ESP1000001', 2025, '00101', '0001', 0, '00:00:00', 1, '00:10:00', 1)",
                 {diaDe(i).toString(Qt::ISODate)});
  }
  const auto cierreEntrada = [&](size_t i) {
    return valor(base.db, "SELECT HCierre FROM PaloConc WHERE Fecha = ?", {diaDe(i).toString(Qt::ISODate)}).toString();
  };

  // The closing-time bounds: a race that closes from 00:30 to before 23:30
  // puts an hour on the entries that closed over half an hour before it
  // (00:10:00 becomes 01:10:00); any other is listed as left alone.
  const std::optional<Mensaje> limites = actualizarHorasCierreTipos(base.db, true, false);
  ASSERT_TRUE(limites);
  for (size_t i = 0; i < std::size(kCasos); ++i) {
    const CasoHora& k = kCasos[i];
    SCOPED_TRACE(k.guardada);
    const bool dentro = k.leida && QLatin1String(k.leida) >= QLatin1String("00:30:00") &&
                        QLatin1String(k.leida) < QLatin1String("23:30:00");
    EXPECT_EQ(cierreEntrada(i), dentro ? "01:10:00" : "00:10:00") << "límites de la hora de cierre";
    const QString saltado = QStringLiteral("    %1  nº 51  (%2)").arg(fechaATexto(diaDe(i)), leidaOGuardada(k).trimmed());
    EXPECT_EQ(limites->texto.contains(saltado + u'\n') || limites->texto.endsWith(saltado), !dentro)
        << "límites de la hora de cierre";
  }

  // The check reader stores the race's closing time in the entry, or
  // stores nothing and says the race has none.
  for (size_t i = 0; i < std::size(kCasos); ++i) {
    const CasoHora& k = kCasos[i];
    SCOPED_TRACE(k.guardada);
    LecturaComprobaciones lectura;
    lectura.lineas.push_back({1, QStringLiteral("ESP1000001"), 2025, 1, QStringLiteral("10:00:00"), {}});
    QStringList avisos;
    const bool guardada = aplicarComprobaciones(base.db, lectura, diaDe(i), QStringLiteral("51"),
                                                [&](const Mensaje& m) { avisos << m.texto; });
    EXPECT_EQ(guardada, k.leida != nullptr) << "lector de comprobaciones";
    if (k.leida) {
      EXPECT_EQ(cierreEntrada(i), leida(k)) << "lector de comprobaciones";
      EXPECT_EQ(avisos, QStringList()) << "lector de comprobaciones";
    } else {
      EXPECT_EQ(avisos, QStringList(QStringLiteral("No se han guardado las comprobaciones: el concurso 51 del %1 no "
                                                   "tiene hora de cierre.")
                                        .arg(fechaATexto(diaDe(i)))))
          << "lector de comprobaciones";
    }
  }

  // The calculation's sun table: day 2's sunset and sunrise read, or told.
  for (size_t i = 0; i < std::size(kCasos); ++i) {
    const CasoHora& k = kCasos[i];
    SCOPED_TRACE(k.guardada);
    const auto c = resultados::cargarDatosConcurso(base.db, {diaDe(i), QStringLiteral("51")});
    ASSERT_TRUE(c.has_value());
    if (k.leida) {
      EXPECT_EQ(c->sol.puesta[2], segundosDe(k.leida)) << "tabla del sol";
      EXPECT_EQ(c->sol.salida[2], segundosDe(k.leida)) << "tabla del sol";
      EXPECT_EQ(c->horasNoValidas, QStringList()) << "tabla del sol";
    } else {
      for (const char* sol : {"puesta del sol", "salida del sol"})
        EXPECT_TRUE(c->horasNoValidas.contains(
            QStringLiteral("No se pueden calcular los resultados del concurso 51 del día %1: su hora de %2 del día 2 "
                           "('%3') no es una hora válida.")
                .arg(fechaATexto(diaDe(i)), QLatin1String(sol), QString::fromUtf8(k.guardada).trimmed())))
            << sol << "\n" << c->horasNoValidas.join('\n').toStdString();
    }
  }

  // The results listing's header: release and opening as "hh:mm:ss", a
  // text that is no time printed as it is. A page per race.
  {
    Impresora imp(base.dir.path());
    imp.fijarSalidaPdf(QStringLiteral("cabeceras"));
    for (size_t i = 0; i < std::size(kCasos); ++i) {
      if (i > 0) imp.nuevaPagina();
      resultados::DatosListado d;
      d.titulo = QStringLiteral("C.C. ALTAMAR");
      d.fecha = diaDe(i).toString(Qt::ISODate);
      d.numero = QStringLiteral("51");
      d.modo = resultados::ModoResultado::General;
      resultados::ImprimirResultados(imp, base.db, d);
    }
    QString error;
    ASSERT_TRUE(imp.finalizarDocumento(&error)) << error.toStdString();
    const QStringList paginas = fixtures::paginasPdf(imp.rutaPdf());
    ASSERT_EQ(paginas.size(), qsizetype(std::size(kCasos)));
    for (size_t i = 0; i < std::size(kCasos); ++i) {
      const CasoHora& k = kCasos[i];
      SCOPED_TRACE(k.guardada);
      const QString pagina = paginas[qsizetype(i)].simplified();
      const QString impresa = leidaOGuardada(k).simplified();
      EXPECT_TRUE(pagina.contains("HORA SUELTA : " + impresa + " ")) << pagina.toStdString();
      EXPECT_TRUE(pagina.contains("HORA APERTURA : " + impresa + " ")) << pagina.toStdString();
    }
  }

  // The race card: the release, opening and closing boxes show the time
  // read, or nothing (the card then asks for one before it stores the
  // race); a sun time shows in its box read, midnight or none empty, and in
  // the days grid read, or as it is stored when it holds none.
  for (const CasoHora& k : kCasos) {
    SCOPED_TRACE(k.guardada);
    const QString texto = QString::fromUtf8(k.guardada);
    const bool medianoche = k.leida && QLatin1String(k.leida) == QLatin1String("00:00:00");
    EXPECT_EQ(registros::horaConcursoEnCaja(texto), leida(k)) << "ficha del concurso";
    EXPECT_EQ(registros::horaSolEnCaja(texto), medianoche ? QString() : leida(k)) << "ficha del concurso";
    EXPECT_EQ(registros::horaSolEnRejilla(texto), medianoche ? QString() : leidaOGuardada(k).trimmed())
        << "ficha del concurso";
  }

  // The basketing sheet's header, point 101 (a race of two days prints its
  // closing under day 2): the opening in its hour, minute and second
  // cells, or none; the closing read, or as it is stored. Then without the
  // race's closing, the member's first entry's closing, unless it is
  // midnight, which is none: the next entry's 18:30:00.
  pruebas::sql(base.db, "UPDATE Concurso SET PuntoSuelta = '101'");
  const auto hojas = [&] {
    Impresora imp(base.dir.path());
    imp.fijarSalidaPdf(QStringLiteral("hojas"));
    std::vector<HojaEnceste> hs;
    for (size_t i = 0; i < std::size(kCasos); ++i) {
      HojaEnceste h;
      h.cabecera = CabeceraHojaSocio(base.db, diaDe(i).toString(Qt::ISODate), "101", {"00101", "0001"}, "X", false);
      h.concursos = {{"51", "50"}};
      h.copias[0] = true;
      hs.push_back(std::move(h));
    }
    const std::optional<Mensaje> error = ImprimirHojasEnceste(imp, hs, {});
    EXPECT_FALSE(error) << (error ? error->texto.toStdString() : std::string());
    const auto paginas = fixtures::palabrasPdf(imp.rutaPdf());
    EXPECT_EQ(paginas.size(), qsizetype(std::size(kCasos)));
    return paginas;
  };
  const auto conCarrera = hojas();
  for (size_t i = 0; i < std::size(kCasos) && i < size_t(conCarrera.size()); ++i) {
    const CasoHora& k = kCasos[i];
    SCOPED_TRACE(k.guardada);
    const auto& pagina = conCarrera[qsizetype(i)];
    const QString apertura = k.leida ? leida(k) : QStringLiteral("::");
    EXPECT_EQ(fixtures::palabraEn(pagina, 83, 27) + u':' + fixtures::palabraEn(pagina, 96, 27) + u':' +
                  fixtures::palabraEn(pagina, 109, 27),
              apertura)
        << "hoja de enceste";
    EXPECT_EQ(fixtures::lineaDesde(pagina, 134, 32), leidaOGuardada(k).simplified()) << "hoja de enceste";
  }
  pruebas::sql(base.db, "UPDATE Concurso SET HCierre = NULL");
  for (size_t i = 0; i < std::size(kCasos); ++i) {
    const QString fecha = diaDe(i).toString(Qt::ISODate);
    pruebas::sql(base.db, "UPDATE PaloConc SET HCierre = ? WHERE Fecha = ?", {QString::fromUtf8(kCasos[i].guardada), fecha});
    pruebas::sql(base.db,
                 "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, HComprobacion, Dia, HCierre, "
                 "NumeroCesta) VALUES (?, 'ESP1000002', 2025, '00101', '0001', 0, '00:00:00', 1, '18:30:00', 1)",
                 {fecha});
  }
  const auto delSocio = hojas();
  for (size_t i = 0; i < std::size(kCasos) && i < size_t(delSocio.size()); ++i) {
    const CasoHora& k = kCasos[i];
    SCOPED_TRACE(k.guardada);
    const bool medianoche = k.leida && QLatin1String(k.leida) == QLatin1String("00:00:00");
    EXPECT_EQ(fixtures::lineaDesde(delSocio[qsizetype(i)], 134, 32),
              medianoche ? QStringLiteral("18:30:00") : leidaOGuardada(k).simplified())
        << "hoja de enceste: cierre del socio";
  }

  // The clock parameters: a limit read as seconds, or refused by name; the
  // parameters window shows it "hh:mm:ss" or blank.
  for (const CasoHora& k : kCasos) {
    SCOPED_TRACE(k.guardada);
    const QString texto = QString::fromUtf8(k.guardada);
    pruebas::sql(base.db, "UPDATE Genera SET MaxARCorreccion = ?, MaxARComprobador = ?, MaxDifSol = ?",
                 {texto, texto, texto});
    if (k.leida) {
      const ParametrosGenera p = CargarParametros(base.db);
      EXPECT_EQ(p.gMaxARCorreccion, segundosDe(k.leida)) << "parámetros";
      EXPECT_EQ(p.gMaxARComprobador, segundosDe(k.leida)) << "parámetros";
      EXPECT_EQ(p.gMaxDifSol, segundosDe(k.leida)) << "parámetros";
    } else {
      try {
        CargarParametros(base.db);
        ADD_FAILURE() << "parámetros: leído";
      } catch (const ErrorBD& e) {
        EXPECT_EQ(e.texto(), "El parámetro MaxARCorreccion de Genera no es una hora válida.") << "parámetros";
      }
    }
    const ParametrosCompeticion c = leerParametrosCompeticion(base.db);
    EXPECT_EQ(c.maxARCorreccion, leida(k)) << "ventana de parámetros";
    EXPECT_EQ(c.maxARComprobador, leida(k)) << "ventana de parámetros";
    EXPECT_EQ(c.maxDifSol, leida(k)) << "ventana de parámetros";
  }
}

// Empty or midnight is no time, however it is stored: a check not made, a
// clock not closed, a sun time not set. Each spelling a race day of its
// own from 20/05/2026, where member 0001 entered two pigeons in race 51
// (point 101, two days, no closing time of its own): ESP2000001 with the
// spelling as its check and closing, then ESP2000002 checked at 07:05:09
// by a clock closed at 18:30:00. Race 52 of the day closes at the spelling.
const char* const kSinHora[] = {"0:00:00", "00:00:00", "", " ", "00:00", "1899-12-30 00:00:00"};

QDate diaSinHora(size_t i) { return QDate(2026, 5, 20).addDays(qint64(i)); }

TEST(HoraGuardada, VaciaOMedianocheNoEsHora) {
  fixtures::BaseTemporal base;
  pruebas::sql(base.db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00101', 'C.C. ALTAMAR', 'NORTE')");
  pruebas::sql(base.db, "INSERT INTO Socio (Club, Codigo, Baja) VALUES ('00101', '0001', 0)");
  for (size_t i = 0; i < std::size(kSinHora); ++i) {
    const QString fecha = diaSinHora(i).toString(Qt::ISODate), sinHora = QString::fromUtf8(kSinHora[i]);
    pruebas::sql(base.db,
                 "INSERT INTO Concurso (Fecha, Numero, Nombre, Duracion, PuntoSuelta) VALUES (?, '51', 'PRUEBA', 2, "
                 "'101')",
                 {fecha});
    pruebas::sql(base.db, "INSERT INTO Concurso (Fecha, Numero, Nombre, Duracion, HCierre) VALUES (?, '52', 'OTRA', 1, ?)",
                 {fecha, sinHora});
    for (const auto& [anilla, hora, cierre] : {std::tuple{"ESP2000001", sinHora, sinHora},
                                               {"ESP2000002", QStringLiteral("07:05:09"), QStringLiteral("18:30:00")}}) {
      pruebas::sql(base.db,
                   "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, HComprobacion, Dia, HCierre, "
                   "NumeroCesta) VALUES (?, ?, 2025, '00101', '0001', 0, ?, 1, ?, 1)",
                   {fecha, QString::fromUtf8(anilla), hora, cierre});
      pruebas::sql(base.db,
                   "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", Modalidad) VALUES (?, '51', ?, 2025, 'CO')",
                   {fecha, QString::fromUtf8(anilla)});
    }
  }

  // The basketing sheet: the first pigeon's check cells stay empty, and
  // the header's closing (under day 2) is the member's first entry's that
  // holds one, the second's.
  Impresora imp(base.dir.path());
  imp.fijarSalidaPdf(QStringLiteral("hojas"));
  std::vector<HojaEnceste> hojas;
  for (size_t i = 0; i < std::size(kSinHora); ++i) {
    const QString fecha = diaSinHora(i).toString(Qt::ISODate);
    HojaEnceste h;
    h.cabecera = CabeceraHojaSocio(base.db, fecha, "101", {"00101", "0001"}, "X", false);
    h.concursos = {{"51", "50"}};
    h.palomas = PalomasHojaSocio(base.db, fecha, {"00101", "0001"}, h.concursos);
    h.copias[0] = true;
    hojas.push_back(std::move(h));
  }
  const std::optional<Mensaje> error = ImprimirHojasEnceste(imp, hojas, {});
  ASSERT_FALSE(error) << error->texto.toStdString();
  const auto paginas = fixtures::palabrasPdf(imp.rutaPdf());
  ASSERT_EQ(paginas.size(), qsizetype(std::size(kSinHora)));
  for (size_t i = 0; i < std::size(kSinHora); ++i) {
    SCOPED_TRACE(std::string("'") + kSinHora[i] + "'");
    const auto& pagina = paginas[qsizetype(i)];
    EXPECT_EQ(fixtures::lineaDesde(pagina, 134, 32), "18:30:00") << "hoja de enceste: cierre del socio";
    EXPECT_TRUE(fixtures::estaEn(pagina, "ESP2000001", 14, 67)) << "hoja de enceste";
    EXPECT_EQ(fixtures::lineaDesde(pagina, 170, 67), "") << "hoja de enceste: comprobación";
    EXPECT_EQ(fixtures::lineaDesde(pagina, 170, 73), "7 05 09") << "hoja de enceste: comprobación";
  }

  // The closing-time bounds, race 51 now closing at 21:00:00: the second
  // entry's 18:30:00 gets its hour, the first is left as stored; race 52
  // is listed as one without a closing time.
  pruebas::sql(base.db, "UPDATE Concurso SET HCierre = '21:00:00' WHERE Numero = '51'");
  const std::optional<Mensaje> limites = actualizarHorasCierreTipos(base.db, true, false);
  ASSERT_TRUE(limites);
  for (size_t i = 0; i < std::size(kSinHora); ++i) {
    SCOPED_TRACE(std::string("'") + kSinHora[i] + "'");
    const QString fecha = diaSinHora(i).toString(Qt::ISODate);
    EXPECT_EQ(valor(base.db, "SELECT HCierre FROM PaloConc WHERE Fecha = ? AND Paloma = 'ESP2000001'", {fecha}),
              QVariant(QString::fromUtf8(kSinHora[i])))
        << "límites de la hora de cierre";
    EXPECT_EQ(valor(base.db, "SELECT HCierre FROM PaloConc WHERE Fecha = ? AND Paloma = 'ESP2000002'", {fecha}),
              QVariant(QStringLiteral("19:30:00")))
        << "límites de la hora de cierre";
    EXPECT_TRUE(limites->texto.contains(QStringLiteral("    %1  nº 52  (00:00:00)").arg(fechaATexto(diaSinHora(i)))))
        << "límites de la hora de cierre\n" << limites->texto.toStdString();
  }

  // The race card's sun box and days grid show none; the flight rules take
  // no reading from a clock that gave none; the import counts no check.
  for (const char* sinHora : kSinHora) {
    SCOPED_TRACE(std::string("'") + sinHora + "'");
    EXPECT_EQ(registros::horaSolEnCaja(sinHora), "") << "ficha del concurso";
    EXPECT_EQ(registros::horaSolEnRejilla(sinHora), "") << "ficha del concurso";
    EXPECT_FALSE(resultados::HoraCierreComprobacionCorrecta(sinHora, "07:05:09")) << "reglas del vuelo";
    EXPECT_FALSE(resultados::HoraCierreComprobacionCorrecta("18:30:00", sinHora)) << "reglas del vuelo";
  }
  EXPECT_TRUE(resultados::HoraCierreComprobacionCorrecta("18:30:00", "07:05:09"));
  QStringList cuentas;
  for (size_t i = 0; i < std::size(kSinHora); ++i)
    cuentas << QStringLiteral("  PALOMAS CONCURSO DEL DÍA: %1 Comprobadas : 1 No Comprobadas : 1")
                   .arg(fechaATexto(diaSinHora(i)));
  EXPECT_EQ(cuentasDeLaImportacion(base, diaSinHora(0), diaSinHora(std::size(kSinHora) - 1),
                                   [](const QSqlDatabase& p) {
                                     pruebas::sql(p, "DELETE FROM PaloConc");
                                     pruebas::sql(p, "DELETE FROM PaloSeri");
                                   }),
            cuentas)
      << "importación";
}

}  // namespace horas_guardadas
