/*
 * A small pigeon register for tests. cargarRegistroPalomas saves two clubs, seven members and
 * three colours through GuardarRegistro, each with the list of key columns for its table.
 * registrarPaloma then adds pigeons that refer to those clubs, members and colours. contar reads a
 * single number back from a query.
 */
#pragma once
// A small register for the quick entry's tests: clubs 00101 and 00202,
// members of both (one withdrawn, one without a licence, the same code
// 0007 in both clubs), colours, and a helper to register pigeons.

#include "app/datos/Datos.h"
#include "app/datos/Registro.h"
#include "fixtures/Fixtures.h"

#include <QSqlDatabase>
#include <QString>

namespace vindaro::pruebas {

inline const QString kClub = QStringLiteral("00101");
inline const QString kOtroClub = QStringLiteral("00202");

inline void guardar(const QSqlDatabase& db, const QString& tabla, const Fila& campos, const QStringList& claves) {
  GuardarRegistro(db, tabla, campos, claves);
}

inline void cargarRegistroPalomas(const QSqlDatabase& db) {
  // Clubs and colours are keyed by Codigo alone. Members are keyed by Club plus Codigo, so 0001
  // and 0007 can each exist in both clubs.
  const QStringList club{QStringLiteral("Codigo")}, socio{QStringLiteral("Club"), QStringLiteral("Codigo")};
  guardar(db, "Club", {{"Codigo", kClub}, {"Nombre", "C.C. Altamar"}, {"Zona", "NORTE"}}, club);
  guardar(db, "Club", {{"Codigo", kOtroClub}, {"Nombre", "C.C. Los Alisios"}, {"Zona", "SUR"}}, club);
  struct S {
    const char* club;
    const char* codigo;
    const char* nombre;
    const char* licencia;
    int baja;
  };
  // Member 0003 has Baja 1 (withdrawn), member 0004 has an empty licence, and 0001 and 0007 appear
  // in both 00101 and 00202.
  const S socios[] = {{"00101", "0001", "ANA", "L-1", 0},  {"00101", "0002", "BLAS", "L-2", 0},
                      {"00101", "0003", "CELIA", "L-3", 1}, {"00101", "0004", "DARIO", "", 0},
                      {"00101", "0007", "EVA", "L-7", 0},   {"00202", "0001", "FELIX", "L-8", 0},
                      {"00202", "0007", "GEMA", "L-9", 0}};
  for (const S& s : socios)
    guardar(db, "Socio",
            {{"Club", s.club}, {"Codigo", s.codigo}, {"Nombre", s.nombre}, {"Apellidos", "PRUEBA"},
             {"Licencia", s.licencia}, {"Baja", s.baja}},
            socio);
  // Colour codes are zero-padded to two digits: AZUL "01", ROJO "02", GRIS "03".
  int n = 1;
  for (const char* c : {"AZUL", "ROJO", "GRIS"})
    guardar(db, "Color", {{"Codigo", QString::number(n++).rightJustified(2, '0')}, {"Color", c}}, club);
}

// A registered pigeon with parents and withdrawal as given.
inline void registrarPaloma(const QSqlDatabase& db, const QString& anilla, int anio, const QString& club,
                            const QString& socio, const QString& color = QStringLiteral("ROJO"), bool macho = true,
                            bool aVuelo = true, bool baja = false) {
  // Booleans are stored as 1 or 0. The sire is always ESP0000999 of 2020, and the key is ring plus
  // year, so the same ring can be registered again for another year.
  guardar(db, "Paloma",
          {{"NAnilla", anilla}, {"Año", anio}, {"Club", club}, {"Socio", socio}, {"Color", color},
           {"Sexo", macho ? 1 : 0}, {"AVuelo", aVuelo ? 1 : 0}, {"Baja", baja ? 1 : 0},
           {"NAnillaP", "ESP0000999"}, {"AñoP", 2020}},
          {QStringLiteral("NAnilla"), QStringLiteral("Año")});
}

// The first value of the query, as an int; QVariant::toInt yields 0 when the value does not
// convert.
inline int contar(const QSqlDatabase& db, const QString& sql, const QVariantList& v = {}) {
  return valor(db, sql, v).toInt();
}

}  // namespace vindaro::pruebas
