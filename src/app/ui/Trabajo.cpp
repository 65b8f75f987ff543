#include "app/ui/Trabajo.h"

#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"

#include <QApplication>
#include <QEventLoop>
#include <QGuiApplication>
#include <QWindow>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <exception>

namespace vindaro::ui {

namespace {

// The busy pointer for the length of a scope.
struct PunteroOcupado {
  PunteroOcupado() { QApplication::setOverrideCursor(Qt::WaitCursor); }
  ~PunteroOcupado() { QApplication::restoreOverrideCursor(); }
};

// The progress of one run: text, bar and, when asked, Cancel. Never
// closes or resets itself when the bar is full: the runner closes it.
void prepararProgreso(QProgressDialog& p, const QString& nombre, bool cancelable, int duracionMinima) {
  p.setObjectName(nombre);
  p.setWindowTitle(kTituloMensajes);
  p.setWindowModality(Qt::ApplicationModal);
  p.setAutoClose(false);
  p.setAutoReset(false);
  p.setMinimumDuration(duracionMinima);
  if (!cancelable) p.setCancelButton(nullptr);
}

void ponerAvance(QProgressDialog& p, const QString& texto, int hecho, int total) {
  if (!texto.isEmpty()) p.setLabelText(texto);
  if (p.maximum() != std::max(total, 0)) p.setRange(0, std::max(total, 0));
  if (total > 0) p.setValue(std::clamp(hecho, 0, total));
}

// On the window's thread: each report repaints and lets Cancel answer.
class AvanceEnVentana : public Avance {
 public:
  AvanceEnVentana(QProgressDialog& p, bool cancelable) : p_(p), cancelable_(cancelable) {}
  void informar(const QString& texto, int hecho, int total) override {
    ponerAvance(p_, texto, hecho, total);
    QCoreApplication::processEvents();
  }
  bool cancelado() const override { return cancelable_ && p_.wasCanceled(); }

 private:
  QProgressDialog& p_;
  bool cancelable_;
};

// From the work's thread: the reports reach the dialog through its event
// queue; Cancel is read from a flag the dialog sets.
class AvanceEnHilo : public Avance {
 public:
  AvanceEnHilo(QProgressDialog& p, bool cancelable) : p_(&p), cancelable_(cancelable) {}
  // On the window's thread: takes the dialog's Cancel over to the work.
  void vigilar() {
    if (cancelable_ && p_->wasCanceled()) cancelado_ = true;
  }
  void informar(const QString& texto, int hecho, int total) override {
    QPointer<QProgressDialog> p = p_;
    QMetaObject::invokeMethod(
        p_, [p, texto, hecho, total] {
          if (p) ponerAvance(*p, texto, hecho, total);
        },
        Qt::QueuedConnection);
  }
  bool cancelado() const override { return cancelado_; }

