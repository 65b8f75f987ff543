/*
 * Builds the basketing desk window over a MesaEnceste and turns its clicks, keys and buttons into
 * the desk's operations. The constructor lays out the widgets and wires them in conectar; loading
 * waits until the window is first shown, when abrir reads the clock list and the desk. Each
 * handler calls one operation on mesa_, shows its message through mostrarResultado, then redraws
 * from mesa_ with one or more of the mostrar functions, so the desk object is the only source of
 * state. The rossor, series and clock boxes write straight into mesa_'s public fields. The
 * "Capturar Enceste" clock button passes mesa_ itself to the capture, which drives the same
 * operations as the window.
 */
#include "FrmEnceste.h"
#include "app/comun/Constantes.h"

#include "app/comun/Formato.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "registers/ui/MantPalo.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace vindaro::ui {

namespace {

// Heights of the flyable pigeons' list, in twips, as its caption toggles them.
constexpr int kAltoCorto = 2925, kAltoLargo = 5445;
// Integer division at 15 twips per pixel: 2925 gives 195, 5445 gives 363, and 1 gives 0, so the
// hidden flag column has no width.
int pixelesEnceste(int twips) { return twips / 15; }

QLabel* etiqueta(QWidget* padre, const QString& nombre, const QString& texto = QString()) {
  auto* l = new QLabel(texto, padre);
  l->setObjectName(nombre);
  return l;
}

// Not auto-default, so pressing Enter in the dialog does not trigger whichever button last had
// focus.
QPushButton* boton(QWidget* padre, const QString& nombre, const QString& texto) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(nombre);
  b->setAutoDefault(false);
  return b;
}

// The view is named for lookup and gets its model and selection mode from prepararRejilla.
QTableView* rejilla(QWidget* padre, const QString& nombre, ModeloTabla* modelo, Seleccion seleccion) {
  auto* t = new QTableView(padre);
  t->setObjectName(nombre);
  prepararRejilla(t, modelo, seleccion);
  return t;
}

// The races grid: hidden federation flag, date, number, championship,
// release point, then the five marks. The design's widths, widened where
// a text would not fit.
std::vector<ColumnaRejilla<FilaConcursoMesa>> columnasConcursos() {
  using F = FilaConcursoMesa;
  // Five leading columns, so the marks occupy view columns 5 to 9; pulsarConcurso relies on this
  // offset.
  std::vector<ColumnaRejilla<F>> c{
      {.titulo = QStringLiteral("F"), .ancho = pixelesEnceste(1), .alineacion = Qt::AlignCenter, .oculta = true,
       .texto = [](const F& f) { return f.federativo ? QStringLiteral("S") : QStringLiteral("N"); }},
      {.titulo = QStringLiteral("Fecha"), .ancho = pixelesEnceste(1000), .ajustar = true,
       .texto = [](const F& f) { return isoATexto(f.fecha); }},
      {.titulo = QStringLiteral("NC"), .ancho = pixelesEnceste(500), .alineacion = Qt::AlignCenter, .ajustar = true,
       .texto = [](const F& f) { return f.numero; }},
      {.titulo = QStringLiteral("T Campeonato"), .ancho = pixelesEnceste(2000), .ajustar = true,
       .texto = [](const F& f) { return f.campeonato; }},
      {.titulo = QStringLiteral("Punto Suelta"), .ancho = pixelesEnceste(2000), .ajustar = true,
       .texto = [](const F& f) { return f.puntoSuelta; }},
  };
  // Same order as ColumnaMarca, so view column 5 + m shows marcas[m]; the lambda captures m by
  // value so each column reads its own mark.
  const char* const marcas[] = {"SD", "SE", "DE", "CO", "FC"};
  for (size_t m = 0; m < 5; ++m)
    c.push_back({.titulo = QString::fromLatin1(marcas[m]), .ancho = pixelesEnceste(800), .alineacion = Qt::AlignCenter,
                 .texto = [m](const F& f) { return f.marcas[m] ? QStringLiteral("X") : QString(); }});
  return c;
}

// The member's flyable pigeons: one column per year, each row the rings
// at that place of every year; Canarian rings in blue.
std::vector<ColumnaRejilla<QStringList>> columnasPalomas(const std::vector<int>& anios) {
  std::vector<ColumnaRejilla<QStringList>> c;
  // Column a shows the a-th entry of each row; QStringList::value returns an empty string past the
  // end, and an empty ring is not Canarian, so it gets the default colour.
  for (size_t a = 0; a < anios.size(); ++a)
    c.push_back({.titulo = QString::number(anios[a]),
                 .texto = [a](const QStringList& f) { return f.value(qsizetype(a)); },
                 .color = [a](const QStringList& f) { return AnillaCanaria(f.value(qsizetype(a))) ? kAzulCanaria : QColor(); }});
  // With no flyable years, one default column keeps the grid from having no columns; pulsarPaloma
  // ignores clicks in it because anios() is empty.
  if (c.empty()) c.push_back({});
  return c;
}

