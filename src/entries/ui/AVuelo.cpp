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
const QString kPistaClub = QStringLiteral("Código del club al que pertenece el socio (F4 : Búsqueda Rápida)");
const QString kPistaSocio =
    QStringLiteral("Código del socio del que se desean consultar las palomas (F5 : Búsqueda Rápida)");
}  // namespace

AVuelo::AVuelo(Sesion& sesion, QWidget* padre) : QDialog(padre), sesion_(sesion), db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("AVuelo"));
  setWindowTitle(QStringLiteral("Palomas a Vuelo"));
  construir();
  teclas();
  // Centred at the size its layout gives it.
  adjustSize();
  ui::CentrarFormulario(this);
}

void AVuelo::construir() {
  auto* raiz = new QVBoxLayout(this);
  auto* datos = new QGridLayout;
  const QString etiquetas[] = {QStringLiteral("Club"), QStringLiteral("Socio")};
  for (int i = 0; i < 2; ++i) {
    datos->addWidget(new QLabel(etiquetas[i], this), i, 0);
    Text1_[i] = new QLineEdit(this);
    Text1_[i]->setObjectName(QStringLiteral("Text1_%1").arg(i));
    Text1_[i]->setMaxLength(i == 0 ? 5 : 4);
    Text1_[i]->setFixedWidth(70);
    Text1_[i]->installEventFilter(this);
    resaltarFoco(Text1_[i]);
    datos->addWidget(Text1_[i], i, 1);
    Label2_[i] = new QLabel(this);
    Label2_[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
    Label2_[i]->setFrameShape(QFrame::Panel);
    Label2_[i]->setFrameShadow(QFrame::Sunken);
    Label2_[i]->setMinimumWidth(260);
    datos->addWidget(Label2_[i], i, 2);
  }
  raiz->addLayout(datos);

  auto* cuerpo = new QHBoxLayout;
  auto* lista = new QVBoxLayout;
  auto* cabeceras = new QHBoxLayout;
  cabeceras->setSpacing(0);
  const QString titulos[] = {QStringLiteral("Nº Anilla"), QStringLiteral("A Vuelo")};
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
  modelo_ = new ModeloAVuelo(this);
  Grid1 = new QTableView(this);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->setModel(modelo_);
  Grid1->horizontalHeader()->hide();
  Grid1->verticalHeader()->hide();
  Grid1->verticalHeader()->setDefaultSectionSize(Grid1->fontMetrics().height() + 6);
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid1->setSelectionMode(QAbstractItemView::SingleSelection);
  // Each column a little narrower than its caption, so that the scroll bar fits.
  Grid1->setColumnWidth(0, anchos[0] - 2);
  Grid1->setColumnWidth(1, anchos[1] - 2);
  Grid1->setFixedWidth(anchos[0] + anchos[1] + 20);
  Grid1->setMinimumHeight(280);
  lista->addWidget(Grid1);
  cuerpo->addLayout(lista);

  auto* botones = new QVBoxLayout;
  const struct {
    int indice;
    const char* texto;
  } orden[] = {{1, "&Palomas"},
               {3, "&Marcar todas"},
               {4, "&Desmarcar todas"},
               {2, "&Guardar"},
               {5, "&Marcar Palomas Adultas del Club <En Reserva>"},
               {0, "&Salir"}};
  for (const auto& b : orden) {
    auto* boton = new QPushButton(QString::fromUtf8(b.texto), this);
    boton->setObjectName(QStringLiteral("SSCommand1_%1").arg(b.indice));
    boton->setAutoDefault(false);
    SSCommand1_[b.indice] = boton;
    botones->addWidget(boton);
  }
  botones->addStretch();
  cuerpo->addLayout(botones);
  raiz->addLayout(cuerpo);

  Label3 = new QLabel(this);
  Label3->setObjectName(QStringLiteral("Label3"));
  Label3->setFrameShape(QFrame::Panel);
  Label3->setFrameShadow(QFrame::Sunken);
  Label3->setMinimumHeight(Label3->fontMetrics().height() + 8);
  raiz->addWidget(Label3);
}

void AVuelo::teclas() {
  QLineEdit* club = Text1_[0];
  QLineEdit* socio = Text1_[1];
  alPulsar(club, Qt::Key_Return, [this] { validarClub(); });
  alPulsar(club, Qt::Key_F4, [this, club] {
    const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Club"));
    if (!r.codigo.isEmpty()) {
      club->setText(r.codigo);
      validarClub();
    }
    // Once the search has closed and given the focus back.
    QTimer::singleShot(0, this, [this, vacio = r.codigo.isEmpty()] { Text1_[vacio ? 0 : 1]->setFocus(); });
  });
  alPulsar(socio, Qt::Key_Return, [this] { validarSocio(); });
  alPulsar(socio, Qt::Key_Escape, [club] { club->setFocus(); });
  alPulsar(socio, Qt::Key_F5, [this, club, socio] {
    const auto r = buscarClubSocioPaloma(this, db_);
    if (!r || r->gCodigoSocio.isEmpty()) return;
    // The member belongs to the club chosen with him.
    if (!r->gCodigoClub.isEmpty() && r->gCodigoClub != club->text().trimmed()) {
      club->setText(r->gCodigoClub);
      const auto c = ui::ValidarClub(db_, r->gCodigoClub, this);
      Label2_[0]->setText(c ? c->gNombreClub : QString());
    }
    socio->setText(r->gCodigoSocio);
    validarSocio();
    QTimer::singleShot(0, socio, [socio] { socio->setFocus(); });
  });
  alPulsar(Grid1, Qt::Key_Space, [this] { modelo_->alternar(Grid1->currentIndex().row()); });
  alPulsar(Grid1, Qt::Key_Return, [club] { club->setFocus(); });
  connect(Grid1, &QAbstractItemView::clicked, this, [this](const QModelIndex& i) { modelo_->alternar(i.row()); });

  ui::alPulsarBoton(SSCommand1_[0], [this] { reject(); });
  ui::alPulsarBoton(SSCommand1_[1], [this] {
    cargarPalomas();
    Grid1->setFocus();
    if (!modelo_->vacio()) Grid1->setCurrentIndex(modelo_->index(0, 1));
  });
  ui::alPulsarBoton(SSCommand1_[2], [this] { guardar(); });
  ui::alPulsarBoton(SSCommand1_[3], [this] { modelo_->marcarTodas(true); });
  ui::alPulsarBoton(SSCommand1_[4], [this] { modelo_->marcarTodas(false); });
  ui::alPulsarBoton(SSCommand1_[5], [this] { marcarAReserva(); });
}

bool AVuelo::eventFilter(QObject* o, QEvent* e) {
  if (e->type() == QEvent::FocusIn && o == Text1_[0]) Label3->setText(kPistaClub);
  else if (e->type() == QEvent::FocusIn && o == Text1_[1]) Label3->setText(kPistaSocio);
  else if (e->type() == QEvent::FocusOut && (o == Text1_[0] || o == Text1_[1])) Label3->clear();
  return QDialog::eventFilter(o, e);
}

void AVuelo::validarClub() {
  const auto c = ui::ValidarClub(db_, Text1_[0]->text().trimmed(), this);
  Label2_[0]->setText(c ? c->gNombreClub : QString());
  Text1_[1]->setFocus();
  Text1_[1]->selectAll();
}

void AVuelo::validarSocio() {
  Text1_[1]->setText(QStringLiteral("%1").arg(Text1_[1]->text().trimmed().toInt(), 4, 10, QLatin1Char('0')));
  Label2_[1]->clear();
  const QString club = Text1_[0]->text().trimmed();
  const QString codigo = Text1_[1]->text();
  const auto s = ui::ValidarSocio(db_, {club, codigo}, this);
  if (s) {
    if (socioDeBaja(db_, {club, codigo}))
      Mensajes::aviso(QStringLiteral("El Socio no se puede procesar debido a que ha sido dado de baja."), kTituloMensajes, this);
    else
      Label2_[1]->setText(s->gNombreSocio + u' ' + s->gApellidosSocio);
  }
  Text1_[1]->setFocus();
  Text1_[1]->selectAll();
}

void AVuelo::cargarPalomas() {
  modelo_->mostrar({});
  modelo_->mostrar(palomasDelSocio(db_, {Text1_[0]->text().trimmed(), Text1_[1]->text().trimmed()}));
}

void AVuelo::guardar() {
  if (!modelo_->vacio()) guardarAVuelo(db_, modelo_->palomas());
  Text1_[0]->setFocus();
}

void AVuelo::marcarAReserva() {
  const QString club = Text1_[0]->text().trimmed();
  const auto c = ui::ValidarClub(db_, club, this);
  Label2_[0]->setText(c ? c->gNombreClub : QString());
  if (!c) {
    Text1_[0]->setFocus();
    return;
  }
  if (!Mensajes::mostrar(TipoMensaje::Pregunta,
                         QStringLiteral("Esta operación marcará <A Reserva> todas las palomas adultas. ¿Desea continuar?"),
                         kTituloMensajes, this))
    return;
  marcarAdultasAReserva(db_, club, Hoy().year());
  Mensajes::informacion(QStringLiteral("Operación realizada con éxito."), kTituloMensajes, this);
  // The list shows the stored flags again, so that a save does not write the old ones back.
  cargarPalomas();
}

void abrirAVuelo(Sesion& sesion, QWidget* padre) {
  AVuelo ventana(sesion, padre);
  ventana.exec();
}

}  // namespace vindaro::entradas
