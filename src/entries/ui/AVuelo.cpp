/*
 * A dialog for one member's flight flags. The user types or looks up a club code and a member
 * code, and each code is checked against the database, with its name shown beside the box. The
 * Palomas button loads that member's pigeons into a two-column grid backed by ModeloAVuelo, where
 * Space or a click toggles a row's flag, and Guardar writes the model's rows back. The reserve
 * command revalidates the club, asks for confirmation, marks the club's adult pigeons for the
 * current year and reloads the list. An event filter keeps the hint line in step with whichever
 * code box has the focus.
 */
#include "entries/ui/AVuelo.h"
#include "app/comun/Constantes.h"

#include "app/comun/Hoy.h"
#include "app/ui/BuRaCSP.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Validar.h"
#include "entries/PalomasAVuelo.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vindaro::entradas {

namespace {
// Shown in the hint line while the club box has the focus; eventFilter clears it when the focus
// leaves.
const QString kPistaClub = QStringLiteral("Código del club al que pertenece el socio (F4 : Búsqueda Rápida)");
const QString kPistaSocio =
    QStringLiteral("Código del socio del que se desean consultar las palomas (F5 : Búsqueda Rápida)");
}  // namespace

// The database handle is taken once from the session here and used by every lookup and write in
// the dialog.
AVuelo::AVuelo(Sesion& sesion, QWidget* padre) : QDialog(padre), sesion_(sesion), db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("AVuelo"));
  setWindowTitle(QStringLiteral("Palomas a Vuelo"));
  // construir must run before teclas, because teclas binds keys to the boxes, grid and buttons
  // that construir creates.
  construir();
  teclas();
  // Centred at the size its layout gives it.
  adjustSize();
  ui::CentrarFormulario(this);
}

