#include "frmImportarFichero.h"

#include "app/Arranque.h"
#include "app/Constantes.h"
#include "app/Impresora.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "clocks/ListadosImportacion.h"
#include "clocks/ui/RejillasImportacion.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFileDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace vindaro::ui {

namespace {

// The window's own messages carry this title; the editor's and the
// search's carry the program's.

constexpr int kPixelesPorTwip = 15;
int px(int twips) { return twips / kPixelesPorTwip; }

// Picks the grid's current row and shows it whole.
void situarFila(QTableView* grid, int fila) {
  if (fila < 0 || fila >= grid->model()->rowCount()) return;
  grid->setCurrentIndex(grid->model()->index(fila, 0));
  grid->selectRow(fila);
}

// The terminal's file layout: name, first position, length, value.
// Widths in proportion to the window's 3315, 1995, 1665 and 1695 twips,
// fitted to the frame so that no column hides behind a scroll bar.
std::vector<ColumnaRejilla<CampoFichero>> columnasCampos() {
  constexpr Qt::Alignment kIzquierda = Qt::AlignLeft | Qt::AlignVCenter;
  constexpr Qt::Alignment kDerecha = Qt::AlignRight | Qt::AlignVCenter;
  return {
      {.titulo = QStringLiteral("Nombre del Campo"), .ancho = 208, .alineacion = kIzquierda,
       .alineacionTitulo = kIzquierda, .texto = [](const CampoFichero& c) { return c.Campo; }},
      {.titulo = QStringLiteral("Posición Inicial"), .ancho = 124, .alineacion = kDerecha, .alineacionTitulo = kDerecha,
       .texto = [](const CampoFichero& c) { return QString::number(c.PosicionInicial); }},
      {.titulo = QStringLiteral("Longitud"), .ancho = 104, .alineacion = kDerecha, .alineacionTitulo = kDerecha,
       .texto = [](const CampoFichero& c) { return QString::number(c.Longitud); }},
      {.titulo = QStringLiteral("Valor"), .ancho = 104, .alineacion = kDerecha, .alineacionTitulo = kDerecha,
       .texto = [](const CampoFichero& c) { return c.Valor; }},
  };
}

QLineEdit* caja(const QString& nombre, int maximo, bool derecha, QWidget* padre) {
  auto* c = new QLineEdit(padre);
  c->setObjectName(nombre);
  c->setMaxLength(maximo);
  if (derecha) c->setAlignment(Qt::AlignRight);
  return c;
}

}  // namespace

