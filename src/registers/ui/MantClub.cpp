/*
 * Defines the club card, a VentanaFichaDe<Club>. The kCajas table drives its fifteen text boxes,
 * whose index order is shared by the box array and by the Club field arrays in mostrarRegistro and
 * leerRegistro. A masked foundation date and a zone list complete the data, and the address part
 * is placed by ponerDireccion. In a federation installation, three extra buttons upload the club's
 * ring ranges, members or adult pigeons to the web through ejecutarWeb, showing progress in a
 * label. correr refreshes the session's installation club name after a save or a delete.
 */
#include "MantClub.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/reglas/Parametros.h"
#include "app/ui/Controles.h"
#include "registers/Clubes.h"
#include "registers/ui/Direccion.h"
#include "pigeontools/RangosAnillas.h"
#include "app/ui/Guardia.h"
#include "web/ComandosFichas.h"
#include "web/ui/TrabajoWeb.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QKeySequence>
#include <QPushButton>
#include <QVBoxLayout>

namespace vindaro::registros {

namespace {

// The boxes of the card: field, label, width, digits only, hint.
struct Caja {
  // Field name of the Club record.
  const char* campo;
  const char* etiqueta;
  // Maximum length of the box, also used to pad the code in nuevoConCodigo.
  int ancho;
  // When true, the box accepts digits only, through ui::soloCifras.
  bool digitos;
  const char* pista;
};
// The index here is the index into cajas_. Entries 4 to 13 are the address in ponerDireccion's
// order: street, number, floor, door, town, postcode, province, two telephones, fax.
const Caja kCajas[15] = {
    {"Codigo", "Código", 5, false, "Código del club (F4 : Búsqueda Rápida)"},
    {"Nombre", "Nombre", 50, false, "Nombre del club"},
    {"Presidente", "Presidente Actual", 50, false, "Presidente actual del club"},
    {"CIF", "C.I.F.", 10, false, "C.I.F. del club"},
    {"Calle", "Calle", 40, false, "Calle donde está situado el club"},
    {"Numero", "Núm.", 3, true, "Número de la calle"},
    {"Piso", "Piso", 3, true, "Nº de piso de la dirección del club"},
    {"Puerta", "Puerta", 3, false, "Nº de puerta de la dirección del club"},
    {"Localidad", "Localidad", 40, false, "Localidad donde está situado el club"},
    {"CP", "C.P.", 5, true, "C.P. de la localidad"},
    {"Provincia", "Provincia", 40, false, "Provincia donde está situado el club"},
    {"TelefonoA", "Teléfono - A", 12, false, "Teléfono del club"},
    {"TelefonoB", "Teléfono - B", 12, false, "Teléfono del club"},
    {"Fax", "Fax", 12, false, "Fax del club"},
    {"EMail", "Correo Electrónico", 60, false, "Dirección de correo electrónico"},
};

}  // namespace

namespace {

ui::PresentacionFicha presentacionClub() {
  ui::PresentacionFicha p;
  p.ventana = QStringLiteral("MantClub");
  p.titulo = QStringLiteral("Ficha de Clubes");
  p.etiquetaPista = QStringLiteral("Label2");
  // F4 opens the quick search in the "Club" mode.
  p.teclaBusqueda = Qt::Key_F4;
  p.modoBusqueda = QStringLiteral("Club");
  return p;
}

}  // namespace

// sesionRun_ keeps a writable session so that correr can update its parameters.
MantClub::MantClub(Sesion& sesion, QWidget* padre, web::AccesoWeb web)
    : VentanaFichaDe<Club>(sesion, fichaClubes(sesion.gBaseDatos, sesion.parametros.gClubPorDefecto), presentacionClub(), padre),
      sesionRun_(sesion),
      web_(std::move(web)) {
  // Creates boxes Text1_0..Text1_14, each capped at its table width.
  for (int i = 0; i < 15; ++i) {
    auto* c = new QLineEdit(cuerpo());
    c->setObjectName(QStringLiteral("Text1_%1").arg(i));
    c->setMaxLength(kCajas[i].ancho);
    if (kCajas[i].digitos) ui::soloCifras(c);
    fijarPista(c, QString::fromUtf8(kCajas[i].pista));
    cajas_[i] = c;
  }
  cajaFundacion_ = new QLineEdit(cuerpo());
  cajaFundacion_->setObjectName(QStringLiteral("MaskEdBox1"));
  // The mask takes a dd/mm/yyyy shape, with '_' marking the unfilled places.
  cajaFundacion_->setInputMask(QStringLiteral("99/99/9999;_"));
  fijarPista(cajaFundacion_, QStringLiteral("Fecha en la que se fundó el club"));
  listaZonas_ = new QComboBox(cuerpo());
  listaZonas_->setObjectName(QStringLiteral("Combo1"));
  listaZonas_->addItems(kZonas);
  listaZonas_->setCurrentIndex(-1);
  fijarPista(listaZonas_, QStringLiteral("Zona a la que pertenece el club."));
  editaAlElegir(listaZonas_);

  auto etiqueta = [this](const QString& texto) { return new QLabel(texto, cuerpo()); };
  auto etiquetaDe = [&](int i) { return etiqueta(QString::fromUtf8(kCajas[i].etiqueta)); };
  // Sets the width to the advance of 'W' times the character count plus 12 pixels.
  auto ancho = [](QLineEdit* c, int caracteres) {
    c->setFixedWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('W')) * caracteres + 12);
  };
  ancho(cajas_[0], 5);
  ancho(cajaFundacion_, 8);
  for (int i : {5, 6, 7}) ancho(cajas_[i], 3);
  ancho(cajas_[9], 5);
  for (int i : {11, 12, 13}) ancho(cajas_[i], 10);
  cajas_[14]->setMinimumWidth(320);
  ancho(cajas_[3], 9);
  cajas_[1]->setMinimumWidth(320);

  auto* datos = new QGroupBox(QStringLiteral(" Datos del Club "), cuerpo());
  auto* g1 = new QGridLayout(datos);
  g1->addWidget(etiquetaDe(0), 0, 0);
  g1->addWidget(cajas_[0], 0, 1);
  g1->addWidget(etiquetaDe(1), 0, 2);
  g1->addWidget(cajas_[1], 0, 3, 1, 3);
  g1->addWidget(etiqueta(QStringLiteral("Fecha Fundación")), 1, 0);
  g1->addWidget(cajaFundacion_, 1, 1);
  g1->addWidget(etiquetaDe(2), 1, 2);
  g1->addWidget(cajas_[2], 1, 3, 1, 3);
  g1->addWidget(etiquetaDe(3), 2, 0);
  g1->addWidget(cajas_[3], 2, 1);
  g1->setColumnStretch(5, 1);

  auto* direccion = new QGroupBox(QStringLiteral(" Dirección "), cuerpo());
  auto* g2 = new QGridLayout(direccion);
  std::vector<CajaDireccion> domicilio;
  // Passes the ten boxes 4 to 13, so the telephones and the fax land on row 3 of the address grid.
  for (int i = 4; i <= 13; ++i) domicilio.push_back({QString::fromUtf8(kCajas[i].etiqueta), cajas_[i]});
  ponerDireccion(g2, domicilio);
  // The zone list between the fax and the e-mail, where Enter takes it.
  g2->addWidget(etiqueta(QStringLiteral("Zona")), 4, 0);
  g2->addWidget(listaZonas_, 4, 1);
  g2->addWidget(etiquetaDe(14), 4, 2);
  g2->addWidget(cajas_[14], 4, 3, 1, 3);

  // The progress label that each web upload writes its state into.
  etiquetaProceso_ = new QLabel(cuerpo());
  etiquetaProceso_->setObjectName(QStringLiteral("lblProceso"));
  etiquetaProceso_->setStyleSheet(QStringLiteral("QLabel { color: blue; font-weight: bold; }"));

  auto* columna = new QVBoxLayout(cuerpo());
  columna->setContentsMargins(0, 0, 0, 0);
  columna->addWidget(datos);
  columna->addWidget(direccion);
  columna->addWidget(etiquetaProceso_);

  // The web uploads and the census close exist only in the federation's
  // installation; the census close has no command.
  const bool federacion = esClubFederacion(sesion.parametros.gClubPorDefecto);
  // Each upload has an Alt letter of its own (R, W, P): Alt+A stays
  // "&Aceptar"'s; the census close, without command, takes no Alt+C from
  // "&Cancelar".
  const std::pair<int, const char*> propios[] = {{13, "Actualizar &Rango Anillas Web"},
                                                 {14, "Actualizar &Web Socios"},
                                                 {15, "Actualizar &Palomas Web"},
                                                 {16, "&Cerrar Censo"}};
  // Buttons 13 to 16 are added and hidden outside a federation installation. Button 16 stays
  // disabled and gets its shortcut cleared.
  for (const auto& [indice, texto] : propios) {
    QPushButton* b = anadirBoton(indice, QString::fromUtf8(texto));
    b->setEnabled(indice != 16);
    b->setVisible(federacion);
    if (indice == 16) b->setShortcut(QKeySequence());
  }
  // The focus goes to the button pressed (also by its letter) and stays
  // there after the upload, so that the next one is a Tab or two away.
  const std::pair<int, void (MantClub::*)()> ordenes[] = {
      {13, &MantClub::subirRangosWeb}, {14, &MantClub::subirSociosWeb}, {15, &MantClub::subirPalomasWeb}};
  // The button is looked up once, when connecting, and captured for the focus move.
  for (const auto& [indice, orden] : ordenes)
    ui::alPulsarBoton(boton(indice), [this, b = boton(indice), orden] {
      b->setFocus(Qt::ShortcutFocusReason);
      (this->*orden)();
    });

  fijarClaves({cajas_[0]});
  // The zone list sits between the fax and the e-mail in the Enter order, matching its grid place.
  fijarOrden({cajas_[0], cajas_[1], cajaFundacion_, cajas_[2], cajas_[3], cajas_[4], cajas_[5], cajas_[6], cajas_[7],
              cajas_[8], cajas_[9], cajas_[10], cajas_[11], cajas_[12], cajas_[13], listaZonas_, cajas_[14]});
  // Leaving the date box is refused with kFechaIncorrecta whenever fechaDeCaja cannot read its
  // text.
  alSalir(cajaFundacion_, [this]() -> std::optional<QString> {
    if (fechaDeCaja(cajaFundacion_->text())) return std::nullopt;
    return kFechaIncorrecta;
  });
  abrirFicha();
}

