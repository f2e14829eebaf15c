#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QString>

// Icons from the embedded Material icon font, named by their ligature ("home", "bar_chart").
// They are drawn as vectors, so they stay sharp at any size.

// The filled glyph in `color`.
[[nodiscard]] QIcon materialIcon(const QString& name, const QColor& color);
// The same glyph drawn as an outline of its contour: the unselected look of a tab.
[[nodiscard]] QIcon materialOutlinedIcon(const QString& name, const QColor& color);
// The glyph's contour in a 24 x 24 box, empty when the font has no such icon.
[[nodiscard]] QPainterPath materialIconPath(const QString& name);
