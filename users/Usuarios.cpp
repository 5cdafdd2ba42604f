/*
 * Creates learners, checks their password at login, loads their values into a session and saves
 * preferences, progress and lesson records. A login calls abrir first, which leaves the key open
 * for leerDatos, leerSonido and leerOpciones; completar then stores start values for what was
 * missing, and cerrar ends it. The writes made here through TRegistry run inside enGrupo, one
 * transaction each. The table iniciales feeds creation, loading and repair alike. Where the store
 * keeps accounts of its own, creation and the password check are handed to them.
 */
#include "users/Usuarios.h"
#include "core/Codec.h"
#include "core/Tipos.h"
#include "users/Clave.h"
#include "users/almacen/Almacen.h"
#include <QStringList>
#include <algorithm>
#include <cstring>

namespace usuarios {

const char* const claveProducto = "SOFTWARE\\Tavelko\\Pulsaro\\";
const char* const valorClave = "clave";

namespace {

// The value names of a learner's key and of a lesson record, in CP-1252.
const std::string vClave = valorClave;
// Used in two places: in a learner's key it is the current lesson, in a lesson record it is that
// record's own number.
const std::string vLeccion = "leccion";
const std::string vPuntuacion = "puntuacion";
const std::string vPulsaciones = "pulsaciones";
const std::string vAciertos = "aciertos";
const std::string vErrores = "errores";
const std::string vColorPanel = "color panel";
const std::string vColorFuente = "color fuente";
const std::string vColorBien = "color bien";
const std::string vColorMal = "color mal";
// The one name here with a letter outside ASCII, so it has to be converted to the CP-1252 the
// store's names use.
const std::string vTamano = cp1252::deUtf8("tamaño");
const std::string vDificultad = "dificultad";
const std::string vSonido = "sonido";
// Added options, 32-bit numbers 0 or 1 beside the preferences; absent means off.
const std::string vGuiaSiguiente = "guia siguiente";
const std::string vDictarSiguiente = "dictar siguiente";
const char* const prefijoLeccion = "leccion"; // a lesson record's key: "leccion" + n

// A colour as the store keeps it: its 4 bytes, lowest first, as binary data.
std::string bytesColor(TColor c) {
    unsigned char b[4];
    almacen::ponerLE(b, c, 4);
    return std::string(reinterpret_cast<const char*>(b), 4);
}

void escribirColor(TRegistry& r, const std::string& nombre, TColor c) {
    const std::string b = bytesColor(c);
    r.WriteBinaryData(nombre, b.data(), 4);
}

void leerColor(TRegistry& r, const std::string& nombre, TColor& c) {
    unsigned char b[4];
    // b starts with the colour c already has, so it never holds undefined bytes. When the read
    // gives 0, c is left untouched, and the session keeps its own colour.
    almacen::ponerLE(b, c, 4);
    if (r.ReadBinaryData(nombre, b, 4) == 0)
        return;
    c = TColor(almacen::leerLE(b, 4));
}

// The values a learner's key holds besides the password, in the order a new learner
// gets them, with their start values.
enum class Clase { Entero, Real, Color };
// nombre refers to one of the constants above instead of copying it. valor is wide enough for both
// the 32-bit numbers and the colours; a Real starts from a whole number and is converted when
// written.
struct Inicial {
    const std::string& nombre;
    Clase clase;
    std::int64_t valor;
};
// Twelve rows, which with the password make the 13 values of a new learner. The two added options
// are left out on purpose of the table's rule: a missing one already means off, so there is
// nothing to fill in.
const Inicial iniciales[] = {
    {vLeccion, Clase::Entero, 1},
    {vPuntuacion, Clase::Real, 0},
    {vPulsaciones, Clase::Real, 0},
    {vAciertos, Clase::Entero, 0},
    {vErrores, Clase::Entero, 0},
    {vColorPanel, Clase::Color, clBlanco},
    {vColorFuente, Clase::Color, clNegro},
    {vColorBien, Clase::Color, clAzul},
    {vColorMal, Clase::Color, clRojo},
    {vTamano, Clase::Entero, 12},
    {vDificultad, Clase::Entero, dificultadNormal},
    {vSonido, Clase::Entero, sonidoLetra},
};

// The names entero and real pass are all in the table. A name without a row would get the first
// row, start value 1, so a newly loaded value needs its own row here.
const Inicial& inicial(const std::string& nombre) {
    for (const Inicial& v : iniciales)
        if (v.nombre == nombre)
            return v;
    return iniciales[0];
}

void escribirInicial(TRegistry& r, const Inicial& v) {
    switch (v.clase) {
    case Clase::Entero: r.WriteInteger(v.nombre, std::int32_t(v.valor)); break;
    case Clase::Real: r.WriteFloat(v.nombre, double(v.valor)); break;
    case Clase::Color: escribirColor(r, v.nombre, TColor(v.valor)); break;
    }
}

// Asks only whether the value is there; its type and bytes are ignored. A value of the wrong type
// therefore counts as present, and is neither reported as missing nor replaced by completar.
bool hayValor(TRegistry& r, const std::string& nombre) {
    int tipo = 0;
    std::string datos;
    return r.ReadRaw(nombre, tipo, datos);
}

// An added option: on only for a 32-bit number other than 0; missing (a learner from
// before the option) or unreadable, off, never an error.
bool leerOpcion(TRegistry& r, const std::string& nombre) {
    try {
        int tipo = 0;
        std::string datos;
        // Type and size are checked before leerLE, which reads four bytes from the buffer. The
        // bytes 01 00 00 00 give 1, so on; a text "1" is of another type, so off.
        if (!r.ReadRaw(nombre, tipo, datos) || tipo != almacen::tipoEntero || datos.size() != 4)
            return false;
        return almacen::leerLE(reinterpret_cast<const unsigned char*>(datos.data()), 4) != 0;
    } catch (const ERegistryException&) {
        return false;
    }
}

// A Spanish sentence about what was not done, then the store's own account.
[[noreturn]] void fallar(const QString& que, const ERegistryException& e) {
    throw ERegistryException(que + QLatin1Char(' ') + e.explicacion());
}

QString nombreVisible(const std::string& nombre) { return cp1252::aQString(nombre); }

// Opens the learner's key only when it already exists below the product key.
bool abrirExistente(TRegistry& r, const std::string& nombre) {
    // This may create the product key but not the learner's: the last OpenKey passes false.
    // KeyExists gets the name in lower case, the same form claveUsuario puts in the path.
    r.OpenKey(claveProducto, true);
    const bool existe = r.KeyExists(cp1252::minusculas(nombre));
    r.CloseKey();
    return existe && r.OpenKey(claveUsuario(nombre), false);
}

// A name is taken when its key holds a password the login can check. A key without
// one (a creation cut short by an older version of the program, or damage) can be
// created again: otherwise nobody could ever use that name.
bool ocupado(TRegistry& r, const std::string& nombre) {
    if (!r.OpenKey(claveUsuario(nombre), false))
        return false;
    int tipo = 0;
    std::string datos;
    // A stored string carries its terminating zero, which is cut off before its form is checked;
    // without a zero, find gives npos and the whole text is used. A password value of another
    // type, or in a form esFormaGuardada rejects, leaves the name free.
    const bool conClave = r.ReadRaw(vClave, tipo, datos) &&
                          (tipo == almacen::tipoCadena || tipo == almacen::tipoCadenaExpandible) &&
                          claves::esFormaGuardada(datos.substr(0, datos.find('\0')));
    r.CloseKey();
    return conClave;
}

// Runs one group of writes as one transaction: all of it lands, or nothing.
template <typename F>
void enGrupo(const QString& que, F&& escribir) {
    // The key is closed and the group confirmed only after escribir returns. An exception skips
    // confirmar, so the group is not made. A plain return inside escribir is no failure: whatever
    // was written up to then is confirmed. Only ERegistryException gets the sentence in que; other
    // exceptions pass through unchanged.
    try {
        TRegistry r;
        TRegistry::Transaccion t(r);
        escribir(r);
        r.CloseKey();
        t.confirmar();
    } catch (const ERegistryException& e) {
        fallar(que, e);
    }
}

} // namespace

// "Ana" and "ANA" both give a path ending in "\ana", so capitals never make two learners. An empty
// name gives the product key itself, which is why the saves and reads below turn it away first.
std::string claveUsuario(const std::string& nombre) { return claveProducto + cp1252::minusculas(nombre); }

// For "Ana" and 3 the path ends in "\ana\leccion3"; numeroDeLeccion reads the number back from the
// last part.
std::string claveLeccion(const std::string& nombre, int n) {
    return claveUsuario(nombre) + "\\" + prefijoLeccion + std::to_string(n);
}

// The parameter is unsigned so that accented letters, which lie above 0x7F, pass the final
// comparison; a plain char has to be cast first, since it may be negative.
bool caracterDeNombre(unsigned char b) {
    switch (b) {
    case 0x7F: // delete
    case 0x81: // the five bytes Windows-1252 leaves unassigned
    case 0x8D:
    case 0x8F:
    case 0x90:
    case 0x9D:
    case 0xA0: // no-break space
    case 0xAD: // soft hyphen
    case '\\': return false;
    default: return b >= 0x20;
    }
}

int esperaTrasFallos(int seguidos) {
    if (seguidos < 3)
        return 0;
    // Three failures give 1000 << 0 = 1000 ms, four give 2000, seven give 16000; from eight on
    // 1000 << 5 = 32000 is cut to 30000. Limiting the shift to 5 also keeps a long run of failures
    // from overflowing.
    const int veces = std::min(seguidos - 3, 5);
    return std::min(1000 << veces, 30000);
}

QString motivoNombreParecido(const std::string& nombre) {
    if (!nombre.empty() && (nombre.front() == ' ' || nombre.back() == ' '))
        return QStringLiteral("El nombre no puede empezar ni terminar con un espacio.");
    // A backslash is passed over here because motivoNombreNoValido looks for it first and has a
    // message of its own. The cast keeps bytes above 0x7F from arriving as negative numbers.
    for (const char c : nombre)
        if (c != '\\' && !caracterDeNombre(static_cast<unsigned char>(c)))
            return QStringLiteral(
                "El nombre solo puede llevar letras, cifras, espacios entre palabras y signos "
                "visibles: no caracteres de control ni espacios invisibles.");
    return QString();
}

QString motivoNombreNoValido(const std::string& nombre) {
    if (nombre.find('\\') != std::string::npos)
        return QStringLiteral("El nombre no puede contener la barra invertida \\.");
    if (const QString m = motivoNombreParecido(nombre); !m.isEmpty())
        return m;
    // The server's own limits come last, so a name that breaks a general rule gets the same
    // message with either store.
    if (almacen::TCuentas* c = almacen::predeterminado().cuentas())
        return c->motivoNombreNoValido(nombre);
    return QString();
}

// The same table as escribirInicial, but as bytes for a server to store in one step. The two
// switches must agree on how each Clase is stored, or learners made on a server would differ from
// those made locally.
std::vector<almacen::TValor> valoresIniciales(const std::string& guardada) {
    std::vector<almacen::TValor> v{{vClave, almacen::tipoCadena, almacen::bytesCadena(guardada)}};
    for (const Inicial& i : iniciales)
        switch (i.clase) {
        case Clase::Entero:
            v.push_back({i.nombre, almacen::tipoEntero, almacen::bytesEntero(std::int32_t(i.valor))});
            break;
        case Clase::Real:
            v.push_back({i.nombre, almacen::tipoBinario, almacen::bytesReal(double(i.valor))});
            break;
        case Clase::Color: v.push_back({i.nombre, almacen::tipoBinario, bytesColor(TColor(i.valor))}); break;
        }
    return v;
}

bool crearUsuario(const std::string& nombre, const std::string& clave) {
    if (!motivoNombreNoValido(nombre).isEmpty())
        return false;
    // On a lab's server the learner is an account of the server, made with its key
    // and values in one step; the server keeps the password, not a value.
    if (almacen::TCuentas* c = almacen::predeterminado().cuentas())
        return c->crear(nombre, clave, valoresIniciales(""));
    const QString que = QStringLiteral("No se ha creado el alumno «%1».").arg(nombreVisible(nombre));
    try {
        TRegistry r;
        // A first look outside the transaction, so that a taken name is refused without the slow
        // cifrar. It settles nothing: the look inside the group decides.
        if (ocupado(r, nombre))
            return false;
    } catch (const ERegistryException& e) {
        fallar(que, e);
    }
    const std::string guardada = claves::cifrar(clave); // slow: before the store is locked
    // Stays false if the name turns out to be taken inside the group; enGrupo then confirms a
    // group with no writes and the caller gets false, not an exception.
    bool creado = false;
    enGrupo(que, [&](TRegistry& r) {
        if (ocupado(r, nombre)) // another copy of the program may have taken it meanwhile
            return;
        // Creates the key, or opens one that is there without a usable password. In that case the
        // 13 values are overwritten, but nothing here deletes lesson records already below it.
        r.OpenKey(claveUsuario(nombre), true);
        r.WriteString(vClave, guardada);
        for (const Inicial& v : iniciales)
            escribirInicial(r, v);
        creado = true;
    });
    return creado;
}

TLecturaUsuario::~TLecturaUsuario() {
    if (cuentas_)
        cuentas_->anular();
}

void TLecturaUsuario::cerrar() {
    reg_.CloseKey();
    if (cuentas_)
        cuentas_->aceptar();
    // Cleared so that the destructor does not call anular on an accepted login. If aceptar throws,
    // this line is not reached and the destructor still undoes the login.
    cuentas_ = nullptr;
}

bool TLecturaUsuario::abrir(const std::string& nombre, const std::string& clave) {
    nombre_ = nombre;
    // Names noted during an earlier attempt with this object must not turn up in the next
    // learner's note.
    faltan_.clear();
    // A name with a backslash would reach into another learner's key.
    if (nombre.find('\\') != std::string::npos)
        return false;
    if (almacen::TCuentas* c = almacen::predeterminado().cuentas()) {
        if (!c->entrar(nombre, clave)) // the server checked the password
            return false;
        // Set before OpenKey so that, if that throws, the destructor calls anular. When the key is
        // merely absent, the pointer is cleared before the explicit anular, which keeps it from
        // being called twice.
        cuentas_ = c;
        if (!reg_.OpenKey(claveUsuario(nombre), false)) {
            cuentas_ = nullptr;
            c->anular();
            return false;
        }
        return true;
    }
    if (!reg_.OpenKey(claveUsuario(nombre), false))
        return false;
    bool entra = false;
    try {
        entra = claves::comprobar(reg_.ReadString(vClave), clave);
    } catch (const ERegistryException& e) {
        reg_.CloseKey();
        fallar(QStringLiteral("No se pueden cargar los datos del alumno «%1».").arg(nombreVisible(nombre)),
               e);
    }
    // With a wrong password the key is closed again; with the right one it stays open, because the
    // reads that follow use reg_.
    if (!entra)
        reg_.CloseKey();
    return entra;
}

// Only an absent value gets its start value and a place in faltan_. One that is there goes to
// ReadInteger, whose failure is left to reach the caller, so damage is not mistaken for a gap.
std::int32_t TLecturaUsuario::entero(const std::string& nombre) {
    if (hayValor(reg_, nombre))
        return reg_.ReadInteger(nombre);
    faltan_.push_back(nombre);
    return std::int32_t(inicial(nombre).valor);
}

float TLecturaUsuario::real(const std::string& nombre) {
    if (hayValor(reg_, nombre))
        return float(reg_.ReadFloat(nombre));
    faltan_.push_back(nombre);
    return float(inicial(nombre).valor);
}

void TLecturaUsuario::leerDatos(TSesion& s) {
    try {
        s.aciertos = entero(vAciertos);
        s.errores = entero(vErrores);
        s.pulsaciones = real(vPulsaciones);
        s.puntuacion = real(vPuntuacion);
        s.leccion = entero(vLeccion);
        // A missing colour does not go into faltan_, so the note from completar does not name it,
        // although completar does write its start value.
        leerColor(reg_, vColorBien, s.colorBien);
        leerColor(reg_, vColorMal, s.colorMal);
        leerColor(reg_, vColorFuente, s.colorFuente);
        leerColor(reg_, vColorPanel, s.colorPanel);
        s.tama = entero(vTamano);
        s.dificultad = entero(vDificultad);
    } catch (const ERegistryException& e) {
        fallar(QStringLiteral("No se pueden cargar los datos del alumno «%1».").arg(nombreVisible(nombre_)),
               e);
    }
}

std::int32_t TLecturaUsuario::leerSonido() {
    try {
        return entero(vSonido);
    } catch (const ERegistryException& e) {
        fallar(QStringLiteral("No se pueden cargar los datos del alumno «%1».").arg(nombreVisible(nombre_)),
               e);
    }
}

QString TLecturaUsuario::completar() {
    QString nota;
    if (!faltan_.empty()) {
        QStringList nombres;
        for (const std::string& n : faltan_)
            nombres << cp1252::aQString(n);
        nota = QStringLiteral("A «%1» le faltaban datos (%2), quizá porque su creación se interrumpió: "
                              "se han puesto los valores iniciales.")
                   .arg(nombreVisible(nombre_), nombres.join(QStringLiteral(", ")));
    }
    // The note already holds the names, so a second call does not report them again.
    faltan_.clear();
    try {
        // A missing colour too, though the session keeps its own: the key is whole again.
        TRegistry r;
        if (!r.OpenKey(claveUsuario(nombre_), false))
            return nota;
        // Looks through the whole table, not just faltan_, because colours are not noted there. A
        // complete key, the usual case, needs no write transaction.
        bool completo = true;
        for (const Inicial& v : iniciales)
            completo = completo && hayValor(r, v.nombre);
        r.CloseKey();
        if (completo)
            return nota;
        enGrupo(QStringLiteral("No se han podido guardar todavía."), [&](TRegistry& g) {
            g.OpenKey(claveUsuario(nombre_), false);
            for (const Inicial& v : iniciales)
                if (!hayValor(g, v.nombre)) // looked at again: another copy may have written it
                    escribirInicial(g, v);
        });
    } catch (const ERegistryException& e) {
        // The text is the sentence given to enGrupo followed by the store's account. It is added
        // to the names listed before, or stands alone if only a colour was missing.
        nota += (nota.isEmpty() ? QString() : QStringLiteral(" ")) + QString::fromUtf8(e.what());
    }
    return nota;
}

void TLecturaUsuario::leerOpciones(TSesion& s) {
    s.guiaSiguiente = leerOpcion(reg_, vGuiaSiguiente);
    s.dictarSiguiente = leerOpcion(reg_, vDictarSiguiente);
}

void guardarPreferencias(const TSesion& s) {
    if (s.usuario.empty()) // nobody logged in: the product key itself is nobody's
        return;
    enGrupo(QStringLiteral("No se han guardado las preferencias de «%1» (colores, tamaño de la letra, "
                           "dificultad, sonido y las opciones de la siguiente tecla).")
                .arg(nombreVisible(s.usuario)),
            [&](TRegistry& r) {
                // Leaves only the lambda: enGrupo still confirms, no value of the learner is
                // written, and the caller sees no error.
                if (!abrirExistente(r, s.usuario))
                    return;
                escribirColor(r, vColorPanel, s.colorPanel);
                escribirColor(r, vColorFuente, s.colorFuente);
                escribirColor(r, vColorBien, s.colorBien);
                escribirColor(r, vColorMal, s.colorMal);
                r.WriteInteger(vTamano, s.tama);
                r.WriteInteger(vDificultad, s.dificultad);
                r.WriteInteger(vSonido, s.sonido);
                // Written as a 32-bit 0 or 1 because leerOpcion takes any other type or size as
                // off.
                r.WriteInteger(vGuiaSiguiente, s.guiaSiguiente ? 1 : 0);
                r.WriteInteger(vDictarSiguiente, s.dictarSiguiente ? 1 : 0);
            });
}

// leerDatos and leerGlobales read these values back from the same key. A lesson record uses the
// same names one key further down, so the two sets do not mix.
void guardarProgreso(const TSesion& s) {
    if (s.usuario.empty())
        return;
    enGrupo(QStringLiteral("No se ha guardado el progreso de «%1» (lección, puntuación, pulsaciones, "
                           "aciertos y errores).")
                .arg(nombreVisible(s.usuario)),
            [&](TRegistry& r) {
                if (!abrirExistente(r, s.usuario))
                    return;
                r.WriteInteger(vLeccion, s.leccion);
                r.WriteFloat(vPuntuacion, s.puntuacion);
                r.WriteFloat(vPulsaciones, s.pulsaciones);
                r.WriteInteger(vAciertos, s.aciertos);
                r.WriteInteger(vErrores, s.errores);
            });
}

void guardarLeccion(const TSesion& s, int n, const std::function<void(TRegistry&)>& tambien) {
    if (s.usuario.empty()) // the record would land in the product key, as a learner "leccionN"
        return;
    enGrupo(QStringLiteral("No se ha guardado el resultado de la lección %1 de «%2».")
                .arg(n)
                .arg(nombreVisible(s.usuario)),
            [&](TRegistry& r) {
                r.OpenKey(claveLeccion(s.usuario, n), true);
                r.WriteFloat(vPuntuacion, s.puntuacionLeccion);
                r.WriteFloat(vPulsaciones, s.pulsacionesLeccion);
                r.WriteInteger(vAciertos, s.aciertosLeccion);
                r.WriteInteger(vErrores, s.erroresLeccion);
                r.WriteInteger(vLeccion, n);
                r.CloseKey();
                // The record's key is closed by now, so tambien gets a registry with no key open
                // and must open its own. If it throws, confirmar is not reached and the lesson
                // record is not saved either.
                if (tambien)
                    tambien(r);
            });
}

// escribir starts with no key open and must not be empty: calling an empty std::function throws
// std::bad_function_call, which enGrupo does not turn into a sentence.
void guardarGrupo(const QString& que, const std::function<void(TRegistry&)>& escribir) {
    enGrupo(que, escribir);
}

std::optional<TModos> leerModos(const std::string& usuario) {
    if (usuario.empty())
        return std::nullopt;
    try {
        TRegistry r;
        if (!r.OpenKey(claveUsuario(usuario), false))
            return std::nullopt;
        // If either ReadInteger throws, the whole answer is nothing, even when the other number
        // was read. The options cannot cause that, as leerOpcion catches the store's failures
        // itself.
        TModos m{r.ReadInteger(vDificultad), r.ReadInteger(vSonido), leerOpcion(r, vGuiaSiguiente),
                 leerOpcion(r, vDictarSiguiente)};
        r.CloseKey();
        return m;
    } catch (const ERegistryException&) {
        return std::nullopt;
    }
}

namespace {

std::optional<TCifrasGuardadas> leerCifras(const std::string& clave, const QString& que) {
    TRegistry r;
    if (!r.OpenKey(clave, false))
        return std::nullopt;
    TCifrasGuardadas c;
    // Only the reads are inside the try: a failure in OpenKey goes straight to the caller, without
    // que. If pulsaciones fails, aciertos and errores are kept, pulsaciones and puntuacion stay
    // empty, and fallo is set.
    try {
        c.aciertos = r.ReadInteger(vAciertos);
        c.errores = r.ReadInteger(vErrores);
        c.pulsaciones = r.ReadFloat(vPulsaciones);
        c.puntuacion = r.ReadFloat(vPuntuacion);
    } catch (const ERegistryException& e) {
        c.fallo = ERegistryException(que + QLatin1Char(' ') + e.explicacion());
    }
    r.CloseKey();
    return c;
}

} // namespace

namespace {
// Only the stored name is put in lower case, so nombre must already be. The first match wins, and
// the pointer is good only while valores is left unchanged.
const almacen::TValor* buscar(const std::vector<almacen::TValor>& valores, const std::string& nombre) {
    for (const auto& v : valores)
        if (cp1252::minusculas(v.nombre) == nombre)
            return &v;
    return nullptr;
}
// Empty both when the value is absent and when its type or size is wrong; a caller cannot tell the
// two apart.
std::optional<std::int32_t> entero(const std::vector<almacen::TValor>& valores, const std::string& nombre) {
    const almacen::TValor* v = buscar(valores, nombre);
    return v ? almacen::comoEntero(v->tipo, v->datos) : std::nullopt;
}
std::optional<double> real(const std::vector<almacen::TValor>& valores, const std::string& nombre) {
    const almacen::TValor* v = buscar(valores, nombre);
    return v ? almacen::comoReal(v->tipo, v->datos) : std::nullopt;
}
} // namespace

// Unlike leerCifras, each figure is looked up on its own: a damaged one does not stop those after
// it, and fallo is never set.
TCifrasGuardadas cifrasDe(const std::vector<almacen::TValor>& valores) {
    TCifrasGuardadas c;
    c.aciertos = entero(valores, vAciertos);
    c.errores = entero(valores, vErrores);
    c.pulsaciones = real(valores, vPulsaciones);
    c.puntuacion = real(valores, vPuntuacion);
    return c;
}

std::optional<std::int32_t> leccionDe(const std::vector<almacen::TValor>& valores) {
    return entero(valores, vLeccion);
}

std::optional<int> numeroDeLeccion(const std::string& clave) {
    const std::string min = cp1252::minusculas(clave);
    const std::string prefijo = prefijoLeccion;
    // Something must follow the prefix, so "leccion" alone is not a record, while "LECCION3" is,
    // thanks to the lower case.
    if (min.size() <= prefijo.size() || min.compare(0, prefijo.size(), prefijo) != 0)
        return std::nullopt;
    int n = 0;
    for (std::size_t i = prefijo.size(); i < min.size(); ++i) {
        // n is tested before it grows, so it can reach at most 100000 * 10 + 9 = 1000009, well
        // within an int. "leccion1234567" is refused at its last digit, when n is already 123456.
        if (min[i] < '0' || min[i] > '9' || n > 100000)
            return std::nullopt;
        n = n * 10 + (min[i] - '0');
    }
    // "leccion0" gives nothing, since records count from 1; leading zeros are accepted, so
    // "leccion03" gives 3.
    return n > 0 ? std::optional<int>(n) : std::nullopt;
}

std::optional<TCifrasGuardadas> leerLeccion(const std::string& usuario, int n) {
    if (usuario.empty()) // the bare product key is nobody's
        return std::nullopt;
    return leerCifras(claveLeccion(usuario, n),
                      QStringLiteral("No se pueden leer las cifras de la lección %1 de «%2».")
                          .arg(n)
                          .arg(nombreVisible(usuario)));
}

std::optional<TCifrasGuardadas> leerGlobales(const std::string& usuario) {
    if (usuario.empty())
        return std::nullopt;
    return leerCifras(
        claveUsuario(usuario),
        QStringLiteral("No se pueden leer las cifras globales de «%1».").arg(nombreVisible(usuario)));
}

} // namespace usuarios
