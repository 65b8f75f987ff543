#include "ResuConc.h"

#include "ModeloResultados.h"
#include "app/datos/Datos.h"
#include "app/comun/Formato.h"
#include "app/comun/Constantes.h"
#include "app/ui/Guardia.h"
#include "app/impresion/Impresora.h"
#include "app/reglas/ParametrosSistema.h"
#include "app/reglas/Validaciones.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Controles.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/ventanas/TipoCalc.h"
#include "app/ui/Validar.h"
#include "app/reglas/NumeroPalomas.h"
#include "results/Almacen.h"
#include "results/Calculo.h"
#include "results/ListadoResultados.h"
#include "pools/ListadoApuestas.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <exception>
#include <functional>

namespace vindaro::resultados {

namespace {

const QString kAyudaFecha =
    QStringLiteral("Fecha del concurso al que desea calcular los resultados (F9 : Búsqueda rápida)");
const QString kAyudaNumero = QStringLiteral("Nº del concurso al que desea calcular los resultados");
const QString kAyudaSerie = QStringLiteral("Nº de serie al que desea calcular los resultados");
const QString kFechaIncorrecta = QStringLiteral("La fecha introducida no es correcta.");
const QString kConcursoNoExiste = QStringLiteral("El concurso no existe.");
const QString kFaltaConcurso =
    QStringLiteral("Debe introducir la fecha y nº de concurso correctas para poder calcular los resultados.");

// The races of the date, as the grid lists them.
std::vector<ui::ColumnaRejilla<ConcursoDelDia>> columnasConcursos() {
  return {
      {.titulo = QStringLiteral("NC"), .ancho = 40, .texto = [](const ConcursoDelDia& c) { return c.numero; }},
      {.titulo = QStringLiteral("Tipo Campeonato"), .ancho = 190,
       .texto = [](const ConcursoDelDia& c) { return c.campeonato; }},
      {.titulo = QStringLiteral("Punto Suelta"), .texto = [](const ConcursoDelDia& c) { return c.puntoSuelta; }},
  };
}

}  // namespace

ResuConc::ResuConc(Sesion& sesion, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      sesion_(sesion),
      db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("ResuConc"));
  setWindowTitle(QStringLiteral("Cálculo de Resultados del Concurso"));
  construir();
  sesion_.gMetodoCalculo = static_cast<std::int16_t>(leerParametrosMetodo(db_).predeterminado);
  chkFormatoAnilla->setVisible(FormatoAnillaNuevo(db_));
  lblZona->setVisible(federacion());
  cmbZonas->setVisible(federacion());
}

ResuConc::~ResuConc() = default;

bool ResuConc::federacion() const { return sesion_.parametros.gClubPorDefecto == kClubFederacion; }

