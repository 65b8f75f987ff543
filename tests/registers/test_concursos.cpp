// The race card's logic on the small race day: the checks before storing
// in their order, the store of a race with its series and days in one
// unit, copy, delete, the kept pool setting, the sun-time warning, the
// scoring share and the next series code.

#include "registers/Concursos.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/datos/Esquema.h"
#include "app/datos/Registro.h"
#include "app/reglas/NumeroPalomas.h"
#include "fixtures/Fixtures.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vindaro;
using namespace vindaro::registros;
using fixtures::kFechaDia;

namespace {

// Expected start of the refusal when a new race reuses a stored date and number; the cases check
// it with startsWith because the full text goes on to list the stored race's data.
const QString kDuplicado = QStringLiteral("No se permiten concursos con la misma fecha y número de concurso.");
// Refusal for a cleared date or a blank number; it is the first check, so such a race is refused
// before any time or points are looked at.
const QString kClaveNula = QStringLiteral("La fecha y número del concurso no pueden tener un valor nulo.");
// Refusal seen on a club installation that types a federation race number; the rights case expects
// one more line after it.
const QString kFederativo =
    QStringLiteral("Este Concurso está clasificado como federativo, y solo la federación puede modificarlo.");

// An open race card on a database, as its window drives it.
struct TarjetaAbierta {
  // The card is built for the given installation code and opened at once, so every case starts
  // from an open card before calling nuevo, buscado or editar.
  TarjetaAbierta(const QSqlDatabase& db, const QString& instalacion) : ficha(fichaConcursos(db, instalacion)) {
    ficha.abrir();
  }
  // Passes the typed race to the card's Accept; the result carries the saved flag, the messages,
  // any question and the box to focus.
  ResultadoFicha<Concurso> aceptar(const Concurso& c) { return ficha.aceptar(c); }
  FichaRegistro<Concurso> ficha;
};

// Flattens the result's messages into their texts, in order, so a case can compare the whole
// sequence or join it into a failure note.
QStringList textos(const SalidaFicha& r) {
  QStringList t;
  for (const auto& m : r.mensajes) t << m.texto;
  return t;
}

// A complete new race of one day.
Concurso carreraNueva(const QString& fecha = "12/04/2014", const QString& numero = "05") {
  // Every field the checks look at holds a valid value, with opening and closing times equal and
  // one day, so this race is accepted as it is and each check case breaks just one thing.
  Concurso c;
  // The default "12/04/2014" becomes 2014-04-12, the ISO form the queries below use; text that
  // does not parse leaves an invalid QDate.
  c.Fecha = QDate::fromString(fecha, "dd/MM/yyyy");
  c.Numero = numero;
  c.Nombre = "PRUEBA";
  c.TCampeonato = "50";
  c.PuntoSuelta = "101";
  c.TConcurso = "VELOCIDAD";
  c.TSerie = "GENERAL";
  c.Duracion = 1;
  c.HSuelta = "07:30:00";
  c.HApertura = "07:00:00";
  c.HCierre = "07:00:00";
  c.Puntos = 100;
  c.Incremento = -10;
  return c;
}

// The count and code vary per call; the other values are fixed, so a stored series always reads
// back IncrementoS -5.
SerieConcurso serie(const QString& codigo, qint64 palomas) {
  SerieConcurso s;
  s.Codigo = codigo;
  s.NPalomas = palomas;
  s.NSeries = 4;
  s.NSPuntuan = 2;
  s.PuntosS = 50;
  s.IncrementoS = -5;
  return s;
}

class ConcursosTest : public ::testing::Test {
 protected:
  // Each test gets the small race day, which holds race 51 on kFechaDia with entries and series S0
  // and S1, as later cases rely on.
  void SetUp() override { fixtures::cargarDiaPequeno(b.db); }

  // An empty Fila means the race is not stored, which is how refusal cases prove nothing was
  // written.
  Fila concurso(const QString& fechaIso, const QString& numero) const {
    return fila(b.db, "SELECT * FROM Concurso WHERE Fecha = ? AND Numero = ?", {fechaIso, numero});
  }
  // Lists stored series codes, marking the pool series with "*", e.g. {"S1", "S2*"}; the key is
  // dereferenced, so date and number must form one.
  QStringList series(const QString& fechaIso, const QString& numero) const {
    QStringList r;
    for (const SerieConcurso& s : seriesDeConcurso(b.db, *ClaveConcurso::de(fechaIso, numero)))
      r << s.Codigo + (s.Apuesta ? "*" : "");
    return r;
  }
  // The table name is put into the SQL as text, so only literal names are passed here.
  qint64 cuenta(const char* tabla) const {
    return valor(b.db, QStringLiteral("SELECT COUNT(*) FROM %1").arg(QString::fromUtf8(tabla))).toLongLong();
  }
  // The race as the card shows it.
  Concurso mostrado(const QString& fechaIso, const QString& numero) const {
    // Reads the race as the card shows it; value() needs the race to exist.
    return leerConcurso(b.db, *ClaveConcurso::de(fechaIso, numero)).value();
  }
  // Stores without the card, so no check or message is involved; cases use it to set up races.
  void guardar(const Concurso& c) const { guardarConcurso(b.db, c); }

  fixtures::BaseTemporal b;
};

}  // namespace

// ---- Checks before storing --------------------------------------------------

