#pragma once
// What the tests of the ring ranges share: a ring-range database with a
// club's ranges of a year and one member's range, and a scripted stand-in
// of the web database that records what it was asked.

#include "app/datos/Datos.h"
#include "pigeontools/AsignacionAnillas.h"
#include "pigeontools/RangosAnillas.h"

#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro::pruebas {

inline const QString kClubRangos = QStringLiteral("00101");
inline constexpr std::int32_t kAnioRangos = 2014;

// Writes the ring-range database of `carpeta`: club 00101 in 2014 with
// ESP 1000-1999 and 5000-5499 and CAN 100-199 (and an older ESP range of
// 2013), member 0001 holding ESP 1000-1200. `conRangosClub` false leaves
// RangoAnillas empty. Returns the file's path.
inline QString escribirRangosAnillas(const QString& carpeta, bool conRangosClub = true) {
  using namespace anillas;
  const QString ruta = rutaRangosAnillas(carpeta);
  const Conexion db(abrirRangosAnillas(ruta));
  if (conRangosClub) {
    const RangoAnillas club[] = {{kClubRangos, kAnioRangos, "ESP", 5000, 5499, false},
                                 {kClubRangos, kAnioRangos, "CAN", 100, 199, false},
                                 {kClubRangos, kAnioRangos, "ESP", 1000, 1999, false},
                                 {kClubRangos, 2013, "ESP", 1, 999, true},
                                 {QStringLiteral("00202"), kAnioRangos, "ESP", 2000, 2999, false}};
    for (const RangoAnillas& r : club) tablaRangoAnillas().guardar(db, r);
  }
  tablaRangoAnillasSocio().guardar(db, {kAnioRangos, kClubRangos, "0001", "ESP", 1000, 1200});
  return ruta;
}

// The web database as a script: the ids it knows, whether it connects, the
// ring (counted from 1 over the whole test) it refuses, and every call; a
// web unit that fails leaves nothing registered or freed.
struct WebGuion : anillas::WebRangosAnillas {
  qint64 idClub = 7;
  qint64 idSocio = 70;
  bool conecta = true;
  int rechazarSubida = 0;  // the n-th registration is refused; 0: none
  int subidas = 0;
  std::vector<anillas::SubidaPalomaWeb> aceptadas;
  QStringList liberadas;  // "ESP0001100-2014 7/70"
  QSet<QString> ajenas;   // rings the web holds for another member: "ESP0001100"
  // Whom the web holds a ring for, by ring ("ESP0001100"); a ring not
  // there is no one's.
  QMap<QString, anillas::TitularWeb> titulares;
  QStringList miradas;    // the rings whose holder was asked, in order
  QStringList llamadas;   // "club", "socio", "conectar", "subir", "liberar", "titulares", "cerrar"

  qint64 IdWebClub(const QString&) override {
    llamadas << "club";
    return idClub;
  }
  qint64 IdWebSocio(const QString&, qint64, const QString&) override {
    llamadas << "socio";
    return idSocio;
  }
  bool ConectarWeb() override {
    llamadas << "conectar";
    return conecta;
  }
  bool SubirPalomaWeb(const anillas::SubidaPalomaWeb& s) override {
    llamadas << "subir";
    if (++subidas == rechazarSubida) return false;
    aceptadas.push_back(s);
    return true;
  }
  // Every ring asked to be freed is recorded; those of `ajenas` the web
  // holds for another member, and frees nothing.
  anillas::Liberacion liberarAnilla(const QString& numero, std::int32_t anio, qint64 club, qint64 socio) override {
    llamadas << "liberar";
    liberadas << QStringLiteral("%1-%2 %3/%4").arg(numero).arg(anio).arg(club).arg(socio);
    return ajenas.contains(numero) ? anillas::Liberacion::NoEraSuya : anillas::Liberacion::Liberada;
  }
  std::vector<anillas::TitularWeb> titularesWeb(const std::vector<anillas::AnillaLista>& anillas,
                                                std::int32_t) override {
    llamadas << "titulares";
    std::vector<anillas::TitularWeb> r;
    for (const anillas::AnillaLista& a : anillas) {
      miradas << a.numero();
      r.push_back(titulares.value(a.numero()));
    }
    return r;
  }
  // A web transaction: what the work registered or freed is dropped again
  // when it throws.
  void unidadWeb(const std::function<void()>& trabajo) override {
    const auto antesAceptadas = aceptadas;
    const auto antesLiberadas = liberadas;
    try {
      trabajo();
    } catch (...) {
      aceptadas = antesAceptadas;
      liberadas = antesLiberadas;
      throw;
    }
  }
  void cerrar() override { llamadas << "cerrar"; }

  QStringList numerosAceptados() const {
    QStringList r;
    for (const auto& s : aceptadas) r << s.tipo + s.serie;
    return r;
  }
};

// The rings of a range as "Asignar Anillas Federacion" puts them in the
// list: given by the federation.
inline std::vector<anillas::AnillaLista> anillasDeFederacion(const anillas::TramoAnillas& tramo,
                                                             std::int32_t anio = kAnioRangos) {
  auto r = anillas::anillasDeTramo(tramo, anio);
  for (auto& a : r) a.federacion = true;
  return r;
}

// The member's stored ranges as "ESP 1000-1200".
inline QStringList rangosGuardados(const QString& ruta, const QString& socio = QStringLiteral("0001")) {
  QStringList r;
  for (const auto& x : anillas::rangosAnillasSocio(ruta, {kClubRangos, socio}, kAnioRangos))
    r << QStringLiteral("%1 %2-%3").arg(x.Tipo).arg(x.AnillaInicial).arg(x.AnillaFinal);
  return r;
}

}  // namespace vindaro::pruebas
