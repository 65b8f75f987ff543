#include "AjustesRelojes.h"

#include "app/reglas/ParametrosSistema.h"
#include "clocks/Bricon.h"
#include "clocks/Puertos.h"

#include <QSettings>
#include <QStandardPaths>

namespace vindaro {

namespace {

QString claveDispositivo(const QString& codigo) {
  return QStringLiteral("Terminales/%1/Dispositivo").arg(codigo.trimmed());
}

const QString kClaveCarpetaBricon = QStringLiteral("Bricon/CarpetaLecturas");

}  // namespace

QString dispositivoTerminal(const QString& codigo, int puerto) {
  const QString elegido = abrirAjustes()->value(claveDispositivo(codigo)).toString();
  return dispositivoDePuerto(elegido, puerto, elegido.isEmpty() ? dispositivosSerie() : QStringList());
}

bool fijarDispositivoTerminal(const QString& codigo, const QString& dispositivo) {
  return guardarAjustes(CambiosAjustes().fijar(claveDispositivo(codigo), dispositivo)).isEmpty();
}

QString carpetaLecturasBriconAjustes() {
  const QString appdata = qEnvironmentVariable("APPDATA");
  return carpetaLecturasBricon(abrirAjustes()->value(kClaveCarpetaBricon).toString(),
                               !appdata.isEmpty() ? appdata
                                                  : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

bool fijarCarpetaLecturasBricon(const QString& carpeta) {
  return guardarAjustes(CambiosAjustes().fijar(kClaveCarpetaBricon, carpeta)).isEmpty();
}

}  // namespace vindaro
