/*
 * Brings the main database, the export template and the terminals database up to the current
 * structure, one step at a time. Each step tests one marker column with ExisteCampo and, only when
 * it is missing, runs its change in a Transaccion that is confirmed only after the whole change
 * returns, so a step already applied is skipped on later runs. ejecutarActualizaciones opens the
 * template and terminal databases itself, runs the steps in a fixed order, and turns each ErrorBD
 * into a text in AvisosActualizacion rather than letting it escape. Seed rows are inserted one at
 * a time, so a refused row is counted and reported without stopping its step.
 */
#include "app/datos/Actualizaciones.h"

#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/datos/Registro.h"


namespace vindaro {

namespace {

// A column a step appends: name and SQLite declaration.
struct ColumnaNueva {
  const char* nombre;
  const char* declaracion;
};

// A column already present is skipped, so a table holding some of the columns gets only the
// missing ones.
void anadirColumnas(const QSqlDatabase& db, const QString& tabla, std::initializer_list<ColumnaNueva> columnas) {
  for (const auto& c : columnas) {
    if (ExisteCampo(db, tabla, QString::fromUtf8(c.nombre))) continue;
    // Table and column names go through ident; the declaration is inserted as written, so it must
    // be a plain SQLite type.
    ejecutar(db, QStringLiteral("ALTER TABLE %1 ADD COLUMN %2 %3")
                     .arg(ident(tabla), ident(QString::fromUtf8(c.nombre)), QString::fromUtf8(c.declaracion)));
  }
}

// Runs `cambio` on `db` in one transaction when the marker is missing
// there. True when it ran.
template <typename F>
bool siFaltaMarcador(const QSqlDatabase& db, const QString& tabla, const QString& campo, F cambio) {
  // The marker's presence is taken to mean the whole change is done, so each change must create
  // its own marker.
  if (ExisteCampo(db, tabla, campo)) return false;
  Transaccion t(db);
  cambio(db);
  t.confirmar();
  return true;
}

// Inserts seed rows one by one; a refused row is counted, not lost silently.
int insertarSemillas(const QSqlDatabase& db, const QString& tabla, const QStringList& columnas,
                     const std::vector<QVariantList>& filasSemilla) {
  // One "?" per column, so the values are bound rather than written into the SQL.
  QStringList ids, marcas;
  for (const auto& c : columnas) {
    ids << ident(c);
    marcas << QStringLiteral("?");
  }
  const QString sql = QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(ident(tabla), ids.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", ")));
  int rechazadas = 0;
  for (const auto& f : filasSemilla) {
    try {
      // Each row runs in its own Transaccion, confirmed only when its insert succeeded.
      Transaccion semilla(db);
      ejecutar(db, sql, f);
      semilla.confirmar();
    } catch (const ErrorBD& e) {
      if (e.unidadPerdida()) throw;  // the engine's failure, not the row's
      ++rechazadas;
    }
  }
  // Zero when every row went in; callers pass it to avisarRechazadas.
  return rechazadas;
}

void avisarRechazadas(AvisosActualizacion& avisos, int rechazadas, int total, const QString& tabla) {
  // Nothing is reported when no row was refused; for example, 2 refused of the 24
  // CampeonatoTConcurso seeds gives "No se han podido añadir 2 de las 24 filas iniciales de la
  // tabla CampeonatoTConcurso.".
  if (rechazadas > 0)
    avisos.avisos << QStringLiteral("No se han podido añadir %1 de las %2 filas iniciales de la tabla %3.")
                         .arg(rechazadas)
                         .arg(total)
                         .arg(tabla);
}

}  // namespace

