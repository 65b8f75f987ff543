#include "CapturaReloj.h"

#include "app/Datos.h"
#include "app/Impresora.h"
#include "app/ui/Mensajes.h"
#include "clocks/LectorComprobaciones.h"
#include "clocks/LectorEnceste.h"
#include "clocks/ui/FrmLeerPuerto.h"

#include <QFile>

namespace vindaro {

namespace {

const QString kElegirReloj = QStringLiteral("Debe elegir el tipo de Reloj.");

bool esUno(const QString& codigo, std::initializer_list<const char*> codigos) {
  for (const char* c : codigos)
    if (codigo == QLatin1String(c)) return true;
  return false;
}

// The messages of a reader, shown one after another as they come.
Avisador mostrarEn(QWidget* padre) {
  return [padre](const Mensaje& m) { Mensajes::mostrar(m, padre); };
}

// The terminal of the member's clock type for the purpose; empty when
// there is none. The terminal database is opened for the look-up only.
QString terminalDeMesa(const RutasTrabajo& rutas, qint64 idReloj, bool enceste) {
  const Conexion terminales(abrirSqlite(rutas.gRutaBDTerminal, true));
  return BuscarCodigoTerminalReloj(terminales, idReloj, enceste);
}

}  // namespace

bool CapturarFicheroEncesteTAURIS(QWidget* padre, const RutasTrabajo& rutas, const EncesteMesa& enceste,
                                  const QString& terminal, bool comprobaciones, EstadoCapturaReloj& estado) {
  std::optional<Terminal> t;
  FicheroEnceste fichero;
  try {
    const Conexion terminales(abrirSqlite(rutas.gRutaBDTerminal));
    t = terminalPorCodigo(terminales, terminal);
    if (t) fichero = ConstruirNombreFicheroEnceste(terminales, rutas.gCarpetaTrabajo, enceste, terminal, comprobaciones,
                                                   QStringLiteral(".txt"));
  } catch (const ErrorBD& e) {
    Mensajes::critico(QStringLiteral("ERROR:") + e.texto(), QString(), padre);
    return false;
  }
  if (!t) {
    Mensajes::critico(QStringLiteral("No se ha configurado el terminal"), QString(), padre);
    return false;
  }
  if (fichero.mensaje) {
    Mensajes::mostrar(*fichero.mensaje, padre);
    return false;
  }
  estado.nombreFichero = fichero.ruta;

  FrmLeerPuerto ventana(terminal, padre);
  ventana.intPuerto = numeroPuerto(t->Puerto);
  ventana.strconfigPuerto = t->ConfiguracionPuerto;
  ventana.strNombreFichero = fichero.ruta;
  ventana.exec();
  if (ventana.estadoCaptura() == QLatin1String("OK")) estado.estado = QStringLiteral("OK");
  return true;
}

void capturarEnceste(QWidget* padre, const RutasTrabajo& rutas, const MesaReloj& mesa, OperacionesMesa& operaciones,
                     EstadoCapturaReloj& estado) {
  if (mesa.idReloj == 0) {
    Mensajes::critico(kElegirReloj, QString(), padre);
    return;
  }
  estado.estado.clear();
  if (const auto m = ValidarCapturarEnceste(mesa.palomasEntradas, operaciones.concursosMesa(), mesa.palomasSerie)) {
    Mensajes::mostrar(*m, padre);
    return;
  }
  const QString terminal = terminalDeMesa(rutas, mesa.idReloj, true);
  if (terminal.isEmpty()) return;

  if (esUno(terminal, {"00001", "00003"})) {
    if (!CapturarFicheroEncesteTAURIS(padre, rutas, mesa.enceste, terminal, false, estado) ||
        estado.estado != QLatin1String("OK"))
      return;
  } else {
    // The Bricon (00005, 00007) and UNIKON (00009) roads leave their
    // clock file here and go on to the reader below; any other terminal
    // has no capture road.
    return;
  }

  const Conexion terminales(abrirSqlite(rutas.gRutaBDTerminal, true));
  CargarFicheroEnceste(terminales, terminal, estado.nombreFichero, operaciones, mostrarEn(padre));
}

void capturarComprobaciones(QWidget* padre, const QSqlDatabase& db, const RutasTrabajo& rutas, const MesaReloj& mesa,
                            EstadoCapturaReloj& estado) {
  if (mesa.idReloj == 0) {
    Mensajes::critico(kElegirReloj, QString(), padre);
    return;
  }
  const QString terminal = terminalDeMesa(rutas, mesa.idReloj, false);
  if (terminal.isEmpty()) return;
  estado.estado.clear();
  if (const auto m = ValidarCapturarComprobaciones(mesa.palomasEntradas)) {
    Mensajes::mostrar(*m, padre);
    return;
  }

  if (esUno(terminal, {"00002", "00004"})) {
    CapturarFicheroEncesteTAURIS(padre, rutas, mesa.enceste, terminal, true, estado);
  }
  // The Bricon (00006, 00008) and UNIKON (00010) check roads set the
  // status "OK" here when their capture succeeded; any other terminal has
  // no capture road.
  if (estado.estado != QLatin1String("OK")) return;

  const Conexion terminales(abrirSqlite(rutas.gRutaBDTerminal, true));
  if (CargarFicheroComprobaciones(db, terminales, terminal, estado.nombreFichero, mesa.enceste.fecha,
                                  mesa.primerConcurso, mostrarEn(padre)))
    Mensajes::informacion(QStringLiteral("Comprobaciones capturadas."), QString(), padre);
}

QString imprimirFicheroReloj(QWidget* padre, const RutasTrabajo& rutas, const MesaReloj& mesa, bool comprobaciones) {
  if (mesa.idReloj == 0) {
    Mensajes::critico(kElegirReloj, QString(), padre);
    return {};
  }
  FicheroEnceste fichero;
  QString terminal;
  {
    const Conexion terminales(abrirSqlite(rutas.gRutaBDTerminal));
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
  if (!QFile::exists(fichero.ruta)) {
    Mensajes::informacion(kNoExisteFicheroReloj, QString(), padre);
    return {};
  }
  Impresora impresora(rutas.gCarpetaTrabajo);
  if (const auto m = ImprimirFicheroEnceste(impresora, fichero.ruta, kFuenteFicheroReloj,
                                            tamanoFuenteTerminal(terminal), true)) {
    Mensajes::mostrar(*m, padre);
    return {};
  }
  return impresora.rutaPdf();
}

}  // namespace vindaro
