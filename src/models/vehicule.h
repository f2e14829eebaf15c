#pragma once

#include "core/json_reader.h"
#include "models/shared_record.h"

#include <QMetaType>
#include <QString>

#include <optional>

struct Company;

// A vehicle of a partner transport company.
struct Vehicule {
    std::optional<qint64> id;
    std::optional<QString> registrationNo;
    std::optional<QString> type;
    std::optional<QString> model;
    std::optional<qint64> isActive;  // 1 means active; see active()
    SharedRecord<Company> company;

    [[nodiscard]] bool active() const { return isActive == 1; }

    static Vehicule fromJson(json::Element value);
};

// Screens hand a picked vehicle back through a QVariant.
Q_DECLARE_METATYPE(Vehicule)
