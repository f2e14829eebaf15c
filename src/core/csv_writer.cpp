/*
 * Builds a CSV file in memory: the constructor writes the byte-order mark and the header line,
 * each addRow appends one line and counts it, and bytes() returns everything written so far. Text
 * cells go through textField, while Money cells are written with toDecimalComma as given, without
 * quoting.
 */
#include "core/csv_writer.h"

// The header line is not counted by rowCount.
CsvWriter::CsvWriter(const QStringList& header) : m_bytes("\xEF\xBB\xBF") {
    QStringList fields;
    for (const QString& name : header) fields.append(textField(name));
    addLine(fields);
}

void CsvWriter::addRow(const QList<Cell>& row) {
    QStringList fields;
    for (const Cell& cell : row) {
        if (const auto* money = std::get_if<Money>(&cell)) {
            fields.append(money->toDecimalComma());
        } else {
            fields.append(textField(std::get<QString>(cell)));
        }
    }
    addLine(fields);
    ++m_rows;
}

QString CsvWriter::textField(const QString& text) {
    QString field = text;
    if (!field.isEmpty() && (field[0] == u'=' || field[0] == u'+' || field[0] == u'-' || field[0] == u'@' ||
                             field[0] == u'\t' || field[0] == u'\r'))
        field.prepend(u'\'');
    // Leading or trailing spaces also force quotes, so a spreadsheet keeps them.
    const bool quoted = field.contains(u';') || field.contains(u'"') || field.contains(u'\n') ||
                        field.contains(u'\r') || field != field.trimmed();
    if (!quoted) return field;
    field.replace(u'"', QStringLiteral("\"\""));
    return u'"' + field + u'"';
}

void CsvWriter::addLine(const QStringList& fields) {
    m_bytes += fields.join(u';').toUtf8();
    m_bytes += "\r\n";
}
