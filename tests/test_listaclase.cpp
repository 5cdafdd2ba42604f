// A class list from a spreadsheet: encodings, separators, headers, quoting, and the
// rows that cannot be learners, each with its line. Also the first passwords.
#include "Comun.h"
#include "core/Codec.h"
#include "users/Clave.h"
#include "users/ListaClase.h"
#include <QCoreApplication>
#include <QtTest>

namespace {
// Flattens a row into one string, so that a failed comparison prints all of it. Empty fields keep
// their bars, as in "2|María Núñez Gil||". The three texts go in with a single arg call, so a "%"
// sign inside a name is not taken for a place to fill.
QString fila(const listaclase::TFila& f) {
    return QStringLiteral("%1|%2|%3|%4")
        .arg(f.linea)
        .arg(cp1252::aQString(f.nombre), cp1252::aQString(f.clave), cp1252::aQString(f.clase));
}
// The store's own rule, as a lab server has it: one reserved name.
QString motivo(const std::string& n) {
    // An empty answer lets the name through; other text becomes the reason for the rejection.
    // Lowering the case first makes "Laboratorio" reserved as well.
    return cp1252::minusculas(n) == "laboratorio" ? QStringLiteral("el nombre está reservado") : QString();
}
// Writes the FF FE mark and then each 16-bit unit with its low byte first: "Í", U+00CD, becomes CD
// 00.
QByteArray utf16le(const QString& s) {
    QByteArray b("\xFF\xFE");
    for (const QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}
} // namespace

// Qt Test runs leer and sinLeer once for each row of the _data slot with the same name plus that
// suffix.
class TestListaClase : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void leer_data() {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QStringList>("filas");    // "línea|nombre|clave|clase"
        QTest::addColumn<QStringList>("rechazos"); // "línea|parte del motivo"
        QTest::newRow("utf-8, comas, nombre y apellidos")
            << QStringLiteral("Nombre,Apellidos\nMaría,Núñez Gil\nJosé Luis,Pérez\n").toUtf8()
            << QStringList{QStringLiteral("2|María Núñez Gil||"), QStringLiteral("3|José Luis Pérez||")}
            << QStringList{};
        // The literal is cut after \xED and \xF1 because a hex escape takes in all the hex digits
        // that follow: "\xEDa" would be read as one number, not as "í" and "a".
        QTest::newRow("windows-1252, punto y coma, CR LF")
            << QByteArray("Nombre;Apellidos\r\nMar\xED"
                          "a;N\xFA\xF1"
                          "ez\r\n")
            << QStringList{QStringLiteral("2|María Núñez||")} << QStringList{};
        QTest::newRow("marca de utf-8 y una sola columna")
            << QByteArray("\xEF\xBB\xBF") + QStringLiteral("Nombre y apellidos\nÁngela Ruiz\n").toUtf8()
            << QStringList{QStringLiteral("2|Ángela Ruiz||")} << QStringList{};
        QTest::newRow("texto unicode de una hoja de cálculo (utf-16, tabuladores)")
            << utf16le(QStringLiteral("Nombre\tApellidos\r\nÍñigo\tOrtiz\r\n"))
            << QStringList{QStringLiteral("2|Íñigo Ortiz||")} << QStringList{};
        // Columns are found by their headers, not by position: "Nº" comes first and its 1 is
        // dropped, while "Grupo" fills the class.
        QTest::newRow("contraseña, clase y columnas que no cuentan")
            << QStringLiteral("Nº;Nombre;Apellidos;Contraseña;Grupo\n1;Ana;Sanz;secreto;3ºB\n").toUtf8()
            << QStringList{QStringLiteral("2|Ana Sanz|secreto|3ºB")} << QStringList{};
        QTest::newRow("entre comillas: separador, comillas dobladas y salto de línea")
            << QStringLiteral(
                   "Nombre,Apellidos\n\"Ana \"\"la\"\"\",\"de la Peña, López\"\n\"Luis\nMaría\",Gómez\n"
                   "Eva,Rey\n")
                   .toUtf8()
            << QStringList{QStringLiteral("2|Ana \"la\" de la Peña, López||"),
                           QStringLiteral("3|Luis María Gómez||"), QStringLiteral("5|Eva Rey||")}
            << QStringList{};
        QTest::newRow("espacios de más y filas en blanco")
            << QStringLiteral("\n Nombre , Apellidos \n\n  Ana   María ,  Sanz \n,,\n").toUtf8()
            << QStringList{QStringLiteral("4|Ana María Sanz||")} << QStringList{};
        QTest::newRow("repetido sin distinguir mayúsculas")
            << QStringLiteral("Nombre\nÁlvaro\nÁLVARO\n").toUtf8()
            << QStringList{QStringLiteral("2|Álvaro||")}
            << QStringList{QStringLiteral("3|repetido (ya en la línea 2)")};
        QTest::newRow("carácter que el almacén no guarda")
            << QStringLiteral("Nombre\nаna\nＡＮＡ\nana\n").toUtf8() << QStringList{QStringLiteral("4|ana||")}
            << QStringList{QStringLiteral("2|«а»"), QStringLiteral("3|«Ａ»")};
        // A row with a class but no name is rejected, unlike a blank one. The empty surname adds
        // no space to "laboratorio", or the rule would miss it.
        QTest::newRow("la regla del almacén y una fila sin nombre")
            << QStringLiteral("Nombre;Apellidos;Clase\nlaboratorio;;1ºA\n;;1ºA\nRosa;Vidal;1ºA\n").toUtf8()
            << QStringList{QStringLiteral("4|Rosa Vidal||1ºA")}
            << QStringList{QStringLiteral("2|el nombre está reservado"), QStringLiteral("3|no tiene nombre")};
    }
    void leer() {
        QFETCH(QByteArray, archivo);
        QFETCH(QStringList, filas);
        QFETCH(QStringList, rechazos);
        const listaclase::TLista l = listaclase::leer(archivo, motivo);
        QVERIFY2(l.error.isEmpty(), qPrintable(l.error));
        QStringList leidas;
        for (const listaclase::TFila& f : l.filas)
            leidas << fila(f);
        QCOMPARE(leidas, filas);
        QCOMPARE(int(l.rechazos.size()), int(rechazos.size()));
        // The sizes were compared above, and a failed QCOMPARE leaves the function, so rechazos
        // can be indexed here. The line must match exactly, the reason just in part.
        for (std::size_t i = 0; i < l.rechazos.size(); ++i) {
            const QStringList partes = rechazos[int(i)].split(QLatin1Char('|'));
            QCOMPARE(l.rechazos[i].linea, partes[0].toInt());
            QVERIFY2(l.rechazos[i].motivo.contains(partes[1]), qPrintable(l.rechazos[i].motivo));
            QVERIFY(
                listaclase::describir(l.rechazos[i]).startsWith(QStringLiteral("línea %1: ").arg(partes[0])));
        }
    }
    void sinLeer_data() {
        QTest::addColumn<QByteArray>("archivo");
        QTest::addColumn<QString>("error");
        QTest::newRow("vacío") << QByteArray() << QStringLiteral("vacía");
        QTest::newRow("solo líneas en blanco") << QByteArray("\r\n\n") << QStringLiteral("vacía");
        // A surname column does not stand in for the name column, so the whole list fails instead
        // of each row.
        QTest::newRow("sin columna de nombres")
            << QByteArray("Apellidos;Grupo\nSanz;1\n") << QStringLiteral("columna de los nombres");
    }
    void sinLeer() {
        QFETCH(QByteArray, archivo);
        QFETCH(QString, error);
        const listaclase::TLista l = listaclase::leer(archivo, motivo);
        QVERIFY2(l.error.contains(error), qPrintable(l.error));
        QVERIFY(l.filas.empty());
    }
    void clavesIniciales() {
        // Every letter can come, and none of those that look alike.
        std::uint32_t siguiente = 0;
        // The false source counts 0, 1, 2... modulo n, so 32 draws walk the alphabet in order. The
        // result equals it just when it has 32 letters and each draw picks one by its index.
        const std::string todas = claves::inicial([&](std::uint32_t n) { return siguiente++ % n; }, 32);
        QCOMPARE(todas, std::string(claves::letrasIniciales));
        for (const char c : std::string("0o1l"))
            QVERIFY(todas.find(c) == std::string::npos);
        // From the library's random source: eight of those letters, and not twice the same.
        const std::string a = claves::inicial(), b = claves::inicial();
        // With 32 letters and eight places there are 2^40 passwords, about a million million, so
        // two equal ones by chance are not a practical worry for this test.
        QCOMPARE(a.size(), std::size_t(8));
        QVERIFY(a.find_first_not_of(claves::letrasIniciales) == std::string::npos);
        QVERIFY(a != b);
    }
};

PULSARO_TEST_NUCLEO(TestListaClase)
#include "test_listaclase.moc"
