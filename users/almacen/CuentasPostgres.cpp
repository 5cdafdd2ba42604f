// The learners' accounts on the lab's server: creating one, the login, the teacher's
// list and classes, passwords.
#include "core/Codec.h"
#include "users/Registro.h"
#include "users/almacen/AlmacenPostgresInterno.h"
#include "users/almacen/Servidor.h"

namespace almacen {

using namespace envio;
using cp1252::aUtf8;
using cp1252::deUtf8;
using cp1252::minUtf8;

// Finds out by trying: a learner's session that is online counts as an answer, otherwise the
// shared connection is opened just for the test. An ERegistryException from that attempt becomes
// the returned text, so the caller gets a sentence to show instead of an exception.
QString TAlmacenPostgres::comprobar() {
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

QString TAlmacenPostgres::motivoNombreNoValido(const std::string& nombre) {
    return servidor::motivoNombreNoValido(nombre);
}

std::string TAlmacenPostgres::tecladoDelAula() {
    try {
        abrirCompartida();
        // A setting the lab never made reads as empty; a failure too (Spain's then).
        pg::TFallo f;
        // The connection is left open after this read; crear(), comprobar() or aceptar() closes
        // it.
        return compartida_->ajuste(servidor::ajusteTeclado, plazoLectura, f);
    } catch (const ERegistryException&) {
        return {}; // the learner's creation that follows says what is wrong
    }
}

bool TAlmacenPostgres::crear(const std::string& nombre, const std::string& clave,
                             const std::vector<TValor>& valores) {
    abrirCompartida();
    // What goes to the server is a verifier made from the password and the role, not the password.
    // The password passes through minUtf8 here and in every other place that sets or uses one,
    // entrar() included; a path that skipped it could store a verifier that the login's form of
    // the password does not match.
    const std::string verificador = compartida_->verificador(minUtf8(clave), servidor::rol(nombre));
    if (verificador.empty())
        fallar(QStringLiteral("No se puede preparar la contraseña para el servidor del aula «%1».")
                   .arg(servidor_));
    pg::TFallo f;
    std::vector<pg::TFilas> r;
    const bool hecho = compartida_->ejecutar({servidor::ordenCrearAlumno(nombre, verificador, valores)}, &r,
                                             plazoConexion, f);
    // The lab's role is for a moment's use: an idle session of it would hold one of
    // the few the server gives that role.
    compartida_.reset();
    // The failure and the rows are locals, so they can still be read though the connection has
    // just been closed.
    if (!hecho) {
        if (f.clase == pg::Clase::Propio && f.estado == "PU001") {
            // The local rule is asked again because it can say exactly what is wrong with the
            // name; the general sentence is for a name that only the server objects to.
            const QString m = servidor::motivoNombreNoValido(nombre);
            fallar(m.isEmpty() ? QStringLiteral("El servidor del aula no admite ese nombre.") : m);
        }
        if (f.clase == pg::Clase::Propio && f.estado == "PU006")
            fallar(QStringLiteral("El servidor del aula «%1» no admite ahora más alumnos nuevos: se han "
                                  "creado muchos en el último minuto. Espera un momento y vuelve a "
                                  "intentarlo.")
                       .arg(servidor_));
        if (f.clase == pg::Clase::Propio && f.estado == "PU007")
            fallar(QStringLiteral("El servidor del aula «%1» tiene ya todos los alumnos que admite. Avisa "
                                  "a tu profesor.")
                       .arg(servidor_));
        fallar(mensaje(f, QStringLiteral("crear el alumno")));
    }
    // Failures have thrown by now, so false means that the order ran and the server answered
    // something other than "t": the name is taken.
    return r.size() == 1 && r[0].filas == 1 && r[0].en(0, 0).value_or("") == "t";
}

// The new session is built entirely in a local and replaces s_ only after the connection, the
// version check, the sending of waiting groups and the preload have gone through. An exception in
// any of them leaves the current learner's session as it was.
bool TAlmacenPostgres::entrar(const std::string& nombre, const std::string& clave) {
    // Such a name is answered like a wrong login, before any connection is tried.
    if (nombre.empty() || nombre.find('\\') != std::string::npos)
        return false;
    const std::string al = servidor::alumno(nombre);
    const std::string cl = minUtf8(clave);
    pg::TFallo f;
    auto cx = pg::TConexion::abrir(parametros(base_, al, cl), catalogo, plazoConexion, f);
    if (!cx) {
        // Only bad credentials return false. A refusal or an unreachable server throws, so the
        // learner is not told that the password is wrong when the trouble lies elsewhere.
        if (f.clase == pg::Clase::Credenciales)
            return false;
        if (f.clase == pg::Clase::Rechazo)
            fallar(
                QStringLiteral("El servidor del aula «%1» no deja entrar a «%2» (%3). Avisa a tu profesor.")
                    .arg(servidor_, cp1252::aQString(nombre), f.detalle));
        fallar(textoInalcanzable(f));
    }
    TSesionServidor nueva;
    // The version has to be read before the connection is moved into the session on the next line.
    nueva.version = comprobarVersion(*cx);
    nueva.cx = std::move(cx);
    nueva.alumno = al;
    nueva.clave = cl;
    // What this learner typed here while the server was away goes first, so the
    // values read now are the latest.
    enviarPendientesAhora(nueva);
    precargar(nueva);
    // Only the first login since the last aceptar() or anular() saves the session to go back to.
    // If A is logged in, B enters and then C enters with no aceptar() between, anterior_ still
    // holds A: B's session is dropped and anular() returns to A.
    if (!enEntrada_)
        anterior_ = std::move(s_);
    s_ = std::move(nueva);
    enEntrada_ = true;
    return true;
}

void TAlmacenPostgres::aceptar() {
    if (!enEntrada_)
        return;
    enEntrada_ = false;
    anterior_ = TSesionServidor();
    compartida_.reset();
    // The sender gets the new learner's credentials here and not in entrar(), so a login that is
    // undone does not hand it any. They must be set before it is woken.
    enviador_.credenciales(s_.alumno, s_.clave);
    enviador_.despertar(); // finds what waits in the outbox, if it can be read
}

void TAlmacenPostgres::anular() noexcept {
    // Without a login under way anterior_ is empty, and restoring it would wipe the current
    // session.
    if (!enEntrada_)
        return;
    enEntrada_ = false;
    s_ = std::move(anterior_);
    anterior_ = TSesionServidor();
}

bool TAlmacenPostgres::esProfesor() {
    // Nobody logged in, or no connection, reads as not being a teacher; this does not throw for
    // either.
    if (s_.alumno.empty() || !enLinea())
        return false;
    const pg::TFilas f = consultar("es_profesor1", {});
    return f.filas == 1 && f.en(0, 0).value_or("") == "t";
}

std::vector<TFilaAula> TAlmacenPostgres::aula() {
    if (!enLinea())
        sinConexion();
    const pg::TFilas f = consultar("aula1", {});
    std::vector<TFilaAula> v;
    v.reserve(std::size_t(f.filas));
    // Columns in order: learner, key, value name, type, bytes, time of the last write. Texts come
    // as UTF-8 and leave as CP-1252. A null number falls back to "0" because std::stoi and
    // std::stoll throw on empty text.
    for (int i = 0; i < f.filas; ++i)
        v.push_back({deUtf8(f.en(i, 0).value_or("")), deUtf8(f.en(i, 1).value_or("")),
                     deUtf8(f.en(i, 2).value_or("")), std::stoi(f.en(i, 3).value_or("0")),
                     pg::deBytea(f.en(i, 4).value_or("")), std::stoll(f.en(i, 5).value_or("0"))});
    return v;
}

bool TAlmacenPostgres::restablecer(const std::string& nombre, const std::string& clave) {
    if (!enLinea())
        sinConexion();
    // Runs on the teacher's own session, not the shared connection, so the server judges the
    // request by the rights of whoever is logged in.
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
            fallar(QStringLiteral("La contraseña de un profesor solo la puede cambiar el administrador del "
                                  "servidor."));
        if (f.clase == pg::Clase::Permiso)
            fallar(QStringLiteral("Solo un profesor puede dar una contraseña nueva a un alumno."));
        fallar(mensaje(f, QStringLiteral("cambiar la contraseña")));
    }
    // False is left for an order that ran but found no such learner; refusals have thrown above.
    return r.size() == 1 && r[0].filas == 1 && r[0].en(0, 0).value_or("") == "t";
}

bool TAlmacenPostgres::borrar(const std::string& nombre) {
    if (!enLinea())
        sinConexion();
    // Versions 1 and 2 stop here with a message, 3 and 4 use "borrar_alumno3", and 5 onwards uses
    // "borrar_alumno5".
    if (s_.version < 3)
        fallar(QStringLiteral("El servidor del aula «%1» no puede borrar alumnos todavía: el administrador "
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

bool TAlmacenPostgres::clavePorCambiar() {
    if (s_.alumno.empty() || !enLinea() || s_.version < 5)
        return false;
    const pg::TFilas f = consultar("clave_primera5", {});
    // Any value but "0" means yes; a null or a missing row means no, so the learner is not asked.
    return f.filas == 1 && f.en(0, 0).value_or("0") != "0";
}

std::vector<TClaseAula> TAlmacenPostgres::clases() {
    if (!enLinea())
        sinConexion();
    std::vector<TClaseAula> r;
    // An older server gives an empty list, not an error, so callers can treat it as one without
    // classes.
    if (s_.version < 5)
        return r;
    const pg::TFilas f = consultar("clases5", {});
    // These texts go from UTF-8 straight into QString, without the CP-1252 step that learners'
    // names take in matriculas().
    for (int i = 0; i < f.filas; ++i)
        r.push_back({std::stoll(f.en(i, 0).value_or("0")), QString::fromStdString(f.en(i, 1).value_or("")),
                     QString::fromStdString(f.en(i, 2).value_or("")), f.en(i, 3).value_or("f") == "t"});
    return r;
}

std::vector<std::pair<std::string, std::int64_t>> TAlmacenPostgres::matriculas() {
    if (!enLinea())
        sinConexion();
    std::vector<std::pair<std::string, std::int64_t>> r;
    if (s_.version < 5)
        return r;
    const pg::TFilas f = consultar("matriculas5", {});
    // Rows are kept as they come, so a learner listed in two classes appears in two pairs.
    for (int i = 0; i < f.filas; ++i)
        r.emplace_back(deUtf8(f.en(i, 0).value_or("")), std::stoll(f.en(i, 1).value_or("0")));
    return r;
}

bool TAlmacenPostgres::mover(const std::string& alumno, std::int64_t de, std::int64_t a) {
    if (!enLinea())
        sinConexion();
    pg::TFallo f;
    std::vector<pg::TFilas> r;
    // The name is put through servidor::alumno, the same form that entrar() logs in with.
    if (!s_.cx->ejecutar({{"mover5", {pg::texto(servidor::alumno(alumno)), pg::entero(de), pg::entero(a)}}},
                         &r, plazoLectura, f)) {
        if (f.clase == pg::Clase::Red)
            perder();
        // 23505 is PostgreSQL's unique violation: the learner already has a place in the target
        // class.
        if (f.estado == "23505")
            fallar(QStringLiteral("El alumno ya está en esa clase."));
        // Unlike in restablecer() and borrar(), a lack of permission is an ordinary false here, as
        // the interface promises.
        if (f.clase == pg::Clase::Permiso)
            return false;
        fallar(mensaje(f, QStringLiteral("cambiar al alumno de clase")));
    }
    // The answer is a count, not a "t": "1" is a learner moved, "0" is nobody.
    return r.size() == 1 && r[0].filas == 1 && r[0].en(0, 0).value_or("0") == "1";
}

bool TAlmacenPostgres::crearEnClase(const std::vector<TAltaClase>& alumnos,
                                    const std::vector<TValor>& valores, std::string& ocupado) {
    if (!enLinea())
        sinConexion();
    // The batch opens a transaction and leaves it open, so the answers can be looked at before
    // "confirmar" makes them final. The opening order takes place 0, which puts the learner at
    // index i in place i + 1.
    std::vector<pg::TOrden> ordenes{{"empezar", {}}};
    for (const TAltaClase& a : alumnos) {
        // Every verifier is made before anything is sent, so a failure here leaves no transaction
        // to undo.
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
        // The rollback reports into its own variable; using f would overwrite the failure that the
        // messages below are built from.
        pg::TFallo g;
        s_.cx->ejecutar({{"deshacer", {}}}, nullptr, plazoLectura, g);
    };
    if (!s_.cx->ejecutar(ordenes, &r, plazoLectura * 4, f)) {
        // Comes before any of the throws below, which would otherwise leave the teacher's session
        // inside the open transaction.
        deshacer();
        if (f.clase == pg::Clase::Red)
            perder();
        if (f.estado == "PU006" || f.estado == "PU007")
            fallar(QStringLiteral("El servidor del aula «%1» no admite ahora tantos alumnos nuevos (%2). No "
                                  "se ha creado ninguno: pide al administrador que importe la lista con "
                                  "«pulsaro-datos aula alumnos importar».")
                       .arg(servidor_, f.detalle));
        if (f.clase == pg::Clase::Permiso)
            fallar(QStringLiteral("Solo puedes traer alumnos a una clase abierta que das. No se ha creado "
                                  "ninguno."));
        fallar(mensaje(f, QStringLiteral("crear los alumnos de la lista")));
    }
    // A taken name is not a failed order but an answer other than "t", so each one is checked.
    // With three learners, a bad r[2] names alumnos[1]; only the first name found is reported, and
    // the whole list is rolled back.
    for (std::size_t i = 1; i < r.size() && i <= alumnos.size(); ++i)
        if (r[i].filas != 1 || r[i].en(0, 0).value_or("") != "t") {
            ocupado = alumnos[i - 1].nombre;
            deshacer();
            return false;
        }
    // Until this succeeds none of the learners exist for other sessions.
    pg::TFallo g;
    if (!s_.cx->ejecutar({{"confirmar", {}}}, nullptr, plazoLectura, g)) {
        if (g.clase == pg::Clase::Red)
            perder();
        fallar(mensaje(g, QStringLiteral("guardar los alumnos de la lista")));
    }
    return true;
}

void TAlmacenPostgres::cambiarClavePropia(const std::string& clave) {
    if (s_.alumno.empty() || !enLinea())
        sinConexion();
    // The role comes from the session's own learner, not from a parameter, so this can only change
    // the password of whoever is logged in.
    const std::string verificador = s_.cx->verificador(minUtf8(clave), servidor::rol(s_.alumno));
    // Stops before anything is sent, so the old password stays valid.
    if (verificador.empty())
        fallar(QStringLiteral("No se puede preparar la contraseña para el servidor del aula «%1».")
                   .arg(servidor_));
    // Only the first of the three orders carries the verifier and the other two take no arguments,
    // so they must stay together and in this order in one call.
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

} // namespace almacen
