/*
 * Builds the copies panel of the basketing desk and prints its sheets. The panel is a fixed-size
 * raised frame holding one check box per copy and an "Imprimir" button, placed in twips that are
 * divided by 15 into pixels. ofrecer captions, ticks and shows or hides each box, then shows the
 * panel. eleccion reads back the boxes that are ticked and not hidden. The button hands that
 * choice to the callback set by fijarAlImprimir. imprimirHojas runs the sheets as one print job
 * and reports the PDF path.
 */
#include "PanelImpresion.h"

#include "app/impresion/Impresora.h"
#include "app/ui/Guardia.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Trabajo.h"

#include <QCheckBox>
#include <QPushButton>

namespace vindaro::ui {

namespace {
// Twips of the panel's layout to pixels.
constexpr int px(int twips) { return twips / 15; }
}  // namespace

PanelImpresion::PanelImpresion(QWidget* padre) : QFrame(padre) {
  setObjectName(QStringLiteral("panelImpresion"));
  setFrameShape(QFrame::Panel);
  setFrameShadow(QFrame::Raised);
  // Integer division: 3855 twips give 257 px wide and 3135 give 209 px high.
  setFixedSize(px(3855), px(3135));
  for (int i = 0; i < kCopiasHoja; ++i) {
    auto* c = new QCheckBox(NombresCopia()[i], this);
    c->setObjectName(QStringLiteral("chkCopia(%1)").arg(i));
    // Each box sits 360 twips (24 px) below the previous one, starting at 24 px from the top.
    c->setGeometry(px(360), px(360 + 360 * i), px(3375), px(255));
    copias_[std::size_t(i)] = c;
  }
  imprimir_ = new QPushButton(QStringLiteral("Imprimir"), this);
  imprimir_->setObjectName(QStringLiteral("Command1(6)"));
  imprimir_->setGeometry(px(2640), px(2640), px(1050), px(345));
  alPulsarBoton(imprimir_, [this] {
    // With no callback set, the panel just hides. A callback answering false keeps it open with
    // the same ticks.
    if (!alImprimir_ || alImprimir_(eleccion())) hide();
  });
  hide();
}

void PanelImpresion::ofrecer(const CopiasHoja& ofrecidas) {
  for (int i = 0; i < kCopiasHoja; ++i) {
    QCheckBox* c = copias_[std::size_t(i)];
    c->setText(NombresCopia()[i]);
    c->setChecked(true);
    c->setVisible(ofrecidas[std::size_t(i)]);
  }
  show();
}

CopiasHoja PanelImpresion::eleccion() const {
  CopiasHoja r{};
  // Visibility is the panel's own: a box offered counts while the panel
  // itself is hidden.
  for (int i = 0; i < kCopiasHoja; ++i)
    r[std::size_t(i)] = copias_[std::size_t(i)]->isChecked() && !copias_[std::size_t(i)]->isHidden();
  return r;
}

bool imprimirHojas(const QString& carpetaTrabajo, const std::vector<HojaEnceste>& hojas, QWidget* padre,
                   QString* rutaPdf) {
  bool fallo = false;
  const ResultadoImpresion r =
      imprimir(padre, carpetaTrabajo, {QStringLiteral("Imprimiendo las hojas de enceste...")}, [&](Impresora& imp) {
        const auto error = ImprimirHojasEnceste(imp, hojas, CargarEmblemas(carpetaTrabajo));
        fallo = error.has_value();
        return error;
      });
  // The path is cleared when drawing the sheets reported an error, even if the job produced a
  // file.
  if (rutaPdf) *rutaPdf = fallo ? QString() : r.rutaPdf;
  return r.dibujado && !fallo && !r.cancelado;
}

}  // namespace vindaro::ui
