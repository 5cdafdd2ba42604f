/*
 * Serves a tree of keys and values kept on a PostgreSQL server, where ids below 0 stand for keys
 * made here that have no server id yet. Reads of values look first at what the open group wrote,
 * then run a named statement on the connection. Writes become orders carrying the whole path from
 * the root, gathered between empezar and confirmar and dropped by deshacer. The session in s_
 * (connection, keys seen, provisional ids matched to real ones) is shared by nearly all of it, and
 * enLinea must have said yes before a query uses that connection. When the network fails, perder
 * drops the connection; for a learner, the sender is asked for a new one, which a later enLinea
 * picks up.
 */
#include "users/almacen/AlmacenPostgres.h"
#include "core/Codec.h"
#include "users/Registro.h"
#include "users/almacen/AlmacenPostgresInterno.h"
#include "users/almacen/Servidor.h"
#include <QCoreApplication>
#include <set>

namespace almacen {

using namespace envio;
using cp1252::aUtf8;
using cp1252::deUtf8;
using cp1252::minUtf8;

void TAlmacenPostgres::fallar(const QString& m) { throw ERegistryException(m.toStdString()); }

// The initialisers read base_, not base, which has been moved from by then. They also rely on the
// declaration order in the class: base_ first, then servidor_ and identidad_ drawn from it, then
// buzon_, and enviador_ last because it takes all of them.
TAlmacenPostgres::TAlmacenPostgres(pg::TParametros base, QString origen, const QString& buzon)
    : base_(std::move(base)), origen_(std::move(origen)), servidor_(pg::nombreServidor(base_)),
      identidad_(pg::identidadServidor(base_)), buzon_(buzon),
      enviador_(buzon_, parametros(base_, {}, {}), identidad_, servidor_) {
    std::lock_guard<std::mutex> l(mVivos);
    // Registered only while the set is empty, so stores alive together share one registration. It
    // needs the application object, since Qt runs these routines when that object is destroyed.
    if (vivos.empty() && QCoreApplication::instance())
        qAddPostRoutine(detenerVivos);
    vivos.insert(&enviador_);
    buzon_.alAvisar(publicar); // a damaged outbox moved aside, from whichever thread found it
}

TAlmacenPostgres::~TAlmacenPostgres() {
    {
        // The lock has its own block so that it is released before detener, which may take a
        // while; other users of the set need not wait for it.
        std::lock_guard<std::mutex> l(mVivos);
        vivos.erase(&enviador_);
    }
    enviador_.detener();
}

// Returns 0 when the key does not exist. A key already seen is answered from s_.hijos without
// asking the server again.
Id TAlmacenPostgres::hijo(Id padre, const std::string& nombre) {
    // The parent may have been made here and given a server id since; norm makes both ids lead to
    // the same entries.
    const Id p = norm(padre);
    const std::string min = minUtf8(nombre);
    const auto it = s_.hijos.find({p, min});
    if (it != s_.hijos.end())
        return it->second;
    const std::optional<Id> r = real(p);
    if (!r)
        return 0; // a key not on the server yet has no children there
    // Without a connection, a group of writes gets 0 and goes on, while any other caller gets the
    // exception from sinConexion.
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
    // Only the id is read from the reply, so the spelling remembered is the caller's. Lookups go
    // by the lower-case name and find the key either way.
    recordar(id, *r, min, aUtf8(nombre));
    return id;
}

// Makes the key without asking the server. Ids count down from 0 (-1, -2, ...), so they never meet
// a server id or the 0 of the root.
Id TAlmacenPostgres::crearHijo(Id padre, const std::string& nombre) {
    const Id p = norm(padre);
    const Id id = --provisional_;
    // Has to come before ruta, which starts its walk at this id in s_.nodos.
    recordar(id, p, minUtf8(nombre), aUtf8(nombre));
    hechos_.push_back(id);
    std::vector<std::string> min, nombres;
    ruta(id, min, nombres);
    agregar(servidor::ordenRuta(min, nombres), std::string(), id);
    return id;
}

std::vector<Subclave> TAlmacenPostgres::hijos(Id padre) {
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
    // A provisional id found in s_.reales is skipped, because the server's rows above already list
    // that key under its real id.
    for (const auto& [id, n] : s_.nodos) // made here and not on the server yet
        if (id < 0 && n.padre == p && !s_.reales.count(id))
            v.push_back({id, deUtf8(n.nombre)});
    return v;
}

// Joins the server's names with those the open group wrote, each once, compared in lower case. If
// the server has "Nivel" and the group wrote "NIVEL", the result holds only "Nivel".
std::vector<std::string> TAlmacenPostgres::valores(Id clave) {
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

Lectura TAlmacenPostgres::leer(Id clave, const std::string& nombre, int& tipo, std::string& datos) {
    const Id k = norm(clave);
    const std::string min = minUtf8(nombre);
    // The group's own writes come first: the server has not received them yet and would answer
    // with the old value.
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
    // A row with a null type or null data is Fallo, which callers can tell from Ausente, where
    // there is no row at all.
    if (!f.en(0, 0) || !f.en(0, 1))
        return Lectura::Fallo;
    tipo = std::stoi(*f.en(0, 0));
    datos = pg::deBytea(*f.en(0, 1));
    return Lectura::Presente;
}

// Returns false only when the path to the key cannot be built. Writing the same name twice leaves
// the last value in escritos_ for reads, but both orders are added.
bool TAlmacenPostgres::escribir(Id clave, const std::string& nombre, int tipo, const std::string& datos,
                                QString&) {
    const Id k = norm(clave);
    std::vector<std::string> min, nombres;
    if (!ruta(k, min, nombres))
        return false;
    escritos_[{k, minUtf8(nombre)}] = {nombre, tipo, datos};
    agregar(servidor::ordenEscribir(min, nombres, nombre, tipo, datos), nombre, 0);
    return true;
}

void TAlmacenPostgres::empezar(bool lectura) {
    enGrupo_ = true;
    lectura_ = lectura;
    ordenes_.clear();
    info_.clear();
    escritos_.clear();
    hechos_.clear();
    // A snapshot on the server, so every read of the group sees one moment.
    if (lectura && enLinea()) {
        // If the server refuses the snapshot, the group goes on without one and lecturaAbierta_
        // stays false, so cerrarLectura has nothing to end.
        pg::TFallo f;
        lecturaAbierta_ = s_.cx->ejecutar({{"empezar_lectura", {}}}, nullptr, plazoLectura, f);
        if (!lecturaAbierta_ && f.clase == pg::Clase::Red)
            perder();
    }
}

void TAlmacenPostgres::confirmar() {
    if (lectura_) {
        cerrarLectura("confirmar");
        enGrupo_ = false;
        return;
    }
    enGrupo_ = false; // whatever happens, the group ends here: sent, kept, or refused
    enviarGrupo();
}

// For a group of writes there is nothing to undo on the server, as its orders are sent only by
// confirmar.
void TAlmacenPostgres::deshacer() noexcept {
    if (lectura_)
        cerrarLectura("deshacer");
    // Without this, hijo would still find in memory a key that no order is going to make. The
    // counter is not wound back, so a dropped id is not given out again.
    for (Id id : hechos_)
        olvidar(id);
    ordenes_.clear();
    info_.clear();
    escritos_.clear();
    hechos_.clear();
    enGrupo_ = false;
}

void TAlmacenPostgres::sinConexion() {
    fallar(
        QStringLiteral("Sin conexión con el servidor del aula «%1»: no se puede leer ahora. Tus resultados "
                       "se siguen guardando en este equipo.")
            .arg(servidor_));
}

QString TAlmacenPostgres::textoInalcanzable(const pg::TFallo& f) const {
    return QStringLiteral("No se puede conectar con el servidor del aula «%1» (%2). Comprueba que el equipo "
                          "está conectado a la red del aula y que el servidor está en marcha.")
        .arg(servidor_, f.detalle);
}

// The text in que must be an infinitive phrase, such as «leer los datos», because it has to fit
// after «para», «no permite» and «no ha podido» alike.
QString TAlmacenPostgres::mensaje(const pg::TFallo& f, const QString& que) const {
    switch (f.clase) {
    case pg::Clase::Red: return textoInalcanzable(f);
    case pg::Clase::Esquema:
        return QStringLiteral(
                   "El servidor del aula «%1» no tiene lo necesario para %2: el administrador debe "
                   "ejecutar «pulsaro-datos aula preparar» (%3).")
            .arg(servidor_, que, f.detalle);
    case pg::Clase::Permiso:
        return QStringLiteral("El servidor del aula «%1» no permite %2 (%3).").arg(servidor_, que, f.detalle);
    default:
        return QStringLiteral("El servidor del aula «%1» no ha podido %2 (%3).")
            .arg(servidor_, que, f.detalle);
    }
}

// Returns a version from 1 to versionEsquema, or throws. An older version is accepted and left for
// the caller to deal with.
int TAlmacenPostgres::comprobarVersion(pg::TConexion& cx) {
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
    // An empty setting, or text that does not start with a number, gives 0 and so counts as a
    // server not prepared.
    const int version = v.empty() ? 0 : std::atoi(v.c_str());
    if (version <= 0)
        fallar(QStringLiteral("El servidor del aula «%1» no está preparado para Pulsaro: el administrador "
                              "debe ejecutar «pulsaro-datos aula preparar».")
                   .arg(servidor_));
    if (version > servidor::versionEsquema)
        fallar(QStringLiteral("El servidor del aula «%1» guarda los datos con una versión más nueva de "
                              "Pulsaro (almacén versión %2; este equipo llega a la %3). Actualiza Pulsaro en "
                              "este equipo. No se ha modificado nada.")
                   .arg(servidor_)
                   .arg(version)
                   .arg(servidor::versionEsquema));
    return version;
}

// Keeps a working connection and replaces a broken one. The new one is stored only after its
// version is accepted, so a failure leaves compartida_ empty and the next call starts afresh.
void TAlmacenPostgres::abrirCompartida() {
    if (compartida_ && !compartida_->rota())
        return;
    compartida_.reset();
    pg::TFallo f;
    auto cx = pg::TConexion::abrir(parametros(base_, {}, {}), catalogo, plazoConexion, f);
    if (!cx) {
        if (f.clase == pg::Clase::Credenciales || f.clase == pg::Clase::Rechazo)
            fallar(
                QStringLiteral("El servidor del aula «%1» no acepta la conexión del aula escrita en %2 (%3). "
                               "Avisa al administrador.")
                    .arg(servidor_, origen_, f.detalle));
        fallar(textoInalcanzable(f));
    }
    comprobarVersion(*cx);
    compartida_ = std::move(cx);
}

// True means that s_.cx exists and is not known to be broken. With no learner it may also throw,
// when a new connection cannot be made or its version is not accepted.
bool TAlmacenPostgres::enLinea() {
    if (s_.perdida && !s_.alumno.empty()) {
        if (auto cx = enviador_.tomar(s_.alumno)) {
            s_.cx = std::move(cx);
            s_.perdida = false;
        }
    }
    if (s_.perdida)
        return false;
    if (!s_.cx) {
        // A learner's connection is not opened here, since base_ holds the lab's credentials and
        // not the learner's; the sender is asked for it instead.
        if (!s_.alumno.empty()) {
            perder();
            return false;
        }
        // An administrator's or the lab's connection, made when first needed.
        pg::TFallo f;
        s_.cx = pg::TConexion::abrir(parametros(base_, {}, {}), catalogo, plazoConexion, f);
        if (!s_.cx)
            fallar(f.clase == pg::Clase::Red ? textoInalcanzable(f) : mensaje(f, QStringLiteral("conectar")));
        comprobarVersion(*s_.cx);
    }
    // With no learner, this call still answers false, but perder has cleared the connection and
    // the next call opens another.
    if (s_.cx->rota()) {
        perder();
        return false;
    }
    return true;
}

// Drops the connection at once. A learner is marked as lost until enLinea takes a new connection
// from the sender.
void TAlmacenPostgres::perder() {
    s_.cx.reset();
    if (s_.alumno.empty())
        return; // made again at the next use
    s_.perdida = true;
    enviador_.quiero(s_.alumno);
}

std::optional<pg::TFilas> TAlmacenPostgres::consultarSiResponde(const std::string& nombre,
                                                                std::vector<pg::TValor> valores) {
    std::vector<pg::TFilas> r;
    pg::TFallo f;
    // A reply with no result set becomes empty rows, meaning "not found", and stays distinct from
    // nullopt, which means the server gave no usable answer.
    if (s_.cx->ejecutar({{nombre, std::move(valores)}}, &r, plazoLectura, f))
        return r.empty() ? pg::TFilas() : std::move(r[0]);
    if (f.clase == pg::Clase::Red)
        perder();
    return std::nullopt;
}

// Returns rows or throws; it uses s_.cx untested, so call it only after enLinea has returned true.
pg::TFilas TAlmacenPostgres::consultar(const std::string& nombre, std::vector<pg::TValor> valores) {
    std::vector<pg::TFilas> r;
    pg::TFallo f;
    if (!s_.cx->ejecutar({{nombre, std::move(valores)}}, &r, plazoLectura, f)) {
        if (f.clase == pg::Clase::Red) {
            // Must come first, since sinConexion throws and the connection would otherwise remain
            // in use.
            perder();
            sinConexion();
        }
        fallar(mensaje(f, QStringLiteral("leer los datos")));
    }
    return r.empty() ? pg::TFilas() : std::move(r[0]);
}

void TAlmacenPostgres::cerrarLectura(const char* orden) noexcept {
    if (!lecturaAbierta_)
        return;
    // Cleared before anything else, so a deshacer that follows confirmar does not end the same
    // transaction twice.
    lecturaAbierta_ = false;
    // The connection may have been dropped by perder during the group, and its transaction ended
    // with it.
    if (!s_.cx)
        return;
    pg::TFallo f;
    if (!s_.cx->ejecutar({{orden, {}}}, nullptr, plazoLectura, f) && f.clase == pg::Clase::Red)
        perder();
}

// Follows s_.reales until the id is not negative or has no entry. With -1 matched to 42, norm(-1)
// gives 42, while an unmatched -2 and a server id such as 7 come back unchanged.
Id TAlmacenPostgres::norm(Id id) const {
    for (auto it = s_.reales.find(id); id < 0 && it != s_.reales.end(); it = s_.reales.find(id))
        id = it->second;
    return id;
}

// Both maps change together: one leads from id to parent and names, the other from parent and
// lower-case name to id. Recording the same name under a new id makes lookups give the new one.
void TAlmacenPostgres::recordar(Id id, Id padre, const std::string& min, const std::string& nombre) {
    s_.nodos[id] = {padre, min, nombre};
    s_.hijos[{padre, min}] = id;
}

void TAlmacenPostgres::olvidar(Id id) {
    const auto it = s_.nodos.find(id);
    if (it == s_.nodos.end())
        return;
    // Erased first, because it reads the parent and name through the iterator that the next erase
    // invalidates.
    s_.hijos.erase({it->second.padre, it->second.min});
    s_.nodos.erase(it);
}

// Climbs from the key to the root, putting each name in front, so key "B" under "A" gives {"a",
// "b"} and {"A", "B"}. The root itself, id 0, gives two empty lists and true. After false the
// lists may be half filled and must not be used.
bool TAlmacenPostgres::ruta(Id id, std::vector<std::string>& min, std::vector<std::string>& nombres) const {
    min.clear();
    nombres.clear();
    for (int paso = 0; id != 0; ++paso) {
        const auto it = s_.nodos.find(id);
        // The step limit ends the climb should the recorded parents ever form a ring.
        if (it == s_.nodos.end() || paso > 1000)
            return false;
        min.insert(min.begin(), it->second.min);
        nombres.insert(nombres.begin(), it->second.nombre);
        id = norm(it->second.padre);
    }
    return true;
}

// No value means that the key is not on the server or that it cannot be asked now. A group of
// writes does not ask at all, since its orders carry paths.
std::optional<Id> TAlmacenPostgres::real(Id id) {
    id = norm(id);
    if (id >= 0)
        return id;
    if (enGrupo_ && !lectura_)
        return std::nullopt;
    std::vector<std::string> min, nombres;
    if (!ruta(id, min, nombres) || !enLinea())
        return std::nullopt;
    Id k = 0;
    // One query per level, starting at the root: for {"a", "b"}, if "a" under 0 is 12, the next
    // query looks for "b" under 12.
    for (const std::string& m : min) {
        const pg::TFilas f = consultar("hijo1", {pg::entero(k), pg::texto(m)});
        if (f.filas == 0)
            return std::nullopt; // still in the outbox
        k = std::stoll(f.en(0, 0).value_or("0"));
    }
    // Remembered so that norm answers next time without repeating the queries; recording the key
    // under its real id then makes lookups by name give that id too.
    s_.reales[id] = k;
    const TNodoServidor n = s_.nodos[id];
    recordar(k, norm(n.padre), n.min, n.nombre);
    return k;
}

// Fills the maps with the learner's keys in one query, sparing hijo a query for each. It works on
// the session passed in, not on s_, and a failure here is not an error.
void TAlmacenPostgres::precargar(TSesionServidor& s) {
    pg::TFallo f;
    std::vector<pg::TFilas> r;
    if (!s.cx->ejecutar({{"claves_de1", {pg::texto(s.alumno)}}}, &r, plazoLectura, f) || r.empty())
        return; // looked up one by one instead
    for (int i = 0; i < r[0].filas; ++i) {
        const Id id = std::stoll(r[0].en(i, 0).value_or("0"));
        const Id padre = std::stoll(r[0].en(i, 1).value_or("0"));
        const std::string min = r[0].en(i, 2).value_or("");
        // These rows are read without the original spelling, so the lower-case name stands in for
        // it until hijos reads the key again.
        s.nodos[id] = {padre, min, min};
        s.hijos[{padre, min}] = id;
    }
}

// The functions hold this store's address, so it must outlive the link. They read s_ at each call,
// and so follow a change of learner or connection.
tareaspg::TEnlace TAlmacenPostgres::enlaceTareas() {
    return tareaspg::TEnlace{[this](const pg::TOrden& o, pg::TFilas& filas, pg::TFallo& f) {
                                 if (!enLinea())
                                     sinConexion();
                                 std::vector<pg::TFilas> r;
                                 if (s_.cx->ejecutar({o}, &r, plazoLectura, f)) {
                                     filas = r.empty() ? pg::TFilas() : std::move(r[0]);
                                     return true;
                                 }
                                 // A network failure leaves by exception, while any other failure
                                 // returns false with f filled in for the caller to explain.
                                 if (f.clase == pg::Clase::Red) {
                                     perder();
                                     sinConexion();
                                 }
                                 return false;
                             },
                             [this] { return s_.version; }, [this] { return esProfesor(); },
                             [this](const pg::TFallo& f, const QString& que) { return mensaje(f, que); }};
}

// Checks that libpq is there and that the string can be parsed, but does not reach the server: the
// store's connections are opened when first needed.
std::unique_ptr<TAlmacenPostgres> TAlmacenPostgres::abrir(const std::string& conexion, const QString& origen,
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

// Keyed by the exact text, so two spellings of one connection give two stores. If opening throws,
// nothing is kept and the next call tries again. For a string already open, origen is ignored.
TAlmacen& postgres(const std::string& conexion, const QString& origen) {
    static std::map<std::string, std::unique_ptr<TAlmacenPostgres>> abiertos;
    auto it = abiertos.find(conexion);
    if (it == abiertos.end())
        it = abiertos
                 .emplace(conexion,
                          TAlmacenPostgres::abrir(conexion, origen, buzon::TBuzon::rutaPredeterminada()))
                 .first;
    return *it->second;
}

// Stays out of the map above, so two calls with the same string give two stores, each owned by its
// caller.
std::unique_ptr<TAlmacen> abrirPostgres(const std::string& conexion, const QString& origen,
                                        const QString& buzon) {
    return TAlmacenPostgres::abrir(conexion, origen, buzon);
}

} // namespace almacen
