#pragma once
// A small race for the press listing's tests: two races on 07/05/2005 (01
// from ORZOLA, 02 from TEJINA), clubs, members and pigeons added as each
// case needs them, each pigeon entered on the date by its member and
// placed in a race.

#include "app/datos/Datos.h"
#include "app/datos/Registro.h"

#include <QSqlDatabase>
#include <QString>

namespace vindaro::pruebas {

inline const QString kFechaPrensa = QStringLiteral("2005-05-07");

struct CarreraPrensa {
  QSqlDatabase db;
  int siguienteAnilla = 1;

  explicit CarreraPrensa(const QSqlDatabase& base) : db(base) {
    GuardarRegistro(db, "PuntoSuelta", {{"Codigo", "101"}, {"Nombre", "ORZOLA"}}, {"Codigo"});
    GuardarRegistro(db, "PuntoSuelta", {{"Codigo", "102"}, {"Nombre", "TEJINA"}}, {"Codigo"});
    GuardarRegistro(db, "Campeonato", {{"Codigo", "50"}, {"Campeonato", "LOCAL SOCIAL"}}, {"Codigo"});
    concurso("01", "101");
    concurso("02", "102");
  }

  void concurso(const QString& numero, const QString& punto, const QString& campeonato = "50",
                const QString& fecha = kFechaPrensa) {
    GuardarRegistro(db, "Concurso",
                    {{"Fecha", fecha}, {"Numero", numero}, {"PuntoSuelta", punto}, {"TCampeonato", campeonato}},
                    {"Fecha", "Numero"});
  }
  void club(const QString& codigo, const QString& nombre) {
    GuardarRegistro(db, "Club", {{"Codigo", codigo}, {"Nombre", nombre}}, {"Codigo"});
  }
  void socio(const QString& club, const QString& codigo, const QString& nombre, const QString& apellidos) {
    GuardarRegistro(db, "Socio", {{"Club", club}, {"Codigo", codigo}, {"Nombre", nombre}, {"Apellidos", apellidos}},
                    {"Club", "Codigo"});
  }
  // A pigeon of the member, entered by him on the date; returns its ring.
  QString paloma(const QString& club, const QString& socio, bool entrada = true) {
    const QString anilla = QStringLiteral("ESP%1").arg(siguienteAnilla++, 7, 10, QLatin1Char('0'));
    GuardarRegistro(db, "Paloma", {{"NAnilla", anilla}, {"Año", 2004}, {"Club", club}, {"Socio", socio}},
                    {"NAnilla", "Año"});
    if (entrada)
      GuardarRegistro(db, "PaloConc",
                      {{"Fecha", kFechaPrensa}, {"Paloma", anilla}, {"Año", 2004}, {"Club", club}, {"Socio", socio}},
                      {"Fecha", "Paloma", "Año"});
    return anilla;
  }
  void puesto(const QString& anilla, int clas, const QString& numero = "01", const QString& modalidad = "CO") {
    GuardarRegistro(db, "PaloSeri",
                    {{"Fecha", kFechaPrensa}, {"NConcurso", numero}, {"Paloma", anilla}, {"Año", 2004},
                     {"Modalidad", modalidad}, {"Clas", clas}},
                    {"Fecha", "NConcurso", "Paloma", "Año"});
  }
  // A new pigeon of the member placed `clas` in the race.
  QString clasificada(const QString& club, const QString& socio, int clas, const QString& numero = "01") {
    const QString a = paloma(club, socio);
    puesto(a, clas, numero);
    return a;
  }
  // `n` clubs "10001".. named "CLUB 1".., each with member 0001 placed once,
  // club i at place i.
  void clubes(int n) {
    for (int i = 1; i <= n; ++i) {
      const QString c = QStringLiteral("1%1").arg(i, 4, 10, QLatin1Char('0'));
      club(c, QStringLiteral("CLUB %1").arg(i));
      socio(c, "0001", QStringLiteral("SOCIO%1").arg(i), "APELLIDO");
      clasificada(c, "0001", i);
    }
  }
};

}  // namespace vindaro::pruebas
