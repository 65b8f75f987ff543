/*
 * Shows one pigeon record at a time in a modal card: the constructor makes the controls, lays them
 * into frames, wires the keys, then opens the record through the base card. The base
 * VentanaFichaDe<Paloma> uses the overrides as its hooks: mostrarRegistro fills the boxes from a
 * Paloma, leerRegistro builds a Paloma back from them, limpiarCajas clears them between records,
 * focoClave places the focus, and pedirBusqueda answers the quick search. The owner and parent
 * lookups fill name labels and parent colours from the database as focus moves. The search line
 * jumps to a pigeon through correr, and the web button uploads whatever the boxes hold.
 */
#include "MantPalo.h"

#include "app/comun/Constantes.h"
#include "app/ui/BuRaCSP.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Validar.h"
#include "pigeontools/RangosAnillas.h"
#include "registers/Socios.h"
#include "web/ComandosFichas.h"
#include "web/ui/TrabajoWeb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace vindaro::registros {

namespace {

// The picture shown while the pigeon is on the flight roster.
QPixmap dibujoPaloma() {
  // A 64×42 transparent pixmap, antialiased: two ellipses for body and head, a wing of two
  // quadratic curves, a closed triangular tail, then the beak in orange over the grey-blue fill.
  QPixmap p(64, 42);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  g.setPen(QPen(Qt::darkGray, 1.5));
  g.setBrush(QColor(190, 200, 215));
  g.drawEllipse(QRectF(14, 18, 34, 16));  // body
  g.drawEllipse(QRectF(42, 12, 12, 12));  // head
  QPainterPath ala;
  ala.moveTo(22, 24);
  ala.quadTo(26, 0, 44, 4);
  ala.quadTo(36, 18, 34, 24);
  g.drawPath(ala);
  QPainterPath cola;
  cola.moveTo(16, 24);
  cola.lineTo(2, 20);
  cola.lineTo(4, 30);
  cola.closeSubpath();
  g.drawPath(cola);
  g.setBrush(QColor(230, 150, 60));
  g.drawPolygon(QPolygonF({QPointF(54, 17), QPointF(61, 19), QPointF(54, 21)}));  // beak
  return p;
}

// An owner code on Enter: padded with zeros, an empty box all zeros.
QString rellenarConCeros(const QString& texto, int ancho) {
  // Blank or whitespace-only text gives `ancho` zeros, e.g. width 4 gives "0000"; any other text
  // goes to rellenarCodigo with its surrounding spaces removed.
  const QString t = texto.trimmed();
  return t.isEmpty() ? QString(ancho, QLatin1Char('0')) : rellenarCodigo(t, ancho);
}

// A box or list wide enough for `caracteres` wide characters.
void fijarLetrasPaloma(QWidget* c, int caracteres) {
  // Measured on 'W', one of the widest letters, plus 12 pixels for the frame; e.g. a 10-pixel 'W'
  // and 7 characters give 82 pixels. The width is fixed, so layout stretch never widens the
  // control.
  c->setFixedWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('W')) * caracteres + 12);
}

QLabel* nuevaEtiqueta(QWidget* base, const char* texto) { return new QLabel(QString::fromUtf8(texto), base); }

}  // namespace

namespace {

// F3 is the quick-search key, F7 is ignored, and "Label3" is the label that shows the hints.
ui::PresentacionFicha presentacionPaloma() {
  ui::PresentacionFicha p;
  p.ventana = QStringLiteral("MantPalo");
  p.titulo = QStringLiteral("Ficha de Palomas");
  p.etiquetaPista = QStringLiteral("Label3");
  p.teclaBusqueda = Qt::Key_F3;
  p.teclaIgnorada = Qt::Key_F7;
  p.clavesDeshabilitadas = true;
  return p;
}

}  // namespace

// Order matters: crearControles makes the widgets that construirCuerpo lays out and teclas wires.
// abrirFicha runs last, once every box that mostrarRegistro fills exists.
MantPalo::MantPalo(const Sesion& sesion, QWidget* padre, web::AccesoWeb web)
    : VentanaFichaDe<Paloma>(sesion, fichaPalomas(sesion.gBaseDatos, sesion.parametros.gClubPorDefecto), presentacionPaloma(), padre),
      web_(std::move(web)) {
  crearControles(sesion);
  construirCuerpo(sesion);
  teclas();
  abrirFicha();
}

