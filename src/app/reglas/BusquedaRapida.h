#pragma once
// The two quick searches behind the search keys of code fields.
//
// BusquedaRapida browses one register in the order of one of its indexes:
// a page of ten consecutive rows starting at the first row not before a
// typed text, scrolled by rows and pages, and the code of the chosen row.
// Names are in Spanish order, races by date.
//
// The club-member-pigeon search lists the clubs, one club's members and
// one member's pigeons, and answers with the club, member and pigeon.

#include "app/datos/Claves.h"
#include "app/datos/Datos.h"
#include "app/datos/Registro.h"

#include <QSqlDatabase>
#include <QStringList>
#include <optional>
#include <vector>

namespace vindaro {

// What a quick search looks for; the caller names it with a tag.
enum class ModoBusqueda { Terminal, Concurso, Club, PuntoSuelta, Color, Campeonato };

// The mode of a tag ("Terminal", "Concurso", "Club", "PuntoSuelta",
// "Color", "Campeonato"), compared without regard to case.
std::optional<ModoBusqueda> modoBusqueda(const QString& etiqueta);

// The row chosen in a quick search: its code (races: the race number and
// the date dd/mm/yyyy). `elegida` is false for a blank row, whose values
// are empty.
struct RespuestaBusqueda {
  bool elegida = false;
  QString codigo;
  QString fecha;
};

// Keys that scroll the list.
enum class TeclaBusqueda { RePag, AvPag, Inicio, Fin, Arriba, Abajo, Otra };

class BusquedaRapida {
 public:
  static constexpr int kFilas = 10;

  // `db` is the main database, or the clock-terminal database in mode
  // Terminal. Throws ErrorBD when the collation cannot be set up.
  BusquedaRapida(QSqlDatabase db, ModoBusqueda modo);

  ModoBusqueda modo() const { return modo_; }
  // Field names of the columns, left to right; the first is the one the
  // index orders by and the typed text is compared with.
  const QStringList& campos() const { return campos_; }

  // Rows on show: up to kFilas consecutive rows in index order.
  int filas() const { return static_cast<int>(filas_.size()); }
  // Text of a cell (dates as dd/mm/yyyy); empty beyond the rows on show.
  QString celda(int fila, int columna) const;
  int filaActual() const { return actual_; }
  // Moves the current row (a click); kept within the rows on show.
  void situar(int fila);

  // Shows the page holding the first row not before `texto` (in mode
  // Concurso a date dd/mm/yyyy; any other text stands for the no-date
  // value, so the list starts at the first race). When `situarFila` is
  // set, that row becomes the current one (the last row when every row is
  // before the text); otherwise the current row keeps its place.
  void buscar(const QString& texto, bool situarFila);

  // A movement key. Up and Down move the current row and scroll by one row
  // at the edges; pages move the top row by kFilas rows, stopping at the
  // ends; Home and End bring the first and the last row to the top before
  // the page is filled (so End shows the last rows). The current row keeps
  // its place when the page scrolls. Any other key fills the page again
  // from its top row.
  void desplazar(TeclaBusqueda tecla);

  // The current row's code (races: number and date).
  RespuestaBusqueda aceptar() const;

 private:
  // Fills the page from the first row not before `clave` (the index
  // field, or the whole key), with rows before it when too few follow;
  // returns the position of that row, or nothing when every row is before
  // it.
  std::optional<int> llenar(const QVariantList& clave);

  ModoBusqueda modo_;
  QStringList campos_;
  Navegador nav_;
  std::vector<Fila> filas_;
  int actual_ = 0;
};

// One line of the club-member-pigeon search: the text shown and the code
// (clubs and members), or the ring and year (pigeons, shown "ring-year").
struct OpcionBusqueda {
  QString texto;
  QString codigo;
  QString anilla;
  QString anio;
};

// Every club by name (Spanish order).
std::vector<OpcionBusqueda> clubesPorNombre(const QSqlDatabase& db);
// The members of a club by code, shown as name and surname.
std::vector<OpcionBusqueda> sociosDeClub(const QSqlDatabase& db, const QString& club);
// A member's pigeons, newest year first, then by ring.
std::vector<OpcionBusqueda> palomasParaBusqueda(const QSqlDatabase& db, const ClaveSocio& socio);

// The answer of the club-member-pigeon search.
struct SeleccionClubSocioPaloma {
  QString gCodigoClub, gCodigoSocio;
  QString gAnillaBusqueda;         // the ring as shown
  std::int32_t gAnioBusqueda = 0;  // the leading number of the year box, 0 when none
  QString gPalomaSeleccionada;     // ring, "-", year
};
// The answer from what the search's boxes show.
SeleccionClubSocioPaloma aceptarClubSocioPaloma(const QString& club, const QString& socio, const QString& anilla,
                                                const QString& anio);

}  // namespace vindaro
