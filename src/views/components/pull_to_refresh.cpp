/*
 * Wraps a scroll area and watches its viewport's mouse events, which touch drags also arrive as. A
 * left drag that starts with the list at the top pulls a white disc holding a spinner down at half
 * speed. Releasing at or past kThreshold calls refresh(), which shows the disc at rest and emits
 * refreshRequested. The owner ends it with setRefreshing(false). An F5 shortcut calls the same
 * refresh(), and no second request starts while one is running.
 */
#include "views/components/pull_to_refresh.h"

#include "views/components/progress_indicator.h"
#include "views/components/shortcuts.h"

#include <QAbstractScrollArea>
#include <QGraphicsDropShadowEffect>
#include <QMouseEvent>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>

namespace {

constexpr int kDisc = 40;

}  // namespace

PullToRefresh::PullToRefresh(QAbstractScrollArea* scrollArea, QWidget* parent)
    : QWidget(parent),
      _scrollArea(scrollArea),
      _indicatorDisc(new QWidget(this)),
      _indicator(new ProgressIndicator(constants::kBrandOrange, _indicatorDisc)),
      _shortcut(nullptr) {
    setObjectName(QStringLiteral("pullToRefresh"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scrollArea);

    _indicatorDisc->setObjectName(QStringLiteral("refreshIndicator"));
    _indicatorDisc->setFixedSize(kDisc, kDisc);
    _indicatorDisc->setStyleSheet(
        QStringLiteral("#refreshIndicator { background: white; border-radius: 20px; }"));
    auto* shadow = new QGraphicsDropShadowEffect(_indicatorDisc);
    shadow->setBlurRadius(8);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 60));
    _indicatorDisc->setGraphicsEffect(shadow);
    // Inset by 4 px on each side, the 32 × 32 spinner sits inside the 40 px disc; the 20 px radius
    // makes the disc round.
    _indicator->setGeometry(4, 4, kDisc - 8, kDisc - 8);
    _indicatorDisc->hide();

    setShortcutScope(this);

    // Touch drags arrive here too, as the mouse events Qt makes of unhandled touches.
    scrollArea->viewport()->installEventFilter(this);
}

void PullToRefresh::setRefreshing(bool refreshing) {
    _refreshing = refreshing;
    // While refreshing, the pull is held at the threshold so the disc rests at its full position.
    _pull = refreshing ? kThreshold : 0;
    _placeIndicator();
}

void PullToRefresh::refresh() {
    // A pull or F5 during a refresh does nothing, so the request is never sent twice.
    if (_refreshing) {
        return;
    }
    setRefreshing(true);
    emit refreshRequested();
}

void PullToRefresh::setShortcutScope(QWidget* scope) {
    // Replacing the scope drops the old shortcut first, so F5 never fires twice.
    delete _shortcut;
    // Window-wide so that F5 works wherever the focus is, while the scope is visible.
    _shortcut = shortcuts::add(shortcuts::Id::Reload, scope);
    connect(_shortcut, &QShortcut::activated, this, &PullToRefresh::refresh);
}

bool PullToRefresh::_atTop() const {
    const QScrollBar* bar = _scrollArea->verticalScrollBar();
    return bar->value() <= bar->minimum();
}

void PullToRefresh::_begin(qreal y) {
    // A drag is followed only if it begins with the list scrolled fully up and no refresh running.
    _tracking = !_refreshing && _atTop();
    _startY = y;
    _pull = 0;
}

void PullToRefresh::_move(qreal y) {
    if (!_tracking) {
        return;
    }
    // Resistance: the disc follows the pointer at half speed, capped a little past the threshold.
    _pull = std::clamp((y - _startY) / 2.0, 0.0, kThreshold * 1.5);
    _placeIndicator();
}

void PullToRefresh::_end() {
    if (!_tracking) {
        return;
    }
    _tracking = false;
    if (_pull >= kThreshold) {
        refresh();
    } else {
        // A short pull snaps back and hides the disc.
        _pull = 0;
        _placeIndicator();
    }
}

void PullToRefresh::_placeIndicator() {
    // The 4 px dead zone keeps a plain tap or a tiny jitter from flashing the disc.
    const bool visible = _refreshing || _pull > 4;
    _indicatorDisc->setVisible(visible);
    if (visible) {
        _indicatorDisc->move((width() - kDisc) / 2,
                             static_cast<int>(std::min<qreal>(_pull, kThreshold)) - kDisc / 2);
        // Raised so it paints above the scroll area, which was added to the layout as a sibling.
        _indicatorDisc->raise();
    }
}

void PullToRefresh::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    _placeIndicator();
}

bool PullToRefresh::eventFilter(QObject* watched, QEvent* event) {
    if (watched != _scrollArea->viewport()) {
        return QWidget::eventFilter(watched, event);
    }
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (mouse->button() == Qt::LeftButton) {
                _begin(mouse->position().y());
            }
            break;
        }
        case QEvent::MouseMove:
            if (static_cast<QMouseEvent*>(event)->buttons() & Qt::LeftButton) {
                _move(static_cast<QMouseEvent*>(event)->position().y());
            }
            break;
        case QEvent::MouseButtonRelease:
            // Any release ends tracking, and _end ignores releases that did not start a tracked
            // drag.
            _end();
            break;
        default:
            break;
    }
    // Events are never consumed, so the scroll area still scrolls and clicks normally.
    return QWidget::eventFilter(watched, event);
}
