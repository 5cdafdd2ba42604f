#pragma once
// The learners' history in the lab server's tables (schema version 2, Servidor.cpp):
// writes join the store's group in progress, and so travel through the outbox as any
// other write. Used by the PostgreSQL back end only (AlmacenPostgresInterno.h).
#include "users/almacen/AlmacenHistorial.h"
#include "users/almacen/Postgres.h"
#include <string>
#include <vector>

namespace almacen {
class TAlmacenPostgres;
}

namespace historialpostgres {

class THistorialPostgres final : public historial::TAlmacenHistorial {
public:
    explicit THistorialPostgres(almacen::TAlmacenPostgres& a) : a_(a) {}
    THistorialPostgres(const THistorialPostgres&) = delete;
    THistorialPostgres& operator=(const THistorialPostgres&) = delete;

    void agregarIntento(const std::string& alumno, const historial::TIntento& i) override;
    void sumarCifras(const std::string& alumno, const historial::TCifras& c) override;
    std::vector<historial::TIntento> intentos(const std::string& alumno) override;
    historial::TCifras cifras(const std::string& alumno) override;
    std::vector<std::string> alumnos() override;
    void reemplazar(const std::string& alumno, const std::vector<historial::TIntento>& intentos,
                    const historial::TCifras& c) override;

private:
    // A server set up before the history keeps none: the course goes on without it.
    void disponible();
    pg::TFilas leer(const std::string& orden, std::vector<pg::TValor> valores);
    almacen::TAlmacenPostgres& a_;
};

} // namespace historialpostgres
