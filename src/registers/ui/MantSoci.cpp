/*
 * Builds and runs the member card on top of the generic card window. A table of 25 text boxes,
 * indexed as in cajas_, drives three things: creating the boxes, laying out the three tabs, and
 * moving values between the boxes and a Socio through pointers to its members. The constructor
 * builds the controls, then the tabs that place them, then the search line and buttons, then the
 * keys, and it loads the clock list before the first member is shown. The base window calls
 * mostrarRegistro, limpiarCajas and leerRegistro to move a member in and out, pedirBusqueda for
 * its search and focoClave after a refused Accept. The remaining handlers look up the club,
 * propose licences in process, copy the address to the loft and upload the stored member or its
 * pigeons to the web.
 */
#include "MantSoci.h"

#include "app/ui/BuRaCSP.h"
#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/reglas/ParametrosSistema.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Validar.h"
#include "registers/ui/Direccion.h"
#include "pigeontools/ui/FrmMantSociosConfiguracionRangoAnillas.h"
#include "web/ComandosFichas.h"
#include "web/ui/TrabajoWeb.h"
#include "pigeontools/RangosAnillas.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace vindaro::registros {

namespace {

// Indices into kCajasSocio and cajas_ that get special handling. Index 5 has no QLineEdit, so
// cajas_[5] stays null, and every loop over the 25 boxes must skip it or route it to
// observaciones_.
constexpr int kObservaciones = 5;
constexpr int kAnchoObservaciones = 250;
constexpr int kLicencia = 4;
constexpr int kCoordenadaX = 16;
constexpr int kCoordenadaY = 17;

// The text boxes of the card by their index: label, width, digits only,
// hint, and the member's text it shows (none for the coordinates, which
// are numbers).
struct CajaSocio {
  // Label text shown beside the box, and used for the address rows.
  const char* etiqueta;
  // Maximum length in characters, set as the box's maxLength.
  int ancho;
  // When true, the box accepts only digits through ui::soloCifras.
  bool digitos;
  const char* pista;
  // Pointer to the Socio member the box shows. It is null for the two coordinates, so the generic
  // loops skip them and the card converts them on its own.
  QString Socio::*campo;
};
// Position in this table is the box's index in cajas_ and the suffix of its object name. For
// example, entry 11 becomes "Text1_11", the home postcode. Entries 6 to 15 form the home tab, 16
// and 17 the coordinates, and 18 to 24 the loft tab.
const CajaSocio kCajasSocio[25] = {
    {"Código Club", kAnchoClubSocio, false, "Código del club al que pertenece el socio (F4 : Búsqueda Rápida)",
     &Socio::Club},
    {"Código Socio", kAnchoCodigoSocio, false, "Código del socio (F5 : Búsqueda Rápida)", &Socio::Codigo},
    {"Nombre Socio", 15, false, "Nombre del socio", &Socio::Nombre},
    {"Apellidos", 30, false, "Apellidos del socio", &Socio::Apellidos},
    {"Nº Licencia Nacional", kAnchoLicencia, true, "Nº de licencia que posee el socio", &Socio::Licencia},
    {"Observaciones", kAnchoObservaciones, false, "Observaciones sobre el socio", &Socio::Observacion},
    {"Calle", 40, false, "Calle de la dirección del socio", &Socio::Calle},
    {"Núm.", 3, true, "Número de la calle", &Socio::Num},
    {"Piso", 3, true, "Nº de piso de la dirección del socio", &Socio::Piso},
    {"Puerta", 3, false, "Nº de puerta de la dirección del socio", &Socio::Puerta},
    {"Localidad", 40, false, "Localidad donde reside el socio", &Socio::Localidad},
    {"C.P.", 5, true, "C.P. de la localidad", &Socio::CP},
    {"Provincia", 40, false, "Provincia donde reside el socio", &Socio::Provincia},
    {"Teléfono - A", 12, false, "Teléfono del socio", &Socio::TelefonoA},
    {"Teléfono - B", 12, false, "Teléfono del socio", &Socio::TelefonoB},
    {"Fax", 12, false, "Fax del socio", &Socio::FAX},
    {"Coordenada X", 9, true, "Coordenada X del palomar del socio", nullptr},
    {"Coordenada Y", 9, true, "Coordenada Y del palomar del socio", nullptr},
    {"Calle", 40, false, "Calle de la dirección del palomar", &Socio::CalleP},
    {"Núm.", 3, true, "Número de la calle", &Socio::NumP},
    {"Piso", 3, true, "Nº de piso de la dirección del palomar", &Socio::PisoP},
    {"Puerta", 3, false, "Nº de puerta de la dirección del palomar", &Socio::PuertaP},
    {"Localidad", 40, false, "Localidad donde está situado el palomar", &Socio::LocalidadP},
    {"C.P.", 5, true, "C.P. de la localidad", &Socio::CPP},
    {"Provincia", 40, false, "Provincia donde está situado el palomar", &Socio::ProvinciaP},
};

// The first box of each tab, which takes the focus when the tab is shown.
constexpr int kPrimeraDePestana[3] = {0, 6, 16};

// A box wide enough for `caracteres` wide characters.
void fijarLetras(QWidget* c, int caracteres) {
  // Width is the pixel advance of 'W' times the character count plus 12 for the frame. For
  // example, with a 9-pixel 'W', 5 characters give 9*5+12 = 57 pixels.
  c->setFixedWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('W')) * caracteres + 12);
}

}  // namespace

