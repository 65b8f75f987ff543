/*
 * Builds the widgets that the palmarès and diploma windows share, placed in twips through colocar
 * and px. Pista is a focus filter on a line edit that drives the hint line made by
 * lineaInformacion. cargarListas checks both tables before it fills either pair. crearPar and
 * encadenarListas then lay out the pick-list pairs and chain their keys. cajaResultado and
 * botonesPie give the result text and the buttons at the foot.
 */
#include "ApoyoVentanas.h"

#include "app/impresion/Impresora.h"
#include "app/ui/Controles.h"
#include "app/ui/Validar.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "palmares/Criterios.h"
#include "palmares/ui/ParListas.h"

#include <QDialog>
#include <QFontMetricsF>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace vindaro::palmares {

namespace {

// Event filter on one line edit, with the box as its parent, so it lives and dies with that box.
class Pista : public QObject {
 public:
  Pista(QLineEdit* caja, QLabel* linea, QString texto) : QObject(caja), linea_(linea), texto_(std::move(texto)) {
    caja->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) {
      linea_->setText(texto_);
      auto* caja = static_cast<QLineEdit*>(o);
      // The selection is deferred with a zero timer so that it runs after the box has handled its
      // own focus change.
      QTimer::singleShot(0, caja, [caja] { caja->selectAll(); });
    } else if (e->type() == QEvent::FocusOut) {
      linea_->clear();
    }
    // Returning false lets the box still receive its focus events.
    return false;
  }

 private:
  QLabel* linea_;
  QString texto_;
};

}  // namespace

void colocar(QWidget* w, int izquierda, int arriba, int ancho, int alto) {
  w->setGeometry(px(izquierda), px(arriba), px(ancho), px(alto));
}

void conPista(QLineEdit* caja, QLabel* linea, const QString& texto) {
  resaltarFoco(caja);
  new Pista(caja, linea, texto);
}

void prepararFecha(QLineEdit* caja) {
  caja->setInputMask(QStringLiteral("00/00/0000; "));
  ui::prepararCajaConMascara(caja);
}

// The text is copied before removing the slashes. An empty "  /  /    " leaves only blanks and
// gives true; "01/  /    " leaves "01" and gives false.
bool fechaSinTeclear(const QString& texto) { return QString(texto).remove(QLatin1Char('/')).trimmed().isEmpty(); }

QLabel* lineaInformacion(QWidget* ventana) {
  auto* l = new QLabel(ventana);
  l->setObjectName(QStringLiteral("lblInformacion"));
  l->setAlignment(Qt::AlignCenter);
  l->setFrameShape(QFrame::Box);
  l->setAutoFillBackground(true);
  QPalette gris = l->palette();
  gris.setColor(QPalette::Window, Qt::gray);
  gris.setColor(QPalette::WindowText, Qt::white);
  l->setPalette(gris);
  return l;
}

// Championships are checked first, and neither list is filled unless both tables have entries.
bool cargarListas(const QSqlDatabase& db, ParListas* campeonatos, ParListas* puntos, QWidget* ventana) {
  const QStringList camp = entradasCampeonato(db);
  if (camp.isEmpty()) {
    Mensajes::informacion(kSinCampeonatos, QString(), ventana);
    return false;
  }
  const QStringList ps = entradasPuntoSuelta(db);
  if (ps.isEmpty()) {
    Mensajes::informacion(kSinPuntosSuelta, QString(), ventana);
    return false;
  }
  campeonatos->llenar(camp);
  puntos->llenar(ps);
  return true;
}

ParListas* crearPar(const DefinicionPar& d, QLabel* pista, QWidget* padre) {
  auto* p = new ParListas(QString::fromUtf8(d.titulo), QString::fromLatin1(d.listas), QString::fromLatin1(d.botones),
                          pista, padre);
  p->setObjectName(QString::fromLatin1(d.marco));
  // Every pair gets the same height of 1635 twips, which is 136 pixels under px's integer
  // division.
  colocar(p, d.x, d.y, d.ancho, 1635);
  return p;
}

void encadenarListas(const std::vector<ParListas*>& pares, QLineEdit* antes, QWidget* despues) {
  std::vector<QWidget*> orden;
  for (ParListas* p : pares) {
    orden.push_back(p->lista(0));
    orden.push_back(p->lista(1));
  }
  // With two pairs there are four lists. Enter on the fourth goes to `despues`; Esc on the first
  // selects the text of `antes`; Esc on any other returns to the list before it.
  for (size_t i = 0; i < orden.size(); ++i) {
    QWidget* siguiente = i + 1 < orden.size() ? orden[i + 1] : despues;
    alPulsar(orden[i], Qt::Key_Return, [siguiente] { siguiente->setFocus(); });
    if (i == 0)
      alPulsar(orden[i], Qt::Key_Escape, [antes] { ui::SeleccionarTexto(antes); });
    else
      alPulsar(orden[i], Qt::Key_Escape, [anterior = orden[i - 1]] { anterior->setFocus(); });
  }
}

QPlainTextEdit* cajaResultado(QWidget* padre, QObject* filtro) {
  auto* t = new QPlainTextEdit(padre);
  t->setObjectName(QStringLiteral("txtPalmares"));
  t->setReadOnly(true);
  t->setLineWrapMode(QPlainTextEdit::NoWrap);
  QFont courier(Impresora::familiaInstalada(QStringLiteral("Courier New")));
  courier.setPointSizeF(8.25);
  t->setFont(courier);
  // A tab stop is eight blanks wide, measured in the same font.
  t->setTabStopDistance(QFontMetricsF(courier).horizontalAdvance(u' ') * 8);
  t->viewport()->installEventFilter(filtro);
  return t;
}

BotonesPie botonesPie(QDialog* ventana, const QString& texto, const QString& nombre) {
  auto boton = [ventana](const QString& t, const QString& n) {
    auto* b = new QPushButton(t, ventana);
    b->setObjectName(n);
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
  };
  const BotonesPie r{boton(texto, nombre), boton(QStringLiteral("&Imprimir"), QStringLiteral("cmdImprimir")),
                     boton(QStringLiteral("&Salir"), QStringLiteral("cmdSalir"))};
  // The print button and the command button share one rectangle, so the caller must keep only one
  // of them visible.
  colocar(r.imprimir, 7710, 6720, 825, 345);
  colocar(r.orden, 7710, 6720, 825, 345);
  colocar(r.salir, 8580, 6720, 825, 345);
  // Salir closes the window as rejected.
  QObject::connect(r.salir, &QPushButton::clicked, ventana, &QDialog::reject);
  return r;
}

}  // namespace vindaro::palmares
