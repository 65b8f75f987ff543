#include "entries/ui/PaloConc.h"

#include "app/Datos.h"
#include "app/Formato.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Validar.h"
#include "entries/PanelConcursos.h"
#include "entries/ui/ModeloEntradas.h"

#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QRadioButton>
#include <QShortcut>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace vindaro::entradas {

namespace {
const QString kTitulo = QStringLiteral("VINDARO");
const QString kNoExiste = QStringLiteral("El concurso no existe.");

QLineEdit* caja(QWidget* padre, const QString& nombre, int largo = 0) {
  auto* c = new QLineEdit(padre);
  c->setObjectName(nombre);
  if (largo) c->setMaxLength(largo);
  resaltarFoco(c);
  return c;
}
}  // namespace

PaloConc::PaloConc(Sesion& sesion, QWidget* padre) : QDialog(padre), sesion_(sesion), db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("PaloConc"));
  setWindowTitle(QStringLiteral("Palomas a Concurso"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  construir();
  teclas();
  setFixedSize(1000, 680);
  ui::CentrarFormulario(this);
}

void PaloConc::construir() {
  auto* raiz = new QVBoxLayout(this);

  auto* arriba = new QGroupBox(QStringLiteral(" Datos del Concurso "), this);
  arriba->setObjectName(QStringLiteral("SSFrame1_0"));
  auto* ga = new QGridLayout(arriba);
  ga->addWidget(new QLabel(QStringLiteral("Fecha Concurso"), arriba), 0, 0);
  ga->addWidget(new QLabel(QStringLiteral("Nº Concurso"), arriba), 0, 1);
  MaskEdBox1 = caja(arriba, QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setInputMask(QStringLiteral("99/99/9999;_"));
  ui::prepararCajaConMascara(MaskEdBox1);
  MaskEdBox1->installEventFilter(this);
  Text1 = caja(arriba, QStringLiteral("Text1"), 2);
  Text1->installEventFilter(this);
  ga->addWidget(MaskEdBox1, 1, 0);
  ga->addWidget(Text1, 1, 1);
  Grid1_0 = new QTableWidget(1, 3, arriba);
  Grid1_0->setObjectName(QStringLiteral("Grid1_0"));
  Grid1_0->setHorizontalHeaderLabels({QStringLiteral("NC"), QStringLiteral("Tipo Campeonato"), QStringLiteral("Punto Suelta")});
  Grid1_0->verticalHeader()->hide();
  Grid1_0->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1_0->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid1_0->setColumnWidth(0, 40);
  Grid1_0->setColumnWidth(1, 135);
  Grid1_0->setColumnWidth(2, 220);
  ga->addWidget(Grid1_0, 0, 2, 3, 1);
  Label3_3 = new QLabel(QStringLiteral("Palomas del Socio"), arriba);
  Label3_3->setObjectName(QStringLiteral("Label3_3"));
  Grid1_1 = new QTableWidget(1, 1, arriba);
  Grid1_1->setObjectName(QStringLiteral("Grid1_1"));
  Grid1_1->horizontalHeader()->hide();
  Grid1_1->verticalHeader()->hide();
  Grid1_1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  ga->addWidget(Label3_3, 0, 3);
  ga->addWidget(Grid1_1, 1, 3, 2, 1);
  Label3_3->hide();
  Grid1_1->hide();
  arriba->setFixedHeight(170);
  raiz->addWidget(arriba);

  SSFrame1_1 = new QGroupBox(QStringLiteral(" Palomas a Concurso "), this);
  SSFrame1_1->setObjectName(QStringLiteral("SSFrame1_1"));
  auto* gb = new QGridLayout(SSFrame1_1);
  modelo_ = new ModeloEntradas(this);
  Grid1_2 = new QTableView(SSFrame1_1);
  Grid1_2->setObjectName(QStringLiteral("Grid1_2"));
  Grid1_2->setModel(modelo_);
  Grid1_2->verticalHeader()->hide();
  Grid1_2->verticalHeader()->setDefaultSectionSize(Grid1_2->fontMetrics().height() + 4);
  Grid1_2->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid1_2->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid1_2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1_2->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  const int anchos[] = {110, 50, 45, 55, 45, 150, 110, 80, 65, 25, 65, 65};
  for (int c = 0; c < ModeloEntradas::kColumnas; ++c) Grid1_2->setColumnWidth(c, anchos[c]);
  gb->addWidget(Grid1_2, 0, 0, 1, 13);

  // The input line, under the grid: its keys come with the entering of a pigeon.
  MaskEdBox2_[0] = caja(SSFrame1_1, QStringLiteral("MaskEdBox2_0"), 10);
  MaskEdBox2_[1] = caja(SSFrame1_1, QStringLiteral("MaskEdBox2_1"));
  MaskEdBox2_[1]->setInputMask(QStringLiteral("9999;_"));
  ui::prepararCajaConMascara(MaskEdBox2_[1]);
  MaskEdBox2_[2] = caja(SSFrame1_1, QStringLiteral("MaskEdBox2_2"));
  MaskEdBox2_[3] = caja(SSFrame1_1, QStringLiteral("MaskEdBox2_3"));
  for (int i : {2, 3}) {
    MaskEdBox2_[i]->setInputMask(QStringLiteral("99:99:99;_"));
    ui::prepararCajaConMascara(MaskEdBox2_[i]);
  }
  for (int i = 0; i < 3; ++i) {
    Label2_[i] = new QLabel(SSFrame1_1);
    Label2_[i]->setObjectName(QStringLiteral("Label2_%1").arg(i));
    Label2_[i]->setFrameShape(QFrame::Panel);
    Label2_[i]->setMinimumWidth(40);
  }
  for (int i = 0; i < 5; ++i) Text2_[i] = caja(SSFrame1_1, QStringLiteral("Text2_%1").arg(i), i == 0 ? 5 : 0);
  for (int i : {1, 2, 4}) Text2_[i]->setReadOnly(true);
  Text2_[3]->setMaxLength(1);
  lblIncidencia = new QLabel(SSFrame1_1);
  lblIncidencia->setObjectName(QStringLiteral("lblIncidencia"));
  lblIncidencia->setFrameShape(QFrame::Panel);
  lblIncidencia->setAlignment(Qt::AlignCenter);
  QWidget* linea[] = {MaskEdBox2_[0], MaskEdBox2_[1], Label2_[0], Label2_[1],     Label2_[2], Text2_[0],     Text2_[1],
                      Text2_[2],      Text2_[4],      MaskEdBox2_[2], Text2_[3], MaskEdBox2_[3], lblIncidencia};
  for (int i = 0; i < 13; ++i) gb->addWidget(linea[i], 1, i);
  for (QWidget* w : {static_cast<QWidget*>(MaskEdBox2_[0]), static_cast<QWidget*>(MaskEdBox2_[1]),
                     static_cast<QWidget*>(MaskEdBox2_[2]), static_cast<QWidget*>(MaskEdBox2_[3]),
                     static_cast<QWidget*>(Text2_[0]), static_cast<QWidget*>(Text2_[1]),
                     static_cast<QWidget*>(Text2_[2]), static_cast<QWidget*>(Text2_[3])})
    w->installEventFilter(this);

  construirMetodoAnterior(gb);

  pnlConcurso = new QFrame(SSFrame1_1);
  pnlConcurso->setObjectName(QStringLiteral("pnlConcurso"));
  static_cast<QFrame*>(pnlConcurso)->setFrameShape(QFrame::Box);
  auto* gp = new QVBoxLayout(pnlConcurso);
  panel_ = new PanelConcursos(this);
  grdConcurso = new QTableView(pnlConcurso);
  grdConcurso->setObjectName(QStringLiteral("grdConcurso"));
  grdConcurso->setModel(panel_);
  grdConcurso->verticalHeader()->hide();
  grdConcurso->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grdConcurso->setSelectionMode(QAbstractItemView::SingleSelection);
  connect(panel_, &QAbstractItemModel::modelReset, this, [this] {
    for (int c = 0; c < panel_->columnCount(); ++c) {
      grdConcurso->setColumnHidden(c, c < PanelConcursos::kColTitulo);
      grdConcurso->setColumnWidth(c, c == PanelConcursos::kColTitulo ? 100 : c == PanelConcursos::kColSeparador ? 8 : 30);
    }
    grdConcurso->resizeRowsToContents();
  });
  gp->addWidget(grdConcurso);
  auto* botonesPanel = new QHBoxLayout;
  auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), pnlConcurso);
  aceptar->setObjectName(QStringLiteral("cmdAceptar"));
  auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), pnlConcurso);
  cancelar->setObjectName(QStringLiteral("cmdCancelar"));
  botonesPanel->addWidget(aceptar);
  botonesPanel->addWidget(cancelar);
  gp->addLayout(botonesPanel);
  gb->addWidget(pnlConcurso, 0, 4, 1, 8);
  pnlConcurso->hide();
  ui::alPulsarBoton(aceptar, [this] { aceptarPanel(); });
  ui::alPulsarBoton(cancelar, [this] { cancelarPanel(); });
  SSFrame1_1->hide();
  raiz->addWidget(SSFrame1_1, 1);
  raiz->addStretch();

  auto* abajo = new QHBoxLayout;
  Label4 = new QLabel(this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setAlignment(Qt::AlignCenter);
  Label4->setFrameShape(QFrame::Box);
  Label4->setAutoFillBackground(true);
  Label4->setStyleSheet(QStringLiteral("background: grey; color: white;"));
  Label4->installEventFilter(this);
  abajo->addWidget(Label4, 1);
  auto* botones = new QGridLayout;
  vaciar_ = new QPushButton(QStringLiteral("&Vaciar"), this);
  vaciar_->setObjectName(QStringLiteral("cmdVaciar"));
  importar_ = new QPushButton(QStringLiteral("&Importar"), this);
  importar_->setObjectName(QStringLiteral("cmdImportar"));
  eliminar_ = new QPushButton(QStringLiteral("&Eliminar"), this);
  eliminar_->setObjectName(QStringLiteral("SSCommand1_1"));
  salir_ = new QPushButton(QStringLiteral("&Salir"), this);
  salir_->setObjectName(QStringLiteral("SSCommand1_0"));
  botones->addWidget(vaciar_, 0, 0);
  botones->addWidget(importar_, 1, 0);
  botones->addWidget(eliminar_, 0, 1);
  botones->addWidget(salir_, 1, 1);
  abajo->addLayout(botones);
  raiz->addLayout(abajo);
  for (auto* b : {vaciar_, importar_, eliminar_, salir_}) b->setAutoDefault(false);
  // Deleting works on the race open on this form: nothing until one is.
  eliminar_->setEnabled(false);
  vaciar_->setEnabled(false);
  ui::alPulsarBoton(importar_, [this] { importarPalomas(); });
}

