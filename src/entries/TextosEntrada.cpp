/*
 * Parses and writes the pair of entry texts and edits the list of groups behind them. leer pairs
 * the n-th series match with the n-th modality match, and textoModalidad and textoSeries write the
 * groups back in list order, so both texts name the same races. Groups added through this class
 * keep series only for "SE" and "SD".
 */
#include "entries/TextosEntrada.h"

#include <QRegularExpression>
#include <algorithm>

namespace vindaro::entradas {

bool llevaSeries(const QString& modalidad) { return modalidad == kSerie || modalidad == kSerieDesignada; }

TextosEntrada TextosEntrada::leer(const QString& textoModalidad, const QString& textoSeries) {
  // Exactly two characters of any kind are taken for the race and for the code: "(01/CO)" yields
  // "01" and "CO".
  static const QRegularExpression reModalidad(QStringLiteral("\\((.{2})/(.{2})\\)"));
  static const QRegularExpression reSeries(QStringLiteral("\\((.{2}):([^)]*)\\)"));
  TextosEntrada t;
  auto series = reSeries.globalMatch(textoSeries);
  auto modalidades = reModalidad.globalMatch(textoModalidad);
  while (modalidades.hasNext()) {
    const auto m = modalidades.next();
    GrupoEntrada g{m.captured(1), m.captured(2), {}};
    // A series group is consumed for every modality group, even one without series, so positions
    // stay paired; extra series groups are ignored and a missing one leaves the group without
    // series.
    if (series.hasNext()) {
      const auto s = series.next();
      if (llevaSeries(g.modalidad)) {
        // Empty and blank items are dropped and the rest trimmed: "(53: S0,,S1 )" gives S0 and S1.
        for (const QString& c : s.captured(2).split(u',', Qt::SkipEmptyParts)) {
          if (!c.trimmed().isEmpty()) g.series << c.trimmed();
        }
      }
    }
    t.grupos_.push_back(std::move(g));
  }
  return t;
}

QString TextosEntrada::textoModalidad() const {
  QString r;
  for (const auto& g : grupos_) r += u'(' + g.concurso + u'/' + g.modalidad + u')';
  return r;
}

QString TextosEntrada::textoSeries() const {
  QString r;
  // A group without series still writes "(01:)", keeping the two texts aligned.
  for (const auto& g : grupos_) r += u'(' + g.concurso + u':' + g.series.join(u',') + u')';
  return r;
}

const GrupoEntrada* TextosEntrada::grupo(const QString& concurso) const {
  // Only the first group of a race is returned when several exist.
  const auto it = std::find_if(grupos_.begin(), grupos_.end(), [&](const auto& g) { return g.concurso == concurso; });
  return it == grupos_.end() ? nullptr : &*it;
}

void TextosEntrada::quitarConcurso(const QString& concurso) {
  std::erase_if(grupos_, [&](const auto& g) { return g.concurso == concurso; });
}

void TextosEntrada::anadirModalidad(const QString& concurso, const QString& modalidad, const QStringList& series) {
  anadir({concurso, modalidad, llevaSeries(modalidad) ? series : QStringList()});
}

void TextosEntrada::anadir(GrupoEntrada g) {
  if (!llevaSeries(g.modalidad)) g.series.clear();
  grupos_.push_back(std::move(g));
}

std::vector<bool> TextosEntrada::marcarConcursos(const QStringList& concursos) const {
  std::vector<bool> r;
  for (const auto& c : concursos) r.push_back(grupo(c) != nullptr);
  return r;
}

std::vector<bool> TextosEntrada::marcarSeries(const QString& concurso, const QStringList& codigos) const {
  const GrupoEntrada* g = grupo(concurso);
  std::vector<bool> r;
  // QStringList::contains compares whole strings, which keeps "S1" from matching "S10".
  for (const auto& c : codigos) r.push_back(g && g->series.contains(c));
  return r;
}

}  // namespace vindaro::entradas
