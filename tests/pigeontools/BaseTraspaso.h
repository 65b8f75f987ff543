#pragma once
// Test databases of the transfer and the ring conversions: a member with
// rows in every table that carries his key, rings in every table that
// carries one, and the whole content of those tables to compare before and
// after.

#include "app/datos/Datos.h"
#include "pigeontools/NumerosAnilla.h"
#include "pigeontools/Traspaso.h"

#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace vindaro::pruebas {

// A row of `tabla` with the given values, every other NOT NULL column
// without default filled by its type (dates 2005-05-01, numbers 0, texts
// "01"), so that any table of the schema takes it.
inline void insertarFila(const QSqlDatabase& db, const QString& tabla, const Fila& valores) {
  QStringList columnas, marcas;
  QVariantList v;
  for (auto it = valores.cbegin(); it != valores.cend(); ++it) {
    columnas << ident(it.key());
    marcas << QStringLiteral("?");
    v << it.value();
  }
  for (const Fila& c : filas(db, QStringLiteral("SELECT name, type, \"notnull\", dflt_value FROM pragma_table_info(?)"),
                             {tabla})) {
    const QString nombre = c.value("name").toString();
    bool dado = false;
    for (auto it = valores.cbegin(); it != valores.cend(); ++it) dado = dado || it.key().compare(nombre, Qt::CaseInsensitive) == 0;
    if (dado || c.value("notnull").toInt() == 0 || !c.value("dflt_value").isNull()) continue;
    const QString tipo = c.value("type").toString().toUpper();
    columnas << ident(nombre);
    marcas << QStringLiteral("?");
    v << (tipo == "DATE" ? QVariant("2005-05-01") : tipo == "TEXT" ? QVariant("01") : QVariant(0));
  }
  ejecutar(db, QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)").arg(ident(tabla), columnas.join(", "), marcas.join(", ")),
           v);
}

// A ring of that year in every ring-bearing table.
inline void anillaEnTodas(const QSqlDatabase& db, const QString& anilla, int anio) {
  for (const auto& t : anillas::kTablasConAnilla)
    insertarFila(db, QString::fromUtf8(t.tabla),
                 {{QString::fromUtf8(t.anilla), anilla}, {QString::fromUtf8(t.anio), anio}});
}

// Every row of the tables, each as "table|v1|v2|...", sorted: two equal
// results mean the tables hold the same.
template <typename Tablas>
QStringList volcado(const QSqlDatabase& db, const Tablas& tablas) {
  QStringList r;
  for (const auto& t : tablas) {
    QSqlQuery q = ejecutar(db, QStringLiteral("SELECT * FROM %1").arg(ident(QString::fromUtf8(t.tabla))));
    while (q.next()) {
      QStringList celdas{QString::fromUtf8(t.tabla)};
      for (int i = 0; i < q.record().count(); ++i) celdas << q.value(i).toString();
      r << celdas.join('|');
    }
  }
  r.sort();
  return r;
}
inline QStringList volcadoSocios(const QSqlDatabase& db) { return volcado(db, traspaso::kTablasConSocio); }
inline QStringList volcadoAnillas(const QSqlDatabase& db) { return volcado(db, anillas::kTablasConAnilla); }

// Rows of `tabla` keyed to the member.
inline int filasDe(const QSqlDatabase& db, const traspaso::TablaConSocio& t, const ClaveSocio& s) {
  return valor(db,
               QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                   .arg(ident(QString::fromUtf8(t.tabla)), ident(QString::fromUtf8(t.club)),
                        ident(QString::fromUtf8(t.socio))),
               s.valores())
      .toInt();
}

// On the small race day: rows for members 0001 and 0002 of club 00101 in
// every member-keyed table that the day leaves empty (the day already
// gives them members, pigeons and entries), two where the table's key
// lets a member have two (rings of their own where the table names one);
// member 0001's pigeons flagged federative.
inline void cargarFilasSocios(const QSqlDatabase& db) {
  int serie = 0;
  for (const QString& socio : {QStringLiteral("0001"), QStringLiteral("0002")}) {
    for (const auto& t : traspaso::kTablasConSocio) {
      const QString tabla = QString::fromUtf8(t.tabla);
      if (tabla == "Socio" || tabla == "Paloma" || tabla == "PaloConc") continue;
      for (int n = 0; n < 2; ++n) {
        Fila valores{{QString::fromUtf8(t.club), "00101"}, {QString::fromUtf8(t.socio), socio}};
        if (t.anilla) {
          valores.insert(QString::fromUtf8(t.anilla), QStringLiteral("ESP%1").arg(9000000 + ++serie));
          valores.insert(QString::fromUtf8(t.anio), 2004);
        }
        try {
          insertarFila(db, tabla, valores);
        } catch (const ErrorBD&) {
          // A key of one row per member (Prensa, the member copies).
          if (n == 0) throw;
        }
      }
    }
  }
  ejecutar(db, "UPDATE Paloma SET ConcursoFederativo = 1 WHERE Club = '00101' AND Socio = '0001'");
}

}  // namespace vindaro::pruebas
