/*
 * Runs the start form of the basketing in one of three modes passed as text: "0" picks a member
 * and a race and opens the basketing desk, "1" prints the basketing by baskets of a race, with or
 * without member data, and "2" prints the basketing sheets of every member of a club. Typing a
 * four-digit year reloads the races; choosing a race loads its basket sizes into the boxes and
 * into tagHembras_/tagMachos_, the last stored sizes. aceptar() validates the choices, stores
 * sizes typed or changed, starts or finds the member's basketing and hands an EntregaEnceste to
 * abrirMesa_. separar_ ("SI"/"NO") and preguntarSeparar_ carry the choice to separate
 * out-of-competition pigeons between these steps.
 */
#include "FrmEncesteInicial.h"
#include "app/comun/Constantes.h"

#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "basketing/Cestas.h"
#include "basketing/ui/FrmEnceste.h"
#include "basketing/HojaEnceste.h"
#include "basketing/ui/FrmEncesteCestasConfiguracion.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <cmath>

namespace vindaro::ui {

namespace {


// The numeric value of a size box: 0 when empty or not a number.
double numero(const QString& texto) {
  bool ok = false;
  // A comma is read as the decimal point, so "12,5" gives 12.5, while "" or "abc" give 0.
  const double v = QString(texto).trimmed().replace(u',', u'.').toDouble(&ok);
  return ok ? v : 0;
}

}  // namespace

FrmEncesteInicial::FrmEncesteInicial(Sesion& sesion, const QString& modo, QWidget* padre)
    : QDialog(padre), sesion_(sesion), modo_(modo) {
  setObjectName(QStringLiteral("FrmEncesteInicial"));
  setWindowTitle(QStringLiteral("Módulo de Enceste"));
  setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint & ~Qt::WindowSystemMenuHint);
  auto* g = new QGridLayout(this);
  const auto caja = [this](const char* nombre) {
    auto* t = new QLineEdit(this);
    t->setObjectName(QString::fromLatin1(nombre));
    return t;
  };
  const auto etiqueta = [this](const char* nombre, const QString& texto) {
    auto* l = new QLabel(texto, this);
    l->setObjectName(QString::fromLatin1(nombre));
    return l;
  };
  g->addWidget(etiqueta("SSPanel2", QStringLiteral("Campaña")), 0, 0);
  cajaAnio_ = caja("Text2");
  // The year box takes up to four digits only, which lets the textEdited handler below treat a
  // length of 4 as a complete year.
  cajaAnio_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), cajaAnio_));
  cajaAnio_->setText(QString::number(Hoy().year()));
  g->addWidget(cajaAnio_, 1, 0);
  g->addWidget(etiqueta("SSPanel5", QStringLiteral("Club")), 0, 1);
  cajaClub_ = caja("Text3");
  cajaClub_->setReadOnly(true);
  g->addWidget(cajaClub_, 1, 1);
  auto* panelSocio = etiqueta("SSPanel1", QStringLiteral("Código de Socio"));
  g->addWidget(panelSocio, 2, 0);
  cajaSocio_ = caja("Text1");
  g->addWidget(cajaSocio_, 3, 0);
  auto* panelNombre = etiqueta("SSPanel3", QStringLiteral("Socio"));
  g->addWidget(panelNombre, 2, 1);
  etiquetaNombreSocio_ = etiqueta("Label1", QString());
  etiquetaNombreSocio_->setFrameShape(QFrame::Box);
  g->addWidget(etiquetaNombreSocio_, 3, 1);
  g->addWidget(etiqueta("SSPanel4", QStringLiteral("Concurso")), 4, 0, 1, 2);
  listaCarreras_ = new QComboBox(this);
  listaCarreras_->setObjectName(QStringLiteral("Combo1"));
  g->addWidget(listaCarreras_, 5, 0, 1, 2);
  lblLicenciaNacional_ = etiqueta("lblLicenciaNacional", QString());
  lblLicenciaNacional_->hide();
  etiquetaCestas_ = etiqueta("Label2", QStringLiteral("Cestas ________________________________"));
  g->addWidget(etiquetaCestas_, 6, 0, 1, 2);
  auto* lblH = etiqueta("lblNumeroPalomasCestaHembra", QStringLiteral("Nº Palomas Hembra"));
  auto* lblM = etiqueta("lblNumeroPalomasCestaMacho", QStringLiteral("Nº Palomas  Macho"));
  txtHembras_ = caja("txtPalomasCestaHembra");
  txtMachos_ = caja("txtPalomasCestaMacho");
  for (QLineEdit* t : {txtHembras_, txtMachos_}) t->setReadOnly(true);
  g->addWidget(lblH, 7, 0);
  g->addWidget(txtHembras_, 7, 1);
  g->addWidget(lblM, 8, 0);
  g->addWidget(txtMachos_, 8, 1);
  const char* nombres[] = {"Command1(0)", "Command1(1)", "Command1(2)", "Command1(3)"};
  const QString textos[] = {QStringLiteral("&Aceptar"), QStringLiteral("&Salir"), QStringLiteral("&Configuración Cestas"),
                            QStringLiteral("Imprimir &Datos Socio")};
  for (int i = 0; i < 4; ++i) {
    botones_[i] = new QPushButton(textos[i], this);
    botones_[i]->setObjectName(QString::fromLatin1(nombres[i]));
    // Enter in a box runs that box's step only (the member lookup, the
    // club check), never a button.
    botones_[i]->setAutoDefault(false);
  }
  g->addWidget(botones_[kConfiguracion], 9, 0, 1, 2);
  g->addWidget(botones_[kImprimirSocio], 10, 0, 1, 2);
  g->addWidget(botones_[kAceptar], 11, 0);
  g->addWidget(botones_[kSalir], 11, 1);
  botones_[kImprimirSocio]->hide();

  // The printing modes need no member or sizes: their widgets are hidden and Aceptar becomes
  // "Imprimir".
  if (modo_ != QLatin1String("0")) {
    for (QWidget* w : std::initializer_list<QWidget*>{panelSocio, cajaSocio_, panelNombre, etiquetaNombreSocio_, etiquetaCestas_, lblH, lblM,
                                                      txtHembras_, txtMachos_})
      w->hide();
    botones_[kAceptar]->setText(QStringLiteral("&Imprimir"));
    botones_[kImprimirSocio]->show();
  }
  if (modo_ == QLatin1String("2")) {
    // Print all: any club may be typed ("38000": every club).
    cajaClub_->setReadOnly(false);
    botones_[kConfiguracion]->hide();
    botones_[kImprimirSocio]->hide();
  }

  // Runs the basket set-up window modally and turns its result into stored sizes; nothing comes
  // back unless "Modificar" stored sizes there, and its "SI" text becomes true.
  abrirConfiguracion_ = [this](const QString& fecha, const QString& punto,
                               const QString& club) -> std::optional<TamanosGuardados> {
    FrmEncesteCestasConfiguracion v(sesion_.gBaseDatos, fecha, punto, club, this);
    v.exec();
    if (!v.tamanos()) return std::nullopt;
    return TamanosGuardados{v.tamanos()->machos, v.tamanos()->hembras, v.tamanos()->separar == QLatin1String("SI")};
  };

  // The default hands the entry to the basketing desk, shown modally over this form.
  abrirMesa_ = [this](const EntregaEnceste& e) { abrirFrmEnceste(sesion_, e, this); };

  alPulsarBoton(botones_[kAceptar], [this] {
    if (modo_ == QLatin1String("0")) aceptar();
    else if (modo_ == QLatin1String("1")) imprimir(false);
    else if (modo_ == QLatin1String("2")) imprimirTodos();
  });
  connect(botones_[kSalir], &QPushButton::clicked, this, &QDialog::reject);
  alPulsarBoton(botones_[kConfiguracion], [this] { configuracion(); });
  alPulsarBoton(botones_[kImprimirSocio], [this] {
    // This button is hidden in modes "0" and "2", and only mode "1" prints with the member's data.
    if (modo_ == QLatin1String("1")) imprimir(true);
  });
  // Only a choice made by the operator fires activated, so filling or resetting the list in
  // cargarCarreras() never loads sizes.
  connect(listaCarreras_, &QComboBox::activated, this, [this](int) { protegido(this, [this] { elegirCarrera(); }); });
  connect(cajaClub_, &QLineEdit::editingFinished, this, [this] { protegido(this, [this] { comprobarClub(); }); });
  connect(cajaSocio_, &QLineEdit::editingFinished, this, [this] { protegido(this, [this] { buscarSocio(); }); });
  connect(cajaAnio_, &QLineEdit::textEdited, this, [this](const QString& t) {
    // textEdited fires only on typing, not on setText, so the constructor loads the races of the
    // starting year itself below.
    if (t.size() == 4) protegido(this, [this] { cargarCarreras(); });
  });

  protegido(this, [this] {
    const auto club = vindaro::ValidarClub(sesion_.gBaseDatos, sesion_.parametros.gClubPorDefecto);
    if (club.valido) cajaClub_->setText(club.registro.gCodigoClub);
    setWindowTitle(QStringLiteral("Enceste del club ") + cajaClub_->text() + u'-' +
                   (club.valido ? club.registro.gNombreClub : QString()));
    cargarCarreras();
  });
  AnchoParaTitulo(this);
  CentrarFormulario(this);
}

