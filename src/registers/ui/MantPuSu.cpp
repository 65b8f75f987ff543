/*
 * Shows one release point at a time in a modal card. The constructor makes the boxes, checks and
 * frame, wires Enter order and the coordinate checks, then opens the record. The base
 * VentanaFichaDe<PuntoSuelta> calls mostrarRegistro, limpiarCajas and leerRegistro to move data
 * between a PuntoSuelta and the boxes. Coordinates are shown grouped, and a bad one is refused on
 * leaving its box. Reading starts from the shown record, so empty coordinate boxes keep their
 * stored values.
 */
#include "MantPuSu.h"

#include "app/reglas/ParametrosSistema.h"

#include "CajaNotas.h"
#include "app/ui/Controles.h"
#include "registers/PuntosSuelta.h"
#include "registers/Socios.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace vindaro::registros {

namespace {

ui::PresentacionFicha presentacionPunto() {
  ui::PresentacionFicha p;
  p.ventana = QStringLiteral("MantPuSu");
  p.titulo = QStringLiteral("Ficha de Puntos de Suelta");
  p.etiquetaPista = QStringLiteral("Label2");
  // F6 opens the quick search in its "PuntoSuelta" mode, and F7 is ignored.
  p.teclaBusqueda = Qt::Key_F6;
  p.modoBusqueda = QStringLiteral("PuntoSuelta");
  p.teclaIgnorada = Qt::Key_F7;
  return p;
}

}  // namespace

MantPuSu::MantPuSu(const Sesion& sesion, QWidget* padre)
    : VentanaFichaDe<PuntoSuelta>(sesion, fichaPuntosSuelta(sesion.gBaseDatos, sesion.parametros.gClubPorDefecto), presentacionPunto(), padre) {
  auto caja = [this](int indice, int longitud, const char* pista) {
    auto* c = new QLineEdit(cuerpo());
    c->setObjectName(QStringLiteral("Text1_%1").arg(indice));
    c->setMaxLength(longitud);
    fijarPista(c, QString::fromUtf8(pista));
    return c;
  };
  auto anchoDe = [](QWidget* c, int caracteres) {
    // Measured on '9', since these boxes hold digits, plus 16 pixels; e.g. an 8-pixel digit and 10
    // characters give 96 pixels.
    c->setFixedWidth(c->fontMetrics().horizontalAdvance(QLatin1Char('9')) * caracteres + 16);
  };
  // The code has at most three characters and is right-aligned.
  codigo_ = caja(0, 3, "Código del punto de suelta (F6 : Búsqueda Rápida)");
  codigo_->setAlignment(Qt::AlignRight);
  anchoDe(codigo_, 4);
  nombre_ = caja(1, 50, "Nombre del punto de suelta");
  nombre_->setMinimumWidth(320);
  // Nine characters: the grouped text of seven digits.
  coordenadaX_ = caja(2, 9, "Coordenada X del punto de suelta");
  coordenadaY_ = caja(3, 9, "Coordenada Y del punto de suelta");
  distancia_ = caja(4, 9,
                    "Distancia mínima para el cálculo de la velocidad de las palomas, a partir del 2º día");
  for (QLineEdit* c : {coordenadaX_, coordenadaY_, distancia_}) {
    ui::soloCifras(c);
    c->setAlignment(Qt::AlignRight);
    anchoDe(c, 10);
  }
  islas_ = new QCheckBox(QStringLiteral("Desde las islas"), cuerpo());
  islas_->setObjectName(QStringLiteral("chkIslaNoInsular"));
  // Pressing the tick starts an edit.
  editaAlPulsar(islas_);
  ubicacion_ = crearCajaNotas(cuerpo(), "Text1_5", 250);
  fijarPista(ubicacion_, QStringLiteral("Ubicación del punto de suelta"));

  // A coordinate shows grouped once left; one of more than seven digits
  // cannot be left (nor stored) until corrected.
  const std::pair<QLineEdit*, const char*> coordenadas[] = {{coordenadaX_, "X"}, {coordenadaY_, "Y"}};
  for (const auto& [c, eje] : coordenadas) {
    // Captured as c = c because a structured binding cannot be captured directly before C++20.
    // Regrouping is skipped while a record loads.
    connect(c, &QLineEdit::editingFinished, this, [this, c = c] {
      if (!cargando()) c->setText(coordenadaAlSalir(c->text()));
    });
    alSalir(c, [c = c, eje = QString::fromLatin1(eje)]() -> std::optional<QString> {
      const auto r = leerCoordenadaPunto(c->text(), eje);
      // An invalid coordinate returns its message, which keeps the focus in the box.
      if (r.valido) return std::nullopt;
      return r.mensaje;
    });
  }

  auto* marco = new QGroupBox(QStringLiteral(" Punto de Suelta "), cuerpo());
  auto* g = new QGridLayout(marco);
  auto etiqueta = [marco](const char* texto) { return new QLabel(QString::fromUtf8(texto), marco); };
  g->addWidget(etiqueta("Código"), 0, 0);
  g->addWidget(codigo_, 0, 1);
  g->addWidget(etiqueta("Nombre"), 1, 0);
  g->addWidget(nombre_, 1, 1, 1, 4);
  g->addWidget(etiqueta("Coordenada X"), 2, 0);
  g->addWidget(coordenadaX_, 2, 1);
  g->addWidget(etiqueta("Coordenada Y"), 2, 2);
  g->addWidget(coordenadaY_, 2, 3);
  g->addWidget(etiqueta("Distancia Mínima"), 3, 0);
  g->addWidget(distancia_, 3, 1);
  g->addWidget(islas_, 3, 2, 1, 2);
  g->addWidget(etiqueta("Ubicación"), 4, 0, Qt::AlignTop);
  g->addWidget(ubicacion_, 4, 1, 1, 4);
  g->setColumnStretch(4, 1);
  auto* columna = new QVBoxLayout(cuerpo());
  columna->setContentsMargins(0, 0, 0, 0);
  columna->addWidget(marco);

  // The code alone is the key box.
  fijarClaves({codigo_});
  fijarOrden({codigo_, nombre_, coordenadaX_, coordenadaY_, distancia_, islas_, ubicacion_});
  // Enter in the location box adds a new line instead of moving on, since it is the last box of
  // the order.
  enterNuevaLinea(ubicacion_);
  abrirFicha();
}

