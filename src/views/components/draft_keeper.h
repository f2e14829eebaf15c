#pragma once

#include "platform/draft_store.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QObject>
#include <QStringList>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

class QWidget;

// Keeps the draft of one form for the signed-in user: each change takes a snapshot of the form, and
// the last one is written a moment later, so a burst of keystrokes makes one write. Without a signed-in
// user (no user or restaurant known) it keeps nothing.
class DraftKeeper : public QObject {
    Q_OBJECT

public:
    // `snapshot` gives the draft's JSON, or none when the form holds nothing worth keeping.
    DraftKeeper(QString form, std::function<std::optional<QByteArray>()> snapshot, QObject* parent);
    ~DraftKeeper() override;

    [[nodiscard]] bool isActive() const { return m_store.has_value(); }
    [[nodiscard]] const std::optional<DraftStore>& store() const { return m_store; }
    [[nodiscard]] const QString& form() const { return m_form; }
    // The draft found on disk, if any.
    [[nodiscard]] std::optional<QByteArray> stored() const;

    // Offers the stored draft back over `host`: `question`, then what `describe` says it holds (none:
    // the draft is not one the form can read, and nothing is asked). "Reprendre", or closing the question
    // unanswered, hands it to `restore`: nothing typed is dropped unasked; "Abandonner" deletes it.
    // Changes are recorded from then on, and at once when there is nothing to offer.
    QCoro::Task<> offer(QWidget* host, QString title, QString question,
                        std::function<std::optional<QString>(const QByteArray&)> describe,
                        std::function<void(const QByteArray&)> restore);

    // Tells the user, over `host`, which lines of a draft taken back were dropped because what they
    // named no longer exists: `one` and `many` name that thing ("le menu", "les menus").
    static void tellLinesGone(QWidget* host, const QStringList& names, const QString& one,
                              const QString& many);

    // Changes are recorded from start() on, those made before included: a draft on disk stays untouched
    // while it is offered.
    void start();
    void changed();
    // Writes the last change now, and goes on recording.
    void writeNow();
    // Writes the last change now, and records no more (the form is going).
    void finish();
    // The draft is deleted: the backend confirmed it, or the user abandoned it.
    void discard();
    // Whether a draft is being offered or the last change still waits for its write.
    [[nodiscard]] bool busy() const { return m_offering || m_timer.isActive(); }

    static constexpr int kDelayMs = 400;

private:
    void _write();

    QString m_form;
    std::function<std::optional<QByteArray>()> m_snapshot;
    std::optional<DraftStore> m_store;
    QTimer m_timer;
    std::optional<std::optional<QByteArray>> m_unwritten;
    bool m_started = false;
    bool m_changedBeforeStart = false;
    bool m_offering = false;
    bool m_finished = false;
};
