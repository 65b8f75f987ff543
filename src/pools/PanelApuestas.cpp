/*
 * Builds and edits the bet-marking grid of the entries form. concursosApuesta reads the date's
 * pool races and attaches their series codes, CargarApuestasConcursos turns them and the tier
 * catalogue into a PanelApuestas, and abrirPanel clears it and loads marks from the visible text
 * and the member's stored series stakes. Clicks go through pulsar, and aceptar turns the marks
 * back into bet texts. Every change of marks goes through marcarHasta, so each row's marks are
 * always tiers 1 to some level and its subtotal stays in step with them.
 */
#include "pools/PanelApuestas.h"

#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Formato.h"

#include <algorithm>

namespace vindaro::apuestas {

std::vector<ConcursoApuesta> concursosApuesta(const QSqlDatabase& db, const QDate& fecha, const QString& sufijo) {
  // Names and codes as stored: the codes are compared with the pool series'.
  using C = ConcursoApuesta;
  // GROUP BY with MIN gives one row per race number even when several races share it. An empty
  // suffix passes every race; otherwise the number's last characters must equal it in any case, so
  // "03" matches "1203". Only races with a nonzero bet type are read.
  std::vector<ConcursoApuesta> r = leerFilas<C>(
      db,
      QStringLiteral("SELECT c.Numero, MIN(cam.Campeonato) AS Campeonato, MIN(p.Nombre) AS Punto, "
                     "MIN(p.Codigo) AS CodPunto, MIN(c.TCampeonato) AS TCampeonato, MIN(c.PuntoSuelta) AS PuntoSuelta "
                     "FROM Concurso c LEFT JOIN Campeonato cam ON c.TCampeonato = cam.Codigo "
                     "LEFT JOIN PuntoSuelta p ON c.PuntoSuelta = p.Codigo "
                     "WHERE c.Fecha = ? AND (? = '' OR (length(c.Numero) >= length(?) "
                     "AND substr(c.Numero, length(c.Numero) - length(?) + 1) = ? COLLATE NOCASE)) "
                     "AND CAST(COALESCE(c.CodigoApuestaTipo, 0) AS INTEGER) <> 0 "
                     "GROUP BY c.Numero ORDER BY c.Numero"),
      {fechaIso(fecha), sufijo, sufijo, sufijo, sufijo},
      {columnaTal("Numero", &C::numero), columnaTal("Campeonato", &C::campeonato), columnaTal("Punto", &C::punto),
       columnaTal("PuntoSuelta", &C::codPunto), columnaTal("TCampeonato", &C::tCampeonato)});
  if (r.empty()) return r;
  // A race's pool series: the series row of its number, release point and
  // championship (the last one, should there be several).
  for (const SerieApuesta& s : seriesApuesta(db, sufijo, fecha))
    for (ConcursoApuesta& c : r)
      if (c.numero == s.numero && c.codPunto == s.puntoSuelta && c.tCampeonato == s.tCampeonato) c.serie = s.codigoSerie;
  return r;
}

// Each race gives a C row, followed directly by its S row when it has a series. aceptar relies on
// that order.
PanelApuestas::PanelApuestas(std::vector<Tramo> tramos, const std::vector<ConcursoApuesta>& concursos)
    : tramos_(std::move(tramos)) {
  // With no tiers, no rows are added, so ColumnasApuestas returns 0.
  if (tramos_.empty()) return;
  const size_t n = tramos_.size();
  for (const ConcursoApuesta& c : concursos) {
    const QString descripcion = c.numero + u'\n' + c.campeonato + u'\n' + c.punto;
    filas_.push_back({u'C', c.numero, c.codPunto, descripcion, std::vector<bool>(n, false), 0});
    if (c.serie)
      filas_.push_back({u'S', c.numero, c.codPunto, QStringLiteral("SERIE: ") + *c.serie + u'\n' + descripcion,
                        std::vector<bool>(n, false), 0});
  }
}

// The 5 is the four fixed columns plus the subtotal: with 6 tiers there are 11 columns, and the
// subtotal is at 10.
int PanelApuestas::ColumnasApuestas() const { return filas_.empty() ? 0 : int(tramos_.size()) + 5; }

int PanelApuestas::FilasSerieApuestas() const {
  return int(std::count_if(filas_.begin(), filas_.end(), [](const FilaApuesta& f) { return f.tipo == u'S'; }));
}

QString PanelApuestas::cabecera(int columna) const {
  const int t = columna - kColPrimerTramo;
  if (t >= 0 && t < int(tramos_.size())) return textoImporte(tramos_[size_t(t)].importe);
  if (columna == colSubtotal()) return QStringLiteral("Subtotal");
  return {};
}

QString PanelApuestas::texto(const FilaApuesta& f, int columna) const {
  switch (columna) {
    case kColTipo: return QString(f.tipo);
    case kColNumero: return f.numero;
    case kColPunto: return f.codPunto;
    case kColDescripcion: return f.descripcion;
    default: break;
  }
  const int t = columna - kColPrimerTramo;
  if (t >= 0 && t < int(tramos_.size())) return f.marcas[size_t(t)] ? QStringLiteral("X") : QString();
  if (columna == colSubtotal()) return textoSubtotal(f.subtotal);
  return {};
}

void PanelApuestas::recalcular(FilaApuesta& f) {
  f.subtotal = 0;
  for (size_t t = 0; t < tramos_.size(); ++t)
    if (f.marcas[t]) f.subtotal += tramos_[t].importe;
}

// nivel counts tiers from the first: 0 clears the row, and any value at or above the tier count
// marks every tier.
void PanelApuestas::marcarHasta(FilaApuesta& f, int nivel) {
  for (size_t t = 0; t < tramos_.size(); ++t) f.marcas[t] = int(t) < nivel;
  recalcular(f);
}

bool PanelApuestas::pulsar(int fila, int columna) {
  const int t = columna - kColPrimerTramo;
  // Rows are 1-based because row 0 holds the headings. Clicks outside a tier column are ignored.
  if (fila < 1 || fila > int(filas_.size()) || t < 0 || t >= int(tramos_.size())) return false;
  FilaApuesta& f = filas_[size_t(fila - 1)];
  // An empty cell plays tiers 1 to it; a marked one keeps those below it.
  marcarHasta(f, f.marcas[size_t(t)] ? t : t + 1);
  return true;
}

void PanelApuestas::VaciarApuestasGrid() {
  for (FilaApuesta& f : filas_) marcarHasta(f, 0);
}

void PanelApuestas::CargarApuestaTextGrid(const QString& visible,
                                          const std::function<int(const QString& numero)>& nivelSerie) {
  Catalogo catalogo{tramos_, 0};
  // Pigeon rows from the visible groups; a group that is not one, or names
  // a race not listed, changes nothing.
  qsizetype i = 0;
  // Groups look like "(01:C5)". A group whose text after the colon does not start with C is
  // skipped, such as "(03:)", and an unclosed "(" ends the parsing.
  while ((i = visible.indexOf(u'(', i)) >= 0) {
    const qsizetype fin = visible.indexOf(u')', i);
    if (fin < 0) break;
    const QString grupo = visible.mid(i + 1, fin - i - 1);
    i = fin + 1;
    const qsizetype dosPuntos = grupo.indexOf(u':');
    if (dosPuntos < 0 || grupo.mid(dosPuntos + 1, 1) != QStringLiteral("C")) continue;
    const QString numero = grupo.left(dosPuntos).trimmed();
    const auto importe = leerImporte(grupo.mid(dosPuntos + 2));
    const auto f = std::find_if(filas_.begin(), filas_.end(), [&](const FilaApuesta& x) {
      return x.tipo == u'C' && x.numero.compare(numero, Qt::CaseInsensitive) == 0;
    });
    // By tier number: the tier of that exact amount and those below it.
    if (f != filas_.end()) marcarHasta(*f, importe ? catalogo.codigoDe(*importe) : 0);
  }
  // Series rows from the member's stored stakes.
  if (!nivelSerie) return;
  for (FilaApuesta& f : filas_)
    if (f.tipo == u'S') {
      const int nivel = nivelSerie(f.numero);
      // A level of 0 or beyond the tier count leaves the row unchanged.
      if (nivel > 0 && nivel <= int(tramos_.size())) marcarHasta(f, nivel);
    }
}

PanelApuestas::Aceptado PanelApuestas::aceptar() const {
  Aceptado r;
  QString cambio;
  for (size_t i = 0; i < filas_.size(); ++i) {
    if (filas_[i].tipo != u'C') continue;
    const FilaApuesta& c = filas_[i];
    const FilaApuesta* s = i + 1 < filas_.size() && filas_[i + 1].tipo == u'S' ? &filas_[i + 1] : nullptr;
    // Every race is listed, played or not, along with whether it has a series row.
    r.cambio.carreras.push_back({c.numero, s != nullptr});
    // A row's amount: the heading of its highest tier played from tier 1 on.
    const auto importe = [this](const FilaApuesta& f) -> QString {
      size_t k = 0;
      while (k < f.marcas.size() && f.marcas[k]) ++k;
      // Marks 1 to 3 give the heading of tier 3. No marks give an empty amount, and then no part
      // is written for that row.
      return k == 0 ? QString() : textoImporte(tramos_[k - 1].importe);
    };
    const QString aC = importe(c);
    const QString aS = s ? importe(*s) : QString();
    if (aC.isEmpty() && aS.isEmpty()) continue;
    QStringList partes;
    if (!aC.isEmpty()) partes << u'C' + aC;
    if (!aS.isEmpty()) partes << u'S' + aS;
    // For example, "(01:C5-S5)". A race with neither amount adds no group.
    cambio += u'(' + c.numero + u':' + partes.join(u'-') + u')';
    r.visible += grupoVisible(c.numero, aC, !aS.isEmpty());
  }
  // When no race has an amount, kBorrar is returned in place of an empty text.
  r.cambio.texto = cambio.isEmpty() ? kBorrar : cambio;
  return r;
}

PanelCargado CargarApuestasConcursos(const QSqlDatabase& db, const QDate& fecha, const QString& numero) {
  const std::vector<ConcursoApuesta> concursos = concursosApuesta(db, fecha, numero.trimmed());
  // No pool race gives an empty panel with no message.
  if (concursos.empty()) return {};
  const Catalogo catalogo = leerCatalogo(db);
  if (catalogo.sinImporte != 0)
    return {PanelApuestas(), Mensaje{TipoMensaje::Aviso, QString(), kMensajeSinImporte.arg(catalogo.sinImporte)}};
  return {PanelApuestas(catalogo.tramos, concursos), std::nullopt};
}

void abrirPanel(const QSqlDatabase& db, PanelApuestas& panel, const QDate& fecha, const ClaveSocio& socio,
                const QString& visible) {
  panel.VaciarApuestasGrid();
  // Each S row's level is looked up for its race at this date and for this member.
  panel.CargarApuestaTextGrid(visible, [&](const QString& numero) {
    return nivelApuestaSerie(db, ClaveConcurso{fecha, numero}, socio);
  });
}

}  // namespace vindaro::apuestas
