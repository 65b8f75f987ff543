#include "Almacen.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"

#include <QAnyStringView>
#include <QSet>
#include <cstdio>
#include <optional>
#include <unordered_map>

namespace vindaro::resultados {

namespace {

// The fields each mode stores, cleared before a store.
QString limpiezaDe(ModoResultado modo) {
  switch (modo) {
    case ModoResultado::General:
      return QStringLiteral("Clas = 0, NPal = 0, HReal = '00:00:00', Distancia = 0, Velocidad = 0, Puntos = 0, "
                            "CoeficienteDesempate = 0");
    case ModoResultado::Designada:
      return QStringLiteral("ClasD = 0, PuntosD = 0, CoeficienteDesempateD = 0");
    case ModoResultado::Serie:
      return QStringLiteral("ClasS = 0, PuntosS = 0, VelocidadS = 0, CoeficienteDesempateS = 0");
    default:
      return {};
  }
}

// A row holds a result of the mode when any of its fields is set.
QString conResultadoDe(ModoResultado modo) {
  switch (modo) {
    case ModoResultado::General:
      return QStringLiteral("Clas <> 0 OR NPal <> 0 OR HReal <> '00:00:00' OR Distancia <> 0 OR Velocidad <> 0 OR "
                            "Puntos <> 0 OR CoeficienteDesempate <> 0");
    case ModoResultado::Designada:
      return QStringLiteral("ClasD <> 0 OR PuntosD <> 0 OR CoeficienteDesempateD <> 0");
    default:
      return QStringLiteral("ClasS <> 0 OR PuntosS <> 0 OR VelocidadS <> 0 OR CoeficienteDesempateS <> 0");
  }
}

QString actualizacionDe(ModoResultado modo) {
  switch (modo) {
    case ModoResultado::General:
      return QStringLiteral("Clas = ?, NPal = ?, HReal = ?, Distancia = ?, Velocidad = ?, Puntos = ?, "
                            "CoeficienteDesempate = ?");
    case ModoResultado::Designada:
      return QStringLiteral("ClasD = ?, PuntosD = ?, CoeficienteDesempateD = ?");
    case ModoResultado::Serie:
      return QStringLiteral("ClasS = ?, PuntosS = ?, VelocidadS = ?, CoeficienteDesempateS = ?");
    default:
      return {};
  }
}

// Values as the listing shows them: speeds with three decimals
// (velocidadMostrada), coefficients with six.
double coeficienteMostrado(const std::optional<double>& c) { return c ? redondearLejos(*c, 6) : 0.0; }

}  // namespace

void GuardarResultados(const QSqlDatabase& db, const ClaveConcurso& concurso, ModoResultado modo, int metodo,
                       const std::vector<FilaResultado>& filas) {
  const QString fecha = concurso.fechaIso();
  const QString& numero = concurso.numero;
  Transaccion t(db);
  const QString limpieza = limpiezaDe(modo);
  if (!limpieza.isEmpty()) {
    // Every row of the classification gets all the mode's fields anew; of
    // the rest, those that hold a result of this mode are cleared. A row
    // is of the classification when its key (ring without regard to case,
    // year) is: a stored row that still has the very key of the
    // classification row calculated from it is known at once, any other
    // by the keys of all the rows, gathered the first time one is asked.
    std::unordered_map<std::int64_t, const FilaResultado*> porEntrada;
    porEntrada.reserve(filas.size());
    for (const FilaResultado& f : filas)
      if (f.idEntrada > 0) porEntrada.emplace(f.idEntrada, &f);
    std::optional<QSet<QString>> escritas;
    const auto escrita = [&](const QString& anilla, const QString& anio) {
      if (!escritas) {
        escritas.emplace();
        escritas->reserve(static_cast<qsizetype>(filas.size()));
        for (const FilaResultado& f : filas) escritas->insert(f.anilla.toUpper() + '\x1f' + f.anio);
      }
      return escritas->contains(anilla.toUpper() + '\x1f' + anio);
    };
    SentenciaRepetida guardadas(
        db, QStringLiteral("SELECT rowid, Paloma, \"Año\" FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? AND (%1)")
                .arg(conResultadoDe(modo))
                .toUtf8()
                .constData());
    guardadas.ligar(0, fecha);
    guardadas.ligar(1, numero);
    SentenciaRepetida limpiar(
        db, QStringLiteral("UPDATE PaloSeri SET %1 WHERE Fecha = ? AND NConcurso = ? AND Paloma = ? AND \"Año\" = ?")
                .arg(limpieza));
    limpiar.ligar(0, fecha);
    limpiar.ligar(1, numero);
    // A row that cannot be read stops the store: nothing is committed.
    while (guardadas.siguiente()) {
      if (const auto it = porEntrada.find(guardadas.entero(0)); it != porEntrada.end()) {
        const FilaResultado& f = *it->second;
        char anio[24];
        const int n = guardadas.entera(2) ? std::snprintf(anio, sizeof anio, "%lld", guardadas.entero(2)) : -1;
        if (n > 0 && QAnyStringView::equal(QUtf8StringView(guardadas.utf8(1)), f.anilla) &&
            f.anio == QLatin1String(anio, n))
          continue;
      }
      const QString anilla = guardadas.texto(1);
      const QString anio = guardadas.entera(2) ? QString::number(guardadas.entero(2)) : guardadas.texto(2);
      if (escrita(anilla, anio)) continue;
      limpiar.ligar(2, anilla);
      limpiar.ligar(3, anio.toLongLong());
      limpiar.ejecutar();
    }

    // A row is found by the entry it was calculated from when it carries
    // it (checked against the pigeon's key), else by the key alone.
    const QString condicion = QStringLiteral("Fecha = ? AND NConcurso = ? AND Paloma = ? AND \"Año\" = ?");
    SentenciaRepetida porId(db, QStringLiteral("UPDATE PaloSeri SET %1 WHERE %2 AND rowid = ?")
                                    .arg(actualizacionDe(modo), condicion));
    SentenciaRepetida porClave(db, QStringLiteral("UPDATE PaloSeri SET %1 WHERE %2").arg(actualizacionDe(modo), condicion));
    // The race's key stays bound for every row.
    const int campos = static_cast<int>(actualizacionDe(modo).count(QLatin1Char('?')));
    for (SentenciaRepetida* u : {&porId, &porClave}) {
      u->ligar(campos, fecha);
      u->ligar(campos + 1, numero);
    }
    for (const FilaResultado& f : filas) {
      if (f.anilla.isEmpty()) continue;
      SentenciaRepetida& q = f.idEntrada > 0 ? porId : porClave;
      int i = 0;
      auto entero = [&](std::int64_t v) { q.ligar(i++, static_cast<long long>(v)); };
      auto real = [&](double v) { q.ligar(i++, v); };
      switch (modo) {
        case ModoResultado::General:
          entero(f.clas.value_or(0));
          entero(f.np);
          q.ligar(i++, f.hReal.isEmpty() ? kHoraVacia : f.hReal);
          entero(f.distancia.value_or(0));
          real(velocidadMostrada(f.velocidad));
          entero(f.puntos.value_or(0));
          real(coeficienteMostrado(f.coeficiente));
          break;
        case ModoResultado::Designada:
          entero(f.clas.value_or(0));
          entero(f.puntos.value_or(0));
          real(coeficienteMostrado(f.coeficiente));
          break;
        default:
          entero(f.clas.value_or(0));
          entero(f.puntos.value_or(0));
          real(velocidadMostrada(f.velocidad));
          real(coeficienteMostrado(f.coeficiente));
          break;
      }
      q.ligar(campos + 2, f.anilla);
      q.ligar(campos + 3, f.anio.toLongLong());
      if (f.idEntrada > 0) q.ligar(campos + 4, static_cast<long long>(f.idEntrada));
      try {
        q.ejecutar();
      } catch (const ErrorBD& e) {
        throw ErrorBD(
            QStringLiteral("No se han podido guardar los resultados de la paloma %1.\n%2").arg(f.paloma(), e.texto()),
            e.tipo());
      }
    }
  }
  ejecutar(db, QStringLiteral("UPDATE Concurso SET metcal = ?, tipres = ? WHERE Fecha = ? AND Numero = ?"),
           {metodo, static_cast<int>(modo), fecha, numero});
  t.confirmar();
}

std::vector<FilaResultado> ListarResultados(const QSqlDatabase& db, const ClaveConcurso& concurso) {
  QSqlQuery q = ejecutar(db,
                         QStringLiteral("SELECT s.Clas, s.Paloma, s.\"Año\", c.Club, c.Socio, s.NPal, s.Modalidad, "
                                        "c.HComprobacion, s.HReal, s.Distancia, s.Velocidad, s.Puntos, "
                                        "s.CoeficienteDesempate, s.rowid FROM PaloSeri s LEFT JOIN PaloConc c ON "
                                        "c.Fecha = s.Fecha AND c.Paloma = s.Paloma AND c.\"Año\" = s.\"Año\" "
                                        "WHERE s.Fecha = ? AND s.NConcurso = ? AND s.Clas >= 1 "
                                        "ORDER BY s.Clas, s.Paloma, s.\"Año\""),
                         concurso.valores());
  std::vector<FilaResultado> r;
  while (q.next()) {
    FilaResultado f;
    f.clas = q.value(0).toLongLong();
    f.anilla = q.value(1).toString();
    f.anio = q.value(2).toString();
    f.club = q.value(3).toString();
    f.socio = q.value(4).toString();
    f.np = q.value(5).toLongLong();
    f.modalidad = q.value(6).toString();
    // A check time shown as it is read everywhere; a text that is none as it is.
    const QString comprobacion = q.value(7).toString();
    f.hComprobacion = horaDelDia(comprobacion).value_or(comprobacion);
    f.hReal = q.value(8).toString();
    f.distancia = q.value(9).toLongLong();
    f.velocidad = q.value(10).toDouble();
    f.puntos = q.value(11).toLongLong();
    const double coef = q.value(12).toDouble();
    if (coef != 0) f.coeficiente = coef;
    f.idEntrada = q.value(13).toLongLong();
    r.push_back(std::move(f));
  }
  comprobarLectura(q);
  return r;
}

ModoResultado modoGuardado(const QSqlDatabase& db, const ClaveConcurso& concurso) {
  const int m =
      valor(db, QStringLiteral("SELECT tipres FROM Concurso WHERE Fecha = ? AND Numero = ?"), concurso.valores()).toInt();
  return (m >= 1 && m <= 3) ? static_cast<ModoResultado>(m) : ModoResultado::Ninguno;
}

}  // namespace vindaro::resultados
