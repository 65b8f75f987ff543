#pragma once
// The bets panel of the entries form: one row per pool race of the open
// date (or race) for the pigeon's stake ("C"), followed by one for the
// member's series stake ("S") when the race has a pool series; one column
// per stake tier and a subtotal. The user marks tiers by clicking;
// accepting turns the marks into the bet texts.
// Grid columns: 0 row kind, 1 race number, 2 release point code (the
// three hidden), 3 description, 4..3+n the tiers, 4+n "Subtotal". Row 0 is
// the headings; data rows from 1.

#include "app/datos/Claves.h"
#include "app/comun/Mensaje.h"
#include "pools/Apuestas.h"

#include <QDate>
#include <QSqlDatabase>
#include <functional>
#include <optional>
#include <vector>

namespace vindaro::apuestas {

// A pool race of the date, with its pool series when it has one.
struct ConcursoApuesta {
  QString numero, campeonato, punto, codPunto, tCampeonato;
  std::optional<QString> serie;  // the pool series' code
};
// The pool races of the date whose number ends with `sufijo` (taken
// literally; all when empty), by race number. Throws ErrorBD.
std::vector<ConcursoApuesta> concursosApuesta(const QSqlDatabase& db, const QDate& fecha, const QString& sufijo);

struct FilaApuesta {
  QChar tipo;  // 'C' the pigeon's stake, 'S' the member's series stake
  QString numero, codPunto, descripcion;
  std::vector<bool> marcas;  // per tier
  Importe subtotal = 0;
};

class PanelApuestas {
 public:
  static constexpr int kColTipo = 0, kColNumero = 1, kColPunto = 2, kColDescripcion = 3, kColPrimerTramo = 4;

  PanelApuestas() = default;
  // The rows of the races (their tier cells empty) over these tiers; no
  // race or no tier gives an empty panel, which never opens.
  PanelApuestas(std::vector<Tramo> tramos, const std::vector<ConcursoApuesta>& concursos);

  // Tier count + 5; 0 when the panel has no row or no tier.
  int ColumnasApuestas() const;
  int FilasSerieApuestas() const;
  int colSubtotal() const { return kColPrimerTramo + int(tramos_.size()); }
  const std::vector<Tramo>& tramos() const { return tramos_; }
  const std::vector<FilaApuesta>& filas() const { return filas_; }
  // The heading of a column: a tier's amount, "Subtotal", or nothing.
  QString cabecera(int columna) const;
  // The text of a row's cell: "X" for a played tier, the subtotal "3,50".
  QString texto(const FilaApuesta& f, int columna) const;

  // A click on a grid cell (row 0 the headings): on a tier of a data row,
  // an empty cell plays tiers 1 to it, a marked one keeps those below it.
  // True when marks changed.
  bool pulsar(int fila, int columna);
  // Clears every mark and subtotal.
  void VaciarApuestasGrid();
  // Marks from a visible bet text ("(01:C5)(03:)"): each named race's "C"
  // row up to the tier of its amount; and each "S" row up to the tier that
  // `nivelSerie` gives for its race (the member's stored series stake).
  void CargarApuestaTextGrid(const QString& visible, const std::function<int(const QString& numero)>& nivelSerie);

  // The marks as the two bet texts and the races listed.
  struct Aceptado {
    QString visible;
    CambioApuestas cambio;
  };
  Aceptado aceptar() const;

 private:
  void marcarHasta(FilaApuesta& f, int nivel);
  void recalcular(FilaApuesta& f);

  std::vector<Tramo> tramos_;
  std::vector<FilaApuesta> filas_;
};

// Filling the panel for the open date and race number (empty: the whole
// date). A catalogue with a tier of empty amount gives an empty panel and
// the message naming that tier. Throws ErrorBD.
struct PanelCargado {
  PanelApuestas panel;
  std::optional<Mensaje> aviso;
};
PanelCargado CargarApuestasConcursos(const QSqlDatabase& db, const QDate& fecha, const QString& numero);

// Opening the panel for a pigeon: clears the marks and marks them from
// the visible text and the member's stored series stakes. Throws ErrorBD.
void abrirPanel(const QSqlDatabase& db, PanelApuestas& panel, const QDate& fecha, const ClaveSocio& socio,
                const QString& visible);

}  // namespace vindaro::apuestas
