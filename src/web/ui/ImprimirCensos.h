#pragma once
// The census printing run over a window: one print job through the one
// print-job helper, its messages shown over the window.

#include "web/ImpresionCensos.h"

#include <QSqlDatabase>
#include <QString>
#include <optional>

class QWidget;

namespace vindaro::web::ui {

// The message that refused the request before any printing, when one did
// (it has been shown).
std::optional<Mensaje> imprimirCensos(QWidget* padre, const QSqlDatabase& principal, const QString& carpetaTrabajo,
                                      const PeticionImpresionCensos& p);

}  // namespace vindaro::web::ui
