#pragma once
// Rows of the federated-flag and national-licence tests: clubs, members
// and pigeons on the web and in the main database, written with the
// tests' own statements.

#include "app/datos/Datos.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <optional>

namespace vindaro::pruebas {

// The two clubs of these tests on the web: 00101 is web club 17, 00202
// web club 18.
inline constexpr int kWebClub00101 = 17;
inline constexpr int kWebClub00202 = 18;

inline void clubWeb(const QSqlDatabase& web, int id, const QString& codigo) {
  escribir(web, "INSERT INTO vuv_contdirecciones (idDireccion, codigoclub, nombre) VALUES (?, ?, ?)",
           {id, codigo, QStringLiteral("Club ") + codigo});
}
inline void clubesWeb(const QSqlDatabase& web) {
  clubWeb(web, kWebClub00101, "00101");
  clubWeb(web, kWebClub00202, "00202");
}

// A web pigeon; nothing as flag or year stores Null.
inline void palomaWeb(const QSqlDatabase& web, const QString& anilla, std::optional<int> anio, int club, int estado,
                      std::optional<int> federacion) {
  escribir(web,
           "INSERT INTO vuv_contpalomas (NumeroAnilla, anio, idDireccion, Estado, EnBaseDatosFederacion) "
           "VALUES (?, ?, ?, ?, ?)",
           {anilla, anio ? QVariant(*anio) : QVariant(), club, estado, federacion ? QVariant(*federacion) : QVariant()});
}

inline void socioWeb(const QSqlDatabase& web, const QString& codigo, int club, int licenciaNacional,
                     const QString& licencia, const QString& nombre = QStringLiteral("Ana "),
                     const QString& apellidos = QStringLiteral("Gil ")) {
  escribir(web,
           "INSERT INTO vuv_contsocios (Codigo, Nombre, Apellidos, idDireccion, Licencia, LicenciaNacional) "
           "VALUES (?, ?, ?, ?, ?, ?)",
           {codigo, nombre, apellidos, club, licencia, licenciaNacional});
}

// A local club with its web link (nothing: Null).
inline void clubLocal(const QSqlDatabase& db, const QString& codigo, std::optional<int> idWeb) {
  escribir(db, "INSERT INTO Club (Codigo, Nombre, idPasarelaClub) VALUES (?, ?, ?)",
           {codigo, QStringLiteral("Club ") + codigo, idWeb ? QVariant(*idWeb) : QVariant()});
}
inline void palomaLocal(const QSqlDatabase& db, const QString& anilla, int anio, const QString& club,
                        const QString& socio, int federativo) {
  escribir(db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, ConcursoFederativo) VALUES (?, ?, ?, ?, ?)",
           {anilla, anio, club, socio, federativo});
}
inline void socioLocal(const QSqlDatabase& db, const QString& club, const QString& codigo, int licenciaNacional,
                       const QString& licencia) {
  escribir(db, "INSERT INTO Socio (Club, Codigo, Nombre, Licencia, LicenciaNacional) VALUES (?, ?, 'Socio', ?, ?)",
           {club, codigo, licencia, licenciaNacional});
}

inline int federativo(const QSqlDatabase& db, const QString& anilla, int anio) {
  return valor(db, "SELECT ConcursoFederativo FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?", {anilla, anio}).toInt();
}
// "flag|licence" of a local member.
inline QString licenciaLocal(const QSqlDatabase& db, const QString& club, const QString& codigo) {
  const Fila f = fila(db, "SELECT LicenciaNacional, Licencia FROM Socio WHERE Club = ? AND Codigo = ?", {club, codigo});
  return f.value("LicenciaNacional").toString() + u'|' + f.value("Licencia").toString();
}

}  // namespace vindaro::pruebas
