/*
 * Transfers pigeons, or a whole member, from an origin member to a destination member, each given
 * by a club code and a member code in four boxes: origin club, origin member, destination club and
 * destination member. Enter in a box pads and validates its code and fills in the names.
 * Validating the origin member loads his pigeons into the list, where rows are marked for the
 * pigeon transfer and withdrawn ones can't be marked. Both transfer buttons pad the boxes, check
 * the pair of members, ask for confirmation, run the work in a runner, check its result again and
 * offer to print a report; the pigeon transfer may also update the federation's web copy. Editing
 * the origin's codes empties the list, so the marks belong to the member shown.
 */
#include "pigeontools/ui/TrasPalo.h"

#include "app/comun/Constantes.h"
#include "app/datos/Datos.h"
#include "app/comun/Hoy.h"
#include "app/impresion/Impresora.h"
#include "app/ui/BuRaCSP.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "pigeontools/InformeTraspaso.h"
#include "pigeontools/NumerosAnilla.h"

#include "web/TraspasoWeb.h"
#include "web/ui/TrabajoWeb.h"
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

namespace vindaro::traspaso {

namespace {

// Positions and sizes of the layout are in twips, shown at 15 to the pixel.
int px(int twips) { return twips / 15; }
// Turns a layout rectangle in twips into pixels, each value truncated; for example, zona(300, 720,
// 900, 315) gives x 20, y 48, width 60 and height 21.
QRect zona(int x, int y, int ancho, int alto) { return {px(x), px(y), px(ancho), px(alto)}; }

// Shown in the grey hint label when a code box gains focus, indexed like the boxes: 0 origin club,
// 1 origin member, 2 destination club, 3 destination member.
const QString kPistas[] = {
    QStringLiteral("Código del club al que pertenece el socio que traspasa las palomas (F4 : Búsqueda Rápida)"),
    QStringLiteral("Código del socio que traspasa las palomas (F5 : Búsqueda Rápida)"),
    QStringLiteral("Código del club al que pertenece el socio que recibe las palomas (F4 : Búsqueda Rápida)"),
    QStringLiteral("Código del socio que recibe las palomas (F5 : Búsqueda Rápida)"),
};

// The closing question after a transfer: the given result line, a reminder to report the changes
// to the federation, and the offer to print them; a Yes leads to imprimir.
QString realizado(const QString& que) {
  return que + QStringLiteral("\n\nRecuerde que debe informar a la federación de los cambios efectuados.\n"
                              "¿Desea imprimir dichos cambios?");
}

// Even boxes hold club codes; odd boxes hold the member code belonging to the club box just before
// them.
bool esClub(int caja) { return caja == 0 || caja == 2; }

}  // namespace

// Takes the session's database and keeps the web access for the pigeon transfer's optional web
// update.
TrasPalo::TrasPalo(Sesion& sesion, QWidget* padre, web::AccesoWeb web)
    : QDialog(padre), sesion_(sesion), web_(std::move(web)), db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("TrasPalo"));
  setWindowTitle(QStringLiteral("Traspaso de Socio-Paloma"));
  // A fixed-size dialog with only a title bar and a close button.
  setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  // The list is wider than the twips of the original layout say, so that a
  // whole ring and year shows in the screen font.
  setFixedSize(px(9400), px(8640));
  // The keys are bound after construir because the bindings refer to the boxes, the list and the
  // buttons it creates.
  construir();
  teclas();
}

