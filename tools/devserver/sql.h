#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <stdexcept>
#include <utility>

struct sqlite3;

namespace sql {

// Any failing statement ends the request with a 500; committed data is never half-written because
// every multi-row write runs inside a Transaction.
class Error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

using Binds = std::initializer_list<std::pair<const char*, QVariant>>;

// Prepares, binds by name and runs one statement; throws sql::Error on failure.
QSqlQuery run(const QSqlDatabase& db, const QString& statement, Binds binds = {});

// Runs an INSERT and gives the new row id.
qint64 insert(const QSqlDatabase& db, const QString& statement, Binds binds);

// The SQLite handle under Qt's connection; throws sql::Error when there is none.
[[nodiscard]] sqlite3* handleOf(const QSqlDatabase& db);

// Rolls back unless commit() was called. Inside another transaction it is a savepoint: a keyed write
// runs its handler inside the transaction that also stores the answer, so the handler's rollback
// undoes its own part only and its commit waits for the outer one.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    QString m_savepoint;  // empty for the outermost
    bool m_done = false;
};

}  // namespace sql