void PaloConc::teclas() {
  alPulsar(MaskEdBox1, Qt::Key_Return, [this] { listarConcursosFecha(); });
  alPulsar(Text1, Qt::Key_Return, [this] { abrirConcurso(); });
  alPulsar(Text1, Qt::Key_Escape, [this] { MaskEdBox1->setFocus(); });
  auto* f9 = new QShortcut(QKeySequence(Qt::Key_F9), this);
  connect(f9, &QShortcut::activated, this, [this] { ui::protegido(this, [this] { busquedaRapida(); }); });
  connect(grdConcurso, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { panel_->pulsar(i.row(), i.column()); });
  alPulsar(grdConcurso, Qt::Key_Return, [this] {
    const QModelIndex i = grdConcurso->currentIndex();
    if (i.isValid()) panel_->pulsar(i.row(), i.column());
  });
  alPulsar(grdConcurso, Qt::Key_F12, [this] {
    bolMetodoNuevo = false;
    seleccionarConcursos();
  });
  grdConcurso->installEventFilter(this);
  ui::alPulsarBoton(salir_, [this] { accept(); });
  ui::alPulsarBoton(eliminar_, [this] { eliminarPaloma(); });
  ui::alPulsarBoton(vaciar_, [this] { vaciarConcurso(); });
  teclasLinea();
  teclasMetodoAnterior();
}

