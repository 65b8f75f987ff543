/*
 * Runs the quick pigeon entry window. The line holds boxes for club, member, serial and year, and
 * lists for ring type, colour, sex and state; Return moves forward along it and Escape moves back.
 * Return in the year box runs procesarAnilla, which looks the ring up in the grid and the
 * database, fills the line and may ask about another member's pigeon. Return in the state list
 * runs confirmar, which validates the line and stores it under the job runner. confirmar then adds
 * the row to the pigeon grid or the incident grid and proposes the next ring. recordado_ keeps the
 * member last entered with Return, and mensaje_ and incidencia_ carry the current line's message
 * and incident. frmCargaIntervalos loads a whole run of rings, and its result is merged into both
 * grids.
 */
#include "pigeontools/ui/MantRapPalomas.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/reglas/Validaciones.h"
#include "app/comun/Hoy.h"
#include "app/datos/Registro.h"
#include "app/ui/BuRaCSP.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "pigeontools/ListadoEntradaRapida.h"
#include "pigeontools/NumerosAnilla.h"
#include "registers/Palomas.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QVBoxLayout>

namespace vindaro::anillas {

namespace {

// The serial box's hint. The "N" it describes is handled by the serial key filter in
// conectarTeclas.
const QString kPistaSerie =
    QStringLiteral("Introduzca el número de anilla\nPulsando 'N' o 'n' se incrementará el número propuesto en uno");
// Grey for hints and red on white for a line's incident message; ponerMensaje and
// informacionNormal switch between them.
const QString kEstiloNormal = QStringLiteral("QLabel { background-color: rgb(128,128,128); color: white; }");
const QString kEstiloIncidencia = QStringLiteral("QLabel { background-color: white; color: red; }");

// The "pista" property is the hint that informacionNormal and mostrarPista show in the information
// label when the box has focus.
QLineEdit* cajaCifras(QWidget* padre, const char* nombre, int ancho, const QString& pista) {
  auto* c = new QLineEdit(padre);
  c->setObjectName(QString::fromUtf8(nombre));
  c->setMaxLength(ancho);
  c->setAlignment(Qt::AlignRight);
  c->setProperty("pista", pista);
  ui::soloCifras(c);
  resaltarFoco(c);
  return c;
}

QComboBox* lista(QWidget* padre, const char* nombre, const QString& pista) {
  auto* l = new QComboBox(padre);
  l->setObjectName(QString::fromUtf8(nombre));
  l->setProperty("pista", pista);
  resaltarFoco(l);
  return l;
}

// Clears the default and autoDefault flags of every button already created, so Return goes to the
// alPulsar handlers and does not press a button. Buttons created later are not covered.
void sinBotonPorDefecto(QWidget* ventana) {
  for (QPushButton* b : ventana->findChildren<QPushButton*>()) {
    b->setAutoDefault(false);
    b->setDefault(false);
  }
}

}  // namespace

// cargar runs under ui::protegido, and focus then goes to the member box because the club is
// already filled.
MantRapPalomas::MantRapPalomas(const Sesion& sesion, QWidget* padre)
    : QDialog(padre), sesion_(sesion), db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("MantRapPalomas"));
  setWindowTitle(QStringLiteral("Mantenimiento Rápido de Palomas"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  construir();
  conectarTeclas();
  ui::protegido(this, [this] { cargar(); });
  caja(CajaEntrada::Socio)->setFocus();
}

void MantRapPalomas::construir() {
  // The array order is club, member, serial, year. eventFilter casts indexes 0 to 2 to CajaEntrada
  // and needs the enum to follow this same order.
  txtEntrada_[0] = cajaCifras(this, "txtEntrada_0", kAnchoClubEntrada,
                              QStringLiteral("Introduzca el código del Club (F4: Búsqueda rápida) "));
  txtEntrada_[1] = cajaCifras(this, "txtEntrada_1", kAnchoSocioEntrada,
                              QStringLiteral("Introduzca el código del socio (F5: Búsqueda rápida)"));
  txtEntrada_[2] = cajaCifras(this, "txtEntrada_2", kDigitosSerie, kPistaSerie);
  txtEntrada_[3] = cajaCifras(this, "txtEntrada_3", kAnchoAnioEntrada, QStringLiteral("Introduzca el año de la paloma."));
  listaTipoAnilla_ = lista(this, "Combo1", QString());
  listaTipoAnilla_->setEditable(false);
  cboEntrada_[0] = lista(this, "cboEntrada_0", QStringLiteral("Seleccione el color de la paloma."));
  cboEntrada_[1] = lista(this, "cboEntrada_1", QStringLiteral("Seleccione el sexo de la paloma."));
  cboEntrada_[2] = lista(this, "cboEntrada_2", QStringLiteral("Seleccione el estado de la paloma."));

  lblInformacion = new QLabel(this);
  lblInformacion->setObjectName(QStringLiteral("lblInformacion"));
  lblInformacion->setMinimumHeight(40);
  lblInformacion->setWordWrap(true);
  lblInformacion->setStyleSheet(kEstiloNormal);
  lblNomSocio = new QLabel(this);
  lblNomSocio->setObjectName(QStringLiteral("lblNomSocio"));
  lblPalomas = new QLabel(this);
  lblPalomas->setObjectName(QStringLiteral("lblPalomas"));
  lblIncidencias = new QLabel(this);
  lblIncidencias->setObjectName(QStringLiteral("lblIncidencias"));

  const Qt::Alignment centro = Qt::AlignCenter, derecha = Qt::AlignRight | Qt::AlignVCenter;
  // Each column shows celda(n) of the row. clicPalomas relies on columns 4, 5 and 6 being colour,
  // sex and state, matching cboEntrada_[0], [1] and [2].
  modeloPalomas_ = new ModeloPalomas(
      {
          {.titulo = "Club", .muestra = "000000", .alineacion = centro, .texto = [](const LineaPaloma& p) { return p.celda(0); }},
          {.titulo = "Socio", .muestra = "00000", .alineacion = centro, .texto = [](const LineaPaloma& p) { return p.celda(1); }},
          {.titulo = "Nº Anilla", .muestra = "ESP0000000", .alineacion = derecha, .texto = [](const LineaPaloma& p) { return p.celda(2); }},
          {.titulo = "Año", .muestra = "00000", .alineacion = centro, .texto = [](const LineaPaloma& p) { return p.celda(3); }},
          {.titulo = "Color", .muestra = "MMMMMMMMMMMMM", .texto = [](const LineaPaloma& p) { return p.celda(4); }},
          {.titulo = "Sexo", .muestra = "Hembra", .texto = [](const LineaPaloma& p) { return p.celda(5); }},
          {.titulo = "Estado", .muestra = "En Reserva", .texto = [](const LineaPaloma& p) { return p.celda(6); }},
          {.titulo = "Inciden.", .muestra = "Inciden.", .alineacion = centro, .texto = [](const LineaPaloma& p) { return p.celda(7); }},
      },
      this);
  modeloPalomas_->ponerFilaEnBlanco(true);
  modeloPaloSoc_ = new ui::ModeloRejilla<QString>(
      {{.titulo = "Palomas del Socio", .muestra = "ESP0000000 - 0000", .alineacion = derecha,
        .texto = [](const QString& s) { return s; }}},
      this);
  modeloPaloSoc_->ponerFilaEnBlanco(true);
  modeloIncidencias_ = new ui::ModeloRejilla<LineaIncidencia>(
      {{.titulo = "Palomas", .muestra = "ESP0000000-0000", .alineacion = derecha,
        .texto = [](const LineaIncidencia& i) { return i.Paloma; }},
       {.titulo = "Socio", .muestra = "00000-0000", .alineacion = derecha,
        .texto = [](const LineaIncidencia& i) { return i.Socio; }}},
      this);
  modeloIncidencias_->ponerFilaEnBlanco(true);

  auto vista = [this](const char* nombre, ui::ModeloTabla* m) {
    auto* v = new QTableView(this);
    v->setObjectName(QString::fromUtf8(nombre));
    ui::prepararRejilla(v, m);
    return v;
  };
  grdPalomas = vista("grdPalomas", modeloPalomas_);
  grdPaloSoc = vista("grdPaloSoc", modeloPaloSoc_);
  grdErrorMasivo = vista("grdErrorMasivo", modeloIncidencias_);

  auto boton = [this](const char* nombre, const char* texto) {
    auto* b = new QPushButton(QString::fromUtf8(texto), this);
    b->setObjectName(QString::fromUtf8(nombre));
    return b;
  };
  cmdEliminar = boton("cmdEliminar", "&Eliminar");
  cmdInicializar = boton("cmdInicializar", "I&nicializar");
  cmdCargaIntervalos = boton("cmdCargaIntervalos", "Carga In&tervalos");
  cmdCargaEscaner = boton("cmdCargaEscaner", "Carga Es&caner");
  cmdImprimir = boton("cmdImprimir", "&Imprimir");
  cmdSalir = boton("cmdSalir", "&Salir");
  sinBotonPorDefecto(this);

  // Layout: the list and the entry line on the left, the member on the right.
  auto* marcoLista = new QGroupBox(QStringLiteral("Lista de Palomas "), this);
  auto* l = new QGridLayout(marcoLista);
  l->addWidget(grdPalomas, 0, 0, 1, 8);
  // Titles and controls are paired by index, eight of each, and placed in rows 1 and 2 of the
  // grid.
  const char* titulos[] = {"Club", "Socio", "Tipo", "Nº Anilla", "Año", "Color", "Sexo", "Estado"};
  QWidget* linea[] = {txtEntrada_[0], txtEntrada_[1], listaTipoAnilla_,         txtEntrada_[2],
                      txtEntrada_[3], cboEntrada_[0], cboEntrada_[1], cboEntrada_[2]};
  for (int i = 0; i < 8; ++i) {
    l->addWidget(new QLabel(QString::fromUtf8(titulos[i]), marcoLista), 1, i);
    l->addWidget(linea[i], 2, i);
  }
  l->addWidget(lblInformacion, 3, 0, 1, 8);
  auto* contadores = new QHBoxLayout;
  contadores->addWidget(lblPalomas);
  contadores->addStretch();
  contadores->addWidget(lblIncidencias);
  l->addLayout(contadores, 4, 0, 1, 8);

  auto* marcoSocio = new QGroupBox(QStringLiteral("Datos del Socio"), this);
  auto* s = new QVBoxLayout(marcoSocio);
  s->addWidget(lblNomSocio);
  s->addWidget(new QLabel(QStringLiteral("Palomas del Socio"), marcoSocio));
  s->addWidget(grdPaloSoc);
  s->addWidget(new QLabel(QStringLiteral("Incidencias"), marcoSocio));
  s->addWidget(grdErrorMasivo);

  auto* botones = new QHBoxLayout;
  for (QPushButton* b : {cmdEliminar, cmdInicializar, cmdCargaIntervalos, cmdCargaEscaner, cmdImprimir}) botones->addWidget(b);
  botones->addStretch();
  botones->addWidget(cmdSalir);

  auto* raiz = new QGridLayout(this);
  raiz->addWidget(marcoLista, 0, 0);
  raiz->addWidget(marcoSocio, 0, 1);
  raiz->addLayout(botones, 1, 0, 1, 2);
  raiz->setColumnStretch(0, 3);
  raiz->setColumnStretch(1, 1);
  resize(1100, 620);

  // Tab walks the line in its order.
  for (int i = 0; i + 1 < 8; ++i) setTabOrder(linea[i], linea[i + 1]);
}

void MantRapPalomas::cargar() {
  actualizarContadores();
  caja(CajaEntrada::Club)->setText(sesion_.parametros.gClubPorDefecto);
  // The proposed year is the current year minus one.
  caja(CajaEntrada::Anio)->setText(QString::number(Hoy().year() - 1));
  const QStringList colores = nombresColores(db_);
  // Without colours the window still opens; the other lists are filled.
  if (colores.isEmpty())
    Mensajes::informacion(QStringLiteral("No existe ningún color."), kTituloVindaro, this);
  cboEntrada_[0]->addItems(colores);
  cboEntrada_[1]->addItems({kMacho, kHembra});
  cboEntrada_[2]->addItems({kAVuelo, kEnReserva});
  // This runs after the lists are filled, so each list shows its first item, or nothing if it is
  // empty.
  listasAlPrincipio();
  ui::CargarTiposAnilla(db_, listaTipoAnilla_, this);
  informacionNormal();
}

void MantRapPalomas::conectarTeclas() {
  QLineEdit* club = caja(CajaEntrada::Club);
  QLineEdit* socio = caja(CajaEntrada::Socio);
  QLineEdit* serie = caja(CajaEntrada::Serie);
  QLineEdit* anio = caja(CajaEntrada::Anio);

  // Return pads the club before moving to the member.
  alPulsar(club, Qt::Key_Return, [this, socio] {
    formatear(CajaEntrada::Club);
    seleccionar(socio);
  });
  alPulsar(club, Qt::Key_Escape, [this] { formatear(CajaEntrada::Club); });
  alPulsar(club, Qt::Key_F4, [this, club] {
    // Nothing changes unless a club is chosen and its code is not blank.
    const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Club"));
    if (!r.elegida || r.codigo.trimmed().isEmpty()) return;
    club->setText(r.codigo.trimmed());
    formatear(CajaEntrada::Club);
    seleccionar(caja(CajaEntrada::Socio));
  });

  alPulsar(socio, Qt::Key_Return, [this] { introSocio(); });
  alPulsar(socio, Qt::Key_Escape, [this, club] {
    formatear(CajaEntrada::Socio);
    seleccionar(club);
  });
  // The member chosen comes back with his club.
  alPulsar(socio, Qt::Key_F5, [this, club, socio] {
    // The search is not opened when the database has no members.
    if (!haySocios(db_)) {
      Mensajes::informacion(QStringLiteral("No existe ningún socio."), QString(), this);
      return;
    }
    const auto s = buscarClubSocioPaloma(this, db_);
    if (!s || s->gCodigoClub.isEmpty() || s->gCodigoSocio.isEmpty()) return;
    club->setText(s->gCodigoClub);
    socio->setText(s->gCodigoSocio);
    seleccionar(socio);
  });

  alPulsar(listaTipoAnilla_, Qt::Key_Return, [this, serie] { seleccionar(serie); });
  // The predicate marks every key except Up, Down, Tab and Backtab to be dropped, so the type
  // changes only with the arrow keys.
  alPulsarOtra(listaTipoAnilla_, [](const QKeyEvent& k) { return k.key() != Qt::Key_Up && k.key() != Qt::Key_Down && k.key() != Qt::Key_Tab && k.key() != Qt::Key_Backtab; });

  alPulsar(serie, Qt::Key_Return, [this, anio] {
    formatear(CajaEntrada::Serie);
    seleccionar(anio);
  });
  alPulsar(serie, Qt::Key_Escape, [this, socio] {
    formatear(CajaEntrada::Serie);
    seleccionar(socio);
  });
  // Digits only, and "N" proposes the next serial (this replaces the
  // box's digits-only filter, so it drops the other characters itself).
  alPulsarOtra(serie, [serie](const QKeyEvent& k) {
    const QString texto = k.text();
    // Keys with no text, such as arrows and function keys, and Ctrl combinations pass through, so
    // copy and paste still work.
    if (texto.isEmpty() || (k.modifiers() & Qt::ControlModifier)) return false;
    const QChar c = texto.front();
    if (c == u'N' || c == u'n') {
      // "N" or "n" replaces the serial with incrementarSerie's value and is consumed, so the
      // letter itself is never typed.
      serie->setText(incrementarSerie(serie->text()));
      return true;
    }
    // Printable non-digits are dropped; digits and control characters pass.
    return c.isPrint() && !(c >= u'0' && c <= u'9');
  });

  alPulsar(anio, Qt::Key_Return, [this] { introAnio(); });
  alPulsar(anio, Qt::Key_Escape, [this, serie] { seleccionar(serie); });

  alPulsar(cboEntrada_[0], Qt::Key_Return, [this] { cboEntrada_[1]->setFocus(); });
  alPulsar(cboEntrada_[0], Qt::Key_Escape, [this, anio] { seleccionar(anio); });
  alPulsar(cboEntrada_[1], Qt::Key_Return, [this] { cboEntrada_[2]->setFocus(); });
  alPulsar(cboEntrada_[1], Qt::Key_Escape, [this] { cboEntrada_[0]->setFocus(); });
  alPulsar(cboEntrada_[2], Qt::Key_Return, [this] { confirmar(); });
  alPulsar(cboEntrada_[2], Qt::Key_Escape, [this] { cboEntrada_[1]->setFocus(); });

  // A change of the member empties the serial; a change of the serial or
  // the year clears the line's incident message.
  connect(socio, &QLineEdit::textChanged, this, [serie] { serie->clear(); });
  for (QLineEdit* c : {serie, anio})
    connect(c, &QLineEdit::textChanged, this, [this, c] {
      informacionNormal();
      // The hint is shown again only when the box has focus, because the text also changes when
      // the code sets it.
      if (c->hasFocus()) mostrarPista(c);
    });

  // The filter shows each control's hint when it gains focus and pads the boxes when they lose it.
  for (QLineEdit* c : txtEntrada_) c->installEventFilter(this);
  for (QComboBox* c : cboEntrada_) c->installEventFilter(this);
  listaTipoAnilla_->installEventFilter(this);

  connect(grdPalomas, &QTableView::clicked, this, [this](const QModelIndex& i) { ui::protegido(this, [&] { clicPalomas(i); }); });
  connect(grdPalomas, &QTableView::doubleClicked, this,
          [this](const QModelIndex& i) { ui::protegido(this, [&] { dobleClicPalomas(i); }); });
  connect(grdPaloSoc, &QTableView::doubleClicked, this,
          [this](const QModelIndex& i) { ui::protegido(this, [&] { dobleClicPaloSoc(i); }); });

  ui::alPulsarBoton(cmdEliminar, [this] { eliminar(); });
  ui::alPulsarBoton(cmdInicializar, [this] { inicializar(); });
  ui::alPulsarBoton(cmdCargaIntervalos, [this] { cargaIntervalos(); });
  ui::alPulsarBoton(cmdCargaEscaner, [this] { Mensajes::informacion(QStringLiteral("En desarrollo."), QString(), this); });
  ui::alPulsarBoton(cmdImprimir, [this] { imprimirListado(); });
  // salir_ opens the way for reject, so only this button turns the window's close paths into a
  // real close.
  ui::alPulsarBoton(cmdSalir, [this] {
    salir_ = true;
    accept();
  });
}

// The event always goes on to QDialog::eventFilter; nothing is consumed here.
bool MantRapPalomas::eventFilter(QObject* objeto, QEvent* evento) {
  auto* w = qobject_cast<QWidget*>(objeto);
  if (w && evento->type() == QEvent::FocusIn) {
    mostrarPista(w);
  } else if (w && evento->type() == QEvent::FocusOut) {
    // Leaving a box pads what it holds; a box left empty stays empty, so
    // that "no member yet" is not read as member 0000.
    for (int i = 0; i < 3; ++i)
      if (w == txtEntrada_[static_cast<size_t>(i)] && !txtEntrada_[static_cast<size_t>(i)]->text().trimmed().isEmpty())
        formatear(static_cast<CajaEntrada>(i));
  }
  return QDialog::eventFilter(objeto, evento);
}

void MantRapPalomas::reject() {
  // Closed only by "&Salir".
  if (salir_) QDialog::reject();
}

void MantRapPalomas::seleccionar(QLineEdit* c) { ui::SeleccionarTexto(c); }

// The padded text is written back only when it differs from what the box holds.
void MantRapPalomas::formatear(CajaEntrada c) {
  QLineEdit* b = caja(c);
  const QString t = FormatearEntrada(c, b->text());
  if (t != b->text()) b->setText(t);
}

// A snapshot of the whole line, including the current incident and message, which live in members
// rather than in widgets.
LineaEntrada MantRapPalomas::lineaEntrada() const {
  LineaEntrada l;
  l.club = caja(CajaEntrada::Club)->text().trimmed();
  l.socio = caja(CajaEntrada::Socio)->text().trimmed();
  l.tipo = listaTipoAnilla_->currentText();
  l.serie = caja(CajaEntrada::Serie)->text().trimmed();
  l.anio = caja(CajaEntrada::Anio)->text().trimmed();
  l.color = cboEntrada_[0]->currentText();
  l.sexo = cboEntrada_[1]->currentText();
  l.estado = cboEntrada_[2]->currentText();
  l.incidencia = incidencia_;
  l.mensaje = mensaje_;
  return l;
}

const FilasPalomas& MantRapPalomas::palomas() const { return modeloPalomas_->almacen(); }
const std::vector<LineaIncidencia>& MantRapPalomas::incidencias() const { return modeloIncidencias_->filas(); }

// The club and member go first because a member change clears the serial. mensaje_ is not set from
// l.
void MantRapPalomas::ponerLinea(const LineaEntrada& l) {
  // The member first: changing it empties the serial.
  caja(CajaEntrada::Club)->setText(l.club);
  caja(CajaEntrada::Socio)->setText(l.socio);
  seleccionarEnCombo(listaTipoAnilla_, l.tipo);
  caja(CajaEntrada::Serie)->setText(l.serie);
  caja(CajaEntrada::Anio)->setText(l.anio);
  seleccionarEnCombo(cboEntrada_[0], l.color);
  seleccionarEnCombo(cboEntrada_[1], l.sexo);
  seleccionarEnCombo(cboEntrada_[2], l.estado);
  incidencia_ = l.incidencia;
}

// The match ignores case and the text's surrounding spaces: " azul " selects "AZUL". With no match
// nothing is selected (index -1).
void MantRapPalomas::seleccionarEnCombo(QComboBox* lista, const QString& texto) {
  for (int i = 0; i < lista->count(); ++i)
    if (lista->itemText(i).compare(texto.trimmed(), Qt::CaseInsensitive) == 0) {
      lista->setCurrentIndex(i);
      return;
    }
  lista->setCurrentIndex(-1);
}

void MantRapPalomas::listasAlPrincipio() {
  // Each list goes to its first item, or to none when it is empty.
  for (QComboBox* c : cboEntrada_) c->setCurrentIndex(c->count() > 0 ? 0 : -1);
}

void MantRapPalomas::introSocio() {
  formatear(CajaEntrada::Socio);
  listaTipoAnilla_->setFocus();
  // The member is remembered even when validation fails, and procesarAnilla and confirmar use this
  // remembered pair.
  recordado_ = {caja(CajaEntrada::Club)->text().trimmed(), caja(CajaEntrada::Socio)->text().trimmed()};
  mostrarPalomasSocio();
  // When the member fails validation the member box is selected again; otherwise focus stays on
  // the type list.
  if (!ui::ValidarSocio(db_, recordado_, this)) seleccionar(caja(CajaEntrada::Socio));
}

void MantRapPalomas::introAnio() {
  if (procesarAnilla()) cboEntrada_[0]->setFocus();
}

bool MantRapPalomas::procesarAnilla() {
  // The message and incident of the previous ring are cleared before the lookup, so they never
  // carry over.
  mensaje_.clear();
  incidencia_.clear();
  informacionNormal();
  const LineaEntrada antes = lineaEntrada();
  // The lookup runs on a snapshot of the line, the grid's rows and the remembered member.
  const BusquedaEntrada b = ProcesarAnilla(db_, palomas(), antes, recordado_);
  if (b.fila) grdPalomas->setCurrentIndex(modeloPalomas_->index(*b.fila, 0));
  if (b.encontrada) ponerLinea(b.linea);
  // The incident always comes from the lookup's line, even when no ring was found.
  incidencia_ = b.linea.incidencia;
  if (!caja(CajaEntrada::Socio)->text().trimmed().isEmpty()) mostrarPalomasSocio();
  if (!b.linea.mensaje.isEmpty()) ponerMensaje(b.linea.mensaje);
  if (!b.otroSocio) return true;
  // Yes keeps the other member's pigeon on the line.
  if (Mensajes::mostrar(Mensaje{TipoMensaje::Pregunta, kTituloMensajes, kPreguntaOtroSocio, true}, this)) return true;
  // No: the line's own member and lists again (the other member's pigeon
  // leaves nothing behind), and the serial to type.
  informacionNormal();
  seleccionarEnCombo(cboEntrada_[0], antes.color);
  seleccionarEnCombo(cboEntrada_[1], antes.sexo);
  seleccionarEnCombo(cboEntrada_[2], antes.estado);
  // The remembered member is restored, falling back to the line's own member when none has been
  // remembered.
  caja(CajaEntrada::Club)->setText(recordado_.Codigo.isEmpty() ? antes.club : recordado_.Club);
  caja(CajaEntrada::Socio)->setText(recordado_.Codigo.isEmpty() ? antes.socio : recordado_.Codigo);
  caja(CajaEntrada::Serie)->clear();
  incidencia_.clear();
  // introSocio sends focus to the type list and refreshes the member's pigeons, so the user types
  // the serial again.
  introSocio();
  return false;
}

void MantRapPalomas::confirmar() {
  const LineaEntrada linea = lineaEntrada();
  if (const auto fallo = ValidarEntrada(db_, linea)) {
    Mensajes::mostrar(fallo->mensaje, this);
    // The failure names the box that gets the selection.
    seleccionar(caja(fallo->caja));
    return;
  }
  Confirmacion c;
  // When the runner does not finish, nothing is added and the line stays as it was.
  if (!ui::ejecutar(this, {QStringLiteral("Guardando la paloma...")},
                    [&](ui::Avance&) { c = confirmarLinea(db_, linea, recordado_); }))
    return;
  if (c.error) {
    Mensajes::mostrar(*c.error, this);
    return;
  }
  // A stored line goes to either the incident grid or the pigeon grid, never both.
  if (c.incidencia)
    anadirIncidencias({c.filaIncidencia});
  else
    anadirLineaGrid(c.fila);
  informacionNormal();
  actualizarContadores();

  // The next ring of the run, looked up before anything is typed.
  const LineaEntrada siguiente = siguienteLinea(linea, recordado_);
  ponerLinea(siguiente);
  // The colour, sex and state lists go back to their first items, overriding what siguienteLinea
  // proposed.
  listasAlPrincipio();
  // The proposed ring is looked up at once, so its message and incident show before anything is
  // typed.
  if (procesarAnilla()) seleccionar(caja(CajaEntrada::Serie));
}

void MantRapPalomas::anadirLineaGrid(const LineaPaloma& fila) {
  int n;
  // A row with the same ring is replaced in place, so each ring appears once in the grid.
  if (const auto f = palomas().buscar(fila.anilla())) {
    n = *f;
    modeloPalomas_->reemplazar(n, fila);
  } else {
    n = modeloPalomas_->anadir(fila);
  }
  grdPalomas->setCurrentIndex(modeloPalomas_->index(n, 0));
}

void MantRapPalomas::anadirIncidencias(const std::vector<LineaIncidencia>& filas) {
  for (const LineaIncidencia& i : filas) modeloIncidencias_->anadir(i);
  // The cursor goes to the last incident row, on its member column.
  if (!filas.empty()) grdErrorMasivo->setCurrentIndex(modeloIncidencias_->index(modeloIncidencias_->cuantasFilas() - 1, 1));
}

void MantRapPalomas::mostrarPalomasSocio() {
  modeloPaloSoc_->vaciar();
  const QString club = caja(CajaEntrada::Club)->text().trimmed(), socio = caja(CajaEntrada::Socio)->text().trimmed();
  // With no member the grid is left empty and the name label keeps its old text.
  if (socio.isEmpty()) return;
  const auto p = palomasDelSocio(db_, {club, socio});
  if (!p) {
    lblNomSocio->setText(QStringLiteral("No encontrado"));
    return;
  }
  lblNomSocio->setText(p->nombre);
  modeloPaloSoc_->mostrar(std::vector<QString>(p->palomas.begin(), p->palomas.end()));
}

void MantRapPalomas::actualizarContadores() {
  lblPalomas->setText(QStringLiteral("Nº Palomas: %1").arg(modeloPalomas_->cuantasFilas()));
  lblIncidencias->setText(QStringLiteral("Nº Incidencias: %1").arg(modeloIncidencias_->cuantasFilas()));
}

void MantRapPalomas::ponerMensaje(const QString& mensaje) {
  mensaje_ = mensaje;
  lblInformacion->setStyleSheet(kEstiloIncidencia);
  lblInformacion->setText(mensaje_);
}

void MantRapPalomas::informacionNormal() {
  mensaje_.clear();
  lblInformacion->setStyleSheet(kEstiloNormal);
  // The focused widget's hint is shown only when it has a "pista" property; otherwise the label is
  // cleared.
  if (QWidget* f = QApplication::focusWidget(); f && f->property("pista").isValid())
    lblInformacion->setText(f->property("pista").toString());
  else
    lblInformacion->clear();
}

void MantRapPalomas::mostrarPista(QWidget* control) {
  QStringList partes;
  // The hint and the current message are joined on separate lines, and blank parts are skipped, so
  // the message stays visible as focus moves.
  for (const QString& t : {control->property("pista").toString(), mensaje_})
    if (!t.trimmed().isEmpty()) partes << t.trimmed();
  lblInformacion->setText(partes.join(QLatin1Char('\n')));
}

void MantRapPalomas::clicPalomas(const QModelIndex& i) {
  // Only clicks on the colour, sex and state cells (columns 4 to 6) do anything, and only when the
  // cell is not empty.
  if (!i.isValid() || !modeloPalomas_->hayFila(i.row()) || i.column() < 4 || i.column() > 6) return;
  LineaPaloma fila = modeloPalomas_->fila(i.row());
  if (fila.celda(i.column()).isEmpty()) return;
  const LineaPaloma antes = fila;
  // The column picks its list: column 5 (sex) reads cboEntrada_[1].
  const QString valor = cboEntrada_[static_cast<size_t>(i.column() - 4)]->currentText();
  if (i.column() == 4) fila.Color = valor;
  if (i.column() == 5) fila.Sexo = valor;
  if (i.column() == 6) fila.Estado = valor;
  // When the list's value matches the cell already, nothing is stored.
  if (fila.celda(i.column()) == antes.celda(i.column())) return;
  modeloPalomas_->reemplazar(i.row(), fila);
  // The grid shows the new value before GuardarDatos runs. If GuardarDatos returns an error, the
  // old row comes back and the error is shown.
  if (const auto e = GuardarDatos(db_, fila)) {
    modeloPalomas_->reemplazar(i.row(), antes);
    Mensajes::informacion(kNoSePudoGuardar + QLatin1Char('\n') + *e, QString(), this);
  }
}

void MantRapPalomas::dobleClicPalomas(const QModelIndex& i) {
  if (!i.isValid() || !modeloPalomas_->hayFila(i.row())) return;
  const LineaPaloma fila = modeloPalomas_->fila(i.row());
  LineaEntrada l = lineaEntrada();
  l.cargar(fila);
  // ponerLinea does not restore the message, so it is saved here and shown again after the line is
  // replaced.
  const QString mensaje = mensaje_;
  ponerLinea(l);
  if (!mensaje.isEmpty()) ponerMensaje(mensaje);
  switch (i.column()) {
    case 0: seleccionar(caja(CajaEntrada::Club)); break;
    case 1: seleccionar(caja(CajaEntrada::Socio)); break;
    case 2: seleccionar(caja(CajaEntrada::Serie)); break;
    case 3: seleccionar(caja(CajaEntrada::Anio)); break;
    case 4: cboEntrada_[0]->setFocus(); break;
    case 5: cboEntrada_[1]->setFocus(); break;
    // Column 7, the incident column, falls through to the state list.
    default: cboEntrada_[2]->setFocus(); break;
  }
}

void MantRapPalomas::dobleClicPaloSoc(const QModelIndex& i) {
  if (!i.isValid() || !modeloPaloSoc_->hayFila(i.row())) return;
  // A row that anillaDeLineaListaRapida cannot read is ignored.
  const auto anilla = anillaDeLineaListaRapida(modeloPaloSoc_->fila(i.row()).trimmed());
  if (!anilla) return;
  // The first three characters of the ring number pick the type, and the last kDigitosSerie
  // characters go to the serial box.
  seleccionarEnCombo(listaTipoAnilla_, anilla->numero.left(3));
  caja(CajaEntrada::Serie)->setText(anilla->numero.right(kDigitosSerie));
  caja(CajaEntrada::Anio)->setText(QString::number(anilla->anio));
  introAnio();
  // Listed without storing anything.
  anadirLineaGrid(lineaEntrada().linea());
  informacionNormal();
  actualizarContadores();
}

void MantRapPalomas::eliminar() {
  const QModelIndex actual = grdPalomas->currentIndex();
  const int n = actual.isValid() ? actual.row() : -1;
  if (!modeloPalomas_->hayFila(n)) {
    Mensajes::aviso(QStringLiteral("No se ha seleccionado ninguna paloma."), QString(), this);
    return;
  }
  const LineaPaloma fila = modeloPalomas_->fila(n);
  const QString texto = TextoAnillaAño(fila.anilla());
  // ComprobarBorrado returning true stops the delete.
  if (ui::ComprobarBorrado(db_, TipoFicha::Paloma, fila.NAnilla, fila.celda(3), QString(), this)) return;
  if (!ui::ComprobarPermisoFederacion(TipoFicha::Paloma, fila.celda(3), sesion_.parametros.gClubPorDefecto, false, this))
    return;
  if (!Mensajes::preguntaDestructiva(QStringLiteral("¿Eliminar la paloma : ") + texto + QLatin1Char('?'), QString(), this))
    return;
  // When the database delete fails, the row stays in the grid and only the counters are refreshed.
  if (!tablaPalomas(db_).borrar(db_, fila.anilla().valores())) {
    actualizarContadores();
    return;
  }
  modeloPalomas_->quitar(n);
  if (modeloPalomas_->cuantasFilas() > 0)
    grdPalomas->setCurrentIndex(modeloPalomas_->index(std::min(n, modeloPalomas_->cuantasFilas() - 1), 0));
  mostrarPalomasSocio();
  actualizarContadores();
}

// The club and the remembered member are kept; everything else returns to its opening state, with
// the year set back to the current year minus one.
void MantRapPalomas::inicializar() {
  modeloPalomas_->vaciar();
  modeloPaloSoc_->vaciar();
  modeloIncidencias_->vaciar();
  lblNomSocio->clear();
  caja(CajaEntrada::Socio)->clear();
  caja(CajaEntrada::Serie)->clear();
  caja(CajaEntrada::Anio)->setText(QString::number(Hoy().year() - 1));
  listasAlPrincipio();
  actualizarContadores();
  seleccionar(caja(CajaEntrada::Socio));
}

void MantRapPalomas::cargaIntervalos() {
  QLineEdit* club = caja(CajaEntrada::Club);
  QLineEdit* socio = caja(CajaEntrada::Socio);
  // The guard refreshes the member's pigeons on every exit, including each early return below.
  const auto alFinal = qScopeGuard([this] { mostrarPalomasSocio(); });
  if (club->text().trimmed().isEmpty()) {
    seleccionar(club);
    Mensajes::informacion(QStringLiteral("Debe indicar un Club antes de iniciar la carga masiva."), QString(), this);
    return;
  }
  if (!ui::ValidarClub(db_, club->text().trimmed(), this)) return seleccionar(club);
  if (socio->text().trimmed().isEmpty()) {
    seleccionar(socio);
    Mensajes::informacion(QStringLiteral("Debe indicar un socio antes de iniciar la carga masiva."), QString(), this);
    return;
  }
  if (!ui::ValidarSocio(db_, {club->text().trimmed(), socio->text().trimmed()}, this) ||
      !ui::ValidarSocioPaloma(db_, {club->text().trimmed(), socio->text().trimmed()}, this))
    return seleccionar(socio);
  // The year must be at least kAnchoAnioEntrada characters long.
  if (caja(CajaEntrada::Anio)->text().trimmed().size() < kAnchoAnioEntrada) {
    Mensajes::informacion(kAnioCuatroDigitos, QString(), this);
    return seleccionar(caja(CajaEntrada::Anio));
  }
  mostrarPalomasSocio();
  const LineaEntrada l = lineaEntrada();
  DatosIntervalo d{l.club, l.socio, lblNomSocio->text(), l.anio, l.color, l.sexo, l.estado};
  frmCargaIntervalos carga(db_, d, palomas(), this);
  carga.exec();
  if (const auto& r = carga.resultado()) {
    // The interval is merged into copies of the grid's rows and incidents, and the copies then
    // replace both models.
    FilasPalomas filas = palomas();
    std::vector<LineaIncidencia> incidencias = this->incidencias();
    aplicarIntervalo(*r, filas, incidencias);
    modeloPalomas_->mostrar(std::move(filas));
    modeloIncidencias_->mostrar(std::move(incidencias));
    if (modeloPalomas_->cuantasFilas() > 0)
      grdPalomas->setCurrentIndex(modeloPalomas_->index(modeloPalomas_->cuantasFilas() - 1, 7));
  }
  actualizarContadores();
}

void MantRapPalomas::imprimirListado() {
  // The rows and incidents are copied before the runner starts, so printing never reads the
  // models.
  const std::vector<LineaPaloma> filas = palomas().filas();
  const std::vector<LineaIncidencia> incidencias = this->incidencias();
  ui::imprimir(this, sesion_.rutas.gCarpetaTrabajo, {QStringLiteral("Imprimiendo el listado de palomas...")},
               [&](Impresora& imp) -> std::optional<Mensaje> {
                 return imprimirListadoPalomas(imp, filas, incidencias, sesion_.parametros.gNombreClubPorDefecto);
               });
}

frmCargaIntervalos::frmCargaIntervalos(const QSqlDatabase& db, DatosIntervalo datos, const FilasPalomas& grid,
                                       QWidget* padre)
    : QDialog(padre), db_(db), datos_(std::move(datos)), grid_(grid) {
  setObjectName(QStringLiteral("frmCargaIntervalos"));
  setWindowTitle(QStringLiteral("Carga por intervalos"));
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  listaTipoAnilla_ = new QComboBox(this);
  listaTipoAnilla_->setObjectName(QStringLiteral("Combo1"));
  auto serie = [this](const char* nombre) {
    auto* c = new QLineEdit(this);
    c->setObjectName(QString::fromUtf8(nombre));
    c->setMaxLength(kDigitosSerie);
    c->setAlignment(Qt::AlignRight);
    ui::soloCifras(c);
    resaltarFoco(c);
    return c;
  };
  txtAnillaInic = serie("txtAnillaInic");
  txtAnillaFin = serie("txtAnillaFin");
  cmdGenerar = new QPushButton(QStringLiteral("&Generar"), this);
  cmdGenerar->setObjectName(QStringLiteral("cmdGenerar"));
  sinBotonPorDefecto(this);

  auto* l = new QGridLayout(this);
  l->addWidget(new QLabel(QStringLiteral("Tipo de anilla"), this), 0, 0);
  l->addWidget(listaTipoAnilla_, 0, 1);
  l->addWidget(new QLabel(QStringLiteral("Anilla inicial: "), this), 1, 0);
  l->addWidget(txtAnillaInic, 1, 1);
  l->addWidget(new QLabel(QStringLiteral("Anilla final:"), this), 2, 0);
  l->addWidget(txtAnillaFin, 2, 1);
  l->addWidget(cmdGenerar, 3, 0, 1, 2);

  ui::CargarTiposAnilla(db_, listaTipoAnilla_, this);
  // The ring types are sorted alphabetically in this dialog.
  listaTipoAnilla_->model()->sort(0);
  alPulsar(txtAnillaInic, Qt::Key_Return, [this] { ui::SeleccionarTexto(txtAnillaFin); });
  alPulsar(txtAnillaFin, Qt::Key_Return, [this] { cmdGenerar->setFocus(); });
  alPulsar(txtAnillaFin, Qt::Key_Escape, [this] { ui::SeleccionarTexto(txtAnillaInic); });
  alPulsar(cmdGenerar, Qt::Key_Return, [this] { generar(); });
  alPulsar(cmdGenerar, Qt::Key_Escape, [this] { ui::SeleccionarTexto(txtAnillaFin); });
  ui::alPulsarBoton(cmdGenerar, [this] { generar(); });
  txtAnillaInic->setFocus();
  // The dialog is placed at the centre of the parent.
  if (padre) move(padre->geometry().center() - rect().center());
}

void frmCargaIntervalos::generar() {
  if (const auto fallo = ValidarDatos(txtAnillaInic->text(), txtAnillaFin->text())) {
    Mensajes::informacion(fallo->mensaje, QString(), this);
    ui::SeleccionarTexto(fallo->cajaFinal ? txtAnillaFin : txtAnillaInic);
    return;
  }
  const PeticionIntervalo p{datos_, listaTipoAnilla_->currentText(), txtAnillaInic->text(), txtAnillaFin->text()};
  if (!Mensajes::pregunta(preguntaIntervalo(p), QString(), this)) return;
  // A failure of the database is told as information; any other is the
  // runner's one message. A stop stores nothing and leaves the window open.
  std::optional<QString> error;
  bool guardada = false;
  CargaIntervalo carga;
  // A database error is captured inside the job and shown as information afterwards; when the
  // runner does not finish, the window stays open and nothing is returned.
  if (!ui::ejecutar(this, {QStringLiteral("Cargando el intervalo de anillas..."), true}, [&](ui::Avance& avance) {
        try {
          carga = clasificarIntervalo(db_, grid_, p);
          guardada = guardarIntervalo(db_, carga, avance);
        } catch (const ErrorBD& e) {
          error = e.texto();
        }
      }))
    return;
  if (error) {
    Mensajes::informacion(*error, QString(), this);
    return;
  }
  // If nothing was stored, the window stays open without a result.
  if (!guardada) return;
  resultado_ = std::move(carga);
  accept();
}

// The window lives on the stack and runs modally until "&Salir" closes it.
void abrirMantRapPalomas(Sesion& sesion, QWidget* padre) {
  MantRapPalomas v(sesion, padre);
  v.exec();
}

}  // namespace vindaro::anillas
