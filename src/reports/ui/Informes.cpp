/*
 * A catalogue of saved reports and an editor for their design. abrir opens the support connection
 * and fills the combo; choosing an entry reads that report into elegido_, and "&Ver Diseño" builds
 * diseno_ from it. mostrarListas then copies diseno_'s four lists and its conditions into the
 * grids of the four tabs. Every control edits diseno_ and refreshes the grids, and "&Aceptar"
 * hands the design to the Imformprn preview. Saving or deleting writes to the support database and
 * reloads the catalogue, which drops both elegido_ and diseno_. Button indexes (kSalir, kGuardar…)
 * key both botones_ and the hint table in eventFilter.
 */
#include "Informes.h"

#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "reports/ui/Imformprn.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vindaro::informes {

namespace {

// Titles for the message boxes: the first for warnings and for deletion, the second for the add or
// modify questions of GuardarInforme.
const QString kAtencionInformes = QStringLiteral("ATENCION");
const QString kModificacion = QStringLiteral("MODIFICACION");

// A one-column list over one of the string models, with no headers; editing is off, so a
// double-click reaches only dobleClicLista.
QTableView* vistaLista(QWidget* padre, const QString& nombre, ui::ModeloTabla* modelo) {
  auto* v = new QTableView(padre);
  v->setObjectName(nombre);
  ui::prepararRejilla(v, modelo);
  v->horizontalHeader()->hide();
  v->verticalHeader()->hide();
  v->horizontalHeader()->setStretchLastSection(true);
  v->setEditTriggers(QAbstractItemView::NoEditTriggers);
  return v;
}

}  // namespace

Informes::Informes(Sesion& sesion, QWidget* padre) : QDialog(padre), sesion_(sesion) {
  setObjectName(QStringLiteral("Informes"));
  setWindowTitle(QStringLiteral("INFORMES"));
  // With no close-button hint the title bar has no close button; the dialog ends through "&Salir",
  // which also resets the support connection.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  construir();
}

Informes::~Informes() = default;

// The window from the top down: the catalogue, the design area with its
// four tabs, the value panel over it, the message line; then what each
// control does.
void Informes::construir() {
  // Order matters: construirPanelValores moves the value boxes built by construirOtrosDatos, and
  // conectar needs every control to exist.
  auto* principal = new QVBoxLayout(this);
  construirCatalogo(principal);
  construirDiseno(principal);
  construirPanelValores();

  auto* pie = new QHBoxLayout;
  mensaje_ = new QLabel(this);
  mensaje_->setObjectName(QStringLiteral("Mensaje"));
  mensaje_->setFrameShape(QFrame::Panel);
  mensaje_->setFrameShadow(QFrame::Sunken);
  pie->addWidget(mensaje_, 1);
  pie->addWidget(boton(kSalir, QStringLiteral("&Salir"), this));
  principal->addLayout(pie);

  conectar();
  resize(620, 600);
}

// Keeps the button at botones_[i] and filters its events, so eventFilter can match a hovered
// button to its hint by that same index.
QPushButton* Informes::boton(int i, const QString& texto, QWidget* padre) {
  auto* b = new QPushButton(texto, padre);
  b->setObjectName(QStringLiteral("Command3d1(%1)").arg(i));
  b->installEventFilter(this);
  botones_[i] = b;
  return b;
}

