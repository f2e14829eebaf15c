/*
 * Keeps each user's form drafts as JSON files, with their disk work done off the caller's thread.
 * write and remove record the requested bytes, or a removal, in a shared pending table under one
 * mutex. They then queue the disk work on a single-thread pool. read answers from that table first
 * and from the file only when nothing is pending, and accepts only a JSON object whose version
 * equals kVersion.
 */
#include "platform/draft_store.h"

#include "platform/atomic_file.h"
#include "services/api_client.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QStandardPaths>
#include <QThreadPool>

#include <simdjson.h>

namespace {

QMutex& guard() {
    static QMutex mutex;
    return mutex;
}

QString& rootFolder() {
    static QString folder;
    return folder;
}

// What was asked for a file and has not reached the disk yet: its bytes, or none for a removal.
struct Pending {
    std::optional<QByteArray> bytes;
    // Lets a finished job tell whether its entry is still the latest request for its path.
    quint64 generation = 0;
};

QHash<QString, Pending>& pending() {
    static QHash<QString, Pending> table;
    return table;
}

quint64 nextGeneration() {
    static quint64 generation = 0;
    return ++generation;
}

// One thread, so that a removal never overtakes the write before it.
QThreadPool& diskThread() {
    static QThreadPool pool;
    // These settings run once, on first use. An expiry of -1 keeps the one thread alive instead of
    // letting it end when idle.
    static const bool once = [] {
        pool.setMaxThreadCount(1);
        pool.setExpiryTimeout(-1);
        return true;
    }();
    (void)once;
    return pool;
}

bool isDraftOfThisVersion(const QByteArray& bytes) {
    simdjson::dom::parser parser;
    simdjson::dom::element root;
    // Invalid JSON, a root that is not an object, and a version that is missing or not an integer
    // all count as not this version.
    if (parser.parse(bytes.constData(), static_cast<size_t>(bytes.size())).get(root)) return false;
    simdjson::dom::object object;
    if (root.get(object)) return false;
    int64_t version = 0;
    if (object["version"].get(version)) return false;
    return version == DraftStore::kVersion;
}

void enqueue(const QString& path, std::optional<QByteArray> bytes) {
    quint64 generation = 0;
    {
        const QMutexLocker lock(&guard());
        generation = nextGeneration();
        // insert replaces any earlier pending request for the path. A write followed by a remove,
        // before the disk catches up, leaves only the removal visible to read.
        pending().insert(path, {bytes, generation});
    }
    diskThread().start([path, bytes = std::move(bytes), generation] {
        if (bytes) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            (void)writeFileAtomically(path, *bytes);
        } else {
            QFile::remove(path);
        }
        const QMutexLocker lock(&guard());
        const auto found = pending().constFind(path);
        // For example, a write gets generation 5 and a remove gets 6. When job 5 ends the entry
        // holds 6, so it stays until job 6 has removed the file.
        if (found != pending().constEnd() && found->generation == generation) pending().erase(found);
    });
}

}  // namespace

DraftStore::DraftStore(qint64 restaurantId, qint64 userId)
    : m_folder(QDir(root()).filePath(QStringLiteral("%1-%2").arg(restaurantId).arg(userId))) {}

std::optional<DraftStore> DraftStore::forSignedInUser() {
    ApiClient* client = ApiClient::currentOrNull();
    if (!client) return std::nullopt;
    const std::optional<qint64> restaurant = client->session().restaurantId();
    const std::optional<qint64> user = client->session().userId();
    if (!restaurant || !user) return std::nullopt;
    return DraftStore(*restaurant, *user);
}

QString DraftStore::root() {
    const QMutexLocker lock(&guard());
    // An empty setting means the default drafts folder under the application data location. That
    // default is computed on each call, not stored.
    if (rootFolder().isEmpty())
        return QDir(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation))
            .filePath(QStringLiteral("drafts"));
    return rootFolder();
}

QString DraftStore::setRoot(const QString& folder) {
    const QMutexLocker lock(&guard());
    // The previous value is returned so that it can be put back later.
    return std::exchange(rootFolder(), folder);
}

QString DraftStore::filePath(const QString& form) const {
    return QDir(m_folder).filePath(form + QStringLiteral(".json"));
}

std::optional<QByteArray> DraftStore::read(const QString& form) const {
    const QString path = filePath(form);
    std::optional<QByteArray> bytes;
    {
        const QMutexLocker lock(&guard());
        const auto found = pending().constFind(path);
        if (found != pending().constEnd()) {
            bytes = found->bytes;
            // A pending removal answers none at once, without touching the disk. A pending write
            // answers its bytes even before the file exists.
            if (!bytes) return std::nullopt;
        }
    }
    if (!bytes) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
        bytes = file.readAll();
    }
    // Pending bytes go through the same version check as bytes read from the file.
    if (!isDraftOfThisVersion(*bytes)) return std::nullopt;
    return bytes;
}

void DraftStore::write(const QString& form, const QByteArray& json) const {
    enqueue(filePath(form), json);
}

void DraftStore::remove(const QString& form) const {
    enqueue(filePath(form), std::nullopt);
}

void DraftStore::waitForDisk() {
    diskThread().waitForDone();
}
