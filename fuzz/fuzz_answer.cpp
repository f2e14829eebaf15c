// The decoding of an answer: content type and charset, then the JSON payload as the requests read
// it. Input: one byte picks the payload reader ('a' to 'o'), one byte the content type ('a' to 'p'
// for a body received with its padding, 'A' to 'P' for one without; 'p'/'P' takes the content
// type from the input, up to the first newline), then the body.
//
// Checked besides not crashing: a UTF-8 body, which skips the text decoder, is accepted exactly
// when the text decoder accepts it and its text parses.

#include "services/answer_body.h"

#include "models/addresse.h"
#include "models/bus_route.h"
#include "models/company.h"
#include "models/menu_categorie.h"
#include "models/order.h"
#include "models/product.h"
#include "models/product_categorie.h"
#include "models/transaction.h"
#include "models/user.h"

#include <simdjson.h>

#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

void fail(const char* what) {
    std::fprintf(stderr, "property violated: %s\n", what);
    std::abort();
}

using Read = void (*)(const json::ObjectReader&);

template <typename Record>
void list(const json::ObjectReader& body, std::string_view key) {
    (void)api::listAt<Record>(body, key);
}

template <typename Record>
void withMessage(const json::ObjectReader& body, std::string_view key) {
    (void)api::objectAt<Record>(body, key);
    (void)body.text("message");
}

constexpr std::array<Read, 15> kReads = {
    [](const json::ObjectReader& b) { list<Order>(b, "orders"); },
    [](const json::ObjectReader& b) { withMessage<Order>(b, "order"); },
    [](const json::ObjectReader& b) {
        (void)api::objectAt<User>(b, "user");
        (void)b.text("token");
    },
    [](const json::ObjectReader& b) { (void)api::firstValidationMessage(b); },
    [](const json::ObjectReader& b) {
        (void)b.text("message");
        (void)b.text("error");
    },
    [](const json::ObjectReader& b) { list<Transaction>(b, "transactions"); },
    [](const json::ObjectReader& b) { list<MenuCategorie>(b, "menu_categories"); },
    [](const json::ObjectReader& b) { list<Company>(b, "companies"); },
    [](const json::ObjectReader& b) { list<Product>(b, "products"); },
    [](const json::ObjectReader& b) { list<ProductCategorie>(b, "categories"); },
    [](const json::ObjectReader& b) { list<Addresse>(b, "addresses"); },
    [](const json::ObjectReader& b) { list<BusRoute>(b, "routes"); },
    [](const json::ObjectReader& b) { withMessage<Product>(b, "product"); },
    [](const json::ObjectReader& b) { withMessage<Transaction>(b, "transaction"); },
    [](const json::ObjectReader& b) { withMessage<ProductCategorie>(b, "category"); },
};

struct ContentType {
    const char* value;
    bool utf8;  // the body goes to the parser as it is, without the text decoder
};

constexpr std::array<ContentType, 15> kContentTypes = {{
    {"application/json", true},
    {"application/json; charset=utf-8", true},
    {"application/json; charset=UTF-8", true},
    {"application/json;charset=\"utf-8\"", true},
    {"application/json; charset=iso-8859-1", false},
    {"application/json; charset=windows-1252", false},
    {"application/json; charset=utf-16", false},
    {"application/json; charset=utf-16le", false},
    {"application/json; charset=utf-16be", false},
    {"application/json; charset=utf-32", false},
    {"text/html; charset=UTF-8", true},
    {"text/html", false},
    {"", false},
    {"application/json; charset=x-unknown", false},
    {"Application/JSON; Charset=Utf_8", true},
}};

// The slow path: decode to text, re-encode, parse.
bool decodesAndParses(const HttpAnswer& answer) {
    QByteArray utf8;
    try {
        utf8 = api::decodeBody(answer.contentType, answer.body).toUtf8();
    } catch (const json::ReadError&) {
        return false;
    }
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    return parser.parse(utf8.constData(), static_cast<size_t>(utf8.size())).get(root) == simdjson::SUCCESS &&
           root.is_object();
}

// As the network thread hands it over: the body's block has the padding allocated past its end.
QByteArray receivedBody(const char* data, qsizetype size) {
    QByteArray body;
    body.reserve(size + HttpAnswer::kBodyPadding);
    body.append(data, size);
    body.append(HttpAnswer::kBodyPadding, '\0');
    body.chop(HttpAnswer::kBodyPadding);
    return body;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    const Read read = kReads[static_cast<uint8_t>(data[0] - 'a') % kReads.size()];
    const bool padded = data[1] >= 'a';
    const auto type = static_cast<uint8_t>((data[1] | 0x20) - 'a') % (kContentTypes.size() + 1);
    std::string_view rest(reinterpret_cast<const char*>(data) + 2, size - 2);

    HttpAnswer answer;
    answer.status = 200;
    bool utf8 = false;
    if (type < kContentTypes.size()) {
        answer.contentType = kContentTypes[type].value;
        utf8 = kContentTypes[type].utf8;
    } else {
        const size_t newline = rest.find('\n');
        if (newline == std::string_view::npos) return 0;
        answer.contentType = QByteArray(rest.data(), static_cast<qsizetype>(newline));
        rest.remove_prefix(newline + 1);
    }
    const auto bodySize = static_cast<qsizetype>(rest.size());
    answer.body = padded ? receivedBody(rest.data(), bodySize) : QByteArray(rest.data(), bodySize);

    bool parsed = false;
    try {
        api::AnswerBody body(answer);
        const json::ObjectReader& object = body.object();
        parsed = true;
        read(object);
    } catch (const json::ReadError&) {
    }
    if (utf8 && parsed != decodesAndParses(answer))
        fail("the UTF-8 path and the text decoder disagree on a body");
    return 0;
}