// The catalogue.
void Informes::construirCatalogo(QVBoxLayout* principal) {
  auto* marcoLista = new QGroupBox(QStringLiteral("Lista de informes generales:"), this);
  marcoLista->setObjectName(QStringLiteral("Frame3D1"));
  auto* ll = new QGridLayout(marcoLista);
  listaInformes_ = new QComboBox(marcoLista);
  listaInformes_->setObjectName(QStringLiteral("Combo1"));
  listaInformes_->installEventFilter(this);
  descripcion_ = new QLabel(marcoLista);
  descripcion_->setObjectName(QStringLiteral("Panel3D1(0)"));
  descripcion_->setWordWrap(true);
  descripcion_->setFrameShape(QFrame::Panel);
  descripcion_->setFrameShadow(QFrame::Sunken);
  descripcion_->setMinimumHeight(40);
  descripcion_->setMaximumHeight(60);
  descripcion_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  ll->addWidget(listaInformes_, 0, 0, 1, 2);
  ll->addWidget(descripcion_, 1, 0, 1, 2);
  ll->addWidget(boton(kVerInforme, QStringLiteral("&Ver Informe"), marcoLista), 2, 0);
  ll->addWidget(boton(kVerDiseno, QStringLiteral("&Ver Diseño"), marcoLista), 2, 1);
  // Stays hidden until elegirInforme has read a report.
  botones_[kVerDiseno]->hide();
  // The catalogue keeps its natural height; the design area, added with stretch 1, takes the rest.
  marcoLista->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  principal->addWidget(marcoLista);
}

// The design area: four tabs.
void Informes::construirDiseno(QVBoxLayout* principal) {
  areaDiseno_ = new QFrame(this);
  areaDiseno_->setObjectName(QStringLiteral("Panel3D7"));
  auto* ld = new QVBoxLayout(areaDiseno_);
  ld->setContentsMargins(0, 0, 0, 0);
  pestanas_ = new QTabWidget(areaDiseno_);
  pestanas_->setObjectName(QStringLiteral("Panel3D3"));
  ld->addWidget(pestanas_);
  // Tab indexes 0 to 3 are the ones mostrarPestana and cambiarPestana use; tab 0 is "Selección".
  QWidget* paginas[4];
  const QString titulos[4] = {QStringLiteral("Selección"), QStringLiteral("Condiciones"),
                              QStringLiteral("Ordenar por..."), QStringLiteral("Otros datos...")};
  for (int k = 0; k < 4; ++k) {
    paginas[k] = new QWidget(pestanas_);
    paginas[k]->setObjectName(QStringLiteral("Panel3D2(%1)").arg(k));
    pestanas_->addTab(paginas[k], titulos[k]);
  }
  for (int l = 0; l < 4; ++l) {
    // One model per Lista value, in order 0 to 3. They are made before the tab builders because
    // those builders attach views to them.
    modelosListas_[l] = new ui::ModeloRejilla<QString>({{.texto = [](const QString& s) { return s; }}}, this);
    modelosListas_[l]->ponerFilaEnBlanco(true);
  }
  construirSeleccion(paginas[0]);
  construirCondiciones(paginas[1]);
  construirOrden(paginas[2]);
  construirOtrosDatos(paginas[3]);
  principal->addWidget(areaDiseno_, 1);
  principal->addStretch(0);
}

// "Selección".
void Informes::construirSeleccion(QWidget* pagina) {
  {
    auto* g = new QHBoxLayout(pagina);
    // listas_[l] and modelosListas_[l] map to Lista by static_cast, so this order (0 and 1 here, 2
    // and 3 in construirOrden) must follow the enum's order.
    listas_[0] = vistaLista(pagina, QStringLiteral("Grid2(0)"), modelosListas_[0]);
    listas_[1] = vistaLista(pagina, QStringLiteral("Grid2(1)"), modelosListas_[1]);
    auto columna = [&](const QString& titulo, QTableView* vista) {
      auto* c = new QVBoxLayout;
      c->addWidget(new QLabel(titulo, pagina));
      c->addWidget(vista, 1);
      return c;
    };
    // Going by conectar, the left arrow moves every entry out of the selected list and the right
    // arrow moves every available entry into it.
    auto* quitarTodos = boton(kQuitarTodos, QString(), pagina);
    quitarTodos->setIcon(style()->standardIcon(QStyle::SP_ArrowLeft));
    auto* ponerTodos = boton(kPonerTodos, QString(), pagina);
    ponerTodos->setIcon(style()->standardIcon(QStyle::SP_ArrowRight));
    auto* medio = new QVBoxLayout;
    medio->addStretch();
    medio->addWidget(quitarTodos);
    medio->addWidget(ponerTodos);
    medio->addStretch();
    g->addLayout(columna(QStringLiteral("Datos disponibles:"), listas_[0]), 1);
    g->addLayout(medio);
    g->addLayout(columna(QStringLiteral("Datos seleccionados:"), listas_[1]), 1);
  }
}