void FrmEncesteInicial::cargarCarreras() {
  listaCarreras_->clear();
  bool ok = false;
  const int anio = cajaAnio_->text().toInt(&ok);
  // A year box that does not parse, e.g. empty, leaves the race list empty.
  if (!ok) return;
  for (const CarreraEnceste& c : CarrerasTemporada(sesion_.gBaseDatos, anio))
    listaCarreras_->addItem(c.texto(), QStringList{c.fecha, c.codigoPunto, c.nombrePunto});
  // No race starts chosen, so the operator must pick one and its sizes load through
  // elegirCarrera().
  listaCarreras_->setCurrentIndex(-1);
}

std::optional<CarreraEnceste> FrmEncesteInicial::carreraElegida() const {
  const QStringList d = listaCarreras_->currentData().toStringList();
  // No current item, or data not of three entries, means no race.
  if (listaCarreras_->currentIndex() < 0 || d.size() != 3) return std::nullopt;
  return CarreraEnceste{d[0], d[2], d[1]};
}

void FrmEncesteInicial::cargarTamanos(const CarreraEnceste& c) {
  txtHembras_->clear();
  txtMachos_->clear();
  // The boxes and tags are reset first, so a race without stored sizes shows empty boxes, compares
  // as 0 and does not separate.
  tagHembras_ = tagMachos_ = QStringLiteral("0");
  separar_ = QStringLiteral("NO");
  const auto t = PalomasCesta(sesion_.gBaseDatos, c.fecha, c.codigoPunto);
  if (t) {
    tagMachos_ = QString::number(t->machos);
    tagHembras_ = QString::number(t->hembras);
    txtMachos_->setText(tagMachos_);
    txtHembras_->setText(tagHembras_);
    if (t->separar) separar_ = QStringLiteral("SI");
  }
  // A race without sizes takes them typed at once; stored sizes change
  // only through "Configuración Cestas".
  for (QLineEdit* caja : {txtHembras_, txtMachos_}) caja->setReadOnly(t.has_value());
  // A race without stored sizes asks the separate question later in aceptar(), once.
  preguntarSeparar_ = !t;
}

