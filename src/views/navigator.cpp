/*
 * Keeps one entry per pushed screen, in step with a QStackedWidget placed in the host's layout,
 * and shows only the last entry. push suspends its caller until that entry's ResultSlot is
 * completed. pop, back and replaceAll complete slots only through _deliverLater, on a later turn
 * of the event loop. replaceAll holds the removed pushers in a Removal until every removed screen
 * has been destroyed. The destructor deletes the remaining screens and completes every outstanding
 * slot.
 */
#include "views/navigator.h"

#include "views/components/shortcuts.h"

#include <QKeyEvent>
#include <QShortcut>
#include <QStackedWidget>
#include <QVBoxLayout>

Navigator::Navigator(QWidget* host) : QObject(host), _host(host), _stack(new QStackedWidget(host)) {
    _stack->setObjectName(QStringLiteral("screenStack"));
    QLayout* layout = host->layout();
    if (!layout) {
        layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    layout->addWidget(_stack);
    // Esc is left to the focused widget first (a search field clears, a form asks before closing): only
    // when none took it does it travel up to the window and close the top screen. The other back keys
    // are plain shortcuts.
    host->installEventFilter(this);
    _stack->installEventFilter(this);
    QShortcut* backKeys = shortcuts::add(shortcuts::Id::Back, host);
    QList<QKeySequence> keys = backKeys->keys();
    keys.removeAll(QKeySequence(Qt::Key_Escape));
    backKeys->setKeys(keys);
    connect(backKeys, &QShortcut::activated, this, [this] {
        // Like pop() itself, the shortcut never goes below one screen.
        if (depth() > 1) back();
    });
}

Navigator::~Navigator() {
    // The list is taken out first, so nothing that runs while screens are deleted walks or changes
    // the list being emptied.
    const QList<Entry> entries = std::exchange(_entries, {});
    for (const Entry& entry : entries) {
        delete entry.screen.data();
    }
    // Screens are deleted before any pusher resumes, so a pusher's QPointer to its screen already
    // reads null.
    for (const Entry& entry : entries) {
        entry.result.complete();
    }
    // Results still queued by _deliverLater are completed here, because the queued call bound to
    // this object does not run once it is destroyed.
    for (const auto& [slot, value] : std::exchange(_undelivered, {})) {
        slot.complete(value);
    }
    for (const auto& removal : std::exchange(_removals, {})) {
        for (const ResultSlot& slot : removal->results) {
            slot.complete();
        }
    }
}

Navigator* Navigator::of(const QWidget* anyWidgetInWindow) {
    for (const QWidget* w = anyWidgetInWindow; w; w = w->parentWidget()) {
        // Only direct children are searched, so the navigator hosted nearest to the widget wins
        // over one hosted further up.
        if (auto* navigator = w->findChild<Navigator*>(QString(), Qt::FindDirectChildrenOnly)) {
            return navigator;
        }
    }
    return nullptr;
}

QWidget* Navigator::top() const {
    return _entries.isEmpty() ? nullptr : _entries.last().screen.data();
}

QCoro::Task<QVariant> Navigator::push(QWidget* screen) {
    Entry entry{screen, ResultSlot()};
    const ResultSlot result = entry.result;
    _entries.append(entry);
    _show(screen);
    // The caller resumes only when the slot completes: with pop's value, or with an empty QVariant
    // after back, replaceAll or destruction.
    co_return co_await result;
}

void Navigator::pop(QVariant result) {
    if (_entries.size() <= 1) {
        return;
    }
    const Entry entry = _entries.takeLast();
    _remove(entry);
    if (QWidget* below = top()) {
        _stack->setCurrentWidget(below);
        below->setFocus();
    }
    // The pusher gets the value on a later turn, after topChanged has been sent and the screen has
    // left the stack.
    _deliverLater(entry.result, std::move(result));
    emit topChanged(top());
}

void Navigator::back() {
    if (_entries.size() <= 1) return;
    // A copy: the handler may pop, which drops the entry holding it.
    const std::function<bool()> handler = _entries.last().backHandler;
    // A handler that returns true keeps the screen. A missing handler, or one that returns false,
    // falls through to an ordinary pop.
    if (handler && handler()) return;
    pop();
}

void Navigator::setBackHandler(QWidget* screen, std::function<bool()> handler) {
    // Matching is by screen, so a handler for a screen that is not on the stack is dropped.
    for (Entry& entry : _entries)
        if (entry.screen == screen) entry.backHandler = std::move(handler);
}

void Navigator::replaceAll(QWidget* screen) {
    // The new screen is shown before the old ones are removed, so the stack is never empty in
    // between.
    const QList<Entry> old = std::exchange(_entries, {});
    _entries.append(Entry{screen, ResultSlot()});
    _show(screen);
    auto removal = std::make_shared<Removal>();
    _removals.append(removal);
    for (const Entry& entry : old) {
        removal->results.append(entry.result);
        if (entry.screen) {
            // Only screens that still exist are counted. An entry whose screen is already gone
            // adds its result but nothing to wait for.
            ++removal->left;
            connect(entry.screen, &QObject::destroyed, this, [this, removal] {
                --removal->left;
                _removed(removal);
            });
        }
        _remove(entry);
    }
    // Also called here, so a replacement with nothing left to wait for delivers at once.
    _removed(removal);
}

void Navigator::_removed(const std::shared_ptr<Removal>& removal) {
    // removeOne fails once this removal has been settled, so its results are delivered at most
    // once.
    if (removal->left > 0 || !_removals.removeOne(removal)) {
        return;
    }
    for (const ResultSlot& slot : removal->results) {
        _deliverLater(slot, QVariant());
    }
}

void Navigator::_show(QWidget* screen) {
    _stack->addWidget(screen);
    _stack->setCurrentWidget(screen);
    // Leaves focus alone if the screen has already given it to one of its children.
    if (!screen->focusWidget()) {
        screen->setFocus();
    }
    emit topChanged(screen);
}

void Navigator::_remove(const Entry& entry) {
    if (QWidget* screen = entry.screen) {
        _stack->removeWidget(screen);
        screen->hide();
        // The screen may be the one running the handler that closed it.
        screen->deleteLater();
    }
}

void Navigator::_deliverLater(ResultSlot slot, QVariant value) {
    _undelivered.append({slot, std::move(value)});
    QMetaObject::invokeMethod(
        this,
        [this] {
            // A single queued call delivers everything appended so far. For example, after two
            // pops in one handler, the first call delivers both and the second finds an empty
            // list.
            for (const auto& [pending, result] : std::exchange(_undelivered, {})) {
                pending.complete(result);
            }
        },
        Qt::QueuedConnection);
}

bool Navigator::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && (watched == _host || watched == _stack)) {
        auto* key = static_cast<QKeyEvent*>(event);
        // At depth 1 the key is not consumed and goes on as usual.
        if (shortcuts::matches(shortcuts::Id::Back, key) && depth() > 1) {
            back();
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}