void PaloConc::teclasLinea() {
  QLineEdit* anilla = MaskEdBox2_[0];
  QLineEdit* anio = MaskEdBox2_[1];
  QLineEdit* hComp = MaskEdBox2_[2];
  QLineEdit* hCierre = MaskEdBox2_[3];
  QLineEdit* rosor = Text2_[0];
  QLineEdit* modalidad = Text2_[1];
  QLineEdit* series = Text2_[2];
  QLineEdit* dia = Text2_[3];
  alPulsar(anilla, Qt::Key_Return, [this] { enfocar(Caja::Anio); });
  alPulsar(anilla, Qt::Key_Escape, [this] {
    SSFrame1_1->hide();
    Grid1_1->hide();
    Label3_3->hide();
    MaskEdBox1->setFocus();
  });
  alPulsar(anio, Qt::Key_Return, [this] { buscarAnilla(); });
  alPulsar(anio, Qt::Key_Escape, [this] { enfocar(Caja::Anilla); });
  alPulsar(rosor, Qt::Key_Return, [this] {
    if (!linea_.bolImportando) seleccionarConcursos();
  });
  alPulsar(rosor, Qt::Key_Escape, [this] { enfocar(Caja::Anio); });
  alPulsar(rosor, Qt::Key_F12, [this] {
    bolMetodoNuevo = !bolMetodoNuevo;
    if (!linea_.bolImportando) seleccionarConcursos();
  });
  alPulsar(modalidad, Qt::Key_Return, [this] { enfocar(Caja::Series); });
  alPulsar(modalidad, Qt::Key_Escape, [this] { enfocar(Caja::Rosor); });
  for (int flecha : {Qt::Key_Up, Qt::Key_Down})
    alPulsar(modalidad, flecha, [this] {
      if (!SSPanel2_[0]->isVisible()) return;
      Grid1_3->setFocus();
      Grid1_3->setCurrentCell(0, 0);
    });
  alPulsar(series, Qt::Key_Return, [this] { enfocar(Caja::HComprobacion); });
  alPulsar(series, Qt::Key_Escape, [this] { enfocar(Caja::Modalidad); });
  alPulsar(hComp, Qt::Key_Return, [this] { horaComprobacion(); });
  alPulsar(hComp, Qt::Key_Escape, [this] { enfocar(Caja::Series); });
  alPulsar(dia, Qt::Key_Return, [this] { diaLlegada(); });
  alPulsar(dia, Qt::Key_Escape, [this] { enfocar(Caja::HComprobacion); });
  alPulsar(hCierre, Qt::Key_Return, [this] { anadirPaloma(); });
  alPulsar(hCierre, Qt::Key_Escape, [this] { enfocar(Caja::Dia); });
  connect(Grid1_1, &QTableWidget::cellClicked, this,
          [this](int fila, int) { ui::protegido(this, [&] { elegirPalomaSocio(fila); }); });
  connect(Grid1_2, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { ui::protegido(this, [&] { editarFila(i.row()); }); });
}

void PaloConc::tomarLinea() {
  linea_.anilla = MaskEdBox2_[0]->text();
  linea_.anio = MaskEdBox2_[1]->text();
  linea_.hComprobacion = MaskEdBox2_[2]->text();
  linea_.hCierre = MaskEdBox2_[3]->text();
  linea_.rosor = Text2_[0]->text();
  linea_.modalidad = Text2_[1]->text();
  linea_.series = Text2_[2]->text();
  linea_.dia = Text2_[3]->text();
  linea_.apuestas = Text2_[4]->text();
  linea_.etiquetaApuestas = Text2_[4]->property("etiqueta").toString();
}

void PaloConc::mostrarLinea() {
  // A cleared ring is held as ten blanks; the box shows it empty, so that
  // what is typed is not pushed out by the blanks.
  MaskEdBox2_[0]->setText(linea_.anilla.trimmed().isEmpty() ? QString() : linea_.anilla);
  MaskEdBox2_[1]->setText(linea_.anio);
  MaskEdBox2_[2]->setText(linea_.hComprobacion);
  MaskEdBox2_[3]->setText(linea_.hCierre);
  Label2_[0]->setText(linea_.club);
  Label2_[1]->setText(linea_.socio);
  Label2_[2]->setText(linea_.pichonAdulta);
  Text2_[0]->setText(linea_.rosor);
  Text2_[1]->setText(linea_.modalidad);
  Text2_[2]->setText(linea_.series);
  Text2_[3]->setText(linea_.dia);
  Text2_[4]->setText(linea_.apuestas);
  Text2_[4]->setProperty("etiqueta", linea_.etiquetaApuestas);
  lblIncidencia->setText(linea_.incidencia);
}

void PaloConc::enfocar(Caja caja) {
  QLineEdit* c = nullptr;
  switch (caja) {
    case Caja::Anilla: c = MaskEdBox2_[0]; break;
    case Caja::Anio: c = MaskEdBox2_[1]; break;
    case Caja::Rosor: c = Text2_[0]; break;
    case Caja::Modalidad: c = Text2_[1]; break;
    case Caja::Series: c = Text2_[2]; break;
    case Caja::HComprobacion: c = MaskEdBox2_[2]; break;
    case Caja::Dia: c = Text2_[3]; break;
    case Caja::HCierre: c = MaskEdBox2_[3]; break;
  }
  c->setFocus();
  c->selectAll();
}

void PaloConc::cargarPalomasSocio() {
  ++cargasListaSocio_;
  ui::VaciarGrid(Grid1_1);
  const QStringList palomas = palomasAVueloDelSocio(db_, linea_.club, linea_.socio);
  for (int i = 0; i < palomas.size(); ++i) {
    if (i > 0) Grid1_1->insertRow(i);
    Grid1_1->setItem(i, 0, new QTableWidgetItem(palomas[i]));
  }
}

void PaloConc::buscarAnilla() {
  if (!abierto_) return;
  tomarLinea();
  const PasoAnilla p = pasoAnilla(db_, linea_, modelo_->rejilla(), abierto_->fecha.year());
  if (p.bolErrorEntrada) bolErrorEntrada = true;
  mostrarLinea();
  if (p.filaExistente >= 0) Grid1_2->setCurrentIndex(modelo_->index(p.filaExistente, 0));
  if (p.socioCambiado) {
    Label3_3->setText(p.tituloSocio);
    cargarPalomasSocio();
  }
  for (const Mensaje& m : p.mensajes) Mensajes::mostrar(m, this);
  enfocar(p.foco);
}

