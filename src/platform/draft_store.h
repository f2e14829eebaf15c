#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The unsaved forms of one signed-in user in one restaurant: one small JSON file per form under
// <root>/<restaurant>-<user>/, so that another user never reads them and a sign-out keeps them.
// Writes and removals go, in the order asked, to one background thread: a slow disk never holds the
// window, and a read already sees the last write or removal asked for.
class DraftStore {
public:
    DraftStore(qint64 restaurantId, qint64 userId);
    // The store of the user signed in now; none without a known user and restaurant.
    [[nodiscard]] static std::optional<DraftStore> forSignedInUser();

    // The folder every user's drafts go under; tests point it at a temporary folder.
    [[nodiscard]] static QString root();
    // Gives the folder set before (empty for the default).
    static QString setRoot(const QString& folder);

    // The draft's bytes; none when there is none, or when the file is not a JSON object of this
    // version (one written by another version, or cut short): such a file is left for the next
    // write to replace.
    [[nodiscard]] std::optional<QByteArray> read(const QString& form) const;
    void write(const QString& form, const QByteArray& json) const;
    void remove(const QString& form) const;
    [[nodiscard]] QString filePath(const QString& form) const;

    // Blocks until every write and removal asked for has reached the disk.
    static void waitForDisk();

    static constexpr int kVersion = 1;

private:
    QString m_folder;
};