// "Condiciones".
void Informes::construirCondiciones(QWidget* pagina) {
  {
    auto* g = new QVBoxLayout(pagina);
    // Column 3 is "Totalizar"; dobleClicCondicion toggles the total on it and opens the value
    // panel on the others.
    modeloCondiciones_ = new ui::ModeloRejilla<FilaCondicion>(
        {{.titulo = QStringLiteral("Valor inicial:"), .ancho = 120, .texto = [](const FilaCondicion& c) { return c.inicio; }},
         {.titulo = QStringLiteral("Nombre del dato:"), .ancho = 128, .texto = [](const FilaCondicion& c) { return c.campo; }},
         {.titulo = QStringLiteral("Valor final:"), .ancho = 120, .texto = [](const FilaCondicion& c) { return c.fin; }},
         {.titulo = QStringLiteral("Totalizar"), .ancho = 48, .texto = [](const FilaCondicion& c) { return c.total; }}},
        this);
    modeloCondiciones_->ponerFilaEnBlanco(true);
    condiciones_ = new QTableView(pagina);
    condiciones_->setObjectName(QStringLiteral("Grid1"));
    ui::prepararRejilla(condiciones_, modeloCondiciones_, ui::Seleccion::Celdas);
    condiciones_->verticalHeader()->hide();
    condiciones_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->addWidget(condiciones_);
  }
}

// "Ordenar por...".
void Informes::construirOrden(QWidget* pagina) {
  {
    auto* g = new QGridLayout(pagina);
    listas_[2] = vistaLista(pagina, QStringLiteral("Grid2(2)"), modelosListas_[2]);
    listas_[3] = vistaLista(pagina, QStringLiteral("Grid2(3)"), modelosListas_[3]);
    g->addWidget(new QLabel(QStringLiteral("Datos disponibles:"), pagina), 0, 0);
    g->addWidget(new QLabel(QStringLiteral("Datos por los que se ordena:"), pagina), 0, 1);
    g->addWidget(listas_[2], 1, 0);
    g->addWidget(listas_[3], 1, 1);
    g->setRowStretch(0, 0);
    g->setRowStretch(1, 1);
  }
}

