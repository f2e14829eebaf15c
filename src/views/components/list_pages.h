#pragma once

#include <QString>

class QLabel;
class QWidget;

// What a screen shows in place of a list: a centred, wrapped text (an error, nothing found) ...
[[nodiscard]] QLabel* centredText(const char* name, const QString& text = {});
// ... or, while the list loads, an orange progress indicator centred on a page.
[[nodiscard]] QWidget* loadingPage(const char* name);
