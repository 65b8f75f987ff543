#pragma once
// The basketing desk of one member, race date and release point: the races
// the member may enter with his quota in each and the marks of the pigeon
// in hand, his flyable pigeons by ring year, the pigeons he has basketed
// on the date, the selected pigeon, the finalised mark and his clock type.
// The desk window shows this state and turns clicks into its operations;
// the basketing clock-file reader drives the same operations, so every
// operation says whether it was done, refused (with the message to show)
// or failed.

#include "app/comun/Constantes.h"
#include "basketing/Enceste.h"
#include "basketing/OperacionesMesa.h"

#include <QColor>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace vindaro {

inline const QString kMacho = QStringLiteral("Macho");
inline const QString kHembra = QStringLiteral("Hembra");

// The captions of the mark columns, in grid order.
inline const std::array<QString, 5> kModalidadesMesa = {QStringLiteral("SD"), QStringLiteral("SE"),
                                                         QStringLiteral("DE"), QStringLiteral("CO"),
                                                         QStringLiteral("FC")};
QString textoColumna(ColumnaMarca c);
std::optional<ColumnaMarca> columnaDeModalidad(const QString& modalidad);

// One row of the races grid.
struct FilaConcursoMesa {
  bool federativo = false;
  QString fecha;  // ISO
  QString numero;
  QString campeonato;
  QString puntoSuelta;  // the release point's name
  std::optional<qint64> cupo;  // nothing when the race's limit could not be found
  std::array<bool, 5> marcas{};  // by ColumnaMarca
  bool marcada(ColumnaMarca c) const { return marcas[size_t(c)]; }
  // The marked column, if any (the first from SD on).
  std::optional<ColumnaMarca> marca() const;
};

// One pigeon of the basketed list.
struct PalomaEncestada {
  int anio = 0;
  QString anilla;
  QString rosor, color;
  bool macho = false;
  qint64 cesta = 0;
  std::map<QString, QString> modalidades;  // race number -> modality
  // The list's order: the mode order of its race row of the lowest race
  // number of the release point; nothing sorts last.
  std::optional<qint64> orden;
};

// The member's basketed pigeons with their race rows of the date, walked
// from his pigeons (bound: ?1 date, ?2 club, ?3 member), each pigeon's rows
// together in race-number order as the indexes give them, with no sort;
// and one pigeon's (?4 ring, ?5 year).
extern const QString kSqlEncestadasSocio;
extern const QString kSqlEncestadaPaloma;

// The selected pigeon.
struct SeleccionMesa {
  QString anilla;
  int anio = 0;
  QString sexoGuardado;  // "Macho"/"Hembra" as stored; empty when the pigeon was not found
  QString sexo;          // the sex chosen on the desk
  QString cesta;         // the basket box
  bool federativa = false;
};

// A clock type of the clock list.
struct RelojMesa {
  qint64 idReloj = 0;
  QString nombre;
};

// The ring's colour in the list of flyable pigeons: dark blue for a ring
// beginning exactly "CAN", else the button-text colour (invalid QColor).
bool AnillaCanaria(const QString& anilla);
inline const QColor kAzulCanaria(0x00, 0x00, 0xC0);

// The new state of a clicked mark cell of a federative row (`federativo`
// true) or a row of another kind: cleared when marked; else marked when
// the column is CO or FC on a federative row, or SD, SE or DE on another.
bool MarcarDesmarcar(ColumnaMarca columna, bool marcada, bool federativo);

// Stores the member's finalised mark of the date and release point,
// adding his basketing record when it is missing. Throws ErrorBD.
void FinalizarEnceste(const QSqlDatabase& db, const ClaveSocio& socio, const QString& fecha,
                      const QString& puntoSuelta, bool finalizado);

// Stores the member's clock type. False when the member does not exist or
// the database has no clock field; throws ErrorBD when the write fails.
bool GuardarRelojSocio(const QSqlDatabase& db, qint64 idReloj, const ClaveSocio& socio);

class MesaEnceste : public OperacionesMesa {
 public:
  MesaEnceste(QSqlDatabase db, EntregaEnceste entrega);

  // Loads the races grid, the quotas and the series, then both pigeon
  // lists. The warnings of the loading, in order. Throws ErrorBD.
  std::vector<Mensaje> cargar();
  // The clock list of the terminal database, with the member's stored
  // type chosen. The message when the terminal database cannot be read.
  std::optional<Mensaje> cargarRelojes(const QString& rutaTerminal);

  const EntregaEnceste& entrega() const { return entrega_; }

  // ---- Races grid
  const std::vector<FilaConcursoMesa>& concursos() const { return concursos_; }
  bool hayFederativo() const;  // "Concurso Federativo" is shown
  qint64 palomasSerie() const { return palomasSerie_; }
  // A click on a mark cell with the click rules; refused without a
  // selected pigeon ("Debe elegir una paloma.") and, with the reason and
  // how a pigeon becomes federative, for a pigeon that is not in a
  // federative race; other rules that do not allow the click change
  // nothing, silently.
  ResultadoMesa pulsarMarca(int fila, ColumnaMarca columna);
  // "Concurso Federativo": does nothing without a selected pigeon; refuses
  // a pigeon that is not federative (as a click does); else "CO" in every federative race
  // (not a national one for a Canarian ring) and no "FC" there.
  ResultadoMesa concursoFederativo();

