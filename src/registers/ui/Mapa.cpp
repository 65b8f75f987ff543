/*
 * A modal dialog where three code boxes, each confirmed with Return, look up a club, a member and
 * a release point, showing their names and coordinates in the labels beside them. buscarSocio
 * keeps the member's loft in palomar_, and buscarPunto draws a route only while a loft is held, so
 * the member must be looked up before the point. Each lookup moves focus on to the next box, and
 * Esc moves it back. LienzoMapa draws every route into its own image member, so the marks pile up
 * until the dialog is destroyed.
 */
#include "Mapa.h"

#include "app/ui/Guardia.h"
#include "app/ui/Teclas.h"
#include "app/ui/Validar.h"
#include "registers/Mapa.h"
#include "registers/Socios.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace vindaro::registros {

namespace {

// For x 120 and y 45 the labels read "X = 120     /     Y = 45".
QString textoCoordenadas(std::int32_t x, std::int32_t y) {
  return QStringLiteral("X = %1     /     Y = %2").arg(x).arg(y);
}

}  // namespace

LienzoMapa::LienzoMapa(QWidget* padre) : QWidget(padre), imagen_(imagenMapa()) {
  setObjectName(QStringLiteral("Picture1"));
  // Fixing the size to the image keeps the picture at one pixel per pixel, and the fixed-size
  // layout grows the dialog around it.
  setFixedSize(imagen_.size());
}

void LienzoMapa::dibujarTrayecto(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2) {
  // Drawing goes into imagen_ rather than onto the screen, so each route survives later repaints;
  // update() only schedules one.
  DibujarTrayecto(imagen_, x1, y1, x2, y2);
  update();
}

void LienzoMapa::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.drawImage(0, 0, imagen_);
}

Mapa::Mapa(const Sesion& sesion, QWidget* padre) : QDialog(padre), sesion_(sesion) {
  setObjectName(QStringLiteral("Mapa"));
  setWindowTitle(QStringLiteral("Mapa de Coordenadas"));

  // Each box is wide enough for its maximum length plus one digit and 16 pixels; for length 5 that
  // is six digit widths plus 16.
  auto caja = [this](int indice, int longitud) {
    auto* c = new QLineEdit(this);
    c->setObjectName(QStringLiteral("Text1_%1").arg(indice));
    c->setMaxLength(longitud);
    c->setFixedWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('9')) * (longitud + 1) + 16);
    resaltarFoco(c);
    return c;
  };
  club_ = caja(0, 5);
  socio_ = caja(1, 4);
  punto_ = caja(2, 3);
  auto visor = [this](int indice) {
    auto* l = new QLabel(this);
    l->setObjectName(QStringLiteral("Label2_%1").arg(indice));
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
    l->setMinimumWidth(250);
    l->setStyleSheet(QStringLiteral("QLabel { background-color: white; border: 1px solid grey; padding: 2px; }"));
    return l;
  };
  nombreClub_ = visor(0);
  nombreClub_->setMinimumHeight(2 * nombreClub_->fontMetrics().lineSpacing() + 8);
  nombreSocio_ = visor(1);
  coordenadasPalomar_ = visor(2);
  nombrePunto_ = visor(3);
  coordenadasPunto_ = visor(4);
  lienzo_ = new LienzoMapa(this);
  salir_ = new QPushButton(QStringLiteral("&Salir"), this);
  salir_->setObjectName(QStringLiteral("Command1_0"));
  // With autoDefault off the button never becomes the default button, so a Return press in a code
  // box runs only that box's lookup.
  salir_->setAutoDefault(false);
  ui::alPulsarBoton(salir_, [this] { accept(); });

  auto etiqueta = [this](const char* texto) { return new QLabel(QString::fromUtf8(texto), this); };
  auto* datos = new QGridLayout;
  datos->addWidget(etiqueta("Código Club"), 0, 0);
  datos->addWidget(club_, 1, 0, Qt::AlignTop);
  datos->addWidget(etiqueta("Nombre Club"), 0, 1);
  datos->addWidget(nombreClub_, 1, 1);
  datos->addWidget(etiqueta("Código Socio"), 2, 0);
  datos->addWidget(socio_, 3, 0, Qt::AlignTop);
  datos->addWidget(etiqueta("Nombre y Apellidos / Coordenadas"), 2, 1);
  datos->addWidget(nombreSocio_, 3, 1);
  datos->addWidget(coordenadasPalomar_, 4, 1);
  datos->addWidget(etiqueta("Punto Suelta"), 5, 0);
  datos->addWidget(punto_, 6, 0, Qt::AlignTop);
  datos->addWidget(etiqueta("Nombre / Coordenadas"), 5, 1);
  datos->addWidget(nombrePunto_, 6, 1);
  datos->addWidget(coordenadasPunto_, 7, 1);
  datos->setRowStretch(8, 1);

  auto* arriba = new QHBoxLayout;
  arriba->addLayout(datos);
  arriba->addWidget(lienzo_, 0, Qt::AlignTop);
  auto* abajo = new QHBoxLayout;
  abajo->addStretch();
  abajo->addWidget(salir_);
  auto* columna = new QVBoxLayout(this);
  columna->addLayout(arriba);
  columna->addLayout(abajo);
  // The dialog takes exactly the layout's size and cannot be resized.
  columna->setSizeConstraint(QLayout::SetFixedSize);

  alPulsar(club_, Qt::Key_Return, [this] { buscarClub(); });
  alPulsar(socio_, Qt::Key_Return, [this] { buscarSocio(); });
  alPulsar(punto_, Qt::Key_Return, [this] { buscarPunto(); });
  // Esc goes back one box; in the first it does nothing (it does not close).
  alPulsar(club_, Qt::Key_Escape, [] {});
  alPulsar(socio_, Qt::Key_Escape, [this] { club_->setFocus(Qt::BacktabFocusReason); });
  alPulsar(punto_, Qt::Key_Escape, [this] { socio_->setFocus(Qt::BacktabFocusReason); });
  setTabOrder(club_, socio_);
  setTabOrder(socio_, punto_);
  setTabOrder(punto_, salir_);
  club_->setFocus();
  // The size is settled first so that centring uses the final size.
  adjustSize();
  ui::CentrarFormulario(this);
}

