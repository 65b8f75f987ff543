/*
 * Every exception from a window handler ends as a critical message: `protegido` runs the action
 * and catches data-layer errors, standard exceptions and anything else, and the button and menu
 * helpers send their signals through it.
 */
#include "app/ui/Guardia.h"

#include "app/ui/Mensajes.h"
#include "app/datos/Datos.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QWidget>
#include <exception>

namespace vindaro::ui {

bool protegido(QWidget* padre, const std::function<void()>& accion) {
  QString texto;
  try {
    accion();
    return true;
  } catch (const ErrorBD& e) {
    texto = e.texto();
  } catch (const std::exception& e) {
    texto = QStringLiteral("Se ha producido un error inesperado:\n%1").arg(QString::fromLocal8Bit(e.what()));
  } catch (...) {
    texto = QStringLiteral("Se ha producido un error inesperado.");
  }
  // A busy cursor set by the handler must not outlive it.
  while (QApplication::overrideCursor()) QApplication::restoreOverrideCursor();
  Mensajes::critico(texto, QString(), padre);
  return false;
}

void alPulsarBoton(QAbstractButton* boton, std::function<void()> accion) {
  // The window is looked up at each click, so the message appears over whatever window holds the
  // button at that moment.
  QObject::connect(boton, &QAbstractButton::clicked, boton,
                   [boton, accion = std::move(accion)] { protegido(boton->window(), accion); });
}

void alElegir(QAction* accion, QWidget* padre, std::function<void()> orden) {
  // `padre` is the connection's context, so the order stops reaching the handler once `padre` is
  // destroyed.
  QObject::connect(accion, &QAction::triggered, padre,
                   [padre, orden = std::move(orden)] { protegido(padre, orden); });
}

}  // namespace vindaro::ui
