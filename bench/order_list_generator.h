/*
 * Builds a realistic orders answer as JSON text by joining strings, without a JSON library.
 * generateOrderListAnswer seeds one Random and has buildCatalog render menus, vehicles, routes and
 * users once as JSON fragments. It then calls appendOrder for each order, which draws from the
 * same Random and pastes those fragments into the order. Because the catalog and every order share
 * one generator, adding, removing or reordering any draw shifts all later values and changes the
 * bytes for a given seed. Texts are inserted without escaping, so the tables must stay free of
 * quotes, backslashes and control characters.
 */
#pragma once

// A deterministic, realistic answer of the order list request ({"orders":[...]}) for benchmarks
// and load tools: bus orders with trip, vehicle, company and route, personal orders with a
// customer, two to four lines each with the full nested menu, and seats on bus lines. The same
// count and seed always give the same bytes.

#include <QByteArray>

#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace order_list_generator {

// xorshift32: small, fast, and the same sequence on every platform.
class Random {
public:
    // A zero seed is replaced because xorshift turns a zero state into zero forever; a nonzero
    // state never reaches zero, so next() keeps producing values.
    explicit Random(std::uint32_t seed) : m_state(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t next() {
        m_state ^= m_state << 13;
        m_state ^= m_state >> 17;
        m_state ^= m_state << 5;
        return m_state;
    }
    // The result is the raw value modulo bound, so bound must be at least 1.
    int below(int bound) { return static_cast<int>(next() % static_cast<std::uint32_t>(bound)); }
    // Both ends are included: between(6, 8) calls below(3) and yields 6, 7 or 8.
    int between(int low, int high) { return low + below(high - low + 1); }
    template <typename T, std::size_t N>
    const T& pick(const std::array<T, N>& values) {
        // Each pick costs exactly one draw from the sequence.
        return values[static_cast<std::size_t>(below(static_cast<int>(N)))];
    }

private:
    std::uint32_t m_state;
};

// personName draws a first name and then a last name independently, so there are 20 × 18 = 360
// possible names.
inline constexpr std::array<std::string_view, 20> kFirstNames = {
    "Moussa", "Awa",     "Fatou",   "Ibrahima",  "Mamadou", "Aïssatou",   "Cheikh",
    "Ndèye",  "Ousmane", "Mariama", "Abdoulaye", "Khady",   "Souleymane", "Adama",
    "Bineta", "Pape",    "Coumba",  "Modou",     "Rokhaya", "Serigne"};
inline constexpr std::array<std::string_view, 18> kLastNames = {
    "Diop",  "Ndiaye", "Fall",  "Sarr", "Ba", "Sow",   "Diallo", "Faye",   "Gueye",
    "Mbaye", "Cissé",  "Touré", "Kane", "Sy", "Thiam", "Seck",   "Diagne", "Camara"};
// Used only as delivery addresses of personal orders.
inline constexpr std::array<std::string_view, 12> kPlaces = {"Cité Keur Gorgui, villa 21",
                                                             "Sacré-Cœur 3, immeuble Fadilou",
                                                             "Plateau, rue Carnot",
                                                             "Mermoz, près de la pharmacie",
                                                             "Ouakam, cité Avion",
                                                             "Almadies, route de Ngor",
                                                             "Point E, rue 4",
                                                             "Liberté 6, rond-point JVC",
                                                             "HLM Grand Yoff",
                                                             "Parcelles Assainies, unité 15",
                                                             "Médina, rue 22",
                                                             "Fann Résidence"};
// Attached to about one order in three, when below(3) returns 0.
inline constexpr std::array<std::string_view, 6> kNotes = {"Livrer avant midi",
                                                           "Sans piment",
                                                           "Appeler le client à l'arrivée",
                                                           "Paiement à la livraison",
                                                           "Servir chaud, passagers pressés",
                                                           "Prévoir des couverts"};

// Each vector holds ready JSON text, and an element's position plus one is its id. menus and
// menuPrices are parallel: menuPrices[k] is the whole-unit price of menus[k], used for item unit
// prices and order totals.
struct Catalog {
    std::vector<std::string> menus;  // JSON of each menu, nested objects included
    std::vector<int> menuPrices;
    std::vector<std::string> vehicules;  // JSON of each vehicle with its company
    std::vector<std::string> routes;
    std::vector<std::string> users;
};

// The text goes between quotes unchanged, so callers must pass text with no quote, backslash or
// control character; the table texts used here have none.
inline std::string jsonString(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

inline std::string personName(Random& random) {
    return std::string(random.pick(kFirstNames)) + " " + std::string(random.pick(kLastNames));
}

// Draws of 7, 123, 45 and 67 give "+221 77 123 45 67".
inline std::string phone(Random& random) {
    std::string out = "+221 7" + std::to_string(random.between(6, 8)) + " ";
    out += std::to_string(random.between(100, 999)) + " " + std::to_string(random.between(10, 99)) + " " +
           std::to_string(random.between(10, 99));
    return out;
}

inline Catalog buildCatalog(Random& random) {
    struct Category {
        int id;
        std::string_view name;
        std::string_view description;
    };
    // These ids start at 1 for the JSON, while Dish::category below is a 0-based index into this
    // array. An empty description is written as null.
    static constexpr std::array<Category, 5> categories = {{{1, "Plats locaux", "Cuisine sénégalaise"},
                                                            {2, "Grillades", "Viandes et poissons braisés"},
                                                            {3, "Fast-food", "Sandwichs et burgers"},
                                                            {4, "Petit-déjeuner", "Servi jusqu'à 11 h"},
                                                            {5, "Desserts", ""}}};
    struct Dish {
        std::string_view name;
        std::string_view description;
        int category;
        int price;
    };
    // The position plus one becomes both the menu id and the plat id. The price is in whole units
    // and is written with a ".00" suffix.
    static constexpr std::array<Dish, 20> dishes = {
        {{"Thiéboudienne", "Riz au poisson et légumes", 0, 2500},
         {"Yassa Poulet", "Poulet mariné aux oignons", 0, 2500},
         {"Mafé", "Bœuf à la sauce d'arachide", 0, 2000},
         {"Domoda", "", 0, 2000},
         {"Soupou Kandja", "Sauce gombo et fruits de mer", 0, 3000},
         {"Ceebu Yapp", "Riz à la viande", 0, 3000},
         {"Attiéké Poisson", "", 0, 2500},
         {"Dibi Agneau", "Agneau grillé au feu de bois", 1, 4000},
         {"Poulet braisé", "", 1, 3500},
         {"Brochettes de bœuf", "Trois brochettes et leur sauce", 1, 3000},
         {"Poisson braisé", "Thiof du jour", 1, 4500},
         {"Chawarma", "", 2, 1500},
         {"Burger maison", "Steak haché, cheddar, oignons", 2, 2500},
         {"Pain-Thon", "", 2, 1000},
         {"Pizza Reine", "Jambon, champignons", 2, 4000},
         {"Omelette garnie", "", 3, 1500},
         {"Pain-Ndambé", "Pain au niébé", 3, 500},
         {"Bouillie de mil", "", 3, 750},
         {"Thiakry", "Couscous de mil au lait caillé", 4, 1000},
         {"Salade de fruits", "", 4, 1000}}};
    static constexpr std::array<std::string_view, 7> sides = {
        "Alloco", "Frites", "Attiéké", "Riz blanc", "Salade verte", "Couscous", "Plantain frit"};
    static constexpr std::array<std::string_view, 8> drinks = {"Bissap",       "Bouye",          "Gingembre",
                                                               "Eau minérale", "Coca-Cola",      "Fanta",
                                                               "Café Touba",   "Thé à la menthe"};
    static constexpr std::array<std::string_view, 6> companies = {
        "Dem Dikk",          "Transports Ndiaye & Fils", "Sénégal Express Voyages",
        "Mouride Transport", "Diallo Frères Transport",  "Car Rapide Services"};
    static constexpr std::array<std::string_view, 5> models = {
        "Mercedes Sprinter", "Toyota Coaster", "King Long XMQ6900", "Iveco Daily", "Tata LP 909"};
    struct Route {
        std::string_view from;
        std::string_view to;
    };
    static constexpr std::array<Route, 8> routes = {{{"Dakar", "Thiès"},
                                                     {"Dakar", "Saint-Louis"},
                                                     {"Dakar", "Touba"},
                                                     {"Dakar", "Kaolack"},
                                                     {"Dakar", "Ziguinchor"},
                                                     {"Thiès", "Mbour"},
                                                     {"Dakar", "Tambacounda"},
                                                     {"Saint-Louis", "Louga"}}};

    Catalog catalog;
    // One counter serves the side and drink entries of all menus, so each entry id is unique in
    // the catalog. If menu 1 gets a side, that side takes 1 and its drink takes 2, and menu 2
    // starts at 3.
    int pivotId = 1;
    for (std::size_t i = 0; i < dishes.size(); ++i) {
        const Dish& dish = dishes[i];
        const Category& category = categories[static_cast<std::size_t>(dish.category)];
        const int id = static_cast<int>(i) + 1;
        // A price of 2500 becomes "2500.00", the string form prices take in the answer.
        const std::string price = std::to_string(dish.price) + ".00";
        std::string menu =
            "{\"id\":" + std::to_string(id) + ",\"name\":\"Menu " + std::string(dish.name) +
            "\",\"description\":" +
            (dish.description.empty() ? std::string("null") : jsonString(dish.description)) +
            ",\"price\":\"" + price + "\",\"image_url\":\"/storage/menus/menu-" + std::to_string(id) +
            ".jpg\",\"is_active\":1,\"is_customizable\":" + std::to_string(random.below(2)) +
            ",\"plat\":{\"id\":" + std::to_string(id) + ",\"name\":" + jsonString(dish.name) +
            ",\"description\":null,\"origine\":\"Sénégal\"}" +
            ",\"menu_categorie\":{\"id\":" + std::to_string(category.id) +
            ",\"name\":" + jsonString(category.name) + ",\"description\":" +
            (category.description.empty() ? std::string("null") : jsonString(category.description)) +
            "},\"accompaniment_menus\":[";
        // Desserts (index 4) never get a side, and for them no draw is made here; every other dish
        // gets zero or one side.
        const int sideCount = dish.category == 4 ? 0 : random.between(0, 1);
        for (int s = 0; s < sideCount; ++s) {
            const int side = random.below(static_cast<int>(sides.size()));
            menu += "{\"id\":" + std::to_string(pivotId++) +
                    ",\"quantity\":1,\"accompaniment\":{\"id\":" + std::to_string(side + 1) +
                    ",\"name\":" + jsonString(sides[static_cast<std::size_t>(side)]) +
                    ",\"description\":null,\"price\":\"500.00\"}}";
        }
        menu += "],\"drink_menus\":[";
        // Every menu gets exactly one drink entry.
        const int drink = random.below(static_cast<int>(drinks.size()));
        menu += "{\"id\":" + std::to_string(pivotId++) +
                ",\"quantity\":1,\"drink\":{\"id\":" + std::to_string(drink + 1) +
                ",\"name\":" + jsonString(drinks[static_cast<std::size_t>(drink)]) +
                ",\"description\":null,\"size\":\"33cl\",\"price\":\"500.00\"}}]}";
        catalog.menus.push_back(std::move(menu));
        catalog.menuPrices.push_back(dish.price);
    }

    for (int v = 0; v < 30; ++v) {
        // Companies cycle instead of being drawn. Vehicles 1, 7, 13, 19 and 25 belong to company
        // 1, so each of the six companies has five vehicles.
        const auto company = static_cast<std::size_t>(v % static_cast<int>(companies.size()));
        // This gives a text such as "DK-4821-QM", with each letter 'A' plus 0 to 25.
        std::string registration = "DK-" + std::to_string(random.between(1000, 9999)) + "-" +
                                   std::string(1, static_cast<char>('A' + random.below(26))) +
                                   std::string(1, static_cast<char>('A' + random.below(26)));
        // About one vehicle in ten is inactive, and capacity is 30, 40, 50 or 60. The contact of
        // the company at index 2 is "+221 33 822 45 67".
        catalog.vehicules.push_back(
            "{\"id\":" + std::to_string(v + 1) + ",\"registration_no\":" + jsonString(registration) +
            ",\"type\":\"bus\",\"model\":" + jsonString(random.pick(models)) +
            ",\"is_active\":" + (random.below(10) == 0 ? "0" : "1") +
            ",\"capacity\":" + std::to_string(random.between(3, 6) * 10) + ",\"company\":{\"id\":" +
            std::to_string(company + 1) + ",\"name\":" + jsonString(companies[company]) +
            ",\"contact\":\"+221 33 8" + std::to_string(20 + static_cast<int>(company)) +
            " 45 67\",\"logo_url\":\"/storage/companies/logo-" + std::to_string(company + 1) + ".png\"}}");
    }

    // Routes use no draws; their names join both cities, as in "Dakar - Thiès".
    for (std::size_t r = 0; r < routes.size(); ++r) {
        catalog.routes.push_back("{\"id\":" + std::to_string(r + 1) + ",\"name\":\"" +
                                 std::string(routes[r].from) + " - " + std::string(routes[r].to) +
                                 "\",\"departure_city\":" + jsonString(routes[r].from) +
                                 ",\"arrival_city\":" + jsonString(routes[r].to) + ",\"description\":null}");
    }

    // User 1 is the admin and users 2 to 5 are agents, with usernames agent1 to agent5.
    for (int u = 0; u < 5; ++u) {
        const std::string name = personName(random);
        catalog.users.push_back("{\"id\":" + std::to_string(u + 1) + ",\"name\":" + jsonString(name) +
                                ",\"username\":\"agent" + std::to_string(u + 1) + "\",\"role\":" +
                                (u == 0 ? "\"admin\"" : "\"agent\"") + ",\"restaurant\":null}");
    }
    return catalog;
}

// The result is a quoted JSON string. Days are counted from May 1 as if each month had 31 days.
// Day 45 gives month 5 + 44 / 31 = 6 and day 44 % 31 + 1 = 14, so "2024-06-14". Over the 1 to 60
// range used, the latest is June 29.
inline std::string timestamp(int dayOfMay, int hour, int minute) {
    char buffer[40];
    std::snprintf(buffer, sizeof buffer, "\"2024-%02d-%02dT%02d:%02d:00.000000Z\"", 5 + (dayOfMay - 1) / 31,
                  (dayOfMay - 1) % 31 + 1, hour, minute);
    return buffer;
}

inline void appendOrder(std::string& out, int index, const Catalog& catalog, Random& random) {
    // Repetition sets the weights: 6 in 20 waiting, 10 delivered, 3 cancelled and 1
    // in_preparation.
    static constexpr std::array<std::string_view, 20> statuses = {
        "waiting",   "waiting",   "waiting",   "waiting",   "waiting",   "waiting",       "delivered",
        "delivered", "delivered", "delivered", "delivered", "delivered", "delivered",     "delivered",
        "delivered", "delivered", "cancelled", "cancelled", "cancelled", "in_preparation"};
    const int id = index + 1;
    // Six draws in ten give a bus order; the flag then decides quantities, seats, address and
    // whether a customer or a trip is written.
    const bool bus = random.below(10) < 6;
    const int day = random.between(1, 60);
    const int hour = random.between(7, 20);
    // The minute is 0, 15, 30 or 45.
    const int minute = random.below(4) * 15;

    std::string items;
    long total = 0;
    // Seat numbers start at 1 to 10 and continue across all items, so the seats in one order are
    // consecutive and distinct. A start of 4 with quantities 2 and then 3 gives "4, 5" and "6, 7,
    // 8".
    int seat = random.between(1, 10);
    const int itemCount = random.between(2, 4);
    for (int i = 0; i < itemCount; ++i) {
        const auto menu = static_cast<std::size_t>(random.below(static_cast<int>(catalog.menus.size())));
        const int quantity = bus ? random.between(1, 3) : random.between(1, 2);
        // The total stays in whole units: 3 × 2500 + 1 × 1000 = 8500, which is written as
        // "8500.00".
        total += static_cast<long>(quantity) * catalog.menuPrices[menu];
        std::string seatNumbers;
        std::string seats;
        if (bus) {
            for (int q = 0; q < quantity; ++q, ++seat) {
                if (q) seatNumbers += ", ";
                seatNumbers += std::to_string(seat);
                if (q) seats += ',';
                // The seat id is id*16 + i*4 + q. With i at most 3 and q at most 2, the offset
                // stays under 16, so ids never collide between orders; order 7, item 2, q 1 gives
                // 121. About one seat in twelve is returned.
                seats += "{\"id\":" + std::to_string(id * 16 + i * 4 + q) + ",\"seat_number\":\"" +
                         std::to_string(seat) +
                         "\",\"statut\":" + (random.below(12) == 0 ? "\"returned\"" : "\"served\"") + "}";
            }
        }
        if (i) items += ',';
        // The item id id*4 + i stays distinct between orders because i < 4. Personal items get
        // null seat_numbers and an empty order_item_seats array. About one item in eight has a
        // comment.
        items +=
            "{\"id\":" + std::to_string(id * 4 + i) + ",\"quantity\":" + std::to_string(quantity) +
            ",\"unit_price\":\"" + std::to_string(catalog.menuPrices[menu]) +
            ".00\",\"seat_numbers\":" + (bus ? jsonString(seatNumbers) : std::string("null")) +
            ",\"comment\":" + (random.below(8) == 0 ? std::string("\"Sans piment\"") : std::string("null")) +
            ",\"menu\":" + catalog.menus[menu] + ",\"order_item_seats\":[" + seats + "]}";
    }

    // Order 7 gets "CMD-100007". The total is complete at this point because all items were
    // rendered first. The text stops after "customer": so that the branch below writes the
    // customer value and then the trip.
    out += "{\"id\":" + std::to_string(id) + ",\"order_ref\":\"CMD-" + std::to_string(100000 + id) +
           "\",\"type\":" + (bus ? "\"bus\"" : "\"personal\"") + ",\"statut\":\"" +
           std::string(random.pick(statuses)) +
           "\",\"delivery_address\":" + (bus ? std::string("null") : jsonString(random.pick(kPlaces))) +
           ",\"delivery_type\":" + (bus ? "null" : "\"delivery\"") +
           ",\"note\":" + (random.below(3) == 0 ? jsonString(random.pick(kNotes)) : std::string("null")) +
           ",\"total_amount\":\"" + std::to_string(total) + ".00\",\"seat_number\":null,\"customer\":";
    // A bus order has a null customer and a trip that reuses the order id. The trip departs on the
    // hour, while created_at below adds the drawn minute. Vehicle and route are copied whole from
    // the catalog fragments.
    if (bus) {
        out +=
            "null,\"trip\":{\"id\":" + std::to_string(id) +
            ",\"collector_name\":" + jsonString(personName(random)) +
            ",\"departure_time\":" + timestamp(day, hour, 0) + ",\"statut\":\"active\",\"vehicule\":" +
            catalog.vehicules[static_cast<std::size_t>(
                random.below(static_cast<int>(catalog.vehicules.size())))] +
            ",\"route\":" +
            catalog.routes[static_cast<std::size_t>(random.below(static_cast<int>(catalog.routes.size())))] +
            "}";
    } else {
        // The customer id is drawn from 1 to 3000, so separate orders may share a customer id with
        // different names.
        out += "{\"id\":" + std::to_string(random.between(1, 3000)) +
               ",\"name\":" + jsonString(personName(random)) + ",\"phone\":" + jsonString(phone(random)) +
               ",\"type\":\"regular\",\"vehicule_desc\":null},\"trip\":null";
    }
    // The user is copied from the catalog, and created_at uses the same day and hour as the trip.
    out += ",\"order_items\":[" + items + "],\"user\":" +
           catalog.users[static_cast<std::size_t>(random.below(static_cast<int>(catalog.users.size())))] +
           ",\"address\":null,\"created_at\":" + timestamp(day, hour, minute) + "}";
}

}  // namespace order_list_generator

// The catalog is built from the same generator before any order, so its draws come first in the
// sequence. An orderCount of 0 gives {"orders":[]}.
inline QByteArray generateOrderListAnswer(int orderCount, quint32 seed = 42) {
    using namespace order_list_generator;
    Random random(seed);
    const Catalog catalog = buildCatalog(random);
    std::string out = "{\"orders\":[";
    // 2200 bytes per order is a size estimate that limits reallocations; longer orders only make
    // the string grow.
    out.reserve(static_cast<std::size_t>(orderCount) * 2200 + 16);
    for (int i = 0; i < orderCount; ++i) {
        if (i) out += ',';
        appendOrder(out, i, catalog, random);
    }
    out += "]}";
    // The bytes are copied into the QByteArray; the std::string is discarded on return.
    return QByteArray(out.data(), static_cast<qsizetype>(out.size()));
}
