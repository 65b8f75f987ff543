/*
 * Runs the final-classification dialog. construir lays out every widget in twips and wires the
 * signals, and the constructor then fills the three lists while cargando_ holds back the national
 * check. Changing a list calls FiltroConcursosExtendido, which may show the national-races frame
 * and move the standings grid below it. The two ranking buttons call clasificar: it completes the
 * dates, reads filtro(), may recalculate the national races, then stores the result in
 * clasificacion_ and shows it in the grid. imprimir prints that stored result, and eventFilter
 * rejects a malformed date when its box loses focus.
 */
#include "FRESULTADOFINAL.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/comun/Hoy.h"
#include "app/reglas/Validaciones.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "classifications/ListadoClasificacion.h"
#include "classifications/RecalculoNacional.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTimer>

namespace vindaro::clasificaciones {

namespace {

// The window is laid out in twips, at 12 twips to the pixel: room for the
// captions in the desktop's font, larger than the one the twips were
// measured in.
int px(int twips) { return twips / 12; }
// All four values go through px, so each is truncated separately; a width of 1110 twips becomes 92
// pixels.
void colocar(QWidget* w, int izquierda, int arriba, int ancho, int alto) {
  w->setGeometry(px(izquierda), px(arriba), px(ancho), px(alto));
}

// Both rectangles are in twips. The extended one starts at 3720, below the national-races frame
// (1920 + 1695 = 3615), and is shorter so that its bottom (7035) stays above the buttons at 7110.
const QRect kRejillaNormal(150, 1920, 9195, 5125);
const QRect kRejillaExtendida(150, 3720, 9195, 3315);

using Columnas = ui::ModeloRejilla<FilaClasificacion>::Columnas;
// Right alignment for the numeric columns (total and coefficient).
const Qt::Alignment kDerecha = Qt::AlignRight | Qt::AlignVCenter;

// Columns of the member standings. The total column's heading follows the valuation, but its text
// comes from textoTotal for either one.
Columnas columnasSocios(Valoracion v) {
  Columnas c = {
      {.titulo = QStringLiteral("Clas"), .ancho = px(550),
       .texto = [](const FilaClasificacion& f) { return QString::number(f.puesto); }},
      {.titulo = QStringLiteral("Club"), .ancho = px(800), .texto = [](const FilaClasificacion& f) { return f.socio.Club; }},
      {.titulo = QStringLiteral("Socio"), .ancho = px(800),
       .texto = [](const FilaClasificacion& f) { return f.socio.Codigo; }},
      {.titulo = QStringLiteral("Nombre"), .ancho = px(4500), .texto = [](const FilaClasificacion& f) { return f.nombre; }},
      {.titulo = v == Valoracion::Puntos ? QStringLiteral("Puntos") : QStringLiteral("Kms."), .ancho = px(1000),
       .alineacion = kDerecha, .texto = [v](const FilaClasificacion& f) { return textoTotal(f, v); }},
  };
  // The coefficient column exists only in points, so the members grid has 6 columns in points and
  // 5 in kilometres.
  if (v == Valoracion::Puntos)
    c.push_back({.titulo = QStringLiteral("Coefic."), .ancho = px(1000), .alineacion = kDerecha,
                 .texto = [](const FilaClasificacion& f) { return textoCoeficiente(f); }});
  return c;
}

// Columns of the pigeon standings: eight fixed columns, plus the coefficient in points.
Columnas columnasPalomas(Valoracion v) {
  Columnas c = {
      {.titulo = QStringLiteral("Clas"), .ancho = px(400),
       .texto = [](const FilaClasificacion& f) { return QString::number(f.puesto); }},
      {.titulo = QStringLiteral("Anilla"), .ancho = px(1500), .texto = [](const FilaClasificacion& f) { return textoAnilla(f); }},
      {.titulo = QStringLiteral("Club"), .ancho = px(600), .texto = [](const FilaClasificacion& f) { return f.socio.Club; }},
      {.titulo = QStringLiteral("Socio"), .ancho = px(600),
       .texto = [](const FilaClasificacion& f) { return f.socio.Codigo; }},
      {.titulo = QStringLiteral("Nombre"), .ancho = px(2200), .texto = [](const FilaClasificacion& f) { return f.nombre; }},
      {.titulo = QStringLiteral("Color"), .ancho = px(1100), .texto = [](const FilaClasificacion& f) { return f.color; }},
      {.titulo = QStringLiteral("Sexo"), .ancho = px(650), .texto = [](const FilaClasificacion& f) { return textoSexo(f); }},
      {.titulo = v == Valoracion::Puntos ? QStringLiteral("Puntos") : QStringLiteral("Kms."), .ancho = px(700),
       .alineacion = kDerecha, .texto = [v](const FilaClasificacion& f) { return textoTotal(f, v); }},
  };
  // The same rule as for members: 9 columns in points, 8 in kilometres.
  if (v == Valoracion::Puntos)
    c.push_back({.titulo = QStringLiteral("Coefic."), .ancho = px(1000), .alineacion = kDerecha,
                 .texto = [](const FilaClasificacion& f) { return textoCoeficiente(f); }});
  return c;
}

// The first column shows "X" on ticked races; marcarConcurso toggles it when that column is
// clicked.
ui::ModeloRejilla<ConcursoNacional>::Columnas columnasConcursos() {
  return {
      {.titulo = QStringLiteral("X"), .ancho = px(500), .alineacion = Qt::AlignCenter,
       .texto = [](const ConcursoNacional& c) { return c.marcado ? QStringLiteral("X") : QString(); }},
      {.titulo = QStringLiteral("Fecha"), .ancho = px(1000),
       .texto = [](const ConcursoNacional& c) { return c.clave.fechaTexto(); }},
      {.titulo = QStringLiteral("Número"), .ancho = px(1000), .texto = [](const ConcursoNacional& c) { return c.clave.numero; }},
      {.titulo = QStringLiteral("Nombre"), .ancho = px(3500), .texto = [](const ConcursoNacional& c) { return c.nombre; }},
  };
}

}  // namespace

// construir must run first, because it creates modelo_, which configurarGrid fills. The lists are
// filled while cargando_ is still true, so the text-change signals that addItems and
// setCurrentIndex emit return at once from FiltroConcursosExtendido.
FRESULTADOFINAL::FRESULTADOFINAL(Sesion& sesion, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      sesion_(sesion),
      db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("FRESULTADOFINAL"));
  setWindowTitle(QStringLiteral("CLASIFICACIONES FINALES"));
  // 9480 × 7500 twips gives a fixed 790 × 625 pixel window.
  setFixedSize(px(9480), px(7500));
  construir();
  // The first headings match the options construir checks: members, in points.
  configurarGrid(TipoListado::Socios, Valoracion::Puntos);
  listaCampeonato_->addItems(entradasCampeonato(db_));
  listaTipoConcurso_->addItems({QStringLiteral("TODOS"), QStringLiteral("VELOCIDAD"), QStringLiteral("MEDIO FONDO"),
                    QStringLiteral("FONDO"), QStringLiteral("GRAN FONDO"), QStringLiteral(" + FONDO + "),
                    QStringLiteral("VEL + M.FON"), QStringLiteral("FON. + G. FON.")});
  listaPuntoSuelta_->addItems(entradasPuntoSuelta(db_));
  for (QComboBox* c : {listaCampeonato_, listaTipoConcurso_, listaPuntoSuelta_}) c->setCurrentIndex(0);
  // The ring-format box is shown only when FormatoAnilloNuevo says so; imprimir reads its tick
  // only while it is visible.
  chkFormatoAnilla->setVisible(FormatoAnillaNuevo(db_));
  cargando_ = false;
}

