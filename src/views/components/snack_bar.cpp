/*
 * Keeps one message bar per window as a direct child overlay, found again by its object name and
 * created on first use. showSnackBar resolves the context's host window; present swaps in the new
 * colours and text, places the bar along the bottom edge and restarts the single-shot timer that
 * hides it. A newer message therefore replaces the shown one and gets the full display time.
 */
#include "views/components/snack_bar.h"

#include "views/components/window_overlay.h"
#include "views/constants.h"

#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr int kSideMargin = 20;
constexpr int kBottomMargin = 10;
constexpr int kRadius = 10;

class SnackBarHost final : public WindowOverlay {
public:
    explicit SnackBarHost(QWidget* window) : WindowOverlay(window), _text(new QLabel(this)) {
        setObjectName(QStringLiteral("snackBar"));
        // Messages never take clicks away from the screen under them.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        _text->setObjectName(QStringLiteral("snackBarText"));
        _text->setWordWrap(true);
        _text->setFont(constants::font(14));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(16, 14, 16, 14);
        layout->addWidget(_text);
        _timer.setSingleShot(true);
        _timer.setInterval(kSnackBarDisplayMs);
        connect(&_timer, &QTimer::timeout, this, &QWidget::hide);
        hide();
    }

    static SnackBarHost* forWindow(QWidget* window) {
        // Only direct children of the window are searched, so a bar belonging to some nested
        // widget is never reused.
        auto* host = window->findChild<SnackBarHost*>(QStringLiteral("snackBar"), Qt::FindDirectChildrenOnly);
        return host ? host : new SnackBarHost(window);
    }

    void present(const SnackBar& bar) {
        _background = bar.background;
        QPalette palette = _text->palette();
        palette.setColor(QPalette::WindowText, bar.textColor);
        _text->setPalette(palette);
        _text->setText(bar.message);
        show();
        // Placed after the text is set, so the height fits the new message; raise keeps the bar
        // above overlays added since.
        relayout();
        raise();
        update();
        _timer.start();
    }

protected:
    void relayout() override {
        const QWidget* window = parentWidget();
        // Spans the window less both side margins, never negative; the height is what the wrapping
        // text needs at that width. A 400-wide window gives a 360-wide bar whose bottom is 10
        // above the window's.
        const int width = std::max(0, window->width() - 2 * kSideMargin);
        const int height = layout()->totalHeightForWidth(width);
        setGeometry(kSideMargin, window->height() - kBottomMargin - height, width, height);
    }

    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The rounded background is painted here; the label on top keeps the text colour set in
        // present.
        painter.setBrush(_background);
        painter.drawRoundedRect(rect(), kRadius, kRadius);
    }

private:
    QLabel* _text;
    QColor _background;
    QTimer _timer;
};

}  // namespace

SnackBar simpleSnackBarMethod(const QString& message, const QColor& textColor, const QColor& background) {
    return SnackBar{message, textColor, background};
}

SnackBar successBar(const QString& message) {
    return simpleSnackBarMethod(message, constants::kGreen, constants::kBlack);
}

SnackBar errorBar(const QString& message) {
    return simpleSnackBarMethod(message, constants::kRed, constants::kBlack);
}

SnackBar noticeBar(const QString& message) {
    return simpleSnackBarMethod(message, constants::kWhite, constants::kDarkGrey);
}

void showSnackBar(const QWidget* context, const SnackBar& bar) {
    // A null context shows nothing.
    if (!context) {
        return;
    }
    SnackBarHost::forWindow(WindowOverlay::hostWindowFor(context))->present(bar);
}