// The basketed pigeons, then one column per race with its modality.
std::vector<ColumnaRejilla<PalomaEncestada>> columnasEncestadas(const std::vector<FilaConcursoMesa>& concursos) {
  using P = PalomaEncestada;
  std::vector<ColumnaRejilla<P>> c{
      {.titulo = QStringLiteral("Año"), .ancho = pixelesEnceste(1000), .texto = [](const P& p) { return QString::number(p.anio); }},
      {.titulo = QStringLiteral("Paloma"), .ancho = pixelesEnceste(1500), .ajustar = true, .texto = [](const P& p) { return p.anilla; }},
      {.titulo = QStringLiteral("Rossor"), .ancho = pixelesEnceste(1000), .texto = [](const P& p) { return p.rosor; }},
      {.titulo = QStringLiteral("Color"), .ancho = pixelesEnceste(1500), .texto = [](const P& p) { return p.color; }},
      {.titulo = QStringLiteral("Sexo"), .ancho = pixelesEnceste(1000), .texto = [](const P& p) { return p.macho ? kMacho : kHembra; }},
      {.titulo = QStringLiteral("Cesta"), .ancho = pixelesEnceste(1000), .texto = [](const P& p) { return QString::number(p.cesta); }},
  };
  // One column per grid race, matched by race number in the pigeon's modalidades; a pigeon not
  // entered in that race shows an empty cell.
  for (const FilaConcursoMesa& concurso : concursos)
    c.push_back({.titulo = concurso.numero, .ancho = pixelesEnceste(1000), .alineacion = Qt::AlignCenter,
                 .texto = [n = concurso.numero](const P& p) {
                   const auto it = p.modalidades.find(n);
                   return it == p.modalidades.end() ? QString() : it->second;
                 }});
  return c;
}

}  // namespace

