/*
 * Talks to a PostgreSQL server through a libpq loaded at run time. analizar turns a connection
 * string into TParametros, TConexion::abrir connects with them, and ejecutar runs a group of named
 * orders in one pipeline: enviar queues them, vaciar pushes them out, leer collects the answers
 * and anotar files each under its order. Waiting for the socket is done in esperar, up to a
 * deadline and until asked to stop. Failures become a TFallo with a class, the SQLSTATE and a
 * Spanish text; once an exchange breaks halfway, the connection accepts no more groups.
 */
#include "users/almacen/Postgres.h"
#include "core/Depuracion.h"
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <dlfcn.h>
#include <libpq-fe.h>
#include <poll.h>

namespace pg {

namespace {

// libpq is loaded when a lab's server is first named, not when the program starts: with
// the TLS, Kerberos and LDAP libraries it brings, it would weigh several megabytes in
// every program that keeps its learners on its own machine.
// clang-format off
#define PULSARO_LIBPQ(X) \
    X(PQclear) \
    X(PQconnectPoll) \
    X(PQconnectStartParams) \
    X(PQconninfoFree) \
    X(PQconninfoParse) \
    X(PQconsumeInput) \
    X(PQencryptPasswordConn) \
    X(PQenterPipelineMode) \
    X(PQerrorMessage) \
    X(PQfinish) \
    X(PQflush) \
    X(PQfreemem) \
    X(PQgetResult) \
    X(PQgetisnull) \
    X(PQgetlength) \
    X(PQgetvalue) \
    X(PQisBusy) \
    X(PQnfields) \
    X(PQntuples) \
    X(PQpipelineSync) \
    X(PQresultErrorField) \
    X(PQresultErrorMessage) \
    X(PQresultStatus) \
    X(PQsendPrepare) \
    X(PQsendQueryPrepared) \
    X(PQsetClientEncoding) \
    X(PQsetErrorVerbosity) \
    X(PQsetNoticeProcessor) \
    X(PQsetnonblocking) \
    X(PQsocket) \
    X(PQstatus) \
    X(PQunescapeBytea)
// clang-format on

struct TLibpq {
// The type of each pointer comes from libpq's own header. decltype does not evaluate its operand,
// so the program needs no link to the library. The same list makes the fields and loads them, so a
// new function is added in one place.
#define PULSARO_CAMPO(f) decltype(&::f) f = nullptr;
    PULSARO_LIBPQ(PULSARO_CAMPO)
#undef PULSARO_CAMPO
    QString error; // why it could not be loaded; empty once it is
};

// Loaded once, at the first call, and kept for the life of the program; a static local is
// initialized safely even if two threads arrive together. A failure is remembered as well, so a
// library installed later is seen only after a restart.
const TLibpq& cargarLibpq() {
    static const TLibpq l = [] {
        TLibpq t;
        void* h = dlopen("libpq.so.5", RTLD_NOW | RTLD_LOCAL);
        if (!h) {
            t.error = QStringLiteral(
                "no se encuentra la biblioteca de PostgreSQL (libpq.so.5, del paquete libpq5)");
            return t;
        }
        bool completa = true;
// One missing symbol turns completa false for good, while the rest are still looked up.
#define PULSARO_CARGAR(f)                                                                                    \
    t.f = reinterpret_cast<decltype(&::f)>(dlsym(h, #f));                                                    \
    completa = completa && t.f;
        PULSARO_LIBPQ(PULSARO_CARGAR)
#undef PULSARO_CARGAR
        // The pipeline calls came with PostgreSQL 14.
        if (!completa)
            t.error = QStringLiteral("la biblioteca de PostgreSQL instalada (libpq.so.5) es anterior a la "
                                     "versión 14");
        return t;
    }();
    return l;
}

// The loaded library; only reached once analizar() or TConexion::abrir() found it there.
const TLibpq& lib() { return cargarLibpq(); }

} // namespace

// The first call is what loads the library; an empty answer means it can be used.
QString faltaLibpq() { return cargarLibpq().error; }

// A key appears once: setting it again replaces its value in place, so valor and the list handed
// to libpq agree.
void TParametros::poner(const std::string& clave, const std::string& valor) {
    for (auto& [k, v] : pares_)
        if (k == clave) {
            v = valor;
            return;
        }
    pares_.emplace_back(clave, valor);
}

void TParametros::quitar(const std::string& clave) {
    pares_.erase(
        std::remove_if(pares_.begin(), pares_.end(), [&](const auto& p) { return p.first == clave; }),
        pares_.end());
}

// A key that is absent and one with an empty value look the same to the caller.
std::string TParametros::valor(const std::string& clave) const {
    for (const auto& [k, v] : pares_)
        if (k == clave)
            return v;
    return std::string();
}

std::optional<TParametros> analizar(const std::string& conexion, QString& error) {
    // The assignment also clears error, so it is empty when the parsing succeeds.
    if (!(error = faltaLibpq()).isEmpty())
        return std::nullopt;
    char* mensaje = nullptr;
    PQconninfoOption* opciones = lib().PQconninfoParse(conexion.c_str(), &mensaje);
    if (!opciones) {
        // libpq's words, in English, say which part; the learner's administrator needs the form.
        error = mensaje ? QStringLiteral("no tiene la forma «postgresql://usuario@servidor/base» ni "
                                         "«host=servidor dbname=base»")
                        : QStringLiteral("no hay memoria suficiente");
        lib().PQfreemem(mensaje);
        return std::nullopt;
    }
    TParametros p;
    // libpq returns its whole table of options, with a null value for those not given. Only those
    // with a value are kept, so valor gives an empty string for the rest.
    for (PQconninfoOption* o = opciones; o->keyword; ++o)
        if (o->val && *o->val)
            p.poner(o->keyword, o->val);
    lib().PQconninfoFree(opciones);
    return p;
}

namespace {

// The first of a comma-separated list (libpq takes several hosts; messages name the first).
std::string primero(const std::string& lista) { return lista.substr(0, lista.find(',')); }

// host goes before hostaddr when both are given. An empty result means that the string names
// neither.
std::string anfitrion(const TParametros& p) {
    std::string h = primero(p.valor("host"));
    if (h.empty())
        h = primero(p.valor("hostaddr"));
    return h;
}

} // namespace

// A name for messages: host aula, port 5433 and database base give "aula:5433/base". The port is
// left out for a socket directory (a host that begins with "/") and when no host is named.
QString nombreServidor(const TParametros& p) {
    const std::string h = anfitrion(p);
    QString r = h.empty() ? QStringLiteral("este equipo") : QString::fromStdString(h);
    const std::string puerto = primero(p.valor("port"));
    if (!puerto.empty() && !(h.empty() || h[0] == '/'))
        r += QLatin1Char(':') + QString::fromStdString(puerto);
    const std::string base = p.valor("dbname");
    if (!base.empty())
        r += QLatin1Char('/') + QString::fromStdString(base);
    return r;
}

// A key for comparing servers, not for showing. The port is filled in, so a string that gives 5432
// and one that gives no port yield the same "aula:5432/base". The user takes no part in it.
std::string identidadServidor(const TParametros& p) {
    std::string puerto = primero(p.valor("port"));
    if (puerto.empty())
        puerto = "5432";
    return anfitrion(p) + ":" + puerto + "/" + p.valor("dbname");
}

// Rebuilds a connection string in URI form, naming only the first host and port of a list. The
// password goes in it, so the result must be handled as a secret.
std::string uri(const TParametros& p) {
    QUrl u;
    u.setScheme(QStringLiteral("postgresql"));
    const std::string h = anfitrion(p);
    QUrlQuery q;
    // A socket directory such as "/tmp" cannot stand as the host of a URL, so it travels as the
    // host parameter of the query.
    if (!h.empty() && h[0] != '/')
        u.setHost(QString::fromStdString(h));
    else if (!h.empty())
        q.addQueryItem(QStringLiteral("host"), QString::fromStdString(h));
    const std::string puerto = primero(p.valor("port"));
    if (!puerto.empty())
        u.setPort(std::stoi(puerto));
    u.setUserName(QString::fromStdString(p.valor("user")));
    u.setPassword(QString::fromStdString(p.valor("password")));
    u.setPath(QLatin1Char('/') + QString::fromStdString(p.valor("dbname")));
    // The six keys left out already have their place in the URL; the others, sslmode for example,
    // go in the query so that they are not lost.
    for (const auto& [k, v] : p.pares())
        if (k != "host" && k != "hostaddr" && k != "port" && k != "user" && k != "password" && k != "dbname")
            q.addQueryItem(QString::fromStdString(k), QString::fromStdString(v));
    u.setQuery(q);
    return u.toString(QUrl::FullyEncoded).toStdString();
}

TValor texto(const std::string& utf8) { return TValor{utf8, false, false}; }
// Sent in binary form with its length, so zero bytes inside survive; a text value would end at the
// first one.
TValor bytes(const std::string& b) { return TValor{b, true, false}; }
TValor entero(long long v) { return TValor{std::to_string(v), false, false}; }
// Seventeen digits: the very double comes back.
TValor real(double v) { return TValor{QString::number(v, 'g', 17).toStdString(), false, false}; }
// The server takes these words as input but answers "t" or "f", so what is read back must not be
// compared with "true".
TValor logico(bool v) { return TValor{v ? "true" : "false", false, false}; }
double deReal(const std::string& texto) { return QString::fromStdString(texto).toDouble(); }

namespace {
// An element of an array literal: always quoted, with \ and " escaped.
std::string elemento(const std::string& s) {
    // The quotes are put in even when they seem needless: without them an empty element would be
    // malformed and the word NULL would be read as a null. The text a"b becomes "a\"b".
    std::string r = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            r += '\\';
        r += c;
    }
    return r + '"';
}
} // namespace

// The elements a and b,c give {"a","b,c"}: the quotes keep the comma inside its element. An empty
// vector gives {}, an empty array and not a NULL.
TValor textos(const std::vector<std::string>& v) {
    std::string r = "{";
    for (std::size_t i = 0; i < v.size(); ++i)
        r += (i ? "," : "") + elemento(v[i]);
    return texto(r + "}");
}

TValor enteros(const std::vector<long long>& v) {
    std::string r = "{";
    for (std::size_t i = 0; i < v.size(); ++i)
        r += (i ? "," : "") + std::to_string(v[i]);
    return texto(r + "}");
}

// Takes the text form in which the server gives a bytea: \x4142 gives AB. The length comes from
// libpq, so zero bytes are kept; if it cannot convert the text, the result is empty.
std::string deBytea(const std::string& hex) {
    std::size_t n = 0;
    unsigned char* b = lib().PQunescapeBytea(reinterpret_cast<const unsigned char*>(hex.c_str()), &n);
    if (!b)
        return std::string();
    std::string r(reinterpret_cast<const char*>(b), n);
    lib().PQfreemem(b);
    return r;
}

// The class decides what becomes of a group of writes in enviarGrupo: Red, Permiso, Credenciales,
// Rechazo and Esquema leave it in the outbox, while Datos, Propio and Otro are final refusals. A
// state that is not five characters long means the server gave no code, and counts as Red.
Clase claseDe(const std::string& estado) {
    if (estado.size() != 5)
        return Clase::Red;
    const std::string c = estado.substr(0, 2);
    // Not only a lost line: a server without resources or shutting down, a deadlock (40P01) or a
    // transaction undone by another (40001) may pass by themselves, so the same orders are worth
    // sending again.
    if (c == "08" || c == "53" || c == "57" || c == "58" || estado == "40001" || estado == "40P01" ||
        estado == "25P03" || estado == "XX000")
        return Clase::Red;
    // Must come before the test of class 28 below, which would turn a wrong password into Rechazo.
    if (estado == "28P01")
        return Clase::Credenciales;
    if (c == "28" || c == "3D")
        return Clase::Rechazo;
    if (estado == "42501")
        return Clase::Permiso;
    if (estado == "42883" || estado == "42P01" || estado == "42703" || estado == "3F000")
        return Clase::Esquema;
    if (c == "22" || c == "23" || c == "54")
        return Clase::Datos;
    if (c == "PU")
        return Clase::Propio;
    return Clase::Otro;
}

// Goes from the most exact to the most general: the full code, then its first two characters, then
// a plain phrase. So 23505 has its own words, while 23503 gets those of class 23 followed by ";
// código 23503". With a PU code the given text passes as it is; apart from that, texto is looked
// at only when there is no code.
QString enCastellano(const std::string& estado, const QString& texto) {
    if (estado.size() == 5 && estado.compare(0, 2, "PU") == 0)
        return texto;
    const auto con = [&](const char* frase) {
        return estado.empty() ? QString::fromUtf8(frase)
                              : QStringLiteral("%1; código %2")
                                    .arg(QString::fromUtf8(frase), QString::fromStdString(estado));
    };
    if (estado.empty()) {
        // Without a code, what the connection met: libpq's words in any language.
        struct Caso {
            const char* pista;
            const char* frase;
        };
        static const Caso casos[] = {
            {"refused", "el servidor rechaza la conexión: no está en marcha o no escucha en esa dirección"},
            {"rechazada", "el servidor rechaza la conexión: no está en marcha o no escucha en esa dirección"},
            {"translate host name", "no se encuentra el nombre del servidor en la red"},
            {"resolve", "no se encuentra el nombre del servidor en la red"},
            {"timeout", "el servidor no ha contestado a tiempo"},
            {"timed out", "el servidor no ha contestado a tiempo"},
            {"No route", "no hay camino por la red hasta el servidor"},
            {"unreachable", "no hay camino por la red hasta el servidor"},
            {"No such file", "no hay ningún servidor en esa dirección"},
            {"closed the connection", "el servidor ha cortado la conexión"},
            {"SSL", "la conexión cifrada (SSL) con el servidor ha fallado"},
            {"password", "el servidor pide una contraseña que falta o no vale"},
            {"memory", "no hay memoria suficiente"},
        };
        // The first clue found wins, so the order of the table matters: a message with both "SSL"
        // and "password" is told as a failure of the encrypted connection.
        for (const Caso& c : casos)
            if (texto.contains(QLatin1String(c.pista), Qt::CaseInsensitive))
                return QString::fromUtf8(c.frase);
        return QStringLiteral("no se puede hablar con el servidor");
    }
    static const std::pair<const char*, const char*> exactos[] = {
        {"28P01", "el nombre o la contraseña no son válidos"},
        {"3D000", "la base de datos no existe en el servidor"},
        {"53300", "el servidor tiene ya todas las conexiones que admite"},
        {"57P01", "el servidor se está apagando"},
        {"57P02", "el servidor se está apagando"},
        {"57P03", "el servidor está arrancando y aún no admite conexiones"},
        {"40001", "el servidor ha deshecho la transacción por un choque con otra"},
        {"40P01", "el servidor ha deshecho la transacción por un choque con otra"},
        {"25P03", "la conexión llevaba demasiado tiempo parada a mitad de una transacción"},
        {"42501", "este papel no tiene permiso para hacerlo"},
        {"42883", "faltan en el servidor funciones de Pulsaro"},
        {"42P01", "faltan en el servidor tablas de Pulsaro"},
        {"42703", "faltan en el servidor columnas de Pulsaro"},
        {"3F000", "falta en el servidor el esquema de Pulsaro"},
        {"26000", "el servidor no conoce una sentencia preparada de Pulsaro"},
        {"23505", "el servidor ya tiene un dato igual"},
        {"0A000", "el servidor no admite esta operación"},
        {"XX000", "el servidor ha tenido un fallo interno"},
    };
    for (const auto& [e, frase] : exactos)
        if (estado == e)
            return con(frase);
    static const std::pair<const char*, const char*> clases[] = {
        {"08", "la conexión con el servidor ha fallado"},
        {"28", "el servidor no deja entrar a este papel desde este equipo"},
        {"53", "al servidor le faltan recursos (memoria, disco o conexiones)"},
        {"57", "un administrador ha parado la operación en el servidor"},
        {"58", "el servidor ha tenido un fallo del sistema"},
        {"22", "el servidor no admite un dato"},
        {"23", "un dato choca con otro que el servidor ya tiene"},
        {"54", "un dato es demasiado grande para el servidor"},
        {"42", "el servidor no entiende una sentencia de Pulsaro"},
        {"40", "el servidor ha deshecho la transacción"},
        {"25", "el estado de la transacción no lo permite"},
    };
    for (const auto& [c, frase] : clases)
        if (estado.compare(0, 2, c) == 0)
            return con(frase);
    return con("el servidor ha respondido con un error");
}

namespace {

// Reserved: sql looks for this name before the catalogue, so a catalogue statement called the same
// would not be reached.
const char* const nombreAjuste = "pulsaro_ajuste";

using Reloj = std::chrono::steady_clock;

// The steady clock does not move when the system's time is changed, so a deadline cannot jump. The
// value only makes sense compared with another from here.
long long ahoraMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Reloj::now().time_since_epoch()).count();
}

// libpq's message without its trailing line end.
QString mensajeDe(const char* m) { return QString::fromUtf8(m ? m : "").trimmed(); }

// The SQLSTATE inside a verbose connection message ("FATAL:  28P01: ...").
std::string estadoEnMensaje(const QString& m) {
    // If none of these words comes with a code, the state is empty, which claseDe takes for a
    // failure of the network.
    static const QRegularExpression re(QStringLiteral("(?:FATAL|ERROR|PANIC):\\s+([0-9A-Z]{5}):"));
    const auto c = re.match(m);
    return c.hasMatch() ? c.captured(1).toStdString() : std::string();
}

// The server's words of a failed statement, without the verbose LOCATION line.
QString textoDe(const PGresult* r) {
    const char* primario = lib().PQresultErrorField(r, PG_DIAG_MESSAGE_PRIMARY);
    const char* detalle = lib().PQresultErrorField(r, PG_DIAG_MESSAGE_DETAIL);
    // Errors that libpq makes itself may have no primary field; then its whole message is used.
    QString t = QString::fromUtf8(primario ? primario : lib().PQresultErrorMessage(r)).trimmed();
    if (detalle)
        t += QStringLiteral(" (") + QString::fromUtf8(detalle) + QLatin1Char(')');
    return t;
}

// A connection message as a sentence: its first line, without the SQLSTATE that the
// verbose form puts in (the LOCATION line and the hints after it are for developers).
QString limpio(const QString& m) {
    // "FATAL:  28P01: text" becomes "FATAL: text".
    static const QRegularExpression estado(QStringLiteral("(FATAL|ERROR|PANIC):\\s+[0-9A-Z]{5}:\\s*"));
    QString primera = m.section(QLatin1Char('\n'), 0, 0).trimmed();
    primera.replace(estado, QStringLiteral("\\1: "));
    return primera;
}

} // namespace

