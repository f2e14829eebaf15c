#include "views/components/wheel_guard.h"

#include <QEvent>
#include <QObject>
#include <QWidget>

namespace {

class WheelGuard : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Wheel) return false;
        const auto* widget = static_cast<QWidget*>(watched);
        if (widget->hasFocus()) return false;
        // Filtered but not accepted: the application hands the wheel on to the parents, so the scroll
        // area around still scrolls.
        event->ignore();
        return true;
    }
};

}  // namespace

void takeWheelOnlyWhenFocused(QWidget* widget) {
    widget->setFocusPolicy(Qt::StrongFocus);
    widget->installEventFilter(new WheelGuard(widget));
}
