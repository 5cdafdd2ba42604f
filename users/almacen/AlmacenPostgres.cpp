#include "users/almacen/AlmacenPostgres.h"
#include "core/Codec.h"
#include "lessons/Teclas.h"
#include "users/Registro.h"
#include "users/almacen/Buzon.h"
#include "users/almacen/Cuentas.h"
#include "users/almacen/Enviador.h"
#include "users/almacen/Postgres.h"
#include "users/almacen/Servidor.h"
#include "users/almacen/TareasPostgres.h"
#include <QCoreApplication>
#include <QUuid>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

namespace almacen {
namespace {

using cp1252::aUtf8;
using cp1252::minUtf8;
std::string deUtf8(const std::string& u) { return cp1252::deUtf8(std::string_view(u)); }

[[noreturn]] void fallar(const QString& m) { throw ERegistryException(m.toStdString()); }

using namespace envio;

// A key of the tree the store has seen, or made in a group not yet on the server.
struct TNodo {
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
    std::map<Id, TNodo> nodos;
    std::map<std::pair<Id, std::string>, Id> hijos;
    std::map<Id, Id> reales; // a key made here -> its id on the server
};

class TAlmacenPostgres final : public TAlmacen, public TCuentas {
public:
    TAlmacenPostgres(pg::TParametros base, QString origen, const QString& buzon)
        : base_(std::move(base)), origen_(std::move(origen)), servidor_(pg::nombreServidor(base_)),
          identidad_(pg::identidadServidor(base_)), buzon_(buzon),
          enviador_(buzon_, parametros(base_, {}, {}), identidad_, servidor_) {
        std::lock_guard<std::mutex> l(mVivos);
        if (vivos.empty() && QCoreApplication::instance())
            qAddPostRoutine(detenerVivos);
        vivos.insert(&enviador_);
        buzon_.alAvisar(publicar); // a damaged outbox moved aside, from whichever thread found it
    }
    ~TAlmacenPostgres() override {
        {
            std::lock_guard<std::mutex> l(mVivos);
            vivos.erase(&enviador_);
        }
        enviador_.detener();
    }

    // ---- TAlmacen ----

    Id hijo(Id padre, const std::string& nombre) override {
        const Id p = norm(padre);
        const std::string min = minUtf8(nombre);
        const auto it = s_.hijos.find({p, min});
        if (it != s_.hijos.end())
            return it->second;
        const std::optional<Id> r = real(p);
        if (!r)
            return 0; // a key not on the server yet has no children there
        if (!enLinea()) {
            if (enGrupo_ && !lectura_)
                return 0; // made by path when the group is sent: it exists or is created then
            sinConexion();
        }
        pg::TFilas f;
        if (enGrupo_ && !lectura_) {
            // Lost just now: as when the server was away before, the path makes the key.
            const std::optional<pg::TFilas> talVez =
                consultarSiResponde("hijo1", {pg::entero(*r), pg::texto(min)});
            if (!talVez)
                return 0;
            f = *talVez;
        } else {
            f = consultar("hijo1", {pg::entero(*r), pg::texto(min)});
        }
        if (f.filas == 0)
            return 0;
        const Id id = std::stoll(f.en(0, 0).value_or("0"));
        recordar(id, *r, min, aUtf8(nombre));
        return id;
    }

    Id crearHijo(Id padre, const std::string& nombre) override {
        const Id p = norm(padre);
        const Id id = --provisional_;
        recordar(id, p, minUtf8(nombre), aUtf8(nombre));
        hechos_.push_back(id);
        std::vector<std::string> min, nombres;
        ruta(id, min, nombres);
        agregar(servidor::ordenRuta(min, nombres), std::string(), id);
        return id;
    }

    std::vector<Subclave> hijos(Id padre) override {
        const Id p = norm(padre);
        std::vector<Subclave> v;
        std::set<Id> vistos;
        if (const std::optional<Id> r = real(p)) {
            if (!enLinea())
                sinConexion();
            const pg::TFilas f = consultar("hijos1", {pg::entero(*r)});
            for (int i = 0; i < f.filas; ++i) {
                const Id id = std::stoll(f.en(i, 0).value_or("0"));
                recordar(id, *r, f.en(i, 2).value_or(""), f.en(i, 1).value_or(""));
                v.push_back({id, deUtf8(f.en(i, 1).value_or(""))});
                vistos.insert(id);
            }
        }
        for (const auto& [id, n] : s_.nodos) // made here and not on the server yet
            if (id < 0 && n.padre == p && !s_.reales.count(id))
                v.push_back({id, deUtf8(n.nombre)});
        return v;
    }

    std::vector<std::string> valores(Id clave) override {
        const Id k = norm(clave);
        std::vector<std::string> v;
        std::set<std::string> mins;
        if (const std::optional<Id> r = real(k)) {
            if (!enLinea())
                sinConexion();
            const pg::TFilas f = consultar("valores1", {pg::entero(*r)});
            for (int i = 0; i < f.filas; ++i) {
                v.push_back(deUtf8(f.en(i, 0).value_or("")));
                mins.insert(minUtf8(v.back()));
            }
        }
        for (const auto& [c, e] : escritos_)
            if (c.first == k && mins.insert(c.second).second)
                v.push_back(e.nombre);
        return v;
    }

