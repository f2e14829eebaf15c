#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

// What the clients were told succeeded; the database must hold exactly this on top of the seed.
struct Ledger {
    struct Seat {
        QString number;
        double unitPrice = 0;
    };
    struct Order {
        bool bus = false;
        int items = 0;
        QList<Seat> seats;
        double total = 0;
    };
    struct StatusChange {
        QString statut;
        QStringList returnedSeats;
        double sale = 0;
    };

    QHash<qint64, Order> orders;
    QHash<qint64, StatusChange> statusChanges;
    QHash<qint64, int> purchases;  // transaction id → lines
    int purchaseLines = 0;
    QHash<qint64, double> stockAdded;  // product id → quantity bought
    int signIns = 0;
    // Writes whose outcome the client cannot know (no answer, or an answer it could not read): the
    // counts may then differ by that much without anything being lost.
    int uncertainWrites = 0;
    // Two status changes of one order sent at once must end with exactly one accepted.
    int races = 0;
    int raceViolations = 0;
    QString firstRaceViolation;
    // Answers the client could not make sense of (a 200 with an unexpected shape).
    int clientErrors = 0;
    QString firstClientError;
    QSet<QString> phones;
    QSet<QString> typedAddresses;
};

// Shared by all clients: operations left and the end of the load phase.
class Budget {
public:
    Budget(int operations, int seconds) : m_remaining(operations), m_deadline(seconds * 1000LL) {}
    // Takes one operation; false once the count or the time is used up.
    bool take() {
        if (m_remaining <= 0 || m_deadline.hasExpired()) return false;
        --m_remaining;
        return true;
    }

private:
    int m_remaining;
    QDeadlineTimer m_deadline;
};