// Three bands from the top down: the two code rows with their name labels, the pigeon list beside
// its buttons, and the hint line.
void AVuelo::construir() {
  auto* raiz = new QVBoxLayout(this);
  auto* datos = new QGridLayout;
  const QString etiquetas[] = {QStringLiteral("Club"), QStringLiteral("Socio")};
  for (int i = 0; i < 2; ++i) {
    datos->addWidget(new QLabel(etiquetas[i], this), i, 0);
    cajasCodigo_[i] = new QLineEdit(this);
    cajasCodigo_[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    // A club code takes up to five characters and a member code up to four, which matches the
    // four-digit padding in validarSocio.
    cajasCodigo_[i]->setMaxLength(i == 0 ? 5 : 4);
    cajasCodigo_[i]->setFixedWidth(70);
    // eventFilter watches these boxes for focus changes, to set or clear the hint line.
    cajasCodigo_[i]->installEventFilter(this);
    resaltarFoco(cajasCodigo_[i]);
    datos->addWidget(cajasCodigo_[i], i, 1);
    // Filled by validarClub and validarSocio; left empty when a code is not found.
    etiquetasNombre_[i] = new QLabel(this);
    etiquetasNombre_[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
    etiquetasNombre_[i]->setFrameShape(QFrame::Panel);
    etiquetasNombre_[i]->setFrameShadow(QFrame::Sunken);
    etiquetasNombre_[i]->setMinimumWidth(260);
    datos->addWidget(etiquetasNombre_[i], i, 2);
  }
  raiz->addLayout(datos);

  auto* cuerpo = new QHBoxLayout;
  auto* lista = new QVBoxLayout;
  auto* cabeceras = new QHBoxLayout;
  cabeceras->setSpacing(0);
  const QString titulos[] = {QStringLiteral("Nº Anilla"), QStringLiteral("A Vuelo")};
  // The same widths size the caption labels and the grid columns below them, so that each caption
  // sits over its column.
  const int anchos[] = {150, 80};
  for (int i = 0; i < 2; ++i) {
    auto* l = new QLabel(titulos[i], this);
    l->setObjectName(QStringLiteral("Label4_%1").arg(i));
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setAlignment(Qt::AlignCenter);
    l->setFixedWidth(anchos[i]);
    cabeceras->addWidget(l);
  }
  cabeceras->addStretch();
  lista->addLayout(cabeceras);
  // Parented to the dialog, so the model is destroyed with it.
  modelo_ = new ModeloAVuelo(this);
  rejillaPalomas_ = new QTableView(this);
  rejillaPalomas_->setObjectName(QStringLiteral("Grid1"));
  rejillaPalomas_->setModel(modelo_);
  // The grid's own headers are hidden, and the raised labels above act as its captions.
  rejillaPalomas_->horizontalHeader()->hide();
  rejillaPalomas_->verticalHeader()->hide();
  // Row height is the font's line height plus six pixels.
  rejillaPalomas_->verticalHeader()->setDefaultSectionSize(rejillaPalomas_->fontMetrics().height() + 6);
  // Cells are never edited in place; flags change only through modelo_->alternar and marcarTodas.
  rejillaPalomas_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rejillaPalomas_->setSelectionBehavior(QAbstractItemView::SelectRows);
  rejillaPalomas_->setSelectionMode(QAbstractItemView::SingleSelection);
  // Each column a little narrower than its caption, so that the scroll bar fits.
  rejillaPalomas_->setColumnWidth(0, anchos[0] - 2);
  rejillaPalomas_->setColumnWidth(1, anchos[1] - 2);
  // 150 + 80 + 20 = 250 pixels: both captions plus room for the vertical scroll bar.
  rejillaPalomas_->setFixedWidth(anchos[0] + anchos[1] + 20);
  rejillaPalomas_->setMinimumHeight(280);
  lista->addWidget(rejillaPalomas_);
  cuerpo->addLayout(lista);

  auto* botones = new QVBoxLayout;
  // Each entry pairs the index used in the object name with the button's text and the member to
  // store it in. The array order sets the on-screen order from the top, so Guardar is fourth on
  // screen but still named SSCommand1_2.
  const struct {
    int indice;
    const char* texto;
    QPushButton** miembro;
  } orden[] = {{1, "&Palomas", &botonPalomas_},
               {3, "&Marcar todas", &botonMarcarTodas_},
               {4, "&Desmarcar todas", &botonDesmarcarTodas_},
               {2, "&Guardar", &botonGuardar_},
               {5, "&Marcar Palomas Adultas del Club <En Reserva>", &botonReserva_},
               {0, "&Salir", &botonSalir_}};
  for (const auto& b : orden) {
    auto* boton = new QPushButton(QString::fromUtf8(b.texto), this);
    boton->setObjectName(QStringLiteral("SSCommand1_%1").arg(b.indice));
    // With auto-default off, no button becomes the dialog's default, so Enter in a code box
    // reaches the key handlers instead of pressing a button.
    boton->setAutoDefault(false);
    *b.miembro = boton;
    botones->addWidget(boton);
  }
  botones->addStretch();
  cuerpo->addLayout(botones);
  raiz->addLayout(cuerpo);

  // Holds the hint for the focused code box; eventFilter sets and clears its text.
  etiquetaPista_ = new QLabel(this);
  etiquetaPista_->setObjectName(QStringLiteral("Label3"));
  etiquetaPista_->setFrameShape(QFrame::Panel);
  etiquetaPista_->setFrameShadow(QFrame::Sunken);
  etiquetaPista_->setMinimumHeight(etiquetaPista_->fontMetrics().height() + 8);
  raiz->addWidget(etiquetaPista_);
}

void AVuelo::teclas() {
  QLineEdit* club = cajasCodigo_[0];
  QLineEdit* socio = cajasCodigo_[1];
  // Enter in the club box validates it, and validarClub then moves the focus on to the member box.
  alPulsar(club, Qt::Key_Return, [this] { validarClub(); });
  // F4 opens the quick search over clubs. A chosen code is written into the box and validated,
  // while an empty answer leaves the box as it was.
  alPulsar(club, Qt::Key_F4, [this, club] {
    const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Club"));
    if (!r.codigo.isEmpty()) {
      club->setText(r.codigo);
      validarClub();
    }
    // Once the search has closed and given the focus back.
    QTimer::singleShot(0, this, [this, vacio = r.codigo.isEmpty()] { cajasCodigo_[vacio ? 0 : 1]->setFocus(); });
  });
  alPulsar(socio, Qt::Key_Return, [this] { validarSocio(); });
  alPulsar(socio, Qt::Key_Escape, [club] { club->setFocus(); });
  // F5 opens a search that returns a club and a member together. With no result, or with no member
  // code in it, nothing changes.
  alPulsar(socio, Qt::Key_F5, [this, club, socio] {
    const auto r = buscarClubSocioPaloma(this, db_);
    if (!r || r->gCodigoSocio.isEmpty()) return;
    // The member belongs to the club chosen with him.
    if (!r->gCodigoClub.isEmpty() && r->gCodigoClub != club->text().trimmed()) {
      club->setText(r->gCodigoClub);
      // The club box and its name are refreshed here without validarClub, whose focus move to the
      // member box would otherwise run twice.
      const auto c = ui::ValidarClub(db_, r->gCodigoClub, this);
      etiquetasNombre_[0]->setText(c ? c->gNombreClub : QString());
    }
    socio->setText(r->gCodigoSocio);
    validarSocio();
    // The focus is set on the next event-loop turn, after the search window has closed.
    QTimer::singleShot(0, socio, [socio] { socio->setFocus(); });
  });
  // Space toggles the flag of the grid's current row, just as a click on a row does below.
  alPulsar(rejillaPalomas_, Qt::Key_Space, [this] { modelo_->alternar(rejillaPalomas_->currentIndex().row()); });
  // Enter in the grid sends the user back to the club box to start another member.
  alPulsar(rejillaPalomas_, Qt::Key_Return, [club] { club->setFocus(); });
  connect(rejillaPalomas_, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { modelo_->alternar(i.row()); });

  // Salir rejects the dialog, which ends exec in abrirAVuelo.
  ui::alPulsarBoton(botonSalir_, [this] { reject(); });
  // After loading, the grid takes the focus with its first row's flag cell current, so Space can
  // start toggling at once.
  ui::alPulsarBoton(botonPalomas_, [this] {
    cargarPalomas();
    rejillaPalomas_->setFocus();
    if (!modelo_->vacio()) rejillaPalomas_->setCurrentIndex(modelo_->index(0, 1));
  });
  ui::alPulsarBoton(botonGuardar_, [this] { guardar(); });
  ui::alPulsarBoton(botonMarcarTodas_, [this] { modelo_->marcarTodas(true); });
  ui::alPulsarBoton(botonDesmarcarTodas_, [this] { modelo_->marcarTodas(false); });
  ui::alPulsarBoton(botonReserva_, [this] { marcarAReserva(); });
}

// The event is always passed on to QDialog after the hint is set, so the boxes still receive their
// own focus handling.
bool AVuelo::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn && o == cajasCodigo_[0]) etiquetaPista_->setText(kPistaClub);
  else if (e->type() == QEvent::FocusIn && o == cajasCodigo_[1]) etiquetaPista_->setText(kPistaSocio);
  else if (e->type() == QEvent::FocusOut && (o == cajasCodigo_[0] || o == cajasCodigo_[1])) etiquetaPista_->clear();
  return QDialog::eventFilter(o, e);
}

