/*
 * Works out an exercise's figures from the counters in TSesion and turns fractional figures into
 * text. tickReloj and recalcularPuntuacion derive the lesson's rate and score from the counters as
 * the drill runs; acumularLeccion then folds them into the running figures and must run once per
 * exercise, since each call moves those figures again. The verdict is judged on the number, the
 * colour on the text shown.
 */
#include "stats/Formulas.h"
#include "core/Codec.h"
#include <QLocale>
#include <cmath>

QString cifraGeneral(double x) {
    if (std::isnan(x))
        return QStringLiteral("NAN");
    if (std::isinf(x))
        return x < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    // Catches negative zero too, which would otherwise come out as "-0".
    if (x == 0)
        return QStringLiteral("0");

    // 15 significant digits, rounded once; QString::number ignores the locale, so
    // the layout below is ours: "d.dddddddddddddde+XX".
    const QString e = QString::number(x, 'e', 14);
    const int posE = int(e.indexOf(QLatin1Char('e')));
    const bool negativo = e.startsWith(QLatin1Char('-'));
    QString digitos = e.left(posE);
    digitos.remove(QLatin1Char('-'));
    digitos.remove(QLatin1Char('.'));
    const int exponente = e.mid(posE + 1).toInt();
    // Trailing zeros go but one digit stays. Those a whole number needs are put back below: 1500
    // leaves "15" with exponent 3, so 3 + 1 - 2 = 2 zeros are added.
    while (digitos.size() > 1 && digitos.endsWith(QLatin1Char('0')))
        digitos.chop(1);

    const QString separador = QLocale().decimalPoint();
    QString texto = negativo ? QStringLiteral("-") : QString();
    if (exponente < -4 || exponente >= 15) {
        texto += digitos.left(1);
        if (digitos.size() > 1)
            texto += separador + digitos.mid(1);
        texto += QLatin1Char('E');
        if (exponente < 0)
            texto += QLatin1Char('-');
        texto += QString::number(std::abs(exponente));
    } else if (exponente < 0) {
        // 0.05 has digits "5" and exponent -2, so one zero goes between the separator and the
        // digit.
        texto += QStringLiteral("0") + separador + QString(-exponente - 1, QLatin1Char('0')) + digitos;
    } else if (digitos.size() <= exponente + 1) {
        texto += digitos + QString(exponente + 1 - int(digitos.size()), QLatin1Char('0'));
    } else {
        texto += digitos.left(exponente + 1) + separador + digitos.mid(exponente + 1);
    }
    return texto;
}

QString cifraCorta(double x) { return cifraGeneral(x).left(4); }

// 45 right and 5 wrong at difficulty 2 give 45 / (10 + 45) * 10 = 8.18. With no keystrokes at all
// it would be 0 / 0, which is why recalcularPuntuacion checks first.
float puntuacionDe(int aciertos, int errores, int dificultad) {
    const double a = aciertos;
    return float(a / (double(errores) * double(dificultad) + a) * 10.0);
}

void recalcularPuntuacion(TSesion& s) {
    if (s.aciertosLeccion != 0)
        s.puntuacionLeccion = puntuacionDe(s.aciertosLeccion, s.erroresLeccion, s.dificultad);
}

bool tickReloj(TSesion& s) {
    if (s.modoJuego)
        return false;
    // Counted before the division, so the first tick of a drill that starts at 0 divides by 1.
    s.segundos += 1;
    // Whole keystrokes over whole seconds: 7 in 3 seconds is 2.
    s.pulsacionesLeccion = float((s.aciertosLeccion + s.erroresLeccion) / s.segundos);
    return true;
}

void acumularLeccion(TSesion& s) {
    if (s.leccion > 0) {
        // From a running score of 6, exercises of 8 and then 10 give 7 and then 8.5.
        s.puntuacion = float((double(s.puntuacion) + double(s.puntuacionLeccion)) * 0.5);
        s.pulsaciones = float((double(s.pulsaciones) + double(s.pulsacionesLeccion)) * 0.5);
    } else {
        s.puntuacion = s.puntuacionLeccion;
        s.pulsaciones = s.pulsacionesLeccion;
    }
}

bool cifraBajoCinco(const QString& texto) {
    // std::string compares its bytes as unsigned char, the order the rule is defined in.
    const std::string bytes = cp1252::deQString(texto);
    // "10" needs its own test because "1" sorts before "5"; "4,99" is below and "5" itself is not.
    return bytes < std::string("5") && bytes != "10";
}

TColor colorPuntuacion(const QString& texto, const TSesion& s) {
    return cifraBajoCinco(texto) ? s.colorMal : s.colorBien;
}

bool leccionSuperada(float puntuacionLeccion) { return double(puntuacionLeccion) >= 5.0; }