FRESULTADOFINAL::~FRESULTADOFINAL() = default;

void FRESULTADOFINAL::construir() {
  auto* Label1 = new QLabel(QStringLiteral("Fecha Inicial"), this);
  Label1->setObjectName(QStringLiteral("Label1"));
  colocar(Label1, 165, 225, 1110, 240);
  colocar(new QLabel(QStringLiteral("Fecha Final"), this), 180, 990, 1110, 240);
  colocar(new QLabel(QStringLiteral("Tipo de Campeonato"), this), 1485, 135, 2820, 195);
  colocar(new QLabel(QStringLiteral("Tipo de Concurso"), this), 1485, 675, 2805, 195);
  colocar(new QLabel(QStringLiteral("Punto de Suelta"), this), 1485, 1215, 2805, 195);

  const int arribaFecha[2] = {450, 1200};
  for (int i = 0; i < 2; ++i) {
    cajasFecha_[i] = new QLineEdit(this);
    cajasFecha_[i]->setObjectName(QStringLiteral("MaskEdBox1(%1)").arg(i));
    // Every digit is required, and the mask's blank character is a space. A box the user never
    // typed in therefore holds spaces and slashes, and it is eventFilter's fechaSinTeclear check
    // that lets it pass.
    cajasFecha_[i]->setInputMask(QStringLiteral("00/00/0000; "));
    ui::prepararCajaConMascara(cajasFecha_[i]);
    colocar(cajasFecha_[i], 165, arribaFecha[i], 1110, 345);
    // Without the filter, eventFilter would never see the FocusOut that checks the date.
    cajasFecha_[i]->installEventFilter(this);
    resaltarFoco(cajasFecha_[i]);
  }
  const int arribaLista[3] = {315, 855, 1395};
  QComboBox** listas[3] = {&listaCampeonato_, &listaTipoConcurso_, &listaPuntoSuelta_};
  for (int i = 0; i < 3; ++i) {
    auto* c = new QComboBox(this);
    c->setObjectName(QStringLiteral("Combo%1").arg(i + 1));
    // The lists can be edited but never grow: typed text is not added, yet currentText still
    // returns it, and filtro and imprimir use it as typed.
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    colocar(c, 1485, arribaLista[i], 2820, 330);
    *listas[i] = c;
  }

  auto* SSFrame1 = new QGroupBox(QStringLiteral("Tipo Paloma "), this);
  colocar(SSFrame1, 4410, 135, 1785, 1605);
  auto* SSFrame2 = new QGroupBox(QStringLiteral("Modalidad "), this);
  colocar(SSFrame2, 6255, 135, 1800, 1605);
  auto* Frame1 = new QGroupBox(QStringLiteral("Valoración"), this);
  colocar(Frame1, 8100, 135, 1230, 1605);
  const char* const kEdad[3] = {"Adultas", "Pichones", "Adultas y Pichones"};
  const char* const kValoracion[2] = {"Puntos", "Kilometros"};
  const char* const kModalidad[5] = {"Designada", "Series", "General", "Serie + Designada", "Gral + Ser + Des"};
  auto* grupoEdad = new QButtonGroup(this);
  auto* grupoValoracion = new QButtonGroup(this);
  auto* grupoModalidad = new QButtonGroup(this);
  // One loop makes ten buttons. Indexes 0–2 are the age options and 3–4 the valuation options;
  // each index also makes one modality option. The age options sit at tops 300, 660 and 1020, the
  // valuation options at 300 and 660.
  for (int i = 0; i < 5; ++i) {
    const bool edad = i < 3;
    QWidget* marco = edad ? SSFrame1 : Frame1;
    QRadioButton*& opcion = edad ? opcionesEdad_[i] : opcionesValoracion_[i - 3];
    opcion = new QRadioButton(QString::fromUtf8(edad ? kEdad[i] : kValoracion[i - 3]), marco);
    opcion->setObjectName(QStringLiteral("Option1(%1)").arg(i));
    opcion->setGeometry(px(90), px(300 + 360 * (edad ? i : i - 3)), px(edad ? 1650 : 1100), px(300));
    (edad ? grupoEdad : grupoValoracion)->addButton(opcion);
    opcionesModalidad_[i] = new QRadioButton(QString::fromUtf8(kModalidad[i]), SSFrame2);
    opcionesModalidad_[i]->setObjectName(QStringLiteral("Option2(%1)").arg(i));
    opcionesModalidad_[i]->setGeometry(px(90), px(270 + 255 * i), px(1680), px(255));
    grupoModalidad->addButton(opcionesModalidad_[i]);
    for (QWidget* w : {static_cast<QWidget*>(opcion), static_cast<QWidget*>(opcionesModalidad_[i])}) resaltarFoco(w);
  }
  // The defaults: adults and young birds together, points, and the general modality.
  opcionesEdad_[2]->setChecked(true);
  opcionesValoracion_[0]->setChecked(true);
  opcionesModalidad_[2]->setChecked(true);

  // The model starts without columns; the constructor's configurarGrid supplies them.
  modelo_ = new ui::ModeloRejilla<FilaClasificacion>({}, this);
  rejilla_ = new QTableView(this);
  rejilla_->setObjectName(QStringLiteral("Grid1"));
  ui::prepararRejilla(rejilla_, modelo_);
  rejilla_->verticalHeader()->hide();

  // The frame covers the top of the normal grid area (twips 1920 to 3615), which is why
  // FormatoExtendidoConcursos moves the grid to kRejillaExtendida while the frame is shown.
  fraConcursos = new QGroupBox(QStringLiteral("Concursos Nacionales"), this);
  fraConcursos->setObjectName(QStringLiteral("fraConcursos"));
  colocar(fraConcursos, 120, 1920, 9255, 1695);
  auto* Label5 = new QLabel(QStringLiteral("Palomas que puntúan"), fraConcursos);
  Label5->setObjectName(QStringLiteral("Label5"));
  colocar(Label5, 240, 360, 1815, 255);
  txtPalomasPuntuan = new QLineEdit(fraConcursos);
  txtPalomasPuntuan->setObjectName(QStringLiteral("txtPalomasPuntuan"));
  // One character only: modoNacional turns on national mode only when this holds 5.
  txtPalomasPuntuan->setMaxLength(1);
  QFont grande = txtPalomasPuntuan->font();
  grande.setPointSize(12);
  txtPalomasPuntuan->setFont(grande);
  colocar(txtPalomasPuntuan, 600, 720, 615, 405);
  concursos_ = new ui::ModeloRejilla<ConcursoNacional>(columnasConcursos(), this);
  concursos_->ponerFilaEnBlanco(true);
  grdConcursos = new QTableView(fraConcursos);
  grdConcursos->setObjectName(QStringLiteral("grdConcursos"));
  ui::prepararRejilla(grdConcursos, concursos_, ui::Seleccion::Celdas);
  grdConcursos->verticalHeader()->hide();
  colocar(grdConcursos, 2520, 240, 6255, 1335);
  fraConcursos->hide();
  // This is the grid's first placement; before it, rejilla_ has no geometry.
  FormatoExtendidoConcursos(false);

  chkFormatoAnilla = new QCheckBox(QStringLiteral("Ocultar Nº Anilla en la Impresión"), this);
  chkFormatoAnilla->setObjectName(QStringLiteral("chkFormatoAnilla"));
  colocar(chkFormatoAnilla, 165, 7110, 2820, 255);
  chkFormatoAnilla->hide();

  auto boton = [this](const QString& nombre, const QString& texto, int izquierda, int ancho) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(nombre);
    // Without auto-default, Return does not press a button; the Return and Escape keys move focus
    // as conectarTeclas sets.
    b->setAutoDefault(false);
    colocar(b, izquierda, 7110, ancho, 285);
    return b;
  };
  botonImprimir_ = boton(QStringLiteral("Command3"), QStringLiteral("&Imprimir"), 3660, 1095);
  botonPalomaCampeona_ = boton(QStringLiteral("Command4"), QStringLiteral("Paloma Campeona"), 4800, 1665);
  botonSocioCampeon_ = boton(QStringLiteral("Command2"), QStringLiteral("Socio Campeón"), 6510, 1665);
  botonSalir_ = boton(QStringLiteral("Command1"), QStringLiteral("&Salir"), 8220, 1095);

  // Rejecting the dialog ends the exec() call in abrirFRESULTADOFINAL.
  connect(botonSalir_, &QPushButton::clicked, this, &QDialog::reject);
  ui::alPulsarBoton(botonSocioCampeon_, [this] { clasificar(TipoListado::Socios); });
  ui::alPulsarBoton(botonPalomaCampeona_, [this] { clasificar(TipoListado::Palomas); });
  ui::alPulsarBoton(botonImprimir_, [this] { imprimir(); });
  for (QComboBox* c : {listaCampeonato_, listaTipoConcurso_, listaPuntoSuelta_}) {
    // currentTextChanged also fires while text is typed into an editable list, and activated fires
    // even when the same entry is picked again. Either way the national-races list is rebuilt.
    connect(c, &QComboBox::currentTextChanged, this, [this] { ui::protegido(this, [this] { FiltroConcursosExtendido(); }); });
    connect(c, &QComboBox::activated, this, [this] { ui::protegido(this, [this] { FiltroConcursosExtendido(); }); });
  }
  connect(grdConcursos, &QTableView::clicked, this, [this](const QModelIndex& i) { marcarConcurso(i); });
  conectarTeclas();
}

