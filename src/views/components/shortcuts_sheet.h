#pragma once

class QWidget;

// The sheet that lists every shortcut of the application, grouped by screen. Opening it again while it
// is shown does nothing.
void showShortcutsSheet(QWidget* context);

// What the sheet shows, on its own.
[[nodiscard]] QWidget* shortcutsList();