// The desk is built from the session's database and the delivery; abrirPalomas_ is kept as a
// callable so palomas() can open the pigeon register with this window as parent.
FrmEnceste::FrmEnceste(Sesion& sesion, const EntregaEnceste& entrega, QWidget* padre)
    : QDialog(padre), sesion_(sesion), mesa_(sesion.gBaseDatos, entrega) {
  setObjectName(QStringLiteral("FrmEnceste"));
  setWindowTitle(QStringLiteral(" Enceste"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  abrirPalomas_ = [this] { registros::abrirMantPalo(sesion_, this); };

  // The builders must run before conectar, which connects to the widgets they create.
  auto* principal = new QVBoxLayout(this);
  construirCabecera(principal, entrega);
  construirConcursos(principal);
  construirSeleccion(principal, entrega);
  construirPie(principal, entrega);
  conectar();
  // The panel keeps its place while hidden, so that the boxes under it stay put.
  for (QWidget* w : std::initializer_list<QWidget*>{etiquetaSeleccionada_, lblPalomaSeleccionada_[0],
                                                    lblPalomaSeleccionada_[1], lblSexo_, cmbSexo_, botonCambiar_,
                                                    lblConcursoFederativo_}) {
    // Retained size keeps the layout fixed when mostrarSeleccion hides these with no pigeon
    // selected.
    QSizePolicy p = w->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    w->setSizePolicy(p);
  }
  // Nothing is loaded yet, so this hides the selection panel until abrir runs.
  mostrarSeleccion();
  resize(1000, 720);
}

// The member's header and the race's hidden labels.
void FrmEnceste::construirCabecera(QVBoxLayout* principal, const EntregaEnceste& entrega) {
  // Header of the member.
  auto* Frame1 = new QGroupBox(QStringLiteral("Datos Iniciales"), this);
  Frame1->setObjectName(QStringLiteral("Frame1"));
  auto* cabecera = new QHBoxLayout(Frame1);
  cabecera->addWidget(etiqueta(this, QStringLiteral("Label1(3)"), QStringLiteral("Campaña")));
  lblAnio_ = etiqueta(this, QStringLiteral("lblAño"), entrega.anio);
  cabecera->addWidget(lblAnio_);
  cabecera->addWidget(etiqueta(this, QStringLiteral("Label7"), QStringLiteral("Club")));
  lblCodigoClub_ = etiqueta(this, QStringLiteral("lblCodigoClub"), entrega.club);
  cabecera->addWidget(lblCodigoClub_);
  cabecera->addWidget(etiqueta(this, QStringLiteral("Label2"), QStringLiteral("Socio")));
  lblCodigoSocio_ = etiqueta(this, QStringLiteral("lblCodigoSocio"), entrega.socio);
  cabecera->addWidget(lblCodigoSocio_);
  lblSocio_ = etiqueta(this, QStringLiteral("lblSocio"), entrega.nombreSocio);
  cabecera->addWidget(lblSocio_, 1);
  lblLicenciaNacional_ = etiqueta(this, QStringLiteral("lblLicenciaNacional"), QStringLiteral("(TIENE LICENCIA NACIONAL)"));
  lblLicenciaNacional_->setStyleSheet(QStringLiteral("color: #008000; font-weight: bold;"));
  // The licence notice shows only when the delivery says the member has a national licence.
  lblLicenciaNacional_->setVisible(entrega.licenciaNacional);
  cabecera->addWidget(lblLicenciaNacional_);
  principal->addWidget(Frame1);

  // The race's labels, kept hidden.
  auto* Frame2 = new QFrame(this);
  Frame2->setObjectName(QStringLiteral("Frame2"));
  // These labels stay hidden but are still written: mostrar keeps the series count and series race
  // number in them.
  Frame2->hide();
  auto* ocultas = new QHBoxLayout(Frame2);
  ocultas->addWidget(etiqueta(Frame2, QStringLiteral("LblConcurso")));
  lblFecha_ = etiqueta(Frame2, QStringLiteral("lblFecha"), isoATexto(entrega.fecha));
  ocultas->addWidget(lblFecha_);
  ocultas->addWidget(etiqueta(Frame2, QStringLiteral("lblNumero")));
  // The release point is shown trimmed.
  lblCodigoPuntoSuelta_ = etiqueta(Frame2, QStringLiteral("lblCodigoPuntoSuelta"), entrega.puntoSuelta.trimmed());
  ocultas->addWidget(lblCodigoPuntoSuelta_);
  lblPalomasSerie_ = etiqueta(Frame2, QStringLiteral("lblPalomasSerie"), QStringLiteral("0"));
  ocultas->addWidget(lblPalomasSerie_);
  lblconcursoserie_ = etiqueta(Frame2, QStringLiteral("lblconcursoserie"));
  ocultas->addWidget(lblconcursoserie_);
  ocultas->addWidget(etiqueta(Frame2, QStringLiteral("lblhoracierre")));
  principal->addWidget(Frame2);
}

// The races grid with its buttons.
void FrmEnceste::construirConcursos(QVBoxLayout* principal) {
  // Races grid.
  auto* Frame3 = new QGroupBox(QStringLiteral("Concursos"), this);
  Frame3->setObjectName(QStringLiteral("Frame3"));
  auto* concursos = new QGridLayout(Frame3);
  modeloConcursos_ = new ModeloRejilla<FilaConcursoMesa>(columnasConcursos(), this);
  modeloConcursos_->ponerFilaEnBlanco(true);
  grdConcursos_ = rejilla(Frame3, QStringLiteral("grdConcursos"), modeloConcursos_, Seleccion::Celdas);
  grdConcursos_->setMinimumHeight(130);
  // The grid spans three layout rows so the buttons stack in column 1 beside it.
  concursos->addWidget(grdConcursos_, 0, 0, 3, 1);
  botonPalomas_ = boton(Frame3, QStringLiteral("Command3"), QStringLiteral("&Palomas"));
  concursos->addWidget(botonPalomas_, 0, 1);
  botonConcursoFederativo_ = boton(Frame3, QStringLiteral("Command1(4)"), QStringLiteral("Concurso Fe&derativo"));
  // Hidden until mostrarConcursos finds a federative row.
  botonConcursoFederativo_->hide();
  concursos->addWidget(botonConcursoFederativo_, 1, 1);
  principal->addWidget(Frame3);
}

// The member's flyable pigeons beside the panel of the pigeon selected.
void FrmEnceste::construirSeleccion(QVBoxLayout* principal, const EntregaEnceste& entrega) {
  auto* centro = new QHBoxLayout;
  // Flyable pigeons.
  auto* izquierda = new QVBoxLayout;
  etiquetaPalomas_ = etiqueta(this, QStringLiteral("Label1(1)"), QStringLiteral("Palomas en la Base de Datos"));
  // The caption is clickable: eventFilter toggles the list between its two heights on a press.
  etiquetaPalomas_->installEventFilter(this);
  etiquetaPalomas_->setCursor(Qt::PointingHandCursor);
  izquierda->addWidget(etiquetaPalomas_);
  modeloPalomas_ = new ModeloRejilla<QStringList>({}, this);
  msfPalomas_ = rejilla(this, QStringLiteral("msfPalomas"), modeloPalomas_, Seleccion::Celdas);
  // Starts short: 2925 twips is 195 pixels, the height eventFilter compares against.
  msfPalomas_->setFixedHeight(pixelesEnceste(kAltoCorto));
  msfPalomas_->setMinimumWidth(420);
  msfPalomas_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);  // the years share the width
  // Hidden until abrir has filled it; palomas() hides it again while reloading.
  msfPalomas_->hide();
  izquierda->addWidget(msfPalomas_);
  izquierda->addStretch();
  centro->addLayout(izquierda, 3);

  // Selection panel.
  auto* panel = new QGridLayout;
  etiquetaSeleccionada_ = etiqueta(this, QStringLiteral("Label1(0)"), QStringLiteral("Paloma Seleccionada:"));
  panel->addWidget(etiquetaSeleccionada_, 0, 0, 1, 2);
  for (int i = 0; i < 2; ++i) {
    lblPalomaSeleccionada_[i] = etiqueta(this, QStringLiteral("lblPalomaSeleccionada(%1)").arg(i));
    lblPalomaSeleccionada_[i]->setStyleSheet(QStringLiteral("font-weight: bold;"));
    panel->addWidget(lblPalomaSeleccionada_[i], 1, i);
  }
  lblSexo_ = etiqueta(this, QStringLiteral("lblSexo"), QStringLiteral("Sexo"));
  panel->addWidget(lblSexo_, 2, 0);
  cmbSexo_ = new QComboBox(this);
  cmbSexo_->setObjectName(QStringLiteral("cmbSexo"));
  // The combo is read-only for the user: mostrarSeleccion sets it by text, so its item order does
  // not affect the choice, and a sex change goes through "Cambiar".
  cmbSexo_->addItems({kHembra, kMacho});  // sorted, as the list shows them
  cmbSexo_->setEnabled(false);
  panel->addWidget(cmbSexo_, 2, 1);
  botonCambiar_ = boton(this, QStringLiteral("Command2"), QStringLiteral("Ca&mbiar"));
  panel->addWidget(botonCambiar_, 3, 1);
  etiquetaCesta_ = etiqueta(this, QStringLiteral("Label9(0)"), QStringLiteral("Cesta nº"));
  // The basket row is not in the constructor's retained-size list, so its space collapses when
  // hidden, unlike the rest of the panel.
  etiquetaCesta_->hide();
  panel->addWidget(etiquetaCesta_, 4, 0);
  txtCesta_ = new QLineEdit(this);
  txtCesta_->setObjectName(QStringLiteral("txtCesta"));
  txtCesta_->setMaxLength(3);
  // The basket is shown, not typed: a move goes through "Cambiar".
  txtCesta_->setReadOnly(true);
  txtCesta_->setFocusPolicy(Qt::NoFocus);
  txtCesta_->hide();
  panel->addWidget(txtCesta_, 4, 1);
  lblConcursoFederativo_ =
      etiqueta(this, QStringLiteral("lblConcursoFederativo"), QStringLiteral("->  BASE DATOS FEDERATIVA FEDERATIVO"));
  lblConcursoFederativo_->setStyleSheet(QStringLiteral("color: #C00000; font-weight: bold;"));
  panel->addWidget(lblConcursoFederativo_, 5, 0, 1, 2);
  panel->addWidget(etiqueta(this, QStringLiteral("Label8"), QStringLiteral("Rossor")), 6, 0);
  // Starts from the desk's rossor, which is kept between pigeons.
  txtRossor_ = new QLineEdit(mesa_.rosor, this);
  txtRossor_->setObjectName(QStringLiteral("txtRossor"));
  panel->addWidget(txtRossor_, 6, 1);
  panel->addWidget(etiqueta(this, QStringLiteral("lblSerie"), QStringLiteral("Serie")), 7, 0);
  txtSerieAnilla_ = new QLineEdit(this);
  txtSerieAnilla_->setObjectName(QStringLiteral("txtSerieAnilla"));
  txtSerieAnilla_->setMaxLength(10);
  panel->addWidget(txtSerieAnilla_, 7, 1);
  // Both boxes select their whole text when they take focus, through eventFilter.
  for (QLineEdit* t : {txtRossor_, txtSerieAnilla_}) t->installEventFilter(this);
  botonAceptar_ = boton(this, QStringLiteral("Command1(0)"), QStringLiteral("&Aceptar"));
  botonCancelar_ = boton(this, QStringLiteral("Command1(5)"), QStringLiteral("&Cancelar"));
  panel->addWidget(botonAceptar_, 8, 0);
  panel->addWidget(botonCancelar_, 8, 1);
  lblInformacionCestas_ = etiqueta(this, QStringLiteral("lblInformacionCestas"), entrega.informacionCestas);
  panel->addWidget(lblInformacionCestas_, 9, 0, 1, 2);
  // The empty last row takes the spare height, keeping the panel at the top.
  panel->setRowStretch(10, 1);
  centro->addLayout(panel, 2);
  principal->addLayout(centro);
}

// The basketed pigeons and the bottom row: finalising, the sheet, the clock, leaving.
void FrmEnceste::construirPie(QVBoxLayout* principal, const EntregaEnceste& entrega) {
  // Basketed pigeons.
  principal->addWidget(etiqueta(this, QStringLiteral("Label1(2)"), QStringLiteral("Palomas del Enceste")));
  modeloEncestadas_ = new ModeloRejilla<PalomaEncestada>({}, this);
  modeloEncestadas_->ponerFilaEnBlanco(true);
  // Whole-row selection: a click anywhere on a row picks that basketed pigeon.
  msfPalomasConcurso_ = rejilla(this, QStringLiteral("msfPalomasConcurso"), modeloEncestadas_, Seleccion::Filas);
  msfPalomasConcurso_->setMinimumHeight(150);
  principal->addWidget(msfPalomasConcurso_);

  // Bottom: finalising, the sheet, the clock, leaving.
  auto* pie = new QHBoxLayout;
  botonFinalizar_ = boton(this, QStringLiteral("Command1(1)"), QStringLiteral("&Finalizar Enceste"));
  pie->addWidget(botonFinalizar_);
  lblEncesteFinalizado_ = etiqueta(this, QStringLiteral("lblEncesteFinalizado"), QStringLiteral("ENCESTE FINALIZADO"));
  lblEncesteFinalizado_->setStyleSheet(QStringLiteral("color: #800000; font-weight: bold;"));
  {
    // Its place is kept while it is hidden, so the buttons beside it stay put.
    QSizePolicy p = lblEncesteFinalizado_->sizePolicy();
    p.setRetainSizeWhenHidden(true);
    lblEncesteFinalizado_->setSizePolicy(p);
  }
  pie->addWidget(lblEncesteFinalizado_);
  botonImprimirCN1_ = boton(this, QStringLiteral("Command1(2)"), QStringLiteral("Imprimir C&N1"));
  pie->addWidget(botonImprimirCN1_);
  panelImpresion_ = new PanelImpresion(this);
  // The panel calls back here to print the chosen copies; the result of imprimirCopias goes back
  // to it.
  panelImpresion_->fijarAlImprimir([this](const CopiasHoja& copias) { return imprimirCopias(copias); });
  // An opaque background lets the floating panel cover the lists beneath it.
  panelImpresion_->setAutoFillBackground(true);
  pie->addStretch();
  auto* reloj = new QGridLayout;
  reloj->addWidget(etiqueta(this, QStringLiteral("Label10"), QStringLiteral("Reloj ---------------")), 0, 0);
  listaRelojes_ = new QComboBox(this);
  listaRelojes_->setObjectName(QStringLiteral("Combo1"));
  reloj->addWidget(listaRelojes_, 0, 1);
  const char* capturas[] = {"Capturar &Enceste", "&Imprimir Enceste", "Capturar C&omprobaciones",
                            "Imp&rimir Comprobaciones"};
  // Buttons are numbered 7 to 10 as reloj expects and stored at i - 7, laid out two per row from
  // row 1: for example 9 lands in row 2, column 0.
  for (int i = 7; i <= 10; ++i) {
    botonesReloj_[i - 7] = boton(this, QStringLiteral("Command1(%1)").arg(i), QString::fromUtf8(capturas[i - 7]));
    reloj->addWidget(botonesReloj_[i - 7], 1 + (i - 7) / 2, (i - 7) % 2);
  }
  pie->addLayout(reloj);
  botonSalir_ = boton(this, QStringLiteral("Command1(3)"), QStringLiteral("&Salir"));
  pie->addWidget(botonSalir_);
  principal->addLayout(pie);

  lblEncesteFinalizado_->setVisible(entrega.finalizado);
}

// What the grids, boxes and buttons do.
void FrmEnceste::conectar() {
  connect(botonImprimirCN1_, &QPushButton::clicked, this, [this] { protegido(this, [&] { imprimirCN1(); }); });
  for (int i = 7; i <= 10; ++i)
    connect(botonesReloj_[i - 7], &QPushButton::clicked, this, [this, i] { protegido(this, [&] { this->reloj(i); }); });

  // The view's row and column go to pulsarConcurso unchanged; it maps columns 5 to 9 to the marks.
  connect(grdConcursos_, &QTableView::clicked, this, [this](const QModelIndex& i) {
    protegido(this, [&] { pulsarConcurso(i.row(), i.column()); });
  });
  connect(msfPalomas_, &QTableView::clicked, this, [this](const QModelIndex& i) {
    protegido(this, [&] { pulsarPaloma(i.row(), i.column()); });
  });
  // From the keyboard: Space on a cell does what a click on it does (Tab
  // leaves a grid, the arrows move in it).
  alPulsar(grdConcursos_, Qt::Key_Space, [this] {
    const QModelIndex i = grdConcursos_->currentIndex();
    if (!i.isValid()) return;
    pulsarConcurso(i.row(), i.column());
    // The cursor stays on its cell for the next key.
    grdConcursos_->setCurrentIndex(modeloConcursos_->index(i.row(), i.column()));
  });
  alPulsar(msfPalomas_, Qt::Key_Space, [this] {
    const QModelIndex i = msfPalomas_->currentIndex();
    if (i.isValid()) pulsarPaloma(i.row(), i.column());
  });
  connect(msfPalomasConcurso_, &QTableView::clicked, this,
          [this](const QModelIndex& i) { protegido(this, [&] { pulsarEncestada(i.row()); }); });
  // A double click starts removal, which still asks before anything is taken out.
  connect(msfPalomasConcurso_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& i) { protegido(this, [&] { quitarEncestada(i.row()); }); });
  // textEdited fires only on user edits, not on setText, so mostrarSeleccion rewriting the boxes
  // does not feed back into the desk.
  connect(txtRossor_, &QLineEdit::textEdited, this, [this](const QString& t) { mesa_.rosor = t; });
  connect(txtSerieAnilla_, &QLineEdit::textEdited, this, [this](const QString& t) { mesa_.serieAnilla = t; });
  // Index -1 means no clock chosen, which clears the desk's choice so "Salir" stores nothing.
  connect(listaRelojes_, &QComboBox::currentIndexChanged, this, [this](int i) {
    if (i >= 0)
      mesa_.relojElegido = listaRelojes_->itemData(i).toLongLong();
    else
      mesa_.relojElegido.reset();
  });
  alPulsarBoton(botonAceptar_, [this] { aceptar(); });
  alPulsarBoton(botonFinalizar_, [this] { finalizar(); });
  alPulsarBoton(botonSalir_, [this] { salir(); });
  alPulsarBoton(botonConcursoFederativo_, [this] { concursoFederativo(); });
  alPulsarBoton(botonCancelar_, [this] { cancelar(); });
  alPulsarBoton(botonCambiar_, [this] { cambiar(); });
  alPulsarBoton(botonPalomas_, [this] { palomas(); });
}

