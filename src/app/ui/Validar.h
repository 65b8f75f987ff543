#pragma once
// The lookups and guards as windows call them: on the main database, with
// their messages shown through the message module.

#include "app/reglas/Validaciones.h"

#include <optional>

class QComboBox;
class QLineEdit;
class QWidget;

namespace vindaro::ui {

// The record found; otherwise nothing, and the warning has been shown.
std::optional<CampeonatoHallado> ValidarCampeonato(const QSqlDatabase& db, const QString& codigo,
                                                   QWidget* padre = nullptr);
std::optional<PuntoSueltaHallado> ValidarPuntoSuelta(const QSqlDatabase& db, const QString& codigo,
                                                     QWidget* padre = nullptr);
std::optional<SocioHallado> ValidarSocio(const QSqlDatabase& db, const ClaveSocio& socio, QWidget* padre = nullptr);
std::optional<ClubHallado> ValidarClub(const QSqlDatabase& db, const QString& codigo, QWidget* padre = nullptr);
// True when pigeons may be added to the member (else the reason has been
// shown).
bool ValidarSocioPaloma(const QSqlDatabase& db, const ClaveSocio& socio, QWidget* padre = nullptr);

// True when the delete must be refused (the reason has been shown).
bool ComprobarBorrado(const QSqlDatabase& db, TipoFicha tipo, const QString& clave1,
                      const QString& clave2 = QString(), const QString& clave3 = QString(), QWidget* padre = nullptr);

// True when the installation `clubInstalacion` may change the code (else
// the reason has been shown).
bool ComprobarPermisoFederacion(TipoFicha tipo, const QString& codigo, const QString& clubInstalacion,
                                bool federativo = false, QWidget* padre = nullptr);

// Fills a ring-type list in table order and preselects "ESP".
void CargarTiposAnilla(const QSqlDatabase& db, QComboBox* lista, QWidget* padre = nullptr);

// Centres a window on its screen.
void CentrarFormulario(QWidget* ventana);

// Widens a window whose title would not fit in its title bar: the title in
// bold, beside the bar's icon and its three buttons, shows whole; also a
// window whose column layout fixes its size, and lays it out again later.
void AnchoParaTitulo(QWidget* ventana);

// Focuses an enabled box and selects all its text.
void SeleccionarTexto(QLineEdit* caja);

}  // namespace vindaro::ui