// Each refusal in the order of the checks, with its message; nothing is
// stored and the card stays in edit mode with what was typed.
TEST_F(ConcursosTest, ComprobacionesEnOrdenConSusMensajes) {
  // One row of the table: a label for the trace, the change made to a valid race, and the one
  // message expected.
  struct Caso {
    const char* nombre;
    std::function<void(Concurso&)> cambio;
    QString mensaje;  // empty: accepted
  };
  // The accepted rows pin the edges: 32000 points pass and 32001 is refused, a decrement of 100
  // passes while 101 and -1 are refused, durations 0, 8 and empty are refused.
  const std::vector<Caso> casos = {
      {"fecha sin tocar", [](Concurso& c) { c.Fecha = QDate(); }, kClaveNula},
      {"número vacío", [](Concurso& c) { c.Numero = " "; }, kClaveNula},
      {"sin suelta", [](Concurso& c) { c.HSuelta = horaDeCaja("  :  :  "); }, "Debe indicar la Hora de Suelta"},
      {"suelta imposible", [](Concurso& c) { c.HSuelta = horaDeCaja("25:00:00"); }, registros::kHoraIncorrecta},
      {"minutos imposibles", [](Concurso& c) { c.HSuelta = horaDeCaja("12:60:00"); }, registros::kHoraIncorrecta},
      {"sin apertura", [](Concurso& c) { c.HApertura = ""; }, "Debe indicar la Hora de Apertura"},
      {"sin cierre", [](Concurso& c) { c.HCierre = ""; }, "Debe indicar la Hora de Cierre"},
      {"cierre distinto", [](Concurso& c) { c.HCierre = "07:00:01"; },
       "La Hora de Apertura y la Hora de Cierre no coinciden. Revise los datos."},
      {"cierre igual", [](Concurso&) {}, ""},
      {"puntos 32000", [](Concurso& c) { c.Puntos = 32000; c.PuntosD = 32000; }, ""},
      {"puntos 32001", [](Concurso& c) { c.Puntos = 32001; }, kPuntosFueraDeRango},
      {"puntos designados 32001", [](Concurso& c) { c.PuntosD = 32001; }, kPuntosFueraDeRango},
      {"serie PUL sin tipo", [](Concurso& c) { c.series = {serie("S0", 2)}; c.elegirSerieApuesta("S0"); },
       "Debe elegir el tipo de pul."},
      {"tipo PUL sin serie", [](Concurso& c) { c.CodigoApuestaTipo = 2; }, ""},
      {"incremento con signo", [](Concurso& c) { c.IncrementoD = numeroDeCaja("+5"); }, ""},
      {"duración 0", [](Concurso& c) { c.Duracion = 0; }, kDuracionIncorrecta},
      {"duración 8", [](Concurso& c) { c.Duracion = 8; }, kDuracionIncorrecta},
      {"duración vacía", [](Concurso& c) { c.Duracion = numeroDeCaja(""); }, kDuracionIncorrecta},
      {"decremento 101", [](Concurso& c) { c.Duracion = 2; c.dias[0].decremento = 101; }, kDecrementoIncorrecto},
      {"decremento negativo", [](Concurso& c) { c.Duracion = 2; c.dias[0].decremento = -1; }, kDecrementoIncorrecto},
      {"decremento 100", [](Concurso& c) { c.Duracion = 2; c.dias[0].decremento = 100; }, ""},
  };
  for (const Caso& caso : casos) {
    SCOPED_TRACE(caso.nombre);
    // An accepted case stores race 05 of 2014-04-12; deleting it first keeps the next case from
    // being refused as a duplicate.
    ejecutar(b.db, "DELETE FROM Concurso WHERE Fecha = '2014-04-12'");
    // A fresh card per case, since a refused case leaves its card in edit mode.
    TarjetaAbierta t(b.db, kClubFederacion);
    t.ficha.nuevo();
    Concurso c = carreraNueva();
    caso.cambio(c);
    const ResultadoFicha<Concurso> r = t.aceptar(c);
    if (caso.mensaje.isEmpty()) {
      // The joined messages show why a store expected to pass did not.
      EXPECT_TRUE(r.guardado) << textos(r).join('|').toStdString();
      EXPECT_FALSE(concurso("2014-04-12", "05").isEmpty());
    } else {
      // Exactly one message, the expected one, and no other check's text.
      EXPECT_EQ(textos(r), QStringList{caso.mensaje});
      EXPECT_TRUE(concurso("2014-04-12", "05").isEmpty());
      // Edit mode as a new record keeps what was typed on the card for correction.
      EXPECT_EQ(t.ficha.estado().modo, ModoFicha::Edicion);
      EXPECT_TRUE(t.ficha.estado().nuevo);
    }
  }
}

