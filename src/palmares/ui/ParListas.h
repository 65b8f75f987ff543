#pragma once
// A pick-list pair: the entries still available on the left, those chosen
// on the right, and the buttons ">>", ">", "<", "<<" between them, in a
// titled frame. A double click moves the entry clicked; a typed letter
// does nothing (Enter and Esc are the window's, bound on each list); a list
// that takes the focus is highlighted and makes its first entry current.
// Only the chosen list counts.

#include <QGroupBox>
#include <QStringList>

class QLabel;
class QListWidget;
class QPushButton;

namespace vindaro::palmares {

class ParListas : public QGroupBox {
  Q_OBJECT
 public:
  enum Boton { Todas = 0, Una = 1, DevolverUna = 2, DevolverTodas = 3 };

  // The lists are named `nombreListas`(0) and (1), the buttons
  // `nombreBotones`(0) to (3). `pista`, when given, is the window's hint
  // line, cleared while a list has the focus.
  ParListas(const QString& titulo, const QString& nombreListas, const QString& nombreBotones, QLabel* pista,
            QWidget* padre);

  QListWidget* lista(int i) const { return lst_[i]; }
  QPushButton* boton(int i) const { return cmd_[i]; }

  // The available entries in their order, the chosen list emptied; the
  // first available entry selected.
  void llenar(const QStringList& entradas);
  QStringList disponibles() const;
  QStringList elegidas() const;

  // What a button does.
  void mover(Boton b);

 private:
  // One entry from `origen` to the end of `destino`: the selected one, else
  // the first. `devolver` is the move back ("<"), which leaves a single
  // remaining entry unselected.
  void moverUna(int origen, bool devolver);

  QListWidget* lst_[2] = {};
  QPushButton* cmd_[4] = {};
  QLabel* pista_ = nullptr;
};

}  // namespace vindaro::palmares
