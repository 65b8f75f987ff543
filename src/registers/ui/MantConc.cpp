#include "MantConc.h"

#include "app/BusquedaRapida.h"
#include "app/Constantes.h"
#include "app/Formato.h"
#include "app/ui/BusqRapi.h"
#include "app/ui/Controles.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Teclas.h"
#include "app/ui/Validar.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace vindaro::registros {

namespace {

const char* const kTiposConcurso[] = {"VELOCIDAD", "MEDIO FONDO", "FONDO", "GRAN FONDO"};

QString celda(const QTableWidget* g, int fila, int columna) {
  const QTableWidgetItem* i = g->item(fila, columna);
  return i ? i->text() : QString();
}

void ponerCelda(QTableWidget* g, int fila, int columna, const QString& texto) {
  auto* i = g->item(fila, columna);
  if (!i) {
    i = new QTableWidgetItem;
    g->setItem(fila, columna, i);
  }
  i->setText(texto);
}

// A number typed in a series box as a plain number: an empty box is 0,
// 007 is 7.
QString numeroLimpio(const QString& t) {
  bool ok = false;
  const qint64 n = t.trimmed().toLongLong(&ok);
  return QString::number(ok ? n : 0);
}

}  // namespace

MantConc::MantConc(Sesion& sesion, QWidget* padre) : MantConc(sesion, std::make_shared<EnvioConcurso>(), padre) {}

MantConc::MantConc(Sesion& sesion, std::shared_ptr<EnvioConcurso> envio, QWidget* padre)
    : VentanaFicha(sesion, fichaConcursos(sesion.gBaseDatos, sesion.parametros.gClubPorDefecto, envio), padre),
      sesion_(sesion),
      envio_(std::move(envio)) {
  construir();
  teclas();
  abrirFicha();
  irA(0, nullptr);
  focoClave();
}

