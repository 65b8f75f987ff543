/*
 * The race card builds a four-tab form (race, general, series, pool) on the shared card window. It
 * moves a Concurso between its boxes and a working copy, editado_, which also holds the further
 * days and the series edited in the grids. The constructor needs this order: construir makes every
 * control and lays out the tabs; teclas binds Enter, Escape, F-keys and the checks on leaving;
 * then abrirFicha; then irA and focoClave place the tab and the focus. mostrarRegistro fills
 * editado_ and the boxes. leerRegistro starts from editado_ and overwrites it with the boxes'
 * values, so grid edits go along when the race is stored. Entering a key, showing a race or
 * copying one sets sesion_.concurso, which the series code uses.
 */
#include "MantConc.h"

#include "app/reglas/BusquedaRapida.h"
#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/ModeloRejilla.h"
#include "app/ui/Teclas.h"
#include "app/ui/Validar.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

namespace vindaro::registros {

namespace {

// The race types offered by the type list; crearControles sorts them before adding, so the list
// shows them alphabetically rather than in this order.
const char* const kTiposConcurso[] = {"VELOCIDAD", "MEDIO FONDO", "FONDO", "GRAN FONDO"};

// The columns of the days grid: the further day, its sun times and decrease.
ui::ModeloRejilla<MantConc::FilaDia>::Columnas columnasDias() {
  using F = MantConc::FilaDia;
  const auto centro = Qt::AlignCenter;
  // One row per further day, from day 2 on; the decrease passes through redondearPar, the same
  // rounding cargarDia applies when it loads the day's box.
  return {
      {.titulo = QStringLiteral("Día"), .texto = [](const F& f) { return QStringLiteral("Día %1").arg(f.dia); }},
      {.titulo = QStringLiteral("Puesta del Sol"), .alineacion = centro,
       .texto = [](const F& f) { return horaSolEnRejilla(f.valores.puesta); }},
      {.titulo = QStringLiteral("Salida del Sol"), .alineacion = centro,
       .texto = [](const F& f) { return horaSolEnRejilla(f.valores.salida); }},
      {.titulo = QStringLiteral("Decremento %"), .alineacion = Qt::AlignRight | Qt::AlignVCenter,
       .texto = [](const F& f) { return QString::number(redondearPar(f.valores.decremento)); }},
  };
}

// The columns of the series grid; the race each series was read or typed
// for is kept in two hidden columns.
ui::ModeloRejilla<SerieConcurso>::Columnas columnasSeries() {
  using S = SerieConcurso;
  const auto derecha = Qt::AlignRight | Qt::AlignVCenter;
  // Turns a pointer to one of SerieConcurso's qint64 members into a column text function, so all
  // five count columns share one shape.
  auto numero = [](qint64 S::*m) { return [m](const S& s) { return QString::number(s.*m); }; };
  return {
      {.titulo = QStringLiteral("Número de la Serie"), .texto = [](const S& s) { return s.Codigo; }},
      {.titulo = QStringLiteral("Nº de Palomas que\nComponen la Serie"), .alineacion = derecha, .texto = numero(&S::NPalomas)},
      {.titulo = QStringLiteral("Número de Series\nParticipantes"), .alineacion = derecha, .texto = numero(&S::NSeries)},
      {.titulo = QStringLiteral("Número de Series\nque Puntúan"), .alineacion = derecha, .texto = numero(&S::NSPuntuan)},
      {.titulo = QStringLiteral("Puntos para\nla 1ª Serie"), .alineacion = derecha, .texto = numero(&S::PuntosS)},
      {.titulo = QStringLiteral("Increm.  Decrem."), .alineacion = derecha, .texto = numero(&S::IncrementoS)},
      {.titulo = QStringLiteral("Fecha"), .oculta = true, .texto = [](const S& s) { return fechaParaCaja(fechaIso(s.Fecha)); }},
      {.titulo = QStringLiteral("Numero"), .oculta = true, .texto = [](const S& s) { return s.Numero; }},
  };
}

// A list of the card opens its drop-down part when the keyboard or the
// card gives it the focus, as Alt+Down would; Enter in the open drop-down
// takes the line the user marked there (or the list's own, marked as it
// opens) and then steps on as Enter in the closed list does: a list that
// shows no line opens with none marked, and Enter leaves it so rather than
// taking its first line. Tab and Shift+Tab close it and step on, the
// list's item kept.
class DesplegarAlEntrar : public QObject {
 public:
  // Parented to the list, so the filter lives as long as the list; it watches the list for focus
  // and the list's drop-down view for keys.
  explicit DesplegarAlEntrar(QComboBox* lista) : QObject(lista), lista_(lista), vista_(lista->view()) {
    lista->installEventFilter(this);
    vista_->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override {
    if (objeto == lista_ && evento->type() == QEvent::FocusIn) {
      const Qt::FocusReason razon = static_cast<QFocusEvent*>(evento)->reason();
      // Only focus from Tab, Shift+Tab or a plain setFocus opens the drop-down; a mouse click does
      // not, and neither does an empty, hidden or disabled list or one in an inactive window. irA
      // uses OtherFocusReason and the Enter handlers use TabFocusReason, so both open it.
      if ((razon == Qt::TabFocusReason || razon == Qt::BacktabFocusReason || razon == Qt::OtherFocusReason) &&
          lista_->isEnabled() && lista_->isVisible() && lista_->count() > 0 && lista_->window()->isActiveWindow()) {
        lista_->showPopup();
        // The list's own line is the one marked as the drop-down opens.
        const QModelIndex propia =
            vista_->model()->index(lista_->currentIndex(), lista_->modelColumn(), lista_->rootModelIndex());
        // A list that shows no line has currentIndex -1, so the index is invalid and nothing is
        // marked; this is what lets Enter leave such a list empty.
        if (propia.isValid()) vista_->selectionModel()->setCurrentIndex(propia, QItemSelectionModel::ClearAndSelect);
      }
    } else if (objeto == vista_ && evento->type() == QEvent::ShortcutOverride) {
      // The drop-down takes Enter before it is pressed, on its cursor's
      // line, marked or not: Enter is this filter's.
      const int tecla = static_cast<QKeyEvent*>(evento)->key();
      if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        // Accepting the override makes Qt deliver Enter to the view as an ordinary key press,
        // which the branch below then handles.
        evento->accept();
        return true;
      }
    } else if (objeto == vista_ && evento->type() == QEvent::KeyPress) {
      const auto* k = static_cast<QKeyEvent*>(evento);
      const int tecla = k->key();
      // Tab and Shift+Tab leave the list as they leave it closed: the
      // drop-down closes keeping the list's item (the view would take them
      // as a move to the next or previous item) and the focus moves on.
      if (tecla == Qt::Key_Tab || tecla == Qt::Key_Backtab) {
        lista_->hidePopup();
        // A new key event is sent to the closed list itself, so Tab reaches the list the same way
        // it does when the list is closed.
        QKeyEvent paso(QEvent::KeyPress, tecla, k->modifiers(), k->text());
        QApplication::sendEvent(lista_, &paso);
        return true;
      }
      // The view puts its cursor on the first line when it takes the focus,
      // unmarked: the first arrow down marks that line rather than the
      // second.
      if ((tecla == Qt::Key_Down || tecla == Qt::Key_Up) && !marcada().isValid()) {
        const QModelIndex primera = vista_->model()->index(0, lista_->modelColumn(), vista_->rootIndex());
        if (primera.isValid())
          vista_->selectionModel()->setCurrentIndex(primera, QItemSelectionModel::ClearAndSelect);
        // The arrow is used up either way; with an empty model nothing gets marked and the cursor
        // stays where it was.
        return true;
      }
      // Any other key goes to the view unchanged.
      if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) return false;
      const QModelIndex elegido = marcada();
      lista_->hidePopup();
      // Only a line that differs from the list's own is set and announced through activated, so
      // slots tied to activated (the pool type's) run as if the user had clicked it; picking the
      // current line again triggers nothing.
      if (elegido.isValid() && elegido.row() != lista_->currentIndex()) {
        lista_->setCurrentIndex(elegido.row());
        emit lista_->activated(elegido.row());
      }
      // Enter is replayed on the closed list as a plain Return, whatever modifier or keypad key
      // was pressed, so the card's Enter handling for that list runs once.
      QKeyEvent intro(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
      QApplication::sendEvent(lista_, &intro);
      return true;
    }
    return false;
  }

 private:
  // The drop-down's line marked by the user or by the list's own item;
  // invalid when none is (the view's cursor alone marks nothing).
  QModelIndex marcada() const {
    const QModelIndex i = vista_->currentIndex();
    // Example: a drop-down opened on a list that shows no line has its cursor on row 0 with
    // nothing selected, so this returns an invalid index and Enter changes nothing.
    return i.isValid() && vista_->selectionModel()->isSelected(i) ? i : QModelIndex();
  }

