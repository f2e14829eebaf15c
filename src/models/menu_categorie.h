/*
 * Holds a menu group; including menu.h completes Menu for the list, while menu.h only
 * forward-declares this struct.
 */
#pragma once

#include "core/json_reader.h"
#include "models/menu.h"

#include <QList>
#include <QString>

#include <optional>

// A named group of menus.
struct MenuCategorie {
    std::optional<qint64> id;
    std::optional<QString> name;
    QList<Menu> menus;

    static MenuCategorie fromJson(json::Element value);
};
