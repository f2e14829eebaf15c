/*
 * Draws the single focus ring by filtering every event of the application. A Controller tracks
 * whether the user is working by keyboard or mouse (the shared g_keyboard) and where the focus
 * sits, and queues one refresh for each burst of changes. The refresh picks the target, which is
 * the focused widget or whatever drawAround named. It finds the nearest scroll-area viewport or
 * window to clip against and moves a mouse-transparent RingOverlay there, kOutset larger than the
 * target. Widgets that draw their own ring are only repainted, and a proxy style removes the
 * platform's focus frames so the orange ring stays the only indicator.
 */
#include "views/components/focus_ring.h"

#include "views/constants.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTextEdit>

#include <algorithm>
#include <utility>

namespace focus_ring {

namespace {

// Dynamic property names written by drawAround, setRadius and setDrawnByWidget and read back by
// the controller, so any widget can opt in without subclassing.
constexpr char kTargetProperty[] = "focusRingTarget";
constexpr char kRadiusProperty[] = "focusRingRadius";
constexpr char kDrawnByWidgetProperty[] = "focusRingDrawnByWidget";

// From a key press to the next mouse press.
bool g_keyboard = false;

// Editable fields show the ring even after a mouse click; read-only ones and non-editable combo
// boxes show it only in keyboard mode.
bool takesTyping(const QWidget* widget) {
    if (const auto* edit = qobject_cast<const QLineEdit*>(widget)) return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(widget)) return !edit->isReadOnly();
    if (const auto* edit = qobject_cast<const QTextEdit*>(widget)) return !edit->isReadOnly();
    if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget)) return !spin->isReadOnly();
    if (const auto* combo = qobject_cast<const QComboBox*>(widget)) return combo->isEditable();
    return false;
}

// Item views always count as drawing their own ring, as does any widget marked by
// setDrawnByWidget.
bool drawnByWidget(const QWidget* widget) {
    return qobject_cast<const QAbstractItemView*>(widget) != nullptr ||
           widget->property(kDrawnByWidgetProperty).toBool();
}

// An item view paints its items on its viewport, so updating the view itself would not redraw the
// item's ring.
void repaint(QWidget* widget) {
    if (auto* view = qobject_cast<QAbstractItemView*>(widget))
        view->viewport()->update();
    else
        widget->update();
}

QWidget* targetOf(QWidget* focused) {
    auto* target = qvariant_cast<QWidget*>(focused->property(kTargetProperty));
    return target ? target : focused;
}

qreal radiusOf(const QWidget* target) {
    const QVariant radius = target->property(kRadiusProperty);
    // Without an explicit radius, it uses half the height capped at 8: a 30-pixel-high control
    // gets 8, and a 10-pixel one gets 5.
    return radius.isValid() ? radius.toReal() : std::min(8.0, target->height() / 2.0);
}

// What clips the ring: the viewport of the nearest scroll area, else the window.
QWidget* hostOf(QWidget* target) {
    for (QWidget* widget = target->parentWidget(); widget; widget = widget->parentWidget()) {
        if (widget->isWindow()) return widget;
        const auto* area = qobject_cast<QAbstractScrollArea*>(widget->parentWidget());
        // An ancestor is the host when it is the viewport of its own parent scroll area, so a ring
        // inside scrolled content is clipped to the visible part.
        if (area && area->viewport() == widget) return widget;
    }
    // When no ancestor qualifies, refresh hides the ring.
    return nullptr;
}

class RingOverlay final : public QWidget {
public:
    explicit RingOverlay(QWidget* host) : QWidget(host) {
        setObjectName(QStringLiteral("focusRing"));
        // The overlay never takes clicks or focus from the controls beneath it.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }
    void setRadius(qreal radius) { _radius = radius; }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        // The overlay is kOutset larger than the target on each side, so shrinking by kOutset
        // gives back the target's own rectangle; paint then pushes the stroke outward from it.
        paint(painter, QRectF(rect()).adjusted(kOutset, kOutset, -kOutset, -kOutset), _radius);
    }

private:
    qreal _radius = 0;
};

// The style's own focus frames would be a second, differently coloured indicator.
class WithoutFocusFrames final : public QProxyStyle {
public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        // Focus rectangles are skipped entirely, and line-edit frames and panels are drawn as if
        // unfocused, so the style's own highlight disappears while everything else draws as usual.
        if (element == PE_FrameFocusRect) return;
        if (element == PE_FrameLineEdit || element == PE_PanelLineEdit) {
            if (const auto* frame = qstyleoption_cast<const QStyleOptionFrame*>(option)) {
                QStyleOptionFrame plain = *frame;
                plain.state &= ~State_HasFocus;
                QProxyStyle::drawPrimitive(element, &plain, painter, widget);
                return;
            }
        }
        QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
};