  QComboBox* lista_;
  QAbstractItemView* vista_;
};

// A box or list wide enough for `caracteres` wide characters.
void fijarAncho(QWidget* c, int caracteres) {
  // Example: if 'W' is 9 pixels wide, 8 characters give 9 × 8 + 14 = 86 pixels; the 14 is added
  // for every box and list.
  c->setFixedWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('W')) * caracteres + 14);
}

// The presentation of the race card.
ui::PresentacionFicha presentacionConcurso() {
  ui::PresentacionFicha p;
  p.ventana = QStringLiteral("MantConc");
  p.titulo = QStringLiteral("Ficha de Concurso");
  p.etiquetaPista = QStringLiteral("Label4");
  // F9 opens the quick search in its "Concurso" mode, F7 is ignored by the card, and button 10 is
  // the Copiar button that conectar adds under that number.
  p.teclaBusqueda = Qt::Key_F9;
  p.modoBusqueda = QStringLiteral("Concurso");
  p.teclaIgnorada = Qt::Key_F7;
  p.clavesDeshabilitadas = true;
  p.botonesDeEdicion = {10};
  return p;
}

}  // namespace

MantConc::MantConc(Sesion& sesion, QWidget* padre)
    : VentanaFichaDe<Concurso>(sesion, fichaConcursos(sesion.gBaseDatos, sesion.parametros.gClubPorDefecto),
                               presentacionConcurso(), padre),
      sesion_(sesion) {
  // construir must come before teclas, because the bindings refer to the controls it creates;
  // irA(0, nullptr) shows the first tab without running the tab-change reaction, and focoClave
  // then places the focus.
  construir();
  teclas();
  abrirFicha();
  irA(0, nullptr);
  focoClave();
}

void MantConc::construir() {
  // Three validators shared by many boxes: digits only, digits with an optional leading sign, and
  // digits with an optional leading minus. They are owned by this window.
  auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
  auto* conSigno = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+-]?\\d*")), this);
  auto* conMenos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), this);

  pestanas_ = new QTabWidget(cuerpo());
  pestanas_->setObjectName(QStringLiteral("SSTab1"));
  auto* columna = new QVBoxLayout(cuerpo());
  columna->setContentsMargins(0, 0, 0, 0);
  columna->addWidget(pestanas_);

  // Must run first, because the tab builders place the boxes and lists it creates.
  crearControles(digitos, conSigno);
  construirPestanaConcurso();
  construirPestanaGeneral(digitos);
  construirPestanaSeries(digitos, conMenos);
  construirPestanaApuestas();
  conectar();
}

// The controls of the first two tabs and the pool's lists, made before
// any tab is laid out.
void MantConc::crearControles(QValidator* digitos, QValidator* conSigno) {
  // Boxes of Text1(0) .. Text1(14): width, digits, hint.
  const struct {
    // ancho is both the box's maximum length and, when it is at least 3, its width in wide
    // characters.
    int ancho;
    QValidator* validador;
    const char* pista;
  } cajas[15] = {
      {2, nullptr, "Número de concurso para dicha fecha"},
      {50, nullptr, "Nombre del concurso"},
      {2, nullptr, "Código del tipo de campeonato (F8 : Búsqueda rápida)"},
      {3, nullptr, "Código del punto de suelta (F6 : Búsqueda rápida)"},
      {1, digitos, "Duración del concurso (máximo 7 días)"},
      {2, digitos, ""},
      {4, digitos, "Nº total de palomas que concursan"},
      {4, digitos, "Nº de palomas que van a competir"},
      {4, digitos, "Nº de palomas que van a puntuar"},
      {5, digitos, "Puntos que se le asignan a la primera paloma"},
      {4, conSigno, "Incremento/Decremento de los puntos (+ : incremento/- : decremento)"},
      {4, digitos, "Nº de palomas designadas que van a competir"},
      {4, digitos, "Nº de palomas designadas que van a puntuar"},
      {5, digitos, "Puntos que se le asignan a la primera paloma designada"},
      {4, conSigno, "Incremento/Decremento de los puntos (+ : incremento/- : decremento)"},
  };
  // Pointers to the member fields, so the loop can fill each one; the order matches cajas[] and
  // the Text1_ object names.
  QLineEdit** texto1[15] = {&cajaNumero_, &cajaNombre_, &cajaCampeonato_, &cajaPuntoSuelta_, &cajaDuracion_,
                            &cajaPorcentaje_, &cajaTotal_, &cajaCompeticion_, &cajaPuntuan_, &cajaPuntos_,
                            &cajaIncremento_, &cajaCompeticionD_, &cajaPuntuanD_, &cajaPuntosD_, &cajaIncrementoD_};
  for (int i = 0; i < 15; ++i) {
    auto* c = new QLineEdit(cuerpo());
    c->setObjectName(QStringLiteral("Text1_%1").arg(i));
    c->setMaxLength(cajas[i].ancho);
    if (cajas[i].validador) c->setValidator(cajas[i].validador);
    // The name box (index 1) gets a minimum width below instead; every other box is at least three
    // wide characters, so the one-digit duration box is sized like a three-character one.
    if (i != 1) fijarAncho(c, std::max(cajas[i].ancho, 3));
    fijarPista(c, QString::fromUtf8(cajas[i].pista));
    *texto1[i] = c;
  }
  // The order is the general total, competing, scoring, points and increment, then the four
  // designated counts; mostrarRegistro and leerRegistro index the Concurso's counts the same way,
  // and the race tab splits the list 5 + 4.
  cajasPalomas_ = {cajaTotal_,        cajaCompeticion_, cajaPuntuan_, cajaPuntos_,     cajaIncremento_,
                   cajaCompeticionD_, cajaPuntuanD_,    cajaPuntosD_, cajaIncrementoD_};
  cajaNombre_->setMinimumWidth(330);
  cajaPorcentaje_->setVisible(false);  // the race's percentage is never shown

  const char* pistasHora[4] = {"Fecha en el que se efectuará el concurso (F9 : Búsqueda rápida)",
                               "Hora de suelta de las palomas el dia del concurso", "Hora de apertura del concurso",
                               "Hora de cierre del concurso si fuera común para todos los socios"};
  QLineEdit** mascaras[4] = {&cajaFecha_, &cajaSuelta_, &cajaApertura_, &cajaCierre_};
  for (int i = 0; i < 4; ++i) {
    auto* c = new QLineEdit(cuerpo());
    c->setObjectName(QStringLiteral("MaskEdBox1_%1").arg(i));
    // The date mask is day/month/year in two, two and four digits, and times take
    // hours:minutes:seconds; an underscore marks each empty position.
    c->setInputMask(i == 0 ? QStringLiteral("99/99/9999;_") : QStringLiteral("99:99:99;_"));
    ui::prepararCajaConMascara(c);
    fijarAncho(c, 8);
    fijarPista(c, QString::fromUtf8(pistasHora[i]));
    *mascaras[i] = c;
  }

  const char* pistasListas[6] = {"Tipo de campeonato del concurso",
                                 "Lugar donde se van a soltar las palomas del concurso", "Tipo de concurso",
                                 "Tipo de serie del concurso", "", ""};
  QComboBox** listas[6] = {&listaCampeonatos_, &listaPuntosSuelta_, &listaTipoConcurso_,
                           &listaTipoSerie_,   &listaTipoApuesta_,  &listaSerieApuesta_};
  for (int i = 0; i < 6; ++i) {
    auto* l = new QComboBox(cuerpo());
    l->setObjectName(QStringLiteral("Combo1_%1").arg(i));
    // Only the first four lists accept typed text; the pool type and pool series lists only allow
    // a pick. All six get editaAlElegir and the drop-down filter.
    l->setEditable(i < 4);
    l->setInsertPolicy(QComboBox::NoInsert);
    if (i < 4) fijarPista(l, QString::fromUtf8(pistasListas[i]));
    editaAlElegir(l);
    new DesplegarAlEntrar(l);
    *listas[i] = l;
  }
  listaCampeonatos_->setMinimumWidth(260);
  listaPuntosSuelta_->setMinimumWidth(260);

  // The fixed lists.
  const QStringList campeonatos = listaCampeonatos(sesion_.gBaseDatos);
  // The championships and release points are read from the database once, when the card is built.
  const QStringList puntos = listaPuntosSuelta(sesion_.gBaseDatos);
  listaCampeonatos_->addItems(campeonatos);
  listaPuntosSuelta_->addItems(puntos);
  QStringList tipos;
  for (const char* t : kTiposConcurso) tipos << QString::fromUtf8(t);
  tipos.sort();
  listaTipoConcurso_->addItems(tipos);
  // The series type list holds only GENERAL; limpiarCajas selects it for a new race.
  listaTipoSerie_->addItem(QStringLiteral("GENERAL"));
  // Row 0 is a blank entry with code 0; leerRegistro and the activated slot treat index 0 as no
  // pool type.
  listaTipoApuesta_->addItem(QString(), 0);
  for (const TipoApuesta& t : tiposApuesta(sesion_.gBaseDatos)) listaTipoApuesta_->addItem(t.texto, t.codigo);
  // The pool series list also starts with a blank line, which rehacerListaSeries always keeps as
  // row 0.
  listaSerieApuesta_->addItem(QString());
  fijarAncho(listaTipoApuesta_, 10);
  fijarAncho(listaSerieApuesta_, 6);

  casillaDerby_ = new QCheckBox(QStringLiteral("Derby  "), cuerpo());
  casillaCierreComun_ = new QCheckBox(QStringLiteral(" Común"), cuerpo());
  const char* pistasCasillas[2] = {"Marque la opción si el concurso es un derby",
                                   "Marque la opción si la hora de cierre del concurso es común para todos los socios"};
  QCheckBox* casillas[2] = {casillaDerby_, casillaCierreComun_};
  for (int i = 0; i < 2; ++i) {
    casillas[i]->setObjectName(QStringLiteral("SSCheck1_%1").arg(i));
    fijarPista(casillas[i], QString::fromUtf8(pistasCasillas[i]));
    editaAlPulsar(casillas[i]);
  }
  const char* opciones[3] = {" Pichones", " Adultas", " Pichones + Adultas"};
  const char* pistasOpciones[3] = {"Marque la opción si sólo se permiten pichones a concurso",
                                   "Marque la opción si sólo se permiten palomas adultas a concurso",
                                   "Marque la opción si se permiten pichones y palomas adultas a concurso"};
  for (int i = 0; i < 3; ++i) {
    opcionesEdad_[i] = new QRadioButton(QString::fromUtf8(opciones[i]), cuerpo());
    opcionesEdad_[i]->setObjectName(QStringLiteral("SSOption1_%1").arg(i));
    fijarPista(opcionesEdad_[i], QString::fromUtf8(pistasOpciones[i]));
    editaAlPulsar(opcionesEdad_[i]);
  }
  // Both ages is the default, matching limpiarCajas and the fallback in mostrarRegistro.
  opcionesEdad_[2]->setChecked(true);

  etiquetaCoordenadas_ = new QLabel(cuerpo());
  etiquetaCoordenadas_->setObjectName(QStringLiteral("Label2"));
  etiquetaCoordenadas_->setFrameShape(QFrame::Box);
  etiquetaCoordenadas_->setAlignment(Qt::AlignCenter);
  etiquetaCoordenadas_->setMinimumWidth(230);
}