void FrmEncesteInicial::elegirCarrera() {
  if (const auto c = carreraElegida()) cargarTamanos(*c);
}

void FrmEncesteInicial::buscarSocio() {
  // An empty member code is left alone rather than reported as missing.
  if (cajaSocio_->text().trimmed().isEmpty()) return;
  if (const auto s = SocioDelClub(sesion_.gBaseDatos, {cajaClub_->text(), cajaSocio_->text()})) {
    etiquetaNombreSocio_->setText(s->nombre);
    // The licence is kept as "SI"/"NO" in a hidden label, read back in aceptar().
    lblLicenciaNacional_->setText(s->licenciaNacional ? QStringLiteral("SI") : QStringLiteral("NO"));
  } else {
    Mensajes::mostrar(TipoMensaje::Informacion, QStringLiteral("No existe el socio"), QString(), this);
  }
}

bool FrmEncesteInicial::validarDatos() {
  bool bien = true;
  if (!SocioDelClub(sesion_.gBaseDatos, {cajaClub_->text(), cajaSocio_->text()})) {
    Mensajes::critico(QStringLiteral("Debe elegir el SOCIO."), kTituloMensajes, this);
    // A missing member does not stop the checks, so the race messages can follow it before the
    // false result.
    bien = false;
  }
  const auto c = carreraElegida();
  if (!c) {
    Mensajes::critico(QStringLiteral("Debe elegir el concurso."), kTituloMensajes, this);
    return false;
  }
  // The desk needs the social race of that date and point; without its number nothing starts.
  if (NumeroConcursoSocial(sesion_.gBaseDatos, c->fecha, c->codigoPunto).isEmpty()) {
    Mensajes::critico(QStringLiteral("Debe crear un concurso social, para comenzar con el enceste."), kTituloMensajes, this);
    return false;
  }
  return bien;
}

