/*
 * Shows and edits the basket set-up of one race date and release point, opened from the start form
 * of the basketing. The constructor lays out the grid, wires the buttons and loads the data;
 * cargarDatos() fills both grids and decides, from whether any pigeon is already entered, if the
 * sizes and the separate-out-of-competition choice may be edited. A click on a pigeon row copies
 * it into the selection line (the lblPaloma_ labels and txtCesta_), and "Cambiar" moves that
 * pigeon to the basket typed, then clears the line and reloads. "Modificar" stores new sizes and
 * records them in tamanos_, which the caller reads after exec().
 */
#include "FrmEncesteCestasConfiguracion.h"
#include "app/comun/Constantes.h"

#include "app/datos/Datos.h"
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
#include <QTableView>

namespace vindaro::ui {

namespace {

// Each grid shows one empty row when it lists nothing.
QTableView* rejilla(QWidget* padre, const char* nombre, ModeloTabla* modelo) {
  modelo->ponerFilaEnBlanco(true);
  auto* t = new QTableView(padre);
  t->setObjectName(QString::fromLatin1(nombre));
  prepararRejilla(t, modelo);
  return t;
}

// Converts the twips widths to pixels at 15 twips a pixel, truncating: 900 gives 60, 1000 gives 66
// and 1500 gives 100.
int pixeles(int twips) { return twips / 15; }

std::vector<ColumnaRejilla<FilaCesta>> columnasCestas() {
  return {
      {.titulo = QStringLiteral("Cesta"), .ancho = pixeles(900),
       .texto = [](const FilaCesta& f) { return QString::number(f.cesta); }},
      {.titulo = QStringLiteral("Tipo"), .ancho = pixeles(900), .texto = [](const FilaCesta& f) { return f.tipo; }},
      {.titulo = QStringLiteral("Sexo"), .ancho = pixeles(1000), .texto = [](const FilaCesta& f) { return f.sexo; }},
      {.titulo = QStringLiteral("Palomas"), .ancho = pixeles(900),
       .texto = [](const FilaCesta& f) { return QString::number(f.palomas); }},
  };
}

std::vector<ColumnaRejilla<FilaPalomaCesta>> columnasPalomas() {
  using P = FilaPalomaCesta;
  return {
      {.titulo = QStringLiteral("Cesta"), .ancho = pixeles(900), .texto = [](const P& p) { return QString::number(p.cesta); }},
      {.titulo = QStringLiteral("Tipo"), .ancho = pixeles(900), .texto = [](const P& p) { return p.tipo; }},
      {.titulo = QStringLiteral("Paloma"), .ancho = pixeles(1500), .texto = [](const P& p) { return p.anilla; }},
      {.titulo = QStringLiteral("Año"), .ancho = pixeles(900), .texto = [](const P& p) { return QString::number(p.anio); }},
      {.titulo = QStringLiteral("Sexo"), .ancho = pixeles(900), .texto = [](const P& p) { return p.sexo; }},
  };
}

// A whole number of 0 or more, or nothing.
std::optional<qint64> entero(const QString& texto, qint64 minimo) {
  bool ok = false;
  // Surrounding spaces are ignored, but a sign-free fraction or any letter fails the parse: " 12 "
  // gives 12, while "1.5" or "" gives nothing. `minimo` sets the lowest accepted value, so
  // cambiar() passes 1 to refuse basket 0.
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
  // Without the close box the window leaves only through "Salir", which accepts the dialog.
  setWindowFlags(windowFlags() & ~Qt::WindowCloseButtonHint);
  auto* g = new QGridLayout(this);
  const auto etiqueta = [this](const char* nombre, const QString& texto) {
    auto* l = new QLabel(texto, this);
    if (nombre) l->setObjectName(QString::fromLatin1(nombre));
    return l;
  };
  g->addWidget(etiqueta(nullptr, QStringLiteral("Fecha Concurso")), 0, 0);
  // An invalid ISO date gives an empty label, since QDate::toString returns an empty string for an
  // invalid date.
  lblFecha_ = etiqueta("lblFecha", QDate::fromString(fecha, Qt::ISODate).toString(QStringLiteral("dd/MM/yyyy")));
  g->addWidget(lblFecha_, 0, 1);
  g->addWidget(etiqueta(nullptr, QStringLiteral("Punto Suelta")), 1, 0);
  lblCodigoPuntoSuelta_ = etiqueta("lblCodigoPuntoSuelta", punto_);
  lblPuntoSuelta_ = etiqueta("lblPuntoSuelta", QString());
  g->addWidget(lblCodigoPuntoSuelta_, 1, 1);
  g->addWidget(lblPuntoSuelta_, 1, 2);
  // The club code label is made and hidden but never placed in the layout; it only holds the code
  // under its object name.
  lblCodigoClub_ = etiqueta("lblCodigoClub", club_);
  lblCodigoClub_->hide();
  g->addWidget(etiqueta(nullptr, QStringLiteral("Número de Palomas por Cesta")), 2, 0, 1, 3);
  g->addWidget(etiqueta(nullptr, QStringLiteral("Machos")), 3, 0);
  g->addWidget(etiqueta(nullptr, QStringLiteral("Hembras")), 3, 1);
  txtMachos_ = new QLineEdit(this);
  txtMachos_->setObjectName(QStringLiteral("txtMachos"));
  txtHembras_ = new QLineEdit(this);
  txtHembras_->setObjectName(QStringLiteral("txtHembras"));
  // The sizes start read-only; cargarDatos() unlocks them only when no pigeon is entered yet.
  for (QLineEdit* t : {txtMachos_, txtHembras_}) t->setReadOnly(true);
  g->addWidget(txtMachos_, 4, 0);
  g->addWidget(txtHembras_, 4, 1);
  modificar_ = new QPushButton(QStringLiteral("Modificar"), this);
  modificar_->setObjectName(QStringLiteral("Command2(2)"));
  g->addWidget(modificar_, 4, 2);
  casillaSepararFueraConcurso_ = new QCheckBox(this);
  casillaSepararFueraConcurso_->setObjectName(QStringLiteral("Check1"));
  lblSepararPalomasCestaFC_ = etiqueta("lblSepararPalomasCestaFC", QStringLiteral("Separar Palomas Fuera Concurso"));
  g->addWidget(casillaSepararFueraConcurso_, 5, 0);
  g->addWidget(lblSepararPalomasCestaFC_, 5, 1, 1, 2);
  g->addWidget(etiqueta(nullptr, QStringLiteral("Cestas")), 6, 0);
  cestas_ = new ModeloRejilla<FilaCesta>(columnasCestas(), this);
  msfCestas_ = rejilla(this, "msfCestas", cestas_);
  g->addWidget(msfCestas_, 7, 0, 1, 3);
  g->addWidget(etiqueta(nullptr, QStringLiteral("Palomas")), 0, 3);
  palomas_ = new ModeloRejilla<FilaPalomaCesta>(columnasPalomas(), this);
  msfPalomasCestas_ = rejilla(this, "msfPalomasCestas", palomas_);
  g->addWidget(msfPalomasCestas_, 1, 3, 7, 6);
  txtCesta_ = new QLineEdit(this);
  txtCesta_->setObjectName(QStringLiteral("txtCesta"));
  g->addWidget(txtCesta_, 8, 3);
  const char* nombres[] = {"lblPaloma(0)", "lblPaloma(1)", "lblPaloma(2)", "lblPaloma(3)"};
  // With the basket box in column 3, this puts the selection line under the pigeons grid's own
  // columns, which run basket, type, ring, year, sex.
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
  connect(msfPalomasCestas_, &QAbstractItemView::clicked, this,
          [this](const QModelIndex& i) { protegido(this, [&] { seleccionar(i.row()); }); });
  // The selection line is emptied before the first load so lblPaloma_[0] is blank, the mark of "no
  // pigeon selected" that seleccionar() and cambiar() test.
  vaciarLinea();
  protegido(this, [this] { cargarDatos(); });
}

void FrmEncesteCestasConfiguracion::cargarDatos() {
  const ConfiguracionCestas c = CargarConfiguracionCestas(db_, fecha_, punto_);
  lblPuntoSuelta_->setText(c.nombrePunto);
  // When the race has no stored sizes the boxes keep whatever they held, which on the first load
  // is nothing.
  if (c.configurada) {
    txtMachos_->setText(QString::number(c.machos));
    txtHembras_->setText(QString::number(c.hembras));
  }
  separar_ = c.separar;
  lblSepararPalomasCestaFC_->setVisible(c.separar);
  // The edit controls start hidden on every load and are shown again only below, when the date has
  // no pigeons; the label for separating stays visible only if the stored choice is to separate.
  modificar_->hide();
  casillaSepararFueraConcurso_->hide();
  cestas_->mostrar(c.cestas);
  palomas_->mostrar(c.palomas);
  if (!c.hayPalomas) {
    modificar_->show();
    casillaSepararFueraConcurso_->show();
    casillaSepararFueraConcurso_->setChecked(c.separar);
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
  // A pigeon already in the selection line must be moved or dropped first, so a second click
  // cannot overwrite a pending change.
  if (!lblPaloma_[0]->text().trimmed().isEmpty()) {
    Mensajes::informacion(QStringLiteral("Debe Cambiar o Cancelar"), kTituloMensajes, this);
    return;
  }
  if (!palomas_->hayFila(fila)) return;  // the empty row
  const FilaPalomaCesta& p = palomas_->fila(fila);
  // Rows with a blank ring carry no pigeon to move and are ignored.
  if (p.anilla.trimmed().isEmpty()) return;
  txtCesta_->setText(QString::number(p.cesta));
  cestaActual_ = p.cesta;
  lblPaloma_[3]->setText(p.tipo);
  lblPaloma_[0]->setText(p.anilla);
  lblPaloma_[1]->setText(QString::number(p.anio));
  lblPaloma_[2]->setText(p.sexo);
}

void FrmEncesteCestasConfiguracion::cambiar() {
  if (lblPaloma_[0]->text().trimmed().isEmpty()) return;
  // The destination must parse as a whole number of 1 or more: "0", "-2" or "x" are refused with
  // the message below.
  const auto destino = entero(txtCesta_->text(), 1);
  if (!destino) {
    Mensajes::informacion(QStringLiteral("El número de cesta debe ser un número entero mayor que 0."),
                          kTituloMensajes, this);
    return;
  }
  // Comparing with the basket the pigeon came from catches a move to the same basket, e.g. a
  // pigeon from basket 3 with "3" still in the box.
  if (*destino == cestaActual_) {
    Mensajes::informacion(QStringLiteral("No ha cambiado el número de cesta."), kTituloMensajes, this);
    return;
  }
  // The change is rebuilt from the selection labels: ring and year identify the pigeon, then sex,
  // the basket it leaves, the one it goes to and its type; separar_ from the last load tells
  // CambiarPalomaCesta whether out-of-competition pigeons keep baskets of their own.
  const CambioCesta cambio{{lblPaloma_[0]->text().trimmed(), lblPaloma_[1]->text().toInt()},
                           lblPaloma_[2]->text().trimmed(), cestaActual_, *destino, lblPaloma_[3]->text()};
  const auto m = CambiarPalomaCesta(db_, cambio, fecha_, punto_, separar_);
  // A returned message means the move was refused; the selection line is kept so the operator can
  // type another basket or cancel.
  if (m) {
    Mensajes::informacion(m->texto, kTituloMensajes, this);
    return;
  }
  // Only after a move succeeds is the line cleared and both grids reloaded, so the grids show the
  // pigeon in its new basket.
  vaciarLinea();
  cargarDatos();
}

void FrmEncesteCestasConfiguracion::modificar() {
  const auto machos = entero(txtMachos_->text(), 0);
  const auto hembras = entero(txtHembras_->text(), 0);
  // Both sizes must be whole numbers of 0 or more; either one failing stops the save, with nothing
  // stored.
  if (!machos || !hembras) {
    Mensajes::critico(QStringLiteral("El número de palomas por cesta debe ser un número entero de 0 o más."),
                      kTituloMensajes, this);
    return;
  }
  try {
    // The store takes the hens' size before the cocks' size.
    GuardarConfiguracionCestas(db_, fecha_, punto_, *hembras, *machos, casillaSepararFueraConcurso_->isChecked());
  } catch (const ErrorBD& e) {
    Mensajes::critico(QStringLiteral("No se ha podido guardar la configuración de las cestas.\n") + e.texto(),
                      kTituloMensajes, this);
    return;
  }
  // tamanos_ is set only after a successful store, and from the parsed numbers, so " 08" is handed
  // back as "8"; the grids are not reloaded here.
  tamanos_ = Tamanos{QString::number(*machos), QString::number(*hembras),
                     casillaSepararFueraConcurso_->isChecked() ? QStringLiteral("SI") : QStringLiteral("NO")};
  Mensajes::informacion(QStringLiteral("Modificación Realizada."), QStringLiteral("Aviso"), this);
}

}  // namespace vindaro::ui