// Each box is a child of the card body. maxLength caps typing at `ancho`, `cifras` limits it to
// digits, and a null `pista` leaves the box with no hint.
QLineEdit* MantPalo::caja(const char* nombre, int ancho, const char* pista, bool cifras) {
  auto* c = new QLineEdit(cuerpo());
  c->setObjectName(QString::fromUtf8(nombre));
  c->setMaxLength(ancho);
  if (cifras) ui::soloCifras(c);
  if (pista) fijarPista(c, QString::fromUtf8(pista));
  return c;
}

// Editable lists get NoInsert, so a typed text stays only in the edit box and never becomes a new
// item.
QComboBox* MantPalo::lista(const char* nombre, bool escribir, const char* pista) {
  auto* l = new QComboBox(cuerpo());
  l->setObjectName(QString::fromUtf8(nombre));
  l->setEditable(escribir);
  if (escribir) l->setInsertPolicy(QComboBox::NoInsert);
  if (pista) fijarPista(l, QString::fromUtf8(pista));
  return l;
}

// The controls of the card, made in the order the keyboard walks them.
void MantPalo::crearControles(const Sesion& sesion) {
  QWidget* base = cuerpo();
  // The name labels are display-only, white and bordered; buscarClub and buscarSocio fill them.
  auto nombre = [&](const char* objeto) {
    auto* l = new QLabel(base);
    l->setObjectName(QString::fromUtf8(objeto));
    l->setStyleSheet(QStringLiteral("QLabel { background-color: white; border: 1px solid grey; }"));
    l->setMinimumWidth(180);
    return l;
  };

  tipo_ = lista("Combo1_3", false, nullptr);
  anilla_ = caja("MaskEdBox1_0", kDigitosAnilla, "Número de anilla de la paloma (F3 : Búsqueda Rápida)", true);
  anio_ = caja("MaskEdBox1_1", kAnchoAnioAnilla, "Año correspondiente al nº de anilla de la paloma", true);
  chip_ = caja("Text1_3", kAnchoChip, nullptr, false);
  club_ = caja("Text1_0", kAnchoClubSocio, "Código del club en el que está inscrita la paloma (F4 : Búsqueda Rápida)",
               false);
  socio_ = caja("Text1_1", kAnchoCodigoSocio, "Código del socio al que pertenece la paloma (F5 : Búsqueda Rápida)",
                false);
  nombreClub_ = nombre("Label2_0");
  nombreSocio_ = nombre("Label2_1");
  apellidosSocio_ = nombre("Label2_2");
  color_ = lista("Combo1_0", true, "Color de la paloma");
  // The radio buttons start without a parent and are parented when added to their group boxes. Qt
  // groups auto-exclusive radio buttons by parent, so the two pairs are exclusive each on its own.
  aVuelo_ = new QRadioButton(QStringLiteral("A vuelo"));
  aVuelo_->setObjectName(QStringLiteral("optEstado_0"));
  enReserva_ = new QRadioButton(QStringLiteral("En Reserva"));
  enReserva_->setObjectName(QStringLiteral("optEstado_1"));
  macho_ = new QRadioButton(QStringLiteral("Macho"));
  macho_->setObjectName(QStringLiteral("SSOption1_0"));
  hembra_ = new QRadioButton(QStringLiteral("Hembra"));
  hembra_->setObjectName(QStringLiteral("SSOption1_1"));
  for (QRadioButton* o : {aVuelo_, enReserva_}) fijarPista(o, QStringLiteral("Estado de la paloma"));
  for (QRadioButton* o : {macho_, hembra_}) fijarPista(o, QStringLiteral("Sexo de la paloma"));
  baja_ = new QCheckBox(QStringLiteral("Baja  "), base);
  baja_->setObjectName(QStringLiteral("SSCheck1_1"));
  fijarPista(baja_, QStringLiteral("Pulse la barra espaciadora para indicar que la paloma ha sido dada de baja"));
  motivo_ = caja("Text1_2", kAnchoMotivoBaja, "Motivos de la baja", false);

  // The stamp starts hidden; the toggled connection below keeps it in step with the tick.
  selloBaja_ = new QLabel(QStringLiteral("BAJA"), base);
  selloBaja_->setObjectName(QStringLiteral("Picture1"));
  selloBaja_->setFixedSize(110, 40);
  selloBaja_->setAlignment(Qt::AlignCenter);
  selloBaja_->setStyleSheet(
      QStringLiteral("QLabel { color: red; font-style: italic; font-weight: bold; font-size: 26px; }"));
  selloBaja_->setVisible(false);
  dibujoVuelo_ = new QLabel(base);
  dibujoVuelo_->setObjectName(QStringLiteral("Picture2"));
  dibujoVuelo_->setPixmap(dibujoPaloma());
  dibujoVuelo_->setVisible(false);
  // The pictures follow the tick and the option, also when the card sets them.
  connect(baja_, &QCheckBox::toggled, selloBaja_, &QWidget::setVisible);
  // Only aVuelo_ is connected: checking enReserva_ unchecks it, and that toggled(false) hides the
  // picture.
  connect(aVuelo_, &QRadioButton::toggled, dibujoVuelo_, &QWidget::setVisible);

  auto padreDe = [&](const char* tipo, const char* anilla, const char* anio, const char* color, const char* pistaAnilla,
                     const char* pistaColor) {
    // One parent's four controls get the same limits and digit rules as the pigeon's own ring and
    // year; only object names and hints differ.
    Padre p;
    p.tipo = lista(tipo, false, nullptr);
    p.anilla = caja(anilla, kDigitosAnilla, pistaAnilla, true);
    p.anio = caja(anio, kAnchoAnioAnilla, "Año correspondiente al nº de anilla de la paloma", true);
    p.color = lista(color, true, pistaColor);
    return p;
  };
  padre_ = padreDe("Combo1_4", "MaskEdBox1_2", "MaskEdBox1_3", "Combo1_1",
                   "Número de anilla del padre de la paloma (F2 : Búsqueda Rápida)", "Color del padre de la paloma");
  madre_ = padreDe("Combo1_5", "MaskEdBox1_4", "MaskEdBox1_5", "Combo1_2",
                   "Número de anilla de la madre de la paloma (F2 : Búsqueda Rápida)", "Color de la madre de la paloma");

  for (QComboBox* t : {tipo_, padre_.tipo, madre_.tipo}) {
    // The type lists are three characters wide, which matches the left(3) prefix that elegirPadre
    // writes into them.
    ui::CargarTiposAnilla(sesion.gBaseDatos, t, this);
    fijarLetrasPaloma(t, 3);
  }
  const QStringList colores = nombresColores(sesion.gBaseDatos);
  for (QComboBox* c : {color_, padre_.color, madre_.color}) {
    c->addItems(colores);
    // Index -1 leaves the list with no colour chosen until a record is shown.
    c->setCurrentIndex(-1);
    // The edit accepts 20 more characters than a colour may have, so an overlong name stays whole
    // in the box instead of being cut at the limit.
    c->lineEdit()->setMaxLength(kAnchoColorPaloma + 20);  // longer names are refused on leaving
    c->setMinimumWidth(170);
  }
  for (QLineEdit* c : {anilla_, padre_.anilla, madre_.anilla}) fijarLetrasPaloma(c, 7);
  for (QLineEdit* c : {anio_, padre_.anio, madre_.anio}) fijarLetrasPaloma(c, 4);
  fijarLetrasPaloma(club_, 5);
  fijarLetrasPaloma(socio_, 4);
  fijarLetrasPaloma(chip_, 16);
}

