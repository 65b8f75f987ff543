/*
 * Collects the criteria for member diplomas, builds them and hands them to printing. The window
 * holds position counts for three modalities, the period's dates and the diplomas' signing date,
 * which starts as today. It also holds a first and last race number and four pick-list pairs.
 * Enter walks the eight boxes and then the lists. "&Diploma" validates and builds a
 * PeticionDiplomas, then runs generarDiplomas on the job runner, keeps its records and shows its
 * listing in place of the criteria. "&Imprimir" opens frmImprimirDiploma with those records and
 * the signing date. Championships and release points are loaded on the first show.
 */
#include "frmDiplomaSocio.h"

#include "app/comun/Formato.h"
#include "app/comun/Hoy.h"
#include "app/impresion/Impresora.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Trabajo.h"
#include "app/ui/Validar.h"
#include "palmares/ui/ApoyoVentanas.h"
#include "palmares/ui/ParListas.h"
#include "palmares/ui/frmImprimirDiploma.h"

#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace vindaro::palmares {

namespace {

// A count box: nothing when empty; digits past the largest count read as it.
std::optional<std::int32_t> cuenta(const QLineEdit* caja) {
  const QString t = caja->text().trimmed();
  if (t.isEmpty()) return std::nullopt;
  bool bien = false;
  const std::int32_t n = t.toInt(&bien);
  // For example, "" gives nothing and "15" gives 15. "99999999999" is too big for toInt, so it
  // gives the int32 maximum.
  return bien ? n : std::numeric_limits<std::int32_t>::max();
}

}  // namespace

frmDiplomaSocio::frmDiplomaSocio(Sesion& sesion, QWidget* padre)
    : QDialog(padre, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint),
      sesion_(sesion),
      db_(sesion.gBaseDatos) {
  setObjectName(QStringLiteral("frmDiplomaSocio"));
  setWindowTitle(QStringLiteral("Diploma de Socios"));
  setFixedSize(px(9600), px(7125));
  construir();
  conectarTeclas();
  // The signing date starts as today.
  txtFecha[2]->setText(fechaATexto(Hoy()));
  mostrarListado(false);
}

frmDiplomaSocio::~frmDiplomaSocio() = default;

void frmDiplomaSocio::construir() {
  auto* marco = new QGroupBox(QStringLiteral(" Datos del socio"), this);
  marco->setObjectName(QStringLiteral("SSFrame1"));
  colocar(marco, 0, 0, 9585, 6615);
  frmFiltrado = new QWidget(marco);
  frmFiltrado->setObjectName(QStringLiteral("frmFiltradoDiploma"));
  colocar(frmFiltrado, 30, 240, 9525, 6345);
  lblInformacion = lineaInformacion(this);
  colocar(lblInformacion, 0, 6660, 6765, 435);

  auto caja = [this](QLineEdit*& c, const QString& nombre, const QString& etiqueta, int x, int y, int anchoEtiqueta,
                     const QString& pista) {
    auto* rotulo = new QLabel(etiqueta, frmFiltrado);
    // The label shows whole, with a blank before its box.
    anchoEtiqueta = std::max(anchoEtiqueta, twips(rotulo->fontMetrics().horizontalAdvance(etiqueta + QStringLiteral("  "))));
    colocar(rotulo, x, y + 30, anchoEtiqueta, 285);
    c = new QLineEdit(frmFiltrado);
    c->setObjectName(nombre);
    c->setAlignment(Qt::AlignRight);
    colocar(c, x + anchoEtiqueta, y, 1185, 285);
    conPista(c, lblInformacion, pista);
  };
  const char* const modalidades[3] = {"General", "Designadas", "Series"};
  const char* const tags[3] = {"GENERAL", "DESIGNADAS", "SERIES"};
  for (int i = 0; i < 3; ++i) {
    // Three columns at 240, 3360 and 6480, shared by the modality, date and race rows.
    caja(txtModalidad[i], QStringLiteral("txtModalidad(%1)").arg(i), QString::fromLatin1(modalidades[i]),
         240 + 3120 * i, 150, 1100,
         QStringLiteral("Introduzca los puestos que desea calcular de la modalidad %1").arg(QLatin1String(tags[i])));
    ui::soloCifras(txtModalidad[i]);
  }
  const char* const fechas[3] = {"Fecha Inicial", "Fecha Final", "Fecha Diploma"};
  const char* const pistasFecha[3] = {"Introduzca la Fecha Inicial de Concursos", "Introduzca la Fecha Final de Concursos",
                                      "Introduzca la Fecha con la que se firmarán los Diplomas"};
  for (int i = 0; i < 3; ++i) {
    caja(txtFecha[i], QStringLiteral("txtFecha(%1)").arg(i), QString::fromLatin1(fechas[i]), 240 + 3120 * i, 600,
         1100, QString::fromUtf8(pistasFecha[i]));
    // Dates read from the left; counts and race numbers stay right-aligned.
    txtFecha[i]->setAlignment(Qt::AlignLeft);
    prepararFecha(txtFecha[i]);
  }
  const char* const concursos[2] = {"Nº Concurso Inicial", "Nº Concurso Final"};
  const char* const pistasConcurso[2] = {"Introduzca el número de Concurso Inicial",
                                         "Introduzca el número de Concurso Final"};
  for (int i = 0; i < 2; ++i) {
    caja(txtConcurso[i], QStringLiteral("txtConcurso(%1)").arg(i), QString::fromUtf8(concursos[i]), 240 + 3120 * i,
         1050, 1650, QString::fromUtf8(pistasConcurso[i]));
    ui::soloCifras(txtConcurso[i]);
  }

  // Here pares_ is 0 championships, 1 race types, 2 release points, 3 pigeons, with no modality
  // list; generar and showEvent index it that way.
  const DefinicionPar pares[4] = {
      {"Tipo Campeonato", "lstTCamp", "cmdTCamp", "SSFrame3", 240, 1500, 5565},
      {"Tipos de Concurso", "lstConc", "cmdTConc", "SSFrame2", 5910, 1500, 3435},
      {"Puntos de Suelta", "lstPunSuel", "cmdPS", "SSFrame4", 240, 3240, 5565},
      {"Palomas", "lstPalo", "cmdPalo", "SSFrame5", 5910, 3240, 3435},
  };
  for (int i = 0; i < 4; ++i) pares_[i] = crearPar(pares[i], lblInformacion, frmFiltrado);
  pares_[1]->llenar(entradasTipoConcurso());
  pares_[3]->llenar(entradasEdad());

  frmListado = new QWidget(marco);
  frmListado->setObjectName(QStringLiteral("frmListado"));
  colocar(frmListado, 30, 240, 9525, 6345);
  txtPalmares = cajaResultado(frmListado, this);
  colocar(txtPalmares, 0, 0, 9525, 6345);
  // The frame as well, so a double click anywhere on the listing goes back to the criteria.
  frmListado->installEventFilter(this);

  // "&Diploma" stands where "&Imprimir" stands; one of them shows.
  const BotonesPie pie = botonesPie(this, QStringLiteral("&Diploma"), QStringLiteral("cmdDiploma"));
  cmdDiploma = pie.orden;
  cmdImprimir = pie.imprimir;
  cmdSalir = pie.salir;
  ui::alPulsarBoton(cmdDiploma, [this] { generar(); });
  ui::alPulsarBoton(cmdImprimir, [this] { imprimir(); });
}