void MantConc::construir() {
  auto* digitos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), this);
  auto* conSigno = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[+-]?\\d*")), this);
  auto* conMenos = new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?\\d*")), this);
  auto ancho = [](QWidget* c, int caracteres) {
    c->setFixedWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('W')) * caracteres + 14);
  };
  auto etiqueta = [this](const QString& t) { return new QLabel(t, cuerpo()); };

  SSTab1 = new QTabWidget(cuerpo());
  SSTab1->setObjectName(QStringLiteral("SSTab1"));
  auto* columna = new QVBoxLayout(cuerpo());
  columna->setContentsMargins(0, 0, 0, 0);
  columna->addWidget(SSTab1);

  // Boxes of Text1(0) .. Text1(14): width, digits, hint.
  const struct {
    int ancho;
    QValidator* validador;
    const char* pista;
  } cajas[15] = {
      {2, nullptr, "Número de concurso para dicha fecha"},
      {50, nullptr, "Nombre del concurso"},
      {2, nullptr, "Código del tipo de campeonato (F8 : Búsqueda rápida)"},
      {3, nullptr, "Código del punto de suelta (F6 : Búsqueda rápida)"},
      {1, digitos, "Duración del concurso (máximo 7 días)"},
      {2, digitos, ""},
      {4, digitos, "Nº total de palomas que concursan"},
      {4, digitos, "Nº de palomas que van a competir"},
      {4, digitos, "Nº de palomas que van a puntuar"},
      {5, digitos, "Puntos que se le asignan a la primera paloma"},
      {4, conSigno, "Incremento/Decremento de los puntos (+ : incremento/- : decremento)"},
      {4, digitos, "Nº de palomas designadas que van a competir"},
      {4, digitos, "Nº de palomas designadas que van a puntuar"},
      {5, digitos, "Puntos que se le asignan a la primera paloma designada"},
      {4, conSigno, "Incremento/Decremento de los puntos (+ : incremento/- : decremento)"},
  };
  for (int i = 0; i < 15; ++i) {
    auto* c = new QLineEdit(cuerpo());
    c->setObjectName(QStringLiteral("Text1_%1").arg(i));
    c->setMaxLength(cajas[i].ancho);
    if (cajas[i].validador) c->setValidator(cajas[i].validador);
    if (i != 1) ancho(c, std::max(cajas[i].ancho, 3));
    fijarPista(c, QString::fromUtf8(cajas[i].pista));
    Text1_[i] = c;
  }
  Text1_[1]->setMinimumWidth(330);
  Text1_[5]->setVisible(false);  // carries the race's percentage, never shown

  const char* pistasHora[4] = {"Fecha en el que se efectuará el concurso (F9 : Búsqueda rápida)",
                               "Hora de suelta de las palomas el dia del concurso", "Hora de apertura del concurso",
                               "Hora de cierre del concurso si fuera común para todos los socios"};
  for (int i = 0; i < 4; ++i) {
    auto* c = new QLineEdit(cuerpo());
    c->setObjectName(QStringLiteral("MaskEdBox1_%1").arg(i));
    c->setInputMask(i == 0 ? QStringLiteral("99/99/9999;_") : QStringLiteral("99:99:99;_"));
    ui::prepararCajaConMascara(c);
    ancho(c, 8);
    fijarPista(c, QString::fromUtf8(pistasHora[i]));
    MaskEdBox1_[i] = c;
  }

  const char* pistasListas[6] = {"Tipo de campeonato del concurso",
                                 "Lugar donde se van a soltar las palomas del concurso", "Tipo de concurso",
                                 "Tipo de serie del concurso", "", ""};
  for (int i = 0; i < 6; ++i) {
    auto* l = new QComboBox(cuerpo());
    l->setObjectName(QStringLiteral("Combo1_%1").arg(i));
    l->setEditable(i < 4);
    l->setInsertPolicy(QComboBox::NoInsert);
    if (i < 4) fijarPista(l, QString::fromUtf8(pistasListas[i]));
    editaAlElegir(l);
    Combo1_[i] = l;
  }
  Combo1_[0]->setMinimumWidth(260);
  Combo1_[1]->setMinimumWidth(260);

  // The fixed lists.
  const QStringList campeonatos = listaCampeonatos(sesion_.gBaseDatos);
  const QStringList puntos = listaPuntosSuelta(sesion_.gBaseDatos);
  Combo1_[0]->addItems(campeonatos);
  Combo1_[1]->addItems(puntos);
  QStringList tipos;
  for (const char* t : kTiposConcurso) tipos << QString::fromUtf8(t);
  tipos.sort();
  Combo1_[2]->addItems(tipos);
  Combo1_[3]->addItem(QStringLiteral("GENERAL"));
  Combo1_[4]->addItem(QString(), 0);
  for (const TipoApuesta& t : tiposApuesta(sesion_.gBaseDatos)) Combo1_[4]->addItem(t.texto, t.codigo);
  Combo1_[5]->addItem(QString());
  ancho(Combo1_[4], 10);
  ancho(Combo1_[5], 6);

  SSCheck1_[0] = new QCheckBox(QStringLiteral("Derby  "), cuerpo());
  SSCheck1_[1] = new QCheckBox(QStringLiteral(" Común"), cuerpo());
  const char* pistasCasillas[2] = {"Marque la opción si el concurso es un derby",
                                   "Marque la opción si la hora de cierre del concurso es común para todos los socios"};
  for (int i = 0; i < 2; ++i) {
    SSCheck1_[i]->setObjectName(QStringLiteral("SSCheck1_%1").arg(i));
    fijarPista(SSCheck1_[i], QString::fromUtf8(pistasCasillas[i]));
    editaAlPulsar(SSCheck1_[i]);
  }
  const char* opciones[3] = {" Pichones", " Adultas", " Pichones + Adultas"};
  const char* pistasOpciones[3] = {"Marque la opción si sólo se permiten pichones a concurso",
                                   "Marque la opción si sólo se permiten palomas adultas a concurso",
                                   "Marque la opción si se permiten pichones y palomas adultas a concurso"};
  for (int i = 0; i < 3; ++i) {
    SSOption1_[i] = new QRadioButton(QString::fromUtf8(opciones[i]), cuerpo());
    SSOption1_[i]->setObjectName(QStringLiteral("SSOption1_%1").arg(i));
    fijarPista(SSOption1_[i], QString::fromUtf8(pistasOpciones[i]));
    editaAlPulsar(SSOption1_[i]);
  }
  SSOption1_[2]->setChecked(true);

  Label2 = new QLabel(cuerpo());
  Label2->setObjectName(QStringLiteral("Label2"));
  Label2->setFrameShape(QFrame::Box);
  Label2->setAlignment(Qt::AlignCenter);
  Label2->setMinimumWidth(230);

  // ---- Tab 0: the race.
  auto* pagina0 = new QWidget;
  auto* datos = new QGroupBox(QStringLiteral(" Datos del Concurso "), pagina0);
  auto* g = new QGridLayout(datos);
  g->addWidget(etiqueta(QStringLiteral("Fecha Concurso")), 0, 0);
  g->addWidget(MaskEdBox1_[0], 0, 1);
  g->addWidget(etiqueta(QStringLiteral("Nº Concurso")), 0, 2);
  g->addWidget(Text1_[0], 0, 3);
  g->addWidget(etiqueta(QStringLiteral("Nombre del Concurso")), 1, 0);
  g->addWidget(Text1_[1], 1, 1, 1, 5);
  auto* campeonato = new QGroupBox(QStringLiteral(" Tipo de Campeonato "), datos);
  auto* gc = new QVBoxLayout(campeonato);
  gc->addWidget(Text1_[2]);
  gc->addWidget(Combo1_[0]);
  auto* punto = new QGroupBox(QStringLiteral("Punto de Suelta"), datos);
  auto* gp = new QGridLayout(punto);
  gp->addWidget(Text1_[3], 0, 0);
  gp->addWidget(Label2, 0, 1);
  gp->addWidget(Combo1_[1], 1, 0, 1, 2);
  g->addWidget(campeonato, 2, 0, 1, 2);
  g->addWidget(punto, 2, 2, 1, 4);
  auto* linea = new QHBoxLayout;
  linea->addWidget(etiqueta(QStringLiteral("Tipo de Concurso")));
  linea->addWidget(Combo1_[2]);
  linea->addWidget(etiqueta(QStringLiteral("Duración")));
  linea->addWidget(Text1_[4]);
  linea->addWidget(SSCheck1_[0]);
  linea->addWidget(etiqueta(QStringLiteral("Tipo de Series")));
  linea->addWidget(Combo1_[3]);
  linea->addStretch();
  g->addLayout(linea, 3, 0, 1, 6);
  auto* horas = new QGroupBox(QStringLiteral(" Hora de ... "), datos);
  auto* gh = new QGridLayout(horas);
  gh->addWidget(etiqueta(QStringLiteral("Suelta")), 0, 0);
  gh->addWidget(MaskEdBox1_[1], 0, 1);
  gh->addWidget(etiqueta(QStringLiteral("Apertura")), 1, 0);
  gh->addWidget(MaskEdBox1_[2], 1, 1);
  auto* general = new QGroupBox(QStringLiteral(" Palomas ... "), datos);
  auto* gg = new QGridLayout(general);
  const char* generales[] = {"Total", "A Competición", "Que Puntuan", "Puntos de la 1ª ...", "Incr./Decr."};
  for (int i = 0; i < 5; ++i) {
    gg->addWidget(etiqueta(QString::fromUtf8(generales[i])), 0, i);
    gg->addWidget(Text1_[6 + i], 1, i);
  }
  auto* designadas = new QGroupBox(QStringLiteral("Designadas ..."), datos);
  auto* gd = new QGridLayout(designadas);
  for (int i = 0; i < 4; ++i) {
    gd->addWidget(etiqueta(QString::fromUtf8(generales[i + 1])), 0, i);
    gd->addWidget(Text1_[11 + i], 1, i);
  }
  auto* bloques = new QHBoxLayout;
  bloques->addWidget(horas);
  bloques->addWidget(general);
  bloques->addWidget(designadas);
  g->addLayout(bloques, 4, 0, 1, 6);
  auto* c0 = new QVBoxLayout(pagina0);
  c0->addWidget(datos);
  c0->addStretch();
  SSTab1->addTab(pagina0, QStringLiteral("&Datos del Concurso "));

  // ---- Tab 1: closing, ages, further days, weather.
  auto* pagina1 = new QWidget;
  auto* cierre = new QGroupBox(QStringLiteral(" Hora de Cierre "), pagina1);
  auto* gci = new QHBoxLayout(cierre);
  gci->addWidget(SSCheck1_[1]);
  gci->addWidget(MaskEdBox1_[3]);
  gci->addStretch();
  auto* edades = new QGroupBox(QStringLiteral(" Palomas a Concurso "), pagina1);
  auto* ge = new QVBoxLayout(edades);
  for (QRadioButton* o : SSOption1_) ge->addWidget(o);

  SSFrame2_3 = new QGroupBox(QStringLiteral(" Hora de la ... "), pagina1);
  SSFrame2_3->setObjectName(QStringLiteral("SSFrame2_3"));
  const char* pistasDia[3] = {"Día que se desea modificar", "Hora de la puesta del Sol", "Hora de la salida del Sol"};
  for (int i = 0; i < 3; ++i) {
    auto* c = new QLineEdit(SSFrame2_3);
    c->setObjectName(QStringLiteral("MaskEdBox2_%1").arg(i));
    if (i == 0) {
      c->setMaxLength(1);
      ancho(c, 2);
    } else {
      c->setInputMask(QStringLiteral("99:99:99;_"));
      ui::prepararCajaConMascara(c);
      ancho(c, 8);
    }
    fijarPista(c, QString::fromUtf8(pistasDia[i]));
    MaskEdBox2_[i] = c;
  }
  Text3 = new QLineEdit(SSFrame2_3);
  Text3->setObjectName(QStringLiteral("Text3"));
  Text3->setValidator(digitos);
  Text3->setMaxLength(3);
  ancho(Text3, 4);
  fijarPista(Text3, QStringLiteral("Porcentaje de decremento de puntuación"));
  Grid1 = new QTableWidget(kDiasMaximos - 1, 3, SSFrame2_3);
  Grid1->setObjectName(QStringLiteral("Grid1"));
  Grid1->setHorizontalHeaderLabels({QStringLiteral("Puesta del Sol"), QStringLiteral("Salida del Sol"),
                                    QStringLiteral("Decremento %")});
  QStringList filasDia;
  for (int d = 2; d <= kDiasMaximos; ++d) filasDia << QStringLiteral("Día %1").arg(d);
  Grid1->setVerticalHeaderLabels(filasDia);
  Grid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid1->setSelectionMode(QAbstractItemView::NoSelection);
  Grid1->setFocusPolicy(Qt::NoFocus);
  Grid1->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Grid1->setMinimumHeight(Grid1->verticalHeader()->defaultSectionSize() * 7 + 6);
  auto* gdias = new QGridLayout(SSFrame2_3);
  const char* cabeceras[4] = {"-", "Puesta del Sol", "Salida del Sol", "Decremento %"};
  for (int i = 0; i < 4; ++i) gdias->addWidget(new QLabel(QString::fromUtf8(cabeceras[i]), SSFrame2_3), 0, i);
  for (int i = 0; i < 3; ++i) gdias->addWidget(MaskEdBox2_[i], 1, i);
  gdias->addWidget(Text3, 1, 3);
  gdias->addWidget(Grid1, 2, 0, 1, 4);

  Text1_15 = new QPlainTextEdit(pagina1);
  Text1_15->setObjectName(QStringLiteral("Text1_15"));
  Text1_15->setTabChangesFocus(true);
  Text1_15->setFixedHeight(70);
  fijarPista(Text1_15, QStringLiteral("Datos metereológicos que se esperan para el día del concurso"));
  auto* tiempo = new QGroupBox(QStringLiteral(" Datos Metereológicos "), pagina1);
  auto* gt = new QVBoxLayout(tiempo);
  gt->addWidget(Text1_15);

  auto* c1 = new QGridLayout(pagina1);
  c1->addWidget(cierre, 0, 0);
  c1->addWidget(edades, 1, 0);
  c1->addWidget(SSFrame2_3, 0, 1, 2, 1);
  c1->addWidget(tiempo, 2, 0, 1, 2);
  SSTab1->addTab(pagina1, QStringLiteral(" &General  "));

  // ---- Tab 2: the series.
  auto* pagina2 = new QWidget;
  auto* titulo = new QLabel(QStringLiteral("Datos sobre las Series"), pagina2);
  titulo->setAlignment(Qt::AlignCenter);
  titulo->setFrameShape(QFrame::Panel);
  Grid2 = new QTableWidget(1, 8, pagina2);
  Grid2->setObjectName(QStringLiteral("Grid2"));
  const QStringList cabecerasSerie = {QStringLiteral(" Número de la Serie"),
                                      QStringLiteral("Nº de Palomas que Componen la Serie"),
                                      QStringLiteral("Número de Series Participantes"),
                                      QStringLiteral(" Número de Series que Puntúan"),
                                      QStringLiteral(" Puntos para  la 1ª Serie"),
                                      QStringLiteral("  Increm.  Decrem."),
                                      QStringLiteral("Fecha"),
                                      QStringLiteral("Numero")};
  // The long headings break into lines to fit their columns.
  QStringList partidas;
  for (const QString& c : cabecerasSerie) {
    QStringList palabras = c.trimmed().split(' ', Qt::SkipEmptyParts);
    const qsizetype mitad = (palabras.size() + 1) / 2;
    partidas << (palabras.size() > 3 ? palabras.mid(0, mitad).join(' ') + '\n' + palabras.mid(mitad).join(' ')
                                     : c.trimmed());
  }
  Grid2->setHorizontalHeaderLabels(partidas);
  Grid2->setColumnHidden(6, true);
  Grid2->setColumnHidden(7, true);
  Grid2->verticalHeader()->setVisible(false);
  Grid2->setEditTriggers(QAbstractItemView::NoEditTriggers);
  Grid2->setSelectionBehavior(QAbstractItemView::SelectRows);
  Grid2->setSelectionMode(QAbstractItemView::SingleSelection);
  Grid2->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  Grid2->horizontalHeader()->setDefaultAlignment(Qt::AlignCenter);
  Grid2->horizontalHeader()->setMinimumHeight(44);
  Grid2->setMinimumHeight(200);
  const struct {
    int ancho;
    QValidator* validador;
    const char* pista;
  } cajasSerie[6] = {
      {2, nullptr, "Número o código de la serie que va a participar en el concurso"},
      {4, digitos, "Nº de palomas que van a componer la serie"},
      {4, digitos, "Nº de series que van a participar en el concurso"},
      {4, digitos, "Nº de series que van a puntuar"},
      {5, digitos, "Puntos que se le asignan a la primera serie"},
      {3, conMenos, "Incremento/Decremento de los puntos"},
  };
  auto* filaCajas = new QHBoxLayout;
  for (int i = 0; i < 6; ++i) {
    auto* c = new QLineEdit(pagina2);
    c->setObjectName(QStringLiteral("Text2_%1").arg(i));
    c->setMaxLength(cajasSerie[i].ancho);
    if (cajasSerie[i].validador) c->setValidator(cajasSerie[i].validador);
    fijarPista(c, QString::fromUtf8(cajasSerie[i].pista));
    filaCajas->addWidget(c);
    Text2_[i] = c;
  }
  Text2_[0]->setReadOnly(true);
  SSCommand2_[1] = new QPushButton(QStringLiteral("N&ueva"), pagina2);
  SSCommand2_[1]->setObjectName(QStringLiteral("SSCommand2_1"));
  SSCommand2_[0] = new QPushButton(QStringLiteral("E&liminar"), pagina2);
  SSCommand2_[0]->setObjectName(QStringLiteral("SSCommand2_0"));
  for (QPushButton* b : SSCommand2_) b->setAutoDefault(false);
  auto* botonesSerie = new QHBoxLayout;
  botonesSerie->addStretch();
  botonesSerie->addWidget(SSCommand2_[1]);
  botonesSerie->addWidget(SSCommand2_[0]);
  auto* c2 = new QVBoxLayout(pagina2);
  c2->addWidget(titulo);
  c2->addWidget(Grid2);
  c2->addLayout(filaCajas);
  c2->addLayout(botonesSerie);
  SSTab1->addTab(pagina2, QStringLiteral(" Se&ries  "));

  // ---- Tab 3: the pool.
  auto* pagina3 = new QWidget;
  auto* apuestas = new QGroupBox(QStringLiteral("Apuestas"), pagina3);
  auto* ga = new QGridLayout(apuestas);
  ga->addWidget(new QLabel(QStringLiteral("Tipo de PUL"), apuestas), 0, 0);
  ga->addWidget(Combo1_[4], 0, 1);
  ga->addWidget(new QLabel(QStringLiteral("PUL a la Serie"), apuestas), 1, 0);
  ga->addWidget(Combo1_[5], 1, 1);
  ga->setColumnStretch(2, 1);
  auto* c3 = new QVBoxLayout(pagina3);
  c3->addWidget(apuestas);
  c3->addStretch();
  // Alt+P belongs to "Copiar"; the tab is chosen with the mouse or Ctrl+Tab.
  SSTab1->addTab(pagina3, QStringLiteral("PUL"));

  anadirBoton(10, QStringLiteral("Co&piar"));
  ui::alPulsarBoton(boton(10), [this] { copiar(); });
  ui::alPulsarBoton(SSCommand2_[1], [this] { nuevaSerie(); });
  ui::alPulsarBoton(SSCommand2_[0], [this] { eliminarSerie(); });
  connect(SSTab1, &QTabWidget::currentChanged, this, [this](int i) {
    if (!pestanaPropia_) ui::protegido(this, [&] { cambioDePestana(i); });
  });
  connect(Grid2, &QTableWidget::cellDoubleClicked, this, [this](int fila, int) {
    if (celda(Grid2, fila, 0).trimmed().isEmpty()) return;
    for (int i = 0; i < 6; ++i) Text2_[i]->setText(celda(Grid2, fila, i));
    Text2_[1]->setFocus(Qt::TabFocusReason);
  });
  // Choosing no pool type leaves no pool series.
  connect(Combo1_[4], &QComboBox::activated, this, [this](int i) {
    if (i <= 0) {
      tipoMostrado_ = 0;
      Combo1_[5]->setCurrentIndex(0);
    }
  });
  // The scoring pigeons follow the competing ones.
  connect(Text1_[7], &QLineEdit::editingFinished, this, [this] {
    if (cargando()) return;
    if (const auto n = puntuanDe(Text1_[7]->text(), sesion_.parametros.gPorcentajePuntos))
      Text1_[8]->setText(QString::number(*n));
  });
}

