/*
 * A quick-search dialog that only draws and routes keys: a `BusquedaRapida` chosen by mode holds
 * the records found, the fixed page of `kFilas` rows and the current row. After each search or
 * movement, `mostrar` copies that page into the grid model and selects the current row. Typing
 * searches as the text changes, except in race mode, where Enter must first confirm a valid date.
 * `buscarRapido` picks the database for the mode, opening the terminal one itself when none is
 * passed. It returns the dialog's answer, which is empty on cancel.
 */
#include "app/ui/BusqRapi.h"

#include "app/ui/Mensajes.h"
#include "app/ui/Guardia.h"
#include "app/ui/Teclas.h"
#include "app/ui/Validar.h"
#include "app/datos/Arranque.h"
#include "app/comun/Formato.h"
#include "app/comun/Constantes.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>

namespace vindaro {

namespace {

// Sizes in pixels (15 twips each).
constexpr int kAnchoRejilla = 473;
// Heading and row heights, and the index column's width.
constexpr int kAltoCabecera = 19;
constexpr int kAltoFila = 16;
constexpr int kAnchoPrimeraColumna = 233;

// Turns a Qt key into a movement for `BusquedaRapida`; any other key becomes Otra, which
// `teclaRejilla` still passes on to `desplazar`.
TeclaBusqueda teclaBusqueda(int tecla) {
  switch (tecla) {
    case Qt::Key_PageUp: return TeclaBusqueda::RePag;
    case Qt::Key_PageDown: return TeclaBusqueda::AvPag;
    case Qt::Key_Home: return TeclaBusqueda::Inicio;
    case Qt::Key_End: return TeclaBusqueda::Fin;
    case Qt::Key_Up: return TeclaBusqueda::Arriba;
    case Qt::Key_Down: return TeclaBusqueda::Abajo;
    default: return TeclaBusqueda::Otra;
  }
}

// The key pressed, the keypad's Enter standing for Return.
int teclaDe(const QKeyEvent& k) { return k.key() == Qt::Key_Enter ? Qt::Key_Return : k.key(); }

// The six keys that, pressed in the search box or on a button, send the focus to the grid.
bool esTeclaDeRejilla(int tecla) {
  return tecla == Qt::Key_PageUp || tecla == Qt::Key_PageDown || tecla == Qt::Key_Home || tecla == Qt::Key_End ||
         tecla == Qt::Key_Up || tecla == Qt::Key_Down;
}

}  // namespace

RespuestaBusqueda buscarRapido(QWidget* padre, const Sesion& sesion, const QString& modo,
                               const QSqlDatabase& baseTerminal) {
  const std::optional<ModoBusqueda> m = modoBusqueda(modo);
  // An unknown mode string returns an empty answer without showing anything.
  if (!m) return {};
  QSqlDatabase propia;
  // The terminal database is opened here only when the caller did not pass a valid one; if opening
  // fails, the error is shown and the answer is empty.
  if (*m == ModoBusqueda::Terminal && !baseTerminal.isValid()) {
    QString error;
    if (!AbrirBaseDatosTerminal(sesion.rutas.gRutaBDTerminal, error, propia)) {
      Mensajes::critico(error, kTituloMensajes, padre);
      return {};
    }
  }
  RespuestaBusqueda respuesta;
  ui::protegido(padre, [&] {
    const QSqlDatabase db =
        *m != ModoBusqueda::Terminal ? sesion.gBaseDatos : (propia.isValid() ? propia : baseTerminal);
    BusqRapi dialogo(db, *m, padre);
    dialogo.exec();
    respuesta = dialogo.respuesta();
  });
  // The dialog, and the search object holding `db`, were destroyed at the end of the lambda, so
  // this connection is closed only after they are gone.
  cerrarConexion(propia);
  return respuesta;
}

BusqRapi::BusqRapi(const QSqlDatabase& db, ModoBusqueda modo, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      busqueda_(std::make_unique<BusquedaRapida>(db, modo)) {
  setObjectName(QStringLiteral("BusqRapi"));
  setWindowTitle(QStringLiteral("BUSQUEDAS RAPIDAS"));
  setFixedSize(475, 212);
  ui::CentrarFormulario(this);
  setAutoFillBackground(true);
  QPalette fondo = palette();
  fondo.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  setPalette(fondo);
  QFont letra = font();
  letra.setBold(true);
  letra.setPointSizeF(8.25);
  setFont(letra);

  // Headings side by side: the index field's column is the widest, the
  // others share the rest.
  const QStringList& campos = busqueda_->campos();
  // The first column takes 233 pixels and the others split the remaining 240 evenly; with three
  // fields, each of the other two gets 120.
  const int resto = campos.size() > 1 ? (kAnchoRejilla - kAnchoPrimeraColumna) / int(campos.size() - 1) : 0;
  // The model always has `kFilas` rows, one page; scrolling is done by `BusquedaRapida`, not by
  // the view.
  modelo_ = new QStandardItemModel(BusquedaRapida::kFilas, int(campos.size()), this);
  rejilla_ = new QTableView(this);
  rejilla_->setObjectName(QStringLiteral("Grid1"));
  rejilla_->setModel(modelo_);
  // Exactly `kFilas` rows of 16 pixels plus 2 for the frame, with both scroll bars turned off
  // below.
  rejilla_->setGeometry(1, kAltoCabecera + 1, kAnchoRejilla, BusquedaRapida::kFilas * kAltoFila + 2);
  rejilla_->horizontalHeader()->hide();
  rejilla_->verticalHeader()->hide();
  rejilla_->verticalHeader()->setMinimumSectionSize(kAltoFila);
  rejilla_->verticalHeader()->setDefaultSectionSize(kAltoFila);
  rejilla_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rejilla_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  rejilla_->setSelectionBehavior(QAbstractItemView::SelectRows);
  rejilla_->setSelectionMode(QAbstractItemView::SingleSelection);
  rejilla_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  rejilla_->setTabKeyNavigation(false);
  int x = 1;
  for (int c = 0; c < campos.size(); ++c) {
    const int ancho = c == 0 ? kAnchoPrimeraColumna : resto;
    auto* cabecera = new QLabel(QLatin1Char(' ') + campos[c], this);
    cabecera->setObjectName(QStringLiteral("Label1_%1").arg(c));
    cabecera->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    cabecera->setGeometry(x, 0, ancho, kAltoCabecera);
    // One pixel narrower than its heading so the grid lines fall under the heading edges.
    rejilla_->setColumnWidth(c, ancho - 1);
    x += ancho;
  }
  // A click on a row makes it the current one (a blank row gives way to
  // the last record shown).
  connect(rejilla_->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& actual) {
            busqueda_->situar(actual.row());
            // When `situar` settles on another row, `mostrar` moves the selection back to it.
            if (busqueda_->filaActual() != actual.row()) mostrar();
          }, Qt::QueuedConnection);

  const int y = kAltoCabecera + rejilla_->height() + 8;
  cajaBusqueda_ = new QLineEdit(this);
  cajaBusqueda_->setObjectName(QStringLiteral("Text1"));
  cajaBusqueda_->setGeometry(1, y, 333, 22);
  aceptar_ = new QPushButton(QStringLiteral("&Aceptar"), this);
  aceptar_->setObjectName(QStringLiteral("Command3d1_0"));
  aceptar_->setGeometry(340, y - 2, 65, 26);
  cancelar_ = new QPushButton(QStringLiteral("&Cancelar"), this);
  cancelar_->setObjectName(QStringLiteral("Command3d1_1"));
  cancelar_->setGeometry(408, y - 2, 65, 26);
  connect(aceptar_, &QPushButton::clicked, this, &BusqRapi::aceptar);
  // Cancel goes through `reject`, which clears the answer.
  connect(cancelar_, &QPushButton::clicked, this, &BusqRapi::reject);
  // Races are sought when Enter confirms a whole date; the rest follow the
  // typing.
  connect(cajaBusqueda_, &QLineEdit::textChanged, this, [this](const QString& texto) {
    if (busqueda_->modo() != ModoBusqueda::Concurso) buscar(texto);
  });

  resaltarFoco(cajaBusqueda_);
  alPulsarOtra(rejilla_, [this](const QKeyEvent& k) { return teclaRejilla(teclaDe(k)); });
  for (QWidget* w : {static_cast<QWidget*>(cajaBusqueda_), static_cast<QWidget*>(aceptar_), static_cast<QWidget*>(cancelar_)}) {
    alPulsarOtra(w, [this, w](const QKeyEvent& k) {
      const int tecla = teclaDe(k);
      // Movement keys anywhere else take the user to the list.
      if (esTeclaDeRejilla(tecla)) {
        rejilla_->setFocus();
        return true;
      }
      // Only the search box hands keys on to `teclaCaja`; the buttons keep their own handling of
      // other keys.
      return w == cajaBusqueda_ && teclaCaja(tecla);
    });
  }
}

BusqRapi::~BusqRapi() = default;

void BusqRapi::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  {
    // Blocked so clearing does not fire `textChanged`; the search with empty text below then runs
    // once in every mode, races included.
    const QSignalBlocker bloqueo(cajaBusqueda_);
    cajaBusqueda_->clear();
  }
  buscar(QString());
  cajaBusqueda_->setFocus();
}