void FRESULTADOFINAL::conectarTeclas() {
  // Return moves focus forward along the fields and Escape moves it back.
  alPulsar(cajasFecha_[0], Qt::Key_Return, [this] { cajasFecha_[1]->setFocus(); });
  alPulsar(cajasFecha_[1], Qt::Key_Return, [this] { listaCampeonato_->setFocus(); });
  alPulsar(cajasFecha_[1], Qt::Key_Escape, [this] { cajasFecha_[0]->setFocus(); });
  // The first date box has no field before it, so its Escape is bound to an empty action.
  alPulsar(cajasFecha_[0], Qt::Key_Escape, [] {});
  alPulsar(listaCampeonato_, Qt::Key_Return, [this] { listaTipoConcurso_->setFocus(); });
  alPulsar(listaCampeonato_, Qt::Key_Escape, [this] { cajasFecha_[1]->setFocus(); });
  alPulsar(listaTipoConcurso_, Qt::Key_Return, [this] { listaPuntoSuelta_->setFocus(); });
  alPulsar(listaTipoConcurso_, Qt::Key_Escape, [this] { listaCampeonato_->setFocus(); });
  // Focus goes to the age option that is checked, not to a fixed one.
  alPulsar(listaPuntoSuelta_, Qt::Key_Return, [this] { opcionEdad()->setFocus(); });
  alPulsar(listaPuntoSuelta_, Qt::Key_Escape, [this] { listaTipoConcurso_->setFocus(); });
  // The valuation options share the age options' keys: Return goes to the modality, Escape to the
  // release-point list.
  for (QRadioButton* o : {opcionesEdad_[0], opcionesEdad_[1], opcionesEdad_[2], opcionesValoracion_[0],
                          opcionesValoracion_[1]}) {
    alPulsar(o, Qt::Key_Return, [this] { opcionModalidad()->setFocus(); });
    alPulsar(o, Qt::Key_Escape, [this] { listaPuntoSuelta_->setFocus(); });
  }
  for (QRadioButton* o : opcionesModalidad_) {
    alPulsar(o, Qt::Key_Return, [this] { botonSocioCampeon_->setFocus(); });
    alPulsar(o, Qt::Key_Escape, [this] { opcionEdad()->setFocus(); });
  }
}

