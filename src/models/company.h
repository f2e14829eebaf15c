/*
 * Holds a partner company as read from the backend; its vehicles live inside it by value, so
 * vehicule.h is included in full.
 */
#pragma once

#include "core/json_reader.h"
#include "models/vehicule.h"

#include <QList>
#include <QString>

#include <optional>

// A partner transport company with its vehicles.
struct Company {
    std::optional<qint64> id;
    std::optional<QString> name;
    std::optional<QString> contact;
    std::optional<QString> logoUrl;
    QList<Vehicule> vehicules;

    static Company fromJson(json::Element value);
};