void PaloConc::horaComprobacion() {
  tomarLinea();
  const Paso p = pasoHoraComprobacion(linea_, intDiasConcurso);
  Text2_[3]->setText(linea_.dia);
  enfocar(p.foco);
}

void PaloConc::diaLlegada() {
  tomarLinea();
  const Paso p = pasoDia(linea_);
  if (p.bolErrorEntrada) bolErrorEntrada = true;
  for (const Mensaje& m : p.mensajes) Mensajes::mostrar(m, this);
  enfocar(p.foco);
}

bool PaloConc::anadirPaloma() {
  if (!abierto_) return false;
  tomarLinea();
  PasoGuardar p = pasoGuardar(db_, *abierto_, linea_);
  if (!p.hecho) return false;
  if (p.bolErrorEntrada) bolErrorEntrada = true;
  // While importing, a failing store undoes the whole import, which
  // reports it.
  if (p.errorBaseDatos && linea_.bolImportando && !p.mensajes.empty()) {
    falloGuardado_ = p.mensajes.back();
    p.mensajes.pop_back();
  }
  if (p.fila) {
    const int fila = modelo_->poner(*p.fila);
    Grid1_2->scrollTo(modelo_->index(fila, 0));
    mostrarLinea();
  }
  for (const Mensaje& m : p.mensajes) Mensajes::mostrar(m, this);
  enfocar(p.foco);
  return p.fila.has_value();
}

void PaloConc::elegirPalomaSocio(int fila) {
  const QTableWidgetItem* item = Grid1_1->item(fila, 0);
  const QString clave = item ? item->text().trimmed() : QString();
  if (clave.isEmpty()) return;
  tomarLinea();
  linea_.vaciarEntrada();
  linea_.anilla = clave.left(10);
  linea_.anio = clave.right(4);
  mostrarLinea();
  buscarAnilla();
}

void PaloConc::editarFila(int fila) {
  if (fila >= 0 && fila < modelo_->rowCount()) {
    tomarLinea();
    editarDesdeFila(linea_, modelo_->filas()[fila]);
    mostrarLinea();
  }
  enfocar(Caja::Anilla);
}

bool PaloConc::eventFilter(QObject* o, QEvent* e) {
  if (o == MaskEdBox1 && e->type() == QEvent::FocusIn)
    pista(QStringLiteral("Fecha del concurso en el que se van a incluir las palomas (F9 : Búsqueda rápida)"));
  else if (o == Text1 && e->type() == QEvent::FocusIn)
    pista(QStringLiteral("Número del concurso, para dicha fecha, en el que va a incluir las palomas"));
  else if (o == MaskEdBox1 && e->type() == QEvent::FocusOut && isVisible())
    ui::protegido(this, [this] { comprobarFecha(); });
  else if (e->type() == QEvent::FocusIn && (o == MaskEdBox2_[0] || o == MaskEdBox2_[1] || o == MaskEdBox2_[2] ||
                                            o == MaskEdBox2_[3] || o == Text2_[0] || o == Text2_[1] ||
                                            o == Text2_[2] || o == Text2_[3])) {
    static const QString pistas[] = {
        QStringLiteral("Nº de anilla de la paloma que va a concurso"),
        QStringLiteral("Año correspondiente al nº de anilla de la paloma"),
        QStringLiteral("Hora de comprobación de la paloma"),
        QStringLiteral("Hora de cierre del comprobador"),
        QStringLiteral("Número de rosor de la paloma a concurso (F12: Introducción de palomas a concurso mediante "
                       "método anterior)"),
        QStringLiteral("Campeonatos y Modalidades en los que participa la paloma (S=participa/N=no participa)"),
        QStringLiteral("Series en las que participa la paloma"),
        QStringLiteral("Día en el que llegó la paloma")};
    QObject* cajas[] = {MaskEdBox2_[0], MaskEdBox2_[1], MaskEdBox2_[2], MaskEdBox2_[3],
                        Text2_[0],      Text2_[1],      Text2_[2],      Text2_[3]};
    for (int i = 0; i < 8; ++i)
      if (o == cajas[i]) pista(pistas[i]);
    pnlConcurso->hide();
    if (o == MaskEdBox2_[0] || o == MaskEdBox2_[1]) cerrarMetodoAnterior();
  } else if (e->type() == QEvent::FocusOut && (o == MaskEdBox2_[2] || o == MaskEdBox2_[3]) && isVisible() &&
             !linea_.bolImportando) {
    if (horaIncorrecta(static_cast<QLineEdit*>(o)->text()))
      ui::protegido(this, [this] { Mensajes::aviso(kHoraIncorrecta, QStringLiteral("AVISO"), this); });
  } else if (o == grdConcurso && e->type() == QEvent::FocusIn) {
    pista(QStringLiteral("F12: Introducción de palomas a concurso mediante método anterior"));
  } else if (e->type() == QEvent::FocusIn && qobject_cast<QRadioButton*>(o)) {
    // Moving among the options moves the choice with the focus.
    static_cast<QRadioButton*>(o)->setChecked(true);
  } else if (o == Label4 && e->type() == QEvent::MouseButtonPress)
    pnlConcurso->setVisible(!pnlConcurso->isVisible());
  return QDialog::eventFilter(o, e);
}

void PaloConc::pista(const QString& texto) { Label4->setText(texto); }

bool PaloConc::fechaValida(QDate* fecha) const {
  const QDate d = fechaDesdeTexto(MaskEdBox1->text());
  if (fecha) *fecha = d;
  return MaskEdBox1->hasAcceptableInput() && d.isValid();
}

bool PaloConc::comprobarFecha() {
  if (QString(MaskEdBox1->text()).remove(u'/').trimmed().isEmpty() || fechaValida()) return true;
  Mensajes::aviso(QStringLiteral("La fecha introducida no es correcta."), kTitulo, this);
  MaskEdBox1->setFocus();
  return false;
}

