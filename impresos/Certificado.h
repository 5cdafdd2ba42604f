#pragma once
// A one-page certificate in Spanish for a learner who completed the course (or a
// teacher's assignment): name, what was completed, date, words per minute and
// accuracy. The figures come already written, by the rule the rest of the program
// writes them with, so that the paper says what "Progreso" says.
#include <QDate>
#include <QString>

namespace impresos {

struct TCertificado {
    QString nombre;
    QString logro; // "el curso de mecanografía de Pulsaro (20 lecciones)"
    QDate fecha;
    QString palabras;  // "32,5"
    QString precision; // "96,2 %"
    QString firma;     // who gives it (a teacher, a class); may be empty
};

// The logro of the whole course.
QString cursoCompleto();

bool escribirCertificado(const QString& ruta, const TCertificado& c, QString& error);

} // namespace impresos