  // ---- Pigeon lists
  // The flyable pigeons: the years in ascending order and, per year, its
  // rings in ascending order.
  const std::vector<int>& anios() const { return anios_; }
  const std::vector<QStringList>& anillasPorAnio() const { return anillas_; }
  int filasPalomas() const;  // rows under the captions (at least 1)
  // The pigeon of the list's cell (row, year column); nothing on an empty
  // cell or outside the list.
  std::optional<Anilla> palomaEnLista(int fila, int columna) const;
  void recargarPalomas();    // after the pigeon card closed. Throws ErrorBD.
  const std::vector<PalomaEncestada>& encestadas() const { return encestadas_; }
  // Selects the basketed pigeon of list row `fila` again, as a click on it.
  ResultadoMesa elegirEncestada(int fila);
  // The removal question of list row `fila`; nothing when the row cannot
  // be removed (finalised, no such row).
  std::optional<QString> preguntaQuitar(int fila) const;
  // Takes the pigeon of row `fila` out of the basketing (after the
  // question was answered Yes), clears the selection and reloads the list.
  ResultadoMesa quitarEncestada(int fila);

  // ---- Selection
  const std::optional<SeleccionMesa>& seleccion() const { return seleccion_; }
  // What needs a pigeon (a mark, "Concurso Federativo") with none selected
  // takes the one under the cursor of the flyable list, cell (row, year
  // column), as the arrows leave it: chosen, or refused as a click on it
  // is. "Debe elegir una paloma." only when the cursor is on no pigeon (-1:
  // there is no cursor). A selection already made stays.
  ResultadoMesa elegirPalomaDelCursor(int fila, int columna);
  // True when the register holds the pigeon's entry on the desk's date, at
  // any release point: such a pigeon cannot be picked again.
  bool palomaEncestada(const Anilla& paloma) const;
  QString rosor;  // the rossor box; keeps its text between pigeons
  QString serieAnilla;
  // "Cambiar": the other sex than the stored one, and a basket for it.
  ResultadoMesa cambiarSexo();

  // ---- Finalising
  bool finalizado() const { return finalizado_; }
  bool ValidarFinalizarEnceste() const { return !encestadas_.empty(); }
  // The race is still ahead of today: a finalised basketing may be reopened.
  bool puedeReabrir() const;
  // Stores the mark; the state changes only when the write succeeded.
  ResultadoMesa finalizar(bool finalizado);

  // ---- Clock type
  const std::vector<RelojMesa>& relojes() const { return relojes_; }
  std::optional<qint64> relojElegido;  // the chosen idReloj
  // "Salir": stores the chosen clock type, if any.
  ResultadoMesa guardarReloj();

  // ---- OperacionesMesa
  std::vector<ConcursoMesa> concursosMesa() const override;
  QString concursoSerieMesa() const override { return concursoSerie_; }
  bool ConcursoNacional(int fila) const override;
  bool palomaDisponible(const Anilla& paloma) const override;
  std::optional<std::map<int, ColumnaMarca>> marcasEncestada(const Anilla& paloma) const override;
  ResultadoMesa elegirPaloma(const Anilla& paloma) override;
  void escribirMarca(int fila, ColumnaMarca columna, bool marcada) override;
  ResultadoMesa aceptar() override;
  void cancelar() override;

  // "Aceptar" in two steps, as the desk runs them.
  ResultadoMesa ValidarDatos() const;
  ResultadoMesa ValidarCupoPalomas() const;
  // Stores the selected pigeon in one transaction. Throws ErrorBD.
  void GuardarPalomaEnceste();

 private:
  std::vector<Mensaje> CargarConcursos();
  void CargarPalomas();
  void CargarPalomasConcurso();
  // After a pigeon was stored or taken out: its row of the list again, in
  // its place, or none.
  void actualizarEncestada(const Anilla& paloma);
  // The member's basketed pigeons as the list shows them, unsorted; or
  // only the pigeon (ring, year) given.
  std::vector<PalomaEncestada> leerEncestadasSocio(const std::optional<std::pair<QString, int>>& paloma) const;
  void PalomaDatos();
  QStringList numerosGrid() const;

  QSqlDatabase db_;
  EntregaEnceste entrega_;
  std::vector<FilaConcursoMesa> concursos_;
  qint64 palomasSerie_ = 0;
  QString concursoSerie_;
  std::vector<int> anios_;
  std::vector<QStringList> anillas_;
  std::vector<PalomaEncestada> encestadas_;
  std::optional<SeleccionMesa> seleccion_;
  bool finalizado_ = false;
  std::vector<RelojMesa> relojes_;
};

}  // namespace vindaro
