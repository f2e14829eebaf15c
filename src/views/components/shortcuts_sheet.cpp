/*
 * Builds the shortcuts sheet from the shortcut table. shortcutsList lays out a title and then, for
 * each run of entries with the same group, a heading and a grid of keys beside actions.
 * showShortcutsSheet wraps that list in a scroll area sized to its content and hands it to the
 * modal bottom sheet, remembering the holder so that calls made while it exists return at once.
 */
#include "views/components/shortcuts_sheet.h"

#include "views/components/bottom_sheet.h"
#include "views/components/shortcuts.h"
#include "views/constants.h"

#include <QGridLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

constexpr int kMaxWidth = 640;

// Asks for the whole list's height, so that the sheet is as tall as it needs up to its own limit.
class ListScroll final : public QScrollArea {
public:
    // The width adds the scroll bar's so that the list is not squeezed when the bar appears; the
    // height asks for the whole list and leaves the limit to the sheet.
    [[nodiscard]] QSize sizeHint() const override {
        const QSize content = widget() ? widget()->sizeHint() : QSize();
        return {content.width() + verticalScrollBar()->sizeHint().width(), content.height()};
    }
};

QLabel* label(const QString& text, const char* name, const QFont& font) {
    auto* created = new QLabel(text);
    created->setObjectName(QLatin1String(name));
    created->setFont(font);
    // Plain text, so a "<" or "&" in a key or an action shows as typed rather than as markup.
    created->setTextFormat(Qt::PlainText);
    return created;
}

QLabel* keysLabel(const QString& text) {
    QLabel* keys = label(text, "shortcutKeys", constants::font(14, 500));
    keys->setStyleSheet(
        QStringLiteral("#shortcutKeys { background: %1; border-radius: 6px; padding: 2px 8px; }")
            .arg(constants::kLightGrey.name()));
    return keys;
}

}  // namespace

QWidget* shortcutsList() {
    auto* list = new QWidget;
    list->setObjectName(QStringLiteral("shortcutsList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(constants::kPagePadding, 0, constants::kPagePadding, constants::kPagePadding);
    column->setSpacing(6);
    column->addWidget(
        label(QStringLiteral("Raccourcis clavier"), "shortcutsTitle", constants::font(20, 700)));

    QString group;
    QGridLayout* grid = nullptr;
    for (const shortcuts::Shortcut& entry : shortcuts::all()) {
        // A heading and grid start at the first entry and whenever the group name changes, so
        // groups not adjacent in the table would get two headings.
        if (!grid || entry.group != group) {
            group = entry.group;
            column->addSpacing(10);
            column->addWidget(label(group, "shortcutGroup", constants::font(16, 700)));
            grid = new QGridLayout;
            grid->setHorizontalSpacing(16);
            grid->setVerticalSpacing(6);
            // Every group's grid gets the same minimum for the keys column, so the actions line up
            // across groups as long as the keys fit; the stretch on column 1 gives the actions the
            // spare width.
            grid->setColumnMinimumWidth(0, 190);
            grid->setColumnStretch(1, 1);
            column->addLayout(grid);
        }
        // Each entry goes on the row after the grid's last one.
        const int row = grid->rowCount();
        grid->addWidget(keysLabel(shortcuts::keysText(entry.id)), row, 0, Qt::AlignLeft);
        grid->addWidget(label(entry.action, "shortcutAction", constants::font(14)), row, 1);
    }
    return list;
}

void showShortcutsSheet(QWidget* context) {
    // QPointer clears itself once the holder is destroyed; until then further calls return at
    // once.
    static QPointer<QWidget> shown;
    if (shown) return;
    auto* holder = new QWidget;
    holder->setObjectName(QStringLiteral("shortcutsSheet"));
    auto* layout = new QHBoxLayout(holder);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new ListScroll;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(shortcutsList());
    scroll->setMaximumWidth(kMaxWidth);
    // Text only: the list itself takes the keyboard, so that the arrows and Page keys scroll it.
    scroll->setAccessibleName(QStringLiteral("Raccourcis clavier"));
    // A readable column in the middle of a wide window.
    layout->addWidget(scroll, 1, Qt::AlignHCenter);
    shown = holder;
    showModalBottomSheet(context, holder);
}
