#pragma once
// Messages for the program's developers: what a store, the lab's server or the sound
// did when it misbehaved. Silent unless QT_LOGGING_RULES turns a category on
// ("pulsaro.*=true", or "pulsaro.almacen.debug=true" for one); a learner never sees
// them. docs/arquitectura.md lists the categories.
#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(depAlmacen) // pulsaro.almacen: the stores and the outbox
Q_DECLARE_LOGGING_CATEGORY(depAula)    // pulsaro.aula: the lab's server
Q_DECLARE_LOGGING_CATEGORY(depSonido)  // pulsaro.sonido: the sound output
