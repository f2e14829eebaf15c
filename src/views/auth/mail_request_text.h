#pragma once
#include <QString>
#include <QStringList>

// The text that the registration and renewal screens send for the backend to mail on.
namespace mail_request_text {

// Both requests open with this line; the backend's mail template expects it.
inline const QString kHeader = QStringLiteral("Nouvelle demande d\u2019inscription \U0001F4CB");

// Each line indented by eight blanks, one line feed between lines, and a line feed and twelve
// blanks at the end, as the backend's mail template lays it out.
[[nodiscard]] inline QString build(const QStringList& lines) {
    const QString indent(8, QLatin1Char(' '));
    QString text;
    for (const QString& line : lines) text += indent + line + QLatin1Char('\n');
    return text + QString(12, QLatin1Char(' '));
}

}  // namespace mail_request_text
