#include "FrmEncesteCestasConfiguracion.h"
#include "app/Constantes.h"

#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "basketing/Cestas.h"

#include <QCheckBox>
#include <QDate>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

namespace vindaro::ui {

namespace {

QTableWidget* rejilla(QWidget* padre, const char* nombre, const QStringList& titulos, const QList<int>& anchos) {
  auto* t = new QTableWidget(0, int(titulos.size()), padre);
  t->setObjectName(QString::fromLatin1(nombre));
  t->setHorizontalHeaderLabels(titulos);
  for (int i = 0; i < anchos.size(); ++i) t->setColumnWidth(i, anchos[i] / 15);
  t->setEditTriggers(QAbstractItemView::NoEditTriggers);
  t->setSelectionBehavior(QAbstractItemView::SelectRows);
  t->setSelectionMode(QAbstractItemView::SingleSelection);
  t->verticalHeader()->hide();
  return t;
}

void anadirFila(QTableWidget* t, const QStringList& celdas) {
  const int f = t->rowCount();
  t->insertRow(f);
  for (int c = 0; c < celdas.size(); ++c) t->setItem(f, c, new QTableWidgetItem(celdas[c]));
}

// A whole number of 0 or more, or nothing.
std::optional<qint64> entero(const QString& texto, qint64 minimo) {
  bool ok = false;
  const qint64 v = texto.trimmed().toLongLong(&ok);
  if (!ok || v < minimo) return std::nullopt;
  return v;
}

}  // namespace

FrmEncesteCestasConfiguracion::FrmEncesteCestasConfiguracion(QSqlDatabase db, const QString& fecha,
                                                             const QString& puntoSuelta, const QString& club,
                                                             QWidget* padre)
    : QDialog(padre), db_(std::move(db)), fecha_(fecha), punto_(puntoSuelta.trimmed()), club_(club.trimmed()) {
  setObjectName(QStringLiteral("FrmEncesteCestasConfiguracion"));
  setWindowTitle(QStringLiteral("Configuración de Cestas"));
  setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
  auto* g = new QGridLayout(this);
  const auto etiqueta = [this](const char* nombre, const QString& texto) {
    auto* l = new QLabel(texto, this);
    if (nombre) l->setObjectName(QString::fromLatin1(nombre));
    return l;
  };
  g->addWidget(etiqueta(nullptr, QStringLiteral("Fecha Concurso")), 0, 0);
  lblFecha_ = etiqueta("lblFecha", QDate::fromString(fecha, Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy")));
  g->addWidget(lblFecha_, 0, 1);
  g->addWidget(etiqueta(nullptr, QStringLiteral("Punto Suelta")), 1, 0);
  lblCodigoPuntoSuelta_ = etiqueta("lblCodigoPuntoSuelta", punto_);
  lblPuntoSuelta_ = etiqueta("lblPuntoSuelta", QString());
  g->addWidget(lblCodigoPuntoSuelta_, 1, 1);
  g->addWidget(lblPuntoSuelta_, 1, 2);
  lblCodigoClub_ = etiqueta("lblCodigoClub", club_);
  lblCodigoClub_->hide();
  g->addWidget(etiqueta(nullptr, QStringLiteral("Número de Palomas por Cesta")), 2, 0, 1, 3);
  g->addWidget(etiqueta(nullptr, QStringLiteral("Machos")), 3, 0);
  g->addWidget(etiqueta(nullptr, QStringLiteral("Hembras")), 3, 1);
  txtMachos_ = new QLineEdit(this);
  txtMachos_->setObjectName(QStringLiteral("txtMachos"));
  txtHembras_ = new QLineEdit(this);
  txtHembras_->setObjectName(QStringLiteral("txtHembras"));
  for (QLineEdit* t : {txtMachos_, txtHembras_}) t->setReadOnly(true);
  g->addWidget(txtMachos_, 4, 0);
  g->addWidget(txtHembras_, 4, 1);
  modificar_ = new QPushButton(QStringLiteral("Modificar"), this);
  modificar_->setObjectName(QStringLiteral("Command2(2)"));
  g->addWidget(modificar_, 4, 2);
  Check1_ = new QCheckBox(this);
  Check1_->setObjectName(QStringLiteral("Check1"));
  lblSepararPalomasCestaFC_ = etiqueta("lblSepararPalomasCestaFC", QStringLiteral("Separar Palomas Fuera Concurso"));
  g->addWidget(Check1_, 5, 0);
  g->addWidget(lblSepararPalomasCestaFC_, 5, 1, 1, 2);
  g->addWidget(etiqueta(nullptr, QStringLiteral("Cestas")), 6, 0);
  msfCestas_ = rejilla(this, "msfCestas", {"Cesta", "Tipo", "Sexo", "Palomas"}, {900, 900, 1000, 900});
  g->addWidget(msfCestas_, 7, 0, 1, 3);
  g->addWidget(etiqueta(nullptr, QStringLiteral("Palomas")), 0, 3);
  msfPalomasCestas_ =
      rejilla(this, "msfPalomasCestas", {"Cesta", "Tipo", "Paloma", "Año", "Sexo"}, {900, 900, 1500, 900, 900});
  g->addWidget(msfPalomasCestas_, 1, 3, 7, 6);
  txtCesta_ = new QLineEdit(this);
  txtCesta_->setObjectName(QStringLiteral("txtCesta"));
  g->addWidget(txtCesta_, 8, 3);
  const char* nombres[] = {"lblPaloma(0)", "lblPaloma(1)", "lblPaloma(2)", "lblPaloma(3)"};
  const int columnas[] = {5, 6, 7, 4};  // type stands first after the basket box
  for (int i = 0; i < 4; ++i) {
    lblPaloma_[i] = etiqueta(nullptr, QString());
    lblPaloma_[i]->setObjectName(QString::fromLatin1(nombres[i]).replace("lblPaloma", "lblPalomaSeleccionada"));
    g->addWidget(lblPaloma_[i], 8, columnas[i]);
  }
  cambiar_ = new QPushButton(QStringLiteral("Cambiar"), this);
  cambiar_->setObjectName(QStringLiteral("Command2(0)"));
  cancelar_ = new QPushButton(QStringLiteral("Cancelar"), this);
  cancelar_->setObjectName(QStringLiteral("Command2(1)"));
  salir_ = new QPushButton(QStringLiteral("Salir"), this);
  salir_->setObjectName(QStringLiteral("Command1"));
  g->addWidget(cambiar_, 9, 3);
  g->addWidget(cancelar_, 9, 4);
  g->addWidget(salir_, 9, 8);

  alPulsarBoton(cambiar_, [this] { cambiar(); });
  alPulsarBoton(cancelar_, [this] { vaciarLinea(); });
  alPulsarBoton(modificar_, [this] { modificar(); });
  connect(salir_, &QPushButton::clicked, this, &QDialog::accept);
  connect(msfPalomasCestas_, &QTableWidget::cellClicked, this,
          [this](int f, int) { protegido(this, [&] { seleccionar(f); }); });
  vaciarLinea();
  protegido(this, [this] { cargarDatos(); });
}

void FrmEncesteCestasConfiguracion::cargarDatos() {
  const ConfiguracionCestas c = CargarConfiguracionCestas(db_, fecha_, punto_);
  lblPuntoSuelta_->setText(c.nombrePunto);
  if (c.configurada) {
    txtMachos_->setText(QString::number(c.machos));
    txtHembras_->setText(QString::number(c.hembras));
  }
  separar_ = c.separar;
  lblSepararPalomasCestaFC_->setVisible(c.separar);
  modificar_->hide();
  Check1_->hide();
  msfCestas_->setRowCount(0);
  msfPalomasCestas_->setRowCount(0);
  for (const FilaCesta& f : c.cestas)
    anadirFila(msfCestas_, {QString::number(f.cesta), f.tipo, f.sexo, QString::number(f.palomas)});
  for (const FilaPalomaCesta& p : c.palomas)
    anadirFila(msfPalomasCestas_, {QString::number(p.cesta), p.tipo, p.anilla, QString::number(p.anio), p.sexo});
  // Each grid shows one empty row when it lists nothing.
  for (QTableWidget* t : {msfCestas_, msfPalomasCestas_})
    if (t->rowCount() == 0) t->setRowCount(1);
  if (!c.hayPalomas) {
    modificar_->show();
    Check1_->show();
    Check1_->setChecked(c.separar);
    lblSepararPalomasCestaFC_->show();
    for (QLineEdit* t : {txtMachos_, txtHembras_}) t->setReadOnly(false);
  }
}

void FrmEncesteCestasConfiguracion::vaciarLinea() {
  for (QLabel* l : lblPaloma_) l->clear();
  txtCesta_->clear();
  cestaActual_ = 0;
}

void FrmEncesteCestasConfiguracion::seleccionar(int fila) {
  if (!lblPaloma_[0]->text().trimmed().isEmpty()) {
    Mensajes::informacion(QStringLiteral("Debe Cambiar o Cancelar"), kTituloMensajes, this);
    return;
  }
  const auto celda = [&](int c) {
    const QTableWidgetItem* i = msfPalomasCestas_->item(fila, c);
    return i ? i->text() : QString();
  };
  if (celda(2).trimmed().isEmpty()) return;  // the empty row
  txtCesta_->setText(celda(0));
  cestaActual_ = celda(0).toLongLong();
  lblPaloma_[3]->setText(celda(1));
  lblPaloma_[0]->setText(celda(2));
  lblPaloma_[1]->setText(celda(3));
  lblPaloma_[2]->setText(celda(4));
}

void FrmEncesteCestasConfiguracion::cambiar() {
  if (lblPaloma_[0]->text().trimmed().isEmpty()) return;
  const auto destino = entero(txtCesta_->text(), 1);
  if (!destino) {
    Mensajes::informacion(QStringLiteral("El número de cesta debe ser un número entero mayor que 0."),
                          kTituloMensajes, this);
    return;
  }
  if (*destino == cestaActual_) {
    Mensajes::informacion(QStringLiteral("No ha cambiado el número de cesta."), kTituloMensajes, this);
    return;
  }
  const auto m = CambiarPalomaCesta(db_, lblPaloma_[0]->text().trimmed(), lblPaloma_[1]->text().toInt(),
                                    lblPaloma_[2]->text().trimmed(), cestaActual_, *destino, fecha_, punto_, separar_,
                                    lblPaloma_[3]->text());
  if (m) {
    Mensajes::informacion(m->texto, kTituloMensajes, this);
    return;
  }
  vaciarLinea();
  cargarDatos();
}

void FrmEncesteCestasConfiguracion::modificar() {
  const auto machos = entero(txtMachos_->text(), 0);
  const auto hembras = entero(txtHembras_->text(), 0);
  if (!machos || !hembras) {
    Mensajes::critico(QStringLiteral("El número de palomas por cesta debe ser un número entero de 0 o más."),
                      kTituloMensajes, this);
    return;
  }
  if (!GuardarConfiguracionCestas(db_, fecha_, punto_, *hembras, *machos, Check1_->isChecked())) {
    Mensajes::critico(QStringLiteral("No se ha podido guardar la configuración de las cestas."),
                      kTituloMensajes, this);
    return;
  }
  tamanos_ = Tamanos{QString::number(*machos), QString::number(*hembras),
                     Check1_->isChecked() ? QStringLiteral("SI") : QStringLiteral("NO")};
  Mensajes::informacion(QStringLiteral("Modificación Realizada."), QStringLiteral("Aviso"), this);
}

}  // namespace vindaro::ui
