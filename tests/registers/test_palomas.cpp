// The pigeon register and the race maintenance commands on the small race
// day (club 00101 NORTE with members 0001 to 0003, club 00202 SUR, races
// 51 and 52 on 16/05/2026 closing at 20:00:00).

#include "registers/MantenimientoConcursos.h"
#include "registers/Palomas.h"
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace vindaro;
using fixtures::kClubNorte;
using fixtures::kClubSur;
using fixtures::kFechaDia;

namespace {

class PalomasTest : public ::testing::Test {
 protected:
  void SetUp() override { fixtures::cargarDiaPequeno(b.db); }

  // A new pigeon typed on the card: type ESP, ring box, year box, owner.
  ResultadoFicha<Paloma> alta(FichaRegistro<Paloma>& f, const QString& digitos, const QString& anio,
                               const QString& club = kClubNorte, const QString& socio = "0001") {
    f.nuevo();
    Paloma p;
    p.NAnilla = anillaDeCajas("ESP", digitos);
    p.Anio = anioDeCaja(anio);
    p.Club = club;
    p.Socio = socio;
    p.Color = "AZUL";
    return f.aceptar(p);
  }
  static QStringList textos(const SalidaFicha& r) {
    QStringList t;
    for (const auto& m : r.mensajes) t << m.texto;
    return t;
  }
  Fila paloma(const QString& anilla, int anio) const {
    return fila(b.db, "SELECT * FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?", {anilla, anio});
  }

  fixtures::BaseTemporal b;
};

TEST_F(PalomasTest, UnaPalomaNuevaSeGuardaConSuAnillaDeDiezCaracteresYSuAnio) {
  FichaRegistro<Paloma> f = fichaPalomas(b.db, kClubNorte);
  const ResultadoFicha<Paloma> r = alta(f, "123", "2005");
  ASSERT_TRUE(r.guardado) << textos(r).join('|').toStdString();
  const Fila p = paloma("ESP0000123", 2005);
  ASSERT_FALSE(p.isEmpty());
  EXPECT_EQ(p.value("Club").toString(), kClubNorte);
  EXPECT_EQ(p.value("NAnillaP").toString(), " ");  // no sire
  EXPECT_EQ(p.value("AñoP").toInt(), 0);
  EXPECT_EQ(p.value("ConcursoFederativo").toInt(), 0);

  // The same ring and year again is a duplicate naming the ring on file;
  // another year is another pigeon.
  const ResultadoFicha<Paloma> otra = alta(f, "0000123", "2005");
  EXPECT_FALSE(otra.guardado);
  EXPECT_EQ(textos(otra), QStringList{"No se permiten palomas con el mismo código.\n\n    Codigo : ESP0000123"});
  EXPECT_TRUE(alta(f, "123", "2006").guardado);
}

TEST_F(PalomasTest, AceptarRechazaAntesDeGuardar) {
  struct Caso {
    const char* nombre;
    QString digitos, anio, club, socio;
    QString mensaje;
  };
  const Caso casos[] = {
      {"año de tres cifras", "123", "205", kClubNorte, "0001", kAnioCuatroDigitos},
      {"año vacío", "123", "", kClubNorte, "0001", kAnioCuatroDigitos},
      {"anilla vacía", "", "2005", kClubNorte, "0001", "El número de la paloma no puede ser un valor nulo."},
      {"socio que no existe", "123", "2005", kClubNorte, "0099",
       "El código del socio no existe en este club. Si desea buscarlo pulse la tecla <F5>."},
  };
  for (const Caso& c : casos) {
    FichaRegistro<Paloma> f = fichaPalomas(b.db, kClubNorte);
    f.abrir();
    const ResultadoFicha<Paloma> r = alta(f, c.digitos, c.anio, c.club, c.socio);
    EXPECT_FALSE(r.guardado) << c.nombre;
    ASSERT_FALSE(r.mensajes.empty()) << c.nombre;
    EXPECT_EQ(r.mensajes.front().texto, c.mensaje) << c.nombre;
    EXPECT_EQ(f.estado().modo, ModoFicha::Edicion) << c.nombre;
  }
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM Paloma WHERE \"Año\" = 2005").toInt(), 0);
}

