#pragma once

#include <QString>
#include <QtTest/QTest>

#include <optional>

// Lets QCOMPARE show optional texts (an ApiResponse's error or message) when they differ.
inline char* toString(const std::optional<QString>& text) {
    return text ? QTest::toString(u'"' + *text + u'"') : qstrdup("(absent)");
}