void AVuelo::validarClub() {
  // ValidarClub yields an empty result for an unknown code, which leaves the name blank; the focus
  // moves to the member box either way.
  const auto c = ui::ValidarClub(db_, cajasCodigo_[0]->text().trimmed(), this);
  etiquetasNombre_[0]->setText(c ? c->gNombreClub : QString());
  cajasCodigo_[1]->setFocus();
  cajasCodigo_[1]->selectAll();
}

void AVuelo::validarSocio() {
  // The member code is padded to four digits with leading zeros through toInt: "7" becomes "0007",
  // and text that is not a number becomes "0000".
  cajasCodigo_[1]->setText(QStringLiteral("%1").arg(cajasCodigo_[1]->text().trimmed().toInt(), 4, 10, QLatin1Char('0')));
  etiquetasNombre_[1]->clear();
  const QString club = cajasCodigo_[0]->text().trimmed();
  const QString codigo = cajasCodigo_[1]->text();
  // The lookup uses the club box's trimmed text and the padded member code.
  const auto s = ui::ValidarSocio(db_, {club, codigo}, this);
  if (s) {
    // A member who is found but has been deregistered gets a warning, and the name label stays
    // empty.
    if (socioDeBaja(db_, {club, codigo}))
      Mensajes::aviso(QStringLiteral("El Socio no se puede procesar debido a que ha sido dado de baja."), kTituloMensajes, this);
    else
      etiquetasNombre_[1]->setText(s->gNombreSocio + u' ' + s->gApellidosSocio);
  }
  // The focus stays on the member box with its text selected, so the next code can be typed
  // straight over it.
  cajasCodigo_[1]->setFocus();
  cajasCodigo_[1]->selectAll();
}

void AVuelo::cargarPalomas() {
  // The grid is emptied before the lookup runs, so the previous member's pigeons do not stay on
  // screen while it runs or if it fails.
  modelo_->mostrar({});
  // The query uses the codes as they stand in the boxes, whether or not they were validated.
  modelo_->mostrar(palomasDelSocio(db_, {cajasCodigo_[0]->text().trimmed(), cajasCodigo_[1]->text().trimmed()}));
}

void AVuelo::guardar() {
  // An empty list writes nothing; in both cases the focus returns to the club box.
  if (!modelo_->vacio()) guardarAVuelo(db_, modelo_->palomas());
  cajasCodigo_[0]->setFocus();
}

void AVuelo::marcarAReserva() {
  const QString club = cajasCodigo_[0]->text().trimmed();
  // The club is revalidated here because the command works on whatever the club box holds now, not
  // on an earlier Enter.
  const auto c = ui::ValidarClub(db_, club, this);
  etiquetasNombre_[0]->setText(c ? c->gNombreClub : QString());
  // For an unknown club nothing is marked, and the focus returns to the club box for correction.
  if (!c) {
    cajasCodigo_[0]->setFocus();
    return;
  }
  if (!Mensajes::mostrar(TipoMensaje::Pregunta,
                         QStringLiteral("Esta operación marcará <A Reserva> todas las palomas adultas. ¿Desea continuar?"),
                         kTituloMensajes, this))
    return;
  // Adult is judged against the current year taken from Hoy().
  marcarAdultasAReserva(db_, club, Hoy().year());
  Mensajes::informacion(QStringLiteral("Operación realizada con éxito."), kTituloMensajes, this);
  // The list shows the stored flags again, so that a save does not write the old ones back.
  cargarPalomas();
}

// The dialog lives on the stack and runs modally, so this returns only once the user leaves it.
void abrirAVuelo(Sesion& sesion, QWidget* padre) {
  AVuelo ventana(sesion, padre);
  ventana.exec();
}

}  // namespace vindaro::entradas
