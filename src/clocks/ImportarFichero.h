#pragma once
// The import of a club's terminal file: a text file with one line per
// pigeon handed in (ring, year, date, check time and day, release point
// and the nine championship flags) read by the terminal's fixed-column
// layout, each pigeon found with its member, its flags turned into race
// entries, and the result staged in PaloConc and PaloSeri of the terminal
// database, all or nothing. The entries window replays that staging later
// for one race date.
//
// Two stages: analizarFicheroTerminal reads the file's bytes (pure, no
// database); importarFicheroTerminal looks every line up in the main
// database, which it only reads, and writes the staging in one
// transaction on the terminal database.

#include "app/comun/Mensaje.h"
#include "clocks/Terminales.h"

#include <QByteArray>
#include <QDate>
#include <QIODevice>
#include <QSqlDatabase>
#include <QString>
#include <array>
#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace vindaro {

// The nine entry flags of a line, in the order in which they become
// entries.
enum class Bandera { Nacional, Insular, Municipal, ArmasBingo, Regional, Concurso, Designado, Serie, S2 };
inline constexpr int kNumeroBanderas = 9;
// The layout field name of each flag ("Armas/Bingo" for ArmasBingo).
QString nombreBandera(Bandera b);

// One data line of a terminal file, read.
struct LineaTerminal {
  qint64 numero = 0;        // line number in the file, from 1
  QString anilla;           // ring: prefix ("ESP", "CAN" or none) and seven digits
  bool anillaLegible = true;  // false: the ring cut has more than seven significant digits
  int anio = 0;             // ring year, four digits
  QDate fecha;              // the line's date (invalid when the layout has no "Fecha")
  QString hComprobacion;    // "hh:mm:ss" as cut
  qint64 dia = 0;           // check day; 0: no check
  QString puntoSuelta;      // release point as cut
  std::array<bool, kNumeroBanderas> banderas{};
  bool bandera(Bandera b) const { return banderas[static_cast<size_t>(b)]; }
};

// What the file gave: its data lines, or why it cannot be read.
struct AnalisisFichero {
  enum class Rechazo {
    Ninguno,
    SinDatoInicial,  // the layout has neither "Linea" nor "CaracterInicial" (or its value is -1)
    Ilegible,        // a line, a field or a control row does not read: `error` says which
    SinLineas,       // the file holds no data line (empty, or only its header)
  };
  Rechazo rechazo = Rechazo::Ninguno;
  QString error;  // Spanish, naming the line and the field
  std::vector<LineaTerminal> lineas;
};

// Reads a terminal file's bytes (Windows-1252; lines end at CR LF or a
// lone CR) by its layout. The data lines are those from the "Linea"
// control row's value on, or, without one, those that begin with the
// "CaracterInicial" value (compared without regard to case); lines that
// hold only blanks are passed over. A line's date "ddmm" takes the year
// that makes it the latest such date not after `hoy`.
AnalisisFichero analizarFicheroTerminal(const QByteArray& contenido, const FormatoFicheroTerminal& formato,
                                        const QDate& hoy);
// The same from a device, line by line: each data line goes to
// `cadaLinea` as it is read (false stops the reading) and the result holds
// no lines. Lines before a refused line have been handed over.
using CadaLineaTerminal = std::function<bool(const LineaTerminal&)>;
AnalisisFichero recorrerFicheroTerminal(QIODevice& dispositivo, const FormatoFicheroTerminal& formato,
                                        const QDate& hoy, const CadaLineaTerminal& cadaLinea);

// One championship entry of a line's pigeon.
struct CampeonatoPaloma {
  QString HCierre;      // closing hour of the race
  QString TCampeonato;  // championship code
  QString NConcurso;    // race number; empty when the race was not found
  QString Modalidad;    // "CO", "DE", "SE", "SD" or "FC"
  QString TConcurso;    // race type
  QString Series;       // lowest series of the race for SE and SD, else empty
};