namespace {

// Window name, title, hint label and keys handed to the generic card. F5 is its search key, and F7
// is a key the card ignores.
ui::PresentacionFicha presentacionSocio() {
  ui::PresentacionFicha p;
  p.ventana = QStringLiteral("MantSoci");
  p.titulo = QStringLiteral("Ficha de Socios");
  p.etiquetaPista = QStringLiteral("Label2_1");
  p.teclaBusqueda = Qt::Key_F5;
  p.teclaIgnorada = Qt::Key_F7;
  return p;
}

}  // namespace

MantSoci::MantSoci(const Sesion& sesion, QWidget* padre, web::AccesoWeb web)
    : VentanaFichaDe<Socio>(sesion, fichaSocios(sesion.gBaseDatos, sesion.parametros.gClubPorDefecto), presentacionSocio(), padre),
      web_(std::move(web)) {
  // The order matters. construirPestanas places the controls made here, and construirLineaYBotones
  // puts pestanas_ into the body's column.
  crearControles();
  construirPestanas();
  construirLineaYBotones(sesion);
  teclas();

  // The clock types, before the first member is shown.
  const ListaRelojes lista = cargarRelojes(sesion.rutas.gRutaBDTerminal);
  // A failed clock load is reported, but the card still opens, with whatever list came back.
  if (lista.error) Mensajes::mostrar(*lista.error, this);
  relojes_ = lista.relojes;
  for (const TipoReloj& r : relojes_) listaRelojes_->addItem(r.Reloj, r.idReloj);
  // No clock is selected until a member is shown.
  listaRelojes_->setCurrentIndex(-1);

  // Opened only after the clock list is filled, so mostrarRegistro can find the member's clock in
  // the list.
  abrirFicha();
}

