// The store's groups of writes: one transaction in one round trip to the server, or
// whole into the outbox when the server cannot take it.
#include "core/Codec.h"
#include "users/Registro.h"
#include "users/almacen/AlmacenPostgresInterno.h"
#include "users/almacen/Servidor.h"
#include <QUuid>

namespace almacen {

using namespace envio;

void TAlmacenPostgres::agregar(pg::TOrden o, const std::string& valor, Id provisional) {
    ordenes_.push_back(std::move(o));
    info_.push_back({valor, provisional});
    // Each order of the group has its note, by position: a refusal names the value of its order.
    Q_ASSERT(ordenes_.size() == info_.size());
    if (!enGrupo_) // a write on its own is a group of one
        enviarGrupo();
}

void TAlmacenPostgres::aprender(const std::vector<pg::TFilas>& r, std::size_t desde,
                                const std::vector<Info>& info) {
    for (std::size_t i = 0; i < info.size() && desde + i < r.size(); ++i) {
        const Id p = info[i].provisional;
        const pg::TFilas& f = r[desde + i];
        if (p == 0 || f.filas != 1)
            continue;
        const Id id = std::stoll(f.en(0, 0).value_or("0"));
        const auto it = s_.nodos.find(p);
        if (id <= 0 || it == s_.nodos.end())
            continue;
        s_.reales[p] = id;
        recordar(id, norm(it->second.padre), it->second.min, it->second.nombre);
    }
}

void TAlmacenPostgres::enviarGrupo() {
    std::vector<pg::TOrden> ordenes = std::move(ordenes_);
    std::vector<Info> info = std::move(info_);
    ordenes_.clear();
    info_.clear();
    escritos_.clear();
    hechos_.clear();
    if (ordenes.empty())
        return;
    {
        // A key's values in one order each: one path on the server, not one per value.
        std::vector<int> primera;
        ordenes = servidor::juntarEscrituras(std::move(ordenes), &primera);
        Q_ASSERT(primera.size() == ordenes.size());
        std::vector<Info> juntas;
        for (int i : primera)
            juntas.push_back(info[std::size_t(i)]);
        info = std::move(juntas);
    }
    std::vector<pg::TFilas> r;
    pg::TFallo f;
    if (s_.alumno.empty()) {
        // The lab's or an administrator's connection: nothing of a learner's, no outbox.
        if (!enLinea())
            sinConexion();
        if (!s_.cx->ejecutar(ordenes, &r, plazoLectura, f)) {
            if (f.clase == pg::Clase::Red)
                perder();
            refusado(f, info, 0);
        }
        aprender(r, 0, info);
        return;
    }
    buzon::TGrupo g{
        QUuid::createUuid().toString(QUuid::WithoutBraces).toStdString(), identidad_, s_.alumno, {}};
    g.ordenes.reserve(ordenes.size() + 1);
    g.ordenes.push_back({"grupo1", {pg::texto(s_.alumno), pg::texto(g.id)}});
    for (auto& o : ordenes)
        g.ordenes.push_back(std::move(o));
    // In order: while older groups wait in the outbox, this one waits behind them.
    // An outbox that cannot be read now holds nothing that could go first.
    bool esperan = false;
    try {
        esperan = buzon_.cuantos(identidad_, s_.alumno) > 0;
    } catch (const ERegistryException&) {}
    // Into the outbox before it is sent: should the program end while the server
    // takes it, the group is there and goes at the next login (once: by its id).
    bool guardado = false;
    try {
        buzon_.guardar(g);
        guardado = true;
    } catch (const ERegistryException&) {} // sent all the same; kept later if it can be
    if (!enLinea() || esperan) {
        guardarFuera(g, textoSinConexion(servidor_), guardado);
        return;
    }
    const bool aplicado = s_.cx->ejecutar(g.ordenes, &r, plazoEscritura, f);
    if (aplicado || (f.estado == "23505" && f.sentencia == 0)) { // or the sender took it first
        if (guardado)
            try {
                buzon_.quitar(g.id);
            } catch (const ERegistryException&) {} // sent again later, and applied once
        if (aplicado)
            aprender(r, 1, info);
        return;
    }
    switch (f.clase) {
    case pg::Clase::Red:
        perder();
        guardarFuera(g, textoSinConexion(servidor_), guardado);
        return;
    case pg::Clase::Permiso:
    case pg::Clase::Credenciales:
    case pg::Clase::Rechazo:
    case pg::Clase::Esquema: guardarFuera(g, textoRechazo(servidor_, s_.alumno, f), guardado); return;
    default:
        // Refused for what it holds: the learner hears why, and it is not sent again.
        if (guardado) {
            try {
                buzon_.quitar(g.id);
            } catch (const ERegistryException&) {
                try {
                    buzon_.apartar(g.id, f.detalle);
                } catch (const ERegistryException&) {} // the server refuses it again, for good
            }
        }
        refusado(f, info, 1);
    }
}

void TAlmacenPostgres::refusado(const pg::TFallo& f, const std::vector<Info>& info, int desde) {
    const int i = f.sentencia - desde;
    if (i >= 0 && i < int(info.size()) && !info[std::size_t(i)].valor.empty())
        throw ERegistryException(
            ERegistryException::Valor::NoEscrito, info[std::size_t(i)].valor,
            QStringLiteral("El servidor del aula «%1» no ha aceptado el valor «%2» (%3).")
                .arg(servidor_, cp1252::aQString(info[std::size_t(i)].valor), f.detalle));
    fallar(mensaje(f, QStringLiteral("guardar los datos")));
}

void TAlmacenPostgres::guardarFuera(const buzon::TGrupo& g, const QString& aviso, bool yaGuardado) {
    try {
        if (!yaGuardado)
            buzon_.guardar(g);
    } catch (const ERegistryException& e) {
        fallar(QStringLiteral("No se han podido guardar tus resultados: el servidor del aula «%1» no los "
                              "recibe ahora y en este equipo tampoco caben. %2")
                   .arg(servidor_, QString::fromUtf8(e.what())));
    }
    enviador_.credenciales(s_.alumno, s_.clave);
    enviador_.despertar();
    avisarUnaVez(aviso);
}

void TAlmacenPostgres::enviarPendientesAhora(TSesionServidor& s) {
    std::vector<buzon::TGrupo> grupos;
    try {
        grupos = buzon_.pendientes(identidad_, s.alumno);
    } catch (const ERegistryException& e) {
        // The outbox cannot be read now: the learner still logs in, and is told.
        avisarUnaVez(QString::fromUtf8(e.what()));
        return;
    }
    for (const buzon::TGrupo& g : grupos) {
        pg::TFallo f;
        if (!s.cx->ejecutar(g.ordenes, nullptr, plazoEscritura, f) &&
            !(f.estado == "23505" && f.sentencia == 0))
            return;
        try {
            buzon_.quitar(g.id);
        } catch (const ERegistryException& e) {
            avisarUnaVez(QString::fromUtf8(e.what())); // on the server once, whatever comes back
            return;
        }
    }
}

} // namespace almacen
