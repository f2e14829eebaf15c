#pragma once

#include <QIcon>
#include <QWidget>

#include <functional>

// A tappable list row: green icon, one-line title (cut with an ellipsis), dark-grey chevron at the end.
class MenuItem : public QWidget {
    Q_OBJECT

public:
    MenuItem(const QIcon& icon, QString title, std::function<void()> action, QWidget* parent = nullptr);

    [[nodiscard]] QString title() const { return _title; }
    // The title as drawn at the current width.
    [[nodiscard]] QString shownTitle() const;

    [[nodiscard]] QSize sizeHint() const override;
    [[nodiscard]] QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    [[nodiscard]] QRect _titleRect() const;
    void _run();

    QIcon _icon;
    QIcon _chevron;
    QString _title;
    std::function<void()> _action;
    bool _pressed = false;
    bool _hovered = false;
};
