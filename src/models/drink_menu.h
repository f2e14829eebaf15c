#pragma once

#include "core/json_reader.h"
#include "models/drink.h"
#include "models/shared_record.h"

#include <QString>

#include <optional>

// A drink offered with a menu; the drinks of a menu are alternatives.
struct DrinkMenu {
    std::optional<qint64> id;
    SharedRecord<Drink> drink;
    QString quantity = QStringLiteral("null");  // text of the value

    static DrinkMenu fromJson(json::Element value);
};
