#pragma once
// The store on the lab's PostgreSQL server (the design is in users/almacen/Servidor.h).
//
// Before a learner logs in, the store holds the lab's shared connection, which can only
// create learners; a login connects as the learner's own role, and from then on the
// server itself keeps that learner to its own rows. A group of writes is sent at
// confirmation as one transaction in one round trip. When the server cannot take it
// (it does not answer, or refuses the learner), the group goes whole into the outbox
// on this machine (users/almacen/Buzon.h) and the learner is told once; a thread of the store
// sends the outbox, in order, as soon as the server answers again, while the window
// thread never waits on the network for more than a moment.
#include "users/almacen/Almacen.h"
#include <QString>
#include <memory>
#include <string>

namespace almacen {

// The store on the server of that libpq connection string, opened on first use and
// shared by the whole process. `origen` says where the string came from (the lab's
// file, the environment) for the messages. A malformed string throws
// ERegistryException with a Spanish sentence.
TAlmacen& postgres(const std::string& conexion, const QString& origen);

// A store of its own (tests, the lab's tools), with its outbox in `buzon`.
std::unique_ptr<TAlmacen> abrirPostgres(const std::string& conexion, const QString& origen,
                                        const QString& buzon);

} // namespace almacen
