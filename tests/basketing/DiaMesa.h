/*
 * Builds the database the basketing tests start from. cargarDiaMesa loads the small race day,
 * clears every race-type limit, then adds two championships, three races on kFechaMesa, a series
 * of race 03, the member and the basket configuration, using the concurso and campeonato helpers.
 * Tests then add pigeons with paloma and their entries with entrada. entrega builds the delivery
 * the desk is opened on, and its values match what cargarDiaMesa stored. Every row is written
 * through GuardarRegistro with the listed key columns.
 */
#pragma once
// A basketing day for the desk's tests, on top of the small race day:
// on kFechaMesa at release point 101 (on the islands), race 01 of a national
// federative championship, race 03 of a federative one and the club race
// 50; member 00101/0009 with a national licence and no pigeons yet; basket
// sizes of 2 cocks and 2 hens. No championship has limits per race type.

#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "basketing/Cestas.h"
#include "basketing/Enceste.h"
#include "fixtures/Fixtures.h"

#include <QSqlDatabase>
#include <QString>
#include <map>

namespace dia_mesa {

// The basketing date. concurso, entrada and entrega default to it, and entrega takes the year from
// its first four characters, giving "2014".
inline const QString kFechaMesa = QStringLiteral("2014-06-07");
inline const QString kClub = QStringLiteral("00101");
inline const QString kSocio = QStringLiteral("0009");

// Adds a speed race on the date, keyed by Fecha and Numero. The release point defaults to 101 and
// the duration to 1.
inline void concurso(const QSqlDatabase& db, const QString& numero, const QString& campeonato,
                     const QString& punto = QStringLiteral("101"), int duracion = 1,
                     const QString& fecha = kFechaMesa) {
  vindaro::GuardarRegistro(db, "Concurso",
                           {{"Fecha", fecha},
                            {"Numero", numero},
                            {"PuntoSuelta", punto},
                            {"TCampeonato", campeonato},
                            {"TConcurso", "VELOCIDAD"},
                            {"Duracion", duracion}},
                           {"Fecha", "Numero"});
}

// Stores one limit for both NPalomas and NPalomasNoIsla, 10 by default, so a test that needs them
// to differ updates the row afterwards.
inline void campeonato(const QSqlDatabase& db, const QString& codigo, const QString& nombre, bool federativo,
                       bool nacional, int orden, int limite = 10, const QVariant& zona = QVariant()) {
  vindaro::GuardarRegistro(db, "Campeonato",
                           {{"Codigo", codigo},
                            {"Campeonato", nombre},
                            {"Federativo", federativo ? 1 : 0},
                            {"Nacional", nacional ? 1 : 0},
                            {"Orden", orden},
                            {"NPalomas", limite},
                            {"NPalomasNoIsla", limite}},
                           {"Codigo"});
  // Zona is written by a separate update with a bound parameter, so the default, an invalid
  // QVariant, is bound as the zone as it stands.
  vindaro::ejecutar(db, "UPDATE Campeonato SET Zona = ? WHERE Codigo = ?", {zona, codigo});
}

// A flying pigeon of the member (or another owner).
inline void paloma(const QSqlDatabase& db, const QString& anilla, int anio, bool macho = true, bool federativa = false,
                   const QString& socio = kSocio, const QString& club = kClub) {
  // Sexo is 1 for a cock and 0 for a hen. ConcursoFederativo follows federativa, which the
  // federative shortcut tests depend on.
  vindaro::GuardarRegistro(db, "Paloma",
                           {{"NAnilla", anilla},
                            {"Año", anio},
                            {"Club", club},
                            {"Socio", socio},
                            {"Color", "AZUL"},
                            {"Sexo", macho ? 1 : 0},
                            {"AVuelo", 1},
                            {"Baja", 0},
                            {"ConcursoFederativo", federativa ? 1 : 0}},
                           {"NAnilla", "Año"});
}

// An entry of a pigeon on the date with its races and modalities.
inline void entrada(const QSqlDatabase& db, const QString& anilla, int anio, const std::map<QString, QString>& carreras,
                    int cesta = 0, const QString& socio = kSocio, const QString& club = kClub,
                    const QString& fecha = kFechaMesa) {
  // Rosor and SerieAnilla are derived from the arguments. For example, ring ESP0000101 of 2013
  // gets Rosor "R-101" and SerieAnilla "SA2013". Both times are "00:00:00".
  vindaro::GuardarRegistro(db, "PaloConc",
                           {{"Fecha", fecha},
                            {"Paloma", anilla},
                            {"Año", anio},
                            {"Club", club},
                            {"Socio", socio},
                            {"Rosor", "R-" + anilla.right(3)},
                            {"NumeroCesta", cesta},
                            {"SerieAnilla", "SA" + QString::number(anio)},
                            {"HComprobacion", "00:00:00"},
                            {"HCierre", "00:00:00"}},
                           {"Fecha", "Paloma", "Año"});
  // Writes one PaloSeri row per map entry, the key being the race number and the value its
  // modality. For example, {{"01", "CO"}} enters the pigeon in race 01 as CO.
  for (const auto& [n, m] : carreras)
    vindaro::GuardarRegistro(db, "PaloSeri",
                             {{"Fecha", fecha}, {"NConcurso", n}, {"Paloma", anilla}, {"Año", anio}, {"Modalidad", m}},
                             {"Fecha", "NConcurso", "Paloma", "Año"});
}

inline void cargarDiaMesa(const QSqlDatabase& db) {
  vindaro::fixtures::cargarDiaPequeno(db);
  // Runs after the small day is loaded, so no race-type row is left to override the limits of the
  // championships below.
  vindaro::ejecutar(db, "DELETE FROM CampeonatoTConcurso");
  // Championship 01 is federative and national, with order 2. Championship 03 is federative only,
  // with order 3. Both take the default limit of 10.
  campeonato(db, "01", "NACIONAL", true, true, 2);
  campeonato(db, "03", "FEDERATIVO INSULAR", true, false, 3);
  concurso(db, "01", "01");
  concurso(db, "03", "03");
  // Race 50 names championship code "50", which this function does not create.
  concurso(db, "50", "50");
  // Series S0 of race 03, with 4 pigeons.
  vindaro::GuardarRegistro(db, "Serie", {{"Fecha", kFechaMesa}, {"Numero", "03"}, {"Codigo", "S0"}, {"NPalomas", 4}},
                           {"Fecha", "Numero", "Codigo"});
  vindaro::GuardarRegistro(db, "Socio",
                           {{"Club", kClub}, {"Codigo", kSocio}, {"Nombre", "PEDRO"}, {"Apellidos", "SOSA"},
                            {"LicenciaNacional", 1}, {"Baja", 0}},
                           {"Club", "Codigo"});
  // The baskets at point 101 on the date: 2 cocks and 2 hens, with the last flag false.
  vindaro::GuardarConfiguracionCestas(db, kFechaMesa, "101", 2, 2, false);
}

// The member name and the basket sizes "2" and "2" repeat what cargarDiaMesa stored for the member
// and the baskets.
inline vindaro::EntregaEnceste entrega(bool licencia = true, const QString& socio = kSocio,
                                      const QString& club = kClub, const QString& fecha = kFechaMesa,
                                      const QString& punto = QStringLiteral("101")) {
  vindaro::EntregaEnceste e;
  e.anio = fecha.left(4);
  e.club = club;
  e.socio = socio;
  e.nombreSocio = QStringLiteral("PEDRO SOSA");
  e.licenciaNacional = licencia;
  e.fecha = fecha;
  e.puntoSuelta = punto;
  e.informacionCestas = vindaro::InformacionCestas("2", "2", false);
  return e;
}

}  // namespace dia_mesa
