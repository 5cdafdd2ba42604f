#include "users/Usuarios.h"
#include "core/Codec.h"
#include "users/Almacen.h"
#include "users/Clave.h"
#include <cstring>

namespace usuarios {

const char* const claveProducto = "SOFTWARE\\Tavelko\\Pulsaro\\";
const char* const valorClave = "clave";

namespace {

// The value names of a learner's key and of a lesson record, in CP-1252.
const std::string vClave = valorClave;
const std::string vLeccion = "leccion";
const std::string vPuntuacion = "puntuacion";
const std::string vPulsaciones = "pulsaciones";
const std::string vAciertos = "aciertos";
const std::string vErrores = "errores";
const std::string vColorPanel = "color panel";
const std::string vColorFuente = "color fuente";
const std::string vColorBien = "color bien";
const std::string vColorMal = "color mal";
const std::string vTamano = cp1252::deUtf8("tamaño");
const std::string vDificultad = "dificultad";
const std::string vSonido = "sonido";
const char* const prefijoLeccion = "leccion"; // a lesson record's key: "leccion" + n

void escribirColor(TRegistry& r, const std::string& nombre, TColor c) {
    unsigned char b[4];
    almacen::ponerLE(b, c, 4);
    r.WriteBinaryData(nombre, b, 4);
}

void leerColor(TRegistry& r, const std::string& nombre, TColor& c) {
    unsigned char b[4];
    almacen::ponerLE(b, c, 4);
    if (r.ReadBinaryData(nombre, b, 4) == 0)
        return;
    c = TColor(almacen::leerLE(b, 4));
}

// Opens the learner's key only when it already exists below the product key.
bool abrirExistente(TRegistry& r, const std::string& nombre) {
    if (nombre.empty()) // nobody logged in: the product key itself is nobody's
        return false;
    r.OpenKey(claveProducto, true);
    const bool existe = r.KeyExists(cp1252::minusculas(nombre));
    r.CloseKey();
    return existe && r.OpenKey(claveUsuario(nombre), false);
}

} // namespace

std::string claveUsuario(const std::string& nombre) { return claveProducto + cp1252::minusculas(nombre); }

std::string claveLeccion(const std::string& nombre, int n) {
    return claveUsuario(nombre) + "\\" + prefijoLeccion + std::to_string(n);
}

QString motivoNombreNoValido(const std::string& nombre) {
    if (nombre.find('\\') != std::string::npos)
        return QStringLiteral("El nombre no puede contener la barra invertida \\.");
    if (almacen::TCuentas* c = almacen::predeterminado().cuentas())
        return c->motivoNombreNoValido(nombre);
    return QString();
}

std::vector<almacen::TValor> valoresIniciales(const std::string& guardada) {
    const auto entero = [](const std::string& n, std::uint32_t v) {
        unsigned char b[4];
        almacen::ponerLE(b, v, 4);
        return almacen::TValor{n, almacen::tipoEntero, std::string(reinterpret_cast<char*>(b), 4)};
    };
    const auto real = [](const std::string& n, double v) {
        std::uint64_t bits;
        std::memcpy(&bits, &v, 8);
        unsigned char b[8];
        almacen::ponerLE(b, bits, 8);
        return almacen::TValor{n, almacen::tipoBinario, std::string(reinterpret_cast<char*>(b), 8)};
    };
    const auto color = [](const std::string& n, TColor c) {
        unsigned char b[4];
        almacen::ponerLE(b, c, 4);
        return almacen::TValor{n, almacen::tipoBinario, std::string(reinterpret_cast<char*>(b), 4)};
    };
    return {{vClave, almacen::tipoCadena, guardada + '\0'},
            entero(vLeccion, 1),
            real(vPuntuacion, 0.0),
            real(vPulsaciones, 0.0),
            entero(vAciertos, 0),
            entero(vErrores, 0),
            color(vColorPanel, clBlanco),
            color(vColorFuente, clNegro),
            color(vColorBien, clAzul),
            color(vColorMal, clRojo),
            entero(vTamano, 12),
            entero(vDificultad, 2),
            entero(vSonido, 1)};
}

bool crearUsuario(const std::string& nombre, const std::string& clave) {
    if (!motivoNombreNoValido(nombre).isEmpty())
        return false;
    // On a lab's server the learner is an account of the server, made with its key
    // and values in one step; the server keeps the password, not a value.
    if (almacen::TCuentas* c = almacen::predeterminado().cuentas())
        return c->crear(nombre, clave, valoresIniciales(""));
    TRegistry r;
    r.OpenKey(claveProducto, true);
    if (r.KeyExists(cp1252::minusculas(nombre))) {
        r.CloseKey();
        return false;
    }
    r.CloseKey();
    const std::string guardada = claves::cifrar(clave); // slow: before the key exists
    r.OpenKey(claveUsuario(nombre), true);
    r.WriteString(vClave, guardada);
    r.WriteInteger(vLeccion, 1);
    r.WriteFloat(vPuntuacion, 0.0);
    r.WriteFloat(vPulsaciones, 0.0);
    r.WriteInteger(vAciertos, 0);
    r.WriteInteger(vErrores, 0);
    escribirColor(r, vColorPanel, clBlanco);
    escribirColor(r, vColorFuente, clNegro);
    escribirColor(r, vColorBien, clAzul);
    escribirColor(r, vColorMal, clRojo);
    r.WriteInteger(vTamano, 12);
    r.WriteInteger(vDificultad, 2);
    r.WriteInteger(vSonido, 1);
    r.CloseKey();
    return true;
}

TLecturaUsuario::~TLecturaUsuario() {
    if (cuentas_)
        cuentas_->anular();
}

void TLecturaUsuario::cerrar() {
    reg_.CloseKey();
    if (cuentas_)
        cuentas_->aceptar();
    cuentas_ = nullptr;
}

bool TLecturaUsuario::abrir(const std::string& nombre, const std::string& clave) {
    // A name with a backslash would reach into another learner's key.
    if (nombre.find('\\') != std::string::npos)
        return false;
    if (almacen::TCuentas* c = almacen::predeterminado().cuentas()) {
        if (!c->entrar(nombre, clave)) // the server checked the password
            return false;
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
    if (!claves::comprobar(reg_.ReadString(vClave), clave)) {
        reg_.CloseKey();
        return false;
    }
    return true;
}

void TLecturaUsuario::leerDatos(TSesion& s) {
    s.aciertos = reg_.ReadInteger(vAciertos);
    s.errores = reg_.ReadInteger(vErrores);
    s.pulsaciones = float(reg_.ReadFloat(vPulsaciones));
    s.puntuacion = float(reg_.ReadFloat(vPuntuacion));
    s.leccion = reg_.ReadInteger(vLeccion);
    leerColor(reg_, vColorBien, s.colorBien);
    leerColor(reg_, vColorMal, s.colorMal);
    leerColor(reg_, vColorFuente, s.colorFuente);
    leerColor(reg_, vColorPanel, s.colorPanel);
    s.tama = reg_.ReadInteger(vTamano);
    s.dificultad = reg_.ReadInteger(vDificultad);
}

std::int32_t TLecturaUsuario::leerSonido() { return reg_.ReadInteger(vSonido); }

void guardarPreferencias(const TSesion& s) {
    TRegistry r;
    if (!abrirExistente(r, s.usuario))
        return;
    escribirColor(r, vColorPanel, s.colorPanel);
    escribirColor(r, vColorFuente, s.colorFuente);
    escribirColor(r, vColorBien, s.colorBien);
    escribirColor(r, vColorMal, s.colorMal);
    r.WriteInteger(vTamano, s.tama);
    r.WriteInteger(vDificultad, s.dificultad);
    r.WriteInteger(vSonido, s.sonido);
    r.CloseKey();
}

void guardarProgreso(const TSesion& s) {
    TRegistry r;
    if (!abrirExistente(r, s.usuario))
        return;
    r.WriteInteger(vLeccion, s.leccion);
    r.WriteFloat(vPuntuacion, s.puntuacion);
    r.WriteFloat(vPulsaciones, s.pulsaciones);
    r.WriteInteger(vAciertos, s.aciertos);
    r.WriteInteger(vErrores, s.errores);
    r.CloseKey();
}

void guardarLeccion(const TSesion& s, int n) {
    if (s.usuario.empty()) // the record would land in the product key, as a learner "leccionN"
        return;
    TRegistry r;
    r.OpenKey(claveLeccion(s.usuario, n), true);
    r.WriteFloat(vPuntuacion, s.puntuacionLeccion);
    r.WriteFloat(vPulsaciones, s.pulsacionesLeccion);
    r.WriteInteger(vAciertos, s.aciertosLeccion);
    r.WriteInteger(vErrores, s.erroresLeccion);
    r.WriteInteger(vLeccion, n);
    r.CloseKey();
}

namespace {

std::optional<TCifrasGuardadas> leerCifras(const std::string& clave) {
    TRegistry r;
    if (!r.OpenKey(clave, false))
        return std::nullopt;
    TCifrasGuardadas c;
    try {
        c.aciertos = r.ReadInteger(vAciertos);
        c.errores = r.ReadInteger(vErrores);
        c.pulsaciones = r.ReadFloat(vPulsaciones);
        c.puntuacion = r.ReadFloat(vPuntuacion);
    } catch (const ERegistryException& e) {
        c.fallo = e;
    }
    r.CloseKey();
    return c;
}

} // namespace

namespace {
const almacen::TValor* buscar(const std::vector<almacen::TValor>& valores, const std::string& nombre) {
    for (const auto& v : valores)
        if (cp1252::minusculas(v.nombre) == nombre)
            return &v;
    return nullptr;
}
std::optional<std::int32_t> entero(const std::vector<almacen::TValor>& valores, const std::string& nombre) {
    const almacen::TValor* v = buscar(valores, nombre);
    return v ? almacen::comoEntero(v->tipo, v->datos) : std::nullopt;
}
std::optional<double> real(const std::vector<almacen::TValor>& valores, const std::string& nombre) {
    const almacen::TValor* v = buscar(valores, nombre);
    return v ? almacen::comoReal(v->tipo, v->datos) : std::nullopt;
}
} // namespace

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
    if (min.size() <= prefijo.size() || min.compare(0, prefijo.size(), prefijo) != 0)
        return std::nullopt;
    int n = 0;
    for (std::size_t i = prefijo.size(); i < min.size(); ++i) {
        if (min[i] < '0' || min[i] > '9' || n > 100000)
            return std::nullopt;
        n = n * 10 + (min[i] - '0');
    }
    return n > 0 ? std::optional<int>(n) : std::nullopt;
}

std::optional<TCifrasGuardadas> leerLeccion(const std::string& usuario, int n) {
    if (usuario.empty()) // the bare product key is nobody's
        return std::nullopt;
    return leerCifras(claveLeccion(usuario, n));
}

std::optional<TCifrasGuardadas> leerGlobales(const std::string& usuario) {
    if (usuario.empty())
        return std::nullopt;
    return leerCifras(claveUsuario(usuario));
}

} // namespace usuarios