// Date 16/05/2026 and number 51 are the fixture's stored race, so this new race is a duplicate of
// it.
TEST_F(ConcursosTest, NuevoConClaveGuardadaDaElDuplicadoConSusDatos) {
  TarjetaAbierta t(b.db, kClubFederacion);
  t.ficha.nuevo();
  const ResultadoFicha<Concurso> r = t.aceptar(carreraNueva("16/05/2026", "51"));
  ASSERT_EQ(r.mensajes.size(), 1u);
  const QString m = r.mensajes[0].texto;
  EXPECT_TRUE(m.startsWith(kDuplicado)) << m.toStdString();
  EXPECT_TRUE(m.contains("16/05/2026")) << m.toStdString();
  // The number appears on its own labelled line with this exact padding.
  EXPECT_TRUE(m.contains("    Numero    : 51")) << m.toStdString();
  // The message carries the stored race's name, read from its row.
  EXPECT_TRUE(m.contains(concurso(kFechaDia, "51").value("Nombre").toString()));
  EXPECT_EQ(t.ficha.estado().modo, ModoFicha::Edicion);
}

// The federation's rights: on a club installation race 49 is refused,
// naming the club's numbers, and stays for correction; 50 is allowed; an
// empty number is met by the key check and stays for correction.
TEST_F(ConcursosTest, DerechosDeLaFederacionYNumeroVacio) {
  {
    // "00101" is a club installation, not the federation's.
    TarjetaAbierta t(b.db, "00101");
    t.ficha.nuevo();
    // 49 is below 50, the first number a club may use.
    const ResultadoFicha<Concurso> r = t.aceptar(carreraNueva("12/04/2014", "49"));
    EXPECT_EQ(textos(r), QStringList{kFederativo + "\nUn club puede usar los códigos del 50 en adelante."});
    EXPECT_EQ(t.ficha.estado().modo, ModoFicha::Edicion);
    EXPECT_TRUE(t.ficha.estado().nuevo);
    EXPECT_TRUE(concurso("2014-04-12", "49").isEmpty());
  }
  {
    TarjetaAbierta t(b.db, "00101");
    t.ficha.nuevo();
    // An empty number is met by the key check before the rights check, so the refusal is
    // kClaveNula, not the federation one.
    const ResultadoFicha<Concurso> r = t.aceptar(carreraNueva("12/04/2014", ""));
    EXPECT_EQ(textos(r), QStringList{kClaveNula});
    EXPECT_EQ(t.ficha.estado().modo, ModoFicha::Edicion);
    EXPECT_TRUE(t.ficha.estado().nuevo);
    // The focus goes to the date box, the first part of the key.
    EXPECT_EQ(r.foco, static_cast<int>(FocoConcurso::Fecha));
  }
  {
    TarjetaAbierta t(b.db, "00101");
    t.ficha.nuevo();
    // 50 is the first number a club may store.
    EXPECT_TRUE(t.aceptar(carreraNueva("12/04/2014", "50")).guardado);
  }
}

// ---- Storing: series, days, values ------------------------------------------

TEST_F(ConcursosTest, SeriesSeReescribenConLaPulSoloEnLaElegida) {
  TarjetaAbierta t(b.db, kClubFederacion);
  t.ficha.nuevo();
  Concurso c = carreraNueva();
  c.CodigoApuestaTipo = 2;
  // The third row has a blank code and is dropped on store.
  c.series = {serie("S1", 2), serie("S2", 3), serie("  ", 9)};
  // Only S2 is marked as pool series, so only it reads back with "*".
  c.elegirSerieApuesta("S2");
  ASSERT_TRUE(t.aceptar(c).guardado);
  EXPECT_EQ(series("2014-04-12", "05"), (QStringList{"S1", "S2*"}));  // the blank row is not stored
  const Fila s1 = fila(b.db, "SELECT * FROM Serie WHERE Fecha = '2014-04-12' AND Codigo = 'S1'");
  EXPECT_EQ(s1.value("NPalomas").toInt(), 2);
  EXPECT_EQ(s1.value("IncrementoS").toInt(), -5);

  // Removing S2 from the grid and storing leaves S1 alone.
  Concurso editado = mostrado("2014-04-12", "05");
  EXPECT_EQ(editado.serieApuesta(), "S2");
  // Removes grid row 1, which is S2.
  editado.series = quitarSerie(editado.series, 1);
  // The failure note calls aceptar a second time, but only when the first store fails.
  ASSERT_TRUE(t.aceptar(editado).guardado) << textos(t.aceptar(editado)).join('|').toStdString();
  EXPECT_EQ(series("2014-04-12", "05"), QStringList{"S1"});
}