// Builds two frames, origin at the top and destination below, each with a club box, a member box
// and three name labels. Box i is m*2+k and label i is m*3+k, so the origin uses boxes 0-1 and
// labels 0-2, and the destination uses boxes 2-3 and labels 3-5. Then come the pigeon list with
// its two header labels, the hint label, five buttons and a hidden process label.
void TrasPalo::construir() {
  const QString titulos[] = {QStringLiteral(" Datos del Socio Origen "), QStringLiteral(" Datos del Socio Destino ")};
  for (int m = 0; m < 2; ++m) {
    auto* marco = new QGroupBox(titulos[m], this);
    marco->setObjectName(QStringLiteral("SSFrame1(%1)").arg(m));
    marco->setGeometry(zona(120, m == 0 ? 210 : 3840, 5685, 3555));
    auto etiqueta = [marco](const QString& t, int x, int y) {
      auto* l = new QLabel(t, marco);
      l->move(px(x), px(y));
    };
    etiqueta(QStringLiteral("Código Club"), 300, 450);
    etiqueta(QStringLiteral("Nombre Club"), 300, 1110);
    etiqueta(QStringLiteral("Código Socio"), 300, 1920);
    etiqueta(QStringLiteral("Nombre"), 300, 2640);
    etiqueta(QStringLiteral("Apellidos"), 2070, 2640);
    for (int k = 0; k < 2; ++k) {
      const int i = m * 2 + k;
      auto* c = new QLineEdit(marco);
      c->setObjectName(QStringLiteral("Text1(%1)").arg(i));
      // Club codes take up to 5 characters and member codes up to 4.
      c->setMaxLength(k == 0 ? 5 : 4);
      c->setGeometry(zona(300, k == 0 ? 720 : 2190, k == 0 ? 900 : 750, 315));
      ui::soloCifras(c);
      resaltarFoco(c);
      // The dialog filters each box's events so that eventFilter can show the box's hint on focus.
      c->installEventFilter(this);
      cajasCodigo_[i] = c;
    }
    // Per frame, the club name spans the frame, then the name and surnames sit side by side below
    // the member box.
    const int xs[] = {300, 300, 2070}, ys[] = {1380, 2910, 2910}, anchos[] = {5175, 1695, 3405};
    for (int k = 0; k < 3; ++k) {
      auto* l = new QLabel(marco);
      const int i = m * 3 + k;
      l->setObjectName(QStringLiteral("Label2(%1)").arg(i));
      l->setAutoFillBackground(true);
      l->setStyleSheet(QStringLiteral("QLabel { background: white; border: 1px solid gray; }"));
      l->setGeometry(zona(xs[k], ys[k], anchos[k], 315));
      etiquetasNombre_[i] = l;
    }
  }

  const char* cabeceras[] = {"Nº Anilla", "Traspasar"};
  const int xCab[] = {5970, 8110}, anchoCab[] = {2155, 915};
  for (int i = 0; i < 2; ++i) {
    auto* l = new QLabel(QString::fromUtf8(cabeceras[i]), this);
    l->setObjectName(QStringLiteral("Label4(%1)").arg(i));
    l->setAlignment(Qt::AlignCenter);
    l->setFrameShape(QFrame::Box);
    l->setGeometry(zona(xCab[i], 30, anchoCab[i], 300));
  }

  // Column widths are the header widths less 30 twips; for example, 2125/15 gives 141 pixels for
  // the ring column.
  modelo_ = new ui::ModeloRejilla<FilaTrasPalo>(
      {{.ancho = px(2155 - 30),
        .texto = [](const FilaTrasPalo& f) { return anillas::TextoAnillaAño(f.paloma.anilla); }},
       {.ancho = px(915 - 30),
        .alineacion = Qt::AlignCenter,
        .texto =
            [](const FilaTrasPalo& f) {
              // A withdrawn pigeon shows B whatever its mark; otherwise a marked row shows X and
              // an unmarked one stays blank.
              return f.paloma.baja ? QStringLiteral("B") : f.marcada ? QStringLiteral("X") : QString();
            }}},
      this);
  modelo_->ponerFilaEnBlanco(true);
  grdPalomas = new QTableView(this);
  grdPalomas->setObjectName(QStringLiteral("grdPalomas"));
  ui::prepararRejilla(grdPalomas, modelo_);
  grdPalomas->horizontalHeader()->hide();
  grdPalomas->verticalHeader()->hide();
  grdPalomas->setGeometry(zona(5970, 330, 3265, 7065));

  etiquetaPista_ = new QLabel(this);
  etiquetaPista_->setObjectName(QStringLiteral("Label3"));
  etiquetaPista_->setWordWrap(true);
  etiquetaPista_->setAlignment(Qt::AlignCenter);
  etiquetaPista_->setAutoFillBackground(true);
  etiquetaPista_->setStyleSheet(QStringLiteral("QLabel { background: #808080; color: white; border: 1px solid black; }"));
  etiquetaPista_->setGeometry(zona(120, 7440, 4665, 765));

  const char* textos[] = {"&Salir", "Traspasa S&ocio", "Traspasa &Paloma", "&Marcar Todas", "&Desmarcar Todas"};
  const int xBot[] = {8220, 6570, 6570, 4920, 4920}, yBot[] = {7500, 7500, 7890, 7500, 7890};
  // Pointers to the member pointers, so that the loop can both create each button and store it in
  // its field.
  QPushButton** botones[] = {&botonSalir_, &botonTraspasaSocio_, &botonTraspasaPalomas_, &botonMarcarTodas_,
                             &botonDesmarcarTodas_};
  for (int i = 0; i < 5; ++i) {
    auto* b = new QPushButton(QString::fromUtf8(textos[i]), this);
    b->setObjectName(QStringLiteral("SSCommand1(%1)").arg(i));
    b->setAutoDefault(false);
    // Salir is 1020 twips wide (68 px); the other buttons are 1620 (108 px).
    b->setGeometry(zona(xBot[i], yBot[i], i == 0 ? 1020 : 1620, 375));
    *botones[i] = b;
  }

  lblproceso = new QLabel(this);
  lblproceso->setObjectName(QStringLiteral("lblproceso"));
  lblproceso->setGeometry(zona(120, 8280, 5415, 255));
  lblproceso->hide();
}

