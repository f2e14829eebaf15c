// Every record reader on arbitrary JSON. The first byte picks the record ('A' to 'V', one per
// record; 'W' to 'Z' a list answer), the rest is the JSON text.
//
// Besides not crashing, these properties are checked:
// - reading inside a ReadScope (shared texts and nested records) gives the same fields as a plain
//   read, and fails exactly when the plain read fails;
// - a user written with toJson reads back as the same user;
// - a list answer ('W' to 'Z') read element by element gives the records of a read of its whole
//   parse, and fails exactly when that read fails, whether the text is JSON or not.

#include "list_reads.h"
#include "record_text.h"

#include "core/json_reader.h"
#include "models/accompaniment_menu.h"
#include "models/addresse.h"
#include "models/bus_route.h"
#include "models/company.h"
#include "models/customer.h"
#include "models/drink_menu.h"
#include "models/menu.h"
#include "models/menu_categorie.h"
#include "models/order.h"
#include "models/order_item.h"
#include "models/order_item_seat.h"
#include "models/plat.h"
#include "models/product.h"
#include "models/product_categorie.h"
#include "models/restaurant.h"
#include "models/transaction.h"
#include "models/transaction_item.h"
#include "models/trip.h"
#include "models/user.h"
#include "models/vehicule.h"

#include <simdjson.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

template <typename Record>
std::optional<QString> plainRead(json::Element value) {
    try {
        return fuzz::recordText(Record::fromJson(value));
    } catch (const json::ReadError&) {
        return std::nullopt;
    }
}

template <typename Record>
void readRecord(json::Element root) {
    const std::optional<QString> plain = plainRead<Record>(root);
    std::optional<QString> scoped;
    {
        const json::ReadScope scope;
        scoped = plainRead<Record>(root);
    }
    if (plain != scoped) fail("a read in a scope differs from a plain read");
}

// What a list request does with its answer: the array under `key` of the root object, read in
// one scope; then each element read on its own must give the same record.
template <typename Record>
void readList(json::Element root, std::string_view key) {
    std::optional<QList<Record>> list;
    try {
        const json::ObjectReader body(root);
        const auto value = body.find(key);
        if (!value) return;
        list = json::readList<Record>(*value);
    } catch (const json::ReadError&) {
    }
    if (!root.is_object()) return;
    json::Element value;
    if (simdjson::dom::object(root).at_key(key).get(value) != simdjson::SUCCESS || !value.is_array()) return;
    bool allRead = true;
    qsizetype index = 0;
    for (json::Element element : simdjson::dom::array(value)) {
        const std::optional<QString> plain = plainRead<Record>(element);
        if (!plain) {
            allRead = false;
            break;
        }
        if (list && (index >= list->size() || fuzz::recordText(list->at(index)) != *plain))
            fail("a list element differs from the same element read alone");
        ++index;
    }
    if (list && allRead && index != list->size()) fail("a list read has more records than elements");
    if (list.has_value() != allRead) fail("a list read and its elements read alone disagree on failure");
}

void writeUserBack(json::Element root) {
    User user;
    try {
        user = User::fromJson(root);
    } catch (const json::ReadError&) {
        return;
    }
    const std::string written = user.toJson().dump();
    simdjson::dom::parser parser;
    simdjson::dom::element again;
    if (parser.parse(written).get(again) != simdjson::SUCCESS) fail("a written user is not JSON");
    if (!(User::fromJson(again) == user)) fail("a written user reads back differently");
}

using Read = void (*)(json::Element);

constexpr std::array<Read, 26> kReads = {
    &readRecord<Accompaniment>,
    &readRecord<AccompanimentMenu>,
    &readRecord<Addresse>,
    &readRecord<BusRoute>,
    &readRecord<Company>,
    &readRecord<Customer>,
    &readRecord<Drink>,
    &readRecord<DrinkMenu>,
    &readRecord<Menu>,
    &readRecord<MenuCategorie>,
    &readRecord<Order>,
    &readRecord<OrderItem>,
    &readRecord<OrderItemSeat>,
    &readRecord<Plat>,
    &readRecord<Product>,
    &readRecord<ProductCategorie>,
    &readRecord<Restaurant>,
    &readRecord<Transaction>,
    &readRecord<TransactionItem>,
    &readRecord<Trip>,
    [](json::Element root) {
        readRecord<User>(root);
        writeUserBack(root);
    },
    &readRecord<Vehicule>,
    [](json::Element root) { readList<Order>(root, "orders"); },
    [](json::Element root) { readList<Transaction>(root, "transactions"); },
    [](json::Element root) { readList<MenuCategorie>(root, "menu_categories"); },
    [](json::Element root) { readList<Company>(root, "companies"); },
};

// A list answer read element by element gives what the read of its whole parse gives, and fails
// on the same texts, JSON or not.
template <typename Record>
void sameAsElementRead(std::string_view text, std::string_view key) {
    if (fuzz::listFromWholeParse<Record>(text, key) != fuzz::listFromElements<Record>(text, key))
        fail("the list read element by element differs from the read of the whole parse");
}

using ListCheck = void (*)(std::string_view);

constexpr std::array<ListCheck, 4> kListChecks = {
    [](std::string_view text) { sameAsElementRead<Order>(text, "orders"); },
    [](std::string_view text) { sameAsElementRead<Transaction>(text, "transactions"); },
    [](std::string_view text) { sameAsElementRead<MenuCategorie>(text, "menu_categories"); },
    [](std::string_view text) { sameAsElementRead<Company>(text, "companies"); },
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const std::size_t pick = static_cast<uint8_t>(data[0] - 'A') % kReads.size();
    const Read read = kReads[pick];
    if (pick >= kReads.size() - kListChecks.size())
        kListChecks[pick - (kReads.size() - kListChecks.size())](
            std::string_view(reinterpret_cast<const char*>(data) + 1, size - 1));
    // One parser for the run, as a worker keeps one; it copies the text into its padded buffer.
    static simdjson::dom::parser parser;
    simdjson::dom::element root;
    if (parser.parse(reinterpret_cast<const char*>(data) + 1, size - 1).get(root) != simdjson::SUCCESS)
        return 0;
    read(root);
    return 0;
}