// A withdrawn member gets no new pigeons, but the pigeons he has can
// still be changed, withdrawn themselves included.
TEST_F(PalomasTest, SocioDeBajaSoloParaPalomasNuevasOCambiosDeDueno) {
  const Fila primera = fila(b.db, "SELECT * FROM Paloma WHERE Club = ? AND Socio = '0001' ORDER BY NAnilla", {kClubNorte});
  ejecutar(b.db, "UPDATE Socio SET Baja = 1 WHERE Club = ? AND Codigo = '0001'", {kClubNorte});
  FichaRegistro<Paloma> f = fichaPalomas(b.db, kClubNorte);
  f.abrir();
  const ResultadoFicha<Paloma> nueva = alta(f, "777", "2005");
  EXPECT_FALSE(nueva.guardado);
  EXPECT_EQ(textos(nueva),
            QStringList{"No se puede añadir palomas a este socio debido a que ha sido dado de baja."});
  f.cancelar();

  Paloma p = f.buscado({primera.value("NAnilla"), primera.value("Año")}).registro;
  f.editar();
  p.Baja = true;
  p.MotivoBaja = "PERDIDA";
  ASSERT_TRUE(f.aceptar(p).guardado);
  EXPECT_EQ(paloma(primera.value("NAnilla").toString(), primera.value("Año").toInt()).value("Baja").toInt(), 1);

  // Moving it to the withdrawn member's club mate with no licence is refused.
  ejecutar(b.db, "UPDATE Socio SET Licencia = ' ' WHERE Club = ? AND Codigo = '0002'", {kClubNorte});
  f.editar();
  p.Socio = "0002";
  const ResultadoFicha<Paloma> cambio = f.aceptar(p);
  EXPECT_FALSE(cambio.guardado);
  EXPECT_EQ(textos(cambio),
            QStringList{"No se puede añadir palomas a este socio porque no tiene el número de licencia."});
}

TEST_F(PalomasTest, EliminarSeRechazaMientrasTieneConcursos) {
  FichaRegistro<Paloma> f = fichaPalomas(b.db, kClubNorte);
  f.abrir();
  const ResultadoFicha<Paloma> r = f.pedirEliminar();  // every pigeon of the day is entered
  EXPECT_FALSE(r.pregunta);
  EXPECT_EQ(textos(r), QStringList{"No se puede eliminar la Paloma porque hay concursos asociados a ella."});
  ASSERT_TRUE(alta(f, "4321", "2020").guardado);
  const ResultadoFicha<Paloma> libre = f.pedirEliminar();
  ASSERT_TRUE(libre.pregunta);
  f.eliminar();
  EXPECT_TRUE(paloma("ESP0004321", 2020).isEmpty());
}

// Emptying a parent's ring removes the parent; an older ring that is not
// ten characters is saved under its own key.
TEST_F(PalomasTest, PadresYAnillasAntiguas) {
  GuardarRegistro(b.db, "Paloma",
                  {{"NAnilla", "12345678"}, {"Año", 1999}, {"Club", kClubNorte}, {"Socio", "0001"},
                   {"NAnillaP", "ESP0000001"}, {"AñoP", 1997}, {"NAnillaM", "0"}},
                  {"NAnilla", "Año"});
  FichaRegistro<Paloma> f = fichaPalomas(b.db, kClubNorte);
  Paloma p = f.buscado({"12345678", 1999}).registro;
  EXPECT_EQ(cajasAnilla(p.NAnilla), (std::pair<QString, QString>{"", "12345678"}));
  EXPECT_EQ(cajasPadre(p.NAnillaP, p.AnioP), (std::array<QString, 3>{"ESP", "0000001", "1997"}));
  EXPECT_EQ(cajasPadre(p.NAnillaM, p.AnioM), (std::array<QString, 3>{"ESP", "", ""}));  // a dam "0" is no dam
  EXPECT_EQ(cajasAnilla("ESP0000123"), (std::pair<QString, QString>{"ESP", "0000123"}));
  EXPECT_EQ(anioDeCaja("205"), 0);
  EXPECT_EQ(anioDeCaja("20a5"), 0);
  EXPECT_EQ(anioDeCaja(" 2005 "), 2005);
  EXPECT_EQ(anioParaCaja(0), "");

  f.editar();
  p.NAnillaP = anillaDeCajas("ESP", "");
  p.AnioP = 0;
  ASSERT_TRUE(f.aceptar(p).guardado);
  const Fila guardada = paloma("12345678", 1999);
  ASSERT_FALSE(guardada.isEmpty());
  EXPECT_EQ(guardada.value("NAnillaP").toString().trimmed(), "");
  EXPECT_EQ(guardada.value("AñoP").toInt(), 0);
  EXPECT_EQ(valor(b.db, "SELECT COUNT(*) FROM Paloma WHERE \"Año\" = 1999").toInt(), 1);

  EXPECT_EQ(colorDePaloma(b.db, {"ESP1203456", 2024}), std::optional<QString>("AZUL"));
  EXPECT_EQ(colorDePaloma(b.db, {" ESP1203456 ", 2024}), std::optional<QString>("AZUL"));
  EXPECT_EQ(colorDePaloma(b.db, {"ESP1203456", 2023}), std::nullopt);
}

