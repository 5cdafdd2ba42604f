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
// Added options, 32-bit numbers 0 or 1 beside the preferences; absent means off.
const std::string vGuiaSiguiente = "guia siguiente";
const std::string vDictarSiguiente = "dictar siguiente";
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
    return QString();
}

bool crearUsuario(const std::string& nombre, const std::string& clave) {
    if (!motivoNombreNoValido(nombre).isEmpty())
        return false;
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

bool TLecturaUsuario::abrir(const std::string& nombre, const std::string& clave) {
    // A name with a backslash would reach into another learner's key.
    if (nombre.find('\\') != std::string::npos || !reg_.OpenKey(claveUsuario(nombre), false))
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

void TLecturaUsuario::leerOpciones(TSesion& s) {
    auto opcion = [this](const std::string& nombre) {
        try {
            int tipo = 0;
            std::string datos;
            if (!reg_.ReadRaw(nombre, tipo, datos) || tipo != almacen::tipoEntero || datos.size() != 4)
                return false;
            return almacen::leerLE(reinterpret_cast<const unsigned char*>(datos.data()), 4) != 0;
        } catch (const ERegistryException&) {
            return false;
        }
    };
    s.guiaSiguiente = opcion(vGuiaSiguiente);
    s.dictarSiguiente = opcion(vDictarSiguiente);
}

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
    r.WriteInteger(vGuiaSiguiente, s.guiaSiguiente ? 1 : 0);
    r.WriteInteger(vDictarSiguiente, s.dictarSiguiente ? 1 : 0);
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
