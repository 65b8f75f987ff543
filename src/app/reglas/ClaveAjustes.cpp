#include "app/reglas/ClaveAjustes.h"

#include "app/datos/Arranque.h"
#include "app/datos/Datos.h"
#include "app/datos/Ficheros.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cerrno>
#include <optional>
#include <unistd.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <memory>

namespace vindaro {

namespace {

constexpr int kBytesLlave = 32;
constexpr int kBytesNonce = 12;
constexpr int kBytesEtiqueta = 16;
const QString kPrefijoSellada = QStringLiteral("aes:");

using Contexto = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

enum class EstadoLlave { Buena, Falta, Danada, Ilegible };

// The key in the file, and what the file is: a key, none, one cut short or
// too long (a run ended while an older program wrote it), or one that
// cannot be read (why, in `causa`: the system's cause in a user's words).
EstadoLlave leerLlave(const QString& ruta, QByteArray* llave = nullptr, QString* causa = nullptr) {
  if (const int alcance = llegarA(ruta); alcance != 0) {
    if (alcance == ENOENT) return EstadoLlave::Falta;
    if (causa) *causa = causaInalcanzable(alcance);
    return EstadoLlave::Ilegible;
  }
  int numero = 0;
  const std::optional<QByteArray> leida = leerFichero(ruta, numero, kBytesLlave + 1);
  if (!leida) {
    if (numero == ENOENT) return EstadoLlave::Falta;
    if (causa) *causa = causaIlegible(numero);
    return EstadoLlave::Ilegible;
  }
  if (leida->size() != kBytesLlave) return EstadoLlave::Danada;
  if (llave) *llave = *leida;
  return EstadoLlave::Buena;
}

// The installation's key. A new one is written whole under a temporary
// name in the same folder, owner-only from its creation, and then given
// its name, the folder written to the disk after: nobody else can open it
// at any moment, no part of a key ever lies under its name, and a power
// cut after the sealing does not take it away. Made or replaced in turns,
// and read again in the turn: another run's key is taken, and a damaged
// key is removed only while it is the one in place. A key that cannot be
// made or read is told with the system's cause.
QByteArray llaveOCrear(const QString& ruta, const GanchosLlave& ganchos) {
  QByteArray llave;
  const QString carpeta = QFileInfo(ruta).absolutePath();
  const auto fallo = [&](const QString& causa) {
    return ErrorBD(QStringLiteral("No se ha podido crear la llave de las contraseñas %1: %2.").arg(ruta, causa));
  };
  QString porQue;
  const auto ilegible = [&] {
    return ErrorBD(QStringLiteral("No se puede leer la llave de las contraseñas %1: %2.").arg(ruta, porQue));
  };
  // A key found in place may be one whose making could not sync its
  // folder: its name goes to the disk again before anything is sealed.
  const auto enDisco = [&](const QByteArray& hallada) {
    if (const QString e = sincronizarCarpeta(carpeta); !e.isEmpty())
      throw ErrorBD(QStringLiteral("La llave de las contraseñas %1 no es segura en el disco: no se ha sellado la "
                                   "contraseña.\n%2")
                        .arg(ruta, e));
    return hallada;
  };
  switch (leerLlave(ruta, &llave, &porQue)) {
    case EstadoLlave::Buena: return enDisco(llave);
    case EstadoLlave::Ilegible: throw ilegible();
    case EstadoLlave::Danada:
      if (ganchos.trasLeerDanada) ganchos.trasLeerDanada();
      break;
    case EstadoLlave::Falta: break;
  }
  // A folder that cannot be made is told with its cause, not as a key
  // with nowhere to go.
  errno = 0;
  if (!QDir().mkpath(carpeta))
    throw fallo(QStringLiteral("no se ha podido crear su carpeta %1: %2")
                    .arg(QDir::toNativeSeparators(carpeta),
                         errno != 0 ? causaDelSistema(errno) : palabrasDelSistema(0)));
  const TurnoCarpeta turno(carpeta);
  switch (leerLlave(ruta, &llave, &porQue)) {
    case EstadoLlave::Buena: return enDisco(llave);
    case EstadoLlave::Ilegible: throw ilegible();
    case EstadoLlave::Danada:
      // What it sealed cannot be opened any more: a new key takes its place.
      if (ganchos.enTurno) ganchos.enTurno();
      if (::unlink(QFile::encodeName(ruta).constData()) != 0 && errno != ENOENT) throw fallo(causaDelSistema(errno));
      break;
    case EstadoLlave::Falta: break;
  }
  llave.resize(kBytesLlave);
  if (RAND_bytes(reinterpret_cast<unsigned char*>(llave.data()), kBytesLlave) != 1)
    throw fallo(QStringLiteral("el sistema no ha dado los bytes al azar que la forman"));
  // QTemporaryFile makes its file with mode 0600; the system's errno of
  // its making is kept by it.
  QTemporaryFile f(ruta + QStringLiteral(".XXXXXX"));
  errno = 0;
  if (!f.open()) throw fallo(errno != 0 ? causaDelSistema(errno) : f.errorString());
  // A write that takes nothing without a cause: no room for it.
  if (int causa = 0; escribirEnDescriptor(f.handle(), llave, causa) != llave.size())
    throw fallo(causaDelSistema(causa != 0 ? causa : ENOSPC));
  if (::fsync(f.handle()) != 0) throw fallo(causaDelSistema(errno));
  // Renamed only where no file of that name is (a program that takes no
  // turn may have put one there).
  errno = 0;
  if (f.rename(ruta)) {
    f.setAutoRemove(false);
    // The key's name on the disk before anything is sealed with it.
    if (const QString e = sincronizarCarpeta(carpeta); !e.isEmpty())
      throw ErrorBD(QStringLiteral("No se ha podido crear la llave de las contraseñas %1.\n%2").arg(ruta, e));
    return llave;
  }
  const int causa = errno;
  const QString porQueNo = causa != 0 ? causaDelSistema(causa) : f.errorString();
  QByteArray otra;
  if (leerLlave(ruta, &otra) == EstadoLlave::Buena) return enDisco(otra);
  throw fallo(porQueNo);
}

}  // namespace

QString rutaLlaveAjustes(const QString& rutaAjustes) {
  const QFileInfo i(rutaAjustes);
  return i.absolutePath() + QLatin1Char('/') + i.completeBaseName() + QStringLiteral(".llave");
}

QString sellarClaveAjustes(const QString& clave, const QString& rutaAjustes, const GanchosLlave& ganchos) {
  if (clave.isEmpty()) return {};
  const QByteArray llave = llaveOCrear(rutaLlaveAjustes(rutaAjustes), ganchos);
  const QByteArray claro = clave.toUtf8();
  QByteArray nonce(kBytesNonce, '\0');
  QByteArray cifrado(claro.size(), '\0');
  QByteArray etiqueta(kBytesEtiqueta, '\0');
  Contexto ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int n = 0, fin = 0;
  const bool hecho =
      ctx && RAND_bytes(reinterpret_cast<unsigned char*>(nonce.data()), kBytesNonce) == 1 &&
      EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kBytesNonce, nullptr) == 1 &&
      EVP_EncryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(llave.constData()),
                         reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
      EVP_EncryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(cifrado.data()), &n,
                        reinterpret_cast<const unsigned char*>(claro.constData()), int(claro.size())) == 1 &&
      EVP_EncryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(cifrado.data()) + n, &fin) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kBytesEtiqueta, etiqueta.data()) == 1;
  if (!hecho) throw ErrorBD(QStringLiteral("No se ha podido cifrar la contraseña."));
  return kPrefijoSellada + QString::fromLatin1((nonce + cifrado + etiqueta).toBase64());
}

