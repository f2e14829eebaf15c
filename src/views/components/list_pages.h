#pragma once

#include <QString>

class QLabel;
class QWidget;

// What a screen shows in place of a list: a centred, wrapped text (an error, nothing found) ...
[[nodiscard]] QLabel* centredText(const char* name, const QString& text = {});
// ... or, while it loads, a page named `name` with only an orange progress indicator in its centre.
[[nodiscard]] QWidget* loadingPage(const char* name);

// The text that replaces a list or a section when its holder failed: "Erreur : " and the error. Some
// screens spell the prefix without the space before the colon.
enum class ErrorColon { Spaced, Tight };
[[nodiscard]] QString errorText(const QString& error, ErrorColon colon = ErrorColon::Spaced);
