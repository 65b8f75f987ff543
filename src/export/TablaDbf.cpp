// A plain reader of the old tables through shapelib's DBF functions, enough
// for the transfer's steps: fields by name in any case, deleted records
// skipped, text trimmed and read as Latin-1, dates and numbers by their
// dBASE type.
#include "export/TablaDbf.h"

#include <QDir>
#include <QFileInfo>
#include <shapefil.h>

namespace vindaro::exportacion {

struct TablaDbf::Estado {
  DBFHandle h = nullptr;
  int actual = -1;
};

TablaDbf::TablaDbf() : estado_(std::make_unique<Estado>()) {}
TablaDbf::~TablaDbf() {
  if (estado_->h) DBFClose(estado_->h);
}

std::unique_ptr<TablaDbf> TablaDbf::abrir(const QString& carpeta, const QString& nombre) {
  const QString buscado = nombre + QStringLiteral(".dbf");
  for (const QFileInfo& f : QDir(carpeta).entryInfoList(QDir::Files)) {
    if (f.fileName().compare(buscado, Qt::CaseInsensitive) != 0) continue;
    DBFHandle h = DBFOpen(QFile::encodeName(f.filePath()).constData(), "rb");
    if (!h) return nullptr;
    std::unique_ptr<TablaDbf> t(new TablaDbf());
    t->estado_->h = h;
    return t;
  }
  return nullptr;
}

int TablaDbf::registros() const { return DBFGetRecordCount(estado_->h); }

int TablaDbf::campo(const QString& nombre) const {
  return DBFGetFieldIndex(estado_->h, nombre.toLatin1().constData());
}

bool TablaDbf::siguiente() {
  while (++estado_->actual < registros())
    if (!DBFIsRecordDeleted(estado_->h, estado_->actual)) return true;
  return false;
}

bool TablaDbf::vacio(int campo) const { return texto(campo).isEmpty(); }

QString TablaDbf::texto(int campo) const {
  if (campo < 0 || campo >= DBFGetFieldCount(estado_->h)) return {};
  if (DBFIsAttributeNULL(estado_->h, estado_->actual, campo)) return {};
  const char* s = DBFReadStringAttribute(estado_->h, estado_->actual, campo);
  return s ? QString::fromLatin1(s).trimmed() : QString();
}

std::optional<QDate> TablaDbf::fecha(int campo) const {
  const QDate d = QDate::fromString(texto(campo), QStringLiteral("yyyyMMdd"));
  if (!d.isValid()) return std::nullopt;
  return d;
}

std::optional<double> TablaDbf::numero(int campo) const {
  bool ok = false;
  const double n = texto(campo).toDouble(&ok);
  if (!ok) return std::nullopt;
  return n;
}

}  // namespace vindaro::exportacion
