/*
 * Builds the main window from two static tables: kMenu gives the menu tree and kBarra gives the
 * picture buttons that mirror chosen menu items. The constructor first creates every menu action
 * disabled. It then enables and wires the actions named in the command map, builds the toolbar and
 * the body, and finally shows or hides items by login mode and installation club. All actions are
 * kept by object name in acciones_, which is how commands, toolbar buttons and visibility find
 * them. ejecutar runs a local event loop that ends when closeEvent emits cerrado.
 */
#include "app/ui/ventanas/MenuInic.h"

#include "app/comun/Constantes.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/impresion/Emblema.h"
#include "app/datos/Arranque.h"

#include <QAction>
#include <QCloseEvent>
#include <QEventLoop>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace vindaro {

// Siempre always shows and Oculto never does. NoEnModoUsuario shows only when the login mode is 0,
// and Federacion leaves the decision to esClubFederacion on the installation club. The final false
// covers a value outside the four cases.
bool itemVisible(Visibilidad v, int modoUsuario, const QString& clubPorDefecto) {
  switch (v) {
    case Visibilidad::Siempre:
      return true;
    case Visibilidad::NoEnModoUsuario:
      return modoUsuario == 0;
    case Visibilidad::Federacion:
      return esClubFederacion(clubPorDefecto);
    case Visibilidad::Oculto:
      return false;
  }
  return false;
}