TEST_F(ConcursosTest, DiasDeLaDuracionSoloYHorasVaciasComoCeros) {
  // Stored with duration 1, so the later-day values below come only from the UPDATE.
  guardar(carreraNueva());
  // Values of later days that a shorter race leaves alone.
  ejecutar(b.db,
           "UPDATE Concurso SET HPuestaSol4 = '19:00:00', HSalidaSol4 = '06:00:00', Porcentaje4 = 40, "
           "HPuestaSol7 = '18:00:00', Porcentaje7 = 70 WHERE Fecha = '2014-04-12'");
  Concurso c = mostrado("2014-04-12", "05");
  c.Duracion = 3;
  // dias[0] is day 2, dias[1] day 3, dias[2] day 4; an empty sunrise is typed for day 2.
  c.dias[0] = {"20:00:00", "", 10};
  c.dias[1] = {"20:01:00", "06:30:00", 0};
  c.dias[2] = {"21:00:00", "05:00:00", 99};  // day 4: beyond the duration
  TarjetaAbierta t(b.db, kClubFederacion);
  // The card edits the stored race rather than a new one.
  t.ficha.buscado({"2014-04-12", "05"});
  ASSERT_TRUE(t.aceptar(c).guardado);

  const Fila f = concurso("2014-04-12", "05");
  EXPECT_EQ(f.value("Duracion").toInt(), 3);
  EXPECT_EQ(f.value("HPuestaSol2").toString(), "20:00:00");
  // The empty sunrise of day 2 is stored as 00:00:00.
  EXPECT_EQ(f.value("HSalidaSol2").toString(), "00:00:00");
  EXPECT_EQ(f.value("Porcentaje2").toInt(), 10);
  EXPECT_EQ(f.value("Porcentaje3").toInt(), 0);
  // Day 4 keeps its stored 19:00:00, 06:00:00 and 40, not the typed 21:00:00, 05:00:00 and 99,
  // because the duration is 3.
  EXPECT_EQ(f.value("HPuestaSol4").toString(), "19:00:00");
  EXPECT_EQ(f.value("HSalidaSol4").toString(), "06:00:00");
  EXPECT_EQ(f.value("Porcentaje4").toInt(), 40);
  // Day 7 is never touched by a three-day store.
  EXPECT_EQ(f.value("HPuestaSol7").toString(), "18:00:00");
  EXPECT_EQ(f.value("Porcentaje7").toInt(), 70);

  const Concurso visto = mostrado("2014-04-12", "05");
  // A stored 00:00:00 shows empty, so it reads back as the user left it.
  EXPECT_EQ(horaSolEnCaja(visto.dias[0].salida), "");  // 00:00:00 shows empty
  EXPECT_EQ(visto.dias[1].salida, "06:30:00");
  // Day 4 is shown with its stored values even though the race lasts three days.
  EXPECT_EQ(visto.dias[2], (DiaConcurso{"19:00:00", "06:00:00", 40}));
  EXPECT_EQ(visto.Duracion, 3);
}

// What is typed comes back as typed: quotes, an unknown pool type, the
// code of a championship no longer on file.
TEST_F(ConcursosTest, TextosYCodigosSeGuardanComoEstan) {
  Concurso c = carreraNueva();
  // Quotes, percent and underscore matter in SQL literals and LIKE patterns; they must come back
  // unchanged.
  c.Nombre = "O'DONNELL \"GRAN\" % _";
  c.Metereologia = "Viento 'norte'";
  c.TCampeonato = "77";
  // An unknown pool type is kept as typed and survives a second store of what was read.
  c.CodigoApuestaTipo = 99;
  c.series = {serie("SA", 2)};
  guardar(c);
  const Concurso visto = mostrado("2014-04-12", "05");
  EXPECT_EQ(visto.Nombre, c.Nombre);
  EXPECT_EQ(visto.Metereologia, c.Metereologia);
  EXPECT_EQ(visto.TCampeonato, "77");
  EXPECT_EQ(visto.CodigoApuestaTipo, 99);
  guardar(visto);
  EXPECT_EQ(concurso("2014-04-12", "05").value("CodigoApuestaTipo").toInt(), 99);
  EXPECT_EQ(series("2014-04-12", "05"), QStringList{"SA"});
}

// Counts typed on the card stand until the race's entries change; the
// change of one pigeon (as the entries form and the basketing desk make it)
// then leaves the race's real counts, not the typed ones moved by one.
// Counts the card stores unchanged stay the program's own.
TEST_F(ConcursosTest, CuentasTecleadasSeCuentanDeNuevoAlCambiarUnaPaloma) {
  // With 10 %, Puntuan becomes a tenth of the pigeons in competition.
  ejecutar(b.db, "UPDATE Genera SET PorcentajePuntos = 10");
  const QString fecha = fixtures::kFechaDia;
  // Makes race 51's stored counts the program's own before any are typed.
  ActualizarNumeroPalomasConcurso(b.db, *ClaveConcurso::de(fecha, "51"));
  // Real counts as "total/in competition", counting every entry and those whose Modalidad is not
  // FC.
  const auto reales = [&] {
    return QStringLiteral("%1/%2")
        .arg(valor(b.db, "SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND NConcurso = '51'", {fecha}).toInt())
        .arg(valor(b.db, "SELECT COUNT(*) FROM PaloSeri WHERE Fecha = ? AND NConcurso = '51' AND Modalidad <> 'FC'",
                   {fecha})
                 .toInt());
  };
  const auto guardadas = [&] {
    const Fila f = concurso(fecha, "51");
    return f.value("Total").toString() + "/" + f.value("Competicion").toString();
  };
  // One pigeon more in competition, as a write of its rows counts it.
  int n = 0;
  // Each call adds ring ESP7777701, then ESP7777702, of 2025; the pigeon's races are read before
  // and after its row is written and the difference is applied to that day's counts, as the
  // entries form does.
  const auto entraUna = [&] {
    const Anilla nueva{QStringLiteral("ESP77777%1").arg(++n, 2, 10, QChar('0')), 2025};
    const auto antes = ConcursosDePaloma(b.db, fecha, nueva);
    GuardarRegistro(b.db, "PaloSeri",
                    {{"Fecha", fecha}, {"NConcurso", "51"}, {"Paloma", nueva.numero}, {"Año", nueva.anio},
                     {"Modalidad", "CO"}},
                    {"Fecha", "NConcurso", "Paloma", "Año"});
    CambiosCuentas cambios;
    AnotarCambio(cambios, antes, ConcursosDePaloma(b.db, fecha, nueva));
    AplicarCambiosCuentas(b.db, fecha, cambios);
  };

  Concurso c = mostrado(fecha, "51");
  // Typed counts ten above the real ones.
  c.Total += 10;
  c.Competicion += 10;
  guardar(c);
  // The typed counts stand after a plain store.
  EXPECT_EQ(guardadas(), QStringLiteral("%1/%2").arg(c.Total).arg(c.Competicion));  // typed, kept
  entraUna();
  // One entry later the stored counts are the real ones, not the typed ones plus one.
  EXPECT_EQ(guardadas(), reales());
  // The real total, kept to check the next entry moves it by one.
  const int total = reales().section('/', 0, 0).toInt();
  // 10 % of those in competition, halves to even.
  EXPECT_EQ(concurso(fecha, "51").value("Puntuan").toInt(),
            static_cast<int>(std::nearbyint(reales().section('/', 1, 1).toInt() / 10.0)));

  // Stored again as shown: still the program's count, moved by the next one.
  guardar(mostrado(fecha, "51"));
  // The read-back counts were stored unchanged, so the next entry raises the real total by one.
  entraUna();
  EXPECT_EQ(guardadas(), reales());
  EXPECT_EQ(concurso(fecha, "51").value("Total").toInt(), total + 1);
}