void CrearCamposWeb(const QSqlDatabase& principal, const QSqlDatabase& plantilla, AvisosActualizacion& avisos) {
  // Set when any of the six checks (three markers in each of the two databases) ran its change.
  bool cambiado = false;
  auto avisar = [&] {
    if (cambiado) avisos.informacion << QStringLiteral("Sistema actualizado a opción Web.");
  };
  try {
    // The main database goes first; a failure there throws before any of the template's checks
    // run.
    for (const QSqlDatabase* db : {&principal, &plantilla}) {
      // Only idPasarelaPaloma is the marker: Censo and Chip are added with it when they are
      // missing.
      cambiado |= siFaltaMarcador(*db, QStringLiteral("paloma"), QStringLiteral("idPasarelaPaloma"), [](const QSqlDatabase& d) {
        anadirColumnas(d, QStringLiteral("Paloma"),
                       {{"Censo", "INTEGER"}, {"Chip", "TEXT"}, {"idPasarelaPaloma", "INTEGER"}});
      });
      cambiado |= siFaltaMarcador(*db, QStringLiteral("socio"), QStringLiteral("idPasarelaSocio"), [](const QSqlDatabase& d) {
        anadirColumnas(d, QStringLiteral("Socio"), {{"idPasarelaSocio", "INTEGER"}});
      });
      cambiado |= siFaltaMarcador(*db, QStringLiteral("Club"), QStringLiteral("idPasarelaClub"), [](const QSqlDatabase& d) {
        anadirColumnas(d, QStringLiteral("Club"), {{"idPasarelaClub", "INTEGER"}});
      });
    }
  } catch (const ErrorBD&) {
    avisar();  // what was changed before the failure stays changed
    throw;
  }
  avisar();
}

// Two independent markers, ConcursoCestaDesglose.Fecha and Socio.idReloj, each checked in both
// databases, so one can be present without the other.
void CrearConcursoCestaDesglose(const QSqlDatabase& principal, const QSqlDatabase& plantilla) {
  for (const QSqlDatabase* db : {&principal, &plantilla}) {
    siFaltaMarcador(*db, QStringLiteral("ConcursoCestaDesglose"), QStringLiteral("Fecha"), [](const QSqlDatabase& d) {
      ejecutar(d, QStringLiteral("CREATE TABLE ConcursoCestaDesglose (Fecha DATE, PuntoSuelta TEXT COLLATE NOCASE, "
                                 "NumeroCesta INTEGER, Sexo TEXT, NumeroPalomas INTEGER, "
                                 "Modalidad TEXT COLLATE NOCASE, Completo INTEGER)"));
      // Named "PrimaryKey" by the program; neither primary nor unique.
      ejecutar(d, QStringLiteral("CREATE INDEX ConcursoCestaDesglose_PrimaryKey ON ConcursoCestaDesglose "
                                 "(Fecha, PuntoSuelta, NumeroCesta)"));
    });
  }
  // Runs only after the table has been handled in both databases; a throw in the first loop skips
  // it.
  for (const QSqlDatabase* db : {&principal, &plantilla}) {
    siFaltaMarcador(*db, QStringLiteral("Socio"), QStringLiteral("idReloj"), [](const QSqlDatabase& d) {
      anadirColumnas(d, QStringLiteral("Socio"), {{"idReloj", "INTEGER"}});
    });
  }
}

void CrearTablasEnceste(const QSqlDatabase& principal, const QSqlDatabase& plantilla) {
  // Pigeons and members: the main database copies its own table; the
  // template remakes its table from the main database's and copies that.
  for (const auto& [tabla, copia, marcador] : {std::tuple{"Paloma", "PalomaEnceste", "NAnilla"},
                                               std::tuple{"Socio", "SocioEnceste", "Codigo"}}) {
    const QString t = QString::fromUtf8(tabla), c = QString::fromUtf8(copia), m = QString::fromUtf8(marcador);
    // The main database's copy takes the structure of its own table under the new name.
    siFaltaMarcador(principal, c, m, [&](const QSqlDatabase& d) { CopiarEstructuraTabla(d, t, d, c); });
    siFaltaMarcador(plantilla, c, m, [&](const QSqlDatabase& d) {
      // The template's own Paloma or Socio is dropped and rebuilt from the main database's, so its
      // copy ends up with the main database's structure.
      ejecutar(d, QStringLiteral("DROP TABLE IF EXISTS %1").arg(ident(t)));
      CopiarEstructuraTabla(principal, t, d, t);
      CopiarEstructuraTabla(d, t, d, c);
    });
  }
  // Entries: each database copies its own table.
  for (const auto& [tabla, copia] : {std::pair{"Paloconc", "PaloconcEnceste"}, std::pair{"Paloseri", "PaloseriEnceste"}}) {
    const QString t = QString::fromUtf8(tabla), c = QString::fromUtf8(copia);
    // Each copy's marker is its "paloma" column, checked separately in each database.
    for (const QSqlDatabase* db : {&principal, &plantilla})
      siFaltaMarcador(*db, c, QStringLiteral("paloma"), [&](const QSqlDatabase& d) { CopiarEstructuraTabla(d, t, d, c); });
  }
}