void MantClub::mostrarRegistro(const Club& c) {
  const QString* textos[15] = {&c.Codigo,    &c.Nombre,    &c.Presidente, &c.CIF,       &c.Calle,
                               &c.Numero,    &c.Piso,      &c.Puerta,     &c.Localidad, &c.CP,
                               &c.Provincia, &c.TelefonoA, &c.TelefonoB,  &c.Fax,       &c.EMail};
  for (int i = 0; i < 15; ++i) cajas_[i]->setText(*textos[i]);
  // An invalid stored date shows as an empty masked box.
  if (c.FFundacion.isValid())
    cajaFundacion_->setText(fechaATexto(c.FFundacion));
  else
    cajaFundacion_->clear();
  // A zone that is blank or not in the list shows no zone and is kept.
  listaZonas_->setCurrentIndex(indiceZona(c.Zona));
  // The zone is kept as stored, so leerRegistro can write it back when the list shows none.
  zonaMostrada_ = c.Zona;
}

void MantClub::limpiarCajas() {
  for (QLineEdit* c : cajas_) c->clear();
  cajaFundacion_->clear();
  listaZonas_->setCurrentIndex(-1);
  zonaMostrada_.clear();
}

Club MantClub::leerRegistro() const {
  Club c;
  QString* textos[15] = {&c.Codigo,    &c.Nombre,    &c.Presidente, &c.CIF,       &c.Calle,
                         &c.Numero,    &c.Piso,      &c.Puerta,     &c.Localidad, &c.CP,
                         &c.Provincia, &c.TelefonoA, &c.TelefonoB,  &c.Fax,       &c.EMail};
  for (int i = 0; i < 15; ++i) *textos[i] = cajas_[i]->text();
  // A date equal to kFechaVaciaIso counts as left blank and leaves FFundacion unset.
  const auto fecha = fechaDeCaja(cajaFundacion_->text());
  if (fecha && *fecha != kFechaVaciaIso) c.FFundacion = fechaDesdeIso(*fecha);
  c.Zona = listaZonas_->currentIndex() >= 0 ? listaZonas_->currentText() : zonaMostrada_;
  // Only the e-mail is trimmed; every other box is stored as typed.
  c.EMail = c.EMail.trimmed();
  return c;
}

