#pragma once
// How well a text colour reads on a background: the contrast ratio of the Web Content
// Accessibility Guidelines (relative luminances of the sRGB colours, (L1 + 0.05) /
// (L2 + 0.05), from 1:1 to 21:1). Ordinary text needs at least 4.5:1.
#include "core/Tipos.h"

namespace contraste {

// The relative luminance of a colour (0x00BBGGRR), 0 for black to 1 for white.
double luminancia(TColor c);
// The contrast ratio of two colours, the lighter one's luminance on top: 1 to 21.
double razon(TColor a, TColor b);

} // namespace contraste