// The frames of the pigeon and its parents, the search line and the web button.
void MantPalo::construirCuerpo(const Sesion& sesion) {
  QWidget* base = cuerpo();
  auto etiqueta = [base](const char* texto) { return nuevaEtiqueta(base, texto); };

  // Frame " Datos de la Paloma ".
  auto* datos = new QGroupBox(QStringLiteral(" Datos de la Paloma "), base);
  auto* g = new QGridLayout(datos);
  auto* filaAnilla = new QHBoxLayout;
  filaAnilla->addWidget(tipo_);
  filaAnilla->addWidget(anilla_);
  filaAnilla->addWidget(anio_);
  filaAnilla->addStretch();
  filaAnilla->addWidget(etiqueta("Chip"));
  filaAnilla->addWidget(chip_);
  g->addWidget(etiqueta("Nº de Anilla"), 0, 0);
  // The ring row spans columns 1 to 4, the full width that the name labels use below.
  g->addLayout(filaAnilla, 0, 1, 1, 4);
  g->addWidget(etiqueta("Código Club"), 1, 0);
  g->addWidget(club_, 1, 1);
  g->addWidget(etiqueta("Nombre Club"), 1, 2);
  g->addWidget(nombreClub_, 1, 3, 1, 2);
  g->addWidget(etiqueta("Código Socio"), 2, 0);
  g->addWidget(socio_, 2, 1);
  g->addWidget(etiqueta("Nombre"), 2, 2);
  g->addWidget(nombreSocio_, 2, 3);
  g->addWidget(apellidosSocio_, 2, 4);
  g->addWidget(etiqueta("Color"), 3, 0);
  g->addWidget(color_, 3, 1, 1, 2);
  auto* estado = new QGroupBox(QStringLiteral("Estado"), base);
  auto* e = new QHBoxLayout(estado);
  e->addWidget(aVuelo_);
  e->addWidget(enReserva_);
  auto* sexo = new QGroupBox(QStringLiteral(" Sexo "), base);
  auto* s = new QHBoxLayout(sexo);
  s->addWidget(macho_);
  s->addWidget(hembra_);
  auto* filaEstado = new QHBoxLayout;
  filaEstado->addWidget(estado);
  filaEstado->addWidget(sexo);
  filaEstado->addWidget(dibujoVuelo_);
  filaEstado->addStretch();
  // The state and sex row and the withdrawal row span all five grid columns.
  g->addLayout(filaEstado, 4, 0, 1, 5);
  auto* filaBaja = new QHBoxLayout;
  filaBaja->addWidget(baja_);
  filaBaja->addWidget(motivo_, 1);
  filaBaja->addWidget(selloBaja_);
  g->addLayout(filaBaja, 5, 0, 1, 5);

  // Frame " Ascendencia ".
  auto* ascendencia = new QGroupBox(QStringLiteral(" Ascendencia "), base);
  auto* a = new QGridLayout(ascendencia);
  int filaPadre = 0;
  // Each pair holds a copy of padre_ or madre_. The copies carry the same widget pointers, so the
  // widgets placed are the card's own.
  for (const auto& [p, texto] : {std::pair{padre_, "Nº de Anilla Padre"}, std::pair{madre_, "Nº de Anilla Madre"}}) {
    a->addWidget(etiqueta(texto), filaPadre, 0);
    a->addWidget(p.tipo, filaPadre, 1);
    a->addWidget(p.anilla, filaPadre, 2);
    a->addWidget(p.anio, filaPadre, 3);
    a->addWidget(etiqueta("Color"), filaPadre, 4);
    a->addWidget(p.color, filaPadre, 5);
    ++filaPadre;
  }
  // Column 6 stays empty and takes all extra width, which keeps the parents' controls packed to
  // the left.
  a->setColumnStretch(6, 1);

  // The search line.
  auto* linea = new QHBoxLayout;
  // The search boxes take any text up to 20 characters; Anilla::de in buscarEnLinea decides
  // whether they form a ring.
  lineaAnilla_ = caja("Text2", 20, nullptr, false);
  lineaAnio_ = caja("Text3", 20, nullptr, false);
  fijarLetrasPaloma(lineaAnilla_, 10);
  fijarLetrasPaloma(lineaAnio_, 4);
  linea->addStretch();
  linea->addWidget(etiqueta("Paloma"));
  linea->addWidget(lineaAnilla_);
  linea->addWidget(lineaAnio_);
  // The button and Enter in the year box both run buscarEnLinea; Enter in the ring box only moves
  // on to the year.
  QPushButton* buscar = anadirBoton(12, QStringLiteral("&Buscar"), linea);
  ui::alPulsarBoton(buscar, [this] { buscarEnLinea(); });
  // Typing a ring to search for starts an edit, as any typing does.
  alPulsar(lineaAnilla_, Qt::Key_Return, [this] { lineaAnio_->setFocus(Qt::TabFocusReason); });
  alPulsar(lineaAnio_, Qt::Key_Return, [this] { buscarEnLinea(); });

  // The upload to the federation's web database: its installation only.
  QPushButton* web = anadirBoton(15, QStringLiteral("Actualizar WEB "));
  // The button always exists but is visible only when esClubFederacion accepts the default club.
  web->setVisible(esClubFederacion(sesion.parametros.gClubPorDefecto));
  ui::alPulsarBoton(web, [this] { subirWeb(); });

  // The body's column stacks the pigeon frame, the parents frame and the search line, with no
  // margins.
  auto* columna = new QVBoxLayout(base);
  columna->setContentsMargins(0, 0, 0, 0);
  columna->addWidget(datos);
  columna->addWidget(ascendencia);
  columna->addLayout(linea);
}

