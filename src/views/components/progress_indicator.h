/*
 * Declares the spinner widget, whose colour can change while it runs and which reports whether its
 * animation is running.
 */
#pragma once

#include "views/constants.h"

#include <QColor>
#include <QWidget>

class QVariantAnimation;

// Circular spinner (an arc that turns and breathes). It animates only while visible.
class ProgressIndicator : public QWidget {
    Q_OBJECT

public:
    explicit ProgressIndicator(QColor color = constants::kBrandOrange, QWidget* parent = nullptr);
    ~ProgressIndicator() override;

    void setColor(const QColor& color);
    [[nodiscard]] QColor color() const { return _color; }
    [[nodiscard]] bool isAnimating() const;

    // A 36 × 36 hint leaves a 30 px arc after the stroke inset; the size policy is fixed, so
    // layouts keep this size.
    [[nodiscard]] QSize sizeHint() const override { return {36, 36}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QColor _color;
    QVariantAnimation* _animation;
};