frmImportarFichero::frmImportarFichero(const Sesion& sesion, QWidget* padre)
    : QDialog(padre), sesion_(sesion), federacion_(sesion.parametros.gClubPorDefecto == kClubFederacion) {
  setObjectName(QStringLiteral("frmImportarFichero"));
  setWindowTitle(QStringLiteral("Importar fichero"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  construir();
  ajustarModoInstalacion();
  conectar();
  modoEdicion(false);

  QString error;
  bool abierta = false;
  std::optional<QString> primero;
  ejecutar(this, {QStringLiteral("Abriendo la base de datos de terminales...")}, [&](Avance&) {
    QSqlDatabase db;
    try {
      abierta = AbrirBaseDatosTerminal(sesion_.rutas.gRutaBDTerminal, error, db);
    } catch (const ErrorBD& e) {
      error = e.texto();
    }
    if (!abierta) return;
    base_ = Conexion(db);
    primero = moverTerminal(baseTerminal(), MovimientoTerminal::Primero, QString());
  });
  if (!abierta) {
    Mensajes::informacion(QStringLiteral("ERROR: ") + error, kTituloVindaro, this);
    return;
  }
  if (primero) protegido(this, [&] { mostrarTerminal(*primero); });
}

frmImportarFichero::~frmImportarFichero() = default;

std::optional<Terminal> frmImportarFichero::terminalActual() const {
  if (codigoMostrado_.isEmpty() || !baseTerminal().isValid()) return std::nullopt;
  return terminalPorCodigo(baseTerminal(), codigoMostrado_);
}

// ---------------------------------------------------------------- building

void frmImportarFichero::construir() {
  setFixedSize(px(8910), px(8685));
  auto* columna = new QVBoxLayout(this);
  columna->setContentsMargins(6, 6, 6, 6);
  columna->addWidget(construirFicha());
  columna->addWidget(construirCampos(), 1);
  columna->addWidget(construirPalomas(), 1);
  columna->addWidget(construirBotonera());

  lblAyuda = new QLabel(this);
  lblAyuda->setObjectName(QStringLiteral("lblAyuda"));
  lblAyuda->setAlignment(Qt::AlignCenter);
  lblAyuda->setMinimumHeight(22);
  lblAyuda->setStyleSheet(QStringLiteral("QLabel { background-color: #808080; color: white; }"));
  columna->addWidget(lblAyuda);
}

QWidget* frmImportarFichero::construirFicha() {
  pnlTerminal = new QFrame(this);
  pnlTerminal->setObjectName(QStringLiteral("pnlTerminal"));
  auto* exterior = new QVBoxLayout(pnlTerminal);
  exterior->setContentsMargins(0, 0, 0, 0);
  auto* marco = new QGroupBox(QStringLiteral("Datos de la Terminal"), pnlTerminal);
  marco->setObjectName(QStringLiteral("SSFrame1"));
  exterior->addWidget(marco);
  auto* rejilla = new QGridLayout(marco);

  cajaCodigo = caja(QStringLiteral("Text_0"), 5, true, marco);
  cajaCodigo->setFixedWidth(70);
  cajaNombre = caja(QStringLiteral("Text_1"), 50, false, marco);
  cajaFichero = caja(QStringLiteral("Text_2"), 150, false, marco);
  cajaFichero->setReadOnly(true);
  cmdFichero = new QPushButton(QStringLiteral("..."), marco);
  cmdFichero->setObjectName(QStringLiteral("cmdFichero"));
  cmdFichero->setFixedWidth(30);
  cmdFichero->setAutoDefault(false);

  rejilla->addWidget(new QLabel(QStringLiteral("Código"), marco), 0, 0);
  rejilla->addWidget(cajaCodigo, 0, 1, Qt::AlignLeft);
  rejilla->addWidget(new QLabel(QStringLiteral("Nombre"), marco), 1, 0);
  rejilla->addWidget(cajaNombre, 1, 1, 1, 2);
  rejilla->addWidget(new QLabel(QStringLiteral("Fichero"), marco), 2, 0);
  rejilla->addWidget(cajaFichero, 2, 1);
  rejilla->addWidget(cmdFichero, 2, 2);
  rejilla->setColumnStretch(1, 1);

  ayudas_.insert(cajaCodigo, QStringLiteral("Código del Terminal (F7 : Búsqueda Rápida)."));
  ayudas_.insert(cajaNombre, QStringLiteral("Nombre del Terminal."));
  ayudas_.insert(cajaFichero, QStringLiteral("Nombre del Fichero que genera."));
  return pnlTerminal;
}

QWidget* frmImportarFichero::construirCampos() {
  frmCamposTerminal = new QGroupBox(this);
  frmCamposTerminal->setObjectName(QStringLiteral("frmCamposTerminal"));
  auto* columna = new QVBoxLayout(frmCamposTerminal);

  modeloCampos_ = new ModeloRejilla<CampoFichero>(columnasCampos(), this);
  modeloCampos_->ponerFilaEnBlanco(true);
  GrdCampos = new QTableView(frmCamposTerminal);
  GrdCampos->setObjectName(QStringLiteral("GrdCampos"));
  prepararRejilla(GrdCampos, modeloCampos_);
  GrdCampos->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  GrdCampos->horizontalHeader()->setHighlightSections(false);
  GrdCampos->horizontalHeader()->setStretchLastSection(true);
  GrdCampos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  GrdCampos->verticalHeader()->setDefaultSectionSize(18);
  int ancho = 0;
  for (const auto& c : modeloCampos_->tablaDeColumnas()) ancho += c.ancho;
  GrdCampos->setFixedWidth(ancho + 2 * GrdCampos->frameWidth() + 18);
  columna->addWidget(GrdCampos, 1, Qt::AlignLeft);

  // The edit line, one box under each column.
  auto* linea = new QHBoxLayout;
  linea->setSpacing(0);
  cboCampo = new QComboBox(frmCamposTerminal);
  cboCampo->setObjectName(QStringLiteral("cboCampo"));
  cboCampo->setEditable(false);
  cboCampo->setFixedWidth(GrdCampos->columnWidth(0) + GrdCampos->frameWidth());
  cajaPosicion = caja(QStringLiteral("Text_3"), 4, true, frmCamposTerminal);
  cajaLongitud = caja(QStringLiteral("Text_4"), 4, true, frmCamposTerminal);
  cajaValor = caja(QStringLiteral("Text_5"), 4, true, frmCamposTerminal);
  cajaPosicion->setFixedWidth(GrdCampos->columnWidth(1));
  cajaLongitud->setFixedWidth(GrdCampos->columnWidth(2));
  cajaValor->setFixedWidth(GrdCampos->columnWidth(3));
  linea->addWidget(cboCampo);
  linea->addWidget(cajaPosicion);
  linea->addWidget(cajaLongitud);
  linea->addWidget(cajaValor);
  linea->addStretch();
  columna->addLayout(linea);

  ayudas_.insert(cboCampo, QStringLiteral("Campo que se buscará en el fichero."));
  ayudas_.insert(cajaPosicion, QStringLiteral("Posición en la que comienza el campo en el fichero."));
  ayudas_.insert(cajaLongitud, QStringLiteral("Tamaño del campo dentro del fichero."));
  ayudas_.insert(cajaValor, QStringLiteral("Valor que tomará en el fichero."));
  cargarListaCampos();
  return frmCamposTerminal;
}

QWidget* frmImportarFichero::construirPalomas() {
  pnlPalomas = new QFrame(this);
  pnlPalomas->setObjectName(QStringLiteral("pnlPalomas"));
  auto* columna = new QVBoxLayout(pnlPalomas);
  columna->setContentsMargins(0, 0, 0, 0);
  // The two result grids of the import: pigeons staged and lines failed.
  rejillas_ = new RejillasImportacion(pnlPalomas);
  columna->addWidget(rejillas_, 1);
  auto* fila = new QHBoxLayout;
  fila->addStretch();
  cmdImprimir = new QPushButton(QStringLiteral("&Imprimir"), pnlPalomas);
  cmdImprimir->setObjectName(QStringLiteral("cmdImprimir"));
  cmdImprimirPorSocio = new QPushButton(QStringLiteral("&Imprimir por socio"), pnlPalomas);
  cmdImprimirPorSocio->setObjectName(QStringLiteral("cmdImprimirPorSocio"));
  for (auto* b : {cmdImprimir, cmdImprimirPorSocio}) {
    b->setAutoDefault(false);
    fila->addWidget(b);
  }
  columna->addLayout(fila);
  return pnlPalomas;
}

QTableView* frmImportarFichero::palomasExistentes() const { return rejillas_->rejillaExistentes(); }
QTableView* frmImportarFichero::incidencias() const { return rejillas_->rejillaIncidencias(); }

QWidget* frmImportarFichero::construirBotonera() {
  auto* marco = frmBotonera = new QFrame(this);
  marco->setObjectName(QStringLiteral("frmBotonera"));
  marco->setFrameShape(QFrame::StyledPanel);
  auto* fila = new QHBoxLayout(marco);
  const std::pair<QStyle::StandardPixmap, const char*> pasos[] = {
      {QStyle::SP_MediaSkipBackward, "Primero"},
      {QStyle::SP_MediaSeekBackward, "Anterior"},
      {QStyle::SP_FileDialogContentsView, "Buscar (F7)"},
      {QStyle::SP_MediaSeekForward, "Siguiente"},
      {QStyle::SP_MediaSkipForward, "Último"},
  };
  for (int i = 0; i < 5; ++i) {
    auto* b = new QPushButton(marco);
    b->setObjectName(QStringLiteral("cmdMovimiento_%1").arg(i));
    b->setIcon(style()->standardIcon(pasos[i].first));
    b->setToolTip(QString::fromUtf8(pasos[i].second));
    b->setFixedWidth(36);
    b->setAutoDefault(false);
    cmdMovimiento[i] = b;
    fila->addWidget(b);
  }
  fila->addStretch();
  auto boton = [&](QPushButton*& b, const QString& nombre, const QString& texto) {
    b = new QPushButton(texto, marco);
    b->setObjectName(nombre);
    b->setAutoDefault(false);
    fila->addWidget(b);
  };
  boton(cmdNuevo, QStringLiteral("cmdNuevo"), QStringLiteral("&Nuevo"));
  boton(cmdEliminar, QStringLiteral("cmdEliminar"), QStringLiteral("&Eliminar"));
  boton(cmdImportar, QStringLiteral("cmdImportar"), QStringLiteral("&Importar"));
  boton(cmdAceptar, QStringLiteral("cmdAceptar"), QStringLiteral("&Aceptar"));
  boton(cmdCancelar, QStringLiteral("cmdCancelar"), QStringLiteral("&Cancelar"));
  boton(cmdSalir, QStringLiteral("cmdSalir"), QStringLiteral("&Salir"));
  return marco;
}

void frmImportarFichero::ajustarModoInstalacion() {
  frmCamposTerminal->setVisible(federacion_);
  pnlPalomas->setVisible(!federacion_);
  // The club's card: only the file can change.
  cajaCodigo->setReadOnly(!federacion_);
  cajaNombre->setReadOnly(!federacion_);
  if (!federacion_) {
    // The club's window is as wide as the result grids' eight columns, so
    // the check time and the reason show without scrolling.
    const QTableView* g = palomasExistentes();
    const int grid = g->horizontalHeader()->length() + 2 * g->frameWidth() +
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent) + 40;
    setFixedWidth(std::max(width(), grid + 12));
  }
}

void frmImportarFichero::conectar() {
  const MovimientoTerminal movimientos[] = {MovimientoTerminal::Primero, MovimientoTerminal::Anterior,
                                            MovimientoTerminal::Primero, MovimientoTerminal::Siguiente,
                                            MovimientoTerminal::Ultimo};
  for (int i = 0; i < 5; ++i) {
    if (i == 2)
      alPulsarBoton(cmdMovimiento[i], [this] { buscar(); });
    else
      alPulsarBoton(cmdMovimiento[i], [this, m = movimientos[i]] { mover(m); });
  }
  alPulsarBoton(cmdNuevo, [this] { nuevo(); });
  alPulsarBoton(cmdEliminar, [this] { eliminar(); });
  alPulsarBoton(cmdAceptar, [this] { aceptar(); });
  alPulsarBoton(cmdCancelar, [this] { cancelar(); });
  alPulsarBoton(cmdFichero, [this] { elegirFichero(); });
  alPulsarBoton(cmdImportar, [this] { importar(); });
  alPulsarBoton(cmdImprimir, [this] { imprimir(false); });
  alPulsarBoton(cmdImprimirPorSocio, [this] { imprimir(true); });
  alPulsarBoton(cmdSalir, [this] { accept(); });

  auto* f7 = new QShortcut(QKeySequence(Qt::Key_F7), this);
  f7->setContext(Qt::WindowShortcut);
  connect(f7, &QShortcut::activated, this, [this] { protegido(this, [this] { buscar(); }); });

  // Card boxes.
  soloCifras(cajaCodigo);
  alPulsar(cajaCodigo, Qt::Key_Return, [this] { enterCodigo(); });
  alPulsar(cajaCodigo, Qt::Key_Escape, [] {});
  alPulsar(cajaNombre, Qt::Key_Return, [this] { foco(cajaFichero); });
  alPulsar(cajaNombre, Qt::Key_Escape, [this] { foco(cajaCodigo); });
  alPulsar(cajaFichero, Qt::Key_Return, [this] {
    if (federacion_)
      foco(cboCampo);
    else
      foco(cmdAceptar->isHidden() ? static_cast<QWidget*>(cmdImportar) : cmdAceptar);
  });
  alPulsar(cajaFichero, Qt::Key_Escape, [this] { foco(cajaNombre); });

  // The layout's edit line.
  connect(cboCampo, &QComboBox::activated, this, [this] {
    if (!cargando_) modoEdicion(true);
  });
  alPulsar(cboCampo, Qt::Key_Return, [this] { enterCampo(); });
  alPulsar(cboCampo, Qt::Key_Escape, [this] { foco(cajaFichero); });
  soloCifras(cajaPosicion);
  soloCifras(cajaLongitud);
  alPulsar(cajaPosicion, Qt::Key_Return, [this] { enterPosicion(); });
  alPulsar(cajaPosicion, Qt::Key_Escape, [this] { foco(cboCampo); });
  alPulsar(cajaLongitud, Qt::Key_Return, [this] { enterLongitudOValor(cajaLongitud); });
  alPulsar(cajaLongitud, Qt::Key_Escape, [this] { foco(cajaPosicion); });
  alPulsar(cajaValor, Qt::Key_Return, [this] { enterLongitudOValor(cajaValor); });
  alPulsar(cajaValor, Qt::Key_Escape, [this] { foco(cboCampo); });
  // The value of "Linea" is a line number; "CaracterInicial" takes any text.
  alPulsarOtra(cajaValor, [this](const QKeyEvent& k) {
    if (letraConAlt(k)) return true;
    const QString t = k.text();
    if (t.isEmpty() || !t.front().isPrint() || (k.modifiers() & Qt::ControlModifier)) return false;
    const bool linea = cboCampo->currentText().compare(QLatin1String("Linea"), Qt::CaseInsensitive) == 0;
    return linea && !t.front().isDigit();
  });
  connect(GrdCampos, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { protegido(this, [this, fila = i.row()] { sacarFila(fila); }); });
  connect(GrdCampos->selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& i) {
    if (!cargando_) situarFila(GrdCampos, i.row());
  });

  // An Alt+letter that no button took is a missed shortcut, never typing.
  for (QLineEdit* c : {cajaCodigo, cajaNombre, cajaFichero, cajaPosicion, cajaLongitud})
    alPulsarOtra(c, [](const QKeyEvent& k) { return letraConAlt(k); });
  for (QLineEdit* c : {cajaCodigo, cajaNombre, cajaFichero, cajaPosicion, cajaLongitud, cajaValor}) {
    connect(c, &QLineEdit::textEdited, this, [this] {
      if (!cargando_) modoEdicion(true);
    });
    resaltarFoco(c);
  }
  resaltarFoco(cboCampo);
  for (QWidget* w : std::initializer_list<QWidget*>{cajaCodigo, cajaNombre, cajaFichero, cboCampo, cajaPosicion,
                                                     cajaLongitud, cajaValor, cmdAceptar, cmdCancelar, cmdImprimir,
                                                     cmdNuevo, cmdSalir, cmdMovimiento[0], cmdMovimiento[1],
                                                     cmdMovimiento[2], cmdMovimiento[3], cmdMovimiento[4]})
    w->installEventFilter(this);
}