// A store the database refuses after the race row leaves race and series
// as they were, says so, and keeps the edit open.
TEST_F(ConcursosTest, GuardadoFallidoNoDejaNadaAMedias) {
  // The trigger aborts only an insert of series SX, making the store fail after the race row is
  // written.
  ejecutar(b.db,
           "CREATE TRIGGER serie_rechazada BEFORE INSERT ON Serie WHEN NEW.Codigo = 'SX' "
           "BEGIN SELECT RAISE(ABORT, 'serie rechazada'); END");
  const Fila antes = concurso(kFechaDia, "51");
  const QStringList seriesAntes = series(kFechaDia, "51");
  TarjetaAbierta t(b.db, kClubFederacion);
  // Opens race 51 and enters edit mode, as the window does before changing a stored race.
  t.ficha.buscado({kFechaDia, "51"});
  t.ficha.editar();
  Concurso c = mostrado(kFechaDia, "51");
  c.Nombre = "CAMBIADO";
  // The extra series is the one the trigger refuses.
  c.series.push_back(serie("SX", 2));
  const ResultadoFicha<Concurso> r = t.aceptar(c);
  ASSERT_EQ(r.mensajes.size(), 1u);
  EXPECT_TRUE(r.mensajes[0].texto.startsWith("No se ha podido guardar el registro.")) << r.mensajes[0].texto.toStdString();
  EXPECT_FALSE(r.guardado);
  EXPECT_EQ(t.ficha.estado().modo, ModoFicha::Edicion);
  // The new name is gone too, so the race row write was undone along with the series.
  EXPECT_EQ(concurso(kFechaDia, "51"), antes);
  EXPECT_EQ(series(kFechaDia, "51"), seriesAntes);
}

// ---- Copy ------------------------------------------------------------------

TEST_F(ConcursosTest, CopiarLlevaLosDatosYLasSeriesALaCarreraNueva) {
  // Race 03 of 05/04/2014, two days, pool type 1 and pool on S1: all of it must reach the copy.
  Concurso c03 = carreraNueva("05/04/2014", "03");
  c03.Nombre = "CARRERA 03";
  c03.Duracion = 2;
  c03.dias[0] = {"20:00:00", "06:00:00", 15};
  c03.CodigoApuestaTipo = 1;
  c03.series = {serie("S0", 2), serie("S1", 3)};
  c03.elegirSerieApuesta("S1");
  guardar(c03);
  const Fila fila03 = concurso("2014-04-05", "03");

  // New, the new key typed, the copied race shown under it; the grid rows
  // still name race 03, and a row is added after the copy.
  TarjetaAbierta t(b.db, kClubFederacion);
  t.ficha.nuevo();
  // New mode while race 03 is shown: this is how the card copies a race.
  t.ficha.buscado({"2014-04-05", "03"});
  Concurso c = mostrado("2014-04-05", "03");
  c.Fecha = QDate(2014, 4, 12);
  c.Numero = "05";
  // The added S2 goes under race 03's key, the race the grid was read for.
  c.series = ponerSerie(c.series, serie("S2", 4), ClaveConcurso::de("05/04/2014", "03"));
  ASSERT_EQ(c.series.back().Numero, "03");
  ASSERT_TRUE(t.aceptar(c).guardado);

  // The copy gets all three series with the pool still on S1, though S2 was keyed to race 03.
  EXPECT_EQ(series("2014-04-12", "05"), (QStringList{"S0", "S1*", "S2"}));
  // Race 03 and its series are left exactly as stored.
  EXPECT_EQ(series("2014-04-05", "03"), (QStringList{"S0", "S1*"}));
  EXPECT_EQ(concurso("2014-04-05", "03"), fila03);
  const Fila f = concurso("2014-04-12", "05");
  EXPECT_EQ(f.value("Nombre").toString(), "CARRERA 03");
  EXPECT_EQ(f.value("Duracion").toInt(), 2);
  EXPECT_EQ(f.value("Porcentaje2").toInt(), 15);
  EXPECT_EQ(f.value("CodigoApuestaTipo").toInt(), 1);
}

