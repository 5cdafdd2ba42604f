#include "core/Depuracion.h"

// Off by default: only a critical message would show without a rule, and these
// categories send none.
Q_LOGGING_CATEGORY(depAlmacen, "pulsaro.almacen", QtCriticalMsg)
Q_LOGGING_CATEGORY(depAula, "pulsaro.aula", QtCriticalMsg)
Q_LOGGING_CATEGORY(depSonido, "pulsaro.sonido", QtCriticalMsg)
