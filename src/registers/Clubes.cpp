#include "Clubes.h"

#include "app/Formato.h"

namespace vindaro::registros {

int indiceZona(const QString& zona) { return static_cast<int>(kZonas.indexOf(zona.trimmed().toUpper())); }

QString campeonatoDeZona(const QString& zona) {
  const QString z = zona.trimmed().toUpper();
  if (z == QLatin1String("NORTE")) return QStringLiteral("03");
  if (z == QLatin1String("CENTRO")) return QStringLiteral("04");
  if (z == QLatin1String("SUR")) return QStringLiteral("05");
  return QString();
}

Club clubDesdeFila(const Fila& f) {
  // The blank that a save stores for an empty text shows as an empty box,
  // so that what is typed there does not start with it.
  auto t = [&](const char* campo) {
    const QString v = f.value(QString::fromUtf8(campo)).toString();
    return v.trimmed().isEmpty() ? QString() : v;
  };
  Club c;
  c.Codigo = t("Codigo");
  c.Nombre = t("Nombre");
  const QDate fundacion = fechaDesdeIso(t("FFundacion").left(10));
  if (fundacion.isValid() && fundacion > fechaDesdeIso(kFechaVaciaIso)) c.FFundacion = fundacion;
  c.Presidente = t("Presidente");
  c.CIF = t("CIF");
  c.Calle = t("Calle");
  c.Numero = t("Numero");
  c.Piso = t("Piso");
  c.Puerta = t("Puerta");
  c.Localidad = t("Localidad");
  c.CP = t("CP");
  c.Provincia = t("Provincia");
  c.Zona = t("Zona");
  c.TelefonoA = t("TelefonoA");
  c.TelefonoB = t("TelefonoB");
  c.Fax = t("Fax");
  c.EMail = t("EMail");
  return c;
}

Fila filaDeClub(const Club& c) {
  return {{"Codigo", c.Codigo},
          {"Nombre", c.Nombre},
          {"FFundacion", c.FFundacion.isValid() ? fechaIso(c.FFundacion) : QString()},
          {"Presidente", c.Presidente},
          {"CIF", c.CIF},
          {"Calle", c.Calle},
          {"Numero", c.Numero},
          {"Piso", c.Piso},
          {"Puerta", c.Puerta},
          {"Localidad", c.Localidad},
          {"CP", c.CP},
          {"Provincia", c.Provincia},
          {"Zona", c.Zona},
          {"TelefonoA", c.TelefonoA},
          {"TelefonoB", c.TelefonoB},
          {"Fax", c.Fax},
          {"EMail", c.EMail.trimmed()}};
}

FichaRegistro fichaClubes(const QSqlDatabase& db, const QString& clubInstalacion) {
  return FichaRegistro(db, valoresFicha(Tarjeta::Club), clubInstalacion);
}

}  // namespace vindaro::registros