// The boxes, the notes, the club's name, the checks and the clocks' list.
void MantSoci::crearControles() {
  QWidget* base = cuerpo();
  // Every index except the notes gets a one-line box carrying its table width, digit filter and
  // hint.
  for (int i = 0; i < 25; ++i) {
    if (i == kObservaciones) continue;
    auto* c = new QLineEdit(base);
    c->setObjectName(QStringLiteral("Text1_%1").arg(i));
    c->setMaxLength(kCajasSocio[i].ancho);
    if (kCajasSocio[i].digitos) ui::soloCifras(c);
    fijarPista(c, QString::fromUtf8(kCajasSocio[i].pista));
    cajas_[i] = c;
  }
  observaciones_ = new QPlainTextEdit(base);
  observaciones_->setObjectName(QStringLiteral("Text1_5"));
  observaciones_->setTabChangesFocus(true);
  observaciones_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Four text lines high, plus 12 pixels for the frame.
  observaciones_->setFixedHeight(observaciones_->fontMetrics().lineSpacing() * 4 + 12);
  fijarPista(observaciones_, QString::fromUtf8(kCajasSocio[kObservaciones].pista));
  // Starts at the table width; ponerTexto may raise it for a longer stored note.
  limiteObservaciones_ = kAnchoObservaciones;
  observaciones_->setProperty(ui::kLongitudMaxima, limiteObservaciones_);
  // The notes take at most their width, as a one-line box would.
  connect(observaciones_, &QPlainTextEdit::textChanged, this, [this] {
    const QString t = observaciones_->toPlainText();
    // Truncating calls setPlainText, which fires textChanged again. That second call finds the
    // text within the limit and returns, so there is no loop.
    if (t.size() <= limiteObservaciones_) return;
    observaciones_->setPlainText(t.left(limiteObservaciones_));
    observaciones_->moveCursor(QTextCursor::End);
  });

  nombreClub_ = new QLabel(base);
  nombreClub_->setObjectName(QStringLiteral("Label2_0"));
  nombreClub_->setFrameShape(QFrame::Box);
  nombreClub_->setAutoFillBackground(true);
  nombreClub_->setStyleSheet(QStringLiteral("QLabel { background-color: white; border: 1px solid grey; }"));
  nombreClub_->setMinimumWidth(260);

  fechaAlta_ = new QLineEdit(base);
  fechaAlta_->setObjectName(QStringLiteral("MaskEdBox1_0"));
  fechaAlta_->setInputMask(QStringLiteral("99/99/9999;_"));
  ui::prepararCajaConMascara(fechaAlta_);
  fijarPista(fechaAlta_, QStringLiteral("Fecha en la que se dio de alta al socio en este club"));
  dni_ = new QLineEdit(base);
  dni_->setObjectName(QStringLiteral("MaskEdBox1_1"));
  dni_->setMaxLength(10);
  fijarPista(dni_, QStringLiteral("DNI del socio"));
  // The cleared box fills its width: the first character typed replaces it.
  alPulsarOtra(dni_, [this](const QKeyEvent& k) {
    // Only a printable key clears the placeholder. Arrows and other keys leave it, and returning
    // false lets the key itself carry on.
    if (dni_->text() == kDniVacio && !k.text().isEmpty() && k.text().front().isPrint()) dni_->clear();
    return false;
  });

  enTramite_ = new QCheckBox(QStringLiteral("En Trámite"), base);
  enTramite_->setObjectName(QStringLiteral("chkTramite"));
  fijarPista(enTramite_, QStringLiteral("Pulse la barra espaciadora si la licencia del socio está en trámite"));
  baja_ = new QCheckBox(QStringLiteral("Baja de Socio  "), base);
  baja_->setObjectName(QStringLiteral("SSCheck1"));
  fijarPista(baja_, QStringLiteral("Pulse la barra espaciadora para dar de baja al socio"));
  selloBaja_ = new QLabel(QStringLiteral("BAJA"), base);
  selloBaja_->setObjectName(QStringLiteral("Picture1"));
  selloBaja_->setFixedSize(125, 42);
  selloBaja_->setAlignment(Qt::AlignCenter);
  selloBaja_->setStyleSheet(
      QStringLiteral("QLabel { color: red; font-style: italic; font-weight: bold; font-size: 26px; }"));
  selloBaja_->setVisible(false);
  // The stamp follows the check, also when the card sets it.
  connect(baja_, &QCheckBox::toggled, selloBaja_, &QWidget::setVisible);

  listaRelojes_ = new QComboBox(base);
  listaRelojes_->setObjectName(QStringLiteral("Combo1"));
  listaRelojes_->setMinimumWidth(200);

  // Fixed widths in 'W' characters: the club and member codes, the date and DNI, the licence, then
  // number, floor and door (home and loft), postcodes, phones and coordinates.
  fijarLetras(cajas_[0], 5);
  fijarLetras(cajas_[1], 4);
  fijarLetras(fechaAlta_, 8);
  fijarLetras(dni_, 9);
  fijarLetras(cajas_[kLicencia], 10);
  for (int i : {7, 8, 9, 19, 20, 21}) fijarLetras(cajas_[i], 3);
  for (int i : {11, 23}) fijarLetras(cajas_[i], 5);
  for (int i : {13, 14, 15}) fijarLetras(cajas_[i], 10);
  for (int i : {kCoordenadaX, kCoordenadaY}) fijarLetras(cajas_[i], 8);
  // Name and surnames are not fixed, only given a minimum width, so they can grow with the grid.
  cajas_[2]->setMinimumWidth(170);
  cajas_[3]->setMinimumWidth(300);
}

