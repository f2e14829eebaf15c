#pragma once

#include "ledger.h"

#include <QHash>
#include <QList>
#include <QMap>
#include <QString>

// Row counts and stock levels of the devserver's database at one moment.
struct DatabaseSnapshot {
    QMap<QString, qint64> counts;
    QHash<qint64, double> stock;
};

struct CheckResult {
    QString name;
    bool ok = false;
    QString detail;
};

// Reads the SQLite file without writing to it (the devserver may still be running; WAL lets both read).
class DatabaseCheck {
public:
    explicit DatabaseCheck(QString path);
    ~DatabaseCheck();
    DatabaseCheck(const DatabaseCheck&) = delete;
    DatabaseCheck& operator=(const DatabaseCheck&) = delete;

    // An error text when the file cannot be read.
    [[nodiscard]] QString open();
    [[nodiscard]] DatabaseSnapshot snapshot() const;
    // Compares the database with the snapshot taken before the load and what the clients were told.
    [[nodiscard]] QList<CheckResult> verify(const DatabaseSnapshot& before, const Ledger& ledger) const;

private:
    [[nodiscard]] qint64 scalar(const QString& statement) const;
    [[nodiscard]] CheckResult checkOrders(const Ledger& ledger) const;
    [[nodiscard]] CheckResult checkPurchases(const Ledger& ledger) const;

    QString m_path;
    QString m_connection;
};