// Watches every event of the application for what moves the ring: input that switches between
// keyboard and mouse work, focus changes, and moves of the control or of what holds it.
class Controller final : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonDblClick:
            case QEvent::TouchBegin:
                // Only the switch from keyboard to mouse schedules a refresh; a focus change
                // caused by the click is caught by FocusIn or FocusOut.
                if (std::exchange(g_keyboard, false)) schedule();
                break;
            case QEvent::KeyPress:
                // A modifier key alone does not enter keyboard mode, so holding Ctrl or Shift to
                // click keeps mouse mode.
                if (!isModifier(static_cast<QKeyEvent*>(event)->key()) && !std::exchange(g_keyboard, true))
                    schedule();
                break;
            case QEvent::FocusIn:
            case QEvent::FocusOut:
                schedule();
                break;
            case QEvent::Move:
            case QEvent::Resize:
            case QEvent::Show:
            case QEvent::Hide:
            case QEvent::ParentChange:
                // The filter sees every object's events, but moves, resizes and visibility changes
                // matter only for the current target or one of its ancestors, since those carry
                // the ring along.
                if (_target && watched->isWidgetType() &&
                    (watched == _target || static_cast<QWidget*>(watched)->isAncestorOf(_target)))
                    schedule();
                break;
            default:
                break;
        }
        // Events are only watched, never consumed.
        return false;
    }

private:
    static bool isModifier(int key) {
        return key == Qt::Key_Shift || key == Qt::Key_Control || key == Qt::Key_Alt || key == Qt::Key_Meta ||
               key == Qt::Key_AltGr;
    }

    void schedule() {
        // Merges a burst of events, such as a FocusOut followed by a FocusIn, into a single
        // refresh that runs once control returns to the event loop.
        if (std::exchange(_scheduled, true)) return;
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    }

    void refresh() {
        _scheduled = false;
        QWidget* focused = QApplication::focusWidget();
        // Lists redraw their current item's ring when the focus or the way of working changes.
        if (_focused && _focused != focused && drawnByWidget(_focused)) repaint(_focused);
        _focused = focused;
        if (focused && drawnByWidget(focused)) repaint(focused);

        _target = nullptr;
        // Popup windows get no overlay.
        if (focused && !drawnByWidget(focused) && focused->window()->windowType() != Qt::Popup &&
            shownOn(focused))
            _target = targetOf(focused);
        QWidget* host = _target && _target->isVisible() ? hostOf(_target) : nullptr;
        if (!host) {
            if (_overlay) _overlay->hide();
            return;
        }
        // A single overlay is reused and moved to the new host when needed; if it is destroyed
        // along with its host, the QPointer clears and a new one is made.
        if (!_overlay)
            _overlay = new RingOverlay(host);
        else if (_overlay->parentWidget() != host)
            _overlay->setParent(host);
        // Example: a 100×30 target at (10,20) in the host, with kOutset 4, gives an overlay at
        // (6,16) sized 108×38.
        const QRect around(_target->mapTo(host, QPoint(0, 0)), _target->size());
        _overlay->setGeometry(around.marginsAdded(QMargins(kOutset, kOutset, kOutset, kOutset)));
        _overlay->setRadius(radiusOf(_target));
        // Raised so that later siblings inside the host do not cover it.
        _overlay->raise();
        _overlay->show();
        _overlay->update();
    }

    bool _scheduled = false;
    QPointer<QWidget> _focused;
    QPointer<QWidget> _target;
    QPointer<RingOverlay> _overlay;
};

}  // namespace

void install() {
    static QPointer<Controller> controller;
    if (controller) return;
    controller = new Controller(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(controller);
    // A new instance of the current style, created by its name, becomes the proxy's base, and the
    // proxy owns it.
    QApplication::setStyle(new WithoutFocusFrames(QStyleFactory::create(QApplication::style()->name())));
}

bool shownOn(const QWidget* widget) {
    // Reads the same g_keyboard the controller sets, so self-drawing lists that call this while
    // painting follow the same keyboard or mouse mode.
    return g_keyboard || takesTyping(widget);
}

void paint(QPainter& painter, const QRectF& rect, qreal radius) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(constants::kBrandOrange, kWidth));
    painter.setBrush(Qt::NoBrush);
    // The stroke is centred on its path, so moving out by kGap plus half of kWidth leaves a gap of
    // kGap: with both at 2, the path lies 3 outside the rect and the stroke covers 2 to 4. The
    // radius grows by the same amount to keep the corners concentric.
    const qreal out = kGap + kWidth / 2.0;
    painter.drawRoundedRect(rect.adjusted(-out, -out, out, out), radius + out, radius + out);
    painter.restore();
}

void drawAround(QWidget* focusable, QWidget* target) {
    // Stored as a QVariant holding a QWidget*; targetOf falls back to the focused widget when this
    // property is absent.
    focusable->setProperty(kTargetProperty, QVariant::fromValue(target));
}

void setRadius(QWidget* widget, qreal radius) {
    widget->setProperty(kRadiusProperty, radius);
}

void setDrawnByWidget(QWidget* widget) {
    widget->setProperty(kDrawnByWidgetProperty, true);
}

}  // namespace focus_ring