// PQfinish is needed even after a failed attempt to connect, and this is what frees it when abrir
// returns early.
TConexion::~TConexion() {
    if (c_)
        lib().PQfinish(c_);
}

// Returns true when the socket has something to report, and false at the deadline, on a request to
// stop or if poll fails; the caller cannot tell which. hasta is an instant of ahoraMs, not a
// duration, so several calls can share one limit.
bool TConexion::esperar(bool escribir, long long hasta, const std::atomic<bool>* detener) {
    for (;;) {
        if (detener && detener->load())
            return false;
        const long long queda = hasta - ahoraMs();
        if (queda <= 0)
            return false;
        // The socket is asked for each time, since libpq may change it while it tries one address
        // after another. Waiting to write also wakes on data to read, which vaciar needs.
        pollfd p{lib().PQsocket(c_), short(escribir ? POLLOUT | POLLIN : POLLIN), 0};
        // Short slices, so a request to stop is seen soon.
        const int r = ::poll(&p, 1, int(std::min<long long>(queda, 100)));
        // An error or a hang-up on the socket also counts as ready: the libpq call that follows
        // finds it and has the message.
        if (r > 0)
            return true;
        // A signal only interrupts the wait; the loop goes on with the time that is left.
        if (r < 0 && errno != EINTR)
            return false;
    }
}