// Tab 0: the race.
void MantConc::construirPestanaConcurso() {
  auto etiqueta = [this](const QString& t) { return new QLabel(t, cuerpo()); };
  auto* pagina0 = new QWidget;
  auto* datos = new QGroupBox(QStringLiteral(" Datos del Concurso "), pagina0);
  auto* g = new QGridLayout(datos);
  g->addWidget(etiqueta(QStringLiteral("Fecha Concurso")), 0, 0);
  g->addWidget(cajaFecha_, 0, 1);
  g->addWidget(etiqueta(QStringLiteral("Nº Concurso")), 0, 2);
  g->addWidget(cajaNumero_, 0, 3);
  g->addWidget(etiqueta(QStringLiteral("Nombre del Concurso")), 1, 0);
  g->addWidget(cajaNombre_, 1, 1, 1, 5);
  auto* campeonato = new QGroupBox(QStringLiteral(" Tipo de Campeonato "), datos);
  auto* gc = new QVBoxLayout(campeonato);
  gc->addWidget(cajaCampeonato_);
  gc->addWidget(listaCampeonatos_);
  auto* punto = new QGroupBox(QStringLiteral("Punto de Suelta"), datos);
  auto* gp = new QGridLayout(punto);
  gp->addWidget(cajaPuntoSuelta_, 0, 0);
  gp->addWidget(etiquetaCoordenadas_, 0, 1);
  gp->addWidget(listaPuntosSuelta_, 1, 0, 1, 2);
  g->addWidget(campeonato, 2, 0, 1, 2);
  g->addWidget(punto, 2, 2, 1, 4);
  auto* linea = new QHBoxLayout;
  linea->addWidget(etiqueta(QStringLiteral("Tipo de Concurso")));
  linea->addWidget(listaTipoConcurso_);
  linea->addWidget(etiqueta(QStringLiteral("Duración")));
  linea->addWidget(cajaDuracion_);
  linea->addWidget(casillaDerby_);
  linea->addWidget(etiqueta(QStringLiteral("Tipo de Series")));
  linea->addWidget(listaTipoSerie_);
  linea->addStretch();
  g->addLayout(linea, 3, 0, 1, 6);
  auto* horas = new QGroupBox(QStringLiteral(" Hora de ... "), datos);
  auto* gh = new QGridLayout(horas);
  gh->addWidget(etiqueta(QStringLiteral("Suelta")), 0, 0);
  gh->addWidget(cajaSuelta_, 0, 1);
  gh->addWidget(etiqueta(QStringLiteral("Apertura")), 1, 0);
  gh->addWidget(cajaApertura_, 1, 1);
  auto* general = new QGroupBox(QStringLiteral(" Palomas ... "), datos);
  auto* gg = new QGridLayout(general);
  const char* generales[] = {"Total", "A Competición", "Que Puntuan", "Puntos de la 1ª Paloma", "Incr./Decr."};
  for (int i = 0; i < 5; ++i) {
    gg->addWidget(etiqueta(QString::fromUtf8(generales[i])), 0, i);
    // The first five entries of cajasPalomas_ form the general block; the designated block below
    // takes entries 5 to 8 under the same titles without Total.
    gg->addWidget(cajasPalomas_[static_cast<size_t>(i)], 1, i);
  }
  auto* designadas = new QGroupBox(QStringLiteral("Designadas ..."), datos);
  auto* gd = new QGridLayout(designadas);
  for (int i = 0; i < 4; ++i) {
    gd->addWidget(etiqueta(QString::fromUtf8(generales[i + 1])), 0, i);
    gd->addWidget(cajasPalomas_[static_cast<size_t>(5 + i)], 1, i);
  }
  auto* bloques = new QHBoxLayout;
  bloques->addWidget(horas);
  bloques->addWidget(general);
  bloques->addWidget(designadas);
  g->addLayout(bloques, 4, 0, 1, 6);
  auto* c0 = new QVBoxLayout(pagina0);
  c0->addWidget(datos);
  c0->addStretch();
  pestanas_->addTab(pagina0, QStringLiteral("&Datos del Concurso "));
}

// Tab 1: closing, ages, further days, weather.
void MantConc::construirPestanaGeneral(QValidator* digitos) {
  auto* pagina1 = new QWidget;
  auto* cierre = new QGroupBox(QStringLiteral(" Hora de Cierre "), pagina1);
  auto* gci = new QHBoxLayout(cierre);
  gci->addWidget(casillaCierreComun_);
  gci->addWidget(cajaCierre_);
  gci->addStretch();
  auto* edades = new QGroupBox(QStringLiteral(" Palomas a Concurso "), pagina1);
  auto* ge = new QVBoxLayout(edades);
  for (QRadioButton* o : opcionesEdad_) ge->addWidget(o);

  // mostrarDias hides this frame when the race lasts fewer than two days.
  marcoDias_ = new QGroupBox(QStringLiteral(" Hora de la ... "), pagina1);
  marcoDias_->setObjectName(QStringLiteral("SSFrame2_3"));
  const char* pistasDia[3] = {"Día que se desea modificar", "Hora de la puesta del Sol", "Hora de la salida del Sol"};
  QLineEdit** cajasDia[3] = {&cajaDia_, &cajaPuesta_, &cajaSalida_};
  for (int i = 0; i < 3; ++i) {
    auto* c = new QLineEdit(marcoDias_);
    c->setObjectName(QStringLiteral("MaskEdBox2_%1").arg(i));
    if (i == 0) {
      // The day box takes one character; cargarDia and escribirDia accept only days 2 up to dias_.
      c->setMaxLength(1);
      fijarAncho(c, 2);
    } else {
      c->setInputMask(QStringLiteral("99:99:99;_"));
      ui::prepararCajaConMascara(c);
      fijarAncho(c, 8);
    }
    fijarPista(c, QString::fromUtf8(pistasDia[i]));
    *cajasDia[i] = c;
  }
  cajaDecremento_ = new QLineEdit(marcoDias_);
  cajaDecremento_->setObjectName(QStringLiteral("Text3"));
  cajaDecremento_->setValidator(digitos);
  cajaDecremento_->setMaxLength(3);
  fijarAncho(cajaDecremento_, 4);
  fijarPista(cajaDecremento_, QStringLiteral("Porcentaje de decremento de puntuación"));
  rejillaDias_ = new QTableView(marcoDias_);
  rejillaDias_->setObjectName(QStringLiteral("Grid1"));
  modeloDias_ = new ui::ModeloRejilla<FilaDia>(columnasDias(), rejillaDias_);
  ui::prepararRejilla(rejillaDias_, modeloDias_);
  // The days grid is for display only; a day is changed through the boxes above the grid, never in
  // the grid itself.
  rejillaDias_->setSelectionMode(QAbstractItemView::NoSelection);
  rejillaDias_->setFocusPolicy(Qt::NoFocus);
  rejillaDias_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  // The grid is tall enough for seven rows plus 6 pixels; mostrarDias hides the rows past the
  // race's duration.
  rejillaDias_->setMinimumHeight(rejillaDias_->verticalHeader()->defaultSectionSize() * 7 + 6);
  auto* gdias = new QGridLayout(marcoDias_);
  const char* cabeceras[4] = {"-", "Puesta del Sol", "Salida del Sol", "Decremento %"};
  for (int i = 0; i < 4; ++i) gdias->addWidget(new QLabel(QString::fromUtf8(cabeceras[i]), marcoDias_), 0, i);
  gdias->addWidget(cajaDia_, 1, 0);
  gdias->addWidget(cajaPuesta_, 1, 1);
  gdias->addWidget(cajaSalida_, 1, 2);
  gdias->addWidget(cajaDecremento_, 1, 3);
  gdias->addWidget(rejillaDias_, 2, 0, 1, 4);

  cajaTiempo_ = new QPlainTextEdit(pagina1);
  cajaTiempo_->setObjectName(QStringLiteral("Text1_15"));
  // Tab leaves the weather box instead of inserting a tab character.
  cajaTiempo_->setTabChangesFocus(true);
  cajaTiempo_->setFixedHeight(70);
  fijarPista(cajaTiempo_, QStringLiteral("Datos metereológicos que se esperan para el día del concurso"));
  auto* tiempo = new QGroupBox(QStringLiteral(" Datos Metereológicos "), pagina1);
  auto* gt = new QVBoxLayout(tiempo);
  gt->addWidget(cajaTiempo_);

  auto* c1 = new QGridLayout(pagina1);
  c1->addWidget(cierre, 0, 0);
  c1->addWidget(edades, 1, 0);
  c1->addWidget(marcoDias_, 0, 1, 2, 1);
  c1->addWidget(tiempo, 2, 0, 1, 2);
  pestanas_->addTab(pagina1, QStringLiteral(" &General  "));
}

