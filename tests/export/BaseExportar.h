#pragma once
// The exchange export's test database: two clubs with members and pigeons
// and, on 16/05/2026, a club race day; or the federation's races of May
// 2026 with their series, championships and release points.
//
// - club 00101 "C.C. ALTAMAR": members 0001 (national licence) and 0002
//   (withdrawn); pigeons ESP0000001-2025 (federative) and ESP0000002-2025
//   of 0001, ESP0000003-2025 of 0002 (withdrawn);
// - club 00202 "C.C. LOS ALISIOS": member 0002, pigeon ESP0000001-2024;
// - club day: races 01 (championship "02"), 03 ("03") and 51 ("50");
//   ESP0000001-2025 entered in 01 and 03, ESP0000002-2025 in 51,
//   ESP0000001-2024 (club 00202, member 0002) in 01;
// - federation: races 01 on 02/05, 49 and 50 on 16/05, 01 on 01/06, one
//   series each; championships 01, 49, 50; release points 001, 499, 500.

#include "app/datos/Datos.h"

#include <QSqlDatabase>
#include <QString>

namespace vindaro::pruebas {

inline void sql(const QSqlDatabase& db, const char* texto, const QVariantList& v = {}) {
  ejecutar(db, QString::fromUtf8(texto), v);
}

inline void cargarRegistros(const QSqlDatabase& db) {
  Transaccion t(db);
  sql(db, "INSERT INTO Club (Codigo, Nombre, Zona) VALUES ('00101', 'C.C. ALTAMAR', 'NORTE'), "
          "('00202', 'C.C. LOS ALISIOS', 'SUR')");
  sql(db, "INSERT INTO Socio (Club, Codigo, Nombre, Apellidos, Baja, LicenciaNacional, LicenciaCanaria, "
          "idPasarelaSocio) VALUES ('00101', '0001', 'ANA', 'PEREZ', 0, 1, 'LC-7', 4411), "
          "('00101', '0002', 'LUIS', 'DIAZ', 1, 0, ' ', 0), ('00202', '0002', 'EVA', 'RUIZ', 0, 0, ' ', 0)");
  sql(db, "INSERT INTO Paloma (NAnilla, \"Año\", Club, Socio, Sexo, Baja, ConcursoFederativo, idPasarelaPaloma, "
          "Censo) VALUES ('ESP0000001', 2025, '00101', '0001', 1, 0, 1, 9901, 3), "
          "('ESP0000002', 2025, '00101', '0001', 0, 0, 0, 0, 0), "
          "('ESP0000003', 2025, '00101', '0002', 0, 1, 0, 0, 0), "
          "('ESP0000001', 2024, '00202', '0002', 1, 0, 0, 0, 0)");
  t.confirmar();
}

inline void cargarDiaClub(const QSqlDatabase& db) {
  Transaccion t(db);
  sql(db, "INSERT INTO Concurso (Fecha, Numero, Nombre, TCampeonato) VALUES ('2026-05-16', '01', 'UNO', '02'), "
          "('2026-05-16', '03', 'TRES', '03'), ('2026-05-16', '51', 'SOCIAL', '50')");
  sql(db, "INSERT INTO PaloConc (Fecha, Paloma, \"Año\", Club, Socio, Pichon, NumeroCesta) VALUES "
          "('2026-05-16', 'ESP0000001', 2025, '00101', '0001', 1, 4), "
          "('2026-05-16', 'ESP0000002', 2025, '00101', '0001', 1, 4), "
          "('2026-05-16', 'ESP0000001', 2024, '00202', '0002', 0, 9)");
  sql(db, "INSERT INTO PaloSeri (Fecha, NConcurso, Paloma, \"Año\", TCampeonato, Clas) VALUES "
          "('2026-05-16', '01', 'ESP0000001', 2025, '02', 1), ('2026-05-16', '03', 'ESP0000001', 2025, '03', 2), "
          "('2026-05-16', '51', 'ESP0000002', 2025, '50', 3), ('2026-05-16', '01', 'ESP0000001', 2024, '02', 4)");
  t.confirmar();
}

inline void cargarFederacion(const QSqlDatabase& db) {
  Transaccion t(db);
  sql(db, "INSERT INTO Concurso (Fecha, Numero, Nombre, TCampeonato, PuntoSuelta) VALUES "
          "('2026-05-02', '01', 'PRIMERO', '01', '001'), ('2026-05-16', '49', 'ULTIMO', '49', '499'), "
          "('2026-05-16', '50', 'SOCIAL', '50', '500'), ('2026-06-01', '01', 'JUNIO', '01', '001')");
  sql(db, "INSERT INTO Serie (Codigo, NPalomas, Fecha, Numero) VALUES ('A', 10, '2026-05-02', '01'), "
          "('A', 10, '2026-05-16', '49'), ('A', 10, '2026-05-16', '50'), ('A', 10, '2026-06-01', '01')");
  sql(db, "INSERT OR REPLACE INTO Campeonato (Codigo, Campeonato) VALUES ('01', 'FEDERATIVO'), ('49', 'ULTIMO'), "
          "('50', 'SOCIAL')");
  sql(db, "INSERT INTO PuntoSuelta (Codigo, Nombre) VALUES ('001', 'ORZOLA'), ('499', 'TEGUISE'), "
          "('500', 'SOCIAL')");
  t.confirmar();
}

}  // namespace vindaro::pruebas
