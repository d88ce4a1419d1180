/*
 * Hashes passwords into libsodium's Argon2id string form and checks typed passwords against either
 * such a hash or a legacy clear value. Sodium is initialised once, on the first call that needs
 * it, and a process-wide atomic chooses the cost of each new hash.
 */
#include "db/Clave.h"

#include <sodium.h>

#include <atomic>
#include <mutex>
#include <stdexcept>

namespace orve {

namespace {

void iniciarSodium() {
    static std::once_flag once;
    std::call_once(once, [] {
        // When sodium_init fails the lambda throws, the flag stays unset, and the next call tries
        // again.
        if (sodium_init() < 0) throw std::runtime_error("libsodium could not be initialised");
    });
}

// Read on each hashClave call; being atomic, a change made on another thread is seen without a
// lock.
std::atomic<CosteClave> costeClave{CosteClave::Interactivo};

}  // namespace

void establecerCosteClave(CosteClave coste) {
    costeClave = coste;
}

QString hashClave(const QString& clave) {
    iniciarSodium();
    const QByteArray utf8 = clave.toUtf8();
    const bool minimo = costeClave == CosteClave::MinimoParaPruebas;
    // The hash text is copied out and then wiped from the stack buffer.
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(
            hash, utf8.constData(), static_cast<unsigned long long>(utf8.size()),
            minimo ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
            minimo ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("the password hash could not be computed");
    const QString resultado = QString::fromLatin1(hash);
    sodium_memzero(hash, sizeof hash);
    return resultado;
}

bool esHash(const QString& almacenada) {
    // Only the prefix is checked; a malformed hash with that prefix then fails in
    // crypto_pwhash_str_verify.
    return almacenada.startsWith(QLatin1String(crypto_pwhash_argon2id_STRPREFIX));
}

bool verificarClave(const QString& almacenada, const QString& tecleada) {
    // A legacy clear value is compared exactly and needs no sodium.
    if (!esHash(almacenada)) return almacenada == tecleada;
    iniciarSodium();
    const QByteArray hash = almacenada.toLatin1();
    const QByteArray utf8 = tecleada.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

}  // namespace orve
