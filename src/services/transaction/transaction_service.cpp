/*
 * Builds the two transaction requests. The list fetch goes through the shared restaurant-list
 * helper. A purchase is posted as JSON whose keys keep their insertion order through ordered_json,
 * and whose amounts travel as text. For the purchase, api::perform is asked for a token and a
 * restaurant, and the request builder receives them in the session it is given.
 */
#include "services/transaction/transaction_service.h"

#include "core/number_text.h"
#include "services/api_request.h"

namespace transaction_service {
namespace {

using nlohmann::ordered_json;

// Amounts go out as the text numbers::formatDouble gives, not as JSON numbers, so their exact
// written form comes from that one formatter.
std::string numberText(double value) {
    return numbers::formatDouble(value).toStdString();
}

ordered_json lineJson(const PurchaseLine& line) {
    ordered_json object;
    object["product_id"] = line.productId;
    // The quantity is a variant, and whichever alternative it holds becomes a JSON value of that
    // same type.
    object["quantity"] = std::visit([](auto quantity) { return ordered_json(quantity); }, line.quantity);
    object["unit_price"] = line.unitPrice;
    return object;
}

}  // namespace

QCoro::Task<ApiResponse<QList<Transaction>>> getTransactions(std::optional<Validators> since) {
    return api::restaurantList<Transaction>(QStringLiteral("/api/transactions"), "transactions",
                                            std::move(since));
}

// The builder lambda captures every argument by value, so it holds its own copies and does not
// refer to this function's parameters when api::perform calls it.
QCoro::Task<ApiResponse<Transaction>> creatTransaction(QList<PurchaseLine> details, double totalAmount,
                                                       double paidAmount, double discount,
                                                       QString submissionId) {
    return api::perform<Transaction>(
        api::Needs::TokenAndRestaurant,
        [details, totalAmount, paidAmount, discount, submissionId](const api::Session& session) {
            ordered_json lines = ordered_json::array();
            for (const PurchaseLine& line : details) lines.push_back(lineJson(line));
            ordered_json body;
            // The restaurant id is sent as a decimal string, not as a JSON number, like the
            // amounts below.
            body["restaurant_id"] = std::to_string(session.restaurantId);
            body["type"] = "purchase";
            body["total_amount"] = numberText(totalAmount);
            body["paid_amount"] = numberText(paidAmount);
            body["discount"] = numberText(discount);
            body["details"] = std::move(lines);
            HttpRequest request = api::postJson(QStringLiteral("/api/transactions"), session.token, body);
            request.logAnswer = true;
            api::addSubmissionId(request, submissionId);
            return request;
        },
        api::recordWithMessage<Transaction>("transaction"));
}

}  // namespace transaction_service
