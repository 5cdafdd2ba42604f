// Login cards as a teacher prints them: read back from the PDF with pdftotext, as a
// person would read the paper: every name and password, eight cards a page, accents kept.
#include "Comun.h"
#include "impresos/Certificado.h"
#include "impresos/Informe.h"
#include "impresos/Tarjetas.h"
#include <QGuiApplication>
#include <QMap>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>
#include <algorithm>

namespace {
// The text of one page, or of all of them (pagina 0).
QString texto(const QString& pdf, int pagina = 0) {
    // The -layout option keeps the text placed as on the page. Giving the same number to -f and -l
    // picks a single page, and the final "-" sends the text to standard output.
    QStringList args{QStringLiteral("-layout")};
    if (pagina > 0)
        args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l")
             << QString::number(pagina);
    args << pdf << QStringLiteral("-");
    QProcess p;
    p.start(QStringLiteral("pdftotext"), args);
    // A failure comes back as text, not as an empty string, so the failing check prints the
    // reason. The tests also use this marker to prove where a document ends: pdftotext fails when
    // asked for a page past the last one.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return QStringLiteral("<pdftotext falló: %1>").arg(QString::fromUtf8(p.readAllStandardError()));
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of a page as pdftotext -bbox places them, in lines of the same height.
struct TPalabra {
    // Left and right edges of the word on the page.
    double x0, x1;
    QString texto;
};
QMap<int, QList<TPalabra>> lineas(const QString& pdf, int pagina) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(pagina), QStringLiteral("-l"),
             QString::number(pagina), pdf, QStringLiteral("-")});
    QMap<int, QList<TPalabra>> r;
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        return r;
    // Captures the left edge, the top, the right edge and the text, in that order; the bottom is
    // matched but not kept. The raw string needs its own delimiter because the pattern contains )"
    // several times, which would end a plain one.
    static const QRegularExpression palabra(QStringLiteral(
        R"re(<word xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="[0-9.]+">([^<]*)</word>)re"));
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    for (auto it = palabra.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        r[qRound(m.captured(2).toDouble())].append(
            {m.captured(1).toDouble(), m.captured(3).toDouble(), m.captured(4)});
    }
    return r;
}
} // namespace

