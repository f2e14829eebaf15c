#pragma once

#include "models/menu.h"
#include "models/menu_categorie.h"

#include <QList>
#include <QRect>
#include <QWidget>

#include <optional>

// The menus of every category as two-line chips (category, then menu) that flow onto new lines.
// The whole group is one Tab stop: the arrows move a cursor, Enter or Space chooses, a click chooses.
// Choosing the chosen chip again keeps it chosen.
class MenuChipGroup : public QWidget {
    Q_OBJECT

public:
    explicit MenuChipGroup(QWidget* parent = nullptr);

    // Keeps the chosen menu when a menu with its id is still there.
    void setCategories(const QList<MenuCategorie>& categories);
    void clearSelection();

    [[nodiscard]] const Menu* selectedMenu() const;
    // The category name of the chosen menu ("" when its category has none).
    [[nodiscard]] QString selectedCategoryName() const;
    [[nodiscard]] int count() const { return static_cast<int>(_chips.size()); }
    [[nodiscard]] QString chipText(int index) const;
    [[nodiscard]] bool isChipSelected(int index) const { return index == _selected; }
    [[nodiscard]] QRect chipRect(int index) const;
    [[nodiscard]] int cursor() const { return _cursor; }

    [[nodiscard]] bool hasHeightForWidth() const override { return true; }
    [[nodiscard]] int heightForWidth(int width) const override;
    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

signals:
    // A chip was chosen (by click or key); the form moves on to the next field.
    void chosen();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    struct Chip {
        Menu menu;
        QString category;
        QString name;
        QSize size;
    };

    [[nodiscard]] QList<QRect> _arrange(int width) const;
    void _choose(int index);
    void _moveCursor(int index);
    void _describeCursor();
    // The chip on the row above or below the cursor nearest to it horizontally.
    [[nodiscard]] int _vertical(int direction) const;

    QList<Chip> _chips;
    QList<QRect> _rects;
    int _selected = -1;
    int _cursor = 0;
};
