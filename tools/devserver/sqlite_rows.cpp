/*
 * Reads query results straight through the SQLite C API. Rows owns one prepared statement on the
 * handle that handleOf returns, binds integer parameters by name and steps through the results.
 * operator[] hands out Cell views of the current row. Their accessors call sqlite3_column_*
 * directly and copy nothing until variant() builds a QVariant.
 */
#include "sqlite_rows.h"

#include "sql.h"

#include <sqlite3.h>

namespace sql {

Cell::Type Cell::type() const {
    switch (sqlite3_column_type(m_statement, m_column)) {
        case SQLITE_INTEGER:
            return Type::Integer;
        case SQLITE_FLOAT:
            return Type::Float;
        case SQLITE_TEXT:
            return Type::Text;
        case SQLITE_BLOB:
            return Type::Blob;
        default:
            // SQLITE_NULL lands here.
            return Type::Null;
    }
}

qint64 Cell::integer() const {
    return sqlite3_column_int64(m_statement, m_column);
}

double Cell::real() const {
    return sqlite3_column_double(m_statement, m_column);
}

QByteArrayView Cell::utf8() const {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, m_column));
    // The byte count is read after sqlite3_column_text, so it measures the UTF-8 form just
    // produced.
    return {text, sqlite3_column_bytes(m_statement, m_column)};
}

QVariant Cell::variant() const {
    switch (type()) {
        case Type::Integer:
            return integer();
        case Type::Float:
            return real();
        case Type::Text: {
            const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(m_statement, m_column));
            // The byte count is halved into UTF-16 units, so 10 bytes give 5 characters.
            return QString::fromUtf16(text, sqlite3_column_bytes16(m_statement, m_column) / 2);
        }
        case Type::Blob: {
            const auto* data = static_cast<const char*>(sqlite3_column_blob(m_statement, m_column));
            return QByteArray(data, sqlite3_column_bytes(m_statement, m_column));
        }
        case Type::Null:
            break;
    }
    // NULL becomes a null QVariant typed as QString.
    return QVariant(QMetaType::fromType<QString>());
}

Rows::Rows(const QSqlDatabase& db, const std::string& statement) {
    sqlite3* handle = handleOf(db);
    // The length includes the terminator, which c_str() guarantees.
    if (sqlite3_prepare_v2(handle, statement.c_str(), static_cast<int>(statement.size()) + 1, &m_statement,
                           nullptr) != SQLITE_OK) {
        throw Error(std::string("prepare: ") + sqlite3_errmsg(handle) + " in " + statement);
    }
}

Rows::~Rows() {
    sqlite3_finalize(m_statement);
}

Rows& Rows::bind(const char* name, std::optional<qint64> value) {
    const int index = sqlite3_bind_parameter_index(m_statement, name);
    // An index of 0 means the statement has no parameter by that name.
    if (index == 0) throw Error(std::string("no parameter ") + name);
    const int result =
        value ? sqlite3_bind_int64(m_statement, index, *value) : sqlite3_bind_null(m_statement, index);
    if (result != SQLITE_OK) throw Error(std::string("bind: ") + sqlite3_errstr(result));
    return *this;
}

bool Rows::next() {
    const int result = sqlite3_step(m_statement);
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    throw Error(std::string("step: ") + sqlite3_errmsg(sqlite3_db_handle(m_statement)));
}

qint64 Rows::integer(int column) const {
    const Cell cell = (*this)[column];
    // Non-integer storage falls back to QVariant conversion. Text "12" gives 12, and NULL gives 0.
    return cell.type() == Cell::Type::Integer ? cell.integer() : cell.variant().toLongLong();
}

}  // namespace sql
