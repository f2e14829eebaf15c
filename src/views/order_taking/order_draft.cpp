/*
 * Converts an OrderDraft to and from JSON so it can be kept between runs, and builds the bytes of
 * what an order would send. toJson writes every field, each line as its menu id and name, and a
 * pending send if there is one. fromJson reads these back with simdjson through json::ObjectReader
 * and rejects bytes whose version differs from DraftStore::kVersion or that the reader cannot
 * read. sentContent keeps only the fields that go out and writes its lines with OrderItem::toJson.
 * keepOffered then matches restored lines to the menus offered now.
 */
#include "views/order_taking/order_draft.h"

#include "core/json_reader.h"
#include "platform/draft_store.h"
#include "views/order_taking/order_lines.h"

#include <QDateTime>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// An absent value is written as JSON null, so the key is always present.
Json optionalText(const std::optional<QString>& text) {
    return text ? Json(text->toStdString()) : Json(nullptr);
}

Json optionalInteger(const std::optional<qint64>& value) {
    return value ? Json(*value) : Json(nullptr);
}

// The menu is reduced to its id and name; readLine rebuilds a Menu from only these two, and
// keepOffered later swaps in the current menu.
Json lineJson(const OrderItem& line) {
    return {{"menu_id", optionalInteger(line.menu ? line.menu->id : std::nullopt)},
            {"menu_name", optionalText(line.menu ? line.menu->name : std::nullopt)},
            {"category_name", optionalText(line.categoryName)},
            {"quantity", line.quantity.toStdString()},
            {"unit_price", line.unitPrice.toStdString()},
            {"seat_numbers", optionalText(line.seatNumbers)},
            {"comment", optionalText(line.comment)}};
}

OrderItem readLine(json::Element value) {
    const json::ObjectReader reader(value);
    Menu menu;
    menu.id = reader.integer("menu_id");
    menu.name = reader.text("menu_name");
    OrderItem line;
    line.menu = std::move(menu);
    line.categoryName = reader.text("category_name");
    line.quantity = reader.text("quantity").value_or(QStringLiteral("null"));
    line.unitPrice = reader.text("unit_price").value_or(QStringLiteral("null"));
    line.seatNumbers = reader.text("seat_numbers");
    line.comment = reader.text("comment");
    return line;
}

Json sentJson(const OrderDraft::Sent& sent) {
    // Exceptions are off, so content that does not parse yields a discarded value and is written
    // as null; content that does parse is nested as JSON, not as a string.
    Json content =
        Json::parse(sent.content.constData(), sent.content.constData() + sent.content.size(), nullptr, false);
    return {{"id", sent.id.toStdString()},
            {"pressed_at", sent.pressedAt.toUTC().toString(Qt::ISODateWithMs).toStdString()},
            {"honoured", sent.honoured ? Json(*sent.honoured) : Json(nullptr)},
            {"content", content.is_discarded() ? Json(nullptr) : std::move(content)}};
}

std::optional<OrderDraft::Sent> readSent(json::Element value) {
    const json::ObjectReader reader(value);
    const auto content = reader.find("content");
    const std::optional<QString> id = reader.text("id");
    const QDateTime pressedAt =
        QDateTime::fromString(reader.text("pressed_at").value_or(QString()), Qt::ISODateWithMs);
    // A pending send needs content, a non-empty id and a valid press time, or it is dropped on its
    // own while the rest of the draft still loads.
    if (!content || !id || id->isEmpty() || !pressedAt.isValid()) return std::nullopt;
    // The content element is turned back into bytes with simdjson.
    OrderDraft::Sent sent{*id, pressedAt, QByteArray::fromStdString(simdjson::to_string(*content)), {}};
    if (const auto honoured = reader.find("honoured"); honoured && honoured->is_bool())
        sent.honoured = bool(*honoured);
    return sent;
}

}  // namespace

QByteArray OrderDraft::sentContent() const {
    Json lineList = Json::array();
    // Lines here take OrderItem's own JSON form, not the lineJson form used for the stored draft.
    for (const OrderItem& line : lines) lineList.push_back(line.toJson());
    // The texts shown beside the ids and the line being prepared do not go out.
    const Json content = {{"vehicule_id", vehiculeId},
                          {"collector", collector.toStdString()},
                          {"route_id", optionalInteger(routeId)},
                          {"name", name.toStdString()},
                          {"phone", phone.toStdString()},
                          {"place", place.toStdString()},
                          {"picked_address_id", optionalInteger(pickedAddressId)},
                          {"notes", notes.toStdString()},
                          {"lines", std::move(lineList)}};
    // ordered_json keeps keys in the order written, so equal content dumps to equal bytes.
    return QByteArray::fromStdString(content.dump());
}