void frmDiplomaSocio::conectarTeclas() {
  // The boxes in the order of Enter; Esc goes back the same way and stays
  // in the first.
  const std::vector<QLineEdit*> cajas = {txtModalidad[0], txtModalidad[1], txtModalidad[2], txtFecha[0],
                                         txtFecha[1],     txtFecha[2],     txtConcurso[0],  txtConcurso[1]};
  for (size_t i = 0; i < cajas.size(); ++i) {
    QLineEdit* c = cajas[i];
    const bool fecha = c == txtFecha[0] || c == txtFecha[1] || c == txtFecha[2];
    std::function<void()> siguiente =
        i + 1 < cajas.size() ? std::function<void()>([this, s = cajas[i + 1]] { ui::SeleccionarTexto(s); })
                             : std::function<void()>([this] { pares_[0]->lista(0)->setFocus(); });
    alPulsar(c, Qt::Key_Return, [this, c, fecha, siguiente] {
      // Only the three date boxes check on Enter; counts and race numbers move on as they are.
      if (fecha && !fechaDesdeTexto(c->text()).isValid()) {
        Mensajes::informacion(QStringLiteral("Debe asignar una fecha correcta."), QString(), this);
        ui::SeleccionarTexto(c);
        return;
      }
      siguiente();
    });
    QLineEdit* anterior = i == 0 ? nullptr : cajas[i - 1];
    alPulsar(c, Qt::Key_Escape, [anterior] {
      // Esc goes to the box before; in the first it does nothing.
      if (anterior) ui::SeleccionarTexto(anterior);
    });
  }
  // The lists follow the last race number and lead to "&Diploma".
  encadenarListas({pares_, pares_ + 4}, txtConcurso[1], cmdDiploma);
}

void frmDiplomaSocio::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  if (!primeraVez_) return;
  primeraVez_ = false;
  bool listas = false;
  ui::protegido(this, [&] { listas = cargarListas(db_, pares_[0], pares_[2], this); });
  if (!listas) {
    // The close is queued so it runs after this show has finished.
    QTimer::singleShot(0, this, &QDialog::reject);
    return;
  }
  // The first count box takes the focus with its text selected.
  ui::SeleccionarTexto(txtModalidad[0]);
}

bool frmDiplomaSocio::eventFilter(QObject* o, QEvent* e) {
  if ((o == txtPalmares->viewport() || o == frmListado) && e->type() == QEvent::MouseButtonDblClick) {
    mostrarListado(false);
    return true;
  }
  return QDialog::eventFilter(o, e);
}

bool frmDiplomaSocio::viendoListado() const { return !frmListado->isHidden(); }

