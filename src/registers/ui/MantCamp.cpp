/*
 * Defines the championship card, a VentanaFichaDe<TipoCampeonato> with the championship's data
 * frame on the left and its per-race-type limits on the right. mostrarRegistro fills the boxes and
 * then reloads the grid of stored lines for the code box's text. leerRegistro builds a record back
 * from the boxes. The entry line under the grid is stored on its own: Enter in its last box calls
 * guardarLinea, which validates the line, stores it under the code box's championship, reloads the
 * grid and empties the line. The code box's text is the link between the card's record and its
 * race-type lines.
 */
#include "MantCamp.h"

#include "CajaNotas.h"
#include "app/comun/Constantes.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/ModeloRejilla.h"
#include "app/ui/Teclas.h"
#include "registers/Clubes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QVBoxLayout>

namespace vindaro::registros {

namespace {

// Hints for limites_, by index, in the order in-island entered, in-island scoring, outside
// entered, outside scoring.
const char* const kPistasLimites[4] = {
    "Nº máximo de palomas a concurso para un mismo socio y en la misma isla",
    "Nº máximo de palomas que puntuan para un mismo socio y en la misma isla",
    "Nº máximo de palomas a concurso para un mismo socio y fuera de la isla",
    "Nº máximo de palomas que puntuan para un mismo socio y fuera de la isla",
};

// An unset limit shows as an empty box; a set value of 5 shows as "5".
QString textoLimite(const std::optional<int>& v) { return v ? QString::number(*v) : QString(); }

// The columns of the race-type lines: the type as wide as `anchoTipo`,
// then its four limits, on the islands and outside.
ui::ModeloRejilla<LimitesTConcurso>::Columnas columnasLineas(int anchoTipo, int anchoLimite) {
  using L = LimitesTConcurso;
  // Limit columns are right-aligned. Each one reads its int member through the pointer-to-member
  // m.
  const auto derecha = Qt::AlignRight | Qt::AlignVCenter;
  auto limite = [&](const char* titulo, int L::*m) {
    return ui::ColumnaRejilla<L>{.titulo = QString::fromUtf8(titulo), .ancho = anchoLimite, .alineacion = derecha,
                                 .texto = [m](const L& l) { return QString::number(l.*m); }};
  };
  // The column order matches the entry line under the grid: type, then limitesLinea_[0..3]. The
  // paired columns share titles, and the captions above the grid tell islands from outside.
  return {
      {.titulo = QStringLiteral("Tipo Concurso"), .ancho = anchoTipo, .texto = [](const L& l) { return l.TConcurso; }},
      limite("N Palomas\nConcurso", &L::NPalomas),
      limite("Palomas\nPuntuan", &L::NPalomasPuntuanIsla),
      limite("N Palomas\nConcurso", &L::NPalomasNoIsla),
      limite("Palomas\nPuntuan", &L::NPalomasPuntuanNoIsla),
  };
}

}  // namespace

namespace {

// F8 opens the quick search in the "Campeonato" mode.
ui::PresentacionFicha presentacionCampeonato() {
  ui::PresentacionFicha p;
  p.ventana = QStringLiteral("MantCamp");
  p.titulo = QStringLiteral("Ficha de Tipos de Campeonatos");
  p.etiquetaPista = QStringLiteral("Label2");
  p.teclaBusqueda = Qt::Key_F8;
  p.modoBusqueda = QStringLiteral("Campeonato");
  return p;
}

}  // namespace

// columnas_ records which optional columns (Zona, Nacional) the table has. mostrarRegistro touches
// those boxes only when the column is present.
MantCamp::MantCamp(const Sesion& sesion, QWidget* padre)
    : VentanaFichaDe<TipoCampeonato>(sesion, fichaCampeonatos(sesion.gBaseDatos, sesion.parametros.gClubPorDefecto), presentacionCampeonato(), padre),
      sesion_(sesion),
      columnas_(columnasCampeonato(sesion.gBaseDatos)) {
  // Only a federation installation shows the federal checkbox and puts it in the Enter order.
  const bool federacion = esClubFederacion(sesion.parametros.gClubPorDefecto);
  // Two digits, nothing else: the limits are whole numbers from 0 to 99.
  auto* dosCifras = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,2}")), this);
  // Both frames share the one validator. They are built before teclas, which binds keys on their
  // boxes, and abrirFicha runs once every box exists.
  QGroupBox* datos = construirDatos(federacion, dosCifras);
  QGroupBox* marcoTipos = construirLimitesPorTipo(dosCifras);
  auto* fila = new QHBoxLayout(cuerpo());
  fila->setContentsMargins(0, 0, 0, 0);
  fila->addWidget(datos);
  fila->addWidget(marcoTipos);
  teclas(federacion);
  abrirFicha();
}

