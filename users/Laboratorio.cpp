/*
 * Carries out the administrator's work on a lab's PostgreSQL server: setting up the store, copying
 * a machine's learners into it, and handling teachers, classes and class lists. An operation
 * builds a TAdministracion, checks the stored schema version, opens a transaction, sends named
 * statements through it and, if it writes, commits at the end. A failed statement is thrown as
 * ELaboratorio, and the connection object's destructor then rolls back, so the work is kept whole
 * or not at all.
 */
#include "users/Laboratorio.h"
#include "core/Codec.h"
#include "users/Clave.h"
#include "users/Usuarios.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/AlmacenHistorial.h"
#include "users/almacen/Postgres.h"
#include "users/almacen/Servidor.h"
#include "users/almacen/Tareas.h"
#include <QRandomGenerator>
#include <QStringList>
#include <map>

namespace laboratorio {

namespace {

constexpr int plazo = 30000; // a setup may wait for a busy server

using cp1252::aUtf8;

// toStdString gives UTF-8, which is why handlers read what() back with QString::fromUtf8 when they
// wrap the sentence in a longer one.
[[noreturn]] void fallar(const QString& m) { throw ELaboratorio(m.toStdString()); }

// The administrator's connection inside one transaction: each call runs a few
// statements; any failure undoes all of it and throws.
class TAdministracion {
public:
    // Connects but opens no transaction, so reads such as version() can run before empezar. The
    // parameters are kept because preparar later builds the lab's connection string from them.
    explicit TAdministracion(const std::string& conexion) {
        QString error;
        const auto p = pg::analizar(conexion, error);
        if (!p)
            fallar(QStringLiteral("La conexión del administrador no es válida: %1.").arg(error));
        parametros_ = *p;
        servidor = pg::nombreServidor(*p);
        pg::TFallo f;
        cx_ = pg::TConexion::abrir(*p, servidor::sentencia, plazo, f);
        if (!cx_)
            fallar(QStringLiteral("No se puede conectar con el servidor «%1» como administrador (%2).")
                       .arg(servidor, f.detalle));
    }
    ~TAdministracion() {
        // abierta_ is still true here when an exception leaves the caller, or when the caller
        // never confirms, as in clases. A failed rollback is ignored: f only takes the error,
        // since a destructor must not throw.
        if (abierta_) {
            pg::TFallo f;
            cx_->ejecutar({{"deshacer", {}}}, nullptr, plazo, f);
        }
    }
    TAdministracion(const TAdministracion&) = delete;
    TAdministracion& operator=(const TAdministracion&) = delete;

    std::vector<pg::TFilas> hacer(const std::vector<pg::TOrden>& ordenes, const QString& que) {
        std::vector<pg::TFilas> r;
        pg::TFallo f;
        // The batch stops being useful at its first failure, and f.sentencia tells which statement
        // it was: in a batch of three, 0 to 2 give the step's name, and any other number leaves it
        // out of the message. The sentence promises that nothing has changed, so callers must let
        // the exception out without confirming.
        if (!cx_->ejecutar(ordenes, &r, plazo, f)) {
            const QString paso = f.sentencia >= 0 && f.sentencia < int(ordenes.size())
                                     ? QString::fromStdString(ordenes[std::size_t(f.sentencia)].nombre)
                                     : QString();
            fallar(QStringLiteral("El servidor «%1» no ha podido %2 (%3%4). No se ha cambiado nada.")
                       .arg(servidor, que, f.detalle,
                            paso.isEmpty() ? QString() : QStringLiteral("; paso %1").arg(paso)));
        }
        return r;
    }
    std::string uno(const std::string& orden, std::vector<pg::TValor> valores, const QString& que) {
        const auto r = hacer({{orden, std::move(valores)}}, que);
        // No row, a null and an empty text all come back as "", so callers compare with the exact
        // answer they expect, such as "t" or "0".
        return !r.empty() && r[0].filas > 0 ? r[0].en(0, 0).value_or(std::string()) : std::string();
    }
    void empezar() {
        hacer({{"empezar", {}}}, QStringLiteral("empezar"));
        // Set after the statement has succeeded, so a failed start leaves nothing to roll back.
        abierta_ = true;
    }
    void confirmar() {
        hacer({{"confirmar", {}}}, QStringLiteral("guardar los cambios"));
        // Reached only when the commit succeeded; if it fails, hacer throws first and the
        // destructor still sends the rollback.
        abierta_ = false;
    }
    std::string verificador(const std::string& claveUtf8, const std::string& rol) {
        const std::string v = cx_->verificador(claveUtf8, rol);
        // An empty verifier means it could not be made; stopping here keeps an empty one from
        // being sent as a role's password.
        if (v.empty())
            fallar(
                QStringLiteral("No se puede preparar una contraseña para el servidor «%1».").arg(servidor));
        return v;
    }
    int version() {
        // atoi turns an empty answer into 0. preparar then starts from step 1, while the import
        // and the class operations refuse the server as not prepared.
        return std::atoi(uno("prep_version", {}, QStringLiteral("leer la versión del almacén")).c_str());
    }
    const pg::TParametros& parametros() const { return parametros_; }