    Lectura leer(Id clave, const std::string& nombre, int& tipo, std::string& datos) override {
        const Id k = norm(clave);
        const std::string min = minUtf8(nombre);
        const auto e = escritos_.find({k, min});
        if (e != escritos_.end()) {
            tipo = e->second.tipo;
            datos = e->second.datos;
            return Lectura::Presente;
        }
        const std::optional<Id> r = real(k);
        if (!r)
            return Lectura::Ausente;
        if (!enLinea())
            sinConexion();
        const pg::TFilas f = consultar("leer1", {pg::entero(*r), pg::texto(min)});
        if (f.filas == 0)
            return Lectura::Ausente;
        if (!f.en(0, 0) || !f.en(0, 1))
            return Lectura::Fallo;
        tipo = std::stoi(*f.en(0, 0));
        datos = pg::deBytea(*f.en(0, 1));
        return Lectura::Presente;
    }

    // Kept for the group; what the server makes of it is known when the group is sent.
    bool escribir(Id clave, const std::string& nombre, int tipo, const std::string& datos,
                  QString&) override {
        const Id k = norm(clave);
        std::vector<std::string> min, nombres;
        if (!ruta(k, min, nombres))
            return false;
        escritos_[{k, minUtf8(nombre)}] = {nombre, tipo, datos};
        agregar(servidor::ordenEscribir(min, nombres, nombre, tipo, datos), nombre, 0);
        return true;
    }

    bool enTransaccion() override { return enGrupo_; }

    void empezar(bool lectura) override {
        enGrupo_ = true;
        lectura_ = lectura;
        ordenes_.clear();
        info_.clear();
        escritos_.clear();
        hechos_.clear();
        // A snapshot on the server, so every read of the group sees one moment.
        if (lectura && enLinea()) {
            pg::TFallo f;
            lecturaAbierta_ = s_.cx->ejecutar({{"empezar_lectura", {}}}, nullptr, plazoLectura, f);
            if (!lecturaAbierta_ && f.clase == pg::Clase::Red)
                perder();
        }
    }

    void confirmar() override {
        if (lectura_) {
            cerrarLectura("confirmar");
            enGrupo_ = false;
            return;
        }
        enGrupo_ = false; // whatever happens, the group ends here: sent, kept, or refused
        enviarGrupo();
    }

    void deshacer() noexcept override {
        if (lectura_)
            cerrarLectura("deshacer");
        for (Id id : hechos_)
            olvidar(id);
        ordenes_.clear();
        info_.clear();
        escritos_.clear();
        hechos_.clear();
        enGrupo_ = false;
    }

    QString lugar() const override { return QStringLiteral("servidor del aula «%1»").arg(servidor_); }
    TCuentas* cuentas() override { return this; }
    historial::TAlmacenHistorial& historial() override { return historial_; }
    TTareas* tareas() override { return &tareas_; }

    // ---- TCuentas ----

    QString servidor() const override { return servidor_; }

    QString comprobar() override {
        try {
            if (!s_.alumno.empty() && enLinea())
                return QString();
            abrirCompartida();
            compartida_.reset(); // answered; opened again when a learner is created
            return QString();
        } catch (const ERegistryException& e) {
            return QString::fromUtf8(e.what());
        }
    }

    QString motivoNombreNoValido(const std::string& nombre) override {
        return servidor::motivoNombreNoValido(nombre);
    }

    std::string tecladoDelAula() override {
        try {
            abrirCompartida();
            // A setting the lab never made reads as empty; a failure too (Spain's then).
            pg::TFallo f;
            return compartida_->ajuste(servidor::ajusteTeclado, plazoLectura, f);
        } catch (const ERegistryException&) {
            return {}; // the learner's creation that follows says what is wrong
        }
    }

    bool crear(const std::string& nombre, const std::string& clave,
               const std::vector<TValor>& valores) override {
        abrirCompartida();
        const std::string verificador = compartida_->verificador(minUtf8(clave), servidor::rol(nombre));
        if (verificador.empty())
            fallar(QStringLiteral("No se puede preparar la contraseña para el servidor del aula «%1».")
                       .arg(servidor_));
        pg::TFallo f;
        std::vector<pg::TFilas> r;
        const bool hecho = compartida_->ejecutar({servidor::ordenCrearAlumno(nombre, verificador, valores)},
                                                 &r, plazoConexion, f);
        // The lab's role is for a moment's use: an idle session of it would hold one of
        // the few the server gives that role.
        compartida_.reset();
        if (!hecho) {
            if (f.clase == pg::Clase::Propio && f.estado == "PU001") {
                const QString m = servidor::motivoNombreNoValido(nombre);
                fallar(m.isEmpty() ? QStringLiteral("El servidor del aula no admite ese nombre.") : m);
            }
            if (f.clase == pg::Clase::Propio && f.estado == "PU006")
                fallar(QStringLiteral("El servidor del aula «%1» no admite ahora más alumnos nuevos: se han "
                                      "creado muchos en el último minuto. Espera un momento y vuelve a "
                                      "intentarlo.")
                           .arg(servidor_));
            if (f.clase == pg::Clase::Propio && f.estado == "PU007")
                fallar(
                    QStringLiteral("El servidor del aula «%1» tiene ya todos los alumnos que admite. Avisa "
                                   "a tu profesor.")
                        .arg(servidor_));
            fallar(mensaje(f, QStringLiteral("crear el alumno")));
        }
        return r.size() == 1 && r[0].filas == 1 && r[0].en(0, 0).value_or("") == "t";
    }

