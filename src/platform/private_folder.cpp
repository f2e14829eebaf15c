/*
 * Creates a folder that only its owner can reach and writes files into it. On Unix the folder is
 * opened as a descriptor that refuses links, checked against the effective user and tightened to
 * 0700; each file is written under a random temporary name inside it, synced and renamed over the
 * target through that same descriptor. Elsewhere QDir and QSaveFile do the work. removeOlderThan
 * calls ensure before listing and deleting.
 */
#include "platform/private_folder.h"

#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#if defined(Q_OS_UNIX)
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <utility>
#else
#include <QSaveFile>
#endif

namespace private_folder {

#if defined(Q_OS_UNIX)

namespace {

// Owns one file descriptor and closes it when destroyed; being move-only, exactly one owner closes
// it.
class Descriptor {
public:
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() {
        if (m_fd >= 0) ::close(m_fd);
    }
    // The moved-from object gets -1, so its destructor does not close the descriptor.
    Descriptor(Descriptor&& other) noexcept : m_fd(std::exchange(other.m_fd, -1)) {}
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&&) = delete;
    [[nodiscard]] int get() const { return m_fd; }
    [[nodiscard]] bool valid() const { return m_fd >= 0; }

private:
    int m_fd;
};

// The folder, opened without following a link, once it is ours and closed to everyone else.
Descriptor openFolder(const QString& path) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return Descriptor(-1);
    const QByteArray native = QFile::encodeName(path);
    // EEXIST is accepted because the existing entry is checked below, through the opened
    // descriptor.
    if (::mkdir(native.constData(), 0700) != 0 && errno != EEXIST) return Descriptor(-1);
    // O_NOFOLLOW and O_DIRECTORY make this fail on a link or a plain file under the name.
    Descriptor folder(::open(native.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
    struct stat status {};
    // fstat on the descriptor checks the very folder that was opened, not whatever the path names
    // later.
    if (!folder.valid() || ::fstat(folder.get(), &status) != 0 || status.st_uid != ::geteuid())
        return Descriptor(-1);
    // Any group or other bit forces 0700: a mode of 0755 gives 0755 & 077 = 055, so it is
    // tightened.
    if ((status.st_mode & 077) != 0 && ::fchmod(folder.get(), 0700) != 0) return Descriptor(-1);
    return folder;
}

bool writeAll(int fd, const QByteArray& bytes) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        // A write may take only part of the bytes; the loop resumes from where it stopped.
        const ssize_t written = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (written < 0 && errno == EINTR) continue;
        // Zero bytes written would loop forever, so it counts as a failure.
        if (written <= 0) return false;
        done += written;
    }
    return true;
}

}  // namespace

bool ensure(const QString& path) {
    return openFolder(path).valid();
}

bool writeFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    const Descriptor dir = openFolder(folder);
    if (!dir.valid()) return false;
    const QByteArray target = QFile::encodeName(name);
    for (int attempt = 0; attempt < 8; ++attempt) {
        // A hidden name such as ".receipt.pdf.k3x9", built from the target and a random base-36
        // number; removeOlderThan includes hidden files, so a leftover one is still found.
        const QByteArray temporary =
            '.' + target + '.' + QByteArray::number(QRandomGenerator::global()->generate(), 36);
        const int fd = ::openat(dir.get(), temporary.constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno == EEXIST) continue;
        if (fd < 0) return false;
        const Descriptor file(fd);
        // The umask may only take rights away; this makes the mode exact.
        const bool written = ::fchmod(fd, 0600) == 0 && writeAll(fd, bytes) && ::fsync(fd) == 0;
        // Renaming within the same folder descriptor replaces the target in one step.
        if (written && ::renameat(dir.get(), temporary.constData(), dir.get(), target.constData()) == 0)
            return true;
        ::unlinkat(dir.get(), temporary.constData(), 0);
        return false;
    }
    return false;
}

#else

bool ensure(const QString& path) {
    // Under the user's own local application data, which only that user can read.
    const QFileInfo info(path);
    // Refuses a link at the path; mkpath also succeeds for an existing folder, and isDir then
    // rejects a file in its place.
    return !info.isSymLink() && QDir().mkpath(path) && QFileInfo(path).isDir();
}

bool writeFile(const QString& folder, const QString& name, const QByteArray& bytes) {
    if (!ensure(folder)) return false;
    QSaveFile file(QDir(folder).filePath(name));
    // QSaveFile writes to a temporary and replaces the target only on commit.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

#endif

int removeOlderThan(const QString& folder, const QDateTime& before) {
    // A folder that cannot be ensured counts as nothing removed.
    if (!ensure(folder)) return 0;
    int removed = 0;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QFileInfo& entry : entries) {
        // Nothing here is ever written as a link: one found was planted.
        const bool stale = entry.isSymLink() || entry.lastModified() < before;
        // Counts only files actually removed; a failed removal is passed over.
        if (stale && QFile::remove(entry.filePath())) ++removed;
    }
    return removed;
}

}  // namespace private_folder