// The championship's own data: code, name, the four limits, zone, marks, notes.
QGroupBox* MantCamp::construirDatos(bool federacion, QValidator* dosCifras) {
  // Boxes are named Text1_<indice> and capped at longitud characters.
  auto caja = [this](int indice, int longitud) {
    auto* c = new QLineEdit(cuerpo());
    c->setObjectName(QStringLiteral("Text1_%1").arg(indice));
    c->setMaxLength(longitud);
    return c;
  };
  // Sets the width to the advance of 'W' times the character count plus 14 pixels. For example, a
  // 10-pixel 'W' and 2 characters give 34 pixels.
  auto anchoDe = [](QWidget* c, int caracteres) {
    c->setFixedWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('W')) * caracteres + 14);
  };

  codigo_ = caja(0, 2);
  codigo_->setAlignment(Qt::AlignRight);
  anchoDe(codigo_, 2);
  fijarPista(codigo_, QStringLiteral("Código del campeonato (F8 : Búsqueda rápida)"));
  nombre_ = caja(1, 50);
  nombre_->setMinimumWidth(300);
  fijarPista(nombre_, QStringLiteral("Nombre del campeonato"));
  // limites_[0..3] become Text1_2..Text1_5. They accept only 0 to 2 digits and take their hints
  // from kPistasLimites in the same order.
  for (int i = 0; i < 4; ++i) {
    limites_[i] = caja(2 + i, 2);
    limites_[i]->setValidator(dosCifras);
    limites_[i]->setAlignment(Qt::AlignRight);
    anchoDe(limites_[i], 2);
    fijarPista(limites_[i], QString::fromUtf8(kPistasLimites[i]));
  }
  // Notes are cut to 250 characters by crearCajaNotas.
  observaciones_ = crearCajaNotas(cuerpo(), "Text1_6", 250);
  fijarPista(observaciones_, QStringLiteral("Observaciones sobre el campeonato"));
  federativo_ = new QCheckBox(QStringLiteral("Federativo"), cuerpo());
  federativo_->setObjectName(QStringLiteral("SSCheck1"));
  federativo_->setVisible(federacion);
  fijarPista(federativo_,
             QStringLiteral("Pulse la barra espaciadora para indicar si el campeonato es federativo o no."));
  editaAlPulsar(federativo_);
  nacional_ = new QCheckBox(QStringLiteral("Nacional"), cuerpo());
  nacional_->setObjectName(QStringLiteral("SSCheck2"));
  // This box is never visible. It only carries the stored Nacional flag from mostrarRegistro to
  // leerRegistro.
  nacional_->setVisible(false);
  zona_ = new QComboBox(cuerpo());
  zona_->setObjectName(QStringLiteral("Combo1"));
  zona_->addItems(kZonas);
  // Index -1 leaves no zone chosen, which leerRegistro reads as "keep zonaMostrada_".
  zona_->setCurrentIndex(-1);
  editaAlElegir(zona_);

  auto etiqueta = [this](const QString& texto) { return new QLabel(texto, cuerpo()); };
  auto* datos = new QGroupBox(QStringLiteral(" Datos del Campeonato "), cuerpo());
  datos->setObjectName(QStringLiteral("SSFrame1"));
  auto* g = new QGridLayout(datos);
  g->addWidget(etiqueta(QStringLiteral("Código")), 0, 0);
  g->addWidget(codigo_, 0, 1);
  g->addWidget(etiqueta(QStringLiteral("Nombre")), 1, 0);
  g->addWidget(nombre_, 1, 1, 1, 3);
  const char* grupos[2] = {"Puntos de suelta desde las islas", "Puntos de suelta desde fuera de las islas"};
  // Group 0 holds limites_[0] and [1] (islands) at grid columns 0–1. Group 1 holds limites_[2] and
  // [3] (outside) at columns 2–3.
  for (int grupo = 0; grupo < 2; ++grupo) {
    auto* marco = new QGroupBox(QString::fromUtf8(grupos[grupo]), datos);
    auto* m = new QGridLayout(marco);
    m->addWidget(etiqueta(QStringLiteral("Nº Palomas Concurso")), 0, 0);
    m->addWidget(limites_[grupo * 2], 0, 1);
    m->addWidget(etiqueta(QStringLiteral("Nº Palomas Puntuan")), 1, 0);
    m->addWidget(limites_[grupo * 2 + 1], 1, 1);
    g->addWidget(marco, 2, grupo * 2, 1, 2);
  }
  auto* filaZona = new QHBoxLayout;
  filaZona->addWidget(etiqueta(QStringLiteral("Zona")));
  filaZona->addWidget(zona_);
  filaZona->addSpacing(20);
  filaZona->addWidget(federativo_);
  filaZona->addWidget(nacional_);
  filaZona->addStretch();
  g->addLayout(filaZona, 3, 0, 1, 4);
  g->addWidget(etiqueta(QStringLiteral("Observaciones")), 4, 0, 1, 4);
  g->addWidget(observaciones_, 5, 0, 1, 4);
  // The stretch on the empty row 6 keeps the rows above packed at the top.
  g->setRowStretch(6, 1);
  return datos;
}

