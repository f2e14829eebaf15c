#pragma once

#include "core/json_reader.h"
#include "models/bus_route.h"
#include "models/shared_record.h"
#include "models/vehicule.h"

#include <QString>

#include <optional>

// The bus trip that a group order serves.
struct Trip {
    std::optional<qint64> id;
    std::optional<QString> collectorName;
    SharedRecord<Vehicule> vehicule;
    SharedRecord<BusRoute> route;

    static Trip fromJson(json::Element value);
};