    bool entrar(const std::string& nombre, const std::string& clave) override {
        if (nombre.empty() || nombre.find('\\') != std::string::npos)
            return false;
        const std::string al = servidor::alumno(nombre);
        const std::string cl = minUtf8(clave);
        pg::TFallo f;
        auto cx = pg::TConexion::abrir(parametros(base_, al, cl), catalogo, plazoConexion, f);
        if (!cx) {
            if (f.clase == pg::Clase::Credenciales)
                return false;
            if (f.clase == pg::Clase::Rechazo)
                fallar(QStringLiteral(
                           "El servidor del aula «%1» no deja entrar a «%2» (%3). Avisa a tu profesor.")
                           .arg(servidor_, cp1252::aQString(nombre), f.detalle));
            fallar(textoInalcanzable(f));
        }
        TSesionServidor nueva;
        nueva.version = comprobarVersion(*cx);
        nueva.cx = std::move(cx);
        nueva.alumno = al;
        nueva.clave = cl;
        // What this learner typed here while the server was away goes first, so the
        // values read now are the latest.
        enviarPendientesAhora(nueva);
        precargar(nueva);
        if (!enEntrada_)
            anterior_ = std::move(s_);
        s_ = std::move(nueva);
        enEntrada_ = true;
        return true;
    }

    void aceptar() override {
        if (!enEntrada_)
            return;
        enEntrada_ = false;
        anterior_ = TSesionServidor();
        compartida_.reset();
        enviador_.credenciales(s_.alumno, s_.clave);
        enviador_.despertar(); // finds what waits in the outbox, if it can be read
    }

    void anular() noexcept override {
        if (!enEntrada_)
            return;
        enEntrada_ = false;
        s_ = std::move(anterior_);
        anterior_ = TSesionServidor();
    }

    bool esProfesor() override {
        if (s_.alumno.empty() || !enLinea())
            return false;
        const pg::TFilas f = consultar("es_profesor1", {});
        return f.filas == 1 && f.en(0, 0).value_or("") == "t";
    }

    std::vector<TFilaAula> aula() override {
        if (!enLinea())
            sinConexion();
        const pg::TFilas f = consultar("aula1", {});
        std::vector<TFilaAula> v;
        v.reserve(std::size_t(f.filas));
        for (int i = 0; i < f.filas; ++i)
            v.push_back({deUtf8(f.en(i, 0).value_or("")), deUtf8(f.en(i, 1).value_or("")),
                         deUtf8(f.en(i, 2).value_or("")), std::stoi(f.en(i, 3).value_or("0")),
                         pg::deBytea(f.en(i, 4).value_or("")), std::stoll(f.en(i, 5).value_or("0"))});
        return v;
    }

    bool restablecer(const std::string& nombre, const std::string& clave) override {
        if (!enLinea())
            sinConexion();
        const std::string verificador = s_.cx->verificador(minUtf8(clave), servidor::rol(nombre));
        pg::TFallo f;
        std::vector<pg::TFilas> r;
        // From version 10 a teacher reaches only the learners of their classes.
        if (!s_.cx->ejecutar({{s_.version >= 5 ? "restablecer5" : "restablecer1",
                               {pg::texto(aUtf8(nombre)), pg::texto(verificador)}}},
                             &r, plazoLectura, f)) {
            if (f.clase == pg::Clase::Red)
                perder();
            if (f.estado == "PU005")
                fallar(
                    QStringLiteral("La contraseña de un profesor solo la puede cambiar el administrador del "
                                   "servidor."));
            if (f.clase == pg::Clase::Permiso)
                fallar(QStringLiteral("Solo un profesor puede dar una contraseña nueva a un alumno."));
            fallar(mensaje(f, QStringLiteral("cambiar la contraseña")));
        }
        return r.size() == 1 && r[0].filas == 1 && r[0].en(0, 0).value_or("") == "t";
    }

    bool borrar(const std::string& nombre) override {
        if (!enLinea())
            sinConexion();
        if (s_.version < 3)
            fallar(
                QStringLiteral("El servidor del aula «%1» no puede borrar alumnos todavía: el administrador "
                               "debe ejecutar «pulsaro-datos aula preparar».")
                    .arg(servidor_));
        pg::TFallo f;
        std::vector<pg::TFilas> r;
        if (!s_.cx->ejecutar(
                {{s_.version >= 5 ? "borrar_alumno5" : "borrar_alumno3", {pg::texto(aUtf8(nombre))}}}, &r,
                plazoLectura, f)) {
            if (f.clase == pg::Clase::Red)
                perder();
            if (f.estado == "PU005")
                fallar(QStringLiteral("La cuenta de un profesor solo la puede borrar el administrador del "
                                      "servidor."));
            if (f.clase == pg::Clase::Permiso)
                fallar(QStringLiteral("Solo un profesor puede borrar a un alumno."));
            fallar(mensaje(f, QStringLiteral("borrar al alumno")));
        }
        return r.size() == 1 && r[0].filas == 1 && r[0].en(0, 0).value_or("") == "t";
    }

    bool clavePorCambiar() override {
        if (s_.alumno.empty() || !enLinea() || s_.version < 5)
            return false;
        const pg::TFilas f = consultar("clave_primera5", {});
        return f.filas == 1 && f.en(0, 0).value_or("0") != "0";
    }

    std::vector<TClaseAula> clases() override {
        if (!enLinea())
            sinConexion();
        std::vector<TClaseAula> r;
        if (s_.version < 5)
            return r;
        const pg::TFilas f = consultar("clases5", {});
        for (int i = 0; i < f.filas; ++i)
            r.push_back({std::stoll(f.en(i, 0).value_or("0")),
                         QString::fromStdString(f.en(i, 1).value_or("")),
                         QString::fromStdString(f.en(i, 2).value_or("")), f.en(i, 3).value_or("f") == "t"});
        return r;
    }

