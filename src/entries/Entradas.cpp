#include "entries/Entradas.h"

#include "app/Datos.h"
#include "app/Formato.h"
#include "app/NumeroPalomas.h"
#include "app/Registro.h"
#include "pools/Apuestas.h"

#include <map>

namespace vindaro::entradas {

namespace {

const QStringList kClavePaloConc{QStringLiteral("Fecha"), QStringLiteral("Paloma"), QStringLiteral("Año")};
const QStringList kClavePaloSeri{QStringLiteral("Fecha"), QStringLiteral("NConcurso"), QStringLiteral("Paloma"),
                                 QStringLiteral("Año")};

// The columns read per race row: the entry row's values, the race row's,
// the highest tier of the pigeon's stake and whether the member has a
// series stake in that race.
const QString kColumnas = QStringLiteral(
    "c.Paloma IS NOT NULL, c.Club, c.Socio, c.Pichon, c.Rosor, c.HComprobacion, c.Dia, c.HCierre, "
    "s.NConcurso, s.Modalidad, s.Series, ") +
    apuestas::sqlNivelMasAlto(QStringLiteral("a")) + QStringLiteral(", ") + apuestas::sqlNivelMasAlto(QStringLiteral("ss")) +
    QStringLiteral(" ");
const QString kApuestas = QStringLiteral(
    "LEFT JOIN PaloSeriApuestas a ON a.Fecha = s.Fecha AND a.NConcurso = s.NConcurso AND a.Paloma = s.Paloma "
    "AND a.\"Año\" = s.\"Año\" "
    "LEFT JOIN PaloSeriApuestasSeries ss ON ss.Fecha = s.Fecha AND ss.NConcurso = s.NConcurso "
    "AND ss.Club = c.Club AND ss.CodigoSocio = c.Socio ");

QString horaGuardada(const QString& v) {
  // A stored time already written as the grid shows it ("hh:mm:ss") is
  // shown as it is, without reading and writing it again.
  const auto digito = [&v](int i, char hasta = '9') { return v[i] >= u'0' && v[i] <= QLatin1Char(hasta); };
  if (v.size() == 8 && v[2] == u':' && v[5] == u':' && digito(0) && digito(1) && digito(3, '5') && digito(4) &&
      digito(6, '5') && digito(7))
    return v;
  const auto h = textoHora(v);
  return h ? *h : QString();
}

// The young/adult rule as the rule check reads it: the stored number as
// text, empty when the race has none.
QString textoRegla(const QVariant& v) { return v.isNull() ? QString() : QString::number(v.toLongLong()); }

}  // namespace

std::vector<ConcursoDeFecha> concursosDeFecha(const QSqlDatabase& db, const QDate& fecha, const QString& numero) {
  std::vector<ConcursoDeFecha> r;
  const bool todos = numero.isEmpty();
  QVariantList valores{fechaIso(fecha)};
  if (!todos) valores << numero;
  for (const auto& f : filas(db,
                             QStringLiteral("SELECT Numero, TCampeonato, PuntoSuelta, Duracion, PichonAdulta FROM Concurso "
                                            "WHERE Fecha = ?") +
                                 (todos ? QString() : QStringLiteral(" AND Numero = ?")) + QStringLiteral(" ORDER BY Numero"),
                             valores))
    r.push_back({f.value(QStringLiteral("Numero")).toString(), f.value(QStringLiteral("TCampeonato")).toString(),
                 f.value(QStringLiteral("PuntoSuelta")).toString(), f.value(QStringLiteral("Duracion")).toInt(),
                 textoRegla(f.value(QStringLiteral("PichonAdulta")))});
  return r;
}

FilaConcursoAntiguo filaConcursoAntiguo(const ConcursoDeFecha& concurso, const QString& nombreCampeonato) {
  return {concurso.numero, nombreCampeonato, QStringLiteral("N"), concurso.pichonAdulta};
}

std::vector<FilaEntrada> cargarEntradas(const QSqlDatabase& db, const ConcursoAbierto& abierto) {
  const apuestas::Catalogo catalogo = apuestas::leerCatalogo(db);
  const bool todo = abierto.todaLaFecha();
  // Columns 0 and 1 are the pigeon's key, then kColumnas from 2 on.
  const QString sql =
      todo ? QStringLiteral("SELECT c.Paloma, c.\"Año\", ") + kColumnas +
                 QStringLiteral("FROM PaloConc c LEFT JOIN PaloSeri s INDEXED BY FechaPaloma ON s.Fecha = c.Fecha "
                                "AND s.Paloma = c.Paloma "
                                "AND s.\"Año\" = c.\"Año\" ") +
                 kApuestas + QStringLiteral("WHERE c.Fecha = ? ORDER BY c.Paloma, c.\"Año\", s.NConcurso")
           : QStringLiteral("SELECT s.Paloma, s.\"Año\", ") + kColumnas +
                 QStringLiteral("FROM PaloSeri s LEFT JOIN PaloConc c ON c.Fecha = s.Fecha AND c.Paloma = s.Paloma "
                                "AND c.\"Año\" = s.\"Año\" ") +
                 kApuestas + QStringLiteral("WHERE s.Fecha = ? AND s.NConcurso = ? ORDER BY s.Paloma, s.\"Año\"");
  SentenciaRepetida q(db, sql);
  q.ligar(0, fechaIso(abierto.fecha));
  if (!todo) q.ligar(1, abierto.numero);

  std::vector<FilaEntrada> r;
  while (q.siguiente()) {
    const QString anilla = q.texto(0);
    const int anio = int(q.entero(1));
    if (r.empty() || r.back().anilla != anilla || r.back().anio != anio) {
      FilaEntrada f;
      f.anilla = anilla;
      f.anio = anio;
      if (q.entero(2)) {
        f.club = q.texto(3);
        f.socio = q.texto(4);
        f.pichon = q.entero(5) != 0;
        f.rosor = q.texto(6);
        f.hComprobacion = horaGuardada(q.texto(7));
        f.dia = q.nulo(8) ? QString() : QString::number(q.entero(8));
        f.hCierre = horaGuardada(q.texto(9));
      }
      r.push_back(std::move(f));
    }
    if (q.nulo(10)) continue;  // an entry row without race rows
    FilaEntrada& f = r.back();
    const QString nc = q.texto(10);
    const QString modalidad = q.texto(11);
    QStringList series;
    if (llevaSeries(modalidad)) {
      for (const QString& c : q.texto(12).split(u',', Qt::SkipEmptyParts))
        if (!c.trimmed().isEmpty()) series << c.trimmed();
    }
    f.textos.anadir({nc, modalidad, series});
    f.apuestas += apuestas::grupoVisible(nc, catalogo.textoNivel(int(q.entero(13))), q.entero(14) != 0);
  }
  return r;
}

std::optional<Mensaje> guardarEntrada(const QSqlDatabase& db, const ConcursoAbierto& abierto, const LineaEntrada& linea,
                                      const TextosEntrada& textos, const QString& textoApuestas,
                                      const EscritorApuestas& apuestas) {
  if ((linea.anilla + u'-' + linea.anio).trimmed() == QStringLiteral("-"))
    return Mensaje{TipoMensaje::Aviso, QString(), kFaltaAnilla};
  const int anio = linea.anio.trimmed().toInt();
  const QString fecha = fechaIso(abierto.fecha);
  try {
    bool diaValido = false;
    const int dia = linea.dia.trimmed().toInt(&diaValido);
    if (!diaValido) throw ErrorBD(QStringLiteral("el día de llegada no es un número."));

    Transaccion t(db);
    // The races' counts move by what this pigeon's rows change.
    std::map<QString, bool> antes;
    if (abierto.recontar) antes = ConcursosDePaloma(db, fecha, {linea.anilla, anio});
    if (abierto.todaLaFecha())
      escribir(db, QStringLiteral("DELETE FROM PaloSeri WHERE Fecha = ? AND Paloma = ? AND \"Año\" = ?"),
               {fecha, linea.anilla, anio});
    else
      escribir(db,
               QStringLiteral("DELETE FROM PaloSeri WHERE Fecha = ? AND NConcurso = ? AND Paloma = ? AND \"Año\" = ?"),
               {fecha, abierto.numero, linea.anilla, anio});

    Fila entrada{{QStringLiteral("Fecha"), fecha},       {QStringLiteral("Paloma"), linea.anilla},
                 {QStringLiteral("Año"), anio},          {QStringLiteral("Club"), linea.club},
                 {QStringLiteral("Socio"), linea.socio}, {QStringLiteral("Pichon"), linea.pichon ? 1 : 0},
                 {QStringLiteral("Rosor"), linea.rosor}, {QStringLiteral("Dia"), dia}};
    if (const auto s = segundosDelDia(linea.hComprobacion))
      entrada[QStringLiteral("HComprobacion")] = horaDesdeSegundos(*s);
    if (const auto s = segundosDelDia(linea.hCierre)) entrada[QStringLiteral("HCierre")] = horaDesdeSegundos(*s);
    GuardarRegistro(db, QStringLiteral("PaloConc"), entrada, kClavePaloConc);

    for (const auto& g : textos.grupos()) {
      Fila carrera{{QStringLiteral("Fecha"), fecha},
                   {QStringLiteral("NConcurso"), g.concurso},
                   {QStringLiteral("Paloma"), linea.anilla},
                   {QStringLiteral("Año"), anio},
                   {QStringLiteral("Pichon"), linea.pichon ? 1 : 0},
                   {QStringLiteral("Modalidad"), g.modalidad},
                   {QStringLiteral("Series"), g.series.join(u',')}};
      const Fila c = fila(db, QStringLiteral("SELECT TCampeonato, TConcurso FROM Concurso WHERE Fecha = ? AND Numero = ?"),
                          {fecha, g.concurso});
      if (!c.isEmpty()) {
        carrera[QStringLiteral("TCampeonato")] = c.value(QStringLiteral("TCampeonato"));
        carrera[QStringLiteral("TConcurso")] = c.value(QStringLiteral("TConcurso"));
      }
      GuardarRegistro(db, QStringLiteral("PaloSeri"), carrera, kClavePaloSeri);
    }
    if (abierto.recontar) {
      CambiosCuentas cambios;
      AnotarCambio(cambios, antes, ConcursosDePaloma(db, fecha, {linea.anilla, anio}));
      AplicarCambiosCuentas(db, fecha, cambios);
    }

    if (!textoApuestas.trimmed().isEmpty() && apuestas)
      apuestas(db, textoApuestas, abierto.fecha, {linea.anilla, anio}, {linea.club, linea.socio});
    t.confirmar();
    return std::nullopt;
  } catch (const ErrorBD& e) {
    return Mensaje{TipoMensaje::Critico, QString(),
                   QStringLiteral("No se ha podido guardar la paloma ") + linea.anilla.trimmed() + u'-' +
                       QString::number(anio) + QStringLiteral(": ") + e.texto()};
  } catch (const std::exception& e) {
    return Mensaje{TipoMensaje::Critico, QString(),
                   QStringLiteral("No se ha podido guardar la paloma ") + linea.anilla.trimmed() + u'-' +
                       QString::number(anio) + QStringLiteral(": ") + QString::fromUtf8(e.what())};
  }
}

void eliminarPaloma(const QSqlDatabase& db, const ConcursoAbierto& abierto, const Anilla& paloma) {
  eliminarPalomas(db, abierto, {PalomaAQuitar{paloma.numero, paloma.anio}});
}

void eliminarPalomas(const QSqlDatabase& db, const ConcursoAbierto& abierto, const std::vector<PalomaAQuitar>& palomas) {
  const QString fecha = fechaIso(abierto.fecha);
  const bool todas = abierto.todaLaFecha();
  // Bound: ?1 date, ?2 ring, ?3 year, ?4 race.
  const QString donde = todas ? QStringLiteral("WHERE Fecha = ?1 AND Paloma = ?2 AND \"Año\" = ?3")
                              : QStringLiteral("WHERE Fecha = ?1 AND NConcurso = ?4 AND Paloma = ?2 AND \"Año\" = ?3");
  Transaccion t(db);
  SentenciaRepetida carreras(db, QStringLiteral("DELETE FROM PaloSeri ") + donde);
  SentenciaRepetida apuestas(db, QStringLiteral("DELETE FROM PaloSeriApuestas ") + donde);
  // The entry row goes once no race row of the date is left.
  SentenciaRepetida entrada(db, QStringLiteral("DELETE FROM PaloConc WHERE Fecha = ?1 AND Paloma = ?2 AND \"Año\" = ?3 "
                                               "AND NOT EXISTS (SELECT 1 FROM PaloSeri s WHERE s.Fecha = ?1 "
                                               "AND s.Paloma = ?2 AND s.\"Año\" = ?3)"));
  // The race rows about to go, for the counts of the races they leave.
  SentenciaRepetida dejadas(db, QStringLiteral("SELECT NConcurso, Modalidad <> 'FC' FROM PaloSeri ") + donde);
  for (SentenciaRepetida* q : {&carreras, &apuestas, &entrada, &dejadas}) q->ligar(0, fecha);
  if (!todas)
    for (SentenciaRepetida* q : {&carreras, &apuestas, &dejadas}) q->ligar(3, abierto.numero);
  CambiosCuentas cambios;
  for (const PalomaAQuitar& p : palomas) {
    if (abierto.recontar) {
      dejadas.ligar(1, p.anilla);
      dejadas.ligar(2, static_cast<long long>(p.anio));
      while (dejadas.siguiente()) {
        CambioCuentas& c = cambios[dejadas.texto(0)];
        --c.total;
        if (dejadas.entero(1) != 0) --c.competicion;
      }
    }
    for (SentenciaRepetida* q : {&carreras, &apuestas, &entrada}) {
      q->ligar(1, p.anilla);
      q->ligar(2, static_cast<long long>(p.anio));
      q->ejecutar();
    }
  }
  if (abierto.recontar) AplicarCambiosCuentas(db, fecha, cambios);
  t.confirmar();
}

}  // namespace vindaro::entradas