// Enter validates a box and Escape goes back to the previous box; box 0 has none before it, so its
// Escape gets an empty action. F4 searches clubs from club boxes and F5 searches members from
// member boxes.
void TrasPalo::teclas() {
  for (int i = 0; i < 4; ++i) {
    alPulsar(cajasCodigo_[i], Qt::Key_Return, [this, i] { procesarCaja(i); });
    if (i > 0) alPulsar(cajasCodigo_[i], Qt::Key_Escape, [this, i] { cajasCodigo_[i - 1]->setFocus(); });
    else alPulsar(cajasCodigo_[i], Qt::Key_Escape, [] {});
    if (esClub(i))
      alPulsar(cajasCodigo_[i], Qt::Key_F4, [this, i] { buscarClub(i); });
    else
      alPulsar(cajasCodigo_[i], Qt::Key_F5, [this, i] { buscarSocio(i); });
  }
  // The list follows the origin member: any change to his codes empties it.
  for (int i = 0; i < 2; ++i) connect(cajasCodigo_[i], &QLineEdit::textChanged, modelo_, [this] { modelo_->vaciar(); });
  // A click, Space or Return on the list toggles the mark of that row.
  connect(grdPalomas, &QTableView::clicked, this, [this](const QModelIndex& i) { alternarMarca(i.row()); });
  for (int tecla : {int(Qt::Key_Space), int(Qt::Key_Return)})
    alPulsar(grdPalomas, tecla, [this] { alternarMarca(grdPalomas->currentIndex().row()); });
  ui::alPulsarBoton(botonSalir_, [this] { reject(); });
  ui::alPulsarBoton(botonTraspasaSocio_, [this] { traspasarSocio(); });
  ui::alPulsarBoton(botonTraspasaPalomas_, [this] { traspasarPalomas(); });
  ui::alPulsarBoton(botonMarcarTodas_, [this] { marcarTodas(true); });
  ui::alPulsarBoton(botonDesmarcarTodas_, [this] { marcarTodas(false); });
}

// Sets the hint for whichever code box gains focus, then lets the base class handle the event as
// usual.
bool TrasPalo::eventFilter(QObject* o, QEvent* e) {
  for (int i = 0; i < 4; ++i)
    if (o == cajasCodigo_[i] && e->type() == QEvent::FocusIn) etiquetaPista_->setText(kPistas[i]);
  return QDialog::eventFilter(o, e);
}