// The three tabs: personal data with the step buttons, the address, the loft.
void MantSoci::construirPestanas() {
  QWidget* base = cuerpo();
  auto etiqueta = [base](const QString& texto) { return new QLabel(texto, base); };
  // Builds the label from the box's table entry.
  auto etiquetaDe = [&](int i) { return etiqueta(QString::fromUtf8(kCajasSocio[i].etiqueta)); };

  // Tab " Datos Personales ", with the step buttons.
  pestanas_ = new QTabWidget(base);
  pestanas_->setObjectName(QStringLiteral("SSTab1"));
  auto* personales = new QWidget;
  auto* marco1 = new QGroupBox(QStringLiteral(" Datos Personales "), personales);
  auto* g1 = new QGridLayout(marco1);
  g1->addWidget(etiquetaDe(0), 0, 0);
  g1->addWidget(cajas_[0], 0, 1);
  g1->addWidget(etiqueta(QStringLiteral("Nombre Club")), 0, 2);
  g1->addWidget(nombreClub_, 0, 3, 1, 3);
  g1->addWidget(etiquetaDe(1), 1, 0);
  g1->addWidget(cajas_[1], 1, 1);
  g1->addWidget(etiquetaDe(2), 2, 0);
  g1->addWidget(cajas_[2], 2, 1, 1, 2);
  g1->addWidget(etiquetaDe(3), 2, 3);
  g1->addWidget(cajas_[3], 2, 4, 1, 2);
  g1->addWidget(etiqueta(QStringLiteral("Fecha de Alta")), 3, 0);
  g1->addWidget(fechaAlta_, 3, 1);
  g1->addWidget(etiqueta(QStringLiteral("DNI")), 3, 3);
  g1->addWidget(dni_, 3, 4);
  // "En Trámite" stands after the licence box it fills, where Tab and
  // Enter reach it after the licence.
  g1->addWidget(etiquetaDe(kLicencia), 4, 3);
  g1->addWidget(cajas_[kLicencia], 4, 4);
  g1->addWidget(enTramite_, 4, 5);
  g1->addWidget(baja_, 5, 0);
  g1->addWidget(selloBaja_, 5, 1, 1, 2);
  g1->addWidget(etiqueta(QStringLiteral("Reloj Comprobaciones")), 5, 3);
  g1->addWidget(listaRelojes_, 5, 4, 1, 2);
  g1->addWidget(etiquetaDe(kObservaciones), 6, 0, Qt::AlignTop);
  g1->addWidget(observaciones_, 6, 1, 1, 5);
  g1->setColumnStretch(5, 1);
  auto* pasos = new QHBoxLayout;
  // The base window's step buttons sit under the personal data group.
  colocarPasos(pasos);
  pasos->addStretch();
  auto* c1 = new QVBoxLayout(personales);
  c1->addWidget(marco1);
  c1->addLayout(pasos);
  c1->addStretch();
  pestanas_->addTab(personales, QStringLiteral(" Datos &Personales  "));

  // Tab " Dirección ".
  auto direccion = [&](const QString& titulo, int primera, int ultima) {
    auto* pagina = new QWidget;
    auto* marco = new QGroupBox(titulo, pagina);
    auto* g = new QGridLayout(marco);
    std::vector<CajaDireccion> domicilio;
    // Home, 6 to 15, gives ten rows, phones and fax included. The loft, 18 to 24, gives seven.
    for (int i = primera; i < ultima; ++i) domicilio.push_back({QString::fromUtf8(kCajasSocio[i].etiqueta), cajas_[i]});
    ponerDireccion(g, domicilio);
    g->setColumnStretch(3, 1);
    auto* c = new QVBoxLayout(pagina);
    c->addWidget(marco);
    return pagina;
  };
  // Stretch is added only after the home page, because the loft page still gets rows added below.
  QWidget* casa = direccion(QStringLiteral(" Dirección "), 6, 16);
  static_cast<QVBoxLayout*>(casa->layout())->addStretch();
  pestanas_->addTab(casa, QStringLiteral(" &Dirección  "));

  // Tab " Dirección del Palomar ", after its coordinates.
  QWidget* palomar = direccion(QStringLiteral(" Dirección del Palomar "), 18, 25);
  auto* coordenadas = new QHBoxLayout;
  for (int i : {kCoordenadaX, kCoordenadaY}) {
    coordenadas->addWidget(etiquetaDe(i));
    coordenadas->addWidget(cajas_[i]);
  }
  coordenadas->addStretch();
  copiarDatos_ = new QPushButton(QStringLiteral("C&opiar Datos"), palomar);
  copiarDatos_->setObjectName(QStringLiteral("SSCommand2"));
  copiarDatos_->setAutoDefault(false);
  auto* c3 = static_cast<QVBoxLayout*>(palomar->layout());
  // The coordinates go above the group box, at index 0. That makes coordinate X the tab's first
  // box, as kPrimeraDePestana expects.
  c3->insertLayout(0, coordenadas);
  auto* filaCopiar = new QHBoxLayout;
  filaCopiar->addStretch();
  filaCopiar->addWidget(copiarDatos_);
  c3->addLayout(filaCopiar);
  c3->addStretch();
  pestanas_->addTab(palomar, QStringLiteral(" D&irección Palomar  "));
  // Showing a tab puts the focus on its first box.
  connect(pestanas_, &QTabWidget::currentChanged, this, [this](int i) {
    // Guarded to the three tabs that kPrimeraDePestana covers.
    if (i >= 0 && i < 3) cajas_[kPrimeraDePestana[i]]->setFocus(Qt::OtherFocusReason);
  });
}