TEST_F(PalomasTest, BusquedaPorAnilla) {
  GuardarRegistro(b.db, "Paloma", {{"NAnilla", "ESP0001234"}, {"Año", 2005}}, {"NAnilla", "Año"});
  struct Caso {
    QString anilla, anio;
    bool buscada, hallada;
  };
  const Caso casos[] = {
      {"esp0001234", "2005", true, true}, {" ESP0001234 ", "2005", true, true}, {"ESP0001234", "2006", true, false},
      {"0001234", "2005", true, false},   {"", "2005", false, false},          {"ESP0001234", "0", false, false},
      {"ESP0001234", "", false, false},   {"ESP0001234", "año", false, false},
  };
  for (const Caso& c : casos) {
    const auto anilla = Anilla::de(c.anilla, c.anio);
    EXPECT_EQ(anilla.has_value(), c.buscada) << c.anilla.toStdString() << " " << c.anio.toStdString();
    const auto clave = anilla ? buscarPalomaPorAnilla(b.db, *anilla) : std::nullopt;
    EXPECT_EQ(clave.has_value(), c.hallada) << c.anilla.toStdString() << " " << c.anio.toStdString();
    if (clave) {
      EXPECT_EQ((*clave)[0].toString(), "ESP0001234");
    }
  }
}

// ---- Race maintenance commands ------------------------------------------------

class ComandosConcursoTest : public PalomasTest {
 protected:
  // An entry of a pigeon on a date with its clock closing time.
  void entrada(const QString& fecha, const QString& anilla, const QString& cierre, const QString& club = kClubNorte) {
    GuardarRegistro(b.db, "PaloConc",
                    {{"Fecha", fecha}, {"Paloma", anilla}, {"Año", 2024}, {"Club", club}, {"Socio", "0001"},
                     {"HCierre", cierre}},
                    {"Fecha", "Paloma", "Año"});
  }
  QString cierre(const QString& fecha, const QString& anilla) const {
    return valor(b.db, "SELECT HCierre FROM PaloConc WHERE Fecha = ? AND Paloma = ?", {fecha, anilla}).toString();
  }
  void carrera(const QString& fecha, const QString& numero, const QString& cierre, const QString& tCamp = "50",
               const QString& tConc = "VELOCIDAD") {
    GuardarRegistro(b.db, "Concurso",
                    {{"Fecha", fecha}, {"Numero", numero}, {"HCierre", cierre}, {"TCampeonato", tCamp},
                     {"TConcurso", tConc}},
                    {"Fecha", "Numero"});
  }
  void enCarrera(const QString& fecha, const QString& numero, const QString& anilla, const QString& tCamp = "50") {
    GuardarRegistro(b.db, "PaloSeri",
                    {{"Fecha", fecha}, {"NConcurso", numero}, {"Paloma", anilla}, {"Año", 2024}, {"TCampeonato", tCamp},
                     {"Clas", 3}, {"Puntos", 90}},
                    {"Fecha", "NConcurso", "Paloma", "Año"});
  }
  int cuenta(const QString& sql, const QVariantList& v = {}) const { return valor(b.db, sql, v).toInt(); }
};