void FrmEnceste::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // Only the first show loads; later shows, for example after a child dialog, just repaint.
  if (!primeraActivacion_) return;
  primeraActivacion_ = false;
  // After the window is on screen, so that its messages stand over it.
  QTimer::singleShot(0, this, [this] { protegido(this, [this] { abrir(); }); });
}

// Clocks load first because cargarRelojes sets relojElegido to the member's stored type, which the
// combo then shows; each warning of cargar is shown in turn.
void FrmEnceste::abrir() {
  primeraActivacion_ = false;
  const auto errorRelojes = mesa_.cargarRelojes(sesion_.rutas.gRutaBDTerminal);
  if (errorRelojes) Mensajes::mostrar(*errorRelojes, this);
  for (const Mensaje& m : mesa_.cargar()) Mensajes::mostrar(m, this);
  {
    // Signals are blocked while refilling: clear() would emit -1 and wipe relojElegido, and the
    // first addItem would emit 0 and choose the first clock instead of the stored one.
    const QSignalBlocker bloqueo(listaRelojes_);
    listaRelojes_->clear();
    for (const RelojMesa& r : mesa_.relojes()) listaRelojes_->addItem(r.nombre, r.idReloj);
    // findData gives -1 when the stored id is not in the list, leaving the combo with no item
    // chosen.
    listaRelojes_->setCurrentIndex(mesa_.relojElegido ? listaRelojes_->findData(*mesa_.relojElegido) : -1);
  }
  // A finalised basketing whose race is still ahead offers reopening under this caption; finalizar
  // restores the caption once reopening succeeds.
  if (mesa_.finalizado() && mesa_.puedeReabrir()) botonFinalizar_->setText(QStringLiteral("Modi&ficar Enceste"));
  mostrar();
  // The flyable list appears only now that it holds the loaded pigeons.
  msfPalomas_->show();
}

