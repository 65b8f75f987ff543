#pragma once
// The lookups and guards as windows call them: on the main database, with
// their messages shown through the message module.

#include "app/Validaciones.h"

class QComboBox;
class QLineEdit;
class QWidget;

namespace vindaro::ui {

// True when found; otherwise the warning has been shown.
bool ValidarCampeonato(const QString& codigo, QWidget* padre = nullptr);
bool ValidarPuntoSuelta(const QString& codigo, QWidget* padre = nullptr);
bool ValidarSocio(const QString& club, const QString& socio, QWidget* padre = nullptr);
bool ValidarClub(const QString& codigo, QWidget* padre = nullptr);
bool ValidarSocioPaloma(const QString& club, const QString& socio, QWidget* padre = nullptr);

// True when the delete must be refused (the reason has been shown).
bool ComprobarBorrado(TipoFicha tipo, const QString& clave1, const QString& clave2 = QString(),
                      const QString& clave3 = QString(), QWidget* padre = nullptr);

// True when this installation may change the code (else the reason has
// been shown).
bool ComprobarPermisoFederacion(TipoFicha tipo, const QString& codigo, bool federativo = false,
                                QWidget* padre = nullptr);

// Fills a ring-type list in table order and preselects "ESP".
void CargarTiposAnilla(QComboBox* lista, QWidget* padre = nullptr);

// Centres a window on its screen.
void CentrarFormulario(QWidget* ventana);

// Focuses an enabled box and selects all its text.
void SeleccionarTexto(QLineEdit* caja);

}  // namespace vindaro::ui
