#pragma once
// A second, plain connection to a store's SQLite file, beside the program's own: to look
// at what the store wrote and to damage it on purpose.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <sqlite3.h>

class CrudoSqlite {
public:
    explicit CrudoSqlite(const QString& archivo) {
        sqlite3_open_v2(QFile::encodeName(archivo).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~CrudoSqlite() { sqlite3_close_v2(db); }
    CrudoSqlite(const CrudoSqlite&) = delete;
    CrudoSqlite& operator=(const CrudoSqlite&) = delete;

    // The first column of the first row (its bytes; a number as text), with one text
    // parameter if `param` is not null; a null array when there is no row.
    QByteArray uno(const char* sql, const QByteArray& param = QByteArray()) {
        sqlite3_stmt* s = nullptr;
        QByteArray r;
        if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK) {
            if (!param.isNull())
                sqlite3_bind_text(s, 1, param.constData(), int(param.size()), SQLITE_TRANSIENT);
            if (sqlite3_step(s) == SQLITE_ROW)
                r = QByteArray(static_cast<const char*>(sqlite3_column_blob(s, 0)),
                               sqlite3_column_bytes(s, 0));
        }
        sqlite3_finalize(s);
        return r;
    }
    int ejecutar(const char* sql) { return sqlite3_exec(db, sql, nullptr, nullptr, nullptr); }

    sqlite3* db = nullptr;
};