// Copying into a stored race without New keeps that race's key in the
// boxes: Accept refuses it as a duplicate of that race.
TEST_F(ConcursosTest, CopiarSinNuevoEsUnDuplicado) {
  guardar(carreraNueva("05/04/2014", "03"));
  TarjetaAbierta t(b.db, kClubFederacion);
  // Edit mode on the fixture's race 52.
  t.ficha.buscado({kFechaDia, "52"});
  t.ficha.editar();
  // Race 03 shown while still editing, without New.
  t.ficha.buscado({"2014-04-05", "03"});
  Concurso c = mostrado("2014-04-05", "03");
  c.Fecha = QDate(2026, 5, 16);
  // The key typed is race 52's own, so Accept meets it as a duplicate of race 52.
  c.Numero = "52";
  const ResultadoFicha<Concurso> r = t.aceptar(c);
  ASSERT_EQ(r.mensajes.size(), 1u);
  EXPECT_TRUE(r.mensajes[0].texto.startsWith(kDuplicado));
  EXPECT_TRUE(r.mensajes[0].texto.contains("    Numero    : 52"));
  // Race 03 keeps its name; nothing was written over it.
  EXPECT_EQ(concurso("2014-04-05", "03").value("Nombre").toString(), "PRUEBA");
}

// ---- Delete -----------------------------------------------------------------

TEST_F(ConcursosTest, EliminarQuitaLasSeriesYRespetaLasEntradas) {
  Concurso c = carreraNueva();
  c.series = {serie("S0", 2)};
  guardar(c);
  TarjetaAbierta t(b.db, kClubFederacion);
  t.ficha.buscado({"2014-04-12", "05"});
  const ResultadoFicha<Concurso> pedido = t.ficha.pedirEliminar();
  // A race without entries gets a question before it is deleted.
  ASSERT_TRUE(pedido.pregunta);
  EXPECT_EQ(pedido.pregunta->texto, "¿Eliminar el concurso actual?");
  // Deleting removes the race and its series.
  t.ficha.eliminar();
  EXPECT_TRUE(concurso("2014-04-12", "05").isEmpty());
  EXPECT_TRUE(series("2014-04-12", "05").isEmpty());

  // Race 51 has entries.
  t.ficha.buscado({kFechaDia, "51"});
  const ResultadoFicha<Concurso> r = t.ficha.pedirEliminar();
  // Race 51 has entries: no question, only the refusal, and the race stays.
  EXPECT_FALSE(r.pregunta);
  EXPECT_EQ(textos(r), QStringList{"No se puede eliminar el Concurso porque hay palomas asociadas a él."});
  EXPECT_FALSE(concurso(kFechaDia, "51").isEmpty());
}

// ---- The pool setting once stakes exist -------------------------------------

TEST_F(ConcursosTest, PulConApuestasNoSeQuitaNiSeCambiaDeSerie) {
  // Pool type 2 on S1, with no stakes yet.
  ejecutar(b.db, "UPDATE Concurso SET CodigoApuestaTipo = 2 WHERE Fecha = ? AND Numero = '51'", {kFechaDia});
  ejecutar(b.db, "UPDATE Serie SET Apuesta = 1 WHERE Fecha = ? AND Numero = '51' AND Codigo = 'S1'", {kFechaDia});
  TarjetaAbierta t(b.db, kClubFederacion);
  t.ficha.buscado({kFechaDia, "51"});

  // Without stakes the choice may change.
  Concurso c = mostrado(kFechaDia, "51");
  c.CodigoApuestaTipo = 0;
  // An empty code clears the pool series choice.
  c.elegirSerieApuesta("");
  const ResultadoFicha<Concurso> libre = t.aceptar(c);
  ASSERT_TRUE(libre.guardado) << textos(libre).join('|').toStdString();
  EXPECT_TRUE(libre.mensajes.empty());
  EXPECT_EQ(concurso(kFechaDia, "51").value("CodigoApuestaTipo").toInt(), 0);

  ejecutar(b.db, "UPDATE Concurso SET CodigoApuestaTipo = 2 WHERE Fecha = ? AND Numero = '51'", {kFechaDia});
  ejecutar(b.db, "UPDATE Serie SET Apuesta = 1 WHERE Fecha = ? AND Numero = '51' AND Codigo = 'S1'", {kFechaDia});
  // One stake per table for race 51, the second on series S1, so the pool setting now counts as
  // assigned.
  ejecutar(b.db, "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\", \"1\") VALUES (?, '51', 'ESP0000001', 2024, 1)",
           {kFechaDia});
  ejecutar(b.db,
           "INSERT INTO PaloSeriApuestasSeries (Fecha, NConcurso, Club, CodigoSocio, CodigoSerie, \"1\") "
           "VALUES (?, '51', '00101', '0001', 'S1', 1)",
           {kFechaDia});
  c = mostrado(kFechaDia, "51");
  c.CodigoApuestaTipo = 0;
  c.elegirSerieApuesta("");
  c.Nombre = "CON APUESTAS";
  // The store goes on; the pool type and the staked series are kept and each refused change gets
  // its own message.
  const ResultadoFicha<Concurso> r = t.aceptar(c);
  ASSERT_TRUE(r.guardado) << textos(r).join('|').toStdString();
  EXPECT_EQ(textos(r), (QStringList{"No se puede cambiar el tipo de PUL. Ya tiene asignaciones.",
                                    "No se puede cambiar la Serie S1 debido a que ya tiene apuestas asignadas."}));
  const Fila f = concurso(kFechaDia, "51");
  EXPECT_EQ(f.value("CodigoApuestaTipo").toInt(), 2);
  // The name change is stored even though the pool changes were refused.
  EXPECT_EQ(f.value("Nombre").toString(), "CON APUESTAS");
  EXPECT_EQ(series(kFechaDia, "51"), (QStringList{"S0", "S1*"}));

  // Another pool series for a type kept: the staked series comes back.
  c = mostrado(kFechaDia, "51");
  // Moving the pool to S0 with type 2 kept is refused only for the series; S1 stays the pool
  // series.
  c.elegirSerieApuesta("S0");
  EXPECT_EQ(textos(t.aceptar(c)),
            QStringList{"No se puede cambiar la Serie S1 debido a que ya tiene apuestas asignadas."});
  EXPECT_EQ(series(kFechaDia, "51"), (QStringList{"S0", "S1*"}));
}