// Gives a connection ready for ejecutar (UTF-8, non-blocking and in pipeline mode), or null with
// fallo filled in. ms bounds the connecting as a whole, whatever number of addresses is tried.
std::unique_ptr<TConexion> TConexion::abrir(const TParametros& p, TCatalogo catalogo, int ms, TFallo& fallo,
                                            const std::atomic<bool>* detener) {
    if (const QString falta = faltaLibpq(); !falta.isEmpty()) {
        fallo = {Clase::Otro, {}, falta, -1};
        return nullptr;
    }
    // These are pointers into the strings of p and into plazo, which must stay alive until libpq
    // has taken them in PQconnectStartParams.
    std::vector<const char*> claves, valores;
    bool conPlazo = false;
    for (const auto& [k, v] : p.pares()) {
        claves.push_back(k.c_str());
        valores.push_back(v.c_str());
        conPlazo = conPlazo || k == "connect_timeout";
    }
    // libpq's own limit too, for each address it tries; our deadline bounds the whole.
    const std::string plazo = std::to_string(std::max(2, (ms + 999) / 1000));
    // libpq counts in whole seconds, so ms is rounded up, with 2 as the least: 2500 ms give 3 and
    // 500 ms give 2. A limit written in the connection string is respected.
    if (!conPlazo) {
        claves.push_back("connect_timeout");
        valores.push_back(plazo.c_str());
    }
    // libpq finds the end of both lists by the null key.
    claves.push_back(nullptr);
    valores.push_back(nullptr);
    std::unique_ptr<TConexion> cx(new TConexion);
    cx->catalogo_ = std::move(catalogo);
    // The final 0 keeps libpq from expanding dbname as if it were another connection string.
    cx->c_ = lib().PQconnectStartParams(claves.data(), valores.data(), 0);
    if (!cx->c_) {
        fallo = {Clase::Red, {}, QStringLiteral("no hay memoria suficiente"), -1};
        return nullptr;
    }
    // Verbose messages carry the SQLSTATE, the one sure way to tell a wrong password
    // from a server that is not there.
    lib().PQsetErrorVerbosity(cx->c_, PQERRORS_VERBOSE);
    const long long hasta = ahoraMs() + ms;
    // libpq asks callers to start as if PQconnectPoll had just answered that it wants to write.
    PostgresPollingStatusType estado = PGRES_POLLING_WRITING;
    while (lib().PQstatus(cx->c_) != CONNECTION_BAD && estado != PGRES_POLLING_OK &&
           estado != PGRES_POLLING_FAILED) {
        if (!cx->esperar(estado == PGRES_POLLING_WRITING, hasta, detener)) {
            fallo = {Clase::Red, {}, QStringLiteral("el servidor no ha contestado a tiempo"), -1};
            return nullptr;
        }
        estado = lib().PQconnectPoll(cx->c_);
    }
    if (lib().PQstatus(cx->c_) != CONNECTION_OK) {
        const QString m = mensajeDe(lib().PQerrorMessage(cx->c_));
        const std::string e = estadoEnMensaje(m);
        fallo = {claseDe(e), e, enCastellano(e, limpio(m)), -1};
        return nullptr;
    }
    // From here on a failed statement brings its SQLSTATE in a field of its own, so the long form
    // is no longer needed.
    lib().PQsetErrorVerbosity(cx->c_, PQERRORS_DEFAULT);
    // The server's notices ("already exists, skipping") are not for the learner's eyes,
    // only for a developer who asks for them.
    lib().PQsetNoticeProcessor(
        cx->c_, [](void*, const char* aviso) { qCInfo(depAula, "%s", aviso); }, nullptr);
    // The order matters: setting the encoding runs a query and waits for it, which libpq does not
    // allow in pipeline mode. Mind the results too: the first two calls return 0 when they
    // succeed, the third returns 1.
    if (lib().PQsetClientEncoding(cx->c_, "UTF8") != 0 || lib().PQsetnonblocking(cx->c_, 1) != 0 ||
        lib().PQenterPipelineMode(cx->c_) != 1) {
        fallo = {Clase::Red, {}, enCastellano({}, limpio(mensajeDe(lib().PQerrorMessage(cx->c_)))), -1};
        return nullptr;
    }
    return cx;
}

