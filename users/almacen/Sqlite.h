#pragma once
// The SQLite statements of the machine's store, its history, the outbox and the
// journal: one use of a statement (binds that keep their first failure, the step, the
// columns) and the cache of a connection's prepared statements. Every return code of
// SQLite is looked at: a failed prepare or bind is what paso() returns.
#include <QtGlobal>
#include <map>
#include <sqlite3.h>
#include <string>

namespace sqlite {

// One use of a prepared statement. A bind that fails (no memory, a value too big) is
// kept and returned by paso() in place of running the statement with a value missing.
// A cached statement is reset and unbound when the use ends, so no read stays open
// between operations; a statement prepared for this use alone is finalized.
class TUso {
public:
    explicit TUso(sqlite3_stmt* cacheada) : s(cacheada) {}
    TUso(sqlite3* db, const char* sql) : propia_(true) { rc_ = sqlite3_prepare_v2(db, sql, -1, &s, nullptr); }
    ~TUso() {
        if (propia_) {
            sqlite3_finalize(s);
        } else if (s) {
            // reset repeats the last step's code, already looked at; clear_bindings cannot fail.
            sqlite3_reset(s);
            sqlite3_clear_bindings(s);
        }
    }
    TUso(const TUso&) = delete;
    TUso& operator=(const TUso&) = delete;

    TUso& entero(int i, sqlite3_int64 v) { return atar(s ? sqlite3_bind_int64(s, i, v) : SQLITE_MISUSE); }
    TUso& real(int i, double v) { return atar(s ? sqlite3_bind_double(s, i, v) : SQLITE_MISUSE); }
    TUso& texto(int i, const std::string& t) {
        return atar(s ? sqlite3_bind_text64(s, i, t.data(), t.size(), SQLITE_TRANSIENT, SQLITE_UTF8)
                      : SQLITE_MISUSE);
    }
    TUso& datos(int i, const std::string& d) {
        return atar(s ? sqlite3_bind_blob64(s, i, d.empty() ? "" : d.data(), d.size(), SQLITE_TRANSIENT)
                      : SQLITE_MISUSE);
    }
    TUso& nulo(int i) { return atar(s ? sqlite3_bind_null(s, i) : SQLITE_MISUSE); }

    int paso() {
        // A cached statement is never null: the cache says why it could not prepare one.
        Q_ASSERT(propia_ || s);
        return rc_ == SQLITE_OK ? sqlite3_step(s) : rc_;
    }

    // A column of the row just stepped to, as its bytes.
    std::string columna(int i) const {
        const void* p = sqlite3_column_blob(s, i);
        return std::string(static_cast<const char*>(p ? p : ""), std::size_t(sqlite3_column_bytes(s, i)));
    }
    bool nula(int i) const { return sqlite3_column_type(s, i) == SQLITE_NULL; }

    sqlite3_stmt* s = nullptr;

private:
    TUso& atar(int rc) {
        if (rc_ == SQLITE_OK)
            rc_ = rc;
        return *this;
    }
    int rc_ = SQLITE_OK;
    bool propia_ = false;
};

// The prepared statements of one connection, each prepared once (persistent) and kept,
// keyed by the address of its SQL text: a literal of the program, alive as long as it.
class TCache {
public:
    TCache() = default;
    TCache(const TCache&) = delete;
    TCache& operator=(const TCache&) = delete;
    ~TCache() { vaciar(); }
    // The statement, prepared now if it was not yet; nullptr, with `rc`, when it cannot be.
    sqlite3_stmt* sentencia(sqlite3* db, const char* sql, int& rc) {
        // A statement of another connection would run on the wrong file.
        Q_ASSERT(!db_ || db_ == db);
        db_ = db;
        rc = SQLITE_OK;
        const auto it = m_.find(sql);
        if (it != m_.end())
            return it->second;
        sqlite3_stmt* s = nullptr;
        rc = sqlite3_prepare_v3(db, sql, -1, SQLITE_PREPARE_PERSISTENT, &s, nullptr);
        if (rc != SQLITE_OK) {
            sqlite3_finalize(s);
            return nullptr;
        }
        m_.emplace(sql, s);
        return s;
    }
    // Finalizes them all: before the connection closes.
    void vaciar() {
        for (auto& [sql, s] : m_)
            sqlite3_finalize(s);
        m_.clear();
        db_ = nullptr;
    }

private:
    std::map<const char*, sqlite3_stmt*> m_;
    sqlite3* db_ = nullptr; // the connection they were prepared on
};

} // namespace sqlite
