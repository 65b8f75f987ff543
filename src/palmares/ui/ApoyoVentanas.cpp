#include "ApoyoVentanas.h"

#include "app/ui/Controles.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "palmares/Criterios.h"
#include "palmares/ui/ParListas.h"

#include <QApplication>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTimer>

namespace vindaro::palmares {

namespace {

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
      QTimer::singleShot(0, caja, [caja] { caja->selectAll(); });
    } else if (e->type() == QEvent::FocusOut) {
      linea_->clear();
    }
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

Reloj::Reloj() { QApplication::setOverrideCursor(Qt::WaitCursor); }
Reloj::~Reloj() { QApplication::restoreOverrideCursor(); }

}  // namespace vindaro::palmares
