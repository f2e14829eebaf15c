#pragma once

#include "models/api_response.h"
#include "models/order.h"
#include "models/order_item.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <QCoro/QCoroTask>

namespace order_service {

// With `since`, the copy it names may be answered as unchanged.
QCoro::Task<ApiResponse<QList<Order>>> getOrders(std::optional<Validators> since = std::nullopt);
// Each write takes the submission id of what the user pressed for; empty sends none (see
// api::addSubmissionId).
QCoro::Task<ApiResponse<Order>> changeOrderStatut(qint64 orderId, QString statut, QString submissionId = {});
// Delivered, with the seats whose meals came back.
QCoro::Task<ApiResponse<Order>> changeOrderStatutWithReturn(qint64 orderId, QStringList returnedSeats,
                                                            QString submissionId = {});

// New orders start as "waiting"; ids and the total travel as text.
QCoro::Task<ApiResponse<Order>> creatBusOrder(QString note, QList<OrderItem> items, qint64 vehiculeId,
                                              qint64 routeId, QString collectorName, double total,
                                              QString submissionId = {});
// `addressId` 0: the delivery place was typed, not picked from the known addresses.
QCoro::Task<ApiResponse<Order>> creatIndividualOrder(QString deliveryPlace, qint64 addressId, QString note,
                                                     QList<OrderItem> items, QString customerName,
                                                     QString customerPhone, double total,
                                                     QString submissionId = {});

}  // namespace order_service
