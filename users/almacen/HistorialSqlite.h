#pragma once
// The learners' history in the SQLite store: three tables of their own, made by the
// schema's step 2 (AlmacenSqlite.cpp). Used by the SQLite back end only.
#include "users/almacen/AlmacenHistorial.h"
#include "users/almacen/Sqlite.h"
#include <QString>
#include <map>

struct sqlite3;
struct sqlite3_stmt;

namespace historialsqlite {

class THistorialSqlite : public historial::TAlmacenHistorial {
public:
    THistorialSqlite(sqlite3* db, QString archivo) : db_(db), archivo_(std::move(archivo)) {}
    ~THistorialSqlite() override;
    THistorialSqlite(const THistorialSqlite&) = delete;
    THistorialSqlite& operator=(const THistorialSqlite&) = delete;

    void agregarIntento(const std::string& alumno, const historial::TIntento& i) override;
    void sumarCifras(const std::string& alumno, const historial::TCifras& c) override;
    std::vector<historial::TIntento> intentos(const std::string& alumno) override;
    historial::TCifras cifras(const std::string& alumno) override;
    std::vector<std::string> alumnos() override;
    void reemplazar(const std::string& alumno, const std::vector<historial::TIntento>& intentos,
                    const historial::TCifras& c) override;

private:
    sqlite3_stmt* sentencia(const char* sql);
    [[noreturn]] void fallar(int rc, bool escritura);
    sqlite3* db_;
    QString archivo_;
    sqlite::TCache sentencias_;
};

} // namespace historialsqlite
