// What a teacher prints: the class report of 30 learners (the table and each learner's
// chart of 200 attempts) and the login cards of a class list of 500, written to a
// temporary folder.
#include "Bench.h"
#include "impresos/Informe.h"
#include "impresos/Tarjetas.h"
#include <QElapsedTimer>
#include <QTemporaryDir>

namespace {

// The class and the card list are built once, outside the timed part; each of five rounds then
// writes both PDFs and stores their times in milliseconds, and the medians become the rows.
static bench::Registro r("impresos", [](bench::Tabla& t) {
    QTemporaryDir dir;
    std::vector<impresos::TFilaInforme> filas;
    for (int i = 1; i <= 30; ++i) {
        impresos::TFilaInforme f{QStringLiteral("Alumna %1 Núñez").arg(i),
                                 QStringLiteral("12"),
                                 QStringLiteral("31,5"),
                                 QStringLiteral("96,0 %"),
                                 QStringLiteral("02/01/2027 10:00"),
                                 {},
                                 QString(),
                                 QString(),
                                 QString()};
        // The step 7 shares no factor with 30, so a chart runs through all the values from 10 to
        // 39 before it repeats: for i = 1 it starts 11, 18, 25, 32, 39, 16.
        for (int k = 0; k < 200; ++k)
            f.serie.push_back(10 + (k * 7 + i) % 30);
        filas.push_back(f);
    }
    std::vector<double> informe, tarjetas;
    std::vector<impresos::TTarjeta> lista;
    for (int i = 1; i <= 500; ++i)
        lista.push_back(
            {QStringLiteral("Alumno%1 Núñez").arg(i), QStringLiteral("k7m3x9qa"), QStringLiteral("3ºB")});
    // Of five times the median is the third in order, so one slow first write does not decide the
    // figure.
    for (int vez = 0; vez < 5; ++vez) {
        QString error;
        QElapsedTimer reloj;
        reloj.start();
        impresos::escribirInforme(dir.filePath(QStringLiteral("informe.pdf")), QStringLiteral("Informe"),
                                  filas, error);
        informe.push_back(double(reloj.nsecsElapsed()) / 1e6);
        // Restarting here keeps the report's time out of the cards' figure.
        reloj.restart();
        impresos::escribirTarjetas(dir.filePath(QStringLiteral("tarjetas.pdf")), lista,
                                   impresos::instruccionesPorOmision(), error);
        tarjetas.push_back(double(reloj.nsecsElapsed()) / 1e6);
    }
    t.fila("informe de la clase en PDF, 30 alumnos con 200 intentos, mediana", bench::mediana(informe), "ms",
           "<= 2000");
    t.fila("tarjetas de entrada en PDF, 500 alumnos, mediana", bench::mediana(tarjetas), "ms", "-");
});

} // namespace