bool frmImportarFichero::eventFilter(QObject* objeto, QEvent* evento) {
  if (evento->type() == QEvent::FocusIn) {
    auto* w = static_cast<QWidget*>(objeto);
    lblAyuda->setText(ayudas_.value(w));
    if (auto* c = qobject_cast<QLineEdit*>(w); c && !cargando_ && !c->isReadOnly())
      QMetaObject::invokeMethod(c, &QLineEdit::selectAll, Qt::QueuedConnection);
  }
  return QDialog::eventFilter(objeto, evento);
}

void frmImportarFichero::reject() {
  // The window closes through Salir, shown only while browsing.
  if (!enEdicion_) QDialog::reject();
}

// ---------------------------------------------------------------- state

void frmImportarFichero::modoEdicion(bool editando) {
  enEdicion_ = editando;
  cmdAceptar->setVisible(editando);
  cmdCancelar->setVisible(editando);
  cmdSalir->setVisible(!editando);
  for (auto* b : cmdMovimiento) b->setVisible(!editando);
  cmdImportar->setVisible(!editando && !federacion_);
  cmdNuevo->setVisible(!editando && federacion_);
  cmdEliminar->setVisible(!editando && federacion_);
}

void frmImportarFichero::foco(QWidget* control) {
  if (control && control->isEnabled() && control->isVisibleTo(this)) control->setFocus();
}

