/*
 * Implements a tree of keys and typed values, in the manner of a registry, over a replaceable back
 * end. An accessor keeps the id of its current key, 0 standing for the root; paths resolve from
 * it, and values are read and written in it. The typed methods turn values into bytes and back,
 * and Impl hands those bytes to the back end and turns its refusals into ERegistryException. The
 * back end is obtained on first use, through a function chosen at construction. The default back
 * end, the notifier, the wait time and the write countdown are shared by the whole process.
 */
#include "users/Registro.h"
#include "core/Codec.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/AlmacenSqlite.h"
#include <QFileInfo>
#include <QStandardPaths>
#include <cstring>
#include <set>
#include <utility>

namespace almacen {

// Lowest byte first whatever the machine's own order, so the stored bytes do not depend on it:
// 0x1234 with n = 2 gives 34 12. n may not exceed 8, the width of v.
void ponerLE(unsigned char* b, std::uint64_t v, int n) {
    for (int i = 0; i < n; ++i)
        b[i] = static_cast<unsigned char>(v >> (8 * i));
}

// Undoes ponerLE: 34 12 gives 0x1234. Each byte is widened to 64 bits before the shift, since
// shifting a plain int could overflow from the fourth byte on.
std::uint64_t leerLE(const unsigned char* b, int n) {
    std::uint64_t v = 0;
    for (int i = 0; i < n; ++i)
        v |= std::uint64_t(b[i]) << (8 * i);
    return v;
}

namespace {
// Held inside a function so that it is built on first use, even if that happens while other
// globals are still being initialised. An empty function stands for the SQLite file.
std::function<TAlmacen&()>& abridor() {
    static std::function<TAlmacen&()> f;
    return f;
}
} // namespace

TAlmacen& predeterminado() { return abridor() ? abridor()() : sqlite(TRegistry::rutaAlmacen()); }

// Reaches only the accessors that have not used their store yet, because TRegistry::Impl keeps the
// back end it got the first time. An empty function goes back to the SQLite file.
void usarPredeterminado(std::function<TAlmacen&()> abrir) { abridor() = std::move(abrir); }

bool otroPredeterminado() { return bool(abridor()); }

// The closing zero is part of the stored bytes, so even an empty text takes one byte; ReadString
// cuts it off again.
std::string bytesCadena(const std::string& texto) { return texto + '\0'; }

// Goes through the unsigned type, so a negative number is stored in two's complement: -2 becomes
// FE FF FF FF.
std::string bytesEntero(std::int32_t v) {
    unsigned char b[4];
    ponerLE(b, std::uint32_t(v), 4);
    return std::string(reinterpret_cast<const char*>(b), 4);
}

// memcpy takes the bit pattern without breaking the aliasing rules. 1.0, whose bits are
// 0x3FF0000000000000, is stored as six zero bytes followed by F0 3F.
std::string bytesReal(double v) {
    std::uint64_t bits;
    std::memcpy(&bits, &v, 8);
    unsigned char b[8];
    ponerLE(b, bits, 8);
    return std::string(reinterpret_cast<const char*>(b), 8);
}

// Type and exact length must both match; otherwise the result is empty and the caller decides
// which error that is.
std::optional<std::int32_t> comoEntero(int tipo, const std::string& datos) {
    if (tipo != tipoEntero || datos.size() != 4)
        return std::nullopt;
    return std::int32_t(std::uint32_t(leerLE(reinterpret_cast<const unsigned char*>(datos.data()), 4)));
}

// Reals have no type number of their own: a binary value of exactly 8 bytes is taken as one, so
// other binary data of that length also reads as a number.
std::optional<double> comoReal(int tipo, const std::string& datos) {
    if (tipo != tipoBinario || datos.size() != 8)
        return std::nullopt;
    const std::uint64_t bits = leerLE(reinterpret_cast<const unsigned char*>(datos.data()), 8);
    double v;
    std::memcpy(&v, &bits, 8);
    return v;
}

namespace {
std::function<void(const QString&)>& avisador() {
    static std::function<void(const QString&)> f;
    return f;
}
} // namespace

void ponerAviso(std::function<void(const QString&)> aviso) { avisador() = std::move(aviso); }

// With no notifier set, the text is simply dropped.
void avisar(const QString& texto) {
    if (avisador())
        avisador()(texto);
}

namespace {
// A fifth of a second: long enough for another copy's group of writes to end,
// short enough that a window never seems to freeze.
int esperaMs = 200;

// A one-shot countdown: accion runs when quedan falls from 1 to 0, and a value of 0 or less means
// it is not armed.
struct Interrupcion {
    int quedan = 0;
    std::function<void()> accion;
} interrupcion;

} // namespace

// Called for each key Impl::crear makes and each value Impl::escribir stores. After
// interrumpirTras(3, f), an OpenKey that makes two keys followed by one WriteInteger runs f right
// after the integer is stored.
void escrituraHecha() {
    if (interrupcion.quedan <= 0 || --interrupcion.quedan > 0)
        return;
    // Moved out and cleared before it runs, so that accion may write or arm a new countdown
    // without replacing the function being executed.
    const auto accion = std::move(interrupcion.accion);
    interrupcion.accion = nullptr;
    if (accion)
        accion();
}

int espera() { return esperaMs; }
void ponerEspera(int milisegundos) { esperaMs = milisegundos; }

void interrumpirTras(int n, std::function<void()> accion) { interrupcion = {n, std::move(accion)}; }

} // namespace almacen