void Mapa::buscarClub() {
  if (const auto c = ui::ValidarClub(sesion_.gBaseDatos, club_->text().trimmed(), this))
    nombreClub_->setText(c->gNombreClub);
  else
    nombreClub_->clear();
  // Focus moves on whether or not the club was found.
  socio_->setFocus(Qt::TabFocusReason);
}

void Mapa::buscarSocio() {
  // The key is read from both boxes as they stand now, so the member lookup does not depend on
  // buscarClub having run.
  const ClaveSocio clave{club_->text().trimmed(), socio_->text().trimmed()};
  const auto hallado = ui::ValidarSocio(sesion_.gBaseDatos, clave, this);
  // A member that ValidarSocio accepts but leerSocio cannot read is handled as not found.
  const auto socio = hallado ? leerSocio(sesion_.gBaseDatos, clave) : std::nullopt;
  if (socio) {
    // Missing coordinates count as 0, so a member with no X is shown and drawn at X = 0.
    const std::int32_t x = socio->CoordenadaX.value_or(0), y = socio->CoordenadaY.value_or(0);
    nombreSocio_->setText(socio->Nombre + QLatin1Char(' ') + socio->Apellidos);
    coordenadasPalomar_->setText(textoCoordenadas(x, y));
    palomar_ = std::pair{x, y};
    // The loft is passed as both ends of the route.
    lienzo_->dibujarTrayecto(x, y, x, y);
  } else {
    // No loft: a release point entered next draws no route.
    nombreSocio_->clear();
    coordenadasPalomar_->clear();
    palomar_.reset();
  }
  punto_->setFocus(Qt::TabFocusReason);
}

void Mapa::buscarPunto() {
  const auto p = ui::ValidarPuntoSuelta(sesion_.gBaseDatos, punto_->text().trimmed(), this);
  // A point that is not found clears its labels but keeps palomar_ and every mark already on the
  // map.
  if (!p) {
    nombrePunto_->clear();
    coordenadasPunto_->clear();
    return;
  }
  nombrePunto_->setText(p->gNombrePuntoSuelta);
  coordenadasPunto_->setText(textoCoordenadas(p->gCoordenadaXPuntoSuelta, p->gCoordenadaYPuntoSuelta));
  if (palomar_)
    lienzo_->dibujarTrayecto(palomar_->first, palomar_->second, p->gCoordenadaXPuntoSuelta,
                             p->gCoordenadaYPuntoSuelta);
}

void abrirMapa(Sesion& sesion, QWidget* padre) {
  // exec blocks until the dialog closes; the dialog lives on the stack, so it and its drawn marks
  // go away on return.
  Mapa mapa(sesion, padre);
  mapa.exec();
}

}  // namespace vindaro::registros
