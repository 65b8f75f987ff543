/*
 * Builds the pick-list pair and moves entries between its two lists. Each button, and a double
 * click on either list, goes through mover, which calls moverUna once or, for ">>" and "<<", once
 * per entry. moverUna takes the item itself out of one list and appends it to the other, so
 * entries arrive in the order moved. An EntradaLista filter on each list selects its first entry
 * on focus and clears the hint line.
 */
#include "ParListas.h"

#include "app/ui/Guardia.h"
#include "app/ui/Teclas.h"

#include <QEvent>
#include <QFont>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace vindaro::palmares {

namespace {

// A list that takes the focus makes its first entry current and selected,
// whatever was current before, and clears the hint line.
class EntradaLista : public QObject {
 public:
  // Parented to the list, so it is destroyed with it.
  EntradaLista(QListWidget* lista, QLabel* pista) : QObject(lista), pista_(pista) { lista->installEventFilter(this); }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (e->type() == QEvent::FocusIn) {
      auto* l = static_cast<QListWidget*>(o);
      if (l->count() > 0) {
        l->setCurrentRow(0);
        l->item(0)->setSelected(true);
      }
      if (pista_) pista_->clear();
    } else if (e->type() == QEvent::FocusOut) {
      if (pista_) pista_->clear();
    }
    // Returns false so the list still gets its focus events.
    return false;
  }

 private:
  QLabel* pista_;
};

}  // namespace

ParListas::ParListas(const QString& titulo, const QString& nombreListas, const QString& nombreBotones, QLabel* pista,
                     QWidget* padre)
    : QGroupBox(titulo, padre), pista_(pista) {
  auto* fila = new QHBoxLayout(this);
  fila->setContentsMargins(6, 4, 6, 6);
  auto* botones = new QVBoxLayout;
  // In Boton order: index 0 is Todas, 1 Una, 2 DevolverUna, 3 DevolverTodas; Boton(i) below relies
  // on it.
  static const char* const textos[4] = {">>", ">", "<", "<<"};
  for (int i = 0; i < 2; ++i) {
    lst_[i] = new QListWidget(this);
    lst_[i]->setObjectName(QStringLiteral("%1(%2)").arg(nombreListas).arg(i));
    lst_[i]->setSelectionMode(QAbstractItemView::SingleSelection);
    lst_[i]->setSortingEnabled(false);
    resaltarFoco(lst_[i]);
    new EntradaLista(lst_[i], pista_);
    // Typing never jumps to an entry by its letter; the window's Enter and
    // Esc are bound with alPulsar and run before this.
    alPulsarOtra(lst_[i], [](const QKeyEvent& k) {
      const QString t = k.text();
      // Keys with printable text are reported as handled; the rest, arrows included, reach the
      // list.
      return !t.isEmpty() && t.front().isPrint();
    });
    const int indice = i;
    connect(lst_[i], &QListWidget::itemDoubleClicked, this, [this, indice] {
      // A double click on the left list moves one entry right; on the right list it moves one
      // back.
      ui::protegido(window(), [this, indice] { mover(indice == 0 ? Una : DevolverUna); });
    });
  }
  QFont negrita = font();
  negrita.setBold(true);
  botones->addStretch();
  for (int i = 0; i < 4; ++i) {
    cmd_[i] = new QPushButton(QString::fromLatin1(textos[i]), this);
    cmd_[i]->setObjectName(QStringLiteral("%1(%2)").arg(nombreBotones).arg(i));
    cmd_[i]->setFont(negrita);
    cmd_[i]->setAutoDefault(false);
    cmd_[i]->setFixedWidth(36);
    const auto b = Boton(i);
    ui::alPulsarBoton(cmd_[i], [this, b] { mover(b); });
    botones->addWidget(cmd_[i]);
  }
  botones->addStretch();
  fila->addWidget(lst_[0], 1);
  fila->addLayout(botones);
  fila->addWidget(lst_[1], 1);
}

void ParListas::llenar(const QStringList& entradas) {
  lst_[0]->clear();
  lst_[1]->clear();
  lst_[0]->addItems(entradas);
  if (lst_[0]->count() > 0) {
    lst_[0]->setCurrentRow(0);
    lst_[0]->item(0)->setSelected(true);
  }
}

QStringList ParListas::disponibles() const {
  QStringList r;
  for (int i = 0; i < lst_[0]->count(); ++i) r << lst_[0]->item(i)->text();
  return r;
}

QStringList ParListas::elegidas() const {
  QStringList r;
  for (int i = 0; i < lst_[1]->count(); ++i) r << lst_[1]->item(i)->text();
  return r;
}

void ParListas::moverUna(int origen, bool devolver) {
  QListWidget* de = lst_[origen];
  QListWidget* a = lst_[1 - origen];
  if (de->count() == 0) return;
  const QList<QListWidgetItem*> sel = de->selectedItems();
  const int fila = sel.isEmpty() ? 0 : de->row(sel.front());
  a->addItem(de->takeItem(fila));
  a->clearSelection();
  de->clearSelection();
  // Take "<" with ["A", "B"] chosen and none selected: "A", at row 0, goes left, and "B" stays
  // behind alone. One is below 2, so no row is current. After ">", one remaining entry stays
  // selected.
  if (de->count() >= (devolver ? 2 : 1)) {
    de->setCurrentRow(0);
    de->item(0)->setSelected(true);
  } else {
    de->setCurrentRow(-1);
  }
}

void ParListas::mover(Boton b) {
  switch (b) {
    case Una: moverUna(0, false); break;
    case DevolverUna: moverUna(1, true); break;
    case Todas:
    case DevolverTodas: {
      const int origen = b == Todas ? 0 : 1;
      const int n = lst_[origen]->count();
      // A list of one entry, or none, moves only with ">" or "<". ">>" on ["A", "B", "C"] takes
      // row 0 three times, so the right list ends with A, B, C in that order.
      if (n < 2) return;
      for (int i = 0; i < n; ++i) {
        lst_[origen]->setCurrentRow(0);
        lst_[origen]->item(0)->setSelected(true);
        moverUna(origen, origen == 1);
      }
      break;
    }
  }
}

}  // namespace vindaro::palmares