TEST_F(ComandosConcursoTest, HorasDeCierreSeAcercanUnaHoraAlCierreDelConcurso) {
  const QString dia = "2026-06-01";
  carrera(dia, "01", "20:00:45");  // the seconds do not count
  struct Caso {
    QString antes, primera, segunda;
  };
  const Caso casos[] = {
      {"19:29:59", "20:29:59", "20:29:59"}, {"19:30:00", "19:30:00", "19:30:00"},
      {"20:30:00", "20:30:00", "20:30:00"}, {"20:30:01", "19:30:01", "19:30:01"},
      {"18:00:00", "19:00:00", "20:00:00"}, {"00:00:00", "00:00:00", "00:00:00"},
      // Other forms a closing time is stored in are read as its time and
      // written back whole; a text that holds no time is left as it was.
      {"9:05", "10:05:00", "11:05:00"}, {"21:00:00.500", "20:00:00", "20:00:00"},
      {"1899-12-30 18:00:00", "19:00:00", "20:00:00"}, {"10.05.00", "10.05.00", "10.05.00"},
  };
  int n = 0;
  for (const Caso& c : casos) entrada(dia, QStringLiteral("ESP99000%1").arg(n++, 2, 10, QLatin1Char('0')), c.antes);
  // Another date's entries belong to another race.
  const QString otroDia = "2026-06-08";
  entrada(otroDia, "ESP9900099", "18:00:00");

  auto fin = actualizarHorasCierreTipos(b.db, true, false);
  ASSERT_TRUE(fin);
  EXPECT_TRUE(fin->texto.startsWith("Proceso finalizado.")) << fin->texto.toStdString();
  n = 0;
  for (const Caso& c : casos)
    EXPECT_EQ(cierre(dia, QStringLiteral("ESP99000%1").arg(n++, 2, 10, QLatin1Char('0'))), c.primera) << c.antes.toStdString();
  EXPECT_EQ(cierre(otroDia, "ESP9900099"), "18:00:00");
  actualizarHorasCierreTipos(b.db, true, false);
  n = 0;
  for (const Caso& c : casos)
    EXPECT_EQ(cierre(dia, QStringLiteral("ESP99000%1").arg(n++, 2, 10, QLatin1Char('0'))), c.segunda) << c.antes.toStdString();
}

TEST_F(ComandosConcursoTest, ConcursoQueCierraFueraDelDiaSeSaltaYSeNombra) {
  const QString dia = "2026-06-01";
  carrera(dia, "07", "23:45:00");
  entrada(dia, "ESP9900001", "22:00:00");
  const auto fin = actualizarHorasCierreTipos(b.db, true, false);
  ASSERT_TRUE(fin);
  EXPECT_TRUE(fin->texto.contains("01/06/2026  nº 07  (23:45:00)")) << fin->texto.toStdString();
  EXPECT_EQ(cierre(dia, "ESP9900001"), "22:00:00");
}

TEST_F(ComandosConcursoTest, OpcionesDeLaActualizacion) {
  const auto ninguna = actualizarHorasCierreTipos(b.db, false, false);
  ASSERT_TRUE(ninguna);
  EXPECT_EQ(ninguna->texto,
            "No ha seleccionado ninguna de las opciones por lo que los datos no han sido actualizados.");

  // Only the race-type copy: each race's rows take its championship and type.
  ejecutar(b.db, "UPDATE PaloSeri SET TCampeonato = '99', TConcurso = 'X'");
  ejecutar(b.db, "UPDATE Concurso SET TCampeonato = '02', TConcurso = 'FONDO' WHERE Numero = '52'");
  const QString antes = cierre(kFechaDia, valor(b.db, "SELECT Paloma FROM PaloConc").toString());
  const auto fin = actualizarHorasCierreTipos(b.db, false, true);
  ASSERT_TRUE(fin);
  EXPECT_EQ(fin->texto, "Proceso finalizado.");
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PaloSeri WHERE NConcurso = '52' AND (TCampeonato <> '02' OR TConcurso <> 'FONDO')"), 0);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PaloSeri WHERE NConcurso = '51' AND TCampeonato = '50' AND TConcurso = 'VELOCIDAD'"),
            fixtures::kEntradasVelocidad);
  EXPECT_EQ(cierre(kFechaDia, valor(b.db, "SELECT Paloma FROM PaloConc").toString()), antes);
}

TEST_F(ComandosConcursoTest, CopiaDeTiposRechazadaDejaLasHorasDeCierreComoEstaban) {
  const QString dia = "2026-06-01";
  carrera(dia, "01", "20:00:00");
  entrada(dia, "ESP9900001", "18:00:00");
  enCarrera(dia, "01", "ESP9900001", "99");
  ejecutar(b.db, "CREATE TRIGGER noCopiar BEFORE UPDATE OF TCampeonato ON PaloSeri "
                 "BEGIN SELECT RAISE(ABORT, 'copia rechazada'); END");
  try {
    actualizarHorasCierreTipos(b.db, true, true);
    ADD_FAILURE() << "the refused copy was not reported";
  } catch (const ErrorBD& e) {
    EXPECT_TRUE(e.texto().contains("copia rechazada")) << e.texto().toStdString();
  }
  EXPECT_EQ(cierre(dia, "ESP9900001"), "18:00:00");
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PaloSeri WHERE TCampeonato = '99'"), 1);
}

