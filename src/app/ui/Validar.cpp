#include "Validar.h"

#include "Mensajes.h"
#include "app/Datos.h"
#include "app/Globales.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

namespace vindaro::ui {

namespace {
// Shows the message of a refused check with the given kind of box.
bool mostrar(const Comprobacion& c, TipoMensaje tipo, QWidget* padre) {
  if (!c.valido) Mensajes::mostrar(tipo, c.mensaje, QString(), padre);
  return c.valido;
}
}  // namespace

bool ValidarCampeonato(const QString& codigo, QWidget* padre) {
  return mostrar(vindaro::ValidarCampeonato(Globales::gBaseDatos, codigo), TipoMensaje::Aviso, padre);
}
bool ValidarPuntoSuelta(const QString& codigo, QWidget* padre) {
  return mostrar(vindaro::ValidarPuntoSuelta(Globales::gBaseDatos, codigo), TipoMensaje::Aviso, padre);
}
bool ValidarSocio(const QString& club, const QString& socio, QWidget* padre) {
  return mostrar(vindaro::ValidarSocio(Globales::gBaseDatos, club, socio), TipoMensaje::Aviso, padre);
}
bool ValidarClub(const QString& codigo, QWidget* padre) {
  return mostrar(vindaro::ValidarClub(Globales::gBaseDatos, codigo), TipoMensaje::Aviso, padre);
}
bool ValidarSocioPaloma(const QString& club, const QString& socio, QWidget* padre) {
  return mostrar(vindaro::ValidarSocioPaloma(Globales::gBaseDatos, club, socio), TipoMensaje::Aviso, padre);
}

bool ComprobarBorrado(TipoFicha tipo, const QString& clave1, const QString& clave2, const QString& clave3,
                      QWidget* padre) {
  return !mostrar(vindaro::ComprobarBorrado(Globales::gBaseDatos, tipo, clave1, clave2, clave3),
                  TipoMensaje::Informacion, padre);
}

bool ComprobarPermisoFederacion(TipoFicha tipo, const QString& codigo, bool federativo, QWidget* padre) {
  return mostrar(vindaro::ComprobarPermisoFederacion(tipo, codigo, federativo, Globales::gClubPorDefecto),
                 TipoMensaje::Informacion, padre);
}

void CargarTiposAnilla(QComboBox* lista, QWidget* padre) {
  try {
    const QStringList tipos = tiposAnilla(Globales::gBaseDatos);
    lista->addItems(tipos);
    if (!tipos.isEmpty()) lista->setCurrentText(QStringLiteral("ESP"));
  } catch (const ErrorBD&) {
    Mensajes::aviso(QStringLiteral("Error en la carga de los tipos de anilla"), QStringLiteral("Vindaro"), padre);
  }
}

void CentrarFormulario(QWidget* ventana) {
  QScreen* pantalla = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
  if (!pantalla) return;
  const QRect r = pantalla->availableGeometry();
  ventana->move(r.x() + (r.width() - ventana->width()) / 2, r.y() + (r.height() - ventana->height()) / 2);
}

void SeleccionarTexto(QLineEdit* caja) {
  if (!caja->isEnabled()) return;
  caja->setFocus();
  caja->selectAll();
}

}  // namespace vindaro::ui