int PaloConc::llenarListaConcursos(const std::vector<ConcursoDeFecha>& concursos, bool tambienAntiguos) {
  ui::VaciarGrid(Grid1_0);
  if (tambienAntiguos) ui::VaciarGrid(Grid1_3);
  int n = 0;
  for (const auto& c : concursos) {
    const auto punto = ui::ValidarPuntoSuelta(db_, c.puntoSuelta, this);
    const auto campeonato = ui::ValidarCampeonato(db_, c.tCampeonato, this);
    if (!punto || !campeonato) continue;
    const int fila = n == 0 ? 0 : Grid1_0->rowCount();
    if (n > 0) Grid1_0->insertRow(fila);
    Grid1_0->setItem(fila, 0, new QTableWidgetItem(c.numero));
    Grid1_0->setItem(fila, 1, new QTableWidgetItem(campeonato->gNombreCampeonato));
    Grid1_0->setItem(fila, 2, new QTableWidgetItem(punto->gNombrePuntoSuelta));
    if (tambienAntiguos) {
      if (n > 0) Grid1_3->insertRow(fila);
      const FilaConcursoAntiguo a = filaConcursoAntiguo(c, campeonato->gNombreCampeonato);
      const QString celdas[] = {a.numero, a.campeonato, a.marca, a.pichonAdulta};
      for (int col = 0; col < 4; ++col) Grid1_3->setItem(fila, col, new QTableWidgetItem(celdas[col]));
    }
    ++n;
  }
  return n;
}

void PaloConc::listarConcursosFecha() {
  QDate fecha;
  if (!fechaValida(&fecha)) return;
  const auto concursos = concursosDeFecha(db_, fecha);
  if (concursos.empty()) {
    Mensajes::critico(kNoExiste, kTitulo, this);
    MaskEdBox1->setFocus();
    return;
  }
  if (llenarListaConcursos(concursos) > 0) {
    Grid1_0->setCurrentCell(0, 0);
    Grid1_0->setFocus();
  }
}

void PaloConc::abrirConcurso() {
  QDate fecha;
  if (!fechaValida(&fecha)) return;
  const QString numero = Text1->text().trimmed().isEmpty() ? QString() : Text1->text();
  const auto concursos = concursosDeFecha(db_, fecha, numero);
  if (concursos.empty()) {
    bolErrorEntrada = true;
    Mensajes::critico(kNoExiste, kTitulo, this);
    MaskEdBox1->setFocus();
    return;
  }
  intDiasConcurso = concursos.front().duracion;
  if (llenarListaConcursos(concursos, true) == 0) {
    bolErrorEntrada = true;
    return;
  }

  const ConcursoAbierto abierto{fecha, numero};
  abierto_ = abierto;
  sesion_.gFechaConcurso = fechaATexto(fecha);
  sesion_.gNumeroConcurso = Text1->text();
  eliminar_->setEnabled(true);
  vaciar_->setEnabled(true);

  SSFrame1_1->show();
  Label3_3->show();
  ui::VaciarGrid(Grid1_1);
  Label3_3->setText(QStringLiteral("Palomas del Socio"));
  Grid1_1->show();
  vaciarEntrada();
  modelo_->mostrar(cargarEntradas(db_, abierto));
  panel_->cargar(concursosDelPanel(db_, fecha, numero));
  pnlConcurso->hide();
  MaskEdBox2_[0]->setFocus();
}

void PaloConc::vaciarEntrada() {
  linea_ = LineaPaloma{};
  mostrarLinea();
}

void PaloConc::busquedaRapida() {
  if (!hayConcursos(db_)) {
    Mensajes::informacion(QStringLiteral("No existe ningún concurso."), kTitulo, this);
    return;
  }
  const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Concurso"));
  if (r.elegida && !r.codigo.isEmpty() && fechaDesdeTexto(r.fecha).isValid()) {
    MaskEdBox1->setText(fechaATexto(fechaDesdeTexto(r.fecha)));
    Text1->setText(r.codigo);
    listarConcursosFecha();
  }
  // Once the search has closed and given the focus back.
  QTimer::singleShot(0, MaskEdBox1, [this] { MaskEdBox1->setFocus(); });
}

bool PaloConc::eliminarFila(int fila) {
  if (!abierto_ || fila < 0 || fila >= modelo_->rowCount()) return false;
  const FilaEntrada f = modelo_->filas()[fila];
  Grid1_2->setCurrentIndex(modelo_->index(fila, 0));
  if (!Mensajes::pregunta(QStringLiteral("¿Eliminar la paloma : ") + f.clave() + u'?', kTitulo, this)) return false;
  entradas::eliminarPaloma(db_, *abierto_, f.anilla, f.anio);
  modelo_->quitar(fila);
  return true;
}

void PaloConc::eliminarPaloma() { eliminarFila(Grid1_2->currentIndex().row()); }

void PaloConc::vaciarConcurso() {
  if (!abierto_ || !Mensajes::pregunta(QStringLiteral("Esta opción borra todas las palomas que van a dicho concurso, no "
                                                       "pudiendo recuperarlas. ¿Está seguro de realizar dicha operación?"),
                                       QStringLiteral("AVISO"), this))
    return;
  // Each pigeon is asked about once, from the top; those answered Yes go
  // together, in one transaction and one reset of the grid.
  std::vector<bool> quitadas(size_t(modelo_->rowCount()), false);
  std::vector<entradas::PalomaAQuitar> palomas;
  for (int fila = 0; fila < modelo_->rowCount(); ++fila) {
    const FilaEntrada& f = modelo_->filas()[size_t(fila)];
    Grid1_2->setCurrentIndex(modelo_->index(fila, 0));
    if (!Mensajes::pregunta(QStringLiteral("¿Eliminar la paloma : ") + f.clave() + u'?', kTitulo, this)) continue;
    quitadas[size_t(fila)] = true;
    palomas.push_back({f.anilla, f.anio});
  }
  if (palomas.empty()) return;
  entradas::eliminarPalomas(db_, *abierto_, palomas);
  modelo_->quitar(quitadas);
}

void PaloConc::seleccionarConcursos() {
  if (!bolMetodoNuevo) {
    abrirMetodoAnterior();
    return;
  }
  cerrarMetodoAnterior();
  panel_->marcar(TextosEntrada::leer(Text2_[1]->text(), Text2_[2]->text()));
  pnlConcurso->show();
  pnlConcurso->raise();
  grdConcurso->setFocus();
  if (panel_->rowCount() > 0) grdConcurso->setCurrentIndex(panel_->index(0, PanelConcursos::kColPrimeraModalidad));
}

