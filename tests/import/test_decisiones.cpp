// The readers' decisions for one incoming row, as tables of what the
// look-ups found and what must follow: the race-day entries' nine
// outcomes, the race-number entries' checks and quota, the pigeons'
// outcomes and the withdrawal-state suffix.

#include "import/Decisiones.h"

#include <gtest/gtest.h>

namespace vindaro::importacion {
namespace {

// Owner keys, club then member. The race-day table decides for k0101, so k0103 differs from it
// only in the member and k0201 only in the club.
const Propietario k0101{"00101", "0001"};
const Propietario k0103{"00101", "0003"};
const Propietario k0201{"00202", "0001"};

// ---- Race-day entries: one case per outcome --------------------------------

struct CasoEntradaDia {
  // Streamed after each failed expectation so the failing row can be told apart.
  const char* nombre;
  // The findings, in order: the stored entry's owner (none: no entry stored), the pigeon record's
  // owner (none: no pigeon), and whether the member was found.
  HallazgosEntradaDia h;
  bool aceptada;
  // True exactly in the rows whose first finding is present, whether or not the entry is accepted.
  bool existente;
  // Empty only in the two accepted rows, the overwritten entry and the added one.
  const char* incidencia;
};

// Both accepted rows need every owner found to equal k0101 and the member found. Among the rows
// without a stored entry, a missing pigeon is reported rather than the missing member, as the row
// with neither shows.
TEST(DecisionEntradaDia, CadaResultadoConSuTexto) {
  const std::vector<CasoEntradaDia> tabla = {
      {"otro socio en la entrada", {k0103, k0101, true}, false, true,
       "CL: La PALOMA a CONCURSO EXISTE, pero participaba con OTRO Socio : 00101 / 0003"},
      {"ficha cambiada", {k0101, k0103, true}, false, true,
       "CL: La PALOMA a CONCURSO EXISTE, pero han CAMBIADO los DATOS de la FICHA: 00101 / 0003"},
      {"entrada sin socio", {k0101, k0101, false}, false, true,
       "CL: La PALOMA a CONCURSO EXISTE, pero NO EXISTE el SOCIO."},
      {"sobrescrita", {k0101, k0101, true}, true, true, ""},
      {"entrada sin paloma", {k0101, std::nullopt, true}, false, true,
       "CL: La PALOMA a CONCURSO EXISTE, pero NO EXISTE la PALOMA."},
      {"nueva con ficha de otro club", {std::nullopt, k0201, true}, false, false,
       "CL: La PALOMA a CONCURSO NO EXISTE, pero ha CAMBIADO los DATOS de la FICHA: 00202 / 0001"},
      {"nueva sin socio", {std::nullopt, k0101, false}, false, false,
       "CL: La PALOMA a CONCURSO NO EXISTE, pero NO EXISTE el SOCIO."},
      {"anadida", {std::nullopt, k0101, true}, true, false, ""},
      {"ni entrada ni paloma", {std::nullopt, std::nullopt, false}, false, false,
       "CL: La PALOMA a CONCURSO NO EXISTE y TAMPOCO EXISTE la PALOMA"},
      // The stored entry's owner decides first, even when the pigeon's record
      // names the incoming owner.
      {"otro socio aunque la ficha coincide", {k0103, k0101, true}, false, true,
       "CL: La PALOMA a CONCURSO EXISTE, pero participaba con OTRO Socio : 00101 / 0003"},
  };
  for (const CasoEntradaDia& c : tabla) {
    // Every row is decided for the same incoming owner, k0101.
    const DecisionEntradaDia d = decidirEntradaDia(k0101, c.h);
    EXPECT_EQ(d.aceptada, c.aceptada) << c.nombre;
    EXPECT_EQ(d.existente, c.existente) << c.nombre;
    EXPECT_EQ(d.incidencia, QString::fromUtf8(c.incidencia)) << c.nombre;
  }
}

// The race year comes first, then the ring year. A ring of the race year or the year before counts
// as young, so for 2004 the rings 2004 and 2003 pass and 2002 is an adult.
TEST(ReglaDePichon, UnAnioOMenosEsPichon) {
  // A race of 15/12/2004.
  EXPECT_TRUE(esPichon(2004, 2003));
  EXPECT_TRUE(esPichon(2004, 2004));
  EXPECT_FALSE(esPichon(2004, 2002));
}

// ---- Race-number entries: one case per check -------------------------------

struct CasoEntradaConcurso {
  const char* nombre;
  // The pigeon record's owner, the race-day entry's owner, and the race's age kind. Kind 0 takes
  // young birds, 1 adults and 2 both; none means no race was found.
  HallazgosEntradaConcurso h;
  int anioAnilla;
  const char* incidencia;  // empty: accepted
  // Set to the first argument's club, with "N:" plus the second argument as the member, only for
  // failures from the missing race onwards. The three earlier failures leave both blank.
  const char* club;
  const char* socio;
};

// With race year 2026, rings of 2025 and 2026 are young and 2024 is adult. So a 2024 ring fails
// kind 0, a 2025 ring fails kind 1, and kind 2 accepts even 2020.
TEST(DecisionEntradaConcurso, CadaComprobacionConSuTextoYSuFila) {
  const std::vector<CasoEntradaConcurso> tabla = {
      {"sin paloma", {std::nullopt, k0101, 2}, 2025, "CL: La PALOMA a CAMPEONATO NO EXISTE", "", ""},
      {"paloma de otro club", {k0201, k0101, 2}, 2025,
       "CL: La PALOMA a CAMPEONATO NO EXISTE. Los DATOS de la FICHA han CAMBIADO: 00202 / 0001", "", ""},
      {"sin entrada del dia", {k0101, std::nullopt, 2}, 2025, "CL: La PALOMA a CAMPEONATO NO EXISTE en el concurso", "",
       ""},
      {"sin concurso", {k0101, k0101, std::nullopt}, 2025,
       "CL: El CONCURSO asociado a la PALOMA a campeonato NO EXISTE", "00101", "N:07"},
      {"adulta en concurso de pichones", {k0101, k0101, 0}, 2024, "CL: La PALOMA a CAMPEONATO NO es PICHÓN", "00101",
       "N:07"},
      {"pichon en concurso de adultas", {k0101, k0101, 1}, 2025, "CL: La PALOMA a CAMPEONATO NO es ADULTA", "00101",
       "N:07"},
      {"pichon del anio anterior", {k0101, k0101, 0}, 2025, "", "", ""},
      {"pichon del mismo anio", {k0101, k0101, 0}, 2026, "", "", ""},
      {"adulta de dos anios", {k0101, k0101, 1}, 2024, "", "", ""},
      {"ambas edades", {k0101, k0101, 2}, 2020, "", "", ""},
      // Only the club is compared: a pigeon moved to another member of the club passes.
      {"otro socio del club", {k0103, k0101, 2}, 2025, "", "", ""},
  };
  for (const CasoEntradaConcurso& c : tabla) {
    const DecisionEntradaConcurso d = decidirEntradaConcurso("00101", "07", 2026, c.anioAnilla, c.h);
    // The table holds no acceptance flag: a row counts as accepted exactly when its expected text
    // is empty.
    EXPECT_EQ(d.aceptada, QString::fromUtf8(c.incidencia).isEmpty()) << c.nombre;
    EXPECT_EQ(d.incidencia, QString::fromUtf8(c.incidencia)) << c.nombre;
    EXPECT_EQ(d.club, QString::fromUtf8(c.club)) << c.nombre;
    EXPECT_EQ(d.socio, QString::fromUtf8(c.socio)) << c.nombre;
  }
}

struct CasoCupo {
  const char* nombre;
  const char* modalidad;
  // This member's pigeons already counted against the quota.
  long long otras;
  // None stands for a limit that could not be read.
  std::optional<long long> limite;
  const char* queda;
  const char* incidencia;
};

// The quota is full once the others reach the limit. One under a limit of 2 keeps CO, two or three
// turn CO or SE into FC, and a limit of 0 is full with no others. FC stays FC without a text; an
// unreadable limit keeps the modality and reports an error instead.
TEST(DecisionCupo, ElCupoLlenoPasaAFueraDeConcurso) {
  const std::vector<CasoCupo> tabla = {
      {"por debajo", "CO", 1, 2, "CO", ""},
      {"en el limite", "CO", 2, 2, "FC", "CL: Cupo de PALOMAS COMPLETO (02), se pondrá a FC"},
      {"por encima", "SE", 3, 2, "FC", "CL: Cupo de PALOMAS COMPLETO (02), se pondrá a FC"},
      {"fuera de concurso no cuenta", "FC", 9, 2, "FC", ""},
      {"limite cero", "CO", 0, 0, "FC", "CL: Cupo de PALOMAS COMPLETO (02), se pondrá a FC"},
      {"limite ilegible", "CO", 9, std::nullopt, "CO", "Error TRASPASANDO LA INFORMACIÓN DE LA PALOMA A CAMPEONATO: 02"},
      {"limite mayor de 16 bits", "CO", 40000, 40001, "CO", ""},
  };
  for (const CasoCupo& c : tabla) {
    // The number printed in the texts, (02), is this argument, not the limit, as the limit-zero
    // row shows. The last row keeps CO with 40000 others under a limit of 40001.
    const DecisionCupo d = decidirCupo(c.modalidad, "02", c.otras, c.limite);
    EXPECT_EQ(d.modalidad, QString::fromUtf8(c.queda)) << c.nombre;
    EXPECT_EQ(d.incidencia, QString::fromUtf8(c.incidencia)) << c.nombre;
  }
}

// ---- Pigeons ---------------------------------------------------------------

TEST(TextoBaja, EstadoGuardadoYEntranteDePalomasYSocios) {
  struct Caso {
    // The stored record's withdrawal state, or none when nothing is stored, printed as a blank.
    std::optional<bool> guardada;
    bool entrante;
    const char* texto;
  } casos[] = {
      {false, false, " (A, A)"}, {false, true, " (A, B)"},        {true, false, " (B, A)"},
      {true, true, " (B, B)"},   {std::nullopt, false, " ( , A)"}, {std::nullopt, true, " ( , B)"},
  };
  for (const Caso& c : casos) {
    // The suffix is " (stored, incoming)", with B for withdrawn and A for active; pigeons and
    // members get the same text.
    EXPECT_EQ(TextoBajaPaloma(c.guardada, c.entrante), c.texto);
    EXPECT_EQ(TextoBajaSocio(c.guardada, c.entrante), c.texto);
  }
}

struct CasoPaloma {
  const char* nombre;
  const char* clubPaquete;
  // Incoming pigeon: club, member, ring year (none: unreadable) and withdrawal state.
  PalomaEntrante p;
  std::optional<PalomaGuardada> guardada;
  // The member's withdrawal state, or none when the member was not found.
  std::optional<bool> socioBaja;
  AccionPaloma accion;
  const char* incidencia;
};

// A missing member rejects. A stored pigeon whose club differs from the incoming one rejects,
// naming its stored owner. A withdrawn member's pigeon, or one of a club other than the package's,
// is skipped silently. Otherwise a stored pigeon is updated and a new one added.
TEST(DecisionPaloma, CadaResultadoConSuTextoYSufijo) {
  // The stored pigeon, active and owned by 00123/0045, used by every row that finds one.
  const PalomaGuardada de0045{{"00123", "0045"}, false};
  const std::vector<CasoPaloma> tabla = {
      {"socio ausente, guardada", "00123", {"00123", "0099", 2025, false}, de0045, std::nullopt, AccionPaloma::Rechazar,
       "CL: El SOCIO asociado a la paloma NO EXISTE (A, A)"},
      {"socio ausente, nueva", "00123", {"00123", "0099", 2025, false}, std::nullopt, std::nullopt, AccionPaloma::Rechazar,
       "CL: El SOCIO asociado a la paloma NO EXISTE ( , A)"},
      {"cambio de club", "00456", {"00456", "0045", 2025, false}, de0045, false, AccionPaloma::Rechazar,
       "CL: La PALOMA HA CAMBIADO DE CLUB/SOCIO : 00123 / 0045 (A, A)"},
      {"otro socio del club", "00123", {"00123", "0046", 2025, false}, de0045, false, AccionPaloma::Actualizar, ""},
      {"dada de baja ahora", "00123", {"00123", "0045", 2025, true}, de0045, false, AccionPaloma::Actualizar,
       "El ESTADO DE BAJA de la paloma ha variado:  (A, B)"},
      {"socio de baja, guardada", "00123", {"00123", "0047", 2025, false}, de0045, true, AccionPaloma::Omitir, ""},
      {"socio de baja, nueva", "00123", {"00123", "0047", 2025, false}, std::nullopt, true, AccionPaloma::Omitir, ""},
      {"nueva", "00123", {"00123", "0045", 2025, false}, std::nullopt, false, AccionPaloma::Alta, ""},
      {"otro club que el del paquete", "00123", {"00999", "0045", 2025, false}, std::nullopt, false, AccionPaloma::Omitir, ""},
  };
  for (const CasoPaloma& c : tabla) {
    // Every age chosen and race year 2026, so the age choice skips nothing here.
    const DecisionPaloma d = decidirPaloma(c.clubPaquete, EdadesElegidas::Todas, 2026, c.p, c.guardada, c.socioBaja);
    EXPECT_EQ(d.accion, c.accion) << c.nombre;
    // The withdrawal-change text is followed by the suffix with its own leading space, hence two
    // spaces after its colon.
    EXPECT_EQ(d.incidencia, QString::fromUtf8(c.incidencia)) << c.nombre;
  }
}

// Pichones keeps rings of 2026 and 2025, Adultas only 2024, and Todas both years tested, following
// the one-year rule of esPichon.
TEST(DecisionPaloma, LasEdadesElegidasEnDosMilVeintiseis) {
  struct Caso {
    EdadesElegidas edades;
    std::optional<int> anio;
    AccionPaloma accion;
  };
  const std::vector<Caso> tabla = {
      {EdadesElegidas::Pichones, 2026, AccionPaloma::Alta},   {EdadesElegidas::Pichones, 2025, AccionPaloma::Alta},
      {EdadesElegidas::Pichones, 2024, AccionPaloma::Omitir}, {EdadesElegidas::Adultas, 2026, AccionPaloma::Omitir},
      {EdadesElegidas::Adultas, 2025, AccionPaloma::Omitir},  {EdadesElegidas::Adultas, 2024, AccionPaloma::Alta},
      {EdadesElegidas::Todas, 2024, AccionPaloma::Alta},      {EdadesElegidas::Todas, 2026, AccionPaloma::Alta},
      // A ring year that cannot be read: the reader's error, nothing written.
      {EdadesElegidas::Pichones, std::nullopt, AccionPaloma::Error},
      {EdadesElegidas::Adultas, std::nullopt, AccionPaloma::Error},
  };
  for (const Caso& c : tabla) {
    // A new pigeon of an active member of the package's club, so only the age choice decides
    // between adding and skipping.
    const DecisionPaloma d =
        decidirPaloma("00123", c.edades, 2026, {"00123", "0045", c.anio, false}, std::nullopt, false);
    // The enum prints as a number and an unreadable year as -1.
    EXPECT_EQ(d.accion, c.accion) << int(c.edades) << " " << c.anio.value_or(-1);
  }
}

// ---- Members ----------------------------------------------------------------

struct CasoSocio {
  const char* nombre;
  std::optional<bool> guardada;  // the stored member's state; nothing: new
  bool baja;                     // the incoming state
  // "0" and blanks count as no licence.
  const char* licencia;
  // "-" and blanks skip the DNI check.
  const char* dni;
  std::optional<HallazgosSocio> h;  // nothing: the checks failed
  const char* estado;
  // False in every row whose incoming state is withdrawn. There no check runs, and the findings,
  // even failed ones, do not matter.
  bool comprobado;
  // Check texts, the licence one before the DNI one, each ending in the state suffix.
  QStringList comprobaciones;
  // Withdrawn holders of the same licence, in the order found. They are listed even when the
  // member is rejected.
  std::vector<Propietario> marcarBaja;
  // False in every row that writes a check text, and also when the member is withdrawn on both
  // sides.
  bool guardar;
};

TEST(DecisionSocio, EstadosComprobacionesYTextos) {
  // Licence holders of club 00012, and 00007/0001, the DNI holder, of the same club as the
  // incoming 00007/0002.
  const Propietario k1234{"00012", "0034"}, k1235{"00012", "0035"}, k1236{"00012", "0036"}, k0701{"00007", "0001"};
  const HallazgosSocio nada;
  // Licence holders as (owner, withdrawn) pairs, then the DNI holder if any.
  const HallazgosSocio licenciaActiva{{{k1234, false}}, std::nullopt};
  // Only withdrawn holders: the licence is not rejected, the holders are just remarked.
  const HallazgosSocio licenciaDeBaja{{{k1235, true}, {k1236, true}}, std::nullopt};
  const HallazgosSocio dni{{}, k0701};
  const HallazgosSocio todo{{{k1234, false}, {k1235, true}}, k0701};
  // Named for the old state. The change to withdrawn carries no CL: prefix, while the return in
  // the next line does.
  const char* alta = "El ESTADO DE BAJA del socio ha variado: Alta -> Baja";
  const char* vuelta = "CL: El ESTADO DE BAJA del socio ha variado: Baja -> Alta";
  const std::vector<CasoSocio> tabla = {
      {"activo en ambos", false, false, "4713", "1Z", nada, "", true, {}, {}, true},
      {"activo y ahora de baja, sin comprobar", false, true, "4711", "12345678Z", licenciaActiva, alta, false, {}, {},
       true},
      {"vuelve con licencia ajena", true, false, "4711", "", licenciaActiva, vuelta, true,
       {"FE: El Nº DE LICENCIA COINCIDE con la del socio : 00012 / 0034 (B, A)"}, {}, false},
      {"vuelve sin coincidencias", true, false, "4713", "", nada, vuelta, true, {}, {}, true},
      {"de baja en ambos, intacto", true, true, "4711", "12345678Z", todo, "", false, {}, {}, false},
      {"nuevo con licencia 0", std::nullopt, false, "0", "", nada, "", true,
       {"CL: EL SOCIO NO TIENE Nº DE LICENCIA ( , A)"}, {}, false},
      {"nuevo con licencia en blanco", std::nullopt, false, "   ", "", nada, "", true,
       {"CL: EL SOCIO NO TIENE Nº DE LICENCIA ( , A)"}, {}, false},
      {"nuevo de baja, sin comprobar", std::nullopt, true, "", "12345678Z", todo, "", false, {}, {}, true},
      {"nuevo, titulares de baja remarcados", std::nullopt, false, "4712", "", licenciaDeBaja, "", true, {},
       {k1235, k1236}, true},
      {"nuevo con licencia de otro activo", std::nullopt, false, "4711", "", licenciaActiva, "", true,
       {"FE: El Nº DE LICENCIA COINCIDE con la del socio : 00012 / 0034 ( , A)"}, {}, false},
      {"rechazado por el DNI, remarcados igual", std::nullopt, false, "4712", "12345678Z",
       HallazgosSocio{{{k1235, true}, {k1236, true}}, k0701}, "", true,
       {"CL: El Nº DE DNI COINCIDE con la del socio : 00007 / 0001 ( , A)"}, {k1235, k1236}, false},
      {"sin licencia y DNI ajeno: dos filas", std::nullopt, false, "", "12345678Z", dni, "", true,
       {"CL: EL SOCIO NO TIENE Nº DE LICENCIA ( , A)",
        "CL: El Nº DE DNI COINCIDE con la del socio : 00007 / 0001 ( , A)"},
       {}, false},
      {"licencia, titular activo y de baja, y DNI", false, false, "4711", "12345678Z", todo, "", true,
       {"FE: El Nº DE LICENCIA COINCIDE con la del socio : 00012 / 0034 (A, A)",
        "CL: El Nº DE DNI COINCIDE con la del socio : 00007 / 0001 (A, A)"},
       {k1235}, false},
      {"DNI guion no se comprueba", std::nullopt, false, "4713", "-", dni, "", true, {}, {}, true},
      {"DNI en blanco no se comprueba", std::nullopt, false, "4713", "  ", dni, "", true, {}, {}, true},
      {"comprobación fallida", true, false, "4713", "", std::nullopt, vuelta, true,
       {"Error TRASPASANDO LA INFORMACIÓN DEL SOCIO"}, {}, false},
      {"fallo sin importancia si no se comprueba", false, true, "4713", "", std::nullopt, alta, false, {}, {}, true},
  };
  for (const CasoSocio& c : tabla) {
    // Names the row in every failure below.
    SCOPED_TRACE(c.nombre);
    // The incoming member 00007/0002, with the row's state, licence and DNI.
    const SocioEntrante e{{"00007", "0002"}, c.baja, c.licencia, c.dni};
    const DecisionSocio d = decidirSocio(e, c.guardada, c.h);
    EXPECT_EQ(d.estado, QString::fromUtf8(c.estado));
    EXPECT_EQ(d.comprobado, c.comprobado);
    EXPECT_EQ(d.comprobaciones, c.comprobaciones);
    EXPECT_EQ(d.marcarBaja, c.marcarBaja);
    EXPECT_EQ(d.guardar, c.guardar);
  }
}

}  // namespace
}  // namespace vindaro::importacion
