#pragma once

#include <QByteArrayView>
#include <QSqlDatabase>
#include <QVariant>

#include <optional>
#include <string>

struct sqlite3_stmt;

namespace sql {

// One column of the current row, read straight from SQLite.
class Cell {
public:
    enum class Type { Integer, Float, Text, Blob, Null };

    Cell(sqlite3_stmt* statement, int column) : m_statement(statement), m_column(column) {}

    [[nodiscard]] Type type() const;
    [[nodiscard]] qint64 integer() const;
    [[nodiscard]] double real() const;
    // Valid until the row changes.
    [[nodiscard]] QByteArrayView utf8() const;
    // What Qt's SQLite driver would have given for it, for the uncommon storage classes.
    [[nodiscard]] QVariant variant() const;

private:
    sqlite3_stmt* m_statement;
    int m_column;
};

// A statement run on the connection's own SQLite handle. Long lists read through it: going through
// QSqlQuery costs a QVariant and a UTF-16 copy per column, which was most of their time.
class Rows {
public:
    Rows(const QSqlDatabase& db, const std::string& statement);
    ~Rows();
    Rows(const Rows&) = delete;
    Rows& operator=(const Rows&) = delete;

    // nullopt binds NULL.
    Rows& bind(const char* name, std::optional<qint64> value);
    // Throws sql::Error when stepping fails.
    bool next();

    [[nodiscard]] Cell operator[](int column) const { return {m_statement, column}; }
    [[nodiscard]] bool isNull(int column) const { return (*this)[column].type() == Cell::Type::Null; }
    [[nodiscard]] qint64 integer(int column) const;

private:
    sqlite3_stmt* m_statement = nullptr;
};

}  // namespace sql
