#pragma once
// Which store the program uses: the lab's server when the machine has one configured,
// the machine's own SQLite file otherwise. The lab's file /etc/pulsaro/almacen.conf
// holds a libpq connection string (its first line that is neither empty nor a "#"
// comment); the environment variable PULSARO_ALMACEN overrides it with another
// string, or with "local" for the machine's own store.
#include <QString>

namespace lugar {

struct TEleccion {
    QString conexion; // the connection string; empty for the machine's own store
    QString origen;   // where it came from, as messages name it
    QString error;    // why the lab's file could not be read; empty when it could
};

// Reads the environment and the lab's file. The file's place can be changed only
// through the environment (PULSARO_ALMACEN_CONF), for tests.
TEleccion elegir();
// Makes it the store of the program's own operations (almacen::predeterminado()).
void usar(const TEleccion& e);
// One line for `pulsaro --version` and the About box: which store is in use.
QString describir(const TEleccion& e);

} // namespace lugar
