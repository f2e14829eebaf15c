/*
 * Reads a restaurant from the backend and writes it back with the same ten keys, in the same order
 * as they are read.
 */
#include "models/restaurant.h"

#include "models/json_text.h"

using json_text::valueOrNull;

Restaurant Restaurant::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    Restaurant restaurant;
    restaurant.id = reader.integer("id");
    restaurant.name = reader.text("name");
    restaurant.slug = reader.text("slug");
    restaurant.description = reader.text("description");
    restaurant.phone = reader.text("phone");
    restaurant.email = reader.text("email");
    restaurant.address = reader.text("address");
    restaurant.logo = reader.text("logo");
    restaurant.cachet = reader.text("cachet");
    restaurant.isActivated = reader.integer("is_activated");
    return restaurant;
}

// ordered_json keeps insertion order, so keys leave in the order set below; each absent field is
// written as null, e.g. a restaurant with no logo sends "logo": null.
nlohmann::ordered_json Restaurant::toJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["id"] = valueOrNull(id);
    out["name"] = valueOrNull(name);
    out["slug"] = valueOrNull(slug);
    out["description"] = valueOrNull(description);
    out["phone"] = valueOrNull(phone);
    out["email"] = valueOrNull(email);
    out["address"] = valueOrNull(address);
    out["logo"] = valueOrNull(logo);
    out["cachet"] = valueOrNull(cachet);
    // isActivated is an optional qint64, so the number overload of valueOrNull writes it as an
    // integer, not as text.
    out["is_activated"] = valueOrNull(isActivated);
    return out;
}
