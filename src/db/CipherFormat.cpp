#include "db/CipherFormat.h"

#include <sqlite3.h>

#include <QByteArray>
#include <cstdlib>
#include <string>

#include "db/Database.h"

namespace orve {
namespace {

int leerVersionMayor() {
    sqlite3* db = nullptr;
    int mayor = 0;
    if (sqlite3_open_v2(":memory:", &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(db, "PRAGMA cipher_version", -1, &st, nullptr) == SQLITE_OK &&
            sqlite3_step(st) == SQLITE_ROW) {
            const auto* texto = reinterpret_cast<const char*>(sqlite3_column_text(st, 0));
            if (texto) mayor = std::atoi(texto);
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    if (mayor < 3) throw DbError("the linked library is not SQLCipher");
    return mayor;
}

void pragma(sqlite3* db, const char* schema, const char* nombre, int valor) {
    const std::string sql =
        "PRAGMA \"" + std::string(schema) + "\"." + nombre + " = " + std::to_string(valor);
    if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK)
        throw DbError(std::string("cipher setting ") + nombre + ": " + sqlite3_errmsg(db),
                      sqlite3_extended_errcode(db));
}

// SQLCipher 3's key derivation and HMAC: its only algorithms, and SQLCipher 4's compatibility 3.
void ajustesDeSqlcipher3(sqlite3* db, const char* schema, int tamanioPagina) {
    // The page size is set last, after the compatibility setting, so that setting cannot undo it.
    if (sqlcipherMajorVersion() >= 4)
        pragma(db, schema, "cipher_compatibility", 3);
    else
        pragma(db, schema, "kdf_iter", 64000);
    pragma(db, schema, "cipher_page_size", tamanioPagina);
}

}  // namespace

int sqlcipherMajorVersion() {
    // A function-local static is initialised once and thread-safely. If leerVersionMayor throws,
    // nothing is stored and the next call tries again.
    static const int mayor = leerVersionMayor();
    return mayor;
}

std::vector<CipherFormat> knownCipherFormats() {
    // The order is the order of trial, so the program's own format is tried first.
    if (sqlcipherMajorVersion() >= 4)
        return {CipherFormat::Program, CipherFormat::Legacy, CipherFormat::Sqlcipher4};
    return {CipherFormat::Program, CipherFormat::Legacy};
}

void applyCipherFormat(sqlite3* db, CipherFormat format, const char* schema) {
    switch (format) {
        case CipherFormat::Program:
            ajustesDeSqlcipher3(db, schema, 4096);
            return;
        case CipherFormat::Legacy:
            ajustesDeSqlcipher3(db, schema, 1024);
            return;
        case CipherFormat::Sqlcipher4:
            if (sqlcipherMajorVersion() < 4)
                throw DbError("SQLCipher 4's format needs SQLCipher 4");
            pragma(db, schema, "cipher_compatibility", 4);
            return;
    }
}

const char* cipherFormatName(CipherFormat format) {
    switch (format) {
        case CipherFormat::Program:
            return "the program's (PBKDF2-HMAC-SHA1 64000, HMAC-SHA1, 4096-byte pages)";
        case CipherFormat::Legacy:
            return "SQLCipher 3's defaults (1024-byte pages)";
        case CipherFormat::Sqlcipher4:
            return "SQLCipher 4's defaults";
    }
    // Reached only for a value outside the enumerators.
    return "";
}

}  // namespace orve