// The keys: the order of Enter, the options, the rings, the owner, the colours.
void MantPalo::teclas() {
  fijarClaves({anilla_, anio_});
  // The type list is part of the ring but is registered apart from the two key boxes.
  fijarOtrasClaves({tipo_});
  // Enter along the boxes; the options go to the one selected.
  fijarOrden({tipo_, anilla_, anio_, club_, socio_, color_, aVuelo_, macho_, baja_, motivo_, padre_.anilla,
              padre_.anio, padre_.color, madre_.anilla, madre_.anio, madre_.color});
  // Tab reaches each pair of options on the one selected, whichever is
  // kept from the previous pigeon or shown.
  ui::tabEnLaOpcionElegida({aVuelo_, enReserva_});
  ui::tabEnLaOpcionElegida({macho_, hembra_});
  // The explicit tab chain runs through both options of each pair and then to the tick.
  setTabOrder(aVuelo_, enReserva_);
  setTabOrder(enReserva_, macho_);
  setTabOrder(macho_, hembra_);
  setTabOrder(hembra_, baja_);
  // Returns the second option when it is checked, otherwise the first, so focus lands on the
  // selected one; with neither checked it picks the first.
  auto seleccionada = [](QRadioButton* a1, QRadioButton* a2) { return a2->isChecked() ? a2 : a1; };
  // Enter goes from the colour to the chosen state, then to the chosen sex, then to the tick;
  // Escape walks the same chain back.
  alPulsar(color_, Qt::Key_Return, [this, seleccionada] { seleccionada(aVuelo_, enReserva_)->setFocus(Qt::TabFocusReason); });
  for (QRadioButton* o : {aVuelo_, enReserva_}) {
    alPulsar(o, Qt::Key_Return, [this, seleccionada] { seleccionada(macho_, hembra_)->setFocus(Qt::TabFocusReason); });
    alPulsar(o, Qt::Key_Escape, [this] { color_->setFocus(Qt::BacktabFocusReason); });
  }
  for (QRadioButton* o : {macho_, hembra_}) {
    alPulsar(o, Qt::Key_Return, [this] { baja_->setFocus(Qt::TabFocusReason); });
    alPulsar(o, Qt::Key_Escape, [this, seleccionada] { seleccionada(aVuelo_, enReserva_)->setFocus(Qt::BacktabFocusReason); });
  }
  alPulsar(baja_, Qt::Key_Escape, [this, seleccionada] { seleccionada(macho_, hembra_)->setFocus(Qt::BacktabFocusReason); });
  // Escape is bound to do nothing in the type and ring boxes, and Enter does nothing in the
  // mother's colour, the last box of the order.
  alPulsar(tipo_, Qt::Key_Escape, [] {});
  alPulsar(anilla_, Qt::Key_Escape, [] {});
  alPulsar(club_, Qt::Key_Escape, [this] {
    // Escape goes back to the year only while the key boxes are enabled; otherwise focus stays in
    // the club box.
    if (anio_->isEnabled()) anio_->setFocus(Qt::BacktabFocusReason);
  });
  alPulsar(madre_.color, Qt::Key_Return, [] {});
  for (const Padre* p : {&padre_, &madre_}) {
    // Each lambda keeps a pointer to the member padre_ or madre_, which lives as long as the card.
    alPulsar(p->tipo, Qt::Key_Return, [p] { p->anilla->setFocus(Qt::TabFocusReason); });
    alPulsar(p->anio, Qt::Key_Return, [this, p] { buscarPadre(*p); });
    alPulsar(p->anilla, Qt::Key_F2, [this, p] { elegirPadre(*p); });
  }

  // Ring boxes are filled to seven digits on Enter and when left.
  for (QLineEdit* c : {anilla_, padre_.anilla, madre_.anilla}) {
    auto rellenar = [this, c] {
      // Padding is skipped while a record loads, in a disabled box, on blank text and on text
      // longer than kDigitosAnilla, such as a longer ring that mostrarRegistro shows with a raised
      // limit.
      if (!cargando() && c->isEnabled() && !c->text().trimmed().isEmpty() && c->text().size() <= kDigitosAnilla)
        c->setText(rellenarAnilla(c->text()));
    };
    connect(c, &QLineEdit::editingFinished, this, rellenar);
  }
  alPulsar(anilla_, Qt::Key_Return, [this] {
    // Enter pads any non-blank text without the length check, then moves on; leaving the box also
    // fires editingFinished.
    if (!anilla_->text().trimmed().isEmpty()) anilla_->setText(rellenarAnilla(anilla_->text()));
    anio_->setFocus(Qt::TabFocusReason);
  });
  for (const Padre* p : {&padre_, &madre_})
    alPulsar(p->anilla, Qt::Key_Return, [p] {
      if (!p->anilla->text().trimmed().isEmpty()) p->anilla->setText(rellenarAnilla(p->anilla->text()));
      p->anio->setFocus(Qt::TabFocusReason);
    });

  // The owner.
  alPulsar(club_, Qt::Key_Return, [this] {
    // On Enter even a blank club becomes all zeros before the lookup, which reports a code that is
    // not on file.
    club_->setText(rellenarConCeros(club_->text(), kAnchoClubSocio));
    buscarClub();
    socio_->setFocus(Qt::TabFocusReason);
  });
  alPulsar(socio_, Qt::Key_Return, [this] {
    socio_->setText(rellenarConCeros(socio_->text(), kAnchoCodigoSocio));
    buscarSocio();
    color_->setFocus(Qt::TabFocusReason);
  });
  // Left by Tab or the mouse, an owner code typed is padded and looked up
  // as Enter does, without the message: its name shows, or none.
  buscarAlSalir(club_, [this] {
    // On leaving, a blank box stays blank and the silent lookup clears the name.
    if (!club_->text().trimmed().isEmpty()) club_->setText(rellenarConCeros(club_->text(), kAnchoClubSocio));
    buscarClub(false);
  });
  buscarAlSalir(socio_, [this] {
    if (!socio_->text().trimmed().isEmpty()) socio_->setText(rellenarConCeros(socio_->text(), kAnchoCodigoSocio));
    buscarSocio(false);
  });
  alPulsar(club_, Qt::Key_F4, [this] {
    const RespuestaBusqueda r = buscarRapido(this, this->sesion(), QStringLiteral("Club"));
    // A cancelled search or an empty code leaves the club box as it was.
    if (!r.elegida || r.codigo.isEmpty()) return;
    club_->setText(rellenarCodigo(r.codigo, kAnchoClubSocio));
    buscarClub();
    socio_->setFocus(Qt::TabFocusReason);
  });
  // F5 takes back the member with the club it belongs to.
  alPulsar(socio_, Qt::Key_F5, [this] {
    const auto s = buscarClubSocioPaloma(this, this->sesion().gBaseDatos);
    // Nothing is taken without a member code; the club code is set as returned, with no padding.
    if (!s || s->gCodigoSocio.isEmpty()) return;
    club_->setText(s->gCodigoClub);
    socio_->setText(s->gCodigoSocio);
    buscarClub();
    buscarSocio();
    color_->setFocus(Qt::TabFocusReason);
  });

  // A colour name is at most 20 characters.
  for (QComboBox* c : {color_, padre_.color, madre_.color})
    alSalir(c->lineEdit(), [c]() -> std::optional<QString> {
      // The returned message refuses the exit; nullopt lets the focus leave.
      if (c->currentText().size() > kAnchoColorPaloma) return kColorDemasiadoLargo;
      return std::nullopt;
    });

  // Choosing in any of these lists, or pressing any option or the tick, starts an edit.
  for (QComboBox* c : {tipo_, padre_.tipo, madre_.tipo, color_, padre_.color, madre_.color}) editaAlElegir(c);
  for (QAbstractButton* b : std::initializer_list<QAbstractButton*>{aVuelo_, enReserva_, macho_, hembra_, baja_})
    editaAlPulsar(b);
}