namespace {

using almacen::Id;
using almacen::Lectura;

// The registry's own messages, in English as the learner's program has always shown them.
std::string mensajeRegistro(ERegistryException::Valor clase, const std::string& nombre) {
    const char* prefijo = "Failed to set data for";
    if (clase == ERegistryException::Valor::TipoNoValido)
        prefijo = "Invalid data type for";
    else if (clase == ERegistryException::Valor::SinDatos)
        prefijo = "Failed to get data for";
    return std::string(prefijo) + " '" + cp1252::aQString(nombre).toStdString() + "'"; // UTF-8
}

// The noreturn mark on these helpers lets callers end a branch without a return, and use an
// optional right after testing it.
[[noreturn]] void tipoNoValido(const std::string& n) {
    throw ERegistryException(ERegistryException::Valor::TipoNoValido, n);
}
[[noreturn]] void sinDatos(const std::string& n) {
    throw ERegistryException(ERegistryException::Valor::SinDatos, n);
}
[[noreturn]] void noEscrito(const std::string& n, const QString& motivo = QString()) {
    throw ERegistryException(ERegistryException::Valor::NoEscrito, n, motivo);
}

// Empty pieces are skipped, so leading, trailing and doubled separators add nothing: "\a\\b\"
// gives a and b, while "" and "\" give no names at all.
std::vector<std::string> segmentos(const std::string& ruta) {
    std::vector<std::string> r;
    std::size_t i = 0;
    while (i <= ruta.size()) {
        std::size_t j = ruta.find('\\', i);
        if (j == std::string::npos)
            j = ruta.size();
        if (j > i)
            r.push_back(ruta.substr(i, j - i));
        i = j + 1;
    }
    return r;
}

bool esCadena(int tipo) { return tipo == almacen::tipoCadena || tipo == almacen::tipoCadenaExpandible; }

} // namespace

ERegistryException::ERegistryException(Valor clase, const std::string& nombre, const QString& motivo)
    : std::runtime_error(mensajeRegistro(clase, nombre)), deValor_(true), clase_(clase), nombre_(nombre),
      motivo_(motivo) {}

QString ERegistryException::explicacion() const {
    const QString registro = QString::fromUtf8(what());
    // An exception built from a message alone already carries its full sentence; only those about
    // one value are worded below.
    if (!deValor_)
        return registro;
    const QString valor = cp1252::aQString(nombre_);
    QString porque;
    switch (clase_) {
    case Valor::TipoNoValido:
        porque = QStringLiteral("El valor «%1» está dañado: no es del tipo que guarda Pulsaro.").arg(valor);
        break;
    case Valor::SinDatos:
        porque = QStringLiteral("Falta el valor «%1» o no se puede leer.").arg(valor);
        break;
    case Valor::NoEscrito:
        // The reason given by the back end wins over the general sentence, which names only the
        // value.
        porque = motivo_.isEmpty() ? QStringLiteral("El almacén no ha aceptado el valor «%1».").arg(valor)
                                   : motivo_;
        break;
    }
    // The registry's own message (what()) is English, as the program has always had it;
    // the learner reads what it means, in Spanish.
    return porque;
}

