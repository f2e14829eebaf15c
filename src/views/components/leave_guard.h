#pragma once

#include <QString>

#include <functional>

class DraftKeeper;
class QWidget;

// Makes the back arrow and Esc ask before closing `screen` while `hasWork()` says that typed work
// would be lost; "Abandonner" closes it, "Rester" keeps it. With a keeper of the screen's draft,
// "Garder pour plus tard" closes it and keeps the draft, and "Abandonner" deletes the draft. Takes
// effect once the screen is shown on a navigator.
void guardLeaving(QWidget* screen, std::function<bool()> hasWork, QString question,
                  DraftKeeper* draft = nullptr);
