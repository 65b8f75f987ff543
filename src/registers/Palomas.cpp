#include "Palomas.h"

#include "app/Constantes.h"
#include "app/Registro.h"
#include "app/Validaciones.h"

#include <QCollator>
#include <QLocale>
#include <algorithm>

namespace vindaro {

namespace {

const QString kAnio = QStringLiteral("Año");

Mensaje aviso(const QString& texto) { return {TipoMensaje::Aviso, kTituloMensajes, texto}; }

bool soloCifras(const QString& t) {
  if (t.isEmpty()) return false;
  for (QChar c : t)
    if (!c.isDigit()) return false;
  return true;
}

QString anioParaCaja(const QVariant& v) {
  const int anio = v.toInt();
  return anio == 0 ? QString() : QString::number(anio).rightJustified(kAnchoAnioAnilla, u' ');
}

// A parent's three boxes from its stored ring and year.
void mostrarPadre(const Fila& f, const QString& campoAnilla, const QString& campoAnio, QString& tipo, QString& digitos,
                  QString& anio) {
  const QString anilla = f.value(campoAnilla).toString().trimmed();
  if (anilla.isEmpty() || anilla == QLatin1String("0")) {
    tipo = kTipoAnillaPorDefecto;
    digitos.clear();
    anio.clear();
    return;
  }
  tipo = anilla.left(3);
  digitos = (QStringLiteral("0000000") + anilla).right(kDigitosAnilla);
  anio = anioParaCaja(f.value(campoAnio));
}

// The owner codes as the card showed them and as they are now typed.
bool mismoDueno(const Fila& a, const Fila& b) {
  for (const char* campo : {"Club", "Socio"})
    if (a.value(campo).toString().trimmed().compare(b.value(campo).toString().trimmed(), Qt::CaseInsensitive) != 0)
      return false;
  return true;
}

}  // namespace

QString rellenarAnilla(const QString& digitos) { return rellenarCodigo(digitos, kDigitosAnilla); }

QString anillaDeCajas(const QString& tipo, const QString& digitos) {
  const QString d = rellenarAnilla(digitos);
  if (d.isEmpty()) return QString();
  return tipo.trimmed() + d.right(kDigitosAnilla);
}

FichaPaloma fichaDePaloma(const Fila& f) {
  FichaPaloma p;
  const QString anilla = f.value(QStringLiteral("NAnilla")).toString();
  if (anilla.size() == 10) {
    p.tipo = anilla.left(3);
    p.digitos = anilla.right(kDigitosAnilla);
  } else {
    p.digitos = anilla;  // an older ring, shown as stored
  }
  p.anio = anioParaCaja(f.value(kAnio));
  p.Chip = textoGuardado(f, QStringLiteral("Chip")).trimmed();
  p.Club = textoGuardado(f, QStringLiteral("Club"));
  p.Socio = textoGuardado(f, QStringLiteral("Socio"));
  p.Color = textoGuardado(f, QStringLiteral("Color"));
  p.Sexo = f.value(QStringLiteral("Sexo")).toInt() != 0;
  p.AVuelo = f.value(QStringLiteral("AVuelo")).toInt() != 0;
  p.Baja = f.value(QStringLiteral("Baja")).toInt() != 0;
  p.MotivoBaja = textoGuardado(f, QStringLiteral("MotivoBaja"));
  mostrarPadre(f, QStringLiteral("NAnillaP"), QStringLiteral("AñoP"), p.tipoP, p.digitosP, p.anioP);
  p.ColorP = textoGuardado(f, QStringLiteral("ColorP"));
  mostrarPadre(f, QStringLiteral("NAnillaM"), QStringLiteral("AñoM"), p.tipoM, p.digitosM, p.anioM);
  p.ColorM = textoGuardado(f, QStringLiteral("ColorM"));
  return p;
}

Fila filaDeFichaPaloma(const FichaPaloma& f) {
  auto anioPadre = [](const QString& digitos, const QString& anio) {
    return digitos.trimmed().isEmpty() ? 0 : anio.trimmed().toInt();
  };
  return Fila{
      {QStringLiteral("NAnilla"), anillaDeCajas(f.tipo, f.digitos)},
      {kAnio, f.anio.trimmed()},
      {QStringLiteral("Club"), f.Club},
      {QStringLiteral("Socio"), f.Socio},
      {QStringLiteral("Color"), f.Color.trimmed()},
      {QStringLiteral("Sexo"), f.Sexo ? 1 : 0},
      {QStringLiteral("AVuelo"), f.AVuelo ? 1 : 0},
      {QStringLiteral("Baja"), f.Baja ? 1 : 0},
      {QStringLiteral("MotivoBaja"), f.MotivoBaja},
      {QStringLiteral("NAnillaP"), anillaDeCajas(f.tipoP, f.digitosP)},
      {QStringLiteral("AñoP"), anioPadre(f.digitosP, f.anioP)},
      {QStringLiteral("ColorP"), f.ColorP.trimmed()},
      {QStringLiteral("NAnillaM"), anillaDeCajas(f.tipoM, f.digitosM)},
      {QStringLiteral("AñoM"), anioPadre(f.digitosM, f.anioM)},
      {QStringLiteral("ColorM"), f.ColorM.trimmed()},
      {QStringLiteral("Chip"), f.Chip.trimmed()},
  };
}

const ValoresFicha& valoresPalomas() {
  static const ValoresFicha valores = [] {
    ValoresFicha v;
    v.claves = {{"NAnilla", 0}, {"Año", 0}};
    v.textoVacia = "No existe ningún club.";
    v.preguntaBorrar = "¿Eliminar la paloma actual?";
    v.tipoGuardia = TipoFicha::Paloma;
    v.camposGuardia = {"NAnilla", "Año"};
    v.tipoPermiso = TipoFicha::Paloma;
    v.clavePermiso = 1;  // the year
    v.textoCodigoVacio = "El número de la paloma no puede ser un valor nulo.";
    v.textoDuplicado = "No se permiten palomas con el mismo código.";
    v.detallesDuplicado = {{"    Codigo : ", "NAnilla"}};
    return v;
  }();
  return valores;
}

FichaRegistro<Fila> fichaPalomas(const QSqlDatabase& db, const QString& clubInstalacion) {
  GanchosFicha<Fila> ganchos;
  // The year first; then the owner must exist, member and club.
  ganchos.comprobarAntes = [db](const Fila& registro, const EstadoFicha& e) -> std::optional<Mensaje> {
    const QString anio = registro.value(kAnio).toString().trimmed();
    // A stored pigeon keeps its key: only a typed year is checked.
    if (e.nuevo || e.posicion.isEmpty())
      if (anio.size() != kAnchoAnioAnilla || !soloCifras(anio))
        return Mensaje{TipoMensaje::Simple, QString(), kAnioCuatroDigitos};
    const QString club = registro.value(QStringLiteral("Club")).toString();
    const auto socio = ValidarSocio(db, club, registro.value(QStringLiteral("Socio")).toString());
    if (!socio.valido) return aviso(socio.mensaje);
    const auto hallado = ValidarClub(db, club);
    if (!hallado.valido) return aviso(hallado.mensaje);
    return std::nullopt;
  };
  // Whether pigeons may be added to the owner: asked of a new pigeon and
  // of an owner change only, so that a pigeon of a member withdrawn since
  // can still be changed (withdrawn itself).
  ganchos.comprobar = [db](const Fila& registro, const EstadoFichaDe<Fila>& e) -> std::optional<Mensaje> {
    if (!e.nuevo && !e.posicion.isEmpty() && mismoDueno(registro, e.mostrado)) return std::nullopt;
    const Comprobacion c = ValidarSocioPaloma(db, registro.value(QStringLiteral("Club")).toString(),
                                              registro.value(QStringLiteral("Socio")).toString());
    if (!c.valido) return aviso(c.mensaje);
    return std::nullopt;
  };
  // Only the card's own columns are written; the year as a number.
  ganchos.guardar = [](const QSqlDatabase& base, const Fila& registro, const EstadoFicha&) {
    Fila campos = registro;
    campos[kAnio] = registro.value(kAnio).toString().trimmed().toInt();
    if (!ExisteCampo(base, QStringLiteral("Paloma"), QStringLiteral("Chip"))) campos.remove(QStringLiteral("Chip"));
    GuardarRegistro(base, QStringLiteral("Paloma"), campos, {QStringLiteral("NAnilla"), kAnio});
  };
  return FichaRegistro<Fila>(db, valoresPalomas(), accesoFilas(QStringLiteral("Paloma"), {QStringLiteral("NAnilla"), QStringLiteral("Año")}), clubInstalacion, std::move(ganchos));
}

QStringList nombresColores(const QSqlDatabase& db) {
  QStringList r;
  for (const Fila& f : filas(db, QStringLiteral("SELECT Color FROM Color")))
    if (const QString c = textoGuardado(f, QStringLiteral("Color")).trimmed(); !c.isEmpty() && !r.contains(c)) r << c;
  QCollator orden(QLocale(QLocale::Spanish, QLocale::Spain));
  std::sort(r.begin(), r.end(), orden);
  return r;
}

std::optional<QString> colorDePaloma(const QSqlDatabase& db, const QString& anilla, const QString& anio) {
  bool numero = false;
  const int a = anio.trimmed().toInt(&numero);
  if (!numero || anilla.trimmed().isEmpty()) return std::nullopt;
  const Fila f =
      fila(db, QStringLiteral("SELECT Color FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?"), {anilla.trimmed(), a});
  if (f.isEmpty()) return std::nullopt;
  return textoGuardado(f, QStringLiteral("Color"));
}

BusquedaAnilla buscarPalomaPorAnilla(const QSqlDatabase& db, const QString& anilla, const QString& anio) {
  BusquedaAnilla r;
  bool numero = false;
  const int a = anio.trimmed().toInt(&numero);
  if (anilla.trimmed().isEmpty() || !numero || a <= 0) return r;
  r.buscada = true;
  const Fila f = fila(db, QStringLiteral("SELECT NAnilla, \"Año\" FROM Paloma WHERE NAnilla = ? AND \"Año\" = ?"),
                      {anilla.trimmed(), a});
  if (!f.isEmpty()) r.clave = QVariantList{f.value(QStringLiteral("NAnilla")), f.value(kAnio)};
  return r;
}

}  // namespace vindaro