void FRESULTADOFINAL::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  ui::CentrarFormulario(this);
  // The first date box takes focus on each show, after the base class has handled the event and
  // the window is centred.
  cajasFecha_[0]->setFocus();
}

// avisandoFecha_ blocks re-entry: the message box takes focus from the date box and so raises
// another FocusOut. Without the flag, the same warning would repeat. The event is always passed on
// to the base class afterwards.
bool FRESULTADOFINAL::eventFilter(QObject* o, QEvent* e) {
  // Leaving a date box that holds something other than a date.
  if (e->type() == QEvent::FocusOut && !avisandoFecha_)
    for (QLineEdit* caja : cajasFecha_)
      if (o == caja && !ui::fechaSinTeclear(caja->text()) && !fechaDesdeTexto(caja->text()).isValid()) {
        avisandoFecha_ = true;
        Mensajes::aviso(QStringLiteral("La fecha introducida no es correcta."), QStringLiteral("AVISO"), this);
        caja->setFocus();
        avisandoFecha_ = false;
      }
  return QDialog::eventFilter(o, e);
}

// If no age option is checked, the "both" option is returned, matching the default set in
// construir.
QWidget* FRESULTADOFINAL::opcionEdad() const {
  for (int i = 0; i < 3; ++i)
    if (opcionesEdad_[i]->isChecked()) return opcionesEdad_[i];
  return opcionesEdad_[2];
}

