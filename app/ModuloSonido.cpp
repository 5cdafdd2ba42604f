// The sound module (pulsaro-sonido.so): the sound engine, loaded by the program only
// when a learner's sound mode can be heard, so that the sound server's library and the
// sounds themselves stay out of the program until then.
#include "app/SonidosPulse.h"

extern "C" __attribute__((visibility("default"))) TReproductor* pulsaro_crear_reproductor() {
    auto* r = new TReproductorPulse;
    r->cargar();
    return r;
}
