/*
 * Moves the signed-in User between JSON and the struct. fromJson reads each text field and the
 * nested restaurant. toJson writes every field back through valueOrNull in a fixed key order.
 */
#include "models/user.h"

#include "models/json_text.h"

using json_text::valueOrNull;

User User::fromJson(json::Element value) {
    const json::ObjectReader reader(value);
    User user;
    user.id = reader.integer("id");
    user.name = reader.text("name");
    user.username = reader.text("username");
    user.phone = reader.text("phone");
    user.email = reader.text("email");
    user.role = reader.text("role");
    user.service = reader.text("service");
    user.fcmtoken = reader.text("fcmtoken");
    user.restaurant = SharedRecord<Restaurant>(reader.shared<Restaurant>("restaurant"));
    return user;
}

nlohmann::ordered_json User::toJson() const {
    nlohmann::ordered_json out = nlohmann::ordered_json::object();
    out["id"] = valueOrNull(id);
    out["username"] = valueOrNull(username);
    out["email"] = valueOrNull(email);
    out["phone"] = valueOrNull(phone);
    out["name"] = valueOrNull(name);
    out["role"] = valueOrNull(role);
    out["service"] = valueOrNull(service);
    out["fcmtoken"] = valueOrNull(fcmtoken);
    // An absent restaurant is written as JSON null, so the key is always present. A present one is
    // written by Restaurant::toJson.
    out["restaurant"] = restaurant ? restaurant->toJson() : nlohmann::ordered_json(nullptr);
    return out;
}
