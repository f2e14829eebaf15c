#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QTextStream>

#include <map>
#include <vector>

// One finished exchange as the client saw it.
struct Answer {
    int status = 0;  // 0 when no HTTP answer arrived
    QByteArray body;
    QString networkError;
    qint64 elapsedNs = 0;
};

enum class Failure { Connection, ServerError, Unexpected, Locked };

// Per endpoint: how many requests, how they failed and how long they took.
class EndpointStats {
public:
    // Counts the answer; false (and a failure of the matching kind) unless its status is expected.
    bool record(const QString& endpoint, const Answer& answer, QList<int> expected = {200});

    [[nodiscard]] int requests() const;
    [[nodiscard]] int failures(Failure kind) const;
    [[nodiscard]] int failures() const;
    [[nodiscard]] const QString& firstFailure() const { return m_firstFailure; }
    // A table of count, throughput over the given wall time, latency percentiles and failures.
    void print(QTextStream& out, double seconds) const;

private:
    struct Endpoint {
        std::vector<qint64> latenciesNs;
        std::map<Failure, int> failures;
    };
    std::map<QString, Endpoint> m_endpoints;
    QString m_firstFailure;
};