    std::vector<std::pair<std::string, std::int64_t>> matriculas() override {
        if (!enLinea())
            sinConexion();
        std::vector<std::pair<std::string, std::int64_t>> r;
        if (s_.version < 5)
            return r;
        const pg::TFilas f = consultar("matriculas5", {});
        for (int i = 0; i < f.filas; ++i)
            r.emplace_back(deUtf8(f.en(i, 0).value_or("")), std::stoll(f.en(i, 1).value_or("0")));
        return r;
    }

    bool mover(const std::string& alumno, std::int64_t de, std::int64_t a) override {
        if (!enLinea())
            sinConexion();
        pg::TFallo f;
        std::vector<pg::TFilas> r;
        if (!s_.cx->ejecutar(
                {{"mover5", {pg::texto(servidor::alumno(alumno)), pg::entero(de), pg::entero(a)}}}, &r,
                plazoLectura, f)) {
            if (f.clase == pg::Clase::Red)
                perder();
            if (f.estado == "23505")
                fallar(QStringLiteral("El alumno ya está en esa clase."));
            if (f.clase == pg::Clase::Permiso)
                return false;
            fallar(mensaje(f, QStringLiteral("cambiar al alumno de clase")));
        }
        return r.size() == 1 && r[0].filas == 1 && r[0].en(0, 0).value_or("0") == "1";
    }

    bool crearEnClase(const std::vector<TAltaClase>& alumnos, const std::vector<TValor>& valores,
                      std::string& ocupado) override {
        if (!enLinea())
            sinConexion();
        std::vector<pg::TOrden> ordenes{{"empezar", {}}};
        for (const TAltaClase& a : alumnos) {
            const std::string v = s_.cx->verificador(minUtf8(a.clave), servidor::rol(a.nombre));
            if (v.empty())
                fallar(QStringLiteral("No se puede preparar una contraseña para el servidor del aula «%1».")
                           .arg(servidor_));
            ordenes.push_back(servidor::ordenCrearEnClase(a.nombre, v, valores, a.clase));
        }
        // One transaction: a name taken, or any failure, undoes the others.
        pg::TFallo f;
        std::vector<pg::TFilas> r;
        const auto deshacer = [this] {
            pg::TFallo g;
            s_.cx->ejecutar({{"deshacer", {}}}, nullptr, plazoLectura, g);
        };
        if (!s_.cx->ejecutar(ordenes, &r, plazoLectura * 4, f)) {
            deshacer();
            if (f.clase == pg::Clase::Red)
                perder();
            if (f.estado == "PU006" || f.estado == "PU007")
                fallar(
                    QStringLiteral("El servidor del aula «%1» no admite ahora tantos alumnos nuevos (%2). No "
                                   "se ha creado ninguno: pide al administrador que importe la lista con "
                                   "«pulsaro-datos aula alumnos importar».")
                        .arg(servidor_, f.detalle));
            if (f.clase == pg::Clase::Permiso)
                fallar(
                    QStringLiteral("Solo puedes traer alumnos a una clase abierta que das. No se ha creado "
                                   "ninguno."));
            fallar(mensaje(f, QStringLiteral("crear los alumnos de la lista")));
        }
        for (std::size_t i = 1; i < r.size() && i <= alumnos.size(); ++i)
            if (r[i].filas != 1 || r[i].en(0, 0).value_or("") != "t") {
                ocupado = alumnos[i - 1].nombre;
                deshacer();
                return false;
            }
        pg::TFallo g;
        if (!s_.cx->ejecutar({{"confirmar", {}}}, nullptr, plazoLectura, g)) {
            if (g.clase == pg::Clase::Red)
                perder();
            fallar(mensaje(g, QStringLiteral("guardar los alumnos de la lista")));
        }
        return true;
    }

    void cambiarClavePropia(const std::string& clave) override {
        if (s_.alumno.empty() || !enLinea())
            sinConexion();
        const std::string verificador = s_.cx->verificador(minUtf8(clave), servidor::rol(s_.alumno));
        if (verificador.empty())
            fallar(QStringLiteral("No se puede preparar la contraseña para el servidor del aula «%1».")
                       .arg(servidor_));
        pg::TFallo f;
        // One implicit transaction: the new password and the note that it was chosen.
        if (!s_.cx->ejecutar({{"clave_propia5", {pg::texto(verificador)}},
                              {"poner_clave_propia5", {}},
                              {"clave_cambiada5", {}}},
                             nullptr, plazoLectura, f)) {
            if (f.clase == pg::Clase::Red)
                perder();
            fallar(mensaje(f, QStringLiteral("cambiar tu contraseña")));
        }
    }

private:
    // The learners' history in the server's tables (schema version 2): writes join the
    // group in progress, and so travel through the outbox as any other write.
    class THistorialPostgres final : public historial::TAlmacenHistorial {
    public:
        explicit THistorialPostgres(TAlmacenPostgres& a) : a_(a) {}

        void agregarIntento(const std::string& alumno, const historial::TIntento& i) override {
            disponible();
            a_.agregar(servidor::ordenIntento(alumno, i), std::string(), 0);
        }

        void sumarCifras(const std::string& alumno, const historial::TCifras& c) override {
            disponible();
            for (pg::TOrden& o : servidor::ordenesCifras(alumno, c))
                a_.agregar(std::move(o), std::string(), 0);
        }