// Tab 2: the series.
void MantConc::construirPestanaSeries(QValidator* digitos, QValidator* conMenos) {
  auto* pagina2 = new QWidget;
  auto* titulo = new QLabel(QStringLiteral("Datos sobre las Series"), pagina2);
  titulo->setAlignment(Qt::AlignCenter);
  titulo->setFrameShape(QFrame::Panel);
  rejillaSeries_ = new QTableView(pagina2);
  rejillaSeries_->setObjectName(QStringLiteral("Grid2"));
  modeloSeries_ = new ui::ModeloRejilla<SerieConcurso>(columnasSeries(), rejillaSeries_);
  ui::prepararRejilla(rejillaSeries_, modeloSeries_);
  rejillaSeries_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  rejillaSeries_->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  rejillaSeries_->horizontalHeader()->setMinimumHeight(44);
  rejillaSeries_->setMinimumHeight(200);
  const struct {
    int ancho;
    QValidator* validador;
    const char* pista;
  } cajasSerie[6] = {
      {2, nullptr, "Número o código de la serie que va a participar en el concurso"},
      {4, digitos, "Nº de palomas que van a componer la serie"},
      {4, digitos, "Nº de series que van a participar en el concurso"},
      {4, digitos, "Nº de series que van a puntuar"},
      {5, digitos, "Puntos que se le asignan a la primera serie"},
      {3, conMenos, "Incremento/Decremento de los puntos"},
  };
  auto* filaCajas = new QHBoxLayout;
  for (int i = 0; i < 6; ++i) {
    auto* c = new QLineEdit(pagina2);
    c->setObjectName(QStringLiteral("Text2_%1").arg(i));
    c->setMaxLength(cajasSerie[i].ancho);
    if (cajasSerie[i].validador) c->setValidator(cajasSerie[i].validador);
    fijarPista(c, QString::fromUtf8(cajasSerie[i].pista));
    filaCajas->addWidget(c);
    cajasSerie_[static_cast<size_t>(i)] = c;
  }
  cajaCodigoSerie_ = cajasSerie_[0];
  cajaPalomasSerie_ = cajasSerie_[1];
  cajaSeries_ = cajasSerie_[2];
  cajaSeriesPuntuan_ = cajasSerie_[3];
  cajaPuntosSerie_ = cajasSerie_[4];
  cajaIncrementoSerie_ = cajasSerie_[5];
  // The series code can't be typed; Nueva fills it with the next code, and a double click on the
  // grid fills it from that row.
  cajaCodigoSerie_->setReadOnly(true);
  botonNuevaSerie_ = new QPushButton(QStringLiteral("N&ueva"), pagina2);
  botonNuevaSerie_->setObjectName(QStringLiteral("SSCommand2_1"));
  botonEliminarSerie_ = new QPushButton(QStringLiteral("E&liminar"), pagina2);
  botonEliminarSerie_->setObjectName(QStringLiteral("SSCommand2_0"));
  // Without auto-default, Enter in the series boxes does not press these buttons; teclasSeries
  // handles Enter there.
  botonNuevaSerie_->setAutoDefault(false);
  botonEliminarSerie_->setAutoDefault(false);
  auto* botonesSerie = new QHBoxLayout;
  botonesSerie->addStretch();
  botonesSerie->addWidget(botonNuevaSerie_);
  botonesSerie->addWidget(botonEliminarSerie_);
  auto* c2 = new QVBoxLayout(pagina2);
  c2->addWidget(titulo);
  c2->addWidget(rejillaSeries_);
  c2->addLayout(filaCajas);
  c2->addLayout(botonesSerie);
  pestanas_->addTab(pagina2, QStringLiteral(" Se&ries  "));
}

// Tab 3: the pool.
void MantConc::construirPestanaApuestas() {
  auto* pagina3 = new QWidget;
  auto* apuestas = new QGroupBox(QStringLiteral("Apuestas"), pagina3);
  auto* ga = new QGridLayout(apuestas);
  ga->addWidget(new QLabel(QStringLiteral("Tipo de PUL"), apuestas), 0, 0);
  ga->addWidget(listaTipoApuesta_, 0, 1);
  ga->addWidget(new QLabel(QStringLiteral("PUL a la Serie"), apuestas), 1, 0);
  ga->addWidget(listaSerieApuesta_, 1, 1);
  ga->setColumnStretch(2, 1);
  auto* c3 = new QVBoxLayout(pagina3);
  c3->addWidget(apuestas);
  c3->addStretch();
  // Alt+P belongs to "Copiar"; the tab is chosen with the mouse or Ctrl+Tab.
  pestanas_->addTab(pagina3, QStringLiteral("PUL"));
}

// The copy button, the series' buttons and the card's own reactions.
void MantConc::conectar() {
  // Number 10 matches botonesDeEdicion in the card's presentation.
  anadirBoton(10, QStringLiteral("Co&piar"));
  ui::alPulsarBoton(boton(10), [this] { copiar(); });
  ui::alPulsarBoton(botonNuevaSerie_, [this] { nuevaSerie(); });
  ui::alPulsarBoton(botonEliminarSerie_, [this] { eliminarSerie(); });
  connect(pestanas_, &QTabWidget::currentChanged, this, [this](int i) {
    // irA sets pestanaPropia_ while it changes tabs itself, so this runs cambioDePestana only for
    // other tab changes: the mouse, Ctrl+Tab, or the Enter handlers that call setCurrentIndex
    // directly.
    if (!pestanaPropia_) ui::protegido(this, [&] { cambioDePestana(i); });
  });
  connect(rejillaSeries_, &QTableView::doubleClicked, this, [this](const QModelIndex& i) {
    // A double click outside the model's rows is ignored.
    if (!modeloSeries_->hayFila(i.row())) return;
    mostrarSerie(modeloSeries_->fila(i.row()));
    cajaPalomasSerie_->setFocus(Qt::TabFocusReason);
  });
  // Choosing no pool type leaves no pool series.
  connect(listaTipoApuesta_, &QComboBox::activated, this, [this](int i) {
    // Index 0 (the blank row) or -1 also clears the kept out-of-catalogue type, so leerRegistro
    // cannot bring it back.
    if (i <= 0) {
      tipoMostrado_ = 0;
      listaSerieApuesta_->setCurrentIndex(0);
    }
  });
  // The scoring pigeons follow the competing ones.
  connect(cajaCompeticion_, &QLineEdit::editingFinished, this, [this] {
    // Skipped while cargando() is true; otherwise puntuanDe derives the scoring count from the
    // competing count and the session's percentage, and when it yields nothing the scoring box
    // keeps its value.
    if (cargando()) return;
    if (const auto n = puntuanDe(cajaCompeticion_->text(), sesion_.parametros.gPorcentajePuntos))
      cajaPuntuan_->setText(QString::number(*n));
  });
}