namespace {

// A colour shown in its list: the list's own item when there is one, so
// that leaving the list with the colour unchanged is no choice of the
// user's (the list takes a text that names an item as that item's choice).
void ponerColor(QComboBox* lista, const QString& color) {
  // MatchFixedString matches without case, so "gris" selects an item "Gris"; an unknown colour
  // gives index -1. setEditText then shows the stored text exactly, and an empty colour clears
  // both.
  lista->setCurrentIndex(color.isEmpty() ? -1 : lista->findText(color, Qt::MatchFixedString));
  lista->setEditText(color);
}

}  // namespace

void MantPalo::mostrarRegistro(const Paloma& p) {
  // cajasAnilla splits the stored ring into type and digits. The box limit rises to the digit
  // count when that is larger, so a longer ring shows whole.
  const auto [tipo, digitos] = cajasAnilla(p.NAnilla);
  // findText gives -1 for an unlisted type, which leaves the list blank.
  tipo_->setCurrentIndex(tipo_->findText(tipo));
  anilla_->setMaxLength(std::max<int>(kDigitosAnilla, digitos.size()));
  anilla_->setText(digitos);
  anio_->setText(anioParaCaja(p.Anio));
  chip_->setText(p.Chip.trimmed());
  club_->setText(p.Club);
  socio_->setText(p.Socio);
  ponerColor(color_, p.Color);
  (p.AVuelo ? aVuelo_ : enReserva_)->setChecked(true);
  (p.Sexo ? macho_ : hembra_)->setChecked(true);
  baja_->setChecked(p.Baja);
  motivo_->setText(p.MotivoBaja);
  // Index 0 is the father, taken from the P fields, and 1 the mother, from the M fields.
  // cajasPadre gives type, digits and year as three texts.
  const Padre* padres[] = {&padre_, &madre_};
  for (int i = 0; i < 2; ++i) {
    const Padre* d = padres[i];
    const auto cajas = i == 0 ? cajasPadre(p.NAnillaP, p.AnioP) : cajasPadre(p.NAnillaM, p.AnioM);
    d->tipo->setCurrentIndex(d->tipo->findText(cajas[0]));
    d->anilla->setText(cajas[1]);
    d->anio->setText(cajas[2]);
    ponerColor(d->color, i == 0 ? p.ColorP : p.ColorM);
  }
  // These lookups give their message, so an owner shown from file that is no longer on record is
  // reported.
  buscarClub();
  buscarSocio();
}

