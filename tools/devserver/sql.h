#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <stdexcept>
#include <utility>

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

// Rolls back unless commit() was called.
class Transaction {
public:
    explicit Transaction(QSqlDatabase db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

private:
    QSqlDatabase m_db;
    bool m_done = false;
};

}  // namespace sql
