#pragma once

#include <QAbstractButton>
#include <QColor>

// An on/off switch: a rounded track with a round thumb, the track in `onColor` when on. Space or a
// click toggles it.
class ToggleSwitch : public QAbstractButton {
    Q_OBJECT
public:
    explicit ToggleSwitch(QColor onColor, QWidget* parent = nullptr);
    [[nodiscard]] QSize sizeHint() const override { return {52, 32}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor _onColor;
};