// almacen is a borrowed pointer: the back end is not destroyed along with the accessor.
struct TRegistry::Impl {
    std::function<almacen::TAlmacen&()> abrir;
    almacen::TAlmacen* almacen = nullptr;
    Id actual = 0; // 0: the root

    // The store is opened by the first operation that needs it, so a failure to open comes out of
    // that call and not out of the constructor.
    almacen::TAlmacen& a() {
        if (!almacen)
            almacen = &abrir();
        return *almacen;
    }

    // A leading separator starts at the root, anything else at the current key: with \a current,
    // "b" means \a\b and "\b" means the root's own b.
    Id base(const std::string& ruta) const { return !ruta.empty() && ruta[0] == '\\' ? 0 : actual; }

    // The key at ruta, 0 when some part of it is missing.
    Id buscar(const std::string& ruta) {
        // A path without names also gives 0 when it starts at the root, so OpenKey and KeyExists
        // consult segmentos to tell the root from a missing key.
        Id id = base(ruta);
        for (const auto& parte : segmentos(ruta))
            if ((id = a().hijo(id, parte)) == 0)
                return 0;
        return id;
    }

    Id crear(const std::string& ruta) {
        almacen::TAlmacen& al = a();
        // Inside a Transaccion the keys become part of it, committed or rolled back with it.
        const bool propia = !al.enTransaccion();
        // Begun outside the try block: if this throws, there is no transaction of ours to undo.
        if (propia)
            al.empezar(false);
        try {
            // Looked up again inside the transaction: another copy may have made part of it.
            Id id = base(ruta);
            for (const auto& parte : segmentos(ruta)) {
                Id h = al.hijo(id, parte);
                if (h == 0) {
                    h = al.crearHijo(id, parte);
                    almacen::escrituraHecha();
                }
                id = h;
            }
            if (propia)
                al.confirmar();
            return id;
        } catch (...) {
            // A transaction opened by the caller stays open after a failure; its owner decides
            // what becomes of it.
            if (propia)
                al.deshacer();
            throw;
        }
    }

    // Reads a value of the current key; false when it is absent.
    bool leer(const std::string& nombre, int& tipo, std::string& datos) {
        // A failed read is kept apart from an absent value: Fallo leaves the switch and throws, so
        // damage does not pass for a value that was never written.
        switch (a().leer(actual, nombre, tipo, datos)) {
        case Lectura::Presente: return true;
        case Lectura::Ausente: return false;
        case Lectura::Fallo: break;
        }
        sinDatos(nombre);
    }

    void escribir(const std::string& nombre, int tipo, const std::string& datos) {
        QString motivo;
        if (!a().escribir(actual, nombre, tipo, datos, motivo))
            noEscrito(nombre, motivo);
        almacen::escrituraHecha();
    }
};

TRegistry::TRegistry() : d(new Impl) {
    d->abrir = []() -> almacen::TAlmacen& { return almacen::predeterminado(); };
}

TRegistry::TRegistry(const QString& archivo) : d(new Impl) {
    // Made absolute now, because the store is opened later and the working directory may have
    // changed by then.
    const QString ruta = QFileInfo(archivo).absoluteFilePath();
    d->abrir = [ruta]() -> almacen::TAlmacen& { return almacen::sqlite(ruta); };
}

TRegistry::TRegistry(almacen::TAlmacen& almacen) : d(new Impl) {
    d->abrir = [&almacen]() -> almacen::TAlmacen& { return almacen; };
}

TRegistry::~TRegistry() { delete d; }

QString TRegistry::rutaAlmacen() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/pulsaro/registro.sqlite3");
}

bool TRegistry::OpenKey(const std::string& ruta, bool crear) {
    Id id = d->buscar(ruta);
    // 0 with names in the path means a missing key; 0 without names is the root. The current key
    // is set only at the end, so a path not found or a creation that fails leaves it where it was.
    if (id == 0 && !segmentos(ruta).empty()) {
        if (!crear)
            return false;
        id = d->crear(ruta);
    } else if (id == 0) {
        id = d->base(ruta);
    }
    d->actual = id;
    return true;
}