        std::vector<historial::TIntento> intentos(const std::string& alumno) override {
            const pg::TFilas f = leer("intentos_de4", {pg::texto(minUtf8(alumno))});
            std::vector<historial::TIntento> v;
            for (int r = 0; r < f.filas; ++r) {
                const auto n = [&](int c) { return std::stoll(f.en(r, c).value_or("0")); };
                historial::TIntento i;
                i.fecha = n(0);
                i.origen = historial::origenDe(n(1));
                i.leccion = std::int32_t(n(2));
                i.archivo = deUtf8(f.en(r, 3).value_or(""));
                i.dificultad = std::int32_t(n(4));
                i.aciertos = std::int32_t(n(5));
                i.errores = std::int32_t(n(6));
                i.segundos = std::int32_t(n(7));
                i.pulsaciones = float(pg::deReal(f.en(r, 8).value_or("0")));
                i.puntuacion = float(pg::deReal(f.en(r, 9).value_or("0")));
                i.superada = f.en(r, 10).value_or("f") == "t";
                i.teclado = teclas::tecladoDeNombre(f.en(r, 11).value_or("es"));
                v.push_back(std::move(i));
            }
            return v;
        }

        historial::TCifras cifras(const std::string& alumno) override {
            historial::TCifras c;
            const pg::TFilas t = leer("teclas_de2", {pg::texto(minUtf8(alumno))});
            for (int r = 0; r < t.filas; ++r) {
                const auto n = [&](int col) { return std::stoll(t.en(r, col).value_or("0")); };
                if (n(0) >= 0 && n(0) <= 255)
                    c.teclas[std::size_t(n(0))] = {n(1), n(2), n(3), n(4)};
            }
            const pg::TFilas p = leer("confusiones_de2", {pg::texto(minUtf8(alumno))});
            for (int r = 0; r < p.filas; ++r) {
                const auto n = [&](int col) { return std::stoll(p.en(r, col).value_or("0")); };
                if (n(0) >= 0 && n(0) <= 255 && n(1) >= 0 && n(1) <= 255)
                    c.confusiones[{static_cast<unsigned char>(n(0)), static_cast<unsigned char>(n(1))}] =
                        n(2);
            }
            return c;
        }

        std::vector<std::string> alumnos() override {
            const pg::TFilas f = leer("alumnos_historial2", {});
            std::vector<std::string> v;
            for (int r = 0; r < f.filas; ++r)
                v.push_back(deUtf8(f.en(r, 0).value_or("")));
            return v;
        }

        void reemplazar(const std::string& alumno, const std::vector<historial::TIntento>& intentos,
                        const historial::TCifras& c) override {
            disponible();
            for (const char* orden : {"borrar_intentos2", "borrar_teclas2", "borrar_confusiones2"})
                a_.agregar({orden, {pg::texto(minUtf8(alumno))}}, std::string(), 0);
            for (const historial::TIntento& i : intentos)
                agregarIntento(alumno, i);
            sumarCifras(alumno, c);
        }

    private:
        // A server set up before the history keeps none: the course goes on without it.
        void disponible() {
            try {
                a_.enLinea();
            } catch (const ERegistryException& e) {
                throw historial::EHistorial(e.what());
            }
            if (!a_.s_.perdida && a_.s_.version < 2)
                throw historial::EHistorial(
                    QStringLiteral("El servidor del aula «%1» no guarda aún el historial de progreso: el "
                                   "administrador debe ejecutar «pulsaro-datos aula preparar».")
                        .arg(a_.servidor_)
                        .toStdString());
        }
        pg::TFilas leer(const std::string& orden, std::vector<pg::TValor> valores) {
            try {
                disponible();
                if (!a_.enLinea())
                    a_.sinConexion();
                return a_.consultar(orden, std::move(valores));
            } catch (const ERegistryException& e) {
                throw historial::EHistorial(e.what());
            }
        }
        TAlmacenPostgres& a_;
    };

    struct Escrito {
        std::string nombre; // CP-1252
        int tipo;
        std::string datos;
    };
    struct Info {
        std::string valor; // the value an order writes (CP-1252), for the message
        Id provisional;    // the key an order makes, to learn its id
    };

    [[noreturn]] void sinConexion() {
        fallar(QStringLiteral(
                   "Sin conexión con el servidor del aula «%1»: no se puede leer ahora. Tus resultados "
                   "se siguen guardando en este equipo.")
                   .arg(servidor_));
    }

    QString textoInalcanzable(const pg::TFallo& f) const {
        return QStringLiteral(
                   "No se puede conectar con el servidor del aula «%1» (%2). Comprueba que el equipo "
                   "está conectado a la red del aula y que el servidor está en marcha.")
            .arg(servidor_, f.detalle);
    }

    QString mensaje(const pg::TFallo& f, const QString& que) const {
        switch (f.clase) {
        case pg::Clase::Red: return textoInalcanzable(f);
        case pg::Clase::Esquema:
            return QStringLiteral(
                       "El servidor del aula «%1» no tiene lo necesario para %2: el administrador debe "
                       "ejecutar «pulsaro-datos aula preparar» (%3).")
                .arg(servidor_, que, f.detalle);
        case pg::Clase::Permiso:
            return QStringLiteral("El servidor del aula «%1» no permite %2 (%3).")
                .arg(servidor_, que, f.detalle);
        default:
            return QStringLiteral("El servidor del aula «%1» no ha podido %2 (%3).")
                .arg(servidor_, que, f.detalle);
        }
    }

