#pragma once
// The program's settings file (Pembrilo.ini, an INI file of the
// organisation "Pembrilo" in the user's config folder): the keys of its
// groups, its reading, and its one writer. The parameter forms, the
// clocks' devices, the folder chooser and the package's delivery all write
// it through guardarAjustes.

#include <QSettings>
#include <QString>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace vindaro {

class TurnoCarpeta;

// Keys of the group "Correo": the mail delivery.
namespace ClaveCorreo {
inline const QString kGrupo = QStringLiteral("Correo");
inline const QString kCorreoMAPI = QStringLiteral("CorreoMAPI");  // "SI": SMTP; "NO": external mail command
inline const QString kFrom = QStringLiteral("From");
inline const QString kTo = QStringLiteral("To");
inline const QString kHostSMTP = QStringLiteral("HostSMTP");
inline const QString kPuerto = QStringLiteral("Puerto");
inline const QString kContrasena = QStringLiteral("Contraseña");
inline const QString kFiles = QStringLiteral("Files");
inline const QString kSubject = QStringLiteral("Subject");
inline const QString kOrdenCorreo = QStringLiteral("OrdenCorreo");    // the external mail command line
inline const QString kHostPOP3 = QStringLiteral("HostPOP3");          // receiving server
inline const QString kPuertoPOP3 = QStringLiteral("PuertoPOP3");
inline const QString kCertificadoCA = QStringLiteral("CertificadoCA");  // extra CA certificate file
inline const QString kSinCifrado = QStringLiteral("SinCifrado");  // set by hand: 1 lets a mail without password leave in clear
}  // namespace ClaveCorreo

// Keys of the group "Web": the web database's connection.
namespace ClaveWeb {
inline const QString kGrupo = QStringLiteral("Web");
inline const QString kServidor = QStringLiteral("Servidor");  // host, host:port, or a local socket's path
inline const QString kUsuario = QStringLiteral("Usuario");
inline const QString kContrasena = QStringLiteral("Contraseña");
inline const QString kCifrado = QStringLiteral("Cifrado");              // "SI" (the default) or "NO"
inline const QString kCertificadoCA = QStringLiteral("CertificadoCA");  // the authority's certificate file
}  // namespace ClaveWeb

// The settings file, to read (a fresh QSettings each time): every write
// goes through guardarAjustes.
std::unique_ptr<QSettings> abrirAjustes();
// Its path.
QString rutaAjustes();
// The settings file, positioned inside the group "Correo".
std::unique_ptr<QSettings> abrirAjustesCorreo();

// Changes to a settings file, made in order: a key given a value
// ("Grupo/Clave" is a key of a group), or a key removed (a group's name
// removes the group with every key in it). Values are computed before
// (a password sealed), so that nothing is written when one cannot be.
struct CambiosAjustes {
  std::vector<std::pair<QString, std::optional<QString>>> cambios;
  CambiosAjustes& fijar(const QString& clave, const QString& valor) {
    cambios.emplace_back(clave, valor);
    return *this;
  }
  CambiosAjustes& quitar(const QString& clave) {
    cambios.emplace_back(clave, std::nullopt);
    return *this;
  }
};

// What a save of the settings file did.
struct ResultadoAjustes {
  QString ruta;   // the file, as the caller named it
  QString causa;  // empty: written and sure on the disk; else why not (the file not named)
  // The new file is in place and only its folder's sync failed: a power
  // cut could still take it back (the cause names the folder).
  bool sinAsegurar = false;

  bool guardado() const { return causa.isEmpty(); }
  // Whether the file holds the new values (sure on the disk or not).
  bool colocado() const { return guardado() || sinAsegurar; }
  // What the user is told of a save that was not done, `que` naming the
  // settings ("de la WEB"): not saved, the file and the cause; or saved
  // but not yet sure on the disk. Empty when saved.
  QString mensaje(const QString& que) const;
};

// Writes `cambios` into the settings file at `ruta` (default: the
// program's), the one writer of every group: every other key and group of
// the file, the user's own among them, stays as it is. Runs take turns
// on the file's folder (TurnoCarpeta), each reading it in its turn; the
// file as it is (one that cannot be read, for any cause but not being
// there, is never written) goes into a copy in a private folder beside
// it, checked whole, the changes are made there, it is read back and
// checked key by key, and put in place whole by FicheroEntero,
// owner-only (0600) from its first byte and dated after the file it
// replaces (so that a QSettings of this process reads it again). A
// failure leaves the file byte for byte as it was, but for the one told
// by `sinAsegurar`.
[[nodiscard]] ResultadoAjustes guardarAjustes(const QString& ruta, const CambiosAjustes& cambios);
[[nodiscard]] ResultadoAjustes guardarAjustes(const CambiosAjustes& cambios);

// A save that can be taken back: holds the folder's turn from its making
// to its end, so that no other save reads or writes the file in between.
// What writes the settings file together with something else (Genera's
// mail fields) saves with it, and when that other part fails puts the
// file back with deshacer().
class GuardadoAjustes {
 public:
  explicit GuardadoAjustes(const QString& ruta);
  ~GuardadoAjustes();
  GuardadoAjustes(const GuardadoAjustes&) = delete;
  GuardadoAjustes& operator=(const GuardadoAjustes&) = delete;

  // As guardarAjustes, once.
  ResultadoAjustes guardar(const CambiosAjustes& cambios);
  // After a guardar() that put its file in place: the file as it was
  // before it, byte for byte, put back by the same whole-file writer (one
  // that was not there removed). Its result says what failed: not put
  // back (the file keeps the new values), or put back but its folder not
  // yet sure on the disk. Nothing to do: guardado().
  ResultadoAjustes deshacer();

 private:
  QString ruta_, destino_, carpeta_;
  QString error_;  // the folder could not be made
  std::unique_ptr<TurnoCarpeta> turno_;
  std::optional<QByteArray> anterior_;  // the file's bytes before; nothing: there was none
  bool colocado_ = false;
};

}  // namespace vindaro
