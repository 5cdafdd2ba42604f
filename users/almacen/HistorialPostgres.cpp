/*
 * Turns a learner's history into named orders for the lab's server, and the server's rows back
 * into history structures. Writes first pass disponible and then hand their orders to the store's
 * agregar, with no value name and no provisional id, so they join the group that is open or go out
 * as a group of one. Reads go through leer, which needs a live connection and hands the store's
 * failures on as EHistorial.
 */
#include "users/almacen/HistorialPostgres.h"
#include "core/Codec.h"
#include "lessons/Teclas.h"
#include "users/Registro.h"
#include "users/almacen/AlmacenPostgresInterno.h"
#include "users/almacen/Servidor.h"
#include <QString>

namespace historialpostgres {

namespace {
using cp1252::deUtf8;
using cp1252::minUtf8;
} // namespace

void THistorialPostgres::agregarIntento(const std::string& alumno, const historial::TIntento& i) {
    disponible();
    a_.agregar(servidor::ordenIntento(alumno, i), std::string(), 0);
}

void THistorialPostgres::sumarCifras(const std::string& alumno, const historial::TCifras& c) {
    disponible();
    for (pg::TOrden& o : servidor::ordenesCifras(alumno, c))
        a_.agregar(std::move(o), std::string(), 0);
}

std::vector<historial::TIntento> THistorialPostgres::intentos(const std::string& alumno) {
    // Rows come back as text cells in the order of the server's columns, so the numbers below must
    // follow that order. The learner is asked for by the lower-case name in UTF-8.
    const pg::TFilas f = leer("intentos_de4", {pg::texto(minUtf8(alumno))});
    std::vector<historial::TIntento> v;
    for (int r = 0; r < f.filas; ++r) {
        // A NULL cell reads as 0.
        const auto n = [&](int c) { return std::stoll(f.en(r, c).value_or("0")); };
        historial::TIntento i;
        i.fecha = n(0);
        i.origen = historial::origenDe(n(1));
        i.leccion = std::int32_t(n(2));
        i.archivo = deUtf8(f.en(r, 3).value_or(""));
        i.dificultad = std::int32_t(n(4));
        i.aciertos = std::int32_t(n(5));
        i.errores = std::int32_t(n(6));
        i.segundos = std::int32_t(n(7));
        i.pulsaciones = float(pg::deReal(f.en(r, 8).value_or("0")));
        i.puntuacion = float(pg::deReal(f.en(r, 9).value_or("0")));
        // In text form the server writes a boolean as "t" or "f", not as "true".
        i.superada = f.en(r, 10).value_or("f") == "t";
        i.teclado = teclas::tecladoDeNombre(f.en(r, 11).value_or("es"));
        v.push_back(std::move(i));
    }
    return v;
}

historial::TCifras THistorialPostgres::cifras(const std::string& alumno) {
    historial::TCifras c;
    const pg::TFilas t = leer("teclas_de2", {pg::texto(minUtf8(alumno))});
    for (int r = 0; r < t.filas; ++r) {
        const auto n = [&](int col) { return std::stoll(t.en(r, col).value_or("0")); };
        // The code is an index into the table of keys, so a row with 300, say, is skipped.
        if (n(0) >= 0 && n(0) <= 255)
            c.teclas[std::size_t(n(0))] = {n(1), n(2), n(3), n(4)};
    }
    const pg::TFilas p = leer("confusiones_de2", {pg::texto(minUtf8(alumno))});
    for (int r = 0; r < p.filas; ++r) {
        const auto n = [&](int col) { return std::stoll(p.en(r, col).value_or("0")); };
        if (n(0) >= 0 && n(0) <= 255 && n(1) >= 0 && n(1) <= 255)
            c.confusiones[{static_cast<unsigned char>(n(0)), static_cast<unsigned char>(n(1))}] = n(2);
    }
    return c;
}

std::vector<std::string> THistorialPostgres::alumnos() {
    const pg::TFilas f = leer("alumnos_historial2", {});
    std::vector<std::string> v;
    for (int r = 0; r < f.filas; ++r)
        v.push_back(deUtf8(f.en(r, 0).value_or("")));
    return v;
}

void THistorialPostgres::reemplazar(const std::string& alumno,
                                    const std::vector<historial::TIntento>& intentos,
                                    const historial::TCifras& c) {
    disponible();
    // The deletions are queued before the new rows; the other way round they would take those away
    // too. Outside an open group each order is sent by itself, so replacing all or nothing needs a
    // group opened by the caller.
    for (const char* orden : {"borrar_intentos2", "borrar_teclas2", "borrar_confusiones2"})
        a_.agregar({orden, {pg::texto(minUtf8(alumno))}}, std::string(), 0);
    for (const historial::TIntento& i : intentos)
        agregarIntento(alumno, i);
    sumarCifras(alumno, c);
}

void THistorialPostgres::disponible() {
    try {
        // The result is ignored on purpose: being offline does not stop a write, which can wait in
        // the outbox.
        a_.enLinea();
    } catch (const ERegistryException& e) {
        throw historial::EHistorial(e.what());
    }
    // The version counts only while the connection is not marked as lost: version 1 is refused
    // here, and with a lost connection the write goes on to the group.
    if (!a_.s_.perdida && a_.s_.version < 2)
        throw historial::EHistorial(
            QStringLiteral("El servidor del aula «%1» no guarda aún el historial de progreso: el "
                           "administrador debe ejecutar «pulsaro-datos aula preparar».")
                .arg(a_.servidor_)
                .toStdString());
}

pg::TFilas THistorialPostgres::leer(const std::string& orden, std::vector<pg::TValor> valores) {
    try {
        disponible();
        // A read cannot wait in the outbox as a write does, so it needs the server now.
        if (!a_.enLinea())
            a_.sinConexion();
        return a_.consultar(orden, std::move(valores));
    } catch (const ERegistryException& e) {
        throw historial::EHistorial(e.what());
    }
}

} // namespace historialpostgres
