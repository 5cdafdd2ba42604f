#pragma once
// Goals and assignments on the lab's server (schema version 6, users/almacen/Servidor.cpp):
// the learner's own goals (pulsaro.objetivo), the teachers' assignments (pulsaro.tarea)
// and a learner's view of theirs (pulsaro.tareas_mias). What a role may read and change
// the server decides; a refusal of its row security is a false or an empty answer here.
#include "users/almacen/Postgres.h"
#include "users/almacen/Tareas.h"
#include <QString>
#include <functional>

namespace tareaspg {

// What the lab's store lends: one statement run on the connection of the one logged in
// (false with the failure; a lost server throws there, as all its reads do), the
// server's schema version, whether a teacher is logged in, and a failure in Spanish.
struct TEnlace {
    std::function<bool(const pg::TOrden& orden, pg::TFilas& filas, pg::TFallo& fallo)> ejecutar;
    std::function<int()> version;
    std::function<bool()> profesor;
    std::function<QString(const pg::TFallo& fallo, const QString& que)> mensaje;
};

class TTareasPostgres final : public almacen::TTareas {
public:
    explicit TTareasPostgres(TEnlace enlace) : e_(std::move(enlace)) {}

    std::vector<metas::TMeta> objetivos(const std::string& alumno) override;
    std::int64_t ponerObjetivo(const std::string& alumno, const metas::TMeta& m) override;
    bool quitarObjetivo(const std::string& alumno, std::int64_t id) override;

    bool conTareas() override { return e_.version() >= 6; }
    std::vector<metas::TMeta> tareas() override;
    std::int64_t ponerTarea(const metas::TMeta& m) override;
    bool cambiarTarea(const metas::TMeta& m) override;
    bool quitarTarea(std::int64_t id) override;
    std::map<std::string, std::vector<historial::TIntento>> intentosDelAula() override;

private:
    void exigirVersion() const;
    // Runs it; nothing when row security refused it; throws on any other failure.
    std::optional<pg::TFilas> correr(const pg::TOrden& o, const QString& que);
    TEnlace e_;
};

} // namespace tareaspg