bool FrmEnceste::eventFilter(QObject* o, QEvent* e) {
  // Toggles between 195 and 363 pixels; returning true consumes the press so the label does
  // nothing else.
  if (o == etiquetaPalomas_ && e->type() == QEvent::MouseButtonPress) {
    msfPalomas_->setFixedHeight(msfPalomas_->height() == pixelesEnceste(kAltoCorto) ? pixelesEnceste(kAltoLargo)
                                                                             : pixelesEnceste(kAltoCorto));
    return true;
  }
  if ((o == txtRossor_ || o == txtSerieAnilla_) && e->type() == QEvent::FocusIn) {
    auto* t = static_cast<QLineEdit*>(o);
    // Deferred to after the focus change, so a mouse press that gave focus and placed the cursor
    // does not undo the selection; the event itself is passed on.
    QTimer::singleShot(0, t, [t] {
      if (t->isEnabled()) t->selectAll();
    });
  }
  return QDialog::eventFilter(o, e);
}

// ---- Showing the desk

void FrmEnceste::mostrar() {
  // Redraws every part of the desk from mesa_; used after any operation that can change more than
  // one part.
  mostrarConcursos();
  mostrarPalomas();
  mostrarEncestadas();
  mostrarSeleccion();
  lblEncesteFinalizado_->setVisible(mesa_.finalizado());
  lblPalomasSerie_->setText(QString::number(mesa_.palomasSerie()));
  lblconcursoserie_->setText(mesa_.concursoSerieMesa());
}