// The search line below the tabs and the federation's own buttons.
void MantSoci::construirLineaYBotones(const Sesion& sesion) {
  QWidget* base = cuerpo();
  auto etiqueta = [base](const QString& texto) { return new QLabel(texto, base); };

  // The search line.
  auto* linea = new QHBoxLayout;
  // The club and member boxes of the search line have the same widths as the card's key boxes.
  lineaClub_ = new QLineEdit(base);
  lineaClub_->setObjectName(QStringLiteral("Text2"));
  lineaClub_->setMaxLength(kAnchoClubSocio);
  fijarLetras(lineaClub_, 5);
  lineaSocio_ = new QLineEdit(base);
  lineaSocio_->setObjectName(QStringLiteral("Text3"));
  lineaSocio_->setMaxLength(kAnchoCodigoSocio);
  fijarLetras(lineaSocio_, 4);
  linea->addStretch();
  linea->addWidget(etiqueta(QStringLiteral("Club")));
  linea->addWidget(lineaClub_);
  linea->addWidget(etiqueta(QStringLiteral("Socio")));
  linea->addWidget(lineaSocio_);
  QPushButton* buscar = anadirBoton(14, QStringLiteral("&Buscar"), linea);
  ui::alPulsarBoton(buscar, [this] { buscarEnLinea(); });
  // Both search boxes are marked as outside the card, so typing there is not treated as editing
  // the member.
  fueraDeFicha(lineaClub_);
  fueraDeFicha(lineaSocio_);
  alPulsar(lineaClub_, Qt::Key_Return, [this] { lineaSocio_->setFocus(Qt::TabFocusReason); });
  // Enter in the club box moves on to the member box, and Enter there searches; Esc walks back to
  // the club box.
  alPulsar(lineaSocio_, Qt::Key_Return, [this] { buscarEnLinea(); });
  alPulsar(lineaSocio_, Qt::Key_Escape, [this] { lineaClub_->setFocus(Qt::BacktabFocusReason); });

  // The body's layout stacks the tabs above the search line.
  auto* columna = new QVBoxLayout(base);
  columna->setContentsMargins(0, 0, 0, 0);
  columna->addWidget(pestanas_);
  columna->addLayout(linea);

  // The ring ranges and the web uploads exist only in the federation's
  // installation.
  const QString club = sesion.parametros.gClubPorDefecto.trimmed();
  // The three buttons are still created everywhere, only hidden, so boton(12), boton(13) and
  // boton(15) exist whatever the club.
  const bool federacion = esClubFederacion(club);
  const std::pair<int, const char*> propios[] = {
      {12, "Rango Anillas"}, {13, "Actualizar WEB Socio"}, {15, "Actualizar WEB Palomas"}};
  for (const auto& [indice, texto] : propios) {
    QPushButton* b = anadirBoton(indice, QString::fromUtf8(texto));
    b->setVisible(federacion);
  }
  ui::alPulsarBoton(boton(13), [this] { subirSocioWeb(); });
  ui::alPulsarBoton(boton(15), [this] { subirPalomasWeb(); });
  // The pigeon upload's progress, hidden, in the place of the hint line.
  etiquetaProceso_ = new QLabel(this);
  etiquetaProceso_->setObjectName(QStringLiteral("lblProceso"));
  etiquetaProceso_->setAlignment(Qt::AlignCenter);
  etiquetaProceso_->setMinimumHeight(22);
  etiquetaProceso_->setStyleSheet(QStringLiteral("QLabel { color: blue; font-weight: bold; }"));
  etiquetaProceso_->hide();
  if (auto* columna = qobject_cast<QBoxLayout*>(layout()))
    columna->insertWidget(columna->indexOf(pista()) + 1, etiquetaProceso_);
  ui::alPulsarBoton(boton(12), [this] {
    // The ring range form needs a complete member key, so the button does nothing while either
    // code is blank.
    if (cajas_[0]->text().trimmed().isEmpty() || cajas_[1]->text().trimmed().isEmpty()) return;
    anillas::abrirFrmMantSociosConfiguracionRangoAnillas(
        this->sesion(),
        {{cajas_[0]->text(), cajas_[1]->text()}, nombreClub_->text(), cajas_[2]->text(), cajas_[3]->text()}, this,
        web_);
  });
  // Outside the federation, the search line starts on the default club, so only the member code
  // has to be typed.
  if (!federacion) lineaClub_->setText(sesion.parametros.gClubPorDefecto);
}

