/*
 * Floats a red no-connection panel over the bottom of its parent. The constructor builds a centred
 * white label, watches the parent's resizes and follows the connectivity notifier. _follow shows
 * the banner only while offline, and _place recomputes its geometry from the parent's size
 * whenever the banner is shown or the parent is resized.
 */
#include "views/components/connectivity_banner.h"

#include "providers/connectivity_provider.h"
#include "views/constants.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kSideMargin = 20;
constexpr int kPadding = 12;

}  // namespace

ConnectivityBanner::ConnectivityBanner(int bottomMargin, QWidget* parent)
    : QWidget(parent),
      _bottomMargin(bottomMargin),
      _text(new QLabel(QStringLiteral("⚠️ Pas de connexion Internet"))) {
    setObjectName(QStringLiteral("connectivityBanner"));
    // Clicks pass through to whatever lies under the banner.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    _text->setObjectName(QStringLiteral("connectivityBannerText"));
    _text->setAlignment(Qt::AlignCenter);
    _text->setWordWrap(true);
    _text->setFont(constants::font(14));
    QPalette palette = _text->palette();
    palette.setColor(QPalette::WindowText, Qt::white);
    _text->setPalette(palette);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    layout->addWidget(_text);

    // `parent` must not be null: it is watched here and measured in _place.
    parent->installEventFilter(this);
    ConnectivityNotifier& connectivity = connectivityProvider();
    connect(&connectivity, &Notifier::changed, this, &ConnectivityBanner::_follow);
    _follow();
}

void ConnectivityBanner::_follow() {
    setVisible(!connectivityProvider().isOnline());
    if (isVisible()) {
        _place();
        // Keeps the banner above sibling widgets added after it.
        raise();
    }
}

void ConnectivityBanner::_place() {
    const QWidget* area = parentWidget();
    // Example: a 400 px wide parent gives a 360 px banner, and the layout then reports the height
    // the wrapped text needs at that width.
    const int width = std::max(0, area->width() - 2 * kSideMargin);
    const int height = layout()->totalHeightForWidth(width);
    // The banner sits `_bottomMargin` above the parent's bottom edge.
    setGeometry(kSideMargin, area->height() - _bottomMargin - height, width, height);
}

bool ConnectivityBanner::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        _place();
    }
    return QWidget::eventFilter(watched, event);
}

void ConnectivityBanner::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(constants::kRedAccent);
    painter.drawRoundedRect(rect(), constants::kCardRadius, constants::kCardRadius);
}