void BusqRapi::buscar(const QString& texto) {
  ui::protegido(this, [&] { busqueda_->buscar(texto, true); });
  mostrar();
}

void BusqRapi::desplazar(TeclaBusqueda tecla) {
  ui::protegido(this, [&] { busqueda_->desplazar(tecla); });
  mostrar();
}

// Every cell of the page is replaced with a fresh item, so rows with no record show empty text.
void BusqRapi::mostrar() {
  for (int f = 0; f < BusquedaRapida::kFilas; ++f)
    for (int c = 0; c < modelo_->columnCount(); ++c) {
      auto* item = new QStandardItem(busqueda_->celda(f, c));
      item->setEditable(false);
      modelo_->setItem(f, c, item);
    }
  const QModelIndex actual = modelo_->index(busqueda_->filaActual(), 0);
  // Blocked so selecting the current row here does not re-enter the row-change handler and call
  // `situar` again.
  const QSignalBlocker bloqueo(rejilla_->selectionModel());
  rejilla_->selectionModel()->setCurrentIndex(actual, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  rejilla_->viewport()->update();
}

void BusqRapi::aceptar() {
  respuesta_ = busqueda_->aceptar();
  accept();
}

void BusqRapi::reject() {
  respuesta_ = {};
  QDialog::reject();
}

bool BusqRapi::teclaCaja(int tecla) {
  if (tecla == Qt::Key_Escape) {
    reject();
    return true;
  }
  // Keys other than Esc and Return return false, so the box handles typing as usual.
  if (tecla != Qt::Key_Return) return false;
  if (busqueda_->modo() != ModoBusqueda::Concurso) {
    aceptar();
    return true;
  }
  // In race mode an invalid date shows a notice and keeps the dialog open; a valid one is searched
  // in the text form `fechaATexto` gives it.
  const QDate fecha = fechaDesdeTexto(cajaBusqueda_->text());
  if (!fecha.isValid()) {
    Mensajes::informacion(QStringLiteral("Fecha incorrecta. El formato de la fecha es dd/mm/yyyy"), QStringLiteral("AVISO"),
                          this);
    return true;
  }
  buscar(fechaATexto(fecha));
  return true;
}

bool BusqRapi::teclaRejilla(int tecla) {
  switch (tecla) {
    case Qt::Key_Return:
      // A blank row (an empty table) has nothing to choose.
      if (busqueda_->celda(busqueda_->filaActual(), 0).isEmpty()) {
        reject();
      } else {
        aceptar();
      }
      return true;
    case Qt::Key_Escape:
      reject();
      return true;
    case Qt::Key_Tab:
    // Returning false lets Tab and Backtab move the focus out of the grid.
    case Qt::Key_Backtab:
      return false;
    default:
      desplazar(teclaBusqueda(tecla));
      return true;
  }
}

}  // namespace vindaro