void PaloConc::aceptarPanel() {
  QString error;
  const auto textos = panel_->aceptar(&error);
  if (!textos) {
    Mensajes::informacion(error, kTitulo, this);
    return;
  }
  Text2_[1]->setText(textos->textoModalidad());
  Text2_[2]->setText(textos->textoSeries());
  // No race of the date has a stake layout yet: on to the check time.
  MaskEdBox2_[2]->setFocus();
  pnlConcurso->hide();
}

void PaloConc::cancelarPanel() {
  ui::SeleccionarTexto(Text2_[0]);
  pnlConcurso->hide();
}

void PaloConc::construirMetodoAnterior(QGridLayout* marco) {
  const auto panel = [this](int i) {
    auto* p = new QFrame(SSFrame1_1);
    p->setObjectName(QStringLiteral("SSPanel2_%1").arg(i));
    p->setFrameShape(QFrame::Box);
    p->setAutoFillBackground(true);
    p->hide();
    SSPanel2_[i] = p;
    return p;
  };
  const auto cabecera = [](QWidget* padre, const QString& texto, const QString& nombre, int ancho) {
    auto* l = new QLabel(texto, padre);
    l->setObjectName(nombre);
    l->setFrameShape(QFrame::Panel);
    l->setFrameShadow(QFrame::Raised);
    l->setAlignment(Qt::AlignCenter);
    if (ancho) l->setFixedWidth(ancho);
    return l;
  };
  const auto rejilla = [](QWidget* padre, const QString& nombre) {
    auto* g = new QTableWidget(1, 4, padre);
    g->setObjectName(nombre);
    g->horizontalHeader()->hide();
    g->verticalHeader()->hide();
    g->verticalHeader()->setDefaultSectionSize(g->fontMetrics().height() + 4);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setColumnHidden(3, true);
    return g;
  };

  // Races: number, championship, mark; column 3 holds the race's
  // young/adult rule, never shown.
  QWidget* p0 = panel(0);
  auto* g0 = new QGridLayout(p0);
  g0->setSpacing(0);
  g0->addWidget(cabecera(p0, QStringLiteral("NC"), QStringLiteral("SSPanel3_0"), 30), 0, 0);
  g0->addWidget(cabecera(p0, QStringLiteral("Tipo Campeonato"), QStringLiteral("SSPanel3_1"), 160), 0, 1);
  g0->addWidget(cabecera(p0, QString(), QStringLiteral("SSPanel3_2"), 22), 0, 2);
  Grid1_3 = rejilla(p0, QStringLiteral("Grid1_3"));
  Grid1_3->setColumnWidth(0, 28);
  Grid1_3->setColumnWidth(1, 158);
  Grid1_3->setColumnWidth(2, 20);
  g0->addWidget(Grid1_3, 1, 0, 1, 4);
  p0->setFixedWidth(260);
  marco->addWidget(p0, 0, 0, 1, 4, Qt::AlignTop | Qt::AlignLeft);

  // The five modality options.
  QWidget* p1 = panel(1);
  auto* g1 = new QVBoxLayout(p1);
  const QString opciones[] = {QStringLiteral("Serie-Designada"), QStringLiteral("Designada"), QStringLiteral("Serie"),
                              QStringLiteral("Concurso"), QStringLiteral("Fuera Concurso")};
  for (int i = 0; i < 5; ++i) {
    SSOption1_[i] = new QRadioButton(opciones[i], p1);
    SSOption1_[i]->setObjectName(QStringLiteral("SSOption1_%1").arg(i));
    SSOption1_[i]->installEventFilter(this);
    g1->addWidget(SSOption1_[i]);
  }
  g1->addStretch();
  marco->addWidget(p1, 0, 4, 1, 2, Qt::AlignTop);

  // Series: code, mark, then the pigeons and series counts, never shown.
  QWidget* p2 = panel(2);
  auto* g2 = new QGridLayout(p2);
  g2->setSpacing(0);
  g2->addWidget(cabecera(p2, QStringLiteral("Nº de Serie"), QStringLiteral("SSPanel3_3"), 85), 0, 0);
  g2->addWidget(cabecera(p2, QString(), QStringLiteral("SSPanel3_4"), 22), 0, 1);
  Grid1_4 = rejilla(p2, QStringLiteral("Grid1_4"));
  Grid1_4->setColumnWidth(0, 83);
  Grid1_4->setColumnWidth(1, 20);
  Grid1_4->setColumnHidden(2, true);
  g2->addWidget(Grid1_4, 1, 0, 1, 3);
  p2->setFixedWidth(140);
  marco->addWidget(p2, 0, 6, 1, 3, Qt::AlignTop | Qt::AlignLeft);
}

void PaloConc::teclasMetodoAnterior() {
  const auto filaActual = [](QTableWidget* g) { return g->currentRow(); };
  alPulsar(Grid1_3, Qt::Key_Space, [=, this] { pulsarConcursoAntiguo(filaActual(Grid1_3)); });
  alPulsar(Grid1_3, Qt::Key_Return, [=, this] { introConcursoAntiguo(filaActual(Grid1_3)); });
  alPulsar(Grid1_3, Qt::Key_Escape, [this] {
    cerrarMetodoAnterior();
    enfocar(Caja::Modalidad);
  });
  alPulsarOtra(Grid1_3, [this](const QKeyEvent& k) {
    const QString t = k.text();
    if (t.size() != 1 || !MetodoAnterior::esLetraMarca(t[0])) return false;
    metodo_.letra(Grid1_3->currentRow(), t[0]);
    pintarConcursosAntiguos();
    return true;
  });
  connect(Grid1_3, &QTableWidget::cellClicked, this,
          [this](int fila, int) { ui::protegido(this, [&] { pulsarConcursoAntiguo(fila); }); });

  for (int i = 0; i < 5; ++i) {
    alPulsar(SSOption1_[i], Qt::Key_Return, [this, i] { confirmarOpcion(i); });
    alPulsar(SSOption1_[i], Qt::Key_Escape, [this] {
      SSPanel2_[1]->hide();
      Grid1_3->setFocus();
    });
  }

  alPulsar(Grid1_4, Qt::Key_Space, [this] {
    metodo_.alternarSerie(Grid1_4->currentRow());
    pintarSeriesAntiguas();
  });
  alPulsarOtra(Grid1_4, [this](const QKeyEvent& k) {
    const QString t = k.text();
    if (t.size() != 1 || !MetodoAnterior::esLetraMarca(t[0])) return false;
    metodo_.letraSerie(Grid1_4->currentRow(), t[0]);
    pintarSeriesAntiguas();
    return true;
  });
  alPulsar(Grid1_4, Qt::Key_Return, [this] { confirmarSeries(); });
  alPulsar(Grid1_4, Qt::Key_Escape, [this] {
    SSPanel2_[2]->hide();
    const int o = opcionElegida();
    SSOption1_[o < 0 ? int(OpcionModalidad::Concurso) : o]->setFocus();
  });
  // A click marks or unmarks a series; the marks reach the texts with Enter.
  connect(Grid1_4, &QTableWidget::cellClicked, this, [this](int fila, int) {
    metodo_.alternarSerie(fila);
    pintarSeriesAntiguas();
  });
}

