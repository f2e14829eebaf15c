/*
 * Shows the brand logo pulsing on an orange background, then sends the user on. The animation runs
 * from 0 to 1 and back without end, and each value change repaints the widget. paintEvent turns
 * the current value into a scale through logoScale. The first showEvent starts the pulse and
 * schedules _loadUserInfo after kRouteDelayMs. That coroutine checks for a stored token and then
 * replaces the navigator's whole stack with the main or the login screen.
 */
#include "views/splash_screen.h"

#include "platform/clock.h"
#include "providers/session.h"
#include "views/components/connectivity_banner.h"
#include "views/constants.h"
#include "views/navigator.h"
#include "views/routes.h"

#include <QPainter>
#include <QPointer>
#include <QVariantAnimation>

namespace {

constexpr int kLogoHeight = 400;
constexpr int kGapBelowLogo = 20;
constexpr double kMinScale = 0.9;
constexpr double kMaxScale = 1.1;

}  // namespace

SplashScreen::SplashScreen(QWidget* parent)
    : QWidget(parent), _animationController(std::make_unique<QVariantAnimation>()) {
    setObjectName(QStringLiteral("splashScreen"));
    constants::loadFonts();
    _logo = QPixmap(QStringLiteral(":/assets/logo/mestiva-logo-orange.png"));
    _animationController->setStartValue(0.0);
    _animationController->setEndValue(1.0);
    _animationController->setDuration(kPulseMs);
    connect(_animationController.get(), &QVariantAnimation::valueChanged, this,
            qOverload<>(&QWidget::update));
    // Forward, then backward, and so on.
    connect(_animationController.get(), &QAbstractAnimation::finished, this, [this] {
        // Each time a leg finishes, the direction flips and the animation restarts, so the value
        // goes 0→1→0→1, each leg lasting kPulseMs.
        const auto back = _animationController->direction() == QAbstractAnimation::Forward
                              ? QAbstractAnimation::Backward
                              : QAbstractAnimation::Forward;
        _animationController->setDirection(back);
        _animationController->start();
    });
    new ConnectivityBanner(40, this);
}

SplashScreen::~SplashScreen() {
    // Stops the pulse while the widget is still whole, before the unique_ptr member destroys the
    // animation.
    _animationController->stop();
}

double SplashScreen::logoScale() const {
    // For example, t = 0.5 gives InOutSine 0.5 and a scale of 0.9 + 0.2 × 0.5 = 1.0; t = 0 gives
    // 0.9.
    const double t = _animationController->currentValue().toDouble();
    return kMinScale + (kMaxScale - kMinScale) * _scaleCurve.valueForProgress(t);
}

bool SplashScreen::isAnimating() const {
    return _animationController->state() == QAbstractAnimation::Running;
}

void SplashScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // std::exchange returns the previous flag, so only the first show starts the pulse and
    // schedules the route; later shows just repaint.
    if (std::exchange(_started, true)) {
        return;
    }
    _animationController->start();
    Clock::current().callAfter(std::chrono::milliseconds(kRouteDelayMs), this, [this] { _loadUserInfo(); });
}

QCoro::Task<> SplashScreen::_loadUserInfo() {
    // The widget can be destroyed while the token check is awaited, so it is checked again after
    // the co_await.
    QPointer<SplashScreen> self(this);
    const bool signedIn = co_await session::hasStoredToken();
    if (!self) {
        co_return;
    }
    // If no Navigator is found, the splash stays up and the route is not taken.
    if (Navigator* navigator = Navigator::of(self)) {
        navigator->replaceAll(signedIn ? routes::masterAppScreen() : routes::loginScreen());
    }
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), constants::kBrandOrange);
    if (_logo.isNull()) {
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double scale = logoScale();
    // Fixes the height at kLogoHeight and keeps the image's aspect ratio: an 800×200 image is
    // drawn 1600×400.
    const QSizeF logo(_logo.width() * kLogoHeight / static_cast<double>(_logo.height()), kLogoHeight);
    // The column (top bar excluded) holds the logo and the gap under it, centred as a whole.
    const QRectF body(0, constants::kTopBarHeight, width(), height() - constants::kTopBarHeight);
    // Moves the centre up by half the gap so that the logo and the gap under it are centred
    // together.
    const QPointF centre(body.center().x(), body.center().y() - kGapBelowLogo / 2.0);
    // Translating before scaling makes the pulse grow and shrink around the logo's centre; the
    // target rectangle is centred on the origin for the same reason.
    painter.translate(centre);
    painter.scale(scale, scale);
    painter.drawPixmap(QRectF(-logo.width() / 2, -logo.height() / 2, logo.width(), logo.height()), _logo,
                       QRectF(_logo.rect()));
}
