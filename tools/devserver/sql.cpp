/*
 * Wraps QSqlQuery and the SQLite handle underneath it. run prepares, binds by name and executes,
 * turning any failure into sql::Error carrying the statement. insert reads the new row id from
 * that same query. Transaction opens either an outermost immediate transaction or a numbered
 * savepoint, chosen from SQLite's autocommit state.
 */
#include "sql.h"

#include <QSqlDriver>
#include <QSqlError>

#include <sqlite3.h>

namespace sql {

QSqlQuery run(const QSqlDatabase& db, const QString& statement, Binds binds) {
    QSqlQuery query(db);
    // Callers only step forward with next(), so Qt need not keep rows for scrolling back.
    query.setForwardOnly(true);
    if (!query.prepare(statement)) {
        throw Error(("prepare: " + query.lastError().text() + " in " + statement).toStdString());
    }
    for (const auto& [name, value] : binds) query.bindValue(QString::fromLatin1(name), value);
    if (!query.exec()) throw Error(("exec: " + query.lastError().text() + " in " + statement).toStdString());
    return query;
}

qint64 insert(const QSqlDatabase& db, const QString& statement, Binds binds) {
    return run(db, statement, binds).lastInsertId().toLongLong();
}

sqlite3* handleOf(const QSqlDatabase& db) {
    // The check on the type name rejects drivers whose handle is not a sqlite3 pointer.
    const QVariant handle = db.driver()->handle();
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0)
        throw Error("the connection is not a SQLite one");
    sqlite3* result = *static_cast<sqlite3* const*>(handle.constData());
    if (result == nullptr) throw Error("the database is not open");
    return result;
}

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db)) {
    // An autocommit value of 0 means a transaction is already open on this connection, so this one
    // nests as a savepoint.
    if (sqlite3_get_autocommit(handleOf(m_db)) == 0) {
        // The process-wide counter keeps savepoint names distinct: the first nested one is
        // nested_1.
        static quint64 savepoints = 0;
        m_savepoint = QStringLiteral("nested_%1").arg(++savepoints);
        run(m_db, "SAVEPOINT " + m_savepoint);
    } else {
        // The write lock now: a second process on the same file is waited for (busy_timeout) instead
        // of failing later on a snapshot it wrote after.
        run(m_db, "BEGIN IMMEDIATE");
    }
}

// Failures here are ignored rather than thrown from a destructor.
Transaction::~Transaction() {
    if (m_done) return;
    QSqlQuery query(m_db);
    if (m_savepoint.isEmpty()) {
        query.exec("ROLLBACK");
        return;
    }
    // Rolling back to the savepoint and then releasing it undoes only this part and leaves the
    // outer transaction open.
    query.exec("ROLLBACK TO " + m_savepoint);
    query.exec("RELEASE " + m_savepoint);
}

void Transaction::commit() {
    run(m_db, m_savepoint.isEmpty() ? QStringLiteral("COMMIT") : "RELEASE " + m_savepoint);
    // This is set only after the commit succeeds, so a failed commit still rolls back in the
    // destructor.
    m_done = true;
}

}  // namespace sql
