#pragma once

#include "models/order.h"
#include "views/orders/receipt_layout.h"

#include <QByteArray>
#include <QPointer>
#include <QWidget>

#include <QCoro/QCoroTask>

#include <memory>
#include <optional>

// The order receipt: made from the order as it was when asked for, with the signed-in user's
// restaurant and logo. The flows take everything by value and never touch the screen that started
// them; they stop when `window` is gone. A failure shows a red bar on the window and hands nothing on.
namespace receipt {

// True while a receipt started with this flag is being made: a second start is ignored.
using BusyFlag = std::shared_ptr<bool>;

// The A4 receipt as PDF bytes; no value when it cannot be made.
QCoro::Task<std::optional<QByteArray>> generateOrderPDF(Order order);

// Opens the print preview with both formats, starting with the one used last.
QCoro::Task<> printTransaction(Order order, QPointer<QWidget> window, BusyFlag busy = nullptr);

// Writes the A4 receipt as order_<id>.pdf in the temporary directory and hands it to the share service.
QCoro::Task<> shareTransaction(Order order, QPointer<QWidget> window, BusyFlag busy = nullptr);

// The print format chosen last, kept in the preferences.
[[nodiscard]] ReceiptFormat rememberedFormat();
void rememberFormat(ReceiptFormat format);

}  // namespace receipt