// "Otros datos...".
void Informes::construirOtrosDatos(QWidget* pagina) {
  {
    auto* g = new QGridLayout(pagina);
    for (int i = 0; i < 4; ++i) {
      // Boxes 0 to 2 get no parent here because construirPanelValores moves them into the value
      // panel. Box 3 is the report's name on this page, limited to 30 characters against 50 for
      // the range values.
      valores_[i] = new QLineEdit(i < 3 ? nullptr : pagina);
      valores_[i]->setObjectName(QStringLiteral("Text2(%1)").arg(i));
      valores_[i]->setMaxLength(i < 3 ? 50 : 30);
      valores_[i]->installEventFilter(this);
    }
    textoDescripcion_ = new QPlainTextEdit(pagina);
    textoDescripcion_->setObjectName(QStringLiteral("Text2(4)"));
    textoDescripcion_->setTabChangesFocus(true);
    textoDescripcion_->installEventFilter(this);
    numeroLineas_ = new QComboBox(pagina);
    numeroLineas_->setObjectName(QStringLiteral("Combo2"));
    lineasBlanco_ = new QComboBox(pagina);
    lineasBlanco_->setObjectName(QStringLiteral("Combo3"));
    // Fixed choices 0 to 5, so the item index equals the count. numeroLineas_ is instead filled
    // per design in mostrarDiseno.
    for (int i = 0; i <= 5; ++i) lineasBlanco_->addItem(QString::number(i));
    g->addWidget(new QLabel(QStringLiteral("Nombre del informe:"), pagina), 0, 0);
    g->addWidget(valores_[3], 0, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Descripción del informe:"), pagina), 1, 0);
    g->addWidget(textoDescripcion_, 1, 1, 1, 3);
    g->addWidget(new QLabel(QStringLiteral("Número de líneas para los datos:"), pagina), 2, 0);
    g->addWidget(numeroLineas_, 2, 1);
    g->addWidget(new QLabel(QStringLiteral("Número de líneas en blanco:"), pagina), 2, 2);
    g->addWidget(lineasBlanco_, 2, 3);
    auto* fila = new QHBoxLayout;
    fila->addWidget(boton(kAceptarDiseno, QStringLiteral("&Aceptar"), pagina));
    fila->addWidget(boton(kGuardar, QStringLiteral("&Guardar"), pagina));
    fila->addWidget(boton(kBorrar, QStringLiteral("&Borrar"), pagina));
    documentos_ = new QPushButton(QStringLiteral("&Documentos"), pagina);
    documentos_->setObjectName(QStringLiteral("SSCommand1"));
    // This button is not made by boton, so it is absent from botones_ and from the hover hints.
    ui::sinFuncion(documentos_, QStringLiteral("Sin función: los documentos con los datos de un informe no se "
                                               "escriben en este programa."));
    fila->addWidget(documentos_);
    g->addLayout(fila, 3, 0, 1, 4);
  }
}

// The value panel, over the design area.
void Informes::construirPanelValores() {
  panelValores_ = new QFrame(this);
  panelValores_->setObjectName(QStringLiteral("Panel3D5"));
  panelValores_->setFrameShape(QFrame::Panel);
  panelValores_->setFrameShadow(QFrame::Raised);
  // The panel is raised over the tabs, and the filled background keeps the grid beneath it from
  // showing through.
  panelValores_->setAutoFillBackground(true);
  {
    auto* g = new QGridLayout(panelValores_);
    const QString etiquetas[3] = {QStringLiteral("Valor inicial:"), QStringLiteral("Valor final:"),
                                  QStringLiteral("Valor coincidente:")};
    for (int i = 0; i < 3; ++i) {
      valores_[i]->setParent(panelValores_);
      g->addWidget(new QLabel(etiquetas[i], panelValores_), i, 0);
      g->addWidget(valores_[i], i, 1);
    }
    g->addWidget(boton(kAceptarValores, QStringLiteral("&Aceptar"), panelValores_), 3, 1);
  }
  // Shown by a double-click on a condition.
  panelValores_->hide();
}

// What each control does.
void Informes::conectar() {
  // activated fires only on a user's choice; abrir calls elegirInforme itself after setting the
  // index.
  connect(listaInformes_, &QComboBox::activated, this, [this](int i) { ui::protegido(this, [&] { elegirInforme(i); }); });
  ui::alPulsarBoton(botones_[kVerDiseno], [this] { verDiseno(); });
  ui::alPulsarBoton(botones_[kVerInforme], [this] { verInformeDirecto(); });
  ui::alPulsarBoton(botones_[kSalir], [this] { salir(); });
  ui::alPulsarBoton(botones_[kQuitarTodos], [this] {
    // Both arrow buttons exist before any design is built, hence the guard.
    if (!diseno_) return;
    diseno_->moverTodos(Lista::Seleccionados);
    mostrarListas();
  });
  ui::alPulsarBoton(botones_[kPonerTodos], [this] {
    if (!diseno_) return;
    diseno_->moverTodos(Lista::Disponibles);
    mostrarListas();
  });
  ui::alPulsarBoton(botones_[kAceptarValores], [this] { aceptarValores(); });
  ui::alPulsarBoton(botones_[kAceptarDiseno], [this] { VerInforme(); });
  ui::alPulsarBoton(botones_[kGuardar], [this] { GuardarInforme(); });
  ui::alPulsarBoton(botones_[kBorrar], [this] { BorrarInforme(); });
  for (int l = 0; l < 4; ++l)
    connect(listas_[l], &QTableView::doubleClicked, this, [this, l](const QModelIndex& i) { dobleClicLista(l, i); });
  connect(condiciones_, &QTableView::doubleClicked, this, &Informes::dobleClicCondicion);
  connect(pestanas_, &QTabWidget::currentChanged, this, &Informes::cambiarPestana);
  connect(numeroLineas_, &QComboBox::activated, this, [this](int i) {
    // The combo index is passed as is, so "1" arrives as 0.
    if (diseno_) diseno_->ponerNumeroLineas(i);
  });
  connect(lineasBlanco_, &QComboBox::activated, this, [this](int i) {
    if (diseno_) diseno_->ponerLineasBlanco(i);
  });
  // One matching value is the range from that value to itself.
  connect(valores_[2], &QLineEdit::editingFinished, this, [this] {
    // A blank matching value leaves the range boxes untouched.
    if (valores_[2]->text().trimmed().isEmpty()) return;
    valores_[0]->setText(valores_[2]->text());
    valores_[1]->setText(valores_[2]->text());
  });
  // Leaving the value panel's boxes for another control goes to its "&Aceptar".
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget* antes, QWidget* ahora) {
    // Only focus moves inside this window, while the panel is showing and coming from one of the
    // three range boxes, are considered.
    if (!antes || !ahora || ahora->window() != this || panelValores_->isHidden()) return;
    if (antes != valores_[0] && antes != valores_[1] && antes != valores_[2]) return;
    // Focus is moved to the button, not clicked: the values reach diseno_ only when the user
    // presses it.
    for (QWidget* w : {static_cast<QWidget*>(valores_[0]), static_cast<QWidget*>(valores_[1]),
                       static_cast<QWidget*>(valores_[2]), static_cast<QWidget*>(valores_[3]),
                       static_cast<QWidget*>(textoDescripcion_), static_cast<QWidget*>(botones_[kAceptarValores])})
      if (ahora == w) return;
    botones_[kAceptarValores]->setFocus();
  });
}

