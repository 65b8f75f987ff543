#pragma once
// A descriptor of a table some of whose columns an installation may lack
// (an older database, one without the web option): one descriptor for each
// set of the optional columns, built once, all columns in the order given
// (the fixed ones, then the optional ones). The one for a database is
// chosen by asking its table which optional columns it has.

#include "app/datos/Registro.h"
#include "app/datos/Tabla.h"

#include <QSqlDatabase>
#include <QStringList>
#include <vector>

namespace vindaro {

template <class R>
class TablaOpcional {
 public:
  TablaOpcional(const QString& nombre, const QStringList& clave, const std::vector<ColumnaTabla<R>>& fijas,
                const std::vector<ColumnaTabla<R>>& opcionales)
      : nombre_(nombre) {
    for (const auto& c : opcionales) opcionales_ << c.nombre;
    const unsigned n = 1u << opcionales.size();
    tablas_.reserve(n);
    for (unsigned mascara = 0; mascara < n; ++mascara) {
      std::vector<ColumnaTabla<R>> c = fijas;
      for (size_t i = 0; i < opcionales.size(); ++i)
        if (mascara & (1u << i)) c.push_back(opcionales[i]);
      tablas_.emplace_back(nombre, clave, std::move(c));
    }
  }

  // The descriptor with every column.
  const Tabla<R>& completa() const { return tablas_.back(); }
  // The descriptor with the optional columns named in `presentes` (case
  // does not count); names of no optional column are passed over.
  const Tabla<R>& con(const QStringList& presentes) const {
    unsigned mascara = 0;
    for (int i = 0; i < opcionales_.size(); ++i)
      if (presentes.contains(opcionales_[i], Qt::CaseInsensitive)) mascara |= 1u << i;
    return tablas_[mascara];
  }
  // The descriptor matching the table of `db`. Throws ErrorBD.
  const Tabla<R>& para(const QSqlDatabase& db) const {
    QStringList presentes;
    for (const QString& c : opcionales_)
      if (ExisteCampo(db, nombre_, c)) presentes << c;
    return con(presentes);
  }

 private:
  QString nombre_;
  QStringList opcionales_;
  std::vector<Tabla<R>> tablas_;
};

}  // namespace vindaro