void frmDiplomaSocio::mostrarListado(bool listado) {
  frmListado->setVisible(listado);
  // Unlike the palmarès windows, the criteria are hidden while the listing shows.
  frmFiltrado->setVisible(!listado);
  cmdImprimir->setVisible(listado);
  cmdDiploma->setVisible(!listado);
}

bool frmDiplomaSocio::fallo(QLineEdit* caja, const QString& texto) {
  ui::SeleccionarTexto(caja);
  Mensajes::informacion(texto, QString(), this);
  return false;
}

bool frmDiplomaSocio::ValidarDatos() {
  // A count of "0" passes here; only three blank boxes fail.
  if (txtModalidad[0]->text().trimmed().isEmpty() && txtModalidad[1]->text().trimmed().isEmpty() &&
      txtModalidad[2]->text().trimmed().isEmpty())
    return fallo(txtModalidad[0], QStringLiteral("Debe seleccionar al menos una Modalidad."));
  const QString ini = txtFecha[0]->text(), fin = txtFecha[1]->text();
  if (fechaSinTeclear(ini)) return fallo(txtFecha[0], QStringLiteral("Debe asignar una Fecha de Inicio."));
  const QDate desde = fechaDesdeTexto(ini);
  if (!desde.isValid()) return fallo(txtFecha[0], QStringLiteral("Debe asignar una Fecha de Inicio válida. "));
  if (fechaSinTeclear(fin)) return fallo(txtFecha[1], QStringLiteral("Debe asignar una Fecha Final."));
  const QDate hasta = fechaDesdeTexto(fin);
  if (!hasta.isValid()) return fallo(txtFecha[1], QStringLiteral("Debe asignar una Fecha Final válida."));
  // Equal start and end dates pass.
  if (hasta < desde) return fallo(txtFecha[1], QStringLiteral("La Fecha Inicio debe ser menor que la Fecha Final."));
  // The signing date has no untouched check of its own; it must simply be a real date.
  if (!fechaDesdeTexto(txtFecha[2]->text()).isValid())
    return fallo(txtFecha[2], QStringLiteral("Debe asignar una Fecha para la Firma del Diploma."));
  // Both race numbers must be typed; their order and range are not checked here.
  if (txtConcurso[0]->text().trimmed().isEmpty() || txtConcurso[1]->text().trimmed().isEmpty())
    return fallo(txtConcurso[0], QStringLiteral("Debe indicar el Número de Concurso Inicial y Final."));
  return true;
}

void frmDiplomaSocio::generar() {
  if (!ValidarDatos()) return;
  PeticionDiplomas p;
  // A blank count is sent as nothing, not as zero.
  p.general = cuenta(txtModalidad[0]);
  p.designadas = cuenta(txtModalidad[1]);
  p.series = cuenta(txtModalidad[2]);
  p.desde = fechaDesdeTexto(txtFecha[0]->text());
  p.hasta = fechaDesdeTexto(txtFecha[1]->text());
  p.concursoDesde = txtConcurso[0]->text();
  p.concursoHasta = txtConcurso[1]->text();
  // No modalities go into the criteria; the request carries the three counts instead.
  p.criterios = criteriosDe({.campeonatos = pares_[0]->elegidas(),
                             .modalidades = {},
                             .puntosSuelta = pares_[2]->elegidas(),
                             .edades = pares_[3]->elegidas(),
                             .tiposConcurso = pares_[1]->elegidas()});
  // The installation's default club goes with the request.
  p.clubInstalacion = sesion_.parametros.gClubPorDefecto;
  std::optional<Diplomas> d;
  {
    // The keys go back where they were, or to "&Imprimir" once the listing
    // shows.
    ui::VentanaOcupada ocupada(this);
    const bool bien = ui::ejecutar(this, {QStringLiteral("Preparando los diplomas...")},
                                   [&](ui::Avance& avance) { d = generarDiplomas(db_, p, avance); });
    // On success the records move into diplomas_, which "&Imprimir" uses, and the listing replaces
    // the criteria.
    if (bien && d) {
      diplomas_ = std::move(d->registros);
      txtPalmares->setPlainText(d->listado);
      mostrarListado(true);
      ocupada.enfocar(cmdImprimir);
      return;
    }
    // A failed run returns quietly; a run with no races leaves the block first, so the busy state
    // ends before kSinConcursosDiploma shows.
    mostrarListado(false);
    if (!bien) return;
  }
  Mensajes::informacion(kSinConcursosDiploma, QString(), this);
}

void frmDiplomaSocio::imprimir() {
  // The records and the signing date as they now stand are passed on; the print window runs
  // modally and is destroyed on return.
  frmImprimirDiploma v(sesion_, diplomas_, txtFecha[2]->text(), this);
  v.exec();
}

// Built, run modally and destroyed inside the guarded call.
void abrirDiplomaSocio(Sesion& sesion, QWidget* padre) {
  ui::protegido(padre, [&] {
    frmDiplomaSocio ventana(sesion, padre);
    ventana.exec();
  });
}

}  // namespace vindaro::palmares
