/*
 * Builds and drives the races panel grid. concursosDelPanel reads the date's races into rows.
 * cargar sizes a boolean mark matrix wide enough for the fixed columns, the five modalities and
 * the largest series count. pulsar applies the click rules to that matrix, marcar seeds it from
 * existing texts, and aceptar turns it back into texts. Marks live only in marcas_, data shows
 * them as "X", and every change emits dataChanged so views repaint.
 */
#include "entries/PanelConcursos.h"

#include "app/datos/Datos.h"
#include "app/datos/FilaTipada.h"
#include "app/comun/Formato.h"

namespace vindaro::entradas {

namespace {
// The order matches modality columns 4..8; cabecera and marcar index into it, and pulsar's series
// rule relies on "SD" and "SE" being the first two.
const QStringList kModalidades{kSerieDesignada, kSerie, kDesignada, kConcurso, kFueraConcurso};
}

const QString PanelConcursos::kFaltaSerie = QStringLiteral(
    "Para las Modalidades 'SE'(Serie) o 'SD'(Serie-Designada) se ha de seleccionar una serie.");

std::vector<ConcursoPanel> concursosDelPanel(const QSqlDatabase& db, const QDate& fecha, const QString& numero) {
  // A race of the date with its championship, release point and series count.
  struct FilaPanel {
    QString Concurso, Campeonato, Punto, CodPunto;
    int Series = 0;
  };
  // The race filter and its bound value are added together, so placeholders and values always
  // match in count.
  const auto q = leerFilas<FilaPanel>(db, QStringLiteral(
      "SELECT c.Numero AS Concurso, cp.Campeonato AS Campeonato, ps.Nombre AS Punto, ps.Codigo AS CodPunto, "
      "(SELECT COUNT(*) FROM Serie s WHERE s.Fecha = c.Fecha AND s.Numero = c.Numero) AS Series "
      "FROM Concurso c LEFT JOIN Campeonato cp ON c.TCampeonato = cp.Codigo "
      "LEFT JOIN PuntoSuelta ps ON c.PuntoSuelta = ps.Codigo "
      "WHERE c.Fecha = ?") + (numero.isEmpty() ? QString() : QStringLiteral(" AND c.Numero = ?")) +
      QStringLiteral(" ORDER BY c.Numero"),
      numero.isEmpty() ? QVariantList{fechaIso(fecha)} : QVariantList{fechaIso(fecha), numero},
      {columna("Concurso", &FilaPanel::Concurso), columna("Campeonato", &FilaPanel::Campeonato), columna("Punto", &FilaPanel::Punto),
       columna("CodPunto", &FilaPanel::CodPunto), columna("Series", &FilaPanel::Series)});
  std::vector<ConcursoPanel> r;
  for (const FilaPanel& f : q)
    r.push_back({f.Series, f.Concurso, f.CodPunto,
                 f.Concurso + QStringLiteral("\r\n") + f.Campeonato + QStringLiteral("\r\n") + f.Punto});
  return r;
}

PanelConcursos::PanelConcursos(QObject* padre) : QAbstractTableModel(padre) {}

void PanelConcursos::cargar(std::vector<ConcursoPanel> concursos) {
  beginResetModel();
  concursos_ = std::move(concursos);
  maxSeries_ = 0;
  // Columns follow the widest race: races with 3 and 5 series give 5 series columns, 15 in all. A
  // race with fewer series keeps trailing columns that pulsar refuses.
  for (const auto& c : concursos_) maxSeries_ = std::max(maxSeries_, c.series);
  // Every row gets the full width, so marcada and pulsar can index any column without resizing.
  marcas_.assign(concursos_.size(), std::vector<bool>(kColPrimeraSerie + maxSeries_, false));
  endResetModel();
}

int PanelConcursos::rowCount(const QModelIndex& p) const { return p.isValid() ? 0 : int(concursos_.size()); }
int PanelConcursos::columnCount(const QModelIndex& p) const { return p.isValid() ? 0 : kColPrimeraSerie + maxSeries_; }

QString PanelConcursos::cabecera(int col) const {
  if (col >= kColPrimeraModalidad && col < kColSeparador) return kModalidades.at(col - kColPrimeraModalidad);
  // Series headers count from zero: column 12 is "S2".
  if (col >= kColPrimeraSerie) return QStringLiteral("S") + QString::number(col - kColPrimeraSerie);
  return {};
}

QVariant PanelConcursos::headerData(int s, Qt::Orientation o, int rol) const {
  if (o != Qt::Horizontal || rol != Qt::DisplayRole) return {};
  return cabecera(s);
}

QVariant PanelConcursos::data(const QModelIndex& i, int rol) const {
  if (!i.isValid()) return {};
  // Every column from the first modality onward is centred, series included.
  if (rol == Qt::TextAlignmentRole && i.column() >= kColPrimeraModalidad) return int(Qt::AlignCenter);
  if (rol != Qt::DisplayRole) return {};
  const auto& c = concursos_.at(i.row());
  switch (i.column()) {
    case kColSeries: return c.series;
    case kColNumero: return c.numero;
    case kColPunto: return c.codigoPunto;
    case kColTitulo: return c.titulo;
    // The separator and series columns fall through to the mark, so an unmarked cell shows empty.
    default: return marcada(i.row(), i.column()) ? QStringLiteral("X") : QString();
  }
}

bool PanelConcursos::marcada(int fila, int col) const {
  if (fila < 0 || fila >= int(marcas_.size()) || col < 0 || col >= int(marcas_[fila].size())) return false;
  return marcas_[fila][col];
}

void PanelConcursos::cambiarFila(int fila) {
  emit dataChanged(index(fila, kColPrimeraModalidad), index(fila, columnCount() - 1));
}

QString PanelConcursos::puntoSueltaMarcado() const {
  for (size_t f = 0; f < marcas_.size(); ++f) {
    // Rows are scanned in order, so the first row with any mark, modality or series, decides the
    // point.
    for (int c = kColPrimeraModalidad; c < int(marcas_[f].size()); ++c) {
      if (marcas_[f][c]) return concursos_[f].codigoPunto;
    }
  }
  return {};
}

bool PanelConcursos::pulsar(int fila, int col) {
  if (fila < 0 || fila >= rowCount() || col < kColPrimeraModalidad || col == kColSeparador || col >= columnCount())
    return false;
  const auto& c = concursos_[fila];
  // The race number is read as an integer; a non-numeric number gives 0, below the 50 that series
  // and designated modalities need.
  const int r = c.numero.trimmed().toInt();
  auto& m = marcas_[fila];
  if (col < kColSeparador) {
    const QString codigo = cabecera(col);
    // Example: race "53" with 2 series may take any modality, race "53" with none may not take
    // "SD" or "SE", and race "01" may take only "CO" or "FC".
    const bool permitida = llevaSeries(codigo) ? (r >= 50 && c.series != 0)
                           : codigo == kDesignada ? r >= 50
                                                  : true;
    if (!permitida) return false;
    const QString punto = puntoSueltaMarcado();
    // All marked races must share one release point, so a click on a race from another point is
    // refused.
    if (!punto.isEmpty() && punto != c.codigoPunto) return false;
    const bool antes = m[col];
    // Clearing from the first modality column also clears the row's series, so changing modality
    // drops them; clicking the marked modality again leaves the row empty.
    std::fill(m.begin() + kColPrimeraModalidad, m.end(), false);
    m[col] = !antes;
  } else {
    // A series column needs "SD" or "SE" marked (columns 4 or 5) and must lie within the race's
    // own count: a race with 2 series accepts only columns 10 and 11.
    if (r < 50 || !(m[kColPrimeraModalidad] || m[kColPrimeraModalidad + 1]) || col >= kColPrimeraSerie + c.series)
      return false;
    m[col] = !m[col];
  }
  cambiarFila(fila);
  return true;
}

void PanelConcursos::vaciarMarcas() {
  for (auto& m : marcas_) std::fill(m.begin(), m.end(), false);
  // The guard keeps rowCount() - 1 from giving an invalid index.
  if (!marcas_.empty()) emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

void PanelConcursos::marcar(const TextosEntrada& textos) {
  vaciarMarcas();
  if (concursos_.empty()) return;
  if (textos.vacio()) {
    // Empty texts mark "FC" (column 8) in every race sharing the first race's release point.
    const QString punto = concursos_.front().codigoPunto;
    for (size_t f = 0; f < concursos_.size(); ++f) {
      if (concursos_[f].codigoPunto == punto) marcas_[f][kColPrimeraModalidad + 4] = true;
    }
  } else {
    for (const auto& g : textos.grupos()) {
      for (size_t f = 0; f < concursos_.size(); ++f) {
        if (concursos_[f].numero != g.concurso) continue;
        // An unknown code gives indexOf -1 and thus column 3, which the next check rejects; the
        // group's series are still marked.
        const int col = kColPrimeraModalidad + int(kModalidades.indexOf(g.modalidad));
        if (col >= kColPrimeraModalidad) marcas_[f][col] = true;
        for (int s = kColPrimeraSerie; s < columnCount(); ++s) {
          // Only series codes spelled like the headers ("S0", "S1", ...) find a column.
          if (g.series.contains(cabecera(s))) marcas_[f][s] = true;
        }
      }
    }
  }
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

std::optional<TextosEntrada> PanelConcursos::aceptar(QString* error) const {
  TextosEntrada t;
  for (size_t f = 0; f < concursos_.size(); ++f) {
    QString codigo;
    QStringList series;
    for (int col = kColPrimeraModalidad; col < columnCount(); ++col) {
      if (!marcas_[f][col] || col == kColSeparador) continue;
      if (col > kColSeparador) series << cabecera(col);
      else codigo = cabecera(col);
    }
    // A row with only series marks and no modality adds nothing.
    if (codigo.isEmpty()) continue;
    // The first such row fails the whole accept, so no partial texts are returned.
    if (llevaSeries(codigo) && series.isEmpty()) {
      if (error) *error = kFaltaSerie;
      return std::nullopt;
    }
    t.anadirModalidad(concursos_[f].numero, codigo, series);
  }
  return t;
}

}  // namespace vindaro::entradas
