#pragma once

#include <QtGlobal>

class QPainter;
class QRectF;
class QWidget;

// The one keyboard focus ring of the application: a brand-orange outline a little outside the control
// that has the focus. It shows on a field that takes typing whenever it has the focus, and on any
// other control while the user works from the keyboard (from a key press to the next mouse press).
namespace focus_ring {

inline constexpr int kWidth = 2;
// Between the control's edge and the ring.
inline constexpr int kGap = 2;
// How far the ring reaches outside the control.
inline constexpr int kOutset = kGap + kWidth;

// Draws the ring over every window of the application from now on; idempotent.
void install();

// Whether the ring shows on `widget` when it has the focus.
[[nodiscard]] bool shownOn(const QWidget* widget);

// Draws the ring around `rect`, `radius` being the rounding of the control's own corners. For the
// lists and groups that draw their current item's ring themselves.
void paint(QPainter& painter, const QRectF& rect, qreal radius);

// The ring goes around `target` (an ancestor of `focusable`) whenever `focusable` has the focus: a
// field's rounded box rather than the bare line edit inside it.
void drawAround(QWidget* focusable, QWidget* target);

// The rounding of `widget`'s corners, for a ring that follows them (a pill-shaped chip).
void setRadius(QWidget* widget, qreal radius);

// `widget` draws its current item's ring itself (with paint() when shownOn() says so), as item views
// do; the ring does not go around the whole widget.
void setDrawnByWidget(QWidget* widget);

}  // namespace focus_ring
