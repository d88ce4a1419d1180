#pragma once

#include <QString>

namespace orve {

// Passwords are stored only as Argon2id hashes (libsodium's crypto_pwhash_str format), made at
// the interactive cost. Throws std::runtime_error when the hash cannot be computed (out of
// memory).
QString hashClave(const QString& clave);

// The cost of the hashes hashClave makes from now on. The program never changes it; test
// programs, which store hundreds of passwords, take the minimum. A stored hash carries its own
// cost, so verifying works for either.
enum class CosteClave { Interactivo, MinimoParaPruebas };
void establecerCosteClave(CosteClave coste);

// Whether a stored value is an Argon2id hash rather than a password kept in clear by an older
// database.
bool esHash(const QString& almacenada);

// Checks a typed password against a stored one. A hash is verified; any other stored text is a
// legacy clear password and must match exactly (case and blanks count). A Null read as "" is
// the empty password, which an empty typed text matches.
bool verificarClave(const QString& almacenada, const QString& tecleada);

}  // namespace orve
