#pragma once
// The parameter forms' data: the installation club, the mail settings and
// the committee's secretary, the calculation methods and the competition
// parameters. Each form reads its values into a struct, the window edits
// the struct, and the save here checks and stores it on the first Genera
// record (and, for the mail, in the per-user settings file).

#include "app/datos/Datos.h"
#include "app/reglas/Ajustes.h"

#include <QString>
#include <cstdint>
#include <optional>
#include <vector>

namespace vindaro {

// ---- Installation club and pictures flag ----------------------------------

struct ParametrosInstalacion {
  QString clubPorDefecto;  // stored exactly as typed
  bool dibujo = false;
};

ParametrosInstalacion leerParametrosInstalacion(const QSqlDatabase& db);
// Stores the club code as typed (an empty one as one blank) and the flag.
void guardarParametrosInstalacion(const QSqlDatabase& db, const ParametrosInstalacion& p);

// ---- Mail settings and the committee's secretary ---------------------------

// ---- The web database's connection ----------------------------------------

struct AjustesWeb {
  QString servidor, usuario, contrasena;
  bool cifrado = true;
  QString certificadoCA;
};

inline const QString kPuertoWebIncorrecto = QStringLiteral("El puerto del servidor WEB no es correcto.");

// The group "Web" of the settings file; an absent "Cifrado" reads as "SI".
AjustesWeb leerAjustesWeb();
// The message of a value that cannot be stored: a port (after the last
// ":" of a host) that is not a number from 1 to 65535.
std::optional<QString> validar(const AjustesWeb& a);
// Stores the group "Web" (server, account and certificate without
// surrounding blanks, the password sealed) through guardarAjustes. Throws
// ErrorBD with validar's message, with the sealing's when the password
// cannot be sealed, or naming the file and the cause (never a value) when
// it cannot be written; the file then stays as it was.
void guardarAjustesWeb(const AjustesWeb& a);
// The server of the settings on the web database `base`: a "Servidor"
// beginning with "/" is a local socket, else a host with an optional
// ":port" (3306 when none). Nothing when the server or the account is
// empty or the port is not one.
std::optional<DatosServidor> datosServidorWeb(const AjustesWeb& a, const QString& base = QStringLiteral("vindaro"));

struct ConfiguracionCorreo {
  QString email;         // Genera.EMail, or "To" with the external command
  QString cuenta;        // Genera.ControlEnvio, or "From" with the external command
  QString secretario;    // Genera.SecretarioComisionConcurso
  bool ordenExterna = false;  // "CorreoMAPI" = "NO"
  QString hostSmtp, puerto, contrasena;  // the SMTP server, with either way of sending
  QString ordenCorreo;                   // the external mail command line
};

// Genera's three fields and the server values of the settings file (the
// password opened, or as it stands when stored before sealing); with
// "CorreoMAPI" = "NO" the destination and the account come from the
// settings file too. Writes nothing.
ConfiguracionCorreo leerConfiguracionCorreo(const QSqlDatabase& db);
// Stores EMail (without surrounding blanks), ControlEnvio and the
// secretary, then "CorreoMAPI", "HostSMTP", "Puerto", "Contraseña" (sealed
// as the web password is) and, with the external command, "From", "To"
// and "OrdenCorreo" as typed, through guardarAjustes. All or nothing: a
// password that cannot be sealed or a file that cannot be written
// (ErrorBD naming it and the cause) leaves Genera and the file as they were.
void guardarConfiguracionCorreo(const QSqlDatabase& db, const ConfiguracionCorreo& c);

// The system parameters window's values: the mail delivery and the web
// database's connection.
struct ConfiguracionSistema {
  ConfiguracionCorreo correo;
  AjustesWeb web;
};
ConfiguracionSistema leerConfiguracionSistema(const QSqlDatabase& db);
// Refuses web settings validar() refuses (ErrorBD with its message)
// before anything is stored; then stores the mail's values and the web's,
// the settings file in one write: all or nothing.
void guardarConfiguracionSistema(const QSqlDatabase& db, const ConfiguracionSistema& c);

// ---- Calculation methods ---------------------------------------------------

enum MetodoCalculo : int { kBaricentro = 1, kPuntoEntrada = 2, kSueltaPalomar = 3 };
// "Baricentro", "Punto de Entrada", "Punto de Suelta a Palomar"; empty text
// for anything else.
QString nombreMetodo(int metodo);

// The point of method 1 (barycentre) or 2 (entry point).
struct PuntoMetodo {
  std::int32_t x = 0, y = 0;
  bool velocidadFija = false;
  double velocidad = 0;  // metres per minute
};

struct ParametrosMetodo {
  int predeterminado = 0;  // 0 none, else 1..3
  PuntoMetodo baricentro, puntoEntrada;
};

ParametrosMetodo leerParametrosMetodo(const QSqlDatabase& db);
// Stores the default method and, for method 1 or 2, that method's point;
// the other method's fields stay as they are.
void guardarParametrosMetodo(const QSqlDatabase& db, const ParametrosMetodo& p, int metodo);

// A coordinate as shown ("#,#": "352.000"; zero shows as an empty box).
QString textoCoordenada(std::int32_t valor);
// A coordinate box read as a whole number: grouping dots ignored, a
// decimal comma rounded half to even, an empty box 0. Nothing when the
// text is no number or does not fit.
std::optional<std::int32_t> leerCoordenada(const QString& texto);
// Reads the boxes of one method's point into `punto`; on failure returns
// the message naming the box and leaves `punto` unchanged.
std::optional<QString> leerPunto(int metodo, const QString& x, const QString& y, bool velocidadFija,
                                 const QString& velocidad, PuntoMetodo& punto);

// ---- Competition parameters ------------------------------------------------

// The boxes of the competition parameters, as texts.
struct ParametrosCompeticion {
  QString maxARComprobador, horaARComprobador;  // "hh:mm:ss", hours
  QString maxARCorreccion, horaARCorreccion;
  QString machos, hembras;                      // kilometres
  QString maxDifSol;                            // "hh:mm:ss"
  QString porcentajePuntos, porcentajePuntosMedioFondo, porcentajePuntosFondo, porcentajePuntosGranFondo;
  QString velMin;                               // metres per minute
  QString porcentajeOrganizacionPUL;
};

inline const QString kHoraIncorrecta = QStringLiteral("La hora introducida no es correcta. Introduzca otro valor.");
inline const QString kHorasIncorrectas = QStringLiteral("Debe introducir un nº de horas correctas.");

// A time of day typed as "hh:mm:ss" (hours 0 to 23).
bool esHoraValida(const QString& texto);
// A number of hours as typed ("1", "1,5").
bool sonHorasValidas(const QString& texto);

ParametrosCompeticion leerParametrosCompeticion(const QSqlDatabase& db);
// The message naming the first field that cannot be stored: a time that is
// not one, hours that are not a number above 0, a percentage, speed or
// share that is not a number, kilometres that are text.
std::optional<QString> validar(const ParametrosCompeticion& p);
// Stores the parameters; throws ErrorBD with validar's message and stores
// nothing when it refuses them.
void guardarParametrosCompeticion(const QSqlDatabase& db, const ParametrosCompeticion& p);

}  // namespace vindaro