void frmImportarFichero::mostrarTerminal(const QString& codigo) {
  const auto ficha = leerFichaTerminal(baseTerminal(), codigo);
  if (!ficha) return;
  cargando_ = true;
  codigoMostrado_ = ficha->Codigo;
  cajaCodigo->setText(ficha->Codigo);
  cajaNombre->setText(ficha->Nombre);
  cajaFichero->setText(ficha->NombreFichero);
  campos_.cargar(ficha->campos);
  cargando_ = false;
  cargarRejilla();
}

void frmImportarFichero::limpiarTerminal() {
  cargando_ = true;
  for (QLineEdit* c : {cajaCodigo, cajaNombre, cajaFichero, cajaPosicion, cajaLongitud, cajaValor}) c->clear();
  campos_.vaciar();
  cargando_ = false;
  cargarRejilla();
}

void frmImportarFichero::cargarRejilla() {
  cargando_ = true;
  modeloCampos_->mostrar(campos_.filas());
  cargando_ = false;
  cargarListaCampos();
}

void frmImportarFichero::cargarListaCampos() {
  cargando_ = true;
  cboCampo->clear();
  cboCampo->addItems(campos_.nombresOfrecidos());
  cboCampo->setCurrentIndex(-1);
  cargando_ = false;
}

void frmImportarFichero::limpiarLineaCampo() {
  cargando_ = true;
  cboCampo->setCurrentIndex(-1);
  cajaPosicion->clear();
  cajaLongitud->clear();
  cajaValor->clear();
  cargando_ = false;
}