// The keys along the card and the checks on leaving a box.
void MantSoci::teclas() {
  // The club and member codes are the key boxes of the card.
  fijarClaves({cajas_[0], cajas_[1]});
  // The order of the screen: the licence box after the DNI, then its
  // "En Trámite" check beside it.
  fijarOrden({cajas_[0], cajas_[1], cajas_[2], cajas_[3], fechaAlta_, dni_, cajas_[kLicencia], enTramite_, baja_,
              observaciones_, cajas_[6], cajas_[7], cajas_[8], cajas_[9], cajas_[10], cajas_[11], cajas_[12],
              cajas_[13], cajas_[14], cajas_[15], cajas_[16], cajas_[17], cajas_[18], cajas_[19], cajas_[20],
              cajas_[21], cajas_[22], cajas_[23], cajas_[24]});
  // Tab reaches the clock list where it stands, between the Baja check and
  // the notes; Enter passes it by.
  setTabOrder(baja_, listaRelojes_);
  setTabOrder(listaRelojes_, observaciones_);
  // Esc in the first box of a tab shows the tab before it.
  alPulsar(cajas_[6], Qt::Key_Escape, [this] { pestanas_->setCurrentIndex(0); });
  // Coordinate X is the loft tab's first box, so Esc there goes back to the address tab.
  alPulsar(cajas_[kCoordenadaX], Qt::Key_Escape, [this] { pestanas_->setCurrentIndex(1); });
  // Enter in the club box looks the club up before going on.
  alPulsar(cajas_[0], Qt::Key_Return, [this] {
    // The code is padded to the club width only while the keys can be edited. Then the club is
    // looked up, showing its message when it is not on file.
    if (ficha().estado().clavesEditables()) cajas_[0]->setText(rellenarCodigo(cajas_[0]->text(), kAnchoClubSocio));
    buscarClubDeLaCaja();
    cajas_[1]->setFocus(Qt::TabFocusReason);
  });
  // Left by Tab or the mouse (the card pads the key box first), the club
  // typed is looked up without the message: its name shows, or none.
  buscarAlSalir(cajas_[0], [this] { buscarClubDeLaCaja(false); });
  // F4 there picks a club while a new member is typed.
  alPulsar(cajas_[0], Qt::Key_F4, [this] {
    // A read-only club box means the key cannot change, so no search opens.
    if (cajas_[0]->isReadOnly()) return;
    const RespuestaBusqueda r = buscarRapido(this, this->sesion(), QStringLiteral("Club"));
    // A cancelled search, or one returning an empty code, leaves the box as it was.
    if (!r.elegida || r.codigo.isEmpty()) return;
    cajas_[0]->setText(rellenarCodigo(r.codigo, kAnchoClubSocio));
    buscarClubDeLaCaja();
    cajas_[1]->setFocus(Qt::TabFocusReason);
  });
  alSalir(fechaAlta_, [this]() -> std::optional<QString> {
    const Comprobacion c = comprobarFechaCaja(fechaAlta_->text());
    // An invalid date keeps its message, which the check on leaving shows.
    if (c.valido) return std::nullopt;
    return c.mensaje;
  });
  // A coordinate comes back grouped in thousands once left.
  for (int i : {kCoordenadaX, kCoordenadaY}) {
    QLineEdit* c = cajas_[i];
    connect(c, &QLineEdit::editingFinished, this, [this, c] {
      // Ignored while the card is loading a member, so showing a record is not taken as the user
      // leaving the box.
      if (cargando()) return;
      const QString t = coordenadaAlSalir(c->text());
      // The box is written only when the formatted text differs, so an already formatted value is
      // left untouched.
      if (t != c->text()) c->setText(t);
    });
  }

  editaAlPulsar(baja_);
  editaAlPulsar(enTramite_);
  editaAlPulsar(copiarDatos_);
  editaAlElegir(listaRelojes_);
  ui::alPulsarBoton(enTramite_, [this] { alPulsarTramite(); });
  ui::alPulsarBoton(copiarDatos_, [this] { copiarDireccion(); });
}

// Writes one box of the table by index, sending index 5 to the notes box.
void MantSoci::ponerTexto(int indice, const QString& texto) {
  // A value stored longer than the box's width (received from elsewhere)
  // is shown and kept whole.
  if (indice == kObservaciones) {
    // For example, a 300-character stored note raises the limit to 300, so the truncating handler
    // keeps it whole. An empty text brings the limit back to 250.
    limiteObservaciones_ = std::max<int>(kAnchoObservaciones, texto.size());
    observaciones_->setProperty(ui::kLongitudMaxima, limiteObservaciones_);
    observaciones_->setPlainText(texto);
    return;
  }
  // A one-line box's maxLength is raised the same way and only comes back down when a shorter text
  // is written.
  cajas_[indice]->setMaxLength(std::max<int>(kCajasSocio[indice].ancho, texto.size()));
  cajas_[indice]->setText(texto);
}

void MantSoci::mostrarLicencia(const QString& licencia, bool tramite) {
  QLineEdit* caja = cajas_[kLicencia];
  enTramite_->setChecked(tramite);
  // A licence in process is proposed by the program, so the box is read-only while the check is
  // on.
  caja->setReadOnly(tramite);
  // The width depends on the kind of licence, and is raised to fit a longer stored value.
  caja->setMaxLength(std::max<int>(tramite ? kAnchoLicenciaTramite : kAnchoLicencia, licencia.size()));
  caja->setText(licencia);
}

