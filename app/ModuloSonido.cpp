// The sound module (pulsaro-sonido.so): the Qt Multimedia player, loaded by the program
// only when a learner's sound mode can be heard, so that Qt Multimedia and the sound
// server's libraries stay out of the program until then.
#include "app/SonidosQt.h"

extern "C" __attribute__((visibility("default"))) TReproductor* pulsaro_crear_reproductor() {
    auto* r = new TReproductorQt;
    r->cargar();
    return r;
}