void MantConc::teclas() {
  QLineEdit* fecha = cajaFecha_;
  // A race's key is its date plus its number.
  fijarClaves({fecha, cajaNumero_});
  // The order covers the first tab only; the other tabs are reached through tab changes and the
  // Enter handlers below.
  fijarOrden({fecha,       cajaNumero_,    cajaNombre_,    cajaCampeonato_,    listaCampeonatos_,   cajaPuntoSuelta_,
              listaPuntosSuelta_,  listaTipoConcurso_,   cajaDuracion_,    casillaDerby_, listaTipoSerie_,   cajaSuelta_,
              cajaApertura_, cajaTotal_, cajaCompeticion_,    cajaPuntuan_,    cajaPuntos_,    cajaIncremento_,
              cajaCompeticionD_,  cajaPuntuanD_,   cajaPuntosD_,   cajaIncrementoD_});

  alPulsar(fecha, Qt::Key_Return, [this] {
    // When the date and the number make a valid key, it becomes the session's race; the focus
    // moves to the number either way.
    if (const auto clave = ClaveConcurso::de(cajaFecha_->text(), cajaNumero_->text())) sesion_.concurso = clave;
    cajaNumero_->setFocus(Qt::TabFocusReason);
  });
  // F9 in the number of a new race starts the new race anew.
  alPulsar(cajaNumero_, Qt::Key_F9, [this] {
    // Only a new race restarts; on a stored race F9 here does nothing.
    if (ficha().estado().nuevo) correr(Orden::Nuevo);
  });
  alPulsar(cajaNumero_, Qt::Key_Return, [this] {
    // The number is padded to two characters by rellenarCodigo before the key is built, so the key
    // matches stored numbers.
    cajaNumero_->setText(rellenarCodigo(cajaNumero_->text(), 2));
    if (const auto clave = ClaveConcurso::de(cajaFecha_->text(), cajaNumero_->text())) sesion_.concurso = clave;
    cajaNombre_->setFocus(Qt::TabFocusReason);
  });
  alPulsar(cajaCampeonato_, Qt::Key_Return, [this] {
    buscarCampeonato(true);
    listaCampeonatos_->setFocus(Qt::TabFocusReason);
  });
  alPulsar(cajaCampeonato_, Qt::Key_F8, [this] {
    const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Campeonato"));
    if (!r.elegida || r.codigo.isEmpty()) return;
    cajaCampeonato_->setText(r.codigo);
    buscarCampeonato(true);
    listaCampeonatos_->setFocus(Qt::TabFocusReason);
  });
  // Left by Tab or the mouse, a code typed is looked up as Enter does, its
  // name shown (or none) before the list beside it takes the focus, so
  // that the list opens on the code's own line; a box emptied names none.
  buscarAlSalir(cajaCampeonato_, [this] {
    // A typed code is looked up without a message box; an empty box clears the list beside it.
    if (!cajaCampeonato_->text().trimmed().isEmpty()) return buscarCampeonato(false);
    listaCampeonatos_->setCurrentIndex(-1);
  });
  buscarAlSalir(cajaPuntoSuelta_, [this] {
    if (!cajaPuntoSuelta_->text().trimmed().isEmpty()) return buscarPuntoSuelta(false);
    listaPuntosSuelta_->setCurrentIndex(-1);
    etiquetaCoordenadas_->clear();
  });
  alPulsar(listaCampeonatos_, Qt::Key_Return, [this] {
    const QString t = listaCampeonatos_->currentText().trimmed();
    // Each list line ends in " - " plus the code (see buscarCampeonato), so its last two
    // characters are the championship code; release points use the last three.
    if (!t.isEmpty()) cajaCampeonato_->setText(t.right(2));
    cajaPuntoSuelta_->setFocus(Qt::TabFocusReason);
  });
  alPulsar(cajaPuntoSuelta_, Qt::Key_Return, [this] {
    buscarPuntoSuelta(true);
    listaPuntosSuelta_->setFocus(Qt::TabFocusReason);
  });
  alPulsar(cajaPuntoSuelta_, Qt::Key_F6, [this] {
    const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("PuntoSuelta"));
    if (!r.elegida || r.codigo.isEmpty()) return;
    cajaPuntoSuelta_->setText(r.codigo);
    buscarPuntoSuelta(true);
    listaPuntosSuelta_->setFocus(Qt::TabFocusReason);
  });
  alPulsar(listaPuntosSuelta_, Qt::Key_Return, [this] {
    const QString t = listaPuntosSuelta_->currentText().trimmed();
    if (!t.isEmpty()) {
      cajaPuntoSuelta_->setText(t.right(3));
      buscarPuntoSuelta(true);
    }
    listaTipoConcurso_->setFocus(Qt::TabFocusReason);
  });
  // The counts may not grow along the block.
  const std::pair<QLineEdit*, QLineEdit*> cuentas[] = {
      {cajaTotal_, cajaCompeticion_}, {cajaCompeticion_, cajaPuntuan_}, {cajaCompeticionD_, cajaPuntuanD_}};
  const std::pair<QLineEdit*, QWidget*> siguientes[] = {{cajaCompeticion_, cajaPuntuan_}, {cajaPuntuan_, cajaPuntos_},
                                                        {cajaPuntuanD_, cajaPuntosD_}};
  for (int i = 0; i < 3; ++i) {
    QLineEdit* antes = cuentas[i].first;
    QLineEdit* caja = cuentas[i].second;
    QWidget* siguiente = siguientes[i].second;
    alPulsar(caja, Qt::Key_Return, [this, antes, caja, siguiente] {
      if (comprobarMenor(antes, caja)) siguiente->setFocus(Qt::TabFocusReason);
    });
  }
  // Enter in the last box of the first tab moves to tab 1, which runs cambioDePestana(1) and so
  // its duration check.
  alPulsar(cajaIncrementoD_, Qt::Key_Return, [this] { pestanas_->setCurrentIndex(1); });

  teclasGeneral();
  teclasSeries();
  comprobacionesAlSalir();
}

// Tab 1: closing, ages, further days, weather.
void MantConc::teclasGeneral() {
  alPulsar(casillaCierreComun_, Qt::Key_Return, [this] { cajaCierre_->setFocus(Qt::TabFocusReason); });
  alPulsar(casillaCierreComun_, Qt::Key_Escape, [this] { pestanas_->setCurrentIndex(0); });
  // Returns the checked age option; when none is checked, it returns the both-ages option.
  auto opcionMarcada = [this]() -> QWidget* {
    for (QRadioButton* o : opcionesEdad_)
      if (o->isChecked()) return o;
    return opcionesEdad_[2];
  };
  ui::tabEnLaOpcionElegida({opcionesEdad_[0], opcionesEdad_[1], opcionesEdad_[2]});
  alPulsar(cajaCierre_, Qt::Key_Return, [opcionMarcada] { opcionMarcada()->setFocus(Qt::TabFocusReason); });
  alPulsar(cajaCierre_, Qt::Key_Escape, [this] { casillaCierreComun_->setFocus(Qt::TabFocusReason); });
  for (QRadioButton* o : opcionesEdad_) {
    alPulsar(o, Qt::Key_Return, [this] {
      // For a race of one day the days frame is hidden, so Enter goes straight to the weather box.
      if (marcoDias_->isVisible())
        cajaDia_->setFocus(Qt::TabFocusReason);
      else
        cajaTiempo_->setFocus(Qt::TabFocusReason);
    });
    alPulsar(o, Qt::Key_Escape, [this] { cajaCierre_->setFocus(Qt::TabFocusReason); });
  }
  alPulsar(cajaDia_, Qt::Key_Return, [this] { cargarDia(); });
  alPulsar(cajaDia_, Qt::Key_Escape, [opcionMarcada] { opcionMarcada()->setFocus(Qt::TabFocusReason); });
  alPulsar(cajaPuesta_, Qt::Key_Return, [this] { cajaSalida_->setFocus(Qt::TabFocusReason); });
  alPulsar(cajaPuesta_, Qt::Key_Escape, [this] { cajaDia_->setFocus(Qt::TabFocusReason); });
  alPulsar(cajaSalida_, Qt::Key_Return, [this] { cajaDecremento_->setFocus(Qt::TabFocusReason); });
  alPulsar(cajaSalida_, Qt::Key_Escape, [this] { cajaPuesta_->setFocus(Qt::TabFocusReason); });
  alPulsar(cajaDecremento_, Qt::Key_Return, [this] { escribirDia(); });
  alPulsar(cajaTiempo_, Qt::Key_Return, [this] { pestanas_->setCurrentIndex(2); });
  alPulsar(cajaTiempo_, Qt::Key_Escape, [opcionMarcada] { opcionMarcada()->setFocus(Qt::TabFocusReason); });
}

