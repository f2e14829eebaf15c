/*
 * Styles a brand-orange push button, and wraps one in BusyButton, which swaps it for a spinner
 * while a request runs. BusyButton reparents the given button into a two-page stacked layout: page
 * 0 is the button and page 1 is the centred indicator. setBusy switches pages, disables the
 * button, and makes clicked() stay silent while busy.
 */
#include "views/components/primary_button.h"

#include "views/components/progress_indicator.h"
#include "views/constants.h"

#include <QHBoxLayout>
#include <QStackedLayout>

namespace {
constexpr int kHeight = 50;

QString buttonStyle() {
    const QColor orange = constants::kBrandOrange;
    return QStringLiteral(
               "QPushButton { background: %1; color: white; border: none; border-radius: 8px; padding: 0 "
               "16px; }"
               "QPushButton:hover { background: %2; }"
               "QPushButton:pressed { background: %3; }")
        .arg(orange.name(), orange.lighter(110).name(), orange.darker(115).name());
}
}  // namespace

PrimaryButton::PrimaryButton(const QString& label, int fontSize, int fontWeight, QWidget* parent)
    : PrimaryButton(QIcon(), label, fontSize, fontWeight, parent) {}

PrimaryButton::PrimaryButton(const QIcon& icon, const QString& label, int fontSize, int fontWeight,
                             QWidget* parent)
    : QPushButton(icon, label, parent) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(constants::font(fontSize, fontWeight));
    // The icon is 6 px larger than the font size, so the default 16 gives 22 × 22.
    setIconSize(QSize(fontSize + 6, fontSize + 6));
    setCursor(Qt::PointingHandCursor);
    setStyleSheet(buttonStyle());
}

BusyButton::BusyButton(PrimaryButton* button, QWidget* parent) : QWidget(parent), _button(button) {
    _button->setParent(this);
    _button->setObjectName(QStringLiteral("button"));
    connect(_button, &QPushButton::clicked, this, [this] {
        // While busy, clicks are not forwarded, in addition to the button being disabled.
        if (!_busy) emit clicked();
    });

    auto* indicatorPage = new QWidget(this);
    auto* indicatorRow = new QHBoxLayout(indicatorPage);
    indicatorRow->setContentsMargins(0, 0, 0, 0);
    _indicator = new ProgressIndicator(constants::kBrandOrange);
    _indicator->setObjectName(QStringLiteral("progress"));
    indicatorRow->addWidget(_indicator, 0, Qt::AlignCenter);

    _stack = new QStackedLayout(this);
    _stack->setContentsMargins(0, 0, 0, 0);
    _stack->addWidget(_button);
    _stack->addWidget(indicatorPage);
    // Same height as the button, so swapping in the spinner does not shift the form.
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // Focus given to the wrapper goes to the button, so tab order and keyboard activation keep
    // working.
    setFocusProxy(_button);
}

void BusyButton::setBusy(bool busy) {
    _busy = busy;
    _button->setEnabled(!busy);
    _stack->setCurrentIndex(busy ? 1 : 0);
}