QWidget* FRESULTADOFINAL::opcionModalidad() const {
  for (QRadioButton* o : opcionesModalidad_)
    if (o->isChecked()) return o;
  return opcionesModalidad_[2];
}

// Anything other than a checked kilometres option counts as points.
Valoracion FRESULTADOFINAL::valoracion() const {
  return opcionesValoracion_[1]->isChecked() ? Valoracion::Kilometros : Valoracion::Puntos;
}

Modalidad FRESULTADOFINAL::modalidad() const {
  // This array follows the order of kModalidad in construir, so index i of the options maps to
  // m[i]; if none is checked, the result is General.
  const Modalidad m[5] = {Modalidad::Designada, Modalidad::Series, Modalidad::General, Modalidad::SerieDesignada,
                          Modalidad::GralSerDes};
  for (int i = 0; i < 5; ++i)
    if (opcionesModalidad_[i]->isChecked()) return m[i];
  return Modalidad::General;
}

// The dates are not defaulted here: a blank or malformed box gives an invalid QDate.
FiltroClasificacion FRESULTADOFINAL::filtro() const {
  FiltroClasificacion f;
  f.desde = fechaDesdeTexto(cajasFecha_[0]->text());
  f.hasta = fechaDesdeTexto(cajasFecha_[1]->text());
  f.campeonato = listaCampeonato_->currentText();
  f.tipoConcurso = listaTipoConcurso_->currentText();
  f.puntoSuelta = listaPuntoSuelta_->currentText();
  // If neither adults nor young birds is checked, the age filter is Todas.
  f.edad = opcionesEdad_[0]->isChecked() ? Edad::Adultas : opcionesEdad_[1]->isChecked() ? Edad::Pichones : Edad::Todas;
  f.modalidad = modalidad();
  // Races count only while the frame is visible, are ticked, and have a valid date.
  if (!fraConcursos->isHidden())
    for (const ConcursoNacional& c : concursos_->filas())
      if (c.marcado && c.clave.fecha.isValid()) f.concursos.push_back(c.clave);
  return f;
}

