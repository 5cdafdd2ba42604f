#pragma once
// Conversion between the store's colours (0x00BBGGRR) and Qt's, for the windows.
#include "core/Tipos.h"
#include <QColor>

inline QColor aQColor(TColor c) { return QColor(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF)); }
inline TColor deQColor(const QColor& q) {
    return TColor(q.red()) | (TColor(q.green()) << 8) | (TColor(q.blue()) << 16);
}