void MantPalo::limpiarCajas() {
  // The owner codes, chip, reason, options and parents' types stay for the
  // next pigeon.
  tipo_->setCurrentText(kTipoAnillaPorDefecto);
  for (QLineEdit* c : {anilla_, anio_, padre_.anilla, padre_.anio, madre_.anilla, madre_.anio}) c->clear();
  anilla_->setMaxLength(kDigitosAnilla);
  for (QComboBox* c : {color_, padre_.color, madre_.color}) ponerColor(c, QString());
  for (QLabel* l : {nombreClub_, nombreSocio_, apellidosSocio_}) l->clear();
  baja_->setChecked(false);
}

Paloma MantPalo::leerRegistro() const {
  // A parent whose ring box is blank is no parent: blank ring, year 0.
  auto anioPadre = [](const QLineEdit* anilla, const QLineEdit* anio) {
    // With the father's ring blank and his year "2019", the year stored is 0; otherwise the year
    // text goes through toLongLong, which turns a non-number into 0.
    return anilla->text().trimmed().isEmpty() ? 0 : anio->text().trimmed().toLongLong();
  };
  Paloma p;
  p.NAnilla = anillaDeCajas(tipo_->currentText(), anilla_->text());
  p.Anio = anioDeCaja(anio_->text());
  p.Chip = chip_->text().trimmed();
  p.Club = club_->text();
  p.Socio = socio_->text();
  // The colour is the edit text, so a typed name that is not in the list is saved too.
  p.Color = color_->currentText().trimmed();
  // Sexo true means male and AVuelo true means on the flight roster, the reverse of the checks in
  // mostrarRegistro.
  p.Sexo = macho_->isChecked();
  p.AVuelo = aVuelo_->isChecked();
  p.Baja = baja_->isChecked();
  p.MotivoBaja = motivo_->text();
  p.NAnillaP = anillaDeCajas(padre_.tipo->currentText(), padre_.anilla->text());
  p.AnioP = anioPadre(padre_.anilla, padre_.anio);
  p.ColorP = padre_.color->currentText().trimmed();
  p.NAnillaM = anillaDeCajas(madre_.tipo->currentText(), madre_.anilla->text());
  p.AnioM = anioPadre(madre_.anilla, madre_.anio);
  p.ColorM = madre_.color->currentText().trimmed();
  return p;
}

