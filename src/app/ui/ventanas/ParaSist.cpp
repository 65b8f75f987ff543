/*
 * Edits the competition parameters in thirteen text boxes filled from a ParametrosCompeticion and
 * returns them through valor in the same order. Three time boxes use a digit mask and two hour
 * boxes are free text. eventFilter watches those five and refuses to let a bad value be left: it
 * shows a message, then hands the focus back, with devolviendo_ guarding that return trip. accept
 * validates the whole set before closing, and abrirParaSist runs the dialog through
 * editarParametros with a step that reloads the session's parameters from the database.
 */
#include "app/ui/ventanas/ParaSist.h"

#include "app/ui/Controles.h"
#include "app/ui/EditarParametros.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Validar.h"
#include "app/reglas/Parametros.h"

#include <QApplication>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <tuple>

namespace vindaro {

ParaSist::ParaSist(const ParametrosCompeticion& valor, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("ParaSist"));
  setWindowTitle(QStringLiteral("Parámetros del Sistema"));

  // Every box is a child of the dialog named after its field, so object names match the member
  // names.
  auto caja = [this](const char* nombre, const QString& texto) {
    auto* c = new QLineEdit(this);
    c->setObjectName(QString::fromUtf8(nombre));
    c->setText(texto);
    return c;
  };
  // The box starts empty and gets its text only after the mask and ui::prepararCajaConMascara are
  // in place, so the stored value is entered into the masked box.
  auto hora = [&](const char* nombre, const QString& texto) {
    auto* c = caja(nombre, QString());
    c->setInputMask(QStringLiteral("99:99:99;_"));
    ui::prepararCajaConMascara(c);
    c->setText(texto);
    c->setFixedWidth(80);
    // The masked time boxes get the focus-out check here; the two hour boxes are added to the
    // filter separately.
    c->installEventFilter(this);
    return c;
  };
  auto corta = [&](const char* nombre, const QString& texto) {
    auto* c = caja(nombre, texto);
    // Kilometre, percentage and speed boxes take at most six characters.
    c->setMaxLength(6);
    c->setFixedWidth(60);
    return c;
  };
  MaxARComprobador = hora("MaxARComprobador", valor.maxARComprobador);
  HoraARComprobador = caja("HoraARComprobador", valor.horaARComprobador);
  HoraARComprobador->installEventFilter(this);
  MaxARCorreccion = hora("MaxARCorreccion", valor.maxARCorreccion);
  HoraARCorreccion = caja("HoraARCorreccion", valor.horaARCorreccion);
  HoraARCorreccion->installEventFilter(this);
  Machos = corta("Machos", valor.machos);
  Hembras = corta("Hembras", valor.hembras);
  MaxDifSol = hora("MaxDifSol", valor.maxDifSol);
  PorcentajePuntos = corta("PorcentajePuntos", valor.porcentajePuntos);
  PorcentajePuntosMedioFondo = corta("PorcentajePuntosMedioFondo", valor.porcentajePuntosMedioFondo);
  PorcentajePuntosFondo = corta("PorcentajePuntosFondo", valor.porcentajePuntosFondo);
  PorcentajePuntosGranFondo = corta("PorcentajePuntosGranFondo", valor.porcentajePuntosGranFondo);
  VelMin = corta("VelMin", valor.velMin);
  PorcentajeOrganizacionPUL = corta("PorcentajeOrganizacionPUL", valor.porcentajeOrganizacionPUL);
  aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  aceptar_->setObjectName(QStringLiteral("cmdAceptar"));
  salir_ = new QPushButton(QStringLiteral("&Salir"), this);
  salir_->setObjectName(QStringLiteral("cmdSalir"));