// libpq may still call the connection good after a timeout with answers on the way; rota_
// remembers that it can no longer be used.
bool TConexion::rota() const { return rota_ || lib().PQstatus(c_) != CONNECTION_OK; }

// Gives the connection up for good. Answers still due to this group would otherwise be read as
// those of the next one. libpq's own message is preferred, and detalle stands in when there is
// none.
void TConexion::romper(TFallo& fallo, const QString& detalle) {
    rota_ = true;
    QString m = limpio(mensajeDe(lib().PQerrorMessage(c_)));
    qCWarning(depAula, "conexión rota: %s %s", qUtf8Printable(detalle), qUtf8Printable(m));
    fallo = {Clase::Red, {}, m.isEmpty() ? detalle : enCastellano({}, m), -1};
}

// Runs the orders in sequence and returns true only if none failed. They share a single sync, so
// unless they control transactions themselves the server treats them as one transaction: if the
// third fails, the first two are undone. resultados may be null; otherwise its positions are those
// of ordenes. On failure fallo.sentencia is the position of the order, or -1 when the connection
// itself was lost.
bool TConexion::ejecutar(const std::vector<TOrden>& ordenes, std::vector<TFilas>* resultados, int ms,
                         TFallo& fallo, const std::atomic<bool>* detener) {
    if (rota()) {
        fallo = {Clase::Red, {}, QStringLiteral("la conexión se ha perdido"), -1};
        return false;
    }
    // One deadline for sending and reading together, not one for each step.
    const long long hasta = ahoraMs() + ms;
    TLectura l;
    l.ordenes = &ordenes;
    l.resultados = resultados;
    if (!enviar(ordenes, l.esperados, fallo) || !vaciar(hasta, detener, fallo))
        return false;
    // Sized before reading, because anotar writes straight into the place of each order.
    if (resultados) {
        resultados->clear();
        resultados->resize(ordenes.size());
    }
    if (!leer(l, hasta, detener, fallo))
        return false;
    if (!l.bien) {
        fallo = l.primero;
        qCWarning(depAula, "falla la orden %d: %s %s", fallo.sentencia, fallo.estado.c_str(),
                  qUtf8Printable(fallo.detalle));
        // A server going down says so (57P01) and then closes: nothing more can go this way.
        if (fallo.clase == Clase::Red && lib().PQstatus(c_) != CONNECTION_OK)
            rota_ = true;
    }
    return l.bien;
}

