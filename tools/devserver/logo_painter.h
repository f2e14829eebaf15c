#pragma once

#include <QByteArray>
#include <QColor>

// Small PNG logos drawn at seed time (shapes only, so no fonts are needed).
[[nodiscard]] QByteArray paintRestaurantLogo(const QColor& background);
[[nodiscard]] QByteArray paintCompanyLogo(const QColor& body);