// After a save, or after any delete whether or not it succeeded, the installation club's name is
// read again from the database. This keeps gNombreClubPorDefecto in step with the stored club.
SalidaFicha MantClub::correr(Orden orden, const QVariantList& clave) {
  const SalidaFicha r = VentanaFichaDe<Club>::correr(orden, clave);
  if (r.guardado || orden == Orden::Eliminar) {
    ParametrosGenera& p = sesionRun_.parametros;
    p.gNombreClubPorDefecto = nombreInstalacion(sesionRun_.gBaseDatos, p.gClubPorDefecto);
  }
  return r;
}

// The code is padded by rellenarCodigo to the box's 5-character width, and focus moves to the name
// box.
void MantClub::nuevoConCodigo(const QString& codigo) {
  ejecutar(5);
  cajas_[0]->setText(rellenarCodigo(codigo, kCajas[0].ancho));
  cajas_[1]->setFocus(Qt::OtherFocusReason);
}

// The club's active members go up to the web, the club as its code box
// holds it (also while it is edited); the card stays as it is.
void MantClub::subirSociosWeb() {
  // The code is read when the button is pressed, so an unsaved edit in the code box is what gets
  // uploaded.
  const QString codigo = cajas_[0]->text();
  const QString rutaRangos = anillas::rutaRangosAnillas(sesion().rutas.gCarpetaTrabajo);
  web::ui::ejecutarWeb(this, etiquetaProceso_, QStringLiteral("Actualizando los socios del club en la WEB..."),
                       sesion().gBaseDatos, web_, [&](web::ui::EntornoWeb& e) {
                         return web::subirSociosClubFicha(e.web, e.local, rutaRangos, codigo, e.progreso);
                       });
}