void frmImportarFichero::vaciarResultados() {
  resultado_ = ResultadoImportacion();
  rejillas_->vaciar();
}

FichaTerminal frmImportarFichero::fichaDeCajas() const {
  return {cajaCodigo->text(), cajaNombre->text(), cajaFichero->text(), campos_.filas()};
}

// ---------------------------------------------------------------- commands

void frmImportarFichero::mover(MovimientoTerminal movimiento) {
  limpiarLineaCampo();
  vaciarResultados();
  if (!baseTerminal().isValid()) return;
  if (const auto codigo = moverTerminal(baseTerminal(), movimiento, codigoMostrado_)) mostrarTerminal(*codigo);
}

void frmImportarFichero::buscar() {
  limpiarLineaCampo();
  vaciarResultados();
  if (!baseTerminal().isValid()) return;
  if (!hayTerminales(baseTerminal())) {
    Mensajes::informacion(QStringLiteral("No existe ningun terminal."), kTituloMensajes, this);
  } else {
    const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Terminal"), baseTerminal());
    activateWindow();
    if (r.elegida && !r.codigo.isEmpty()) mostrarTerminal(r.codigo);
  }
  foco(cajaNombre);
}

void frmImportarFichero::nuevo() {
  if (!baseTerminal().isValid()) return;
  nuevo_ = true;
  limpiarTerminal();
  modoEdicion(true);
  cajaCodigo->setReadOnly(false);
  cargando_ = true;
  cajaCodigo->setText(SiguienteCodigoTerminal(baseTerminal()));
  cargando_ = false;
  cajaCodigo->setFocus();
  cajaCodigo->selectAll();
}

