#pragma once

#include "catalog.h"
#include "endpoint_stats.h"
#include "http.h"
#include "ledger.h"

#include <QList>
#include <QRandomGenerator>

// What all clients share; everything runs on one thread, so plain members are enough.
struct LoadShared {
    Catalog catalog;
    QString password;
    Budget& budget;
    EndpointStats& stats;
    Ledger& ledger;
};

// One member of staff: signs in with an own token, then takes operations from the shared budget one
// after the other, in a mix close to a busy service (lists, bus and personal orders, purchases, status
// changes of the orders it created, now and then two status changes of one order at once).
class LoadClient {
public:
    LoadClient(int index, QString baseUrl, quint32 seed, LoadShared& shared);

    [[nodiscard]] QCoro::Task<void> run();

private:
    struct OwnOrder {
        qint64 id = 0;
        bool bus = false;
    };
    enum class Change { Deliver, ReturnSeats, Cancel };

    [[nodiscard]] QCoro::Task<bool> signIn();
    [[nodiscard]] QCoro::Task<void> step();
    [[nodiscard]] QCoro::Task<void> listOrders();
    [[nodiscard]] QCoro::Task<void> listTransactions();
    [[nodiscard]] QCoro::Task<void> createOrder(bool bus);
    [[nodiscard]] QCoro::Task<void> createPurchase();
    [[nodiscard]] QCoro::Task<void> changeStatus();
    [[nodiscard]] QCoro::Task<void> raceStatus();

    [[nodiscard]] Json busOrderBody(Ledger::Order& order);
    [[nodiscard]] Json personalOrderBody(Ledger::Order& order);
    // The request for one change; fills the status the order ends in when it is accepted.
    [[nodiscard]] QNetworkReply* sendChange(qint64 orderId, Change change, Ledger::StatusChange& outcome);
    [[nodiscard]] static QString endpointOf(Change change);
    [[nodiscard]] Change pickChange(bool bus);
    [[nodiscard]] int pick(int size) {
        return static_cast<int>(m_random.bounded(static_cast<quint32>(size)));
    }
    [[nodiscard]] std::optional<OwnOrder> takeWaitingOrder();

    int m_index;
    Http m_http;
    QRandomGenerator m_random;
    LoadShared& m_shared;
    QList<OwnOrder> m_waiting;
};

// The shortest text that reads back as the same number, with a decimal point ("5000.0").
[[nodiscard]] std::string numberText(double value);