void MantSoci::mostrarRegistro(const Socio& s) {
  for (int i = 0; i < 25; ++i)
    if (kCajasSocio[i].campo && i != kLicencia) ponerTexto(i, s.*kCajasSocio[i].campo);
  // A missing coordinate is shown as the text of 0.
  ponerTexto(kCoordenadaX, textoCoordenada(s.CoordenadaX.value_or(0)));
  ponerTexto(kCoordenadaY, textoCoordenada(s.CoordenadaY.value_or(0)));
  fechaAlta_->setText(fechaATexto(s.FAlta));
  dni_->setText(s.DNI);
  mostrarLicencia(s.Licencia, esLicenciaTramite(s.Licencia));
  baja_->setChecked(s.Baja);
  // When there is no clock, or its id is not in the list, findData gives -1 and the list shows
  // none.
  const auto reloj = relojElegido(s, relojes_);
  listaRelojes_->setCurrentIndex(reloj ? listaRelojes_->findData(*reloj) : -1);
  // With its default argument, this lookup reports a club that is not on file.
  buscarClubDeLaCaja();
}

void MantSoci::limpiarCajas() {
  // The club code stays, so a new member joins the club shown before.
  for (int i = 1; i < 25; ++i)
    if (i != kLicencia) ponerTexto(i, QString());
  fechaAlta_->clear();
  // The DNI gets its placeholder, which the DNI key handler clears on the first printable key.
  dni_->setText(kDniVacio);
  mostrarLicencia(QString(), false);
  baja_->setChecked(false);
  listaRelojes_->setCurrentIndex(-1);
  // The club's name is cleared even though the club code stays.
  nombreClub_->clear();
}

Socio MantSoci::leerRegistro() const {
  Socio s;
  for (int i = 0; i < 25; ++i)
    if (kCajasSocio[i].campo) s.*kCajasSocio[i].campo = i == kObservaciones ? observaciones_->toPlainText() : cajas_[i]->text();
  ponerFechaAlta(s, fechaAlta_->text());
  ponerCoordenadas(s, cajas_[kCoordenadaX]->text(), cajas_[kCoordenadaY]->text());
  s.DNI = dni_->text();
  s.Baja = baja_->isChecked();
  // With no clock chosen, idReloj keeps the value a new Socio has.
  if (listaRelojes_->currentIndex() >= 0)
    s.idReloj = static_cast<std::int32_t>(listaRelojes_->currentData().toLongLong());
  return s;
}

void MantSoci::focoClave() {
  QLineEdit* caja = nullptr;
  // tomarFoco names the field that refused the Accept. Clave, or a box that is disabled, falls
  // back to the base window's key focus.
  switch (static_cast<FocoSocio>(tomarFoco())) {
    case FocoSocio::Licencia: caja = cajas_[kLicencia]; break;
    case FocoSocio::FAlta: caja = fechaAlta_; break;
    case FocoSocio::CoordenadaX: caja = cajas_[kCoordenadaX]; break;
    case FocoSocio::CoordenadaY: caja = cajas_[kCoordenadaY]; break;
    case FocoSocio::Clave: break;
  }
  if (!caja || !caja->isEnabled()) {
    VentanaFichaDe<Socio>::focoClave();
    return;
  }
  // Its tab first (which puts the focus on the tab's first box), then the box.
  for (int i = 0; i < pestanas_->count(); ++i)
    if (pestanas_->widget(i)->isAncestorOf(caja)) pestanas_->setCurrentIndex(i);
  caja->setFocus(Qt::OtherFocusReason);
  caja->selectAll();
}

void MantSoci::buscarClubDeLaCaja(bool conMensaje) {
  // The ui version shows the lookup's message itself. The other version only reports whether a
  // club was found.
  const auto club = conMensaje ? ui::ValidarClub(sesion().gBaseDatos, cajas_[0]->text(), this)
                               : vindaro::ValidarClub(sesion().gBaseDatos, cajas_[0]->text()).encontrado();
  nombreClub_->setText(club ? club->gNombreClub : QString());
}