// Queues the whole group without waiting for an answer. esperados notes, in the order of sending,
// whose answer each one will be, and leer goes through it in the same order.
bool TConexion::enviar(const std::vector<TOrden>& ordenes, std::vector<int>& esperados, TFallo& fallo) {
    std::vector<std::string> nuevas;
    for (std::size_t i = 0; i < ordenes.size(); ++i) {
        const TOrden& o = ordenes[i];
        // A name used twice in the group is prepared once. It waits in nuevas and enters
        // preparadas_ only when the server confirms it in anotar, since an earlier failure makes
        // the server skip the preparation.
        if (!preparadas_.count(o.nombre) &&
            std::find(nuevas.begin(), nuevas.end(), o.nombre) == nuevas.end()) {
            const char* texto = sql(o.nombre);
            if (!texto) {
                fallo = {Clase::Otro,
                         {},
                         QStringLiteral("sentencia desconocida «%1»").arg(QString::fromStdString(o.nombre)),
                         int(i)};
                return false;
            }
            // With no parameter types given, the server works them out from the statement.
            if (!lib().PQsendPrepare(c_, o.nombre.c_str(), texto, 0, nullptr)) {
                romper(fallo, QStringLiteral("no se puede enviar"));
                return false;
            }
            nuevas.push_back(o.nombre);
            // A preparation is noted as -1 - i, negative even for order 0, and the order itself as
            // i. For orders A, B, A with nothing prepared the list is -1, 0, -2, 1, 2.
            esperados.push_back(-1 - int(i));
        }
        std::vector<const char*> valores;
        std::vector<int> largos, formatos;
        for (const TValor& v : o.valores) {
            // A null pointer is how libpq takes an SQL NULL; an empty string gives a valid pointer
            // and stays an empty value. libpq ignores the length of text values and uses their
            // terminating zero, which std::string provides.
            valores.push_back(v.nulo ? nullptr : v.bytes.data());
            largos.push_back(int(v.bytes.size()));
            formatos.push_back(v.binario ? 1 : 0);
        }
        // The last 0 asks for the results as text, the form that deReal and deBytea expect.
        if (!lib().PQsendQueryPrepared(c_, o.nombre.c_str(), int(valores.size()), valores.data(),
                                       largos.data(), formatos.data(), 0)) {
            romper(fallo, QStringLiteral("no se puede enviar"));
            return false;
        }
        esperados.push_back(int(i));
    }
    // Closes the group: after an error the server skips everything up to this mark, and its answer
    // tells leer where the group ends.
    if (!lib().PQpipelineSync(c_)) {
        romper(fallo, QStringLiteral("no se puede enviar"));
        return false;
    }
    return true;
}