    int comprobarVersion(pg::TConexion& cx) {
        pg::TFallo f;
        const std::string v = cx.ajuste(servidor::ajusteVersion, plazoLectura, f);
        if (f.clase == pg::Clase::Red && !f.detalle.isEmpty())
            fallar(textoInalcanzable(f));
        // A failed read is no answer about the version: say what failed, not "not prepared".
        if (!f.detalle.isEmpty() || !f.estado.empty()) {
            if (f.estado == "26000") // a pooler that keeps no prepared statement between transactions
                fallar(QStringLiteral("El servidor del aula «%1» ha olvidado una sentencia preparada de "
                                      "Pulsaro entre dos transacciones (%2): si hay un PgBouncer delante, "
                                      "debe usar «pool_mode = session» (o la versión 1.21 o más nueva con "
                                      "«max_prepared_statements»). Avisa al administrador.")
                           .arg(servidor_, f.detalle));
            fallar(mensaje(f, QStringLiteral("leer la versión de su almacén")));
        }
        const int version = v.empty() ? 0 : std::atoi(v.c_str());
        if (version <= 0)
            fallar(
                QStringLiteral("El servidor del aula «%1» no está preparado para Pulsaro: el administrador "
                               "debe ejecutar «pulsaro-datos aula preparar».")
                    .arg(servidor_));
        if (version > servidor::versionEsquema)
            fallar(QStringLiteral(
                       "El servidor del aula «%1» guarda los datos con una versión más nueva de "
                       "Pulsaro (almacén versión %2; este equipo llega a la %3). Actualiza Pulsaro en "
                       "este equipo. No se ha modificado nada.")
                       .arg(servidor_)
                       .arg(version)
                       .arg(servidor::versionEsquema));
        return version;
    }

    void abrirCompartida() {
        if (compartida_ && !compartida_->rota())
            return;
        compartida_.reset();
        pg::TFallo f;
        auto cx = pg::TConexion::abrir(parametros(base_, {}, {}), catalogo, plazoConexion, f);
        if (!cx) {
            if (f.clase == pg::Clase::Credenciales || f.clase == pg::Clase::Rechazo)
                fallar(QStringLiteral(
                           "El servidor del aula «%1» no acepta la conexión del aula escrita en %2 (%3). "
                           "Avisa al administrador.")
                           .arg(servidor_, origen_, f.detalle));
            fallar(textoInalcanzable(f));
        }
        comprobarVersion(*cx);
        compartida_ = std::move(cx);
    }

    // The connection in use can be used now (a fresh one from the sender is taken).
    bool enLinea() {
        if (s_.perdida && !s_.alumno.empty()) {
            if (auto cx = enviador_.tomar(s_.alumno)) {
                s_.cx = std::move(cx);
                s_.perdida = false;
            }
        }
        if (s_.perdida)
            return false;
        if (!s_.cx) {
            if (!s_.alumno.empty()) {
                perder();
                return false;
            }
            // An administrator's or the lab's connection, made when first needed.
            pg::TFallo f;
            s_.cx = pg::TConexion::abrir(parametros(base_, {}, {}), catalogo, plazoConexion, f);
            if (!s_.cx)
                fallar(f.clase == pg::Clase::Red ? textoInalcanzable(f)
                                                 : mensaje(f, QStringLiteral("conectar")));
            comprobarVersion(*s_.cx);
        }
        if (s_.cx->rota()) {
            perder();
            return false;
        }
        return true;
    }

    void perder() {
        s_.cx.reset();
        if (s_.alumno.empty())
            return; // made again at the next use
        s_.perdida = true;
        enviador_.quiero(s_.alumno);
    }

    // A lookup inside a group of writes. Nothing when the server does not answer (the
    // connection is then given up) or refuses it (the learner's rights withdrawn): the
    // group is sent with paths then, and what the server makes of it, the outbox keeps.
    // Only a lookup may fail before the group is kept, and a drill is never lost to it.
    std::optional<pg::TFilas> consultarSiResponde(const std::string& nombre,
                                                  std::vector<pg::TValor> valores) {
        std::vector<pg::TFilas> r;
        pg::TFallo f;
        if (s_.cx->ejecutar({{nombre, std::move(valores)}}, &r, plazoLectura, f))
            return r.empty() ? pg::TFilas() : std::move(r[0]);
        if (f.clase == pg::Clase::Red)
            perder();
        return std::nullopt;
    }

    pg::TFilas consultar(const std::string& nombre, std::vector<pg::TValor> valores) {
        std::vector<pg::TFilas> r;
        pg::TFallo f;
        if (!s_.cx->ejecutar({{nombre, std::move(valores)}}, &r, plazoLectura, f)) {
            if (f.clase == pg::Clase::Red) {
                perder();
                sinConexion();
            }
            fallar(mensaje(f, QStringLiteral("leer los datos")));
        }
        return r.empty() ? pg::TFilas() : std::move(r[0]);
    }

    void cerrarLectura(const char* orden) noexcept {
        if (!lecturaAbierta_)
            return;
        lecturaAbierta_ = false;
        if (!s_.cx)
            return;
        pg::TFallo f;
        if (!s_.cx->ejecutar({{orden, {}}}, nullptr, plazoLectura, f) && f.clase == pg::Clase::Red)
            perder();
    }

    // ---- the tree of keys ----

    Id norm(Id id) const {
        for (auto it = s_.reales.find(id); id < 0 && it != s_.reales.end(); it = s_.reales.find(id))
            id = it->second;
        return id;
    }

    void recordar(Id id, Id padre, const std::string& min, const std::string& nombre) {
        s_.nodos[id] = {padre, min, nombre};
        s_.hijos[{padre, min}] = id;
    }

