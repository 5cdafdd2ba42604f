#include "users/Usuarios.h"
#include "core/Codec.h"
#include "users/Clave.h"
#include <cstring>

namespace usuarios {

const char* const claveProducto = "SOFTWARE\\Tavelko\\Pulsaro\\";

namespace {

// Value names in CP-1252 ("tamaño" holds an ñ).
const std::string vTamano = cp1252::deUtf8("tamaño");

void escribirColor(TRegistry& r, const char* nombre, TColor c) {
    unsigned char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(c >> (8 * i));
    r.WriteBinaryData(nombre, b, 4);
}

void leerColor(TRegistry& r, const char* nombre, TColor& c) {
    unsigned char b[4];
    for (int i = 0; i < 4; ++i)
        b[i] = static_cast<unsigned char>(c >> (8 * i));
    if (r.ReadBinaryData(nombre, b, 4) == 0)
        return;
    c = TColor(b[0]) | (TColor(b[1]) << 8) | (TColor(b[2]) << 16) | (TColor(b[3]) << 24);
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
    return claveUsuario(nombre) + "\\leccion" + std::to_string(n);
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
    r.WriteString("clave", guardada);
    r.WriteInteger("leccion", 1);
    r.WriteFloat("puntuacion", 0.0);
    r.WriteFloat("pulsaciones", 0.0);
    r.WriteInteger("aciertos", 0);
    r.WriteInteger("errores", 0);
    escribirColor(r, "color panel", clBlanco);
    escribirColor(r, "color fuente", clNegro);
    escribirColor(r, "color bien", clAzul);
    escribirColor(r, "color mal", clRojo);
    r.WriteInteger(vTamano, 12);
    r.WriteInteger("dificultad", 2);
    r.WriteInteger("sonido", 1);
    r.CloseKey();
    return true;
}

bool TLecturaUsuario::abrir(const std::string& nombre, const std::string& clave) {
    // A name with a backslash would reach into another learner's key.
    if (nombre.find('\\') != std::string::npos || !reg_.OpenKey(claveUsuario(nombre), false))
        return false;
    if (!claves::comprobar(reg_.ReadString("clave"), clave)) {
        reg_.CloseKey();
        return false;
    }
    return true;
}

void TLecturaUsuario::leerDatos(TSesion& s) {
    s.aciertos = reg_.ReadInteger("aciertos");
    s.errores = reg_.ReadInteger("errores");
    s.pulsaciones = float(reg_.ReadFloat("pulsaciones"));
    s.puntuacion = float(reg_.ReadFloat("puntuacion"));
    s.leccion = reg_.ReadInteger("leccion");
    leerColor(reg_, "color bien", s.colorBien);
    leerColor(reg_, "color mal", s.colorMal);
    leerColor(reg_, "color fuente", s.colorFuente);
    leerColor(reg_, "color panel", s.colorPanel);
    s.tama = reg_.ReadInteger(vTamano);
    s.dificultad = reg_.ReadInteger("dificultad");
}

std::int32_t TLecturaUsuario::leerSonido() { return reg_.ReadInteger("sonido"); }

void guardarPreferencias(const TSesion& s) {
    TRegistry r;
    if (!abrirExistente(r, s.usuario))
        return;
    escribirColor(r, "color panel", s.colorPanel);
    escribirColor(r, "color fuente", s.colorFuente);
    escribirColor(r, "color bien", s.colorBien);
    escribirColor(r, "color mal", s.colorMal);
    r.WriteInteger(vTamano, s.tama);
    r.WriteInteger("dificultad", s.dificultad);
    r.WriteInteger("sonido", s.sonido);
    r.CloseKey();
}

void guardarProgreso(const TSesion& s) {
    TRegistry r;
    if (!abrirExistente(r, s.usuario))
        return;
    r.WriteInteger("leccion", s.leccion);
    r.WriteFloat("puntuacion", s.puntuacion);
    r.WriteFloat("pulsaciones", s.pulsaciones);
    r.WriteInteger("aciertos", s.aciertos);
    r.WriteInteger("errores", s.errores);
    r.CloseKey();
}

void guardarLeccion(const TSesion& s, int n) {
    if (s.usuario.empty()) // the record would land in the product key, as a learner "leccionN"
        return;
    TRegistry r;
    r.OpenKey(claveLeccion(s.usuario, n), true);
    r.WriteFloat("puntuacion", s.puntuacionLeccion);
    r.WriteFloat("pulsaciones", s.pulsacionesLeccion);
    r.WriteInteger("aciertos", s.aciertosLeccion);
    r.WriteInteger("errores", s.erroresLeccion);
    r.WriteInteger("leccion", n);
    r.CloseKey();
}

} // namespace usuarios
