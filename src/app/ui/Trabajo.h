#pragma once
// Long work out of the windows: the one job runner and the one print job.
//
// A window hands the runner a piece of work; the runner shows the busy
// pointer and a progress dialog (text, bar, and a Cancel button when the
// work can stop), runs the work on the window's thread or, when it is
// long, in a thread of its own on a connection of its own, and turns what
// the work throws into the one error message. The print job does the same
// for a listing: page-by-page progress, Cancel that leaves nothing
// printed and no file, and the errors and the PDF written told at the end.

#include "app/comun/Avance.h"
#include "app/comun/Mensaje.h"
#include "app/datos/Datos.h"

#include <QPointer>
#include <QSqlDatabase>
#include <QString>
#include <QWidget>
#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QWidget;

namespace vindaro {
class Impresora;
}

namespace vindaro::ui {

// The work's progress and stop (app/comun/Avance.h); the runner's are safe
// to call from the work's own thread.
using vindaro::Avance;

struct Trabajo {
  QString texto;            // the progress text at the start
  bool cancelable = false;  // the progress offers "Cancelar"
  QString nombre = QStringLiteral("progresoTrabajo");  // the progress dialog's object name
};

// Runs `trabajo` on the window's thread under the busy pointer. The
// progress shows once the work has taken a moment and reports progress;
// between reports the window repaints and Cancel answers. What the work
// throws is shown as the one critical message over `padre`. True when the
// work ended without throwing.
bool ejecutar(QWidget* padre, const Trabajo& t, const std::function<void(Avance&)>& trabajo);

// Runs `trabajo` in a thread of its own, on a connection of its own to the
// SQLite database `rutaBase` (opened and closed in that thread), while the
// window shows the busy pointer and the progress at once. The opening's
// failure and what the work throws are shown as by `ejecutar`.
bool ejecutarEnHilo(QWidget* padre, const Trabajo& t, const QString& rutaBase,
                    const std::function<void(const QSqlDatabase& propia, Avance&)>& trabajo);

// A connection a job asks for: a SQLite file (its path) or a MariaDB
// server.
using ConexionTrabajo = std::variant<QString, DatosServidor>;

// As above, on a connection of its own to each database of `conexiones`:
// all are opened in the job's thread before the work starts, handed to it
// in the same order, and closed there when it ends, also when it throws.
// A connection that does not open stops the job before it starts, with the
// one message, and closes those opened before it.
bool ejecutarEnHilo(QWidget* padre, const Trabajo& t, const std::vector<ConexionTrabajo>& conexiones,
                    const std::function<void(const std::vector<QSqlDatabase>& propias, Avance&)>& trabajo);

// A window that takes no input while a run of its own goes on (so that it
// cannot be started twice while a chooser, a message or the progress
// stands over it): disabled for the object's life. At its end the window
// is enabled again; when the system activated it meanwhile (a chooser or a
// progress closing hands the activation back), it takes the keys too, for
// a window activated while disabled holds the system's focus but no key
// reaches it; and the focus goes to the control enfocar() names, or back
// to the one that had it, when that one still shows.
class VentanaOcupada {
 public:
  explicit VentanaOcupada(QWidget* ventana);
  ~VentanaOcupada();
  VentanaOcupada(const VentanaOcupada&) = delete;
  VentanaOcupada& operator=(const VentanaOcupada&) = delete;
  // Where the focus goes at the end; null: back where it was.
  void enfocar(QWidget* control) { enfocar_ = control; }

 private:
  QPointer<QWidget> ventana_, foco_, enfocar_;
};

struct TrabajoImpresion {
  QString texto;    // "Imprimiendo el listado de ...", before the first page
  int paginas = 0;  // pages expected; 0 when not known beforehand
};

struct ResultadoImpresion {
  bool dibujado = false;   // the listing ran without throwing
  bool cancelado = false;  // Cancel stopped it: nothing printed, no file
  QString rutaPdf;         // the PDF written; empty when none (printer, failure, cancel)
};

// Prints one listing on a printer of the working folder: `dibujar` draws
// it and may end the job itself, and returns the message the listing
// gives, if any. Each page written out moves the progress on ("Imprimiendo
// la página N de M..."); Cancel stops the job, which leaves nothing. A job
// the listing left open is ended here. At the end one message: the cancel,
// the failure to print, or the listing's own; whenever a PDF was written
// (no printer installed), that message, or one of its own, ends with
// "El listado se ha guardado en <PDF>.".
ResultadoImpresion imprimir(QWidget* padre, const QString& carpetaTrabajo, const TrabajoImpresion& t,
                            const std::function<std::optional<Mensaje>(Impresora&)>& dibujar);

}  // namespace vindaro::ui
