#pragma once

#include <QWidget>

class BottomNavBar;
class QVBoxLayout;

// Main screen of a signed-in user: the selected tab's screen above the bottom bar of five tabs.
// Only the selected tab's screen exists; leaving a tab discards it and coming back creates it anew.
class MasterAppScreen : public QWidget {
    Q_OBJECT

public:
    explicit MasterAppScreen(QWidget* parent = nullptr);

    [[nodiscard]] int selectedIndex() const { return _selectedIndex; }
    [[nodiscard]] QWidget* currentTabScreen() const { return _body; }
    [[nodiscard]] BottomNavBar* bottomBar() const { return _bar; }
    // Opens tab `index` (0 to 4) as if its button were pressed; other values do nothing.
    void showTab(int index) { _changeTab(index); }

private:
    void _changeTab(int index);
    [[nodiscard]] QWidget* _buildTab(int index);

    int _selectedIndex = 0;
    QVBoxLayout* _layout;
    QWidget* _body = nullptr;
    BottomNavBar* _bar;
};
