#pragma once

#include <QLabel>

// A label that acts like a link: pointing-hand cursor, clicked() on a left-button release inside it,
// and reachable with Tab + Enter/Space.
class ClickableLabel : public QLabel {
    Q_OBJECT

public:
    explicit ClickableLabel(const QString& text, QWidget* parent = nullptr);

signals:
    void clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool _pressed = false;
};