// The limits per race type: a grid of the championship's lines over the
  // entry line, each column as wide as the box under it.
QGroupBox* MantCamp::construirLimitesPorTipo(QValidator* dosCifras) {
  auto* marcoTipos = new QGroupBox(QStringLiteral(" Límites por Tipo de Concurso "), cuerpo());
  marcoTipos->setObjectName(QStringLiteral("FrameTConcurso"));
  tipoConcurso_ = new QComboBox(marcoTipos);
  tipoConcurso_->setObjectName(QStringLiteral("Combo2"));
  // The types are sorted in a local copy, so kTiposConcurso keeps its own order.
  QStringList tipos = kTiposConcurso;
  tipos.sort();
  tipoConcurso_->addItems(tipos);
  tipoConcurso_->setCurrentIndex(-1);
  // The line boxes Text1_7..Text1_10 stay out of the card's Enter order; teclas binds their keys
  // separately.
  for (int i = 0; i < 4; ++i) {
    auto* c = new QLineEdit(marcoTipos);
    c->setObjectName(QStringLiteral("Text1_%1").arg(7 + i));
    c->setMaxLength(2);
    c->setAlignment(Qt::AlignRight);
    c->setValidator(dosCifras);
    resaltarFoco(c);
    limitesLinea_[i] = c;
  }
  // The type list is sized to fit "MEDIO FONDO" plus 48 pixels. The same widths are given to the
  // grid columns, so each column sits over its box.
  const int anchoTipo = tipoConcurso_->fontMetrics().horizontalAdvance(QStringLiteral("MEDIO FONDO")) + 48;
  const int anchoLimite = 80;
  tipoConcurso_->setFixedWidth(anchoTipo);
  for (QLineEdit* c : limitesLinea_) c->setFixedWidth(anchoLimite);
  lineas_ = new QTableView(marcoTipos);
  lineas_->setObjectName(QStringLiteral("Grid1"));
  modeloLineas_ = new ui::ModeloRejilla<LimitesTConcurso>(columnasLineas(anchoTipo, anchoLimite), lineas_);
  ui::prepararRejilla(lineas_, modeloLineas_);
  lineas_->setSelectionMode(QAbstractItemView::NoSelection);
  lineas_->setFocusPolicy(Qt::NoFocus);
  // The grid is made exactly as wide as its columns plus both frame edges. Together with the zero
  // spacing below, this lines each column up with the entry box underneath it.
  int anchoLineas = 2 * lineas_->frameWidth();
  for (int c = 0; c < modeloLineas_->columnCount(); ++c) anchoLineas += lineas_->columnWidth(c);
  lineas_->setFixedWidth(anchoLineas);
  lineas_->setMinimumHeight(170);

  auto* t = new QGridLayout(marcoTipos);
  t->setHorizontalSpacing(0);
  auto* islas = new QLabel(QStringLiteral("Puntos de suelta desde las islas"), marcoTipos);
  islas->setObjectName(QStringLiteral("Label3_2"));
  auto* fuera = new QLabel(QStringLiteral("Puntos de suelta desde fuera de las islas"), marcoTipos);
  fuera->setObjectName(QStringLiteral("Label3_3"));
  for (QLabel* l : {islas, fuera}) {
    l->setAlignment(Qt::AlignCenter);
    l->setWordWrap(true);
  }
  // The captions span column pairs 1–2 and 3–4, over the island limits and the outside limits.
  t->addWidget(islas, 0, 1, 1, 2);
  t->addWidget(fuera, 0, 3, 1, 2);
  t->addWidget(lineas_, 1, 0, 1, 5);
  t->addWidget(tipoConcurso_, 2, 0);
  for (int i = 0; i < 4; ++i) t->addWidget(limitesLinea_[i], 2, 1 + i);
  t->setRowStretch(3, 1);
  return marcoTipos;
}

