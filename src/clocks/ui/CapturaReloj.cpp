/*
 * Carries out the desk's clock commands. Each checks that a clock type was chosen and looks up the
 * terminal of that type. It then lets capturarFicheroReloj pick the device road by the terminal's
 * code and feeds the file named in EstadoCapturaReloj to the basketing or check reader through
 * leerConMensajes. The terminal database is opened in short scopes for each look-up and opened
 * again inside the reader. Printing names the same clock file, checks that it can be reached and
 * sends it to the printer.
 */
#include "CapturaReloj.h"

#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/impresion/Impresora.h"
#include "app/ui/Mensajes.h"
#include "app/ui/Trabajo.h"
#include "clocks/LectorComprobaciones.h"
#include "clocks/LectorEnceste.h"
#include "clocks/ui/CapturaBricon.h"
#include "clocks/ui/FrmLeerPuerto.h"
#include "clocks/ui/FrmLeerUnikon.h"


namespace vindaro {

namespace {

const QString kElegirReloj = QStringLiteral("Debe elegir el tipo de Reloj.");

// True only when `codigo` equals one of the listed codes exactly; nothing is trimmed, so " 00001"
// matches none.
bool esUno(const QString& codigo, std::initializer_list<const char*> codigos) {
  for (const char* c : codigos)
    if (codigo == QLatin1String(c)) return true;
  return false;
}

// Runs a reader, gathering its messages, and shows them once, in one list,
// when it ends, with the end the reader gives last (never among the
// messages only counted); a failure of the database stops it and joins the
// list.
template <typename Lectura>
void leerConMensajes(QWidget* padre, Lectura&& leer) {
  RecopilacionMensajes mensajes;
  std::optional<Mensaje> fin;
  try {
    fin = leer([&mensajes](const Mensaje& m) { mensajes.anadir(m); });
  } catch (const ErrorBD& e) {
    // Only ErrorBD is caught: the failure joins the list as a critical message and `fin` stays
    // empty.
    mensajes.anadir({TipoMensaje::Critico, QString(), e.texto()});
  }
  std::vector<Mensaje> lista = mensajes.mensajes();
  // The reader's end message goes after every gathered message, and is absent when the reader
  // threw.
  if (fin) lista.push_back(*fin);
  Mensajes::lista(lista, padre);
}

// The terminal of the member's clock type for the purpose; empty when
// there is none. The terminal database is opened for the look-up only.
QString terminalDeMesa(const RutasTrabajo& rutas, qint64 idReloj, bool enceste) {
  const Conexion terminales(abrirBaseExistente(rutas.gRutaBDTerminal, true));
  return BuscarCodigoTerminalReloj(terminales, idReloj, enceste);
}

}  // namespace

namespace {

// The clock file of the basketing on show for a terminal, or nothing (its
// message shown) when it cannot be named.
std::optional<QString> rutaFicheroReloj(QWidget* padre, const RutasTrabajo& rutas, const EncesteMesa& enceste,
                                        const QString& terminal, bool comprobaciones, const QString& extension) {
  FicheroEnceste fichero;
  {
    // The braces end the connection before any message box is shown.
    const Conexion terminales(abrirBaseExistente(rutas.gRutaBDTerminal, true));
    fichero = ConstruirNombreFicheroEnceste(terminales, rutas.gCarpetaTrabajo, enceste, terminal, comprobaciones,
                                            extension);
  }
  if (fichero.mensaje) {
    Mensajes::mostrar(*fichero.mensaje, padre);
    return std::nullopt;
  }
  // An empty path that comes with no message stops the command silently.
  if (fichero.ruta.isEmpty()) return std::nullopt;
  return fichero.ruta;
}

}  // namespace

std::optional<Terminal> terminalDeCaptura(QWidget* padre, const QString& rutaBDTerminal, const QString& codigo) {
  std::optional<Terminal> t;
  try {
    const Conexion terminales(abrirBaseExistente(rutaBDTerminal, true));
    t = terminalPorCodigo(terminales, codigo);
  } catch (const ErrorBD& e) {
    Mensajes::critico(QStringLiteral("ERROR:") + e.texto(), QString(), padre);
    return std::nullopt;
  }
  if (!t) Mensajes::critico(QStringLiteral("No se ha configurado el terminal"), QString(), padre);
  return t;
}

bool CapturarFicheroEncesteTAURIS(QWidget* padre, const RutasTrabajo& rutas, const EncesteMesa& enceste,
                                  const QString& terminal, bool comprobaciones, EstadoCapturaReloj& estado) {
  const auto t = terminalDeCaptura(padre, rutas.gRutaBDTerminal, terminal);
  if (!t) return false;
  const auto fichero = rutaFicheroReloj(padre, rutas, enceste, terminal, comprobaciones, QStringLiteral(".txt"));
  if (!fichero) return false;
  estado.nombreFichero = *fichero;

  FrmLeerPuerto ventana(terminal, rutas.gCarpetaTrabajo, padre);
  // The window reads these on its first show, so they must be set before exec.
  ventana.intPuerto = numeroPuerto(t->Puerto);
  ventana.strconfigPuerto = t->ConfiguracionPuerto;
  ventana.strNombreFichero = *fichero;
  ventana.exec();
  // Only the window's "OK" (file written) is copied; otherwise `estado.estado` keeps what it held,
  // which both capture commands clear first. True is returned even when the user left the window.
  if (ventana.estadoCaptura() == QLatin1String("OK")) estado.estado = QStringLiteral("OK");
  return true;
}


// Runs the device road of the terminal, which leaves the clock file of
// the basketing on show: the raw serial capture (TAURIS), the Bricon
// read-out conversion, or the UNIKON read-out. False when the road failed,
// was left, or the terminal has none; `primeraLinea` is the first data
// line of a Bricon listing.
bool capturarFicheroReloj(QWidget* padre, const RutasTrabajo& rutas, const MesaReloj& mesa, const QString& terminal,
                          bool comprobaciones, EstadoCapturaReloj& estado, std::optional<qint64>& primeraLinea) {
  // The road depends on the terminal code alone, with separate codes for checks: e.g. "00001" is
  // TAURIS for basketing and "00002" for checks, "00005" is Bricon for basketing, and
  // "00009"/"00010" are UNIKON.
  const bool tauris = comprobaciones ? esUno(terminal, {"00002", "00004"}) : esUno(terminal, {"00001", "00003"});
  const bool bricon = comprobaciones ? esUno(terminal, {"00006", "00008"}) : esUno(terminal, {"00005", "00007"});
  const bool unikon = terminal == QLatin1String(comprobaciones ? "00010" : "00009");
  // For TAURIS a shown window is not enough: the road counts only when the window wrote the file.
  if (tauris)
    return CapturarFicheroEncesteTAURIS(padre, rutas, mesa.enceste, terminal, comprobaciones, estado) &&
           estado.estado == QLatin1String("OK");
  if (bricon) {
    const auto lectura = rutaFicheroReloj(padre, rutas, mesa.enceste, terminal, comprobaciones, QStringLiteral(".rdo"));
    if (!lectura) return false;
    const ResultadoBricon r = capturarLecturaBricon(padre, rutas.gCarpetaTrabajo, *lectura);
    if (!r.hecho) return false;
    // The reader is pointed at the listing beside the .rdo path and told where its data starts,
    // not at the .rdo itself.
    estado.nombreFichero = r.rutaListado;
    estado.estado = QStringLiteral("OK");
    primeraLinea = r.primeraLineaPaloma;
    return true;
  }
  if (unikon) {
    const auto fichero = rutaFicheroReloj(padre, rutas, mesa.enceste, terminal, comprobaciones, QStringLiteral(".txt"));
    if (!fichero) return false;
    // The UNIKON window is handed the season and the member's name along with the .txt path it
    // writes.
    if (!CapturarFicheroEncesteUnikon(padre, rutas.gRutaBDTerminal, terminal, *fichero, mesa.enceste.temporada,
                                      mesa.nombreSocio))
      return false;
    estado.nombreFichero = *fichero;
    estado.estado = QStringLiteral("OK");
    return true;
  }
  // A code of none of the three roads gives false with no message.
  return false;
}

void capturarEnceste(QWidget* padre, const RutasTrabajo& rutas, const MesaReloj& mesa, OperacionesMesa& operaciones,
                     EstadoCapturaReloj& estado) {
  // 0 means no clock type was chosen in the list.
  if (mesa.idReloj == 0) {
    Mensajes::critico(kElegirReloj, QString(), padre);
    return;
  }
  // Cleared before validation, so a refused or failed capture never leaves an earlier "OK"
  // standing.
  estado.estado.clear();
  if (const auto m = ValidarCapturarEnceste(mesa.palomasEntradas, operaciones.concursosMesa(), mesa.palomasSerie)) {
    Mensajes::mostrar(*m, padre);
    return;
  }
  // An empty terminal code ends the command here with no message of its own.
  const QString terminal = terminalDeMesa(rutas, mesa.idReloj, true);
  if (terminal.isEmpty()) return;

  std::optional<qint64> primeraLinea;
  if (!capturarFicheroReloj(padre, rutas, mesa, terminal, false, estado, primeraLinea)) return;

  // The lambda's result becomes the final message: the reader fills `cuenta`, and finEnceste turns
  // it into that message.
  leerConMensajes(padre, [&](const Avisador& avisar) {
    const Conexion terminales(abrirBaseExistente(rutas.gRutaBDTerminal, true));
    CuentaLectura cuenta;
    CargarFicheroEnceste(terminales, terminal, estado.nombreFichero, operaciones, avisar, primeraLinea, &cuenta);
    return finEnceste(cuenta);
  });
}

void capturarComprobaciones(QWidget* padre, const QSqlDatabase& db, const RutasTrabajo& rutas, const MesaReloj& mesa,
                            EstadoCapturaReloj& estado) {
  if (mesa.idReloj == 0) {
    Mensajes::critico(kElegirReloj, QString(), padre);
    return;
  }
  // Unlike capturarEnceste, the terminal is looked up before the status is cleared, so a missing
  // terminal leaves the earlier status untouched.
  const QString terminal = terminalDeMesa(rutas, mesa.idReloj, false);
  if (terminal.isEmpty()) return;
  estado.estado.clear();
  if (const auto m = ValidarCapturarComprobaciones(mesa.palomasEntradas)) {
    Mensajes::mostrar(*m, padre);
    return;
  }

  std::optional<qint64> primeraLinea;
  if (!capturarFicheroReloj(padre, rutas, mesa, terminal, true, estado, primeraLinea)) return;

  leerConMensajes(padre, [&](const Avisador& avisar) {
    const Conexion terminales(abrirBaseExistente(rutas.gRutaBDTerminal, true));
    CuentaLectura cuenta;
    // The check reader also takes the session database, the race date and the first race number of
    // the grid.
    CargarFicheroComprobaciones(db, terminales, terminal, estado.nombreFichero, mesa.enceste.fecha,
                                mesa.primerConcurso, avisar, primeraLinea, &cuenta);
    return finComprobaciones(cuenta);
  });
}

QString imprimirFicheroReloj(QWidget* padre, const RutasTrabajo& rutas, const MesaReloj& mesa, bool comprobaciones) {
  if (mesa.idReloj == 0) {
    Mensajes::critico(kElegirReloj, QString(), padre);
    return {};
  }
  FicheroEnceste fichero;
  QString terminal;
  {
    const Conexion terminales(abrirBaseExistente(rutas.gRutaBDTerminal));
    // `!comprobaciones`: printing checks asks for the checks terminal, as capturarComprobaciones
    // does with false.
    terminal = BuscarCodigoTerminalReloj(terminales, mesa.idReloj, !comprobaciones);
    if (terminal.isEmpty()) return {};
    fichero = ConstruirNombreFicheroEnceste(terminales, rutas.gCarpetaTrabajo, mesa.enceste, terminal, comprobaciones,
                                            QStringLiteral(".txt"));
  }
  if (fichero.mensaje) {
    Mensajes::mostrar(*fichero.mensaje, padre);
    return {};
  }
  if (fichero.ruta.isEmpty()) return {};
  // A named path that cannot be reached is told before any print job starts.
  if (const auto inalcanzable = ficheroRelojInalcanzable(fichero.ruta)) {
    Mensajes::mostrar(*inalcanzable, padre);
    return {};
  }
  bool fallo = false;
  const ui::ResultadoImpresion r =
      ui::imprimir(padre, rutas.gCarpetaTrabajo, {QStringLiteral("Imprimiendo el fichero del reloj...")},
                   [&](Impresora& imp) {
                     const auto m = ImprimirFicheroEnceste(imp, fichero.ruta, kFuenteFicheroReloj,
                                                           tamanoFuenteTerminal(terminal), true);
                     // Records whether the print callback reported a message.
                     fallo = m.has_value();
                     return m;
                   });
  // When the callback reported a message, no PDF path is returned, even if the job produced one.
  return fallo ? QString() : r.rutaPdf;
}

}  // namespace vindaro