void MantSoci::alPulsarTramite() {
  // Setting the check while a member is shown must not propose a licence.
  if (cargando()) return;
  QLineEdit* caja = cajas_[kLicencia];
  // Unchecked: the licence box is emptied, made editable again and focused.
  if (!enTramite_->isChecked()) {
    mostrarLicencia(QString(), false);
    caja->setFocus(Qt::OtherFocusReason);
    return;
  }
  // The next licence in process is proposed for the club in the club box.
  const Hallazgo<QString> propuesta = SiguienteLicenciaTramite(sesion().gBaseDatos, cajas_[0]->text());
  if (!propuesta.valido) {
    // When no proposal comes back, the check is undone and its warning shown, and the licence box
    // is left as it was.
    enTramite_->setChecked(false);
    Mensajes::aviso(propuesta.mensaje, kTituloMensajes, this);
    caja->setFocus(Qt::OtherFocusReason);
    return;
  }
  mostrarLicencia(propuesta.registro, true);
  // On success the focus skips the read-only licence and goes to the Baja check, the next step in
  // the order.
  baja_->setFocus(Qt::OtherFocusReason);
}

void MantSoci::buscarEnLinea() {
  const auto socio = buscarSocioLinea(sesion().gBaseDatos, {lineaClub_->text(), lineaSocio_->text()});
  // The member code is cleared whether or not a member was found, while the club code stays for
  // the next search.
  lineaSocio_->clear();
  if (socio) irARegistro({socio->Club, socio->Codigo});
}

void MantSoci::copiarDireccion() {
  // Copies boxes 6 to 12 onto 18 to 24: street 6 to 18, and so on up to province 12 to 24. Phones
  // and fax have no loft box and are not copied.
  for (int i = 6; i <= 12; ++i) ponerTexto(i + 12, cajas_[i]->text());
  cajas_[kCoordenadaX]->setFocus(Qt::OtherFocusReason);
}

// Runs the card modally on the stack, with the default web access.
void abrirMantSoci(Sesion& sesion, QWidget* padre) {
  MantSoci ficha(sesion, padre);
  ficha.exec();
}

}  // namespace vindaro::registros

namespace vindaro::registros {

std::optional<QVariantList> MantSoci::pedirBusqueda() {
  const auto s = buscarClubSocioPaloma(this, sesion().gBaseDatos);
  // A cancelled search, or a result missing either code, asks the base window to do nothing.
  if (!s || s->gCodigoClub.isEmpty() || s->gCodigoSocio.isEmpty()) return std::nullopt;
  return QVariantList{s->gCodigoClub, s->gCodigoSocio};
}

// The stored member goes up to the web: never a member being edited.
void MantSoci::subirSocioWeb() {
  // Only the stored data is uploaded, so an edit in progress must be saved first.
  if (ficha().estado().modo == ModoFicha::Edicion) {
    Mensajes::informacion(QStringLiteral("Debe guardar los datos. Pulsar opción <Aceptar>."), kTituloVindaro, this);
    return;
  }
  if (!Mensajes::pregunta(QStringLiteral("¿Desea actualizar los datos del socio en la WEB?"), kTituloMensajes, this))
    return;
  // The key is trimmed before it is sent.
  const ClaveSocio socio{cajas_[0]->text().trimmed(), cajas_[1]->text().trimmed()};
  // No progress label is passed, so this upload shows only its waiting text.
  web::ui::ejecutarWeb(this, nullptr, QStringLiteral("Actualizando el socio en la WEB..."), sesion().gBaseDatos, web_,
                       [&](web::ui::EntornoWeb& e) -> std::optional<Mensaje> {
                         return web::subirSocioFicha(e.web, e.local, socio);
                       });
}

// The member's stored adult pigeons go up to the web, whatever the card's
// mode; the progress line shows how far, and stays with its last text when
// the upload fails.
void MantSoci::subirPalomasWeb() {
  if (!Mensajes::pregunta(
          QStringLiteral("¿Desea actualizar las Palomas Adultas en la WEB del socio: %1?").arg(cajas_[1]->text()),
          kTituloMensajes, this))
    return;
  // Unlike the member upload, the codes go as typed.
  const ClaveSocio socio{cajas_[0]->text(), cajas_[1]->text()};
  const QString rutaRangos = anillas::rutaRangosAnillas(sesion().rutas.gCarpetaTrabajo);
  const web::FirmaWeb firma{sesion().parametros.gClubPorDefecto};
  // The progress label takes the hint line's place for the duration of the upload.
  pista()->hide();
  etiquetaProceso_->clear();
  etiquetaProceso_->show();
  // A run that threw, or an upload that failed, has had its one box; the
  // line keeps its last text.
  if (!web::ui::ejecutarWeb(this, etiquetaProceso_, QStringLiteral("Actualizando las palomas adultas en la WEB..."),
                            sesion().gBaseDatos, web_, [&](web::ui::EntornoWeb& e) -> std::optional<Mensaje> {
                              return web::subirPalomasSocioFicha(e.web, e.local, rutaRangos, firma, socio,
                                                                 e.progreso);
                            }))
    return;
  // Only a successful run brings the hint line back.
  etiquetaProceso_->hide();
  pista()->show();
}

}  // namespace vindaro::registros
