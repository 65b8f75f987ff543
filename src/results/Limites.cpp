#include "Limites.h"

#include "app/Datos.h"
#include "app/Validaciones.h"

#include <QHash>

namespace vindaro::resultados {

namespace {
// A member's key; codes compare without regard to case.
using ClaveSocio = std::pair<QString, QString>;
ClaveSocio claveSocio(const QString& club, const QString& socio) { return {club.toUpper(), socio.toUpper()}; }

struct Contadores {
  QString club, socio;
  std::int64_t contador = 0, contador2 = 0;
};
}  // namespace

void CalculaNumPaloma(const QSqlDatabase& db, const DatosConcurso& c, std::optional<int> limitePuntuan,
                      ResultadoCalculo& r) {
  ejecutar(db, QStringLiteral("DELETE FROM errortraspaso"));
  const Comprobacion campeonato = ValidarCampeonato(db, c.tCampeonato);
  if (!campeonato.valido) {
    reconstruirNumeroPalomas(db, c.fecha);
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

  // The members with basketing records on the race date, counted from 0.
  QHash<ClaveSocio, Contadores> contadores;
  SentenciaRepetida socios(db, QStringLiteral("SELECT DISTINCT Club, Socio FROM PaloConc WHERE Fecha = ?"));
  socios.ligar(0, c.fecha);
  while (socios.siguiente()) {
    const QString club = socios.texto(0), socio = socios.texto(1);
    const ClaveSocio clave = claveSocio(club, socio);
    if (!contadores.contains(clave)) contadores.insert(clave, {club, socio, 0, 0});
  }

  // Kept rows are compacted in place.
  size_t quedan = 0;
  for (FilaResultado& f : r.filas) {
    std::int64_t cuenta = 0, total = 0;
    auto it = contadores.find(claveSocio(f.club, f.socio));
    if (it != contadores.end()) {
      if (f.modalidad.compare(QLatin1String("FC"), Qt::CaseInsensitive) != 0)
        ++it->contador;
      else
        ++it->contador2;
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
    if (&r.filas[quedan] != &f) r.filas[quedan] = std::move(f);
    ++quedan;
  }
  r.filas.resize(quedan);

  // The counters of this run replace the table's, and the removed pigeons
  // are logged, through two prepared statements.
  ejecutar(db, QStringLiteral("DELETE FROM NumeroPalomas"));
  SentenciaRepetida contar(
      db, QStringLiteral("INSERT INTO NumeroPalomas (Club, Socio, contador, contador2) VALUES (?, ?, ?, ?)"));
  for (const Contadores& k : contadores) {
    contar.ligar(0, k.club);
    contar.ligar(1, k.socio);
    contar.ligar(2, static_cast<long long>(k.contador));
    contar.ligar(3, static_cast<long long>(k.contador2));
    contar.ejecutar();
  }
  SentenciaRepetida incidencia(db, QStringLiteral("INSERT INTO errortraspaso (Fecha, Club, Socio, Paloma, \"Año\", "
                                                  "Descripcion) VALUES (?, ?, ?, ?, ?, ?)"));
  incidencia.ligar(0, c.fecha);
  for (const Incidencia& i : r.incidencias) {
    incidencia.ligar(1, i.club);
    incidencia.ligar(2, i.socio);
    incidencia.ligar(3, i.anilla);
    incidencia.ligar(4, i.anio.toLongLong());
    incidencia.ligar(5, i.descripcion);
    incidencia.ejecutar();
  }
}

}  // namespace vindaro::resultados
