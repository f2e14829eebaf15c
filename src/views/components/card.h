#pragma once

#include <QColor>
#include <QFrame>

// A filled card with rounded corners (Material's elevated look without the shadow).
class Card : public QFrame {
    Q_OBJECT

public:
    explicit Card(QColor color = QColor(0xF2, 0xF2, 0xF2), int radius = 12, QWidget* parent = nullptr);

    void setColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _color;
    int _radius;
};

// A tappable card that shows one centred label; clicked() on a left click, Enter or Space.
class ActionCard : public Card {
    Q_OBJECT

public:
    ActionCard(const QString& text, QColor color, QColor textColor, QWidget* parent = nullptr);

    [[nodiscard]] QString text() const { return _text; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    QString _text;
    QColor _textColor;
    bool _pressed = false;
    bool _hovered = false;
};
