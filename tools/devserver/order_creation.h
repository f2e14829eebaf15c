#pragma once

#include "router.h"

// POST /api/orders: validates a bus or personal order and writes it with its trip or customer,
// lines and seats in one transaction.
[[nodiscard]] Reply createOrder(RequestContext& context);
