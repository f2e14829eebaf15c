/*
 * Reads a Trip from a JSON object: the id, the collector name, and shared vehicle and route
 * records. departure_time and statut are only checked, not kept.
 */
#include "models/trip.h"

Trip Trip::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    Trip trip;
    trip.id = reader.integer("id");
    trip.collectorName = reader.text("collector_name");
    reader.checkText("departure_time");
    reader.checkText("statut");
    trip.vehicule = SharedRecord<Vehicule>(reader.shared<Vehicule>("vehicule"));
    trip.route = SharedRecord<BusRoute>(reader.shared<BusRoute>("route"));
    return trip;
}
