#include "Limites.h"

#include "app/Datos.h"
#include "app/Validaciones.h"

#include <QHash>

namespace vindaro::resultados {

namespace {
QString claveSocio(const QString& club, const QString& socio) { return club.toUpper() + '\x1f' + socio.toUpper(); }

struct Contadores {
  QString club, socio;
  std::int64_t contador = 0, contador2 = 0;
  bool cambiado = false;
};
}  // namespace

void CalculaNumPaloma(const QSqlDatabase& db, const DatosConcurso& c, std::optional<int> limitePuntuan,
                      ResultadoCalculo& r) {
  ejecutar(db, QStringLiteral("DELETE FROM errortraspaso"));
  const Comprobacion campeonato = ValidarCampeonato(db, c.tCampeonato);
  if (!campeonato.valido) {
    r.mensajes.push_back({TipoMensaje::Aviso, QString(), campeonato.mensaje});
    return;
  }
  const Fila lim = fila(db,
                        QStringLiteral("SELECT NPalomas, NPalomasPuntuanIsla, NPalomasNoIsla, NPalomasPuntuanNoIsla "
                                       "FROM Campeonato WHERE Codigo = ?"),
                        {c.tCampeonato});
  const std::int64_t limiteEntrada =
      lim.value(c.islaNoInsular ? QStringLiteral("NPalomas") : QStringLiteral("NPalomasNoIsla")).toLongLong();
  std::int64_t limitePuntua =
      lim.value(c.islaNoInsular ? QStringLiteral("NPalomasPuntuanIsla") : QStringLiteral("NPalomasPuntuanNoIsla"))
          .toLongLong();
  if (limitePuntuan) limitePuntua = *limitePuntuan;

  // The members with basketing records on the date, with their counters.
  QHash<QString, Contadores> contadores;
  for (const Fila& f : filas(db, QStringLiteral("SELECT Club, Socio, contador, contador2 FROM NumeroPalomas"))) {
    Contadores k{f.value(QStringLiteral("Club")).toString(), f.value(QStringLiteral("Socio")).toString(),
                 f.value(QStringLiteral("contador")).toLongLong(), f.value(QStringLiteral("contador2")).toLongLong()};
    contadores.insert(claveSocio(k.club, k.socio), k);
  }

  std::vector<FilaResultado> quedan;
  quedan.reserve(r.filas.size());
  for (FilaResultado& f : r.filas) {
    std::int64_t cuenta = 0, total = 0;
    auto it = contadores.find(claveSocio(f.club, f.socio));
    if (it != contadores.end()) {
      if (f.modalidad.compare(QLatin1String("FC"), Qt::CaseInsensitive) != 0)
        ++it->contador;
      else
        ++it->contador2;
      it->cambiado = true;
      cuenta = it->contador;
      total = it->contador + it->contador2;
    }
    if (cuenta > limiteEntrada) {
      r.incidencias.push_back({f.club, f.socio, f.anilla, f.anio, kExcesoPalomas});
      r.mensajes.push_back({TipoMensaje::Informacion, QStringLiteral("AVISO"),
                            QStringLiteral("La paloma nº %1, no puede ser incluida en el concurso debido a que el "
                                           "socio nº %2, del club nº %3, excede el nº de palomas permitidas.")
                                .arg(f.paloma(), f.socio, f.club)});
      continue;
    }
    if (cuenta > limitePuntua) f.noPuntua = true;
    f.np = total;
    quedan.push_back(std::move(f));
  }
  r.filas = std::move(quedan);

  QSqlQuery contar(db);
  contar.prepare(QStringLiteral("UPDATE NumeroPalomas SET contador = ?, contador2 = ? WHERE Club = ? AND Socio = ?"));
  for (const Contadores& k : contadores) {
    if (!k.cambiado) continue;
    for (const QVariant& v : {QVariant(static_cast<qlonglong>(k.contador)), QVariant(static_cast<qlonglong>(k.contador2)),
                              QVariant(k.club), QVariant(k.socio)})
      contar.addBindValue(v);
    if (!contar.exec()) throw ErrorBD(QStringLiteral("No se han podido anotar las palomas de cada socio."));
  }
  QSqlQuery incidencia(db);
  incidencia.prepare(QStringLiteral(
      "INSERT INTO errortraspaso (Fecha, Club, Socio, Paloma, \"Año\", Descripcion) VALUES (?, ?, ?, ?, ?, ?)"));
  for (const Incidencia& i : r.incidencias) {
    for (const QVariant& v : {QVariant(c.fecha), QVariant(i.club), QVariant(i.socio), QVariant(i.anilla),
                              QVariant(i.anio.toInt()), QVariant(i.descripcion)})
      incidencia.addBindValue(v);
    if (!incidencia.exec()) throw ErrorBD(QStringLiteral("No se han podido anotar las palomas excluidas."));
  }
}

}  // namespace vindaro::resultados
