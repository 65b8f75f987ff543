#include "Imformprn.h"

#include "app/Formato.h"
#include "app/Hoy.h"
#include "app/Impresora.h"
#include "app/ui/Guardia.h"
#include "app/ui/ImprimirFormulario.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Trabajo.h"

#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

namespace vindaro::informes {

namespace {

constexpr int kTp = Impresion::kTwipsPorPixel;
const QString kAtencion = QStringLiteral("ATENCION");

int px(int twips) { return twips / kTp; }

QTableView* rejilla(QWidget* padre, const QString& nombre, ui::ModeloRejilla<LineaPagina>* modelo) {
  auto* v = new QTableView(padre);
  v->setObjectName(nombre);
  ui::prepararRejilla(v, modelo, ui::Seleccion::Celdas);
  v->horizontalHeader()->hide();
  v->verticalHeader()->hide();
  v->verticalHeader()->setMinimumSectionSize(1);
  v->verticalHeader()->setDefaultSectionSize((kAltoFila + 15) / kTp);
  v->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  v->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // A text wider than its column is cut, as on paper.
  v->setTextElideMode(Qt::ElideNone);
  v->setWordWrap(false);
  QFont f(QStringLiteral("Times New Roman"));
  f.setPointSizeF(8);
  v->setFont(f);
  return v;
}

// The column table of the grids: cell c of each line, aligned as the column.
ui::ModeloRejilla<LineaPagina>::Columnas columnasRejilla(const std::vector<ColumnaHoja>& columnas) {
  ui::ModeloRejilla<LineaPagina>::Columnas r;
  for (size_t c = 0; c < columnas.size(); ++c) {
    const Qt::Alignment a = columnas[c].alineacion == Derecha  ? Qt::AlignRight
                            : columnas[c].alineacion == Centro ? Qt::AlignHCenter
                                                               : Qt::AlignLeft;
    r.push_back({.ancho = std::max(1, px(columnas[c].ancho)),
                 .alineacion = a | Qt::AlignVCenter,
                 .texto = [c](const LineaPagina& l) { return l.celdas.value(static_cast<qsizetype>(c)); }});
  }
  return r;
}

}  // namespace

Imformprn::Imformprn(Sesion& sesion, SolicitudInforme solicitud, QWidget* padre)
    : QDialog(padre), sesion_(sesion), solicitud_(std::move(solicitud)) {
  setObjectName(QStringLiteral("Imformprn"));
  setWindowTitle(QStringLiteral("INFORMES"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  horizontal_ = solicitud_.Orientacion;
  construir();
}

Imformprn::~Imformprn() = default;

void Imformprn::construir() {
  auto* principal = new QVBoxLayout(this);

  // The commands: page buttons, print, labels, exit.
  auto* barra = new QHBoxLayout;
  auto boton = [&](int i, const QString& texto, QStyle::StandardPixmap icono = QStyle::SP_CustomBase) {
    auto* b = new QPushButton(texto, this);
    b->setObjectName(QStringLiteral("Command3d1(%1)").arg(i));
    if (icono != QStyle::SP_CustomBase) b->setIcon(style()->standardIcon(icono));
    barra->addWidget(b);
    return b;
  };
  auto* primera = boton(0, QString(), QStyle::SP_MediaSkipBackward);
  auto* anterior = boton(1, QString(), QStyle::SP_MediaSeekBackward);
  auto* siguiente = boton(3, QString(), QStyle::SP_MediaSeekForward);
  auto* ultima = boton(4, QString(), QStyle::SP_MediaSkipForward);
  auto* imprimir = boton(5, QStringLiteral("&Imprimir"));
  auto* etiquetasB = boton(8, QStringLiteral("&Etiquetas"));
  auto* salir = boton(2, QStringLiteral("&Salir"));
  barra->addStretch();

  // The edit panel: printer and orientation.
  panelEdicion_ = new QFrame(this);
  panelEdicion_->setObjectName(QStringLiteral("Panel3D1"));
  auto* edicion = new QHBoxLayout(panelEdicion_);
  listaImpresoras_ = new QComboBox(panelEdicion_);
  listaImpresoras_->setObjectName(QStringLiteral("Combo2"));
  listaImpresoras_->addItems(Impresora::impresorasInstaladas());
  listaImpresoras_->setCurrentIndex(-1);
  auto* orientacion = new QGroupBox(QStringLiteral("Orientacion"), panelEdicion_);
  auto* lo = new QHBoxLayout(orientacion);
  vertical_ = new QRadioButton(QStringLiteral("Vertical"), orientacion);
  vertical_->setObjectName(QStringLiteral("SSOption1(0)"));
  horizontalOpcion_ = new QRadioButton(QStringLiteral("Horizontal"), orientacion);
  horizontalOpcion_->setObjectName(QStringLiteral("SSOption1(1)"));
  (horizontal_ ? horizontalOpcion_ : vertical_)->setChecked(true);
  lo->addWidget(vertical_);
  lo->addWidget(horizontalOpcion_);
  edicion->addWidget(new QLabel(QStringLiteral("Impresora:"), panelEdicion_));
  edicion->addWidget(listaImpresoras_, 1);
  edicion->addWidget(orientacion);
  barra->addWidget(panelEdicion_);

  // The print request frame.
  panelImpresion_ = new QGroupBox(QStringLiteral("Selección de Páginas"), this);
  panelImpresion_->setObjectName(QStringLiteral("panel3d3"));
  auto* pi = new QGridLayout(panelImpresion_);
  opcionTodo_ = new QRadioButton(QStringLiteral("Todo"), panelImpresion_);
  opcionTodo_->setObjectName(QStringLiteral("option3d2(0)"));
  opcionTodo_->setChecked(true);
  opcionActual_ = new QRadioButton(QStringLiteral("Pagina actual"), panelImpresion_);
  opcionActual_->setObjectName(QStringLiteral("option3d2(1)"));
  opcionPaginas_ = new QRadioButton(QStringLiteral("Paginas:"), panelImpresion_);
  opcionPaginas_->setObjectName(QStringLiteral("option3d2(2)"));
  primeraPagina_ = new QLineEdit(panelImpresion_);
  primeraPagina_->setObjectName(QStringLiteral("Cslong1(0)"));
  ultimaPagina_ = new QLineEdit(panelImpresion_);
  ultimaPagina_->setObjectName(QStringLiteral("Cslong1(1)"));
  auto* aceptar = new QPushButton(QStringLiteral("&Aceptar"), panelImpresion_);
  aceptar->setObjectName(QStringLiteral("Command3d1(7)"));
  auto* cancelar = new QPushButton(QStringLiteral("&Cancelar"), panelImpresion_);
  cancelar->setObjectName(QStringLiteral("Command3d1(6)"));
  pi->addWidget(opcionTodo_, 0, 0);
  pi->addWidget(opcionActual_, 0, 1);
  pi->addWidget(opcionPaginas_, 1, 0);
  pi->addWidget(new QLabel(QStringLiteral("Primera página:"), panelImpresion_), 1, 1);
  pi->addWidget(primeraPagina_, 1, 2);
  pi->addWidget(new QLabel(QStringLiteral("Ultima página:"), panelImpresion_), 1, 3);
  pi->addWidget(ultimaPagina_, 1, 4);
  pi->addWidget(aceptar, 2, 2);
  pi->addWidget(cancelar, 2, 3);
  panelImpresion_->hide();

  principal->addLayout(barra);
  principal->addWidget(panelImpresion_);

  // The frame and the sheet.
  marcoHoja_ = new QScrollArea(this);
  marcoHoja_->setObjectName(QStringLiteral("Picture1"));
  marcoHoja_->setStyleSheet(QStringLiteral("QScrollArea#Picture1 { background: #FFFFE0; }"));
  marcoHoja_->horizontalScrollBar()->setObjectName(QStringLiteral("HScroll1"));
  marcoHoja_->verticalScrollBar()->setObjectName(QStringLiteral("VScroll1"));
  hoja_ = new QWidget;
  hoja_->setObjectName(QStringLiteral("Picture2"));
  hoja_->setAutoFillBackground(true);
  QPalette pal = hoja_->palette();
  pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
  hoja_->setPalette(pal);
  marcoHoja_->setWidget(hoja_);
  principal->addWidget(marcoHoja_, 1);

  for (int i = 0; i < 8; ++i) {
    etiquetas_[i] = new QLabel(hoja_);
    etiquetas_[i]->setObjectName(QStringLiteral("Label2(%1)").arg(i));
    etiquetas_[i]->setAutoFillBackground(true);
    QPalette p = etiquetas_[i]->palette();
    p.setColor(QPalette::Window, Qt::white);
    etiquetas_[i]->setPalette(p);
    QFont f(QStringLiteral("Times New Roman"));
    f.setPointSizeF(i == 0 ? 14.25 : i == 4 ? 12 : 9.75);
    f.setBold(true);
    etiquetas_[i]->setFont(f);
  }
  modeloTitulos_ = new ui::ModeloRejilla<LineaPagina>({}, this);
  modeloPagina_ = new ui::ModeloRejilla<LineaPagina>({}, this);
  modeloTotales_ = new ui::ModeloRejilla<LineaPagina>({}, this);
  rejillaTitulos_ = rejilla(hoja_, QStringLiteral("Grid2"), modeloTitulos_);
  rejillaPagina_ = rejilla(hoja_, QStringLiteral("Grid1"), modeloPagina_);
  rejillaTotales_ = rejilla(hoja_, QStringLiteral("Grid3"), modeloTotales_);

  ui::alPulsarBoton(primera, [this] { paginacion_->primera(); mostrarPagina(); });
  ui::alPulsarBoton(anterior, [this] { paginacion_->anterior(); mostrarPagina(); });
  ui::alPulsarBoton(siguiente, [this] { paginacion_->siguiente(); mostrarPagina(); });
  ui::alPulsarBoton(ultima, [this] { paginacion_->ultima(); mostrarPagina(); });
  ui::alPulsarBoton(imprimir, [this] { pedirImpresion(); });
  ui::alPulsarBoton(etiquetasB, [this] { PrepararAlActivar = false; });
  ui::alPulsarBoton(salir, [this] { accept(); });
  ui::alPulsarBoton(cancelar, [this] { panelImpresion_->hide(); });
  ui::alPulsarBoton(aceptar, [this] {
    panelImpresion_->hide();
    imprimirInforme();
  });
  connect(rejillaPagina_, &QTableView::doubleClicked, this,
          [this](const QModelIndex& i) { ui::protegido(this, [&] { ocultarRegistro(i); }); });
  connect(listaImpresoras_, &QComboBox::activated, this, [this](int i) {
    ui::protegido(this, [&] {
      impresora_ = listaImpresoras_->itemText(i);
      formatearPagina();
    });
  });
  connect(horizontalOpcion_, &QRadioButton::toggled, this, [this](bool si) {
    if (!paginacion_ || si == horizontal_) return;
    ui::protegido(this, [&] {
      horizontal_ = si;
      formatearPagina();
    });
  });
  connect(qApp, &QApplication::focusChanged, this, &Imformprn::alCambiarFoco);

  // The window covers the screen.
  if (const QScreen* s = screen()) resize(s->availableGeometry().size());
}

bool Imformprn::preparar() {
  bool listo = false;
  ui::protegido(this, [&] {
    soporte_ = Conexion(abrirSoporteInforme(sesion_.rutas.gCarpetaTrabajo));
    membrete_ = leerMembrete(soporte_);
    auto listado = std::make_shared<const Listado>(leerListado(solicitud_.db, solicitud_.sql, solicitud_.valores));
    if (listado->filas.empty()) {
      Mensajes::aviso(QStringLiteral("Este informe no contiene ningún dato."), kAtencion, this);
      return;
    }
    paginacion_ = std::make_unique<Paginacion>(listado, solicitud_.totales, sesion_.gFormatoNormal);
    fecha_ = QStringLiteral("Fecha: ") + fechaATexto(Hoy());
    columnas_.clear();
    listo = formatearPagina();
  });
  return listo;
}

bool Imformprn::formatearPagina() {
  PrepararAlActivar = true;
  Impresora imp(sesion_.rutas.gCarpetaTrabajo);
  const PapelInforme papel = prepararPapel(imp, soporte_, impresora_, horizontal_);
  const GeometriaHoja nueva = geometriaHoja(papel.ancho, papel.alto);
  if (columnas_.empty()) {
    // First lay-out: the columns for a portrait sheet, then turned with it.
    const GeometriaHoja vertical = geometriaHoja(std::min(papel.ancho, papel.alto), std::max(papel.ancho, papel.alto));
    columnas_ = calcularColumnas(paginacion_->listado().columnas, solicitud_.FormatoColumnas,
                                 horizontal_ ? vertical.rejillaAncho : nueva.rejillaAncho);
    if (horizontal_ && vertical.ancho > 0) escalarColumnas(columnas_, double(nueva.ancho) / vertical.ancho);
  } else if (geometria_.ancho > 0) {
    escalarColumnas(columnas_, double(nueva.ancho) / geometria_.ancho);
  }
  geometria_ = nueva;

  hoja_->setFixedSize(px(geometria_.ancho), px(geometria_.alto));
  const auto& g = geometria_;
  rejillaTitulos_->setGeometry(px(g.rejillaIzquierda), px(g.titulosArriba), px(g.rejillaAncho), px(g.titulosAlto));
  rejillaPagina_->setGeometry(px(g.rejillaIzquierda), px(g.paginaArriba), px(g.rejillaAncho), px(g.paginaAlto));
  rejillaTotales_->setGeometry(px(g.rejillaIzquierda), px(g.totalesArriba), px(g.rejillaAncho), px(g.totalesAlto));
  const auto tabla = columnasRejilla(columnas_);
  for (auto* m : {modeloTitulos_, modeloPagina_, modeloTotales_}) m->ponerColumnas(tabla);
  for (auto* v : {rejillaTitulos_, rejillaPagina_, rejillaTotales_})
    for (size_t c = 0; c < columnas_.size(); ++c)
      v->setColumnWidth(static_cast<int>(c), std::max(1, px(columnas_[c].ancho)));

  paginacion_->paginar(filasPorPagina(geometria_));
  mostrarPagina();
  return true;
}

void Imformprn::mostrarPagina() {
  if (!paginacion_) return;
  const PaginaHoja p = componerPagina(*paginacion_, geometria_, columnas_, membrete_, solicitud_.titulo, fecha_);
  int izquierdaDeFecha = 0;
  for (int i = 0; i < 8; ++i) {
    const EtiquetaHoja& e = p.etiquetas[static_cast<size_t>(i)];
    QLabel* l = etiquetas_[i];
    l->setText(e.texto);
    l->adjustSize();
    int x = e.anclaDerecha ? px(e.x) - l->width() : px(e.x);
    if (i == 5) izquierdaDeFecha = x;
    if (i == 6) x = izquierdaDeFecha - px(1200);
    if (i == 7) x = izquierdaDeFecha;
    l->move(x, px(e.y));
  }
  auto lineas = [](const std::vector<QStringList>& filas) {
    std::vector<LineaPagina> r;
    for (const auto& f : filas) r.push_back({-1, f});
    return r;
  };
  modeloTitulos_->mostrar(lineas(p.titulos.filas));
  modeloPagina_->mostrar(paginacion_->lineasPagina(paginacion_->PaginaActual()));
  modeloTotales_->mostrar(lineas(p.totales.filas));
  // The totals show at the foot of the sheet on the last page.
  if (paginacion_->conTotales()) {
    QScrollBar* v = marcoHoja_->verticalScrollBar();
    if (paginacion_->PaginaActual() == paginacion_->NumPaginas())
      v->setValue(v->maximum());
    else if (paginacion_->PaginaActual() == 1)
      v->setValue(v->minimum());
  }
}

void Imformprn::ocultarRegistro(const QModelIndex& i) {
  if (!i.isValid() || !modeloPagina_->hayFila(i.row())) return;
  const int registro = modeloPagina_->fila(i.row()).registro;
  if (registro < 0) return;
  if (!paginacion_->ocultar(registro)) {
    Mensajes::aviso(QStringLiteral("El informe no dispone de datos."), kAtencion, this);
    reject();
    return;
  }
  mostrarPagina();
}

void Imformprn::pedirImpresion() {
  panelImpresion_->show();
  opcionTodo_->setFocus();
}

void Imformprn::alCambiarFoco(QWidget* antes, QWidget* ahora) {
  // Moving to any control outside the print frame closes it unprinted.
  if (!panelImpresion_->isVisible() || !ahora || !antes) return;
  if (!panelImpresion_->isAncestorOf(antes) || panelImpresion_->isAncestorOf(ahora)) return;
  if (ahora->window() != this) return;
  panelImpresion_->hide();
}

void Imformprn::imprimirInforme() {
  const OpcionImpresion opcion = opcionTodo_->isChecked()     ? OpcionImpresion::Todo
                                 : opcionActual_->isChecked() ? OpcionImpresion::PaginaActual
                                                              : OpcionImpresion::Paginas;
  const auto [primera, ultima] = rangoImpresion(opcion, paginacion_->PaginaActual(), paginacion_->NumPaginas(),
                                                primeraPagina_->text(), ultimaPagina_->text());
  const int desde = std::max(1, primera), hasta = std::min(paginacion_->NumPaginas(), ultima);
  panelEdicion_->hide();
  const ui::ResultadoImpresion r = ui::imprimir(
      this, sesion_.rutas.gCarpetaTrabajo,
      {QStringLiteral("Imprimiendo el informe..."), std::max(0, hasta - desde + 1), true},
      [&](Impresora& imp) -> std::optional<Mensaje> {
        prepararPapel(imp, soporte_, impresora_, horizontal_);
        for (int i = 1; i <= paginacion_->NumPaginas(); ++i) {
          paginacion_->irA(i);
          if (i >= desde && i <= hasta) {
            imprimirPagina(imp, componerPagina(*paginacion_, geometria_, columnas_, membrete_, solicitud_.titulo, fecha_),
                           membrete_.milimetro());
            if (imp.cancelado()) break;
          }
        }
        return std::nullopt;
      });
  ultimoPdf_ = r.rutaPdf;
  paginacion_->ultima();
  mostrarPagina();
  panelEdicion_->show();
}

void mostrarInforme(Sesion& sesion, SolicitudInforme solicitud, QWidget* padre) {
  Imformprn v(sesion, std::move(solicitud), padre);
  if (!v.preparar()) return;
  v.exec();
}

}  // namespace vindaro::informes