void MantConc::teclas() {
  QLineEdit* fecha = MaskEdBox1_[0];
  fijarClaves({fecha, Text1_[0]});
  fijarOrden({fecha,       Text1_[0],    Text1_[1],    Text1_[2],    Combo1_[0],   Text1_[3],
              Combo1_[1],  Combo1_[2],   Text1_[4],    SSCheck1_[0], Combo1_[3],   MaskEdBox1_[1],
              MaskEdBox1_[2], Text1_[6], Text1_[7],    Text1_[8],    Text1_[9],    Text1_[10],
              Text1_[11],  Text1_[12],   Text1_[13],   Text1_[14]});

  alPulsar(fecha, Qt::Key_Return, [this] {
    sesion_.gFechaConcurso = MaskEdBox1_[0]->text();
    Text1_[0]->setFocus(Qt::TabFocusReason);
  });
  alPulsar(Text1_[0], Qt::Key_Return, [this] {
    Text1_[0]->setText(rellenarCodigo(Text1_[0]->text(), 2));
    sesion_.gNumeroConcurso = Text1_[0]->text();
    Text1_[1]->setFocus(Qt::TabFocusReason);
  });
  alPulsar(Text1_[2], Qt::Key_Return, [this] {
    buscarCampeonato(true);
    Combo1_[0]->setFocus(Qt::TabFocusReason);
  });
  alPulsar(Text1_[2], Qt::Key_F8, [this] {
    const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("Campeonato"));
    if (!r.elegida || r.codigo.isEmpty()) return;
    Text1_[2]->setText(r.codigo);
    buscarCampeonato(true);
    Combo1_[0]->setFocus(Qt::TabFocusReason);
  });
  alPulsar(Combo1_[0], Qt::Key_Return, [this] {
    const QString t = Combo1_[0]->currentText().trimmed();
    if (!t.isEmpty()) Text1_[2]->setText(t.right(2));
    Text1_[3]->setFocus(Qt::TabFocusReason);
  });
  alPulsar(Text1_[3], Qt::Key_Return, [this] {
    buscarPuntoSuelta(true);
    Combo1_[1]->setFocus(Qt::TabFocusReason);
  });
  alPulsar(Text1_[3], Qt::Key_F6, [this] {
    const RespuestaBusqueda r = buscarRapido(this, sesion_, QStringLiteral("PuntoSuelta"));
    if (!r.elegida || r.codigo.isEmpty()) return;
    Text1_[3]->setText(r.codigo);
    buscarPuntoSuelta(true);
    Combo1_[1]->setFocus(Qt::TabFocusReason);
  });
  alPulsar(Combo1_[1], Qt::Key_Return, [this] {
    const QString t = Combo1_[1]->currentText().trimmed();
    if (!t.isEmpty()) {
      Text1_[3]->setText(t.right(3));
      buscarPuntoSuelta(true);
    }
    Combo1_[2]->setFocus(Qt::TabFocusReason);
  });
  // The counts may not grow along the block.
  const std::pair<QLineEdit*, QLineEdit*> cuentas[] = {
      {Text1_[6], Text1_[7]}, {Text1_[7], Text1_[8]}, {Text1_[11], Text1_[12]}};
  const std::pair<QLineEdit*, QWidget*> siguientes[] = {{Text1_[7], Text1_[8]}, {Text1_[8], Text1_[9]},
                                                        {Text1_[12], Text1_[13]}};
  for (int i = 0; i < 3; ++i) {
    QLineEdit* antes = cuentas[i].first;
    QLineEdit* caja = cuentas[i].second;
    QWidget* siguiente = siguientes[i].second;
    alPulsar(caja, Qt::Key_Return, [this, antes, caja, siguiente] {
      if (comprobarMenor(antes, caja)) siguiente->setFocus(Qt::TabFocusReason);
    });
  }
  alPulsar(Text1_[14], Qt::Key_Return, [this] { SSTab1->setCurrentIndex(1); });

  // Tab 1.
  alPulsar(SSCheck1_[1], Qt::Key_Return, [this] { MaskEdBox1_[3]->setFocus(Qt::TabFocusReason); });
  alPulsar(SSCheck1_[1], Qt::Key_Escape, [this] { SSTab1->setCurrentIndex(0); });
  auto opcionMarcada = [this]() -> QWidget* {
    for (QRadioButton* o : SSOption1_)
      if (o->isChecked()) return o;
    return SSOption1_[2];
  };
  alPulsar(MaskEdBox1_[3], Qt::Key_Return, [opcionMarcada] { opcionMarcada()->setFocus(Qt::TabFocusReason); });
  alPulsar(MaskEdBox1_[3], Qt::Key_Escape, [this] { SSCheck1_[1]->setFocus(Qt::TabFocusReason); });
  for (QRadioButton* o : SSOption1_) {
    alPulsar(o, Qt::Key_Return, [this] {
      if (SSFrame2_3->isVisible())
        MaskEdBox2_[0]->setFocus(Qt::TabFocusReason);
      else
        Text1_15->setFocus(Qt::TabFocusReason);
    });
    alPulsar(o, Qt::Key_Escape, [this] { MaskEdBox1_[3]->setFocus(Qt::TabFocusReason); });
  }
  alPulsar(MaskEdBox2_[0], Qt::Key_Return, [this] { cargarDia(); });
  alPulsar(MaskEdBox2_[0], Qt::Key_Escape, [opcionMarcada] { opcionMarcada()->setFocus(Qt::TabFocusReason); });
  alPulsar(MaskEdBox2_[1], Qt::Key_Return, [this] { MaskEdBox2_[2]->setFocus(Qt::TabFocusReason); });
  alPulsar(MaskEdBox2_[1], Qt::Key_Escape, [this] { MaskEdBox2_[0]->setFocus(Qt::TabFocusReason); });
  alPulsar(MaskEdBox2_[2], Qt::Key_Return, [this] { Text3->setFocus(Qt::TabFocusReason); });
  alPulsar(MaskEdBox2_[2], Qt::Key_Escape, [this] { MaskEdBox2_[1]->setFocus(Qt::TabFocusReason); });
  alPulsar(Text3, Qt::Key_Return, [this] { escribirDia(); });
  alPulsar(Text1_15, Qt::Key_Return, [this] { SSTab1->setCurrentIndex(2); });
  alPulsar(Text1_15, Qt::Key_Escape, [opcionMarcada] { opcionMarcada()->setFocus(Qt::TabFocusReason); });

  // Tab 2: the series editor.
  alPulsar(Text2_[0], Qt::Key_Return, [this] {
    seleccionarSerie(Text2_[0]->text().trimmed());
    Text2_[1]->setFocus(Qt::TabFocusReason);
  });
  alPulsar(Text2_[0], Qt::Key_Escape, [this] { SSTab1->setCurrentIndex(1); });
  for (int i = 1; i < 6; ++i) {
    alPulsar(Text2_[i], Qt::Key_Escape, [this, i] { Text2_[i - 1]->setFocus(Qt::TabFocusReason); });
    alPulsar(Text2_[i], Qt::Key_Return, [this, i] {
      Text2_[i]->setText(numeroLimpio(Text2_[i]->text()));
      if (i == 3 && !comprobarMenor(Text2_[2], Text2_[3])) return;
      if (i < 5) {
        Text2_[i + 1]->setFocus(Qt::TabFocusReason);
        return;
      }
      const QString codigo = Text2_[0]->text().trimmed();
      if (codigo.isEmpty()) {
        Mensajes::informacion(QStringLiteral("No se puede añadir esta serie porque no tiene un número de serie "
                                             "asignado.\nPara lograrlo, pulse el botón Nueva."),
                              kTituloMensajes, this);
        SSCommand2_[1]->setFocus(Qt::TabFocusReason);
        return;
      }
      actualizarSerie(codigo);
      Text2_[0]->setFocus(Qt::TabFocusReason);
    });
  }

  // Leaving a box: the date, the times, the duration, the points.
  alSalir(fecha, [this]() -> std::optional<QString> {
    if (!MaskEdBox1_[0]->isEnabled()) return std::nullopt;
    const auto f = fechaDeCaja(MaskEdBox1_[0]->text());
    if (f && *f != kFechaVaciaIso) return std::nullopt;
    return kFechaIncorrecta;
  });
  for (QLineEdit* h : {MaskEdBox1_[1], MaskEdBox1_[2], MaskEdBox1_[3], MaskEdBox2_[1], MaskEdBox2_[2]}) {
    alSalir(h, [h]() -> std::optional<QString> {
      if (estadoHora(h->text()) == EstadoHora::Incorrecta) return kHoraIncorrecta;
      return std::nullopt;
    });
  }
  alSalir(Text1_[4], [this]() -> std::optional<QString> {
    if (const auto n = duracionValida(Text1_[4]->text())) {
      dias_ = *n;
      return std::nullopt;
    }
    dias_ = 0;
    return kDuracionIncorrecta;
  });
  for (QLineEdit* p : {Text1_[9], Text1_[13], Text2_[4]}) {
    alSalir(p, [p]() -> std::optional<QString> {
      if (p->text().trimmed().toLongLong() > kPuntosMaximos) return kPuntosFueraDeRango;
      return std::nullopt;
    });
  }
}