namespace {

// One entry of the menu bar. `nivel` nests it under the last submenu of
// the level above; "-" as caption is a separator.
struct ItemMenu {
  // 0 for a top-level menu. Deeper rows hang from padres[nivel - 1], so a level-n row needs a
  // submenu of level n-1 earlier in the table.
  int nivel;
  // Object name and key in acciones_; commands, toolbar entries and visibility all look items up
  // by it.
  const char* nombre;
  const char* titulo;
  // Key sequence text, or empty for none; only its first character is tested to tell the two
  // apart.
  const char* atajo;
  Visibilidad visible;
  // True makes the row a QMenu, and later rows one level deeper are placed under it.
  bool submenu;
};

using V = Visibilidad;

// Row order matters: each row above level 0 attaches to the most recent submenu one level up. For
// example, Socio, Paloma and Diploma (level 3) go under Palmarés Socio/Paloma, the last level-2
// submenu before them, which in turn sits under Paloma Campeona.
const ItemMenu kMenu[] = {
    {0, "MArchivo", "Archivo", "", V::Siempre, true},
    {1, "mparasiste", "&Parámetros de Sistema", "", V::NoEnModoUsuario, false},
    {1, "MSalir", "&Salir", "", V::Siempre, false},
    {0, "MMantenimiento", "&Mantenimiento", "", V::Siempre, true},
    {1, "MCampeonatos", "C&ampeonatos", "", V::Siempre, false},
    {1, "MClubs", "&Clubes", "", V::Siempre, false},
    {1, "MColores", "C&olores", "", V::Siempre, false},
    {1, "mnuManRapPalomas", "&Mantemiento Rápido de Palomas", "Ctrl+M", V::Siempre, false},
    {1, "MPalomas", "&Palomas", "", V::Siempre, false},
    {1, "MPuntosSuelta", "P&untos de Suelta", "", V::Siempre, false},
    {1, "MSocios", "&Socios", "", V::Siempre, false},
    {0, "MConcursos", "&Concursos", "", V::Siempre, true},
    {1, "MConcurso", "&Concurso", "", V::Siempre, false},
    {1, "MPaloConc", "&Palomas a Concurso", "", V::Siempre, false},
    {1, "mresuconc", "&Resultado del Concurso", "", V::Siempre, false},
    {1, "mnuguion2", "-", "", V::Siempre, false},
    {1, "mnuEnceste", "&Enceste", "", V::Siempre, false},
    {1, "mnuImprimirEnceste", "&Imprimir Enceste", "", V::Siempre, false},
    {1, "mnuImprimirTodosEncestes", "&Imprimir Todos los Encestes", "", V::Federacion, false},
    {1, "guion23", "-", "", V::Federacion, false},
    {1, "mnuCensos", "&Censos", "", V::Federacion, false},
    {0, "mtrasdato", "&Traspasar Datos", "", V::Siempre, true},
    {1, "mExpoSPC", "&Exporta Socios-Palomas-Concursos", "", V::Siempre, false},
    {1, "mimpoSPC", "&Importa Socios-Palomas-Concursos", "", V::Siempre, false},
    {1, "mlimpconc", "&Limpiar Puntos de Concursos", "", V::Siempre, false},
    {1, "mnuSep1", "-", "", V::Siempre, false},
    {1, "mnuImportarToFichero", "Importar desde &Fichero", "Ctrl+F", V::Siempre, false},
    {0, "mnuweb", "&WEB", "", V::Siempre, true},
    {1, "mnuMarcarPalomasFederativas", "Marcar Palomas Federativas desde la WEB", "", V::Siempre, false},
    {1, "mnuguion1", "-", "", V::Siempre, false},
    {1, "mnuDescargarLicenciasNacionalesWEb", "Descargar Licencias Nacionales desde la WEB", "", V::Siempre, false},
    {0, "mListado", "&Listados", "", V::Siempre, true},
    {1, "MIGeneral", "&General", "", V::Siempre, false},
    {1, "MFinal", "&Clasificacion Final", "", V::Siempre, false},
    {1, "MIPrensa", "De la P&rensa", "", V::Siempre, false},
    {1, "mcampabso", "Camp&eón Absoluto de Corvanta", "", V::Oculto, false},
    {1, "mpalocamp", "&Paloma Campeona", "", V::Siempre, true},
    {2, "mpalocampinsu", "&Insular", "", V::Siempre, false},
    {2, "mpalocampmuni", "&Municipal", "", V::Siempre, true},
    {3, "mnorte", "Zona &Norte", "", V::Siempre, false},
    {3, "mcentro", "Zona &Centro", "", V::Siempre, false},
    {3, "sur", "Zona &Sur", "", V::Siempre, false},
    {2, "mnuPalmares", "&Palmarés Socio/Paloma", "", V::Siempre, true},
    {3, "mnuPalSoc", "Socio", "", V::Siempre, false},
    {3, "mnuPalPalo", "Paloma", "", V::Siempre, false},
    {3, "mnuDiploma", "Diploma", "", V::Siempre, false},
    {1, "mgrafica", "G&ráfica", "", V::Oculto, false},
    {0, "mutilidad", "&Utilidades", "", V::Siempre, true},
    {1, "mmapa", "&Mapa", "", V::Siempre, false},
    {1, "palovuel", "&Palomas a Vuelo", "", V::Siempre, false},
    {1, "mparagene", "Parámetros &Generales", "", V::Siempre, true},
    {2, "mmetcal", "&Métodos de Cálculo", "", V::Siempre, false},
    {2, "mnuParametrosConcursos", "Parámetros de los &Concursos", "", V::Siempre, false},
    {2, "mnuParametrosSistema", "Parámetros del &Sistema", "", V::Siempre, false},
    {1, "mtraspalo", "&Traspaso de Palomas", "", V::Siempre, false},
    {1, "mactuvers", "&Actualizar Versión", "", V::Oculto, false},
    {1, "mcambiarconcurso", "Cambiar palomas de concursos por &zonas", "", V::Siempre, false},
    {1, "MTraspasaConcurso", "Traspasar &Concurso", "", V::Siempre, false},
    {1, "mnuCambiarModalidad", "Cambiar de &Modalidad", "", V::Siempre, false},
    {1, "Achora", "Actualizar &Hora de Cierre", "", V::Siempre, false},
    {1, "mnuDescargarPichones", "&Descargar Palomas", "", V::Siempre, false},
    {0, "mprogramador", "&Programador", "", V::NoEnModoUsuario, true},
    {1, "mborrar", "&Borrar", "", V::Siempre, false},
    {1, "mtrasdatoinic", "&Traspasar Datos Iniciales", "", V::NoEnModoUsuario, false},
    {1, "mactudato", "&Actualizar Datos", "", V::Oculto, false},
    {1, "mnuConvertirAnillasNuevoFormato(0)", "Convertir Anillas (ESP/CAN)", "", V::Oculto, false},
    {1, "mnuVaciar", "&Vaciar BD dejar datos minimos", "", V::Siempre, false},
};

// Toolbar: button index, left edge in twips, menu item whose command it runs.
struct BotonBarra {
  // Key in botones_ and the number in the button's object name; it is not the position in the row,
  // which comes from izquierda.
  int indice;
  // Left edge in twips, turned into pixels by kPixelesPorTwip: 3225 gives 215 pixels.
  int izquierda;
  // Must name an entry of kMenu, because construirBarra uses the looked-up action directly.
  const char* item;
  QStyle::StandardPixmap icono;
  const char* ayuda;
};

const BotonBarra kBarra[] = {
    {2, 135, "MPalomas", QStyle::SP_FileDialogDetailedView, "Palomas"},
    {0, 795, "MPuntosSuelta", QStyle::SP_DirHomeIcon, "Puntos de Suelta"},
    {1, 1455, "MSocios", QStyle::SP_FileDialogContentsView, "Socios"},
    {5, 3225, "mresuconc", QStyle::SP_MediaPlay, "Resultado del Concurso"},
    {3, 4515, "MIGeneral", QStyle::SP_FileDialogListView, "Listados"},
    {4, 8820, "MSalir", QStyle::SP_DialogCloseButton, "Salir"},
};

// Fifteen twips per pixel, so 780 twips become 52 pixels and 615 become 41.
constexpr double kPixelesPorTwip = 1.0 / 15.0;

// A toolbar picture whose disabled look is clearly faded: the style's
// standard pictures are mostly grey, so its own greying of a disabled
// button is hardly seen and the button looks as if it would work.
QIcon iconoBarra(const QIcon& estandar, const QSize& tamano) {
  const QPixmap normal = estandar.pixmap(tamano);
  QPixmap apagado(normal.size());
  // Copying the device pixel ratio keeps the faded copy at the same logical size as the normal
  // picture on high-density screens.
  apagado.setDevicePixelRatio(normal.devicePixelRatio());
  apagado.fill(Qt::transparent);
  {
    // The painter lives in its own block, so it has finished with apagado before that pixmap is
    // added to the icon.
    QPainter p(&apagado);
    p.setOpacity(0.25);
    p.drawPixmap(0, 0, normal);
  }
  QIcon icono;
  icono.addPixmap(normal, QIcon::Normal);
  icono.addPixmap(apagado, QIcon::Disabled);
  return icono;
}

// The emblem picture: drawn, as the program carries no picture files.
class Emblema : public QWidget {
 public:
  Emblema(bool grande, QWidget* padre) : QWidget(padre), grande_(grande) {
    // The large emblem in the middle is 360×200 and the small one in the lower panel is 120×80;
    // DibujarEmblema draws into whatever rect the widget has.
    setFixedSize(grande ? 360 : 120, grande ? 200 : 80);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    DibujarEmblema(p, rect(), grande_);
  }

