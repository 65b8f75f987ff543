#pragma once
// Secrets kept only as a salted slow hash: the access password and the
// installation's programmer code. The stored text carries the method, the
// work factor and the salt with the hash,
//   pbkdf2-sha256$<iterations>$<salt, base64>$<hash, base64>
// so a hash made with another work factor still verifies. A text typed is
// checked by hashing it the same way and comparing in constant time.

#include <QString>

namespace vindaro {

// Work factor of every hash the program makes: PBKDF2-HMAC-SHA256 rounds.
inline constexpr int kIteracionesClave = 200000;
// A stored work factor above this is refused without hashing: a damaged or
// hostile value must not hold the login for hours.
inline constexpr int kIteracionesMaximas = 1000000;

// The stored form of `clave` (its UTF-8 bytes) with a new random salt.
// Throws ErrorBD when the random bytes or the hash cannot be made, or
// `iteraciones` is outside 1..kIteracionesMaximas.
QString resumirClave(const QString& clave, int iteraciones = kIteracionesClave);

// Whether a stored value claims to be in the hashed form (it begins with the
// method's name). Such a value is never compared as plain text.
bool esResumenClave(const QString& guardada);

// Whether `tecleada` is the secret `resumen` was made from. A value not in
// the hashed form, or one that is damaged (a part missing or not base64, a
// work factor out of range, a hash of the wrong size), matches nothing.
bool coincideResumen(const QString& tecleada, const QString& resumen);

// Two texts compared in a time that does not depend on where they differ.
bool igualesTiempoConstante(const QString& a, const QString& b);

// A new programmer code: 12 characters drawn at random from capital
// letters without I and O and the digits 2 to 9 (60 bits), short enough for
// the 13-character login box. Throws ErrorBD when no random bytes are had.
QString nuevoCodigoProgramador();

}  // namespace vindaro
