/*
 * Weighs each colour's linearised channels into one luminance, then divides the two luminances.
 */
#include "core/Contraste.h"
#include <algorithm>
#include <cmath>

namespace contraste {

namespace {
// The exponent applies to light, not to stored values, so each byte is scaled to 0..1 and its sRGB
// curve undone first.
double lineal(unsigned canal) {
    const double c = canal / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}
} // namespace

double luminancia(TColor c) {
    return 0.2126 * lineal(c & 0xFF) + 0.7152 * lineal((c >> 8) & 0xFF) + 0.0722 * lineal((c >> 16) & 0xFF);
}

// The order of the arguments does not matter, and the added 0.05 keeps the divisor above zero for
// black.
double razon(TColor a, TColor b) {
    const double la = luminancia(a), lb = luminancia(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace contraste
