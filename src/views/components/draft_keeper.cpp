#include "views/components/draft_keeper.h"

#include "views/components/choice_dialog.h"
#include "views/components/snack_bar.h"
#include "views/constants.h"

#include <QLoggingCategory>
#include <QPointer>

// Offers and answers go to the diagnostics log: support can tell whether a lost order was offered back.
Q_LOGGING_CATEGORY(lcDrafts, "mestiva.drafts", QtWarningMsg)

namespace {

// Built outside the coroutine: GCC 12 cannot take a braced list of records inside one.
QList<DialogButton> resumeButtons() {
    return {{QStringLiteral("Reprendre"), constants::kOrange, QStringLiteral("resume")},
            {QStringLiteral("Abandonner"), constants::kRed, QStringLiteral("abandon")}};
}

}  // namespace

DraftKeeper::DraftKeeper(QString form, std::function<std::optional<QByteArray>()> snapshot, QObject* parent)
    : QObject(parent),
      m_form(std::move(form)),
      m_snapshot(std::move(snapshot)),
      m_store(DraftStore::forSignedInUser()) {
    m_timer.setSingleShot(true);
    m_timer.setInterval(kDelayMs);
    connect(&m_timer, &QTimer::timeout, this, &DraftKeeper::_write);
}

DraftKeeper::~DraftKeeper() {
    finish();
}

std::optional<QByteArray> DraftKeeper::stored() const {
    return m_store ? m_store->read(m_form) : std::nullopt;
}

QCoro::Task<> DraftKeeper::offer(QWidget* host, QString title, QString question,
                                 std::function<std::optional<QString>(const QByteArray&)> describe,
                                 std::function<void(const QByteArray&)> restore) {
    const std::optional<QByteArray> draft = stored();
    const std::optional<QString> summary = draft ? describe(*draft) : std::nullopt;
    if (!summary) {
        start();
        co_return;
    }
    qCInfo(lcDrafts, "draft of %s offered", qPrintable(m_form));
    QPointer<DraftKeeper> self(this);
    const QList<DialogButton> buttons = resumeButtons();
    m_offering = true;
    const std::optional<QString> answer =
        co_await showChoiceDialog(host, title, question + QStringLiteral("\n\n") + *summary, buttons);
    if (!self) co_return;
    m_offering = false;
    if (answer == QStringLiteral("abandon")) {
        qCInfo(lcDrafts, "draft of %s abandoned", qPrintable(m_form));
        discard();
    } else {
        qCInfo(lcDrafts, "draft of %s taken back", qPrintable(m_form));
        restore(*draft);
    }
    start();
}

void DraftKeeper::tellLinesGone(QWidget* host, const QStringList& names, const QString& one,
                                const QString& many) {
    if (names.isEmpty() || !host) return;
    const QString text = names.size() == 1
                             ? QStringLiteral("Ligne retirée : %1 %2 n'existe plus").arg(one, names.first())
                             : QStringLiteral("%1 lignes retirées : %2 %3 n'existent plus")
                                   .arg(names.size())
                                   .arg(many, names.join(QStringLiteral(", ")));
    showNotice(host, text);
}

void DraftKeeper::start() {
    m_started = true;
    // What changed before, typing that came ahead of the question included, goes on record now.
    if (std::exchange(m_changedBeforeStart, false)) changed();
}

void DraftKeeper::changed() {
    if (!m_store || m_finished) return;
    // Not yet: the form may still be building (a snapshot would read fields not made yet), or a
    // draft on disk is being offered and must stay as it is.
    if (!m_started) {
        m_changedBeforeStart = true;
        return;
    }
    // Taken now, while the form is whole; only the write waits.
    m_unwritten = m_snapshot();
    m_timer.start();
}

void DraftKeeper::writeNow() {
    if (!m_timer.isActive()) return;
    m_timer.stop();
    _write();
}

void DraftKeeper::finish() {
    m_timer.stop();
    _write();
    m_finished = true;
}

void DraftKeeper::discard() {
    m_timer.stop();
    m_unwritten.reset();
    if (m_store) m_store->remove(m_form);
}

void DraftKeeper::_write() {
    if (!m_store || !m_unwritten) return;
    const std::optional<QByteArray> bytes = *std::exchange(m_unwritten, std::nullopt);
    if (bytes)
        m_store->write(m_form, *bytes);
    else
        m_store->remove(m_form);
}