  auto etiqueta = [this](const QString& texto) { return new QLabel(texto, this); };
  auto* rejilla = new QGridLayout;
  int f = 0;
  // Each row holds the label, time box, "en", hours box and "horas." across columns 0 to 4.
  for (auto [texto, tiempo, horas] : {std::tuple{QStringLiteral("Anulación de Comprobador  :"), MaxARComprobador, HoraARComprobador},
                                      std::tuple{QStringLiteral("Corrección de Comprobador :"), MaxARCorreccion, HoraARCorreccion}}) {
    rejilla->addWidget(etiqueta(texto), f, 0);
    rejilla->addWidget(tiempo, f, 1);
    rejilla->addWidget(etiqueta(QStringLiteral("en")), f, 2);
    rejilla->addWidget(horas, f, 3);
    rejilla->addWidget(etiqueta(QStringLiteral("horas.")), f, 4);
    ++f;
  }
  for (auto [texto, km] : {std::pair{QStringLiteral("Machos"), Machos}, std::pair{QStringLiteral("Hembras"), Hembras}}) {
    rejilla->addWidget(etiqueta(texto), f, 0);
    rejilla->addWidget(km, f, 1);
    rejilla->addWidget(etiqueta(QStringLiteral("Km.")), f, 2);
    ++f;
  }
  rejilla->addWidget(etiqueta(QStringLiteral("Máxima Diferencia en Puesta/Salida del Sol")), f, 0);
  rejilla->addWidget(MaxDifSol, f, 1);

  auto* porcentajes = new QGroupBox(QStringLiteral("% de palomas que puntuan en los concursos"), this);
  auto* rejillaPorcentajes = new QGridLayout(porcentajes);
  int p = 0;
  for (auto [texto, c] : {std::pair{QStringLiteral("Velocidad "), PorcentajePuntos},
                          std::pair{QStringLiteral("Medio Fondo"), PorcentajePuntosMedioFondo},
                          std::pair{QStringLiteral("Fondo"), PorcentajePuntosFondo},
                          std::pair{QStringLiteral("Gran Fondo"), PorcentajePuntosGranFondo}}) {
    // Two entries per row: p from 0 to 3 gives rows 0, 0, 1, 1 and column pairs 0/1, 2/3, 0/1,
    // 2/3, so Velocidad sits beside Medio Fondo and Fondo beside Gran Fondo.
    rejillaPorcentajes->addWidget(new QLabel(texto, porcentajes), p / 2, (p % 2) * 2);
    rejillaPorcentajes->addWidget(c, p / 2, (p % 2) * 2 + 1);
    ++p;
  }
  auto* otros = new QGridLayout;
  otros->addWidget(etiqueta(QStringLiteral("Velocidad Mínima")), 0, 0);
  otros->addWidget(VelMin, 0, 1);
  otros->addWidget(etiqueta(QStringLiteral("metros/min.")), 0, 2);
  otros->addWidget(etiqueta(QStringLiteral("% de PUL para la Organización")), 1, 0);
  otros->addWidget(PorcentajeOrganizacionPUL, 1, 1);
  auto* botones = new QHBoxLayout;
  botones->addStretch();
  botones->addWidget(aceptar_);
  botones->addWidget(salir_);

  auto* columna = new QVBoxLayout(this);
  columna->addLayout(rejilla);
  columna->addWidget(porcentajes);
  columna->addLayout(otros);
  columna->addLayout(botones);
  // SetFixedSize makes the window take the layout's size hint, so the window cannot be resized.
  columna->setSizeConstraint(QLayout::SetFixedSize);

  // Aceptar goes to the overriding accept, which validates first; Salir rejects without any check.
  connect(aceptar_, &QPushButton::clicked, this, &ParaSist::accept);
  connect(salir_, &QPushButton::clicked, this, &QDialog::reject);

  // Enter moves on and Esc goes back along the boxes.
  QWidget* const orden[] = {MaxARComprobador,          HoraARComprobador,     MaxARCorreccion,
                            HoraARCorreccion,          Machos,                Hembras,
                            MaxDifSol,                 PorcentajePuntos,      VelMin};
  // Each box in orden gets Return to the next box and Esc to the previous one. The first has no
  // previous and the last no next, and there the key does nothing.
  for (size_t i = 0; i < std::size(orden); ++i) {
    QWidget* siguiente = i + 1 < std::size(orden) ? orden[i + 1] : nullptr;
    QWidget* anterior = i > 0 ? orden[i - 1] : nullptr;
    alPulsar(orden[i], Qt::Key_Return, [siguiente] {
      if (siguiente) siguiente->setFocus();
    });
    alPulsar(orden[i], Qt::Key_Escape, [anterior] {
      if (anterior) anterior->setFocus();
    });
  }
  // A second chain from PorcentajeOrganizacionPUL on: Return and Esc step along this list, and
  // Return on the last percentage box reaches Aceptar. The ends, VelMin and aceptar_, serve only
  // as targets.
  QWidget* const cadena[] = {VelMin, PorcentajeOrganizacionPUL, PorcentajePuntosFondo, PorcentajePuntosGranFondo,
                             PorcentajePuntosMedioFondo, aceptar_};
  for (size_t i = 1; i + 1 < std::size(cadena); ++i) {
    QWidget* siguiente = cadena[i + 1];
    QWidget* anterior = cadena[i - 1];
    alPulsar(cadena[i], Qt::Key_Return, [siguiente] { siguiente->setFocus(); });
    alPulsar(cadena[i], Qt::Key_Escape, [anterior] { anterior->setFocus(); });
  }
  MaxARComprobador->setFocus();
}

