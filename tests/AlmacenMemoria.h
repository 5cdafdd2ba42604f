/*
 * Holds keys, values and history in one plain struct, Datos, so that a group of writes is undone
 * by putting back a copy of it. Keys refer to their parent by id and values to their key, and
 * lookups scan the vectors from the start. empezar takes the copy, confirmar drops it and deshacer
 * restores it; the nested Historial writes through a reference to the same datos, so its records
 * are rolled back with the rest.
 */
#pragma once
// A store back end all in memory: what any other store must offer under TRegistry,
// for tests and fuzzers that go through many stores quickly.
#include "core/Codec.h"
#include "users/almacen/Almacen.h"
#include "users/almacen/AlmacenHistorial.h"
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

class TAlmacenMemoria : public almacen::TAlmacen {
public:
    struct Clave {
        almacen::Id padre;
        std::string nombre;
    };
    struct Valor {
        almacen::Id clave;
        std::string nombre;
        int tipo;
        std::string datos;
    };
    struct Datos {
        // The methods append keys or restore the whole vector, so an id stays valid while its key
        // exists, and 0 is free to mean no key.
        std::vector<Clave> claves; // id = index + 1
        std::vector<Valor> valores;
        std::map<std::string, std::vector<historial::TIntento>> intentos; // by learner in lower case
        std::map<std::string, historial::TCifras> cifras;
    } datos;

    // The history kept with the rest, so a group of writes undoes it too.
    class Historial : public historial::TAlmacenHistorial {
    public:
        explicit Historial(Datos& d) : d_(d) {}
        void agregarIntento(const std::string& a, const historial::TIntento& i) override {
            d_.intentos[cp1252::minusculas(a)].push_back(i);
        }
        void sumarCifras(const std::string& a, const historial::TCifras& c) override {
            d_.cifras[cp1252::minusculas(a)].sumar(c);
        }
        std::vector<historial::TIntento> intentos(const std::string& a) override {
            // find, not [], so that asking about a learner adds no empty entry that alumnos would
            // list.
            auto it = d_.intentos.find(cp1252::minusculas(a));
            return it == d_.intentos.end() ? std::vector<historial::TIntento>() : it->second;
        }
        historial::TCifras cifras(const std::string& a) override {
            auto it = d_.cifras.find(cp1252::minusculas(a));
            return it == d_.cifras.end() ? historial::TCifras() : it->second;
        }
        std::vector<std::string> alumnos() override {
            // The set joins learners who appear in either map, without repeats; names come out in
            // lower case.
            std::set<std::string> r;
            for (const auto& [a, v] : d_.intentos)
                r.insert(a);
            for (const auto& [a, c] : d_.cifras)
                r.insert(a);
            return {r.begin(), r.end()};
        }
        void reemplazar(const std::string& a, const std::vector<historial::TIntento>& v,
                        const historial::TCifras& c) override {
            d_.intentos[cp1252::minusculas(a)] = v;
            d_.cifras[cp1252::minusculas(a)] = c;
        }

    private:
        // Refers to the store's own datos; deshacer assigns into that object, so the reference
        // still holds after a rollback.
        Datos& d_;
    } historialMemoria{datos};
    historial::TAlmacenHistorial& historial() override { return historialMemoria; }
    std::optional<Datos> antes; // the state a group started from

    almacen::Id hijo(almacen::Id padre, const std::string& nombre) override {
        for (std::size_t i = 0; i < datos.claves.size(); ++i)
            if (datos.claves[i].padre == padre && igual(datos.claves[i].nombre, nombre))
                return almacen::Id(i + 1);
        return 0;
    }
    almacen::Id crearHijo(almacen::Id padre, const std::string& nombre) override {
        // Does not look for an existing child: of two with the same name hijo would return the
        // earlier, so the caller has to ask hijo first.
        datos.claves.push_back({padre, nombre});
        return almacen::Id(datos.claves.size());
    }
    std::vector<almacen::Subclave> hijos(almacen::Id padre) override {
        std::vector<almacen::Subclave> r;
        for (std::size_t i = 0; i < datos.claves.size(); ++i)
            if (datos.claves[i].padre == padre)
                r.push_back({almacen::Id(i + 1), datos.claves[i].nombre});
        return r;
    }
    std::vector<std::string> valores(almacen::Id clave) override {
        std::vector<std::string> r;
        for (const auto& v : datos.valores)
            if (v.clave == clave)
                r.push_back(v.nombre);
        return r;
    }
    // When the value is absent, tipo and d keep what the caller had in them.
    almacen::Lectura leer(almacen::Id clave, const std::string& nombre, int& tipo, std::string& d) override {
        for (const auto& v : datos.valores)
            if (v.clave == clave && igual(v.nombre, nombre)) {
                tipo = v.tipo;
                d = v.datos;
                return almacen::Lectura::Presente;
            }
        return almacen::Lectura::Ausente;
    }
    bool escribir(almacen::Id clave, const std::string& nombre, int tipo, const std::string& d,
                  QString&) override {
        for (auto& v : datos.valores)
            if (v.clave == clave && igual(v.nombre, nombre)) {
                // An existing value keeps its place in the order but takes the new spelling of the
                // name along with type and data.
                v = {clave, nombre, tipo, d};
                return true;
            }
        datos.valores.push_back({clave, nombre, tipo, d});
        return true;
    }
    bool enTransaccion() override { return antes.has_value(); }
    // The copy also marks the group as open, so groups do not nest: a second call would overwrite
    // the state to go back to.
    void empezar(bool) override { antes = datos; }
    void confirmar() override { antes.reset(); }
    void deshacer() noexcept override {
        // Needs an open group: without one, antes holds no state to restore.
        datos = *antes;
        antes.reset();
    }
    QString lugar() const override { return QStringLiteral("memoria"); }

private:
    // Folds both sides, so «Base» and «base» are one name, while the spelling written is what gets
    // stored.
    static bool igual(const std::string& a, const std::string& b) {
        return cp1252::minusculas(a) == cp1252::minusculas(b);
    }
};
