#pragma once
// The class behind AlmacenPostgres.h, for the files that make it up: the store and its
// connection (AlmacenPostgres.cpp), the learners' accounts (CuentasPostgres.cpp), the
// groups of writes and the outbox (GruposPostgres.cpp), the history
// (HistorialPostgres.cpp) and the sender thread (Enviador.cpp).
#include "users/almacen/Almacen.h"
#include "users/almacen/Buzon.h"
#include "users/almacen/Cuentas.h"
#include "users/almacen/Enviador.h"
#include "users/almacen/HistorialPostgres.h"
#include "users/almacen/Postgres.h"
#include "users/almacen/TareasPostgres.h"
#include <QString>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace almacen {

// A key of the tree the store has seen, or made in a group not yet on the server.
struct TNodoServidor {
    Id padre;
    std::string min;    // UTF-8
    std::string nombre; // UTF-8, as first written
};

// What the store knows while connected as one learner (or as the lab).
struct TSesionServidor {
    std::unique_ptr<pg::TConexion> cx;
    std::string alumno; // lower case, UTF-8; empty for the lab's role or an administrator
    std::string clave;  // as the server checks it: lower case, UTF-8
    bool perdida = false;
    int version = 0; // the server's schema version
    std::map<Id, TNodoServidor> nodos;
    std::map<std::pair<Id, std::string>, Id> hijos;
    std::map<Id, Id> reales; // a key made here -> its id on the server
};

class TAlmacenPostgres final : public TAlmacen, public TCuentas {
public:
    // The store on the server of that connection string; a malformed one, or a machine
    // without libpq, throws ERegistryException with a Spanish sentence.
    static std::unique_ptr<TAlmacenPostgres> abrir(const std::string& conexion, const QString& origen,
                                                   const QString& buzon);

    TAlmacenPostgres(pg::TParametros base, QString origen, const QString& buzon);
    ~TAlmacenPostgres() override;
    TAlmacenPostgres(const TAlmacenPostgres&) = delete;
    TAlmacenPostgres& operator=(const TAlmacenPostgres&) = delete;

    // ---- TAlmacen (AlmacenPostgres.cpp) ----

    Id hijo(Id padre, const std::string& nombre) override;
    Id crearHijo(Id padre, const std::string& nombre) override;
    std::vector<Subclave> hijos(Id padre) override;
    std::vector<std::string> valores(Id clave) override;
    Lectura leer(Id clave, const std::string& nombre, int& tipo, std::string& datos) override;
    // Kept for the group; what the server makes of it is known when the group is sent.
    bool escribir(Id clave, const std::string& nombre, int tipo, const std::string& datos, QString&) override;
    bool enTransaccion() override { return enGrupo_; }
    void empezar(bool lectura) override;
    void confirmar() override;
    void deshacer() noexcept override;
    QString lugar() const override { return QStringLiteral("servidor del aula «%1»").arg(servidor_); }
    TCuentas* cuentas() override { return this; }
    historial::TAlmacenHistorial& historial() override { return historial_; }
    TTareas* tareas() override { return &tareas_; }

    // ---- TCuentas (CuentasPostgres.cpp) ----

    QString servidor() const override { return servidor_; }
    QString comprobar() override;
    QString motivoNombreNoValido(const std::string& nombre) override;
    std::string tecladoDelAula() override;
    bool crear(const std::string& nombre, const std::string& clave,
               const std::vector<TValor>& valores) override;
    bool entrar(const std::string& nombre, const std::string& clave) override;
    void aceptar() override;
    void anular() noexcept override;
    bool esProfesor() override;
    std::vector<TFilaAula> aula() override;
    bool restablecer(const std::string& nombre, const std::string& clave) override;
    bool borrar(const std::string& nombre) override;
    bool clavePorCambiar() override;
    std::vector<TClaseAula> clases() override;
    std::vector<std::pair<std::string, std::int64_t>> matriculas() override;
    bool mover(const std::string& alumno, std::int64_t de, std::int64_t a) override;
    bool crearEnClase(const std::vector<TAltaClase>& alumnos, const std::vector<TValor>& valores,
                      std::string& ocupado) override;
    void cambiarClavePropia(const std::string& clave) override;

private:
    friend class historialpostgres::THistorialPostgres;

