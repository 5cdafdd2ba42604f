/*
 * Turns the stored keys into registry editor text and reads such text back into the store. On the
 * way out, exportar walks the keys inside one read transaction, lineaValor writes the values, and
 * exportarHistorial adds the history and goals sections. On the way in, analizar decodes the
 * bytes, joins continued lines and builds sections; apartarHistoriales and apartarObjetivos take
 * theirs out, and importar writes the rest, then the new passwords, then histories and goals.
 * Parsing errors travel as Fallo, thrown by rechazar and turned by importar into a result with a
 * line and a reason.
 */
#include "users/Regedit.h"
#include "core/Codec.h"
#include "users/Clave.h"
#include "users/RegeditHistorial.h"
#include "users/Usuarios.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/AlmacenHistorial.h"
#include "users/almacen/Tareas.h"
#include <QStringList>
#include <cstdint>
#include <cstdio>
#include <map>

namespace datos {

namespace {

const char* const raizRegistro = "HKEY_CURRENT_USER";

// The names of the product key's path (which ends with its separator).
QStringList nombresProducto() {
    // SkipEmptyParts drops the empty name after the closing separator, so the size of this list is
    // the exact depth of the product key. leerClave counts on that for its bounds and its level
    // check.
    return QString::fromLatin1(usuarios::claveProducto).split(QLatin1Char('\\'), Qt::SkipEmptyParts);
}

} // namespace

// Joined again from the split names, so it has no separator at the end; the code that appends "\"
// and a key name to it would otherwise write an empty name, which leerClave refuses.
const std::string raizArchivo =
    raizRegistro + ("\\" + nombresProducto().join(QLatin1Char('\\')).toStdString());

namespace {

using almacen::tipoBinario;
using almacen::tipoCadena;
using almacen::tipoCadenaExpandible;
using almacen::tipoEntero;
using almacen::tipoMultiCadena;

const char* const finLinea = "\r\n";

// The separator goes in only once something has been written, so an empty list gives an empty
// string. rutaAlmacen relies on this to name the product key itself.
std::string unir(const std::vector<std::string>& partes) {
    std::string r;
    for (const auto& p : partes) {
        if (!r.empty())
            r += '\\';
        r += p;
    }
    return r;
}

// A key below the product key as the store names it (a trailing separator names the
// product key itself).
std::string rutaAlmacen(const std::vector<std::string>& ruta) { return usuarios::claveProducto + unir(ruta); }

// Quoted text in the file has no escape for a line break: one would end the line halfway. Data
// with a break can still go out as hex, but a key or value name has no such form, so names are
// refused through noExportable.
bool tieneSaltoDeLinea(const std::string& s) {
    return s.find('\r') != std::string::npos || s.find('\n') != std::string::npos;
}

// Escapes just the two characters that leerComillas takes back: a\b"c is written as "a\\b\"c".
// Change both functions together.
std::string entrecomillar(const std::string& s) {
    std::string r = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            r += '\\';
        r += c;
    }
    return r + '"';
}

// High half first, in lower case: 42 gives "2a". The callers cast to unsigned char before the call
// so that a negative char does not arrive as a huge number; the masks keep the indexes within 0 to
// 15 in any case.
std::string hex2(unsigned v) {
    static const char* const cifras = "0123456789abcdef";
    return {cifras[(v >> 4) & 15], cifras[v & 15]};
}

// Bytes as regedit writes them: "xx,xx,..." with long lines continued by "\" and
// two spaces, so the file stays readable in a plain editor.
std::string lineaHex(std::string linea, const std::string& datos) {
    std::string r;
    // `linea` arrives holding the name and the type prefix, which count towards the width of the
    // first line. Empty data gives the bare prefix, which bytesHex reads back as no bytes.
    for (std::size_t i = 0; i < datos.size(); ++i) {
        linea += hex2(static_cast<unsigned char>(datos[i]));
        if (i + 1 < datos.size()) {
            linea += ',';
            // Tested after the comma, so a break falls between bytes. A continuation line starts
            // with 2 characters and grows by 3 for each byte: after 24 bytes it has 74, after 25
            // it has 77 and is closed with "\". The last byte gets no comma and no break, so the
            // data cannot end on a line that promises another.
            if (linea.size() >= 76) {
                r += linea + "\\" + finLinea;
                linea = "  ";
            }
        }
    }
    return r + linea + finLinea;
}

// Picks the most readable form that loses nothing, and falls back to hex with the type number. An
// empty name is the key's default value, written as a bare @ without quotes, which leerValor turns
// back into an empty name.
std::string lineaValor(const std::string& nombre, int tipo, const std::string& datos) {
    const std::string izquierda = (nombre.empty() ? std::string("@") : entrecomillar(nombre)) + "=";
    // A string is written as text only when it reads back to the very same bytes:
    // one terminating zero, none inside, no line break.
    if (tipo == tipoCadena && !datos.empty() && datos.back() == '\0' &&
        datos.find('\0') == datos.size() - 1 && !tieneSaltoDeLinea(datos))
        return izquierda + entrecomillar(datos.substr(0, datos.size() - 1)) + finLinea;
    // The store holds the number with its lowest byte first and the file shows the highest digit
    // first, hence the loop from 3 down to 0: bytes 2a 00 00 00 become dword:0000002a. An integer
    // value of any other size cannot take this form and goes out as hex(n) below, size kept.
    if (tipo == tipoEntero && datos.size() == 4) {
        std::string cifras;
        for (int i = 3; i >= 0; --i)
            cifras += hex2(static_cast<unsigned char>(datos[std::size_t(i)]));
        return izquierda + "dword:" + cifras + finLinea;
    }
    if (tipo == tipoBinario)
        return lineaHex(izquierda + "hex:", datos);
    // Types without a form of their own, and strings that failed the test above, keep their type
    // number in the prefix. As unsigned it takes at most eight hexadecimal digits, so the buffer
    // has room, and leerValor accepts the same eight.
    char n[16];
    std::snprintf(n, sizeof n, "%x", unsigned(tipo));
    return lineaHex(izquierda + "hex(" + n + "):", datos);
}

[[noreturn]] void noExportable(const std::string& nombre) {
    throw EDatos(QStringLiteral("El nombre «%1» lleva un salto de línea y no cabe en un archivo del "
                                "registro; no se ha exportado nada.")
                     .arg(cp1252::aQString(nombre))
                     .toStdString());
}

// The current key and everything below it, each key once (`inicio` is the current
// key's name in the file).
void exportarDesde(TRegistry& reg, const std::string& inicio, std::string& salida) {
    // `debajo` is the path below the starting key, empty for that key itself. Checking its last
    // name is enough, because the names before it are keys that get their own visit. A refusal
    // throws out of the walk, and the text gathered so far is lost with exportar's local string.
    reg.WalkKeys(inicio, [&](const std::vector<std::string>& debajo) {
        if (!debajo.empty() && tieneSaltoDeLinea(debajo.back()))
            noExportable(debajo.back());
        salida += "[" + inicio + (debajo.empty() ? "" : "\\" + unir(debajo)) + "]" + finLinea;
        for (const auto& nombre : reg.GetValueNames()) {
            if (tieneSaltoDeLinea(nombre))
                noExportable(nombre);
            int tipo = 0;
            std::string bytes;
            if (reg.ReadRaw(nombre, tipo, bytes))
                salida += lineaValor(nombre, tipo, bytes);
        }
        // The blank line that separates sections; lineasLogicas skips it on the way back.
        salida += finLinea;
    });
}

// ---- reading a file ----

struct Valor {
    // Copied from Linea, since the history and goals sections are read after the lines themselves
    // are gone.
    int linea; // the file's line, for a refusal of a history value
    std::string nombre;
    int tipo;
    std::string datos;
};

// One "[...]" line and the values under it. A key that appears twice in the file gives two of
// these, kept in file order, so on import the later values replace the earlier ones.
struct Seccion {
    std::vector<std::string> ruta; // below the product key
    std::vector<Valor> valores;
};

struct Fallo {
    int linea;
    QString motivo;
};

// One logical line: a value's hex data may run over several physical lines.
struct Linea {
    // Counted from 1 in the physical file, and the first of them when the value runs over several,
    // so that a message points to where the value begins.
    int numero;
    QString texto;
};

// Marked noreturn because leerComillas and leerValor end in a call to it without a return
// statement.
[[noreturn]] void rechazar(int linea, const QString& motivo) { throw Fallo{linea, motivo}; }

const QString cabeceraV4 = QStringLiteral("REGEDIT4");
const QString cabeceraV5 = QStringLiteral("Windows Registry Editor Version 5.00");

// The file's text, whatever of the forms regedit writes it is in; *v5 tells the
// form, since in version 5 files hex(1), hex(2) and hex(7) data are UTF-16.
QString decodificar(const std::string& bytes, bool* v5) {
    QString texto;
    // FF FE is the byte order mark of UTF-16 with the low byte first. It is tested before the
    // others since the bytes that follow make no sense as 8-bit text.
    if (bytes.size() >= 2 && static_cast<unsigned char>(bytes[0]) == 0xFF &&
        static_cast<unsigned char>(bytes[1]) == 0xFE) {
        if (bytes.size() % 2 != 0)
            rechazar(0, QStringLiteral("El archivo parece UTF-16 pero tiene un número impar de bytes: "
                                       "está cortado."));
        texto.resize(qsizetype((bytes.size() - 2) / 2));
        // Starts after the mark and joins two bytes, low one first, so bytes 2 and 3 land at index
        // 2 / 2 - 1 = 0. Going through unsigned char keeps a byte above 7F from spreading its sign
        // over the high half.
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            texto[qsizetype(i / 2 - 1)] = QChar(char16_t(static_cast<unsigned char>(bytes[i]) |
                                                         (static_cast<unsigned char>(bytes[i + 1]) << 8)));
    } else if (bytes.compare(0, 3, "\xEF\xBB\xBF") == 0 ||
               bytes.compare(0, 36, cabeceraV5.toStdString()) == 0) {
        // Reached with a UTF-8 mark, or with no mark but the 36 characters of the version 5
        // heading at the very start. A mark still present after decoding would keep the heading
        // from matching below, so it is removed.
        texto = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));
        if (texto.startsWith(QChar(0xFEFF)))
            texto.remove(0, 1);
    } else {
        texto = cp1252::aQString(bytes);
    }
    // The heading alone decides *v5, whatever the encoding was: a REGEDIT4 file saved as UTF-16
    // still has its hex strings in one byte per character. trimmed() takes off the CR that stays
    // in front of the LF.
    const qsizetype fin = texto.indexOf(QLatin1Char('\n'));
    const QString primera = texto.left(fin < 0 ? texto.size() : fin).trimmed();
    if (primera == cabeceraV5)
        *v5 = true;
    else if (primera == cabeceraV4)
        *v5 = false;
    else
        rechazar(1, QStringLiteral("La primera línea debe ser «REGEDIT4» o «Windows Registry Editor "
                                   "Version 5.00»: no es un archivo del editor del registro."));
    return texto;
}