bool TRegistry::KeyExists(const std::string& nombre) {
    // Such a path means the root or the current key; the root's id, 0, would otherwise read as
    // missing.
    if (segmentos(nombre).empty())
        return true;
    return d->buscar(nombre) != 0;
}

void TRegistry::CloseKey() { d->actual = 0; }

std::string TRegistry::ReadString(const std::string& nombre) {
    int tipo = 0;
    std::string datos;
    // Emptiness is tested before the type, so an absent value and one of no bytes both read as "",
    // even under a type that is not a string.
    if (!d->leer(nombre, tipo, datos) || datos.empty())
        return std::string();
    if (!esCadena(tipo))
        tipoNoValido(nombre);
    // Everything from the first zero on is dropped, the stored terminator included.
    const auto cero = datos.find('\0');
    if (cero != std::string::npos)
        datos.resize(cero);
    return datos;
}

void TRegistry::WriteString(const std::string& nombre, const std::string& valor) {
    d->escribir(nombre, almacen::tipoCadena, almacen::bytesCadena(valor));
}

std::int32_t TRegistry::ReadInteger(const std::string& nombre) {
    int tipo = 0;
    std::string datos;
    // Absent or too long counts as no data, while too short or of another type counts as a wrong
    // type: 6 bytes throw SinDatos, 2 bytes throw TipoNoValido.
    if (!d->leer(nombre, tipo, datos) || datos.size() > 4)
        sinDatos(nombre);
    // A short number cannot be delivered whole: refused, not padded with guesses.
    const std::optional<std::int32_t> v = almacen::comoEntero(tipo, datos);
    if (!v)
        tipoNoValido(nombre);
    return *v;
}

void TRegistry::WriteInteger(const std::string& nombre, std::int32_t valor) {
    d->escribir(nombre, almacen::tipoEntero, almacen::bytesEntero(valor));
}

double TRegistry::ReadFloat(const std::string& nombre) {
    int tipo = 0;
    std::string datos;
    // The same split as in ReadInteger, with 8 bytes as the limit: 9 bytes are SinDatos, 4 are
    // TipoNoValido.
    if (!d->leer(nombre, tipo, datos) || datos.size() > 8)
        sinDatos(nombre);
    const std::optional<double> v = almacen::comoReal(tipo, datos);
    if (!v)
        tipoNoValido(nombre);
    return *v;
}

void TRegistry::WriteFloat(const std::string& nombre, double valor) {
    d->escribir(nombre, almacen::tipoBinario, almacen::bytesReal(valor));
}

// Returns the number of bytes copied; 0 stands for an absent value as well as for an empty one.
int TRegistry::ReadBinaryData(const std::string& nombre, void* buffer, int tam) {
    int tipo = 0;
    std::string datos;
    if (!d->leer(nombre, tipo, datos))
        return 0;
    // Every type but the two string ones and the integer passes as binary, not just tipoBinario.
    const bool binario = !esCadena(tipo) && tipo != almacen::tipoEntero;
    // A value larger than the buffer is refused whole instead of being cut, and the buffer stays
    // untouched.
    if (!binario || tam < 0 || datos.size() > std::size_t(tam))
        tipoNoValido(nombre);
    if (!datos.empty())
        std::memcpy(buffer, datos.data(), datos.size());
    return int(datos.size());
}

void TRegistry::WriteBinaryData(const std::string& nombre, const void* buffer, int tam) {
    if (tam < 0)
        noEscrito(nombre);
    // With tam 0 the buffer is not read, so it may be null.
    d->escribir(nombre, almacen::tipoBinario,
                tam ? std::string(static_cast<const char*>(buffer), std::size_t(tam)) : std::string());
}

std::vector<std::string> TRegistry::GetKeyNames() {
    std::vector<std::string> r;
    for (auto& h : d->a().hijos(d->actual))
        r.push_back(std::move(h.nombre));
    return r;
}

std::vector<std::string> TRegistry::GetValueNames() { return d->a().valores(d->actual); }

bool TRegistry::ReadRaw(const std::string& nombre, int& tipo, std::string& datos) {
    return d->leer(nombre, tipo, datos);
}

void TRegistry::WriteRaw(const std::string& nombre, int tipo, const std::string& datos) {
    d->escribir(nombre, tipo, datos);
}

