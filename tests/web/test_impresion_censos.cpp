// The census printing run: the checks made before anything is printed,
// the member and club lists each listing prints, one job drawn to PDF
// with each club's closing message in its place, failures that leave no
// file, and the run over a window with its messages. Census year 2014.

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "app/ui/Mensajes.h"
#include "fixtures/Fixtures.h"
#include "fixtures/Pdf.h"
#include "web/BaseCenso.h"
#include "web/ImpresionCensos.h"
#include "web/ui/ImprimirCensos.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <variant>

using namespace vindaro;
using namespace vindaro::web;
using Tipo = PasoImpresionCensos::Tipo;

namespace {

// The run over a window shows widgets: the application is made before the
// test environments, which would make a painting-only one.
QApplication* aplicacion() {
  // The platform is set only when the environment names none, so a run that picks its own keeps
  // it. Offscreen lets widgets be created with no screen.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // QApplication keeps references to argc and argv for its whole life, so both are static; locals
  // would dangle once this function returns.
  static int argc = 1;
  // A writable array is used because argv is an array of char*, not const char*.
  static char nombre[] = "test_impresion_censos";
  static char* argv[] = {nombre, nullptr};
  return new QApplication(argc, argv);
}
// This namespace-scope initialiser runs during static initialisation, so the application exists
// before any test body. The pointer is never deleted and lives until the process exits.
QApplication* const kAplicacion = aplicacion();

// The words of each page of a PDF, joined by one blank.
QStringList paginas(const QString& ruta) {
  // Each entry is one page's words in the order fixtures::palabrasPdf yields them. Joining them
  // lets a test find a phrase such as "D. Ana Gil" with contains, even though it spans three
  // words.
  QStringList r;
  for (const auto& p : fixtures::palabrasPdf(ruta)) {
    QStringList w;
    for (const auto& palabra : p) w << palabra.texto;
    r << w.join(u' ');
  }
  return r;
}

// Clubs 00101 (web 17), 00202 (18), 00303 (19, nobody), 00404 (no web
// id) and 00505 (20). Ana (41) and Eva (43) of 17 hold a national
// licence, Luis (42) does not; Eva's only pigeon is a repeated ring, so
// she has nothing to print; Luis's pigeon was never marked by an analysis
// (its mark empty, as a download leaves it), so it counts. Rita (60) of 18
// holds one; Teo (70) of 20 does not.
class ImpresionCensos : public ::testing::Test {
 protected:
  void SetUp() override {
    // This connection lives only inside SetUp. Every helper below opens its own connection on the
    // same folder, so each sees what earlier steps wrote.
    const Conexion c(abrirOCrearBDCenso(carpeta()));
    // Club 00404 has a NULL web id, so planning by id cannot reach it, and it is refused as a club
    // that does not exist.
    escribir(c, "INSERT INTO club (Codigo, Nombre, idPasarelaClub) VALUES ('00101', 'C.C. Norte', 17), "
                "('00202', 'C.C. Sur', 18), ('00303', 'C.C. Este', 19), ('00404', 'C.C. Oeste', NULL), "
                "('00505', 'C.C. Oasis', 20)");
    // idDireccion carries the club's web id (17, 18 or 20); this is how each member is tied to a
    // club in the plan steps.
    escribir(c, "INSERT INTO vuv_contsocios (idSocio, Codigo, Nombre, Apellidos, idDireccion, Licencia, "
                "LicenciaNacional) VALUES (41, '0012', 'Ana', 'Gil', 17, '77', 1), "
                "(42, '0013', 'Luis', 'Paz', 17, '78', 0), (43, '0014', 'Eva', 'Sol', 17, '79', 1), "
                "(60, '0060', 'Rita', 'Mas', 18, '60', 1), (70, '0070', 'Teo', 'Rey', 20, '70', 0)");
    // Every pigeon is active (Estado 1) and has a year. So only repetido (0 and NULL count, -1
    // does not) and the member's licence decide who is printed.
    escribir(c, "INSERT INTO vuv_contpalomas (idPaloma, NumeroAnilla, anio, idSocio, idDireccion, Color, Sexo, "
                "Estado, NumeroAnillaFormateado, repetido) VALUES "
                "(1, 'esp 1', 2013, 41, 17, 'AZUL', 0, 1, 'ESP0000001', 0), "
                "(2, 'esp 2', 2014, 41, 17, 'ROJO', 1, 1, 'ESP0000002', 0), "
                "(3, 'esp 3', 2013, 42, 17, 'AZUL', 0, 1, 'ESP0000003', NULL), "
                "(4, 'esp 4', 2013, 43, 17, 'AZUL', 0, 1, 'ESP0000004', -1), "
                "(5, 'esp 5', 2013, 60, 18, 'AZUL', 0, 1, 'ESP0000005', 0), "
                "(6, 'esp 6', 2013, 70, 20, 'AZUL', 0, 1, 'ESP0000006', 0)");
    // Only 00101 is entered in the main database (base->db), which is a different connection from
    // the census opened on carpeta().
    escribir(base->db, "INSERT INTO Club (Codigo, Nombre, Localidad) VALUES ('00101', 'C.C. Norte', 'Tacoronte')");
  }
  QString carpeta() const { return base->dir.path(); }
  // Builds a request for census year 2014 with the date as typed text. espanola true asks for the
  // national form, false for the Canary one.
  PeticionImpresionCensos peticion(ListadoCenso l, const QString& club, const QString& socio = {},
                                   bool espanola = true) {
    return {club, socio, 2014, espanola, l, QStringLiteral("04/05/2014")};
  }
  // A fresh census connection per call means rows changed by a test between calls are seen. The
  // result is either the plan or the refusal message.
  std::variant<PlanImpresionCensos, Mensaje> planificar(const PeticionImpresionCensos& p) {
    const Conexion c(abrirBDCenso(carpeta()));
    return planificarImpresionCensos(c, p);
  }
  // The print gets the plan's parsed date rather than the typed text, along with
  // default-constructed emblems.
  ImpresoCenso datos(const PlanImpresionCensos& plan, bool nacional = true) {
    return {base->db, 2014, nacional, plan.fecha, EmblemasHoja{}};
  }
  // Every PDF left anywhere in the working folder, and the partial files
  // of its print folder (one the test moved away keeps what was in it).
  QStringList ficheros() const {
    QStringList r;
    // Both extensions are searched in every subfolder. A .parcial under temp_apartada is skipped
    // because it holds what the print folder had before the test moved it aside, but any PDF there
    // still counts. For example, <carpeta>/temp_apartada/x.parcial is left out, while
    // <carpeta>/temp/x.parcial is listed.
    QDirIterator it(carpeta(), {"*.pdf", "*.parcial"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
      const QString f = it.next();
      if (f.endsWith(".pdf") || !f.contains("/temp_apartada/")) r << f;
    }
    return r;
  }

  // A fresh working folder with the same census and main database.
  void reiniciar() {
    // Replacing base drops the previous temporary folder and database. SetUp is then called by
    // hand because gtest runs it only once per test.
    base = std::make_unique<fixtures::BaseTemporal>();
    SetUp();
  }

  // Built at construction, so carpeta() already works when SetUp runs; reiniciar replaces it.
  std::unique_ptr<fixtures::BaseTemporal> base = std::make_unique<fixtures::BaseTemporal>();
};

// One planning case. If rechazo is set, the result must be that message and pasos is not looked
// at.
struct CasoPlan {
  const char* nombre;
  ListadoCenso listado;
  const char* club;
  const char* socio;
  bool espanola;
  std::vector<PasoImpresionCensos> pasos;  // when no refusal
  std::optional<Mensaje> rechazo;
};

}  // namespace

TEST_F(ImpresionCensos, ComprobacionesYListasDeCadaListado) {
  // Every refusal carries kTituloMensajes as its title; only the type and the text differ between
  // them.
  const auto critico = [](const QString& t) { return Mensaje{TipoMensaje::Critico, kTituloMensajes, t}; };
  const auto info = [](const QString& t) { return Mensaje{TipoMensaje::Informacion, kTituloMensajes, t}; };
  // Steps are {type, club web id, member id}, with member 0 for summary and notice steps. In Ambos
  // each club gets its summary, its members, then a notice. Clubs with nothing to print are
  // dropped (19 always, 20 in the national form), and the typed codes are ignored.
  const std::vector<CasoPlan> casos = {
      {"socio sin club", ListadoCenso::CensoSocio, "  ", "0012", true, {}, critico("Debe elegir el club")},
      {"un socio", ListadoCenso::CensoSocio, "00101", "0012", true, {{Tipo::Socio, 17, 41}}, {}},
      {"socio tecleado con blancos", ListadoCenso::CensoSocio, " 00101 ", " 0012 ", true, {{Tipo::Socio, 17, 41}}, {}},
      {"club entero, nacional: con licencia y paloma que cuenta", ListadoCenso::CensoSocio, "00101", "", true,
       {{Tipo::Socio, 17, 41}}, {}},
      {"club entero, canaria", ListadoCenso::CensoSocio, "00101", "", false,
       {{Tipo::Socio, 17, 41}, {Tipo::Socio, 17, 42}}, {}},
      // Nothing to print used to plan nothing and end with "Impresión
      // finalizada": it is refused with why.
      {"club sin socios que imprimir", ListadoCenso::CensoSocio, "00303", "", false, {},
       info("No hay nada que imprimir: ningún socio del club 00303 tiene en el censo palomas activas, con año y no "
            "repetidas.")},
      {"club sin socios con licencia nacional", ListadoCenso::CensoSocio, "00505", "", true, {},
       info("No hay nada que imprimir: ningún socio del club 00505 con licencia nacional tiene en el censo palomas "
            "activas, con año y no repetidas.")},
      {"club sin licencias, canaria", ListadoCenso::CensoSocio, "00505", "", false, {{Tipo::Socio, 20, 70}}, {}},
      {"socio inexistente", ListadoCenso::CensoSocio, "00101", "9999", true, {}, info("El socio no existe.")},
      {"socio de otro club", ListadoCenso::CensoSocio, "00101", "0060", true, {}, info("El socio no existe.")},
      {"código sin rellenar", ListadoCenso::CensoSocio, "00101", "12", true, {}, info("El socio no existe.")},
      {"club inexistente", ListadoCenso::CensoSocio, "99999", "0012", true, {}, info("El club no existe.")},
      {"club con comilla", ListadoCenso::CensoSocio, "00101'", "", true, {}, info("El club no existe.")},
      {"resumen de un club sin licencia nacional", ListadoCenso::ResumenClub, "00505", "9999", true,
       {{Tipo::Resumen, 20, 0}}, {}},
      {"resumen de todos, nacional", ListadoCenso::ResumenClub, "", "", true,
       {{Tipo::Resumen, 17, 0}, {Tipo::Resumen, 18, 0}}, {}},
      {"resumen de todos, canaria", ListadoCenso::ResumenClub, "", "", false,
       {{Tipo::Resumen, 17, 0}, {Tipo::Resumen, 18, 0}, {Tipo::Resumen, 19, 0}, {Tipo::Resumen, 20, 0}}, {}},
      {"resumen de club inexistente", ListadoCenso::ResumenClub, "99999", "", true, {}, info("El club no existe.")},
      {"resumen de club sin id web", ListadoCenso::ResumenClub, "00404", "", true, {}, info("El club no existe.")},
      {"ambos, nacional; los códigos no cuentan", ListadoCenso::Ambos, "99999", "9999", true,
       {{Tipo::Resumen, 17, 0}, {Tipo::Socio, 17, 41}, {Tipo::Aviso, 17, 0},
        {Tipo::Resumen, 18, 0}, {Tipo::Socio, 18, 60}, {Tipo::Aviso, 18, 0}}, {}},
      {"ambos, canaria", ListadoCenso::Ambos, "", "", false,
       {{Tipo::Resumen, 17, 0}, {Tipo::Socio, 17, 41}, {Tipo::Socio, 17, 42}, {Tipo::Aviso, 17, 0},
        {Tipo::Resumen, 18, 0}, {Tipo::Socio, 18, 60}, {Tipo::Aviso, 18, 0},
        {Tipo::Resumen, 20, 0}, {Tipo::Socio, 20, 70}, {Tipo::Aviso, 20, 0}}, {}},
  };
  for (const CasoPlan& c : casos) {
    const auto r = planificar(peticion(c.listado, c.club, c.socio, c.espanola));
    if (c.rechazo) {
      // ASSERT ends the test at the first case whose result holds the wrong alternative, since
      // std::get after it would throw. The case name tells which case failed.
      ASSERT_TRUE(std::holds_alternative<Mensaje>(r)) << c.nombre;
      const Mensaje& m = std::get<Mensaje>(r);
      EXPECT_EQ(m.tipo, c.rechazo->tipo) << c.nombre;
      EXPECT_EQ(m.titulo, c.rechazo->titulo) << c.nombre;
      EXPECT_EQ(m.texto, c.rechazo->texto) << c.nombre;
    } else {
      // gtest evaluates the streamed operands only when the assertion fails, so std::get<Mensaje>
      // here runs only when the result really is a message.
      ASSERT_TRUE(std::holds_alternative<PlanImpresionCensos>(r)) << c.nombre << ": " << std::get<Mensaje>(r).texto.toStdString();
      EXPECT_EQ(std::get<PlanImpresionCensos>(r).pasos, c.pasos) << c.nombre;
    }
  }
}

// With no national licence in the census, the national form of every
// club's summary and of both lists has nothing to print, and says so; the
// Canary form prints them. A census without clubs has nothing either way.
TEST_F(ImpresionCensos, NadaQueImprimirDicePorQue) {
  {
    // Clears every national licence. The block is scoped so this connection ends before planificar
    // opens its own.
    const Conexion c(abrirBDCenso(carpeta()));
    escribir(c, "UPDATE vuv_contsocios SET LicenciaNacional = 0");
  }
  const QString nada = QStringLiteral("No hay nada que imprimir: ");
  struct Caso {
    const char* nombre;
    ListadoCenso listado;
    bool espanola;
    QString rechazo;  // empty: a plan
  };
  // The Canary forms still plan because they do not depend on the licence. An empty rechazo means
  // a plan is expected.
  const Caso casos[] = {
      {"resumen, nacional", ListadoCenso::ResumenClub, true,
       nada + "ningún club del censo tiene socios con licencia nacional."},
      {"ambos, nacional", ListadoCenso::Ambos, true,
       nada + "ningún socio con licencia nacional tiene en el censo palomas activas, con año y no repetidas."},
      {"resumen, canaria", ListadoCenso::ResumenClub, false, ""},
      {"ambos, canaria", ListadoCenso::Ambos, false, ""},
  };
  for (const Caso& c : casos) {
    const auto r = planificar(peticion(c.listado, "", "", c.espanola));
    if (c.rechazo.isEmpty()) {
      EXPECT_TRUE(std::holds_alternative<PlanImpresionCensos>(r)) << c.nombre;
      continue;
    }
    ASSERT_TRUE(std::holds_alternative<Mensaje>(r)) << c.nombre;
    EXPECT_EQ(std::get<Mensaje>(r).tipo, TipoMensaje::Informacion) << c.nombre;
    EXPECT_EQ(std::get<Mensaje>(r).texto, c.rechazo) << c.nombre;
  }
  {
    const Conexion c(abrirBDCenso(carpeta()));
    // With the club table empty, the Canary summary refuses for lack of web ids, the national one
    // repeats the licence message, and Ambos only needs to start with "ningún socio".
    escribir(c, "DELETE FROM club");
  }
  for (const bool espanola : {true, false}) {
    const auto resumen = planificar(peticion(ListadoCenso::ResumenClub, "", "", espanola));
    ASSERT_TRUE(std::holds_alternative<Mensaje>(resumen));
    EXPECT_EQ(std::get<Mensaje>(resumen).texto,
              nada + (espanola ? "ningún club del censo tiene socios con licencia nacional."
                               : "el censo no tiene ningún club con identificador de la WEB."));
    const auto ambos = planificar(peticion(ListadoCenso::Ambos, "", "", espanola));
    ASSERT_TRUE(std::holds_alternative<Mensaje>(ambos));
    EXPECT_TRUE(std::get<Mensaje>(ambos).texto.startsWith(nada + "ningún socio"));
  }
}

TEST_F(ImpresionCensos, FechaYAnioRechazadosAntesDeImprimir) {
  struct Caso {
    const char* fecha;
    int anio;
    std::optional<QString> rechazo;
  };
  // 31/02 and the blank mask are impossible dates. 29/02/2016 passes although the census year is
  // 2014, so the date and the year are checked apart. Year 0 is refused while year 1 is accepted.
  const std::vector<Caso> casos = {
      {"31/02/2014", 2014, "La fecha introducida no es correcta."},
      {"  /  /    ", 2014, "La fecha introducida no es correcta."},
      {"29/02/2016", 2014, std::nullopt},
      {"04/05/2014", 0, "Debe indicar el año del censo."},
      {"04/05/2014", 1, std::nullopt},
  };
  for (const Caso& c : casos) {
    // An empty club in a summary request means all clubs, so only the date and year can refuse it.
    auto p = peticion(ListadoCenso::ResumenClub, "");
    p.fecha = c.fecha;
    p.anio = c.anio;
    const auto r = planificar(p);
    if (c.rechazo) {
      ASSERT_TRUE(std::holds_alternative<Mensaje>(r)) << c.fecha << " " << c.anio;
      EXPECT_EQ(std::get<Mensaje>(r).texto, *c.rechazo);
    } else {
      ASSERT_TRUE(std::holds_alternative<PlanImpresionCensos>(r)) << c.fecha;
    }
  }
  const auto r = planificar(peticion(ListadoCenso::ResumenClub, ""));
  // The typed text is read day first: 04/05/2014 becomes 4 May, not 5 April.
  EXPECT_EQ(std::get<PlanImpresionCensos>(r).fecha, QDate(2014, 5, 4));
}

TEST_F(ImpresionCensos, AmbosEnUnTrabajoConElAvisoDeCadaClubEnSuSitio) {
  const auto plan = std::get<PlanImpresionCensos>(planificar(peticion(ListadoCenso::Ambos, "")));
  Impresora imp(carpeta());
  imp.fijarSalidaPdf(QStringLiteral("censos"));
  int escritas = 0;
  // Counts pages as they are written; returning true lets the print go on. Each message below is
  // stamped with this count.
  imp.fijarProgreso([&](int) {
    ++escritas;
    return true;
  });
  QStringList avisos;
  const auto error = imprimirPlanCensos(imp, carpeta(), datos(plan), plan, [&](const Mensaje& m) {
    EXPECT_EQ(m.tipo, TipoMensaje::Informacion);
    EXPECT_EQ(m.titulo, "VINDARO");
    // "Censo 17 tras 2" means the notice came after club 17's summary and Ana's sheet, which is
    // exactly where the plan puts the Aviso step.
    avisos << QStringLiteral("%1 tras %2").arg(m.texto).arg(escritas);
  });
  // The streamed text is read only when the assertion fails, that is, when error holds a value.
  ASSERT_EQ(error, std::nullopt) << error->texto.toStdString();
  EXPECT_FALSE(imp.documentoEnCurso());
  EXPECT_EQ(avisos, (QStringList{"Censo 17 tras 2", "Censo 18 tras 4"}));
  const QStringList p = paginas(imp.rutaPdf());
  // Four pages: a summary and one member sheet for each of clubs 17 and 18. In the national form
  // Luis is left out, Eva has nothing, and clubs 19 and 20 are dropped.
  ASSERT_EQ(p.size(), 4);
  EXPECT_TRUE(p[0].contains("particular del C.C. Norte según")) << p[0].toStdString();
  EXPECT_TRUE(p[1].contains("D. Ana Gil")) << p[1].toStdString();
  EXPECT_TRUE(p[1].contains("Santa Cruz de Corvanta 04 de mayo de 2014")) << p[1].toStdString();
  EXPECT_TRUE(p[2].contains("particular del C.C. Sur según")) << p[2].toStdString();
  EXPECT_TRUE(p[3].contains("D. Rita Mas")) << p[3].toStdString();
}

TEST_F(ImpresionCensos, UnFalloEnElSegundoClubNoDejaNada) {
  struct Caso {
    const char* nombre;
    // Run from inside the message callback, after club 17's pages are already drawn.
    std::function<void()> fallo;  // done once the first club is out
    const char* causa;            // part of the message
  };
  const std::vector<Caso> casos = {
      {"la carpeta del PDF es un fichero",
       [&] {
         // The print folder temp is moved aside and a plain file takes its name, so any later
         // write into temp fails. The QFile closes when the lambda returns, leaving an empty file,
         // and an ASSERT failure here returns only from the lambda.
         ASSERT_TRUE(QDir(carpeta()).rename("temp", "temp_apartada"));
         QFile bloqueo(QDir(carpeta()).filePath("temp"));
         ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
       },
       "temp"},
      {"el censo pierde sus palomas",
       [&] {
         const Conexion c(abrirBDCenso(carpeta()));
         // Without the pigeon table, reading club 18's members fails partway through the job.
         escribir(c, "DROP TABLE vuv_contpalomas");
       },
       "vuv_contpalomas"},
  };
  for (const Caso& c : casos) {
    // The first case uses SetUp's folder. Later ones need a fresh folder because the previous
    // failure changed the folder or the database.
    if (&c != &casos.front()) reiniciar();
    const auto plan = std::get<PlanImpresionCensos>(planificar(peticion(ListadoCenso::Ambos, "")));
    Impresora imp(carpeta());
    imp.fijarSalidaPdf(QStringLiteral("censos"));
    int avisos = 0;
    const auto error = imprimirPlanCensos(imp, carpeta(), datos(plan), plan, [&](const Mensaje&) {
      // The fault is injected only on the first notice, so club 17 has already been drawn. Even
      // those pages must leave no file behind.
      if (++avisos == 1) c.fallo();
    });
    ASSERT_TRUE(error.has_value()) << c.nombre;
    EXPECT_EQ(error->tipo, TipoMensaje::Critico) << c.nombre;
    EXPECT_TRUE(error->texto.startsWith("Error al Imprimir\n")) << error->texto.toStdString();
    EXPECT_TRUE(error->texto.contains(c.causa)) << error->texto.toStdString();
    // A failure abandons the whole job: no document stays open, no PDF path is given, and no .pdf
    // or .parcial file is left in the working folder.
    EXPECT_FALSE(imp.documentoEnCurso()) << c.nombre;
    EXPECT_EQ(imp.rutaPdf(), QString()) << c.nombre;
    EXPECT_EQ(ficheros(), QStringList()) << c.nombre;
  }
}

namespace {

// One run through the window, with every message the respondent sees, compared in order with their
// types.
struct CasoVentana {
  const char* nombre;
  PeticionImpresionCensos peticion;
  bool temporalBloqueado;          // the print folder is a file: no PDF can be written
  QStringList mensajes;            // "title|text" of each message, the PDF's name cut off
  std::vector<TipoMensaje> tipos;
  bool pdf;                        // a PDF is named and written
};

}  // namespace

TEST_F(ImpresionCensos, ElTrabajoSobreUnaVentanaYSusMensajes) {
  // Every request built here is for the national form and year 2014, with a valid date unless one
  // is given.
  const auto p = [](ListadoCenso l, const char* club, const char* socio, const char* fecha = "04/05/2014") {
    return PeticionImpresionCensos{club, socio, 2014, true, l, fecha};
  };
  using T = TipoMensaje;
  // A written PDF ends with "Vindaro|Impresión finalizada", while refusals show the VINDARO title.
  // When the folder is blocked, both club notices still appear before the critical error.
  const std::vector<CasoVentana> casos = {
      {"un socio", p(ListadoCenso::CensoSocio, "00101", "0012"), false, {"Vindaro|Impresión finalizada"},
       {T::Informacion}, true},
      {"sin club", p(ListadoCenso::CensoSocio, "", "0012"), false, {"VINDARO|Debe elegir el club"}, {T::Critico},
       false},
      {"socio inexistente", p(ListadoCenso::CensoSocio, "00101", "9999"), false, {"VINDARO|El socio no existe."},
       {T::Informacion}, false},
      {"club inexistente", p(ListadoCenso::ResumenClub, "99999", ""), false, {"VINDARO|El club no existe."},
       {T::Informacion}, false},
      {"fecha imposible", p(ListadoCenso::ResumenClub, "00101", "", "31/02/2014"), false,
       {"VINDARO|La fecha introducida no es correcta."}, {T::Critico}, false},
      {"nada que imprimir", p(ListadoCenso::CensoSocio, "00303", ""), false,
       {"VINDARO|No hay nada que imprimir: ningún socio del club 00303 con licencia nacional tiene en el censo "
        "palomas activas, con año y no repetidas."},
       {T::Informacion}, false},
      {"ambos", p(ListadoCenso::Ambos, "", ""), false,
       {"VINDARO|Censo 17", "VINDARO|Censo 18", "Vindaro|Impresión finalizada"},
       {T::Informacion, T::Informacion, T::Informacion}, true},
      {"sin sitio para el PDF", p(ListadoCenso::Ambos, "", ""), true,
       {"VINDARO|Censo 17", "VINDARO|Censo 18", "VINDARO|Error al Imprimir"}, {T::Informacion, T::Informacion, T::Critico},
       false},
  };
  for (const CasoVentana& c : casos) {
    if (&c != &casos.front()) reiniciar();
    if (c.temporalBloqueado) {
      // A file named temp in the working folder stands where the print folder would go. The QFile
      // closes at the end of this block.
      QFile bloqueo(QDir(carpeta()).filePath("temp"));
      ASSERT_TRUE(bloqueo.open(QIODevice::WriteOnly));
    }
    QStringList vistos;
    std::vector<TipoMensaje> tipos;
    QString nombrado;
    // Replaces the dialogs: each message is recorded instead of shown, and true is returned as the
    // answer. The trailing "saved in" notice is cut off and its path kept in nombrado, with
    // chopped(1) dropping the character after the path. An empty title is recorded as VINDARO, and
    // only the first line is kept, so "Error al Imprimir\n<cause>" reads "Error al Imprimir".
    Mensajes::fijarRespondedor([&](const Mensaje& m) {
      const QString aviso = QStringLiteral("\n\nEl listado se ha guardado en ");
      QString texto = m.texto;
      if (const auto i = texto.indexOf(aviso); i >= 0) {
        nombrado = texto.mid(i + aviso.size()).chopped(1);
        texto.truncate(i);
      }
      vistos << (m.titulo.isEmpty() ? QStringLiteral("VINDARO") : m.titulo) + u'|' + texto.section(u'\n', 0, 0);
      tipos.push_back(m.tipo);
      return true;
    });
    web::ui::imprimirCensos(nullptr, base->db, carpeta(), c.peticion);
    // Cleared before the loop goes on, because the respondent captures locals of this iteration
    // that are about to go out of scope.
    Mensajes::fijarRespondedor({});
    EXPECT_EQ(vistos, c.mensajes) << c.nombre;
    EXPECT_EQ(tipos, c.tipos) << c.nombre;
    if (c.pdf) {
      // The named file must be the only PDF or partial file in the folder, so no stray partial is
      // left next to it.
      ASSERT_EQ(ficheros(), QStringList{nombrado}) << c.nombre;
      EXPECT_FALSE(paginas(nombrado).isEmpty()) << c.nombre;
    } else {
      EXPECT_EQ(nombrado, QString()) << c.nombre;
      EXPECT_EQ(ficheros(), QStringList()) << c.nombre;
    }
  }
}