    void olvidar(Id id) {
        const auto it = s_.nodos.find(id);
        if (it == s_.nodos.end())
            return;
        s_.hijos.erase({it->second.padre, it->second.min});
        s_.nodos.erase(it);
    }

    // The names from the root to the key; false for a key this store never saw.
    bool ruta(Id id, std::vector<std::string>& min, std::vector<std::string>& nombres) const {
        min.clear();
        nombres.clear();
        for (int paso = 0; id != 0; ++paso) {
            const auto it = s_.nodos.find(id);
            if (it == s_.nodos.end() || paso > 1000)
                return false;
            min.insert(min.begin(), it->second.min);
            nombres.insert(nombres.begin(), it->second.nombre);
            id = norm(it->second.padre);
        }
        return true;
    }

    // The server's id of a key: a key made here and sent since is looked up by its path.
    std::optional<Id> real(Id id) {
        id = norm(id);
        if (id >= 0)
            return id;
        if (enGrupo_ && !lectura_)
            return std::nullopt;
        std::vector<std::string> min, nombres;
        if (!ruta(id, min, nombres) || !enLinea())
            return std::nullopt;
        Id k = 0;
        for (const std::string& m : min) {
            const pg::TFilas f = consultar("hijo1", {pg::entero(k), pg::texto(m)});
            if (f.filas == 0)
                return std::nullopt; // still in the outbox
            k = std::stoll(f.en(0, 0).value_or("0"));
        }
        s_.reales[id] = k;
        const TNodo n = s_.nodos[id];
        recordar(k, norm(n.padre), n.min, n.nombre);
        return k;
    }

    void precargar(TSesionServidor& s) {
        pg::TFallo f;
        std::vector<pg::TFilas> r;
        if (!s.cx->ejecutar({{"claves_de1", {pg::texto(s.alumno)}}}, &r, plazoLectura, f) || r.empty())
            return; // looked up one by one instead
        for (int i = 0; i < r[0].filas; ++i) {
            const Id id = std::stoll(r[0].en(i, 0).value_or("0"));
            const Id padre = std::stoll(r[0].en(i, 1).value_or("0"));
            const std::string min = r[0].en(i, 2).value_or("");
            s.nodos[id] = {padre, min, min};
            s.hijos[{padre, min}] = id;
        }
    }

    // ---- groups of writes ----

    void agregar(pg::TOrden o, const std::string& valor, Id provisional) {
        ordenes_.push_back(std::move(o));
        info_.push_back({valor, provisional});
        if (!enGrupo_) // a write on its own is a group of one
            enviarGrupo();
    }

    // After the server applied a group: the ids of the keys it made.
    void aprender(const std::vector<pg::TFilas>& r, std::size_t desde, const std::vector<Info>& info) {
        for (std::size_t i = 0; i < info.size() && desde + i < r.size(); ++i) {
            const Id p = info[i].provisional;
            const pg::TFilas& f = r[desde + i];
            if (p == 0 || f.filas != 1)
                continue;
            const Id id = std::stoll(f.en(0, 0).value_or("0"));
            const auto it = s_.nodos.find(p);
            if (id <= 0 || it == s_.nodos.end())
                continue;
            s_.reales[p] = id;
            recordar(id, norm(it->second.padre), it->second.min, it->second.nombre);
        }
    }

    void enviarGrupo() {
        std::vector<pg::TOrden> ordenes = std::move(ordenes_);
        std::vector<Info> info = std::move(info_);
        ordenes_.clear();
        info_.clear();
        escritos_.clear();
        hechos_.clear();
        if (ordenes.empty())
            return;
        {
            // A key's values in one order each: one path on the server, not one per value.
            std::vector<int> primera;
            ordenes = servidor::juntarEscrituras(std::move(ordenes), &primera);
            std::vector<Info> juntas;
            for (int i : primera)
                juntas.push_back(info[std::size_t(i)]);
            info = std::move(juntas);
        }
        std::vector<pg::TFilas> r;
        pg::TFallo f;
        if (s_.alumno.empty()) {
            // The lab's or an administrator's connection: nothing of a learner's, no outbox.
            if (!enLinea())
                sinConexion();
            if (!s_.cx->ejecutar(ordenes, &r, plazoLectura, f)) {
                if (f.clase == pg::Clase::Red)
                    perder();
                refusado(f, info, 0);
            }
            aprender(r, 0, info);
            return;
        }
        buzon::TGrupo g{
            QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), identidad_, s_.alumno, {}};
        g.ordenes.reserve(ordenes.size() + 1);
        g.ordenes.push_back({"grupo1", {pg::texto(s_.alumno), pg::texto(g.id)}});
        for (auto& o : ordenes)
            g.ordenes.push_back(std::move(o));
        // In order: while older groups wait in the outbox, this one waits behind them.
        // An outbox that cannot be read now holds nothing that could go first.
        bool esperan = false;
        try {
            esperan = buzon_.cuantos(identidad_, s_.alumno) > 0;
        } catch (const ERegistryException&) {}
        // Into the outbox before it is sent: should the program end while the server
        // takes it, the group is there and goes at the next login (once: by its id).
        bool guardado = false;
        try {
            buzon_.guardar(g);
            guardado = true;
        } catch (const ERegistryException&) {} // sent all the same; kept later if it can be
        if (!enLinea() || esperan) {
            guardarFuera(g, textoSinConexion(servidor_), guardado);
            return;
        }
        const bool aplicado = s_.cx->ejecutar(g.ordenes, &r, plazoEscritura, f);
        if (aplicado || (f.estado == "23505" && f.sentencia == 0)) { // or the sender took it first
            if (guardado)
                try {
                    buzon_.quitar(g.id);
                } catch (const ERegistryException&) {} // sent again later, and applied once
            if (aplicado)
                aprender(r, 1, info);
            return;
        }
        switch (f.clase) {
        case pg::Clase::Red:
            perder();
            guardarFuera(g, textoSinConexion(servidor_), guardado);
            return;
        case pg::Clase::Permiso:
        case pg::Clase::Credenciales:
        case pg::Clase::Rechazo:
        case pg::Clase::Esquema: guardarFuera(g, textoRechazo(servidor_, s_.alumno, f), guardado); return;
        default:
            // Refused for what it holds: the learner hears why, and it is not sent again.
            if (guardado) {
                try {
                    buzon_.quitar(g.id);
                } catch (const ERegistryException&) {
                    try {
                        buzon_.apartar(g.id, f.detalle);
                    } catch (const ERegistryException&) {} // the server refuses it again, for good
                }
            }
            refusado(f, info, 1);
        }
    }