// One row of a result grid: eight cells.
struct FilaImportacion {
  QString Fecha;       // dd/mm/yyyy: where the line's last race was found, else the line's date
  QString NConcurso;   // "(51)(52)"
  QString NAnilla;     // "ESP0012345-2014"
  QString Club;        // club of the member found, else empty
  QString Socio;       // member code found, else empty
  QString Modalidad;   // "(51/CO)(52/SE)"
  QString Series;      // "(51:)(52:S0)"
  QString Ultima;      // check time (staged pigeons) or the reason (incidents)
  QString celda(int columna) const;  // 0 to 7
};

// The rows of one result grid: a row per line of the file, so as many as
// a file just under the size limit holds. Memory keeps a block of the
// latest rows and one page of those read back; the rest go, a block at a
// time, to a scratch SQLite file of their own in the system's temporary
// folder, removed with the last copy. Copies share the rows.
class FilasImportacion {
 public:
  FilasImportacion();
  FilasImportacion(std::initializer_list<FilaImportacion> filas);  // NOLINT: a grid is its rows
  // Throws ErrorBD when the scratch file cannot be made or written.
  void push_back(FilaImportacion fila);
  size_t size() const;
  bool empty() const { return size() == 0; }
  // Row i, from 0. Throws ErrorBD when the scratch file cannot be read.
  FilaImportacion operator[](size_t i) const;

  // In order, for a range-for (each row read as it is reached).
  class Iterador {
   public:
    Iterador(const FilasImportacion* filas, size_t i) : filas_(filas), i_(i) {}
    FilaImportacion operator*() const { return (*filas_)[i_]; }
    Iterador& operator++() {
      ++i_;
      return *this;
    }
    bool operator!=(const Iterador& otro) const { return i_ != otro.i_; }

   private:
    const FilasImportacion* filas_;
    size_t i_;
  };
  Iterador begin() const { return {this, 0}; }
  Iterador end() const { return {this, size()}; }

  // What a grid model asks: how many rows, and a row valid until the next
  // row is asked for.
  int cuantas() const { return static_cast<int>(size()); }
  const FilaImportacion& fila(int i) const;

  // Rows kept in memory before a block goes to the scratch file, and rows
  // read back at a time.
  static constexpr size_t kBloque = 4096;
  static constexpr size_t kPagina = 256;

 private:
  struct Datos;
  std::shared_ptr<Datos> d_;
};

// A member met by a run.
struct SocioImportado {
  QString Club;
  QString Codigo;
  bool operator==(const SocioImportado&) const = default;
};

// What a run leaves.
struct ResultadoImportacion {
  bool exito = false;  // the staging now holds this run's result
  Mensaje mensaje;     // what to show at the end, success or failure
  FilasImportacion existentes;   // grdPaloExisten: pigeons staged
  FilasImportacion incidencias;  // grdPaloNoExisten: lines that failed, with their reason
  std::vector<SocioImportado> socios;        // SociosImportados, in order of first appearance
  bool fueraDeConcurso = false;              // some line without flags was staged out of competition
};

// Reasons of a failed line.
inline const QString kMotivoPaloma = QStringLiteral("Paloma");
inline const QString kMotivoSocio = QStringLiteral("Socio");
inline const QString kMotivoNoCompro = QStringLiteral("No Compro");
inline const QString kMotivoConcurso = QStringLiteral("Concurso");
inline const QString kMotivoBaseDatos = QStringLiteral("Base Datos");

// The question the window asks before a run (Yes and No).
Mensaje preguntaImportarFichero();

// Imports the file `rutaFichero` of terminal `codigoTerminal` (its layout
// read from `terminales`): the main database `principal` is only read;
// PaloConc and PaloSeri of `terminales` are emptied and filled in one
// transaction, each line under a savepoint of its own, so a line whose
// rows cannot all be stored leaves none. A run that stops (a line that
// does not read, a file without data lines, a file larger than
// kTamanoMaximoFichero, a database error) leaves the staging as it was and
// gives no result rows. The file is read line by line. Today's date comes from the program's clock. Throws
// nothing: every failure is in the result's message.
ResultadoImportacion importarFicheroTerminal(const QSqlDatabase& principal, const QSqlDatabase& terminales,
                                             const QString& codigoTerminal, const QString& rutaFichero);

}  // namespace vindaro