void ResuConc::construir() {
  auto* marco = new QGroupBox(QStringLiteral(" Datos del Concurso "), this);

  MaskEdBox1 = new QLineEdit(marco);
  MaskEdBox1->setObjectName(QStringLiteral("MaskEdBox1"));
  MaskEdBox1->setInputMask(QStringLiteral("00/00/0000; "));
  ui::prepararCajaConMascara(MaskEdBox1);
  MaskEdBox1->setMaxLength(10);
  Text1 = new QLineEdit(marco);
  Text1->setObjectName(QStringLiteral("Text1"));
  Text1->setMaxLength(2);
  Text1->setReadOnly(true);  // filled by picking a race only
  cmbZonas = new QComboBox(marco);
  cmbZonas->setObjectName(QStringLiteral("cmbZonas"));
  cmbZonas->addItems({QStringLiteral("NORTE"), QStringLiteral("CENTRO"), QStringLiteral("SUR")});
  cmbZonas->setCurrentIndex(-1);
  lblZona = new QLabel(QStringLiteral("Zona"), marco);

  concursos_ = new ui::ModeloRejilla<ConcursoDelDia>(columnasConcursos(), this);
  Grid1_0 = new QTableView(marco);
  Grid1_0->setObjectName(QStringLiteral("Grid1(0)"));
  ui::prepararRejilla(Grid1_0, concursos_);
  Grid1_0->horizontalHeader()->setStretchLastSection(true);
  Grid1_0->setFixedHeight(110);

  auto* datos = new QGridLayout;
  datos->addWidget(new QLabel(QStringLiteral("Fecha Concurso"), marco), 0, 0);
  datos->addWidget(MaskEdBox1, 0, 1);
  datos->addWidget(new QLabel(QStringLiteral("Nº Concurso"), marco), 0, 2);
  datos->addWidget(Text1, 0, 3);
  datos->addWidget(lblZona, 0, 4);
  datos->addWidget(cmbZonas, 0, 5);
  datos->addWidget(Grid1_0, 1, 0, 1, 6);

  Combo1 = new QComboBox(marco);
  Combo1->setObjectName(QStringLiteral("Combo1"));
  Combo1->setEditable(true);
  Combo1->setInsertPolicy(QComboBox::NoInsert);
  static const char* const kTextos[kBotones] = {"&Salir",  "&General",    "&Designada",   "S&erie",
                                                "&Método", "&Listar",     "G&uardar",     "&Imprimir",
                                                "&Vel.Mínima", "&PUL",    "&Imprimir PUL"};
  for (int i = 0; i < kBotones; ++i) {
    SSCommand1[i] = new QPushButton(QString::fromUtf8(kTextos[i]), marco);
    SSCommand1[i]->setObjectName(QStringLiteral("SSCommand1(%1)").arg(i));
  }
  auto* botones = new QGridLayout;
  const int kPosicion[4][3] = {{kImprimir, kMetodo, kListar},
                               {kVelMinima, kGeneral, kDesignada},
                               {kPul, kSerie, -1},
                               {kImprimirPul, kGuardar, kSalir}};
  for (int fila = 0; fila < 4; ++fila)
    for (int col = 0; col < 3; ++col) {
      const int b = kPosicion[fila][col];
      botones->addWidget(b < 0 ? static_cast<QWidget*>(Combo1) : SSCommand1[b], fila, col);
    }

  chkFormatoAnilla = new QCheckBox(QStringLiteral("Ocultar Anilla en Impresión"), marco);
  chkFormatoAnilla->setObjectName(QStringLiteral("chkFormatoAnilla"));
  lblPalomasPuntuan = new QLabel(QStringLiteral("Palomas que puntúan"), marco);
  txtPalomasPuntuan = new QLineEdit(marco);
  txtPalomasPuntuan->setObjectName(QStringLiteral("txtPalomasPuntuan"));
  txtPalomasPuntuan->setMaxLength(1);
  txtPalomasPuntuan->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]?")), this));
  txtPalomasPuntuan->setFixedWidth(30);
  lblPalomasPuntuan->hide();
  txtPalomasPuntuan->hide();
  auto* pie = new QHBoxLayout;
  pie->addWidget(chkFormatoAnilla);
  pie->addStretch();
  pie->addWidget(lblPalomasPuntuan);
  pie->addWidget(txtPalomasPuntuan);
  auto* derecha = new QVBoxLayout;
  derecha->addLayout(botones);
  derecha->addLayout(pie);

  auto* capaMarco = new QHBoxLayout(marco);
  capaMarco->addLayout(datos, 1);
  capaMarco->addLayout(derecha);

  modelo_ = new ModeloResultados(this);
  Grid1_1 = new QTableView(this);
  Grid1_1->setObjectName(QStringLiteral("Grid1(1)"));
  ui::prepararRejilla(Grid1_1, modelo_);
  Grid1_1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  int ancho = Grid1_1->verticalScrollBar()->sizeHint().width() + 4;
  for (int c = 0; c < ModeloResultados::kColumnas; ++c)
    if (!Grid1_1->isColumnHidden(c)) ancho += Grid1_1->columnWidth(c);
  Grid1_1->setMinimumSize(ancho, 320);

  Label4 = new QLabel(this);
  Label4->setObjectName(QStringLiteral("Label4"));
  Label4->setAlignment(Qt::AlignCenter);
  Label4->setStyleSheet(QStringLiteral("background: grey; color: white;"));
  Label4->setMinimumHeight(fontMetrics().height() + 6);

  auto* capa = new QVBoxLayout(this);
  capa->addWidget(marco);
  capa->addWidget(Grid1_1, 1);
  capa->addWidget(Label4);
  capa->setSizeConstraint(QLayout::SetFixedSize);

  // The pools pass and its printouts are offered for races with a pool type.
  for (int b : {kPul, kImprimirPul}) SSCommand1[b]->hide();

  for (QWidget* w : {static_cast<QWidget*>(MaskEdBox1), static_cast<QWidget*>(Text1), static_cast<QWidget*>(Combo1)}) {
    w->installEventFilter(this);
    resaltarFoco(w);
  }
  // Any character, Enter included, picks the race of the current row.
  alPulsarOtra(Grid1_0, [this](const QKeyEvent& k) {
    const bool intro = k.key() == Qt::Key_Return || k.key() == Qt::Key_Enter;
    if (!intro && (k.text().isEmpty() || !k.text().at(0).isPrint())) return false;
    tomarDeRejilla(false);
    return true;
  });

  alPulsar(MaskEdBox1, Qt::Key_Return, [this] { listarConcursos(); });
  alPulsar(MaskEdBox1, Qt::Key_F9, [this] { buscarConcurso(); });
  alPulsar(Text1, Qt::Key_Return, [this] { seleccionarConcurso(); });
  alPulsar(Text1, Qt::Key_Escape, [this] { MaskEdBox1->setFocus(); });
  alPulsar(Combo1, Qt::Key_Return, [this] { Text1->setFocus(); });
  alPulsar(Combo1, Qt::Key_Escape, [this] { Text1->setFocus(); });
  // A click opens the row's race as Enter does, so the highlighted row is
  // always the race shown.
  connect(Grid1_0, &QTableView::clicked, this, [this] { tomarDeRejilla(false); });
  connect(Grid1_0, &QTableView::doubleClicked, this, [this] { tomarDeRejilla(true); });

  connect(SSCommand1[kSalir], &QPushButton::clicked, this, &QDialog::reject);
  ui::alPulsarBoton(SSCommand1[kGeneral], [this] { calcular(ModoResultado::General); });
  ui::alPulsarBoton(SSCommand1[kDesignada], [this] { calcular(ModoResultado::Designada); });
  ui::alPulsarBoton(SSCommand1[kSerie], [this] { calcular(ModoResultado::Serie); });
  ui::alPulsarBoton(SSCommand1[kMetodo], [this] { abrirTipoCalc(sesion_, this); });
  ui::alPulsarBoton(SSCommand1[kListar], [this] { listar(); });
  ui::alPulsarBoton(SSCommand1[kGuardar], [this] { guardar(); });
  ui::alPulsarBoton(SSCommand1[kImprimir], [this] { imprimir(); });
  ui::alPulsarBoton(SSCommand1[kVelMinima], [this] { velocidadMinima(); });
  ui::alPulsarBoton(SSCommand1[kPul], [this] { pul(); });
  ui::alPulsarBoton(SSCommand1[kImprimirPul], [this] { imprimirPul(); });
}