void MantConc::focoClave() {
  const FocoConcurso foco = std::exchange(envio_->foco, FocoConcurso::Ninguno);
  struct Destino {
    FocoConcurso foco;
    int pestana;
    QWidget* control;
  };
  const Destino destinos[] = {
      {FocoConcurso::Fecha, 0, MaskEdBox1_[0]},      {FocoConcurso::Duracion, 0, Text1_[4]},
      {FocoConcurso::Suelta, 0, MaskEdBox1_[1]},     {FocoConcurso::Apertura, 0, MaskEdBox1_[2]},
      {FocoConcurso::Cierre, 1, MaskEdBox1_[3]},     {FocoConcurso::Total, 0, Text1_[6]},
      {FocoConcurso::Competicion, 0, Text1_[7]},     {FocoConcurso::Puntuan, 0, Text1_[8]},
      {FocoConcurso::Puntos, 0, Text1_[9]},          {FocoConcurso::Incremento, 0, Text1_[10]},
      {FocoConcurso::CompeticionD, 0, Text1_[11]},   {FocoConcurso::PuntuanD, 0, Text1_[12]},
      {FocoConcurso::PuntosD, 0, Text1_[13]},        {FocoConcurso::IncrementoD, 0, Text1_[14]},
      {FocoConcurso::Dias, 1, MaskEdBox2_[0]},       {FocoConcurso::Series, 2, Text2_[1]},
      {FocoConcurso::TipoApuesta, 3, Combo1_[4]},
  };
  for (const Destino& d : destinos) {
    if (d.foco != foco || !d.control->isEnabled()) continue;
    irA(d.pestana, d.control);
    return;
  }
  // Otherwise the first tab, on the date while a new race is typed, else
  // on the name.
  irA(0, MaskEdBox1_[0]->isEnabled() ? static_cast<QWidget*>(MaskEdBox1_[0]) : Text1_[1]);
}