 private:
  QProgressDialog* p_;
  bool cancelable_;
  std::atomic<bool> cancelado_{false};
};

// The work's exception, shown through the window's guard.
bool informarError(QWidget* padre, const std::exception_ptr& error) {
  if (!error) return true;
  return protegido(padre, [&] { std::rethrow_exception(error); });
}

}  // namespace

bool ejecutar(QWidget* padre, const Trabajo& t, const std::function<void(Avance&)>& trabajo) {
  std::exception_ptr error;
  {
    PunteroOcupado ocupado;
    // A short piece of work shows no progress at all.
    QProgressDialog progreso(t.texto, QStringLiteral("Cancelar"), 0, 0, padre);
    prepararProgreso(progreso, t.nombre, t.cancelable, 500);
    AvanceEnVentana avance(progreso, t.cancelable);
    try {
      trabajo(avance);
    } catch (...) {
      error = std::current_exception();
    }
    const bool visto = progreso.isVisible();
    progreso.close();
    if (visto && padre) padre->activateWindow();
  }
  return informarError(padre, error);
}

bool ejecutarEnHilo(QWidget* padre, const Trabajo& t, const QString& rutaBase,
                    const std::function<void(const QSqlDatabase& propia, Avance&)>& trabajo) {
  return ejecutarEnHilo(padre, t, {ConexionTrabajo(rutaBase)},
                        [&](const std::vector<QSqlDatabase>& propias, Avance& avance) {
                          trabajo(propias.front(), avance);
                        });
}

bool ejecutarEnHilo(QWidget* padre, const Trabajo& t, const std::vector<ConexionTrabajo>& conexiones,
                    const std::function<void(const std::vector<QSqlDatabase>& propias, Avance&)>& trabajo) {
  std::exception_ptr error;
  {
    PunteroOcupado ocupado;
    QProgressDialog progreso(t.texto, QStringLiteral("Cancelar"), 0, 0, padre);
    prepararProgreso(progreso, t.nombre, t.cancelable, 0);
    AvanceEnHilo avance(progreso, t.cancelable);
    QThread* hilo = QThread::create([&] {
      try {
        // Opened in this thread, which alone may use them; each closes with
        // its owner however the work ends, after the copies handed to it.
        std::vector<Conexion> abiertas;
        abiertas.reserve(conexiones.size());
        for (const ConexionTrabajo& c : conexiones)
          abiertas.emplace_back(std::holds_alternative<QString>(c) ? abrirSqlite(std::get<QString>(c))
                                                                   : abrirMysql(std::get<DatosServidor>(c)));
        std::vector<QSqlDatabase> propias;
        propias.reserve(abiertas.size());
        for (const Conexion& c : abiertas) propias.push_back(c.db());
        trabajo(propias, avance);
      } catch (...) {
        error = std::current_exception();
      }
    });
    QEventLoop bucle;
    QObject::connect(hilo, &QThread::finished, &bucle, &QEventLoop::quit);
    QTimer vigia;
    QObject::connect(&vigia, &QTimer::timeout, &progreso, [&avance] { avance.vigilar(); });
    vigia.start(20);
    hilo->start();
    progreso.show();
    bucle.exec();
    hilo->wait();
    delete hilo;
    progreso.close();
    if (padre) padre->activateWindow();
  }
  return informarError(padre, error);
}

VentanaOcupada::VentanaOcupada(QWidget* ventana) : ventana_(ventana) {
  if (!ventana) return;
  foco_ = ventana->focusWidget();
  ventana->setEnabled(false);
}

VentanaOcupada::~VentanaOcupada() {
  if (!ventana_) return;
  ventana_->setEnabled(true);
  QWidget* propia = ventana_->window();
  if (propia->isVisible() && !propia->isActiveWindow() && propia->windowHandle() &&
      QGuiApplication::focusWindow() == propia->windowHandle())
    QApplication::setActiveWindow(propia);
  QWidget* destino = enfocar_ ? enfocar_.data() : foco_.data();
  if (destino && destino->isVisible() && destino->isEnabled()) destino->setFocus();
}

ResultadoImpresion imprimir(QWidget* padre, const QString& carpetaTrabajo, const TrabajoImpresion& t,
                            const std::function<std::optional<Mensaje>(Impresora&)>& dibujar) {
  ResultadoImpresion r;
  Impresora imp(carpetaTrabajo);
  QProgressDialog progreso(t.texto, QStringLiteral("Cancelar"), 0, t.paginas, padre);
  prepararProgreso(progreso, QStringLiteral("progresoImpresion"), true, 0);
  // Each page written out moves the progress on; between pages the dialog
  // repaints and its Cancel answers, which stops the job.
  imp.fijarProgreso([&](int pagina) {
    const QString texto = t.paginas > 0
                              ? QStringLiteral("Imprimiendo la página %1 de %2...").arg(pagina).arg(t.paginas)
                              : QStringLiteral("Imprimiendo la página %1...").arg(pagina);
    ponerAvance(progreso, texto, pagina, t.paginas);
    QCoreApplication::processEvents();
    return !progreso.wasCanceled();
  });
  std::optional<Mensaje> propio;
  QString error;
  bool hecho = true;
  progreso.show();
  r.dibujado = protegido(padre, [&] {
    propio = dibujar(imp);
    r.cancelado = imp.cancelado();
    if (imp.documentoEnCurso() || r.cancelado) hecho = imp.finalizarDocumento(&error);
    r.cancelado = r.cancelado || (!hecho && progreso.wasCanceled());
  });
  progreso.close();
  if (padre) padre->activateWindow();
  // A job unfinished because the listing threw is abandoned with the printer.
  if (!r.dibujado) return r;
  r.rutaPdf = imp.rutaPdf();
  if (r.cancelado) {
    Mensajes::informacion(error, QString(), padre);
  } else if (!hecho) {
    Mensajes::critico(error, QString(), padre);
  } else {
    // Without a printer the user must be told where the file is, also
    // after the listing's own word.
    std::optional<Mensaje> fin = propio;
    if (!r.rutaPdf.isEmpty()) {
      const QString donde = QStringLiteral("El listado se ha guardado en %1.").arg(r.rutaPdf);
      if (!fin) fin = Mensaje{TipoMensaje::Informacion, QString(), donde};
      else fin->texto = fin->texto.isEmpty() ? donde : fin->texto + QStringLiteral("\n\n") + donde;
    }
    if (fin) Mensajes::mostrar(*fin, padre);
  }
  return r;
}

}  // namespace vindaro::ui