// The zone filter ends in one message: the information when every pigeon
// of the day was filtered; a warning when the pigeons of clubs without a
// zone stayed in every municipal championship, counting those pigeons (each
// once, whatever its races) and naming their clubs (it used to say
// "Traspaso realizado." and then warn in a second box).
TEST_F(ComandosConcursoTest, FiltroDeZonasDejaSoloElCampeonatoMunicipalDelClub) {
  const QString dia = "2026-06-01", otroDia = "2026-06-02";
  GuardarRegistro(b.db, "Club", {{"Codigo", "00303"}, {"Nombre", "C.C. CENTRO"}, {"Zona", "CENTRO"}}, {"Codigo"});
  GuardarRegistro(b.db, "Club", {{"Codigo", "00404"}, {"Nombre", "C.C. SIN ZONA"}, {"Zona", " "}}, {"Codigo"});
  GuardarRegistro(b.db, "Club", {{"Codigo", "00505"}, {"Nombre", "C.C. OESTE"}, {"Zona", "OESTE"}}, {"Codigo"});
  const std::pair<QString, QString> palomas[] = {{"ESP9900001", kClubNorte}, {"ESP9900002", "00303"},
                                                 {"ESP9900003", kClubSur},   {"ESP9900004", "00404"},
                                                 {"ESP9900005", "00404"},    {"ESP9900006", "00505"}};
  for (const auto& [anilla, club] : palomas) {
    GuardarRegistro(b.db, "Socio", {{"Club", club}, {"Codigo", "0001"}, {"Licencia", "1"}}, {"Club", "Codigo"});
    GuardarRegistro(b.db, "Paloma", {{"NAnilla", anilla}, {"Año", 2024}, {"Club", club}, {"Socio", "0001"}},
                    {"NAnilla", "Año"});
    for (const char* c : {"01", "02", "03", "04", "05"}) enCarrera(dia, c, anilla, c);
  }
  enCarrera(dia, "03", "ESP9999999", "04");  // a pigeon not on file
  // Another day: only pigeons of clubs with a zone.
  for (const char* anilla : {"ESP9900001", "ESP9900002"})
    for (const char* c : {"03", "04", "05"}) enCarrera(otroDia, c, anilla, c);

  const Mensaje informe = filtrarZonas(b.db, "  01/06/2026 ");
  EXPECT_EQ(informe.tipo, TipoMensaje::Aviso);
  EXPECT_EQ(informe.texto,
            "Traspaso realizado en parte.\nPalomas que siguen en todos los campeonatos municipales porque su club no "
            "tiene zona NORTE, CENTRO o SUR: 3.\nClubes sin zona: 2\n- 00404  C.C. SIN ZONA\n- 00505  C.C. OESTE");
  auto campeonatos = [&](const QString& anilla, const QString& fecha = "2026-06-01") {
    QStringList r;
    for (const Fila& f : filas(b.db, "SELECT TCampeonato FROM PaloSeri WHERE Fecha = ? AND Paloma = ? ORDER BY 1",
                               {fecha, anilla}))
      r << f.value("TCampeonato").toString();
    return r.join(',');
  };
  EXPECT_EQ(campeonatos("ESP9900001"), "01,02,03");
  EXPECT_EQ(campeonatos("ESP9900002"), "01,02,04");
  EXPECT_EQ(campeonatos("ESP9900003"), "01,02,05");
  for (const char* anilla : {"ESP9900004", "ESP9900005", "ESP9900006"})
    EXPECT_EQ(campeonatos(anilla), "01,02,03,04,05") << anilla;
  EXPECT_EQ(campeonatos("ESP9999999"), "04");

  const Mensaje todas = filtrarZonas(b.db, "02/06/2026");
  EXPECT_EQ(todas.tipo, TipoMensaje::Informacion);
  EXPECT_EQ(todas.texto, "Traspaso realizado.");
  EXPECT_EQ(campeonatos("ESP9900001", otroDia), "03");
  EXPECT_EQ(campeonatos("ESP9900002", otroDia), "04");

  // A text that is no date changes nothing.
  for (const QString& mal : {QString(), QStringLiteral("32/01/2026"), QStringLiteral("ayer")}) {
    const Mensaje r = filtrarZonas(b.db, mal);
    EXPECT_TRUE(r.texto.startsWith("El proceso se ha cancelado por una de estas razones: "));
  }
}