void FrmEnceste::mostrarConcursos() {
  modeloConcursos_->mostrar(mesa_.concursos());
  botonConcursoFederativo_->setVisible(mesa_.hayFederativo());
}

void FrmEnceste::mostrarPalomas() {
  const auto& anillas = mesa_.anillasPorAnio();
  // One view row per list row, each taking the r-th ring of every year; a year with fewer rings
  // yields an empty string, for example row 2 with years of 3 and 1 rings gives {third ring, ""}.
  std::vector<QStringList> filas(size_t(std::max(0, mesa_.filasPalomas())));
  for (size_t r = 0; r < filas.size(); ++r)
    for (const QStringList& anio : anillas) filas[r] << anio.value(qsizetype(r));
  // Columns go first because their count follows the years.
  modeloPalomas_->ponerColumnas(columnasPalomas(mesa_.anios()));
  modeloPalomas_->mostrar(std::move(filas));
}

void FrmEnceste::mostrarEncestadas() {
  // Columns are rebuilt each time because there is one per race of the grid.
  modeloEncestadas_->ponerColumnas(columnasEncestadas(mesa_.concursos()));
  modeloEncestadas_->mostrar(mesa_.encestadas());
}

void FrmEnceste::mostrarSeleccion() {
  const auto& s = mesa_.seleccion();
  const bool hay = s.has_value();
  for (QWidget* w : std::initializer_list<QWidget*>{etiquetaSeleccionada_, lblPalomaSeleccionada_[0],
                                                    lblPalomaSeleccionada_[1], lblSexo_, cmbSexo_, botonCambiar_,
                                                    etiquetaCesta_, txtCesta_})
    w->setVisible(hay);
  // With no selection the texts are emptied as well as hidden.
  lblPalomaSeleccionada_[0]->setText(hay ? s->anilla : QString());
  lblPalomaSeleccionada_[1]->setText(hay ? QString::number(s->anio) : QString());
  lblSexo_->setProperty("tag", hay ? s->sexoGuardado : QString());
  // findText gives -1 for a sex that is not an item, such as an empty one, leaving the combo
  // blank.
  cmbSexo_->setCurrentIndex(hay ? cmbSexo_->findText(s->sexo) : -1);
  txtCesta_->setText(hay ? s->cesta : QString());
  lblConcursoFederativo_->setVisible(hay && s->federativa);
  // The boxes are rewritten only when they differ, so a box being typed in keeps its cursor.
  if (txtRossor_->text() != mesa_.rosor) txtRossor_->setText(mesa_.rosor);
  if (txtSerieAnilla_->text() != mesa_.serieAnilla) txtSerieAnilla_->setText(mesa_.serieAnilla);
}