void FrmEncesteInicial::aceptar() {
  if (!validarDatos()) return;
  const CarreraEnceste c = *carreraElegida();
  const QSqlDatabase& db = sesion_.gBaseDatos;
  EntregaEnceste e;
  e.anio = cajaAnio_->text();
  e.club = cajaClub_->text();
  e.socio = cajaSocio_->text().trimmed();
  e.nombreSocio = etiquetaNombreSocio_->text();
  e.licenciaNacional = lblLicenciaNacional_->text() == QLatin1String("SI");
  e.fecha = c.fecha;
  e.puntoSuelta = c.codigoPunto;
  // The boxes are locked first and reopened only on the paths below that need typing.
  for (QLineEdit* t : {txtHembras_, txtMachos_}) t->setReadOnly(true);
  // Two empty or zero boxes reload the stored sizes of the race, which also relocks them when
  // stored sizes exist.
  if (numero(txtHembras_->text()) == 0 && numero(txtMachos_->text()) == 0) cargarTamanos(c);
  if (numero(txtHembras_->text()) < 0 || numero(txtMachos_->text()) < 0) {
    for (QLineEdit* t : {txtHembras_, txtMachos_}) t->setReadOnly(false);
    Mensajes::critico(QStringLiteral("El número de palomas por cesta debe ser mayor que 0."), kTituloMensajes, this);
    return;
  }
  // One size still 0 means the race is unconfigured: the boxes open, the separate question is
  // asked now in place of later, and the method returns, so the operator types the sizes and
  // presses Aceptar again without being asked twice.
  if (numero(txtHembras_->text()) == 0 || numero(txtMachos_->text()) == 0) {
    for (QLineEdit* t : {txtHembras_, txtMachos_}) t->setReadOnly(false);
    separar_ = QStringLiteral("NO");
    preguntarSeparar_ = false;
    if (Mensajes::pregunta(QStringLiteral("Debe indicar las palomas hembras y machos para este concurso por "
                                          "cesta.¿Desea Separar las palomas de Fuera de Concurso de las que "
                                          "Concursan?"),
                           kTituloMensajes, this)) {
      separar_ = QStringLiteral("SI");
      txtHembras_->setFocus();
    }
    return;
  }
  // The first sizes of the race typed before any question: the question's
  // choice is still the operator's to make.
  if (preguntarSeparar_) {
    preguntarSeparar_ = false;
    separar_ = Mensajes::pregunta(
                   QStringLiteral("¿Desea Separar las palomas de Fuera de Concurso de las que Concursan?"),
                   kTituloMensajes, this)
                   ? QStringLiteral("SI")
                   : QStringLiteral("NO");
  }
  const double hembras = numero(txtHembras_->text()), machos = numero(txtMachos_->text());
  // Sizes are stored only when they differ from the last stored ones. A typed "12,6" against a tag
  // of "0" gives 12.6, rounded to 13 by nearbyint, stored with the separate choice, and the tag
  // becomes "13".
  if (hembras != numero(tagHembras_) || machos != numero(tagMachos_)) {
    const auto h = static_cast<std::int64_t>(std::nearbyint(hembras));
    const auto m = static_cast<std::int64_t>(std::nearbyint(machos));
    try {
      GuardarConfiguracionCestas(db, c.fecha, c.codigoPunto, h, m, separar_ == QLatin1String("SI"));
    } catch (const ErrorBD& e) {
      Mensajes::critico(
          QStringLiteral("No se han podido llenar las palomas hembras y machos para este concurso.\n") + e.texto(),
          kTituloMensajes, this);
      return;
    }
    // From now on the stored sizes are what the boxes are compared with.
    tagHembras_ = QString::number(h);
    tagMachos_ = QString::number(m);
  }
  // A finalised basketing is opened as such; otherwise IniciarEnceste starts it before the desk
  // opens.
  if (EncesteFinalizado(db, {e.club, e.socio}, c.fecha, c.codigoPunto))
    e.finalizado = true;
  else
    IniciarEnceste(db, {e.club, e.socio}, c.fecha, c.codigoPunto);
  e.separar = separar_ == QLatin1String("SI");
  // The basket information is built from the box texts as they stand, with the separate choice.
  e.informacionCestas = InformacionCestas(txtMachos_->text(), txtHembras_->text(), e.separar);
  entrega_ = e;
  if (abrirMesa_) abrirMesa_(e);
}

