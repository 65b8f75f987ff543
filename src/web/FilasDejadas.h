#pragma once
// The web rows a run read and did not take, each named with why, for the
// warning that ends the run: how many, then each why with how many and
// their names below it, the first kFilasRechazadasDichas names in all and
// after that only how many more.

#include "app/comun/Mensaje.h"
#include "app/comun/TextosWeb.h"

#include <QString>
#include <QStringList>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace vindaro::web {

// A pigeon as a row left out names it: "ESP0000001/2014", the ring alone
// when it has no year.
inline QString anillaYAnio(const QString& anilla, std::optional<int> anio) {
  return anio ? anilla + u'/' + QString::number(*anio) : anilla;
}

class FilasDejadas {
 public:
  // A row left out: what it is ("ESP0000001/2014", "00101/0012 Ana Gil")
  // and why, as it follows "N porque " ("no tienen año").
  void anadir(const QString& fila, const QString& porque) {
    for (auto& [p, filas] : grupos_)
      if (p == porque) {
        filas << fila;
        ++total_;
        return;
      }
    grupos_.push_back({porque, QStringList{fila}});
    ++total_;
  }
  int cuantas() const { return total_; }
  bool vacia() const { return total_ == 0; }

  // "`encabezado`: N." then, by why in the order first met, "k porque
  // why:" and its names, one a line ("- ESP0000001/2014").
  QString texto(const QString& encabezado) const {
    QStringList lineas{QStringLiteral("%1: %2.").arg(encabezado).arg(total_)};
    qsizetype quedan = qsizetype(kFilasRechazadasDichas);
    for (const auto& [porque, filas] : grupos_) {
      const qsizetype dichas = std::min(quedan, filas.size());
      lineas << listaEnMensaje(QStringLiteral("%1 porque %2:").arg(filas.size()).arg(porque), filas, dichas);
      quedan -= dichas;
    }
    return lineas.join(u'\n');
  }

 private:
  std::vector<std::pair<QString, QStringList>> grupos_;
  int total_ = 0;
};

}  // namespace vindaro::web