void FrmEnceste::mostrarResultado(const ResultadoMesa& r) {
  // Only the message is shown; callers redraw afterwards whatever the outcome.
  if (r.mensaje) Mensajes::mostrar(*r.mensaje, this);
}

// ---- Clicks and buttons

bool FrmEnceste::palomaDelCursor() {
  // An existing selection stays; only without one is the cursor's pigeon taken.
  if (mesa_.seleccion()) return true;
  const QModelIndex i = msfPalomas_->currentIndex();  // row and column -1 when there is no cursor
  // With no cursor, row and column are -1 and the desk answers "Debe elegir una paloma."; the
  // return tells whether a pigeon is now selected.
  const ResultadoMesa r = mesa_.elegirPalomaDelCursor(i.row(), i.column());
  mostrarResultado(r);
  mostrarSeleccion();
  return mesa_.seleccion().has_value();
}

void FrmEnceste::pulsarConcurso(int fila, int columna) {
  if (!palomaDelCursor()) return;  // whatever the cell
  // Only mark columns of real race rows act: column 8 becomes ColumnaMarca(3), CO; clicks on the
  // other columns or on rows past the last race stop here.
  if (columna < 5 || fila >= int(mesa_.concursos().size())) return;
  mostrarResultado(mesa_.pulsarMarca(fila, ColumnaMarca(columna - 5)));
  mostrarConcursos();
}

void FrmEnceste::pulsarPaloma(int fila, int columna) {
  // Columns outside the years, including the placeholder column with no years, are ignored.
  if (columna < 0 || columna >= int(mesa_.anios().size())) return;
  const auto paloma = mesa_.palomaEnLista(fila, columna);
  // On a finalised desk even an empty cell goes to elegirPaloma, as an empty ring of that column's
  // year, so the desk's refusal is shown.
  if (mesa_.finalizado()) {
    mostrarResultado(mesa_.elegirPaloma(paloma.value_or(Anilla{{}, mesa_.anios()[size_t(columna)]})));
    return;
  }
  // Before finalising, an empty cell does nothing.
  if (!paloma) return;
  mostrarResultado(mesa_.elegirPaloma(*paloma));
  mostrarSeleccion();
}

void FrmEnceste::pulsarEncestada(int fila) {
  mostrarResultado(mesa_.elegirEncestada(fila));
  mostrarSeleccion();
  mostrarConcursos();
  // The clicked row is selected again after the redraw.
  msfPalomasConcurso_->selectRow(fila);
}

void FrmEnceste::quitarEncestada(int fila) {
  // No question means the row cannot be removed, so nothing is asked.
  const auto pregunta = mesa_.preguntaQuitar(fila);
  if (!pregunta) return;
  if (!Mensajes::preguntaDestructiva(*pregunta, kTituloMensajes, this)) return;
  mostrarResultado(mesa_.quitarEncestada(fila));
  // Full redraw: the list was reloaded and the selection cleared.
  mostrar();
}

void FrmEnceste::aceptar() {
  // On success the desk has cleared the selection and marks; either way everything is redrawn.
  mostrarResultado(mesa_.aceptar());
  mostrar();
}

void FrmEnceste::cancelar() {
  mesa_.cancelar();
  mostrar();
}

void FrmEnceste::finalizar() {
  // Finalising needs at least one basketed pigeon, otherwise the button silently does nothing.
  if (!mesa_.finalizado()) {
    if (!mesa_.ValidarFinalizarEnceste()) return;
    if (!Mensajes::pregunta(QStringLiteral("¿Desea finalizar el enceste?"), kTituloMensajes, this)) return;
    mostrarResultado(mesa_.finalizar(true));
  } else {
    // Reopening is offered only while the race is still ahead.
    if (!mesa_.puedeReabrir()) return;
    if (!Mensajes::pregunta(QStringLiteral("El enceste está finalizado. ¿Desea volver a desmarcarlo?"), kTituloMensajes, this))
      return;
    const ResultadoMesa r = mesa_.finalizar(false);
    mostrarResultado(r);
    // The caption returns only when the unmark was stored.
    if (r.hecho()) botonFinalizar_->setText(QStringLiteral("&Finalizar Enceste"));
  }
  // The notice follows the desk's state, which changes only when the write succeeded.
  lblEncesteFinalizado_->setVisible(mesa_.finalizado());
}