// The rings of the club's ranges of the latest year go up to the web,
// after the question the upload asks.
void MantClub::subirRangosWeb() {
  const QString codigo = cajas_[0]->text();
  const QString rutaRangos = anillas::rutaRangosAnillas(sesion().rutas.gCarpetaTrabajo);
  // The upload is signed with the installation's default club code.
  const web::FirmaWeb firma{sesion().parametros.gClubPorDefecto};
  web::ui::ejecutarWeb(this, etiquetaProceso_, QStringLiteral("Actualizando los rangos de anillas en la WEB..."),
                       sesion().gBaseDatos, web_, [&](web::ui::EntornoWeb& e) {
                         return web::subirRangosClubFicha(e.web, e.local, rutaRangos, firma, codigo, e.preguntar,
                                                          e.progreso);
                       });
}

// The adult pigeons of all the club's members go up to the web.
void MantClub::subirPalomasWeb() {
  const QString codigo = cajas_[0]->text();
  const QString rutaRangos = anillas::rutaRangosAnillas(sesion().rutas.gCarpetaTrabajo);
  const web::FirmaWeb firma{sesion().parametros.gClubPorDefecto};
  web::ui::ejecutarWeb(this, etiquetaProceso_, QStringLiteral("Actualizando las palomas adultas en la WEB..."),
                       sesion().gBaseDatos, web_, [&](web::ui::EntornoWeb& e) -> std::optional<Mensaje> {
                         return web::subirPalomasClubFicha(e.web, e.local, rutaRangos, firma, codigo, e.progreso);
                       });
}

void abrirMantClub(Sesion& sesion, QWidget* padre) {
  MantClub ficha(sesion, padre);
  ficha.exec();
}

// The card opens on a new club already carrying the installation's own club code.
void abrirMantClubInstalacion(Sesion& sesion, QWidget* padre) {
  MantClub ficha(sesion, padre);
  ficha.nuevoConCodigo(sesion.parametros.gClubPorDefecto);
  ficha.exec();
}

}  // namespace vindaro::registros