void ResuConc::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ui::CentrarFormulario(this);
  MaskEdBox1->setFocus();
}

bool ResuConc::eventFilter(QObject* o, QEvent* e) {
  // The hint line names what the box asks for; leaving the date box
  // checks it.
  auto* w = qobject_cast<QWidget*>(o);
  if (w && e->type() == QEvent::FocusIn) {
    Label4->setText(w == MaskEdBox1 ? kAyudaFecha : w == Text1 ? kAyudaNumero : kAyudaSerie);
  } else if (w && e->type() == QEvent::FocusOut) {
    const auto razon = static_cast<QFocusEvent*>(e)->reason();
    if (w == MaskEdBox1 && razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason)
      QTimer::singleShot(0, this, &ResuConc::salirDeFecha);
  }
  return QDialog::eventFilter(o, e);
}

void ResuConc::volverAFecha(TipoMensaje tipo, const QString& texto) {
  Mensajes::mostrar(tipo, texto, QString(), this);
  MaskEdBox1->setFocus();
}

// Leaving the date box: a valid or untouched date becomes the current
// race date; anything else is refused and the box takes the focus back.
// A button checks the boxes itself when it needs a race, so moving to a
// button (or closing the window) says nothing.
void ResuConc::salirDeFecha() {
  QWidget* foco = QApplication::focusWidget();
  if (!isVisible() || foco == MaskEdBox1 || qobject_cast<QPushButton*>(foco)) return;
  const QString texto = MaskEdBox1->displayText();
  if (!ui::fechaSinTeclear(texto) && !fechaDesdeTexto(texto).isValid())
    return volverAFecha(TipoMensaje::Aviso, kFechaIncorrecta);
}