const std::vector<ConcursoNacional>& FRESULTADOFINAL::concursosListados() const { return concursos_->filas(); }

bool FRESULTADOFINAL::modoNacional() const {
  bool ok = false;
  // Only a trimmed value that parses as exactly 5 counts. The "3" that FiltroConcursosExtendido
  // writes, or any non-number, leaves national mode off.
  return !fraConcursos->isHidden() && txtPalomasPuntuan->text().trimmed().toInt(&ok) == 5 && ok;
}

void FRESULTADOFINAL::configurarGrid(TipoListado tipo, Valoracion v) {
  modelo_->ponerColumnas(tipo == TipoListado::Socios ? columnasSocios(v) : columnasPalomas(v));
}

void FRESULTADOFINAL::clasificar(TipoListado tipo) {
  const int anio = Hoy().year();
  // An invalid first date becomes January 1 of today's year, and an invalid last date becomes
  // December 31, before filtro reads them. The filter therefore always carries valid dates.
  if (!fechaDesdeTexto(cajasFecha_[0]->text()).isValid())
    cajasFecha_[0]->setText(fechaATexto(QDate(anio, 1, 1)));
  if (!fechaDesdeTexto(cajasFecha_[1]->text()).isValid())
    cajasFecha_[1]->setText(fechaATexto(QDate(anio, 12, 31)));

  // National standings always sum points, in the points layout.
  const bool nacional = modoNacional();
  const Valoracion v = nacional ? Valoracion::Puntos : valoracion();
  // The stored standings are reset before the work starts, so after a failure imprimir prints an
  // empty list of the new type and valuation.
  clasificacion_ = Clasificacion{tipo, v, {}};
  configurarGrid(tipo, v);
  modelo_->vaciar();

  const FiltroClasificacion f = filtro();
  // The method is asked before the work starts: Yes selects VelocidadPrimeraPaloma and No selects
  // ReglaDeTres. Outside national mode no question is asked and no recalculation runs.
  std::optional<MetodoNacional> metodo;
  if (nacional)
    metodo = Mensajes::pregunta(kPreguntaMetodoNacional, QStringLiteral("Aviso"), this)
                 ? MetodoNacional::VelocidadPrimeraPaloma
                 : MetodoNacional::ReglaDeTres;
  Clasificacion c;
  // The callable writes into c by reference. ejecutar reports whether it finished, and a false
  // result leaves clasificacion_ in its reset state.
  const bool hecho = ui::ejecutar(this, {QStringLiteral("Calculando la clasificación...")}, [&](ui::Avance& avance) {
    if (metodo) {
      avance.informar(QStringLiteral("Recalculando los concursos nacionales..."));
      // National mode recalculates first, then ranks from the Nacional row table instead of
      // PaloSeri.
      CalcularClasificacionFinalPaloSeri(db_, f, *metodo, avance);
    }
    c = calcularClasificacion(db_, f, tipo, v, nacional ? TablaFilas::Nacional : TablaFilas::PaloSeri);
  });
  if (!hecho) return;  // the message has been shown; the grid keeps its headings
  clasificacion_ = std::move(c);
  modelo_->mostrar(clasificacion_.filas);
}