 private:
  bool grande_;
};

}  // namespace

// The build steps depend on one another. construirMenus must come first, because conectarComandos
// and construirBarra look up the actions it creates. construirCuerpo reparents the panel that
// construirBarra made.
MenuInic::MenuInic(Sesion& sesion, const ComandosMenu& comandos, QWidget* padre) : QMainWindow(padre), sesion_(sesion) {
  setObjectName(QStringLiteral("MenuInic"));
  setWindowTitle(QStringLiteral("Menú Principal"));
  construirMenus();
  conectarComandos(comandos);
  construirBarra();
  construirCuerpo();

  // Loading: the parameters were loaded by the caller (CargarParametros).
  const int modo = sesion_.gModoUsuario;
  const QString club = sesion_.parametros.gClubPorDefecto;
  for (const auto& item : kMenu) {
    // Visibility is applied after wiring and is separate from enabling. A hidden item keeps its
    // enabled state and its handler, and hiding a submenu's action hides the whole submenu.
    if (QAction* a = acciones_.value(QString::fromUtf8(item.nombre))) a->setVisible(itemVisible(item.visible, modo, club));
  }
  // gDibujo shows or hides both emblems together.
  emblemaGrande_->setVisible(sesion_.gDibujo);
  emblemaPequeno_->setVisible(sesion_.gDibujo);
  ponerTitulo();
}

void MenuInic::ponerTitulo() {
  // Rebuilt from the session's parameters on each call, so it follows any change a command stores
  // there. With empty club values the caption still carries both separators.
  setWindowTitle(QStringLiteral("Menu Principal - ") + sesion_.parametros.gClubPorDefecto + QStringLiteral(" - ") +
                 sesion_.parametros.gNombreClubPorDefecto);
}

