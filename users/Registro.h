#pragma once
// The learner store: a hierarchical key/value store per operating-system user,
// kept in one SQLite file, offering the registry-like operations the program uses.
// Key paths use '\' as separator, compare without regard to case (CP-1252 lower
// case), and a trailing separator names the same key. Names and strings are CP-1252.
#include <QString>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

// A failure of the store; what() is the message shown to the learner
// ("Invalid data type for 'x'", "Failed to get data for 'x'", "Failed to set data for 'x'",
// or a Spanish sentence when the store file itself cannot be used).
class ERegistryException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class TRegistry {
public:
    // The current operating-system user's store (rutaAlmacen()).
    TRegistry();
    // A store in the given file (tests, the backup tool).
    explicit TRegistry(const QString& archivo);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Where the current user's store lives: <XDG data>/pulsaro/registro.sqlite3.
    static QString rutaAlmacen();

    bool OpenKey(const std::string& ruta, bool crear);
    bool KeyExists(const std::string& nombre);
    void CloseKey();

    std::string ReadString(const std::string& nombre);
    void WriteString(const std::string& nombre, const std::string& valor);
    std::int32_t ReadInteger(const std::string& nombre);
    void WriteInteger(const std::string& nombre, std::int32_t valor);
    double ReadFloat(const std::string& nombre);
    void WriteFloat(const std::string& nombre, double valor);
    int ReadBinaryData(const std::string& nombre, void* buffer, int tam);
    void WriteBinaryData(const std::string& nombre, const void* buffer, int tam);

    // For the backup tool: what the current key holds.
    bool ValueExists(const std::string& nombre);
    std::vector<std::string> GetKeyNames();
    std::vector<std::string> GetValueNames();

private:
    struct Impl;
    Impl* d;
};