// The keys along the card and along the entry line.
void MantCamp::teclas(bool federacion) {
  // The code box alone identifies the record.
  fijarClaves({codigo_});
  // The zone list is chosen with the mouse or Tab: Enter passes it by.
  std::vector<QWidget*> orden = {codigo_, nombre_, limites_[0], limites_[1], limites_[2], limites_[3]};
  if (federacion) orden.push_back(federativo_);
  orden.push_back(observaciones_);
  fijarOrden(orden);
  // This must follow fijarOrden, which binds Enter in the notes to moving on. Called earlier, it
  // would be overridden.
  enterNuevaLinea(observaciones_);

  // The entry line: Enter moves along it and, in its last box, stores it.
  alPulsar(tipoConcurso_, Qt::Key_Return, [this] { limitesLinea_[0]->setFocus(Qt::TabFocusReason); });
  for (int i = 0; i < 4; ++i) {
    // Escape steps back one box; from limit 0 it goes back to the type list.
    QWidget* anterior = i == 0 ? static_cast<QWidget*>(tipoConcurso_) : limitesLinea_[i - 1];
    alPulsar(limitesLinea_[i], Qt::Key_Escape, [anterior] { anterior->setFocus(Qt::BacktabFocusReason); });
    if (i < 3)
      alPulsar(limitesLinea_[i], Qt::Key_Return, [this, i] { limitesLinea_[i + 1]->setFocus(Qt::TabFocusReason); });
  }
  alPulsar(limitesLinea_[3], Qt::Key_Return, [this] { guardarLinea(); });
  // Tab leaves the notes into the entry line and then passes through its boxes in order.
  setTabOrder(observaciones_, tipoConcurso_);
  for (int i = 0; i < 4; ++i) setTabOrder(i == 0 ? static_cast<QWidget*>(tipoConcurso_) : limitesLinea_[i - 1], limitesLinea_[i]);
}