// True only when the guarded block succeeded and the support database is open. abrirInformes skips
// exec otherwise. The first report is chosen at once so its description shows on opening.
bool Informes::abrir() {
  return ui::protegido(this, [&] {
    soporte_ = Conexion(abrirCatalogo(sesion_.rutas.gCarpetaTrabajo));
    CargarListaInformes();
    if (listaInformes_->count() > 0) {
      listaInformes_->setCurrentIndex(0);
      elegirInforme(0);
    }
  }) && soporte_.db().isOpen();
}

void Informes::mensaje(const QString& texto) {
  // Skips the assignment when the text is the same, since the hover hints set it on every Enter
  // event.
  if (mensaje_->text() != texto) mensaje_->setText(texto);
}

// Hides the actions that need a built design and the whole design area. mostrarDiseno shows the
// area again, and VerInforme shows the buttons after a preview.
void Informes::ocultarBotonesInforme() {
  documentos_->hide();
  botones_[kBorrar]->hide();
  botones_[kGuardar]->hide();
  areaDiseno_->hide();
}

void Informes::CargarListaInformes() {
  ocultarBotonesInforme();
  // With diseno_ gone, mostrarListas empties all four lists and the condition grid.
  diseno_.reset();
  elegido_.reset();
  mostrarListas();
  listaInformes_->clear();
  listaInformes_->addItems(listaInformes(soporte_));
  // Index -1 leaves the combo with nothing chosen after the reload.
  listaInformes_->setCurrentIndex(-1);
}

void Informes::elegirInforme(int indice) {
  ocultarBotonesInforme();
  // An index outside the combo keeps the previous elegido_.
  if (indice < 0 || indice >= listaInformes_->count()) return;
  elegido_ = leerInforme(soporte_, listaInformes_->itemText(indice));
  // A name the support database doesn't hold leaves elegido_ empty, and the description and name
  // boxes keep their old text.
  if (!elegido_) return;
  descripcion_->setText(elegido_->Descripcion);
  valores_[3]->setText(elegido_->Nombre);
  textoDescripcion_->setPlainText(elegido_->Descripcion);
  botones_[kVerDiseno]->show();
  botones_[kVerDiseno]->setFocus();
}

