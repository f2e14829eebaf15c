/*
 * Shows the restaurant's menus grouped by category and redraws whenever menuCategorieProvider's
 * state or the search text changes. A stacked widget switches between a loading page at index 0,
 * an error label and the scrollable list. With data, _redraw discards every section and builds one
 * for each category that has at least one menu passing the search. Each section lays its menus out
 * as tiles in a two-column grid; the tiles keep their shape and use labels that elide rather than
 * widen the row. Esc in a non-empty search field clears it before the key goes anywhere else.
 */
#include "views/menus/menus_screen.h"

#include "providers/menu_categorie_provider.h"
#include "views/components/card.h"
#include "views/components/list_pages.h"
#include "views/components/progress_indicator.h"
#include "views/components/screen_frame.h"
#include "views/components/shortcuts.h"
#include "views/constants.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>

namespace {

// Two tiles of a comfortable size side by side; a wider window only adds margins.
constexpr int kColumnMaxWidth = 720;
// Used for both the row and the column spacing of every section's grid.
constexpr int kGridGap = 16;

// One line of text that ends with an ellipsis when its share of the row is too narrow.
class ElidedLabel : public QLabel {
public:
    ElidedLabel(const QString& text, int size, int weight, const QColor& color) : QLabel(text) {
        setFont(constants::font(size, weight));
        _color = color;
        // The ignored horizontal policy lets the layout shrink the label below its text width;
        // paintEvent then cuts the text to fit.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    }

    // A zero minimum width means a row of several entries never forces the tile to grow wider.
    [[nodiscard]] QSize minimumSizeHint() const override { return {0, fontMetrics().height()}; }
    [[nodiscard]] QSize sizeHint() const override {
        return {fontMetrics().horizontalAdvance(text()), fontMetrics().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setPen(_color);
        // For example, a label 100 px wide with longer text draws only what fits in 100 px, ending
        // in an ellipsis. The colour comes from _color, not from the palette.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(text(), Qt::ElideRight, width()));
    }

private:
    QColor _color;
};

// A tile 1.2 times as wide as it is high.
class MenuTile : public Card {
public:
    MenuTile() : Card(constants::kLightGrey, 12) {
        setObjectName(QStringLiteral("menuTile"));
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }
    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override {
        // For example, a width of 240 gives 200. If the content needs more height than that, the
        // layout's minimum wins, so text is never clipped.
        return std::max(qRound(width / 1.2), layout()->minimumSize().height());
    }

protected:
    // The grid gives rows their height before it knows the widths; the tile asks again once it does.
    void resizeEvent(QResizeEvent* event) override {
        Card::resizeEvent(event);
        const int height = heightForWidth(width());
        // The height is set only when it differs. The resize this causes keeps the same width, so
        // the next call finds the same height and stops.
        if (minimumHeight() != height) setFixedHeight(height);
    }
};

// One row of entries sharing its width equally: "+ Frites (1)", "Ou Bissap (1)".
QWidget* entryRow(const char* name, const QStringList& entries) {
    auto* row = new QWidget;
    row->setObjectName(QLatin1String(name));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Every label gets stretch 1, so entries share the row equally whatever the length of their
    // text.
    for (const QString& entry : entries)
        layout->addWidget(new ElidedLabel(entry, 13, 400, constants::kDarkGrey), 1);
    return row;
}

QWidget* buildTile(const Menu& menu) {
    auto* tile = new MenuTile;
    auto* layout = new QVBoxLayout(tile);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(6);
    // A missing name shows a placeholder ("Nom", "Plat", "Inconnu") instead of an empty line.
    auto* name = new ElidedLabel(menu.name.value_or(QStringLiteral("Nom")), 16, 700, constants::kBlack);
    name->setObjectName(QStringLiteral("menuName"));
    layout->addWidget(name);
    // The description is the only label that wraps, so it is what can make a tile taller than
    // width / 1.2.
    if (menu.description) {
        auto* description = new QLabel(*menu.description);
        description->setObjectName(QStringLiteral("menuDescription"));
        description->setWordWrap(true);
        description->setFont(constants::font(12));
        description->setStyleSheet(QStringLiteral("color: #757575;"));
        layout->addWidget(description);
    }
    auto* dish = new ElidedLabel(menu.plat && menu.plat->name ? *menu.plat->name : QStringLiteral("Plat"), 14,
                                 500, constants::kBlack);
    dish->setObjectName(QStringLiteral("menuDish"));
    layout->addWidget(dish);
    if (!menu.accompanimentMenus.isEmpty()) {
        QStringList entries;
        for (const AccompanimentMenu& side : menu.accompanimentMenus) {
            const QString sideName = side.accompaniment && side.accompaniment->name
                                         ? *side.accompaniment->name
                                         : QStringLiteral("Inconnu");
            // For example, a side dish named Frites with quantity "1" gives "+ Frites (1)"; the
            // quantity is appended as text.
            entries << QStringLiteral("+ ") + sideName + QStringLiteral(" (") + side.quantity + u')';
        }
        layout->addWidget(entryRow("sideDishes", entries));
    }
    if (!menu.drinkMenus.isEmpty()) {
        QStringList entries;
        for (const DrinkMenu& drink : menu.drinkMenus) {
            const QString drinkName =
                drink.drink && drink.drink->name ? *drink.drink->name : QStringLiteral("Inconnu");
            entries << QStringLiteral("Ou ") + drinkName + QStringLiteral(" (") + drink.quantity + u')';
        }
        layout->addWidget(entryRow("drinks", entries));
    }
    // The closing stretch keeps the content at the top when the tile is taller than its content
    // needs.
    layout->addStretch(1);
    return tile;
}

}  // namespace

MenusScreen::MenusScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("MenusScreen"));
    QVBoxLayout* layout = screen_frame::screenLayout(this);
    QWidget* bar = screen_frame::addTopBar(this, layout, {.title = QStringLiteral("Nos Menus")});

