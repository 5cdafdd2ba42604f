#pragma once
// For the tests that run inside a private PostgreSQL server (tests/servidor/servidor.sh
// starts it and passes its addresses in the environment): the administrator's
// connection, the setup of the lab once per program, stopping and starting the
// server, and a plain connection to look at and damage what the store wrote.
#include "users/Laboratorio.h"
#include "users/almacen/Postgres.h"
#include "users/almacen/Servidor.h"
#include <QProcess>
#include <QString>
#include <QtTest>
#include <map>
#include <string>

namespace prueba {

inline std::string conexionAdministrador() {
    return qEnvironmentVariable("PULSARO_PRUEBA_SERVIDOR").toStdString();
}

inline bool hayServidor() { return !conexionAdministrador().empty(); }

// The lab set up once per test program: the shared role's connection string and the
// first teacher ("docente", password "docente").
inline const laboratorio::TPreparacion& laboratorioPreparado() {
    static const laboratorio::TPreparacion p =
        laboratorio::preparar(conexionAdministrador(), "docente", std::string("docente"));
    return p;
}

// The server's own command: "parar", "arrancar", "hundir" (a crash).
inline bool servidor(const char* orden) {
    return QProcess::execute(QStringLiteral("bash"), {qEnvironmentVariable("PULSARO_PRUEBA_SERVIDOR_ORDEN"),
                                                      QString::fromLatin1(orden),
                                                      qEnvironmentVariable("PULSARO_PRUEBA_SERVIDOR_DIR")}) ==
           0;
}

// A connection string like `base` with another role and password.
inline std::string conexionComo(const std::string& base, const std::string& usuario,
                                const std::string& clave) {
    QString error;
    auto p = pg::analizar(base, error);
    p->poner("user", usuario);
    p->poner("password", clave);
    return pg::uri(*p);
}

// A plain connection as the administrator, with the statements a test brings.
class Crudo {
public:
    explicit Crudo(std::map<std::string, std::string> sentencias,
                   const std::string& conexion = conexionAdministrador())
        : sentencias_(std::move(sentencias)) {
        QString error;
        const auto p = pg::analizar(conexion, error);
        pg::TFallo f;
        cx_ = pg::TConexion::abrir(
            *p,
            [this](const std::string& n) -> const char* {
                const auto it = sentencias_.find(n);
                return it == sentencias_.end() ? servidor::sentencia(n) : it->second.c_str();
            },
            10000, f);
        if (!cx_)
            qWarning("%s", qPrintable(f.detalle));
    }
    // The first column of the first row, as text; empty on failure (then `fallo` says why).
    std::string uno(const std::string& orden, std::vector<pg::TValor> valores = {}) {
        std::vector<pg::TFilas> r;
        fallo = pg::TFallo();
        if (!cx_ || !cx_->ejecutar({{orden, std::move(valores)}}, &r, 10000, fallo) || r.empty() ||
            r[0].filas == 0)
            return std::string();
        return r[0].en(0, 0).value_or(std::string());
    }
    bool hacer(const std::string& orden, std::vector<pg::TValor> valores = {}) {
        fallo = pg::TFallo();
        return cx_ && cx_->ejecutar({{orden, std::move(valores)}}, nullptr, 10000, fallo);
    }
    pg::TFallo fallo;

private:
    std::map<std::string, std::string> sentencias_;
    std::unique_ptr<pg::TConexion> cx_;
};

} // namespace prueba