// Returns the trimmed club and member codes starting at the given club box: 0 for the origin, 2
// for the destination.
ClaveSocio TrasPalo::clave(int cajaClub) const {
  return {cajasCodigo_[cajaClub]->text().trimmed(), cajasCodigo_[cajaClub + 1]->text().trimmed()};
}

// Pads the code of box i first, then validates it. A valid club fills its name and moves focus to
// its member box; an invalid one clears the name and reselects the text. A member is validated
// within the club of the box before it. For the origin member (i == 1) the pigeons are loaded and
// focus goes to the destination club; the destination member only fills its names.
void TrasPalo::procesarCaja(int i) {
  cajasCodigo_[i]->setText(esClub(i) ? codigoClub(cajasCodigo_[i]->text()) : codigoSocio(cajasCodigo_[i]->text()));
  if (esClub(i)) {
    QLabel* etiqueta = etiquetasNombre_[i == 0 ? 0 : 3];
    if (const auto club = ui::ValidarClub(db_, cajasCodigo_[i]->text(), this)) {
      etiqueta->setText(club->gNombreClub);
      cajasCodigo_[i + 1]->setFocus();
    } else {
      etiqueta->clear();
      ui::SeleccionarTexto(cajasCodigo_[i]);
    }
    return;
  }
  QLabel* nombre = etiquetasNombre_[i == 1 ? 1 : 4];
  QLabel* apellidos = etiquetasNombre_[i == 1 ? 2 : 5];
  if (const auto socio = ui::ValidarSocio(db_, {cajasCodigo_[i - 1]->text().trimmed(), cajasCodigo_[i]->text()}, this)) {
    nombre->setText(socio->gNombreSocio);
    apellidos->setText(socio->gApellidosSocio);
    if (i == 1) {
      cargarPalomasOrigen();
      cajasCodigo_[2]->setFocus();
    }
  } else {
    nombre->clear();
    apellidos->clear();
    ui::SeleccionarTexto(cajasCodigo_[i]);
  }
}

// An unchosen search or an empty code leaves the box as it was; otherwise the code goes through
// procesarCaja as if Enter had been pressed.
void TrasPalo::buscarClub(int i) {
  const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Club"));
  if (!r.elegida || r.codigo.isEmpty()) return;
  cajasCodigo_[i]->setText(r.codigo);
  procesarCaja(i);
}

void TrasPalo::buscarSocio(int i) {
  const auto r = buscarClubSocioPaloma(this, db_);
  if (!r || r->gCodigoSocio.isEmpty()) return;
  // The club chosen inside the search stays there: the member is looked up
  // in the club of this frame.
  cajasCodigo_[i]->setText(r->gCodigoSocio);
  procesarCaja(i);
}

// Loads the origin member's pigeons, each starting unmarked, replacing whatever the list held.
void TrasPalo::cargarPalomasOrigen() {
  std::vector<FilaTrasPalo> filas;
  for (PalomaSocio& p : palomasDeSocio(db_, clave(0))) filas.push_back({std::move(p), false});
  modelo_->mostrar(std::move(filas));
}

// Rows outside the list and withdrawn pigeons are ignored; any other row flips its mark.
void TrasPalo::alternarMarca(int fila) {
  if (!modelo_->hayFila(fila)) return;
  FilaTrasPalo f = modelo_->fila(fila);
  if (f.paloma.baja) return;
  f.marcada = !f.marcada;
  modelo_->reemplazar(fila, f);
}

void TrasPalo::marcarTodas(bool si) {
  std::vector<FilaTrasPalo> filas = modelo_->filas();
  // Marking all still skips withdrawn pigeons, so none of them gets marked here; unmarking clears
  // every row.
  for (FilaTrasPalo& f : filas) f.marcada = si && !f.paloma.baja;
  modelo_->renovar(std::move(filas));
}

