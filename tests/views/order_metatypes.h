#pragma once
// Orders as columns of data-driven tests, declared once for every file of a unity batch.
#include "models/order.h"

#include <QMetaType>

Q_DECLARE_METATYPE(Order)
Q_DECLARE_METATYPE(OrderItem)
