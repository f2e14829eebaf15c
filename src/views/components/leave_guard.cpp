/*
 * Installs a per-screen guard that confirms before leaving a screen with unsaved work. LeaveGuard
 * is parented to the screen and watches it until the first Show. At that point it hands the
 * screen's navigator a back handler. While hasWork() is true, the handler starts the ask()
 * coroutine instead of going back. ask() shows a choice dialog and, depending on the answer,
 * discards the draft and pops the screen.
 */
#include "views/components/leave_guard.h"

#include "views/components/choice_dialog.h"
#include "views/components/draft_keeper.h"
#include "views/constants.h"
#include "views/navigator.h"

#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

// The "later" button is offered only when a draft keeper exists and is active; otherwise the
// dialog has just "stay" and "leave".
QList<DialogButton> leaveButtons(bool keepsDrafts) {
    if (!keepsDrafts)
        return {{QStringLiteral("Rester"), constants::kGreen, QStringLiteral("stay")},
                {QStringLiteral("Abandonner"), constants::kRed, QStringLiteral("leave")}};
    return {{QStringLiteral("Rester"), constants::kGreen, QStringLiteral("stay")},
            {QStringLiteral("Garder pour plus tard"), constants::kDarkGrey, QStringLiteral("later")},
            {QStringLiteral("Abandonner"), constants::kRed, QStringLiteral("leave")}};
}

class LeaveGuard : public QObject {
public:
    LeaveGuard(QWidget* screen, std::function<bool()> hasWork, QString question, DraftKeeper* draft)
        : QObject(screen),
          m_screen(screen),
          m_hasWork(std::move(hasWork)),
          m_question(std::move(question)),
          m_draft(draft) {
        // Being the screen's child, the guard is deleted with the screen, so nothing else has to
        // own it.
        screen->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The navigator knows the screen only once it is on the stack.
        if (watched == m_screen && event->type() == QEvent::Show && !m_registered) {
            if (Navigator* navigator = Navigator::of(m_screen)) {
                // Set before installing the handler, so later Show events (the screen shown again
                // after a push and pop) never register it twice.
                m_registered = true;
                // The handler answers false when there is nothing to lose, and true once the
                // dialog has been started; the coroutine runs on without being awaited here.
                navigator->setBackHandler(m_screen, [this] {
                    if (!m_hasWork()) return false;
                    ask();
                    return true;
                });
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QCoro::Task<> ask() {
        // A second back press while the dialog is open starts no second dialog.
        if (m_asking) co_return;
        m_asking = true;
        QPointer<LeaveGuard> self(this);
        const QString title = QStringLiteral("Abandonner la saisie ?");
        const QList<DialogButton> buttons = leaveButtons(m_draft && m_draft->isActive());
        const auto answer = co_await showChoiceDialog(m_screen, title, m_question, buttons);
        // The screen, and with it the guard, may be gone by the time the dialog answers; after
        // that no member is touched.
        if (!self) co_return;
        m_asking = false;
        // "stay", or a dialog closed without a choice, leaves everything as it was.
        if (answer != QStringLiteral("leave") && answer != QStringLiteral("later")) co_return;
        if (answer == QStringLiteral("leave") && m_draft) m_draft->discard();
        Navigator* navigator = Navigator::of(m_screen);
        // Pops only when this screen is still on top, so another screen pushed meanwhile is not
        // closed in its place.
        if (navigator && navigator->top() == m_screen) navigator->pop();
    }

    QWidget* m_screen;
    std::function<bool()> m_hasWork;
    QString m_question;
    QPointer<DraftKeeper> m_draft;
    bool m_registered = false;
    bool m_asking = false;
};

}  // namespace

void guardLeaving(QWidget* screen, std::function<bool()> hasWork, QString question, DraftKeeper* draft) {
    new LeaveGuard(screen, std::move(hasWork), std::move(question), draft);
}