    [[noreturn]] void refusado(const pg::TFallo& f, const std::vector<Info>& info, int desde) {
        const int i = f.sentencia - desde;
        if (i >= 0 && i < int(info.size()) && !info[std::size_t(i)].valor.empty())
            throw ERegistryException(
                ERegistryException::Valor::NoEscrito, info[std::size_t(i)].valor,
                QStringLiteral("El servidor del aula «%1» no ha aceptado el valor «%2» (%3).")
                    .arg(servidor_, cp1252::aQString(info[std::size_t(i)].valor), f.detalle));
        fallar(mensaje(f, QStringLiteral("guardar los datos")));
    }

    void guardarFuera(const buzon::TGrupo& g, const QString& aviso, bool yaGuardado = false) {
        try {
            if (!yaGuardado)
                buzon_.guardar(g);
        } catch (const ERegistryException& e) {
            fallar(QStringLiteral("No se han podido guardar tus resultados: el servidor del aula «%1» no los "
                                  "recibe ahora y en este equipo tampoco caben. %2")
                       .arg(servidor_, QString::fromUtf8(e.what())));
        }
        enviador_.credenciales(s_.alumno, s_.clave);
        enviador_.despertar();
        avisarUnaVez(aviso);
    }

    // Sends a learner's waiting groups at the login, for a moment at most; what does
    // not go now, the sender sends later.
    void enviarPendientesAhora(TSesionServidor& s) {
        std::vector<buzon::TGrupo> grupos;
        try {
            grupos = buzon_.pendientes(identidad_, s.alumno);
        } catch (const ERegistryException& e) {
            // The outbox cannot be read now: the learner still logs in, and is told.
            avisarUnaVez(QString::fromUtf8(e.what()));
            return;
        }
        for (const buzon::TGrupo& g : grupos) {
            pg::TFallo f;
            if (!s.cx->ejecutar(g.ordenes, nullptr, plazoEscritura, f) &&
                !(f.estado == "23505" && f.sentencia == 0))
                return;
            try {
                buzon_.quitar(g.id);
            } catch (const ERegistryException& e) {
                avisarUnaVez(QString::fromUtf8(e.what())); // on the server once, whatever comes back
                return;
            }
        }
    }

    const pg::TParametros base_;
    const QString origen_;
    const QString servidor_;
    const std::string identidad_;
    buzon::TBuzon buzon_;
    TEnviador enviador_;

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
    THistorialPostgres historial_{*this};
    // Goals and assignments (users/almacen/TareasPostgres.cpp), on the learner's connection.
    tareaspg::TTareasPostgres tareas_{
        tareaspg::TEnlace{[this](const pg::TOrden& o, pg::TFilas& filas, pg::TFallo& f) {
                              if (!enLinea())
                                  sinConexion();
                              std::vector<pg::TFilas> r;
                              if (s_.cx->ejecutar({o}, &r, plazoLectura, f)) {
                                  filas = r.empty() ? pg::TFilas() : std::move(r[0]);
                                  return true;
                              }
                              if (f.clase == pg::Clase::Red) {
                                  perder();
                                  sinConexion();
                              }
                              return false;
                          },
                          [this] { return s_.version; }, [this] { return esProfesor(); },
                          [this](const pg::TFallo& f, const QString& que) { return mensaje(f, que); }}};
};

std::unique_ptr<TAlmacenPostgres> crear(const std::string& conexion, const QString& origen,
                                        const QString& buzon) {
    if (const QString falta = pg::faltaLibpq(); !falta.isEmpty())
        fallar(QStringLiteral("Este equipo no puede usar el servidor del aula: %1. Avisa al administrador.")
                   .arg(falta));
    QString error;
    const std::optional<pg::TParametros> p = pg::analizar(conexion, error);
    if (!p)
        fallar(QStringLiteral("La conexión con el servidor del aula escrita en %1 no es válida: %2.")
                   .arg(origen, error));
    return std::make_unique<TAlmacenPostgres>(*p, origen, buzon);
}

} // namespace

TAlmacen& postgres(const std::string& conexion, const QString& origen) {
    static std::map<std::string, std::unique_ptr<TAlmacenPostgres>> abiertos;
    auto it = abiertos.find(conexion);
    if (it == abiertos.end())
        it = abiertos.emplace(conexion, crear(conexion, origen, buzon::TBuzon::rutaPredeterminada())).first;
    return *it->second;
}

std::unique_ptr<TAlmacen> abrirPostgres(const std::string& conexion, const QString& origen,
                                        const QString& buzon) {
    return crear(conexion, origen, buzon);
}

} // namespace almacen
