#pragma once

#include <QKeySequence>
#include <QList>
#include <QString>

class QKeyEvent;
class QShortcut;
class QWidget;

// Every keyboard shortcut of the application in one table: the screens register theirs from it, the
// tooltips name them from it and the shortcuts sheet lists it, so none of the three can disagree.
namespace shortcuts {

enum class Id {
    Help,
    Back,
    Reload,
    TabHome,
    TabOrders,
    TabStats,
    TabMenus,
    TabAccount,
    NewBusOrder,
    NewPersonalOrder,
    NewPurchase,
    FindOrder,
    DeliverOrder,
    DeliverOrderWithReturn,
    CancelOrder,
    PrintReceipt,
    SaveOrder,
    FindMenu,
    SavePurchase,
};

struct Shortcut {
    Id id;
    QList<QKeySequence> keys;
    QString action;
    // The screen it belongs to, as the sheet's headings say it.
    QString group;
};

// In the order the sheet shows them, a group's entries side by side.
[[nodiscard]] const QList<Shortcut>& all();
[[nodiscard]] const Shortcut& get(Id id);

// The keys as the user reads them: "Ctrl+Maj+A", "Alt+← ou Échap".
[[nodiscard]] QString keysText(Id id);
// "Actualiser (F5)".
[[nodiscard]] QString tip(const QString& text, Id id);

// A shortcut for `id` on `scope`, by default active wherever the focus is in the scope's window while
// the scope is shown. The caller connects its activated() signal.
QShortcut* add(Id id, QWidget* scope, Qt::ShortcutContext context = Qt::WindowShortcut);

// Whether `event` is one of the keys of `id`.
[[nodiscard]] bool matches(Id id, const QKeyEvent* event);

}  // namespace shortcuts
