/*
 * Makes submission identities from a random UUID and a SHA-256 hex digest of the content,
 * returning the previous submission whenever its digest matches, so resends keep their id and
 * press time.
 */
#include "core/submission.h"

#include <QCryptographicHash>
#include <QUuid>

namespace submission {

QString newId() {
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

QByteArray digestOf(const QByteArray& content) {
    return QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex();
}

Submission forContent(const std::optional<Submission>& last, const QByteArray& content,
                      const QDateTime& now) {
    QByteArray digest = digestOf(content);
    if (last && last->digest == digest) return *last;
    return {newId(), std::move(digest), now};
}

}  // namespace submission