void Informes::verDiseno() {
  // Needs both a chosen row and a report read from it.
  if (listaInformes_->currentIndex() < 0 || !elegido_) return;
  mensaje(QStringLiteral("Creando el informe, un momento..."));
  // A query the database refuses leaves everything as it was.
  auto nuevo = std::make_unique<Diseno>(sesion_.gBaseDatos, *elegido_);
  mensaje(QStringLiteral("Informe creado"));
  panelValores_->hide();
  // diseno_ is replaced only once the new design is built, so a failure in the constructor keeps
  // the old one.
  diseno_ = std::move(nuevo);
  mostrarDiseno();
}

void Informes::mostrarDiseno() {
  numeroLineas_->clear();
  // One choice per column, numbered from 1: three columns give "1", "2" and "3".
  for (size_t i = 0; i < diseno_->columnas().size(); ++i) numeroLineas_->addItem(QString::number(i + 1));
  // numeroLineas() is used as the index, matching the index handed to ponerNumeroLineas in
  // conectar.
  numeroLineas_->setCurrentIndex(diseno_->numeroLineas());
  lineasBlanco_->setCurrentIndex(diseno_->lineasBlanco());
  mostrarListas();
  pestanaSuspendida_ = true;
  mostrarPestana(0);
  pestanaSuspendida_ = false;
  areaDiseno_->show();
  // listas_[0] sits on tab 0, just made current.
  if (listas_[0]->isVisible()) listas_[0]->setFocus();
}

void Informes::mostrarListas() {
  // Each list is copied from the design into a fresh vector. With no design every grid is emptied.
  for (int l = 0; l < 4; ++l)
    modelosListas_[l]->mostrar(diseno_ ? ui::ListaFilas<QString>(std::vector<QString>(
                                              diseno_->lista(static_cast<Lista>(l)).begin(),
                                              diseno_->lista(static_cast<Lista>(l)).end()))
                                        : ui::ListaFilas<QString>());
  modeloCondiciones_->mostrar(diseno_ ? ui::ListaFilas<FilaCondicion>(diseno_->condiciones())
                                      : ui::ListaFilas<FilaCondicion>());
}

void Informes::verInformeDirecto() {
  // Reads the report again by the combo's text instead of using elegido_.
  const QString nombre = listaInformes_->currentText().trimmed();
  if (nombre.isEmpty()) return;
  const auto informe = leerInforme(soporte_, nombre);
  if (!informe) return;
  // General reports can't be shown directly; the user must pick data in the design first.
  if (informe->General) {
    Mensajes::aviso(QStringLiteral("Antes de ver este informe debe editar el diseño para seleccionar los datos."),
                    kAtencionInformes, this);
    return;
  }
  elegido_ = informe;
  verDiseno();
  VerInforme();
}

void Informes::VerInforme() {
  if (!diseno_) return;
  // The request takes its title from the name box, which may differ from the catalogue entry.
  const SolicitudInforme s = diseno_->solicitud(sesion_.gBaseDatos, valores_[3]->text());
  {
    // The preview is scoped so it is destroyed before the dialog goes on; exec blocks until it
    // closes.
    Imformprn preview(sesion_, s, this);
    if (preview.preparar()) {
      preview.exec();
      // A layout edited in the preview is stored in diseno_, so a later save can include it.
      if (preview.disenoDevuelto()) diseno_->ponerDiseno(*preview.disenoDevuelto());
    }
  }
  // Saving, deleting and documents appear only after the design has been previewed once.
  botones_[kGuardar]->show();
  botones_[kBorrar]->show();
  documentos_->show();
}

