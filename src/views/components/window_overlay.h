#pragma once

#include <QWidget>

// A widget that floats over a whole window (above the screen stack) and follows its size.
// Subclasses place their content in relayout().
class WindowOverlay : public QWidget {
    Q_OBJECT

public:
    explicit WindowOverlay(QWidget* window);

    // The widget that window-wide pieces attach to for `context`: the navigator's host when there is
    // one (so that they outlive the screens), else the context's own window.
    [[nodiscard]] static QWidget* hostWindowFor(const QWidget* context);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    virtual void relayout() = 0;
    void showEvent(QShowEvent* event) override;
};