void ResuConc::listarConcursos() {
  const QDate fecha = fechaDesdeTexto(MaskEdBox1->displayText());
  if (!fecha.isValid()) return volverAFecha(TipoMensaje::Aviso, kFechaIncorrecta);
  concursos_->vaciar();
  fechaLista_ = fechaATexto(fecha);
  std::vector<Mensaje> avisos;
  std::vector<ConcursoDelDia> lista;
  if (!ui::protegido(this, [&] { lista = concursosDelDia(db_, fechaIso(fecha), avisos); })) return;
  for (const Mensaje& m : avisos) Mensajes::mostrar(m, this);
  if (lista.empty() && avisos.empty()) return volverAFecha(TipoMensaje::Critico, kConcursoNoExiste);
  if (lista.empty()) return;
  concursos_->mostrar(std::move(lista));
  Grid1_0->setCurrentIndex(concursos_->index(0, 0));
  Grid1_0->setFocus();
}

void ResuConc::buscarConcurso() {
  bool hay = false;
  if (!ui::protegido(this, [&] { hay = hayConcursos(db_); })) return;
  if (!hay) {
    Mensajes::informacion(QStringLiteral("No existe ningún concurso."), QString(), this);
    return;
  }
  const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Concurso"));
  const auto clave = r.elegida ? ClaveConcurso::de(r.fecha, r.codigo) : std::nullopt;
  if (!clave) {
    MaskEdBox1->setFocus();
    return;
  }
  sesion_.concurso = clave;
  MaskEdBox1->setText(clave->fechaTexto());
  Text1->setText(r.codigo);
  listarConcursos();
  // The race picked is the race selected, and the list stands on its row,
  // so the next Enter there opens it again.
  const QString numero = r.codigo.trimmed();
  int fila = -1;
  for (int i = 0; i < concursos_->rowCount() && fila < 0; ++i)
    if (concursos_->fila(i).numero.trimmed() == numero) fila = i;
  Grid1_0->setCurrentIndex(fila < 0 ? QModelIndex() : concursos_->index(fila, 0));
  seleccionarConcurso();
  if (fila >= 0) Grid1_0->setFocus();
}

void ResuConc::tomarDeRejilla(bool dobleClic) {
  // A race row stands for the race of the date it was listed for, whatever
  // the date box holds since: both boxes take it.
  const int fila = Grid1_0->currentIndex().row();
  const QString numero = concursos_->hayFila(fila) ? concursos_->fila(fila).numero : QString();
  if (!numero.trimmed().isEmpty()) {
    MaskEdBox1->setText(fechaLista_);
    Text1->setText(numero);
  }
  Text1->setFocus();
  seleccionarConcurso();
  // The federation may try a national race out with another number of
  // scoring pigeons: the box starts at the championship's number.
  if (dobleClic && federacion() && elegido_ && elegido_->campeonatoNacional) {
    lblPalomasPuntuan->show();
    txtPalomasPuntuan->show();
    palomasPuntuanReferencia_ = elegido_->palomasPuntuan;
    txtPalomasPuntuan->setText(QString::number(palomasPuntuanReferencia_));
  }
}

