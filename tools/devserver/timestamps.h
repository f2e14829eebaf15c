#pragma once

#include <QDateTime>
#include <QString>

// "2024-05-02T09:15:00.000000Z": UTC with microseconds, the form the client's date reader expects.
[[nodiscard]] QString timestampText(const QDateTime& moment);
[[nodiscard]] QString nowText();

// Amounts go out as decimal strings with two digits, like a DECIMAL(…, 2) column: 2500 -> "2500.00".
[[nodiscard]] QString decimalText(double amount);