std::vector<Linea> lineasLogicas(const QString& texto) {
    const QStringList fisicas = texto.split(QLatin1Char('\n'));
    std::vector<Linea> r;
    for (int i = 1; i < fisicas.size(); ++i) {
        QString t = fisicas[i].trimmed();
        const int numero = i + 1;
        if (t.isEmpty() || t.startsWith(QLatin1Char(';')))
            continue;
        // A value line ending in '\' goes on in the next line (long hex data).
        if (!t.startsWith(QLatin1Char('['))) {
            // The "\" is cut and the next line joined without its indent: "01,\" and "  02" give
            // "01,02". It repeats while the joined text still ends in "\". Key lines are kept out
            // of this, and a quoted string is not caught by it since it ends with its quote.
            while (t.endsWith(QLatin1Char('\\'))) {
                t.chop(1);
                if (++i >= fisicas.size() || fisicas[i].trimmed().isEmpty())
                    rechazar(numero, QStringLiteral("El valor sigue con «\\» pero no hay línea que lo "
                                                    "continúe: el archivo se acaba o está cortado."));
                t += fisicas[i].trimmed();
            }
        }
        r.push_back({numero, t});
    }
    return r;
}

// Checks before converting, so a character the code page lacks refuses the import with its line
// number and does not reach the store changed.
std::string aCp1252(const QString& texto, int linea) {
    if (!cp1252::puedeCodificar(texto))
        rechazar(linea, QStringLiteral("Lleva un carácter que Pulsaro no puede guardar "
                                       "(fuera de Windows-1252)."));
    return cp1252::deQString(texto);
}