// Selects the race of the boxes: the classification of another race no
// longer shows.
void ResuConc::seleccionarConcurso() {
  const QString numero = Text1->text().trimmed();
  const QDate fecha = fechaDesdeTexto(MaskEdBox1->displayText());
  if (numero.isEmpty() || !fecha.isValid()) return volverAFecha(TipoMensaje::Critico, kFaltaConcurso);
  std::optional<ConcursoElegido> c;
  if (!ui::protegido(this, [&] { c = elegirConcurso(db_, {fecha, numero}); })) return;
  if (!c) return volverAFecha(TipoMensaje::Critico, kConcursoNoExiste);
  elegido_ = std::move(c);
  mostrarClasificacion(std::nullopt);
  Combo1->clear();
  Combo1->addItems(elegido_->series);
  // On the race's first series: never on one the race does not have.
  Combo1->setCurrentIndex(elegido_->series.isEmpty() ? -1 : 0);
  if (const auto clave = ClaveConcurso::de(MaskEdBox1->displayText(), elegido_->numero)) sesion_.concurso = clave;
  for (int b : {kPul, kImprimirPul}) SSCommand1[b]->setVisible(elegido_->apuestas);
  Combo1->setFocus();
}

// The race the boxes show must be the race picked: a date typed since, or
// no race picked at all, is refused before anything reads them.
bool ResuConc::concursoEnCajas() {
  const QDate fecha = fechaDesdeTexto(MaskEdBox1->displayText());
  if (!elegido_ || !fecha.isValid() || fechaIso(fecha) != elegido_->fecha ||
      Text1->text().trimmed() != elegido_->numero.trimmed()) {
    volverAFecha(TipoMensaje::Critico, kFaltaConcurso);
    return false;
  }
  return true;
}

void ResuConc::mostrarClasificacion(std::optional<Clasificacion> c, std::optional<apuestas::Liquidacion> liquidacion) {
  clasificacion_ = std::move(c);
  liquidacion_ = clasificacion_ ? std::move(liquidacion) : std::nullopt;
  if (clasificacion_)
    modelo_->mostrarClasificacion(*clasificacion_, liquidacion_ ? &*liquidacion_ : nullptr);
  else
    modelo_->vaciarRejilla();
}

void ResuConc::calcular(ModoResultado modo) {
  if (!concursoEnCajas()) return;
  ultimoCalculo_ = modo;
  PeticionCalculo p;
  if (!ui::protegido(this, [&] {
        const ParametrosGenera& g = sesion_.parametros;
        p = peticionPara(*elegido_, modo, Combo1->currentText(), sesion_.gMetodoCalculo,
                         {g.gMaxARCorreccion, g.gHoraARCorreccion, g.gMaxARComprobador, g.gHoraARComprobador});
      }))
    return;
  calcularPeticion(p, false);
  Combo1->setFocus();
}

void ResuConc::calcularPeticion(const PeticionCalculo& peticion, bool apuestas) {
  mostrarClasificacion(std::nullopt);
  ui::protegido(this, [&] {
    if (!hayEncestes(db_)) return;
    if (federacion() &&
        Mensajes::pregunta(QStringLiteral("¿Desea actualizar las palomas a concurso?"), QStringLiteral("Aviso"), this))
      ActualizarNumeroPalomasConcurso(db_, elegido_->clave());
    PeticionCalculo p = peticion;
    if (federacion()) p.zona = cmbZonas->currentText();
    if (!txtPalomasPuntuan->isHidden()) {
      bool numero = false;
      const int n = txtPalomasPuntuan->text().trimmed().toInt(&numero);
      if (numero && n != palomasPuntuanReferencia_) p.palomasPuntuan = n;
    }
    std::optional<Clasificacion> c;
    std::optional<apuestas::Liquidacion> liquidacion;
    QString errorLiquidacion;
    MensajesCalculo mensajes;
    if (!ui::ejecutarEnHilo(this, {QStringLiteral("Calculando los resultados del concurso...")}, db_.databaseName(),
                            [&](const QSqlDatabase& propia, ui::Avance&) {
                              ResultadoCalculo r = calcularResultado(propia, p);
                              mensajes = std::move(r.mensajes);
                              if (!r.calculado) return;
                              c = clasificacionCalculada(p, std::move(r));
                              if (!apuestas || c->filas.empty()) return;
                              // A settlement that fails leaves the classification without prizes.
                              try {
                                liquidacion = apuestas::liquidarApuestas(propia, *c);
                              } catch (const ErrorBD& e) {
                                errorLiquidacion = e.texto();
                              }
                            }))
      return;
    if (liquidacion && liquidacion->catalogoLargo) mensajes.push_back({TipoMensaje::Aviso, QString(), apuestas::kMensajeCatalogoLargo});
    if (!errorLiquidacion.isEmpty())
      mensajes.push_back({TipoMensaje::Critico, QString(),
                          QStringLiteral("No se ha podido liquidar el PUL: ") + errorLiquidacion});
    mostrarClasificacion(std::move(c), std::move(liquidacion));
    Mensajes::lista(mensajes.todos(), this);
  });
  // "&Imprimir" prints the results layout only.
  SSCommand1[kImprimir]->setVisible(!liquidacion_);
}

