/*
 * Reads a bus route's id and name; the two cities and the description are checked but not kept.
 */
#include "models/bus_route.h"

BusRoute BusRoute::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    BusRoute route;
    route.id = reader.integer("id");
    route.name = reader.text("name");
    reader.checkText("departure_city");
    reader.checkText("arrival_city");
    reader.checkText("description");
    return route;
}
