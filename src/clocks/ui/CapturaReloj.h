#pragma once
// The clock commands of the basketing desk: "Capturar Enceste",
// "Imprimir Enceste", "Capturar Comprobaciones" and "Imprimir
// Comprobaciones". Each takes the desk's values, finds the terminal of the
// member's clock type, runs the device road of that terminal (which leaves
// the clock file), and hands the file to its reader; the messages show
// over `padre`.

#include "app/comun/Sesion.h"
#include "basketing/OperacionesMesa.h"
#include "clocks/FicheroReloj.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class QWidget;

namespace vindaro {

// The desk's values the clock commands read.
struct MesaReloj {
  qint64 idReloj = 0;        // the clock type chosen in the clock list; 0: none chosen
  EncesteMesa enceste;       // season, race date, release point, club, member
  QString nombreSocio;       // the member's name as the desk shows it
  int palomasEntradas = 0;   // pigeons in the entered-pigeons list
  qint64 palomasSerie = 0;   // the series size of the date
  QString primerConcurso;    // race number of the first row of the races grid
};

// What the desk keeps from one clock command to the next: the status of
// the last capture ("OK" once a capture left its file) and the path of the
// current clock file.
struct EstadoCapturaReloj {
  QString estado;
  QString nombreFichero;
};

// The terminal of that code for a capture; nothing, with its message shown
// ("ERROR:" and the cause, or "No se ha configurado el terminal"), when
// the terminal database cannot be read or has no such terminal.
std::optional<Terminal> terminalDeCaptura(QWidget* padre, const QString& rutaBDTerminal, const QString& codigo);

// Shows the raw serial capture window for terminal `terminal` (TAURIS),
// writing to the clock file of the basketing on show. True when the window
// was filled and shown; `estado.estado` is "OK" when it wrote the file.
bool CapturarFicheroEncesteTAURIS(QWidget* padre, const RutasTrabajo& rutas, const EncesteMesa& enceste,
                                  const QString& terminal, bool comprobaciones, EstadoCapturaReloj& estado);

// Runs the device road of the terminal (TAURIS raw serial capture, Bricon
// read-out conversion, UNIKON read-out), which leaves the clock file of
// the basketing on show in `estado.nombreFichero`. False when the road
// failed, was left, or the terminal has none; `primeraLinea` is the first
// data line of a Bricon listing.
bool capturarFicheroReloj(QWidget* padre, const RutasTrabajo& rutas, const MesaReloj& mesa, const QString& terminal,
                          bool comprobaciones, EstadoCapturaReloj& estado, std::optional<qint64>& primeraLinea);

// "Capturar Enceste": the clock's basketing file entered at the desk, a
// warning counting the lines left out when any was.
void capturarEnceste(QWidget* padre, const RutasTrabajo& rutas, const MesaReloj& mesa, OperacionesMesa& operaciones,
                     EstadoCapturaReloj& estado);

// "Capturar Comprobaciones": the clock's check file stored in the entries
// of the race date ("Comprobaciones capturadas." when every check was
// stored, a warning counting those left out otherwise).
void capturarComprobaciones(QWidget* padre, const QSqlDatabase& db, const RutasTrabajo& rutas, const MesaReloj& mesa,
                            EstadoCapturaReloj& estado);

// "Imprimir Enceste" (`comprobaciones` false) and "Imprimir
// Comprobaciones": prints the clock file. The PDF written, when the job
// went to one; empty otherwise.
QString imprimirFicheroReloj(QWidget* padre, const RutasTrabajo& rutas, const MesaReloj& mesa, bool comprobaciones);

}  // namespace vindaro
