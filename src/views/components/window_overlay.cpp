/*
 * Keeps an overlay fitted to its window: the constructor filters the window's events, and each
 * resize or layout request there, and each show, runs the subclass's relayout.
 */
#include "views/components/window_overlay.h"

#include "views/navigator.h"

#include <QEvent>

WindowOverlay::WindowOverlay(QWidget* window) : QWidget(window) {
    window->installEventFilter(this);
}

QWidget* WindowOverlay::hostWindowFor(const QWidget* context) {
    if (Navigator* navigator = Navigator::of(context)) {
        return navigator->host();
    }
    return context->window();
}

bool WindowOverlay::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)) {
        relayout();
    }
    return QWidget::eventFilter(watched, event);
}

void WindowOverlay::showEvent(QShowEvent* event) {
    relayout();
    // Raised after relayout so that it stays above sibling widgets added to the window later.
    raise();
    QWidget::showEvent(event);
}
