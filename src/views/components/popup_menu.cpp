/*
 * Opens a QMenu below the anchor and awaits a ResultSlot. A triggered action fills the slot with
 * its item's value. Closing the menu completes it with nothing.
 */
#include "views/components/popup_menu.h"

#include "views/components/result_slot.h"
#include "views/constants.h"

#include <QCoreApplication>
#include <QMenu>

QCoro::Task<std::optional<QString>> showPopupMenu(QWidget* anchor, QList<PopupMenuItem> items) {
    // The menu is parented to the anchor and deletes itself on close, so no caller has to free it.
    auto* menu = new QMenu(anchor);
    menu->setObjectName(QStringLiteral("popupMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setFont(constants::font(14));
    ResultSlot result;
    for (const PopupMenuItem& item : items) {
        QAction* action = menu->addAction(item.icon, item.label);
        QObject::connect(action, &QAction::triggered, menu,
                         [result, value = item.value] { result.complete(value); });
    }
    // The menu hides before the chosen action fires: answer "nothing" only after that has had its turn.
    QObject::connect(menu, &QMenu::aboutToHide, [result] {
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [result] { result.complete(); }, Qt::QueuedConnection);
    });
    // The menu is placed at the anchor's bottom-left corner, in global coordinates.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));

    const QVariant chosen = co_await result;
    // An invalid variant means the menu closed without any action being triggered.
    if (!chosen.isValid()) {
        co_return std::nullopt;
    }
    co_return chosen.toString();
}