class TestTarjetas : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // A failure here makes Qt Test skip the other slots, so a missing tool shows up as one clear
    // message and not as a string of unreadable pages.
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QFAIL("falta pdftotext (paquete poppler-utils)");
    }
    // Nine cards are one more than a page holds, so the ninth must open page 2 and there must be
    // no page 3. The empty instructions select the built-in text, recognised by "pulsa Intro".
    void ochoPorPagina() {
        QTemporaryDir dir;
        std::vector<impresos::TTarjeta> t;
        for (int i = 1; i <= 9; ++i)
            t.push_back({QStringLiteral("Alumna %1 Núñez").arg(i), QStringLiteral("clave%1xy").arg(i),
                         QStringLiteral("3ºB")});
        const QString ruta = dir.filePath(QStringLiteral("clase-tarjetas.pdf"));
        QString error;
        QVERIFY2(impresos::escribirTarjetas(ruta, t, QString(), error), qPrintable(error));
        const QString uno = texto(ruta, 1), dos = texto(ruta, 2);
        for (int i = 1; i <= 8; ++i) {
            QVERIFY2(uno.contains(QStringLiteral("Alumna %1 Núñez").arg(i)), qPrintable(uno));
            QVERIFY(uno.contains(QStringLiteral("clave%1xy").arg(i)));
        }
        QVERIFY(!uno.contains(QStringLiteral("Alumna 9")));
        QVERIFY(dos.contains(QStringLiteral("Alumna 9 Núñez")));
        QVERIFY(dos.contains(QStringLiteral("clave9xy")));
        // The class is printed once on each card, so the count also proves that page 1 is full.
        QCOMPARE(uno.count(QStringLiteral("3ºB")), 8);
        QVERIFY(uno.contains(QStringLiteral("Contraseña")));
        QVERIFY(uno.contains(QStringLiteral("pulsa Intro")));
        QVERIFY(texto(ruta, 3).startsWith(QStringLiteral("<pdftotext falló")));
    }
    void instruccionesDelAula() {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("t.pdf"));
        QString error;
        // The card has an empty class, and then its label must disappear as well, not stand there
        // with nothing beside it. The instructions given are printed as they are.
        QVERIFY(impresos::escribirTarjetas(ruta,
                                           {{QStringLiteral("Íñigo"), QStringLiteral("abc234"), QString()}},
                                           QStringLiteral("Entra en el aula 12 con tu nombre."), error));
        const QString t = texto(ruta);
        QVERIFY(t.contains(QStringLiteral("Entra en el aula 12 con tu nombre.")));
        QVERIFY(!t.contains(QStringLiteral("Clase")));
    }
    void certificado() {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("certificado.pdf"));
        QString error;
        const impresos::TCertificado c{
            QStringLiteral("María Núñez"), impresos::cursoCompleto(), QDate(2027, 1, 2),
            QStringLiteral("32,5"),        QStringLiteral("96,2 %"),  QStringLiteral("3ºB")};
        QVERIFY2(impresos::escribirCertificado(ruta, c, error), qPrintable(error));
        // Collapses line breaks and runs of spaces into single spaces, so a phrase that the layout
        // splits over two lines is still found.
        const QString t = texto(ruta).simplified();
        // The figures are looked for together with the words around them, and the date as written
        // out in Spanish, so a value printed in the wrong place does not pass.
        for (const QString& parte :
             {QStringLiteral("Certificado"), QStringLiteral("Pulsaro certifica que"),
              QStringLiteral("María Núñez"),
              QStringLiteral("ha completado el curso de mecanografía de Pulsaro (20 lecciones)"),
              QStringLiteral("32,5 palabras por minuto"), QStringLiteral("96,2 % de aciertos"),
              QStringLiteral("2 de enero de 2027"), QStringLiteral("3ºB")})
            QVERIFY2(t.contains(parte), qPrintable(parte + QStringLiteral(" no está en: ") + t));
        QVERIFY(texto(ruta, 2).startsWith(QStringLiteral("<pdftotext falló"))); // one page
    }
    // The class report: the table in the order given (more rows than a page takes go on),
    // then six charts a page, each with its learner and how many attempts it draws.
    void informe() {
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("informe.pdf"));
        std::vector<impresos::TFilaInforme> filas;
        // Fifty rows are too many for one page of the table and leave the last page of charts part
        // empty.
        for (int i = 1; i <= 50; ++i) {
            // Numbers are padded to two digits, from 01 to 50, so no learner's name is the
            // beginning of another's.
            impresos::TFilaInforme f{QStringLiteral("Alumna %1 Ñúñez").arg(i, 2, 10, QLatin1Char('0')),
                                     QStringLiteral("3"),
                                     QStringLiteral("31,5"),
                                     QStringLiteral("96,0 %"),
                                     QStringLiteral("02/01/2027 10:00"),
                                     {},
                                     QString(),
                                     QString(),
                                     QString()};
            // The series has i % 13 points: learner 1 gets one, learner 12 gets twelve, and
            // learners 13, 26 and 39 get none, which is the case of a chart without attempts.
            for (int k = 0; k < i % 13; ++k)
                f.serie.push_back(10 + k);
            f.tendencia = i == 1 ? QStringLiteral("+4,5") : QString();
            filas.push_back(f);
        }
        QString error;
        QVERIFY2(impresos::escribirInforme(ruta, QStringLiteral("Informe de la clase 3ºB"), filas, error),
                 qPrintable(error));
        const QString tabla = texto(ruta, 1);
        QVERIFY2(tabla.contains(QStringLiteral("Informe de la clase 3ºB")) &&
                     tabla.contains(QStringLiteral("Tendencia")) && tabla.contains(QStringLiteral("+4,5")) &&
                     tabla.indexOf(QStringLiteral("Alumna 01 Ñúñez")) <
                         tabla.indexOf(QStringLiteral("Alumna 02 Ñúñez")),
                 qPrintable(tabla));
        QVERIFY(texto(ruta, 2).contains(QStringLiteral("Alumna 50 Ñúñez"))); // the table went on
        // The table takes pages 1 and 2, so charts start on page 3 with learners 01 to 06. Learner
        // 01 has a single point, hence "en 1 intentos".
        const QString graficos = texto(ruta, 3).simplified();
        QVERIFY2(graficos.contains(QStringLiteral("Alumna 01 Ñúñez")) &&
                     graficos.contains(QStringLiteral("palabras por minuto en 1 intentos")) &&
                     graficos.contains(QStringLiteral("Alumna 06 Ñúñez")) &&
                     !graficos.contains(QStringLiteral("Alumna 07")),
                 qPrintable(graficos));
        QVERIFY(texto(ruta, 5).contains(
            QStringLiteral("Sin intentos todavía"))); // Alumna 13, on the third page of charts
        // Eight full pages of charts reach learner 48, and the ninth, page 11, holds the last two.
        QVERIFY(texto(ruta, 11).contains(QStringLiteral("Alumna 50 Ñúñez"))); // 2 + ceil(50 / 6) pages
        QVERIFY(texto(ruta, 12).startsWith(QStringLiteral("<pdftotext falló")));
    }
    // No title of the table runs into the next one, nor any figure into its neighbour,
    // whatever the learners' names and figures are like.
    void informeSinSolapes_data() {
        // The values that vary are the ones whose width can push a column into the next. With
        // cuantos at 0 no row is added and the titles are checked on their own.
        QTest::addColumn<QString>("nombre");
        QTest::addColumn<QString>("palabras");
        QTest::addColumn<QString>("tareas");
        QTest::addColumn<int>("cuantos");
        QTest::newRow("una clase corriente") << "Ana Núñez"
                                             << "31,5"
                                             << "2 de 3" << 3;
        QTest::newRow("sin alumnos") << ""
                                     << ""
                                     << "" << 0;
        QTest::newRow("nombres muy largos")
            << "María de los Ángeles Fernández-Villaverde Ordóñez de la Peña y Castañeda"
            << "31,5"
            << "2 de 3" << 3;
        QTest::newRow("cifras anchas") << "Íñigo Ruiz"
                                       << "1234,5"
                                       << "120 de 150" << 3;
    }
    void informeSinSolapes() {
        QFETCH(QString, nombre);
        QFETCH(QString, palabras);
        QFETCH(QString, tareas);
        QFETCH(int, cuantos);
        QTemporaryDir dir;
        const QString ruta = dir.filePath(QStringLiteral("informe.pdf"));
        std::vector<impresos::TFilaInforme> filas;
        // The rows are filled by position, so the order here must follow the fields of
        // TFilaInforme. All are equal: what matters is their width, not who they are.
        for (int i = 0; i < cuantos; ++i)
            filas.push_back({nombre,
                             QStringLiteral("12"),
                             palabras,
                             QStringLiteral("100,0 %"),
                             QStringLiteral("02/01/2027 10:00"),
                             {10, 12},
                             QStringLiteral("+12,5"),
                             tareas,
                             QStringLiteral("1")});
        QString error;
        QVERIFY2(impresos::escribirInforme(ruta, QStringLiteral("Informe de la clase 3ºB"), filas, error),
                 qPrintable(error));
        const auto enLineas = lineas(ruta, 1);
        // Set once the row of titles is seen. Without it an unreadable PDF would give no lines,
        // the loop would compare nothing and the test would pass.
        bool titulos = false;
        for (auto l = enLineas.cbegin(); l != enLineas.cend(); ++l) {
            QList<TPalabra> ps = l.value();
            // Each word is compared only with the one before it, which works only from left to
            // right, and the order in which pdftotext lists the words is not relied on.
            std::sort(ps.begin(), ps.end(), [](const TPalabra& a, const TPalabra& b) { return a.x0 < b.x0; });
            titulos = titulos || (ps.size() > 1 && ps.first().texto == QStringLiteral("Alumno"));
            // A word may end at most 0.01 past the start of the next, to absorb rounding in the
            // coordinates: ending at 120.005 against a start of 120 passes, 120.02 fails. Lines of
            // one word have nothing to compare.
            for (int i = 1; i < ps.size(); ++i)
                QVERIFY2(ps[i - 1].x1 <= ps[i].x0 + 0.01,
                         qPrintable(QStringLiteral("«%1» (hasta %2) pisa «%3» (desde %4)")
                                        .arg(ps[i - 1].texto)
                                        .arg(ps[i - 1].x1)
                                        .arg(ps[i].texto)
                                        .arg(ps[i].x0)));
        }
        QVERIFY2(titulos, "la fila de títulos no aparece");
    }
    void noSePuedeEscribir() {
        QTemporaryDir dir;
        // The parent folder does not exist, and writing must fail without creating it.
        const QString ruta = dir.filePath(QStringLiteral("no-existe/t.pdf"));
        QString error;
        QVERIFY(!impresos::escribirTarjetas(ruta, {{QStringLiteral("Ana"), QStringLiteral("x"), QString()}},
                                            QString(), error));
        // Only the beginning is compared, since the temporary folder has a different name on each
        // run.
        QVERIFY2(error.startsWith(QStringLiteral("Pulsaro no puede escribir las tarjetas en «")),
                 qPrintable(error));
        QVERIFY(!QFile::exists(ruta));
    }
};

// Written out by hand to build a QGuiApplication, which Qt needs for the fonts and text of the
// PDFs. The environment is prepared first because Qt reads variables such as the platform choice
// while the application is being constructed. The result of qExec becomes the exit code, 0 when
// every test passes.
int main(int argc, char** argv) {
    prueba::prepararEntorno();
    QGuiApplication app(argc, argv);
    TestTarjetas t;
    return QTest::qExec(&t, argc, argv);
}
#include "test_tarjetas.moc"
