#pragma once
// Small fixtures of the standings tests: registers, races and stored race
// rows written one by one, with the empty-field defaults of a save.

#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "classifications/ClasificacionFinal.h"

#include <QString>

namespace vindaro::pruebas {

inline void club(const QSqlDatabase& db, const QString& codigo, const QString& zona = QStringLiteral("NORTE")) {
  GuardarRegistro(db, "Club", {{"Codigo", codigo}, {"Nombre", "CLUB " + codigo}, {"Zona", zona}}, {"Codigo"});
}
inline void socio(const QSqlDatabase& db, const QString& club, const QString& codigo, const QString& nombre,
                  const QString& apellidos = QString()) {
  GuardarRegistro(db, "Socio", {{"Club", club}, {"Codigo", codigo}, {"Nombre", nombre}, {"Apellidos", apellidos}},
                  {"Club", "Codigo"});
}
inline void paloma(const QSqlDatabase& db, const QString& anilla, int anio, const QString& club, const QString& socio,
                   const QString& color = QStringLiteral("AZUL"), bool macho = true) {
  GuardarRegistro(db, "Paloma",
                  {{"NAnilla", anilla}, {"Año", anio}, {"Club", club}, {"Socio", socio}, {"Color", color},
                   {"Sexo", macho ? 1 : 0}},
                  {"NAnilla", "Año"});
}
// A race: ISO date, number, championship code, race type, release point.
inline void concurso(const QSqlDatabase& db, const QString& fecha, const QString& numero,
                     const QString& campeonato = QStringLiteral("02"), const QString& tipo = QStringLiteral("VELOCIDAD"),
                     const QString& punto = QStringLiteral("101"), int total = 200,
                     const QString& nombre = QStringLiteral("CONCURSO")) {
  GuardarRegistro(db, "Concurso",
                  {{"Fecha", fecha}, {"Numero", numero}, {"Nombre", nombre}, {"TCampeonato", campeonato},
                   {"TConcurso", tipo}, {"PuntoSuelta", punto}, {"Total", total}},
                  {"Fecha", "Numero"});
}
// A race row: the race's championship and type are copied from it.
inline void filaSeri(const QSqlDatabase& db, const QString& fecha, const QString& numero, const QString& anilla,
                     int anio, Fila campos = {}) {
  const Fila c = fila(db, "SELECT TCampeonato, TConcurso FROM Concurso WHERE Fecha = ? AND Numero = ?", {fecha, numero});
  Fila f{{"Fecha", fecha},         {"NConcurso", numero},
         {"Paloma", anilla},       {"Año", anio},
         {"Modalidad", "CO"},      {"TCampeonato", c.value("TCampeonato")},
         {"TConcurso", c.value("TConcurso")}};
  for (auto i = campos.cbegin(); i != campos.cend(); ++i) f.insert(i.key(), i.value());
  GuardarRegistro(db, "PaloSeri", f, {"Fecha", "NConcurso", "Paloma", "Año"});
}
// The pigeon's entry of the date, by the member who entered it.
inline void entrada(const QSqlDatabase& db, const QString& fecha, const QString& anilla, int anio, const QString& club,
                    const QString& socio) {
  GuardarRegistro(db, "PaloConc",
                  {{"Fecha", fecha}, {"Paloma", anilla}, {"Año", anio}, {"Club", club}, {"Socio", socio}},
                  {"Fecha", "Paloma", "Año"});
}

// The standings filter of season 2026 with every list on the given
// championship and its first entry otherwise.
inline clasificaciones::FiltroClasificacion filtroTemporada(
    const QString& campeonato = QStringLiteral("00-TODOS"),
    clasificaciones::Modalidad m = clasificaciones::Modalidad::General) {
  clasificaciones::FiltroClasificacion f;
  f.desde = QDate(2026, 1, 1);
  f.hasta = QDate(2026, 12, 31);
  f.campeonato = campeonato;
  f.tipoConcurso = QStringLiteral("TODOS");
  f.puntoSuelta = QStringLiteral("000-TODOS");
  f.modalidad = m;
  return f;
}

}  // namespace vindaro::pruebas
