#pragma once

#include "services/api_request.h"

#include <QList>

#include <variant>

namespace api {

// The mapping of the account requests without payload: 200 gives the body's "message" as message;
// the listed statuses give the body's "message" as error text; 422 the first validation message;
// anything else the generic text.
[[nodiscard]] Reader<std::monostate> accountOutcome(QList<int> statusesWithMessage);

}  // namespace api