void Informes::GuardarInforme() {
  if (!diseno_) return;
  const QString nombre = valores_[3]->text();
  // The name is checked trimmed but used untrimmed, both for the lookup and for the save.
  if (nombre.trimmed().isEmpty()) {
    Mensajes::informacion(QStringLiteral("El nuevo informe necesita un nombre."), QString(), this);
    return;
  }
  // A new name asks to add; an existing general report is refused; any other existing report asks
  // to be modified.
  const auto existente = leerInforme(soporte_, nombre);
  if (!existente) {
    if (!Mensajes::pregunta(QStringLiteral("¿Añadir el informe : ") + nombre + QStringLiteral("?."), kModificacion, this))
      return;
  } else if (existente->General) {
    Mensajes::aviso(QStringLiteral("No se puede modificar un informe de tipo general."), kModificacion, this);
    return;
  } else if (!Mensajes::pregunta(QStringLiteral("¿Modificacar el informe actual?."), kModificacion, this)) {
    return;
  }
  // The clauses are those of the report chosen in the list.
  const auto origen = leerInforme(soporte_, listaInformes_->currentText());
  // If the combo's text no longer names a stored report, the design's own report supplies the
  // clauses.
  guardarInforme(soporte_, diseno_->paraGuardar(nombre, textoDescripcion_->toPlainText(),
                                                origen ? *origen : diseno_->informe()));
  pestanaSuspendida_ = true;
  mostrarPestana(0);
  pestanaSuspendida_ = false;
  // Reloading drops diseno_ and elegido_, so editing ends with the save.
  CargarListaInformes();
}

void Informes::BorrarInforme() {
  // The report chosen in the list, whatever the name box holds.
  const QString nombre = listaInformes_->currentText();
  const auto informe = leerInforme(soporte_, nombre);
  if (!informe) return;
  if (informe->General) {
    Mensajes::aviso(QStringLiteral("No se puede eliminar un informe general."), kAtencionInformes, this);
    return;
  }
  // Cancelling the question leaves the report stored.
  if (!Mensajes::pregunta(QStringLiteral("Elimniar el informe: ") + informe->Nombre, kAtencionInformes, this)) return;
  borrarInforme(soporte_, informe->Nombre);
  pestanaSuspendida_ = true;
  mostrarPestana(0);
  pestanaSuspendida_ = false;
  // As after a save, the design is dropped and the area hidden.
  CargarListaInformes();
}

void Informes::salir() {
  // The support connection is replaced by a default Conexion before the dialog returns.
  soporte_ = Conexion();
  done(QDialog::Accepted);
}

void Informes::dobleClicLista(int lista, const QModelIndex& i) {
  if (!diseno_) return;
  // A double-click below the last row passes -1 as the row.
  diseno_->dobleClic(static_cast<Lista>(lista), modelosListas_[lista]->hayFila(i.row()) ? i.row() : -1);
  mostrarListas();
}

void Informes::dobleClicCondicion(const QModelIndex& i) {
  // Blank or invalid rows are ignored.
  if (!diseno_ || !i.isValid() || !modeloCondiciones_->hayFila(i.row())) return;
  if (i.column() == 3) {
    diseno_->alternarTotal(i.row());
    mostrarListas();
    return;
  }
  filaCondicion_ = i.row();
  condiciones_->selectRow(i.row());
  const FilaCondicion& c = diseno_->condiciones()[static_cast<size_t>(i.row())];
  if (panelValores_->isHidden()) {
    // A point a quarter into the design area, mapped to dialog coordinates because the panel's
    // parent is the dialog. An area 400×300 gives (100, 75) in the area's own coordinates.
    const QPoint sitio = areaDiseno_->mapTo(this, QPoint(areaDiseno_->width() / 4, areaDiseno_->height() / 4));
    panelValores_->setGeometry(QRect(sitio, panelValores_->sizeHint()));
    // Animated only when hidden; a double-click while the panel shows just refills the boxes.
    ui::AnimarControl(panelValores_, 4, 10, this);
  }
  valores_[0]->setText(c.inicio);
  valores_[1]->setText(c.fin);
  panelValores_->raise();
  valores_[0]->setFocus();
}

