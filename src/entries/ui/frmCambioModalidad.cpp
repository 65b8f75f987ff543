/*
 * Collects a race (date and number), a club, an optional member and a target modality, then runs
 * the bulk modality change on the session's database. construir builds the five boxes, the name
 * labels and the hint line. teclas binds Return and Escape navigation, the F9, F4 and F5 quick
 * searches and the two buttons. The searches are the only way to fill the read-only date, race,
 * club and member boxes. aceptar validates what they hold, runs cambiarModalidad behind a progress
 * window and reports how it ended.
 */
#include "entries/ui/frmCambioModalidad.h"
#include "app/comun/Constantes.h"

#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/reglas/Validaciones.h"
#include "app/ui/BuRaCSP.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "entries/CambioModalidad.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace vindaro::entradas {

namespace {
// Hints for the boxes in the order date, race number, club, member, modality; eventFilter shows
// entry i for box i, so this order must match its cajas array.
const QString kPistas[] = {
    QStringLiteral("Introduzca la Fecha del Concurso (F9 : Búsqueda rápida)"),
    QStringLiteral("Introduzca el Número del Concurso"),
    QStringLiteral("Introduzca el Código del Club (F4 : Búsqueda Rápida)"),
    QStringLiteral("Introduzca el Código del Socio (F5 : Búsqueda Rápida)"),
    QStringLiteral("Introduzca la Modalidad a la que desea pasar las Palomas"),
};
}  // namespace

frmCambioModalidad::frmCambioModalidad(Sesion& sesion, QWidget* padre)
    : QDialog(padre), sesion_(sesion), db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("frmCambioModalidad"));
  setWindowTitle(QStringLiteral("Cambio Modalidad"));
  // construir must run before teclas, which binds keys to the widgets construir creates.
  construir();
  teclas();
  // Centred at the size its layout gives it.
  adjustSize();
  ui::CentrarFormulario(this);
}

void frmCambioModalidad::construir() {
  auto* raiz = new QVBoxLayout(this);
  auto* g = new QGridLayout;
  const QString etiquetas[] = {QStringLiteral("&Fecha"), QStringLiteral("&Concurso"), QStringLiteral("&Club"),
                               QStringLiteral("&Socio"), QStringLiteral("&Modalidad")};
  QLineEdit* cajas[5];
  for (int i = 0; i < 5; ++i) {
    auto* c = new QLineEdit(this);
    // The first box is txtFecha and the others are Texto_0 to Texto_3, so box i (for i of 1 or
    // more) is Texto_[i-1].
    c->setObjectName(i == 0 ? QStringLiteral("txtFecha") : QStringLiteral("Texto_%1").arg(i - 1));
    resaltarFoco(c);
    // Every box is filtered by the dialog, so eventFilter can show its hint and select its text.
    c->installEventFilter(this);
    auto* l = new QLabel(etiquetas[i], this);
    // The buddy lets the label's & mnemonic move focus into its box.
    l->setBuddy(c);
    g->addWidget(l, i, 0);
    g->addWidget(c, i, 1);
    cajas[i] = c;
  }
  txtFecha = cajas[0];
  for (int i = 0; i < 4; ++i) Texto_[i] = cajas[i + 1];
  // Only the quick searches fill the race, club and member.
  for (QLineEdit* c : {txtFecha, Texto_[0], Texto_[1], Texto_[2]}) c->setReadOnly(true);
  txtFecha->setFixedWidth(100);
  Texto_[0]->setFixedWidth(40);
  Texto_[1]->setFixedWidth(70);
  Texto_[2]->setFixedWidth(60);
  Texto_[3]->setFixedWidth(40);
  // The modality code takes at most two characters; it is upper-cased when the box loses focus and
  // again in aceptar.
  Texto_[3]->setMaxLength(2);
  for (int i = 0; i < 3; ++i) {
    lblNombre_[i] = new QLabel(this);
    lblNombre_[i]->setObjectName(QStringLiteral("lblNombre_%1").arg(i));
    lblNombre_[i]->setFrameShape(QFrame::Panel);
    lblNombre_[i]->setFrameShadow(QFrame::Sunken);
    lblNombre_[i]->setMinimumWidth(280);
    // Name labels sit on rows 1 to 3 (race, club, member); the date row has none.
    g->addWidget(lblNombre_[i], i + 1, 2);
  }
  raiz->addLayout(g);

  auto* botones = new QHBoxLayout;
  botones->addStretch();
  cmdAceptar = new QPushButton(QStringLiteral("&Aceptar"), this);
  cmdAceptar->setObjectName(QStringLiteral("cmdAceptar"));
  cmdSalir = new QPushButton(QStringLiteral("&Salir"), this);
  cmdSalir->setObjectName(QStringLiteral("cmdSalir"));
  for (auto* b : {cmdAceptar, cmdSalir}) {
    // No button becomes the dialog's default, so Return in a box is left to the handlers bound in
    // teclas.
    b->setAutoDefault(false);
    botones->addWidget(b);
  }
  raiz->addLayout(botones);

  lblSMS = new QLabel(this);
  lblSMS->setObjectName(QStringLiteral("lblSMS"));
  lblSMS->setFrameShape(QFrame::Panel);
  lblSMS->setFrameShadow(QFrame::Sunken);
  // One text line plus 8 pixels keeps the panel's height when its text is cleared.
  lblSMS->setMinimumHeight(lblSMS->fontMetrics().height() + 8);
  raiz->addWidget(lblSMS);
}