// A pigeon whose club the club register lacks has no zone to filter by: it
// stays in every municipal championship, as a club without a zone's do, and
// the warning counts those pigeons apart and names their clubs by code (it
// used to say "Traspaso realizado." as if every pigeon had been filtered).
// The named clubs stop at twenty, the rest counted.
TEST_F(ComandosConcursoTest, FiltroDeZonasCuentaLasPalomasDeClubesQueNoEstanEnElRegistro) {
  const QString kFalta =
      "Palomas que siguen en todos los campeonatos municipales porque su club no está en el registro de clubes: ";
  const QString kSinZona =
      "Palomas que siguen en todos los campeonatos municipales porque su club no tiene zona NORTE, CENTRO o SUR: ";
  // The twenty and twenty-one clubs of the limit: 00601, 00602, … each with
  // one pigeon in the three races.
  auto clubesSeguidos = [](int n) {
    std::vector<std::pair<QString, QString>> r;
    for (int i = 1; i <= n; ++i) r.push_back({QString("ESP99%1").arg(600 + i, 5, 10, QChar('0')), QString("00%1").arg(600 + i)});
    return r;
  };
  QString veinte;
  for (int i = 1; i <= 20; ++i) veinte += QString("\n- 00%1").arg(600 + i);
  struct Caso {
    const char* nombre;
    std::vector<std::pair<QString, QString>> palomas;  // ring and its club (owner 0001 of that club)
    std::vector<QString> soloEn04;                     // rings entered in race 04 only
    TipoMensaje tipo;
    QString texto;
  };
  const Caso casos[] = {
      {"un club que falta, otro con zona",
       {{"ESP9910001", "00606"}, {"ESP9910002", "00606"}, {"ESP9910003", kClubNorte}},
       {},
       TipoMensaje::Aviso,
       "Traspaso realizado en parte.\n" + kFalta + "2.\nClubes que no están en el registro: 1\n- 00606"},
      {"uno sin zona y dos que faltan, uno en una sola carrera",
       {{"ESP9910001", "00404"}, {"ESP9910002", "00707"}, {"ESP9910003", "00808"}, {"ESP9910004", kClubSur}},
       {"ESP9910003"},
       TipoMensaje::Aviso,
       "Traspaso realizado en parte.\n" + kSinZona + "1.\nClubes sin zona: 1\n- 00404  C.C. SIN ZONA\n" + kFalta +
           "2.\nClubes que no están en el registro: 2\n- 00707\n- 00808"},
      {"veinte clubes que faltan, todos nombrados", clubesSeguidos(20), {}, TipoMensaje::Aviso,
       "Traspaso realizado en parte.\n" + kFalta + "20.\nClubes que no están en el registro: 20" + veinte},
      {"veintiuno, el último contado", clubesSeguidos(21), {}, TipoMensaje::Aviso,
       "Traspaso realizado en parte.\n" + kFalta + "21.\nClubes que no están en el registro: 21" + veinte +
           "\n- y 1 más."},
      {"todos con zona", {{"ESP9910001", kClubNorte}, {"ESP9910002", kClubSur}}, {}, TipoMensaje::Informacion,
       "Traspaso realizado."},
  };
  GuardarRegistro(b.db, "Club", {{"Codigo", "00404"}, {"Nombre", "C.C. SIN ZONA"}, {"Zona", " "}}, {"Codigo"});
  const QString dia = "2026-06-01";
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ejecutar(b.db, "DELETE FROM PaloSeri WHERE Fecha = ?", {dia});
    ejecutar(b.db, "DELETE FROM Paloma WHERE NAnilla LIKE 'ESP99%'");
    for (const auto& [anilla, club] : c.palomas) {
      GuardarRegistro(b.db, "Socio", {{"Club", club}, {"Codigo", "0001"}, {"Licencia", "1"}}, {"Club", "Codigo"});
      GuardarRegistro(b.db, "Paloma", {{"NAnilla", anilla}, {"Año", 2024}, {"Club", club}, {"Socio", "0001"}},
                      {"NAnilla", "Año"});
      const bool soloUna = std::find(c.soloEn04.begin(), c.soloEn04.end(), anilla) != c.soloEn04.end();
      for (const char* carrera : {"01", "03", "04", "05"})
        if (!soloUna || QString(carrera) == "04") enCarrera(dia, carrera, anilla, carrera);
    }
    const Mensaje informe = filtrarZonas(b.db, "01/06/2026");
    EXPECT_EQ(informe.tipo, c.tipo);
    EXPECT_EQ(informe.texto, c.texto);
    // What is stored: a pigeon of a club with a zone keeps that zone's
    // race and the non-municipal one; every other keeps all it had.
    for (const auto& [anilla, club] : c.palomas) {
      QStringList quedan;
      for (const Fila& f : filas(b.db, "SELECT TCampeonato FROM PaloSeri WHERE Fecha = ? AND Paloma = ? ORDER BY 1",
                                 {dia, anilla}))
        quedan << f.value("TCampeonato").toString();
      const QString esperadas = club == kClubNorte                                              ? "01,03"
                                : club == kClubSur                                              ? "01,05"
                                : std::find(c.soloEn04.begin(), c.soloEn04.end(), anilla) != c.soloEn04.end() ? "04"
                                                                                                : "01,03,04,05";
      EXPECT_EQ(quedan.join(','), esperadas) << anilla.toStdString();
    }
  }
}

