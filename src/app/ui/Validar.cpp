/*
 * Wraps the rule layer's checks and lookups for windows: a check that fails shows its message over
 * `padre`, and the caller gets the plain result. `mostrar` is the common step, `hallado` adds the
 * found record. The file also fills the ring-type list, centres a window, widens it to fit its
 * title and focuses a box with its text selected.
 */
#include "app/ui/Validar.h"
#include "app/comun/Constantes.h"

#include "app/ui/Mensajes.h"
#include "app/datos/Datos.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QFontMetrics>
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

namespace {
template <typename Registro>
std::optional<Registro> hallado(const Hallazgo<Registro>& h, QWidget* padre) {
  // A refused lookup gives no record, even if the result carries one.
  if (!mostrar(h, TipoMensaje::Aviso, padre)) return std::nullopt;
  return h.registro;
}
}  // namespace

std::optional<CampeonatoHallado> ValidarCampeonato(const QSqlDatabase& db, const QString& codigo, QWidget* padre) {
  return hallado(vindaro::ValidarCampeonato(db, codigo), padre);
}
std::optional<PuntoSueltaHallado> ValidarPuntoSuelta(const QSqlDatabase& db, const QString& codigo, QWidget* padre) {
  return hallado(vindaro::ValidarPuntoSuelta(db, codigo), padre);
}
std::optional<SocioHallado> ValidarSocio(const QSqlDatabase& db, const ClaveSocio& socio,
                                         QWidget* padre) {
  return hallado(vindaro::ValidarSocio(db, socio), padre);
}
std::optional<ClubHallado> ValidarClub(const QSqlDatabase& db, const QString& codigo, QWidget* padre) {
  return hallado(vindaro::ValidarClub(db, codigo), padre);
}
bool ValidarSocioPaloma(const QSqlDatabase& db, const ClaveSocio& socio, QWidget* padre) {
  return mostrar(vindaro::ValidarSocioPaloma(db, socio), TipoMensaje::Aviso, padre);
}

bool ComprobarBorrado(const QSqlDatabase& db, TipoFicha tipo, const QString& clave1, const QString& clave2,
                      const QString& clave3, QWidget* padre) {
  // The rule's check passes when the delete is allowed, so the answer is negated: true means
  // refused.
  return !mostrar(vindaro::ComprobarBorrado(db, tipo, clave1, clave2, clave3), TipoMensaje::Informacion, padre);
}

bool ComprobarPermisoFederacion(TipoFicha tipo, const QString& codigo, const QString& clubInstalacion, bool federativo,
                                QWidget* padre) {
  // The rule takes `federativo` before `clubInstalacion`, the reverse of this function's order.
  return mostrar(vindaro::ComprobarPermisoFederacion(tipo, codigo, federativo, clubInstalacion),
                 TipoMensaje::Informacion, padre);
}

void CargarTiposAnilla(const QSqlDatabase& db, QComboBox* lista, QWidget* padre) {
  try {
    // The items are added only after the whole list has been read, so a read that throws leaves
    // the list unchanged.
    const QStringList tipos = tiposAnilla(db);
    lista->addItems(tipos);
    // On a list that does not hold "ESP", Qt leaves the current item as it was.
    if (!tipos.isEmpty()) lista->setCurrentText(QStringLiteral("ESP"));
  } catch (const ErrorBD&) {
    Mensajes::aviso(QStringLiteral("Error en la carga de los tipos de anilla"), kTituloVindaro, padre);
  }
}

void CentrarFormulario(QWidget* ventana) {
  QScreen* pantalla = ventana->screen() ? ventana->screen() : QGuiApplication::primaryScreen();
  if (!pantalla) return;
  const QRect r = pantalla->availableGeometry();
  // On a screen with x 0 and width 1920, a window 600 wide goes to x = (1920 - 600) / 2 = 660.
  ventana->move(r.x() + (r.width() - ventana->width()) / 2, r.y() + (r.height() - ventana->height()) / 2);
}

void AnchoParaTitulo(QWidget* ventana) {
  QFont negrita = ventana->font();
  negrita.setBold(true);
  // The icon and the three buttons take about 100 pixels, the margins the rest.
  const int ancho = QFontMetrics(negrita).horizontalAdvance(ventana->windowTitle()) + 140;
  // A layout that fixes the window's size sets its minimum anew each time
  // it is laid out (a hint's text changed, a box shown): the width goes
  // into that layout as a strut, which it keeps.
  auto* columna = qobject_cast<QBoxLayout*>(ventana->layout());
  if (columna && columna->sizeConstraint() == QLayout::SetFixedSize &&
      (columna->direction() == QBoxLayout::TopToBottom || columna->direction() == QBoxLayout::BottomToTop)) {
    const QMargins m = columna->contentsMargins();
    // The strut covers only the inside of the margins: with `ancho` 400 and margins of 9 on each
    // side it is 382, so the window comes out 400 wide.
    columna->addStrut(ancho - m.left() - m.right());
    columna->activate();
    return;
  }
  // This only ever widens a window; one already wide enough keeps its minimum.
  if (ventana->minimumWidth() < ancho) ventana->setMinimumWidth(ancho);
}

void SeleccionarTexto(QLineEdit* caja) {
  // A disabled box neither takes the focus nor has its text selected.
  if (!caja->isEnabled()) return;
  caja->setFocus();
  caja->selectAll();
}

}  // namespace vindaro::ui