bool TConexion::vaciar(long long hasta, const std::atomic<bool>* detener, TFallo& fallo) {
    // Everything out, reading meanwhile so a full socket on both sides cannot stall.
    for (;;) {
        // 0 means that all is sent, 1 that something is left and -1 a failure.
        const int f = lib().PQflush(c_);
        if (f == 0)
            return true;
        // A stop or a timeout here breaks the connection, because part of the group may have gone
        // out already.
        if (f < 0 || !esperar(true, hasta, detener) || !lib().PQconsumeInput(c_)) {
            romper(fallo, QStringLiteral("el servidor no ha contestado a tiempo"));
            return false;
        }
    }
}

bool TConexion::leer(TLectura& l, long long hasta, const std::atomic<bool>* detener, TFallo& fallo) {
    // One more result than the statements: the end of the group (the sync).
    const std::size_t n = l.esperados.size();
    // Each statement gives its results and then a NULL, which moves e on. The sync must arrive
    // exactly when e is n; sooner or later than that, the answers no longer match esperados.
    for (std::size_t e = 0; e <= n; ++e) {
        for (;;) {
            // PQgetResult would block while libpq lacks a whole answer, and neither the deadline
            // nor a request to stop would be seen.
            while (lib().PQisBusy(c_)) {
                if (!esperar(false, hasta, detener) || !lib().PQconsumeInput(c_)) {
                    romper(fallo, QStringLiteral("el servidor no ha contestado a tiempo"));
                    return false;
                }
            }
            PGresult* r = lib().PQgetResult(c_);
            if (!r) {
                if (e == n) { // a NULL where the sync should be: lost
                    romper(fallo, QStringLiteral("la conexión se ha perdido"));
                    return false;
                }
                break; // this statement's results are all in
            }
            if (lib().PQresultStatus(r) == PGRES_PIPELINE_SYNC) {
                lib().PQclear(r);
                if (e != n) {
                    romper(fallo, QStringLiteral("respuesta inesperada del servidor"));
                    return false;
                }
                return true;
            }
            anotar(l, r, e < n ? l.esperados[e] : 0);
            lib().PQclear(r);
        }
    }
    return true;
}