QString abrirClaveAjustes(const QString& guardada, const QString& rutaAjustes) {
  if (!guardada.startsWith(kPrefijoSellada)) return guardada;
  const QByteArray datos = QByteArray::fromBase64(guardada.mid(kPrefijoSellada.size()).toLatin1());
  QByteArray llave;
  if (leerLlave(rutaLlaveAjustes(rutaAjustes), &llave) != EstadoLlave::Buena ||
      datos.size() < kBytesNonce + kBytesEtiqueta)
    return {};
  const QByteArray nonce = datos.left(kBytesNonce);
  const QByteArray etiqueta = datos.right(kBytesEtiqueta);
  const QByteArray cifrado = datos.mid(kBytesNonce, datos.size() - kBytesNonce - kBytesEtiqueta);
  QByteArray claro(cifrado.size(), '\0');
  Contexto ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
  int n = 0, fin = 0;
  QByteArray etiquetaCopia = etiqueta;
  const bool hecho =
      ctx && EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_IVLEN, kBytesNonce, nullptr) == 1 &&
      EVP_DecryptInit_ex(ctx.get(), nullptr, nullptr, reinterpret_cast<const unsigned char*>(llave.constData()),
                         reinterpret_cast<const unsigned char*>(nonce.constData())) == 1 &&
      EVP_DecryptUpdate(ctx.get(), reinterpret_cast<unsigned char*>(claro.data()), &n,
                        reinterpret_cast<const unsigned char*>(cifrado.constData()), int(cifrado.size())) == 1 &&
      EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kBytesEtiqueta, etiquetaCopia.data()) == 1 &&
      EVP_DecryptFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(claro.data()) + n, &fin) == 1;
  if (!hecho) return {};
  return QString::fromUtf8(claro.left(n + fin));
}

}  // namespace vindaro