std::optional<QString> ParaSist::errorAlSalir(QLineEdit* caja) const {
  // The two hour boxes are checked with sonHorasValidas and report kHorasIncorrectas. The other
  // filtered boxes, the masked time boxes, use esHoraValida and kHoraIncorrecta. nullopt means the
  // box may be left.
  if (caja == HoraARComprobador || caja == HoraARCorreccion)
    return sonHorasValidas(caja->text()) ? std::nullopt : std::optional(kHorasIncorrectas);
  return esHoraValida(caja->text()) ? std::nullopt : std::optional(kHoraIncorrecta);
}

bool ParaSist::eventFilter(QObject* o, QEvent* e) {
  // Only focus-out is checked, and not while a refused box is getting its focus back.
  if (e->type() != QEvent::FocusOut || devolviendo_) return QDialog::eventFilter(o, e);
  auto* caja = qobject_cast<QLineEdit*>(o);
  const auto razon = static_cast<QFocusEvent*>(e)->reason();
  // Used as the widget the focus is moving to, so moving to either button can be let through.
  QWidget* destino = QApplication::focusWidget();
  // A message box or another window taking the focus is no leaving; nor is
  // going to the buttons, where "&Aceptar" checks everything and "&Salir"
  // leaves without saving.
  if (!caja || razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason || destino == aceptar_ ||
      destino == salir_ || !isVisible())
    return QDialog::eventFilter(o, e);
  // A refusal does not stop the focus from leaving. The message is shown, and the zero-delay timer
  // puts the focus back and selects the text once this focus change has finished. devolviendo_
  // stays true until then, so focus-outs caused meanwhile are not checked again.
  if (const auto error = errorAlSalir(caja)) {
    devolviendo_ = true;
    Mensajes::critico(*error, QString(), this);
    // QPointer guards against the box being gone when the timer fires; the flag is cleared either
    // way.
    QTimer::singleShot(0, this, [this, caja = QPointer<QLineEdit>(caja)] {
      if (caja) ui::SeleccionarTexto(caja);
      devolviendo_ = false;
    });
  }
  return QDialog::eventFilter(o, e);
}

ParametrosCompeticion ParaSist::valor() const {
  // The order must match ParametrosCompeticion's members: VelMin is twelfth, after the four
  // percentages, and PorcentajeOrganizacionPUL is last.
  return {MaxARComprobador->text(),          HoraARComprobador->text(),     MaxARCorreccion->text(),
          HoraARCorreccion->text(),          Machos->text(),                Hembras->text(),
          MaxDifSol->text(),                 PorcentajePuntos->text(),      PorcentajePuntosMedioFondo->text(),
          PorcentajePuntosFondo->text(),     PorcentajePuntosGranFondo->text(), VelMin->text(),
          PorcentajeOrganizacionPUL->text()};
}

void ParaSist::accept() {
  // Validates the full set; on an error the message is shown and the dialog stays open with the
  // values as typed.
  if (const auto error = validar(valor())) {
    Mensajes::critico(*error, QString(), this);
    return;
  }
  QDialog::accept();
}

void abrirParaSist(Sesion& sesion, QWidget* padre) {
  // The last step reloads session.parametros from the database, so the rest of the run sees the
  // stored values.
  editarParametros<ParaSist>(sesion, padre, leerParametrosCompeticion, guardarParametrosCompeticion,
                             [](Sesion& s, const ParametrosCompeticion&) { s.parametros = CargarParametros(s.gBaseDatos); });
}

}  // namespace vindaro
