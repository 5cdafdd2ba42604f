/*
 * Makes first passwords, hashes passwords with libsodium and checks them against the stored
 * string. Hashing and checking both lower the password's case first, and the two must keep the
 * same conversion or stored passwords stop matching.
 */
#include "users/Clave.h"
#include "core/Codec.h"
#include <sodium.h>
#include <stdexcept>

namespace claves {
namespace {

void iniciar() {
    static const bool listo = sodium_init() >= 0;
    if (!listo)
        throw std::runtime_error("No se puede iniciar la biblioteca de cifrado de contraseñas.");
}

} // namespace

const char* const letrasIniciales = "abcdefghijkmnpqrstuvwxyz23456789";

std::string inicial(const TAzar& azar, int largo) {
    if (!azar)
        iniciar();
    const std::uint32_t n = std::uint32_t(std::char_traits<char>::length(letrasIniciales));
    std::string r;
    // The list has 32 characters, so n is 32 and the indexes run from 0 to 31; the % n keeps an
    // azar that returns more, say 40, inside it (40 % 32 = 8).
    for (int i = 0; i < largo; ++i)
        r += letrasIniciales[azar ? azar(n) % n : randombytes_uniform(n)];
    return r;
}

std::string cifrar(const std::string& clave) {
    iniciar();
    const std::string min = cp1252::minusculas(clave);
    char salida[crypto_pwhash_STRBYTES];
    // Interactive limits: the login has to answer within a few tenths of a second.
    const int rc = crypto_pwhash_str(salida, min.data(), min.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                     crypto_pwhash_MEMLIMIT_INTERACTIVE);
    // Wipes the lowered copy before rc is looked at, so it is cleared on the failing path too.
    sodium_memzero(const_cast<char*>(min.data()), min.size());
    if (rc != 0)
        throw std::runtime_error("No hay memoria suficiente para cifrar la contraseña.");
    return std::string(salida);
}

bool comprobar(const std::string& guardada, const std::string& clave) {
    iniciar();
    // The size must stay below the buffer's, so that a zero after the copied text ends the C
    // string libsodium reads.
    if (guardada.empty() || guardada.size() >= crypto_pwhash_STRBYTES)
        return false;
    const std::string min = cp1252::minusculas(clave);
    char texto[crypto_pwhash_STRBYTES] = {};
    guardada.copy(texto, guardada.size());
    const bool ok = crypto_pwhash_str_verify(texto, min.data(), min.size()) == 0;
    sodium_memzero(const_cast<char*>(min.data()), min.size());
    return ok;
}

bool esFormaGuardada(const std::string& guardada) {
    iniciar();
    // A zero byte inside would end the C string early, and only the part before it would be
    // judged.
    if (guardada.empty() || guardada.size() >= crypto_pwhash_STRBYTES ||
        guardada.find('\0') != std::string::npos)
        return false;
    char texto[crypto_pwhash_STRBYTES] = {};
    guardada.copy(texto, guardada.size());
    // -1 means "not an Argon2id string"; 0 and 1 both still verify.
    return crypto_pwhash_argon2id_str_needs_rehash(texto, crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                                   crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

} // namespace claves
