#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include <optional>

// The session values of the current ApiClient. Reads see the last write of the run at once.
namespace base_service {

// "" when no token is stored.
QCoro::Task<QString> getToken();
// 0 when no restaurant id is stored.
QCoro::Task<qint64> getRestaurantId();
// Removes every stored key and the token; always true.
QCoro::Task<bool> logout();

QCoro::Task<> setToken(QString token);
QCoro::Task<> setUserId(qint64 userId);
QCoro::Task<> setRestaurantId(qint64 restaurantId);
QCoro::Task<> setUser(QString userJson);
QCoro::Task<std::optional<QString>> getUser();

}  // namespace base_service
