#pragma once
// What the lab's store shares with its sender: the waits on the network, the learner's
// connection parameters, the notes for the learner, and the sender itself, which sends
// the outbox in the background (one thread, its own connection) and makes a fresh
// connection for the main thread when its own was lost. Used by the lab store
// (AlmacenPostgresInterno.h).
#include "users/almacen/Buzon.h"
#include "users/almacen/Postgres.h"
#include <QString>
#include <atomic>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace almacen::envio {

// How long each kind of wait on the network may hold its caller.
constexpr int plazoConexion = 3000; // a login, "Nuevo usuario", the start-up check
constexpr int plazoLectura = 3000;
constexpr int plazoEscritura = 1500; // the end of a drill: after that, the outbox takes it
constexpr int plazoEnvio = 15000;    // the sender thread, which nobody waits for

QString qUtf8(const std::string& u);
const char* catalogo(const std::string& nombre);
// The learner's connection: the lab's parameters with the learner's role and password.
pg::TParametros parametros(pg::TParametros p, const std::string& alumno, const std::string& clave);
// Each thing the learner is told, once per run of the program (main thread only).
void avisarUnaVez(const QString& texto);
// From another thread: handed to the main thread's event loop (none in a tool: dropped).
void publicar(const QString& texto);
QString textoSinConexion(const QString& servidor);
QString textoRechazo(const QString& servidor, const std::string& alumno, const pg::TFallo& f);

// Sends the outbox in the background: the groups of every learner whose password this
// run knows, oldest first, each once; and makes a fresh connection for the main
// thread when its own was lost.
class TEnviador {
public:
    TEnviador(buzon::TBuzon& b, pg::TParametros base, std::string identidad, QString servidor)
        : buzon_(b), base_(std::move(base)), identidad_(std::move(identidad)),
          servidor_(std::move(servidor)) {}
    ~TEnviador() { detener(); }
    TEnviador(const TEnviador&) = delete;
    TEnviador& operator=(const TEnviador&) = delete;

    void credenciales(const std::string& alumno, const std::string& clave) {
        std::lock_guard<std::mutex> l(m_);
        claves_[alumno] = clave;
    }
    void despertar() {
        {
            std::lock_guard<std::mutex> l(m_);
            despierto_ = true;
            arrancar();
        }
        cv_.notify_all();
    }
    // The main thread lost its connection as `alumno`: one is made when the server answers.
    void quiero(const std::string& alumno) {
        {
            std::lock_guard<std::mutex> l(m_);
            quiereDe_ = alumno;
            entregada_.reset();
            despierto_ = true;
            arrancar();
        }
        cv_.notify_all();
    }
    std::unique_ptr<pg::TConexion> tomar(const std::string& alumno) {
        std::lock_guard<std::mutex> l(m_);
        if (!entregada_ || entregadaDe_ != alumno)
            return nullptr;
        quiereDe_.clear();
        return std::move(entregada_);
    }
    void detener() {
        {
            std::lock_guard<std::mutex> l(m_);
            parar_ = true;
            pararYa_ = true;
        }
        cv_.notify_all();
        if (hilo_.joinable())
            hilo_.join();
    }

private:
    void arrancar() { // with m_ held
        if (!hilo_.joinable() && !parar_)
            hilo_ = std::thread([this] { bucle(); });
    }

    void bucle();
    // Sends one learner's waiting groups; false when something stopped it.
    bool enviar(const std::string& alumno, const std::string& clave);
    bool conectar(const std::string& alumno, const std::string& clave);

    buzon::TBuzon& buzon_;
    const pg::TParametros base_;
    const std::string identidad_;
    const QString servidor_;

    std::mutex m_;
    std::condition_variable cv_;
    std::thread hilo_;
    bool parar_ = false;
    std::atomic<bool> pararYa_{false};
    bool despierto_ = false;
    std::map<std::string, std::string> claves_;
    std::string quiereDe_;
    std::unique_ptr<pg::TConexion> entregada_;
    std::string entregadaDe_;

    // The thread's own connection.
    std::unique_ptr<pg::TConexion> cx_;
    std::string cxDe_;
};

// Every store of this kind alive, stopped before the application object goes away
// (their threads hand messages to its event loop).
extern std::mutex mVivos;
extern std::set<TEnviador*> vivos;
void detenerVivos();

} // namespace almacen::envio
