#pragma once
// A password kept in the settings file, never as it was typed: sealed with
// AES-256-GCM under a key of the installation's own, a file of random bytes
// beside the settings (owner-only, made on the first save). A settings file
// copied or sent on its own gives the password away to nobody; a value
// saved before sealing existed is read as it stands and sealed at the next
// save.

#include <QString>
#include <functional>

namespace vindaro {

// Points a test may stop the sealing at, the key in place found damaged:
// after that first reading, before the run takes its turn; and inside its
// turn, after reading it again, before removing it.
struct GanchosLlave {
  std::function<void()> trasLeerDanada;
  std::function<void()> enTurno;
};

// The sealed text of `clave` ("aes:" and the nonce, the cipher text and the
// tag in base64), the key made beside `rutaAjustes` when missing; empty for
// an empty password. A key file that is not a key (not 32 bytes: cut
// short, or too long) is replaced by a new key. Runs that make or replace
// the key take turns (a lock on its folder), each reading it again in its
// turn: a key another run put in place meanwhile is taken, never removed.
// The key and its name in the folder are on the disk before the sealed
// text is returned: a key found in place has its folder synced again (its
// making may have failed to). Throws ErrorBD when the key cannot be made or
// read.
QString sellarClaveAjustes(const QString& clave, const QString& rutaAjustes, const GanchosLlave& ganchos = {});

// The password of a stored value: a sealed one opened with the key beside
// `rutaAjustes` (empty when the key is missing or the value was altered,
// so the user types it again), any other value as it stands.
QString abrirClaveAjustes(const QString& guardada, const QString& rutaAjustes);

// The key file beside a settings file.
QString rutaLlaveAjustes(const QString& rutaAjustes);

}  // namespace vindaro
