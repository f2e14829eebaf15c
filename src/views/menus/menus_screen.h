#pragma once

#include "models/menu.h"
#include "models/menu_categorie.h"

#include <QWidget>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;

// The "Menus" tab: every menu of the restaurant by category, each as a tile with its dish, side
// dishes and drinks; the search field of the top bar keeps the menus whose name contains its text.
class MenusScreen : public QWidget {
    Q_OBJECT

public:
    explicit MenusScreen(QWidget* parent = nullptr);

    [[nodiscard]] QString searchText() const { return _searchText; }
    // Whether a menu passes the search: its name, in lower case, contains `searchText`.
    [[nodiscard]] static bool passes(const Menu& menu, const QString& searchText);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _redraw();
    [[nodiscard]] QWidget* _buildSection(const MenuCategorie& category, const QList<Menu>& menus) const;

    QString _searchText;
    QLineEdit* _searchController = nullptr;
    QStackedWidget* _pages = nullptr;
    QLabel* _error = nullptr;
    QWidget* _listPage = nullptr;
    QVBoxLayout* _sections = nullptr;
};