QByteArray OrderDraft::toJson() const {
    Json lineList = Json::array();
    for (const OrderItem& line : lines) lineList.push_back(lineJson(line));
    Json draft = {{"version", DraftStore::kVersion},
                  {"saved_at", QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs).toStdString()},
                  {"vehicule_id", vehiculeId},
                  {"vehicule_text", vehiculeText.toStdString()},
                  {"collector", collector.toStdString()},
                  {"route_id", optionalInteger(routeId)},
                  {"route_name", routeName.toStdString()},
                  {"seats", seats.toStdString()},
                  {"name", name.toStdString()},
                  {"phone", phone.toStdString()},
                  {"place", place.toStdString()},
                  {"picked_address_id", optionalInteger(pickedAddressId)},
                  {"picked_address_text", pickedAddressText.toStdString()},
                  {"comment", comment.toStdString()},
                  {"notes", notes.toStdString()},
                  {"lines", std::move(lineList)}};
    // The "sent" key appears only while a press is pending.
    if (sent) draft["sent"] = sentJson(*sent);
    return QByteArray::fromStdString(draft.dump());
}

std::optional<OrderDraft> OrderDraft::fromJson(const QByteArray& bytes) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    // A parse error returns none before any field is read.
    if (parser.parse(bytes.constData(), static_cast<size_t>(bytes.size())).get(root)) return std::nullopt;
    try {
        const json::ObjectReader reader(root);
        // A missing version also fails this comparison.
        if (reader.integer("version") != DraftStore::kVersion) return std::nullopt;
        OrderDraft draft;
        // A missing text becomes empty and a missing vehicle id becomes 0, while the optional ids
        // stay empty.
        draft.vehiculeId = reader.integer("vehicule_id").value_or(0);
        draft.vehiculeText = reader.text("vehicule_text").value_or(QString());
        draft.collector = reader.text("collector").value_or(QString());
        draft.routeId = reader.integer("route_id");
        draft.routeName = reader.text("route_name").value_or(QString());
        draft.seats = reader.text("seats").value_or(QString());
        draft.name = reader.text("name").value_or(QString());
        draft.phone = reader.text("phone").value_or(QString());
        draft.place = reader.text("place").value_or(QString());
        draft.pickedAddressId = reader.integer("picked_address_id");
        draft.pickedAddressText = reader.text("picked_address_text").value_or(QString());
        draft.comment = reader.text("comment").value_or(QString());
        draft.notes = reader.text("notes").value_or(QString());
        if (const auto list = reader.find("lines")) {
            for (json::Element element : json::ObjectReader::asArray(*list, "lines"))
                draft.lines.append(readLine(element));
        }
        // A "sent" value that is not an object is ignored instead of failing the draft.
        if (const auto sent = reader.find("sent"); sent && sent->is_object()) draft.sent = readSent(*sent);
        return draft;
    } catch (const json::ReadError&) {
        return std::nullopt;
    }
}

QString OrderDraft::summary() const {
    QStringList parts;
    if (!vehiculeText.isEmpty()) parts << QStringLiteral("Véhicule : ") + vehiculeText;
    if (!collector.isEmpty()) parts << QStringLiteral("Collecteur : ") + collector;
    if (!name.isEmpty() || !phone.isEmpty())
        parts << QStringLiteral("Client : ") + QStringList{name, phone}.join(QStringLiteral(" - "));
    const QString count =
        lines.size() == 1 ? QStringLiteral("1 ligne") : QStringLiteral("%1 lignes").arg(lines.size());
    parts << count + QStringLiteral(" - Total : ") + order_lines::moneyText(order_lines::total(lines)) +
                 QStringLiteral(" FCFA");
    return parts.join(u'\n');
}

QList<OrderItem> order_draft::keepOffered(const QList<OrderItem>& lines,
                                          const QList<MenuCategorie>& categories, QStringList* gone) {
    QList<OrderItem> kept;
    for (const OrderItem& line : lines) {
        // A line without a menu or a menu id never matches, so its name goes to gone.
        const std::optional<qint64> id = line.menu ? line.menu->id : std::nullopt;
        const Menu* found = nullptr;
        for (const MenuCategorie& category : categories) {
            for (const Menu& menu : category.menus) {
                // The first menu with that id, in category order, wins.
                if (id && menu.id == id) {
                    found = &menu;
                    break;
                }
            }
            if (found) break;
        }
        if (!found) {
            // The name is taken from the line's own menu, or "Menu" when it has none.
            if (gone) gone->append(line.menu && line.menu->name ? *line.menu->name : QStringLiteral("Menu"));
            continue;
        }
        OrderItem restored = line;
        // Only the menu is replaced, so the line keeps the quantity and unit price it was added
        // with.
        restored.menu = *found;
        kept.append(std::move(restored));
    }
    return kept;
}