// The pools pass over the last General or Serie classification: its race
// and series come from the classification on screen.
void ResuConc::pul() {
  const QString kAviso = QStringLiteral("Aviso");
  if (ultimoCalculo_ != ModoResultado::General && ultimoCalculo_ != ModoResultado::Serie) {
    Mensajes::informacion(QStringLiteral("Debe elegir primero <General> y después <PUL>."), kAviso, this);
    return;
  }
  const bool hayFilas = clasificacion_ && !clasificacion_->filas.empty();
  if (ultimoCalculo_ == ModoResultado::Serie) {
    if (liquidacion_ || !hayFilas || clasificacion_->modo != ModoResultado::Serie ||
        !clasificacion_->filas.front().clas) {
      Mensajes::informacion(QStringLiteral("Debe elegir primero <Serie> y después <PUL>."), kAviso, this);
      return;
    }
    bool abierta = false;
    if (!ui::protegido(this, [&] {
          abierta = apuestas::ApuestasSerieConcurso(db_, clasificacion_->numero, clasificacion_->fecha,
                                                    clasificacion_->serie);
        }))
      return;
    if (!abierta) {
      Mensajes::aviso(QStringLiteral("Esta serie no está configurada para apuestas."), kAviso, this);
      return;
    }
  }
  if (!hayFilas || !elegido_) return;
  PeticionCalculo p;
  if (!ui::protegido(this, [&] {
        const ParametrosGenera& g = sesion_.parametros;
        p = peticionPara(*elegido_, ultimoCalculo_, clasificacion_->serie, sesion_.gMetodoCalculo,
                         {g.gMaxARCorreccion, g.gHoraARCorreccion, g.gMaxARComprobador, g.gHoraARComprobador});
      }))
    return;
  p.fecha = clasificacion_->fecha;
  p.numero = clasificacion_->numero;
  calcularPeticion(p, true);
}

void ResuConc::listar() {
  if (!concursoEnCajas()) return;
  mostrarClasificacion(std::nullopt);
  std::optional<Clasificacion> guardada;
  if (ui::ejecutar(this, {QStringLiteral("Leyendo los resultados del concurso...")},
                   [&](ui::Avance&) { guardada = clasificacionGuardada(db_, elegido_->clave()); }))
    mostrarClasificacion(std::move(guardada));
}

// Stores the classification on screen into the race it belongs to, in
// its own mode.
void ResuConc::guardar() {
  if (!clasificacion_) return;
  if (clasificacion_->palomasPuntuan) {
    Mensajes::informacion(textoSimulacion(QString::number(*clasificacion_->palomasPuntuan)), QString(), this);
    return;
  }
  const int metodo = sesion_.gMetodoCalculo;
  if (!Mensajes::pregunta(textoConfirmacionGuardar(metodo), QString(), this)) return;
  const bool guardado = ui::ejecutar(this, {QStringLiteral("Guardando los resultados del concurso...")}, [&](ui::Avance&) {
    // The classification and its pool prizes are stored as one.
    Transaccion t(db_);
    GuardarResultados(db_, clasificacion_->clave(), clasificacion_->modo, metodo, clasificacion_->filas);
    if (liquidacion_) apuestas::GuardarResultadosApuestas(db_, *clasificacion_, *liquidacion_);
    t.confirmar();
  });
  if (guardado) Mensajes::informacion(QStringLiteral("Los resultados han sido almacenados."), QString(), this);
}

