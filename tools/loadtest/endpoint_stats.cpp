/*
 * Keeps, per endpoint name, the latency of every request and a count of failures by kind, and
 * prints them as a fixed-width table. record is the only writer: it stores the latency of every
 * answer, failed or not, and judges success against the expected statuses. The first failure seen
 * across all endpoints is kept as text for the caller.
 */
#include "endpoint_stats.h"

#include <algorithm>
#include <cmath>

namespace {

// Nearest rank on sorted values.
double percentileMs(const std::vector<qint64>& sorted, double fraction) {
    if (sorted.empty()) return 0;
    // Nearest rank: with 4 values and 0.50 the rank is ceil(2.0) = 2, the second smallest.
    // Clamping to at least 1 makes a fraction of 0 give the smallest value, and nanoseconds are
    // divided by 1e6 to give ms.
    const auto rank = static_cast<std::size_t>(std::ceil(fraction * static_cast<double>(sorted.size())));
    return static_cast<double>(sorted[std::clamp<std::size_t>(rank, 1, sorted.size()) - 1]) / 1e6;
}

Failure classify(const Answer& answer) {
    // Order matters: no answer is a connection failure, a locked-database body outranks its
    // status, and only after that is 5xx told apart from everything else.
    if (answer.status == 0) return Failure::Connection;
    if (answer.body.toLower().contains("database is locked")) return Failure::Locked;
    if (answer.status >= 500) return Failure::ServerError;
    return Failure::Unexpected;
}

QString describe(const QString& endpoint, const Answer& answer) {
    if (answer.status == 0) return endpoint + ": " + answer.networkError;
    // Only the first 200 bytes of the body go into the text.
    return endpoint +
           QStringLiteral(": HTTP %1 %2").arg(answer.status).arg(QString::fromUtf8(answer.body.left(200)));
}

}  // namespace

bool EndpointStats::record(const QString& endpoint, const Answer& answer, QList<int> expected) {
    Endpoint& entry = m_endpoints[endpoint];
    entry.latenciesNs.push_back(answer.elapsedNs);
    // A locked-database body counts as a failure even when its status is expected, such as a 200
    // whose body mentions the lock.
    const bool locked = answer.body.toLower().contains("database is locked");
    if (answer.status != 0 && expected.contains(answer.status) && !locked) return true;
    ++entry.failures[classify(answer)];
    // Later failures never replace the stored one.
    if (m_firstFailure.isEmpty()) m_firstFailure = describe(endpoint, answer);
    return false;
}

int EndpointStats::requests() const {
    int total = 0;
    for (const auto& [name, entry] : m_endpoints) total += static_cast<int>(entry.latenciesNs.size());
    return total;
}

int EndpointStats::failures(Failure kind) const {
    int total = 0;
    for (const auto& [name, entry] : m_endpoints) {
        const auto found = entry.failures.find(kind);
        if (found != entry.failures.end()) total += found->second;
    }
    return total;
}

int EndpointStats::failures() const {
    return failures(Failure::Connection) + failures(Failure::ServerError) + failures(Failure::Unexpected) +
           failures(Failure::Locked);
}

void EndpointStats::print(QTextStream& out, double seconds) const {
    const auto column = [&out](const QString& text, int width) { out << text.leftJustified(width) << ' '; };
    const auto number = [&out](double value, int width, int decimals) {
        out << QString::number(value, 'f', decimals).rightJustified(width) << ' ';
    };
    column(QStringLiteral("endpoint"), 40);
    // These header widths match the row columns: 8 characters for counts, rates and times, 5 for
    // each failure kind.
    out << "requests    req/s   p50 ms   p90 ms   p99 ms   max ms  conn   5xx unexp lockd\n";
    for (const auto& [name, entry] : m_endpoints) {
        std::vector<qint64> sorted = entry.latenciesNs;
        std::sort(sorted.begin(), sorted.end());
        const auto failed = [&entry](Failure kind) {
            const auto found = entry.failures.find(kind);
            return found == entry.failures.end() ? 0 : found->second;
        };
        column(name, 40);
        number(static_cast<double>(sorted.size()), 8, 0);
        number(seconds > 0 ? static_cast<double>(sorted.size()) / seconds : 0, 8, 1);
        number(percentileMs(sorted, 0.50), 8, 1);
        number(percentileMs(sorted, 0.90), 8, 1);
        number(percentileMs(sorted, 0.99), 8, 1);
        number(sorted.empty() ? 0 : static_cast<double>(sorted.back()) / 1e6, 8, 1);
        number(failed(Failure::Connection), 5, 0);
        number(failed(Failure::ServerError), 5, 0);
        number(failed(Failure::Unexpected), 5, 0);
        number(failed(Failure::Locked), 5, 0);
        out << '\n';
    }
    column(QStringLiteral("all"), 40);
    number(requests(), 8, 0);
    // requests() / seconds divides an int by a double, so the overall rate keeps its fraction.
    number(seconds > 0 ? requests() / seconds : 0, 8, 1);
    out << '\n';
}
