#pragma once

#include "core/money.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <variant>

// A table as a French spreadsheet opens it with a double click: UTF-8 with a byte-order mark (else
// accents come out garbled), ";" between fields (the comma is the decimal separator there), CRLF
// line ends, amounts with a decimal comma and two decimals. A text field is quoted when it holds a
// separator, a quote or a line break; one that a spreadsheet would take for a formula (=, +, -, @,
// tab, carriage return first) gets a leading ' so that nothing from the backend runs.
class CsvWriter {
public:
    using Cell = std::variant<QString, Money>;

    explicit CsvWriter(const QStringList& header);

    void addRow(const QList<Cell>& row);
    [[nodiscard]] qsizetype rowCount() const { return m_rows; }
    // The whole file, byte-order mark first.
    [[nodiscard]] QByteArray bytes() const { return m_bytes; }

    // One field as written (quoted, guarded).
    [[nodiscard]] static QString textField(const QString& text);

private:
    void addLine(const QStringList& fields);

    QByteArray m_bytes;
    qsizetype m_rows = 0;
};
