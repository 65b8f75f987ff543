#pragma once
// What the window tests of the record cards share: the small race day in
// a folder of its own, the messages read and answered in order, and
// typing into a box as a user does.

#include "app/Sesion.h"
#include "app/ui/Mensajes.h"
#include "fixtures/Fixtures.h"

#include <QApplication>
#include <QLineEdit>
#include <QtTest>
#include <memory>
#include <vector>

namespace vindaro::pruebas {

struct PruebaFicha {
  std::unique_ptr<fixtures::BaseTemporal> base;
  Sesion sesion;
  std::vector<Mensaje> mensajes;
  bool respuesta = true;  // the answer to questions

  // Before each test: a fresh small day; messages recorded, questions
  // answered with `respuesta`.
  void preparar() {
    base = std::make_unique<fixtures::BaseTemporal>();
    fixtures::cargarDiaPequeno(base->db);
    mensajes.clear();
    respuesta = true;
    Mensajes::fijarRespondedor([this](const Mensaje& m) {
      mensajes.push_back(m);
      return respuesta;
    });
  }
  void terminar() {
    Mensajes::fijarRespondedor({});
    sesion.gBaseDatos = QSqlDatabase();
    base.reset();
  }

  // The card of an installation, shown and active.
  template <typename Ventana>
  std::unique_ptr<Ventana> abrir(const QString& instalacion) {
    sesion.gBaseDatos = base->db;
    sesion.rutas = RutasTrabajo::de(base->dir.path());
    sesion.parametros.gClubPorDefecto = instalacion;
    auto v = std::make_unique<Ventana>(sesion);
    v->show();
    QApplication::setActiveWindow(v.get());
    if (!QTest::qWaitForWindowActive(v.get())) qFatal("la ficha no se activa");
    return v;
  }

  QStringList textos() const {
    QStringList t;
    for (const auto& m : mensajes) t << m.texto;
    return t;
  }

  template <typename T = QLineEdit>
  static T* control(QWidget* v, const char* nombre) {
    auto* c = v->findChild<T*>(QString::fromUtf8(nombre));
    if (!c) qFatal("no existe el control %s", nombre);
    return c;
  }
  // Replaces what the box holds by typing.
  static void teclear(QLineEdit* c, const QString& texto) {
    c->setFocus();
    c->selectAll();
    QTest::keyClick(c, Qt::Key_Backspace);
    QTest::keyClicks(c, texto);
  }
};

}  // namespace vindaro::pruebas
