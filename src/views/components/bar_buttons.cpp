/*
 * Factories for three kinds of top-bar button. Each returns a new button without a parent, which
 * the caller must place in a layout or parent. Icons come from materialIcon, in the given colour
 * or brand orange, and every button shows a pointing-hand cursor.
 */
#include "views/components/bar_buttons.h"

#include "views/components/icons.h"
#include "views/constants.h"

#include <QPushButton>
#include <QToolButton>

QToolButton* barIconButton(const char* name, const QString& icon, const QString& tooltip,
                           const QColor& color) {
    auto* button = new QToolButton;
    // The C string is read as Latin-1, so only Latin-1 names come through unchanged.
    button->setObjectName(QLatin1String(name));
    button->setIcon(materialIcon(icon, color));
    button->setIconSize(QSize(constants::kIconSize, constants::kIconSize));
    button->setAutoRaise(true);
    // A fixed 48 by 48 size, whatever the icon size, keeps the icon buttons of a bar the same
    // size.
    button->setFixedSize(48, 48);
    button->setCursor(Qt::PointingHandCursor);
    button->setToolTip(tooltip);
    // The tooltip doubles as accessible name, so an empty tooltip leaves the button unnamed.
    button->setAccessibleName(tooltip);
    return button;
}

QToolButton* barTextButton(const char* name, const QString& icon, const QString& label,
                           const QString& tooltip) {
    auto* button = new QToolButton;
    button->setObjectName(QLatin1String(name));
    button->setText(label);
    button->setIcon(materialIcon(icon, constants::kBrandOrange));
    button->setIconSize(QSize(20, 20));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(constants::font(15, QFont::Medium));
    button->setMinimumHeight(40);
    // An empty tooltip falls back to the label.
    button->setToolTip(tooltip.isEmpty() ? label : tooltip);
    // %1 becomes brand orange for the text. The hover background and the disabled grey are fixed
    // values.
    button->setStyleSheet(
        QStringLiteral("QToolButton { color: %1; padding: 0 8px; border: none; border-radius: 8px; }"
                       "QToolButton:hover { background: #14FF6D00; }"
                       "QToolButton:disabled { color: #9E9E9E; }")
            .arg(constants::kBrandOrange.name()));
    return button;
}

QPushButton* reconnectButton(const char* name) {
    auto* button = new QPushButton(materialIcon(QStringLiteral("logout"), constants::kBrandOrange),
                                   QStringLiteral("Reconnectez-vous"));
    button->setObjectName(QLatin1String(name));
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setFont(constants::font(14, 500));
    button->setIconSize(QSize(20, 20));
    // Same colour substitution as the text button; the rounded corners appear only in the hover
    // rule.
    button->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; padding: 8px 12px; }"
                                         "QPushButton:hover { background: #14FF6D00; "
                                         "border-radius: 18px; }")
                              .arg(constants::kBrandOrange.name()));
    return button;
}