void CrearCampeonatoTConcurso(const QSqlDatabase& principal, const QSqlDatabase& plantilla,
                              AvisosActualizacion& avisos) {
  auto crear = [](const QSqlDatabase& d) {
    ejecutar(d, QStringLiteral("CREATE TABLE CampeonatoTConcurso (CodigoCampeonato TEXT COLLATE NOCASE, "
                               "TConcurso TEXT COLLATE NOCASE, NPalomas INTEGER, NPalomasPuntuanIsla INTEGER, "
                               "NPalomasNoIsla INTEGER, NPalomasPuntuanNoIsla INTEGER)"));
    // Named "PrimaryKey" by the program; neither primary nor unique.
    ejecutar(d, QStringLiteral("CREATE INDEX CampeonatoTConcurso_PrimaryKey ON CampeonatoTConcurso "
                               "(CodigoCampeonato, TConcurso)"));
  };
  const QString marcador = QStringLiteral("CodigoCampeonato");
  int rechazadas = 0;
  std::vector<QVariantList> semillas;
  // Code "01" gets 5 for all four counts in every type; codes 02, 03, 04, 05 and 10 get 5,3,5,3
  // for VELOCIDAD and MEDIO FONDO and 3,3,3,3 for FONDO and GRAN FONDO, giving 24 rows in all.
  const QStringList tipos = {"VELOCIDAD", "MEDIO FONDO", "FONDO", "GRAN FONDO"};
  for (const QString& t : tipos) semillas.push_back({"01", t, 5, 5, 5, 5});
  for (const char* codigo : {"02", "03", "04", "05", "10"}) {
    for (const QString& t : tipos) {
      const bool corta = t == QLatin1String("VELOCIDAD") || t == QLatin1String("MEDIO FONDO");
      semillas.push_back({codigo, t, corta ? 5 : 3, 3, corta ? 5 : 3, 3});
    }
  }
  // The default limits go into the main database only, in the same
  // transaction that makes the table.
  siFaltaMarcador(principal, QStringLiteral("CampeonatoTConcurso"), marcador, [&](const QSqlDatabase& d) {
    crear(d);
    rechazadas = insertarSemillas(d, QStringLiteral("CampeonatoTConcurso"),
                                  {"CodigoCampeonato", "TConcurso", "NPalomas", "NPalomasPuntuanIsla", "NPalomasNoIsla",
                                   "NPalomasPuntuanNoIsla"},
                                  semillas);
  });
  // The template gets the table empty, with no seed rows.
  siFaltaMarcador(plantilla, QStringLiteral("CampeonatoTConcurso"), marcador, crear);
  // When the marker already existed nothing was inserted, rechazadas stays 0 and nothing is
  // reported.
  avisarRechazadas(avisos, rechazadas, static_cast<int>(semillas.size()), QStringLiteral("CampeonatoTConcurso"));
}

