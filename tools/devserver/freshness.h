#pragma once

#include <QByteArray>
#include <QDateTime>

// Validators of GET answers. Every answer of this run depends only on what was written through it,
// so one count of writes serves every list: any write changes every tag, which can only cost a
// client a full reload it did not strictly need. A random run tag keeps a restarted server (whose
// count starts again) from confirming what a client kept from an earlier run.
class Freshness {
public:
    Freshness();

    void recordWrite();

    // Weak: the same list goes out gzipped or not, byte-identical once inflated.
    [[nodiscard]] QByteArray etag(qint64 userId) const;
    [[nodiscard]] QByteArray lastModified() const;
    // True when the client's copy is still the current answer: If-None-Match when sent (it wins),
    // else If-Modified-Since.
    [[nodiscard]] bool unchanged(const QByteArray& ifNoneMatch, const QByteArray& ifModifiedSince,
                                 qint64 userId) const;

private:
    QByteArray m_run;
    quint64 m_writes = 0;
    // Whole seconds, moved on by at least one per write, so that a write in the second an answer
    // was sent still makes that answer's date older than the data.
    qint64 m_lastWrite = 0;
};

[[nodiscard]] QByteArray httpDate(qint64 secondsSinceEpoch);
