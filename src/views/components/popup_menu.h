#pragma once

#include <QCoro/QCoroTask>
#include <QIcon>
#include <QList>
#include <QString>

#include <optional>

class QWidget;

struct PopupMenuItem {
    QString label;
    QString value;
    QIcon icon = {};
};

// Opens a pop-up menu under `anchor` without blocking; completes with the chosen item's value, or
// nullopt when the menu is closed without a choice.
QCoro::Task<std::optional<QString>> showPopupMenu(QWidget* anchor, QList<PopupMenuItem> items);
