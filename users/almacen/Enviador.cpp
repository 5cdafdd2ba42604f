#include "users/almacen/Enviador.h"
#include "core/Codec.h"
#include "users/Registro.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/Servidor.h"
#include <QCoreApplication>

namespace almacen::envio {

QString qUtf8(const std::string& u) { return QString::fromUtf8(u.data(), qsizetype(u.size())); }

const char* catalogo(const std::string& nombre) { return servidor::sentencia(nombre); }

// The learner's connection: the lab's parameters with the learner's role and password.
pg::TParametros parametros(pg::TParametros p, const std::string& alumno, const std::string& clave) {
    if (!alumno.empty()) {
        p.poner("user", std::string("pulsaro_") + alumno);
        p.poner("password", clave);
        p.quitar("passfile");
    }
    // A dead network is noticed in seconds, not in the system's two hours.
    for (const auto& [k, v] : {std::pair<const char*, const char*>{"application_name", "pulsaro"},
                               {"keepalives", "1"},
                               {"keepalives_idle", "10"},
                               {"keepalives_interval", "5"},
                               {"keepalives_count", "3"},
                               {"tcp_user_timeout", "15000"}})
        if (p.valor(k).empty())
            p.poner(k, v);
    return p;
}

// Each thing the learner is told, once per run of the program (main thread only).
void avisarUnaVez(const QString& texto) {
    static std::set<QString> dichos;
    if (dichos.insert(texto).second)
        avisar(texto);
}

// From another thread: handed to the main thread's event loop (none in a tool: dropped).
void publicar(const QString& texto) {
    if (QCoreApplication* app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
            app, [texto] { avisarUnaVez(texto); }, Qt::QueuedConnection);
}

QString textoSinConexion(const QString& servidor) {
    return QStringLiteral("Sin conexión con el servidor del aula «%1». Tus resultados se guardan en este "
                          "equipo y se enviarán solos en cuanto vuelva la conexión.")
        .arg(servidor);
}

QString textoRechazo(const QString& servidor, const std::string& alumno, const pg::TFallo& f) {
    return QStringLiteral("El servidor del aula «%1» no acepta ahora los datos de «%2» (%3). Tus resultados "
                          "se guardan en este equipo; avisa a tu profesor.")
        .arg(servidor, qUtf8(alumno), f.detalle);
}

bool TEnviador::conectar(const std::string& alumno, const std::string& clave) {
    if (cx_ && cxDe_ == alumno && !cx_->rota())
        return true;
    cx_.reset();
    pg::TFallo f;
    cx_ = pg::TConexion::abrir(parametros(base_, alumno, clave), catalogo, plazoConexion, f, &pararYa_);
    if (!cx_) {
        if (f.clase != pg::Clase::Red)
            publicar(textoRechazo(servidor_, alumno, f));
        return false;
    }
    cxDe_ = alumno;
    return true;
}

bool TEnviador::enviar(const std::string& alumno, const std::string& clave) {
    const std::vector<buzon::TGrupo> grupos = buzon_.pendientes(identidad_, alumno);
    if (grupos.empty())
        return true;
    if (!conectar(alumno, clave))
        return false;
    for (const buzon::TGrupo& g : grupos) {
        if (pararYa_)
            return false;
        pg::TFallo f;
        if (cx_->ejecutar(g.ordenes, nullptr, plazoEnvio, f, &pararYa_) ||
            (f.estado == "23505" && f.sentencia == 0)) { // applied before: its id is on the server
            buzon_.quitar(g.id);
            continue;
        }
        switch (f.clase) {
        case pg::Clase::Red: cx_.reset(); return false;
        case pg::Clase::Permiso:
        case pg::Clase::Credenciales:
        case pg::Clase::Rechazo:
        case pg::Clase::Esquema: publicar(textoRechazo(servidor_, alumno, f)); return false;
        default:
            // Refused for good: set aside with the reason, so the groups after it can go.
            buzon_.apartar(g.id, f.detalle);
            publicar(QStringLiteral("El servidor del aula «%1» no ha aceptado unos resultados de «%2» (%3). "
                                    "Quedan apartados en «%4»; avisa a tu profesor.")
                         .arg(servidor_, qUtf8(alumno), f.detalle, buzon_.archivo()));
        }
    }
    return true;
}

void TEnviador::bucle() {
    int espera = 500;
    for (;;) {
        std::map<std::string, std::string> claves;
        std::string quiere;
        {
            std::unique_lock<std::mutex> l(m_);
            cv_.wait_for(l, std::chrono::milliseconds(espera), [this] { return parar_ || despierto_; });
            if (parar_)
                return;
            despierto_ = false;
            claves = claves_;
            quiere = quiereDe_;
        }
        bool bien = true, queda = false;
        try {
            for (const std::string& alumno : buzon_.alumnos(identidad_)) {
                const auto it = claves.find(alumno);
                if (it == claves.end())
                    continue; // sent when that learner logs in again
                queda = true;
                bien = enviar(alumno, it->second) && bien;
            }
            if (!quiere.empty() && buzon_.cuantos(identidad_, quiere) == 0) {
                queda = true;
                const auto it = claves.find(quiere);
                if (it != claves.end() && conectar(quiere, it->second)) {
                    std::lock_guard<std::mutex> l(m_);
                    if (quiereDe_ == quiere) {
                        entregada_ = std::move(cx_);
                        entregadaDe_ = quiere;
                        quiereDe_.clear();
                    }
                } else {
                    bien = false;
                }
            }
        } catch (const std::exception&) {
            bien = false; // the outbox itself failed: try again later
        }
        if (pararYa_)
            return;
        if (!queda)
            cx_.reset(); // nothing waits: the server keeps no idle connection of ours
        // Again soon while something waits, less often while the server stays away.
        espera = !queda ? 60000 : bien ? 500 : std::min(espera * 2, 15000);
        if (bien && queda)
            espera = 1000;
    }
}

std::mutex mVivos;
std::set<TEnviador*> vivos;
void detenerVivos() {
    std::lock_guard<std::mutex> l(mVivos);
    for (TEnviador* e : vivos)
        e->detener();
}

} // namespace almacen::envio