void frmCambioModalidad::teclas() {
  QLineEdit* cajas[] = {txtFecha, Texto_[0], Texto_[1], Texto_[2], Texto_[3]};
  for (QLineEdit* c : cajas) {
    // Escape moves focus back instead of closing the dialog.
    alPulsar(c, Qt::Key_Return, [this] { focusNextChild(); });
    alPulsar(c, Qt::Key_Escape, [this] { focusPreviousChild(); });
  }
  // Each quick search answers only in its own box.
  alPulsar(txtFecha, Qt::Key_F9, [this] { buscarConcurso(); });
  alPulsar(Texto_[1], Qt::Key_F4, [this] { buscarClub(); });
  alPulsar(Texto_[2], Qt::Key_F5, [this] { buscarSocio(); });
  ui::alPulsarBoton(cmdAceptar, [this] { aceptar(); });
  ui::alPulsarBoton(cmdSalir, [this] { reject(); });
}

// On focus in, box i shows kPistas[i] and selects its text; on focus out the hint clears and the
// modality is upper-cased. Every event still goes on to QDialog, so none is consumed here.
bool frmCambioModalidad::eventFilter(QObject* o, QEvent* e) {
  QObject* cajas[] = {txtFecha, Texto_[0], Texto_[1], Texto_[2], Texto_[3]};
  for (int i = 0; i < 5; ++i) {
    if (o != cajas[i]) continue;
    if (e->type() == QEvent::FocusIn) {
      lblSMS->setText(kPistas[i]);
      static_cast<QLineEdit*>(o)->selectAll();
    } else if (e->type() == QEvent::FocusOut) {
      lblSMS->clear();
      if (o == Texto_[3]) Texto_[3]->setText(Texto_[3]->text().toUpper());
    }
  }
  return QDialog::eventFilter(o, e);
}

void frmCambioModalidad::buscarConcurso() {
  if (!hayConcursos(db_)) {
    Mensajes::informacion(QStringLiteral("No existe ningún concurso."), kTituloMensajes, this);
    return;
  }
  const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Concurso"));
  const QDate fecha = fechaDesdeTexto(r.fecha);
  // A search with no code, or with a date fechaDesdeTexto cannot parse, leaves the boxes as they
  // were; otherwise the date is rewritten through fechaATexto.
  if (r.codigo.isEmpty() || !fecha.isValid()) return;
  txtFecha->setText(fechaATexto(fecha));
  Texto_[0]->setText(r.codigo);
  lblNombre_[0]->setText(nombreConcurso(db_, {fecha, r.codigo}));
}

void frmCambioModalidad::buscarClub() {
  if (!hayClubes(db_)) {
    Mensajes::informacion(QStringLiteral("No existe ningún club."), kTituloMensajes, this);
    return;
  }
  const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Club"));
  if (r.codigo.isEmpty()) return;
  // The code is shown even when ValidarClub rejects it; only the name stays empty.
  const auto club = ValidarClub(db_, r.codigo);
  Texto_[1]->setText(r.codigo);
  lblNombre_[1]->setText(club.valido ? club.registro.gNombreClub : QString());
  // A member belongs to one club: the one chosen before is not a member of this one.
  Texto_[2]->clear();
  lblNombre_[2]->clear();
}

void frmCambioModalidad::buscarSocio() {
  if (!haySocios(db_)) {
    Mensajes::informacion(QStringLiteral("No existe ningún socio."), kTituloMensajes, this);
    return;
  }
  // The combined search returns club and member together, so choosing a member also resets the
  // club box and name; no result, or either code empty, changes nothing.
  const auto r = buscarClubSocioPaloma(this, db_);
  if (!r || r->gCodigoClub.isEmpty() || r->gCodigoSocio.isEmpty()) return;
  const auto socio = ValidarSocio(db_, {r->gCodigoClub, r->gCodigoSocio});
  const auto club = ValidarClub(db_, r->gCodigoClub);
  Texto_[2]->setText(r->gCodigoSocio);
  lblNombre_[2]->setText(socio.valido ? socio.registro.gNombreSocio + u' ' + socio.registro.gApellidosSocio : QString());
  Texto_[1]->setText(r->gCodigoClub);
  lblNombre_[1]->setText(club.valido ? club.registro.gNombreClub : QString());
}

void frmCambioModalidad::aceptar() {
  // Upper-casing here too means validation and the change see the same code the box shows.
  Texto_[3]->setText(Texto_[3]->text().toUpper());
  const CambioModalidad cambio{fechaDesdeTexto(txtFecha->text()), Texto_[0]->text(), Texto_[1]->text(),
                               Texto_[2]->text(), Texto_[3]->text()};
  if (const auto falta = validarCambioModalidad(cambio)) {
    Mensajes::informacion(falta->mensaje, kTituloMensajes, this);
    // falta->campo indexes this array: 0 date, 1 race, 2 club, 3 modality; the member box has no
    // entry.
    QLineEdit* campos[] = {txtFecha, Texto_[0], Texto_[1], Texto_[3]};
    campos[int(falta->campo)]->setFocus();
    return;
  }
  std::optional<QString> fallo;
  // When ejecutar returns false the method ends with no message. An ErrorBD is caught inside the
  // task and reported only after ejecutar returns.
  if (!ui::ejecutar(this, {QStringLiteral("Cambiando la modalidad...")}, [&](ui::Avance&) {
        try {
          cambiarModalidad(db_, cambio);
        } catch (const ErrorBD& e) {
          fallo = e.texto();
        }
      }))
    return;
  if (fallo) {
    Mensajes::informacion(*fallo, kTituloMensajes, this);
    return;
  }
  // The dialog stays open after success, so another change can be made.
  Mensajes::mostrar(TipoMensaje::Simple, QStringLiteral("Proceso finalizado"), QString(), this);
}

void abrirCambioModalidad(Sesion& sesion, QWidget* padre) {
  // Modal and on the stack: the dialog is destroyed when exec returns.
  frmCambioModalidad ventana(sesion, padre);
  ventana.exec();
}

}  // namespace vindaro::entradas
