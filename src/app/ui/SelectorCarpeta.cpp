#include "app/ui/SelectorCarpeta.h"

#include "app/reglas/Ajustes.h"
#include "app/ui/Mensajes.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace vindaro::ui {

std::optional<QString> elegirCarpeta(QWidget* ventana, const SelectorCarpeta& s) {
  const auto ajustes = abrirAjustes();
  QFileDialog dialogo(ventana, s.titulo);
  dialogo.setObjectName(s.nombre);
  dialogo.setOption(QFileDialog::DontUseNativeDialog);
  dialogo.setOption(QFileDialog::ShowDirsOnly);
  if (s.soloLectura) dialogo.setOption(QFileDialog::ReadOnly);
  dialogo.setFileMode(QFileDialog::Directory);
  const QString ultima = ajustes->value(s.clave).toString();
  dialogo.setDirectory(!ultima.isEmpty() && QFileInfo(ultima).isDir() ? ultima : QDir::homePath());
  const bool elegida = dialogo.exec() == QDialog::Accepted && !dialogo.selectedFiles().isEmpty();
  // The window takes the activation back from the closed chooser at once.
  if (ventana) ventana->activateWindow();
  if (!elegida) return std::nullopt;
  const QString carpeta = dialogo.selectedFiles().first();
  // Only remembered for the next time: a folder not remembered is still
  // the one chosen, and the user is told why it was not (or that it was,
  // but not yet sure on the disk).
  if (const ResultadoAjustes r = guardarAjustes(CambiosAjustes().fijar(s.clave, carpeta)); !r.guardado()) {
    const QString texto = r.mensaje(QStringLiteral("de la última carpeta elegida"));
    Mensajes::aviso(r.sinAsegurar ? texto
                                  : texto + QStringLiteral(" La carpeta %1 se usa igualmente; la próxima vez no se "
                                                           "abrirá en ella.")
                                                .arg(QDir::toNativeSeparators(carpeta)),
                    s.titulo, ventana);
  }
  return carpeta;
}

}  // namespace vindaro::ui