void MenuInic::construirMenus() {
  // padres[n] holds the most recent submenu at level n, for n from 0 to 3, and a level-n row is
  // added to padres[n - 1].
  QMenu* padres[4] = {nullptr, nullptr, nullptr, nullptr};
  for (const auto& item : kMenu) {
    const QString nombre = QString::fromUtf8(item.nombre);
    const QString titulo = QString::fromUtf8(item.titulo);
    QAction* a = nullptr;
    if (item.submenu) {
      // A top-level submenu goes on the menu bar; a deeper one goes under the last submenu one
      // level up.
      QMenu* m = item.nivel == 0 ? menuBar()->addMenu(titulo) : padres[item.nivel - 1]->addMenu(titulo);
      m->setObjectName(nombre);
      padres[item.nivel] = m;
      // A submenu is stored by its menuAction, so accion() and the visibility pass treat it like
      // any other item.
      a = m->menuAction();
    } else if (titulo == QLatin1String("-")) {
      // Separators are also named and stored, so they can be hidden by their own rule; guion23
      // shows only for a federation club.
      a = padres[item.nivel - 1]->addSeparator();
    } else {
      a = padres[item.nivel - 1]->addAction(titulo);
      if (*item.atajo) a->setShortcut(QKeySequence(QString::fromUtf8(item.atajo)));
      // Commands whose windows are not part of this version stay disabled.
      a->setEnabled(false);
    }
    a->setObjectName(nombre);
    // A name used twice replaces the earlier action in the map, while the earlier action stays in
    // its menu.
    acciones_.insert(nombre, a);
  }

}

bool MenuInic::conectar(const QString& nombre, std::function<void()> comando) {
  QAction* a = acciones_.value(nombre);
  // Refuses unknown names, submenus and separators, so only plain command items get wired; a
  // refused item stays disabled.
  if (!a || a->menu() || a->isSeparator()) return false;
  a->setEnabled(true);
  ui::alElegir(a, this, std::move(comando));
  return true;
}

void MenuInic::conectarComandos(const ComandosMenu& comandos) {
  // Salir is wired here and not from the map, so it works whatever commands the caller passes;
  // closing goes through closeEvent and ends ejecutar's loop.
  conectar(QStringLiteral("MSalir"), [this] { close(); });
  QStringList desconocidos;
  for (auto it = comandos.cbegin(); it != comandos.cend(); ++it) {
    // A command may change the installation club or its name (the club
    // card, the system parameters): the caption follows at once.
    if (!conectar(it.key(), [this, comando = it.value()] {
          // sesion_ is a reference, so each command works on the live session of the run.
          comando(sesion_, this);
          ponerTitulo();
        }))
      desconocidos << it.key();
  }
  // Unknown names are gathered while every known one is still wired, then reported together in one
  // message. For example, keys MSocios and Foo enable Socios and report "Foo".
  if (!desconocidos.isEmpty())
    Mensajes::critico(QStringLiteral("El menú principal no tiene la orden %1: no se podrá usar.")
                          .arg(desconocidos.join(QStringLiteral(", "))),
                      QString(), this);
}

void MenuInic::construirBarra() {
  auto* panel = new QWidget(this);
  panel->setObjectName(QStringLiteral("SSPanel1"));
  // 780 twips, so the panel is 52 pixels high.
  panel->setFixedHeight(static_cast<int>(780 * kPixelesPorTwip));
  panel->setAutoFillBackground(true);
  // Each button is a 41-pixel square (615 twips) with a 31-pixel icon, placed by absolute geometry
  // 5 pixels below the top of the panel.
  const int lado = static_cast<int>(615 * kPixelesPorTwip);
  for (const auto& b : kBarra) {
    auto* boton = new QToolButton(panel);
    boton->setObjectName(QStringLiteral("SSCommand1(%1)").arg(b.indice));
    // For example, 8820 twips put Salir's left edge at 588 pixels.
    boton->setGeometry(static_cast<int>(b.izquierda * kPixelesPorTwip), 5, lado, lado);
    boton->setIconSize(QSize(lado - 10, lado - 10));
    boton->setIcon(iconoBarra(style()->standardIcon(b.icono), boton->iconSize()));
    boton->setToolTip(QString::fromUtf8(b.ayuda));
    // The button runs its menu command and is enabled exactly when it is.
    QAction* a = acciones_.value(QString::fromUtf8(b.item));
    boton->setEnabled(a->isEnabled());
    // The changed signal fires on any change to the action, but only the enabled state is copied;
    // the button's visibility does not follow the item.
    connect(a, &QAction::changed, boton, [boton, a] { boton->setEnabled(a->isEnabled()); });
    // A click triggers the action, so the button and the menu item run the same handler.
    connect(boton, &QToolButton::clicked, a, &QAction::trigger);
    botones_.insert(b.indice, boton);
  }
  // The panel is parented to the main window for now; construirCuerpo moves it into the central
  // widget's layout.
  panelBotones_ = panel;
}