void ResuConc::imprimir() {
  if (!clasificacion_ || !imprimible(*clasificacion_)) return;
  DatosListado d;
  d.titulo = sesion_.parametros.gNombreClubPorDefecto;
  d.fecha = clasificacion_->fecha;
  d.numero = clasificacion_->numero;
  d.modo = clasificacion_->modo;
  d.zona = cmbZonas->isHidden() ? QString() : cmbZonas->currentText();
  d.ocultarAnilla = !chkFormatoAnilla->isHidden() && chkFormatoAnilla->isChecked();
  d.filas = clasificacion_->filas;
  ui::imprimir(this, sesion_.rutas.gCarpetaTrabajo,
               {QStringLiteral("Imprimiendo el listado de resultados..."), paginasListado(d.filas.size()), true},
               [&](Impresora& imp) -> std::optional<Mensaje> {
                 ImprimirResultados(imp, db_, d);
                 return std::nullopt;
               });
}

void ResuConc::velocidadMinima() {
  if (!clasificacion_ || !imprimible(*clasificacion_)) return;
  bool aplicada = false;
  if (!ui::protegido(this, [&] { aplicada = aplicarVelocidadMinima(db_, *clasificacion_); })) return;
  if (!aplicada) {
    Mensajes::informacion(QStringLiteral("La velocidad mínima sólo se aplica a una clasificación General o "
                                         "Designada recién calculada."),
                          QString(), this);
    return;
  }
  // Prizes follow the places: a settlement does not outlive a change of them.
  if (liquidacion_) return mostrarClasificacion(std::move(clasificacion_));
  modelo_->renovarClasificacion(*clasificacion_);
}

// Prints the pool summary or detail of the settled classification on screen.
void ResuConc::imprimirPul() {
  if (!clasificacion_ || !liquidacion_ || clasificacion_->filas.empty() ||
      clasificacion_->filas.front().clas.value_or(0) == 0)
    return;
  Grid1_1->setCurrentIndex(modelo_->index(0, 0));
  const bool resumen =
      Mensajes::pregunta(QStringLiteral("¿Desea imprimir el Resumen (Si) o del Detalle (No)?"), QString(), this);
  apuestas::DatosListadoApuestas d;
  d.titulo = sesion_.parametros.gNombreClubPorDefecto;
  d.zona = cmbZonas->isHidden() ? QString() : cmbZonas->currentText();
  d.ocultarAnilla = !chkFormatoAnilla->isHidden() && chkFormatoAnilla->isChecked();
  d.clasificacion = &*clasificacion_;
  d.liquidacion = &*liquidacion_;
  if (resumen)
    ui::imprimir(this, sesion_.rutas.gCarpetaTrabajo, {QStringLiteral("Imprimiendo el resumen del PUL..."), 1, true},
                 [&](Impresora& imp) -> std::optional<Mensaje> {
                   apuestas::ImprimirResumenApuestas(imp, db_, d);
                   return std::nullopt;
                 });
  else
    ui::imprimir(this, sesion_.rutas.gCarpetaTrabajo,
                 {QStringLiteral("Imprimiendo el detalle del PUL..."),
                  apuestas::paginasDetalleApuestas(clasificacion_->filas.size()), true},
                 [&](Impresora& imp) -> std::optional<Mensaje> {
                   apuestas::ImprimirDetalleApuestas(imp, db_, d);
                   return std::nullopt;
                 });
}

void abrirResuConc(Sesion& sesion, QWidget* padre) {
  ui::protegido(padre, [&] {
    ResuConc ventana(sesion, padre);
    ventana.exec();
  });
}

}  // namespace vindaro::resultados
