#pragma once

#include "core/json_reader.h"
#include "models/accompaniment_menu.h"
#include "models/drink_menu.h"
#include "models/plat.h"
#include "models/shared_record.h"

#include <QList>
#include <QString>

#include <optional>

struct MenuCategorie;

// One sellable combination: a dish, side dishes and a choice of drinks, at one price.
// Two menus are the same menu when their ids are equal.
struct Menu {
    std::optional<qint64> id;  // sent as "menu_id" of an order line
    std::optional<QString> name;
    std::optional<QString> description;
    std::optional<QString> price;  // FCFA, as the backend wrote it ("2500.00")
    SharedRecord<Plat> plat;
    SharedRecord<MenuCategorie> menuCategorie;
    QList<AccompanimentMenu> accompanimentMenus;
    QList<DrinkMenu> drinkMenus;

    static Menu fromJson(json::Element value);
};