TextosEntrada PaloConc::textosLinea() const { return TextosEntrada::leer(Text2_[1]->text(), Text2_[2]->text()); }

void PaloConc::ponerTextos(const TextosEntrada& t) {
  Text2_[1]->setText(t.textoModalidad());
  Text2_[2]->setText(t.textoSeries());
}

int PaloConc::opcionElegida() const {
  for (int i = 0; i < 5; ++i)
    if (SSOption1_[i]->isChecked()) return i;
  return -1;
}

void PaloConc::abrirMetodoAnterior() {
  pnlConcurso->hide();
  // The races grid as the race's opening filled it; a blank row is no race.
  std::vector<CarreraAntigua> filas;
  for (int f = 0; f < Grid1_3->rowCount(); ++f) {
    const auto celda = [&](int c) { return Grid1_3->item(f, c) ? Grid1_3->item(f, c)->text() : QString(); };
    if (!celda(0).isEmpty()) filas.push_back({celda(0), celda(1), celda(2), celda(3)});
  }
  metodo_.cargarConcursos(std::move(filas));
  metodo_.marcarDesdeTextos(textosLinea());
  pintarConcursosAntiguos();
  SSPanel2_[0]->show();
  SSPanel2_[0]->raise();
  Grid1_3->setFocus();
  Grid1_3->setCurrentCell(0, 0);
}

void PaloConc::cerrarMetodoAnterior() {
  for (QWidget* p : SSPanel2_) p->hide();
}

void PaloConc::pintarConcursosAntiguos() {
  const auto& c = metodo_.concursos();
  for (int f = 0; f < int(c.size()) && f < Grid1_3->rowCount(); ++f) {
    auto* item = Grid1_3->item(f, 2);
    if (!item) Grid1_3->setItem(f, 2, item = new QTableWidgetItem);
    item->setText(c[size_t(f)].marca);
  }
}

void PaloConc::pintarSeriesAntiguas() {
  const auto& s = metodo_.series();
  ui::VaciarGrid(Grid1_4);
  for (int f = 0; f < int(s.size()); ++f) {
    if (f > 0) Grid1_4->insertRow(f);
    const QString celdas[] = {s[size_t(f)].codigo, s[size_t(f)].marca, QString::number(s[size_t(f)].nPalomas),
                              QString::number(s[size_t(f)].nSeries)};
    for (int col = 0; col < 4; ++col) Grid1_4->setItem(f, col, new QTableWidgetItem(celdas[col]));
  }
}

void PaloConc::pulsarConcursoAntiguo(int fila) {
  if (fila < 0 || fila >= int(metodo_.concursos().size())) return;
  Grid1_3->setCurrentCell(fila, Grid1_3->currentColumn() < 0 ? 0 : Grid1_3->currentColumn());
  if (const auto rechazo = metodo_.alternar(fila, Label2_[2]->text())) {
    Mensajes::mostrar(*rechazo, this);
    return;
  }
  pintarConcursosAntiguos();
  introConcursoAntiguo(fila);
}

void PaloConc::introConcursoAntiguo(int fila) {
  if (fila < 0 || fila >= int(metodo_.concursos().size())) return;
  filaAntigua_ = fila;
  TextosEntrada textos = textosLinea();
  const auto opcion = metodo_.intro(fila, textos);
  if (!opcion) {
    ponerTextos(textos);
    return;
  }
  SSPanel2_[1]->show();
  SSPanel2_[1]->raise();
  QRadioButton* b = SSOption1_[int(*opcion)];
  b->setChecked(true);
  b->setFocus();
}

void PaloConc::confirmarOpcion(int opcion) {
  const auto o = OpcionModalidad(opcion);
  if (o == OpcionModalidad::Serie || o == OpcionModalidad::SerieDesignada) {
    if (!abierto_ || filaAntigua_ < 0) return;
    const QString numero = metodo_.concursos()[size_t(filaAntigua_)].numero;
    metodo_.cargarSeries(seriesAntiguas(db_, abierto_->fecha, numero), numero, textosLinea());
    pintarSeriesAntiguas();
    SSPanel2_[2]->show();
    SSPanel2_[2]->raise();
    Grid1_4->setFocus();
    Grid1_4->setCurrentCell(0, 0);
    return;
  }
  TextosEntrada textos = textosLinea();
  metodo_.confirmar(filaAntigua_, o, textos);
  ponerTextos(textos);
  SSPanel2_[2]->hide();
  SSPanel2_[1]->hide();
  Grid1_3->setFocus();
}

void PaloConc::confirmarSeries() {
  const int o = opcionElegida();
  TextosEntrada textos = textosLinea();
  metodo_.confirmar(filaAntigua_, o < 0 ? OpcionModalidad::Serie : OpcionModalidad(o), textos);
  ponerTextos(textos);
  SSPanel2_[2]->hide();
  SSPanel2_[1]->hide();
  Grid1_3->setFocus();
}

void abrirPaloConc(Sesion& sesion, QWidget* padre) {
  PaloConc ventana(sesion, padre);
  ventana.exec();
}

}  // namespace vindaro::entradas