void MenuInic::construirCuerpo() {
  auto* centro = new QWidget(this);
  auto* capa = new QVBoxLayout(centro);
  capa->setContentsMargins(0, 0, 0, 0);
  // Needs construirBarra to have run first, because panelBotones_ is set there.
  panelBotones_->setParent(centro);
  capa->addWidget(panelBotones_);
  // Stretches above and below the large emblem keep it centred vertically between the toolbar and
  // the lower panel.
  capa->addStretch();
  emblemaGrande_ = new Emblema(true, centro);
  emblemaGrande_->setObjectName(QStringLiteral("Picture1(0)"));
  capa->addWidget(emblemaGrande_, 0, Qt::AlignCenter);
  capa->addStretch();

  auto* abajo = new QWidget(centro);
  abajo->setObjectName(QStringLiteral("SSPanel2"));
  // 2655 twips, so the lower panel is 177 pixels high.
  abajo->setFixedHeight(static_cast<int>(2655 * kPixelesPorTwip));
  abajo->setAutoFillBackground(true);
  auto* capaAbajo = new QVBoxLayout(abajo);
  emblemaPequeno_ = new Emblema(false, abajo);
  emblemaPequeno_->setObjectName(QStringLiteral("Picture1(1)"));
  capaAbajo->addWidget(emblemaPequeno_, 0, Qt::AlignCenter);
  for (const char* linea : {"Vindaro", "Gestión de concursos colombófilos", "Clubes y Federación Colombófila",
                            "Registros, concursos, resultados y clasificaciones"}) {
    auto* l = new QLabel(QString::fromUtf8(linea), abajo);
    l->setAlignment(Qt::AlignCenter);
    capaAbajo->addWidget(l);
  }
  capa->addWidget(abajo);
  // The progress line of the web runs started from this menu: hidden until
  // one shows it and writes the row it is on.
  auto* proceso = new QLabel(centro);
  proceso->setObjectName(QStringLiteral("lblProceso"));
  proceso->setAlignment(Qt::AlignCenter);
  QFont negrita = proceso->font();
  negrita.setBold(true);
  proceso->setFont(negrita);
  proceso->setStyleSheet(QStringLiteral("color: blue"));
  proceso->hide();
  capa->addWidget(proceso);
  setCentralWidget(centro);
}

// A cancel or empty input returns false before the database is touched.
bool pedirCodigoProgramador(const QSqlDatabase& db, QWidget* padre) {
  const auto texto = Mensajes::pedirTexto(QStringLiteral("Introduzca la Clave"), kTituloMensajes, padre, true);
  if (!texto || texto->isEmpty()) return false;
  bool es = false;
  // es is set only when esCodigoProgramador returns, so any failure inside ui::protegido leaves
  // the answer false.
  ui::protegido(padre, [&] { es = esCodigoProgramador(db, *texto); });
  return es;
}

void MenuInic::ejecutar() {
  // A local loop makes ejecutar block, like a dialog's exec, until cerrado fires; application
  // modality keeps other windows from taking input in the meantime.
  QEventLoop bucle;
  connect(this, &MenuInic::cerrado, &bucle, &QEventLoop::quit);
  setWindowModality(Qt::ApplicationModal);
  // Without a window manager a maximise request does nothing: take the
  // whole screen first.
  if (QScreen* pantalla = QGuiApplication::primaryScreen()) setGeometry(pantalla->availableGeometry());
  showMaximized();
  bucle.exec();
}

void MenuInic::closeEvent(QCloseEvent* e) {
  // Every close is accepted, whether from Salir or the title bar, and each one emits cerrado,
  // which quits ejecutar's loop.
  e->accept();
  emit cerrado();
}

}  // namespace vindaro
