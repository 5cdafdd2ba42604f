// The history written for a spreadsheet, from any attempts: names and file names of
// any bytes, any figures (negative, huge, not a number), any date. The file is valid
// UTF-8; read back as RFC 4180 it has the header and one row of 14 fields per attempt;
// the learner's name comes back as it was, and no text field starts like a formula.
#include "core/Codec.h"
#include "stats/Csv.h"
#include <QByteArray>
#include <QString>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Hands out the fuzzer's bytes in order. The cursor `i` only moves forward and stops at `n`; past
// it `leer` yields zero bytes, so short input still builds complete attempts.
struct Lector {
    const std::uint8_t* d;
    std::size_t n, i = 0;
    std::uint64_t leer(int bytes) {
        std::uint64_t v = 0;
        // Lowest byte first: 01 02 read as two bytes gives 0x0201, 513. `bytes` must not pass 8,
        // or the shift would exceed the 64 bits of `v`.
        for (int k = 0; k < bytes; ++k)
            v |= std::uint64_t(i < n ? d[i++] : 0) << (8 * k);
        return v;
    }
    std::string texto() {
        const std::size_t largo = std::size_t(leer(1) % 24);
        std::string t;
        for (std::size_t k = 0; k < largo && i < n; ++k)
            t.push_back(char(d[i++]));
        return t;
    }
    float real() {
        const std::uint32_t b = std::uint32_t(leer(4));
        float f;
        // The bits are copied, not converted, so infinities and NaN can come out too.
        std::memcpy(&f, &b, 4);
        return f;
    }
};

// RFC 4180 records; false when the text breaks the rules (an unclosed or stray quote).
bool leerCsv(const std::string& s, std::vector<std::vector<std::string>>& filas) {
    // A row under construction holds at least one field, so `fila.back()` is valid from the first
    // character on.
    std::vector<std::string> fila{std::string()};
    // `entre` is true inside quotes; `citado` stays true after the closing quote until the field
    // ends, so that `"a"b` is refused.
    bool entre = false, citado = false;
    for (std::size_t k = 0; k < s.size(); ++k) {
        const char c = s[k];
        if (entre) {
            // A doubled quote stands for one: `"a""b"` reads as a"b. This must be tested before
            // the closing quote.
            if (c == '"' && k + 1 < s.size() && s[k + 1] == '"')
                fila.back() += '"', ++k;
            else if (c == '"')
                entre = false;
            else
                fila.back() += c;
        } else if (c == '"') {
            if (!fila.back().empty() || citado)
                return false;
            entre = citado = true;
        } else if (c == ',') {
            fila.emplace_back();
            citado = false;
        } else if (c == '\r' && k + 1 < s.size() && s[k + 1] == '\n') {
            filas.push_back(std::move(fila));
            fila = {std::string()};
            citado = false;
            ++k;
        } else if (c == '\r' || c == '\n' || (citado && c != ',')) {
            return false;
        } else {
            fila.back() += c;
        }
    }
    // The last row must end in CR LF too, which leaves one fresh empty field here. Empty text also
    // passes, with no rows, and falls to the caller's row count.
    return !entre && fila.size() == 1 && fila[0].empty();
}

bool pareceFormula(const std::string& campo) {
    // `strchr` also finds the terminator, so without the last test a field starting with a zero
    // byte would count as a formula.
    return !campo.empty() && std::strchr("=+-@\t\r", campo[0]) && campo[0] != '\0';
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t tam) {
    Lector l{datos, tam};
    std::vector<csv::TFilas> alumnos;
    std::size_t intentos = 0;
    // Each pass takes at least one byte, so the loop ends.
    while (l.i < tam && alumnos.size() < 8) {
        csv::TFilas a;
        a.alumno = l.texto();
        const std::size_t cuantos = std::size_t(l.leer(1) % 4);
        for (std::size_t k = 0; k < cuantos; ++k) {
            historial::TIntento i;
            i.fecha = std::int64_t(l.leer(8));
            i.origen = historial::TOrigen(l.leer(1) % (historial::origenMaximo + 1));
            i.leccion = std::int32_t(l.leer(4));
            i.archivo = l.texto();
            i.dificultad = std::int32_t(l.leer(4));
            i.aciertos = std::int32_t(l.leer(4));
            i.errores = std::int32_t(l.leer(4));
            i.segundos = std::int32_t(l.leer(4));
            i.pulsaciones = l.real();
            i.puntuacion = l.real();
            i.superada = l.leer(1) & 1;
            i.teclado = l.leer(1) & 1 ? TTeclado::latinoamerica : TTeclado::espana;
            a.intentos.push_back(std::move(i));
        }
        intentos += a.intentos.size();
        alumnos.push_back(std::move(a));
    }
    const std::string texto = csv::historial(alumnos, QTimeZone::utc());
    const QByteArray b = QByteArray::fromStdString(texto);
    // Decoding replaces malformed sequences, so only valid text survives the round trip unchanged.
    if (QString::fromUtf8(b).toUtf8() != b)
        std::abort(); // not valid UTF-8
    std::vector<std::vector<std::string>> filas;
    if (!leerCsv(texto, filas) || filas.size() != intentos + 1)
        std::abort();
    // Row 0 is the header; `f` runs on across learners, and one without attempts takes up no row.
    std::size_t f = 1;
    for (const csv::TFilas& a : alumnos) {
        const QByteArray nombre = cp1252::aQString(a.alumno).toUtf8();
        for (std::size_t k = 0; k < a.intentos.size(); ++k, ++f) {
            const std::vector<std::string>& fila = filas[f];
            if (fila.size() != filas[0].size() || fila.size() != 15)
                std::abort();
            std::string leido = fila[0];
            if (pareceFormula(leido) || pareceFormula(fila[3]))
                std::abort();
            // The apostrophe is dropped only if the name itself starts like a formula: "'=A" goes
            // back to "=A", while a learner really called "'A" keeps it.
            if (!leido.empty() && leido[0] == '\'' && pareceFormula(nombre.toStdString()))
                leido.erase(0, 1);
            if (leido != nombre.toStdString())
                std::abort();
        }
    }
    return 0;
}
