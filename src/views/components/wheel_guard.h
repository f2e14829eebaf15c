#pragma once

class QWidget;

// A drop-down or number field reacts to the mouse wheel only once it has the keyboard focus: a wheel
// turned over it on the way down a form scrolls the form instead of changing a value nobody chose.
// The widget no longer takes the focus from the wheel either.
void takeWheelOnlyWhenFocused(QWidget* widget);
