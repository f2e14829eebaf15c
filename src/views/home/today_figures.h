#pragma once

#include <QWidget>

#include <array>

class QLabel;
class QStackedWidget;

// Today's orders as the order holder's index counts them: waiting, delivered, cancelled and the
// delivered orders' revenue. Follows the holder (a reload brings new figures, a failed one its
// error with a retry) and moves on to the new day at midnight.
class TodayFigures : public QWidget {
    Q_OBJECT

public:
    enum Figure { Waiting, Delivered, Cancelled, Revenue, FigureCount };

    explicit TodayFigures(QWidget* parent = nullptr);

private:
    QWidget* _buildTile(Figure figure, const QString& title, const QString& icon, const QColor& background,
                        const QColor& iconColor);
    void _redraw();

    QLabel* _date = nullptr;
    QStackedWidget* _pages = nullptr;
    QWidget* _loadingPage = nullptr;
    QWidget* _errorPage = nullptr;
    QLabel* _errorText = nullptr;
    QWidget* _figuresPage = nullptr;
    std::array<QLabel*, FigureCount> _values{};
};
