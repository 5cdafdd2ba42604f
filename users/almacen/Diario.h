#pragma once
// Finished drills the machine's store could not take when they ended (another program
// held it): each drill's group (the lesson record, the attempt, the key figures) is
// kept in memory and in a private journal beside the store (pendientes.sqlite3, 0600),
// and written, in order, as soon as the store is free, in this run or the next. A group
// is never applied twice: one whose attempt the learner's history already holds
// (written just before the program ended) is only taken out of the journal.
#include "stats/Historial.h"
#include <QString>
#include <cstdint>
#include <string>
#include <vector>

struct sqlite3;

namespace diario {

// One finished drill as the end of the drill would have written it.
struct TFinal {
    std::string usuario; // CP-1252, as the learner logged in
    std::int32_t leccion = 0;
    bool conRegistro = true; // false for a practice of weak keys, which has no lesson record
    float puntuacion = 0;    // the exercise's figures for the record
    float pulsaciones = 0;
    std::int32_t aciertos = 0;
    std::int32_t errores = 0;
    historial::TIntento intento;
    historial::TCifras cifras;
    bool operator==(const TFinal& o) const;
};

// A group as bytes and back (false for bytes that are not one).
std::string empaquetar(const TFinal& f);
bool desempaquetar(const std::string& bytes, TFinal& f);

// What the learner is told about a group: "el resultado de la lección 5 de «ana»".
QString queEs(const TFinal& f);

// What became of a group at a try.
enum class Resultado { Guardado, YaEstaba, Ocupado };

class TDiario {
public:
    explicit TDiario(QString archivo);
    ~TDiario();
    TDiario(const TDiario&) = delete;
    TDiario& operator=(const TDiario&) = delete;

    // Beside the machine's store: <XDG data>/pulsaro/pendientes.sqlite3.
    static QString rutaPredeterminada();
    // The journal of the machine's store, made on first use.
    static TDiario& predeterminado();
    const QString& archivo() const { return archivo_; }

    // Keeps the group behind the ones already waiting. It always stays in memory; an
    // empty QString when it is in the journal too, else why not (in Spanish): then it
    // is lost if the program ends before the store is free.
    QString guardar(const TFinal& f);
    // The groups waiting, oldest first: those of this run and those the journal holds
    // from an earlier one.
    std::vector<TFinal> pendientes();
    bool vacio();

    // Writes the waiting groups in order, stopping at the first one the store still
    // refuses because it is busy; returns those written (or found already written).
    // Any other failure of the store is thrown (ERegistryException), the group kept.
    std::vector<TFinal> escribir();

private:
    struct Entrada {
        std::int64_t orden; // its row in the journal; 0 when only in memory
        TFinal f;
    };
    void cargar();
    sqlite3* db(bool crear);
    void quitar(std::int64_t orden);
    QString archivo_;
    sqlite3* db_ = nullptr;
    bool cargado_ = false;
    std::vector<Entrada> cola_;
};

// Writes one group into the machine's store, in one transaction, unless the learner's
// history already holds its attempt. Ocupado when the store is held by another program.
Resultado escribirUno(const TFinal& f);

} // namespace diario