// Tab 2: the series editor.
void MantConc::teclasSeries() {
  alPulsar(cajaCodigoSerie_, Qt::Key_Return, [this] {
    seleccionarSerie(cajaCodigoSerie_->text().trimmed());
    cajaPalomasSerie_->setFocus(Qt::TabFocusReason);
  });
  alPulsar(cajaCodigoSerie_, Qt::Key_Escape, [this] { pestanas_->setCurrentIndex(1); });
  // Boxes 1 to 5; Escape steps back one box, so Escape in the pigeon count returns to the code
  // box.
  for (int i = 1; i < 6; ++i) {
    QLineEdit* caja = cajasSerie_[static_cast<size_t>(i)];
    QLineEdit* anterior = cajasSerie_[static_cast<size_t>(i - 1)];
    QLineEdit* siguiente = i < 5 ? cajasSerie_[static_cast<size_t>(i + 1)] : nullptr;
    alPulsar(caja, Qt::Key_Escape, [anterior] { anterior->setFocus(Qt::TabFocusReason); });
    alPulsar(caja, Qt::Key_Return, [this, i, caja, siguiente] {
      // Enter first rewrites the box as the number numeroDeCaja reads from it.
      caja->setText(QString::number(numeroDeCaja(caja->text())));
      // In the scoring-series box (i == 3), more scoring series than participating series stops
      // here with the warning.
      if (i == 3 && !comprobarMenor(cajaSeries_, cajaSeriesPuntuan_)) return;
      if (siguiente) {
        siguiente->setFocus(Qt::TabFocusReason);
        return;
      }
      // Only the last box (the increment) stores the series, and only when it has a code.
      const QString codigo = cajaCodigoSerie_->text().trimmed();
      if (codigo.isEmpty()) {
        Mensajes::informacion(QStringLiteral("No se puede añadir esta serie porque no tiene un número de serie "
                                             "asignado.\nPara lograrlo, pulse el botón Nueva."),
                              kTituloMensajes, this);
        botonNuevaSerie_->setFocus(Qt::TabFocusReason);
        return;
      }
      // actualizarSerie clears all six boxes, and the focus returns to the code box for the next
      // series.
      actualizarSerie(codigo);
      cajaCodigoSerie_->setFocus(Qt::TabFocusReason);
    });
  }
}

// Leaving a box: the date, the times, the duration, the points.
void MantConc::comprobacionesAlSalir() {
  alSalir(cajaFecha_, [this]() -> std::optional<QString> {
    // A disabled date box is not checked.
    if (!cajaFecha_->isEnabled()) return std::nullopt;
    const auto f = fechaDeCaja(cajaFecha_->text());
    // A date that parses and is not the empty date passes; an empty or unreadable date is rejected
    // with kFechaIncorrecta.
    if (f && *f != kFechaVaciaIso) return std::nullopt;
    return kFechaIncorrecta;
  });
  for (QLineEdit* h : {cajaSuelta_, cajaApertura_, cajaCierre_, cajaPuesta_, cajaSalida_}) {
    alSalir(h, [h]() -> std::optional<QString> {
      // Only an Incorrecta time is rejected; any other state estadoHora reports passes.
      if (estadoHora(h->text()) == EstadoHora::Incorrecta) return kHoraIncorrecta;
      return std::nullopt;
    });
  }
  alSalir(cajaDuracion_, [this]() -> std::optional<QString> {
    if (const auto n = duracionValida(cajaDuracion_->text())) {
      // Leaving the duration box also stores the number of days, so mostrarDias shows the new
      // duration on tab 1.
      dias_ = *n;
      return std::nullopt;
    }
    dias_ = 0;
    return kDuracionIncorrecta;
  });
  for (QLineEdit* p : {cajaPuntos_, cajaPuntosD_, cajaPuntosSerie_}) {
    alSalir(p, [p]() -> std::optional<QString> {
      // toLongLong gives 0 for text that is not a number, so only numbers above kPuntosMaximos are
      // rejected.
      if (p->text().trimmed().toLongLong() > kPuntosMaximos) return kPuntosFueraDeRango;
      return std::nullopt;
    });
  }
}

void MantConc::focoClave() {
  // The focus request from tomarFoco is read as a FocusConcurso value and looked up in the table
  // below to get a tab and a control.
  const auto foco = static_cast<FocoConcurso>(tomarFoco());
  struct Destino {
    FocoConcurso foco;
    int pestana;
    QWidget* control;
  };
  const Destino destinos[] = {
      {FocoConcurso::Fecha, 0, cajaFecha_},      {FocoConcurso::Duracion, 0, cajaDuracion_},
      {FocoConcurso::Suelta, 0, cajaSuelta_},     {FocoConcurso::Apertura, 0, cajaApertura_},
      {FocoConcurso::Cierre, 1, cajaCierre_},     {FocoConcurso::Total, 0, cajaTotal_},
      {FocoConcurso::Competicion, 0, cajaCompeticion_},     {FocoConcurso::Puntuan, 0, cajaPuntuan_},
      {FocoConcurso::Puntos, 0, cajaPuntos_},          {FocoConcurso::Incremento, 0, cajaIncremento_},
      {FocoConcurso::CompeticionD, 0, cajaCompeticionD_},   {FocoConcurso::PuntuanD, 0, cajaPuntuanD_},
      {FocoConcurso::PuntosD, 0, cajaPuntosD_},        {FocoConcurso::IncrementoD, 0, cajaIncrementoD_},
      {FocoConcurso::Dias, 1, cajaDia_},       {FocoConcurso::Series, 2, cajaPalomasSerie_},
      {FocoConcurso::TipoApuesta, 3, listaTipoApuesta_},
  };
  for (const Destino& d : destinos) {
    // A disabled target is skipped, which leads to the default below.
    if (d.foco != foco || !d.control->isEnabled()) continue;
    irA(d.pestana, d.control);
    return;
  }
  // Otherwise the first tab, on the date while a new race is typed, else
  // on the name.
  irA(0, cajaFecha_->isEnabled() ? static_cast<QWidget*>(cajaFecha_) : cajaNombre_);
}

void MantConc::irA(int pestana, QWidget* control) {
  // The flag stays set during setCurrentIndex, so the currentChanged slot does not run
  // cambioDePestana (its focus move and duration check).
  pestanaPropia_ = true;
  pestanas_->setCurrentIndex(pestana);
  pestanaPropia_ = false;
  // Tab 1 reached this way still needs its frame and rows updated for dias_.
  if (pestana == 1) mostrarDias();
  if (!control) return;
  // OtherFocusReason is enough for DesplegarAlEntrar to open a list's drop-down; a line edit's
  // text is selected so typing replaces it.
  control->setFocus(Qt::OtherFocusReason);
  if (auto* l = qobject_cast<QLineEdit*>(control)) l->selectAll();
}

void MantConc::cambioDePestana(int indice) {
  switch (indice) {
    case 0:
      (cajaFecha_->isEnabled() ? static_cast<QWidget*>(cajaFecha_) : cajaNombre_)->setFocus(Qt::TabFocusReason);
      break;
    case 1:
      // Tab 1 refuses an invalid duration: validarDuracion reports it and sends the user back to
      // the duration box on tab 0 through irA, whose flag stops this from running again.
      if (!validarDuracion()) return;
      mostrarDias();
      casillaCierreComun_->setFocus(Qt::TabFocusReason);
      break;
    case 2:
      cajaPalomasSerie_->setFocus(Qt::TabFocusReason);
      break;
    case 3:
      // The pool series list is rebuilt only when the series changed since the last rebuild or
      // load.
      if (seriesCambiadas_) rehacerListaSeries();
      break;
    default:
      break;
  }
}

bool MantConc::validarDuracion() {
  if (const auto n = duracionValida(cajaDuracion_->text())) {
    dias_ = *n;
    return true;
  }
  dias_ = 0;
  Mensajes::critico(kDuracionIncorrecta, kTituloMensajes, this);
  irA(0, cajaDuracion_);
  return false;
}

void MantConc::mostrarDias() {
  // Example: with a duration of 3, the frame shows and rows 0 and 1 (days 2 and 3) are visible;
  // with a duration of 1, the frame is hidden. The loop covers kDiasMaximos − 1 rows, the same
  // rows dibujarDias builds.
  marcoDias_->setVisible(dias_ >= 2);
  for (int fila = 0; fila < kDiasMaximos - 1; ++fila) rejillaDias_->setRowHidden(fila, fila + 2 > dias_);
}

void MantConc::buscarCampeonato(bool conMensaje) {
  // An empty box is looked up as code "0", padded to two characters like any typed code.
  const QString codigo = rellenarCodigo(cajaCampeonato_->text().isEmpty() ? QStringLiteral("0") : cajaCampeonato_->text(), 2);
  cajaCampeonato_->setText(codigo);
  // With a message, ui::ValidarCampeonato reports a miss; without one, the silent lookup's
  // encontrado() result is used.
  const auto c = conMensaje ? ui::ValidarCampeonato(sesion_.gBaseDatos, codigo, this)
                            : vindaro::ValidarCampeonato(sesion_.gBaseDatos, codigo).encontrado();
  if (c)
    listaCampeonatos_->setCurrentText(c->gNombreCampeonato.trimmed() + QStringLiteral(" - ") + c->gCodigoCampeonato);
  else
    listaCampeonatos_->setCurrentIndex(-1);
}

