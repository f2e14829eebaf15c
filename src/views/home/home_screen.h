#pragma once

#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class TodayFigures;

// First tab: the title, the two order cards and three shortcut rows, one under the other. From
// wide_window::kMinWidth it is a desktop start page instead: the order cards at their own size and
// the rows under them, today's figures beside them. `changeTab` switches the main screen to another
// tab.
class HomeScreen : public QWidget {
    Q_OBJECT

public:
    explicit HomeScreen(std::function<void(int)> changeTab, QWidget* parent = nullptr);

    [[nodiscard]] bool isWide() const { return _wide.value_or(false); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void _open(QWidget* screen);
    void _arrange(bool wide);
    void _fitColumns();

    std::function<void(int)> _changeTab;
    std::optional<bool> _wide;
    QWidget* _body = nullptr;
    QLabel* _title = nullptr;
    QWidget* _cards = nullptr;
    QLabel* _hint = nullptr;
    QWidget* _links = nullptr;
    // Made the first time the page is wide: a narrow one neither shows nor loads the orders.
    TodayFigures* _today = nullptr;
};
