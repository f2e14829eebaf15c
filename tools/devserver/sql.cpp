#include "sql.h"

#include <QSqlError>

namespace sql {

QSqlQuery run(const QSqlDatabase& db, const QString& statement, Binds binds) {
    QSqlQuery query(db);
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

Transaction::Transaction(QSqlDatabase db) : m_db(std::move(db)) {
    if (!m_db.transaction())
        throw Error("cannot begin a transaction: " + m_db.lastError().text().toStdString());
}

Transaction::~Transaction() {
    if (!m_done) m_db.rollback();
}

void Transaction::commit() {
    if (!m_db.commit()) throw Error("commit failed: " + m_db.lastError().text().toStdString());
    m_done = true;
}

}  // namespace sql
