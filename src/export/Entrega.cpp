#include "export/Entrega.h"

#include "app/comun/Constantes.h"
#include "app/comun/Formato.h"
#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Ficheros.h"
#include "app/reglas/Ajustes.h"
#include "export/GestorZip.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cerrno>

namespace vindaro::exportacion {

namespace {

Mensaje pregunta(const QString& texto) { return {TipoMensaje::Pregunta, kTituloMensajes, texto}; }

// The floppy copy: the question, the chooser (again after a No to
// replacing a package there), the copy. False when the run ends here
// (chooser cancelled, copy failed).
bool copiaADisquete(const SolicitudEntrega& s, Interlocutor& i, const ColocarFichero& colocar, ResultadoEntrega& r) {
  r.forma = FormaEntrega::Disquete;
  if (!i.mostrar(pregunta(kPreguntaDisquete))) return true;
  for (;;) {
    const std::optional<QString> carpeta = i.elegirCarpeta();
    if (!carpeta) return false;
    if (const auto m = preguntaReemplazo(s.paquete, s.codigoClub, *carpeta); m && !i.mostrar(*m)) continue;
    if (const auto m = copiarPaquete(s.paquete, s.codigoClub, *carpeta, &r.copia, colocar)) {
      i.mostrar(*m);
      return false;
    }
    r.entregado = true;
    return true;
  }
}

// The files of `carpeta` named `nombre` in any letter case.
QFileInfoList homonimos(const QString& carpeta, const QString& nombre) {
  QFileInfoList r;
  for (const QFileInfo& f : QDir(carpeta).entryInfoList(QDir::Files | QDir::Hidden | QDir::System))
    if (f.fileName().compare(nombre, Qt::CaseInsensitive) == 0) r << f;
  return r;
}

bool mismoFichero(const QFileInfo& a, const QFileInfo& b) {
  const QString ca = a.canonicalFilePath();
  return !ca.isEmpty() && ca == b.canonicalFilePath();
}

// Whether `copia`, under exactly that name, holds the bytes of `original`.
bool mismoContenido(const QString& original, const QString& copia) {
  const QString nombre = QFileInfo(copia).fileName();
  const QFileInfoList listados = homonimos(QFileInfo(copia).absolutePath(), nombre);
  if (std::none_of(listados.begin(), listados.end(), [&](const QFileInfo& f) { return f.fileName() == nombre; }))
    return false;
  QFile a(original), b(copia);
  if (!a.open(QIODevice::ReadOnly) || !b.open(QIODevice::ReadOnly) || a.size() != b.size()) return false;
  while (!a.atEnd()) {
    const QByteArray x = a.read(1 << 16);
    if (x.isEmpty() || b.read(x.size()) != x) return false;
  }
  return a.error() == QFileDevice::NoError && b.atEnd();
}

// The addresses of a destination: its pieces between ";", blanks around
// each dropped, empty ones left out.
QStringList direccionesDestino(const QString& destino) {
  QStringList r;
  for (const QString& d : destino.split(u';'))
    if (!d.trimmed().isEmpty()) r << d.trimmed();
  return r;
}

void porCorreo(const SolicitudEntrega& s, const QSettings& ajustes, Interlocutor& i, ResultadoEntrega& r) {
  const QString asunto = asuntoCorreo(s.clubInstalacion, s.casillas, s.fechaTexto);
  const QString anexo = QFileInfo(s.paquete).absoluteFilePath();
  // The key is compared without regard to case.
  QString modo;
  for (const QString& clave : ajustes.childKeys())
    if (clave.compare(ClaveCorreo::kCorreoMAPI, Qt::CaseInsensitive) == 0) modo = ajustes.value(clave).toString();
  if (modo != QLatin1String("NO")) {
    r.forma = FormaEntrega::Correo;
    // No address to send to: nothing is sent, and nothing counts as delivered.
    if (direccionesDestino(s.destino).isEmpty()) {
      i.mostrar({TipoMensaje::Aviso, kTituloMensajes, correoSinDirecciones(anexo)});
      return;
    }
    const EnvioCorreos envio = i.enviarCorreos(s.destino, asunto, anexo);
    r.entregado = envio.noEnviadas.isEmpty();
    r.noEnviadas = envio.noEnviadas;
    if (r.entregado)
      i.mostrar({TipoMensaje::Informacion, kTituloMensajes, correoEnviado(s.destino, anexo)});
    else if (envio.enviadas.isEmpty())
      i.mostrar({TipoMensaje::Aviso, kTituloMensajes, correoNoEnviado(anexo)});
    else
      i.mostrar({TipoMensaje::Aviso, kTituloMensajes, correoEnviadoEnParte(envio.enviadas, envio.noEnviadas, anexo)});
    return;
  }
  r.forma = FormaEntrega::OrdenExterna;
  // The command reads what was just written: on disk, owner-only, first.
  const QString grupo = ajustes.group().isEmpty() ? QString() : ajustes.group() + QLatin1Char('/');
  const CambiosAjustes cambios =
      CambiosAjustes().fijar(grupo + ClaveCorreo::kFiles, anexo).fijar(grupo + ClaveCorreo::kSubject, asunto);
  // Not written: the command would mail what the file held before (the
  // last package sent), so it is not run.
  const QString que = QStringLiteral("del envío (el fichero de traspaso y el asunto)");
  const ResultadoAjustes guardado = guardarAjustes(ajustes.fileName(), cambios);
  if (!guardado.colocado()) {
    i.mostrar({TipoMensaje::Critico, kTituloOrdenCorreo,
               guardado.mensaje(que) +
                   QStringLiteral(" No se ha ejecutado la orden de correo. El fichero de traspaso queda en %1: puede "
                                  "enviarlo usted mismo.")
                       .arg(QDir::toNativeSeparators(anexo))});
    return;
  }
  if (!lanzarOrdenCorreo(ajustes.value(ClaveCorreo::kOrdenCorreo).toString(), s.carpetaTrabajo)) {
    i.mostrar({TipoMensaje::Critico, kTituloOrdenCorreo, kOrdenCorreoFallida});
    return;
  }
  r.entregado = true;
  // In the file the command reads, only not yet sure on the disk: said.
  if (guardado.sinAsegurar) i.mostrar({TipoMensaje::Aviso, kTituloOrdenCorreo, guardado.mensaje(que)});
  i.esperar(kEsperaOrdenCorreo);
}

}  // namespace

QString asuntoCorreo(const QString& clubInstalacion, const Casillas& c, const QString& fechaTexto) {
  if (esClubFederacion(clubInstalacion)) return QStringLiteral("Concursos Federativos");
  QString asunto = QStringLiteral("Exportación de datos: ") + clubInstalacion + QLatin1Char('.');
  if (c.socios || c.palomas) asunto += QStringLiteral(" Socios/Palomas");
  if (c.palomasConcurso) asunto += QStringLiteral(" Concurso: ") + fechaTexto;
  if (c.palomasEnceste) asunto += QStringLiteral(" Enceste: ") + fechaTexto;
  return asunto;
}

QString correoEnviado(const QString& destino, const QString& paquete) {
  return QStringLiteral("Se ha enviado por correo el fichero de traspaso %1 a %2.")
      .arg(QDir::toNativeSeparators(paquete), direccionesDestino(destino).join(QStringLiteral(", ")));
}

QString correoSinDirecciones(const QString& paquete) {
  return QStringLiteral("No se ha enviado el correo: el destino no tiene ninguna dirección de correo. El fichero de "
                        "traspaso queda en %1: puede enviarlo usted mismo.")
      .arg(QDir::toNativeSeparators(paquete));
}

QString correoNoEnviado(const QString& paquete) {
  return kCorreoNoEnviado + QStringLiteral(". El fichero de traspaso queda en %1: puede enviarlo usted mismo.")
                                .arg(QDir::toNativeSeparators(paquete));
}

QString correoEnviadoEnParte(const QStringList& enviadas, const QStringList& noEnviadas, const QString& paquete) {
  const QString coma = QStringLiteral(", ");
  return QStringLiteral("Se ha enviado por correo el fichero de traspaso %1 a %2, pero no se ha podido enviar a %3. "
                        "El fichero de traspaso queda en %1: puede enviarlo usted mismo a %3.")
      .arg(QDir::toNativeSeparators(paquete), enviadas.join(coma), noEnviadas.join(coma));
}

bool esDestinoDisquete(const QString& destino) {
  return destino.trimmed().left(2).toUpper() == QLatin1String("A:");
}

ResultadoEntrega entregarPaquete(const SolicitudEntrega& s, const QSettings& ajustesCorreo, Interlocutor& i,
                                 const ColocarFichero& colocar) {
  ResultadoEntrega r;
  const bool club = !esClubFederacion(s.clubInstalacion);
  if (s.disquetera || esDestinoDisquete(s.destino)) {
    if (!copiaADisquete(s, i, colocar, r)) return r;
  } else if (!s.destino.trimmed().isEmpty()) {
    porCorreo(s, ajustesCorreo, i, r);
  }
  if (club) r.verInforme = i.mostrar(pregunta(kPreguntaInforme));
  return r;
}

std::optional<Mensaje> preguntaReemplazo(const QString& paquete, const QString& codigoClub, const QString& carpeta) {
  for (const QFileInfo& f : homonimos(carpeta, codigoClub + QStringLiteral(".ZIP"))) {
    if (mismoFichero(f, QFileInfo(paquete))) continue;
    const QDateTime escrito = f.lastModified();
    Mensaje m{TipoMensaje::Pregunta, kTituloMensajes,
              kPreguntaReemplazar.arg(QDir::toNativeSeparators(QDir(carpeta).absolutePath()), f.fileName(),
                                      fechaATexto(escrito.date()), escrito.time().toString(QStringLiteral("HH:mm")))};
    // Yes writes over another installation's package: Enter answers No.
    m.noPorDefecto = true;
    return m;
  }
  return std::nullopt;
}

std::optional<Mensaje> copiarPaquete(const QString& paquete, const QString& codigoClub, const QString& carpeta,
                                     QString* copia, const ColocarFichero& colocar) {
  const QString nombre = codigoClub + QStringLiteral(".ZIP");
  const QString destino = QDir(carpeta).filePath(nombre);
  auto fallo = [&](const QString& causa) {
    return Mensaje{TipoMensaje::Critico, kTituloMensajes,
                   QStringLiteral("No se ha podido copiar el fichero de traspaso en ") + carpeta +
                       QStringLiteral(". ") + causa};
  };
  // The chosen folder is the package's own: it is there already.
  for (const QFileInfo& f : homonimos(carpeta, nombre))
    if (mismoFichero(f, QFileInfo(paquete))) {
      if (copia) *copia = f.absoluteFilePath();
      return std::nullopt;
    }
  // One the system does not let it read is told with the system's cause.
  QFile origen(paquete);
  if (!origen.open(QIODevice::ReadOnly)) {
    const int causa = errno;
    return fallo(QStringLiteral("No se ha podido leer el fichero %1: %2.")
                     .arg(QDir::toNativeSeparators(paquete), causaIlegible(causa)));
  }
  // The same name in another letter case goes first: on a stick's FAT it is
  // the entry the copy would take over, keeping the old spelling, and on
  // any other disk it would be taken for the package. Nothing is copied
  // when one stays.
  if (const QString e = borrarHomonimos(carpeta, nombre, true); !e.isEmpty())
    return Mensaje{TipoMensaje::Critico, kTituloMensajes,
                   e + QStringLiteral(" No se ha copiado el fichero de traspaso en ") + carpeta + QLatin1Char('.')};
  // Written whole beside and put in place of an old copy of that very name
  // at the end, the folder synced: a failure halfway leaves that old copy
  // as it was.
  FicheroEntero salida(destino, colocar);
  if (!salida.abrir()) return fallo(salida.error());
  if (!salida.escribir(origen)) return fallo(salida.error());
  if (!salida.confirmar()) {
    // In place, but its name not yet sure on the disk: not delivered, and
    // the package stays where it was made.
    if (salida.colocado())
      return Mensaje{TipoMensaje::Critico, kTituloMensajes,
                     salida.error() + QStringLiteral(" No se da por entregado: el fichero de traspaso queda en %1; "
                                                     "cópielo de nuevo.")
                                          .arg(QDir::toNativeSeparators(paquete))};
    return fallo(salida.error());
  }
  // The package read back: the delivery is done only when it is there,
  // whole, under its name.
  if (!mismoContenido(paquete, destino)) {
    if (QFileInfo(destino).isFile()) QFile::remove(destino);
    return fallo(QStringLiteral("El fichero %1 no ha quedado entero en la carpeta.").arg(nombre));
  }
  if (copia) *copia = destino;
  return std::nullopt;
}

bool lanzarOrdenCorreo(const QString& orden, const QString& carpetaTrabajo) {
  const QStringList partes = QProcess::splitCommand(orden);
  if (partes.isEmpty()) return false;
  QProcess p;
  p.setProgram(partes.first());
  p.setArguments(partes.mid(1));
  p.setWorkingDirectory(carpetaTrabajo);
  return p.startDetached();
}

// ---- The export report -------------------------------------------------

namespace {

struct Listado {
  const char* titulo;
  const char* sql;
  const char* formato = "";  // the columns' widths in millimetres; empty: computed
  bool apaisado = false;
};

const Listado kListados[] = {
    {"Socios Exportados",
     "SELECT SO.Codigo, SO.Nombre, SO.Apellidos, SO.Licencia, SO.CoordenadaX, SO.CoordenadaY, SO.Club, SO.FAlta, "
     "SO.Baja, SO.DNI FROM Socio AS SO"},
    {"Palomas Exportadas",
     "SELECT PA.NAnilla, PA.Año, PA.Socio, PA.Color, PA.Sexo, PA.Club, PA.AVuelo, PA.Baja FROM paloma AS PA"},
    {"Palomas a Concurso Exportadas",
     "SELECT PC.Fecha, PC.Paloma, PC.Club, PC.Socio, "
     "CASE WHEN PC.Pichon = 0 THEN 'Adulta' ELSE 'Pichón' END AS Pichon, "
     "PC.HComprobacion, PC.HCierre, PC.Rosor, PC.Dia, PC.año, PS.NConcurso, "
     "CASE PS.Modalidad WHEN 'SD' THEN 'SerieDesignada' WHEN 'SE' THEN 'Serie' WHEN 'DE' THEN 'Designada' "
     "WHEN 'CO' THEN 'Concurso' ELSE 'Fuera de Concurso' END AS Modalidad2, "
     "PS.Series, PS.Clas, PS.NPal, PS.HReal, PS.Distancia, "
     // The speed with its three decimals, not in the listing's money format.
     "CASE WHEN PS.Velocidad IS NULL THEN NULL ELSE replace(printf('%.3f', PS.Velocidad), '.', ',') END "
     "AS Velocidad, PS.Puntos, PS.TCampeonato, "
     "PS.TConcurso, PS.ClasD, PS.PuntosD, PS.ClasS, PS.PuntosS "
     "FROM PaloConc AS PC, PaloSeri AS PS "
     "WHERE PC.Fecha = PS.Fecha AND PC.Paloma = PS.Paloma AND PC.año = PS.Año",
     // 25 columns across a landscape sheet (270 of its 277 mm), each wide
     // enough for its values whole.
     "16^|18<|9^|8^|11<|16^|12^|10<|6^|8^|9^|22<|9<|8>|8>|12^|13>|14>|9>|9^|9^|8>|9>|8>|9>", true},
};

}  // namespace

InformeExportacion::InformeExportacion(const QString& carpetaTrabajo) {
  const QString ruta = QDir(carpetaTrabajo).filePath(QStringLiteral("temp/") + kCopiaTrabajo);
  try {
    // A missing file is no database: SQLite would make an empty one.
    if (const int alcance = llegarA(ruta); alcance != 0)
      throw ErrorBD(alcance == ENOENT
                        ? QStringLiteral("No existe el fichero %1.").arg(QDir::toNativeSeparators(ruta))
                        : textoInalcanzable(QStringLiteral("el fichero %1").arg(QDir::toNativeSeparators(ruta)), alcance));
    // One this account may not read, told with its cause: the engine's
    // words would say only that it cannot open it.
    if (int causa = 0; !leerFichero(ruta, causa, 0))
      throw ErrorBD(QStringLiteral("No se puede leer el fichero %1: %2.")
                        .arg(QDir::toNativeSeparators(ruta), causaIlegible(causa)));
    db_ = abrirSqlite(ruta, true);
    for (const Listado& l : kListados) {
      const QString sql = QString::fromUtf8(l.sql);
      if (valor(db_, QStringLiteral("SELECT EXISTS (") + sql + QLatin1Char(')')).toInt() == 0) continue;
      informes::SolicitudInforme s;
      s.db = db_;
      s.sql = sql;
      s.titulo = QString::fromUtf8(l.titulo);
      s.FormatoColumnas = QString::fromUtf8(l.formato);
      s.Orientacion = l.apaisado;
      listados_.push_back(std::move(s));
    }
  } catch (const ErrorBD& e) {
    listados_.clear();
    if (db_.isValid()) cerrarConexion(db_);
    throw ErrorBD(kSinDatosExportados + QLatin1Char('\n') + e.texto());
  }
}

InformeExportacion::~InformeExportacion() {
  listados_.clear();
  if (db_.isValid()) cerrarConexion(db_);
}

}  // namespace vindaro::exportacion
