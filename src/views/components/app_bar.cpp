/*
 * Builds a fixed-height top bar: an optional back button that asks the nearest navigator to go
 * back, then a title label that takes the remaining width. The background colour is painted in
 * paintEvent rather than set through a style sheet.
 */
#include "views/components/app_bar.h"

#include "views/components/icons.h"
#include "views/components/shortcuts.h"
#include "views/constants.h"
#include "views/navigator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QToolButton>

AppBar::AppBar(const QString& title, bool backButton, QColor background, QWidget* parent)
    : QWidget(parent), _background(std::move(background)), _title(new QLabel(title)) {
    setObjectName(QStringLiteral("appBar"));
    setFixedHeight(constants::kTopBarHeight);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(8, 0, 16, 0);
    layout->setSpacing(8);
    if (backButton) {
        _back = new QToolButton;
        _back->setObjectName(QStringLiteral("backButton"));
        _back->setIcon(materialIcon(QStringLiteral("arrow_back"), constants::kBlack));
        _back->setIconSize(QSize(constants::kIconSize, constants::kIconSize));
        _back->setAutoRaise(true);
        _back->setCursor(Qt::PointingHandCursor);
        _back->setToolTip(shortcuts::tip(QStringLiteral("Retour"), shortcuts::Id::Back));
        _back->setAccessibleName(QStringLiteral("Retour"));
        _back->setFixedSize(40, 40);
        connect(_back, &QToolButton::clicked, this, [this] {
            // With no navigator above the bar, the click does nothing.
            if (Navigator* navigator = Navigator::of(this)) {
                navigator->back();
            }
        });
        layout->addWidget(_back);
    } else {
        // Without a back button, 8 px of space keeps the title off the left edge.
        layout->addSpacing(8);
    }
    _title->setObjectName(QStringLiteral("appBarTitle"));
    _title->setFont(constants::font(20, 500));
    layout->addWidget(_title, 1);
}

void AppBar::setTitle(const QString& title) {
    _title->setText(title);
}

void AppBar::paintEvent(QPaintEvent*) {
    // Fills the whole rect with _background on every paint, whatever region was exposed.
    QPainter(this).fillRect(rect(), _background);
}
