#pragma once
// A window's run on the federation's web database: in a thread of its own
// through the one job runner, on a connection of its own to the main
// database, with the web connection made when the run first needs it and
// closed when the run ends. Its progress texts go to the window's progress
// line (and the runner's dialog) as they come; the window takes no input
// meanwhile (ui::VentanaOcupada). What the run hands back is shown when it has ended.

#include "app/comun/Mensaje.h"
#include "web/AccesoWeb.h"

#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

class QLabel;
class QWidget;

namespace vindaro::web::ui {

// What a run has at hand: its web connection (null when the settings name
// no server: the run reports that as the web's failure, in its own words),
// its main database connection, and where it tells its progress.
struct EntornoWeb {
  ConexionWeb* web = nullptr;
  const QSqlDatabase& local;
  std::function<void(const QString&)> progreso;
  // Asks the user over the window, waiting for the answer; true for Yes.
  std::function<bool(const Mensaje&)> preguntar;
};

// Runs `trabajo` and shows the message it returns, if any, over `ventana`.
// `linea` (may be null) shows each progress text. False when the work threw
// (the runner has shown why) or handed back its refusal, a critical message
// (shown): nothing after it may tell the run as done.
bool ejecutarWeb(QWidget* ventana, QLabel* linea, const QString& texto, const QSqlDatabase& principal,
                 const AccesoWeb& acceso, const std::function<std::optional<Mensaje>(EntornoWeb&)>& trabajo);

}  // namespace vindaro::web::ui