void MantConc::buscarPuntoSuelta(bool conMensaje) {
  const QString codigo = rellenarCodigo(cajaPuntoSuelta_->text().isEmpty() ? QStringLiteral("0") : cajaPuntoSuelta_->text(), 3);
  cajaPuntoSuelta_->setText(codigo);
  const auto p = conMensaje ? ui::ValidarPuntoSuelta(sesion_.gBaseDatos, codigo, this)
                            : vindaro::ValidarPuntoSuelta(sesion_.gBaseDatos, codigo).encontrado();
  if (p) {
    listaPuntosSuelta_->setCurrentText(p->gNombrePuntoSuelta.trimmed() + QStringLiteral(" - ") + p->gCodigoPuntoSuelta);
    etiquetaCoordenadas_->setText(QStringLiteral("X = %1   /   Y = %2").arg(p->gCoordenadaXPuntoSuelta).arg(p->gCoordenadaYPuntoSuelta));
  } else {
    listaPuntosSuelta_->setCurrentIndex(-1);
    etiquetaCoordenadas_->clear();
  }
}

void MantConc::mostrarRegistro(const Concurso& c) {
  // Counts every record shown; copiar compares it before and after buscar to tell whether a race
  // was picked.
  ++mostrados_;
  // The working copy carries the days, the series and any field without a box; leerRegistro starts
  // from it.
  editado_ = c;
  cajaFecha_->setText(fechaParaCaja(fechaIso(c.Fecha)));
  cajaNumero_->setText(c.Numero);
  cajaNombre_->setText(c.Nombre);

  // A code no longer on file shows the lookup's message and stays in its
  // box, so that storing the race again keeps it.
  cajaCampeonato_->setText(c.TCampeonato);
  // The list is blanked before the lookup, so a code that isn't found leaves it empty instead of
  // showing the previous race's line.
  listaCampeonatos_->setCurrentIndex(-1);
  listaCampeonatos_->setEditText(QString());
  if (!c.TCampeonato.isEmpty())
    if (const auto h = ui::ValidarCampeonato(sesion_.gBaseDatos, c.TCampeonato, this))
      listaCampeonatos_->setCurrentText(h->gNombreCampeonato.trimmed() + QStringLiteral(" - ") + h->gCodigoCampeonato);
  cajaPuntoSuelta_->setText(c.PuntoSuelta);
  listaPuntosSuelta_->setCurrentIndex(-1);
  listaPuntosSuelta_->setEditText(QString());
  etiquetaCoordenadas_->clear();
  if (!c.PuntoSuelta.isEmpty())
    if (const auto p = ui::ValidarPuntoSuelta(sesion_.gBaseDatos, c.PuntoSuelta, this)) {
      listaPuntosSuelta_->setCurrentText(p->gNombrePuntoSuelta.trimmed() + QStringLiteral(" - ") + p->gCodigoPuntoSuelta);
      etiquetaCoordenadas_->setText(
          QStringLiteral("X = %1   /   Y = %2").arg(p->gCoordenadaXPuntoSuelta).arg(p->gCoordenadaYPuntoSuelta));
    }

  listaTipoConcurso_->setCurrentText(c.TConcurso);
  cajaDuracion_->setText(QString::number(c.Duracion));
  casillaDerby_->setChecked(c.Derby);
  listaTipoSerie_->setCurrentText(c.TSerie);
  cajaSuelta_->setText(horaConcursoEnCaja(c.HSuelta));
  cajaApertura_->setText(horaConcursoEnCaja(c.HApertura));
  // The counts come in the same order as cajasPalomas_.
  const qint64 numeros[] = {c.Total,        c.Competicion, c.Puntuan, c.Puntos,  c.Incremento,
                            c.CompeticionD, c.PuntuanD,    c.PuntosD, c.IncrementoD};
  for (size_t i = 0; i < cajasPalomas_.size(); ++i) cajasPalomas_[i]->setText(QString::number(numeros[i]));
  casillaCierreComun_->setChecked(c.HCierreUnica);
  cajaCierre_->setText(horaConcursoEnCaja(c.HCierre));
  // An out-of-range PichonAdulta shows both ages, so leerRegistro would then store 2.
  opcionesEdad_[c.PichonAdulta >= 0 && c.PichonAdulta <= 2 ? c.PichonAdulta : 2]->setChecked(true);
  cajaTiempo_->setPlainText(c.Metereologia);

  dibujarDias();
  // The stored duration sets dias_; a duration that isn't valid shows the message, and dias_ = 0
  // hides the days frame.
  if (const auto n = duracionValida(c.Duracion)) {
    dias_ = *n;
  } else {
    dias_ = 0;
    Mensajes::critico(kDuracionIncorrecta, kTituloMensajes, this);
  }
  mostrarDias();

  // The pool type: one outside the catalogue shows none and is kept.
  tipoMostrado_ = c.CodigoApuestaTipo;
  // findData returns -1 for a code outside the catalogue, so the list shows nothing while
  // tipoMostrado_ keeps the code for leerRegistro. For example, stored code 7 that is not in the
  // catalogue gives index -1, and 7 is stored again.
  listaTipoApuesta_->setCurrentIndex(c.CodigoApuestaTipo == 0 ? 0 : listaTipoApuesta_->findData(c.CodigoApuestaTipo));
  dibujarSeries();
  // The pool series list is rebuilt from this race's series before its series is selected; a
  // series that is not among them selects the blank line (findText gives -1, max makes it 0).
  rehacerListaSeries();
  listaSerieApuesta_->setCurrentIndex(std::max(0, listaSerieApuesta_->findText(c.serieApuesta())));
  seriesCambiadas_ = false;

  // Showing a race with a valid key makes it the session's current race.
  if (const auto clave = c.clave()) sesion_.concurso = clave;
}

void MantConc::limpiarCajas() {
  // A new race keeps the day rows last shown.
  const auto dias = editado_.dias;
  editado_ = Concurso{};
  editado_.dias = dias;
  for (QLineEdit* c : {cajaNumero_, cajaNombre_, cajaCampeonato_, cajaPuntoSuelta_, cajaDuracion_, cajaPorcentaje_})
    c->clear();
  for (QLineEdit* c : cajasPalomas_) c->clear();
  cajaTiempo_->clear();
  for (QLineEdit* c : {cajaFecha_, cajaSuelta_, cajaApertura_, cajaCierre_, cajaDia_, cajaPuesta_, cajaSalida_,
                       cajaDecremento_})
    c->clear();
  // The four typed-in lists are blanked; the pool type goes to its blank row 0 below.
  for (QComboBox* l : {listaCampeonatos_, listaPuntosSuelta_, listaTipoConcurso_, listaTipoSerie_}) {
    l->setCurrentIndex(-1);
    l->setEditText(QString());
  }
  etiquetaCoordenadas_->clear();
  tipoMostrado_ = 0;
  listaTipoApuesta_->setCurrentIndex(0);
  dibujarSeries();
  rehacerListaSeries();
  seriesCambiadas_ = false;
  casillaDerby_->setChecked(false);
  casillaCierreComun_->setChecked(false);
  opcionesEdad_[2]->setChecked(true);
  // A new race takes the one series type.
  if (ficha().estado().nuevo) listaTipoSerie_->setCurrentIndex(0);
}

Concurso MantConc::leerRegistro() const {
  Concurso c = editado_;
  // An unreadable date gives an empty ISO text; any date not after kFechaVaciaIso is stored as a
  // null QDate.
  c.Fecha = fechaDesdeIso(fechaDeCaja(cajaFecha_->text()).value_or(QString()));
  if (c.Fecha <= fechaDesdeIso(kFechaVaciaIso)) c.Fecha = QDate();
  c.Numero = cajaNumero_->text().trimmed();
  c.Nombre = cajaNombre_->text();
  c.TCampeonato = cajaCampeonato_->text().trimmed();
  c.PuntoSuelta = cajaPuntoSuelta_->text().trimmed();
  c.TConcurso = listaTipoConcurso_->currentText();
  c.Duracion = numeroDeCaja(cajaDuracion_->text());
  c.Derby = casillaDerby_->isChecked();
  c.TSerie = listaTipoSerie_->currentText();
  c.HSuelta = horaDeCaja(cajaSuelta_->text());
  c.HApertura = horaDeCaja(cajaApertura_->text());
  qint64* numeros[] = {&c.Total,        &c.Competicion, &c.Puntuan, &c.Puntos,  &c.Incremento,
                       &c.CompeticionD, &c.PuntuanD,    &c.PuntosD, &c.IncrementoD};
  for (size_t i = 0; i < cajasPalomas_.size(); ++i) *numeros[i] = numeroDeCaja(cajasPalomas_[i]->text());
  c.HCierreUnica = casillaCierreComun_->isChecked();
  c.HCierre = horaDeCaja(cajaCierre_->text());
  // 0 means young birds only, 1 adults only, and 2 both.
  c.PichonAdulta = opcionesEdad_[0]->isChecked() ? 0 : opcionesEdad_[1]->isChecked() ? 1 : 2;
  c.Metereologia = cajaTiempo_->toPlainText();
  const int tipo = listaTipoApuesta_->currentIndex();
  // An index above 0 takes the catalogue code from the item's data; index 0 means no type; index
  // -1 (nothing shown) writes back the out-of-catalogue code kept by mostrarRegistro.
  c.CodigoApuestaTipo = tipo > 0 ? listaTipoApuesta_->itemData(tipo).toLongLong() : tipo == 0 ? 0 : tipoMostrado_;
  c.elegirSerieApuesta(listaSerieApuesta_->currentText());
  return c;
}