void frmImportarFichero::aceptar() {
  if (!baseTerminal().isValid()) return;
  // The code is saved as Enter writes it: five digits with leading zeros.
  if (federacion_) {
    cargando_ = true;
    cajaCodigo->setText(formatoCodigoTerminal(cajaCodigo->text().trimmed()));
    cargando_ = false;
  }
  const FichaTerminal ficha = fichaDeCajas();
  const ValidacionTerminal v = ValidarTerminal(baseTerminal(), ficha, nuevo_, codigoMostrado_);
  if (!v.valida()) {
    Mensajes::informacion(mensajeValidacion(v), kTituloVindaro, this);
    switch (v.primera) {
      case CajaTerminal::Codigo: foco(cajaCodigo); break;
      case CajaTerminal::Nombre: foco(cajaNombre); break;
      case CajaTerminal::Fichero: foco(cmdFichero); break;
    }
    return;
  }
  QString guardado;
  try {
    const bool nuevaFila = federacion_ && (nuevo_ || !hayTerminales(baseTerminal()));
    guardado = GuardarTerminal(baseTerminal(), ficha, nuevaFila ? QString() : codigoMostrado_, federacion_);
  } catch (const ErrorBD& e) {
    // Nothing was written; the edit stays as typed, so a second Accept
    // tries the same save again.
    Mensajes::informacion(QStringLiteral("ERROR: \n") + e.texto(), kTituloVindaro, this);
    return;
  }
  mostrarTerminal(guardado);
  limpiarLineaCampo();
  modoEdicion(false);
  nuevo_ = false;
  cajaCodigo->setReadOnly(true);
  cajaCodigo->setFocus();
  cajaCodigo->selectAll();
}

