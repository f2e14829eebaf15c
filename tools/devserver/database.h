#pragma once

#include <QSqlDatabase>
#include <QString>

// Opens (creating when needed) the SQLite file with foreign keys and WAL, then brings its schema up
// to date. Throws sql::Error when the file cannot be opened or a migration fails.
[[nodiscard]] QSqlDatabase openDatabase(const QString& path);

void closeDatabase();
