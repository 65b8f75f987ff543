/*
 * Reads and writes the clock settings through abrirAjustes and guardarAjustes: each terminal's
 * device sits under a key built from its trimmed code, and the Bricon read-out folder under a
 * fixed key with a fallback base folder.
 */
#include "AjustesRelojes.h"

#include "app/reglas/Ajustes.h"
#include "clocks/Bricon.h"
#include "clocks/Puertos.h"

#include <QSettings>
#include <QStandardPaths>

namespace vindaro {

namespace {

// The code is trimmed, so " 00005" and "00005" share the key "Terminales/00005/Dispositivo".
QString claveDispositivo(const QString& codigo) {
  return QStringLiteral("Terminales/%1/Dispositivo").arg(codigo.trimmed());
}

const QString kClaveCarpetaBricon = QStringLiteral("Bricon/CarpetaLecturas");

}  // namespace

QString mensajePuertoNoGuardado(const ResultadoAjustes& r, const QString& codigo) {
  return r.mensaje(QStringLiteral("del puerto elegido para el terminal %1").arg(codigo.trimmed()));
}

QString dispositivoGuardadoTerminal(const QString& codigo) {
  return abrirAjustes()->value(claveDispositivo(codigo)).toString();
}

QString dispositivoTerminal(const QString& codigo, int puerto) {
  const QString elegido = dispositivoGuardadoTerminal(codigo);
  // The system's serial list is asked for only when nothing is kept; with a device kept an empty
  // list is passed and dispositivosSerie is not called.
  return dispositivoDePuerto(elegido, puerto, elegido.isEmpty() ? dispositivosSerie() : QStringList());
}

ResultadoAjustes fijarDispositivoTerminal(const QString& codigo, const QString& dispositivo) {
  return guardarAjustes(CambiosAjustes().fijar(claveDispositivo(codigo), dispositivo));
}

QString carpetaLecturasBriconAjustes() {
  const QString appdata = qEnvironmentVariable("APPDATA");
  return carpetaLecturasBricon(abrirAjustes()->value(kClaveCarpetaBricon).toString(),
                               !appdata.isEmpty() ? appdata
                                                  : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
}

}  // namespace vindaro