void frmImportarFichero::cancelar() {
  modoEdicion(false);
  limpiarTerminal();
  if (baseTerminal().isValid()) {
    // The terminal shown before the edit; when it has gone, the first.
    if (!codigoMostrado_.isEmpty() && terminalPorCodigo(baseTerminal(), codigoMostrado_))
      mostrarTerminal(codigoMostrado_);
    else if (const auto primero = moverTerminal(baseTerminal(), MovimientoTerminal::Primero, QString()))
      mostrarTerminal(*primero);
    else
      codigoMostrado_.clear();
  }
  nuevo_ = false;
  cajaCodigo->setReadOnly(true);
  cajaCodigo->setFocus();
  cajaCodigo->selectAll();
}

void frmImportarFichero::eliminar() {
  if (!baseTerminal().isValid() || !hayTerminales(baseTerminal()) || codigoMostrado_.isEmpty()) return;
  const bool si = Mensajes::preguntaAceptar(QStringLiteral("¿Eliminar la terminal actual?"), kTituloMensajes, this, true);
  // The window takes the activation back from the closed question, so its
  // mnemonics (Alt+S) answer the next key instead of typing into a box.
  activateWindow();
  if (!si) return;
  try {
    EliminarTerminal(baseTerminal(), codigoMostrado_);
  } catch (const ErrorBD& e) {
    Mensajes::aviso(QStringLiteral("ERROR: ") + e.texto() + QStringLiteral(" No se puede borrar el registro"),
                    kTituloMensajes, this);
    return;
  }
  limpiarTerminal();
  codigoMostrado_.clear();
  vaciarResultados();
  if (const auto codigo = terminalTrasEliminar(baseTerminal())) mostrarTerminal(*codigo);
}

void frmImportarFichero::elegirFichero() {
  if (cajaCodigo->text().isEmpty()) return;
  QFileDialog dialogo(this);
  dialogo.setObjectName(QStringLiteral("cmdDialog"));
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setOption(QFileDialog::ReadOnly);
  dialogo.setFileMode(QFileDialog::ExistingFile);
  dialogo.setNameFilter(QStringLiteral("Fichero generado por el Terminal (*)"));
  dialogo.setDirectory(carpetaInicialFichero(cajaFichero->text(), sesion_.rutas.gCarpetaTrabajo));
  const bool elegido = dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty();
  // The window takes the activation back from the closed chooser at once,
  // so the focus moves below land in it.
  activateWindow();
  if (!elegido) return;
  cargando_ = true;
  cajaFichero->setText(dialogo.selectedFiles().first());
  cargando_ = false;
  modoEdicion(true);
  foco(cmdAceptar);
}

void frmImportarFichero::importar() {
  const auto terminal = terminalActual();
  if (!terminal) {
    // No terminal: the run refuses before it touches anything, and the
    // grids keep what they show.
    Mensajes::mostrar(importarFicheroTerminal(sesion_.gBaseDatos, baseTerminal(), QString(), QString()).mensaje, this);
    return;
  }
  const bool seguir = Mensajes::mostrar(preguntaImportarFichero(), this);
  activateWindow();
  if (!seguir) return;
  // Whatever the run gives, success or failure, is now the last result.
  vaciarResultados();
  ResultadoImportacion r;
  if (!ejecutar(this, {QStringLiteral("Importando el fichero del terminal...")}, [&](Avance&) {
        r = importarFicheroTerminal(sesion_.gBaseDatos, baseTerminal(), terminal->Codigo, terminal->NombreFichero);
      }))
    return;
  resultado_ = std::move(r);
  rejillas_->mostrar(resultado_);
  Mensajes::mostrar(resultado_.mensaje, this);
}

void frmImportarFichero::imprimir(bool porSocio) {
  const CabeceraListadoImportacion cabecera{sesion_.parametros.gNombreClubPorDefecto, cajaCodigo->text(),
                                            cajaNombre->text(), cajaFichero->text()};
  // The command buttons stay out of reach while the listing prints.
  frmBotonera->hide();
  const ResultadoImpresion r =
      ui::imprimir(this, sesion_.rutas.gCarpetaTrabajo, {QStringLiteral("Imprimiendo el listado de la importación...")},
                   [&](Impresora& imp) -> std::optional<Mensaje> {
                     return porSocio ? imprimirImportacionPorSocio(imp, sesion_.gBaseDatos, cabecera, resultado_)
                                     : imprimirResultadoImportacion(imp, cabecera, resultado_);
                   });
  frmBotonera->show();
  ultimoPdf_ = r.rutaPdf;
}