// The header is read from the controls at printing time, and the dates are printed as the boxes
// show them. The rows are the last stored clasificacion_.
void FRESULTADOFINAL::imprimir() {
  CabeceraListado c;
  c.titulo = sesion_.parametros.gNombreClubPorDefecto;
  c.campeonato = listaCampeonato_->currentText();
  c.tipoConcurso = listaTipoConcurso_->currentText();
  c.puntoSuelta = listaPuntoSuelta_->currentText();
  c.desde = cajasFecha_[0]->text();
  c.hasta = cajasFecha_[1]->text();
  c.modalidad = tituloModalidad(modalidad());
  // Format 0 unless the ring box is both visible and ticked.
  const int formato = !chkFormatoAnilla->isHidden() && chkFormatoAnilla->isChecked() ? formatoAnilla(db_) : 0;
  ui::imprimir(this, sesion_.rutas.gCarpetaTrabajo,
               {QStringLiteral("Imprimiendo la clasificación..."), paginasListado(clasificacion_.filas.size())},
               [&](Impresora& imp) { return imprimirClasificacion(imp, c, clasificacion_, formato); });
}

void FRESULTADOFINAL::FiltroConcursosExtendido() {
  // While the constructor fills the lists, this returns at once, leaving the frame hidden and the
  // grid in its normal place.
  if (cargando_) return;
  concursos_->vaciar();
  const QString campeonato = listaCampeonato_->currentText();
  const QDate desde = fechaDesdeTexto(cajasFecha_[0]->text());
  const QDate hasta = fechaDesdeTexto(cajasFecha_[1]->text());
  // Extended mode needs all of these: a non-empty championship, the default club being the
  // federation's, a championship containing "NACIONAL" (case-sensitive), and two valid dates.
  const bool extendido = !campeonato.isEmpty() && esClubFederacion(sesion_.parametros.gClubPorDefecto) &&
                         campeonato.trimmed().contains(QLatin1String("NACIONAL")) && desde.isValid() &&
                         hasta.isValid();
  FormatoExtendidoConcursos(extendido);
  if (!extendido) return;
  // Each rebuild resets the count to 3, so national mode must be chosen again after any change to
  // the lists.
  txtPalomasPuntuan->setText(QStringLiteral("3"));
  concursos_->mostrar(concursosNacionales(db_, desde, hasta, listaTipoConcurso_->currentText()));
  grdConcursos->show();
}

void FRESULTADOFINAL::FormatoExtendidoConcursos(bool extendido) {
  fraConcursos->setVisible(extendido);
  // lugarRejilla_ keeps the rectangle in twips for lugarGrid1; only colocar converts it to pixels.
  lugarRejilla_ = extendido ? kRejillaExtendida : kRejillaNormal;
  colocar(rejilla_, lugarRejilla_.x(), lugarRejilla_.y(), lugarRejilla_.width(), lugarRejilla_.height());
}

void FRESULTADOFINAL::marcarConcurso(const QModelIndex& i) {
  // Only clicks in the "X" column of an existing row toggle a tick.
  if (!i.isValid() || i.column() != 0 || !concursos_->hayFila(i.row())) return;
  ConcursoNacional c = concursos_->fila(i.row());
  // Rows without a valid date, such as the blank row, cannot be ticked; filtro would skip them in
  // any case.
  if (!c.clave.fecha.isValid()) return;
  c.marcado = !c.marcado;
  // The row is copied, changed and put back through reemplazar, so the model updates the view.
  concursos_->reemplazar(i.row(), std::move(c));
}

void abrirFRESULTADOFINAL(Sesion& sesion, QWidget* padre) {
  // The dialog is built inside the protected callable, since its constructor can throw ErrorBD. It
  // is a stack object, run modally, and destroyed when exec returns.
  ui::protegido(padre, [&] {
    FRESULTADOFINAL ventana(sesion, padre);
    ventana.exec();
  });
}

}  // namespace vindaro::clasificaciones