QString malFormada(const QString& detalle) { return QStringLiteral("Línea mal formada: %1.").arg(detalle); }

Seccion leerClave(const Linea& l) {
    if (!l.texto.endsWith(QLatin1Char(']')))
        rechazar(l.numero, malFormada(QStringLiteral("falta el «]» que cierra la clave")));
    // Takes off both brackets. "[]" leaves an empty text, which split() turns into one empty name;
    // the test on size below keeps that name in the list so that the loop refuses it, and
    // partes.front() has something to return.
    const QString ruta = l.texto.mid(1, l.texto.size() - 2);
    if (ruta.startsWith(QLatin1Char('-')))
        rechazar(l.numero, QStringLiteral("Borra una clave («[-...]»); esta herramienta no borra nada "
                                          "del almacén. Quite esa sección del archivo."));
    QStringList partes = ruta.split(QLatin1Char('\\'));
    if (partes.size() > 1 && partes.back().isEmpty())
        partes.removeLast(); // a trailing separator names the same key
    for (const auto& p : partes)
        if (p.isEmpty())
            rechazar(l.numero, malFormada(QStringLiteral("la ruta de la clave tiene un nombre vacío")));
    const QString raiz = partes.front().toUpper();
    const QStringList producto = nombresProducto();
    // The path must have more parts than the product key has names, as the root comes first. This
    // also keeps partes[i + 1] within the list in the loop below, which stops at the first name
    // that differs. Capitals are ignored in the root and in the names.
    bool dentro = (raiz == QLatin1String(raizRegistro) || raiz == QLatin1String("HKCU")) &&
                  partes.size() > producto.size();
    for (qsizetype i = 0; dentro && i < producto.size(); ++i)
        dentro = partes[i + 1].toLower() == producto[i].toLower();
    if (!dentro)
        rechazar(l.numero, QStringLiteral("La clave «%1» está fuera de la de Pulsaro; solo se importan "
                                          "claves bajo %2.")
                               .arg(ruta, QString::fromStdString(raizArchivo)));
    // As deep as the store goes, so that what is imported can be exported again.
    if (std::size_t(partes.size() - producto.size() - 1) > TRegistry::maxNiveles)
        rechazar(l.numero,
                 QStringLiteral("La clave tiene más de %1 niveles bajo la de Pulsaro; el almacén no "
                                "guarda claves tan hondas.")
                     .arg(TRegistry::maxNiveles));
    Seccion s;
    // Skips the root and the product key's names: with three of those, a path of five parts leaves
    // one name, a learner. The product key itself gives an empty route, which rutaAlmacen and
    // alumnosDe both allow for. The names keep the file's capitals.
    for (qsizetype i = producto.size() + 1; i < partes.size(); ++i)
        s.ruta.push_back(aCp1252(partes[i], l.numero));
    return s;
}