namespace vindaro::entradas {

void PaloConc::vaciarPantalla() {
  Text1->clear();
  ui::VaciarGrid(Grid1_1);
  modelo_->mostrar({});
  for (QLabel* l : Label2_) l->clear();
}

void PaloConc::importarPalomas() {
  QDate fecha;
  if (!fechaValida(&fecha)) {
    Mensajes::informacion(QStringLiteral("ERROR: Introduzca una fecha valida y vuelva a intentarlo"),
                          QStringLiteral("Vindaro"), this);
    MaskEdBox1->setFocus();
    return;
  }
  sesion_.gFechaConcurso = fechaATexto(fecha);
  if (!Mensajes::pregunta(QStringLiteral("Se va a realizar la importación de las palomas desde la Base de Datos "
                                         "Temporal a la aplicación.\r\n¿Desea continuar?"),
                          kTitulo, this))
    return;
  if (!importarPalomasTemporal(fecha)) return;
  // Every race of the date with all its entries.
  Text1->clear();
  abrirConcurso();
}

bool PaloConc::importarPalomasTemporal(const QDate& fecha) {
  QApplication::setOverrideCursor(Qt::WaitCursor);
  const auto fin = qScopeGuard([this] {
    linea_.bolImportando = false;
    falloGuardado_.reset();
    QApplication::restoreOverrideCursor();
  });
  const auto fallo = [this](const QString& texto) {
    Mensajes::informacion(QStringLiteral("ERROR: ") + texto, QStringLiteral("Vindaro"), this);
    return false;
  };

  std::vector<EntradaTemporal> staged;
  {
    // Read whole and closed at once: nothing in it is changed.
    AperturaTerminal terminal = abrirTerminalLectura(sesion_.rutas.gRutaBDTerminal);
    if (!terminal.error.isEmpty()) return fallo(terminal.error);
    try {
      staged = ConsultaPalomasTemporal(terminal.conexion, fecha);
    } catch (const ErrorBD& e) {
      return fallo(e.texto());
    }
  }
  if (staged.empty()) return fallo(QStringLiteral("No se ha encontrado datos que importar para este concurso"));

  std::vector<PalomaNoEntrada> noEntradas;
  try {
    const bool hayEnceste = HayEnceste(db_, fecha);
    // All or nothing: a failing store undoes every entry of the run.
    Transaccion t(db_);
    vaciarPantalla();
    SSFrame1_1->show();
    for (size_t i = 0; i < staged.size(); ++i) {
      const EntradaTemporal& e = staged[i];
      if (i > 0 && e.tCampeonato != staged[i - 1].tCampeonato) vaciarPantalla();
      std::optional<QString> motivo = filaInservible(e);
      if (!motivo) motivo = importarFila(e, fecha, hayEnceste);
      linea_.bolImportando = false;
      if (motivo) noEntradas.push_back({e.clave(), e.nConcurso.value_or(QString()), *motivo});
    }
    t.confirmar();
  } catch (const ErrorBD& e) {
    vaciarPantalla();
    return fallo(e.texto() + QStringLiteral("\r\nNo se ha introducido ninguna paloma de esta importación."));
  }
  try {
    Mensajes::mostrar(informeCierre(hayFueraDeConcurso(db_, fecha), noEntradas), this);
  } catch (const ErrorBD& e) {
    return fallo(e.texto());
  }
  return true;
}

std::optional<QString> PaloConc::importarFila(const EntradaTemporal& e, const QDate& fecha, bool hayEnceste) {
  bolErrorEntrada = false;
  tomarLinea();
  linea_.vaciarEntrada();
  mostrarLinea();
  linea_.bolImportando = true;

  Text1->setText(*e.nConcurso);
  abrirConcurso();
  if (bolErrorEntrada) return QStringLiteral("no se ha podido abrir el concurso");
  // Opening the race starts a clean line.
  linea_.bolImportando = true;

  MaskEdBox2_[0]->setText(e.paloma->rightJustified(10, u' '));
  enfocar(Caja::Anio);
  MaskEdBox2_[1]->setText(e.anio->rightJustified(4, u' '));
  buscarAnilla();
  if (bolErrorEntrada) return QStringLiteral("rechazada al buscar la paloma");

  // The rosor's Enter does nothing while importing: the row brings its
  // modality and series texts.
  Text2_[0]->setText(e.rosor.value_or(QString()));
  Text2_[1]->setText(e.campMod);
  enfocar(Caja::Series);
  Text2_[2]->setText(e.campSerie);
  enfocar(Caja::HComprobacion);
  MaskEdBox2_[2]->setText(*e.hComprobacion);
  horaComprobacion();

  if (e.dia->size() > Text2_[3]->maxLength()) {
    // More than the box holds is no day of the week: the day's own refusal.
    LineaPaloma conDia;
    conDia.dia = *e.dia;
    const Paso p = pasoDia(conDia);
    bolErrorEntrada = p.bolErrorEntrada;
    for (const Mensaje& m : p.mensajes) Mensajes::mostrar(m, this);
  } else {
    Text2_[3]->setText(*e.dia);
    diaLlegada();
  }
  if (bolErrorEntrada) return QStringLiteral("día de llegada incorrecto");

  MaskEdBox2_[3]->setText(e.hCierre.value_or(QStringLiteral("21:00:00")));
  const QString hComprobacion = MaskEdBox2_[2]->text();
  const QString hCierre = MaskEdBox2_[3]->text();
  const QString horaMala = QStringLiteral("la hora de comprobación no es una hora válida");
  const QString cierreMalo = QStringLiteral("la hora de cierre no es una hora válida");

  // A member basketed on the date only gets the clock data on the entries
  // he has.
  if (hayEnceste && socioEncestado(db_, fecha, Label2_[0]->text(), Label2_[1]->text())) {
    const DatosRelojEscritos w = escribirDatosReloj(db_, fecha, *e.paloma, e.anio->trimmed().toInt(), hComprobacion,
                                                    Text2_[3]->text().trimmed().toInt(), hCierre);
    if (!w.hayEntrada) return QStringLiteral("el socio tiene enceste en la fecha y la paloma no está encestada");
    if (!w.horaComprobacion) return horaMala + QStringLiteral("; se conserva la guardada");
    if (!w.horaCierre) return cierreMalo + QStringLiteral("; se conserva la guardada");
    return std::nullopt;
  }

  const bool guardada = anadirPaloma();
  if (falloGuardado_) throw ErrorBD(falloGuardado_->texto);
  if (guardada) return std::nullopt;
  if (!horaValida(hComprobacion)) return horaMala;
  if (!horaValida(hCierre)) return cierreMalo;
  return QStringLiteral("no se ha podido guardar");
}

}  // namespace vindaro::entradas