void MantPalo::focoClave() {
  // With the ring box disabled, the focus goes to the club instead.
  if (anilla_->isEnabled())
    anilla_->setFocus(Qt::OtherFocusReason);
  else
    club_->setFocus(Qt::OtherFocusReason);
}

void MantPalo::buscarClub(bool conMensaje) {
  // A found club shows its name, and a miss clears the label in either mode.
  const auto c = conMensaje ? ui::ValidarClub(sesion().gBaseDatos, club_->text(), this)
                            : vindaro::ValidarClub(sesion().gBaseDatos, club_->text()).encontrado();
  nombreClub_->setText(c ? c->gNombreClub : QString());
}

void MantPalo::buscarSocio(bool conMensaje) {
  // A member is keyed by club and member code together, so the same member code in another club
  // finds a different member.
  const ClaveSocio clave{club_->text(), socio_->text()};
  const auto s = conMensaje ? ui::ValidarSocio(sesion().gBaseDatos, clave, this)
                            : vindaro::ValidarSocio(sesion().gBaseDatos, clave).encontrado();
  nombreSocio_->setText(s ? s->gNombreSocio : QString());
  apellidosSocio_->setText(s ? s->gApellidosSocio : QString());
}

void MantPalo::buscarPadre(const Padre& p) {
  if (!p.anilla->text().trimmed().isEmpty()) {
    // A year that is no number names no pigeon.
    bool numero = false;
    // toInt fails on a blank or non-digit year. Then there is no lookup, the warning shows and the
    // colour is cleared; a found colour replaces the parent's colour. Focus moves to the colour in
    // every case.
    const int anio = p.anio->text().trimmed().toInt(&numero);
    const auto color = numero ? colorDePaloma(sesion().gBaseDatos,
                                              {anillaDeCajas(p.tipo->currentText(), p.anilla->text()), anio})
                              : std::nullopt;
    if (!color) Mensajes::aviso(kPadreNoExiste, kTituloMensajes, this);
    p.color->setEditText(color.value_or(QString()));
  }
  p.color->setFocus(Qt::TabFocusReason);
}