void MantConc::irA(int pestana, QWidget* control) {
  pestanaPropia_ = true;
  SSTab1->setCurrentIndex(pestana);
  pestanaPropia_ = false;
  if (pestana == 1) mostrarDias();
  if (!control) return;
  control->setFocus(Qt::OtherFocusReason);
  if (auto* l = qobject_cast<QLineEdit*>(control)) l->selectAll();
}

void MantConc::cambioDePestana(int indice) {
  switch (indice) {
    case 0:
      (MaskEdBox1_[0]->isEnabled() ? static_cast<QWidget*>(MaskEdBox1_[0]) : Text1_[1])->setFocus(Qt::TabFocusReason);
      break;
    case 1:
      if (!validarDuracion()) return;
      mostrarDias();
      SSCheck1_[1]->setFocus(Qt::TabFocusReason);
      break;
    case 2:
      if (Grid2->rowCount() == 1 && celda(Grid2, 0, 0).trimmed().isEmpty()) ui::VaciarGrid(Grid2);
      Text2_[1]->setFocus(Qt::TabFocusReason);
      break;
    case 3:
      if (seriesCambiadas_) rehacerListaSeries();
      break;
    default:
      break;
  }
}

bool MantConc::validarDuracion() {
  if (const auto n = duracionValida(Text1_[4]->text())) {
    dias_ = *n;
    return true;
  }
  dias_ = 0;
  Mensajes::critico(kDuracionIncorrecta, kTituloMensajes, this);
  irA(0, Text1_[4]);
  return false;
}

