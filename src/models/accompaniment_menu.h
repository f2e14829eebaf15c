#pragma once

#include "core/json_reader.h"
#include "models/accompaniment.h"
#include "models/shared_record.h"

#include <QString>

#include <optional>

// A side dish served with a menu; the side dishes of a menu come together.
struct AccompanimentMenu {
    std::optional<qint64> id;
    SharedRecord<Accompaniment> accompaniment;
    QString quantity = QStringLiteral("null");  // text of the value

    static AccompanimentMenu fromJson(json::Element value);
};