void MantPalo::elegirPadre(const Padre& p) {
  const auto s = buscarClubSocioPaloma(this, sesion().gBaseDatos);
  // A result without a ring or with year 0 is ignored. With seven digits, a ring "ABC1234567"
  // splits into type "ABC" and digits "1234567".
  if (!s || s->gAnillaBusqueda.trimmed().isEmpty() || s->gAnioBusqueda == 0) return;
  const QString anilla = s->gAnillaBusqueda.trimmed();
  p.tipo->setCurrentText(anilla.left(3));
  p.anilla->setText(anilla.right(kDigitosAnilla));
  p.anio->setText(QString::number(s->gAnioBusqueda));
  buscarPadre(p);
}

void MantPalo::buscarEnLinea() {
  const auto anilla = Anilla::de(lineaAnilla_->text(), lineaAnio_->text());
  // Text that is not a ring does nothing and shows no message.
  if (!anilla) return;
  const auto clave = buscarPalomaPorAnilla(sesion().gBaseDatos, *anilla);
  if (!clave) {
    Mensajes::informacion(kPalomaNoExiste, kTituloVindaro, this);
    return;
  }
  // The pigeon found is shown and kept; the mode, the new-record flag and
  // the focus stay as they were.
  const QPointer<QWidget> foco = QApplication::focusWidget();
  correr(Orden::Buscado, *clave);
  if (foco) foco->setFocus(Qt::OtherFocusReason);
}

void abrirMantPalo(Sesion& sesion, QWidget* padre) {
  // The card lives on the stack, and exec blocks until it is closed.
  MantPalo ficha(sesion, padre);
  ficha.exec();
}

}  // namespace vindaro::registros

namespace vindaro::registros {

std::optional<QVariantList> MantPalo::pedirBusqueda() {
  const auto s = buscarClubSocioPaloma(this, sesion().gBaseDatos);
  // The ring and the year form the key list for the base card; nullopt cancels the search.
  if (!s || s->gAnillaBusqueda.trimmed().isEmpty() || s->gAnioBusqueda == 0) return std::nullopt;
  return QVariantList{s->gAnillaBusqueda, s->gAnioBusqueda};
}

// The pigeon as the card shows it, saved or not, goes up to the web.
void MantPalo::subirWeb() {
  // Nothing happens unless the user confirms.
  if (!Mensajes::pregunta(QStringLiteral("¿Desea actualizar los datos de la PALOMA en la WEB?"), kTituloMensajes, this))
    return;
  web::SubidaPalomaWeb p;
  p.club = club_->text();
  p.socio = socio_->text();
  p.tipo = tipo_->currentText().trimmed();
  p.serie = anilla_->text();
  bool numero = false;
  p.anio = anio_->text().trimmed().toInt(&numero);
  // The ring is checked as typed, neither trimmed nor padded, so "12345" or "1234567 " is refused.
  static const QRegularExpression kSieteCifras(QStringLiteral("^[0-9]{7}$"));
  if (!kSieteCifras.match(p.serie).hasMatch()) {
    Mensajes::aviso(QStringLiteral("El número de anilla debe tener 7 cifras."), kTituloMensajes, this);
    return;
  }
  // The year must parse and be greater than zero.
  if (!numero || p.anio <= 0) {
    Mensajes::aviso(kAnioCuatroDigitos, kTituloMensajes, this);
    return;
  }
  p.color = color_->currentText().trimmed();
  // sexo is 0 for male and 1 for female; baja is 1 when the tick is set.
  p.sexo = macho_->isChecked() ? 0 : 1;
  p.baja = baja_->isChecked() ? 1 : 0;
  const web::FirmaWeb firma{sesion().parametros.gClubPorDefecto};
  const QString rutaRangos = anillas::rutaRangosAnillas(sesion().rutas.gCarpetaTrabajo);
  // The upload runs inside ejecutarWeb under its progress text; subirPalomaFicha gets the web and
  // local connections, the ring-ranges path, the club's signature and the data read above.
  web::ui::ejecutarWeb(this, nullptr, QStringLiteral("Actualizando la paloma en la WEB..."), sesion().gBaseDatos, web_,
                       [&](web::ui::EntornoWeb& e) {
                         return web::subirPalomaFicha(e.web, e.local, rutaRangos, firma, p);
                       });
}

}  // namespace vindaro::registros
