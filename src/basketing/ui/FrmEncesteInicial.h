#pragma once
// "Módulo de Enceste": the start of a member's basketing (mode "0"), the
// per-basket list of a race date and release point (mode "1") and the
// national copy of every member's basketing sheet of them (mode "2").

#include "app/comun/Sesion.h"
#include "basketing/Enceste.h"

#include <QDialog>
#include <functional>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace vindaro::ui {

class FrmEncesteInicial : public QDialog {
 public:
  // Sizes the configuration window stored: machos, hembras, separate flag.
  struct TamanosGuardados {
    QString machos, hembras;
    bool separar = false;
  };
  // Opens the basket configuration of (date ISO, point, club) modally;
  // the sizes it stored, if any.
  using AbrirConfiguracion =
      std::function<std::optional<TamanosGuardados>(const QString&, const QString&, const QString&)>;
  // Shows the basketing desk for the hand-over.
  using AbrirMesa = std::function<void(const EntregaEnceste&)>;

  FrmEncesteInicial(Sesion& sesion, const QString& modo, QWidget* padre = nullptr);

  void fijarAbrirConfiguracion(AbrirConfiguracion f) { abrirConfiguracion_ = std::move(f); }
  void fijarAbrirMesa(AbrirMesa f) { abrirMesa_ = std::move(f); }
  // The last hand-over to the desk (tests and the desk's caller).
  const std::optional<EntregaEnceste>& entrega() const { return entrega_; }
  // The PDF of the last list or sheets printed to a file.
  const QString& ultimoPdf() const { return ultimoPdf_; }

 private:
  void cargarCarreras();
  std::optional<CarreraEnceste> carreraElegida() const;
  void elegirCarrera();
  void buscarSocio();
  bool validarDatos();
  void aceptar();
  void configuracion();
  void imprimir(bool conSocio);
  void comprobarClub();
  void imprimirTodos();
  void cargarTamanos(const CarreraEnceste& c);

  Sesion& sesion_;
  QString modo_;
  QLineEdit *cajaAnio_, *cajaClub_, *cajaSocio_, *txtHembras_, *txtMachos_;
  QLabel *etiquetaNombreSocio_, *etiquetaCestas_, *lblLicenciaNacional_;
  QComboBox* listaCarreras_;
  // The buttons, by the index of their object name Command1(i).
  enum Boton { kAceptar, kSalir, kConfiguracion, kImprimirSocio, kBotones };
  QPushButton* botones_[kBotones] = {};
  QString separar_ = QStringLiteral("NO");
  QString tagHembras_ = QStringLiteral("0"), tagMachos_ = QStringLiteral("0");
  // The chosen race has no sizes stored and the separate question has not
  // been asked for it yet: the sizes typed before the first "Aceptar" are
  // stored after that question.
  bool preguntarSeparar_ = false;
  AbrirConfiguracion abrirConfiguracion_;
  AbrirMesa abrirMesa_;
  std::optional<EntregaEnceste> entrega_;
  QString ultimoPdf_;
};

// Opens the start form in mode "0" (basketing), "1" (per-basket list) or
// "2" (the national copy of every member's basketing sheet).
void abrirEnceste(Sesion& sesion, QWidget* padre);
void abrirImprimirEnceste(Sesion& sesion, QWidget* padre);
void abrirImprimirTodosEncestes(Sesion& sesion, QWidget* padre);

}  // namespace vindaro::ui