    QString servidor;

private:
    pg::TParametros parametros_;
    std::unique_ptr<pg::TConexion> cx_;
    bool abierta_ = false;
};

// The product key's path as the server's functions take it.
void rutaProducto(std::vector<std::string>& min, std::vector<std::string>& nombres) {
    // Both vectors grow by one for each part, so the same index names the same level in both.
    // Empty parts are skipped, so a doubled or closing backslash adds no level. The parts are
    // appended, so the caller passes empty vectors.
    for (const QString& parte :
         QString::fromLatin1(usuarios::claveProducto).split(QLatin1Char('\\'), Qt::SkipEmptyParts)) {
        nombres.push_back(parte.toStdString());
        min.push_back(servidor::alumno(parte.toStdString()));
    }
}

// The learner with its first values, made by the server's own function.
pg::TOrden ordenCrear(TAdministracion& a, const std::string& nombre, const std::string& clave,
                      const std::vector<almacen::TValor>& valores) {
    // The order carries a verifier and not the password. The verifier is made from the password as
    // servidor::alumno converts it, and for the role of the same nombre, so the two have to be
    // built together.
    return servidor::ordenCrearAlumno(nombre, a.verificador(servidor::alumno(clave), servidor::rol(nombre)),
                                      valores);
}

// Declared here because preparar calls it, while its body stands further down in the same unnamed
// namespace.
void limitar(TAdministracion& a, const TLimites& limites, TPreparacion& r);

} // namespace

std::string claveAlAzar(int letras) {
    static const char alfabeto[] = "abcdefghjkmnpqrstuvwxyz23456789"; // no l, 1, o, 0, i
    std::string r;
    // sizeof counts the closing zero, so 1 is taken off: 31 characters, indexes 0 to 30.
    // QRandomGenerator::system() draws from the operating system's random source, as passwords
    // need.
    for (int i = 0; i < letras; ++i)
        r += alfabeto[QRandomGenerator::system()->bounded(int(sizeof alfabeto - 1))];
    return r;
}

// Can be run again on a server already set up: schema steps it already has are skipped, and the
// lab's password and an existing teacher's account are kept. From empezar to confirmar everything
// is one transaction, so a refusal near the end undoes the schema steps too.
TPreparacion preparar(const std::string& conexionAdministrador, const std::string& profesor,
                      const std::optional<std::string>& claveProfesor, const TLimites& limites, int hasta,
                      const std::optional<std::string>& teclado) {
    TPreparacion r;
    r.profesor = profesor;
    // Zero, a negative number and one beyond the newest schema all mean the newest.
    if (hasta <= 0 || hasta > servidor::versionEsquema)
        hasta = servidor::versionEsquema;
    r.versionDespues = hasta;
    if (profesor.empty())
        fallar(QStringLiteral("Falta el nombre de la cuenta de profesor."));
    const QString motivo = servidor::motivoNombreNoValido(profesor);
    if (!motivo.isEmpty() || profesor.find('\\') != std::string::npos)
        fallar(motivo.isEmpty() ? QStringLiteral("El nombre del profesor no puede llevar «\\».") : motivo);

    TAdministracion a(conexionAdministrador);
    r.servidor = a.servidor;
    const std::string codificacion = a.uno("prep_codificacion", {}, QStringLiteral("leer la codificación"));
    if (codificacion != "UTF8")
        fallar(QStringLiteral(
                   "La base de datos de «%1» guarda el texto en %2; Pulsaro necesita UTF8. Créala con "
                   "«CREATE DATABASE ... ENCODING 'UTF8' TEMPLATE template0».")
                   .arg(a.servidor, QString::fromStdString(codificacion)));
    r.versionAntes = a.version();
    // Refused before the transaction starts: this program has no steps for a newer schema and does
    // not know what it holds.
    if (r.versionAntes > servidor::versionEsquema)
        fallar(
            QStringLiteral("El servidor «%1» tiene el almacén de una versión más nueva de Pulsaro (%2); esta "
                           "herramienta llega a la %3. No se ha cambiado nada.")
                .arg(a.servidor)
                .arg(r.versionAntes)
                .arg(servidor::versionEsquema));

    a.empezar();
    a.hacer({{"prep_roles", {}},
             {"prep_gestor", {}},
             {"prep_yo_gestor", {}},
             {"prep_esquema", {}},
             {"prep_como_gestor", {}}},
            QStringLiteral("crear los papeles y el esquema"));
    // From version 2 with hasta 4 this runs steps 3 and 4; on a store already at hasta or beyond
    // it does nothing. Each version is a batch of its own, so an error names the version it
    // happened in.
    for (int v = r.versionAntes + 1; v <= hasta; ++v) {
        std::vector<pg::TOrden> pasos;
        for (const std::string& nombre : servidor::paso(v))
            pasos.push_back({nombre, {}});
        a.hacer(pasos, QStringLiteral("crear el esquema de la versión %1").arg(v));
    }
    std::vector<std::string> min, nombres;
    rutaProducto(min, nombres);
    // ordenRuta is used only for its parameters, which go to the statement ruta1; its single
    // answer is what prep_producto needs to mark the product's key.
    const std::string producto = a.uno("ruta1", servidor::ordenRuta(min, nombres).valores,
                                       QStringLiteral("crear la clave de Pulsaro"));
    a.hacer({{"prep_producto", {pg::texto(producto)}}}, QStringLiteral("marcar la clave de Pulsaro"));

    // The lab's shared role: its password is kept so that running this again gives
    // the same connection string, which the machines' files already hold.
    std::string claveLab = a.uno("prep_clave_laboratorio", {}, QStringLiteral("leer la conexión del aula"));
    if (claveLab.empty()) {
        claveLab = claveAlAzar(24);
        a.hacer({{"prep_guardar_laboratorio", {pg::texto(claveLab)}}},
                QStringLiteral("guardar la conexión del aula"));
    }
    // Done on each run, also with a password kept from before, so that the role's password agrees
    // with the one written into the connection string below.
    a.hacer({{"prep_poner_clave",
              {pg::texto(servidor::rolLaboratorio),
               pg::texto(a.verificador(claveLab, servidor::rolLaboratorio))}}},
            QStringLiteral("dar su contraseña a la conexión del aula"));

    const std::string rolProfesor = servidor::rol(profesor);
    // "0" means there is no such role. For an existing account the block is skipped: claveProfesor
    // goes unused and profesorNuevo is not set, which tells the caller whether there is a password
    // to hand over.
    if (a.uno("prep_existe_rol", {pg::texto(rolProfesor)}, QStringLiteral("buscar la cuenta de profesor")) ==
        "0") {
        r.claveProfesor = claveProfesor ? *claveProfesor : claveAlAzar(10);
        pg::TOrden crear = ordenCrear(a, profesor, r.claveProfesor, usuarios::valoresIniciales(""));
        const std::string hecho =
            a.uno(crear.nombre, std::move(crear.valores), QStringLiteral("crear la cuenta de profesor"));
        // A missing role does not yet mean a free name: the server's function can still refuse it,
        // and any answer but "t" stops the setup.
        if (hecho != "t")
            fallar(QStringLiteral(
                       "No se puede crear la cuenta de profesor «%1» en «%2»: el nombre ya está ocupado.")
                       .arg(cp1252::aQString(profesor), a.servidor));
        r.profesorNuevo = true;
    }
    // Outside the block above, so it runs for a new and an existing account alike. The role is
    // given to the first statement; the second takes no values, so the two stay together in this
    // order.
    a.hacer({{"prep_nuevo_profesor", {pg::texto(rolProfesor)}}, {"prep_profesor", {}}},
            QStringLiteral("hacer profesor a «%1»").arg(cp1252::aQString(profesor)));

    // Rows a learner planted outside its own tree (before version 3 the server let it):
    // moved aside, with their owner and path for the administrator.
    if (std::max(hasta, r.versionAntes) >= 3)
        limitar(a, limites, r);
    // The higher of the two numbers is written, so a run with a lower hasta never takes the
    // version down: a store at 6 prepared with hasta 4 stays at 6. It comes after the schema
    // steps, inside the same transaction, so the number cannot be kept without them.
    a.hacer({{"prep_como_yo", {}},
             {"prep_nueva_version", {pg::texto(std::to_string(std::max(hasta, r.versionAntes)))}},
             {"prep_poner_version", {}}},
            QStringLiteral("anotar la versión del almacén"));
    if (teclado) {
        // Refused this late, the value still does no harm to the store: the exception leaves
        // before confirmar and the destructor undoes the steps above.
        if (*teclado != "es" && *teclado != "latam")
            fallar(QStringLiteral("El teclado del aula es «es» o «latam»."));
        a.hacer({{"prep_nuevo_teclado", {pg::texto(*teclado)}}, {"prep_poner_teclado", {}}},
                QStringLiteral("anotar el teclado de los alumnos nuevos"));
    }
    a.confirmar();

    // Starting from the administrator's parameters keeps the same server and database; the user
    // and password are then replaced. passfile goes because it names a password file on the
    // administrator's machine. The string is built after the commit, so it is handed out only for
    // a setup that was kept.
    pg::TParametros lab = a.parametros();
    lab.poner("user", servidor::rolLaboratorio);
    lab.poner("password", claveLab);
    lab.quitar("passfile");
    r.conexionLaboratorio = pg::uri(lab);
    return r;
}

namespace {

// What version 3 brings to every setup: rows out of their owner's tree moved aside and
// named, and the limits of the lab's shared role.
void limitar(TAdministracion& a, const TLimites& limites, TPreparacion& r) {
    // Needs the open transaction and a schema of version 3 or more; preparar checks the version
    // before calling.
    a.hacer({{"prep_apartar3", {}}}, QStringLiteral("apartar las filas ajenas"));
    for (const pg::TFilas& f : a.hacer({{"prep_apartadas3", {}}}, QStringLiteral("leer las filas apartadas")))
        for (int i = 0; i < f.filas; ++i)
            r.apartadas.push_back({f.en(i, 0).value_or(""), f.en(i, 1).value_or(""), f.en(i, 2).value_or(""),
                                   f.en(i, 3).value_or("")});

    // The lab's limits: what is given, the rest as the server has it.
    const auto leidos = a.hacer({{"prep_limites3", {}}, {"prep_conexiones3", {}}},
                                QStringLiteral("leer los límites del aula"));
    // The texts given to value_or stand in for a null from the server: 60, 2000 and -1, the last
    // meaning no limit on connections.
    r.porMinuto = std::atoi(leidos[0].en(0, 0).value_or("60").c_str());
    r.maximo = std::atoi(leidos[0].en(0, 1).value_or("2000").c_str());
    r.conexiones = std::atoi(leidos[1].en(0, 0).value_or("-1").c_str());
    // With 60, 2000 and -1 on the server and only maximo given, as 500, the result is 60, 500 and
    // 10. If conexiones is given, it wins and the 10 is not used.
    if (r.conexiones < 0 && !limites.conexiones)
        r.conexiones = 10; // no limit yet: the lab's role gets one
    // Checks the limits that were given and skips the others: 1 and 1000000 pass, 0 and 1000001
    // are refused. The server's own values are not checked.
    for (const std::optional<int>* l : {&limites.porMinuto, &limites.maximo, &limites.conexiones})
        if (*l && (**l < 1 || **l > 1000000))
            fallar(QStringLiteral("Los límites del aula van de 1 a 1000000."));
    r.porMinuto = limites.porMinuto.value_or(r.porMinuto);
    r.maximo = limites.maximo.value_or(r.maximo);
    r.conexiones = limites.conexiones.value_or(r.conexiones);
    a.hacer({{"prep_poner_limites3", {pg::entero(r.porMinuto), pg::entero(r.maximo)}},
             {"prep_nuevas_conexiones3", {pg::texto(std::to_string(r.conexiones))}},
             {"prep_poner_conexiones3", {}}},
            QStringLiteral("poner los límites del aula"));
    r.authDelay = a.uno("prep_auth_delay3", {}, QStringLiteral("ver si auth_delay está cargado"));
}

struct ClaveLocal {
    std::vector<std::string> ruta; // below the learner's key (CP-1252)
    std::vector<almacen::TValor> valores;
};

// Walks the tree depth first and adds a key before its subkeys, so the learner's own key comes
// first in r; importar relies on that order. camino is the full path used to open the key, ruta
// the part below the learner. A key that does not open is left out together with its subkeys.
void leerClave(TRegistry& reg, const std::string& camino, std::vector<std::string> ruta,
               std::vector<ClaveLocal>& r, int hondo) {
    // reg works on one open key at a time, so the one left open by the level above is closed
    // first. The learner's key has depth 0, and the walk goes down to depth 32.
    reg.CloseKey();
    if (hondo > 32 || !reg.OpenKey(camino, false))
        return;
    ClaveLocal c{ruta, {}};
    for (const std::string& nombre : reg.GetValueNames()) {
        int tipo = 0;
        std::string datos;
        if (reg.ReadRaw(nombre, tipo, datos))
            c.valores.push_back({nombre, tipo, datos});
    }
    // The subkeys' names are taken before the recursion, which closes this key and opens others on
    // the same reg.
    const std::vector<std::string> hijos = reg.GetKeyNames();
    r.push_back(std::move(c));
    for (const std::string& h : hijos) {
        auto sub = ruta;
        sub.push_back(h);
        leerClave(reg, camino + "\\" + h, sub, r, hondo + 1);
    }
}

} // namespace

// Reads all the learners from the machine, checks their names and only then connects. They are
// copied in one transaction: if the third of five is already on the server, the first two are
// undone as well. The local store is only read, so a failed import can be run again.
TImportacion importar(const std::string& conexionAdministrador, TRegistry& local) {
    TImportacion r;
    // The machine's learners, whole, before the server is touched.
    struct Alumno {
        std::string nombre;
        std::vector<ClaveLocal> claves; // the learner's key first
        std::vector<historial::TIntento> intentos;
        historial::TCifras cifras;
        std::vector<metas::TMeta> objetivos;
    };
    std::vector<Alumno> alumnos;
    {
        // One transaction spans the whole reading and ends with this block, so it is not held open
        // while the server is working.
        TRegistry::Transaccion instantanea(local, true);
        local.CloseKey();
        if (!local.OpenKey(usuarios::claveProducto, false))
            fallar(QStringLiteral(
                "El almacén de este equipo no tiene ningún alumno: no hay nada que importar."));
        for (const std::string& nombre : local.GetKeyNames()) {
            Alumno a{nombre, {}, {}, {}, {}};
            leerClave(local, usuarios::claveUsuario(nombre), {}, a.claves, 0);
            // A history that cannot be read stops the import, since going on would copy the
            // learner without it and report success. The goals below follow the same rule.
            try {
                a.intentos = local.historial().intentos(nombre);
                a.cifras = local.historial().cifras(nombre);
            } catch (const historial::EHistorial& e) {
                fallar(QStringLiteral("%1 No se ha importado nada.").arg(QString::fromUtf8(e.what())));
            }
            try {
                // A null here means the store has no goals to give; the learner is then imported
                // with an empty list.
                if (almacen::TTareas* t = local.tareas())
                    a.objetivos = t->objetivos(nombre);
            } catch (const ERegistryException& e) {
                fallar(QStringLiteral("%1 No se ha importado nada.").arg(e.explicacion()));
            }
            alumnos.push_back(std::move(a));
        }
        local.CloseKey();
    }
    if (alumnos.empty())
        fallar(QStringLiteral("El almacén de este equipo no tiene ningún alumno: no hay nada que importar."));
    // Gathers the names that do not fit before failing, so one message shows them all. The
    // backslash is refused separately because it divides the levels of a key path.
    QStringList malos;
    for (const Alumno& a : alumnos) {
        const QString m = servidor::motivoNombreNoValido(a.nombre);
        if (!m.isEmpty() || a.nombre.find('\\') != std::string::npos)
            malos << QStringLiteral("«%1»: %2")
                         .arg(cp1252::aQString(a.nombre), m.isEmpty() ? QStringLiteral("lleva «\\»") : m);
    }
    if (!malos.isEmpty())
        fallar(QStringLiteral("Estos alumnos no caben en el servidor: %1. No se ha importado nada.")
                   .arg(malos.join(QStringLiteral("; "))));

    TAdministracion adm(conexionAdministrador);
    r.servidor = adm.servidor;
    const int version = adm.version();
    // The import makes no schema of its own, so the store has to be set up first.
    if (version <= 0)
        fallar(QStringLiteral(
                   "El servidor «%1» no está preparado para Pulsaro: ejecute antes «pulsaro-datos aula "
                   "preparar».")
                   .arg(adm.servidor));
    if (version > servidor::versionEsquema)
        fallar(QStringLiteral(
                   "El servidor «%1» tiene el almacén de una versión más nueva de Pulsaro (%2). No se ha "
                   "importado nada.")
                   .arg(adm.servidor)
                   .arg(version));
    std::vector<std::string> productoMin, productoNombres;
    rutaProducto(productoMin, productoNombres);

    adm.empezar();
    adm.hacer({{"prep_como_gestor", {}}}, QStringLiteral("empezar la importación"));
    for (const Alumno& a : alumnos) {
        // Each learner gets a new password, because the machine holds the old one only as a hash.
        // It goes back to the caller in r.alumnos, the one place where it can still be read.
        const std::string clave = claveAlAzar(8);
        std::vector<pg::TOrden> ordenes;
        // The learner's own values; the machine's password hash stays on the machine.
        std::vector<almacen::TValor> propios;
        // Compared in lower case, so the password value is left out however its name is
        // capitalised.
        for (const auto& v : a.claves.front().valores)
            if (cp1252::minusculas(v.nombre) != usuarios::valorClave)
                propios.push_back(v);
        // A password value holding just a closing zero, that is an empty text, takes the place of
        // the hash.
        propios.insert(propios.begin(),
                       almacen::TValor{usuarios::valorClave, almacen::tipoCadena, std::string(1, '\0')});
        ordenes.push_back(ordenCrear(adm, a.nombre, clave, propios));
        // The value put in front is not counted: a learner with four values, one of them the hash,
        // has 3 left, then 4 in propios, and adds 3.
        r.valores += int(propios.size()) - 1;
        // Starts at 1 because key 0 is the learner's own, which ordenCrear makes together with its
        // values.
        for (std::size_t i = 1; i < a.claves.size(); ++i) {
            std::vector<std::string> min = productoMin, nombres = productoNombres;
            // The path is the product's parts, then the learner, then the parts of ruta: for a
            // ruta of two parts, three levels below the product. min and nombres must get a part
            // each time, or their levels no longer match.
            min.push_back(servidor::alumno(a.nombre));
            nombres.push_back(cp1252::minUtf8(a.nombre));
            for (const std::string& parte : a.claves[i].ruta) {
                min.push_back(servidor::alumno(parte));
                nombres.push_back(aUtf8(parte));
            }
            // A key without values has no write to carry its path, so it gets an order that makes
            // just the path; otherwise it would be lost in the copy.
            if (a.claves[i].valores.empty())
                ordenes.push_back(servidor::ordenRuta(min, nombres));
            for (const auto& v : a.claves[i].valores) {
                ordenes.push_back(servidor::ordenEscribir(min, nombres, v.nombre, v.tipo, v.datos));
                ++r.valores;
            }
        }
        // The learner's history goes with it.
        for (const historial::TIntento& i : a.intentos)
            ordenes.push_back(servidor::ordenIntento(a.nombre, i));
        for (pg::TOrden& o : servidor::ordenesCifras(a.nombre, a.cifras))
            ordenes.push_back(std::move(o));
        r.intentos += int(a.intentos.size());
        // So do the goals the learner set for themself, where the server keeps them.
        if (version >= 6) {
            for (const metas::TMeta& m : a.objetivos)
                ordenes.push_back(servidor::ordenObjetivo(a.nombre, m));
            r.objetivos += int(a.objetivos.size());
        } else {
            // On a server below version 6 the goals are not sent; counting them lets the caller
            // say how many stayed on the machine.
            r.objetivosQuedan += int(a.objetivos.size());
        }
        const auto resultados =
            adm.hacer(ordenes, QStringLiteral("copiar al alumno «%1»").arg(cp1252::aQString(a.nombre)));
        // ordenCrear was pushed first, so its answer is result 0, and anything but "t" is taken as
        // a name already in use. The answer is seen after the learner's whole batch has run; the
        // exception undoes that batch too.
        if (resultados.empty() || resultados[0].filas != 1 || resultados[0].en(0, 0).value_or("") != "t")
            fallar(
                QStringLiteral("El servidor «%1» ya tiene un alumno llamado «%2». No se ha importado nada.")
                    .arg(adm.servidor, cp1252::aQString(a.nombre)));
        r.alumnos.emplace_back(a.nombre, clave);
    }
    adm.confirmar();
    return r;
}

namespace {

// The administrator's connection to a server with classes (version 10), inside one
// transaction as the schema's owner.
void empezarConClases(TAdministracion& a) {
    // Accepts versions from 5, the first with classes, up to the newest this program knows. On
    // return the transaction is open, and the caller must confirm or its work is rolled back.
    const int version = a.version();
    if (version <= 0)
        fallar(QStringLiteral("El servidor «%1» no está preparado para Pulsaro: ejecuta antes «pulsaro-datos "
                              "aula preparar».")
                   .arg(a.servidor));
    if (version > servidor::versionEsquema)
        fallar(QStringLiteral(
                   "El servidor «%1» tiene el almacén de una versión más nueva de Pulsaro (%2). No se "
                   "ha cambiado nada.")
                   .arg(a.servidor)
                   .arg(version));
    if (version < 5)
        fallar(QStringLiteral("El servidor «%1» aún no tiene clases: ejecuta antes «pulsaro-datos aula "
                              "preparar» con esta versión de Pulsaro.")
                   .arg(a.servidor));
    a.empezar();
    a.hacer({{"prep_como_gestor", {}}}, QStringLiteral("empezar"));
}

// The class's id, made if there is none; refused when it is closed.
std::string idClase(TAdministracion& a, const QString& clase, const QString& curso, bool* nueva = nullptr) {
    // The name is measured, sent and shown without its outer spaces, so " 1A " and "1A" are the
    // same class.
    const QString nombre = clase.trimmed();
    if (nombre.isEmpty() || nombre.size() > 60 || curso.trimmed().isEmpty() || curso.size() > 20)
        fallar(
            QStringLiteral("El nombre de la clase («%1») o del curso («%2») está vacío o es demasiado largo.")
                .arg(clase, curso));
    const std::string n = nombre.toStdString(), c = curso.trimmed().toStdString();
    // The first statement gives a row only when it makes the class; the second finds it either
    // way, with the id in column 0 and the closed mark in column 1. They must run in this order,
    // or a class just made would not be found.
    auto r = a.hacer(
        {{"prep_clase5", {pg::texto(n), pg::texto(c)}}, {"prep_id_clase5", {pg::texto(n), pg::texto(c)}}},
        QStringLiteral("crear la clase «%1»").arg(nombre));
    if (nueva)
        *nueva = r[0].filas > 0;
    // Exactly one row is expected; without this check the id below could be read from an empty
    // answer.
    if (r[1].filas != 1)
        fallar(QStringLiteral("El servidor «%1» no encuentra la clase «%2».").arg(a.servidor, nombre));
    if (r[1].en(0, 1).value_or("f") == "t")
        fallar(QStringLiteral("La clase «%1» del curso %2 está cerrada: es de un curso pasado y ya no admite "
                              "alumnos.")
                   .arg(nombre, curso));
    return r[1].en(0, 0).value_or("");
}

} // namespace

// A school year runs from September: year 2025 with month 9 gives 2025-2026, and year 2026 with
// month 8 gives 2025-2026 as well.
QString cursoDe(int anio, int mes) {
    const int desde = mes >= 9 ? anio : anio - 1;
    return QStringLiteral("%1-%2").arg(desde).arg(desde + 1);
}

// Returns the password only when the account is made here. For a role that already exists the
// result is empty, clave goes unused and the account is still made a teacher's.
std::optional<std::string> crearProfesor(const std::string& conexionAdministrador,
                                         const std::string& profesor,
                                         const std::optional<std::string>& clave) {
    if (profesor.empty())
        fallar(QStringLiteral("Falta el nombre de la cuenta de profesor."));
    const QString motivo = servidor::motivoNombreNoValido(profesor);
    if (!motivo.isEmpty() || profesor.find('\\') != std::string::npos)
        fallar(motivo.isEmpty() ? QStringLiteral("El nombre del profesor no puede llevar «\\».") : motivo);
    TAdministracion a(conexionAdministrador);
    empezarConClases(a);
    std::optional<std::string> r;
    const std::string rolProfesor = servidor::rol(profesor);
    if (a.uno("prep_existe_rol", {pg::texto(rolProfesor)}, QStringLiteral("buscar la cuenta de profesor")) ==
        "0") {
        r = clave ? *clave : claves::inicial({}, 10);
        pg::TOrden crear = ordenCrear(a, profesor, *r, usuarios::valoresIniciales(""));
        if (a.uno(crear.nombre, std::move(crear.valores), QStringLiteral("crear la cuenta de profesor")) !=
            "t")
            fallar(QStringLiteral(
                       "No se puede crear la cuenta de profesor «%1» en «%2»: el nombre ya está ocupado.")
                       .arg(cp1252::aQString(profesor), a.servidor));
    }
    a.hacer({{"prep_nuevo_profesor", {pg::texto(rolProfesor)}}, {"prep_profesor", {}}},
            QStringLiteral("hacer profesor a «%1»").arg(cp1252::aQString(profesor)));
    a.confirmar();
    return r;
}

// Also serves to add teachers to a class that already exists; the result tells which case it was.
// One name that is not a teacher's undoes the others and a class made in the same call.
bool crearClase(const std::string& conexionAdministrador, const QString& clase, const QString& curso,
                const std::vector<std::string>& profesores) {
    TAdministracion a(conexionAdministrador);
    empezarConClases(a);
    bool nueva = false;
    const std::string id = idClase(a, clase, curso, &nueva);
    for (const std::string& p : profesores) {
        const std::string rol = servidor::rol(p);
        if (a.uno("prep_es_profesor5", {pg::texto(rol)}, QStringLiteral("buscar al profesor")) != "t")
            fallar(QStringLiteral(
                       "«%1» no es profesor en «%2»: créalo antes con «pulsaro-datos aula profesor». No "
                       "se ha cambiado nada.")
                       .arg(cp1252::aQString(p), a.servidor));
        a.hacer({{"prep_docencia5", {pg::texto(id), pg::texto(rol)}}},
                QStringLiteral("dar la clase a «%1»").arg(cp1252::aQString(p)));
    }
    a.confirmar();
    return nueva;
}

// The class is made if there is none. The learners join together or not at all: one name refused
// undoes the earlier ones and the new class.
void ponerEnClase(const std::string& conexionAdministrador, const QString& clase, const QString& curso,
                  const std::vector<std::string>& alumnos) {
    TAdministracion a(conexionAdministrador);
    empezarConClases(a);
    const std::string id = idClase(a, clase, curso);
    for (const std::string& n : alumnos) {
        const std::string al = servidor::alumno(n);
        const QString rol = QString::fromStdString(servidor::rol(n));
        // Two tests are needed because teachers' accounts are made with the same order as
        // learners', so finding the name does not show that it belongs to a learner.
        if (a.uno("prep_es_alumno5", {pg::texto(al)}, QStringLiteral("buscar al alumno")) == "0" ||
            a.uno("prep_es_profesor5", {pg::texto(rol.toStdString())}, QStringLiteral("buscar al alumno")) ==
                "t")
            fallar(QStringLiteral("«%1» no es un alumno del servidor «%2». No se ha cambiado nada.")
                       .arg(cp1252::aQString(n), a.servidor));
        a.hacer({{"prep_matricular5", {pg::texto(al), pg::texto(id)}}},
                QStringLiteral("poner a «%1» en la clase").arg(cp1252::aQString(n)));
    }
    a.confirmar();
}

std::vector<TClase> clases(const std::string& conexionAdministrador) {
    TAdministracion a(conexionAdministrador);
    empezarConClases(a);
    std::vector<TClase> r;
    // Nothing is written, so there is no confirmar: the destructor ends the transaction with a
    // rollback that loses nothing.
    const auto f = a.hacer({{"prep_clases5", {}}}, QStringLiteral("leer las clases"));
    // The columns do not come in the struct's order: 0, 1 and 4 fill the three texts, 2 the flag
    // and 3 the number. A null gives an empty text, false or 0.
    for (int i = 0; i < f[0].filas; ++i)
        r.push_back({QString::fromStdString(f[0].en(i, 0).value_or("")),
                     QString::fromStdString(f[0].en(i, 1).value_or("")),
                     QString::fromStdString(f[0].en(i, 4).value_or("")), f[0].en(i, 2).value_or("f") == "t",
                     std::atoi(f[0].en(i, 3).value_or("0").c_str())});
    return r;
}

// Goes over the list twice: first to find the classes and prepare the create orders, then to check
// the server's answers and prepare the enrolments. The whole list is one transaction, so a single
// bad row leaves no learner behind.
std::vector<TAlta>
importarLista(const std::string& conexionAdministrador, const listaclase::TLista& lista, const QString& clase,
              const QString& curso,
              const std::function<bool(const std::vector<TAlta>&, QString& error)>& antesDeConfirmar) {
    // The list's own faults are judged before connecting, and the refused rows are shown together,
    // so they can be corrected in one go.
    if (!lista.error.isEmpty())
        fallar(QStringLiteral("%1 No se ha creado ningún alumno.").arg(lista.error));
    if (!lista.rechazos.empty()) {
        QStringList l;
        for (const listaclase::TRechazo& x : lista.rechazos)
            l << listaclase::describir(x);
        fallar(QStringLiteral("La lista tiene filas que no pueden ser alumnos:\n%1\nNo se ha creado ningún "
                              "alumno: corrige esas filas y vuelve a importarla.")
                   .arg(l.join(QLatin1Char('\n'))));
    }
    if (lista.filas.empty())
        fallar(QStringLiteral("La lista no tiene ningún alumno. No se ha creado ninguno."));
    TAdministracion a(conexionAdministrador);
    empezarConClases(a);
    std::map<QString, std::string> ids;
    std::vector<TAlta> altas;
    std::vector<pg::TOrden> crear;
    for (const listaclase::TFila& f : lista.filas) {
        // The class in the row wins; the one given for the whole list fills in for rows that name
        // none.
        const QString suClase = f.clase.empty() ? clase : cp1252::aQString(f.clase).trimmed();
        if (suClase.isEmpty())
            fallar(QStringLiteral(
                       "línea %1: no dice su clase, y no se ha dado ninguna (--clase). No se ha creado "
                       "ningún alumno.")
                       .arg(f.linea));
        // idClase goes to the server, so it is called once for each class name, at its first row:
        // thirty rows of one class cost one call. An error is wrapped with that row's line number,
        // to point at the place in the list.
        if (!ids.count(suClase)) {
            try {
                ids[suClase] = idClase(a, suClase, curso);
            } catch (const ELaboratorio& e) {
                fallar(QStringLiteral("línea %1: %2 No se ha creado ningún alumno.")
                           .arg(f.linea)
                           .arg(QString::fromUtf8(e.what())));
            }
        }
        // A row without a password gets a random one of 8 characters. It is kept in plain form in
        // altas, because the order below carries only a verifier and the caller has to hand the
        // password out.
        TAlta t{f.linea, f.nombre, f.clave.empty() ? claves::inicial() : f.clave, suClase};
        // crear and altas grow together, so one index means the same learner in both and in the
        // answers read later.
        crear.push_back(ordenCrear(a, t.nombre, t.clave, usuarios::valoresIniciales("")));
        altas.push_back(std::move(t));
    }
    // Every learner in one round trip: the server answers each in order.
    const auto hechos = a.hacer(crear, QStringLiteral("crear los alumnos de la lista"));
    std::vector<pg::TOrden> matricular;
    for (std::size_t i = 0; i < altas.size(); ++i) {
        // A missing answer is treated like a refusal, so the index into hechos stays within its
        // size.
        if (i >= hechos.size() || hechos[i].filas != 1 || hechos[i].en(0, 0).value_or("") != "t")
            fallar(
                QStringLiteral("línea %1: el servidor «%2» ya tiene un alumno llamado «%3». No se ha creado "
                               "ningún alumno.")
                    .arg(altas[i].linea)
                    .arg(a.servidor, cp1252::aQString(altas[i].nombre)));
        const std::string al = servidor::alumno(altas[i].nombre);
        // The class in altas is the same text used as key when ids was filled, so the lookup finds
        // the id and does not add an empty one.
        matricular.push_back({"prep_matricular5", {pg::texto(al), pg::texto(ids[altas[i].clase])}});
        matricular.push_back({"prep_clave_primera5", {pg::texto(al)}});
    }
    a.hacer(matricular, QStringLiteral("poner a los alumnos en su clase"));
    QString error;
    // The callback sees the learners and their passwords while the server can still undo them;
    // false, with the reason in error, does that. It runs before the commit, so what it has done
    // outside the database stays even if the commit then fails.
    if (antesDeConfirmar && !antesDeConfirmar(altas, error))
        fallar(QStringLiteral("%1 No se ha creado ningún alumno.").arg(error));
    a.confirmar();
    return altas;
}

int cursoNuevo(const std::string& conexionAdministrador, const QString& cursoViejo,
               const QString& cursoNuevo) {
    // Compared without outer spaces, the same form that is sent below. With equal names, the
    // second statement would close the very course being opened.
    if (cursoViejo.trimmed() == cursoNuevo.trimmed())
        fallar(
            QStringLiteral("El curso nuevo tiene que ser otro que el que se cierra (%1).").arg(cursoViejo));
    TAdministracion a(conexionAdministrador);
    empezarConClases(a);
    const std::string viejo = cursoViejo.trimmed().toStdString(), nuevo = cursoNuevo.trimmed().toStdString();
    // The new course is prepared from the old one's name before the old one is closed. The number
    // returned is the closing statement's answer, which is why r[1] is read and not r[0]; a null
    // counts as 0.
    const auto r = a.hacer({{"prep_curso_nuevo5", {pg::texto(viejo), pg::texto(nuevo)}},
                            {"prep_cerrar_curso5", {pg::texto(viejo)}}},
                           QStringLiteral("pasar al curso %1").arg(cursoNuevo));
    a.confirmar();
    return std::atoi(r[1].en(0, 0).value_or("0").c_str());
}

} // namespace laboratorio