    _searchController = new QLineEdit;
    _searchController->setObjectName(QStringLiteral("searchField"));
    _searchController->setPlaceholderText(QStringLiteral("Rechercher un menu"));
    _searchController->setClearButtonEnabled(true);
    _searchController->setAccessibleName(QStringLiteral("Rechercher un menu"));
    _searchController->setToolTip(shortcuts::tip(QStringLiteral("Rechercher"), shortcuts::Id::FindMenu) +
                                  QStringLiteral(" ; Échap efface"));
    _searchController->setFixedWidth(260);
    _searchController->setMinimumHeight(36);
    _searchController->setStyleSheet(
        QStringLiteral("QLineEdit { background: %1; border: none; border-radius: 10px; padding: 0 10px; }")
            .arg(constants::kLightGrey.name()));
    // This filter lets eventFilter see Esc before the field itself does.
    _searchController->installEventFilter(this);
    screen_frame::addTopBarAction(bar, _searchController);
    connect(_searchController, &QLineEdit::textChanged, this, [this](const QString& text) {
        // The text is stored in lower case, so passes() only has to lower the menu name.
        _searchText = text.toLower();
        _redraw();
    });
    auto* find = shortcuts::add(shortcuts::Id::FindMenu, this);
    connect(find, &QShortcut::activated, this, [this] {
        _searchController->setFocus(Qt::ShortcutFocusReason);
        _searchController->selectAll();
    });

    _pages = new QStackedWidget;
    QWidget* loading = loadingPage("menusLoading");
    _error = new QLabel;
    _error->setObjectName(QStringLiteral("menusError"));
    _error->setAlignment(Qt::AlignCenter);
    _error->setWordWrap(true);
    _error->setFont(constants::font(15));

    QWidget* page = screen_frame::whitePage();
    auto* column = new QVBoxLayout(screen_frame::addCentredColumn(page, kColumnMaxWidth));
    column->setContentsMargins(constants::kPagePadding, 8, constants::kPagePadding, 16);
    _sections = new QVBoxLayout;
    _sections->setSpacing(12);
    column->addLayout(_sections);
    column->addStretch(1);
    _listPage = screen_frame::pageScrollArea(QStringLiteral("menuList"), page, QStringLiteral("Menus"));

    // The order matters, because _redraw selects the loading page by index 0.
    _pages->addWidget(loading);
    _pages->addWidget(_error);
    _pages->addWidget(_listPage);
    layout->addWidget(_pages, 1);

    connect(&menuCategorieProvider(), &Notifier::changed, this, &MenusScreen::_redraw);
    // Draws once now, so the screen shows the provider's current state without waiting for its
    // next change.
    _redraw();
}

bool MenusScreen::passes(const Menu& menu, const QString& searchText) {
    // An empty search text passes every menu. A menu without a name passes only an empty search.
    return menu.name.value_or(QString()).toLower().contains(searchText);
}

bool MenusScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _searchController && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape && !_searchController->text().isEmpty()) {
        _searchController->clear();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QWidget* MenusScreen::_buildSection(const MenuCategorie& category, const QList<Menu>& menus) const {
    auto* section = new QWidget;
    section->setObjectName(QStringLiteral("categorySection"));
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    auto* title = new QLabel(category.name.value_or(QString()));
    title->setObjectName(QStringLiteral("categoryTitle"));
    title->setFont(constants::font(20, 700));
    layout->addWidget(title);
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(kGridGap);
    grid->setVerticalSpacing(kGridGap);
    // Equal stretch on both columns keeps the tiles the same width, even a lone tile in the last
    // row.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    // For example, 5 menus take rows 0, 0, 1, 1, 2 and columns 0, 1, 0, 1, 0.
    for (int i = 0; i < menus.size(); ++i) grid->addWidget(buildTile(menus[i]), i / 2, i % 2);
    layout->addLayout(grid);
    return section;
}

void MenusScreen::_redraw() {
    const auto& state = menuCategorieProvider().state();
    // The error is checked before the data, so the error page wins even when older data is still
    // held.
    if (state.hasError()) {
        _error->setText(errorText(state.error()));
        _pages->setCurrentWidget(_error);
        return;
    }
    if (!state.hasData()) {
        _pages->setCurrentIndex(0);
        return;
    }
    // Each widget is deleted with its layout item, so sections do not pile up over redraws.
    while (QLayoutItem* item = _sections->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (const MenuCategorie& category : state.data()) {
        QList<Menu> shown;
        for (const Menu& menu : category.menus)
            if (passes(menu, _searchText)) shown.append(menu);
        // A category whose menus all fail the search is left out entirely, title included.
        if (!shown.isEmpty()) _sections->addWidget(_buildSection(category, shown));
    }
    _pages->setCurrentWidget(_listPage);
}