void MantConc::dibujarDias() {
  std::vector<FilaDia> filas;
  // One row for each day from 2 to kDiasMaximos, read from editado_.dias at index day − 2, so dias
  // must hold kDiasMaximos − 1 entries.
  for (int dia = 2; dia <= kDiasMaximos; ++dia) filas.push_back({dia, editado_.dias[static_cast<size_t>(dia - 2)]});
  modeloDias_->mostrar(std::move(filas));
  // The rows are hidden again, because the model was just refilled.
  mostrarDias();
}

void MantConc::cargarDia() {
  const QString t = cajaDia_->text().trimmed();
  // Enter in an empty day box moves on to the weather.
  if (t.isEmpty()) {
    cajaTiempo_->setFocus(Qt::TabFocusReason);
    return;
  }
  bool ok = false;
  const int dia = t.toInt(&ok);
  // A day outside 2 to dias_ does nothing, and the focus stays in the day box.
  if (!ok || dia < 2 || dia > dias_) return;
  const DiaConcurso& d = editado_.dias[static_cast<size_t>(dia - 2)];
  cajaPuesta_->setText(horaSolEnCaja(d.puesta));
  cajaSalida_->setText(horaSolEnCaja(d.salida));
  cajaDecremento_->setText(QString::number(redondearPar(d.decremento)));
  cajaPuesta_->setFocus(Qt::TabFocusReason);
}

void MantConc::escribirDia() {
  bool ok = false;
  const int dia = cajaDia_->text().trimmed().toInt(&ok);
  // The day is stored only when its number is in range and both sun times are Valida; otherwise
  // the focus just returns to the day box.
  if (ok && dia >= 2 && dia <= dias_ && estadoHora(cajaPuesta_->text()) == EstadoHora::Valida &&
      estadoHora(cajaSalida_->text()) == EstadoHora::Valida) {
    const qint64 decremento = numeroDeCaja(cajaDecremento_->text());
    // A decrease above 100 is refused; for example, 120 gives the warning with the box's text
    // selected.
    if (decremento > 100) {
      Mensajes::aviso(kDecrementoIncorrecto, kTituloMensajes, this);
      cajaDecremento_->selectAll();
      return;
    }
    editado_.dias[static_cast<size_t>(dia - 2)] = {horaDeCaja(cajaPuesta_->text()), horaDeCaja(cajaSalida_->text()),
                                                   static_cast<double>(decremento)};
    dibujarDias();
    // The day is already stored when comprobarHorasSol compares the sun times against gMaxDifSol;
    // its message only informs.
    if (const auto m = comprobarHorasSol(editado_.dias, dia, sesion_.parametros.gMaxDifSol))
      Mensajes::mostrar(*m, this);
    cajaDia_->clear();
    cajaPuesta_->clear();
    cajaSalida_->clear();
    // The decrease box is reset to "0" for the next day.
    cajaDecremento_->setText(QStringLiteral("0"));
  }
  cajaDia_->setFocus(Qt::TabFocusReason);
}

void MantConc::dibujarSeries() {
  modeloSeries_->mostrar(editado_.series);
}

void MantConc::mostrarSerie(const SerieConcurso& s) {
  cajaCodigoSerie_->setText(s.Codigo);
  const qint64 valores[] = {s.NPalomas, s.NSeries, s.NSPuntuan, s.PuntosS, s.IncrementoS};
  // Boxes 1 to 5 take the counts in the order of the grid's columns.
  for (size_t i = 0; i < 5; ++i) cajasSerie_[i + 1]->setText(QString::number(valores[i]));
}

void MantConc::seleccionarSerie(const QString& codigo) {
  // A code not among the series leaves the boxes as they are.
  if (const auto s = serieConCodigo(editado_.series, codigo)) mostrarSerie(*s);
}

void MantConc::actualizarSerie(const QString& codigo) {
  SerieConcurso nueva;
  nueva.Codigo = codigo;
  qint64* valores[] = {&nueva.NPalomas, &nueva.NSeries, &nueva.NSPuntuan, &nueva.PuntosS, &nueva.IncrementoS};
  for (size_t i = 0; i < 5; ++i) *valores[i] = numeroDeCaja(cajasSerie_[i + 1]->text());
  // ponerSerie gets the session's current race, whose date and number fill the grid's hidden
  // columns.
  editado_.series = ponerSerie(editado_.series, nueva, sesion_.concurso);
  dibujarSeries();
  for (QLineEdit* c : cajasSerie_) c->clear();
  // The flag makes the pool tab rebuild its series list the next time it opens.
  seriesCambiadas_ = true;
}

void MantConc::nuevaSerie() {
  // The code comes from siguienteCodigoSerie; nothing is stored until Enter in the last box.
  cajaCodigoSerie_->setText(siguienteCodigoSerie(editado_.series));
  for (size_t i = 1; i < cajasSerie_.size(); ++i) cajasSerie_[i]->clear();
  cajaPalomasSerie_->setFocus(Qt::TabFocusReason);
}

void MantConc::eliminarSerie() {
  // With no current row in the grid, the first series is taken.
  const int fila = std::max(0, rejillaSeries_->currentIndex().row());
  const bool hay = fila < static_cast<int>(editado_.series.size());
  const QString codigo = hay ? editado_.series[static_cast<size_t>(fila)].Codigo.trimmed() : QString();
  // When ui::ComprobarBorrado answers true, the method ends without asking.
  if (!codigo.isEmpty() && ui::ComprobarBorrado(sesion_.gBaseDatos, TipoFicha::Serie, codigo,
                                                cajaFecha_->text(), cajaNumero_->text(), this))
    return;
  if (Mensajes::pregunta(QStringLiteral("¿Eliminar la serie : %1?").arg(codigo), kTituloMensajes, this)) {
    editado_.series = quitarSerie(editado_.series, fila);
    dibujarSeries();
    seriesCambiadas_ = true;
  }
  // The count boxes are cleared whatever the answer.
  for (size_t i = 1; i < cajasSerie_.size(); ++i) cajasSerie_[i]->clear();
  cajaPalomasSerie_->setFocus(Qt::TabFocusReason);
}

void MantConc::rehacerListaSeries() {
  // The current choice is kept by its text; if it is no longer among the series, the blank line is
  // selected.
  const QString elegida = listaSerieApuesta_->currentText().trimmed();
  listaSerieApuesta_->clear();
  listaSerieApuesta_->addItem(QString());
  listaSerieApuesta_->addItems(codigosDeSeries(editado_.series));
  listaSerieApuesta_->setCurrentIndex(std::max(0, listaSerieApuesta_->findText(elegida)));
}

bool MantConc::comprobarMenor(QLineEdit* antes, QLineEdit* caja) {
  bool okAntes = false, okCaja = false;
  const qint64 a = antes->text().trimmed().toLongLong(&okAntes);
  const qint64 c = caja->text().trimmed().toLongLong(&okCaja);
  // The warning needs both boxes to parse; an empty box always passes.
  if (okAntes && okCaja && c > a) {
    Mensajes::aviso(kPalomasMenor, kTituloMensajes, this);
    caja->setFocus(Qt::TabFocusReason);
    caja->selectAll();
    return false;
  }
  return true;
}

void MantConc::copiar() {
  const QString fecha = cajaFecha_->text();
  const QString numero = cajaNumero_->text().trimmed();
  // The key comes from the date and number typed, before buscar replaces the boxes.
  const auto clave = ClaveConcurso::de(fecha, numero);
  if (!clave) {
    Mensajes::aviso(QStringLiteral("Para copiar los datos de otro concurso debe introducir : \n\n"
                                   "     - Fecha de Concurso.\n     - Código de Concurso."),
                    kTituloMensajes, this);
    if (cajaFecha_->isEnabled()) cajaFecha_->setFocus(Qt::TabFocusReason);
    return;
  }
  const int antes = mostrados_;
  buscar();
  // buscar shows the chosen race through mostrarRegistro, which raises mostrados_.
  if (mostrados_ == antes) return;  // nothing chosen: the card keeps what it showed
  // The copied race goes under the key typed; so do its series.
  cajaFecha_->setText(fecha);
  cajaNumero_->setText(numero);
  // seriesBajo moves the copied series under the typed key, matching the boxes restored above.
  editado_.series = seriesBajo(editado_.series, *clave);
  dibujarSeries();
  // The session's race becomes the typed key, not the race copied from.
  sesion_.concurso = clave;
  focoClave();
}

std::optional<QVariantList> MantConc::pedirBusqueda() {
  const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Concurso"));
  if (!r.elegida || r.codigo.isEmpty()) return std::nullopt;
  // The key handed back is the ISO date of the chosen race plus its code.
  return QVariantList{fechaIso(fechaDesdeTexto(r.fecha)), r.codigo};
}

void abrirMantConc(Sesion& sesion, QWidget* padre) {
  // A modal stack object, destroyed when exec returns.
  MantConc ficha(sesion, padre);
  ficha.exec();
}

}  // namespace vindaro::registros