void MantConc::mostrarDias() {
  SSFrame2_3->setVisible(dias_ >= 2);
  for (int fila = 0; fila < kDiasMaximos - 1; ++fila) Grid1->setRowHidden(fila, fila + 2 > dias_);
}

void MantConc::buscarCampeonato(bool mensajeSiFalta) {
  const QString codigo = rellenarCodigo(Text1_[2]->text().isEmpty() ? QStringLiteral("0") : Text1_[2]->text(), 2);
  Text1_[2]->setText(codigo);
  if (!mensajeSiFalta) return;
  if (const auto c = ui::ValidarCampeonato(sesion_.gBaseDatos, codigo, this))
    Combo1_[0]->setCurrentText(c->gNombreCampeonato.trimmed() + QStringLiteral(" - ") + c->gCodigoCampeonato);
  else
    Combo1_[0]->setCurrentIndex(-1);
}

void MantConc::buscarPuntoSuelta(bool mensajeSiFalta) {
  const QString codigo = rellenarCodigo(Text1_[3]->text().isEmpty() ? QStringLiteral("0") : Text1_[3]->text(), 3);
  Text1_[3]->setText(codigo);
  if (!mensajeSiFalta) return;
  if (const auto p = ui::ValidarPuntoSuelta(sesion_.gBaseDatos, codigo, this)) {
    Combo1_[1]->setCurrentText(p->gNombrePuntoSuelta.trimmed() + QStringLiteral(" - ") + p->gCodigoPuntoSuelta);
    Label2->setText(QStringLiteral("X = %1   /   Y = %2").arg(p->gCoordenadaXPuntoSuelta).arg(p->gCoordenadaYPuntoSuelta));
  } else {
    Combo1_[1]->setCurrentIndex(-1);
    Label2->clear();
  }
}

void MantConc::mostrarRegistro(const Fila& registro) {
  ++mostrados_;
  const CajasConcurso c = cajasDeConcurso(
      registro, seriesDeConcurso(sesion_.gBaseDatos, registro.value(QStringLiteral("Fecha")).toString(),
                                 registro.value(QStringLiteral("Numero")).toString()));
  MaskEdBox1_[0]->setText(c.Fecha);
  Text1_[0]->setText(c.Numero);
  Text1_[1]->setText(c.Nombre);

  // A code no longer on file shows the lookup's message and stays in its
  // box, so that storing the race again keeps it.
  Text1_[2]->setText(c.TCampeonato);
  Combo1_[0]->setCurrentIndex(-1);
  Combo1_[0]->setEditText(QString());
  if (!c.TCampeonato.isEmpty())
    if (const auto h = ui::ValidarCampeonato(sesion_.gBaseDatos, c.TCampeonato, this))
      Combo1_[0]->setCurrentText(h->gNombreCampeonato.trimmed() + QStringLiteral(" - ") + h->gCodigoCampeonato);
  Text1_[3]->setText(c.PuntoSuelta);
  Combo1_[1]->setCurrentIndex(-1);
  Combo1_[1]->setEditText(QString());
  Label2->clear();
  if (!c.PuntoSuelta.isEmpty())
    if (const auto p = ui::ValidarPuntoSuelta(sesion_.gBaseDatos, c.PuntoSuelta, this)) {
      Combo1_[1]->setCurrentText(p->gNombrePuntoSuelta.trimmed() + QStringLiteral(" - ") + p->gCodigoPuntoSuelta);
      Label2->setText(
          QStringLiteral("X = %1   /   Y = %2").arg(p->gCoordenadaXPuntoSuelta).arg(p->gCoordenadaYPuntoSuelta));
    }

  Combo1_[2]->setCurrentText(c.TConcurso);
  Text1_[4]->setText(c.Duracion);
  Text1_[5]->setText(c.Porcentaje);
  SSCheck1_[0]->setChecked(c.Derby);
  Combo1_[3]->setCurrentText(c.TSerie);
  MaskEdBox1_[1]->setText(c.HSuelta);
  MaskEdBox1_[2]->setText(c.HApertura);
  const QString* numeros[] = {&c.Total,        &c.Competicion, &c.Puntuan, &c.Puntos,  &c.Incremento,
                              &c.CompeticionD, &c.PuntuanD,    &c.PuntosD, &c.IncrementoD};
  for (int i = 0; i < 9; ++i) Text1_[6 + i]->setText(*numeros[i]);
  SSCheck1_[1]->setChecked(c.HCierreUnica);
  MaskEdBox1_[3]->setText(c.HCierre);
  SSOption1_[c.PichonAdulta]->setChecked(true);
  Text1_15->setPlainText(c.Metereologia);

  // The further days.
  for (int fila = 0; fila < kDiasMaximos - 1; ++fila) {
    const DiaConcurso& d = c.dias[static_cast<size_t>(fila)];
    ponerCelda(Grid1, fila, 0, d.puesta);
    ponerCelda(Grid1, fila, 1, d.salida);
    ponerCelda(Grid1, fila, 2, d.decremento);
  }
  if (const auto n = duracionValida(c.Duracion)) {
    dias_ = *n;
  } else {
    dias_ = 0;
    Mensajes::critico(kDuracionIncorrecta, kTituloMensajes, this);
  }
  mostrarDias();

  // The pool type: one outside the catalogue shows none and is kept.
  tipoMostrado_ = c.CodigoApuestaTipo;
  Combo1_[4]->setCurrentIndex(c.CodigoApuestaTipo == 0 ? 0 : Combo1_[4]->findData(c.CodigoApuestaTipo));
  ponerSeries(c.series);
  rehacerListaSeries();
  Combo1_[5]->setCurrentIndex(std::max(0, Combo1_[5]->findText(c.serieApuesta)));
  seriesCambiadas_ = false;

  sesion_.gFechaConcurso = c.Fecha;
  sesion_.gNumeroConcurso = c.Numero;
}

