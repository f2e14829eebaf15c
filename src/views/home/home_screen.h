#pragma once

#include <QWidget>

#include <functional>

// First tab: the title, the two order cards and three shortcut rows. `changeTab` switches the main
// screen to another tab.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    explicit HomeScreen(std::function<void(int)> changeTab, QWidget* parent = nullptr);

private:
    void _open(QWidget* screen);

    std::function<void(int)> _changeTab;
};