TEST_F(ComandosConcursoTest, LimpiarPuntosPoneACeroLosSeisCampos) {
  ejecutar(b.db, "UPDATE PaloSeri SET Clas = 4, Puntos = 80, ClasD = 2, PuntosD = 70, ClasS = 1, PuntosS = 60, Velocidad = 1234.5");
  EXPECT_EQ(limpiarPuntos(b.db), std::nullopt);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PaloSeri WHERE Clas <> 0 OR Puntos <> 0 OR ClasD <> 0 OR PuntosD <> 0 "
                   "OR ClasS <> 0 OR PuntosS <> 0"),
            0);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PaloSeri WHERE Velocidad = 1234.5"),
            fixtures::kEntradasVelocidad + fixtures::kEntradasFondo);
}

TEST_F(ComandosConcursoTest, TraspasoDeLasPalomasDeUnClub) {
  const QString origen = "2026-06-01", destino = "2026-06-08";
  carrera(origen, "01", "20:00:00");
  carrera(origen, "02", "20:00:00");
  carrera(destino, "03", "20:00:00", "02", "FONDO");
  for (const char* anilla : {"ESP9900001", "ESP9900002", "ESP9900003"})
    GuardarRegistro(b.db, "Paloma", {{"NAnilla", anilla}, {"Año", 2024}, {"Club", kClubNorte}, {"Socio", "0001"}},
                    {"NAnilla", "Año"});
  // 1: only in the origin race; 2: also in race 02 of the origin date;
  // 3: already entered on the destination date.
  for (const char* anilla : {"ESP9900001", "ESP9900002", "ESP9900003"}) {
    enCarrera(origen, "01", anilla);
    entrada(origen, anilla, "20:00:00");
  }
  enCarrera(origen, "02", "ESP9900002");
  entrada(destino, "ESP9900003", "20:00:00");

  const PeticionTraspaso p{"01/06/2026", "01", kClubNorte, "08/06/2026", "03"};
  // A failed write leaves both races as they were.
  ejecutar(b.db, "CREATE TRIGGER falla BEFORE INSERT ON PaloConc BEGIN SELECT RAISE(ABORT, 'disco lleno'); END");
  const Mensaje fallo = traspasarConcurso(b.db, p);
  EXPECT_EQ(fallo.tipo, TipoMensaje::Critico);
  EXPECT_TRUE(fallo.texto.contains("disco lleno"));
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND NConcurso = '01'", {origen}), 3);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PaloConc WHERE Fecha = ?", {origen}), 3);
  ejecutar(b.db, "DROP TRIGGER falla");

  EXPECT_EQ(traspasarConcurso(b.db, p).texto, "Traspaso realizado.");
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND NConcurso = '01'", {origen}), 0);
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND NConcurso = '03' AND TCampeonato = '02' "
                   "AND TConcurso = 'FONDO' AND Puntos = 90",
                   {destino}),
            3);
  auto entradas = [&](const QString& anilla) {
    return QStringLiteral("%1/%2").arg(cuenta("SELECT COUNT(*) FROM PaloConc WHERE Fecha = ? AND Paloma = ?", {origen, anilla}))
        .arg(cuenta("SELECT COUNT(*) FROM PaloConc WHERE Fecha = ? AND Paloma = ?", {destino, anilla}));
  };
  EXPECT_EQ(entradas("ESP9900001"), "0/1");  // moved
  EXPECT_EQ(entradas("ESP9900002"), "1/1");  // copied
  EXPECT_EQ(entradas("ESP9900003"), "0/1");  // origin entry deleted
  // Both races' counts follow their entries.
  EXPECT_EQ(cuenta("SELECT Total FROM Concurso WHERE Fecha = ? AND Numero = '01'", {origen}), 0);
  EXPECT_EQ(cuenta("SELECT Total FROM Concurso WHERE Fecha = ? AND Numero = '03'", {destino}), 3);

  // The same race as origin and destination changes nothing.
  EXPECT_EQ(traspasarConcurso(b.db, {"08/06/2026", "03", kClubNorte, "08/06/2026", "03"}).texto, "Traspaso realizado.");
  EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ?", {destino}), 3);
}

