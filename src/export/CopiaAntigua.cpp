#include "export/CopiaAntigua.h"

#include "app/comun/Constantes.h"
#include "app/datos/Ficheros.h"
#include "app/impresion/Impresora.h"
#include "export/TablaDbf.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include <lha_reader.h>
}

namespace vindaro::exportacion {

QString mensajeSinTabla(const QString& nombre) {
  return QStringLiteral("No se encuentra la tabla ") + nombre +
         QStringLiteral(" en el archivo de copia. No se han podido traspasar los datos.");
}

QString mensajeTablaDanada(const QString& motivo) {
  if (motivo.isEmpty()) return kCopiaDanada;
  return QStringLiteral("El archivo de copia está dañado: %1. No se han podido traspasar los datos.").arg(motivo);
}

QStringList tablasNecesarias(bool socios, bool palomas, bool concursos) {
  QStringList r;
  if (socios) r << kTablaSocios;
  if (palomas || concursos) r << kTablaPalomas;
  if (concursos) r << kTablaHistorico;
  return r;
}

namespace {

// lhasa reads the archive through these, so that the bytes it consumed
// can be told from the file's size.
int leerFlujo(void* h, void* buf, size_t n) {
  const qint64 leidos = static_cast<QFile*>(h)->read(static_cast<char*>(buf), qint64(n));
  return leidos < 0 ? -1 : int(leidos);
}
int saltarFlujo(void* h, size_t n) {
  QFile* f = static_cast<QFile*>(h);
  const qint64 destino = f->pos() + qint64(n);
  if (destino > f->size()) return 0;
  return f->seek(destino) ? 1 : 0;
}
void cerrarFlujo(void*) {}
const LHAInputStreamType kFlujoFichero = {leerFlujo, saltarFlujo, cerrarFlujo};

// The reader over an open file, from its start.
struct Lector {
  LHAInputStream* flujo = nullptr;
  LHAReader* lector = nullptr;
  explicit Lector(QFile& f) {
    f.seek(0);
    flujo = lha_input_stream_new(&kFlujoFichero, &f);
    if (flujo) lector = lha_reader_new(flujo);
    if (lector) lha_reader_set_dir_policy(lector, LHA_READER_DIR_PLAIN);
  }
  ~Lector() {
    if (lector) lha_reader_free(lector);
    if (flujo) lha_input_stream_free(flujo);
  }
};

// lhasa drops ".." from the names it hands out; the archive's own name
// fields are looked at too, so that such a name refuses the archive.
bool nombreConSubida(const QByteArray& nombre) {
  QByteArray n = nombre;
  n.replace('\\', '/').replace(char(0xFF), '/');
  for (const QByteArray& parte : n.split('/'))
    if (parte == "..") return true;
  return n.startsWith('/');
}

bool nombresCrudosSeguros(const LHAFileHeader* c) {
  const QByteArray crudo(reinterpret_cast<const char*>(c->raw_data), int(c->raw_data_len));
  if (c->header_level == 0 || c->header_level == 1) {
    if (crudo.size() < 22) return false;
    const int largo = quint8(crudo[21]);
    if (22 + largo > crudo.size()) return false;
    return !nombreConSubida(crudo.mid(22, largo));
  }
  if (c->header_level == 2) {
    // The extended headers from byte 24: each one's size (two bytes) comes
    // before it; a name (1) or a folder (2) is its type's data.
    int pos = 24;
    auto tamano = [&](int p) { return quint8(crudo[p]) | (quint8(crudo[p + 1]) << 8); };
    if (crudo.size() < 26) return false;
    int siguiente = tamano(pos);
    pos += 2;
    while (siguiente > 0) {
      if (siguiente < 3 || pos + siguiente > crudo.size()) return false;
      const char tipo = crudo[pos];
      if ((tipo == 1 || tipo == 2) && nombreConSubida(crudo.mid(pos + 1, siguiente - 3))) return false;
      const int proximo = tamano(pos + siguiente - 2);
      pos += siguiente;
      siguiente = proximo;
    }
    return true;
  }
  return false;  // level 3 is not what an old DOS archiver wrote
}

bool nombreLlano(const LHAFileHeader* c) {
  if (!nombresCrudosSeguros(c)) return false;
  if (c->path && c->path[0] != '\0') return false;
  if (c->symlink_target) return false;
  if (!c->filename) return false;
  const QByteArray n(c->filename);
  if (n.isEmpty() || n == "." || n == "..") return false;
  for (const char ch : n)
    if (ch == '/' || ch == '\\' || ch == ':' || ch == '\0') return false;
  return QByteArray(c->compress_method) != LHA_COMPRESS_TYPE_DIR;
}

}  // namespace

Desempaquetado desempaquetarLzh(const QString& archivo, const QString& destino, qint64 maximoMiembro,
                                QString* error) {
  QFile f(archivo);
  if (!f.open(QIODevice::ReadOnly)) return Desempaquetado::Danado;

  // First pass: every member's name, size and CRC, and the archive whole
  // (what lhasa consumed and a closing zero make up the file).
  std::vector<QString> nombres;
  {
    Lector l(f);
    if (!l.lector) return Desempaquetado::Danado;
    qint64 consumido = 0, total = 0;
    bool nombreMalo = false;
    while (LHAFileHeader* c = lha_reader_next_file(l.lector)) {
      if (int(nombres.size()) >= kMaximoMiembros) return Desempaquetado::Danado;
      if (!nombreLlano(c)) {
        nombreMalo = true;
        break;
      }
      if (qint64(c->length) > maximoMiembro) return Desempaquetado::Danado;
      total += qint64(c->length);
      if (total > kMaximoTotal) return Desempaquetado::Danado;
      consumido += qint64(c->raw_data_len) + qint64(c->compressed_length);
      if (!lha_reader_check(l.lector, nullptr, nullptr)) return Desempaquetado::Danado;
      nombres.push_back(QFile::decodeName(c->filename));
    }
    if (nombreMalo) return Desempaquetado::NombreNoPermitido;
    if (nombres.empty()) return Desempaquetado::Danado;
    // After the last member only the closing zero (or nothing) may follow.
    if (!f.seek(consumido)) return Desempaquetado::Danado;
    const QByteArray resto = f.readAll();
    if (resto.size() > 1 || (resto.size() == 1 && resto[0] != '\0')) return Desempaquetado::Danado;
  }

  // Second pass: the members written, each checked against its length.
  std::vector<QString> escritos;
  // The member being written says why, before it goes: the system's file
  // size limit, which a cut write does not tell, or the system's cause
  // (`numero`; 0: none, and the caller's own words are told).
  QString ruta;
  int salida = -1;
  auto fallar = [&](int numero) {
    const bool enLimite = !ruta.isEmpty() && enLimiteDeFichero(ruta);
    if (error && !ruta.isEmpty() && (numero != 0 || enLimite))
      *error = QStringLiteral("No se ha podido escribir el fichero %1: %2.")
                   .arg(QDir::toNativeSeparators(ruta), enLimite ? kSuperaLimiteFichero : causaDelSistema(numero));
    if (salida >= 0) ::close(salida);
    salida = -1;
    for (const QString& r : escritos) QFile::remove(r);
    return Desempaquetado::ErrorEscritura;
  };
  Lector l(f);
  if (!l.lector) return Desempaquetado::Danado;
  std::vector<char> bloque(64 * 1024);
  while (LHAFileHeader* c = lha_reader_next_file(l.lector)) {
    ruta = QDir(destino).filePath(QFile::decodeName(c->filename));
    salida = ::open(QFile::encodeName(ruta).constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (salida < 0) return fallar(errno);
    escritos.push_back(ruta);
    qint64 escritoMiembro = 0;
    for (;;) {
      const size_t n = lha_reader_read(l.lector, bloque.data(), bloque.size());
      if (n == 0) break;
      int causa = 0;
      if (escribirEnDescriptor(salida, QByteArray::fromRawData(bloque.data(), qsizetype(n)), causa) != qsizetype(n))
        return fallar(causa);
      escritoMiembro += qint64(n);
      if (escritoMiembro > qint64(c->length)) return fallar(0);
    }
    if (escritoMiembro != qint64(c->length)) return fallar(0);
    const int cerrado = ::close(salida);
    salida = -1;
    if (cerrado != 0) return fallar(errno);
  }
  return Desempaquetado::Hecho;
}

std::optional<Mensaje> comprobarTablas(const QString& carpeta, const QStringList& tablas) {
  for (const QString& t : tablas) {
    QString dano;
    if (!TablaDbf::abrir(carpeta, t, &dano))
      return Mensaje{TipoMensaje::Critico, {},
                     TablaDbf::existe(carpeta, t) ? mensajeTablaDanada(dano) : mensajeSinTabla(t)};
  }
  return std::nullopt;
}

CopiaAntigua prepararCopiaAntigua(const QString& carpetaElegida, const QString& carpetaTrabajo,
                                  const QStringList& tablas) {
  auto fin = [](TipoMensaje tipo, const QString& texto) { return CopiaAntigua{{}, Mensaje{tipo, {}, texto}}; };
  QString error;
  const QString temporal = carpetaTemporal(carpetaTrabajo, error);
  if (temporal.isEmpty()) return fin(TipoMensaje::Critico, kTrasSinTemporal);

  const QDir elegida(carpetaElegida);
  if (carpetaElegida.isEmpty() || !elegida.exists() || !QFileInfo(carpetaElegida).isReadable())
    return fin(TipoMensaje::Aviso, kSinDisquete);
  const QStringList hallados = elegida.entryList({kArchivoCopiaAntigua}, QDir::Files | QDir::Hidden, QDir::Name);
  if (hallados.isEmpty()) return fin(TipoMensaje::Aviso, kSinArchivoCopia);

  // The previous run's archive and tables go first.
  QDir traspaso(QDir(temporal).filePath(kCarpetaTraspaso));
  if (traspaso.exists() && !traspaso.removeRecursively()) return fin(TipoMensaje::Critico, kErrorCopiarCopia);
  const QString tablasRuta = traspaso.filePath(kCarpetaTablasTraspaso);
  if (!QDir().mkpath(tablasRuta)) return fin(TipoMensaje::Critico, kErrorCopiarCopia);
  const QString copia = traspaso.filePath(kArchivoCopiaAntigua);
  // A write that fails says which file and why (the system's file size
  // limit in its words) before the run's closing words.
  const auto noEscrito = [&](const QString& error) {
    return fin(TipoMensaje::Critico, error + QStringLiteral(" No se han podido traspasar los datos."));
  };
  {
    QFile origen(elegida.filePath(hallados.first()));
    if (!origen.open(QIODevice::ReadOnly)) return fin(TipoMensaje::Critico, kErrorCopiarCopia);
    FicheroEntero salida(copia);
    if (!salida.abrir()) return noEscrito(salida.error());
    if (!salida.escribir(origen)) return noEscrito(salida.error());
    if (origen.error() != QFileDevice::NoError) return fin(TipoMensaje::Critico, kErrorCopiarCopia);
    if (!salida.confirmar()) return noEscrito(salida.error());
  }
  QFile::setPermissions(copia, QFile::ReadOwner | QFile::WriteOwner);

  QString errorEscritura;
  switch (desempaquetarLzh(copia, tablasRuta, kMaximoMiembro, &errorEscritura)) {
    case Desempaquetado::Hecho:
      break;
    case Desempaquetado::Danado:
      return fin(TipoMensaje::Critico, kCopiaDanada);
    case Desempaquetado::NombreNoPermitido:
      return fin(TipoMensaje::Critico, kNombresNoPermitidos);
    case Desempaquetado::ErrorEscritura:
      return errorEscritura.isEmpty() ? fin(TipoMensaje::Critico, kErrorCopiarCopia) : noEscrito(errorEscritura);
  }
  if (auto m = comprobarTablas(tablasRuta, tablas)) return CopiaAntigua{{}, m};
  return CopiaAntigua{tablasRuta, std::nullopt};
}

}  // namespace vindaro::exportacion