    struct Escrito {
        std::string nombre; // CP-1252
        int tipo;
        std::string datos;
    };
    struct Info {
        std::string valor; // the value an order writes (CP-1252), for the message
        Id provisional;    // the key an order makes, to learn its id
    };

    // ---- the connection and its messages (AlmacenPostgres.cpp) ----

    [[noreturn]] static void fallar(const QString& m);
    [[noreturn]] void sinConexion();
    QString textoInalcanzable(const pg::TFallo& f) const;
    QString mensaje(const pg::TFallo& f, const QString& que) const;
    int comprobarVersion(pg::TConexion& cx);
    void abrirCompartida();
    // The connection in use can be used now (a fresh one from the sender is taken).
    bool enLinea();
    void perder();
    // A lookup inside a group of writes. Nothing when the server does not answer (the
    // connection is then given up) or refuses it (the learner's rights withdrawn): the
    // group is sent with paths then, and what the server makes of it, the outbox keeps.
    // Only a lookup may fail before the group is kept, and a drill is never lost to it.
    std::optional<pg::TFilas> consultarSiResponde(const std::string& nombre, std::vector<pg::TValor> valores);
    pg::TFilas consultar(const std::string& nombre, std::vector<pg::TValor> valores);
    void cerrarLectura(const char* orden) noexcept;

    // ---- the tree of keys (AlmacenPostgres.cpp) ----

    Id norm(Id id) const;
    void recordar(Id id, Id padre, const std::string& min, const std::string& nombre);
    void olvidar(Id id);
    // The names from the root to the key; false for a key this store never saw.
    bool ruta(Id id, std::vector<std::string>& min, std::vector<std::string>& nombres) const;
    // The server's id of a key: a key made here and sent since is looked up by its path.
    std::optional<Id> real(Id id);
    void precargar(TSesionServidor& s);

    // ---- groups of writes (GruposPostgres.cpp) ----

    void agregar(pg::TOrden o, const std::string& valor, Id provisional);
    // After the server applied a group: the ids of the keys it made.
    void aprender(const std::vector<pg::TFilas>& r, std::size_t desde, const std::vector<Info>& info);
    void enviarGrupo();
    [[noreturn]] void refusado(const pg::TFallo& f, const std::vector<Info>& info, int desde);
    void guardarFuera(const buzon::TGrupo& g, const QString& aviso, bool yaGuardado = false);
    // Sends a learner's waiting groups at the login, for a moment at most; what does
    // not go now, the sender sends later.
    void enviarPendientesAhora(TSesionServidor& s);

    const pg::TParametros base_;
    const QString origen_;
    const QString servidor_;
    const std::string identidad_;
    buzon::TBuzon buzon_;
    envio::TEnviador enviador_;

    TSesionServidor s_;
    TSesionServidor anterior_; // during a login, the learner before
    bool enEntrada_ = false;
    std::unique_ptr<pg::TConexion> compartida_; // the lab's role: creates learners

    Id provisional_ = 0; // keys made here and not yet on the server have ids below 0
    bool enGrupo_ = false;
    bool lectura_ = false;
    bool lecturaAbierta_ = false;
    std::vector<pg::TOrden> ordenes_;
    std::vector<Info> info_;
    std::map<std::pair<Id, std::string>, Escrito> escritos_; // what the group wrote, for its own reads
    std::vector<Id> hechos_;                                 // keys the group made
    historialpostgres::THistorialPostgres historial_{*this};
    // Goals and assignments (users/almacen/TareasPostgres.cpp), on the learner's connection.
    tareaspg::TEnlace enlaceTareas();
    tareaspg::TTareasPostgres tareas_{enlaceTareas()};
};

} // namespace almacen