void MantConc::limpiarCajas() {
  for (QLineEdit* c : Text1_) c->clear();
  Text1_15->clear();
  for (QLineEdit* c : MaskEdBox1_) c->clear();
  for (QLineEdit* c : MaskEdBox2_) c->clear();
  Text3->clear();
  for (int i = 0; i < 4; ++i) {
    Combo1_[i]->setCurrentIndex(-1);
    Combo1_[i]->setEditText(QString());
  }
  Label2->clear();
  tipoMostrado_ = 0;
  Combo1_[4]->setCurrentIndex(0);
  ponerSeries({});
  rehacerListaSeries();
  seriesCambiadas_ = false;
  for (QCheckBox* c : SSCheck1_) c->setChecked(false);
  SSOption1_[2]->setChecked(true);
  // A new race takes the one series type; the day rows last shown stay.
  if (ficha().estado().nuevo) Combo1_[3]->setCurrentIndex(0);
}

CajasConcurso MantConc::leerCajas() const {
  CajasConcurso c;
  c.Fecha = MaskEdBox1_[0]->text();
  c.Numero = Text1_[0]->text();
  c.Nombre = Text1_[1]->text();
  c.TCampeonato = Text1_[2]->text();
  c.PuntoSuelta = Text1_[3]->text();
  c.TConcurso = Combo1_[2]->currentText();
  c.Duracion = Text1_[4]->text();
  c.Porcentaje = Text1_[5]->text();
  c.Derby = SSCheck1_[0]->isChecked();
  c.TSerie = Combo1_[3]->currentText();
  c.HSuelta = MaskEdBox1_[1]->text();
  c.HApertura = MaskEdBox1_[2]->text();
  QString* numeros[] = {&c.Total,        &c.Competicion, &c.Puntuan, &c.Puntos,  &c.Incremento,
                        &c.CompeticionD, &c.PuntuanD,    &c.PuntosD, &c.IncrementoD};
  for (int i = 0; i < 9; ++i) *numeros[i] = Text1_[6 + i]->text();
  c.HCierreUnica = SSCheck1_[1]->isChecked();
  c.HCierre = MaskEdBox1_[3]->text();
  c.PichonAdulta = SSOption1_[0]->isChecked() ? 0 : SSOption1_[1]->isChecked() ? 1 : 2;
  c.Metereologia = Text1_15->toPlainText();
  const int tipo = Combo1_[4]->currentIndex();
  c.CodigoApuestaTipo = tipo > 0 ? Combo1_[4]->itemData(tipo).toLongLong() : tipo == 0 ? 0 : tipoMostrado_;
  c.serieApuesta = Combo1_[5]->currentText().trimmed();
  c.dias = diasDeRejilla();
  c.series = seriesDeRejilla();
  return c;
}

Fila MantConc::leerRegistro() const {
  envio_->cajas = leerCajas();
  return filaDeConcurso(envio_->cajas);
}

std::array<DiaConcurso, kDiasMaximos - 1> MantConc::diasDeRejilla() const {
  std::array<DiaConcurso, kDiasMaximos - 1> dias;
  for (int fila = 0; fila < kDiasMaximos - 1; ++fila)
    dias[static_cast<size_t>(fila)] = {celda(Grid1, fila, 0), celda(Grid1, fila, 1), celda(Grid1, fila, 2)};
  return dias;
}

void MantConc::cargarDia() {
  const QString t = MaskEdBox2_[0]->text().trimmed();
  if (t.isEmpty()) {
    Text1_15->setFocus(Qt::TabFocusReason);
    return;
  }
  bool ok = false;
  const int dia = t.toInt(&ok);
  if (!ok || dia < 2 || dia > dias_) return;
  const int fila = dia - 2;
  MaskEdBox2_[1]->setText(celda(Grid1, fila, 0));
  MaskEdBox2_[2]->setText(celda(Grid1, fila, 1));
  Text3->setText(numeroLimpio(celda(Grid1, fila, 2)));
  MaskEdBox2_[1]->setFocus(Qt::TabFocusReason);
}

void MantConc::escribirDia() {
  bool ok = false;
  const int dia = MaskEdBox2_[0]->text().trimmed().toInt(&ok);
  if (ok && dia >= 2 && dia <= dias_ && estadoHora(MaskEdBox2_[1]->text()) == EstadoHora::Valida &&
      estadoHora(MaskEdBox2_[2]->text()) == EstadoHora::Valida) {
    const QString decremento = numeroLimpio(Text3->text());
    if (decremento.toInt() > 100) {
      Mensajes::aviso(kDecrementoIncorrecto, kTituloMensajes, this);
      Text3->selectAll();
      return;
    }
    const int fila = dia - 2;
    ponerCelda(Grid1, fila, 0, MaskEdBox2_[1]->text());
    ponerCelda(Grid1, fila, 1, MaskEdBox2_[2]->text());
    ponerCelda(Grid1, fila, 2, decremento);
    if (const auto m = comprobarHorasSol(diasDeRejilla(), dia, sesion_.parametros.gMaxDifSol))
      Mensajes::mostrar(*m, this);
    MaskEdBox2_[0]->clear();
    MaskEdBox2_[1]->clear();
    MaskEdBox2_[2]->clear();
    Text3->setText(QStringLiteral("0"));
  }
  MaskEdBox2_[0]->setFocus(Qt::TabFocusReason);
}