// Files one result under its order; leer still owns r and clears it. Only the first failure is
// kept, as the one that explains the group: the statements after it come back as
// PGRES_PIPELINE_ABORTED, which is not noted as a failure.
void TConexion::anotar(TLectura& l, PGresult* r, int quien) {
    const ExecStatusType s = lib().PQresultStatus(r);
    // Undoes the code of enviar: -2 is the preparation of order 1, and 1 is order 1 itself. Either
    // way a failure is blamed on that order.
    const int indice = quien < 0 ? -1 - quien : quien;
    if (s == PGRES_FATAL_ERROR) {
        const char* estado = lib().PQresultErrorField(r, PG_DIAG_SQLSTATE);
        const std::string e5 = estado ? estado : "";
        if (e5 == "26000") // a statement the server no longer knows: prepared again next time
            preparadas_.clear();
        if (l.bien) {
            l.primero = {claseDe(e5), e5, enCastellano(e5, textoDe(r)), indice};
            l.bien = false;
        }
    } else if (s == PGRES_TUPLES_OK && quien >= 0 && l.resultados) {
        copiarFilas(r, (*l.resultados)[std::size_t(quien)]);
    } else if (s == PGRES_COMMAND_OK && quien < 0) {
        // The server has accepted the preparation, so later groups on this connection can use the
        // name directly.
        preparadas_.insert((*l.ordenes)[std::size_t(indice)].nombre);
    } else if (s != PGRES_COMMAND_OK && s != PGRES_TUPLES_OK && s != PGRES_PIPELINE_ABORTED && l.bien) {
        l.primero = {Clase::Otro, {}, enCastellano({}, mensajeDe(lib().PQresultErrorMessage(r))), indice};
        l.bien = false;
    }
}

