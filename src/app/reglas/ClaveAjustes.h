#pragma once
// A password kept in the settings file, never as it was typed: sealed with
// AES-256-GCM under a key of the installation's own, a file of random bytes
// beside the settings (owner-only, made on the first save). A settings file
// copied or sent on its own gives the password away to nobody; a value
// saved before sealing existed is read as it stands and sealed at the next
// save.

#include <QString>

namespace vindaro {

// The sealed text of `clave` ("aes:" and the nonce, the cipher text and the
// tag in base64), the key made beside `rutaAjustes` when missing; empty for
// an empty password. Throws ErrorBD when the key cannot be made or read.
QString sellarClaveAjustes(const QString& clave, const QString& rutaAjustes);

// The password of a stored value: a sealed one opened with the key beside
// `rutaAjustes` (empty when the key is missing or the value was altered,
// so the user types it again), any other value as it stands.
QString abrirClaveAjustes(const QString& guardada, const QString& rutaAjustes);

// The key file beside a settings file.
QString rutaLlaveAjustes(const QString& rutaAjustes);

}  // namespace vindaro
