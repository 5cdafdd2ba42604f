#pragma once
// The stored form of a learner's password: an Argon2id string (salt and parameters
// inside) of the password in CP-1252 lower case, so passwords ignore capitals.
#include <cstdint>
#include <functional>
#include <string>

namespace claves {

// A new stored form with a fresh random salt. Throws std::runtime_error when the
// hashing library cannot run (no memory for the hash).
std::string cifrar(const std::string& clave);

// Whether `clave` matches the stored form; an empty or malformed stored form matches nothing.
bool comprobar(const std::string& guardada, const std::string& clave);

// Whether `guardada` is a stored form this program makes (an Argon2id string that the
// login can check); a password imported from elsewhere may be in another form.
bool esFormaGuardada(const std::string& guardada);

// A first password for a learner a teacher brings in, easy to read off a printed card:
// lower-case letters and digits (passwords are compared in lower case) without the
// ones that look alike (0 and o, 1 and l). `azar(n)` gives a number from 0 to n - 1;
// without it, the hashing library's own random source.
using TAzar = std::function<std::uint32_t(std::uint32_t n)>;
std::string inicial(const TAzar& azar = {}, int largo = 8);
// The characters inicial() draws from.
extern const char* const letrasIniciales;

} // namespace claves