// Pads each non-empty box the same way procesarCaja does, so that a transfer uses the full codes
// even when Enter was never pressed; empty boxes are left for the check to report.
void TrasPalo::rellenarCajas() {
  for (int i = 0; i < 4; ++i) {
    if (cajasCodigo_[i]->text().trimmed().isEmpty()) continue;
    const QString relleno = esClub(i) ? codigoClub(cajasCodigo_[i]->text()) : codigoSocio(cajasCodigo_[i]->text());
    // The list stays when the origin's codes only gain their zeros.
    if (relleno != cajasCodigo_[i]->text()) {
      const QSignalBlocker quieto(cajasCodigo_[i]);
      cajasCodigo_[i]->setText(relleno);
    }
  }
}

// Shows the names the check found for all four codes, then reports whether the transfer may go on.
// On failure, the check's message is shown and the box it points at (c.caja) is selected.
bool TrasPalo::aceptada(const ComprobacionTraspaso& c, bool destinoNuevo) {
  etiquetasNombre_[0]->setText(c.clubOrigen.gNombreClub);
  etiquetasNombre_[1]->setText(c.socioOrigen.gNombreSocio);
  etiquetasNombre_[2]->setText(c.socioOrigen.gApellidosSocio);
  etiquetasNombre_[3]->setText(c.clubDestino.gNombreClub);
  // A member re-keyed keeps his names under the new code.
  const SocioHallado& destino = destinoNuevo ? c.socioOrigen : c.socioDestino;
  etiquetasNombre_[4]->setText(destino.gNombreSocio);
  etiquetasNombre_[5]->setText(destino.gApellidosSocio);
  if (c.valido) return true;
  Mensajes::mostrar(c.mensaje, this);
  ui::SeleccionarTexto(cajasCodigo_[c.caja]);
  return false;
}

void TrasPalo::traspasarPalomas() {
  rellenarCajas();
  const ClaveSocio origen = clave(0), destino = clave(2);
  if (!aceptada(comprobarSocios(db_, origen, destino), false)) return;
  // Withdrawn rows are skipped here too, so only the rings of marked, live pigeons are moved.
  std::vector<Anilla> marcadas;
  for (const FilaTrasPalo& f : modelo_->filas())
    if (f.marcada && !f.paloma.baja) marcadas.push_back(f.paloma.anilla);
  if (marcadas.empty()) {
    Mensajes::informacion(kNingunaMarcada, kTituloMensajes, this);
    return;
  }
  if (!Mensajes::pregunta(QStringLiteral("Se va a pasar las palomas seleccionadas del Socio Origen al Socio Destino. "
                                         "¿Desea continuar?"),
                          kTituloMensajes, this))
    return;
  // Filled inside the runner; fallo records a database error so that it is reported after the
  // runner closes.
  PalomasMovidas r;
  bool fallo = false;
  // Any other failure is the runner's one message.
  if (!ui::ejecutar(this, {QStringLiteral("Traspasando las palomas...")}, [&](ui::Avance&) {
        try {
          r = moverPalomas(db_, origen, destino, marcadas);
        } catch (const ErrorBD&) {
          fallo = true;
        }
      }))
    return;
  // A database error is reported once here, and nothing further is done.
  if (fallo) {
    Mensajes::informacion(kProblemasBaseDatos, kTituloMensajes, this);
    return;
  }
  // The move carries its own check; when that check is not valid, its message is shown and the web
  // update, printing and reload are skipped.
  if (!aceptada(r.comprobacion, false)) return;
  // The federation's web copy of the move, while its pigeons and their new
  // owner are known.
  if (esClubFederacion(sesion_.parametros.gClubPorDefecto) &&
      Mensajes::pregunta(QStringLiteral("¿Desea actualizar en la WEB el propietario de las palomas traspasadas?"),
                         kTituloMensajes, this)) {
    // The web update is signed with the default club; without a web connection the lambda returns
    // a critical message instead of uploading.
    const web::FirmaWeb firma{sesion_.parametros.gClubPorDefecto};
    web::ui::ejecutarWeb(this, nullptr, QStringLiteral("Actualizando las palomas en la WEB..."), db_, web_,
                         [&](web::ui::EntornoWeb& e) -> std::optional<Mensaje> {
                           if (!e.web)
                             return Mensaje{TipoMensaje::Critico, kTituloVindaro, web::sinServidorWeb(web::kErrorConectarWeb)};
                           return web::subirTraspasoWeb(*e.web, e.local, firma, r, e.progreso).mensaje;
                         });
  }
  if (Mensajes::pregunta(realizado(QStringLiteral("Traspaso de palomas realizado.")), kTituloMensajes, this))
    imprimir(true, r.movidas);
  // Validates the origin member again, which reloads his pigeon list with every row unmarked.
  // procesarCaja moves focus to box 2, so focus is set back to box 0 afterwards.
  procesarCaja(1);
  cajasCodigo_[0]->setFocus();
}