void Informes::aceptarValores() {
  if (!diseno_ || filaCondicion_ < 0) return;
  QString inicio = valores_[0]->text(), fin = valores_[1]->text();
  // validarValores receives inicio and fin and may change them. The boxes then show the values as
  // checked, before they are stored with ponerRango.
  if (const auto error = validarValores(diseno_->tipoCondicion(filaCondicion_), inicio, fin)) {
    Mensajes::aviso(*error, kAtencionInformes, this);
    return;
  }
  valores_[0]->setText(inicio);
  valores_[1]->setText(fin);
  diseno_->ponerRango(filaCondicion_, inicio, fin);
  mostrarListas();
  // Runs only while the panel is visible.
  if (!panelValores_->isHidden()) ui::AnimarControl(panelValores_, 4, 10, this);
}

void Informes::mostrarPestana(int k) {
  // The signal blocker keeps cambiarPestana from running, and pestana_ records the tab now shown.
  const QSignalBlocker b(pestanas_);
  pestanas_->setCurrentIndex(k);
  pestana_ = k;
}

void Informes::cambiarPestana(int k) {
  // Changing tab is refused while nothing is selected. From tab 0 with an empty selection,
  // clicking "Condiciones" puts tab 0 back and warns.
  if (!pestanaSuspendida_ && (!diseno_ || diseno_->lista(Lista::Seleccionados).isEmpty())) {
    mostrarPestana(pestana_);
    Mensajes::aviso(QStringLiteral("Debe seleccionar que datos desea ver."), kAtencionInformes, this);
    return;
  }
  pestana_ = k;
}

bool Informes::eventFilter(QObject* objeto, QEvent* evento) {
  // The hints of the buttons in the status panel.
  if (evento->type() == QEvent::Enter) {
    // Indexed by button constant. Entry 0 is empty because that button's hint is built from the
    // current catalogue entry.
    static const QString pistas[9] = {
        QString(),
        QStringLiteral("Terminar la creación de informes."),
        QStringLiteral("Eliminar todos los datos selccionados."),
        QStringLiteral("Selecionar todos los datos disponibles."),
        QStringLiteral("Confirmar los valores entre los que se limitará el informe."),
        QStringLiteral("Confirmar todos los datos introducidos y crear el informe."),
        QStringLiteral("Guardar el informe."),
        QStringLiteral("Eliminar el informe seleccionado."),
        QStringLiteral("Utilizar estos datos para diseñar y escribir un documento."),
    };
    for (int i = 0; i < 9; ++i)
      if (objeto == botones_[i])
        mensaje(i == 0 ? QStringLiteral("Seleccionar el informe: ") + listaInformes_->currentText() : pistas[i]);
  }
  if (evento->type() == QEvent::FocusIn && objeto == listaInformes_)
    mensaje(QStringLiteral("Seleccione uno de los informes disponibles."));
  // Enter and Escape move between the boxes; the key itself goes on.
  if (evento->type() == QEvent::KeyPress) {
    const int tecla = static_cast<QKeyEvent*>(evento)->key();
    const bool intro = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    const bool escape = tecla == Qt::Key_Escape;
    QWidget* destino = nullptr;
    // Enter moves forward through box 0, box 1, box 2 and the panel's "&Aceptar"; Escape moves
    // back. The name box goes on to the description or to the design's "&Aceptar", and Escape in
    // the description returns to the name.
    if (objeto == valores_[0]) destino = intro ? static_cast<QWidget*>(valores_[1]) : escape ? botones_[kAceptarValores] : nullptr;
    else if (objeto == valores_[1]) destino = intro ? valores_[2] : escape ? valores_[0] : nullptr;
    else if (objeto == valores_[2]) destino = intro ? static_cast<QWidget*>(botones_[kAceptarValores]) : escape ? valores_[1] : nullptr;
    else if (objeto == valores_[3]) destino = intro ? static_cast<QWidget*>(textoDescripcion_) : escape ? botones_[kAceptarDiseno] : nullptr;
    else if (objeto == textoDescripcion_ && escape) destino = valores_[3];
    if (destino) destino->setFocus();
  }
  return QDialog::eventFilter(objeto, evento);
}

// The dialog lives on the stack and is shown modally; when abrir fails it is never shown.
void abrirInformes(Sesion& sesion, QWidget* padre) {
  Informes v(sesion, padre);
  if (!v.abrir()) return;
  v.exec();
}

}  // namespace vindaro::informes