std::vector<SerieConcurso> MantConc::seriesDeRejilla() const {
  std::vector<SerieConcurso> r;
  for (int fila = 0; fila < Grid2->rowCount(); ++fila) {
    SerieConcurso s{celda(Grid2, fila, 0), celda(Grid2, fila, 1), celda(Grid2, fila, 2), celda(Grid2, fila, 3),
                    celda(Grid2, fila, 4), celda(Grid2, fila, 5), celda(Grid2, fila, 6), celda(Grid2, fila, 7)};
    r.push_back(s);
  }
  return r;
}

void MantConc::ponerSeries(const std::vector<SerieConcurso>& series) {
  ui::VaciarGrid(Grid2);
  if (series.empty()) return;
  Grid2->setRowCount(static_cast<int>(series.size()));
  for (int fila = 0; fila < static_cast<int>(series.size()); ++fila) {
    const SerieConcurso& s = series[static_cast<size_t>(fila)];
    const QString columnas[8] = {s.Codigo, s.NPalomas, s.NSeries, s.NSPuntuan, s.PuntosS, s.IncrementoS, s.Fecha, s.Numero};
    for (int c = 0; c < 8; ++c) ponerCelda(Grid2, fila, c, columnas[c]);
  }
}

void MantConc::seleccionarSerie(const QString& codigo) {
  for (int fila = Grid2->rowCount() - 1; fila >= 0; --fila) {
    if (celda(Grid2, fila, 0).trimmed() != codigo) continue;
    for (int i = 0; i < 6; ++i) Text2_[i]->setText(celda(Grid2, fila, i));
    return;
  }
}

void MantConc::actualizarSerie(const QString& codigo) {
  std::vector<SerieConcurso> series = seriesDeRejilla();
  // A lone blank row is the empty grid.
  if (series.size() == 1 && series[0].Codigo.trimmed().isEmpty()) series.clear();
  auto it = std::find_if(series.rbegin(), series.rend(),
                         [&](const SerieConcurso& s) { return s.Codigo.trimmed() == codigo; });
  SerieConcurso nueva{Text2_[0]->text(), Text2_[1]->text(), Text2_[2]->text(), Text2_[3]->text(),
                      Text2_[4]->text(), Text2_[5]->text(), sesion_.gFechaConcurso, sesion_.gNumeroConcurso};
  if (it != series.rend()) {
    nueva.Fecha = it->Fecha;
    nueva.Numero = it->Numero;
    *it = nueva;
  } else {
    series.push_back(nueva);
  }
  ponerSeries(series);
  for (QLineEdit* c : Text2_) c->clear();
  seriesCambiadas_ = true;
}

void MantConc::nuevaSerie() {
  Text2_[0]->setText(siguienteCodigoSerie(seriesDeRejilla()));
  for (int i = 1; i < 6; ++i) Text2_[i]->clear();
  Text2_[1]->setFocus(Qt::TabFocusReason);
}

void MantConc::eliminarSerie() {
  const int fila = std::max(0, Grid2->currentRow());
  const QString codigo = celda(Grid2, fila, 0).trimmed();
  if (!codigo.isEmpty() && ui::ComprobarBorrado(sesion_.gBaseDatos, TipoFicha::Serie, codigo,
                                                MaskEdBox1_[0]->text(), Text1_[0]->text(), this))
    return;
  if (Mensajes::pregunta(QStringLiteral("¿Eliminar la serie : %1?").arg(codigo), kTituloMensajes, this)) {
    if (Grid2->rowCount() > 1)
      Grid2->removeRow(fila);
    else if (!codigo.isEmpty())
      ui::VaciarGrid(Grid2);
    seriesCambiadas_ = true;
  }
  for (int i = 1; i < 6; ++i) Text2_[i]->clear();
  Text2_[1]->setFocus(Qt::TabFocusReason);
}

void MantConc::rehacerListaSeries() {
  const QString elegida = Combo1_[5]->currentText().trimmed();
  QStringList codigos;
  for (const SerieConcurso& s : seriesDeRejilla())
    if (!s.Codigo.trimmed().isEmpty() && !codigos.contains(s.Codigo.trimmed())) codigos << s.Codigo.trimmed();
  codigos.sort();
  Combo1_[5]->clear();
  Combo1_[5]->addItem(QString());
  Combo1_[5]->addItems(codigos);
  Combo1_[5]->setCurrentIndex(std::max(0, Combo1_[5]->findText(elegida)));
}

bool MantConc::comprobarMenor(QLineEdit* antes, QLineEdit* caja) {
  bool okAntes = false, okCaja = false;
  const qint64 a = antes->text().trimmed().toLongLong(&okAntes);
  const qint64 c = caja->text().trimmed().toLongLong(&okCaja);
  if (okAntes && okCaja && c > a) {
    Mensajes::aviso(kPalomasMenor, kTituloMensajes, this);
    caja->setFocus(Qt::TabFocusReason);
    caja->selectAll();
    return false;
  }
  return true;
}

void MantConc::copiar() {
  const QString fecha = MaskEdBox1_[0]->text();
  const QString numero = Text1_[0]->text().trimmed();
  const auto iso = fechaDeCaja(fecha);
  if (numero.isEmpty() || !iso || *iso == kFechaVaciaIso) {
    Mensajes::aviso(QStringLiteral("Para copiar los datos de otro concurso debe introducir : \n\n"
                                   "     - Fecha de Concurso.\n     - Código de Concurso."),
                    kTituloMensajes, this);
    if (MaskEdBox1_[0]->isEnabled()) MaskEdBox1_[0]->setFocus(Qt::TabFocusReason);
    return;
  }
  const int antes = mostrados_;
  buscar();
  if (mostrados_ == antes) return;  // nothing chosen: the card keeps what it showed
  // The copied race goes under the key typed; so do its series.
  MaskEdBox1_[0]->setText(fecha);
  Text1_[0]->setText(numero);
  for (int fila = 0; fila < Grid2->rowCount(); ++fila) {
    ponerCelda(Grid2, fila, 6, fecha);
    ponerCelda(Grid2, fila, 7, rellenarCodigo(numero, 2));
  }
  sesion_.gFechaConcurso = fecha;
  sesion_.gNumeroConcurso = rellenarCodigo(numero, 2);
  focoClave();
}

void abrirMantConc(Sesion& sesion, QWidget* padre) {
  MantConc ficha(sesion, padre);
  ficha.exec();
}

}  // namespace vindaro::registros