void TrasPalo::traspasarSocio() {
  rellenarCajas();
  const ClaveSocio origen = clave(0), destino = clave(2);
  if (!aceptada(comprobarTraspasoSocio(db_, origen, destino), true)) return;
  if (!Mensajes::pregunta(
          QStringLiteral("Se va a actualizar los datos del Socio Origen con los datos del Socio Destino, "
                         "esto implica que se actualizarán todos los datos relacionados con dicho socio, "
                         "como Palomas, Palomas a Concurso, etc... ¿Desea continuar?"),
          kTituloMensajes, this))
    return;
  SocioTraspasado r;
  bool fallo = false;
  // The runner's progress object is passed to traspasarSocio; a stop there comes back as
  // r.cancelado.
  if (!ui::ejecutar(this, {QStringLiteral("Traspasando el socio..."), true}, [&](ui::Avance& avance) {
        try {
          r = traspaso::traspasarSocio(db_, origen, destino, avance);
        } catch (const ErrorBD&) {
          fallo = true;
        }
      }))
    return;
  if (fallo) {
    Mensajes::informacion(kProblemasBaseDatos, kTituloMensajes, this);
    return;
  }
  if (r.cancelado) return;  // stopped: nothing changed
  if (!aceptada(r.comprobacion, true)) return;
  if (Mensajes::pregunta(realizado(QStringLiteral("Traspaso de socio realizado.")), kTituloMensajes, this))
    imprimir(false, {});
  // The origin member no longer exists under his old code: neither his
  // code, names nor pigeons stay on the window as if he did.
  {
    const QSignalBlocker quieto(cajasCodigo_[1]);
    cajasCodigo_[1]->clear();
  }
  etiquetasNombre_[1]->clear();
  etiquetasNombre_[2]->clear();
  // Reloads the list for the origin key, now with an empty member code.
  cargarPalomasOrigen();
  cajasCodigo_[0]->setFocus();
}

// Builds the report from what the window shows, taking codes from the boxes and names from the
// labels, so it must run before they are cleared, as in traspasarSocio. The palomas flag selects
// the pigeon transfer report with the moved rings; the member transfer passes none. The PDF path
// of the print is kept in ultimoPdf_.
void TrasPalo::imprimir(bool palomas, const std::vector<Anilla>& anillas) {
  DatosInformeTraspaso d;
  d.palomas = palomas;
  d.origen = {cajasCodigo_[0]->text(), etiquetasNombre_[0]->text(), cajasCodigo_[1]->text(), etiquetasNombre_[1]->text(), etiquetasNombre_[2]->text()};
  d.destino = {cajasCodigo_[2]->text(), etiquetasNombre_[3]->text(), cajasCodigo_[3]->text(), etiquetasNombre_[4]->text(), etiquetasNombre_[5]->text()};
  d.anillas = anillas;
  d.fecha = Hoy();
  ultimoPdf_ = ui::imprimir(this, sesion_.rutas.gCarpetaTrabajo, {QStringLiteral("Imprimiendo el traspaso...")},
                            [&](Impresora& imp) -> std::optional<Mensaje> { return imprimirTraspaso(imp, d); })
                   .rutaPdf;
}

// Runs the dialog modally; it lives on the stack until it is closed.
void abrirTrasPalo(Sesion& sesion, QWidget* padre) {
  TrasPalo ventana(sesion, padre);
  ventana.exec();
}

}  // namespace vindaro::traspaso