historial::TAlmacenHistorial& TRegistry::historial() { return d->a().historial(); }

almacen::TTareas* TRegistry::tareas() { return d->a().tareas(); }

void TRegistry::WalkKeys(const std::string& inicio,
                         const std::function<void(const std::vector<std::string>& ruta)>& visitar) {
    almacen::TAlmacen& a = d->a();
    const Id primera = d->actual;
    struct Pendiente {
        Id id;
        std::size_t nivel; // names below the first key
        std::string nombre;
    };
    // An explicit stack takes the place of recursion, so the depth of the tree does not weigh on
    // the call stack.
    std::vector<Pendiente> pila{{primera, 0, {}}};
    std::set<Id> vistas{primera};
    std::vector<std::string> ruta;
    // Names the key whose children are being checked, since ruta still holds the path of the last
    // key visited.
    auto danado = [&](const QString& que) {
        std::string donde = inicio;
        for (const auto& n : ruta)
            donde += "\\" + n;
        throw ERegistryException(QStringLiteral("El almacén «%1» está dañado: %2 bajo la clave «%3». "
                                                "No se ha modificado.")
                                     .arg(a.lugar(), que, cp1252::aQString(donde)));
    };
    try {
        while (!pila.empty()) {
            Pendiente p = std::move(pila.back());
            pila.pop_back();
            // Cuts the path back to the parent's names before adding this key's own: after a\b,
            // the next key c at level 1 empties it and leaves just c.
            ruta.resize(p.nivel > 0 ? p.nivel - 1 : 0);
            if (p.nivel > 0)
                ruta.push_back(std::move(p.nombre));
            // visitar reads through this current key and may even open another, as the walk goes
            // on from p.id.
            d->actual = p.id;
            visitar(ruta);
            // Listed after the visit, so p has been handled before its children are checked:
            // damage may be reported when part of the tree has already gone through visitar.
            const auto hijos = a.hijos(p.id);
            // The first key is level 0, so a key at level 512 is accepted as long as it has no
            // children.
            if (!hijos.empty() && p.nivel + 1 > maxNiveles)
                danado(QStringLiteral("hay más de %1 niveles de claves").arg(maxNiveles));
            // Pushed last to first, which leaves the first child on top: it and all its
            // descendants are visited before its next sibling.
            for (auto h = hijos.rbegin(); h != hijos.rend(); ++h) {
                const QString nombre = cp1252::aQString(h->nombre);
                if (h->nombre.empty())
                    danado(QStringLiteral("hay una clave sin nombre"));
                if (h->nombre.find('\\') != std::string::npos)
                    danado(
                        QStringLiteral("la clave «%1» lleva una barra invertida en el nombre").arg(nombre));
                // Looking the name up must lead back to the same id; if it does not, a path could
                // not reach this key.
                if (a.hijo(p.id, h->nombre) != h->id) // its name leads to another key
                    danado(QStringLiteral("hay dos claves que se llaman «%1»").arg(nombre));
                // Without this check a loop of parents would be walked again and again until the
                // level limit stopped it.
                if (!vistas.insert(h->id).second)
                    danado(
                        QStringLiteral("la clave «%1» contiene a una de las que la contienen").arg(nombre));
                pila.push_back({h->id, p.nivel + 1, h->nombre});
            }
        }
    } catch (...) {
        // Also covers exceptions thrown by visitar itself, so the caller gets its current key back
        // on failure too.
        d->actual = primera;
        throw;
    }
    d->actual = primera;
}

TRegistry::Transaccion::Transaccion(TRegistry& r, bool lectura) : r_(r) {
    almacen::TAlmacen& a = r_.d->a();
    // Throwing here, before abierta_ is set, means this object's destructor does not run, so the
    // transaction already in progress is left alone.
    if (a.enTransaccion())
        throw ERegistryException(
            QStringLiteral("El almacén «%1» ya tiene un cambio en curso.").arg(a.lugar()).toStdString());
    a.empezar(lectura);
    abierta_ = true;
}

TRegistry::Transaccion::~Transaccion() {
    if (abierta_)
        r_.d->a().deshacer();
}

void TRegistry::Transaccion::confirmar() {
    r_.d->a().confirmar(); // throws, still open: the destructor rolls it back
    abierta_ = false;
}