// ---- Helpers of the card ----------------------------------------------------

TEST(HorasSol, AvisoSoloPorEncimaDelLimite) {
  struct Caso {
    const char* nombre;
    int dia;
    // Day number and that day's sunset and sunrise; the limit is in seconds.
    const char *puesta, *salida;
    int limite;
    const char* aviso;  // "" none
  };
  const Caso casos[] = {
      {"puesta 10 min, límite 5", 3, "20:10:00", "06:00:00", 300, "puesta"},
      {"puesta 10 min, límite 10", 3, "20:10:00", "06:00:00", 600, ""},
      {"justo el límite", 3, "20:05:00", "06:00:00", 300, ""},
      {"salida 6 min", 3, "20:00:00", "06:06:00", 300, "salida"},
      {"día 2 no compara", 2, "23:00:00", "06:00:00", 300, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    // Day 1 has no entry, so the array holds days 2 up to the maximum.
    std::array<DiaConcurso, kDiasMaximos - 1> dias{};
    dias[0] = {"20:00:00", "06:00:00", 0};
    // Day 2 is index 0 and day 3 index 1, compared with day 2's 20:00:00 and 06:00:00.
    dias[static_cast<size_t>(c.dia - 2)] = {c.puesta, c.salida, 0};
    const auto m = comprobarHorasSol(dias, c.dia, c.limite);
    if (QString(c.aviso).isEmpty()) {
      EXPECT_FALSE(m);
    } else {
      ASSERT_TRUE(m);
      EXPECT_EQ(m->texto, QStringLiteral("La hora de %1 del sol difiere en más de %2 segundos de la del día anterior. "
                                         "Compruebe sus datos.")
                              .arg(c.aviso)
                              .arg(c.limite));
    }
  }
}

TEST(Puntuan, MitadAlParYSoloConNumeros) {
  // 25 % of 30 is 7,5, which goes to the even 8; 15 % of 30 is 4,5, which goes to the even 4.
  EXPECT_EQ(puntuanDe("25", 30), 8);  // 7,5
  EXPECT_EQ(puntuanDe("15", 30), 4);  // 4,5
  EXPECT_EQ(puntuanDe("100", 10), 10);
  // A blank or non-numeric percentage gives no value rather than 0.
  EXPECT_FALSE(puntuanDe("", 30));
  EXPECT_FALSE(puntuanDe("2x", 30));
}

TEST(SiguienteSerie, UnoMasQueElMayorYSinCodigosAjenos) {
  auto codigos = [](QStringList l) {
    std::vector<SerieConcurso> v;
    for (const auto& c : l) v.push_back(serie(c, 1));
    return v;
  };
  // One more than the highest number after "S": S3 gives S4, the gap at S2 is not reused.
  EXPECT_EQ(siguienteCodigoSerie(codigos({"S0", "S1", "S3"})), "S4");
  EXPECT_EQ(siguienteCodigoSerie({}), "S0");
  // SA, the blank code and X9 are ignored, so S1 is the highest and S2 comes next.
  EXPECT_EQ(siguienteCodigoSerie(codigos({"SA", "S1", " ", "X9"})), "S2");
  // Without any "S" plus number code the first code is S0.
  EXPECT_EQ(siguienteCodigoSerie(codigos({"SA"})), "S0");
}

TEST(EstadoHoraCaja, VaciaValidaOIncorrecta) {
  EXPECT_EQ(estadoHora("  :  :  "), EstadoHora::Vacia);
  // A mask with underscores counts as empty, like one with spaces.
  EXPECT_EQ(estadoHora("__:__:__"), EstadoHora::Vacia);
  EXPECT_EQ(estadoHora("07:00:00"), EstadoHora::Valida);
  EXPECT_EQ(estadoHora("23:59:59"), EstadoHora::Valida);
  EXPECT_EQ(estadoHora("25:00:00"), EstadoHora::Incorrecta);
  EXPECT_EQ(estadoHora("12:60:00"), EstadoHora::Incorrecta);
  // A partly typed time is incorrect, not empty.
  EXPECT_EQ(estadoHora("12:3_:__"), EstadoHora::Incorrecta);
}

// What the boxes store in the race: times normalised or kept for the
// checks, numbers with their sign, nothing typed as 0.
TEST(CajasDelConcurso, HorasYNumeros) {
  EXPECT_EQ(horaDeCaja("  :  :  "), "");
  EXPECT_EQ(horaDeCaja("07:30:00"), "07:30:00");
  // An impossible time is kept as typed so the check before storing can refuse it.
  EXPECT_EQ(horaDeCaja("25:00:00"), "25:00:00");
  EXPECT_EQ(horaSolEnCaja("00:00:00"), "");
  EXPECT_EQ(horaSolEnCaja("20:10:00"), "20:10:00");
  EXPECT_EQ(numeroDeCaja(""), 0);
  EXPECT_EQ(numeroDeCaja("+5"), 5);
  EXPECT_EQ(numeroDeCaja("-10"), -10);
  EXPECT_EQ(numeroDeCaja("007"), 7);
  // A lone sign or trailing letters give 0, as does empty input.
  EXPECT_EQ(numeroDeCaja("+"), 0);
  EXPECT_EQ(numeroDeCaja("1a"), 0);
}

// The series editor over the race's series: a typed series replaces the
// last with its code and keeps its race, a new one goes under the race
// edited; removing by row; a copy moves every series to the new race.
TEST(EditorDeSeries, PonerQuitarYCopiar) {
  const auto carrera03 = ClaveConcurso::de("05/04/2014", "03");
  const auto carrera05 = ClaveConcurso::de("12/04/2014", "05");
  // S0 and S1 go under race 03, the race read.
  std::vector<SerieConcurso> series = ponerSerie({}, serie("S0", 2), carrera03);
  series = ponerSerie(series, serie("S1", 3), carrera03);
  series[1].Apuesta = true;
  // A second S1 replaces the first: the count becomes 7 while the race 03 key and the pool flag
  // stay.
  series = ponerSerie(series, serie("S1", 7), carrera05);
  ASSERT_EQ(series.size(), 2u);
  EXPECT_EQ(series[1].NPalomas, 7);
  EXPECT_EQ(series[1].Numero, "03");  // the race it was read for
  EXPECT_TRUE(series[1].Apuesta);
  // A new code goes under the race edited, 05 on 2014-04-12.
  series = ponerSerie(series, serie("S2", 1), carrera05);
  EXPECT_EQ(series.back().Numero, "05");
  EXPECT_EQ(series.back().Fecha, QDate(2014, 4, 12));
  EXPECT_EQ(codigosDeSeries(series), (QStringList{"S0", "S1", "S2"}));
  // The code is matched after trimming spaces.
  EXPECT_EQ(serieConCodigo(series, " S1 ")->NPalomas, 7);
  EXPECT_FALSE(serieConCodigo(series, "S9"));

  // Row indices past the end or negative leave the list as it is.
  EXPECT_EQ(quitarSerie(series, 5).size(), 3u);
  EXPECT_EQ(quitarSerie(series, -1).size(), 3u);
  const auto sinS1 = quitarSerie(series, 1);
  EXPECT_EQ(codigosDeSeries(sinS1), (QStringList{"S0", "S2"}));

  // seriesBajo moves every series, whatever race it came from, under race 05.
  for (const SerieConcurso& s : seriesBajo(series, *carrera05)) {
    EXPECT_EQ(s.Numero, "05");
    EXPECT_EQ(s.Fecha, QDate(2014, 4, 12));
  }
}

TEST(TiposDeApuesta, TextoDeLaLista) {
  fixtures::BaseTemporal b;
  const auto tipos = tiposApuesta(b.db);
  // Three pool types; the second, code 2, is listed as "x3 - 10%".
  ASSERT_EQ(tipos.size(), 3u);
  EXPECT_EQ(tipos[1].codigo, 2);
  EXPECT_EQ(tipos[1].texto, "x3 - 10%");
}

// A database at the previous schema version gets the two stake tables.
TEST(EsquemaApuestas, UnaBaseAnteriorRecibeLasTablasDeApuestas) {
  fixtures::BaseTemporal b;
  ejecutar(b.db, "DROP TABLE PaloSeriApuestas");
  ejecutar(b.db, "DROP TABLE PaloSeriApuestasSeries");
  // Setting user_version to 1 makes the database look like one from before the stake tables.
  ejecutar(b.db, "PRAGMA user_version = 1");
  aplicarEsquema(b.db);
  EXPECT_EQ(versionEsquema(b.db), kVersionEsquema);
  for (const char* t : {"PaloSeriApuestas", "PaloSeriApuestasSeries"}) {
    // Both tables come back with the race number and column "7".
    EXPECT_TRUE(ExisteCampo(b.db, t, "NConcurso")) << t;
    EXPECT_TRUE(ExisteCampo(b.db, t, "7")) << t;
  }
  ejecutar(b.db, "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\") VALUES ('2014-04-12', '05', 'ESP1', 2024)");
  // The same stake key again is refused, so the recreated table keeps its key unique.
  EXPECT_THROW(ejecutar(b.db, "INSERT INTO PaloSeriApuestas (Fecha, NConcurso, Paloma, \"Año\") VALUES "
                              "('2014-04-12', '05', 'ESP1', 2024)"),
               ErrorBD);
}