// ---------------------------------------------------------------- keys

void frmImportarFichero::enterCodigo() {
  if (!cargando_ && !cajaCodigo->isReadOnly() && !cajaCodigo->text().trimmed().isEmpty()) {
    const QString conFormato = formatoCodigoTerminal(cajaCodigo->text().trimmed());
    if (conFormato != cajaCodigo->text()) {
      cajaCodigo->setText(conFormato);
      if (!cargando_) modoEdicion(true);
    }
  }
  foco(cajaNombre);
}

void frmImportarFichero::enterCampo() {
  cargando_ = true;
  if (esCampoDeControl(cboCampo->currentText())) {
    cajaPosicion->setText(QStringLiteral("0"));
    cajaLongitud->setText(QStringLiteral("0"));
    cajaPosicion->setEnabled(false);
    cajaLongitud->setEnabled(false);
    cajaValor->clear();
    cajaValor->setEnabled(true);
    cargando_ = false;
    foco(cajaValor);
  } else {
    cajaPosicion->clear();
    cajaLongitud->clear();
    cajaValor->clear();
    cajaPosicion->setEnabled(true);
    cajaLongitud->setEnabled(true);
    cajaValor->setEnabled(false);
    cargando_ = false;
    foco(cajaPosicion);
  }
}

void frmImportarFichero::enterPosicion() {
  if (!cboCampo->currentText().isEmpty()) {
    if (cajaPosicion->text().isEmpty()) cajaPosicion->setText(QStringLiteral("0"));
    if (!esNumeroCaja(cajaPosicion->text())) {
      Mensajes::critico(kErrorPosicion, kTituloMensajes, this);
      cajaPosicion->clear();
      cajaPosicion->setFocus();
      return;
    }
  }
  foco(cajaLongitud);
}

void frmImportarFichero::enterLongitudOValor(QLineEdit* caja) {
  const QString campo = cboCampo->currentText();
  if (campo.isEmpty()) {
    foco(cmdAceptar->isHidden() ? cmdMovimiento[0] : cmdAceptar);
    return;
  }
  cargando_ = true;
  if (caja->text().isEmpty()) caja->setText(QStringLiteral("0"));
  const bool libre = campo.compare(QLatin1String("CaracterInicial"), Qt::CaseInsensitive) == 0 && caja == cajaValor;
  if (!libre && !esNumeroCaja(caja->text())) {
    cargando_ = false;
    Mensajes::critico(caja == cajaLongitud ? kErrorLongitud : kErrorValor, kTituloMensajes, this);
    caja->clear();
    caja->setFocus();
    return;
  }
  campos_.anadir(campo, cajaPosicion->text(), cajaLongitud->text(), cajaValor->text());
  cargando_ = false;
  cargarRejilla();
  situarFila(GrdCampos, modeloCampos_->cuantasFilas() - 1);
  limpiarLineaCampo();
  foco(cmdMovimiento[0]->isHidden() ? cmdAceptar : cmdMovimiento[0]);
}

void frmImportarFichero::sacarFila(int fila) {
  if (!modeloCampos_->hayFila(fila) || modeloCampos_->fila(fila).Campo.isEmpty()) return;
  modoEdicion(true);
  const CampoFichero c = campos_.sacar(fila);
  cargarRejilla();
  cargando_ = true;
  cboCampo->setCurrentIndex(cboCampo->findText(c.Campo, Qt::MatchFixedString));
  cajaPosicion->setText(QString::number(c.PosicionInicial));
  cajaLongitud->setText(QString::number(c.Longitud));
  cajaValor->setText(c.Valor);
  cargando_ = false;
  cboCampo->setFocus();
}

void abrirImportarFichero(Sesion& sesion, QWidget* padre) {
  frmImportarFichero f(sesion, padre);
  f.exec();
}

}  // namespace vindaro::ui