void MantCamp::mostrarRegistro(const TipoCampeonato& c) {
  codigo_->setText(c.Codigo);
  nombre_->setText(c.Campeonato);
  limites_[0]->setText(textoLimite(c.NPalomas));
  limites_[1]->setText(textoLimite(c.NPalomasPuntuanIsla));
  limites_[2]->setText(textoLimite(c.NPalomasNoIsla));
  limites_[3]->setText(textoLimite(c.NPalomasPuntuanNoIsla));
  observaciones_->setPlainText(c.Observacion);
  federativo_->setChecked(c.Federativo);
  // A zone that is blank or not in the list shows no zone and is kept.
  if (columnas_.Zona) {
    zona_->setCurrentIndex(indiceZona(c.Zona.trimmed()));
    zonaMostrada_ = c.Zona.trimmed();
  }
  if (columnas_.Nacional) nacional_->setChecked(c.Nacional);
  // The grid reloads by the code just set at the top of this method.
  CargarCampeonatoTConcurso();
}

void MantCamp::limpiarCajas() {
  for (QLineEdit* c : {codigo_, nombre_, limites_[0], limites_[1], limites_[2], limites_[3]}) c->clear();
  observaciones_->clear();
  federativo_->setChecked(false);
  nacional_->setChecked(false);
  // The zone list keeps its choice: a new championship takes the zone of
  // the one shown before unless another is chosen.
  zonaMostrada_.clear();
  // The entry line and the grid empty along with the record's boxes.
  VaciarLinea();
  modeloLineas_->vaciar();
}

TipoCampeonato MantCamp::leerRegistro() const {
  TipoCampeonato c;
  c.Codigo = codigo_->text();
  c.Campeonato = nombre_->text();
  c.NPalomas = leerLimite(limites_[0]->text());
  c.NPalomasPuntuanIsla = leerLimite(limites_[1]->text());
  c.NPalomasNoIsla = leerLimite(limites_[2]->text());
  c.NPalomasPuntuanNoIsla = leerLimite(limites_[3]->text());
  c.Observacion = observaciones_->toPlainText();
  c.Federativo = federativo_->isChecked();
  // With no zone chosen, the kept zone is used. That is empty after limpiarCajas, or the shown
  // record's zone when it was blank or missing from the list.
  c.Zona = zona_->currentIndex() >= 0 ? zona_->currentText() : zonaMostrada_;
  c.Nacional = nacional_->isChecked();
  return c;
}

void MantCamp::CargarCampeonatoTConcurso() {
  // Reads the code box as it stands, even while it is being edited.
  modeloLineas_->mostrar(registros::CargarCampeonatoTConcurso(sesion_.gBaseDatos, codigo_->text()));
}

void MantCamp::VaciarLinea() {
  for (QLineEdit* c : limitesLinea_) c->clear();
  tipoConcurso_->setCurrentIndex(-1);
}

void MantCamp::guardarLinea() {
  LineaTConcurso linea;
  // With no type chosen, an empty type is passed on for ValidarDatosTConcurso to judge.
  linea.TConcurso = tipoConcurso_->currentIndex() >= 0 ? tipoConcurso_->currentText() : QString();
  for (int i = 0; i < 4; ++i) linea.limites[i] = limitesLinea_[i]->text();
  const ValidacionTConcurso v = ValidarDatosTConcurso(linea);
  if (!v.valida) {
    // Kept as typed, for correction.
    if (v.mensaje) Mensajes::mostrar(*v.mensaje, this);
    return;
  }
  // A returned message means the line was not stored. The line stays as typed and the grid is not
  // reloaded.
  if (const auto m = GuardarTconcurso(sesion_.gBaseDatos, sesion_.parametros.gClubPorDefecto, codigo_->text(),
                                      federativo_->isChecked(), v.limites)) {
    Mensajes::mostrar(*m, this);
    return;
  }
  CargarCampeonatoTConcurso();
  VaciarLinea();
  // Ready for the next line.
  tipoConcurso_->setFocus(Qt::OtherFocusReason);
}

// The card lives on the stack and runs modally until it closes.
void abrirMantCamp(Sesion& sesion, QWidget* padre) {
  MantCamp ficha(sesion, padre);
  ficha.exec();
}

}  // namespace vindaro::registros