// Copies the cells, because r is freed right afterwards. They lie row by row: with 2 columns, row
// 1, column 0 is cell 2. A NULL becomes an empty optional, distinct from an empty string.
void TConexion::copiarFilas(PGresult* r, TFilas& f) {
    f.filas = lib().PQntuples(r);
    f.columnas = lib().PQnfields(r);
    f.celdas.reserve(std::size_t(f.filas * f.columnas));
    for (int fi = 0; fi < f.filas; ++fi)
        for (int co = 0; co < f.columnas; ++co)
            f.celdas.push_back(
                lib().PQgetisnull(r, fi, co)
                    ? std::nullopt
                    : std::optional<std::string>(std::string(lib().PQgetvalue(r, fi, co),
                                                             std::size_t(lib().PQgetlength(r, fi, co)))));
}

// The SCRAM verifier is computed here by libpq, so this call does not send the password to the
// server. Naming the algorithm matters: without it libpq would first have to ask the server which
// one to use. An empty result means failure.
std::string TConexion::verificador(const std::string& clave, const std::string& rol) {
    char* v = lib().PQencryptPasswordConn(c_, clave.c_str(), rol.c_str(), "scram-sha-256");
    if (!v)
        return std::string();
    std::string r(v);
    lib().PQfreemem(v);
    return r;
}

// A setting the server does not know gives an empty string, as does a failed query; only the
// failure fills in fallo.
std::string TConexion::ajuste(const std::string& nombre, int ms, TFallo& fallo) {
    std::vector<TFilas> r;
    if (!ejecutar({{nombreAjuste, {texto(nombre)}}}, &r, ms, fallo) || r.empty() || r[0].filas != 1)
        return std::string();
    return r[0].en(0, 0).value_or(std::string());
}

const char* TConexion::sql(const std::string& nombre) const {
    // The true lets current_setting give NULL for an unknown setting instead of an error that
    // would abort the group, and coalesce turns it into empty text.
    if (nombre == nombreAjuste)
        return "SELECT coalesce(current_setting($1, true), '')";
    // Null, for an unknown name or without a catalogue, makes enviar refuse the order.
    return catalogo_ ? catalogo_(nombre) : nullptr;
}

} // namespace pg
