#pragma once
// The class report a teacher prints from "Aula…": an A4 PDF with the class as a table
// (one learner a row, in the order given) and then each learner's chart of words per
// minute over their attempts, six charts a page. The figures come already written, as
// "Progreso" writes them.
#include <QString>
#include <vector>

namespace impresos {

struct TFilaInforme {
    QString nombre;
    QString leccion;
    QString palabras;          // of the last attempt; "—" without one
    QString precision;         // of the last attempt, "96,2 %"
    QString ultima;            // last activity, as the window shows it
    std::vector<double> serie; // words per minute, attempt by attempt
    QString tendencia;         // of words per minute, as "Progreso" tells it: "+2,5"; empty without one
    QString tareas;            // the learner's assignments done, "2 de 3"; empty without any
    QString atrasadas;         // how many of them are late, "1"; empty without any
};

bool escribirInforme(const QString& ruta, const QString& titulo, const std::vector<TFilaInforme>& filas,
                     QString& error);

} // namespace impresos