// "Imprimir CN1": a finalised basketing offers the copies of its sheet.
void FrmEnceste::imprimirCN1() {
  // The sheet is printed only for a finalised basketing.
  if (!mesa_.finalizado()) {
    Mensajes::critico(QStringLiteral("Debe finalizar el enceste para imprimir."), {}, this);
    return;
  }
  const EntregaEnceste& e = mesa_.entrega();
  // The sheet is kept in hoja_ for imprimirCopias; no sheet means the member was not found.
  hoja_ = CargarHojaEnceste(sesion_.gBaseDatos, e.fecha, e.puntoSuelta, {e.club, e.socio});
  if (!hoja_) {
    Mensajes::critico(QStringLiteral("El socio no existe."), {}, this);
    return;
  }
  // The offered copies depend on the sheet's last race number, empty when it has no races.
  panelImpresion_->ofrecer(CopiasOfrecidas(hoja_->concursos.empty() ? QString() : hoja_->concursos.back().numero));
  // The panel floats over the desk, above the lists, until it prints.
  panelImpresion_->move((width() - panelImpresion_->width()) / 2, (height() - panelImpresion_->height()) / 2);
  panelImpresion_->raise();
}

bool FrmEnceste::imprimirCopias(const CopiasHoja& copias) {
  // True, with nothing printed, when there is no sheet or no copy was ticked.
  if (!hoja_) return true;
  bool alguna = false;
  for (bool c : copias) alguna = alguna || c;
  if (!alguna) return true;
  // The chosen copies go on a copy of the sheet, so hoja_ keeps what was loaded.
  HojaEnceste hoja = *hoja_;
  hoja.copias = copias;
  return imprimirHojas(sesion_.rutas.gCarpetaTrabajo, {hoja}, this);
}

MesaReloj FrmEnceste::valoresReloj() const {
  const EntregaEnceste& e = mesa_.entrega();
  MesaReloj m;
  // 0 stands for no clock chosen.
  m.idReloj = mesa_.relojElegido.value_or(0);
  // The delivery's ISO date becomes a QDate for the clock code.
  m.enceste = {e.anio, QDate::fromString(e.fecha, Qt::ISODate), e.puntoSuelta, e.club, e.socio};
  m.nombreSocio = e.nombreSocio;
  // The number of rows in the basketed list.
  m.palomasEntradas = static_cast<int>(mesa_.encestadas().size());
  m.palomasSerie = mesa_.palomasSerie();
  // The first race of the grid, left as default when there are no races.
  if (!mesa_.concursos().empty()) m.primerConcurso = mesa_.concursos().front().numero;
  return m;
}

// The clock buttons: 7 "Capturar Enceste", 8 "Imprimir Enceste", 9
// "Capturar Comprobaciones", 10 "Imprimir Comprobaciones".
void FrmEnceste::reloj(int boton) {
  // The file name and port state go in and come back through estadoReloj_, so they carry over
  // between button presses.
  const MesaReloj valores = valoresReloj();
  estadoReloj_.nombreFichero = strNombreFichero;
  estadoReloj_.estado = strEstadoCapturaPuerto;
  switch (boton) {
    // Only the capture gets mesa_ itself and enters pigeons through its operations; the checks
    // capture gets the database instead.
    case 7: capturarEnceste(this, sesion_.rutas, valores, mesa_, estadoReloj_); break;
    case 8: imprimirFicheroReloj(this, sesion_.rutas, valores, false); break;
    case 9: capturarComprobaciones(this, sesion_.gBaseDatos, sesion_.rutas, valores, estadoReloj_); break;
    case 10: imprimirFicheroReloj(this, sesion_.rutas, valores, true); break;
    default: break;
  }
  strNombreFichero = estadoReloj_.nombreFichero;
  strEstadoCapturaPuerto = estadoReloj_.estado;
  // A capture may have entered pigeons, so the whole desk is redrawn.
  mostrar();
}

void FrmEnceste::salir() {
  // The clock message, if any, is shown, and the window closes whatever the outcome.
  mostrarResultado(mesa_.guardarReloj());
  done(QDialog::Accepted);
}

void FrmEnceste::concursoFederativo() {
  // Without a pigeon under the cursor either, the button does nothing.
  const QModelIndex i = msfPalomas_->currentIndex();
  // With no selection and a pigeon under the cursor, that pigeon is chosen first and a refusal
  // stops here; with no pigeon under the cursor the desk is called anyway and does nothing.
  if (!mesa_.seleccion() && mesa_.palomaEnLista(i.row(), i.column()) && !palomaDelCursor()) return;
  mostrarResultado(mesa_.concursoFederativo());
  mostrarConcursos();
}

void FrmEnceste::cambiar() {
  mostrarResultado(mesa_.cambiarSexo());
  mostrarSeleccion();
}

void FrmEnceste::palomas() {
  abrirPalomas_();
  // The list is hidden while the pigeons are reloaded and redrawn, then shown again.
  msfPalomas_->hide();
  mesa_.recargarPalomas();
  mostrarPalomas();
  msfPalomas_->show();
}

void abrirFrmEnceste(Sesion& sesion, const EntregaEnceste& entrega, QWidget* padre) {
  // The dialog runs modally and lives only for this call.
  FrmEnceste f(sesion, entrega, padre);
  f.exec();
}

}  // namespace vindaro::ui
