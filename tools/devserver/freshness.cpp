/*
 * Derives HTTP validators from a random run tag, a write count and the second of the last write.
 * Callers must call recordWrite after each write for tags and dates to move; unchanged then
 * answers a conditional GET from the two request headers.
 */
#include "freshness.h"

#include <QLocale>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// The C locale keeps English day and month names whatever the system locale.
constexpr auto kHttpDateFormat = "ddd, dd MMM yyyy hh:mm:ss 'GMT'";

QByteArray opaqueTag(QByteArray tag) {
    tag = tag.trimmed();
    // Dropping W/ makes the comparison weak, so a strong form of the same tag also matches.
    if (tag.startsWith("W/")) tag.remove(0, 2);
    return tag;
}

}  // namespace

Freshness::Freshness()
    : m_run(QByteArray::number(QRandomGenerator::system()->generate64(), 36)),
      m_lastWrite(QDateTime::currentSecsSinceEpoch()) {}

void Freshness::recordWrite() {
    ++m_writes;
    // Example: with the last write at second 1000, another write during second 1000 gives 1001.
    m_lastWrite = std::max(QDateTime::currentSecsSinceEpoch(), m_lastWrite + 1);
}

QByteArray Freshness::etag(qint64 userId) const {
    return "W/\"" + m_run + '-' + QByteArray::number(m_writes) + '-' + QByteArray::number(userId) + '"';
}

QByteArray Freshness::lastModified() const {
    return httpDate(m_lastWrite);
}

bool Freshness::unchanged(const QByteArray& ifNoneMatch, const QByteArray& ifModifiedSince,
                          qint64 userId) const {
    if (!ifNoneMatch.trimmed().isEmpty()) {
        const QByteArray current = opaqueTag(etag(userId));
        for (const QByteArray& tag : ifNoneMatch.split(',')) {
            if (tag.trimmed() == "*" || opaqueTag(tag) == current) return true;
        }
        // A sent If-None-Match that matches nothing returns false, even when If-Modified-Since
        // would match.
        return false;
    }
    if (ifModifiedSince.isEmpty()) return false;
    const QDateTime since = QLocale::c().toDateTime(QString::fromLatin1(ifModifiedSince.trimmed()),
                                                    QString::fromLatin1(kHttpDateFormat));
    if (!since.isValid()) return false;
    QDateTime utc = since;
    utc.setTimeSpec(Qt::UTC);
    return m_lastWrite <= utc.toSecsSinceEpoch();
}

QByteArray httpDate(qint64 secondsSinceEpoch) {
    return QLocale::c()
        .toString(QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, Qt::UTC),
                  QString::fromLatin1(kHttpDateFormat))
        .toLatin1();
}
