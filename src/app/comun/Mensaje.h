#pragma once
// A message for the user, as the logic hands it to the windows: the kind
// of box, its title and its text. Windows show it through the message
// module.

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

namespace vindaro {

enum class TipoMensaje {
  Informacion,
  Aviso,
  Critico,
  Pregunta,
  Simple,  // OK button only, no icon
  PreguntaAceptar,  // OK and Cancel, warning icon; true when the answer is OK
};

// Whether the kind asks the user something (its answer matters).
inline bool esPregunta(TipoMensaje t) { return t == TipoMensaje::Pregunta || t == TipoMensaje::PreguntaAceptar; }

// A list within a message's text: `encabezado`, then each of `elementos`
// on a line of its own ("- …"), the first `tope` of them and then how many
// more ("- y 3 más."). `total`, when given, is how many there are in all
// where `elementos` holds only the first of them (a list kept short while
// it is gathered).
inline QString listaEnMensaje(const QString& encabezado, const QStringList& elementos, qsizetype tope,
                              qsizetype total = -1) {
  if (total < elementos.size()) total = elementos.size();
  QStringList lineas{encabezado};
  for (qsizetype i = 0; i < elementos.size() && i < tope; ++i) lineas << QStringLiteral("- ") + elementos[i];
  if (total > tope) lineas << QStringLiteral("- y %1 más.").arg(total - tope);
  return lineas.join(u'\n');
}

struct Mensaje {
  TipoMensaje tipo;
  QString titulo;  // empty: "VINDARO"
  QString texto;
  // A question whose Yes destroys something: "No" (or "Cancelar") is the
  // default button, so that an Enter typed ahead answers No.
  bool noPorDefecto = false;
};

// The messages of one run gathered to be shown once, together: a message
// given again (same kind, title and text) is kept once with its count, and
// past a bound of different messages the rest are only counted, so that a
// file of millions of refused lines holds a bounded list.
class RecopilacionMensajes {
 public:
  static constexpr size_t kMaximoDistintos = 200;

  void anadir(const Mensaje& m) {
    const QString clave = QString::number(int(m.tipo)) + QChar(0x1F) + m.titulo + QChar(0x1F) + m.texto;
    if (const auto i = indice_.constFind(clave); i != indice_.constEnd()) {
      ++entradas_[*i].veces;
    } else if (entradas_.size() < kMaximoDistintos) {
      indice_.insert(clave, entradas_.size());
      entradas_.push_back({m, 1});
    } else {
      ++omitidos_;
    }
  }
  void operator()(const Mensaje& m) { anadir(m); }
  bool vacia() const { return entradas_.empty(); }

  // Each message once, in the order first given; " (N veces)" after one
  // given N times, and a last line counting those left out.
  std::vector<Mensaje> mensajes() const {
    std::vector<Mensaje> r;
    for (const Entrada& e : entradas_) {
      Mensaje m = e.mensaje;
      if (e.veces > 1) m.texto += QStringLiteral(" (%1 veces)").arg(e.veces);
      r.push_back(std::move(m));
    }
    if (omitidos_ > 0)
      r.push_back({TipoMensaje::Aviso, entradas_.front().mensaje.titulo,
                   QStringLiteral("Y %1 mensajes más, que no se muestran.").arg(omitidos_)});
    return r;
  }

 private:
  struct Entrada {
    Mensaje mensaje;
    qint64 veces;
  };
  std::vector<Entrada> entradas_;
  QHash<QString, size_t> indice_;
  qint64 omitidos_ = 0;
};

}  // namespace vindaro