// Pigeons of the club the destination race already holds are not moved:
// they stay in the origin race too, and the closing message is a warning
// that counts the moved ones and names the ones left, never "Traspaso
// realizado." alone. Another club's pigeon in the destination race is no
// concern of the move.
TEST_F(ComandosConcursoTest, TraspasoCuentaLasQueYaEstabanEnElDestino) {
  const QString origen = "2026-06-01", destino = "2026-06-08";
  carrera(origen, "01", "20:00:00");
  carrera(destino, "03", "20:00:00");
  struct Caso {
    const char* anilla;
    QString club;
    bool enOrigen, enDestino;
    int origenDespues, destinoDespues;  // its rows in each race afterwards
  };
  const Caso casos[] = {
      {"ESP9900011", kClubNorte, true, false, 0, 1},  // moved
      {"ESP9900012", kClubNorte, true, true, 1, 1},   // left in both
      {"ESP9900013", kClubNorte, true, false, 0, 1},  // moved
      {"ESP9900014", kClubNorte, true, true, 1, 1},   // left in both
      {"ESP9900015", kClubSur, false, true, 0, 1},    // another club's, only in the destination
  };
  for (const Caso& c : casos) {
    GuardarRegistro(b.db, "Paloma", {{"NAnilla", c.anilla}, {"Año", 2024}, {"Club", c.club}, {"Socio", "0001"}},
                    {"NAnilla", "Año"});
    if (c.enOrigen) enCarrera(origen, "01", c.anilla);
    if (c.enDestino) enCarrera(destino, "03", c.anilla);
  }
  const Mensaje m = traspasarConcurso(b.db, {"01/06/2026", "01", kClubNorte, "08/06/2026", "03"});
  EXPECT_EQ(m.tipo, TipoMensaje::Aviso);
  EXPECT_EQ(m.titulo, "AVISO");
  EXPECT_EQ(m.texto,
            "Traspaso realizado en parte.\nPalomas del club traspasadas al concurso destino: 2.\n"
            "Palomas del club no traspasadas porque ya estaban en el concurso destino (siguen también en el concurso "
            "origen): 2.\n- ESP9900012-2024\n- ESP9900014-2024");
  for (const Caso& c : casos) {
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND NConcurso = '01' AND Paloma = ?",
                     {origen, c.anilla}),
              c.origenDespues)
        << c.anilla;
    EXPECT_EQ(cuenta("SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND NConcurso = '03' AND Paloma = ?",
                     {destino, c.anilla}),
              c.destinoDespues)
        << c.anilla;
  }
}

TEST_F(ComandosConcursoTest, RespuestasDelTraspasoSeCompruebanEnOrden) {
  struct Caso {
    PeticionTraspaso p;
    int pasos;
    QString mensaje;  // empty: accepted
  };
  const QString sinConcurso = "No se ha encontrado ningun concurso con esa fecha y numero.";
  const Caso casos[] = {
      {{"", "", "", "", ""}, 1, "La fecha introducida no es correcta."},
      {{"16/05/2026", "51", "", "", ""}, 2, ""},
      {{"16/05/2026", "5", "", "", ""}, 2, sinConcurso},
      {{" 16/05/2026 ", "51' OR '1'='1", "", "", ""}, 2, sinConcurso},
      {{"16/05/2026", "51", "99999", "", ""}, 3, "El club introducido no existe."},
      {{"16/05/2026", "51", kClubNorte, "31/02/2026", ""}, 4, "La fecha introducida no es correcta."},
      {{"16/05/2026", "51", kClubNorte, "16/05/2026", "3"}, 5, sinConcurso},
      {{"16/05/2026", "51", kClubNorte, "16/05/2026", "52"}, 5, ""},
  };
  for (const Caso& c : casos) {
    const auto m = comprobarTraspaso(b.db, c.p, c.pasos);
    EXPECT_EQ(m ? m->texto : QString(), c.mensaje) << c.p.numeroOrigen.toStdString() << " " << c.pasos;
  }
}

}  // namespace
