/*
 * Draws the bottom tab bar: one evenly spread tool button per item, each emitting tabTapped with
 * its index. A tap does not change the selection by itself; the owner calls setCurrentIndex, which
 * restyles every button. paintEvent draws a white shape with rounded top corners inside a stroked
 * halo, using the kShadow pixels kept above the bar.
 */
#include "views/components/bottom_nav_bar.h"

#include "views/components/icons.h"
#include "views/constants.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>

namespace {

constexpr int kBarHeight = 64;
constexpr int kRadius = 30;
// Height of the strip above the bar and also the number of halo strokes.
constexpr int kShadow = 10;  // blur and spread

}  // namespace

BottomNavBar::BottomNavBar(QList<BottomNavItem> items, QWidget* parent)
    : QWidget(parent), _items(std::move(items)) {
    setObjectName(QStringLiteral("bottomNavBar"));
    // The space above the bar holds its shadow.
    setFixedHeight(kBarHeight + kShadow);
    auto* layout = new QHBoxLayout(this);
    // Side margins of half the corner radius keep the end tabs clear of the rounded corners; the
    // top margin starts below the shadow strip.
    layout->setContentsMargins(kRadius / 2, kShadow + 4, kRadius / 2, 4);
    layout->setSpacing(0);
    for (int i = 0; i < _items.size(); ++i) {
        auto* button = new QToolButton;
        // Object names come from the labels, so two items with the same label share a name.
        button->setObjectName(QStringLiteral("navTab_%1").arg(_items[i].label));
        button->setText(_items[i].label);
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setIconSize(QSize(constants::kIconSize, constants::kIconSize));
        button->setAutoRaise(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFont(constants::font(12, 500));
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        // i is captured by value, so each button reports its own index.
        connect(button, &QToolButton::clicked, this, [this, i] { emit tabTapped(i); });
        layout->addWidget(button);
        _buttons.append(button);
    }
    _restyle();
}

void BottomNavBar::setCurrentIndex(int index) {
    // The current index and out-of-range values are ignored, and nothing is restyled for them.
    if (index == _current || index < 0 || index >= _items.size()) {
        return;
    }
    _current = index;
    _restyle();
}

QAbstractButton* BottomNavBar::tabButton(int index) const {
    // QList::value returns nullptr for an out-of-range index rather than failing.
    return _buttons.value(index);
}

void BottomNavBar::_restyle() {
    for (int i = 0; i < _buttons.size(); ++i) {
        const BottomNavItem& item = _items[i];
        const bool selected = i == _current;
        const QColor color = selected ? constants::kBrandOrange : constants::kDarkGrey;
        QAbstractButton* button = _buttons[i];
        // A selected tab always uses the filled icon; an unselected tab uses the outline only when
        // its item is outlined.
        button->setIcon(selected || !item.outlined ? materialIcon(item.icon, color)
                                                   : materialOutlinedIcon(item.icon, color));
        button->setStyleSheet(
            QStringLiteral("QToolButton { color: %1; border: none; background: transparent; }")
                .arg(color.name()));
        button->setAccessibleDescription(selected ? QStringLiteral("sélectionné") : QString());
    }
}

void BottomNavBar::paintEvent(QPaintEvent*) {
    // The bar itself starts kShadow pixels down and fills the rest of the height.
    const QRectF bar(0, kShadow, width(), height() - kShadow);
    QPainterPath shape;
    shape.moveTo(bar.left(), bar.bottom());
    shape.lineTo(bar.left(), bar.top() + kRadius);
    // Start 180 and sweep -90 trace the top-left quarter circle clockwise, from the left side up
    // to the top edge.
    shape.arcTo(QRectF(bar.left(), bar.top(), 2 * kRadius, 2 * kRadius), 180, -90);
    shape.lineTo(bar.right() - kRadius, bar.top());
    shape.arcTo(QRectF(bar.right() - 2 * kRadius, bar.top(), 2 * kRadius, 2 * kRadius), 90, -90);
    shape.lineTo(bar.right(), bar.bottom());
    shape.closeSubpath();

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // A soft light-grey halo: the bar's outline stroked wider and fainter, outermost first.
    QColor shade = constants::kLightGrey;
    // At step 10 the pen is 20 px wide at alpha 0.35. At step 1 it is 2 px wide at 0.35 + 0.65 ×
    // 9/10 = 0.935. Wider strokes are fainter, and the narrowest, drawn last, is darkest.
    for (int step = kShadow; step > 0; --step) {
        shade.setAlphaF(0.35F + 0.65F * static_cast<float>(kShadow - step) / kShadow);
        painter.setPen(QPen(shade, 2.0 * step, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(shape);
    }
    painter.setPen(Qt::NoPen);
    // The white fill covers the inner half of every stroke, so the halo shows only outside the
    // shape.
    painter.setBrush(Qt::white);
    painter.drawPath(shape);
}