// A quoted name or string from `i`, with regedit's two escapes \\ and \".
QString leerComillas(const Linea& l, qsizetype& i) {
    // Expects `i` on the opening quote and does not check it; callers test for the quote first. On
    // return `i` stands just after the closing quote, which is how leerValor finds the "=" or
    // notices text left over.
    QString r;
    ++i; // the opening quote
    while (i < l.texto.size()) {
        const QChar c = l.texto[i++];
        if (c == QLatin1Char('"'))
            return r;
        if (c == QLatin1Char('\\')) {
            // A "\" at the end of the line or before another character is refused instead of being
            // kept as it stands, so "C:\\x" is read as C:\x but "C:\x" is an error.
            if (i >= l.texto.size() || (l.texto[i] != QLatin1Char('\\') && l.texto[i] != QLatin1Char('"')))
                rechazar(l.numero, malFormada(QStringLiteral("una «\\» dentro de comillas debe ir "
                                                             "seguida de «\\» o de «\"»")));
            r += l.texto[i++];
        } else {
            r += c;
        }
    }
    rechazar(l.numero, malFormada(QStringLiteral("faltan las comillas de cierre")));
}

// Compares code units with ASCII ranges, so digits of other scripts, which QChar::isDigit would
// accept, give -1 and are refused.
int cifraHex(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// A hexadecimal number of 1 to 8 digits.
bool numeroHex(const QString& t, std::uint32_t& v) {
    // Eight digits of 4 bits fill the 32 bits exactly, so the shift below pushes nothing out. For
    // "2a", v goes from 2 to 2 * 16 + 10 = 42. After a false return v may hold part of a number
    // and must not be used.
    if (t.isEmpty() || t.size() > 8)
        return false;
    v = 0;
    for (QChar c : t) {
        const int d = cifraHex(c);
        if (d < 0)
            return false;
        v = (v << 4) | std::uint32_t(d);
    }
    return true;
}

std::string bytesHex(const Linea& l, const QString& lista) {
    std::string r;
    // simplified() turns tabs and runs of blanks into single spaces, which are then removed, so
    // indents left by joined lines do no harm. An empty list is legal and means a value of zero
    // bytes.
    const QString limpia = lista.simplified().remove(QLatin1Char(' '));
    if (limpia.isEmpty())
        return r;
    const QStringList partes = limpia.split(QLatin1Char(','));
    for (qsizetype i = 0; i < partes.size(); ++i) {
        std::uint32_t b = 0;
        // Just the last part may be empty: "01,02," gives two bytes, while "01,,02" is refused
        // because the empty part there is not at the end. A single digit such as "1" counts as the
        // byte 01.
        if (partes[i].isEmpty() && i == partes.size() - 1)
            break; // a comma at the very end
        if (partes[i].size() > 2 || !numeroHex(partes[i], b))
            rechazar(l.numero,
                     malFormada(QStringLiteral("«%1» no es un byte en hexadecimal").arg(partes[i])));
        r.push_back(char(b));
    }
    return r;
}

// Version 5 files keep the string types' bytes in UTF-16; the store keeps CP-1252.
std::string deUtf16(const Linea& l, const std::string& datos) {
    // Two bytes make one character, low byte first: 41 00 42 00 becomes AB, half the size. An odd
    // count would leave a character cut in two, so it is refused and not dropped.
    if (datos.size() % 2 != 0)
        rechazar(l.numero, malFormada(QStringLiteral("un texto UTF-16 con un número impar de bytes")));
    QString t;
    for (std::size_t i = 0; i + 1 < datos.size(); i += 2)
        t += QChar(
            char16_t(static_cast<unsigned char>(datos[i]) | (static_cast<unsigned char>(datos[i + 1]) << 8)));
    return aCp1252(t, l.numero);
}

// analizar has made sure that the line starts with a quote or with "@". The data's bytes come back
// in the form the store keeps, so that lineaValor can write them out again.
Valor leerValor(const Linea& l, bool v5) {
    Valor v{l.numero, {}, 0, {}};
    qsizetype i = 0;
    if (l.texto.startsWith(QLatin1Char('@')))
        i = 1;
    else
        v.nombre = aCp1252(leerComillas(l, i), l.numero);
    while (i < l.texto.size() && l.texto[i].isSpace())
        ++i;
    if (i >= l.texto.size() || l.texto[i] != QLatin1Char('='))
        rechazar(l.numero, malFormada(QStringLiteral("falta el «=» tras el nombre del valor")));
    const QString dato = l.texto.mid(i + 1).trimmed();
    // Has to be looked for among the data forms since "-" is valid syntax with another meaning;
    // the message can then say why it is refused. A quoted "-" is ordinary text and passes.
    if (dato == QLatin1String("-"))
        rechazar(l.numero, QStringLiteral("Borra un valor («=-»); esta herramienta no borra nada del "
                                          "almacén. Quite esa línea del archivo."));
    if (dato.startsWith(QLatin1Char('"'))) {
        // leerComillas works on a Linea, so the data goes in one of its own with the same number
        // and the index restarts at 0. The index must end at the size, otherwise something follows
        // the closing quote.
        qsizetype j = 0;
        const Linea resto{l.numero, dato};
        const QString texto = leerComillas(resto, j);
        if (j != dato.size())
            rechazar(l.numero, malFormada(QStringLiteral("hay texto tras las comillas de cierre")));
        v.tipo = tipoCadena;
        v.datos = aCp1252(texto, l.numero);
        // The store keeps a string with its terminating zero, which the quoted form leaves out;
        // lineaValor takes it off in the same way.
        v.datos.push_back('\0');
        return v;
    }
    const QString min = dato.toLower();
    if (min.startsWith(QLatin1String("dword:"))) {
        std::uint32_t n = 0;
        if (!numeroHex(dato.mid(6), n))
            rechazar(l.numero, malFormada(QStringLiteral("«dword:» pide de 1 a 8 cifras hexadecimales")));
        v.tipo = tipoEntero;
        // Lowest byte first, the reverse of the loop in lineaValor: dword:2a becomes the bytes 2a
        // 00 00 00.
        for (int k = 0; k < 4; ++k)
            v.datos.push_back(char((n >> (8 * k)) & 0xFF));
        return v;
    }
    if (min.startsWith(QLatin1String("hex:"))) {
        v.tipo = tipoBinario;
        v.datos = bytesHex(l, dato.mid(4));
        return v;
    }
    const qsizetype cierre = min.indexOf(QLatin1String("):"));
    std::uint32_t tipo = 0;
    // `cierre` above 4 means at least one digit between the brackets: in "hex(7):" the ")" is at
    // 5, the type is the one character from 4, and the data starts at 5 + 2 = 7. "hex():" has it
    // at 4 and drops to the refusal below.
    if (min.startsWith(QLatin1String("hex(")) && cierre > 4 && numeroHex(dato.mid(4, cierre - 4), tipo)) {
        v.tipo = int(tipo);
        v.datos = bytesHex(l, dato.mid(cierre + 2));
        // Only these three types hold text. Any other type keeps its bytes untouched even in a
        // version 5 file, because halving binary data would ruin it.
        if (v5 && (v.tipo == tipoCadena || v.tipo == tipoCadenaExpandible || v.tipo == tipoMultiCadena))
            v.datos = deUtf16(l, v.datos);
        return v;
    }
    rechazar(l.numero, malFormada(QStringLiteral("el dato no es un texto entre comillas, «dword:», "
                                                 "«hex:» ni «hex(n):»")));
}

std::vector<Seccion> analizar(const std::string& archivo) {
    bool v5 = false;
    const QString texto = decodificar(archivo, &v5);
    std::vector<Seccion> secciones;
    for (const Linea& l : lineasLogicas(texto)) {
        if (l.texto.startsWith(QLatin1Char('[')))
            secciones.push_back(leerClave(l));
        else if (l.texto.startsWith(QLatin1Char('"')) || l.texto.startsWith(QLatin1Char('@'))) {
            // Values belong to the last key read, so one before the first "[...]" would have
            // nowhere to go, and back() on an empty vector is undefined.
            if (secciones.empty())
                rechazar(l.numero, malFormada(QStringLiteral("un valor antes de la primera clave")));
            secciones.back().valores.push_back(leerValor(l, v5));
        } else
            rechazar(l.numero, malFormada(QStringLiteral("no es una clave «[...]», un valor ni un "
                                                         "comentario «;»")));
    }
    return secciones;
}

// The text a string value holds, as the login reads it.
std::string textoDe(const std::string& datos) { return datos.substr(0, datos.find('\0')); }

// Says whether the imported or stored value can serve as a password. Both string types count, and
// the text is cut at its first zero before its form is judged.
bool claveUtil(int tipo, const std::string& datos) {
    return (tipo == tipoCadena || tipo == tipoCadenaExpandible) && claves::esFormaGuardada(textoDe(datos));
}

// `enArchivo` tells "the file has no clave for this learner" apart from "the file has an unusable
// one": in the first case importar looks in the store, in the second it asks for a new password.
struct Alumno {
    std::string nombre; // as the file writes it
    bool enArchivo = false;
    int tipo = 0;
    std::string clave;
};

// The learners the file touches, and the "clave" each of them will end up with.
std::vector<Alumno> alumnosDe(const std::vector<Seccion>& secciones) {
    std::vector<Alumno> r;
    // Keyed by the name in lower case, so "[...\ab]" and "[...\AB\x]" are one learner and one
    // question; the first spelling met is kept. It holds positions in `r` and not pointers, which
    // would break as the vector grows.
    std::map<std::string, std::size_t> indice;
    for (const auto& s : secciones) {
        if (s.ruta.empty())
            continue;
        // A lesson record's section makes its learner's key too, if it is missing.
        const std::string min = cp1252::minusculas(s.ruta[0]);
        auto it = indice.find(min);
        if (it == indice.end()) {
            it = indice.emplace(min, r.size()).first;
            r.push_back(Alumno{s.ruta[0], false, 0, {}});
        }
        // A value called "clave" in a deeper section is not the learner's password, so only the
        // section of the learner's own key is searched. If the value comes more than once the last
        // one stays, the same one that remains after importar has written them in order.
        if (s.ruta.size() > 1)
            continue;
        for (const auto& v : s.valores)
            if (cp1252::minusculas(v.nombre) == usuarios::valorClave) {
                r[it->second].enArchivo = true;
                r[it->second].tipo = v.tipo;
                r[it->second].clave = v.datos;
            }
    }
    return r;
}

// The history of each exported learner, as a section below the learner's key.
void exportarHistorial(TRegistry& reg, const std::vector<std::string>& ruta, std::string& salida) {
    // Runs inside exportar's snapshot and after the names have passed the line break checks there
    // or in exportarDesde, as it writes them into headings without checking them again.
    std::vector<std::string> nombres = ruta; // the one learner asked for
    if (nombres.empty()) {
        reg.OpenKey(usuarios::claveProducto, false);
        nombres = reg.GetKeyNames();
        reg.CloseKey();
    }
    historial::TAlmacenHistorial& h = reg.historial();
    almacen::TTareas* tareas = reg.tareas();
    for (const std::string& alumno : nombres) {
        const auto intentos = h.intentos(alumno);
        const auto cifras = h.cifras(alumno);
        if (!intentos.empty() || !cifras.vacio()) {
            salida += "[" + std::string(raizArchivo) + "\\" + alumno + "\\" + datoshistorial::nombreSeccion +
                      "]" + finLinea;
            // The zero is added because lineaValor needs exactly one at the end to write a string
            // as quoted text.
            for (const auto& [nombre, texto] : datoshistorial::valores(intentos, cifras))
                salida += lineaValor(nombre, tipoCadena, texto + '\0');
            salida += finLinea;
        }
        // The learner's own goals, only when there are some: a file of a learner without
        // goals reads as it always did.
        const std::vector<metas::TMeta> objetivos =
            tareas ? tareas->objetivos(alumno) : std::vector<metas::TMeta>();
        if (objetivos.empty())
            continue;
        salida += "[" + std::string(raizArchivo) + "\\" + alumno + "\\" + datoshistorial::seccionObjetivos +
                  "]" + finLinea;
        for (const auto& [nombre, texto] : datoshistorial::valoresObjetivos(objetivos))
            salida += lineaValor(nombre, tipoCadena, texto + '\0');
        salida += finLinea;
    }
}

// The goals sections of a file, taken out like the history's: learner (lower case) ->
// goals in the order of their numbers.
std::map<std::string, std::vector<metas::TMeta>> apartarObjetivos(std::vector<Seccion>& secciones) {
    std::map<std::string, std::vector<std::pair<long, metas::TMeta>>> leidos;
    std::vector<Seccion> resto;
    for (Seccion& s : secciones) {
        // Taken out are just the sections exactly two levels down, learner and section name, in
        // any capitals. The others keep their order, which matters because later values replace
        // earlier ones.
        if (s.ruta.size() != 2 || cp1252::minusculas(s.ruta[1]) != datoshistorial::seccionObjetivos) {
            resto.push_back(std::move(s));
            continue;
        }
        // The entry is created even if the section has no values. Its empty list reaches importar,
        // which then removes the learner's goals and adds none.
        auto& o = leidos[cp1252::minusculas(s.ruta[0])];
        for (const Valor& v : s.valores) {
            if (v.tipo != tipoCadena)
                rechazar(v.linea, QStringLiteral("Los valores de los objetivos son cadenas."));
            const QString motivo = datoshistorial::leerObjetivo(v.nombre, textoDe(v.datos), o);
            if (!motivo.isEmpty())
                rechazar(v.linea, QStringLiteral("Objetivos: %1.").arg(motivo));
        }
    }
    secciones = std::move(resto);
    std::map<std::string, std::vector<metas::TMeta>> r;
    for (auto& [alumno, o] : leidos) {
        // The numbers in the value names set the order, not their place in the file. The sort is
        // stable, so goals with the same number stay as they were met.
        std::stable_sort(o.begin(), o.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        auto& lista = r[alumno];
        for (const auto& p : o)
            lista.push_back(p.second);
    }
    return r;
}

// The history sections of a file, taken out of the key sections and read: learner
// (lower case) -> history. A bad value refuses the whole file.
std::map<std::string, datoshistorial::THistorialLeido> apartarHistoriales(std::vector<Seccion>& secciones) {
    std::map<std::string, datoshistorial::THistorialLeido> r;
    std::vector<Seccion> resto;
    for (Seccion& s : secciones) {
        if (s.ruta.size() != 2 || cp1252::minusculas(s.ruta[1]) != datoshistorial::nombreSeccion) {
            resto.push_back(std::move(s));
            continue;
        }
        // As with goals, an empty section still makes an entry and so replaces the learner's
        // history with an empty one. Two sections for one learner, whatever their capitals, fill
        // the same record.
        datoshistorial::THistorialLeido& h = r[cp1252::minusculas(s.ruta[0])];
        for (const Valor& v : s.valores) {
            if (v.tipo != tipoCadena)
                rechazar(v.linea, QStringLiteral("Los valores del historial de progreso son cadenas."));
            const QString motivo = datoshistorial::leerValor(v.nombre, textoDe(v.datos), h);
            if (!motivo.isEmpty())
                rechazar(v.linea, QStringLiteral("Historial de progreso: %1.").arg(motivo));
        }
    }
    secciones = std::move(resto);
    return r;
}

} // namespace

std::string exportar(TRegistry& reg, const std::optional<std::string>& alumno) {
    // Drops the key the caller had open; it is not opened again at the end.
    reg.CloseKey();
    if (!reg.OpenKey(usuarios::claveProducto, false))
        throw EDatos("El almacén no guarda ningún dato de Pulsaro: no hay nada que exportar.");
    std::vector<std::string> ruta;
    if (alumno) {
        const std::string buscado = cp1252::minusculas(*alumno);
        for (const auto& nombre : reg.GetKeyNames())
            if (cp1252::minusculas(nombre) == buscado)
                ruta.push_back(nombre);
        // A name with "\" is refused even if some key matched, as rutaAlmacen would join it into a
        // path of two keys.
        if (ruta.empty() || alumno->find('\\') != std::string::npos)
            throw EDatos(QStringLiteral("No hay ningún alumno llamado «%1» en el almacén.")
                             .arg(cp1252::aQString(*alumno))
                             .toStdString());
    }
    // This heading, with no byte order mark before it, makes decodificar read the file back as
    // Windows-1252.
    std::string salida = std::string("REGEDIT4") + finLinea + finLinea;
    // One snapshot: a lesson saved by a running copy of the program meanwhile lands
    // wholly in the file or not at all (and one read transaction is also much faster).
    for (const auto& parte : ruta)
        if (tieneSaltoDeLinea(parte))
            noExportable(parte);
    // Lives until the function returns, so the keys and the history read after them come from the
    // same state of the store.
    TRegistry::Transaccion instantanea(reg, true);
    reg.CloseKey();
    if (reg.OpenKey(rutaAlmacen(ruta), false))
        exportarDesde(reg, raizArchivo + (ruta.empty() ? "" : "\\" + unir(ruta)), salida);
    reg.CloseKey();
    try {
        exportarHistorial(reg, ruta, salida);
    } catch (const historial::EHistorial&) {
        // A copy without the history would lose it at the next import: none at all.
        throw EDatos("No se ha exportado nada: el historial de progreso de los alumnos no se puede leer "
                     "(el almacén está dañado).");
    }
    return salida;
}

ResultadoImportacion importar(TRegistry& reg, const std::string& archivo, const PedirClave& pedirClave) {
    ResultadoImportacion r;
    try {
        std::vector<Seccion> secciones = analizar(archivo);
        // These two must come before alumnosDe and the writing loop: sections left in would be
        // written as ordinary keys, and their learner would be asked for a password. They work on
        // different names, so their own order is free.
        const auto historiales = apartarHistoriales(secciones);
        const auto objetivos = apartarObjetivos(secciones);

        // Passwords first, before the store is locked: the learner may take a while to type.
        std::vector<std::pair<std::string, std::string>> nuevas; // learner, stored form
        for (const Alumno& a : alumnosDe(secciones)) {
            int tipo = a.tipo;
            std::string clave = a.clave;
            // No password in the file: what the store has stays in force after a merge, so that
            // one is judged. If the key or the value is missing, type 0 makes claveUtil say no and
            // the password is asked for.
            if (!a.enArchivo) {
                reg.CloseKey();
                if (!reg.OpenKey(rutaAlmacen({a.nombre}), false) ||
                    !reg.ReadRaw(usuarios::valorClave, tipo, clave))
                    tipo = 0;
                reg.CloseKey();
            }
            if (claveUtil(tipo, clave))
                continue;
            const std::optional<std::string> nueva = pedirClave ? pedirClave(a.nombre) : std::nullopt;
            // Refusing here, before the transaction starts, leaves nothing to undo. No callback at
            // all counts as no answer.
            if (!nueva)
                rechazar(0, QStringLiteral("Falta la contraseña nueva del alumno «%1».")
                                .arg(cp1252::aQString(a.nombre)));
            nuevas.emplace_back(a.nombre, claves::cifrar(*nueva));
        }

        // Declared inside the try block, so after a throw it is destroyed before the catch
        // handlers run, without having reached confirmar().
        TRegistry::Transaccion t(reg);
        for (const auto& s : secciones) {
            reg.CloseKey();
            reg.OpenKey(rutaAlmacen(s.ruta), true);
            for (const auto& v : s.valores)
                reg.WriteRaw(v.nombre, v.tipo, v.datos);
            r.valores += int(s.valores.size());
            ++r.claves;
        }
        // After the file's own values on purpose: a "clave" the login cannot check was written
        // above and is replaced here.
        for (const auto& [nombre, guardada] : nuevas) {
            reg.CloseKey();
            reg.OpenKey(rutaAlmacen({nombre}), true);
            reg.WriteString(usuarios::valorClave, guardada);
            r.clavesNuevas.push_back(nombre);
        }
        reg.CloseKey();
        // A history in the file takes the place of the learner's, in the same transaction.
        for (const auto& [alumno, h] : historiales) {
            // Tested after the loops above, so a learner whom this very file creates is found. The
            // key is opened without creating it, as a history alone has no password to make a
            // learner with.
            if (!reg.OpenKey(rutaAlmacen({alumno}), false))
                rechazar(
                    0, QStringLiteral("El archivo trae el historial de progreso de «%1», pero no ese alumno.")
                           .arg(cp1252::aQString(alumno)));
            reg.CloseKey();
            reg.historial().reemplazar(alumno, datoshistorial::ordenados(h), h.cifras);
            ++r.historiales;
        }
        // So do the learner's own goals.
        for (const auto& [alumno, lista] : objetivos) {
            if (!reg.OpenKey(rutaAlmacen({alumno}), false))
                rechazar(0, QStringLiteral("El archivo trae los objetivos de «%1», pero no ese alumno.")
                                .arg(cp1252::aQString(alumno)));
            reg.CloseKey();
            almacen::TTareas* tareas = reg.tareas();
            if (!tareas)
                rechazar(0, QStringLiteral("El archivo trae los objetivos de «%1», pero este almacén no "
                                           "guarda objetivos.")
                                .arg(cp1252::aQString(alumno)));
            // The old goals go first and the file's are added afterwards in their numbered order,
            // so the result is a replacement and not a merge, unlike plain values.
            for (const metas::TMeta& viejo : tareas->objetivos(alumno))
                tareas->quitarObjetivo(alumno, viejo.id);
            for (const metas::TMeta& m : lista)
                tareas->ponerObjetivo(alumno, m);
            ++r.objetivos;
        }
        t.confirmar();
        // Set after confirmar() has returned; if that throws, a handler below builds a fresh
        // result.
        r.ok = true;
    } catch (const Fallo& f) {
        reg.CloseKey();
        // Clears the counts and names gathered before the failure, since none of that was kept.
        // The other two handlers do the same but leave the line at 0.
        r = ResultadoImportacion();
        r.linea = f.linea;
        r.motivo = f.motivo;
    } catch (const ERegistryException& e) {
        reg.CloseKey();
        r = ResultadoImportacion();
        r.motivo = e.explicacion();
    } catch (const std::exception& e) {
        reg.CloseKey();
        r = ResultadoImportacion();
        r.motivo = QString::fromUtf8(e.what());
    }
    return r;
}

} // namespace datos
