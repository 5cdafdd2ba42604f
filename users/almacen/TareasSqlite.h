#pragma once
// The learners' own goals in the SQLite store: a table of its own (objetivo), made by
// the schema's step 4 (AlmacenSqlite.cpp). A machine's store has no teachers, so no
// assignments.
#include "users/almacen/Sqlite.h"
#include "users/almacen/Tareas.h"
#include <QString>

namespace tareassqlite {

class TTareasSqlite final : public almacen::TTareas {
public:
    TTareasSqlite(sqlite3* db, QString archivo) : db_(db), archivo_(std::move(archivo)) {}
    TTareasSqlite(const TTareasSqlite&) = delete;
    TTareasSqlite& operator=(const TTareasSqlite&) = delete;

    std::vector<metas::TMeta> objetivos(const std::string& alumno) override;
    std::int64_t ponerObjetivo(const std::string& alumno, const metas::TMeta& m) override;
    bool quitarObjetivo(const std::string& alumno, std::int64_t id) override;

private:
    sqlite3_stmt* sentencia(const char* sql, bool escritura);
    [[noreturn]] void fallar(int rc, bool escritura);
    sqlite3* db_;
    QString archivo_;
    sqlite::TCache sentencias_; // finalized before the store closes the connection
};

} // namespace tareassqlite