void FrmEncesteInicial::configuracion() {
  const auto c = carreraElegida();
  if (!c) {
    Mensajes::informacion(QStringLiteral("Debe elegir el concurso"), kTituloMensajes, this);
    return;
  }
  // The set-up window only changes sizes already stored; a race without them is configured through
  // Aceptar.
  if (!PalomasCesta(sesion_.gBaseDatos, c->fecha, c->codigoPunto)) {
    Mensajes::informacion(QStringLiteral("No se han configurado las cestas."), kTituloMensajes, this);
    return;
  }
  if (const auto t = abrirConfiguracion_(c->fecha, c->codigoPunto, cajaClub_->text())) {
    // The window stored these sizes: they are the stored ones now.
    txtMachos_->setText(t->machos);
    txtHembras_->setText(t->hembras);
    // The tags are rounded the same way as in aceptar(), so "8" is kept as "8" and a later Aceptar
    // with unchanged boxes stores nothing.
    tagMachos_ = QString::number(std::nearbyint(numero(t->machos)));
    tagHembras_ = QString::number(std::nearbyint(numero(t->hembras)));
    separar_ = t->separar ? QStringLiteral("SI") : QStringLiteral("NO");
  }
}

void FrmEncesteInicial::imprimir(bool conSocio) {
  const auto c = carreraElegida();
  // A missing race or an invalid release point ends the print with no message.
  if (!c) return;
  const auto punto = vindaro::ValidarPuntoSuelta(sesion_.gBaseDatos, c->codigoPunto);
  if (!punto.valido) return;
  ultimoPdf_ = ui::imprimir(this, sesion_.rutas.gCarpetaTrabajo, {QStringLiteral("Imprimiendo el enceste por cestas...")},
                            [&](Impresora& imp) -> std::optional<Mensaje> {
                              if (ImprimirEncesteCestas(imp, sesion_.gBaseDatos, c->fecha, cajaClub_->text(),
                                                        punto.registro.gNombrePuntoSuelta, c->codigoPunto, conSocio))
                                return std::nullopt;
                              return Mensaje{TipoMensaje::Critico, kTituloMensajes,
                                             QStringLiteral("Ha ocurrido un error al imprimir.")};
                            })
                   .rutaPdf;
}

void FrmEncesteInicial::comprobarClub() {
  // Only mode "2" makes the club box editable, so only there is a typed club checked; an unknown
  // code empties the box.
  if (cajaClub_->isReadOnly() || cajaClub_->text().trimmed().isEmpty()) return;
  if (!vindaro::ValidarClub(sesion_.gBaseDatos, cajaClub_->text().trimmed()).valido) cajaClub_->clear();
}

void FrmEncesteInicial::imprimirTodos() {
  const auto c = carreraElegida();
  // Year, club and race must all be present; one message covers the three.
  if (cajaAnio_->text().trimmed().isEmpty() || cajaClub_->text().trimmed().isEmpty() || !c) {
    Mensajes::critico(QStringLiteral("Debe elegir el club"), QStringLiteral("Aviso"), this);
    return;
  }
  const QString carpeta = sesion_.rutas.gCarpetaTrabajo;
  ResultadoImprimirTodos r;
  const QString pdf = ui::imprimir(this, carpeta, {QStringLiteral("Imprimiendo las hojas de enceste...")},
                                   [&](Impresora& imp) {
                                     // r is captured by reference and filled inside the job, so
                                     // after the call it holds the error and the members left out.
                                     r = ImprimirTodosEncestes(imp, sesion_.gBaseDatos, c->fecha, c->codigoPunto,
                                                               cajaClub_->text(), CargarEmblemas(carpeta));
                                     // Members left out are told in the job's one message,
                                     // beside where the file went.
                                     if (!r.error && !r.sinSocio.isEmpty())
                                       return std::optional<Mensaje>(MensajeSociosNoEncontrados(r.sinSocio));
                                     return r.error;
                                   })
                          .rutaPdf;
  // A failed job leaves no last file, even if the helper reported a path.
  ultimoPdf_ = r.error ? QString() : pdf;
}

void abrirEnceste(Sesion& sesion, QWidget* padre) {
  // Mode "0": the basketing itself, through aceptar() and the desk.
  FrmEncesteInicial f(sesion, QStringLiteral("0"), padre);
  f.exec();
}

void abrirImprimirEnceste(Sesion& sesion, QWidget* padre) {
  // Mode "1": printing by baskets, with or without member data.
  FrmEncesteInicial f(sesion, QStringLiteral("1"), padre);
  f.exec();
}

void abrirImprimirTodosEncestes(Sesion& sesion, QWidget* padre) {
  // Mode "2": printing every basketing sheet of a club.
  FrmEncesteInicial f(sesion, QStringLiteral("2"), padre);
  f.exec();
}

}  // namespace vindaro::ui
