#pragma once

#include "views/components/result_slot.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>

#include <functional>

#include <memory>

class QStackedWidget;
class QWidget;

// The stack of screens of one window. Only the top screen is shown; a pushed screen is closed with
// pop() (or the back button / Esc) and its pusher gets the result it was closed with.
class Navigator : public QObject {
    Q_OBJECT

public:
    // Adds the screen stack to `host` (into its layout, creating a plain one if it has none).
    explicit Navigator(QWidget* host);
    ~Navigator() override;

    // The navigator of the window that holds `anyWidgetInWindow`, or nullptr.
    [[nodiscard]] static Navigator* of(const QWidget* anyWidgetInWindow);

    // Shows `screen` on top and completes with the result it is popped with; an empty QVariant when it
    // is closed by back/Esc or removed by replaceAll(). The navigator takes ownership of `screen`.
    QCoro::Task<QVariant> push(QWidget* screen);
    // Closes the top screen (never the last one).
    void pop(QVariant result = {});
    // What the back arrow and Esc do: pop(), unless the top screen set a back handler and that
    // handler takes care of it (asks first, say) by returning true.
    void back();
    // `handler` runs on back() while `screen` is on top.
    void setBackHandler(QWidget* screen, std::function<bool()> handler);
    // Replaces every screen by `screen`; nothing is left below it.
    void replaceAll(QWidget* screen);

    [[nodiscard]] int depth() const { return static_cast<int>(_entries.size()); }
    [[nodiscard]] QWidget* top() const;
    [[nodiscard]] QWidget* host() const { return _host; }
    [[nodiscard]] QStackedWidget* stack() const { return _stack; }

signals:
    void topChanged(QWidget* top);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Entry {
        QPointer<QWidget> screen;
        ResultSlot result;
        std::function<bool()> backHandler = {};
    };

    void _show(QWidget* screen);
    void _remove(const Entry& entry);
    // Results are delivered after the current event handler has returned, so that the screen that
    // closed is gone from the stack and its pusher never runs inside its handlers.
    void _deliverLater(ResultSlot slot, QVariant value);

    // Pushers of screens removed by replaceAll() resume only once every removed screen is destroyed,
    // so that a QPointer guard in a removed pusher sees that it is gone.
    struct Removal {
        int left = 0;
        QList<ResultSlot> results;
    };
    void _removed(const std::shared_ptr<Removal>& removal);

    QWidget* _host;
    QStackedWidget* _stack;
    QList<Entry> _entries;
    QList<std::pair<ResultSlot, QVariant>> _undelivered;
    QList<std::shared_ptr<Removal>> _removals;
};