void ActualizarBDTerminal(const QSqlDatabase& terminal, AvisosActualizacion& avisos) {
  // Formato is the marker for the whole terminal update; when it is present, nothing below runs.
  if (ExisteCampo(terminal, QStringLiteral("CamposFicheros"), QStringLiteral("Formato"))) return;
  Transaccion t(terminal);
  anadirColumnas(terminal, QStringLiteral("CamposFicheros"), {{"Formato", "TEXT"}});

  // Layouts of the six seeded terminals: field, first position, length, format.
  struct Campo {
    const char* campo;
    int posicion;
    int longitud;
    const char* formato;
  };
  struct Disposicion {
    const char* codigo;
    std::vector<Campo> campos;
  };
  const Disposicion disposiciones[] = {
      {"00001", {{"Año", 17, 2, ""}, {"Dia", 23, 2, ""}, {"hComprobacion", 26, 8, ""}, {"nAnilla", 7, 7, ""},
                 {"Sexo", 19, 1, ""}, {"TipoAnilla", 5, 2, ""}}},
      {"00002", {{"Año", 22, 2, ""}, {"Dia", 28, 2, "dd"}, {"hComprobacion", 31, 8, ""}, {"nAnilla", 12, 7, ""},
                 {"Sexo", 24, 1, ""}, {"TipoAnilla", 10, 2, ""}}},
      {"00005", {{"Año", 17, 2, ""}, {"Dia", 47, 5, ""}, {"hComprobacion", 53, 8, ""}, {"nAnilla", 20, 10, ""},
                 {"TipoAnilla", 14, 2, ""}}},
      {"00006", {{"Año", 17, 2, ""}, {"Dia", 47, 5, "dd/mm"}, {"hComprobacion", 53, 8, ""}, {"nAnilla", 20, 10, ""},
                 {"TipoAnilla", 14, 2, ""}}},
      {"00009", {{"Año", 9, 2, ""}, {"Dia", 32, 5, "dd.mm"}, {"hComprobacion", 39, 8, ""}, {"nAnilla", 12, 7, ""},
                 {"TipoAnilla", 7, 1, ""}}},
      {"00010", {{"Año", 9, 2, ""}, {"Dia", 32, 5, "dd.mm"}, {"hComprobacion", 39, 8, "hh-mm-ss"},
                 {"nAnilla", 12, 7, ""}, {"TipoAnilla", 7, 1, ""}}},
  };
  int rechazadas = 0, total = 0;
  for (const auto& d : disposiciones) {
    // The terminal's existing layout rows are deleted first, so the seeded layout replaces them
    // instead of sitting beside them.
    ejecutar(terminal, QStringLiteral("DELETE FROM CamposFicheros WHERE Codigo = ?"), {QString::fromUtf8(d.codigo)});
    std::vector<QVariantList> semillas;
    for (const auto& c : d.campos)
      semillas.push_back({QString::fromUtf8(d.codigo), QString::fromUtf8(c.campo), c.posicion, c.longitud, QString(""),
                          QString::fromUtf8(c.formato)});
    total += static_cast<int>(semillas.size());
    rechazadas += insertarSemillas(terminal, QStringLiteral("CamposFicheros"),
                                   {"Codigo", "Campo", "PosicionInicial", "Longitud", "Valor", "Formato"}, semillas);
  }
  avisarRechazadas(avisos, rechazadas, total, QStringLiteral("CamposFicheros"));

  // Reloj is rebuilt only when it lacks idReloj; its four ids (1, 2, 3, 5) are the ones the
  // Terminal rows below refer to.
  if (!ExisteCampo(terminal, QStringLiteral("Reloj"), QStringLiteral("idReloj"))) {
    ejecutar(terminal, QStringLiteral("DROP TABLE IF EXISTS Reloj"));
    ejecutar(terminal, QStringLiteral("CREATE TABLE Reloj (idReloj INTEGER, Reloj TEXT)"));
    const std::vector<QVariantList> relojes = {
        {1, "TAURIS V8.1"}, {2, "TAURIS V8.2"}, {3, "BRICON"}, {5, "UNIKON"}};
    avisarRechazadas(avisos, insertarSemillas(terminal, QStringLiteral("Reloj"), {"idReloj", "Reloj"}, relojes), 4,
                     QStringLiteral("Reloj"));
  }

  anadirColumnas(terminal, QStringLiteral("Terminal"),
                 {{"idReloj", "INTEGER"}, {"Puerto", "TEXT"}, {"ConfiguracionPuerto", "TEXT"},
                  {"InicialesFichero", "TEXT"}, {"LineaInicioLectura", "INTEGER"}, {"CadenaInicio", "TEXT"},
                  {"LineaFinLectura", "INTEGER"}, {"CadenaFin", "TEXT"}, {"Tipo", "TEXT"}});
  // Every terminal except '00000' is removed, then the eight known ones are inserted: two per
  // clock, one of Tipo "E" and one of Tipo "C".
  ejecutar(terminal, QStringLiteral("DELETE FROM Terminal WHERE Codigo <> '00000'"));
  const QString serie = QStringLiteral("9600,N,8,1");
  const std::vector<QVariantList> terminales = {
      {"00001", 1, "Tauris v8.1", "", "1", serie, "T", 12, "", 0, "------", "E"},
      {"00002", 1, "Tauris v8.1", "", "1", serie, "T", 12, "", 0, "------", "C"},
      {"00003", 2, "Tauris v8.2", "", "1", serie, "T", 12, "", 0, "------", "E"},
      {"00004", 2, "Tauris v8.2", "", "1", serie, "T", 12, "", 0, "------", "C"},
      {"00005", 3, "Bricon", "", "0", "", "B", 11, "", 0, "", "E"},
      {"00006", 3, "Bricon", "", "0", "", "B", 11, "", 0, "", "C"},
      {"00009", 5, "Unikon", "", "1", serie, "U", 21, "", 0, "", "E"},
      {"00010", 5, "Unikon", "", "1", serie, "U", 21, "", 0, "", "C"},
  };
  avisarRechazadas(avisos,
                   insertarSemillas(terminal, QStringLiteral("Terminal"),
                                    {"Codigo", "idReloj", "Nombre", "NombreFichero", "Puerto", "ConfiguracionPuerto",
                                     "InicialesFichero", "LineaInicioLectura", "CadenaInicio", "LineaFinLectura",
                                     "CadenaFin", "Tipo"},
                                    terminales),
                   static_cast<int>(terminales.size()), QStringLiteral("Terminal"));
  // One confirmation for the whole terminal update; a throw anywhere above leaves it unconfirmed.
  t.confirmar();
}

