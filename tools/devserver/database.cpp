#include "database.h"

#include "migrations.h"
#include "sql.h"

#include <QSqlError>

namespace {

constexpr auto kConnection = "mestiva-devserver";

int userVersion(const QSqlDatabase& db) {
    auto query = sql::run(db, "PRAGMA user_version");
    return query.next() ? query.value(0).toInt() : 0;
}

void migrate(QSqlDatabase& db) {
    const auto& steps = schemaMigrations();
    const int current = userVersion(db);
    if (current > static_cast<int>(steps.size())) {
        throw sql::Error("the database was written by a newer devserver (schema version " +
                         std::to_string(current) + ")");
    }
    for (int version = current; version < static_cast<int>(steps.size()); ++version) {
        sql::Transaction transaction(db);
        for (const QString& statement : steps[version]) sql::run(db, statement);
        // PRAGMA takes no bound parameters; the value is our own loop counter.
        sql::run(db, QStringLiteral("PRAGMA user_version = %1").arg(version + 1));
        transaction.commit();
    }
}

}  // namespace

QSqlDatabase openDatabase(const QString& path) {
    QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", kConnection);
    db.setDatabaseName(path);
    if (!db.open())
        throw sql::Error("cannot open " + path.toStdString() + ": " + db.lastError().text().toStdString());
    sql::run(db, "PRAGMA foreign_keys = ON");
    sql::run(db, "PRAGMA journal_mode = WAL");
    // With WAL, NORMAL still keeps every commit through a crash of this process; only a power cut may
    // lose the last ones. FULL syncs the disk on each commit, and the only thread waits for it.
    sql::run(db, "PRAGMA synchronous = NORMAL");
    sql::run(db, "PRAGMA busy_timeout = 5000");
    // Long lists read every page: mapped pages spare a read() and a copy for each one.
    sql::run(db, "PRAGMA mmap_size = 1073741824");
    migrate(db);
    return db;
}

void closeDatabase() {
    {
        QSqlDatabase db = QSqlDatabase::database(kConnection, false);
        if (db.isOpen()) db.close();
    }
    QSqlDatabase::removeDatabase(kConnection);
}
