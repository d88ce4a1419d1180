#pragma once

#include <vector>

struct sqlite3;

namespace orve {

// The cipher settings a file is written with. The library's defaults differ between SQLCipher 3
// (Debian 12) and SQLCipher 4 (Debian 13), so the program never relies on them: every file it
// writes is in its own format, which both libraries read.
enum class CipherFormat {
    // The program's: PBKDF2-HMAC-SHA1 with 64,000 rounds, HMAC-SHA1, 4,096-byte pages.
    Program,
    // What earlier versions wrote on Debian 12, SQLCipher 3's defaults: the same key derivation
    // and HMAC with 1,024-byte pages.
    Legacy,
    // SQLCipher 4's own defaults (PBKDF2-HMAC-SHA512 with 256,000 rounds, HMAC-SHA512, 4,096-byte
    // pages); known on SQLCipher 4 only.
    Sqlcipher4,
};

// The major version of the linked SQLCipher (3 or 4), read once from the library.
int sqlcipherMajorVersion();

// The formats a file is tried in, the program's first; SQLCipher 4's defaults only where the
// library knows them.
std::vector<CipherFormat> knownCipherFormats();

// Sets `format` on the schema `schema` of a connection right after its key and before any read
// (an ATTACH ... KEY needs it on the attached schema too). On SQLCipher 4 the compatibility comes
// first: setting it resets the page size. Throws DbError.
void applyCipherFormat(sqlite3* db, CipherFormat format, const char* schema = "main");

// A short name of the format, for standard error and the logs.
const char* cipherFormatName(CipherFormat format);

}  // namespace orve