AvisosActualizacion ejecutarActualizaciones(const QSqlDatabase& principal, const QString& rutaPlantilla,
                                            const QString& rutaTerminal, int modoUsuario) {
  AvisosActualizacion avisos;
  // The cause's text goes on a new line after the name of what could not be updated.
  auto informar = [&](const QString& que, const ErrorBD& e) {
    avisos.avisos << QStringLiteral("No se ha podido actualizar %1.\n%2").arg(que, e.texto());
  };

  // Stays closed when the template cannot be opened, which the check below relies on.
  Conexion plantilla;
  try {
    plantilla = Conexion(abrirBaseAuxiliar(rutaPlantilla, crearEsquemaPlantilla));
  } catch (const ErrorBD& e) {
    informar(QStringLiteral("la plantilla de exportación"), e);
  }
  // Without the template, every step is skipped, including the main database's, because each step
  // also changes the template.
  if (plantilla.db().isOpen()) {
    // Each step's ErrorBD is caught on its own, so one failed step does not stop the next.
    auto paso = [&](auto&& f) {
      try {
        f();
      } catch (const ErrorBD& e) {
        informar(QStringLiteral("la base de datos"), e);
      }
    };
    paso([&] { CrearCamposWeb(principal, plantilla, avisos); });
    // In mode 0 only the web fields are added, and the terminals database is not touched.
    if (modoUsuario != 0) {
      paso([&] { CrearConcursoCestaDesglose(principal, plantilla); });
      paso([&] { CrearTablasEnceste(principal, plantilla); });
      paso([&] { CrearCampeonatoTConcurso(principal, plantilla, avisos); });
    }
  }

  if (modoUsuario != 0) {
    try {
      const Conexion terminal(abrirBaseAuxiliar(rutaTerminal, crearEsquemaTerminal));
      ActualizarBDTerminal(terminal, avisos);
    } catch (const ErrorBD& e) {
      informar(QStringLiteral("la base de datos de terminales"), e);
    }
  }
  // Always returns, even when every step failed; the failures are only in the warnings.
  return avisos;
}

}  // namespace vindaro