void MantPuSu::mostrarRegistro(const PuntoSuelta& p) {
  codigo_->setText(p.Codigo);
  nombre_->setText(p.Nombre);
  // The coordinates are stored as qint64 and narrowed to 32 bits for textoCoordenada.
  coordenadaX_->setText(textoCoordenada(static_cast<std::int32_t>(p.CoordenadaX)));
  coordenadaY_->setText(textoCoordenada(static_cast<std::int32_t>(p.CoordenadaY)));
  distancia_->setText(textoDistancia(p.DistanciaM));
  ubicacion_->setPlainText(p.Direccion);
  islas_->setChecked(p.IslaNoInsular);
}

void MantPuSu::limpiarCajas() {
  for (QLineEdit* c : {codigo_, nombre_, coordenadaX_, coordenadaY_, distancia_}) c->clear();
  ubicacion_->clear();
  islas_->setChecked(false);
}

PuntoSuelta MantPuSu::leerRegistro() const {
  // A coordinate box left empty keeps the stored value (0 on a new point);
  // a bad one was refused on leaving the box.
  PuntoSuelta p = ficha().estado().nuevo ? PuntoSuelta{} : ficha().mostrado();
  p.Codigo = codigo_->text();
  p.Nombre = nombre_->text();
  const std::pair<QLineEdit*, qint64*> coordenadas[] = {{coordenadaX_, &p.CoordenadaX}, {coordenadaY_, &p.CoordenadaY}};
  for (const auto& [caja, valor] : coordenadas)
    if (const auto v = leerCoordenadaPunto(caja->text(), QString()); v.valido && v.registro) *valor = *v.registro;
  p.DistanciaM = leerDistancia(distancia_->text());
  p.Direccion = ubicacion_->toPlainText();
  p.IslaNoInsular = islas_->isChecked();
  return p;
}

void abrirMantPuSu(Sesion& sesion, QWidget* padre) {
  MantPuSu ficha(sesion, padre);
  ficha.exec();
}

}  // namespace vindaro::registros
